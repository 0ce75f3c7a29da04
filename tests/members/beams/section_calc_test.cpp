// The beam- and column-section designs through the whole module: result lines,
// the paths the forces choose, the report and the numbers against hand work.
#include "members/beams/sections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/write_error.h"
#include "design/pj_column.h"
#include "platform/codec.h"
#include "platform/textfile.h"
#include "support/edition_guard.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string ReadBack(std::FILE* fp) {
    std::string text;
    std::rewind(fp);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, fp)) > 0) text.append(buffer, n);
    std::fclose(fp);
    return text;
}

template <typename Data, typename Fn>
std::string Lines(Data& d, Fn run) {
    // A design runs in a calculation that has cleared the error code (as
    // zhu_calculate and zhu_report do); a run of an earlier test that failed and
    // left it set must not stop this one.
    JS_ERROR_CODE = 0;
    std::FILE* fp = std::tmpfile();
    run(d, fp);
    return ReadBack(fp);
}

std::string Design(CLiangData& d) { return Lines(d, [](CLiangData& x, std::FILE* fp) { liang_design(x, fp); }); }
std::string Design(CZhuData& d) { return Lines(d, [](CZhuData& x, std::FILE* fp) { zhu_design(x, fp); }); }
std::string Report(CLiangData& d) { return Lines(d, [](CLiangData& x, std::FILE* fp) { liang_report(x, fp, nullptr); }); }
std::string Report(CZhuData& d) { return Lines(d, [](CZhuData& x, std::FILE* fp) { zhu_report(x, fp, nullptr); }); }

void ExpectNear(float value, double hand, const char* what) {
    EXPECT_NEAR(value, hand, std::fabs(hand) * 0.005) << what;
}

class ErrorLines {
public:
    ErrorLines() : old_(kv::err::SetSink([this](int code, const std::string& text) { lines.push_back({code, text}); })) {}
    ~ErrorLines() { kv::err::SetSink(std::move(old_)); }
    bool Has(const std::string& text) const {
        for (const auto& l : lines)
            if (l.text == text) return true;
        return false;
    }
    std::vector<kv::err::Line> lines;

private:
    kv::err::Sink old_;
};

// A 250 × 600 beam, C30, HRB400 bars, HPB300 stirrups @ 200, as = 40, 6 m span,
// under the 2010 code with the blast-design strengths of GB 50038-2005:
//   fcd = 1.5 × 14.3 = 21.45, ftd = 1.5 × 1.43 = 2.145, fyd = 1.2 × 360 = 432,
//   fyvd = 1.5 × 270 = 405 N/mm²; h0 = 560; ξb = 0.8/(1 + 432/(2e5 × 0.0033)) = 0.48352.
CLiangData HandBeam() {
    CLiangData d;
    d.B = 250, d.H = 600, d.Cover = 40, d.ConGrade = 30, d.BarGrade = 3, d.StirrupGrade = 1, d.StirrupSpacing = 200;
    d.Span = 6.0f, d.ShearAdjust = 0.8f, d.Zeta = 1.2f, d.T = 0;
    return d;
}

TEST(BeamSection, SingleAndDoubleReinforcementShearAndTorsionMatchHandWork) {
    kv::test::EditionGuard edition(2010);
    // Single: M = 180 kN·m; αs = 180e6/(21.45 × 250 × 560²) = 0.10704,
    // ξ = 1 − √(1 − 2αs) = 0.11347, As = 21.45 × 250 × 0.11347 × 560 / 432 = 788.8 mm²
    // (above 0.25 % × 250 × 600 = 375).
    CLiangData single = HandBeam();
    single.Mode = 1, single.M = 180, single.V = 300;
    const std::string singleLines = Design(single);
    ExpectNear(single.ResAs, 788.8, "As single");
    EXPECT_EQ(single.ResAs1, 0.0f);
    EXPECT_TRUE(Has(singleLines, "抗弯受拉筋:        As   =    789(mm^2)")) << singleLines;
    EXPECT_FALSE(Has(singleLines, "As'"));
    // Shear, V = 300 kN: l/h0 = 10.71 > 8, ψ1 = 1 − (10.71 − 8)/15 = 0.81905;
    // Vc = 0.7 × 0.81905 × 2.145 × 250 × 560 × 0.8 = 137 738 N;
    // Asv/s = (300 000 − 137 738)/(405 × 560) = 0.71544, at s = 200: 143.1 mm².
    ExpectNear(single.ResStirrup, 143.1, "Av");
    EXPECT_TRUE(Has(singleLines, "抗剪箍筋:          Av   =    143(mm^2)")) << singleLines;
    EXPECT_FALSE(Has(singleLines, "Ast"));

    // Double: M = 640 kN·m > Mb = 21.45 × 250 × 560² × ξb(1 − 0.5ξb) = 616.54 kN·m;
    // As' = (640 − 616.54)e6/(432 × 520) = 104.4, As = (21.45 × 250 × ξb × 560 + 432 × 104.4)/432
    // = 3465.5 mm²; As' then rises to its blast-design minimum 0.25 % × b × h = 375.
    CLiangData doubled = HandBeam();
    doubled.Mode = 2, doubled.M = 640, doubled.V = 300;
    const std::string doubleLines = Design(doubled);
    ExpectNear(doubled.ResAs, 3465.5, "As double");
    ExpectNear(doubled.ResAs1, 375.0, "As' double");
    EXPECT_TRUE(Has(doubleLines, "抗弯受压筋:        As'  =    375(mm^2)")) << doubleLines;

    // Torsion, T = 40 kN·m with V = 150 kN: Wt = 250²(3 × 600 − 250)/6 = 16.146e6 mm³;
    // T > 0.175 ftd Wt = 6.06e6 and V > 0.35 ftd b h0 = 105 105 N; βt = 1.5/(1 + 0.5 V Wt/(T b h0))
    // = 1.5/1.2162 → 1.0. Core to the stirrups' inside faces (20 mm corner bars):
    // 220 × 540, Acor = 118 800, ucor = 1520.
    // Ast1/s = (40e6 − 0.35 × 2.145 × 16.146e6)/(1.2 √1.2 × 405 × 118 800) = 0.51038 → Avt = 102.1;
    // Astl = ζ fyv Ast1/s ucor / fy = 1.2 × 405 × 0.51038 × 1520/432 = 838.3 mm²;
    // Asv/s = (150 000 − 0.5 × 137 738)/(405 × 560) = 0.35772 → Asv = 71.5 mm²;
    // stirrup total 2 × 102.1 + 71.5.
    CLiangData twisted = HandBeam();
    twisted.Mode = 1, twisted.M = 180, twisted.V = 150, twisted.T = 40;
    const std::string twistLines = Design(twisted);
    ExpectNear(twisted.ResAst, 838.3, "Ast");
    ExpectNear(twisted.ResAvt, 102.1, "Avt");
    ExpectNear(twisted.ResAsv, 71.5, "Asv");
    ExpectNear(twisted.ResStirrup, 2 * 102.08 + 71.54, "stirrup total");
    EXPECT_TRUE(Has(twistLines, "抗扭纵筋:          Ast  =    838(mm^2)")) << twistLines;
    EXPECT_TRUE(Has(twistLines, "抗扭箍筋:          Avt  =    102(mm^2)(单肢)")) << twistLines;
    EXPECT_TRUE(Has(twistLines, "抗剪箍筋:          Asv  =    72(mm^2)")) << twistLines;
    EXPECT_FALSE(Has(twistLines, "Av   ="));
}

// A small torque, below 0.175 ftd Wt, is combined into the shear stirrups; the
// shear force takes no part in choosing the path.
TEST(BeamSection, TorquePathsPrintTheirOwnLines) {
    kv::test::EditionGuard edition(2010);
    struct Case {
        float T, V;
        bool ast, separate, combined, av;
    } cases[] = {{0, 300, false, false, false, true},
                 {0, 0, false, false, false, true},
                 {40, 0, true, true, false, false},
                 {2, 300, true, false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.T) + " " + std::to_string(c.V));
        CLiangData d = HandBeam();
        d.M = 100, d.T = c.T, d.V = c.V;
        const std::string lines = Design(d);
        EXPECT_EQ(Has(lines, "抗扭纵筋:          Ast"), c.ast) << lines;
        EXPECT_EQ(Has(lines, "抗扭箍筋:          Avt"), c.separate) << lines;
        EXPECT_EQ(Has(lines, "抗扭剪箍筋:        Asv"), c.combined) << lines;
        EXPECT_EQ(Has(lines, "抗剪箍筋:          Av   ="), c.av) << lines;
        if (c.combined) {
            EXPECT_GE(d.ResAsv, d.ResStirrup - 0.01f);  // the combined stirrups are the total
        }
        if (!c.ast) {
            EXPECT_EQ(d.ResAst + d.ResAvt + d.ResAsv, 0.0f);
        }
    }
}

