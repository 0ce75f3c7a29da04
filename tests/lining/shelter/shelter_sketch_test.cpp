// The dimension-and-load sketch of the shelter data: loads of the switched-on
// combinations, level and water marks, caption, and the drawing it leaves.
#include <gtest/gtest.h>

#include <string>

#include "lining/shelter/shelter_data.h"
#include "support/ezdxf_check.h"
#include "support/temp_folder.h"
#include "shelter_draw_test_util.h"

using namespace kv::test;

namespace {

// The sketch is drawn at 1:150 and inserted at scale 1: stored units are mm / 1.5,
// and one paper millimetre (u) is 100 of them.
constexpr double kS = 1.0 / 1.5;

CChenQiData Loaded(int kind) {
    CChenQiData d;
    d.m_CanShu.nType = kind;
    // Top, bottom and side loads of the three load kinds, all told apart.
    const float q[3][3] = {{41, 71, 51}, {42, 72, 52}, {43, 73, 53}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) d.m_CanShu.q[i][k] = q[i][k];
    return d;
}

int Count(const DXF& d, const std::string& text) {
    int n = 0;
    for (const Entity* e : Of(d, EntityKind::Text)) n += e->text == text;
    return n;
}

TEST(ShelterSketch, BottomLoadsOnlyOnAFloorOrInvert) {
    for (int kind = 0; kind < 4; ++kind) {
        CChenQiData d = Loaded(kind);
        CBase_SGT drawing;
        EXPECT_EQ(d.DrawJianTu(&drawing), 1) << kind;
        for (const char* bottom : {"42.00", "72.00", "52.00"})
            EXPECT_EQ(Count(drawing, bottom), kind == 0 ? 0 : 2) << kind << " " << bottom;
        EXPECT_EQ(Count(drawing, "41.00"), 2);
        EXPECT_EQ(Count(drawing, "12.00"), 2);  // the backfill on the crown
        EXPECT_TRUE(AllFinite(drawing));
    }
}

TEST(ShelterSketch, OnlySwitchedOnCombinationsAddTheirLoads) {
    CChenQiData d = Loaded(0);
    d.m_bZuHe[1] = 0;  // 核爆 off
    d.m_CanShu.huiTian = 0;
    CBase_SGT drawing;
    ASSERT_EQ(d.DrawJianTu(&drawing), 1);
    for (const char* blast : {"71.00", "72.00", "73.00"}) EXPECT_EQ(Count(drawing, blast), 0) << blast;
    EXPECT_EQ(Count(drawing, "43.00"), 4);  // two ends on each side
    EXPECT_EQ(Count(drawing, "53.00"), 4);
    // Side diagrams 20u and 40u outside the wall axes at ±3200, from the foot to the top (7300).
    for (double x : {-3200 - 3000.0, -3200 - 6000.0}) {
        EXPECT_TRUE(HasSegment(drawing, x * kS, 0, x * kS, 7300 * kS)) << x;
        EXPECT_TRUE(HasSegment(drawing, -x * kS, 0, -x * kS, 7300 * kS)) << x;
    }
    // The first top diagram 5u above the crown top, no backfill under it.
    EXPECT_TRUE(HasSegment(drawing, -3200 * kS, 8050 * kS, 3200 * kS, 8050 * kS));
    // The water mark 15u outside the outermost side diagram, at the base level.
    const double xw = (3200 + 6000 + 2250) * kS;
    EXPECT_TRUE(HasSegment(drawing, xw - 300, 0, xw + 300, 0));
    EXPECT_TRUE(HasSegment(drawing, xw - 200, -100, xw + 200, -100));
}

TEST(ShelterSketch, WithoutLoadsOnlySectionMarksAndCaption) {
    for (int kind : {0, 2}) {
        CChenQiData d = Loaded(kind);
        d.m_bShowHeZai = 0;
        CBase_SGT drawing;
        ASSERT_EQ(d.DrawJianTu(&drawing), 1);
        EXPECT_EQ(Count(drawing, "±0.000"), 2) << kind;  // base level and water level
        for (const Entity& e : drawing.Entities()) {
            EXPECT_TRUE(e.color != 1 && e.color != 2 && e.color != 3 && e.color != 6) << kind;
            if (e.kind == EntityKind::Text && e.text != "±0.000") {
                EXPECT_EQ(e.text.find('.'), std::string::npos) << e.text;
            }
        }
        // Caption 30u under the base level: kind 0 at 0, kind 2 at -fi - tb/2.
        const Entity* caption = TextOf(drawing, "尺寸荷载简图");
        ASSERT_NE(caption, nullptr);
        const double y0 = kind == 0 ? 0 : -700;
        EXPECT_NEAR(caption->y1, y0 * kS - 3000, 1e-2);
    }
}

TEST(ShelterSketch, CaptionMovesBelowTheBottomDiagrams) {
    CChenQiData d = Loaded(1);
    CBase_SGT drawing;
    ASSERT_EQ(d.DrawJianTu(&drawing), 1);
    const Entity* caption = TextOf(drawing, "尺寸荷载简图");
    ASSERT_NE(caption, nullptr);
    EXPECT_NEAR(caption->y1, -200 * kS - 3000 - 3 * 2000, 1e-2);
}

TEST(ShelterSketch, ResultOfTheSectionIsPassedOn) {
    CChenQiData d;
    d.m_CanShu.nType = 1;
    d.m_CanShu.f = 500;
    d.m_CanShu.R = 3500;  // the outer crown crosses the inner one
    CBase_SGT drawing;
    EXPECT_EQ(d.DrawJianTu(&drawing), -1);
    EXPECT_NE(TextOf(drawing, "尺寸荷载简图"), nullptr);
    EXPECT_EQ(d.DrawJianTu(nullptr), 0);
}

// A size beyond what the size grid takes (a hand-edited or damaged item file)
// would put millions of load arrows into the sketch and hold the preview for
// seconds on every redraw: such a section is not drawn. A row the kind does
// not show does not count.
TEST(ShelterSketch, ASizeTheGridDoesNotTakeDrawsNothing) {
    const struct {
        int kind;
        float CChenQiCanShu::*field;
        float value;
        bool drawn;
    } cases[] = {
        {0, &CChenQiCanShu::L, 1e8f, false},  {1, &CChenQiCanShu::H, 1e8f, false},
        {2, &CChenQiCanShu::fi, 1e8f, false}, {3, &CChenQiCanShu::fs, 1e8f, false},
        {3, &CChenQiCanShu::tc, 2e6f, false}, {0, &CChenQiCanShu::R, 1e8f, false},
        {1, &CChenQiCanShu::tb, 1e8f, false}, {2, &CChenQiCanShu::tw, 1e8f, false},
        {3, &CChenQiCanShu::L, 0.0f, false},  {1, &CChenQiCanShu::f, -1.0f, false},
        {0, &CChenQiCanShu::fs, 1e8f, true},  {3, &CChenQiCanShu::R, 1e8f, true},
        {0, &CChenQiCanShu::tb, 1e8f, true},  {0, &CChenQiCanShu::L, 1e5f, true},
    };
    for (const auto& c : cases) {
        CChenQiData d = Loaded(c.kind);
        d.m_CanShu.*c.field = c.value;
        CBase_SGT drawing;
        const int result = d.DrawJianTu(&drawing);
        if (!c.drawn) {
            EXPECT_EQ(result, 0) << c.kind << " " << c.value;
        }
        EXPECT_EQ(drawing.Entities().empty(), !c.drawn) << c.kind << " " << c.value;
    }
}

TEST(ShelterSketch, SketchesOfTheFourKindsReadBack) {
    const std::string py = PythonWithEzdxf();
    TempFolder folder;
    for (int kind = 0; kind < 4; ++kind) {
        CChenQiData d;
        d.m_CanShu.nType = kind;
        d.m_CanShu.shuiTou = 3;
        CBase_SGT drawing;
        drawing.New_MemDxf();
        ASSERT_EQ(d.DrawJianTu(&drawing), 1);
        const std::string path = folder / ("jt" + std::to_string(kind) + ".dxf");
        ASSERT_EQ(drawing.Write_MemDxf_To_File(path.c_str()), 1);
        CBase_SGT back;
        ASSERT_EQ(back.Read_FileDxf_To_Mem(path.c_str()), 1);
        EXPECT_EQ(back.Entities().size(), drawing.Entities().size());
        EXPECT_NE(TextOf(back, "3.000"), nullptr);  // the water level
        if (!py.empty()) {
            EXPECT_TRUE(EzdxfRecoverPasses(py, path)) << path;
        }
    }
    if (py.empty()) GTEST_SKIP() << "python3-ezdxf not installed: the outside reader check did not run";
}

}  // namespace
