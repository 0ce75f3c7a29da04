/*
 * Drives CMainFrame under a Qt application with gtest, checking its toolbars and menus, its modes
 * (project, report, single calculation), command enabling and nested dispatch, MDI window layout,
 * the clean-up of single-calculation runs, work-setting switches, help, printing and start-up
 * through CKVApp. MainFrameTest's SetUp installs a scripted message service, resets the global
 * work setting, module table, work path and switch state, then builds a fresh frame. TearDown
 * destroys that frame before restoring the old service. Tests plug behaviour in through
 * SetCommandHandler, SetCommandUpdate and SetProjectLink, dispatch with SendCommand, then read
 * frame members and globals such as G_pBbView, G_WorkSet and G_ModuleNum. StartUpTest runs
 * CKVApp::InitInstance against a temporary config home.
 */
#include "app/commandids.h"
#include "app/kvapp.h"
#include "app/mainframe.h"
#include "app/moduletable.h"
#include "app/worksetting.h"
#include "base/error.h"
#include "base/globals.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "platform/ui/printer.h"
#include "support/env_guard.h"
#include "support/qt_app.h"
#include "support/temp_folder.h"
#include "views/bbdoc.h"
#include "views/bbview.h"
#include "views/childframe.h"
#include "views/cxview.h"

#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QLineEdit>
#include <QMdiArea>
#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

using namespace kv::cmd;

// Fixture shared by the frame tests. The globals it resets live for the whole test process, so
// every test starts from setting 0, its module table and a fixed work path, whatever an earlier
// test left behind.
class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::test::EnsureQtApp();
        // Ini files are looked up in the kv/ subfolder of the temporary config home. IniExists
        // appends a bare file name to this string, so it has to end with a slash.
        configFolder_ = config_ / "kv/";
        auto messages = std::make_unique<kv::platform::ScriptedMessageService>();
        // A raw pointer is kept so tests can queue answers and read what was shown. The service
        // itself is owned by the installer.
        messages_ = messages.get();
        // The previous service comes back so TearDown can reinstall it.
        oldMessages_ = kv::platform::InstallMessageService(std::move(messages));
        // Setting 0 and its module table are restored before the frame is built, because the frame
        // reads them while it is being constructed.
        G_WorkSet = 0;
        SetModuleTable(0);
        G_strWorkPath = "/projects/basement/";
        // Clears any switch left half done, so that `switching` starts at zero.
        kv::app::WorkSetSwitch() = {};
        // Built last, so the frame sees the globals reset above.
        frame_ = std::make_unique<CMainFrame>();
    }
    void TearDown() override {
        // The frame is destroyed while the scripted service is still installed. Anything it shows
        // while closing goes to the script, not to the restored service.
        frame_.reset();
        kv::platform::InstallMessageService(std::move(oldMessages_));
        // Put back after the frame is gone, in case a test switched settings and left another
        // table in place.
        SetModuleTable(0);
        G_WorkSet = 0;
    }

    bool IniExists(const char* name) const { return std::filesystem::exists(configFolder_ + name); }
    // Top-level menu texts in bar order, with their & accelerator markers, so they can be compared
    // literally.
    std::vector<QString> MenuTitles() const {
        std::vector<QString> titles;
        for (QAction* a : frame_->menuBar()->actions()) titles.push_back(a->text());
        return titles;
    }
    // The module commands not available as the frame starts, each once.
    std::vector<int> GreyModuleCommands() const {
        // Ids are gathered from every QAction under the frame, menu items and bar buttons alike.
        // The same id can sit on several actions, so std::find keeps only its first appearance, in
        // findChildren order. Callers take the first few as distinct commands that start grey.
        std::vector<int> ids;
        for (QAction* a : frame_->findChildren<QAction*>())
            if (const int id = a->data().toInt(); id >= 32809 && id < 32900 && !frame_->IsCommandEnabled(id) &&
                                                   std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
        return ids;
    }
    // A bar's command ids in button order, read from each action's data.
    std::vector<int> ButtonIds(int bar) const {
        std::vector<int> ids;
        for (QAction* a : frame_->ToolBar(bar)->actions()) ids.push_back(a->data().toInt());
        return ids;
    }
    // Uses isHidden rather than isVisible, so the check also works before the frame itself is
    // shown; isVisible is false for every child of an unshown window.
    void ExpectBars(bool start, bool report, bool member, bool load) const {
        EXPECT_EQ(!frame_->ToolBar(136)->isHidden(), start);
        EXPECT_EQ(!frame_->ToolBar(193)->isHidden(), report);
        EXPECT_EQ(!frame_->ToolBar(191)->isHidden(), member);
        EXPECT_EQ(!frame_->ToolBar(192)->isHidden(), load);
    }

    kv::test::TempFolder config_;
    kv::test::EnvGuard configHome_{"XDG_CONFIG_HOME", config_.path()};
    std::string configFolder_;
    kv::platform::ScriptedMessageService* messages_ = nullptr;
    std::unique_ptr<kv::platform::MessageService> oldMessages_;
    std::unique_ptr<CMainFrame> frame_;
};

// The ids are compared as whole ordered vectors, so adding, removing or moving any button breaks
// this test.
TEST_F(MainFrameTest, ToolbarsCarryTheirCommandsInOrder) {
    EXPECT_EQ(ButtonIds(136), (std::vector<int>{57665, 32842, 32836, 32837, 57013, 57014, 57015, 57016, 57017,
                                                57018, 57019}));
    EXPECT_EQ(ButtonIds(193), (std::vector<int>{32838, 32839, 32840, 32869}));
    EXPECT_EQ(ButtonIds(191), (std::vector<int>{32838, 32809, 32844, 32846, 32788, 32845, 32794, 32843, 32810,
                                                32811, 32812, 32830, 32793, 32796, 32786}));
    EXPECT_EQ(ButtonIds(192), (std::vector<int>{32774, 32783, 32772, 32775, 32776, 32777, 32778}));
    EXPECT_EQ(frame_->ToolBar(191)->windowTitle().toStdString(), "人防内力配筋计算");
    EXPECT_EQ(frame_->ToolBar(192)->windowTitle().toStdString(), "人防荷载计算[GB50038-2005]");
}

