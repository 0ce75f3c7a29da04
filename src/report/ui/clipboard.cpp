#include "report/ui/clipboard.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTextDocument>

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QUrl>

#include <zlib.h>

#include "report/ui/reportfile.h"
#include "report/ui/rtfreader.h"
#include "report/ui/rtfwriter.h"
#include "platform/parallel.h"

namespace kv::report::ui {

namespace {
const char* const kRtfTypes[] = {"text/rtf", "application/rtf", "text/richtext"};
}

std::unique_ptr<QMimeData> ReportMimeData(const QTextDocument& doc) {
    auto data = std::make_unique<QMimeData>();
    // A whole report ends with its paragraph mark, so what is pasted before it
    // keeps its own last line.
    QByteArray rtf = WriteRtf(doc);
    rtf.insert(rtf.lastIndexOf('}'), "\\par\n");
    data->setData("text/rtf", rtf);
    data->setData("application/rtf", rtf);
    QString text = doc.toPlainText();
    text.remove(QChar::ObjectReplacementCharacter);
    data->setText(text);
    return data;
}

bool InsertMimeData(const QMimeData* data, QTextCursor& cursor, bool pasted) {
    if (!data || cursor.isNull()) return false;
    for (const char* type : kRtfTypes)
        if (data->hasFormat(type) && InsertRtf(data->data(type), cursor, pasted)) return true;
    if (!data->hasText()) return false;
    cursor.insertText(data->text());
    return true;
}

OfferedText OfferedPlainText(QString raw, const std::atomic<bool>* stop) {
    const qsizetype size = raw.size();
    return OfferedPlainText(std::move(raw), 0, size, stop);
}

OfferedText OfferedPlainText(QString source, qsizetype first, qsizetype last, const std::atomic<bool>* stop) {
    first = std::clamp<qsizetype>(first, 0, source.size());
    last = std::clamp<qsizetype>(last, first, source.size());
    // Pieces of about a million characters (a couple of milliseconds each).
    // A cut never falls before a low surrogate or a picture, so no surrogate
    // pair is parted, not even one a picture stood in.
    constexpr qsizetype kPiece = 1 << 20;
    const qsizetype size = last - first;
    const QChar* const read = source.constData() + first;
    std::vector<qsizetype> starts{0};
    for (qsizetype at = kPiece; at < size; at += kPiece) {
        while (at < size && (read[at].isLowSurrogate() || read[at] == QChar::ObjectReplacementCharacter)) ++at;
        if (at < size) starts.push_back(at);
    }
    starts.push_back(size);
    const std::size_t pieces = starts.size() - 1;
    std::vector<qsizetype> kept(pieces, 0);
    std::vector<QByteArray> utf8(pieces);
    // The characters are mapped where they stand when the text is this one's
    // alone and all of it; else (a text shared with the document's owner, a
    // part of it) into a text of their own, each piece copied there first.
    const bool inPlace = first == 0 && last == source.size() && source.isDetached();
    QString raw = inPlace ? std::move(source) : QString(size, Qt::Uninitialized);
    QChar* const chars = raw.data();
    auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    // Each piece mapped in place, pictures out (its kept characters at its
    // start), then in UTF-8. Nearly every character is below the marks or
    // none of them: those are passed over at once.
    kv::platform::RunSideBySide(pieces, [&](std::size_t k) {
        if (stopped()) return;
        if (!inPlace) std::copy_n(read + starts[k], starts[k + 1] - starts[k], chars + starts[k]);
        char16_t* const from = reinterpret_cast<char16_t*>(chars + starts[k]);
        const qsizetype n = starts[k + 1] - starts[k];
        bool pictures = false;
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = from[i];
            if (c < QChar::Nbsp) continue;
            if (c == QChar::Nbsp)
                from[i] = u' ';
            else if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == 0xfdd0 || c == 0xfdd1)
                from[i] = u'\n';
            else if (c == QChar::ObjectReplacementCharacter)
                pictures = true;
        }
        kept[k] = pictures ? std::remove(from, from + n, char16_t(QChar::ObjectReplacementCharacter)) - from : n;
        utf8[k] = QStringView(from, kept[k]).toUtf8();
    });
    source = QString();
    if (stopped()) return {};
    OfferedText made;
    // The pieces closed up where pictures were taken out.
    qsizetype length = kept[0];
    for (std::size_t k = 1; k < pieces; ++k) {
        if (length != starts[k]) std::copy_n(chars + starts[k], kept[k], chars + length);
        length += kept[k];
    }
    raw.truncate(length);
    made.text = std::move(raw);
    if (pieces == 1) {
        made.utf8 = std::move(utf8[0]);
        return made;
    }
    std::vector<qsizetype> at(pieces + 1, 0);
    for (std::size_t k = 0; k < pieces; ++k) at[k + 1] = at[k] + utf8[k].size();
    made.utf8 = QByteArray(at[pieces], Qt::Uninitialized);
    char* const bytes = made.utf8.data();
    kv::platform::RunSideBySide(pieces, [&](std::size_t k) {
        std::copy_n(utf8[k].constData(), utf8[k].size(), bytes + at[k]);
        utf8[k] = QByteArray();
    });
    return made;
}