TEST(BeamSection, ReportLevelsAndSectionKinds) {
    kv::test::EditionGuard edition(2010);
    CLiangData d;
    d.m_strName = "KL-2";
    d.SetFileName("&KV_0002");
    d.ReportLevel = 0;
    std::string text = Report(d);
    EXPECT_FALSE(Has(text, "计算条件"));
    EXPECT_FALSE(Has(text, "KL-2"));
    EXPECT_TRUE(Has(text, "InsertDxf=&KV_0002_BEM.DXF"));
    EXPECT_LT(text.find("InsertDxf="), text.find("[ 计算结果 ]"));
    EXPECT_LT(text.find("[ 计算结果 ]"), text.find("抗弯受拉筋"));

    d.ReportLevel = 1;
    d.Kind = 2;
    text = Report(d);
    EXPECT_TRUE(Has(text, "计算项目: KL-2"));
    EXPECT_TRUE(Has(text, "    截面型式:     T形截面\n")) << text;  // "%10s" counts GBK bytes
    EXPECT_TRUE(Has(text, "    翼缘bf'宽(mm):    400      翼缘hf'高(mm):     80\n")) << text;
    EXPECT_FALSE(Has(text, "翼缘bf宽"));
    EXPECT_TRUE(Has(text, "    不虑蒸气养护或掺早强剂\n"));
    // A T section is designed with its flange: the case stands before the steel.
    {
        ErrorLines errors;
        text = Report(d);
        EXPECT_TRUE(errors.lines.empty());
        EXPECT_LT(text.find("截面类型:          第一类T形截面"), text.find("抗弯受拉筋")) << text;
    }

    d.Kind = 3, d.Steam = 1, d.Support = 1;
    text = Report(d);
    EXPECT_TRUE(Has(text, "翼缘bf宽(mm):"));
    EXPECT_LT(text.find("翼缘bf宽"), text.find("翼缘bf'宽"));
    EXPECT_TRUE(Has(text, "    考虑蒸气养护或掺早强剂\n    位置：连续梁支座或框架节点\n"));

    d.Kind = 7;
    ErrorLines errors;
    text = Report(d);
    int told = 0;
    for (const auto& l : errors.lines) told += l.text == "截面型式有错!";
    EXPECT_EQ(told, 2);
    EXPECT_FALSE(Has(text, "翼缘"));
    // A kind outside the list has no design: no steel is reported under it.
    EXPECT_TRUE(errors.Has("截面型式 7 不能超过 3"));
    EXPECT_FALSE(Has(text, "抗弯受拉筋")) << text;
}

