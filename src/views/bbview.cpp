#include "views/bbview.h"

#include "app/commandids.h"
#include "base/globals.h"
#include "base/write_error.h"
#include "platform/failure.h"
#include "platform/parallel.h"
#include "platform/paths.h"
#include "report/ui/reportfile.h"
#include "report/ui/scriptrunner.h"
#include "views/bbdoc.h"
#include "views/childframe.h"
#include "views/cxview.h"

#include "report/ui/clipboard.h"
#include "report/ui/pictures.h"
#include "report/ui/reportlayout.h"
#include "report/ui/rtfreader.h"
#include "report/ui/rtfwriter.h"
#include "platform/textfile.h"
#include "platform/services.h"
#include "platform/ui/printer.h"
#include "views/dialogs/onefielddlgs.h"
#include "views/findreplace.h"
#include "widgets/ui/waitcursor.h"
#include "platform/ui/display.h"
#include "platform/ui/memorygiveback.h"

#include <algorithm>
#include <chrono>
#include <atomic>
#include <cstdint>
#include <cerrno>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QHash>
#include <QSet>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QUrl>
#include <QTextDocumentFragment>
#include <QTimer>
#include <cstdio>

namespace {
constexpr int kOpenRtf = 32771;
constexpr int kSaveRtf = 32847;
constexpr int kSaveRtfAs = 32848;
constexpr int kSaveAsText = 32805;
constexpr int kGotoLine = 32804;
constexpr int kClear = 12792;
}  // namespace

CBbView_KV* G_pBbView = nullptr;
int G_bReadRtf = 1;
int G_bSaveRtf = 1;

CBbView_KV::CBbView_KV(CBbDoc_KV* document, QWidget* parent) : QTextEdit(parent), m_document(document) {
    setObjectName("CBbView_KV");
    QTextEdit::document()->setDefaultFont(kv::report::ui::PlainReportFont());
    // Reports of any size: laid out where they are shown (the pictures' handler
    // goes on this layout).
    kv::report::ui::UseReportLayout(QTextEdit::document());
    kv::report::ui::KeepTextInPlace(this);
    kv::report::ui::DrawPicturesOnDemand(QTextEdit::document());
    // Blocks laid out at the bottom may turn out taller than reckoned: a view at
    // the end stays at the end.
    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { m_atEnd = value > 0 && value == bar->maximum(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_atEnd && bar->value() != maximum) bar->setValue(maximum);
    });
    WatchModified(QTextEdit::document());
    connect(this, &QTextEdit::cursorPositionChanged, this, &CBbView_KV::ShowLineNo);
    m_loadPieces = new QTimer(this);
    m_loadPieces->setInterval(0);
    connect(m_loadPieces, &QTimer::timeout, this, &CBbView_KV::ReadOn);
    QClipboard* clipboard = QApplication::clipboard();
    if (clipboard->supportsSelection())
        connect(clipboard, &QClipboard::selectionChanged, this, &CBbView_KV::OfferedToOtherPrograms);
    // A copy here or in another program, or the copying program gone.
    connect(clipboard, &QClipboard::dataChanged, this, [this] { m_clipboardTaken.reset(); });
    kv::platform::ui::WhenOtherProgramsCopyAnswers(this, [this] { m_clipboardTaken.reset(); });
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] { m_caretFormat.reset(); });
    // A key or a click that puts the caret where it already is drops the
    // format set for what is typed next, as the text view does.
    connect(this, &QTextEdit::currentCharFormatChanged, this, [this](const QTextCharFormat& format) {
        if (m_caretFormat && format != *m_caretFormat) m_caretFormat.reset();
    });
    G_pBbView = this;
}

namespace {
// A large report left for another frees what its blocks, layout lists and
// text held: that goes back once the program stands still, as after a run.
void GiveBackWhatALargeReportHeld(int charactersBefore) {
    constexpr int kLargeReportCharacters = 1 << 20;
    if (charactersBefore >= kLargeReportCharacters) kv::platform::ui::GiveBackMemoryWhenStill();
}
}  // namespace

CBbView_KV::~CBbView_KV() {
    // A book still coming in stops with its view.
    m_loading.reset();
    // The book written behind reads this view's document.
    kv::report::ui::FinishRtfWriteBehind();
    // A closed window must not stay the current report view.
    if (G_pBbView == this) G_pBbView = nullptr;
    // Its document goes with it: what a large report held goes back once
    // the program stands still.
    GiveBackWhatALargeReportHeld(document()->characterCount());
}

bool CBbView_KV::OnCmdMsg(int id, CCmdUI* ui) {
    using namespace kv::cmd;
    // The commands that work on the report take all of it; a copy takes the
    // selection as it stands, another report read or the view emptied stops it.
    static constexpr int kOnTheWhole[] = {kEditCut,    kEditPaste,  kEditClear,   kEditSelectAll, kEditPasteSpecial,
                                          kEditFind,   kEditReplace, kEditRepeat, kFontColor,     kSaveRtf,
                                          kSaveRtfAs,  kSaveAsText, kGotoLine,    kFilePrint,     kFilePrintPreview};
    if (!ui && std::find(std::begin(kOnTheWhole), std::end(kOnTheWhole), id) != std::end(kOnTheWhole)) WholeReport();
    switch (id) {
        case kEditUndo:
            if (ui) ui->enabled = document()->isUndoAvailable();
            else undo();
            return true;
        case kEditCut:
            if (ui) ui->enabled = textCursor().hasSelection() && !isReadOnly();
            else CopyOrCut(true);
            return true;
        case kEditCopy:
            if (ui) ui->enabled = textCursor().hasSelection();
            else CopyOrCut(false);
            return true;
        case kEditPaste:
            if (ui) ui->enabled = CanPasteHere();
            else paste();
            return true;
        case kEditClear:
            if (ui) {
                ui->enabled = textCursor().hasSelection() && !isReadOnly();
            } else if (textCursor().hasSelection() && !isReadOnly()) {
                // Nothing selected deletes nothing, and leaves what redo gives back.
                EditWay way;
                MakeWayForEdit(way);
                textCursor().removeSelectedText();
            }
            return true;
        case kEditSelectAll:
            if (!ui) selectAll();
            return true;
        case kEditPasteSpecial:
            if (ui) ui->enabled = CanPasteHere();
            else PasteSpecial();
            return true;
        case kEditFind:
            if (!ui) OnFind(false);
            return true;
        case kEditReplace:
            if (ui) ui->enabled = !isReadOnly();
            else OnFind(true);
            return true;
        case kEditRepeat:
            if (!ui) OnFindNext();
            return true;
        case kFontColor:
            if (!ui) OnFontColor();
            return true;
        case kOpenRtf:
            if (!ui) OnOpenRtf();
            return true;
        case kSaveRtf:
            if (!ui) OnSaveRtf();
            return true;
        case kSaveRtfAs:
            if (!ui) OnSaveRtfAs();
            return true;
        case kSaveAsText:
            if (!ui) OnSaveAsText();
            return true;
        case kGotoLine:
            if (!ui) OnGotoLine();
            return true;
        case kClear:
            if (!ui) ClearText();
            return true;
        case kFilePrint:
            if (!ui) {
                QPrinter& printer = kv::platform::ui::SharedPrinter();
                QPrintDialog dialog(&printer, this);
                if (dialog.exec() == QDialog::Accepted) kv::report::ui::PrintReport(*document(), &printer);
            }
            return true;
        case kFilePrintPreview:
            if (!ui) {
                QPrintPreviewDialog preview(&kv::platform::ui::SharedPrinter(), this);
                connect(&preview, &QPrintPreviewDialog::paintRequested, this,
                        [this](QPrinter* p) { kv::report::ui::PrintReport(*document(), p, true); });
                preview.exec();
            }
            return true;
        default:
            break;
    }
    if (id >= kZoomOut && id <= kShowPrevious && G_pCxView) return G_pCxView->OnCmdMsg(id, ui);
    return false;
}

namespace {
// The time the first piece of a book is read for before it is shown, and
// each turn of the reading after it between two turns of the event loop: the
// end of a piece left open, the reading, and the layout's taking the piece in.
// The window answers a key or a click within a turn and a paint; a turn
// of 28 ms leaves room below 50 ms for a dearer piece than reckoned or a busy
// machine's pauses, at a few milliseconds more of the loop's own for each turn.
std::chrono::milliseconds g_firstPiece{120};
std::chrono::milliseconds g_piece{28};
}  // namespace

void CBbView_KV::SetPieceTimes(std::chrono::milliseconds first, std::chrono::milliseconds each) {
    g_firstPiece = first;
    g_piece = each;
}

std::pair<std::chrono::milliseconds, std::chrono::milliseconds> CBbView_KV::PieceTimes() { return {g_firstPiece, g_piece}; }


bool CBbView_KV::ReadFile(const std::string& path, std::string* why) {
    // A book still being written to the file is read as written.
    kv::report::ui::FinishRtfWriteBehindTo(path);
    // Only a file: opening a pipe nobody writes to would wait for ever.
    if (std::string problem = kv::report::ui::ReportFileProblem(path); !problem.empty()) {
        if (why) *why = std::move(problem);
        return false;
    }
    QString file = QString::fromStdString(kv::platform::ResolveExisting(path));
    G_bReadRtf = kv::report::ui::LooksLikeRtf(file) ? 1 : 0;
    const CWaitCursor busy;
    auto earlier = LoadGivingWay();
    const auto caret = CaretLeftOutOfTheLoad();
    const int before = document()->characterCount();
    auto load = kv::report::ui::StartLoadingReport(document(), file, G_bReadRtf != 0, g_firstPiece);
    const bool loaded = load != nullptr;
    if (!loaded && why) *why = "计算书文件 " + path + " 不能读取。";
    if (!loaded) CaretPutBack(caret);
    LoadKept(std::move(earlier), loaded);
    if (loaded) {
        GiveBackWhatALargeReportHeld(before);
        if (m_document) m_document->SetPathName(file);
        ShownFromTheTop();
        if (!load->Whole()) {
            m_loading = std::move(load);
            m_loadPieces->start();
        }
    }
    G_bReadRtf = 1;
    return loaded;
}

