#include "report/rtfjoin.h"

#include "platform/codec.h"
#include "report/rtf.h"
#include "report/rtfbytes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

namespace kv::report {

namespace {

struct Token {
    enum Kind { Open, Close, Word, Symbol, Text, End } kind = End;
    std::size_t begin = 0, end = 0;  // its bytes; a word's delimiting space included
    std::string_view word;           // a word's letters, or a symbol's character
    bool hasParam = false;
    long param = 0;
    bool spaced = false;  // a space ended the word
    bool incomplete = false;  // a "\" or "\'h" cut short by the end of the bytes
};

// RTF tokens. Text comes in runs; "\binN" takes its N bytes along.
class Scanner {
public:
    Scanner(std::string_view s, std::size_t at) : s_(s), pos_(at) {}

    Token Next() {
        Token t;
        t.begin = pos_;
        const std::size_t n = s_.size();
        if (pos_ >= n) {
            t.end = pos_;
            return t;
        }
        const char c = s_[pos_];
        if (c == '{' || c == '}') {
            t.kind = c == '{' ? Token::Open : Token::Close;
            ++pos_;
        } else if (c != '\\') {
            t.kind = Token::Text;
            pos_ = RtfTextEnd(s_, pos_);
        } else if (++pos_ < n && std::isalpha(static_cast<unsigned char>(s_[pos_]))) {
            t.kind = Token::Word;
            const std::size_t w = pos_;
            while (pos_ < n && std::isalpha(static_cast<unsigned char>(s_[pos_]))) ++pos_;
            t.word = s_.substr(w, pos_ - w);
            const bool negative = pos_ + 1 < n && s_[pos_] == '-' && std::isdigit(static_cast<unsigned char>(s_[pos_ + 1]));
            if (negative) ++pos_;
            while (pos_ < n && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
                t.hasParam = true;
                t.param = std::min(t.param * 10 + (s_[pos_] - '0'), 100000000L);  // as the reader counts
                ++pos_;
            }
            if (negative) t.param = -t.param;
            if (pos_ < n && s_[pos_] == ' ') {
                t.spaced = true;
                ++pos_;
            }
            if (t.word == "bin" && t.param > 0) {
                if (static_cast<std::size_t>(t.param) > n - pos_) binCut_ = true;
                pos_ = std::min(n, pos_ + static_cast<std::size_t>(t.param));
            }
        } else {
            t.kind = Token::Symbol;
            t.word = s_.substr(std::min(pos_, n), pos_ < n ? 1 : 0);
            const std::size_t length = pos_ < n && s_[pos_] == '\'' ? 3 : 1;
            t.incomplete = pos_ + length > n;
            pos_ = std::min(pos_ + length, n);
        }
        t.end = pos_;
        return t;
    }
    std::size_t Pos() const { return pos_; }
    // Whether a "\binN" claimed more bytes than were left.
    bool BinaryCut() const { return binCut_; }

private:
    std::string_view s_;
    std::size_t pos_;
    bool binCut_ = false;
};

// What a control word is to the joiner; a word may be of several kinds.
enum WordKind : unsigned {
    kDocumentWord = 1u << 0,   // belongs to a document's opening, not to its text
    kHeaderGroup = 1u << 1,    // names a group of a document's header
    kHiddenGroup = 1u << 2,    // names a group whose text is not the document's text
    kDestination = 1u << 3,    // makes the group it stands in a destination of its own (see kDestinations)
    kFontWord = 1u << 4,
    kColourWord = 1u << 5,
    kStyleWord = 1u << 6,      // refers to the style or list tables
    kContentWord = 1u << 7,    // stands for text
    kParagraphEnd = 1u << 8,
    kTextWord = 1u << 9,       // starts a document's text rather than settles its header
};

constexpr std::string_view kDocumentWords[] = {
    "rtf", "ansi", "mac", "pc", "pca", "ansicpg", "deff", "adeff", "deflang", "deflangfe", "adeflang", "stshfdbch",
    "stshfloch", "stshfhich", "stshfbi", "fet", "paperw", "paperh", "margl", "margr", "margt", "margb", "gutter",
    "landscape", "deftab", "viewkind", "viewscale", "viewzk", "facingp", "margmirror", "psz", "formshade", "hyphauto",
    "hyphhotz", "hyphconsec", "hyphcaps", "ftnbj", "aenddoc", "widowctrl"};
constexpr std::string_view kHeaderGroups[] = {"fonttbl", "colortbl", "stylesheet", "info", "filetbl", "revtbl",
                                              "listtable", "listoverridetable", "rsidtbl", "pgdsctbl", "generator",
                                              "xmlnstbl"};
// Groups whose text is not part of the document's text, besides the header's.
constexpr std::string_view kHiddenGroups[] = {"fldinst", "header", "headerl", "headerr", "headerf", "footer",
                                              "footerl", "footerr", "footerf", "footnote", "annotation", "pntext",
                                              "pntxta", "pntxtb", "listtext", "nonshppict", "xe", "tc", "bkmkstart",
                                              "bkmkend"};
// Words that make the group they stand in a destination of its own, besides
// those of hidden groups (tables, pictures, text that is not the document's),
// as readers take them wherever they stand. One outside a group of its own
// would take the document's group, and all that follows in it, for that
// destination.
constexpr std::string_view kDestinations[] = {"pict", "shppict", "objdata", "themedata", "colorschememapping",
                                              "latentstyles", "datastore", "atnid", "atnauthor"};
constexpr std::string_view kFontWords[] = {"f", "af"};
constexpr std::string_view kColourWords[] = {"cf", "cb", "highlight", "chcbpat", "chcfpat", "cbpat", "cfpat", "clcbpat",
                                             "clcfpat", "clcbpatraw", "clcfpatraw", "trcbpat", "trcfpat", "brdrcf",
                                             "ulc"};
// References to the style and list tables, which an appended document leaves
// behind: its text keeps the formats written with it.
constexpr std::string_view kStyleWords[] = {"s", "cs", "ds", "ts", "ls", "ilvl"};
constexpr std::string_view kContentWords[] = {"u", "tab", "line", "emdash", "endash", "bullet", "lquote", "rquote",
                                              "ldblquote", "rdblquote", "emspace", "enspace", "qmspace", "zwj",
                                              "zwnj"};
constexpr std::string_view kParagraphEnds[] = {"par", "sect", "page", "row"};
constexpr std::string_view kOtherTextWords[] = {"pard", "plain", "sectd"};

// The kinds of every word the joiner knows, looked up by a hash of the word:
// a report has a control word every few bytes, and each is asked about.
class WordKinds {
public:
    constexpr WordKinds() {
        for (std::string_view w : kDocumentWords) Add(w, kDocumentWord);
        for (std::string_view w : kHeaderGroups) Add(w, kHeaderGroup | kHiddenGroup | kDestination);
        for (std::string_view w : kHiddenGroups) Add(w, kHiddenGroup | kDestination);
        for (std::string_view w : kDestinations) Add(w, kDestination);
        for (std::string_view w : kFontWords) Add(w, kFontWord | kTextWord);
        for (std::string_view w : kColourWords) Add(w, kColourWord | kTextWord);
        for (std::string_view w : kStyleWords) Add(w, kStyleWord | kTextWord);
        for (std::string_view w : kContentWords) Add(w, kContentWord | kTextWord);
        for (std::string_view w : kParagraphEnds) Add(w, kParagraphEnd | kTextWord);
        for (std::string_view w : kOtherTextWords) Add(w, kTextWord);
    }

