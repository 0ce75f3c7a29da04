// The slab dialog: edges and theory, the given moments, the texts of the two
// kinds, the range checks, reading data, the load and section dialogs it opens,
// the slab's frequency and the joining of a companion report.
#include "members/slabwall/ui/dlgban.h"

#include "design/ban_data.h"
#include "members/slabwall/ban.h"
#include "codes/ui/bmpcombobox.h"
#include "views/dialogs/calcroad.h"
#include "members/slabwall/ui/dlgqiangyansuan.h"
#include "platform/services.h"
#include "platform/textfile.h"
#include "report/ui/reportfile.h"
#include "report/ui/rtfwriter.h"
#include "support/dialog_steps.h"
#include "support/edited_text.h"
#include "support/edition_guard.h"
#include "support/item_files.h"
#include "support/qt_app.h"
#include "support/work_folder.h"
#include "views/dialogs/jiantu.h"
#include "views/dialogs/shellservices.h"

#include "dialog_fixture.h"
#include "modal.h"
#include "refusals.h"
#include "recordingrunner.h"
#include "report_stand_in.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using kv::test::ById;
using kv::test::Click;
using kv::test::Field;
using kv::test::OnNextModal;
using kv::test::RunModal;
using kv::test::SetField;

std::string PlainText(const std::string& path) {
    QTextDocument doc;
    QString file = QString::fromStdString(path);
    EXPECT_TRUE(kv::report::ui::LoadReport(&doc, file, kv::report::ui::LooksLikeRtf(file)));
    return doc.toPlainText().toStdString();
}

void WriteRtf(const std::string& path, const QString& text) {
    QTextDocument doc;
    doc.setPlainText(text);
    ASSERT_TRUE(kv::report::ui::SaveRtf(doc, QString::fromStdString(path)));
}

using kv::test::ReportViewStandIn;

class SlabDialog : public kv::test::DialogTest {
protected:
    // Runs the dialog on `data` with `steps`.
    int Run(const std::function<void(CDlgBan&)>& steps) {
        CDlgBan dlg;
        dlg.SetData(&data);
        return RunModal(dlg, [&] { steps(dlg); });
    }
    static CBmpComboBox* Edge(const CDlgBan& dlg, int id) { return ById<CBmpComboBox>(dlg, id); }
    // The user picks entry `index` of a combo.
    static void Choose(QComboBox* combo, int index) {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static void Leave(const CDlgBan& dlg, int id) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(ById(dlg, id), &out);
    }
    kv::test::EditionGuard edition{2010};
    BAN_JS_STRUCT data{0};
};

TEST_F(SlabDialog, PlasticTheoryTurnsAnElasticEdgeFixedAndBackOffersElasticButKeepsFixed) {
    data.Plastic = 0;
    const int edges[4] = {2, 1, 0, 1};
    std::copy(edges, edges + 4, data.EdgeType);
    Run([&](CDlgBan& dlg) {
        EXPECT_EQ(Edge(dlg, 1024)->count(), 3);
        EXPECT_EQ(Edge(dlg, 1024)->currentIndex(), 2);
        EXPECT_TRUE(ById(dlg, 3220)->isVisible());
        EXPECT_TRUE(ById(dlg, 3217)->isVisible());

        ById<QRadioButton>(dlg, 1110)->click();  // 塑性内力
        for (int id : {1024, 1041, 1056, 1064}) EXPECT_EQ(Edge(dlg, id)->count(), 2) << id;
        EXPECT_EQ(Edge(dlg, 1024)->currentIndex(), 1);
        EXPECT_EQ(Edge(dlg, 1024)->BmpId(1), IDB_GUDING);
        EXPECT_FALSE(ById(dlg, 3220)->isVisible());
        EXPECT_FALSE(ById(dlg, 3217)->isVisible());

        ById<QRadioButton>(dlg, 1355)->click();  // back to 弹性内力
        for (int id : {1024, 1041, 1056, 1064}) EXPECT_EQ(Edge(dlg, id)->count(), 3) << id;
        EXPECT_EQ(Edge(dlg, 1024)->BmpId(2), IDB_TANXING);
        EXPECT_EQ(Edge(dlg, 1024)->currentIndex(), 1);
        EXPECT_FALSE(ById(dlg, 3220)->isVisible());  // no edge is elastic now

        Choose(Edge(dlg, 1041), 2);  // an elastic edge brings the fixity back
        EXPECT_TRUE(ById(dlg, 3220)->isVisible());
        EXPECT_EQ(dlg.DlgToData(), 1);
    });
    EXPECT_EQ(data.Plastic, 0);
    EXPECT_EQ(data.EdgeType[0], 1);
    EXPECT_EQ(data.EdgeType[1], 2);
}

