#pragma once
// The report view: a rich-text view over the report document. The newest view is
// the current one (G_pBbView); module code reaches the report through it.
#include "platform/failure.h"
#include "platform/ui/display.h"
#include "report/ui/reportfile.h"
#include "report/ui/scriptrunner.h"
#include "views/cmdui.h"

#include <QClipboard>
#include <QColor>
#include <QTextCharFormat>
#include <QTextEdit>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <functional>
#include <string>
#include <utility>

class CBbDoc_KV;
class QMenu;
class QTimer;
namespace kv::report::ui {
class ReportLoad;
}

class CBbView_KV : public QTextEdit {
    Q_OBJECT
public:
    explicit CBbView_KV(CBbDoc_KV* document, QWidget* parent = nullptr);
    ~CBbView_KV() override;

    CBbDoc_KV* GetDocument() const { return m_document; }

    // The text-editing commands; the drawing-view commands go on to G_pCxView.
    bool OnCmdMsg(int id, CCmdUI* ui);

    // Loads a report file, RTF or plain text by its first bytes; a file that cannot
    // be read leaves the view as it is. Whether it was loaded; if not, `why` gets
    // a sentence naming the file, its size and what stands in the way.
    bool ReadFile(const std::string& path, std::string* why = nullptr);
    // Loads a text report just written as the RTF book it is about to become
    // would show (a save makes it that book). False, the view as it was, when
    // the text must go through the book.
    bool ReadTextReport(const std::string& path);
    // Carries out the report's script blocks: drawings become pictures, styled
    // blocks their text.
    // `endDrawing` as ScriptHooks::endDrawing.
    void RunScripts(std::string* endDrawing = nullptr);
    // Saves the report as RTF at `path`, which becomes the document's path before
    // the file is written; false (and said so) when it cannot be written.
    bool SaveAs(const std::string& path);
    // The same for RTF made elsewhere, saved as it stands.
    bool SaveAs(const std::string& path, const QByteArray& rtf);
    // SaveAs written on a thread of its own, of the report as it stands, while
    // the windows go on (the report may be edited or another shown meanwhile);
    // once it has ended a failure is said and `done` gets whether it was saved
    // and whether the view still shows that report unedited.
    void SaveAsBehind(const std::string& path, std::function<void(bool saved, bool shown)> done);
    // A book being read (ReadFile) shows its first pages at once; the rest comes
    // in a piece at a time while the windows go on. What needs all of the
    // report (a save, a print, a find, an edit, a script, a command) first reads
    // the rest at once: WholeDocument is the document then, whole.
    bool Loading() const { return m_loading != nullptr; }
    // The times the first piece of a book is read for and each turn of the
    // reading after it takes (120 and 36 ms); 0 reads a paragraph a piece.
    static void SetPieceTimes(std::chrono::milliseconds first, std::chrono::milliseconds each);
    static std::pair<std::chrono::milliseconds, std::chrono::milliseconds> PieceTimes();
    void WholeReport();
    QTextDocument* WholeDocument() {
        WholeReport();
        return document();
    }
    // Shows an RTF report that no file holds yet.
    void ShowRtf(const QByteArray& rtf);
    // Empties the view; an emptied view counts as unchanged.
    void ClearText();
    // Empties the view but for one line saying why the report cannot be shown
    // (ReadFile's answer), and forgets the report shown before, so that no save
    // writes over it.
    void ShowMissingReport(const std::string& why);
    // The whole report to the clipboard, its pictures and its last line's end with it.
    void CopyAll();
    // The clipboard pasted in front of the report, as 粘贴 pastes it.
    void PasteAtStart();

