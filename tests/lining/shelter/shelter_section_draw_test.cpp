// The shelter sections with straight and curved walls: outline points worked by
// hand, dimension chains, radius labels, the four modes and the reinforcement
// sketch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "lining/shelter/shelter_data.h"
#include "support/error_lines.h"
#include "support/ezdxf_check.h"
#include "support/temp_folder.h"
#include "shelter_draw_test_util.h"

using namespace kv::test;

namespace {

// Draws the section of kind `kind` with the sizes of `p` as the callers do.
int Draw(CPenSGTEx& pen, int kind, const CChenQiCanShu& p, int mode, const char* title = nullptr,
         const std::vector<std::string>* bars = nullptr) {
    if (kind == 3) return pen.Draw_CurvedWallSection(p.L, p.H, p.f, p.fs, p.fi, p.tc, p.tb, mode, title, bars, nullptr);
    const float d = kind == 0 ? -1.0f : kind == 1 ? 0.0f : p.fi;
    return pen.Draw_StraightWallSection(p.L, p.H, p.f, d, p.R, p.tc, p.tw, p.tb, p.nZhiZuo, mode, title, bars, nullptr,
                                        nullptr);
}

std::vector<std::string> TwelveBars() {
    return {"D16@200", "D14@200", "d8@400", "d10@250", "D18@200", "D12@200",
            "d8@450", "d10@300", "D20@200", "D22@200", "d8@500", "d12@250"};
}

// Texts on a leader with a bar size in them.
int BarTexts(const DXF& d) {
    int n = 0;
    for (const Entity* e : Of(d, EntityKind::Text)) n += e->text.find('@') != std::string::npos;
    return n;
}

const Entity* LeaderOf(const DXF& d, const std::string& text) {
    // The leader is drawn just before its text.
    const auto& all = d.Entities();
    for (std::size_t i = 1; i < all.size(); ++i)
        if (all[i].kind == EntityKind::Text && all[i].text == text && all[i - 1].kind == EntityKind::Polyline)
            return &all[i - 1];
    return nullptr;
}

std::string SteelLayer() {
    CPenSGTEx pen;
    char name[100] = "";
    pen.m_LayerManager.GetSteelLyr(999, name, sizeof name);
    return name;
}

// A straight steel run with both ends at x.
bool HasBarAtX(const DXF& d, double x) {
    for (const Entity* e : OnLayer(d, SteelLayer()))
        if (e->kind == EntityKind::Polyline && e->vertices.size() == 2 && Near(e->vertices[0].x, x, 0.01) &&
            Near(e->vertices[1].x, x, 0.01) && std::fabs(e->vertices[0].y - e->vertices[1].y) > 1000)
            return true;
    return false;
}

TEST(ShelterSectionDrawing, EveryKindInEveryModeDrawsFiniteReadableDrawings) {
    const std::string py = PythonWithEzdxf();
    TempFolder folder;
    const auto bars = TwelveBars();
    for (int kind = 0; kind < 4; ++kind) {
        for (int mode = 0; mode < 4; ++mode) {
            CChenQiCanShu p;
            Pen100 pen;
            EXPECT_EQ(Draw(pen, kind, p, mode, "计算配筋简图", &bars), 1) << kind << " " << mode;
            EXPECT_FALSE(pen.Entities().empty());
            EXPECT_TRUE(AllFinite(pen)) << kind << " " << mode;
            const std::string path = folder / ("s" + std::to_string(kind) + std::to_string(mode) + ".dxf");
            ASSERT_EQ(pen.Write_MemDxf_To_File(path.c_str()), 1);
            CBase_SGT back;
            ASSERT_EQ(back.Read_FileDxf_To_Mem(path.c_str()), 1);
            EXPECT_EQ(back.Entities().size(), pen.Entities().size());
            EXPECT_EQ(back.SkippedEntities().size(), 0u);
            if (!py.empty()) {
                EXPECT_TRUE(EzdxfRecoverPasses(py, path)) << path;
            }
        }
    }
    if (py.empty()) GTEST_SKIP() << "python3-ezdxf not installed: the outside reader check did not run";
}

TEST(ShelterSectionDrawing, DefaultStraightWallKeyPoints) {
    CChenQiCanShu p;  // kind 0: W 6000, H 5000, f 2000, R 4000, tc 300, tw 400, hinged
    Pen100 pen;
    ASSERT_EQ(Draw(pen, 0, p, 0), 1);
    // Outer wall from where the R 4000 circle about (0, 3300) meets x = -3400 down to the foot.
    EXPECT_TRUE(HasSegment(pen, -3400, 5407.13, -3400, 0));
    EXPECT_TRUE(HasSegment(pen, 3400, 0, 3400, 5407.13));
    // Inner crown R 3250 about (0, 3750), labelled halfway from the springing at 56.31°.
    const Entity* inner = LeaderOf(pen, "R=3250");
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(Near(inner->vertices[0].x, 1802.78) && Near(inner->vertices[0].y, 6454.16));
    EXPECT_EQ(inner->vertices.size(), 3u);  // centre within the opening: a straight leader
    // Outer crown R 4000 labelled a quarter of the way, at 46.34°.
    const Entity* outer = LeaderOf(pen, "R=4000");
    ASSERT_NE(outer, nullptr);
    EXPECT_TRUE(Near(outer->vertices[0].x, 2761.45) && Near(outer->vertices[0].y, 6193.86));
    // Hinged feet on the wall axes, their ground lines 6u below.
    EXPECT_TRUE(HasSegment(pen, -2600, -600, -3800, -600));
    EXPECT_TRUE(HasSegment(pen, 3800, -600, 2600, -600));
}

TEST(ShelterSectionDrawing, CentreLineOfTheCrownRunsThroughItsMiddle) {
    CChenQiCanShu p;
    Pen100 pen;
    ASSERT_EQ(Draw(pen, 0, p, 2), 1);
    // Through (0, 7150) and the midpoints of the springing corners (-3200, 5203.57).
    auto arcs = Of(pen, EntityKind::Arc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0]->y1 + arcs[0]->radius, 7150, 0.5);
    const double a = arcs[0]->endAngle * 3.14159265358979 / 180;
    EXPECT_NEAR(arcs[0]->x1 + arcs[0]->radius * std::cos(a), -3200, 0.5);
    EXPECT_NEAR(arcs[0]->y1 + arcs[0]->radius * std::sin(a), 5203.57, 0.5);
}

