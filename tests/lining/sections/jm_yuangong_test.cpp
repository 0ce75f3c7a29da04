// Section type 3 (flat floor, straight walls, circular crown): its geometry, its
// parameter report and its elastic-resistance iteration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "lining/engine/lining_owner.h"
#include "lining/engine/lining_text.h"
#include "lining/sections/section_runs.h"
#include "lining/sections/tunnel_lining_data.h"
#include "support/error_lines.h"

using kv::test::At;
using kv::test::EntityCount;
using kv::test::NewDrawings;
using kv::test::OnlyTopRock;
using kv::test::Written;

namespace {

// Degrees to radians; 60 degrees times kDeg is about 1.0472, whose sine 0.8660 and cosine 0.5 the
// crown formulas below use.
constexpr double kDeg = 3.14159265358979 / 180;

}  // namespace

TEST(JmYuanGong, ParameterReportOfTheDefaults) {
    CTunnelLiningData lining;
    // Written hands the lambda a stream and returns what was written to it; a default record must
    // write its eleven parameter lines and return 0.
    const std::string text = Written([&](std::FILE* fp) { EXPECT_EQ(lining.m_JmYuanGongZhiQiang.WriteCanShu(fp), 0); });
    EXPECT_EQ(text,
              "\n[ 衬砌参数 ]\n\n"
              "    底板半宽：          \t\t     3.000(m)\n"
              "    底板厚度：          \t\t     0.600(m)\n"
              "    侧墙高度：          \t\t     6.000(m)\n"
              "    侧墙厚度：          \t\t     0.600(m)\n"
              "    顶拱半中心角：      \t\t    60.000(度)\n"
              "    顶拱拱脚厚度：      \t\t     0.600(m)\n"
              "    顶拱拱顶厚度：      \t\t     0.600(m)\n"
              "    底板围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    侧墙围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    顶拱围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    衬砌的弹性模量：    \t\t 23000.000(MPa)\n");
    // With no stream, WriteCanShu returns -1 and writes nothing.
    EXPECT_EQ(lining.m_JmYuanGongZhiQiang.WriteCanShu(nullptr), -1);
}

TEST(JmYuanGong, CrownGeometryAndExtent) {
    struct Case {
        // Each case is a floor half-width b, a wall height H and a crown half angle alpha in
        // degrees, so the crown is flatter than, equal to or deeper than a half circle.
        float b, H, alpha;
    } cases[] = {{3, 6, 60}, {3, 6, 90}, {2.5f, 4, 30}, {2, 3, 120}};
    for (const Case& c : cases) {
        CJmYuanGongZhiQiang jm;
        jm.m_fDiBanBanKuan = c.b;
        jm.m_fCeQiangGaoDu = c.H;
        jm.m_fDingGongBanJiao = c.alpha;
        // The crown chord spans the floor, so R = b / sin(alpha); for b 3 and alpha 60 that is 3 /
        // 0.8660 = 3.4641.
        const double R = c.b / std::sin(c.alpha * kDeg);
        // The centre lies R cos(alpha) below the springing at height H: 6 - 3.4641 * 0.5 = 4.2679.
        // For alpha 120 the cosine is negative, so the centre rises above the springing: 3 +
        // 2.3094 * 0.5 = 4.1547.
        const double yc = c.H - R * std::cos(c.alpha * kDeg);
        EXPECT_NEAR(jm.GetCrownR(), R, 1e-5 * R) << c.alpha;
        float x = -1, y = -1;
        jm.GetCrownCentre(&x, &y);
        EXPECT_EQ(x, 0.0f);
        EXPECT_NEAR(y, yc, 1e-5);
        // The crown top is the centre plus R, 4.2679 + 3.4641 = 7.7321 for the first case.
        EXPECT_NEAR(jm.GetHeightTotal(), yc + R, 1e-5) << c.alpha;
        CFRect extent;
        // The extent is expected to span the floor from -b to b and to run from the floor at 0 up
        // to the crown top.
        EXPECT_EQ(jm.GetExtent(extent), 0);
        EXPECT_FLOAT_EQ(extent.left, -c.b);
        EXPECT_FLOAT_EQ(extent.right, c.b);
        EXPECT_FLOAT_EQ(extent.bottom, 0);
        EXPECT_NEAR(extent.top, yc + R, 1e-5);
    }
    // A half circle on the walls: R = b, the centre at the springing height.
    CJmYuanGongZhiQiang half;
    // Only the angle is set; the default half-width 3 and wall height 6 give R = 3 / sin 90 = 3
    // and a centre at 6 - 3 * cos 90 = 6.
    half.m_fDingGongBanJiao = 90;
    float x, y;
    half.GetCrownCentre(&x, &y);
    EXPECT_FLOAT_EQ(half.GetCrownR(), 3.0f);
    EXPECT_NEAR(y, 6.0f, 1e-6);
    half.GetCrownCentre(nullptr, &y);  // a missing output is skipped
}

