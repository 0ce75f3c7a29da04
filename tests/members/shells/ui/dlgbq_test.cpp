// The three shell dialogs driven by their control ids: boxes that take only
// numbers, grades kept as codes, files of another module refused, 查简图 that
// writes nothing, a refused calculation that leaves everything as it was, the
// circle's support by name, and the unsaved-changes question on 返回 and Esc.
#include "members/shells/ui/dlgbq.h"

#include "base/globals.h"
#include "codes/guifan.h"
#include "members/shells/shell_data.h"
#include "members/shells/ranges.h"
#include "members/shells/ui/filteredit.h"
#include "support/on_screen.h"
#include "support/field_walk.h"
#include "platform/ui/qtservices.h"
#include "support/dialog_steps.h"
#include "support/edited_text.h"
#include "support/edition_guard.h"
#include "views/dialogs/checkdatasaved.h"
#include "views/dialogs/jiantu.h"
#include "views/dialogs/shellservices.h"
#include "widgets/rangemessage.h"

#include "dialog_fixture.h"
#include "modal.h"
#include "refusals.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <tuple>
#include <vector>

namespace {

using kv::shells::CFilterEdit;
using kv::test::ById;
using kv::test::BindToItem;
using kv::test::Choose;
using kv::test::Click;
using kv::test::PressKey;
using kv::test::UnsavedChangeQuestions;
using kv::test::Field;
using kv::test::RunModal;
using kv::test::SetField;

class BqDialog : public kv::test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        rect = CRectBqData();
        six = CSixBqData();
        circle = CCircleBqData();
        G_strWorkPath = dir.path();
    }
    void TearDown() override {
        SetProjectModeQuery(nullptr);
        kv::shell::SetItemStore(nullptr);
        // 查简图 made the chooser: it must go while the application is there.
        DestroyJianTuChooser();
        G_strWorkPath.clear();
        DialogTest::TearDown();
    }

    template <class Dialog, class Data>
    int Run(Data& data, const std::function<void(Dialog&)>& steps) {
        Dialog dlg;
        dlg.SetData(&data);
        return RunModal(dlg, [&] { steps(dlg); });
    }

    kv::test::EditionGuard edition{2010};
    CRectBqData rect;
    CSixBqData six;
    CCircleBqData circle;
};

struct Look {
    QString objectName, caption;
    int calculate;
    std::set<int> numberBoxes;
    QString sizeLabel, loadLabel;
};

Look LookOf(QDialog& dlg) {
    Look l{dlg.objectName(), dlg.windowTitle(), 0, {}, {}, {}};
    for (int id : {1008, 1129})
        if (ById<QPushButton>(dlg, id)) l.calculate = id;
    for (CFilterEdit* e : dlg.findChildren<CFilterEdit*>()) {
        EXPECT_EQ(e->filter_mask, CFilterEdit::kDigits) << e->objectName().toStdString();
        EXPECT_EQ(e->id(), e->objectName().toInt());
        l.numberBoxes.insert(e->id());
    }
    for (QLabel* label : dlg.findChildren<QLabel*>()) {
        if (label->text().startsWith(QStringLiteral("边长a")) || label->text().startsWith(QStringLiteral("半径r")))
            l.sizeLabel = label->text();
        if (label->text().contains(QStringLiteral("荷载设计值"))) l.loadLabel = label->text();
    }
    return l;
}

TEST_F(BqDialog, EachDialogHasItsCaptionAndOnlyNumberBoxes) {
    const std::set<int> plan = {1054, 912, 915, 919, 923, 1038, 1049, 1017, 1007};
    std::set<int> rectBoxes = plan, circleBoxes = plan;
    rectBoxes.insert(1072);
    circleBoxes.insert({1097, 1100});
    Look r, s, c;
    Run<CDlgRectBq>(rect, [&](CDlgRectBq& dlg) { r = LookOf(dlg); });
    Run<CDlgSixBq>(six, [&](CDlgSixBq& dlg) { s = LookOf(dlg); });
    Run<CDlgCircleBq>(circle, [&](CDlgCircleBq& dlg) { c = LookOf(dlg); });
    EXPECT_EQ(r.objectName, "199");
    EXPECT_EQ(r.caption, QStringLiteral("周边简支矩形底球面扁壳"));
    EXPECT_EQ(r.calculate, 1008);
    EXPECT_EQ(r.numberBoxes, rectBoxes);
    EXPECT_EQ(r.sizeLabel, QStringLiteral("边长a(m)"));
    EXPECT_EQ(r.loadLabel, QStringLiteral("均布荷载设计值(kPa)"));
    EXPECT_EQ(s.objectName, "194");
    EXPECT_EQ(s.caption, QStringLiteral("周边简支正六边形底球面扁壳"));
    EXPECT_EQ(s.calculate, 1008);
    EXPECT_EQ(s.numberBoxes, plan);
    EXPECT_EQ(c.objectName, "197");
    EXPECT_EQ(c.caption, QStringLiteral("圆形底球面扁壳"));
    EXPECT_EQ(c.calculate, 1129);
    EXPECT_EQ(c.numberBoxes, circleBoxes);
    EXPECT_EQ(c.sizeLabel, QStringLiteral("半径r(m)"));
    EXPECT_EQ(c.loadLabel, QStringLiteral("竖向荷载设计值(kPa)"));
}

