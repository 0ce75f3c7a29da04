#include "report/ui/reportlayout.h"
#include "report/ui/rtfwriter.h"

#include <QFontMetricsF>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextEdit>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace kv::report::ui {

namespace {

// Blocks whose lines are kept: many screens of them. Past this, the least
// recently used half goes.
constexpr std::size_t kLaidOutKept = 2048;
// What a view may show above a block it is scrolled to.
constexpr double kScreenAbove = 2000;
// A line without wrapping is laid out as wide as this.
constexpr double kNoWrapWidth = 1e6;
// A run of characters without a place to break it longer than this makes its
// block break anywhere: looking for a word's end that never comes takes the
// line breaker time that grows with the square of the run (minutes for a line
// of a megabyte). No word of a report comes near it.
constexpr int kLongestWord = 4096;
// A wrapped line ends short of the width by part of a word: about so many
// narrow characters, reckoning a block's lines.
constexpr double kWrapSlack = 3;
// Blocks above one laid out over the view's top looked at for one whose
// height is reckoned, to take what is left of a pixel.
constexpr int kSpareSought = 64;

// Whether `text` holds a run of more than kLongestWord characters with no
// place where the line breaker may break it. The places are the breaker's own
// (a space breaks but a no-break space does not, nor does a run of replacement
// characters that a binary byte echoed into a report becomes).
bool HasUnbreakableRun(const QString& text) {
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype last = 0;
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        // A break comes after the spaces that end a word; they are not of it.
        qsizetype end = at;
        while (end - last > kLongestWord && text.at(end - 1).isSpace()) --end;
        if (end - last > kLongestWord) return true;
        last = at;
    }
    return text.size() - last > kLongestWord;
}

// Text places are kept in 64ths of a pixel, a length cut down to one: margins
// and indents fall where a text view puts them.
double Fixed(double length) { return std::trunc(length * 64) / 64; }
// A table's margin and columns stand on whole pixels, so that its grid
// lines fall on them.
double Whole(double length) { return std::floor(Fixed(length) + 0.5); }

}  // namespace

// ---- prefix sums ---------------------------------------------------------------

void ReportLayout::Sums::Build(const PerBlock<double>& values) {
    m_tree = values;
    const std::size_t n = m_tree.size();
    for (std::size_t i = 1; i <= n; ++i) {
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= n) m_tree[parent - 1] += m_tree[i - 1];
    }
}

void ReportLayout::Sums::Refit(const PerBlock<double>& values, int from) {
    const std::size_t n = values.size();
    const std::size_t kept = std::min({static_cast<std::size_t>(std::max(from, 0)), n, m_tree.size()});
    // A few changed: each in log time. Many: all of it in one pass.
    if ((n - kept) * 32 > n) return Build(values);
    // A tree cut short is the tree of the values it keeps; each value after
    // them goes in with the sum of the ones its entry covers.
    m_tree.resize(kept);
    for (std::size_t i = kept; i < n; ++i) {
        const std::size_t k = i + 1;
        const double covered = Before(static_cast<int>(i)) - Before(static_cast<int>(k - (k & (~k + 1))));
        m_tree.push_back(values[i] + covered);
    }
}

void ReportLayout::Sums::Add(int i, double delta) {
    for (std::size_t k = static_cast<std::size_t>(i) + 1; k <= m_tree.size(); k += k & (~k + 1)) m_tree[k - 1] += delta;
}

double ReportLayout::Sums::Before(int i) const {
    double sum = 0;
    for (std::size_t k = static_cast<std::size_t>(std::clamp(i, 0, Size())); k > 0; k -= k & (~k + 1)) sum += m_tree[k - 1];
    return sum;
}

int ReportLayout::Sums::Find(double value) const {
    const std::size_t n = m_tree.size();
    if (n == 0) return 0;
    std::size_t step = 1;
    while (step * 2 <= n) step *= 2;
    std::size_t pos = 0;
    for (; step > 0; step /= 2)
        if (pos + step <= n && m_tree[pos + step - 1] <= value) {
            pos += step;
            value -= m_tree[pos - 1];
        }
    return static_cast<int>(std::min(pos, n - 1));
}

// ---- the layout ----------------------------------------------------------------

ReportLayout::ReportLayout(QTextDocument* doc) : QAbstractTextDocumentLayout(doc) {
    m_keptFront = m_keptBack = 0;
    m_sizeNews.setSingleShot(true);
    m_sizeNews.setInterval(0);
    connect(&m_sizeNews, &QTimer::timeout, this, [this] { SendNews(); });
}

double ReportLayout::Margin() const { return document()->documentMargin(); }

ReportLayout::ReckonedWith ReportLayout::Now() const {
    const QTextDocument* doc = document();
    const QTextOption option = doc->defaultTextOption();
    ReckonedWith now;
    now.width = Width();
    now.margin = Margin();
    now.indentWidth = doc->indentWidth();
    now.font = doc->defaultFont();
    now.alignment = option.alignment();
    now.wrap = option.wrapMode();
    now.flags = option.flags();
    now.tabStop = option.tabStopDistance();
    now.direction = option.textDirection();
    now.designMetrics = doc->useDesignMetrics();
    now.device = paintDevice();
    return now;
}

double ReportLayout::Width() const {
    const double page = document()->pageSize().width();
    return page > 0 ? std::max(1.0, page - 2 * Margin()) : -1;
}

const ReportLayout::Metrics& ReportLayout::CharMetrics(int formatIndex) const {
    auto it = m_metrics.find(formatIndex);
    if (it != m_metrics.end()) return *it;
    QFont font = document()->allFormats().value(formatIndex).toCharFormat().font().resolve(document()->defaultFont());
    if (paintDevice()) font = QFont(font, paintDevice());
    const QFontMetricsF metrics(font);
    // What a report's narrow characters take on average (digits, spaces,
    // letters, signs), and a wide one (a Chinese character).
    static const QString narrow = QStringLiteral("0123456789 .-=:() abcdefghijklmnopqrstuvwxyz ABCDEFGHIKLMNRSVX");
    static const QString wide = QString::fromUtf16(u"\u8BA1\u7B97\u7ED3\u679C\u5F2F\u77E9\u914D\u7B4B\u622A\u9762");
    return *m_metrics.insert(formatIndex, {metrics.lineSpacing(), std::max(0.5, metrics.horizontalAdvance(narrow) / narrow.size()),
                                           std::max(0.5, metrics.horizontalAdvance(wide) / wide.size())});
}

void ReportLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
    // What a loader said of its blocks holds only for the text it put in.
    m_expected.clear();
    QTextDocument* doc = document();
    const int count = doc->blockCount();
    const bool all = from == 0 && charsAdded >= doc->characterCount() - 1;
    // A format set on all of the text comes as all of it taken out and put in.
    if (!all || charsRemoved != 0) m_formatsKept = false;
    // All of it replaced in place (a format on all of it, or its undo, which
    // also makes a few lines one block again), not emptied and filled anew.
    if (all) m_allInPlace = charsRemoved != 0 && charsAdded != 0;
    if (all) {
        // All of it: a new text, or the same laid out anew (width, fonts).
        m_pendingAll = true;
    } else {
        const int first = doc->findBlock(from).blockNumber();
        const QTextBlock lastBlock = doc->findBlock(from + charsAdded);
        const int last = lastBlock.isValid() ? lastBlock.blockNumber() : count - 1;
        // The changed blocks keep the lines they had until they are laid out
        // again: those that may hold any let go of them now, the first, the
        // last and those laid out lately. No other is asked for its layout:
        // asked, a block is given one to keep (a book coming in a piece at a
        // time would give one to each of its blocks).
        const auto clear = [&](int n) {
            if (QTextBlock b = doc->findBlockByNumber(n); b.isValid()) b.layout()->clearLayout();
        };
        clear(first);
        if (last != first) clear(last);
        for (const auto& [n, used] : m_laidOut)
            if (n > first && n < last) clear(n);
        m_keptFront = std::min(m_keptFront, std::max(0, first));
        m_keptBack = std::min(m_keptBack, std::max(0, count - 1 - last));
    }
    // Nothing is laid out here: the next question brings the sums up to date.
    m_changed = true;
    SizeChanged();
}

