#include "widgets/ui/messagewnd.h"

#include "base/error.h"
#include "platform/codec.h"
#include "platform/parallel.h"
#include "platform/ui/qtservices.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <QFontMetricsF>
#include <QApplication>
#include <QCoreApplication>
#include <QBrush>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QAbstractItemView>
#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QElapsedTimer>
#include <QTimer>
#include <QVBoxLayout>

#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

namespace {
constexpr int kRunEnd = -8899;

// The character of UTF-8 `text` at `at`, which moves past it. A byte that
// starts no whole, well-formed character reads as U+FFFD and is passed alone:
// the list draws each byte of a broken sequence as a replacement character.
char32_t NextCharacter(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at++);
    const int more = static_cast<int>(kv::platform::Utf8SequenceLength(lead)) - 1;
    if (more == 0) return lead;
    if (more < 0 || static_cast<std::size_t>(more) > text.size() - at) return 0xFFFD;
    char32_t c = lead & (0x3F >> more);
    for (int k = 0; k < more; ++k) {
        const unsigned char next = byte(at + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (next & 0x3F);
    }
    const bool overlong = (more == 2 && c < 0x800) || (more == 3 && (c < 0x10000 || c > 0x10FFFF));
    if (overlong || (c >= 0xD800 && c < 0xE000)) return 0xFFFD;
    at += static_cast<std::size_t>(more);
    return c;
}

// A text of nothing but white space, as the list would show it.
bool Blank(std::string_view text) {
    for (unsigned char c : text) {
        if (c >= 0x80) return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed().isEmpty();
        if (c != ' ' && (c < '\t' || c > '\r')) return false;
    }
    return true;
}

// Text pieces of the list hold about this much.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;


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
    void Take(const QFontMetricsF& metrics, std::string_view line) {
        // A tab reaches to the next tab stop, so how wide it is depends on where
        // it falls: such a line (rare) is measured whole.
        if (line.find('\t') != std::string_view::npos) {
            const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
            widest_ = std::max(widest_, static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) + kMargin);
            return;
        }
        Prepare();
        float width = 0;
        for (std::size_t at = 0; at < line.size();) {
            const char32_t c = NextCharacter(line, at);
            // A character beyond the basic plane is the pair of halves the list
            // draws: each given a whole wide character's room.
            const bool beyond = c > 0xFFFF;
            const char32_t looked = beyond ? 0x6C49 : c;
            float& advance = advances_[looked];
            if (advance < 0) {
                advance = static_cast<float>(metrics.horizontalAdvance(QChar(looked)));
                bounds_[looked] = advance >= 0 ? static_cast<std::uint32_t>(std::ceil(advance * 64)) : 0;
            }
            width += beyond ? 2 * advance : advance;
        }
        widest_ = std::max(widest_, static_cast<int>(std::ceil(width)) + kMargin);
    }
    // Takes every line of `lines`. The widths of lines of characters met
    // before are summed side by side, each as Take sums it; a line with a
    // character not yet met (or a tab) is then taken here, where the font is
    // asked.
    // A line that cannot be wider than the widest so far is not summed.
    void TakeAll(const QFontMetricsF& metrics, const MessageLineBuffer& lines) {
        Prepare();
        constexpr std::size_t kLinesPerPart = 8192;
        const std::size_t count = lines.Size(), parts = (count + kLinesPerPart - 1) / kLinesPerPart;
        std::vector<int> widest(parts, widest_);
        std::vector<std::vector<std::size_t>> unmet(parts);
        kv::platform::RunSideBySide(parts, [&](std::size_t part) {
            for (std::size_t k = part * kLinesPerPart; k < std::min(count, (part + 1) * kLinesPerPart); ++k)
                if (!WidthOfMet(lines.Line(k), widest[part])) unmet[part].push_back(k);
        });
        for (std::size_t part = 0; part < parts; ++part) {
            widest_ = std::max(widest_, widest[part]);
            for (const std::size_t k : unmet[part]) Take(metrics, lines.Line(k));
        }
    }
    void Forget() { widest_ = 0; }
    // The font has changed: every advance is looked up again.
    void ForgetFont() {
        widest_ = 0;
        advances_.clear();
        bounds_.clear();
    }
    // The room the widest line taken so far needs.
    int Widest() const { return widest_; }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        return {std::max(size.width(), widest_), size.height()};
    }

