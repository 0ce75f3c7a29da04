// The wall dialog: edges and theory, the one-way and two-way wall, the texts and
// files of the three kinds, the load calculations 规范 opens, the range checks,
// Enter, 返回 and Esc, the hidden section checks and the run of 计算.
#include "members/slabwall/ui/dlgqiang.h"

#include "codes/ui/bmpcombobox.h"
#include "design/lkq_data.h"
#include "members/slabwall/ui/dlgqiangyansuan.h"
#include "platform/services.h"
#include "support/dialog_steps.h"
#include "support/edition_guard.h"
#include "views/dialogs/shellservices.h"

#include "dialog_fixture.h"
#include "modal.h"
#include "refusals.h"
#include "recordingrunner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using kv::test::ById;
using kv::test::Click;
using kv::test::Field;
using kv::test::OnNextModal;
using kv::test::RunModal;
using kv::test::SetField;

// The edge combos: bottom, right, top, left.
constexpr int kEdgeIds[4] = {1024, 1041, 1056, 1064};

// Fixture for CDlgQiang tests: each test fills `data`, opens the dialog modally on it through Run,
// checks widgets inside the steps and the record afterwards, and collects in `sent` every command
// id the dialog sends to the shell.
class WallDialog : public kv::test::DialogTest {
protected:
    // The command sender is replaced before any dialog opens, so a command the dialog sends lands
    // in `sent` and goes nowhere else; TearDown clears it before the base teardown, so no later
    // test inherits this capture.
    void SetUp() override {
        DialogTest::SetUp();
        kv::shell::SetCommandSender([this](int id) { sent.push_back(id); });
    }
    void TearDown() override {
        kv::shell::SetCommandSender({});
        DialogTest::TearDown();
    }

    // The dialog gets the fixture's record before it is shown, so DlgToData and the dialog's own
    // writes go straight into `data`; the return value is the modal result, e.g. QDialog::Rejected
    // after 返回 or Esc.
    int Run(const std::function<void(CDlgQiang&)>& steps) {
        CDlgQiang dlg;
        dlg.SetData(&data);
        return RunModal(dlg, [&] { steps(dlg); });
    }
    static CBmpComboBox* Edge(const CDlgQiang& dlg, int id) { return ById<CBmpComboBox>(dlg, id); }
    // A tab-away focus-out is what makes the dialog check a typed value, so tests use this instead
    // of calling a checking method.
    static void Leave(const CDlgQiang& dlg, int id) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(ById(dlg, id), &out);
    }
    static bool Visible(const CDlgQiang& dlg, int id) { return ById(dlg, id)->isVisible(); }
    // A two-way wall with all four edges set.
    void TwoWay(int bottom, int right, int top, int left) {
        data.OneWay = 0;
        const int edges[4] = {bottom, right, top, left};
        std::copy(edges, edges + 4, data.EdgeType);
    }

    // Every test runs under the 2010 edition; TipsOnlyUnderThe2010Code nests its own guard to try
    // 2002. `data` starts as kind 0, whose title is 外墙.
    kv::test::EditionGuard edition{2010};
    CLkqData data{0};
    std::vector<int> sent;
};

// Trace: edges {2,1,0,2} under elastic theory give three entries per combo; after the click each
// combo holds two, the two edges at 2 fall to 1, and the record ends as {1,1,0,1} with the fixity
// fields 3220 and 3217 hidden.
TEST_F(WallDialog, PlasticTheoryRemovesElasticAndTurnsAnElasticEdgeFixed) {
    TwoWay(2, 1, 0, 2);
    data.Plastic = 0;
    Run([&](CDlgQiang& dlg) {
        EXPECT_EQ(Edge(dlg, 1024)->count(), 3);
        EXPECT_TRUE(Visible(dlg, 3220));
        ById<QRadioButton>(dlg, 1110)->click();  // 塑性内力
        for (int id : {1024, 1041, 1056, 1064}) EXPECT_EQ(Edge(dlg, id)->count(), 2) << id;
        EXPECT_EQ(Edge(dlg, 1024)->currentIndex(), 1);
        EXPECT_EQ(Edge(dlg, 1064)->currentIndex(), 1);
        EXPECT_FALSE(Visible(dlg, 3220));
        EXPECT_FALSE(Visible(dlg, 3217));
        EXPECT_EQ(dlg.DlgToData(), 1);
    });
    EXPECT_EQ(data.Plastic, 1);
    EXPECT_EQ(std::vector<int>(data.EdgeType, data.EdgeType + 4), (std::vector<int>{1, 1, 0, 1}));
}

