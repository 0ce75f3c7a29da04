// Section type 4 (flat floor with rounded corners, straight walls, circular
// crown): its geometry, its parameter report and its elastic-resistance iteration.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "lining/engine/lining_text.h"
#include "lining/sections/section_runs.h"
#include "lining/sections/tunnel_lining_data.h"
#include "support/error_lines.h"

using kv::test::At;
using kv::test::Written;

namespace {

constexpr double kDeg = 3.14159265358979 / 180;
constexpr double kPi = 3.14159265358979;

}  // namespace

TEST(JmDiYuanJiao, ParameterReportOfTheDefaults) {
    CTunnelLiningData lining;
    CJmYuanGongZhiQiangDiYuanJiao& jm = lining.m_JmYuanGongZhiQiangDiYuanJiao;
    jm.m_fYuanJiaoK = 400;  // the corner's coefficient has a line of its own
    const std::string text = Written([&](std::FILE* fp) { EXPECT_EQ(jm.WriteCanShu(fp), 0); });
    EXPECT_EQ(text,
              "\n[ 衬砌参数 ]\n\n"
              "    底板半宽：          \t\t     3.000(m)\n"
              "    底板厚度：          \t\t     0.600(m)\n"
              "    圆角半径：          \t\t     0.500(m)\n"
              "    侧墙高度：          \t\t     6.000(m)\n"
              "    侧墙厚度：          \t\t     0.600(m)\n"
              "    顶拱半中心角：      \t\t    60.000(度)\n"
              "    顶拱拱脚厚度：      \t\t     0.600(m)\n"
              "    顶拱拱顶厚度：      \t\t     0.600(m)\n"
              "    底板围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    圆角围岩弹抗系数：  \t\t   400.000(MN/m3)\n"
              "    侧墙围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    顶拱围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    衬砌的弹性模量：    \t\t 23000.000(MPa)\n");
    EXPECT_EQ(jm.WriteCanShu(nullptr), -1);
}

TEST(JmDiYuanJiao, CrownOverTheCornersGeometryAndExtent) {
    struct Case {
        float b, rc, H, alpha;
        double R, yc, Ht;  // by hand
    } cases[] = {
        // The defaults: R = 3.5 / sin 60°, yc = 0.5 + 6 − R/2.
        {3, 0.5f, 6, 60, 4.0414519, 4.4792741, 8.5207259},
        // A half circle: R = b + rc, its centre at the springing height.
        {2, 1, 4, 90, 3, 5, 8},
        {2.5f, 0.5f, 3, 30, 6, 3.5 - 6 * std::cos(30 * kDeg), 9.5 - 6 * std::cos(30 * kDeg)},
    };
    for (const Case& c : cases) {
        CJmYuanGongZhiQiangDiYuanJiao jm;
        jm.m_fDiBanBanKuan = c.b;
        jm.m_fYuanJiaoBanJing = c.rc;
        jm.m_fCeQiangGaoDu = c.H;
        jm.m_fDingGongBanJiao = c.alpha;
        EXPECT_NEAR(jm.GetCrownR(), c.R, 2e-6 * c.R) << c.alpha;
        float x = -1, y = -1;
        jm.GetCrownCentre(&x, &y);
        EXPECT_EQ(x, 0.0f);
        EXPECT_NEAR(y, c.yc, 1e-5) << c.alpha;
        EXPECT_NEAR(jm.GetHeightTotal(), c.Ht, 1e-5) << c.alpha;
        CFRect extent;
        EXPECT_EQ(jm.GetExtent(extent), 0);
        EXPECT_FLOAT_EQ(extent.left, -(c.b + c.rc));
        EXPECT_FLOAT_EQ(extent.right, c.b + c.rc);
        EXPECT_FLOAT_EQ(extent.bottom, 0);
        EXPECT_NEAR(extent.top, c.Ht, 1e-5);
        // The arch springs from the wall tops.
        EXPECT_NEAR(c.yc + c.R * std::cos(c.alpha * kDeg), c.rc + c.H, 1e-5);
    }
    CJmYuanGongZhiQiangDiYuanJiao jm;
    float y = -1;
    jm.GetCrownCentre(nullptr, &y);  // a missing output is skipped
    EXPECT_EQ(y, -1.0f);
}

TEST(JmDiYuanJiao, ACrownOrCornerThatCannotBeBuiltIsRefusedBeforeTheRun) {
    struct Case {
        float alpha, rc;
        const char* text;  // start of the message
    } cases[] = {
        {0, 0.5f, "顶拱半中心角"}, {180, 0.5f, "顶拱半中心角"}, {60, 0, "圆角半径"}, {60, -0.2f, "圆角半径"},
    };
    for (const Case& c : cases) {
        CTunnelLiningData lining;
        lining.m_nJieMianType = 4;
        lining.m_JmYuanGongZhiQiangDiYuanJiao.m_fDingGongBanJiao = c.alpha;
        lining.m_JmYuanGongZhiQiangDiYuanJiao.m_fYuanJiaoBanJing = c.rc;
        kv::test::ErrorLines errors;
        const std::string report =
            Written([&](std::FILE* fp) { EXPECT_EQ(lining.m_JmYuanGongZhiQiangDiYuanJiao.JiSuan(fp), -1); });
        EXPECT_EQ(report, "");
        ASSERT_EQ(errors.lines.size(), 1u) << c.alpha << " " << c.rc;
        EXPECT_EQ(errors.lines.front().code, kv::err::kDataError);
        EXPECT_EQ(errors.lines.front().text.rfind(c.text, 0), 0u) << errors.lines.front().text;
    }
}

