// Radius leaders, arcs through three points, bar arcs, supports, load diagrams
// and ground marks of the shelter section drawings.
#include <gtest/gtest.h>

#include <cmath>

#include "support/error_lines.h"
#include "shelter_draw_test_util.h"

using namespace kv::test;

namespace {

constexpr double kPi = 3.14159265358979;

const Entity& OnlyLeader(const DXF& d) {
    auto p = Of(d, EntityKind::Polyline);
    EXPECT_EQ(p.size(), 1u);
    return *p.front();
}

TEST(ShelterPrimitives, RadiusLeaderBreaksOnlyFromTwentyFivePaperMillimetres) {
    struct Case {
        float r;
        int broken;
        std::size_t points;
    } cases[] = {{2499, 1, 3}, {2500, 1, 5}, {2500, 0, 3}, {8000, 1, 5}};
    for (const Case& c : cases) {
        Pen100 pen;  // u = 100
        ASSERT_EQ(pen.Draw_RadiusLeader(c.broken, 0, 0, c.r, 0, "R=1", 2.5f), 1);
        const Entity& pl = OnlyLeader(pen);
        ASSERT_EQ(pl.vertices.size(), c.points) << c.r << " " << c.broken;
        // On the arc, 3u in with the arrow head's full width, and to the centre when straight.
        EXPECT_TRUE(Near(pl.vertices[0].x, c.r) && Near(pl.vertices[0].y, 0));
        EXPECT_TRUE(Near(pl.vertices[1].x, c.r - 300));
        EXPECT_DOUBLE_EQ(pl.vertices[0].startWidth, 0);
        EXPECT_DOUBLE_EQ(pl.vertices[0].endWidth, 100);
        if (c.points == 3) {
            EXPECT_TRUE(Near(pl.vertices[2].x, 0) && Near(pl.vertices[2].y, 0));
        }
        EXPECT_EQ(pl.layer, "DIM");
        EXPECT_EQ(ElementKind(pl), 8);
    }
}

TEST(ShelterPrimitives, RadiusLeaderJogAndTextSideByDirection) {
    // Exactly 90° and 270° belong to the right half: jog a − 45°, text "BL".
    struct Case {
        float deg;
        double jog;  // direction of P2 → P3, degrees
        int vAlign, hAlign;
    } cases[] = {{90, 45, 0, 0}, {270, 225, 0, 0}, {180, 225, 3, 0}, {91, 136, 3, 0}};
    for (const Case& c : cases) {
        Pen100 pen;
        pen.Draw_RadiusLeader(1, 0, 0, 5000, c.deg, "R=5000", 2.5f);
        const Entity& pl = OnlyLeader(pen);
        ASSERT_EQ(pl.vertices.size(), 5u);
        const double jog = std::atan2(pl.vertices[3].y - pl.vertices[2].y, pl.vertices[3].x - pl.vertices[2].x) * 180 / kPi;
        EXPECT_NEAR(std::fmod(jog + 360, 360), c.jog, 0.01) << c.deg;
        EXPECT_NEAR(std::hypot(pl.vertices[3].y - pl.vertices[2].y, pl.vertices[3].x - pl.vertices[2].x), 300, 0.1);
        const Entity* t = TextOf(pen, "R=5000");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->vAlign, c.vAlign) << c.deg;
        EXPECT_EQ(t->hAlign, c.hAlign);
        EXPECT_NEAR(t->height, 250, 1e-3);
        // 15u in from the arc.
        const double a = c.deg * kPi / 180;
        EXPECT_TRUE(Near(t->x1, 3500 * std::cos(a)) && Near(t->y1, 3500 * std::sin(a))) << c.deg;
    }
}

TEST(ShelterPrimitives, RadiusLeaderWithoutTextDrawsNoText) {
    Pen100 pen;
    pen.Draw_RadiusLeader(1, 0, 0, 5000, 30, nullptr, 2.5f);
    EXPECT_TRUE(Of(pen, EntityKind::Text).empty());
    EXPECT_EQ(Of(pen, EntityKind::Polyline).size(), 1u);
}