private:
    void Prepare() {
        if (!advances_.empty()) return;
        advances_.assign(0x10000, -1.0f);
        bounds_.assign(0x10000, 0);
    }

    // Raises `widest` to the room Take gives `line` when every character of it
    // has been met and it holds no tab; false otherwise. Reads the advances
    // only. The advances summed as floats, in Take's order, make the width;
    // their bounds summed as integers (several times as fast: no sum waits for
    // the one before to be rounded) pass the width but by the rounding of so
    // many sums, a few parts in ten million each, and a line whose bound with
    // that rounding does not reach `widest` is done.
    bool WidthOfMet(std::string_view line, int& widest) const {
        std::uint64_t bound = 0;
        std::size_t characters = 0;
        for (std::size_t at = 0; at < line.size(); ++characters) {
            const auto byte = static_cast<unsigned char>(line[at]);
            if (byte < 0x80) {
                // Most of a run's lines are plain ASCII.
                if (byte == '\t' || advances_[byte] < 0) return false;
                bound += bounds_[byte];
                ++at;
                continue;
            }
            const char32_t c = NextCharacter(line, at);
            const bool beyond = c > 0xFFFF;
            const char32_t looked = beyond ? 0x6C49 : c;
            if (advances_[looked] < 0) return false;
            bound += beyond ? 2 * std::uint64_t{bounds_[looked]} : bounds_[looked];
        }
        // A float sum of n terms of one sign passes their sum by less than
        // n * 2^-24 of it while n * 2^-24 is small: four times that, and a 64th
        // for the double's own rounding, is room enough.
        constexpr std::size_t kMostBounded = std::size_t{1} << 20;
        if (characters < kMostBounded) {
            const double most = static_cast<double>(bound) / 64.0;
            if (static_cast<int>(std::ceil(most + most * static_cast<double>(characters) * 0x1p-22 + 1.0 / 64)) + kMargin <=
                widest)
                return true;
        }
        float width = 0;
        for (std::size_t at = 0; at < line.size();) {
            const auto byte = static_cast<unsigned char>(line[at]);
            if (byte < 0x80) {
                width += advances_[byte];
                ++at;
                continue;
            }
            const char32_t c = NextCharacter(line, at);
            const bool beyond = c > 0xFFFF;
            const float advance = advances_[beyond ? 0x6C49 : c];
            width += beyond ? 2 * advance : advance;
        }
        widest = std::max(widest, static_cast<int>(std::ceil(width)) + kMargin);
        return true;
    }

    static constexpr int kMargin = 16;  // the row's own margins and its focus frame
    int widest_ = 0;
    std::vector<float> advances_;  // of every character of the basic plane met so far, -1 for the others
    std::vector<std::uint32_t> bounds_;  // those advances in 64ths of a pixel, rounded up (0 for the others)
};

}  // namespace

// The lines as rows of one column, all as high as a line of text: where a row
// lies follows from its number, so the view keeps nothing for each row (a
// table's header kept a section for each of half a million rows, and a list
// laid them all out again at every burst). It moves along as a list: Home and
// End go to the first and the last line, the page keys a page, and Tab leaves
// for the buttons rather than walking the lines. Rows are drawn, selected and
// scrolled to as a table without headers or grid does it.
class CMessageLinesView : public QAbstractItemView {
public:
    explicit CMessageLinesView(QWidget* parent) : QAbstractItemView(parent) { setTabKeyNavigation(false); }

    void SetRowHeight(int height) {
        height = std::max(height, 1);
        if (height == rowHeight_) return;
        rowHeight_ = height;
        Relayout();
    }
    int RowHeight() const { return rowHeight_; }
    int ColumnWidth() const { return columnWidth_; }
    void SetColumnWidth(int width) {
        if (width == columnWidth_) return;
        columnWidth_ = width;
        Relayout();
    }

    void setModel(QAbstractItemModel* lines) override {
        if (lines == model()) return;
        if (model()) disconnect(model(), nullptr, this, nullptr);
        QAbstractItemView::setModel(lines);
        if (!lines) return;
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(lines, signal, this, &CMessageLinesView::Relayout);
        connect(lines, &QAbstractItemModel::modelReset, this, &CMessageLinesView::Relayout);
        connect(lines, &QAbstractItemModel::layoutChanged, this, &CMessageLinesView::Relayout);
        Relayout();
    }

