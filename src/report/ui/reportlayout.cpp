#include "report/ui/reportlayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QScopedValueRollback>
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
// Blocks of an edit whose lines are let go at once.
constexpr int kChangedCleared = 4096;
// Characters of the text read at once to reckon blocks' heights.
constexpr int kChunk = 1 << 20;
// A line without wrapping is laid out as wide as this.
constexpr double kNoWrapWidth = 1e6;
// A run of characters without a place to break it longer than this makes its
// block break anywhere: looking for a word's end that never comes takes the
// line breaker time that grows with the square of the run (minutes for a line
// of a megabyte). No word of a report comes near it.
constexpr int kLongestWord = 4096;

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

}  // namespace

// ---- prefix sums ---------------------------------------------------------------

void ReportLayout::Sums::Build(const std::vector<double>& values) {
    m_tree = values;
    const std::size_t n = m_tree.size();
    for (std::size_t i = 1; i <= n; ++i) {
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= n) m_tree[parent - 1] += m_tree[i - 1];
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
    connect(&m_sizeNews, &QTimer::timeout, this, [this] {
        emit documentSizeChanged(documentSize());
        emit update();
    });
}

double ReportLayout::Margin() const { return document()->documentMargin(); }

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
    return *m_metrics.insert(formatIndex, {metrics.lineSpacing(), std::max(1.0, metrics.averageCharWidth())});
}

void ReportLayout::documentChanged(int from, int, int charsAdded) {
    // What a loader said of its blocks holds only for the text it put in.
    m_expected.clear();
    QTextDocument* doc = document();
    const int count = doc->blockCount();
    if (from == 0 && charsAdded >= doc->characterCount() - 1) {
        // All of it: a new text, or the same laid out anew (width, fonts).
        m_pendingAll = true;
    } else {
        const int first = doc->findBlock(from).blockNumber();
        const QTextBlock lastBlock = doc->findBlock(from + charsAdded);
        const int last = lastBlock.isValid() ? lastBlock.blockNumber() : count - 1;
        // The changed blocks keep the lines they had: few of them go now, the
        // rest when they are next laid out or let go.
        if (last - first < kChangedCleared) {
            int n = first;
            for (QTextBlock b = doc->findBlockByNumber(first); b.isValid() && n <= last; b = b.next(), ++n) b.layout()->clearLayout();
        }
        m_keptFront = std::min(m_keptFront, std::max(0, first));
        m_keptBack = std::min(m_keptBack, std::max(0, count - 1 - last));
    }
    // Nothing is laid out here: the next question brings the sums up to date.
    m_changed = true;
    SizeChanged();
}

void ReportLayout::ReleaseLines() {
    Update();
    ReleaseLinesHeld();
}

void ReportLayout::ExpectBlocks(std::vector<std::pair<int, int>> lengthsAndLines) {
    m_expected = std::move(lengthsAndLines);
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
    bool relayout = false;
    if (m_pendingAll) {
        // The same blocks of the same lengths: the width or the fonts changed.
        bool same = count == old;
        int n = 0;
        for (QTextBlock b = doc->begin(); same && b.isValid(); b = b.next(), ++n) same = b.length() == m_blocks[n].length;
        relayout = same;
        if (!same) m_keptFront = m_keptBack = 0;
    }
    if (relayout) {
        ReleaseLinesHeld();
        m_metrics.clear();
        if (m_keptFront != INT_MAX) ScanBlocks(m_keptFront, count - 1 - m_keptBack);
        for (Block& b : m_blocks) b.real = false;
        FindTables();
        m_width = Width();
        Reckon(0, count - 1);
    } else {
        const int front = std::min({m_keptFront, count, old});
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
        auto splice = [&](auto& values, auto fresh) {
            using Vector = std::decay_t<decltype(values)>;
            Vector next(static_cast<std::size_t>(count), fresh);
            std::copy_n(values.begin(), front, next.begin());
            std::copy(values.end() - back, values.end(), next.end() - back);
            values = std::move(next);
        };
        splice(m_blocks, Block{});
        splice(m_height, 0.0);
        splice(m_lines, 0.0);
        ScanBlocks(front, count - back - 1);
        FindTables();
        m_width = Width();
        Reckon(front, count - back - 1);
    }
    m_pendingAll = false;
    m_keptFront = INT_MAX;
    m_keptBack = INT_MAX;
    m_expected.clear();
    m_updating = false;
}