TEST(ShelterPrimitives, ArcThroughThreePointsRunsCounterClockwiseFromTheFirst) {
    // The first point at 270°, the third at 90°: the arc goes on through 0°
    // to 450°, never back through 180°.
    Pen100 pen;
    const float x[3] = {0, 1000, 0}, y[3] = {-1000, 0, 1000};
    ASSERT_EQ(pen.Draw_Arc3Points(CPenSGT::LT_FINE, x, y, true, nullptr, "3"), 1);
    auto arcs = Of(pen, EntityKind::Arc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0]->radius, 1000, 1e-3);
    EXPECT_NEAR(arcs[0]->startAngle, 270, 1e-3);
    EXPECT_NEAR(kv::drawing::SweepDegrees(arcs[0]->startAngle, arcs[0]->endAngle), 180, 1e-3);
    EXPECT_EQ(arcs[0]->color, 3);

    const float lx[3] = {0, 1, 2}, ly[3] = {0, 1, 2};
    Pen100 none;
    EXPECT_EQ(none.Draw_Arc3Points(CPenSGT::LT_FINE, lx, ly, true, nullptr, nullptr), 0);
    EXPECT_EQ(none.Draw_SteelArc3Points(lx, ly, 2), 0);
    EXPECT_EQ(none.Draw_Arc3Points(CPenSGT::LT_FINE, nullptr, ly, true, nullptr, nullptr), 0);
    EXPECT_TRUE(none.Entities().empty());
}

TEST(ShelterPrimitives, SteelArcLayerAndWidthFollowTheBarKind) {
    Pen100 probe;
    struct Case {
        int kind, steelType, width;
    } cases[] = {{0, 0, 0}, {1, 2, 1}, {2, 999, 2}, {7, 999, 2}};
    for (const Case& c : cases) {
        Pen100 pen;
        char layer[100];
        ASSERT_TRUE(pen.m_LayerManager.GetSteelLyr(c.steelType, layer, sizeof layer));
        ASSERT_EQ(pen.Draw_SteelArc(0, 0, 1000, 0, 90, c.kind), 1);
        auto p = Of(pen, EntityKind::Polyline);
        ASSERT_EQ(p.size(), 1u) << c.kind;
        EXPECT_EQ(p[0]->layer, layer) << c.kind;
        EXPECT_NEAR(p[0]->vertices[0].startWidth, pen.m_fSteelWidth[c.width] * 100, 1e-3) << c.kind;
        EXPECT_EQ(ElementKind(*p[0]), 24);
    }
    EXPECT_NE(probe.m_fSteelWidth[2], probe.m_fSteelWidth[1]);
}

TEST(ShelterPrimitives, SupportsStandOnTheirGroundLines) {
    // Fixed: the ground line through the foot; hinged and elastic: 6u below it.
    struct Case {
        int type;
        double ground;
        std::size_t circles;
    } cases[] = {{0, -600, 1}, {1, 0, 0}, {2, -600, 0}};
    for (const Case& c : cases) {
        Pen100 pen;
        ASSERT_EQ(pen.Draw_Support(1000, 0, c.type, nullptr, nullptr), 1);
        EXPECT_TRUE(HasSegment(pen, 1600, c.ground, 400, c.ground)) << c.type;
        EXPECT_EQ(Of(pen, EntityKind::Circle).size(), c.circles);
        for (const Entity& e : pen.Entities()) {
            EXPECT_EQ(e.layer, "SUPPORT");
            EXPECT_EQ(ElementKind(e), 37);
            EXPECT_GE(std::min(e.y1, e.y2), c.ground - 200) << c.type;  // the hatch is short
        }
    }
    Pen100 elastic;
    elastic.Draw_Support(0, 0, 2, nullptr, "2");
    // The zig-zag runs from the foot down to the ground line.
    EXPECT_TRUE(HasSegment(elastic, 0, 0, 50 / std::tan(kPi / 6) , -50, 0.5));
    EXPECT_TRUE(HasSegment(elastic, -50 / std::tan(kPi / 6), -550, 0, -600, 0.5));
    EXPECT_EQ(elastic.Entities().front().color, 2);
}

TEST(ShelterPrimitives, UnknownSupportTypeIsReportedAndNothingDrawn) {
    ErrorLines lines;
    Pen100 pen;
    EXPECT_EQ(pen.Draw_Support(0, 0, 3, nullptr, nullptr), 0);
    EXPECT_TRUE(lines.Has(301, "支座类型错误！"));
    EXPECT_TRUE(pen.Entities().empty());
}

// Lines with an end at the point: an arrow leaves its shaft and two head lines
// there, a plain ordinate one line.
int LinesAt(const DXF& d, double x, double y) {
    int n = 0;
    for (const Entity* e : Of(d, EntityKind::Line))
        if ((Near(e->x2, x) && Near(e->y2, y)) || (Near(e->x1, x) && Near(e->y1, y))) ++n;
    return n;
}