// The defaults in the boxes; what is typed stays as typed, letters too: a key
// dropped would change the value ("1e30" once became "130" and was computed).
TEST_F(BqDialog, OpensOnTheObjectAndKeepsWhatIsTyped) {
    Run<CDlgRectBq>(rect, [&](CDlgRectBq& dlg) {
        EXPECT_EQ(Field(dlg, 1054), "6");
        EXPECT_EQ(Field(dlg, 1017), "198.2");
        EXPECT_EQ(Field(dlg, 912), "200");
        EXPECT_EQ(ById<QComboBox>(dlg, 1226)->currentText(), "BQ1");
        EXPECT_TRUE(ById<QComboBox>(dlg, 1003)->currentText().contains("C40"));
        EXPECT_TRUE(ById<QRadioButton>(dlg, 3236)->isChecked());
        auto* a = ById<QLineEdit>(dlg, 1054);
        a->clear();
        a->setFocus();
        for (const char* typed : {"1e30", "7x.5", "-1", "0,001", "--50"}) {
            a->clear();
            QTest::keyClicks(a, typed);
            EXPECT_EQ(a->text(), typed);
        }
    });
    EXPECT_EQ(messages->beeps(), 0);
    EXPECT_EQ(rect.a, 6.0f);
}

TEST_F(BqDialog, ChangingAGradeAndBackKeepsTheCodes) {
    QString before, shown;
    Run<CDlgRectBq>(rect, [&](CDlgRectBq& dlg) {
        before = ById<QComboBox>(dlg, 1182)->currentText();
        Choose(dlg, 1003, "C30");
        EXPECT_EQ(rect.concrete_grade, 30);
        Choose(dlg, 1023, "HRB400");
        Choose(dlg, 1003, "C40");
        Choose(dlg, 1023, "HPB300");
        shown = ById<QComboBox>(dlg, 1182)->currentText();
    });
    EXPECT_EQ(rect.concrete_grade, 40);
    EXPECT_EQ(rect.shell_rebar_grade, CRectBqData().shell_rebar_grade);
    EXPECT_EQ(rect.beam_rebar_grade, CRectBqData().beam_rebar_grade);
    EXPECT_EQ(shown, before);
}

TEST_F(BqDialog, ReadDataRefusesAnotherModulesFileAndTakesItsOwn) {
    BindToItem(rect, dir);
    int stored = 0;
    kv::shell::SetItemStore([&](CJsBaseData*) { return ++stored; });
    ASSERT_EQ(six.SaveData((dir / "six.BQ2").c_str()), 1);
    CRectBqData other;
    other.b = 8.4f;
    ASSERT_EQ(other.SaveData((dir / "long.BQ1").c_str()), 1);

    fileDialogs->Answer(dir / "six.BQ2");
    QString caption, b;
    Run<CDlgRectBq>(rect, [&](CDlgRectBq& dlg) {
        Click(dlg, 3086);
        caption = dlg.windowTitle();
        b = Field(dlg, 1072);
    });
    EXPECT_EQ(Shown().back(), "文件类型不匹配 !");
    EXPECT_EQ(caption, QStringLiteral("周边简支矩形底球面扁壳"));
    EXPECT_EQ(b, "6");
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(fileDialogs->requests().back().filter, "矩形扁壳数据(*.BQ1)|*.BQ1||");

    fileDialogs->Answer(dir / "long.BQ1");
    Run<CDlgRectBq>(rect, [&](CDlgRectBq& dlg) {
        Click(dlg, 3086);
        caption = dlg.windowTitle();
        b = Field(dlg, 1072);
    });
    EXPECT_EQ(caption, QString::fromStdString(dir / "long.BQ1"));
    EXPECT_EQ(b, "8.4");
    EXPECT_EQ(stored, 1);
}