TEST_F(SlabDialog, GivenMomentsAreEditedOnlyUnderPlasticTheoryOnSimplySupportedEdges) {
    data.Plastic = 1;
    const int edges[4] = {0, 1, 0, 1};
    std::copy(edges, edges + 4, data.EdgeType);
    data.EdgeMoment[0] = 12.5f;
    Run([&](CDlgBan& dlg) {
        auto shown = [&] {
            std::vector<bool> out;
            for (int id : {1357, 1143, 1133, 1140}) out.push_back(ById(dlg, id)->isVisible());
            return out;
        };
        EXPECT_EQ(shown(), (std::vector<bool>{true, false, true, false}));
        EXPECT_EQ(Field(dlg, 1357), "12.5");
        Choose(Edge(dlg, 1041), 0);  // right edge 简支
        EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, false}));
        Choose(Edge(dlg, 1024), 1);  // bottom edge 固定
        EXPECT_EQ(shown(), (std::vector<bool>{false, true, true, false}));
        ById<QRadioButton>(dlg, 1355)->click();
        EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, false}));
    });
}

TEST_F(SlabDialog, EachKindHasItsTextsAndItsDataFiles) {
    struct Case {
        int kind;
        const char *caption, *label, *filter;
        bool upward;
    };
    for (Case c : {Case{0, "顶板计算", "板面均布荷载设计值(kPa):", "顶板数据文件(*.LB)|*.LB||", false},
                   Case{1, "底板计算", "板底均布荷载设计值(kPa):", "底板数据文件(*.DB)|*.DB||", true}}) {
        SCOPED_TRACE(c.caption);
        data.Kind = c.kind;
        Run([&](CDlgBan& dlg) {
            EXPECT_EQ(dlg.windowTitle(), c.caption);
            EXPECT_EQ(ById<QLabel>(dlg, 3205)->text(), c.label);
            EXPECT_EQ(ById(dlg, 3206)->isVisible(), c.upward);
            EXPECT_EQ(ById<QLabel>(dlg, 3206)->text(), "(荷载方向向上)");
            EXPECT_FALSE(ById(dlg, 3218)->isVisible());
            Click(dlg, 3086);  // 读数据, cancelled
            Click(dlg, 1377);  // 存数据, cancelled
        });
        ASSERT_EQ(fileDialogs->requests().size(), 2u * (c.kind + 1));
        for (std::size_t k = fileDialogs->requests().size() - 2; k < fileDialogs->requests().size(); ++k) {
            EXPECT_EQ(fileDialogs->requests()[k].filter, c.filter);
            EXPECT_EQ(fileDialogs->requests()[k].initialPath, dir.path());
        }
    }
}

TEST_F(SlabDialog, ZeroLengthIsRefusedByItsRange) {
    data.Length = 6.0f;
    Run([&](CDlgBan& dlg) {
        SetField(dlg, 1068, "0");
        Leave(dlg, 1068);
    });
    EXPECT_EQ(Shown(), (std::vector<std::string>{"板长a 0 m 不能小于 0.001 m"}));
    EXPECT_FLOAT_EQ(data.Length, 6.0f);
}

// The thickness is whole millimetres, however typed; a fraction (299.9), one
// beyond any slab (1e12, 99999) or of none (0, below 0) is refused by name and
// value, the slab keeping its own: nothing is cut without a word.
TEST_F(SlabDialog, ThicknessIsAWholeNumberWithinItsRange) {
    const struct {
        const char* typed;
        int stored;
        const char* refusal;
    } cases[] = {{"299.9", 300, "板厚t 299.9 mm 应为整数"},
                 {"2.5E2", 250, ""},
                 {"250.", 250, ""},
                 {"\xE3\x80\x80" "250\xC2\xA0", 250, ""},
                 {"1e12", 300, "板厚t 1e12 mm 不能超过 3000 mm"},
                 {"99999", 300, "板厚t 99999 mm 不能超过 3000 mm"},
                 {"-1e12", 300, "板厚t -1e12 mm 必须大于 0 mm"},
                 {"0", 300, "板厚t 0 mm 必须大于 0 mm"}};
    for (const auto& c : cases) {
        data.Thickness = 300;
        const std::size_t seen = messages->shown().size();
        Run([&](CDlgBan& dlg) {
            SetField(dlg, 1103, c.typed);
            Leave(dlg, 1103);
        });
        EXPECT_EQ(data.Thickness, c.stored) << c.typed;
        const std::vector<std::string> said = Shown();
        EXPECT_EQ(std::vector<std::string>(said.begin() + static_cast<long>(seen), said.end()),
                  *c.refusal ? std::vector<std::string>{c.refusal} : std::vector<std::string>{})
            << c.typed;
    }
}

