#include "report/ui/reportfile.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QGuiApplication>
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
#include <QTextList>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <atomic>
#include <condition_variable>
#include <climits>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/codec.h"
#include "platform/memory.h"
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

// The bytes of a file for as long as the object lives, read into memory: the
// file is the engineer's, and another program may cut it short in place while
// a book is read a piece at a time (a mapping of it would then end the program
// at the next touch of a page past the new end). Read whole at once, or, for
// a book read in pieces, by a thread of its own while the first pieces are
// read (a large book's pages cost their time there, not the window's).
class FileBytes {
public:
    enum class Read { Whole, Arriving };
    FileBytes(const QString& path, Read read) {
        // Found whatever the case of its name, as every file of a project.
        const std::string resolved = kv::platform::ResolveExisting(path.toStdString());
        if (resolved.empty()) return;
        // A pipe or device under the name would hold the reading for ever.
        fd_ = ::open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st{};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxReportBytes) return;
        size_ = static_cast<qsizetype>(st.st_size);
        buffer_.reset(new char[static_cast<std::size_t>(std::max<qsizetype>(size_, 1))]);
        bytes_ = QByteArray::fromRawData(buffer_.get(), size_);
        ok_ = true;
        if (read == Read::Whole) {
            ReadIn();
            // What the file held as the reading began; cut short meanwhile, it
            // is not read.
            ok_ = arrived_ == size_;
            bytes_.truncate(arrived_);
        } else {
            reading_ = std::thread([this] { ReadIn(); });
        }
    }
    ~FileBytes() {
        stop_ = true;
        if (reading_.joinable()) reading_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    bool ok() const { return ok_; }
    // As long as the file was as the reading began: only the bytes arrived
    // (Arrived) are its own.
    const QByteArray& bytes() const { return bytes_; }
    RtfPieces::Arrived WaitFor(qsizetype upTo) {
        std::unique_lock lock(mutex_);
        arrival_.wait(lock, [&] { return arrived_ >= upTo || all_; });
        return {arrived_, all_};
    }

private:
    void ReadIn() {
        constexpr qsizetype kChunk = 1 << 20;
        qsizetype at = 0;
        while (at < size_ && !stop_) {
            const ssize_t got = ::pread(fd_, buffer_.get() + at, static_cast<std::size_t>(std::min(kChunk, size_ - at)), at);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;  // cut short, or unreadable from here on
            at += got;
            const std::lock_guard lock(mutex_);
            arrived_ = at;
            arrival_.notify_all();
        }
        const std::lock_guard lock(mutex_);
        all_ = true;
        arrival_.notify_all();
    }

    int fd_ = -1;
    qsizetype size_ = 0;
    std::unique_ptr<char[]> buffer_;
    QByteArray bytes_;
    bool ok_ = false;
    std::mutex mutex_;
    std::condition_variable arrival_;
    qsizetype arrived_ = 0;
    bool all_ = false;
    std::atomic<bool> stop_{false};
    std::thread reading_;
};

}  // namespace

namespace {

// GBK text in the plain report font, in place of all `doc` held.
void LoadPlainReport(QTextDocument* doc, const QByteArray& bytes) {
    std::string utf8 = kv::platform::GbkToUtf8Lossy(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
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
}

}  // namespace

bool LoadReport(QTextDocument* doc, const QString& path, bool asRtf) {
    if (!doc) return false;
    FileBytes file(path, FileBytes::Read::Whole);
    if (!file.ok()) return false;
    if (asRtf) {
        if (!ReadRtf(file.bytes(), doc)) return false;
        doc->setModified(false);
        return true;
    }
    LoadPlainReport(doc, file.bytes());
    return true;
}

struct ReportLoad::Parts {
    std::unique_ptr<FileBytes> file;
    std::unique_ptr<RtfPieces> pieces;
};

ReportLoad::ReportLoad(std::unique_ptr<Parts> parts) : m_(std::move(parts)) {}
ReportLoad::~ReportLoad() = default;

bool ReportLoad::ReadOn(std::chrono::milliseconds budget) {
    if (!m_->pieces || m_->pieces->ReadOn(budget)) Let();
    return Whole();
}

void ReportLoad::ReadAll() {
    if (m_->pieces) m_->pieces->ReadAll();
    Let();
}

bool ReportLoad::Whole() const { return !m_->pieces; }

void ReportLoad::Settle() {
    if (m_->pieces) m_->pieces->Settle();
}

void ReportLoad::Let() {
    // Read whole: the file is no longer needed.
    m_->pieces.reset();
    m_->file.reset();
}

std::unique_ptr<ReportLoad> StartLoadingReport(QTextDocument* doc, const QString& path, bool asRtf,
                                               std::chrono::milliseconds first) {
    if (!doc) return nullptr;
    auto parts = std::make_unique<ReportLoad::Parts>();
    parts->file = std::make_unique<FileBytes>(path, asRtf ? FileBytes::Read::Arriving : FileBytes::Read::Whole);
    if (!parts->file->ok()) return nullptr;
    if (asRtf) {
        FileBytes* file = parts->file.get();
        parts->pieces = RtfPieces::Start(file->bytes(), doc, first, [file](qsizetype upTo) { return file->WaitFor(upTo); });
        if (!parts->pieces) return nullptr;
    } else {
        LoadPlainReport(doc, parts->file->bytes());
    }
    std::unique_ptr<ReportLoad> load(new ReportLoad(std::move(parts)));
    if (load->m_->pieces && load->m_->pieces->Whole()) load->Let();
    return load;
}

namespace {

// A character the RTF book carries as it stands and its reader gives back as it
// was: printable, and no line or paragraph separator of the document's own.
bool KeptAsItStands(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80) return u >= 0x20 && u != 0x7F;
    return u > 0xA0 && !c.isSurrogate() && c.isPrint() && u != 0x2028 && u != 0x2029 && u != 0xFFFC;
}

// UTF-16 code units UTF-8 `run` decodes to: a character of four bytes takes
// two. The count holds for whole, valid UTF-8 only, which the decoder's runs are.
qsizetype UnitsOfUtf8(std::string_view run) {
    qsizetype units = 0;
    for (const char c : run) {
        const auto b = static_cast<unsigned char>(c);
        units += (b & 0xC0) != 0x80 ? 1 : 0;
        units += b >= 0xF0 ? 1 : 0;
    }
    return units;
}

// Decodes whole, valid UTF-8 `run` into its place at `into`.
void DecodeRunInto(QChar* into, std::string_view run) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    utf8.appendToBuffer(into, QByteArrayView(run.data(), static_cast<qsizetype>(run.size())));
}

// Where the text of each of `runs` starts in the text of them all, and the
// end (one more), counted side by side: false unless every run is valid
// UTF-8, for which alone the count holds.
bool StartsOfRuns(const std::vector<std::string_view>& runs, std::vector<qsizetype>& starts) {
    starts.assign(runs.size() + 1, 0);
    std::vector<char> validRuns(runs.size(), 0);
    kv::platform::RunSideBySide(runs.size(), [&](std::size_t k) {
        validRuns[k] = kv::platform::IsValidUtf8(runs[k]);
        starts[k + 1] = UnitsOfUtf8(runs[k]);
    });
    for (std::size_t k = 0; k < runs.size(); ++k) starts[k + 1] += starts[k];
    return std::all_of(validRuns.begin(), validRuns.end(), [](char v) { return v != 0; });
}

// A text of `size` characters to be decoded into: a large one in 2 MB pages.
QString TextToDecodeInto(qsizetype size) {
    QString text(size, Qt::Uninitialized);
    kv::platform::AskLargePagesFor(text.data(), static_cast<std::size_t>(size) * sizeof(QChar));
    return text;
}

