/*
 * Builds the shelter lining's input page and its four tab pages, each of which binds its grids to
 * the shared data object so that edits land in it directly. Control runs through grid messages: a
 * grid's message reaches its page's OnTableMessage, which refills the page's grids on kTableRefill
 * and passes kTableRedraw up to its owner, CDlgChenQi. That owner redraws the preview sketch and
 * passes the redraw on to its own owner, the host. The owner must give each page its data and
 * owner, then call CreateDlg, before InitDlg, because InitDlg puts the grids over placeholders
 * that CreateDlg made.
 */
#include "lining/shelter/ui/dlgchenqi.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

#include "base/datacheck.h"
#include "base/globals.h"
#include "drawing/base_sgt.h"
#include "drawing/ui/dtview.h"
#include "lining/shelter/shelter_calc.h"
#include "lining/shelter/shelter_data.h"
#include "lining/shelter/ui/chenqi_loadtool.h"
#include "lining/shelter/ui/chenqicmd.h"
#include "report/ui/reportfile.h"
#include "views/dialogs/jiantu.h"
#include "views/dialogs/shellservices.h"
#include "widgets/easytable.h"
#include "widgets/ui/easytableview.h"

namespace {

// The object name is the decimal id, e.g. 2020 gives "2020", and the text's bytes are read as
// UTF-8 so the Chinese literals show as written.
QCheckBox* Check(QWidget* parent, int id, const char* text) {
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(QString::number(id));
    return box;
}

// The grid over placeholder `id` of `page`; its messages go to the page.
void Listen(CChenQiPage* page, CEasyTableWnd* grid, int id) {
    // Without a view no connection is made, so the page gets none of this grid's messages, though
    // UpdateGrids still refills it.
    EasyTableView* view = CreateEasyTable(page, grid, id, 1);
    if (!view) return;
    // From now on the grid's window says how much room it needs.
    view->parentWidget()->setMinimumSize(0, 0);
    // The page is the connection's context, so the connection goes when the page is destroyed.
    QObject::connect(view, &EasyTableView::message, page, [page](int message, quintptr wParam, qintptr lParam) {
        page->OnTableMessage(message, wParam, lParam);
    });
}


// The sketch with a margin: 0.8 of the scale that fills the window.
constexpr double kPreviewScale = 0.8;

}  // namespace

// ---------------------------------------------------------------- CChenQiPage

int CChenQiPage::OnTableMessage(int message, std::uintptr_t, std::intptr_t) {
    // The page's own grids are refilled before the redraw goes up, so the sketch is drawn from the
    // same values the grids show.
    if (message == kTableRefill) {
        UpdateGrids();
        SendToOwner(kTableRedraw);
    } else if (message == kTableRedraw) {
        SendToOwner(kTableRedraw);
    }
    return 0;
}

// ------------------------------------------------------------ CDlgChenQiJiBen

CDlgChenQiJiBen::CDlgChenQiJiBen(QWidget* parent) : CChenQiPage(parent) {}

