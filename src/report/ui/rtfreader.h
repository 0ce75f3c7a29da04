#pragma once
// Reading RTF into a rich-text document: fonts, sizes, bold, italic, underline,
// sub- and superscript, colours, paragraphs with their indents, alignment,
// direction and tab stops (a list item's bullet as its text gives it), tables,
// PNG and JPEG pictures, \uN and \'hh characters (code page 936 or the
// font's character set). Chinese text takes the font, size, bold and italic a word
// processor gives double-byte characters (\dbch with \af, \afs, \ab, \ai), other
// text those of \loch and \hich. Anything else is skipped.
#include <QByteArray>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTextCursor;
class QTextDocument;

namespace kv::report::ui {

// Replaces the content of `doc` with the RTF in `rtf`. False (and the document
// left as it was) when the bytes do not start an RTF group.
bool ReadRtf(const QByteArray& rtf, QTextDocument* doc);

// An RTF report read into a document a piece at a time, so that a large book
// shows its first page at once and the rest goes in while the windows go on.
// The document ends as ReadRtf leaves it. Each piece is no edit to undo and
// leaves the document unmodified; a piece ends after a paragraph outside a
// table, once its time is up. The bytes must stay as they are until it is whole.
class RtfPieces {
public:
    // How far bytes read in meanwhile (a file read by another thread) have
    // come: the first `count` are there, and `all` once no more will come (the
    // file's end, or where it was cut short).
    struct Arrived {
        qsizetype count = 0;
        bool all = false;
    };
    // Waits until the bytes before `upTo` are there, or all that will come.
    using WaitForBytes = std::function<Arrived(qsizetype upTo)>;

    // Empties `doc` and reads the first piece, for about `first`. Null (and the
    // document left as it was) when the bytes do not start an RTF group.
    // Given `arriving`, `rtf` is as long as the bytes to come and only those
    // arrived are read (the reading waits for the rest as it gets there).
    static std::unique_ptr<RtfPieces> Start(const QByteArray& rtf, QTextDocument* doc, std::chrono::milliseconds first,
                                            WaitForBytes arriving = {});
    ~RtfPieces();
    RtfPieces(const RtfPieces&) = delete;
    RtfPieces& operator=(const RtfPieces&) = delete;
    // One turn of the reading, of about `budget` in all: the end of the
    // piece left open by the last turn, if any, then the next piece, read for
    // what is left less what the layout's taking it in and its end are
    // reckoned to take by the pieces before (an eighth of the budget at
    // least). A piece that put a table in may stay open until the next turn
    // (Settle). No budget: a paragraph or a table a piece, each ended at once.
    // True once all is in, or once the reading has ended early: the document
    // gone, or text put in or taken out by another hand between two pieces
    // (the rest stays out).
    bool ReadOn(std::chrono::milliseconds budget);
    // Reads all that is left.
    void ReadAll();
    bool Whole() const;
    // Ends the piece left open, if any: one edit of the document, no edit to
    // undo, which the layout then takes in. Until it ends, the document holds
    // the piece's text, which its layout has not heard of, and does not list
    // the piece's tables among its frames: what moves the caret, edits or
    // reads the document's frames between two turns ends it first.
    void Settle();

private:
    struct State;
    explicit RtfPieces(std::unique_ptr<State> state);
    // Reads until `until` (all that is left without it); the piece's edit
    // stays open if `mayStayOpen` and it put a table in, else ends.
    bool Piece(std::optional<std::chrono::steady_clock::time_point> until, bool mayStayOpen);
    // Settle in two: the piece's edit ended, then the layout's taking it in
    // (false when the layout had taken it in already, asked by another).
    void End();
    bool TakeIn();
    // Room in the layout's lists for the blocks the rest of the book is
    // reckoned to hold.
    void RoomAhead();
    std::unique_ptr<State> m_;
};

// Empties `doc` and lets `fill` write its new content at `at`, in one edit that is
// no edit to undo: the document's layout hears of it once, when it is done.
void RefillDocument(QTextDocument* doc, const std::function<void(QTextCursor& at)>& fill);

// Inserts the RTF's content at the cursor (replacing its selection), as one edit
// to undo. False when the bytes do not start RTF. A report's last paragraph
// mark closes its last line and opens none at the document's end; a paste's
// (`pasted`) ends its line there as every other does.
bool InsertRtf(const QByteArray& rtf, QTextCursor& cursor, bool pasted = false);

// The face and fallbacks a font named in a report is shown with: the Chinese
// fixed faces keep their columns through a fixed-pitch CJK face.
QStringList ReportFontFamilies(const QString& face);

}  // namespace kv::report::ui