TEST_F(MainFrameTest, EachModeShowsItsBarsAndMenu) {
    // Marks a project as open without opening one. UpdateCommandUI then re-evaluates enabling and
    // bar visibility, because neither changes until an update pass runs.
    frame_->m_bProjectOpen = 1;
    frame_->UpdateCommandUI();
    // Start: project mode, no window, the main frame's own menu.
    ExpectBars(true, false, false, true);
    EXPECT_EQ(frame_->CurrentMenuId(), 136);
    EXPECT_EQ(MenuTitles(), (std::vector<QString>{"文件(&F)", "显示控制(&D)", "帮助"}));

    // In report mode the project flag clears, only the report bar shows, and exactly one report
    // window opens.
    frame_->SendCommand(kJss);
    EXPECT_EQ(frame_->m_nMode, CMainFrame::kModeReport);
    EXPECT_EQ(frame_->m_bProjectMode, 0);
    ExpectBars(false, true, false, false);
    ASSERT_EQ(frame_->Windows().size(), 1u);
    EXPECT_EQ(frame_->Windows()[0]->TemplateId(), kTemplateReport);
    EXPECT_EQ(MenuTitles(), (std::vector<QString>{"控制[&C]", "计算书[&J]", "文字编辑[&T]", "帮助"}));

    // Returning to project mode first closes the report window, so kDxjs starts from project mode.
    frame_->SendCommand(kBackToProject);
    frame_->SendCommand(kDxjs);
    EXPECT_EQ(frame_->m_nMode, CMainFrame::kModeSingle);
    EXPECT_EQ(frame_->m_bProjectMode, 0);
    ExpectBars(false, false, true, true);
    ASSERT_EQ(frame_->Windows().size(), 1u);
    EXPECT_EQ(frame_->Windows()[0]->TemplateId(), kTemplateSingle);
    EXPECT_EQ(MenuTitles(), (std::vector<QString>{"控制(&C)", "荷载计算[&H]", "内力配筋[&N]", "图形查询[&G]",
                                                  "文字编辑[&T]", "帮助"}));

    // 返回 with no module chosen: every window closes and none opens.
    frame_->SendCommand(kBackToProject);
    EXPECT_EQ(frame_->m_nMode, CMainFrame::kModeProject);
    EXPECT_EQ(frame_->m_bProjectMode, 1);
    ExpectBars(true, false, false, true);
    EXPECT_TRUE(frame_->Windows().empty());
    EXPECT_EQ(frame_->CurrentMenuId(), 136);
}

TEST_F(MainFrameTest, ProjectCommandsWorkOnlyWhileAProjectIsOpen) {
    // Counts handler runs, to prove that a disabled command never reaches its handler.
    int selects = 0;
    frame_->SetCommandHandler(kSelectItems, [&] { ++selects; });
    // Every menu item and button of the command, all in one state.
    auto actionsEnabled = [&](int id) {
        int enabled = 0, count = 0;
        for (QAction* a : frame_->findChildren<QAction*>())
            if (a->data().toInt() == id) ++count, enabled += a->isEnabled();
        EXPECT_GT(count, 0);
        EXPECT_TRUE(enabled == 0 || enabled == count) << id;
        return enabled == count;
    };
    for (int id : {kJss, kDxjs, kSelectItems}) {
        EXPECT_FALSE(frame_->IsCommandEnabled(id)) << id;
        EXPECT_FALSE(actionsEnabled(id)) << id;
        // Sending a disabled command has to do nothing. The checks after the loop show the mode
        // unchanged, no window opened and the handler not run.
        frame_->SendCommand(id);
    }
    EXPECT_EQ(frame_->m_nMode, CMainFrame::kModeProject);
    EXPECT_TRUE(frame_->Windows().empty());
    EXPECT_EQ(selects, 0);

    // Opening the project and running an update pass turns all three commands on.
    frame_->m_bProjectOpen = 1;
    frame_->UpdateCommandUI();
    for (int id : {kJss, kDxjs, kSelectItems}) {
        EXPECT_TRUE(frame_->IsCommandEnabled(id)) << id;
        EXPECT_TRUE(actionsEnabled(id)) << id;
    }
    frame_->SendCommand(kSelectItems);
    EXPECT_EQ(selects, 1);
}

TEST_F(MainFrameTest, CommandsWithoutAHandlerAreDisabled) {
    // The module commands arrive with their modules; until then their buttons are grey.
    EXPECT_FALSE(frame_->IsCommandEnabled(32809));
    int runs = 0;
    frame_->SetCommandHandler(32809, [&] { ++runs; });
    // Registering a handler enables the command at once, with no update pass in between.
    EXPECT_TRUE(frame_->IsCommandEnabled(32809));
    frame_->SendCommand(32809);
    EXPECT_EQ(runs, 1);
}

TEST_F(MainFrameTest, ACommandSentFromAnothersHandlerLeavesTheBarsUpToDateOnce) {
    // Three commands not available as the frame starts: the first's handler sends
    // the second, whose run makes the third available. Every question of the
    // bars may ask the clipboard's owner (a round trip to the display): they
    // are brought up to date once, after the outer command, and then show it.
    const std::vector<int> ids = GreyModuleCommands();
    // Three distinct grey commands are needed; the frame has to define at least that many.
    ASSERT_GE(ids.size(), 3u);
    const int outer = ids[0], inner = ids[1], shown = ids[2];
    bool ready = false;
    int asked = 0;
    // The shown command gets a no-op handler so it is not disabled for lack of one. Its update
    // handler alone decides whether it shows as available.
    frame_->SetCommandHandler(shown, [] {});
    frame_->SetCommandUpdate(shown, [&](CCmdUI& ui) {
        ++asked;
        ui.enabled = ready;
    });
    frame_->SetCommandHandler(inner, [&] { ready = true; });
    frame_->SetCommandHandler(outer, [&] { frame_->SendCommand(inner); });
    // Both dispatching commands report enabled. Without that, SendCommand would refuse them, as
    // the previous test showed.
    for (int id : {outer, inner}) frame_->SetCommandUpdate(id, [](CCmdUI& ui) { ui.enabled = true; });
    int actions = 0;
    // The number of actions carrying the shown id. One pass of the bars asks its update handler
    // once per action.
    for (QAction* a : frame_->findChildren<QAction*>()) actions += a->data().toInt() == shown;
    // Zeroed after setup, so only the update passes caused by the dispatch are counted.
    asked = 0;
    frame_->SendCommand(outer);
    // Exactly one pass. Say the shown id sits on one menu item and one button: actions is 2. A
    // pass after the inner command and another after the outer would make asked 4.
    EXPECT_EQ(asked, actions);  // one pass of the bars
    for (QAction* a : frame_->findChildren<QAction*>())
        if (a->data().toInt() == shown) EXPECT_TRUE(a->isEnabled());
}

