#include "widgets/rangemessage.h"

#include <cstdio>
#include <cstdlib>

namespace kv::widgets {
namespace {
// Six significant digits as "%.6g" gives them, written out in full: "1000000",
// "0.00000001", never "1e+06".
std::string Number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.5e", v);  // "-d.ddddde+XX"
    std::string mantissa = text;
    const int exponent = std::atoi(mantissa.c_str() + mantissa.find('e') + 1);
    mantissa.erase(mantissa.find('e'));
    const bool negative = mantissa[0] == '-';
    std::string digits;
    for (char c : mantissa)
        if (c >= '0' && c <= '9') digits += c;
    std::string out;
    if (exponent >= 0) {
        if (digits.size() < static_cast<std::size_t>(exponent) + 1) digits.append(exponent + 1 - digits.size(), '0');
        out = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    } else {
        out = "0." + std::string(-exponent - 1, '0') + digits;
    }
    out.erase(out.find_last_not_of('0') + 1);
    if (out.back() == '.') out.pop_back();
    if (negative && out != "0") out.insert(0, "-");
    return out;
}

}  // namespace

std::string NotANumberMessage() { return "请输入一个数。"; }
std::string NotAnIntegerMessage() { return "请输入一个整数。"; }

std::string FloatRangeMessage(double min, double max) {
    // A lower end this small stands for "more than nothing": no length or
    // height is typed to a millionth.
    constexpr double kKeepsZeroOut = 1e-6;
    if (min > 0 && min < kKeepsZeroOut && max > min) return "请输入一个大于 0 且不超过 " + Number(max) + " 的数。";
    return "请输入一个 " + Number(min) + " 到 " + Number(max) + " 之间的数。";
}

std::string IntRangeMessage(long long min, long long max) {
    return "请输入一个 " + std::to_string(min) + " 到 " + std::to_string(max) + " 之间的整数。";
}

std::string FieldMessage(const std::string& field, const std::string& message) {
    return field.empty() ? message : field + ": " + message;
}
}  // namespace kv::widgets
