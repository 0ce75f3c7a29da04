// "临空墙" (32777) and "门框墙" (32772): the dialogs driven by control id, their
// answers in the box and in "Message.Box", and their inputs kept for the run.
#include "loads/ui/entranceloaddlgs.h"

#include "app/mainframe.h"
#include "base/error.h"
#include "base/globals.h"
#include "loads/ui/loadtablepages.h"
#include "members/slabwall/ui/modal.h"
#include "platform/codec.h"
#include "platform/services.h"
#include "project/ui/modulecommands.h"
#include "support/env_guard.h"
#include "support/field_walk.h"
#include "support/message_recorder.h"
#include "support/qt_app.h"
#include "support/temp_folder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

using kv::test::ById;

// The answer box is the plain-text edit with id 3116; every expected answer in these tests is read
// from it.
std::string Result(const QWidget& dialog) { return ById<QPlainTextEdit>(dialog, 3116)->toPlainText().toStdString(); }
void Choose(const QWidget& dialog, int id, int index) { ById<QComboBox>(dialog, id)->setCurrentIndex(index); }
void Type(const QWidget& dialog, int id, const char* text) { ById<QLineEdit>(dialog, id)->setText(text); }
// Clicks through QAbstractButton, so the same helper works for the radio buttons, the check box
// and the push buttons.
void Press(const QWidget& dialog, int id) { ById<QAbstractButton>(dialog, id)->click(); }
// Checks visibility relative to the dialog, so it also works while the dialog itself is never
// shown.
bool Shown(const QWidget& dialog, int id) { return ById(dialog, id)->isVisibleTo(&dialog); }
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// An entrance as the user sets it, class first so that the lists it shows are there.
struct Setting {
    // These are combo box indexes, except engClass, which chooses between the two radio buttons;
    // distance is typed as text.
    int engClass, nuclearKind, nuclearClass, convKind, convClass;
    const char* distance;
    int passage, farSide = 0, stairs = 0;
};

void Apply(const QWidget& dialog, const Setting& s) {
    // A nonzero engClass presses 1116 (class B), otherwise 1295 (class A).
    Press(dialog, s.engClass ? 1116 : 1295);
    // Class A sets the nuclear kind and nuclear class combos, and class B sets the conventional
    // kind combo 1091 instead; the comma operator runs both calls under one if.
    if (s.engClass == 0) Choose(dialog, 1085, s.nuclearKind), Choose(dialog, 1046, s.nuclearClass);
    else Choose(dialog, 1091, s.convKind);
    Choose(dialog, 1055, s.convClass);
    Type(dialog, 1353, s.distance);
    Choose(dialog, 1058, s.passage);
    Choose(dialog, 1061, s.farSide);
    // A click toggles the stairs box, so it is pressed only when its state differs from the wanted
    // one.
    if (ById<QCheckBox>(dialog, 3211)->isChecked() != (s.stairs != 0)) Press(dialog, 3211);
}

// The full box text when no answer exists; a class A case with neither answer shows the
// conventional text first and then the nuclear one.
constexpr const char* kNoConv = "这种情况下,常规武器爆炸作用查表,\n临空墙等效静荷载标准值:   规范未规定 !\n";
constexpr const char* kNoNuclear = "这种情况下,核武器爆炸作用查表,\n临空墙等效静荷载标准值:   规范未规定 !\n";

// A dialog with its entries filled again from the input it edits, as after a read.
template <class Dialog>
struct Viewed : Dialog {
    using Dialog::Dialog;
    // Lets the field walk call WriteBack through its showRecord hook.
    void ShowRecord() { this->WriteBack(); }
};

class EntranceLoadDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        kv::test::EnsureQtApp();
        // Errors go to a sink that drops them; the earlier sink is kept and is put back in
        // TearDown.
        oldSink = kv::err::SetSink([](int, const std::string&) {});
        // The dialogs write Message.Box into the current folder, so making the temporary folder
        // current lets each test read and change that file.
        dir.MakeCurrent();
    }
    void TearDown() override {
        // Clears the commands that the menu tests install, so no handler outlives its frame.
        SetModuleCommand(32777, {});
        SetModuleCommand(32772, {});
        kv::err::SetSink(std::move(oldSink));
        JS_ERROR_CODE = 0;
    }
    // Message.Box is stored as GBK and is converted to UTF-8 to compare it with the box text.
    std::string MessageBoxText() const { return kv::platform::GbkToUtf8Lossy(dir.Read("Message.Box")); }

    kv::test::TempFolder dir;
    kv::test::EnvGuard config{"XDG_CONFIG_HOME", std::nullopt};
    kv::test::MessageRecorder messages;
    kv::err::Sink oldSink;
};

TEST_F(EntranceLoadDialogs, AirWallAnswersEachSettingInTheBoxAndTheFile) {
    struct Case {
        const char* what;
        Setting setting;
        std::vector<std::string> lines;  // in this order
        bool answered;
    };
    const Case cases[] = {
        {"甲类 indoor 核6B 常6 wide", {0, 0, 0, 0, 0, "5", 0},
         {"临空墙等效静荷载标准值:  65.0 (kN/m2)\n", "*常规武器爆炸:\n  临空墙等效静荷载标准值:  49.5 (kN/m2)\n",
          "*核武器爆炸:\n  临空墙等效静荷载标准值:  65.0 (kN/m2)\n"},
         true},
        {"乙类 straight 12.5 m narrow", {1, 0, 0, 1, 0, "12.5", 1}, {"临空墙等效静荷载标准值:  150.0 (kN/m2)\n"}, true},
        {"乙类 4 m", {1, 0, 0, 1, 0, "4", 1}, {kNoConv}, false},
        {"甲类 4 m 核4B indoor", {0, 0, 3, 0, 0, "4", 0}, {std::string(kNoConv) + kNoNuclear}, false},
        {"乙类 indoor far inside", {1, 0, 0, 0, 0, "5", 0, 1}, {"临空墙等效静荷载标准值:  0.0 (kN/m2)\n"}, true},
        {"甲类 stair entrance 核5 narrow", {0, 2, 2, 0, 0, "5", 1, 0, 1},
         {"临空墙等效静荷载标准值:  243.0 (kN/m2)\n", "*常规武器爆炸:\n  临空墙等效静荷载标准值:  110.0 (kN/m2)\n",
          "*核武器爆炸:\n  临空墙等效静荷载标准值:  243.0 (kN/m2)\n"},
         true},
    };
    // One dialog serves every case, so each Apply starts from the previous case's setting.
    EntranceInput in;
    CDlgAirWallLoad dialog(in);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("临空墙"));
    for (const Case& c : cases) {
        Apply(dialog, c.setting);
        std::string shown = Result(dialog);
        EXPECT_EQ(shown, MessageBoxText()) << c.what;
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            // The expected lines must appear in order: each search starts after the end of the
            // previous match.
            std::size_t found = shown.find(line, at);
            EXPECT_NE(found, std::string::npos) << c.what << ": " << line << "\nin\n" << shown;
            if (found != std::string::npos) at = found + line.size();
        }
        // An unanswered case shows only its refusal text, with nothing before or after it.
        if (!c.answered) {
            EXPECT_EQ(shown, c.lines.front()) << c.what;
        }
        // 乙类 gets the answer line alone.
        EXPECT_EQ(Has(shown, "*核武器爆炸"), c.setting.engClass == 0 && c.answered) << c.what;
    }
    // None of these settings may raise a message box.
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(EntranceLoadDialogs, VisibilityFollowsTheClassTheEntranceAndTheNuclearClass) {
    struct Case {
        int engClass, nuclearKind, nuclearClass, convKind;
        bool nuclear, convKind1091, farSide, stairs;
    };
    const Case cases[] = {
        {0, 0, 0, 0, true, false, true, false},  {0, 1, 4, 0, true, false, true, false},
        {0, 2, 2, 0, true, false, false, true},   {0, 2, 3, 0, true, false, false, false},
        {0, 5, 0, 0, true, false, false, false},  {1, 2, 0, 0, false, true, true, false},
        {1, 0, 0, 3, false, true, false, false},
    };
    for (bool doorFrame : {false, true}) {
        EntranceInput airWall;
        DoorFrameInput door;
        std::unique_ptr<QDialog> dialog;
        if (doorFrame) dialog = std::make_unique<CDlgDoorFrameLoad>(door);
        else dialog = std::make_unique<CDlgAirWallLoad>(airWall);
        for (const Case& c : cases) {
            // A valid distance of 5 keeps every case answerable, so only the visibility rules are
            // tested.
            Apply(*dialog, {c.engClass, c.nuclearKind, c.nuclearClass, c.convKind, 0, "5", 0});
            const std::string what = std::string(doorFrame ? "door frame " : "air wall ") +
                                     std::to_string(c.engClass) + "/" + std::to_string(c.nuclearKind) + "/" +
                                     std::to_string(c.nuclearClass) + "/" + std::to_string(c.convKind);
            // The nuclear kind and class combos and their two labels are shown together, and only
            // for class A.
            for (int id : {1085, 1046, 3122, 3120}) EXPECT_EQ(Shown(*dialog, id), c.nuclear) << what << " " << id;
            EXPECT_EQ(Shown(*dialog, 1091), c.convKind1091) << what;
            EXPECT_EQ(Shown(*dialog, 1061), c.farSide) << what;
            EXPECT_EQ(Shown(*dialog, 3181), c.farSide) << what;
            EXPECT_EQ(Shown(*dialog, 3211), c.stairs) << what;
        }
    }
}

