// The shelter's grids without a window: rows by kind, locks, whole-millimetre
// rises, bar-range limits, and the prompt's result table.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lining/shelter/shelter_calc.h"
#include "lining/shelter/shelter_data.h"
#include "lining/shelter/shelter_result.h"
#include "lining/shelter/shelter_tables.h"
#include "support/error_lines.h"
#include "support/message_recorder.h"
#include "support/work_folder.h"

namespace {

// Reads column 1 of rows 1 through m_nRowCount. A missing cell gives an empty string, so a row
// that was not built shows up as a label mismatch instead of a null dereference.
std::vector<std::string> Labels(const CEasyTableWnd& grid) {
    std::vector<std::string> labels;
    for (int r = 1; r <= grid.m_nRowCount; ++r) {
        const CETCell* c = grid.GetCell(r, 1);
        labels.push_back(c ? c->GetText() : "");
    }
    return labels;
}

// A missing cell counts as locked. A row that was never created therefore reads the same as a
// read-only one.
bool Editable(const CEasyTableWnd& grid, int row, int column) {
    const CETCell* c = grid.GetCell(row, column);
    return c && c->IsEditable();
}

// Each kind's label list is compared whole and in order. Kind 0 ends with the support type and
// support coefficient rows. Kind 1 adds the floor thickness. Kind 2 adds the invert rise and
// invert thickness, making 13 rows. Kind 3 has one thickness row for the crown and side arches.
TEST(ShelterGrids, SectionRowsFollowTheKind) {
    const std::vector<std::string> k0 = {"衬砌断面类型", "净宽(mm)", "侧墙净高(mm)", "顶拱内矢高(mm)", "顶拱外半径(mm)",
                                         "拱顶厚(mm)", "侧墙厚(mm)", "顶拱围岩弹性抗力系数(MN/m3)",
                                         "侧墙围岩弹性抗力系数(MN/m3)", "侧墙底支座类型", "支座弹性抗力系数(MN/m3)",
                                         "衬砌弹性模量(MPa)"};
    const std::vector<std::string> k1 = {"衬砌断面类型", "净宽(mm)", "侧墙净高(mm)", "顶拱内矢高(mm)", "顶拱外半径(mm)",
                                         "拱顶厚(mm)", "侧墙厚(mm)", "底板厚(mm)", "顶拱围岩弹性抗力系数(MN/m3)",
                                         "侧墙围岩弹性抗力系数(MN/m3)", "仰拱围岩弹性抗力系数(MN/m3)",
                                         "衬砌弹性模量(MPa)"};
    const std::vector<std::string> k2 = {"衬砌断面类型", "净宽(mm)", "侧墙净高(mm)", "顶拱内矢高(mm)", "仰拱内矢高(mm)",
                                         "顶拱外半径(mm)", "拱顶厚(mm)", "侧墙厚(mm)", "仰拱厚(mm)",
                                         "顶拱围岩弹性抗力系数(MN/m3)", "侧墙围岩弹性抗力系数(MN/m3)",
                                         "仰拱围岩弹性抗力系数(MN/m3)", "衬砌弹性模量(MPa)"};
    const std::vector<std::string> k3 = {"衬砌断面类型", "净宽(mm)", "侧拱净高(mm)", "顶拱内矢高(mm)",
                                         "侧墙拱内矢高(mm)", "仰拱内矢高(mm)", "顶拱及侧墙拱厚(mm)", "仰拱厚(mm)",
                                         "顶拱围岩弹性抗力系数(MN/m3)", "侧拱围岩弹性抗力系数(MN/m3)",
                                         "仰拱围岩弹性抗力系数(MN/m3)", "衬砌弹性模量(MPa)"};
    // Indexed by nType, so kind 1 is checked against k1.
    const std::vector<std::string>* expected[] = {&k0, &k1, &k2, &k3};
    for (int kind = 0; kind < 4; ++kind) {
        CChenQiData data;
        data.m_CanShu.nType = kind;
        // The grid reads and writes through m_pData. The pointer has to be set before FillTable
        // builds the rows.
        CChenQiTabKsDim grid;
        grid.m_pData = &data;
        ASSERT_EQ(grid.FillTable(), 1);
        EXPECT_EQ(Labels(grid), *expected[kind]) << kind;
        // Row 1 shows the kind's name from the same 0..3 index that picks the label list.
        EXPECT_EQ(grid.GetCell(1, 2)->GetText(), std::vector<std::string>({"直墙拱(无底板)", "直墙拱(有底板)",
                                                                          "直墙拱(有仰拱)", "曲墙拱"})[kind]);
        // Only the curved wall computes tangent rises from its cell buttons.
        EXPECT_EQ(grid.GetCell(4, 2)->HasButton(), kind == 3) << kind;
        // For the curved wall, row 5 (the side-wall arch rise) carries two buttons.
        if (kind == 3) {
            EXPECT_EQ(grid.GetCell(5, 2)->ButtonNumber(), 2);
        }
    }
}

// For kind 0, row 10 is the support type and row 11 is the support coefficient. Support types 0
// and 1 both leave row 11 read-only.
TEST(ShelterGrids, KindZeroLocksTheSupportCoefficientUntilElastic) {
    kv::test::MessageRecorder messages;
    CChenQiData data;
    CChenQiTabKsDim grid;
    grid.m_pData = &data;
    // The same grid is refilled for each support type. This shows the lock is decided from the
    // data at fill time.
    for (const int support : {0, 1}) {
        data.m_CanShu.nZhiZuo = support;
        grid.FillTable();
        EXPECT_FALSE(Editable(grid, 11, 2)) << support;
    }
    // Picking item 2 in row 10 stores the item index straight into nZhiZuo.
    ASSERT_EQ(grid.ChooseItem(10, 2, 2), 1);
    EXPECT_EQ(data.m_CanShu.nZhiZuo, 2);
    // Without this refill, row 11 would still carry the lock set by the previous fill.
    grid.FillTable();  // the page re-fills after the grid's 0x1601
    EXPECT_TRUE(Editable(grid, 11, 2));
    // An accepted edit returns 1 and writes the typed number to kBottom.
    EXPECT_EQ(grid.EditText(11, 2, "350"), 1);
    EXPECT_FLOAT_EQ(data.m_CanShu.kBottom, 350.0f);
}

// A rise keeps whole millimetres (all three rises): a fraction typed is refused
// by field and value and the rise keeps what it held, a whole value however
// written is taken; a width keeps its fraction.
TEST(ShelterGrids, RisesKeepWholeMillimetres) {
    // Records every shown message, so each refusal can be counted and its text compared.
    kv::test::MessageRecorder messages;
    // The row is where the field sits for that kind. For example, fi is row 5 in kind 2 but row 6
    // in kind 3, because kind 3 puts the side-wall arch rise at row 5.
    const struct {
        int kind, row;
        const char* text;
        float CChenQiCanShu::*field;
        float stored;         // what the field holds afterwards
        const char* refusal;  // nullptr where the text is taken
    } cases[] = {
        {2, 5, "512.7", &CChenQiCanShu::fi, 0.0f, "仰拱内矢高 512.7 mm 应为整数"},
        {3, 6, "512.7", &CChenQiCanShu::fi, 0.0f, "仰拱内矢高 512.7 mm 应为整数"},
        {0, 4, "1999.9", &CChenQiCanShu::f, 0.0f, "顶拱内矢高 1999.9 mm 应为整数"},
        {3, 5, "600.5", &CChenQiCanShu::fs, 0.0f, "侧墙拱内矢高 600.5 mm 应为整数"},
        {3, 5, "6.005E2", &CChenQiCanShu::fs, 0.0f, "侧墙拱内矢高 6.005E2 mm 应为整数"},
        {2, 5, "512.", &CChenQiCanShu::fi, 512.0f, nullptr},
        {0, 4, "1.999E3", &CChenQiCanShu::f, 1999.0f, nullptr},
        {2, 2, "6000.5", &CChenQiCanShu::L, 6000.5f, nullptr},
        {1, 8, "420.25", &CChenQiCanShu::tb, 420.25f, nullptr},
        {3, 7, "300.5", &CChenQiCanShu::tc, 300.5f, nullptr},
    };
    // Each case starts from fresh data with the field set to 0. A stored 0 therefore proves a
    // refused text changed nothing. "6.005E2" is 600.5 and is refused, while "512." and "1.999E3"
    // are whole and taken.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.row) + " " + c.text);
        CChenQiData data;
        data.m_CanShu.nType = c.kind;
        data.m_CanShu.*c.field = 0;
        CChenQiTabKsDim grid;
        grid.m_pData = &data;
        grid.FillTable();
        // Taking the count before the edit lets the check require exactly one new message for a
        // refusal and none for an accepted text.
        const std::size_t shown = messages.shown().size();
        EXPECT_EQ(grid.EditText(c.row, 2, c.text), c.refusal ? 0 : 1);
        EXPECT_FLOAT_EQ(data.m_CanShu.*c.field, c.stored);
        if (c.refusal) {
            ASSERT_EQ(messages.shown().size(), shown + 1);
            EXPECT_EQ(messages.shown().back().text, c.refusal);
        } else {
            EXPECT_EQ(messages.shown().size(), shown);
        }
    }
    // A rise edit also trims the rises a cell button stored as computed.
    CChenQiData data;
    // fs = 433.8 stands for a rise stored with a fraction by a cell button. Editing the crown rise
    // in row 4 cuts it to 433, dropping the fraction rather than rounding up to 434.
    data.m_CanShu.nType = 3;
    data.m_CanShu.fs = 433.8f;
    CChenQiTabKsDim grid;
    grid.m_pData = &data;
    grid.FillTable();
    ASSERT_EQ(grid.EditText(4, 2, "2100"), 1);
    EXPECT_FLOAT_EQ(data.m_CanShu.fs, 433.0f);
}

