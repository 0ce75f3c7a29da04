/*
 * Tests how CEasyTableWnd binds grid cells to plain fields and reports edits. RecordGrid lays out
 * a Record as label and editor rows, and the Owner host logs every message the grid sends. The
 * Grid fixture installs a scripted message service before the first UpdateTable, so refusal
 * messages land there, and restores the previous service in TearDown. Each test drives the grid
 * through EditText, ChooseItem, PressButton or SelectCell, then checks the bound fields, the shown
 * texts, the refusal messages, the order of owner messages and the table handed to reports.
 */
#include "widgets/easytable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/services.h"
#include "report/rtf.h"
#include "support/temp_folder.h"

namespace {

// The defaults are the values the refusal tests expect to find unchanged (6000, 10, 1.0).
// shortText holds six bytes with its terminator, so at most five bytes of text fit.
struct Record {
    float width = 6000;
    int kind = 0;
    int segments = 10;
    int symmetric = 1;
    float factor = 1.0f;
    float drawLoads = 1.0f;
    std::string note = "abc";
    char shortText[6] = "ab";
};

// Records every message a grid sends, and what AfterDataChange saw before it.
struct Owner : TableHost {
    // The grid's AfterDataChange writes into this same list, so a single vector shows how "after"
    // entries and messages interleave.
    std::vector<std::string> log;
    int rebuilt = 0;
    // When set, a kTableRefill message makes the owner re-fill that grid from inside the message
    // handler, while the grid is still sending.
    CEasyTableWnd* refillOn1601 = nullptr;
    void TableRebuilt() override { ++rebuilt; }
    void StartEdit(int, int) override {}
    void SendToOwner(int message, std::uintptr_t wParam, std::intptr_t lParam) override {
        // Row sits in the low 16 bits of wParam and column in the high 16. An edit at row 3,
        // column 2 logs "3,2".
        log.push_back("msg " + std::to_string(message) + " " + std::to_string(wParam & 0xFFFF) + "," +
                      std::to_string(wParam >> 16) + " " + std::to_string(lParam));
        if (message == kTableRefill && refillOn1601) refillOn1601->UpdateTable();
    }
    void GridGone() override {}
};

// Column 1 holds labels and column 2 holds editors bound to the Record. There are rows 1–8, plus
// row 9 when kind is 3.
class RecordGrid : public CEasyTableWnd {
public:
    Record* data = nullptr;
    std::vector<std::string>* log = nullptr;