TEST_F(BqDialog, ShowJianTuClosesWithoutWriting) {
    BindToItem(six, dir);
    const std::string before = dir.Read("&KV_0001.dat");
    bool closed = false;
    const int result = Run<CDlgSixBq>(six, [&](CDlgSixBq& dlg) {
        SetField(dlg, 1054, "7");
        Click(dlg, 3089);
        closed = !dlg.isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(UnsavedChangeQuestions(Shown()), 0);
    EXPECT_EQ(six.a, 5.0f);
    EXPECT_EQ(dir.Read("&KV_0001.dat"), before);
}

// b/a = 2 has no coefficient table: the engine says so, and nothing is written,
// shown or stored; the dialog stays for the correction.
TEST_F(BqDialog, RefusedCalculationWritesNothingAndStays) {
    BindToItem(rect, dir);
    const std::string before = dir.Read("&KV_0001.dat");
    std::vector<std::string> reports;
    kv::shell::ReportView view;
    view.read = [&](const std::string& path) {
        reports.push_back(path);
        return true;
    };
    kv::shell::SetReportView(view);
    bool open = false;
    Run<CDlgRectBq>(rect, [&](CDlgRectBq& dlg) {
        SetField(dlg, 1072, "12");
        Click(dlg, 1008);
        open = dlg.isVisible();
        SetField(dlg, 1072, "6");
    });
    kv::shell::SetReportView({});
    EXPECT_TRUE(open);
    ASSERT_FALSE(Shown().empty());
    EXPECT_NE(Shown().front().find("无表文件"), std::string::npos) << Shown().front();
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(dir.Read("&KV_0001.dat"), before);
    EXPECT_FALSE(dir.Exists(rect.GetRtfFileName(0)));
    for (int k = 0; k < rect.m_nJtNum; ++k) EXPECT_FALSE(dir.Exists(rect.GetDxfFileName(k))) << k;
}

// Values no shell can have are refused by name and value before the run: the
// dialog stays open and the item's file, drawings and report keep their bytes.
TEST_F(BqDialog, ValuesNoShellCanHaveAreRefusedAndTheItemsFilesStayAsTheyWere) {
    // A run of each shell on its defaults first: its files are the ones to keep.
    BindToItem(rect, dir);
    Run<CDlgRectBq>(rect, [&](CDlgRectBq& dlg) { Click(dlg, 1008); });
    Run<CDlgRectBq>(rect, [&](CDlgRectBq& dlg) {
        kv::test::ExpectRefusals(dlg, 1008,
                                 {{912, "0", "壳顶厚度 0 mm 必须大于 0 mm"},
                                  {1072, "0", "边长b 0 m 不能小于 0.001 m"},
                                  {1038, "0", "边梁宽度 0 mm 必须大于 0 mm"},
                                  {1007, "200", "配筋计算as(mm) = 200 应小于壳顶厚度的一半 100, 不能计算 !"},
                                  {1007, "100", "配筋计算as(mm) = 100 应小于壳顶厚度的一半 100, 不能计算 !"},
                                  {1049, "60", "配筋计算as(mm) = 35 应小于边梁高度的一半 30, 不能计算 !"},
                                  {919, "5", "壳顶厚度不变区半径 5 m 不能超过 半对角线长 4.242 m"}},
                                 rect, dir, *messages);
    });
    BindToItem(six, dir);
    Run<CDlgSixBq>(six, [&](CDlgSixBq& dlg) { Click(dlg, 1008); });
    Run<CDlgSixBq>(six, [&](CDlgSixBq& dlg) {
        kv::test::ExpectRefusals(dlg, 1008,
                                 {{1054, "0", "边长a 0 m 不能小于 0.001 m"},
                                  {923, "0", "矢高 0 m 不能小于 0.001 m"},
                                  {919, "6", "壳顶厚度不变区半径 6 m 不能超过 边长a 5 m"}},
                                 six, dir, *messages);
    });
    BindToItem(circle, dir);
    Run<CDlgCircleBq>(circle, [&](CDlgCircleBq& dlg) { Click(dlg, 1129); });
    Run<CDlgCircleBq>(circle, [&](CDlgCircleBq& dlg) {
        kv::test::ExpectRefusals(dlg, 1129,
                                 {{1054, "0", "半径r 0 m 不能小于 0.001 m"},
                                  {1038, "0", "环梁宽度 0 mm 必须大于 0 mm"},
                                  {915, "0", "壳底厚度 0 mm 必须大于 0 mm"},
                                  {1007, "200", "配筋计算as(mm) = 200 应小于壳顶厚度的一半 125, 不能计算 !"},
                                  {1049, "60", "配筋计算as(mm) = 35 应小于环梁高度的一半 30, 不能计算 !"},
                                  {919, "6", "壳顶厚度不变区半径 6 m 不能超过 半径r 5 m"}},
                                 circle, dir, *messages);
    });
}

// A box whose text its field does not take (no number, a fraction in a
// whole-number box, a value past its range) is told once with the box's message
// and keeps its field, and so do the boxes after it; the ones before it are
// taken. 计算 then stops there: nothing is computed, the dialog stays open and
// the item's file, drawings and report keep the last run's bytes (a radius of
// "--50" once ran on the old 5 m and stored it). 返回 or Esc then close.
TEST_F(BqDialog, ABoxThatDoesNotParseStopsTheCalculationAndTheItemsFilesStayAsTheyWere) {
    struct Case {
        bool circle;
        int id;
        const char* text;
        std::string message;
        bool takesTTop;  // 912 lies before the box
        int leave;       // 1105 返回, 0 Esc
    } const cases[] = {
        {true, 1054, "--50", "半径r \"--50\" 不是一个数", false, 1105},
        {true, 1054, "--50", "半径r \"--50\" 不是一个数", false, 0},
        {false, 1054, "", "边长a 没有填写, 请输入一个数", false, 1105},
        {false, 1054, "abc", "边长a \"abc\" 不是一个数", false, 0},
        {false, 1054, "1e300", "边长a 1e300 m 不能超过 100 m", false, 1105},
        {false, 1054, "nan", "边长a \"nan\" 不是一个数", false, 0},
        {false, 1054, "0,001", "边长a \"0,001\" 不是一个数 (小数点请用 \".\")", false, 1105},
        {false, 1049, "99999999999", "边梁高度 99999999999 mm 不能超过 10000 mm", true, 1105},
        {false, 1049, "2.5", "边梁高度 2.5 mm 应为整数", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.circle) + " " + std::to_string(c.id) + " " + c.text);
        CJsBaseData& data = c.circle ? static_cast<CJsBaseData&>(circle) : rect;
        rect = CRectBqData();
        circle = CCircleBqData();
        BindToItem(data, dir);
        // The last run's files, to keep.
        if (c.circle) Run<CDlgCircleBq>(circle, [&](CDlgCircleBq& dlg) { Click(dlg, 1129); });
        else Run<CDlgRectBq>(rect, [&](CDlgRectBq& dlg) { Click(dlg, 1008); });
        const auto before = kv::test::ItemFiles(data, dir);
        ASSERT_GE(before.size(), 3u) << dir.List();
        const std::size_t shown = Shown().size();
        if (c.takesTTop) {
            // The box's message on 计算, then on leaving the question (912 was
            // taken): not saved.
            for (int answer : {kv::IDOK, kv::IDNO}) messages->Answer(answer);
        }
        bool open = false, closed = false;
        auto steps = [&](QDialog& dlg) {
            SetField(dlg, 912, "300");   // before the bad boxes
            SetField(dlg, 1017, "150");  // after them
            SetField(dlg, c.id, QString::fromUtf8(c.text));
            Click(dlg, c.circle ? 1129 : 1008);
            open = dlg.isVisible();
            EXPECT_TRUE(kv::test::ItemFiles(data, dir) == before);
            if (c.leave) Click(dlg, c.leave);
            else PressKey(dlg, Qt::Key_Escape);
            closed = !dlg.isVisible();
        };
        const int result = c.circle ? Run<CDlgCircleBq>(circle, steps) : Run<CDlgRectBq>(rect, steps);
        EXPECT_TRUE(open);
        EXPECT_TRUE(closed);
        EXPECT_EQ(result, c.leave ? QDialog::Accepted : QDialog::Rejected);
        const std::vector<std::string> all = Shown();
        const std::vector<std::string> said(all.begin() + static_cast<long>(shown), all.end());
        // The helpers may come to name the field before the message.
        ASSERT_FALSE(said.empty());
        EXPECT_NE(said[0].find(c.message), std::string::npos) << said[0];
        EXPECT_EQ(std::count_if(said.begin(), said.end(),
                                [&](const std::string& s) { return s.find(c.message) != std::string::npos; }),
                  1)
            << "once for 计算; leaving leaves the slip behind without a word";
        EXPECT_EQ(UnsavedChangeQuestions(said), c.takesTTop ? 1 : 0);
        EXPECT_TRUE(kv::test::ItemFiles(data, dir) == before);
        if (c.circle) {
            EXPECT_EQ(circle.r, 5.0f);
            EXPECT_EQ(circle.t_top, CCircleBqData().t_top);
            EXPECT_EQ(circle.q, CCircleBqData().q);
        } else {
            EXPECT_EQ(rect.a, 6.0f);
            EXPECT_EQ(rect.beam_h, 500);
            EXPECT_EQ(rect.t_top, c.takesTTop ? 300 : 200);
            EXPECT_FLOAT_EQ(rect.q, 198.2f);
        }
    }
}

// A load beyond 10⁸ kPa is refused by the box, by name, the value as typed and
// the bound, before anything is computed (1e30 once ran, said the results were no
// numbers, and only then stopped): the dialog stays and the last run's files keep their bytes.
TEST_F(BqDialog, ALoadBeyondItsReachIsRefusedBeforeTheRun) {
    const std::string beyond = " kPa 不能超过 100000000 kPa";
    const std::string thirtyZeros(30, '0');
    BindToItem(rect, dir);
    Run<CDlgRectBq>(rect, [&](CDlgRectBq& dlg) { Click(dlg, 1008); });
    Run<CDlgRectBq>(rect, [&](CDlgRectBq& dlg) {
        kv::test::ExpectRefusals(dlg, 1008,
                                 {{1017, "100000000000000000000", ("均布荷载设计值 100000000000000000000" + beyond).c_str()},
                                  {1017, "100000010", ("均布荷载设计值 100000010" + beyond).c_str()}},
                                 rect, dir, *messages);
    });
    BindToItem(six, dir);
    Run<CDlgSixBq>(six, [&](CDlgSixBq& dlg) { Click(dlg, 1008); });
    Run<CDlgSixBq>(six, [&](CDlgSixBq& dlg) {
        kv::test::ExpectRefusals(dlg, 1008, {{1017, "200000000", ("均布荷载设计值 200000000" + beyond).c_str()}},
                                 six, dir, *messages);
    });
    BindToItem(circle, dir);
    Run<CDlgCircleBq>(circle, [&](CDlgCircleBq& dlg) { Click(dlg, 1129); });
    Run<CDlgCircleBq>(circle, [&](CDlgCircleBq& dlg) {
        kv::test::ExpectRefusals(dlg, 1129,
                                 {{1017, ("1" + thirtyZeros).c_str(), ("竖向荷载设计值 1" + thirtyZeros + beyond).c_str()}},
                                 circle, dir, *messages);
    });
}

// 返回 and Esc go on past a box that does not parse: it is left behind
// without a word, and the dialog closes (asking first when an earlier box
// changed).
TEST_F(BqDialog, ReturnAndEscapeGoOnPastABoxThatDoesNotParse) {
    BindToItem(six, dir);
    struct Case {
        int button;  // 0: Esc
        const char* tTop;
        int questions;
        int result;
    } const cases[] = {{1105, "250", 0, QDialog::Accepted},
                       {0, "250", 0, QDialog::Rejected},
                       {1105, "300", 1, QDialog::Accepted},
                       {0, "300", 1, QDialog::Rejected}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + " " + c.tTop);
        six = CSixBqData();
        six.SetFileName("&KV_0001");
        ASSERT_EQ(six.SaveData((dir / "&KV_0001.dat").c_str()), 1);
        const int before = UnsavedChangeQuestions(Shown());
        const std::size_t shown = Shown().size();
        messages->Answer(kv::IDNO);
        bool closed = false;
        const int result = Run<CDlgSixBq>(six, [&](CDlgSixBq& dlg) {
            SetField(dlg, 912, c.tTop);
            SetField(dlg, 1017, "x");
            if (c.button) {
                Click(dlg, c.button);
            } else {
                PressKey(dlg, Qt::Key_Escape);
            }
            closed = !dlg.isVisible();
        });
        EXPECT_TRUE(closed);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Shown().size(), shown + static_cast<std::size_t>(c.questions)) << Shown().back();
        EXPECT_EQ(UnsavedChangeQuestions(Shown()) - before, c.questions);
        EXPECT_EQ(six.t_top, std::atoi(c.tTop));
        EXPECT_EQ(six.q, 200.0f);
    }
}