TEST(JmYuanGong, ACrownAngleThatGivesNoArchIsRefusedBeforeTheRun) {
    // Zero and 180 degrees give a zero sine and so no finite radius, -10 and 270 give a negative
    // one, and NaN gives no value; each must be refused with -1 before the run starts.
    for (float alpha : {0.0f, 180.0f, -10.0f, 270.0f, std::nanf("")}) {
        CTunnelLiningData lining;
        lining.m_JmYuanGongZhiQiang.m_fDingGongBanJiao = alpha;
        kv::test::ErrorLines errors;
        const std::string report =
            Written([&](std::FILE* fp) { EXPECT_EQ(lining.m_JmYuanGongZhiQiang.JiSuan(fp), -1) << alpha; });
        // A refusal writes nothing to the report, files a data error first and never starts a
        // progress line.
        EXPECT_EQ(report, "");
        ASSERT_FALSE(errors.lines.empty());
        EXPECT_EQ(errors.lines.front().code, kv::err::kDataError);
        for (const auto& line : errors.lines) EXPECT_NE(line.code, kv::err::kProgress) << line.text;
    }
}

TEST(JmYuanGong, NoReportOrNoElementsIsRefused) {
    CTunnelLiningData lining;
    // A null report stream is refused with -1.
    EXPECT_EQ(lining.m_JmYuanGongZhiQiang.JiSuan(nullptr), -1);
    // Zero segments leave no elements to build, so the run returns -1 and writes nothing.
    lining.m_nFenDuanShu = 0;
    const std::string report =
        Written([&](std::FILE* fp) { EXPECT_EQ(lining.m_JmYuanGongZhiQiang.JiSuan(fp), -1); });
    EXPECT_EQ(report, "");
}

TEST(JmYuanGong, APartThatRefusesItsGeometryStopsTheRunWithARedConclusion) {
    CTunnelLiningData lining;
    // A wall height of 0.0001 m makes the wall part refuse its geometry; the run must return
    // nonzero and print the abort line naming the wall part.
    lining.m_JmYuanGongZhiQiang.m_fCeQiangGaoDu = 0.0001f;
    int status = 0;
    const std::string report = Written([&](std::FILE* fp) { status = lining.m_JmYuanGongZhiQiang.JiSuan(fp); });
    EXPECT_NE(status, 0);
    EXPECT_NE(report.find("计算中止：侧墙部分"), std::string::npos) << report;
}

TEST(JmYuanGong, OneTrialAtMostCountsOneAndHandsOverTheToleranceAbove) {
    CTunnelLiningData lining;
    CJmYuanGongZhiQiang& jm = lining.m_JmYuanGongZhiQiang;
    // With one trial at most, the loop stops after the first trial and has no earlier trial to
    // compare the displacements to.
    jm.m_nMaxDieDai = 1;
    kv::test::ErrorLines errors;
    kv::lining::DriverResult run;
    const std::string log = Written([&](std::FILE* fp) { run = jm.Solve(10, fp); });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.trials, 1);
    // The difference of a single trial is reported as the tolerance plus 1000, which keeps it
    // above the tolerance.
    EXPECT_FLOAT_EQ(run.difference, jm.m_fRongCha + 1000);
    // The default top rock lifts the floor's middle off the rock: a flag changes.
    EXPECT_EQ(run.consistent, 0);
    ASSERT_FALSE(errors.lines.empty());
    EXPECT_EQ(errors.lines.front().code, kv::err::kProgress);
    // Progress lines count iterations from 0, while the log counts trials from 1; the progress is
    // closed at the end.
    EXPECT_EQ(errors.lines.front().text, "第0次迭代\n");
    EXPECT_EQ(errors.lines.back().code, kv::err::kCloseProgress);
    // An rfind at position 0 checks that the log starts with the first trial's heading; a second
    // trial must never appear.
    EXPECT_EQ(log.rfind("\n第1次试算\n", 0), 0u) << log.substr(0, 40);
    EXPECT_EQ(log.find("第2次试算"), std::string::npos);
}