TEST(ShelterPrimitives, LoadDiagramScalesToEightPaperMillimetresWithArrowsAndValues) {
    Pen100 pen;
    const float x[2] = {0, 300}, y[2] = {0, 0}, v[2] = {-20, -8};  // 3u long: one step, both ends
    ASSERT_EQ(pen.Draw_LineLoad(2, x, y, v, 1, 0, nullptr, "2", 2.5f), 1);
    // Side 0 puts positive values left of the travel (above); these lie below.
    EXPECT_TRUE(HasSegment(pen, 0, -800, 300, -320));
    // 8u ordinate: an arrow; 3.2u: a plain line, no head.
    // (the base line ends at both points too)
    EXPECT_EQ(LinesAt(pen, 0, 0), 4);
    EXPECT_EQ(LinesAt(pen, 300, 0), 2);
    const Entity* first = TextOf(pen, "-20.00");
    const Entity* last = TextOf(pen, "-8.00");
    ASSERT_TRUE(first && last);
    EXPECT_NEAR(first->height, 250, 1e-3);
    EXPECT_TRUE(Near(first->x1, 0) && Near(first->y1, -800));
    EXPECT_EQ(first->vAlign, 3);  // "TL" at the start on side 0
    EXPECT_EQ(last->vAlign, 0);
    for (const Entity& e : pen.Entities()) EXPECT_EQ(e.color, 2);
}

TEST(ShelterPrimitives, LoadDiagramArrowsAboutEveryFivePaperMillimetres) {
    Pen100 pen;
    const float x[3] = {0, 0, 1200}, y[3] = {0, 1200, 1200}, v[3] = {10, 10, 10};
    pen.Draw_LineLoad(3, x, y, v, 0, 1, nullptr, nullptr, 2.5f);
    // 12u per leg: ceil(12 / 5) = 3 steps, four arrows on each leg.
    EXPECT_EQ(Of(pen, EntityKind::Text).size(), 0u);
    // Side 1 puts the first leg's ordinates to the right (+x).
    EXPECT_TRUE(HasSegment(pen, 800, 0, 800, 1200));
    EXPECT_EQ(LinesAt(pen, 0, 800), 3);
    EXPECT_EQ(LinesAt(pen, 400, 1200), 3);
}

TEST(ShelterPrimitives, LoadDiagramValuesNeverStandOnTheirHeads) {
    // Right of an upward base line the arrows point left (180°): the values
    // are turned half round and aligned from the other corner instead.
    Pen100 pen;
    const float x[2] = {0, 0}, y[2] = {0, 1000}, v[2] = {5, 5};
    pen.Draw_LineLoad(2, x, y, v, 1, 1, nullptr, nullptr, 2.5f);
    auto texts = Of(pen, EntityKind::Text);
    ASSERT_EQ(texts.size(), 2u);
    for (const Entity* t : texts) {
        EXPECT_NEAR(t->rotation, 0, 1e-6);
        EXPECT_EQ(t->hAlign, 2);
        EXPECT_NEAR(t->x1, 800, 1e-3);
    }
    EXPECT_EQ(texts[0]->vAlign, 3);  // "BL" turned
    EXPECT_EQ(texts[1]->vAlign, 0);
}

TEST(ShelterPrimitives, LoadDiagramOfNothingDrawsItsBaseLinesOnly) {
    Pen100 pen;
    const float x[2] = {0, 1000}, y[2] = {0, 0}, v[2] = {0, 0};
    ASSERT_EQ(pen.Draw_LineLoad(2, x, y, v, 1, 0, nullptr, nullptr, 2.5f), 1);
    ASSERT_EQ(pen.Entities().size(), 1u);
    EXPECT_TRUE(HasSegment(pen, 0, 0, 1000, 0));
    EXPECT_TRUE(AllFinite(pen));
}

TEST(ShelterPrimitives, GroundMarkNarrowsAwayFromItsLevel) {
    for (int side : {0, 1}) {
        Pen100 pen;
        pen.Draw_GroundMark(0, 0, side, nullptr, "4");
        const double s = side == 0 ? 1 : -1;
        EXPECT_TRUE(HasSegment(pen, -300, 0, 300, 0));
        EXPECT_TRUE(HasSegment(pen, -200, s * 100, 200, s * 100)) << side;
        EXPECT_TRUE(HasSegment(pen, -100, s * 200, 100, s * 200)) << side;
    }
}

}  // namespace