// The runs of a text as read (UTF-8, whole characters each), joined as one
// text. A large report's runs are decoded side by side, each straight into its
// place in the text: some 35 MB decoded on one thread, then copied once more,
// were a tenth of a second of the window thread's time. `valid`, when given, is
// whether every run was valid UTF-8 (an invalid sequence reads as U+FFFD).
QString TextOfRuns(const std::vector<std::string_view>& runs, bool* valid = nullptr) {
    if (valid) *valid = true;
    if (runs.size() == 1) {
        if (valid) *valid = kv::platform::IsValidUtf8(runs[0]);
        return QString::fromUtf8(runs[0].data(), static_cast<qsizetype>(runs[0].size()));
    }
    std::vector<qsizetype> starts;
    if (!StartsOfRuns(runs, starts)) {
        // Joined the plain way rather than written past a run's place.
        if (valid) *valid = false;
        QString text;
        for (const std::string_view run : runs) text += QString::fromUtf8(run.data(), static_cast<qsizetype>(run.size()));
        return text;
    }
    QString text = TextToDecodeInto(starts.back());
    QChar* const into = text.data();
    kv::platform::RunSideBySide(runs.size(), [&](std::size_t k) { DecodeRunInto(into + starts[k], runs[k]); });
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
// They are the same for every book: read once, the first time they can be (a
// document read on a thread of its own laid out its few lines with fonts that
// thread had yet to load, some 10-20 ms of a large report's read ahead).
bool FormatsOfBook(const std::string& writable, BookFormats& formats) {
    static std::mutex lock;
    static std::optional<BookFormats> known;
    {
        const std::lock_guard<std::mutex> hold(lock);
        if (known) {
            formats = *known;
            return true;
        }
    }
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
    const std::lock_guard<std::mutex> hold(lock);
    if (!known) known = formats;
    return true;
}

// The characters of the Basic Multilingual Plane a text holds, a bit each.
using CharSet = std::vector<std::uint64_t>;
constexpr std::size_t kCharSetWords = 0x10000 / 64;

// A piece of a report's text, whole lines, as one thread reads it: where its
// lines end, where script blocks start in it, whether the book keeps every
// character of it, the characters past ASCII it holds (when asked) and the
// characters of each of its lines.
struct TextPiece {
    qsizetype from = 0, to = 0;
    std::vector<qsizetype> lineEnds;
    std::vector<qsizetype> scripts;
    bool kept = true;
    CharSet met;
    std::vector<LineChars> lineChars;
};

// Pieces of about this many characters: a large report is read by every worker,
// a small one on the calling thread alone.
constexpr qsizetype kPieceChars = qsizetype{1} << 19;

// Where script blocks start ("%%%[", of no case).
const QString& ScriptStart() {
    static const QString start = QString::fromLatin1(kv::report::kScriptStart.data(), 4);
    return start;
}

// Reads piece `piece` of the text at `chars`: whether the book keeps it as it
// stands (if not, the rest is not read), its line ends and its script starts;
// `met`: and its characters past ASCII. A piece ends after a line end, so no
// script marker (which holds none) lies across two.
void ReadPiece(const QChar* chars, TextPiece& piece, bool met) {
    if (met) {
        piece.met.assign(kCharSetWords, 0);
        for (qsizetype k = piece.from; k < piece.to; ++k)
            if (const char16_t u = chars[k].unicode(); u >= 0x80) piece.met[u >> 6] |= std::uint64_t{1} << (u & 63);
    }
    for (qsizetype k = piece.from; k < piece.to; ++k) {
        if (chars[k] == u'\n') {
            piece.lineEnds.push_back(k);
        } else if (!KeptAsItStands(chars[k])) {
            piece.kept = false;
            return;
        }
    }
    // By its first '%': a search for one character is several times as fast.
    const QString& scriptStart = ScriptStart();
    const QStringView view(chars + piece.from, piece.to - piece.from);
    for (qsizetype at = view.indexOf(u'%'); at >= 0; at = view.indexOf(u'%', at + 1))
        if (view.mid(at, scriptStart.size()) == scriptStart) piece.scripts.push_back(piece.from + at);
}

// The line ends of read piece `piece` of the text at `chars` (`size`
// characters) become line separators, and the characters of its lines are
// counted. Every piece but the last ends after a line end.
void SeparateLines(QChar* chars, qsizetype size, TextPiece& piece) {
    for (const qsizetype end : piece.lineEnds) chars[end] = QChar::LineSeparator;
    const qsizetype last = piece.to < size ? piece.to - 1 : size;
    LineCharsList counted;
    CountLineChars(QStringView(chars + piece.from, last - piece.from), &counted);
    piece.lineChars.assign(counted.begin(), counted.end());
}

// Cuts `text` into pieces of whole lines and reads them side by side; `alongside`
// runs on one more thread meanwhile (the text is only read). `met`, when given,
// gets the characters past ASCII that the pieces hold.
std::vector<TextPiece> ReadPieces(const QString& text, const std::function<void()>& alongside, CharSet* met = nullptr) {
    const qsizetype size = text.size();
    const std::size_t wanted = static_cast<std::size_t>(
        std::clamp<qsizetype>(size / kPieceChars, 1, static_cast<qsizetype>(4 * kv::platform::WorkerThreads())));
    std::vector<TextPiece> pieces(1);
    for (std::size_t k = 1; k < wanted && pieces.back().from < size; ++k) {
        const qsizetype near = std::max(size * static_cast<qsizetype>(k) / static_cast<qsizetype>(wanted), pieces.back().from);
        const qsizetype end = text.indexOf(u'\n', near);
        if (end < 0 || end + 1 == size) break;
        pieces.back().to = end + 1;
        pieces.emplace_back().from = end + 1;
    }
    pieces.back().to = size;
    // `alongside` is the second part, the first a helper thread takes, so that
    // this thread and the others read the pieces meanwhile.
    const std::size_t parts = pieces.size() + (alongside ? 1 : 0);
    kv::platform::RunSideBySide(parts, [&](std::size_t part) {
        if (alongside && part == 1) {
            alongside();
            return;
        }
        ReadPiece(text.constData(), pieces[alongside && part > 1 ? part - 1 : part], met != nullptr);
    });
    if (met) {
        met->assign(kCharSetWords, 0);
        for (const TextPiece& piece : pieces)
            for (std::size_t w = 0; w < piece.met.size(); ++w) (*met)[w] |= piece.met[w];
    }
    return pieces;
}

// Deletes a document in its own thread: one filled ahead for the window
// thread may be let go of by the thread that put its file in place again.
struct DeleteInItsThread {
    void operator()(QTextDocument* doc) const {
        if (doc->thread() == QThread::currentThread()) delete doc;
        else doc->deleteLater();
    }
};

// A text report made ready to go into a document as the book: its text with
// the line ends inside blocks made line separators, the blocks as ranges of
// it, and each block's length and lines and the characters of every line, for
// the view's first measuring.
struct BookText {
    QString text;
    std::vector<std::pair<qsizetype, qsizetype>> ranges;
    CountList<std::pair<int, int>> blocks;
    LineCharsList lineChars;
    // The document filled of it on the thread that read it, for the window
    // thread's (FillAhead); its text is then the document's known raw text.
    std::unique_ptr<QTextDocument, DeleteInItsThread> doc;
};

// Lines go in by the block, each block holding up to kLinesPerBlock of them
// between line separators: a document of a paragraph a line takes about a
// second for a report of 250,000 lines. The block is marked so that each
// line is saved as the paragraph it is in the book; an empty line takes the
// block's own character format there. A line with a script block is a block
// of its own, so that the picture or text put in its place stands as it
// does in the book. So is the first line: the first paragraph's character
// format is the document's own, which an undo does not put back, and a
// block of one line is split without changing it.
// The grouper takes the read pieces of a text in order, their line ends made
// separators: each block goes to the book as a range [from, to) of the text
// (consecutive, one line end between two) with its length and lines, and the
// line end after it becomes the paragraph separator the document holds there
// (the text is then the document's raw text); the pieces' line counts go to
// the book's list.
class BlockGrouper {
public:
    BlockGrouper(BookText& book, QChar* chars, qsizetype size) : book_(book), chars_(chars), size_(size) {}

    void Take(const TextPiece& piece) {
        std::size_t script = 0;
        const auto line = [&](qsizetype end) {
            while (script < piece.scripts.size() && piece.scripts[script] < start_) ++script;
            if (script < piece.scripts.size() && piece.scripts[script] < end) {
                if (grouped_ > 0) Add(group_, start_ - 1, grouped_);
                Add(start_, end, 1);
                grouped_ = 0;
                group_ = end + 1;
            } else if (++grouped_ == kLinesPerBlock || start_ == 0) {
                Add(group_, end, grouped_);
                grouped_ = 0;
                group_ = end + 1;
            }
            start_ = end + 1;
        };
        for (const qsizetype end : piece.lineEnds) line(end);
        // The last line runs to the text's end.
        if (piece.to == size_) {
            line(size_);
            if (grouped_ > 0) Add(group_, size_, grouped_);
        }
        book_.lineChars.insert(book_.lineChars.end(), piece.lineChars.begin(), piece.lineChars.end());
    }

    // The text up to here is in blocks taken whole, with the separator after the last.
    qsizetype Closed() const { return closed_; }
    // The end of the first of those blocks that reaches `least`, after its
    // separator; Closed() when none does.
    qsizetype ClosedFrom(qsizetype least) const {
        const auto& ranges = book_.ranges;
        const auto at = std::lower_bound(ranges.begin(), ranges.end(), least,
                                         [](const std::pair<qsizetype, qsizetype>& r, qsizetype v) { return r.second < v; });
        return at == ranges.end() || at->second + 1 > closed_ ? closed_ : at->second + 1;
    }

private:
    void Add(qsizetype from, qsizetype to, int lines) {
        book_.ranges.emplace_back(from, to);
        book_.blocks.emplace_back(static_cast<int>(to - from) + 1, lines);
        if (to < size_) {
            chars_[to] = QChar::ParagraphSeparator;
            closed_ = to + 1;
        }
    }

    BookText& book_;
    QChar* const chars_;
    const qsizetype size_;
    qsizetype start_ = 0, group_ = 0, closed_ = 0;
    int grouped_ = 0;
};

// Makes `book` of its text, as decoded. `alongside` is given the text, with its
// line ends as read, on one more thread while the text is read; `met` gets the
// characters past ASCII it holds. False when the text holds characters the book
// does not keep as they stand.
bool MakeBookOfText(BookText& book, const std::function<void(QStringView)>& alongside, CharSet* met = nullptr) {
    // Lines as the book makes them: each line end closes a paragraph, and a last
    // line without one is a paragraph of its own.
    QString& text = book.text;
    if (text.endsWith(u'\n')) text.chop(1);
    // The text is read side by side, pieces of lines at a time: whether the book
    // keeps it as it stands, where its lines end and its script blocks start.
    std::vector<TextPiece> pieces =
        ReadPieces(text, alongside ? std::function<void()>([&] { alongside(text); }) : std::function<void()>(), met);
    if (!std::all_of(pieces.begin(), pieces.end(), [](const TextPiece& p) { return p.kept; })) return false;
    QChar* const chars = text.data();
    kv::platform::RunSideBySide(pieces.size(), [&](std::size_t k) { SeparateLines(chars, text.size(), pieces[k]); });
    BlockGrouper blocks(book, chars, text.size());
    for (const TextPiece& piece : pieces) blocks.Take(piece);
    return true;
}

// Reads text report `file` (its name as found) into `book`, as MakeBookOfText
// makes it. False when the file cannot be read, is RTF or empty, or holds
// characters the book does not keep as they stand.
bool ReadBookText(const std::string& file, BookText& book, const std::function<void(QStringView)>& alongside) {
    std::vector<std::string> runs;
    if (LooksLikeRtf(QString::fromStdString(file)) || !kv::platform::ReadTextFileRuns(file, runs) || runs.empty() ||
        runs[0].empty())
        return false;
    book.text = TextOfRuns(std::vector<std::string_view>(runs.begin(), runs.end()));
    runs.clear();
    return MakeBookOfText(book, alongside);
}

// Whether character `c` reads back as itself from the GBK a text file holds it in.
bool ReadsBackThroughGbk(char16_t c) {
    const std::string utf8 = QString(QChar(c)).toStdString();
    std::string gbk;
    return kv::platform::Utf8ToGbk(utf8, gbk) && kv::platform::GbkToUtf8Lossy(gbk) == utf8;
}

// Text a fill ahead puts in at a time once its first part is in, up to the
// next block's end: a fill that nobody will take is given up between two
// steps (see ReportReadAhead), not once all of it is in.
constexpr qsizetype kPutStepChars = qsizetype{1} << 18;

// A book's text put into a document as its load puts it, a part at a time, each
// up to a block's end (after its separator) or to the text's end.
class BookFill {
public:
    // `inLargePages`: FillingLargeBlocks is at work meanwhile (on the window
    // thread; its setting is the whole program's, which other threads are at
    // work in while a document is filled on one of theirs).
    BookFill(QTextCursor& at, const QString& text, const QTextCharFormat& format, bool inLargePages)
        : at_(at), text_(text), format_(format) {
        if (inLargePages) filling_.emplace();
        else before_ = kv::platform::AnonymousMappings();
        first_ = inLargePages ? qsizetype{3} << 19  // 3 MB of text
                              : static_cast<qsizetype>(kv::platform::kLargePageBlockBytes / sizeof(QChar)) + (qsizetype{1} << 19);
    }

    // The text put in so far.
    qsizetype In() const { return in_; }
    // What is worth putting in as a first part: the rest is asked for 2 MB pages.
    qsizetype First() const { return first_; }

    // Puts in the text up to `end` as Put does, but once the first part is in,
    // a step at a time (about kPutStepChars, to a block's end), asking `goOn`
    // before each: false, with the text put so far, once it answers false.
    bool PutInSteps(qsizetype end, bool more, const std::function<bool()>& goOn) {
        while (in_ < end) {
            if (!goOn()) return false;
            qsizetype to = end;
            if (in_ > 0 && end - in_ > kPutStepChars) {
                const qsizetype from = in_ + kPutStepChars;
                const qsizetype at = QStringView(text_.constData() + from, end - from).indexOf(QChar::ParagraphSeparator);
                if (at >= 0) to = from + at + 1;
            }
            Put(to, more || to < end);
        }
        return true;
    }

    // Puts in the text up to `end`; `more`: the rest of the text comes after.
    void Put(qsizetype end, bool more) {
        // The document copies the text into a block of its own that grows
        // without moving: the first part makes that block a mapping of a few
        // megabytes, which is then asked for 2 MB pages, so that the rest
        // fills pages of 2 MB, not some thousands of small pages taken one
        // fault at a time (the largest grid's 24 MB copy was some 0.1 s, most
        // of it in faults). On the window thread FillingLargeBlocks maps the
        // block from a few hundred kilobytes; elsewhere the allocator's own
        // setting maps it from kLargePageBlockBytes, and the mappings made
        // meanwhile are advised here.
        if (end > in_) at_.insertText(QString::fromRawData(text_.constData() + in_, end - in_), format_);
        in_ = std::max(in_, end);
        if (more && !advised_ && in_ > 0) {
            advised_ = true;
            if (filling_) filling_->Filled(static_cast<std::size_t>(in_));
            else kv::platform::AdviseLargeMappings(kv::platform::kLargePageBytes, &before_);
        }
    }

private:
    QTextCursor& at_;
    const QString& text_;
    const QTextCharFormat& format_;
    std::optional<kv::platform::FillingLargeBlocks> filling_;
    std::vector<std::uintptr_t> before_;
    qsizetype first_ = 0, in_ = 0;
    bool advised_ = false;
};

// Puts `book` into `doc` in place of all it held, as its book would load: the
// text goes in through `put` (false: not all of it; the document is then left
// as it stands), becomes the document's known raw text, and the document holds
// blocks of lines, unmodified, with nothing to undo. The blocks' counts stay
// in `book` for the report layout.
bool FillWithBook(QTextDocument* doc, BookText& book, const BookFormats& formats, bool inLargePages,
                  const std::function<bool(BookFill&)>& put) {
    const auto& ranges = book.ranges;
    const CountList<std::pair<int, int>>& blocks = book.blocks;
    QTextBlockFormat block = formats.block;
    block.setProperty(kLinesAreParagraphs, true);
    bool whole = false;
    RefillDocument(doc, [&](QTextCursor& at) {
        // Each line end left between two blocks makes the next block, in the
        // block format and the line's format (a copy of the report less than
        // a block at a time, and no piecemeal growth of the document's text).
        at.setBlockFormat(block);
        at.setBlockCharFormat(formats.text);
        BookFill fill(at, book.text, formats.text, inLargePages);
        if (!(whole = put(fill))) return;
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
    if (!whole) return false;
    // The book written of it takes the text from here, not from the document.
    KnowRawText(doc, std::move(book.text));
    doc->setProperty(kHoldsBlocksOfLines, true);
    doc->setModified(false);
    return true;
}

// Puts all of made `book` in through `fill`: at once, in two parts when large
// (see BookFill). Given `goOn`, the second part goes in steps, while it lets it
// (BookFill::PutInSteps); false when it does not.
bool PutWholeBook(BookFill& fill, const BookText& book, const std::function<bool()>& goOn = {}) {
    const qsizetype size = book.text.size();
    qsizetype first = size;
    if (size > 2 * fill.First())
        for (const auto& [from, to] : book.ranges)
            if (to >= fill.First() && to < size) {
                first = to + 1;  // after the block's end
                break;
            }
    if (!goOn) {
        fill.Put(first, first < size);
        fill.Put(size, false);
        return true;
    }
    return fill.PutInSteps(first, first < size, goOn) && fill.PutInSteps(size, false, goOn);
}

// The same with the book made whole.
void FillWithBook(QTextDocument* doc, BookText& book, const BookFormats& formats, bool inLargePages) {
    FillWithBook(doc, book, formats, inLargePages, [&](BookFill& fill) {
        PutWholeBook(fill, book);
        return true;
    });
}

// Fills ahead held by a test (ReadAheadFillHeldForTesting).
struct HeldFills {
    std::mutex lock;
    std::condition_variable news;
    bool held = false;
    int waiting = 0;  // fills standing held
};

HeldFills& FillsHeld() {
    static HeldFills* const held = new HeldFills;
    return *held;
}

// Whether a book made or filled ahead has been given up (see ReportReadAhead).
bool GivenUp(const std::atomic<bool>* giveUp) { return giveUp && giveUp->load(std::memory_order_acquire); }

// A fill ahead with its first part in waits here while a test holds fills,
// until it is given up.
void WaitWhileHeldForTesting(const std::atomic<bool>* giveUp) {
    HeldFills& fills = FillsHeld();
    std::unique_lock<std::mutex> waiting(fills.lock);
    if (!fills.held) return;
    ++fills.waiting;
    fills.news.notify_all();
    fills.news.wait(waiting, [&] { return !fills.held || GivenUp(giveUp); });
    --fills.waiting;
}

// Tells fills held that one may have been given up.
void TellHeldFills() {
    HeldFills& fills = FillsHeld();
    { const std::lock_guard<std::mutex> hold(fills.lock); }
    fills.news.notify_all();
}

// Whether fill ahead `fill` goes on: not once its book is given up.
bool FillGoesOn(const BookFill& fill, const std::atomic<bool>* giveUp) {
    if (fill.In() > 0) WaitWhileHeldForTesting(giveUp);
    return !GivenUp(giveUp);
}

// UTF-8 of a written report cut into pieces of about this many bytes, whole lines each.
constexpr std::size_t kWrittenPieceBytes = std::size_t{1} << 20;

// Makes `book` of the UTF-8 text its writer put into the file just placed,
// without reading the file, and puts it through `fill` (when given) as it is
// made: the text's pieces are decoded and read side by side while this thread
// groups their lines into blocks, in order, and puts those blocks in — the
// document is filled in the time its text takes to copy, not after the text is
// made. `made` is handed the book's text once it is whole (shared, for the time
// of the call; the rest goes in meanwhile). False, to read the file instead,
// unless the file reads back as that text (every character the same through
// GBK, no CR, not RTF) and the book keeps it as it stands; the document is then
// partly filled. False too once `giveUp` is set: the pieces left are not made,
// and no more text goes in.
bool MakeBookOfWrittenText(std::string_view written, BookText& book, BookFill* fill,
                           const std::function<void(const QString&)>& made, const std::atomic<bool>* giveUp = nullptr) {
    if (written.empty()) return false;
    // The file's first bytes as LooksLikeRtf reads them: a character takes no
    // more bytes in GBK than in UTF-8, and no fewer than two thirds.
    std::string head = kv::platform::Utf8ToGbkLossy(kv::platform::CutToUtf8Bytes(written, 8192));
    head.resize(std::min<std::size_t>(head.size(), 4096));
    if (!kv::report::RtfDocumentIn(head).empty()) return false;
    // Lines as the book makes them: each line end closes a paragraph, and a last
    // line without one is a paragraph of its own.
    if (written.back() == '\n') written.remove_suffix(1);
    // Pieces of whole lines, each but the last ending after a line end.
    std::vector<std::string_view> runs;
    for (std::size_t from = 0; from < written.size() || runs.empty();) {
        std::size_t end = written.size() - from > kWrittenPieceBytes ? written.find('\n', from + kWrittenPieceBytes)
                                                                    : std::string_view::npos;
        end = end == std::string_view::npos ? written.size() : end + 1;
        runs.push_back(written.substr(from, end - from));
        from = end;
    }
    std::vector<qsizetype> starts;
    if (!StartsOfRuns(runs, starts) || GivenUp(giveUp)) return false;
    QString& text = book.text;
    text = TextToDecodeInto(starts.back());
    QChar* const chars = text.data();
    const qsizetype size = text.size();
    std::vector<TextPiece> pieces(runs.size());
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        pieces[k].from = starts[k];
        pieces[k].to = starts[k + 1];
    }
    // Each piece is made by whichever thread takes it next: decoded into its
    // place, read, its line ends made separators; then marked ready.
    const std::unique_ptr<std::atomic<bool>[]> ready(new std::atomic<bool>[pieces.size()]);
    for (std::size_t k = 0; k < pieces.size(); ++k) ready[k].store(false);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    const auto make = [&](std::size_t k) {
        TextPiece& piece = pieces[k];
        if (GivenUp(giveUp)) {
            piece.kept = false;  // nor grouped
        } else if (!stop) {
            try {
                DecodeRunInto(chars + piece.from, runs[k]);
                ReadPiece(chars, piece, true);
                if (piece.kept) SeparateLines(chars, size, piece);
            } catch (...) {
                piece.kept = false;  // no memory for its lists: the file is read instead
            }
        }
        ready[k].store(true, std::memory_order_release);
        ready[k].notify_all();
    };
    // What the grouping has closed so far, for this thread to put in: blocks
    // closed up to `closed`, the end of the first part once there is one
    // (`firstPart`), and whether the book is whole or will not be; `news`
    // counts every change of them.
    std::atomic<qsizetype> closed{0}, firstPart{-1};
    std::atomic<int> over{0};  // 1: whole, -1: not to be had
    std::atomic<unsigned> news{0};
    const auto tell = [&] {
        news.fetch_add(1, std::memory_order_release);
        news.notify_all();
    };
    // The pieces grouped in order as they come ready (a piece nobody has taken
    // yet made here), and the text handed on once it is whole; the other
    // threads make the pieces.
    const auto group = [&] {
        BlockGrouper blocks(book, chars, size);
        const qsizetype first = fill ? fill->First() : size;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            if (GivenUp(giveUp)) return false;
            if (std::size_t untaken = k; next.compare_exchange_strong(untaken, k + 1)) make(k);
            ready[k].wait(false, std::memory_order_acquire);
            if (!pieces[k].kept) return false;
            blocks.Take(pieces[k]);
            if (firstPart.load(std::memory_order_relaxed) < 0 && blocks.Closed() >= first)
                firstPart.store(blocks.ClosedFrom(first), std::memory_order_release);
            closed.store(blocks.Closed(), std::memory_order_release);
            tell();
        }
        // Every character past ASCII must read back as itself through GBK.
        CharSet met(kCharSetWords, 0);
        for (const TextPiece& piece : pieces)
            for (std::size_t w = 0; w < piece.met.size(); ++w) met[w] |= piece.met[w];
        for (std::size_t w = 0; w < met.size(); ++w)
            for (std::uint64_t bits = met[w]; bits != 0; bits &= bits - 1)
                if (!ReadsBackThroughGbk(static_cast<char16_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)))))
                    return false;
        if (made) made(text);
        return true;
    };
    const auto makeAll = [&] {
        bool whole = false;
        try {
            kv::platform::RunSideBySide(std::min(pieces.size(), kv::platform::WorkerThreads()), [&](std::size_t part) {
                if (part == 0) {
                    whole = group();
                    stop = true;
                } else {
                    for (std::size_t k = next++; k < pieces.size(); k = next++) make(k);
                }
            });
        } catch (...) {
            whole = false;
        }
        over.store(whole ? 1 : -1, std::memory_order_release);
        tell();
    };
    // This thread puts the blocks in as they close (the first part once it
    // reaches its size), on a thread of its own the pieces are made and grouped.
    std::thread maker;
    if (fill) {
        try {
            maker = std::thread(makeAll);
        } catch (const std::system_error&) {
            // None to be had: made whole first, then put in.
        }
    }
    if (!maker.joinable()) makeAll();
    // Put in a step at a time (BookFill::PutInSteps), the rest once the book is whole.
    const auto goOn = [&] { return FillGoesOn(*fill, giveUp); };
    while (fill && !GivenUp(giveUp)) {
        const unsigned seen = news.load(std::memory_order_acquire);
        const int end = over.load(std::memory_order_acquire);
        if (end < 0) break;
        const qsizetype first = firstPart.load(std::memory_order_acquire);
        qsizetype upTo = fill->In() > 0 ? closed.load(std::memory_order_acquire) : first;
        if (end > 0) upTo = fill->In() > 0 || first < 0 ? size : first;
        if (upTo > fill->In()) {
            if (!fill->PutInSteps(upTo, upTo < size, goOn)) break;
            continue;
        }
        if (end > 0) break;
        news.wait(seen, std::memory_order_acquire);
    }
    if (maker.joinable()) maker.join();
    return over.load() > 0 && !GivenUp(giveUp);
}