// The combos of a plastic dialog hold no 弹性 until the file read brings elastic
// theory back: the elastic edge must still show as 弹性, not as a blank box.
TEST_F(WallDialog, AnElasticWallReadIntoAPlasticDialogShowsItsElasticEdges) {
    // The file holds elastic theory with edges {1,2,0,2}, but the dialog opens plastic with two
    // entries per combo, so the read must put the third entry back before index 2 can be selected.
    CLkqData file{0};
    file.OneWay = 0, file.Plastic = 0, file.Fixity = 0.5f;
    const int edges[4] = {1, 2, 0, 2};
    std::copy(edges, edges + 4, file.EdgeType);
    ASSERT_EQ(file.SaveData((dir / "elastic.WQ").c_str()), 1);
    TwoWay(1, 1, 0, 1);
    data.Plastic = 1;
    fileDialogs->Answer(dir / "elastic.WQ");
    Run([&](CDlgQiang& dlg) {
        // 3086 is the read button; the file dialog returns the path queued by Answer above.
        Click(dlg, 3086);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Edge(dlg, kEdgeIds[i])->count(), 3) << kEdgeIds[i];
            EXPECT_EQ(Edge(dlg, kEdgeIds[i])->currentIndex(), edges[i]) << kEdgeIds[i];
        }
        EXPECT_TRUE(Visible(dlg, 3220));
        EXPECT_EQ(dlg.DlgToData(), 1);
    });
    EXPECT_EQ(std::vector<int>(data.EdgeType, data.EdgeType + 4), std::vector<int>(edges, edges + 4));
}

// Going one-way hides the right and left edges, the width and 3226. Coming back restores the sides
// saved before, 2 and 1, but the width starts again at 6 rather than the earlier 7.5.
TEST_F(WallDialog, TwoWayToOneWayAndBackRestoresTheSidesButStartsTheWidthAt6) {
    TwoWay(1, 2, 0, 1);
    data.Width = 7.5f;
    data.Height = 3.2f;
    Run([&](CDlgQiang& dlg) {
        EXPECT_EQ(Field(dlg, 1068), "7.5");
        ById<QRadioButton>(dlg, 3223)->click();  // 竖向单向板
        for (int id : {1041, 1064, 1068, 3226}) EXPECT_FALSE(Visible(dlg, id)) << id;
        EXPECT_EQ(data.OneWay, 1);
        // The radio click writes the record at once, before any DlgToData, which is why the record
        // can be checked inside the steps.
        EXPECT_FLOAT_EQ(data.Width, 99.0f);
        EXPECT_EQ(data.EdgeType[1], 0);
        EXPECT_EQ(data.EdgeType[3], 0);

        ById<QRadioButton>(dlg, 3077)->click();  // 双向板
        for (int id : {1041, 1064, 1068, 3226}) EXPECT_TRUE(Visible(dlg, id)) << id;
        EXPECT_EQ(Field(dlg, 1068), "6");
        EXPECT_EQ(Edge(dlg, 1041)->currentIndex(), 2);
        EXPECT_EQ(Edge(dlg, 1064)->currentIndex(), 1);
        EXPECT_TRUE(Visible(dlg, 3220));  // the restored elastic side brings the fixity back
    });
    EXPECT_EQ(data.OneWay, 0);
    EXPECT_FLOAT_EQ(data.Width, 6.0f);
    EXPECT_EQ(std::vector<int>(data.EdgeType, data.EdgeType + 4), (std::vector<int>{1, 2, 0, 1}));
}