// T and I sections bend with their flanges (GB 50010-2010 6.2.11) and take shear
// on the web. HandBeam's web 250 × 600 (h0 = 560, blast strengths fcd = 21.45,
// fyd = 432, ξb = 0.48352) under a flange bf' 600 × hf' 100 (hf'/h0 = 0.179 ≥
// 0.1, l0/3 = 2000: all of bf' works):
//   α1·fc·bf'·hf'·(h0 − hf'/2) = 21.45 × 600 × 100 × 510 = 656.37 kN·m, the moment
//   at x = hf', where As = 21.45 × 600 × 100/432 = 2979.2 mm² by either formula;
//   the overhangs carry 21.45 × 350 × 100 = 750 750 N (1737.8 mm² of steel) at
//   510 mm: 382.88 kN·m.
TEST(BeamSection, FlangedSectionsMatchHandWorkInEachCase) {
    struct Case {
        const char* what;
        int edition, kind, mode, support, bf1, hf1, bf, hf;
        float M;
        double As, As1;
        const char* line;  // the case the report names
    } cases[] = {
        // αs = 300e6/(21.45 × 600 × 560²) = 0.074330, ξ = 0.077320 (x = 43.3 ≤ 100),
        // As = 21.45 × 600 × 0.077320 × 560/432 = 1289.9.
        {"zone in the flange", 2010, 2, 1, 0, 600, 100, 0, 0, 300, 1289.9, 0,
         "截面类型:          第一类T形截面 (x ≤ hf'), M ≤ α1·fc·bf'·hf'·(h0 - hf'/2) = 656.37(kN.m)"},
        // The same flexure under the 2002 code (C30, HRB400 strengths alike).
        {"zone in the flange, 2002", 2002, 2, 1, 0, 600, 100, 0, 0, 300, 1289.9, 0, "第一类T形截面 (x ≤ hf')"},
        // Web: (800 − 382.88)e6/(21.45 × 250 × 560²) = 0.248036, ξ = 0.290121 (x = 162.5 > 100),
        // As = 21.45 × 250 × 0.290121 × 560/432 + 1737.8 = 3754.6.
        {"zone below the flange", 2010, 2, 1, 0, 600, 100, 0, 0, 800, 3754.6, 0,
         "截面类型:          第二类T形截面 (x > hf'), M > α1·fc·bf'·hf'·(h0 - hf'/2) = 656.37(kN.m)"},
        // Either side of x = hf' (As 2979.2 there): 656 kN·m as bf' × h gives ξ = 0.178460,
        // As = 2977.3; 657 kN·m on the web, ξ = 0.179028, As = 2982.3.
        {"just inside x = hf'", 2010, 2, 1, 0, 600, 100, 0, 0, 656, 2977.3, 0, "第一类T形截面 (x ≤ hf')"},
        {"just past x = hf'", 2010, 2, 1, 0, 600, 100, 0, 0, 657, 2982.3, 0, "第二类T形截面 (x > hf')"},
        // Double reinforcement past ξb on the web: 616.54 kN·m at ξb, so
        // As' = (1010 − 382.88 − 616.54)e6/(432 × 520) = 47.1 and
        // As = (21.45 × 250 × ξb × 560 + 750 750)/432 + 47.1 = 5146.0 (the web's part 3408 below
        // 2.5 % of 250 × 560 = 3500); As' rises to its minimum 0.25 % × 250 × 600 = 375.
        {"compression steel on the web", 2010, 2, 2, 0, 600, 100, 0, 0, 1010, 5146.0, 375, "第二类T形截面 (x > hf')"},
        // A flange 600 × 280 deeper than ξb·h0 = 270.8 holds the zone that compression
        // steel stops there: 1530 kN·m is above 21.45 × 600 × 280 × 420 = 1513.51, and the
        // rectangle 600 wide takes 1479.70 at ξb: As' = (1530 − 1479.70)e6/(432 × 520) = 223.9
        // (raised to 375), As = 21.45 × 600 × ξb × 560/432 + 223.9 = 8290.6 (below 8400).
        {"zone stopped in a deep flange", 2010, 2, 2, 0, 600, 280, 0, 0, 1530, 8290.6, 375,
         "第一类T形截面 (x ≤ hf'), x = ξb·h0 = 271(mm) ≤ hf' = 280(mm)"},
        // Hogging at a support: the flange pulls, the web 250 × 600 works. 300 kN·m:
        // αs = 0.178393, ξ = 0.197994, As = 1376.3. At 60 kN·m the web needs 252.6, below
        // the least steel 0.25 % × (250 × 600 + 350 × 100) = 462.5 (the flange in tension counts).
        {"flange in tension", 2010, 2, 1, 1, 600, 100, 0, 0, 300, 1376.3, 0,
         "截面类型:          翼缘位于受拉区, 按 b×h 矩形截面计算"},
        {"flange in tension, least steel", 2010, 2, 1, 1, 600, 100, 0, 0, 60, 462.5, 0, "翼缘位于受拉区"},
        // I section: the bottom flange 500 × 120 in tension adds 250 × 120 to the least
        // steel's area: 0.25 % × 180 000 = 450 above the 249.9 of bf' × h
        // (αs = 0.014866, ξ = 0.014978).
        {"I, least steel with its tension flange", 2010, 3, 1, 0, 600, 100, 500, 120, 60, 450.0, 0,
         "第一类T形截面 (x ≤ hf')"},
        // I at a support: the bottom flange 500 × 120 takes the compression,
        // 21.45 × 500 × 120 × 500 = 643.50 kN·m ≥ 300; αs = 0.089197, ξ = 0.093575,
        // As = 21.45 × 500 × 0.093575 × 560/432 = 1300.9.
        {"I, hogging", 2010, 3, 1, 1, 600, 100, 500, 120, 300, 1300.9, 0,
         "截面类型:          第一类T形截面 (x ≤ hf), M ≤ α1·fc·bf·hf·(h0 - hf/2) = 643.50(kN.m)"},
        // A flange 3000 × 50: hf'/h0 = 0.089 < 0.1, so bf' works to b + 12hf' = 850
        // (l0/3 = 2000): 21.45 × 850 × 50 × 535 = 487.72 kN·m ≥ 300;
        // αs = 0.052469, ξ = 0.053922, As = 21.45 × 850 × 0.053922 × 560/432 = 1274.4.
        {"effective flange width", 2010, 2, 1, 0, 3000, 50, 0, 0, 300, 1274.4, 0,
         "翼缘计算宽度:      bf' = 850(mm), 取 b + 12hf' (翼缘与板整浇: l0/3 = 2000, hf'/h0 = 50/560 < 0.1, "
         "b + 12hf' = 850)\n"},
        // A flange 2400 × 100 works to l0/3 = 2000 alone: αs = 300e6/(21.45 × 2000 × 560²)
        // = 0.022299, ξ = 0.022553, As = 21.45 × 2000 × 0.022553 × 560/432 = 1254.2.
        {"flange width to l0/3", 2010, 2, 1, 0, 2400, 100, 0, 0, 300, 1254.2, 0,
         "翼缘计算宽度:      bf' = 2000(mm), 取 l0/3 (翼缘与板整浇: l0/3 = 2000, hf'/h0 = 100/560 ≥ 0.1)\n"},
        // The flange as typed where no rule binds it.
        {"flange width as typed", 2010, 2, 1, 0, 600, 100, 0, 0, 300, 1289.9, 0,
         "翼缘计算宽度:      bf' = 600(mm), 取 bf' (翼缘与板整浇: l0/3 = 2000, hf'/h0 = 100/560 ≥ 0.1)\n"},
        // Hogging with a flange 3000 × 50 in tension: its least steel counts the slab's
        // share b + 12hf' = 850, 0.25 % × (250 × 600 + 600 × 50) = 450 (the web needs 252.6).
        {"flange in tension, least steel on its effective width", 2010, 2, 1, 1, 3000, 50, 0, 0, 60, 450.0, 0,
         "受拉翼缘计算宽度:  bf' = 850(mm), 取 b + 12hf' (翼缘与板整浇: l0/3 = 2000, hf'/h0 = 50/560 < 0.1, "
         "b + 12hf' = 850), 用于最小配筋率\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kv::test::EditionGuard edition(c.edition);
        CLiangData d = HandBeam();
        d.Kind = c.kind, d.Mode = c.mode, d.Support = c.support, d.M = c.M, d.V = 150;
        d.Bf1 = c.bf1, d.Hf1 = c.hf1, d.Bf = c.bf, d.Hf = c.hf;
        ErrorLines errors;
        const std::string lines = Design(d);
        EXPECT_TRUE(errors.lines.empty());
        ExpectNear(d.ResAs, c.As, "As");
        EXPECT_NEAR(d.ResAs1, c.As1, c.As1 * 0.005) << "As'";
        EXPECT_TRUE(Has(lines, c.line)) << lines;
        EXPECT_LT(lines.find(c.line), lines.find("抗弯受拉筋")) << lines;
        // Shear stays the web's: the rectangle's stirrups (V = 150 kN).
        CLiangData web = HandBeam();
        web.M = c.M, web.V = 150, web.Support = c.support;
        Design(web);
        EXPECT_FLOAT_EQ(d.ResStirrup, web.ResStirrup);
    }
    // Single reinforcement past ξb on the web (999.42 kN·m at ξb): over-reinforced, said under its case.
    CLiangData over = HandBeam();
    over.Kind = 2, over.Mode = 1, over.M = 1010, over.Bf1 = 600, over.Hf1 = 100;
    const std::string lines = Design(over);
    EXPECT_TRUE(Has(lines, "第二类T形截面 (x > hf')")) << lines;
    EXPECT_TRUE(Has(lines, "相对受压区高度ξ > ξb, 超筋 !")) << lines;
    EXPECT_LT(over.ResAs, 0.0f);
}

// An I beam's bottom flange, compressed by a hogging moment, stands alone and
// counts to the width of its kind (b + 12hf from hf/h0 = 0.1, b + 6hf from 0.05,
// b below). Web 200 × 800 (h0 760, h0 − as' = 720), top flange 400 × 80 in
// tension (b + 12hf' = 1160 leaves it whole), double reinforcement, HandBeam's
// materials and span (l0/3 = 2000, ξb = 0.48352). Least steel on both faces:
// 0.25 % × (200 × 800 + 200 × 80) = 440. The web alone at ξb carries
// 21.45 × 200 × 760² × ξb × (1 − ξb/2) = 908.46 kN·m.
CLiangData HoggingIBeam(int bf, int hf, float M) {
    CLiangData d = HandBeam();
    d.Kind = 3, d.Mode = 2, d.Support = 1, d.B = 200, d.H = 800, d.Bf1 = 400, d.Hf1 = 80, d.Bf = bf, d.Hf = hf;
    d.M = M, d.V = 150;
    return d;
}

TEST(BeamSection, StandAloneBottomFlangeCountsToItsEffectiveWidth) {
    kv::test::EditionGuard edition(2010);
    struct Case {
        const char* what;
        int bf, hf;
        float M;
        double As, As1;
        const char* width;
        const char* zone;
    } cases[] = {
        // hf/h0 = 60/760 = 0.079: b + 6hf = 560. The overhangs 21.45 × 360 × 60 = 463 320 N
        // at 730 carry 338.22 kN·m, the web's 911.78 pass 908.46 at ξb:
        // As' = (911.78 − 908.46)e6/(432 × 720) = 10.7 (raised to 440),
        // As = (21.45 × 200 × ξb × 760 + 463 320)/432 + 10.7 = 4732.4.
        {"1000 × 60 works to b + 6hf", 1000, 60, 1250, 4732.4, 440,
         "翼缘计算宽度:      bf = 560(mm), 取 b + 6hf (独立翼缘: l0/3 = 2000, hf/h0 = 60/760 < 0.1, b + 6hf = 560)\n",
         "第二类T形截面 (x > hf)"},
        {"560 × 60 as typed", 560, 60, 1250, 4732.4, 440,
         "翼缘计算宽度:      bf = 560(mm), 取 bf (独立翼缘: l0/3 = 2000, hf/h0 = 60/760 < 0.1, b + 6hf = 560)\n",
         "第二类T形截面 (x > hf)"},
        // 80/760 ≥ 0.1: b + 12hf = 1160 leaves the typed 1000. 21.45 × 1000 × 80 × 720 = 1235.52 < 1300;
        // the overhangs 21.45 × 800 × 80 = 1 372 800 N carry 988.42, the web 311.58:
        // αs = 0.125739, ξ = 0.134835, As = (21.45 × 200 × ξ × 760 + 1 372 800)/432 = 4195.4.
        {"1000 × 80 whole", 1000, 80, 1300, 4195.4, 440,
         "翼缘计算宽度:      bf = 1000(mm), 取 bf (独立翼缘: l0/3 = 2000, hf/h0 = 80/760 ≥ 0.1, b + 12hf = 1160)\n",
         "第二类T形截面 (x > hf)"},
        // 30/760 < 0.05: the web alone, αs = 500e6/(21.45 × 200 × 760²) = 0.201779,
        // ξ = 0.227709, As = 21.45 × 200 × ξ × 760/432 = 1718.6.
        {"1000 × 30 not counted", 1000, 30, 500, 1718.6, 440,
         "翼缘计算宽度:      bf = 200(mm), 取 b (独立翼缘: l0/3 = 2000, hf/h0 = 30/760 < 0.05, b)\n",
         "翼缘计算宽度不大于 b, 按 b×h 矩形截面计算"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLiangData d = HoggingIBeam(c.bf, c.hf, c.M);
        ErrorLines errors;
        const std::string lines = Design(d);
        EXPECT_TRUE(errors.lines.empty());
        ExpectNear(d.ResAs, c.As, "As");
        ExpectNear(d.ResAs1, c.As1, "As'");
        EXPECT_TRUE(Has(lines, c.width)) << lines;
        EXPECT_TRUE(Has(lines, c.zone)) << lines;
        EXPECT_LT(lines.find(c.width), lines.find("抗弯受拉筋")) << lines;
    }

    // The wide flange needs no less steel than the 560 one at any moment.
    for (const float M : {300.0f, 800.0f, 1100.0f, 1250.0f}) {
        SCOPED_TRACE(M);
        CLiangData wide = HoggingIBeam(1000, 60, M), narrow = HoggingIBeam(560, 60, M);
        Design(wide);
        Design(narrow);
        EXPECT_GE(wide.ResAs, narrow.ResAs);
        EXPECT_GE(wide.ResAs1, narrow.ResAs1);
    }

    // 1300 kN·m: the web takes 961.78 past 908.46 at ξb, As' = 171.4, the web's share
    // 21.45 × 200 × ξb × 760/432 + 171.4 = 3820.6 above 2.5 % × 200 × 760 = 3800:
    // the section must grow, with either flange.
    for (const int bf : {1000, 560}) {
        SCOPED_TRACE(bf);
        CLiangData d = HoggingIBeam(bf, 60, 1300);
        const std::string lines = Design(d);
        EXPECT_LT(d.ResAs, 0.0f);
        EXPECT_TRUE(Has(lines, "受拉钢筋配筋率超过最大配筋率, 超筋 !")) << lines;
    }
}

// Above 1.5 % of tension steel the blast design asks the ductility check: the
// notice stands in the result lines and the report. Rectangle 250 × 600 (h0 560):
// M 450: αs = 0.267589, ξ = 0.318222, As = 2212.1 = 1.58 % of 250 × 560;
// M 400: αs = 0.237858, ξ = 0.275925, As = 1918.1 = 1.37 %. The I beam above at 1250 kN·m:
// the web's share (21.45 × 200 × ξb × 760/432 + 10.7)/(200 × 760) = 2.41 %.
TEST(BeamSection, TensionRatioAboveOnePointFivePercentIsNoticed) {
    kv::test::EditionGuard edition(2010);
    const std::string notice = "      ------  受拉钢筋配筋率大于1.5% !\n";
    struct Case {
        const char* what;
        CLiangData d;
        double As;
        bool told;
    } cases[] = {
        {"rectangle, 1.58 %", HandBeam(), 2212.1, true},
        {"rectangle, 1.37 %", HandBeam(), 1918.1, false},
        {"I beam in hogging, 2.41 %", HoggingIBeam(1000, 60, 1250), 4732.4, true},
    };
    cases[0].d.M = 450, cases[1].d.M = 400;
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string lines = Design(c.d);
        ExpectNear(c.d.ResAs, c.As, "As");
        EXPECT_EQ(Has(lines, notice), c.told) << lines;
        const std::string report = Report(c.d);
        EXPECT_EQ(Has(report, notice), c.told) << report;
        if (c.told) {
            EXPECT_LT(report.find("抗弯受拉筋"), report.find(notice)) << report;
        }
    }
}

// A section the calculation refuses: nothing in "Message.Box", 0, and one data
// error naming the field and its value.
template <class Data>
struct Refused {
    const char* what;
    void (*change)(Data&);
    const char* told;
};

template <class Data, std::size_t N>
void ExpectCalculationRefuses(const Refused<Data> (&cases)[N], int (*calculate)(Data&),
                              const kv::test::TempFolder& dir) {
    for (const Refused<Data>& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove("Message.Box");
        Data d;
        c.change(d);
        ErrorLines errors;
        EXPECT_EQ(calculate(d), 0);
        EXPECT_FALSE(dir.Exists("Message.Box"));
        ASSERT_EQ(errors.lines.size(), 1u);
        EXPECT_EQ(errors.lines[0].code, kv::err::kDataError);
        EXPECT_NE(errors.lines[0].text.find(c.told), std::string::npos) << errors.lines[0].text;
    }
}

// Sections no one can build, or that the design would take for another:
// refused by both fields and values, nothing in "Message.Box". h 700 with as 699
// once wrote Av = 123,350 mm² into the report.
TEST(BeamSection, CalculationRefusesWhatNoBeamCanHave) {
    kv::test::EditionGuard edition(2010);
    kv::test::TempFolder dir;
    dir.MakeCurrent();
    const Refused<CLiangData> cases[] = {
        {"as past half h", [](CLiangData& d) { d.H = 700, d.Cover = 699; }, "配筋计算as(mm) = 699 应小于h的一半 350"},
        {"as of half h", [](CLiangData& d) { d.H = 700, d.Cover = 350; }, "配筋计算as(mm) = 350 应小于h的一半 350"},
        {"T flange of h", [](CLiangData& d) { d.Kind = 2, d.H = 500, d.Hf1 = 500; }, "hf'(mm) = 500 应小于h 500"},
        {"I flanges of h", [](CLiangData& d) { d.Kind = 3, d.H = 500, d.Hf = 200, d.Hf1 = 300; },
         "hf'(mm) = 300 应小于h - hf (500 - 200) 300"},
        {"grade 100", [](CLiangData& d) { d.ConGrade = 100; }, "砼强度等级 100 不能超过 80"},
        {"grade 10", [](CLiangData& d) { d.ConGrade = 10; }, "砼强度等级 10 不能小于 15"},
        {"T flange under the web", [](CLiangData& d) { d.Kind = 2, d.B = 300, d.Bf1 = 250; }, "bf' 250 mm 不能小于 b"},
        {"I bottom flange under the web", [](CLiangData& d) { d.Kind = 3, d.B = 300, d.Bf = 250, d.Bf1 = 500; },
         "bf 250 mm 不能小于 b"},
        // A kind outside the list once ran and saved a report of empty steel.
        {"kind 9", [](CLiangData& d) { d.Kind = 9; }, "截面型式 9 不能超过 3"},
        {"kind 0", [](CLiangData& d) { d.Kind = 0; }, "截面型式 0 不能小于 1"},
    };
    ExpectCalculationRefuses(cases, liang_calculate, dir);
    // Just below half h, C80: designed.
    CLiangData d;
    d.H = 700, d.Cover = 349, d.ConGrade = 80;
    EXPECT_EQ(liang_calculate(d), 1);
}

CZhuData HandColumn();

// A column in tension comes from a data file (N below 0): it is read, taken by
// the check and designed on the tension road, without an axial ratio.
TEST(ColumnSection, AColumnInTensionFromAFileIsDesigned) {
    kv::test::EditionGuard edition(2010);
    kv::test::TempFolder dir;
    dir.MakeCurrent();
    CZhuData written = HandColumn();
    written.N = -500, written.Mx = 40;
    ASSERT_EQ(written.SaveData((dir / "T.ZHU").c_str()), 1);
    CZhuData d;
    ASSERT_EQ(d.LoadData((dir / "T.ZHU").c_str()), 1);
    EXPECT_FLOAT_EQ(d.N, -500.0f);
    EXPECT_EQ(zhu_input_fault(d), "");
    ErrorLines errors;
    ASSERT_EQ(zhu_calculate(d), 1);
    EXPECT_TRUE(errors.lines.empty());
    const std::string box = kv::platform::GbkToUtf8Lossy(dir.Read("Message.Box"));
    EXPECT_FALSE(Has(box, "轴压比")) << box;
    // Small eccentricity (e0 = 80 mm < h/2 - as = 260 mm): the two faces carry
    // all of N at fyd = 1.2 × 360: together at least 500 kN / 432 = 1157 mm².
    EXPECT_GE(d.ResAsx + d.ResAsx1, 1157.0f) << box;
    EXPECT_TRUE(Has(box, "X向单侧纵筋")) << box;
}

TEST(BeamSection, CalculationWritesMessageBoxOrReportsThatItCannot) {
    kv::test::EditionGuard edition(2010);
    kv::test::TempFolder dir;
    dir.MakeCurrent();
    CLiangData d;
    ASSERT_EQ(liang_calculate(d), 1);
    const std::string box = kv::platform::GbkToUtf8Lossy(dir.Read("Message.Box"));
    EXPECT_EQ(box, Design(d));  // the same lines as the report's design
    EXPECT_FALSE(Has(box, "计算条件"));

    // A folder in the file's place: nothing written, 0.
    std::remove("Message.Box");
    dir.Write("Message.Box/x", "");
    ErrorLines errors;
    EXPECT_EQ(liang_calculate(d), 0);
    CZhuData column;
    EXPECT_EQ(zhu_calculate(column), 0);
    EXPECT_TRUE(errors.Has("Can't open Message.Box"));

    // A file the disk cannot hold: the run says so once, in a box with the reason.
    std::filesystem::remove_all(dir / "Message.Box");
    column = HandColumn();
    for (const bool beam : {true, false}) {
        SCOPED_TRACE(beam ? "beam" : "column");
        kv::test::MessageRecorder messages;
        const kv::UserAction click;
        kv::platform::WriteFailureForTesting full(10, ENOSPC);
        EXPECT_EQ(beam ? liang_calculate(d) : zhu_calculate(column), 0);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, "不能写入文件 : " + dir.path() +
                                                "Message.Box\n计算没有进行。\n原因 : 磁盘已满 (No space left on device)");
        EXPECT_FALSE(dir.Exists("Message.Box"));
    }
}

