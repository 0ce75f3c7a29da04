// Section types 9 (马蹄形), 8 (马蹄形(平底)) and 7 (三心圆拱形(地铁)), the closed
// arched sections computed as a symmetric half: their geometry, the records they
// refuse, the iteration against a circular ring and the equilibrium of the half,
// type 7's passes, and their reports.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

#include "lining/engine/lining_text.h"
#include "lining/sections/section_runs.h"
#include "lining/sections/tunnel_lining_data.h"
#include "support/edition_guard.h"
#include "support/error_lines.h"
#include "support/work_folder.h"

using kv::test::At;
using kv::test::NoLoads;
using kv::test::Written;

namespace {

constexpr double kDeg = 3.14159265358979 / 180;

std::string Golden(const std::string& name) {
    std::ifstream in(std::string(KV_LINING_GOLDEN) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A 马蹄形 that is a circle of centre-line radius R about (0, R): equal radii,
// invert and side arch together a quarter, a half-circle top arch.
void Circle(CJmMaTi& jm, float R, float alpha1, float t, float k) {
    jm.m_fDiGongR = jm.m_fCeGongR = R;
    jm.m_fDiGongBanJiao = alpha1;
    jm.m_fCeGongJiao = 90 - alpha1;
    jm.m_fDingGongBanJiao = 90;
    jm.m_fDiGongHouDu = jm.m_fCeGongHouDu = jm.m_fGongDingHouDu = t;
    jm.m_fDiGongK = jm.m_fCeGongK = jm.m_fDingGongK = k;
}

}  // namespace

// ---- geometry

TEST(ClosedArches, GeometryOfTheDefaults) {
    CTunnelLiningData lining;
    const MaTiGeometry g9 = lining.m_JmMaTi.GetGeometry();
    CJmMaTiPingDi& t8 = lining.m_JmMaTiPingDi;
    CJmSanXinGongDiTie& t7 = lining.m_JmSanXinGongDiTie;
    const DiTieGeometry g7 = t7.GetGeometry();
    const struct {
        const char* what;
        double value, expected, tol;
    } cases[] = {
        {"9 B", g9.B, 2.329, 5e-4},   {"9 h1", g9.h1, 0.307, 5e-4}, {"9 C", g9.C, 1.206, 5e-4},
        {"9 h2", g9.h2, 4.5, 5e-4},   {"9 D", g9.D, 3.535, 5e-4},   {"9 R3", g9.R3, 4.082, 5e-4},
        {"9 h3", g9.h3, 2.041, 5e-4}, {"9 H", g9.H, 6.848, 5e-4},
        {"8 D", t8.GetHalfWidthD(), 3.381, 5e-4}, {"8 C", t8.GetHalfWidthD() - t8.GetFloorHalfWidth(), 0.804, 5e-4},
        {"8 B", t8.GetFloorHalfWidth(), 2.577, 5e-4}, {"8 h2", t8.GetSideHeight(), 3.0, 5e-4},
        {"8 H", t8.GetHeightTotal(), 5.594, 5e-4},
        {"7 r1", g7.r1, 0.3085, 5e-5}, {"7 r2", g7.r2, 1.2343, 5e-5},
        {"7 invert end x", g7.xe1, 1.9398, 5e-5}, {"7 invert end y", g7.y1, 0.1527, 5e-5},
        {"7 bottom fillet x", g7.xf1, -1.8915, 5e-5}, {"7 bottom fillet y", g7.yf1, 0.4573, 5e-5},
        {"7 wall foot", g7.yb, 0.4573, 5e-5}, {"7 wall top", g7.yt, 2.1073, 5e-5},
        {"7 crown arch end x", g7.xe3, 1.8385, 5e-5}, {"7 crown arch end y", g7.yc, 2.9801, 5e-5},
        {"7 crown", g7.H, 3.7416, 5e-5}, {"7 stored r1", t7.CeDiYuanJiaoR, 0.3085, 5e-5},
        {"7 top fillet r2", t7.GetCeDingYuanJiaoR(), 1.2343, 5e-5},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.value, c.expected, c.tol) << c.what;
    // The extents are the widest points and the crown.
    CFRect e9, e8, e7;
    lining.m_JmMaTi.GetExtent(e9);
    t8.GetExtent(e8);
    t7.GetExtent(e7);
    EXPECT_NEAR(e9.right, 3.535, 5e-4);
    EXPECT_NEAR(e9.top, 6.848, 5e-4);
    EXPECT_NEAR(e8.left, -3.381, 5e-4);
    EXPECT_NEAR(e8.top, 5.594, 5e-4);
    EXPECT_FLOAT_EQ(e7.left, -2.2f);
    EXPECT_NEAR(e7.top, 3.7416, 5e-5);
}

TEST(ClosedArches, ElementLengthsOfTheSubwayDefaultsAtTenElements) {
    CTunnelLiningData lining;
    const kv::lining::DriverSetup setup = lining.m_JmSanXinGongDiTie.Setup(10);
    ASSERT_EQ(setup.parts.size(), 5u);
    const double lengths[5] = {0.1948, 0.0436, 0.1650, 0.0969, 0.2042};
    for (int p = 0; p < 5; ++p) EXPECT_NEAR(setup.parts[p].length, lengths[p], 5e-5) << p;
    // Every joint is tangent.
    for (double joint : setup.joints) EXPECT_EQ(joint, 0.0);
}

TEST(ClosedArches, JointAnglesOfTheHorseshoes) {
    struct Case {
        float a1, a2, a3;
        double invertSide, sideTop;  // degrees
    } cases[] = {
        {15, 30, 60, 45, 30},
        {30, 60, 60, 0, 30},  // invert and side arch meet tangentially
        {15, 30, 90, 45, 0},  // a half-circle top arch meets the side arches tangentially
    };
    for (const Case& c : cases) {
        CTunnelLiningData lining;
        CJmMaTi& jm = lining.m_JmMaTi;
        jm.m_fDiGongBanJiao = c.a1;
        jm.m_fCeGongJiao = c.a2;
        jm.m_fDingGongBanJiao = c.a3;
        const kv::lining::DriverSetup setup = jm.Setup(10);
        EXPECT_NEAR(setup.joints[0], c.invertSide * kDeg, 1e-6) << c.a1;
        EXPECT_NEAR(setup.joints[1], c.sideTop * kDeg, 1e-6) << c.a3;
    }
    // A half-circle top arch has the half width for its radius.
    CTunnelLiningData lining;
    lining.m_JmMaTi.m_fDingGongBanJiao = 90;
    const MaTiGeometry g = lining.m_JmMaTi.GetGeometry();
    EXPECT_FLOAT_EQ(g.R3, g.D);
    EXPECT_NEAR(g.yc3, g.F, 1e-6);
    // Type 8's floor meets a quarter side arch tangentially.
    CJmMaTiPingDi& t8 = lining.m_JmMaTiPingDi;
    t8.m_fCeGongJiao = 90;
    t8.m_fCeGongR = 1;
    EXPECT_NEAR(t8.Setup(10).joints[0], 0, 1e-6);
    EXPECT_NEAR(t8.Setup(10).joints[1], 15 * kDeg, 1e-6);
}

// ---- records that give no section are refused before the run

TEST(ClosedArches, RecordsWithoutASectionAreRefusedWithTheirMessage) {
    struct Case {
        const char* what;
        int type;
        std::function<void(CTunnelLiningData&)> set;
        const char* message;  // empty: the record passes
    } cases[] = {
        {"subway bottom too narrow", 7, [](CTunnelLiningData& l) { l.m_JmSanXinGongDiTie.DiBuHalfWidth = 1.9f; },
         "底部半宽太小，请修改参数再计算！"},
        {"subway narrower but sound", 7, [](CTunnelLiningData& l) { l.m_JmSanXinGongDiTie.DiBuHalfWidth = 2.0f; }, ""},
        {"subway crown wider than the walls", 7, [](CTunnelLiningData& l) { l.m_JmSanXinGongDiTie.DingGongR = 3.2f; },
         "顶拱参数不合理，请修改参数再计算！"},
        {"horseshoe without a top angle", 9, [](CTunnelLiningData& l) { l.m_JmMaTi.m_fDingGongBanJiao = 0; },
         "顶拱半中心角0.000度不能构成顶拱，应大于0度且小于180度!"},
        {"flat floor of no width", 8, [](CTunnelLiningData& l) { l.m_JmMaTiPingDi.m_fDingGongBanJiao = 10; },
         "顶拱半宽0.608(m)不大于侧拱加宽0.804(m)，底板半宽-0.196(m)不大于0，不能构成断面，请修改数据再算！"},
    };
    for (const Case& c : cases) {
        CTunnelLiningData lining;
        lining.m_nJieMianType = c.type;
        c.set(lining);
        kv::test::ErrorLines errors;
        int status = 0;
        const std::string report = Written([&](std::FILE* fp) { status = lining.GetCurJieMian()->JiSuan(fp); });
        if (*c.message == 0) {
            EXPECT_EQ(status, 0) << c.what;
            for (const auto& line : errors.lines) EXPECT_NE(line.code, kv::err::kDataError) << c.what << line.text;
            continue;
        }
        // Nothing is run or written; only the message.
        EXPECT_EQ(status, -1) << c.what;
        EXPECT_EQ(report, "") << c.what;
        ASSERT_EQ(errors.lines.size(), 1u) << c.what;
        EXPECT_EQ(errors.lines.front().code, kv::err::kDataError) << c.what;
        EXPECT_EQ(errors.lines.front().text, c.message) << c.what;
    }
    // The subway's check is the lining's geometry check; B = 1.9 skips the crown test.
    CTunnelLiningData lining;
    lining.m_nJieMianType = 7;
    lining.m_JmSanXinGongDiTie.DiBuHalfWidth = 1.9f;
    lining.m_JmSanXinGongDiTie.DingGongR = 3.2f;
    kv::test::ErrorLines errors;
    EXPECT_EQ(lining.CheckData(), -1);
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(errors.lines.front().text, "底部半宽太小，请修改参数再计算！");
    // Its bottom fillet radius is floored.
    EXPECT_FLOAT_EQ(lining.m_JmSanXinGongDiTie.GetGeometry().r1, -0.00001f);
}

// ---- the iteration against a circular ring (type 9 as a circle). Without rock
// the ring floats freely up and down and its system is singular; a rock a
// million times softer than the ring holds it without changing its forces, and
// the loads balance vertically, so the forces are compared, not the displacements.

TEST(ClosedArches, HorseshoeRingUnderEvenPressureIsInCompressionOnly) {
    const float R = 3, q = 100;
    for (int n : {10, 40}) {
        CTunnelLiningData lining;
        NoLoads(lining);
        CHeZaiCanShu& z = lining.m_HeZaiCanShu;
        z.m_fDiCe = z.m_fDiZhong = z.m_fCeShang = z.m_fCeXia = z.m_fDingCe = z.m_fDingZhong = q;
        Circle(lining.m_JmMaTi, R, 30, 0.3f, 0.001f);
        lining.m_JmMaTi.m_nMaxDieDai = 1;
        const kv::lining::DriverResult run = lining.m_JmMaTi.Solve(n, nullptr);
        ASSERT_EQ(run.status, 0);
        for (int part = 0; part < 3; ++part)
            for (int node = 0; node <= n; ++node) {
                EXPECT_NEAR(At(run, n, part, node, 0), -q * R, 0.01 * q * R) << part << " " << node;
                EXPECT_NEAR(At(run, n, part, node, 2), 0, 0.01 * q * R * R) << part << " " << node;
            }
    }
}

TEST(ClosedArches, HorseshoeRingUnderEqualTopAndBottomPressureBendsInQuarters) {
    const float R = 3, q = 100;
    const double M0 = q * R * R / 4;
    for (int n : {10, 40}) {
        CTunnelLiningData lining;
        NoLoads(lining);
        CHeZaiCanShu& z = lining.m_HeZaiCanShu;
        z.m_fDiCe = z.m_fDiZhong = z.m_fDingCe = z.m_fDingZhong = q;
        Circle(lining.m_JmMaTi, R, 30, 0.3f, 0.001f);
        lining.m_JmMaTi.m_nMaxDieDai = 1;
        const kv::lining::DriverResult run = lining.m_JmMaTi.Solve(n, nullptr);
        ASSERT_EQ(run.status, 0);
        // The side arch ends at the springline.
        const double bottom = At(run, n, 0, 0, 2), spring = At(run, n, 1, n, 2), crown = At(run, n, 2, n, 2);
        EXPECT_NEAR(std::fabs(bottom), M0, 0.01 * M0) << n;
        EXPECT_NEAR(crown, bottom, 0.01 * M0) << n;
        EXPECT_NEAR(spring, -crown, 0.01 * M0) << n;
        EXPECT_NEAR(At(run, n, 1, n, 0), -q * R, 0.01 * q * R) << n;
        EXPECT_NEAR(At(run, n, 2, n, 0), 0, 0.01 * q * R) << n;
    }
}

// ---- the half under a uniform side pressure e alone: the thrusts at the two
// symmetry cuts hold e over the section's height, and the moments balance about
// the bottom cut.

TEST(ClosedArches, TheHalfBalancesAUniformSidePressure) {
    const float e = 50;
    for (const int type : {9, 8, 7}) {
        CTunnelLiningData lining;
        NoLoads(lining);
        lining.m_HeZaiCanShu.m_fCeShang = lining.m_HeZaiCanShu.m_fCeXia = e;
        lining.m_nJieMianType = type;
        double H = 0;
        int parts = 3;
        kv::lining::DriverResult run;
        const int n = 40;
        if (type == 9) {
            CJmMaTi& jm = lining.m_JmMaTi;
            jm.m_fDiGongK = jm.m_fCeGongK = jm.m_fDingGongK = 0;
            jm.m_nMaxDieDai = 1;
            H = jm.GetGeometry().H;
            run = jm.Solve(n, nullptr);
        } else if (type == 8) {
            CJmMaTiPingDi& jm = lining.m_JmMaTiPingDi;
            jm.m_fDiBanK = jm.m_fCeGongK = jm.m_fDingGongK = 0;
            jm.m_nMaxDieDai = 1;
            H = jm.GetHeightTotal();
            run = jm.Solve(n, nullptr);
        } else {
            CJmSanXinGongDiTie& jm = lining.m_JmSanXinGongDiTie;
            jm.DiGongK = jm.CeQiangK = jm.DingGongK = 0;
            jm.m_nMaxDieDai = 1;
            H = jm.GetGeometry().H;
            parts = 5;
            run = jm.Solve(n, nullptr);
        }
        ASSERT_EQ(run.status, 0) << type;
        const double N0 = At(run, n, 0, 0, 0), NH = At(run, n, parts - 1, n, 0);
        const double M0 = At(run, n, 0, 0, 2), MH = At(run, n, parts - 1, n, 2);
        EXPECT_NEAR(At(run, n, 0, 0, 1), 0, 1e-6 * e * H) << type;
        EXPECT_NEAR(At(run, n, parts - 1, n, 1), 0, 1e-6 * e * H) << type;
        EXPECT_NEAR(N0 + NH, -e * H, 0.01 * e * H) << type;
        // About the bottom cut: the side load e·H²/2 at its mid-height against
        // the crown thrust's lever H and the two cut moments.
        EXPECT_NEAR(MH - M0 - NH * H, e * H * H / 2, 0.01 * e * H * H / 2) << type;
    }
}

// ---- type 7's passes

TEST(ClosedArches, SubwayPassesCountFromOneAndMayExceedTheLimitByOne) {
    struct Case {
        int maxPasses;
        int passes;
        int consistent;
    } cases[] = {
        // The defaults change flags in their first two passes: a limit of 0 or 1
        // stops them unsettled after one pass more than the limit.
        {0, 1, 0},
        {1, 2, 0},
        {30, -1, 1},  // they settle well within 30 (passes: whatever it took)
    };
    for (const Case& c : cases) {
        CTunnelLiningData lining;
        lining.m_nJieMianType = 7;
        lining.m_bXiangXi = 0;
        CJmSanXinGongDiTie& jm = lining.m_JmSanXinGongDiTie;
        jm.m_nMaxDieDai = c.maxPasses;
        kv::lining::DriverResult run;
        const std::string log = Written([&](std::FILE* fp) { run = jm.Solve(10, fp); });
        ASSERT_EQ(run.status, 0);
        if (c.passes > 0) {
            EXPECT_EQ(run.trials, c.passes) << c.maxPasses;
        }
        EXPECT_LE(run.trials, c.maxPasses + 1) << c.maxPasses;
        EXPECT_EQ(run.consistent, c.consistent) << c.maxPasses;
        EXPECT_EQ(log.rfind("\n第1次试算\n", 0), 0u) << log.substr(0, 40);
        // The conclusion reports the passes made.
        lining.m_nFenDuanShu = 10;
        const std::string report = Written([&](std::FILE* fp) { EXPECT_EQ(jm.JiSuan(fp), 0); });
        char expected[120];
        std::snprintf(expected, sizeof expected,
                      c.consistent ? "计算结论:经过%d次计算,达到" : "计算结论:经过%d次迭代,未达到", run.trials);
        EXPECT_NE(report.find(expected), std::string::npos) << report.substr(0, 400);
    }
}

TEST(ClosedArches, SubwayWallBelowAMillimetreStopsTheFirstPass) {
    CTunnelLiningData lining;
    CJmSanXinGongDiTie& jm = lining.m_JmSanXinGongDiTie;
    jm.CeQiangH = 0.0005f;
    const kv::lining::DriverResult run = jm.Solve(10, nullptr);
    EXPECT_EQ(run.status, -1);
    EXPECT_EQ(run.failedPart, 2);
    int status = 0;
    const std::string report = Written([&](std::FILE* fp) { status = jm.JiSuan(fp); });
    EXPECT_EQ(status, -1);
    EXPECT_NE(report.find("计算中止：侧墙部分"), std::string::npos) << report;
    // The top fillets take the crown grouting.
    EXPECT_EQ(jm.m_bDingGongGuanJiang, 1);
}

// ---- records and reports

TEST(ClosedArches, FlatFloorFileLineHoldsTheFloorThicknessFirst) {
    CTunnelLiningData lining;
    CJmMaTiPingDi& jm = lining.m_JmMaTiPingDi;
    jm.m_fDiBanHouDu = 0.75f;
    jm.m_fDiBanK = 420;
    const std::string written = Written([&](std::FILE* fp) { EXPECT_EQ(jm.SaveData(fp), 0); });
    // After the common line: tf, then kf.
    const std::size_t second = written.find('\n') + 1;
    EXPECT_EQ(written.substr(second, written.find('\n', second) - second), "0.750000,420.000000");
}

TEST(ClosedArches, SideArchThicknessIsAlsoTheTopArchSpringing) {
    CTunnelLiningData lining;
    CJmMaTi& jm = lining.m_JmMaTi;
    jm.m_fCeGongHouDu = 0.8f;
    const int n = 4;
    const kv::lining::DriverResult run = jm.Solve(n, nullptr);
    ASSERT_EQ(run.status, 0);
    const std::string report = Written([&](std::FILE* fp) { EXPECT_EQ(jm.WriteSegments(n, run.nodes.data(), fp), 0); });
    // The least reinforcement follows the thickness: 1200 mm² at 600 mm, 1600 at
    // 800. The side arch's rows and the top arch's springing have the side
    // arch's thickness, the crown its own.
    const std::size_t side = report.find("侧拱(从下向上等分4段)"), top = report.find("顶拱(从拱脚向拱顶等分4段)");
    ASSERT_NE(side, std::string::npos);
    ASSERT_NE(top, std::string::npos);
    auto row = [&](std::size_t from, const char* node) {
        const std::size_t at = report.find(node, from);
        return at == std::string::npos ? std::string() : report.substr(at, report.find('\n', at + 1) - at);
    };
    EXPECT_NE(row(0, "\n 0 ").find("1200.0"), std::string::npos) << row(0, "\n 0 ");
    EXPECT_NE(row(side, "\n 2 ").find("1600.0"), std::string::npos) << row(side, "\n 2 ");
    EXPECT_NE(row(top, "\n 0 ").find("1600.0"), std::string::npos) << row(top, "\n 0 ");
    EXPECT_NE(row(top, "\n 4 ").find("1200.0"), std::string::npos) << row(top, "\n 4 ");
}

TEST(ClosedArches, ParameterReports) {
    CTunnelLiningData lining;
    const std::string t9 = Written([&](std::FILE* fp) { EXPECT_EQ(lining.m_JmMaTi.WriteCanShu(fp), 0); });
    EXPECT_EQ(t9,
              "\n[ 衬砌参数 ]\n\n"
              "    底拱半径：          \t\t     9.000(m)\n"
              "    底拱半中心角：      \t\t    15.000(度)\n"
              "    底拱厚度：          \t\t     0.600(m)\n"
              "    侧拱半径：          \t\t     9.000(m)\n"
              "    侧拱角度：          \t\t    30.000(度)\n"
              "    侧拱厚度：          \t\t     0.600(m)\n"
              "    顶拱半中心角：      \t\t    60.000(度)\n"
              "    顶拱拱顶厚度：      \t\t     0.600(m)\n"
              "    底拱围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    侧拱围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    顶拱围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    衬砌的弹性模量：    \t\t 23000.000(MPa)\n");
    const std::string t8 = Written([&](std::FILE* fp) { EXPECT_EQ(lining.m_JmMaTiPingDi.WriteCanShu(fp), 0); });
    EXPECT_EQ(t8,
              "\n[ 衬砌参数 ]\n\n"
              "    底板厚度：          \t\t     0.600(m)\n"
              "    侧拱半径：          \t\t     6.000(m)\n"
              "    侧拱角度：          \t\t    30.000(度)\n"
              "    顶拱半径：          \t\t     3.500(m)\n"
              "    顶拱半中心角：      \t\t    75.000(度)\n"
              "    侧拱拱脚厚度：      \t\t     0.600(m)\n"
              "    顶拱拱脚厚度：      \t\t     0.600(m)\n"
              "    顶拱拱顶厚度：      \t\t     0.600(m)\n"
              "    底板围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    侧拱围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    顶拱围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    衬砌的弹性模量：    \t\t 23000.000(MPa)\n");
    const std::string t7 = Written([&](std::FILE* fp) { EXPECT_EQ(lining.m_JmSanXinGongDiTie.WriteCanShu(fp), 0); });
    EXPECT_EQ(t7,
              "\n[ 衬砌参数 ]\n\n"
              "    底部半宽：          \t\t     2.200(m)\n"
              "    底拱半径：          \t\t    12.400(m)\n"
              "    底拱半中心角：      \t\t     9.000(度)\n"
              "    底拱厚度：          \t\t     0.300(m)\n"
              "    侧墙高度：          \t\t     1.650(m)\n"
              "    侧墙厚度：          \t\t     0.300(m)\n"
              "    顶拱半径：          \t\t     2.600(m)\n"
              "    顶拱厚度：          \t\t     0.300(m)\n"
              "    底拱围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    侧墙围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    顶拱围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    衬砌的弹性模量：    \t\t 23000.000(MPa)\n");
}

TEST(ClosedArches, DefaultsMatchTheirGoldenReports) {
    for (const int type : {9, 8, 7}) {
        kv::test::EditionGuard edition(2010);
        kv::test::WorkFolder folder;
        CTunnelLiningData lining;
        lining.m_nJieMianType = type;
        lining.SetFileName("SD");
        lining.m_bXiangXi = 0;
        const std::string report = Written([&](std::FILE* fp) { EXPECT_EQ(lining.JiSuan(fp), 0); });
        // The run's clock time is the one line that changes from run to run.
        const std::string stamp = "计算时间：";
        const std::size_t at = report.find(stamp);
        ASSERT_NE(at, std::string::npos);
        const std::string kept =
            report.substr(0, at + stamp.size()) + "<time>" + report.substr(report.find('\n', at));
        const std::string name = "type" + std::to_string(type) + "-defaults.txt";
        if (std::getenv("KV_WRITE_GOLDEN")) std::ofstream(std::string(KV_LINING_GOLDEN) + "/" + name) << kept;
        EXPECT_EQ(kept, Golden(name)) << type;
    }
}

TEST(ClosedArches, TenAndFortyElementsAgree) {
    for (const int type : {9, 8, 7}) {
        CTunnelLiningData lining;
        lining.m_nJieMianType = type;
        auto solve = [&](int n) {
            if (type == 9) return lining.m_JmMaTi.Solve(n, nullptr);
            if (type == 8) return lining.m_JmMaTiPingDi.Solve(n, nullptr);
            return lining.m_JmSanXinGongDiTie.Solve(n, nullptr);
        };
        const int parts = type == 7 ? 5 : 3;
        const kv::lining::DriverResult r10 = solve(10), r40 = solve(40);
        ASSERT_EQ(r10.status, 0);
        ASSERT_EQ(r40.status, 0);
        // The bottom and crown forces and each joint's moment.
        double scaleN = 0, scaleM = 0;
        for (int p = 0; p < parts; ++p) {
            scaleN = std::max(scaleN, std::fabs(At(r40, 40, p, 40, 0)));
            scaleM = std::max(scaleM, std::fabs(At(r40, 40, p, 40, 2)));
        }
        for (int p = 0; p < parts; ++p)
            for (int c : {0, 2}) {
                const double scale = c == 0 ? scaleN : scaleM;
                EXPECT_NEAR(At(r10, 10, p, 10, c), At(r40, 40, p, 40, c), 0.02 * scale) << type << " " << p << " " << c;
            }
        EXPECT_NEAR(At(r10, 10, 0, 0, 2), At(r40, 40, 0, 0, 2), 0.02 * scaleM) << type;
    }
}