TEST(ShelterSectionDrawing, DefaultCurvedWallKeyPoints) {
    CChenQiCanShu p;  // kind 3: f 2000, side rise 500, invert rise 500, t 300, ti 400
    Pen100 pen;
    ASSERT_EQ(Draw(pen, 3, p, 0), 1);
    // Side arch R 6500 about (-3000, 2500) on the right, labelled at half the
    // direction to the right springing.
    const Entity* side = LeaderOf(pen, "R=6500");
    ASSERT_NE(side, nullptr);
    EXPECT_TRUE(Near(side->vertices[0].x, 3373.77) && Near(side->vertices[0].y, 3774.75));
    ASSERT_NE(LeaderOf(pen, "R=3250"), nullptr);
    const Entity* invert = LeaderOf(pen, "R=9250");
    ASSERT_NE(invert, nullptr);
    EXPECT_EQ(invert->vertices.size(), 5u);  // centre (0, 8750) above the opening: broken
    // The clear opening as a dash-dot rectangle.
    int rects = 0;
    for (const Entity* e : Of(pen, EntityKind::Polyline)) rects += e->closed && e->linetype == "DASHDOT";
    EXPECT_EQ(rects, 1);
}

TEST(ShelterSectionDrawing, DimensionChainsAddUpToTheOverallSizes) {
    struct Case {
        int kind;
        double height, width;
    } cases[] = {{0, 7300, 6800}, {1, 7700, 6800}, {2, 8200, 6800}, {3, 8200, 7600}};
    for (const Case& c : cases) {
        CChenQiCanShu p;
        Pen100 pen;
        Draw(pen, c.kind, p, 0);
        double vertical = 0, horizontal = 0;
        for (const Entity* e : OnLayer(pen, "DIM")) {
            if (e->kind != EntityKind::Text) continue;
            EXPECT_NE(e->text, "0") << c.kind;
            (std::fabs(e->rotation - 90) < 1e-6 ? vertical : horizontal) += std::atof(e->text.c_str());
        }
        EXPECT_NEAR(vertical, c.height, 1.5) << c.kind;
        EXPECT_NEAR(horizontal, c.width, 1.5) << c.kind;
    }
}

