/*
 * Exercises the input grids of the door-frame wall member against one shared CMkqJsData. Each grid
 * gets the data through m_pData, builds its cells with FillTable, and writes edits back through
 * ChooseItem or EditText. The tests check which cells each door type makes editable or
 * highlighted, and which derived values a door change sets or clears. They also check that cells
 * carry only absolute ranges, while CMkqJsData::RangeCheck reports the limits that tie one field
 * to another. The last tests cover the review grid's single red cell, the diagram-scale grid and
 * the RTF data report with its four side sketches.
 */
#include "members/slabwall/mkqjs_input.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/globals.h"
#include "members/slabwall/mkqjs_data.h"
#include "members/slabwall/ranges.h"
#include "report/rtf.h"
#include "support/edition_guard.h"
#include "support/message_recorder.h"
#include "support/work_folder.h"

namespace {

// The label texts of a grid's first column, in row order.
std::string Labels(const CEasyTableWnd& grid) {
    // Walks rows 1 to RowCount in column 1, skips rows without a cell, and ends each label with
    // "|" so the labels stay apart in one string.
    std::string all;
    for (int r = 1; r <= grid.RowCount(); ++r)
        if (const CETCell* c = grid.GetCell(r, 1)) all += c->GetText() + "|";
    return all;
}

TEST(MkqDoorGrid, TheArchedDoorGivesTheSeatsChamfersAndTakesTheLoadsOffTopAndBottom) {
    CMkqJsData d;
    CMkqMenDongTable grid;
    grid.m_pData = &d;
    grid.FillTable();
    // Choosing item 1 in row 1, column 2 switches to the arched door, and the grid returns 1 for
    // an accepted choice. The same choice fills the chamfers of sides 0 and 1 and zeroes the loads
    // of sides 2 and 3, as the two loops check.
    ASSERT_EQ(grid.ChooseItem(1, 2, 1), 1);
    ASSERT_EQ(d.DoorType, 1);
    for (int s : {0, 1}) {
        SCOPED_TRACE(s);
        EXPECT_FLOAT_EQ(d.Side[s].dx, 100);  // min(min(600, 900) / 5, 900 − 800)
        EXPECT_FLOAT_EQ(d.Side[s].dy, 100);
        EXPECT_FLOAT_EQ(d.Side[s].qi, 1000);
    }
    for (int s : {2, 3}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(d.Side[s].dx, 0);
        EXPECT_EQ(d.Side[s].dy, 0);
        EXPECT_EQ(d.Side[s].qi, 0);
        EXPECT_EQ(d.Side[s].Ti, 0);
    }

    // A fifth of the thinner side when the blast-load width leaves more room.
    d.Side[0].h = 400, d.Side[0].L2 = 500;
    d.Side[2].qi = 700, d.Side[2].Ti = 50;
    grid.FillTable();
    // Going through the flat door makes the next line a fresh change to the arched door, which
    // derives dx again from h = 400 and L2 = 500. Since min(400, 900) / 5 = 80 is below 900 − 500
    // = 400, dx = 80.
    ASSERT_EQ(grid.ChooseItem(1, 2, 0), 1);
    ASSERT_EQ(grid.ChooseItem(1, 2, 1), 1);
    EXPECT_FLOAT_EQ(d.Side[0].dx, 80);

    // Back to the flat door: only the chamfers go.
    d.Side[2].qi = 700, d.Side[2].Ti = 50;
    ASSERT_EQ(grid.ChooseItem(1, 2, 0), 1);
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(d.Side[s].dx, 0);
        EXPECT_EQ(d.Side[s].dy, 0);
    }
    EXPECT_FLOAT_EQ(d.Side[0].qi, 1000);
    EXPECT_FLOAT_EQ(d.Side[2].qi, 700);
    EXPECT_FLOAT_EQ(d.Side[2].Ti, 50);

