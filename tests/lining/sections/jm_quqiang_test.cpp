// Section type 14 (invert, curved side walls, top arch): its geometry, the
// records it refuses, its iteration against closed forms of a circular ring,
// its report and the shelter branch of its driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <string>
#include <vector>

#include "lining/engine/lining_owner.h"
#include "lining/engine/lining_text.h"
#include "lining/sections/section_runs.h"
#include "lining/sections/tunnel_lining_data.h"
#include "support/error_lines.h"
#include "support/ezdxf_check.h"
#include "support/temp_folder.h"

using kv::test::NoLoads;
using kv::test::Written;

namespace {

constexpr double kDeg = 3.14159265358979 / 180;
constexpr float kSoftRock = 0.001f;  // MN/m3

// A lining data object whose current section is type 14.
struct QuQiangLining {
    QuQiangLining() { lining.m_nJieMianType = 14; }
    CTunnelLiningData lining;
    CJmQuQiang& jm = lining.m_JmQuQiang;
};

// A 曲墙 that is a circle of centre-line radius R: both arcs of radius R and
// the side-arch centre at the ring's centre, every thickness t and coefficient k.
void Circle(CJmQuQiang& jm, float R, float alpha1, float alpha3, float t, float k) {
    jm.m_fDiGongR = jm.m_fCeGongR = R;
    jm.m_fDiGongBanJiao = alpha1;
    jm.m_fDingGongBanJiao = alpha3;
    jm.m_fCeGongH1 = R * static_cast<float>(std::cos(alpha1 * kDeg));
    jm.m_fCeGongH2 = R * static_cast<float>(std::cos(alpha3 * kDeg));
    jm.m_fDiGongHouDu = jm.m_fCeGongHouDu = jm.m_fGongDingHouDu = t;
    jm.m_fDiGongK = jm.m_fCeGongK = jm.m_fDingGongK = k;
}

double At(const kv::lining::DriverResult& run, int n, int part, int node, int component) {
    return run.nodes[(part * (n + 1) + node) * 6 + component];
}

}  // namespace

// ---- geometry

TEST(JmQuQiang, GeometryOfTheDefaults) {
    CJmQuQiang jm;
    QuQiangGeometry g;
    ASSERT_EQ(jm.GetGeometry(g), 0);
    // F = (9 sin 15°, 9 (1 − cos 15°)); C2 lies √(81 − 0.25) to the left of F.
    EXPECT_NEAR(g.xf, 2.32937, 1e-4);
    EXPECT_NEAR(g.yf, 0.30667, 1e-4);
    EXPECT_NEAR(g.xc2, -6.65673, 1e-4);
    EXPECT_NEAR(g.yc2, 0.80667, 1e-4);
    EXPECT_NEAR(g.p, 0, 1e-5);
    const double beta = std::atan(0.5 / std::sqrt(80.75)) / kDeg;  // 3.185°
    EXPECT_NEAR(g.beta1, beta, 1e-3);
    EXPECT_NEAR(g.beta2, beta, 1e-3);
    EXPECT_NEAR(g.R3, 2.32937 / std::sin(60 * kDeg), 1e-4);  // 2.690
    EXPECT_NEAR(jm.GetTopR(), 2.68972, 1e-4);
    EXPECT_NEAR(g.H, 0.30667 + 1 + 2.68972 / 2, 1e-4);
    CFRect extent;
    EXPECT_EQ(jm.GetExtent(extent), 0);
    EXPECT_NEAR(extent.left, -2.32937, 1e-4);
    EXPECT_NEAR(extent.right, 2.32937, 1e-4);
    EXPECT_FLOAT_EQ(extent.bottom, 0);
    EXPECT_NEAR(extent.top, g.H, 1e-5);
}