TEST(ShelterSectionDrawing, WidthChainClearsTheSupportMarks) {
    // Without a floor the width chain's line lies 5u under -8u below hinged and
    // elastic feet, under -2u for fixed feet and in the reinforcement sketch.
    struct Case {
        int support, mode;
        double line;
    } cases[] = {{0, 0, -1300}, {2, 0, -1300}, {1, 0, -700}, {0, 1, -700}, {2, 3, -1300}};
    for (const Case& c : cases) {
        CChenQiCanShu p;
        p.nZhiZuo = c.support;
        Pen100 pen;
        Draw(pen, 0, p, c.mode);
        const Entity* width = nullptr;
        for (const Entity* e : OnLayer(pen, "DIM"))
            if (e->kind == EntityKind::Text && e->text == "6000") width = e;
        ASSERT_NE(width, nullptr) << c.support << " " << c.mode;
        EXPECT_GT(width->y1, c.line) << c.support << " " << c.mode;
        EXPECT_LT(width->y1, c.line + 200) << c.support << " " << c.mode;
    }
}

TEST(ShelterSectionDrawing, TinyInvertRiseDrawsAFloorSlab) {
    CChenQiCanShu p;
    p.fi = 0.001f;
    Pen100 pen;
    ASSERT_EQ(Draw(pen, 2, p, 0), 1);
    EXPECT_TRUE(HasSegment(pen, -3000, 0, 3000, 0, 0.01));
    EXPECT_TRUE(HasSegment(pen, -3400, -400, 3400, -400, 0.01));
    EXPECT_EQ(TextsOn(pen, "R=").size(), 2u);  // the crown's two, no invert
}

TEST(ShelterSectionDrawing, CrownRadiusRules) {
    struct Case {
        const char* what;
        float f, R;
        int result;
        std::size_t labels;
    } cases[] = {
        {"flat crown, outer arc clear of the springing line", 0.0005f, 20000, 1, 1},
        {"flat crown, outer arc across the springing line", 0.0005f, 3500, -1, 1},
        {"no outer radius: uniform crown", 2000, -1, 1, 1},
        {"outer radius given", 2000, 4000, 1, 2},
        {"radius 0: straight crowns", 2000, 0, 1, 1},
        {"outer radius too small for the rise", 500, 3500, -1, 2},
    };
    for (const Case& c : cases) {
        CChenQiCanShu p;
        p.f = c.f;
        p.R = c.R;
        Pen100 pen;
        EXPECT_EQ(Draw(pen, 1, p, 0), c.result) << c.what;
        EXPECT_EQ(TextsOn(pen, "R=").size(), c.labels) << c.what;
        EXPECT_FALSE(OnLayer(pen, "DIM").empty()) << c.what;  // drawn all the same
    }
    {
        CChenQiCanShu p;
        p.f = 0.0005f;
        p.R = 20000;
        Pen100 pen;
        Draw(pen, 1, p, 0);
        EXPECT_TRUE(HasSegment(pen, 3000, 5000, -3000, 5000, 0.01));  // inner crown straight
        EXPECT_FALSE(HasSegment(pen, 3400, 5300, -3400, 5300, 1));   // the outer one an arc
    }
    {
        CChenQiCanShu p;
        p.R = -1;
        Pen100 pen;
        Draw(pen, 1, p, 0);
        // Outer corner on the circle R 3550 about the inner crown's centre.
        EXPECT_TRUE(HasSegment(pen, -3400, 4771.03, -3400, -400));
    }
    {
        CChenQiCanShu p;
        p.R = 0;
        Pen100 pen;
        Draw(pen, 1, p, 0);
        for (const Entity* e : Of(pen, EntityKind::Polyline))
            for (const auto& v : e->vertices) EXPECT_EQ(v.bulge, 0.0) << "no crown arc";
        EXPECT_TRUE(Of(pen, EntityKind::Arc).empty());
        EXPECT_TRUE(HasSegment(pen, 3000, 5000, -3000, 5000, 0.01));
        EXPECT_TRUE(HasSegment(pen, 3400, 7300, -3400, 7300, 0.01));
    }
}