TEST_F(MainFrameTest, BarsAreCurrentAfterNestedCommandsHowEverTheInnerOnesEnd) {
    // Three commands grey as the frame starts and a fourth the innermost makes
    // available: sent one from another's handler, the innermost run from a
    // modal dialog or throwing (caught by the one that sent it), the bars show
    // the fourth available once the outermost returns, and a command after it
    // brings the bars up to date again.
    const std::vector<int> ids = GreyModuleCommands();
    // The fourth grey command is the one whose availability the innermost handler changes.
    ASSERT_GE(ids.size(), 4u);
    const int outer = ids[0], middle = ids[1], inner = ids[2], shown = ids[3];
    // Every action of the fourth (menu and bar) shows `enabled`.
    auto barsShow = [&](bool enabled) {
        int actions = 0, showing = 0;
        for (QAction* a : frame_->findChildren<QAction*>())
            if (a->data().toInt() == shown) ++actions, showing += a->isEnabled() == enabled;
        return actions > 0 && showing == actions;
    };
    enum class End { Normally, InADialog, Throwing };
    // Each way of ending re-registers every handler, because the lambdas capture this iteration's
    // `ready` and `end`.
    for (const End end : {End::Normally, End::InADialog, End::Throwing}) {
        bool ready = false;
        frame_->SetCommandHandler(shown, [] {});
        frame_->SetCommandUpdate(shown, [&](CCmdUI& ui) { ui.enabled = ready; });
        frame_->SetCommandHandler(inner, [&, end] {
            if (end == End::InADialog) {
                QDialog dialog(frame_.get());
                // The zero-delay timer fires inside dialog.exec's own event loop. It sets `ready`
                // and accepts, so the handler returns only after a nested modal loop has run.
                QTimer::singleShot(0, &dialog, [&] {
                    ready = true;
                    dialog.accept();
                });
                dialog.exec();
                return;
            }
            ready = true;
            // `ready` is set before the throw, so the bars have to show the change even though the
            // inner dispatch unwinds by exception.
            if (end == End::Throwing) throw std::runtime_error("inner");
        });
        frame_->SetCommandHandler(middle, [&] {
            // The middle handler swallows the inner exception, so the outer SendCommand returns
            // normally and its update pass is what must show the fourth command.
            try {
                frame_->SendCommand(inner);
            } catch (const std::runtime_error&) {
            }
        });
        frame_->SetCommandHandler(outer, [&] { frame_->SendCommand(middle); });
        for (int id : {outer, middle, inner}) frame_->SetCommandUpdate(id, [](CCmdUI& ui) { ui.enabled = true; });
        // Precondition: the fourth command shows grey before the nested dispatch.
        ASSERT_TRUE(barsShow(false));
        frame_->SendCommand(outer);
        EXPECT_TRUE(barsShow(true)) << static_cast<int>(end);
        // After each ending, a fresh top-level command must still bring the bars up to date. A
        // dispatch left in a nested state would leave the fourth command showing available here.
        ready = false;
        frame_->SendCommand(shown);
        EXPECT_TRUE(barsShow(false)) << static_cast<int>(end);
    }
}

TEST_F(MainFrameTest, ReturningToProjectOpensOneWindowPerChosenModule) {
    std::vector<int> filled;
    // The project link's first part picks the module rows that get a window, here rows 0, 3 and
    // 15. The second part is called with each new document, and the third (empty here) is the
    // project save used by other tests.
    frame_->SetProjectLink({[](int row) { return row == 0 || row == 3 || row == 15; },
                            [&](CBbDoc_KV& doc) { filled.push_back(doc.m_nModule); }, {}});
    // Shown, so the child windows get real positions for the cascade check below.
    frame_->show();
    frame_->SendCommand(kBackToProject);
    auto windows = frame_->Windows();
    ASSERT_EQ(windows.size(), 3u);
    // The expected titles belong to rows 0, 3 and 15 of setting 0's module table, in the order the
    // windows were opened.
    const char* titles[] = {"顶板", "临空墙", "柱截面配筋"};
    const int rows[] = {0, 3, 15};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(windows[i]->TemplateId(), kTemplateProject);
        EXPECT_EQ(windows[i]->GetDocument()->GetTitle().toStdString(), titles[i]);
        EXPECT_EQ(windows[i]->windowTitle().toStdString(), titles[i]);
        EXPECT_EQ(windows[i]->GetDocument()->m_nModule, rows[i]);
    }
    EXPECT_EQ(filled, (std::vector<int>{0, 3, 15}));
    // Project windows bring menu 129. With none open the frame uses 136.
    EXPECT_EQ(frame_->CurrentMenuId(), 129);
    // Cascaded: each window starts lower and further right than the one before.
    EXPECT_LT(windows[0]->pos().y(), windows[1]->pos().y());
    EXPECT_LT(windows[1]->pos().y(), windows[2]->pos().y());
}

TEST_F(MainFrameTest, TilingSevenProjectWindowsKeepsTheFrameAndEveryTileInsideIt) {
    frame_->SetProjectLink({[](int row) { return row < 7; }, {}, {}});
    // The frame fills the screen's free area, so tiling must neither grow it nor push any tile
    // past the viewport.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    frame_->setGeometry(screen);
    frame_->show();
    frame_->SendCommand(kBackToProject);
    ASSERT_EQ(frame_->Windows().size(), 7u);
    const QSize before = frame_->size();
    for (int command : {kWindowTileHorz, kWindowTileVert}) {
        SCOPED_TRACE(command);
        frame_->SendCommand(command);
        // Lets the MDI area apply the new geometry before anything is measured.
        QApplication::processEvents();
        EXPECT_EQ(frame_->size(), before);
        // The MDI area is found by its object name, and tiles are measured against its viewport,
        // not the frame.
        const QRect area = frame_->findChild<QMdiArea*>("MDIClient")->viewport()->rect();
        QRegion covered;
        for (CChildFrameBase* w : frame_->Windows()) {
            EXPECT_TRUE(area.contains(w->geometry())) << w->windowTitle().toStdString();
            // Each tile is checked against the union of those before it, so any overlap fails. The
            // final equality then proves there are no gaps.
            EXPECT_FALSE(covered.intersects(w->geometry())) << w->windowTitle().toStdString();
            covered += w->geometry();
        }
        // The tiles fill the area.
        EXPECT_EQ(covered, QRegion(area));
    }
    // KV_SCREENSHOT_DIR names a folder for a picture of the screen (under
    // xvfb-run with QT_QPA_PLATFORM=xcb).
    if (const char* shots = std::getenv("KV_SCREENSHOT_DIR")) {
        // Several event passes let the windows finish painting before the screen is grabbed.
        // grabWindow(0) takes the whole screen.
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shots) + "/tiled-seven.png");
    }
}