    constexpr unsigned Of(std::string_view w) const {
        for (std::size_t at = Slot(w); !words_[at].empty(); at = (at + 1) % kSlots)
            if (words_[at] == w) return kinds_[at];
        return 0;
    }

private:
    static constexpr std::size_t kSlots = 512;  // a few times the words: short probes

    static constexpr std::size_t Slot(std::string_view w) {
        std::uint32_t hash = 2166136261u;
        for (const char c : w) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        return hash % kSlots;
    }

    constexpr void Add(std::string_view w, unsigned kinds) {
        std::size_t at = Slot(w);
        while (!words_[at].empty() && words_[at] != w) at = (at + 1) % kSlots;
        words_[at] = w;
        kinds_[at] |= kinds;
    }

    std::array<std::string_view, kSlots> words_{};
    std::array<unsigned, kSlots> kinds_{};
};

constexpr WordKinds kWordKinds;

unsigned KindsOf(std::string_view word) { return kWordKinds.Of(word); }

bool IsDocumentWord(std::string_view w) { return KindsOf(w) & kDocumentWord; }
bool IsHeaderGroup(std::string_view w) { return KindsOf(w) & kHeaderGroup; }
bool IsDestinationWord(std::string_view w) { return KindsOf(w) & kDestination; }
bool IsTextWord(std::string_view w) { return KindsOf(w) & kTextWord; }

// The end of the group that starts at `open` (its closing brace included); the
// end of the bytes, and `closed` false, when it is never closed.
std::size_t GroupEnd(std::string_view s, std::size_t open, bool* closed = nullptr) {
    Scanner scan(s, open);
    int depth = 0;
    if (closed) *closed = true;
    for (Token t = scan.Next(); t.kind != Token::End; t = scan.Next()) {
        if (t.kind == Token::Open) ++depth;
        if (t.kind == Token::Close && --depth == 0) return t.end;
    }
    if (closed) *closed = false;
    return s.size();
}

// The first word of the group opening at `open`, and whether it is marked "\*".
std::pair<std::string_view, bool> GroupWord(std::string_view s, std::size_t open) {
    Scanner scan(s, open + 1);
    Token t = scan.Next();
    bool starred = false;
    if (t.kind == Token::Symbol && t.word == "*") {
        starred = true;
        t = scan.Next();
    }
    return {t.kind == Token::Word ? t.word : std::string_view(), starred};
}

// Whether the document holds a byte no writer puts in its text: NUL or another
// control byte than tab, CR and LF (a disk fault, a bad copy). Picture data,
// binary or hex, may hold any byte.
bool IsStrayByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 && b != '\t' && b != '\r' && b != '\n';
}

bool HasStrayByte(std::string_view bytes) { return std::any_of(bytes.begin(), bytes.end(), IsStrayByte); }

bool HoldsStrayBytes(std::string_view s) {
    Scanner scan(s, 0);
    std::vector<bool> data{false};  // whether each open group holds picture data
    for (Token t = scan.Next(); t.kind != Token::End; t = scan.Next()) {
        if (t.kind == Token::Open) {
            const std::string_view word = GroupWord(s, t.begin).first;
            data.push_back(data.back() || word == "pict" || word == "objdata");
        } else if (t.kind == Token::Close) {
            if (data.size() > 1) data.pop_back();
        } else if ((t.kind == Token::Text || t.kind == Token::Symbol) && !data.back() &&
                   HasStrayByte(s.substr(t.begin, t.end - t.begin))) {
            return true;
        }
    }
    return false;
}

std::string Trimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

// Entries of a font table group: "{\fonttbl{\f0\fnil Arial;}...}", or the old
// form without the inner groups.
std::vector<RtfJoiner::Font> ReadFonts(std::string_view s, std::size_t open, std::size_t end) {
    std::vector<RtfJoiner::Font> fonts;
    Scanner scan(s, open + 1);
    scan.Next();  // \fonttbl
    auto entry = [&](std::size_t from, std::size_t to) {
        // The entry's text without its "\fN", put together token by token: it is
        // written again between braces of its own, where a word must not run
        // into the text after it, a trimmed blank must not leave a "\" or "\'h"
        // to take the closing brace, and no binary data stands.
        Scanner inner(s, from);
        RtfJoiner::Font font;
        std::string text;
        std::size_t fixed = 0;  // the blanks before it belong to a word or symbol
        bool numbered = false, unspacedWord = false;
        for (Token t = inner.Next(); t.kind != Token::End && t.begin < to; t = inner.Next()) {
            if (!numbered && t.kind == Token::Word && t.word == "f") {
                font.number = static_cast<int>(t.param);
                numbered = true;
                if (unspacedWord) text += ' ';
                fixed = text.size();
                continue;
            }
            if (t.kind == Token::Word && t.word == "bin") continue;
            text.append(s.substr(t.begin, std::min(t.end, to) - t.begin));
            if (t.kind != Token::Text) fixed = text.size();
            unspacedWord = t.kind == Token::Word && !t.spaced;
        }
        std::size_t begin = 0, end = text.size();
        while (end > fixed && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
        while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
        font.entry = text.substr(begin, end - begin);
        if (numbered) fonts.push_back(std::move(font));
    };
    std::size_t bare = std::string_view::npos;  // start of an entry of the old form
    for (Token t = scan.Next(); t.kind != Token::End && t.end < end; t = scan.Next()) {
        if (t.kind == Token::Open) {
            const std::size_t close = GroupEnd(s, t.begin);
            entry(t.begin + 1, close - 1);
            scan = Scanner(s, close);
        } else if (t.kind == Token::Word && t.word == "f") {
            bare = t.begin;
        } else if (t.kind == Token::Text && bare != std::string_view::npos) {
            const std::size_t semicolon = s.substr(0, t.end).find(';', t.begin);
            if (semicolon != std::string_view::npos) {
                entry(bare, semicolon + 1);
                bare = std::string_view::npos;
            }
        }
    }
    return fonts;
}

// Entries of a colour table group: "\red255\green0\blue0", "" for the automatic one.
std::vector<std::string> ReadColours(std::string_view s, std::size_t open, std::size_t end) {
    std::vector<std::string> colours;
    Scanner scan(s, open + 1);
    scan.Next();  // \colortbl
    std::string entry;
    for (Token t = scan.Next(); t.kind != Token::End && t.end < end; t = scan.Next()) {
        if (t.kind == Token::Word && t.word != "bin") {
            entry += "\\" + std::string(t.word) + (t.hasParam ? std::to_string(t.param) : "");
        } else if (t.kind == Token::Text) {
            for (std::size_t k = t.begin; k < t.end; ++k)
                if (s[k] == ';') colours.push_back(std::exchange(entry, {}));
        }
    }
    return colours;
}

// What a document's opening holds: its tables, its default font, where its
// header groups lie and where its text begins.
struct Header {
    bool rtf = false;
    // Its header ends: every header group closes and something follows them. A
    // header group that runs on takes all that follows for its own.
    bool whole = true;
    int defaultFont = 0;
    int uc = 1;  // the fallback bytes of a "\u", as the header sets them
    int codePage = 1252;  // of its 8-bit text, where its fonts do not say
    std::vector<RtfJoiner::Font> fonts;
    std::vector<std::string> colours;
    std::vector<std::pair<std::size_t, std::size_t>> tables;  // font and colour table groups
    std::size_t firstGroup = std::string_view::npos;          // the first header group
    std::size_t bodyBegin = 0;
};

Header ReadHeader(std::string_view s) {
    Header h;
    Scanner scan(s, 1);
    // "{\rtf" opens other words too ("\rtfn"): only "\rtfN" opens a document.
    if (s.substr(0, 5) != "{\\rtf" || scan.Next().word != "rtf") return h;
    h.rtf = true;
    // Words of other kinds may stand in front of the tables ("\uc1", "\nouicompat"):
    // they are the header's when a header group follows, else the text starts there.
    std::size_t firstOther = std::string_view::npos;
    auto text = [&](std::size_t at) {
        h.bodyBegin = h.firstGroup == std::string_view::npos ? std::min(at, firstOther) : at;
        if (h.firstGroup == std::string_view::npos) h.uc = 1;
        return h;
    };
    for (Token t = scan.Next();; t = scan.Next()) {
        if (t.kind == Token::End || (t.kind == Token::Word && IsDestinationWord(t.word))) h.whole = false;
        if (!h.whole) return text(t.begin);
        if (t.kind == Token::End || t.kind == Token::Close) return text(t.begin);
        if (t.kind == Token::Word && IsDocumentWord(t.word)) {
            if (t.word == "deff") h.defaultFont = static_cast<int>(t.param);
            if (t.word == "ansicpg" && t.hasParam) h.codePage = static_cast<int>(t.param);
            if (t.word == "mac") h.codePage = 10000;
            if (t.word == "pc") h.codePage = 437;
            if (t.word == "pca") h.codePage = 850;
            continue;
        }
        if (t.kind == Token::Word && h.firstGroup == std::string_view::npos && !IsTextWord(t.word)) {
            firstOther = std::min(firstOther, t.begin);
            if (t.word == "uc" && t.hasParam) h.uc = static_cast<int>(std::clamp(t.param, 0L, 10L));
            continue;
        }
        if (t.kind == Token::Text && Trimmed(s.substr(t.begin, t.end - t.begin)).empty()) continue;
        if (t.kind != Token::Open) return text(t.begin);
        auto [word, starred] = GroupWord(s, t.begin);
        if ((!starred || word == "shppict") && !IsHeaderGroup(word)) return text(t.begin);
        bool closed = true;
        const std::size_t end = GroupEnd(s, t.begin, &closed);
        if (!closed) {
            h.whole = false;
            return text(s.size());
        }
        if (h.firstGroup == std::string_view::npos) h.firstGroup = t.begin;
        if (word == "fonttbl") {
            h.fonts = ReadFonts(s, t.begin, end);
            h.tables.emplace_back(t.begin, end);
        } else if (word == "colortbl") {
            h.colours = ReadColours(s, t.begin, end);
            h.tables.emplace_back(t.begin, end);
        }
        scan = Scanner(s, end);
    }
}

// How the text of a document ends.
struct Ending {
    bool any = false;   // it has text or pictures
    bool open = false;  // something follows its last paragraph mark
    // True only when the document ends as every report ends: its outermost
    // group closed, nothing but white space after it, no binary data running
    // past the end and no destination outside a group of its own (which would
    // take what follows for its own). A document cut short is not whole.
    bool whole = true;
    // Its text holds no byte no writer puts there (see HoldsStrayBytes).
    bool clean = true;
};

// The character set a font entry names ("\fcharsetN"), -1 when it names none.
int FontCharset(std::string_view entry) {
    Scanner scan(entry, 0);
    for (Token t = scan.Next(); t.kind != Token::End; t = scan.Next())
        if (t.kind == Token::Word && t.word == "fcharset" && t.hasParam) return static_cast<int>(t.param);
    return -1;
}

// How an appended document's 8-bit text reaches the book: readers take such
// bytes in the code page of the document they stand in, unless a font's
// character set fixes it (GB2312, symbols). Text from a document of another code
// page is decoded with its own and written as "\uN" with '?' as fallback.
struct TextCode {
    int bookCodePage = 1252;
    int codePage = 1252;  // the document's
    std::map<int, int> charsets;  // its fonts' character sets

    // The code page the font's bytes are written in, 0 when they stay as they are.
    int SourceOf(int font) const {
        const auto it = charsets.find(font);
        const int charset = it == charsets.end() ? -1 : it->second;
        if (charset == 134 || charset == 2) return 0;  // read as GB2312 or symbols in any book
        if (codePage == bookCodePage) return 0;
        const int fixed = CharsetCodePage(charset);
        return fixed ? fixed : codePage;
    }
};

// Whether `out` ends in a control word that takes what follows as its own
// letters, digits or delimiter.
bool EndsWithBareWord(std::string_view out) {
    std::size_t k = out.size();
    while (k > 0 && std::isdigit(static_cast<unsigned char>(out[k - 1]))) --k;
    if (k > 0 && out[k - 1] == '-') --k;
    const std::size_t letters = k;
    while (k > 0 && std::isalpha(static_cast<unsigned char>(out[k - 1]))) --k;
    if (k == letters || k == 0 || out[k - 1] != '\\') return false;
    std::size_t slashes = 0;
    while (k > 0 && out[k - 1] == '\\') --k, ++slashes;
    return slashes % 2 == 1;
}

// A control word or group left out must not join the word before it to the
// text after it ("\pard\s1 Title" is "\pard Title", not "\pardTitle").
void KeepApart(std::string& out, std::string_view s, std::size_t next) {
    if (next >= s.size() || !EndsWithBareWord(out)) return;
    const char c = s[next];
    if (c != '\\' && c != '{' && c != '}' && c != '\r' && c != '\n') out += ' ';
}

// Copies the document's text (from `h.bodyBegin` to its closing brace) to `out`,
// `rewrite` deciding the replacement of each control word from the word, its
// kinds and its depth (nullptr: copied as it is). Groups that `drop` names are
// left out. The text is looked through for stray bytes on the way, so that a
// report is read once. With `code`, 8-bit text of another code
// page than the book's is written as Unicode.
template <typename Rewrite, typename Drop>
Ending CopyBody(std::string_view s, const Header& h, std::string& out, Rewrite&& rewrite, Drop&& drop,
                const TextCode* code = nullptr) {
    Ending ending;
    Scanner scan(s, h.bodyBegin);
    struct Group {
        bool hidden = false;
        bool picture = false;
        bool data = false;  // picture data, binary or hex, which may hold any byte
        int uc = 1;
        int font = 0;
    };
    std::vector<Group> groups{{false, false, false, h.uc, h.defaultFont}};
    std::size_t copied = h.bodyBegin;
    std::string pending;  // 8-bit text waiting to be written as Unicode
    int pendingCodePage = 0;
    bool trail = false;  // the last pending byte leads a double-byte character
    int fallback = 0;    // bytes still to come that stand in for a "\u"
    auto flush = [&] {
        if (pending.empty()) return;
        std::string utf8;
        // A code page no converter knows is read as the default one, as readers do.
        if (!kv::platform::CodePageToUtf8Lossy(pendingCodePage, pending, utf8))
            kv::platform::CodePageToUtf8Lossy(1252, pending, utf8);
        const int uc = groups.back().uc;
        // Without fallback bytes a blank ends the number: the text after it
        // may start with a blank or a digit of its own.
        auto unit = [&](long u) {
            out += "\\u" + std::to_string(u > 32767 ? u - 65536 : u) + (uc == 0 ? " " : std::string(uc, '?'));
        };
        for (std::size_t k = 0, len = 0; k < utf8.size(); k += len) {
            const char32_t c = kv::platform::DecodeUtf8At(utf8, k, len);
            if (c < 0x80 && c >= 0x20 && c != '\\' && c != '{' && c != '}') {
                out += static_cast<char>(c);
            } else if (c < 0x80) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\'%02x", static_cast<unsigned>(c));
                out += hex;
            } else if (c > 0xFFFF) {
                unit(0xD800 + ((c - 0x10000) >> 10));
                unit(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                unit(static_cast<long>(c));
            }
        }
        pending.clear();
        trail = false;
    };
    auto copyTo = [&](std::size_t at) {
        if (at <= copied) return;
        flush();
        out.append(s.substr(copied, at - copied));
        copied = at;
    };
    // Takes the byte at `at` (`end` past its token) into the pending text when
    // its code page is not the book's; false when it stays as it is.
    auto recode = [&](unsigned char b, std::size_t at, std::size_t end) {
        if (!code || groups.back().picture) return false;
        const int source = code->SourceOf(groups.back().font);
        if (source == 0 || (b < 0x80 && !trail)) return false;
        // Line ends, which readers skip, may stand between a character's bytes.
        if (!pending.empty() && s.substr(copied, at - copied).find_first_not_of("\r\n") == std::string_view::npos)
            copied = at;
        if (source != pendingCodePage) flush();
        copyTo(at);
        pendingCodePage = source;
        pending += static_cast<char>(b);
        trail = !trail && IsLeadByte(source, b);
        copied = end;
        return true;
    };
    auto content = [&] {
        if (groups.back().hidden) return;
        ending.any = true;
        ending.open = true;
    };
    for (Token t = scan.Next(); t.kind != Token::End; t = scan.Next()) {
        if (t.kind != Token::Text && t.kind != Token::Symbol) {
            flush();
            if (!(t.kind == Token::Word && t.word == "u")) fallback = 0;
        }
        switch (t.kind) {
            case Token::Open: {
                auto [word, starred] = GroupWord(s, t.begin);
                if (drop(groups.size(), word, starred)) {
                    copyTo(t.begin);
                    copied = GroupEnd(s, t.begin);
                    if (ending.clean && !groups.back().data && HoldsStrayBytes(s.substr(t.begin, copied - t.begin)))
                        ending.clean = false;
                    KeepApart(out, s, copied);
                    scan = Scanner(s, copied);
                    break;
                }
                const bool pict = word == "pict";
                Group inner = groups.back();
                inner.hidden = inner.hidden || (starred && word != "shppict") || (KindsOf(word) & kHiddenGroup);
                inner.data = inner.data || pict || word == "objdata";
                if (pict) {
                    content();
                    inner.hidden = true;  // its bytes are no text
                    inner.picture = true;
                }
                groups.push_back(inner);
                break;
            }
            case Token::Close:
                groups.pop_back();
                if (groups.empty()) {
                    copyTo(t.begin);
                    for (std::size_t k = t.end; k < s.size(); ++k)
                        if (!std::isspace(static_cast<unsigned char>(s[k]))) ending.whole = false;
                    return ending;
                }
                break;
            case Token::Text:
                if (ending.clean && !groups.back().data && HasStrayByte(s.substr(t.begin, t.end - t.begin)))
                    ending.clean = false;
                if (fallback == 0 && pending.empty() &&
                    (!code || groups.back().picture || code->SourceOf(groups.back().font) == 0)) {
                    // Bytes that stay as they are: only whether it holds text counts.
                    if (s.substr(t.begin, t.end - t.begin).find_first_not_of("\r\n") != std::string_view::npos) content();
                    break;
                }
                for (std::size_t k = t.begin; k < t.end; ++k) {
                    const auto b = static_cast<unsigned char>(s[k]);
                    if (b == '\r' || b == '\n') continue;
                    content();
                    if (fallback > 0) {
                        --fallback;
                        continue;
                    }
                    recode(b, k, k + 1);
                }
                break;
            case Token::Symbol:
                if (ending.clean && !groups.back().data && HasStrayByte(s.substr(t.begin, t.end - t.begin)))
                    ending.clean = false;
                if (t.word == "*" && groups.size() == 1) ending.whole = false;  // a destination outside a group
                if (t.incomplete) {
                    ending.whole = false;  // a "\" or "\'h" cut short by the end
                    break;
                }
                if (t.word != "*" && t.word != "\r" && t.word != "\n") content();
                if ((t.word == "\r" || t.word == "\n") && !groups.back().hidden) ending.open = false;
                if (t.word == "'") {
                    if (fallback > 0) {
                        --fallback;
                        break;
                    }
                    const unsigned long b = std::strtoul(std::string(s.substr(t.begin + 2, 2)).c_str(), nullptr, 16);
                    recode(static_cast<unsigned char>(b), t.begin, t.end);
                } else {
                    flush();
                    fallback = 0;
                }
                break;
            case Token::Word: {
                const unsigned kinds = KindsOf(t.word);
                if (groups.size() == 1 && (kinds & kDestination)) ending.whole = false;
                if (kinds & kContentWord) content();
                if ((kinds & kParagraphEnd) && !groups.back().hidden) ending.open = false;
                Group& g = groups.back();
                if (t.word == "uc" && t.hasParam) g.uc = static_cast<int>(std::clamp(t.param, 0L, 10L));
                if (t.word == "f" && t.hasParam) g.font = static_cast<int>(t.param);
                if (t.word == "plain") g.font = h.defaultFont;
                if (t.word == "u") fallback = g.uc;
                const std::string* replacement = rewrite(t, kinds, groups.size());
                if (replacement) {
                    copyTo(t.begin);
                    out += *replacement;
                    copied = t.end;
                    if (replacement->empty()) KeepApart(out, s, copied);
                }
                break;
            }
            case Token::End: break;
        }
    }
    // Cut short: the outermost group never closes.
    flush();
    ending.whole = false;
    return ending;
}

void PutControlWord(std::string& out, std::string_view word, long param, bool spaced) {
    char digits[24];
    const auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), param);
    out += '\\';
    out += word;
    out.append(digits, end);
    if (spaced) out += ' ';
}