// An item stored with a value past its range opens naming it once; 返回 and Esc
// then leave without a word more, the item's files as they were.
TEST_F(BqDialog, AShellStoredOutOfRangeIsLeftByReturnAndEscapeWithoutSaving) {
    namespace r = kv::shells::range;
    using Steps = std::function<void(CDlgBq&)>;
    struct Case {
        const char* shell;
        CJsBaseData* data;
        std::function<void()> spoil;
        std::function<void(const Steps&)> run;
        std::string named;
    } const cases[] = {
        {"rectangle", &rect, [&] { rect.a = 180.0f; },
         [&](const Steps& steps) { Run<CDlgRectBq>(rect, [&](CDlgRectBq& d) { steps(d); }); },
         kv::check::RangeRefusal(r::kSideA, 180.0f)},
        {"hexagon", &six, [&] { six.t_top = 99999; },
         [&](const Steps& steps) { Run<CDlgSixBq>(six, [&](CDlgSixBq& d) { steps(d); }); },
         kv::check::RangeRefusal(r::kTopThickness, 99999)},
        {"circle", &circle, [&] { circle.t_bottom = 99999; },
         [&](const Steps& steps) { Run<CDlgCircleBq>(circle, [&](CDlgCircleBq& d) { steps(d); }); },
         kv::check::RangeRefusal(r::kBottomThickness, 99999)},
    };
    for (const Case& c : cases) {
        for (int button : {1105, 0}) {
            SCOPED_TRACE(std::string(c.shell) + (button ? " 返回" : " Esc"));
            c.spoil();
            BindToItem(*c.data, dir);
            const auto before = kv::test::FolderDigests(dir.path());
            const std::size_t seen = Shown().size();
            bool closed = false;
            c.run([&](CDlgBq& dlg) {
                if (button)
                    Click(dlg, button);
                else
                    PressKey(dlg, Qt::Key_Escape);
                closed = !dlg.isVisible();
            });
            EXPECT_TRUE(closed);
            ASSERT_EQ(Shown().size(), seen + 1) << "only the opening's own naming of the field";
            EXPECT_EQ(Shown().back(), c.named);
            EXPECT_TRUE(kv::test::FolderDigests(dir.path()) == before);
        }
    }
}