TEST_F(EntranceLoadDialogs, ClassBStartsFromTheConventionalKindThatClassADerived) {
    EntranceInput in;
    CDlgAirWallLoad dialog(in);
    // In class A, entrance kind 5 gives conventional kind 2; switching to class B must start from
    // it.
    Choose(dialog, 1085, 5);  // 室外单向出入口: conventional kind 2
    Press(dialog, 1116);
    EXPECT_EQ(ById<QComboBox>(dialog, 1091)->currentIndex(), 2);
    // The input is updated as soon as the class changes, without pressing calculate (1129).
    EXPECT_EQ(in.convKind, 2);
    EXPECT_TRUE(Has(Result(dialog), "临空墙等效静荷载标准值:  162.0 (kN/m2)")) << Result(dialog);
}

TEST_F(EntranceLoadDialogs, AnEmptiedDistanceClearsTheAnswerAndIsRefusedByNameAtCalculate) {
    EntranceInput in;
    CDlgAirWallLoad dialog(in);
    const std::string before = dir.Read("Message.Box");
    ASSERT_FALSE(Result(dialog).empty());
    // Emptying the distance clears the answer at once, but it neither rewrites Message.Box nor
    // shows a message.
    Type(dialog, 1353, "");
    EXPECT_TRUE(Result(dialog).empty());
    EXPECT_EQ(dir.Read("Message.Box"), before);
    EXPECT_TRUE(messages.shown().empty());
    // Only calculate (1129) refuses the empty field, naming it and leaving it empty.
    Press(dialog, 1129);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "至室外出入口的距离L 没有填写, 请输入一个数");
    EXPECT_EQ(ById<QLineEdit>(dialog, 1353)->text(), QString());
    EXPECT_TRUE(Result(dialog).empty());
    EXPECT_EQ(dir.Read("Message.Box"), before);
}

// L = 1e30 m is no entrance: refused with its value and bound, no answer.
TEST_F(EntranceLoadDialogs, ADistanceBeyondAnyEntranceIsRefusedWithItsValue) {
    EntranceInput in;
    CDlgAirWallLoad dialog(in);
    const std::string before = dir.Read("Message.Box");
    Type(dialog, 1353, "1e30");
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_TRUE(Result(dialog).empty());
    Press(dialog, 1129);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "至室外出入口的距离L 1e30 m 不能超过 1000 m");
    // The refused value is not stored: the input keeps its earlier 5.
    EXPECT_FLOAT_EQ(in.distance, 5.0f);
    EXPECT_EQ(dir.Read("Message.Box"), before);
}

