// Window-well loads: the answer texts for the three forms and the cover plate's
// reflection coefficient K.
#include "loads/windowwell.h"

#include <gtest/gtest.h>

namespace {

// Builds an input that, unless told otherwise, has nuclear class 0, no upper building, K 1 and
// conventional class 0. In the tests, form 1 is the cover plate, 0 the shutter and 2 the
// above-ground window, and engClass 0 is class A and 1 is class B.
WindowWellInput Well(int form, int engClass, int nuclearClass = 0, int upper = 0, float k = 1.0f, int convClass = 0) {
    WindowWellInput in;
    in.form = form;
    in.engClass = engClass;
    in.nuclearClass = nuclearClass;
    in.upperBuilding = upper;
    in.k = k;
    in.convClass = convClass;
    return in;
}

// Drops the final character, which is taken to be the answer's closing newline, then keeps what
// follows the last remaining '\n'. For example, "a\nb\n" becomes "a\nb" and then "b". With no
// inner newline, rfind gives npos, npos + 1 wraps to 0, and the whole body is returned.
std::string LastLine(const std::string& text) {
    std::string body = text.substr(0, text.size() - 1);
    return body.substr(body.rfind('\n') + 1);
}

// Both the class A and class B shutter answers contain exactly this conventional block, so one
// constant serves both expectations.
const char* const kShutterConventional =
    "*常规武器爆炸:\n"
    "挡窗板的水平等效静荷载标准值:\n"
    "  按顶板查表值乘以0.3采用(此时h取挡窗板中心处的室外埋深)\n";

// qe is 1.2 × K × the class overpressure, times 1.2, 1.1 or 1.25 when there is an upper building.
// Without one, {1, 0, 1.135} gives 1.2 × 1.135 × 50 = 68.1, and {2, 0, 8} gives 1.2 × 8 × 100 =
// 960.0.
TEST(WindowWellAnswer, CoverPlateQeTakesKTheClassOverpressureAndTheUpperBuildingFactor) {
    struct Case {
        int nuclearClass, upper;
        float k;
        const char* line;
    } cases[] = {
        {2, 1, 1.0f, "  qe = 1.2 K △Pms  = 144.0 (kPa)"},  // 核5: 1.2 × 1.2 × 100
        {2, 0, 1.0f, "  qe = 1.2 K △Pms  = 120.0 (kPa)"},
        {0, 1, 1.0f, "  qe = 1.2 K △Pms  = 39.6 (kPa)"},   // 核6B: 1.2 × 1.1 × 30
        {1, 1, 1.0f, "  qe = 1.2 K △Pms  = 66.0 (kPa)"},   // 核6: 1.2 × 1.1 × 50
        {3, 1, 1.0f, "  qe = 1.2 K △Pms  = 300.0 (kPa)"},  // 核4B: 1.2 × 1.25 × 200
        {1, 0, 1.135f, "  qe = 1.2 K △Pms  = 68.1 (kPa)"},
        {2, 0, 8.0f, "  qe = 1.2 K △Pms  = 960.0 (kPa)"},   // the largest K taken
        {4, 1, 1.0f, "  qe = 1.2 K △Pms  = 0.0 (kPa)"},    // no overpressure outside the list
    };
    // Every case is a class A cover plate, the only form that prints qe, and only its last line is
    // compared. The streamed fields name the failing case.
    for (const Case& c : cases)
        EXPECT_EQ(LastLine(WindowWellAnswer(Well(1, 0, c.nuclearClass, c.upper, c.k))), c.line)
            << c.nuclearClass << " " << c.upper << " " << c.k;
}

// A coefficient of 0 or less is no reflection, one beyond 8 a typing slip (1e30
// once gave a load of 32 digits, 0 a load of 0.0): the answer refuses it by name
// and value instead.
TEST(WindowWellAnswer, ACoverPlateCoefficientNoPlateHasIsRefusedByNameAndValue) {
    // Values at or below 0 fail with "必须大于 0" and values above 8 fail with "不能超过 8". The value is
    // printed in its shortest form: -3, 0, 8.5, 1e+30.
    const struct {
        float k;
        const char* answer;
    } cases[] = {
        {-3.0f, "盖板综合反射系数K -3 必须大于 0\n"},
        {0.0f, "盖板综合反射系数K 0 必须大于 0\n"},
        {8.5f, "盖板综合反射系数K 8.5 不能超过 8\n"},
        {1e30f, "盖板综合反射系数K 1e+30 不能超过 8\n"},
    };
    // The whole answer is the refusal line alone, with no summary or load blocks.
    for (const auto& c : cases) EXPECT_EQ(WindowWellAnswer(Well(1, 0, 2, 1, c.k)), c.answer) << c.k;
    // Where K plays no part it is not looked at.
    EXPECT_TRUE(WindowWellCheck(Well(2, 0, 2, 1, -3.0f)).ok());
    EXPECT_TRUE(WindowWellCheck(Well(1, 1, 2, 1, 1e30f)).ok());
    EXPECT_TRUE(WindowWellCheck(Well(0, 0, 2, 1, 0.0f)).ok());
}

// The order is: the two summary lines, the separator, the conventional block, then the nuclear
// block. Nuclear class 2 with an upper building ends it at 144.0.
TEST(WindowWellAnswer, ClassACoverPlateGivesTheSummaryBothBlocksAndQe) {
    EXPECT_EQ(WindowWellAnswer(Well(1, 0, 2, 1)),
              "采光井外墙的水平等效静荷载标准值,以下两者取大值.\n"
              "盖板的垂直等效静荷载标准值,以下两者取大值.\n"
              "-------------------------------\n"
              "*常规武器爆炸:\n"
              "采光井外墙的水平等效静荷载标准值:  按土中外墙计算\n"
              "盖板的垂直等效静荷载标准值:  按顶板计算\n"
              "\n*核武器爆炸:\n"
              "采光井外墙的水平等效静荷载标准值:  按土中外墙计算\n"
              "盖板的垂直等效静荷载标准值:\n"
              "  qe = 1.2 K △Pms  = 144.0 (kPa)\n");
}

TEST(WindowWellAnswer, ShutterNamesTheRulesAndClassBGetsOnlyTheConventionalBlock) {
    // Class B gets the conventional block alone; class A adds the summary lines and separator
    // before it and the nuclear block after it.
    EXPECT_EQ(WindowWellAnswer(Well(0, 1)), kShutterConventional);
    EXPECT_EQ(WindowWellAnswer(Well(0, 0)),
              std::string("挡窗板的水平等效静荷载标准值,以下两者取大值.\n"
                          "采光井内墙的水平等效静荷载标准值,取核武器计算值.\n"
                          "-------------------------------\n") +
                  kShutterConventional +
                  "\n*核武器爆炸:\n"
                  "挡窗板与采光井内墙的水平等效静荷载标准值:  按非饱和土中外墙计算\n");
    // Class B's cover plate: no qe, whatever K says.
    EXPECT_EQ(WindowWellAnswer(Well(1, 1, 2, 1, 3.0f)),
              "*常规武器爆炸:\n"
              "采光井外墙的水平等效静荷载标准值:  按土中外墙计算\n"
              "盖板的垂直等效静荷载标准值:  按顶板计算\n");
}

// Conventional class 0 gives 180 and 60 kN/m2, and class 1 gives 400 and 130. Class A puts its
// summary lines and separator in front of either.
TEST(WindowWellAnswer, AboveGroundWindowHasFixedConventionalLoadsAndNoNuclearBlock) {
    const std::string classA =
        "挡窗板的水平等效静荷载标准值,按常规武器取值.\n"
        "负向动反力的水平等效静荷载标准值,按常规武器取值.\n"
        "-------------------------------\n";
    const std::string c6 =
        "*常规武器爆炸:\n"
        "挡窗板的水平等效静荷载标准值:  180 kN/m2\n"
        "负向动反力的水平等效静荷载标准值:  60 kN/m2\n";
    const std::string c5 =
        "*常规武器爆炸:\n"
        "挡窗板的水平等效静荷载标准值:  400 kN/m2\n"
        "负向动反力的水平等效静荷载标准值:  130 kN/m2\n";
    // The nuclear class, the tick and K play no part.
    for (int nuclearClass : {0, 3})
        for (int upper : {0, 1}) {
            // Both loops vary only inputs the answer ignores, so each of the four expectations has
            // to hold unchanged on every pass.
            EXPECT_EQ(WindowWellAnswer(Well(2, 0, nuclearClass, upper, 2.0f, 0)), classA + c6);
            EXPECT_EQ(WindowWellAnswer(Well(2, 0, nuclearClass, upper, 2.0f, 1)), classA + c5);
            EXPECT_EQ(WindowWellAnswer(Well(2, 1, nuclearClass, upper, 2.0f, 0)), c6);
            EXPECT_EQ(WindowWellAnswer(Well(2, 1, nuclearClass, upper, 2.0f, 1)), c5);
        }
}

// Only nuclearClass is set, so every other ReflectKInput field keeps its default. EXPECT_FLOAT_EQ
// allows a few ulps of rounding.
TEST(ReflectK, DefaultsGiveTheCodesCoefficientForTheClass) {
    struct Case {
        int nuclearClass;
        float k;
    } cases[] = {{0, 1.135f}, {3, 1.156f}};
    for (const Case& c : cases) {
        ReflectKInput in;
        in.nuclearClass = c.nuclearClass;
        EXPECT_FLOAT_EQ(ReflectK(in), c.k) << c.nuclearClass;
    }
}

}  // namespace