// 读数据 of a shell file names every fault it holds in one box — values out of
// range, values that do not read, in any line — and takes nothing of it; the
// opening of an item stored with several values out of range names them all
// in one box too, and Esc leaves it with the item's files as they were.
TEST_F(BqDialog, EveryFaultOfAFileIsNamedInOneBox) {
    using Steps = std::function<void(CDlgBq&)>;
    struct Case {
        const char* name;
        CJsBaseData* data;
        std::function<void()> spoil;
        std::function<void(const Steps&)> run;
        std::vector<std::tuple<int, int, std::string>> edits;  // line, field, typed
        std::vector<std::string> named;
    } const cases[] = {
        {"rectangle, two out of range", &rect,
         [&] {
             rect.a = 180.0f;
             rect.t_bottom = 99999;
         },
         [&](const Steps& steps) { Run<CDlgRectBq>(rect, [&](CDlgRectBq& d) { steps(d); }); },
         {},
         {"边长a 180 m 不能超过 100 m", "壳底厚度 99999 mm 不能超过 2000 mm"}},
        {"hexagon, letters in two lines beside a value out of range", &six, [&] { six.a = 180.0f; },
         [&](const Steps& steps) { Run<CDlgSixBq>(six, [&](CDlgSixBq& d) { steps(d); }); },
         {{1, 1, "2O0"}, {2, 0, "x"}},
         {"数据文件有误", "第2行 壳顶厚度 \"2O0\" 不是一个整数", "第3行 均布荷载设计值 \"x\" 不是一个数",
          "边长a 180 m 不能超过 100 m"}},
        {"circle, a fraction in its last line beside a value out of range", &circle, [&] { circle.r = 500.0f; },
         [&](const Steps& steps) { Run<CDlgCircleBq>(circle, [&](CDlgCircleBq& d) { steps(d); }); },
         {{3, 0, "1.5"}},
         {"数据文件有误", "第4行 eα 1.5 mm 应为整数", "半径r 500 m 不能超过 100 m"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file: the record spoiled, saved and edited by hand.
        c.spoil();
        const std::string path = dir / "faults.BQ";
        ASSERT_EQ(c.data->SaveData(path.c_str()), 1);
        std::string text = dir.Read("faults.BQ");
        for (const auto& [line, field, typed] : c.edits) text = kv::test::WithField(text, line, field, typed);
        dir.Write("faults.BQ", text);
        rect = CRectBqData();
        six = CSixBqData();
        circle = CCircleBqData();
        ASSERT_EQ(c.data->SaveData((dir / "before.BQ").c_str()), 1);
        const std::string before = dir.Read("before.BQ");

        fileDialogs->Answer(path);
        std::size_t seen = Shown().size();
        c.run([&](CDlgBq& dlg) {
            Click(dlg, 3086);
            PressKey(dlg, Qt::Key_Escape);
        });
        ASSERT_EQ(Shown().size(), seen + 1);
        for (const std::string& fault : c.named)
            EXPECT_NE(Shown().back().find(fault), std::string::npos) << fault << " is not in\n" << Shown().back();
        ASSERT_EQ(c.data->SaveData((dir / "after.BQ").c_str()), 1);
        EXPECT_EQ(dir.Read("after.BQ"), before) << "nothing of the file is taken";

        if (!c.edits.empty()) continue;  // a file that does not read opens no dialog
        c.spoil();
        BindToItem(*c.data, dir);
        const auto digests = kv::test::FolderDigests(dir.path());
        seen = Shown().size();
        c.run([&](CDlgBq& dlg) { PressKey(dlg, Qt::Key_Escape); });
        ASSERT_EQ(Shown().size(), seen + 1);
        for (const std::string& fault : c.named)
            EXPECT_NE(Shown().back().find(fault), std::string::npos) << fault << " is not in\n" << Shown().back();
        EXPECT_TRUE(kv::test::FolderDigests(dir.path()) == digests);
        SetProjectModeQuery(nullptr);
    }
}

// The resource's 保存文件 (every dialog) and 读入文件 (the rectangle's) are
// there and do nothing.
TEST_F(BqDialog, TheUnservedFileButtonsAreThereAndDoNothing) {
    BindToItem(rect, dir);
    const std::string before = dir.Read("&KV_0001.dat");
    auto press = [&](QDialog& dlg, bool hasRead) {
        ASSERT_NE(ById<QPushButton>(dlg, 1066), nullptr);
        EXPECT_EQ(ById<QPushButton>(dlg, 1066)->text(), QStringLiteral("保存文件"));
        ASSERT_EQ(ById<QPushButton>(dlg, 3084) != nullptr, hasRead);
        SetField(dlg, 912, "260");
        Click(dlg, 1066);
        if (hasRead) Click(dlg, 3084);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(Field(dlg, 912), "260");
        dlg.done(QDialog::Rejected);
    };
    Run<CDlgRectBq>(rect, [&](CDlgRectBq& dlg) { press(dlg, true); });
    Run<CDlgSixBq>(six, [&](CDlgSixBq& dlg) { press(dlg, false); });
    Run<CDlgCircleBq>(circle, [&](CDlgCircleBq& dlg) { press(dlg, false); });
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(fileDialogs->requests().empty());
    EXPECT_EQ(dir.Read("&KV_0001.dat"), before);
}

// 存数据 writes the name as typed: no extension is added to one typed without.
TEST_F(BqDialog, SaveDataKeepsANameTypedWithoutAnExtension) {
    fileDialogs->Answer(dir / "shell one");
    Run<CDlgCircleBq>(circle, [&](CDlgCircleBq& dlg) {
        SetField(dlg, 1054, "6.5");
        Click(dlg, 1377);
    });
    ASSERT_TRUE(dir.Exists("shell one"));
    EXPECT_FALSE(dir.Exists("shell one.BQ3"));
    EXPECT_EQ(fileDialogs->requests().back().filter, "圆形扁壳数据(*.BQ3)|*.BQ3||");
    CCircleBqData saved;
    ASSERT_EQ(saved.LoadData((dir / "shell one").c_str()), 1);
    EXPECT_EQ(saved.r, 6.5f);
}

// The support is chosen by its name; a name the list has not leaves the choice.
TEST_F(BqDialog, CircleSupportGoesByName) {
    struct Case {
        const char* boundary;
        int shown;
    } const cases[] = {{"嵌固", 1}, {"简支", 0}, {"弹性", 2}, {"铰接", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boundary);
        circle.boundary = c.boundary;
        int index = -1;
        Run<CDlgCircleBq>(circle, [&](CDlgCircleBq& dlg) { index = ById<QComboBox>(dlg, 1090)->currentIndex(); });
        EXPECT_EQ(index, c.shown);
    }
    Run<CDlgCircleBq>(circle, [&](CDlgCircleBq& dlg) {
        ById<QComboBox>(dlg, 1090)->setCurrentIndex(1);
        Click(dlg, 1105);
    });
    EXPECT_EQ(circle.boundary, "嵌固");
}

// After an edit: 查简图 and 查报表 close at once, 返回 and Esc ask first, and a
// 取消 to the question keeps the dialog.
TEST_F(BqDialog, ReturnAndEscapeAskAfterAnEdit) {
    BindToItem(circle, dir);
    struct Case {
        int button;  // 0: Esc
        bool asks;
        int result;
    } const cases[] = {{3089, false, QDialog::Accepted},
                       {3091, false, QDialog::Accepted},
                       {1105, true, QDialog::Accepted},
                       {0, true, QDialog::Rejected}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_EQ(circle.SaveData((dir / "&KV_0001.dat").c_str()), 1);
        const int before = UnsavedChangeQuestions(Shown());
        if (c.asks) messages->Answer(kv::IDNO);
        bool closed = false;
        const int result = Run<CDlgCircleBq>(circle, [&](CDlgCircleBq& dlg) {
            SetField(dlg, 1017, "260");
            if (c.button) {
                Click(dlg, c.button);
            } else {
                PressKey(dlg, Qt::Key_Escape);
            }
            closed = !dlg.isVisible();
        });
        EXPECT_TRUE(closed);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(UnsavedChangeQuestions(Shown()) - before, c.asks ? 1 : 0);
        circle.q = CCircleBqData().q;
    }

    for (bool esc : {false, true}) {
        SCOPED_TRACE(esc);
        messages->Answer(kv::IDCANCEL);
        bool stayed = false;
        Run<CDlgCircleBq>(circle, [&](CDlgCircleBq& dlg) {
            SetField(dlg, 1017, "270");
            if (esc) {
                PressKey(dlg, Qt::Key_Escape);
            } else {
                Click(dlg, 1105);
            }
            stayed = dlg.isVisible();
        });
        EXPECT_TRUE(stayed);
    }
}

// At 150 % a 1600 x 900 screen is 1066 x 600 of the dialog's own pixels; the
// window's title bar and a panel take some 40 of them.
TEST_F(BqDialog, EachDialogFitsALaptopScreenAt150Percent) {
    QSize rectSize, sixSize, circleSize;
    Run<CDlgRectBq>(rect, [&](CDlgRectBq& dlg) { rectSize = dlg.sizeHint(); });
    Run<CDlgSixBq>(six, [&](CDlgSixBq& dlg) { sixSize = dlg.sizeHint(); });
    Run<CDlgCircleBq>(circle, [&](CDlgCircleBq& dlg) { circleSize = dlg.sizeHint(); });
    for (QSize size : {rectSize, sixSize, circleSize}) {
        EXPECT_LE(size.width(), 1066);
        EXPECT_LE(size.height(), 560);
    }
}

// KV_SCREENSHOT_DIR names a folder for pictures of the three dialogs (under
// xvfb-run with QT_QPA_PLATFORM=xcb).
TEST_F(BqDialog, ScreenshotsOfTheDialogs) {
    const char* shots = std::getenv("KV_SCREENSHOT_DIR");
    if (!shots) GTEST_SKIP() << "KV_SCREENSHOT_DIR is not set";
    auto grab = [&](QDialog& dlg, const char* name) {
        dlg.move(20, 20);
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shots) + "/" + name);
    };
    Run<CDlgRectBq>(rect, [&](CDlgRectBq& dlg) { grab(dlg, "bq-rect-dialog.png"); });
    Run<CDlgSixBq>(six, [&](CDlgSixBq& dlg) { grab(dlg, "bq-six-dialog.png"); });
    Run<CDlgCircleBq>(circle, [&](CDlgCircleBq& dlg) { grab(dlg, "bq-circle-dialog.png"); });
}

}  // namespace

