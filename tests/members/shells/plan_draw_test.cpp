// The rectangular and hexagonal shells' drawings read back from their files:
// grids, truncated displacements, principal directions and angles, the edge
// schematics, and ezdxf's recover reader on every file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drawing/dxf.h"
#include "members/shells/rect_draw.h"
#include "members/shells/shell_data.h"
#include "members/shells/six_draw.h"
#include "support/edition_guard.h"
#include "support/ezdxf_check.h"
#include "support/message_recorder.h"
#include "support/work_folder.h"

namespace {

using kv::drawing::Entity;
using kv::drawing::EntityKind;

// Copies a drawing's entities of one kind in the order the drawing holds them. The edge schematic
// test indexes into the result (lines[1]), so that order matters.
std::vector<Entity> Of(const DXF& d, EntityKind kind) {
    std::vector<Entity> out;
    for (const Entity& e : d.Entities())
        if (e.kind == kind) out.push_back(e);
    return out;
}

// The texts of a drawing equal to `text`.
std::vector<Entity> Texts(const DXF& d, const std::string& text) {
    std::vector<Entity> out;
    // The match is exact, so a text with extra spaces or a longer text containing the word does
    // not count.
    for (const Entity& e : Of(d, EntityKind::Text))
        if (e.text == text) out.push_back(e);
    return out;
}

// The text standing at (x, y).
const Entity* TextAt(const std::vector<Entity>& texts, double x, double y) {
    // Only the insertion point (x1, y1) is compared, within 1e-3 on each axis, and the first match
    // is returned. It returns nullptr when nothing stands there, which is why callers check before
    // dereferencing.
    for (const Entity& e : texts)
        if (std::fabs(e.x1 - x) < 1e-3 && std::fabs(e.y1 - y) < 1e-3) return &e;
    return nullptr;
}

// Each test gets fresh instances of the three members below, and Read resolves every drawing's
// file name inside work.
class PlanDraw : public ::testing::Test {
protected:
    // The read is checked with EXPECT, not ASSERT. A failed read is reported with its file index
    // k, but the test goes on with whatever DXF came back.
    DXF Read(const CJsBaseData& data, int k) {
        DXF d;
        EXPECT_EQ(d.Read_FileDxf_To_Mem((work / data.GetDxfFileName(k)).c_str()), 1) << k;
        return d;
    }

