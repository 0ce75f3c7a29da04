#include "members/beams/lxl_calc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "base/error.h"
#include "base/textio.h"
#include "design/pj_beam.h"
#include "drawing/base_sgt.h"
#include "members/beams/lxl_data.h"
#include "platform/codec.h"
#include "support/edition_guard.h"
#include "support/ezdxf_check.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

using kv::test::MessageRecorder;

// Runs the calculation into a text report and a drawing; the report's text.
struct Outcome {
    int result = 0;
    std::string report;
    CBase_SGT drawing;
};

void Calculate(CLxlData& data, Outcome& run) {
    kv::test::TempFolder dir;
    std::FILE* fp = open_file((dir / "r.txt").c_str(), "wt");
    ASSERT_NE(fp, nullptr);
    run.drawing.New_MemDxf();
    run.result = lxl_calculate(data, fp, &run.drawing);
    commit_file(fp);
    run.report = kv::platform::GbkToUtf8Lossy(dir.Read("r.txt"));
}

CLxlData Uniform(int spans, float length, float q) {
    CLxlData data;
    data.SpanNum = spans;
    for (int i = 0; i < spans; ++i) {
        data.Spans[i].Length = length;
        data.Spans[i].LoadNum = 1;
        data.Spans[i].Loads[0].Kind = 1;
        data.Spans[i].Loads[0].Type = 3;
        data.Spans[i].Loads[0].Q1 = q;
    }
    return data;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The bottom steel the report gives span `span` (0..) at its left end, middle
// and right end (k 0, 1, 2); -1 when the report has no such line.
float BottomSteel(const std::string& report, int span, int k) {
    const std::string label = "下部纵筋(mm2):";
    std::size_t at = 0;
    for (int i = 0; i <= span; ++i) {
        at = report.find(label, i == 0 ? 0 : at + 1);
        if (at == std::string::npos) return -1;
    }
    float v[3] = {-1, -1, -1};
    if (std::sscanf(report.c_str() + at + label.size(), "%f %f %f", &v[0], &v[1], &v[2]) != 3) return -1;
    return v[k];
}

// 160 m is the longest beam: 5 × 32 m runs, 161 m is refused before anything is written.
TEST(ContinuousBeamRun, TotalLengthLimit) {
    kv::test::EditionGuard edition(2010);
    CLxlData longest = Uniform(5, 32.0f, 10);
    Outcome ok;
    Calculate(longest, ok);
    EXPECT_EQ(ok.result, 1);
    EXPECT_TRUE(Has(ok.report, "跨号:   5"));

    CLxlData tooLong = Uniform(5, 32.2f, 10);
    MessageRecorder messages;
    Outcome refused;
    Calculate(tooLong, refused);
    EXPECT_EQ(refused.result, 0);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "梁全长 161 m 不能超过 160 m");
    EXPECT_TRUE(refused.report.empty());
    EXPECT_TRUE(refused.drawing.Entities().empty());
}

// A load typed as 1e30 for 30 is refused by span, load and value before the
// run; the largest load still taken gives numbers.
TEST(ContinuousBeamRun, LoadBeyondReachIsRefusedByName) {
    kv::test::EditionGuard edition(2010);
    CLxlData slip = Uniform(3, 6.0f, 30);
    slip.Spans[1].Loads[0].Q1 = 1e30f;
    EXPECT_EQ(lxl_check(slip).message(), "第2跨1号荷载的 q 1e+30 kN/m 不能超过 100000000 kN/m");
    slip.Spans[1].Loads[0].Q1 = 30;
    slip.Spans[2].Loads[0].Type = 6, slip.Spans[2].Loads[0].A = 0, slip.Spans[2].Loads[0].C = 2;
    slip.Spans[2].Loads[0].Q2 = -2e8f;
    EXPECT_EQ(lxl_check(slip).message(), "第3跨1号荷载的 q2 -200000000 kN/m 不能小于 -100000000 kN/m");

    CLxlData largest = Uniform(3, 6.0f, 1e8f);
    Outcome run;
    Calculate(largest, run);
    EXPECT_EQ(run.result, 1);
    EXPECT_FALSE(Has(run.report, "inf")) << run.report;
    EXPECT_FALSE(Has(run.report, "nan")) << run.report;
}