namespace {

// "1e30" typed key by key into each shell's 边长a / 半径r in the real windows,
// with the real message box: the refusal comes once, in front, naming the
// field and the value; the item's files keep their md5 sums. Pictures of the
// dialog with its message go to KV_SCREENSHOT_DIR (under xvfb-run with
// QT_QPA_PLATFORM=xcb).
TEST_F(BqDialog, TypedExponentIsRefusedOnceInFrontInTheRealWindows) {
    const char* shots = std::getenv("KV_SCREENSHOT_DIR");
    if (!shots) GTEST_SKIP() << "KV_SCREENSHOT_DIR is not set";
    // The real message box while the case runs; the scripted one again after it.
    struct RealBoxes {
        std::unique_ptr<kv::platform::MessageService> scripted =
            kv::platform::InstallMessageService(kv::platform::MakeQtMessageService());
        ~RealBoxes() { kv::platform::InstallMessageService(std::move(scripted)); }
    } realBoxes;
    struct Shot {
        std::string text;
        bool inFront = false;
    };
    auto typeAndCalculate = [&](QDialog& dlg, int calculate, const char* picture) {
        dlg.move(20, 20);
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        auto* size = ById<QLineEdit>(dlg, 1054);
        size->setFocus();
        size->selectAll();
        QTest::keyClicks(size, "1e30");
        EXPECT_EQ(size->text(), "1e30");
        std::vector<Shot> boxes;
        std::function<void()> answer = [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(50, answer);
                return;
            }
            for (int i = 0; i < 20; ++i) QApplication::processEvents();
            boxes.push_back({box->text().toStdString(), kv::test::ActiveOnceSettled(box)});
            QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shots) + "/" + picture);
            box->accept();
        };
        QTimer::singleShot(50, answer);
        Click(dlg, calculate);
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        EXPECT_TRUE(dlg.isVisible());
        return boxes;
    };
    struct Case {
        CJsBaseData* data;
        const char* label;
        const char* picture;
    } const cases[] = {{&rect, "边长a", "bq-rect-1e30.png"},
                       {&six, "边长a", "bq-six-1e30.png"},
                       {&circle, "半径r", "bq-circle-1e30.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        BindToItem(*c.data, dir);
        const auto before = kv::test::ItemFiles(*c.data, dir);
        std::vector<Shot> boxes;
        if (c.data == &rect) Run<CDlgRectBq>(rect, [&](CDlgRectBq& dlg) { boxes = typeAndCalculate(dlg, 1008, c.picture); });
        if (c.data == &six) Run<CDlgSixBq>(six, [&](CDlgSixBq& dlg) { boxes = typeAndCalculate(dlg, 1008, c.picture); });
        if (c.data == &circle)
            Run<CDlgCircleBq>(circle, [&](CDlgCircleBq& dlg) { boxes = typeAndCalculate(dlg, 1129, c.picture); });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(c.label), std::string::npos) << boxes[0].text;
        EXPECT_NE(boxes[0].text.find("1e30"), std::string::npos) << boxes[0].text;
        EXPECT_TRUE(boxes[0].inFront);
        EXPECT_TRUE(kv::test::ItemFiles(*c.data, dir) == before);
    }
}

}  // namespace

