/*
 * Runs the wall calculation qiang_cal, its field check qiang_check and its report qiang_report on
 * a fixed exterior wall and its variants. RunWall captures every error-sink message and all text
 * written to a temporary file. Each test can then compare the moments and steel stored in CLkqData
 * with the printed text and the errors. The tests cover refused inputs, which must store no
 * result, and plate moments for simple, fixed and elastic edges. They also cover p-δ amplification
 * under the 2010 edition and the lines the report prints.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/error.h"
#include "drawing/base_sgt.h"
#include "members/slabwall/qiang.h"
#include "slab_test_support.h"
#include "support/edition_guard.h"

namespace {

// Everything one run leaves: qiang_cal's return value, the text it wrote, and each error message
// in arrival order.
struct WallRun {
    int result = 0;
    std::string text;
    std::vector<std::string> errors;
};

WallRun RunWall(CLkqData& w) {
    WallRun run;
    // The error sink is replaced for the run and the previous one is moved back afterwards, so the
    // messages land in run.errors.
    kv::err::Sink old = kv::err::SetSink([&](int, const std::string& text) { run.errors.push_back(text); });
    std::FILE* fp = std::tmpfile();
    run.result = qiang_cal(w, fp);
    // ReadBack takes the text qiang_cal wrote into the temporary file.
    run.text = slabtest::ReadBack(fp);
    kv::err::SetSink(std::move(old));
    return run;
}

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// A 6 m by 3 m exterior wall, 300 mm thick, C30 and HRB335.
CLkqData Wall(int kind = 0) {
    // kind selects the wall variant; kind 3 is the interior wall, whose height the tests treat as
    // a buckling length.
    CLkqData w(kind);
    w.Width = 6, w.Height = 3, w.Thickness = 300, w.Cover = 15, w.Load = 30, w.VertLoad = 200;
    // Edge type 1 is the fixed edge, 0 is simply supported and 2 is elastic, as the fixity test
    // pairs them, so the default wall is fixed all round.
    for (int& e : w.EdgeType) e = 1;
    return w;
}

// Compares the two span moments and the four edge moments, indexed 下, 右, 上, 左 as the report prints
// them.
void ExpectSameMoments(const CLkqData& a, const CLkqData& b) {
    EXPECT_FLOAT_EQ(a.Ma, b.Ma);
    EXPECT_FLOAT_EQ(a.Mb, b.Mb);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(a.EdgeM[i], b.EdgeM[i]) << "edge " << i;
}

// A face load far past what 150 mm can carry: the horizontal sections say 超筋,
// no line shows a negative area.
TEST(WallCalc, AnOverReinforcedWallSaysSoInPlaceOfAnArea) {
    kv::test::EditionGuard edition(2010);
    CLkqData w = Wall();
    w.Thickness = 150;
    w.Load = 900;
    const WallRun run = RunWall(w);
    ASSERT_EQ(run.result, 1);
    // HorAs keeps -1 for a section with no area, and the printout must show 超筋 instead of that -1.
    EXPECT_NE(std::find(std::begin(w.HorAs), std::end(w.HorAs), -1.0f), std::end(w.HorAs))
        << "the object keeps its marker";
    EXPECT_TRUE(Has(run.text, "超筋")) << run.text;
    EXPECT_FALSE(Has(run.text, "-1")) << run.text;
}

// Values no wall can have: the run refuses them itself, whoever calls it, and
// stores no result.
TEST(WallCalc, TheRunRefusesValuesNoWallCanHave) {
    const struct {
        void (*spoil)(CLkqData&);
        const char* message;
    } cases[] = {
        {[](CLkqData& w) { w.Thickness = 0; }, "墙厚t 0 mm 必须大于 0 mm"},
        {[](CLkqData& w) { w.Cover = 350; }, "配筋计算as(mm) = 350 应小于墙厚的一半 150, 不能计算 !"},
        // Bars on both faces: a cover of half the wall puts them on one line,
        // and the section design finds no section (its areas read 超筋).
        {[](CLkqData& w) { w.Cover = 150; }, "配筋计算as(mm) = 150 应小于墙厚的一半 150, 不能计算 !"},
        {[](CLkqData& w) { w.Kind = 3, w.Cover = 200; }, "配筋计算as(mm) = 200 应小于墙厚的一半 150, 不能计算 !"},
        {[](CLkqData& w) { w.TriLoad = -1e30f; },
         "墙面三角形荷载设计值 -1e+30 kPa 不能小于 -100000000 kPa"},
        {[](CLkqData& w) { w.Height = 0; }, "墙高b 0 m 不能小于 0.01 m"},
        // The interior wall: its height is the buckling length of a compressed strip.
        {[](CLkqData& w) { w.Kind = 3, w.Height = 0; }, "墙计算高度b 0 m 不能小于 0.01 m"},
        {[](CLkqData& w) { w.Kind = 3, w.Height = -3; }, "墙计算高度b -3 m 不能小于 0.01 m"},
        {[](CLkqData& w) { w.Kind = 3, w.Thickness = 0; }, "墙厚t 0 mm 必须大于 0 mm"},
        {[](CLkqData& w) { w.Kind = 3, w.VertLoad = std::numeric_limits<float>::infinity(); },
         "竖向均布荷载设计值 inf 不是一个数"},
        {[](CLkqData& w) { w.VertLoad = 1e30f; },
         "竖向均布荷载设计值 1e+30 kN/m 不能超过 100000000 kN/m"},
        // No wall is a kilometre long: its drawing's support marks alone would fill the memory.
        {[](CLkqData& w) { w.Height = 31000000; }, "墙高b 31000000 m 不能超过 100 m"},
        {[](CLkqData& w) { w.Width = 1001; }, "墙宽a 1001 m 不能超过 99 m"},
        {[](CLkqData& w) { w.ConGrade = 100; }, "砼强度等级 100 不能超过 80"},
        {[](CLkqData& w) { w.Kind = 3, w.ConGrade = 10; }, "砼强度等级 10 不能小于 15"},
        {[](CLkqData& w) { w.Kind = 3, w.Height = 5000; }, "墙计算高度b 5000 m 不能超过 100 m"},
    };
    for (const auto& c : cases) {
        // Each case starts from Wall(1). A refused run must return 0, store HasResults = 0 and
        // report exactly one message, the same one qiang_check gives without running.
        CLkqData w = Wall(1);
        c.spoil(w);
        const WallRun run = RunWall(w);
        EXPECT_EQ(run.result, 0) << c.message;
        EXPECT_EQ(w.HasResults, 0);
        EXPECT_EQ(run.errors, std::vector<std::string>{c.message});
        EXPECT_EQ(qiang_check(w).message(), c.message);
    }
    // The global error code is reset so the refusals here leave nothing for later tests.
    JS_ERROR_CODE = 0;
}

// What the run cannot compute is refused by its fields before it, for the walls
// and the interior wall alike: a grade the code's table lacks ran to
// "混凝土强度等级错误", a plastic wall without uniform load to "总弯矩为零".
TEST(WallCalc, WhatTheRunCannotComputeIsRefusedByItsFields) {
    const struct {
        int kind;
        void (*spoil)(CLkqData&);
        const char* message;  // "" for a wall the run computes
    } cases[] = {
        {0, [](CLkqData& w) { w.ConGrade = 17; }, "砼强度等级 17 不是所列的混凝土强度等级"},
        {3, [](CLkqData& w) { w.ConGrade = 29; }, "砼强度等级 29 不是所列的混凝土强度等级"},
        // 6 × 3 m, λ = 2: the plate tables, o = κ·q·a² = 0.
        {0, [](CLkqData& w) { w.Plastic = 1, w.Load = 0, w.TriLoad = 20; },
         "墙面均布荷载设计值 0 kPa: 按塑性理论计算总弯矩为零, 不能计算 !"},
        {0, [](CLkqData& w) { w.Plastic = 1; }, ""},
        // An elastic edge is computed by elastic theory, a load of 0 with it.
        {0, [](CLkqData& w) { w.Plastic = 1, w.Load = 0, w.TriLoad = 20, w.EdgeType[0] = 2; }, ""},
        {3, [](CLkqData& w) { w.Plastic = 1, w.Load = 0; }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        CLkqData w = Wall(c.kind);
        c.spoil(w);
        EXPECT_EQ(qiang_check(w).message(), c.message);
        const WallRun run = RunWall(w);
        // An empty message marks a wall the run computes: its first character is then zero, so
        // result and HasResults must be 1.
        EXPECT_EQ(run.result, *c.message ? 0 : 1);
        EXPECT_EQ(w.HasResults, *c.message ? 0 : 1);
        if (*c.message) {
            EXPECT_EQ(run.errors, std::vector<std::string>{c.message});
        }
    }
    JS_ERROR_CODE = 0;
}

TEST(WallCalc, ASquareSimplySupportedWallHasThePlateSeriesMoments) {
    CLkqData w = Wall();
    w.Width = w.Height = 3;
    for (int& e : w.EdgeType) e = 0;
    ASSERT_EQ(RunWall(w).result, 1);
    // Navier: 0.0368·q·a² per direction with ν = 0, ×(1 + ν) with ν = 0.2 by symmetry.
    const float expected = 0.0368f * 1.2f * 30 * 9;
    EXPECT_NEAR(w.Ma, expected, 0.005f * expected);
    EXPECT_NEAR(w.Mb, expected, 0.005f * expected);
    for (float m : w.EdgeM) EXPECT_NEAR(m, 0, 1e-3);
}

TEST(WallCalc, FixityZeroAndOneAreTheSimplySupportedAndTheFixedWall) {
    for (float fixity : {0.0f, 1.0f}) {
        SCOPED_TRACE(fixity);
        CLkqData elastic = Wall(), reference = Wall();
        // The top edge (index 2) is elastic. With fixity 0 it must give the simply supported
        // wall's moments, and with fixity 1 the fixed wall's.
        elastic.EdgeType[2] = 2, elastic.Fixity = fixity, elastic.TriLoad = 20;
        reference.EdgeType[2] = fixity == 0 ? 0 : 1, reference.TriLoad = 20;
        ASSERT_EQ(RunWall(elastic).result, 1);
        ASSERT_EQ(RunWall(reference).result, 1);
        ExpectSameMoments(elastic, reference);
    }
}

TEST(WallCalc, AnElasticEdgeUnderPlasticTheoryIsAnalysedElastically) {
    CLkqData w = Wall();
    w.Plastic = 1, w.EdgeType[0] = 2;
    const WallRun run = RunWall(w);
    ASSERT_EQ(run.result, 1);
    // The elastic-theory line with Poisson's ratio 0.2 is printed, and neither plastic text nor
    // the plastic result block appears.
    EXPECT_TRUE(Has(run.text, "\t内力按弹性理论计算(泊松比取0.2):\n"));
    EXPECT_FALSE(Has(run.text, "塑性"));
    EXPECT_FALSE(Has(run.text, "[内力结果]"));
}

TEST(WallCalc, ATinyTriangularLoadAddsNothing) {
    for (int plastic : {0, 1}) {
        CLkqData none = Wall(), tiny = Wall();
        none.Plastic = tiny.Plastic = plastic;
        // A 1e-6 kPa triangular load must leave every moment as without it, under both theories,
        // and print no line about it. A 10 kPa load under plastic theory prints the note that it
        // is computed elastically.
        tiny.TriLoad = 1e-6f;
        const WallRun run = RunWall(tiny);
        ASSERT_EQ(RunWall(none).result, 1);
        ASSERT_EQ(run.result, 1);
        ExpectSameMoments(none, tiny);
        EXPECT_FALSE(Has(run.text, "三角形荷载"));
    }
    CLkqData plastic = Wall();
    plastic.Plastic = 1, plastic.TriLoad = 10;
    EXPECT_TRUE(Has(RunWall(plastic).text, "\t注意：三角形荷载按弹性理论计算\n"));
}

TEST(WallCalc, TheInteriorWallGetsOnlyItsMinimumSteel) {
    // The interior wall prints no moment and no negative-steel warning. Its steel is the per-face
    // minimum, with VerAs[4] above zero and Ma zero.
    CLkqData w = Wall(3);
    const WallRun run = RunWall(w);
    ASSERT_EQ(run.result, 1);
    EXPECT_FALSE(Has(run.text, "弯矩"));
    EXPECT_FALSE(Has(run.text, "配筋小于0"));
    EXPECT_TRUE(Has(run.text, "\t    每侧配筋 = "));
    EXPECT_TRUE(Has(run.text, "\t    每侧构造配筋 = "));
    EXPECT_EQ(w.Ma, 0);
    EXPECT_GT(w.VerAs[4], 0);
}

TEST(WallCalc, PDeltaActsUnder2010OnlyAndOnTheVerticalMomentsOnly) {
    CLkqData plain = Wall();
    plain.VertLoad = 1500, plain.TriLoad = 20;
    {
        // plain is computed once under 2010 without p-δ and serves as the first-order reference
        // for both editions.
        kv::test::EditionGuard edition(2010);
        ASSERT_EQ(RunWall(plain).result, 1);
    }
    for (int edition : {2002, 2010}) {
        SCOPED_TRACE(edition);
        kv::test::EditionGuard guard(edition);
        CLkqData w = plain;
        w.SecondOrder = 1;
        const WallRun run = RunWall(w);
        ASSERT_EQ(run.result, 1);
        // Ma, EdgeM[1] and EdgeM[3] stay first-order in every edition. Under 2002 nothing changes
        // and no p-δ line prints; under 2010 Mb and EdgeM[0] grow and EdgeM[2] does not shrink.
        EXPECT_FLOAT_EQ(w.Ma, plain.Ma);
        EXPECT_FLOAT_EQ(w.EdgeM[1], plain.EdgeM[1]);
        EXPECT_FLOAT_EQ(w.EdgeM[3], plain.EdgeM[3]);
        if (edition == 2002) {
            ExpectSameMoments(w, plain);
            EXPECT_FALSE(Has(run.text, "p-δ"));
        } else {
            EXPECT_GT(std::fabs(w.Mb), std::fabs(plain.Mb));
            EXPECT_GT(std::fabs(w.EdgeM[0]), std::fabs(plain.EdgeM[0]));
            EXPECT_GE(std::fabs(w.EdgeM[2]), std::fabs(plain.EdgeM[2]));
            EXPECT_TRUE(Has(run.text, "\t考虑p-δ效应的跨中弯矩(kN.m):\n"));
        }
    }
}

// The additional eccentricity is max(t, 1000)/30: 33.3 mm for a 300 mm wall, 40 mm
// for a 1200 mm one, never the 20 mm floor. Worked by hand from the 2010 rule
// M = Cm·ηns·M2 on the fixed wall's first-order edge moments (C30, fc = 14.3).
TEST(WallCalc, PDeltaTakesTheAdditionalEccentricityFromAMetreWideOrThickerSection) {
    kv::test::EditionGuard edition(2010);
    for (int t : {300, 1200}) {
        SCOPED_TRACE(t);
        CLkqData plain = Wall();
        plain.Thickness = t, plain.VertLoad = t == 300 ? 1500.0f : 6000.0f, plain.TriLoad = 20;
        plain.Height = t == 300 ? 3.0f : 13.0f;
        ASSERT_EQ(RunWall(plain).result, 1);
        CLkqData w = plain;
        w.SecondOrder = 1;
        ASSERT_EQ(RunWall(w).result, 1);

        // Everything goes to N and mm: n in N, lengths in mm and moments in N·mm, with h0 = t − 15
        // from the cover.
        const double n = plain.VertLoad * 1e3, h = t, h0 = t - 15.0, l0 = plain.Height * 1e3;
        const double m2 = std::fabs(plain.EdgeM[0]) * 1e6, m1 = std::fabs(plain.EdgeM[2]) * 1e6;
        ASSERT_GT(m2, m1);
        // For t = 300, 0.5 × 14.3 × 1000 × 300 / 1.5e6 = 1.43, capped at 1. For t = 1200 with 6000
        // kN it is again 1.43, so ζc = 1 in both cases.
        const double zc = std::min(1.0, 0.5 * 14.3 * 1000 * h / n);
        auto byHand = [&](double ea) {
            const double eta = 1 + (l0 / h) * (l0 / h) * zc / (1300 * (m2 / n + ea) / h0);
            return (0.7 + 0.3 * m1 / m2) * eta * m2 / 1e6;
        };
        const double expected = byHand(std::max(h, 1000.0) / 30);
        // Using the 20 mm floor in place of the section's eccentricity would change the hand value
        // by more than 2 %, so the comparison below separates the two.
        ASSERT_GT(std::fabs(byHand(20) - expected), 0.02 * expected);  // the case tells the two apart
        // EdgeM[0] is stored negative, so it is compared with the negated hand value within 0.1 %.
        EXPECT_NEAR(w.EdgeM[0], -expected, 1e-3 * expected);
    }
}

TEST(WallCalc, NoVerticalLoadIsDesignedATensileOneStops) {
    CLkqData w = Wall();
    w.VertLoad = 0;
    EXPECT_EQ(RunWall(w).result, 1);
    EXPECT_EQ(w.HasResults, 1);
    // A negative vertical load is tensile and stops the run, with the tension message as the last
    // error.
    w.VertLoad = -10;
    const WallRun run = RunWall(w);
    EXPECT_EQ(run.result, 0);
    ASSERT_FALSE(run.errors.empty());
    EXPECT_EQ(run.errors.back(), "此版本无抗拉验算功能 !");
}

// A stopped run must not leave the last run's moments and steel for the drawing.
TEST(WallCalc, AStoppedRunClearsTheLastResults) {
    CLkqData tensile = Wall(), unsupported = Wall(), interiorTensile = Wall(3);
    tensile.VertLoad = -10;
    // The three stops are a tensile load, a plastic wall with edges 0 and 2 of type −1, and an
    // interior wall whose earlier run left real steel.
    unsupported.Plastic = 1, unsupported.EdgeType[0] = unsupported.EdgeType[2] = -1;
    // The interior wall's steel, as its last run left it.
    interiorTensile.OneWay = 1, interiorTensile.Load = 0;
    ASSERT_EQ(RunWall(interiorTensile).result, 1);
    ASSERT_GT(interiorTensile.VerAs[4], 0);
    interiorTensile.VertLoad = -10;
    for (CLkqData* w : {&tensile, &unsupported, &interiorTensile}) {
        // The other two walls get planted moments and steel. The stopped run must zero these along
        // with HasResults and print no steel.
        if (w != &interiorTensile)
            w->HasResults = 1, w->Ma = 5, w->Mb = 6, w->EdgeM[0] = -7, w->HorAs[2] = 800, w->VerAs[0] = 900;
        const WallRun run = RunWall(*w);
        EXPECT_EQ(run.result, 0);
        EXPECT_FALSE(Has(run.text, "配筋"));
        EXPECT_EQ(w->HasResults, 0);
        EXPECT_EQ(w->Ma, 0);
        EXPECT_EQ(w->Mb, 0);
        EXPECT_EQ(w->EdgeM[0], 0);
        EXPECT_EQ(w->HorAs[2], 0);
        EXPECT_EQ(w->VerAs[0], 0);
        EXPECT_EQ(w->VerAs[4], 0);
    }
}

TEST(WallCalc, AOneWayWallIsKeptSquareByItsReport) {
    CLkqData w = Wall();
    w.OneWay = 1;
    CBase_SGT drawing;
    std::FILE* fp = std::tmpfile();
    // For a one-way wall the report makes Width equal Height and prints only the 下 and 上 edge
    // columns. It also names the wall's sketch as an inserted DXF.
    EXPECT_EQ(qiang_report(w, fp, &drawing), 1);
    const std::string text = slabtest::ReadBack(fp);
    EXPECT_EQ(w.Width, w.Height);
    EXPECT_TRUE(Has(text, "\t墙高  = 3.00 (m)    墙厚  = 300 (mm)\n"));
    EXPECT_TRUE(Has(text, "          **** 下边             上边\n"));
    EXPECT_TRUE(Has(text, "InsertDxf=NONAME_QIANG.DXF"));
}

}  // namespace

namespace {

TEST(WallReport, ConditionsOfATwoWayWallLineByLine) {
    kv::test::EditionGuard edition(2010);
    CLkqData w = Wall();
    w.m_strName = "外墙 WQ-1";
    // The report must hold the name, sizes and loads, and the 下 右 上 左 support row with fixity
    // 0.65. It must also hold the p-δ results, and the run behind the report sets HasResults.
    w.TriLoad = 12.5f, w.Steam = 1, w.EdgeType[0] = 0, w.EdgeType[2] = 2, w.Fixity = 0.65f, w.SecondOrder = 1;
    std::FILE* fp = std::tmpfile();
    EXPECT_EQ(qiang_report(w, fp, nullptr), 1);
    const std::string text = slabtest::ReadBack(fp);
    for (const char* line : {
             "计算项目: 外墙 WQ-1\n",
             "\t墙长 = 6.00(m)        墙高  = 3.00 (m)    墙厚  = 300 (mm)\n",
             "\t墙面均布荷载: 30.00 (kN/m^2)\n",
             "\t墙面三角形荷载:   12.50 (kN/m^2)\n",
             "\t竖向均布荷载: 200.00 (kN/m)\n",
             "\t考虑蒸气养护或掺早强剂        \n",
             "\t配筋计算as (mm):        15 (mm)     \n",
             "          **** 下边             右边             上边             左边\n",
             "\t支承条件:\n               简支             固定             弹性             固定\n",
             "\t弹性支座嵌固率=0.65\n",
             "\t考虑p --δ效应\n",
             "InsertDxf=NONAME_QIANG.DXF",
             "\t内力按弹性理论计算(泊松比取0.2):\n",
             "\t考虑p-δ效应的垂直板边弯矩(kN.m/m):\n",
             "[配筋结果]\n\n\t轴压比:         N/(A*fc)=    ",
             "\t    [注意:   荷载作用面为外侧]\n",
             "\t　　　　              左               中               右 \n",
         })
        EXPECT_TRUE(Has(text, line)) << line;
    EXPECT_EQ(w.HasResults, 1);
}

}  // namespace