void ReportLayout::ReserveBlocks(int count) {
    const std::size_t room = static_cast<std::size_t>(std::max(count, 0));
    if (room <= m_blocks.capacity()) return;
    m_blocks.reserve(room);
    m_height.reserve(room);
    m_lines.reserve(room);
    m_tops.Reserve(room);
    m_lineSums.Reserve(room);
}

void ReportLayout::ReleaseLines() {
    Update();
    ReleaseLinesHeld();
}

void ReportLayout::ExpectBlocks(CountList<std::pair<int, int>> lengthsAndLines, LineCharsList lines,
                                CountList<int> charFormats) {
    m_expected = std::move(lengthsAndLines);
    m_expectedLines = std::move(lines);
    m_expectedFormats = std::move(charFormats);
    m_expectedAt.assign(m_expected.size(), 0);
    std::size_t at = 0;
    for (std::size_t k = 0; k < m_expected.size(); ++k) {
        m_expectedAt[k] = at;
        at += static_cast<std::size_t>(m_expected[k].second);
    }
    // Lines that do not add up are no help.
    if (at != m_expectedLines.size()) m_expected.clear();
}

namespace {

// Whether `c` lies in [lo, hi], in 16-bit arithmetic throughout: the loops
// below then work on many characters at once.
constexpr std::uint16_t Within(char16_t c, char16_t lo, char16_t hi) {
    return static_cast<std::uint16_t>(c - lo) <= static_cast<std::uint16_t>(hi - lo);
}

// A character about twice as wide as a narrow one: Hangul, the CJK blocks,
// compatibility ideographs and forms, full-width forms; a high surrogate
// stands for one of the rarer Chinese characters.
constexpr std::uint16_t Wide(char16_t c) {
    return Within(c, 0x1100, 0x115F) | Within(c, 0x2E80, 0xA4CF) | Within(c, 0xAC00, 0xD7A3) | Within(c, 0xD800, 0xDBFF) |
           Within(c, 0xF900, 0xFAFF) | Within(c, 0xFE30, 0xFE4F) | Within(c, 0xFF00, 0xFF60) | Within(c, 0xFFE0, 0xFFE6);
}

// A line's end, or the second half of a surrogate pair: what the one-line count leaves to the full one.
constexpr std::uint16_t Special(char16_t c) {
    return static_cast<std::uint16_t>(c == u'\n') | static_cast<std::uint16_t>(c == 0x2028) | Within(c, 0xDC00, 0xDFFF);
}

}  // namespace

void CountLineChars(QStringView text, LineCharsList* lines) {
    // Eight characters at a time, without a branch for each: a run of them
    // with no line end and no second half of a surrogate pair adds its wide
    // ones and the rest at once (a block of lines is some eighty characters
    // a line, so most runs hold neither). A run that does is counted a
    // character at a time.
    constexpr qsizetype kRun = 8;
    const char16_t* chars = text.utf16();
    const qsizetype size = text.size();
    LineChars line;
    const auto one = [&](qsizetype k) {
        const char16_t c = chars[k];
        if (c == u'\n' || c == 0x2028) {
            lines->push_back(line);
            line = {};
        } else if (Wide(c)) {
            ++line.wide;
        } else if (!(QChar::isLowSurrogate(c) && k > 0 && QChar::isHighSurrogate(chars[k - 1]))) {
            // The other half of one of the rarer Chinese characters counts nothing.
            ++line.narrow;
        }
    };
    qsizetype k = 0;
    for (; k + kRun <= size; k += kRun) {
        std::uint16_t w = 0, s = 0;
        for (int i = 0; i < kRun; ++i) {
            w += Wide(chars[k + i]);
            s += Special(chars[k + i]);
        }
        if (s == 0) {
            line.wide += w;
            line.narrow += static_cast<std::uint32_t>(kRun - w);
            continue;
        }
        for (int i = 0; i < kRun; ++i) one(k + i);
    }
    for (; k < size; ++k) one(k);
    lines->push_back(line);
}

void ReportLayout::ReleaseLinesHeld() const {
    for (const auto& [n, used] : m_laidOut)
        if (QTextBlock b = document()->findBlockByNumber(n); b.isValid()) b.layout()->clearLayout();
    m_laidOut.clear();
}

void ReportLayout::Update() const {
    if (!m_changed || m_updating) return;
    m_changed = false;
    m_updating = true;
    QTextDocument* doc = document();
    const int count = doc->blockCount();
    const int old = static_cast<int>(m_blocks.size());
    bool relayout = false, keptEndsAnew = false;
    if (m_pendingAll) {
        m_repaintFrom = 0;
        // A new text renumbers the document's formats: what was measured of a
        // format number may be another font's now (a book's huge title, met by
        // the lines of the next report).
        m_metrics.clear();
        // The same blocks of the same lengths: the width or the fonts changed.
        bool same = count == old;
        int n = 0;
        for (QTextBlock b = doc->begin(); same && b.isValid(); b = b.next(), ++n) same = b.length() == m_blocks[n].length;
        relayout = same;
        if (!same && m_allInPlace && m_expected.empty()) {
            // Blocks at either end that kept their lengths keep their lines'
            // counts, as all blocks do above when every one kept its length:
            // undoing a format on all of a text report of blocks of lines
            // joins again the few lines its edit made paragraphs, and counting
            // the rest anew is most of the undo's time. Their formats and
            // heights are reckoned anew below.
            const int most = std::min(count, old);
            int front = 0, back = 0;
            for (QTextBlock b = doc->begin(); front < most && b.isValid() && b.length() == m_blocks[front].length; b = b.next())
                ++front;
            for (QTextBlock b = doc->lastBlock(); back < most - front && b.isValid() && b.length() == m_blocks[old - 1 - back].length;
                 b = b.previous())
                ++back;
            m_keptFront = std::min(m_keptFront, front);
            m_keptBack = std::min(m_keptBack, back);
            keptEndsAnew = true;
            ReleaseLinesHeld();
        } else if (!same) {
            m_keptFront = m_keptBack = 0;
        }
    }
    const ReckonedWith now = Now();
    if (relayout && m_formatsKept && m_keptFront == INT_MAX && m_keptBack == INT_MAX && now == m_reckonedWith) {
        // Laid out anew as it was: the blocks laid out keep their lines, the
        // others their reckoned heights.
        m_pendingAll = false;
        ForgetExpected();
        m_updating = false;
        FindAnchor();
        return;
    }
    // Another default font may make another run of a block its tallest.
    if (relayout && m_formatsKept && now.font != m_reckonedWith.font)
        for (Block& b : m_blocks)
            if (b.longest >= 0) b.format = b.longest = -1;
    m_reckonedWith = now;
    if (relayout) {
        ReleaseLinesHeld();
        if (m_keptFront != INT_MAX) ScanBlocks(m_keptFront, count - 1 - m_keptBack);
        ForgetExpected();
        // The formats may be others now (a new text of blocks of the same
        // lengths, a format on all of it), unless the text was only laid out
        // anew.
        for (Block& b : m_blocks) {
            b.real = false;
            if (!m_formatsKept) b.format = b.longest = -1;
        }
        FindTables();
        m_width = Width();
        Reckon(0, count - 1);
    } else {
        const int front = std::min({m_keptFront, count, old});
        m_repaintFrom = std::min(m_repaintFrom, front);
        const int back = std::min({m_keptBack, count - front, old - front});
        // Lines held by blocks that moved keep their new numbers; those in the
        // changed part the document lets go of itself.
        std::unordered_map<int, std::uint64_t> kept;
        for (const auto& [n, used] : m_laidOut) {
            if (n < front) kept.emplace(n, used);
            else if (n >= old - back && n < old) kept.emplace(n + count - old, used);
            // Laid out in the changed part (while the change went on, by its number then).
            else if (QTextBlock b = doc->findBlockByNumber(n); b.isValid()) b.layout()->clearLayout();
        }
        m_laidOut = std::move(kept);
        // Room given to blocks kept goes with them; the changed ones are reckoned anew.
        std::unordered_map<int, double> room;
        for (const auto& [n, extra] : m_room) {
            if (n < front) room.emplace(n, extra);
            else if (n >= old - back && n < old) room.emplace(n + count - old, extra);
        }
        m_room = std::move(room);
        auto splice = [&](auto& values, auto fresh) {
            // Text added at the end (a book coming in a piece at a time): the
            // blocks before stay where they are, and the arrays grow in place.
            if (back == 0 && front > 0) {
                values.resize(static_cast<std::size_t>(front));
                values.resize(static_cast<std::size_t>(count), fresh);
                return;
            }
            using Vector = std::decay_t<decltype(values)>;
            Vector next(static_cast<std::size_t>(count), fresh);
            std::copy_n(values.begin(), front, next.begin());
            std::copy(values.end() - back, values.end(), next.end() - back);
            values = std::move(next);
        };
        splice(m_blocks, Block{});
        splice(m_height, 0.0);
        splice(m_lines, 0.0);
        // All of it new, of blocks a loader told of: its list of their lines
        // becomes the layout's as it stands, each block's lines where the
        // loader counted them (a copy of it, some megabytes in fresh pages,
        // was most of the scan of a large report).
        const bool linesInPlace = front == 0 && back == 0 && !m_expected.empty();
        if (front == 0 && back == 0) {
            LineCharsList().swap(m_lineChars);
            m_compactAt = 0;
            if (linesInPlace) m_lineChars = std::move(m_expectedLines);
        }
        ScanBlocks(front, count - back - 1, linesInPlace);
        // Gone before the sums are made: together they would raise the peak.
        ForgetExpected();
        CompactLineChars();
        FindTables(front, back, old, count);
        m_width = Width();
        if (keptEndsAnew) {
            for (Block& b : m_blocks) {
                b.real = false;
                if (!m_formatsKept) b.format = b.longest = -1;
            }
            Reckon(0, count - 1);
        } else {
            Reckon(front, count - back - 1);
        }
    }
    m_pendingAll = false;
    m_formatsKept = true;
    m_keptFront = INT_MAX;
    m_keptBack = INT_MAX;
    ForgetExpected();
    m_updating = false;
    FindAnchor();
}

