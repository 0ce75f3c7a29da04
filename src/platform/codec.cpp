#include "platform/codec.h"
#include "platform/parallel.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <iconv.h>
#include <memory>
#include <numeric>
#include <vector>

namespace kv::platform {
namespace {

// One conversion descriptor per direction and thread; iconv descriptors are not
// thread-safe, and opening one per call costs more than the conversion itself.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool IsOpen() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts `in`, appending to `out`. Returns false at the first sequence that
    // cannot be converted and leaves its offset in `bad`; `cut` tells a character
    // cut short by the end of `in` from one that is wrong.
    // `fallback` (when given) converts what iconv refuses: it appends the
    // conversion of the start of its argument and returns the bytes it used, or 0.
    using Fallback = std::size_t (*)(std::string_view rest, std::string& out);
    bool Run(std::string_view in, std::string& out, std::size_t& bad, bool* cut = nullptr,
             Fallback fallback = nullptr) {
        if (cut) *cut = false;
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            bad = 0;
            return in.empty();
        }
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[4096];
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (rc == static_cast<std::size_t>(-1)) {
                if (errno == E2BIG) continue;
                if (errno == EILSEQ && fallback) {
                    const std::size_t used = fallback(std::string_view(src, srcLeft), out);
                    if (used > 0) {
                        src += used;
                        srcLeft -= used;
                        continue;
                    }
                }
                if (cut) *cut = errno == EINVAL;
                bad = static_cast<std::size_t>(src - in.data());
                return false;
            }
        }
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        return true;
    }

private:
    iconv_t cd_;
};

// Code page 936 keeps its first user-defined area of 94 × 6 characters (lead
// bytes 0xAA-0xAF, trail bytes 0xA1-0xFE) at U+E000-U+E233; iconv lacks it, and
// existing reports use it (the unit mark 0xAA 0xB3). The other user-defined
// areas stay refused.
constexpr char32_t kPuaArea1 = 0xE000, kPuaEnd = 0xE234;

std::size_t UserAreaToUtf8(std::string_view rest, std::string& out);
std::size_t UserAreaToGbk(std::string_view rest, std::string& out);

Converter& FromGbk() {
    thread_local Converter c("UTF-8", "CP936");
    return c;
}
Converter& ToGbk() {
    thread_local Converter c("CP936", "UTF-8");
    return c;
}

bool AllAscii(std::string_view s) { return IsAscii(s); }

}  // namespace

bool IsAscii(std::string_view text) {
    // Eight bytes at a time: the data files run to megabytes of plain numbers.
    const char* p = text.data();
    std::size_t n = text.size();
    std::uint64_t high = 0;
    for (; n >= 32; p += 32, n -= 32) {
        std::uint64_t w[4];
        std::memcpy(w, p, sizeof w);
        if ((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ull) return false;
    }
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        high |= w;
    }
    for (; n > 0; ++p, --n) high |= static_cast<unsigned char>(*p);
    return (high & 0x8080808080808080ull) == 0;
}

std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

char32_t DecodeUtf8At(std::string_view utf8, std::size_t i, std::size_t& len) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    len = Utf8SequenceLength(c);
    if (len == 0 || i + len > utf8.size()) {
        len = 1;
        return 0xFFFD;
    }
    if (len == 1) return c;
    char32_t cp = c & (0xFF >> (len + 1));
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        // Plain ASCII, the most of a report, passes eight bytes at a time.
        for (std::uint64_t word; i + sizeof word <= text.size(); i += sizeof word) {
            std::memcpy(&word, text.data() + i, sizeof word);
            if ((word & 0x8080808080808080u) != 0) break;
        }
        if (i == text.size()) break;
        std::size_t n = Utf8SequenceLength(static_cast<unsigned char>(text[i]));
        if (n == 0 || i + n > text.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

namespace {

std::size_t UserAreaToUtf8(std::string_view rest, std::string& out) {
    if (rest.size() < 2) return 0;
    const auto lead = static_cast<unsigned char>(rest[0]), trail = static_cast<unsigned char>(rest[1]);
    if (trail < 0xA1 || trail > 0xFE) return 0;
    if (lead < 0xAA || lead > 0xAF) return 0;
    AppendUtf8(out, kPuaArea1 + (lead - 0xAA) * 94 + (trail - 0xA1));
    return 2;
}

std::size_t UserAreaToGbk(std::string_view rest, std::string& out) {
    if (rest.empty()) return 0;
    std::size_t len = 0;
    const char32_t cp = DecodeUtf8At(rest, 0, len);
    if (len != 3 || cp < kPuaArea1 || cp >= kPuaEnd) return 0;
    const unsigned index = static_cast<unsigned>(cp - kPuaArea1);
    out += static_cast<char>(0xAA + index / 94);
    out += static_cast<char>(0xA1 + index % 94);
    return 3;
}

// Appends the GBK of `utf8` to `out`; false at the first sequence that cannot
// be converted, with its offset in `badOffset` and what came before it appended.
bool AppendUtf8AsGbk(std::string_view utf8, std::string& out, std::size_t* badOffset) {
    if (AllAscii(utf8)) {
        out.append(utf8);
        return true;
    }
    // Long texts (reports) use a few dozen characters over and over between runs
    // of ASCII, which code page 936 keeps as it is: each character is converted
    // once per thread and remembered. The conversion keeps no state from one
    // character to the next, so the text comes out as one call of iconv makes
    // it; whatever is not a character met and converted before (a bad or cut
    // sequence, a character GBK lacks) is left to iconv from there on.
    thread_local std::unordered_map<std::uint32_t, std::string> known;
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            std::size_t j = i + 1;
            while (j < utf8.size() && static_cast<unsigned char>(utf8[j]) < 0x80) ++j;
            out.append(utf8, i, j - i);
            i = j;
            continue;
        }
        const std::size_t n = Utf8SequenceLength(static_cast<unsigned char>(utf8[i]));
        if (n == 0 || i + n > utf8.size()) break;
        std::uint32_t key = 0;  // the sequence's bytes; its lead byte tells its length
        for (std::size_t k = 0; k < n; ++k) key = (key << 8) | static_cast<unsigned char>(utf8[i + k]);
        auto it = known.find(key);
        if (it == known.end()) {
            std::string gbk;
            std::size_t bad = 0;
            if (!ToGbk().Run(utf8.substr(i, n), gbk, bad, nullptr, UserAreaToGbk)) break;
            it = known.emplace(key, std::move(gbk)).first;
        }
        out += it->second;
        i += n;
    }
    if (i == utf8.size()) return true;
    std::size_t bad = 0;
    bool ok = ToGbk().Run(utf8.substr(i), out, bad, nullptr, UserAreaToGbk);
    if (!ok && badOffset) *badOffset = i + bad;
    return ok;
}

}  // namespace

