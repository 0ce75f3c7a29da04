// The data check before a calculation: the first fault's message names the
// field and the value in plain numbers.
#include "base/datacheck.h"

#include "base/error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using kv::check::DataCheck;
using kv::check::PlainNumber;

TEST(DataCheck, NumbersAreWrittenWithoutAnExponent) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0, "0"},          {-0.0, "0"},        {1e6, "1000000"}, {1e10, "10000000000"},
                 {0.001, "0.001"},  {-3, "-3"},          {2.5, "2.5"},     {1e9, "1000000000"},
                 {-1e30, "-1e+30"}, {std::nan(""), "nan"}, {INFINITY, "inf"}};
    for (const auto& c : cases) EXPECT_EQ(PlainNumber(c.value), c.text) << c.value;
}

TEST(DataCheck, EachRuleNamesTheFieldAndTheValueAndTheFirstFaultWins) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(DataCheck().Positive("板厚t(mm)", 0).message(), "板厚t(mm) = 0 应大于 0, 不能计算 !");
    EXPECT_EQ(DataCheck().Positive("板厚t(mm)", nan).message(), "板厚t(mm) = nan 不是一个数, 不能计算 !");
    EXPECT_EQ(DataCheck().AtLeast("K", -3, 0).message(), "K = -3 不能小于 0, 不能计算 !");
    EXPECT_EQ(DataCheck().Within("q", -1e30, -1e6, 1e6).message(), "q = -1e+30 应在 -1000000 到 1000000 之间, 不能计算 !");
    EXPECT_EQ(DataCheck().Below("as", 350, "墙厚", 300).message(), "as = 350 应小于墙厚 300, 不能计算 !");
    EXPECT_TRUE(DataCheck().Positive("a", 1).AtLeast("b", 0, 0).Within("c", 1, 0, 1).Below("d", 1, "e", 2).ok());
    DataCheck two;
    two.Positive("a", -1).Positive("b", -2).Fail("c");
    EXPECT_EQ(two.message(), "a = -1 应大于 0, 不能计算 !");
}

TEST(DataCheck, AFailedCheckStopsTheRunOnTheMessageChannel) {
    JS_ERROR_CODE = 0;
    EXPECT_TRUE(kv::check::Passes(DataCheck().Positive("a", 1)));
    EXPECT_EQ(JS_ERROR_CODE, 0);
    EXPECT_FALSE(kv::check::Passes(DataCheck().Positive("a", 0)));
    EXPECT_NE(JS_ERROR_CODE, 0);
    JS_ERROR_CODE = 0;
}

}  // namespace