void ReportLayout::ForgetExpected() const {
    CountList<std::pair<int, int>>().swap(m_expected);
    LineCharsList().swap(m_expectedLines);
    std::vector<std::size_t>().swap(m_expectedAt);
    CountList<int>().swap(m_expectedFormats);
}

void ReportLayout::ScanBlocks(int first, int last, bool linesInPlace) const {
    if (first > last) return;
    QTextDocument* doc = document();
    const QTextBlock start = doc->findBlockByNumber(first);
    // The text is read a block at a time: a copy of all of it would take as
    // much memory again as the report, and a cursor's selection of a megabyte
    // walks the document's pieces twice as slowly as the blocks' own text.
    int n = first;
    for (QTextBlock b = start; b.isValid() && n <= last; b = b.next(), ++n) {
        Block& info = m_blocks[static_cast<std::size_t>(n)];
        info = Block{};
        info.length = b.length();
        // A block of a text report just loaded: its lines are known, and it
        // holds no picture.
        const std::size_t at = m_lineChars.size();
        if (static_cast<std::size_t>(n) < m_expected.size() && m_expected[static_cast<std::size_t>(n)].first == info.length) {
            info.breaks = m_expected[static_cast<std::size_t>(n)].second;
            if (static_cast<std::size_t>(n) < m_expectedFormats.size() && m_expectedFormats[static_cast<std::size_t>(n)] <= INT16_MAX)
                info.format = static_cast<std::int16_t>(m_expectedFormats[static_cast<std::size_t>(n)]);
            const std::size_t told = m_expectedAt[static_cast<std::size_t>(n)];
            if (linesInPlace) {
                // A single line is kept in the block, and stays in the list too.
                if (info.breaks == 1) info.chars = m_lineChars[told];
                else info.chars.narrow = static_cast<std::uint32_t>(told);
                continue;
            }
            const auto from = m_expectedLines.begin() + static_cast<std::ptrdiff_t>(told);
            m_lineChars.insert(m_lineChars.end(), from, from + info.breaks);
            KeepLines(info, at);
            continue;
        }
        const QString text = b.text();
        CountLineChars(text, &m_lineChars);
        info.breaks = static_cast<int>(m_lineChars.size() - at);
        KeepLines(info, at);
        if (!text.contains(QChar::ObjectReplacementCharacter)) continue;
        QTextObjectInterface* pictures = handlerForObject(QTextFormat::ImageObject);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat()) continue;
            const QTextImageFormat image = format.toImageFormat();
            if (image.hasProperty(QTextFormat::ImageHeight)) info.pictures += static_cast<float>(image.height());
            else if (pictures)
                info.pictures += static_cast<float>(pictures->intrinsicSize(doc, it.fragment().position(), format).height());
        }
    }
}

void ReportLayout::FindTables() const {
    m_tables.clear();
    const int count = document()->blockCount();
    FindTables(0, 0, count, count);
}

void ReportLayout::FindTables(int front, int back, int old, int count) const {
    QTextDocument* doc = document();
    const int last = count - back - 1;
    // The tables wholly before the change, then those in it, then those
    // wholly after it, in the document's order.
    const auto firstIn = std::partition_point(m_tables.begin(), m_tables.end(), [&](const Table& t) { return t.last < front; });
    const auto firstAfter = std::partition_point(firstIn, m_tables.end(), [&](const Table& t) { return t.first < old - back; });
    for (auto it = firstAfter; it != m_tables.end(); ++it) {
        it->first += count - old;
        it->last += count - old;
    }
    std::vector<Table> found;
    if (front <= last) {
        // The root frame's tables stand in the document's order: the first
        // one ending in the change is looked for by halves.
        const QList<QTextFrame*> frames = doc->rootFrame()->childFrames();
        const QTextBlock firstBlock = doc->findBlockByNumber(front);
        const QTextBlock lastBlock = doc->findBlockByNumber(last);
        const int from = firstBlock.position();
        const int to = lastBlock.isValid() ? lastBlock.position() + lastBlock.length() - 1 : doc->characterCount();
        auto it = std::partition_point(frames.begin(), frames.end(), [&](QTextFrame* f) { return f->lastPosition() < from; });
        for (; it != frames.end() && (*it)->firstPosition() <= to; ++it) {
            auto* table = qobject_cast<QTextTable*>(*it);
            if (!table) continue;
            Table t;
            t.table = table;
            t.first = doc->findBlock(table->firstPosition()).blockNumber();
            t.last = doc->findBlock(table->lastPosition()).blockNumber();
            if (t.first >= 0 && t.last >= t.first) found.push_back(std::move(t));
        }
    }
    const auto at = m_tables.erase(firstIn, firstAfter);
    m_tables.insert(at, std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}

int ReportLayout::TableOf(int n) const {
    auto it = std::upper_bound(m_tables.begin(), m_tables.end(), n, [](int k, const Table& t) { return k < t.first; });
    if (it == m_tables.begin()) return -1;
    --it;
    return n <= it->last ? static_cast<int>(it - m_tables.begin()) : -1;
}

std::pair<int, int> ReportLayout::TextFormatsOf(const QTextBlock& block) const {
    // An empty block is as high as its end's format; a block of text, as its
    // tallest run (the text of a page's title in a large font may end in the
    // report's own small one), and as wide as its longest run's characters.
    const int end = block.charFormatIndex();
    if (block.length() <= 1) return {end, end};
    int tallest = end, longest = end;
    double spacing = -1;
    int length = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int index = fragment.charFormatIndex();
        if (fragment.length() > length) {
            length = fragment.length();
            longest = index;
        }
        if (const double s = CharMetrics(index).lineSpacing; s > spacing) {
            spacing = s;
            tallest = index;
        }
    }
    return {tallest, longest};
}