// Puts `book` into a document of its own on this thread, the one that read it,
// as the book is made of `written` (MakeBookOfWrittenText), and hands the
// document to the window thread: LoadTextReportAsBook then puts it in the place
// of its own, with no text to copy there. Without an application to hand it
// to, or when the book's formats cannot be had, the book is made alone (its
// report is then put into the view as read when shown). False as
// MakeBookOfWrittenText, and once `giveUp` is set.
bool MakeAndFillAhead(const std::string& file, std::string_view written, BookText& book,
                      const std::function<void(const QString&)>& made, const std::atomic<bool>& giveUp) {
    QGuiApplication* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    BookFormats formats;
    if (!app || !FormatsOfBook(file, formats)) return MakeBookOfWrittenText(written, book, nullptr, made, &giveUp);
    std::unique_ptr<QTextDocument, DeleteInItsThread> doc(std::make_unique<QTextDocument>().release());
    if (!FillWithBook(doc.get(), book, formats, false,
                      [&](BookFill& fill) { return MakeBookOfWrittenText(written, book, &fill, made, &giveUp); }))
        return false;
    doc->moveToThread(app->thread());
    book.doc = std::move(doc);
    return true;
}

// Fills a document of its own with `book`, read of its file, as MakeAndFillAhead
// does; the book is left without one once `giveUp` is set.
void FillAhead(const std::string& file, BookText& book, const std::atomic<bool>& giveUp) {
    QGuiApplication* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    BookFormats formats;
    if (!app || !FormatsOfBook(file, formats)) return;
    std::unique_ptr<QTextDocument, DeleteInItsThread> doc(std::make_unique<QTextDocument>().release());
    if (!FillWithBook(doc.get(), book, formats, false, [&](BookFill& fill) {
            return PutWholeBook(fill, book, [&] { return FillGoesOn(fill, &giveUp); });
        }))
        return;
    doc->moveToThread(app->thread());
    book.doc = std::move(doc);
}

