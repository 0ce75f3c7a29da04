#pragma once
// The shelter lining's result pages in the calculation host: the diagram
// options (the scale of the diagram shown and its value factor, or whether the
// sketch draws the loads) and the reinforcement page, whose sketch and hints
// follow every change of a bar.
#include <memory>

#include "lining/shelter/shelter_calc.h"
#include "lining/shelter/shelter_data.h"
#include "lining/shelter/shelter_tables.h"
#include "widgets/ui/dlgbase.h"

class CBase_SGT;
class CDxfWnd;
class QPushButton;

// 2229: the options of the diagram the host shows.
class CDlgChenQiJianTu : public CDlgBase {
    Q_OBJECT
public:
    explicit CDlgChenQiJianTu(QWidget* parent = nullptr);
    ~CDlgChenQiJianTu() override;
    void SetData(CChenQiData* data, CChenQiJiSuan* jisuan) {
        m_pData = data;
        m_pJiSuan = jisuan;
    }

    int CreateDlg(QWidget* parent) override;
    int InitDlg() override;
    CJsDataBase* GetJsDataBase() override { return m_pData; }
    CJsResultBase* GetJsResultBase() override;
    CJiSuanBase* GetJiSuanBase() override { return m_pJiSuan; }
    void DiagramSelected(int k) override;
    int OnTableMessage(int message, std::uintptr_t wParam, std::intptr_t lParam) override;

    CChenQiTabJianTu m_JianTu;

protected:
    bool OnOK() override { return true; }
    void showEvent(QShowEvent* event) override;

private:
    CChenQiData* m_pData = nullptr;
    CChenQiJiSuan* m_pJiSuan = nullptr;
};

// 2228: the chosen bars of every part beside the reinforcement sketch.
class CDlgChenQiPeiJin : public CDlgBase {
    Q_OBJECT
public:
    explicit CDlgChenQiPeiJin(QWidget* parent = nullptr);
    ~CDlgChenQiPeiJin() override;
    void SetData(CChenQiData* data, CChenQiJiSuan* jisuan) {
        m_pData = data;
        m_pJiSuan = jisuan;
    }

    int CreateDlg(QWidget* parent) override;
    int InitDlg() override;
    int RefreshDlg() override;
    CJsDataBase* GetJsDataBase() override { return m_pData; }
    CJsResultBase* GetJsResultBase() override;
    CJiSuanBase* GetJiSuanBase() override { return m_pJiSuan; }
    int OnTableMessage(int message, std::uintptr_t wParam, std::intptr_t lParam) override;

    // The calculation's reinforcement sketch into the preview.
    void DrawSketch();
    // The picture of the button 2005.
    void LoadButtonBitmap();
    const CBase_SGT* Sketch() const { return m_pSketch.get(); }

    CChenQiTabPeiJin m_PeiJin;

protected:
    bool OnOK() override { return true; }

private:
    CChenQiData* m_pData = nullptr;
    CChenQiJiSuan* m_pJiSuan = nullptr;
    CDxfWnd* m_pPreview = nullptr;
    QPushButton* m_pButton = nullptr;
    std::unique_ptr<CBase_SGT> m_pSketch;
};
