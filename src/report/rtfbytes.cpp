/*
 * Finds the RTF document within a file's bytes, tells where a run of plain text ends, maps a
 * font's character set to a code page and says which bytes lead a double-byte character. The
 * scanner and the joiner call these on the same bytes, so the trimming and the text runs agree
 * between them.
 */
#include "report/rtfbytes.h"

#include <algorithm>
#include <cstring>

namespace kv::report {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

bool EndsText(char c) { return c == '\\' || c == '{' || c == '}'; }

}  // namespace

// Most runs are a few words, looked at byte by byte; a picture's digits run on
// for thousands of bytes, looked through a block at a time.
std::size_t RtfTextEnd(std::string_view s, std::size_t at) {
    const std::size_t n = s.size();
    // A delimiter within the first 32 bytes returns at once, before any block search.
    for (const std::size_t near = std::min(n, at + 32); at < near; ++at)
        if (EndsText(s[at])) return at;
    constexpr std::size_t kBlock = 512;
    while (at < n) {
        const std::size_t length = std::min(kBlock, n - at);
        const char* block = s.data() + at;
        const char* end = block + length;
        // Each search is bounded by the earliest hit so far, so end settles on the first
        // delimiter: in "ab}c\", '\' is found at 4, then '}' at 2.
        for (const char c : {'\\', '{', '}'})
            if (const void* hit = std::memchr(block, c, static_cast<std::size_t>(end - block))) end = static_cast<const char*>(hit);
        if (end < block + length) return static_cast<std::size_t>(end - s.data());
        at += length;
    }
    return n;
}

std::string_view RtfDocumentIn(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    while (!bytes.empty() && IsBlank(bytes.front())) bytes.remove_prefix(1);
    if (!bytes.starts_with("{\\rtf")) return {};
    // Trimming stops at the first byte that is not NUL, ^Z or blank, so the closing brace stays.
    while (!bytes.empty() && (bytes.back() == '\0' || bytes.back() == '\x1A' || IsBlank(bytes.back())))
        bytes.remove_suffix(1);
    return bytes;
}

int CharsetCodePage(int charset) {
    switch (charset) {
        case 128: return 932;
        case 129: return 949;
        case 134: return 936;
        case 136: return 950;
        case 161: return 1253;
        case 162: return 1254;
        case 163: return 1258;
        case 177: return 1255;
        case 178: return 1256;
        case 186: return 1257;
        case 204: return 1251;
        case 222: return 874;
        case 238: return 1250;
        default: return 0;
    }
}

bool IsLeadByte(int codePage, unsigned char b) {
    switch (codePage) {
        // Only these four code pages have lead bytes; all others return false.
        case 932: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        case 936:
        case 949:
        case 950: return b >= 0x81 && b <= 0xFE;
        default: return false;
    }
}

}  // namespace kv::report
