// A steel area as drawings and reports show it: printf's text for an area,
// 超筋 for an over-reinforced section.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "design/steeltext.h"

namespace {

std::string Printf(const char* format, float v) {
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

}  // namespace

TEST(SteelAreaText, AnAreaReadsAsPrintfWritesIt) {
    // Ties round to even as printf does (0.5 → 0, 2.5 → 2, 1234.5 → 1234),
    // a nine rounds up a digit, -0.0 keeps its sign, and large areas stay whole.
    const float areas[] = {0.0f,    -0.0f,   0.4999f,  0.5f,    1.5f,       2.5f,   99.5f, 999.5f, 1234.5f,
                           9999.5f, 0.125f,  1.005f,   314.16f, 1.0e-9f,    2036.0f, 16777217.0f, 1.0e12f, 3.4e38f,
                           INFINITY, NAN};
    for (const char* format : {"%.0f", "%.2f", "%.0f(mm^2)"})
        for (float area : areas) EXPECT_EQ(SteelAreaText(area, format), Printf(format, area)) << format << " " << area;
}

TEST(SteelAreaText, AnOverReinforcedSectionSaysSo) {
    for (float area : {-1.0f, -0.001f, -1.0e30f, -INFINITY}) EXPECT_EQ(SteelAreaText(area, "%.0f"), "超筋") << area;
}