std::string ControlWord(std::string_view word, long param, bool spaced) {
    std::string out;
    PutControlWord(out, word, param, spaced);
    return out;
}

// 宋体 in the GBK bytes a font table holds them.
constexpr std::string_view kSongTi = "\\'cb\\'ce\\'cc\\'e5;";

}  // namespace

int RtfJoiner::FontNumber(const std::string& entry) {
    for (const Font& f : fonts_)
        if (f.entry == entry) return f.number;
    int next = 0;
    for (const Font& f : fonts_) next = std::max(next, f.number + 1);
    fonts_.push_back({next, entry});
    return next;
}

int RtfJoiner::ColourIndex(const std::string& entry) {
    auto it = std::find(colours_.begin(), colours_.end(), entry);
    if (it != colours_.end()) return static_cast<int>(it - colours_.begin());
    colours_.push_back(entry);
    return static_cast<int>(colours_.size()) - 1;
}

int RtfJoiner::SongTiFont() {
    for (const Font& f : fonts_) {
        std::string lower = f.entry;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower.find("\\fcharset134") != std::string::npos && lower.ends_with(kSongTi)) return f.number;
    }
    return FontNumber("\\fnil\\fcharset134 " + std::string(kSongTi));
}

void RtfJoiner::Spill(bool all) {
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    if (!sink_ || (!all && body_.size() < kPiece)) return;
    if (!sinkFailed_ && !sink_(body_)) sinkFailed_ = true;
    body_.clear();
}

