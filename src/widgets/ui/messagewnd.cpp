#include "widgets/ui/messagewnd.h"

#include "base/error.h"

#include <algorithm>

#include <QFontMetrics>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kRunEnd = -8899;

// Every row of the list is one line of text: the list lays its rows out in one
// size, as wide as its widest line, instead of measuring every row again each
// time lines come (16,000 rows measured ten times a second held a large grid
// beam's run up for seconds).
class LineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void Take(const QFontMetrics& metrics, const QString& line) {
        widest_ = std::max(widest_, metrics.horizontalAdvance(line) + kMargin);
    }
    void Forget() { widest_ = 0; }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        return {std::max(size.width(), widest_), size.height()};
    }

private:
    static constexpr int kMargin = 16;  // the row's own margins and its focus frame
    int widest_ = 0;
};

QColor ColourOf(int code) {
    if (kv::err::StopsRun(code)) return QColor(200, 0, 0);
    if (code == kv::err::kDesignError) return QColor(200, 0, 160);
    if (code == kv::err::kWarning) return QColor(0, 0, 200);
    if (code == kv::err::kProgress) return QColor(90, 90, 90);
    return QColor(Qt::black);
}
}  // namespace

CMessageWnd::CMessageWnd(QWidget* parent) : QDialog(parent) {
    setObjectName("MessageWnd");
    setWindowTitle(QStringLiteral("计算信息"));
    setModal(false);
    m_list = new QListWidget(this);
    m_list->setObjectName("lines");
    m_list->setUniformItemSizes(true);
    m_list->setItemDelegate(new LineDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* clear = new QPushButton(QStringLiteral("清除"), this);
    connect(clear, &QPushButton::clicked, this, [this] {
        m_pending.clear();
        m_list->clear();
        static_cast<LineDelegate*>(m_list->itemDelegate())->Forget();
    });
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(clear);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(560, 320);
}

void CMessageWnd::AddLine(int code, const QString& text) {
    if (code == kv::err::kClearWindow) {
        m_pending.clear();
        m_list->clear();
        static_cast<LineDelegate*>(m_list->itemDelegate())->Forget();
        m_runHadProblems = false;
        return;
    }
    if (code == kv::err::kCloseProgress) return;  // no progress display of its own
    if (code == kRunEnd) {
        if (m_runHadProblems) show();
        m_runHadProblems = false;
        return;
    }
    if (code >= kv::err::kWarning) m_runHadProblems = true;
    QString shown = text;
    while (shown.endsWith('\n')) shown.chop(1);
    if (!shown.trimmed().isEmpty()) {
        // A line added to the list as it comes lays the whole list out again
        // before the next, which for the 16,000 lines of a large grid took many
        // seconds: a burst of lines goes in at once. A text of several lines
        // takes a row a line.
        for (const QString& line : shown.split('\n')) m_pending.emplace_back(line, ColourOf(code));
        FlushSoon();
    }
    // A notice (code 0) is how the program asks to see the window; problems show
    // it too. It comes to the front once a burst, not once a line.
    if (code == kv::err::kNotice || code >= kv::err::kWarning) {
        if (!isVisible()) show();
        m_raise = true;
        FlushSoon();
    }
}

void CMessageWnd::FlushSoon() {
    if (m_flushPending) return;
    m_flushPending = true;
    // Lines that come one by one as a run goes are taken in bursts of a tenth
    // of a second.
    QTimer::singleShot(kLineBurstMs, this, [this] {
        m_flushPending = false;
        Flush();
        // Scrolling lays out the whole list: once a burst.
        m_list->scrollToBottom();
        if (m_raise) raise();
        m_raise = false;
    });
}

void CMessageWnd::Flush() const {
    auto* rows = static_cast<LineDelegate*>(m_list->itemDelegate());
    const QFontMetrics metrics(m_list->font());
    for (auto& [text, colour] : m_pending) {
        rows->Take(metrics, text);
        // Text and colour go in before the line joins the list: a change to a
        // line the list shows lays the whole list out again.
        auto* item = new QListWidgetItem(text);
        item->setForeground(colour);
        m_list->addItem(item);
    }
    m_pending.clear();
}

CMessageWnd* InstallMessageWindow(QWidget* owner) {
    auto* wnd = new CMessageWnd(owner);
    QPointer<CMessageWnd> guard(wnd);
    kv::err::SetSink([guard](int code, const std::string& text) {
        if (guard) guard->AddLine(code, QString::fromStdString(text));
    });
    // The channel goes back to its own store when the window goes.
    QObject::connect(wnd, &QObject::destroyed, [] { kv::err::SetSink(nullptr); });
    return wnd;
}