double ReportLayout::Estimate(const QTextBlock& block, const QTextBlockFormat& format, Block& info, double* lines) const {
    if (info.format < 0) {
        const auto [tallest, longest] = TextFormatsOf(block);
        if (tallest <= INT16_MAX && longest <= INT16_MAX) {
            info.format = static_cast<std::int16_t>(tallest);
            info.longest = static_cast<std::int16_t>(longest);
        }
    }
    const auto [tallest, longest] = info.format >= 0 ? std::pair<int, int>{info.format, info.longest >= 0 ? info.longest : info.format}
                                                     : TextFormatsOf(block);
    // A copy: CharMetrics may add to the table its answers are in.
    Metrics m = CharMetrics(longest);
    m.lineSpacing = CharMetrics(tallest).lineSpacing;
    double count = info.breaks;
    const double width = Width() - format.leftMargin() - format.rightMargin() - format.indent() * document()->indentWidth();
    if (width > 0 && Width() > 0) {
        // Each line wraps by the room its characters take; a line breaks
        // between words, before the width is quite filled.
        const double room = std::max(width - kWrapSlack * m.narrowWidth, m.wideWidth);
        count = 0;
        for (int k = 0; k < info.breaks; ++k) {
            const LineChars line = LineOf(info, k);
            const double length = line.narrow * m.narrowWidth + line.wide * m.wideWidth;
            count += length <= width ? 1 : std::ceil(length / room);
        }
    }
    *lines = count;
    return count * format.lineHeight(m.lineSpacing, 1.0) + info.pictures;
}

void ReportLayout::KeepLines(Block& info, std::size_t at) const {
    if (info.breaks == 1 && at + 1 == m_lineChars.size()) {
        info.chars = m_lineChars.back();
        m_lineChars.pop_back();
    } else {
        info.chars.narrow = static_cast<std::uint32_t>(at);
    }
}

LineChars ReportLayout::LineOf(const Block& info, int k) const {
    if (info.breaks == 1) return info.chars;
    const std::size_t at = info.chars.narrow + static_cast<std::size_t>(k);
    return at < m_lineChars.size() ? m_lineChars[at] : LineChars{};
}

void ReportLayout::CompactLineChars() const {
    // Looked at again only once the lines have grown by half: a report
    // coming in a piece at a time is not walked through at every piece.
    if (m_lineChars.size() <= m_compactAt) return;
    m_compactAt = m_lineChars.size() + m_lineChars.size() / 2;
    std::size_t live = 0;
    for (const Block& b : m_blocks)
        if (b.breaks > 1) live += static_cast<std::size_t>(b.breaks);
    if (m_lineChars.size() <= 2 * live + 4096) return;
    LineCharsList kept;
    kept.reserve(live);
    for (Block& b : m_blocks) {
        if (b.breaks == 1) continue;
        const auto from = m_lineChars.begin() + static_cast<std::ptrdiff_t>(b.chars.narrow);
        b.chars.narrow = static_cast<std::uint32_t>(kept.size());
        kept.insert(kept.end(), from, from + b.breaks);
    }
    m_lineChars = std::move(kept);
    m_compactAt = m_lineChars.size() + m_lineChars.size() / 2;
}

void ReportLayout::Reckon(int first, int last) const {
    QTextDocument* doc = document();
    if (first <= last) {
        int n = first;
        QTextBlock b = doc->findBlockByNumber(first);
        double bottom = b.previous().isValid() ? b.previous().blockFormat().bottomMargin() : 0;
        for (; b.isValid() && n <= last; b = b.next(), ++n) {
            const std::size_t i = static_cast<std::size_t>(n);
            const QTextBlockFormat format = b.blockFormat();
            // As Gap(), from the format at hand.
            const double gap = n == 0 || TableOf(n - 1) >= 0 ? 0.0 : Fixed(std::max(format.topMargin(), bottom));
            bottom = format.bottomMargin();
            m_height[i] = gap + Estimate(b, format, m_blocks[i], &m_lines[i]);
            if (Hidden(n)) m_height[i] = 0;
        }
    }
    // A table's height stands on its first block; its other blocks have none.
    // Tables before or after the blocks reckoned keep theirs.
    int from = first;
    for (Table& t : m_tables) {
        if (t.last < first || t.first > last) continue;
        from = std::min(from, t.first);
        double sum = 0;
        int n = t.first;
        for (QTextBlock b = doc->findBlockByNumber(t.first); b.isValid() && n <= t.last; b = b.next(), ++n) {
            const std::size_t i = static_cast<std::size_t>(n);
            m_blocks[i].real = false;
            sum += Estimate(b, b.blockFormat(), m_blocks[i], &m_lines[i]);
            m_height[i] = 0;
        }
        const int columns = t.table ? std::max(1, t.table->columns()) : 1;
        t.real = false;
        t.cells.clear();
        std::vector<double> lefts, widths;
        if (t.table) t.width = Columns(t.table->format(), columns, &lefts, &widths);
        m_height[static_cast<std::size_t>(t.first)] = sum / columns;
    }
    // Heights reckoned anew hold no room; nor do tables'.
    std::erase_if(m_room, [&](const auto& room) {
        return (room.first >= first && room.first <= last) || TableOf(room.first) >= 0;
    });
    m_tops.Refit(m_height, from);
    m_lineSums.Refit(m_lines, from);
}

void ReportLayout::FindAnchor() const {
    if (m_viewTop < 0 || m_blocks.empty()) return;
    m_anchor = m_tops.Find(m_viewTop - Margin());
    // A table's height stands on its first block.
    if (const int t = TableOf(m_anchor); t >= 0) m_anchor = m_tables[static_cast<std::size_t>(t)].first;
}

void ReportLayout::TellViewMoved() const {
    if (!m_viewMoved) return;
    m_viewMoved = false;
    emit const_cast<ReportLayout*>(this)->ViewTopMoved(m_viewTop);
}

void ReportLayout::SetViewTop(double y, double height) {
    Update();
    m_viewHeight = height;
    // The view following the top it was told (it counts whole pixels).
    if (m_viewTop >= 0 && std::abs(y - m_viewTop) < 1) return;
    const bool upWithin = m_viewTop >= 0 && y < m_viewTop && m_viewTop - y < height && !m_blocks.empty();
    m_viewTop = y;
    if (upWithin) {
        // The blocks from the new top down to the one shown at the old top,
        // which stays the anchor meanwhile; each moves the top by its change.
        const std::uint64_t since = m_clock + 1;
        for (int k = m_anchor - 1; k >= 0 && Top(k + 1) > m_viewTop; --k) Ensure(k);
        Trim(since);
    }
    FindAnchor();
    TellViewMoved();
}

void ReportLayout::SizeChanged() const { const_cast<QTimer&>(m_sizeNews).start(); }