TEST_F(SlabDialog, CalculateWithAFieldOutOfRangeSaysSoAndRunsNothing) {
    data.Width = 4.5f;
    Run([&](CDlgBan& dlg) {
        SetField(dlg, 1077, "200");
        Click(dlg, 1359);
        EXPECT_TRUE(dlg.isVisible());
    });
    EXPECT_EQ(Shown(), (std::vector<std::string>{"板宽b 200 m 不能超过 100 m"}));
    EXPECT_FALSE(dir.Exists("Message.Box"));
    EXPECT_FLOAT_EQ(data.Width, 4.5f);
}

TEST_F(SlabDialog, CalculateRunsOnTheCalculationRunner) {
    kv::test::RunnerGuard runner;
    ASSERT_FALSE(dir.Exists("Message.Box"));
    Run([&](CDlgBan& dlg) { Click(dlg, 1359); });
    EXPECT_EQ(runner.recorder->titles, (std::vector<std::string>{"顶板计算"}));
    EXPECT_TRUE(runner.recorder->messageBoxWritten);
}

// 返回 and Esc leave a slip typed behind without a word: the dialog closes and
// the slab keeps its value; 计算 alone refuses it.
TEST_F(SlabDialog, ReturnAndEscapeLeaveASlipBehindWithoutAWord) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "返回");
        const float factor = data.MidFactor;
        bool closed = false;
        const int result = Run([&](CDlgBan& dlg) {
            SetField(dlg, 1284, "-1");
            escape ? kv::test::PressKey(dlg, Qt::Key_Escape) : Click(dlg, 1);
            closed = !dlg.isVisible();
        });
        EXPECT_TRUE(closed);
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_TRUE(Shown().empty()) << Shown().back();
        EXPECT_FLOAT_EQ(data.MidFactor, factor);
    }
}

TEST_F(SlabDialog, EnterMovesToTheNextFieldInsteadOfClosing) {
    Run([&](CDlgBan& dlg) {
        dlg.activateWindow();
        ById(dlg, 1068)->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &enter);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_NE(QApplication::focusWidget(), ById(dlg, 1068));
    });
}

TEST_F(SlabDialog, ReadDataShowsTheFileAndNamesIt) {
    BAN_JS_STRUCT file{0};
    file.Length = 7.5f;
    file.Thickness = 350;
    file.EdgeType[3] = 0;
    const std::string path = dir / "roof.LB";
    ASSERT_EQ(file.SaveData(path.c_str()), 1);
    fileDialogs->Answer(path);
    Run([&](CDlgBan& dlg) {
        Click(dlg, 3086);
        EXPECT_EQ(Field(dlg, 1068), "7.5");
        EXPECT_EQ(Field(dlg, 1103), "350");
        EXPECT_EQ(Edge(dlg, 1064)->currentIndex(), 0);
        EXPECT_EQ(dlg.windowTitle(), QString::fromStdString(path));
    });
    EXPECT_FLOAT_EQ(data.Length, 7.5f);
}