// A 400 × 600 column, C30, HRB400, as = 40, N = 800 kN, Mx = 400 kN·m, My = 0,
// l0 = 3 m (φ = 1), 2010 code, blast design: fc = 0.8 × 1.5 × 14.3 = 17.16 for
// the normal section, fyd = 432; h0 = 560, ea = max(20, 600/30) = 20, ei = 520,
// e = 520 + 300 − 40 = 780 mm.
CZhuData HandColumn() {
    CZhuData d;
    d.B = 400, d.H = 600, d.Cover = 40, d.ConGrade = 30, d.BarGrade = 3, d.L0 = 3.0f;
    d.N = 800, d.Mx = 400, d.My = 0, d.Vx = 0, d.Vy = 0;
    return d;
}

TEST(ColumnSection, SymmetricAndAsymmetricLargeEccentricityMatchHandWork) {
    kv::test::EditionGuard edition(2010);
    // Symmetric: x = N/(α1 fc b) = 800 000/(17.16 × 400) = 116.55 mm (2as' < x < ξb h0);
    // As = As' = (N e − α1 fc b x (h0 − x/2))/(fy'(h0 − as')) = (624e6 − 800 000 × 501.73)/(432 × 520)
    // = 991.0 mm². My = 0: the y faces keep 0.2 % × 400 × 600 = 480.
    CZhuData sym = HandColumn();
    sym.Mode = 1;
    const std::string symLines = Design(sym);
    ExpectNear(sym.ResAsx, 991.0, "Asx symmetric");
    EXPECT_EQ(sym.ResAsx1, sym.ResAsx);
    EXPECT_EQ(sym.ResAsy1, sym.ResAsy);
    ExpectNear(sym.ResAsy, 480.0, "Asy symmetric");
    EXPECT_TRUE(Has(symLines, "X向单侧纵筋:       Asx  =    991(mm^2)")) << symLines;
    // Axial ratio N/(A fcd) = 800 000/(240 000 × 21.45).
    EXPECT_TRUE(Has(symLines, "轴压比:         N/(A*fc)=    0.1554")) << symLines;

    // Asymmetric: with ξ = ξb As' = (624e6 − 17.16 × 400 × 560² × 0.36662)/(432 × 520) < 0,
    // so As' = 0.2 % b h = 480 and αs = (624e6 − 432 × 480 × 520)/(17.16 × 400 × 560²) = 0.23980,
    // ξ = 0.27861, x = 156.0 > 2as'; As = (17.16 × 400 × 156.0 + 432 × 480 − 800 000)/432 = 1107.1 mm².
    CZhuData asym = HandColumn();
    asym.Mode = 2;
    const std::string asymLines = Design(asym);
    ExpectNear(asym.ResAsx, 1107.1, "Asx asymmetric");
    ExpectNear(asym.ResAsx1, 480.0, "Asx1 asymmetric");
    EXPECT_TRUE(Has(asymLines, "X向单侧纵筋: 受拉边Asx  =    1107(mm^2)    受压边Asx1 = 480(mm^2)")) << asymLines;
}