    QRect visualRect(const QModelIndex& index) const override {
        if (!index.isValid() || index.column() != 0) return {};
        return {-horizontalOffset(), index.row() * rowHeight_ - verticalOffset(), columnWidth_, rowHeight_};
    }

    QModelIndex indexAt(const QPoint& point) const override {
        if (point.x() + horizontalOffset() < 0 || point.x() + horizontalOffset() >= columnWidth_) return {};
        const int row = RowAt(point.y());
        return row < 0 ? QModelIndex() : model()->index(row, 0, rootIndex());
    }

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override {
        if (!index.isValid()) return;
        const int row = index.row(), height = viewport()->height();
        QScrollBar* vertical = verticalScrollBar();
        if (verticalScrollMode() == ScrollPerItem) {
            const int fit = std::max(1, height / rowHeight_);
            const int top = vertical->value();
            if (hint == PositionAtTop || (hint == EnsureVisible && row < top)) vertical->setValue(row);
            else if (hint == PositionAtBottom || (hint == EnsureVisible && row >= top + fit)) vertical->setValue(row - fit + 1);
            else if (hint == PositionAtCenter) vertical->setValue(row - (fit - 1) / 2);
        } else {
            const int y = row * rowHeight_, top = vertical->value();
            if (hint == PositionAtTop || (hint == EnsureVisible && y < top)) vertical->setValue(y);
            else if (hint == PositionAtBottom || (hint == EnsureVisible && y + rowHeight_ > top + height))
                vertical->setValue(y + rowHeight_ - height);
            else if (hint == PositionAtCenter) vertical->setValue(y - (height - rowHeight_) / 2);
        }
        // A row wider than the view is shown from its start.
        const int width = viewport()->width();
        QScrollBar* horizontal = horizontalScrollBar();
        if (hint == PositionAtCenter) horizontal->setValue((columnWidth_ - width) / 2);
        else if (horizontal->value() > 0 || columnWidth_ > width) horizontal->setValue(0);
    }

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers) override {
        const int rows = Rows();
        if (rows == 0) return {};
        const QModelIndex current = currentIndex();
        if (!current.isValid()) return model()->index(action == MoveEnd ? rows - 1 : 0, 0, rootIndex());
        const int page = std::max(1, viewport()->height() / rowHeight_);
        int row = current.row();
        switch (action) {
        case MoveUp:
        case MovePrevious: --row; break;
        case MoveDown:
        case MoveNext: ++row; break;
        case MovePageUp: row -= page; break;
        case MovePageDown: row += page; break;
        case MoveHome: row = 0; break;
        case MoveEnd: row = rows - 1; break;
        case MoveLeft:
        case MoveRight: break;
        }
        return model()->index(std::clamp(row, 0, rows - 1), 0, rootIndex());
    }

    int horizontalOffset() const override { return horizontalScrollBar()->value(); }
    // Scrolled a line at a time, the first line in view starts at the top; at
    // the end the last line ends at the bottom.
    int verticalOffset() const override {
        const QScrollBar* bar = verticalScrollBar();
        if (verticalScrollMode() != ScrollPerItem) return bar->value();
        if (bar->maximum() > 0 && bar->value() == bar->maximum())
            return static_cast<int>(std::max<qint64>(qint64{Rows()} * rowHeight_ - viewport()->height(), 0));
        return bar->value() * rowHeight_;
    }
    bool isIndexHidden(const QModelIndex&) const override { return false; }

    // The rows from the top of `rect` to its bottom (those beyond the last
    // line: up to it).
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override {
        const int rows = Rows();
        if (rows == 0 || !selectionModel()) return;
        const QRect area = rect.normalized();
        const auto rowOf = [&](int y) {
            return static_cast<int>(std::clamp<qint64>((qint64{y} + verticalOffset()) / rowHeight_, 0, rows - 1));
        };
        selectionModel()->select(QItemSelection(model()->index(rowOf(area.top()), 0, rootIndex()),
                                                model()->index(rowOf(area.bottom()), 0, rootIndex())),
                                 command);
    }

    QRegion visualRegionForSelection(const QItemSelection& selection) const override {
        QRegion region;
        const QRect view = viewport()->rect();
        for (const QItemSelectionRange& range : selection) {
            if (!range.isValid() || range.parent() != rootIndex()) continue;
            const qint64 top = qint64{range.top()} * rowHeight_ - verticalOffset();
            const qint64 bottom = qint64{range.bottom() + 1} * rowHeight_ - verticalOffset();
            const auto clip = [&](qint64 y) { return static_cast<int>(std::clamp<qint64>(y, -1, view.height() + 1)); };
            const QRect rows(-horizontalOffset(), clip(top), columnWidth_, clip(bottom) - clip(top));
            if (!rows.isEmpty()) region += rows & view;
        }
        return region;
    }

    void updateGeometries() override {
        const QSize area = viewport()->size();
        const int rows = Rows();
        QScrollBar* vertical = verticalScrollBar();
        if (verticalScrollMode() == ScrollPerItem) {
            const int fit = std::max(1, area.height() / rowHeight_);
            vertical->setSingleStep(1);
            vertical->setPageStep(fit);
            vertical->setRange(0, std::max(0, rows - fit));
        } else {
            vertical->setSingleStep(rowHeight_);
            vertical->setPageStep(area.height());
            vertical->setRange(0, static_cast<int>(std::clamp<qint64>(qint64{rows} * rowHeight_ - area.height(), 0,
                                                                      std::numeric_limits<int>::max())));
        }
        QScrollBar* horizontal = horizontalScrollBar();
        horizontal->setSingleStep(std::max(area.width() / 2, 2));
        horizontal->setPageStep(area.width());
        horizontal->setRange(0, std::max(0, columnWidth_ - area.width()));
        QAbstractItemView::updateGeometries();
    }

    void scrollContentsBy(int dx, int) override {
        const int top = verticalOffset();
        viewport()->scroll(dx, shownTop_ - top);
        shownTop_ = top;
    }

    void initViewItemOption(QStyleOptionViewItem* option) const override {
        QAbstractItemView::initViewItemOption(option);
        option->showDecorationSelected = true;
    }

    void paintEvent(QPaintEvent* event) override {
        const int rows = Rows();
        if (rows == 0) return;
        const int first = RowAt(event->rect().top());
        if (first < 0) return;
        const int below = RowAt(event->rect().bottom());
        const int last = below < 0 ? rows - 1 : below;
        QPainter painter(viewport());
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QModelIndex current = currentIndex();
        const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
        const int hover = viewport()->underMouse() ? RowAt(viewport()->mapFromGlobal(QCursor::pos()).y()) : -1;
        QAbstractItemDelegate* delegate = itemDelegate();
        for (int row = first; row <= last; ++row) {
            const QModelIndex index = model()->index(row, 0, rootIndex());
            QStyleOptionViewItem cell = option;
            cell.rect = visualRect(index);
            if (selectionModel() && selectionModel()->isSelected(index)) cell.state |= QStyle::State_Selected;
            if (row == hover) cell.state |= QStyle::State_MouseOver;
            if (cell.state & QStyle::State_Enabled) cell.palette.setCurrentColorGroup(QPalette::Normal);
            if (focus && index == current) cell.state |= QStyle::State_HasFocus;
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &cell, &painter, this);
            delegate->paint(&painter, cell, index);
        }
    }