// The threads that make forms aside, on the window thread. Forms let go while
// they are made (another copy made at once) leave their thread to end at its
// next step, unwaited; the program waits for every one as its event loop ends
// (the last copy's forms may be handed to a clipboard manager as the program
// ends, and no thread may be left making a document once the application's
// fonts are gone).
class FormMakers {
public:
    static FormMakers& Get() {
        // Never destroyed: the threads are waited for before, and a static
        // destructor would run after the application's objects are gone.
        static FormMakers* const makers = [] {
            // A program that ends without its event loop's end (a test) waits
            // for them before the statics they use go.
            std::atexit([] { Get().WaitForAll(); });
            return new FormMakers;
        }();
        return *makers;
    }

    // Whether `make` went to a thread of its own.
    bool Start(const std::shared_ptr<FormsMadeAside>& forms, const std::shared_ptr<FormsMadeAside::Make>& make,
               const std::function<void()>& done) {
        Reap();
        QCoreApplication* const app = QCoreApplication::instance();
        if (m_ending || !app || QCoreApplication::closingDown()) return false;
        if (!m_watching) {
            m_watching = true;
            QObject::connect(app, &QCoreApplication::aboutToQuit, [] { Get().WaitForAll(); });
            qAddPostRoutine([] { Get().WaitForAll(); });
        }
        try {
            std::thread worker([forms, make, done] {
                forms->Run(*make);
                if (done && !forms->m_stop.load())
                    if (QCoreApplication* app = QCoreApplication::instance())
                        QMetaObject::invokeMethod(app, done, Qt::QueuedConnection);
            });
            m_threads.emplace_back(std::move(worker), forms);
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    // Waits for every thread (those whose forms are still wanted make them all).
    void WaitForAll() {
        m_ending = true;
        for (auto& [worker, forms] : m_threads)
            if (worker.joinable()) worker.join();
        m_threads.clear();
    }

private:
    // The threads that have ended are waited for (at once).
    void Reap() {
        std::erase_if(m_threads, [](std::pair<std::thread, std::shared_ptr<FormsMadeAside>>& t) {
            {
                const std::lock_guard<std::mutex> held(t.second->m_lock);
                if (!t.second->m_ended) return false;
            }
            t.first.join();
            return true;
        });
    }

    std::vector<std::pair<std::thread, std::shared_ptr<FormsMadeAside>>> m_threads;
    bool m_watching = false;
    bool m_ending = false;
};

std::shared_ptr<FormsMadeAside> FormsMadeAside::Start(Make make, std::function<void()> done) {
    auto forms = std::make_shared<FormsMadeAside>();
    // Held once: what it holds is not copied.
    const auto job = std::make_shared<Make>(std::move(make));
    if (FormMakers::Get().Start(forms, job, done)) return forms;
    forms->Run(*job);
    if (done) done();
    return forms;
}

void FormsMadeAside::Run(const Make& make) {
    const Give give = [this](const QString& type, const QVariant& form) {
        const std::lock_guard<std::mutex> held(m_lock);
        m_forms.insert(type, form);
        m_changed.notify_all();
    };
    // Out of memory: the forms not made by then are not offered.
    try {
        make(give, m_stop);
    } catch (...) {
    }
    const std::lock_guard<std::mutex> held(m_lock);
    m_ended = true;
    m_changed.notify_all();
}

QVariant FormsMadeAside::Form(const QString& type) {
    std::unique_lock<std::mutex> held(m_lock);
    m_changed.wait(held, [&] { return m_ended || m_forms.contains(type); });
    return m_forms.value(type);
}

bool FormsMadeAside::Made(const QString& type) {
    const std::lock_guard<std::mutex> held(m_lock);
    return m_forms.contains(type);
}

void FormsMadeAside::Stop() {
    m_stop = true;
    // As the application's objects go, nothing is left making a document.
    if (QCoreApplication::closingDown()) FormMakers::Get().WaitForAll();
}


namespace {

// The ends of a part made a document of its own (DocumentOf): `linesBlock`
// the formats of the block of lines it starts in, `ownBlock` and `ownChars`
// those its first paragraph keeps, `lastParagraph` the format of the paragraph
// of the line it ends at the start of, if it does.
void MakePartEnds(QTextDocument* part, const QTextBlockFormat& ownBlock, const QTextCharFormat& ownChars,
                  const std::optional<std::pair<QTextBlockFormat, QTextCharFormat>>& linesBlock,
                  const std::optional<QTextCharFormat>& lastParagraph) {
    QTextCursor at(part);
    if (linesBlock) {
        at.setPosition(0);
        at.setBlockFormat(linesBlock->first);
        at.setBlockCharFormat(linesBlock->second);
    }
    SplitLineAt(part, 0);
    SplitLineAt(part, part->characterCount() - 1);
    at.setPosition(0);
    at.setBlockFormat(ownBlock);
    at.setBlockCharFormat(ownChars);
    if (lastParagraph) {
        at.setPosition(part->characterCount() - 1);
        at.setBlockCharFormat(*lastParagraph);
    }
}

// The format of the paragraph that ends a part ending at `end` of `doc`: the
// paragraph of the line of a block of lines it ends at the start of; none
// elsewhere.
std::optional<QTextCharFormat> LastParagraphOf(const QTextDocument& doc, int end) {
    const QTextBlock lines = doc.findBlock(end);
    if (lines.blockFormat().hasProperty(kLinesAreParagraphs) &&
        (end == lines.position() || lines.text()[end - lines.position() - 1] == QChar::LineSeparator))
        return ParagraphFormatOfSplitLine(&doc, end);
    return std::nullopt;
}

}  // namespace

TakenPart TakePart(const QTextDocument& doc, int first, int last) {
    QTextCursor selection(const_cast<QTextDocument*>(&doc));
    const int end = doc.characterCount() - 1;
    selection.setPosition(std::clamp(first, 0, end));
    selection.setPosition(std::clamp(last, 0, end), QTextCursor::KeepAnchor);
    TakenPart taken{selection.selection(), {}, {}, {}};
    if (const QTextBlock block = doc.findBlock(selection.selectionStart());
        block.blockFormat().hasProperty(kLinesAreParagraphs))
        taken.linesBlock.emplace(block.blockFormat(), block.charFormat());
    if (selection.hasSelection()) taken.lastParagraph = LastParagraphOf(doc, selection.selectionEnd());
    QSet<QString> names;
    const QTextBlock endBlock = doc.findBlock(selection.selectionEnd()).next();
    for (QTextBlock b = doc.findBlock(selection.selectionStart()); b.isValid() && b != endBlock; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (QTextCharFormat f = it.fragment().charFormat(); f.isImageFormat()) {
                const QString name = f.toImageFormat().name();
                if (!names.contains(name)) {
                    names.insert(name);
                    taken.pictures.append({QUrl(name), doc.resource(QTextDocument::ImageResource, QUrl(name))});
                }
            }
    return taken;
}

std::unique_ptr<QTextDocument> DocumentOf(const TakenPart& taken) {
    auto part = std::make_unique<QTextDocument>();
    QTextCursor at(part.get());
    const QTextBlockFormat ownBlock = at.blockFormat();
    const QTextCharFormat ownChars = at.blockCharFormat();
    at.insertFragment(taken.text);
    for (const auto& [name, picture] : taken.pictures) part->addResource(QTextDocument::ImageResource, name, picture);
    MakePartEnds(part.get(), ownBlock, ownChars, taken.linesBlock, taken.lastParagraph);
    return part;
}

std::shared_ptr<const LinesPart> LinesPart::Take(const QTextDocument& doc, int first, int last) {
    if (KnownRawText(doc).isNull() || !doc.rootFrame()->childFrames().isEmpty()) return nullptr;
    QTextCursor selection(const_cast<QTextDocument*>(&doc));
    const int end = doc.characterCount() - 1;
    selection.setPosition(std::clamp(first, 0, end));
    selection.setPosition(std::clamp(last, 0, end), QTextCursor::KeepAnchor);
    if (!selection.hasSelection()) return nullptr;
    const int from = selection.selectionStart(), to = selection.selectionEnd();
    auto part = std::make_shared<LinesPart>();
    // The report's formats by their index, each read and copied once: a
    // large part has tens of thousands of blocks in a handful of formats.
    struct CharFormat {
        int index;  // in the part's formats
        bool picture;
    };
    QHash<int, CharFormat> chars;
    const auto charFormat = [&](int index, const QTextCharFormat& format) {
        const CharFormat mapped{static_cast<int>(part->m_formats.size()), format.isImageFormat()};
        chars.insert(index, mapped);
        part->m_formats.push_back(DetachedFormat(format).toCharFormat());
        return mapped;
    };
    // A block format as the part's block takes it; none when its block is
    // not one of lines (or is in a list).
    QHash<int, std::optional<QTextBlockFormat>> blockFormats;
    QHash<int, QTextCharFormat> blockChars;
    QSet<QString> names;
    const QTextBlock after = doc.findBlock(to).next();
    for (QTextBlock b = doc.findBlock(from); b.isValid() && b != after; b = b.next()) {
        auto format = blockFormats.constFind(b.blockFormatIndex());
        if (format == blockFormats.cend()) {
            const QTextBlockFormat read = b.blockFormat();
            std::optional<QTextBlockFormat> taken;
            if (read.boolProperty(kLinesAreParagraphs) && !qobject_cast<QTextList*>(doc.objectForFormat(read)))
                taken = DetachedFormat(read).toBlockFormat();
            format = blockFormats.insert(b.blockFormatIndex(), std::move(taken));
        }
        if (!*format) return nullptr;
        auto blockChar = blockChars.constFind(b.charFormatIndex());
        if (blockChar == blockChars.cend())
            blockChar = blockChars.insert(b.charFormatIndex(), DetachedFormat(b.charFormat()).toCharFormat());
        Block block{std::max(b.position(), from) - from, **format, *blockChar, {}};
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            const int start = std::max(from, fragment.position()), stop = std::min(to, fragment.position() + fragment.length());
            if (start >= stop) continue;
            const int index = fragment.charFormatIndex();
            const auto seen = chars.constFind(index);
            const CharFormat mapped = seen != chars.cend() ? *seen : charFormat(index, fragment.charFormat());
            const bool picture = mapped.picture;
            if (picture) {
                const QString name = fragment.charFormat().toImageFormat().name();
                if (!names.contains(name)) {
                    names.insert(name);
                    part->m_pictures.emplace_back(name, doc.resource(QTextDocument::ImageResource, QUrl(name)));
                }
            }
            // A run in the format of the one before it goes with it.
            if (!block.runs.empty() && block.runs.back().format == mapped.index && !picture &&
                !block.runs.back().picture && block.runs.back().from + block.runs.back().length == start - from)
                block.runs.back().length += stop - start;
            else
                block.runs.push_back({start - from, stop - start, mapped.index, picture});
        }
        part->m_blocks.push_back(std::move(block));
    }
    if (const auto last = LastParagraphOf(doc, to)) part->m_lastParagraph = DetachedFormat(*last).toCharFormat();
    // The part's characters are copied as its document is made (on the
    // thread that makes it), or by the report's owner before it changes them.
    part->m_text = CutOfKnownRawText(doc, from, to);
    if (!part->m_text) return nullptr;
    return part;
}

std::unique_ptr<QTextDocument> LinesPart::Document(const std::atomic<bool>* stop) const {
    auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    auto part = std::make_unique<QTextDocument>();
    part->setUndoRedoEnabled(false);
    QTextCursor at(part.get());
    const QTextBlockFormat ownBlock = at.blockFormat();
    const QTextCharFormat ownChars = at.blockCharFormat();
    // All the characters go in at once, in the format of the part's first run
    // of text: their block ends make the blocks, each in the first block's
    // formats. The formats that differ are then set by position: the blocks',
    // and each run's in another format, which stays one piece of the
    // document as it would go in on its own (runs of one format next to each
    // other became one when taken).
    const Block& first = m_blocks.front();
    const int text = [this] {
        for (const Block& block : m_blocks)
            for (const Run& run : block.runs)
                if (!run.picture) return run.format;
        return -1;
    }();
    const QTextCharFormat& base = text < 0 ? first.chars : m_formats[static_cast<std::size_t>(text)];
    at.setBlockFormat(first.format);
    at.setBlockCharFormat(first.chars);
    at.insertText(m_text->Characters(), base);
    if (stopped()) return nullptr;
    for (std::size_t k = 1; k < m_blocks.size(); ++k) {
        const Block& block = m_blocks[k];
        at.setPosition(static_cast<int>(block.start));
        if (block.format != first.format) at.setBlockFormat(block.format);
        if (block.chars != base) at.setBlockCharFormat(block.chars);
    }
    for (const Block& block : m_blocks) {
        if (stopped()) return nullptr;
        for (const Run& run : block.runs)
            if (run.format != text) {
                at.setPosition(static_cast<int>(run.from));
                at.setPosition(static_cast<int>(run.from + run.length), QTextCursor::KeepAnchor);
                at.setCharFormat(m_formats[static_cast<std::size_t>(run.format)]);
            }
    }
    for (const auto& [name, picture] : m_pictures) part->addResource(QTextDocument::ImageResource, QUrl(name), picture);
    part->setUndoRedoEnabled(true);
    MakePartEnds(part.get(), ownBlock, ownChars, std::make_pair(first.format, first.chars), m_lastParagraph);
    return part;
}

namespace {

// Characters of the raw text between two of the positions kept.
constexpr qsizetype kAheadStep = 4096;

// The UTF-8 bytes OfferedPlainText gives for raw[from..to) (no surrogate
// pair parted at either end).
qsizetype OfferedBytes(const QChar* raw, qsizetype from, qsizetype to) {
    qsizetype bytes = 0;
    for (qsizetype i = from; i < to; ++i) {
        const char16_t c = raw[i].unicode();
        if (c < 0x80) ++bytes;
        else if (c == QChar::Nbsp || c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == 0xfdd0 ||
                 c == 0xfdd1)
            ++bytes;
        else if (c == QChar::ObjectReplacementCharacter) continue;
        else if (c < 0x800) bytes += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < to && QChar::isLowSurrogate(raw[i + 1].unicode())) {
            bytes += 4;
            ++i;
        } else if (QChar::isSurrogate(c)) ++bytes;  // one alone: a question mark
        else bytes += 3;
    }
    return bytes;
}

// The text made ahead as it is kept: its UTF-8 in pieces of
// OfferedTextAhead::kPieceBytes (the last one shorter), each deflated on its
// own, so that a cut inflates only the pieces it spans; a piece that does not
// deflate to less (or could not be deflated) is kept as it is. The largest
// grid's report text (13 MB) deflates to well under a megabyte.
struct AheadBytes {
    qsizetype size = 0;
    std::vector<QByteArray> pieces;
    std::vector<char> deflated;  // for each piece
};
using AheadBytesPtr = std::shared_ptr<const AheadBytes>;

AheadBytes Deflated(const QByteArray& utf8) {
    constexpr qsizetype kPiece = OfferedTextAhead::kPieceBytes;
    AheadBytes kept;
    kept.size = utf8.size();
    const std::size_t pieces = static_cast<std::size_t>((kept.size + kPiece - 1) / kPiece);
    kept.pieces.resize(pieces);
    kept.deflated.resize(pieces, 0);
    kv::platform::RunSideBySide(pieces, [&](std::size_t k) {
        const qsizetype at = static_cast<qsizetype>(k) * kPiece, size = std::min(kPiece, kept.size - at);
        const auto* const plain = reinterpret_cast<const Bytef*>(utf8.constData() + at);
        uLongf length = compressBound(static_cast<uLong>(size));
        std::unique_ptr<Bytef[]> room(new (std::nothrow) Bytef[length]);
        if (room && compress2(room.get(), &length, plain, static_cast<uLong>(size), Z_BEST_SPEED) == Z_OK &&
            static_cast<qsizetype>(length) < size) {
            kept.pieces[k] = QByteArray(reinterpret_cast<const char*>(room.get()), static_cast<qsizetype>(length));
            kept.deflated[k] = 1;
        } else {
            kept.pieces[k] = QByteArray(reinterpret_cast<const char*>(plain), size);
        }
    });
    return kept;
}

// `length` bytes of piece k of `kept` from its byte `skip` on, into `into`;
// false when the piece could not be inflated (no memory for zlib's state).
bool TakeFromPiece(const AheadBytes& kept, std::size_t k, qsizetype skip, qsizetype length, char* into) {
    const QByteArray& piece = kept.pieces[k];
    if (!kept.deflated[k]) {
        std::copy_n(piece.constData() + skip, length, into);
        return true;
    }
    z_stream z{};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.constData()));
    z.avail_in = static_cast<uInt>(piece.size());
    if (inflateInit(&z) != Z_OK) return false;
    // The bytes before `skip` go through a room of their own.
    Bytef passed[16384];
    bool ok = true;
    auto take = [&](Bytef* to, qsizetype bytes) {
        while (ok && bytes > 0) {
            z.next_out = to;
            z.avail_out = static_cast<uInt>(std::min<qsizetype>(bytes, to == passed ? sizeof passed : bytes));
            const uInt asked = z.avail_out;
            const int rc = inflate(&z, Z_SYNC_FLUSH);
            const qsizetype made = asked - z.avail_out;
            if ((rc != Z_OK && rc != Z_STREAM_END) || made == 0) ok = false;
            bytes -= made;
            if (to != passed) to += made;
        }
    };
    take(passed, skip);
    take(reinterpret_cast<Bytef*>(into), length);
    inflateEnd(&z);
    return ok;
}

