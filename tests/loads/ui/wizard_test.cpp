// The formula wizard as the engineer uses it: command 32774 sent to the main
// frame, pages driven by control id.
#include "loads/ui/wizard.h"

#include "app/mainframe.h"
#include "base/globals.h"
#include "codes/ui/bmpcombobox.h"
#include "base/datacheck.h"
#include "loads/equivload.h"
#include "loads/ui/wizardids.h"
#include "loads/ui/wizardpictures.h"
#include "loads/ui/wizardsteps.h"
#include "platform/services.h"
#include "project/ui/modulecommands.h"
#include "support/field_walk.h"
#include "support/qt_app.h"
#include "support/temp_folder.h"
#include "widgets/ui/ddx.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QToolButton>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>

#include <fstream>
#include <functional>
#include <sstream>

using namespace wizard_id;

namespace {

enum Tab { kBasic, kPcm, kPch, kPci, kOmegaTab, kKd, kQe };

// Fixture that swaps the message, file-dialog and process services for scripted or recording ones,
// resets the global load record and work path, and builds a fresh main frame for each test. Tests
// drive the wizard only through RunWizard and the static helpers below.
class Wizard : public ::testing::Test {
protected:
    // The Qt application must exist before any widget is made. The services are installed before
    // the frame is built, so the frame and the wizard it opens see the scripted ones. Each Install
    // call returns the service it replaced, and that service is kept for TearDown.
    void SetUp() override {
        kv::test::EnsureQtApp();
        auto scripted = std::make_unique<kv::platform::ScriptedMessageService>();
        messages = scripted.get();
        oldMessages = kv::platform::InstallMessageService(std::move(scripted));
        auto files = std::make_unique<kv::platform::ScriptedFileDialogService>();
        fileDialogs = files.get();
        oldFiles = kv::platform::InstallFileDialogService(std::move(files));
        auto processes = std::make_unique<kv::platform::RecordingProcessService>();
        this->processes = processes.get();
        oldProcesses = kv::platform::InstallProcessService(std::move(processes));
        // The record is global and outlives a single wizard. Resetting it here gives every test
        // the CEquivLoad defaults, such as the 2.5 m cover the tests check against.
        G_EquivLoad = CEquivLoad();
        // Files the wizard writes, such as the report, land in this test's temporary folder.
        G_strWorkPath = dir.path();
        frame = std::make_unique<CMainFrame>();
        // All module commands are installed first, and then 32774 is bound to the formula wizard
        // the way the program binds it.
        InstallModuleCommands(*frame);
        // As the program installs it.
        SetModuleCommand(32774, [](CMainFrame&) { OnLoadFormula(); });
    }
    // Undoes SetUp in reverse order. The frame goes first, while the scripted services it may
    // still use are installed. The record and work path are cleared so the next test starts from
    // defaults.
    void TearDown() override {
        frame.reset();
        SetModuleCommand(32774, nullptr);
        kv::platform::InstallMessageService(std::move(oldMessages));
        kv::platform::InstallFileDialogService(std::move(oldFiles));
        kv::platform::InstallProcessService(std::move(oldProcesses));
        G_EquivLoad = CEquivLoad();
        G_strWorkPath.clear();
    }

    // Sends 32774 and runs `act` on the wizard once it is up; then closes it
    // with 返  回.
    void RunWizard(const std::function<void(CDlgTabSheet&)>& act) {
        // SendCommand blocks in the wizard's modal loop. A parentless timer polls that loop every
        // 10 ms until the active modal widget is the tab sheet. It then stops itself, runs `act`
        // once, and clicks the button named "2" to end the loop. `ran` and `act` are captured by
        // reference, which holds because the timer only fires inside SendCommand. If no sheet ever
        // opens, `ran` stays false.
        bool ran = false;
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            auto* sheet = qobject_cast<CDlgTabSheet*>(QApplication::activeModalWidget());
            if (!sheet) return;
            timer->stop();
            ran = true;
            act(*sheet);
            // `act` must leave the sheet open, because this click is what lets SendCommand return.
            sheet->findChild<QPushButton*>("2")->click();
        });
        timer->start(10);
        frame->SendCommand(32774);
        // The timer has no parent, so it must be deleted here after the modal loop has ended.
        delete timer;
        EXPECT_TRUE(ran) << "the wizard did not open";
    }

    // Page() is indexed by Tab whatever tabs the bar shows, so a dropped Pch tab never shifts
    // these indexes. Every page is taken to be a CWizardPage.
    static CWizardPage* PageOf(CDlgTabSheet& sheet, Tab tab) { return static_cast<CWizardPage*>(sheet.Page(tab)); }
    // Shows `tab`'s page as a click on its tab would.
    static CWizardPage* Show(CDlgTabSheet& sheet, Tab tab) {
        // Tab-bar positions, unlike page indexes, shift when the Pch tab is dropped. With six
        // tabs, each tab after Pch moves one place left, so kPci (3) is at index 2 and kQe (6) is
        // at index 5.
        int index = tab;
        if (sheet.TabBar()->count() == 6 && tab > kPch) --index;
        sheet.TabBar()->setCurrentIndex(index);
        return PageOf(sheet, tab);
    }
    // Reports the control id when no line edit has that id, so a failing lookup names its field.
    static QLineEdit* Edit(CWizardPage* page, int id) {
        auto* edit = page->Control<QLineEdit>(id);
        EXPECT_NE(edit, nullptr) << id;
        return edit;
    }
    static void Type(CWizardPage* page, int id, const QString& text) { Edit(page, id)->setText(text); }
    // Delivers a focus-out event straight to the edit, as the page would get it when the user tabs
    // away. This runs the page's store-and-check step without moving real focus.
    static void Leave(CWizardPage* page, int id) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(Edit(page, id), &out);
    }
    static void Click(CWizardPage* page, int id) { page->Control<QAbstractButton>(id)->click(); }
    // QComboBox::setCurrentIndex does not emit activated, which Qt sends only on a user's pick.
    // The signal is emitted here so the page's handler runs as it would for a real choice.
    static void Choose(CWizardPage* page, int id, int index) {
        auto* combo = page->Control<QComboBox>(id);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // isVisible is false whenever an ancestor is hidden, so tests bring a page forward before
    // asking about its controls.
    static bool Shown(CWizardPage* page, int id) { return page->Control<QWidget>(id)->isVisible(); }
    // Tab texts in bar order, compared whole against kAllTabs or kWithoutPch.
    static QStringList Titles(CDlgTabSheet& sheet) {
        QStringList titles;
        for (int i = 0; i < sheet.TabBar()->count(); ++i) titles << sheet.TabBar()->tabText(i);
        return titles;
    }
    // The last message shown (empty when none was).
    std::string LastMessage() const { return messages->shown().empty() ? "" : messages->shown().back().text; }

    // Temporary folder, used both as the work path and for the report the output test writes.
    kv::test::TempFolder dir;
    std::unique_ptr<CMainFrame> frame;
    // Non-owning pointers into the installed services. They stay valid until TearDown reinstalls
    // the old services.
    kv::platform::ScriptedMessageService* messages = nullptr;
    kv::platform::ScriptedFileDialogService* fileDialogs = nullptr;
    kv::platform::RecordingProcessService* processes = nullptr;
    // The services these tests replaced, restored in TearDown.
    std::unique_ptr<kv::platform::MessageService> oldMessages;
    std::unique_ptr<kv::platform::FileDialogService> oldFiles;
    std::unique_ptr<kv::platform::ProcessService> oldProcesses;
};