// A text report read ahead, on a thread of its own, from the moment a run has
// put it whole in place: while the run goes on (its drawings made), the window
// thread has nothing of the reading left to do when the results come. A book
// that nobody will take (the read ahead stopped, another file taken, the file
// put in place again) is given up where its making and filling stand, so that
// whoever gives it up does not wait for the rest of it (the largest grid's
// report is some hundreds of milliseconds of filling).
class ReportReadAhead {
public:
    void Watch(const std::string& path) {
        Stop();
        {
            const std::lock_guard<std::mutex> hold(lock_);
            watched_ = path;
        }
        // Not under the lock: a file being placed meanwhile holds the platform's.
        kv::platform::OnFileCommitting([this](const std::string& path, std::shared_ptr<const kv::platform::LargeText> text) {
            Committing(path, std::move(text));
        });
        kv::platform::OnFilePlaced([this](const std::string& placed, kv::platform::LargeText* text) { Placed(placed, text); });
    }

    // The book read of `file`, if it was read of the file as it stands now.
    // `made`, when given, is handed the book's text (shared, for the time of
    // the call) once it is made of `file`, while its document is still being
    // filled: what is to be done with the text alone need not wait for that.
    std::unique_ptr<BookText> Take(const std::string& file, const std::function<void(const QString& text)>& made = {}) {
        kv::platform::OnFilePlaced(nullptr);
        const std::lock_guard<std::mutex> hold(lock_);
        // No file is told of from here on: one begun on its text and not told
        // in place by now is not (its write failed, or it was not waited for).
        bool placed = true;
        {
            const std::lock_guard<std::mutex> placing(placeLock_);
            if (placement_ == Placement::Pending) placement_ = Placement::Not;
            if (placement_ == Placement::Not) placed = false;
        }
        placeNews_.notify_all();
        if (!placed || readFile_ != file) GiveUp();
        if (made && placed && reader_.joinable() && readFile_ == file) {
            QString text;
            {
                std::unique_lock<std::mutex> waiting(madeLock_);
                madeNews_.wait(waiting, [this] { return madeOver_; });
                text = std::exchange(madeText_, QString());
            }
            if (!text.isNull()) made(text);
        }
        if (reader_.joinable()) reader_.join();
        madeText_ = QString();
        std::unique_ptr<BookText> read = std::move(read_);
        watched_.clear();
        if (!placed || !read || readFile_ != file || !stamp_.exists || !(stamp_ == kv::platform::StampOf(file)))
            return nullptr;
        return read;
    }