TEST(JmQuQiang, SideArchAnglesAndTopFootFollowTheTwoHeights) {
    struct Case {
        float h1, h2;
        double beta1, beta2, p;
    } cases[] = {
        // The foot on the centre's horizontal: 360° is taken as 0.
        {0, 0.5f, 0, std::asin(0.5 / 9) / kDeg, std::sqrt(80.75) - 9},
        // Equal heights: the top foot straight above the invert foot.
        {2, 2, std::asin(2.0 / 9) / kDeg, std::asin(2.0 / 9) / kDeg, 0},
        // A higher top foot: x_c2 + √(81 − 4) lies inside F.
        {0.5f, 2, std::asin(0.5 / 9) / kDeg, std::asin(2.0 / 9) / kDeg, std::sqrt(77.0) - std::sqrt(80.75)},
    };
    for (const Case& c : cases) {
        CJmQuQiang jm;
        jm.m_fCeGongH1 = c.h1;
        jm.m_fCeGongH2 = c.h2;
        QuQiangGeometry g;
        ASSERT_EQ(jm.GetGeometry(g), 0) << c.h1;
        EXPECT_NEAR(g.beta1, c.beta1, 2e-3) << c.h1 << " " << c.h2;
        EXPECT_NEAR(g.beta2, c.beta2, 2e-3) << c.h1 << " " << c.h2;
        EXPECT_NEAR(g.p, c.p, 1e-4) << c.h1 << " " << c.h2;
        EXPECT_NEAR(g.q, c.h1 + c.h2, 1e-6);
    }
}

TEST(JmQuQiang, StoredSideAnglesAreWorkedOutAgainOnUse) {
    QuQiangLining q;
    q.jm.m_fBeta1 = 45;
    q.jm.m_fBeta2 = -7;
    const std::string saved = Written([&](std::FILE* fp) { q.jm.SaveData(fp); });
    QuQiangLining read;
    kv::test::TextFile file(saved);
    ASSERT_EQ(read.jm.LoadData(file), 0);
    EXPECT_FLOAT_EQ(read.jm.m_fBeta1, 45);
    // The run takes its angles from the geometry, not from the file.
    QuQiangLining fresh;
    EXPECT_EQ(read.jm.Solve(4, nullptr).nodes, fresh.jm.Solve(4, nullptr).nodes);
    EXPECT_NEAR(read.jm.m_fBeta1, 3.185, 1e-3);
    EXPECT_NEAR(read.jm.m_fBeta2, 3.185, 1e-3);
}

// ---- records without a section

TEST(JmQuQiang, ARecordWithoutAGeometryIsRefusedAndDrawsNothing) {
    const float nan = std::nanf("");
    struct Case {
        float R2, h1, h2, alpha3;
        const char* field;
        float alpha1 = 15, R1 = 9;
    } cases[] = {
        {0.4f, 0.5f, 0.3f, 60, "侧拱圆心至仰拱脚高"},
        {0.5f, 0.5f, 0.3f, 60, "侧拱圆心至仰拱脚高"},  // a touching root: no arc of the side wall
        {9, 0.5f, 9.5f, 60, "侧拱圆心至顶拱脚高"},
        {9, 0.5f, 0.5f, 0, "顶拱半中心角"},
        // A height below 0 turns the side arch the long way round its centre,
        // and one beyond the radius leaves no centre at all.
        {9, -0.5f, 0.5f, 60, "侧拱圆心至仰拱脚高"},
        {9, 0.5f, -0.5f, 60, "侧拱圆心至顶拱脚高"},
        {9, -10, 0.5f, 60, "侧拱圆心至仰拱脚高"},
        // Top-arch feet on or across the axis: no top arch between them.
        {9, 0.5f, 8.99f, 60, "顶拱脚至对称轴"},
        {9, 0.5f, 8.99f, 60, "底拱半中心角", 200},
        {9, 0.5f, 0.5f, 60, "底拱半中心角", -15},
        // Values that are no numbers or overflow the geometry.
        {9, 0.5f, 0.5f, 60, "不是有效数值", 15, nan},
        {1e30f, 0.5f, 0.5f, 60, "不是有效数值"},
        {9, 0.5f, 0.5f, 60, "不是有效数值", 15, 1e30f},
        {nan, 0.5f, 0.5f, 60, "侧拱半径"},
    };
    for (const Case& c : cases) {
        QuQiangLining q;
        q.jm.m_fDiGongR = c.R1;
        q.jm.m_fDiGongBanJiao = c.alpha1;
        q.jm.m_fCeGongR = c.R2;
        q.jm.m_fCeGongH1 = c.h1;
        q.jm.m_fCeGongH2 = c.h2;
        q.jm.m_fDingGongBanJiao = c.alpha3;
        kv::test::ErrorLines errors;
        const std::string report = Written([&](std::FILE* fp) { EXPECT_EQ(q.jm.JiSuan(fp), -1) << c.field; });
        EXPECT_EQ(report, "");
        ASSERT_FALSE(errors.lines.empty()) << c.field;
        EXPECT_EQ(errors.lines.front().code, kv::err::kDataError);
        EXPECT_NE(errors.lines.front().text.find(c.field), std::string::npos) << errors.lines.front().text;
        for (const auto& line : errors.lines) EXPECT_NE(line.code, kv::err::kProgress);
        // Nothing is drawn from such a record.
        auto d = CTunnelLiningData::NewDxf();
        q.jm.m_bJianTuBiaoTi = 1;
        EXPECT_EQ(q.jm.DrawJsJt(d.get()), -1);
        EXPECT_EQ(q.jm.DrawOutline(d.get()), -1);
        const std::vector<double> nodes(3 * 2 * 6, 0.001);
        EXPECT_EQ(q.jm.DrawNeiLi(d.get(), 2, 1, nodes.data(), 1), -1);
        EXPECT_TRUE(d->Entities().empty()) << c.field;
    }
}