// The protective design's strengths: C30 fc = 14.3 × 1.5 × 0.8 = 17.16, HRB400
// fy = fy' = 360 × 1.2 = 432.
// A circle D 600, as 50, N 500 kN, Mx 180 and My 240 kN·m (resultant 300),
// ei = 600 + 20: As eliminated from the force equation and put into the moment
// equation, the one root of the scan over α in (0.13, 1) (python3, math only):
// α = 0.31199, αt = 0.62602, As = 2206.9 (the least 0.6 % of A is 1696.5).
// An I section b 200, h 800, flanges 500 × 120, as 40 (h0 760, h0 - as' 720),
// ea = 26.67:
//   N 600 kN, Mx 500 kN·m: x = 600000/(17.16·500) = 69.93 ≤ hf' and below 2as',
//     so about As': ei = 860, As = 600000·(860 - 400 + 40)/(432·720) = 964.5;
//   N 1500 kN, Mx 800 kN·m: the flange holds 17.16·500·120 = 1029.6 kN, so
//     x = (1500000 - 17.16·300·120)/(17.16·200) = 257.06 (in the web, ≤ ξb·h0 367.5),
//     e = 560 + 360 = 920, As = (1.5e6·920 - 17.16·(200·257.06·(760 - 128.53)
//     + 300·120·700))/(432·720) = 1255.3.
TEST(ColumnSection, CircularAndIColumnsAreDesignedByTheirOwnRules) {
    kv::test::EditionGuard edition(2010);
    CZhuData round;
    round.Kind = 3, round.D = 600, round.Cover = 50, round.Mx = 180, round.My = 240, round.N = 500;
    round.Vx = 300, round.Vy = 400;
    std::string lines = Design(round);
    EXPECT_TRUE(Has(lines, "    圆形截面, 纵筋沿周边均匀配置: M = (Mx^2 + My^2)^0.5 = 300.00(kN.m)\n")) << lines;
    EXPECT_TRUE(Has(lines, "    按偏心受压计算:  α = 0.3120    αt = 0.6260\n")) << lines;
    ExpectNear(round.ResAsx, 2206.9, "Ast of the circle");
    EXPECT_TRUE(Has(lines, "    全截面纵筋:        Ast  =    ")) << lines;
    // One stirrup line for the resultant shear, no direction of its own.
    EXPECT_TRUE(Has(lines, "    箍   筋:           Av   =")) << lines;
    EXPECT_FALSE(Has(lines, "Y向")) << lines;
    EXPECT_FALSE(Has(lines, "双向受剪")) << lines;
    EXPECT_EQ(round.ResAvy, round.ResAvx);

    const struct {
        float N, Mx, As;
        const char* rule;
    } flanged[] = {{600, 500, 964.5f, "    工字形截面大偏心受压: 受压区在翼缘内  x = 69.9(mm) ≤ hf' = 120(mm)\n"},
                   {1500, 800, 1255.3f, "    工字形截面大偏心受压: 受压区进入腹板  x = 257.1(mm) > hf' = 120(mm)\n"}};
    for (const auto& c : flanged) {
        SCOPED_TRACE(c.N);
        CZhuData d;
        d.Kind = 2, d.B = 200, d.H = 800, d.Bf = d.Bf1 = 500, d.Hf = d.Hf1 = 120, d.Cover = 40;
        d.N = c.N, d.Mx = c.Mx, d.My = 0, d.Vy = 0;
        lines = Design(d);
        EXPECT_TRUE(Has(lines, c.rule)) << lines;
        ExpectNear(d.ResAsx, c.As, "As of the I section");
        EXPECT_EQ(d.ResAsx1, d.ResAsx);
        EXPECT_FALSE(Has(lines, "Y向")) << lines;
        // Flanges of 500 count whole (hf'/h0 0.158: b + 12hf' 1640; l0/3 1000).
        EXPECT_FALSE(Has(lines, "翼缘计算宽度")) << lines;
    }
    // An asymmetric mode is designed symmetric and said so.
    CZhuData asymmetric;
    asymmetric.Kind = 2, asymmetric.H = 800, asymmetric.Hf = asymmetric.Hf1 = 120, asymmetric.Mode = 2;
    asymmetric.My = asymmetric.Vy = 0;
    lines = Design(asymmetric);
    EXPECT_TRUE(Has(lines, "工字形截面按对称配筋计算")) << lines;
    EXPECT_EQ(asymmetric.ResAsx1, asymmetric.ResAsx);
}