    void OnOpenRtf();     // 32771
    // 32847: saves where the report came from, or where the save dialog says when
    // it came from no file; false when not saved.
    bool OnSaveRtf();
    bool OnSaveRtfAs();   // 32848
    void OnSaveAsText();  // 32805
    void OnGotoLine();    // 32804
    void OnFind(bool replace);  // 57636, 57641
    void OnFindNext();          // 57640
    void OnFontColor();         // 57696
    void PasteSpecial();        // 57639: the clipboard's plain text
    // How long a paste of another program's copy waits for that program's
    // answer (5 s) before it is given up; the windows go on meanwhile.
    static void SetPasteWait(std::chrono::milliseconds wait);
    // The most bytes a paste of another program's copy gathers, all its
    // forms together, before it is given up as a late one is. KV's own
    // reports, the largest copies pasted here, run to tens of MB; other
    // programs' rich text spends more on the same text (pictures in RTF go
    // as hexadecimal, twice their bytes). Past this a copy is no report a
    // text view could take, and a program that sends without end costs no
    // more memory than this while the paste waits.
    static constexpr std::size_t kPasteMost = std::size_t{256} << 20;
    // For a test: the bound set (kPasteMost back after).
    static void SetPasteMostForTesting(std::size_t bytes);
    // "Line: %d" in the main window's first status pane.
    void ShowLineNo();
    // The right-button menu: the text-editing commands in their states.
    void BuildContextMenu(QMenu& menu);

protected:
    // The end of a save: the document unchanged, or the failure told.
    bool Saved(const std::string& path, const kv::platform::WriteResult& saved);
    // RTF on the clipboard (a word processor's, or a whole report) is read with
    // its formats and pictures; anything else as the text view reads it.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    // A copy also goes out as RTF, pictures included, for word processors.
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
    // Text dropped goes in where it is dropped (a selection of the view's own
    // moved or copied there); files dropped do nothing.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // A text report shown straight from its lines holds them in blocks of
    // many: before an edit the blocks it touches become the paragraphs a line
    // each that the book has, in the edit's own step to undo (`way` lives for
    // the edit), so that every edit and its undo go as in the book. `places`
    // and `undoCaret` as for LinesEdit. The view's caret and `edit` (if any)
    // keep their selections.
    using EditWay = std::optional<kv::report::ui::LinesEdit>;
    void MakeWayForEdit(EditWay& way, std::initializer_list<std::pair<int, int>> places, int undoCaret,
                        QTextCursor* edit = nullptr, bool textStays = false);
    // The way for an edit of the view's selection, which takes it out (or
    // puts text in at the caret).
    void MakeWayForEdit(EditWay& way);
    // The way for the key `event`, which edits the text.
    void MakeWayForKey(EditWay& way, const QKeyEvent* event);
    // The way for a format on the view's selection: the blocks of lines at
    // its ends become paragraphs, those it holds whole take the format as
    // they stand.
    void MakeWayForFormat(EditWay& way, const QTextCharFormat& format);
    // A Backspace or Delete of one character at the caret, and what the view
    // was once it was done.
    struct Removal {
        bool back;     // Backspace
        bool lineEnd;  // a paragraph end or a line's end taken out
        QTextCharFormat format;
        int caret, revision, undoSteps, redoSteps;
    };
    std::optional<Removal> RemovalBy(const QKeyEvent* event) const;
    // The key after the way is made for it (keyPressEvent).
    void KeyPressed(QKeyEvent* event, bool edits);
    // The last Backspace or Delete that split lines.
    std::optional<Removal> m_removal;
    // Puts what `source` holds in at the caret (insertFromMimeData once the
    // way is made). True when it went in through its RTF, which ends in a
    // change of format (LinesEdit::EndsInFormat); an RTF form with no
    // document in it puts in the text instead, whose end is then the end of
    // what changed, where redo leaves the caret all the same.
    bool InsertData(const QMimeData* source);
    // Copy and cut (commands and keys) put the selection's data on the
    // clipboard as the selection is now, under the wait cursor; any other use
    // of the selection (the selection offered to other programs, a drag) takes
    // it when asked.
    void CopyOrCut(bool cut);
    // Drags the selection: moved within the view, copied to another program.
    void DragSelection();
    // The selection just offered to other programs (the X11 selection, set at
    // every selection) goes as its plain text alone.
    void OfferedToOtherPrograms();
    // The report's text for other programs made ahead, a moment after it is
    // shown, so that a selection of it is a cut of that text
    // (OfferedTextAhead).
    void MakeOfferedTextAhead();
    // The text as it stands is what the report's file holds, or no change of the
    // user's: the document asks nothing about it.
    void MarkUnmodified();
    // Before a load: no caret in the document while the new text goes in. Gives
    // where it stood (anchor, position) for a load that does not take place.
    std::pair<int, int> CaretLeftOutOfTheLoad();
    // After a load that did not take place: the caret back where it stood.
    void CaretPutBack(std::pair<int, int> caret);
    // After a load: the caret and the view at the start.
    void ShownFromTheTop();
    // A report's document filled elsewhere in place of the view's own, which
    // goes: the report layout's watches and the pictures' handler go on it.
    void AdoptDocument(std::unique_ptr<QTextDocument> filled);
    // The document's modified flag is the report's (the one watch there is).
    void WatchModified(QTextDocument* doc);
    // The report layout (`own`) or the text view's own, which draws all rich
    // text can hold; FitLayout takes the report layout when it draws all the
    // document holds.
    void UseLayout(bool own);
    void FitLayout();

