#include "base/datacheck.h"

#include "base/error.h"
#include "base/numbers.h"
#include "base/textio.h"
#include "platform/services.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace kv::check {

std::string_view Trimmed(std::string_view text) { return unicode_trimmed(text); }

namespace {

template <class T>
std::string Plain(T value) {
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    std::string s(text, result.ptr);
    if (s == "-0") s = "0";
    return s;
}

std::string WithUnit(const FieldRange& range, const std::string& value) {
    return range.unit && *range.unit ? value + " " + range.unit : value;
}

// `value` is compared as a float where the field keeps one; `shown` is how the
// message names it (the text as typed, or the value written plainly).
std::string Refusal(const FieldRange& range, double value, bool asFloat, const std::string& shown,
                    bool pastDouble = false) {
    const std::string name = FieldLabel(range);
    if (std::isnan(value) || (std::isinf(value) && !pastDouble)) return name + " " + shown + " 不是一个数";
    double v = value, lo = range.min, hi = range.max;
    if (asFloat && std::fabs(value) <= FLT_MAX) {
        v = static_cast<float>(value);
        lo = static_cast<float>(range.min);
        hi = static_cast<float>(range.max);
    }
    if (range.minOpen ? !(v > lo) : v < lo)
        return name + " " + WithUnit(range, shown) + (range.minOpen ? " 必须大于 " : " 不能小于 ") +
               WithUnit(range, FormatNumber(range.min));
    if (v > hi) return name + " " + WithUnit(range, shown) + " 不能超过 " + WithUnit(range, FormatNumber(range.max));
    return {};
}

// The ASCII character a full-width digit, point, sign or exponent letter
// (U+FF0B "＋", U+FF0D "－", U+FF0E "．", U+FF10..FF19 "０".."９", U+FF25 "Ｅ",
// U+FF45 "ｅ"; three bytes of UTF-8) at the start of `text` stands for, or 0.
char WideAscii(std::string_view text) {
    if (text.size() < 3 || text[0] != '\xEF') return 0;
    const auto b1 = static_cast<unsigned char>(text[1]), b2 = static_cast<unsigned char>(text[2]);
    if (b1 == 0xBC && (b2 == 0x8B || b2 == 0x8D || b2 == 0x8E || (b2 >= 0x90 && b2 <= 0x99) || b2 == 0xA5))
        return static_cast<char>(b2 - 0x60);
    if (b1 == 0xBD && b2 == 0x85) return 'e';
    return 0;
}

// The full-width characters of a number in `text`, each once ("２５０" gives "２５０").
std::string WideCharacters(std::string_view text) {
    std::string found;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (WideAscii(text.substr(i))) {
            const std::string_view c = text.substr(i, 3);
            if (found.find(c) == std::string::npos) found += c;
            i += 2;
        }
    return found;
}

// The refusal of a text that is no number of the field's kind.
std::string Unreadable(const FieldRange& range, std::string_view typed, bool whole) {
    const std::string name = FieldLabel(range);
    if (typed.empty()) return name + " 没有填写, 请输入一个" + (whole ? "整数" : "数");
    std::string message = name + " \"" + std::string(typed) + "\" 不是一个" + (whole ? "整数" : "数");
    if (typed.find(',') != std::string_view::npos) message += " (小数点请用 \".\")";
    if (const std::string wide = WideCharacters(typed); !wide.empty())
        message += " (全角字符 \"" + wide + "\" 请改为半角数字、小数点和正负号)";
    return message;
}

}  // namespace

std::string FieldLabel(const FieldRange& range) {
    std::string label = range.label ? range.label : "";
    // A closing bracket of either width ends the unit.
    for (const char* open : {"(", "\xEF\xBC\x88"}) {
        const std::size_t at = label.rfind(open);
        if (at != std::string::npos && at > 0 && (label.back() == ')' || label.ends_with("\xEF\xBC\x89"))) {
            label.erase(at);
            break;
        }
    }
    while (!label.empty() && (label.back() == ' ' || label.back() == ':')) label.pop_back();
    return label;
}

