/*
 * Checks liner_inter, which reads a y from a table of x and y values, on rising and falling
 * tables, points beyond either end, two-point tables and degenerate tables.
 */
#include "base/interp.h"

#include <gtest/gtest.h>

namespace {

TEST(LinerInter, InterpolatesInsideAndKeepsTheEndValuesOutside) {
    const float xs[] = {1.0f, 2.0f, 4.0f};
    const float ys[] = {10.0f, 20.0f, 0.0f};
    struct Case {
        float x, y;
    };
    const Case cases[] = {
        {1.0f, 10.0f}, {1.5f, 15.0f}, {2.0f, 20.0f}, {3.0f, 10.0f}, {4.0f, 0.0f},
        {0.0f, 10.0f},  // below the table
        {9.0f, 0.0f},   // above the table
    };
    // x = 3 lies halfway between (2, 20) and (4, 0), giving 10; beyond either end the nearest
    // end's y comes back.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(liner_inter(xs, ys, 3, c.x), c.y) << c.x;
}

TEST(LinerInter, TablesGivenInDecreasingXWorkTheSame) {
    const float xs[] = {4.0f, 2.0f, 1.0f};
    const float ys[] = {0.0f, 20.0f, 10.0f};
    EXPECT_FLOAT_EQ(liner_inter(xs, ys, 3, 3.0f), 10.0f);
    EXPECT_FLOAT_EQ(liner_inter(xs, ys, 3, 1.5f), 15.0f);
    EXPECT_FLOAT_EQ(liner_inter(xs, ys, 3, 5.0f), 0.0f);
    EXPECT_FLOAT_EQ(liner_inter(xs, ys, 3, 0.5f), 10.0f);
}

TEST(LinerInter, TwoPointsGiveTheStraightLineBetweenThem) {
    // Fixity ratio between a simply supported (0) and a fixed (1) result.
    const float xs[] = {0.0f, 1.0f};
    const float ys[] = {-3.0f, 5.0f};
    // A quarter of the way from -3 to 5: -3 + 0.25 · 8 = -1.
    EXPECT_FLOAT_EQ(liner_inter(xs, ys, 2, 0.25f), -1.0f);
}

TEST(LinerInter, DegenerateTablesDoNotFail) {
    const float xs[] = {2.0f, 2.0f};
    const float ys[] = {1.0f, 3.0f};
    // One point returns its y, no points return 0, and two equal x values return the first y.
    EXPECT_FLOAT_EQ(liner_inter(xs, ys, 1, 7.0f), 1.0f);
    EXPECT_FLOAT_EQ(liner_inter(xs, ys, 0, 7.0f), 0.0f);
    EXPECT_FLOAT_EQ(liner_inter(xs, ys, 2, 2.0f), 1.0f);
}

}  // namespace