const QStringList kAllTabs = {"基本信息", "第一步 △Pcm", "第二步 Pch", "第三步 Pci", "第四步 ω", "第五步 Kd", "第六步 qei"};
// Without Pch, the steps after it are renumbered, so 第二步 now names Pci.
const QStringList kWithoutPch = {"基本信息", "第一步 △Pcm", "第二步 Pci", "第三步 ω", "第四步 Kd", "第五步 qei"};

// Class B with the wall drops Pch, and any other combination keeps it. The steps message counts
// five or six steps to match the tabs.
TEST_F(Wizard, ClassBWithTheWallDropsThePchTabAndAClassAOrSlabChoiceBringsItBack) {
    RunWizard([&](CDlgTabSheet& sheet) {
        CWizardPage* basic = PageOf(sheet, kBasic);
        EXPECT_EQ(sheet.windowTitle(), "防空地下室等效荷载公式计算 (甲类,顶底板)");
        EXPECT_EQ(Titles(sheet), kAllTabs);
        Click(basic, kClassB);
        EXPECT_EQ(Titles(sheet), kAllTabs);  // 乙类 with 顶板 keeps Pch
        EXPECT_EQ(basic->Control<QRadioButton>(kPartSlab)->text(), "顶板");
        Click(basic, kPartWall);
        EXPECT_EQ(Titles(sheet), kWithoutPch);
        EXPECT_EQ(sheet.windowTitle(), "防空地下室等效荷载公式计算 (乙类,外墙)");
        Click(basic, kSteps);
        EXPECT_EQ(LastMessage(), "按以下顺序，填入所需参数: \n 基本信息 ->第一步 ...    第五步\n");
        // The third tab is now the Pci page.
        sheet.TabBar()->setCurrentIndex(2);
        EXPECT_TRUE(sheet.Page(kPci)->isVisible());
        sheet.TabBar()->setCurrentIndex(0);

        Click(basic, kPartSlab);
        EXPECT_EQ(Titles(sheet), kAllTabs);
        Click(basic, kPartWall);
        EXPECT_EQ(Titles(sheet), kWithoutPch);
        Click(basic, kClassA);
        EXPECT_EQ(Titles(sheet), kAllTabs);
        Click(basic, kSteps);
        EXPECT_EQ(LastMessage(), "按以下顺序，填入所需参数: \n 基本信息 ->第一步 ...    第六步\n");
    });
    // The record keeps the last clicks made: class A is 0 and the wall is part 1.
    EXPECT_EQ(G_EquivLoad.m_nClass, 0);
    EXPECT_EQ(G_EquivLoad.m_nPart, 1);
}

TEST_F(Wizard, OpeningOnClassBWithTheWallStartsWithoutThePchTab) {
    // The record is set before the command is sent, so the wizard builds its tabs and controls
    // from it as it opens.
    G_EquivLoad.m_nClass = 1;
    G_EquivLoad.m_nPart = 1;
    RunWizard([&](CDlgTabSheet& sheet) {
        EXPECT_EQ(Titles(sheet), kWithoutPch);
        CWizardPage* basic = PageOf(sheet, kBasic);
        // No nuclear group, no soil for this wall; h1 stays.
        EXPECT_FALSE(Shown(basic, kNuclearGroup));
        EXPECT_FALSE(Shown(basic, kSaturated));
        EXPECT_FALSE(Shown(basic, kStoreyH));
        EXPECT_TRUE(Shown(basic, kRoofDepth));
    });
}