namespace {
// The caret and selection where the user left them while more of the report
// comes in at its end: a cursor at the end would ride along with each piece
// (a selection grown to the book's end, a copy taking all of it). The view's
// place on the screen stays too.
class CaretStays {
public:
    explicit CaretStays(QTextEdit& view)
        : m_view(view), m_anchor(view.textCursor().anchor()), m_position(view.textCursor().position()),
          m_top(view.verticalScrollBar()->value()), m_left(view.horizontalScrollBar()->value()) {}
    ~CaretStays() {
        const QTextCursor now = m_view.textCursor();
        if (now.anchor() == m_anchor && now.position() == m_position) return;
        QTextCursor kept(m_view.document());
        kept.setPosition(m_anchor);
        kept.setPosition(m_position, QTextCursor::KeepAnchor);
        m_view.setTextCursor(kept);
        m_view.verticalScrollBar()->setValue(m_top);
        m_view.horizontalScrollBar()->setValue(m_left);
    }
    CaretStays(const CaretStays&) = delete;
    CaretStays& operator=(const CaretStays&) = delete;

private:
    QTextEdit& m_view;
    int m_anchor, m_position, m_top, m_left;
};
}  // namespace

bool CBbView_KV::event(QEvent* event) {
    SettleLoadFor(event);
    return QTextEdit::event(event);
}

bool CBbView_KV::viewportEvent(QEvent* event) {
    SettleLoadFor(event);
    return QTextEdit::viewportEvent(event);
}

void CBbView_KV::SettleLoadFor(const QEvent* event) {
    if (!m_loading) return;
    // A key, a click, a drop or a new size may move the caret into the piece
    // of the book a turn left open, edit, or read the document's frames: the
    // piece ends first. A paint, a move of the pointer or the wheel meets only
    // what the layout has taken in.
    switch (event->type()) {
        case QEvent::ShortcutOverride: case QEvent::KeyPress: case QEvent::InputMethod:
        case QEvent::MouseButtonPress: case QEvent::MouseButtonDblClick: case QEvent::ContextMenu:
        case QEvent::DragEnter: case QEvent::Drop: case QEvent::Resize:
            m_loading->Settle();
            break;
        default:
            break;
    }
}

void CBbView_KV::ReadOn() {
    const CaretStays caret(*this);
    // The layout takes in each piece as it comes, the scroll range with it.
    if (m_loading && !m_loading->ReadOn(g_piece)) return;
    m_loadPieces->stop();
    m_loading.reset();
    // The rest may hold what only the text view's own layout draws.
    FitLayout();
}

void CBbView_KV::WholeReport() {
    if (!m_loading) return;
    const CWaitCursor busy;
    {
        const CaretStays caret(*this);
        m_loading->ReadAll();
    }
    ReadOn();
}

std::unique_ptr<kv::report::ui::ReportLoad> CBbView_KV::LoadGivingWay() {
    m_loadPieces->stop();
    if (m_loading) m_loading->Settle();
    return std::move(m_loading);
}

void CBbView_KV::LoadKept(std::unique_ptr<kv::report::ui::ReportLoad> earlier, bool replaced) {
    if (replaced || !earlier) return;
    m_loading = std::move(earlier);
    m_loadPieces->start();
}

bool CBbView_KV::ReadTextReport(const std::string& path) {
    kv::report::ui::FinishRtfWriteBehindTo(path);
    const QString file = QString::fromStdString(path);
    const CWaitCursor busy;
    auto earlier = LoadGivingWay();
    const auto caret = CaretLeftOutOfTheLoad();
    const int before = document()->characterCount();
    if (!kv::report::ui::LoadTextReportAsBook(document(), file, &m_picturesAhead,
                                              [this](std::unique_ptr<QTextDocument> filled) { AdoptDocument(std::move(filled)); })) {
        CaretPutBack(caret);
        LoadKept(std::move(earlier), false);
        return false;
    }
    earlier.reset();
    GiveBackWhatALargeReportHeld(before);
    if (m_document) m_document->SetPathName(file);
    ShownFromTheTop();
    MakeOfferedTextAhead();
    return true;
}

void CBbView_KV::AdoptDocument(std::unique_ptr<QTextDocument> filled) {
    // The first document is the text view's own, which goes as it takes
    // another; one adopted before is the view's, and goes here.
    std::unique_ptr<QTextDocument> left(document()->parent() == this ? document() : nullptr);
    QTextDocument* const doc = filled.release();
    doc->setParent(this);
    kv::report::ui::DrawPicturesOnDemand(doc);
    WatchModified(doc);
    setDocument(doc);
    left.reset();
    kv::report::ui::KeepTextInPlace(this);
}

void CBbView_KV::WatchModified(QTextDocument* doc) {
    disconnect(m_modifiedWatch);
    m_modifiedWatch = connect(doc, &QTextDocument::modificationChanged, this, [this](bool changed) {
        if (m_document) m_document->SetModifiedFlag(changed);
    });
}

void CBbView_KV::MakeOfferedTextAhead() {
    // Once the report is on the screen: what is made then does not compete
    // with its first paint.
    constexpr int kShownMs = 1000;
    QTimer::singleShot(kShownMs, this, [this] {
        // The making holds the text the load read until it ends: a large
        // report left meanwhile is let go only then, after the give-back that
        // its leaving armed may have run.
        const unsigned shown = m_shown;
        const int characters = document()->characterCount();
        kv::report::ui::OfferedTextAhead::Of(document(), [view = QPointer<CBbView_KV>(this), shown, characters] {
            if (!view || view->m_shown != shown) GiveBackWhatALargeReportHeld(characters);
        });
    });
}

void CBbView_KV::RunScripts(std::string* endDrawing) {
    WholeReport();
    kv::report::ui::ScriptHooks hooks;
    hooks.showDrawing = [](const std::string& dxf) {
        if (G_pCxView) G_pCxView->LoadDxf(dxf);
    };
    hooks.currentPicture = [](int widthMm, int heightMm, std::string& png) {
        return G_pCxView && G_pCxView->MakeReportPicture(widthMm, heightMm, png);
    };
    hooks.ahead = &m_picturesAhead;
    hooks.endDrawing = endDrawing;
    kv::report::ui::RunScripts(this, hooks);
    m_picturesAhead.Clear();
    MakeOfferedTextAhead();
}

bool CBbView_KV::SaveAs(const std::string& path) {
    // Saved after the book written there, which would otherwise replace it.
    kv::report::ui::FinishRtfWriteBehindTo(path);
    // The name goes first: a report that could not be saved must not stay under
    // the name of the file it was read from (the cover of the combined report).
    if (m_document) m_document->SetPathName(QString::fromStdString(path));
    return Saved(path, kv::report::ui::WriteRtfFile(*WholeDocument(), path));
}

bool CBbView_KV::SaveAs(const std::string& path, const QByteArray& rtf) {
    kv::report::ui::FinishRtfWriteBehindTo(path);
    if (m_document) m_document->SetPathName(QString::fromStdString(path));
    return Saved(path, kv::platform::WriteFileAtomically(
                           path, std::string_view(rtf.constData(), static_cast<std::size_t>(rtf.size()))));
}

void CBbView_KV::SaveAsBehind(const std::string& path, std::function<void(bool saved, bool shown)> done) {
    WholeReport();
    if (m_document) m_document->SetPathName(QString::fromStdString(path));
    // What is written is the report as it stands now.
    MarkUnmodified();
    const unsigned shown = m_shown;
    kv::report::ui::WriteRtfFileBehind(
        *document(), path, [this, shown, path, done = std::move(done)](const kv::platform::WriteResult& saved) {
            // Whether the view still shows the report as written: not another
            // one, nor the user's edits of it.
            const bool same = shown == m_shown && !document()->isModified();
            if (!saved) {
                if (same) document()->setModified(true);
                kv::TellFailedWrite(kv::FailedWrite::Save, path, saved.Reason());
            }
            if (!done) return;
            // The outcome goes to the window that showed the run, whichever is
            // in front now: its views are the current ones while it is told.
            const QPointer<CBbView_KV> report = G_pBbView;
            const QPointer<CCxView_KV> drawing = G_pCxView;
            for (QWidget* up = parentWidget(); up; up = up->parentWidget())
                if (auto* frame = dynamic_cast<CChildFrameBase*>(up)) {
                    frame->OnActivate();
                    break;
                }
            done(saved.ok(), same);
            G_pBbView = report;
            G_pCxView = drawing;
        });
}

bool CBbView_KV::Saved(const std::string& path, const kv::platform::WriteResult& saved) {
    if (!saved) {
        kv::TellFailedWrite(kv::FailedWrite::Save, path, saved.Reason());
        return false;
    }
    MarkUnmodified();
    return true;
}

void CBbView_KV::ShowRtf(const QByteArray& rtf) {
    const CWaitCursor busy;
    auto earlier = LoadGivingWay();
    const auto caret = CaretLeftOutOfTheLoad();
    if (!kv::report::ui::ReadRtf(rtf, document())) {
        CaretPutBack(caret);
        LoadKept(std::move(earlier), false);
        return;
    }
    earlier.reset();
    ShownFromTheTop();
}

std::pair<int, int> CBbView_KV::CaretLeftOutOfTheLoad() {
    // A caret in the document would be carried to the end of the new text, or
    // select all of it; moved from there, the view would lay the whole report
    // out to repaint where it had stood. The view has none while a report goes in,
    // and keeps no picture drawn for the report before.
    const QTextCursor caret = textCursor();
    setTextCursor(QTextCursor());
    kv::report::ui::ForgetDrawnPictures(document());
    // A report goes in through the report layout, which learns its blocks as they come.
    UseLayout(true);
    return {caret.anchor(), caret.position()};
}

void CBbView_KV::UseLayout(bool own) {
    QTextDocument* doc = document();
    if (own == (kv::report::ui::ReportLayoutOf(doc) != nullptr)) return;
    // The pictures' handler, with what it has drawn, goes on to the new layout.
    auto* pictures = dynamic_cast<QObject*>(doc->documentLayout()->handlerForObject(QTextFormat::ImageObject));
    if (own) {
        kv::report::ui::UseReportLayout(doc);
        kv::report::ui::KeepTextInPlace(this);
    } else {
        // A document without a layout makes the text view's own when one is asked for.
        doc->setDocumentLayout(nullptr);
    }
    if (pictures) doc->documentLayout()->registerHandler(QTextFormat::ImageObject, pictures);
}

void CBbView_KV::FitLayout() {
    UseLayout(kv::report::ui::ReportLayoutDraws(document()));
}

void CBbView_KV::CaretPutBack(std::pair<int, int> caret) {
    // Without a caret the view would take no key and no click.
    const int last = document()->characterCount() - 1;
    QTextCursor back(document());
    back.setPosition(std::clamp(caret.first, 0, last));
    back.setPosition(std::clamp(caret.second, 0, last), QTextCursor::KeepAnchor);
    FitLayout();
    setTextCursor(back);
}

