#pragma once
// Each range entry's bounds written through a module's data file and read back:
// the value read is the one written and its entry admits it. A bound the file
// cannot hold (1e-7 written "0.000000") would make the saved item refuse to open.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/datacheck.h"

namespace kv::test {

template <typename Data>
struct BoundField {
    const kv::check::FieldRange* range;
    bool isFloat;  // the field keeps a float (else an int)
    std::function<void(Data&, double)> set;
    std::function<double(const Data&)> get;
};

// An int field of `Data`, as BoundField keeps it.
template <typename Data, typename Fields>
BoundField<Data> IntField(const kv::check::FieldRange& range, int Fields::*member) {
    return {&range, false, [member](Data& d, double v) { d.*member = static_cast<int>(v); },
            [member](const Data& d) { return static_cast<double>(d.*member); }};
}
template <typename Data, typename Fields>
BoundField<Data> FloatField(const kv::check::FieldRange& range, float Fields::*member) {
    return {&range, true, [member](Data& d, double v) { d.*member = static_cast<float>(v); },
            [member](const Data& d) { return static_cast<double>(d.*member); }};
}

// The least value the entry admits and its largest.
inline std::vector<double> Bounds(const kv::check::FieldRange& range, bool isFloat) {
    double least = range.min;
    if (range.minOpen)
        least = range.whole ? range.min + 1
                            : isFloat ? std::nextafter(static_cast<float>(range.min), INFINITY)
                                      : std::nextafter(range.min, INFINITY);
    return {least, range.max};
}

// Each field at each bound in a default object, saved to `path` and read into another.
template <typename Data>
void ExpectBoundsKept(const std::vector<BoundField<Data>>& fields, const std::string& path) {
    for (const BoundField<Data>& field : fields) {
        for (double bound : Bounds(*field.range, field.isFloat)) {
            SCOPED_TRACE(std::string(field.range->label) + " " + kv::check::FormatNumber(bound));
            auto written = std::make_unique<Data>();
            field.set(*written, bound);
            const double kept = field.get(*written);
            ASSERT_EQ(written->SaveData(path.c_str()), 1);
            auto read = std::make_unique<Data>();
            ASSERT_EQ(read->LoadData(path.c_str()), 1);
            const double back = field.get(*read);
            EXPECT_EQ(back, kept);
            const std::string refusal = field.isFloat
                                            ? kv::check::RangeRefusal(*field.range, static_cast<float>(back))
                                            : kv::check::RangeRefusal(*field.range, static_cast<int>(back));
            EXPECT_EQ(refusal, "");
        }
    }
}

}  // namespace kv::test