    void Stop() { Take(std::string()); }

private:
    // Whether the file read stands in place: Pending while a book is made of
    // its text before it does, Placed once it does (placedStamp_ then), Not
    // when it never will; Known for a read begun once it stood there.
    enum class Placement { Known, Pending, Placed, Not };

    // Whether `path` is the file watched: a run puts a score of files in
    // place, and only one of the same name (in any case) is looked up, as it
    // stands (`existing`) or as a writer would write it.
    bool Watches(const std::string& path, bool existing) const {
        const auto nameOf = [](const std::string& p) { return QString::fromStdString(p.substr(p.rfind('/') + 1)); };
        return !watched_.empty() && nameOf(watched_).compare(nameOf(path), Qt::CaseInsensitive) == 0 &&
               (existing ? kv::platform::ResolveExisting(watched_) : kv::platform::ResolveForWrite(watched_)) == path;
    }

    // A new read of `path` begins: what was read of it, or of another, before is no more.
    void Restart(const std::string& path, Placement placement) {
        {
            // A reader waiting for a file that was never put in place ends.
            const std::lock_guard<std::mutex> placing(placeLock_);
            if (placement_ == Placement::Pending) placement_ = Placement::Not;
        }
        placeNews_.notify_all();
        GiveUp();
        if (reader_.joinable()) reader_.join();
        giveUp_.store(false);
        read_.reset();
        readFile_ = path;
        madeText_ = QString();
        madeOver_ = false;
        {
            const std::lock_guard<std::mutex> placing(placeLock_);
            placement_ = placement;
            placedStamp_ = kv::platform::FileStamp();
        }
    }

    // On the thread that commits the file, before its text goes to the disk:
    // the book is made of the text meanwhile, and taken once the file stands
    // in place (Placed), never before.
    void Committing(const std::string& path, std::shared_ptr<const kv::platform::LargeText> text) {
        const std::lock_guard<std::mutex> hold(lock_);
        if (!text || !Watches(path, false)) return;
        Restart(path, Placement::Pending);
        try {
            reader_ = std::thread([this, path, text = std::move(text)]() mutable {
                Told told{*this};
                auto book = std::make_unique<BookText>();
                const bool made =
                    MakeAndFillAhead(path, *text, *book, [&told](const QString& made) { told(made); }, giveUp_);
                text.reset();
                // The file is read once it stands in place, if it ever does.
                kv::platform::FileStamp stamp;
                {
                    std::unique_lock<std::mutex> placing(placeLock_);
                    placeNews_.wait(placing, [this] { return placement_ != Placement::Pending; });
                    if (placement_ == Placement::Not) return;
                    stamp = placedStamp_;
                }
                if (!made && !ReadAgain(path, book, stamp, told, giveUp_)) return;
                stamp_ = stamp;
                read_ = std::move(book);
            });
        } catch (const std::system_error&) {
            // No thread to be had: the report is read when it is shown.
            const std::lock_guard<std::mutex> placing(placeLock_);
            placement_ = Placement::Known;
        }
    }

    // A file that could not be made of the text it was written from is read
    // from the disk as it stands (`stamp`, now the stamp it was read at).
    // False once the book is given up.
    static bool ReadAgain(const std::string& path, std::unique_ptr<BookText>& book, kv::platform::FileStamp& stamp,
                          const std::function<void(const QString&)>& told, const std::atomic<bool>& giveUp) {
        if (GivenUp(&giveUp)) return false;
        book = std::make_unique<BookText>();
        stamp = kv::platform::StampOf(path);
        // A file changed while it was read is read again when it is shown.
        if (!ReadBookText(path, *book, nullptr) || !(kv::platform::StampOf(path) == stamp) || GivenUp(&giveUp))
            return false;
        told(book->text);
        FillAhead(path, *book, giveUp);
        return !GivenUp(&giveUp);
    }

    // On the thread that put the file in place; `text`, when given, is what
    // its writer wrote, taken to spare the reading of the file.
    void Placed(const std::string& placed, kv::platform::LargeText* text) {
        const std::lock_guard<std::mutex> hold(lock_);
        if (!Watches(placed, true)) return;
        {
            // The file whose book is being made of its text stands in place.
            std::unique_lock<std::mutex> placing(placeLock_);
            if (placement_ == Placement::Pending && readFile_ == placed && !text) {
                placement_ = Placement::Placed;
                placedStamp_ = kv::platform::StampOf(placed);
                placing.unlock();
                placeNews_.notify_all();
                return;
            }
        }
        // Put in place again: what was read of it before is no more.
        Restart(placed, Placement::Known);
        // The file as it stands just put in place holds the text written.
        kv::platform::LargeText written = text ? std::move(*text) : kv::platform::LargeText();
        const kv::platform::FileStamp placedStamp = text ? kv::platform::StampOf(placed) : kv::platform::FileStamp();
        try {
            reader_ = std::thread([this, placed, written = std::move(written), placedStamp]() mutable {
                Told told{*this};
                // Made of what the writer wrote and put into a document here
                // as it is made, while the run goes on.
                auto book = std::make_unique<BookText>();
                const bool made = placedStamp.exists &&
                                  MakeAndFillAhead(placed, written, *book, [&told](const QString& text) { told(text); }, giveUp_);
                kv::platform::LargeText().swap(written);
                kv::platform::FileStamp stamp = placedStamp;
                if (!made && !ReadAgain(placed, book, stamp, told, giveUp_)) return;
                stamp_ = stamp;
                read_ = std::move(book);
            });
        } catch (const std::system_error&) {
            // No thread to be had: the report is read when it is shown.
        }
    }

    // The book's text handed to Take, on every way out of a reader: the text
    // made, or none.
    struct Told {
        ReportReadAhead& ahead;
        void operator()(const QString& text) const {
            {
                const std::lock_guard<std::mutex> hold(ahead.madeLock_);
                if (ahead.madeOver_) return;
                ahead.madeText_ = text;
                ahead.madeOver_ = true;
            }
            ahead.madeNews_.notify_all();
        }
        ~Told() { (*this)(QString()); }
    };

    // The reader's book will not be taken: its making and filling stop where
    // they stand (the reader then leaves none).
    void GiveUp() {
        giveUp_.store(true, std::memory_order_release);
        TellHeldFills();
    }

    std::mutex lock_;
    std::string watched_;
    std::thread reader_;
    // Set by GiveUp until the next reader begins.
    std::atomic<bool> giveUp_{false};
    // What the reader leaves, read once it has been joined.
    std::string readFile_;
    kv::platform::FileStamp stamp_;
    std::unique_ptr<BookText> read_;
    // The book's text once made, before its document is filled (see Take).
    std::mutex madeLock_;
    std::condition_variable madeNews_;
    bool madeOver_ = false;
    QString madeText_;
    // Where the file read stands (Placement), told by the thread that places it.
    std::mutex placeLock_;
    std::condition_variable placeNews_;
    Placement placement_ = Placement::Known;
    kv::platform::FileStamp placedStamp_;
};

// Never destroyed: the platform's hook may call it to the program's end.
ReportReadAhead& ReadAhead() {
    static ReportReadAhead* const ahead = new ReportReadAhead;
    return *ahead;
}

}  // namespace