private:
    void Relayout() {
        updateGeometries();
        shownTop_ = verticalOffset();
        viewport()->update();
    }
    int Rows() const { return model() ? model()->rowCount(rootIndex()) : 0; }
    // The row at `y` of the viewport, -1 above the first or below the last.
    int RowAt(int y) const {
        const qint64 at = qint64{y} + verticalOffset();
        if (at < 0) return -1;
        const qint64 row = at / rowHeight_;
        return row < Rows() ? static_cast<int>(row) : -1;
    }

    int rowHeight_ = 1;
    int columnWidth_ = 0;
    int shownTop_ = 0;  // the offset the rows in the viewport were drawn at
};

namespace {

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

namespace {
// Room for `more` items past what `list` holds. A list past a megabyte (a burst
// of a large run's lines: its input read back, half a million lines) goes at once
// to a block that takes 2 MB pages: grown by doubling in small pages, its fresh
// pages' faults were most of the time the calculation's thread spent sending.
template <class List>
void MakeRoom(List& list, std::size_t more) {
    using Item = typename List::value_type;
    const std::size_t wanted = list.size() + more;
    if (wanted <= list.capacity() || wanted * sizeof(Item) < kv::platform::kOwnMappingBytes) return;
    list.reserve(std::max({wanted, 2 * list.capacity(), kv::platform::kLargePageBlockBytes / sizeof(Item)}));
}
}  // namespace

void MessageLineBuffer::Add(std::string_view line, int code) {
    MakeRoom(text_, line.size());
    MakeRoom(ends_, 1);
    MakeRoom(codes_, 1);
    text_.append(line);
    ends_.push_back(text_.size());
    codes_.push_back(code);
}

void MessageLineBuffer::Clear() {
    // A burst of a large run's end runs to megabytes: that room goes back.
    constexpr std::size_t kKeptRoom = 4 * kPieceBytes;
    if (text_.capacity() > kKeptRoom || ends_.capacity() * sizeof(std::size_t) > kKeptRoom ||
        codes_.capacity() * sizeof(int) > kKeptRoom) {
        // Swapped for empty ones: an empty text or list assigned keeps the room.
        MessageText().swap(text_);
        MessageList<std::size_t>().swap(ends_);
        MessageList<int>().swap(codes_);
        return;
    }
    ClearKeepingRoom();
}

void MessageLineBuffer::ClearKeepingRoom() {
    text_.clear();
    ends_.clear();
    codes_.clear();
}

// Packs the full pieces handed to it one after another on a thread of its
// own, which ends when none is left; each packed piece is handed back.
class CMessageLines::Packer {
public:
    using Done = std::function<void(std::string packed)>;
    ~Packer() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
            jobs_.clear();
        }
        if (thread_.joinable()) thread_.join();
    }
    void Add(std::shared_ptr<const MessageText> text, Done done) {
        std::unique_lock lock(mutex_);
        jobs_.push_back({std::move(text), std::move(done)});
        if (running_) return;
        running_ = true;
        lock.unlock();
        // The thread before ended with the last piece it was handed.
        if (thread_.joinable()) thread_.join();
        thread_ = std::thread([this] { Run(); });
    }
    // Drops the pieces not yet begun.
    void Drop() {
        const std::lock_guard lock(mutex_);
        jobs_.clear();
    }
    void Wait() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return !running_; });
    }