// Flanges 1500 × 80 on a 150 web, h 1000, as 40 (h0 960; hf/h0 = 0.083), l0 6 m,
// N 1500 kN, Mx 1500 kN·m, blast strengths (fc 17.16, fy = fy' = 432): each
// flange counts b + 6hf = 630 (l0/3 = 2000). ea 33.33, e = 1000 + 33.33 + 460
// = 1493.33; x = 80 + (1.5e6 - 17.16·630·80)/(17.16·150) = 326.75 (≤ ξb·h0
// 464.2), As = (1.5e6·1493.33 - 17.16·(150·326.75·(960 - 163.38) + 480·80·920))
// /(432·920) = 2424.9 a face — the same as flanges typed 630 wide; counted whole,
// the 1500 flanges held the zone to 58.3 mm and asked 2163.8. The least steel,
// 0.6 % of the section as built (366000), is 1098 a face.
TEST(ColumnSection, AnIColumnsFlangesCountToTheirEffectiveWidth) {
    kv::test::EditionGuard edition(2010);
    const struct {
        int bf;
        bool line;
    } cases[] = {{1500, true}, {630, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bf);
        CZhuData d;
        d.Kind = 2, d.B = 150, d.H = 1000, d.Bf = d.Bf1 = c.bf, d.Hf = d.Hf1 = 80, d.Cover = 40, d.L0 = 6;
        d.N = 1500, d.Mx = 1500, d.My = d.Vy = 0;
        ASSERT_EQ(zhu_input_fault(d), "");
        const std::string lines = Design(d);
        ExpectNear(d.ResAsx, 2424.9, "As of the I section");
        EXPECT_TRUE(Has(lines, "    工字形截面大偏心受压: 受压区进入腹板  x = 326.8(mm) > hf' = 80(mm)\n")) << lines;
        EXPECT_EQ(Has(lines, "    翼缘计算宽度:      bf' = 630(mm), 取 b + 6hf' (独立翼缘: l0/3 = 2000, hf'/h0 = 80/960 "
                             "< 0.1, b + 6hf' = 630)\n"),
                  c.line)
            << lines;
        EXPECT_EQ(Has(lines, "    翼缘计算宽度:      bf = 630(mm), 取 b + 6hf (独立翼缘: l0/3 = 2000, hf/h0 = 80/960 "
                             "< 0.1, b + 6hf = 630)\n"),
                  c.line)
            << lines;
    }
}

// Under an axial load the concrete of the whole section carries it: the squash
// load, the stability factor and the axial ratio take the section as built; the
// design for the accidental eccentricity bends it and counts each flange to its
// effective width. Flanges 1500 x 80 on a 150 web, h 1000, as 40, l0 6 m,
// N 8000 kN, Mx 0 (blast strengths: fc 17.16 with the column's 0.8, fy' 432;
// fcd 21.45 in the ratio): A = 2 x 1500 x 80 + 150 x 840 = 366000; the least
// radius, across the web, i = sqrt((2 x 80 x 1500^3/12 + 840 x 150^3/12)/366000)
// = 351.6, l0/i = 17.1: phi = 1. As' = (8000e3/0.9 - 17.16 x 366000)/432 =
// 6037.8 in all, 3018.9 a face; N/(A*fc) = 8000e3/(366000 x 21.45) = 1.0190.
// Counted to b + 6hf = 630 for the squash load too, the ratio was 1.6444 and
// the column asked what one of 630 flanges asks; now it asks no more than that.
TEST(ColumnSection, AnIColumnUnderAxialLoadAloneCountsItsWholeSection) {
    kv::test::EditionGuard edition(2010);
    CZhuData d;
    d.Kind = 2, d.B = 150, d.H = 1000, d.Bf = d.Bf1 = 1500, d.Hf = d.Hf1 = 80, d.Cover = 40, d.L0 = 6;
    d.N = 8000, d.Mx = 0, d.My = d.Vx = d.Vy = 0;
    ASSERT_EQ(zhu_input_fault(d), "");
    const std::string lines = Design(d);
    EXPECT_GE(d.ResAsx, 3018.9 * 0.995) << "As a face under axial load alone";
    EXPECT_TRUE(Has(lines, "    轴压比:         N/(A*fc)=    1.0190\n")) << lines;
    CZhuData narrow = d;
    narrow.Bf = narrow.Bf1 = 630;
    const std::string narrowLines = Design(narrow);
    EXPECT_LT(d.ResAsx, narrow.ResAsx) << narrowLines;
}

// The second-order effect amplifies a member in compression only: in tension
// the moment stays as entered whatever the member's slenderness, and the report
// says why. The rectangle 400 × 600 (as 40) under 500 kN tension with Mx 40:
// e0 = 80 ≤ h/2 - as, the faces by moments about the bars: As = 500000·340/(432·520)
// = 756.8 (the tension face's least, 0.25 %, is 600); a circle and an I section
// the same, each as without p-δ.
TEST(ColumnSection, SecondOrderEffectOnlyForMembersInCompression) {
    kv::test::EditionGuard edition(2010);
    const int kinds[] = {1, 2, 3};
    for (const int kind : kinds) {
        SCOPED_TRACE(kind);
        CZhuData d = HandColumn();
        d.Kind = kind, d.N = -500, d.Mx = d.Mx1 = d.Mx2 = 40, d.My = d.My1 = d.My2 = 0, d.Vy = 0, d.L0 = 9;
        d.Bf = d.Bf1 = 800, d.Hf = d.Hf1 = 120, d.D = 600;
        CZhuData plain = d;
        d.SecondOrder = 1;
        const std::string lines = Design(d);
        Design(plain);
        EXPECT_TRUE(Has(lines, "    构件不受压, 不考虑p-δ效应\n")) << lines;
        EXPECT_FALSE(Has(lines, "考虑p-δ效应X向弯矩")) << lines;
        EXPECT_FLOAT_EQ(d.ResAsx, plain.ResAsx);
        if (kind == 1) ExpectNear(d.ResAsx, 756.8, "Asx in tension");
        // In compression the same column is amplified.
        d.N = 500;
        EXPECT_TRUE(Has(Design(d), "考虑p-δ效应X向弯矩")) << kind;
    }
}

// Without an axial force a circle is bent alone: the force equation with N = 0
// gives α (python3, the same scan as above, fc 17.16, fy 432): α = 0.27416,
// αt = 0.70167, As = 3069.6. It is no tension member and is not named one.
TEST(ColumnSection, CircleWithoutAxialForceIsDesignedAndNamedAsBending) {
    kv::test::EditionGuard edition(2010);
    CZhuData round;
    round.Kind = 3, round.D = 600, round.Cover = 50, round.Mx = 300, round.My = 0, round.N = 0;
    const std::string lines = Design(round);
    ExpectNear(round.ResAsx, 3069.6, "Ast of the circle");
    EXPECT_FALSE(Has(lines, "偏心受拉")) << lines;
    EXPECT_TRUE(Has(lines, "    按受弯计算:  α = 0.2742    αt = 0.7017\n")) << lines;
}