// A file holding a slab no one can build is refused by field and value before
// anything of it is taken: the dialog, the slab and its file stay as they were.
TEST_F(SlabDialog, ReadDataRefusesAFileOutOfRangeAndKeepsEverything) {
    const struct {
        void (*make)(BAN_JS_STRUCT&);
        const char* message;
    } cases[] = {{[](BAN_JS_STRUCT& b) { b.Thickness = 2147483647; }, "第3行 板厚t 2147483647 mm 不能超过 3000 mm"},
                 {[](BAN_JS_STRUCT& b) { b.Thickness = 0; }, "第3行 板厚t 0 mm 必须大于 0 mm"},
                 {[](BAN_JS_STRUCT& b) { b.Length = 180; }, "第3行 板长a 180 m 不能超过 100 m"},
                 // A grade no combo offers ran to "混凝土强度等级错误" and reported success.
                 {[](BAN_JS_STRUCT& b) { b.ConGrade = 100; }, "砼强度等级 100 不能超过 80"},
                 {[](BAN_JS_STRUCT& b) { b.Thickness = 300, b.Cover = 200; },
                  "配筋计算as(mm) = 200 应小于板厚的一半 150, 不能计算 !"},
                 // What 计算 cannot compute is not taken either: a grade the
                 // code's table lacks, a plastic slab without load.
                 {[](BAN_JS_STRUCT& b) { b.ConGrade = 29; }, "砼强度等级 29 不是所列的混凝土强度等级"},
                 {[](BAN_JS_STRUCT& b) { b.Plastic = 1, b.Load = 0; },
                  "板面均布荷载设计值 0 kPa: 按塑性理论计算总弯矩为零, 不能计算 !"}};
    for (const auto& c : cases) {
        BAN_JS_STRUCT file{0};
        c.make(file);
        const std::string path = dir / "bad.LB";
        ASSERT_EQ(file.SaveData(path.c_str()), 1);
        data = BAN_JS_STRUCT{0};
        data.SetFileName("&KV_0001");
        ASSERT_EQ(data.SaveData((dir / "&KV_0001.dat").c_str()), 1);
        const std::string item = dir.Read("&KV_0001.dat");
        const std::size_t seen = messages->shown().size();
        fileDialogs->Answer(path);
        Run([&](CDlgBan& dlg) {
            const QString title = dlg.windowTitle();
            Click(dlg, 3086);
            EXPECT_EQ(Field(dlg, 1068), "6");
            EXPECT_EQ(Field(dlg, 1103), "300");
            EXPECT_EQ(dlg.windowTitle(), title);
        });
        ASSERT_EQ(messages->shown().size(), seen + 1);
        // The file once, each value by its line where one holds it alone.
        EXPECT_EQ(messages->shown().back().text, "数据文件有误 : " + path + "\n" + c.message);
        EXPECT_FLOAT_EQ(data.Length, 6.0f);
        EXPECT_EQ(data.Thickness, 300);
        EXPECT_EQ(dir.Read("&KV_0001.dat"), item);
    }
}

// A file holding values that do not read beside values out of range names them
// all in one box, a fault in a line hiding none in the lines after it; nothing
// of the file is taken.
TEST_F(SlabDialog, ReadDataNamesValuesThatDoNotReadAndValuesOutOfRangeInOneBox) {
    const struct {
        const char* name;
        std::vector<std::tuple<int, int, std::string, bool>> edits;  // line, field, typed, the line cut after it
        std::vector<std::string> named;
    } cases[] = {
        {"a letter after a value out of range", {{2, 4, "3O0", false}}, {"第3行 板厚t \"3O0\" 不是一个整数", "第3行 板长a 180 m 不能超过 100 m"}},
        {"a trailing letter in a later line",
         {{2, 4, "300x", false}, {4, 0, "1.0O", false}},
         {"第3行 板厚t \"300x\" 不是一个整数", "第5行 顶板自重标准值 \"1.0O\" 不是一个数", "板长a 180 m 不能超过 100 m"}},
        {"two out of range and a line cut short",
         {{3, 2, "0", true}},
         {"第4行缺少 ", "板长a 180 m 不能超过 100 m", "板宽b 1e+30 m 不能超过 100 m"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BAN_JS_STRUCT file{0};
        file.Length = 180;
        if (std::string(c.name).starts_with("two")) file.Width = 1e30f;
        const std::string path = dir / "bad.LB";
        ASSERT_EQ(file.SaveData(path.c_str()), 1);
        std::string text = dir.Read("bad.LB");
        for (const auto& [line, field, typed, cut] : c.edits) text = kv::test::WithField(text, line, field, typed, cut);
        dir.Write("bad.LB", text);
        data = BAN_JS_STRUCT{0};
        const std::size_t seen = messages->shown().size();
        fileDialogs->Answer(path);
        Run([&](CDlgBan& dlg) {
            Click(dlg, 3086);
            EXPECT_EQ(Field(dlg, 1068), "6");
        });
        ASSERT_EQ(messages->shown().size(), seen + 1);
        const std::string& box = messages->shown().back().text;
        EXPECT_TRUE(box.starts_with("数据文件有误 : " + path)) << box;
        for (const std::string& fault : c.named) EXPECT_NE(box.find(fault), std::string::npos) << box;
        EXPECT_FLOAT_EQ(data.Length, 6.0f);
        EXPECT_EQ(data.Thickness, 300);
    }
}

// An item stored out of range, or with parts that do not fit, opens with the
// fields and values named, once, to be corrected.
TEST_F(SlabDialog, AnItemStoredOutOfRangeOpensNamingTheFieldAndValue) {
    const struct {
        void (*make)(BAN_JS_STRUCT&);
        const char* message;
    } cases[] = {{[](BAN_JS_STRUCT& b) { b.Thickness = 99999; }, "板厚t 99999 mm 不能超过 3000 mm"},
                 {[](BAN_JS_STRUCT& b) { b.ConGrade = 100; }, "砼强度等级 100 不能超过 80"},
                 {[](BAN_JS_STRUCT& b) { b.Thickness = 300, b.Cover = 150; },
                  "配筋计算as(mm) = 150 应小于板厚的一半 150, 不能计算 !"},
                 {[](BAN_JS_STRUCT& b) { b.ConGrade = 16; }, "砼强度等级 16 不是所列的混凝土强度等级"},
                 {[](BAN_JS_STRUCT& b) { b.Plastic = 1, b.Load = 0; },
                  "板面均布荷载设计值 0 kPa: 按塑性理论计算总弯矩为零, 不能计算 !"}};
    for (const auto& c : cases) {
        data = BAN_JS_STRUCT{0};
        c.make(data);
        const std::size_t seen = messages->shown().size();
        Run([&](CDlgBan&) {});
        ASSERT_EQ(messages->shown().size(), seen + 1);
        EXPECT_EQ(messages->shown().back().text, c.message);
    }
}

// Every fault of a stored item is named in the one box.
TEST_F(SlabDialog, AnItemStoredWithTwoFaultsNamesBothInOneBox) {
    data.Thickness = 99999;
    data.Length = 1e30f;
    Run([&](CDlgBan& dlg) { EXPECT_EQ(Field(dlg, 1103), "99999"); });
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].text, "板长a 1e+30 m 不能超过 100 m\n板厚t 99999 mm 不能超过 3000 mm");
}

