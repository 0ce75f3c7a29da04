#pragma once
// The report view's document layout: reports of tens of megabytes shown at once.
//
// Only the blocks that are drawn, hit or asked for are laid out, each with its
// QTextLayout; every other block has a height reckoned from its length, its line
// breaks and its pictures. Block tops and line numbers come from prefix sums over
// those heights and line counts, so a position finds its block in log time, and
// the document's height is known from the start: the scroll bar reaches the end
// at any size. A block's reckoned height gives way to its real one when it is
// laid out; the lines of blocks far from the screen are dropped again, so that
// memory stays small however far the report is scrolled.
#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QStringView>
#include <QTextLayout>
#include <QTextOption>
#include <QFont>
#include <QTimer>

#include <climits>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/memory.h"

class QTextEdit;
class QTextTable;
class QTextTableFormat;

namespace kv::report::ui {

// A line of text by the room its characters take: narrow ones and wide ones
// (Chinese), about twice as wide.
struct LineChars {
    std::uint32_t narrow = 0, wide = 0;
};
// Lists of a large report's blocks and lines, as its loader counts them: in
// 2 MB pages when mapped on their own (a few megabytes taken from the heap in
// such pages raised the largest grid's peak by 6 MB).
template <class T>
using CountList = std::vector<T, kv::platform::LargePageAllocator<T>>;
using LineCharsList = CountList<LineChars>;
// Appends the counts of each line of `text`; lines end at line separators and line feeds.
void CountLineChars(QStringView text, LineCharsList* lines);

class ReportLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT
public:
    explicit ReportLayout(QTextDocument* doc);

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

    // Visual lines above block `blockNumber`, laid out or reckoned.
    qint64 LinesBefore(int blockNumber) const;
    // The block holding 0-based visual line `line` and the line's index in it
    // (the block is laid out). The last block for a line past the end.
    std::pair<QTextBlock, int> BlockOfLine(qint64 line) const;
    // Blocks whose lines are held now (drawn or asked for lately).
    int LaidOutBlocks() const { return static_cast<int>(m_laidOut.size()); }
    // Lets go of all lines held, before a rewrite of much of the text: the
    // document keeps a changed block's lines until it is laid out again.
    void ReleaseLines();
    // Tells the document's size now if a change has not told it yet: a view
    // that has just taken a new report sets its scroll bars before its first
    // paint, not a moment after it (the text would stand narrower then). The
    // blocks the view shows are laid out first, so that the first paint
    // changes no height and is the only one.
    void SendSizeNews();
    // What the loader of a text report knows of the blocks it has just put in,
    // from the first: each block's length (its separator included) and lines,
    // the characters of all those lines in turn (CountLineChars), and, where
    // given, each block's character format index (-1: not known). The next
    // measuring takes a block of that length from here instead of reading its
    // text again, then forgets them.
    void ExpectBlocks(CountList<std::pair<int, int>> lengthsAndLines, LineCharsList lines, CountList<int> charFormats = {});
    // Room in the lists kept for each block for about `count` blocks in all,
    // told by what fills the document a piece at a time: they then grow in
    // place, not copied to lists twice as long as a piece comes in.
    void ReserveBlocks(int count);
    // The view shows the document from `y` down, `height` high. Scrolled up by
    // less than that, the blocks coming into view above are laid out at once,
    // so that what was shown moves by as much as the scroll and no more.
    void SetViewTop(double y, double height);

signals:
    // Blocks above the view's top got their real heights: the view's top is
    // now at `y`, so that the text on the screen stays where it is.
    void ViewTopMoved(double y);

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;
    // A picture without a handler takes the size its format gives.
    void resizeInlineObject(QTextInlineObject item, int posInDocument, const QTextFormat& format) override;

private:
    struct Block {
        int length = 0;         // characters, the separator included
        int breaks = 1;         // lines by paragraph and line separators
        // Its line's characters; of a block of several lines, where they
        // start in m_lineChars (in `narrow`).
        LineChars chars;
        float pictures = 0;     // height of its pictures
        bool real = false;      // height and lines from its layout
        // The index of the character format its text is reckoned in, as its
        // loader told it; -1: found from the block when needed.
        std::int16_t format = -1;
        // Found from the block, once (`format` the tallest's, this the
        // longest run's; -1: not found yet): a block reckoned anew at another
        // width keeps them while its formats are the same.
        std::int16_t longest = -1;
    };
    // What the heights were last reckoned with besides the blocks' own
    // formats. The whole document laid out anew with all of it as it was (a
    // view setting the width it had already) leaves them as they are.
    struct ReckonedWith {
        double width = -2, margin = 0, indentWidth = 0;
        QFont font;
        Qt::Alignment alignment;
        QTextOption::WrapMode wrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
        QTextOption::Flags flags;
        double tabStop = 0;
        Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
        bool designMetrics = false;
        const QPaintDevice* device = nullptr;
        bool operator==(const ReckonedWith&) const = default;
    };
    ReckonedWith Now() const;
    struct Table {
        QPointer<QTextTable> table;
        int first = 0, last = 0;  // its blocks
        bool real = false;
        double width = 0;            // its left margin included
        QPointF content;             // where its first cell's text starts
        std::vector<QRectF> cells;   // row-major, relative to the table's top left
        std::vector<QPointF> blocks;  // where its blocks' lines start, the same way
    };
    // Per-block arrays: a large report's fill them in 2 MB pages, those of a
    // few megabytes too (the heights and lines of half a million blocks).
    template <class T>
    using PerBlock = std::vector<T, kv::platform::LargePageAllocator<T, kv::platform::kLargePageBytes>>;
    // Prefix sums (Fenwick tree) over per-block values.
    class Sums {
    public:
        void Build(const PerBlock<double>& values);
        // Brings the sums up to `values`, of which only those from `from` on
        // changed since the sums were made or last brought up (the blocks of
        // a report coming in at its end): those are taken in anew, each in
        // log time, unless most of them changed.
        void Refit(const PerBlock<double>& values, int from);
        void Add(int i, double delta);
        double Before(int i) const;  // sum of [0, i)
        // The last i with Before(i) <= value (0..n-1).
        int Find(double value) const;
        int Size() const { return static_cast<int>(m_tree.size()); }
        void Reserve(std::size_t count) { m_tree.reserve(count); }