void ReportLayout::SendSizeNews() {
    if (!m_sizeNews.isActive()) return;
    // The size told is the one the first paint leaves: the blocks the view
    // shows get their real heights first. A scroll bar that comes with the
    // size narrows the text, which is then laid out anew: the screen again,
    // and the size once more.
    for (int round = 0; round < 3 && m_sizeNews.isActive(); ++round) {
        LayOutScreen();
        m_sizeNews.stop();
        SendNews();
    }
}

void ReportLayout::SendNews() const {
    auto* self = const_cast<ReportLayout*>(this);
    emit self->documentSizeChanged(documentSize());
    const int from = std::exchange(m_repaintFrom, INT_MAX);
    if (from == INT_MAX || m_blocks.empty()) return;
    // From the block before the first changed one (the space between them
    // is drawn by either), or before the table it lies in: text put in below
    // the screen repaints none of it, and the scroll bar its own.
    int n = std::min(from, static_cast<int>(m_blocks.size()) - 1);
    if (const int t = TableOf(n); t >= 0) n = m_tables[static_cast<std::size_t>(t)].first;
    const double top = n > 0 ? Top(n - 1) : 0;
    emit self->update(QRectF(0, top, 1e9, 1e9));
}

void ReportLayout::LayOutScreen() const {
    Update();
    if (m_viewTop < 0 || m_viewHeight <= 0 || m_blocks.empty()) return;
    const std::uint64_t since = m_clock + 1;
    const int count = static_cast<int>(m_blocks.size());
    for (int n = m_tops.Find(std::max(0.0, m_viewTop - Margin())); n < count && Top(n) <= m_viewTop + m_viewHeight; ++n) {
        Ensure(n);
        if (const int t = TableOf(n); t >= 0) n = m_tables[static_cast<std::size_t>(t)].last;
    }
    Trim(since);
}

void ReportLayout::SetReal(int n, double height, double lines) const {
    const bool again = m_blocks[static_cast<std::size_t>(n)].real;
    m_blocks[static_cast<std::size_t>(n)].real = true;
    SetHeight(n, height, again);
    SetLines(n, lines);
}

int ReportLayout::Spare(int n) const {
    for (int k = n - 1; k >= 0 && n - k <= kSpareSought; --k)
        if (!m_blocks[static_cast<std::size_t>(k)].real && TableOf(k) < 0 && !Hidden(k)) return k;
    return n;
}

void ReportLayout::SetHeight(int n, double height, bool again) const {
    const std::size_t i = static_cast<std::size_t>(n);
    if (const auto own = m_room.find(n); own != m_room.end()) {
        // Laid out again, a block keeps the room it was given; laid out the
        // first time, its height stands for the reckoned one and the room.
        if (again) height += own->second;
        else m_room.erase(own);
    }
    if (height == m_height[i]) return;
    if (m_viewTop >= 0 && n < m_anchor) {
        // The view scrolls by whole pixels: the text on the screen stays
        // where it is only when the top moves by whole pixels. The part of a
        // pixel left over goes to a block above whose height is reckoned
        // anyway, or stays with this one; the room a block is given stays
        // under half a pixel.
        const double change = height - m_height[i];
        const int spare = Spare(n);
        const auto given = m_room.find(spare);
        const double room = given != m_room.end() ? given->second : 0;
        const double whole = std::round(change - room);
        const double rest = whole - change;
        if (room + rest == 0) m_room.erase(spare);
        else m_room[spare] = room + rest;
        if (spare == n) {
            height += rest;
        } else {
            m_repaintFrom = std::min(m_repaintFrom, spare);
            m_tops.Add(spare, rest);
            m_height[static_cast<std::size_t>(spare)] += rest;
        }
        if (whole != 0) {
            m_viewTop += whole;
            m_viewMoved = true;
        }
        if (height == m_height[i]) return;
    }
    m_tops.Add(n, height - m_height[i]);
    m_height[i] = height;
    m_repaintFrom = std::min(m_repaintFrom, n);
    SizeChanged();
}

void ReportLayout::SetLines(int n, double lines) const {
    const std::size_t i = static_cast<std::size_t>(n);
    if (lines == m_lines[i]) return;
    m_lineSums.Add(n, lines - m_lines[i]);
    m_lines[i] = lines;
}

void ReportLayout::Touch(int n) const {
    m_laidOut[n] = ++m_clock;
}

void ReportLayout::Trim(std::uint64_t keepFrom) const {
    if (m_laidOut.size() <= kLaidOutKept) return;
    std::vector<std::pair<int, std::uint64_t>> byUse(m_laidOut.begin(), m_laidOut.end());
    std::sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::size_t keep = kLaidOutKept / 2;
    while (keep < byUse.size() && byUse[keep].second >= keepFrom) ++keep;
    for (std::size_t k = keep; k < byUse.size(); ++k) {
        if (QTextBlock b = document()->findBlockByNumber(byUse[k].first); b.isValid()) b.layout()->clearLayout();
        m_laidOut.erase(byUse[k].first);
    }
}

double ReportLayout::LayOut(const QTextBlock& block, double width, QPointF at, int* lines) const {
    const QTextBlockFormat format = block.blockFormat();
    QTextLayout* layout = block.layout();
    const Qt::LayoutDirection direction = block.textDirection();
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(direction);
    // A right-to-left paragraph aligned "left" starts at the right, as in any text view.
    const Qt::Alignment align = format.hasProperty(QTextFormat::BlockAlignment) ? format.alignment() : option.alignment();
    option.setAlignment(QStyle::visualAlignment(direction, align));
    if (width < 0) option.setWrapMode(QTextOption::NoWrap);
    else if (option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere && block.length() > kLongestWord &&
             HasUnbreakableRun(block.text()))
        option.setWrapMode(QTextOption::WrapAnywhere);
    option.setTabs(format.tabPositions());
    layout->setTextOption(option);
    layout->setPosition(at);
    // The indent stands on the side the text starts from.
    const double indent = Fixed(format.indent() * document()->indentWidth());
    const bool rtl = direction == Qt::RightToLeft;
    const double left = Fixed(format.leftMargin()) + (rtl ? 0 : indent);
    const double right = (width < 0 ? kNoWrapWidth : width) - Fixed(format.rightMargin()) - (rtl ? indent : 0);
    double y = 0;
    int count = 0;
    layout->beginLayout();
    for (;; ++count) {
        QTextLine line = layout->createLine();
        if (!line.isValid()) break;
        line.setLeadingIncluded(true);
        const double first = count == 0 ? Fixed(format.textIndent()) : 0;
        const double lineLeft = rtl ? left : left + first, lineRight = rtl ? right - first : right;
        line.setLineWidth(std::max(0.0, lineRight - lineLeft));
        line.setPosition(QPointF(lineLeft, y));
        y += format.lineHeight(line.height(), 1.0);
    }
    layout->endLayout();
    *lines = std::max(1, count);
    return y;
}

double ReportLayout::Gap(int n, const QTextBlockFormat& format, const QTextBlock& block) const {
    // Margins between paragraphs collapse into the larger; the report's first
    // paragraph and the first after a table have none.
    if (n == 0 || TableOf(n - 1) >= 0) return 0;
    const double top = format.topMargin();
    const double bottom = block.previous().blockFormat().bottomMargin();
    return Fixed(std::max(top, bottom));
}

bool ReportLayout::Hidden(int n) const {
    // An empty paragraph just before a table, or after one at the report's
    // end, takes no room: it stands in the table's border.
    const std::size_t i = static_cast<std::size_t>(n);
    if (m_blocks[i].length != 1) return false;
    if (i + 1 == m_blocks.size()) return n > 0 && TableOf(n - 1) >= 0;
    const int t = TableOf(n + 1);
    return t >= 0 && m_tables[static_cast<std::size_t>(t)].first == n + 1;
}