namespace {

using kv::numbers::Reading;

// The one reading of a number, which also tells a number written whole but
// too large for a double ("1e309") from a text that is none. Typed (`wide`),
// full-width digits, point, sign and exponent read as their ASCII forms, as a
// Chinese input method in full-width mode types them; a data file holds ASCII.
Reading Read(std::string_view text, double& out, bool wide = true) {
    text = Trimmed(text);
    std::string folded;
    if (wide && !WideCharacters(text).empty()) {
        for (std::size_t i = 0; i < text.size(); ++i)
            if (const char c = WideAscii(text.substr(i))) {
                folded += c;
                i += 2;
            } else {
                folded += text[i];
            }
        text = folded;
    }
    return kv::numbers::Read(text, out);
}

}  // namespace

bool ReadNumber(std::string_view text, double& out) {
    double v = 0;
    if (Read(text, v) != Reading::Number) return false;
    out = v;
    return true;
}

namespace {
bool IsWhole(double v) { return std::isfinite(v) && v == std::trunc(v); }
}  // namespace

bool ReadInt(std::string_view text, int& out) {
    double v = 0;
    if (!ReadNumber(text, v) || !IsWhole(v) || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

std::string FormatNumber(float value) { return Plain(value); }
std::string FormatNumber(double value) { return Plain(value); }

double AsTyped(float value) { return std::strtod(Plain(value).c_str(), nullptr); }

namespace {
// A stored value as a message names it: plainly, but a number of thirty digits
// reads better in its short form ("1e+30").
template <class T>
std::string Named(T value) {
    if (!std::isfinite(value)) return PlainNumber(value);
    // A value a float field keeps is named as that float (5.01, not the
    // digits of its double): the value as the dialog shows it.
    if constexpr (std::is_same_v<T, double>)
        if (const auto kept = static_cast<float>(value);
            std::fabs(value) <= FLT_MAX && static_cast<double>(kept) == value)
            return Named(kept);
    if (std::fabs(value) < 1e15) return FormatNumber(value);
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}
}  // namespace

std::string RangeRefusal(const FieldRange& range, double value) { return Refusal(range, value, false, Named(value)); }
std::string RangeRefusal(const FieldRange& range, float value) { return Refusal(range, value, true, Named(value)); }
std::string RangeRefusal(const FieldRange& range, int value) {
    return Refusal(range, value, false, std::to_string(value));
}

namespace {
// A number of the field's kind, read from the typed text: "" with `value` set,
// or the refusal. A whole-number field takes every whole value however written
// ("250.", "2.5E2") and names a fraction rather than cutting it.
std::string ReadTyped(const FieldRange& range, std::string_view& typed, bool asFloat, double& value,
                      bool wide = true) {
    typed = Trimmed(typed);
    const Reading reading = Read(typed, value, wide);
    if (reading == Reading::None) return Unreadable(range, typed, range.whole);
    // Past a double, as past a float: named as typed and refused by the range.
    if (reading == Reading::PastDouble) return Refusal(range, value, asFloat, std::string(typed), true);
    if (range.whole && !IsWhole(value)) return FieldLabel(range) + " " + WithUnit(range, std::string(typed)) + " 应为整数";
    return Refusal(range, value, asFloat, std::string(typed));
}
}  // namespace

std::string ReadField(const FieldRange& range, std::string_view typed, float& out) {
    double v = 0;
    std::string refusal = ReadTyped(range, typed, true, v);
    // A float holds no more than FLT_MAX: a larger number would be kept as infinity.
    if (refusal.empty() && std::fabs(v) > FLT_MAX) refusal = Unreadable(range, typed, range.whole);
    if (refusal.empty()) out = static_cast<float>(v);
    return refusal;
}

std::string ReadField(const FieldRange& range, std::string_view typed, int& out) {
    FieldRange asWhole = range;
    asWhole.whole = true;
    double v = 0;
    std::string refusal = ReadTyped(asWhole, typed, false, v);
    // Past an int, though inside a range wider than one.
    if (refusal.empty() && (v < INT_MIN || v > INT_MAX)) refusal = Unreadable(range, typed, true);
    if (refusal.empty()) out = static_cast<int>(v);
    return refusal;
}

void DataCheck::Add(std::string fault, bool between) {
    if (fault.empty()) return;
    if (m_message.empty()) m_message = fault;
    m_faults.push_back(std::move(fault));
    m_between.push_back(between);
}

std::string DataCheck::all() const {
    std::string text;
    for (const std::string& fault : m_faults) text += (text.empty() ? "" : "\n") + fault;
    return text;
}

std::string DataCheck::values() const {
    std::string text;
    for (std::size_t i = 0; i < m_faults.size(); ++i)
        if (!m_between[i]) text += (text.empty() ? "" : "\n") + m_faults[i];
    return text;
}

DataCheck& DataCheck::In(const FieldRange& range, float value) {
    Add(RangeRefusal(range, value));
    return *this;
}
DataCheck& DataCheck::In(const FieldRange& range, double value) {
    Add(RangeRefusal(range, value));
    return *this;
}
DataCheck& DataCheck::In(const FieldRange& range, int value) {
    Add(RangeRefusal(range, value));
    return *this;
}

std::string LineFault(int line, int field, int fields, const FieldRange* range, const std::string& text, bool ended) {
    const std::string where = "第" + std::to_string(line) + "行";
    const std::string name = range ? FieldLabel(*range) : "第" + std::to_string(field + 1) + "项";
    if (ended) return where + "缺少 " + name + " 起的 " + std::to_string(fields - field) + " 项数据";
    std::string refusal;
    double v = 0;
    std::string_view typed = text;
    // Read as the data file's scanner reads it: ASCII only.
    if (range)
        refusal = ReadTyped(*range, typed, false, v, false);
    else if (Read(text, v, false) == Reading::None)
        refusal = Unreadable(FieldRange{name.c_str(), "", 0, 0}, text, false);
    // A number inside its range that its field still cannot hold (past an int,
    // a float or a double).
    if (refusal.empty()) refusal = name + " \"" + text + "\" 不能读入";
    return where + " " + refusal;
}

std::string PlainNumber(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char text[64];
    if (std::fabs(value) >= 1e15) {
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }
    // Six significant digits as the dialogs show them, without the exponent.
    std::snprintf(text, sizeof text, "%.*f", std::fabs(value) >= 1e5 ? 0 : 6, value);
    std::string s = text;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

bool DataCheck::Take(const char* field, double value, const std::string& rule, bool between) {
    const bool first = m_message.empty();
    Add(std::string(field) + " = " + PlainNumber(value) + " " + rule + ", 不能计算 !", between);
    return first;
}

DataCheck& DataCheck::Number(const char* field, double value) {
    if (!std::isfinite(value)) Take(field, value, "不是一个数");
    return *this;
}

DataCheck& DataCheck::Positive(const char* field, double value) {
    if (!std::isfinite(value)) return Number(field, value);
    if (!(value > 0)) Take(field, value, "应大于 0");
    return *this;
}

DataCheck& DataCheck::AtLeast(const char* field, double value, double min) {
    if (!std::isfinite(value)) return Number(field, value);
    if (value < min) Take(field, value, "不能小于 " + PlainNumber(min));
    return *this;
}

DataCheck& DataCheck::Below(const char* field, double value, const char* limitField, double limit) {
    // A rule between two fields says nothing new once a value is refused.
    if (!ok()) return *this;
    if (!std::isfinite(value)) return Number(field, value);
    // The bound as its float field or float sum holds it: 90.90909, not 90.909088.
    if (!(value < limit)) Take(field, value, std::string("应小于") + limitField + " " + Named(limit), true);
    return *this;
}

namespace {
std::string BoundRefusal(const FieldRange& range, double value, const char* rule, const std::string& boundField,
                         double bound) {
    return FieldLabel(range) + " " + WithUnit(range, Named(value)) + rule + boundField + " " +
           WithUnit(range, Named(bound));
}
}  // namespace

DataCheck& DataCheck::NotAbove(const FieldRange& range, double value, const std::string& boundField, double bound) {
    if (ok() && value > bound) Add(BoundRefusal(range, value, " 不能超过 ", boundField, bound), true);
    return *this;
}

DataCheck& DataCheck::NotBelow(const FieldRange& range, double value, const std::string& boundField, double bound) {
    if (ok() && value < bound) Add(BoundRefusal(range, value, " 不能小于 ", boundField, bound), true);
    return *this;
}

DataCheck& DataCheck::Under(const FieldRange& range, double value, const std::string& boundField, double bound) {
    if (ok() && !(value < bound)) Add(BoundRefusal(range, value, " 应小于 ", boundField, bound), true);
    return *this;
}

DataCheck& DataCheck::Fail(const std::string& message) {
    Add(message);
    return *this;
}

DataCheck& DataCheck::Conflict(const std::string& message) {
    if (ok()) Add(message, true);
    return *this;
}

namespace {
// A number, even one past a double: its range refuses it by name. ASCII only,
// as the span parsers read it.
bool ReadsAsNumber(const std::string& part) {
    double v = 0;
    return !part.empty() && part == Trimmed(part) && Read(part, v, false) != Reading::None;
}
}  // namespace

namespace {
// A repeat count: a sign and digits only, as the parsers read it whole. "2.7"
// or "1e1" would be cut to 2 or 1 spans.
bool ReadsAsCount(std::string_view part) {
    if (!part.empty() && (part.front() == '+' || part.front() == '-')) part.remove_prefix(1);
    if (part.empty()) return false;
    for (char c : part)
        if (c < '0' || c > '9') return false;
    return true;
}
}  // namespace

bool SpanTokenReads(const std::string& token) {
    const std::size_t star = token.find('*');
    if (star == std::string::npos) return ReadsAsNumber(token);
    return ReadsAsNumber(token.substr(0, star)) && ReadsAsCount(std::string_view(token).substr(star + 1));
}

std::string SpanRangeRefusal(const FieldRange& range, const std::string& text, bool placed, long long* spans) {
    std::string unit, refusal;
    int pos = 0;
    long long count = 0;
    while (read_one_unit_from_string(unit, text.c_str(), &pos) > 0) {
        if (!SpanTokenReads(unit)) continue;
        const std::size_t star = unit.find('*');
        if (refusal.empty()) {
            // Named by the span the token starts at, as a list's spans are named.
            std::string label;
            FieldRange entry = range;
            if (placed) {
                label = FieldLabel(range) + "的第" + std::to_string(count + 1) + "跨" +
                        (*range.unit ? std::string("(") + range.unit + ")" : "");
                entry.label = label.c_str();
            }
            // Read as typed: a length past a float ("1e39") is named as written, no infinity.
            float length = 0;
            refusal = ReadField(entry, unit.substr(0, star), length);
        }
        const long long n =
            star == std::string::npos ? 1 : std::max(0LL, std::strtoll(unit.c_str() + star + 1, nullptr, 10));
        // Counts past a long long's reach stay at its largest: more than any list holds.
        count = n > LLONG_MAX - count ? LLONG_MAX : count + n;
    }
    if (spans) *spans = count;
    return refusal;
}

std::string SpanTokenMessage(const std::string& field, const std::string& token) {
    return field + "中的 " + token + " 不是跨长 (L 或 L*n), 跨长输入有误 !";
}

bool ShowRefusal(const DataCheck& check) {
    if (check.ok()) return false;
    kv::MessageBox(check.message(), kv::MB_OK | kv::MB_ICONWARNING);
    return true;
}

bool Passes(const DataCheck& check) {
    if (check.ok()) return true;
    tell_error(kv::err::kDataError, check.message());
    return false;
}

}  // namespace kv::check