private:
    struct Job {
        std::shared_ptr<const MessageText> text;
        Done done;
    };
    void Run() {
        // Work that can wait: the run's results being shown come first.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
        std::unique_lock lock(mutex_);
        while (!jobs_.empty() && !stop_) {
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            std::string packed = Deflate(*job.text);
            job.text.reset();
            job.done(std::move(packed));
            lock.lock();
        }
        running_ = false;
        idle_.notify_all();
    }
    // The text deflated as fast as zlib goes (a run's lines shrink to a tenth
    // or so at any level); empty if it could not be.
    static std::string Deflate(std::string_view text) {
        uLongf length = compressBound(static_cast<uLong>(text.size()));
        MessageText room(length, '\0');
        if (compress2(reinterpret_cast<Bytef*>(room.data()), &length, reinterpret_cast<const Bytef*>(text.data()),
                      static_cast<uLong>(text.size()), Z_BEST_SPEED) != Z_OK)
            return {};
        return std::string(room.data(), length);
    }

    std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool running_ = false;
    bool stop_ = false;
    std::thread thread_;
};

CMessageLines::CMessageLines(QObject* parent, std::size_t mostLines) : QAbstractListModel(parent), most_(mostLines) {}

// The packing still going is dropped, its thread waited for.
CMessageLines::~CMessageLines() = default;

void CMessageLines::Append(const MessageLineBuffer& lines) {
    if (lines.Empty()) return;
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(lines.Size()) - 1);
    const std::size_t open = pieces_.empty() ? 0 : pieces_.size() - 1;  // the piece the lines go on in
    std::size_t end = ends_.empty() ? first_ : End(ends_.size() - 1);
    // The lines lie one after another in the buffer: those that go to the same
    // piece are copied to it at once.
    const char* copyFrom = nullptr;
    std::size_t copied = 0;
    const auto copy = [&] {
        if (copied > 0) pieces_.back().text->append(copyFrom, copied);
        copied = 0;
    };
    for (std::size_t k = 0; k < lines.Size(); ++k) {
        const std::string_view line = lines.Line(k);
        if (pieces_.empty() || (pieces_.back().text->size() + copied > 0 &&
                                pieces_.back().text->size() + copied + line.size() > kPieceBytes)) {
            copy();
            Piece& piece = pieces_.emplace_back();
            piece.start = end;
            piece.text = std::make_shared<MessageText>();
            piece.text->reserve(std::max(kPieceBytes, line.size()));
        }
        if (copied == 0) copyFrom = line.data();
        copied += line.size();
        end += line.size();
        Push(end, lines.Code(k));
    }
    copy();
    endInsertRows();
    // The pieces filled are packed once the burst is in, not beside it.
    for (std::size_t k = open; k + 1 < pieces_.size(); ++k) Pack(pieces_[k]);
    if (codes_.size() > most_) DropOldest(codes_.size() - (most_ - most_ / 8));
}