TEST_F(EntranceLoadDialogs, EveryFieldOfBothDialogsTakesTheSlipsByName) {
    EntranceInput airWall;
    Viewed<CDlgAirWallLoad> air(airWall);
    // Each dialog is shown first so that its fields are visible while the walk types into them and
    // presses calculate; the air wall must yield at least one result and the door frame at least
    // three.
    air.show();
    EXPECT_GE(kv::test::WalkEveryField({.dialog = &air,
                                        .press = [&air] { Press(air, 1129); },
                                        .itemFolder = dir.path(),
                                        .messages = &messages.script(),
                                        .skip = nullptr,
                                        .showRecord = [&air] { air.ShowRecord(); }}),
              1);
    DoorFrameInput doorInput;
    Viewed<CDlgDoorFrameLoad> door(doorInput);
    door.show();
    EXPECT_GE(kv::test::WalkEveryField({.dialog = &door,
                                        .press = [&door] { Press(door, 1129); },
                                        .itemFolder = dir.path(),
                                        .messages = &messages.script(),
                                        .skip = nullptr,
                                        .showRecord = [&door] { door.ShowRecord(); }}),
              3);
}

TEST_F(EntranceLoadDialogs, DoorFrameAnswersItsSettings) {
    DoorFrameInput in;
    CDlgDoorFrameLoad dialog(in);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("门框墙"));
    EXPECT_EQ(dialog.PictureButton()->Picture(), "IDB_BITMAP_MKQ");
    std::string defaults = Result(dialog);
    EXPECT_EQ(defaults, MessageBoxText());
    EXPECT_TRUE(defaults.starts_with("直接作用在门框墙等效静荷载标准值:  120.0 (kN/m2)\n由门扇传来的等效静荷载标准值:\n"
                                     "      qia = 66.6 (kN/m)\n      qib = 81.6 (kN/m)\n"))
        << defaults;
    EXPECT_TRUE(Has(defaults, "*常规武器爆炸:\n直接作用在门框墙等效静荷载标准值:  72.0 (kN/m2)\n由门扇传来的等效静荷载标准值:\n"
                              "      qia = 40.0 (kN/m)\n      qib = 49.0 (kN/m)\n"))
        << defaults;
    EXPECT_TRUE(defaults.ends_with("\n[注:门扇尺寸的计算：宽=a＋0.2m；   高=b＋0.2m]")) << defaults;

    // Button 1110 switches the door frame to its double-door picture, and the default size then
    // has no table entry.
    Press(dialog, 1110);
    EXPECT_EQ(dialog.PictureButton()->Picture(), "IDB_BITMAP_MKQ1");
    EXPECT_EQ(Result(dialog), "这种情况下,平板门反力系数查表, 规范未规定 !\n");

    // Width and height are set to 2 before Apply, so that the double-door lookup has an entry.
    Type(dialog, 1068, "2");
    Type(dialog, 1077, "2");
    Apply(dialog, {0, 3, 2, 0, 1, "8", 1});
    std::string shown = Result(dialog);
    EXPECT_EQ(shown, MessageBoxText());
    EXPECT_TRUE(shown.starts_with("直接作用在门框墙等效静荷载标准值:  550.0 (kN/m2)\n由门扇传来的等效静荷载标准值:\n"
                                  "      qia = 302.5 (kN/m)\n      qib = 363.0 (kN/m)\n"))
        << shown;
    EXPECT_TRUE(Has(shown, "*常规武器爆炸:\n直接作用在门框墙等效静荷载标准值:  514.0 (kN/m2)\n由门扇传来的等效静荷载标准值:\n"
                           "      qia = 282.7 (kN/m)\n      qib = 339.2 (kN/m)\n"))
        << shown;
    EXPECT_TRUE(shown.ends_with("\n[注:门扇尺寸的计算：宽=a/2＋0.1m； 高=b＋0.2m]")) << shown;
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(EntranceLoadDialogs, DoorFrameRefusesASizeBeyondItsRangeAndKeepsTheOldOne) {
    DoorFrameInput in;
    CDlgDoorFrameLoad dialog(in);
    // A width of 1001 m is over the 20 m bound, but typing it only clears the answer.
    Type(dialog, 1068, "1001");
    // Typing clears the answer; 计算 says why.
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_TRUE(Result(dialog).empty());
    Press(dialog, 1129);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "门洞宽a 1001 m 不能超过 20 m");
    // The refused width is not stored, so the input keeps its earlier 1.3.
    EXPECT_FLOAT_EQ(in.width, 1.3f);
    Type(dialog, 1068, "1.3");
    // Typing a valid width again recomputes at once and gives the default qia.
    EXPECT_TRUE(Has(Result(dialog), "qia = 66.6 (kN/m)")) << Result(dialog);
    // An emptied height: no answer, and no look-up.
    Type(dialog, 1077, "");
    EXPECT_TRUE(Result(dialog).empty());
}