    int FillTable() override {
        m_nPos = 0;
        ClearEasyTable();
        int lie[] = {0, 170, 100, -1};
        // Running sums turn widths {0,170,100,-1} into positions {0,170,270,-1}. ColumnWidths
        // later gives back {170,100}.
        LieWid2LiePos(lie);
        IniEasyTable(10, 0, lie);
        // After a successful edit the owner receives these two messages in this order: redraw,
        // then refill.
        AddReact(5, kTableRedraw, 0, 0);
        AddReact(5, kTableRefill, 0, 0);
        AddText(1, 1, "净宽(mm)");
        // The 1–1000000 limit is why typing "0" or "12a" draws the range message.
        AddFloat(1, 2, &data->width, "%.0f")->SetLimit(1, 1000000);
        static const char* kinds[] = {"直墙拱(无底板)", "直墙拱(有底板)", "直墙拱(有仰拱)", "曲墙拱"};
        AddText(2, 1, "衬砌断面类型");
        // With four texts the field stores the index of the chosen entry. Typing "曲墙拱" stores 3.
        AddInt(2, 2, &data->kind, 4, kinds);
        AddText(3, 1, "计算分段数");
        // Integer limits also refuse a fraction such as "2.5" with the integer range message.
        AddInt(3, 2, &data->segments)->SetLimit(2, 100);
        AddText(4, 1, "对称配筋");
        // A check cell stores 0 or 1. Typing "0" shows as empty text, and the report writes 1 as
        // "是".
        AddCheck(4, 2, &data->symmetric);
        AddText(5, 1, "配筋调整系数");
        CETCell* f = AddFloat(5, 2, &data->factor, "%.2f");
        f->SetSelectList("0.5, 0.6, 1.0,   ");
        f->SetTiShi("选筋面积 = 计算配筋面积 * 配筋调整系数");
        static const char* draw[] = {"0 不绘制", "1 绘制"};
        // A float list stores the chosen entry's index as a float. "1 绘制" stores 1.0.
        AddFloat(6, 2, &data->drawLoads, "%.0f", 2, draw);
        AddTextField(7, 2, &data->note);
        // Passing the buffer size caps the stored bytes. "钢筋abc" keeps only "钢", because a second
        // three-byte character would not fit in five bytes.
        AddTextField(8, 2, data->shortText, sizeof data->shortText);
        // A row that exists only for kind 3, as the fills leave rows out.
        if (data->kind == 3) AddFloat(9, 2, &data->width, "%.1f")->SetState(0);
        // This must match the last row added. It is 9 only when the kind-3 row exists, and the
        // report table has this many rows.
        m_nRowCount = data->kind == 3 ? 9 : 8;
        return 1;
    }
    // Logs into the owner's list. The tests use this to show it runs before the owner's messages
    // and never for a refused edit.
    void AfterDataChange(int row, int column) override {
        if (log) log->push_back("after " + std::to_string(row) + "," + std::to_string(column));
    }
};

class Grid : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture keeps a raw pointer to read shown messages. It stays valid while the service
        // remains installed.
        auto scripted = std::make_unique<kv::platform::ScriptedMessageService>();
        messages = scripted.get();
        kept = kv::platform::InstallMessageService(std::move(scripted));
        grid.data = &data;
        grid.log = &owner.log;
        grid.SetHost(&owner);
        // The first fill happens here, so every test starts with rows 1–8 built from the default
        // Record.
        grid.UpdateTable();
    }
    void TearDown() override {
        // Detaches the grid from the owner before teardown continues.
        grid.SetHost(nullptr);
        kv::platform::InstallMessageService(std::move(kept));
    }
    // The grid sends its own address, as a number, as lParam with its messages.
    std::string Lp() const { return std::to_string(reinterpret_cast<std::intptr_t>(&grid)); }

    // Declared before grid, so data and owner are destroyed after it.
    Record data;
    Owner owner;
    RecordGrid grid;
    kv::platform::ScriptedMessageService* messages = nullptr;
    std::unique_ptr<kv::platform::MessageService> kept;
};