// Static row 3 (the bottom load) opens only for kinds with a floor or invert. In the blast grid,
// rows 1–3 of combinations 1 and 2 follow the switch, and row 3 is also locked for kind 0. In the
// combination grid, each combination owns a column pair. Combination 0 never opens rows 7–9.
TEST(ShelterGrids, BottomRowsAndSwitchedOffCombinationsAreLocked) {
    const struct {
        int kind;
        int on[3];
    } cases[] = {{0, {1, 1, 1}}, {1, {1, 1, 1}}, {2, {1, 0, 1}}, {3, {0, 1, 0}}};
    for (const auto& c : cases) {
        CChenQiData data;
        data.m_CanShu.nType = c.kind;
        // m_bZuHe holds one switch for each of the three combinations, indexed 0..2.
        for (int z = 0; z < 3; ++z) data.m_bZuHe[z] = c.on[z];
        CChenQiTabJHeZai statics;
        CChenQiTabDHeZai blast;
        CChenQiTabHeZaiZuHe zuHe;
        // All three grids share one data object, so the switches set above reach each of them.
        statics.m_pData = blast.m_pData = zuHe.m_pData = &data;
        statics.FillTable();
        blast.FillTable();
        zuHe.FillTable();
        // The row counts do not depend on the kind or the switches; only editability changes.
        EXPECT_EQ(statics.m_nRowCount, 8);
        EXPECT_EQ(blast.m_nRowCount, 4);
        EXPECT_EQ(zuHe.m_nRowCount, 9);
        EXPECT_EQ(Editable(statics, 3, 2), c.kind != 0) << c.kind;
        // Only combinations 1 and 2 are checked in the blast grid, in columns 2 and 3.
        for (int z = 1; z <= 2; ++z) {
            for (int r = 1; r <= 3; ++r)
                EXPECT_EQ(Editable(blast, r, z + 1), c.on[z] && !(r == 3 && c.kind == 0)) << c.kind << "/" << r;
            EXPECT_TRUE(Editable(blast, 4, z + 1)) << "dynamic factors stay editable";
        }
        for (int k = 1; k <= 9; ++k)
            for (int z = 0; z < 3; ++z) {
                // Worked case: kind 2 with switches {1,0,1}. Combination 0 is open in rows 1–6,
                // combination 1 is closed everywhere, and combination 2 is open in all nine rows.
                const bool open = c.on[z] && !(z == 0 && k >= 7) && !(k == 3 && c.kind == 0);
                EXPECT_EQ(Editable(zuHe, k, 3 + 2 * z), open) << c.kind << "/" << k << "/" << z;
                EXPECT_EQ(Editable(zuHe, k, 4 + 2 * z), open) << c.kind << "/" << k << "/" << z;
            }
    }
}

