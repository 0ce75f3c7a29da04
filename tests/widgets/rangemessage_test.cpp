// The range message writes its limits as plain numbers, the way an engineer
// reads and types them: never in exponent form.
#include "widgets/rangemessage.h"

#include <gtest/gtest.h>

namespace {

TEST(RangeMessage, LimitsArePlainNumbers) {
    const struct {
        double min, max;
        const char* text;
    } cases[] = {
        {0, 1000000, "请输入一个 0 到 1000000 之间的数。"},
        {-1e6, 1e6, "请输入一个 -1000000 到 1000000 之间的数。"},
        {0, 1e8, "请输入一个 0 到 100000000 之间的数。"},
        // A lower end of a hundred-millionth only keeps 0 out, and says so.
        {1e-8, 99, "请输入一个大于 0 且不超过 99 的数。"},
        {static_cast<float>(1e-8), 100, "请输入一个大于 0 且不超过 100 的数。"},
        {0.000001, 1, "请输入一个 0.000001 到 1 之间的数。"},
        {0.0001, 100000, "请输入一个 0.0001 到 100000 之间的数。"},
        {0.6, 1.7, "请输入一个 0.6 到 1.7 之间的数。"},
        {-0.15, 2.5e-5, "请输入一个 -0.15 到 0.000025 之间的数。"},
        // A float limit is the float's value, shown to six digits as before.
        {static_cast<float>(0.1), static_cast<float>(1e7), "请输入一个 0.1 到 10000000 之间的数。"},
        {1234567.0, 1.0 / 3.0, "请输入一个 1234570 到 0.333333 之间的数。"},
    };
    for (const auto& c : cases) EXPECT_EQ(kv::widgets::FloatRangeMessage(c.min, c.max), c.text) << c.text;
    EXPECT_EQ(kv::widgets::IntRangeMessage(-5, 32767), "请输入一个 -5 到 32767 之间的整数。");
}

TEST(RangeMessage, AFieldsRefusalLeadsWithItsName) {
    EXPECT_EQ(kv::widgets::FieldMessage("板宽b(m)", kv::widgets::FloatRangeMessage(0.001, 100)),
              "板宽b(m): 请输入一个 0.001 到 100 之间的数。");
    EXPECT_EQ(kv::widgets::FieldMessage("", kv::widgets::NotANumberMessage()), "请输入一个数。");
}

}  // namespace