TEST(JmQuQiang, AnInvertWithoutAngleStopsTheFirstTrial) {
    for (const int combination : {0, 2}) {
        QuQiangLining q;
        q.jm.m_fDiGongBanJiao = 0;
        CTestShelter shelter;
        shelter.shouLian[1] = 1;
        q.lining.m_nZuHeIndex = combination;
        q.lining.m_pShelter = &shelter;
        int status = 0;
        const std::string report = Written([&](std::FILE* fp) { status = q.jm.JiSuan(fp); });
        EXPECT_EQ(status, -1);
        EXPECT_NE(report.find("计算中止：底拱部分"), std::string::npos) << report;
        EXPECT_EQ(report.find("计算结论"), std::string::npos);
        // A shelter run files its combination as not converged.
        EXPECT_EQ(shelter.shouLian[1], combination ? 0 : 1) << combination;
    }
}

// ---- the iteration against a circular ring. Without rock the ring floats
// freely up and down and its system is singular; a rock a million times softer
// than the ring (k R⁴ / E I about 1e-4) holds it without changing its forces.

TEST(JmQuQiang, AnEvenPressureAllRoundGivesRingCompressionOnly) {
    const float R = 3, q = 100;
    for (int n : {10, 40}) {
        QuQiangLining l;
        NoLoads(l.lining);
        CHeZaiCanShu& z = l.lining.m_HeZaiCanShu;
        z.m_fDiCe = z.m_fDiZhong = z.m_fCeShang = z.m_fCeXia = z.m_fDingCe = z.m_fDingZhong = q;
        Circle(l.jm, R, 60, 60, 0.3f, kSoftRock);
        l.jm.m_nMaxDieDai = 1;
        const kv::lining::DriverResult run = l.jm.Solve(n, nullptr);
        ASSERT_EQ(run.status, 0);
        for (int part = 0; part < 3; ++part)
            for (int node = 0; node <= n; ++node) {
                EXPECT_NEAR(At(run, n, part, node, 0), -q * R, 0.01 * q * R) << part << " " << node;
                EXPECT_NEAR(At(run, n, part, node, 1), 0, 0.01 * q * R) << part << " " << node;
                EXPECT_NEAR(At(run, n, part, node, 2), 0, 0.01 * q * R * R) << part << " " << node;
            }
    }
}

TEST(JmQuQiang, EqualTopAndBottomPressureBendsTheRingInQuarters) {
    const float R = 3, q = 100;
    const double M0 = q * R * R / 4;
    std::vector<double> crowns;
    for (int n : {10, 40}) {
        QuQiangLining l;
        NoLoads(l.lining);
        CHeZaiCanShu& z = l.lining.m_HeZaiCanShu;
        z.m_fDiCe = z.m_fDiZhong = z.m_fDingCe = z.m_fDingZhong = q;
        Circle(l.jm, R, 60, 60, 0.3f, kSoftRock);
        l.jm.m_nMaxDieDai = 1;
        const kv::lining::DriverResult run = l.jm.Solve(n, nullptr);
        ASSERT_EQ(run.status, 0);
        // The side arch runs from 210° to 150°: the springline is its middle node.
        const double bottom = At(run, n, 0, 0, 2), spring = At(run, n, 1, n / 2, 2), crown = At(run, n, 2, n, 2);
        EXPECT_NEAR(std::fabs(bottom), M0, 0.01 * q * R * R) << n;
        EXPECT_NEAR(crown, bottom, 0.01 * q * R * R) << n;
        EXPECT_NEAR(spring, -crown, 0.01 * q * R * R) << n;
        EXPECT_NEAR(At(run, n, 1, n / 2, 0), -q * R, 0.01 * q * R) << n;
        EXPECT_NEAR(At(run, n, 2, n, 0), 0, 0.01 * q * R) << n;
        crowns.push_back(crown);
    }
    EXPECT_NEAR(crowns[0], crowns[1], 0.002 * M0);
}