// An I section without an axial force is bent alone: symmetric steel takes the
// moment about the compression bars, As = M/(fy·(h0 - as')) = 400e6/(432·720)
// = 1286.0 (b 200, h 800, flanges 500 × 120, as 40), and it is not named a
// member in compression. The zone has no depth of its own: the line names the
// rule, not "x = 0.0".
TEST(ColumnSection, IColumnWithoutAxialForceIsNamedAsBending) {
    kv::test::EditionGuard edition(2010);
    CZhuData d;
    d.Kind = 2, d.B = 200, d.H = 800, d.Bf = d.Bf1 = 500, d.Hf = d.Hf1 = 120, d.Cover = 40;
    d.N = 0, d.Mx = 400, d.My = 0, d.Vy = 0;
    const std::string lines = Design(d);
    ExpectNear(d.ResAsx, 1286.0, "As of the I section");
    EXPECT_FALSE(Has(lines, "偏心受压")) << lines;
    EXPECT_TRUE(Has(lines, "    工字形截面受弯: 受压区在翼缘内  x < 2as' = 80(mm), As = M/(fy·(h0 - as'))\n")) << lines;
    EXPECT_FALSE(Has(lines, "x = 0.0")) << lines;
}

// The flanges an item chosen as an I section starts with make a section the
// rules take: the new item's sizes with the forces across the web cleared.
TEST(ColumnSection, TheISectionsDefaultsPassTheFitRules) {
    kv::test::EditionGuard edition(2010);
    CZhuData d;
    d.Kind = 2, d.My = d.Vy = 0;
    EXPECT_EQ(zhu_input_fault(d), "");
    const std::string lines = Design(d);
    EXPECT_TRUE(Has(lines, "工字形截面")) << lines;
    EXPECT_GT(d.ResAsx, 0.0f);
}

// The second-order moment of a circle takes h = D, h0 = r + rs and i = D/4 in
// both directions; an I section's in the web's plane only, with its own i.
TEST(ColumnSection, SecondOrderMomentsOfCircularAndIColumnsUseTheirOwnSections) {
    kv::test::EditionGuard edition(2010);
    CZhuData round;
    // M1/M2 = 0.5: no second-order effect up to l0/i = 28; l0 3.8 m gives the
    // circle's 3800/125 = 30.4 (ηns = 1.198, Cm·ηns = 1.018) and a square's
    // 3800/144.3 = 26.3.
    round.Kind = 3, round.D = 500, round.Cover = 40, round.L0 = 3.8f, round.N = 1200, round.SecondOrder = 1;
    round.Mx = round.Mx2 = 100, round.Mx1 = 50, round.My = round.My2 = 60, round.My1 = 30;
    const float area = 3.14159265f / 4 * 500 * 500;
    const float mx = GetZhuErJieWanJu(100e6f, 1.2e6f, 50e6f, 100e6f, 460, 500, 3800, area, 20, 30, nullptr, 125);
    const float mxRect = GetZhuErJieWanJu(100e6f, 1.2e6f, 50e6f, 100e6f, 460, 500, 3800, area, 20, 30);
    ASSERT_NEAR(mx, 101.8e6f, 0.1e6f);
    ASSERT_EQ(mxRect, 100e6f);  // the radius of gyration matters here
    std::string lines = Design(round);
    char line[128];
    std::snprintf(line, sizeof line, "考虑p-δ效应X向弯矩: Mx = %.2f(kN.m)\n", mx * 0.000001f);
    EXPECT_TRUE(Has(lines, line)) << lines;
    const float my = GetZhuErJieWanJu(60e6f, 1.2e6f, 30e6f, 60e6f, 460, 500, 3800, area, 20, 30, nullptr, 125);
    std::snprintf(line, sizeof line, "M = (Mx^2 + My^2)^0.5 = %.2f(kN.m)", std::hypot(mx, my) * 0.000001f);
    EXPECT_TRUE(Has(lines, line)) << lines;

    // I: b 200, h 800, flanges 500 × 120: A = 232000, Ix = 2·(500·120³/12 +
    // 60000·340²) + 200·560³/12 = 1.6943e10, i = 270.2. M1/M2 = 1 (Cm = 1),
    // l0/i = 44.4 past 22; ζc = 0.5·14.3·232000/1.2e6 → 1, ea = 26.67, h0 = 765:
    // ηns = 1 + 15²/(1300·(250 + 26.67)/765) = 1.47857, M = 443.57 kN·m.
    CZhuData d;
    d.Kind = 2, d.B = 200, d.H = 800, d.Bf = d.Bf1 = 500, d.Hf = d.Hf1 = 120, d.L0 = 12, d.N = 1200;
    d.SecondOrder = 1, d.Mx = d.Mx1 = d.Mx2 = 300, d.My = d.Vy = 0;
    lines = Design(d);
    const float mi = GetZhuErJieWanJu(300e6f, 1.2e6f, 300e6f, 300e6f, 765, 800, 12000, 232000, 26.667f, 30, nullptr,
                                      270.2f);
    EXPECT_NEAR(mi, 443.57e6f, 0.05e6f);
    std::snprintf(line, sizeof line, "考虑p-δ效应X向弯矩: Mx = %.2f(kN.m)\n", mi * 0.000001f);
    EXPECT_TRUE(Has(lines, line)) << lines;
    EXPECT_FALSE(Has(lines, "Y向弯矩")) << lines;
}

TEST(ColumnSection, AxialForceAndShearPaths) {
    kv::test::EditionGuard edition(2010);
    struct Case {
        float N, Vx, Vy;
        bool ratio, biaxial;
    } cases[] = {{800, 100, 120, true, true}, {0, 100, 120, false, true}, {800, 0, 120, true, false},
                 {800, 100, 0, true, false}, {-200, 100, 120, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.N) + " " + std::to_string(c.Vx) + " " + std::to_string(c.Vy));
        CZhuData d = HandColumn();
        d.N = c.N, d.Vx = c.Vx, d.Vy = c.Vy, d.My = 60;
        const std::string lines = Design(d);
        EXPECT_EQ(Has(lines, "轴压比"), c.ratio) << lines;
        EXPECT_EQ(Has(lines, "双向受剪X向箍筋"), c.biaxial) << lines;
        EXPECT_TRUE(Has(lines, "X向箍筋:           Avx"));
        if (c.biaxial) {
            // The sketch gets the biaxial stirrups, at least the uniaxial ones.
            const auto at = lines.find("双向受剪X向箍筋:    Avx  =    ");
            const float avx = std::stof(lines.substr(at + std::string("双向受剪X向箍筋:    Avx  =    ").size()));
            EXPECT_NEAR(d.ResAvx, avx, 0.5f);
        }
    }
}

// The second-order moment only under 2010 with p-δ: the conditions show the
// entered moments, the results the amplified ones, each direction with its own
// depth (Mx over h, My over b).
TEST(ColumnSection, SecondOrderMomentsUseEachDirectionsDepth) {
    CZhuData d = HandColumn();
    d.B = 300, d.H = 600, d.L0 = 6.0f, d.N = 1200, d.Mx = 150, d.My = 60, d.SecondOrder = 1;
    d.Mx1 = d.Mx2 = 150, d.My1 = d.My2 = 60;
    {
        kv::test::EditionGuard edition(2002);
        const std::string text = Report(d);
        EXPECT_FALSE(Has(text, "p --δ"));
        EXPECT_FALSE(Has(text, "考虑p-δ效应"));
    }
    kv::test::EditionGuard edition(2010);
    const std::string text = Report(d);
    EXPECT_TRUE(Has(text, "    考虑p --δ效应\n    弯矩Mx1(kN.m):  150.00      弯矩Mx2(kN.m):  150.00\n")) << text;
    EXPECT_TRUE(Has(text, "    弯矩Mx(kN.m):  150.00      弯矩My(kN.m):   60.00")) << text;
    const float ea = 20;  // max(600/30, 20)
    const float mx = GetZhuErJieWanJu(150e6f, 1.2e6f, 150e6f, 150e6f, 560, 600, 6000, 180000, ea, 30);
    const float my = GetZhuErJieWanJu(60e6f, 1.2e6f, 60e6f, 60e6f, 260, 300, 6000, 180000, ea, 30);
    const float myOverH = GetZhuErJieWanJu(60e6f, 1.2e6f, 60e6f, 60e6f, 560, 600, 6000, 180000, ea, 30);
    ASSERT_GT(my, 60e6f * 1.01f);
    ASSERT_GT(std::fabs(my - myOverH), 0.01e6f);  // the depth matters here
    char line[128];
    std::snprintf(line, sizeof line, "考虑p-δ效应X向弯矩: Mx = %.2f(kN.m)\n", mx * 0.000001f);
    EXPECT_TRUE(Has(text, line)) << text;
    std::snprintf(line, sizeof line, "考虑p-δ效应Y向弯矩: My = %.2f(kN.m)\n", my * 0.000001f);
    EXPECT_TRUE(Has(text, line)) << text;

    // A square section: the same moment either way.
    CZhuData square = d;
    square.B = square.H = 500;
    const std::string squareText = Report(square);
    const float sq = GetZhuErJieWanJu(60e6f, 1.2e6f, 60e6f, 60e6f, 460, 500, 6000, 250000, ea, 30);
    std::snprintf(line, sizeof line, "考虑p-δ效应Y向弯矩: My = %.2f(kN.m)\n", sq * 0.000001f);
    EXPECT_TRUE(Has(squareText, line)) << squareText;
}