void CBbView_KV::ShownFromTheTop() {
    ++m_shown;
    FitLayout();
    m_atEnd = false;
    QTextCursor top(document());
    setTextCursor(top);
    MarkUnmodified();
    if (kv::report::ui::ReportLayout* layout = kv::report::ui::ReportLayoutOf(document())) layout->SendSizeNews();
}

void CBbView_KV::ClearText() {
    LoadGivingWay();
    ++m_shown;
    const int before = document()->characterCount();
    clear();
    GiveBackWhatALargeReportHeld(before);
    FitLayout();
    document()->setProperty(kv::report::ui::kHoldsBlocksOfLines, false);
    MarkUnmodified();
}

void CBbView_KV::MarkUnmodified() {
    document()->setModified(false);
    // Emptying the text editor leaves its document saying "modified" without
    // telling anyone when that is taken back: the report document is told here.
    if (m_document) m_document->SetModifiedFlag(false);
}

void CBbView_KV::ShowMissingReport(const std::string& why) {
    LoadGivingWay();
    ++m_shown;
    const int before = document()->characterCount();
    clear();
    GiveBackWhatALargeReportHeld(before);
    FitLayout();
    document()->setProperty(kv::report::ui::kHoldsBlocksOfLines, false);
    QTextCursor(document()).insertText(QString::fromStdString(why));
    if (m_document) m_document->SetPathName(QString());
    document()->setModified(false);
}

void CBbView_KV::MakeWayForEdit(EditWay& way, std::initializer_list<std::pair<int, int>> places, int undoCaret,
                                QTextCursor* edit, bool textStays) {
    // An edit goes into the whole report.
    WholeReport();
    QTextDocument* doc = document();
    if (!kv::report::ui::HoldsBlocksOfLines(doc)) return;
    QTextCursor caret = textCursor();
    const std::pair<int, int> shown{caret.anchor(), caret.position()};
    const std::pair<int, int> edited{edit ? edit->anchor() : 0, edit ? edit->position() : 0};
    const std::optional<QTextCharFormat> typed = m_caretFormat;
    way.emplace(doc, places, undoCaret, textStays);
    if (!way->Split()) return;
    // The split moves no text; a selection ending at the start of a line is
    // carried back over the line's new paragraph end: only then is it put
    // back (which scrolls to it).
    auto putBack = [doc](QTextCursor& cursor, std::pair<int, int> was) {
        if (cursor.anchor() == was.first && cursor.position() == was.second) return false;
        cursor = QTextCursor(doc);
        cursor.setPosition(was.first);
        cursor.setPosition(was.second, QTextCursor::KeepAnchor);
        return true;
    };
    if (QTextCursor now = textCursor(); putBack(now, shown)) setTextCursor(now);
    if (edit) putBack(*edit, edited);
    // The split changed the text before the caret, which drops the format
    // set for what is typed next.
    if (typed) {
        setCurrentCharFormat(*typed);
        m_caretFormat = typed;
    }
}

void CBbView_KV::MakeWayForEdit(EditWay& way) {
    const QTextCursor caret = textCursor();
    MakeWayForEdit(way, {{caret.selectionStart(), caret.selectionEnd()}}, caret.selectionEnd());
}

namespace {
// The end of the line holding `position`: the line separator of a block of
// lines or the block's end.
int LineEnd(const QTextDocument* doc, int position) {
    const QTextBlock block = doc->findBlock(position);
    const qsizetype next = block.text().indexOf(QChar::LineSeparator, position - block.position());
    return next >= 0 ? block.position() + static_cast<int>(next) : block.position() + block.length() - 1;
}
}  // namespace

void CBbView_KV::MakeWayForKey(EditWay& way, const QKeyEvent* event) {
    const QTextCursor caret = textCursor();
    const int at = caret.position();
    if (event->matches(QKeySequence::DeleteEndOfLine)) {
        // From the anchor to the end of the caret's line.
        const int end = LineEnd(document(), at);
        const int from = std::min(caret.anchor(), end), to = std::max(caret.anchor(), end);
        return MakeWayForEdit(way, {{from, to}}, to);
    }
    if (caret.hasSelection()) return MakeWayForEdit(way);
    const bool backspace =
        event->key() == Qt::Key_Backspace && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::GroupSwitchModifier));
    if (backspace || event->matches(QKeySequence::Backspace) || event->matches(QKeySequence::DeleteStartOfWord))
        return MakeWayForEdit(way, {{at - 1, at}}, at);
    if (event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord)) {
        // Undone, the caret goes after what was taken out: a character, or
        // the rest of a word (within its line; a line's end alone).
        const int end = LineEnd(document(), at);
        int to = at + 1;
        if (at < end) {
            QTextCursor next = caret;
            next.movePosition(event->matches(QKeySequence::Delete) ? QTextCursor::NextCharacter : QTextCursor::NextWord);
            to = std::clamp(next.position(), at + 1, end);
        }
        return MakeWayForEdit(way, {{at, to}}, to);
    }
    MakeWayForEdit(way, {{at, at}}, at);
}

void CBbView_KV::MakeWayForFormat(EditWay& way, const QTextCharFormat& format) {
    // Undone, a format leaves the caret at the end of the first piece of text
    // it changed: at most the selection's first line (or the paragraph end
    // it starts at), less where that line's text was put in piece by piece
    // (an undone replace). Where the piece ends is seen by setting the format
    // there and taking it back, outside the step.
    const QTextCursor caret = textCursor();
    const int start = caret.selectionStart(), end = caret.selectionEnd();
    const int lineEnd = std::min(end, LineEnd(document(), start));
    int undoCaret = start + 1;
    if (lineEnd > start && kv::report::ui::HoldsBlocksOfLines(document())) {
        QTextCursor piece(document());
        piece.setPosition(start);
        piece.setPosition(lineEnd, QTextCursor::KeepAnchor);
        piece.mergeCharFormat(format);
        QTextCursor back(document());
        document()->undo(&back);
        undoCaret = back.position();
    }
    MakeWayForEdit(way, {{start, start}, {end, end}}, undoCaret, nullptr, true);
}

void CBbView_KV::OnOpenRtf() {
    auto path = kv::platform::FileDialogs().GetOpenFileName(
        {"读入RTF文件", "RTF文件(*.RTF)|*.RTF|文本文件(*.TXT)|*.TXT|所有文件(*.*)|*.*||", "RTF", ""});
    // The report read takes the place of an edit in the pane: asked about first.
    if (!path || (m_document && !m_document->SaveModified())) return;
    std::string why;
    if (!ReadFile(*path, &why)) kv::MessageBox(why, kv::MB_OK | kv::MB_ICONERROR);
}

bool IsQuickRunName(const QString& fileName) { return kv::platform::IsQuickRunName(fileName.toStdString()); }

bool CBbView_KV::OnSaveRtf() {
    // A project window's document is named after its module until a report is
    // read. A quick calculation's report is saved under a name of the user's:
    // the next quick run writes its own, and the mode's end removes it.
    if (m_document && m_document->GetPathName().contains('/') &&
        !IsQuickRunName(QFileInfo(m_document->GetPathName()).fileName()))
        return SaveAs(m_document->GetPathName().toStdString());
    return OnSaveRtfAs();
}

bool CBbView_KV::OnSaveRtfAs() {
    const std::string folder = m_document && m_document->GetPathName().contains('/')
                                   ? QFileInfo(m_document->GetPathName()).absolutePath().toStdString() + "/"
                                   : std::string();
    auto path = kv::platform::AskSaveFileName({"更名保存RTF文件", "RTF文件(*.RTF)|*.RTF||", "", folder}, G_strWorkPath);
    return path && SaveAs(*path);
}

void CBbView_KV::OnSaveAsText() {
    auto path = kv::platform::AskSaveFileName(
        {"保存文件为文本文件", "文本文件(*.TXT)|*.TXT|所有文件(*.*)|*.*||", "", ""}, G_strWorkPath);
    if (path) kv::report::ui::FinishRtfWriteBehindTo(*path);
    if (path && !kv::report::ui::SaveReportText(*document(), QString::fromStdString(*path)))
        kv::TellFailedWrite(kv::FailedWrite::Save, *path, kv::platform::ReasonOf(errno));
}

void CBbView_KV::OnGotoLine() {
    CDlgGotoLine dlg(this);
    if (dlg.exec() == QDialog::Accepted) {
        const CWaitCursor busy;
        kv::report::ui::ScrollToLine(this, dlg.m_nLine);
    }
    ShowLineNo();
}

void CBbView_KV::ShowLineNo() {
    auto* main = qobject_cast<QMainWindow*>(window());
    if (!main) return;
    if (auto* pane = main->findChild<QLabel*>("pane1")) pane->setText(kv::report::ui::LineStatusText(this));
}

void CBbView_KV::BuildContextMenu(QMenu& menu) {
    using namespace kv::cmd;
    struct Item {
        int id;  // 0: separator
        const char* text;
    };
    static const Item items[] = {
        {kEditUndo, "恢复\tCtrl+Z"},
        {0, nullptr},
        {kEditCut, "剪切\tCtrl+X"},
        {kEditCopy, "拷贝\tCtrl+C"},
        {kEditPaste, "粘贴\tCtrl+V"},
        {kEditPasteSpecial, "特别粘贴"},
        {kEditClear, "删除选择的文字"},
        {kEditSelectAll, "全选"},
        {0, nullptr},
        {kGotoLine, "跳到指定行"},
        {kEditFind, "寻找\tCtrl+F"},
        {kEditRepeat, "寻找下一个\tF3"},
        {kEditReplace, "替换\tCtrl+H"},
        {0, nullptr},
        {kOleInsertNew, "插入对象"},
        {kOleEditLinks, "连接对象"},
        {kOleEditProperties, "对象属性\tAlt+Enter"},
        {0, nullptr},
        {kFontColor, "字体与颜色设置"},
        {0, nullptr},
        {kOpenRtf, "读入RTF文件"},
        {kSaveRtf, "保存RTF文件"},
        {kSaveRtfAs, "更名保存RTF文件"},
        {kSaveAsText, "保存文件为文本文件"},
    };
    for (const Item& item : items) {
        if (!item.id) {
            menu.addSeparator();
            continue;
        }
        const int id = item.id;
        CCmdUI state;
        // Embedded objects cannot be inserted or linked here: no handler, no action.
        state.enabled = OnCmdMsg(id, &state) && state.enabled;
        QAction* action = menu.addAction(QString::fromUtf8(item.text), [this, id] { OnCmdMsg(id, nullptr); });
        action->setEnabled(state.enabled);
    }
}