TEST(JmDiYuanJiao, NoReportOrNoElementsIsRefused) {
    CTunnelLiningData lining;
    EXPECT_EQ(lining.m_JmYuanGongZhiQiangDiYuanJiao.JiSuan(nullptr), -1);
    lining.m_nFenDuanShu = 0;
    const std::string report =
        Written([&](std::FILE* fp) { EXPECT_EQ(lining.m_JmYuanGongZhiQiangDiYuanJiao.JiSuan(fp), -1); });
    EXPECT_EQ(report, "");
}

TEST(JmDiYuanJiao, APartThatRefusesItsGeometryStopsTheRunWithARedConclusion) {
    struct Case {
        float rc, H;
        const char* part;
    } cases[] = {{0.00005f, 6, "圆角"}, {0.5f, 0.0001f, "侧墙"}};
    for (const Case& c : cases) {
        CTunnelLiningData lining;
        lining.m_JmYuanGongZhiQiangDiYuanJiao.m_fYuanJiaoBanJing = c.rc;
        lining.m_JmYuanGongZhiQiangDiYuanJiao.m_fCeQiangGaoDu = c.H;
        int status = 0;
        const std::string report =
            Written([&](std::FILE* fp) { status = lining.m_JmYuanGongZhiQiangDiYuanJiao.JiSuan(fp); });
        EXPECT_NE(status, 0);
        EXPECT_NE(report.find(std::string("计算中止：") + c.part + "部分"), std::string::npos) << report;
    }
}

TEST(JmDiYuanJiao, TheLogHoldsNoTrialHeaders) {
    CTunnelLiningData lining;
    kv::test::ErrorLines errors;
    kv::lining::DriverResult run;
    const std::string log = Written([&](std::FILE* fp) { run = lining.m_JmYuanGongZhiQiangDiYuanJiao.Solve(10, fp); });
    ASSERT_EQ(run.status, 0);
    ASSERT_GT(run.trials, 1);
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(log.find("试算"), std::string::npos);
    // The progress line still counts every trial from 0.
    EXPECT_TRUE(errors.Has(kv::err::kProgress, "第0次迭代\n"));
    EXPECT_TRUE(errors.Has(kv::err::kProgress, "第1次迭代\n"));
}

TEST(JmDiYuanJiao, ASmallCornerApproachesTheSquareCornerOfTheSameWidth) {
    const int n = 20;
    // Type 4 with the corner radius rc beside type 3 of half-width b + rc and
    // wall height H + rc.
    auto runs = [&](float rc) {
        CTunnelLiningData lining;
        CJmYuanGongZhiQiangDiYuanJiao& round = lining.m_JmYuanGongZhiQiangDiYuanJiao;
        round.m_fYuanJiaoBanJing = rc;
        round.m_nMaxDieDai = 30;
        CJmYuanGongZhiQiang& square = lining.m_JmYuanGongZhiQiang;
        square.m_fDiBanBanKuan = round.m_fDiBanBanKuan + rc;
        square.m_fCeQiangGaoDu = round.m_fCeQiangGaoDu + rc;
        square.m_nMaxDieDai = 30;
        return std::make_pair(round.Solve(n, nullptr), square.Solve(n, nullptr));
    };
    const auto [r1, s1] = runs(0.01f);
    const auto [r2, s2] = runs(0.001f);
    ASSERT_EQ(r1.consistent * s1.consistent * r2.consistent * s2.consistent, 1);
    // Floor centre, wall foot, springing and crown: parts of type 4 and type 3.
    // The floor's thrust feels the corner's sideways resistance most.
    struct Probe {
        int roundPart, squarePart, node, component;
        double tolerance;  // relative, at rc = 0.01
    } probes[] = {{0, 0, 0, 2, 0.02}, {0, 0, 0, 0, 0.04}, {2, 1, 0, 2, 0.02}, {2, 1, n, 2, 0.02},
                  {3, 2, n, 2, 0.02}, {3, 2, n, 0, 0.02}, {3, 2, n, 4, 0.02}};
    for (const Probe& p : probes) {
        const double b1 = At(s1, n, p.squarePart, p.node, p.component);
        const double d1 = std::fabs(At(r1, n, p.roundPart, p.node, p.component) - b1);
        const double b2 = At(s2, n, p.squarePart, p.node, p.component);
        const double d2 = std::fabs(At(r2, n, p.roundPart, p.node, p.component) - b2);
        EXPECT_LE(d1, p.tolerance * std::fabs(b1)) << p.roundPart << " " << p.node << " " << p.component;
        // A tenth of the radius: the gap closes with it.
        EXPECT_LE(d2, d1 / 3 + 1e-4 * std::fabs(b2)) << p.roundPart << " " << p.node << " " << p.component;
    }
}