// A one-way wall's width is hidden and stands in for "much wider than high":
// 99 when the dialog opens on it, five times the height when a file brings it.
TEST_F(WallDialog, AOneWayWallsHiddenWidthIs99WhenOpenedAndFiveHeightsWhenRead) {
    // Both files come from one record, width 4 and height 3.2, saved once one-way and once
    // two-way.
    CLkqData file{0};
    file.OneWay = 1;
    file.Width = 4.0f;
    file.Height = 3.2f;
    file.EdgeType[1] = file.EdgeType[3] = 1;
    ASSERT_EQ(file.SaveData((dir / "one.WQ").c_str()), 1);
    file.OneWay = 0;
    ASSERT_EQ(file.SaveData((dir / "two.WQ").c_str()), 1);

    // Cases trace the width: opened one-way gives 99; opened two-way keeps 4; a one-way file gives
    // 5 × 3.2 = 16; a two-way file keeps its 4.
    const struct {
        const char* what;
        int openedOneWay;
        const char* read;  // nullptr: nothing read
        const char* width;
        bool widthShown;
    } cases[] = {
        {"opened one-way", 1, nullptr, "99", false},
        {"opened two-way", 0, nullptr, "4", true},
        {"one-way file read", 0, "one.WQ", "16", false},
        {"two-way file read", 1, "two.WQ", "4", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from the saved record, so nothing from the previous case's
        // DlgToData carries over; kind 0 keeps the .WQ files readable.
        data = file;
        data.Kind = 0;
        data.OneWay = c.openedOneWay;
        if (c.read) fileDialogs->Answer(dir / c.read);
        Run([&](CDlgQiang& dlg) {
            if (c.read) Click(dlg, 3086);
            EXPECT_EQ(Field(dlg, 1068), c.width);
            EXPECT_EQ(Visible(dlg, 1068), c.widthShown);
            EXPECT_EQ(Visible(dlg, 1041), c.widthShown);
            EXPECT_EQ(dlg.DlgToData(), 1);
        });
        // The record's width is the number shown in the field, hidden or not.
        EXPECT_FLOAT_EQ(data.Width, QString(c.width).toFloat());
        // A one-way wall's sides are not supported.
        EXPECT_EQ(data.EdgeType[1], c.widthShown ? 1 : 0);
    }
}

// The hidden width of a one-way wall is no input: a wall high enough that five
// heights pass the widest two-way wall is still taken, with no word about a
// field the engineer cannot see.
TEST_F(WallDialog, AOneWayWallOfAnyHeightReadFromAFileIsTaken) {
    // A height of 25 makes the hidden width 5 × 25 = 125, past the 99 limit of the width field,
    // yet no message appears and DlgToData returns 1.
    CLkqData file{0};
    file.OneWay = 1;
    file.Height = 25.0f;
    ASSERT_EQ(file.SaveData((dir / "tall.WQ").c_str()), 1);
    fileDialogs->Answer(dir / "tall.WQ");
    Run([&](CDlgQiang& dlg) {
        Click(dlg, 3086);
        EXPECT_FALSE(Visible(dlg, 1068));
        EXPECT_EQ(dlg.DlgToData(), 1);
    });
    EXPECT_EQ(Shown(), std::vector<std::string>{});
    EXPECT_FLOAT_EQ(data.Height, 25.0f);
    EXPECT_EQ(data.OneWay, 1);
}

// For each kind the title and the file filter follow the kind, and the listed controls stay
// hidden; read and save are both cancelled, so only the requests made are checked.
TEST_F(WallDialog, EachKindHasItsTitleAndItsDataFiles) {
    const struct {
        int kind;
        const char *title, *filter;
    } cases[] = {{0, "外墙", "外墙数据文件(*.WQ)|*.WQ||"},
                 {1, "临空墙", "临空墙数据文件(*.LKQ)|*.LKQ||"},
                 {2, "单元隔墙", "单元隔墙数据文件(*.GQ)|*.GQ||"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        data = CLkqData(c.kind);
        Run([&](CDlgQiang& dlg) {
            EXPECT_EQ(dlg.windowTitle(), c.title);
            for (int hidden : {3224, 3225, 1330, 1294, 1297, 1376, 1305, 1344})
                EXPECT_FALSE(Visible(dlg, hidden)) << hidden;
            Click(dlg, 3086);  // 读数据, cancelled
            Click(dlg, 1377);  // 存数据, cancelled
        });
        const auto& asked = fileDialogs->requests();
        ASSERT_GE(asked.size(), 2u);
        // Requests pile up across the loop, so the last two are this case's read and save.
        for (std::size_t k = asked.size() - 2; k < asked.size(); ++k) {
            EXPECT_EQ(asked[k].filter, c.filter);
            EXPECT_EQ(asked[k].initialPath, dir.path());
        }
        EXPECT_EQ(asked.back().defaultExt, "");  // saved under the name as typed
    }
}

// The file is saved as wall.txt with no .WQ added, and the title becomes the full path of the
// saved file.
TEST_F(WallDialog, SavedUnderTheNameAsTypedAndReadBack) {
    data.Height = 3.6f;
    fileDialogs->Answer(dir / "wall.txt");
    Run([&](CDlgQiang& dlg) {
        SetField(dlg, 1209, "88.5");
        Click(dlg, 1377);
        EXPECT_EQ(dlg.windowTitle(), QString::fromStdString(dir / "wall.txt"));
    });
    CLkqData back{0};
    ASSERT_EQ(back.LoadData((dir / "wall.txt").c_str()), 1);
    EXPECT_FLOAT_EQ(back.Load, 88.5f);
    EXPECT_FLOAT_EQ(back.Height, 3.6f);
}

// Every field reaches its own place in the record and comes back from it.
TEST_F(WallDialog, FieldsTravelToTheirPlacesInTheRecord) {
    // Each typed field must reach its own member; the untouched grade combos give back ConGrade 30
    // and BarGrade 2.
    TwoWay(1, 0, 2, 1);
    Run([&](CDlgQiang& dlg) {
        const std::pair<int, const char*> typed[] = {
            {3087, "地下一层外墙"}, {1068, "7.2"}, {1077, "3.9"}, {924, "350"}, {1240, "420"}, {1209, "85"},
            {1211, "-12.5"},       {1223, "40"},  {1284, "1.1"}, {1192, "1.2"}, {3220, "0.6"}};
        for (const auto& [id, text] : typed) SetField(dlg, id, QString::fromUtf8(text));
        ById<QCheckBox>(dlg, 1352)->setChecked(true);
        ById<QCheckBox>(dlg, 1353)->setChecked(true);
        EXPECT_EQ(dlg.DlgToData(), 1);
    });
    EXPECT_EQ(data.m_strName, "地下一层外墙");
    EXPECT_FLOAT_EQ(data.Width, 7.2f);
    EXPECT_FLOAT_EQ(data.Height, 3.9f);
    EXPECT_EQ(data.Thickness, 350);
    EXPECT_FLOAT_EQ(data.VertLoad, 420.0f);
    EXPECT_FLOAT_EQ(data.Load, 85.0f);
    EXPECT_FLOAT_EQ(data.TriLoad, -12.5f);  // no range of its own
    EXPECT_EQ(data.Cover, 40);
    EXPECT_FLOAT_EQ(data.MidFactor, 1.1f);
    EXPECT_FLOAT_EQ(data.EdgeFactor, 1.2f);
    EXPECT_FLOAT_EQ(data.Fixity, 0.6f);
    EXPECT_EQ(data.Steam, 1);
    EXPECT_EQ(data.SecondOrder, 1);
    EXPECT_EQ(data.OneWay, 0);
    EXPECT_EQ(data.ConGrade, 30);
    EXPECT_EQ(data.BarGrade, 2);

    // A second run with nothing typed must hand back the same record, so opening on saved values
    // and writing them again changes none of them, including the edges {1,0,2,1}.
    const CLkqData before = data;
    Run([&](CDlgQiang& dlg) { EXPECT_EQ(dlg.DlgToData(), 1); });
    EXPECT_EQ(data.m_strName, before.m_strName);
    EXPECT_FLOAT_EQ(data.TriLoad, before.TriLoad);
    EXPECT_FLOAT_EQ(data.VertLoad, before.VertLoad);
    EXPECT_EQ(std::vector<int>(data.EdgeType, data.EdgeType + 4), (std::vector<int>{1, 0, 2, 1}));
}

// Each case types one bad value and leaves the field; DlgToData is never called, so the checks
// show that the refusal itself wrote nothing into the record.
TEST_F(WallDialog, FieldsOutOfRangeAreRefusedAndTheRecordKeepsItsValue) {
    TwoWay(1, 1, 1, 1);
    const struct {
        int id;
        const char* typed;
        std::string message;
    } cases[] = {
        {1068, "0", "墙宽a 0 m 不能小于 0.01 m"},
        {1068, "99.5", "墙宽a 99.5 m 不能超过 99 m"},
        {1077, "101", "墙高b 101 m 不能超过 100 m"},
        {924, "-1", "墙厚t -1 mm 必须大于 0 mm"},
        // no tensile vertical load
        {1240, "-200", "竖向均布荷载设计值 -200 kN/m 不能小于 0 kN/m"},
        {1284, "101", "跨中计算放大系数 101 不能超过 100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const CLkqData before = data;
        // Messages pile up across cases, so the count before each run is kept to see exactly one
        // new message.
        const std::size_t shown = messages->shown().size();
        Run([&](CDlgQiang& dlg) {
            SetField(dlg, c.id, c.typed);
            Leave(dlg, c.id);
        });
        ASSERT_EQ(messages->shown().size(), shown + 1);
        EXPECT_EQ(messages->shown().back().text, c.message);
        EXPECT_FLOAT_EQ(data.Width, before.Width);
        EXPECT_FLOAT_EQ(data.Height, before.Height);
        EXPECT_EQ(data.Thickness, before.Thickness);
        EXPECT_FLOAT_EQ(data.VertLoad, before.VertLoad);
        EXPECT_FLOAT_EQ(data.MidFactor, before.MidFactor);
    }
}

// A height of 0 followed by 计算 (1359) leaves the dialog open, shows only the field's refusal,
// records no runner title and writes no Message.Box.
TEST_F(WallDialog, CalculateWithABadFieldSaysSoAndRunsNothing) {
    kv::test::RunnerGuard runner;
    Run([&](CDlgQiang& dlg) {
        SetField(dlg, 1077, "0");
        Click(dlg, 1359);
        EXPECT_TRUE(dlg.isVisible());
    });
    // The field's own refusal, alone.
    EXPECT_EQ(Shown(), std::vector<std::string>{"墙高b 0 m 不能小于 0.01 m"});
    EXPECT_TRUE(runner.recorder->titles.empty());
    EXPECT_FALSE(dir.Exists("Message.Box"));
}

// RunnerGuard swaps in a recording runner: 计算 records the title 外墙, writes Message.Box, fills list
// 1115 with lines including [配筋结果], and sets HasResults.
TEST_F(WallDialog, CalculateRunsOnTheCalculationRunnerAndListsItsLines) {
    kv::test::RunnerGuard runner;
    ASSERT_FALSE(dir.Exists("Message.Box"));
    QStringList listed;
    Run([&](CDlgQiang& dlg) {
        Click(dlg, 1359);
        auto* list = ById<QListWidget>(dlg, 1115);
        for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text().trimmed();
    });
    EXPECT_EQ(runner.recorder->titles, (std::vector<std::string>{"外墙"}));
    EXPECT_TRUE(runner.recorder->messageBoxWritten);
    EXPECT_TRUE(listed.contains("[配筋结果]")) << listed.join('\n').toStdString();
    EXPECT_EQ(data.HasResults, 1);
}

// 返回 and Esc leave a slip typed behind without a word: the dialog closes and
// the wall keeps its value; 计算 alone refuses it.
TEST_F(WallDialog, ReturnAndEscapeLeaveASlipBehindWithoutAWord) {
    // An edge factor of -1 is typed, then the dialog is closed by Esc or by button 1; the result
    // is Rejected, no message is shown, and EdgeFactor keeps its value.
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "返回");
        const float factor = data.EdgeFactor;
        bool closed = false;
        const int result = Run([&](CDlgQiang& dlg) {
            SetField(dlg, 1192, "-1");
            escape ? kv::test::PressKey(dlg, Qt::Key_Escape) : Click(dlg, 1);
            closed = !dlg.isVisible();
        });
        EXPECT_TRUE(closed);
        EXPECT_EQ(result, QDialog::Rejected);
        // Shown().back() is evaluated only when the check fails, which is when the list is not
        // empty.
        EXPECT_TRUE(Shown().empty()) << Shown().back();
        EXPECT_FLOAT_EQ(data.EdgeFactor, factor);
    }
}

// Enter sent to the dialog while the width field has focus must leave the dialog open and move
// focus away from that field.
TEST_F(WallDialog, EnterMovesToTheNextFieldInsteadOfClosing) {
    TwoWay(1, 1, 1, 1);
    Run([&](CDlgQiang& dlg) {
        dlg.activateWindow();
        ById(dlg, 1068)->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &enter);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_NE(QApplication::focusWidget(), ById(dlg, 1068));
    });
}