TEST(ShelterSectionDrawing, ModesChooseWhatIsDrawn) {
    for (int kind : {0, 3}) {
        CChenQiCanShu p;
        Pen100 centre;
        ASSERT_EQ(Draw(centre, kind, p, 2, "弯矩图"), 1);
        EXPECT_TRUE(OnLayer(centre, "DIM").empty()) << kind;
        EXPECT_TRUE(TextsOn(centre, "R=").empty());
        for (const Entity* e : Of(centre, EntityKind::Polyline)) EXPECT_FALSE(e->closed) << "no band, no opening";
        EXPECT_EQ(OnLayer(centre, "SUPPORT").empty(), kind != 0);
        const Entity* title = TextOf(centre, "弯矩图");
        ASSERT_NE(title, nullptr);
        // 22u under the hinged feet's -8u, or under the invert.
        EXPECT_NEAR(title->y1, kind == 0 ? -3000 : -900 - 2200, 1e-3);

        Pen100 sketch, without;
        Draw(sketch, kind, p, 0);
        Draw(without, kind, p, 3);
        int grey = 0;
        for (const Entity& e : sketch.Entities()) grey += e.color == 8;
        EXPECT_GE(grey, 4) << kind;
        for (const Entity& e : without.Entities()) EXPECT_NE(e.color, 8) << kind;
    }
    CChenQiCanShu p;
    Pen100 bars;
    Draw(bars, 0, p, 1);
    EXPECT_TRUE(OnLayer(bars, "SUPPORT").empty()) << "no supports in the reinforcement sketch";
}

TEST(ShelterSectionDrawing, BarDistanceFromTheFaces) {
    // Straight walls: c = max(40, thinnest / 5); curved walls: c = min(40, thinner / 5).
    struct Case {
        int kind;
        float t;
        double x;  // inner wall bar
    } cases[] = {{1, 300, -3060}, {1, 150, -3040}, {3, 150, -3030}, {3, 400, -3040}};
    for (const Case& c : cases) {
        CChenQiCanShu p;
        p.tc = p.tw = p.tb = c.t;
        p.fs = 0;  // straight sides, so the wall bars are straight runs
        Pen100 pen;
        Draw(pen, c.kind, p, 1);
        EXPECT_TRUE(HasBarAtX(pen, c.x)) << c.kind << " " << c.t;
        EXPECT_TRUE(HasBarAtX(pen, -c.x)) << c.kind << " " << c.t;
    }
}

TEST(ShelterSectionDrawing, ReinforcementMarksTiesAndTexts) {
    const auto twelve = TwelveBars();
    const std::vector<std::string> eleven(twelve.begin(), twelve.end() - 1);
    struct Case {
        const std::vector<std::string>* bars;
        int texts;
    } cases[] = {{&twelve, 12}, {&eleven, 8}, {nullptr, 0}};
    for (const Case& c : cases) {
        CChenQiCanShu p;
        Pen100 pen;
        ASSERT_EQ(Draw(pen, 1, p, 1, "计算配筋简图", c.bars), 1);
        std::set<int> ties;
        int dots = 0;
        for (const Entity& e : pen.Entities()) {
            if (ElementKind(e) == 28) ties.insert(std::stoi(e.xdata[1].value));
            dots += e.kind == EntityKind::Polyline && e.closed && e.vertices.size() == 2 && e.vertices[0].bulge == 1.0;
        }
        EXPECT_EQ(ties.size(), 9u);  // three per part
        EXPECT_EQ(dots, 18);
        EXPECT_EQ(BarTexts(pen), c.texts);
    }
    // Crown ties end in marks of type -2, floor ties of type 2: at q = 0 both
    // ties are vertical at x = 0 and their start marks turn to +x (c = 60).
    Pen100 pen;
    CChenQiCanShu p;
    Draw(pen, 1, p, 1);
    EXPECT_TRUE(HasSegment(pen, 100, 7060, 100, 7210, 0.01));
    EXPECT_TRUE(HasSegment(pen, 100, -60, 100, -210, 0.01));
}

