/*
 * Child window base that owns its document and routes each command to the drawing view when the
 * focus is in it, otherwise to the report view, then to the document, then to the window's own
 * handler. Closing asks the document to save unless ForceClose set its flag first. F1 emits a help
 * request, and CreateDocumentWindow picks the frame class by template id.
 */
#include "views/childframe.h"

#include "views/bbdoc.h"
#include "views/bbframe.h"
#include "views/bbview.h"
#include "views/cxview.h"
#include "views/splitterframe.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>

CChildFrameBase::CChildFrameBase(int templateId, QWidget* parent)
    : QMdiSubWindow(parent), m_templateId(templateId), m_document(std::make_unique<CBbDoc_KV>()) {
    // The window is deleted once closed, which also destroys the document held in m_document.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QString::number(templateId));
    m_document->SetFrame(this);
    connect(m_document.get(), &CBbDoc_KV::titleChanged, this, &QWidget::setWindowTitle);
}

CChildFrameBase::~CChildFrameBase() = default;

bool CChildFrameBase::OnCmdMsg(int id, CCmdUI* ui) {
    // The active view is the drawing view while it has the focus, else the report view.
    QWidget* focus = QApplication::focusWidget();
    CCxView_KV* drawing = DrawingView();
    // A drawing view that declines a command passes it on to the document, not to the report view.
    if (drawing && focus && (focus == drawing || drawing->isAncestorOf(focus))) {
        if (drawing->OnCmdMsg(id, ui)) return true;
    } else if (CBbView_KV* report = ReportView(); report && report->OnCmdMsg(id, ui)) {
        return true;
    }
    if (m_document->OnCmdMsg(id, ui)) return true;
    return OnOwnCommand(id, ui);
}

bool CChildFrameBase::OnOwnCommand(int, CCmdUI*) { return false; }

void CChildFrameBase::closeEvent(QCloseEvent* event) {
    // Mode switches and the main frame have asked already before they force the close.
    if (!m_forceClose && !m_document->SaveModified()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

bool CChildFrameBase::OnCommandHelp(int context) {
    // OnCommandHelp(0), as F1 sends, asks for kMainHelpContext.
    emit helpRequested(context != 0 ? context : kMainHelpContext);
    return true;
}

void CChildFrameBase::AddContextHelpKey() {
    auto* help = new QAction(this);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    // F1 acts only while the focus is inside this window.
    help->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(help, &QAction::triggered, this, [this] { OnCommandHelp(0); });
    addAction(help);
}

void CChildFrameBase::ForceClose() {
    // The flag is set before close() so that closeEvent skips the save question.
    m_forceClose = true;
    close();
}

CChildFrameBase* CreateDocumentWindow(int templateId) {
    switch (templateId) {
        case kTemplateProject: return new CSplitterFrame;
        case kTemplateSingle: return new CSplitterFrame1;
        case kTemplateReport: return new CBbFrame;
        default: return nullptr;
    }
}