TEST(ColumnSection, ReportConditionsByKindAndMode) {
    kv::test::EditionGuard edition(2010);
    CZhuData d;
    d.m_strName = "KZ-7";
    d.SetFileName("&KV_0009");
    std::string text = Report(d);
    EXPECT_TRUE(Has(text, "计算项目: KZ-7"));
    EXPECT_TRUE(Has(text, "    截面宽度(mm):     500      截面高度(mm):     500      柱计算长度(m):      3.00\n")) << text;
    EXPECT_TRUE(Has(text, "    配筋方式:        对称\n")) << text;
    EXPECT_TRUE(Has(text, "InsertDxf=&KV_0009_ZHU.DXF"));
    d.Kind = 3, d.Mode = 2;
    text = Report(d);
    EXPECT_TRUE(Has(text, "    截面直径(mm):     500      柱计算长度(m):       3.00\n")) << text;
    EXPECT_TRUE(Has(text, "    配筋方式:      非对称\n")) << text;
    d.ReportLevel = 0;
    text = Report(d);
    EXPECT_FALSE(Has(text, "计算条件"));
    EXPECT_TRUE(Has(text, "[ 计算结果 ]"));

    // A mode outside the list stops a tension member before any result line.
    d.ReportLevel = 1, d.Mode = 5, d.N = -100;
    ErrorLines errors;
    text = Report(d);
    EXPECT_TRUE(errors.Has("配筋方式有错!"));
    EXPECT_FALSE(Has(text.substr(text.find("[ 计算结果 ]")), "(mm^2)")) << text;
}

// 计算 of a record no column can be: nothing in "Message.Box", 0, and one
// message naming the field and its value. A kind or mode outside the lists once
// designed in full into the result box while the report said they were wrong;
// a moment past 3.4e32 kN·m printed "Asx = inf".
TEST(ColumnSection, CalculationRefusesWhatNoColumnCanHave) {
    kv::test::EditionGuard edition(2010);
    kv::test::TempFolder dir;
    dir.MakeCurrent();
    const Refused<CZhuData> cases[] = {
        {"kind", [](CZhuData& d) { d.Kind = 4; }, "截面型式有错! 截面型式 = 4"},
        {"mode", [](CZhuData& d) { d.Mode = 0; }, "配筋方式有错! 配筋方式 = 0"},
        {"moment", [](CZhuData& d) { d.Mx = 2e9f; }, "弯矩Mx 2000000000 kN.m 不能超过 100000000 kN.m"},
        {"end moment", [](CZhuData& d) { d.SecondOrder = 1, d.My2 = -2e10f; },
         "弯矩My2 -20000000000 kN.m 不能小于 -100000000 kN.m"},
        {"shear", [](CZhuData& d) { d.Vy = 5e12f; }, "剪力Vy 4999999913984 kN 不能超过 100000000 kN"},
        {"axial force", [](CZhuData& d) { d.N = -3e9f; }, "轴向压力N -3000000000 kN 不能小于 -1000000 kN"},
        {"grade past the lists", [](CZhuData& d) { d.ConGrade = 100; }, "砼强度等级 100 不能超过 80"},
        {"grade no list holds", [](CZhuData& d) { d.ConGrade = 33; }, "砼强度等级 33 不是所列的混凝土强度等级"},
        // An I section whose flanges fill its height has no web.
        {"flanges of h", [](CZhuData& d) { d.Kind = 2, d.H = 600, d.Hf = 300, d.Hf1 = 300; },
         "hf'(mm) = 300 应小于h - hf (600 - 300) 300"},
        // A flange narrower than the web makes no I section.
        {"top flange narrower than the web", [](CZhuData& d) { d.Kind = 2, d.H = 800, d.Bf1 = 300; },
         "bf' 300 mm 不能小于 腹板宽b 500 mm"},
        {"bottom flange narrower than the web", [](CZhuData& d) { d.Kind = 2, d.H = 800, d.B = 900, d.Bf1 = 1000; },
         "bf 800 mm 不能小于 腹板宽b 900 mm"},
        // An I section bends in its web's plane: what lies across the web is
        // refused, not passed over.
        {"My on an I section", [](CZhuData& d) { d.Kind = 2, d.H = 800, d.My = 50, d.Vy = 0; },
         "工字形截面不能承受 弯矩My 50 kN.m (工字形截面只承受腹板平面内的Mx、Vx), 请改为0或改用矩形截面"},
        {"Vy on an I section", [](CZhuData& d) { d.Kind = 2, d.H = 800, d.My = 0, d.Vy = -12.5f; },
         "工字形截面不能承受 剪力Vy -12.5 kN (工字形截面只承受腹板平面内的Mx、Vx), 请改为0或改用矩形截面"},
        {"both on an I section", [](CZhuData& d) { d.Kind = 2, d.H = 800; },
         "工字形截面不能承受 弯矩My 50 kN.m、剪力Vy 100 kN (工字形截面只承受腹板平面内的Mx、Vx), 请改为0或改用矩形截面"},
        // A 20 mm web between flanges 3000 × 50 under 3000 kN: no web holds the
        // stirrups and ties of bars 35 mm in from its faces.
        {"web thinner than 2as",
         [](CZhuData& d) { d.Kind = 2, d.B = 20, d.Bf = d.Bf1 = 3000, d.Hf = d.Hf1 = 50, d.N = 3000, d.My = d.Vy = 0; },
         "配筋计算as(mm) = 35 应小于b的一半 10"},
        {"length", [](CZhuData& d) { d.L0 = 101; }, "柱计算长度 101 m 不能超过 100 m"},
        {"width", [](CZhuData& d) { d.B = 0; }, "b 0 mm 必须大于 0 mm"},
        {"as as deep as h", [](CZhuData& d) { d.Cover = 500; }, "配筋计算as(mm) = 500 应小于h的一半 250"},
        // Bars on both faces meet at half the section: the design finds no section.
        {"as of half h", [](CZhuData& d) { d.Cover = 250; }, "配筋计算as(mm) = 250 应小于h的一半 250"},
        {"as of half b", [](CZhuData& d) { d.B = 300, d.Cover = 150; }, "配筋计算as(mm) = 150 应小于b的一半 150"},
        {"as of half D", [](CZhuData& d) { d.Kind = 3, d.Cover = 250; }, "配筋计算as(mm) = 250 应小于D的一半 250"},
        {"as below 0", [](CZhuData& d) { d.Cover = -5; }, "配筋计算as -5 mm 必须大于 0 mm"},
        {"stirrup spacing 0", [](CZhuData& d) { d.StirrupSpacing = 0; }, "箍筋间距 0 mm 必须大于 0 mm"},
        {"stirrup spacing below 0", [](CZhuData& d) { d.StirrupSpacing = -200; }, "箍筋间距 -200 mm 必须大于 0 mm"},
    };
    ExpectCalculationRefuses(cases, zhu_calculate, dir);
    // The largest that are still designed give numbers.
    CZhuData big;
    big.Mx = big.My = 1e8f, big.N = 1e6f, big.Vx = big.Vy = 1e8f, big.L0 = 100;
    ASSERT_EQ(zhu_calculate(big), 1);
    const std::string box = dir.Read("Message.Box");
    EXPECT_FALSE(Has(box, "inf")) << box;
    EXPECT_FALSE(Has(box, "nan")) << box;
}

}  // namespace
