#pragma once
// The one reading of a number's text, shared by the dialogs (a typed value)
// and the data files' scanner (a field of a line).
#include <cstdint>
#include <string_view>

// `text` without the Unicode blanks around it.
std::string_view unicode_trimmed(std::string_view text);

namespace kv::numbers {

enum class Reading { Number, PastDouble, None };

// The one reading of a number's text, the dialogs' and the data files' alike:
// Unicode blanks around it, one optional sign, digits with a decimal point
// (".5", "5." too), an exponent read whole, nothing else. A finite double
// (Number); a number written whole but too large for a double, "1e309", as
// infinity of its sign (PastDouble); or None, which a number too small for a
// double ("1e-400") is too: it is no value a field can be given.
Reading Read(std::string_view text, double& out);
// The same for a whole number: one written plainly is read exactly; one
// written with a point or an exponent ("250.", "2.5E2", "+.5e1") reads as the
// whole value it is. False for a fraction, a text that is no number or a value
// past an int64.
bool ReadWhole(std::string_view text, std::int64_t& out);

}  // namespace kv::numbers