TEST_F(EntranceLoadDialogs, AnAnswerThatCannotBeWrittenEmptiesTheBoxAndSaysSo) {
    EntranceInput in;
    CDlgAirWallLoad dialog(in);
    ASSERT_FALSE(Result(dialog).empty());
    ASSERT_EQ(::mkdir((dir / "Message.Box.d").c_str(), 0755), 0);
    // A read-only Message.Box makes the next answer unwritable; the box is then emptied and a
    // single message names the file.
    ASSERT_EQ(::chmod((dir / "Message.Box").c_str(), 0444), 0);
    Choose(dialog, 1055, 1);
    EXPECT_TRUE(Result(dialog).empty());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(Has(messages.shown().back().text, "Message.Box")) << messages.shown().back().text;
    // Makes the file writable again so that it can be unlinked below.
    ASSERT_EQ(::chmod((dir / "Message.Box").c_str(), 0644), 0);

    // The door frame opens on an unwritable file the same way.
    ASSERT_EQ(::unlink((dir / "Message.Box").c_str()), 0);
    // Replacing the file with a folder makes Message.Box unwritable before the door frame dialog
    // first answers, so it opens with an empty box and a second message.
    ASSERT_EQ(::mkdir((dir / "Message.Box").c_str(), 0755), 0);
    DoorFrameInput door;
    CDlgDoorFrameLoad doorDialog(door);
    EXPECT_TRUE(Result(doorDialog).empty());
    EXPECT_EQ(messages.shown().size(), 2u);
}

TEST_F(EntranceLoadDialogs, EachCommandKeepsItsInputsForTheNextUse) {
    CMainFrame frame;
    InstallModuleCommands(frame);
    // Each command opens its dialog on the frame; OnNextModal acts on the next modal dialog, and
    // pressing id 2 closes it.
    SetModuleCommand(32777, [](CMainFrame& f) { OnLoadAirWall(&f); });
    SetModuleCommand(32772, [](CMainFrame& f) { OnLoadDoorFrame(&f); });

    std::string airWallAgain, doorAgain;
    bool airWallClassB = false, doorDouble = false;
    kv::test::OnNextModal([](QDialog& d) {
        Apply(d, {1, 0, 0, 1, 0, "12.5", 1});
        Press(d, 2);
    });
    frame.SendCommand(32777);
    // The second opening reads back the class choice and the answer, which shows that the first
    // run's inputs were kept.
    kv::test::OnNextModal([&](QDialog& d) {
        airWallClassB = ById<QRadioButton>(d, 1116)->isChecked();
        airWallAgain = Result(d);
        Press(d, 2);
    });
    frame.SendCommand(32777);

    kv::test::OnNextModal([](QDialog& d) {
        Press(d, 1110);
        Type(d, 1068, "2");
        Type(d, 1077, "2");
        Apply(d, {0, 3, 2, 0, 1, "8", 1});
        Press(d, 2);
    });
    frame.SendCommand(32772);
    kv::test::OnNextModal([&](QDialog& d) {
        doorDouble = ById<QRadioButton>(d, 1110)->isChecked();
        doorAgain = Result(d);
        Press(d, 2);
    });
    frame.SendCommand(32772);

    EXPECT_TRUE(airWallClassB);
    EXPECT_EQ(airWallAgain, "临空墙等效静荷载标准值:  150.0 (kN/m2)\n");
    EXPECT_TRUE(doorDouble);
    EXPECT_TRUE(doorAgain.starts_with("直接作用在门框墙等效静荷载标准值:  550.0 (kN/m2)\n")) << doorAgain;
}

