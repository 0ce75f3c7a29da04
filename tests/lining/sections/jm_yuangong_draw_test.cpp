// Section type 3's drawings: the sketch's dimensions, the outline's labels, the
// grouting, the diagrams of both sides, the seismic effects and the files a run
// writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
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

namespace {

// Multiplying degrees by this gives radians, e.g. the default crown half-angle 60·kDeg ≈ 1.0472.
constexpr double kDeg = 3.14159265358979 / 180;

// Keeps the entities in the order Entities() yields them, so a test can pick the first match or
// count all of one kind.
std::vector<const Entity*> Of(const CBase_SGT& d, EntityKind kind) {
    std::vector<const Entity*> out;
    for (const Entity& e : d.Entities())
        if (e.kind == kind) out.push_back(&e);
    return out;
}

// Matches the text exactly, so "3.464" finds only a label written with that many decimals, never
// "3.46" or "3.4641".
std::vector<const Entity*> Texts(const CBase_SGT& d, const std::string& text) {
    std::vector<const Entity*> out;
    for (const Entity* e : Of(d, EntityKind::Text))
        if (e->text == text) out.push_back(e);
    return out;
}

// Builds an expected label from a node value, e.g. F("%.1f", 12.34) gives "12.3"; anything over 47
// characters is cut off by snprintf.
std::string F(const char* format, double value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

struct Line {
    double x1, y1, x2, y2;
};

// With mirrored set, both x coordinates are negated and y is kept, so a left-side drawing can be
// laid over a right-side one.
std::vector<Line> Lines(const CBase_SGT& d, bool mirrored = false) {
    std::vector<Line> out;
    const double m = mirrored ? -1 : 1;
    for (const Entity* e : Of(d, EntityKind::Line)) out.push_back({m * e->x1, e->y1, m * e->x2, e->y2});
    return out;
}

// Every line of `a` has its twin in `b` and the counts agree.
void ExpectSameLines(const std::vector<Line>& a, const std::vector<Line>& b, const std::string& what) {
    // Counts are compared first; an ASSERT here leaves only this helper, so the calling test
    // carries on with its next check.
    ASSERT_EQ(a.size(), b.size()) << what;
    ASSERT_FALSE(a.empty()) << what;
    // Each line of b can be claimed once, so two equal lines in a need two equal twins in b.
    std::vector<bool> used(b.size(), false);
    for (const Line& l : a) {
        bool found = false;
        for (std::size_t j = 0; j < b.size() && !found; ++j) {
            if (used[j]) continue;
            const Line& o = b[j];
            // End points are compared in order, so a twin drawn in the opposite direction does not
            // match.
            if (std::fabs(l.x1 - o.x1) < 1e-3 && std::fabs(l.y1 - o.y1) < 1e-3 && std::fabs(l.x2 - o.x2) < 1e-3 &&
                std::fabs(l.y2 - o.y2) < 1e-3)
                used[j] = found = true;
        }
        EXPECT_TRUE(found) << what << ": " << l.x1 << "," << l.y1 << " - " << l.x2 << "," << l.y2;
    }
}

// Only the second end point (x2, y2) is checked, so a line that merely starts at the point is not
// found.
bool HasLineEndingAt(const CBase_SGT& d, double x, double y) {
    for (const Entity* e : Of(d, EntityKind::Line))
        if (std::fabs(e->x2 - x) < 1e-3 && std::fabs(e->y2 - y) < 1e-3) return true;
    return false;
}

// Each check draws into a fresh, empty drawing so that entities from different calls never mix.
std::unique_ptr<CBase_SGT> Drawing() { return CTunnelLiningData::NewDxf(); }

// The converged node states of the default lining at n elements per part.
std::vector<double> Nodes(CTunnelLiningData& lining, int n) {
    // The iteration limit stays set on the lining's section after the call; the default lining
    // must converge within 30 trials.
    lining.m_JmYuanGongZhiQiang.m_nMaxDieDai = 30;
    const kv::lining::DriverResult run = lining.m_JmYuanGongZhiQiang.Solve(n, nullptr);
    // An EXPECT rather than an ASSERT, so the nodes are still returned to the caller when the run
    // fails.
    EXPECT_EQ(run.status, 0);
    return run.nodes;
}

}  // namespace

TEST(JmYuanGongDrawing, SketchDimensionsStandWhereTheirMembersAre) {
    CTunnelLiningData lining;
    CJmYuanGongZhiQiang& jm = lining.m_JmYuanGongZhiQiang;
    auto d = Drawing();
    ASSERT_EQ(jm.DrawJsJt(d.get()), 0);
    // Worked values: R = 3/sin 60° ≈ 3.4641, yc = 6 − 3.4641·0.5 ≈ 4.2679, so the crown top stands
    // at about 7.732 m.
    const double b = 3, H = 6, t = 0.6, R = b / std::sin(60 * kDeg), yc = H - R * std::cos(60 * kDeg);
    // The scale fits that total height into 1000 units: s = 1000/7.732 ≈ 129.33; h is the text
    // height the positions below are offset by.
    const double s = 1000 / (yc + R), h = 40;
    EXPECT_NEAR(jm.m_fBiLi, s, 1e-3);

    // The thicknesses: "%.3f" on the floor, the wall, the springing and the crown.
    struct Expected {
        double x, y, rotation;
    } thickness[] = {
        {-b / 2 * s - 0.2 * h, t / 2 * s + h, 90},      // floor, text above its top face
        {(-b + t / 2) * s + h, H / 2 * s + 0.2 * h, 0},  // wall, right of its inner face
        {-0.2 * h, (yc + R - t / 2) * s - 2 * h, 90},    // crown, below its inner face
    };
    const auto sixes = Texts(*d, "0.600");
    // Four thickness texts: floor, wall, springing and crown; three are placed by position below
    // and the springing by its rotation.
    ASSERT_EQ(sixes.size(), 4u);
    for (const Expected& e : thickness) {
        bool found = false;
        for (const Entity* x : sixes)
            found = found || (std::fabs(x->x1 - e.x) < 0.01 && std::fabs(x->y1 - e.y) < 0.01 &&
                              std::fabs(x->rotation - e.rotation) < 1e-6);
        EXPECT_TRUE(found) << e.x << " " << e.y;
    }
    // The springing's text lies along its radius at 150°.
    int along = 0;
    // fmod folds a rotation into 0–180°, so a text at −30° counts like 150°: −30 + 360 = 330, and
    // 330 mod 180 = 150.
    for (const Entity* x : sixes) along += std::fabs(std::fmod(x->rotation + 360, 180) - 150) < 0.01;
    EXPECT_EQ(along, 1);

    // The radius at 90° + α/2, its value halfway along it.
    const auto radius = Texts(*d, "3.464");
    // 3.464 is R = 3/sin 60° written to three decimals, with 90° + 60°/2 = 120° as its direction.
    ASSERT_EQ(radius.size(), 1u);
    EXPECT_NEAR(radius[0]->x1, R / 2 * std::cos(120 * kDeg) * s, 0.01);
    EXPECT_NEAR(radius[0]->y1, (yc + R / 2 * std::sin(120 * kDeg)) * s, 0.01);
    EXPECT_NEAR(radius[0]->rotation, 120, 1e-4);

    // The half-width below the floor and the wall height left of the wall, five
    // text heights off; the angle at the crown's centre.
    const auto half = Texts(*d, "3.000");
    ASSERT_EQ(half.size(), 1u);
    EXPECT_NEAR(half[0]->x1, -b / 2 * s, 0.01);
    EXPECT_GT(half[0]->y1, -5 * h);
    EXPECT_LT(half[0]->y1, -4 * h);
    int walls = 0;
    for (const Entity* x : Texts(*d, "6.000")) {
        if (std::fabs(std::fabs(x->rotation) - 90) > 1e-6) continue;  // the water level's mark
        ++walls;
        EXPECT_NEAR(x->y1, H / 2 * s, 0.01);
        EXPECT_LT(x->x1, -b * s - 5 * h);
        EXPECT_GT(x->x1, -b * s - 6 * h);
    }
    EXPECT_EQ(walls, 1);
    const auto angle = Texts(*d, "60.0");
    ASSERT_EQ(angle.size(), 1u);
    // The angle text stands 4·h + 0.15·h = 166 units from the crown's centre.
    EXPECT_NEAR(std::hypot(angle[0]->x1, angle[0]->y1 - yc * s), 8 * h / 2 + 0.3 * h / 2, 0.01);
}

TEST(JmYuanGongDrawing, OutlineLabelsEveryPartWithItsOwnAreas) {
    CTunnelLiningData lining;
    lining.m_PeiJin.m_bDuiCheng = 0;
    CJmYuanGongZhiQiang& jm = lining.m_JmYuanGongZhiQiang;
    // Two areas per part, in the order floor, wall, crown, given distinct values so that each
    // label's position can be traced to its part.
    const float areas[6] = {11, 12, 21, 22, 31, 32};
    std::copy(areas, areas + 6, jm.m_fPartAs);
    jm.m_fBiLi = 100;
    auto d = Drawing();
    ASSERT_EQ(jm.DrawJieMian(d.get()), 0);
    // mid is the wall's middle height, (0.6 + 6)/2 = 3.3 m, which at scale 100 gives 330.
    const double top = jm.GetHeightTotal() * 100, mid = (0.6 + 6) / 2 * 100;
    struct Label {
        const char* text;
        double x, y, rotation;
    } labels[] = {{"11.0", 0, 6, 0},          {"12.0", 0, -36, 0},        {"21.0", -264, mid, 90},
                  {"22.0", -306, mid, 90},    {"31.0", 0, top - 36, 0},   {"32.0", 0, top + 6, 0},
                  {"21.0", 294, mid, 90},     {"22.0", 336, mid, 90}};
    for (const Label& l : labels) {
        bool found = false;
        for (const Entity* e : Texts(*d, l.text))
            found = found || (std::fabs(e->x1 - l.x) < 0.01 && std::fabs(e->y1 - l.y) < 0.01 &&
                              std::fabs(e->rotation - l.rotation) < 1e-6);
        EXPECT_TRUE(found) << l.text << " at " << l.x << ", " << l.y;
    }
    // Exactly eight texts: both wall labels on each side and none apart from those listed.
    EXPECT_EQ(Of(*d, EntityKind::Text).size(), 8u);
}

TEST(JmYuanGongDrawing, WithoutTheOtherGroutingOnlyTheCrownIsGrouted) {
    CTunnelLiningData lining;
    CJmYuanGongZhiQiang& jm = lining.m_JmYuanGongZhiQiang;
    jm.m_fBiLi = 100;
    // A tiny but nonzero value, expected to draw exactly what the crown grouting alone draws.
    lining.m_HeZaiCanShu.m_fQiTaGuanJiang = 0.0005f;
    auto grouted = Drawing();
    jm.DrawGuanJiang(grouted.get());
    auto crown = Drawing();
    float xc = 0, yc = 0;
    jm.GetCrownCentre(&xc, &yc);
    // R + 0.3 is half of the default 0.6 thickness beyond the crown's axis radius.
    jm.DrawTopGrout(crown.get(), 0, yc, jm.GetCrownR() + 0.3f, 60, 60, 1);
    ASSERT_FALSE(crown->Entities().empty());
    // Entities are compared as whole lists, so order and every field must agree.
    EXPECT_EQ(grouted->Entities(), crown->Entities());

    // 50 kPa: the floor's load line at the arrow length below its bottom face,
    // arrows onto the face, and the value.
    lining.m_HeZaiCanShu.m_fQiTaGuanJiang = 50;
    auto all = Drawing();
    jm.DrawGuanJiang(all.get());
    // e is the arrow length in metres; the floor's bottom face lies 0.3 m below its axis, so face
    // = −30 and line = −30 − 100·e.
    const double e = 50 * jm.m_fHeZaiBiLi / 100, face = -0.3 * 100, line = (-0.3 - e) * 100;
    const auto value = Texts(*all, "50.0");
    ASSERT_EQ(value.size(), 1u);
    EXPECT_NEAR(value[0]->x1, -80, 1e-3);
    EXPECT_NEAR(value[0]->y1, line + 60, 1e-3);
    // ±330 is (3 + 0.3)·100, the walls' outer faces, where the floor's end arrows land.
    EXPECT_TRUE(HasLineEndingAt(*all, -330, face));
    EXPECT_TRUE(HasLineEndingAt(*all, 330, face));
    EXPECT_TRUE(HasLineEndingAt(*all, 330, line));  // the load line itself
    // Both walls from the floor's bottom face to the springing.
    EXPECT_TRUE(HasLineEndingAt(*all, 330, 600));
    EXPECT_TRUE(HasLineEndingAt(*all, -330, 600));
}

TEST(JmYuanGongDrawing, TheRightSideMirrorsTheLeftWithShearAndRotationNegated) {
    CTunnelLiningData lining;
    CJmYuanGongZhiQiang& jm = lining.m_JmYuanGongZhiQiang;
    const int n = 10;
    const std::vector<double> nodes = Nodes(lining, n);
    std::vector<double> negated = nodes;
    // Each node holds six values; components 1 and 5 are flipped for every node.
    for (std::size_t i = 0; i < negated.size(); i += 6) {
        negated[i + 1] = -negated[i + 1];
        negated[i + 5] = -negated[i + 5];
    }
    jm.m_fBiLi = 100;
    // All seven diagrams, q = 0 to 6, are checked for the mirror rule.
    for (int q = 0; q < 7; ++q) {
        auto left = Drawing(), right = Drawing();
        ASSERT_EQ(jm.DrawNeiLi(left.get(), q, n, negated.data(), 1), 0);
        ASSERT_EQ(jm.DrawNeiLi(right.get(), q, n, nodes.data(), 0), 0);
        ExpectSameLines(Lines(*left, true), Lines(*right), "diagram " + std::to_string(q));
    }
    auto left = Drawing(), right = Drawing();
    // The deformation uses the same unflipped nodes on both sides.
    ASSERT_EQ(jm.DrawBianXing(left.get(), n, nodes.data(), 1), 0);
    ASSERT_EQ(jm.DrawBianXing(right.get(), n, nodes.data(), 0), 0);
    ExpectSameLines(Lines(*left, true), Lines(*right), "deformation");
}

TEST(JmYuanGongDrawing, OneElementPerPartLabelsNodesZeroAndOne) {
    CTunnelLiningData lining;
    CJmYuanGongZhiQiang& jm = lining.m_JmYuanGongZhiQiang;
    const std::vector<double> nodes = Nodes(lining, 1);
    jm.m_fBiLi = 100;
    // With one element per part each part has two nodes, so M(1, 0) reads index (1·2 + 0)·6 + 2 =
    // 14.
    auto M = [&](int part, int node) { return F("%.1f", nodes[(part * 2 + node) * 6 + 2]); };
    struct Case {
        int side;
        std::vector<std::string> labels;
    } cases[] = {{1, {M(0, 0), M(0, 1), M(1, 0), M(1, 1), M(2, 0), M(2, 1)}},
                 {0, {M(0, 1), M(1, 0), M(1, 1), M(2, 0)}}};
    for (const Case& c : cases) {
        auto d = Drawing();
        ASSERT_EQ(jm.DrawNeiLi(d.get(), 2, 1, nodes.data(), c.side), 0);
        std::vector<std::string> texts;
        for (const Entity* e : Of(*d, EntityKind::Text)) texts.push_back(e->text);
        std::vector<std::string> want = c.labels;
        std::sort(texts.begin(), texts.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(texts, want) << c.side;
        // The floor and the wall close back onto their axes at their ends.
        const double x = c.side ? -300 : 300;
        EXPECT_TRUE(HasLineEndingAt(*d, x, 0)) << c.side;
        EXPECT_TRUE(HasLineEndingAt(*d, x, 600)) << c.side;
    }
    auto d = Drawing();
    // A zero element count, missing nodes or a missing drawing each return −1 and leave the
    // drawing empty.
    EXPECT_EQ(jm.DrawNeiLi(d.get(), 2, 0, nodes.data(), 1), -1);
    EXPECT_EQ(jm.DrawNeiLi(d.get(), 2, 1, nullptr, 1), -1);
    EXPECT_EQ(jm.DrawBianXing(d.get(), 0, nodes.data(), 1), -1);
    EXPECT_EQ(jm.DrawNeiLi(nullptr, 2, 1, nodes.data(), 1), -1);
    EXPECT_TRUE(d->Entities().empty());
}

TEST(JmYuanGongDrawing, AHalfCircleCrownMeetsTheWallWithoutATurn) {
    CTunnelLiningData lining;
    CJmYuanGongZhiQiang& jm = lining.m_JmYuanGongZhiQiang;
    jm.m_fDingGongBanJiao = 90;
    const int n = 10;
    const std::vector<double> nodes = Nodes(lining, n);
    // The springing's state in the crown's frame is the wall top's as it stands
    // (the joint's angle is 0 within single precision).
    for (int c = 0; c < 6; ++c) {
        // With n = 10, index 21 is the wall's last node and 22 the crown's first.
        const double top = nodes[(2 * (n + 1) - 1) * 6 + c];
        EXPECT_NEAR(nodes[(2 * (n + 1)) * 6 + c], top, 1e-6 * (1 + std::fabs(top))) << c;
    }
    jm.m_fBiLi = 100;
    auto d = Drawing();
    // For α = 90°, R = 3/sin 90° = 3 and yc = 6 − 3·cos 90° = 6, hence a half circle about (0,
    // 600) of radius 300.
    jm.DrawCentreLine(d.get(), 0, 0);
    const auto arcs = Of(*d, EntityKind::Arc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0]->x1, 0, 1e-3);
    EXPECT_NEAR(arcs[0]->y1, 600, 1e-3);
    EXPECT_NEAR(arcs[0]->radius, 300, 1e-3);
    EXPECT_NEAR(arcs[0]->startAngle, 0, 1e-4);
    EXPECT_NEAR(arcs[0]->endAngle, 180, 1e-4);
}

TEST(JmYuanGongDrawing, SeismicEffectsScaleTheThickestMemberToTheDiagramFactor) {
    CTunnelLiningData lining;
    CJmYuanGongZhiQiang& jm = lining.m_JmYuanGongZhiQiang;
    jm.m_fBiLi = 100;
    jm.m_fDiZhenXiaoYing[0] = 250;
    jm.m_fDiZhenXiaoYing[1] = 80;
    jm.m_fDiZhenXiaoYing[2] = 40;
    jm.m_fTuBiLi[0] = 0.5f;
    for (int side : {1, 0}) {
        auto d = Drawing();
        EXPECT_EQ(jm.DrawDiZhen(d.get(), 0, 10, side), 1);
        // Every member is 0.6 thick: each effect is drawn b·0.5 off its axis.
        const double sigma = side ? -1 : 1, x1 = sigma * (3 + 1.5) * 100;
        EXPECT_TRUE(HasLineEndingAt(*d, x1, 600)) << side;  // the wall's outer edge
        EXPECT_TRUE(HasLineEndingAt(*d, sigma * 300, -150)) << side;  // the floor's edge
        // The side labelled 1 shows one more value text than the other side.
        EXPECT_EQ(Texts(*d, "150.00").size(), side ? 4u : 3u) << side;
    }
    // Without seismic effect nothing divides by zero.
    jm.m_fDiZhenXiaoYing[0] = 0;
    auto d = Drawing();
    jm.DrawDiZhen(d.get(), 0, 10, 1);
    for (const Entity* e : Of(*d, EntityKind::Line))
        EXPECT_TRUE(std::isfinite(e->x1) && std::isfinite(e->y1) && std::isfinite(e->x2) && std::isfinite(e->y2));
    EXPECT_EQ(jm.DrawDiZhen(nullptr, 0, 10, 1), -1);
}

TEST(JmYuanGongDrawing, EveryDrawingOfARunReadsBack) {
    const std::string py = kv::test::PythonWithEzdxf();
    // Each pass works in its own fresh folder, so the files of the run without seismic effects
    // never stand beside those of the run with them.
    for (int seismic : {0, 1}) {
        kv::test::WorkFolder folder;
        CTunnelLiningData lining;
        lining.SetFileName("SD");
        lining.m_bXiangXi = 0;
        lining.m_DiZhen.m_bDiZhen = seismic;
        lining.m_HeZaiCanShu.m_fQiTaGuanJiang = 30;
        kv::test::Written([&](std::FILE* fp) { EXPECT_EQ(lining.JiSuan(fp), 0); });
        kv::test::ExpectRunDrawings(folder, "SD", py, "seismic " + std::to_string(seismic));
    }
    // The skip comes after both runs, so their return codes are still checked when no reader is
    // found.
    if (py.empty()) GTEST_SKIP() << "python3-ezdxf is missing: the outside reader check did not run";
}