bool RtfJoiner::Start(std::string_view rtf) {
    rtf = RtfDocumentIn(rtf);
    Header h = ReadHeader(rtf);
    if (!h.rtf || !h.whole || HoldsStrayBytes(rtf.substr(0, h.bodyBegin))) return false;
    std::string body;
    const Ending ending = CopyBody(
        rtf, h, body, [](const Token&, unsigned, std::size_t) -> const std::string* { return nullptr; },
        [](std::size_t, std::string_view, bool) { return false; });
    if (!ending.whole || !ending.clean) return false;
    started_ = true;
    codePage_ = h.codePage;
    defaultFont_ = h.defaultFont;
    fonts_ = h.fonts;
    colours_ = h.colours;
    // Entry 0 is the automatic colour to readers: nothing merged may take it.
    if (colours_.empty()) colours_.push_back({});
    // The merged tables go where the font table was (or the first header group).
    std::size_t tablesAt = !h.tables.empty() ? h.tables.front().first
                           : h.firstGroup != std::string_view::npos ? h.firstGroup
                                                                     : h.bodyBegin;
    headBefore_.clear();
    headAfter_.clear();
    std::size_t copied = 0;
    for (const auto& [begin, end] : h.tables) {
        (begin <= tablesAt ? headBefore_ : headAfter_).append(rtf.substr(copied, begin - copied));
        copied = end;
    }
    if (copied <= tablesAt) {
        headBefore_.append(rtf.substr(copied, tablesAt - copied));
        copied = tablesAt;
    }
    headAfter_.append(rtf.substr(copied, h.bodyBegin - copied));
    body_ = std::move(body);
    para_ = !ending.any ? Para::Empty : ending.open ? Para::Open : Para::Closed;
    Spill(false);
    return true;
}

