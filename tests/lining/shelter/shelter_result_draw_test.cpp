// The shelter's result drawings: the value diagrams of every part along the
// centre line, the stacked pictures of the combinations, the reinforcement
// areas and the reinforcement sketch that every calculation leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "codes/gangjin.h"
#include "lining/shelter/shelter_calc.h"
#include "lining/shelter/shelter_data.h"
#include "lining/shelter/shelter_result.h"
#include "shelter_draw_test_util.h"
#include "support/error_lines.h"
#include "support/ezdxf_check.h"
#include "support/message_recorder.h"
#include "support/work_folder.h"

using namespace kv::test;

namespace {

// A calculation on two segments per part with an archive filled by hand.
struct Filled {
    explicit Filled(int kind) {
        data.m_CanShu.nType = kind;
        data.m_nFenDuan = 2;
        result.m_pChenQi = &data;
        calc.m_pData = &data;
        calc.m_pResult = &result;
        result.SetParts();
        data.GetPartGeometry(1, &xt, &yt, &xb, &yb);
    }
    // Quantity q of combination c: one value per part at every node.
    void Set(int q, int c, float crown, float side, float floor) {
        const float v[3] = {crown, side, floor};
        for (int p = 0; p < 3; ++p)
            for (float& x : result.m_Parts[p].Values(q, c)) x = v[p];
    }
    CChenQiData data;
    CChenQiResult result;
    CChenQiJiSuan calc;
    float xt = 0, yt = 0, xb = 0, yb = 0;  // left junctions of the centre line
};

// Every value diagram except the deformed line: on which side of each half
// positive values lie and how they are printed. The walls show it with side 2
// (200 off at k = 100), the floor with 3 (300 off).
TEST(ShelterResultDrawing, EachQuantityPutsPositiveValuesOnItsSide) {
    struct Case {
        int q;
        bool rightOut, leftOut, rightNegated;
    } cases[] = {{2, false, false, false}, {3, true, false, true},  {4, false, false, false}, {5, false, false, false},
                 {6, true, true, false},   {7, false, false, false}, {8, false, false, false}};
    for (const Case& c : cases) {
        Filled f(1);
        f.Set(c.q - 2, 0, 1, 2, 3);
        Pen100 pen;
        ASSERT_EQ(f.calc.DrawNeiLiTu(c.q, 0, pen, 100), 1);
        const double wall = -f.xb;  // right wall's centre line
        const double xr = wall + (c.rightOut ? 200 : -200), xl = -wall - (c.leftOut ? 200 : -200);
        const std::string right = c.rightNegated ? "-2.00" : "2.00";
        int nRight = 0, nLeft = 0;
        for (const Entity* e : Of(pen, EntityKind::Text)) {
            if (e->y1 < f.yb - 1 || e->y1 > f.yt + 1) continue;
            if (Near(e->x1, xr)) {
                ++nRight;
                EXPECT_EQ(e->text, right) << c.q;
            }
            if (Near(e->x1, xl)) {
                ++nLeft;
                EXPECT_EQ(e->text, "2.00") << c.q;
            }
        }
        EXPECT_EQ(nRight, 3) << c.q;
        EXPECT_EQ(nLeft, 3) << c.q;
        // The floor: outside is below it.
        const double yc = -f.data.m_CanShu.tb / 2;
        const double yr = yc + (c.rightOut ? -300 : 300), yl = yc + (c.leftOut ? -300 : 300);
        int fRight = 0, fLeft = 0;
        for (const Entity* e : Of(pen, EntityKind::Text)) {
            if (Near(e->y1, yr) && e->x1 > 1) {
                ++fRight;
                EXPECT_EQ(e->text, c.rightNegated ? "-3.00" : "3.00") << c.q;
            }
            if (Near(e->y1, yl) && e->x1 < -1) {
                ++fLeft;
                EXPECT_EQ(e->text, "3.00") << c.q;
            }
        }
        EXPECT_EQ(fRight, 2) << c.q;
        EXPECT_EQ(fLeft, 2) << c.q;
        for (const Entity& e : pen.Entities()) EXPECT_EQ(e.color, 4) << c.q;
    }
}

// The shear of the crown: the same stored values stand outside and negated on
// the right, inside and as they are on the left.
TEST(ShelterResultDrawing, ShearOfTheCrownIsAntisymmetric) {
    Filled f(1);
    f.Set(1, 0, 1, 0, 0);
    float r = 0, cx = 0, cy = 0;
    ASSERT_EQ(f.data.GetPartArc(1, 0, &r, &cx, &cy), 1);
    Pen100 pen;
    f.calc.DrawNeiLiTu(3, 0, pen, 100);
    int right = 0, left = 0;
    for (const Entity* e : Of(pen, EntityKind::Text)) {
        const double d = std::hypot(e->x1 - cx, e->y1 - cy);
        if (!Near(d, r + 100) && !Near(d, r - 100)) continue;
        if (e->x1 > 1) {
            ++right;
            EXPECT_TRUE(Near(d, r + 100) && e->text == "-1.00") << e->x1 << " " << e->text;
        } else if (e->x1 < -1) {
            ++left;
            EXPECT_TRUE(Near(d, r - 100) && e->text == "1.00") << e->x1 << " " << e->text;
        }
    }
    EXPECT_EQ(right, 2);  // springing and the point between; the crown's own on the axis
    EXPECT_EQ(left, 2);
}

// The deformed centre line: the normal displacement outwards, the tangential
// one along the stored direction (up both walls); nothing else.
TEST(ShelterResultDrawing, DeformationDrawsOnlyTheDisplacedLine) {
    Filled f(1);
    f.Set(4, 0, 0, 2, 0);  // normal
    f.Set(3, 0, 0, 1, 0);  // tangential
    Pen100 pen;
    ASSERT_EQ(f.calc.DrawNeiLiTu(1, 0, pen, 100), 1);
    EXPECT_TRUE(Of(pen, EntityKind::Text).empty());
    const double w = -f.xb, ym = (f.yb + f.yt) / 2;
    for (double s : {1.0, -1.0}) {
        EXPECT_TRUE(HasSegment(pen, s * (w + 200), f.yb + 100, s * (w + 200), ym + 100)) << s;
        EXPECT_TRUE(HasSegment(pen, s * (w + 200), ym + 100, s * (w + 200), f.yt + 100)) << s;
    }
    // Two segments per half of each of the three parts, no ordinates.
    EXPECT_EQ(Of(pen, EntityKind::Line).size(), 12u);
}

TEST(ShelterResultDrawing, OutOfRangeDrawsNothing) {
    Filled f(1);
    for (auto [q, c] : {std::pair{0, 0}, std::pair{9, 0}, std::pair{2, -1}, std::pair{2, 3}}) {
        Pen100 pen;
        EXPECT_EQ(f.calc.DrawNeiLiTu(q, c, pen, 100), 1);
        EXPECT_TRUE(pen.Entities().empty()) << q << " " << c;
    }
}

TEST(ShelterResultDrawing, TheFloorlessKindDrawsNoFloor) {
    Filled f(0);
    f.Set(0, 0, 1, 2, 3);  // its third part holds the support
    Pen100 pen;
    f.calc.DrawNeiLiTu(2, 0, pen, 100);
    EXPECT_TRUE(TextsOn(pen, "3.00").empty());
    EXPECT_EQ(TextsOn(pen, "2.00").size(), 6u);
}

// Results of another segment count (the count edited after the calculation)
// are not drawn: spread over the parts at the new count they would put node
// values where those nodes are not.
TEST(ShelterResultDrawing, ResultsOfAnotherSegmentCountAreNotDrawn) {
    for (auto [calculated, now] : {std::pair{4, 2}, std::pair{2, 4}}) {
        Filled f(1);
        f.data.m_nFenDuan = calculated;
        f.result.SetParts();
        f.Set(0, 0, 1, 2, 3);
        f.Set(3, 0, 1, 1, 1);
        f.Set(4, 0, 1, 1, 1);
        for (int q : {1, 2}) {
            Pen100 drawn;
            f.data.m_nFenDuan = calculated;
            EXPECT_EQ(f.calc.DrawNeiLiTu(q, 0, drawn, 100), 1);
            EXPECT_FALSE(drawn.Entities().empty()) << q;
            Pen100 pen;
            f.data.m_nFenDuan = now;
            EXPECT_EQ(f.calc.DrawNeiLiTu(q, 0, pen, 100), 1);
            EXPECT_TRUE(pen.Entities().empty()) << calculated << " " << now << " " << q;
        }
    }
}

struct Titles {
    std::vector<std::string> text;
    std::vector<double> y;
};

Titles TitlesOf(const DXF& d, const std::string& head) {
    Titles t;
    for (const Entity* e : Of(d, EntityKind::Text))
        if (e->text.rfind(head, 0) == 0) {
            t.text.push_back(e->text);
            t.y.push_back(e->y1);
        }
    return t;
}

// One picture per switched-on combination, each under the one before by the
// section's height at the diagram's scale and 60 paper mm.
TEST(ShelterResultDrawing, PicturesOfTheSwitchedOnCombinationsStackDownwards) {
    struct Case {
        int kind;
        int on[3];
        float scale;
        std::vector<std::string> titles;
        double step;  // between pictures, in the drawing's units
    } cases[] = {
        {1, {1, 0, 0}, 100, {"弯矩图(平时组合)(kN.m/m)"}, 0},
        {1, {0, 1, 0}, 100, {"弯矩图(核爆组合)(kN.m/m)"}, 0},
        // (5000 + 2000 + 300 + 400) and 60 · 100
        {1, {1, 1, 1}, 100, {"弯矩图(平时组合)(kN.m/m)", "弯矩图(核爆组合)(kN.m/m)", "弯矩图(常武组合)(kN.m/m)"}, 13700},
        // half the height at 1:200, 60 · 200
        {1, {1, 0, 1}, 200, {"弯矩图(平时组合)(kN.m/m)", "弯矩图(常武组合)(kN.m/m)"}, 3850 + 12000},
        // kind 0 has no floor: 7300 + 6000
        {0, {0, 1, 1}, 100, {"弯矩图(核爆组合)(kN.m/m)", "弯矩图(常武组合)(kN.m/m)"}, 13300},
        // kind 3 adds the invert's rise: 7300 + 400 + 500 + 6000
        {3, {1, 1, 0}, 100, {"弯矩图(平时组合)(kN.m/m)", "弯矩图(核爆组合)(kN.m/m)"}, 14200},
    };
    for (const Case& c : cases) {
        // Where a lone picture at (0, 0) has its title.
        Filled lone(c.kind);
        lone.data.m_fBiLi[4] = c.scale;
        lone.data.m_bZuHe[0] = 1, lone.data.m_bZuHe[1] = lone.data.m_bZuHe[2] = 0;
        CBase_SGT first;
        ASSERT_EQ(lone.calc.DrawResult(4, &first, 0), 1);
        const Titles t0 = TitlesOf(first, "弯矩图");
        ASSERT_EQ(t0.y.size(), 1u);

        Filled f(c.kind);
        f.data.m_fBiLi[4] = c.scale;
        for (int k = 0; k < 3; ++k) f.data.m_bZuHe[k] = c.on[k];
        f.Set(2, 0, 1, 1, 1);
        CBase_SGT target;
        EXPECT_EQ(f.calc.DrawResult(4, &target, 0), 1) << c.kind;
        const Titles t = TitlesOf(target, "弯矩图");
        ASSERT_EQ(t.text, c.titles) << c.kind;
        for (std::size_t i = 0; i < t.y.size(); ++i)
            EXPECT_NEAR(t.y[i], t0.y[0] - c.step * static_cast<double>(i), 0.5) << c.kind << " " << i;
    }
}

TEST(ShelterResultDrawing, TitlesCarryTheCombinationAndTheUnit) {
    const char* expected[10] = {nullptr,
                                "变形图(核爆组合)",
                                "轴力图(核爆组合)(kN/m)",
                                "剪力图(核爆组合)(kN/m)",
                                "弯矩图(核爆组合)(kN.m/m)",
                                "切向位移图(核爆组合)(mm)",
                                "法向位移图(核爆组合)(mm)",
                                "转角位移图(核爆组合)(度)",
                                "抗力分布图(核爆组合)(kPa)",
                                nullptr};
    for (int a = 1; a <= 8; ++a) {
        Filled f(2);
        f.data.m_bZuHe[0] = f.data.m_bZuHe[2] = 0;
        CBase_SGT target;
        f.calc.DrawResult(a, &target, 0);
        EXPECT_NE(TextOf(target, expected[a]), nullptr) << a;
    }
}

// The sketch and the areas are one picture whatever combinations are on.
TEST(ShelterResultDrawing, SketchAndAreasAreDrawnOnceWithoutPingShi) {
    Filled f(1);
    f.data.m_bZuHe[0] = 0;
    for (int a : {0, 9}) {
        CBase_SGT target;
        EXPECT_EQ(f.calc.DrawResult(a, &target, 0), 1) << a;
        const char* title = a == 0 ? "尺寸荷载简图" : "计算配筋简图";
        int n = 0;
        for (const Entity* e : Of(target, EntityKind::Text)) n += e->text == title;
        EXPECT_EQ(n, 1) << a;
    }
    // The loads go on the sketch only with its switch at 0.9 or more.
    for (float zhi : {1.0f, 0.9f, 0.89f}) {
        f.data.m_fZhi[0] = zhi;
        CBase_SGT target;
        f.calc.DrawResult(0, &target, 0);
        EXPECT_EQ(TextOf(target, "40.00") != nullptr, zhi >= 0.9f) << zhi;
    }
}

// Each part's inner and outer area where its side of the section is, green
// within the ratio limit and red beyond; the floorless kind has no floor text.
TEST(ShelterResultDrawing, ReinforcementAreasStandOnTheirFaces) {
    for (int kind : {0, 1, 3}) {
        Filled f(kind);
        const float areas[3][2] = {{101, 102}, {201, 202}, {301, 302}};
        for (int p = 0; p < 3; ++p) {
            f.result.m_Parts[p].m_fAsIn = areas[p][0];
            f.result.m_Parts[p].m_fAsOut = areas[p][1];
        }
        f.result.m_Parts[0].m_nFlag[1] = 0;
        f.result.m_Parts[1].m_nFlag[0] = 0;
        CBase_SGT target;
        ASSERT_EQ(f.calc.DrawResult(9, &target, 0), 1);
        const CChenQiCanShu& p = f.data.m_CanShu;
        const double crown = p.H + p.f + p.tc / 2;
        const double side = p.L / 2 + (kind == 3 ? p.tc / 2 + p.fs : p.tw / 2);
        const double floor = kind == 3 ? -p.fi - p.tb / 2 : -p.tb / 2;
        struct Want {
            const char* text;
            double x, y, rotation;
            int vAlign, color;
        } want[] = {
            {"101mm2", 0, crown, 0, 3, 3},      {"102mm2", 0, crown, 0, 0, 1},
            {"201mm2", side, p.H / 2, 90, 0, 1}, {"201mm2", -side, p.H / 2, 90, 3, 1},
            {"202mm2", side, p.H / 2, 90, 3, 3}, {"202mm2", -side, p.H / 2, 90, 0, 3},
            {"301mm2", 0, floor, 0, 0, 3},       {"302mm2", 0, floor, 0, 3, 3},
        };
        std::size_t count = 0;
        for (const Want& w : want) {
            if (kind == 0 && w.text[0] == '3') {
                EXPECT_EQ(TextOf(target, w.text), nullptr) << kind;
                continue;
            }
            ++count;
            bool found = false;
            for (const Entity* e : Of(target, EntityKind::Text))
                if (e->text == w.text && Near(e->x1, w.x) && Near(e->y1, w.y)) {
                    found = true;
                    EXPECT_NEAR(e->rotation, w.rotation, 1e-3) << kind << " " << w.text;
                    EXPECT_EQ(e->vAlign, w.vAlign) << kind << " " << w.text << " " << w.x;
                    EXPECT_EQ(e->hAlign, 1) << kind << " " << w.text;
                    EXPECT_EQ(e->color, w.color) << kind << " " << w.text;
                }
            EXPECT_TRUE(found) << kind << " " << w.text << " " << w.x;
        }
        std::size_t printed = 0;
        for (const Entity* e : Of(target, EntityKind::Text))
            printed += e->text.size() > 3 && e->text.compare(e->text.size() - 3, 3, "mm2") == 0;
        EXPECT_EQ(printed, count) << kind;
        EXPECT_EQ(count, kind == 0 ? 6u : 8u);
    }
}

TEST(ShelterResultDrawing, NothingWithoutADrawingOrForAnotherDiagram) {
    Filled f(1);
    CBase_SGT target;
    EXPECT_EQ(f.calc.DrawResult(4, nullptr, 0), 0);
    EXPECT_EQ(f.calc.DrawResult(10, &target, 0), 0);
    EXPECT_EQ(f.calc.DrawResult(-1, &target, 0), 0);
    EXPECT_TRUE(target.Entities().empty());
}

// A whole calculation of each kind: the reinforcement sketch saved as the
// item's eleventh lining drawing, with the chosen bars; every diagram drawn
// and written; each read back by the drawing reader and, where installed, by
// ezdxf's recover reader.
TEST(ShelterResultDrawing, EveryKindsCalculationLeavesItsDrawings) {
    const std::string py = PythonWithEzdxf();
    for (int kind = 0; kind < 4; ++kind) {
        WorkFolder work;
        MessageRecorder messages;
        ErrorLines lines;
        Filled f(kind);
        f.data.m_nFenDuan = 10;
        f.data.m_strStem = "SD_CHENQI";
        ASSERT_EQ(f.calc.JiSuan(), 1) << kind;
        ASSERT_TRUE(work.Exists("SD_CHENQI_jt_11.dxf")) << kind;
        DXF sketch;
        ASSERT_EQ(sketch.Read_FileDxf_To_Mem((work / "SD_CHENQI_jt_11.dxf").c_str()), 1) << kind;
        // The crown's inner bars as the sketch prints them.
        CGangJin inner;
        inner.m_nKind = 1;
        inner.FromString(f.result.m_Parts[0].m_szGangJin[0]);
        EXPECT_NE(TextOf(sketch, inner.ToString(1)), nullptr) << kind << " " << inner.ToString(1);
        EXPECT_NE(TextOf(sketch, "计算配筋简图"), nullptr) << kind;
        // Every diagram drawn and read back; the outside reader on a few kinds of picture.
        for (int a = 0; a < 10; ++a) {
            CBase_SGT drawing;
            drawing.New_MemDxf();
            EXPECT_EQ(f.calc.DrawResult(a, &drawing, 0), 1) << kind << " " << a;
            EXPECT_TRUE(AllFinite(drawing)) << kind << " " << a;
            const std::string name = "d" + std::to_string(a) + ".dxf";
            ASSERT_TRUE(drawing.Write_MemDxf_To_File((work / name).c_str())) << kind << " " << a;
            DXF back;
            EXPECT_EQ(back.Read_FileDxf_To_Mem((work / name).c_str()), 1) << kind << " " << a;
            EXPECT_EQ(back.Entities().size(), drawing.Entities().size()) << kind << " " << a;
            if (!py.empty() && (a == 0 || a == 1 || a == 3 || a == 9)) {
                EXPECT_TRUE(EzdxfRecoverPasses(py, work / name)) << kind << " " << a;
            }
        }
        if (!py.empty()) {
            EXPECT_TRUE(EzdxfRecoverPasses(py, work / "SD_CHENQI_jt_11.dxf")) << kind;
        }
    }
    if (py.empty()) GTEST_SKIP() << "python3-ezdxf is missing: the outside reader check did not run";
}

}  // namespace