TEST_F(Grid, TypedValuesReachTheirFieldsAndShowInTheCellsFormat) {
    struct Case { int row; const char* typed; const char* shown; };
    const Case cases[] = {
        {1, " 2500.6 ", "2501"}, {3, "20", "20"}, {4, "0", ""}, {5, "1.25", "1.25"},
        {2, "曲墙拱", "曲墙拱"}, {7, "D16@200", "D16@200"}, {6, "1 绘制", "1 绘制"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(grid.EditText(c.row, 2, c.typed), 1);
        EXPECT_EQ(grid.GetCell(c.row, 2)->GetText(), c.shown);
    }
    EXPECT_FLOAT_EQ(data.width, 2500.6f);
    EXPECT_EQ(data.segments, 20);
    EXPECT_EQ(data.symmetric, 0);
    EXPECT_FLOAT_EQ(data.factor, 1.25f);
    EXPECT_EQ(data.kind, 3);
    EXPECT_EQ(data.note, "D16@200");
    EXPECT_FLOAT_EQ(data.drawLoads, 1.0f);
    // Accepted edits show no message at all.
    EXPECT_TRUE(messages->shown().empty());

    // The cells read their fields, so a change made elsewhere shows after a re-fill.
    data.width = 7200;
    data.kind = 1;
    // Re-filling makes the cells read the fields again, which picks up changes made outside the
    // grid.
    grid.UpdateTable();
    EXPECT_EQ(grid.GetCell(1, 2)->GetText(), "7200");
    EXPECT_EQ(grid.GetCell(2, 2)->GetText(), "直墙拱(有底板)");
    EXPECT_EQ(grid.GetCell(2, 2)->ChoiceIndex(), 1);
}

TEST_F(Grid, ValuesOutsideTheLimitsAreRefusedWithTheRangeMessage) {
    struct Case { int row; const char* typed; const char* message; };
    const Case cases[] = {
        {1, "0", "请输入一个 1 到 1000000 之间的数。"},
        {1, "12a", "请输入一个 1 到 1000000 之间的数。"},
        {3, "101", "请输入一个 2 到 100 之间的整数。"},
        {3, "2.5", "请输入一个 2 到 100 之间的整数。"},
        {5, "x", "请输入一个数。"},
        {5, "", "请输入一个数。"},
        {5, "1e300", "请输入一个数。"},  // beyond what a float holds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::size_t before = messages->shown().size();
        EXPECT_EQ(grid.EditText(c.row, 2, c.typed), 0);
        // ASSERT here because back() on an empty list would be undefined.
        ASSERT_EQ(messages->shown().size(), before + 1);
        EXPECT_EQ(messages->shown().back().text, c.message);
    }
    EXPECT_FLOAT_EQ(data.width, 6000);
    EXPECT_EQ(data.segments, 10);
    EXPECT_FLOAT_EQ(data.factor, 1.0f);
    EXPECT_TRUE(owner.log.empty()) << "a refused edit neither runs AfterDataChange nor notifies";
}

TEST_F(Grid, AnEditIsStoredThenAfterDataChangeThenTheMessagesInOrder) {
    ASSERT_EQ(grid.EditText(3, 2, "12"), 1);
    const std::vector<std::string> expected = {
        "after 3,2",
        "msg " + std::to_string(kTableRedraw) + " 3,2 " + Lp(),
        "msg " + std::to_string(kTableRefill) + " 3,2 " + Lp(),
    };
    // The field is stored, then AfterDataChange runs, then redraw and refill follow. Both messages
    // carry "3,2" and the grid's address.
    EXPECT_EQ(owner.log, expected);
}

TEST_F(Grid, AnOwnerMayRefillTheGridFromItsMessage) {
    owner.refillOn1601 = &grid;
    // Choosing entry 3 stores kind 3. The owner's refill then rebuilds the grid while ChooseItem
    // is still under way.
    ASSERT_EQ(grid.ChooseItem(2, 2, 3), 1);
    EXPECT_EQ(data.kind, 3);
    // The re-fill made the row that kind 3 adds.
    EXPECT_EQ(grid.RowCount(), 9);
    ASSERT_NE(grid.GetCell(9, 2), nullptr);
    // Three log entries: one "after" line and the two messages.
    EXPECT_EQ(owner.log.size(), 3u);
}

TEST_F(Grid, ReadOnlyCellsAndLabelsTakeNoEdits) {
    data.kind = 3;
    grid.UpdateTable();
    // Row 9 exists only for kind 3 and was set read-only with SetState(0).
    EXPECT_EQ(grid.EditText(9, 2, "1"), 0);
    EXPECT_EQ(grid.EditText(1, 1, "x"), 0);
    EXPECT_EQ(grid.EditText(7, 1, "x"), 0) << "no cell there";
    EXPECT_FLOAT_EQ(data.width, 6000);
    EXPECT_TRUE(owner.log.empty());
}

TEST_F(Grid, ListCellsStoreTheIndexOrTheValueAndCheckTheirLimits) {
    struct Values : CEasyTableWnd {
        int diameter = 14;
        int FillTable() override {
            ClearEasyTable();
            static const char* texts[] = {"12", "14", "16"};
            static const int values[] = {12, 14, 16};
            // With a values table the field stores values[k] rather than k, and the limit 0–14
            // applies to that stored value.
            AddInt(1, 1, &diameter, 3, texts, values)->SetLimit(0, 14);
            return 1;
        }
    } grid2;
    grid2.FillTable();
    // The current value 14 is values[1], so the cell reports index 1.
    EXPECT_EQ(grid2.GetCell(1, 1)->ChoiceIndex(), 1);
    EXPECT_EQ(grid2.ChooseItem(1, 1, 0), 1);
    EXPECT_EQ(grid2.diameter, 12);
    // Entry 2 would store 16, which is above 14, so it is refused with the integer range message.
    EXPECT_EQ(grid2.ChooseItem(1, 1, 2), 0);
    EXPECT_EQ(grid2.diameter, 12);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].text, "请输入一个 0 到 14 之间的整数。");
    EXPECT_EQ(grid2.ChooseItem(1, 1, 3), 0) << "no such entry";
    // A value outside the list shows as the number.
    grid2.diameter = 13;
    // 13 matches no entry in values, so it is shown as the plain number.
    EXPECT_EQ(grid2.GetCell(1, 1)->GetText(), "13");
}

