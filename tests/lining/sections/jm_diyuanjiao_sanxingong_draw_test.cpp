// The drawings of section types 4 (rounded bottom corners) and 6 (three-centred
// top): sketch dimensions, outline labels and faces, grouting, both sides of
// the diagrams, seismic effects and the files a run writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "drawing/base_sgt.h"
#include "lining/engine/lining_text.h"
#include "lining/sections/drawing_checks.h"
#include "lining/sections/tunnel_lining_data.h"
#include "support/ezdxf_check.h"
#include "support/work_folder.h"

using kv::drawing::Entity;
using kv::drawing::EntityKind;
using kv::test::AllFinite;
using kv::test::ExpectSameLines;
using kv::test::F;
using kv::test::HasText;
using kv::test::LineEnds;
using kv::test::Lines;
using kv::test::Of;
using kv::test::Texts;

namespace {

// Degrees-to-radians factor: multiplying an angle in degrees by it gives radians, and dividing a
// radian result by it (as with atan2 below) gives degrees.
constexpr double kDeg = 3.14159265358979 / 180;

// True when at least one line end lies at (x, y), however many line ends meet there.
bool HasLineEnd(const CBase_SGT& d, double x, double y) { return LineEnds(d, x, y) > 0; }

// Each check starts from a fresh, empty drawing owned by the unique_ptr, so entity counts and
// "empty" checks only see what the call under test added.
std::unique_ptr<CBase_SGT> Drawing() { return CTunnelLiningData::NewDxf(); }

// The converged node states of the lining's current section at n elements a part.
template <class Section>
std::vector<double> Nodes(Section& section, int n) {
    // Every caller solves with the same m_nMaxDieDai of 30, so the node values do not depend on
    // the record's default.
    section.m_nMaxDieDai = 30;
    // Solve is given n elements per part and a null second argument; the returned nodes are used
    // even if the status check below fails.
    const kv::lining::DriverResult run = section.Solve(n, nullptr);
    // EXPECT, not ASSERT, so the helper can still return the nodes; a bad status is reported
    // against the calling test.
    EXPECT_EQ(run.status, 0);
    return run.nodes;
}

}  // namespace

// ---- type 4

TEST(DiYuanJiaoDrawing, SketchDimensionsStandWhereTheirMembersAre) {
    CTunnelLiningData lining;
    CJmYuanGongZhiQiangDiYuanJiao& jm = lining.m_JmYuanGongZhiQiangDiYuanJiao;
    auto d = Drawing();
    ASSERT_EQ(jm.DrawJsJt(d.get()), 0);
    // Worked geometry of the default record: R = (3 + 0.5) / sin 60° = 3.5 / 0.8660 ≈ 4.0415.
    const double b = 3, rc = 0.5, H = 6, t = 0.6, R = (b + rc) / std::sin(60 * kDeg);
    // yc = 0.5 + 6 − 4.0415 × 0.5 ≈ 4.4793, so the top lies at yc + R ≈ 8.5208 and s = 1000 /
    // 8.5208 ≈ 117.36: the whole height fits 1000 drawing units; h is the text height.
    const double yc = rc + H - R * std::cos(60 * kDeg), s = 1000 / (yc + R), h = 40;
    // DrawJsJt must have chosen the scale itself, so the expected text positions below can use s.
    ASSERT_NEAR(jm.m_fBiLi, s, 1e-3);

    // The thicknesses: the floor's and the wall's with arrows of 2h, the crown's
    // of 4h; the springing's along its radius at 150°.
    EXPECT_TRUE(HasText(*d, "0.600", -b / 2 * s - 0.2 * h, t / 2 * s + h, 90));
    // The wall's label sits right of its inner face, mid-wall: x = −3.2 × 117.36 + 40 ≈ −335.6, y
    // = 3.5 × 117.36 + 8 ≈ 418.8.
    EXPECT_TRUE(HasText(*d, "0.600", (-b - rc + t / 2) * s + h, (rc + H / 2) * s + 0.2 * h, 0));
    EXPECT_TRUE(HasText(*d, "0.600", -0.4 * h, (yc + R - t / 2) * s - 4 * h, 90));
    // Four in all: floor, wall, crown and springing; the springing's one is only counted, not
    // placed.
    EXPECT_EQ(Texts(*d, "0.600").size(), 4u);
    // The corner's radius at 225° from its centre, its value beside the middle.
    const double mx = (-b + rc / 2 * std::cos(225 * kDeg)) * s, my = (rc + rc / 2 * std::sin(225 * kDeg)) * s;
    // The value stands 2h right and h above that midpoint, turned to the radius's own 225°.
    EXPECT_TRUE(HasText(*d, "0.500", mx + 2 * h, my + h, 225));
    // The crown's radius at 90° + α/2 and its half angle.
    EXPECT_TRUE(HasText(*d, F("%.3f", R), R / 2 * std::cos(120 * kDeg) * s, (yc + R / 2 * std::sin(120 * kDeg)) * s,
                        120));
    // The half angle is printed once with one decimal; α/2 = 60° here.
    EXPECT_EQ(Texts(*d, "60.0").size(), 1u);
    // The half-width below the floor, the wall's height beside the wall from the
    // corner's top to the springing, five text heights off.
    const auto half = Texts(*d, "3.000");
    // Exactly one "3.000": the half-width, not the full 6 m span.
    ASSERT_EQ(half.size(), 1u);
    EXPECT_NEAR(half[0]->x1, -b / 2 * s, 0.01);
    // Between −5h and −4h, that is −200 to −160 units, below the floor.
    EXPECT_GT(half[0]->y1, -5 * h);
    EXPECT_LT(half[0]->y1, -4 * h);
    // Only texts turned ±90° are counted, so any other "6.000" text is left out of the wall-height
    // check.
    int walls = 0;
    for (const Entity* x : Texts(*d, "6.000")) {
        if (std::fabs(std::fabs(x->rotation) - 90) > 1e-6) continue;
        ++walls;
        // Centred between the corner's top (0.5) and the springing (6.5): 3.5 × s ≈ 410.8.
        EXPECT_NEAR(x->y1, (rc + H / 2) * s, 0.01);
        // Between 5 and 6 text heights left of the wall's outer edge at −3.5 × s.
        EXPECT_LT(x->x1, -(b + rc) * s - 5 * h);
        EXPECT_GT(x->x1, -(b + rc) * s - 6 * h);
    }
    EXPECT_EQ(walls, 1);
    // No coordinate in the drawing is NaN or infinite.
    EXPECT_TRUE(AllFinite(*d));
}

