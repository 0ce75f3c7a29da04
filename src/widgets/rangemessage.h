#pragma once
// The messages that refuse a value typed into a dialog field or a grid cell.
#include <string>

namespace kv::widgets {
std::string NotANumberMessage();                       // "请输入一个数。"
std::string NotAnIntegerMessage();                     // "请输入一个整数。"
// "请输入一个 0.0001 到 100000 之间的数。"; a lower end that only keeps 0 out
// (a few hundred-millionths) reads "请输入一个大于 0 且不超过 99 的数。"
std::string FloatRangeMessage(double min, double max);
std::string IntRangeMessage(long long min, long long max);
// The refusal of one field: "板宽b(m): 请输入一个 0.001 到 100 之间的数。", or the
// message alone where the field has no name.
std::string FieldMessage(const std::string& field, const std::string& message);
}  // namespace kv::widgets
