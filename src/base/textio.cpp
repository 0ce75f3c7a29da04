#include "base/textio.h"

#include "base/error.h"
#include "base/globals.h"
#include "base/numbers.h"
#include "base/write_error.h"
#include "platform/codec.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

std::FILE* Open(const char* name, const char* mode, bool report) {
    std::FILE* fp = (name && *name) ? kv::platform::OpenFile(name, mode) : nullptr;
    if (fp) {
        ++JS_OpenFileNum;
        return fp;
    }
    if (report) {
        const int error = errno;
        // A file opened to be written says why it could not be.
        const bool writing = mode && (mode[0] == 'w' || mode[0] == 'a' || std::strchr(mode, '+'));
        const std::string text = std::string("不能打开文件 : ") + (name ? name : "");
        if (writing) tell_write_error(kv::err::kDataError, text);
        else tell_error(kv::err::kDataError, text);
        errno = error;
    }
    return nullptr;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The full-width space (U+3000, GBK A1 A1), the one white space beyond ASCII that
// a GBK data file can hold: a Chinese input method types it.
constexpr std::string_view kWideSpace = "\xE3\x80\x80";

bool WideSpaceAt(std::string_view s, std::size_t pos) { return s.substr(pos, kWideSpace.size()) == kWideSpace; }

// The length of the blank (a blank or the full-width space) at `pos`, 0 for none;
// SpaceAt counts line ends and the other ASCII white space too.
std::size_t BlankAt(std::string_view s, std::size_t pos) {
    if (pos >= s.size()) return 0;
    if (IsBlank(s[pos])) return 1;
    return WideSpaceAt(s, pos) ? kWideSpace.size() : 0;
}
std::size_t SpaceAt(std::string_view s, std::size_t pos) {
    if (pos < s.size() && IsSpace(s[pos])) return 1;
    return BlankAt(s, pos);
}
// The same for the blank that ends at `end`.
std::size_t SpaceBefore(std::string_view s, std::size_t end) {
    if (end > 0 && IsSpace(s[end - 1])) return 1;
    return end >= kWideSpace.size() && WideSpaceAt(s, end - kWideSpace.size()) ? kWideSpace.size() : 0;
}

}  // namespace

std::FILE* open_file(const char* name, const char* mode) { return Open(name, mode, true); }
std::FILE* open_file_no_comment(const char* name, const char* mode) { return Open(name, mode, false); }

int close_file(std::FILE* fp) {
    if (!fp) return EOF;
    --JS_OpenFileNum;
    // A file is mostly closed after a failure: errno keeps the failure's reason.
    const int error = errno;
    const int rc = std::fclose(fp);
    if (rc == 0) errno = error;
    return rc;
}

int commit_file(std::FILE* fp) {
    if (!fp) return EOF;
    --JS_OpenFileNum;
    return kv::platform::CommitFile(fp);
}

