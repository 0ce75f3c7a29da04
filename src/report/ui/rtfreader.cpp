#include "report/ui/rtfreader.h"

#include <QColor>
#include <QHash>
#include <QSet>
#include <QImage>
#include <QPointer>
#include <QScopedValueRollback>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QTextTable>
#include <QUrl>
#include <QVector>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/codec.h"
#include "platform/memory.h"
#include "report/rtfbytes.h"
#include "report/ui/pictures.h"
#include "report/ui/reportlayout.h"
#include "report/ui/rtfwriter.h"

namespace kv::report::ui {

QStringList ReportFontFamilies(const QString& face) {
    static const QStringList fixedCjk = {"宋体", "SimSun", "新宋体", "NSimSun", "仿宋", "FangSong", "楷体", "KaiTi"};
    QStringList families{face};
    if (fixedCjk.contains(face, Qt::CaseInsensitive))
        families << "WenQuanYi Micro Hei Mono" << "Noto Sans Mono CJK SC" << "monospace";
    else
        families << "WenQuanYi Micro Hei" << "Noto Sans CJK SC";
    return families;
}

namespace {

// Twips to the document's pixels (96 per inch).
qreal Px(int twips) { return twips / 15.0; }

enum class Dest { Text, FontTable, FontEntry, ColourTable, Picture, Skip };

// The classes of characters a word processor formats apart: \loch single-byte
// low (ASCII), \hich single-byte high, \dbch double-byte (Chinese) text.
enum CharClass { kLowClass, kHighClass, kDoubleClass, kClassCount };

// What \af, \afs, \ab and \ai give one class; unset values fall back to \f, \fs, \b, \i.
struct ClassProps {
    int font = -1;
    int halfPoints = 0;
    int bold = -1;
    int italic = -1;
};

struct CharState {
    int font = -1;
    int halfPoints = 24;
    int colour = 0;
    int background = 0;
    bool bold = false, italic = false, underline = false, strike = false;
    int script = 0;  // 0 none, 1 sub, 2 super
    ClassProps classes[kClassCount];
    // The class the last \loch, \hich or \dbch named: it takes the \a… words that
    // follow, and blanks and punctuation written after it. After \rtlch or \ltrch
    // (-1) the \a… words describe right-to-left text and are dropped.
    int named = -1;
};

struct ParaState {
    int left = 0, right = 0, first = 0, before = 0, after = 0;
    Qt::Alignment align = Qt::AlignLeft;
    // \rtlpar, \ltrpar; unset, the text's own direction.
    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
    // Tab stops (\tx) in pixels from the text's edge, each with its kind
    // (\tqr, \tqc, \tqdec before it); the kind of the next.
    QList<QTextOption::Tab> tabs;
    QTextOption::TabType nextTab = QTextOption::LeftTab;
    bool inTable = false;
};

// What a byte of a picture's hex text is: a digit's value, or -1, left out.
constexpr std::array<signed char, 256> kHexByte = [] {
    std::array<signed char, 256> values{};
    for (int c = 0; c < 256; ++c) {
        values[static_cast<std::size_t>(c)] = c >= '0' && c <= '9' ? static_cast<signed char>(c - '0')
                                             : c >= 'a' && c <= 'f' ? static_cast<signed char>(c - 'a' + 10)
                                             : c >= 'A' && c <= 'F' ? static_cast<signed char>(c - 'A' + 10)
                                                                    : static_cast<signed char>(-1);
    }
    return values;
}();

struct PictState {
    // The picture's bytes as its hex digits come, two to a byte (a picture of
    // megabytes is read in one pass, not kept as text to be decoded after).
    QByteArray bytes;
    int high = -1;  // a byte's first digit, waiting for its second
    QByteArray bin;
    enum { None, Png, Jpeg, Other } kind = None;
    int w = 0, h = 0, wGoal = 0, hGoal = 0, scaleX = 100, scaleY = 100;

    // Takes the digits of `text` from `from` up to the end of the digits or
    // of the text; where it stopped.
    qsizetype AddHex(const char* text, qsizetype from, qsizetype size);
    // The bytes the digits make, without room to spare (the document keeps
    // them). Digits pair from the first: a last digit alone (a file cut in
    // the middle of a byte) is no byte, and the bytes before it stay as they came.
    QByteArray TakeBytes();
};

qsizetype PictState::AddHex(const char* text, qsizetype from, qsizetype size) {
    // Where the digits end, first: their bytes then go into a block of their
    // size (a picture's digits come in one run), not one grown step by step.
    const auto end = static_cast<qsizetype>(
        kv::report::RtfTextEnd(std::string_view(text, static_cast<std::size_t>(size)), static_cast<std::size_t>(from)));
    qsizetype written = bytes.size();
    const qsizetype most = written + (end - from) / 2 + 1;
    if (bytes.capacity() < most) bytes.reserve(most);
    bytes.resize(most);
    char* out = bytes.data();
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    qsizetype at = from;
    // A waiting digit first; then the digits two at a time, as they mostly
    // come (a line end between lines of digits is taken on its own).
    for (; high >= 0 && at < end; ++at)
        if (const int v = kHexByte[in[at]]; v >= 0) {
            out[written++] = static_cast<char>(high << 4 | v);
            high = -1;
        }
    while (at < end) {
        const int a = kHexByte[in[at]];
        if (at + 1 < end) {
            const int b = kHexByte[in[at + 1]];
            if ((a | b) >= 0) {
                out[written++] = static_cast<char>(a << 4 | b);
                at += 2;
                continue;
            }
        }
        ++at;
        if (a < 0) continue;
        // A digit whose second is behind something left out, or beyond the text.
        for (; at < end; ++at)
            if (const int v = kHexByte[in[at]]; v >= 0) break;
        if (at == end) {
            high = a;
            break;
        }
        out[written++] = static_cast<char>(a << 4 | kHexByte[in[at++]]);
    }
    bytes.resize(written);
    return end;
}

QByteArray PictState::TakeBytes() {
    high = -1;
    bytes.squeeze();
    return std::exchange(bytes, QByteArray());
}

struct Group {
    Dest dest = Dest::Text;
    CharState ch;
    ParaState para;
    int uc = 1;
};

struct FontInfo {
    QString name;
    int charset = 0;
};

struct CellDef {
    int right = 0;
    int fill = 0;
    bool border = false;
};

// What the reader knows of the blocks it made, for the report layout's first
// measuring (ReportLayout::ExpectBlocks): each block's length and lines by
// block number, a length of 0 where it does not know (a table's blocks), the
// characters of those lines in turn, and each block's character format (its
// index in the document, -1 where it does not know).
struct BlockCounts {
    CountList<std::pair<int, int>> blocks;
    LineCharsList lines;
    CountList<int> formats;
};

class Reader {
public:
    // Given `counts`, the reader counts the blocks it makes there; it tells
    // `filling` the paragraphs made.
    Reader(const QByteArray& data, const QTextCursor& at, kv::platform::FillingLargeBlocks* filling,
           BlockCounts* counts = nullptr)
        : in_(data), doc_(at.document()), cursor_(at), filling_(filling), counts_(counts) {
        StartCount();
    }
    // Read into text that goes on after it (a paste, a drop): its last
    // paragraph mark ends a line there, as every other does.
    void AsPaste() { paste_ = true; }
    // The bytes arrive as they are read: the reading waits for them.
    void ReadAsTheyArrive(RtfPieces::WaitForBytes arriving) { arriving_ = std::move(arriving); }

