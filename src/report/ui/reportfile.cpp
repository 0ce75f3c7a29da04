#include "report/ui/reportfile.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QMimeData>
#include <QPointer>
#include <QScopedValueRollback>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/codec.h"
#include "platform/parallel.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "report/rtf.h"
#include "report/rtfbytes.h"
#include "report/script.h"
#include "report/ui/clipboard.h"
#include "report/ui/reportlayout.h"
#include "report/ui/rtfreader.h"
#include "report/ui/rtfwriter.h"
#include "report/ui/scriptrunner.h"

namespace kv::report::ui {

bool LooksLikeRtf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // A byte-order mark and blank lines may stand before the document.
    const QByteArray head = f.read(4096);
    return !kv::report::RtfDocumentIn(std::string_view(head.constData(), static_cast<std::size_t>(head.size()))).empty();
}

QFont PlainReportFont() {
    QFont font;
    font.setFamilies(ReportFontFamilies("宋体"));
    font.setPointSize(10);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

namespace {

// The bytes of a file for as long as the object lives: mapped where the system
// can, read otherwise (an empty file maps to nothing).
class FileBytes {
public:
    explicit FileBytes(const QString& path) {
        // Found whatever the case of its name, as every file of a project.
        const std::string resolved = kv::platform::ResolveExisting(path.toStdString());
        std::error_code error;
        if (resolved.empty() || !std::filesystem::is_regular_file(std::filesystem::path(resolved), error)) return;
        file_.setFileName(QString::fromStdString(resolved));
        if (!file_.open(QIODevice::ReadOnly) || file_.size() > kMaxReportBytes) return;
        if (file_.size() == 0) {
            ok_ = true;
            return;
        }
        if (const uchar* mapped = file_.map(0, file_.size())) {
            bytes_ = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), static_cast<qsizetype>(file_.size()));
            ok_ = mapped_ = true;
            return;
        }
        bytes_ = file_.readAll();
        ok_ = bytes_.size() == file_.size();
    }
    bool ok() const { return ok_; }
    const QByteArray& bytes() const { return bytes_; }
    // The bytes are the file's mapping, not a copy read into memory.
    bool mapped() const { return mapped_; }

private:
    QFile file_;
    QByteArray bytes_;
    bool ok_ = false;
    bool mapped_ = false;
};

}  // namespace

bool LoadReport(QTextDocument* doc, const QString& path, bool asRtf) {
    if (!doc) return false;
    const FileBytes file(path);
    if (!file.ok()) return false;
    if (asRtf) {
        if (!ReadRtf(file.bytes(), doc, file.mapped())) return false;
        doc->setModified(false);
        return true;
    }
    std::string utf8 = kv::platform::GbkToUtf8Lossy(std::string(file.bytes().constData(), static_cast<std::size_t>(file.bytes().size())));
    QString text = QString::fromStdString(utf8);
    text.replace("\r\n", "\n");
    // A load is no edit to undo: undoing it would empty the report.
    RefillDocument(doc, [&](QTextCursor& c) {
        QTextCharFormat f;
        QFont font = PlainReportFont();
        f.setFontFamilies(font.families());
        f.setFontPointSize(font.pointSizeF());
        QTextBlockFormat b;
        c.setBlockFormat(b);
        c.setBlockCharFormat(f);
        c.insertText(text, f);
    });
    doc->setModified(false);
    return true;
}

namespace {

// A character the RTF book carries as it stands and its reader gives back as it
// was: printable, and no line or paragraph separator of the document's own.
bool KeptAsItStands(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80) return u >= 0x20 && u != 0x7F;
    return u > 0xA0 && !c.isSurrogate() && c.isPrint() && u != 0x2028 && u != 0x2029 && u != 0xFFFC;
}

// The runs of a text as read (UTF-8, whole characters each), joined as one
// text. A large report's runs are decoded side by side, each straight into its
// place in the text: some 35 MB decoded on one thread, then copied once more,
// were a tenth of a second of the window thread's time.
QString TextOfRuns(std::vector<std::string>& runs) {
    if (runs.size() == 1) {
        QString text = QString::fromStdString(runs[0]);
        runs[0] = std::string();
        return text;
    }
    // Code units each run decodes to: a character of four bytes takes two. The
    // count holds for whole, valid UTF-8 only, which the decoder's runs are; a
    // run that is not is joined the plain way rather than written past its place.
    std::vector<qsizetype> starts(runs.size() + 1, 0);
    std::vector<char> valid(runs.size(), 0);
    kv::platform::RunSideBySide(runs.size(), [&](std::size_t k) {
        valid[k] = kv::platform::IsValidUtf8(runs[k]);
        qsizetype units = 0;
        for (const char c : runs[k]) {
            const auto b = static_cast<unsigned char>(c);
            units += (b & 0xC0) != 0x80 ? 1 : 0;
            units += b >= 0xF0 ? 1 : 0;
        }
        starts[k + 1] = units;
    });
    if (!std::all_of(valid.begin(), valid.end(), [](char v) { return v != 0; })) {
        QString text;
        for (const std::string& run : runs) text += QString::fromStdString(run);
        runs.clear();
        return text;
    }
    for (std::size_t k = 0; k < runs.size(); ++k) starts[k + 1] += starts[k];
    QString text(starts.back(), Qt::Uninitialized);
    QChar* const into = text.data();
    kv::platform::RunSideBySide(runs.size(), [&](std::size_t k) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        utf8.appendToBuffer(into + starts[k], QByteArrayView(runs[k].data(), runs[k].size()));
    });
    runs.clear();
    return text;
}

// Lines of a text report in one block of the document.
constexpr int kLinesPerBlock = 64;

// The formats the reader gives the book's two kinds of paragraph.
struct BookFormats {
    QTextBlockFormat block;
    QTextCharFormat text;    // a line's text, and its paragraph
    QTextCharFormat empty;   // the paragraph of an empty line
};

// Read from a small book of the same writer, so that they are the reader's own.
bool FormatsOfBook(const std::string& writable, BookFormats& formats) {
    kv::report::CRTF rtf;
    if (!rtf.Open(writable.c_str())) return false;
    rtf.InsertLiteral("A\xE4\xB8\xAD\n\nB\n");
    const QByteArray book = QByteArray::fromStdString(rtf.Rtf());
    rtf.Discard();
    QTextDocument doc;
    if (!ReadRtf(book, &doc) || doc.blockCount() != 3) return false;
    const QTextBlock line = doc.begin(), empty = line.next(), last = empty.next();
    // One run of one format for a line, the same for every line.
    int runs = 0;
    for (auto it = line.begin(); !it.atEnd(); ++it) ++runs;
    if (runs != 1 || line.text() != QString::fromUtf8("A\xE4\xB8\xAD") || empty.length() != 1 || last.text() != "B" ||
        line.begin().fragment().charFormat() != line.charFormat() || last.charFormat() != line.charFormat() ||
        empty.blockFormat() != line.blockFormat() || last.blockFormat() != line.blockFormat())
        return false;
    formats.block = line.blockFormat();
    formats.text = line.charFormat();
    formats.empty = empty.charFormat();
    return true;
}

}  // namespace

