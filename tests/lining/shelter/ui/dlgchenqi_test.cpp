// The shelter lining's input page in the calculation host: its four pages and
// their messages, the tab switch, the rise buttons, the sketch and the summary.
#include "lining/shelter/ui/dlgchenqi.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/globals.h"
#include "drawing/base_sgt.h"
#include "drawing/ui/dtview.h"
#include "lining/shelter/ranges.h"
#include "lining/shelter/shelter_calc.h"
#include "lining/shelter/shelter_data.h"
#include "lining/shelter/shelter_result.h"
#include "lining/shelter/ui/chenqicmd.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "support/field_walk.h"
#include "support/message_recorder.h"
#include "support/program_folder.h"
#include "support/qt_app.h"
#include "support/work_folder.h"
#include "views/dialogs/jiantu.h"
#include "views/dialogs/shellservices.h"
#include "widgets/easytable.h"
#include "widgets/ui/dlgjisuan.h"

namespace {

class ChenQiInput : public ::testing::Test {
protected:
    void SetUp() override {
        // Both names are given before the page is wired, so the page and the calculation see a
        // named item from the start; the stem is the one the diagram file name later builds on.
        data.m_strDataName = "CHENQI";
        data.m_strStem = "&KV_0001_CHENQI";
        // The calculation, the result and the page all point at the same data object, so an edit
        // made through a grid is what a draw or a check reads back.
        jisuan.m_pData = &data;
        jisuan.m_pResult = &result;
        result.m_pData = &data;
        result.m_pChenQi = &data;
        // SetData comes before AddPage and Open, so by the time the host opens the page its four
        // pages can be filled from the wired data.
        input.SetData(&data, &jisuan);
        host.AddPage(&input, "输入数据");
        host.resize(1100, 720);
        host.Open();
    }
    // Each test ends by closing the host with cancel, so nothing a test typed is taken as
    // accepted.
    void TearDown() override { host.Finish(CDlgJiSuan::kCancel); }

    // A missing cell counts as not editable, so a row that a section kind does not have reads the
    // same as a locked one.
    bool Editable(CEasyTableWnd& grid, int row, int column) {
        CETCell* cell = grid.GetCell(row, column);
        return cell && cell->IsEditable();
    }
    // The page's check boxes carry their numeric ids as object names, so a box is found by the id
    // turned to text.
    QCheckBox* Check(QWidget& page, int id) { return page.findChild<QCheckBox*>(QString::number(id)); }