    private:
        PerBlock<double> m_tree;
    };

    // Brings the blocks' heights and the sums up to the document's changes.
    void Update() const;
    // m_blocks[first..last] from the document. `linesInPlace`: m_lineChars is
    // the list of lines ExpectBlocks was told.
    void ScanBlocks(int first, int last, bool linesInPlace = false) const;
    void ForgetExpected() const;  // what ExpectBlocks was told, memory and all
    void FindTables() const;
    // The tables after a change of blocks front..count-back-1 (`old` blocks
    // before it, `count` now): those wholly before or after the change stay
    // as they were, laid out or not; only the ones in it are looked for.
    void FindTables(int front, int back, int old, int count) const;
    // Reckoned heights of blocks first..last and of the tables among them,
    // and the sums from there on.
    void Reckon(int first, int last) const;
    double Estimate(const QTextBlock& block, const QTextBlockFormat& format, Block& info, double* lines) const;
    // The character formats a block is reckoned in: its lines' height, its
    // characters' widths.
    std::pair<int, int> TextFormatsOf(const QTextBlock& block) const;
    double Width() const;  // of the text, margins off
    double Margin() const;
    int TableOf(int blockNumber) const;  // index in m_tables or -1

    // Lays out the block at `at` (document coordinates), its lines within
    // `width`, as a text view does; the height of its lines.
    double LayOut(const QTextBlock& block, double width, QPointF at, int* lines) const;
    // The space above block `n` (not in a table) of format `format`.
    double Gap(int n, const QTextBlockFormat& format, const QTextBlock& block) const;
    // Where block `n` (not in a table), `gap` below the one before, starts its lines.
    QPointF PlaceOf(int n, const QTextBlock& block, double gap) const;
    bool Hidden(int n) const;      // an empty block beside a table
    // Lays out block `n` (its table, in a table) if it is not.
    void Ensure(int n) const;
    void EnsureTable(int t) const;
    // Where a table's columns start and how wide they are, relative to the
    // page's text; the table's width, its left margin included.
    double Columns(const QTextTableFormat& format, int columns, std::vector<double>* lefts, std::vector<double>* widths) const;
    void SetReal(int n, double height, double lines) const;
    // A block's height (a table's on its first block) and lines, the sums
    // with them; a height above the view's top moves the top, by whole
    // pixels. `again`: the block was laid out before, and keeps its room.
    void SetHeight(int n, double height, bool again) const;
    // The block nearest above block `n` whose height is reckoned, or `n`.
    int Spare(int n) const;
    void SetLines(int n, double lines) const;
    void Touch(int n) const;
    // Lets go of the lines of the blocks least recently used, not of those used since `keepFrom`.
    void Trim(std::uint64_t keepFrom) const;
    double Top(int n) const;
    QRectF RectOf(int n) const;  // document coordinates, laid out
    // Draws a block laid out where it stands, with the context's selections;
    // `flow` bounds what it draws across (the page's text, a cell).
    void DrawBlock(QPainter* painter, const PaintContext& context, const QTextBlock& block, const QRectF& flow) const;
    void DrawTable(QPainter* painter, const PaintContext& context, int index) const;
    void SizeChanged() const;
    // Tells the view of the document's size, and to repaint what changed.
    void SendNews() const;
    void FindAnchor() const;  // the block at the view's top
    void TellViewMoved() const;
    // Lays out the blocks the view shows, from its top down as high as it is.
    void LayOutScreen() const;
    void ReleaseLinesHeld() const;