// Kind 1 sends 32777 and kind 2 sends 32776, each exactly once, with no menu in between.
TEST_F(WallDialog, GuiFanOfAnAirWallOrAPartitionWallSendsItsLoadCommand) {
    for (auto [kind, command] : {std::pair{1, 32777}, std::pair{2, 32776}}) {
        sent.clear();
        data = CLkqData(kind);
        Run([&](CDlgQiang& dlg) { Click(dlg, 1162); });
        EXPECT_EQ(sent, (std::vector<int>{command})) << kind;
    }
}

// For kind 0, 1162 pops up menu 224 with two items; each choice sends its own command.
TEST_F(WallDialog, GuiFanOfAnExteriorWallOffersTheBasementLoadMenu) {
    for (auto [choice, command] : {std::pair{0, 32774}, std::pair{1, 32783}}) {
        const int pick = choice;  // clang 14 cannot capture a structured binding
        sent.clear();
        QString menuId;
        QStringList items;
        Run([&](CDlgQiang& dlg) {
            // The zero-delay timer is queued before the click, so it fires inside the popup's
            // event loop once the menu is open, reads its items, triggers the chosen one and
            // closes it.
            QTimer::singleShot(0, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                // With no popup open the callback returns, and menuId stays empty, so the check
                // below fails.
                if (!menu) return;
                menuId = menu->objectName();
                for (QAction* a : menu->actions()) items << a->text();
                menu->actions().at(pick)->trigger();
                menu->close();
            });
            Click(dlg, 1162);
        });
        EXPECT_EQ(menuId, "224");
        EXPECT_EQ(items, (QStringList{"地下室公式", "地下室查表"}));
        EXPECT_EQ(sent, (std::vector<int>{command}));
    }
}