bool LoadTextReportAsBook(QTextDocument* doc, const QString& path, PicturesMadeAhead* ahead) {
    if (!doc) return false;
    const std::string file = kv::platform::ResolveExisting(path.toStdString());
    std::vector<std::string> runs;
    if (file.empty() || LooksLikeRtf(QString::fromStdString(file)) || !kv::platform::ReadTextFileRuns(file, runs) ||
        runs.empty() || runs[0].empty())
        return false;
    // Lines as the book makes them: each line end closes a paragraph, and a last
    // line without one is a paragraph of its own.
    QString text = TextOfRuns(runs);
    if (text.endsWith(u'\n')) text.chop(1);
    for (QChar c : text)
        if (c != u'\n' && !KeptAsItStands(c)) return false;
    BookFormats formats;
    if (!FormatsOfBook(file, formats)) return false;
    if (ahead) ahead->Start(text);

    // Lines go in by the block, each block holding up to kLinesPerBlock of them
    // between line separators: a document of a paragraph a line takes about a
    // second for a report of 250,000 lines. The block is marked so that each
    // line is saved as the paragraph it is in the book; an empty line takes the
    // block's own character format there. A line with a script block is a block
    // of its own, so that the picture or text put in its place stands as it
    // does in the book. So is the first line: the first paragraph's character
    // format is the document's own, which an undo does not put back, and a
    // block of one line is split without changing it.
    QTextBlockFormat block = formats.block;
    block.setProperty(kLinesAreParagraphs, true);
    // The blocks, as ranges [from, to) of the text: consecutive, one line end
    // between two.
    std::vector<std::pair<qsizetype, qsizetype>> ranges;
    {
        const QString scriptStart = QString::fromLatin1(kv::report::kScriptStart.data(), 4);  // "%%%[", of no case
        qsizetype script = text.indexOf(scriptStart);
        qsizetype group = 0;
        int grouped = 0;
        for (qsizetype start = 0;;) {
            qsizetype end = text.indexOf(u'\n', start);
            const bool last = end < 0;
            if (last) end = text.size();
            if (script >= 0 && script < end) {
                if (grouped > 0) ranges.emplace_back(group, start - 1);
                ranges.emplace_back(start, end);
                grouped = 0;
                group = end + 1;
                script = text.indexOf(scriptStart, end);
            } else if (++grouped == kLinesPerBlock || start == 0) {
                ranges.emplace_back(group, end);
                grouped = 0;
                group = end + 1;
            }
            if (last) break;
            start = end + 1;
        }
        if (grouped > 0) ranges.emplace_back(group, text.size());
    }
    // Each block's length and lines, for the view's first measuring; the line
    // ends inside a block become its line separators.
    CountList<std::pair<int, int>> blocks;
    blocks.reserve(ranges.size());
    LineCharsList lineChars;
    lineChars.reserve(static_cast<std::size_t>(text.count(u'\n')) + 1);  // a line ends between two blocks too
    QChar* const chars = text.data();
    for (const auto& [from, to] : ranges) {
        int lines = 1;
        for (qsizetype k = from; k < to; ++k)
            if (chars[k] == u'\n') {
                chars[k] = QChar::LineSeparator;
                ++lines;
            }
        blocks.emplace_back(static_cast<int>(to - from) + 1, lines);
        CountLineChars(QStringView(text).mid(from, to - from), &lineChars);
    }
    RefillDocument(doc, [&](QTextCursor& at) {
        // The whole text goes in at once: each line end left between two blocks
        // makes the next block, in the block format and the line's format (a
        // copy of the report less than a block at a time, and no piecemeal
        // growth of the document's text).
        at.setBlockFormat(block);
        at.setBlockCharFormat(formats.text);
        if (!text.isEmpty()) at.insertText(text, formats.text);
        // A block of several lines (or of one empty line) has the paragraph
        // format of the book's empty lines; a block of one line that of its line.
        // (Positions set, not moved to: a move would ask the layout of the text
        // before the change.)
        QTextCursor paragraphs(doc);
        paragraphs.setPosition(doc->characterCount() - 1, QTextCursor::KeepAnchor);
        paragraphs.setBlockCharFormat(formats.empty);
        for (std::size_t k = 0; k < ranges.size(); ++k)
            if (const auto [length, lines] = blocks[k]; lines == 1 && length > 1) {
                paragraphs.setPosition(static_cast<int>(ranges[k].first));
                paragraphs.setBlockCharFormat(formats.text);
            }
    });
    if (ReportLayout* layout = ReportLayoutOf(doc)) layout->ExpectBlocks(std::move(blocks), std::move(lineChars));
    doc->setModified(false);
    if (ahead) {
        ahead->Loaded(*doc);
        ahead->Finish();
    }
    return true;
}

namespace {

// The format of the text of block of lines `b` (the block's own when it has none).
QTextCharFormat LinesTextFormat(const QTextBlock& b) {
    for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().isValid() && it.fragment().text() != QString(QChar::LineSeparator)) return it.fragment().charFormat();
    return b.charFormat();
}

// Gives paragraph `b` the character format `format` of its own, with `at`, a
// cursor inside an edit block; `b` goes. Set on the paragraph end before it, a
// format joins the first pieces its text is held in, and where a later undo of
// a format leaves the caret goes by those pieces: a new paragraph end in that
// format goes in after the old one, which then goes (a cursor on either side
// keeps its place), and the pieces of the text stay as they are.
void SetParagraphCharFormat(const QTextBlock& b, const QTextCharFormat& format, QTextCursor& at) {
    if (b.charFormat() == format) return;
    const int start = b.position();
    at.setPosition(start);
    if (start == 0) {
        at.setBlockCharFormat(format);
        return;
    }
    at.insertBlock(b.blockFormat(), format);
    at.setPosition(start - 1);
    at.setPosition(start, QTextCursor::KeepAnchor);
    at.removeSelectedText();
}