    // Members are built in declaration order, so this comma expression makes sure a Qt application
    // exists before any widget below is built; the member itself is only the true that the
    // expression yields.
    bool app = (kv::test::EnsureQtApp(), true);
    // The work folder and message recorder come before the item and the widgets, so they are live
    // while the page opens and are torn down last.
    kv::test::WorkFolder work;
    kv::test::MessageRecorder messages;
    CChenQiData data;
    CChenQiResult result;
    CChenQiJiSuan jisuan;
    // The page is declared before the host, so on destruction the host goes first and the page
    // after it.
    CDlgChenQi input;
    CDlgJiSuan host;
};

TEST_F(ChenQiInput, FourPagesUnderTheirTabsWithTheirControls) {
    ASSERT_EQ(input.PageCount(), 4);
    ASSERT_EQ(input.Tabs()->count(), 4);
    const std::vector<std::string> titles = {"基本", "荷载", "荷载组合", "其它"};
    // Each tab is checked by position against the expected title, so a reordered page fails here.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(input.Tabs()->tabText(k).toStdString(), titles[static_cast<std::size_t>(k)]);
    EXPECT_EQ(input.Tabs()->currentIndex(), 0);
    EXPECT_EQ(input.Tabs()->objectName(), "2003");
    EXPECT_EQ(input.PromptBox()->objectName(), "2001");
    EXPECT_TRUE(input.PromptBox()->isReadOnly());
    ASSERT_NE(input.findChild<QWidget*>("2000"), nullptr);
    EXPECT_TRUE(input.PreviewWnd()->isVisibleTo(input.findChild<QWidget*>("2000")));
    // The hidden read button stays hidden; the tool button and 显示荷载 are there.
    EXPECT_FALSE(input.m_HeZai.findChild<QWidget*>("2013")->isVisibleTo(&input.m_HeZai));
    EXPECT_TRUE(input.m_HeZai.findChild<QWidget*>("2011")->isVisibleTo(&input.m_HeZai));
    // A fresh item starts with all three combination boxes ticked.
    for (int id : {2012, 2014, 2019}) EXPECT_TRUE(Check(input.m_ZuHe, id)->isChecked()) << id;
    // Every grid is filled from the data.
    EXPECT_EQ(input.m_JiBen.m_KsDim.GetCell(1, 2)->GetText(), "直墙拱(无底板)");
    EXPECT_EQ(input.m_HeZai.m_JHeZai.GetCell(1, 2)->GetText(), "40.000");
    EXPECT_GT(input.m_QiTa.m_CaiLiao.RowCount(), 0);
    EXPECT_GT(input.m_QiTa.m_FenDuan.RowCount(), 0);
    EXPECT_GT(input.m_QiTa.m_XuanJin.RowCount(), 0);
}

TEST_F(ChenQiInput, EnterAndEscDoNothing) {
    // The check box is among the targets because a focused box is where a stray key press would
    // most likely reach a default button.
    std::vector<QWidget*> targets = {&input, &input.m_JiBen, &input.m_HeZai, &input.m_ZuHe, &input.m_QiTa,
                                     Check(input.m_HeZai, 2020)};
    for (QWidget* target : targets) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            SCOPED_TRACE(target->objectName().toStdString() + " " + std::to_string(key));
            QTest::keyClick(target, key);
            // After each key both the host and the page must still be open, which shows that no
            // key closed either one.
            EXPECT_TRUE(host.isVisible());
            EXPECT_TRUE(input.isVisible());
        }
    }
}

TEST_F(ChenQiInput, ATabSwitchRefreshesOnlyThePageThatBecomesVisible) {
    CEasyTableWnd& bottom = input.m_HeZai.m_JHeZai;
    // Kind 1 has a floor, so after a full refresh the bottom load cell is editable, which gives
    // the later steps a state to see change.
    data.m_CanShu.nType = 1;
    input.RefreshDlg();
    ASSERT_TRUE(Editable(bottom, 3, 2)) << "a floor takes a bottom load";
    // Kind 0 chosen on 基本: that page fills again, the others wait.
    ASSERT_EQ(input.m_JiBen.m_KsDim.ChooseItem(1, 2, 0), 1);
    EXPECT_EQ(data.m_CanShu.nType, 0);
    EXPECT_EQ(input.m_JiBen.m_KsDim.GetCell(10, 1)->GetText(), "侧墙底支座类型") << "the rows of kind 0";
    EXPECT_TRUE(Editable(bottom, 3, 2));
    // The data is changed without any message, so only a refresh when 荷载组合 becomes visible can
    // bring it onto that page.
    data.m_bZuHe[0] = 0;  // changed behind the pages' backs

    // Switching to 荷载 refills that page alone; 荷载组合 still shows its old box and column until it is
    // switched to in turn.
    input.Tabs()->setCurrentIndex(1);
    EXPECT_FALSE(Editable(bottom, 3, 2)) << "荷载 filled again: no bottom load without a floor";
    EXPECT_FALSE(Editable(input.m_HeZai.m_DHeZai, 3, 2));
    EXPECT_TRUE(Check(input.m_ZuHe, 2012)->isChecked()) << "荷载组合 not refreshed while hidden";
    EXPECT_TRUE(Editable(input.m_ZuHe.m_HeZaiZuHe, 1, 3));

    input.Tabs()->setCurrentIndex(2);
    EXPECT_FALSE(Check(input.m_ZuHe, 2012)->isChecked());
    EXPECT_FALSE(Editable(input.m_ZuHe.m_HeZaiZuHe, 1, 3));
    EXPECT_TRUE(input.m_ZuHe.isVisible());
    EXPECT_FALSE(input.m_HeZai.isVisible());
}

