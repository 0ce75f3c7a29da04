#include <gtest/gtest.h>

#include "lining/shelter/shelter_data.h"
#include "support/error_lines.h"

namespace {

TEST(ShelterGeometry, DefaultCrownThicknessFromSpringingToCrown) {
    CChenQiData d;
    EXPECT_EQ(d.CheckSize(), 1);
    const float expected[] = {540.5f, 498.5f, 459.6f, 424.0f, 392.3f, 364.8f, 341.9f, 323.7f, 310.6f, 302.7f, 300.0f};
    for (int i = 0; i <= 10; ++i) {
        float t = -1;
        ASSERT_EQ(d.GetHouDu(i, 0, &t), 1);
        EXPECT_NEAR(t, expected[i], 0.1f) << "node " << i;
    }
}

TEST(ShelterGeometry, DefaultCentreLine) {
    CChenQiData d;
    float xt, yt, xb, yb, r, cx, cy;
    ASSERT_EQ(d.GetPartGeometry(1, &xt, &yt, &xb, &yb), 1);
    EXPECT_NEAR(xt, -3200.0f, 0.1f);
    EXPECT_NEAR(yt, 5203.6f, 0.1f);
    ASSERT_EQ(d.GetPartArc(1, 0, &r, &cx, &cy), 1);
    EXPECT_NEAR(r, 3603.7f, 0.1f);
    EXPECT_NEAR(cx, 0.0f, 0.01f);
    EXPECT_NEAR(cy, 3546.3f, 0.1f);
}

TEST(ShelterGeometry, SizeCheckFailures) {
    CChenQiData small;
    small.m_CanShu.R = 3000;  // cannot reach the outer wall line
    float xt, yt, xb, yb;
    EXPECT_EQ(small.GetPartGeometry(1, &xt, &yt, &xb, &yb), -1);
    kv::test::ErrorLines lines;
    EXPECT_EQ(small.CheckSize(), -1);
    EXPECT_TRUE(lines.Has(301, "注意：\n    尺寸数据错误：顶拱与侧边无交点\n    请加大外拱半径或减小净宽！"));
}

// Faces that cross: each section passes with its usual sizes and fails with -3
// and the message once one value changes.
TEST(ShelterGeometry, SizeCheckFindsCrossingFaces) {
    const struct {
        const char* what;
        void (*base)(CChenQiCanShu&);
        void (*change)(CChenQiCanShu&);
    } cases[] = {
        // A low crown under a small outer radius: the outer crown circle, centre
        // (0, 1500) and radius 4300, passes x = -3000 at y = 4580.6, below the
        // inner springing at 5000, so the outer face cuts through the inner one.
        {"outer crown below the springing",
         [](CChenQiCanShu& c) {
             c.f = 500;
             c.R = 10000;
         },
         [](CChenQiCanShu& c) { c.R = 4300; }},
        // A deep invert thickened to 2 m: its outer face reaches the inner side arches.
        {"thick invert of a curved-wall section",
         [](CChenQiCanShu& c) {
             c.nType = 3;
             c.fi = 2000;
         },
         [](CChenQiCanShu& c) { c.tb = 2000; }},
    };
    for (const auto& k : cases) {
        CChenQiData d;
        k.base(d.m_CanShu);
        EXPECT_EQ(d.CheckSize(), 1) << k.what;
        k.change(d.m_CanShu);
        kv::test::ErrorLines lines;
        EXPECT_EQ(d.CheckSize(), -3) << k.what;
        EXPECT_TRUE(lines.Has(301, "注意：\n    尺寸数据错误：内外边界相交！")) << k.what;
    }
}

TEST(ShelterGeometry, OutOfRangeAndFlatParts) {
    CChenQiData d;
    float t = -1, r = -1, cx, cy, rise = -1;
    EXPECT_EQ(d.GetHouDu(11, 0, &t), 0);
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(d.GetHouDu(0, 2, &t), 0);
    EXPECT_EQ(d.GetTangentRise(0, &rise), 0);  // kind 0

    CChenQiData flat;
    flat.m_CanShu.nType = 3;
    flat.m_CanShu.f = 0;
    EXPECT_EQ(flat.GetPartArc(0, 0, &r, &cx, &cy), 0);
    EXPECT_EQ(r, 0.0f);
    ASSERT_EQ(flat.GetHouDu(3, 0, &t), 1);
    EXPECT_EQ(t, 300.0f);
    ASSERT_EQ(flat.GetTangentRise(1, &rise), 1);
    EXPECT_FLOAT_EQ(rise, 2500.0f);  // H / 2

    CChenQiData straightSide;
    straightSide.m_CanShu.nType = 3;
    straightSide.m_CanShu.fs = 0;
    ASSERT_EQ(straightSide.GetTangentRise(0, &rise), 1);
    EXPECT_FLOAT_EQ(rise, 3000.0f);  // L / 2

    CChenQiData shallow;
    shallow.m_CanShu.nType = 2;
    shallow.m_CanShu.fi = 0.0005f;  // an invert this flat is a slab
    float xt, yt, xb, yb;
    ASSERT_EQ(shallow.GetPartGeometry(0, &xt, &yt, &xb, &yb), 1);
    EXPECT_EQ(yb, 0.0f);
    ASSERT_EQ(shallow.GetPartGeometry(2, &xt, &yt, &xb, &yb), 1);
    EXPECT_NEAR(yb, -400.0f, 0.01f);
    EXPECT_EQ(shallow.CheckSize(), 1);
}

}  // namespace