TEST(DiYuanJiaoDrawing, OutlineLabelsCornersWallsAndCrownWithTheirOwnAreas) {
    CTunnelLiningData lining;
    // With m_PeiJin.m_bDuiCheng cleared, each face's area comes from its own slot.
    lining.m_PeiJin.m_bDuiCheng = 0;
    CJmYuanGongZhiQiangDiYuanJiao& jm = lining.m_JmYuanGongZhiQiangDiYuanJiao;
    // Two values per part (four parts), the tens digit naming the part and the units the face, so
    // a swapped slot shows up as a wrong label.
    const float areas[8] = {11, 12, 21, 22, 31, 32, 41, 42};
    std::copy(areas, areas + 8, jm.m_fPartAs);
    // At scale 100 one metre is 100 units: the floor's end at b = 3 becomes x = ±300.
    jm.m_fBiLi = 100;
    auto d = Drawing();
    ASSERT_EQ(jm.DrawJieMian(d.get()), 0);
    // mid = 3.3 × 100 = 330, the height the wall labels are centred on; top is the whole section
    // height in units.
    const double top = jm.GetHeightTotal() * 100, mid = (0.6 + 6) / 2 * 100, h = 40;
    // cy = 0.14 × 0.5 × 100 = 7: the corner labels are placed about that height, one above it
    // (+0.2h) and one below (−1.2h).
    const double cy = 0.14 * 0.5 * 100;  // the corners' labels, text height h
    struct Label {
        const char* text;
        double x, y, rotation;
    } labels[] = {{"11.0", 0, 6, 0},           {"12.0", 0, -36, 0},
                  {"21.0", -325, cy + 0.2 * h, -45}, {"22.0", -325, cy - 1.2 * h, -45},
                  {"21.0", 325, cy + 0.2 * h, 45},   {"22.0", 325, cy - 1.2 * h, 45},
                  {"31.0", -314, mid, 90},         {"32.0", -356, mid, 90},
                  {"31.0", 344, mid, 90},          {"32.0", 386, mid, 90},
                  {"41.0", 0, top - 36, 0},        {"42.0", 0, top + 6, 0}};
    // The text and x are printed on failure so a label found on the wrong side can be told apart.
    for (const Label& l : labels) EXPECT_TRUE(HasText(*d, l.text, l.x, l.y, l.rotation)) << l.text << " " << l.x;
    // Twelve in all: two each for floor and crown, four each for corners and walls; any extra text
    // fails.
    EXPECT_EQ(Of(*d, EntityKind::Text).size(), 12u);
}

TEST(DiYuanJiaoDrawing, TheCornerFacesRunFromTheFloorFacesToTheWallFaces) {
    CTunnelLiningData lining;
    CJmYuanGongZhiQiangDiYuanJiao& jm = lining.m_JmYuanGongZhiQiangDiYuanJiao;
    // With the wall at 0.8, its faces stand 0.4 off the axis at 3.5, i.e. x = ±310 and ±390.
    jm.m_fCeQiangHouDu = 0.8f;  // the corners thicken from 0.6 to 0.8: drawn as polylines
    jm.m_fBiLi = 100;
    auto d = Drawing();
    ASSERT_EQ(jm.DrawOutline(d.get()), 0);
    for (double sigma : {-1.0, 1.0}) {
        for (double face : {-1.0, 1.0}) {
            // Each face leaves the floor's face at x = ±b and meets its wall face
            // at the corner's top.
            EXPECT_EQ(LineEnds(*d, sigma * 300, face * 30), 2) << sigma << " " << face;
            // Example: sigma = −1, face = 1 gives −(350 + 40) = −390, the left wall's outer face.
            const double wallX = sigma * (350 + face * 40);
            // The wall face starts at the corner's top, y = rc × 100 = 50, where the corner face
            // also ends.
            EXPECT_EQ(LineEnds(*d, wallX, 50), 2) << sigma << " " << face;
            bool wall = false;
            // A vertical line at wallX whose lower end is at y = 50: the wall face itself, not
            // just a matching end.
            for (const Entity* e : Of(*d, EntityKind::Line))
                wall = wall || (std::fabs(e->x1 - wallX) < 1e-3 && std::fabs(e->x2 - wallX) < 1e-3 &&
                                std::fabs(std::min(e->y1, e->y2) - 50) < 1e-3);
            EXPECT_TRUE(wall) << sigma << " " << face;
        }
    }
}