// Only the layout is made here; the grid is bound in InitDlg, which the input page calls after
// every page has been created and tabbed.
int CDlgChenQiJiBen::CreateDlg(QWidget* parent) {
    CDlgBase::CreateDlg(parent);
    setObjectName(QStringLiteral("2231"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Placeholder(this, 2004, 300, 260), 1);
    return 1;
}

int CDlgChenQiJiBen::InitDlg() {
    // The grid gets the data pointer before its view is created over placeholder 2004.
    m_KsDim.m_pData = m_pData;
    Listen(this, &m_KsDim, 2004);
    return 1;
}

void CDlgChenQiJiBen::UpdateGrids() { m_KsDim.UpdateTable(); }

void CDlgChenQiJiBen::RefreshPage() {
    UpdateGrids();
    SendToOwner(kTableRedraw);
}

int CDlgChenQiJiBen::OnTableMessage(int message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (message == kTableCellButton) return OnCellButton(lParam);
    return CChenQiPage::OnTableMessage(message, wParam, lParam);
}

// Button 1 asks GetTangentRise for index 0 and writes m_CaiShu.f, and button 2 asks for index 1
// and writes fs; any other number, no data, or a result other than 1 changes nothing. Either way
// the result is 0.
int CDlgChenQiJiBen::OnCellButton(std::intptr_t number) {
    if (!m_pData || (number != 1 && number != 2)) return 0;
    float rise = 0.0f;
    if (m_pData->GetTangentRise(number == 1 ? 0 : 1, &rise) != 1) return 0;
    (number == 1 ? m_pData->m_CanShu.f : m_pData->m_CanShu.fs) = rise;
    RefreshPage();
    // After the refill the editor moves one row down in the same column, e.g. from row 3, column 1
    // to row 4, column 1.
    m_KsDim.MoveEdit(m_KsDim.GetCurRow() + 1, m_KsDim.GetCurCol());
    return 0;
}

// ------------------------------------------------------------ CDlgChenQiHeZai

CDlgChenQiHeZai::CDlgChenQiHeZai(QWidget* parent) : CChenQiPage(parent) {}

int CDlgChenQiHeZai::CreateDlg(QWidget* parent) {
    CDlgBase::CreateDlg(parent);
    setObjectName(QStringLiteral("2230"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Placeholder(this, 2002, 300, 200), 3);
    auto* row = new QHBoxLayout;
    m_pShowHeZai = Check(this, 2020, "显示荷载");
    // This button is hidden, and its handler is empty.
    auto* read = TintedButton(this, 2013, "荷载读取<<");
    read->hide();
    auto* tool = TintedButton(this, 2011, "荷载计算>>");
    connect(m_pShowHeZai, &QCheckBox::clicked, this, &CDlgChenQiHeZai::OnShowHeZai);
    connect(read, &QPushButton::clicked, this, &CDlgChenQiHeZai::OnReadHeZai);
    connect(tool, &QPushButton::clicked, this, &CDlgChenQiHeZai::OnHeZaiJiSuan);
    row->addWidget(m_pShowHeZai);
    row->addStretch(1);
    row->addWidget(read);
    row->addWidget(tool);
    layout->addLayout(row);
    layout->addWidget(Placeholder(this, 2015, 300, 100), 2);
    return 1;
}

int CDlgChenQiHeZai::InitDlg() {
    // Both load grids edit the same data object.
    m_JHeZai.m_pData = m_DHeZai.m_pData = m_pData;
    Listen(this, &m_JHeZai, 2002);
    Listen(this, &m_DHeZai, 2015);
    // Any nonzero m_bShowHeZai checks the box.
    if (m_pData) m_pShowHeZai->setChecked(m_pData->m_bShowHeZai != 0);
    return 1;
}

void CDlgChenQiHeZai::UpdateGrids() {
    m_JHeZai.UpdateTable();
    m_DHeZai.UpdateTable();
}

void CDlgChenQiHeZai::RefreshPage() {
    UpdateGrids();
    if (m_pData) m_pShowHeZai->setChecked(m_pData->m_bShowHeZai != 0);
    SendToOwner(kTableRedraw);
}

void CDlgChenQiHeZai::OnHeZaiJiSuan() {
    // Only an accepted review (1) refills the page; a cancelled review or a failed run leaves the
    // grids as they were.
    if (m_pData && ChenQiHeZaiJiSuan(m_pData, this) == 1) RefreshPage();
}

void CDlgChenQiHeZai::OnShowHeZai() {
    if (!m_pData) return;
    // Only the flag changes, so no grid is refilled; a redraw is all that is asked for.
    m_pData->m_bShowHeZai = m_pShowHeZai->isChecked() ? 1 : 0;
    SendToOwner(kTableRedraw);
}

// ------------------------------------------------------------- CDlgChenQiZuHe

CDlgChenQiZuHe::CDlgChenQiZuHe(QWidget* parent) : CChenQiPage(parent) {}

int CDlgChenQiZuHe::CreateDlg(QWidget* parent) {
    CDlgBase::CreateDlg(parent);
    setObjectName(QStringLiteral("2232"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Placeholder(this, 2007, 300, 260), 1);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("荷载组合："), this));
    // Both tables are indexed by combination c (0 平时, 1 核爆, 2 常武), the same index as m_bZuHe[c]
    // and m_pSwitch[c].
    static const int kIds[3] = {2012, 2014, 2019};
    static const char* const kNames[3] = {"平时", "核爆", "常武"};
    for (int c = 0; c < 3; ++c) {
        m_pSwitch[c] = Check(this, kIds[c], kNames[c]);
        row->addWidget(m_pSwitch[c]);
    }
    row->addStretch(1);
    connect(m_pSwitch[0], &QCheckBox::clicked, this, &CDlgChenQiZuHe::OnPingShi);
    connect(m_pSwitch[1], &QCheckBox::clicked, this, &CDlgChenQiZuHe::OnHeBao);
    connect(m_pSwitch[2], &QCheckBox::clicked, this, &CDlgChenQiZuHe::OnChangWu);
    layout->addLayout(row);
    return 1;
}

int CDlgChenQiZuHe::InitDlg() {
    m_HeZaiZuHe.m_pData = m_pData;
    Listen(this, &m_HeZaiZuHe, 2007);
    if (m_pData)
        for (int c = 0; c < 3; ++c) m_pSwitch[c]->setChecked(m_pData->m_bZuHe[c] != 0);
    return 1;
}

void CDlgChenQiZuHe::UpdateGrids() { m_HeZaiZuHe.UpdateTable(); }

void CDlgChenQiZuHe::RefreshPage() {
    UpdateGrids();
    if (m_pData)
        for (int c = 0; c < 3; ++c) m_pSwitch[c]->setChecked(m_pData->m_bZuHe[c] != 0);
    SendToOwner(kTableRedraw);
}

void CDlgChenQiZuHe::OnSwitch(int c) {
    if (!m_pData) return;
    // A checked box stores 1 and an unchecked one stores 0; the full refresh then refills the grid
    // and redraws.
    m_pData->m_bZuHe[c] = m_pSwitch[c]->isChecked() ? 1 : 0;
    // The grid locks the items of a combination that is off.
    RefreshPage();
}

// ------------------------------------------------------------- CDlgChenQiQiTa

CDlgChenQiQiTa::CDlgChenQiQiTa(QWidget* parent) : CChenQiPage(parent) {}

int CDlgChenQiQiTa::CreateDlg(QWidget* parent) {
    CDlgBase::CreateDlg(parent);
    setObjectName(QStringLiteral("2233"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Placeholder(this, 2008, 300, 160), 3);
    layout->addWidget(Placeholder(this, 2010, 300, 100), 2);
    layout->addWidget(Placeholder(this, 2015, 300, 80), 1);
    return 1;
}

int CDlgChenQiQiTa::InitDlg() {
    // All three grids edit the same data object.
    m_CaiLiao.m_pData = m_FenDuan.m_pData = m_XuanJin.m_pData = m_pData;
    Listen(this, &m_CaiLiao, 2008);
    Listen(this, &m_XuanJin, 2010);
    Listen(this, &m_FenDuan, 2015);
    return 1;
}

void CDlgChenQiQiTa::UpdateGrids() {
    m_CaiLiao.UpdateTable();
    m_FenDuan.UpdateTable();
    m_XuanJin.UpdateTable();
}

void CDlgChenQiQiTa::RefreshPage() {
    UpdateGrids();
    SendToOwner(kTableRedraw);
}

// ----------------------------------------------------------------- CDlgChenQi

CDlgChenQi::CDlgChenQi(QWidget* parent) : CDlgBase(parent) {}

CDlgChenQi::~CDlgChenQi() {
    // The pages go before the tab control: removing their tabs is no tab switch.
    if (m_pTab) disconnect(m_pTab, nullptr, this, nullptr);
    // The window lets go of the sketch before the sketch goes.
    if (m_pPreviewWnd) m_pPreviewWnd->SetDrawing(nullptr);
}

CJsDataBase* CDlgChenQi::GetJsDataBase() { return m_pData; }

CJsResultBase* CDlgChenQi::GetJsResultBase() { return m_pJiSuan ? m_pJiSuan->m_pResult : nullptr; }

CJiSuanBase* CDlgChenQi::GetJiSuanBase() { return m_pJiSuan; }

// The static_cast holds because RegisterPage only accepts CChenQiPage pointers.
CChenQiPage* CDlgChenQi::Page(int k) const { return static_cast<CChenQiPage*>(m_Pages.Page(k)); }

int CDlgChenQi::CreateDlg(QWidget* parent) {
    CDlgBase::CreateDlg(parent);
    setObjectName(QStringLiteral("2225"));
    // The tab control and the summary box exist from here, but the preview window is only made in
    // InitDlg.
    m_pTab = new CEnTabCtrl(this);
    m_pTab->setObjectName(QStringLiteral("2003"));
    m_pPrompt = new QTextEdit(this);
    m_pPrompt->setObjectName(QStringLiteral("2001"));
    m_pPrompt->setReadOnly(true);
    m_pPrompt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* right = new QVBoxLayout;
    right->addWidget(m_pTab, 4);
    right->addWidget(m_pPrompt, 3);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Placeholder(this, 2000, 360, 360), 3);
    layout->addLayout(right, 2);
    return 1;
}

int CDlgChenQi::InitDlg() {
    // DrawPreview returns early without this window, so the window must exist before the
    // DrawPreview and RefreshDlg calls below.
    m_pPreviewWnd = new CDxfWnd;
    FillPlaceholder(this, 2000, m_pPreviewWnd);
    m_pPreviewWnd->FitOnResize(kPreviewScale);
    CreatePages();
    // The tab signal is connected only after CreatePages, so adding the tabs and selecting tab 0
    // there never runs OnSelchangeTab on pages that are still half set up.
    m_pTab->SetMinTabWidth(10);
    connect(m_pTab, &QTabWidget::currentChanged, this, &CDlgChenQi::OnSelchangeTab);
    DrawPreview();
    // Each page's RefreshPage sends kTableRedraw up, so this also redraws the preview once per
    // page and tells the host.
    RefreshDlg();
    // Data stored before its ranges were declared opens, with the field and the
    // value named, so that it can be corrected in the grids.
    if (m_pData) kv::check::ShowRefusal(m_pData->RangeCheck());
    return 1;
}

// Every page gets its data and owner and is created before any tab is added, and all tabs exist
// before any InitDlg, so each grid is made on a page that is already in the tab control.
void CDlgChenQi::CreatePages() {
    struct {
        CChenQiPage* page;
        const char* title;
    } const pages[] = {{&m_JiBen, "基本"}, {&m_HeZai, "荷载"}, {&m_ZuHe, "荷载组合"}, {&m_QiTa, "其它"}};
    for (const auto& p : pages) {
        p.page->SetData(m_pData);
        p.page->SetOwner(this);
        p.page->CreateDlg(nullptr);
        RegisterPage(p.page, p.title);
    }
    for (int k = 0; k < m_Pages.Count(); ++k) AddPageTab(k);
    for (int k = 0; k < m_Pages.Count(); ++k) Page(k)->InitDlg();
    m_pTab->setCurrentIndex(0);
}

bool CDlgChenQi::RegisterPage(CChenQiPage* page, const std::string& title) { return m_Pages.Add(page, title); }

void CDlgChenQi::AddPageTab(int k) {
    m_pTab->addTab(m_Pages.Page(k), QString::fromStdString(m_Pages.Name(k)));
}

void CDlgChenQi::OnSelchangeTab(int index) {
    // An index of -1, which QTabWidget reports when no tab is current, or an index past the pages,
    // is ignored.
    if (index < 0 || index >= m_Pages.Count()) return;
    CChenQiPage* page = Page(index);
    page->setFocus();
    // The page shown is refilled from the data each time it is selected, then the sketch is
    // redrawn.
    page->RefreshPage();
    DrawPreview();
}

int CDlgChenQi::RefreshDlg() {
    for (int k = 0; k < m_Pages.Count(); ++k) Page(k)->RefreshPage();
    DrawPreview();
    return 1;
}

int CDlgChenQi::OnTableMessage(int message, std::uintptr_t, std::intptr_t) {
    // A redraw leaves the grids alone and only draws the preview again.
    if (message == kTableRedraw) {
        DrawPreview();
        // The host's diagram is drawn from the same data: its sketch follows too.
        SendToOwner(kTableRedraw);
    } else if (message == kTableRefill) {
        // A refill refreshes all four pages, and each one sends a redraw back up, so both the
        // preview and the host follow.
        RefreshDlg();
    }
    return 0;  // 0x1680 and the rest are taken without effect
}

void CDlgChenQi::DrawPreview() {
    if (!m_pPreviewWnd) return;
    // The window lets go of the old drawing before reset frees it.
    m_pPreviewWnd->SetDrawing(nullptr);
    m_pPreview.reset();
    if (!m_pData) {
        m_pPreviewWnd->update();
        return;
    }
    // Each redraw starts from a new drawing, so nothing of the earlier sketch stays.
    m_pPreview = CTunnelLiningData::NewDxf();
    m_pData->DrawJianTu(m_pPreview.get());
    m_pPreviewWnd->SetDrawing(m_pPreview.get());
    m_pPreviewWnd->ShowAllScaled(kPreviewScale);
}

int CDlgChenQi::LoadPrompt(int clear) {
    if (!m_pPrompt) return 1;
    // The box is made writable only while it is loaded; a nonzero clear, or a summary that cannot
    // be loaded, leaves it empty.
    m_pPrompt->setReadOnly(false);
    // The summary the calculation wrote into the work folder, whatever the current folder.
    if (clear || !kv::report::ui::LoadReport(m_pPrompt->document(),
                                             QString::fromStdString(G_strWorkPath + kPromptFileName), true))
        m_pPrompt->clear();
    m_pPrompt->setReadOnly(true);
    return 1;
}

// Without data nothing is read, but 1 is still returned.
int CDlgChenQi::AfterJisuan() {
    if (!m_pData) return 1;
    // The report is read from the calculation's first file in the work folder and saved under the
    // lining data's name, so the item finds it where it lists it.
    kv::shell::ReadReport(G_strWorkPath + m_pData->GetJssFileName(0));
    // The report as the item lists it: upper-case ".RTF".
    kv::shell::SaveReport(G_strWorkPath + G_ChenQiLining.m_strDataName + ".RTF");
    // The item's first drawing, its calculation sketch.
    ShowDiagramFile(G_strWorkPath + G_ChenQiLining.GetDxfFileName(0));
    return 1;
}