TEST_F(ChenQiInput, RefillMessageRefreshesEveryPageAndTheOthersChangeNothing) {
    // The entity count of the current sketch is the baseline; a redraw after switching 常武 off must
    // lower it.
    const std::size_t drawn = input.Preview()->Entities().size();
    data.m_bZuHe[2] = 0;  // 常武 off: its loads leave the sketch and its columns lock
    // Neither this message number nor a cell selection may refill or redraw; both return 0 and
    // leave the pages and the sketch as they were.
    for (int message : {0x1680, kTableCellSelected}) {
        EXPECT_EQ(input.OnTableMessage(message, 0, 0), 0);
        EXPECT_EQ(input.m_ZuHe.OnTableMessage(message, 0, 0), 0);
    }
    EXPECT_EQ(input.Preview()->Entities().size(), drawn) << "no redraw";
    EXPECT_TRUE(Check(input.m_ZuHe, 2019)->isChecked());
    EXPECT_TRUE(Editable(input.m_HeZai.m_DHeZai, 1, 3));

    // A refill message brings the combination change onto every page: the box clears, the bottom
    // cell and columns 7 and 8 of the combination grid lock, and the sketch loses entities.
    EXPECT_EQ(input.OnTableMessage(kTableRefill, 0, 0), 0);
    EXPECT_FALSE(Check(input.m_ZuHe, 2019)->isChecked());
    EXPECT_FALSE(Editable(input.m_HeZai.m_DHeZai, 1, 3));
    EXPECT_FALSE(Editable(input.m_ZuHe.m_HeZaiZuHe, 1, 7));
    EXPECT_LT(input.Preview()->Entities().size(), drawn);

    // A page's redraw reaches the sketch.
    data.m_bZuHe[2] = 1;
    EXPECT_EQ(input.m_QiTa.OnTableMessage(kTableRedraw, 0, 0), 0);
    EXPECT_EQ(input.Preview()->Entities().size(), drawn);
}

TEST_F(ChenQiInput, ThePreviewIsTheFittedSketchAtEightyPerCent) {
    // The host is shown and events are run so that the drawing window has a real size before
    // scales are compared.
    host.show();
    QApplication::processEvents();
    CDxfWnd* wnd = input.PreviewWnd();
    ASSERT_GT(wnd->width(), 100);
    ASSERT_NE(input.Preview(), nullptr);
    EXPECT_FALSE(input.Preview()->Entities().empty());
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        data.m_CanShu.nType = kind;
        // For each of the four kinds, DrawPreview must leave the window at 0.8 times the scale
        // that All() fits, with the same centre; for example a fitted scale of 2.0 must have shown
        // 1.6.
        input.DrawPreview();
        const double shown = wnd->Coor().GetScale();
        const CFPoint centre = wnd->Coor().DPtoFP(wnd->width() / 2.0, wnd->height() / 2.0);
        wnd->All();
        EXPECT_NEAR(shown, 0.8 * wnd->Coor().GetScale(), 1e-9 * shown);
        const CFPoint fitted = wnd->Coor().DPtoFP(wnd->width() / 2.0, wnd->height() / 2.0);
        // The tolerance is relative and also has an absolute part, because a centre near zero
        // would make a purely relative bound too tight.
        EXPECT_NEAR(centre.x, fitted.x, 1e-6 * std::abs(fitted.x) + 1e-6);
        EXPECT_NEAR(centre.y, fitted.y, 1e-6 * std::abs(fitted.y) + 1e-6);
    }
}

// An item file may hold a span no grid takes: the preview stays empty at a
// usable scale and shows the section again once the span is put right.
TEST_F(ChenQiInput, ASpanTheGridDoesNotTakeLeavesThePreviewEmptyUntilPutRight) {
    host.show();
    QApplication::processEvents();
    CDxfWnd* wnd = input.PreviewWnd();
    // A span of 1e8 is one no grid takes: the sketch draws nothing, yet the scale must stay finite
    // and positive so that the window still works.
    data.m_CanShu.L = 1e8f;
    input.DrawPreview();
    ASSERT_NE(input.Preview(), nullptr);
    EXPECT_TRUE(input.Preview()->Entities().empty());
    EXPECT_TRUE(std::isfinite(wnd->Coor().GetScale()));
    EXPECT_GT(wnd->Coor().GetScale(), 0);
    // Putting the span back to 6000 and redrawing brings the section back.
    data.m_CanShu.L = 6000;
    input.DrawPreview();
    EXPECT_FALSE(input.Preview()->Entities().empty());
    EXPECT_TRUE(std::isfinite(wnd->Coor().GetScale()));
}