bool RtfJoiner::Append(std::string_view rtf) {
    rtf = RtfDocumentIn(rtf);
    Header h = ReadHeader(rtf);
    if (!h.rtf || !h.whole || HoldsStrayBytes(rtf.substr(0, h.bodyBegin))) return false;
    if (!started_) return Start(rtf);

    const std::size_t fontsBefore = fonts_.size(), coloursBefore = colours_.size();
    std::map<int, int> fontMap;
    for (const Font& f : h.fonts) fontMap[f.number] = FontNumber(f.entry);
    std::vector<int> colourMap;
    for (const std::string& c : h.colours) colourMap.push_back(ColourIndex(c));
    TextCode code;
    code.bookCodePage = codePage_;
    code.codePage = h.codePage;
    for (const Font& f : h.fonts) code.charsets[f.number] = FontCharset(f.entry);
    const auto known = fontMap.find(h.defaultFont);
    const int defaultFont = known != fontMap.end() ? known->second : defaultFont_;

    std::string replacement;
    auto rewrite = [&](const Token& t, unsigned kinds, std::size_t depth) -> const std::string* {
        replacement.clear();
        if ((kinds & kFontWord) && t.hasParam) {
            auto it = fontMap.find(static_cast<int>(t.param));
            PutControlWord(replacement, t.word, it != fontMap.end() ? it->second : defaultFont, t.spaced);
        } else if ((kinds & kColourWord) && t.hasParam) {
            const bool listed = t.param >= 0 && t.param < static_cast<long>(colourMap.size());
            PutControlWord(replacement, t.word, listed ? colourMap[static_cast<std::size_t>(t.param)] : 0, t.spaced);
        } else if (t.word == "plain") {
            // Its plain text is in its own default font, not the book's.
            replacement = "\\plain";
            PutControlWord(replacement, "f", defaultFont, t.spaced);
        } else if (!(kinds & kStyleWord) && !(depth == 1 && (kinds & kDocumentWord))) {
            return nullptr;
        }
        return &replacement;
    };
    // Header groups, and the document's own marked groups, stay behind.
    auto drop = [](std::size_t depth, std::string_view word, bool starred) {
        return depth == 1 && ((starred && word != "shppict") || IsHeaderGroup(word));
    };

    const std::size_t before = body_.size();
    if (para_ == Para::Open) body_ += "\\par\n";
    body_ += "{\\pard\\plain" + ControlWord("uc", h.uc, false) + ControlWord("f", defaultFont, true);
    const Ending ending = CopyBody(rtf, h, body_, rewrite, drop, &code);
    if (!ending.whole || !ending.clean) {
        body_.resize(before);
        fonts_.resize(fontsBefore);
        colours_.resize(coloursBefore);
        return false;
    }
    if (!ending.any) {
        body_.resize(before);  // nothing to show: no paragraph for it
        return true;
    }
    // Its last paragraph ends inside it, with its own paragraph formats.
    if (ending.open) body_ += "\\par";
    body_ += "}\n";
    para_ = Para::Closed;
    Spill(false);
    return true;
}

