#include "widgets/ui/messagewnd.h"

#include "base/error.h"
#include "platform/ui/qtservices.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QFontMetricsF>
#include <QBrush>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QElapsedTimer>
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
    // A line is not shaped (shaping half a million lines took a second): its
    // width is the sum of its characters' advances, each looked up once. That
    // is the shaped width but for kerning, a pixel or so a pair and mostly
    // narrowing, so the line shows whole and, scrolled to the right, ends at
    // the window's edge instead of a window's width of empty rows before it.
    void Take(const QFontMetricsF& metrics, const QString& line) {
        // A tab reaches to the next tab stop, so how wide it is depends on where
        // it falls: such a line (rare) is measured whole.
        if (line.contains(QLatin1Char('\t'))) {
            widest_ = std::max(widest_, static_cast<int>(std::ceil(metrics.horizontalAdvance(line))) + kMargin);
            return;
        }
        if (advances_.empty()) advances_.assign(0x10000, -1.0f);
        float width = 0;
        for (QChar c : line) {
            float& advance = advances_[c.unicode()];
            // Each half of a pair beyond the basic plane given a whole wide
            // character's room.
            if (advance < 0)
                advance = static_cast<float>(metrics.horizontalAdvance(c.isSurrogate() ? QChar(0x6C49) : c));
            width += advance;
        }
        widest_ = std::max(widest_, static_cast<int>(std::ceil(width)) + kMargin);
    }
    void Forget() { widest_ = 0; }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        return {std::max(size.width(), widest_), size.height()};
    }

private:
    static constexpr int kMargin = 16;  // the row's own margins and its focus frame
    int widest_ = 0;
    std::vector<float> advances_;  // of every character of the basic plane met so far, -1 for the others
};

QColor ColourOf(int code) {
    if (kv::err::StopsRun(code)) return QColor(200, 0, 0);
    if (code == kv::err::kDesignError) return QColor(200, 0, 160);
    if (code == kv::err::kWarning) return QColor(0, 0, 200);
    if (code == kv::err::kProgress) return QColor(90, 90, 90);
    return QColor(Qt::black);
}
}  // namespace

int CMessageLines::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(codes_.size());
}

QVariant CMessageLines::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole) return Text(index.row());
    if (role == Qt::ForegroundRole) return QBrush(ColourOf(Code(index.row())));
    return {};
}

void CMessageLines::Append(const std::vector<std::pair<QString, int>>& lines) {
    if (lines.empty()) return;
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(lines.size()) - 1);
    for (const auto& [line, code] : lines) {
        text_ += line.toStdString();
        ends_.push_back(text_.size());
        codes_.push_back(code);
    }
    endInsertRows();
    if (codes_.size() > most_) DropOldest(codes_.size() - (most_ - most_ / 8));
}

void CMessageLines::DropOldest(std::size_t count) {
    beginRemoveRows(QModelIndex(), 0, static_cast<int>(count) - 1);
    const std::size_t cut = ends_[count - 1];
    text_.erase(0, cut);
    ends_.erase(ends_.begin(), ends_.begin() + static_cast<std::ptrdiff_t>(count));
    for (std::size_t& end : ends_) end -= cut;
    codes_.erase(codes_.begin(), codes_.begin() + static_cast<std::ptrdiff_t>(count));
    endRemoveRows();
}

void CMessageLines::Clear() {
    beginResetModel();
    text_ = std::string();
    ends_ = {};
    codes_ = {};
    endResetModel();
}

QString CMessageLines::Text(int row) const {
    const std::size_t start = row == 0 ? 0 : ends_[static_cast<std::size_t>(row) - 1];
    return QString::fromUtf8(text_.data() + start, static_cast<qsizetype>(ends_[static_cast<std::size_t>(row)] - start));
}

int CMessageLines::Code(int row) const { return codes_[static_cast<std::size_t>(row)]; }