TEST_F(Grid, AListCellOnARangeEntryRefusesAChoiceByFieldAndValue) {
    static constexpr kv::check::FieldRange kBest{"纵筋直径范围 最优值(mm)", "mm", 12, 14, false, true};
    static constexpr kv::check::FieldRange kLevel{"报表级别", "", 0, 0.5};
    struct Values : CEasyTableWnd {
        int diameter = 14;
        float level = 0;
        int FillTable() override {
            ClearEasyTable();
            static const char* texts[] = {"12", "14", "16"};
            static const int values[] = {12, 14, 16};
            AddInt(1, 1, &diameter, 3, texts, values)->SetRange(kBest);
            static const char* levels[] = {"简单", "详细"};
            AddFloat(2, 1, &level, "%.0f", 2, levels)->SetRange(kLevel);
            return 1;
        }
    } grid2;
    grid2.FillTable();
    EXPECT_EQ(grid2.ChooseItem(1, 1, 2), 0);
    EXPECT_EQ(grid2.ChooseItem(2, 1, 1), 0);
    EXPECT_EQ(grid2.diameter, 14);
    EXPECT_FLOAT_EQ(grid2.level, 0);
    ASSERT_EQ(messages->shown().size(), 2u);
    // The message uses the name without its "(mm)" and puts the unit after each number, e.g. "16
    // mm" against a maximum of "14 mm".
    EXPECT_EQ(messages->shown()[0].text, "纵筋直径范围 最优值 16 mm 不能超过 14 mm");
    // Entry 1 stores 1.0, which exceeds the float range maximum of 0.5.
    EXPECT_EQ(messages->shown()[1].text, "报表级别 1 不能超过 0.5");
    EXPECT_EQ(grid2.ChooseItem(1, 1, 0), 1);
    EXPECT_EQ(grid2.diameter, 12);
}