    // Only the door type moves the chamfers.
    d.Side[0].dx = 30;
    // Row 2, column 2 of this grid edits La, and the hand-set dx of 30 must survive that edit.
    ASSERT_EQ(grid.EditText(2, 2, "2000"), 1);
    EXPECT_FLOAT_EQ(d.La, 2000);
    EXPECT_FLOAT_EQ(d.Side[0].dx, 30);
}

// In report mode a flat door prints 5 rows without the dx and dy labels. Every other case prints
// all 7, so the grid on screen keeps the chamfer rows for the flat door too.
TEST(MkqSizeGrid, AReportPrintsTheChamferRowsOnlyForTheArchedDoor) {
    const struct {
        int door, report, rows;
        bool chamfers;
    } cases[] = {{0, 1, 5, false}, {1, 1, 7, true}, {0, 0, 7, true}, {1, 0, 7, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "door " << c.door << " report " << c.report);
        CMkqJsData d;
        d.DoorType = c.door;
        CMkqChiCunTable grid;
        grid.m_pData = &d;
        grid.m_nReportMode = c.report;
        grid.FillTable();
        EXPECT_EQ(grid.GetReportTable().rows.size(), static_cast<std::size_t>(c.rows));
        EXPECT_EQ(Labels(grid).find("dx(mm)") != std::string::npos, c.chamfers);
    }
}

TEST(MkqSizeGrid, ChamferCellsAreReadOnlyWhereTheDoorHasNoSeatAndTheCurrentSideStandsOut) {
    CMkqJsData d;
    // CurSide = 1 is the right side. Its values sit in column 3, since columns 2 to 5 hold sides 0
    // to 3 in order.
    d.CurSide = 1;
    CMkqChiCunTable grid;
    grid.m_pData = &d;
    grid.FillTable();
    for (int col = 2; col <= 5; ++col) {
        EXPECT_FALSE(grid.GetCell(6, col)->IsEditable()) << col;  // flat door: no chamfer anywhere
        EXPECT_TRUE(grid.GetCell(2, col)->IsEditable()) << col;
        EXPECT_EQ(grid.GetCell(2, col)->BkColor(), col == 3 ? kMkqCurrentSideColour : kMkqWhite) << col;
    }
    // The header cell of the current side keeps the grid's normal header colour; only its value
    // cells are highlighted.
    EXPECT_EQ(grid.GetCell(1, 3)->GetText(), "右");
    EXPECT_EQ(grid.GetCell(1, 3)->BkColor(), grid.GetHangLieBkColor(1, 1));

    // With the arched door only sides 0 and 1 carry chamfers, so rows 6 and 7 (dx, dy) open in
    // columns 2 and 3 and stay locked in columns 4 and 5.
    d.DoorType = 1;
    d.Side[0].dx = d.Side[0].dy = 100;
    grid.FillTable();
    EXPECT_TRUE(grid.GetCell(6, 2)->IsEditable());
    EXPECT_TRUE(grid.GetCell(7, 3)->IsEditable());
    EXPECT_FALSE(grid.GetCell(6, 4)->IsEditable());
    EXPECT_FALSE(grid.GetCell(7, 5)->IsEditable());
    // Each cell holds its absolute range; that the wall is not thinner than its
    // chamfer, nor the chamfer longer than the side, is the data check's.
    namespace g = kv::slabwall::range;
    EXPECT_EQ(grid.GetCell(3, 2)->Range(), &g::kMkqJsH);
    EXPECT_EQ(grid.GetCell(6, 2)->Range(), &g::kMkqJsDx);
    EXPECT_EQ(grid.GetCell(7, 2)->Range(), &g::kMkqJsDy);
    // With the defaults h = 600 and L = 900, dy = 700 breaks the wall-thickness limit and dx = 950
    // breaks the overhang limit. Each message names the side and both numbers.
    EXPECT_TRUE(d.RangeCheck().ok());
    d.Side[0].dy = 700;
    EXPECT_EQ(d.RangeCheck().message(), "左 斜角 dy 700 mm 不能超过 门框墙厚 h 600 mm");
    d.Side[0].dy = 100;
    d.Side[0].dx = 950;
    EXPECT_EQ(d.RangeCheck().message(), "左 斜角 dx 950 mm 不能超过 悬挑长度 L 900 mm");
}