namespace kv::detail {

std::size_t CutLine(std::string& line, std::size_t maxGbkBytes, std::size_t maxUtf8Bytes) {
    bool hadEnd = !line.empty() && line.back() == '\n';
    if (hadEnd) line.pop_back();
    std::size_t gbkRoom = maxGbkBytes > 0 ? maxGbkBytes - 1 : 0;  // one byte for "\n"
    std::size_t utfRoom = maxUtf8Bytes > 0 ? maxUtf8Bytes - 1 : 0;
    std::string_view kept = kv::platform::CutToUtf8Bytes(line, utfRoom);
    if (kv::platform::GbkLength(kept) > gbkRoom) kept = kv::platform::CutToGbkBytes(kept, gbkRoom);
    line.resize(kept.size());
    line += '\n';
    return line.size();
}

namespace {

// Reads an int or a float from `s` at `pos` (leading blanks skipped), with '.' as
// the decimal point in every locale. False when no number starts there. A
// floating number too large for T reads as T's largest, `beyond` set.
template <typename T>
bool ParseNumber(std::string_view s, std::size_t& pos, std::size_t width, T& out, bool* beyond = nullptr) {
    while (const std::size_t n = SpaceAt(s, pos)) pos += n;
    std::size_t end = width ? std::min(s.size(), pos + width) : s.size();
    std::size_t start = pos;
    bool negative = false;
    if (start < end && (s[start] == '+' || s[start] == '-')) {
        negative = s[start] == '-';
        ++start;
    }
    // One sign at most: "--5" or "+-6" is no number (the converters below would
    // take the second sign and read them as 5 and -6).
    if (start < end && (s[start] == '+' || s[start] == '-')) return false;
    const char* first = s.data() + start;
    const char* last = s.data() + end;
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>) {
        r = std::from_chars(first, last, out);
        if (r.ec == std::errc::result_out_of_range) {
            // A number below the smallest is none, as kv::numbers::Read has it;
            // one above the largest reads as the type's largest, `beyond` set.
            std::string_view digits(first, static_cast<std::size_t>(r.ptr - first));
            std::size_t e = digits.find_first_of("eE");
            if (e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-') return false;
            out = std::numeric_limits<T>::max();
            if (beyond) *beyond = true;
            r.ec = std::errc();
        }
        if (r.ec != std::errc() || r.ptr == first) return false;
        if (negative) out = -out;
    } else {
        // The sign goes to the converter so that the smallest number reads too.
        const char* from = negative ? first - 1 : first;
        std::int64_t v = 0;
        r = std::from_chars(from, last, v);
        if (r.ptr == from) return false;
        if (r.ec == std::errc::result_out_of_range) {
            v = negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
            if (beyond) *beyond = true;
        }
        out = v;
    }
    pos = static_cast<std::size_t>(r.ptr - s.data());
    return true;
}

// End of the comma-separated field starting at `pos`.
std::size_t FieldEnd(std::string_view s, std::size_t pos) {
    while (pos < s.size() && s[pos] != ',' && s[pos] != '\n' && s[pos] != '\r') ++pos;
    return pos;
}

// A whole number beyond its type stops at the type's limit rather than wrapping
// round to some other value.
template <typename T, typename V>
T Saturate(V v) {
    if (v >= static_cast<V>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    if constexpr (std::is_signed_v<T>) {
        if (v <= static_cast<V>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    } else {
        // As scanf's %u: a negative number wraps, unless it is beyond every unsigned.
        if (v < 0 && v >= -static_cast<V>(std::numeric_limits<T>::max())) return static_cast<T>(static_cast<std::int64_t>(v));
        if (v < 0) return std::numeric_limits<T>::max();
    }
    return static_cast<T>(v);
}

void StoreInt(const ScanTarget& t, std::int64_t v) {
    switch (t.kind) {
    case ScanTarget::Int: *static_cast<int*>(t.ptr) = Saturate<int>(v); break;
    case ScanTarget::Long: *static_cast<long*>(t.ptr) = Saturate<long>(v); break;
    case ScanTarget::Unsigned: *static_cast<unsigned*>(t.ptr) = Saturate<unsigned>(v); break;
    case ScanTarget::Short: *static_cast<short*>(t.ptr) = Saturate<short>(v); break;
    case ScanTarget::Float: *static_cast<float*>(t.ptr) = static_cast<float>(v); break;
    case ScanTarget::Double: *static_cast<double*>(t.ptr) = static_cast<double>(v); break;
    case ScanTarget::String: *static_cast<std::string*>(t.ptr) = std::to_string(v); break;
    case ScanTarget::Chars: {
        std::string text = std::to_string(v);
        text.resize(std::min(text.size(), t.capacity - 1));
        std::memcpy(t.ptr, text.c_str(), text.size() + 1);
        break;
    }
    }
}

void StoreFloat(const ScanTarget& t, double v) {
    // A whole-number field has no value for "nan": it keeps the one it had.
    const bool whole = t.kind == ScanTarget::Int || t.kind == ScanTarget::Long || t.kind == ScanTarget::Unsigned ||
                       t.kind == ScanTarget::Short;
    if (whole && std::isnan(v)) return;
    if (whole) v = std::trunc(v);
    switch (t.kind) {
    case ScanTarget::Float: *static_cast<float*>(t.ptr) = static_cast<float>(v); break;
    case ScanTarget::Double: *static_cast<double*>(t.ptr) = v; break;
    case ScanTarget::Int: *static_cast<int*>(t.ptr) = Saturate<int>(v); break;
    case ScanTarget::Long: *static_cast<long*>(t.ptr) = Saturate<long>(v); break;
    case ScanTarget::Unsigned: *static_cast<unsigned*>(t.ptr) = Saturate<unsigned>(v); break;
    case ScanTarget::Short: *static_cast<short*>(t.ptr) = Saturate<short>(v); break;
    case ScanTarget::String:
    case ScanTarget::Chars: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", v);
        if (t.kind == ScanTarget::String) {
            *static_cast<std::string*>(t.ptr) = buf;
        } else {
            std::string text(buf);
            text.resize(std::min(text.size(), t.capacity - 1));
            std::memcpy(t.ptr, text.c_str(), text.size() + 1);
        }
        break;
    }
    }
}

void StoreText(const ScanTarget& t, std::string_view text) {
    switch (t.kind) {
    case ScanTarget::String: static_cast<std::string*>(t.ptr)->assign(text); break;
    case ScanTarget::Chars: {
        std::string_view kept = kv::platform::CutToUtf8Bytes(text, t.capacity - 1);
        std::memcpy(t.ptr, kept.data(), kept.size());
        static_cast<char*>(t.ptr)[kept.size()] = '\0';
        break;
    }
    default: {
        // A text into a number: read the number the text starts with.
        std::size_t pos = 0;
        double v = 0;
        if (ParseNumber(text, pos, 0, v)) StoreFloat(t, v);
        break;
    }
    }
}

}  // namespace

namespace {

thread_local ScanStop g_stop;

// Only blanks from `pos` to the end of the field.
bool RestIsBlank(std::string_view s, std::size_t pos) {
    const std::size_t end = FieldEnd(s, pos);
    while (const std::size_t n = SpaceAt(s, pos)) pos += n;
    return pos >= end;
}

// A finite number larger than its float or double target holds: the field is
// refused, as written, rather than stored as infinity or the type's limit.
bool FloatHolds(const ScanTarget& t, double v, bool beyond) {
    if (t.kind == ScanTarget::Float) return !beyond && !(std::isfinite(v) && std::fabs(v) > FLT_MAX);
    return t.kind != ScanTarget::Double || !beyond;
}

// A whole number written with a point or an exponent that its target cannot
// hold: the field is refused rather than stored as the type's limit.
bool FitsTarget(const ScanTarget& t, std::int64_t v) {
    switch (t.kind) {
    case ScanTarget::Int: return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    case ScanTarget::Short: return v >= std::numeric_limits<short>::min() && v <= std::numeric_limits<short>::max();
    case ScanTarget::Unsigned: return v >= 0 && v <= std::numeric_limits<unsigned>::max();
    default: return true;
    }
}

thread_local bool t_generalOnly = false;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A plain number that is the whole of its field, read at once: one sign at
// most, then digits (a whole-number conversion) or digits with one point
// among them (a real one), ended by a comma, the line end or the text's end.
// Stores it and moves `pos` to the field's end when the general reading
// stores the same value there; false, touching nothing, for every other
// field (blanks, an exponent, "250.0" for a whole number, a value its target
// cannot hold, ...), which the general reading then takes as it always has.
bool ReadPlainField(std::string_view s, std::size_t& pos, char conv, const ScanTarget* target) {
    const char* const begin = s.data() + pos;
    const char* const end = s.data() + s.size();
    const char* p = begin;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) ++p;
    const char* const digits = p;
    if (conv == 'd' || conv == 'i' || conv == 'u') {
        // Up to 18 digits: an int64 holds them with no check of overflow.
        std::int64_t v = 0;
        while (p < end && IsDigit(*p) && p - digits < 18) v = v * 10 + (*p++ - '0');
        if (p == digits || (p < end && IsDigit(*p))) return false;
        if (p < end && *p != ',' && *p != '\n' && *p != '\r') return false;
        if (negative) v = -v;
        if (target && target->kind != ScanTarget::Unsigned && !FitsTarget(*target, v)) return false;
        if (target) StoreInt(*target, v);
        pos = static_cast<std::size_t>(p - s.data());
        return true;
    }
    bool point = false, digit = false;
    for (; p < end; ++p) {
        if (IsDigit(*p)) digit = true;
        else if (*p == '.' && !point) point = true;
        else break;
    }
    if (!digit || (p < end && *p != ',' && *p != '\n' && *p != '\r')) return false;
    // The conversion the general reading makes of the same characters.
    double v = 0;
    const auto [stop, ec] = std::from_chars(digits, p, v, std::chars_format::general);
    if (stop != p || ec != std::errc() || !std::isfinite(v)) return false;
    if (negative) v = -v;
    if (target && !FloatHolds(*target, v, false)) return false;
    if (target) StoreFloat(*target, v);
    pos = static_cast<std::size_t>(p - s.data());
    return true;
}

}  // namespace

GeneralScanForTesting::GeneralScanForTesting() : outer_(t_generalOnly) { t_generalOnly = true; }
GeneralScanForTesting::~GeneralScanForTesting() { t_generalOnly = outer_; }

int ScanFields(std::string_view s, std::string_view f, const ScanTarget* targets, std::size_t count) {
    std::size_t pos = 0;      // in the text
    std::size_t next = 0;     // next target
    int stored = 0;
    bool converted = false;   // a conversion was tried with input left
    std::size_t i = 0;
    int conversion = -1;      // the place of the conversion being read
    g_stop = {};
    auto atEnd = [&] {
        std::size_t p = pos;
        while (const std::size_t n = SpaceAt(s, p)) p += n;
        return p >= s.size();
    };
    // Where the scan stops short of its conversions: the field it stopped at.
    auto stopAt = [&](std::size_t from) {
        while (const std::size_t n = BlankAt(s, from)) from += n;
        std::size_t end = FieldEnd(s, from);
        while (end > from && SpaceBefore(s, end)) end -= SpaceBefore(s, end);
        g_stop.field = conversion;
        g_stop.text.assign(s.substr(from, end - from));
        g_stop.ended = from >= s.size() || s[from] == '\n' || s[from] == '\r';
    };
    // A number is the whole of its field where the format ends the field after it.
    auto endsField = [&] {
        std::size_t k = i;
        while (k < f.size() && f[k] != '\n' && IsSpace(f[k])) ++k;
        return k >= f.size() || f[k] == ',' || f[k] == '\n';
    };
    while (i < f.size()) {
        char c = f[i];
        if (IsSpace(c)) {
            while (const std::size_t n = SpaceAt(s, pos)) pos += n;
            ++i;
            continue;
        }
        if (c != '%') {
            // A literal: blanks before it are skipped (fields are often padded).
            if (c != ' ')
                while (const std::size_t n = BlankAt(s, pos)) pos += n;
            if (pos >= s.size() || s[pos] != c) {
                // The line ended, or the next field starts where a separator should.
                if (c == ',' && (pos >= s.size() || s[pos] == '\n' || s[pos] == '\r')) {
                    ++conversion;
                    stopAt(pos);
                }
                break;
            }
            ++pos;
            ++i;
            continue;
        }
        ++i;
        if (i < f.size() && f[i] == '%') {
            if (pos >= s.size() || s[pos] != '%') break;
            ++pos;
            ++i;
            continue;
        }
        bool skip = false;
        if (i < f.size() && f[i] == '*') {
            skip = true;
            ++i;
        }
        std::size_t width = 0;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9') width = width * 10 + static_cast<std::size_t>(f[i++] - '0');
        while (i < f.size() && (f[i] == 'l' || f[i] == 'h' || f[i] == 'L')) ++i;
        char conv = i < f.size() ? f[i] : '\0';
        bool bareSkip = skip && !(conv == 'd' || conv == 'i' || conv == 'u' || conv == 'f' || conv == 'g' ||
                                  conv == 'e' || conv == 's' || conv == 'c' || conv == 'x' || conv == 'E' ||
                                  conv == 'G');
        if (!bareSkip) ++i;
        ++conversion;
        if (atEnd() && conv != 'c') {
            stopAt(pos);
            if (!converted) return -1;
            break;
        }
        converted = true;
        if (bareSkip) {
            pos = FieldEnd(s, pos);
            continue;
        }
        const ScanTarget* target = nullptr;
        if (!skip) {
            if (next >= count) break;  // more conversions than targets
            target = &targets[next];
        }
        const std::size_t fieldStart = pos;
        // Nothing but blanks may follow a number in its field: "1.0O" is no 1.0.
        const bool wholeField = width == 0 && endsField();
        const bool number = conv == 'd' || conv == 'i' || conv == 'u' || conv == 'f' || conv == 'g' ||
                            conv == 'e' || conv == 'E' || conv == 'G';
        if (wholeField && number && !t_generalOnly && ReadPlainField(s, pos, conv, target)) {
            if (target) {
                ++next;
                ++stored;
            }
            continue;
        }
        // A number that is its whole field reads as a dialog reads it typed.
        const std::string_view field = s.substr(fieldStart, FieldEnd(s, fieldStart) - fieldStart);
        if (wholeField && (conv == 'd' || conv == 'i' || conv == 'u')) {
            // "250.0" or "2.5E2" is the whole number it writes; a fraction or a
            // letter is a fault of the field, as is a number its target cannot hold.
            std::int64_t v = 0;
            if (!kv::numbers::ReadWhole(field, v) ||
                (target && target->kind != ScanTarget::Unsigned && !FitsTarget(*target, v))) {
                stopAt(fieldStart);
                break;
            }
            pos = fieldStart + field.size();
            if (target) StoreInt(*target, v);
        } else if (wholeField && (conv == 'f' || conv == 'g' || conv == 'e' || conv == 'E' || conv == 'G')) {
            double v = 0;
            kv::numbers::Reading reading = kv::numbers::Read(field, v);
            // "nan" and "inf" go in, for the file's reader to refuse by its field and line.
            if (reading == kv::numbers::Reading::None && ParseNumber(s, pos, 0, v) && !std::isfinite(v) &&
                RestIsBlank(s, pos))
                reading = kv::numbers::Reading::Number;
            if (reading != kv::numbers::Reading::Number || (target && !FloatHolds(*target, v, false))) {
                stopAt(fieldStart);
                break;
            }
            pos = fieldStart + field.size();
            if (target) StoreFloat(*target, v);
        } else if (conv == 'd' || conv == 'i' || conv == 'u' || conv == 'x') {
            std::int64_t v = 0;
            bool beyond = false;
            if (!ParseNumber(s, pos, width, v, &beyond)) {
                stopAt(fieldStart);
                break;
            }
            if (wholeField && !RestIsBlank(s, pos)) {
                // A hexadecimal field holds its digits and nothing else.
                stopAt(fieldStart);
                break;
            }
            if (target && target->kind != ScanTarget::Unsigned && (beyond || !FitsTarget(*target, v))) {
                // "2147483648" is no int: the field is named as written, never
                // as the int's largest value.
                stopAt(fieldStart);
                break;
            }
            if (target) StoreInt(*target, v);
        } else if (conv == 'f' || conv == 'g' || conv == 'e' || conv == 'E' || conv == 'G') {
            double v = 0;
            bool beyond = false;
            if (!ParseNumber(s, pos, width, v, &beyond) || (target && !FloatHolds(*target, v, beyond))) {
                stopAt(fieldStart);
                break;
            }
            if (target) StoreFloat(*target, v);
        } else if (conv == 's') {
            while (pos < s.size() && IsBlank(s[pos])) ++pos;
            std::size_t end = FieldEnd(s, pos);
            if (width && end - pos > width) {
                end = pos + kv::platform::CutToUtf8Bytes(s.substr(pos, end - pos), width).size();
            }
            std::size_t textEnd = end;
            while (textEnd > pos && IsBlank(s[textEnd - 1])) --textEnd;
            if (target) StoreText(*target, s.substr(pos, textEnd - pos));
            pos = end;
        } else if (conv == 'c') {
            if (pos >= s.size()) break;
            if (target) StoreText(*target, s.substr(pos, 1));
            ++pos;
        } else {
            break;  // a conversion this scanner does not know
        }
        if (target) {
            ++next;
            ++stored;
        }
    }
    return stored;
}

const ScanStop& LastScanStop() { return g_stop; }

}  // namespace kv::detail