// Such an item never keeps the user in: 返回 and Esc leave it as it was, unsaved.
TEST_F(SlabDialog, AnItemStoredOutOfRangeIsLeftByReturnAndEscapeWithoutSaving) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "返回");
        data.Thickness = 99999;
        const std::size_t seen = messages->shown().size();
        bool closed = false;
        const int result = Run([&](CDlgBan& dlg) {
            SetField(dlg, 1068, "7");
            if (escape) {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&dlg, &esc);
            } else {
                Click(dlg, 1);
            }
            closed = !dlg.isVisible();
        });
        EXPECT_TRUE(closed);
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(messages->shown().size(), seen + 1) << "only the opening's own naming of the field";
        EXPECT_EQ(data.Thickness, 99999);
        EXPECT_FLOAT_EQ(data.Length, 6.0f);
    }
}

// A press of the mouse on 返回 moves the cursor out of the field first: a
// value out of range there, typed or stored, is left behind as by Esc, not
// refused in a box that would take the press and keep the dialog open.
TEST_F(SlabDialog, AClickOnReturnFromAFieldOutOfRangeLeavesWithoutAWord) {
    for (bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored 99999" : "typed 99999");
        data = BAN_JS_STRUCT{0};
        if (stored) data.Thickness = 99999;
        std::size_t opened = 0;
        bool closed = false;
        const int result = Run([&](CDlgBan& dlg) {
            opened = messages->shown().size();
            dlg.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
            auto* thickness = ById<QLineEdit>(dlg, 1103);
            thickness->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), thickness);
            if (!stored) thickness->setText("99999");
            QTest::mouseClick(ById<QPushButton>(dlg, 1), Qt::LeftButton);
            closed = !dlg.isVisible();
        });
        EXPECT_TRUE(closed);
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(messages->shown().size(), opened) << messages->shown().back().text;
        EXPECT_EQ(data.Thickness, stored ? 99999 : 300);
    }
}

TEST_F(SlabDialog, AnElasticSlabReadIntoAPlasticDialogShowsItsElasticEdges) {
    BAN_JS_STRUCT file{0};
    file.Plastic = 0;
    const int edges[4] = {2, 1, 0, 2};
    std::copy(edges, edges + 4, file.EdgeType);
    const std::string path = dir / "elastic.LB";
    ASSERT_EQ(file.SaveData(path.c_str()), 1);
    data.Plastic = 1;
    std::fill(data.EdgeType, data.EdgeType + 4, 1);
    fileDialogs->Answer(path);
    const int ids[4] = {1024, 1041, 1056, 1064};
    Run([&](CDlgBan& dlg) {
        Click(dlg, 3086);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Edge(dlg, ids[i])->count(), 3) << ids[i];
            EXPECT_EQ(Edge(dlg, ids[i])->currentIndex(), edges[i]) << ids[i];
        }
        EXPECT_EQ(dlg.DlgToData(), 1);
    });
    EXPECT_EQ(std::vector<int>(data.EdgeType, data.EdgeType + 4), std::vector<int>(edges, edges + 4));
}