void ReadTextReportWhenPlaced(const std::string& path) { ReadAhead().Watch(path); }

void StopTextReportReadAhead() { ReadAhead().Stop(); }

ReadAheadFillHeldForTesting::ReadAheadFillHeldForTesting() {
    HeldFills& fills = FillsHeld();
    const std::lock_guard<std::mutex> hold(fills.lock);
    fills.held = true;
}

ReadAheadFillHeldForTesting::~ReadAheadFillHeldForTesting() {
    HeldFills& fills = FillsHeld();
    {
        const std::lock_guard<std::mutex> hold(fills.lock);
        fills.held = false;
    }
    fills.news.notify_all();
}

bool ReadAheadFillHeldForTesting::WaitUntilHeld(std::chrono::milliseconds limit) const {
    HeldFills& fills = FillsHeld();
    std::unique_lock<std::mutex> waiting(fills.lock);
    return fills.news.wait_for(waiting, limit, [&] { return fills.waiting > 0; });
}

bool LoadTextReportAsBook(QTextDocument* doc, const QString& path, PicturesMadeAhead* ahead, const AdoptDocument& adopt) {
    if (!doc) return false;
    const std::string file = kv::platform::ResolveExisting(path.toStdString());
    if (file.empty()) return false;
    // The drawings the report's blocks picture are begun as soon as its text is made.
    bool started = false;
    std::unique_ptr<BookText> book = ReadAhead().Take(file, ahead && adopt ? std::function<void(const QString&)>([&](const QString& text) {
                                                                                 ahead->Start(text);
                                                                                 started = true;
                                                                             })
                                                                           : std::function<void(const QString&)>());
    if (book && book->doc && !adopt) {
        // Filled ahead for nobody: its text goes into `doc` as read.
        book->text = KnownRawText(*book->doc);
        book->doc.reset();
        if (book->text.isNull()) book.reset();
    }
    if (book && book->doc) {
        // Set as the document it stands in for, with its layout (told of its
        // blocks before a view asks it anything).
        QTextDocument* filled = book->doc.get();
        const QString text = KnownRawText(*filled);
        if (filled->defaultFont() != doc->defaultFont()) filled->setDefaultFont(doc->defaultFont());
        if (filled->documentMargin() != doc->documentMargin()) filled->setDocumentMargin(doc->documentMargin());
        filled->setDefaultTextOption(doc->defaultTextOption());
        filled->setUseDesignMetrics(doc->useDesignMetrics());
        filled->setIndentWidth(doc->indentWidth());
        filled->setUndoRedoEnabled(doc->isUndoRedoEnabled());
        // The width the view lays its document out at: the blocks are
        // reckoned at it from the first, not without one and then again.
        if (filled->pageSize() != doc->pageSize()) filled->setPageSize(doc->pageSize());
        if (ReportLayoutOf(doc)) {
            // Made here: asked for, the document would make a layout of its own first.
            auto layout = std::make_unique<ReportLayout>(filled);
            filled->setDocumentLayout(layout.release());  // the document owns it
            ReportLayoutOf(filled)->ExpectBlocks(std::move(book->blocks), std::move(book->lineChars));
        }
        // A layout given and a setting that counts as a change of all the
        // text (the margin, a format of the frame) leave the text as it was.
        if (KnownRawText(*filled).isNull()) KnowRawText(filled, text);
        if (ahead && !started) ahead->Start(text);
        adopt(std::unique_ptr<QTextDocument>(book->doc.release()));
        if (ahead) {
            ahead->Loaded(*filled);
            ahead->Finish();
        }
        return true;
    }
    BookFormats formats;
    if (!FormatsOfBook(file, formats)) return false;
    if (book) {
        // The line ends inside blocks are separators already, which the search
        // for script blocks takes as it takes line ends.
        if (ahead && !started) ahead->Start(book->text);
    } else {
        // The drawings the report's blocks picture are begun while it is read.
        book = std::make_unique<BookText>();
        if (!ReadBookText(file, *book, ahead ? std::function<void(QStringView)>([&](QStringView text) { ahead->Start(text); })
                                              : std::function<void(QStringView)>())) {
            if (ahead) ahead->Clear();
            return false;
        }
    }
    FillWithBook(doc, *book, formats, true);
    if (ReportLayout* layout = ReportLayoutOf(doc)) layout->ExpectBlocks(std::move(book->blocks), std::move(book->lineChars));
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

constexpr char kSplittingLines[] = "kvSplittingLines";

// Turns block `b`, if it is a block of lines, into a paragraph a line; `at` is
// a cursor of its document inside an edit block. The last of its paragraphs.
// The lines after the first go first, the first last: when the edit block is
// one step to undo, its first change, whose place decides where undoing it
// leaves the caret, is then a paragraph end put in, not a format (see
// LinesEdit). Given `newEnd`, the first line too gets a new paragraph end in
// place of the one before it, whatever its format (not at the document's
// start, where there is none).
QTextBlock SplitLinesOf(QTextBlock b, QTextCursor& at, bool newEnd = false) {
    QTextBlockFormat format = b.blockFormat();
    if (!format.hasProperty(kLinesAreParagraphs)) return b;
    format.clearProperty(kLinesAreParagraphs);
    const QString text = b.text();
    const int start = b.position();
    const QTextDocument* const doc = b.document();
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
    for (qsizetype from = text.indexOf(QChar::LineSeparator) + 1; from > 0;) {
        qsizetype end = text.indexOf(QChar::LineSeparator, from);
        if (end < 0) end = text.size();
        at.setPosition(start + static_cast<int>(from));
        at.insertBlock(format, end == from ? empty : line);
        at.setPosition(start + static_cast<int>(from) - 1);
        at.setPosition(start + static_cast<int>(from), QTextCursor::KeepAnchor);
        at.removeSelectedText();
        from = end < text.size() ? end + 1 : 0;
    }
    const qsizetype firstEnd = text.indexOf(QChar::LineSeparator);
    const QTextCharFormat& first = firstEnd == 0 || text.isEmpty() ? empty : line;
    if (newEnd && start > 0) {
        at.setPosition(start);
        at.insertBlock(format, first);
        at.setPosition(start - 1);
        at.setPosition(start, QTextCursor::KeepAnchor);
        at.removeSelectedText();
    } else {
        at.setPosition(start);
        at.setBlockFormat(format);
        SetParagraphCharFormat(doc->findBlock(start), first, at);
    }
    at.setPosition(start + static_cast<int>(text.size()));
    return at.block();
}

}  // namespace

void SplitReportLines(QTextDocument* doc) {
    if (!doc) return;
    doc->setProperty(kHoldsBlocksOfLines, false);
    const bool undo = doc->isUndoRedoEnabled(), modified = doc->isModified();
    doc->setUndoRedoEnabled(false);
    if (ReportLayout* layout = ReportLayoutOf(doc)) layout->ReleaseLines();
    doc->setProperty(kSplittingLines, true);
    QTextCursor at(doc);
    at.beginEditBlock();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) b = SplitLinesOf(b, at);
    at.endEditBlock();
    doc->setProperty(kSplittingLines, false);
    doc->setUndoRedoEnabled(undo);
    doc->setModified(modified);
}

bool SplittingLines(const QTextDocument* doc) { return doc && doc->property(kSplittingLines).toBool(); }

bool HoldsBlocksOfLines(const QTextDocument* doc) { return doc && doc->property(kHoldsBlocksOfLines).toBool(); }

namespace {
void SplitLineOut(QTextDocument* doc, int from, int to, QTextCursor& at, bool newEnd = false);
}  // namespace

LinesEdit::LinesEdit(QTextDocument* doc, const std::vector<std::pair<int, int>>& places, int undoCaret, bool textStays)
    : m_textStays(textStays) {
    if (!HoldsBlocksOfLines(doc)) return;
    // The lines of blocks of lines holding a position of a place, as
    // [start, end) of their text.
    std::vector<std::pair<int, int>> lines;
    const int last = doc->characterCount() - 1;
    for (const auto& [from, to] : places) {
        const int first = std::clamp(std::min(from, to), 0, last), end = std::clamp(std::max(from, to), 0, last);
        for (QTextBlock b = doc->findBlock(first); b.isValid() && b.position() <= end; b = b.next()) {
            if (!b.blockFormat().hasProperty(kLinesAreParagraphs)) continue;
            const QString text = b.text();
            const int start = b.position();
            qsizetype k = std::max(first - start, 0);
            qsizetype lineStart = k == 0 ? 0 : text.lastIndexOf(QChar::LineSeparator, k - 1) + 1;
            while (lineStart <= text.size() && start + lineStart <= end) {
                qsizetype lineEnd = text.indexOf(QChar::LineSeparator, lineStart);
                if (lineEnd < 0) lineEnd = text.size();
                lines.emplace_back(start + static_cast<int>(lineStart), start + static_cast<int>(lineEnd));
                lineStart = lineEnd + 1;
            }
        }
    }
    if (lines.empty()) return;
    // The last first: a split keeps every place as it was.
    std::sort(lines.begin(), lines.end(), std::greater<>());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    // The step begins at the caret undo leaves: when the first change is
    // made at another place, the step's first item puts the caret there.
    m_step = QTextCursor(doc);
    m_step.setPosition(std::clamp(undoCaret, 0, last));
    m_step.beginEditBlock();
    doc->setProperty(kSplittingLines, true);
    QTextCursor at(doc);
    // The first change is a paragraph end put in, also for a block of one
    // line: a format changed first would leave the caret elsewhere. The
    // report's first block has no paragraph end before it: a format of the
    // block after it, unchanged, goes first there.
    if (lines.front().first == 0 && !doc->begin().text().contains(QChar::LineSeparator) && doc->begin().next().isValid()) {
        at.setPosition(doc->begin().next().position());
        at.setBlockFormat(doc->begin().next().blockFormat());
    }
    bool first = true;
    for (const auto& [from, to] : lines) {
        SplitLineOut(doc, from, to, at, first);
        first = false;
    }
    // The split is told apart from the edit (as one that changes no text),
    // and the edit's own change is told by itself at its end: the step goes
    // on, one step to undo all the same.
    m_step.endEditBlock();
    m_step.joinPreviousEditBlock();
    if (!m_textStays) doc->setProperty(kSplittingLines, false);
}