TEST(JmYuanGong, FlagsConsistentAfterTheFirstTrialEndTheRunThere) {
    // Only the inner water: the whole lining is pressed into the rock.
    CTunnelLiningData lining;
    // With these loads the contact flags of the first trial already agree with its displacements,
    // so one trial ends the run.
    OnlyTopRock(lining, 0);
    lining.m_HeZaiCanShu.m_fNeiShuiTou = 20;
    const kv::lining::DriverResult run = lining.m_JmYuanGongZhiQiang.Solve(10, nullptr);
    EXPECT_EQ(run.consistent, 1);
    EXPECT_EQ(run.trials, 1);
}

TEST(JmYuanGong, ResultsConvergeAsTheElementsAreHalved) {
    CTunnelLiningData lining;
    CJmYuanGongZhiQiang& jm = lining.m_JmYuanGongZhiQiang;
    // Thirty trials give each element count room for its contact flags to settle before the
    // results are compared.
    jm.m_nMaxDieDai = 30;
    // Forces at the floor centre, the springing and the crown (the displacements
    // settle at single precision before the difference can shrink).
    kv::test::ExpectConverges([&](int n) { return jm.Solve(n, nullptr); },
                              {{0, 0, 2}, {1, 10, 2}, {2, 10, 2}, {2, 0, 0}}, 1.0 / 8);
}

TEST(JmYuanGong, RockResistanceBalancesAUniformTopPressure) {
    CTunnelLiningData lining;
    const float q = 100;
    OnlyTopRock(lining, q);
    CJmYuanGongZhiQiang& jm = lining.m_JmYuanGongZhiQiang;
    jm.m_nMaxDieDai = 30;
    const int n = 40;
    const kv::lining::DriverResult run = jm.Solve(n, nullptr);
    ASSERT_EQ(run.consistent, 1);
    float gamma0 = 0, psi = 0, gamma = 0, psiC = 0;
    // The combination and load factors for the section's state scale q into the applied load.
    jm.GetZuHeFactor(&gamma0, &psi, jm.m_nState);
    jm.GetLoadFactor(&gamma, &psiC, lining.m_HeZaiZuHe, jm.m_nState, 1);
    // The half section carries q over the half-width b only: with q 100 and b 3 the pressure
    // totals 300 kN per metre before the factors.
    const double applied = q * jm.m_fDiBanBanKuan * gamma0 * psi * gamma * psiC;
    // Resistance as the diagrams print it (kPa, none where the lining leaves the rock).
    auto resistance = [&](int part, int node, float k) { return std::max(0.0, At(run, n, part, node, 4) * k * 1000); };
    const double b = jm.m_fDiBanBanKuan;
    const double alpha = jm.m_fDingGongBanJiao * kDeg;
    const double R = jm.GetCrownR();
    double up = 0, down = 0;
    for (int j = 0; j <= n; ++j) {
        // Trapezoid weights: the end nodes count half, so n elements give n + 1 nodes weighted
        // 0.5, 1, ..., 1, 0.5.
        const double w = (j == 0 || j == n) ? 0.5 : 1.0;
        // Floor nodes are spaced b / n across the half-width, and their resistance pushes straight
        // up.
        up += w * resistance(0, j, jm.m_fDiBanK) * b / n;
        // Crown nodes run from the springing at angle alpha (j 0) to the crown at 0 (j n), so
        // theta falls by alpha / n per node.
        const double theta = alpha - j * alpha / n;
        // Only the vertical part cos(theta) of the crown's radial resistance counts, on arcs of
        // length R alpha / n; the vertical walls add nothing vertical.
        down += w * resistance(2, j, jm.m_fDingGongK) * std::cos(theta) * R * alpha / n;
    }
    // Floor resistance up minus crown resistance down must match the applied top load within 1%.
    EXPECT_NEAR(up - down, applied, 0.01 * applied) << up << " " << down;
}


