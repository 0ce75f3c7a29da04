/*
 * Default behaviour for the dialog base and its helper widgets. The base hooks report success or
 * do nothing. Table messages are passed up the owner chain. Enter and Escape go to OnOK and
 * OnCancel. Placeholders are frames named with the decimal text of their id, so FillPlaceholder
 * can find them later under a page.
 */
#include "widgets/ui/dlgbase.h"

#include <QKeyEvent>
#include <QPalette>
#include <QTabBar>
#include <QVBoxLayout>

#include "platform/codec.h"

CDlgBase::CDlgBase(QWidget* parent) : QWidget(parent) {}

CDlgBase::~CDlgBase() = default;

int CDlgBase::CreateDlg(QWidget* parent) {
    if (parent) setParent(parent);
    return 1;
}

int CDlgBase::InitDlg() { return 1; }
int CDlgBase::RefreshDlg() { return 1; }
CJsDataBase* CDlgBase::GetJsDataBase() { return nullptr; }
CJsResultBase* CDlgBase::GetJsResultBase() { return nullptr; }
CJiSuanBase* CDlgBase::GetJiSuanBase() { return nullptr; }
int CDlgBase::LoadPrompt(int) { return 1; }
int CDlgBase::AfterJisuan() { return 1; }
void CDlgBase::DiagramSelected(int) {}

int CDlgBase::OnTableMessage(int message, std::uintptr_t wParam, std::intptr_t lParam) {
    return SendToOwner(message, wParam, lParam);
}

int CDlgBase::SendToOwner(int message, std::uintptr_t wParam, std::intptr_t lParam) {
    // With no owner the message ends here with 0. Each dialog that has an owner forwards it, so a
    // message climbs until it reaches one without an owner.
    return owner_ ? owner_->OnTableMessage(message, wParam, lParam) : 0;
}

bool CDlgBase::OnOK() { return false; }
bool CDlgBase::OnCancel() { return false; }

void CDlgBase::keyPressEvent(QKeyEvent* event) {
    bool taken = false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        taken = OnOK();
        break;
    case Qt::Key_Escape:
        taken = OnCancel();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // An ignored key event goes on to the parent widget, so a dialog that does not handle Enter or
    // Escape leaves them to its container.
    if (taken)
        event->accept();
    else
        event->ignore();
}

bool CPageRegister::Add(QWidget* page, const std::string& name) {
    // Null pages are refused, as are pages past kMaxPages. The name is cut to kMaxNameBytes bytes
    // in GBK.
    if (!page || Count() >= kMaxPages) return false;
    pages_.push_back({page, std::string(kv::platform::CutToGbkBytes(name, kMaxNameBytes))});
    return true;
}

CButtonST::CButtonST(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setAutoDefault(false);
    setDefault(false);
}

void CButtonST::OffsetColor(int which, int offset, bool repaint) {
    if (which != 0 || offset == 0) return;
    QPalette p = palette();
    const QColor face = p.color(QPalette::Button);
    // Only colour 0 is handled. An offset of 30 gives darker(100 + 3000/255) = darker(111), a face
    // about 11% darker.
    p.setColor(QPalette::Button, face.darker(100 + offset * 100 / 255));
    setPalette(p);
    if (repaint) update();
}

CEnTabCtrl::CEnTabCtrl(QWidget* parent) : QTabWidget(parent) {}

void CEnTabCtrl::SetMinTabWidth(int chars) {
    // For example, an average character width of 7 px and 8 characters give tabs at least 56 px
    // wide.
    const int width = fontMetrics().averageCharWidth() * chars;
    tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: %1px; }").arg(width));
}

QFrame* Placeholder(QWidget* parent, int id, int minWidth, int minHeight) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::number(id));
    frame->setMinimumSize(minWidth, minHeight);
    return frame;
}

void FillPlaceholder(QWidget* page, int id, QWidget* widget) {
    auto* place = page->findChild<QWidget*>(QString::number(id));
    if (!place) return;
    // The first widget placed gets a zero-margin vertical layout; later ones stack below it.
    if (!place->layout()) {
        auto* layout = new QVBoxLayout(place);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    widget->setParent(place);
    place->layout()->addWidget(widget);
}

CButtonST* TintedButton(QWidget* parent, int id, const char* text) {
    auto* button = new CButtonST(QString::fromUtf8(text), parent);
    button->setObjectName(QString::number(id));
    button->OffsetColor(0, 30, true);
    return button;
}
