// Section type 0 (a ring of one radius and thickness): its parameter report,
// the closed forms of a ring in the half and the quarter, the quarter against
// the half, the records it refuses and its drawings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "lining/engine/lining_text.h"
#include "lining/engine/transfer_matrix.h"
#include "lining/sections/drawing_checks.h"
#include "lining/sections/section_runs.h"
#include "lining/sections/tunnel_lining_data.h"
#include "support/error_lines.h"
#include "support/ezdxf_check.h"
#include "support/temp_folder.h"
#include "support/work_folder.h"

using kv::test::At;
using kv::test::Written;

namespace {

// A lining data object whose current section is type 0, loaded by nothing, with
// every load factor 1.
struct Ring {
    Ring() {
        lining.m_nJieMianType = 0;
        kv::test::NoLoads(lining);
        for (CHeZaiZuHeItem& item : lining.m_HeZaiZuHe.m_Items) item.m_fFenXiang = item.m_fChangQi = 1;
        lining.m_HeZaiZuHe.m_fSheJiZhuangKuang = 1;
    }
    // Top and bottom q, both sides e; the crown grouting's range chooses the
    // quarter (90°) or the half (89°), with no grouting pressure either way.
    void Load(float q, float e, bool quarter) {
        CHeZaiCanShu& z = lining.m_HeZaiCanShu;
        z.m_fDingCe = z.m_fDingZhong = z.m_fDingYou = z.m_fDiCe = z.m_fDiZhong = z.m_fDiYou = q;
        z.m_fCeShang = z.m_fCeXia = z.m_fYouShang = z.m_fYouXia = e;
        z.m_fFanWeiJiao = quarter ? 89.999f : 89.0f;
    }
    CTunnelLiningData lining;
    CJmYuanXing& jm = lining.m_JmYuanXing;
};

}  // namespace

TEST(JmYuanXing, ParameterReport) {
    CTunnelLiningData lining;
    EXPECT_EQ(Written([&](std::FILE* fp) { EXPECT_EQ(lining.m_JmYuanXing.WriteCanShu(fp), 0); }),
              "\n[ 衬砌参数 ]\n\n"
              "    半径：              \t\t     5.000(m)\n"
              "    衬砌厚度：          \t\t     1.000(m)\n"
              "    围岩弹抗系数：      \t\t   500.000(MN/m3)\n"
              "    衬砌的弹性模量：    \t\t 23000.000(MPa)\n");
    EXPECT_EQ(lining.m_JmYuanXing.WriteCanShu(nullptr), -1);
    CFRect extent;
    EXPECT_EQ(lining.m_JmYuanXing.GetExtent(extent), 0);
    EXPECT_FLOAT_EQ(extent.left, -5);
    EXPECT_FLOAT_EQ(extent.right, 5);
    EXPECT_FLOAT_EQ(extent.bottom, 0);
    EXPECT_FLOAT_EQ(extent.top, 10);
}

// ---- closed forms of a ring without rock, forces on the centre-line radius.
// Without rock nothing holds the half up or down: the run holds its bottom
// still. A rock a million times softer than the ring holds it without changing
// its forces. The quarter is held at the springline.

constexpr float kSoftRock = 0.001f;  // MN/m3

TEST(JmYuanXing, EvenPressureAllRoundGivesRingCompressionOnly) {
    const float R = 5, q = 100;
    for (float k : {0.0f, kSoftRock})
    for (bool quarter : {false, true})
        for (int n : {10, 40}) {
            Ring r;
            r.jm.m_fK = k;
            r.Load(q, q, quarter);
            ASSERT_EQ(r.jm.IsQuarter(), quarter ? 1 : 0);
            const kv::lining::DriverResult run = r.jm.Solve(n, nullptr);
            ASSERT_EQ(run.status, 0);
            ASSERT_EQ(run.nodes.size(), 2u * (n + 1) * 6);
            for (int part = 0; part < 2; ++part)
                for (int node = 0; node <= n; ++node) {
                    EXPECT_NEAR(At(run, n, part, node, 0), -q * R, 0.01 * q * R) << k << quarter << part << node;
                    EXPECT_NEAR(At(run, n, part, node, 1), 0, 0.01 * q * R) << k << quarter << part << node;
                    EXPECT_NEAR(At(run, n, part, node, 2), 0, 0.01 * q * R * R) << k << quarter << part << node;
                }
        }
}

TEST(JmYuanXing, EqualTopAndBottomPressureBendsTheRingInQuarters) {
    const float R = 5, q = 100;
    const double M0 = q * R * R / 4;
    for (float k : {0.0f, kSoftRock})
    for (bool quarter : {false, true})
        for (int n : {10, 40}) {
            Ring r;
            r.jm.m_fK = k;
            r.Load(q, 0, quarter);
            ASSERT_EQ(r.jm.IsQuarter(), quarter ? 1 : 0);
            const kv::lining::DriverResult run = r.jm.Solve(n, nullptr);
            ASSERT_EQ(run.status, 0);
            const std::string at = std::string(quarter ? "quarter " : "half ") + std::to_string(n) + " k " + std::to_string(k);
            // Bottom, springline (the invert's end and the crown arc's start), crown.
            EXPECT_NEAR(At(run, n, 0, 0, 2), M0, 0.01 * M0) << at;
            EXPECT_NEAR(At(run, n, 0, n, 2), -M0, 0.01 * M0) << at;
            EXPECT_NEAR(At(run, n, 1, 0, 2), -M0, 0.01 * M0) << at;
            EXPECT_NEAR(At(run, n, 1, n, 2), M0, 0.01 * M0) << at;
            EXPECT_NEAR(At(run, n, 0, n, 0), -q * R, 0.01 * q * R) << at;
            EXPECT_NEAR(At(run, n, 1, n, 0), 0, 0.01 * q * R) << at;
            EXPECT_NEAR(At(run, n, 0, 0, 0), 0, 0.01 * q * R) << at;
        }
}