// Row 3 holds the tie spacings: column 2 is the minimum, column 3 the maximum and column 4 the
// best. Defaults are min 70, best 150 and max 300. Each cell's limits come from the other two
// values as they stood at the last fill.
TEST(ShelterGrids, BarRangeLimitsFollowTheValuesAfterARefill) {
    kv::test::MessageRecorder messages;
    CChenQiData data;
    CChenQiTabXuanJin grid;
    grid.m_pData = &data;
    grid.FillTable();
    ASSERT_EQ(grid.m_nRowCount, 3);
    // 60 is below the 70 minimum.
    EXPECT_EQ(grid.EditText(3, 4, "60"), 0) << "best below the minimum spacing 70";
    EXPECT_EQ(grid.EditText(3, 4, "301"), 0) << "best above the maximum spacing 300";
    EXPECT_EQ(grid.EditText(3, 2, "160"), 0) << "minimum above the best 150";
    ASSERT_EQ(grid.EditText(3, 4, "200"), 1);
    // The best is now 200, but the minimum's upper limit is still 150 from the fill, so 160 is
    // refused again.
    EXPECT_EQ(grid.EditText(3, 2, "160"), 0) << "limits are taken at the fill";
    grid.FillTable();
    // After the refill the minimum may rise to 200, so 160 is taken and lands in m_nLaJinS[0].
    EXPECT_EQ(grid.EditText(3, 2, "160"), 1);
    EXPECT_EQ(data.m_nLaJinS[0], 160);
    // The maximum's lower limit is the best just stored, 200.
    EXPECT_EQ(grid.GetCell(3, 3)->LimitMin(), 200);
    EXPECT_EQ(grid.GetCell(3, 3)->LimitMax(), 100000);
    // Diameters: the list's choice is checked against the same ties.
    EXPECT_EQ(grid.GetCell(1, 2)->LimitMax(), 14);
    // In row 1, the diameter in column 3 may not go below column 2's upper limit, 14.
    EXPECT_EQ(grid.GetCell(1, 3)->LimitMin(), 14);
    EXPECT_EQ(grid.GetCell(1, 4)->LimitMin(), 12);
    EXPECT_EQ(grid.GetCell(1, 4)->LimitMax(), 32);
}