TEST_F(Wizard, TheHighNuclearClassesClearAndLockTheUpperBuildingBoxes) {
    // One row per nuclear class index: whether each upper-building box stays enabled (and ticked),
    // and the ΔPm default that class puts into the page.
    struct Case {
        int nuclearClass;
        bool roof, wall;  // enabled (and left ticked)
        const char* deltaPm;
    };
    const Case cases[] = {{4, false, false, "300"}, {3, false, true, "200"}, {2, true, true, "100"}};
    for (const Case& c : cases) {
        // The record survives RunWizard, so each case starts again from defaults.
        G_EquivLoad = CEquivLoad();
        RunWizard([&](CDlgTabSheet& sheet) {
            CWizardPage* basic = PageOf(sheet, kBasic);
            Choose(basic, kNuclearClass, c.nuclearClass);
            auto* roof = basic->Control<QCheckBox>(kRoofUpperN);
            auto* wall = basic->Control<QCheckBox>(kWallUpperN);
            EXPECT_EQ(roof->isEnabled(), c.roof) << c.nuclearClass;
            EXPECT_EQ(roof->isChecked(), c.roof) << c.nuclearClass;
            EXPECT_EQ(wall->isEnabled(), c.wall) << c.nuclearClass;
            EXPECT_EQ(wall->isChecked(), c.wall) << c.nuclearClass;
            EXPECT_EQ(Edit(basic, kDeltaPm)->text(), c.deltaPm);
        });
        // On close, the record holds each box as 1 or 0, following the enabled state in the table.
        EXPECT_EQ(G_EquivLoad.m_bRoofUpperN, c.roof ? 1 : 0);
        EXPECT_EQ(G_EquivLoad.m_bWallUpperN, c.wall ? 1 : 0);
    }
}

TEST_F(Wizard, TheInputBoxesSwitchBetweenTypedValuesAndClassDefaults) {
    RunWizard([&](CDlgTabSheet& sheet) {
        CWizardPage* basic = PageOf(sheet, kBasic);
        Choose(basic, kConvClass, 1);  // 常5
        EXPECT_EQ(Edit(basic, kCharge)->text(), "272.7");
        EXPECT_FLOAT_EQ(G_EquivLoad.m_fCharge, 272.7f);

        QLineEdit* deltaPm = Edit(basic, kDeltaPm);
        EXPECT_FALSE(deltaPm->isVisible());
        Click(basic, kDeltaPmInput);
        EXPECT_TRUE(deltaPm->isVisible());
        // A first tick of 输入 shows 0 because nothing was typed. Unticking then shows the class
        // default, and ticking again restores the typed text.
        EXPECT_EQ(deltaPm->text(), "0");  // nothing typed yet
        deltaPm->setText("75");
        Click(basic, kDeltaPmInput);
        EXPECT_FALSE(deltaPm->isVisible());
        EXPECT_EQ(deltaPm->text(), "30");  // the default of 核6B
        Click(basic, kDeltaPmInput);
        EXPECT_EQ(deltaPm->text(), "75");  // the typed value comes back

        // R follows every change into both distances.
        Click(basic, kDistanceInput);
        QLineEdit* distance = Edit(basic, kDistance);
        distance->setText("12.5");
        // setText alone does not emit textEdited, so the signal is sent by hand to run the page's
        // handler. That handler copies R into both the distance and the ground distance.
        emit distance->textEdited("12.5");
        EXPECT_FLOAT_EQ(G_EquivLoad.m_fDistance, 12.5f);
        EXPECT_FLOAT_EQ(G_EquivLoad.m_fDistanceGnd, 12.5f);
    });
    // The box was left ticked, so the record keeps the typed 75 rather than the class default.
    EXPECT_FLOAT_EQ(G_EquivLoad.m_fDeltaPm, 75.0f);

    // The next opening starts with the boxes clear and the class defaults.
    RunWizard([&](CDlgTabSheet&) {
        EXPECT_FLOAT_EQ(G_EquivLoad.m_fDeltaPm, 30.0f);
        EXPECT_FLOAT_EQ(G_EquivLoad.m_fCharge, 272.7f);
        EXPECT_FLOAT_EQ(G_EquivLoad.m_fDistance, 10.0f);
    });
}

// A bad entry in one field must not undo the other choices made on the page. Each choice is taken
// into the record as it is made, and only the bad field keeps its old value.
TEST_F(Wizard, ARefusedEntryLeavesTheOtherChoicesOfThePageWhole) {
    RunWizard([&](CDlgTabSheet& sheet) {
        CWizardPage* basic = PageOf(sheet, kBasic);
        Type(basic, kCover, "abc");
        Choose(basic, kConvClass, 1);  // 常5: its charge comes with it
        EXPECT_EQ(Edit(basic, kCharge)->text(), "272.7");
        Click(basic, kChargeInput);
        EXPECT_TRUE(Edit(basic, kCharge)->isVisible());
        Choose(basic, kNuclearClass, 4);
        EXPECT_EQ(Edit(basic, kDeltaPm)->text(), "300");
        EXPECT_FALSE(basic->Control<QCheckBox>(kRoofUpperN)->isEnabled());
        Show(sheet, kPcm);
        // Moving to the Pcm tab checks the basic page and refuses "abc" with a message.
        EXPECT_FALSE(messages->shown().empty());
    });
    EXPECT_FLOAT_EQ(G_EquivLoad.m_fCover, 2.5f);  // the refused cover keeps its value
    EXPECT_EQ(G_EquivLoad.m_nConvClass, 1);
    EXPECT_EQ(G_EquivLoad.m_nNuclearClass, 4);
    EXPECT_FLOAT_EQ(G_EquivLoad.m_fDeltaPm, 300.0f);

    // The same rule on the step pages. A refused γ or beam width does not stop V0 or plate b from
    // being stored when their fields are left.
    G_EquivLoad = CEquivLoad();
    RunWizard([&](CDlgTabSheet& sheet) {
        CWizardPage* pch = Show(sheet, kPch);
        Type(pch, kGamma, "abc");
        Type(pch, kV0, "300");
        Leave(pch, kV0);
        EXPECT_FLOAT_EQ(G_EquivLoad.m_fV0, 300.0f);
        EXPECT_EQ(Edit(pch, kGamma)->text(), "2");  // the refused entry shows its value again
        CWizardPage* omega = Show(sheet, kOmegaTab);
        Type(omega, kBeamWidth, "abc");
        Type(omega, kPlateB, "4");
        Leave(omega, kPlateB);
        // The plate frequency uses the typed b = 4 with the other defaults: a 6 m span, 0.25 m
        // thickness and edge case 2.
        EXPECT_NEAR(G_EquivLoad.m_fOmegaRoof, CEquivLoad().CalOmegaPlate(6, 4, 0.25f, 25, 25, 2), 1e-3);
    });
}