// A maximised window fills the area and follows it as the frame is made
// smaller and larger again: nothing of it (the report's scroll bar, the bar's
// last buttons) lies beyond the frame's edge.
TEST_F(MainFrameTest, AMaximisedWindowFollowsTheFrameAsItShrinksAndGrows) {
    frame_->m_bProjectOpen = 1;
    frame_->SetProjectLink({[](int row) { return row == 0 || row == 3 || row == 15; }, {}, {}});
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // One case per mode: project via 返回, single calculation via kDxjs, report via kJss. Each is
    // paired with the template its last window must have.
    const struct {
        int command;
        int templateId;
    } cases[] = {{kBackToProject, kTemplateProject}, {kDxjs, kTemplateSingle}, {kJss, kTemplateReport}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateId);
        // 返回 first closes the previous case's windows and returns to project mode, from which
        // kDxjs and kJss may be sent.
        frame_->SendCommand(kBackToProject);
        frame_->SendCommand(c.command);
        ASSERT_FALSE(frame_->Windows().empty());
        CChildFrameBase* child = frame_->Windows().back();
        ASSERT_EQ(child->TemplateId(), c.templateId);
        frame_->setGeometry(screen);
        // Maximise the frame, maximise the child inside it, then restore the frame. Events run
        // between steps so each state is applied before the next. The child must stay maximised
        // across the frame's later resizes.
        frame_->showMaximized();
        QApplication::processEvents();
        child->showMaximized();
        QApplication::processEvents();
        frame_->showNormal();
        QApplication::processEvents();
        const QWidget* area = frame_->findChild<QMdiArea*>("MDIClient")->viewport();
        // Three shrinking sizes, then back to the full free area, to check that the child follows
        // both ways.
        for (const QSize size : {QSize(800, 560), QSize(640, 420), QSize(420, 300), screen.size()}) {
            SCOPED_TRACE(size.width());
            frame_->resize(size);
            QApplication::processEvents();
            // A frame cannot shrink below its minimum size hint. The allowed width is the larger
            // of the two; with a hint of 700 and a request of 640, up to 700 passes.
            EXPECT_LE(frame_->width(), std::max(size.width(), frame_->minimumSizeHint().width()));
            // The maximised child must track the viewport exactly at every size.
            EXPECT_TRUE(child->isMaximized());
            EXPECT_EQ(child->geometry(), area->rect());
            // Only small frames get the strict checks, and there the frame must really have taken
            // the requested width.
            if (size.width() <= 800) {
                // A small screen's frame: the report with its scroll bar and every
                // button of the window's bar (插入CAD and WORD last) in sight.
                EXPECT_EQ(frame_->width(), size.width());
                // The report view and every push button in the child must lie wholly inside the
                // viewport. A missing report view fails the ASSERT below rather than being
                // skipped.
                std::vector<const QWidget*> reached = {child->findChild<CBbView_KV*>()};
                for (const QPushButton* button : child->findChildren<QPushButton*>()) reached.push_back(button);
                for (const QWidget* w : reached) {
                    ASSERT_NE(w, nullptr);
                    SCOPED_TRACE(w->objectName().toStdString());
                    EXPECT_TRUE(w->isVisibleTo(child));
                    EXPECT_TRUE(area->rect().contains(QRect(w->mapTo(area, QPoint()), w->size())))
                        << "the right edge at " << w->mapTo(area, QPoint(w->width(), 0)).x() << " of "
                        << area->width();
                }
                // The bar's combos yield their width first: no button is cut or
                // lies over its neighbour.
                const auto* bar = child->findChild<QWidget*>(QString::number(kDialogBar));
                // At 420 wide the buttons cannot all fit, so the layout checks apply only from 640
                // up.
                if (bar && size.width() >= 640) {
                    int right = 0;
                    // Walks the bar's layout from left to right. Each widget has to start at or
                    // after the previous one's right edge, and buttons keep at least their size
                    // hint while the combos give up width.
                    for (int i = 0; i < bar->layout()->count(); ++i) {
                        const QWidget* w = bar->layout()->itemAt(i)->widget();
                        SCOPED_TRACE(w->objectName().toStdString());
                        EXPECT_GE(w->x(), right) << "over the one before it";
                        right = w->geometry().right();
                        if (qobject_cast<const QPushButton*>(w)) {
                            EXPECT_GE(w->width(), w->sizeHint().width());
                        }
                    }
                    // The last widget's right edge must stay within the bar.
                    EXPECT_LE(right, bar->width());
                }
            }
            // KV_SCREENSHOT_DIR: a picture of the frame made smaller (under
            // xvfb-run with QT_QPA_PLATFORM=xcb).
            if (const char* shots = std::getenv("KV_SCREENSHOT_DIR"); shots && size.width() == 640) {
                for (int i = 0; i < 20; ++i) QApplication::processEvents();
                frame_->grab().save(QString("%1/maximised-%2.png").arg(QString::fromLocal8Bit(shots)).arg(c.templateId));
            }
        }
    }
}

// Single calculation works on loose data under the stem NONAME: what its runs
// wrote into the project folder goes when the mode ends, by 返回 or by closing.
TEST_F(MainFrameTest, SingleCalculationLeavesNoFilesOfItsRunsInTheProjectFolder) {
    // A temporary folder stands in as the work folder, so only this test's files are in it.
    kv::test::TempFolder work;
    G_strWorkPath = work.path();
    // Written before the mode starts: a NONAME file the user already had, and an item file. Both
    // must survive.
    work.Write("NONAME.WQ", "saved by the user before");
    work.Write("&KV_0001.dat", "an item");
    frame_->m_bProjectOpen = 1;
    frame_->show();
    frame_->SendCommand(kDxjs);
    ASSERT_EQ(frame_->m_nMode, CMainFrame::kModeSingle);
    // Written during the mode, in mixed case, like a run's output.
    for (const char* f : {"NONAME.dat", "NONAME_QIANG.DXF", "noname_qiang.rtf", "NONAMEJT_JZL.DXF"}) work.Write(f, "run");
    frame_->SendCommand(kBackToProject);
    // All of them go when 返回 ends the mode.
    for (const char* f : {"NONAME.dat", "NONAME_QIANG.DXF", "noname_qiang.rtf", "NONAMEJT_JZL.DXF"})
        EXPECT_FALSE(work.Exists(f)) << f;
    // A NONAME file that existed before the mode and was not rewritten survives. Clean-up looks at
    // what changed during the mode, not only at the stem.
    EXPECT_EQ(work.Read("NONAME.WQ"), "saved by the user before");
    EXPECT_EQ(work.Read("&KV_0001.dat"), "an item");

    // A file of the name written again by a run is the run's; closing ends the mode too.
    frame_->SendCommand(kDxjs);
    // Rewriting the user's old NONAME.WQ during the mode makes it the run's, so ending the mode
    // removes it.
    work.Write("NONAME.WQ", "written by a run");
    work.Write("NONAME_BQ1.RTF", "run");
    // Closing the frame ends single calculation just as 返回 does.
    frame_->close();
    EXPECT_FALSE(work.Exists("NONAME.WQ"));
    EXPECT_FALSE(work.Exists("NONAME_BQ1.RTF"));
    EXPECT_EQ(work.Read("&KV_0001.dat"), "an item");
}