    // Reads all that is left.
    void Run() { RunUntil(std::nullopt); }
    // Reads on until `until` has passed, stopping only after a paragraph
    // outside a table; true once all is read (the document then holds all of
    // it, as Run would have left it).
    bool RunUntil(std::optional<std::chrono::steady_clock::time_point> until);
    bool Done() const { return done_; }
    // How far the reading has come in the bytes.
    int Position() const { return pos_; }
    // The tables put in so far.
    int TablesMade() const { return tablesMade_; }
    // Counts no more blocks (the counts so far were given away).
    void StopCounting() {
        counts_ = nullptr;
        counting_ = false;
    }

private:
    void ControlWord(const QByteArray& word, bool hasParam, int param);
    void ControlSymbol(char c);
    void Text(char c);
    void Byte(unsigned char b);
    bool TrailsLeadByte(char c) const;
    void Unicode(int code);
    void FlushBytes();
    void FlushText();
    void Flush() {
        FlushBytes();
        FlushText();
    }
    void Emit(const QString& s);
    void Emit(QChar c);
    void SetBlockFormat(const QTextBlockFormat& format);
    void EndGroup(const Group& closed);
    void Paragraph();
    void EnterContent();
    void EnterParagraph();
    void LeaveTable();
    void ApplyCellFormat();
    QTextCharFormat Format(int charClass) const;
    QTextCharFormat Format() const;
    QTextCharFormat MakeFormat(int font, int halfPoints, bool bold, bool italic) const;
    int ClassOf(QChar c) const;
    QTextBlockFormat BlockFormat() const;
    static QTextBlockFormat BlockFormat(const ParaState& p);
    int CodePageOfFont(int font) const;
    // The counts of the block the cursor is in: begun afresh, the text put in
    // it added, and kept when it ends if they are all of its text, with the
    // block's character format when the reader knows it (else null).
    void StartCount();
    void Count(QStringView text);
    // A run of the block's text goes in in `format`.
    void CountRun(const QTextCharFormat& format);
    void EndCount(const QTextCharFormat* format);
    // Room in one of the counts' lists for `size` entries.
    template <class List>
    void Room(List& list, std::size_t size) const;
    // The document's index of `format`, a character format it holds.
    int FormatIndex(const QTextCharFormat& format);

    const QByteArray& in_;
    int pos_ = 0;
    // The end of the bytes there to read; while they arrive, `arriving_` waits
    // for more (a token is begun only with kAhead bytes there after it or at
    // the end: no word or symbol is cut).
    int end_ = 0;
    RtfPieces::WaitForBytes arriving_;
    static constexpr int kAhead = 64 << 10;
    void Arrive(qsizetype upTo);
    QTextDocument* doc_;
    QTextCursor cursor_;
    static constexpr int kMaxDepth = 200;
    QVector<Group> stack_{Group{}};
    int tooDeep_ = 0;
    Group& g() { return stack_.back(); }
    const Group& g() const { return stack_.back(); }

    // A report's lines repeat a handful of formats: each is made once, and the
    // document finds a format it already holds quicker when it is the same object.
    // The font and colour tables are part of every format, so a change to either
    // empties the store.
    // The last one asked for is kept at hand: most lines ask for it again.
    using FormatKey = std::array<int, 9>;
    using BlockKey = std::array<int, 7>;
    mutable QHash<QByteArray, QTextCharFormat> formats_;
    mutable FormatKey lastFormatKey_{};
    mutable QTextCharFormat lastFormat_;
    mutable QHash<QByteArray, QTextBlockFormat> blockFormats_;
    mutable BlockKey lastBlockKey_{};
    mutable QList<QTextOption::Tab> lastBlockTabs_;
    mutable QTextBlockFormat lastBlockFormat_;
    // The formats of the block the cursor is in, while the reader knows them (the
    // block it last made, the cursor not moved since): the document is not asked.
    bool known_ = false;
    QTextBlockFormat knownBlock_;
    QTextCharFormat knownChar_;
    int defaultFont_ = 0;
    int ansiCodePage_ = 1252;
    QHash<int, FontInfo> fonts_;
    int fontEntry_ = 0;
    QString fontName_;
    bool paste_ = false;
    bool lastWasPar_ = false;
    QVector<QColor> colours_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colourSet_ = false;
    PictState pict_;
    QByteArray bytes_;  // pending \'hh and 8-bit bytes
    QString pending_;   // text not yet in the document, all in the current format
    int skip_ = 0;      // fallback characters still to skip after \uN
    bool pendingIgnorable_ = false;  // "\*" marks only the word right after it
    std::optional<ParaState> endPara_;  // the paragraph state where the document group ended

    // tables
    QVector<CellDef> rowDef_;
    QVector<CellDef> pendingDef_;
    QTextTable* table_ = nullptr;
    int tablesMade_ = 0;
    int row_ = 0, col_ = 0;
    bool rowEnded_ = false, cellEnded_ = false;
    int tableLeft_ = 0;
    bool cellBorder_ = false;
    int cellFill_ = 0;