// Values no basement can have are refused by name and value when the page is
// left: the record and the page keep the last good value (a cover of -5 was once
// taken as 0 without a word).
TEST_F(Wizard, ValuesNoBasementCanHaveAreRefusedAndTheRecordKeepsItsOwn) {
    const struct {
        int id;
        const char* typed;
        const char* shown;
        const char* message;
        // Zero means no 输入 box needs ticking before the field can be typed in.
        int tick = 0;  // the 输入 box that shows the field
    } cases[] = {
        {kCover, "-5", "2.5", "顶板覆土厚 -5 m 不能小于 0 m"},
        {kSpanL0, "0", "4.5", "短跨净跨L0 0 m 必须大于 0 m"},
        {kSpanL0, "1e30", "4.5", "短跨净跨L0 1e30 m 不能超过 1000 m"},
        {kDeltaPm, "1e9", "30", "地面超压△Pm 1e9 kPa 不能超过 10000 kPa",
         kDeltaPmInput},
        // The 0 a first tick of 输入 shows is no overpressure: the record keeps the class's.
        {kDeltaPm, "0", "30", "地面超压△Pm 0 kPa 必须大于 0 kPa", kDeltaPmInput},
    };
    for (const auto& c : cases) {
        G_EquivLoad = CEquivLoad();
        // Counting messages before each case proves every refusal shows exactly one message, with
        // no extra or repeated warnings.
        const std::size_t shownBefore = messages->shown().size();
        RunWizard([&](CDlgTabSheet& sheet) {
            CWizardPage* basic = PageOf(sheet, kBasic);
            if (c.tick) Click(basic, c.tick);
            Type(basic, c.id, c.typed);
            // Leaving the basic page runs its checks, and the refusal message appears at that
            // point.
            Show(sheet, kPcm);
            EXPECT_EQ(LastMessage(), c.message);
            // The page is brought back to read what it shows after refilling the refused field
            // from the record.
            Show(sheet, kBasic);
            EXPECT_EQ(Edit(basic, c.id)->text(), c.shown) << c.typed;
        });
        EXPECT_EQ(messages->shown().size(), shownBefore + 1) << c.typed;
    }
    // The last case does not touch the cover, so the record's 2.5 m default has survived.
    EXPECT_FLOAT_EQ(G_EquivLoad.m_fCover, 2.5f);
}