    kv::test::WorkFolder work;
    kv::test::EditionGuard edition{2010};
    kv::test::MessageRecorder shown;
};

// ---------------------------------------------------------------- rectangle

TEST_F(PlanDraw, SquarePlanGridIsFortyBySixRowsAndSixColumns) {
    CRectBqData data;
    data.Calculate();
    CRectBqDraw draw(&data);
    DXF d;
    d.New_MemDxf();
    // The grid is drawn into an in-memory drawing, so no file is read back here.
    draw.DrawGrid(d);
    const std::vector<Entity> lines = Of(d, EntityKind::Line);
    // Six rows plus six columns give the twelve lines of the default 36-point plan.
    ASSERT_EQ(lines.size(), 12u);
    int rows = 0, columns = 0;
    for (const Entity& l : lines) {
        // Rows span x −20 to 20 and columns span y 2 to −38. The comparisons are exact, so any
        // rounding in the drawn coordinates fails them.
        if (l.y1 == l.y2 && l.x1 == -20 && l.x2 == 20) ++rows;
        if (l.x1 == l.x2 && l.y1 == 2 && l.y2 == -38) ++columns;
    }
    EXPECT_EQ(rows, 6);
    EXPECT_EQ(columns, 6);
    EXPECT_EQ(Of(d, EntityKind::Text).size(), 36u);
    // Each point's number stands one unit right of and one unit above its point.
    const std::vector<Entity> numbers = Of(d, EntityKind::Text);
    ASSERT_NE(TextAt(numbers, 21, -37), nullptr);  // point 36 at (20, −38)
    EXPECT_EQ(TextAt(numbers, 21, -37)->text, "36");
}

// The letters of the edge schematic in order along each edge.
std::string Letters(const std::vector<Entity>& texts, bool alongX, double at) {
    std::vector<std::pair<double, std::string>> found;
    for (const Entity& e : texts) {
        // Only single letters A to H count, so the longer bar and force labels drop out.
        if (e.text.size() != 1 || e.text[0] < 'A' || e.text[0] > 'H') continue;
        // The a-edges' letters stand between the b-edges' (x 0.2 and 9.5).
        if (alongX && (e.x1 < 0.3 || e.x1 > 9.4)) continue;
        // The coordinate across the edge must equal at, and the coordinate along the edge becomes
        // the sort key.
        if (std::fabs((alongX ? e.y1 : e.x1) - at) < 1e-3) found.push_back({alongX ? e.x1 : e.y1, e.text});
    }
    // Sorting by position joins the letters in drawing order. For the default a-edge that reads
    // EDCBAABCDE, symmetric about the middle.
    std::sort(found.begin(), found.end());
    std::string s;
    for (const auto& f : found) s += f.second;
    return s;
}

TEST_F(PlanDraw, RectangleEdgeSchematicFollowsThePlan) {
    // A longer b gives a taller drawing and more b-edge sections. For example, b 6 gives height 10
    // and ten letters, while b 9.6 gives height 16 and sixteen letters running from H down to A
    // and back.
    struct Case {
        float b;
        float height;
        const char* b_letters;      // upwards along a b-edge
        float left_bottom, left_top;  // the left half's a-edge bar texts
    } const cases[] = {{6.0f, 10, "EDCBAABCDE", -4, -8}, {9.6f, 16, "HGFEDCBAABCDEFGH", -7, -11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.b);
        CRectBqData data;
        data.b = c.b;
        data.Calculate();
        ASSERT_EQ(data.calc_ok, 1);
        // The edge schematic is written to file 12, which is read back just below.
        CRectBqDraw(&data).DrawEdgeBeams();
        const DXF d = Read(data, 12);
        const std::vector<Entity> lines = Of(d, EntityKind::Line);
        ASSERT_GE(lines.size(), 4u);
        // The second line drawn ends at the drawing's top right corner, (10, height).
        EXPECT_EQ(lines[1].x2, 10);
        EXPECT_EQ(lines[1].y2, c.height);
        const std::vector<Entity> texts = Of(d, EntityKind::Text);
        // Side a stays at its default, so both cases expect the same ten a-edge letters, at y 0.5
        // and at one unit below the top.
        EXPECT_EQ(Letters(texts, true, 0.5), "EDCBAABCDE");
        EXPECT_EQ(Letters(texts, true, c.height - 1), "EDCBAABCDE");
        EXPECT_EQ(Letters(texts, false, 0.2), c.b_letters);
        EXPECT_EQ(Letters(texts, false, 9.5), c.b_letters);
        // Section E of the left half of the a-edges, and of the right half.
        const Entity* bottom = TextAt(texts, 0.5, c.left_bottom);
        const Entity* top = TextAt(texts, 0.5, c.left_top);
        ASSERT_TRUE(bottom && top);
        // rfind with start position 0 returns 0 only when the text begins with the prefix, so this
        // is a starts-with check.
        EXPECT_EQ(bottom->text.rfind("下侧: ", 0), 0u);
        EXPECT_EQ(top->text.rfind("上侧: ", 0), 0u);
        EXPECT_EQ(bottom->rotation, 90);
        // The right half's texts are looked for at y −4 and −8 in both cases, unlike the left
        // half's, which move with the case.
        EXPECT_NE(TextAt(texts, 9.5, -4), nullptr);
        EXPECT_NE(TextAt(texts, 9.5, -8), nullptr);
    }
}

TEST_F(PlanDraw, WidePlanHasNineRowsFiveApart) {
    CRectBqData data;
    data.b = 9.6f;
    data.Calculate();
    // b 9.6 gives 54 points, nine rows of six.
    ASSERT_EQ(data.point_count, 54);
    CRectBqDraw draw(&data);
    // The first two points stand 5 apart in x. The last point lies eight row steps of 8 below y 2,
    // that is at −62.
    EXPECT_FLOAT_EQ(draw.pos[1].x - draw.pos[0].x, 5);
    EXPECT_FLOAT_EQ(draw.pos[53].y, 2 - 8 * 8);
    DXF d;
    d.New_MemDxf();
    draw.DrawGrid(d);
    // The grid has nine row lines and six column lines.
    EXPECT_EQ(Of(d, EntityKind::Line).size(), 9u + 6u);
}

TEST_F(PlanDraw, RectangleValuesTruncationPrincipalAnglesAndBars) {
    CRectBqData data;
    data.Calculate();
    CRectBqRecord& p = data.points[30];  // the centre, at (−20, −38)
    // Alfa is −π/4 radians, which the principal drawings write as −45.0 and 45.0.
    ASSERT_FLOAT_EQ(p.Alfa, -0.7853982f);
    // −0.0019 m is −1.9 mm, which is written truncated toward zero as "-1".
    p.OMiGa = -0.0019f;
    // With zero additional bars, both bar texts read "0.0".
    p.as_add[0] = p.as_add[1] = 0;
    CRectBqDraw draw(&data);
    // DrawAll writes every file read below, numbered 0 to 12.
    draw.DrawAll();

    const std::vector<Entity> shift = Of(Read(data, 8), EntityKind::Text);
    // The displacement text stands at the point plus (1, −2).
    ASSERT_NE(TextAt(shift, -19, -40), nullptr);
    EXPECT_EQ(TextAt(shift, -19, -40)->text, "-1");
    EXPECT_EQ(Texts(Read(data, 8), "位移(mm)").size(), 1u);

    const DXF nmax = Read(data, 9), nmin = Read(data, 10);
    // Here c ≈ 0.7071 and s ≈ −0.7071. The maximum's angle text therefore sits at (−19.29,
    // −38.71), and the minimum's, with s negated, at (−19.29, −37.29).
    const double c = std::cos(-0.7853982), s = std::sin(-0.7853982);
    const std::vector<Entity> maxTexts = Of(nmax, EntityKind::Text), minTexts = Of(nmin, EntityKind::Text);
    const Entity* maxAngle = TextAt(maxTexts, -20 + c, -38 + s);
    const Entity* minAngle = TextAt(minTexts, -20 + c, -38 - s);
    ASSERT_TRUE(maxAngle && minAngle);
    EXPECT_EQ(maxAngle->text, "-45.0");
    EXPECT_EQ(minAngle->text, "45.0");
    EXPECT_EQ(maxAngle->height, 0.5);
    EXPECT_NE(TextAt(maxTexts, -38, -20), nullptr);
    bool lowerRight = false;
    // The maximum direction is a line of length 2 from the point along (c, s), heading to the
    // lower right.
    for (const Entity& l : Of(nmax, EntityKind::Line))
        if (l.x1 == -20 && l.y1 == -38 && std::fabs(l.x2 - (-20 + 2 * c)) < 1e-4 && std::fabs(l.y2 - (-38 + 2 * s)) < 1e-4)
            lowerRight = true;
    EXPECT_TRUE(lowerRight);

    const std::vector<Entity> bars = Of(Read(data, 11), EntityKind::Text);
    // The top and bottom bar labels stand one above the other, 1.5 apart.
    ASSERT_NE(TextAt(bars, -19, -40), nullptr);
    EXPECT_EQ(TextAt(bars, -19, -40)->text, "上侧: 0.0");
    EXPECT_EQ(TextAt(bars, -19, -41.5)->text, "下侧: 0.0");
    EXPECT_EQ(TextAt(bars, -19, -40)->style, "HZ");

    // The skip comes after every drawing check, so those checks still count when the outside
    // reader is absent.
    const std::string py = kv::test::PythonWithEzdxf();
    if (py.empty()) GTEST_SKIP() << "python3-ezdxf is missing: the outside reader check did not run";
    // The reader is run on all thirteen rectangle files, 0 to 12.
    for (int k = 0; k < 13; ++k) EXPECT_TRUE(kv::test::EzdxfRecoverPasses(py, work / data.GetDxfFileName(k))) << k;
}

TEST_F(PlanDraw, RectangleKeyMarksTheComputedQuarterInColourOne) {
    CRectBqData data;
    data.Calculate();
    CRectBqDraw draw(&data);
    DXF d;
    d.New_MemDxf();
    draw.DrawKey(d);
    // Exactly four lines are in colour 1, and each starts inside the 2.5 by 2.5 square x −32.5 to
    // −30, y −27.5 to −25.
    int quarter = 0;
    for (const Entity& l : Of(d, EntityKind::Line))
        if (l.color == 1) {
            ++quarter;
            EXPECT_TRUE(l.x1 >= -32.5 && l.x1 <= -30 && l.y1 <= -25 && l.y1 >= -27.5);
        }
    EXPECT_EQ(quarter, 4);
    // at(0) throws if there is no "b" text, and gtest reports the exception as a failure.
    EXPECT_EQ(Texts(d, "b").at(0).rotation, 90);
}

TEST_F(PlanDraw, DisplacementsBeyondWhatAnIntHoldsAreWrittenInFull) {
    // A diverging run's displacement has no whole-millimetre int: it is
    // written as the number it is, on the rectangle and the hexagon alike.
    struct Case {
        float metres;
        const char* text;
    } const cases[] = {{-0.0019f, "-1"}, {2e6f, "2000000000"}, {3e6f, "3000000000"}, {-1e10f, "-10000000000000"}};
    for (const Case& c : cases) {
        CRectBqData rect;
        rect.Calculate();
        rect.points[30].OMiGa = c.metres;
        // The rectangle's displacements go to file 8 and the hexagon's to file 6. The rectangle's
        // value stands at (+1, −2) from its point, the hexagon's at (+1, −3).
        CRectBqDraw(&rect).DrawQuantity(8);
        const std::vector<Entity> rectTexts = Of(Read(rect, 8), EntityKind::Text);
        const Entity* r = TextAt(rectTexts, -19, -40);
        ASSERT_NE(r, nullptr) << c.text;
        EXPECT_EQ(r->text, c.text);
        CSixBqData six;
        six.Calculate();
        six.points[3].OMiGa = c.metres;
        CSixBqDraw draw(&six);
        draw.DrawQuantity(6);
        const std::vector<Entity> sixTexts = Of(Read(six, 6), EntityKind::Text);
        const Entity* h = TextAt(sixTexts, draw.pos[3].x + 1, draw.pos[3].y - 3);
        ASSERT_NE(h, nullptr) << c.text;
        EXPECT_EQ(h->text, c.text);
    }
}

// ---------------------------------------------------------------- hexagon

TEST_F(PlanDraw, HexagonValuesNumbersAndTitle) {
    CSixBqData data;
    data.Calculate();
    ASSERT_EQ(data.calc_ok, 1);
    // −0.0006 m is −0.6 mm, which truncates to "0", not "-0".
    data.points[3].OMiGa = -0.0006f;
    CSixBqDraw draw(&data);
    draw.DrawAll();
    const DXF nx = Read(data, 0);
    const std::vector<Entity> texts = Of(nx, EntityKind::Text);
    int values = 0;
    // The fifteen points lie in rows of five, four, three, two and one.
    for (int i = 0; i < 15; ++i) {
        const Entity* v = TextAt(texts, draw.pos[i].x + 1, draw.pos[i].y - 3);
        if (v && v->height == 2.5) ++values;
        // These are the last points of each row. Their numbers stand three units right of the
        // point instead of one.
        const bool last = i == 4 || i == 8 || i == 11 || i == 13 || i == 14;
        const Entity* n = TextAt(texts, draw.pos[i].x + (last ? 3 : 1), draw.pos[i].y + 1);
        ASSERT_NE(n, nullptr) << i;
        // Point numbers are 1-based.
        EXPECT_EQ(n->text, std::to_string(i + 1));
    }
    EXPECT_EQ(values, 15);
    const Entity* title = TextAt(texts, -50, -40);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "Nx(kN/m)");
    EXPECT_EQ(title->style, "HZ");
    // The single top point lies four row steps of √3·60/4 below the first row, about −103.92.
    EXPECT_FLOAT_EQ(draw.pos[14].y, -4 * std::sqrt(3.0f) * 60 / 4);
    EXPECT_EQ(draw.pos[4].x, 60);