TEST_F(SlabDialog, LoadButtonOpensTheKindsLoadDialogWithTheThicknessTypedAndShowsItsLoad) {
    data.Kind = 0;
    Run([&](CDlgBan& dlg) {
        SetField(dlg, 1103, "400");
        OnNextModal([](QDialog& load) {
            EXPECT_EQ(load.objectName(), "8279");
            EXPECT_EQ(Field(load, 3106), "10");
            SetField(load, 3112, "0");
            SetField(load, 3108, "0");
            SetField(load, 3113, "0");
            SetField(load, 3103, "50");
            Click(load, 1129);  // 1.2·10 + 50
        });
        Click(dlg, 3109);
        EXPECT_EQ(Field(dlg, 1209), "62");
    });
    EXPECT_FLOAT_EQ(data.Load, 62.0f);

    data.Kind = 1;
    QString opened;
    Run([&](CDlgBan& dlg) {
        OnNextModal([&](QDialog& load) { opened = load.objectName(); });
        Click(dlg, 3109);
    });
    EXPECT_EQ(opened, "8278");
}

TEST_F(SlabDialog, HiddenWallCheckHandsOverTheEdgeMomentsAndShearsAsMagnitudes) {
    const float moments[4] = {-30, 12, -40, 8}, shears[4] = {100, -120, 90, -80};
    std::copy(moments, moments + 4, data.EdgeM);
    std::copy(shears, shears + 4, data.EdgeV);
    data.Steam = 1;
    QiangYanSuanRecord& check = SlabSectionCheck();
    check = QiangYanSuanRecord();
    check.Mode = QiangYanSuanRecord::kRoof;
    QString caption;
    Run([&](CDlgBan& dlg) {
        OnNextModal([&](QDialog& wall) { caption = wall.windowTitle(); });
        Click(dlg, 3218);
    });
    EXPECT_EQ(caption, "墙体验算");
    EXPECT_EQ(check.Mode, QiangYanSuanRecord::kWall);
    EXPECT_EQ(check.Steam, 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(check.BianM[i], std::fabs(moments[i])) << i;
        EXPECT_FLOAT_EQ(check.BianN[i], std::fabs(shears[i])) << i;
    }
    check = QiangYanSuanRecord();
}

TEST_F(SlabDialog, DiagramButtonClosesTheDialogAndShowsTheDrawingReportButtonShowsTheReport) {
    data.SetFileName("&KV_0003");
    std::vector<std::string> shown;
    SetDiagramViewer([&](const std::string& path) { shown.push_back(path); });
    WriteRtf(dir / data.GetRtfFileName(0), "板计算书");
    ReportViewStandIn view;
    int result = Run([&](CDlgBan& dlg) {
        Click(dlg, 3091);  // 查报表: the dialog stays
        EXPECT_TRUE(dlg.isVisible());
        Click(dlg, 3089);  // 查简图
        EXPECT_FALSE(dlg.isVisible());
    });
    SetDiagramViewer({});
    EXPECT_EQ(view.doc.toPlainText(), "板计算书");
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(shown, (std::vector<std::string>{dir / data.GetDxfFileName(0)}));
}

TEST_F(SlabDialog, OmegaIsThePlatesFrequencyByItsEdgesAndFixity) {
    CDlgBan dlg;
    dlg.SetData(&data);
    data.Length = 6.0f;
    data.Width = 4.5f;
    data.Thickness = 300;
    data.ConGrade = 30;
    auto omega = [&](int edge, float fixity, int thickness) {
        std::fill(data.EdgeType, data.EdgeType + 4, edge);
        data.Fixity = fixity;
        data.Thickness = thickness;
        return dlg.GetOmega();
    };
    const float simple = omega(0, 0.8f, 300), fixed = omega(1, 0.8f, 300);
    ASSERT_GT(simple, 0.0f);
    EXPECT_GT(fixed, simple);
    EXPECT_NEAR(omega(2, 0.0f, 300), simple, 1e-4f * simple);
    EXPECT_NEAR(omega(2, 1.0f, 300), fixed, 1e-4f * fixed);
    EXPECT_NEAR(omega(2, 0.25f, 300), simple + 0.25f * (fixed - simple), 1e-4f * fixed);
    // Stiffness grows with t³ and mass with t: the frequency grows with t.
    EXPECT_NEAR(omega(0, 0.8f, 600), 2.0f * simple, 1e-3f * simple);
}

// ---- joining a companion report --------------------------------------------------