// The host's side pane shows the selected diagram; its 尺寸荷载简图 follows a
// change of the section kind on 基本 at once, not only when it is chosen again.
TEST_F(ChenQiInput, TheHostsSketchFollowsAChangeOfKind) {
    // A fresh in-memory drawing with the text style is drawn through the calculation each time, so
    // it shows what diagram 0 should hold for the current data.
    auto sketchNow = [&] {
        CBase_SGT drawing;
        drawing.New_MemDxf();
        drawing.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
        drawing.Write_Tables();
        EXPECT_EQ(jisuan.DrawResult(0, &drawing, 0), 1);
        return drawing.Entities();
    };
    host.SelectDiagram(0);
    ASSERT_NE(host.DiagramDrawing(), nullptr);
    EXPECT_EQ(host.DiagramDrawing()->Entities(), sketchNow());
    // Each kind in the list differs from the one before it, so every choice must change the host's
    // diagram, and the diagram must equal a freshly drawn one.
    for (int kind : {3, 1, 2, 0}) {
        SCOPED_TRACE(kind);
        const auto before = host.DiagramDrawing()->Entities();
        ASSERT_EQ(input.m_JiBen.m_KsDim.ChooseItem(1, 2, kind), 1);
        ASSERT_EQ(data.m_CanShu.nType, kind);
        ASSERT_NE(host.DiagramDrawing(), nullptr);
        EXPECT_EQ(host.DiagramDrawing()->Entities(), sketchNow());
        EXPECT_NE(host.DiagramDrawing()->Entities(), before);
    }
}

TEST_F(ChenQiInput, ShowLoadsTogglesTheLoadsOfTheSketch) {
    QCheckBox* show = Check(input.m_HeZai, 2020);
    ASSERT_TRUE(show->isChecked());
    const std::size_t withLoads = input.Preview()->Entities().size();
    // Clearing the box stores 0 in the data and redraws with fewer entities; ticking it again
    // stores 1 and gives back exactly the first count.
    show->click();
    EXPECT_EQ(data.m_bShowHeZai, 0);
    const std::size_t without = input.Preview()->Entities().size();
    EXPECT_LT(without, withLoads);
    show->click();
    EXPECT_EQ(data.m_bShowHeZai, 1);
    EXPECT_EQ(input.Preview()->Entities().size(), withLoads);
}

