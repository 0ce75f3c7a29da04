#pragma once
// Section type 12, 渐变段: a closed lining whose corners are rounded by quarter
// circles of one radius R, in three shapes: 标准 (floor, walls and roof joined
// by four corners), 立轴长圆 (two walls closed by a half circle below and one
// above) and 横轴长圆 (floor and roof closed by a half circle on each side).
// 标准 is computed as the quarter when section and loads are symmetric about
// both axes.
#include <cstdio>
#include <vector>

#include "lining/sections/jm_closed_quarter.h"

// The sub-types' names, by sub-type.
extern const char* const JianBianDuanTypeName[3];

// 标准's quarter (JiSuanQuarter) is floor, lower corner and lower half wall.
class CJmJianBianDuan : public CJmClosedQuarter {
public:
    enum { kBiaoZhun = 0, kLiZhou = 1, kHengZhou = 2 };

    CJmJianBianDuan();
    // A sub-type outside 0 to 2 is refused with a data message and the one
    // before kept; -1 when a line is missing.
    int LoadData(std::FILE* fp) override;
    std::vector<kv::lining::RecordLine> OwnLines() override;
    std::vector<float*> DesignedThicknesses() override { return {&m_fDiBanHouDu, &m_fCeQiangHouDu, &m_fDingBanHouDu}; }
    int WriteCanShu(std::FILE* fp) override;
    // The sub-type's driver; -1 without a report, for fewer than one element a
    // part or a record that makes no section.
    int JiSuan(std::FILE* fp) override;
    // 标准: the quarter when IsQuarter answers, else the half of five parts.
    int JiSuanBiaoZhun(std::FILE* fp);
    // 立轴长圆: lower corner, wall and top arch.
    int JiSuanLiZhou(std::FILE* fp);
    // One table per part of the chain; 0.
    int WriteSegments(int n, const double* nodes, std::FILE* report) override;
    // 0 for a sub-type 0 to 2 whose geometry makes a section and whose values
    // are finite and not negative; else a data message and -1.
    int CheckData() override;
    // The sub-type is 0 to 2 and its lengths and thicknesses make a section of
    // finite extent; what CheckData asks, without a message.
    bool MakesSection();

    int HasZhiZuo() override { return 0; }
    int IsZhiZuoSym() override { return 1; }
    // 立轴长圆's top is an arch.
    int IsTopArch() override { return m_nLeiXing == kLiZhou ? 1 : 0; }
    int OnlyTopGrout() override { return 0; }
    // 标准 of one thickness, floor and roof bedded alike and both corners bedded
    // alike, under loads symmetric about the horizontal axis too.
    int IsQuarter() override;
    // The centre-line outline's box; 0.
    int GetExtent(CFRect& extent) override;

    // Every drawing returns -1, having drawn nothing, for a record that makes no section.
    int DrawJsJt(CBase_SGT* drawing) override;
    // Centre line, faces and the parts' largest areas; 0.
    int DrawOutline(CBase_SGT* drawing) override;
    // The other grouting round floor, corners and walls, then the top arch's or the roof's grouting.
    int DrawGuanJiang(CBase_SGT* drawing) override;
    int DrawNeiLi(CBase_SGT* drawing, int q, int n, const double* results, int side) override;
    int DrawBianXing(CBase_SGT* drawing, int n, const double* results, int side) override;
    // The seismic effect e of one side along the parts, as their thicknesses give it; 1.
    int DrawDiZhen(CBase_SGT* drawing, int e, int n, int side) override;
    // The centre line of the sub-type's parts: thin (mode 0) or polylines of the width (mode 1).
    int DrawCenterLine(CBase_SGT* drawing, int mode, float width);
    // One half of a quarter's diagram q or deformation: the lower (1) or, mirrored about
    // the horizontal axis, the upper half (0).
    int DrawQuarterNeiLi(CBase_SGT* drawing, int q, int n, const double* results, int side, int lower);
    int DrawQuarterBianXing(CBase_SGT* drawing, int n, const double* results, int side, int lower);

    int m_nLeiXing = 0;  // sub-type: 0 标准, 1 立轴长圆, 2 横轴长圆
    float m_fDiBanBanKuan = 3.0f;  // half the straight length of floor and roof L, m
    float m_fDiBanHouDu = 0.6f;  // floor thickness, m
    float m_fDiBanK = 500.0f;  // floor rock coefficient, MN/m3
    float m_fCeQiangGaoDu = 6.0f;  // straight wall height H, m
    float m_fCeQiangHouDu = 0.6f;  // wall thickness, m
    float m_fCeQiangK = 500.0f;  // wall rock coefficient, MN/m3
    float m_fDingBanHouDu = 0.6f;  // roof thickness, m
    float m_fDingBanK = 500.0f;  // roof rock coefficient, MN/m3
    float m_fYuanJiaoBanJing = 3.0f;  // corner centre-line radius R, m
    float m_fShangYuanJiaoK = 500.0f;  // upper corner rock coefficient, MN/m3
    float m_fXiaYuanJiaoK = 500.0f;  // lower corner rock coefficient, MN/m3

private:
    bool HasFloor() const { return m_nLeiXing != kLiZhou; }
    bool HasWall() const { return m_nLeiXing != kHengZhou; }
    // The x of the corner centres and the height of the upper ones.
    float CornerX() const { return HasFloor() ? m_fDiBanBanKuan : 0.0f; }
    float UpperY() const { return HasWall() ? m_fYuanJiaoBanJing + m_fCeQiangGaoDu : m_fYuanJiaoBanJing; }
    // The parts of the chain the run computes, in its order.
    std::vector<int> ChainParts(bool quarter) const;
    // Diagram q (7: the deformation) of the parts of one side; the quarter's
    // half when `half` is 1 (lower) or 0 (upper), else -1 for the half.
    void DrawParts(CBase_SGT* d, int q, int n, const double* results, int side, int half);
    // The sub-type's chain; both ends symmetry cuts.
    kv::lining::DriverSetup MakeSetup(int n, bool quarter) override;
    // The parameter report's lines of the sub-type, `name` its name.
    std::vector<kv::lining::CanShuLine> CanShuLines(const char* name) const;
};
