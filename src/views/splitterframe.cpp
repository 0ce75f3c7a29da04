/*
 * Builds the two kinds of child window that pair a drawing view with a report view in a horizontal
 * splitter. CSplitterPanes::Create makes both views on the frame's document. CSplitterFrame puts a
 * bar of item combos and buttons above the panes, and CSplitterFrame1 puts a toolbar there
 * instead. Both bars turn clicks into the frame's command signal with the command id. Both frames
 * pass their next-pane and previous-pane commands to SwitchPane. OnActivate publishes the active
 * frame's two views in globals that other code reads, and CSplitterFrame1 refuses to close while
 * it is the last window unless it is forced.
 */
#include "views/splitterframe.h"

#include "app/commandids.h"
#include "views/bbdoc.h"
#include "views/bbview.h"
#include "views/commandicons.h"
#include "views/cxview.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kFirstPaneId = 59648;  // the splitter takes the first pane's id
// Starting width given to the drawing pane. The report pane takes the rest of the window.
constexpr int kDrawingPaneWidth = 380;

// A combo of the window's bar: it asks for its usual width but, in a narrow
// window, yields it down to a few characters' before the bar's buttons lose
// any of theirs, so that none lies over another.
class BarCombo : public QComboBox {
public:
    // The minimum lets the layout squeeze the combo down to this narrow width, so the bar's
    // buttons keep their full size.
    explicit BarCombo(int usualWidth) : m_usualWidth(usualWidth) { setMinimumWidth(kNarrowestCombo); }
    // The hint is the larger of Qt's content-based hint and the usual width. For example, content
    // wanting 120 with a usual width of 260 gives 260, while a longer item list can still ask for
    // more.
    QSize sizeHint() const override {
        QSize size = QComboBox::sizeHint();
        size.setWidth(std::max(size.width(), m_usualWidth));
        return size;
    }

private:
    static constexpr int kNarrowestCombo = 60;
    int m_usualWidth;
};

// The command id, written as text, becomes the object name, and the same text serves as tooltip
// and status tip.
QComboBox* MakeCombo(int id, const QString& tip, int usualWidth) {
    auto* combo = new BarCombo(usualWidth);
    combo->setObjectName(QString::number(id));
    combo->setToolTip(tip);
    combo->setStatusTip(tip);
    // This policy sizes the combo from a minimum content length rather than its longest item, so
    // long item names do not widen the bar.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

// Numbers the untitled single windows: the first is titled "KV1", the next "KV2", and so on. The
// counter is never reset, so a number is not reused after its window closes.
int g_untitledSingle = 0;

}  // namespace

// The drawing pane gets stretch factor 0 and the report pane 1, so a resized window gives or takes
// space only on the report side. setSizes with {kDrawingPaneWidth, 1} gives the report pane
// whatever remains. Because collapsing is disabled, neither pane can be dragged down to nothing.
void CSplitterPanes::Create(QWidget* parent, CBbDoc_KV* document) {
    splitter = new QSplitter(Qt::Horizontal, parent);
    splitter->setObjectName(QString::number(kFirstPaneId));
    splitter->setChildrenCollapsible(false);
    drawing = new CCxView_KV(document);
    report = new CBbView_KV(document);
    splitter->addWidget(drawing);
    splitter->addWidget(report);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    drawing->resize(kDrawingPaneWidth, 50);
    splitter->setSizes({kDrawingPaneWidth, 1});
    // The report pane is the active view.
    splitter->setFocusProxy(report);
}

// Returns false for any other id so the caller can handle it. With a non-null ui, the call only
// claims the command and moves no focus. With a null ui it moves focus to whichever pane does not
// have it.
bool SwitchPane(const CSplitterPanes& panes, int id, CCmdUI* ui) {
    if (id != kv::cmd::kNextPane && id != kv::cmd::kPrevPane) return false;
    if (!ui) {
        // Two panes: next and previous are the same move.
        if (panes.report->hasFocus())
            panes.drawing->setFocus();
        else
            panes.report->setFocus();
    }
    return true;
}