TEST(JmQuQiang, RockResistanceBalancesTheTopPressure) {
    // The ring pressed down into the rock by the top pressure alone.
    const float R = 3, q = 100, k = 200;
    const int n = 40;
    QuQiangLining l;
    NoLoads(l.lining);
    l.lining.m_HeZaiCanShu.m_fDingCe = l.lining.m_HeZaiCanShu.m_fDingZhong = q;
    Circle(l.jm, R, 60, 60, 0.3f, k);
    l.jm.m_nMaxDieDai = 30;
    const kv::lining::DriverResult run = l.jm.Solve(n, nullptr);
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.consistent, 1);
    // The upward part of the resistance over the left half, each part from its
    // first node's angle to its last: 270° → 210° → 150° → 90°.
    double up = 0;
    for (int part = 0; part < 3; ++part)
        for (int j = 0; j <= n; ++j) {
            const double w = (j == 0 || j == n) ? 0.5 : 1.0;
            const double angle = (270 - 60 * part - 60.0 * j / n) * kDeg;
            const double pressure = std::max(0.0, At(run, n, part, j, 4) * k * 1000);
            up += w * pressure * -std::sin(angle) * R * 60 * kDeg / n;
        }
    EXPECT_NEAR(up, q * R, 0.01 * q * R);
    // Both halves alike: the symmetry cuts carry no shear.
    EXPECT_NEAR(At(run, n, 0, 0, 1), 0, 1e-6 * q * R);
    EXPECT_NEAR(At(run, n, 2, n, 1), 0, 1e-6 * q * R);
}

TEST(JmQuQiang, RockResistanceBalancesTheTopPressureOnTheDefaultSection) {
    // The joints turn the axes by about 72° and 27°: a wrong turn puts the
    // later parts' loads and resistance in the wrong directions.
    const float q = 100;
    const int n = 40;
    QuQiangLining l;
    NoLoads(l.lining);
    l.lining.m_HeZaiCanShu.m_fDingCe = l.lining.m_HeZaiCanShu.m_fDingZhong = q;
    l.jm.m_nMaxDieDai = 30;
    QuQiangGeometry g;
    ASSERT_EQ(l.jm.GetGeometry(g), 0);
    const kv::lining::DriverResult run = l.jm.Solve(n, nullptr);
    ASSERT_EQ(run.consistent, 1);
    // Each part's centre and the directions of its first and last node, left half.
    const double aF = std::atan2(g.yf - g.yc2, -g.xf + g.xc2), aT = std::atan2(g.yf + g.q - g.yc2, -g.X + g.xc2);
    struct Arc {
        double R, from, to, k;
    } arcs[3] = {{l.jm.m_fDiGongR, 270 * kDeg, (270 - l.jm.m_fDiGongBanJiao) * kDeg, l.jm.m_fDiGongK},
                 {l.jm.m_fCeGongR, aF + 2 * 3.14159265358979, aT, l.jm.m_fCeGongK},
                 {g.R3, (90 + l.jm.m_fDingGongBanJiao) * kDeg, 90 * kDeg, l.jm.m_fDingGongK}};
    double up = 0;
    for (int part = 0; part < 3; ++part) {
        const Arc& a = arcs[part];
        for (int j = 0; j <= n; ++j) {
            const double w = (j == 0 || j == n) ? 0.5 : 1.0;
            const double psi = a.from + (a.to - a.from) * j / n;
            const double pressure = std::max(0.0, At(run, n, part, j, 4) * a.k * 1000);
            up += w * pressure * -std::sin(psi) * a.R * std::fabs(a.to - a.from) / n;
        }
    }
    // The top pressure acts on the top arch and on the side arch above its widest point.
    const double loaded = g.X + l.jm.m_fCeGongR - std::sqrt(81.0 - 0.25);
    EXPECT_NEAR(up, q * loaded, 0.01 * q * loaded);
}

// ---- the driver's variants on type 14

