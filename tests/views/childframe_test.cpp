/*
 * Tests the MDI child frames of the views layer, each placed inside a QMdiArea: the project window
 * (CSplitterFrame) with its dialog bar and its drawing and report panes, the single-calculation
 * window (CSplitterFrame1), and the report window (CBbFrame). Each test adds frames through the
 * fixture and checks one of the following: command routing through OnCmdMsg, the global
 * current-view pointers, how drawings fit after tiling and cascading, or how closing behaves.
 * Close tests install scripted message and file-dialog services and put the previous ones back at
 * the end. Document hooks set through SetCommandHandler and SetSaveFunction are cleared the same
 * way, so later tests see neither.
 */
#include "app/commandids.h"
#include "drawing/base_sgt.h"
#include "platform/services.h"
#include "views/bbdoc.h"
#include "views/bbframe.h"
#include "views/bbview.h"
#include "views/cxview.h"
#include "views/splitterframe.h"

#include "report/ui/rtfreader.h"
#include "support/qt_app.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTextDocument>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace kv::cmd;

// Returns the shared QApplication. SetUp calls this before building any widget, because Qt widgets
// need an application object to exist first.
QApplication& App() { return kv::test::EnsureQtApp(); }

// Each test gets a fresh area. Frames added to it are held by the area's subwindows, so destroying
// area_ after the test takes them along.
class ChildFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        area_ = std::make_unique<QMdiArea>();
        // Showing the area at a fixed size gives its subwindows real geometry, which the fitting
        // checks depend on.
        area_->resize(1000, 700);
        area_->show();
    }
    template <class Frame>
    Frame* Add() {
        // Created with new and handed to the area. Tests delete a frame themselves only where they
        // mean to, as with delete project.
        auto* frame = new Frame;
        area_->addSubWindow(frame);
        frame->show();
        return frame;
    }
    std::unique_ptr<QMdiArea> area_;
};

TEST_F(ChildFrameTest, ProjectWindowHasTheDialogBarInOrder) {
    auto* frame = Add<CSplitterFrame>();
    std::vector<QString> ids;
    // Direct children only, in creation order, so the expected list fixes the order of the bar's
    // widgets without picking up widgets nested inside them.
    for (QWidget* w : frame->DialogBar()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        ids.push_back(w->objectName());
    EXPECT_EQ(ids, (std::vector<QString>{"47647", "916", "920", "913", "47646", "925", "926"}));
    const std::pair<int, const char*> buttons[] = {
        {916, "新增"}, {920, "删除"}, {913, "计算"}, {925, "插入CAD"}, {926, "WORD"}};
    // Each push button is found by its id used as the object name, and must carry the matching
    // label.
    for (const auto& [id, text] : buttons)
        EXPECT_EQ(frame->findChild<QPushButton*>(QString::number(id))->text().toStdString(), text);
    EXPECT_EQ(frame->ItemCombo()->toolTip().toStdString(), "计算项目名称");
    EXPECT_EQ(frame->ChaXunCombo()->toolTip().toStdString(), "查询项目名称");

    // The buttons send their ids on; a document handler receives them.
    QSignalSpy spy(frame, &CChildFrameBase::command);
    frame->findChild<QPushButton*>("913")->click();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 913);
    CBbDoc_KV* seen = nullptr;
    // The handler is registered on CBbDoc_KV itself, not on one document, and records which
    // document it ran on.
    CBbDoc_KV::SetCommandHandler(913, [&](CBbDoc_KV& doc) { seen = &doc; });
    CCmdUI ui;
    // Passing a CCmdUI makes this an update query: it reports the id as handled but does not run
    // the handler, so seen stays null.
    EXPECT_TRUE(frame->OnCmdMsg(913, &ui));
    EXPECT_EQ(seen, nullptr);  // asked, not run
    // Without a CCmdUI the command runs, on the frame's own document.
    EXPECT_TRUE(frame->OnCmdMsg(913, nullptr));
    EXPECT_EQ(seen, frame->GetDocument());
    // An empty function removes the handler, after which the frame reports 913 as unhandled;
    // clearing it also keeps it out of later tests.
    CBbDoc_KV::SetCommandHandler(913, {});
    EXPECT_FALSE(frame->OnCmdMsg(913, nullptr));
}