// See AheadCutsHeldForTesting.
std::mutex g_cutsHoldLock;
std::condition_variable g_cutsUnheld;
bool g_cutsHeld = false;
int g_cutsWaiting = 0;

void WaitWhileCutsHeld() {
    std::unique_lock<std::mutex> lock(g_cutsHoldLock);
    if (!g_cutsHeld) return;
    ++g_cutsWaiting;
    g_cutsUnheld.wait_for(lock, std::chrono::seconds(5), [] { return !g_cutsHeld; });
    --g_cutsWaiting;
}

// Bytes begin..end of `kept` into `into`, the pieces they span inflated one
// after another on the calling thread (a few tens of milliseconds for the
// largest report's text): a cut is taken aside while the window thread may
// be answering (a copy made, a selection offered as it is made), and on a
// busy machine more threads at it took processor time from the window
// thread. False when a piece could not be inflated, or once `stop` is set.
bool TakeBytes(const AheadBytes& kept, qsizetype begin, qsizetype end, char* into, const std::atomic<bool>* stop) {
    constexpr qsizetype kPiece = OfferedTextAhead::kPieceBytes;
    WaitWhileCutsHeld();
    for (qsizetype start = begin / kPiece * kPiece; start < end; start += kPiece) {
        if (stop && stop->load(std::memory_order_relaxed)) return false;
        const qsizetype from = std::max(begin, start), to = std::min(end, start + kPiece);
        if (!TakeFromPiece(kept, static_cast<std::size_t>(start / kPiece), from - start, to - from, into + (from - begin)))
            return false;
    }
    return true;
}