void RtfJoiner::AppendText(std::string_view utf8, int halfPoints, std::uint32_t rgb) {
    if (!started_) Start("{\\rtf1\\ansi\\ansicpg936\\deff0}");
    std::size_t k = 0;
    // Line ends before the text end the paragraph in front with its own formats.
    for (; k < utf8.size() && utf8[k] == '\n'; ++k) {
        if (para_ != Para::Closed) body_ += "\\par\n";
        para_ = Para::Empty;
    }
    if (k == utf8.size()) return;
    char colour[48];
    std::snprintf(colour, sizeof colour, "\\red%u\\green%u\\blue%u", (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    body_ += "{\\pard\\plain\\uc1" + ControlWord("f", SongTiFont(), false) + ControlWord("fs", halfPoints, false) +
             ControlWord("cf", ColourIndex(colour), true);
    std::size_t run = k;
    auto flush = [&](std::size_t at) {
        if (at > run) body_ += RtfEscape(std::string(utf8.substr(run, at - run)));
    };
    for (; k < utf8.size(); ++k) {
        if (utf8[k] != '\n') {
            para_ = Para::Open;
            continue;
        }
        flush(k);
        run = k + 1;
        body_ += "\\par\n";
        para_ = Para::Empty;
    }
    flush(k);
    body_ += "}\n";
    Spill(false);
}

std::string RtfJoiner::Finish() {
    if (!started_) return {};
    std::string head = headBefore_ + "{\\fonttbl";
    for (const Font& f : fonts_) head += "{" + ControlWord("f", f.number, true) + f.entry + "}";
    head += "}\n{\\colortbl";
    for (const std::string& c : colours_) head += c + ";";
    head += "}\n" + headAfter_;
    if (sink_) {
        body_ += "}\n";
        Spill(true);
        const bool failed = sinkFailed_;
        *this = RtfJoiner();
        sinkFailed_ = failed;
        return head;
    }
    // The body is by far the larger part: it takes the header in front in place.
    std::string book = std::move(body_);
    book.insert(0, head);
    book += "}\n";
    *this = RtfJoiner();
    return book;
}

}  // namespace kv::report