// The project window: a bar with two combos and five buttons sits over the splitter, and each
// control reports through the command signal.
CSplitterFrame::CSplitterFrame(QWidget* parent) : CChildFrameBase(kTemplateProject, parent) {
    using namespace kv::cmd;
    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_dialogBar = new QWidget;
    m_dialogBar->setObjectName(QString::number(kDialogBar));
    auto* bar = new QHBoxLayout(m_dialogBar);
    bar->setContentsMargins(4, 3, 4, 3);
    bar->setSpacing(4);
    m_itemCombo = MakeCombo(kItemCombo, "计算项目名称", 260);
    m_chaXunCombo = MakeCombo(kChaXunCombo, "查询项目名称", 200);
    struct Button {
        int id;
        const char* text;
        const char* tip;
    };
    auto addButton = [&](const Button& b) {
        auto* button = new QPushButton(b.text);
        button->setObjectName(QString::number(b.id));
        button->setToolTip(b.tip);
        button->setStatusTip(b.tip);
        // Buttons take no focus, so a click leaves keyboard focus in the report pane.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, id = b.id] { emit command(id); });
        bar->addWidget(button);
    };
    // Stretch factors 3 and 2 share any spare bar width between the item combo and the query combo
    // in that ratio, and the buttons get none.
    bar->addWidget(m_itemCombo, 3);
    addButton({kAddItem, "新增", "增加项目"});
    addButton({kDeleteItem, "删除", "删除当前项目"});
    addButton({kCalculate, "计算", "当前项目计算"});
    bar->addWidget(m_chaXunCombo, 2);
    addButton({kInsertCad, "插入CAD", "当前简图插入AutoCAD"});
    addButton({kWord, "WORD", "计算书写入Word"});
    // Only activated is connected, which Qt emits for a choice the user makes, so filling or
    // changing a combo from code sends no command.
    connect(m_itemCombo, &QComboBox::activated, this, [this] { emit command(kItemCombo); });
    connect(m_chaXunCombo, &QComboBox::activated, this, [this] { emit command(kChaXunCombo); });
    layout->addWidget(m_dialogBar);

    // The panes are created after the bar so that the splitter sits below it. Stretch 1 gives the
    // splitter all the spare height.
    m_panes.Create(client, GetDocument());
    layout->addWidget(m_panes.splitter, 1);
    setWidget(client);
    setFocusProxy(m_panes.report);
    AddContextHelpKey();
}

// Other code reaches the views through these globals (the report picture maker reads G_pCxView),
// so they must point at the active frame's panes.
void CSplitterFrame::OnActivate() {
    G_pCxView = m_panes.drawing;
    G_pBbView = m_panes.report;
}

bool CSplitterFrame::OnOwnCommand(int id, CCmdUI* ui) { return SwitchPane(m_panes, id, ui); }

CSplitterFrame1::CSplitterFrame1(QWidget* parent) : CChildFrameBase(kTemplateSingle, parent) {
    using namespace kv::cmd;
    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolBar = new QToolBar;
    m_toolBar->setObjectName("152");
    m_toolBar->setIconSize(QSize(20, 20));
    // A 0 entry adds a separator instead of a button, so the two zeros in a row give two
    // separators.
    const int buttons[] = {kZoomIn, kZoomOut, kShowMove, kShowAll, kShowAgain, kShowRect, kShowPrevious,
                         0,       0,        kEditCopy, kEditPaste};
    for (int id : buttons) {
        if (id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = m_toolBar->addAction(CommandIcon(id), CommandLabel(id));
        action->setData(id);
        action->setStatusTip(CommandLabel(id));
        connect(action, &QAction::triggered, this, [this, id] { emit command(id); });
    }
    layout->addWidget(m_toolBar);

    m_panes.Create(client, GetDocument());
    layout->addWidget(m_panes.splitter, 1);
    setWidget(client);
    setFocusProxy(m_panes.report);
    AddContextHelpKey();
    // Titles the document from the running counter, for example "KV1" for the first single window.
    GetDocument()->SetTitle(QString("KV%1").arg(++g_untitledSingle));
}

void CSplitterFrame1::closeEvent(QCloseEvent* event) {
    // The window stays while it is the only one; mode switches close it.
    QMdiArea* area = mdiArea();
    // A window with no MDI area, or the only sub-window in its area, ignores the close.
    // m_forceClose lets a caller override this.
    if (!m_forceClose && (!area || area->subWindowList().size() <= 1)) {
        event->ignore();
        return;
    }
    CChildFrameBase::closeEvent(event);
}

bool CSplitterFrame1::OnOwnCommand(int id, CCmdUI* ui) { return SwitchPane(m_panes, id, ui); }