TEST(MkqLoadGrid, TheArchedDoorLocksTheDoorLeafLoadsOfTopAndBottom) {
    CMkqJsData d;
    d.DoorType = 1;
    // CurSide = 2 is the top side in column 4. The arched door locks its door-leaf rows 2 to 4
    // there, while row 5, the blast-load width, stays editable and highlighted.
    d.CurSide = 2;
    d.Side[0].dx = d.Side[0].dy = 100;
    CMkqHeZaiTable grid;
    grid.m_pData = &d;
    grid.FillTable();
    for (int row : {2, 3, 4}) {
        EXPECT_TRUE(grid.GetCell(row, 2)->IsEditable()) << row;
        EXPECT_FALSE(grid.GetCell(row, 4)->IsEditable()) << row;
        EXPECT_FALSE(grid.GetCell(row, 4)->BkColorSet()) << row;  // locked, so not highlighted
    }
    EXPECT_TRUE(grid.GetCell(5, 4)->IsEditable());
    EXPECT_EQ(grid.GetCell(5, 4)->BkColor(), kMkqCurrentSideColour);
    EXPECT_EQ(grid.GetCell(3, 2)->GetText(), "1000.00");
    // The blast load stops at the chamfer, the door leaf's at the tip: the data
    // check's, the cells holding their absolute ranges.
    EXPECT_EQ(grid.GetCell(5, 2)->Range(), &kv::slabwall::range::kMkqJsL2);
    EXPECT_EQ(grid.GetCell(2, 2)->Range(), &kv::slabwall::range::kMkqJsL1);
    // L2 = 850 exceeds L − dx = 900 − 100 = 800, the room the chamfer leaves.
    d.Side[0].L2 = 850;
    EXPECT_EQ(d.RangeCheck().message(), "左 均布荷载宽度 L2 850 mm 不能超过 悬挑长度 L - 斜角 dx 800 mm");
}