TEST(ShelterSectionDrawing, BarWithoutACornerIsLeftOutWithAWarning) {
    // The outer crown bar (R - c about (0, 3300 - 10)) misses the outer wall bar.
    ErrorLines lines;
    CChenQiCanShu p;
    p.R = 3390;
    Pen100 pen;
    Draw(pen, 1, p, 1);
    EXPECT_TRUE(AllFinite(pen));
    bool warned = false;
    for (const auto& l : lines.lines) warned |= l.code == 101 && l.text.find("外侧") != std::string::npos;
    EXPECT_TRUE(warned);
    EXPECT_TRUE(HasBarAtX(pen, -3060));   // inner wall bar
    EXPECT_FALSE(HasBarAtX(pen, -3340));  // outer wall bar has no top end
}

TEST(ShelterSectionDrawing, TinySideRiseDrawsStraightSideWalls) {
    CChenQiCanShu p;
    p.fs = 0.0005f;
    Pen100 pen;
    ASSERT_EQ(Draw(pen, 3, p, 0), 1);
    EXPECT_TRUE(HasSegment(pen, -3000, 5000, -3000, 0, 0.01));
    EXPECT_TRUE(HasSegment(pen, -3300, 5058.62, -3300, -318.21));
    EXPECT_TRUE(HasSegment(pen, 3300, -318.21, 3300, 5058.62));
    EXPECT_EQ(TextsOn(pen, "R=").size(), 2u);
}

TEST(ShelterSectionDrawing, TangentCrownAndSideArchBarsRunCornerToCorner) {
    // The default curved section's crown is tangent to its side arches: the
    // inner crown bar ends where the bar circles touch, without anchorage.
    CChenQiCanShu p;
    ErrorLines lines;
    Pen100 pen;
    ASSERT_EQ(Draw(pen, 3, p, 1), 1);
    bool found = false;
    for (const Entity* e : OnLayer(pen, SteelLayer())) {
        if (e->kind != EntityKind::Polyline || e->vertices.size() < 3) continue;
        const auto& a = e->vertices.front();
        const auto& b = e->vertices.back();
        found |= Near(a.x, 3036.92, 1) && Near(a.y, 5015.38, 1) && Near(b.x, -3036.92, 1) && Near(b.y, 5015.38, 1);
    }
    EXPECT_TRUE(found);
    for (const auto& l : lines.lines) EXPECT_NE(l.code, 101) << l.text;
}

TEST(ShelterSectionDrawing, InvertLabelStaysOnADeepInvert) {
    struct Case {
        float e;
        std::string text;
        double x, y;
    } cases[] = {{3000, "R=3000", 2771.64, -1148.05}, {4000, "R=3125", 2887.12, -2070.89}};
    for (const Case& c : cases) {
        CChenQiCanShu p;
        p.fi = c.e;
        Pen100 pen;
        ASSERT_EQ(Draw(pen, 3, p, 0), 1);
        const Entity* l = LeaderOf(pen, c.text);
        ASSERT_NE(l, nullptr) << c.e;
        EXPECT_TRUE(Near(l->vertices[0].x, c.x) && Near(l->vertices[0].y, c.y)) << c.e;
        EXPECT_TRUE(AllFinite(pen));
    }
}

TEST(ShelterSectionDrawing, CollinearPartPointsDrawNothing) {
    // A clear width of 0 leaves no crown circle.
    CChenQiCanShu p;
    p.L = 0;
    for (int kind : {1, 3}) {
        Pen100 pen;
        EXPECT_EQ(Draw(pen, kind, p, 0), 0) << kind;
        EXPECT_TRUE(pen.Entities().empty());
    }
}

}  // namespace
