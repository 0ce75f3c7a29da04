// Section type 13 (a box of floor, walls and roof): its parameter report, the
// closed forms of a box frame in the half and the quarter, the quarter against
// the half and the roof's own rock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "lining/engine/lining_text.h"
#include "lining/sections/section_runs.h"
#include "lining/sections/tunnel_lining_data.h"

using kv::test::At;
using kv::test::Written;

namespace {

constexpr float kSoftRock = 0.001f;  // MN/m3

// A lining data object whose current section is type 13, loaded by nothing,
// with every load factor 1.
struct Box {
    Box() {
        lining.m_nJieMianType = 13;
        kv::test::NoLoads(lining);
        for (CHeZaiZuHeItem& item : lining.m_HeZaiZuHe.m_Items) item.m_fFenXiang = item.m_fChangQi = 1;
        lining.m_HeZaiZuHe.m_fSheJiZhuangKuang = 1;
    }
    // Top and bottom q, both sides e.
    void Load(float q, float e) {
        CHeZaiCanShu& z = lining.m_HeZaiCanShu;
        z.m_fDingCe = z.m_fDingZhong = z.m_fDingYou = z.m_fDiCe = z.m_fDiZhong = z.m_fDiYou = q;
        z.m_fCeShang = z.m_fCeXia = z.m_fYouShang = z.m_fYouXia = e;
    }
    void Shape(float L, float H, float t, float k) {
        jm.m_fDiBanBanKuan = L;
        jm.m_fCeQiangGaoDu = H;
        jm.m_fDiBanHouDu = jm.m_fCeQiangHouDu = jm.m_fDingBanHouDu = t;
        jm.m_fDiBanK = jm.m_fCeQiangK = jm.m_fDingBanK = k;
    }
    CTunnelLiningData lining;
    CJmJuXing& jm = lining.m_JmJuXing;
};

}  // namespace

TEST(JmJuXing, ParameterReport) {
    CTunnelLiningData lining;
    EXPECT_EQ(Written([&](std::FILE* fp) { EXPECT_EQ(lining.m_JmJuXing.WriteCanShu(fp), 0); }),
              "\n[ 衬砌参数 ]\n\n"
              "    底板半宽：          \t\t     3.000(m)\n"
              "    底板厚度：          \t\t     0.600(m)\n"
              "    侧墙高度：          \t\t     6.000(m)\n"
              "    侧墙厚度：          \t\t     0.600(m)\n"
              "    顶板厚度：          \t\t     0.600(m)\n"
              "    底板围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    侧墙围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    顶板围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    衬砌的弹性模量：    \t\t 23000.000(MPa)\n");
    EXPECT_EQ(lining.m_JmJuXing.WriteCanShu(nullptr), -1);
    CFRect extent;
    EXPECT_EQ(lining.m_JmJuXing.GetExtent(extent), 0);
    EXPECT_FLOAT_EQ(extent.left, -3);
    EXPECT_FLOAT_EQ(extent.right, 3);
    EXPECT_FLOAT_EQ(extent.bottom, 0);
    EXPECT_FLOAT_EQ(extent.top, 6);
}

// ---- closed forms of a box frame of one thickness without rock: slabs of span
// a = 2L and walls of height b meet in rigid corners. Without rock nothing
// holds the half up or down: the run holds the floor's middle still. A rock a
// million times softer than the box holds it without changing its forces. The
// quarter is held at the wall's mid-height.

TEST(JmJuXing, BoxFrameClosedForms) {
    struct Case {
        float L, H, q, e;
    } cases[] = {{3, 6, 100, 0}, {3, 6, 100, 60}, {3, 4, 100, 50}, {2, 6, 80, 120}};
    for (const Case& c : cases)
        for (int n : {10, 40}) {
            // The square box under even loads goes the quarter's way, a box a
            // tenth of a millimetre higher the half's.
            const bool square = c.H == 2 * c.L;
            for (float k : {0.0f, kSoftRock})
            for (bool quarter : {true, false}) {
                if (quarter && !square) continue;
                Box b;
                b.Shape(c.L, quarter || !square ? c.H : c.H + 0.0001f, 0.5f, k);
                b.Load(c.q, c.e);
                ASSERT_EQ(b.jm.IsQuarter(), quarter ? 1 : 0);
                const kv::lining::DriverResult run = b.jm.Solve(n, nullptr);
                ASSERT_EQ(run.status, 0);
                const double a = 2 * c.L, h = c.H;
                const double corner = (c.q * a * a * a + c.e * h * h * h) / (12 * (a + h));
                const double span = c.q * a * a / 8 - corner, wall = c.e * h * h / 8 - corner;
                const std::string at = std::to_string(c.L) + " " + std::to_string(c.H) + " " + std::to_string(c.e) +
                                       (quarter ? " quarter " : " half ") + std::to_string(n) + " k " + std::to_string(k);
                const double tol = 0.01 * std::max(std::fabs(corner), std::fabs(span));
                // The corner's moment goes on round it; mid-span and mid-height
                // bend against it by their simple-beam moments.
                const double Mc = At(run, n, 0, n, 2);
                EXPECT_NEAR(std::fabs(Mc), corner, tol) << at;
                EXPECT_NEAR(At(run, n, 1, 0, 2), Mc, tol) << at;
                EXPECT_NEAR(At(run, n, 0, 0, 2), -span * Mc / corner, tol) << at;
                const double wallMiddle = quarter ? At(run, n, 1, n, 2) : At(run, n, 1, n / 2, 2);
                EXPECT_NEAR(wallMiddle, -wall * Mc / corner, tol) << at;
                // The walls carry the slabs' load, the slabs the walls'.
                EXPECT_NEAR(At(run, n, 1, n / 2, 0), -c.q * c.L, 0.01 * c.q * c.L) << at;
                if (c.e > 0) {
                    EXPECT_NEAR(At(run, n, 0, n / 2, 0), -c.e * c.H / 2, 0.01 * c.e * c.H / 2) << at;
                }
                if (!quarter) {
                    EXPECT_NEAR(At(run, n, 2, n, 2), At(run, n, 0, 0, 2), tol) << at;
                    EXPECT_NEAR(At(run, n, 2, 0, 2), At(run, n, 0, n, 2), tol) << at;
                }
            }
        }
}