TEST_F(ChenQiInput, ACombinationSwitchedOffLocksItsColumns) {
    CEasyTableWnd& grid = input.m_ZuHe.m_HeZaiZuHe;
    const struct {
        int id, combination, column;
    } cases[] = {{2012, 0, 3}, {2014, 1, 5}, {2019, 2, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        QCheckBox* box = Check(input.m_ZuHe, c.id);
        box->click();
        EXPECT_EQ(data.m_bZuHe[c.combination], 0);
        for (int row : {1, 2}) {
            EXPECT_FALSE(Editable(grid, row, c.column));
            EXPECT_FALSE(Editable(grid, row, c.column + 1));
        }
        // A column of another combination must stay editable, which shows that only the
        // switched-off pair locks.
        const int other = c.column == 3 ? 5 : 3;
        EXPECT_TRUE(Editable(grid, 1, other));
        box->click();
        EXPECT_EQ(data.m_bZuHe[c.combination], 1);
        EXPECT_TRUE(Editable(grid, 1, c.column));
        EXPECT_TRUE(Editable(grid, 1, c.column + 1));
    }
}

TEST_F(ChenQiInput, ARiseButtonSetsTheTangentRiseAndMovesDownOneRow) {
    // Kind 3 is refreshed first so that rows 4 and 5 carry rise buttons; row 4 sets f through mode
    // 0 and row 5 sets fs through mode 1.
    data.m_CanShu.nType = 3;
    input.m_JiBen.RefreshPage();
    CEasyTableWnd& grid = input.m_JiBen.m_KsDim;
    const struct {
        int row, mode;
        float CChenQiCanShu::*rise;
    } cases[] = {{4, 0, &CChenQiCanShu::f}, {5, 1, &CChenQiCanShu::fs}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // The rise is preset to 1234 so that a button that did nothing could not pass by chance.
        data.m_CanShu.*c.rise = 1234.0f;
        float expected = -1;
        ASSERT_EQ(data.GetTangentRise(c.mode, &expected), 1);
        ASSERT_TRUE(grid.GetCell(c.row, 2)->HasButton());
        grid.SelectCell(c.row, 2);
        EXPECT_EQ(grid.PressButton(c.row, 2), 1);
        EXPECT_FLOAT_EQ(data.m_CanShu.*c.rise, expected);
        EXPECT_NE(expected, 1234.0f);
        // The cell shows the new rise with no decimals, and the cursor moves down one row in the
        // same column.
        EXPECT_EQ(grid.GetCell(c.row, 2)->GetText(), QString::number(expected, 'f', 0).toStdString());
        EXPECT_EQ(grid.GetCurRow(), c.row + 1);
        EXPECT_EQ(grid.GetCurCol(), 2);
    }
}

TEST_F(ChenQiInput, ARiseThatCannotBeFoundChangesNothing) {
    // Only the curved-wall kind has a tangent rise; other numbers are no rise button.
    data.m_CanShu.nType = 2;
    input.m_JiBen.RefreshPage();
    CEasyTableWnd& grid = input.m_JiBen.m_KsDim;
    grid.SelectCell(4, 2);
    for (std::intptr_t number : {1, 2, 3}) {
        SCOPED_TRACE(number);
        const CChenQiCanShu before = data.m_CanShu;
        EXPECT_EQ(input.m_JiBen.OnTableMessage(kTableCellButton, 0, number), 0);
        EXPECT_EQ(data.m_CanShu.f, before.f);
        EXPECT_EQ(data.m_CanShu.fs, before.fs);
        EXPECT_EQ(grid.GetCurRow(), 4);
    }
}

TEST_F(ChenQiInput, TheLoadToolButtonShowsTheLoadsTakenAfterTheReview) {
    kv::test::ProgramFolder program;
    kv::test::ConfigHome config;
    // The real process service is put in place and the old one kept, so that the page can start
    // the copied script as the tool; the old one is given back at the end.
    auto old = kv::platform::InstallProcessService(kv::platform::MakeSystemProcessService());
    std::filesystem::copy_file(std::string(KV_TEST_FIXTURES) + "/lining/shelter/tarnel-standin.sh",
                               program.path() + "Tarnel.exe");
    input.Tabs()->setCurrentIndex(1);
    for (bool take : {false, true}) {
        SCOPED_TRACE(take);
        // Clicking the tool button blocks in the modal review, so this zero-delay timer answers
        // the review from inside that loop: button 1 takes the loads and button 2 declines them.
        QTimer::singleShot(0, [take] {
            auto* review = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(review, nullptr);
            review->findChild<QPushButton*>(take ? "1" : "2")->click();
        });
        input.m_HeZai.findChild<QPushButton*>("2011")->click();
        EXPECT_TRUE(program.Exists("ran")) << "the tool ran";
        // A declined review leaves the first bottom load at 70 and the factor at 1.00; a taken one
        // gives 111.5 and 1.50, both in the data and in the grid.
        EXPECT_EQ(data.m_CanShu.q[0][1], take ? 111.5f : 70.0f);
        EXPECT_EQ(input.m_HeZai.m_DHeZai.GetCell(1, 2)->GetText(), take ? "111.500" : "70.000");
        EXPECT_EQ(input.m_HeZai.m_DHeZai.GetCell(4, 3)->GetText(), take ? "1.50" : "1.00");
    }
    kv::platform::InstallProcessService(std::move(old));
}

TEST_F(ChenQiInput, ThePromptComesFromTheWorkFolderWhateverTheCurrentFolder) {
    work.Write("Prompt.txt", "{\\rtf1\\ansi \\u39564?\\u31639? ok\\par}");
    kv::test::TempFolder elsewhere;
    // Moving the current folder elsewhere shows that the prompt is read from the work folder by
    // path, not from wherever the process stands.
    ASSERT_TRUE(kv::platform::SetCurrentFolder(elsewhere.path()));
    EXPECT_EQ(input.LoadPrompt(0), 1);
    EXPECT_TRUE(input.PromptBox()->toPlainText().contains("ok")) << input.PromptBox()->toPlainText().toStdString();
    EXPECT_TRUE(input.PromptBox()->isReadOnly());
    // Prompt 1 has no file written for it here, so the box is left empty but still read-only.
    EXPECT_EQ(input.LoadPrompt(1), 1);
    EXPECT_TRUE(input.PromptBox()->toPlainText().isEmpty());
    EXPECT_TRUE(input.PromptBox()->isReadOnly());
    std::filesystem::remove(work / "Prompt.txt");
    // Once the file is gone, loading prompt 0 must clear older text rather than leave it on show.
    input.PromptBox()->setPlainText("old");
    input.LoadPrompt(0);
    EXPECT_TRUE(input.PromptBox()->toPlainText().isEmpty()) << "no older summary shown as current";
    kv::platform::SetCurrentFolder(work.path());
}

TEST_F(ChenQiInput, AfterACalculationTheViewsShowTheItemsReportAndDrawing) {
    std::vector<std::string> read, saved, shown;
    kv::shell::ReportView view;
    // The report and diagram hooks only record the paths they get, so the test sees which files
    // would be read, saved and shown.
    view.read = [&](const std::string& path) {
        read.push_back(path);
        return true;
    };
    view.saveAs = [&](const std::string& path) {
        saved.push_back(path);
        return true;
    };
    kv::shell::SetReportView(view);
    SetDiagramViewer([&](const std::string& path) { shown.push_back(path); });
    G_ChenQiLining.SetFileName("&KV_0001");
    EXPECT_EQ(input.AfterJisuan(), 1);
    // The hooks are cleared before the checks, so a failing check does not leave them set for
    // later tests.
    SetDiagramViewer({});
    kv::shell::SetReportView({});
    EXPECT_EQ(read, std::vector<std::string>{work / "&KV_0001.RTF"});
    EXPECT_EQ(saved, std::vector<std::string>{work / "&KV_0001.RTF"});
    // The report takes the name given to the lining, while the diagram file takes the data's stem
    // followed by _jt_01.dxf.
    EXPECT_EQ(shown, std::vector<std::string>{work / "&KV_0001_CHENQI_jt_01.dxf"});
}

// Pictures of the page as the user sees it (KV_SCREENSHOT_DIR; the scale is the
// caller's QT_SCALE_FACTOR): the curved-wall kind, each tab in turn.
TEST_F(ChenQiInput, Screenshots) {
    const char* folder = std::getenv("KV_SCREENSHOT_DIR");
    // Without the folder variable the test is skipped, so ordinary runs write no pictures.
    if (!folder) GTEST_SKIP() << "KV_SCREENSHOT_DIR not set";
    const QDir dir(QString::fromLocal8Bit(folder));
    ASSERT_TRUE(QDir().mkpath(dir.absolutePath()));
    data.m_CanShu.nType = 3;
    host.resize(1200, 760);
    host.show();
    input.RefreshDlg();
    for (int k = 0; k < input.Tabs()->count(); ++k) {
        input.Tabs()->setCurrentIndex(k);
        // The wait lets the page lay out and paint before it is grabbed.
        QTest::qWait(200);
        EXPECT_TRUE(host.grab().save(dir.absoluteFilePath(QString("chenqi-input-%1.png").arg(k))));
    }
    // The host's sketch after the kind changed to 圆拱直墙形 on 基本.
    input.Tabs()->setCurrentIndex(0);
    host.SelectDiagram(0);
    ASSERT_EQ(input.m_JiBen.m_KsDim.ChooseItem(1, 2, 1), 1);
    QTest::qWait(200);
    EXPECT_TRUE(host.grab().save(dir.absoluteFilePath("chenqi-input-kind-changed.png")));
}

// Every number cell of the four pages' grids, found by walking the input page,
// fed the slips: refused once by field and value with the item's work folder
// unchanged, or holding a value inside its range.
TEST_F(ChenQiInput, EveryNumberCellIsHeldToItsRange) {
    kv::platform::ScriptedMessageService* script = nullptr;
    // The scripted message service is installed for the length of this scope and the old one is
    // put back on scope exit, even when an assertion ends the test early.
    struct Scripted {
        explicit Scripted(kv::platform::ScriptedMessageService*& out) {
            auto service = std::make_unique<kv::platform::ScriptedMessageService>();
            out = service.get();
            old = kv::platform::InstallMessageService(std::move(service));
        }
        ~Scripted() { kv::platform::InstallMessageService(std::move(old)); }
        std::unique_ptr<kv::platform::MessageService> old;
    } scripted(script);
    // The item is first saved, so the walk has a stored file in the work folder to find unchanged
    // after each refused value.
    ASSERT_EQ(data.SaveData((work.path() + "&KV_0001.dat").c_str()), 1);
    // The walk feeds every number cell it finds under the page and returns how many it fed: 9 + 7
    // + 6 + 21 + 2 + 2 + 3 gives 50.
    const int fed = kv::test::WalkEveryField({&input, [] {}, work.path(), script, nullptr});
    // 基本 9, 荷载 7 + 6, 荷载组合 21, 其它 2 + 2 + 3 (the grades, diameters and lists are chosen).
    EXPECT_EQ(fed, 50);
}

// An item holding a value out of its range opens naming the field and the
// value, so that it can be put right in the grid; the host then refuses a run.
TEST_F(ChenQiInput, AnItemOutOfRangeOpensNamingTheFieldAndTheRunIsRefused) {
    namespace g = kv::shelter::range;
    CChenQiData far;
    far.m_CanShu.gamma = 0;
    // The range check's message for a unit weight of 0 must be exactly the one the generic check
    // builds for that field and value.
    EXPECT_EQ(far.RangeCheck().message(), kv::check::DataCheck().In(g::kUnitWeight, 0.0f).message());
    data.m_CanShu.gamma = 0;
    const std::size_t before = messages.shown().size();
    CDlgChenQi opened;
    CDlgJiSuan host2;
    opened.SetData(&data, &jisuan);
    host2.AddPage(&opened, "输入数据");
    host2.Open();
    // Opening a second page on the faulty data shows exactly one message, and the calculation's
    // own check then returns 0.
    ASSERT_EQ(messages.shown().size(), before + 1);
    EXPECT_EQ(messages.shown().back().text, far.RangeCheck().message());
    host2.Finish(CDlgJiSuan::kCancel);
    EXPECT_EQ(jisuan.CheckData(), 0);
}

// An item whose bars lie at half its thinnest part or deeper, or whose grade no
// cell offers, opens naming both fields and values once; its run is refused.
TEST_F(ChenQiInput, AnItemWhosePartsDoNotFitOpensNamingBothFieldsAndTheRunIsRefused) {
    const struct {
        void (*spoil)(CChenQiData&);
        const char* message;
    } cases[] = {
        {[](CChenQiData& d) { d.m_CanShu.nType = 1, d.m_CanShu.tw = 260, d.m_fAs = 200; },
         "as(mm) = 200 应小于侧墙厚的一半 130, 不能计算 !"},
        {[](CChenQiData& d) { d.m_nHunNingTu = 100; }, "混凝土强度等级 100 不能超过 80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case opens in a work folder of its own, so one case's files cannot be read by the
        // next.
        kv::test::WorkFolder own;  // each opening in a work folder of its own, as each item has
        CChenQiData stored;
        c.spoil(stored);
        // The run points at the spoiled copy, while the fixture's item stays as it was.
        CChenQiJiSuan run;
        run.m_pData = &stored;
        run.m_pResult = &result;
        const std::size_t before = messages.shown().size();
        CDlgChenQi opened;
        CDlgJiSuan host2;
        opened.SetData(&stored, &run);
        host2.AddPage(&opened, "输入数据");
        host2.Open();
        ASSERT_EQ(messages.shown().size(), before + 1);
        EXPECT_EQ(messages.shown().back().text, c.message);
        host2.Finish(CDlgJiSuan::kCancel);
        EXPECT_EQ(run.CheckData(), 0);
    }
}

}  // namespace