TEST_F(Grid, AFloatFormatThatWouldReadMissingArgumentsFallsBackToPlainNumbers) {
    float v = 2.5f;
    struct Case { const char* format; const char* shown; };
    // A format is kept only when it reads exactly one float. "%6.1f%%" pads to width six; "%s",
    // "%d", "text" and the two-argument "%.1f/%.1f" all fall back to "2.5".
    const Case cases[] = {{"%.2f", "2.50"}, {"%6.1f%%", "   2.5%"}, {"%s", "2.5"}, {"%.1f/%.1f", "2.5"},
                          {"%d", "2.5"}, {"text", "2.5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(grid.AddFloat(20, 2, &v, c.format)->GetText(), c.shown);
    }
}

TEST_F(Grid, AShortTextFieldIsCutAtACharacterBoundary) {
    ASSERT_EQ(grid.EditText(8, 2, "钢筋abc"), 1);
    EXPECT_STREQ(data.shortText, "钢");
    // ASCII takes one byte per character, so five of the eight fit.
    ASSERT_EQ(grid.EditText(8, 2, "abcdefgh"), 1);
    EXPECT_STREQ(data.shortText, "abcde");
}

TEST_F(Grid, ButtonsAndSelectionReportToTheOwner) {
    struct WithButton : CEasyTableWnd {
        float rise = 2000;
        int FillTable() override {
            ClearEasyTable();
            // The button message for this cell carries 2 as lParam, where selection carries the
            // grid's address.
            AddFloat(4, 2, &rise, "%.0f")->SetButton(1, 2);
            AddFloat(5, 2, &rise, "%.0f");
            return 1;
        }
    } g;
    g.SetHost(&owner);
    g.UpdateTable();
    const std::string lp = std::to_string(reinterpret_cast<std::intptr_t>(&g));
    EXPECT_EQ(g.PressButton(4, 2), 1);
    EXPECT_EQ(g.PressButton(5, 2), 0) << "a cell without a button";
    g.SelectCell(5, 2);
    EXPECT_EQ(g.GetCurRow(), 5);
    EXPECT_EQ(g.GetCurCol(), 2);
    const std::vector<std::string> expected = {
        "msg " + std::to_string(kTableCellButton) + " 4,2 2",
        "msg " + std::to_string(kTableCellSelected) + " 5,2 " + lp,
    };
    EXPECT_EQ(owner.log, expected);
    // g is local, so it is detached before it goes out of scope.
    g.SetHost(nullptr);
}

TEST_F(Grid, ColumnsComeFromWidthsOrPositions) {
    int widths[] = {0, 20, 100, 30, 35, -1};
    CEasyTableWnd::LieWid2LiePos(widths);
    const int positions[] = {0, 20, 120, 150, 185, -1};
    // Running sums: 20, 20+100=120, 150, 185. The -1 end mark is left in place.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(widths[k], positions[k]);
    EXPECT_EQ(grid.ColumnWidths(), (std::vector<int>{170, 100}));

    CEasyTableWnd titled;
    const int pos[] = {0, 120, 180, 240, 300, -1};
    const char* titles[] = {"钢筋取值范围", "最小值", "最大值", "最优值"};
    titled.IniEasyTable(2, 0, pos, titles);
    // Widths are the gaps between positions: 120, 60, 60, 60, one for each of the four titles.
    EXPECT_EQ(titled.ColumnWidths(), (std::vector<int>{120, 60, 60, 60}));
    EXPECT_EQ(titled.Titles().size(), 4u);
}

TEST_F(Grid, TheReportTableHoldsTheShownTextsAndChosenColours) {
    grid.GetCell(1, 2)->SetTextColor(kv::report::WinRGB(255, 0, 0));
    // Adding cells past the filled rows gives the report a ninth row.
    grid.AddText(9, 1, "\x01" "06不满足~");
    grid.AddText(9, 2, "A`s~/ρ`s~");
    const kv::report::ReportTable t = grid.GetReportTable();
    EXPECT_EQ(t.columnWidths, (std::vector<int>{170, 100}));
    ASSERT_EQ(t.rows.size(), 9u);
    EXPECT_EQ(t.rows[0][0].text, "净宽(mm)");
    EXPECT_EQ(t.rows[0][1].text, "6000");
    // Report rows are zero-based, so rows[0] is grid row 1. A colour set on a cell is carried over
    // as its text colour.
    EXPECT_EQ(t.rows[0][1].textColour, kv::report::WinRGB(255, 0, 0));
    EXPECT_FALSE(t.rows[0][0].fillColour) << "a label's own shade stays out of the report";
    EXPECT_EQ(t.rows[1][1].text, "直墙拱(无底板)");
    EXPECT_EQ(t.rows[3][1].text, "是");
    // The closing "~" comes out as a mark of the same form as the opening one, carrying 01.
    EXPECT_EQ(t.rows[8][0].text, "\x01" "06不满足\x01" "01");
    EXPECT_EQ(t.rows[8][1].text, "A`s~/ρ`s~");
}

TEST(GridText, MarksAreDroppedForDisplay) {
    struct Case { const char* text; const char* plain; int colour; };
    const Case cases[] = {
        {"\x01" "06不满足~", "不满足", 6},
        {"\x01" "06" "512/2.60" "\x01" "01" "(1,20,30)", "512/2.60(1,20,30)", 6},
        {"A`s~/ρ`s~", "As/ρs", 0},
        {"a~b", "a~b", 0},
    };
    for (const auto& c : cases) {
        int colour = -1;
        // The colour comes from the first mark, and every mark is dropped from the text. A text
        // without an opening mark reports 0 and keeps a lone "~".
        EXPECT_EQ(GridTextPlain(c.text, colour), c.plain);
        EXPECT_EQ(colour, c.colour);
    }
}

TEST(GridReport, InsertTableFillsTheGridAndWritesIt) {
    Record data;
    RecordGrid grid;
    grid.data = &data;
    grid.m_nReportMode = 1;
    kv::report::CRTF rtf;
    kv::test::TempFolder dir;
    ASSERT_NE(rtf.Open((dir / "grid_report.rtf").c_str()), 0);
    // UpdateTable is never called here, so the eight rows counted afterwards come from InsertTable
    // filling the grid itself.
    EXPECT_EQ(InsertTable(rtf, grid, 4, 50, 0, 0, 1), 1);
    EXPECT_EQ(grid.RowCount(), 8);
    ASSERT_NE(rtf.Close(), 0);
    const std::string text = dir.Read("grid_report.rtf");
    EXPECT_NE(text.find("6000"), std::string::npos);
    EXPECT_NE(text.find("\\row"), std::string::npos);
}

}  // namespace