// The roof and floor checks take the edge moments as magnitudes; a wall adjacent
// to air and a partition wall hand on half of them.
TEST_F(WallDialog, HiddenSectionChecksTakeTheEdgeMomentsHalvedForAirAndPartitionWalls) {
    // Moments {-40,12,-30,8}: kind 0 must pass on {40,12,30,8}, and kinds 1 and 2 must pass on
    // {20,6,15,4}; Steam is passed through too.
    const float moments[4] = {-40, 12, -30, 8};
    const struct {
        int kind, button, mode;
        float share;
        const char* title;
    } cases[] = {{0, 3224, QiangYanSuanRecord::kRoof, 1.0f, "顶板验算"},
                 {0, 3225, QiangYanSuanRecord::kFloor, 1.0f, "底板验算"},
                 {1, 3224, QiangYanSuanRecord::kRoof, 0.5f, "顶板验算"},
                 {2, 3225, QiangYanSuanRecord::kFloor, 0.5f, "底板验算"}};
    // WallSectionCheck returns a record kept between openings; it is reset before each case and
    // after the loop so nothing leaks into other tests.
    QiangYanSuanRecord& check = WallSectionCheck();
    for (const auto& c : cases) {
        // The trace label joins kind and button, e.g. 13224 for kind 1 with the roof button.
        SCOPED_TRACE(c.kind * 10000 + c.button);
        check = QiangYanSuanRecord();
        data = CLkqData(c.kind);
        std::copy(moments, moments + 4, data.EdgeM);
        data.Steam = 1;
        QString caption;
        Run([&](CDlgQiang& dlg) {
            // Captures the title of the section dialog the button opens next.
            OnNextModal([&](QDialog& section) { caption = section.windowTitle(); });
            Click(dlg, c.button);
        });
        EXPECT_EQ(caption, c.title);
        EXPECT_EQ(check.Mode, c.mode);
        EXPECT_EQ(check.Steam, 1);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(check.BianM[i], std::fabs(moments[i]) * c.share) << i;
    }
    check = QiangYanSuanRecord();
}