LinesEdit::~LinesEdit() {
    if (m_step.isNull()) return;
    QTextDocument* doc = m_step.document();
    int changedTo = -1;
    QMetaObject::Connection told;
    if (m_endsInFormat)
        told = QObject::connect(doc, &QTextDocument::contentsChange,
                                [&changedTo](int from, int, int added) { changedTo = from + added; });
    m_step.endEditBlock();
    QObject::disconnect(told);
    // Where the book's redo leaves the caret: the end of what the edit
    // changed, within the document.
    if (const int end = std::min(changedTo, doc->characterCount() - 1); end > 0) {
        m_step.joinPreviousEditBlock();
        QTextCursor same(doc);
        same.setPosition(end - 1);
        same.setPosition(end, QTextCursor::KeepAnchor);
        same.mergeCharFormat(QTextCharFormat());
        m_step.endEditBlock();
    }
    if (m_textStays) doc->setProperty(kSplittingLines, false);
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

namespace {

// Text as HTML text: the markup characters escaped, a line broken inside a
// paragraph as a break; the rest as it stands (UTF-8).
void AppendHtmlText(QStringView text, QByteArray& html) {
    qsizetype from = 0;
    auto flush = [&](qsizetype to) {
        if (to > from) html += text.sliced(from, to - from).toUtf8();
        from = to + 1;
    };
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char* escaped = nullptr;
        switch (text[k].unicode()) {
            case u'&': escaped = "&amp;"; break;
            case u'<': escaped = "&lt;"; break;
            case u'>': escaped = "&gt;"; break;
            case u'"': escaped = "&quot;"; break;
            case QChar::LineSeparator: escaped = "<br />"; break;
            case QChar::ObjectReplacementCharacter: escaped = ""; break;
            default: break;
        }
        if (!escaped) continue;
        flush(k);
        html += escaped;
    }
    flush(text.size());
}

QByteArray HtmlColour(const QBrush& brush) { return brush.color().name().toLatin1(); }

// The style of a run of text in `format` (only what it sets).
QByteArray SpanStyle(const QTextCharFormat& format) {
    QByteArray style;
    if (format.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = format.fontFamilies().toStringList();
        if (!families.isEmpty()) {
            style += " font-family:";
            for (qsizetype k = 0; k < families.size(); ++k)
                style += (k ? ",'" : "'") + families[k].toHtmlEscaped().toUtf8() + "'";
            style += ';';
        }
    }
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        style += " font-size:" + QByteArray::number(format.fontPointSize()) + "pt;";
    if (format.hasProperty(QTextFormat::FontWeight))
        style += " font-weight:" + QByteArray::number(format.fontWeight()) + ';';
    if (format.hasProperty(QTextFormat::FontItalic)) style += format.fontItalic() ? " font-style:italic;" : " font-style:normal;";
    QByteArray decoration;
    if (format.fontUnderline()) decoration += " underline";
    if (format.fontStrikeOut()) decoration += " line-through";
    if (format.fontOverline()) decoration += " overline";
    if (!decoration.isEmpty()) style += " text-decoration:" + decoration + ';';
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        style += " color:" + HtmlColour(format.foreground()) + ';';
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        style += " background-color:" + HtmlColour(format.background()) + ';';
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript) style += " vertical-align:super;";
    if (format.verticalAlignment() == QTextCharFormat::AlignSubScript) style += " vertical-align:sub;";
    return style;
}

// The style of a paragraph in `format`.
QByteArray ParagraphStyle(const QTextBlockFormat& format) {
    QByteArray style = " margin-top:" + QByteArray::number(format.topMargin()) + "px; margin-bottom:" +
                       QByteArray::number(format.bottomMargin()) + "px; margin-left:" +
                       QByteArray::number(format.leftMargin() + format.indent() * 40) + "px; margin-right:" +
                       QByteArray::number(format.rightMargin()) + "px; text-indent:" +
                       QByteArray::number(format.textIndent()) + "px;";
    const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignRight) style += " text-align:right;";
    else if (align & Qt::AlignHCenter) style += " text-align:center;";
    else if (align & Qt::AlignJustify) style += " text-align:justify;";
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        style += " background-color:" + HtmlColour(format.background()) + ';';
    // Tab stops in the form word processors read in HTML ("tab-stops:30pt
    // right 90pt"), each from where the paragraph's first line starts.
    if (const QList<QTextOption::Tab> tabs = format.tabPositions(); !tabs.isEmpty()) {
        style += " tab-stops:";
        for (qsizetype k = 0; k < tabs.size(); ++k) {
            if (k) style += ' ';
            if (tabs[k].type == QTextOption::RightTab) style += "right ";
            else if (tabs[k].type == QTextOption::CenterTab) style += "center ";
            else if (tabs[k].type == QTextOption::DelimiterTab) style += "decimal ";
            style += QByteArray::number(tabs[k].position * 0.75) + "pt";
        }
        style += ';';
    }
    return style;
}

// The direction attribute of a paragraph that sets one (" dir='rtl'"), as Qt's
// reader and browsers take it.
QByteArray ParagraphDirection(const QTextBlockFormat& format) {
    if (!format.hasProperty(QTextFormat::LayoutDirection)) return {};
    return format.layoutDirection() == Qt::RightToLeft ? " dir='rtl'" : " dir='ltr'";
}

// The styles of a document's paragraphs and runs as classes of the HTML's
// style sheet, each distinct style one class, numbered as first met; the
// document's formats by their index, each style worked out once.
class HtmlClasses {
public:
    explicit HtmlClasses(const QTextDocument& doc) : m_formats(doc.allFormats()) {}
    // The class of character format `index` ("" when it sets nothing),
    // numbered now when first met.
    const QByteArray& Span(int index) { return Of(index, m_spans, 'c'); }
    const QByteArray& Paragraph(int index) { return Of(index, m_paragraphs, 'p'); }
    // The same of a format already met: these only read, so that several
    // threads may write paragraphs at once.
    const QByteArray& Span(int index) const { return Met(index, m_spans); }
    const QByteArray& Paragraph(int index) const { return Met(index, m_paragraphs); }
    bool MetSpan(int index) const { return m_spans.contains(index); }
    bool MetParagraph(int index) const { return m_paragraphs.contains(index); }
    QByteArray SpanStyle(int index) const { return ::kv::report::ui::SpanStyle(m_formats.value(index).toCharFormat()); }
    QByteArray ParagraphStyle(int index) const {
        return ::kv::report::ui::ParagraphStyle(m_formats.value(index).toBlockFormat());
    }
    QByteArray ParagraphDirection(int index) const {
        return ::kv::report::ui::ParagraphDirection(m_formats.value(index).toBlockFormat());
    }
    // A picture's tag, by its name and size as Qt's writer gives them; empty
    // for text.
    QByteArray Picture(int index) const {
        const QTextFormat format = m_formats.value(index);
        if (!format.isImageFormat()) return {};
        const QTextImageFormat image = format.toImageFormat();
        QByteArray tag = "<img src=\"" + image.name().toHtmlEscaped().toUtf8() + '"';
        if (image.width() > 0) tag += " width=\"" + QByteArray::number(image.width()) + '"';
        if (image.height() > 0) tag += " height=\"" + QByteArray::number(image.height()) + '"';
        return tag + " />";
    }
    // The style sheet: ".c0 { ... }" a line.
    QByteArray Sheet() const { return m_sheet; }

private:
    static const QByteArray& Met(int index, const QHash<int, QByteArray>& known) {
        static const QByteArray none;
        const auto it = known.constFind(index);
        return it == known.cend() ? none : *it;
    }
    const QByteArray& Of(int index, QHash<int, QByteArray>& known, char kind) {
        if (auto it = known.constFind(index); it != known.cend()) return *it;
        const QTextFormat format = m_formats.value(index);
        const QByteArray style = kind == 'c' ? ::kv::report::ui::SpanStyle(format.toCharFormat())
                                             : ::kv::report::ui::ParagraphStyle(format.toBlockFormat());
        QByteArray name;
        if (!style.isEmpty()) {
            auto& named = kind == 'c' ? m_spanNames : m_paragraphNames;
            if (auto it = named.constFind(style); it != named.cend()) {
                name = *it;
            } else {
                name = kind + QByteArray::number(named.size());
                named.insert(style, name);
                m_sheet += (kind == 'c' ? "span." : "p.") + name + " {" + style + " }\n";
            }
        }
        return *known.insert(index, name);
    }