TEST(JmYuanGong, AStandAloneRunWritesItsTablesAndDrawsItsResults) {
    CTunnelLiningData lining;
    NewDrawings(lining);
    CJmYuanGongZhiQiang& jm = lining.m_JmYuanGongZhiQiang;
    // A default stand-alone run returns 0 and writes the conclusion before the floor, wall and
    // crown tables.
    const std::string report = Written([&](std::FILE* fp) { EXPECT_EQ(jm.JiSuan(fp), 0); });
    const std::size_t conclusion = At(report, "计算结论:经过");
    const std::size_t floor = At(report, "\n底板(从中心向左等分10段):\n\n");
    const std::size_t wall = At(report, "\n侧墙(从底向上等分10段):\n\n");
    const std::size_t crown = At(report, "\n顶拱(从拱脚向拱顶等分10段):\n\n");
    ASSERT_NE(crown, std::string::npos) << report;
    EXPECT_LT(conclusion, floor);
    EXPECT_LT(floor, wall);
    EXPECT_LT(wall, crown);
    // Each part's largest areas go to its own pair; together they are the run's largest.
    const CPeiJinCanShu& bars = lining.m_PeiJin;
    // m_fPartAs holds two values per part: even indices feed the inner maximum and odd ones the
    // outer maximum.
    EXPECT_FLOAT_EQ(bars.m_fMaxAsNei, std::max({jm.m_fPartAs[0], jm.m_fPartAs[2], jm.m_fPartAs[4]}));
    EXPECT_FLOAT_EQ(bars.m_fMaxAsWai, std::max({jm.m_fPartAs[1], jm.m_fPartAs[3], jm.m_fPartAs[5]}));
    EXPECT_GT(bars.m_fMaxAsNei, 0.0f);
    EXPECT_EQ(jm.m_nShuChuBuWei, 0);  // the crown was written last
    // The result sheet, the outline, one diagram and the deformation drawing must each hold
    // entities after the run.
    const int filled[] = {CLiningOwner::kResultSheet, CLiningOwner::kOutline, CLiningOwner::kDiagram0 + 6,
                          CLiningOwner::kDeformation};
    for (int d : filled)
        EXPECT_FALSE(lining.m_pDxf[d]->Entities().empty()) << d;
}

TEST(JmYuanGong, AShelterRunFilesItsOutcomeAndWritesOnlyTheConclusionAndTables) {
    // The crack state: a stand-alone run adds the note on the exempt rows.
    CTunnelLiningData alone;
    NewDrawings(alone);
    alone.m_JmYuanGongZhiQiang.m_nState = 1;
    const std::string standAlone = Written([&](std::FILE* fp) { alone.m_JmYuanGongZhiQiang.JiSuan(fp); });
    ASSERT_NE(At(standAlone, "注:\n"), std::string::npos);

    // A fresh default record solved with 10 elements gives the flags and the trial count that each
    // shelter run must file.
    const kv::lining::DriverResult expected = CTunnelLiningData().m_JmYuanGongZhiQiang.Solve(10, nullptr);
    // Combinations 1 to 3 file into slots 0 to 2, and combination 4 wraps back to slot 0, as
    // (combination - 1) % 3 gives.
    struct Case {
        int combination, slot;
    } cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 0}};
    for (const Case& c : cases) {
        CTunnelLiningData lining;
        NewDrawings(lining);
        CTestShelter shelter;
        lining.m_pShelter = &shelter;
        lining.m_nZuHeIndex = c.combination;
        CJmYuanGongZhiQiang& jm = lining.m_JmYuanGongZhiQiang;
        jm.m_nState = 1;
        const std::string report = Written([&](std::FILE* fp) { EXPECT_EQ(jm.JiSuan(fp), 0); });
        // Exactly one slot is filed per run.
        ASSERT_EQ(shelter.shouLian.size(), 1u) << c.combination;
        EXPECT_EQ(shelter.shouLian[c.slot], expected.consistent) << c.combination;
        EXPECT_EQ(shelter.dieDai[c.slot], expected.trials) << c.combination;
        EXPECT_NE(At(report, "计算结论:经过"), std::string::npos);
        EXPECT_NE(At(report, "\n顶拱(从拱脚向拱顶等分10段):\n\n"), std::string::npos);
        // Even in the crack state, a shelter run writes the conclusion and the tables but no note,
        // and it draws nothing.
        EXPECT_EQ(At(report, "注:"), std::string::npos) << c.combination;
        EXPECT_EQ(EntityCount(lining), 0u) << c.combination;
        // The rows went into the archive under the part kinds.
        EXPECT_NE(shelter.Value(2, 2, c.slot, 0), -1.0f);
        EXPECT_NE(shelter.Value(0, 2, c.slot, 10), -1.0f);
    }
}

TEST(JmYuanGong, AShelterRunWithoutAnArchiveWritesNothing) {
    CTunnelLiningData lining;
    NewDrawings(lining);
    // Combination 2 with no archive attached: the run still returns 0 but writes and draws
    // nothing.
    lining.m_nZuHeIndex = 2;
    const std::string report =
        Written([&](std::FILE* fp) { EXPECT_EQ(lining.m_JmYuanGongZhiQiang.JiSuan(fp), 0); });
    EXPECT_EQ(report, "");
    EXPECT_EQ(EntityCount(lining), 0u);
}