    kv::platform::FillingLargeBlocks* filling_;
    BlockCounts* counts_;
    // Where a reading in pieces stops (RunUntil): the clock is looked at after
    // each paragraph outside a table; then the reading waits for the next piece.
    std::optional<std::chrono::steady_clock::time_point> until_;
    bool pause_ = false;
    bool done_ = false;
    std::size_t paragraphs_ = 0;
    bool counting_ = false;     // all of the cursor's block went through Count()
    // The format of its text's runs, while they have one; whether they have
    // several. Its text's height goes by them, not by its end's format.
    std::optional<QTextCharFormat> runsFormat_;
    bool runsMixed_ = false;
    qsizetype counted_ = 0;     // its characters
    int countedFrom_ = -1;      // where they start
    std::size_t linesFrom_ = 0;  // its first line in counts_->lines
    // The character formats the document holds, by their index, as far as
    // they were asked for: a report's blocks repeat a few.
    std::vector<std::pair<QTextCharFormat, int>> formatIndices_;
};

// The reader counts only as it fills an emptied document (ReadRtf): outside a
// table its cursor stays at the document's end.
void Reader::StartCount() {
    if (!counts_) return;
    counts_->lines.resize(linesFrom_);
    counting_ = true;
    counted_ = 0;
    countedFrom_ = cursor_.position();
    runsFormat_.reset();
    runsMixed_ = false;
}

void Reader::CountRun(const QTextCharFormat& format) {
    if (!counting_) return;
    if (!runsFormat_) runsFormat_ = format;
    else if (*runsFormat_ != format) runsMixed_ = true;
}

void Reader::Count(QStringView text) {
    if (!counting_) return;
    LineCharsList& lines = counts_->lines;
    const std::size_t at = lines.size();
    Room(lines, at + 1);
    CountLineChars(text, &lines);
    // The block's last line so far goes on with the text's first.
    if (at > linesFrom_) {
        lines[at - 1].narrow += lines[at].narrow;
        lines[at - 1].wide += lines[at].wide;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
    }
    counted_ += text.size();
}

void Reader::EndCount(const QTextCharFormat* format) {
    if (!counts_) return;
    // Text appended at the document's end and all counted: the block is the
    // last, without asking the document where it is (a search of its blocks).
    int number = -1;
    if (counting_ && cursor_.position() - countedFrom_ == counted_) {
        number = doc_->blockCount() - 1;
    } else {
        const QTextBlock block = cursor_.block();
        if (block.length() - 1 == counted_) number = block.blockNumber();
    }
    CountList<std::pair<int, int>>& blocks = counts_->blocks;
    // A picture, or text that went in otherwise, leaves the block to be read.
    if (!counting_ || number < static_cast<int>(blocks.size())) {
        counts_->lines.resize(linesFrom_);
        counting_ = false;
        return;
    }
    if (counts_->lines.size() == linesFrom_) {
        Room(counts_->lines, linesFrom_ + 1);
        counts_->lines.push_back({});  // an empty block: one empty line
    }
    Room(blocks, static_cast<std::size_t>(number) + 1);
    Room(counts_->formats, static_cast<std::size_t>(number) + 1);
    blocks.resize(static_cast<std::size_t>(number), {0, 0});
    blocks.emplace_back(static_cast<int>(counted_ + 1), static_cast<int>(counts_->lines.size() - linesFrom_));
    counts_->formats.resize(static_cast<std::size_t>(number), -1);
    // A block of text is reckoned in its runs' format (-1: in several, the
    // layout looks at them), an empty one in its end's.
    if (runsFormat_) format = runsMixed_ ? nullptr : &*runsFormat_;
    counts_->formats.push_back(format ? FormatIndex(*format) : -1);
    linesFrom_ = counts_->lines.size();
    counting_ = false;
}

// Once a list holds a thousand entries, it is given room for the whole
// document as reckoned from the part read so far, and an eighth more; it
// grows by half at least. Room for the most a document could hold (an entry
// for every 64 bytes of RTF) left megabytes reserved and never used in a
// combined book, most of whose bytes are pictures, and took them from the
// free memory a heap already held; a list that only doubled was copied, and
// its pages faulted in, over and over.
template <class List>
void Reader::Room(List& list, std::size_t size) const {
    if (size <= list.capacity()) return;
    constexpr std::size_t kFirstReckoning = 1024;
    std::size_t room = std::max({size, list.capacity() + list.capacity() / 2, kFirstReckoning});
    if (size >= kFirstReckoning && pos_ > 0) {
        const auto bytes = static_cast<double>(in_.size());
        const double reckoned = static_cast<double>(size) * bytes / pos_ * 1.125;
        room = std::max(room, static_cast<std::size_t>(std::min(reckoned, bytes / 64)));
    }
    list.reserve(room);
}

int Reader::FormatIndex(const QTextCharFormat& format) {
    // The reader's formats are shared objects: the same one compares at once.
    for (const auto& [known, index] : formatIndices_)
        if (known == format) return index;
    const QList<QTextFormat> all = doc_->allFormats();
    const auto it = std::find(all.begin(), all.end(), format);
    const int index = it == all.end() ? -1 : static_cast<int>(it - all.begin());
    formatIndices_.emplace_back(format, index);
    return index;
}

int Reader::CodePageOfFont(int font) const {
    auto it = fonts_.find(font < 0 ? defaultFont_ : font);
    const int charset = it == fonts_.end() ? -1 : it->charset;
    if (charset == 2) return 0;  // symbol
    // ANSI fonts take the document's code page: under \ansicpg936 a word
    // processor puts double-byte text after a Latin font's \loch.
    const int fixed = CharsetCodePage(charset);
    return fixed ? fixed : ansiCodePage_;
}

// 8-bit text in its code page; symbol fonts (0) keep their bytes as characters,
// and a code page no converter knows is read as the default one.
QString DecodeBytes(const QByteArray& bytes, int codePage) {
    if (codePage == 0) return QString::fromLatin1(bytes);
    const std::string_view in(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::string utf8;
    if (!kv::platform::CodePageToUtf8Lossy(codePage, in, utf8) && !kv::platform::CodePageToUtf8Lossy(1252, in, utf8))
        return QString::fromLatin1(bytes);
    return QString::fromStdString(utf8);
}

// A double-byte character's second byte may be printable ASCII (0x40-0x7E) and
// written as it is after an escaped first byte.
bool Reader::TrailsLeadByte(char c) const {
    if (bytes_.isEmpty() || c < 0x40 || c > 0x7E) return false;
    const int codePage = CodePageOfFont(g().ch.font);
    // A first byte still waiting?
    std::string_view pending(bytes_.constData(), static_cast<std::size_t>(bytes_.size()));
    if (codePage == 936) return kv::platform::CompleteGbkPrefix(pending) < pending.size();
    std::size_t k = 0;
    while (k < pending.size()) k += IsLeadByte(codePage, static_cast<unsigned char>(pending[k])) ? 2 : 1;
    return k > pending.size();
}

void Reader::FlushBytes() {
    if (bytes_.isEmpty()) return;
    QByteArray b = bytes_;
    bytes_.clear();
    if (g().dest == Dest::FontEntry) {
        const int cs = fonts_.value(fontEntry_).charset;
        const int fixed = CharsetCodePage(cs);
        fontName_ += DecodeBytes(b, cs == 0 ? 1252 : fixed ? fixed : ansiCodePage_);
        return;
    }
    int cp = CodePageOfFont(g().ch.font);
    Emit(DecodeBytes(b, cp));
}

// Chinese, Japanese and Korean characters: the text a word processor writes as \dbch.
bool IsDoubleByte(char16_t u) {
    return (u >= 0x1100 && u <= 0x11FF) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7AF) ||
           (u >= 0xD800 && u <= 0xDFFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) ||
           (u >= 0xFF00 && u <= 0xFFEF);
}

// Blanks, ASCII punctuation and the non-ASCII signs outside the CJK blocks (dashes,
// curly quotes, ellipses, Greek, maths signs, all double-byte in GBK) go with the
// class the writer named for them: a word processor writes them inside Chinese runs.
int Reader::ClassOf(QChar c) const {
    const char16_t u = c.unicode();
    if (IsDoubleByte(u)) return kDoubleClass;
    // No class named: a character goes by its own (most reports' text).
    if (g().ch.named < 0) return u < 0x80 ? kLowClass : kHighClass;
    const bool weak = c.isSpace() || (u < 0x80 && c.isPunct()) || (u < 0x80 && c.isSymbol()) || u >= 0x80;
    if (weak) return g().ch.named;
    return u < 0x80 ? kLowClass : kHighClass;
}

QTextCharFormat Reader::Format() const {
    const int named = g().ch.named;
    return Format(named >= 0 ? named : kLowClass);
}

QTextCharFormat Reader::Format(int charClass) const {
    const CharState& c = g().ch;
    const ClassProps& own = c.classes[charClass];
    const int font = own.font >= 0 ? own.font : c.font;
    const int halfPoints = own.halfPoints > 0 ? own.halfPoints : c.halfPoints;
    const bool bold = own.bold >= 0 ? own.bold != 0 : c.bold;
    const bool italic = own.italic >= 0 ? own.italic != 0 : c.italic;
    const FormatKey key{font, halfPoints, c.colour, c.background, bold, italic, c.underline, c.strike, c.script};
    if (formats_.isEmpty() || key != lastFormatKey_) {
        const QByteArray k(reinterpret_cast<const char*>(key.data()), sizeof key);
        auto it = formats_.constFind(k);
        if (it == formats_.constEnd()) it = formats_.insert(k, MakeFormat(font, halfPoints, bold, italic));
        lastFormatKey_ = key;
        lastFormat_ = *it;
    }
    return lastFormat_;
}

QTextCharFormat Reader::MakeFormat(int font, int halfPoints, bool bold, bool italic) const {
    const CharState& c = g().ch;
    QTextCharFormat f;
    auto it = fonts_.find(font < 0 ? defaultFont_ : font);
    if (it != fonts_.end() && !it->name.isEmpty()) f.setFontFamilies(ReportFontFamilies(it->name));
    f.setFontPointSize(halfPoints / 2.0);
    if (c.colour > 0 && c.colour < colours_.size() && colours_[c.colour].isValid())
        f.setForeground(colours_[c.colour]);
    if (c.background > 0 && c.background < colours_.size() && colours_[c.background].isValid())
        f.setBackground(colours_[c.background]);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic);
    f.setFontUnderline(c.underline);
    f.setFontStrikeOut(c.strike);
    f.setVerticalAlignment(c.script == 1   ? QTextCharFormat::AlignSubScript
                           : c.script == 2 ? QTextCharFormat::AlignSuperScript
                                           : QTextCharFormat::AlignNormal);
    return f;
}

QTextBlockFormat Reader::BlockFormat() const {
    const ParaState& p = g().para;
    const BlockKey key{p.left, p.right, p.first, p.before, p.after, static_cast<int>(p.align),
                       static_cast<int>(p.direction)};
    if (blockFormats_.isEmpty() || key != lastBlockKey_ || p.tabs != lastBlockTabs_) {
        QByteArray k(reinterpret_cast<const char*>(key.data()), sizeof key);
        for (const QTextOption::Tab& tab : p.tabs)
            k.append(reinterpret_cast<const char*>(&tab.position), sizeof tab.position)
                .append(static_cast<char>(tab.type));
        auto it = blockFormats_.constFind(k);
        if (it == blockFormats_.constEnd()) it = blockFormats_.insert(k, BlockFormat(p));
        lastBlockKey_ = key;
        lastBlockTabs_ = p.tabs;
        lastBlockFormat_ = *it;
    }
    return lastBlockFormat_;
}

// Setting the format a block already has changes nothing but costs the document
// a pass over its blocks.
void Reader::SetBlockFormat(const QTextBlockFormat& format) {
    if (known_) {
        if (knownBlock_ != format) {
            cursor_.setBlockFormat(format);
            knownBlock_ = format;
        }
        return;
    }
    if (cursor_.blockFormat() != format) cursor_.setBlockFormat(format);
}

QTextBlockFormat Reader::BlockFormat(const ParaState& p) {
    QTextBlockFormat b;
    // A right-to-left paragraph's \li and \ri stand on the sides its lines
    // start and end on, its alignment on the page's left or right.
    const bool rtl = p.direction == Qt::RightToLeft;
    b.setLeftMargin(Px(rtl ? p.right : p.left));
    b.setRightMargin(Px(rtl ? p.left : p.right));
    b.setTextIndent(Px(p.first));
    b.setTopMargin(Px(p.before));
    b.setBottomMargin(Px(p.after));
    b.setAlignment(rtl && (p.align & (Qt::AlignLeft | Qt::AlignRight)) ? p.align | Qt::AlignAbsolute : p.align);
    if (p.direction != Qt::LayoutDirectionAuto) b.setLayoutDirection(p.direction);
    if (!p.tabs.isEmpty() || p.first < 0) {
        // A text layout measures stops from where each line starts: from the
        // first line's, where a list item's bullet and its tab stand, rather
        // than the text's left edge. Stops short of that line's start are
        // none of its. A first line hanging out has a stop where the others
        // start, as in word processors: a bullet's tab goes to the item's text.
        QList<QTextOption::Tab> tabs;
        for (QTextOption::Tab tab : p.tabs) {
            tab.position -= Px(p.left + p.first);
            if (tab.position > 0) tabs.append(tab);
        }
        if (p.first < 0) {
            const qreal hanging = Px(-p.first);
            const auto at =
                std::find_if(tabs.begin(), tabs.end(), [&](const QTextOption::Tab& t) { return t.position >= hanging; });
            if (at == tabs.end() || at->position != hanging)
                tabs.insert(at, QTextOption::Tab(hanging, QTextOption::LeftTab));
        }
        b.setTabPositions(tabs);
    }
    return b;
}

void Reader::LeaveTable() {
    if (!table_) return;
    cursor_.setPosition(table_->lastPosition() + 1);
    known_ = false;
    table_ = nullptr;
    rowEnded_ = cellEnded_ = false;
    StartCount();
}

void Reader::ApplyCellFormat() {
    if (!table_ || col_ >= rowDef_.size()) return;
    const CellDef& d = rowDef_[col_];
    if (d.fill > 0 && d.fill < colours_.size() && colours_[d.fill].isValid()) {
        QTextTableCellFormat cf = table_->cellAt(row_, col_).format().toTableCellFormat();
        cf.setBackground(colours_[d.fill]);
        table_->cellAt(row_, col_).setFormat(cf);
    }
}

// Puts the cursor where content of the current paragraph goes.
void Reader::EnterContent() {
    if (!g().para.inTable) {
        LeaveTable();
        return;
    }
    if (!table_) {
        // A paragraph mark closes its paragraph and opens none: a table right
        // after it follows that paragraph, with no empty line between them.
        const QTextBlock before = cursor_.block().previous();
        if (lastWasPar_ && cursor_.atBlockStart() && before.isValid() && !cursor_.currentTable() &&
            QTextCursor(before).currentFrame() == cursor_.currentFrame())
            cursor_.deletePreviousChar();
        // The table's blocks are read by the layout.
        counting_ = false;
        known_ = false;
        int cols = std::max<int>(1, rowDef_.size());
        QTextTableFormat tf;
        tf.setCellPadding(2);
        tf.setCellSpacing(0);
        bool border = false;
        QVector<QTextLength> widths;
        int prev = tableLeft_;
        for (const CellDef& d : rowDef_) {
            border = border || d.border;
            widths << QTextLength(QTextLength::FixedLength, Px(std::max(1, d.right - prev)));
            prev = d.right;
        }
        tf.setBorder(border ? 1 : 0);
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        tf.setBorderCollapse(true);
        tf.setLeftMargin(Px(std::max(0, tableLeft_)));
        if (!widths.isEmpty()) tf.setColumnWidthConstraints(widths);
        tf.setAlignment(Qt::AlignLeft);
        table_ = cursor_.insertTable(1, cols, tf);
        ++tablesMade_;
        row_ = col_ = 0;
        rowEnded_ = cellEnded_ = false;
        cursor_ = table_->cellAt(0, 0).firstCursorPosition();
        known_ = false;
        ApplyCellFormat();
        return;
    }
    if (rowEnded_) {
        table_->appendRows(1);
        ++row_;
        col_ = 0;
        rowEnded_ = cellEnded_ = false;
        if (rowDef_.size() > table_->columns()) table_->appendColumns(rowDef_.size() - table_->columns());
        cursor_ = table_->cellAt(row_, 0).firstCursorPosition();
        known_ = false;
        ApplyCellFormat();
        return;
    }
    if (cellEnded_) {
        cellEnded_ = false;
        ++col_;
        if (col_ >= table_->columns()) table_->appendColumns(1);
        cursor_ = table_->cellAt(row_, col_).firstCursorPosition();
        known_ = false;
        ApplyCellFormat();
    }
}

void Reader::Emit(QChar c) {
    const Dest d = g().dest;
    if (d == Dest::FontEntry) fontName_ += c;
    else if (d == Dest::Text) pending_ += c;
}

void Reader::Emit(const QString& s) {
    if (s.isEmpty()) return;
    Dest d = g().dest;
    if (d == Dest::FontEntry) {
        fontName_ += s;
        return;
    }
    if (d != Dest::Text) return;
    pending_ += s;
}

// What the text of a document can hold and a save write back: control bytes
// but the tab are no text, and half a surrogate pair or one of the document's
// own object and frame marks is a broken character, shown as such.
QString CleanText(const QString& text) {
    // Mostly there is nothing to take out: the text stays as it is, uncopied.
    const bool clean = std::none_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != '\t') || u == 0x7F || c.isSurrogate() || c == QChar::ObjectReplacementCharacter || u == 0xFDD0 || u == 0xFDD1;
    });
    if (clean) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c.isSurrogate() || c == QChar::ObjectReplacementCharacter || c.unicode() == 0xFDD0 ||
                   c.unicode() == 0xFDD1) {
            out += QChar::ReplacementCharacter;
        } else if ((c.unicode() >= 0x20 && c.unicode() != 0x7F) || c == '\t') {
            out += c;
        }
    }
    return out;
}

