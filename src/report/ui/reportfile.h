#pragma once
// Loading and saving reports in a rich-text document, and the line tools of the
// report view.
#include <QFont>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QPainter;
class QPrinter;
class QTextCharFormat;
class QTextDocument;
class QTextEdit;

namespace kv::report::ui {

class PicturesMadeAhead;

// True when the file's first five bytes are "{\rtf": it is read as RTF whatever
// its name. False for anything else, a shorter file or one that cannot be read.
bool LooksLikeRtf(const QString& path);

// The font plain-text reports are shown in: 宋体 (or a fixed-pitch CJK face in
// its place), 10 points.
QFont PlainReportFont();

// The largest report file shown: the RTF reader counts its bytes in an int.
inline constexpr long long kMaxReportBytes = 0x7FFFFFFF;

// Loads a report into `doc`: RTF, or GBK plain text in the plain report font.
// False (and `doc` unchanged) when the file cannot be read or is
// larger than kMaxReportBytes.
bool LoadReport(QTextDocument* doc, const QString& path, bool asRtf);

// A report file being loaded into a document (StartLoadingReport): an RTF
// book's rest read a piece at a time, the file held until all is in.
class ReportLoad {
public:
    ~ReportLoad();
    ReportLoad(const ReportLoad&) = delete;
    ReportLoad& operator=(const ReportLoad&) = delete;
    // One turn of the reading, of about `budget` in all (RtfPieces::ReadOn);
    // true once all is in (or the document is gone).
    bool ReadOn(std::chrono::milliseconds budget);
    // Reads all that is left.
    void ReadAll();
    bool Whole() const;
    // Ends the piece a turn left open (RtfPieces::Settle): done before
    // anything but a paint or a turn of the reading meets the document.
    void Settle();