const kv::detail::ScanStop& last_scan_stop() { return kv::detail::LastScanStop(); }

namespace {
bool ReadLine(std::string& line, int size, std::FILE* fp, bool skipComments, int* lines = nullptr) {
    if (!fp) return false;
    std::size_t mark = std::strlen(kCommentMark);
    // Past this many bytes a line is cut whatever follows (a character takes at
    // least one GBK byte and at most four in UTF-8), so the rest of a longer line
    // is only skipped: a file with no line end in it takes no more memory than a
    // line of its layout.
    const std::size_t room = 4 * static_cast<std::size_t>(std::max(size, 1)) + 8;
    for (;;) {
        line.clear();
        int ch;
        bool any = false;
        while ((ch = std::fgetc(fp)) != EOF) {
            any = true;
            if (ch == '\n') break;
            if (line.size() < room) line += static_cast<char>(ch);
        }
        if (!any) return false;
        if (lines) ++*lines;
        // The text ends at a zero byte, as the string it goes into would.
        if (std::size_t nul = line.find('\0'); nul != std::string::npos) line.resize(nul);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (skipComments && line.compare(0, mark, kCommentMark) == 0) continue;
        line += '\n';
        kv::detail::CutLine(line, static_cast<std::size_t>(size > 1 ? size - 1 : 1),
                            std::numeric_limits<std::size_t>::max());
        return true;
    }
}

}  // namespace

