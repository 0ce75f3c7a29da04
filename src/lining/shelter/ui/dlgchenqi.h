#pragma once
// The shelter lining's input page in the calculation host (widgets/ui/dlgjisuan.h):
// the dimension-and-load sketch on the left, the four pages 基本, 荷载, 荷载组合
// and 其它 with their grids on the right, and the result summary under them. The
// grids edit the data object in place; nothing is copied back.
#include <memory>
#include <string>

#include "lining/shelter/shelter_tables.h"
#include "widgets/ui/dlgbase.h"

class CBase_SGT;
class CChenQiData;
class CChenQiJiSuan;
class CDxfWnd;
class QCheckBox;
class QTextEdit;

// What the pages share: the data object, the owner the grids' messages go to
// (the input page), and Enter and Esc taken without effect.
class CChenQiPage : public CDlgBase {
    Q_OBJECT
public:
    explicit CChenQiPage(QWidget* parent = nullptr) : CDlgBase(parent) {}
    void SetData(CChenQiData* data) { m_pData = data; }
    CChenQiData* Data() const { return m_pData; }

    // The grids filled again from the data and the sketch redrawn.
    virtual void RefreshPage() = 0;
    int RefreshDlg() override {
        RefreshPage();
        return 1;
    }
    // A grid's message: kTableRedraw goes up, kTableRefill refills this page's
    // grids first; kTableCellSelected and the rest do nothing here.
    int OnTableMessage(int message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    virtual void UpdateGrids() = 0;
    bool OnOK() override { return true; }
    bool OnCancel() override { return true; }
    CChenQiData* m_pData = nullptr;
};

// 基本 (2231): section kind and sizes.
class CDlgChenQiJiBen : public CChenQiPage {
    Q_OBJECT
public:
    explicit CDlgChenQiJiBen(QWidget* parent = nullptr);
    int CreateDlg(QWidget* parent) override;
    int InitDlg() override;
    void RefreshPage() override;
    int OnTableMessage(int message, std::uintptr_t wParam, std::intptr_t lParam) override;
    // A rise cell's button: 1 the crown's, 2 the side arch's rise made tangent to
    // the other arch; on success the editor moves one row down. 0.
    int OnCellButton(std::intptr_t number);

    CChenQiTabKsDim m_KsDim;

protected:
    void UpdateGrids() override;
};

// 荷载 (2230): static and equivalent static loads, the load tool and 显示荷载.
class CDlgChenQiHeZai : public CChenQiPage {
    Q_OBJECT
public:
    explicit CDlgChenQiHeZai(QWidget* parent = nullptr);
    int CreateDlg(QWidget* parent) override;
    int InitDlg() override;
    void RefreshPage() override;
    void OnShowHeZai();    // 2020 显示荷载
    void OnReadHeZai() {}  // 2013 荷载读取<< (hidden)
    // 2011 荷载计算>>: the lining-load tool; the page shows the loads it took.
    void OnHeZaiJiSuan();

    CChenQiTabJHeZai m_JHeZai;
    CChenQiTabDHeZai m_DHeZai;

protected:
    void UpdateGrids() override;

private:
    QCheckBox* m_pShowHeZai = nullptr;
};

// 荷载组合 (2232): the three combinations' switches and their load items.
class CDlgChenQiZuHe : public CChenQiPage {
    Q_OBJECT
public:
    explicit CDlgChenQiZuHe(QWidget* parent = nullptr);
    int CreateDlg(QWidget* parent) override;
    int InitDlg() override;
    void RefreshPage() override;
    void OnPingShi() { OnSwitch(0); }   // 2012
    void OnHeBao() { OnSwitch(1); }     // 2014
    void OnChangWu() { OnSwitch(2); }   // 2019

    CChenQiTabHeZaiZuHe m_HeZaiZuHe;

protected:
    void UpdateGrids() override;

private:
    void OnSwitch(int c);
    QCheckBox* m_pSwitch[3] = {};
};

// 其它 (2233): materials, bar ranges, segments and iterations.
class CDlgChenQiQiTa : public CChenQiPage {
    Q_OBJECT
public:
    explicit CDlgChenQiQiTa(QWidget* parent = nullptr);
    int CreateDlg(QWidget* parent) override;
    int InitDlg() override;
    void RefreshPage() override;

    CChenQiTabCaiLiao m_CaiLiao;
    CChenQiTabFenDuan m_FenDuan;
    CChenQiTabXuanJin m_XuanJin;

protected:
    void UpdateGrids() override;
};

// The input page (2225).
class CDlgChenQi : public CDlgBase {
    Q_OBJECT
public:
    explicit CDlgChenQi(QWidget* parent = nullptr);
    ~CDlgChenQi() override;
    void SetData(CChenQiData* data, CChenQiJiSuan* jisuan) {
        m_pData = data;
        m_pJiSuan = jisuan;
    }

    int CreateDlg(QWidget* parent) override;
    int InitDlg() override;
    int RefreshDlg() override;
    CJsDataBase* GetJsDataBase() override;
    CJsResultBase* GetJsResultBase() override;
    CJiSuanBase* GetJiSuanBase() override;
    int LoadPrompt(int clear) override;
    int AfterJisuan() override;
    int OnTableMessage(int message, std::uintptr_t wParam, std::intptr_t lParam) override;

    void CreatePages();
    bool RegisterPage(CChenQiPage* page, const std::string& title);
    void AddPageTab(int k);
    void OnSelchangeTab(int index);
    // The sketch drawn again, fitted to the window and shown at 0.8 of that scale.
    void DrawPreview();

    CDlgChenQiJiBen m_JiBen;
    CDlgChenQiHeZai m_HeZai;
    CDlgChenQiZuHe m_ZuHe;
    CDlgChenQiQiTa m_QiTa;

    CEnTabCtrl* Tabs() const { return m_pTab; }
    QTextEdit* PromptBox() const { return m_pPrompt; }
    CDxfWnd* PreviewWnd() const { return m_pPreviewWnd; }
    const CBase_SGT* Preview() const { return m_pPreview.get(); }
    int PageCount() const { return m_Pages.Count(); }
    CChenQiPage* Page(int k) const;

protected:
    bool OnOK() override { return true; }
    bool OnCancel() override { return true; }

private:
    CChenQiData* m_pData = nullptr;
    CChenQiJiSuan* m_pJiSuan = nullptr;
    CPageRegister m_Pages;
    CEnTabCtrl* m_pTab = nullptr;
    QTextEdit* m_pPrompt = nullptr;
    CDxfWnd* m_pPreviewWnd = nullptr;
    std::unique_ptr<CBase_SGT> m_pPreview;
};
