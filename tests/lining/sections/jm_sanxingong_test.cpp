// Section type 6 (invert, lower side arcs, straight walls, three-centred top):
// the side arcs that follow from the record, the data check, the parameter
// report and the elastic-resistance iteration.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "lining/engine/lining_text.h"
#include "lining/sections/section_runs.h"
#include "lining/sections/tunnel_lining_data.h"
#include "support/error_lines.h"

using kv::test::At;
using kv::test::Written;

namespace {

constexpr double kDeg = 3.14159265358979 / 180;

struct Record {
    float R1, theta1, B, f1, H, f3, R3, theta3;
};

void Set(CJmZhiQiangSanXinGong& s, const Record& r) {
    s.m_fDiGongBanJing = r.R1;
    s.m_fDiGongBanJiao = r.theta1;
    s.m_fDiBuBanKuan = r.B;
    s.m_fDiBuShiGao = r.f1;
    s.m_fCeQiangGaoDu = r.H;
    s.m_fDingBuShiGao = r.f3;
    s.m_fDingGongBanJing = r.R3;
    s.m_fDingGongBanJiao = r.theta3;
}

}  // namespace

TEST(JmSanXinGong, ParameterReportOfTheDefaults) {
    CTunnelLiningData lining;
    const std::string text =
        Written([&](std::FILE* fp) { EXPECT_EQ(lining.m_JmZhiQiangSanXinGong.WriteCanShu(fp), 0); });
    EXPECT_EQ(text,
              "\n[ 衬砌参数 ]\n\n"
              "    底部半宽：          \t\t     3.000(m)\n"
              "    底部矢高：          \t\t     0.800(m)\n"
              "    底拱半径：          \t\t     3.000(m)\n"
              "    底拱半中心角：      \t\t    10.000(度)\n"
              "    底拱厚度：          \t\t     0.600(m)\n"
              "    侧墙高度：          \t\t     6.000(m)\n"
              "    侧墙厚度：          \t\t     0.600(m)\n"
              "    顶部矢高：\t\t\t \t\t     1.500(m)\n"
              "    顶拱半径：          \t\t     3.000(m)\n"
              "    顶拱半中心角：      \t\t    30.000(度)\n"
              "    侧顶拱拱脚厚度：    \t\t     0.600(m)\n"
              "    顶拱厚度：          \t\t     0.600(m)\n"
              "    底拱围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    侧墙围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    顶拱围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    衬砌的弹性模量：    \t\t 23000.000(MPa)\n");
    EXPECT_EQ(lining.m_JmZhiQiangSanXinGong.WriteCanShu(nullptr), -1);
}

TEST(JmSanXinGong, SideArcsOfTheDefaults) {
    CTunnelLiningData lining;
    lining.m_nJieMianType = 6;
    CJmZhiQiangSanXinGong& s = lining.m_JmZhiQiangSanXinGong;
    const CJmZhiQiangSanXinGong::Geometry g = s.CalGeometry();
    // By hand: the chord from the invert's end (-0.52094, 0.04558) to the wall
    // foot (-3, 0.8) rises at 16.926°, 6.926° above the invert's tangent.
    EXPECT_NEAR(g.phi2, 13.852, 0.001);
    EXPECT_NEAR(g.R2, 10.7445, 0.0005);
    // From the springing (-1.5, 7.89808) down to the wall top (-3, 6.8): 36.206°.
    EXPECT_NEAR(g.phi4, 12.412, 0.001);
    EXPECT_NEAR(g.R4, 8.5981, 0.0005);
    // They are kept in the record.
    EXPECT_EQ(s.m_fCeDiGongJiao, g.phi2);
    EXPECT_EQ(s.m_fCeDiGongBanJing, g.R2);
    EXPECT_EQ(s.m_fCeDingGongJiao, g.phi4);
    // The walls meet the side arcs at 90° less their end angles.
    EXPECT_NEAR(90 - (s.m_fDiGongBanJiao + g.phi2), 66.148, 0.001);
    EXPECT_NEAR(90 - (s.m_fDingGongBanJiao + g.phi4), 47.588, 0.001);
    CFRect extent;
    EXPECT_EQ(s.GetExtent(extent), 0);
    EXPECT_FLOAT_EQ(extent.left, -3);
    EXPECT_FLOAT_EQ(extent.bottom, 0);
    EXPECT_FLOAT_EQ(extent.right, 3);
    EXPECT_FLOAT_EQ(extent.top, 8.3f);
    EXPECT_EQ(s.CheckData(), 0);
    EXPECT_EQ(lining.CheckData(), 0);
}