void Reader::EnterParagraph() {
    EnterContent();
    // The paragraph takes its format when its content comes, not only at its end:
    // a table may end it instead of a paragraph mark.
    SetBlockFormat(BlockFormat());
}

void Reader::FlushText() {
    if (pending_.isEmpty()) return;
    pending_ = CleanText(pending_);
    if (pending_.isEmpty()) return;
    EnterParagraph();
    Count(pending_);
    // Runs of one character class each, in that class's format; classes that
    // format alike go in as one run.
    const QTextCharFormat low = Format(kLowClass);
    if (low == Format(kHighClass) && low == Format(kDoubleClass)) {
        // Every class formats alike (no class words were written): one run.
        CountRun(low);
        cursor_.insertText(pending_, low);
        pending_.clear();
        lastWasPar_ = false;
        return;
    }
    int start = 0;
    int runClass = ClassOf(pending_[0]);
    QTextCharFormat runFormat = Format(runClass);
    for (int i = 1; i <= pending_.size(); ++i) {
        const int next = i < pending_.size() ? ClassOf(pending_[i]) : -1;
        if (next == runClass) continue;
        QTextCharFormat nextFormat = next < 0 ? QTextCharFormat() : Format(next);
        runClass = next;
        if (next >= 0 && nextFormat == runFormat) continue;
        CountRun(runFormat);
        cursor_.insertText(pending_.mid(start, i - start), runFormat);
        start = i;
        runFormat = nextFormat;
    }
    pending_.clear();
    lastWasPar_ = false;
}

void Reader::Paragraph() {
    Flush();
    if (g().dest != Dest::Text) return;
    EnterContent();
    const QTextBlockFormat block = BlockFormat();
    const QTextCharFormat format = Format();
    SetBlockFormat(block);
    if (known_ ? knownChar_ != format : cursor_.blockCharFormat() != format) cursor_.setBlockCharFormat(format);
    if (!table_) EndCount(&format);
    // A large report's text goes into the document's own blocks of memory,
    // made and grown as it comes, in 2 MB pages as far as they can.
    filling_->Filled(++paragraphs_);
    cursor_.insertBlock(block, format);
    if (!table_) StartCount();
    if (until_ && !table_ && std::chrono::steady_clock::now() >= *until_) pause_ = true;
    // The new block has these formats: the next line need not ask the document.
    known_ = true;
    knownBlock_ = block;
    knownChar_ = format;
    lastWasPar_ = !g().para.inTable;
}