void CMessageLines::Pack(Piece& piece) {
    piece.size = piece.text->size();
    if (!packer_) packer_ = std::make_unique<Packer>();
    packer_->Add(piece.text, [this, generation = generation_, start = piece.start](std::string packed) {
        QMetaObject::invokeMethod(
            this, [this, generation, start, packed = std::move(packed)]() mutable { Packed(generation, start, std::move(packed)); },
            Qt::QueuedConnection);
    });
}

void CMessageLines::Packed(std::uint64_t generation, std::size_t start, std::string packed) {
    if (generation != generation_ || packed.empty()) return;
    const auto piece = std::lower_bound(pieces_.begin(), pieces_.end(), start,
                                        [](const Piece& p, std::size_t at) { return p.start < at; });
    // Gone with the oldest lines, or not the smaller.
    if (piece == pieces_.end() || piece->start != start || !piece->text || packed.size() >= piece->size) return;
    piece->packed = std::move(packed);
    piece->text.reset();
}

void CMessageLines::WaitForPacking() {
    if (packer_) packer_->Wait();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

std::size_t CMessageLines::TextBytes() const {
    std::size_t bytes = 0;
    for (const Piece& piece : pieces_) bytes += piece.text ? piece.text->capacity() : piece.packed.capacity();
    for (const Unpacked& slot : unpacked_) bytes += slot.text.capacity();
    return bytes;
}

std::string_view CMessageLines::PieceText(std::size_t k) const {
    const Piece& piece = pieces_[k];
    if (piece.text) return *piece.text;
    for (const Unpacked& slot : unpacked_)
        if (slot.start == piece.start) return slot.text;
    Unpacked& slot = unpacked_[nextUnpacked_];
    nextUnpacked_ = (nextUnpacked_ + 1) % std::size(unpacked_);
    if (slot.text.capacity() < piece.size) {
        // Room for a piece, not twice what it had: swapped for an empty text,
        // which has none (one assigned keeps its room, and the reserve doubles it).
        MessageText().swap(slot.text);
        slot.text.reserve(std::max(kPieceBytes, piece.size));
    }
    slot.text.resize(piece.size);
    uLongf length = piece.size;
    // Packed here, by the same library, from memory no one else writes: what
    // comes out is the text that went in.
    uncompress(reinterpret_cast<Bytef*>(slot.text.data()), &length, reinterpret_cast<const Bytef*>(piece.packed.data()),
               static_cast<uLong>(piece.packed.size()));
    slot.start = piece.start;
    return slot.text;
}

void CMessageLines::DropOldest(std::size_t count) {
    beginRemoveRows(QModelIndex(), 0, static_cast<int>(count) - 1);
    first_ = End(count - 1);
    dropped_ += count;
    wideCodes_.erase(wideCodes_.begin(), wideCodes_.lower_bound(dropped_));
    // The pieces before the first line kept go; the last piece always stays.
    std::size_t gone = 0;
    while (gone + 1 < pieces_.size() && pieces_[gone + 1].start <= first_) ++gone;
    pieces_.erase(pieces_.begin(), pieces_.begin() + static_cast<std::ptrdiff_t>(gone));
    for (Unpacked& slot : unpacked_)
        if (slot.start != static_cast<std::size_t>(-1) && slot.start < pieces_.front().start) slot = Unpacked();
    ends_.erase(ends_.begin(), ends_.begin() + static_cast<std::ptrdiff_t>(count));
    codes_.erase(codes_.begin(), codes_.begin() + static_cast<std::ptrdiff_t>(count));
    endRemoveRows();
}

void CMessageLines::Clear() {
    beginResetModel();
    // The text restarts from 0: a piece packed before is not taken for one of now.
    ++generation_;
    if (packer_) packer_->Drop();
    // Swapped for empty lists: their room goes back (an empty list assigned keeps it).
    std::vector<Piece>().swap(pieces_);
    for (Unpacked& slot : unpacked_) slot.Forget();
    first_ = 0;
    dropped_ = 0;
    MessageList<std::uint32_t>().swap(ends_);
    std::vector<std::size_t>().swap(passed4G_);
    MessageList<std::int16_t>().swap(codes_);
    wideCodes_.clear();
    endResetModel();
}

std::string_view CMessageLines::Utf8(int row) const {
    const auto r = static_cast<std::size_t>(row);
    const std::size_t start = r == 0 ? first_ : End(r - 1);
    const std::size_t k = static_cast<std::size_t>(
        std::upper_bound(pieces_.begin(), pieces_.end(), start, [](std::size_t at, const Piece& p) { return at < p.start; }) -
        pieces_.begin()) - 1;
    return PieceText(k).substr(start - pieces_[k].start, End(r) - start);
}

QString CMessageLines::Text(int row) const {
    const std::string_view line = Utf8(row);
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

int CMessageLines::Code(int row) const {
    const auto r = static_cast<std::size_t>(row);
    return codes_[r] == std::numeric_limits<std::int16_t>::min() ? wideCodes_.at(dropped_ + r) : codes_[r];
}

void CMessageLines::Push(std::size_t end, int code) {
    const std::size_t line = dropped_ + ends_.size();
    const std::size_t before = ends_.empty() ? first_ : End(ends_.size() - 1);
    for (std::size_t passed = before >> 32; passed < end >> 32; ++passed) passed4G_.push_back(line);
    ends_.push_back(static_cast<std::uint32_t>(end));
    constexpr int kLeast = std::numeric_limits<std::int16_t>::min(), kMost = std::numeric_limits<std::int16_t>::max();
    if (code > kLeast && code <= kMost) {
        codes_.push_back(static_cast<std::int16_t>(code));
        return;
    }
    codes_.push_back(static_cast<std::int16_t>(kLeast));
    wideCodes_.emplace(line, code);
}

std::size_t CMessageLines::End(std::size_t row) const {
    const std::size_t line = dropped_ + row;
    const auto passed = static_cast<std::size_t>(std::upper_bound(passed4G_.begin(), passed4G_.end(), line) - passed4G_.begin());
    return (passed << 32) | ends_[row];
}

CMessageWnd::CMessageWnd(QWidget* parent) : QDialog(parent) {
    setObjectName("MessageWnd");
    setWindowTitle(QStringLiteral("计算信息"));
    setModal(false);
    // A window of its own rather than one kept above the main window, so that
    // the results can stand in front of it; it comes up without taking the
    // keys from the dialog or the view the user works in.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_list = new CMessageLinesView(this);
    m_list->setObjectName("lines");
    m_lines = new CMessageLines(m_list);
    m_list->setModel(m_lines);
    m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setItemDelegate(new LineDelegate(m_list));
    FitRows();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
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

void CMessageWnd::AddLine(int code, std::string_view text) {
    if (code == kv::err::kClearWindow) {
        ClearLines();
        return;
    }
    if (code == kv::err::kCloseProgress) return;  // no progress display of its own
    // The item's results come next, in front of the window: its lines with
    // something to say brought it up as they came (a grid beam's run ends on
    // "计算结束!", code 201, which had brought it over the results).
    if (code == kRunEnd) return;
    std::string_view shown = text;
    while (!shown.empty() && shown.back() == '\n') shown.remove_suffix(1);
    // A refusal said again right after itself (a span list refused by the
    // sketch, the page and the run in turn) is shown once. Warnings stay each
    // their own: a run warns of every member.
    if (kv::err::StopsRun(code) && IsLastLine(code, shown)) shown = {};
    if (!Blank(shown)) {
        // A line added to the list as it comes lays the whole list out again
        // before the next, which for the 16,000 lines of a large grid took many
        // seconds: a burst of lines goes in at once. A text of several lines
        // takes a row a line.
        for (std::size_t from = 0;;) {
            const std::size_t end = shown.find('\n', from);
            m_pending.Add(shown.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from), code);
            if (end == std::string_view::npos) break;
            from = end + 1;
        }
        FlushSoon();
    }
    // A notice (code 0) is how the program asks to see the window; problems show
    // it too. It comes to the front once a burst, not once a line.
    if (code == kv::err::kNotice || code >= kv::err::kWarning) {
        m_show = !isVisible();
        m_raise = true;
        m_behind = false;
        FlushSoon();
    }
}

void CMessageWnd::GoBehind() {
    m_raise = false;
    m_behind = true;
    // What the run told goes into the list now, before its results are shown,
    // not in a burst that would come after them.
    Flush();
    m_list->scrollToBottom();
    if (isVisible()) lower();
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
        // Shown here, from the event loop, the window is painted when it is
        // first exposed; shown in the middle of delivering a run's last lines,
        // it stood blank while the window's thread went on to the results.
        if (m_show) show();
        // Scrolling lays out the whole list: once a burst.
        m_list->scrollToBottom();
        // While a run goes or a message box waits for its answer, the window
        // comes up behind the progress window and the box.
        if (m_behind) lower();
        else if (m_raise) kv::platform::RaiseBehindMessageBoxes(this);
        m_show = m_raise = m_behind = false;
        constexpr int kLongestBurstMs = 1000;
        m_burstMs = std::clamp(static_cast<int>(took.elapsed()) * 10, kLineBurstMs, kLongestBurstMs);
    });
}