// The member of the ω step likewise, when its field is left: a plate of 0 mm
// once gave the roof a conventional dynamic factor of 1.92379e-06 and a nuclear
// one of 1.2 for 1.05. The page shows the last good value and the frequency and
// the factors of the Kd step stand.
TEST_F(Wizard, MembersNoBasementHasAreRefusedOnTheFrequencyStepAndTheFactorsStand) {
    const struct {
        // Beam rows switch the ω page to beam mode first, because the beam fields show only then.
        bool beam;
        int id;
        const char* typed;
        const char* shown;
        const char* message;
    } cases[] = {
        {false, kPlateThick, "0", "250", "板厚 0 mm 必须大于 0 mm"},
        {false, kPlateThick, "-250", "250", "板厚 -250 mm 必须大于 0 mm"},
        {false, kPlateA, "1e30", "6", "板a 1e30 m 不能超过 1000 m"},
        {false, kPlateB, "0", "6", "板b 0 m 必须大于 0 m"},
        {false, kUnitWeight, "0", "25", "容重 0 kN/m3 必须大于 0 kN/m3"},
        {true, kBeamSpan, "1001", "6", "梁计算跨度 1001 m 不能超过 1000 m"},
        {true, kBeamHeight, "0", "600", "梁高 0 mm 必须大于 0 mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.typed);
        G_EquivLoad = CEquivLoad();
        RunWizard([&](CDlgTabSheet& sheet) {
            CWizardPage* omega = Show(sheet, kOmegaTab);
            if (c.beam) Click(omega, kBeam);
            // The roof frequency before any typing, computed from the defaults. A refusal must
            // leave it at this value.
            const float omegaRoof = G_EquivLoad.m_fOmegaRoof;
            CWizardPage* kd = Show(sheet, kKd);
            // The Kd texts are read after the Kd page has been shown, so they reflect the current
            // frequency.
            const QString kd1 = Edit(kd, kKd1)->text(), kdc1 = Edit(kd, kKdc1)->text();
            const std::size_t seen = messages->shown().size();

            Show(sheet, kOmegaTab);
            Type(omega, c.id, c.typed);
            Leave(omega, c.id);
            EXPECT_EQ(LastMessage(), c.message);
            EXPECT_EQ(Edit(omega, c.id)->text(), c.shown);
            EXPECT_NEAR(G_EquivLoad.m_fOmegaRoof, omegaRoof, 1e-3);  // kept as the page shows it
            Show(sheet, kKd);
            EXPECT_EQ(Edit(kd, kKd1)->text(), kd1);
            EXPECT_EQ(Edit(kd, kKdc1)->text(), kdc1);
            // Exactly one message per refused entry.
            EXPECT_EQ(messages->shown().size(), seen + 1);
        });
    }
}

TEST_F(Wizard, OkOnTheBasicPageChangesNothing) {
    RunWizard([&](CDlgTabSheet& sheet) {
        CWizardPage* basic = PageOf(sheet, kBasic);
        Type(basic, kCover, "1.5");
        // The button named "1" (确   认) on the basic page neither closes the sheet nor stores the
        // typed cover. processEvents runs any handling that was queued by the click.
        sheet.findChild<QPushButton*>("1")->click();
        QApplication::processEvents();
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_FLOAT_EQ(G_EquivLoad.m_fCover, 2.5f);  // stored only when the page is left
        Show(sheet, kPcm);
        EXPECT_FLOAT_EQ(G_EquivLoad.m_fCover, 1.5f);
    });
}

TEST_F(Wizard, ThePchPageShowsTheGuardedAndTheDerivedSoilValues) {
    RunWizard([&](CDlgTabSheet& sheet) {
        CWizardPage* pch = Show(sheet, kPch);
        EXPECT_EQ(Edit(pch, kGamma)->text(), "2");
        // A ratio of 0 is refused by name and value, not taken as 0.001 unsaid.
        Type(pch, kGamma, "0");
        // Leaving γ runs its check, and the page then shows the record's 2 again.
        Leave(pch, kGamma);
        EXPECT_EQ(LastMessage(), "波速比γ 0 必须大于 0");
        EXPECT_EQ(Edit(pch, kGamma)->text(), "2");
        EXPECT_FALSE(Edit(pch, kPhRoof)->isEnabled());  // results are shown only
        // The Pch depth for the roof follows the record's 2.5 m cover.
        EXPECT_EQ(Edit(pch, kDepthRoof)->text(), "2.5");
    });

    G_EquivLoad = CEquivLoad();
    RunWizard([&](CDlgTabSheet& sheet) {
        // Ticking 饱和 alone does not change γ on the page. The next time a Pch field is left, the
        // page refills γ from the record, which now gives 1.5.
        Click(PageOf(sheet, kBasic), kSaturated);
        CWizardPage* pch = Show(sheet, kPch);
        EXPECT_EQ(Edit(pch, kGamma)->text(), "2");  // taken before the conventional stage
        Leave(pch, kV0);
        EXPECT_EQ(Edit(pch, kGamma)->text(), "1.5");
    });
}

TEST_F(Wizard, TheRoofCeAndKrFollowTheCoverWhateverIsTyped) {
    struct Case {
        const char* cover;
        const char* ce;
        const char* kr;
    };
    // The record derives the roof's Ce and Kr from the cover and overwrites whatever was typed. A
    // 2.5 m cover gives 0.9 and 1.5, and a 0.5 m cover gives 1 and 1.
    for (const Case& c : {Case{"2.5", "0.9", "1.5"}, Case{"0.5", "1", "1"}}) {
        G_EquivLoad = CEquivLoad();
        RunWizard([&](CDlgTabSheet& sheet) {
            // The cover is stored when Show leaves the basic page for Pci, which is before Ce and
            // Kr are typed.
            Type(PageOf(sheet, kBasic), kCover, c.cover);
            CWizardPage* pci = Show(sheet, kPci);
            Type(pci, kCeRoof, "0.7");
            Type(pci, kKrRoof, "3");
            sheet.findChild<QPushButton*>("1")->click();
            QApplication::processEvents();
            EXPECT_EQ(Edit(pci, kCeRoof)->text(), c.ce) << c.cover;
            EXPECT_EQ(Edit(pci, kKrRoof)->text(), c.kr) << c.cover;
        });
    }
}

TEST_F(Wizard, ThePciPageStoresItsSoilInputsWhenLeft) {
    RunWizard([&](CDlgTabSheet& sheet) {
        CWizardPage* pci = Show(sheet, kPci);
        const QString pc3 = Edit(pci, kPc3)->text();
        Type(pci, kEta, "0.4");
        // Leaving η stores it and refreshes the derived Pc3, which is η times Pc1. With η = 0.4,
        // Pc3 is 0.4 × Pc1, within 1e-3.
        Leave(pci, kEta);
        EXPECT_FLOAT_EQ(G_EquivLoad.m_fEta, 0.4f);
        EXPECT_NE(Edit(pci, kPc3)->text(), pc3);
        EXPECT_NEAR(Edit(pci, kPc3)->text().toFloat(), 0.4f * Edit(pci, kPc1)->text().toFloat(), 1e-3);
    });
}

TEST_F(Wizard, TheGroundWallIsNotComputedForTheHigherNuclearClasses) {
    struct Case {
        int nuclearClass;
        bool notComputed;
    };
    // Nuclear class indexes 2 and 4 leave the ground wall uncomputed, and index 1 computes it.
    // Where the wall is not computed, the 不计算 label takes the place of the nuclear results on both
    // pages. The conventional Qce2Gnd is shown in every case.
    for (const Case& c : {Case{2, true}, Case{4, true}, Case{1, false}}) {
        G_EquivLoad = CEquivLoad();
        RunWizard([&](CDlgTabSheet& sheet) {
            CWizardPage* basic = PageOf(sheet, kBasic);
            Click(basic, kPartWall);
            Choose(basic, kNuclearClass, c.nuclearClass);
            CWizardPage* pci = Show(sheet, kPci);
            EXPECT_EQ(Shown(pci, kNotComputed), c.notComputed) << c.nuclearClass;
            EXPECT_EQ(Shown(pci, kPc2Gnd), !c.notComputed) << c.nuclearClass;
            EXPECT_EQ(pci->Control<QLabel>(kNotComputed)->text(), "不计算");
            CWizardPage* qe = Show(sheet, kQe);
            EXPECT_EQ(Shown(qe, kNotComputed), c.notComputed) << c.nuclearClass;
            EXPECT_EQ(Shown(qe, kQe2Gnd), !c.notComputed) << c.nuclearClass;
            EXPECT_TRUE(Shown(qe, kQce2Gnd));
        });
    }
}

TEST_F(Wizard, TheQeiPageOfClassBHasNoNuclearRowsAndNoGoverningValues) {
    RunWizard([&](CDlgTabSheet& sheet) {
        // Class B has no nuclear rows, so only the conventional results are shown, formatted as
        // the record holds them.
        Click(PageOf(sheet, kBasic), kClassB);
        CWizardPage* qe = Show(sheet, kQe);
        EXPECT_FALSE(Shown(qe, kNuclearBlock));
        EXPECT_FALSE(Shown(qe, kQe1));
        EXPECT_FALSE(Shown(qe, kGoverning));
        EXPECT_TRUE(Shown(qe, kQce1));
        EXPECT_EQ(Edit(qe, kQce1)->text(), kv::ddx::FormatFloat(G_EquivLoad.m_fQce1));
    });
}

TEST_F(Wizard, TheQeiPageOfClassATakesTheLargerLoadOfTheTwoWeapons) {
    RunWizard([&](CDlgTabSheet& sheet) {
        CWizardPage* qe = Show(sheet, kQe);
        ASSERT_TRUE(Shown(qe, kGoverning));
        const CEquivLoad& r = G_EquivLoad;
        // For class A the roof's governing qei is the larger of the nuclear qe1 and the
        // conventional qce1. The floor takes qe3 directly.
        EXPECT_EQ(Edit(qe, kQeiRoof)->text(), kv::ddx::FormatFloat(std::max(r.m_fQe1, r.m_fQce1)));
        EXPECT_EQ(Edit(qe, kQeiFloor)->text(), kv::ddx::FormatFloat(r.m_fQe3));
        EXPECT_EQ(Edit(qe, kQe1)->text(), kv::ddx::FormatFloat(r.m_fQe1));
    });
}

TEST_F(Wizard, TheFrequencyPageRefusesAOneWaySlab) {
    RunWizard([&](CDlgTabSheet& sheet) {
        CWizardPage* omega = Show(sheet, kOmegaTab);
        // Automatic mode with the default plate: 6 m x 6 m, 250 mm, all edges fixed, C25.
        // The record keeps the frequency as the page shows it (six digits).
        const float square = CEquivLoad().CalOmegaPlate(6, 6, 0.25f, 25, 25, 2);
        // The frequency is a computed result, so the page shows it in a disabled box.
        EXPECT_NEAR(G_EquivLoad.m_fOmegaRoof, square, 1e-3);
        EXPECT_FALSE(Edit(omega, kOmegaRoof)->isEnabled());

        // With a = 6, b = 2.9 is refused as a one-way slab. Both the record and the shown
        // frequency stay at the square plate's value.
        Type(omega, kPlateB, "2.9");
        Leave(omega, kPlateB);
        EXPECT_EQ(LastMessage(), "单向板请按梁计算 !");
        EXPECT_NEAR(G_EquivLoad.m_fOmegaRoof, square, 1e-3);
        EXPECT_EQ(Edit(omega, kOmegaRoof)->text(), kv::ddx::FormatFloat(square));

        // b = 4 is accepted and the frequency is recomputed for a 6 m × 4 m plate.
        Type(omega, kPlateB, "4");
        Leave(omega, kPlateB);
        EXPECT_NEAR(G_EquivLoad.m_fOmegaRoof, CEquivLoad().CalOmegaPlate(6, 4, 0.25f, 25, 25, 2), 1e-3);

        // A beam: the third case of the list is case 3.
        Click(omega, kBeam);
        Choose(omega, kBeamCases, 2);
        // Beam case 3 with span 6, thickness 0.25 and height 0.6 (the page's other defaults). Beam
        // mode hides the plate fields and the floor frequency.
        EXPECT_NEAR(G_EquivLoad.m_fOmegaRoof, CEquivLoad().CalOmegaBeam(6, 25, 0.25f, 0.6f, 25, 3), 1e-3);
        EXPECT_FALSE(Shown(omega, kPlateA));
        EXPECT_FALSE(Shown(omega, kOmegaFloor));
    });
}

TEST_F(Wizard, TheManualFrequencyStandsAndReachesTheKdPage) {
    RunWizard([&](CDlgTabSheet& sheet) {
        Click(PageOf(sheet, kBasic), kPartWall);
        CWizardPage* omega = Show(sheet, kOmegaTab);
        // For the wall part the ω page shows the wall frequency. Its calculation fields appear
        // only in manual mode.
        EXPECT_TRUE(Shown(omega, kOmegaWall));
        EXPECT_FALSE(Shown(omega, kCalWall));
        Click(omega, kManual);
        EXPECT_TRUE(Shown(omega, kCalWall));
        Type(omega, kOmegaWall, "150");
        Type(omega, kPlateB, "9");  // no longer computed in this mode
        Leave(omega, kPlateB);
        // In manual mode an out-of-range b is no longer checked, so no message is shown in the
        // whole run.
        EXPECT_TRUE(messages->shown().empty());
        CWizardPage* kd = Show(sheet, kKd);
        EXPECT_EQ(Edit(kd, kOmegaWallShown)->text(), "150");
        // Kd2 comes from the wall's ductility ratio β2, the manual ω of 150, the wall rise time
        // and case 2.
        EXPECT_FLOAT_EQ(G_EquivLoad.m_fKd2, CEquivLoad().CalKd(G_EquivLoad.m_fBeta2, 150, G_EquivLoad.m_fRiseWall, 2));
        // A new ductility ratio gives the wall its new factor at once.
        const QString kd2 = Edit(kd, kKd2)->text();
        Type(kd, kBeta2, "1.2");
        // Leaving β2 stores it and recomputes Kd2 at once, using the same 150 frequency.
        Leave(kd, kBeta2);
        EXPECT_FLOAT_EQ(G_EquivLoad.m_fBeta2, 1.2f);
        EXPECT_NE(Edit(kd, kKd2)->text(), kd2);
        EXPECT_EQ(Edit(kd, kKd2)->text(), kv::ddx::FormatFloat(CEquivLoad().CalKd(1.2f, 150, G_EquivLoad.m_fRiseWall, 2)));
    });
}

TEST_F(Wizard, OutputReportWritesTheOutFile) {
    // The scripted save dialog answers with load.txt. The report itself is written beside it as
    // load.OUT.
    fileDialogs->Answer(dir.path() + "load.txt");
    RunWizard([&](CDlgTabSheet& sheet) {
        Click(PageOf(sheet, kBasic), kPartWall);
        Click(Show(sheet, kQe), kOutputReport);
    });
    // Exactly one file dialog is asked for, and the process service records exactly one file
    // opened. The recording service only logs it and launches nothing.
    ASSERT_EQ(fileDialogs->requests().size(), 1u);
    std::ifstream in(dir.path() + "load.OUT", std::ios::binary);
    ASSERT_TRUE(in) << "no report written";
    std::stringstream text;
    text << in.rdbuf();
    // The wall layout's title, in GBK: [人防地下室外墙...
    EXPECT_EQ(text.str().rfind("[\xC8\xCB\xB7\xC0\xB5\xD8\xCF\xC2\xCA\xD2\xCD\xE2\xC7\xBD", 0), 0u);
    ASSERT_EQ(processes->opened.size(), 1u);
}

// The wizard as the menu of the single-calculation mode opens it, with the
// program folder's pictures. KV_SCREENSHOT names a file to keep the basic page
// for a look (run under Xvfb with QT_QPA_PLATFORM=xcb for the whole screen too).
TEST_F(Wizard, TheLoadMenuOpensTheWizardOnItsBasicPage) {
    // The program folder is pointed at the resources so the wizard finds its pictures. It is
    // cleared at the end so other tests do not pick it up.
    G_strExePath = std::string(KV_RESOURCES) + "/";
    frame->show();
    // After OnDxjs the menu bar must hold a menu whose text starts with 荷载计算 and an item 地下室公式
    // inside it. The search keeps the last match.
    frame->OnDxjs();
    QAction* formula = nullptr;
    for (QAction* menu : frame->menuBar()->actions())
        if (menu->menu() && menu->text().startsWith("荷载计算"))
            for (QAction* item : menu->menu()->actions())
                if (item->text() == "地下室公式") formula = item;
    ASSERT_NE(formula, nullptr);
    // Command UI states are refreshed before the item's enabled state is checked.
    frame->UpdateCommandUI();
    EXPECT_TRUE(formula->isEnabled());

    bool opened = false;
    // Polls for the modal sheet the same way RunWizard does, at 50 ms, inside the modal loop that
    // trigger() enters.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        auto* sheet = qobject_cast<CDlgTabSheet*>(QApplication::activeModalWidget());
        if (!sheet) return;
        timer->stop();
        opened = true;
        EXPECT_TRUE(sheet->Page(kBasic)->isVisible());
        EXPECT_FALSE(PageOf(*sheet, kBasic)->Control<QToolButton>(kSamplePicture)->icon().isNull());
        EXPECT_EQ(sheet->windowTitle(), "防空地下室等效荷载公式计算 (甲类,顶底板)");
        // Optional: with KV_SCREENSHOT set, the page is painted after pending events and saved to
        // that path. Under the xcb platform the whole screen is saved as well, with a .screen.png
        // suffix.
        if (const char* path = std::getenv("KV_SCREENSHOT")) {
            QApplication::processEvents();
            EXPECT_TRUE(sheet->grab().save(QString::fromLocal8Bit(path)));
            if (QGuiApplication::platformName() == "xcb")
                QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(path) + ".screen.png");
        }
        sheet->findChild<QPushButton*>("2")->click();
    });
    timer->start(50);
    formula->trigger();
    delete timer;
    EXPECT_TRUE(opened);
    frame->CloseAllDocuments();
    G_strExePath.clear();
}