TEST_F(ChildFrameTest, SplitterPanesAreDrawingThenReport) {
    auto* frame = Add<CSplitterFrame>();
    auto* splitter = frame->findChild<QSplitter*>();
    ASSERT_NE(splitter, nullptr);
    ASSERT_EQ(splitter->count(), 2);
    EXPECT_EQ(splitter->widget(0), frame->DrawingView());
    EXPECT_EQ(splitter->widget(1), frame->ReportView());
    // Both panes must share the frame's document, so a drawing and a report from one calculation
    // meet in one place.
    EXPECT_EQ(frame->ReportView()->GetDocument(), frame->GetDocument());
    EXPECT_EQ(frame->DrawingView()->GetDocument(), frame->GetDocument());
}

TEST_F(ChildFrameTest, OnlyTheProjectWindowRepointsTheCurrentViewsWhenActivated) {
    auto* project = Add<CSplitterFrame>();
    auto* single = Add<CSplitterFrame1>();
    // The newest views are current.
    EXPECT_EQ(G_pBbView, single->ReportView());
    EXPECT_EQ(G_pCxView, single->DrawingView());
    project->OnActivate();
    EXPECT_EQ(G_pBbView, project->ReportView());
    EXPECT_EQ(G_pCxView, project->DrawingView());
    // Activating the single-calculation window leaves the globals on the project window's views.
    single->OnActivate();
    EXPECT_EQ(G_pBbView, project->ReportView());
    // A destroyed view is no longer current.
    delete project;
    EXPECT_EQ(G_pBbView, nullptr);
    EXPECT_EQ(G_pCxView, nullptr);
}

// Project windows tiled and then cascaded show their drawings whole in the
// panes they are given, each drawing loaded while its window had another size.
TEST_F(ChildFrameTest, TiledAndCascadedWindowsShowTheirDrawingsWhole) {
    kv::test::TempFolder dir;
    {
        CBase_SGT d;
        // The drawing spans 3000 across and 6000 down. In a 400 by 300 pane the scale is set by
        // 300 / 6000 = 0.05, giving 150 pixels across and 300 down.
        d.Draw_Line(0, 0, 3000, 6000);  // taller than wide: a pane's height decides its scale
        ASSERT_EQ(d.Write_MemDxf_To_File((dir / "a.dxf").c_str()), 1);
    }
    std::vector<CSplitterFrame*> frames;
    for (int k = 0; k < 3; ++k) {
        frames.push_back(Add<CSplitterFrame>());
        // Each drawing is loaded at the size its window had when added, before tiling or cascading
        // changes it, so a fit made only at load time would no longer match.
        frames.back()->DrawingView()->LoadDxf(dir / "a.dxf");
    }
    // Maps the drawing's top-left corner (0, 6000) and bottom-right corner (3000, 0) to device
    // points. Both must lie inside the view, and the drawing must span more than 80% of the view's
    // width or height.
    auto shownWhole = [](const CCxView_KV* view) {
        double x0, y0, x1, y1;
        view->Coor().FPtoDP(0, 6000, x0, y0);
        view->Coor().FPtoDP(3000, 0, x1, y1);
        return x0 >= 0 && y0 >= 0 && x1 <= view->width() && y1 <= view->height() &&
               (x1 - x0 > 0.8 * view->width() || y1 - y0 > 0.8 * view->height());
    };
    const std::pair<const char*, std::function<void()>> arrangements[] = {
        {"tiled", [&] { area_->tileSubWindows(); }}, {"cascaded", [&] { area_->cascadeSubWindows(); }}};
    for (const auto& [what, arrange] : arrangements) {
        arrange();
        // Lets the resize events reach the views before they are checked.
        QApplication::processEvents();
        for (CSplitterFrame* frame : frames)
            EXPECT_TRUE(shownWhole(frame->DrawingView()))
                << what << ": drawing view " << frame->DrawingView()->width() << " x " << frame->DrawingView()->height();
    }
}

TEST_F(ChildFrameTest, SingleCalculationWindowStaysWhileItIsTheOnlyOne) {
    auto* single = Add<CSplitterFrame1>();
    // While it is the only window, the single-calculation window refuses to close and stays on
    // screen.
    EXPECT_FALSE(single->close());
    EXPECT_TRUE(single->isVisible());
    auto* report = Add<CBbFrame>();
    // With a report window present, the same close succeeds.
    EXPECT_TRUE(single->close());
    report->ForceClose();
    auto* again = Add<CSplitterFrame1>();
    // ForceClose hides even a sole single-calculation window.
    again->ForceClose();
    EXPECT_FALSE(again->isVisible());
}