// The tips speak only under the 2010 code, which alone knows the p-δ effect.
TEST_F(WallDialog, TipsOnlyUnderThe2010Code) {
    // Under 2010, 1353 has a tip and 3220's tip is shown on a ToolTip event; under 2002, 1353 has
    // no tip and 3220 keeps its text but shows nothing.
    for (int code : {2010, 2002}) {
        kv::test::EditionGuard guard(code);
        Run([&](CDlgQiang& dlg) {
            EXPECT_EQ(ById(dlg, 1353)->toolTip().isEmpty(), code != 2010) << code;
            EXPECT_FALSE(ById(dlg, 3220)->toolTip().isEmpty());
            // Hiding first makes QToolTip::text reflect only the event sent below.
            QToolTip::hideText();
            QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), ById(dlg, 3220)->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(ById(dlg, 3220), &help);
            EXPECT_EQ(QToolTip::text(), code == 2010 ? ById(dlg, 3220)->toolTip() : QString()) << code;
            QToolTip::hideText();
        });
    }
}

// ---- values no wall can have ---------------------------------------------------

// Each is refused with a message naming the field and the value; the dialog
// stays open and the item's file, drawing and report keep their bytes.
TEST_F(WallDialog, ValuesNoWallCanHaveAreRefusedAndTheItemsFilesStayAsTheyWere) {
    // The record gets a file name so the item has files whose bytes can be compared before and
    // after each refusal.
    data.SetFileName("&KV_0001");
    Run([&](CDlgQiang& dlg) {
        // Thickness 300 and cover 15 are set and 计算 is run first; the cover cases are then
        // measured against half of 300, 150, and both 350 and an equal 150 are refused.
        SetField(dlg, 924, "300");
        SetField(dlg, 1223, "15");
        Click(dlg, 1359);
        kv::test::ExpectRefusals(
            dlg, 1359,
            {{924, "0", "墙厚t 0 mm 必须大于 0 mm"},
             {1223, "350", "配筋计算as(mm) = 350 应小于墙厚的一半 150, 不能计算 !"},
             {1223, "150", "配筋计算as(mm) = 150 应小于墙厚的一半 150, 不能计算 !"},
             {1211, "-1e30", "墙面三角形荷载设计值 -1e30 kPa 不能小于 -100000000 kPa"}},
            data, dir, *messages);
    });
}

// A wall stored with a grade no combo offers, or a height its file could not
// keep, opens naming the field and the value, once.
TEST_F(WallDialog, AWallStoredOutOfRangeOpensNamingTheFieldAndValue) {
    // ConGrade 100 is past the limit of 80, and a height of 0.001 is below 0.01; opening with
    // empty steps must show exactly one message naming the field.
    const struct {
        void (*spoil)(CLkqData&);
        const char* message;
    } cases[] = {{[](CLkqData& w) { w.ConGrade = 100; }, "砼强度等级 100 不能超过 80"},
                 {[](CLkqData& w) { w.Height = 0.001f; }, "墙高b 0.001 m 不能小于 0.01 m"}};
    for (const auto& c : cases) {
        data = CLkqData{0};
        c.spoil(data);
        const std::size_t seen = messages->shown().size();
        Run([&](CDlgQiang&) {});
        ASSERT_EQ(messages->shown().size(), seen + 1);
        EXPECT_EQ(messages->shown().back().text, c.message);
    }
}

}  // namespace