// Turns block `b`, if it is a block of lines, into a paragraph a line; `at` is
// a cursor of its document inside an edit block. The last of its paragraphs.
QTextBlock SplitLinesOf(QTextBlock b, QTextCursor& at) {
    QTextBlockFormat format = b.blockFormat();
    if (!format.hasProperty(kLinesAreParagraphs)) return b;
    format.clearProperty(kLinesAreParagraphs);
    at.setPosition(b.position());
    at.setBlockFormat(format);
    const QString text = b.text();
    if (!text.contains(QChar::LineSeparator)) return b;
    // A block of lines holds only the lines' text, in one format, as loaded
    // (a script block's line is a block of its own). It is put in again a
    // paragraph a line: an empty line's paragraph has the block's character
    // format, a line of text that of its text, as in the book.
    const QTextCharFormat empty = b.charFormat(), line = LinesTextFormat(b);
    // Each line separator gives way to a paragraph end where it stands: the
    // lines' text stays where it is (put in again, it would be appended to
    // the document's text, as long again as the report). The paragraph end
    // goes in after the separator, which then goes: a cursor at either side
    // (the view's selection) keeps its place, where one at the separator
    // would be carried past the paragraph end put in there. By position: a
    // move by the block's end would lay the block out first.
    const int start = b.position();
    const QTextDocument* const doc = b.document();
    qsizetype from = 0;
    for (bool first = true;; first = false) {
        qsizetype end = text.indexOf(QChar::LineSeparator, from);
        if (end < 0) end = text.size();
        const QTextCharFormat& paragraph = end == from ? empty : line;
        if (first) {
            SetParagraphCharFormat(doc->findBlock(start), paragraph, at);
        } else {
            at.setPosition(start + static_cast<int>(from));
            at.insertBlock(format, paragraph);
            at.setPosition(start + static_cast<int>(from) - 1);
            at.setPosition(start + static_cast<int>(from), QTextCursor::KeepAnchor);
            at.removeSelectedText();
        }
        if (end == text.size()) break;
        from = end + 1;
    }
    at.setPosition(start + static_cast<int>(text.size()));
    return at.block();
}

}  // namespace

void SplitReportLines(QTextDocument* doc) {
    if (!doc) return;
    const bool undo = doc->isUndoRedoEnabled(), modified = doc->isModified();
    doc->setUndoRedoEnabled(false);
    if (ReportLayout* layout = ReportLayoutOf(doc)) layout->ReleaseLines();
    QTextCursor at(doc);
    at.beginEditBlock();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) b = SplitLinesOf(b, at);
    at.endEditBlock();
    doc->setUndoRedoEnabled(undo);
    doc->setModified(modified);
}

namespace {

// Where the HTML of a document's body starts (after its <body ...> tag) and
// where it ends (before "</body></html>"), or {-1, -1}.
std::pair<qsizetype, qsizetype> BodyOf(const QString& html) {
    static const QString bodyTag = QStringLiteral("</head><body"), end = QStringLiteral("</body></html>");
    const qsizetype tag = html.indexOf(bodyTag);
    const qsizetype start = tag < 0 ? -1 : html.indexOf(u'>', tag + bodyTag.size());
    if (start < 0 || !html.endsWith(end)) return {-1, -1};
    return {start + 1, html.size() - end.size()};
}

// Whether the HTML of blocks up to `b` and of those from `b` on can be written
// apart: `b` and the block before it both in the document's own frame (neither
// in a table or frame, nor next to one: the block on the other side would be in
// it) and in no list.
bool HtmlCanBreakBefore(const QTextBlock& b) {
    const QTextBlock before = b.previous();
    if (!before.isValid()) return false;
    const QTextFrame* root = b.document()->rootFrame();
    for (const QTextBlock& side : {before, b}) {
        if (side.textList()) return false;
        QTextCursor at(side);
        if (at.currentFrame() != root) return false;
    }
    return true;
}

// The HTML of `doc` split as SplitReportHtml has it, written in pieces or,
// unless `inPieces`, in one.
QByteArray SplitHtml(const QTextDocument& doc, bool inPieces) {
    constexpr int kLinesPerPiece = 4096;
    QByteArray html;
    QString head;
    QTextCursor taking(const_cast<QTextDocument*>(&doc));
    for (QTextBlock first = doc.begin(); first.isValid();) {
        // The piece: whole blocks, to the first place after some thousands
        // of lines where the HTML may be broken.
        QTextBlock last = first;
        for (int lines = 0;; last = last.next()) {
            lines += static_cast<int>(last.text().count(QChar::LineSeparator)) + 1;
            const QTextBlock next = last.next();
            if (!next.isValid() || (inPieces && lines >= kLinesPerPiece && HtmlCanBreakBefore(next))) break;
        }
        // A document of its own as the report's would be: its settings, the
        // blocks' text and formats (the first block's go with the text before
        // it, not taken).
        QTextDocument piece;
        piece.setUndoRedoEnabled(false);
        piece.setDefaultFont(doc.defaultFont());
        piece.setDocumentMargin(doc.documentMargin());
        piece.setIndentWidth(doc.indentWidth());
        piece.setDefaultTextOption(doc.defaultTextOption());
        piece.setMetaInformation(QTextDocument::DocumentTitle, doc.metaInformation(QTextDocument::DocumentTitle));
        piece.rootFrame()->setFrameFormat(doc.rootFrame()->frameFormat());
        QTextCursor at(&piece);
        taking.setPosition(first.position());
        taking.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
        if (taking.hasSelection()) at.insertFragment(taking.selection());
        at.setPosition(0);
        at.setBlockFormat(first.blockFormat());
        at.setBlockCharFormat(first.charFormat());
        SplitReportLines(&piece);
        QString written = piece.toHtml();
        if (!first.previous().isValid() && !last.next().isValid()) return written.toUtf8();
        // Every piece's HTML starts as the first's and ends alike: the bodies
        // go between the first's start and that end.
        const auto [start, end] = BodyOf(written);
        if (start < 0 || (!html.isEmpty() && QStringView(written).first(start) != head)) {
            qWarning("the report's HTML could not be written in pieces");
            return SplitHtml(doc, false);
        }
        const QByteArray body = QStringView(written).sliced(start, end - start).toUtf8();
        if (html.isEmpty()) {
            // Room for all of it at once, by the first piece's bytes to a
            // character: grown piece by piece, the HTML was copied at each
            // doubling (from the heap's free memory, where a block too large
            // for it would be mapped and grown without copying). What is not
            // filled is never touched and given back at the end.
            head = written.first(start);
            const qint64 characters = last.position() + last.length() - first.position();
            const qint64 estimate = body.size() * qint64(doc.characterCount()) / std::max<qint64>(characters, 1);
            html.reserve(static_cast<qsizetype>(estimate + estimate / 4) + start);
            html.append(QByteArrayView(head.toUtf8()));
        }
        html += body;
        first = last.next();
    }
    html += "</body></html>";
    html.squeeze();
    return html;
}

}  // namespace

QByteArray SplitReportHtml(const QTextDocument& doc) {
    // A document whose own frame is drawn with a border or margins of its own
    // has its body written as a table round all of it: written in one piece.
    QTextFrameFormat root = doc.rootFrame()->frameFormat();
    root.clearProperty(QTextFormat::BackgroundBrush);
    QTextFrameFormat plain;
    plain.setMargin(doc.documentMargin());
    return SplitHtml(doc, root == plain);
}

QTextCharFormat CharFormatOfSplitLines(QTextDocument* doc, int position) {
    QTextCursor at(doc);
    at.setPosition(std::clamp(position, 0, doc->characterCount() - 1));
    const QTextBlock b = at.block();
    if (b.blockFormat().hasProperty(kLinesAreParagraphs)) {
        // An empty line, once a paragraph of its own, gives the caret its
        // paragraph's format: the block's own, not that of a line separator.
        const QString text = b.text();
        const qsizetype k = at.position() - b.position();
        if ((k == 0 || text[k - 1] == QChar::LineSeparator) && (k == text.size() || text[k] == QChar::LineSeparator)) {
            QTextCharFormat format = b.charFormat();
            format.clearProperty(QTextFormat::ObjectIndex);
            return format;
        }
    }
    return at.charFormat();
}