CMessageWnd::CMessageWnd(QWidget* parent) : QDialog(parent) {
    setObjectName("MessageWnd");
    setWindowTitle(QStringLiteral("计算信息"));
    setModal(false);
    m_list = new QListView(this);
    m_list->setObjectName("lines");
    m_lines = new CMessageLines(m_list);
    m_list->setModel(m_lines);
    m_list->setUniformItemSizes(true);
    m_list->setItemDelegate(new LineDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* clear = new QPushButton(QStringLiteral("清除"), this);
    connect(clear, &QPushButton::clicked, this, &CMessageWnd::ClearLines);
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
        ClearLines();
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
    // A refusal said again right after itself (a span list refused by the
    // sketch, the page and the run in turn) is shown once. Warnings stay each
    // their own: a run warns of every member.
    if (kv::err::StopsRun(code) && IsLastLine(code, shown)) shown.clear();
    if (!shown.trimmed().isEmpty()) {
        // A line added to the list as it comes lays the whole list out again
        // before the next, which for the 16,000 lines of a large grid took many
        // seconds: a burst of lines goes in at once. A text of several lines
        // takes a row a line.
        for (const QString& line : shown.split('\n')) m_pending.emplace_back(line, code);
        FlushSoon();
    }
    // A notice (code 0) is how the program asks to see the window; problems show
    // it too. It comes to the front once a burst, not once a line.
    if (code == kv::err::kNotice || code >= kv::err::kWarning) {
        if (!isVisible()) {
            show();
            // Shown while a message box waits for its answer, it goes behind it.
            kv::platform::RaiseMessageBoxes();
        }
        m_raise = true;
        FlushSoon();
    }
}

void CMessageWnd::FlushSoon() {
    if (m_flushPending) return;
    m_flushPending = true;
    // Lines that come one by one as a run goes are taken in bursts of a tenth
    // of a second; when the list has grown so long that laying it out takes a
    // good part of that (half a million lines of a large grid), the bursts are
    // further apart, so that the window takes no more than a tenth of a core.
    QTimer::singleShot(m_burstMs, this, [this] {
        m_flushPending = false;
        QElapsedTimer took;
        took.start();
        Flush();
        // Scrolling lays out the whole list: once a burst.
        m_list->scrollToBottom();
        if (m_raise) kv::platform::RaiseBehindMessageBoxes(this);
        m_raise = false;
        constexpr int kLongestBurstMs = 1000;
        m_burstMs = std::clamp(static_cast<int>(took.elapsed()) * 10, kLineBurstMs, kLongestBurstMs);
    });
}

void CMessageWnd::Flush() const {
    if (m_pending.empty()) return;
    auto* rows = static_cast<LineDelegate*>(m_list->itemDelegate());
    const QFontMetricsF metrics(m_list->font());
    for (const auto& line : m_pending) rows->Take(metrics, line.first);
    m_lines->Append(m_pending);
    m_pending.clear();
}

bool CMessageWnd::IsLastLine(int code, const QString& text) const {
    if (text.contains('\n')) return false;
    if (!m_pending.empty()) return m_pending.back().second == code && m_pending.back().first == text;
    const int rows = m_lines->rowCount();
    return rows > 0 && m_lines->Code(rows - 1) == code && m_lines->Text(rows - 1) == text;
}

void CMessageWnd::ClearLines() {
    m_pending.clear();
    m_burstMs = kLineBurstMs;
    m_lines->Clear();
    static_cast<LineDelegate*>(m_list->itemDelegate())->Forget();
}

int CMessageWnd::LineCount() const {
    Flush();
    return m_lines->rowCount();
}

QString CMessageWnd::LineText(int row) const {
    Flush();
    return row >= 0 && row < m_lines->rowCount() ? m_lines->Text(row) : QString();
}

QColor CMessageWnd::LineColour(int row) const {
    Flush();
    return row >= 0 && row < m_lines->rowCount() ? ColourOf(m_lines->Code(row)) : QColor();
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