    struct Metrics {
        double lineSpacing = 0, narrowWidth = 0, wideWidth = 0;
    };
    // The lines' characters of a block just read, the last in m_lineChars from
    // `at`: a single line's kept in the block.
    void KeepLines(Block& info, std::size_t at) const;
    LineChars LineOf(const Block& info, int k) const;
    // Lets go of the line counts of blocks no longer there, when they are many.
    void CompactLineChars() const;
    const Metrics& CharMetrics(int formatIndex) const;

    mutable PerBlock<Block> m_blocks;
    mutable PerBlock<double> m_height, m_lines;  // per block: as laid out or reckoned
    mutable Sums m_tops, m_lineSums;
    mutable std::vector<Table> m_tables;
    mutable double m_width = -2;
    mutable ReckonedWith m_reckonedWith;
    mutable QHash<int, Metrics> m_metrics;
    // Blocks holding lines, with when they were last used.
    mutable std::unordered_map<int, std::uint64_t> m_laidOut;
    mutable std::uint64_t m_clock = 0;
    // Changes not yet taken in: all of the text, or all but its first and last blocks.
    mutable bool m_changed = true, m_pendingAll = true;
    // Only the whole document laid out anew since the last update (the width,
    // the default font, nothing taken out): each block keeps its format.
    mutable bool m_formatsKept = false;
    // The last change of all the text took it out and put it in again at once.
    mutable bool m_allInPlace = false;
    mutable bool m_updating = false;  // Update() is at work
    mutable CountList<std::pair<int, int>> m_expected;  // see ExpectBlocks
    mutable LineCharsList m_expectedLines;
    mutable std::vector<std::size_t> m_expectedAt;  // a block's first line in m_expectedLines
    mutable CountList<int> m_expectedFormats;
    mutable LineCharsList m_lineChars;  // the lines of blocks of several, each block's in a run
    mutable std::size_t m_compactAt = 0;  // m_lineChars looked at for lines let go past this size
    mutable int m_keptFront = 0, m_keptBack = 0;
    mutable QTimer m_sizeNews;  // tells the view of a new height after the current event
    // The first block a change since the last news may have moved or drawn
    // anew (INT_MAX: none): the view repaints from there down, no more.
    mutable int m_repaintFrom = INT_MAX;
    // The view's top (-1: no view follows) and the block it is in: blocks
    // above that one that change their height move the top with them.
    mutable double m_viewTop = -1, m_viewHeight = 0;
    mutable int m_anchor = 0;
    // Room some blocks are given beyond their height, under half a pixel
    // each: what is left of a pixel when a block above the view's top changes
    // its height, so that the top moves by whole pixels as the view does.
    mutable std::unordered_map<int, double> m_room;
    mutable bool m_viewMoved = false;
};

// Gives the document a ReportLayout (once).
void UseReportLayout(QTextDocument* doc);
// Keeps the text `edit` shows (its document with a ReportLayout) where it is
// on the screen while blocks above it are laid out: a click, a key or a scroll
// never moves it by itself.
void KeepTextInPlace(QTextEdit* edit);
// Whether a ReportLayout draws all the document holds as the text view's own
// layout does: paragraphs, pictures and flat tables with the formats reports
// have. Rich text from elsewhere (lists, rules, nested tables...) may hold more.
bool ReportLayoutDraws(const QTextDocument* doc);
// The document's ReportLayout; nullptr when it has another.
ReportLayout* ReportLayoutOf(const QTextDocument* doc);

}  // namespace kv::report::ui
