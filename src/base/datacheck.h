#pragma once
// The check of a member's data before its calculation: values that no member
// can have (a thickness of 0, a cover as deep as the section, a factor below 0,
// a number that is none) are refused with a message that names the field and
// the value. A module lists its fields in one function; the first fault wins.
#include <string>
#include <string_view>
#include <vector>

namespace kv::check {

// One input field's range, as a module's table declares it: the label the
// dialog shows ("板厚t(mm)"), the unit its value is in ("mm", "" for a pure
// number) and the bounds a member can have. Dialogs, data checks and the reads
// of data files refuse from the same entry, with the same words.
struct FieldRange {
    const char* label;
    const char* unit;
    double min;
    double max;
    bool minOpen = false;  // above min rather than at least min (a thickness above 0)
    bool whole = false;    // an integer field
};

// The label without its unit: "板厚t(mm)" → "板厚t".
std::string FieldLabel(const FieldRange& range);

// The text without the Unicode blanks (White_Space: ASCII blanks, no-break
// spaces, the full-width space U+3000, ...) around it; UTF-8.
std::string_view Trimmed(std::string_view text);

// The one reading of a typed number: blanks around it, an optional sign, a
// decimal point (never a comma, no group separators), an exponent read whole;
// nothing else before or after it. Full-width digits, point, sign and exponent
// ("２５０", "．", "－", "＋", "Ｅ") read as their ASCII forms. A finite double,
// or false. A data file's line is read as the scanner of textio.h reads it:
// the same numbers, ASCII only (a full-width one is refused naming it).
bool ReadNumber(std::string_view text, double& out);
// The same for an integer field: a whole value however written ("250.",
// "2.5E2"), within an int.
bool ReadInt(std::string_view text, int& out);

// A value written back plainly ("-12345678", "0.0001", never "1e+06") with the
// shortest digits that read back to the same float/double.
std::string FormatNumber(float value);
std::string FormatNumber(double value);
// A float as the decimal it was typed as (its shortest digits read as a double):
// 1.001 is 1.001, not the float's 1.00100005; a message names 4.2, not
// 4.199999809, and the order of two floats is kept.
double AsTyped(float value);

// The refusal of a value against its range, "" when it is inside:
// "板厚t 0 mm 必须大于 0 mm", "梁全长 180 m 不能超过 160 m". A float is compared
// as the float the field keeps (0.3f is not above a bound of 0.3).
std::string RangeRefusal(const FieldRange& range, double value);
std::string RangeRefusal(const FieldRange& range, float value);
std::string RangeRefusal(const FieldRange& range, int value);

// Reads a typed text into a field: "" with `out` set, or the refusal (naming
// the field and the text as typed) with `out` unchanged.
std::string ReadField(const FieldRange& range, std::string_view typed, float& out);
std::string ReadField(const FieldRange& range, std::string_view typed, int& out);

// The largest load a member takes either way, kN/m² or kN/m: far beyond every
// blast and dead load, so only a typing slip (1e30 for 30) goes past it.
inline constexpr double kLoadReach = 1e8;

// Writes a number plainly ("1000000", "0.25", "-3"), never in exponent form; a
// value beyond what fits on a line keeps the short form, and none says so.
std::string PlainNumber(double value);

class DataCheck {
public:
    // The value is a number (finite).
    DataCheck& Number(const char* field, double value);
    // Greater than 0.
    DataCheck& Positive(const char* field, double value);
    // Not below `min`.
    DataCheck& AtLeast(const char* field, double value, double min);
    // Below `limit`, which the message names as `limitField` (a cover and its section).
    DataCheck& Below(const char* field, double value, const char* limitField, double limit);
    // Inside the range of its table entry; the message names the value and the bound.
    DataCheck& In(const FieldRange& range, float value);
    DataCheck& In(const FieldRange& range, double value);
    DataCheck& In(const FieldRange& range, int value);
    // Not past (NotAbove) or not under (NotBelow) a bound that follows another
    // value, which the message names with its own value: "左 斜角 dx 950 mm 不能超过
    // 悬挑长度 L 900 mm". The range gives the label and the unit.
    DataCheck& NotAbove(const FieldRange& range, double value, const std::string& boundField, double bound);
    DataCheck& NotBelow(const FieldRange& range, double value, const std::string& boundField, double bound);
    // Below a bound that follows another value, the bound itself refused:
    // "周边墙厚 2000 mm 应小于 板宽b 2000 mm".
    DataCheck& Under(const FieldRange& range, double value, const std::string& boundField, double bound);
    // A fault the module words itself (a span text that does not parse, a model too big).
    DataCheck& Fail(const std::string& message);
    // A rule between fields the module words itself (a force the section's kind
    // does not take): like the other rules between fields, it counts only while
    // no value has been refused.
    DataCheck& Conflict(const std::string& message);

    bool ok() const { return m_message.empty(); }
    // The first fault's message, "" when none.
    const std::string& message() const { return m_message; }
    // Every fault's message, one a line, "" when none (a data file told all at
    // once). A rule between two fields (Below, NotAbove, NotBelow) counts only
    // while no value has been refused.
    std::string all() const;
    // The same without the rules between two fields: the faults of values on
    // their own (a data file some of whose values did not read leaves those
    // rules unjudged).
    std::string values() const;

private:
    bool Take(const char* field, double value, const std::string& rule, bool between = false);
    void Add(std::string fault, bool between = false);
    std::string m_message;
    std::vector<std::string> m_faults;
    std::vector<bool> m_between;  // the fault of a rule between two fields
};

// The fault of a data file's line that the scanner stopped at: line `line`
// (counted from 1 among the data lines), field `field` (from 0) of the
// `fields` the line holds, named by the field's entry (`range`, null for a
// field without one) and its text: "第2行 板厚t \"25x\" 不是一个整数",
// "第2行 板厚t 1e30 mm 不能超过 3000 mm", or for a line cut short "第2行缺少
// 板厚t 起的 6 项数据".
std::string LineFault(int line, int field, int fields, const FieldRange* range, const std::string& text, bool ended);

// A token of a span list, "L" or "L*n", whose length is a number to its end and
// whose count a whole number ("abc", "7.2x3" or "6*2.5" are not: atof and atoi
// would read a span of 0, one span, or two).
bool SpanTokenReads(const std::string& token);
// "<field>中的 <token> 不是跨长 (L 或 L*n), 跨长输入有误 !"
std::string SpanTokenMessage(const std::string& field, const std::string& token);
// The first length of a span list outside `range`, read as typed and named as
// written ("1e39" is past a float, yet a length and no "inf"); "" when every
// one is inside. `placed` names the span its token starts at after the label
// ("水平方向主梁各跨长的第3跨 -1e39 m 必须大于 0 m"). Tokens that are no span
// are passed over (SpanTokenMessage names them); `spans` gets the count of spans.
std::string SpanRangeRefusal(const FieldRange& range, const std::string& text, bool placed = false,
                             long long* spans = nullptr);

// Shows a refusal's message in a warning box, as a dialog's 计算 or a run that
// shows its own messages meets it; true when the check refused the data.
bool ShowRefusal(const DataCheck& check);

// Sends the check's message to the message channel as a data error (the run
// stops on it) and gives whether the data passed.
bool Passes(const DataCheck& check);

}  // namespace kv::check