void ReportLayout::ScanBlocks(int first, int last) const {
    if (first > last) return;
    QTextDocument* doc = document();
    const QTextBlock start = doc->findBlockByNumber(first);
    // The text is read a megabyte at a time: a copy per block costs more, a
    // copy of all of it as much memory again as the report.
    QTextCursor reader(doc);
    // A cursor that moves asks the layout for its block's lines: while it reads
    // here, it is told of none (an edit block would spare the question too, but
    // its end tells the document's listeners of a change that never was, and
    // with undo off it marks the document modified).
    const QScopedValueRollback<bool> reading(m_reading, true);
    QString chunk;
    int chunkFrom = 0;
    int n = first, position = start.position();
    for (QTextBlock b = start; b.isValid() && n <= last; position += b.length(), b = b.next(), ++n) {
        Block& info = m_blocks[static_cast<std::size_t>(n)];
        info = Block{};
        info.length = b.length();
        // A block of a text report just loaded: its lines are known, and it
        // holds no picture.
        if (static_cast<std::size_t>(n) < m_expected.size() && m_expected[static_cast<std::size_t>(n)].first == info.length) {
            info.breaks = m_expected[static_cast<std::size_t>(n)].second;
            continue;
        }
        const int length = std::max(0, b.length() - 1);
        if (position < chunkFrom || position + length > chunkFrom + chunk.size()) {
            chunkFrom = position;
            reader.setPosition(position);
            reader.setPosition(std::min(doc->characterCount() - 1, position + std::max(length, kChunk)), QTextCursor::KeepAnchor);
            chunk = reader.selectedText();
        }
        const QStringView text = QStringView(chunk).mid(position - chunkFrom, length);
        info.breaks = 1 + static_cast<int>(text.count(QChar::LineSeparator));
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
    QTextDocument* doc = document();
    m_tables.clear();
    for (QTextFrame* frame : doc->rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table) continue;
        Table t;
        t.table = table;
        t.first = doc->findBlock(frame->firstPosition()).blockNumber();
        t.last = doc->findBlock(frame->lastPosition()).blockNumber();
        if (t.first >= 0 && t.last >= t.first) m_tables.push_back(std::move(t));
    }
}

int ReportLayout::TableOf(int n) const {
    auto it = std::upper_bound(m_tables.begin(), m_tables.end(), n, [](int k, const Table& t) { return k < t.first; });
    if (it == m_tables.begin()) return -1;
    --it;
    return n <= it->last ? static_cast<int>(it - m_tables.begin()) : -1;
}

double ReportLayout::Estimate(const QTextBlock& block, const Block& info, double* lines) const {
    const Metrics& m = CharMetrics(block.charFormatIndex());
    const QTextBlockFormat format = block.blockFormat();
    const double width = Width() - format.leftMargin() - format.rightMargin() - format.indent() * document()->indentWidth();
    double count = info.breaks;
    if (width > 0 && Width() > 0)
        count = std::max(count, std::ceil((info.length - 1) * m.charWidth / std::max(width, m.charWidth)));
    *lines = count;
    return count * format.lineHeight(m.lineSpacing, 1.0) + format.topMargin() + format.bottomMargin() + info.pictures;
}