TEST(JmSanXinGong, SideArcsMeetTheirEndsAndAreTangentToInvertAndCrown) {
    const Record records[] = {
        {3, 10, 3, 0.8f, 6, 1.5f, 3, 30},
        {4, 20, 3.5f, 1.5f, 5, 2.5f, 3.5f, 40},
        {8, 5, 2.5f, 0.6f, 3, 2.8f, 2, 60},
    };
    for (const Record& r : records) {
        CJmZhiQiangSanXinGong s;
        Set(s, r);
        ASSERT_EQ(s.CheckData(), 0);
        const CJmZhiQiangSanXinGong::Geometry g = s.CalGeometry();
        const double t1 = r.theta1 * kDeg, t3 = r.theta3 * kDeg;
        // The invert's end and the wall foot lie on the lower side arc ...
        const double ex = -r.R1 * std::sin(t1), ey = r.R1 * (1 - std::cos(t1));
        EXPECT_NEAR(std::hypot(g.c2x - ex, g.c2y - ey), g.R2, 1e-4 * g.R2) << r.R1;
        EXPECT_NEAR(std::hypot(g.c2x + r.B, g.c2y - r.f1), g.R2, 1e-4 * g.R2) << r.R1;
        // ... whose centre lies on the invert's radius through the end, beyond it.
        const double ux = 0 - ex, uy = r.R1 - ey;  // end → invert centre
        EXPECT_NEAR((g.c2x - ex) * uy - (g.c2y - ey) * ux, 0, 1e-4 * g.R2 * r.R1) << r.R1;
        EXPECT_GT((g.c2x - ex) * ux + (g.c2y - ey) * uy, 0);
        // The wall top and the crown arch's springing lie on the upper side arc,
        // its centre on the crown arch's radius through the springing.
        const double cy = r.f1 + r.H + r.f3 - r.R3;
        const double sx = -r.R3 * std::sin(t3), sy = cy + r.R3 * std::cos(t3);
        EXPECT_NEAR(g.springY, sy, 1e-5);
        EXPECT_NEAR(g.c3y, cy, 1e-5);
        EXPECT_NEAR(std::hypot(g.c4x + r.B, g.c4y - (r.f1 + r.H)), g.R4, 1e-4 * g.R4) << r.R1;
        EXPECT_NEAR(std::hypot(g.c4x - sx, g.c4y - sy), g.R4, 1e-4 * g.R4) << r.R1;
        const double vx = 0 - sx, vy = cy - sy;  // springing → crown centre
        EXPECT_NEAR((g.c4x - sx) * vy - (g.c4y - sy) * vx, 0, 1e-4 * g.R4 * r.R3) << r.R1;
        EXPECT_GT((g.c4x - sx) * vx + (g.c4y - sy) * vy, 0);
        EXPECT_NEAR(g.crownY, r.f1 + r.H + r.f3, 1e-5);
    }
}

TEST(JmSanXinGong, TheDataCheckNamesTheInputThatMakesTheSectionImpossible) {
    const Record d{3, 10, 3, 0.8f, 6, 1.5f, 3, 30};
    struct Case {
        Record record;
        const char* message;
    } cases[] = {
        // The invert reaches the wall line: B = R1·sin θ1.
        {{2, 30, 1, 0.8f, 6, 1.5f, 1, 30}, "底部半宽太小，请修改数据再算！"},
        // The wall foot below the invert's end (rise 0.04558).
        {{d.R1, d.theta1, d.B, 0.04f, d.H, d.f3, d.R3, d.theta3}, "底部矢高太小，请修改数据再算！"},
        // The chord to the wall foot rises at 5.8°, flatter than the invert's 10°.
        {{d.R1, d.theta1, d.B, 0.3f, d.H, d.f3, d.R3, d.theta3}, "底部参数不合理，请修改数据再算！"},
        // The crown arch reaches the wall line: R3·sin θ3 = B.
        {{d.R1, d.theta1, d.B, d.f1, d.H, d.f3, 6, 30}, "顶部参数不合理，请修改数据再算！"},
        // The top rise below the crown arch's own rise (0.40192).
        {{d.R1, d.theta1, d.B, d.f1, d.H, 0.3f, d.R3, d.theta3}, "顶部参数不合理，请修改数据再算！"},
        // The chord from the springing to the wall top falls at 21.7°, flatter than 30°.
        {{d.R1, d.theta1, d.B, d.f1, d.H, 1.0f, d.R3, d.theta3},
         "顶部参数不合理，计算出来的侧顶拱角度<0,\n请修改数据再算！"},
    };
    for (const Case& c : cases) {
        CTunnelLiningData lining;
        lining.m_nJieMianType = 6;
        Set(lining.m_JmZhiQiangSanXinGong, c.record);
        {
            kv::test::ErrorLines errors;
            EXPECT_EQ(lining.CheckData(), -1);
            ASSERT_EQ(errors.lines.size(), 1u);
            EXPECT_EQ(errors.lines.front().code, kv::err::kDataError);
            EXPECT_EQ(errors.lines.front().text, c.message);
        }
        // The run stops on it before any trial: no progress line, nothing written.
        kv::test::ErrorLines errors;
        const std::string report =
            Written([&](std::FILE* fp) { EXPECT_EQ(lining.m_JmZhiQiangSanXinGong.JiSuan(fp), -1); });
        EXPECT_EQ(report, "");
        ASSERT_EQ(errors.lines.size(), 1u) << c.message;
        EXPECT_TRUE(errors.Has(kv::err::kDataError, c.message));
    }
    // Another section type has no such check.
    CTunnelLiningData lining;
    Set(lining.m_JmZhiQiangSanXinGong, cases[0].record);
    lining.m_nJieMianType = 3;
    EXPECT_EQ(lining.CheckData(), 0);
}