void Reader::Unicode(int code) {
    if (code < 0) code += 65536;
    FlushBytes();
    Emit(QChar(static_cast<char16_t>(code)));
    skip_ = g().uc;
}

void Reader::Byte(unsigned char b) {
    if (skip_ > 0) {
        --skip_;
        return;
    }
    if (g().dest == Dest::Picture) return;
    bytes_ += static_cast<char>(b);
}

void Reader::Text(char c) {
    if (skip_ > 0) {
        --skip_;
        return;
    }
    Dest d = g().dest;
    if (d == Dest::Picture) {
        pict_.AddHex(&c, 0, 1);
        return;
    }
    if (d == Dest::FontTable || d == Dest::FontEntry) {
        if (c == ';') {
            FlushBytes();
            fonts_[fontEntry_].name = fontName_.trimmed();
            formats_.clear();
            fontName_.clear();
            return;
        }
        if (d == Dest::FontTable) g().dest = Dest::FontEntry;
        if (static_cast<unsigned char>(c) >= 0x80) bytes_ += c;
        else {
            FlushBytes();
            fontName_ += QChar::fromLatin1(c);
        }
        return;
    }
    if (d == Dest::ColourTable) {
        if (c == ';') {
            colours_ << (colourSet_ ? QColor(red_, green_, blue_) : QColor());
            formats_.clear();
            red_ = green_ = blue_ = 0;
            colourSet_ = false;
        }
        return;
    }
    if (d != Dest::Text) return;
    if (c == '\r' || c == '\n') return;
    if (static_cast<unsigned char>(c) >= 0x80 || TrailsLeadByte(c)) {
        bytes_ += c;
        return;
    }
    FlushBytes();
    Emit(QChar::fromLatin1(c));
}

void Reader::ControlSymbol(char c) {
    switch (c) {
        case '\\':
        case '{':
        case '}': Text(c); break;
        case '~': FlushBytes(); Emit(QChar(0x00A0)); break;
        case '_': FlushBytes(); Emit(QChar(0x2011)); break;
        case '*': pendingIgnorable_ = true; break;
        case '\n':
        case '\r': Paragraph(); break;
        default: break;
    }
}

void Reader::ControlWord(const QByteArray& w, bool hasParam, int p) {
    Group& gr = g();
    const bool on = !hasParam || p != 0;
    // Binary data is data wherever it stands, in a group skipped or a table too:
    // braces in it close nothing. A picture keeps it.
    if (w == "bin" && p > 0) {
        Arrive(static_cast<qsizetype>(pos_) + p);
        const int bytes = std::min(p, end_ - pos_);
        if (gr.dest == Dest::Picture) pict_.bin += in_.mid(pos_, bytes);
        pos_ += bytes;
    }
    if (pendingIgnorable_) {
        pendingIgnorable_ = false;
        // Destinations marked ignorable that we know stay; the rest are skipped.
        if (w != "shppict") {
            gr.dest = Dest::Skip;
            return;
        }
    }
    if (gr.dest == Dest::Skip) return;
    // The words every line of a report repeats, in the text: the same as below,
    // without the tests of every other word first.
    if (gr.dest == Dest::Text) {
        if (w == "u") { Unicode(p); return; }
        Flush();
        if (w == "par") { Paragraph(); return; }
        if (w == "pard") { gr.para = ParaState{}; return; }
        if (w == "plain") { gr.ch = CharState{}; return; }
        if (w == "f") { gr.ch.font = p; return; }
        if (w == "fs") { gr.ch.halfPoints = p > 0 ? p : 24; return; }
        if (w == "cf") { gr.ch.colour = p; return; }
        if (w == "li") { gr.para.left = p; return; }
    } else if (w != "u") {
        Flush();
    }

    // destinations
    if (w == "fonttbl") { gr.dest = Dest::FontTable; return; }
    if (w == "colortbl") { gr.dest = Dest::ColourTable; return; }
    if (w == "pict") {
        gr.dest = Dest::Picture;
        pict_ = PictState{};
        return;
    }
    static const QSet<QByteArray> skipped = {"stylesheet", "info", "header", "footer", "headerl", "headerr",
                                              "headerf", "footerl", "footerr", "footerf", "nonshppict",
                                              "objdata", "listtable", "listoverridetable", "rsidtbl",
                                              "xmlnstbl", "revtbl", "pntext", "pntxta", "pntxtb", "themedata",
                                              "colorschememapping", "latentstyles", "datastore", "fldinst",
                                              "footnote", "annotation", "atnid", "atnauthor", "bkmkstart",
                                              "bkmkend", "generator", "tc", "xe"};
    if (skipped.contains(w)) {
        gr.dest = Dest::Skip;
        return;
    }

    // font and colour tables
    if (w == "f") {
        if (gr.dest == Dest::FontTable || gr.dest == Dest::FontEntry) {
            fontEntry_ = p;
            fontName_.clear();
            fonts_[p] = FontInfo{};
            formats_.clear();
            gr.dest = Dest::FontEntry;
        } else {
            gr.ch.font = p;
        }
        return;
    }
    if (w == "fcharset") {
        if (gr.dest == Dest::FontEntry || gr.dest == Dest::FontTable) {
            fonts_[fontEntry_].charset = p;
            formats_.clear();
        }
        return;
    }
    if (gr.dest == Dest::ColourTable) {
        if (w == "red") red_ = p, colourSet_ = true;
        else if (w == "green") green_ = p, colourSet_ = true;
        else if (w == "blue") blue_ = p, colourSet_ = true;
        return;
    }
    if (gr.dest == Dest::Picture) {
        if (w == "pngblip") pict_.kind = PictState::Png;
        else if (w == "jpegblip") pict_.kind = PictState::Jpeg;
        else if (w == "wmetafile" || w == "emfblip" || w == "macpict" || w == "dibitmap" || w == "wbitmap")
            pict_.kind = PictState::Other;
        else if (w == "picw") pict_.w = p;
        else if (w == "pich") pict_.h = p;
        else if (w == "picwgoal") pict_.wGoal = p;
        else if (w == "pichgoal") pict_.hGoal = p;
        else if (w == "picscalex") pict_.scaleX = p;
        else if (w == "picscaley") pict_.scaleY = p;
        return;
    }
    if (gr.dest == Dest::FontTable || gr.dest == Dest::FontEntry) {
        if (w == "u") Unicode(p);
        return;
    }

    // document
    if (w == "ansicpg") { ansiCodePage_ = p; return; }
    if (w == "deff") { defaultFont_ = p; return; }
    if (w == "uc") { gr.uc = std::max(0, p); return; }
    if (w == "u") { Unicode(p); return; }

    // characters
    if (w == "plain") { gr.ch = CharState{}; return; }
    if (w == "loch" || w == "hich" || w == "dbch") {
        gr.ch.named = w == "loch" ? kLowClass : w == "hich" ? kHighClass : kDoubleClass;
        return;
    }
    if (w == "ltrch" || w == "rtlch") {
        gr.ch.named = -1;
        return;
    }
    if (w == "af" || w == "afs" || w == "ab" || w == "ai") {
        if (gr.ch.named < 0) return;
        ClassProps& own = gr.ch.classes[gr.ch.named];
        if (w == "af") own.font = p;
        else if (w == "afs") own.halfPoints = p > 0 ? p : 24;
        else if (w == "ab") own.bold = on;
        else own.italic = on;
        return;
    }
    if (w == "fs") { gr.ch.halfPoints = p > 0 ? p : 24; return; }
    if (w == "cf") { gr.ch.colour = p; return; }
    if (w == "highlight" || w == "cb" || w == "chcbpat") { gr.ch.background = p; return; }
    if (w == "b") { gr.ch.bold = on; return; }
    if (w == "i") { gr.ch.italic = on; return; }
    if (w == "ul") { gr.ch.underline = on; return; }
    if (w == "uld" || w == "uldb" || w == "ulw" || w == "ulth" || w == "uldash") { gr.ch.underline = true; return; }
    if (w == "ulnone") { gr.ch.underline = false; return; }
    if (w == "strike") { gr.ch.strike = on; return; }
    if (w == "sub") { gr.ch.script = 1; return; }
    if (w == "super") { gr.ch.script = 2; return; }
    if (w == "nosupersub") { gr.ch.script = 0; return; }
    if (w == "up") { gr.ch.script = p != 0 ? 2 : 0; return; }
    if (w == "dn") { gr.ch.script = p != 0 ? 1 : 0; return; }

    // paragraphs
    if (w == "pard") { gr.para = ParaState{}; return; }
    if (w == "li") { gr.para.left = p; return; }
    if (w == "ri") { gr.para.right = p; return; }
    if (w == "fi") { gr.para.first = p; return; }
    if (w == "sb") { gr.para.before = p; return; }
    if (w == "sa") { gr.para.after = p; return; }
    if (w == "ql") { gr.para.align = Qt::AlignLeft; return; }
    if (w == "qc") { gr.para.align = Qt::AlignHCenter; return; }
    if (w == "qr") { gr.para.align = Qt::AlignRight; return; }
    if (w == "qj") { gr.para.align = Qt::AlignJustify; return; }
    if (w == "intbl") { gr.para.inTable = true; return; }
    if (w == "rtlpar") { gr.para.direction = Qt::RightToLeft; return; }
    if (w == "ltrpar") { gr.para.direction = Qt::LeftToRight; return; }
    if (w == "tqr") { gr.para.nextTab = QTextOption::RightTab; return; }
    if (w == "tqc") { gr.para.nextTab = QTextOption::CenterTab; return; }
    if (w == "tqdec") { gr.para.nextTab = QTextOption::DelimiterTab; return; }
    if (w == "tx") {
        // Stops in the order of their places, each place once; none past the
        // widest page a word processor makes (22 inches).
        constexpr int kWidestPage = 31680;
        if (p <= 0 || p > kWidestPage) {
            gr.para.nextTab = QTextOption::LeftTab;
            return;
        }
        const QChar delimiter = gr.para.nextTab == QTextOption::DelimiterTab ? QChar(u'.') : QChar();
        const QTextOption::Tab tab(Px(p), gr.para.nextTab, delimiter);
        auto at = std::find_if(gr.para.tabs.begin(), gr.para.tabs.end(),
                               [&](const QTextOption::Tab& t) { return t.position >= tab.position; });
        if (at != gr.para.tabs.end() && at->position == tab.position) *at = tab;
        else gr.para.tabs.insert(at, tab);
        gr.para.nextTab = QTextOption::LeftTab;
        return;
    }
    if (w == "par" || w == "page" || w == "sect") {
        Paragraph();
        return;
    }
    if (w == "line") { Emit(QChar::LineSeparator); return; }
    if (w == "tab") { Emit("\t"); return; }
    if (w == "emdash") { Emit(QChar(0x2014)); return; }
    if (w == "endash") { Emit(QChar(0x2013)); return; }
    if (w == "bullet") { Emit(QChar(0x2022)); return; }
    if (w == "lquote") { Emit(QChar(0x2018)); return; }
    if (w == "rquote") { Emit(QChar(0x2019)); return; }
    if (w == "ldblquote") { Emit(QChar(0x201C)); return; }
    if (w == "rdblquote") { Emit(QChar(0x201D)); return; }

    // tables
    if (w == "trowd") {
        pendingDef_.clear();
        cellBorder_ = false;
        cellFill_ = 0;
        return;
    }
    if (w == "trleft") {
        if (!table_) tableLeft_ = p;
        return;
    }
    if (w.startsWith("clbrdr")) { cellBorder_ = true; return; }
    if (w == "clcbpat") { cellFill_ = p; return; }
    if (w == "cellx") {
        pendingDef_ << CellDef{p, cellFill_, cellBorder_};
        cellBorder_ = false;
        cellFill_ = 0;
        rowDef_ = pendingDef_;
        return;
    }
    if (w == "cell") {
        gr.para.inTable = true;
        EnterContent();
        cursor_.setBlockFormat(BlockFormat());
        known_ = false;
        cellEnded_ = true;
        return;
    }
    if (w == "row") {
        if (table_) {
            rowEnded_ = true;
            cellEnded_ = false;
        }
        return;
    }
}