TEST_F(ChildFrameTest, SingleCalculationToolbarHasElevenSlots) {
    auto* single = Add<CSplitterFrame1>();
    std::vector<int> ids;
    // Separators are recorded as 0, so the two zeros stand for two separators; every other slot
    // holds its action's command id.
    for (QAction* a : single->ToolBar()->actions()) ids.push_back(a->isSeparator() ? 0 : a->data().toInt());
    EXPECT_EQ(ids, (std::vector<int>{57014, 57013, 57016, 57015, 57018, 57017, 57019, 0, 0, 57634, 57637}));
    EXPECT_EQ(single->GetDocument()->GetTitle().left(2).toStdString(), "KV");
}

TEST_F(ChildFrameTest, ReportViewRunsTheEditCommands) {
    auto* report = Add<CBbFrame>();
    CBbView_KV* view = report->ReportView();
    view->setPlainText("顶板计算书");
    CCmdUI ui;
    ASSERT_TRUE(report->OnCmdMsg(kEditCut, &ui));
    // The query is handled, but cut is disabled because nothing is selected.
    EXPECT_FALSE(ui.enabled);  // nothing selected
    report->OnCmdMsg(kEditSelectAll, nullptr);
    ASSERT_TRUE(report->OnCmdMsg(kEditCut, &ui));
    EXPECT_TRUE(ui.enabled);
    report->OnCmdMsg(kEditClear, nullptr);
    EXPECT_TRUE(view->toPlainText().isEmpty());
    // Undo brings back the cleared text, which shows that the clear went through the editor's undo
    // stack.
    report->OnCmdMsg(kEditUndo, nullptr);
    EXPECT_EQ(view->toPlainText().toStdString(), "顶板计算书");
    // Commands nobody handles fall through.
    EXPECT_FALSE(report->OnCmdMsg(kBackToProject, nullptr));
}

TEST_F(ChildFrameTest, TheReportWindowIgnoresItsCloseBoxUntilTheModeEnds) {
    auto scripted = std::make_unique<kv::platform::ScriptedMessageService>();
    // Stays valid while the service is installed; InstallMessageService returns the one it
    // replaces, which is put back at the end.
    auto* messages = scripted.get();
    auto old = kv::platform::InstallMessageService(std::move(scripted));
    auto* report = Add<CBbFrame>();
    report->ReportView()->insertPlainText("改过的计算书");
    // Even with edited text, the report window refuses its close box without asking anything.
    EXPECT_FALSE(report->close());
    EXPECT_TRUE(report->isVisible());
    report->ForceClose();
    EXPECT_FALSE(report->isVisible());
    EXPECT_TRUE(messages->shown().empty());
    kv::platform::InstallMessageService(std::move(old));
}