void ReportLayout::Reckon(int first, int last) const {
    QTextDocument* doc = document();
    if (first <= last) {
        int n = first;
        for (QTextBlock b = doc->findBlockByNumber(first); b.isValid() && n <= last; b = b.next(), ++n) {
            const std::size_t i = static_cast<std::size_t>(n);
            m_height[i] = Estimate(b, m_blocks[i], &m_lines[i]);
        }
    }
    // A table's height stands on its first block; its other blocks have none.
    for (Table& t : m_tables) {
        double sum = 0;
        int n = t.first;
        for (QTextBlock b = doc->findBlockByNumber(t.first); b.isValid() && n <= t.last; b = b.next(), ++n) {
            const std::size_t i = static_cast<std::size_t>(n);
            m_blocks[i].real = false;
            sum += Estimate(b, m_blocks[i], &m_lines[i]);
            m_height[i] = 0;
        }
        const int columns = t.table ? std::max(1, t.table->columns()) : 1;
        t.real = false;
        t.cells.clear();
        m_height[static_cast<std::size_t>(t.first)] = sum / columns;
    }
    m_tops.Build(m_height);
    m_lineSums.Build(m_lines);
}

void ReportLayout::SizeChanged() const { const_cast<QTimer&>(m_sizeNews).start(); }