void CMessageWnd::Flush() const {
    if (m_pending.Empty()) return;
    auto* rows = static_cast<LineDelegate*>(m_list->itemDelegate());
    rows->TakeAll(QFontMetricsF(m_list->font()), m_pending);
    m_lines->Append(m_pending);
    m_pending.Clear();
    FitColumn();
}

void CMessageWnd::FitColumn() const {
    // Every row as wide as the widest line, and at least as the view: a row is
    // selected across the window, and scrolled to the right the longest line
    // ends at the window's edge.
    const int wide = static_cast<const LineDelegate*>(m_list->itemDelegate())->Widest();
    const int width = std::max(wide, m_list->viewport()->width());
    m_list->SetColumnWidth(width);
}

void CMessageWnd::FitRows() {
    // Each row as high as a line of text in the list's font.
    QStyleOptionViewItem row;
    row.initFrom(m_list);
    row.font = m_list->font();
    row.features = QStyleOptionViewItem::HasDisplay;
    row.text = QStringLiteral("梁Ag");
    m_list->SetRowHeight(m_list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &row, QSize(), m_list).height());
}

bool CMessageWnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->viewport() && event->type() == QEvent::Resize) FitColumn();
    if (watched == m_list && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
        FitRows();
        // The lines in the list are measured again, in the new font.
        auto* rows = static_cast<LineDelegate*>(m_list->itemDelegate());
        rows->ForgetFont();
        const QFontMetricsF metrics(m_list->font());
        for (int row = 0; row < m_lines->rowCount(); ++row) rows->Take(metrics, m_lines->Utf8(row));
        FitColumn();
    }
    return QDialog::eventFilter(watched, event);
}

