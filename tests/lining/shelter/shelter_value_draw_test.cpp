// Value diagrams drawn normal to a straight member or an arc, and the smallest
// value of an array.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "lining/shelter/shelter_calc.h"
#include "shelter_draw_test_util.h"
#include "support/error_lines.h"

using namespace kv::test;

namespace {

// Used only to turn the 45° steps of the arc test into radians.
constexpr double kPi = 3.14159265358979;

// A multiset keeps repeated labels, so two identical texts are counted twice.
std::multiset<std::string> Texts(const DXF& d) {
    std::multiset<std::string> out;
    for (const Entity* e : Of(d, EntityKind::Text)) out.insert(e->text);
    return out;
}

std::size_t Lines(const DXF& d) { return Of(d, EntityKind::Line).size(); }

// Along y = 0 from x = 0 to 4000 (travel +x, left +y), five values at 1000
// steps, k = 10: value points at y = ±v·10.
TEST(ShelterValueDiagram, LineModesPlaceOrdinatesAndTexts) {
    // In modes 0 and 1, ordinates stand only at the two ends, and texts go to the ends and to the
    // largest (30) and smallest (-20) values; 15 gets none. Mode 1 also draws the base line. Modes
    // 2–4 put an ordinate and a text at every point. Modes 3 and 4 draw positive values to the
    // right of travel, and mode 4 prints them negated.
    const float v[5] = {10, -20, 30, 15, 5};
    struct Case {
        int mode;
        float side;                        // +1 positive values above the line
        std::vector<int> ordinates;        // base points with an ordinate
        std::multiset<std::string> texts;
        bool baseLine;
    } cases[] = {
        {0, 1, {0, 4}, {"10.00", "-20.00", "30.00", "5.00"}, false},
        {1, 1, {0, 4}, {"10.00", "-20.00", "30.00", "5.00"}, true},
        {2, 1, {0, 1, 2, 3, 4}, {"10.00", "-20.00", "30.00", "15.00", "5.00"}, false},
        {3, -1, {0, 1, 2, 3, 4}, {"10.00", "-20.00", "30.00", "15.00", "5.00"}, false},
        {4, -1, {0, 1, 2, 3, 4}, {"-10.00", "20.00", "-30.00", "-15.00", "-5.00"}, false},
    };
    for (const Case& c : cases) {
        Pen100 pen;
        // Line type 6 from (0,0) to (4000,0), five values, scale k = 10, no second values, not
        // reversed, no layer, colour "4".
        ASSERT_EQ(pen.Draw_LineNormalValue(6, 0, 0, 4000, 0, 5, v, 10, c.mode, nullptr, false, true, nullptr, "4"), 1);
        EXPECT_EQ(Texts(pen), c.texts) << c.mode;
        for (int i = 0; i < 5; ++i) {
            // At i = 2 the value point is (2000, ±300).
            const double x = 1000.0 * i, y = c.side * v[i] * 10;
            const bool ordinate = std::count(c.ordinates.begin(), c.ordinates.end(), i) > 0;
            EXPECT_EQ(HasSegment(pen, x, 0, x, y), ordinate) << c.mode << " " << i;
            // Consecutive value points are joined in every mode, whether or not ordinates are
            // drawn.
            if (i > 0) {
                EXPECT_TRUE(HasSegment(pen, x - 1000, c.side * v[i - 1] * 10, x, y)) << c.mode << " " << i;
            }
        }
        EXPECT_EQ(HasSegment(pen, 0, 0, 4000, 0), c.baseLine) << c.mode;
        // Four joining segments plus the ordinates plus an optional base line. For example, mode 1
        // draws 4 + 2 + 1 = 7 lines.
        EXPECT_EQ(Lines(pen), 4 + c.ordinates.size() + (c.baseLine ? 1 : 0)) << c.mode;
        for (const Entity& e : pen.Entities()) {
            EXPECT_EQ(ElementKind(e), 37) << c.mode;
            EXPECT_EQ(e.color, 4) << c.mode;
        }
        // The text stands on its value point.
        const Entity* t = TextOf(pen, c.mode == 4 ? "-30.00" : "30.00");
        ASSERT_NE(t, nullptr);
        // The text's insertion point is the value point itself, with text height 200.
        EXPECT_TRUE(Near(t->x1, 2000) && Near(t->y1, c.side * 300)) << c.mode;
        EXPECT_NEAR(t->height, 200, 1e-3);
    }
}

// Texts read from the outside: a direction between 90° and 270° turns half
// round and ends at the value point.
TEST(ShelterValueDiagram, TextsNeverStandOnTheirHeads) {
    const float v[2] = {10, -10};
    struct Case {
        float x2, y2;     // from (0, 0)
        double angle[2];  // of the texts of v[0] and v[1]
        int hAlign[2];
    } cases[] = {
        {1000, 0, {90, 270}, {0, 0}},   // ordinates up and down
        {0, 1000, {0, 0}, {2, 0}},      // left (180°, turned) and right (0°)
        {-1000, 0, {270, 90}, {0, 0}},  // down and up
    };
    // Mode 2 puts positive values left of travel. Along +x, 10 points up (90°) and -10 down
    // (270°). Along +y, left is 180°: that text turns to 0° and right-aligns (hAlign 2) to end at
    // its value point. Along -x the two directions swap.
    for (const Case& c : cases) {
        Pen100 pen;
        pen.Draw_LineNormalValue(6, 0, 0, c.x2, c.y2, 2, v, 10, 2, nullptr, false, true, nullptr, nullptr);
        for (int i = 0; i < 2; ++i) {
            const Entity* t = TextOf(pen, i == 0 ? "10.00" : "-10.00");
            ASSERT_NE(t, nullptr);
            EXPECT_NEAR(std::fmod(t->rotation + 360, 360), c.angle[i], 1e-3) << c.x2 << "," << c.y2 << " " << i;
            EXPECT_EQ(t->hAlign, c.hAlign[i]) << c.x2 << "," << c.y2 << " " << i;
            EXPECT_EQ(t->vAlign, 0);
        }
    }
}

// Reversed, the first base point takes v[2], so x = 0 gets an ordinate 3·100 = 300 high with
// "3.00" at its top.
TEST(ShelterValueDiagram, ReverseTakesTheValuesFromTheLast) {
    const float v[3] = {1, 2, 3};
    Pen100 pen;
    pen.Draw_LineNormalValue(6, 0, 0, 2000, 0, 3, v, 100, 2, nullptr, true, true, nullptr, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(HasSegment(pen, 1000.0 * i, 0, 1000.0 * i, 100.0 * v[2 - i])) << i;
    const Entity* t = TextOf(pen, "3.00");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(Near(t->x1, 0) && Near(t->y1, 300));
}

// Second values: only the displaced line, each value point moved along the
// travel (against it when reversed).
TEST(ShelterValueDiagram, SecondValuesDrawTheDisplacedLineOnly) {
    // Worked points with mode 3 and k = 10. Forward, point 0 is (0 + 5·10, -10·10) = (50, -100).
    // Reversed, point 0 takes j = 2 and becomes (0, 100). Only the two segments of the displaced
    // line are drawn.
    const float v[3] = {10, 20, -10}, s[3] = {5, -5, 0};
    for (bool reverse : {false, true}) {
        Pen100 pen;
        ASSERT_EQ(pen.Draw_LineNormalValue(6, 0, 0, 2000, 0, 3, v, 10, 3, s, reverse, true, nullptr, nullptr), 1);
        EXPECT_TRUE(Of(pen, EntityKind::Text).empty());
        EXPECT_EQ(Lines(pen), 2u);
        const double dir = reverse ? -1 : 1;
        double px[3], py[3];
        for (int i = 0; i < 3; ++i) {
            const int j = reverse ? 2 - i : i;
            px[i] = 1000.0 * i + dir * s[j] * 10;
            py[i] = -v[j] * 10;  // mode 3: positive values to the right
        }
        EXPECT_TRUE(HasSegment(pen, px[0], py[0], px[1], py[1])) << reverse;
        EXPECT_TRUE(HasSegment(pen, px[1], py[1], px[2], py[2])) << reverse;
    }
}

// About (0, 0) with radius 1000 from 0° to 90°: mode 2 puts positive values
// towards the centre, mode 3 away from it.
TEST(ShelterValueDiagram, ArcOrdinatesRunAlongTheRadius) {
    // Points sit at 0°, 45° and 90°. Mode 2 moves a value of 10 inward by 10·10 = 100 to radius
    // 900, and -10 outward to 1100. Modes 3 and 4 move outward for positive values. Mode 4 also
    // prints the value negated.
    const float v[3] = {10, 10, -10};
    struct Case {
        int mode;
        double radius[3];
        const char* firstText;
        double firstAngle;
        int firstAlign;
    } cases[] = {{2, {900, 900, 1100}, "10.00", 0, 2}, {3, {1100, 1100, 900}, "10.00", 0, 0},
                 {4, {1100, 1100, 900}, "-10.00", 0, 0}};
    for (const Case& c : cases) {
        Pen100 pen;
        ASSERT_EQ(pen.Draw_ArcNormalValue(6, 0, 0, 1000, 0, 90, 3, v, 10, c.mode, nullptr, false, true, nullptr, "4"), 1);
        for (int i = 0; i < 3; ++i) {
            const double a = i * kPi / 4;
            EXPECT_TRUE(HasSegment(pen, 1000 * std::cos(a), 1000 * std::sin(a), c.radius[i] * std::cos(a),
                                   c.radius[i] * std::sin(a)))
                << c.mode << " " << i;
        }
        EXPECT_EQ(Texts(pen).size(), 3u);
        // The first text lies along its ordinate, turned to read from the outside.
        const Entity* t = nullptr;
        for (const Entity* e : Of(pen, EntityKind::Text))
            if (e->text == c.firstText && Near(e->y1, 0)) t = e;
        ASSERT_NE(t, nullptr) << c.mode;
        EXPECT_NEAR(t->x1, c.radius[0], 0.5);
        EXPECT_NEAR(std::fmod(t->rotation + 360, 360), c.firstAngle, 1e-3);
        EXPECT_EQ(t->hAlign, c.firstAlign) << c.mode;
    }
}

// Radius 50 from 0° to 180°.
TEST(ShelterValueDiagram, ArcValuesPastTheCentreAndAlongTheTangent) {
    {
        // 10 · 10 inwards on a radius of 50 reaches 50 beyond the centre.
        const float v[2] = {10, 10};
        Pen100 pen;
        pen.Draw_ArcNormalValue(6, 0, 0, 50, 0, 180, 2, v, 10, 2, nullptr, false, true, nullptr, nullptr);
        // Both ordinates cross the centre: from (50,0) to (-50,0) at 0°, and back the other way at
        // 180°.
        EXPECT_TRUE(HasSegment(pen, 50, 0, -50, 0, 0.01));
        EXPECT_TRUE(HasSegment(pen, -50, 0, 50, 0, 0.01));
    }
    {
        // Second values move the point along the travel (counter-clockwise), or against it reversed.
        const float v[2] = {0, 0}, s[2] = {10, 10};
        for (bool reverse : {false, true}) {
            Pen100 pen;
            pen.Draw_ArcNormalValue(6, 0, 0, 1000, 0, 90, 2, v, 10, 3, s, reverse, true, nullptr, nullptr);
            const double d = reverse ? -100 : 100;
            EXPECT_TRUE(HasSegment(pen, 1000, d, -d, 1000)) << reverse;
            EXPECT_EQ(Lines(pen), 1u);
        }
    }
}

// Points at 270°, 180° and 90° on radius 1000. The arc is drawn counter-clockwise from the first
// point's angle, 270°, to the third's, 450°, exactly as the direct call does. Its middle ordinate
// therefore stands at (1000, 0), and 2·10 = 20 inward ends at 980.
TEST(ShelterValueDiagram, ArcThroughThreePointsIsTheArcFromTheFirstToTheThird) {
    const float v[3] = {1, 2, 3};
    const float x[3] = {0, -1000, 0}, y[3] = {-1000, 0, 1000};  // 270° on through 180° to 90°
    Pen100 viaPoints, direct;
    ASSERT_EQ(viaPoints.Draw_Arc3PointsNormalValue(6, x, y, 3, v, 10, 2, nullptr, false, true, nullptr, nullptr), 1);
    direct.Draw_ArcNormalValue(6, 0, 0, 1000, 270, 450, 3, v, 10, 2, nullptr, false, true, nullptr, nullptr);
    ASSERT_EQ(viaPoints.Entities().size(), direct.Entities().size());
    EXPECT_TRUE(HasSegment(viaPoints, 1000, 0, 980, 0));  // the middle point, 20 in
    const float line[3] = {0, 1000, 2000};
    Pen100 none;
    // Three collinear points give no circle, so the call returns 0 and draws nothing.
    EXPECT_EQ(none.Draw_Arc3PointsNormalValue(6, line, line, 3, v, 10, 2, nullptr, false, true, nullptr, nullptr), 0);
    EXPECT_TRUE(none.Entities().empty());
}

// Nothing to draw or a line type out of range: 0, nothing drawn and the pen as
// it was; the line type with a notice that leaves the error code clear.
TEST(ShelterValueDiagram, RefusalsDrawNothingAndLeaveThePenAsItWas) {
    // Cases that refuse to draw: fewer than two points, no values, or a line type of 20 or -1.
    // Only a refused line type produces a notice.
    const float v[3] = {1, 2, 3};
    struct Case {
        bool arc;
        int lt, n;
        const float* values;
        const char* notice;
    } cases[] = {
        {false, 6, 1, v, nullptr},  // a single point has no step
        {false, 6, 0, v, nullptr},
        {true, 6, 1, v, nullptr},
        {false, 6, 3, nullptr, nullptr},
        {false, 20, 3, v, "Draw_LineNormalValue(),nType=20,参数取值范围错误！"},
        {false, -1, 3, v, "Draw_LineNormalValue(),nType=-1,参数取值范围错误！"},
        {true, 20, 3, v, "Draw_ArcNormalValue(),nType=20,参数取值范围错误！"},
    };
    for (const Case& c : cases) {
        ErrorLines lines;
        Pen100 pen;
        // Layer, colour, draw state and element count are set beforehand so each can be checked
        // unchanged after the refusal.
        pen.SetCurLayer("MINE");
        pen.SetCurColor("2");
        pen.m_nDrawState = 5;
        const int before = pen.m_nElemCount;
        const int r = c.arc ? pen.Draw_ArcNormalValue(c.lt, 0, 0, 1000, 0, 90, c.n, c.values, 10, 2, nullptr, false,
                                                      true, "OTHER", "4")
                            : pen.Draw_LineNormalValue(c.lt, 0, 0, 1000, 0, c.n, c.values, 10, 2, nullptr, false,
                                                       true, "OTHER", "4");
        EXPECT_EQ(r, 0) << c.lt << " " << c.n;
        EXPECT_TRUE(pen.Entities().empty()) << c.lt << " " << c.n;
        EXPECT_EQ(pen.m_nDrawState, 5);
        EXPECT_EQ(pen.m_nElemCount, before);
        EXPECT_EQ(pen.m_nTuSuDepth, 0);
        // A plain line drawn afterwards must still land on "MINE" in colour 2, even though "OTHER"
        // and "4" were passed.
        pen.CBase_SGT::Draw_Line(0, 0, 1, 1);
        EXPECT_EQ(pen.Entities().back().layer, "MINE");
        EXPECT_EQ(pen.Entities().back().color, 2);
        if (c.notice) {
            EXPECT_EQ(lines.lines.size(), 1u);
            // The notice is the single recorded line, filed under code 0.
            EXPECT_TRUE(lines.Has(0, c.notice)) << c.lt;
        } else {
            EXPECT_TRUE(lines.lines.empty());
        }
    }
}

// After a drawn diagram, its entities are on the passed layer "OTHER" and the whole diagram counts
// as one element. The draw state and nesting depth are back as before, and the next plain line
// returns to "MINE" without the diagram's element kind.
TEST(ShelterValueDiagram, ADrawnDiagramGivesThePenBack) {
    const float v[3] = {1, 2, 3};
    Pen100 pen;
    pen.SetCurLayer("MINE");
    pen.m_nDrawState = 5;
    ASSERT_EQ(pen.Draw_LineNormalValue(6, 0, 0, 1000, 0, 3, v, 10, 2, nullptr, false, true, "OTHER", "4"), 1);
    EXPECT_EQ(pen.Entities().front().layer, "OTHER");
    EXPECT_EQ(pen.m_nDrawState, 5);
    EXPECT_EQ(pen.m_nElemCount, 1);
    EXPECT_EQ(pen.m_nTuSuDepth, 0);
    pen.CBase_SGT::Draw_Line(0, 0, 1, 1);
    EXPECT_EQ(pen.Entities().back().layer, "MINE");
    EXPECT_EQ(ElementKind(pen.Entities().back()), -1);
}

// Magnitude 0 takes the smallest signed value; magnitude 1 takes the smallest absolute value but
// returns it signed. Ties keep the first index: for {3,-1,1,2}, 1 and -1 tie in size, so the
// result is -1 at index 1. A count of 0 returns 0 with index -1.
TEST(ShelterValueDiagram, SmallestValueOrMagnitudeFirstOnTies) {
    const float a[4] = {3, -5, 2, -5}, b[4] = {3, -1, 1, 2};
    struct Case {
        const float* values;
        int count, magnitude;
        float value;
        int index;
    } cases[] = {{a, 4, 0, -5, 1}, {a, 4, 1, 2, 2}, {b, 4, 1, -1, 1}, {b, 4, 0, -1, 1}, {a, 1, 0, 3, 0}, {a, 0, 0, 0, -1}};
    for (const Case& c : cases) {
        // Starting at 99 shows the index is always written, even with -1 for an empty array.
        int index = 99;
        EXPECT_EQ(GetMinFloat(c.count, c.values, &index, c.magnitude), c.value) << c.count << " " << c.magnitude;
        EXPECT_EQ(index, c.index) << c.count << " " << c.magnitude;
    }
    // A null index pointer is accepted; only the value is returned.
    EXPECT_EQ(GetMinFloat(4, a, nullptr, 0), -5.0f);
}

}  // namespace