TEST(JmQuQiang, DriverEdgeCases) {
    struct Case {
        const char* what;
        int n, maxTrials;
        bool unlikeSides;
        float threshold = 1e-7f;  // m
        int consistent = -1;      // -1: either
    } cases[] = {
        {"one element per part", 1, 10, false},
        {"one trial", 10, 1, false, 1e-7f, 0},
        // Every node stays above a threshold below all displacements: no flag changes.
        {"one trial that changes no flag", 10, 1, false, -1, 1},
        {"unlike sides", 10, 10, true},
    };
    for (const Case& c : cases) {
        QuQiangLining l;
        l.jm.m_nMaxDieDai = c.maxTrials;
        l.jm.m_fKangLiMenXian = c.threshold;
        const kv::lining::DriverResult same = l.jm.Solve(c.n, nullptr);
        if (c.unlikeSides) {
            // A closed section is a symmetric half whatever the right side carries.
            CHeZaiCanShu& z = l.lining.m_HeZaiCanShu;
            z.m_bDuiCheng = 0;
            z.m_fDingYou = 200;
            z.m_fYouShang = z.m_fYouXia = 50;
            z.m_fDiYou = 30;
        }
        const kv::lining::DriverResult run = l.jm.Solve(c.n, nullptr);
        ASSERT_EQ(run.status, 0) << c.what;
        ASSERT_EQ(run.nodes.size(), 3u * (c.n + 1) * 6) << c.what;
        EXPECT_EQ(run.nodes, same.nodes) << c.what;
        if (c.maxTrials == 1) EXPECT_EQ(run.trials, 1);
        if (c.consistent >= 0) {
            EXPECT_EQ(run.consistent, c.consistent) << c.what;
        }
        // The joints are held twice: the same moment on both sides of each.
        for (int joint = 0; joint < 2; ++joint)
            EXPECT_NEAR(At(run, c.n, joint, c.n, 2), At(run, c.n, joint + 1, 0, 2), 1e-6) << c.what;
        // The conclusion reports convergence only when no flag changed in the last trial.
        l.lining.m_nFenDuanShu = c.n;
        const std::string report = Written([&](std::FILE* fp) { EXPECT_EQ(l.jm.JiSuan(fp), 0); });
        char expected[120];
        std::snprintf(expected, sizeof expected,
                      run.consistent ? "计算结论:经过%d次计算,达到" : "计算结论:经过%d次迭代,未达到", run.trials);
        EXPECT_NE(report.find(expected), std::string::npos) << c.what;
    }
}

TEST(JmQuQiang, NoReportOrNoElementsIsRefused) {
    QuQiangLining l;
    kv::test::ErrorLines errors;
    EXPECT_EQ(l.jm.JiSuan(nullptr), -1);
    l.lining.m_nFenDuanShu = 0;
    const std::string report = Written([&](std::FILE* fp) { EXPECT_EQ(l.jm.JiSuan(fp), -1); });
    EXPECT_EQ(report, "");
    EXPECT_TRUE(errors.lines.empty());
}

TEST(JmQuQiang, TheLogHasTheTrialsButNotThePartIntegrators) {
    QuQiangLining l;
    const std::string log = Written([&](std::FILE* fp) { EXPECT_EQ(l.jm.Solve(4, fp).status, 0); });
    EXPECT_NE(log.find("\n第0次试算\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[ 抗力假设验证 ]"), std::string::npos);
    // The integrators' element matrices stay out of it.
    for (const char* text : {"计算底拱部分", "Hn1", "Hj1"}) EXPECT_EQ(log.find(text), std::string::npos) << text;
}

// ---- report

TEST(JmQuQiang, ParameterReportOfTheDefaults) {
    CJmQuQiang jm;
    const std::string text = Written([&](std::FILE* fp) { EXPECT_EQ(jm.WriteCanShu(fp), 0); });
    EXPECT_EQ(text,
              "\n[ 衬砌参数 ]\n\n"
              "    底拱半径：          \t\t     9.000(m)\n"
              "    底拱半中心角：      \t\t    15.000(度)\n"
              "    底拱厚度：          \t\t     0.600(m)\n"
              "    侧拱半径：          \t\t     9.000(m)\n"
              "    侧拱圆心至仰拱脚高：\t\t     0.500(m)\n"
              "    侧拱圆心至顶拱脚高：\t\t     0.500(m)\n"
              "    侧拱厚度：          \t\t     0.600(m)\n"
              "    顶拱半中心角：      \t\t    60.000(度)\n"
              "    顶拱拱顶厚度：      \t\t     0.600(m)\n"
              "    底拱围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    侧拱围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    顶拱围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    衬砌的弹性模量：    \t\t 23000.000(MPa)\n");
    EXPECT_EQ(jm.WriteCanShu(nullptr), -1);
}