namespace {
bool HasRtf(const QStringList& forms) {
    return forms.contains(QStringLiteral("text/rtf")) || forms.contains(QStringLiteral("application/rtf")) ||
           forms.contains(QStringLiteral("text/richtext"));
}
bool HasRtf(const QMimeData* source) {
    // The forms asked for once: each question of another program's copy is a
    // round trip to the display server.
    return source && HasRtf(source->formats());
}
// Whether a copy offering `forms` is one the view takes: RTF, or what the
// text edit takes (text, a list of addresses given as its text, HTML, Qt's
// two rich-text forms), by the names Qt's clipboard gives them. Another
// program's text is taken as offered, not read to see whether it is empty.
bool TakesForms(const QStringList& forms) {
    return HasRtf(forms) || forms.contains(QStringLiteral("text/plain")) ||
           forms.contains(QStringLiteral("text/uri-list")) || forms.contains(QStringLiteral("text/html")) ||
           forms.contains(QStringLiteral("application/x-qrichtext")) ||
           forms.contains(QStringLiteral("application/x-qt-richtext"));
}
}  // namespace

namespace {
// Whether `source` is another program's copy on the clipboard whose forms that
// program has not told yet (it is stopped, or busy). Qt's clipboard would ask
// it on the window thread, seconds at each question, and a paste whose first
// question runs out of time is a crash in Qt's text edit: such a copy is not
// pasted, as 粘贴 is off for it.
bool NotToldYet(const QMimeData* source) {
    if (!source || source != QApplication::clipboard()->mimeData()) return false;
    const std::optional<kv::platform::ui::OtherProgramsCopy> other = kv::platform::ui::OtherProgramsCopyForms();
    return other && !other->answered;
}
}  // namespace

bool CBbView_KV::CanPasteHere() const {
    if (!(textInteractionFlags() & Qt::TextEditable)) return false;
    if (m_clipboardTaken) return *m_clipboardTaken;
    // Another program's copy: its forms are asked aside, and 粘贴 is off
    // until the program answers (it is told then).
    if (const std::optional<kv::platform::ui::OtherProgramsCopy> other = kv::platform::ui::OtherProgramsCopyForms()) {
        if (!other->answered) return false;
        m_clipboardTaken = TakesForms(other->forms);
        return *m_clipboardTaken;
    }
    // A "no" that took this long is the question running out of time (the
    // copying program stopped or busy), not the program's answer: it is
    // asked again, as Ctrl+V would paste what the program gives once it
    // answers. A program answers in milliseconds; the display's wait for one
    // that does not is seconds.
    constexpr qint64 kNoAnswerMs = 1000;
    QElapsedTimer asking;
    asking.start();
    const QMimeData* held = QApplication::clipboard()->mimeData();
    const bool taken = held && canInsertFromMimeData(held);
    if (taken || asking.elapsed() < kNoAnswerMs) m_clipboardTaken = taken;
    return taken;
}

bool CBbView_KV::canInsertFromMimeData(const QMimeData* source) const {
    return HasRtf(source) || QTextEdit::canInsertFromMimeData(source);
}

namespace {

// A selection as clipboard data: "text/rtf" (pictures included), "text/html"
// and "text/plain", each made only when a program asks for it and kept once
// made. The copied part of the report is taken when the data is made (a copy,
// a drag), or only when a rich form is first asked for; until then the plain
// text is read from the report itself. The selection X11 offers to other
// programs at every selection (which a clipboard manager may read at once,
// again and again) is its plain text alone: a select-all of a large report
// would otherwise copy it whole and write it out as RTF and HTML on the
// window's thread. That text is made as soon as it is offered, on a thread of
// its own from a copy of the report's characters, so that the first program to
// read it (at once, most often) waits only for what is not made yet.
// The part first..last of `document`, taken under the wait cursor.
kv::report::ui::TakenPart TakeBusy(const QTextDocument& document, int start, int end) {
    const CWaitCursor busy;
    return kv::report::ui::TakePart(document, start, end);
}

class SelectionData : public QMimeData, public kv::platform::ui::FormsMadeWhereSent {
public:
    // The part taken now (a copy, a cut). Its text for other programs is
    // cut at once aside (`cut`) from the text made ahead (OfferedTextAhead)
    // when that is made; else it is made at once aside from `known`, the
    // report's raw text as the load read it (shared, not copied: see
    // KnownRawText), when that is known; else from the part when it is asked
    // for.
    // `cutBytes`: the bytes of the text `cut` gives, when known (-1: not).
    SelectionData(const QWidget* view, kv::report::ui::TakenPart taken, const QString& known, int start, int end,
                  kv::report::ui::OfferedTextAhead::Cutting cut, qsizetype cutBytes)
        : m_view(view), m_taken(std::move(taken)), m_copied(true), m_cutBytes(cut ? cutBytes : -1) {
        StartMakingText(known, start, end, std::move(cut));
    }
    // The part of a text report's blocks of lines taken now (a copy, a
    // cut): its RTF and HTML are made at once on a thread of their own, from
    // the part's formats and the report's raw text as loaded, with no copy of
    // the part made here; its text as above.
    SelectionData(const QWidget* view, std::shared_ptr<const kv::report::ui::LinesPart> lines, const QString& known,
                  int start, int end, kv::report::ui::OfferedTextAhead::Cutting cut, qsizetype cutBytes)
        : m_view(view), m_copied(true), m_cutBytes(cut ? cutBytes : -1) {
        const bool cutAhead = static_cast<bool>(cut);
        StartMakingText(known, start, end, std::move(cut));
        // Other programs' requests are told apart from now on (see formats).
        kv::platform::ui::AnsweringAnotherProgram();
        m_rich = kv::report::ui::FormsMadeAside::Start(
            [lines = std::move(lines), text = cutAhead ? m_making : nullptr](
                const kv::report::ui::FormsMadeAside::Give& give, const std::atomic<bool>& stop) mutable {
                // A text cut from the one made ahead, which a program pasting
                // at once takes, goes first: it is a few milliseconds alone,
                // many more beside the copies and the memory the part's
                // document takes.
                if (text) text->Form("utf8");
                text.reset();
                const std::unique_ptr<QTextDocument> part = lines->Document(&stop);
                lines.reset();
                if (!part || stop) return;
                give("text/html", kv::report::ui::ReportHtml(*part));
                if (stop) return;
                give("text/rtf", kv::report::ui::WriteRtfOfPart(*part));
            },
            [] { kv::platform::ui::GiveBackMemoryWhenStill(); });
    }
    SelectionData(const QWidget* view, const QTextDocument* document, int start, int end)
        : m_view(view), m_document(document), m_start(start), m_end(end), m_revision(document->revision()) {
        // Text put in or taken out (typed over, another report shown) leaves
        // at the selection's places text that was not selected: the offer then
        // gives nothing. A change of formats keeps the places and the text,
        // and so does one past the selection's end (a book's rest coming in).
        QObject::connect(document, &QTextDocument::contentsChange, this, [this](int from, int removed, int added) {
            if (from >= m_end) return;
            // A text report's lines made paragraphs keep their text.
            if (kv::report::ui::SplittingLines(m_document)) {
                m_revision = m_document->revision();
                return;
            }
            if (removed != added || TextChangedWithin(from, from + added)) {
                m_document = nullptr;
                StopMaking();
            }
        });
    }
    // What is still being made is of no use: its thread ends at its next
    // step, unwaited. The forms made (tens of megabytes for a large part)
    // are let go on a thread of their own, those the threads that made
    // them still hold too (the last one to let a form go frees it): it is
    // mostly as the next copy takes their place that they go, the window
    // thread waiting meanwhile.
    ~SelectionData() override {
        StopMaking();
        if (!m_text.isEmpty() || !m_utf8.isEmpty() || !m_made.isEmpty() || m_making || m_rich)
            kv::report::ui::FormsMadeAside::Start(
                [text = std::move(m_text), utf8 = std::move(m_utf8), made = std::move(m_made),
                 making = std::move(m_making), rich = std::move(m_rich), ahead = std::move(m_ahead)](
                    const kv::report::ui::FormsMadeAside::Give&, const std::atomic<bool>&) mutable {
                    text = QString();
                    utf8 = QByteArray();
                    made.clear();
                    making.reset();
                    rich.reset();
                    ahead.reset();
                });
    }

    QStringList formats() const override {
        if (m_plainOnly) return {"text/plain"};
        if (m_bound > 0 && m_within == 0) {
            if (m_outside == Outside::Nothing) return {};
            if (m_outside == Outside::PlainText) return {"text/plain"};
        }
        // A copy's rich forms are offered to other programs once they are
        // made: another program's request is answered on the window thread,
        // which would stand still until the form was made. A program pasting
        // meanwhile (it asks which forms there are first) takes the text.
        // Within the program every form is offered, and waited for.
        if (m_rich && m_within == 0 && kv::platform::ui::AnsweringAnotherProgram()) {
            QStringList ready;
            for (const char* type : {"text/rtf", "text/html"})
                if (m_made.contains(type) || m_rich->Made(type)) ready << type;
            return ready << "text/plain";
        }
        return {"text/rtf", "text/html", "text/plain"};
    }

    // A drag's part as other programs may have it: `bound` bytes at most in
    // any form (LargestDropBytes). Its plain text is made now: a part whose
    // text passes the bound is offered to no other program, one whose text is
    // a good share of it as its plain text alone (its RTF and HTML, some times
    // longer, would pass it); a rich form that still passes it is refused
    // when asked for. Within this program the part goes whole.
    void BoundForOtherPrograms(std::size_t bound) const {
        m_bound = bound;
        // A text cut aside from the text made ahead is not waited for (its
        // pieces inflated there): its length is known.
        const std::size_t text =
            static_cast<std::size_t>(m_utf8.isNull() && m_cutBytes >= 0 ? m_cutBytes : PlainUtf8().size());
        m_textBytes = text;
        m_outside = text > bound ? Outside::Nothing : text > bound / 4 ? Outside::PlainText : Outside::All;
    }
    bool OfferedToNoOtherProgram() const { return m_bound > 0 && m_outside == Outside::Nothing; }
    std::size_t TextBytes() const { return m_textBytes; }
    // Says that the part was too large for a drop in another program.
    void TellTooLarge(std::size_t bytes) const {
        if (m_toldTooLarge) return;
        m_toldTooLarge = true;
        TellDropTooLarge(bytes, m_bound);
    }
    std::size_t Bound() const { return m_bound; }
    // Says that `bytes` were too large for a drop in another program, which
    // takes `bound` at most.
    static void TellDropTooLarge(std::size_t bytes, std::size_t bound) {
        const double megabytes = static_cast<double>(bytes) / (1 << 20), most = static_cast<double>(bound) / (1 << 20);
        char text[400];
        std::snprintf(text, sizeof text,
                      "拖动的内容有 %.1f MB，一次拖放最多只能带给其他程序 %.1f MB，没有拖过去。\n"
                      "请用“拷贝”（Ctrl+C）后在那里粘贴。",
                      megabytes, most);
        // Not from within the display's request that asked for it.
        QTimer::singleShot(0, qApp, [message = std::string(text)] { kv::MessageBox(message, kv::MB_OK | kv::MB_ICONWARNING); });
    }
    // While it lives, `data` (a part of a report of this program) is offered
    // whole: a drop or a paste within the program takes every form.
    class Within {
    public:
        explicit Within(const QMimeData* data) : m_part(dynamic_cast<const SelectionData*>(data)) {
            if (m_part) ++m_part->m_within;
        }
        ~Within() {
            if (m_part) --m_part->m_within;
        }
        Within(const Within&) = delete;
        Within& operator=(const Within&) = delete;