QTextCharFormat ParagraphFormatOfSplitLine(const QTextDocument* doc, int position) {
    const QTextBlock b = doc->findBlock(position);
    const QString text = b.text();
    if (!b.blockFormat().hasProperty(kLinesAreParagraphs) || !text.contains(QChar::LineSeparator)) return b.charFormat();
    const qsizetype k = std::clamp<qsizetype>(position - b.position(), 0, text.size());
    const qsizetype start = k == 0 ? 0 : text.lastIndexOf(QChar::LineSeparator, k - 1) + 1;
    return start == text.size() || text[start] == QChar::LineSeparator ? b.charFormat() : LinesTextFormat(b);
}

namespace {

// The start of the block of lines holding `position`, or -1.
int LinesAt(const QTextDocument* doc, int position) {
    const QTextBlock b = doc->findBlock(position);
    return b.isValid() && b.blockFormat().hasProperty(kLinesAreParagraphs) ? b.position() : -1;
}

// Adds the block of lines starting at `block` (-1: none) to `blocks`, unless it is the last there.
void AddLines(int block, std::vector<int>& blocks) {
    if (block >= 0 && (blocks.empty() || blocks.back() != block)) blocks.push_back(block);
}

// The blocks of lines at the ends of what an edit of [start, end) reaches:
// that text, or the caret, and the character on either side (a deletion may
// join the paragraph to its neighbour), added to `blocks` (not twice in a row).
void AddLinesAnEditReaches(const QTextDocument* doc, int start, int end, std::vector<int>& blocks) {
    for (const int block : {LinesAt(doc, std::max(0, start - 1)), LinesAt(doc, std::min(end + 1, doc->characterCount() - 1))})
        AddLines(block, blocks);
}

constexpr char kSplittingLines[] = "kvSplittingLines";

// A block of lines as it stood before a split: enough to put it back.
struct LinesAsTheyStood {
    int start = 0, length = 0;  // the block's place and its text's length
    QTextBlockFormat format;
    QTextCharFormat paragraph;  // the block's own character format
    std::vector<std::pair<int, QTextCharFormat>> formats;  // the text's runs: where each starts (from `start`), its format
};

// Adds `b`, if a block of lines, to `stood` as it stands.
void NoteLinesAsTheyStand(const QTextBlock& b, std::vector<LinesAsTheyStood>& stood) {
    if (!b.isValid() || !b.blockFormat().hasProperty(kLinesAreParagraphs)) return;
    LinesAsTheyStood was{b.position(), b.length() - 1, b.blockFormat(), b.charFormat(), {}};
    for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().isValid()) was.formats.emplace_back(it.fragment().position() - b.position(), it.fragment().charFormat());
    stood.push_back(std::move(was));
}

// A split of blocks of lines: given `at`, a cursor inside an edit block (or
// in an undo step), the cursor whose selection it keeps (if any) and where
// to note what the blocks were before it (if anywhere). It can be made again
// once what it split is joined again.
using LinesSplit = std::function<void(QTextCursor& at, QTextCursor* kept, std::vector<LinesAsTheyStood>* stood)>;

// Splits the blocks of lines starting at `blocks` with `at`, a cursor inside
// an edit block (or in an undo step); `kept` (if any) keeps its selection.
// What the blocks were goes to `stood`, if given.
void SplitLinesStarting(QTextDocument* doc, const std::vector<int>& blocks, QTextCursor& at, QTextCursor* kept,
                        std::vector<LinesAsTheyStood>* stood = nullptr) {
    const int anchor = kept ? kept->anchor() : 0, position = kept ? kept->position() : 0;
    // A split moves no position: each block is still where it started.
    for (const int block : blocks) {
        const QTextBlock b = doc->findBlock(block);
        if (stood && b.position() == block) NoteLinesAsTheyStand(b, *stood);
        SplitLinesOf(b, at);
    }
    if (kept && (kept->anchor() != anchor || kept->position() != position)) {
        kept->setPosition(anchor);
        kept->setPosition(position, QTextCursor::KeepAnchor);
    }
}

// Puts the blocks of lines SplitLinesStarting split back as they stood, the
// last first; the paragraphs hold what the split made of them. Positions stay.
void JoinLinesAgain(QTextDocument* doc, const std::vector<LinesAsTheyStood>& stood) {
    QTextCursor at(doc);
    at.beginEditBlock();
    for (auto was = stood.rbegin(); was != stood.rend(); ++was) {
        const int last = was->start + was->length;
        for (int from = was->start;;) {
            const QTextBlock b = doc->findBlock(from);
            const int end = b.position() + b.length() - 1;
            if (!b.isValid() || end >= last) break;
            // The line separator goes in after the paragraph end, which then
            // goes: a cursor on either side keeps its place.
            at.setPosition(end + 1);
            at.insertText(QString(QChar::LineSeparator));
            at.setPosition(end);
            at.setPosition(end + 1, QTextCursor::KeepAnchor);
            at.removeSelectedText();
            from = end + 1;
        }
        at.setPosition(was->start);
        at.setBlockFormat(was->format);
        SetParagraphCharFormat(doc->findBlock(was->start), was->paragraph, at);
        for (std::size_t k = 0; k < was->formats.size(); ++k) {
            const int from = was->start + was->formats[k].first;
            const int to = k + 1 < was->formats.size() ? was->start + was->formats[k + 1].first : last;
            at.setPosition(from);
            at.setPosition(to, QTextCursor::KeepAnchor);
            at.setCharFormat(was->formats[k].second);
        }
    }
    at.endEditBlock();
}

class LinesSplitStep;
class FormatOnLinesMark;

// The splits of a document's blocks of lines in its undo stack, each a step
// of its own that changes nothing seen, saved or copied. Undo and redo pass
// over them: the step undone or redone is always an edit of the user's, and
// it leaves the caret where it leaves it in the book. After an edit is undone
// the split made for it is undone too (so that the edit before is undone on
// the lines it was made on); a redo that meets a split makes it again, then
// redoes the edit that follows. An undo that meets one (a split no edit
// followed) takes it back, then undoes the edit before it.
class LineSplits : public QObject {
public:
    explicit LineSplits(QTextDocument* doc) : QObject(doc), m_doc(doc), m_last(doc->availableUndoSteps()) {
        setObjectName(kName);
        connect(doc, &QTextDocument::contentsChanged, this, &LineSplits::Changed);
    }
    static LineSplits* Of(QTextDocument* doc) {
        if (auto* splits = doc->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly)) return static_cast<LineSplits*>(splits);
        return new LineSplits(doc);
    }
    void SetView(QTextEdit* view) { m_view = view; }

    // Splits with `split` as a step of the undo stack; `kept` keeps its selection.
    void Split(LinesSplit split, QTextCursor* kept);
    // Marks the document's last edit as a format that took whole blocks of
    // lines as they stood: undone, it gives their line separators back their
    // formats, where a split made after it has put paragraph ends.
    void FormatTookLines();
    // Whether a split that is the undo stack's step `steps` is to be joined
    // again when undone: only an edit before it that gives formats back to the
    // lines as they stood needs them so (typed, deleted or replaced text is
    // put back alike in a line or in its paragraph).
    bool JoinedAgain(int steps) const;

    // From the step itself.
    void Gone(LinesSplitStep* step) { m_steps.erase(std::remove(m_steps.begin(), m_steps.end(), step), m_steps.end()); }
    void Met(LinesSplitStep* step, bool undo) {
        if (m_busy) return;
        m_met = step;
        m_metByUndo = undo;
    }
    bool Acting(const LinesSplitStep* step) const { return m_acting == step; }
    void Gone(FormatOnLinesMark* mark) { m_marks.erase(std::remove(m_marks.begin(), m_marks.end(), mark), m_marks.end()); }
    QTextCursor* Kept() const { return m_kept; }