TEST(JmQuQiang, ShelterRunKeepsItsOutcomeAndWritesOnlyConclusionAndSegments) {
    // The crack-width state of a section with exempt nodes has a crack note
    // after a stand-alone run's segments.
    const char* crackNote = "注:\n   裂缝结果中";
    struct Case {
        int combination;
        bool shelter;
        int state = 0;
    } cases[] = {{0, false}, {2, false}, {2, true}, {3, true}, {0, false, 1}, {2, true, 1}};
    for (const Case& c : cases) {
        QuQiangLining l;
        l.lining.m_nFenDuanShu = 4;
        CTestShelter shelter;
        l.lining.m_nZuHeIndex = c.combination;
        l.lining.m_pShelter = c.shelter ? &shelter : nullptr;
        l.jm.m_nState = c.state;
        for (auto& d : l.lining.m_pDxf) d = CTunnelLiningData::NewDxf();
        const kv::lining::DriverResult run = l.jm.Solve(4, nullptr);
        const std::string report = Written([&](std::FILE* fp) { EXPECT_EQ(l.jm.JiSuan(fp), 0); });
        bool drawn = false;
        for (auto& d : l.lining.m_pDxf) drawn = drawn || !d->Entities().empty();
        if (c.combination > 0 && !c.shelter) {
            EXPECT_EQ(report, "");
            EXPECT_FALSE(drawn);
            continue;
        }
        if (c.state == 1) {
            EXPECT_EQ(report.find(crackNote) != std::string::npos, c.combination == 0) << c.combination;
        }
        // The three parts in chain order, each with its part kind.
        const std::size_t a = report.find("\n底拱(从中心向左等分4段):\n\n"),
                          b = report.find("\n侧拱(从下向上等分4段):\n\n"),
                          t = report.find("\n顶拱(从拱脚向拱顶等分4段):\n\n");
        ASSERT_NE(a, std::string::npos) << c.combination;
        ASSERT_NE(b, std::string::npos);
        ASSERT_NE(t, std::string::npos);
        EXPECT_LT(a, b);
        EXPECT_LT(b, t);
        EXPECT_NE(report.find("计算结论"), std::string::npos);
        EXPECT_EQ(drawn, c.combination == 0) << c.combination;
        if (!c.shelter) continue;
        const int slot = c.combination - 1;
        ASSERT_EQ(shelter.dieDai.count(slot), 1u);
        EXPECT_EQ(shelter.dieDai[slot], run.trials);
        EXPECT_EQ(shelter.shouLian[slot], run.consistent);
        // Node results under the part kinds: invert 2, side arch 1, top arch 0.
        EXPECT_FLOAT_EQ(shelter.Value(2, 2, slot, 0), static_cast<float>(At(run, 4, 0, 0, 2)));
        EXPECT_FLOAT_EQ(shelter.Value(1, 0, slot, 4), static_cast<float>(At(run, 4, 1, 4, 0)));
        EXPECT_FLOAT_EQ(shelter.Value(0, 2, slot, 4), static_cast<float>(At(run, 4, 2, 4, 2)));
    }
}

// ---- drawings

namespace {

using kv::drawing::Entity;
using kv::drawing::EntityKind;

int Count(const CBase_SGT& d, const std::function<bool(const Entity&)>& match) {
    int count = 0;
    for (const Entity& e : d.Entities()) count += match(e) ? 1 : 0;
    return count;
}

}  // namespace