// Every picture name the pages use must exist as a PNG in the resources' pictures folder and be
// more than 100 px wide. A tiny or missing file fails by name.
TEST(WizardPictures, EveryPictureThePagesNameIsShipped) {
    kv::test::EnsureQtApp();
    for (const char* name : {"IDB_BITMAP_SAMPLE", "IDB_BITMAP_SAMPLE1", "IDB_BITMAP_SOIL", "IDB_BITMAP_SOIL1",
                             "IDB_BITMAP_CYXS", "IDB_BITMAP_WQCE", "IDB_BITMAP_WQ2CE", "IDB_BITMAP_WQCN",
                             "IDB_BITMAP_WQCN1", "IDB_BITMAP_BEITA", "IDB_BITMAP_BEITA_C"}) {
        QImage picture(QString::fromUtf8(KV_RESOURCES) + "/pictures/" + name + ".png");
        EXPECT_FALSE(picture.isNull()) << name;
        EXPECT_GT(picture.width(), 100) << name;
    }
}

TEST(WizardPictures, SupportCasesAreDrawnAndThePlatesFitTheirField) {
    kv::test::EnsureQtApp();
    // The support-case pictures must be registered before LoadBmpResource can find their ids. The
    // ids run consecutively from IDB_BEAM_CASE1 and IDB_PLATE_CASE1.
    RegisterSupportCasePictures();
    for (int i = 0; i < kBeamCaseCount; ++i) EXPECT_FALSE(LoadBmpResource(IDB_BEAM_CASE1 + i).isNull()) << i;
    for (int i = 0; i < kPlateCaseCount; ++i) {
        const QPixmap plate = LoadBmpResource(IDB_PLATE_CASE1 + i);
        EXPECT_FALSE(plate.isNull()) << i;
        // A plate picture taller than 42 px would not fit its field on the ω page.
        EXPECT_LE(plate.height(), 42) << i;
    }
    // The cases differ: no two beam pictures are the same drawing.
    for (int i = 0; i < kBeamCaseCount; ++i)
        for (int j = i + 1; j < kBeamCaseCount; ++j)
            EXPECT_NE(LoadBmpResource(IDB_BEAM_CASE1 + i).toImage(), LoadBmpResource(IDB_BEAM_CASE1 + j).toImage())
                << i << " " << j;
}