QPointF ReportLayout::PlaceOf(int n, const QTextBlock& block, double gap) const {
    if (n > 0 && n + 1 == static_cast<int>(m_blocks.size()) && Hidden(n)) {
        // Beside the last table's bottom right corner.
        const Table& table = m_tables[static_cast<std::size_t>(TableOf(n - 1))];
        const QTextLayout* layout = block.layout();
        const double height = layout->lineCount() > 0 ? layout->boundingRect().height() : 0;
        return QPointF(Margin() + table.width, Top(n) - height);
    }
    return QPointF(Margin(), Top(n) + gap);
}

void ReportLayout::Ensure(int n) const {
    if (n < 0 || n >= static_cast<int>(m_blocks.size())) return;
    if (const int t = TableOf(n); t >= 0) return EnsureTable(t);
    const QTextBlock block = document()->findBlockByNumber(n);
    const double gap = Gap(n, block.blockFormat(), block);
    if (!m_blocks[static_cast<std::size_t>(n)].real || block.layout()->lineCount() == 0) {
        int lines = 1;
        const double height = LayOut(block, m_width, PlaceOf(n, block, gap), &lines);
        block.layout()->setPosition(PlaceOf(n, block, gap));  // one beside a table goes by its height
        SetReal(n, Hidden(n) ? 0 : gap + height, lines);
    } else {
        block.layout()->setPosition(PlaceOf(n, block, gap));
    }
    Touch(n);
}

double ReportLayout::Columns(const QTextTableFormat& format, int columns, std::vector<double>* lefts,
                             std::vector<double>* widthsOut) const {
    const double border = format.border();
    const bool collapse = format.borderCollapse();
    const double spacing = collapse ? 0 : format.cellSpacing();
    const double start = collapse ? 2 * border : border + spacing;
    const double end = collapse ? 2 * border : border;
    const double indent = Whole(format.leftMargin());
    const double width = m_width > 0 ? m_width : 600;
    const double inner = width - indent - start - end - spacing * columns;
    // Column widths: fixed and percentage constraints as given, the rest shared.
    std::vector<double> widths(static_cast<std::size_t>(columns), -1);
    const QList<QTextLength> constraints = format.columnWidthConstraints();
    double given = 0;
    int open = 0;
    for (int c = 0; c < columns; ++c) {
        const QTextLength length = c < constraints.size() ? constraints[c] : QTextLength();
        if (length.type() == QTextLength::FixedLength) widths[c] = Fixed(length.rawValue());
        else if (length.type() == QTextLength::PercentageLength) widths[c] = inner * length.rawValue() / 100;
        if (widths[c] >= 0) given += widths[c];
        else ++open;
    }
    for (double& w : widths)
        if (w < 0) w = std::max(10.0, (inner - given) / std::max(1, open));
    // Each rounded with what the ones before it were rounded by: the
    // table's right edge stays where its columns end.
    double error = 0;
    for (double& w : widths) {
        const double exact = w;
        w = Whole(w - error);
        error = w - exact;
    }
    lefts->resize(static_cast<std::size_t>(columns));
    double x = indent + start;
    for (int c = 0; c < columns; ++c) {
        (*lefts)[c] = x;
        x += widths[c] + spacing;
    }
    *widthsOut = std::move(widths);
    return x - spacing + end;
}

void ReportLayout::EnsureTable(int index) const {
    Table& t = m_tables[static_cast<std::size_t>(index)];
    QTextDocument* doc = document();
    bool held = t.real && t.table;
    for (int n = t.first; held && n <= t.last; ++n) held = doc->findBlockByNumber(n).layout()->lineCount() > 0;
    const QPointF origin(Margin(), Top(t.first));
    if (!held && t.table) {
        const bool again = t.real;
        QTextTable* table = t.table;
        const QTextTableFormat format = table->format();
        const int rows = table->rows(), columns = std::max(1, table->columns());
        const double border = format.border(), padding = format.cellPadding();
        // Collapsed borders: the cells share grid lines as wide as the border,
        // half of a line on either side, and twice the border stands around
        // the table. Otherwise each cell stands apart by the spacing.
        const bool collapse = format.borderCollapse();
        const double spacing = collapse ? 0 : format.cellSpacing();
        const double start = collapse ? 2 * border : border + spacing;
        const double end = collapse ? 2 * border : border;
        const double inset = (collapse ? border / 2 : 0) + padding;
        std::vector<double> lefts, widths;
        const double x = Columns(format, columns, &lefts, &widths);
        t.cells.assign(static_cast<std::size_t>(rows * columns), QRectF());
        t.blocks.assign(static_cast<std::size_t>(t.last - t.first + 1), QPointF());
        double y = start;
        for (int r = 0; r < rows; ++r) {
            double rowHeight = 0;
            for (int c = 0; c < columns; ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (!cell.isValid() || cell.row() != r || cell.column() != c) continue;
                const int span = std::min(cell.columnSpan(), columns - c);
                const double cellWidth = lefts[c + span - 1] + widths[c + span - 1] - lefts[c];
                double cy = 0;
                QTextBlock previous;
                for (QTextBlock b = doc->findBlock(cell.firstPosition()); b.isValid() && b.position() <= cell.lastPosition();
                     b = b.next()) {
                    // Margins between a cell's paragraphs collapse; its first has none.
                    if (previous.isValid()) cy += Fixed(std::max(b.blockFormat().topMargin(), previous.blockFormat().bottomMargin()));
                    previous = b;
                    int lines = 1;
                    const QPointF at(lefts[c] + inset, y + inset + cy);
                    cy += LayOut(b, std::max(1.0, cellWidth - 2 * inset), at + origin, &lines);
                    const int n = b.blockNumber();
                    t.blocks[static_cast<std::size_t>(n - t.first)] = at;
                    m_blocks[static_cast<std::size_t>(n)].real = true;
                    SetLines(n, lines);
                }
                t.cells[static_cast<std::size_t>(r * columns + c)] = QRectF(lefts[c], y, cellWidth, cy + 2 * inset);
                if (cell.rowSpan() == 1) rowHeight = std::max(rowHeight, cy + 2 * inset);
            }
            for (int c = 0; c < columns; ++c) {
                QRectF& cell = t.cells[static_cast<std::size_t>(r * columns + c)];
                if (!cell.isNull()) cell.setHeight(std::max(cell.height(), rowHeight));
            }
            y += rowHeight + spacing;
        }
        t.width = x;
        t.content = QPointF(lefts.front() + inset, start + inset);
        t.real = true;
        SetHeight(t.first, y - spacing + end, again);
    } else {
        for (int n = t.first; n <= t.last; ++n)
            doc->findBlockByNumber(n).layout()->setPosition(t.blocks[static_cast<std::size_t>(n - t.first)] + origin);
    }
    for (int n = t.first; n <= t.last; ++n) Touch(n);
}

double ReportLayout::Top(int n) const { return Margin() + m_tops.Before(n); }

QRectF ReportLayout::RectOf(int n) const {
    Ensure(n);
    // As a text view tells a block's place: where its lines start, as wide and
    // as high as they are.
    const QTextLayout* layout = document()->findBlockByNumber(n).layout();
    return QRectF(layout->position(), layout->boundingRect().size());
}

QSizeF ReportLayout::documentSize() const {
    Update();
    const double page = document()->pageSize().width();
    const double height = m_tops.Before(m_tops.Size()) + 2 * Margin();
    // A table wider than the page widens the document: a view scrolls across to its last column.
    double width = page > 0 ? page : 2 * Margin() + kNoWrapWidth / 1000;
    for (const Table& t : m_tables) width = std::max(width, t.width + 2 * Margin());
    return QSizeF(width, height);
}