// ---- the prompt's result table --------------------------------------------------

struct Bound {
    // Bound points the result and the calculation at its own data, and the calculation at its own
    // result. These are plain pointers into Bound's members, so a copy of Bound would still point
    // into the original.
    Bound() {
        result.m_pChenQi = &data;
        calc.m_pData = &data;
        calc.m_pResult = &result;
    }
    CChenQiData data;
    CChenQiResult result;
    CChenQiJiSuan calc;
};

std::string Text(const CEasyTableWnd& grid, int row, int column) {
    const CETCell* c = grid.GetCell(row, column);
    return c ? c->GetText() : "<none>";
}

// The grid has two header rows, then two rows per part, with the part letter on the first row of
// each pair. Kind 0 has no floor, so it has 2 parts and 6 rows; the other kinds have 3 parts and 8
// rows.
TEST(ShelterJieGuo, PartsLetteredAndFloorSkippedForTheOpenSection) {
    for (const int kind : {0, 1, 2, 3}) {
        Bound b;
        b.data.m_CanShu.nType = kind;
        // SetParts builds the empty part results without running a calculation.
        b.result.SetParts();
        CChenQiTabJieGuo grid;
        grid.m_pData = &b.data;
        grid.m_pResult = &b.result;
        grid.FillTable();
        const int parts = kind == 0 ? 2 : 3;
        EXPECT_EQ(grid.m_nRowCount, 2 + 2 * parts) << kind;
        EXPECT_EQ(Text(grid, 1, 2), "内侧计算A`s~/ρ`s~(Z,M,N)");
        EXPECT_EQ(Text(grid, 2, 3), "实配/A`s~/ρ`s~");
        const char* letters[] = {"顶", "侧", "仰"};
        for (int p = 0; p < parts; ++p) EXPECT_EQ(Text(grid, 3 + 2 * p, 1), letters[p]) << kind;
        // Before any bar choice there is no control combination to name.
        EXPECT_EQ(Text(grid, 3, 2), "0/0.00(---)") << kind;
    }
}

