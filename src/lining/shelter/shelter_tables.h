#pragma once
// The shelter lining's grids, bound to the fields of its data object: section
// kind and sizes, static loads, equivalent static loads, the load items of the
// three combinations, materials, calculation control and bar ranges; and the
// result table of the prompt. The owner sets the pointers before the grid is
// filled; the report fills five of them without a window (m_nReportMode 1).
#include <string>

#include "base/datacheck.h"
#include "widgets/guifantable.h"

class CChenQiData;
class CChenQiResult;

// Section kind and sizes. An edited rise is kept to whole millimetres.
class CChenQiTabKsDim : public CEasyTableWnd {
public:
    CChenQiData* m_pData = nullptr;
    int FillTable() override;
    void AfterDataChange(int row, int column) override;
};

// Static loads.
class CChenQiTabJHeZai : public CEasyTableWnd {
public:
    CChenQiData* m_pData = nullptr;
    int FillTable() override;
};

// Equivalent static loads of 核爆 and 常武 with their dynamic factors.
class CChenQiTabDHeZai : public CEasyTableWnd {
public:
    CChenQiData* m_pData = nullptr;
    int FillTable() override;
    void AfterDataChange(int, int) override {}
};

// Switch and factor of the nine shown load items in each combination.
class CChenQiTabHeZaiZuHe : public CEasyTableWnd {
public:
    CChenQiData* m_pData = nullptr;
    int FillTable() override;
};

// Concrete, bar grades, bar distance and reinforcement settings.
class CChenQiTabCaiLiao : public CGuiFanEasyTableWnd {
public:
    CChenQiData* m_pData = nullptr;
    int FillTable() override;
};

// Segment count, iteration limit and resistance check level.
class CChenQiTabFenDuan : public CEasyTableWnd {
public:
    CChenQiData* m_pData = nullptr;
    int FillTable() override;
};

// Ranges of the bar choice: minimum, maximum and best value.
class CChenQiTabXuanJin : public CGuiFanEasyTableWnd {
public:
    CChenQiData* m_pData = nullptr;
    int FillTable() override;

private:
    // The cells' ranges: each value's entry narrowed to keep minimum, best and
    // maximum in order, made again at every fill.
    kv::check::FieldRange m_Ordered[3][3] = {};
};

// Scale of the diagram the data names as current and, for the dimension
// sketch, whether loads are drawn or, for the result diagrams, their value factor.
class CChenQiTabJianTu : public CEasyTableWnd {
public:
    CChenQiData* m_pData = nullptr;
    int FillTable() override;
};

// The chosen bars of every part, edited in place: their area and ratio in the
// hints, a ratio beyond the limit in red and an area short of the required one
// in magenta.
class CChenQiTabPeiJin : public CGuiFanEasyTableWnd {
public:
    CChenQiData* m_pData = nullptr;
    CChenQiResult* m_pResult = nullptr;
    int FillTable() override;
};

// Per part the required areas with their control data and the chosen bars.
class CChenQiTabJieGuo : public CGuiFanEasyTableWnd {
public:
    CChenQiData* m_pData = nullptr;
    CChenQiResult* m_pResult = nullptr;
    int FillTable() override;
};

// Colour marks of the shelter's texts: normal, explanatory, warning, failure.
#define KV_CQ_NORMAL "\x01" "01"
#define KV_CQ_NOTE "\x01" "02"
#define KV_CQ_WARNING "\x01" "05"
#define KV_CQ_FAILURE "\x01" "06"

// Largest steel ratio of a section, per cent.
inline constexpr float kChenQiMaxRatio = 2.5f;

class CChenQiResultPart;

// Area (mm²/m) of a bar text, read as a longitudinal bar set.
float ChenQiBarArea(const std::string& text);
// Whether a group's bars were chosen: a failed choice leaves flag 0 or no text.
bool ChenQiGroupChosen(const CChenQiResultPart& part, int group);
// The thickness a part's steel ratios are taken on: at node 0, or the smaller of
// those at nodes 0 and n for the crown (for every part with `everyPart`).
float ChenQiRatioThickness(const CChenQiData& data, int part, bool everyPart);
// Value of quantity q of combination c at node k; 0 outside the archive.
float ChenQiValueAt(const CChenQiResultPart& part, int q, int c, int k);
// Whether a group holds the control data of a completed bar choice.
bool ChenQiHasControl(const CChenQiResultPart& part, int group);