TEST_F(ChildFrameTest, TheCloseBoxAsksAboutAnEditedReport) {
    struct Case {
        int answer;
        bool closes, saved;
    };
    // Cancel keeps the window and saves nothing, No closes without saving, and Yes saves and then
    // closes.
    const Case cases[] = {{kv::IDCANCEL, false, false}, {kv::IDNO, true, false}, {kv::IDYES, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        auto scripted = std::make_unique<kv::platform::ScriptedMessageService>();
        auto* messages = scripted.get();
        messages->Answer(c.answer);
        auto old = kv::platform::InstallMessageService(std::move(scripted));
        bool saved = false;
        // Records that saving ran and reports success by returning true.
        CBbDoc_KV::SetSaveFunction([&](CBbDoc_KV&) { return saved = true; });

        auto* report = Add<CSplitterFrame>();
        report->ReportView()->insertPlainText("改过的计算书");
        // Typed text marks the document modified, which is the precondition for the question.
        ASSERT_TRUE(report->GetDocument()->IsModified());
        EXPECT_EQ(report->close(), c.closes);
        EXPECT_EQ(messages->shown().size(), 1u);
        EXPECT_EQ(saved, c.saved);
        // A mode switch closes it without asking again.
        if (!c.closes) {
            report->ForceClose();
            EXPECT_FALSE(report->isVisible());
            // The count stays at 1: closing for a mode switch does not ask again.
            EXPECT_EQ(messages->shown().size(), 1u);
        }
        CBbDoc_KV::SetSaveFunction({});
        // Restored inside the loop, so each case starts from the real service.
        kv::platform::InstallMessageService(std::move(old));
    }
}

// A project window's report on Yes: the edited text goes back into the file the
// report was read from; a report that came from no file goes where the save
// dialog says. No and Cancel leave the file alone.
TEST_F(ChildFrameTest, YesSavesTheEditedReportWhereItCameFrom) {
    struct Case {
        bool fromFile;
        int answer;
        std::optional<std::string> dialogAnswer;  // for a report from no file
        bool closes;
        const char* savedAs;  // file that holds the typed text afterwards, or none
    };
    const Case cases[] = {
        {true, kv::IDYES, std::nullopt, true, "r.RTF"},
        {true, kv::IDNO, std::nullopt, true, nullptr},
        {true, kv::IDCANCEL, std::nullopt, false, nullptr},
        {false, kv::IDYES, "new.RTF", true, "new.RTF"},
        {false, kv::IDYES, std::nullopt, false, nullptr},  // the save dialog cancelled
    };
    // Compared byte for byte later to show that the file was left alone.
    const std::string original = "{\\rtf1\\ansi first line\\par}";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fromFile) + " " + std::to_string(c.answer));
        // A fresh folder for each case, so one case's save cannot leak into the next.
        kv::test::TempFolder dir;
        dir.Write("r.RTF", original);
        auto scriptedMessages = std::make_unique<kv::platform::ScriptedMessageService>();
        auto* messages = scriptedMessages.get();
        messages->Answer(c.answer);
        auto oldMessages = kv::platform::InstallMessageService(std::move(scriptedMessages));
        auto scriptedFiles = std::make_unique<kv::platform::ScriptedFileDialogService>();
        // A path inside the folder, or nullopt to act as a cancelled save dialog.
        scriptedFiles->Answer(c.dialogAnswer ? std::optional(dir / *c.dialogAnswer) : std::nullopt);
        auto oldFiles = kv::platform::InstallFileDialogService(std::move(scriptedFiles));

        auto* window = Add<CSplitterFrame>();
        window->GetDocument()->SetPathName("顶板");  // as a project window is named
        CBbView_KV* view = window->ReportView();
        // Read from the file, the text is "first line"; appending at the end gives "first line
        // typed". Without a file, the text is only " typed".
        if (c.fromFile) view->ReadFile(dir / "r.RTF");
        view->moveCursor(QTextCursor::End);
        view->insertPlainText(" typed");
        EXPECT_EQ(window->close(), c.closes);
        ASSERT_EQ(messages->shown().size(), 1u);
        // The question names the file the report came from, otherwise the document's name.
        EXPECT_EQ(messages->shown()[0].text, "是否保存对 " + std::string(c.fromFile ? "r.RTF" : "顶板") + " 的修改?");
        if (c.savedAs) {
            QTextDocument saved;
            // The saved file is parsed back as RTF and compared as plain text, so formatting bytes
            // do not matter.
            ASSERT_TRUE(kv::report::ui::ReadRtf(QByteArray::fromStdString(dir.Read(c.savedAs)), &saved));
            EXPECT_EQ(saved.toPlainText().toStdString(), c.fromFile ? "first line typed" : " typed");
        }
        if (!c.savedAs || std::string(c.savedAs) != "r.RTF") {
            EXPECT_EQ(dir.Read("r.RTF"), original);
        }
        // A window that refused to close is removed with ForceClose so it does not outlive its
        // case.
        if (!c.closes) window->ForceClose();
        kv::platform::InstallFileDialogService(std::move(oldFiles));
        kv::platform::InstallMessageService(std::move(oldMessages));
    }
}

// Only the user's own changes count: a report just loaded, or a view emptied for
// the next item, closes without the question.
TEST_F(ChildFrameTest, ALoadedOrEmptiedReportClosesWithoutAsking) {
    kv::test::TempFolder dir;
    dir.Write("r.RTF", "{\\rtf1 report\\par}");
    dir.Write("r.txt", "report");
    auto scripted = std::make_unique<kv::platform::ScriptedMessageService>();
    auto* messages = scripted.get();
    auto old = kv::platform::InstallMessageService(std::move(scripted));
    // Each step replaces the view's text by means other than typing.
    const std::function<void(CBbView_KV*)> steps[] = {
        [](CBbView_KV* v) { v->ClearText(); },
        [&](CBbView_KV* v) { v->ReadFile(dir / "r.RTF"); },
        [&](CBbView_KV* v) { v->ReadFile(dir / "r.txt"); },
    };
    // Two passes over three steps give six windows. In the second pass, typed text comes first and
    // is then replaced, so no edit of the user's remains.
    for (bool typedFirst : {false, true}) {
        for (const auto& step : steps) {
            auto* window = Add<CSplitterFrame>();
            if (typedFirst) window->ReportView()->insertPlainText("typed");
            step(window->ReportView());
            EXPECT_FALSE(window->GetDocument()->IsModified());
            EXPECT_TRUE(window->close());
        }
    }
    // None of the six closes asked the question.
    EXPECT_TRUE(messages->shown().empty());
    kv::platform::InstallMessageService(std::move(old));
}

}  // namespace