// JiSuan must succeed first so the result has its parts. The side wall's values are then
// overwritten to control the text. The side wall's first row is 3 + 2·1 = 5.
TEST(ShelterJieGuo, CellsCarryTheArchivesNumbers) {
    kv::test::WorkFolder work;
    kv::test::MessageRecorder messages;
    kv::test::ErrorLines lines;
    Bound b;
    b.data.m_CanShu.nType = 1;
    ASSERT_EQ(b.calc.JiSuan(), 1);
    CChenQiResultPart& side = b.result.m_Parts[1];
    // Thickness 400: ratio = A / 4000.
    side.m_fAsIn = 1000;
    side.m_nCtrlZuHe[0] = 2;
    side.m_nCtrlNode[0] = 3;
    // The two stored values of combination 2 at node 3 are printed rounded, 123.4 as 123 and
    // -567.8 as -568.
    side.Values(2, 2)[3] = 123.4f;
    side.Values(0, 2)[3] = -567.8f;
    side.m_szGangJin[0] = "D16@200";  // 1005 mm2
    // 10400 / 4000 = 2.60, which is above the 2.50 % limit, so the outer cell and the row below
    // are marked as over-reinforced.
    side.m_fAsOut = 10400;            // 2.60 %
    CChenQiTabJieGuo grid;
    grid.m_pData = &b.data;
    grid.m_pResult = &b.result;
    grid.FillTable();
    EXPECT_EQ(Text(grid, 5, 2), "1000/0.25(2,123,-568)");
    EXPECT_EQ(Text(grid, 6, 2), "D16@200/1005/0.25");
    const std::string over = Text(grid, 5, 3);
    // The outer cell begins with the three characters "\x01" "06", and the "\x01" "01" sequence
    // appears inside it.
    EXPECT_EQ(over.substr(0, 3), "\x01" "06");
    EXPECT_NE(over.find("10400/2.60"), std::string::npos);
    EXPECT_NE(over.find("\x01" "01("), std::string::npos);
    EXPECT_EQ(Text(grid, 6, 3), "\x01" "06超筋" "\x01" "01");
}

// A group whose bars were never chosen shows as a warning, not as met.
TEST(ShelterJieGuo, UnchosenBarsAreNotShownAsMet) {
    // An empty bar text with flag 1 shows dashes with zero area, wrapped like a warning. Chosen
    // bars with flag 0 are wrapped the same way. Only chosen bars with flag 1 show plain. D12@200
    // is 565 mm2, giving ratio 0.14.
    const struct {
        const char* bars;
        int flag;
        const char* shown;
    } cases[] = {{"", 1, "\x01" "05---/0/0.00" "\x01" "01"},
                 {"D12@200", 0, "\x01" "05D12@200/565/0.14" "\x01" "01"},
                 {"D12@200", 1, "D12@200/565/0.14"}};
    for (const auto& c : cases) {
        Bound b;
        b.data.m_CanShu.nType = 1;
        b.result.SetParts();
        CChenQiResultPart& floor = b.result.m_Parts[2];
        floor.m_szGangJin[0] = c.bars;
        floor.m_nFlag[0] = c.flag;
        CChenQiTabJieGuo grid;
        grid.m_pData = &b.data;
        grid.m_pResult = &b.result;
        grid.FillTable();
        // Row 8 is the floor part's first row for kind 1, 3 + 2·2.
        EXPECT_EQ(Text(grid, 8, 2), c.shown) << c.bars << "/" << c.flag;
    }
}

// ---- the reinforcement page's grid ---------------------------------------------------