// Leaving single calculation after an edit of its report asks about that
// report. Kept, it goes under a name of the user's: a name beginning NONAME is
// refused (the next quick run writes it, the mode's end removes it). What was
// kept stays through the next quick run and the mode's end.
TEST_F(MainFrameTest, AQuickReportKeptOnTheQuestionGoesUnderTheUsersNameAndStays) {
    kv::test::TempFolder work;
    G_strWorkPath = work.path();
    frame_->m_bProjectOpen = 1;
    frame_->show();
    // YES keeps the edited report, NO drops it. Each answer runs in a fresh mode.
    for (int answer : {kv::IDYES, kv::IDNO}) {
        SCOPED_TRACE(answer);
        // Two queued file-dialog answers. The first is a NONAME name, which must be refused; the
        // second is the user's own name.
        auto scripted = std::make_unique<kv::platform::ScriptedFileDialogService>();
        scripted->Answer(work / "noname_mine.rtf");
        scripted->Answer(work / "顶板计算.RTF");
        auto* files = scripted.get();
        auto oldFiles = kv::platform::InstallFileDialogService(std::move(scripted));
        frame_->SendCommand(kDxjs);
        // What a run leaves: its report, shown in the pane.
        work.Write("NONAME_BAN.RTF", "{\\rtf1\\ansi run\\par}");
        ASSERT_NE(G_pBbView, nullptr);
        ASSERT_TRUE(G_pBbView->ReadFile(work / "NONAME_BAN.RTF"));
        G_pBbView->textCursor().insertText("edit ");
        // The count of boxes before 返回, so the save question is found at this index.
        const std::size_t shown = messages_->shown().size();
        // Queued as the answer to the save question.
        messages_->Answer(answer);
        frame_->SendCommand(kBackToProject);
        ASSERT_GE(messages_->shown().size(), shown + 1);
        EXPECT_EQ(messages_->shown()[shown].text, "是否保存对 NONAME_BAN.RTF 的修改?");
        EXPECT_FALSE(work.Exists("NONAME_BAN.RTF")) << "the run's, gone with the mode";
        // The refused NONAME name is never written.
        EXPECT_FALSE(work.Exists("noname_mine.rtf"));
        if (answer == kv::IDYES) {
            // Under YES two boxes appear: the save question, then the refusal of the NONAME name.
            // Both file answers are used.
            ASSERT_EQ(messages_->shown().size(), shown + 2);
            EXPECT_NE(messages_->shown().back().text.find("NONAME"), std::string::npos);
            EXPECT_EQ(files->requests().size(), 2u);
            const std::string kept = work.Read("顶板计算.RTF");
            EXPECT_NE(kept.find("edit"), std::string::npos);
            // The next quick run writes its own report; the mode's end leaves the user's.
            frame_->SendCommand(kDxjs);
            work.Write("NONAME_BAN.RTF", "{\\rtf1\\ansi run 2\\par}");
            ASSERT_TRUE(G_pBbView->ReadFile(work / "NONAME_BAN.RTF"));
            frame_->SendCommand(kBackToProject);
            EXPECT_EQ(work.Read("顶板计算.RTF"), kept);
            EXPECT_FALSE(work.Exists("NONAME_BAN.RTF"));
        } else {
            // Under NO only the question appears and no file dialog is opened.
            EXPECT_EQ(messages_->shown().size(), shown + 1);
            EXPECT_TRUE(files->requests().empty());
        }
        // Restored on each pass, so the next answer installs a fresh script with both answers
        // queued.
        kv::platform::InstallFileDialogService(std::move(oldFiles));
    }
}

// In single calculation the engineer keeps what a quick run showed through the
// windows' own save commands. A NONAME name is single calculation's (the next
// run replaces it, the mode's end removes it): the save dialog refuses it with
// a word and asks again, and what is saved under the engineer's own name stays
// when the mode ends.
TEST_F(MainFrameTest, AQuickRunsReportOrDrawingSavedByTheUserStaysWhenSingleCalculationEnds) {
    kv::test::TempFolder work;
    G_strWorkPath = work.path();
    frame_->m_bProjectOpen = 1;
    frame_->show();
    // Each case names a save command, the NONAME name tried first, the user's name given next, and
    // the call that runs the save.
    struct Save {
        const char* what;
        const char* quickName;
        const char* ownName;
        std::function<void()> save;
    };
    const Save saves[] = {
        {"保存文件为文本文件", "NONAME_BAN.TXT", "顶板计算书.TXT", [] { G_pBbView->OnSaveAsText(); }},
        {"显示简图存为DXF文件", "noname 顶板.DXF", "顶板简图.DXF", [] { G_pCxView->OnSaveDxf(); }},
    };
    for (const Save& s : saves) {
        SCOPED_TRACE(s.what);
        auto scripted = std::make_unique<kv::platform::ScriptedFileDialogService>();
        scripted->Answer(work / s.quickName);
        scripted->Answer(work / s.ownName);
        auto oldFiles = kv::platform::InstallFileDialogService(std::move(scripted));
        frame_->SendCommand(kDxjs);
        // What a run leaves, shown in the panes.
        work.Write("NONAME_BAN.RTF", "{\\rtf1\\ansi run\\par}");
        // A minimal DXF with one LINE entity, enough for the drawing pane to load.
        work.Write("NONAME_BAN.DXF", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n");
        ASSERT_NE(G_pBbView, nullptr);
        ASSERT_NE(G_pCxView, nullptr);
        ASSERT_TRUE(G_pBbView->ReadFile(work / "NONAME_BAN.RTF"));
        G_pCxView->LoadDxf(work / "NONAME_BAN.DXF");
        const std::size_t before = messages_->shown().size();
        // The save uses both queued answers: the NONAME name is refused with one box, and the
        // user's name is written.
        s.save();
        ASSERT_EQ(messages_->shown().size(), before + 1) << "the NONAME name refused with a word";
        EXPECT_NE(messages_->shown().back().text.find("NONAME"), std::string::npos) << messages_->shown().back().text;
        EXPECT_FALSE(work.Exists(s.quickName)) << work.List();
        ASSERT_TRUE(work.Exists(s.ownName)) << work.List();
        const std::string saved = work.Read(s.ownName);
        const std::size_t shown = messages_->shown().size();
        frame_->SendCommand(kBackToProject);
        // A removed file reads as "(removed)", so a failure shows it was deleted rather than
        // emptied. The message adds how many boxes the mode's end raised.
        EXPECT_EQ(work.Exists(s.ownName) ? work.Read(s.ownName) : std::string("(removed)"), saved)
            << messages_->shown().size() - shown << " boxes";
        kv::platform::InstallFileDialogService(std::move(oldFiles));
    }
}

TEST_F(MainFrameTest, ClosingTheLastWindowBringsBackTheStartMenu) {
    // A single chosen row gives one project window, whose menu is 129.
    frame_->SetProjectLink({[](int row) { return row == 2; }, {}, {}});
    frame_->show();
    frame_->SendCommand(kBackToProject);
    ASSERT_EQ(frame_->CurrentMenuId(), 129);
    // Closing the only window must bring the start menu, 136, back.
    ASSERT_TRUE(frame_->Windows()[0]->close());
    EXPECT_TRUE(frame_->Windows().empty());
    EXPECT_EQ(frame_->CurrentMenuId(), 136);
}

TEST_F(MainFrameTest, CancelledSwitchRestoresSettingTableAndFolder) {
    // Gives setting 1 its own work folder in KV_DJ.INI. The switch must read it, and the cancel
    // must undo it.
    ASSERT_TRUE(kv::platform::WritePrivateProfileString("CurWorkSeting", "CurWorkPath", "/projects/dj/", "KV_DJ.INI"));
    frame_->m_bProjectOpen = 1;
    int savedWithRows = -1;
    // The project save records G_ModuleNum when it runs, to show whether the table had already
    // changed.
    frame_->SetProjectLink({{}, {}, [&] { savedWithRows = G_ModuleNum; }});
    struct Seen {
        int workSet, rows;
        std::string path;
    } seen{-1, -1, ""};
    // The open-project dialog is cancelled.
    frame_->SetCommandHandler(kOpenProject, [&] {
        seen = {G_WorkSet, G_ModuleNum, G_strWorkPath};
        frame_->OnOpenProjectCancelled();
    });

    frame_->SendCommand(kWorkSetDj);

    // Inside the switch: setting 1, its 9-row table and the folder read from KV_DJ.INI.
    EXPECT_EQ(seen.workSet, 1);
    EXPECT_EQ(seen.rows, 9);
    EXPECT_EQ(seen.path, "/projects/dj/");
    // The save ran with setting 0's 16 rows, so it came before the table was replaced.
    EXPECT_EQ(savedWithRows, 16);  // the project file was saved before the table changed
    // After the cancel, setting 0's table is back whole. The entry after its sixteenth row has id
    // 0.
    EXPECT_EQ(G_WorkSet, 0);
    EXPECT_EQ(G_ModuleNum, 16);
    EXPECT_STREQ(G_Module[1].name, "外墙");
    EXPECT_EQ(G_Module[15].nID, 32796);
    EXPECT_EQ(G_Module[16].nID, 0);
    EXPECT_EQ(G_strWorkPath, "/projects/basement/");
    // The switch flag is cleared, so later commands do not behave as if inside a switch.
    EXPECT_EQ(kv::app::WorkSetSwitch().switching, 0);
    // None of the three setting items stays checked after the cancel.
    for (int id : {kWorkSetDj, kWorkSetCc, kWorkSetKd}) {
        for (QAction* a : frame_->findChildren<QAction*>()) {
            if (a->data().toInt() == id) {
                EXPECT_FALSE(a->isChecked()) << id;
            }
        }
    }
}

TEST_F(MainFrameTest, ASwitchSavesTheProjectFileOnceWithTheNamesOfTheSettingLeft) {
    // The open-project command saves the open project before its dialog, as it does
    // outside a switch; within a switch the table has already changed by then.
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accepted" : "cancelled");
        // Reset on each pass, since an accepted switch leaves setting 1 and its table in place.
        G_WorkSet = 0;
        SetModuleTable(0);
        frame_->m_bProjectOpen = 1;
        std::vector<std::string> savedSecondRow;
        frame_->SetProjectLink({{}, {}, [&] { savedSecondRow.push_back(G_Module[1].name); }});
        // Mimics the real open-project command: it saves modified windows and the project before
        // its dialog, then cancels when told to.
        frame_->SetCommandHandler(kOpenProject, [&] {
            frame_->SaveAllModified();
            frame_->SaveProject();
            if (!accept) frame_->OnOpenProjectCancelled();
        });
        frame_->SendCommand(kWorkSetDj);
        // One save in all, carrying 外墙, which is row 1 of setting 0's table, the one being left.
        // The save made inside the switch does not add a second entry.
        EXPECT_EQ(savedSecondRow, (std::vector<std::string>{"外墙"}));
        // Outside a switch the command saves again.
        frame_->SendCommand(kOpenProject);
        EXPECT_EQ(savedSecondRow.size(), 2u);
    }
}