// ---- the quarter against the half

TEST(JmYuanXing, QuarterAgreesWithTheHalfOnBothArcs) {
    const int n = 20;
    for (float k : {kSoftRock, 500.0f}) {
        Ring quarter, half;
        for (Ring* r : {&quarter, &half}) {
            r->jm.m_fK = k;
            r->Load(120, 40, r == &quarter);
            r->jm.m_nMaxDieDai = 30;
        }
        ASSERT_EQ(quarter.jm.IsQuarter(), 1);
        ASSERT_EQ(half.jm.IsQuarter(), 0);
        const kv::lining::DriverResult a = quarter.jm.Solve(n, nullptr), b = half.jm.Solve(n, nullptr);
        ASSERT_EQ(a.status, 0);
        ASSERT_EQ(b.status, 0);
        ASSERT_EQ(a.nodes.size(), b.nodes.size());
        for (int c = 0; c < 6; ++c) {
            // The softly held half may still float by a rigid vertical shift, which
            // moves its u and v but not φ.
            if (k < 1 && (c == 3 || c == 4)) continue;
            double largest = 0;
            for (int node = 0; node < 2 * (n + 1); ++node) largest = std::max(largest, std::fabs(b.nodes[node * 6 + c]));
            for (int part = 0; part < 2; ++part)
                for (int node = 0; node <= n; ++node)
                    EXPECT_NEAR(At(a, n, part, node, c), At(b, n, part, node, c), 0.002 * largest)
                        << "k " << k << " part " << part << " node " << node << " component " << c;
        }
    }
}

TEST(JmYuanXing, CrownArcOfTheQuarterIsTheInvertMirrored) {
    // Node j of the crown arc from invert node n − j: N, M and v as they are,
    // Q, u and φ reversed with the direction of travel.
    const int n = 2;
    std::vector<double> nodes = {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16, 21, 22, 23, 24, 25, 26};
    CJmYuanXing::MirrorInvert(n, nodes);
    const std::vector<double> want = {1,  2,   3,  4,   5,  6,  11, 12,  13, 14,  15, 16, 21, 22,  23, 24,  25, 26,
                                      21, -22, 23, -24, 25, -26, 11, -12, 13, -14, 15, -16, 1, -2, 3, -4, 5, -6};
    EXPECT_EQ(nodes, want);
}

// ---- the iteration

TEST(JmYuanXing, BottomShearIsZeroAndNoResistanceNeedsOnePass) {
    // An even pressure draws the ring inwards everywhere: no node reaches the
    // rock, and the flags that start at 0 hold in the first pass. (The quarter:
    // the half without any resistance floats freely in that pass.)
    Ring r;
    r.Load(100, 100, true);
    const kv::lining::DriverResult even = r.jm.Solve(10, nullptr);
    ASSERT_EQ(even.status, 0);
    EXPECT_EQ(even.trials, 1);
    EXPECT_EQ(even.consistent, 1);
    // The top pressure alone pushes the sides into the rock: more passes, and
    // the bottom's shear is exactly 0 whatever the loads.
    Ring top;
    top.Load(0, 0, false);
    top.lining.m_HeZaiCanShu.m_fDingCe = top.lining.m_HeZaiCanShu.m_fDingZhong = 100;
    top.jm.m_nMaxDieDai = 30;
    const kv::lining::DriverResult pressed = top.jm.Solve(10, nullptr);
    ASSERT_EQ(pressed.status, 0);
    EXPECT_GT(pressed.trials, 1);
    for (const kv::lining::DriverResult* run : {&even, &pressed}) EXPECT_EQ(At(*run, 10, 0, 0, 1), 0.0);
}

TEST(JmYuanXing, TenAndFortyElementsAgree) {
    Ring r10, r40;
    for (Ring* r : {&r10, &r40}) {
        r->Load(0, 30, false);
        r->lining.m_HeZaiCanShu.m_fDingCe = r->lining.m_HeZaiCanShu.m_fDingZhong = 100;
        r->jm.m_nMaxDieDai = 30;
    }
    const kv::lining::DriverResult a = r10.jm.Solve(10, nullptr), b = r40.jm.Solve(40, nullptr);
    ASSERT_EQ(a.consistent * b.consistent, 1);
    const double M = 100.0 * 25 / 4;
    for (int part = 0; part < 2; ++part)
        for (int tenth = 0; tenth <= 10; tenth += 5) {
            EXPECT_NEAR(At(a, 10, part, tenth, 2), At(b, 40, part, 4 * tenth, 2), 0.03 * M) << part << tenth;
            EXPECT_NEAR(At(a, 10, part, tenth, 0), At(b, 40, part, 4 * tenth, 0), 0.01 * 500) << part << tenth;
        }
}