TEST(ShelterPeiJin, PartsAndRowsFollowTheKind) {
    // Each part takes a name row followed by these four bar rows, so kind 0 has 10 rows and the
    // others have 15.
    const std::vector<std::string> rows = {"内侧纵筋", "外侧纵筋", "分布筋", "拉筋"};
    const struct {
        int kind;
        std::vector<std::string> parts;
    } cases[] = {{0, {"顶拱", "侧墙"}}, {1, {"顶拱", "侧墙", "底板"}}, {2, {"顶拱", "侧墙", "仰拱"}},
                 {3, {"顶拱", "侧拱", "仰拱"}}};
    for (const auto& c : cases) {
        Bound b;
        b.data.m_CanShu.nType = c.kind;
        b.result.SetParts();
        CChenQiTabPeiJin grid;
        grid.m_pData = &b.data;
        grid.m_pResult = &b.result;
        ASSERT_EQ(grid.FillTable(), 1);
        std::vector<std::string> expected;
        for (const std::string& part : c.parts) {
            expected.push_back(part);
            expected.insert(expected.end(), rows.begin(), rows.end());
        }
        EXPECT_EQ(Labels(grid), expected) << c.kind;
        // Inner, outer, distribution bars, ties: each part's own texts, editable.
        const char* bars[] = {"D10@100", "D10@100", "D16@200", "d8@200"};
        for (int r = 0; r < 4; ++r) {
            EXPECT_EQ(Text(grid, 2 + r, 2), bars[r]) << c.kind << " row " << r;
            EXPECT_TRUE(Editable(grid, 2 + r, 2));
        }
        // The part name row takes the grid's own header colour.
        EXPECT_EQ(grid.GetCell(1, 2)->BkColor(), grid.GetHangLieBkColor(1, 1));
    }
}

// Kind 1's side wall is part 1: row 6 is its name, row 7 its inner bars and row 8 its outer bars.
// D10@100 is 785 mm2, and 785 / 4000 = 0.196, shown as 0.20. D32@70 is 11489 mm2, giving 2.87 %. A
// ratio over the limit alone gives red. Any area shortfall gives magenta, even when the ratio is
// also over.
TEST(ShelterPeiJin, HintsAndColoursWarnOfRatioAndArea) {
    constexpr std::uint32_t kRed = 0x0000FF, kMagenta = 0xFF00FF;
    // The side wall of kind 1 is 400 thick: ratio = A / 4000 per cent.
    const struct {
        const char* bars;
        float required;
        const char* hint;
        std::uint32_t colour;  // 0: the grid's own
    } cases[] = {
        {"D10@100", 500, "    配筋面积为 785mm2，配筋率为 0.20\n\n", 0},
        {"D10@100", 1000, "    配筋面积为 785mm2，配筋率为 0.20\n    配筋面积 785mm2 < 计算配筋面积 1000mm2！\n\n", kMagenta},
        {"D32@70", 500, "    配筋面积为 11489mm2，配筋率为 2.87\n    配筋率 2.87% > 2.50%！\n\n", kRed},
        {"D32@70", 12000,
         "    配筋面积为 11489mm2，配筋率为 2.87\n    配筋率 2.87% > 2.50%！\n"
         "    配筋面积 11489mm2 < 计算配筋面积 12000mm2！\n\n",
         kMagenta},
        // Bars the reader takes however absurd: every number is written out whole.
        {"D999999@1", 1e15f,
         "    配筋面积为 785396577337344mm2，配筋率为 196349149184.00\n    配筋率 196349149184.00% > 2.50%！\n"
         "    配筋面积 785396577337344mm2 < 计算配筋面积 999999986991104mm2！\n\n",
         kMagenta},
    };
    for (const auto& c : cases) {
        // s selects the inner or outer bar group, together with its own required area.
        for (int s = 0; s < 2; ++s) {  // inner row 7, outer row 8
            Bound b;
            b.data.m_CanShu.nType = 1;
            b.result.SetParts();
            CChenQiResultPart& side = b.result.m_Parts[1];
            side.m_szGangJin[s] = c.bars;
            (s == 0 ? side.m_fAsIn : side.m_fAsOut) = c.required;
            CChenQiTabPeiJin grid;
            grid.m_pData = &b.data;
            grid.m_pResult = &b.result;
            grid.FillTable();
            const CETCell* cell = grid.GetCell(7 + s, 2);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->TiShi(), c.hint) << c.bars << " " << c.required << " side " << s;
            // No colour set means the cell keeps the grid's text colour.
            EXPECT_EQ(cell->TextColorSet(), c.colour != 0) << c.bars << " " << c.required;
            if (c.colour) {
                EXPECT_EQ(cell->TextColor(), c.colour) << c.bars << " " << c.required;
            }
        }
    }
}

