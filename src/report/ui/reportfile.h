#pragma once
// Loading and saving reports in a rich-text document, and the line tools of the
// report view.
#include <QFont>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>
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
// The file is mapped, not copied, so a report of hundreds of megabytes costs no
// second copy. False (and `doc` unchanged) when the file cannot be read or is
// larger than kMaxReportBytes.
bool LoadReport(QTextDocument* doc, const QString& path, bool asRtf);

// Loads a text report (GBK lines, script blocks as text) into `doc` just as the
// RTF book TextToRtf makes of it would load, paragraph for paragraph and format
// for format, without making and reading that book. False, with `doc`
// unchanged, when the file cannot be read, is RTF already, is empty, or holds
// characters the book writes in a form of their own (tabs, control
// characters): such a report goes through the book.
// Given `ahead`, the pictures of the first drawings the report names are made
// meanwhile (all made when it returns).
bool LoadTextReportAsBook(QTextDocument* doc, const QString& path, PicturesMadeAhead* ahead = nullptr);

// Turns the blocks of text-report lines LoadTextReportAsBook makes into the
// book's paragraphs, a line to each, so that edits go as they would in the
// book. The text, its formats and what a save writes stay as they were; the
// document's edits so far can no longer be undone.
void SplitReportLines(QTextDocument* doc);
// The HTML QTextDocument::toHtml gives for `doc` once SplitReportLines has
// split its lines, in UTF-8, with `doc` left as it is. Made a few thousand
// lines at a time, each run split and written in a document of its own, so
// that neither the whole split document nor its whole HTML as UTF-16 is ever
// held.
QByteArray SplitReportHtml(const QTextDocument& doc);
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
// Splits the blocks of lines an edit of the cursor's selection (or at the
// caret) reaches, those it may join next to it included, into a paragraph a
// line, so that the edit goes as it would after SplitReportLines; for an edit
// that makes an undo step of its own (typing, deleting, pasting). The split
// changes nothing seen, saved or copied: it is a step of the undo stack that
// undo and redo pass over (with undo off, no step at all), so that undo takes
// back the edit and then the one before, one at a time, and undo and redo
// leave the caret where they leave it in the book. Positions and whether the
// document counts as modified stay; the cursor keeps its selection. Whether
// any block was split.
bool SplitLinesBeforeEdit(QTextCursor& cursor);
// Undo and redo in `edit`, which pass over the splits SplitLinesBeforeEdit
// makes in its document, put its caret where the edit undone or redone puts it.
void LetUndoPassOverSplits(QTextEdit* edit);
// Before every match `next` finds (the first from 0, each next from the end
// of the one before, a null cursor after the last) is replaced by
// `replacement` in one undo step: SplitLinesBeforeEdit for the matches whose
// replacing ends a line (the replacement holds a line end), all of their
// blocks in one go; where the replacement is empty and matches take all of a
// line's text, that line alone becomes its paragraph (the lines around it stay
// as they are), all such lines in one go. A replacement that does neither edits
// the lines as it would their paragraphs: nothing is looked for. Whether any
// block was split. Given `found`, the matches looked for (start and end, as
// they stand after the split, which moves no position) go there.
bool SplitLinesBeforeReplacing(QTextDocument* doc, const QString& replacement, const std::function<QTextCursor(int)>& next,
                               std::vector<std::pair<int, int>>* found = nullptr);
// Whether `doc` is in such a split (its contents' change, which changes no
// text, is then being told).
bool SplittingLines(const QTextDocument* doc);
// Merges `format` into the cursor's selection (none: nothing) as
// QTextCursor::mergeCharFormat would after SplitReportLines, in one edit that
// one undo takes back, splitting only the blocks of lines at the selection's
// ends (as SplitLinesBeforeEdit does, in a step undo passes over): a block of lines
// wholly inside takes the format on its text and its paragraph as each of its
// lines would, and a later SplitReportLines gives each line what it would have
// had. The cursor keeps its selection.
void MergeCharFormatIntoLines(QTextCursor& cursor, const QTextCharFormat& format);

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