    struct Parts;

private:
    explicit ReportLoad(std::unique_ptr<Parts> parts);
    void Let();
    std::unique_ptr<Parts> m_;
    friend std::unique_ptr<ReportLoad> StartLoadingReport(QTextDocument*, const QString&, bool, std::chrono::milliseconds);
};

// LoadReport with only the first part of an RTF book read, for about `first`
// (a plain text report is read whole): the document then shows its first
// pages, and the load reads the rest when asked. The document ends as
// LoadReport leaves it, unmodified. Null, `doc` unchanged, where LoadReport
// would be false.
std::unique_ptr<ReportLoad> StartLoadingReport(QTextDocument* doc, const QString& path, bool asRtf,
                                               std::chrono::milliseconds first);

// Loads a text report (GBK lines, script blocks as text) into `doc` just as the
// RTF book TextToRtf makes of it would load, paragraph for paragraph and format
// for format, without making and reading that book. False, with `doc`
// unchanged, when the file cannot be read, is RTF already, is empty, or holds
// characters the book writes in a form of their own (tabs, control
// characters): such a report goes through the book.
// Given `ahead`, the pictures of the first drawings the report names are made
// meanwhile (all made when it returns).
// A report read ahead (ReadTextReportWhenPlaced) has been put into a document
// of its own meanwhile, on the thread that read it: given `adopt`, that
// document, set as `doc` is (its default font, margin, text options, undo, and
// a report layout where `doc` has one), goes to `adopt` to take the place of
// `doc`, and `doc` is left as it was; without, the text goes into `doc`.
using AdoptDocument = std::function<void(std::unique_ptr<QTextDocument> filled)>;
bool LoadTextReportAsBook(QTextDocument* doc, const QString& path, PicturesMadeAhead* ahead = nullptr,
                          const AdoptDocument& adopt = {});
// Reads the text report `path` ahead, on a thread of its own, once a file is
// put whole under that name (by a run), until it is loaded or the read ahead
// stops: LoadTextReportAsBook takes what was read when the file is still the
// one read.
void ReadTextReportWhenPlaced(const std::string& path);
// Lets go of the watch and of anything read ahead and not taken: a book still
// being made or put into its document is given up where it stands.
void StopTextReportReadAhead();

// For tests: while an object of this class lives, a report's book filled ahead
// (ReadTextReportWhenPlaced), of the text written or of the file read again,
// stops once its first part is in its document and waits there until the
// object goes or the book is given up: a test may do what it will with a fill
// in the middle.
class ReadAheadFillHeldForTesting {
public:
    ReadAheadFillHeldForTesting();
    ~ReadAheadFillHeldForTesting();
    ReadAheadFillHeldForTesting(const ReadAheadFillHeldForTesting&) = delete;
    ReadAheadFillHeldForTesting& operator=(const ReadAheadFillHeldForTesting&) = delete;
    // Waits, for at most `limit`, until a fill stands held there; whether one does.
    bool WaitUntilHeld(std::chrono::milliseconds limit) const;
};

// Turns the blocks of text-report lines LoadTextReportAsBook makes into the
// book's paragraphs, a line to each, so that edits go as they would in the
// book. The text, its formats, what a save writes and whether the document
// counts as modified stay as they were; it is no edit to undo (as a load is
// none), and the document's edits so far can no longer be undone.
void SplitReportLines(QTextDocument* doc);
// Whether `doc` is in SplitReportLines (its contents' change, which changes
// no text, is then being told).
bool SplittingLines(const QTextDocument* doc);
// Whether `doc` may still hold the blocks of lines LoadTextReportAsBook made
// (no edit has made them paragraphs yet).
bool HoldsBlocksOfLines(const QTextDocument* doc);
// An edit of a text report shown from its blocks of lines, made while one
// lives: the blocks of lines it touches (those holding its places and the
// characters on either side of them) become their book's paragraphs first,
// in the edit's own step to undo, so that one undo takes back the edit and
// the split and redo puts both again, and the rest of the report stays in
// its blocks. `places` are the ranges the edit takes out or puts text at;
// `undoCaret` is where undoing the edit leaves the caret in the book (the
// end of what it takes out, else where it puts text in). Nothing when no
// block of lines is there.
class LinesEdit {
public:
    // `textStays`: the edit changes formats alone, and the document counts
    // as in SplittingLines until it ends (its change is told then).
    LinesEdit(QTextDocument* doc, std::initializer_list<std::pair<int, int>> places, int undoCaret,
              bool textStays = false)
        : LinesEdit(doc, std::vector<std::pair<int, int>>(places), undoCaret, textStays) {}
    LinesEdit(QTextDocument* doc, const std::vector<std::pair<int, int>>& places, int undoCaret, bool textStays = false);
    ~LinesEdit();
    LinesEdit(const LinesEdit&) = delete;
    LinesEdit& operator=(const LinesEdit&) = delete;
    // Whether any lines were split (the edit is then inside the step).
    bool Split() const { return !m_step.isNull(); }
    // Said once the edit is made, when it ends in a change of format (an RTF
    // read ends in its last paragraph's): redo then leaves the caret at the
    // end of all the step changed, in the book at the end of what the edit
    // changed, and the split of a line past that would carry it further. The
    // step is closed with the format of the character before that end set
    // again as it is (it changes nothing), so that redo leaves the caret there.
    void EndsInFormat() { m_endsInFormat = true; }

private:
    QTextCursor m_step;
    bool m_textStays = false;
    bool m_endsInFormat = false;
};
// The HTML QTextDocument::toHtml gives for `doc` once SplitReportLines has
// split its lines, in UTF-8, with `doc` left as it is. Made a few thousand
// lines at a time, each run split and written in a document of its own, so
// that neither the whole split document nor its whole HTML as UTF-16 is ever
// held.
QByteArray SplitReportHtml(const QTextDocument& doc);
// The HTML of `doc` for other programs, in UTF-8, as its book would give it:
// each line of a block of lines a paragraph, the text in its fonts, sizes and
// colours, pictures by their names. Written here a paragraph at a time, in one
// pass over the document, the paragraphs of a large one then written a run
// of blocks a thread; a document holding tables, frames or lists goes through
// Qt's writer (SplitReportHtml).
QByteArray ReportHtml(const QTextDocument& doc);
// The same written a block after another on one thread, as a small document is.
QByteArray ReportHtmlInTurn(const QTextDocument& doc);
// The character format a cursor at `position` (no selection) would have once
// SplitReportLines has split the lines.
QTextCharFormat CharFormatOfSplitLines(QTextDocument* doc, int position);
// Turns the line holding `position`, if in a block of lines, into its
// paragraph as SplitReportLines would, the lines before and after it staying
// blocks of lines (a single line left over becomes its paragraph too). No edit
// to undo: for a document of its own that nothing undoes (a copied part).
void SplitLineAt(QTextDocument* doc, int position);
// The character format of the paragraph the line at `position` has once
// SplitReportLines has split its block: that of its text, or the block's own
// for an empty line (and outside a block of lines).
QTextCharFormat ParagraphFormatOfSplitLine(const QTextDocument* doc, int position);
// The selection's text as the book holds it: the line ends inside a block of
// lines are the ends of its paragraphs there (U+2029), as a selection of the
// book's paragraphs gives them.
QString SelectedTextAsInBook(const QTextCursor& selection);
// QTextDocument::find as on the book: a match never runs over the end of a
// line of a block of lines (a paragraph's end in the book, over which a text
// edit finds nothing); a line broken inside a paragraph is found over.
QTextCursor FindAsInBook(const QTextDocument* doc, const QString& text, int from, QTextDocument::FindFlags flags);

// Why the report file at `path` cannot be shown, as a sentence naming the file
// (and its size where it has one): missing, not a file, too large, or not
// readable. Empty when nothing stands in the way.
std::string ReportFileProblem(const std::string& path);

// Appends a report file (RTF with its pictures, or plain text) at the end of
// `target`, in a paragraph of its own. A file that cannot be read adds nothing
// and answers false.
bool AppendReport(QTextDocument* target, const std::string& path);

// Saves the document's text as a GBK text file, its last line included even
// without a line end; pictures are left out.
bool SaveReportText(const QTextDocument& doc, const QString& path);

// Scrolls the view so that 1-based `line` is the first visible line (as far as
// the view can scroll).
void ScrollToLine(QTextEdit* edit, int line);
// The 1-based line of the caret, lines as the view shows them.
int CaretLine(const QTextEdit* edit);
// The text of the status pane: "Line: %d".
QString LineStatusText(const QTextEdit* edit);

// Report pages: one inch on every side.
inline constexpr int kPrintMarginTwips = 1440;
// Prints the document on the printer with the report margins; a preview also
// shows the margins as dotted lines.
void PrintReport(const QTextDocument& doc, QPrinter* printer, bool preview = false);
// Dotted lines at the margins of a preview page of `paperTwips` size, drawn in
// the painter's pen colour; `dpiX`/`dpiY` are the page device's resolution.
void DrawMarginLines(QPainter* painter, int paperWidthTwips, int paperHeightTwips, int dpiX, int dpiY);

}  // namespace kv::report::ui
