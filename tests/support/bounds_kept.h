#pragma once
// Each range entry's bounds, and values between them that six decimals cut,
// written through a module's data file and read back: the value read is the
// one written and its entry admits it. A value the file cannot hold (1e-7
// written "0.000000") would make the saved item refuse to open or change it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/datacheck.h"
#include "support/message_recorder.h"

namespace kv::test {

template <typename Data>
struct BoundField {
    const kv::check::FieldRange* range;
    bool isFloat;  // the field keeps a float (else an int)
    std::function<void(Data&, double)> set;
    std::function<double(const Data&)> get;
};

// A field reached by `access`, a callable giving the float& or int& it keeps.
template <typename Data, typename Access>
BoundField<Data> RefField(const kv::check::FieldRange& range, Access access) {
    using Kept = std::remove_reference_t<decltype(access(std::declval<Data&>()))>;
    static_assert(std::is_same_v<Kept, float> || std::is_same_v<Kept, int>);
    return {&range, std::is_same_v<Kept, float>, [access](Data& d, double v) { access(d) = static_cast<Kept>(v); },
            [access](const Data& d) { return static_cast<double>(access(const_cast<Data&>(d))); }};
}

// An int or float member of `Data` (or of a base holding its fields).
template <typename Data, typename Fields>
BoundField<Data> IntField(const kv::check::FieldRange& range, int Fields::*member) {
    return RefField<Data>(range, [member](Data& d) -> int& { return d.*member; });
}
template <typename Data, typename Fields>
BoundField<Data> FloatField(const kv::check::FieldRange& range, float Fields::*member) {
    return RefField<Data>(range, [member](Data& d) -> float& { return d.*member; });
}

// The least value the entry admits in a field of the kind and its largest; a
// whole-number entry admits whole values only, whatever the field keeps.
inline std::vector<double> Bounds(const kv::check::FieldRange& range, bool isFloat) {
    if (!isFloat || range.whole) {
        double least = std::ceil(range.min);
        if (range.minOpen && least == range.min) ++least;
        return {least, std::floor(range.max)};
    }
    const float least = range.minOpen ? std::nextafter(static_cast<float>(range.min), INFINITY)
                                      : static_cast<float>(range.min);
    std::vector<double> values = {least, static_cast<double>(static_cast<float>(range.max))};
    // Values between them that six decimals cut: one a little above the least
    // (1.2e-7 above 0 would be written as 0) and one of eight digits.
    const float between[] = {static_cast<float>(range.min + 1.23456789e-7 * std::max(1.0, std::fabs(range.min))),
                             1.23456789f};
    for (float v : between)
        if (kv::check::RangeRefusal(range, v).empty()) values.push_back(v);
    return values;
}

// Each field at each bound in an object made by `make`, saved to `path` and
// read into another made alike. Saving and reading show no message.
template <typename Data>
void ExpectBoundsKept(const std::vector<BoundField<Data>>& fields, const std::string& path,
                      const std::function<std::unique_ptr<Data>()>& make = [] { return std::make_unique<Data>(); }) {
    MessageRecorder messages;
    for (const BoundField<Data>& field : fields) {
        for (double bound : Bounds(*field.range, field.isFloat)) {
            SCOPED_TRACE(std::string(field.range->label) + " " + kv::check::FormatNumber(bound));
            std::unique_ptr<Data> written = make();
            field.set(*written, bound);
            const double kept = field.get(*written);
            ASSERT_EQ(written->SaveData(path.c_str()), 1);
            std::unique_ptr<Data> read = make();
            ASSERT_EQ(read->LoadData(path.c_str()), 1);
            const double back = field.get(*read);
            EXPECT_EQ(back, kept);
            const std::string refusal = field.isFloat
                                            ? kv::check::RangeRefusal(*field.range, static_cast<float>(back))
                                            : kv::check::RangeRefusal(*field.range, static_cast<int>(back));
            EXPECT_EQ(refusal, "");
        }
    }
    EXPECT_TRUE(messages.shown().empty());
}

}  // namespace kv::test