namespace {

// Cells dressed as labels (their colours taken from a label) print as labels do.
TEST_F(Grid, ACellGivenALabelsColoursPrintsWithoutAFill) {
    CETCell* name = grid.AddText(9, 2, "顶部围岩压力");
    // Taking colours from the label cell at (1,1) makes the report treat this cell as a label, so
    // it gets no fill.
    name->SetBkColor(grid.GetHangLieBkColor(1, 1));
    name->SetTextColor(grid.GetHangLieTextColor(1, 1));
    // A background that differs from a label's is kept as the cell's fill in the report.
    grid.GetCell(1, 2)->SetBkColor(kv::report::WinRGB(180, 255, 180));
    const kv::report::ReportTable t = grid.GetReportTable();
    ASSERT_EQ(t.rows.size(), 9u);
    EXPECT_FALSE(t.rows[8][1].fillColour);
    EXPECT_EQ(t.rows[0][1].fillColour, kv::report::WinRGB(180, 255, 180));
}

}  // namespace

namespace {

// A width list that is only its end mark has nothing to add up; nothing after it is touched.
TEST(GridColumns, AnEmptyWidthListIsLeftAlone) {
    int widths[] = {-1, 50, -1};
    // The first entry is already the end mark, so nothing is summed and widths[1] keeps 50.
    CEasyTableWnd::LieWid2LiePos(widths);
    EXPECT_EQ(widths[1], 50);
}

}  // namespace

namespace {

// A text cell with no field behind it stores nothing and must not say it did.
TEST(GridFields, ATextCellWithoutAFieldRefusesEdits) {
    struct NoField : CEasyTableWnd {
        char none[1] = "";
        int FillTable() override {
            ClearEasyTable();
            // A null string field and a zero-size buffer both have nowhere to store, so EditText
            // must return 0.
            AddTextField(1, 1, static_cast<std::string*>(nullptr));
            AddTextField(1, 2, none, 0);
            return 1;
        }
    } grid;
    grid.FillTable();
    EXPECT_EQ(grid.EditText(1, 1, "abc"), 0);
    EXPECT_EQ(grid.EditText(1, 2, "abc"), 0);
}

}  // namespace