TEST_F(MainFrameTest, SwitchingToTheCurrentSettingOpensNoDialog) {
    int opens = 0, saves = 0;
    frame_->m_bProjectOpen = 1;
    frame_->SetProjectLink({{}, {}, [&] { ++saves; }});
    frame_->SetCommandHandler(kOpenProject, [&] { ++opens; });  // accepted: the switch stays
    // Switching to setting 2 runs the open-project step once and saves once. Setting 2 has 9 rows.
    frame_->SendCommand(kWorkSetCc);
    EXPECT_EQ(G_WorkSet, 2);
    EXPECT_EQ(G_ModuleNum, 9);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(saves, 1);
    // Asking for the setting already in use changes nothing: no dialog and no save.
    frame_->SendCommand(kWorkSetCc);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(G_WorkSet, 2);
}

TEST_F(MainFrameTest, ClosingWithoutAProjectWritesNothing) {
    int saves = 0;
    frame_->SetProjectLink({{}, {}, [&] { ++saves; }});
    frame_->show();
    // With no project open, closing succeeds without writing KV.INI or saving.
    EXPECT_TRUE(frame_->close());
    EXPECT_FALSE(IniExists("KV.INI"));
    EXPECT_EQ(saves, 0);
}

TEST_F(MainFrameTest, ClosingWritesOnlyTheCurrentSettingsIniThenSavesTheProject) {
    frame_->m_bProjectOpen = 1;
    std::string iniAtSave;
    int saves = 0;
    // The save callback reads KV_CC.INI when it runs, to see whether the ini was already written.
    frame_->SetProjectLink({{}, {}, [&] {
                                ++saves;
                                iniAtSave = kv::platform::GetPrivateProfileString("CurWorkSeting", "CurWorkPath",
                                                                                  "", "KV_CC.INI");
                            }});
    // The accepted open step moves the work folder. Closing must write this folder into setting
    // 2's ini.
    frame_->SetCommandHandler(kOpenProject, [&] { G_strWorkPath = "/projects/layered/"; });
    frame_->SendCommand(kWorkSetCc);
    ASSERT_EQ(saves, 1);
    frame_->show();
    EXPECT_TRUE(frame_->close());
    // Closing saves the project once more, after the save made during the switch.
    EXPECT_EQ(saves, 2);
    // The ini held the new folder when the save ran, so it was written first.
    EXPECT_EQ(iniAtSave, "/projects/layered/");  // written before the project file
    // Only the current setting's ini is written; the others and the base KV.INI are absent.
    EXPECT_FALSE(IniExists("KV.INI"));
    EXPECT_FALSE(IniExists("KV_DJ.INI"));
    EXPECT_FALSE(IniExists("KV_KD.INI"));
}

TEST_F(MainFrameTest, TheMessagePaneSaysReadyAgainAfterAPrompt) {
    frame_->show();
    QStatusBar* bar = frame_->statusBar();
    // Pane 0 is the idle label reading 就绪.
    QLabel* idle = frame_->StatusPane(0);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->text().toStdString(), "就绪");
    // A menu item's prompt covers it while the item is under the pointer.
    bar->showMessage("打开工程");
    EXPECT_FALSE(idle->isVisible());
    bar->clearMessage();
    EXPECT_TRUE(idle->isVisible());
}

TEST_F(MainFrameTest, HelpOpensTheHelpFileOrSaysItIsMissing) {
    kv::test::TempFolder program;
    // An empty program folder, so the help file is missing at first.
    G_strExePath = program.path();
    // Records the open request instead of starting a process, and can be told to fail.
    auto processes = std::make_unique<kv::platform::RecordingProcessService>();
    auto* recorded = processes.get();
    auto oldProcesses = kv::platform::InstallProcessService(std::move(processes));

    // Missing file: one box naming kavlund.chm and nothing opened.
    frame_->SendCommand(kHelpIndex);
    ASSERT_EQ(messages_->shown().size(), 1u);
    EXPECT_NE(messages_->shown()[0].text.find("kavlund.chm"), std::string::npos);
    EXPECT_TRUE(recorded->opened.empty());

    // With the file present, help opens its full path and shows no box.
    std::ofstream(G_strExePath + "kavlund.chm") << "help";
    frame_->SendCommand(kHelpIndex);
    ASSERT_EQ(recorded->opened.size(), 1u);
    EXPECT_EQ(recorded->opened[0], G_strExePath + "kavlund.chm");
    EXPECT_EQ(messages_->shown().size(), 1u);

    // A failed open also shows a box, the second in all.
    recorded->openSucceeds = false;
    frame_->SendCommand(kHelpIndex);
    EXPECT_EQ(messages_->shown().size(), 2u);
    kv::platform::InstallProcessService(std::move(oldProcesses));
}