void Reader::EndGroup(const Group& closed) {
    if (closed.dest == Dest::Picture && g().dest != Dest::Picture) {
        QByteArray data = pict_.bin.isEmpty() ? pict_.TakeBytes() : pict_.bin;
        // The picture stays in its PNG or JPEG bytes; it is decoded where it is drawn.
        const QSize size = pict_.kind == PictState::Png || pict_.kind == PictState::Jpeg ? PictureSize(data) : QSize();
        if (size.isValid()) {
            // Names stay unique across documents, so pictures survive a paste.
            static int serial = 0;
            QString name = QString("kvreport://picture/%1").arg(++serial);
            doc_->addResource(QTextDocument::ImageResource, QUrl(name), data);
            QTextImageFormat f;
            f.setName(name);
            qreal w = pict_.wGoal > 0 ? Px(pict_.wGoal) : size.width();
            qreal h = pict_.hGoal > 0 ? Px(pict_.hGoal) : size.height();
            w *= pict_.scaleX / 100.0;
            h *= pict_.scaleY / 100.0;
            // No page is larger: laid out at millions of pixels, a picture
            // took seconds. Its proportions stay.
            constexpr qreal kLargestSide = 100000;
            if (const qreal side = std::max(std::abs(w), std::abs(h)); side > kLargestSide) {
                w *= kLargestSide / side;
                h *= kLargestSide / side;
            }
            f.setWidth(w);
            f.setHeight(h);
            EnterParagraph();
            cursor_.insertImage(f);
            known_ = false;
            lastWasPar_ = false;
        }
        pict_ = PictState{};
    }
}

// A printable ASCII character that is no RTF syntax: text as it stands.
bool IsPlainText(char c) { return c >= 0x20 && c < 0x7F && c != '\\' && c != '{' && c != '}'; }

void Reader::Arrive(qsizetype upTo) {
    if (!arriving_) {
        end_ = static_cast<int>(in_.size());
        return;
    }
    const RtfPieces::Arrived arrived = arriving_(std::min(upTo, in_.size()));
    const qsizetype count = std::min(arrived.count, in_.size());
    if (!arrived.all && count < in_.size()) {
        end_ = static_cast<int>(count);
        return;
    }
    // All there is: the document ends as it would read whole, without what
    // trails its last brace (blanks, end-of-file marks).
    arriving_ = {};
    end_ = static_cast<int>(kv::report::RtfDocumentIn(std::string_view(in_.constData(), static_cast<std::size_t>(count))).size());
}