private:
    static constexpr char kName[] = "kvLineSplits";
    // The split whose step ends the undo stack at `steps`, made (or not).
    LinesSplitStep* At(int steps, bool made) const;
    // Undoes (redoes) the split, the step before (after) the stack's end.
    void Act(LinesSplitStep* step, bool undo);
    // Undoes the splits that end the undo stack.
    void UndoSplitsAtTheEnd() {
        while (LinesSplitStep* step = At(m_doc->availableUndoSteps(), true)) Act(step, true);
    }
    void Changed();

    QTextDocument* m_doc;
    QPointer<QTextEdit> m_view;  // whose caret an undo or redo places
    std::vector<LinesSplitStep*> m_steps;
    std::vector<FormatOnLinesMark*> m_marks;  // in the undo stack (FormatTookLines)
    int m_last;  // the undo stack's length after the last change
    bool m_busy = false;  // passing over splits: the changes are ours
    LinesSplitStep* m_acting = nullptr;  // the split being undone or made
    LinesSplitStep* m_met = nullptr;  // a split an undo or redo met (which did nothing)
    bool m_metByUndo = false;
    QTextCursor* m_kept = nullptr;  // the selection a split being made keeps
};

// A split in the undo stack. It splits and joins the lines only when its
// owner says so; undone or redone otherwise it does nothing and tells.
class LinesSplitStep : public QAbstractUndoItem {
public:
    LinesSplitStep(LineSplits* owner, LinesSplit split) : m_owner(owner), m_split(std::move(split)) {}
    ~LinesSplitStep() override {
        if (m_owner) m_owner->Gone(this);
    }
    void undo() override {
        if (!m_owner || !m_owner->Acting(this)) {
            if (m_owner) m_owner->Met(this, true);
            return;
        }
        if (!m_stood.empty()) JoinLinesAgain(qobject_cast<QTextDocument*>(m_owner->parent()), m_stood);
        m_stood.clear();
        m_made = false;
    }
    void redo() override {
        if (!m_owner || !m_owner->Acting(this)) {
            if (m_owner) m_owner->Met(this, false);
            return;
        }
        QTextDocument* doc = qobject_cast<QTextDocument*>(m_owner->parent());
        QTextCursor at(doc);
        at.beginEditBlock();
        m_stood.clear();
        // Split lines not joined again when undone stay split: that changes
        // nothing seen, saved or copied, and a redo finds them split already.
        m_split(at, m_owner->Kept(), m_owner->JoinedAgain(steps) ? &m_stood : nullptr);
        at.endEditBlock();
        m_made = true;
    }

    bool made() const { return m_made; }
    int steps = 0;  // the undo stack's length with this split its last step

private:
    QPointer<LineSplits> m_owner;
    LinesSplit m_split;
    std::vector<LinesAsTheyStood> m_stood;
    bool m_made = false;
};

// The mark FormatTookLines puts in the format's undo step: it does nothing,
// and leaves the undo stack with the step.
class FormatOnLinesMark : public QAbstractUndoItem {
public:
    FormatOnLinesMark(LineSplits* owner, int steps) : steps(steps), m_owner(owner) {}
    ~FormatOnLinesMark() override {
        if (m_owner) m_owner->Gone(this);
    }
    void undo() override {}
    void redo() override {}

    const int steps;  // the undo stack's length with the format its last step

private:
    QPointer<LineSplits> m_owner;
};

void LineSplits::FormatTookLines() {
    if (!m_doc->isUndoAvailable()) return;
    auto* mark = new FormatOnLinesMark(this, m_doc->availableUndoSteps());
    m_marks.push_back(mark);
    // Joined to the format's step: a cursor's position is no part of it.
    QTextCursor at(m_doc);
    at.joinPreviousEditBlock();
    m_doc->appendUndoItem(mark);
    at.endEditBlock();
}

bool LineSplits::JoinedAgain(int steps) const {
    return std::any_of(m_marks.cbegin(), m_marks.cend(), [steps](const FormatOnLinesMark* mark) { return mark->steps < steps; });
}

LinesSplitStep* LineSplits::At(int steps, bool made) const {
    for (LinesSplitStep* step : m_steps)
        if (step->steps == steps && step->made() == made) return step;
    return nullptr;
}

void LineSplits::Act(LinesSplitStep* step, bool undo) {
    // Undone or made, a split leaves the report as changed as it was.
    // (The change it tells changes no text.)
    const bool modified = m_doc->isModified();
    m_doc->setProperty(kSplittingLines, true);
    m_acting = step;
    undo ? m_doc->undo() : m_doc->redo();
    m_acting = nullptr;
    m_doc->setProperty(kSplittingLines, false);
    if (!modified) m_doc->setModified(false);
}

void LineSplits::Split(LinesSplit split, QTextCursor* kept) {
    auto* step = new LinesSplitStep(this, std::move(split));
    m_steps.push_back(step);
    const QScopedValueRollback<bool> busy(m_busy, true);
    const QScopedValueRollback<QTextCursor*> keep(m_kept, kept);
    const bool modified = m_doc->isModified();
    {
        QTextCursor at(m_doc);
        at.beginEditBlock();
        m_doc->appendUndoItem(step);
        at.endEditBlock();
    }
    // Made in an undo step, the split is no edit of its own.
    m_doc->undo();
    step->steps = m_doc->availableUndoSteps() + 1;
    Act(step, false);
    if (!modified) m_doc->setModified(false);
    m_last = m_doc->availableUndoSteps();
}