// The document's ahead text, a child of the document found by name.
constexpr char kOfferedTextAhead[] = "kvOfferedTextAhead";
class AheadHolder : public QObject {
public:
    explicit AheadHolder(QTextDocument* doc) : QObject(doc) { setObjectName(QLatin1String(kOfferedTextAhead)); }
    std::shared_ptr<OfferedTextAhead> ahead;
};
AheadHolder* HolderOf(const QTextDocument& doc) {
    return doc.findChild<AheadHolder*>(QLatin1String(kOfferedTextAhead), Qt::FindDirectChildrenOnly);
}

}  // namespace

std::shared_ptr<OfferedTextAhead> OfferedTextAhead::Of(QTextDocument* doc, std::function<void()> ended) {
    if (!doc) return {};
    AheadHolder* holder = HolderOf(*doc);
    if (holder && holder->ahead && holder->ahead->Of(*doc)) return holder->ahead;
    QString known = KnownRawText(*doc);
    if (known.isNull()) return {};
    if (!holder) holder = new AheadHolder(doc);
    // The thread shares the text, only reading it; the window thread lets
    // the text go rather than write to it while it is shared.
    auto making = FormsMadeAside::Start([known = std::move(known)](const FormsMadeAside::Give& give,
                                                                   const std::atomic<bool>& stop) mutable {
        // The bytes before every kAheadStep-th character.
        const QChar* const raw = known.constData();
        const qsizetype size = known.size();
        std::vector<qsizetype> steps(static_cast<std::size_t>(size / kAheadStep) + 2, 0);
        for (qsizetype k = 1; k < static_cast<qsizetype>(steps.size()); ++k) {
            qsizetype from = (k - 1) * kAheadStep, to = std::min(k * kAheadStep, size);
            // A pair is counted where it starts.
            if (from > 0 && raw[from].isLowSurrogate() && raw[from - 1].isHighSurrogate()) ++from;
            if (to < size && to > 0 && raw[to].isLowSurrogate() && raw[to - 1].isHighSurrogate()) ++to;
            steps[k] = steps[k - 1] + (from < to ? OfferedBytes(raw, from, to) : 0);
        }
        OfferedText made = OfferedPlainText(std::move(known), 0, size, &stop);
        made.text = QString();
        if (stop || made.utf8.size() != steps[static_cast<std::size_t>((size + kAheadStep - 1) / kAheadStep)]) return;
        auto kept = std::make_shared<const AheadBytes>(Deflated(made.utf8));
        made.utf8 = QByteArray();
        if (stop) return;
        give("index", QVariant::fromValue(std::make_shared<const std::vector<qsizetype>>(std::move(steps))));
        give("bytes", QVariant::fromValue(AheadBytesPtr(std::move(kept))));
    }, std::move(ended));
    holder->ahead = std::make_shared<OfferedTextAhead>(doc, doc->revision(), std::move(making));
    return holder->ahead;
}