    private:
        const SelectionData* m_part;
    };
    // Offered to other programs as the X11 selection: plain text alone. Of
    // a report whose text was made ahead it is cut from that text when it is
    // first asked for. Else, of a report whose raw text is known (a text
    // report as loaded) it is made aside at once, from that text, which costs
    // the window thread nothing, so that a clipboard manager reading it as
    // soon as it is offered finds it made or nearly; a new selection stops
    // it, unwaited. A selection drawn out key by key (Shift+Down held) is
    // offered anew at every key: it, and any selection of a report whose text
    // is not known (each start costs the window thread a copy of the selected
    // characters), is made once it has stood a moment.
    void OfferPlainTextOnly() const {
        m_plainOnly = true;
        // A selection offered again within this time is being drawn out.
        constexpr auto kStood = std::chrono::milliseconds(100);
        static std::chrono::steady_clock::time_point lastOffer;
        const auto now = std::chrono::steady_clock::now();
        const bool drawnOut = now - lastOffer < kStood;
        lastOffer = now;
        if (m_document) {
            // A large part is cut from the document's text made ahead (made
            // now when it is not yet) once it is asked for, on a thread of its
            // own (StartMaking): another program's request then waits there,
            // not on the window thread (MadeWhereSent).
            const auto ahead = kv::report::ui::OfferedTextAhead::Of(const_cast<QTextDocument*>(m_document.data()));
            if (ahead && (ahead->Made() || m_end - m_start >= m_document->characterCount() / 4)) {
                m_ahead = ahead;
                return;
            }
        }
        if (!drawnOut && m_document && !kv::report::ui::KnownRawText(*m_document).isNull()) {
            StartMaking();
            return;
        }
        QTimer::singleShot(kStood, const_cast<SelectionData*>(this), [this] { StartMaking(); });
    }

    // The text of a copy, or of the selection, made aside (cut from the
    // report's text made ahead, or made of its raw text), asked for by
    // another program, is taken where it is sent (that thread waits there
    // while it is made): the window thread, which would wait for a program
    // reading it as soon as it is offered, goes on at once. Kept, as made,
    // while the copy or the selection stands.
    std::function<QByteArray()> MadeWhereSent(const QString& form) const override {
        if (form != QLatin1String("text/plain") || m_bound > 0 || m_textMade || !m_utf8.isNull()) return {};
        if (m_plainOnly && m_ahead && m_document && !m_making) StartMaking();
        const bool aside = m_copied ? static_cast<bool>(m_making) : m_plainOnly && m_ahead && m_document && m_making;
        if (!aside) return {};
        return [making = m_making] { return making->Form("utf8").toByteArray(); };
    }

    // Whether `view` offered it (a drag of its selection).
    bool OfferedBy(const QWidget* view) const { return m_view == view; }
    // The part taken now, before the report changes where it was selected.
    void TakeNow() const {
        if (!m_part && !m_taken && m_document) m_taken = TakeBusy(*m_document, m_start, m_end);
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        if (!formats().contains(mimeType)) return {};
        QVariant made = Made(mimeType, type);
        // Another program's drop takes what one request carries, or nothing.
        if (m_bound > 0 && m_within == 0 && made.typeId() == QMetaType::QByteArray &&
            static_cast<std::size_t>(made.toByteArray().size()) > m_bound) {
            TellTooLarge(static_cast<std::size_t>(made.toByteArray().size()));
            return QByteArray();
        }
        return made;
    }

private:
    // The plain text's UTF-8, made once.
    const QByteArray& PlainUtf8() const {
        Made("text/plain", QMetaType::fromType<QByteArray>());
        return m_utf8;
    }

    QVariant Made(const QString& mimeType, QMetaType type) const {
        if (mimeType == "text/plain" && type.id() == QMetaType::QByteArray && !m_textMade && m_utf8.isNull() &&
            m_ahead && m_document) {
            // Other programs' text, cut aside from the one made ahead (waited
            // for while it is made and inflated).
            if (!m_making) StartMaking();
            if (m_ahead && m_making) m_utf8 = MadeUtf8();
        }
        if (mimeType == "text/plain" && type.id() == QMetaType::QByteArray && m_utf8.isNull() && m_copied &&
            m_making) {
            // A copy's UTF-8 as made aside, as it is (its text is made of it
            // only if it is asked for).
            std::optional<CWaitCursor> busy;
            if (!m_making->Made("utf8")) busy.emplace();
            m_utf8 = m_making->Form("utf8").toByteArray();
        }
        if (mimeType == "text/plain" && type.id() == QMetaType::QByteArray && !m_utf8.isNull()) return m_utf8;
        if (mimeType == "text/plain") {
            // Kept once made, as the other programs' text (UTF-8) too: a
            // clipboard manager may ask for it at every selection.
            if (!m_textMade) {
                kv::report::ui::OfferedText aside;
                // A copy's, made aside from the text known as it was taken.
                if (m_copied && m_making) aside = MadeAside();
                if (!aside.text.isNull()) {
                    m_text = std::move(aside.text);
                    m_utf8 = std::move(aside.utf8);
                } else if (!m_part && !m_taken) {
                    kv::report::ui::OfferedText made = TextOfTheReport();
                    m_text = std::move(made.text);
                    m_utf8 = std::move(made.utf8);
                } else {
                    m_text = m_part ? m_part->toPlainText() : m_taken->text.toPlainText();
                    m_text.remove(QChar::ObjectReplacementCharacter);
                    m_utf8 = QByteArray();
                }
                m_textMade = true;
            }
            if (type.id() != QMetaType::QByteArray) return m_text;
            if (m_utf8.isNull()) m_utf8 = Utf8Of(m_text);
            return m_utf8;
        }
        if (auto made = m_made.constFind(mimeType); made != m_made.cend()) return *made;
        QByteArray made;
        {
            const CWaitCursor busy;
            // Made aside since the copy (waited for while it is made).
            if (m_rich) made = m_rich->Form(mimeType).toByteArray();
            if (!m_part && !m_taken && m_document) {
                // A text report's blocks of lines make the part's document
                // straight from their formats and the text as loaded.
                if (const auto lines = kv::report::ui::LinesPart::Take(*m_document, m_start, m_end))
                    m_part = lines->Document();
                else
                    m_taken = TakeBusy(*m_document, m_start, m_end);
            }
            if (!m_part && m_taken) {
                // The document made of it holds all the part: it is held once.
                m_part = kv::report::ui::DocumentOf(*m_taken);
                m_taken.reset();
            }
            if (made.isNull() && !m_part) return {};
            if (!made.isNull()) {
            } else if (mimeType == "text/rtf") {
                made = kv::report::ui::WriteRtfOfPart(*m_part);
            } else {
                made = kv::report::ui::ReportHtml(*m_part);
            }
            m_made.insert(mimeType, made);
            // Both rich forms made: the part is no longer needed (its text
            // made first, if it is not yet and is to be made of the part: a
            // copy's text made aside stays as made, its string made only if
            // it is asked for).
            if (m_made.size() == 2) {
                if (!m_textMade && !TextMadeAside()) retrieveData("text/plain", QMetaType::fromType<QString>());
                m_part.reset();
                m_rich.reset();
            }
        }
        // What making them took goes back once the program stands still.
        kv::platform::ui::GiveBackMemoryWhenStill();
        return made;
    }

private:
    // Whether text of the selection within from..to was replaced since it was
    // offered (by as many characters): that renews its block's revision, which
    // a change of formats keeps.
    bool TextChangedWithin(int from, int to) const {
        if (!m_document) return false;
        from = std::max(from, m_start);
        to = std::min(to, m_end);
        if (from >= to) return false;
        for (QTextBlock b = m_document->findBlock(from); b.isValid() && b.position() <= to; b = b.next())
            if (b.revision() > m_revision) return true;
        return false;
    }

    // `text` in UTF-8, a large one converted in pieces side by side (some tens
    // of milliseconds of the window's thread for a whole large report).
    static QByteArray Utf8Of(const QString& text) {
        constexpr qsizetype kPiece = 1 << 20;
        if (text.size() <= kPiece) return text.toUtf8();
        std::vector<qsizetype> starts;
        for (qsizetype at = 0; at < text.size(); at += kPiece) {
            // A surrogate pair is not parted.
            if (at > 0 && text[at].isLowSurrogate()) ++at;
            starts.push_back(at);
        }
        starts.push_back(text.size());
        std::vector<QByteArray> pieces(starts.size() - 1);
        kv::platform::RunSideBySide(pieces.size(), [&](std::size_t k) {
            pieces[k] = QStringView(text).sliced(starts[k], starts[k + 1] - starts[k]).toUtf8();
        });
        qsizetype bytes = 0;
        for (const QByteArray& piece : pieces) bytes += piece.size();
        QByteArray utf8;
        utf8.reserve(bytes);
        for (QByteArray& piece : pieces) {
            utf8 += piece;
            piece = QByteArray();
        }
        return utf8;
    }

    // The characters selected in the report as they stand, read on the
    // window's thread: a selection of most of the report is cut from the
    // report's raw text (one copy, made at once), a smaller one taken alone.
    QString CharactersSelected() const {
        if (!m_document) return {};
        QTextCursor cursor(const_cast<QTextDocument*>(m_document.data()));
        const int last = m_document->characterCount() - 1;
        cursor.setPosition(std::clamp(m_start, 0, last));
        cursor.setPosition(std::clamp(m_end, 0, last), QTextCursor::KeepAnchor);
        const int start = cursor.selectionStart(), end = cursor.selectionEnd();
        if (end - start < last / 4) return cursor.selectedText();
        QString raw = m_document->toRawText();
        raw.truncate(end);
        raw.remove(0, start);
        return raw;
    }