// 打印设置 sets up the printer that 打印 then prints on: what was chosen holds.
TEST_F(MainFrameTest, PrintSetupSetsUpThePrinterThePrintCommandUses) {
    EXPECT_TRUE(frame_->IsCommandEnabled(kFilePrintSetup));
    QPrinter* setUp = nullptr;
    // The zero-delay timer runs inside the modal dialog that SendCommand opens. It records the
    // page-setup printer, picks landscape by the radio's object name, and accepts.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        setUp = dialog->printer();
        // The page setup's own choice, as a user makes it.
        if (auto* landscape = dialog->findChild<QRadioButton*>("landscape")) landscape->click();
        dialog->accept();
    });
    frame_->SendCommand(kFilePrintSetup);
    ASSERT_NE(setUp, nullptr) << "打印设置 opened no page setup";
    // Page setup works on the shared printer.
    EXPECT_EQ(setUp, &kv::platform::ui::SharedPrinter());

    frame_->show();
    // Called directly, because kJss is disabled with no project open.
    frame_->OnJss();
    ASSERT_EQ(frame_->Windows().size(), 1u);
    // Focus on the report view, so the print command prints from it.
    frame_->Windows().front()->ReportView()->setFocus();
    QPrinter* printedOn = nullptr;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        printedOn = dialog->printer();
        orientation = printedOn->pageLayout().orientation();
        // Rejected, so nothing is printed. Only the printer and its orientation are recorded.
        dialog->reject();
    });
    frame_->SendCommand(kFilePrint);
    // Print uses the same shared printer, still set to landscape.
    EXPECT_EQ(printedOn, &kv::platform::ui::SharedPrinter());
    EXPECT_EQ(orientation, QPageLayout::Landscape);
    // The shared printer outlives the test, so its orientation is put back for later tests.
    kv::platform::ui::SharedPrinter().setPageOrientation(QPageLayout::Portrait);
}

// 排列图标 puts the minimised windows in a row along the lower edge, in the
// order they were opened; the other windows stay where they are.
TEST_F(MainFrameTest, ArrangeIconsLinesTheMinimisedWindowsUpAlongTheBottom) {
    // With no windows the command is disabled.
    EXPECT_FALSE(frame_->IsCommandEnabled(kWindowArrange)) << "no window to arrange";
    frame_->SetProjectLink({[](int row) { return row < 3; }, {}, {}});
    frame_->resize(1000, 700);
    frame_->show();
    frame_->SendCommand(kBackToProject);
    auto windows = frame_->Windows();
    ASSERT_EQ(windows.size(), 3u);
    // The first and third windows are minimised and moved to scattered spots. The middle one stays
    // open and active.
    windows[0]->showMinimized();
    windows[2]->showMinimized();
    windows[0]->move(300, 40);
    windows[2]->move(10, 10);
    const QRect open = windows[1]->geometry();
    frame_->MdiArea()->setActiveSubWindow(windows[1]);
    ASSERT_TRUE(frame_->IsCommandEnabled(kWindowArrange));

    // The icons line up along the viewport's lower edge in opening order, the first at x 0 and the
    // next right after it, while the open window keeps its geometry.
    frame_->SendCommand(kWindowArrange);
    const int bottom = frame_->MdiArea()->viewport()->height();
    EXPECT_EQ(windows[0]->geometry().bottom() + 1, bottom);
    EXPECT_EQ(windows[2]->geometry().bottom() + 1, bottom);
    EXPECT_EQ(windows[0]->x(), 0);
    EXPECT_EQ(windows[2]->x(), windows[0]->width());
    EXPECT_EQ(windows[1]->geometry(), open);
}

// F1 in a project or single-calculation window asks the main window's help
// topic; KV ships no help file, so it says the file is missing.
TEST_F(MainFrameTest, F1InASplitterWindowSaysTheHelpFileIsMissing) {
    // An empty program folder, so the help file is missing.
    kv::test::TempFolder program;
    G_strExePath = program.path();
    frame_->SetProjectLink({[](int row) { return row < 1; }, {}, {}});
    frame_->show();
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    // The mode handlers are called directly, because no project is open and SendCommand would
    // refuse kDxjs.
    for (auto mode : {&CMainFrame::OnBackToProject, &CMainFrame::OnDxjs}) {
        (frame_.get()->*mode)();
        ASSERT_EQ(frame_->Windows().size(), 1u);
        CChildFrameBase* window = frame_->Windows().front();
        // Counts the window's help requests, made when F1 is pressed in its report view.
        QSignalSpy asked(window, &CChildFrameBase::helpRequested);
        const std::size_t before = messages_->shown().size();
        window->ReportView()->setFocus();
        QTest::keyClick(window->ReportView(), Qt::Key_F1);
        ASSERT_EQ(asked.count(), 1) << window->TemplateId();
        EXPECT_EQ(asked.front().front().toInt(), 0x20088);
        // Exactly one box per F1, naming the missing help file.
        ASSERT_EQ(messages_->shown().size(), before + 1) << window->TemplateId();
        EXPECT_NE(messages_->shown().back().text.find("kavlund.chm"), std::string::npos);
    }
}

// KV_SCREENSHOT_DIR names a folder for a picture of the main window with two
// minimised windows arranged and its 控制 and 显示控制 menus open (under xvfb-run
// with QT_QPA_PLATFORM=xcb).
TEST_F(MainFrameTest, ScreenshotOfArrangedIconsAndThePrintSetup) {
    const char* shots = std::getenv("KV_SCREENSHOT_DIR");
    // Runs only when a screenshot folder is given.
    if (!shots) GTEST_SKIP() << "KV_SCREENSHOT_DIR is not set";
    frame_->SetProjectLink({[](int row) { return row < 3; }, {}, {}});
    frame_->m_bProjectOpen = 1;
    frame_->setGeometry(0, 0, 1000, 700);
    frame_->show();
    frame_->SendCommand(kBackToProject);
    auto windows = frame_->Windows();
    ASSERT_EQ(windows.size(), 3u);
    windows[0]->showMinimized();
    windows[2]->showMinimized();
    windows[0]->move(400, 100);
    frame_->MdiArea()->setActiveSubWindow(windows[1]);
    frame_->SendCommand(kWindowArrange);
    // Repeated event passes let popups and icons finish painting before a grab.
    auto settle = [] {
        for (int i = 0; i < 30; ++i) QApplication::processEvents();
    };
    int n = 0;
    for (QAction* top : frame_->menuBar()->actions()) {
        // Only the two menus named are opened and captured.
        if (top->text() != QStringLiteral("控制(&C)") && top->text() != QStringLiteral("显示控制[&D]")) continue;
        QMenu* menu = top->menu();
        // An update pass first, so the menu shows current enabling.
        frame_->UpdateCommandUI();
        // Popped up just under its title, as a click would open it.
        menu->popup(frame_->mapToGlobal(frame_->menuBar()->actionGeometry(top).bottomLeft()));
        settle();
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shots) + "/mainframe-menu-" +
                                                              QString::number(++n) + ".png");
        menu->hide();
    }
    // Both menus were found and captured, one picture each.
    EXPECT_EQ(n, 2);
}

TEST_F(MainFrameTest, ShowMessageSendsAnEmptyNotice) {
    // Clears earlier entries, so the last line is this command's.
    kv::err::ClearRecentLines();
    frame_->SendCommand(kShowMessage);
    ASSERT_FALSE(kv::err::RecentLines().empty());
    // The notice has code 0 and text " \n".
    EXPECT_EQ(kv::err::RecentLines().back().code, 0);
    EXPECT_EQ(kv::err::RecentLines().back().text, " \n");
}