std::shared_ptr<OfferedTextAhead> OfferedTextAhead::MadeOf(const QTextDocument& doc) {
    AheadHolder* holder = HolderOf(doc);
    if (!holder || !holder->ahead || !holder->ahead->Of(doc) || !holder->ahead->Made()) return {};
    return holder->ahead;
}

bool OfferedTextAhead::Made() { return m_making->Made("bytes"); }

bool OfferedTextAhead::Of(const QTextDocument& doc) const {
    return &doc == m_doc && doc.revision() == m_revision && !KnownRawText(doc).isNull();
}

QByteArray OfferedTextAhead::Cut(const QTextDocument& doc, qsizetype first, qsizetype last) {
    const Cutting cut = CutLater(doc, first, last);
    return cut ? cut(nullptr) : QByteArray();
}

namespace {

// A part of the text made ahead: the bytes begin..end of `kept`, and the half
// of a surrogate pair an end parts (left alone in the part, as the part's own
// text has it) before and after them.
struct AheadSpan {
    AheadBytesPtr kept;
    qsizetype begin = 0, end = 0;
    QByteArray head, tail;

    // The span of raw positions first..last (clamped) of `known` in the text
    // `making` makes of it, waited for; none (no bytes) when it was not made.
    static AheadSpan Of(FormsMadeAside& making, const QString& known, qsizetype first, qsizetype last) {
        AheadSpan span;
        const auto index = making.Form("index").value<std::shared_ptr<const std::vector<qsizetype>>>();
        span.kept = making.Form("bytes").value<AheadBytesPtr>();
        if (!span.kept || !index) return {};
        const QChar* const raw = known.constData();
        // A position between the two halves of a pair (never one that starts
        // a character).
        auto parts = [&](qsizetype position) {
            return position > 0 && position < known.size() && raw[position].isLowSurrogate() &&
                   raw[position - 1].isHighSurrogate();
        };
        auto at = [&](qsizetype position) {
            qsizetype from = position / kAheadStep * kAheadStep;
            if (parts(from)) ++from;
            return (*index)[static_cast<std::size_t>(position / kAheadStep)] +
                   (from < position ? OfferedBytes(raw, from, position) : 0);
        };
        const bool head = first < last && parts(first), tail = first < last && parts(last);
        span.begin = at(first + (head ? 1 : 0));
        span.end = at(last - (tail ? 1 : 0));
        if (head) span.head = QStringView(raw + first, 1).toUtf8();
        if (tail) span.tail = QStringView(raw + last - 1, 1).toUtf8();
        return span;
    }