bool Reader::RunUntil(std::optional<std::chrono::steady_clock::time_point> until) {
    if (done_) return true;
    until_ = until;
    pause_ = false;
    if (arriving_ || end_ == 0) Arrive(pos_);
    // Read through `n`, which grows as bytes arrive.
    const int& n = end_;
    while (pos_ < n) {
        if (pause_) return false;
        if (arriving_ && pos_ + kAhead > n) {
            Arrive(pos_ + kAhead);
            if (pos_ >= n) break;
        }
        char c = in_[pos_++];
        if (c != '\\' && c != '\r' && c != '\n') pendingIgnorable_ = false;
        // A run of plain characters in the text goes into the paragraph at once.
        if (IsPlainText(c) && g().dest == Dest::Text && skip_ == 0 && bytes_.isEmpty()) {
            const int from = pos_ - 1;
            const char* bytes = in_.constData();
            while (pos_ < n && IsPlainText(bytes[pos_])) ++pos_;
            pending_.append(QLatin1String(bytes + from, pos_ - from));
            continue;
        }
        if (c == '{') {
            Flush();
            skip_ = 0;  // a \uN's fallback ends at a brace, an opening one too
            // Groups nested deeper than any real document are skipped whole.
            if (stack_.size() >= kMaxDepth) {
                ++tooDeep_;
                continue;
            }
            Group next = g();
            stack_.push_back(next);
            if (stack_.size() == kMaxDepth) stack_.back().dest = Dest::Skip;
            continue;
        }
        if (c == '}') {
            Flush();
            if (tooDeep_ > 0) {
                --tooDeep_;
                continue;
            }
            if (stack_.size() <= 1) break;
            Group closed = stack_.back();
            stack_.pop_back();
            skip_ = 0;
            EndGroup(closed);
            if (stack_.size() == 1) {
                // end of the document group: its last paragraph keeps its own format
                endPara_ = closed.para;
                break;
            }
            continue;
        }
        if (c == '\\') {
            if (pos_ >= n) break;
            char d = in_[pos_];
            if (std::isalpha(static_cast<unsigned char>(d))) {
                int start = pos_;
                while (pos_ < n && std::isalpha(static_cast<unsigned char>(in_[pos_]))) ++pos_;
                // The word is read where it stands in the RTF, not copied.
                const QByteArray word = QByteArray::fromRawData(in_.constData() + start, pos_ - start);
                bool neg = false, hasParam = false;
                int param = 0;
                if (pos_ < n && in_[pos_] == '-') {
                    neg = true;
                    ++pos_;
                }
                while (pos_ < n && std::isdigit(static_cast<unsigned char>(in_[pos_]))) {
                    hasParam = true;
                    param = param * 10 + (in_[pos_] - '0');
                    if (param > 100000000) param = 100000000;
                    ++pos_;
                }
                if (neg) param = -param;
                if (pos_ < n && in_[pos_] == ' ') ++pos_;
                if (skip_ > 0 && word != "bin") {
                    --skip_;  // a control word in a \uN fallback counts as one character
                    continue;
                }
                ControlWord(word, hasParam, param);
                continue;
            }
            ++pos_;
            if (d != '*') pendingIgnorable_ = false;
            if (d == '\'') {
                if (pos_ + 2 <= n) {
                    bool ok = false;
                    int v = in_.mid(pos_, 2).toInt(&ok, 16);
                    pos_ += 2;
                    if (ok) Byte(static_cast<unsigned char>(v));
                }
                continue;
            }
            if (skip_ > 0) {
                --skip_;
                continue;
            }
            ControlSymbol(d);
            continue;
        }
        if (g().dest == Dest::Skip) continue;
        if (g().dest == Dest::Picture && skip_ == 0) {
            // A picture's digits, taken in one run.
            pos_ = static_cast<int>(pict_.AddHex(in_.constData(), pos_ - 1, n));
            continue;
        }
        Text(c);
    }
    Flush();
    // A file cut short inside a picture keeps the picture as far as it came,
    // as a file cut in its text keeps the text.
    while (stack_.size() > 1 && g().dest == Dest::Picture) {
        const Group closed = stack_.back();
        stack_.pop_back();
        EndGroup(closed);
    }
    LeaveTable();
    // The last paragraph mark of a book closes its last paragraph; it opens no
    // new one.
    if (!paste_ && lastWasPar_ && cursor_.block().length() == 1 && cursor_.position() > 0 && cursor_.atEnd()) {
        cursor_.deletePreviousChar();
    } else {
        cursor_.setBlockFormat(BlockFormat(endPara_ ? *endPara_ : g().para));
        EndCount(known_ ? &knownChar_ : nullptr);
    }
    done_ = true;
    return true;
}

}  // namespace

namespace {

// One edit block keeps the document from rescanning its tables after every
// insertion; with `undoable` it is also one step to undo.
void ReadAt(const QByteArray& rtf, QTextCursor& at, bool undoable, BlockCounts* counts = nullptr, bool pasted = false) {
    QTextDocument* doc = at.document();
    bool undo = doc->isUndoRedoEnabled();
    if (!undoable) doc->setUndoRedoEnabled(false);
    at.beginEditBlock();
    kv::platform::FillingLargeBlocks filling;
    Reader reader(rtf, at, &filling, counts);
    if (pasted) reader.AsPaste();
    reader.Run();
    at.endEditBlock();
    // Undo turned on takes the document's state as it then stands for its
    // unmodified one when no change is marked yet, as inside an edit block
    // around this one (a drop): it is turned on again only if turned off.
    if (!undoable) doc->setUndoRedoEnabled(undo);
}

}  // namespace

void RefillDocument(QTextDocument* doc, const std::function<void(QTextCursor& at)>& fill) {
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QTextCursor edit(doc);
    edit.beginEditBlock();
    doc->clear();
    doc->setProperty(kHoldsBlocksOfLines, false);
    QTextCursor at(doc);
    fill(at);
    edit.endEditBlock();
    doc->setUndoRedoEnabled(undo);
}

namespace {

// The document in `rtf` without what writers leave around it; empty when no
// RTF. Its bytes stay those of `rtf`.
QByteArray DocumentIn(const QByteArray& rtf) {
    const std::string_view doc = RtfDocumentIn(std::string_view(rtf.constData(), static_cast<std::size_t>(rtf.size())));
    return QByteArray::fromRawData(doc.data(), static_cast<qsizetype>(doc.size()));
}

}  // namespace

bool ReadRtf(const QByteArray& rtf, QTextDocument* doc) {
    const QByteArray document = DocumentIn(rtf);
    if (!doc || document.isEmpty()) return false;
    // The report layout takes the blocks' lines as counted while the text went
    // in, instead of reading the whole text again.
    ReportLayout* layout = ReportLayoutOf(doc);
    BlockCounts counts;
    // A load is no edit to undo.
    RefillDocument(doc, [&](QTextCursor& at) { ReadAt(document, at, false, layout ? &counts : nullptr); });
    if (layout) layout->ExpectBlocks(std::move(counts.blocks), std::move(counts.lines), std::move(counts.formats));
    return true;
}

struct RtfPieces::State {
    QByteArray rtf, document;  // document: the part of rtf that is the document
    QPointer<QTextDocument> doc;
    // Bytes of `document` still arriving: the reader waits for them.
    WaitForBytes arriving;
    kv::platform::FillingLargeBlocks filling;
    // The first piece's blocks as the reader counted them, for the report
    // layout's first measuring (as ReadRtf gives them).
    BlockCounts counts;
    std::optional<Reader> reader;
    // Text put in or taken out by anyone else between two pieces ends the
    // reading: the rest would go after text that is not the book's.
    bool reading = false, stopped = false;
    int characters = 0, blocks = 0;  // as the last piece left the document
    // A piece that put a table in stays one edit going on until the next
    // turn when its end is costly: the document looks through all its
    // fragments for its frames when an edit that made one ends, which then
    // has a turn of its own. Undo and the modified mark come back at its end.
    std::optional<QTextCursor> open;
    bool openTables = false, undo = true, modified = false;
    std::chrono::steady_clock::duration read{};  // the open piece's reading
    // The reading of the pieces ended whose text the layout has yet to take in.
    std::chrono::steady_clock::duration toTakeIn{};
    // The blocks the layout has room for (RoomAhead).
    std::size_t roomFor = 0;
    // What the last pieces cost beside their reading: the look through the
    // frames at the end of one that put a table in, and the layout's taking
    // a piece in, for each second of reading.
    std::chrono::steady_clock::duration lookingThrough{};
    double takingIn = 0;
    QMetaObject::Connection changes;
};

RtfPieces::RtfPieces(std::unique_ptr<State> state) : m_(std::move(state)) {}

RtfPieces::~RtfPieces() {
    QObject::disconnect(m_->changes);
    Settle();
}

std::unique_ptr<RtfPieces> RtfPieces::Start(const QByteArray& rtf, QTextDocument* doc, std::chrono::milliseconds first,
                                            WaitForBytes arriving) {
    auto state = std::make_unique<State>();
    state->rtf = rtf;
    if (arriving) {
        // The document begins in the first bytes to arrive (after a byte-order
        // mark and blank lines); it ends where the reader finds the end.
        const Arrived head = arriving(std::min<qsizetype>(rtf.size(), 64 << 10));
        const std::string_view there(rtf.constData(), static_cast<std::size_t>(std::min(head.count, rtf.size())));
        const std::string_view begun = kv::report::RtfDocumentIn(there);
        if (!begun.empty()) {
            const qsizetype offset = begun.data() - rtf.constData();
            state->document = QByteArray::fromRawData(begun.data(), rtf.size() - offset);
            state->arriving = [arriving = std::move(arriving), offset](qsizetype upTo) {
                Arrived arrived = arriving(upTo + offset);
                arrived.count = std::max<qsizetype>(arrived.count - offset, 0);
                return arrived;
            };
        }
    } else {
        state->document = DocumentIn(state->rtf);
    }
    if (!doc || state->document.isEmpty()) return nullptr;
    state->doc = doc;
    State* watched = state.get();
    state->changes = QObject::connect(doc, &QTextDocument::contentsChange, [watched](int, int removed, int added) {
        if (!watched->reading && removed != added) watched->stopped = true;
    });
    std::unique_ptr<RtfPieces> pieces(new RtfPieces(std::move(state)));
    pieces->Piece(std::chrono::steady_clock::now() + first, false);
    return pieces;
}