TEST_F(SlabDialog, AMissingCompanionLeavesTheReportAsItWas) {
    WriteRtf(dir / "r.rtf", "板计算");
    const std::string before = dir.Read("r.rtf");
    EXPECT_EQ(AppendTmpReport(dir / "r.rtf", dir / "r.rtf_tmp"), 1);
    EXPECT_EQ(dir.Read("r.rtf"), before);
}

TEST_F(SlabDialog, ACompanionIsAppendedAtTheEndAndRemoved) {
    for (bool withView : {false, true}) {
        SCOPED_TRACE(withView ? "in the report view" : "without a report view");
        std::unique_ptr<ReportViewStandIn> view;
        if (withView) view = std::make_unique<ReportViewStandIn>();
        WriteRtf(dir / "r.rtf", "板计算\n冲切验算满足 !");
        WriteRtf(dir / "r.rtf_tmp", "[ 抗剪验算 ]");
        EXPECT_EQ(AppendTmpReport(dir / "r.rtf", dir / "r.rtf_tmp"), 1);
        EXPECT_EQ(PlainText(dir / "r.rtf"), "板计算\n冲切验算满足 !\n[ 抗剪验算 ]");
        EXPECT_FALSE(dir.Exists("r.rtf_tmp"));
        if (view) {
            EXPECT_EQ(view->doc.toPlainText().toStdString(), "板计算\n冲切验算满足 !\n[ 抗剪验算 ]");
        }
    }
}

// ---- values no slab can have --------------------------------------------------

// Each is refused with a message naming the field and the value; the dialog
// stays open and the item's file, drawing and report keep their bytes.
TEST_F(SlabDialog, ValuesNoSlabCanHaveAreRefusedAndTheItemsFilesStayAsTheyWere) {
    data.SetFileName("&KV_0001");
    Run([&](CDlgBan& dlg) {
        SetField(dlg, 1103, "300");
        SetField(dlg, 1223, "25");
        Click(dlg, 1359);
        kv::test::ExpectRefusals(
            dlg, 1359,
            {{1103, "0", "板厚t 0 mm 必须大于 0 mm"},
             {1223, "300", "配筋计算as(mm) = 300 应小于板厚的一半 150, 不能计算 !"},
             // Bars on both faces above mid-depth were designed (2119 mm²/m beside 超筋).
             {1223, "200", "配筋计算as(mm) = 200 应小于板厚的一半 150, 不能计算 !"},
             {1103, "40", "配筋计算as(mm) = 25 应小于板厚的一半 20, 不能计算 !"},
             {1109, "-1", "周边墙厚 -1 mm 不能小于 0 mm"},
             {1077, "0.25", "周边墙厚 300 mm 不能超过 板宽b 250 mm"},
             {1068, "0.2", "周边墙厚 300 mm 不能超过 板长a 200 mm"}},
            data, dir, *messages);
        // A load beyond 10⁸ kPa (1e9 for 1e3) is refused by the field's range
        // before anything runs; 1e9 was once designed, every section 超筋.
        const auto files = kv::test::ItemFiles(data, dir);
        const float load = data.Load;
        SetField(dlg, 1209, "1e9");
        const std::size_t seen = messages->shown().size();
        Click(dlg, 1359);
        // Said once, by the field: no "数据不对!" after it.
        ASSERT_EQ(messages->shown().size(), seen + 1);
        EXPECT_EQ(messages->shown()[seen].text, "板面均布荷载设计值 1e9 kPa 不能超过 100000000 kPa");
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(data.Load, load);
        EXPECT_TRUE(kv::test::ItemFiles(data, dir) == files);
    });
    // A stored slab past the reach is refused by its own check, whoever runs it.
    data.Load = 1e9f;
    EXPECT_EQ(ban_check(data).message(), "板面均布荷载设计值 1000000000 kPa 不能超过 100000000 kPa");
}