void LineSplits::Changed() {
    if (m_busy) return;
    const QScopedValueRollback<bool> busy(m_busy, true);
    const int now = m_doc->availableUndoSteps();
    if (LinesSplitStep* met = std::exchange(m_met, nullptr)) {
        // An undo or redo met a split and did nothing: back over it, then
        // through it for good, and on to the user's edit beyond.
        QTextCursor caret;
        if (m_metByUndo) {
            m_doc->redo();
            Act(met, true);
            UndoSplitsAtTheEnd();
            if (m_doc->isUndoAvailable()) {
                caret = QTextCursor(m_doc);
                m_doc->undo(&caret);
                UndoSplitsAtTheEnd();
            }
        } else {
            m_doc->undo();
            Act(met, false);
            while (LinesSplitStep* step = At(m_doc->availableUndoSteps() + 1, false)) Act(step, false);
            if (m_doc->isRedoAvailable()) {
                caret = QTextCursor(m_doc);
                m_doc->redo(&caret);
            }
        }
        if (!caret.isNull() && m_view && m_view->document() == m_doc) m_view->setTextCursor(caret);
    } else if (now < m_last) {
        // An edit undone: the split made for it goes too.
        UndoSplitsAtTheEnd();
    }
    m_last = m_doc->availableUndoSteps();
}

// Turns the line [from, to) of a block of lines into a paragraph of its own,
// as SplitLinesOf makes it, where the lines before and after it stay blocks of
// lines (a single line left over on either side becomes its paragraph too, so
// that every block of lines has several lines, or the format of its one
// line's paragraph); `at` is a cursor of its document inside an edit block.
// Emptying a few lines of a large report splits those alone: splitting all
// their blocks made a paragraph of every line near them, seconds and hundreds
// of megabytes. A split moves no position.
void SplitLineOut(QTextDocument* doc, int from, int to, QTextCursor& at) {
    const QTextBlock b = doc->findBlock(from);
    const QTextBlockFormat lines = b.blockFormat();
    if (!lines.hasProperty(kLinesAreParagraphs)) return;
    const QString text = b.text();
    if (!text.contains(QChar::LineSeparator)) {
        SplitLinesOf(b, at);
        return;
    }
    QTextBlockFormat paragraph = lines;
    paragraph.clearProperty(kLinesAreParagraphs);
    const QTextCharFormat empty = b.charFormat(), line = LinesTextFormat(b);
    // The format of the paragraph of the line [first, last) of the block's text.
    auto paragraphOf = [&](qsizetype first, qsizetype last) -> const QTextCharFormat& {
        return first == last ? empty : line;
    };
    const int start = b.position();
    const qsizetype lineStart = from - start, lineEnd = to - start;
    // A paragraph end in place of the line separator at `separator`, put in
    // after it before it goes, as SplitLinesOf puts them.
    auto endParagraphAt = [&](qsizetype separator, const QTextBlockFormat& format, const QTextCharFormat& chars) {
        at.setPosition(start + static_cast<int>(separator) + 1);
        at.insertBlock(format, chars);
        at.setPosition(start + static_cast<int>(separator));
        at.setPosition(start + static_cast<int>(separator) + 1, QTextCursor::KeepAnchor);
        at.removeSelectedText();
    };
    if (lineEnd < text.size()) {
        if (text.indexOf(QChar::LineSeparator, lineEnd + 1) < 0)
            endParagraphAt(lineEnd, paragraph, paragraphOf(lineEnd + 1, text.size()));
        else
            endParagraphAt(lineEnd, lines, empty);
    }
    if (lineStart > 0) {
        endParagraphAt(lineStart - 1, paragraph, paragraphOf(lineStart, lineEnd));
        if (lineStart == 1 || text.lastIndexOf(QChar::LineSeparator, lineStart - 2) < 0) {
            at.setPosition(start);
            at.setBlockFormat(paragraph);
            SetParagraphCharFormat(doc->findBlock(start), paragraphOf(0, lineStart - 1), at);
        }
    } else {
        at.setPosition(start);
        at.setBlockFormat(paragraph);
        SetParagraphCharFormat(doc->findBlock(start), paragraphOf(lineStart, lineEnd), at);
    }
}

// Splits with `split` (given a cursor inside an edit block, the cursor
// whose selection it keeps, if any, and where to note what the blocks were,
// if anywhere) in one step that undo and redo pass over (LineSplits); with
// undo off, as no edit at all. `kept` (if any) keeps its selection.
void SplitInAStepOfItsOwn(QTextDocument* doc, LinesSplit split, QTextCursor* kept) {
    if (doc->isUndoRedoEnabled()) {
        LineSplits::Of(doc)->Split(std::move(split), kept);
        return;
    }
    doc->setProperty(kSplittingLines, true);
    const bool modified = doc->isModified();
    QTextCursor at(doc);
    at.beginEditBlock();
    split(at, kept, nullptr);
    at.endEditBlock();
    doc->setModified(modified);
    doc->setProperty(kSplittingLines, false);
}

// The blocks of lines starting at `blocks` split in one step that undo and
// redo pass over; `kept` (if any) keeps its selection.
void SplitInAStepOfItsOwn(QTextDocument* doc, const std::vector<int>& blocks, QTextCursor* kept) {
    SplitInAStepOfItsOwn(
        doc,
        [doc, blocks](QTextCursor& at, QTextCursor* keep, std::vector<LinesAsTheyStood>* stood) {
            SplitLinesStarting(doc, blocks, at, keep, stood);
        },
        kept);
}

}  // namespace

void LetUndoPassOverSplits(QTextEdit* edit) {
    if (edit && edit->document()) LineSplits::Of(edit->document())->SetView(edit);
}

void SplitLineAt(QTextDocument* doc, int position) {
    if (!doc) return;
    const QTextBlock b = doc->findBlock(position);
    if (!b.isValid() || !b.blockFormat().hasProperty(kLinesAreParagraphs)) return;
    const QString text = b.text();
    const qsizetype k = std::clamp<qsizetype>(position - b.position(), 0, text.size());
    const qsizetype start = k == 0 ? 0 : text.lastIndexOf(QChar::LineSeparator, k - 1) + 1;
    qsizetype end = text.indexOf(QChar::LineSeparator, k);
    if (end < 0) end = text.size();
    const bool undo = doc->isUndoRedoEnabled(), modified = doc->isModified();
    doc->setUndoRedoEnabled(false);
    QTextCursor at(doc);
    at.beginEditBlock();
    SplitLineOut(doc, b.position() + static_cast<int>(start), b.position() + static_cast<int>(end), at);
    at.endEditBlock();
    doc->setUndoRedoEnabled(undo);
    doc->setModified(modified);
}

bool SplittingLines(const QTextDocument* doc) { return doc && doc->property(kSplittingLines).toBool(); }

bool SplitLinesBeforeEdit(QTextCursor& cursor) {
    QTextDocument* doc = cursor.document();
    if (!doc) return false;
    std::vector<int> blocks;
    AddLinesAnEditReaches(doc, cursor.selectionStart(), cursor.selectionEnd(), blocks);
    if (blocks.empty()) return false;
    SplitInAStepOfItsOwn(doc, blocks, &cursor);
    return true;
}