bool RtfPieces::Piece(std::optional<std::chrono::steady_clock::time_point> until, bool mayStayOpen) {
    using Clock = std::chrono::steady_clock;
    QTextDocument* doc = m_->doc;
    if (!Whole() && m_->reader && (doc->characterCount() != m_->characters || doc->blockCount() != m_->blocks))
        m_->stopped = true;
    if (Whole()) {
        Settle();
        return true;
    }
    const QScopedValueRollback<bool> reading(m_->reading, true);
    ReportLayout* layout = ReportLayoutOf(doc);
    const auto read = [&](QTextCursor& at) {
        if (!m_->reader) {
            m_->reader.emplace(m_->document, at, &m_->filling, layout ? &m_->counts : nullptr);
            if (m_->arriving) m_->reader->ReadAsTheyArrive(std::move(m_->arriving));
        }
        m_->reader->RunUntil(until);
    };
    if (!m_->reader) {
        // The first piece takes the place of all the document held. Its
        // blocks' counts go to the layout; those of the pieces after it go
        // in as edits, which the layout measures itself.
        const bool modified = doc->isModified();
        RefillDocument(doc, read);
        m_->reader->StopCounting();
        BlockCounts counts = std::exchange(m_->counts, BlockCounts{});
        if (layout) layout->ExpectBlocks(std::move(counts.blocks), std::move(counts.lines), std::move(counts.formats));
        if (!modified && doc->isModified()) doc->setModified(false);
    } else {
        // One edit for the layout to hear of, and none to undo.
        if (!m_->open) {
            m_->modified = doc->isModified();
            m_->undo = doc->isUndoRedoEnabled();
            doc->setUndoRedoEnabled(false);
            m_->open.emplace(doc);
            m_->open->beginEditBlock();
        }
        const int tables = m_->reader->TablesMade();
        const Clock::time_point from = Clock::now();
        read(*m_->open);
        m_->read += Clock::now() - from;
        m_->openTables = m_->openTables || m_->reader->TablesMade() != tables;
        if (!mayStayOpen || !m_->openTables) Settle();
    }
    m_->characters = doc->characterCount();
    m_->blocks = doc->blockCount();
    return Whole();
}

void RtfPieces::Settle() {
    End();
    TakeIn();
}

void RtfPieces::End() {
    using Clock = std::chrono::steady_clock;
    if (!m_->open) return;
    const QScopedValueRollback<bool> reading(m_->reading, true);
    const Clock::time_point start = Clock::now();
    m_->open->endEditBlock();
    m_->open.reset();
    if (m_->openTables) m_->lookingThrough = Clock::now() - start;
    if (QTextDocument* doc = m_->doc) {
        doc->setUndoRedoEnabled(m_->undo);
        if (!m_->modified && doc->isModified()) doc->setModified(false);
    }
    m_->openTables = false;
    m_->toTakeIn += std::exchange(m_->read, {});
}

void RtfPieces::RoomAhead() {
    ReportLayout* layout = ReportLayoutOf(m_->doc);
    const int at = m_->reader->Position();
    if (!layout || at <= 0) return;
    // The blocks to come, reckoned from the blocks per byte so far; a
    // quarter more, and room once grown at least half as much again.
    const double blocks = static_cast<double>(m_->doc->blockCount()) * static_cast<double>(m_->document.size()) / at;
    const std::size_t held = m_->roomFor;
    if (blocks <= static_cast<double>(held)) return;
    const double room = std::max(blocks * 1.25, held * 1.5);
    m_->roomFor = static_cast<std::size_t>(std::min(room, static_cast<double>(INT_MAX)));
    layout->ReserveBlocks(static_cast<int>(m_->roomFor));
}

bool RtfPieces::TakeIn() {
    using Clock = std::chrono::steady_clock;
    if (m_->toTakeIn.count() == 0) return true;
    ReportLayout* layout = m_->doc ? ReportLayoutOf(m_->doc) : nullptr;
    const Clock::time_point start = Clock::now();
    // The layout takes the piece in, the scroll range with it: a few pieces
    // taken in at once would hold the window as long.
    if (layout) layout->SendSizeNews();
    const Clock::duration took = Clock::now() - start;
    // Taken in already when the layout's own news came first (then it says
    // nothing of the cost).
    const bool measured = took > std::chrono::microseconds(100);
    // A turn's taking in varies by some times from one to the next (what the
    // screen shows, the scroll bar, a busy machine): a dearer one is trusted
    // at once, a cheaper one only by half, so that a cheap turn does not let
    // the next read for more than its take-in then leaves room for.
    if (measured) {
        const double now = std::chrono::duration<double>(took) / m_->toTakeIn;
        m_->takingIn = std::max(now, (m_->takingIn + now) / 2);
    }
    m_->toTakeIn = {};
    return measured;
}

namespace {
// How many times as long as its end's look through the frames a piece that
// put a table in reads before it ends: the looks take a fifth of the time.
constexpr int kReadingPerLook = 4;
}  // namespace

bool RtfPieces::ReadOn(std::chrono::milliseconds budget) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // No time at all: a paragraph (or a table) a piece, each ended at once.
    if (budget.count() <= 0) return Piece(start, false);
    // A piece that puts a table in ends at once while the look through the
    // frames at its end is cheap (a small document); otherwise it stays open
    // and goes on in the next turns until it has read for a few times as
    // long as the look takes, which then has a turn of its own, or until the
    // layout's taking it in would fill most of a turn (a busy machine).
    const bool mayStayOpen = m_->lookingThrough > budget / 8;
    const bool takingInFills = m_->read * m_->takingIn >= budget * 3 / 4;
    if (m_->open &&
        (!mayStayOpen || m_->reader->Done() || m_->read >= kReadingPerLook * m_->lookingThrough || takingInFills)) {
        End();
        // The look may be the most a turn holds: the layout then takes the
        // piece in at the start of the next, and a book's last piece lets go
        // of the rest there too.
        if (Clock::now() - start > budget / 4) return false;
    }
    const Clock::duration toTakeIn = m_->toTakeIn;
    const bool tookIn = TakeIn();
    if (Whole()) return true;
    RoomAhead();
    Clock::duration spent = Clock::now() - start;
    // Taken in already, by whatever asked the layout first since the last
    // turn (a paint, the caret's blink): that was in the same pause of the
    // window, right before this turn.
    if (!tookIn) spent += std::chrono::duration_cast<Clock::duration>(toTakeIn * m_->takingIn);
    // The rest of the turn: the reading, the layout's taking the piece in at
    // its end, and the look through the frames if it ends at once.
    const Clock::duration left = budget - spent - (mayStayOpen ? Clock::duration{} : m_->lookingThrough);
    const auto reading = std::max(std::chrono::duration_cast<Clock::duration>(left / (1 + m_->takingIn)),
                                  std::chrono::duration_cast<Clock::duration>(budget / 8));
    return Piece(Clock::now() + reading, mayStayOpen);
}

void RtfPieces::ReadAll() { Piece(std::nullopt, false); }

bool RtfPieces::Whole() const { return !m_->doc || m_->stopped || (m_->reader && m_->reader->Done() && !m_->open); }

bool InsertRtf(const QByteArray& rtf, QTextCursor& cursor, bool pasted) {
    const QByteArray document = DocumentIn(rtf);
    if (cursor.isNull() || document.isEmpty()) return false;
    // A paste is one edit, the replaced selection included.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    QTextCursor at(cursor);
    ReadAt(document, at, true, nullptr, pasted);
    cursor.endEditBlock();
    return true;
}

}  // namespace kv::report::ui
