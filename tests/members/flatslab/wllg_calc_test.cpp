// The flat slab's run: post-processing worked by hand, the whole run against the
// fixed-end moments of a beam, failures, and the data the run refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/error.h"
#include "frame/frame_files.h"
#include "members/beams/fem_files.h"
#include "members/flatslab/wllg_data.h"
#include "members/flatslab/wllg_frm.h"
#include "platform/textfile.h"
#include "support/edition_guard.h"
#include "support/error_lines.h"
#include "support/work_folder.h"
#include "wllg_run_fixture.h"

namespace {

TEST(WllgRedistribute, HoggingEndsReleaseTheirShareAlongTheSpan) {
    CWllgGouJian g;
    for (int k = 0; k < 9; ++k) g.m_fM[k] = 10;
    g.m_fM[0] = -100;
    g.m_fM[8] = -60;
    g.wllg_redistribute(0.15f);
    EXPECT_FLOAT_EQ(g.m_fM[0], -85);
    EXPECT_FLOAT_EQ(g.m_fM[8], -51);
    EXPECT_FLOAT_EQ(g.m_fM[4], 10 + 0.5f * 15 + 0.5f * 9);
    EXPECT_FLOAT_EQ(g.m_fM[2], 10 + 0.75f * 15 + 0.25f * 9);
}

TEST(WllgRedistribute, SaggingEndStaysAndAddsNothing) {
    CWllgGouJian g;
    g.m_fM[0] = 50;
    g.m_fM[8] = -100;
    g.wllg_redistribute(0.15f);
    EXPECT_FLOAT_EQ(g.m_fM[0], 50);
    EXPECT_FLOAT_EQ(g.m_fM[8], -85);
    EXPECT_FLOAT_EQ(g.m_fM[4], 7.5f);
    EXPECT_FLOAT_EQ(g.m_fM[1], 15.0f / 8);
}

// Slab members first, then columns, as the frame library gives them back.
void Members(CWllgFrmJs& js, int spans, int columns) {
    js.SetMemberCount(spans + columns);
    for (int i = 0; i < spans + columns; ++i) {
        CWllgGouJian& g = js.m_pMembers[static_cast<std::size_t>(i)];
        g.m_nKind = i < spans ? 0 : 1;
        g.m_nNo = i + 1;
        g.m_fSectB = 2000;  // half the strip is one metre
        g.m_fM[0] = g.m_fM[4] = g.m_fM[8] = 1;
    }
}

struct Factors {
    float left, mid, right;
};

void ExpectColumnStrip(const CWllgGouJian& g, Factors f) {
    EXPECT_FLOAT_EQ(g.m_fColM[0], f.left);
    EXPECT_FLOAT_EQ(g.m_fColM[1], f.mid);
    EXPECT_FLOAT_EQ(g.m_fColM[2], f.right);
}

TEST(WllgPostProcess, SpanClassesPickTheEdgeFactorsAtTheOuterSupports) {
    CWllgFrmJs js;
    js.m_fColEdge = 0.8f, js.m_fColMid = 0.55f, js.m_fColInner = 0.75f;
    js.m_fMidEdge = 0.2f, js.m_fMidMid = 0.45f, js.m_fMidInner = 0.25f;
    Members(js, 3, 4);
    js.PostProcess();
    EXPECT_EQ(js.GetSpanType(0), 1);
    EXPECT_EQ(js.GetSpanType(1), 2);
    EXPECT_EQ(js.GetSpanType(2), 3);
    EXPECT_EQ(js.GetSpanType(5), 2) << "columns count as interior spans";
    ExpectColumnStrip(js.m_pMembers[0], {0.8f, 0.55f, 0.75f});
    ExpectColumnStrip(js.m_pMembers[1], {0.75f, 0.55f, 0.75f});
    ExpectColumnStrip(js.m_pMembers[2], {0.75f, 0.55f, 0.8f});
    EXPECT_FLOAT_EQ(js.m_pMembers[0].m_fMidM[0], 0.2f);
    EXPECT_FLOAT_EQ(js.m_pMembers[2].m_fMidM[2], 0.2f);
    EXPECT_FLOAT_EQ(js.m_pMembers[1].m_fMidM[1], 0.45f);

    CWllgFrmJs one;
    one.m_fColEdge = 0.8f, one.m_fColMid = 0.55f, one.m_fColInner = 0.75f;
    Members(one, 1, 2);
    one.PostProcess();
    EXPECT_EQ(one.GetSpanType(0), 4);
    ExpectColumnStrip(one.m_pMembers[0], {0.8f, 0.55f, 0.8f});
}

// −300 kN·m over the strip's half of 2.25 m, times 0.75: −100 kN·m/m.
TEST(WllgPostProcess, ColumnStripMomentPerMetreOfHalfTheStrip) {
    CWllgFrmJs js;
    js.m_fColEdge = js.m_fColInner = 0.75f;
    Members(js, 2, 3);
    js.m_pMembers[0].m_fSectB = 4500;
    js.m_pMembers[0].m_fM[0] = -300;
    js.PostProcess();
    EXPECT_FLOAT_EQ(js.m_pMembers[0].m_fColM[0], -100);
    EXPECT_FLOAT_EQ(js.m_pMembers[0].m_fColMCap[0], -100) << "without cap design the cap edge is the support";
}

// M = −80 + 20·x over 8 m (stations 1 m apart): at 1.5 m −50, at 6.25 m +45.
TEST(WllgPostProcess, CapEdgeMomentsInterpolateTheRedistributedStations) {
    CWllgData data;
    data.m_nCapDesign = 1;
    data.m_pSpans = {8.0f};
    data.m_pCapLeft = {1.5f};
    data.m_pCapRight = {6.25f};
    CWllgFrmJs js;
    js.m_pData = &data;
    js.m_fColEdge = 0.5f;
    Members(js, 1, 2);
    CWllgGouJian& g = js.m_pMembers[0];
    for (int k = 0; k < 9; ++k) g.m_fM[k] = -80.0f + 20.0f * static_cast<float>(k);
    js.PostProcess();
    EXPECT_FLOAT_EQ(g.m_fMCapL, -50);
    EXPECT_FLOAT_EQ(g.m_fMCapR, 45);
    EXPECT_FLOAT_EQ(g.m_fColMCap[0], -25);
    EXPECT_FLOAT_EQ(g.m_fColMCap[1], 22.5f);
}

TEST(WllgForce, FileWithoutLoadCasesIsAReadError) {
    kv::test::WorkFolder work;
    work.MakeCurrent();
    kv::frame::FrmForces none;
    none.nodeCount = 2;
    ASSERT_TRUE(kv::frame::WriteForceFile(kv::frame::kForceFile, none));
    JS_ERROR_CODE = 0;
    kv::test::ErrorLines lines;
    CWllgFrmJs js;
    js.SetMemberCount(1);
    js.m_pMembers[0].m_fM[0] = 7;
    js.ReadForce();
    EXPECT_TRUE(lines.Has(301, "读入梁内力信息时发生错误"));
    EXPECT_FLOAT_EQ(js.m_pMembers[0].m_fM[0], 7);
    JS_ERROR_CODE = 0;
}

// ---------------------------------------------------------------- whole runs

class WllgRun : public kv::test::WllgRunFixture {
protected:
    // The three values of the first line that follows `heading` in the report.
    std::vector<float> Row(const std::string& heading, const std::string& label) {
        const std::string text = Report();
        std::size_t at = text.find(heading);
        at = at == std::string::npos ? at : text.find(label, at);
        if (at == std::string::npos) return {};
        std::vector<float> v(3);
        if (std::sscanf(text.c_str() + at + label.size(), "%f %f %f", &v[0], &v[1], &v[2]) != 3) return {};
        return v;
    }
    // A finite-element work file in the folder, in any spelling of its name.
    bool AnyWorkFileLeft() {
        for (const auto& entry : std::filesystem::directory_iterator(work.path()))
            for (const char* name : FemWorkFiles())
                if (Lower(entry.path().filename().string()) == Lower(name)) return true;
        return false;
    }
    static std::string Lower(std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
};

// A single span on columns 3 m square and 1 m high is all but fixed at both
// ends: with w = q·b/1000 = 60·4.5 = 270 kN/m over 6 m, the end moments are
// −w·l²/12 = −810 kN·m and mid-span +w·l²/24 = +405 kN·m.
TEST_F(WllgRun, StiffColumnsFixTheSpanEnds) {
    data.m_szSpans = "6";
    data.m_fRedist = 0;
    data.m_ChongQie.m_nHasCap = 0;
    data.m_fLowerHeight = 1.0f;
    data.m_fLowLeftQ1 = data.m_fLowLeftQ2 = data.m_fLowRightQ1 = data.m_fLowRightQ2 = 0;
    data.m_nLeftColB = data.m_nLeftColH = data.m_nRightColB = data.m_nRightColH = 3000;
    kv::test::ErrorLines lines;
    ASSERT_EQ(wllg_calculate(&data), 1);
    EXPECT_TRUE(lines.Has(201, "计算成功 ！"));
    const float w = 60.0f * 4500 / 1000, l = 6.0f;
    const std::vector<float> m = Row("调幅后等代框架", "弯矩(kN.m/m):");
    ASSERT_EQ(m.size(), 3u);
    EXPECT_NEAR(m[0], -w * l * l / 12, 0.01 * w * l * l / 12);
    EXPECT_NEAR(m[1], w * l * l / 24, 0.01 * w * l * l / 24);
    EXPECT_NEAR(m[2], -w * l * l / 12, 0.01 * w * l * l / 12);
    EXPECT_FALSE(AnyWorkFileLeft());
    EXPECT_TRUE(work.Exists(kWllgModelFile)) << "the model stays";
    for (int k = 0; k < 6; ++k) EXPECT_TRUE(work.Exists(data.GetDxfFileName(k))) << k;
}

// A span of a millimetre beside one of 100 m on columns of a millimetre under
// a storey 100 m high: each value is inside its range, the library cannot
// solve the frame. The analysis fails part-way: the punching sketch is still
// drawn, the earlier report is not left as this run's, and the work files go.
TEST_F(WllgRun, FailedAnalysisStillDrawsThePunchingSketchAndClearsTheWorkFiles) {
    data.m_szSpans = "0.002 100";
    // Without caps, which no span of 2 mm has room for.
    data.m_ChongQie.m_nHasCap = 0;
    data.m_fLowerHeight = 100;
    data.m_nLeftColB = data.m_nLeftColH = data.m_nMidColB = data.m_nMidColH = 1;
    data.m_nRightColB = data.m_nRightColH = 1;
    work.Write("struc_ld.fb", "an old one");
    work.Write("A_WLLG.RTF", "earlier");
    kv::test::ErrorLines lines;
    EXPECT_EQ(wllg_calculate(&data), 0);
    EXPECT_TRUE(lines.Has(301, "计算未通过!"));
    EXPECT_TRUE(lines.Has(201, "计算失败 ！"));
    EXPECT_FALSE(lines.Has(201, "计算成功 ！"));
    EXPECT_TRUE(work.Exists("A_CQ_WLLG.DXF"));
    EXPECT_FALSE(work.Exists("A_WLLG.RTF"));
    EXPECT_FALSE(AnyWorkFileLeft());
}

TEST_F(WllgRun, DataThatCannotBeCalculatedIsRefusedBeforeAnyWorkFile) {
    struct Case {
        const char* what;
        void (*spoil)(CWllgData&);
        const char* message;
    } cases[] = {
        {"strip width", [](CWllgData& d) { d.m_nStripWidth = 0; }, "板带宽 0 mm 必须大于 0 mm"},
        {"strip thickness", [](CWllgData& d) { d.m_nSlabThick = 0; }, "板带厚 0 mm 必须大于 0 mm"},
        {"grade", [](CWllgData& d) { d.m_nConGrade = 99; }, "砼强度等级 99 不能超过 80"},
        {"grade between the grades", [](CWllgData& d) { d.m_nConGrade = 17; }, "砼强度等级 17 不是所列的混凝土强度等级"},
        {"as", [](CWllgData& d) { d.m_nAs = d.m_nSlabThick; }, "配筋计算as(mm) = 400 应小于板带厚的一半 200, 不能计算 !"},
        // Span texts that atof would read as a span of 0 or as one span.
        {"a word for the spans", [](CWllgData& d) { d.m_szSpans = "abc"; },
         "各跨长(m)中的 abc 不是跨长 (L 或 L*n), 跨长输入有误 !"},
        {"a mistyped count", [](CWllgData& d) { d.m_szSpans = "7.2x3"; },
         "各跨长(m)中的 7.2x3 不是跨长 (L 或 L*n), 跨长输入有误 !"},
        {"a word after a count", [](CWllgData& d) { d.m_szSpans = "6*2 8.0 abc"; },
         "各跨长(m)中的 abc 不是跨长 (L 或 L*n), 跨长输入有误 !"},
        // Lengths and loads no slab has (a span of 1e19 m printed inf moments), by
        // the range table's bounds.
        {"span", [](CWllgData& d) { d.m_szSpans = "6 1e19"; }, "各跨长 1e19 m 不能超过 100 m"},
        // Past what a float or a double holds: named as written, never as inf.
        {"span past a float", [](CWllgData& d) { d.m_szSpans = "6 1e39*2"; }, "各跨长 1e39 m 不能超过 100 m"},
        {"span past a double", [](CWllgData& d) { d.m_szSpans = "1e309"; }, "各跨长 1e309 m 不能超过 100 m"},
        {"negative span past a float", [](CWllgData& d) { d.m_szSpans = "-1e39"; },
         "各跨长 -1e39 m 不能小于 0.001 m"},
        {"span zero", [](CWllgData& d) { d.m_szSpans = "0*2"; }, "各跨长 0 m 不能小于 0.001 m"},
        {"storey", [](CWllgData& d) { d.m_fLowerHeight = 3e30f; }, "下层高 3e+30 m 不能超过 100 m"},
        {"load", [](CWllgData& d) { d.m_fSlabQ = -2e9f; }, "q -2000000000 kN/m2 不能小于 0 kN/m2"},
        {"side load", [](CWllgData& d) { d.m_fLowRightQ2 = 1e12f; }, "右下柱q2 999999995904 kN/m 不能超过 99999 kN/m"},
        // Span texts that give no span or too many, named with the text.
        {"no span", [](CWllgData& d) { d.m_szSpans = "6*0"; }, "各跨长(m) 6*0 不足一跨, 跨长输入有误 !"},
        {"31 spans", [](CWllgData& d) { d.m_szSpans = "6*31"; }, "各跨长(m) 6*31 多于 30 跨, 跨数不能超过 30 !"},
        // Parts that do not fit the member: bars above mid-depth, a column as deep
        // as the span it stands at, a side load beyond its storey's column.
        {"as at half the slab", [](CWllgData& d) { d.m_nAs = 200; },
         "配筋计算as(mm) = 200 应小于板带厚的一半 200, 不能计算 !"},
        {"left column deeper than the first span", [](CWllgData& d) { d.m_szSpans = "6", d.m_nLeftColH = 8000; },
         "左边柱柱高 8000 mm 不能超过 第1跨跨长 6000 mm"},
        {"middle column wider than the shortest span",
         [](CWllgData& d) { d.m_szSpans = "8 6.5 8", d.m_nMidRound = 1, d.m_nMidColD = 7000; },
         "中柱直径 7000 mm 不能超过 第2跨跨长 6500 mm"},
        {"left column as deep as the first span", [](CWllgData& d) { d.m_szSpans = "6", d.m_nLeftColH = 6000; },
         "左边柱柱高 6000 mm 应小于 第1跨跨长 6000 mm"},
        // 1.001 m times 1000 is 1000.9999999999999 as a double: the span is 1001 mm.
        {"middle column as wide as the shortest span",
         [](CWllgData& d) { d.m_szSpans = "6 1.001 6", d.m_nMidRound = 1, d.m_nMidColD = 1001; },
         "中柱直径 1001 mm 应小于 第2跨跨长 1001 mm"},
        {"middle column wider than the shortest span by a millimetre",
         [](CWllgData& d) { d.m_szSpans = "6 1.001 6", d.m_nMidRound = 1, d.m_nMidColD = 1002; },
         "中柱直径 1002 mm 不能超过 第2跨跨长 1001 mm"},
        {"right column deeper than the last span", [](CWllgData& d) { d.m_szSpans = "6*2 5", d.m_nRightColH = 5500; },
         "右边柱柱高 5500 mm 不能超过 第3跨跨长 5000 mm"},
        // The caps (2 m wide, half each side of a column) at a span's two ends
        // meet inside it: "8 1.5 8" was designed with its cap edges reversed
        // (0.467 m / -0.033 m) on a 0.433 m computing span.
        {"caps meeting inside a span", [](CWllgData& d) { d.m_szSpans = "8 1.5 8"; },
         "第2跨跨长 1500 mm 应大于两端柱帽的半宽之和 2000 mm (柱帽长 2000 mm / 2 + 柱帽长 2000 mm / 2)"},
        {"caps touching at mid-span", [](CWllgData& d) { d.m_szSpans = "6 2 6"; },
         "第2跨跨长 2000 mm 应大于两端柱帽的半宽之和 2000 mm (柱帽长 2000 mm / 2 + 柱帽长 2000 mm / 2)"},
        // A round edge column with a cap takes its cap's diameter.
        {"caps meeting in the first span",
         [](CWllgData& d) {
             d.m_szSpans = "3 6", d.m_nLeftRound = 1, d.m_ChongQie.m_nCapD = 4000, d.m_nEdgeCap = 1;
         },
         "第1跨跨长 3000 mm 应大于两端柱帽的半宽之和 3000 mm (柱帽直径 4000 mm / 2 + 柱帽长 2000 mm / 2)"},
        // An edge column wider than its strip (6000 mm in 4500 mm) was designed.
        {"edge column wider than the strip", [](CWllgData& d) { d.m_nLeftColB = 6000; },
         "左边柱柱宽 6000 mm 不能超过 板带宽 4500 mm"},
        {"edge column as wide as the strip", [](CWllgData& d) { d.m_nRightRound = 1, d.m_nRightColD = 4500; },
         "右边柱直径 4500 mm 应小于 板带宽 4500 mm"},
        // The interior column by its own label, not the punching page's 柱长.
        {"middle column wider than the strip", [](CWllgData& d) { d.m_nMidColB = 5000; },
         "中柱柱宽 5000 mm 不能超过 板带宽 4500 mm"},
        // A 3 m column under a 2 m cap was designed; an edge column stands under
        // one where its edge has a cap.
        {"edge column wider than its cap", [](CWllgData& d) { d.m_nRightColB = 3000, d.m_nEdgeCap = 1; },
         "右边柱柱宽 3000 mm 不能超过 柱帽长 2000 mm"},
        {"edge column deeper than its cap", [](CWllgData& d) { d.m_nLeftColH = 2500, d.m_nCapDesign = 1; },
         "左边柱柱高 2500 mm 不能超过 柱帽宽 2000 mm"},
        {"round edge column wider than its cap",
         [](CWllgData& d) { d.m_nLeftRound = 1, d.m_nLeftColD = 2500, d.m_nEdgeCap = 1; },
         "左边柱直径 2500 mm 不能超过 柱帽直径 2000 mm"},
        // Caps whose 柱帽宽 the punching check lays along the span meet in it.
        {"caps 2000 x 6000 in 6 m spans", [](CWllgData& d) { d.m_szSpans = "6*3", d.m_ChongQie.m_nCapH = 6000; },
         "第2跨跨长 6000 mm 应大于两端柱帽的半宽之和 6000 mm (柱帽宽 6000 mm / 2 + 柱帽宽 6000 mm / 2)"},
        {"middle column wider than its cap", [](CWllgData& d) { d.m_nMidColB = 2100; },
         "中柱柱宽 2100 mm 不能超过 柱帽长 2000 mm"},
        {"side load above the lower storey", [](CWllgData& d) { d.m_fLowLeftA = 1000; },
         "左下柱a 1000 m 不能超过 下层高 4.2 m"},
        {"side load above the upper storey", [](CWllgData& d) { d.m_nMidStorey = 1, d.m_fUpRightA = 5; },
         "右上柱a 5 m 不能超过 上层高 3.3 m"},
    };
    for (const Case& c : cases) {
        CWllgData d;
        d.SetFileName("A");
        c.spoil(d);
        // Results of an earlier run, names in other cases too.
        work.Write("a_jt_wllg.dxf", "old");
        work.Write("A_WLLG.RTF", "old");
        kv::test::ErrorLines lines;
        JS_ERROR_CODE = 0;
        EXPECT_EQ(wllg_calculate(&d), kWllgRefused) << c.what;
        EXPECT_TRUE(lines.Has(201, c.message) || lines.Has(301, c.message)) << c.what;
        EXPECT_TRUE(lines.Has(201, "计算失败 ！")) << c.what;
        EXPECT_FALSE(work.Exists(kWllgModelFile)) << c.what;
        EXPECT_FALSE(work.Exists("yxy_js.dat")) << c.what;
        // A refused run keeps the item's earlier results as they were.
        EXPECT_EQ(work.Read("a_jt_wllg.dxf"), "old") << c.what;
        EXPECT_EQ(work.Read("A_WLLG.RTF"), "old") << c.what;
    }
}

// A column of no width or depth is as impossible as a strip of no width: it is
// refused by its place, name and value before the run, and the item's punching
// sketch stays as it was (the library's failed analysis redrew it).
TEST_F(WllgRun, AColumnOfNoSizeIsRefusedBeforeAnyWorkFile) {
    const struct {
        const char* what;
        void (*spoil)(CWllgData&);
        const char* message;
    } cases[] = {
        {"left column width", [](CWllgData& d) { d.m_nLeftColB = 0; }, "左边柱柱宽 0 mm 必须大于 0 mm"},
        {"middle column depth", [](CWllgData& d) { d.m_nMidColH = -800; }, "中柱柱高 -800 mm 必须大于 0 mm"},
        {"round right column", [](CWllgData& d) { d.m_nRightRound = 1, d.m_nRightColD = 0; },
         "右边柱直径 0 mm 必须大于 0 mm"},
    };
    for (const auto& c : cases) {
        CWllgData d;
        d.SetFileName("A");
        c.spoil(d);
        work.Write("A_CQ_WLLG.DXF", "old");
        kv::test::ErrorLines lines;
        JS_ERROR_CODE = 0;
        EXPECT_EQ(wllg_calculate(&d), kWllgRefused) << c.what;
        EXPECT_TRUE(lines.Has(201, c.message) || lines.Has(301, c.message)) << c.what;
        EXPECT_EQ(work.Read("A_CQ_WLLG.DXF"), "old") << c.what;
    }
}

// The edge columns as the exterior walls they stand for: 300 thick, as wide as
// the strip (B = b = 4500) or entered 2000 wide, one span of 6 m, no caps, no
// side pressure. The frame is symmetric and does not sway: with k_b = 2·I_s/L
// for the slab (I_s = 4500·400³/12 = 2.4e10 mm⁴) and k_c = 4·I_c/h for a wall
// (I_c = 300³·B/12, h = 4200), the wall takes M = (w·L²/12)·k_c/(k_b + k_c) of
// the fixed-end moment 810 kN·m (w = 60·4.5 = 270 kN/m), and mid-span keeps
// w·L²/8 − M:
//   B = 4500: k_c/(k_b + k_c) = 9.643e6/(8.0e6 + 9.643e6) = 0.5466, M = 442.7, mid 772.3;
//   B = 2000: 4.286e6/(8.0e6 + 4.286e6) = 0.3488, M = 282.6, mid 932.4.
// Entered narrower than it is, the wall would give the slab a third less support moment.
TEST_F(WllgRun, ExteriorWallsAsWideAsTheStripCarryTheirWholeStiffness) {
    const struct {
        int B;
        float support, mid;
    } cases[] = {{4500, 442.71f, 772.29f}, {2000, 282.56f, 932.44f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.B);
        data.m_szSpans = "6";
        data.m_fRedist = 0;
        data.m_ChongQie.m_nHasCap = 0;
        data.m_fLowLeftQ1 = data.m_fLowLeftQ2 = data.m_fLowRightQ1 = data.m_fLowRightQ2 = 0;
        data.m_nLeftColB = data.m_nRightColB = c.B;
        data.m_nLeftColH = data.m_nRightColH = 300;
        data.FillChongQie();
        kv::test::ErrorLines lines;
        ASSERT_EQ(wllg_calculate(&data), 1);
        EXPECT_TRUE(lines.Has(201, "计算成功 ！"));
        const std::vector<float> m = Row("调幅后等代框架", "弯矩(kN.m/m):");
        ASSERT_EQ(m.size(), 3u);
        EXPECT_NEAR(m[0], -c.support, 0.005 * c.support);
        EXPECT_NEAR(m[1], c.mid, 0.005 * c.mid);
        EXPECT_NEAR(m[2], -c.support, 0.005 * c.support);
        // The column strip takes 0.75 of the edge moment over half the strip, 2.25 m.
        const std::vector<float> col = Row("柱上板带(每延米)", "弯矩(kN.m/m):");
        ASSERT_EQ(col.size(), 3u);
        EXPECT_NEAR(col[0], -0.75f * c.support / 2.25f, 0.005 * 0.75f * c.support / 2.25f);
    }
}

// Walls as wide as the strip on a slab of three spans with interior caps: the
// run is designed and reported, the punching of the interior column included.
TEST_F(WllgRun, ExteriorWallsBetweenInteriorCapsAreDesigned) {
    data.m_nLeftColB = data.m_nRightColB = 4500;
    data.m_nLeftColH = data.m_nRightColH = 300;
    data.FillChongQie();
    kv::test::ErrorLines lines;
    ASSERT_EQ(wllg_calculate(&data), 1);
    EXPECT_TRUE(lines.Has(201, "计算成功 ！"));
    const std::string report = Report();
    EXPECT_NE(report.find("[ 冲切验算信息 ]"), std::string::npos);
    EXPECT_EQ(report.find("nan"), std::string::npos);
    EXPECT_EQ(report.find("inf"), std::string::npos);
    EXPECT_EQ(report.find("——"), std::string::npos) << "every section designed";
    for (int k = 0; k < 6; ++k) EXPECT_TRUE(work.Exists(data.GetDxfFileName(k))) << k;
}

// Sizes a column does not have are not checked: a round column's width and
// depth, and the interior columns of a slab of one span; nor the side loads of
// the upper columns a top storey does not have.
TEST_F(WllgRun, SizesNoColumnUsesAreLeftAsTheyAre) {
    data.m_fUpLeftA = data.m_fUpRightA = 1000;
    data.m_nLeftRound = 1;
    data.m_nLeftColB = data.m_nLeftColH = 0;
    data.m_szSpans = "7.2";
    data.m_nMidColB = data.m_nMidColH = data.m_nMidColD = 0;
    EXPECT_EQ(wllg_calculate(&data), 1);
}

}  // namespace