TEST(JmQuQiang, SketchHasTitleCentreLineFacesAndTheInvertGrouting) {
    struct Case {
        float grout;
        int invertArrows;
        float h1 = 0.5f;
        int sideArrows = 0;  // each side
    } cases[] = {{5, 11, 0.5f, 11}, {0.0005f, 0}, {5, 11, 0, 0}};
    for (const Case& c : cases) {
        QuQiangLining l;
        l.lining.m_HeZaiCanShu.m_fQiTaGuanJiang = c.grout;
        l.jm.m_fCeGongH1 = c.h1;
        l.jm.m_bJianTuBiaoTi = 1;
        auto d = CTunnelLiningData::NewDxf();
        ASSERT_EQ(l.jm.DrawJsJt(d.get()), 0);
        EXPECT_EQ(Count(*d, [](const Entity& e) { return e.kind == EntityKind::Text && e.text == "计算简图"; }), 1);
        // Centre line: the axis arcs; faces: inner and outer of the invert and of
        // both side arches (of the same radius as the invert by default).
        const float s = l.jm.m_fBiLi, R1 = l.jm.m_fDiGongR, t1 = l.jm.m_fDiGongHouDu;
        auto arcOf = [&](int colour, float r) {
            return Count(*d, [&](const Entity& e) {
                return e.kind == EntityKind::Arc && e.color == colour && std::fabs(e.radius - r * s) < 1e-3 * s;
            });
        };
        EXPECT_GE(arcOf(8, R1), 1);
        EXPECT_EQ(arcOf(7, R1 - t1 / 2), 3);
        EXPECT_EQ(arcOf(7, R1 + t1 / 2), 3);
        // Every face is the short way round between its crossings (the top
        // arch spans 120°, the others less).
        for (const Entity& e : d->Entities())
            if (e.kind == EntityKind::Arc && e.color == 7)
                EXPECT_LT(std::fmod(e.endAngle - e.startAngle + 720, 360), 121) << e.radius;
        // Arrows from the load arc onto the invert's outer face.
        const float face = (R1 + t1 / 2) * s, load = (R1 + t1 / 2 + c.grout / 100) * s, cy = R1 * s;
        const int arrows = Count(*d, [&](const Entity& e) {
            return e.kind == EntityKind::Line && e.color == 3 && std::fabs(std::hypot(e.x1, e.y1 - cy) - load) < 1e-2 &&
                   std::fabs(std::hypot(e.x2, e.y2 - cy) - face) < 1e-2 && e.y2 < cy;
        });
        EXPECT_EQ(arrows, c.invertArrows) << c.grout;
        // Arrows onto each side arch's outer face below its centre's horizontal
        // (none where the invert foot lies on it), about the side's own centre.
        QuQiangGeometry g;
        ASSERT_EQ(l.jm.GetGeometry(g), 0);
        const float R2 = l.jm.m_fCeGongR + l.jm.m_fCeGongHouDu / 2;
        for (const float sign : {1.0f, -1.0f}) {
            const float cx = sign * g.xc2 * s, cy2 = g.yc2 * s;
            const int side = Count(*d, [&](const Entity& e) {
                return e.kind == EntityKind::Line && e.color == 3 &&
                       std::fabs(std::hypot(e.x1 - cx, e.y1 - cy2) - (R2 + c.grout / 100) * s) < 1e-2 &&
                       std::fabs(std::hypot(e.x2 - cx, e.y2 - cy2) - R2 * s) < 1e-2 && e.y2 <= cy2 + 1e-2 &&
                       e.x2 * sign > 0;
            });
            EXPECT_EQ(side, c.sideArrows) << c.grout << " " << c.h1 << " " << sign;
        }
        EXPECT_EQ(Count(*d, [](const Entity& e) { return e.kind == EntityKind::Text && e.text == "5.0"; }),
                  c.invertArrows ? 1 : 0);
    }
}

namespace {

// A 曲墙 that notes the dimension sizes (paper mm) its outline is drawn with.
class SizeNotingQuQiang : public CJmQuQiang {
public:
    int DrawOutline(CBase_SGT* d) override {
        for (int i = 0; i < 3; ++i) during[i] = d->GetDimSize(i) / d->GetBiLiChi();
        return CJmQuQiang::DrawOutline(d);
    }
    float during[3] = {-1, -1, -1};
};

}  // namespace

TEST(JmQuQiang, SketchHasTheBaseLoadsAndItsOutlineAtHalfTheDimensionSizes) {
    CTunnelLiningData lining;
    lining.m_nJieMianType = 14;
    CHeZaiCanShu& z = lining.m_HeZaiCanShu;
    z.m_fDingCe = z.m_fDingZhong = z.m_fDingYou = 71.5f;
    z.m_fCeShang = z.m_fYouShang = 33.3f;
    z.m_fCeXia = z.m_fYouXia = 44.4f;
    SizeNotingQuQiang jm;
    jm.m_pData = &lining;
    auto d = CTunnelLiningData::NewDxf();
    d->SetDimSize(0, 800);
    d->SetDimSize(1, 500);
    d->SetDimSize(2, 300);
    float before[3];
    for (int i = 0; i < 3; ++i) before[i] = d->GetDimSize(i);
    ASSERT_EQ(jm.DrawJsJt(d.get()), 0);
    for (const char* load : {"71.5", "33.3", "44.4"})
        EXPECT_GE(Count(*d, [&](const Entity& e) { return e.kind == EntityKind::Text && e.text == load; }), 1) << load;
    // The sizes are the drawing's own: halved for the outline and put back after it.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(jm.during[i], before[i] / d->GetBiLiChi() / 2) << i;
        EXPECT_FLOAT_EQ(d->GetDimSize(i), before[i]) << i;
    }
}