TEST(DiYuanJiaoDrawing, EachCornerTakesSixGroutingArrowsFromTheFloorToTheWall) {
    CTunnelLiningData lining;
    CJmYuanGongZhiQiangDiYuanJiao& jm = lining.m_JmYuanGongZhiQiangDiYuanJiao;
    jm.m_fBiLi = 100;
    lining.m_HeZaiCanShu.m_fQiTaGuanJiang = 50;
    auto d = Drawing();
    ASSERT_EQ(jm.DrawGuanJiang(d.get()), 0);
    // e is the drawn depth of the load in metres; face = 0.5 + 0.3 = 0.8 is the corner's outer
    // face radius (corner radius plus half the thickness).
    const double e = 50 * jm.m_fHeZaiBiLi / 100, face = 0.5 + 0.3;
    const auto value = Texts(*d, "50.0");
    ASSERT_EQ(value.size(), 1u);
    // The value is drawn 60 units above the load line, which lies e below the floor's outer face
    // at −0.3.
    EXPECT_NEAR(value[0]->y1, (-0.3 - e) * 100 + 60, 1e-3);
    // Arrows from the load arc onto the corner's outer face: the angles they
    // meet it at, about each corner's centre. The floor's last arrow and the
    // wall's first one lie on the corner's ends as well.
    for (double sigma : {-1.0, 1.0}) {
        std::map<long, int> angles;
        for (const Entity* l : Of(*d, EntityKind::Line)) {
            // Both ends are taken into metres about the corner's centre (±3, 0.5).
            const double sx = l->x1 / 100 - sigma * 3, sy = l->y1 / 100 - 0.5;
            const double ex = l->x2 / 100 - sigma * 3, ey = l->y2 / 100 - 0.5;
            // Keep only lines starting on the load arc (radius 0.8 + e) and ending on the outer
            // face (radius 0.8).
            if (std::fabs(std::hypot(sx, sy) - (face + e)) > 1e-4 || std::fabs(std::hypot(ex, ey) - face) > 1e-4)
                continue;
            // The cross product of the two end vectors is zero only when both lie on one ray
            // through the centre.
            if (std::fabs(sx * ey - sy * ex) > 1e-4) continue;  // not radial
            // Angles go to [0, 360) and are rounded, so −90° is keyed as 270.
            ++angles[std::lround(std::fmod(std::atan2(ey, ex) / kDeg + 360, 360))];
        }
        // 90° split into five steps of 18°; the two end angles count twice because the floor's
        // last arrow and the wall's first lie on them as well.
        const std::map<long, int> want =
            sigma > 0 ? std::map<long, int>{{270, 2}, {288, 1}, {306, 1}, {324, 1}, {342, 1}, {0, 2}}
                      : std::map<long, int>{{180, 2}, {198, 1}, {216, 1}, {234, 1}, {252, 1}, {270, 2}};
        EXPECT_EQ(angles, want) << sigma;
    }
}

TEST(DiYuanJiaoDrawing, LabelsOfADiagramWhoseValuesAreAllNought) {
    // On the axis every label takes its "above" or "right" place.
    CTunnelLiningData lining;
    CJmYuanGongZhiQiangDiYuanJiao& jm = lining.m_JmYuanGongZhiQiangDiYuanJiao;
    jm.m_fBiLi = 100;
    // Two elements per part, so each part has three nodes.
    const int n = 2;
    // 4 parts × 3 nodes × 6 values = 72 zeros, laid out as (part × (n + 1) + node) × 6 + value.
    const std::vector<double> nodes(4 * (n + 1) * 6, 0.0);
    // b is the floor end, w the wall axis, foot the corner's top (0.5 m) and top the springing
    // (6.5 m), all in units at scale 100.
    const double h = 40, b = 300, w = 350, foot = 50, top = 650, crown = jm.GetHeightTotal() * 100;
    struct Case {
        int side;
        std::vector<std::pair<double, double>> at;
    } cases[] = {{1, {{-2 * h, 2 * h}, {-b - 2 * h, 2 * h}, {-w + h, foot - h}, {-w + h, top - h}, {-2 * h, crown + 2 * h}}},
                 {0, {{b - 2 * h, 2 * h}, {w + h, foot - h}, {w + h, top - h}}}};
    for (const Case& c : cases) {
        auto d = Drawing();
        // Every label of a zero diagram must read "0.0".
        ASSERT_EQ(jm.DrawNeiLi(d.get(), 2, n, nodes.data(), c.side), 0);
        EXPECT_EQ(Texts(*d, "0.0").size(), c.at.size()) << c.side;
        for (const auto& [x, y] : c.at) EXPECT_TRUE(HasText(*d, "0.0", x, y, 0)) << c.side << " " << x << " " << y;
    }
}