    // The bytes of its UTF-8 (-1: none).
    qsizetype Bytes() const { return kept ? head.size() + (end - begin) + tail.size() : -1; }

    // Its UTF-8, the pieces it spans inflated; null when it is none or could
    // not be inflated, or once `stop` is set.
    QByteArray Bytes(const std::atomic<bool>* stop) const {
        if (!kept) return {};
        const qsizetype size = end - begin;
        QByteArray cut(head.size() + size + tail.size(), Qt::Uninitialized);
        char* const into = cut.data();
        std::copy_n(head.constData(), head.size(), into);
        if (!TakeBytes(*kept, begin, end, into + head.size(), stop)) return {};
        std::copy_n(tail.constData(), tail.size(), into + head.size() + size);
        return cut;
    }
};

}  // namespace

qsizetype OfferedTextAhead::CutBytes(const QTextDocument& doc, qsizetype first, qsizetype last) {
    if (!Of(doc) || !Made()) return -1;
    const QString known = KnownRawText(doc);
    first = std::clamp<qsizetype>(first, 0, known.size());
    last = std::clamp<qsizetype>(last, first, known.size());
    return AheadSpan::Of(*m_making, known, first, last).Bytes();
}

OfferedTextAhead::Cutting OfferedTextAhead::CutLater(const QTextDocument& doc, qsizetype first, qsizetype last) {
    if (!Of(doc)) return {};
    QString known = KnownRawText(doc);
    first = std::clamp<qsizetype>(first, 0, known.size());
    last = std::clamp<qsizetype>(last, first, known.size());
    // Made, the span is found now (a few thousand characters read at most),
    // and the text is not held.
    if (Made())
        return [span = AheadSpan::Of(*m_making, known, first, last)](const std::atomic<bool>* stop) {
            return span.Bytes(stop);
        };
    // The text is shared, only read where the cut is made (see Of).
    return [making = m_making, known = std::move(known), first, last](const std::atomic<bool>* stop) {
        return AheadSpan::Of(*making, known, first, last).Bytes(stop);
    };
}

AheadCutsHeldForTesting::AheadCutsHeldForTesting() {
    const std::lock_guard<std::mutex> lock(g_cutsHoldLock);
    g_cutsHeld = true;
}

AheadCutsHeldForTesting::~AheadCutsHeldForTesting() {
    {
        const std::lock_guard<std::mutex> lock(g_cutsHoldLock);
        g_cutsHeld = false;
    }
    g_cutsUnheld.notify_all();
}

int AheadCutsHeldForTesting::Held() const {
    const std::lock_guard<std::mutex> lock(g_cutsHoldLock);
    return g_cutsWaiting;
}

}  // namespace kv::report::ui