QRectF ReportLayout::frameBoundingRect(QTextFrame* frame) const {
    Update();
    if (!frame || frame == document()->rootFrame()) return QRectF(QPointF(0, 0), documentSize());
    for (std::size_t t = 0; t < m_tables.size(); ++t)
        if (m_tables[t].table == frame) {
            EnsureTable(static_cast<int>(t));
            // A table is told from where its first cell's text starts, as text views do.
            const Table& table = m_tables[t];
            return QRectF(table.content + QPointF(Margin(), Top(table.first)),
                          QSizeF(table.width, m_height[static_cast<std::size_t>(table.first)]));
        }
    return {};
}

QRectF ReportLayout::blockBoundingRect(const QTextBlock& block) const {
    Update();
    if (!block.isValid() || block.document() != document()) return {};
    // A view scrolled to show this block shows those above it too: laid out
    // first, they do not move it when they are drawn.
    const int n = block.blockNumber();
    if (m_updating || n >= static_cast<int>(m_blocks.size()) || block.length() != m_blocks[static_cast<std::size_t>(n)].length) {
        // Asked in the middle of a change the layout has not been told of yet
        // (a cursor moving in an edit block): the block alone, where it stood.
        int lines = 1;
        LayOut(block, m_width, QPointF(Margin(), Top(n)), &lines);
        Touch(n);
        return QRectF(block.layout()->position(), block.layout()->boundingRect().size());
    }
    const std::uint64_t since = m_clock + 1;
    for (int k = n - 1; k >= 0 && Top(n) - Top(k) < kScreenAbove; --k) Ensure(k);
    const QRectF rect = RectOf(n);
    Trim(since);
    TellViewMoved();
    return rect;
}

qint64 ReportLayout::LinesBefore(int blockNumber) const {
    Update();
    return static_cast<qint64>(std::llround(m_lineSums.Before(blockNumber)));
}

std::pair<QTextBlock, int> ReportLayout::BlockOfLine(qint64 line) const {
    Update();
    const int n = m_lineSums.Find(static_cast<double>(line) + 0.5);
    Ensure(n);
    const QTextBlock block = document()->findBlockByNumber(n);
    const qint64 within = line - static_cast<qint64>(std::llround(m_lineSums.Before(n)));
    const int count = std::max(1, block.layout()->lineCount());
    TellViewMoved();
    return {block, static_cast<int>(std::clamp<qint64>(within, 0, count - 1))};
}

int ReportLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
    Update();
    QTextDocument* doc = document();
    if (m_blocks.empty()) return 0;
    int n = m_tops.Find(point.y() - Margin());
    if (point.y() < Margin()) n = 0;
    const std::uint64_t since = m_clock + 1;
    Ensure(n);
    // Past the end of a block laid out shorter than reckoned: the next ones.
    while (TableOf(n) < 0 && n + 1 < static_cast<int>(m_blocks.size()) && point.y() >= Top(n + 1)) Ensure(++n);
    if (const int t = TableOf(n); t >= 0) {
        // The cell block under the point, or the one nearest to it.
        EnsureTable(t);
        const Table& table = m_tables[static_cast<std::size_t>(t)];
        int best = table.first;
        double bestDistance = 1e300;
        for (int k = table.first; k <= table.last; ++k) {
            const QRectF r = RectOf(k);
            const double dx = point.x() < r.left() ? r.left() - point.x() : std::max(0.0, point.x() - r.right());
            const double dy = point.y() < r.top() ? r.top() - point.y() : std::max(0.0, point.y() - r.bottom());
            if (dx + dy * 1000 < bestDistance) {
                bestDistance = dx + dy * 1000;
                best = k;
            }
        }
        n = best;
    }
    Trim(since);
    TellViewMoved();
    const QTextBlock block = doc->findBlockByNumber(n);
    const QTextLayout* layout = block.layout();
    const QPointF local = point - layout->position();
    // Above a line: its start; below: its end; on it: the place nearest, or
    // for an exact hit the character under the point.
    int offset = 0;
    bool exact = false;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const QRectF r = line.naturalTextRect();
        if (r.top() > local.y()) {
            offset = std::min(offset, line.textStart());
        } else if (r.bottom() <= local.y()) {
            offset = std::max(offset, line.textStart() + line.textLength());
        } else {
            exact = r.left() <= local.x() && r.right() >= local.x();
            offset = line.xToCursor(local.x(), accuracy == Qt::ExactHit ? QTextLine::CursorOnCharacter
                                                                         : QTextLine::CursorBetweenCharacters);
            break;
        }
    }
    if (accuracy == Qt::ExactHit && !exact) return -1;
    return block.position() + offset;
}

void ReportLayout::resizeInlineObject(QTextInlineObject item, int posInDocument, const QTextFormat& format) {
    QAbstractTextDocumentLayout::resizeInlineObject(item, posInDocument, format);
    if (item.width() > 0 || !format.isImageFormat()) return;
    const QTextImageFormat image = format.toImageFormat();
    item.setWidth(image.width());
    item.setAscent(image.height());
    item.setDescent(0);
}

namespace {

// A block of a text report's lines stands for a paragraph a line: a selection
// over a line's end marks it as one over a paragraph's end is marked, a
// quarter of the line's height wide after its text, which the text layout
// does only at the block's end. Drawn before the text, as selections are.
void MarkSelectedLineEnds(QPainter* painter, const QTextBlock& block, const QList<QTextLayout::FormatRange>& selections,
                          const QRectF& clip) {
    if (selections.isEmpty() || !block.blockFormat().boolProperty(kLinesAreParagraphs)) return;
    const QString text = block.text();
    const QTextLayout* layout = block.layout();
    for (int k = 0; k < layout->lineCount() - 1; ++k) {
        const QTextLine line = layout->lineAt(k);
        const int end = line.textStart() + line.textLength() - 1;
        if (end < 0 || end >= text.size() || text[end] != QChar::LineSeparator) continue;
        QRectF rect = line.naturalTextRect().translated(layout->position());
        rect.setBottom(std::ceil(rect.bottom()));
        // A selection marks the line's text, which leaves out the spaces at
        // its end where the text goes on; a paragraph's holds them. One that
        // starts in the line is marked from the pixel where it starts.
        auto x = [&](int position) { return layout->position().x() + line.cursorToX(position); };
        const double right = std::max(rect.right(), x(end));
        for (const QTextLayout::FormatRange& range : selections) {
            if (range.start > end || range.start + range.length <= end ||
                range.format.boolProperty(QTextFormat::FullWidthSelection))
                continue;
            const QBrush brush = range.format.background();
            if (brush.style() == Qt::NoBrush) continue;
            const double from = range.start < line.textStart() ? rect.right() : x(range.start);
            const double shift = range.start < line.textStart() ? 0 : from - std::floor(from);
            const QRectF spaces = QRectF(QPointF(std::max(rect.right(), from) - shift, rect.top()),
                                         QPointF(right - shift, rect.bottom())) & clip;
            if (!spaces.isEmpty()) painter->fillRect(spaces, brush);
            const QRectF mark = QRectF(right, rect.top(), rect.height() / 4, rect.height()) & clip;
            if (!mark.isEmpty()) painter->fillRect(mark, brush);
        }
    }
}

}  // namespace