    // The selection's bounds in the report's raw text `known`, clamped as a
    // cursor clamps them.
    std::pair<qsizetype, qsizetype> BoundsIn(const QString& known) const {
        const qsizetype start = std::clamp<qsizetype>(m_start, 0, known.size());
        return {start, std::clamp<qsizetype>(m_end, start, known.size())};
    }

    // The plain text of the selected part of the report for other programs,
    // made on a thread of its own: from the report's raw text when it is
    // known (the window thread only shares it), else from the characters
    // selected now.
    void StartMaking() const {
        if (m_making || m_textMade || m_part || m_taken || !m_document) return;
        if (m_ahead) {
            if (auto cut = m_ahead->CutLater(*m_document, m_start, m_end)) {
                m_making = kv::report::ui::FormsMadeAside::Start(
                    [cut = std::move(cut)](const kv::report::ui::FormsMadeAside::Give& give,
                                           const std::atomic<bool>& stop) {
                        if (QByteArray made = cut(&stop); !stop) give("utf8", made);
                    });
                return;
            }
            // The report changed since: no longer of use.
            m_ahead.reset();
        }
        if (const QString known = kv::report::ui::KnownRawText(*m_document); !known.isNull()) {
            const auto [start, end] = BoundsIn(known);
            StartMakingOf(known, start, end);
            return;
        }
        QString raw = CharactersSelected();
        const qsizetype size = raw.size();
        StartMakingOf(std::move(raw), 0, size);
    }
    // The plain text of `source`'s first..last made on a thread of its own.
    // The thread reads that text alone, never the report: a text shared with
    // the report's known text is only read there, and the window thread does
    // not write to it while it is shared (it lets it go instead). Stopped, it
    // ends at its next piece, unwaited.
    void StartMakingOf(QString source, qsizetype first, qsizetype last) const {
        m_making = kv::report::ui::FormsMadeAside::Start(
            [source = std::move(source), first, last](const kv::report::ui::FormsMadeAside::Give& give,
                                                      const std::atomic<bool>& stop) mutable {
                kv::report::ui::OfferedText made =
                    kv::report::ui::OfferedPlainText(std::move(source), first, last, &stop);
                if (stop) return;
                give("utf8", made.utf8);
                give("text/plain", made.text);
            });
    }
    // A copy's text made at once on a thread of its own: cut from the text
    // made ahead (`cut`) or else made of the report's raw text `known` when
    // that is known.
    void StartMakingText(const QString& known, int start, int end,
                         kv::report::ui::OfferedTextAhead::Cutting cut) const {
        if (cut)
            m_making = kv::report::ui::FormsMadeAside::Start(
                [cut = std::move(cut)](const kv::report::ui::FormsMadeAside::Give& give,
                                       const std::atomic<bool>& stop) {
                    if (QByteArray made = cut(&stop); !stop) give("utf8", made);
                });
        else if (!known.isNull())
            StartMakingOf(known, start, end);
    }
    void StopMaking() const {
        if (m_making) m_making->Stop();
        if (m_rich) m_rich->Stop();
    }
    // Whether a copy's text is made aside (waited for while it is made).
    bool TextMadeAside() const { return m_copied && !MadeUtf8().isNull(); }
    // The UTF-8 the thread made, waited for (under the wait cursor while it
    // is made); null when there is none, or it was stopped or failed.
    QByteArray MadeUtf8() const {
        if (!m_making) return {};
        std::optional<CWaitCursor> busy;
        if (!m_making->Made("utf8")) busy.emplace();
        return m_making->Form("utf8").toByteArray();
    }
    // What the thread made, waited for; null when it was stopped or failed.
    kv::report::ui::OfferedText MadeAside() const {
        QByteArray utf8 = MadeUtf8();
        if (utf8.isNull()) return {};
        // Made with its UTF-8, or else (a cut of the text made ahead) of it.
        const QVariant text = m_making->Form("text/plain");
        return {text.isNull() ? QString::fromUtf8(utf8) : text.toString(), std::move(utf8)};
    }

    // The plain text of the selected part of the report: the one made since
    // it was offered, or made now (also when making it there failed). Nothing
    // once text was put in or taken out where it was selected.
    kv::report::ui::OfferedText TextOfTheReport() const {
        if (!m_document) return {};
        if (kv::report::ui::OfferedText made = MadeAside(); !made.text.isNull()) return made;
        if (const QString known = kv::report::ui::KnownRawText(*m_document); !known.isNull()) {
            const auto [start, end] = BoundsIn(known);
            return kv::report::ui::OfferedPlainText(known, start, end);
        }
        return kv::report::ui::OfferedPlainText(CharactersSelected());
    }

    QPointer<const QWidget> m_view;
    mutable std::optional<kv::report::ui::TakenPart> m_taken;
    mutable std::unique_ptr<QTextDocument> m_part;
    // Taken at once (a copy, a cut): its text is the one it had then.
    const bool m_copied = false;
    const qsizetype m_cutBytes = -1;  // the bytes of a copy's text cut aside, known before it is cut
    QPointer<const QTextDocument> m_document;
    int m_start = 0, m_end = 0;
    int m_revision = 0;  // the document's when offered
    mutable bool m_plainOnly = false;
    mutable bool m_textMade = false;
    mutable QString m_text;  // the plain text, once made
    mutable QByteArray m_utf8;  // and as UTF-8, once asked for so
    mutable QHash<QString, QByteArray> m_made;  // the rich forms made
    // The document's text made ahead, from which the offer's is cut.
    mutable std::shared_ptr<kv::report::ui::OfferedTextAhead> m_ahead;
    // The plain text being made since it was offered (or copied).
    mutable std::shared_ptr<kv::report::ui::FormsMadeAside> m_making;
    // The rich forms of a copy of a text report's blocks of lines, made aside.
    mutable std::shared_ptr<kv::report::ui::FormsMadeAside> m_rich;
    // What a drag offers other programs.
    enum class Outside { All, PlainText, Nothing };
    mutable std::size_t m_bound = 0;  // bytes in a form at most; 0: no bound
    mutable std::size_t m_textBytes = 0;
    mutable Outside m_outside = Outside::All;
    mutable int m_within = 0;  // drops within the program under way
    mutable bool m_toldTooLarge = false;
};
}  // namespace

void CBbView_KV::OfferedToOtherPrograms() {
    // Another program's selection is not looked at.
    if (!QApplication::clipboard()->ownsSelection()) return;
    const auto* offered = dynamic_cast<const SelectionData*>(QApplication::clipboard()->mimeData(QClipboard::Selection));
    if (offered && offered->OfferedBy(this)) offered->OfferPlainTextOnly();
}

QMimeData* CBbView_KV::createMimeDataFromSelection() const {
    // The copy reads the document's frames: the piece of a book left open
    // ends first.
    if (m_loading) m_loading->Settle();
    const QTextCursor selection = textCursor();
    if (!selection.hasSelection()) return QTextEdit::createMimeDataFromSelection();
    const int start = selection.selectionStart(), end = selection.selectionEnd();
    // A report's text, HTML or RTF of megabytes goes to another program from
    // a thread of its own, not the window's.
    kv::platform::ui::AnswerLargeFormsAside();
    if (m_copyNow) {
        const QString known = kv::report::ui::KnownRawText(*document());
        // The text is cut on a thread of its own from the whole report's made
        // ahead (the pieces its span takes in inflated there); before that is
        // made, it is made there from the report's text (see SelectionData).
        kv::report::ui::OfferedTextAhead::Cutting cut;
        qsizetype cutBytes = -1;
        if (const auto ahead = kv::report::ui::OfferedTextAhead::MadeOf(*document())) {
            cut = ahead->CutLater(*document(), start, end);
            cutBytes = ahead->CutBytes(*document(), start, end);
        }
        if (auto lines = kv::report::ui::LinesPart::Take(*document(), start, end))
            return new SelectionData(this, std::move(lines), known, start, end, std::move(cut), cutBytes);
        return new SelectionData(this, TakeBusy(*document(), start, end), known, start, end, std::move(cut),
                                 cutBytes);
    }
    return new SelectionData(this, document(), start, end);
}

void CBbView_KV::CopyOrCut(bool cut) {
    // Nothing selected: nothing to copy, and nothing cut (what redo would
    // give back stays).
    if (!textCursor().hasSelection() || (cut && isReadOnly())) return;
    // Data on the clipboard is what the selection holds now, whatever the
    // report becomes after.
    const CWaitCursor busy;
    const QScopedValueRollback<bool> now(m_copyNow, true);
    if (cut) {
        EditWay way;
        MakeWayForEdit(way);
        this->cut();
    } else {
        copy();
    }
}

namespace {
// The forms a paste reads, as Qt's clipboard names them: RTF, and what the
// text edit reads (Markdown offered first, Qt's rich text, HTML, text, a list
// of addresses as its text); 特别粘贴 reads the text alone.
const QStringList kPastedForms = {
    "text/rtf",   "application/rtf",          "text/richtext",           "text/markdown",
    "application/x-qrichtext", "application/x-qt-richtext", "text/html", "text/plain;charset=utf-8",
    "text/plain", "text/uri-list"};
const QStringList kPastedText = {"text/plain;charset=utf-8", "text/plain", "text/uri-list"};

// Which of the clipboard and the selection `source` is when it is another
// program's copy (its data would be asked of that program); none else.
std::optional<QClipboard::Mode> OtherProgramsCopyIn(const QMimeData* source) {
    QClipboard* const clipboard = QApplication::clipboard();
    if (!source) return std::nullopt;
    if (!clipboard->ownsClipboard() && source == clipboard->mimeData(QClipboard::Clipboard))
        return QClipboard::Clipboard;
    if (clipboard->supportsSelection() && !clipboard->ownsSelection() &&
        source == clipboard->mimeData(QClipboard::Selection))
        return QClipboard::Selection;
    return std::nullopt;
}

std::chrono::milliseconds g_pasteWait{5000};
std::size_t g_pasteMost = CBbView_KV::kPasteMost;
}  // namespace

void CBbView_KV::SetPasteWait(std::chrono::milliseconds wait) { g_pasteWait = wait; }
void CBbView_KV::SetPasteMostForTesting(std::size_t bytes) { g_pasteMost = bytes; }