// The menu of the single-calculation mode opens each dialog with the program
// folder's sketch. KV_SCREENSHOT names a file to keep the air wall's dialog with
// its answer for a look (under Xvfb with QT_QPA_PLATFORM=xcb the whole screen too).
TEST_F(EntranceLoadDialogs, TheLoadMenuOpensEachDialogWithItsSketch) {
    // The sketches are loaded from G_strExePath, so it points at the resources folder and is
    // cleared afterwards.
    G_strExePath = std::string(KV_RESOURCES) + "/";
    CMainFrame frame;
    InstallModuleCommands(frame);
    SetModuleCommand(32777, [](CMainFrame& f) { OnLoadAirWall(&f); });
    SetModuleCommand(32772, [](CMainFrame& f) { OnLoadDoorFrame(&f); });
    frame.show();
    // Switches the frame to single-calculation mode and refreshes the command state, so that the
    // load menu items exist and are enabled.
    frame.OnDxjs();
    frame.UpdateCommandUI();
    // Finds an item by its text inside the menu-bar menu whose title starts with 荷载计算; returns
    // null when there is none.
    auto item = [&](const QString& text) -> QAction* {
        for (QAction* menu : frame.menuBar()->actions())
            if (menu->menu() && menu->text().startsWith("荷载计算"))
                for (QAction* action : menu->menu()->actions())
                    if (action->text() == text) return action;
        return nullptr;
    };
    QAction* airWall = item(QStringLiteral("临空墙"));
    QAction* doorFrame = item(QStringLiteral("门框墙"));
    ASSERT_NE(airWall, nullptr);
    ASSERT_NE(doorFrame, nullptr);
    EXPECT_TRUE(airWall->isEnabled());

    QSize airWallSketch, singleSketch, doubleSketch;
    std::string answer;
    kv::test::OnNextModal([&](QDialog& d) {
        airWallSketch = ById(d, 1139)->size();
        Apply(d, {0, 0, 0, 0, 0, "5", 0});
        answer = Result(d);
        // The screenshot is taken only when KV_SCREENSHOT is set; events are processed first so
        // that the dialog is drawn.
        if (const char* path = std::getenv("KV_SCREENSHOT")) {
            QApplication::processEvents();
            EXPECT_TRUE(d.grab().save(QString::fromLocal8Bit(path)));
            if (QGuiApplication::platformName() == "xcb")
                QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(path) + ".screen.png");
        }
    });
    airWall->trigger();
    kv::test::OnNextModal([&](QDialog& d) {
        singleSketch = ById(d, 1119)->size();
        Press(d, 1110);
        doubleSketch = ById(d, 1119)->size();
    });
    doorFrame->trigger();
    // Closes what the frame opened and clears the global path so that later tests see no resources
    // folder.
    frame.CloseAllDocuments();
    G_strExePath.clear();

    EXPECT_TRUE(answer.starts_with("临空墙等效静荷载标准值:  65.0 (kN/m2)\n")) << answer;
    // A missing picture would leave the button at its blank size.
    for (QSize sketch : {airWallSketch, singleSketch, doubleSketch}) EXPECT_GT(sketch.height(), 200);
}

}  // namespace