// For kind 0, rows 2–5 are the crown's inner, outer, distribution and tie rows. The tie row stores
// into m_szGangJin[2] and the distribution row into [3], so the grid's row order is not the
// storage order.
TEST(ShelterPeiJin, AnEditedBarTextGoesIntoTheResultAndTheHintFollows) {
    kv::test::MessageRecorder messages;
    Bound b;
    b.data.m_CanShu.nType = 0;
    b.result.SetParts();
    b.result.m_Parts[0].m_fAsOut = 1000;
    CChenQiTabPeiJin grid;
    grid.m_pData = &b.data;
    grid.m_pResult = &b.result;
    grid.FillTable();
    ASSERT_EQ(grid.EditText(3, 2, "D16@150"), 1);  // crown, outer
    ASSERT_EQ(grid.EditText(5, 2, "d10@150"), 1);  // crown, ties
    EXPECT_EQ(b.result.m_Parts[0].m_szGangJin[1], "D16@150");
    EXPECT_EQ(b.result.m_Parts[0].m_szGangJin[2], "d10@150");
    // An unreadable text is refused, and the side wall keeps its default distribution bars.
    EXPECT_EQ(grid.EditText(9, 2, "no bars"), 0);  // side wall, distribution bars
    EXPECT_EQ(b.result.m_Parts[1].m_szGangJin[3], "D16@200");
    grid.FillTable();  // as the page does on the grid's 0x1601
    // D16@150 gives 1340 mm2, which covers the required 1000, so no warning colour is set. The
    // hint is rebuilt only by the refill.
    EXPECT_EQ(grid.GetCell(3, 2)->TiShi().rfind("    配筋面积为 1340mm2，", 0), 0u) << grid.GetCell(3, 2)->TiShi();
    EXPECT_FALSE(grid.GetCell(3, 2)->TextColorSet());
}

// No SetParts here, so the result has no parts. Rows 1, 6 and 11 are part names, and every other
// row shows dashes, locked.
TEST(ShelterPeiJin, BeforeACalculationEveryBarShowsDashesAndCannotBeEdited) {
    for (const int kind : {0, 3}) {
        Bound b;
        b.data.m_CanShu.nType = kind;
        CChenQiTabPeiJin grid;
        grid.m_pData = &b.data;
        grid.m_pResult = &b.result;  // no parts
        grid.FillTable();
        EXPECT_EQ(grid.m_nRowCount, kind == 0 ? 10 : 15);
        for (int r = 1; r <= grid.m_nRowCount; ++r) {
            if (r % 5 == 1) continue;  // part names
            EXPECT_EQ(Text(grid, r, 2), "---") << kind << " row " << r;
            EXPECT_FALSE(Editable(grid, r, 2));
        }
    }
}

// ---- the diagram options ------------------------------------------------------------

