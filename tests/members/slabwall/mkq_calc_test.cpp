/*
 * Tests the door-frame lip's data check, calculation, report, minimum steel and drawing through
 * mkq_check, mkq_calculate, mkq_cal, mkq_report, mkq_min_ratio and mkq_draw. Questions swaps in a
 * scripted message service that answers the boxes and records them. ErrorLines routes the error
 * sink into a list. CalculateAndReport runs the calculation and then the report inside one
 * temporary working folder, so Message.Box from the first pass can be read back. Tests that leave
 * the global JS_ERROR_CODE set clear it at their end, because later tests expect it to be zero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/textio.h"
#include "drawing/base_sgt.h"
#include "members/slabwall/mkq.h"
#include "platform/codec.h"
#include "platform/services.h"
#include "report/script.h"
#include "slab_test_support.h"
#include "support/edition_guard.h"
#include "support/ezdxf_check.h"
#include "support/temp_folder.h"

namespace {

using kv::drawing::EntityKind;

// Plain substring test; an empty part is always found.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The styled form the report gives warnings; tests compare with it to tell a warning from a plain
// note of the same words.
std::string Red(const std::string& text) { return kv::report::TextStyleBlock(text, 255, 1.0); }

// The message boxes a run shows, answered in the given order (then the default button).
class Questions {
public:
    // Each answer is queued before the service is installed; script_ keeps a raw pointer because
    // ownership moves into the installed service, which stays in place until this object is
    // destroyed.
    explicit Questions(std::vector<int> answers = {}) {
        auto scripted = std::make_unique<kv::platform::ScriptedMessageService>();
        for (int a : answers) scripted->Answer(a);
        script_ = scripted.get();
        old_ = kv::platform::InstallMessageService(std::move(scripted));
    }
    // Reinstalls the service that was there before, so nested Questions must end in reverse order
    // of creation.
    ~Questions() { kv::platform::InstallMessageService(std::move(old_)); }
    const std::vector<kv::platform::ScriptedMessageService::Shown>& shown() const { return script_->shown(); }

private:
    kv::platform::ScriptedMessageService* script_;
    std::unique_ptr<kv::platform::MessageService> old_;
};

// Collects every code and text sent to the error sink while it lives; the sink captures this, and
// the previous sink comes back on destruction.
class ErrorLines {
public:
    ErrorLines() : old_(kv::err::SetSink([this](int code, const std::string& text) { lines.push_back({code, text}); })) {}
    ~ErrorLines() { kv::err::SetSink(std::move(old_)); }
    // Both the code and the whole text must match; a line that only contains the text does not
    // count.
    bool Has(int code, const std::string& text) const {
        for (const auto& l : lines)
            if (l.code == code && l.text == text) return true;
        return false;
    }
    std::vector<kv::err::Line> lines;

private:
    kv::err::Sink old_;
};

// One 计算 of a lip: the calculation pass into "Message.Box", then the report
// pass into a report and a drawing.
struct LipRun {
    // mkq_calculate's return value: 1 for a result, 0 for a refused or declined lip.
    int calculated = 0;
    std::string box, report;
    std::vector<std::string> questions;
    std::vector<std::string> drawingTexts;
    // Counts every drawn entity of any kind; drawingTexts keeps only the text entities.
    std::size_t drawn = 0;
};

// The folder is made current before anything runs so Message.Box lands in it, and Questions is
// installed first so boxes from both passes are recorded. mkq_report is expected to return 1 even
// after the calculation declined.
LipRun CalculateAndReport(CMkqData& lip, std::vector<int> answers = {}) {
    kv::test::TempFolder dir;
    dir.MakeCurrent();
    Questions questions(std::move(answers));
    LipRun run;
    run.calculated = mkq_calculate(lip);
    // Message.Box is GBK; it is converted to UTF-8 so it compares with the UTF-8 literals of the
    // tests.
    run.box = kv::platform::GbkToUtf8Lossy(dir.Read("Message.Box"));
    std::FILE* fp = std::tmpfile();
    CBase_SGT drawing;
    drawing.New_MemDxf();
    EXPECT_EQ(mkq_report(lip, fp, &drawing), 1);
    run.report = slabtest::ReadBack(fp);
    // Copied before returning, because shown() reads from the scripted service that goes away with
    // questions.
    for (const auto& q : questions.shown()) run.questions.push_back(q.text);
    run.drawn = drawing.Entities().size();
    for (const auto& e : drawing.Entities())
        if (e.kind == EntityKind::Text) run.drawingTexts.push_back(e.text);
    return run;
}

// The lines of mkq_cal alone.
std::string Cal(CMkqData& lip) {
    // Only mkq_cal's lines reach this file: no message box, questions or drawing.
    std::FILE* fp = std::tmpfile();
    EXPECT_EQ(mkq_cal(lip, fp), 1);
    return slabtest::ReadBack(fp);
}

// Returns the first line that contains start, from start up to but not including its newline;
// returns "" if start is absent, or the rest of the text if no newline follows.
std::string Line(const std::string& text, const std::string& start) {
    const std::size_t at = text.find(start);
    if (at == std::string::npos) return "";
    return text.substr(at, text.find('\n', at) - at);
}

// Must match the box text character for character, including its line breaks.
const char* const kQuestion =
    "注意： 门洞边长小于2倍悬挑长度,\n根据GB50038-2005第4.10.12规定, 不宜按悬臂构件计算!\n\n 是否按悬臂构件计算?";

TEST(DoorFrameWallCalc, TheDefaultLipGivesItsMomentAndShearWithoutAsking) {
    CMkqData lip;
    const LipRun run = CalculateAndReport(lip);
    EXPECT_EQ(run.calculated, 1);
    EXPECT_TRUE(run.questions.empty()) << "La/L = 2.44";
    for (const std::string* text : {&run.box, &run.report}) {
        // 1000·0.8 + 150·0.6²/2 and 1000 + 150·0.6.
        EXPECT_TRUE(Has(*text, "    弯矩(kN.m/m)： M = 827.000\n")) << *text;
        EXPECT_TRUE(Has(*text, "    剪力(kN/m)：   V = 1090.000\n"));
        EXPECT_TRUE(Has(*text, "     *****按悬臂构件计算*****\n"));
        EXPECT_TRUE(Has(*text, "    抗弯受拉筋:        As   =    "));
        EXPECT_TRUE(Has(*text, "    抗剪箍筋:          Av   =    "));
        EXPECT_FALSE(Has(*text, "抗裂")) << "no crack check unless asked for";
    }
    EXPECT_EQ(JS_ERROR_CODE, 0);
}

TEST(DoorFrameWallCalc, TheReportStatesTheConditionsAndTheDrawingBeforeTheResults) {
    kv::test::EditionGuard edition(2010);
    CMkqData lip;
    lip.m_strName = "门框墙 MKQ-1";
    lip.Steam = 1;
    lip.SetFileName("&KV_0005");
    const LipRun run = CalculateAndReport(lip);
    const std::string dashes(67, '-');
    const std::string expected = dashes + "\n计算项目: 门框墙 MKQ-1\n" + dashes +
                                 "\n[ 计算条件 ]\n"
                                 "    L = 900.00(mm)            L1  = 800.00 (mm)      L2  = 600.00 (mm)\n"
                                 "    h  = 600.00 (mm)\n"
                                 "    qe =  150.00 (kN/m^2)\n"
                                 "    qi =  1000.00 (kN/m)\n"
                                 "    砼强度等级:    C30     \n"
                                 "\t配筋计算 as :        20 (mm)     \n"
                                 "    考虑蒸气养护或掺早强剂        \n"
                                 "    纵筋级别:      HRB335      箍筋级别:         HPB300     箍筋间距(mm):     200\n"
                                 "\n" +
                                 kv::report::ScriptBlock("InsertDxf=&KV_0005_MKCJ.DXF") +
                                 "\n[ 计算结果 ]\n    弯矩(kN.m/m)： M = 827.000\n";
    EXPECT_EQ(run.report.substr(0, expected.size()), expected);
}

// Door openings about twice the cantilever: the question is asked once per
// calculate-and-report pair, and only below twice.
TEST(DoorFrameWallCalc, AShortDoorOpeningAsksOncePerPair) {
    // The default L is 900 mm, so twice the cantilever is La = 1.8 m; nextafter gives the largest
    // float below 1.8, which shows the comparison is strict.
    struct Case {
        const char* name;
        float La;
        std::size_t questions;
    } cases[] = {
        {"twice exactly", 1.8f, 0},
        {"just below twice", std::nextafter(1.8f, 0.0f), 1},
        {"far below", 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMkqData lip;
        lip.La = c.La;
        // A single IDYES is queued for both passes; the count of one question shows the report
        // pass does not ask again.
        const LipRun run = CalculateAndReport(lip, {kv::IDYES});
        ASSERT_EQ(run.questions.size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(run.questions[0], kQuestion);
        }
        EXPECT_TRUE(Has(run.box, "M = 827.000"));
        EXPECT_TRUE(Has(run.report, "M = 827.000"));
    }
    // The next 计算 asks again.
    CMkqData lip;
    // A fresh lip and a fresh Questions ask again, so nothing of an earlier answer survives
    // between runs.
    lip.La = 1.0f;
    EXPECT_EQ(CalculateAndReport(lip, {kv::IDYES}).questions.size(), 1u);
}

TEST(DoorFrameWallCalc, DecliningTheCantileverSaysSoAfterWhatCameBeforeAndStillDraws) {
    CMkqData lip;
    lip.La = 1.0f;
    lip.SetFileName("&KV_0002");
    // Answering IDNO declines the cantilever design.
    const LipRun run = CalculateAndReport(lip, {kv::IDNO});
    EXPECT_EQ(run.calculated, 0) << "a declined model has no results to keep";
    EXPECT_EQ(run.questions.size(), 1u);
    // The result box says why it holds no result, where it stood empty.
    const std::string note = "    未按悬臂构件计算, 计算没有进行。\n";
    EXPECT_EQ(run.box, note);
    const std::string tail = kv::report::ScriptBlock("InsertDxf=&KV_0002_MKCJ.DXF") + "\n[ 计算结果 ]\n" + note;
    // Checked first so the substr below cannot start before the text.
    ASSERT_GE(run.report.size(), tail.size());
    EXPECT_EQ(run.report.substr(run.report.size() - tail.size()), tail);
    EXPECT_TRUE(Has(run.report, "[ 计算条件 ]"));
    EXPECT_GT(run.drawn, 10u);
    EXPECT_EQ(JS_ERROR_CODE, 0);
}

// c = M/V against h0 = h - as: qi alone at L1 = 500 mm gives c = 500 mm. ftk of
// C30 is 2.01 N/mm², so F = 0.8·2.01·1000·500/(500/500 + 0.5)/1000 = 536 kN/m.
TEST(DoorFrameWallCalc, TheCrackCheckRunsUpToCEqualToH0) {
    // With Qe = 0, c = qi·L1/qi = L1 = 500 mm. Depth 520 less as 20 gives h0 = 500, so c/h0 = 1
    // exactly; depth 519 gives h0 = 499, so c/h0 is just above 1.
    struct Case {
        const char* name;
        int crack, depth;
        float qi;
        std::string expected;
    } cases[] = {
        {"c/h0 = 1, F < V", 1, 520, 1000.0f,
         "\n\n    抗裂验算:        Fvk=1000(kN/m) > 0.8*ftk*b*h0/(0.5+a/h0)=536(kN/m)\n" +
             Red("      ------  c/h0 ≤ 1时, 截面抗裂验算不足!")},
        {"c/h0 = 1, F ≥ V", 1, 520, 400.0f,
         "\n\n    抗裂验算:        Fvk=400(kN/m) < 0.8*ftk*b*h0/(0.5+a/h0)=536(kN/m)\n"
         "      ------  c/h0 ≤ 1时, 截面抗裂验算满足!"},
        {"c/h0 just above 1", 1, 519, 1000.0f, "\n\n      ------  c/h0 > 1, 不需要验算抗裂."},
        {"not asked for", 0, 520, 1000.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMkqData lip;
        lip.CrackCheck = c.crack, lip.Depth = c.depth, lip.Qi = c.qi, lip.Qe = 0, lip.L1 = 500;
        const std::string text = Cal(lip);
        const std::size_t av = text.find("    抗剪箍筋:");
        ASSERT_NE(av, std::string::npos);
        // 8 is the length of "(mm^2/m)", so the substring is everything mkq_cal wrote after the
        // shear-tie line.
        const std::size_t end = text.find("(mm^2/m)", av) + 8;
        EXPECT_EQ(text.substr(end), c.expected);
    }
}

TEST(DoorFrameWallCalc, AHaunchedLipIsDesignedAtTheWallAndReportedPartByPart) {
    CMkqData deep, haunched, shape3;
    // An 800 mm deep rectangle equals a 600 mm lip with a 200 mm haunch of shape 2; shape 3 with
    // the same sizes is expected to behave like the plain 600 mm lip.
    deep.Depth = 800;
    haunched.Shape = 2, haunched.Depth = 600, haunched.Haunch = 200;
    shape3.Shape = 3, shape3.Depth = 600, shape3.Haunch = 200;
    CMkqData rectangular;
    const LipRun d = CalculateAndReport(deep), h = CalculateAndReport(haunched), s = CalculateAndReport(shape3),
                 r = CalculateAndReport(rectangular);
    EXPECT_EQ(h.box, d.box) << "designed as 600 + 200 deep";
    EXPECT_NE(h.box, r.box);
    EXPECT_EQ(s.box, r.box) << "a third shape is designed as a rectangular lip";
    EXPECT_TRUE(Has(h.report, "    h  = 600.00 (mm)   a = 200.00(mm)\n"));
    EXPECT_TRUE(Has(h.report, "\t配筋计算 as :        20 (mm)     \n    a = 200.00 (mm)    \n"));
    EXPECT_TRUE(Has(s.report, "    h  = 600.00 (mm)\n"));
    EXPECT_FALSE(Has(s.report, "a = "));
    // Only the haunch is dimensioned where there is one.
    auto count = [](const std::vector<std::string>& texts, const std::string& t) {
        return std::count(texts.begin(), texts.end(), t);
    };
    EXPECT_EQ(count(h.drawingTexts, "200"), 1);
    EXPECT_EQ(count(s.drawingTexts, "200"), 1) << "a third shape is drawn with its haunch";
    EXPECT_EQ(count(r.drawingTexts, "200"), 0);
}

// A lightly loaded lip takes the minimum steel: 0.25 % of b·h where the code's
// default is no more, the default where it is larger (C40: 0.30 %).
TEST(DoorFrameWallCalc, MinimumSteelIsAtLeastAQuarterPercent) {
    struct Ratio {
        float given, used;
    } ratios[] = {{0.0f, 0.0025f}, {0.002f, 0.0025f}, {0.0025f, 0.0025f}, {0.003f, 0.003f}, {0.0035f, 0.0035f}};
    // The cases show the used ratio is the larger of the given ratio and 0.0025.
    for (const Ratio& r : ratios) EXPECT_EQ(mkq_min_ratio(r.given), r.used) << r.given;

    struct Case {
        int grade;
        const char* as;
    } cases[] = {{30, "1500"}, {40, "1800"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        CMkqData lip;
        lip.ConGrade = c.grade, lip.Qi = 10, lip.Qe = 0;
        const std::string text = Cal(lip);
        EXPECT_EQ(Line(text, "    抗弯受拉筋:"), std::string("    抗弯受拉筋:        As   =    ") + c.as + "(mm^2/m)");
        EXPECT_TRUE(Has(text, "      ------  按最小配筋率配筋\n")) << "a plain note, not a warning";
        EXPECT_FALSE(Has(text, Red("      ------  按最小配筋率配筋")));
    }
}

TEST(DoorFrameWallCalc, AnOverReinforcedLipIsWarnedInRedWithoutSteel) {
    CMkqData lip;
    // A 150 mm lip under qi 1500 kN/m exceeds ξb in bending and also fails the section's shear
    // limit.
    lip.Depth = 150, lip.Qi = 1500;
    const std::string text = Cal(lip);
    EXPECT_TRUE(Has(text, Red("      ------  相对受压区高度ξ > ξb, 请重新设计截面 !") + "\n"));
    EXPECT_FALSE(Has(text, "抗弯受拉筋"));
    EXPECT_TRUE(Has(text, "\n" + Red("      ------  截面尺寸不满足抗剪要求 !"))) << text;
    EXPECT_EQ(JS_ERROR_CODE, 0);
}

// A lip without shear has nothing to design for: it was designed for a made-up
// V = 1 kN/m and printed so. Refused by its loads, whichever road meets it.
TEST(DoorFrameWallCalc, ALipWithoutShearIsRefusedByItsLoads) {
    // In these cases V = qi + qe·L2/1000; -89 with qe·L2 = 90 leaves V = 1, so the lip is
    // calculated.
    const struct {
        float qi, qe;
        int L2;
        const char* message;  // "" where the lip has a shear
    } cases[] = {
        {0, 0, 600, "qi 0 kN/m 与 qe 0 kN/m2 都为 0: 门框墙挑板上没有荷载, 不能计算 !"},
        // qe·L2 = 150 × 0.6 = 90 kN/m against qi = -90 kN/m.
        {-90, 150, 600, "qi -90 kN/m 与 qe 150 kN/m2 × L2 600 mm 相抵, 剪力 V = qi + qe·L2 为 0, 不能计算 !"},
        // qe over no length: the shear is qi alone.
        {0, 150, 0, "qi 0 kN/m 与 qe 150 kN/m2 × L2 0 mm 相抵, 剪力 V = qi + qe·L2 为 0, 不能计算 !"},
        {-89, 150, 600, ""},
        {0, 150, 600, ""},
        {10, 0, 600, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        CMkqData lip;
        lip.Qi = c.qi, lip.Qe = c.qe, lip.L2 = c.L2;
        EXPECT_EQ(mkq_check(lip).message(), c.message);
        kv::test::TempFolder dir;
        dir.MakeCurrent();
        ErrorLines errors;
        // An empty message means the lip is valid and the run returns 1.
        EXPECT_EQ(mkq_calculate(lip), *c.message ? 0 : 1);
        if (*c.message) {
            EXPECT_TRUE(errors.Has(kv::err::kDataError, c.message));
            EXPECT_FALSE(Has(kv::platform::GbkToUtf8Lossy(dir.Read("Message.Box")), "V = "));
        }
        // No case reaches the design's zero-shear error, because the data check refuses the lip
        // first.
        EXPECT_FALSE(errors.Has(kv::err::kDesignError, "剪力不能为零"));
    }
    // Refused runs leave the global error code set.
    JS_ERROR_CODE = 0;
}

TEST(DoorFrameWallCalc, WithoutAMessageFileTheRunStops) {
    CMkqData lip;
    ErrorLines errors;
    // A null file stands for a Message.Box that could not be opened: the run returns 0 and sets
    // JS_ERROR_CODE.
    EXPECT_EQ(mkq_cal(lip, nullptr), 0);
    EXPECT_TRUE(errors.Has(kv::err::kFailure, "Can't open Message.Box"));
    EXPECT_NE(JS_ERROR_CODE, 0);
    JS_ERROR_CODE = 0;
}

TEST(DoorFrameWallDiagram, DimensionsGiveTheTrueLengthsAndTheDrawingKeepsItsSettings) {
    CMkqData lip;
    lip.Shape = 2, lip.Haunch = 150, lip.Depth = 450, lip.Length = 1000, lip.L1 = 700, lip.L2 = 850;
    CBase_SGT d;
    d.New_MemDxf();
    // Captured before drawing, so the checks below can show mkq_draw puts both settings back.
    const float dist = d.GetDimDistance(0), scale = d.GetBiLiChi();
    mkq_draw(lip, &d);
    std::vector<std::string> texts;
    std::vector<std::pair<double, double>> points;
    for (const auto& e : d.Entities()) {
        if (e.kind == EntityKind::Text) texts.push_back(e.text);
        for (const auto& v : e.vertices) points.emplace_back(v.x, v.y);
        if (e.kind == EntityKind::Line) points.emplace_back(e.x1, e.y1), points.emplace_back(e.x2, e.y2);
    }
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"1000", "150", "450", "700", "850"}));
    EXPECT_EQ(d.GetDimDistance(0), dist);
    EXPECT_EQ(d.GetBiLiChi(), scale);
    // Lengths grow with the dimension texts: 3.5 paper mm at 1:100 is 350, f = 8.75.
    // The tip of the lip runs from a to a + h at L.
    auto drawn = [&](double x, double y) {
        for (const auto& p : points)
            if (std::fabs(p.first - x) < 0.01 && std::fabs(p.second - y) < 0.01) return true;
        return false;
    };
    // The haunch a = 150 and the tip h = 450 give the tip's edge points at 150 and 600, scaled by
    // 8.75.
    EXPECT_TRUE(drawn(1000 * 8.75, 150 * 8.75));
    EXPECT_TRUE(drawn(1000 * 8.75, 600 * 8.75));
    EXPECT_TRUE(drawn(0, 0)) << "the lip's bottom meets the wall at 0";
}

TEST(DoorFrameWallDiagram, PassesTheEzdxfRecoverCheck) {
    const std::string py = kv::test::PythonWithEzdxf();
    // Without a Python that has ezdxf the test is skipped rather than failed.
    if (py.empty()) GTEST_SKIP() << "python3-ezdxf is missing (scripts/setup installs it): the outside reader check did not run";
    kv::test::TempFolder dir;
    slabtest::WriteEzdxfCheck(dir / "check.py");
    // Shape 1 and the haunched shape 2 each go through the outside reader.
    for (int shape : {1, 2}) {
        CMkqData lip;
        lip.Shape = shape;
        CBase_SGT d;
        d.New_MemDxf();
        mkq_draw(lip, &d);
        const std::string name = "lip" + std::to_string(shape) + ".dxf";
        ASSERT_EQ(d.Write_MemDxf_To_File((dir / name).c_str()), 1);
        const std::string cmd = py + " " + (dir / "check.py") + " " + (dir / name);
        // The check script's exit status must be zero.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << "ezdxf found errors in " << name;
    }
}

// Lips no one can build are refused by the run itself, by both fields and values:
// bars above mid-depth, loads placed past the lip's end, a grade no code lists.
TEST(DoorFrameWallCalc, TheRunRefusesLipsThatCannotBeBuilt) {
    const struct {
        void (*spoil)(CMkqData&);
        const char* message;
    } cases[] = {
        {[](CMkqData& l) { l.Cover = 300; }, "配筋计算as(mm) = 300 应小于h的一半 300, 不能计算 !"},
        // One rule for both bounds: as past h is past half of it.
        {[](CMkqData& l) { l.Cover = 700; }, "配筋计算as(mm) = 700 应小于h的一半 300, 不能计算 !"},
        // The bars of both faces run to the tip, only h deep: h 200, a 600, as
        // 150 was designed against (h + a) / 2 = 400 (As 3667 mm²/m), the two
        // faces' bars crossing at the tip.
        {[](CMkqData& l) { l.Shape = 2, l.Depth = 200, l.Haunch = 600, l.Cover = 150; },
         "配筋计算as(mm) = 150 应小于h (挑端截面高, 不含加腋 a 600)的一半 100, 不能计算 !"},
        {[](CMkqData& l) { l.Shape = 2, l.Cover = 300; },
         "配筋计算as(mm) = 300 应小于h (挑端截面高, 不含加腋 a 200)的一半 300, 不能计算 !"},
        // A grade inside C15–C80 that the code's table lacks has no strengths.
        {[](CMkqData& l) { l.ConGrade = 29; }, "砼强度等级 29 不是所列的混凝土强度等级"},
        {[](CMkqData& l) { l.L1 = 950; }, "L1 950 mm 不能超过 L 900 mm"},
        {[](CMkqData& l) { l.Length = 500; }, "L1 800 mm 不能超过 L 500 mm"},
        {[](CMkqData& l) { l.L1 = 400, l.L2 = 901; }, "L2 901 mm 不能超过 L 900 mm"},
        {[](CMkqData& l) { l.ConGrade = 100; }, "砼强度等级 100 不能超过 80"},
    };
    // Every refusal is checked for both constructor arguments of CMkqData.
    for (int kind : {0, 1}) {
        for (const auto& c : cases) {
            CMkqData lip(kind);
            c.spoil(lip);
            EXPECT_EQ(mkq_check(lip).message(), c.message);
            ErrorLines errors;
            kv::test::TempFolder dir;
            dir.MakeCurrent();
            // The run itself refuses the lip and sends the same data-error text that mkq_check
            // returns.
            EXPECT_EQ(mkq_calculate(lip), 0) << c.message;
            EXPECT_TRUE(errors.Has(kv::err::kDataError, c.message)) << c.message;
        }
    }
    JS_ERROR_CODE = 0;
}

}  // namespace