bool CBbView_KV::PasteAside(QClipboard::Mode mode, bool plainText) {
    const std::uint64_t number = ++m_pastesAsked;
    const bool asked = kv::platform::ui::AskOtherProgramsCopy(
        mode, plainText ? kPastedText : kPastedForms, g_pasteWait, g_pasteMost, this,
        [this, number](std::unique_ptr<QMimeData> data, kv::platform::ui::CopyAnswer how) {
            PasteGiven(number, std::move(data), how);
        });
    if (!asked) return false;
    const QTextCursor caret = textCursor();
    m_pasteAsked = PasteAsked{number, plainText, document(), document()->revision(), caret.anchor(), caret.position(),
                              m_shown};
    return true;
}

void CBbView_KV::PasteGiven(std::uint64_t paste, std::unique_ptr<QMimeData> data,
                            kv::platform::ui::CopyAnswer how) {
    using kv::platform::ui::CopyAnswer;
    if (!m_pasteAsked || m_pasteAsked->number != paste) return;
    const PasteAsked asked = *m_pasteAsked;
    m_pasteAsked.reset();
    auto tell = [this](const QString& text) {
        auto* main = qobject_cast<QMainWindow*>(window());
        if (QLabel* pane = main ? main->findChild<QLabel*>("pane0") : nullptr) pane->setText(text);
    };
    if (!data) {
        // What was gathered of it, up to the bound, is let go (a late program
        // may have sent most of it): it goes back once the program stands still.
        kv::platform::ui::GiveBackMemoryWhenStill();
        // A paste taken over by a later one (another view's: one of this
        // view's own is known by its number) tells nothing: the message line
        // is the later paste's.
        if (how == CopyAnswer::TakenOver) return;
        if (how == CopyAnswer::TooLarge)
            return tell(
                QStringLiteral("没有粘贴：复制的内容超过 %1 MB。").arg(static_cast<qulonglong>(g_pasteMost >> 20)));
        return tell(QStringLiteral("没有粘贴：复制内容的程序没有及时应答。"));
    }
    // The report as it was asked from, and still taking edits.
    if (document() != asked.doc || document()->revision() != asked.revision || m_shown != asked.shown ||
        !(textInteractionFlags() & Qt::TextEditable) || m_loading)
        return tell(QStringLiteral("没有粘贴：等待复制内容的程序应答时报告已经改变。"));
    QTextCursor caret = textCursor();
    caret.setPosition(asked.anchor);
    caret.setPosition(asked.position, QTextCursor::KeepAnchor);
    setTextCursor(caret);
    if (asked.plainText)
        PastePlainText(data.get());
    else
        insertFromMimeData(data.get());
}

void CBbView_KV::insertFromMimeData(const QMimeData* source) {
    if (NotToldYet(source)) return;
    const SelectionData::Within whole(source);
    WholeReport();
    // Another program's data is asked aside: the window never waits for it.
    if (const std::optional<QClipboard::Mode> other = OtherProgramsCopyIn(source);
        other && PasteAside(*other, false))
        return;
    // What the report cannot take (a picture alone) is no edit: the lines stay,
    // and with them what redo would give back.
    EditWay way;
    if (canInsertFromMimeData(source)) MakeWayForEdit(way);
    if (InsertData(source) && way) way->EndsInFormat();
}

bool CBbView_KV::InsertData(const QMimeData* source) {
    // The forms asked for once: each question of another program's copy is a
    // round trip to the display server.
    const QStringList forms = source->formats();
    // Our own copies hold RTF too: their pictures then come along into another report.
    if (HasRtf(forms)) {
        QTextCursor cursor = textCursor();
        if (kv::report::ui::InsertMimeData(source, cursor, true)) {
            FitLayout();
            setTextCursor(cursor);
            ensureCursorVisible();
            return true;
        }
    }
    // A copy without forms (its program stopped since it told them, Qt's
    // question run out of time) is nothing to paste; Qt's text edit must not
    // be handed it.
    if (forms.isEmpty()) return false;
    QTextEdit::insertFromMimeData(source);
    // Rich text from another program may hold what only the text view's own
    // layout draws (lists, rules, tables sized by their text...).
    FitLayout();
    ensureCursorVisible();
    return false;
}

namespace {
// Files dropped on the report do nothing, whatever text comes with them.
bool FilesIn(const QMimeData* data) {
    const QList<QUrl> urls = data ? data->urls() : QList<QUrl>();
    return std::any_of(urls.cbegin(), urls.cend(), [](const QUrl& url) { return url.isLocalFile(); });
}
}  // namespace

void CBbView_KV::dragEnterEvent(QDragEnterEvent* event) {
    if (FilesIn(event->mimeData())) return event->ignore();
    const SelectionData::Within whole(event->mimeData());
    QTextEdit::dragEnterEvent(event);
}

void CBbView_KV::dragMoveEvent(QDragMoveEvent* event) {
    if (FilesIn(event->mimeData())) return event->ignore();
    const SelectionData::Within whole(event->mimeData());
    QTextEdit::dragMoveEvent(event);
}

void CBbView_KV::dropEvent(QDropEvent* event) {
    // The drag's caret and its scrolling at the edges end here.
    QDragLeaveEvent leave;
    QTextEdit::dragLeaveEvent(&leave);
    const QMimeData* data = event->mimeData();
    const SelectionData::Within whole(data);
    if (isReadOnly() || FilesIn(data) || !canInsertFromMimeData(data)) return event->ignore();
    // What is taken out and put in may be megabytes, as for a cut and a paste.
    const CWaitCursor busy;
    WholeReport();
    // A part of this report moved within it goes where it is dropped as a
    // text edit moves it: taken out and put in, in one step undo takes back.
    const auto* part = dynamic_cast<const SelectionData*>(data);
    const bool moved = part && part->OfferedBy(this) && event->dropAction() == Qt::MoveAction;
    if (part) part->TakeNow();
    const int dropped = cursorForPosition(event->position().toPoint()).position();
    // The lines of a text report where the part is taken out and where it is
    // put in become paragraphs first, in the same step (which moves no text).
    // Undone, the caret goes where the part was put in, or after the part
    // taken out when that starts there.
    const QTextCursor taken = textCursor();
    const int from = moved ? taken.selectionStart() : dropped, to = moved ? taken.selectionEnd() : dropped;
    EditWay way;
    MakeWayForEdit(way, {{from, to}, {dropped, dropped}}, moved && from == dropped ? to : dropped);
    QTextCursor at(document());
    at.setPosition(dropped);
    QTextCursor selection = textCursor();
    at.beginEditBlock();
    if (moved) selection.removeSelectedText();
    setTextCursor(at);
    if (InsertData(data) && way) way->EndsInFormat();
    at.endEditBlock();
    event->acceptProposedAction();
}

void CBbView_KV::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    BuildContextMenu(menu);
    menu.exec(event->globalPos());
}

void CBbView_KV::mousePressEvent(QMouseEvent* event) {
    // A click puts the caret where it is, on a line the screen shows only in
    // part too: the text stays where it is (the text view would scroll that
    // line into the screen). Blocks above laid out meanwhile move the view's
    // top with them; the line at the top is followed, not the scroll bar.
    const QTextCursor top = cursorForPosition(QPoint(0, 0));
    const int topY = cursorRect(top).top();
    QTextEdit::mousePressEvent(event);
    if (const int moved = cursorRect(top).top() - topY; moved != 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + moved);
    // A press on the selection keeps it, and a move with the button held
    // drags it; a press elsewhere moves the caret, Shift extends the selection.
    m_pressOnSelection = event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ShiftModifier) &&
                         textCursor().hasSelection();
    m_pressAt = event->position().toPoint();
}

void CBbView_KV::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressOnSelection && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - m_pressAt).manhattanLength() > QApplication::startDragDistance()) {
        m_pressOnSelection = false;
        DragSelection();
        return;
    }
    QTextEdit::mouseMoveEvent(event);
}

void CBbView_KV::DragSelection() {
    // Under X11 a program reads what is dropped on it after the drag has
    // ended: the part is taken as the drag starts.
    QMimeData* data = nullptr;
    {
        const QScopedValueRollback<bool> now(m_copyNow, true);
        data = createMimeDataFromSelection();
    }
    // Another program is given what the display carries in one request: a
    // longer one would end this program's connection to the display.
    const auto* part = dynamic_cast<const SelectionData*>(data);
    if (const std::size_t bound = kv::platform::ui::LargestDropBytes(); part && bound > 0) {
        const CWaitCursor busy;
        part->BoundForOtherPrograms(bound);
    }
    auto* drag = new QDrag(viewport());
    drag->setMimeData(data);
    // The display's drag keeps the drag, and its part, for a program that
    // took the drop and reads it afterwards, and lets both go once that
    // program is done: that may be before the drag returns here.
    // What is said of a part offered to none is known before the drag.
    const QPointer<QDrag> dragKept(drag);
    const bool offeredToNone = part && part->OfferedToNoOtherProgram();
    const std::size_t partBytes = offeredToNone ? part->TextBytes() : 0, bound = offeredToNone ? part->Bound() : 0;
    // Moved within the view (its drop takes the part out where it was); what
    // another program takes is a copy, whatever it answers: the report stays
    // as it was.
    if (isReadOnly()) drag->exec(Qt::CopyAction, Qt::CopyAction);
    else drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // Let go outside this program: a part offered to none is said to be too
    // large. The part is not read here: the drag may be gone already.
    if (offeredToNone && !(dragKept && dragKept->target())) SelectionData::TellDropTooLarge(partBytes, bound);
}

void CBbView_KV::mouseReleaseEvent(QMouseEvent* event) {
    QTextEdit::mouseReleaseEvent(event);
    ShowLineNo();
}