TEST(ShelterJianTu, RowsFollowTheCurrentDiagram) {
    const char* const kWide = "10,50,100,150,200,300,500";  // proposals of the factors that are 100
    const char* const kNarrow = "1,2,5,10,20,50,100,200";   // and of those that are 1
    // An out-of-range m_nCurJt is brought into 0..9. In the cases below, -1 edits diagram 0 and 12
    // edits diagram 9. Diagram 9 has only the scale row.
    const struct {
        int current;  // the data's diagram index
        int shown;    // the diagram whose values the grid edits
        std::vector<std::string> labels;
        const char* text;       // of the second row as shown
        const char* proposals;  // of the second row
    } cases[] = {
        {0, 0, {"简图比例", "绘制荷载"}, "100", ""},
        {1, 1, {"简图比例", "变形值放大系数"}, "100.0", kWide},
        {2, 2, {"简图比例", "轴力值放大系数"}, "1.0", kNarrow},
        {3, 3, {"简图比例", "剪力值放大系数"}, "1.0", kNarrow},
        {4, 4, {"简图比例", "弯矩值放大系数"}, "1.0", kNarrow},
        {5, 5, {"简图比例", "切向位移值放大系数"}, "100.0", kWide},
        {6, 6, {"简图比例", "法向位移值放大系数"}, "100.0", kWide},
        {7, 7, {"简图比例", "转角位移值放大系数"}, "100.0", kWide},
        {8, 8, {"简图比例", "抗力值放大系数"}, "100.0", kWide},
        {9, 9, {"简图比例"}, nullptr, nullptr},
        {-1, 0, {"简图比例", "绘制荷载"}, "100", ""},
        {12, 9, {"简图比例"}, nullptr, nullptr},
    };
    // Joins a list with commas so a whole select list compares as one string.
    auto joined = [](const std::vector<std::string>& items) {
        std::string text;
        for (const std::string& item : items) text += (text.empty() ? "" : ",") + item;
        return text;
    };
    for (const auto& c : cases) {
        kv::test::MessageRecorder messages;
        CChenQiData data;
        data.m_nCurJt = c.current;
        CChenQiTabJianTu grid;
        grid.m_pData = &data;
        ASSERT_EQ(grid.FillTable(), 1);
        EXPECT_EQ(Labels(grid), c.labels) << c.current;
        EXPECT_EQ(grid.GetCell(1, 2)->GetText(), "100") << c.current;
        EXPECT_EQ(joined(grid.GetCell(1, 2)->SelectList()), "10,20,50,100,200") << c.current;
        if (c.text) {
            EXPECT_EQ(grid.GetCell(2, 2)->GetText(), c.text) << c.current;
            EXPECT_EQ(joined(grid.GetCell(2, 2)->SelectList()), c.proposals) << c.current;
        }
        // The scale is the shown diagram's own, kept from 10 on.
        EXPECT_EQ(grid.EditText(1, 2, "5"), 0) << c.current;
        ASSERT_EQ(grid.EditText(1, 2, "50"), 1) << c.current;
        // Only the shown diagram's scale becomes 50; every other diagram keeps the default 100.
        for (int k = 0; k < kChenQiDiagramNum; ++k)
            EXPECT_EQ(data.m_fBiLi[k], k == c.shown ? 50.0f : 100.0f) << c.current << " diagram " << k;
        // For diagrams 1–8, the second row writes m_fZhi of the shown diagram. Diagram 0's second
        // row is a choice and is tested separately.
        if (c.labels.size() == 2 && c.shown > 0) {
            ASSERT_EQ(grid.EditText(2, 2, "7.5"), 1);
            EXPECT_EQ(data.m_fZhi[c.shown], 7.5f);
        }
    }
}

// The sketch's second row is a two-item choice. ChooseItem stores the chosen index in m_fZhi[0] as
// 0.0 or 1.0.
TEST(ShelterJianTu, TheLoadSwitchOfTheSketchIsAChoice) {
    CChenQiData data;
    data.m_nCurJt = 0;
    CChenQiTabJianTu grid;
    grid.m_pData = &data;
    grid.FillTable();
    const CETCell* loads = grid.GetCell(2, 2);
    EXPECT_EQ(loads->Choices(), std::vector<std::string>({"0 不绘制", "1 绘制"}));
    EXPECT_EQ(loads->TiShi(), "注意：\n    0-不绘制 1-绘制");
    ASSERT_EQ(grid.ChooseItem(2, 2, 0), 1);
    EXPECT_EQ(data.m_fZhi[0], 0.0f);
    ASSERT_EQ(grid.ChooseItem(2, 2, 1), 1);
    EXPECT_EQ(data.m_fZhi[0], 1.0f);
}

}  // namespace