    // The next piece of the book being read, from the event loop.
    void ReadOn();
    // Ends the piece of the book left open before `event` meets the document.
    void SettleLoadFor(const QEvent* event);
    // A report about to take the place of the one coming in: the load stops,
    // and goes on where `replaced` is false (the new one did not come).
    std::unique_ptr<kv::report::ui::ReportLoad> LoadGivingWay();
    void LoadKept(std::unique_ptr<kv::report::ui::ReportLoad> earlier, bool replaced);

    CBbDoc_KV* m_document;
    QMetaObject::Connection m_modifiedWatch;  // of the view's document
    std::unique_ptr<kv::report::ui::ReportLoad> m_loading;
    // Whether 粘贴 may run: the view takes edits and the clipboard holds what
    // it can take. The bars ask at every update, and each question of the
    // clipboard goes to the display server and to the program that copied:
    // its answer is kept until the clipboard changes (a question that ran out
    // of time is no answer, and is not kept).
    bool CanPasteHere() const;
    mutable std::optional<bool> m_clipboardTaken;
    // Another program's copy on the clipboard or its selection (`mode`) pasted
    // (its plain text alone for 特别粘贴) once that program gives its data,
    // which is asked aside: the caret and the selection as they are now are
    // where it goes, if the report is as it is now by then; else it is not
    // pasted, and the message line says so, as when the program does not
    // answer in time or gives more than kPasteMost. A paste whose place a
    // later one took, in this view or another, is not pasted and tells
    // nothing. False where it is not asked aside (Qt's clipboard is asked
    // then).
    bool PasteAside(QClipboard::Mode mode, bool plainText);
    void PasteGiven(std::uint64_t paste, std::unique_ptr<QMimeData> data, kv::platform::ui::CopyAnswer how);
    // 特别粘贴's insertion of the plain text of `data`.
    void PastePlainText(const QMimeData* data);
    // The paste waiting for another program's data, and where it goes.
    struct PasteAsked {
        std::uint64_t number;
        bool plainText;
        const QTextDocument* doc;
        int revision, anchor, position;
        unsigned shown;
    };
    std::optional<PasteAsked> m_pasteAsked;
    std::uint64_t m_pastesAsked = 0;
    QTimer* m_loadPieces = nullptr;
    class CFindReplaceDlg* m_find = nullptr;
    // The format 字体与颜色设置 gave the caret alone among blocks of lines, for
    // what is typed next: the report is not changed for it (as in its book),
    // and the split an edit makes keeps it. Gone when the caret moves.
    std::optional<QTextCharFormat> m_caretFormat;
    bool m_copyNow = false;  // the selection's data is made at once (copy, cut)
    bool m_pressOnSelection = false;  // the button went down on the selection: a move drags it
    QPoint m_pressAt;  // where, in the viewport
    bool m_atEnd = false;  // the view shows the report's end
    unsigned m_shown = 0;  // counts the reports shown (loads and clears)
    kv::report::ui::PicturesMadeAhead m_picturesAhead;  // while ReadTextReport reads, for RunScripts
};

extern CBbView_KV* G_pBbView;

// Files whose names begin "NONAME" (any case) are single calculation's: its
// runs write them and its end removes them, so no user's report is kept there.
bool IsQuickRunName(const QString& fileName);

// One-shot switch: the next report loaded into a document is RTF (1) or plain text (0).
extern int G_bReadRtf;
// Saves are always RTF.
extern int G_bSaveRtf;
