// The drawings of a lining run on a section of two parts: the result sheets,
// the diagrams, and the helpers the section types draw with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drawing/base_sgt.h"
#include "lining_owner.h"
#include "support/ezdxf_check.h"
#include "support/temp_folder.h"

using kv::drawing::Entity;
using kv::drawing::EntityKind;

namespace {

// Gathers every entity of one kind in the order the drawing holds them, so tests can take the
// first or last one drawn by index.
std::vector<const Entity*> Of(const CBase_SGT& d, EntityKind kind) {
    std::vector<const Entity*> out;
    for (const Entity& e : d.Entities())
        if (e.kind == kind) out.push_back(&e);
    return out;
}

// Returns the first text entity whose string matches exactly, or nullptr when there is none; tests
// check presence by comparing with nullptr.
const Entity* Text(const CBase_SGT& d, const std::string& text) {
    for (const Entity& e : d.Entities())
        if (e.kind == EntityKind::Text && e.text == text) return &e;
    return nullptr;
}

// Each test draws into a fresh drawing whose in-memory DXF is opened by New_MemDxf before anything
// is added.
std::unique_ptr<CBase_SGT> Blank() {
    auto d = std::make_unique<CBase_SGT>();
    d->New_MemDxf();
    return d;
}

// A two-part section tied to an owner that holds the run's drawings, with 2 parts × 3 nodes × 6
// values = 36 result numbers.
struct LiningRun {
    LiningRun() {
        // The section reaches the owner's settings and drawings through m_pData; with it null,
        // drawing returns -1.
        section.m_pData = &owner;
        // The owner's drawings must exist before drawing; one test resets a single one to see the
        // run stop.
        owner.NewDrawings();
        // The part count given to DrawResults; it must agree with the 36 values in results.
        owner.n = 2;
        // Crown then wall, three nodes each: N, Q, M, u, v, φ.
        results = {-300, 20, 40, 0.001, 0.002,  0.001, -280, 10, 30, 0.0005, -0.001, 0.0005,
                   -260, 5,  20, 0,     0.0015, 0,     -250, 30, 10, 0.001,  0.001,  0.001,
                   -240, 20, 5,  0.001, -0.0005, 0.0,  -230, 10, 0,  0,      0.0005, 0};
    }
    // Sets the state before drawing. Calls for different states add to the same drawings, so a
    // second call places its entities after the first call's.
    int Draw(int state) {
        section.m_nState = state;
        return section.DrawResults(owner.n, results.data());
    }
    CTestOwner owner;
    CTwoPartSection section;
    std::vector<double> results;
};

// State 0 is drawn and measured first, then state 1 is drawn beside it, and the two sets of
// entities are compared pair by pair.
TEST(LiningDrawResults, EachStateStandsRightOfTheLastByItsOwnWidth) {
    LiningRun run;
    ASSERT_EQ(run.Draw(0), 0);
    std::vector<std::size_t> first;
    std::vector<CFRect> extent;
    // Records, for each drawing, how many entities state 0 left and how wide it was, before state
    // 1 adds anything.
    for (int k = 0; k < CLiningOwner::kDrawingCount; ++k) {
        const CBase_SGT& d = *run.owner.drawings[k];
        first.push_back(d.Entities().size());
        CFRect r;
        // The extent is taken after state 0 only, so the expected shift depends on the width of
        // the state-0 picture alone.
        d.GetFRect(r);
        extent.push_back(r);
    }
    ASSERT_EQ(run.Draw(1), 0);
    // Checks the result sheet, the first and seventh diagrams and the deformation drawing.
    for (int k : {int(CLiningOwner::kResultSheet), int(CLiningOwner::kDiagram0), int(CLiningOwner::kDiagram0) + 6,
                  int(CLiningOwner::kDeformation)}) {
        const auto& all = run.owner.drawings[k]->Entities();
        ASSERT_GT(first[k], 0u) << k;
        // Exactly twice the count means state 1 draws as many entities as state 0, in the same
        // order, so entity i pairs with entity i + first[k].
        ASSERT_EQ(all.size(), 2 * first[k]) << k;
        // The state-1 copy of each line lies 1.2 own widths to the right of the state-0 one.
        const double shift = 1.2 * extent[k].Width();
        int lines = 0;
        for (std::size_t i = 0; i < first[k]; ++i) {
            const Entity& a = all[i];
            const Entity& b = all[i + first[k]];
            // Only lines are compared; texts of the two states can differ, such as the titles
            // naming standard or design values.
            if (a.kind != EntityKind::Line) continue;
            ++lines;
            EXPECT_NEAR(b.x1 - a.x1, shift, 0.05) << k;
            // The states sit side by side on one baseline, so the vertical offset is zero.
            EXPECT_NEAR(b.y1 - a.y1, 0, 1e-3) << k;
        }
        EXPECT_GT(lines, 0) << k;
    }
    // The outline with the reinforcement labels is drawn in the design state only.
    EXPECT_GT(first[CLiningOwner::kOutline], 0u);
    // The outline drawing keeps its state-0 count after the state-1 call.
    EXPECT_EQ(run.owner.drawings[CLiningOwner::kOutline]->Entities().size(), first[CLiningOwner::kOutline]);
    // After the state-1 call the diagrams and the sheet carry standard-value titles, where state 0
    // carries design-value titles.
    EXPECT_NE(Text(*run.owner.drawings[CLiningOwner::kDiagram0 + 2], "弯矩图(标准值)"), nullptr);
    EXPECT_NE(Text(*run.owner.drawings[CLiningOwner::kResultSheet], "标准荷载计算结果图"), nullptr);
}

TEST(LiningDrawResults, TheSheetSetsTheDiagramsInTwoRowsBesideTheSketch) {
    LiningRun run;
    ASSERT_EQ(run.Draw(0), 0);
    const CBase_SGT& sheet = *run.owner.drawings[CLiningOwner::kResultSheet];
    // The seven diagram titles in drawing order; each is found on the sheet with the design-value
    // suffix.
    const char* titles[7] = {"轴力图", "剪力图", "弯矩图", "切向位移图", "法向位移图", "转角位移图", "抗力分布图"};
    double cx[7], cy[7];
    for (int q = 0; q < 7; ++q) {
        const std::string title = std::string(titles[q]) + "(设计值)";
        const Entity* e = Text(sheet, title);
        ASSERT_NE(e, nullptr) << title;
        // Centre of a title: its left x plus half its width at height 120, factor 0.7 and font
        // "HZ", so titles of different lengths compare by centre.
        cx[q] = e->x1 + sheet.GetTextWidth(title.c_str(), 120, 0.7f, "HZ") / 2;
        cy[q] = e->y1;
    }
    // Cell width W and height H are derived from the spacing: neighbouring centres stand 1.2 W
    // apart and rows 1.2 H apart.
    const double W = (cx[1] - cx[0]) / 1.2, H = (cy[0] - cy[3]) / 1.2;
    EXPECT_GT(W, 0);
    EXPECT_GT(H, 0);
    // Diagrams 0 to 2 fill the first row in three columns: the third stands 2.4 W from the first.
    EXPECT_NEAR(cx[2] - cx[0], 2.4 * W, 0.05);
    // Diagrams 3 to 5 stand in the row below, each under the diagram three places before it.
    for (int q = 3; q < 6; ++q) {
        EXPECT_NEAR(cx[q] - cx[q - 3], 0, 0.05) << q;
        EXPECT_NEAR(cy[q] - cy[0], -1.2 * H, 0.05) << q;
    }
    // The resistance diagram stands in the third column, one row above the first row.
    EXPECT_NEAR(cx[6] - cx[0], 2.4 * W, 0.05);
    EXPECT_NEAR(cy[6] - cy[0], 1.2 * H, 0.05);
    const Entity* sketch = Text(sheet, "计算简图");
    ASSERT_NE(sketch, nullptr);
    // The sketch shares the row of the resistance diagram; its title sits 120 lower than the
    // others' title line.
    EXPECT_NEAR(sketch->y1 + 120 - cy[0], 1.2 * H, 0.05);  // one title height lower, one row up
    EXPECT_NE(Text(sheet, "变形图(设计值)"), nullptr);
    EXPECT_NE(Text(sheet, "设计荷载计算结果图"), nullptr);
}

TEST(LiningDrawResults, SeismicActionNamesTheDesignValuesAndAddsItsSheetToTheRight) {
    LiningRun run;
    // Seismic action on, with a non-zero seismic effect so its sheet has values to show.
    run.owner.diZhen.m_bDiZhen = 1;
    run.section.m_fDiZhenXiaoYing[0] = 500;
    ASSERT_EQ(run.Draw(0), 0);
    const CBase_SGT& result = *run.owner.drawings[CLiningOwner::kResultSheet];
    // With seismic action the design-value titles state that they exclude the seismic action.
    EXPECT_NE(Text(*run.owner.drawings[CLiningOwner::kDiagram0], "轴力图(设计值,不含地震作用)"), nullptr);
    const Entity* name = Text(result, "设计荷载计算(不含地震作用)结果图");
    const Entity* quake = Text(result, "地震作用效应结果图");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(quake, nullptr);
    // The three seismic force diagrams all stand right of the design sheet's title.
    for (const char* t : {"轴力图(设计值,地震作用)", "剪力图(设计值,地震作用)", "弯矩图(设计值,地震作用)"}) {
        const Entity* e = Text(result, t);
        ASSERT_NE(e, nullptr) << t;
        EXPECT_GT(e->x1, name->x1) << t;
    }
    // Everything of the design sheet lies left of the seismic sheet's sketch title.
    double rightmost = -1e30;
    for (const Entity& e : result.Entities())
        if (e.kind == EntityKind::Text && e.text == "设计荷载计算(不含地震作用)结果图") rightmost = e.x1;
    EXPECT_GT(quake->x1, rightmost);
}

// A missing result drawing stops the run with -1 before anything is drawn.
TEST(LiningDrawResults, WithoutAResultDrawingTheRunStops) {
    LiningRun run;
    run.owner.drawings[CLiningOwner::kResultSheet].reset();
    EXPECT_EQ(run.Draw(0), -1);
    // The result drawing is still reset here, and with no owner as well the result is -1.
    run.section.m_pData = nullptr;
    EXPECT_EQ(run.Draw(0), -1);
}

// Every drawing, after both states and with side and grouting loads, is written to a DXF file, and
// when Python with ezdxf is present its recover step must read each file.
TEST(LiningDrawResults, EverySheetWrittenToDxfPassesTheOutsideReader) {
    LiningRun run;
    // Side loads and a grouting pressure make the sketch draw load arrows and labels too.
    run.owner.heZai.m_fCeShang = 20;
    run.owner.heZai.m_fCeXia = 40;
    run.owner.heZai.m_fQiTaGuanJiang = 10;
    ASSERT_EQ(run.Draw(0), 0);
    ASSERT_EQ(run.Draw(1), 0);
    // An empty path means no Python with ezdxf; the files are still written and their write
    // results checked.
    const std::string py = kv::test::PythonWithEzdxf();
    kv::test::TempFolder folder;
    for (int k = 0; k < CLiningOwner::kDrawingCount; ++k) {
        const std::string path = folder / ("sheet" + std::to_string(k) + ".dxf");
        // Write_MemDxf_To_File returns 1 on success.
        ASSERT_EQ(run.owner.drawings[k]->Write_MemDxf_To_File(path.c_str()), 1) << k;
        if (!py.empty()) {
            EXPECT_TRUE(kv::test::EzdxfRecoverPasses(py, path)) << k;
        }
    }
    // The skip is reported only after every file was written, so the write checks always run.
    if (py.empty()) GTEST_SKIP() << "python3-ezdxf is missing: the outside reader check did not run";
}

// ---- value diagrams

// x of every line end of a drawing.
std::vector<double> Xs(const CBase_SGT& d) {
    // Both ends of each line are kept, so the bounds of the drawn lines can be read from one list.
    std::vector<double> xs;
    for (const Entity* e : Of(d, EntityKind::Line)) {
        xs.push_back(e->x1);
        xs.push_back(e->x2);
    }
    return xs;
}

// Three nodes of displacement v, read from v + 4 with a stride of 6, drawn as the resistance k·v:
// the two negative values give 0, and 0.001 gives 500 × 0.001 × 1000 = 500, as the texts "0.000"
// and "500.000" show.
TEST(LiningDiagrams, ResistanceIsNeverDrawnInsideTheMember) {
    CTwoPartSection s;
    s.m_fBiLi = 100;
    const double v[3 * 6] = {0, 0, 0, 0, -0.002, 0, 0, 0, 0, 0, -0.004, 0, 0, 0, 0, 0, 0.001, 0};
    auto d = Blank();
    s.DrawLineValue(d.get(), v + 4, 6, 2, 3, 0, 2, 0.01f, 500, 0, 1, 0);
    const std::vector<double> xs = Xs(*d);
    // No line end lies left of the member at x = 300, so values that give zero resistance draw
    // nothing inward.
    for (double x : xs) EXPECT_GE(x, 300 - 1e-3);
    // The farthest end: 300 plus 0.01 scale × 500 × 0.001 × 1000 × 100 drawing scale = 300 + 500 =
    // 800.
    EXPECT_NEAR(*std::max_element(xs.begin(), xs.end()), 300 + 0.01 * 500 * 0.001 * 1000 * 100, 1e-2);
    EXPECT_NE(Text(*d, "0.000"), nullptr);
    EXPECT_NE(Text(*d, "500.000"), nullptr);
}

TEST(LiningDiagrams, ShearAndRotationChangeSignOnTheRightSide) {
    CTwoPartSection s;
    s.m_fBiLi = 1;
    // Two nodes with N, Q, M and φ all 1, and u and v zero.
    const double one[2 * 6] = {1, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 1};
    struct Case {
        int q, component;
        double shown;
        bool mirrored;
    };
    // Axial force and moment are mirrored on the right side, shear and rotation change sign there;
    // rotation of 1 rad shows as 57.295776, its value in degrees.
    for (const Case c : {Case{0, 0, 1, true}, Case{1, 1, 1, false}, Case{2, 2, 1, true},
                         Case{5, 5, 57.295776, false}}) {
        auto left = Blank(), right = Blank();
        // The same value drawn with the side argument 1 and, on the next line, 0; on the left
        // every diagram ends at -3 minus its shown value.
        s.DrawLineValue(left.get(), one + c.component, c.q, 1, 3, 0, 2, 1, 0, 1, 1, 1);
        s.DrawLineValue(right.get(), one + c.component, c.q, 1, 3, 0, 2, 1, 0, 0, 1, 1);
        // The last line's far end is where the diagram ends at the second node.
        const double l = Of(*left, EntityKind::Line).back()->x2, r = Of(*right, EntityKind::Line).back()->x2;
        EXPECT_NEAR(l, -3 - c.shown, 1e-3) << c.q;
        EXPECT_NEAR(r, c.mirrored ? 3 + c.shown : 3 - c.shown, 1e-3) << c.q;
    }
}

TEST(LiningDiagrams, ArcValuesStandOnTheNormalAndCloseOnTheMember) {
    CTwoPartSection s;
    s.m_fBiLi = 1;
    // Axial force 2 at node 0 and 4 at node 1; the other values are zero.
    const double v[2 * 6] = {2, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0};
    auto d = Blank();
    // An arc of radius 10 about the origin from 0° to 90°: node 0 lies at 90° and the value is set
    // out along the normal, so radius 10 + 2 gives the point (0, 12).
    s.DrawArcValue(d.get(), 0, 1, v, 0, 0, 10, 0, 90, 1, 0, 1, 1, 0);
    const auto lines = Of(*d, EntityKind::Line);
    ASSERT_EQ(lines.size(), 2u);
    // Node 0 at 90°, node 1 at 0°; back to the last member point.
    EXPECT_NEAR(lines[0]->x1, 0, 1e-4);
    EXPECT_NEAR(lines[0]->y1, 12, 1e-4);
    // Node 1 at 0° with value 4 is at radius 14, so the first line ends at (14, 0).
    EXPECT_NEAR(lines[0]->x2, 14, 1e-4);
    // The second line closes the diagram back onto the member at (10, 0).
    EXPECT_NEAR(lines[1]->x2, 10, 1e-4);
    EXPECT_NE(Text(*d, "2.0"), nullptr);
    // Values are labelled with one decimal.
    EXPECT_NE(Text(*d, "4.0"), nullptr);
}

// ---- radius, faces, supports

TEST(LiningRadius, AShortRadiusIsDrawnWholeALongOneShortenedWithABreak) {
    CTwoPartSection s;  // extent height 5
    auto d = Blank();
    // A radius mark of length 4 pointing up at 90°, with shortening both allowed and asked for.
    CJieMianBase::RadiusMark m;
    m.drawing = d.get();
    m.length = 4;
    m.angle = 90;
    m.textHeight = 0.2f;
    m.mayShorten = 1;
    m.shorten = 1;
    s.DrawRadius(m);
    // The length 4 is less than the extent height of 5, so the radius is drawn whole from the
    // centre at y = 0.
    ASSERT_EQ(Of(*d, EntityKind::Line).size(), 1u);
    EXPECT_NEAR(Of(*d, EntityKind::Line)[0]->y1, 0, 1e-5);
    EXPECT_NE(Text(*d, "4.000"), nullptr);

    // Length 20 exceeds the height, so only a stub from 17.5 to 20 is drawn after a two-stroke
    // break mark; the label still gives the full 20.000.
    auto longer = Blank();
    m.drawing = longer.get();
    m.length = 20;
    s.DrawRadius(m);
    const auto lines = Of(*longer, EntityKind::Line);
    ASSERT_EQ(lines.size(), 3u);  // the break mark's two strokes and the radius
    EXPECT_NEAR(lines[2]->y1, 17.5, 1e-4);
    EXPECT_NEAR(lines[2]->y2, 20, 1e-4);
    EXPECT_NE(Text(*longer, "20.000"), nullptr);
    // Not allowed, or not asked for: whole.
    for (int allowed : {0, 1}) {
        auto whole = Blank();
        m.drawing = whole.get();
        m.mayShorten = allowed;
        m.shorten = 1 - allowed;
        s.DrawRadius(m);
        EXPECT_EQ(Of(*whole, EntityKind::Line).size(), 1u);
    }
}

TEST(LiningFaces, EvenThicknessDrawsTrueArcsAndAVaryingOnePolylines) {
    CTwoPartSection s;
    auto even = Blank();
    // Thicknesses 1 and 1.005 at the ends are close enough to draw two true arcs, at radius 10 ±
    // (1 + 1.005)/4 = 10 ± 0.50125.
    s.DrawArcFaces(even.get(), 0, 0, 10, 0, 1.5707964f, 1, 1.005f, 20, 0);
    const auto arcs = Of(*even, EntityKind::Arc);
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_NEAR(arcs[0]->radius, 10.50125, 1e-4);
    EXPECT_NEAR(arcs[1]->radius, 9.49875, 1e-4);
    // The angle π/2 passed in radians appears in degrees on the arc.
    EXPECT_NEAR(arcs[0]->endAngle, 90, 1e-3);
    auto varying = Blank();
    // Thicknesses 1 and 2 differ, so the faces become 20-segment polylines instead of arcs.
    s.DrawArcFaces(varying.get(), 0, 0, 10, 0, 1.5707964f, 1, 2, 20, 2);
    EXPECT_TRUE(Of(*varying, EntityKind::Arc).empty());
    const auto lines = Of(*varying, EntityKind::Line);
    ASSERT_EQ(lines.size(), 20u);  // the outer face only
    // The outer face starts at 10 + 1/2 = 10.5 on the x axis and ends at 90° at 10 + 2/2 = 11.
    EXPECT_NEAR(lines.front()->x1, 10.5, 1e-4);
    EXPECT_NEAR(lines.back()->y2, 11, 1e-4);
}

TEST(LiningFaces, WallAndArchMeetWhereTheWallLineCutsTheArch) {
    CTwoPartSection s;
    auto d = Blank();
    // Arch about (0, 2) of radius 3; walls of thickness 0.4 at x = ±2.8 (axis 2.8).
    s.DrawWallArchFaces(d.get(), 2.8f, 0, 2, 0, 2, 3, 10, 170, 0.4f, 0.4f, 0.4f, 1, 0);
    const auto lines = Of(*d, EntityKind::Line);
    const auto arcs = Of(*d, EntityKind::Arc);
    ASSERT_EQ(arcs.size(), 2u);
    // Inner face: the wall at x = -2.6 meets the circle of radius 2.8 above y = 2.
    const double alpha = std::acos(-2.6 / 2.8) * 180 / 3.1415927;
    EXPECT_NEAR(arcs[0]->endAngle, alpha, 1e-2);
    EXPECT_NEAR(arcs[1]->startAngle, 180 - alpha, 1e-2);
    ASSERT_GE(lines.size(), 2u);
    // The first line is the inner face of the left wall, rising to the cut point at height 2 + 2.8
    // sin α.
    EXPECT_NEAR(lines[0]->x1, -2.6, 1e-4);
    EXPECT_NEAR(lines[0]->y2, 2 + 2.8 * std::sin(alpha * 3.1415927 / 180), 1e-3);
}

TEST(LiningSupports, TheThreeSymbolsLieOnTheHatchedSide) {
    CTwoPartSection s;
    struct Case {
        int kind;
        std::size_t circles;
    };
    // Support kinds 0, 1 and 2 and an out-of-range 7; only kind 0 draws a circle.
    for (const Case c : {Case{0, 1}, Case{1, 0}, Case{2, 0}, Case{7, 0}}) {
        for (int flag : {1, 0}) {
            auto d = Blank();
            // flag 1 puts every line at or above the support line y = 1, flag 0 at or below it.
            ASSERT_EQ(s.DrawZhiZuo(d.get(), c.kind, 1, 1, 5, 1, flag, 0.5f, -1), 0);
            EXPECT_EQ(Of(*d, EntityKind::Circle).size(), c.circles) << c.kind;
            for (const Entity* e : Of(*d, EntityKind::Line)) {
                if (flag == 1) EXPECT_GE(std::min(e->y1, e->y2), 1 - 1e-4) << c.kind;
                else EXPECT_LE(std::max(e->y1, e->y2), 1 + 1e-4) << c.kind;
            }
        }
    }
    // The fixed support: the ground line and a stroke every size from -g to L + g.
    auto fixed = Blank();
    // Fixed support on a ground of length 4 with size 0.5: one ground line and twelve strokes.
    s.DrawZhiZuo(fixed.get(), 1, 0, 0, 4, 0, 1, 0.5f, 1);
    EXPECT_EQ(Of(*fixed, EntityKind::Line).size(), 1u + 12u);
    // The spring support: two springs of six strokes, both ending on the ground line.
    auto spring = Blank();
    s.DrawZhiZuo(spring.get(), 2, 0, 0, 4, 0, 1, 0.5f, 0);
    const auto lines = Of(*spring, EntityKind::Line);
    // Counts lines that run exactly between two heights.
    auto count = [&](double y1, double y2) {
        return std::count_if(lines.begin(), lines.end(), [&](const Entity* e) {
            return std::fabs(e->y1 - y1) < 1e-4 && std::fabs(e->y2 - y2) < 1e-4;
        });
    };
    // Each of the two springs ends with a stroke from 2.0 to 2.4.
    EXPECT_EQ(count(2.0, 2.4), 2);  // the springs' last strokes reach the ground line
    EXPECT_EQ(count(2.4, 2.9), 8);  // hatched every size along it
    // A null drawing returns -1.
    EXPECT_EQ(s.DrawZhiZuo(nullptr, 0, 0, 0, 1, 0, 1, 1, 1), -1);
}

TEST(LiningSupports, AGroundFarLongerThanItsSizeIsHatchedWithTenThousandStrokesAtMost) {
    // The hatching steps along the ground by the symbol's size: a support far
    // wider than that (a sketch of a wall 1e5 m thick) drew a stroke for every
    // step, and beyond what a float step advances, never ended.
    CTwoPartSection s;
    // 1e30 is chosen because adding a step of 0.5 to a float of that size leaves it unchanged.
    for (float L : {1e5f, 1e30f})
        for (int kind : {1, 2}) {
            auto d = Blank();
            ASSERT_EQ(s.DrawZhiZuo(d.get(), kind, 0, 0, L, 0, 1, 0.5f, 1), 0);
            const std::size_t lines = Of(*d, EntityKind::Line).size();
            // More than 10000 lines means the ground line and the cap's full 10000 strokes were
            // drawn.
            EXPECT_GT(lines, 10000u) << L << " " << kind;
            // Besides the strokes: the ground line, and the spring support's base and springs.
            EXPECT_LE(lines, 10000u + 14u) << L << " " << kind;
        }
}

// ---- grouting and the sketch's loads

// Radial grouting arrows: lines from radius R + d down to R about the centre.
int Arrows(const CBase_SGT& d, double R, double dd) {
    // Counts lines whose start is at distance R + dd from the origin and whose end is at R, with
    // 1e-3 tolerance.
    int count = 0;
    for (const Entity* e : Of(d, EntityKind::Line))
        if (std::fabs(std::hypot(e->x1, e->y1) - (R + dd)) < 1e-3 && std::fabs(std::hypot(e->x2, e->y2) - R) < 1e-3)
            ++count;
    return count;
}

TEST(LiningGrout, ArrowsEveryTenthOfPiAndOneAtTheEndWithinTheRange) {
    CTestOwner owner;
    CTwoPartSection s;
    s.m_pData = &owner;
    s.m_fBiLi = 1;
    // A grouting range of 60° on each side of the crown.
    owner.heZai.m_fDingGuanJiang = 50;  // d = 0.5 at the default load scale of 1 %
    owner.heZai.m_fFanWeiJiao = 60;
    struct Case {
        float left, right;
        int arrows;
    };
    // Each side is limited to 60°. 90/90 spans 120°: arrows every 18° at 0°…108° make 7, plus one
    // at the end, 8. 40/90 spans 100°: 6 + 1 = 7. 90/10 spans 70°: 4 + 1 = 5.
    for (const Case c : {Case{90, 90, 8}, Case{40, 90, 7}, Case{90, 10, 5}}) {
        auto d = Blank();
        s.DrawTopGrout(d.get(), 0, 0, 10, c.left, c.right, 1);
        EXPECT_EQ(Arrows(*d, 10, 0.5), c.arrows) << c.left << " " << c.right;
        const auto arcs = Of(*d, EntityKind::Arc);
        ASSERT_EQ(arcs.size(), 1u);
        // The arc ends at 90° plus the left side's limited angle, so left 40 gives 130° and left
        // 90 gives 150°.
        EXPECT_NEAR(arcs[0]->endAngle, 90 + std::min(60.0f, c.left), 1e-3);
        EXPECT_NE(Text(*d, "50.0"), nullptr);
        // The grouting arc is drawn in colour 3.
        EXPECT_EQ(arcs[0]->color, 3);
    }
    // A pressure of 0.0005 draws nothing at all and still returns 0.
    owner.heZai.m_fDingGuanJiang = 0.0005f;
    auto none = Blank();
    EXPECT_EQ(s.DrawTopGrout(none.get(), 0, 0, 10, 90, 90, 1), 0);
    EXPECT_TRUE(none->Entities().empty());
}

TEST(LiningSketch, WaterAboveTheSectionIsMarkedAtItsTopWithTheRest) {
    CHeZaiCanShu loads;
    // The section here runs from y = 0 to 5.
    loads.m_fNeiShuiTou = 6;    // above the 5 m section: marked at its top
    loads.m_fWaiShuiTou = 1.5f;  // inside it: marked at its level
    auto d = Blank();
    // Positions are in drawing units; the expected heights scale section heights by 100.
    loads.DrawWaterLevels(d.get(), CFRect{-3, 0, 3, 5}, 0.5f, 100, 10);
    const Entity* above = Text(*d, "5.000+1.500");
    ASSERT_NE(above, nullptr);
    EXPECT_NEAR(above->y1, 500 + 15, 1e-3);
    // A level inside the section is labelled with its own value.
    const Entity* inside = Text(*d, "1.500");
    ASSERT_NE(inside, nullptr);
    EXPECT_NEAR(inside->y1, 200 + 15, 1e-3);
    EXPECT_NEAR(inside->x1, -300 - 200 + 15, 1e-3);
}

TEST(LiningSketch, TheRightWallKeepsTheLeftGradientOverItsOwnHeight) {
    CHeZaiCanShu loads;
    loads.m_fCeShang = 10;
    loads.m_fCeXia = 30;
    // Top loads are zero, so only the walls carry arrows.
    loads.m_fDingCe = loads.m_fDingZhong = loads.m_fDingYou = 0;
    auto d = Blank();
    // With supports the right wall keeps the left gradient: 10 + (30 − 10)/4 × 2 = 20 over its
    // height of 2.
    loads.DrawArrows(d.get(), CFRect{-3, 0, 3, 6}, 100, 10, 0.01f, 3, 1, 4, 2);
    for (const char* t : {"10.0", "30.0", "20.0"}) EXPECT_NE(Text(*d, t), nullptr) << t;
    // Without supports the right wall repeats the left.
    auto open = Blank();
    // Without supports the right wall repeats the left one's 10 and 30, so 20 never appears.
    loads.DrawArrows(open.get(), CFRect{-3, 0, 3, 6}, 100, 10, 0.01f, 3, 0, 4, 2);
    EXPECT_EQ(Text(*open, "20.0"), nullptr);
    // Only the top load: one diagram above the section.
    CHeZaiCanShu top;
    auto onlyTop = Blank();
    // A default CHeZaiCanShu carries only the top load, drawn as one diagram above the section top
    // at 6 × 100 = 600 and labelled 70.0.
    top.DrawArrows(onlyTop.get(), CFRect{-3, 0, 3, 6}, 100, 10, 0.01f, 3, 0, 6, 6);
    for (const Entity* e : Of(*onlyTop, EntityKind::Line)) EXPECT_GE(std::min(e->y1, e->y2), 600 - 1e-3);
    EXPECT_NE(Text(*onlyTop, "70.0"), nullptr);
}

TEST(LiningSketch, TheTitledSketchHasItsTitleBelowTheSection) {
    CTestOwner owner;
    CTwoPartSection s;
    s.m_pData = &owner;
    auto d = Blank();
    // With the title flag on, the sketch adds its title below the section.
    s.m_bJianTuBiaoTi = 1;
    EXPECT_EQ(s.DrawJsJt(d.get()), 0);
    const Entity* title = Text(*d, "计算简图");
    ASSERT_NE(title, nullptr);
    // The title stands at -15 × 40 = -600.
    EXPECT_NEAR(title->y1, -15 * 40, 1e-3);
    // DrawJsJt sets the drawing scale itself, to 1000/6.
    EXPECT_FLOAT_EQ(s.m_fBiLi, 1000.0f / 6);
    // A null drawing returns -1.
    EXPECT_EQ(s.DrawJsJt(nullptr), -1);
}

}  // namespace