TEST(JmSanXinGong, AnUpperChordFlatterThanTheCrownKeepsTheSmallestSideArc) {
    CJmZhiQiangSanXinGong s;
    s.m_fDingBuShiGao = 1.0f;
    const CJmZhiQiangSanXinGong::Geometry g = s.CalGeometry();
    EXPECT_FLOAT_EQ(g.phi4, 0.00001f);
    EXPECT_NEAR(g.phi2, 13.852, 0.001);  // the lower arc is untouched
}

TEST(JmSanXinGong, NoReportOrNoElementsIsRefused) {
    CTunnelLiningData lining;
    EXPECT_EQ(lining.m_JmZhiQiangSanXinGong.JiSuan(nullptr), -1);
    lining.m_nFenDuanShu = 0;
    const std::string report =
        Written([&](std::FILE* fp) { EXPECT_EQ(lining.m_JmZhiQiangSanXinGong.JiSuan(fp), -1); });
    EXPECT_EQ(report, "");
}

TEST(JmSanXinGong, APartThatRefusesItsGeometryStopsTheRunWithARedConclusion) {
    CTunnelLiningData lining;
    lining.m_JmZhiQiangSanXinGong.m_fCeQiangGaoDu = 0.0005f;
    int status = 0;
    const std::string report = Written([&](std::FILE* fp) { status = lining.m_JmZhiQiangSanXinGong.JiSuan(fp); });
    EXPECT_NE(status, 0);
    EXPECT_NE(report.find("计算中止：侧墙部分"), std::string::npos) << report;
}

TEST(JmSanXinGong, OneTrialAtMostAllowsTwo) {
    CTunnelLiningData lining;
    CJmZhiQiangSanXinGong& s = lining.m_JmZhiQiangSanXinGong;
    s.m_nMaxDieDai = 1;
    kv::test::ErrorLines errors;
    kv::lining::DriverResult run;
    const std::string log = Written([&](std::FILE* fp) { run = s.Solve(10, fp); });
    ASSERT_EQ(run.status, 0);
    // The defaults change a flag in the first trial and none in the second.
    EXPECT_EQ(run.trials, 2);
    EXPECT_EQ(run.consistent, 1);
    EXPECT_TRUE(errors.Has(kv::err::kProgress, "第1次迭代\n"));
    EXPECT_EQ(log.rfind("\n第1次试算\n", 0), 0u) << log.substr(0, 40);
    EXPECT_NE(log.find("\n第2次试算\n"), std::string::npos);
    // The top grouting reaches the upper side arcs.
    EXPECT_EQ(s.m_bDingGongGuanJiang, 1);
}