namespace {

// Every number box of each shell, found by walking the dialog, fed the slips:
// each is refused once by field and value, the item's files keeping their md5
// sums, or holds a value inside its range. The walk's 计算 is the dialog's own
// taking of its boxes and their check: a 计算 that passed would close it.
TEST_F(BqDialog, EveryNumberBoxIsHeldToItsRange) {
    auto walk = [&](CDlgBq& dlg) {
        return kv::test::WalkEveryField({.dialog = &dlg,
                                         .press = [&] { dlg.TakeFields(); },
                                         .itemFolder = dir.path(),
                                         .messages = messages,
                                         .showRecord = [&] { dlg.DataToDlg(); }});
    };
    int rectBoxes = 0, sixBoxes = 0, circleBoxes = 0;
    BindToItem(rect, dir);
    Run<CDlgRectBq>(rect, [&](CDlgRectBq& dlg) { rectBoxes = walk(dlg); });
    BindToItem(six, dir);
    Run<CDlgSixBq>(six, [&](CDlgSixBq& dlg) { sixBoxes = walk(dlg); });
    BindToItem(circle, dir);
    Run<CDlgCircleBq>(circle, [&](CDlgCircleBq& dlg) { circleBoxes = walk(dlg); });
    EXPECT_EQ(rectBoxes, 10);
    EXPECT_EQ(sixBoxes, 9);
    EXPECT_EQ(circleBoxes, 11);
}

// 读数据 of a file holding a value out of its range is refused by field, value
// and bound before anything is taken: the dialog, the object and the item's
// file stay as they were. An item stored with such a value opens naming it.
TEST_F(BqDialog, ReadDataAndOpeningHoldTheFileToTheRanges) {
    namespace r = kv::shells::range;
    CRectBqData far;
    far.a = 180.0f;
    const std::string path = dir / "far.BQ1";
    ASSERT_EQ(far.SaveData(path.c_str()), 1);
    BindToItem(rect, dir);
    const std::string item = dir.Read("&KV_0001.dat");
    int stored = 0;
    kv::shell::SetItemStore([&](CJsBaseData*) { return ++stored; });
    fileDialogs->Answer(path);
    const std::size_t shown = Shown().size();
    Run<CDlgRectBq>(rect, [&](CDlgRectBq& dlg) {
        Click(dlg, 3086);
        EXPECT_EQ(Field(dlg, 1054), "6");
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("周边简支矩形底球面扁壳"));
    });
    ASSERT_EQ(Shown().size(), shown + 1);
    EXPECT_EQ(Shown()[shown], "数据文件有误 : " + path + "\n第2行 " + kv::check::RangeRefusal(r::kSideA, 180.0f));
    EXPECT_NE(Shown()[shown].find("180"), std::string::npos);
    EXPECT_EQ(rect.a, 6.0f);
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(dir.Read("&KV_0001.dat"), item);

    // The item itself holding it: the dialog opens and says so, once.
    ASSERT_EQ(far.SaveData((dir / "&KV_0001.dat").c_str()), 1);
    ASSERT_EQ(rect.LoadData((dir / "&KV_0001.dat").c_str()), 1);
    const std::size_t before = Shown().size();
    Run<CDlgRectBq>(rect, [&](CDlgRectBq& dlg) { EXPECT_EQ(Field(dlg, 1054), "180"); });
    ASSERT_EQ(Shown().size(), before + 1);
    EXPECT_EQ(Shown()[before], kv::check::RangeRefusal(r::kSideA, 180.0f));
}

}  // namespace