bool Utf8ToGbk(std::string_view utf8, std::string& out, std::size_t* badOffset) {
    out.clear();
    out.reserve(utf8.size());
    return AppendUtf8AsGbk(utf8, out, badOffset);
}

std::size_t GbkToUtf8LossyPart(std::string_view gbk, bool last, std::string& out, std::size_t* replaced) {
    std::size_t count = 0, used = 0;
    if (AllAscii(gbk)) {
        out += gbk;
        used = gbk.size();
    }
    while (used < gbk.size()) {
        std::string_view rest = gbk.substr(used);
        std::size_t bad = 0;
        bool cut = false;
        std::string part;
        if (FromGbk().Run(rest, part, bad, &cut, UserAreaToUtf8)) {
            out += part;
            used = gbk.size();
            break;
        }
        out += part;
        used += bad;
        // A character cut by the end of a piece waits for the next one.
        if (cut && !last) break;
        // Only the bad byte is marked: the byte after it may start a good character.
        out += "\xEF\xBF\xBD";
        ++count;
        ++used;
    }
    if (replaced) *replaced = count;
    return used;
}

bool CodePageToUtf8Lossy(int codePage, std::string_view bytes, std::string& out) {
    if (codePage == 936) {
        GbkToUtf8LossyPart(bytes, true, out);
        return true;
    }
    if (codePage <= 0 || codePage > 65535) return false;
    // Readers of a document take few code pages: a descriptor for each stays.
    thread_local std::unordered_map<int, std::unique_ptr<Converter>> converters;
    std::unique_ptr<Converter>& c = converters[codePage];
    if (!c) {
        const std::string name = codePage == 10000 ? "MACINTOSH" : "CP" + std::to_string(codePage);
        c = std::make_unique<Converter>("UTF-8", name.c_str());
    }
    if (!c->IsOpen()) return false;
    while (!bytes.empty()) {
        std::size_t bad = 0;
        if (c->Run(bytes, out, bad)) break;
        AppendUtf8(out, 0xFFFD);
        bytes.remove_prefix(std::min(bytes.size(), bad + 1));
    }
    return true;
}

std::vector<std::string> GbkToUtf8LossyRuns(std::string_view gbk, std::size_t* replaced) {
    // A large text (a report of a quarter of a million lines) is decoded a run
    // of lines a thread. No GBK character holds the byte of a line end, so each
    // run starts where the text read in turn would start a character, and bad
    // bytes are marked as they would be.
    constexpr std::size_t kLeastForThreads = 4u << 20;
    const std::size_t threads = WorkerThreads();
    std::vector<std::string_view> runs;
    if (gbk.size() >= kLeastForThreads && threads > 1) {
        const std::size_t share = gbk.size() / threads;
        std::size_t from = 0;
        while (from < gbk.size()) {
            std::size_t end = gbk.size() - from > share ? gbk.find('\n', from + share) : std::string_view::npos;
            end = end == std::string_view::npos ? gbk.size() : end + 1;
            runs.push_back(gbk.substr(from, end - from));
            from = end;
        }
    }
    if (runs.size() < 2) {
        std::vector<std::string> whole(1);
        GbkToUtf8LossyPart(gbk, true, whole[0], replaced);
        return whole;
    }
    std::vector<std::string> parts(runs.size());
    std::vector<std::size_t> marked(runs.size(), 0);
    RunSideBySide(runs.size(), [&](std::size_t k) { GbkToUtf8LossyPart(runs[k], true, parts[k], &marked[k]); });
    if (replaced) *replaced = std::accumulate(marked.begin(), marked.end(), std::size_t{0});
    return parts;
}