    const std::vector<Entity> shifts = Of(Read(data, 6), EntityKind::Text);
    const Entity* shift = TextAt(shifts, draw.pos[3].x + 1, draw.pos[3].y - 3);
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(shift->text, "0");

    const std::string py = kv::test::PythonWithEzdxf();
    if (py.empty()) GTEST_SKIP() << "python3-ezdxf is missing: the outside reader check did not run";
    // The reader is run on all eleven hexagon files, 0 to 10.
    for (int k = 0; k < 11; ++k) EXPECT_TRUE(kv::test::EzdxfRecoverPasses(py, work / data.GetDxfFileName(k))) << k;
}

TEST_F(PlanDraw, HexagonCentrePrincipalDirections) {
    CSixBqData data;
    data.Calculate();
    ASSERT_FLOAT_EQ(data.points[14].Alfa, -0.7853982f);
    CSixBqDraw draw(&data);
    // The maximum direction goes to file 7 and the minimum to file 8.
    draw.DrawPrincipal(7);
    draw.DrawPrincipal(8);
    const float x = draw.pos[14].x, y = draw.pos[14].y;
    struct Case {
        int k;
        double dy_sign;  // the direction's y against the point
        const char* angle;
    } const cases[] = {{7, -1, "-45.0"}, {8, 1, "45.0"}};
    for (const Case& c : cases) {
        const DXF d = Read(data, c.k);
        // h ≈ 0.7071 is each component of a unit step at 45°.
        const double h = std::sqrt(2.0) / 2;
        const std::vector<Entity> texts = Of(d, EntityKind::Text);
        const Entity* angle = TextAt(texts, x + h, y + c.dy_sign * h);
        ASSERT_NE(angle, nullptr) << c.k;
        EXPECT_EQ(angle->text, c.angle);
        bool drawn = false;
        for (const Entity& l : Of(d, EntityKind::Line))
            if (std::fabs(l.x1 - x) < 1e-3 && std::fabs(l.y1 - y) < 1e-3 && l.x2 > x + 1.4 &&
                (l.y2 - y) * c.dy_sign > 1.4)
                drawn = true;
        EXPECT_TRUE(drawn) << c.k;
    }
}

TEST_F(PlanDraw, HexagonEdgeLettersWithTheCornerAtBothEnds) {
    CSixBqData data;
    data.Calculate();
    CSixBqDraw(&data).DrawEdgeBeam();
    const std::vector<Entity> texts = Of(Read(data, 10), EntityKind::Text);
    std::vector<std::pair<double, std::string>> letters;
    for (const Entity& e : texts)
        if (e.y1 == -0.7 || std::fabs(e.y1 + 0.7) < 1e-4) letters.push_back({e.x1, e.text});
    std::sort(letters.begin(), letters.end());
    std::string order;
    for (const auto& l : letters) order += l.second;
    EXPECT_EQ(order, "EDCBAABCDE");
    // The corner's force and bars stand at both ends, rotated like the others.
    for (double x : {0.0, 8.0}) {
        // At x 0 and x 8, the force stands at y 0.8 and the other two texts at y −3 and −5.5.
        const Entity* force = TextAt(texts, x, 0.8);
        ASSERT_NE(force, nullptr);
        EXPECT_EQ(force->rotation, 90);
        EXPECT_NE(TextAt(texts, x, -5.5), nullptr);
        EXPECT_NE(TextAt(texts, x, -3), nullptr);
    }
}

}  // namespace