namespace {
// Whether the text view will change the text for a key, before it is handled.
// What counts, as the view binds keys:
// - text it types: the key's text a printable character (a tab, a character
//   of private use or a surrogate pair too) not given with Ctrl or Ctrl+Shift
//   alone, or a format character (a joiner, a direction mark) with any;
// - Enter and Shift+Enter (a paragraph or a line ended);
// - the delete keys (Backspace, Delete, and those of a word) with a selection
//   or a character on their side of the caret;
// - the key that deletes to the line's end, unless its anchor stands at the
//   end of the caret's line (the caret alone there: nothing to delete);
// - the keys that set the paragraph's direction.
// Cut and paste make way where they take or put text; undo and redo make none;
// the key of a whole line deletes nothing in a text view.
bool EditsTheText(const QKeyEvent* event, const QTextCursor& caret) {
    const QString text = event->text();
    if (!text.isEmpty()) {
        const QChar c = text.front();
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        if (c.category() == QChar::Other_Format) return true;
        const bool typed = c.isPrint() || c == u'\t' || c.category() == QChar::Other_PrivateUse ||
                           (c.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate());
        if (typed && modifiers != Qt::ControlModifier && modifiers != (Qt::ControlModifier | Qt::ShiftModifier)) return true;
    }
    if (event->matches(QKeySequence::InsertParagraphSeparator) || event->matches(QKeySequence::InsertLineSeparator) ||
        event->key() == Qt::Key_Direction_L || event->key() == Qt::Key_Direction_R)
        return true;
    const bool backspace =
        event->key() == Qt::Key_Backspace && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::GroupSwitchModifier));
    if (backspace || event->matches(QKeySequence::Backspace) || event->matches(QKeySequence::DeleteStartOfWord))
        return caret.hasSelection() || !caret.atStart();
    if (event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord))
        return caret.hasSelection() || !caret.atEnd();
    if (event->matches(QKeySequence::DeleteEndOfLine)) {
        // It takes from the anchor to the end of the caret's line, which in a
        // block of lines stands for a paragraph of its own.
        const QTextBlock block = caret.block();
        int end = block.position() + block.length() - 1;
        if (block.blockFormat().boolProperty(kv::report::ui::kLinesAreParagraphs)) {
            const qsizetype next = block.text().indexOf(QChar::LineSeparator, caret.position() - block.position());
            if (next >= 0) end = block.position() + static_cast<int>(next);
        }
        return caret.anchor() != end;
    }
    return false;
}
// The keys that move the caret within what is there, select as they move, or
// copy: none needs the rest of a book still coming in.
bool LeavesTheRestComing(const QKeyEvent* event) {
    static const QKeySequence::StandardKey kKeys[] = {
        QKeySequence::Copy,           QKeySequence::MoveToNextChar,      QKeySequence::MoveToPreviousChar,
        QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord,  QKeySequence::MoveToNextLine,
        QKeySequence::MoveToPreviousLine, QKeySequence::MoveToNextPage,  QKeySequence::MoveToPreviousPage,
        QKeySequence::MoveToStartOfLine,  QKeySequence::MoveToEndOfLine, QKeySequence::MoveToStartOfBlock,
        QKeySequence::MoveToEndOfBlock,   QKeySequence::MoveToStartOfDocument, QKeySequence::SelectNextChar,
        QKeySequence::SelectPreviousChar, QKeySequence::SelectNextWord,  QKeySequence::SelectPreviousWord,
        QKeySequence::SelectNextLine,     QKeySequence::SelectPreviousLine, QKeySequence::SelectNextPage,
        QKeySequence::SelectPreviousPage, QKeySequence::SelectStartOfLine, QKeySequence::SelectEndOfLine,
        QKeySequence::SelectStartOfBlock, QKeySequence::SelectEndOfBlock, QKeySequence::SelectStartOfDocument,
    };
    if (std::any_of(std::begin(kKeys), std::end(kKeys), [event](QKeySequence::StandardKey key) { return event->matches(key); }))
        return true;
    switch (event->key()) {
        case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta: case Qt::Key_AltGr:
            return true;
        default:
            return false;
    }
}
}  // namespace

std::optional<CBbView_KV::Removal> CBbView_KV::RemovalBy(const QKeyEvent* event) const {
    const QTextCursor caret = textCursor();
    if (caret.hasSelection()) return std::nullopt;
    const bool backspace =
        event->key() == Qt::Key_Backspace && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::GroupSwitchModifier));
    const bool back = backspace || event->matches(QKeySequence::Backspace);
    if (!back && !event->matches(QKeySequence::Delete)) return std::nullopt;
    const int at = back ? caret.position() - 1 : caret.position();
    if (at < 0 || at >= document()->characterCount() - 1) return std::nullopt;
    const QChar c = document()->characterAt(at);
    QTextCursor taken(document());
    taken.setPosition(at + 1);
    return Removal{back, c == QChar::ParagraphSeparator || c == QChar::LineSeparator, taken.charFormat(), 0, 0, 0, 0};
}

void CBbView_KV::keyPressEvent(QKeyEvent* event) {
    // While a book comes in, moving through what is there and copying from it
    // leave the rest coming; any other key acts on the whole report.
    if (m_loading && !LeavesTheRestComing(event)) WholeReport();
    // A paste makes way for what it brings, if anything (insertFromMimeData).
    const bool edits = !isReadOnly() && EditsTheText(event, textCursor());
    // A Backspace or Delete that split lines is a step of its own where the
    // book's is one key's: the same key again next to it, with nothing done
    // in between, joins that step, as the book joins the two (a character
    // of the same piece of text, in the same format; no paragraph end).
    std::optional<Removal> removal = edits ? RemovalBy(event) : std::nullopt;
    const QTextDocument* doc = document();
    const bool join = removal && m_removal && m_removal->back == removal->back && !m_removal->lineEnd &&
                      !removal->lineEnd && m_removal->format == removal->format &&
                      m_removal->caret == textCursor().position() && m_removal->revision == doc->revision() &&
                      m_removal->undoSteps == doc->availableUndoSteps() &&
                      m_removal->redoSteps == doc->availableRedoSteps() && doc->isModified();
    m_removal.reset();
    bool split = join;
    {
        QTextCursor joined;
        EditWay way;
        if (join) {
            joined = QTextCursor(document());
            joined.joinPreviousEditBlock();
        } else if (edits) {
            MakeWayForKey(way, event);
            split = way && way->Split();
        }
        KeyPressed(event, edits);
        if (join) joined.endEditBlock();
    }
    if (split && removal) {
        removal->caret = textCursor().position();
        removal->revision = doc->revision();
        removal->undoSteps = doc->availableUndoSteps();
        removal->redoSteps = doc->availableRedoSteps();
        m_removal = removal;
    }
}

void CBbView_KV::KeyPressed(QKeyEvent* event, bool edits) {
    // At a line's end in a block of lines the text view would delete the
    // lines after it: there is nothing to delete, as at a paragraph's end.
    if (!edits && kv::report::ui::HoldsBlocksOfLines(document()) && !isReadOnly() &&
        event->matches(QKeySequence::DeleteEndOfLine)) {
        event->accept();
        return;
    }
    if (textCursor().hasSelection() && (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut))) {
        if (event->matches(QKeySequence::Cut) && isReadOnly()) return QTextEdit::keyPressEvent(event);
        CopyOrCut(event->matches(QKeySequence::Cut));
        event->accept();
        return;
    }
    // Going to the end lays out the last screen of the report.
    std::optional<CWaitCursor> busy;
    if (event->matches(QKeySequence::MoveToEndOfDocument) || event->matches(QKeySequence::SelectEndOfDocument)) busy.emplace();
    QTextEdit::keyPressEvent(event);
}

void CBbView_KV::inputMethodEvent(QInputMethodEvent* event) {
    // Text being composed is only shown until it is taken: the event edits when
    // it brings or replaces text, or when the composing starts over a selection
    // (which goes).
    const bool edits = !event->commitString().isEmpty() || event->replacementLength() > 0 ||
                       (!event->preeditString().isEmpty() && textCursor().hasSelection());
    if (edits) WholeReport();
    EditWay way;
    if (!isReadOnly() && edits && kv::report::ui::HoldsBlocksOfLines(document())) {
        // What was being composed is shown in the caret's block as it stands:
        // the event shows it again where the caret is once the block is split.
        if (QTextLayout* shown = textCursor().block().layout()) shown->setPreeditArea(-1, QString());
        // What it replaces around the caret goes too.
        const QTextCursor caret = textCursor();
        const int from = std::min(caret.selectionStart(), caret.position() + event->replacementStart());
        const int to = std::max(caret.selectionEnd(),
                                caret.position() + event->replacementStart() + event->replacementLength());
        MakeWayForEdit(way, {{from, to}}, caret.selectionEnd());
    }
    QTextEdit::inputMethodEvent(event);
}

void CBbView_KV::keyReleaseEvent(QKeyEvent* event) {
    QTextEdit::keyReleaseEvent(event);
    ShowLineNo();
}

void CBbView_KV::OnFind(bool replace) {
    QString last = m_find ? m_find->FindText() : QString();
    delete m_find;
    m_find = new CFindReplaceDlg(this, replace);
    if (!last.isEmpty() && !textCursor().hasSelection()) m_find->SetFindText(last);
    m_find->show();
}

void CBbView_KV::OnFindNext() {
    if (!m_find || m_find->FindText().isEmpty()) {
        OnFind(false);
        return;
    }
    m_find->FindNext();
}

void CBbView_KV::OnFontColor() {
    // On a text report shown from its lines the dialog opens on the format the
    // caret has once its line is a paragraph of its own, as in the book; a
    // selection takes the format on the lines as they stand.
    const QTextCursor caret = textCursor();
    const bool lines = kv::report::ui::HoldsBlocksOfLines(document());
    const QTextCharFormat opened = lines && !caret.hasSelection() && !m_caretFormat
                                       ? kv::report::ui::CharFormatOfSplitLines(document(), caret.position())
                                       : caret.charFormat();
    CFontColorDlg dlg(this, opened);
    if (dlg.exec() != QDialog::Accepted) return;
    if (lines && !caret.hasSelection()) {
        // The caret's format for what is typed next changes no text: kept
        // over the split the typing makes.
        QTextCharFormat format = opened;
        format.merge(dlg.Format());
        setCurrentCharFormat(format);
        m_caretFormat = format;
        return;
    }
    // On the selection, or the caret's format for what is typed next.
    const CWaitCursor busy;
    EditWay way;
    if (caret.hasSelection()) MakeWayForFormat(way, dlg.Format());
    mergeCurrentCharFormat(dlg.Format());
}

void CBbView_KV::CopyAll() {
    QApplication::clipboard()->setMimeData(kv::report::ui::ReportMimeData(*WholeDocument()).release());
}

void CBbView_KV::PasteAtStart() {
    moveCursor(QTextCursor::Start);
    paste();
}

void CBbView_KV::PasteSpecial() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || NotToldYet(data)) return;
    if (OtherProgramsCopyIn(data) && PasteAside(QClipboard::Clipboard, true)) return;
    PastePlainText(data);
}

void CBbView_KV::PastePlainText(const QMimeData* data) {
    if (!data->hasText()) return;
    // Empty text edits only a selection (which goes).
    const QString text = data->text();
    EditWay way;
    if (!text.isEmpty() || textCursor().hasSelection()) MakeWayForEdit(way);
    textCursor().insertText(text);
}
