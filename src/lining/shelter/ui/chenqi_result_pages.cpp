#include "lining/shelter/ui/chenqi_result_pages.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "drawing/base_sgt.h"
#include "drawing/ui/dtview.h"
#include "lining/shelter/shelter_result.h"
#include "views/dialogs/dlghelppic.h"
#include "widgets/easytable.h"
#include "widgets/ui/easytableview.h"

namespace {

// Passes the grid window's messages to the page.
void Listen(CDlgBase* page, CEasyTableWnd* grid, int id) {
    EasyTableView* view = CreateEasyTable(page, grid, id, 5);
    if (!view) return;
    QObject::connect(view, &EasyTableView::message, page,
                     [page](int message, quintptr wParam, qintptr lParam) { page->OnTableMessage(message, wParam, lParam); });
}

}  // namespace

// ----------------------------------------------------------- CDlgChenQiJianTu

CDlgChenQiJianTu::CDlgChenQiJianTu(QWidget* parent) : CDlgBase(parent) {}

CDlgChenQiJianTu::~CDlgChenQiJianTu() = default;

CJsResultBase* CDlgChenQiJianTu::GetJsResultBase() { return m_pJiSuan ? m_pJiSuan->m_pResult : nullptr; }

int CDlgChenQiJianTu::CreateDlg(QWidget* parent) {
    CDlgBase::CreateDlg(parent);
    setObjectName(QStringLiteral("2229"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Placeholder(this, 2104, 260, 70));
    layout->addStretch(1);
    return 1;
}

int CDlgChenQiJianTu::InitDlg() {
    m_JianTu.m_pData = m_pData;
    if (m_pData) Listen(this, &m_JianTu, 2104);
    return 1;
}

void CDlgChenQiJianTu::showEvent(QShowEvent* event) {
    CDlgBase::showEvent(event);
    if (m_JianTu.m_pData) m_JianTu.UpdateTable();
}

void CDlgChenQiJianTu::DiagramSelected(int) {
    // The rows are those of the diagram the host shows now.
    if (m_JianTu.m_pData) m_JianTu.UpdateTable();
}

int CDlgChenQiJianTu::OnTableMessage(int message, std::uintptr_t, std::intptr_t) {
    if (message == kTableRedraw) return SendToOwner(kTableRedraw);
    return 0;
}

// ----------------------------------------------------------- CDlgChenQiPeiJin

CDlgChenQiPeiJin::CDlgChenQiPeiJin(QWidget* parent) : CDlgBase(parent) {}

CDlgChenQiPeiJin::~CDlgChenQiPeiJin() {
    // The preview shows the sketch: it lets go of it before the sketch goes.
    if (m_pPreview) m_pPreview->SetDrawing(nullptr);
}

CJsResultBase* CDlgChenQiPeiJin::GetJsResultBase() { return m_pJiSuan ? m_pJiSuan->m_pResult : nullptr; }

int CDlgChenQiPeiJin::CreateDlg(QWidget* parent) {
    CDlgBase::CreateDlg(parent);
    setObjectName(QStringLiteral("2228"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Placeholder(this, 2000, 360, 360), 3);
    auto* side = new QVBoxLayout;
    side->addWidget(Placeholder(this, 2104, 230, 300), 1);
    m_pButton = new QPushButton(this);
    m_pButton->setObjectName(QStringLiteral("2005"));
    m_pButton->setAutoDefault(false);
    m_pButton->setFlat(true);
    m_pButton->hide();
    side->addWidget(m_pButton);
    layout->addLayout(side, 2);
    return 1;
}

int CDlgChenQiPeiJin::InitDlg() {
    // The preview fills its place in the layout, so it grows with the window.
    m_pPreview = new CDxfWnd;
    FillPlaceholder(this, 2000, m_pPreview);
    // Laid out after the page was filled, and resized with the window: fitted again.
    m_pPreview->FitOnResize(1.0);
    m_PeiJin.m_pData = m_pData;
    m_PeiJin.m_pResult = dynamic_cast<CChenQiResult*>(GetJsResultBase());
    if (m_pData) Listen(this, &m_PeiJin, 2104);
    DrawSketch();
    LoadButtonBitmap();
    return 1;
}

int CDlgChenQiPeiJin::RefreshDlg() {
    // A calculation lays the parts out anew: the grid must show (and edit) the
    // new ones, never the bars it was filled with before.
    if (m_PeiJin.m_pData) m_PeiJin.UpdateTable();
    LoadButtonBitmap();
    DrawSketch();
    return 1;
}

int CDlgChenQiPeiJin::OnTableMessage(int message, std::uintptr_t, std::intptr_t) {
    if (message == kTableRefill) {
        m_PeiJin.UpdateTable();
        LoadButtonBitmap();
        DrawSketch();
    } else if (message == kTableRedraw) {
        LoadButtonBitmap();
        DrawSketch();
    }
    return 0;
}

void CDlgChenQiPeiJin::DrawSketch() {
    if (!m_pPreview) return;
    m_pPreview->SetDrawing(nullptr);
    m_pSketch.reset();
    if (!m_pJiSuan) {
        m_pPreview->update();
        return;
    }
    m_pSketch = std::make_unique<CBase_SGT>();
    m_pSketch->New_MemDxf();
    m_pSketch->Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    m_pSketch->Write_Tables();
    m_pJiSuan->OutDrawing(m_pSketch.get(), 0, 0);
    m_pPreview->SetDrawing(m_pSketch.get());
    m_pPreview->All();
}

void CDlgChenQiPeiJin::LoadButtonBitmap() {
    if (!m_pButton) return;
    QPixmap picture;
    if (const std::string path = CDlgHelpPic::PicturePath("IDB_BITMAP_230"); !path.empty())
        picture.load(QString::fromStdString(path));
    m_pButton->setIcon(QIcon(picture));
    m_pButton->setIconSize(picture.size());
    m_pButton->update();
}