bool fgets_skip_comment(std::string& line, int size, std::FILE* fp) { return ReadLine(line, size, fp, true); }
bool fgets_skip_comment(std::string& line, int size, std::FILE* fp, int& lines) {
    return ReadLine(line, size, fp, true, &lines);
}
bool fgets_line(std::string& line, int size, std::FILE* fp) { return ReadLine(line, size, fp, false); }

std::size_t blank_length(std::string_view text) { return BlankAt(text, 0); }

std::size_t unicode_blank_length(std::string_view text) {
    if (text.empty()) return 0;
    const auto c = static_cast<unsigned char>(text[0]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    if (text.size() >= 2 && c == 0xC2) {
        const auto d = static_cast<unsigned char>(text[1]);
        return d == 0x85 || d == 0xA0 ? 2 : 0;  // NEL, no-break space
    }
    if (text.size() < 3) return 0;
    const auto b1 = static_cast<unsigned char>(text[1]), b2 = static_cast<unsigned char>(text[2]);
    const unsigned code = (c & 0x0Fu) << 12 | (b1 & 0x3Fu) << 6 | (b2 & 0x3Fu);
    if ((c & 0xF0) != 0xE0 || (b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) return 0;
    const bool blank = code == 0x1680 || (code >= 0x2000 && code <= 0x200A) || code == 0x2028 || code == 0x2029 ||
                       code == 0x202F || code == 0x205F || code == 0x3000;
    return blank ? 3 : 0;
}

std::string_view unicode_trimmed(std::string_view text) {
    while (const std::size_t n = unicode_blank_length(text)) text.remove_prefix(n);
    // A blank at the end: its bytes counted back from the last one.
    for (bool more = true; more;) {
        more = false;
        for (std::size_t n = 1; n <= 3 && n <= text.size(); ++n)
            if (unicode_blank_length(text.substr(text.size() - n)) == n) {
                text.remove_suffix(n);
                more = true;
                break;
            }
    }
    return text;
}

namespace kv::numbers {

namespace {
// The sign and what follows it; from_chars takes a leading '-' but no '+'. A
// digit or the point must follow: "--50", "+-5", "-inf" are no numbers.
bool SplitSign(std::string_view& text, bool& negative) {
    negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    return !text.empty() && ((text.front() >= '0' && text.front() <= '9') || text.front() == '.');
}
}  // namespace

Reading Read(std::string_view text, double& out) {
    text = unicode_trimmed(text);
    bool negative = false;
    if (!SplitSign(text, negative)) return Reading::None;
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    if (end != text.data() + text.size()) return Reading::None;
    if (ec == std::errc::result_out_of_range) {
        const std::size_t e = text.find_first_of("eE");
        if (e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-') return Reading::None;
        out = negative ? -HUGE_VAL : HUGE_VAL;
        return Reading::PastDouble;
    }
    if (ec != std::errc() || !std::isfinite(v)) return Reading::None;
    out = negative ? -v : v;
    return Reading::Number;
}

bool ReadWhole(std::string_view text, std::int64_t& out) {
    text = unicode_trimmed(text);
    std::string_view digits = text;
    bool negative = false;
    if (!SplitSign(digits, negative)) return false;
    if (digits.find_first_not_of("0123456789") == std::string_view::npos) {
        // Read exactly, past what a double holds to a unit.
        std::uint64_t v = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        if (ec != std::errc() || end != digits.data() + digits.size()) return false;
        const std::uint64_t most = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
        if (v > most) return false;
        out = negative ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
        return true;
    }
    double v = 0;
    if (Read(text, v) != Reading::Number || v != std::trunc(v) || std::fabs(v) >= 9.2e18) return false;
    out = static_cast<std::int64_t>(v);
    return true;
}

}  // namespace kv::numbers

int count_fields(std::string_view line) {
    while (const std::size_t n = SpaceBefore(line, line.size())) line.remove_suffix(n);
    while (const std::size_t n = SpaceAt(line, 0)) line.remove_prefix(n);
    if (line.empty()) return 0;
    int fields = 1;
    for (char c : line)
        if (c == ',') ++fields;
    return fields;
}

int read_one_unit_from_string(std::string& unit, const char* line, int* position) {
    unit.clear();
    if (!line || !position || *position < 0) return 0;
    std::size_t len = std::strlen(line);
    std::size_t p = static_cast<std::size_t>(*position);
    const std::string_view text(line, len);
    // A list typed in a dialog may hold any Unicode blank (a pasted no-break
    // space, a thin space) between its units.
    auto separator = [&](std::size_t at) -> std::size_t { return text[at] == ',' ? 1 : unicode_blank_length(text.substr(at)); };
    while (p < len && separator(p)) p += separator(p);
    while (p < len && !separator(p)) unit += line[p++];
    *position = static_cast<int>(p);
    return static_cast<int>(unit.size());
}

int if_file_exist(const char* name) {
    return name && (kv::platform::FileExists(name) || kv::platform::DirectoryExists(name)) ? 1 : 0;
}

int MakeDirectory(const char* path) { return path && kv::platform::MakeDirectories(path) ? 1 : 0; }

int RemoveFile_InWorkPath(const char* name) {
    if (!name || !*name) return 0;
    std::string p = kv::platform::ResolveExisting(G_strWorkPath + name);
    return !p.empty() && std::remove(p.c_str()) == 0 ? 1 : 0;
}

// ---- formatted text with GBK column widths ------------------------------------

namespace {

// One value through snprintf with its own conversion.
template <typename T>
void AppendFormatted(std::string& out, const std::string& directive, T value) {
    int n = std::snprintf(nullptr, 0, directive.c_str(), value);
    if (n <= 0) return;
    std::string piece(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(piece.data(), piece.size(), directive.c_str(), value);
    piece.resize(static_cast<std::size_t>(n));
    out += piece;
}

// printf whose "%s" widths and precisions of "%s" count the columns of a
// fixed-pitch report, two for a Chinese character (its two bytes in GBK), so the
// tables that modules write as padded text keep their columns.
std::string FormatGbk(const char* format, std::va_list& args) {
    std::string out;
    for (const char* p = format; *p;) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        const char* start = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        std::string flags;
        while (*p && std::strchr("-+ #0'", *p)) flags += *p++;
        int width = -1, precision = -1;
        if (*p == '*') {
            width = va_arg(args, int);
            ++p;
            if (width < 0) {
                flags += '-';
                width = -width;
            }
        } else if (std::isdigit(static_cast<unsigned char>(*p))) {
            width = 0;
            while (std::isdigit(static_cast<unsigned char>(*p))) width = std::min(width * 10 + (*p++ - '0'), 100000);
        }
        if (*p == '.') {
            ++p;
            precision = 0;
            if (*p == '*') {
                precision = va_arg(args, int);
                ++p;
            } else {
                while (std::isdigit(static_cast<unsigned char>(*p)))
                    precision = std::min(precision * 10 + (*p++ - '0'), 100000);
            }
        }
        std::string length;
        while (*p && std::strchr("hlLqjzt", *p)) length += *p++;
        const char conversion = *p;
        if (!conversion) {
            out.append(start);  // a lone '%' at the end stays as written
            break;
        }
        ++p;
        std::string directive = "%" + flags;
        if (width >= 0) directive += std::to_string(width);
        if (precision >= 0) directive += "." + std::to_string(precision);
        switch (conversion) {
            case 'd':
            case 'i':
                directive += length + conversion;
                if (length == "l") AppendFormatted(out, directive, va_arg(args, long));
                else if (length == "ll" || length == "q" || length == "j") AppendFormatted(out, directive, va_arg(args, long long));
                else if (length == "z" || length == "t") AppendFormatted(out, directive, va_arg(args, std::ptrdiff_t));
                else AppendFormatted(out, directive, va_arg(args, int));
                break;
            case 'o':
            case 'u':
            case 'x':
            case 'X':
                directive += length + conversion;
                if (length == "l") AppendFormatted(out, directive, va_arg(args, unsigned long));
                else if (length == "ll" || length == "q" || length == "j")
                    AppendFormatted(out, directive, va_arg(args, unsigned long long));
                else if (length == "z" || length == "t") AppendFormatted(out, directive, va_arg(args, std::size_t));
                else AppendFormatted(out, directive, va_arg(args, unsigned));
                break;
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                if (length == "L") AppendFormatted(out, directive + "L" + conversion, va_arg(args, long double));
                else AppendFormatted(out, directive + conversion, va_arg(args, double));
                break;
            case 'c':
                AppendFormatted(out, directive + 'c', va_arg(args, int));
                break;
            case 'p':
                AppendFormatted(out, directive + 'p', va_arg(args, void*));
                break;
            case 's': {
                const char* arg = va_arg(args, const char*);
                std::string_view text = arg ? std::string_view(arg) : std::string_view("(null)");
                if (precision >= 0) text = kv::platform::CutToGbkBytes(text, static_cast<std::size_t>(precision));
                std::size_t columns = kv::platform::GbkLength(text);
                std::string pad = width > 0 && columns < static_cast<std::size_t>(width)
                                      ? std::string(static_cast<std::size_t>(width) - columns, ' ')
                                      : std::string();
                if (flags.find('-') != std::string::npos) (out += text) += pad;
                else (out += pad) += text;
                break;
            }
            case 'n':
                (void)va_arg(args, void*);  // nothing is stored through a report text
                break;
            default:
                out.append(start, p);  // an unknown conversion stays as written
                break;
        }
    }
    return out;
}

}  // namespace

std::string vsprintf_gbk(const char* format, va_list args) {
    if (!format) return {};
    va_list copy;
    va_copy(copy, args);
    std::string out = FormatGbk(format, copy);
    va_end(copy);
    return out;
}

namespace {

// One directive of the kinds that messages and design values use most: "%d",
// "%i" and "%s" with no more than a width ("%ld" too), and "%f" with a width and
// a precision, none with flags. `p` is after the '%'; false for anything else.
struct Directive {
    int width = 0, precision = 6;
    bool isLong = false;
    char conversion = 0;
    const char* next = nullptr;
};

bool ReadCommonDirective(const char* p, Directive& d) {
    if (*p == '%') {
        d.conversion = '%';
        d.next = p + 1;
        return true;
    }
    if (*p == '0') return false;  // a flag
    while (*p >= '0' && *p <= '9') {
        d.width = d.width * 10 + (*p++ - '0');
        if (d.width > 1000) return false;
    }
    bool precise = false;
    if (*p == '.') {
        ++p;
        precise = true;
        d.precision = 0;
        while (*p >= '0' && *p <= '9') {
            d.precision = d.precision * 10 + (*p++ - '0');
            if (d.precision > 100) return false;
        }
    }
    if (*p == 'l') {
        d.isLong = true;
        ++p;
    }
    d.conversion = *p;
    d.next = p + 1;
    switch (*p) {
        case 'f': return true;
        case 'd':
        case 'i': return !precise;
        case 's': return !precise && !d.isLong && d.width == 0;
        default: return false;
    }
}

// printf's text of a format made only of those directives, without printf;
// false (nothing taken from `args`) for any other format.
bool FormatCommon(const char* format, va_list args, std::string& out) {
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        Directive d;
        if (!ReadCommonDirective(p + 1, d)) return false;
        p = d.next - 1;
    }
    for (const char* p = format; *p;) {
        const char* literal = std::strchr(p, '%');
        if (!literal) {
            out.append(p);
            break;
        }
        out.append(p, literal);
        Directive d;
        ReadCommonDirective(literal + 1, d);
        p = d.next;
        if (d.conversion == '%') {
            out += '%';
        } else if (d.conversion == 'f') {
            append_fixed(out, va_arg(args, double), d.width, d.precision);
        } else if (d.conversion == 's') {
            const char* text = va_arg(args, const char*);
            out += text ? text : "(null)";
        } else {
            char digits[24];
            const long value = d.isLong ? va_arg(args, long) : va_arg(args, int);
            const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
            const std::size_t n = static_cast<std::size_t>(end - digits);
            if (n < static_cast<std::size_t>(d.width)) out.append(static_cast<std::size_t>(d.width) - n, ' ');
            out.append(digits, n);
        }
    }
    return true;
}

}  // namespace

std::string vformat_text(const char* format, va_list args) {
    if (!format) return {};
    {
        std::string text;
        va_list copy;
        va_copy(copy, args);
        const bool common = FormatCommon(format, copy, text);
        va_end(copy);
        if (common) return text;
    }
    va_list copy;
    va_copy(copy, args);
    // Most texts are short: formatted once where they fit, again at their length
    // where they do not.
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    va_copy(copy, args);
    std::vsnprintf(text.data(), text.size(), format, copy);
    va_end(copy);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

std::string format_text(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = vformat_text(format, args);
    va_end(args);
    return out;
}

std::string sprintf_gbk(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = vsprintf_gbk(format, args);
    va_end(args);
    return out;
}

void append_fixed(std::string& out, double value, int width, int precision) {
    char text[400];  // the widest double in "%.*f" with the precisions reports use
    std::size_t n = 0;
    if (std::isfinite(value) && precision >= 0 && precision <= 20) {
        // std::to_chars rounds exactly as printf does, many times faster.
        const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
        if (ec == std::errc()) n = static_cast<std::size_t>(end - text);
    }
    if (n == 0) {
        const int k = std::snprintf(text, sizeof text, "%.*f", precision, value);
        n = k > 0 ? std::min(static_cast<std::size_t>(k), sizeof text - 1) : 0;
    }
    if (width > 0 && n < static_cast<std::size_t>(width)) out.append(static_cast<std::size_t>(width) - n, ' ');
    out.append(text, n);
}

std::size_t put_fixed_float(char* to, float value, int precision) {
    static constexpr double kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    // A float's 24 bits times at most 20 keep to 44, so `scaled` is the exact
    // value; rounded to a whole number in the current mode it is what printf's
    // digits make of the exact value. Larger values go the long way.
    if (precision < 0 || precision > 6 || !(std::fabs(value) < 1.0e12f)) return 0;
    const double scaled = static_cast<double>(value) * kScale[precision];
    auto whole = static_cast<std::uint64_t>(std::nearbyint(std::fabs(scaled)));
    // At most a sign, 12 whole digits (19 with the decimals), a point.
    char text[kFixedFloatChars];
    char* end = text + sizeof text;
    char* p = end;
    for (int k = 0; k < precision; ++k, whole /= 10) *--p = static_cast<char>('0' + whole % 10);
    if (precision > 0) *--p = '.';
    do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    if (std::signbit(value)) *--p = '-';  // printf keeps the sign of a value rounded to zero
    const std::size_t n = static_cast<std::size_t>(end - p);
    std::memcpy(to, p, n);
    return n;
}

void append_fixed_float(std::string& out, float value, int precision) {
    char text[kFixedFloatChars];
    const std::size_t n = put_fixed_float(text, value, precision);
    if (n == 0)
        append_fixed(out, value, 0, precision);
    else
        out.append(text, n);
}

int fprintf_gbk(std::FILE* fp, const char* format, ...) {
    if (!fp) return -1;
    va_list args;
    va_start(args, format);
    std::string out = vsprintf_gbk(format, args);
    va_end(args);
    if (std::fwrite(out.data(), 1, out.size(), fp) != out.size()) return -1;
    return static_cast<int>(out.size());
}

// ---- numbers of the data files ----------------------------------------------------

namespace {

// Whether `text` reads back as `value` into a target of its type: the scanner
// reads a double and stores it (as a float for a float target).
template <typename T>
bool ReadsBack(const char* text, T value) {
    double read = 0;
    const char* end = text + std::strlen(text);
    const auto r = std::from_chars(text, end, read);
    return r.ec == std::errc() && r.ptr == end && static_cast<T>(read) == value;
}

template <typename T>
std::string KeptFixed(T value, int decimals) {
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 60), static_cast<double>(value));
    if (!std::isfinite(value) || ReadsBack(text, value)) return text;
    const int most = std::is_same_v<T, float> ? 9 : 17;
    for (int digits = 1; digits < most; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (ReadsBack(text, value)) return text;
    }
    std::snprintf(text, sizeof text, "%.*g", most, static_cast<double>(value));
    return text;
}

// The decimals of a "%f" or "%.3f" directive (its text after the '%'); -1 for
// one with a width or a flag, which is written as printf writes it.
int Decimals(const std::string& flags) {
    if (flags.empty()) return 6;
    if (flags.size() < 2 || flags.size() > 3 || flags[0] != '.') return -1;
    int decimals = 0;
    for (std::size_t k = 1; k < flags.size(); ++k) {
        if (flags[k] < '0' || flags[k] > '9') return -1;
        decimals = decimals * 10 + (flags[k] - '0');
    }
    return decimals;
}

}  // namespace

std::string kept_fixed(float value, int decimals) { return KeptFixed(value, decimals); }
std::string kept_fixed(double value, int decimals) { return KeptFixed(value, decimals); }

int kv::detail::FprintfKept(std::FILE* fp, const char* format, const DataArg* args, std::size_t count) {
    std::string out;
    std::size_t next = 0;
    for (const char* p = format; *p;) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        const char* start = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        while (*p && std::strchr("-+ #0.123456789", *p)) ++p;
        const std::string flags(start + 1, p);
        while (*p && std::strchr("hlLqjzt", *p)) ++p;
        const char conversion = *p;
        if (!conversion || next >= count) {
            out.append(start);  // a conversion without a value stays as written
            break;
        }
        ++p;
        const DataArg& arg = args[next++];
        const std::string directive = "%" + flags;
        const bool real = std::strchr("fFeEgGaA", conversion) != nullptr;
        if (arg.kind == DataArg::Text) {
            AppendFormatted(out, directive + 's', arg.text ? arg.text : "");
        } else if (arg.kind == DataArg::Whole) {
            if (real) AppendFormatted(out, directive + conversion, static_cast<double>(arg.whole));
            else AppendFormatted(out, directive + "ll" + conversion, arg.whole);
        } else if (!real) {
            AppendFormatted(out, directive + "ll" + conversion, static_cast<long long>(arg.real));
        } else if (const int decimals = Decimals(flags); conversion == 'f' && decimals >= 0) {
            out += arg.kind == DataArg::Float ? kept_fixed(static_cast<float>(arg.real), decimals)
                                              : kept_fixed(arg.real, decimals);
        } else {
            AppendFormatted(out, directive + conversion, arg.real);
        }
    }
    if (!fp || std::fwrite(out.data(), 1, out.size(), fp) != out.size()) return -1;
    return static_cast<int>(out.size());
}