// Slips in the load dialogs of 导算荷载 (a cover of -1 for 1, 1e30 for 30) are
// refused by name and value when 计算 is pressed: the load dialog stays open with
// the text typed, the slab keeps its data and load, and after 返回 or Esc the
// item's file, drawing and report keep their bytes.
TEST_F(SlabDialog, SlipsInTheLoadDialogsAreRefusedAndTheSlabAndItsFilesStayAsTheyWere) {
    const struct {
        int kind, id;
        const char* typed;
        const char* message;
        bool escape = false;  // leaves the load dialog with Esc rather than 返回
    } cases[] = {
        // Once 1.2·(7.5 + 1.0 − 18) + 70 = 58.6 kPa without a word.
        {0, 3108, "-1", "板上覆土厚 -1 m 不能小于 0 m"},
        {0, 3108, "1e30", "板上覆土厚 1e30 m 不能超过 1000 m", true},
        {0, 3112, "-100", "顶板建筑做法厚度 -100 mm 不能小于 0 mm"},
        {0, 3110, "-18", "覆土容重 -18 kN/m3 不能小于 0 kN/m3"},
        {0, 3113, "-1e9", "其它静荷载标准值 -1e9 kN/m2 不能小于 -100000000 kN/m2"},
        // Each field within its reach, the sum beyond: 1.2·7.5 + 10⁸ held as a float.
        {0, 3103, "1e8", "顶板荷载设计值 100000008 kN/m2 不能超过 100000000 kN/m2"},
        {1, 3108, "-1", "板上覆土厚 -1 m 不能小于 0 m", true},
        {1, 3110, "1e30", "覆土容重 1e30 kN/m3 不能超过 100 kN/m3"},
        {1, 3104, "1e30", "地下水浮力 1e30 kN/m2 不能超过 100000000 kN/m2"},
        // qw + qe with the buoyancy of 10⁸ the slab holds.
        {1, 3103, "1e8", "底板荷载设计值 200000000 kN/m2 不能超过 100000000 kN/m2"},
        {1, 3101, "1000", "上部建筑物自重计入底板荷载时，基础面积应大于0 !\n(上部建筑物总重 1000 kN, 基础面积 0 m2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in " + std::to_string(c.id));
        data = BAN_JS_STRUCT(c.kind);
        data.FloorBuoyancy = 1e8f;
        data.SetFileName("&KV_0001");
        Run([&](CDlgBan& dlg) {
            Click(dlg, 1359);
            const auto files = kv::test::ItemFiles(data, dir);
            ASSERT_GE(files.size(), 3u) << dir.List();
            const BAN_FIELDS before = data;
            const QString load = Field(dlg, 1209);
            const std::size_t seen = messages->shown().size();
            const std::size_t told = 1;
            bool closed = false;
            OnNextModal([&](QDialog& dlgLoad) {
                const QString result = Field(dlgLoad, c.kind == 0 ? 3105 : 3111);
                SetField(dlgLoad, c.id, QString::fromUtf8(c.typed));
                Click(dlgLoad, 1129);
                ASSERT_EQ(messages->shown().size(), seen + 1);
                EXPECT_EQ(messages->shown().back().text, c.message);
                EXPECT_TRUE(dlgLoad.isVisible());
                EXPECT_EQ(Field(dlgLoad, c.id), QString::fromUtf8(c.typed));
                EXPECT_EQ(Field(dlgLoad, c.kind == 0 ? 3105 : 3111), result);
                if (!c.escape) {
                    // 返回 leaves the slip behind as Esc does, without a word more.
                    Click(dlgLoad, 1);
                    EXPECT_FALSE(dlgLoad.isVisible());
                }
                if (dlgLoad.isVisible()) {
                    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QApplication::sendEvent(&dlgLoad, &esc);
                }
                closed = !dlgLoad.isVisible();
            });
            Click(dlg, 3109);
            EXPECT_TRUE(closed);
            EXPECT_EQ(messages->shown().size(), seen + told);
            EXPECT_EQ(Field(dlg, 1209), load);
            EXPECT_EQ(std::memcmp(&before, static_cast<const BAN_FIELDS*>(&data), sizeof before), 0);
            EXPECT_TRUE(kv::test::ItemFiles(data, dir) == files);
        });
    }
}

// A run that cannot write its drawing (a full disk) puts the item's files of the
// run before back. The report view had shown the run's report: it shows the
// item's again, unchanged, or saving it on leaving would put the run's report
// beside the item's earlier data.
TEST_F(SlabDialog, ARunThatCannotWriteItsDrawingLeavesTheItemsReportInTheView) {
    ReportViewStandIn view;
    data.SetFileName("&KV_0001");
    Run([&](CDlgBan& dlg) {
        SetField(dlg, 1103, "300");
        Click(dlg, 1359);
        const auto files = kv::test::ItemFiles(data, dir);
        ASSERT_EQ(files.size(), 3u);
        {
            const kv::platform::WriteFailureForTesting full(0, ENOSPC, ".dxf");
            SetField(dlg, 1103, "333");
            Click(dlg, 1359);
        }
        EXPECT_TRUE(kv::test::ItemFiles(data, dir) == files);
        EXPECT_EQ(view.doc.toPlainText().toStdString(), PlainText(dir.path() + "&KV_0001_BAN.RTF"));
        EXPECT_FALSE(view.doc.isModified());
    });
}

}  // namespace