TEST(JmJuXing, SquareBoxUnderTopPressureOnly) {
    // H = 2L under q alone: qa²/24 at the corners and qa²/8 − qa²/24 at mid-span.
    Box b;
    b.Shape(3, 6, 0.5f, 0);
    b.Load(100, 0);
    ASSERT_EQ(b.jm.IsQuarter(), 1);
    const int n = 20;
    const kv::lining::DriverResult run = b.jm.Solve(n, nullptr);
    ASSERT_EQ(run.status, 0);
    const double a = 6, corner = 100 * a * a / 24, span = 100 * a * a / 8 - corner;
    EXPECT_NEAR(std::fabs(At(run, n, 0, n, 2)), corner, 0.01 * corner);
    EXPECT_NEAR(std::fabs(At(run, n, 0, 0, 2)), span, 0.01 * span);
    EXPECT_NEAR(std::fabs(At(run, n, 1, n, 2)), corner, 0.01 * corner);
}

// ---- the quarter against the half

TEST(JmJuXing, QuarterAgreesWithTheHalfOnFloorAndWall) {
    // Sides pressed harder than top and bottom bend the slabs out into the rock
    // at mid-span, floor and roof alike, and hold the half in its place.
    const int n = 20;
    for (float k : {kSoftRock, 500.0f}) {
        Box quarter, half;
        quarter.Shape(3, 6, 0.6f, k);
        half.Shape(3, 6.0001f, 0.6f, k);
        for (Box* b : {&quarter, &half}) {
            b->Load(40, 150);
            b->jm.m_nMaxDieDai = 30;
        }
        ASSERT_EQ(quarter.jm.IsQuarter(), 1);
        ASSERT_EQ(half.jm.IsQuarter(), 0);
        const kv::lining::DriverResult a = quarter.jm.Solve(n, nullptr), b = half.jm.Solve(n, nullptr);
        ASSERT_EQ(a.status, 0);
        ASSERT_EQ(b.status, 0);
        ASSERT_EQ(a.nodes.size(), 2u * (n + 1) * 6);
        for (int c = 0; c < 6; ++c) {
            // The softly held half may float by a rigid vertical shift.
            if (k < 1 && (c == 3 || c == 4)) continue;
            double largest = 0;
            for (int node = 0; node < 3 * (n + 1); ++node) largest = std::max(largest, std::fabs(b.nodes[node * 6 + c]));
            // The quarter's wall is the half's lower half wall, at twice the density.
            for (int node = 0; node <= n; ++node) {
                EXPECT_NEAR(At(a, n, 0, node, c), At(b, n, 0, node, c), 0.002 * largest) << k << " floor " << node << c;
                if (node % 2 == 0) {
                    EXPECT_NEAR(At(a, n, 1, node, c), At(b, n, 1, node / 2, c), 0.002 * largest)
                        << k << " wall " << node << c;
                }
            }
        }
    }
}

TEST(JmJuXing, TheRoofIsBeddedWithItsOwnRock) {
    const int n = 10;
    auto roofResistance = [&](float kr) {
        Box b;
        b.Load(0, 0);
        b.lining.m_HeZaiCanShu.m_fDiCe = b.lining.m_HeZaiCanShu.m_fDiZhong = 100;  // pushes the box up
        b.jm.m_fDingBanK = kr;
        b.jm.m_nMaxDieDai = 30;
        const kv::lining::DriverResult run = b.jm.Solve(n, nullptr);
        EXPECT_EQ(run.consistent, 1) << kr;
        return std::make_pair(At(run, n, 2, n, 4), At(run, n, 2, n, 2));
    };
    const auto soft = roofResistance(100), stiff = roofResistance(1000);
    // A stiffer rock lets the roof rise less and bends it differently.
    EXPECT_GT(soft.first, 0);
    EXPECT_LT(stiff.first, 0.5 * soft.first);
    EXPECT_GT(std::fabs(stiff.second - soft.second), 0.01 * std::fabs(soft.second));
}

TEST(JmJuXing, TenAndFortyElementsAgree) {
    // The default record under the default loads.
    CTunnelLiningData lining;
    lining.m_nJieMianType = 13;
    ASSERT_EQ(lining.m_JmJuXing.IsQuarter(), 0);
    const kv::lining::DriverResult a = lining.m_JmJuXing.Solve(10, nullptr), b = lining.m_JmJuXing.Solve(40, nullptr);
    ASSERT_EQ(a.consistent * b.consistent, 1);
    double largest = 0;
    for (std::size_t i = 2; i < b.nodes.size(); i += 6) largest = std::max(largest, std::fabs(b.nodes[i]));
    for (int part = 0; part < 3; ++part)
        for (int tenth = 0; tenth <= 10; tenth += 5)
            EXPECT_NEAR(At(a, 10, part, tenth, 2), At(b, 40, part, 4 * tenth, 2), 0.02 * largest) << part << tenth;
}