TEST(MkqBarRangeGrid, TheTieSpacingNeverExceedsTheShortestSide) {
    // The guard selects the 2010 edition for this test, and the recorder collects every message
    // shown, which must stay empty at the end.
    kv::test::EditionGuard edition(2010);
    kv::test::MessageRecorder messages;
    const struct {
        float L[4];
        float most;
    } cases[] = {{{900, 900, 900, 900}, 900}, {{900, 250, 700, 600}, 250}, {{900, 900, 900, 180}, 180}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.most);
        CMkqJsData d;
        // L1 = L2 = 100 keeps the load checks passing even on a 180 mm side, so RangeCheck can
        // only fail on the tie spacing.
        for (MkqSide& side : d.Side) side.L1 = side.L2 = 100;
        for (int s = 0; s < 4; ++s) d.Side[s].L = c.L[s];
        CMkqXuanJinTable grid;
        grid.m_pData = &d;
        grid.FillTable();
        // The cell takes what a spacing can be; the data check names the shortest side.
        const int most = static_cast<int>(c.most);
        // Row 3, column 3 is the maximum tie spacing. The edit is accepted at the shortest side
        // and one past it; only RangeCheck tells the two apart.
        EXPECT_EQ(grid.EditText(3, 3, std::to_string(most)), 1);
        EXPECT_TRUE(d.RangeCheck().ok());
        EXPECT_EQ(grid.EditText(3, 3, std::to_string(most + 1)), 1);
        EXPECT_EQ(d.RangeCheck().message(), "箍筋间距范围 最大值 " + std::to_string(most + 1) +
                                                " mm 不能超过 最短的悬挑长度 L " + std::to_string(most) + " mm");
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST(MkqBarRangeGrid, MinimumMaximumAndOptimalHoldEachOtherIn) {
    kv::test::EditionGuard edition(2010);
    CMkqJsData d;
    CMkqXuanJinTable grid;
    grid.m_pData = &d;
    grid.FillTable();
    EXPECT_EQ(grid.Titles().size(), 4u);
    const CETCell* lo = grid.GetCell(1, 2);
    const CETCell* hi = grid.GetCell(1, 3);
    const CETCell* opt = grid.GetCell(1, 4);
    namespace g = kv::slabwall::range;
    // Row 1 holds the bar-diameter range and row 3 the tie-spacing range. Each of the three
    // columns has its own absolute range, so nothing in the cells ties them together.
    EXPECT_EQ(lo->Range(), &g::kMkqJsBarDia[0]);
    EXPECT_EQ(hi->Range(), &g::kMkqJsBarDia[1]);
    EXPECT_EQ(opt->Range(), &g::kMkqJsBarDia[2]);
    EXPECT_EQ(opt->GetText(), "14");
    EXPECT_EQ(grid.GetCell(2, 4)->GetText(), "8");
    EXPECT_EQ(grid.GetCell(3, 2)->Range(), &g::kMkqJsTieSpacing[0]);
    // The order of the three is the data check's, naming both values.
    d.ZongJinDia[2] = 36;
    EXPECT_EQ(d.RangeCheck().message(), "纵筋直径范围 最优值 36 mm 不能超过 纵筋直径范围 最大值 32 mm");
    d.ZongJinDia[2] = 14;
    d.GuJinJianJu[0] = 200;
    EXPECT_EQ(d.RangeCheck().message(), "箍筋间距范围 最优值 150 mm 不能小于 箍筋间距范围 最小值 200 mm");
}

TEST(MkqReviewGrid, AnImportedLoadOffItsSideMakesTheGridInvalid) {
    struct Case {
        const char* what;
        int door;
        void (*change)(CMkqJsData&);
        int row, column;  // the red cell, 0 for a valid grid
        const char* hint;
    };
    // A flat wall has L1 in row 2 and L2 in row 5. An arched wall puts the two chamfer rows first,
    // moving L2 to row 7, and locks the top and bottom door-leaf loads, so an L1 of 2000 on the
    // top side is not flagged.
    const Case cases[] = {
        {"defaults", 0, [](CMkqJsData&) {}, 0, 0, ""},
        {"L2 = L on 下", 0, [](CMkqJsData& d) { d.Side[3].L2 = 900; }, 5, 5, "0 < 均布荷载宽度 < 悬挑长度"},
        {"L2 = 0 on 左", 0, [](CMkqJsData& d) { d.Side[0].L2 = 0; }, 5, 2, "0 < 均布荷载宽度 < 悬挑长度"},
        {"L1 = L on 右", 0, [](CMkqJsData& d) { d.Side[1].L1 = 900; }, 2, 3, "0 < 集中荷载作用位置 < 悬挑长度"},
        {"arched 上 with L1 beyond L is locked", 1, [](CMkqJsData& d) { d.Side[2].L1 = 2000; }, 0, 0, ""},
        {"arched L2 = L on 上 still counts", 1, [](CMkqJsData& d) { d.Side[2].L2 = 900; }, 7, 4, "均布荷载宽度"},
        {"arched dx = 0 on 左", 1, [](CMkqJsData& d) { d.Side[0].dx = 0; }, 2, 2, "斜角Dx 必须大于 0"},
        {"arched dx = L on 右", 1, [](CMkqJsData& d) { d.Side[1].dx = 900; }, 2, 3, "斜角Dx 必须小于 悬挑长度"},
        {"arched dy = h on 左", 1, [](CMkqJsData& d) { d.Side[0].dy = 600; }, 3, 2, "斜角Dy 必须小于 门框墙厚"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMkqJsData d;
        d.DoorType = c.door;
        // Arched cases start from valid chamfers of 100 on sides 0 and 1, so only the case's
        // change can turn a cell red.
        if (c.door)
            for (int s : {0, 1}) d.Side[s].dx = d.Side[s].dy = 100;
        c.change(d);
        CMkqXieJiaoTable grid;
        grid.m_pData = &d;
        // m_bValid starts at 0 so that a 1 afterwards can only come from FillTable.
        grid.m_bValid = 0;
        grid.FillTable();
        EXPECT_EQ(grid.m_bValid, c.row == 0 ? 1 : 0);
        int red = 0;
        // Every cell drawn in kMkqInvalidText counts as red, and each case allows at most one. Its
        // tip must open with the warning prefix and contain the case's hint.
        for (const auto& cell : grid.Cells())
            if (cell->TextColorSet() && cell->TextColor() == kMkqInvalidText) {
                ++red;
                EXPECT_EQ(cell->Row(), c.row);
                EXPECT_EQ(cell->Column(), c.column);
                EXPECT_NE(cell->TiShi().find(c.hint), std::string::npos) << cell->TiShi();
                EXPECT_EQ(cell->TiShi().rfind("注意：\n    ", 0), 0u);
            }
        EXPECT_EQ(red, c.row == 0 ? 0 : 1);
        // The flat door gives 6 rows and the arched door 8, the two extra rows being the chamfers.
        EXPECT_EQ(grid.m_nRowCount, c.door ? 8 : 6);
    }
}

TEST(MkqScaleGrid, EditsTheScaleOfTheSelectedDiagram) {
    CMkqJsData d;
    // With diagram 8 selected, the edit in row 1, column 2 lands in JianTuBiLi[9] while
    // JianTuBiLi[8] keeps its 50. The cell offers 8 scales to choose from.
    d.m_nCurJt = 8;
    CMkqJianTuTable grid;
    grid.m_pData = &d;
    grid.FillTable();
    ASSERT_EQ(grid.EditText(1, 2, "100"), 1);
    EXPECT_FLOAT_EQ(d.JianTuBiLi[9], 100);
    EXPECT_FLOAT_EQ(d.JianTuBiLi[8], 50);
    EXPECT_EQ(grid.GetCell(1, 2)->SelectList().size(), 8u);
}

TEST(MkqDataReport, NumbersItsSectionsAndInsertsTheFourSideSketches) {
    kv::test::EditionGuard edition(2010);
    kv::test::WorkFolder dir;
    CMkqJsData d;
    d.SetFileName("&KV_0003");
    // Eight minimal sketch files named by GetJtFileName are written into the work folder so the
    // report finds every diagram.
    for (int k = 0; k < 8; ++k) std::ofstream(dir / d.GetJtFileName(k)) << "0\nEOF\n";
    for (int withDiagrams : {0, 1}) {
        SCOPED_TRACE(withDiagrams);
        const std::string path = dir / "jss.rtf";
        std::vector<std::string> pictures;
        // The picture maker is swapped for one that records each DXF path and returns false. The
        // kept maker is restored after the report so later tests draw normally.
        const kv::report::PictureMaker kept =
            kv::report::SetPictureMaker([&](const std::string& dxf, int, int, std::string&) {
                pictures.push_back(dxf);
                return false;
            });
        {
            kv::report::CRTF rtf;
            ASSERT_EQ(rtf.Open(path.c_str()), 1);
            EXPECT_EQ(d.WriteJssData(rtf, withDiagrams), 1);
            rtf.Close();
        }
        kv::report::SetPictureMaker(kept);
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        const std::string text = s.str();
        // 简图, 已知条件, 计算内容 with the sketches; the last two without.
        EXPECT_NE(text.find("1.2 "), std::string::npos);
        EXPECT_EQ(text.find("1.3 ") != std::string::npos, withDiagrams == 1);
        EXPECT_EQ(pictures.size(), withDiagrams ? 4u : 0u);
        for (std::size_t k = 0; k < pictures.size(); ++k)
            EXPECT_EQ(pictures[k], G_strWorkPath + d.GetJtFileName(static_cast<int>(2 * k)));
    }
}

}  // namespace