void ReportLayout::DrawBlock(QPainter* painter, const PaintContext& context, const QTextBlock& block, const QRectF& flow) const {
    const QTextBlockFormat format = block.blockFormat();
    QTextLayout* layout = block.layout();
    const QRectF rect = layout->boundingRect().translated(layout->position());
    if (format.hasProperty(QTextFormat::BackgroundBrush)) painter->fillRect(rect, format.background());
    const int start = block.position(), length = block.length();
    QList<QTextLayout::FormatRange> selections;
    for (const Selection& s : context.selections) {
        const int from = s.cursor.selectionStart() - start, to = s.cursor.selectionEnd() - start;
        QTextLayout::FormatRange range;
        range.format = s.format;
        if (from < length && to > 0 && to > from) {
            range.start = from;
            range.length = to - from;
        } else if (!s.cursor.hasSelection() && s.format.hasProperty(QTextFormat::FullWidthSelection) &&
                   block.contains(s.cursor.position())) {
            // A full-width selection needs no selected text: the caret's line is marked.
            const QTextLine line = layout->lineForTextPosition(s.cursor.position() - start);
            range.start = line.textStart();
            range.length = line.textLength();
            if (range.start + range.length == length - 1) ++range.length;  // its paragraph's end
        } else {
            continue;
        }
        selections.append(range);
    }
    const QPen pen = painter->pen();
    painter->setPen(context.palette.color(QPalette::Text));
    // A full-width selection reaches across its flow: the page's text, or the cell.
    const QRectF clip = context.clip.isValid() ? context.clip & flow : flow;
    MarkSelectedLineEnds(painter, block, selections, clip);
    layout->draw(painter, QPointF(0, 0), selections, clip);
    painter->setPen(pen);
    // The caret, or where an input method's text being composed has it.
    int caret = context.cursorPosition;
    if (caret < -1 && !layout->preeditAreaText().isEmpty()) caret = layout->preeditAreaPosition() - (caret + 2);
    else if (caret >= start && caret < start + length) caret -= start;
    else return;
    const int width = property("cursorWidth").isValid() ? property("cursorWidth").toInt() : 1;
    layout->drawCursor(painter, QPointF(0, 0), caret, width);
}

void ReportLayout::DrawTable(QPainter* painter, const PaintContext& context, int index) const {
    EnsureTable(index);
    const Table& table = m_tables[static_cast<std::size_t>(index)];
    if (!table.table) return;
    QTextDocument* doc = document();
    const QPointF origin(Margin(), Top(table.first));
    const QTextTableFormat format = table.table->format();
    const int columns = std::max(1, table.table->columns());
    for (std::size_t i = 0; i < table.cells.size(); ++i) {
        if (table.cells[i].isNull()) continue;
        const QBrush shade = table.table->cellAt(static_cast<int>(i) / columns, static_cast<int>(i) % columns).format().background();
        if (shade.style() != Qt::NoBrush) painter->fillRect(table.cells[i].translated(origin), shade);
    }
    const double border = format.border();
    if (border > 0) {
        // The grid: a line of the border's width on every side of every cell.
        const QBrush brush = format.borderBrush().style() == Qt::NoBrush ? QBrush(Qt::darkGray) : format.borderBrush();
        const double half = border / 2;
        for (const QRectF& r : table.cells) {
            if (r.isNull()) continue;
            // Lines fall on whole pixels as the text view's own do: those before the edge.
            const QRectF cell = r.translated(origin - QPointF(0.5, 0.5));
            painter->fillRect(QRectF(cell.left() - half, cell.top() - half, cell.width() + border, border), brush);
            painter->fillRect(QRectF(cell.left() - half, cell.bottom() - half, cell.width() + border, border), brush);
            painter->fillRect(QRectF(cell.left() - half, cell.top() - half, border, cell.height() + border), brush);
            painter->fillRect(QRectF(cell.right() - half, cell.top() - half, border, cell.height() + border), brush);
        }
    }
    for (int k = table.first; k <= table.last; ++k) {
        const QTextBlock block = doc->findBlockByNumber(k);
        const QTextTableCell cell = table.table->cellAt(block.position());
        if (!cell.isValid()) continue;
        // A selection from one cell to another selects whole cells: this
        // one's text, or nothing of it.
        PaintContext inCell = context;
        for (Selection& s : inCell.selections) {
            if (!s.cursor.hasComplexSelection() || s.cursor.currentTable() != table.table) continue;
            int row = 0, rows = 0, column = 0, count = 0;
            s.cursor.selectedTableCells(&row, &rows, &column, &count);
            if (cell.row() >= row && cell.row() < row + rows && cell.column() >= column && cell.column() < column + count) {
                s.cursor.setPosition(cell.firstPosition());
                s.cursor.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
            } else {
                s.cursor.clearSelection();
            }
        }
        // A cell's text may reach over its share of the grid line.
        const QRectF area = table.cells[static_cast<std::size_t>(cell.row() * columns + cell.column())].translated(origin);
        DrawBlock(painter, inCell, block, area.adjusted(-border, -border, border, border));
    }
}

void ReportLayout::draw(QPainter* painter, const PaintContext& context) {
    Update();
    if (m_blocks.empty()) return;
    QTextDocument* doc = document();
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF(QPointF(0, 0), documentSize());
    const std::uint64_t since = m_clock + 1;
    const int count = static_cast<int>(m_blocks.size());
    int n = m_tops.Find(std::max(0.0, clip.top() - Margin()));
    if (const int t = TableOf(n); t >= 0) n = m_tables[static_cast<std::size_t>(t)].first;
    const QRectF flow(Margin(), clip.top(), m_width > 0 ? m_width : kNoWrapWidth, clip.height());
    while (n < count && Top(n) <= clip.bottom()) {
        if (const int t = TableOf(n); t >= 0) {
            DrawTable(painter, context, t);
            n = m_tables[static_cast<std::size_t>(t)].last + 1;
            continue;
        }
        Ensure(n);
        if (Top(n) + m_height[static_cast<std::size_t>(n)] >= clip.top()) DrawBlock(painter, context, doc->findBlockByNumber(n), flow);
        ++n;
    }
    Trim(since);
    // Not while the view paints: after it.
    if (m_viewMoved) QTimer::singleShot(0, this, [this] { TellViewMoved(); });
}

void UseReportLayout(QTextDocument* doc) {
    if (!doc || ReportLayoutOf(doc)) return;
    auto layout = std::make_unique<ReportLayout>(doc);
    doc->setDocumentLayout(layout.release());  // the document owns it
}

namespace {

// Tells a report layout how high the screen of its view is, as it changes.
class ScreenHeightWatch : public QObject {
public:
    ScreenHeightWatch(QTextEdit* edit, ReportLayout* layout) : QObject(layout), m_edit(edit), m_layout(layout) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize && m_edit)
            m_layout->SetViewTop(m_edit->verticalScrollBar()->value(), m_edit->viewport()->height());
        return false;
    }

private:
    QPointer<QTextEdit> m_edit;
    ReportLayout* m_layout;
};

}  // namespace

void KeepTextInPlace(QTextEdit* edit) {
    ReportLayout* layout = edit ? ReportLayoutOf(edit->document()) : nullptr;
    if (!layout) return;
    QScrollBar* bar = edit->verticalScrollBar();
    QObject::connect(bar, &QScrollBar::valueChanged, layout, [edit, layout](int value) {
        layout->SetViewTop(value, edit->viewport()->height());
    });
    QObject::connect(layout, &ReportLayout::ViewTopMoved, edit, [edit, layout](double y) {
        QScrollBar* bar = edit->verticalScrollBar();
        const int needed = static_cast<int>(std::ceil(layout->documentSize().height())) - edit->viewport()->height();
        if (bar->maximum() < needed) bar->setMaximum(needed);
        bar->setValue(static_cast<int>(std::lround(y)));
        // The screen holds the text where it stays: no part of it scrolls.
        edit->viewport()->update();
    });
    edit->viewport()->installEventFilter(new ScreenHeightWatch(edit, layout));
    layout->SetViewTop(bar->value(), edit->viewport()->height());
}

ReportLayout* ReportLayoutOf(const QTextDocument* doc) {
    return doc ? qobject_cast<ReportLayout*>(doc->documentLayout()) : nullptr;
}

}  // namespace kv::report::ui