namespace {

// SplitLinesBeforeEdit for edits made together in one undo step: the blocks
// of lines any of `edits` (start and end of each) reaches, split in one go.
bool SplitLinesBeforeEdits(QTextDocument* doc, const std::vector<std::pair<int, int>>& edits) {
    std::vector<int> blocks;
    for (const auto& [start, end] : edits) AddLinesAnEditReaches(doc, start, end, blocks);
    if (blocks.empty()) return false;
    std::sort(blocks.begin(), blocks.end());
    blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
    SplitInAStepOfItsOwn(doc, blocks, nullptr);
    return true;
}

}  // namespace

bool SplitLinesBeforeReplacing(QTextDocument* doc, const QString& replacement, const std::function<QTextCursor(int)>& next,
                               std::vector<std::pair<int, int>>* found) {
    if (!doc) return false;
    const bool endsLines = std::any_of(replacement.cbegin(), replacement.cend(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == QChar(0xfdd0) ||
               c == QChar(0xfdd1);
    });
    if (!endsLines && !replacement.isEmpty()) return false;
    std::vector<std::pair<int, int>> matches;
    {
        // Found inside an edit block (which edits nothing), a match does not
        // have its block laid out for the caret's place: a large report had
        // every block laid out and held, seconds and hundreds of megabytes.
        QTextCursor reading(doc);
        reading.beginEditBlock();
        for (QTextCursor found = next(0); !found.isNull(); found = next(found.selectionEnd()))
            matches.emplace_back(found.selectionStart(), found.selectionEnd());
        reading.endEditBlock();
    }
    if (found) *found = matches;
    if (endsLines) return SplitLinesBeforeEdits(doc, matches);
    // Taken out, the matches edit a line's paragraph only where together they
    // take all of its text: from a line's start, one after another, to its end.
    // Such a line alone becomes its paragraph; the paragraphs around it are
    // not edited.
    std::vector<std::pair<int, int>> emptied;
    int runFrom = -1, runEnd = -1;
    for (const auto& [start, end] : matches) {
        const QTextBlock b = doc->findBlock(start);
        if (!b.isValid() || !b.blockFormat().hasProperty(kLinesAreParagraphs)) {
            runFrom = -1;
            continue;
        }
        const int last = b.position() + b.length() - 1;
        if (start == b.position() || doc->characterAt(start - 1) == QChar::LineSeparator) runFrom = start;
        else if (start != runEnd) runFrom = -1;
        runEnd = end;
        if (runFrom >= 0 && (end == last || doc->characterAt(end) == QChar::LineSeparator)) {
            emptied.emplace_back(runFrom, end);
            runFrom = -1;
        }
    }
    if (emptied.empty()) return false;
    SplitInAStepOfItsOwn(
        doc,
        [doc, emptied](QTextCursor& at, QTextCursor*, std::vector<LinesAsTheyStood>* stood) {
            if (stood) {
                // Each block as it stood before any of its lines went out.
                for (const auto& [from, to] : emptied) {
                    const QTextBlock b = doc->findBlock(from);
                    if (stood->empty() || stood->back().start != b.position()) NoteLinesAsTheyStand(b, *stood);
                }
            }
            for (const auto& [from, to] : emptied) SplitLineOut(doc, from, to, at);
        },
        nullptr);
    return true;
}

void MergeCharFormatIntoLines(QTextCursor& cursor, const QTextCharFormat& format) {
    QTextDocument* doc = cursor.document();
    if (!doc || !cursor.hasSelection()) return;
    // The blocks of lines at the selection's ends are split first: there the
    // selection may take some of the lines only, or their text without their
    // paragraphs. Undo passes over the split, so that the format is the step
    // undo takes back, change for change as in the book: undo and redo then
    // leave the caret where they leave it there.
    std::vector<int> blocks;
    for (const int block : {LinesAt(doc, cursor.selectionStart()), LinesAt(doc, cursor.selectionEnd())}) AddLines(block, blocks);
    if (!blocks.empty()) SplitInAStepOfItsOwn(doc, blocks, &cursor);
    cursor.mergeCharFormat(format);
    // A block of lines left whole inside took the format as it stands.
    if (!doc->isUndoRedoEnabled()) return;
    const int end = cursor.selectionEnd();
    for (QTextBlock b = doc->findBlock(cursor.selectionStart()); b.isValid() && b.position() < end; b = b.next())
        if (b.blockFormat().hasProperty(kLinesAreParagraphs)) {
            LineSplits::Of(doc)->FormatTookLines();
            return;
        }
}

QString SelectedTextAsInBook(const QTextCursor& selection) {
    QString text = selection.selectedText();
    const QTextDocument* doc = selection.document();
    if (!doc || text.isEmpty()) return text;
    const int start = selection.selectionStart(), end = selection.selectionEnd();
    for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        if (!b.blockFormat().hasProperty(kLinesAreParagraphs)) continue;
        const int from = std::max(b.position(), start), to = std::min(b.position() + b.length() - 1, end);
        for (int at = from; at < to; ++at)
            if (QChar& c = text[at - start]; c == QChar::LineSeparator) c = QChar::ParagraphSeparator;
    }
    return text;
}

QTextCursor FindAsInBook(const QTextDocument* doc, const QString& text, int from, QTextDocument::FindFlags flags) {
    QTextCursor found = doc->find(text, from, flags);
    if (!text.contains(QChar::LineSeparator)) return found;
    // A match lies in one block: in a block of lines, its line separator ends
    // a line, and none there counts.
    for (QTextBlock b = found.block(); !found.isNull() && b.blockFormat().hasProperty(kLinesAreParagraphs); b = found.block())
        found = doc->find(text, flags & QTextDocument::FindBackward ? b.position() : b.position() + b.length() - 1, flags);
    return found;
}

std::string ReportFileProblem(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string resolved = kv::platform::ResolveExisting(path);
    std::error_code error;
    const fs::path file(resolved.empty() ? path : resolved);
    const fs::file_status status = fs::status(file, error);
    if (resolved.empty() || !fs::exists(status)) return "计算书文件 " + path + " 不存在。";
    if (!fs::is_regular_file(status)) return "计算书文件 " + path + " 不是文件，不能读取。";
    const auto bytes = fs::file_size(file, error);
    char size[64] = "大小不明";
    if (!error) std::snprintf(size, sizeof size, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    if (!error && static_cast<long long>(bytes) > kMaxReportBytes)
        return "计算书文件 " + path + " 有 " + size + "，超过本程序能显示的 2048 MB，不能显示；请用字处理程序打开。";
    QFile probe(QString::fromStdString(file.string()));
    if (!probe.open(QIODevice::ReadOnly))
        return "计算书文件 " + path + " 不能读取（" + size + "）：" + probe.errorString().toStdString();
    return {};
}

bool AppendReport(QTextDocument* target, const std::string& path) {
    std::string resolved = kv::platform::ResolveExisting(path);
    if (!target || resolved.empty() || !kv::platform::FileExists(resolved)) return false;
    QString file = QString::fromStdString(resolved);
    QTextDocument report;
    if (!LoadReport(&report, file, LooksLikeRtf(file))) return false;
    // The same data a copy of the whole report carries, inserted without going
    // through the user's clipboard.
    std::unique_ptr<QMimeData> data = ReportMimeData(report);
    QTextCursor cursor(target);
    cursor.movePosition(QTextCursor::End);
    // A report read from a file has no paragraph end after its last line: the
    // next one starts a paragraph of its own instead of running on in that line.
    if (cursor.block().length() > 1) cursor.insertBlock();
    InsertMimeData(data.get(), cursor);
    return true;
}

bool SaveReportText(const QTextDocument& doc, const QString& path) {
    QString text = doc.toPlainText();
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar::Nbsp, ' ');
    return kv::platform::WriteTextFile(path.toStdString(), text.toStdString()).ok();
}