TEST(JmYuanGong, AStoppedShelterRunIsFiledAsNotConverged) {
    CTunnelLiningData lining;
    NewDrawings(lining);
    CTestShelter shelter;
    lining.m_pShelter = &shelter;
    lining.m_nZuHeIndex = 2;
    lining.m_JmYuanGongZhiQiang.m_fCeQiangGaoDu = 0.0001f;
    int status = 0;
    const std::string report =
        Written([&](std::FILE* fp) { status = lining.m_JmYuanGongZhiQiang.JiSuan(fp); });
    EXPECT_NE(status, 0);
    // The stopped run files 0 flags and 0 trials in slot 1 and prints only the abort line.
    EXPECT_EQ(shelter.shouLian[1], 0);
    EXPECT_EQ(shelter.dieDai[1], 0);
    EXPECT_NE(At(report, "计算中止：侧墙部分"), std::string::npos) << report;
    EXPECT_EQ(At(report, "计算结论"), std::string::npos);
    EXPECT_EQ(At(report, "顶拱(从拱脚"), std::string::npos);
    EXPECT_EQ(EntityCount(lining), 0u);
}

TEST(JmYuanGong, ARunWhoseResultsAreNoNumbersStopsWithARedConclusion) {
    // Each record makes the element matrices or the displacements divide by zero
    // or carry a value that is no number.
    struct Case {
        const char* what;
        // Each case's spoil sets one field of a fresh record to a value the run cannot compute
        // with.
        void (*spoil)(CJmYuanGongZhiQiang&);
    } cases[] = {
        {"E 0", [](CJmYuanGongZhiQiang& jm) { jm.m_fE = 0; }},
        {"floor thickness 0", [](CJmYuanGongZhiQiang& jm) { jm.m_fDiBanHouDu = 0; }},
        {"wall thickness 0", [](CJmYuanGongZhiQiang& jm) { jm.m_fCeQiangHouDu = 0; }},
        {"crown thickness 0", [](CJmYuanGongZhiQiang& jm) { jm.m_fGongDingHouDu = jm.m_fGongJiaoHouDu = 0; }},
        {"half-width nan", [](CJmYuanGongZhiQiang& jm) { jm.m_fDiBanBanKuan = std::nanf(""); }},
    };
    for (const Case& c : cases) {
        CTunnelLiningData lining;
        NewDrawings(lining);
        c.spoil(lining.m_JmYuanGongZhiQiang);
        int status = 0;
        const std::string report =
            Written([&](std::FILE* fp) { status = lining.m_JmYuanGongZhiQiang.JiSuan(fp); });
        EXPECT_NE(status, 0) << c.what;
        EXPECT_NE(report.find("计算中止"), std::string::npos) << c.what << "\n" << report;
        EXPECT_EQ(report.find("计算结论"), std::string::npos) << c.what;
        // No number may be printed as nan or inf; the run must stop with the abort line instead of
        // a conclusion, and draw nothing.
        EXPECT_EQ(report.find("nan"), std::string::npos) << c.what;
        EXPECT_EQ(report.find("inf"), std::string::npos) << c.what;
        EXPECT_EQ(EntityCount(lining), 0u) << c.what;
    }
}

TEST(JmYuanGong, ASegmentCountBeyondReasonIsRefusedBeforeAnythingIsAllocated) {
    // The counts start just above 10000; at int max, a count of n + 1 nodes would overflow int.
    for (int n : {10001, 50000000, std::numeric_limits<int>::max()}) {
        CTunnelLiningData lining;
        NewDrawings(lining);
        lining.m_nFenDuanShu = n;
        kv::test::ErrorLines errors;
        int status = 0;
        const std::string report =
            Written([&](std::FILE* fp) { status = lining.m_JmYuanGongZhiQiang.JiSuan(fp); });
        // Each count is refused with -1, with a data error first, no report and no drawing.
        EXPECT_EQ(status, -1) << n;
        EXPECT_EQ(report, "") << n;
        EXPECT_EQ(EntityCount(lining), 0u) << n;
        ASSERT_FALSE(errors.lines.empty()) << n;
        EXPECT_EQ(errors.lines.front().code, kv::err::kDataError) << n;
    }
}