// Every input of every step, in the two member groups that show them, found by
// the walk itself and fed the slips: each is refused once by field and value —
// as the basic page is left, or at 确   认 on a step — or held inside its range.
TEST_F(Wizard, EveryInputOfEveryStepTakesTheSlipsByName) {
    // The number of fields the walk is expected to find refused on each page, per member group.
    struct Counts {
        int basic, pch, pci, plate, beam, kd;
    };
    for (bool wall : {false, true}) {
        SCOPED_TRACE(wall ? "外墙" : "顶底板");
        G_EquivLoad = CEquivLoad();
        // The wall and the 顶板 groups show different fields. The wall has more Pci inputs and fewer
        // Pch inputs, among others.
        const Counts want = wall ? Counts{6, 3, 7, 4, 5, 4} : Counts{6, 4, 3, 4, 5, 2};
        RunWizard([&](CDlgTabSheet& sheet) {
            CWizardPage* basic = PageOf(sheet, kBasic);
            if (wall) Click(basic, kPartWall);
            // ΔPm, C and R show when 输入 is ticked, the air content for saturated soil.
            for (int tick : {kSaturated, kDeltaPmInput, kChargeInput, kDistanceInput}) Click(basic, tick);
            // The pages put the record's value back in place of an entry they
            // refuse: a slip whose value is not what the page then shows must
            // have been told of. The record derives the roof's Ce and Kr, and γ
            // on saturated soil, whatever is typed.
            int watched = 0;
            // Wraps the walk's press action. Before the press it notes the focused edit, its text
            // and the message count. After the press it requires the value to be unchanged or a
            // message to have been shown. Ce, Kr and γ are skipped because the record overwrites
            // them.
            auto told = [&](const std::function<void()>& press) {
                return [&, press] {
                    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                    const std::string typed = edit ? edit->text().toStdString() : "";
                    const std::size_t seen = messages->shown().size();
                    press();
                    if (!edit || edit->objectName() == QString::number(kCeRoof) ||
                        edit->objectName() == QString::number(kKrRoof) || edit->objectName() == QString::number(kGamma))
                        return;
                    // Counts checked presses. Requiring more than 200 proves the walk really typed
                    // into many fields.
                    ++watched;
                    double before = 0, now = 0;
                    const bool same = kv::check::ReadNumber(typed, before) &&
                                      kv::check::ReadNumber(edit->text().toStdString(), now) &&
                                      static_cast<float>(before) == static_cast<float>(now);
                    EXPECT_TRUE(same || messages->shown().size() > seen)
                        << edit->objectName().toStdString() << ": \"" << typed << "\" became \""
                        << edit->text().toStdString() << "\" without a word";
                };
            };
            // The page filled again from the record, as it is when brought forward.
            auto showRecord = [](CWizardPage* page) {
                if (auto* basicPage = dynamic_cast<CPageBasicInfo*>(page))
                    basicPage->LoadFromRecord();
                else if (auto* step = dynamic_cast<CStepPage*>(page))
                    step->LoadFromRecord();
                else if (auto* omega = dynamic_cast<CPageOmega*>(page))
                    omega->LoadFromRecord();
                else
                    ADD_FAILURE() << "no record view for page " << page->objectName().toStdString();
            };
            // Brings the tab forward and walks every field of that page, returning the count
            // checked against `want`. For Ce, Kr and γ the kept value is NaN rather than the typed
            // one, because the record overwrites them.
            auto walk = [&](Tab tab, const std::function<void()>& press) {
                CWizardPage* page = Show(sheet, tab);
                return kv::test::WalkEveryField({.dialog = page,
                                                 .press = told(press),
                                                 .itemFolder = dir.path(),
                                                 .messages = messages,
                                                 .skip = nullptr,
                                                 .showRecord = [&showRecord, page] { showRecord(page); },
                                                 .kept = [](const QWidget* field, double typed) {
                                                     const QString id = field->objectName();
                                                     const bool derived = id == QString::number(kCeRoof) ||
                                                                          id == QString::number(kKrRoof) ||
                                                                          id == QString::number(kGamma);
                                                     return derived ? std::nan("") : typed;
                                                 }});
            };
            // Presses 确   认 and lets the queued handling run. Each step page checks its inputs at
            // that point.
            auto ok = [&sheet] {
                sheet.findChild<QPushButton*>("1")->click();
                QApplication::processEvents();
            };
            // The basic page checks its inputs when it is left, so its press shows Pcm and then
            // returns, using the comma operator to keep the order.
            EXPECT_EQ(walk(kBasic, [&] { Show(sheet, kPcm), Show(sheet, kBasic); }), want.basic);
            // The Pcm and qei pages are expected to refuse no field at all.
            EXPECT_EQ(walk(kPcm, ok), 0);
            EXPECT_EQ(walk(kPch, ok), want.pch);
            EXPECT_EQ(walk(kPci, ok), want.pci);
            EXPECT_EQ(walk(kOmegaTab, ok), want.plate);  // 板, 自动计算: the frequencies are worked out
            // Switching to beam and manual mode brings up the beam group of fields for the second
            // ω walk.
            CWizardPage* omega = Show(sheet, kOmegaTab);
            Click(omega, kBeam);
            Click(omega, kManual);
            EXPECT_EQ(walk(kOmegaTab, ok), want.beam);
            EXPECT_EQ(walk(kKd, ok), want.kd);
            EXPECT_EQ(walk(kQe, ok), 0);
            EXPECT_GT(watched, 200);
        });
    }
}

}  // namespace