TEST(JmSanXinGong, ReservedValuesAreKeptAndChangeNothing) {
    CTunnelLiningData lining;
    CJmZhiQiangSanXinGong& s = lining.m_JmZhiQiangSanXinGong;
    const kv::lining::DriverResult before = s.Solve(8, nullptr);
    s.m_fReserved1 = 11.5f;
    s.m_fReserved2 = 12.25f;
    s.m_fReserved3 = -13;
    s.m_fReserved4 = 0;
    s.m_fReserved5 = 15.125f;
    const std::string written = Written([&](std::FILE* fp) { EXPECT_EQ(s.SaveData(fp), 0); });
    CTunnelLiningData other;
    CJmZhiQiangSanXinGong& read = other.m_JmZhiQiangSanXinGong;
    std::FILE* fp = fmemopen(const_cast<char*>(written.data()), written.size(), "r");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(read.LoadData(fp), 0);
    std::fclose(fp);
    EXPECT_EQ(read.m_fReserved1, 11.5f);
    EXPECT_EQ(read.m_fReserved2, 12.25f);
    EXPECT_EQ(read.m_fReserved3, -13.0f);
    EXPECT_EQ(read.m_fReserved4, 0.0f);
    EXPECT_EQ(read.m_fReserved5, 15.125f);
    const kv::lining::DriverResult after = read.Solve(8, nullptr);
    EXPECT_EQ(after.nodes, before.nodes);
    EXPECT_EQ(after.trials, before.trials);
}

TEST(JmSanXinGong, ResultsConvergeAsTheElementsAreHalved) {
    CTunnelLiningData lining;
    CJmZhiQiangSanXinGong& s = lining.m_JmZhiQiangSanXinGong;
    // Invert bottom, wall foot, wall top, side-arc springing, crown.
    kv::test::ExpectConverges([&](int n) { return s.Solve(n, nullptr); },
                              {{0, 0, 2}, {2, 0, 2}, {2, 10, 2}, {3, 10, 2}, {4, 10, 2}, {4, 10, 0}}, 1.0 / 8);
}

TEST(JmSanXinGong, RockResistanceBalancesAUniformTopPressure) {
    CTunnelLiningData lining;
    const float q = 100;
    kv::test::OnlyTopRock(lining, q);
    CJmZhiQiangSanXinGong& s = lining.m_JmZhiQiangSanXinGong;
    s.m_nMaxDieDai = 30;
    const int n = 40;
    const kv::lining::DriverResult run = s.Solve(n, nullptr);
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.consistent, 1);
    const CJmZhiQiangSanXinGong::Geometry g = s.CalGeometry();
    const double applied = q * s.m_fDiBuBanKuan * kv::test::TopRockFactor(lining, s);
    // Each part: its rock coefficient, radius (0 for the wall), start angle and
    // turn (from the vertical through its centre), and whether its rock lies below.
    const struct {
        float k;
        double R, start, turn;
        bool below;
    } parts[] = {
        {s.m_fDiGongK, s.m_fDiGongBanJing, 0, s.m_fDiGongBanJiao * kDeg, true},
        {s.m_fDiGongK, g.R2, s.m_fDiGongBanJiao * kDeg, g.phi2 * kDeg, true},
        {s.m_fCeQiangK, 0, 0, 0, false},
        {s.m_fDingGongK, g.R4, (s.m_fDingGongBanJiao + g.phi4) * kDeg, -g.phi4 * kDeg, false},
        {s.m_fDingGongK, s.m_fDingGongBanJing, s.m_fDingGongBanJiao * kDeg, -s.m_fDingGongBanJiao * kDeg, false},
    };
    // The resistance pushes along the inward normal: up from below, down from
    // above, towards the axis everywhere.
    double vertical = 0, horizontal = 0;
    for (int p = 0; p < 5; ++p) {
        for (int j = 0; j <= n; ++j) {
            const double w = (j == 0 || j == n) ? 0.5 : 1.0;
            const double r = kv::test::Resistance(run, n, p, j, parts[p].k);
            if (p == 2) {
                horizontal += w * r * s.m_fCeQiangGaoDu / n;
                continue;
            }
            const double angle = parts[p].start + j * parts[p].turn / n;
            const double ds = parts[p].R * std::fabs(parts[p].turn) / n;
            vertical += w * r * std::cos(angle) * ds * (parts[p].below ? 1 : -1);
            horizontal += w * r * std::sin(angle) * ds;
        }
    }
    EXPECT_NEAR(vertical, applied, 0.01 * applied);
    // Sideways the resistance holds the thrusts at the two cuts.
    const double thrust = -(At(run, n, 0, 0, 0) + At(run, n, 4, n, 0));
    EXPECT_GT(horizontal, 0.1 * applied);
    EXPECT_NEAR(horizontal, thrust, 0.01 * thrust) << horizontal << " " << thrust;
}