TEST(JmQuQiang, DiagramsLabelThePartEndsAndStayFinite) {
    QuQiangLining l;
    const int n = 4;
    const kv::lining::DriverResult run = l.jm.Solve(n, nullptr);
    l.jm.m_fBiLi = 100;
    for (int side : {1, 0}) {
        auto d = CTunnelLiningData::NewDxf();
        ASSERT_EQ(l.jm.DrawNeiLi(d.get(), 2, n, run.nodes.data(), side), 0);
        // Both ends of each part on the left, the last node of each on the right.
        EXPECT_EQ(Count(*d, [](const Entity& e) { return e.kind == EntityKind::Text; }), side ? 6 : 3) << side;
        char crown[32];
        std::snprintf(crown, sizeof crown, "%.1f", At(run, n, 2, n, 2));
        EXPECT_EQ(Count(*d, [&](const Entity& e) { return e.kind == EntityKind::Text && e.text == crown; }), 1);
    }
    // A section without seismic effect draws its seismic diagrams at scale 1.
    l.jm.m_fDiZhenXiaoYing[0] = l.jm.m_fDiZhenXiaoYing[1] = l.jm.m_fDiZhenXiaoYing[2] = 0;
    for (int e = 0; e < 3; ++e) {
        auto d = CTunnelLiningData::NewDxf();
        ASSERT_EQ(l.jm.DrawDiZhen(d.get(), e, n, 1), 0);
        for (const Entity& x : d->Entities()) {
            EXPECT_TRUE(std::isfinite(x.x1) && std::isfinite(x.y1) && std::isfinite(x.x2) && std::isfinite(x.y2));
            for (const auto& v : x.vertices) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
        }
    }
    // Both sides of a seismic diagram on one drawing, as the result sheet has
    // them: the bottom centre, the first node of both halves, is labelled once.
    l.jm.m_fDiZhenXiaoYing[0] = 100;
    QuQiangGeometry g;
    ASSERT_EQ(l.jm.GetGeometry(g), 0);
    {
        auto d = CTunnelLiningData::NewDxf();
        ASSERT_EQ(l.jm.DrawDiZhen(d.get(), 0, n, 1), 0);
        ASSERT_EQ(l.jm.DrawDiZhen(d.get(), 0, n, 0), 0);
        const float s = l.jm.m_fBiLi;
        EXPECT_EQ(Count(*d, [&](const Entity& e) {
                      return e.kind == EntityKind::Text && std::fabs(e.x1) < 0.01 * s && e.y1 < g.H / 2 * s;
                  }),
                  1);
    }
    // Diagrams are numbered 0 to 6.
    for (const int q : {-1, 7}) {
        auto d = CTunnelLiningData::NewDxf();
        EXPECT_EQ(l.jm.DrawNeiLi(d.get(), q, n, run.nodes.data(), 1), -1) << q;
        EXPECT_TRUE(d->Entities().empty()) << q;
    }
    EXPECT_EQ(l.jm.DrawNeiLi(nullptr, 2, n, run.nodes.data(), 1), -1);
    auto d = CTunnelLiningData::NewDxf();
    EXPECT_EQ(l.jm.DrawBianXing(d.get(), 0, run.nodes.data(), 1), -1);
}

TEST(JmQuQiang, ResultDrawingsPassTheOutsideReader) {
    QuQiangLining l;
    l.lining.m_nFenDuanShu = 6;
    l.lining.m_HeZaiCanShu.m_fQiTaGuanJiang = 5;
    l.lining.m_DiZhen.m_bDiZhen = 1;
    for (auto& d : l.lining.m_pDxf) d = CTunnelLiningData::NewDxf();
    Written([&](std::FILE* fp) { EXPECT_EQ(l.jm.JiSuan(fp), 0); });
    const std::string py = kv::test::PythonWithEzdxf();
    kv::test::TempFolder folder;
    for (int k = 0; k < CLiningOwner::kDrawingCount; ++k) {
        ASSERT_FALSE(l.lining.m_pDxf[k]->Entities().empty()) << k;
        const std::string path = folder / ("quqiang" + std::to_string(k) + ".dxf");
        ASSERT_EQ(l.lining.m_pDxf[k]->Write_MemDxf_To_File(path.c_str()), 1) << k;
        if (!py.empty()) EXPECT_TRUE(kv::test::EzdxfRecoverPasses(py, path)) << k;
    }
    if (py.empty()) GTEST_SKIP() << "python3-ezdxf is missing: the outside reader check did not run";
}