TEST(DiYuanJiaoDrawing, OneElementPerPartLabelsTheFloorWallAndCrownEnds) {
    CTunnelLiningData lining;
    CJmYuanGongZhiQiangDiYuanJiao& jm = lining.m_JmYuanGongZhiQiangDiYuanJiao;
    // One element per part: two nodes each, 24 values.
    const std::vector<double> nodes = Nodes(jm, 1);
    jm.m_fBiLi = 100;
    // M reads value 2 of a node: e.g. M(2, 1) is nodes[(2 × 2 + 1) × 6 + 2] = nodes[32], printed
    // with one decimal.
    auto M = [&](int part, int node) { return F("%.1f", nodes[(part * 2 + node) * 6 + 2]); };
    struct Case {
        int side;
        std::vector<std::string> labels;
    } cases[] = {{1, {M(0, 0), M(0, 1), M(2, 0), M(2, 1), M(3, 1)}}, {0, {M(0, 1), M(2, 0), M(2, 1)}}};
    for (const Case& c : cases) {
        auto d = Drawing();
        ASSERT_EQ(jm.DrawNeiLi(d.get(), 2, 1, nodes.data(), c.side), 0);
        std::vector<std::string> texts;
        for (const Entity* e : Of(*d, EntityKind::Text)) texts.push_back(e->text);
        std::vector<std::string> want = c.labels;
        // Sorting both lists compares the labels regardless of drawing order while keeping
        // duplicates.
        std::sort(texts.begin(), texts.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(texts, want) << c.side;
        // The wall's diagram closes on its axis at the springing.
        EXPECT_TRUE(HasLineEnd(*d, c.side ? -350 : 350, 650)) << c.side;
    }
    auto d = Drawing();
    // These calls return −1: zero elements, no node data, no elements for the deformation, no
    // drawing for the seismic diagram.
    EXPECT_EQ(jm.DrawNeiLi(d.get(), 2, 0, nodes.data(), 1), -1);
    EXPECT_EQ(jm.DrawNeiLi(d.get(), 2, 1, nullptr, 1), -1);
    EXPECT_EQ(jm.DrawBianXing(d.get(), 0, nodes.data(), 1), -1);
    EXPECT_EQ(jm.DrawDiZhen(nullptr, 0, 1, 1), -1);
    // The failed calls added nothing to the drawing.
    EXPECT_TRUE(d->Entities().empty());
}

// ---- type 6

TEST(SanXinGongDrawing, SketchDimensionsOfTheRecordAndTheWorkedOutSideArcs) {
    CTunnelLiningData lining;
    CJmZhiQiangSanXinGong& jm = lining.m_JmZhiQiangSanXinGong;
    auto d = Drawing();
    ASSERT_EQ(jm.DrawJsJt(d.get()), 0);
    // The geometry the drawing derives from the record: side arc radii, centres, angles and the
    // crown height.
    const CJmZhiQiangSanXinGong::Geometry g = jm.CalGeometry();
    // The height is 0.8 + 6 + 1.5 = 8.3 m, so s = 1000 / 8.3 ≈ 120.48 units per metre.
    const double B = 3, f1 = 0.8, H = 6, f3 = 1.5, t = 0.6, s = 1000 / 8.3, h = 40;
    ASSERT_NEAR(jm.m_fBiLi, s, 1e-3);
    // Sizes: the half-width below the invert, the three heights beside the wall.
    bool half = false;
    for (const Entity* e : Texts(*d, "3.000"))
        half = half || (std::fabs(e->x1 + B / 2 * s) < 0.01 && e->y1 < -t / 2 * s - 4 * h && e->y1 > -t / 2 * s - 5 * h);
    EXPECT_TRUE(half);
    struct Height {
        const char* text;
        double from, to;
    } heights[] = {{"0.800", 0, f1}, {"6.000", f1, f1 + H}, {"1.500", f1 + H, f1 + H + f3}};
    // Each height's label is turned 90°, centred on its own span, and 5 to 6 text heights left of
    // the wall's outer edge.
    for (const Height& v : heights) {
        int found = 0;
        for (const Entity* e : Texts(*d, v.text))
            found += std::fabs(std::fabs(e->rotation) - 90) < 1e-6 && std::fabs(e->y1 - (v.from + v.to) / 2 * s) < 0.01 &&
                     e->x1 < -B * s - 5 * h && e->x1 > -B * s - 6 * h;
        EXPECT_EQ(found, 1) << v.text;
    }
    // The four angles, the side arcs' as they were worked out.
    for (const std::string& angle : {F("%.1f", 10.0), F("%.1f", g.phi2), F("%.1f", g.phi4), F("%.1f", 30.0)})
        EXPECT_EQ(Texts(*d, angle).size(), 1u) << angle;
    // Radii: the lower side arc's is longer than the section and drawn
    // shortened to half its height, its value halfway along what is drawn.
    const double a2 = (270 - 10 - g.phi2 / 2) * kDeg, end2x = g.c2x + g.R2 * std::cos(a2),
                 end2y = g.c2y + g.R2 * std::sin(a2);
    // Its label stands 8.3 / 4 = 2.075 m back from the arc toward the centre: halfway along a line
    // drawn 4.15 m long, half the height.
    EXPECT_TRUE(HasText(*d, F("%.3f", g.R2), (end2x - 8.3 / 4 * std::cos(a2)) * s, (end2y - 8.3 / 4 * std::sin(a2)) * s,
                        a2 / kDeg, 0.05));
    // The upper side arc's middle direction, 120° + phi4/2, mirrored in the same way.
    const double a4 = (90 + 30 + g.phi4 / 2) * kDeg;
    EXPECT_TRUE(HasText(*d, F("%.3f", g.R4),
                        (g.c4x + g.R4 * std::cos(a4) - 8.3 / 4 * std::cos(a4)) * s,
                        (g.c4y + g.R4 * std::sin(a4) - 8.3 / 4 * std::sin(a4)) * s, a4 / kDeg, 0.05));
    // The invert's radius at 270° − θ1/2, drawn whole.
    EXPECT_TRUE(HasText(*d, "3.000", 1.5 * std::cos(265 * kDeg) * s, (3 + 1.5 * std::sin(265 * kDeg)) * s, 265));
    // Thicknesses: the invert's, the wall's, the crown's and the upper side arc's at the wall top.
    EXPECT_EQ(Texts(*d, "0.600").size(), 4u);
    EXPECT_TRUE(HasText(*d, "0.600", (-B + t / 2) * s + h, (f1 + H / 2) * s + 0.2 * h, 0));
    // The crown's, turned 90°, sits 2h below its inner face, at x = −8.
    EXPECT_TRUE(HasText(*d, "0.600", -0.2 * h, (g.crownY - t / 2) * s - 2 * h, 90));
    EXPECT_TRUE(AllFinite(*d));
}

TEST(SanXinGongDrawing, TheCentreLineIsOneClosedChainOfItsEightMembers) {
    CTunnelLiningData lining;
    CJmZhiQiangSanXinGong& jm = lining.m_JmZhiQiangSanXinGong;
    jm.m_fBiLi = 100;
    auto d = Drawing();
    // Eight polylines, one per member of the closed centre line.
    ASSERT_EQ(jm.DrawCentreLine(d.get(), 0, 0), 0);
    const auto members = Of(*d, EntityKind::Polyline);
    ASSERT_EQ(members.size(), 8u);
    // Every end meets the end of another member.
    std::vector<std::pair<double, double>> ends;
    for (const Entity* e : members) {
        ends.emplace_back(e->vertices.front().x, e->vertices.front().y);
        ends.emplace_back(e->vertices.back().x, e->vertices.back().y);
    }
    // Ends 2k and 2k+1 belong to member k, so j / 2 != i / 2 excludes the member's own other end.
    for (std::size_t i = 0; i < ends.size(); ++i) {
        int meets = 0;
        for (std::size_t j = 0; j < ends.size(); ++j)
            meets += j / 2 != i / 2 && std::hypot(ends[i].first - ends[j].first, ends[i].second - ends[j].second) < 1e-2;
        // Exactly one other end within 0.01 units: no gap, no branch, and the chain closes.
        EXPECT_EQ(meets, 1) << ends[i].first << ", " << ends[i].second;
    }
}

TEST(SanXinGongDrawing, TheSideArcFacesMeetTheWallFacesWhereTheyCrossThem) {
    CTunnelLiningData lining;
    CJmZhiQiangSanXinGong& jm = lining.m_JmZhiQiangSanXinGong;
    jm.m_fCeDingGongJiaoHouDu = 0.9f;  // the upper side arc thickens from 0.6 to 0.9
    jm.m_fBiLi = 100;
    const CJmZhiQiangSanXinGong::Geometry g = jm.CalGeometry();
    for (int side : {1, 0}) {
        for (int face : {1, 0}) {
            auto d = Drawing();
            ASSERT_EQ(jm.DrawFaces(d.get(), side, face), 0);
            // sign is +1 for face 1, −1 for face 0; m is +1 for side 1 (the left wall at x = −3)
            // and −1 for side 0.
            const double sign = face ? 1 : -1, m = side ? 1 : -1;
            // Example: side 1, face 1 gives −3.3; side 0, face 0 gives 3 − 0.3 = 2.7.
            const double wallX = -m * (3 + sign * 0.3);
            const Entity* wall = nullptr;
            for (const Entity* e : Of(*d, EntityKind::Line))
                if (std::fabs(e->x1 - wallX * 100) < 1e-3 && std::fabs(e->x2 - wallX * 100) < 1e-3) wall = e;
            ASSERT_NE(wall, nullptr) << side << face;
            const double foot = std::min(wall->y1, wall->y2) / 100, top = std::max(wall->y1, wall->y2) / 100;
            // The foot on the lower side arc's face circle, the top on the upper
            // one's with the thickness it has there.
            EXPECT_NEAR(std::hypot(wallX - m * g.c2x, foot - g.c2y), g.R2 + sign * 0.3, 1e-4) << side << face;
            // The top's angle about the upper arc's centre, measured in the left side's frame.
            const double angle = std::atan2(top - g.c4y, m * wallX - g.c4x) / kDeg;
            // Thickness taken as linear from 0.6 at 120° to 0.9 at 120° + phi4: halfway along
            // gives 0.75.
            const double tTop = 0.6 + 0.3 * (angle - 120) / g.phi4;
            // Above 0.85 means the wall top lies within the last sixth of that span.
            EXPECT_GT(tTop, 0.85);
            EXPECT_NEAR(std::hypot(wallX - m * g.c4x, top - g.c4y), g.R4 + sign * tTop / 2, 1e-4) << side << face;
            EXPECT_GT(foot, 0.6);
            EXPECT_LT(top, 7.5);
            // The lower face arc ends at the foot; the upper face's last step at the top.
            bool lowerEnds = false;
            for (const Entity* e : Of(*d, EntityKind::Arc)) {
                // Only arcs with the lower side arc's face radius.
                if (std::fabs(e->radius / 100 - (g.R2 + sign * 0.3)) > 1e-4) continue;
                for (double a : {e->startAngle, e->endAngle}) {
                    const double x = e->x1 / 100 + e->radius / 100 * std::cos(a * kDeg);
                    const double y = e->y1 / 100 + e->radius / 100 * std::sin(a * kDeg);
                    lowerEnds = lowerEnds || std::hypot(x - wallX, y - foot) < 1e-4;
                }
            }
            EXPECT_TRUE(lowerEnds) << side << face;
            int atTop = 0;
            for (const Entity* e : Of(*d, EntityKind::Line))
                atTop += std::hypot(e->x2 / 100 - wallX, e->y2 / 100 - top) < 1e-4 ||
                         std::hypot(e->x1 / 100 - wallX, e->y1 / 100 - top) < 1e-4;
            // Exactly two lines end at the wall top.
            EXPECT_EQ(atTop, 2) << side << face;  // the wall face and the side arc face
        }
    }
}

TEST(SanXinGongDrawing, OutlineLabelsEveryMemberWithItsOwnAreas) {
    CTunnelLiningData lining;
    lining.m_PeiJin.m_bDuiCheng = 0;
    CJmZhiQiangSanXinGong& jm = lining.m_JmZhiQiangSanXinGong;
    // Ten areas for five parts, coded like type 4's.
    const float areas[10] = {11, 12, 21, 22, 31, 32, 41, 42, 51, 52};
    std::copy(areas, areas + 10, jm.m_fPartAs);
    jm.m_fBiLi = 100;
    auto d = Drawing();
    ASSERT_EQ(jm.DrawJieMian(d.get()), 0);
    const CJmZhiQiangSanXinGong::Geometry g = jm.CalGeometry();
    // Side arc labels turn with the arc's middle: 10° + phi2/2 for the lower, 30° + phi4/2 for the
    // upper, negated on the right.
    const double h = 40, lower = 10 + g.phi2 / 2, upper = 30 + g.phi4 / 2;
    struct Label {
        const char* text;
        double x, y, rotation;
    } labels[] = {{"11.0", 0, 6, 0},
                  {"12.0", 0, -36, 0},
                  {"21.0", -300, 80 + 0.2 * h, lower},
                  {"22.0", -300, 80 - 1.2 * h, lower},
                  {"21.0", 300, 80 + 0.2 * h, -lower},
                  {"31.0", -300 + 36, 380, 90},  // the inner face's area inside the wall
                  {"32.0", -306, 380, 90},
                  {"31.0", 294, 380, 90},
                  {"32.0", 336, 380, 90},
                  {"41.0", -300, 680 - 1.2 * h, upper},
                  {"42.0", -300, 680 + 0.2 * h, upper},
                  {"41.0", 300, 680 - 1.2 * h, -upper},
                  {"51.0", -6, 830, 90},
                  {"52.0", 36, 830, 90}};
    for (const Label& l : labels) EXPECT_TRUE(HasText(*d, l.text, l.x, l.y, l.rotation)) << l.text << " " << l.x;
    // Sixteen texts; the right-hand "22.0" and "42.0" are counted here but not placed.
    EXPECT_EQ(Of(*d, EntityKind::Text).size(), 16u);
    // DrawOutline rejects a null drawing with −1.
    EXPECT_EQ(jm.DrawOutline(nullptr), -1);
}

TEST(SanXinGongDrawing, TopGroutingReachesTheUpperSideArcsOnlyBeyondTheCrownArch) {
    CTunnelLiningData lining;
    CJmZhiQiangSanXinGong& jm = lining.m_JmZhiQiangSanXinGong;
    jm.m_fBiLi = 100;
    const CJmZhiQiangSanXinGong::Geometry g = jm.CalGeometry();
    // r is the load arc's radius in units: the upper side arc's outer face (R4 + 0.3) plus the
    // drawn load depth dd.
    const double dd = 20 * jm.m_fHeZaiBiLi / 100, r = (g.R4 + 0.3 + dd) * 100;
    struct Case {
        float range;
        double reach;  // from the vertical; 0: no grouting on the side arcs
    } cases[] = {{30, 0}, {30.000005f, 0}, {30.001f, 30.001}, {40, 40}, {90, 30 + g.phi4}};
    for (const Case& c : cases) {
        lining.m_HeZaiCanShu.m_fFanWeiJiao = c.range;
        auto d = Drawing();
        ASSERT_EQ(jm.DrawGuanJiang(d.get()), 0);
        std::vector<const Entity*> side;
        for (const Entity* e : Of(*d, EntityKind::Arc))
            if (std::fabs(e->radius - r) < 1e-2 && std::fabs(e->y1 - g.c4y * 100) < 1e-2) side.push_back(e);
        if (c.reach == 0) {
            EXPECT_TRUE(side.empty()) << c.range;
            continue;
        }
        ASSERT_EQ(side.size(), 2u) << c.range;
        for (const Entity* e : side) {
            const bool left = e->x1 > 0;  // the left arc's centre lies right of the axis
            EXPECT_NEAR(e->x1, (left ? 1 : -1) * g.c4x * 100, 1e-2);
            // The left arc runs from 120° (90° + 30°) to 90° + reach, e.g. 130° for a range of 40;
            // the right one is its mirror through 180° − angle.
            EXPECT_NEAR(left ? e->startAngle : 180 - e->endAngle, 120, 1e-3) << c.range;
            EXPECT_NEAR(left ? e->endAngle : 180 - e->startAngle, 90 + c.reach, 1e-3) << c.range;
        }
    }
}

// ---- both types

TEST(LiningRoundedAndThreeCentredDrawing, OtherGroutingBelowAThousandthIsDrawnAsNone) {
    for (int type : {4, 6}) {
        CTunnelLiningData lining;
        lining.m_nJieMianType = type;
        lining.m_HeZaiCanShu.m_fFanWeiJiao = 20;  // the top grouting on the crown arch alone
        // GetCurJieMian gives the section chosen by m_nJieMianType.
        CJieMianBase& jm = *lining.GetCurJieMian();
        jm.m_fBiLi = 100;
        struct Case {
            float pressure;
            bool drawn;
        } cases[] = {{0, false}, {0.0009f, false}, {0.001f, true}, {50, true}};
        // The drawing with the value 0, taken as the baseline each case compares against.
        auto crownOnly = Drawing();
        lining.m_HeZaiCanShu.m_fQiTaGuanJiang = 0;
        jm.DrawGuanJiang(crownOnly.get());
        ASSERT_FALSE(crownOnly->Entities().empty()) << type;
        for (const Case& c : cases) {
            lining.m_HeZaiCanShu.m_fQiTaGuanJiang = c.pressure;
            auto d = Drawing();
            ASSERT_EQ(jm.DrawGuanJiang(d.get()), 0);
            if (c.drawn) {
                EXPECT_GT(d->Entities().size(), crownOnly->Entities().size()) << type << " " << c.pressure;
            } else {
                EXPECT_EQ(d->Entities(), crownOnly->Entities()) << type << " " << c.pressure;
            }
            EXPECT_TRUE(AllFinite(*d));
        }
        // Unlike DrawOutline and DrawNeiLi, DrawGuanJiang returns 0 for a null drawing.
        EXPECT_EQ(jm.DrawGuanJiang(nullptr), 0);
    }
}

TEST(LiningRoundedAndThreeCentredDrawing, TheRightSideMirrorsTheLeftWithShearAndRotationNegated) {
    for (int type : {4, 6}) {
        CTunnelLiningData lining;
        lining.m_nJieMianType = type;
        CJieMianBase& jm = *lining.GetCurJieMian();
        const int n = 10;
        const std::vector<double> nodes = type == 4 ? Nodes(lining.m_JmYuanGongZhiQiangDiYuanJiao, n)
                                                    : Nodes(lining.m_JmZhiQiangSanXinGong, n);
        // Values 1 and 5 of each node are negated for the left side.
        std::vector<double> negated = nodes;
        for (std::size_t i = 0; i < negated.size(); i += 6) {
            negated[i + 1] = -negated[i + 1];
            negated[i + 5] = -negated[i + 5];
        }
        jm.m_fBiLi = 100;
        // Seven diagrams, q = 0 to 6, each drawn left from the negated nodes and right from the
        // original ones.
        for (int q = 0; q < 7; ++q) {
            auto left = Drawing(), right = Drawing();
            ASSERT_EQ(jm.DrawNeiLi(left.get(), q, n, negated.data(), 1), 0);
            ASSERT_EQ(jm.DrawNeiLi(right.get(), q, n, nodes.data(), 0), 0);
            // The labels name the type and diagram so a failure points at the case.
            ExpectSameLines(Lines(*left, true), Lines(*right), std::to_string(type) + " diagram " + std::to_string(q));
            EXPECT_TRUE(AllFinite(*left) && AllFinite(*right));
        }
        auto left = Drawing(), right = Drawing();
        ASSERT_EQ(jm.DrawBianXing(left.get(), n, nodes.data(), 1), 0);
        ASSERT_EQ(jm.DrawBianXing(right.get(), n, nodes.data(), 0), 0);
        ExpectSameLines(Lines(*left, true), Lines(*right), std::to_string(type) + " deformation");
        jm.m_fDiZhenXiaoYing[0] = 250;
        jm.m_fDiZhenXiaoYing[1] = 80;
        jm.m_fDiZhenXiaoYing[2] = 40;
        for (int e = 0; e < 3; ++e) {
            auto l = Drawing(), r = Drawing();
            // DrawDiZhen reports success with 1, not 0.
            EXPECT_EQ(jm.DrawDiZhen(l.get(), e, n, 1), 1);
            EXPECT_EQ(jm.DrawDiZhen(r.get(), e, n, 0), 1);
            ExpectSameLines(Lines(*l, true), Lines(*r), std::to_string(type) + " seismic " + std::to_string(e));
        }
    }
}

TEST(LiningRoundedAndThreeCentredDrawing, SeismicEffectsScaleTheThickestMemberToTheDiagramFactor) {
    // Every member 0.6 thick and an axial effect of 250 kN/m: each part is drawn
    // half its section's half-width off its axis, "150.00" at the labelled points.
    struct Case {
        int type;
        double wallX, wallFoot, wallTop;
        std::size_t leftTexts, rightTexts;
    } cases[] = {{4, 3.5, 0.5, 6.5, 4, 3}, {6, 3, 0.8, 6.8, 4, 2}};
    for (const Case& c : cases) {
        CTunnelLiningData lining;
        lining.m_nJieMianType = c.type;
        CJieMianBase& jm = *lining.GetCurJieMian();
        jm.m_fBiLi = 100;
        jm.m_fDiZhenXiaoYing[0] = 250;
        // m_fTuBiLi[0] = 0.5 against the half-width of 3 gives the offset 1.5 m used below;
        // "150.00" matches 250 × 0.6.
        jm.m_fTuBiLi[0] = 0.5f;
        for (int side : {1, 0}) {
            auto d = Drawing();
            EXPECT_EQ(jm.DrawDiZhen(d.get(), 0, 10, side), 1);
            // sigma is −1 for side 1, the left, so x coordinates mirror.
            const double sigma = side ? -1 : 1, off = 1.5;
            // The wall's rectangle stands off its axis by the effect; the curve
            // before it closes on the axis at the wall foot.
            EXPECT_TRUE(HasLineEnd(*d, sigma * (c.wallX + off) * 100, c.wallTop * 100)) << c.type << side;
            EXPECT_TRUE(HasLineEnd(*d, sigma * c.wallX * 100, c.wallFoot * 100)) << c.type << side;
            EXPECT_EQ(Texts(*d, "150.00").size(), side ? c.leftTexts : c.rightTexts) << c.type << side;
            EXPECT_TRUE(AllFinite(*d));
        }
        // Without a seismic effect nothing divides by nought.
        jm.m_fDiZhenXiaoYing[0] = 0;
        auto d = Drawing();
        // Only finiteness is checked here, not the return value.
        jm.DrawDiZhen(d.get(), 0, 10, 1);
        EXPECT_TRUE(AllFinite(*d)) << c.type;
    }
}

TEST(LiningRoundedAndThreeCentredDrawing, EveryDrawingOfARunIsFiniteAndReadsBack) {
    // Empty when no Python with ezdxf is found.
    const std::string py = kv::test::PythonWithEzdxf();
    struct Case {
        int type;
        float cornerRadius;  // type 4
        int seismic;
    } cases[] = {{4, 0.01f, 1}, {6, 0, 1}};  // a corner far tighter than the thicknesses
    for (const Case& c : cases) {
        // Each case writes its run files inside its own work folder.
        kv::test::WorkFolder folder;
        CTunnelLiningData lining;
        // ExpectRunDrawings below looks for the files under this name.
        lining.SetFileName("SD");
        lining.m_nJieMianType = c.type;
        lining.m_bXiangXi = 0;
        lining.m_DiZhen.m_bDiZhen = c.seismic;
        lining.m_HeZaiCanShu.m_fQiTaGuanJiang = 30;
        lining.m_HeZaiCanShu.m_fFanWeiJiao = 90;
        if (c.type == 4) lining.m_JmYuanGongZhiQiangDiYuanJiao.m_fYuanJiaoBanJing = c.cornerRadius;
        // The run writes its report through the FILE* that Written supplies and must return 0.
        kv::test::Written([&](std::FILE* fp) { EXPECT_EQ(lining.JiSuan(fp), 0) << c.type; });
        kv::test::ExpectRunDrawings(folder, "SD", py, "type " + std::to_string(c.type));
    }
    // Skipped only after both runs, so the in-process drawing checks still run without the outside
    // reader.
    if (py.empty()) GTEST_SKIP() << "python3-ezdxf is missing: the outside reader check did not run";
}