    QList<QTextFormat> m_formats;
    QHash<int, QByteArray> m_spans, m_paragraphs;
    QHash<QByteArray, QByteArray> m_spanNames, m_paragraphNames;
    QByteArray m_sheet;
};

// A run of a paragraph: its text and its character format's index.
using HtmlRun = std::pair<QStringView, int>;

// One paragraph: its runs (runs of the same format joined), or, empty, a
// break in the paragraph's own format.
void AppendParagraph(const HtmlClasses& classes, int paragraph, int ownFormat, const std::vector<HtmlRun>& runs,
                     QByteArray& html) {
    if (runs.empty()) {
        // Marked empty for Qt's reader (a break alone would be a line of its
        // own there), in its own format.
        html += "<p" + classes.ParagraphDirection(paragraph) + " style=\"-qt-paragraph-type:empty;" +
                classes.ParagraphStyle(paragraph) + classes.SpanStyle(ownFormat) + "\"><br /></p>\n";
        return;
    }
    const QByteArray& name = classes.Paragraph(paragraph);
    html += "<p" + classes.ParagraphDirection(paragraph);
    html += name.isEmpty() ? QByteArray(">") : " class=\"" + name + "\">";
    for (std::size_t k = 0; k < runs.size();) {
        const QByteArray& span = classes.Span(runs[k].second);
        if (!span.isEmpty()) html += "<span class=\"" + span + "\">";
        for (const int format = runs[k].second; k < runs.size() && runs[k].second == format; ++k) {
            if (const QByteArray picture = runs[k].first.isNull() ? classes.Picture(format) : QByteArray(); !picture.isEmpty())
                html += picture;
            else
                AppendHtmlText(runs[k].first, html);
        }
        if (!span.isEmpty()) html += "</span>";
    }
    html += "</p>\n";
}

// A block of the document as the HTML writer reads it: where it stands, its
// formats and its fragments (`HtmlRead::fragments` from `firstFragment` to
// the next block's).
struct HtmlBlock {
    int position;
    int paragraph, own;
    bool lines;
    std::size_t firstFragment;
};
struct HtmlFragment {
    int position, length, format;
    bool picture;
};
// What the writer reads of a document, so that its paragraphs may be written
// on several threads with no document read there.
struct HtmlRead {
    QString text;  // the document's raw text
    std::vector<HtmlBlock> blocks;
    std::vector<HtmlFragment> fragments;
};

// Each paragraph of block `k` as its runs (a block of lines: each line a
// paragraph, as in the book), given to `each` in turn.
template <class Each>
void ParagraphsOfBlock(const HtmlRead& read, std::size_t k, std::vector<HtmlRun>& runs, const Each& each) {
    const HtmlBlock& b = read.blocks[k];
    const std::size_t end = k + 1 < read.blocks.size() ? read.blocks[k + 1].firstFragment : read.fragments.size();
    runs.clear();
    for (std::size_t f = b.firstFragment; f < end; ++f) {
        const HtmlFragment& fragment = read.fragments[f];
        if (fragment.picture) {
            // Its character stands for it: a null run.
            runs.emplace_back(QStringView(), fragment.format);
            continue;
        }
        QStringView piece = QStringView(read.text).sliced(fragment.position, fragment.length);
        if (!b.lines) {
            runs.emplace_back(piece, fragment.format);
            continue;
        }
        for (qsizetype at = piece.indexOf(QChar::LineSeparator); at >= 0; at = piece.indexOf(QChar::LineSeparator)) {
            if (at > 0) runs.emplace_back(piece.first(at), fragment.format);
            each(runs);
            runs.clear();
            piece = piece.sliced(at + 1);
        }
        if (!piece.isEmpty()) runs.emplace_back(piece, fragment.format);
    }
    each(runs);
}

// The paragraphs of blocks from..to as HTML.
QByteArray HtmlOfBlocks(const HtmlRead& read, const HtmlClasses& classes, std::size_t from, std::size_t to) {
    QByteArray body;
    const qsizetype chars = (to < read.blocks.size() ? read.blocks[to].position : read.text.size()) -
                            (from < read.blocks.size() ? read.blocks[from].position : read.text.size());
    body.reserve(chars * 2 + 1024);
    std::vector<HtmlRun> runs;
    for (std::size_t k = from; k < to; ++k) {
        const HtmlBlock& b = read.blocks[k];
        ParagraphsOfBlock(read, k, runs,
                          [&](const std::vector<HtmlRun>& paragraph) { AppendParagraph(classes, b.paragraph, b.own, paragraph, body); });
    }
    return body;
}

// The report's HTML written here, a paragraph at a time; empty when the
// document holds what only Qt's writer writes (tables, frames, lists). The
// document is read once, its styles numbered as first met; a large one's
// paragraphs are then written a run of blocks a thread (`inPieces`).
QByteArray OwnReportHtml(const QTextDocument& doc, bool inPieces) {
    const QTextFrame* root = doc.rootFrame();
    if (!root->childFrames().isEmpty()) return {};
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.textList()) return {};
    HtmlClasses classes(doc);
    HtmlRead read;
    read.text = doc.toRawText();
    read.blocks.reserve(static_cast<std::size_t>(doc.blockCount()));
    std::vector<HtmlRun> runs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const std::size_t first = read.fragments.size();
        const int paragraph = b.blockFormatIndex();
        read.blocks.push_back({b.position(), paragraph, b.charFormatIndex(),
                               b.blockFormat().boolProperty(kLinesAreParagraphs), first});
        bool met = classes.MetParagraph(paragraph);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            const int format = fragment.charFormatIndex();
            read.fragments.push_back({fragment.position(), fragment.length(), format, fragment.charFormat().isImageFormat()});
            met = met && classes.MetSpan(format);
        }
        // The classes numbered in the order the paragraphs are written in
        // (a block whose styles are all met already numbers none).
        if (!met)
            ParagraphsOfBlock(read, read.blocks.size() - 1, runs, [&](const std::vector<HtmlRun>& each) {
                if (each.empty()) return;
                classes.Paragraph(paragraph);
                for (const HtmlRun& run : each) classes.Span(run.second);
            });
    }
    // Runs of about a million characters, side by side.
    constexpr qsizetype kPiece = 1 << 20;
    std::vector<std::size_t> starts{0};
    if (inPieces)
        for (std::size_t k = 1; k < read.blocks.size(); ++k)
            if (read.blocks[k].position - read.blocks[starts.back()].position >= kPiece) starts.push_back(k);
    starts.push_back(read.blocks.size());
    std::vector<QByteArray> pieces(starts.size() - 1);
    const HtmlClasses& met = classes;
    kv::platform::RunSideBySide(pieces.size(),
                                [&](std::size_t k) { pieces[k] = HtmlOfBlocks(read, met, starts[k], starts[k + 1]); });
    read = HtmlRead();
    const QFont font = doc.defaultFont();
    QTextCharFormat defaults;
    defaults.setFontFamilies(font.families().isEmpty() ? QStringList{font.family()} : font.families());
    if (font.pointSizeF() > 0) defaults.setFontPointSize(font.pointSizeF());
    QByteArray html = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
                      "<html><head><meta name=\"qrichtext\" content=\"1\" /><meta charset=\"utf-8\" />"
                      "<style type=\"text/css\">\np, li { white-space: pre-wrap; }\n" +
                      classes.Sheet() + "</style></head><body style=\"" + SpanStyle(defaults) + "\">\n";
    qsizetype bytes = html.size() + 16;
    for (const QByteArray& piece : pieces) bytes += piece.size();
    html.reserve(bytes);
    for (QByteArray& piece : pieces) {
        html += piece;
        piece = QByteArray();
    }
    html += "</body></html>";
    return html;
}

}  // namespace

QByteArray ReportHtml(const QTextDocument& doc) {
    QByteArray own = OwnReportHtml(doc, true);
    return own.isEmpty() ? SplitReportHtml(doc) : own;
}

QByteArray ReportHtmlInTurn(const QTextDocument& doc) {
    QByteArray own = OwnReportHtml(doc, false);
    return own.isEmpty() ? SplitReportHtml(doc) : own;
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

// Turns the line [from, to) of a block of lines into a paragraph of its own,
// as SplitLinesOf makes it, where the lines before and after it stay blocks of
// lines (a single line left over on either side becomes its paragraph too, so
// that every block of lines has several lines, or the format of its one
// line's paragraph); `at` is a cursor of its document inside an edit block.
// A split moves no position.
void SplitLineOut(QTextDocument* doc, int from, int to, QTextCursor& at, bool newEnd) {
    const QTextBlock b = doc->findBlock(from);
    const QTextBlockFormat lines = b.blockFormat();
    if (!lines.hasProperty(kLinesAreParagraphs)) return;
    const QString text = b.text();
    if (!text.contains(QChar::LineSeparator)) {
        SplitLinesOf(b, at, newEnd);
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

}  // namespace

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