bool CMessageWnd::IsLastLine(int code, std::string_view text) const {
    if (text.find('\n') != std::string_view::npos) return false;
    if (const std::size_t n = m_pending.Size(); n > 0) return m_pending.Code(n - 1) == code && m_pending.Line(n - 1) == text;
    const int rows = m_lines->rowCount();
    return rows > 0 && m_lines->Code(rows - 1) == code && m_lines->Utf8(rows - 1) == text;
}

void CMessageWnd::ClearLines() {
    m_pending.Clear();
    m_burstMs = kLineBurstMs;
    m_lines->Clear();
    static_cast<LineDelegate*>(m_list->itemDelegate())->Forget();
    FitColumn();
}

QAbstractItemView* CMessageWnd::List() const {
    Flush();
    return m_list;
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

void MessageWindowBehindResults() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* wnd = qobject_cast<CMessageWnd*>(top)) wnd->GoBehind();
}

CMessageWnd* InstallMessageWindow(QWidget* owner) {
    auto* wnd = new CMessageWnd(owner);
    QPointer<CMessageWnd> guard(wnd);
    kv::err::SetSink([guard](int code, const std::string& text) {
        if (guard) guard->AddLine(code, std::string_view(text));
    });
    // The channel goes back to its own store when the window goes.
    QObject::connect(wnd, &QObject::destroyed, [] { kv::err::SetSink(nullptr); });
    return wnd;
}