namespace {

TEST(LiningLabels, AreasAreLabelledOnlyInTheOpenSectionDrawing) {
    CTestOwner owner;
    CTwoPartSection s;
    s.m_pData = &owner;
    s.m_fBiLi = 10;
    auto d = Blank();
    // A null drawing returns -1; an existing one with no section drawing open returns 1 and draws
    // nothing.
    EXPECT_EQ(s.DrawLabel(nullptr, 0, 1, 2, 0, 0, 1, 0), -1);
    EXPECT_EQ(s.DrawLabel(d.get(), 0, 1, 2, 0, 0, 1, 0), 1);  // no section drawing open
    EXPECT_TRUE(d->Entities().empty());
    // Section drawing open and asymmetric bars: inner and outer areas get separate labels.
    s.m_bJieMianDrawn = 1;
    owner.peiJin.m_bDuiCheng = 0;
    // At the point (2, 3) with the drawing scale 10, the labels' x positions start from 20.
    EXPECT_EQ(s.DrawLabel(d.get(), 1, 123.4f, 67.8f, 2, 3, 5, 30), 0);
    const Entity* inner = Text(*d, "123.4");
    const Entity* outer = Text(*d, "67.8");
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(outer, nullptr);
    // The inner area stands 6 right of x = 20, the outer 1 left of it.
    EXPECT_NEAR(inner->x1, 20 + 6, 1e-4);
    EXPECT_NEAR(outer->x1, 20 - 1, 1e-4);
    // With the angle argument 30 the text is rotated by 60.
    EXPECT_NEAR(inner->rotation, 60, 1e-4);
    owner.peiJin.m_bDuiCheng = 1;  // one value says both faces
    // Symmetric bars print one value for both faces, so only one text appears.
    auto sym = Blank();
    s.DrawLabel(sym.get(), 7, 10, 20, 0, 0, 1, 0);  // an unknown direction reads as 0
    ASSERT_EQ(Of(*sym, EntityKind::Text).size(), 1u);
    EXPECT_NEAR(Of(*sym, EntityKind::Text)[0]->y1, 0.2, 1e-5);
}

}  // namespace