void ReportLayout::SetReal(int n, double height, double lines) const {
    const std::size_t i = static_cast<std::size_t>(n);
    m_blocks[i].real = true;
    if (height != m_height[i]) {
        m_tops.Add(n, height - m_height[i]);
        m_height[i] = height;
        SizeChanged();
    }
    if (lines != m_lines[i]) {
        m_lineSums.Add(n, lines - m_lines[i]);
        m_lines[i] = lines;
    }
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

double ReportLayout::LayOut(const QTextBlock& block, double width, int* lines) const {
    const QTextBlockFormat format = block.blockFormat();
    QTextLayout* layout = block.layout();
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(format.alignment());
    option.setTextDirection(block.textDirection());
    if (width < 0) option.setWrapMode(QTextOption::NoWrap);
    else if (option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere && block.length() > kLongestWord &&
             HasUnbreakableRun(block.text()))
        option.setWrapMode(QTextOption::WrapAnywhere);
    if (format.hasProperty(QTextFormat::TabPositions)) option.setTabs(format.tabPositions());
    layout->setTextOption(option);
    const double left = format.leftMargin() + format.indent() * document()->indentWidth();
    const double available = width < 0 ? kNoWrapWidth : width - left - format.rightMargin();
    double y = format.topMargin();
    int count = 0;
    layout->beginLayout();
    for (;; ++count) {
        QTextLine line = layout->createLine();
        if (!line.isValid()) break;
        line.setLeadingIncluded(true);
        const double indent = count == 0 ? format.textIndent() : 0;
        line.setLineWidth(std::max(1.0, available - indent));
        line.setPosition(QPointF(left + indent, y));
        y += format.lineHeight(line.height(), 1.0);
    }
    layout->endLayout();
    *lines = std::max(1, count);
    return y + format.bottomMargin();
}

void ReportLayout::Ensure(int n) const {
    if (n < 0 || n >= static_cast<int>(m_blocks.size())) return;
    if (const int t = TableOf(n); t >= 0) return EnsureTable(t);
    const QTextBlock block = document()->findBlockByNumber(n);
    if (!m_blocks[static_cast<std::size_t>(n)].real || block.layout()->lineCount() == 0) {
        int lines = 1;
        const double height = LayOut(block, m_width, &lines);
        SetReal(n, height, lines);
    }
    Touch(n);
}

void ReportLayout::EnsureTable(int index) const {
    Table& t = m_tables[static_cast<std::size_t>(index)];
    QTextDocument* doc = document();
    bool held = t.real && t.table;
    for (int n = t.first; held && n <= t.last; ++n) held = doc->findBlockByNumber(n).layout()->lineCount() > 0;
    if (!held && t.table) {
        QTextTable* table = t.table;
        const QTextTableFormat format = table->format();
        const int rows = table->rows(), columns = std::max(1, table->columns());
        const double border = format.border(), padding = format.cellPadding(), spacing = format.cellSpacing();
        const double width = m_width > 0 ? m_width : 600;
        const double inner = width - 2 * border - spacing * (columns + 1);
        // Column widths: fixed and percentage constraints as given, the rest shared.
        std::vector<double> widths(static_cast<std::size_t>(columns), -1);
        const QList<QTextLength> constraints = format.columnWidthConstraints();
        double given = 0;
        int open = 0;
        for (int c = 0; c < columns; ++c) {
            const QTextLength length = c < constraints.size() ? constraints[c] : QTextLength();
            if (length.type() == QTextLength::FixedLength) widths[c] = length.rawValue();
            else if (length.type() == QTextLength::PercentageLength) widths[c] = inner * length.rawValue() / 100;
            if (widths[c] >= 0) given += widths[c];
            else ++open;
        }
        for (double& w : widths)
            if (w < 0) w = std::max(10.0, (inner - given) / std::max(1, open));
        std::vector<double> lefts(static_cast<std::size_t>(columns));
        double x = border + spacing;
        for (int c = 0; c < columns; ++c) {
            lefts[c] = x;
            x += widths[c] + spacing;
        }
        t.cells.assign(static_cast<std::size_t>(rows * columns), QRectF());
        t.blocks.assign(static_cast<std::size_t>(t.last - t.first + 1), QRectF());
        double y = border + spacing;
        for (int r = 0; r < rows; ++r) {
            double rowHeight = 0;
            for (int c = 0; c < columns; ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (!cell.isValid() || cell.row() != r || cell.column() != c) continue;
                const int span = std::min(cell.columnSpan(), columns - c);
                const double cellWidth = lefts[c + span - 1] + widths[c + span - 1] - lefts[c];
                double cy = padding;
                for (QTextBlock b = doc->findBlock(cell.firstPosition()); b.isValid() && b.position() <= cell.lastPosition();
                     b = b.next()) {
                    int lines = 1;
                    const double h = LayOut(b, std::max(1.0, cellWidth - 2 * padding), &lines);
                    const int n = b.blockNumber();
                    t.blocks[static_cast<std::size_t>(n - t.first)] = QRectF(lefts[c] + padding, y + cy, cellWidth - 2 * padding, h);
                    m_blocks[static_cast<std::size_t>(n)].real = true;
                    if (lines != m_lines[static_cast<std::size_t>(n)]) {
                        m_lineSums.Add(n, lines - m_lines[static_cast<std::size_t>(n)]);
                        m_lines[static_cast<std::size_t>(n)] = lines;
                    }
                    cy += h;
                }
                t.cells[static_cast<std::size_t>(r * columns + c)] = QRectF(lefts[c], y, cellWidth, cy + padding);
                if (cell.rowSpan() == 1) rowHeight = std::max(rowHeight, cy + padding);
            }
            for (int c = 0; c < columns; ++c) {
                QRectF& cell = t.cells[static_cast<std::size_t>(r * columns + c)];
                if (!cell.isNull()) cell.setHeight(std::max(cell.height(), rowHeight));
            }
            y += rowHeight + spacing;
        }
        t.width = x + border;
        t.real = true;
        const std::size_t i = static_cast<std::size_t>(t.first);
        if (y + border != m_height[i]) {
            m_tops.Add(t.first, y + border - m_height[i]);
            m_height[i] = y + border;
            SizeChanged();
        }
    }
    for (int n = t.first; n <= t.last; ++n) Touch(n);
}

double ReportLayout::Top(int n) const { return Margin() + m_tops.Before(n); }

QRectF ReportLayout::RectOf(int n) const {
    Ensure(n);
    if (const int t = TableOf(n); t >= 0) {
        const Table& table = m_tables[static_cast<std::size_t>(t)];
        const QRectF at = table.blocks.empty() ? QRectF() : table.blocks[static_cast<std::size_t>(n - table.first)];
        return at.translated(Margin(), Top(table.first));
    }
    const double width = m_width > 0 ? m_width : std::max(0.0, document()->pageSize().width());
    return QRectF(Margin(), Top(n), width, m_height[static_cast<std::size_t>(n)]);
}

QSizeF ReportLayout::documentSize() const {
    Update();
    const double page = document()->pageSize().width();
    const double height = m_tops.Before(m_tops.Size()) + 2 * Margin();
    return QSizeF(page > 0 ? page : 2 * Margin() + kNoWrapWidth / 1000, height);
}

QRectF ReportLayout::frameBoundingRect(QTextFrame* frame) const {
    Update();
    if (!frame || frame == document()->rootFrame()) return QRectF(QPointF(0, 0), documentSize());
    for (std::size_t t = 0; t < m_tables.size(); ++t)
        if (m_tables[t].table == frame) {
            EnsureTable(static_cast<int>(t));
            return QRectF(Margin(), Top(m_tables[t].first), m_tables[t].width, m_height[static_cast<std::size_t>(m_tables[t].first)]);
        }
    return {};
}

QRectF ReportLayout::blockBoundingRect(const QTextBlock& block) const {
    if (m_reading) return {};
    Update();
    if (!block.isValid() || block.document() != document()) return {};
    // A view scrolled to show this block shows those above it too: laid out
    // first, they do not move it when they are drawn.
    const int n = block.blockNumber();
    if (m_updating || n >= static_cast<int>(m_blocks.size()) || block.length() != m_blocks[static_cast<std::size_t>(n)].length) {
        // Asked in the middle of a change the layout has not been told of yet
        // (a cursor moving in an edit block): the block alone, where it stood.
        int lines = 1;
        const double height = LayOut(block, m_width, &lines);
        Touch(n);
        return QRectF(Margin(), Top(n), m_width > 0 ? m_width : 0, height);
    }
    const std::uint64_t since = m_clock + 1;
    for (int k = n - 1; k >= 0 && Top(n) - Top(k) < kScreenAbove; --k) Ensure(k);
    const QRectF rect = RectOf(n);
    Trim(since);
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
    return {block, static_cast<int>(std::clamp<qint64>(within, 0, count - 1))};
}

int ReportLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
    Update();
    QTextDocument* doc = document();
    if (m_blocks.empty()) return 0;
    int n = m_tops.Find(point.y() - Margin());
    if (point.y() < Margin()) n = 0;
    const std::uint64_t since = m_clock + 1;
    QRectF rect = RectOf(n);
    // Past the end of a block laid out shorter than reckoned: the next ones.
    while (point.y() >= rect.bottom() && TableOf(n) < 0 && n + 1 < static_cast<int>(m_blocks.size()) &&
           point.y() >= Top(n + 1)) {
        ++n;
        rect = RectOf(n);
    }
    if (const int t = TableOf(n); t >= 0) {
        // The cell block under the point, or the one nearest to it.
        EnsureTable(t);
        const Table& table = m_tables[static_cast<std::size_t>(t)];
        const QPointF origin(Margin(), Top(table.first));
        int best = table.first;
        double bestDistance = 1e300;
        for (int k = table.first; k <= table.last; ++k) {
            const QRectF r = table.blocks[static_cast<std::size_t>(k - table.first)].translated(origin);
            const double dx = point.x() < r.left() ? r.left() - point.x() : std::max(0.0, point.x() - r.right());
            const double dy = point.y() < r.top() ? r.top() - point.y() : std::max(0.0, point.y() - r.bottom());
            if (dx + dy * 1000 < bestDistance) {
                bestDistance = dx + dy * 1000;
                best = k;
            }
        }
        n = best;
        rect = table.blocks[static_cast<std::size_t>(n - table.first)].translated(origin);
    }
    Trim(since);
    const QTextBlock block = doc->findBlockByNumber(n);
    const QTextLayout* layout = block.layout();
    const QPointF local = point - rect.topLeft();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (local.y() >= line.y() + line.height() && i + 1 < layout->lineCount()) continue;
        if (accuracy == Qt::ExactHit &&
            (local.x() < line.x() || local.x() > line.x() + line.naturalTextWidth() || local.y() < line.y() ||
             local.y() > line.y() + line.height()))
            return -1;
        return block.position() + line.xToCursor(local.x());
    }
    return accuracy == Qt::ExactHit ? -1 : block.position();
}