namespace {

// Visual lines before `block`: from the report layout's sums, or by counting.
qint64 LinesBefore(const QTextDocument& doc, const QTextBlock& block) {
    if (const ReportLayout* layout = ReportLayoutOf(&doc)) return layout->LinesBefore(block.blockNumber());
    qint64 n = 0;
    for (QTextBlock b = doc.begin(); b.isValid() && b != block; b = b.next())
        n += b.layout() && b.layout()->lineCount() > 0 ? b.layout()->lineCount() : 1;
    return n;
}

// The block holding 0-based visual line `line`, laid out, and the line's index in it.
std::pair<QTextBlock, int> BlockOfLine(QTextDocument* doc, qint64 line) {
    if (const ReportLayout* layout = ReportLayoutOf(doc)) return layout->BlockOfLine(line);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        doc->documentLayout()->blockBoundingRect(b);
        const int lines = std::max(1, b.layout()->lineCount());
        if (line < lines || b == doc->lastBlock()) return {b, static_cast<int>(std::min<qint64>(line, lines - 1))};
        line -= lines;
    }
    return {doc->lastBlock(), 0};
}

}  // namespace

void ScrollToLine(QTextEdit* edit, int line) {
    if (!edit) return;
    QTextDocument* doc = edit->document();
    const auto [block, index] = BlockOfLine(doc, std::max(1, line) - 1);
    if (!block.isValid()) return;
    const QRectF r = doc->documentLayout()->blockBoundingRect(block);
    const QTextLine shown = block.layout()->lineCount() > index ? block.layout()->lineAt(index) : QTextLine();
    qreal y = r.top() + (shown.isValid() ? shown.y() : 0);
    // The caret goes to the line, so that the status pane tells it.
    QTextCursor caret(block);
    if (shown.isValid()) caret.setPosition(block.position() + shown.textStart());
    edit->setTextCursor(caret);
    QScrollBar* bar = edit->verticalScrollBar();
    // The first line keeps the document margin above it; any other goes to the very top.
    if (y <= doc->documentMargin()) y = 0;
    // The height may have changed with the lines laid out: the range is told anew first.
    bar->setMaximum(std::max(bar->maximum(), static_cast<int>(std::ceil(doc->documentLayout()->documentSize().height())) -
                                                  edit->viewport()->height()));
    bar->setValue(static_cast<int>(std::ceil(y)));
}

int CaretLine(const QTextEdit* edit) {
    if (!edit) return 1;
    QTextCursor c = edit->textCursor();
    if (c.isNull()) return 1;
    const QTextBlock block = c.block();
    qint64 line = LinesBefore(*edit->document(), block);
    // The caret may move before its block is laid out again (an edit, a resize):
    // laid out here, the line counted is the caret's, not its block's first.
    if (block.layout() && block.layout()->lineCount() == 0) edit->document()->documentLayout()->blockBoundingRect(block);
    if (QTextLayout* layout = block.layout(); layout && layout->lineCount() > 0)
        line += layout->lineForTextPosition(c.positionInBlock()).lineNumber();
    return static_cast<int>(std::min<qint64>(line + 1, INT_MAX));
}

QString LineStatusText(const QTextEdit* edit) { return QString("Line: %1").arg(CaretLine(edit)); }

void PrintReport(const QTextDocument& doc, QPrinter* printer, bool preview) {
    if (!printer) return;
    // The pages are laid out here on the whole paper: the document's own printing
    // would add two centimetres of its own inside the printer's margins.
    printer->setFullPage(true);
    QPainter painter(printer);
    if (!painter.isActive()) return;
    const int dpiX = printer->logicalDpiX(), dpiY = printer->logicalDpiY();
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    const qreal left = kPrintMarginTwips * dpiX / 1440.0, top = kPrintMarginTwips * dpiY / 1440.0;
    const QSizeF body(paper.width() - 2 * left, paper.height() - 2 * top);
    if (body.width() <= 0 || body.height() <= 0) return;
    const QRectF paperPt = printer->paperRect(QPrinter::Point);
    const int paperWidthTwips = qRound(paperPt.width() * 20), paperHeightTwips = qRound(paperPt.height() * 20);

    // A copy laid out for the printer; pictures still come from the original.
    std::unique_ptr<QTextDocument> copy(doc.clone(const_cast<QTextDocument*>(&doc)));
    copy->documentLayout()->setPaintDevice(printer);
    QTextFrameFormat root = copy->rootFrame()->frameFormat();
    root.setMargin(0);
    root.setPadding(0);
    copy->rootFrame()->setFrameFormat(root);
    copy->setPageSize(body);
    const int pages = copy->pageCount();
    // The pages the print dialog chose (none chosen: all).
    int first = 1, last = pages;
    if (printer->fromPage() > 0 || printer->toPage() > 0) {
        first = std::max(1, printer->fromPage());
        last = printer->toPage() > 0 ? std::min(pages, printer->toPage()) : pages;
    }
    for (int page = first - 1; page < last; ++page) {
        if (page > first - 1 && !printer->newPage()) break;
        painter.save();
        painter.translate(left, top - page * body.height());
        const QRectF view(0, page * body.height(), body.width(), body.height());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        context.palette.setColor(QPalette::Text, Qt::black);
        copy->documentLayout()->draw(&painter, context);
        painter.restore();
        if (preview) DrawMarginLines(&painter, paperWidthTwips, paperHeightTwips, dpiX, dpiY);
    }
}

void DrawMarginLines(QPainter* painter, int paperWidthTwips, int paperHeightTwips, int dpiX, int dpiY) {
    if (!painter) return;
    painter->save();
    QPen pen(painter->pen().color(), 0, Qt::DotLine);
    painter->setPen(pen);
    auto x = [dpiX](int twips) { return twips * dpiX / 1440; };
    auto y = [dpiY](int twips) { return twips * dpiY / 1440; };
    // Edge to edge of the paper: at the printer's resolution a page is more
    // than 10,000 device units high.
    const int m = kPrintMarginTwips, right = x(paperWidthTwips), bottom = y(paperHeightTwips);
    painter->drawLine(0, y(m), right, y(m));
    painter->drawLine(0, y(paperHeightTwips - m), right, y(paperHeightTwips - m));
    painter->drawLine(x(m), 0, x(m), bottom);
    painter->drawLine(x(paperWidthTwips - m), 0, x(paperWidthTwips - m), bottom);
    painter->restore();
}

}  // namespace kv::report::ui