TEST_F(MainFrameTest, AcceleratorsSendTheirCommands) {
    // Each key sequence with the command id its frame action must carry.
    const std::pair<const char*, int> table[] = {
        {"Ctrl+C", 57634}, {"Ctrl+Ins", 57634}, {"Ctrl+V", 57637}, {"Shift+Ins", 57637},
        {"Ctrl+X", 57635}, {"Shift+Del", 57635}, {"Ctrl+Z", 57643}, {"Alt+Backspace", 57643},
        {"Ctrl+P", 57607}, {"F6", 57680},        {"Shift+F6", 57681},
        // the keys the text menu shows for finding and replacing
        {"Ctrl+F", 57636}, {"F3", 57640},        {"Ctrl+H", 57641}};
    for (const auto& [keys, id] : table) {
        int found = 0;
        // Only actions added to the frame itself are searched. The last match wins, and 0 means no
        // action had the keys.
        for (QAction* a : frame_->actions())
            if (a->shortcut() == QKeySequence(keys)) found = a->data().toInt();
        EXPECT_EQ(found, id) << keys;
    }
}

TEST_F(MainFrameTest, FindKeysShownInTheTextMenuWorkInTheReport) {
    frame_->SetProjectLink({[](int row) { return row < 1; }, {}, {}});
    frame_->show();
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    frame_->SendCommand(kBackToProject);
    ASSERT_FALSE(frame_->Windows().empty());
    CBbView_KV* view = frame_->Windows().front()->ReportView();
    // "顶板" occurs at positions 0 and 6, with spaces at 2 and 5.
    view->setPlainText("顶板 配筋 顶板");
    view->setFocus();

    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    auto* find = view->findChild<QDialog*>();
    ASSERT_NE(find, nullptr) << "Ctrl+F opened no find dialog";
    EXPECT_TRUE(find->isVisible());
    auto* findText = find->findChild<QLineEdit*>("find");
    ASSERT_NE(findText, nullptr);
    // The find dialog opened by Ctrl+F has no replace field.
    EXPECT_EQ(find->findChild<QLineEdit*>("replace"), nullptr);

    findText->setText("顶板");
    // Focus returns to the view, so F3 goes to it and not to the dialog.
    view->activateWindow();
    view->setFocus();
    QTextCursor caret = view->textCursor();
    // Caret at 1, inside the first match. F3 must select the match at 6, after the caret, not the
    // one at 0.
    caret.setPosition(1);
    view->setTextCursor(caret);
    QTest::keyClick(view, Qt::Key_F3);
    EXPECT_EQ(view->textCursor().selectedText(), QString("顶板"));
    EXPECT_EQ(view->textCursor().selectionStart(), 6) << "F3 found the next match after the caret";

    // Ctrl+H brings up the replace field.
    QTest::keyClick(view, Qt::Key_H, Qt::ControlModifier);
    auto* replace = view->findChild<QLineEdit*>("replace");
    ASSERT_NE(replace, nullptr) << "Ctrl+H opened no replace dialog";
    EXPECT_TRUE(replace->isVisible());
}

TEST_F(MainFrameTest, CurrentViewsFollowTheActiveProjectWindow) {
    frame_->SetProjectLink({[](int row) { return row < 2; }, {}, {}});
    frame_->show();
    frame_->SendCommand(kBackToProject);
    auto windows = frame_->Windows();
    ASSERT_EQ(windows.size(), 2u);
    // Activating a window makes its report and drawing views the globals G_pBbView and G_pCxView.
    frame_->MdiArea()->setActiveSubWindow(windows[0]);
    EXPECT_EQ(G_pBbView, windows[0]->ReportView());
    EXPECT_EQ(G_pCxView, windows[0]->DrawingView());
    frame_->MdiArea()->setActiveSubWindow(windows[1]);
    EXPECT_EQ(G_pBbView, windows[1]->ReportView());
    // Leaving project mode closes the windows: the globals do not keep them.
    frame_->m_bProjectOpen = 1;
    frame_->SendCommand(kJss);
    // Report mode has no drawing view, so G_pCxView is cleared and G_pBbView points at the report
    // window's view.
    EXPECT_EQ(G_pCxView, nullptr);
    EXPECT_EQ(G_pBbView, frame_->Windows()[0]->ReportView());
}

}  // namespace

namespace {

// Start-up tests run CKVApp against a temporary config home.
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::test::EnsureQtApp();
        // Stale values, so the test can see InitInstance replace the work folder and program
        // folder.
        G_strWorkPath = "stale";
        G_strExePath.clear();
    }
    kv::test::TempFolder config_;
    // Declared after config_, because members are initialised in declaration order and this one
    // uses config_.path().
    kv::test::EnvGuard configHome_{"XDG_CONFIG_HOME", config_.path()};
};

TEST_F(StartUpTest, ReadsTheWorkFolderShowsTheFrameAndAsksForAProject) {
    // Written to the base KV.INI, which start-up reads for setting 0.
    ASSERT_TRUE(kv::platform::WritePrivateProfileString("CurWorkSeting", "CurWorkPath", "/home/eng/人防/", "KV.INI"));
    CKVApp app;
    std::string pathAtOpen;
    int opens = 0;
    // The setup runs on the frame before start-up asks for a project, so the recording handler is
    // in place when InitInstance sends the open command.
    app.AddFrameSetup([&](CMainFrame& frame) {
        frame.SetCommandHandler(kv::cmd::kOpenProject, [&] {
            ++opens;
            pathAtOpen = G_strWorkPath;
        });
    });
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(opens, 1);
    // The work folder was read from KV.INI before the open command ran.
    EXPECT_EQ(pathAtOpen, "/home/eng/人防/");
    EXPECT_EQ(G_WorkSet, 0);
    EXPECT_EQ(G_strExePath, kv::platform::ProgramFolder());
    ASSERT_NE(app.MainFrame(), nullptr);
    EXPECT_TRUE(app.MainFrame()->isVisible());
    EXPECT_TRUE(app.MainFrame()->isMaximized());
    EXPECT_TRUE(app.MainFrame()->IsCommandEnabled(kv::cmd::kAppAbout));
    // Made smaller (restored), the frame lies whole on the screen's free part,
    // its windows' right edges in sight.
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    // The restored geometry has to lie inside the free area and be strictly smaller in both
    // directions.
    const QRect normal = app.MainFrame()->normalGeometry();
    EXPECT_TRUE(free.contains(normal));
    EXPECT_LT(normal.width(), free.width());
    EXPECT_LT(normal.height(), free.height());
}

TEST_F(StartUpTest, WithoutAnIniFileTheWorkFolderIsEmpty) {
    CKVApp app;
    ASSERT_TRUE(app.InitInstance());
    // Without an ini, the stale work folder is replaced by an empty one.
    EXPECT_EQ(G_strWorkPath, "");
    // The open-project command exists and, without its dialog, leaves everything as it was.
    EXPECT_EQ(app.MainFrame()->m_bProjectOpen, 0);
    EXPECT_EQ(G_ModuleNum, 16);
}

}  // namespace