// A beam whose bars lie past half a span's depth, or of a grade no list holds,
// is refused by both fields and values, with the place of the span or load.
TEST(ContinuousBeamRun, BeamsThatCannotBeBuiltAreRefusedWithTheirPlace) {
    kv::test::EditionGuard edition(2010);
    struct Case {
        const char* what;
        void (*change)(CLxlData&);
        const char* told;
        LxlPlace place;
    } cases[] = {
        {"as of half h", [](CLxlData& d) { d.Spans[1].Height = 700, d.Cover = 350; },
         "配筋计算as(mm) = 350 应小于第1跨梁高的一半 250, 不能计算 !", {1, 0}},
        {"as past half of the third span", [](CLxlData& d) { d.Spans[0].Height = d.Spans[1].Height = 900, d.Cover = 300; },
         "配筋计算as(mm) = 300 应小于第3跨梁高的一半 250, 不能计算 !", {3, 0}},
        {"grade 100", [](CLxlData& d) { d.ConGrade = 100; }, "砼强度等级 100 不能超过 80", {0, 0}},
        {"load", [](CLxlData& d) { d.Spans[2].Loads[0].Q1 = 1e30f; },
         "第3跨1号荷载的 q 1e+30 kN/m 不能超过 100000000 kN/m", {3, 1}},
        {"span", [](CLxlData& d) { d.Spans[1].Length = 0.001f; }, "第2跨跨长 0.001 m 不能小于 0.01 m", {2, 0}},
        // A load off its span: by its place, its value and the span's.
        {"point load past its span", [](CLxlData& d) { d.Spans[0].Loads[0] = {1, 1, 1, 30, 0, 6.5f, 0}; },
         "第1跨1号荷载的 a 6.5 m 不能超过 第1跨跨长 6 m", {1, 1}},
        {"moment past its span", [](CLxlData& d) { d.Spans[2].Loads[0] = {1, 2, 2, 30, 0, 7, 0}; },
         "第3跨1号荷载的 a 7 m 不能超过 第3跨跨长 6 m", {3, 1}},
        {"trapezoid sloping past mid-span", [](CLxlData& d) { d.Spans[1].Loads[0] = {1, 5, 5, 30, 0, 3, 0}; },
         "第2跨1号荷载的 a = 3 应小于第2跨跨长的一半 3, 不能计算 !", {2, 1}},
        {"trapezoid without a slope", [](CLxlData& d) { d.Spans[1].Loads[0] = {1, 5, 5, 30, 0, 0, 0}; },
         "第2跨1号荷载的 a 0 m 必须大于 0 m", {2, 1}},
        {"part load past its span", [](CLxlData& d) { d.Spans[2].Loads[0] = {1, 6, 6, 30, 20, 4, 2.5f}; },
         "第3跨1号荷载的 c 2.5 m 不能超过 第3跨跨长 - a 2 m", {3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLxlData d = Uniform(3, 6.0f, 30);
        c.change(d);
        LxlPlace where;
        EXPECT_EQ(lxl_check(d, &where).message(), c.told);
        EXPECT_EQ(where.span, c.place.span);
        EXPECT_EQ(where.load, c.place.load);
    }
    CLxlData fits = Uniform(3, 6.0f, 30);
    fits.Cover = 249, fits.ConGrade = 80;
    // Loads reaching their span's end (or its middle, less a hair) fit.
    fits.Spans[0].Loads[0] = {1, 1, 1, 30, 0, 6, 0};
    fits.Spans[1].Loads[0] = {1, 5, 5, 30, 0, 2.999f, 0};
    fits.Spans[2].Loads[0] = {1, 6, 6, 30, 20, 4, 2};
    EXPECT_EQ(lxl_check(fits).message(), "");
    // A part load reaching its span's end as typed fits, whatever the binary
    // fractions of a, c and the span; a millimetre past it does not.
    const struct {
        float length, a, c;
        const char* told;
    } ends[] = {
        {6, 4.3f, 1.7f, ""},
        {6, 5.9f, 0.1f, ""},
        {5, 3.4f, 1.6f, ""},
        {1.3f, 0.1f, 1.2f, ""},
        {6, 4.3f, 1.701f, "第1跨1号荷载的 c 1.701 m 不能超过 第1跨跨长 - a 1.7 m"},
        {1.3f, 0.1f, 1.201f, "第1跨1号荷载的 c 1.201 m 不能超过 第1跨跨长 - a 1.2 m"},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.c);
        CLxlData d = Uniform(1, e.length, 30);
        d.Spans[0].Loads[0] = {1, 6, 6, 30, 20, e.a, e.c};
        EXPECT_EQ(lxl_check(d).message(), e.told);
    }
}

// Three spans of 6 m under a dead 30 kN/m, simple ends, 15 % redistribution.
// By the three-moment equation the interior supports carry −qL²/10 = −108,
// redistributed to −91.8; shears stay elastic: 72 at the ends, ∓108 and ±90 at
// the supports, ∓18 at the middle of the end spans. End span: R = 90 − 91.8/6 =
// 74.7, the sagging peak at 2.49 m is 74.7²/60 = 93.00; middle span 135 − 91.8
// = 43.2. Steel, C30 (α1·fc = 21.45 dynamic), HRB335 (fy = 405), b·h0 = 200·465:
// αs = 93.0e6/(21.45·200·465²) = 0.1003, ξ = 0.1059, As = 21.45·200·ξ·465/405
// = 521; at the support ξ = 0.1044 (> 0.10, no ξ failure), As = 514; the rest
// the minimum 0.25 %·b·h = 250.
TEST(ContinuousBeamRun, GoldenReportOfThreeSpans) {
    kv::test::EditionGuard edition(2010);
    CLxlData beam = Uniform(3, 6.0f, 30);
    beam.m_strName = "三跨连续梁";
    beam.SetFileName("&KV_0021");
    Outcome run;
    Calculate(beam, run);
    ASSERT_EQ(run.result, 1);
    EXPECT_EQ(run.report, R"(-------------------------------------------------------------------
计算项目: 三跨连续梁
-------------------------------------------------------------------
[ 计算条件 ]
    砼强度等级:    C30      配筋计算as(mm):    35
    纵筋级别:      HRB335
    箍筋级别:      HPB300
    箍筋间距:         200 (mm)
    支座弯矩调幅幅度: 15.000 %
    检查最小相对受压区高度
    左支座简支       右支座简支
    跨号     跨长     截面宽度(mm)   截面高度(mm)
     1      6.000          200               500
     2      6.000          200               500
     3      6.000          200               500

%%%[VanjoroScript%%%InsertDxf=&KV_0021_LXL.DXF%%%VanjoroScript]%%%
[ 计算结果 ]

跨号:   1
                            左             中             右
弯矩(-)(kN.m):          -0.00          -0.00         -91.80
弯矩(+)(kN.m):           0.00          93.00           0.00
剪    力(kN):            72.00         -18.00        -108.00

上部纵筋(mm2):            250            250            514
下部纵筋(mm2):            250            521            250
抗剪箍筋(mm2):              0              0             51

%%%[VanjoroScript%%%TextStyle=16711680,1.000       本跨计算通过%%%VanjoroScript]%%%

跨号:   2
                            左             中             右
弯矩(-)(kN.m):         -91.80          -0.00         -91.80
弯矩(+)(kN.m):           0.00          43.20           0.00
剪    力(kN):            90.00           0.00         -90.00

上部纵筋(mm2):            514            250            514
下部纵筋(mm2):            250            250            250
抗剪箍筋(mm2):             51              0             51

%%%[VanjoroScript%%%TextStyle=16711680,1.000       本跨计算通过%%%VanjoroScript]%%%

跨号:   3
                            左             中             右
弯矩(-)(kN.m):         -91.80          -0.00          -0.00
弯矩(+)(kN.m):           0.00          93.00           0.00
剪    力(kN):           108.00          18.00         -72.00

上部纵筋(mm2):            514            250            250
下部纵筋(mm2):            250            521            250
抗剪箍筋(mm2):             51              0              0

%%%[VanjoroScript%%%TextStyle=16711680,1.000       本跨计算通过%%%VanjoroScript]%%%
 )");
}

// The results block of one span of 6 m, 200 × 500, from given design forces.
std::string SpanReport(CLxlData& data, const LXL_SPAN_FORCE& f, LXL_SPAN_STEEL& steel) {
    data.SpanNum = 1;
    std::FILE* fp = std::tmpfile();
    lxl_report_spans(data, &f, &steel, fp);
    std::string text(static_cast<std::size_t>(std::ftell(fp)), '\0');
    std::rewind(fp);
    text.resize(std::fread(text.data(), 1, text.size(), fp));
    std::fclose(fp);
    return text;
}

// The check of a redistributed support (2010 only, redistribution above 0):
// ξ > 0.35 fails; with the least-ξ check on, 0.0001 < ξ < 0.10 fails when the
// moment before redistribution, |M|/(1 − 0.01p), exceeds the moment at ξ = 0.1,
// Mx = 21.45·200·46.5·(465 − 23.25)·1e-6 = 88.12 kN·m.
//   M = −296.8: αs = 0.3200, ξ = 0.400 > 0.35.
//   M = −80:    ξ = 0.090; 80/0.85 = 94.1 > 88.12 fails, 80/1.0 does not.
//   M = −70:    ξ = 0.079; 70/0.85 = 82.4 < 88.12.
TEST(ContinuousBeamRun, RedistributedSupportKsaiCheck) {
    struct Case {
        const char* name;
        int edition;
        float m, p;
        int check;
        const char* failure;  // the red line, or null for a passing span
    } cases[] = {
        {"deep", 2010, -296.8f, 15, 1, "调幅后相对受压区高度: ξ=0.400 > 0.35"},
        {"deep under 2002", 2002, -296.8f, 15, 1, nullptr},
        {"deep, no redistribution", 2010, -296.8f, 0, 1, nullptr},
        {"shallow", 2010, -80, 15, 1, "调幅后相对受压区高度: ξ=0.090 < 0.10"},
        {"shallow, check off", 2010, -80, 15, 0, nullptr},
        {"shallow, within Mx", 2010, -70, 15, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kv::test::EditionGuard edition(c.edition);
        CLxlData data;
        data.Redistribution = c.p;
        data.MinKsaiCheck = c.check;
        LXL_SPAN_FORCE f;
        f.m_left_hog = c.m;
        f.m_span_sag = 20;
        f.v_left = 50;
        LXL_SPAN_STEEL steel;
        const std::string text = SpanReport(data, f, steel);
        EXPECT_EQ(Has(text, "本跨计算通过"), c.failure == nullptr);
        if (c.failure) {
            EXPECT_TRUE(Has(text, "**左截面: ")) << text;
            EXPECT_TRUE(Has(text, std::string("TextStyle=255,1.000") + std::string(12, ' ') + c.failure)) << text;
        }
        EXPECT_GT(steel.top[0], 250) << "the hogging steel is kept";
    }
}

// A section whose flexure design fails (600 kN·m is beyond the largest ratio of
// 200 × 500) prints "——" for its top and bottom steel and the span does not pass;
// the stored moment factors are 1.0 again after the run, and the midspan factor
// of the run itself is 1.0 too.
TEST(ContinuousBeamRun, FailedSectionPrintsDashesAndFactorsAreReset) {
    kv::test::EditionGuard edition(2010);
    CLxlData data;
    data.SupportFactor = 1.3f;
    data.MidFactor = 0.5f;
    LXL_SPAN_FORCE f;
    f.m_span_sag = 600;
    f.m_left_hog = f.m_right_hog = -20;
    LXL_SPAN_STEEL steel;
    const std::string text = SpanReport(data, f, steel);
    kv::test::TempFolder dir;
    ASSERT_EQ(data.SaveData((dir / "a.LXL").c_str()), 1);
    CLxlData back;
    back.SupportFactor = back.MidFactor = 2.0f;
    ASSERT_EQ(back.LoadData((dir / "a.LXL").c_str()), 1);
    EXPECT_EQ(back.SupportFactor, 1.0f);
    EXPECT_EQ(back.MidFactor, 1.0f);
    EXPECT_EQ(steel.top[1], -1);
    EXPECT_EQ(steel.bottom[1], -1);
    EXPECT_GE(steel.top[0], 250);
    const std::string dash = std::string(11, ' ') + "——";  // "%15s": "——" is four GBK bytes wide
    EXPECT_TRUE(Has(text, "上部纵筋(mm2):            250" + dash)) << text;
    EXPECT_TRUE(Has(text, "下部纵筋(mm2):            250" + dash)) << text;
    EXPECT_TRUE(Has(text, "**中截面:       ------  ")) << text;
    EXPECT_FALSE(Has(text, "本跨计算通过"));
}

// The conditions: 固定 left and 自由 right on one line; no least-ξ line without
// redistribution. A fixed and a free end solve.
TEST(ContinuousBeamRun, ConditionsSupportLineAndNoKsaiLineWithoutRedistribution) {
    kv::test::EditionGuard edition(2010);
    CLxlData beam = Uniform(2, 5.0f, 20);
    beam.LeftSupport = 2;
    beam.RightSupport = 0;
    beam.Redistribution = 0;
    Outcome run;
    Calculate(beam, run);
    ASSERT_EQ(run.result, 1);
    EXPECT_TRUE(Has(run.report, "\n    左支座固定       右支座自由\n")) << run.report;
    EXPECT_TRUE(Has(run.report, "    支座弯矩调幅幅度: 0.000 %\n"));
    EXPECT_FALSE(Has(run.report, "最小相对受压区高度"));
    EXPECT_FALSE(Has(run.report, "调幅后相对受压区高度"));
    // Span 2 is a cantilever off the interior support: its root takes −20·5²/2 = −250.
    EXPECT_TRUE(Has(run.report, "弯矩(-)(kN.m):        -250.00")) << run.report;
}

// The result sheet of a run reads back through our DXF reader and ezdxf's.
TEST(ContinuousBeamRun, SheetOfARunReadsBack) {
    kv::test::EditionGuard edition(2010);
    CLxlData beam = Uniform(3, 6.0f, 30);
    beam.Spans[1].LoadNum = 2;
    beam.Spans[1].Loads[1].Kind = 2;
    beam.Spans[1].Loads[1].Type = 1;
    beam.Spans[1].Loads[1].Q1 = 50;
    beam.Spans[1].Loads[1].A = 3;
    Outcome run;
    Calculate(beam, run);
    ASSERT_EQ(run.result, 1);
    EXPECT_GT(BottomSteel(run.report, 1, 1), 250.0f) << "the live force adds to the middle span's sagging steel\n"
                                                     << run.report;
    bool titled = false;
    for (const auto& e : run.drawing.Entities()) titled = titled || e.text == "连续梁计算简图";
    EXPECT_TRUE(titled);
    kv::test::TempFolder dir;
    ASSERT_EQ(run.drawing.Write_MemDxf_To_File((dir / "sheet.dxf").c_str()), 1);
    DXF back;
    ASSERT_EQ(back.Read_FileDxf_To_Mem((dir / "sheet.dxf").c_str()), 1);
    EXPECT_EQ(back.Entities().size(), run.drawing.Entities().size());
    const std::string py = kv::test::PythonWithEzdxf();
    if (py.empty()) GTEST_SKIP() << "python3-ezdxf is missing: the outside reader check did not run";
    EXPECT_TRUE(kv::test::EzdxfRecoverPasses(py, dir / "sheet.dxf"));
}

}  // namespace