std::string GbkToUtf8Lossy(std::string_view gbk, std::size_t* replaced) {
    std::vector<std::string> parts = GbkToUtf8LossyRuns(gbk, replaced);
    if (parts.size() == 1) return std::move(parts[0]);
    std::size_t size = 0;
    for (const std::string& p : parts) size += p.size();
    std::string out;
    out.reserve(size);
    for (std::string& p : parts) {
        out += p;
        p = std::string();
    }
    return out;
}

std::string Utf8ToGbkLossy(std::string_view utf8, std::size_t* replaced) {
    // One text grown in place: each bad sequence costs only the step past it,
    // however many the text holds.
    std::string out;
    out.reserve(utf8.size());
    std::size_t count = 0;
    while (!utf8.empty()) {
        std::size_t bad = 0;
        if (AppendUtf8AsGbk(utf8, out, &bad)) break;
        out += '?';
        ++count;
        // Skip the whole offending character when it is valid UTF-8 that GBK lacks.
        std::size_t n = Utf8SequenceLength(static_cast<unsigned char>(utf8[bad]));
        if (n == 0 || bad + n > utf8.size() || !IsValidUtf8(utf8.substr(bad, n))) n = 1;
        utf8.remove_prefix(bad + n);
    }
    if (replaced) *replaced = count;
    return out;
}

bool GbkHolds(char32_t c) {
    if (c < 0x80) return true;
    if (c > 0xFFFF || (c >= 0xD800 && c < 0xE000)) return false;  // GBK stays within the BMP
    // Asked for every character of a text that is measured or painted: each
    // character is converted once and the answer kept (0 unknown, 1 held, 2 not).
    static std::atomic<std::uint8_t> known[0x10000];
    std::atomic<std::uint8_t>& k = known[c];
    std::uint8_t v = k.load(std::memory_order_relaxed);
    if (v == 0) {
        std::string utf8, gbk;
        AppendUtf8(utf8, c);
        v = Utf8ToGbk(utf8, gbk) ? 1 : 2;
        k.store(v, std::memory_order_relaxed);
    }
    return v == 1;
}

std::size_t GbkLength(std::string_view utf8) {
    std::size_t total = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t n = Utf8SequenceLength(static_cast<unsigned char>(utf8[i]));
        if (n == 0 || i + n > utf8.size()) n = 1;
        if (n == 1) {
            total += 1;
        } else {
            std::string gbk;
            total += Utf8ToGbk(utf8.substr(i, n), gbk) ? gbk.size() : 1;
        }
        i += n;
    }
    return total;
}

std::string_view CutToGbkBytes(std::string_view utf8, std::size_t maxGbkBytes) {
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t n = Utf8SequenceLength(static_cast<unsigned char>(utf8[i]));
        if (n == 0 || i + n > utf8.size()) n = 1;
        std::size_t w = n == 1 ? 1 : GbkLength(utf8.substr(i, n));
        if (used + w > maxGbkBytes) break;
        used += w;
        i += n;
    }
    return utf8.substr(0, i);
}

std::string_view CutToUtf8Bytes(std::string_view utf8, std::size_t maxBytes) {
    if (utf8.size() <= maxBytes) return utf8;
    std::size_t i = maxBytes;
    // Step back over continuation bytes to the start of the cut character.
    while (i > 0 && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) --i;
    return utf8.substr(0, i);
}

std::size_t CompleteGbkPrefix(std::string_view gbk) {
    std::size_t i = 0;
    while (i < gbk.size()) {
        unsigned char c = static_cast<unsigned char>(gbk[i]);
        if (c >= 0x81 && c <= 0xFE) {
            if (i + 1 >= gbk.size()) return i;
            i += 2;
        } else {
            i += 1;
        }
    }
    return i;
}

std::string_view CutGbk(std::string_view gbk, std::size_t maxBytes) {
    if (gbk.size() <= maxBytes) return gbk;
    return gbk.substr(0, CompleteGbkPrefix(gbk.substr(0, maxBytes)));
}

std::size_t CompleteUtf8Prefix(std::string_view utf8) {
    std::size_t n = utf8.size();
    std::size_t back = 0;
    while (back < 4 && back < n) {
        unsigned char c = static_cast<unsigned char>(utf8[n - 1 - back]);
        if ((c & 0xC0) != 0x80) {
            std::size_t len = Utf8SequenceLength(c);
            if (len > back + 1) return n - 1 - back;
            return n;
        }
        ++back;
    }
    return n;
}

}  // namespace kv::platform