TEST(JmDiYuanJiao, ResultsConvergeAsTheElementsAreHalved) {
    CTunnelLiningData lining;
    CJmYuanGongZhiQiangDiYuanJiao& jm = lining.m_JmYuanGongZhiQiangDiYuanJiao;
    jm.m_nMaxDieDai = 30;
    // Floor centre, mid-corner, springing, crown.
    kv::test::ExpectConverges([&](int n) { return jm.Solve(n, nullptr); },
                              {{0, 0, 2}, {1, 5, 2}, {2, 10, 2}, {3, 10, 2}, {3, 0, 0}}, 1.0 / 8);
}

TEST(JmDiYuanJiao, RockResistanceBalancesAUniformTopPressure) {
    CTunnelLiningData lining;
    const float q = 100;
    kv::test::OnlyTopRock(lining, q);
    CJmYuanGongZhiQiangDiYuanJiao& jm = lining.m_JmYuanGongZhiQiangDiYuanJiao;
    jm.m_fYuanJiaoBanJing = 1.2f;  // a corner that carries a fair share
    jm.m_nMaxDieDai = 30;
    const int n = 40;
    const kv::lining::DriverResult run = jm.Solve(n, nullptr);
    ASSERT_EQ(run.consistent, 1);
    const double b = jm.m_fDiBanBanKuan, rc = jm.m_fYuanJiaoBanJing;
    const double applied = q * (b + rc) * kv::test::TopRockFactor(lining, jm);
    const double alpha = jm.m_fDingGongBanJiao * kDeg;
    const double R = jm.GetCrownR();
    // Upward: the floor, and the corner by the cosine of its turn from the
    // bottom; downward: the crown. The walls resist only sideways.
    double up = 0, down = 0, corner = 0;
    for (int j = 0; j <= n; ++j) {
        const double w = (j == 0 || j == n) ? 0.5 : 1.0;
        up += w * kv::test::Resistance(run, n, 0, j, jm.m_fDiBanK) * b / n;
        const double turn = j * kPi / 2 / n;
        corner += w * kv::test::Resistance(run, n, 1, j, jm.m_fYuanJiaoK) * std::cos(turn) * rc * kPi / 2 / n;
        const double theta = alpha - j * alpha / n;
        down += w * kv::test::Resistance(run, n, 3, j, jm.m_fDingGongK) * std::cos(theta) * R * alpha / n;
    }
    EXPECT_GT(corner, 0.05 * applied);
    EXPECT_NEAR(up + corner - down, applied, 0.01 * applied) << up << " " << corner << " " << down;
}

TEST(JmDiYuanJiao, TheBottomRockPressureRunsOnFromTheFloorEndRoundTheCorner) {
    // Bottom pressure rising from 0 at the section's edge to 120 kN/m at its
    // centre: a corner point takes the value of its own distance from the edge.
    CTunnelLiningData lining;
    kv::test::OnlyTopRock(lining, 0);
    CHeZaiCanShu& z = lining.m_HeZaiCanShu;
    z.m_fDiCe = z.m_fDiYou = 0;
    z.m_fDiZhong = 120;
    CJmYuanGongZhiQiangDiYuanJiao& jm = lining.m_JmYuanGongZhiQiangDiYuanJiao;
    const float b = jm.m_fDiBanBanKuan, rc = jm.m_fYuanJiaoBanJing, t = jm.m_fDiBanHouDu;
    const int n = 4;
    double p[6];
    // The floor's last element ends at the corner's start, rc in from the edge.
    ASSERT_EQ(jm.LoadAt_DiBan(n, n - 1, 4, b, t, 1, 0, rc, p), 0);
    const double floorEnd = p[1];
    ASSERT_GT(floorEnd, 0);
    // Corner points at 0°, 45° and 67.5° from the floor stand rc·(1 − sin φ) in
    // from the edge; the vertical pressure V resolves to V·cos φ on the normal
    // and −V·sin φ along the axis.
    for (int i : {0, 2, 3}) {
        const double phi = i * kPi / 2 / n;
        const double V = floorEnd * (1 - std::sin(phi)) * std::cos(phi);
        ASSERT_EQ(jm.LoadAt_YuanJiao(n, i, 1, rc, t, t, 1, 0, p), 0);
        EXPECT_NEAR(p[1], V * std::cos(phi), 1e-4 * floorEnd) << i;
        EXPECT_NEAR(p[0], -V * std::sin(phi), 1e-4 * floorEnd) << i;
    }
}