void ReportLayout::resizeInlineObject(QTextInlineObject item, int posInDocument, const QTextFormat& format) {
    QAbstractTextDocumentLayout::resizeInlineObject(item, posInDocument, format);
    if (item.width() > 0 || !format.isImageFormat()) return;
    const QTextImageFormat image = format.toImageFormat();
    item.setWidth(image.width());
    item.setAscent(image.height());
    item.setDescent(0);
}

void ReportLayout::DrawBlock(QPainter* painter, const PaintContext& context, const QTextBlock& block, QPointF at) const {
    const QTextBlockFormat format = block.blockFormat();
    QTextLayout* layout = block.layout();
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        painter->fillRect(QRectF(at, QSizeF(m_width > 0 ? m_width : layout->boundingRect().width(),
                                            m_height[static_cast<std::size_t>(block.blockNumber())])),
                          format.background());
    const int start = block.position(), end = start + block.length();
    QList<QTextLayout::FormatRange> selections;
    for (const Selection& s : context.selections) {
        const int from = std::max(s.cursor.selectionStart(), start), to = std::min(s.cursor.selectionEnd(), end);
        if (from >= to && !(s.format.hasProperty(QTextFormat::FullWidthSelection) && s.cursor.block() == block)) continue;
        QTextLayout::FormatRange range;
        range.start = from - start;
        range.length = to - from;
        range.format = s.format;
        selections.append(range);
    }
    painter->setPen(context.palette.color(QPalette::Text));
    layout->draw(painter, at, selections, context.clip.isValid() ? context.clip : QRectF());
    if (context.cursorPosition >= start && context.cursorPosition < end) {
        const int width = property("cursorWidth").isValid() ? property("cursorWidth").toInt() : 1;
        layout->drawCursor(painter, at, context.cursorPosition - start, width);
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
    while (n < count && Top(n) <= clip.bottom()) {
        if (const int t = TableOf(n); t >= 0) {
            EnsureTable(t);
            const Table& table = m_tables[static_cast<std::size_t>(t)];
            const QPointF origin(Margin(), Top(table.first));
            const QTextTableFormat format = table.table ? table.table->format() : QTextTableFormat();
            if (format.border() > 0) {
                painter->save();
                painter->setPen(QPen(format.borderBrush().style() == Qt::NoBrush ? QBrush(Qt::darkGray) : format.borderBrush(), 1));
                for (const QRectF& cell : table.cells)
                    if (!cell.isNull()) painter->drawRect(cell.translated(origin));
                painter->restore();
            }
            for (int k = table.first; k <= table.last; ++k)
                DrawBlock(painter, context, doc->findBlockByNumber(k),
                          table.blocks[static_cast<std::size_t>(k - table.first)].topLeft() + origin);
            n = table.last + 1;
            continue;
        }
        Ensure(n);
        const QTextBlock block = doc->findBlockByNumber(n);
        if (Top(n) + m_height[static_cast<std::size_t>(n)] >= clip.top())
            DrawBlock(painter, context, block, QPointF(Margin(), Top(n)));
        ++n;
    }
    Trim(since);
}

void UseReportLayout(QTextDocument* doc) {
    if (!doc || ReportLayoutOf(doc)) return;
    auto layout = std::make_unique<ReportLayout>(doc);
    doc->setDocumentLayout(layout.release());  // the document owns it
}

ReportLayout* ReportLayoutOf(const QTextDocument* doc) {
    return doc ? qobject_cast<ReportLayout*>(doc->documentLayout()) : nullptr;
}

}  // namespace kv::report::ui
