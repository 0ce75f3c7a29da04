// The project window as the engineer uses it: opening a project folder, choosing
// modules, the item list of each module window and its results.
#include "project/ui/projectcommands.h"

#include "app/commandids.h"
#include "app/mainframe.h"
#include "app/moduletable.h"
#include "app/worksetting.h"
#include "base/globals.h"
#include "base/itemrun.h"
#include "base/jsdata.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "platform/sharedfolder.h"
#include "platform/textfile.h"
#include "project/project.h"
#include "project/ui/modulecommands.h"
#include "project/ui/projectlock.h"
#include "support/folder_names.h"
#include "support/env_guard.h"
#include "support/error_lines.h"
#include "support/no_write_folder.h"
#include "support/qt_app.h"
#include "support/read_only_folder.h"
#include "support/temp_folder.h"
#include "views/bbdoc.h"
#include "views/bbview.h"
#include "views/childframe.h"
#include "views/dialogs/jiantu.h"
#include "views/dialogs/shellservices.h"

#include <sys/stat.h>
#include <unistd.h>
#include "views/splitterframe.h"

#include "fake_item_data.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <pwd.h>
#include <sys/mount.h>

namespace {

// Runs `act` on the next modal dialog as soon as it is shown; the timer that waits
// for it comes back, for a test to stop it when no dialog is to come.
QPointer<QTimer> OnNextModal(std::function<void(QWidget*)> act) {
    // The timer has no parent and is made on the heap; it polls every 10 ms for a modal widget,
    // since `exec` blocks the caller until the dialog closes.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped and queued for deletion before `act` runs, so an `act` that arms another
            // `OnNextModal` for a following dialog gets a fresh timer and this one cannot fire
            // again.
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start(10);
    // The `QPointer` turns null once `deleteLater` has taken effect, so a caller can tell whether
    // the dialog came and can delete a timer still waiting without a double delete.
    return timer;
}

std::string GbkItemFile(const std::string& gbkName, int chaXunLines) {
    // Every item file starts with the header line and a "1,2" line; an empty name leaves out the
    // ##Name line altogether.
    std::string text = "KV_DB_V30\r\n1,2\r\n";
    if (!gbkName.empty()) text += "##Name," + gbkName + "\r\n";
    for (int k = 1; k <= chaXunLines; ++k)
        text += "##ChaXun,R" + std::to_string(k) + ",d" + std::to_string(k) + ".DXF,r" + std::to_string(k) + ".RTF\r\n";
    return text;
}

class ProjectWindow : public ::testing::Test {
protected:
    // Globals the program shares, the work setting, module table, project and work path, are reset
    // before each test so one test's project cannot leak into the next.
    void SetUp() override {
        kv::test::EnsureQtApp();
        auto scripted = std::make_unique<kv::platform::ScriptedMessageService>();
        messages = scripted.get();
        oldMessages = kv::platform::InstallMessageService(std::move(scripted));
        G_WorkSet = 0;
        SetModuleTable(0);
        G_Project = CProject();
        // The temporary folder becomes the process's current folder, which the project file reads
        // and writes go to.
        dir.MakeCurrent();
        G_strWorkPath = dir.path();
        frame = std::make_unique<CMainFrame>();
        InstallProjectCommands(*frame);
        // Marks a project as open, as after a normal start.
        frame->m_bProjectOpen = 1;
    }
    void TearDown() override {
        // The frame is destroyed first, while the scripted message service is still installed, and
        // only then is the earlier service put back.
        frame.reset();
        kv::platform::InstallMessageService(std::move(oldMessages));
        G_WorkSet = 0;
        SetModuleTable(0);
        G_Project = CProject();
        G_strWorkPath.clear();
    }
    // Gives the window whose document shows module `row`; null when that module has no window or
    // the window is not a `CSplitterFrame`.
    CSplitterFrame* WindowOf(int row) {
        for (CChildFrameBase* w : frame->Windows())
            if (w->GetDocument()->m_nModule == row) return dynamic_cast<CSplitterFrame*>(w);
        return nullptr;
    }
    static QStringList Entries(QComboBox* combo) {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
        return out;
    }

    kv::test::TempFolder dir;
    // Members are built in declaration order, so `dir` exists before this reads its path; settings
    // files then land under `dir/config`, as the INI checks further down read them there.
    kv::test::EnvGuard configHome{"XDG_CONFIG_HOME", dir / "config"};
    std::unique_ptr<CMainFrame> frame;
    kv::platform::ScriptedMessageService* messages = nullptr;
    std::unique_ptr<kv::platform::MessageService> oldMessages;
};

TEST_F(ProjectWindow, ListsEachModulesItemsByName) {
    // Only modules 0 and 2 are chosen, so module 1 gets no window.
    G_Project.m_nSelected[0] = 1;
    G_Project.m_nSelected[2] = 1;
    G_Project.AddItem(0);                                                    // 1
    G_Project.AddItem(0);                                                    // 2
    G_Project.m_nItemNo[0][1] = 12;                                          // the second item is number 12
    dir.Write("&KV_0001.DAT", GbkItemFile("\xB6\xA5\xB0\xE5" "A", 2));          // 顶板A
    // Item number 12's file is found under a lower-case name, yet listed in upper case.
    dir.Write("&kv_0012.dat", GbkItemFile("\xB5\xD8\xCF\xC2\xCA\xD2", 0));  // 地下室, lower-case name
    frame->OnBackToProject();

    CSplitterFrame* roof = WindowOf(0);
    ASSERT_NE(roof, nullptr);
    // Each entry is the two-digit position in the list, two spaces, the name read from the file
    // and the file name in brackets, built from the item number, not the position.
    EXPECT_EQ(Entries(roof->ItemCombo()), (QStringList{"01  顶板A(&KV_0001.DAT)", "02  地下室(&KV_0012.DAT)"}));
    EXPECT_EQ(Entries(roof->ChaXunCombo()), (QStringList{"R1", "R2"}));  // the first item's results
    EXPECT_EQ(roof->GetDocument()->GetTitle(), "顶板");

    CSplitterFrame* floor = WindowOf(2);
    ASSERT_NE(floor, nullptr);
    // A chosen module with no items still gets its window, with both lists empty.
    EXPECT_EQ(floor->ItemCombo()->count(), 0);  // a module with no items
    EXPECT_EQ(floor->ChaXunCombo()->count(), 0);
    EXPECT_EQ(floor->GetDocument()->GetTitle(), "底板");
    EXPECT_EQ(WindowOf(1), nullptr);
}

TEST_F(ProjectWindow, ItemsWithoutNameOrFileListWithAnEmptyName) {
    G_Project.m_nSelected[1] = 1;
    G_Project.AddItem(1);
    G_Project.AddItem(1);
    // The first item's file has no ##Name line and the second item has no file at all; both list
    // with an empty name.
    dir.Write("&KV_0001.DAT", GbkItemFile("", 1));
    frame->OnBackToProject();
    CSplitterFrame* wall = WindowOf(1);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(Entries(wall->ItemCombo()), (QStringList{"01  (&KV_0001.DAT)", "02  (&KV_0002.DAT)"}));
}

TEST_F(ProjectWindow, SelectingAnItemShowsItsResultsAndFiftyAtMost) {
    G_Project.m_nSelected[0] = 1;
    G_Project.AddItem(0);
    G_Project.AddItem(0);
    dir.Write("&KV_0001.DAT", GbkItemFile("a", 1));
    // The second item's file has 60 result lines, and reports exist only for results 1, 35 and 50.
    dir.Write("&KV_0002.DAT", GbkItemFile("b", 60));
    for (int k : {1, 35, 50}) dir.Write("r" + std::to_string(k) + ".RTF", "report " + std::to_string(k) + "\n");
    frame->OnBackToProject();
    CSplitterFrame* roof = WindowOf(0);
    ASSERT_NE(roof, nullptr);
    CBbDoc_KV* doc = roof->GetDocument();

    roof->ItemCombo()->setCurrentIndex(1);
    doc->OnSelchangeItem();
    EXPECT_EQ(doc->m_nCurItem, 1);
    // Only the first 50 result lines are read, so the list holds 50 entries, not 60.
    EXPECT_EQ(roof->ChaXunCombo()->count(), 50);

    // Every one of the 50 results shows its own drawing and report.
    roof->ChaXunCombo()->setCurrentIndex(34);
    doc->OnSelchangeChaXun();
    EXPECT_EQ(roof->ReportView()->toPlainText(), "report 35\n");
    // The document's path is set to the shown report's file.
    EXPECT_EQ(doc->GetPathName().toStdString(), dir / "r35.RTF");
    // An index past the entries read shows the last of them.
    doc->m_nCurChaXun = 70;
    doc->ShowChaXun();
    EXPECT_EQ(roof->ReportView()->toPlainText(), "report 50\n");

    roof->ChaXunCombo()->setCurrentIndex(0);
    doc->OnSelchangeChaXun();
    EXPECT_EQ(roof->ReportView()->toPlainText(), "report 1\n");
}

// Module dialogs reach the first drawing name of the current window's result
// list; there is none to reach without entries or without a window.
TEST_F(ProjectWindow, ModuleDialogsReachTheFirstDrawingOfTheResultList) {
    G_Project.m_nSelected[0] = 1;
    G_Project.AddItem(0);
    G_Project.AddItem(0);
    dir.Write("&KV_0001.DAT", GbkItemFile("a", 2));
    dir.Write("&KV_0002.DAT", GbkItemFile("b", 0));
    frame->OnBackToProject();
    CSplitterFrame* roof = WindowOf(0);
    ASSERT_NE(roof, nullptr);
    CBbDoc_KV* doc = roof->GetDocument();
    doc->OnSelchangeItem();
    // The pointer reaches into the current document's result list; it is not a copy, as writing
    // through it shows.
    std::string* first = kv::shell::FirstResultDrawingName();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first, "d1.DXF");
    *first = "x.DXF";
    // The write shows up in the document's first result entry, proving both are the same string.
    EXPECT_EQ(doc->m_chaXun.front().dxf, "x.DXF");

    roof->ItemCombo()->setCurrentIndex(1);
    doc->OnSelchangeItem();
    // The second item's file has no result lines, so there is no first drawing to reach.
    EXPECT_EQ(kv::shell::FirstResultDrawingName(), nullptr);

    // With no window left, there is nothing to reach either.
    frame->CloseAllDocuments();
    EXPECT_EQ(kv::shell::FirstResultDrawingName(), nullptr);
}

TEST_F(ProjectWindow, ANewItemIsSelectedLastWithoutReadingNames) {
    G_Project.m_nSelected[0] = 1;
    G_Project.AddItem(0);
    dir.Write("&KV_0001.DAT", GbkItemFile("a", 2));
    frame->OnBackToProject();
    CSplitterFrame* roof = WindowOf(0);
    ASSERT_NE(roof, nullptr);
    // The item is added after the window was built, so only a refresh can show it.
    G_Project.AddItem(0);
    roof->GetDocument()->RefreshItemList(true, true);
    // Neither entry shows a name, not even the first item's "a", so this refresh did not read item
    // files; the new item is selected as the last entry.
    EXPECT_EQ(Entries(roof->ItemCombo()), (QStringList{"01  (&KV_0001.DAT)", "02  (&KV_0002.DAT)"}));
    EXPECT_EQ(roof->ItemCombo()->currentIndex(), 1);
    EXPECT_EQ(Entries(roof->ChaXunCombo()), (QStringList{"R1", "R2"}));  // still those of the item read before
}

// Switching to an item without results must clear what the previous item showed.
TEST_F(ProjectWindow, AnItemWithoutResultsShowsNoOtherItemsResult) {
    G_Project.m_nSelected[0] = 1;
    G_Project.AddItem(0);
    G_Project.AddItem(0);
    dir.Write("&KV_0001.DAT", GbkItemFile("a", 1));
    dir.Write("&KV_0002.DAT", GbkItemFile("b", 0));
    dir.Write("r1.RTF", "report 1\n");
    frame->OnBackToProject();
    CSplitterFrame* roof = WindowOf(0);
    ASSERT_NE(roof, nullptr);
    CBbDoc_KV* doc = roof->GetDocument();
    doc->OnSelchangeItem();
    ASSERT_EQ(roof->ReportView()->toPlainText(), "report 1\n");
    roof->ItemCombo()->setCurrentIndex(1);
    doc->OnSelchangeItem();
    // The report view is emptied, not left showing report 1.
    EXPECT_EQ(roof->ReportView()->toPlainText(), "");
    EXPECT_EQ(doc->GetDxf(), nullptr);
    // Both the drawing and the path are cleared, so a later save has no file to write to.
    EXPECT_TRUE(doc->GetPathName().isEmpty()) << doc->GetPathName().toStdString();
}

TEST_F(ProjectWindow, AnItemWhoseReportIsMissingSaysSoInsteadOfShowingTheLastOne) {
    G_Project.m_nSelected[0] = 1;
    G_Project.AddItem(0);
    G_Project.AddItem(0);
    dir.Write("&KV_0001.DAT", GbkItemFile("a", 1));
    // This item file has no "1,2" line and no name; its only result names files that do not exist.
    dir.Write("&KV_0002.DAT", "KV_DB_V30\r\n##ChaXun,R1,gone.DXF,gone.RTF\r\n");
    dir.Write("r1.RTF", "report 1\n");
    frame->OnBackToProject();
    CSplitterFrame* roof = WindowOf(0);
    ASSERT_NE(roof, nullptr);
    CBbDoc_KV* doc = roof->GetDocument();
    doc->OnSelchangeItem();
    ASSERT_EQ(roof->ReportView()->toPlainText(), "report 1\n");

    roof->ItemCombo()->setCurrentIndex(1);
    doc->OnSelchangeItem();
    QString shown = roof->ReportView()->toPlainText();
    EXPECT_FALSE(shown.contains("report 1")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromStdString("计算书文件 " + (dir / "gone.RTF") + " 不存在"))) << shown.toStdString();
    // The notice is not marked as a modification, so no save prompt comes from it.
    EXPECT_FALSE(roof->ReportView()->document()->isModified());
    // Saving now must not write over the other item's report.
    EXPECT_TRUE(doc->GetPathName().isEmpty()) << doc->GetPathName().toStdString();
    // With no path, the title falls back to the module's name.
    EXPECT_EQ(doc->GetTitle().toStdString(), G_Module[0].name);
    EXPECT_EQ(dir.Read("r1.RTF"), "report 1\n");

    // Back to the first item: its report shows again.
    roof->ItemCombo()->setCurrentIndex(0);
    doc->OnSelchangeItem();
    EXPECT_EQ(roof->ReportView()->toPlainText(), "report 1\n");
}

TEST_F(ProjectWindow, AnItemWhoseReportCannotBeReadSaysSoInsteadOfShowingTheLastOne) {
    G_Project.m_nSelected[0] = 1;
    G_Project.AddItem(0);
    G_Project.AddItem(0);
    dir.Write("&KV_0001.DAT", GbkItemFile("a", 1));
    dir.Write("&KV_0002.DAT", "KV_DB_V30\r\n##ChaXun,R1,odd.DXF,odd.RTF\r\n");
    dir.Write("r1.RTF", "report 1\n");
    // A report the user may not read.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads any file: run as another user to check an unreadable report";
    dir.Write("odd.RTF", "{\\rtf1 secret}");
    // Mode 0 takes away every permission, so the owner cannot open the report either.
    ASSERT_EQ(::chmod((dir / "odd.RTF").c_str(), 0), 0);
    frame->OnBackToProject();
    CSplitterFrame* roof = WindowOf(0);
    ASSERT_NE(roof, nullptr);
    CBbDoc_KV* doc = roof->GetDocument();
    doc->OnSelchangeItem();
    ASSERT_EQ(roof->ReportView()->toPlainText(), "report 1\n");

    roof->ItemCombo()->setCurrentIndex(1);
    doc->OnSelchangeItem();
    QString shown = roof->ReportView()->toPlainText();
    EXPECT_FALSE(shown.contains("report 1")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromStdString("计算书文件 " + (dir / "odd.RTF") + " 不能读取"))) << shown.toStdString();
    // Saving now must not write over the other item's report.
    EXPECT_TRUE(doc->GetPathName().isEmpty()) << doc->GetPathName().toStdString();
    EXPECT_EQ(dir.Read("r1.RTF"), "report 1\n");
}

TEST_F(ProjectWindow, AnItemsOnlyDiagramGoesToTheCurrentDrawingView) {
    G_Project.m_nSelected[0] = 1;
    frame->OnBackToProject();
    CSplitterFrame* roof = WindowOf(0);
    ASSERT_NE(roof, nullptr);
    // Activating the window makes it the current one, where the diagram is to go.
    roof->OnActivate();
    CJsBaseData one;
    one.SetJt(0, "弯矩图", "m.DXF", "r.RTF");
    ASSERT_EQ(roof->GetDocument()->GetDxf(), nullptr);
    // The diagram is set on a data object with no item behind it; `ShowJianTu` gives 1 when it
    // placed the diagram.
    EXPECT_EQ(ShowJianTu(&one), 1);
    EXPECT_NE(roof->GetDocument()->GetDxf(), nullptr);  // a missing file shows an empty drawing
}

// A 计算 that was killed halfway (its record left behind) is undone when the
// project opens: the item's files are those of the run before, and nothing of
// the run is left, hidden or not.
TEST_F(ProjectWindow, OpeningAProjectPutsBackTheFilesOfAnItemWhoseRunWasKilled) {
    // The project file has module 3 with one item, number 4, so the item files are named &KV_0004.
    CProject stored;
    stored.m_nSelected[3] = 1;
    stored.m_nCount[3] = 1;
    stored.m_nItemNo[3][0] = 4;
    dir.Write("proj/GCXX.BOX", "P\nP-1\n2026\n");
    ASSERT_TRUE(kv::platform::SetCurrentFolder(dir / "proj"));
    // `WritePrj` writes into the current folder, `proj`, and gives 1 on success.
    ASSERT_EQ(stored.WritePrj({"a", "b", "c", "d"}), 1);
    dir.Write("proj/&KV_0004.dat", "371");
    dir.Write("proj/&KV_0004_BAN.RTF", "report 371");
    // The run as a killed program leaves it: never ended.
    auto* run = new kv::item::RunRecord(dir / "proj/", "&KV_0004", {"&KV_0004.dat", "&KV_0004_BAN.RTF", "&KV_0004_BAN.DXF"});
    ASSERT_TRUE(kv::platform::WriteFileAtomically(dir / "proj/&KV_0004_BAN.RTF", "report 372"));
    ASSERT_TRUE(kv::platform::WriteFileAtomically(dir / "proj/&KV_0004_BAN.DXF", "drawing 372"));
    // The process goes back to `dir` and no project is marked open, so the open command starts
    // from no project and must switch into `proj` itself.
    dir.MakeCurrent();
    frame->m_bProjectOpen = 0;
    G_strWorkPath = dir / "proj/";

    // The choice handler is armed from inside the open dialog's handler, so it waits for the
    // dialog that follows rather than catching the open dialog again.
    OnNextModal([this](QWidget* open) {
        open->findChild<QPushButton*>("1")->click();
        OnNextModal([](QWidget* choose) { choose->findChild<QPushButton*>("1")->click(); });
    });
    // `SendCommand` returns only after both dialogs have closed, so the checks after it see the
    // finished open.
    frame->SendCommand(kv::cmd::kOpenProject);

    EXPECT_EQ(frame->m_bProjectOpen, 1);
    EXPECT_EQ(dir.Read("proj/&KV_0004.dat"), "371");
    EXPECT_EQ(dir.Read("proj/&KV_0004_BAN.RTF"), "report 371");
    // The drawing that did not exist before the run is removed, not left behind.
    EXPECT_FALSE(dir.Exists("proj/&KV_0004_BAN.DXF"));
    // Each of these hidden names would be left by the run's bookkeeping; none may remain.
    for (const char* hidden : {".&KV_0004.kvrun", ".&KV_0004.dat.kvold", ".&KV_0004_BAN.RTF.kvold"})
        EXPECT_FALSE(dir.Exists(std::string("proj/") + hidden)) << hidden;
    delete run;
}

TEST_F(ProjectWindow, TitlesCarryTheWorkSetting) {
    // Work setting 2 uses its own module table, so the title's module name comes from it.
    G_WorkSet = 2;
    SetModuleTable(2);
    G_Project.m_nSelected[0] = 1;
    frame->OnBackToProject();
    ASSERT_FALSE(frame->Windows().empty());
    CBbDoc_KV* doc = frame->Windows().front()->GetDocument();
    EXPECT_EQ(doc->GetTitle().toStdString(), std::string(G_Module[0].name) + " [成层式]");
}

TEST_F(ProjectWindow, OpeningAProjectReadsItsFileAndOpensTheChosenModules) {
    // A project folder written before: module 3 with items 4 and 9.
    CProject stored;
    stored.m_nSelected[3] = 1;
    stored.m_nCount[3] = 2;
    stored.m_nItemNo[3][0] = 4;
    stored.m_nItemNo[3][1] = 9;
    // The three lines are the name, number and date fields; the name bytes decode to the name
    // checked after opening.
    dir.Write("proj/GCXX.BOX", "\xC4\xB3\xB9\xA4\xB3\xCC\nP-1\n2026\n");
    ASSERT_TRUE(kv::platform::SetCurrentFolder(dir / "proj"));
    ASSERT_EQ(stored.WritePrj({"a", "b", "c", "d"}), 1);
    // A book a killed program was writing, and files that only look alike.
    dir.Write("proj/.BaoBiao.RTF.kvtmp-Ab12Cd", "{\\rtf1 half");
    dir.Write("proj/BaoBiao.RTF.kvtmp-Ab12Cd", "a user's");
    dir.MakeCurrent();
    frame->m_bProjectOpen = 0;
    G_strWorkPath = dir / "proj/";

    OnNextModal([this](QWidget* open) {
        // The open dialog and the module-choice dialog are told apart by their object names.
        ASSERT_EQ(open->objectName(), "8276");
        open->findChild<QPushButton*>("1")->click();
        OnNextModal([](QWidget* choose) {
            ASSERT_EQ(choose->objectName(), "8277");
            auto* list = choose->findChild<QListWidget*>("1201");
            // Row 3 starts selected because module 3 is chosen in the project file.
            EXPECT_TRUE(list->item(3)->isSelected());  // the flags of the project file
            // Selecting row 5 chooses module 5 in addition.
            list->item(5)->setSelected(true);
            choose->findChild<QPushButton*>("1")->click();
        });
    });
    frame->SendCommand(kv::cmd::kOpenProject);

    EXPECT_EQ(frame->m_bProjectOpen, 1);
    EXPECT_EQ(G_strWorkPath, dir / "proj/");
    EXPECT_EQ(kv::platform::CurrentFolder(), dir / "proj/");
    EXPECT_EQ(G_Project.m_strName, "某工程");
    // The item numbers come from the project file, not from renumbering.
    EXPECT_EQ(G_Project.m_nItemNo[3][1], 9);
    EXPECT_EQ(G_Project.m_nSelected[5], 1);
    ASSERT_NE(WindowOf(3), nullptr);
    EXPECT_EQ(WindowOf(3)->ItemCombo()->count(), 2);
    ASSERT_NE(WindowOf(5), nullptr);
    EXPECT_TRUE(frame->windowTitle().contains(QString::fromStdString(dir / "proj/")));
    EXPECT_FALSE(dir.Exists("proj/.BaoBiao.RTF.kvtmp-Ab12Cd"));
    EXPECT_EQ(dir.Read("proj/BaoBiao.RTF.kvtmp-Ab12Cd"), "a user's");

    // Saving writes the project file of the open project into its folder.
    frame->SaveProject();
    CProject back;
    ASSERT_EQ(back.ReadPrj(), 1);
    EXPECT_EQ(back.m_nSelected[5], 1);
}

TEST_F(ProjectWindow, TheThirdItemReadsItsNameFromAnItemFileWithGbkAndCrLf) {
    G_Project.m_nSelected[0] = 1;
    for (int k = 0; k < 3; ++k) G_Project.AddItem(0);
    // The third item, position 2, takes number 12, so its file is &KV_0012.
    G_Project.m_nItemNo[0][2] = 12;
    // GBK with CR LF, under a lower-case name.
    dir.Write("&kv_0012.dat", "KV_DB_V30\r\n1,2\r\n##Name,\xB5\xD8\xCF\xC2\xCA\xD2\xB6\xA5\xB0\xE5\r\n");
    frame->OnBackToProject();
    ASSERT_NE(WindowOf(0), nullptr);
    // Listed as position 03 with the name decoded and the CR dropped.
    EXPECT_EQ(WindowOf(0)->ItemCombo()->itemText(2), "03  地下室顶板(&KV_0012.DAT)");
}

// Opens the folder through the open-project dialog and chooses no further modules.
void OpenFolder(CMainFrame& frame, const std::string& folder) {
    // The module choice is confirmed unchanged with "1"; a folder that does not exist yet is
    // created by the open dialog.
    OnNextModal([folder](QWidget* open) {
        open->findChild<QLineEdit*>("1088")->setText(QString::fromStdString(folder));
        open->findChild<QPushButton*>("1")->click();
        OnNextModal([](QWidget* choose) { choose->findChild<QPushButton*>("1")->click(); });
    });
    frame.SendCommand(kv::cmd::kOpenProject);
}

TEST_F(ProjectWindow, AFolderWithoutProjectFileOpensAsANewProject) {
    // `a` has no project file, so it opens as an empty project.
    OpenFolder(*frame, dir / "a");
    G_Project.m_nSelected[0] = 1;
    G_Project.AddItem(0);
    G_Project.AddItem(0);
    // Opening `b` first saves project `a` with its two items, then starts empty.
    OpenFolder(*frame, dir / "b");  // saves project a, then opens b
    EXPECT_EQ(G_Project.m_nCount[0], 0);
    EXPECT_EQ(G_Project.m_nItemNo[0][0], 0);
    // Item numbers start again at 1, not after `a`'s items.
    EXPECT_EQ(G_Project.GetNewItemNo(), 1);
    frame->SaveProject();
    CProject b;
    ASSERT_EQ(b.ReadPrj(), 1);  // the current folder is b
    EXPECT_EQ(b.m_nCount[0], 0);

    // The project of `a` on disk has the two items added while it was open.
    ASSERT_TRUE(kv::platform::SetCurrentFolder(dir / "a"));
    CProject a;
    ASSERT_EQ(a.ReadPrj(), 1);
    EXPECT_EQ(a.m_nCount[0], 2);
}

TEST_F(ProjectWindow, ADamagedProjectFileIsKeptAsideAndReported) {
    // Text that is not a project file stands for a damaged one.
    dir.Write("c/Kavlund.PRJ", "not a project file");
    OpenFolder(*frame, dir / "c");
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_NE(messages->shown()[0].text.find("Kavlund.PRJ.bak"), std::string::npos);
    // The damaged file is copied under the `.bak` name unchanged, and the message names the copy;
    // the project opens empty.
    EXPECT_EQ(dir.Read("c/Kavlund.PRJ.bak"), "not a project file");
    EXPECT_EQ(G_Project.m_nCount[0], 0);

    // Where no copy can be made, the message does not claim one.
    dir.Write("d/Kavlund.PRJ", "not a project file");
    // Writing a file into `d/Kavlund.PRJ.bak` makes that name a folder, so no copy can be made
    // there.
    dir.Write("d/Kavlund.PRJ.bak/x", "");
    OpenFolder(*frame, dir / "d");
    ASSERT_EQ(messages->shown().size(), 2u);
    // The second message says the file could not be saved aside.
    EXPECT_NE(messages->shown()[1].text.find("不能另存"), std::string::npos);
}

// A project folder received from someone else may hold links among its own
// files. Opening it and saving the project writes through none of them: the
// damaged project file is kept aside in the folder, not into the file a link
// under the copy's name points to, and the project is saved into the folder,
// not into the file its project file links to.
TEST_F(ProjectWindow, OpeningAndSavingAProjectWritesThroughNoLinkOutsideIt) {
    struct Case {
        const char* what;
        // Each link points at `victim.txt` outside the project folder.
        const char* linked;  // the project's name that is a link outside
        bool damaged;        // a damaged project file beside it
    };
    const Case cases[] = {
        {"the kept copy's name", "Kavlund.PRJ.bak", true},
        {"the project file", "Kavlund.PRJ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kv::test::TempFolder top;
        top.Write("victim.txt", "the engineer's notes");
        top.Write("p/GCXX.BOX", "P\nP-1\n2026\n");
        if (c.damaged) top.Write("p/Kavlund.PRJ", "not a project file");
        // The link is made inside the project folder under a name the program writes.
        ASSERT_EQ(::symlink((top / "victim.txt").c_str(), (top / "p/" + c.linked).c_str()), 0);
        OpenFolder(*frame, top / "p");
        frame->SaveProject();
        // Neither opening nor saving may change the file the link points to.
        EXPECT_EQ(top.Read("victim.txt"), "the engineer's notes");
        // Each case's folder is removed at the end of its pass, so the project is marked closed
        // and `dir` made current again before the next case opens.
        frame->m_bProjectOpen = 0;
        dir.MakeCurrent();
    }
}

TEST_F(ProjectWindow, AFolderThatCannotBeMadeIsReportedAndTheOpenProjectStays) {
    // A project is opened and changed first, so the test can see that it survives the failed open.
    OpenFolder(*frame, dir / "a");
    G_Project.AddItem(0);
    dir.Write("file", "x");
    // Only the open dialog is handled: a folder that cannot be made leads to no module choice.
    OnNextModal([this](QWidget* open) {
        open->findChild<QLineEdit*>("1088")->setText(QString::fromStdString(dir / "file/sub"));  // below a file
        open->findChild<QPushButton*>("1")->click();
    });
    frame->SendCommand(kv::cmd::kOpenProject);
    ASSERT_EQ(messages->shown().size(), 1u);
    // The message names the folder that could not be made.
    EXPECT_NE(messages->shown()[0].text.find(dir / "file/sub"), std::string::npos);
    EXPECT_EQ(G_strWorkPath, dir / "a/");
    EXPECT_EQ(kv::platform::CurrentFolder(), dir / "a/");
    // The open project keeps its unsaved item, and the work path and current folder stay at `a`.
    EXPECT_EQ(G_Project.m_nCount[0], 1);
    EXPECT_EQ(frame->m_bProjectOpen, 1);
}

TEST_F(ProjectWindow, WindowsOfTheProjectLeftAreNotKeptWhenTheModuleChoiceIsCancelled) {
    dir.Write("a/&KV_0001.DAT", GbkItemFile("a", 1));
    OpenFolder(*frame, dir / "a");
    G_Project.m_nSelected[0] = 1;
    G_Project.AddItem(0);
    frame->OnBackToProject();
    ASSERT_NE(WindowOf(0), nullptr);
    // Module 0's window lists `a`'s one item before the switch.
    ASSERT_EQ(WindowOf(0)->ItemCombo()->count(), 1);

    OnNextModal([this](QWidget* open) {
        open->findChild<QLineEdit*>("1088")->setText(QString::fromStdString(dir / "b"));
        open->findChild<QPushButton*>("1")->click();
        // Cancelling the module choice for `b` still leaves `b` open, as the work path check below
        // shows.
        OnNextModal([](QWidget* choose) { choose->findChild<QPushButton*>("2")->click(); });
    });
    frame->SendCommand(kv::cmd::kOpenProject);
    ASSERT_EQ(G_strWorkPath, dir / "b/");
    for (CChildFrameBase* w : frame->Windows()) {
        auto* window = dynamic_cast<CSplitterFrame*>(w);
        ASSERT_NE(window, nullptr);
        int row = window->GetDocument()->m_nModule;
        // Whatever windows remain must list the new project's item counts, so no window still
        // shows `a`'s items.
        EXPECT_EQ(window->ItemCombo()->count(), G_Project.m_nCount[static_cast<std::size_t>(row)]) << row;
    }
}

// The modules chosen are in the project file as soon as they are chosen, on
// either road: a program killed before the first 新增 keeps the choice.
TEST_F(ProjectWindow, TheChosenModulesAreInTheProjectFileAsSoonAsTheyAreChosen) {
    struct Case {
        const char* road;
        int command;
        int row;
    };
    // Rows 5 and 7 are chosen by two different commands in turn, in the same open project `p`.
    const Case cases[] = {{"opening a project", kv::cmd::kOpenProject, 5}, {"选择计算项目", kv::cmd::kSelectItems, 7}};
    OpenFolder(*frame, dir / "p");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        // Selects one more row and confirms; the dialog is checked by its object name first.
        auto choose = [row = c.row](QWidget* dialog) {
            ASSERT_EQ(dialog->objectName(), "8277");
            dialog->findChild<QListWidget*>("1201")->item(row)->setSelected(true);
            dialog->findChild<QPushButton*>("1")->click();
        };
        // Opening a project shows the open dialog first, confirmed as it is, before the module
        // choice; selecting items shows the module choice straight away.
        if (c.command == kv::cmd::kOpenProject) {
            OnNextModal([choose](QWidget* open) {
                open->findChild<QPushButton*>("1")->click();
                OnNextModal(choose);
            });
        } else {
            OnNextModal(choose);
        }
        frame->SendCommand(c.command);
        ASSERT_EQ(kv::platform::CurrentFolder(), dir / "p/");
        CProject back;
        // Read back right after the command, with no save and no item added, to show the choice
        // was written at once.
        ASSERT_EQ(back.ReadPrj(), 1);
        EXPECT_EQ(back.m_nSelected[static_cast<std::size_t>(c.row)], 1);
        // The item counts on disk match those in memory.
        EXPECT_EQ(back.m_nCount, G_Project.m_nCount);
    }
    EXPECT_TRUE(messages->shown().empty());
}

TEST_F(ProjectWindow, AProjectFileThatCannotBeWrittenIsReported) {
    OpenFolder(*frame, dir / "a");
    // The first save succeeds and shows nothing.
    frame->SaveProject();
    EXPECT_TRUE(messages->shown().empty());
    // Read-only project file: the next save fails.
    ASSERT_EQ(chmod((dir / "a/Kavlund.PRJ").c_str(), 0444), 0);
    frame->SaveProject();
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].text,
              "不能保存文件 : " + dir / "a/Kavlund.PRJ" + "\n原因 : 文件夹或文件只读, 没有写入权限 (Permission denied)");
}

TEST_F(ProjectWindow, TheWorkFolderIsStoredWhenAProjectIsOpenedNotOnlyAtTheEnd) {
    // A program that dies after opening a project offers that folder at the next start.
    struct Case {
        int workSet;
        const char* ini;
    };
    // The two work settings store the work folder in two different INI files.
    for (Case c : {Case{0, "KV.INI"}, Case{2, "KV_CC.INI"}}) {
        SCOPED_TRACE(c.ini);
        G_WorkSet = c.workSet;
        SetModuleTable(c.workSet);
        OpenFolder(*frame, dir / "a");
        // The folder is stored as soon as the project opens, not at the end.
        EXPECT_EQ(kv::app::ReadWorkPath(c.workSet), dir / "a/");
        // The INI file is written under the `XDG_CONFIG_HOME` set by the fixture, with a single
        // key under its section.
        EXPECT_EQ(dir.Read(std::string("config/kv/") + c.ini), "[CurWorkSeting]\nCurWorkPath=" + dir / "a/" + "\n");
        OpenFolder(*frame, dir / "b");
        // Opening another folder stores it in place of the first.
        EXPECT_EQ(kv::app::ReadWorkPath(c.workSet), dir / "b/");
    }
    // The work setting is put back to 0, since the last pass left it at 2.
    G_WorkSet = 0;
    SetModuleTable(0);
    EXPECT_TRUE(messages->shown().empty());
    // Written through a temporary file: nothing of it is left beside it.
    EXPECT_EQ(dir.List().find("kvtmp"), std::string::npos);
}

TEST_F(ProjectWindow, AWorkFolderThatCannotBeStoredIsSaidWithTheReasonAndTheProjectOpens) {
    // An INI file that already holds another folder and cannot be written.
    dir.Write("config/kv/KV.INI", "[CurWorkSeting]\nCurWorkPath=/old/\n");
    ASSERT_EQ(chmod((dir / "config/kv/KV.INI").c_str(), 0444), 0);
    OpenFolder(*frame, dir / "a");
    // Failing to store the folder does not keep the project from opening.
    EXPECT_EQ(frame->m_bProjectOpen, 1);
    EXPECT_EQ(G_strWorkPath, dir / "a/");
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].text, "不能保存文件 : " + dir / "config/kv/KV.INI" +
                                             "\n原因 : 文件夹或文件只读, 没有写入权限 (Permission denied)");
    // The old stored folder is left as it was.
    EXPECT_EQ(dir.Read("config/kv/KV.INI"), "[CurWorkSeting]\nCurWorkPath=/old/\n");
}

TEST_F(ProjectWindow, ACancelledSwitchOfWorkSettingPutsEverythingBack) {
    G_strWorkPath = dir / "basement/";
    // Cancels the open dialog that the switch of work setting shows.
    OnNextModal([](QWidget* open) { open->findChild<QPushButton*>("2")->click(); });
    // Switching to work setting 1 is cancelled at the dialog, so the old setting must return.
    frame->OnWorkSet(1);
    EXPECT_EQ(G_WorkSet, 0);
    // The module table is back to that of setting 0, which has 16 modules.
    EXPECT_EQ(G_ModuleNum, 16);
    EXPECT_EQ(G_strWorkPath, dir / "basement/");
}

TEST_F(ProjectWindow, CancellingTheDialogChangesNothing) {
    G_Project.m_nSelected[0] = 1;
    G_Project.AddItem(0);
    // Button "2" cancels the open dialog, so no module choice follows.
    OnNextModal([](QWidget* open) { open->findChild<QPushButton*>("2")->click(); });
    frame->SendCommand(kv::cmd::kOpenProject);
    EXPECT_EQ(G_Project.m_nCount[0], 1);
    // Nothing is opened: no windows, and the project and work path are as before.
    EXPECT_TRUE(frame->Windows().empty());
    EXPECT_EQ(G_strWorkPath, dir.path());
}


// ---- a project folder two programs share, and one that takes no file ----------

using kv::test::NamesStartingWith;

// Opens a folder that is not to be opened: false when a module choice followed
// all the same (it is cancelled).
bool OpenRefusedFolder(CMainFrame& frame, const std::string& folder) {
    // The choice handler's timer is kept in `choice` so it can be stopped when no module choice
    // comes; `chosen` records whether one came.
    bool chosen = false;
    QPointer<QTimer> choice;
    OnNextModal([folder, &chosen, &choice](QWidget* open) {
        open->findChild<QLineEdit*>("1088")->setText(QString::fromStdString(folder));
        open->findChild<QPushButton*>("1")->click();
        choice = OnNextModal([&chosen](QWidget* choose) {
            chosen = true;
            choose->findChild<QPushButton*>("2")->click();
        });
    });
    // The dialogs run inside this call, so the locals captured by reference outlive every handler
    // that runs.
    frame.SendCommand(kv::cmd::kOpenProject);
    // When the folder was refused, the choice timer is still polling and is deleted here; when a
    // choice came, the timer already deleted itself, the `QPointer` is null and deleting null does
    // nothing.
    delete choice.data();
    return !chosen;
}

// A project of one roof-slab item in `folder` (with its trailing '/').
void WriteProject(const std::string& folder) {
    // One chosen module, 0, with one item numbered 1.
    CProject stored;
    stored.m_nSelected[0] = 1;
    stored.m_nCount[0] = 1;
    stored.m_nItemNo[0][0] = 1;
    const std::string current = kv::platform::CurrentFolder();
    // `WritePrj` writes into the current folder, so the process switches into `folder` and back.
    ASSERT_TRUE(kv::platform::SetCurrentFolder(folder));
    ASSERT_EQ(stored.WritePrj({"顶板"}), 1);
    ASSERT_TRUE(kv::platform::SetCurrentFolder(current));
    ASSERT_TRUE(kv::platform::WriteFileAtomically(folder + "GCXX.BOX", "shared\n1\n2\n"));
    // The item file is written with a name line; a later save by the other program replaces the
    // whole file.
    ASSERT_TRUE(kv::platform::WriteFileAtomically(folder + "&KV_0001.dat", "FAKE,42\n##Name,item1\n"));
}

// The other program: holds `folder` and is in the middle of saving an item file.
class Holder {
public:
    explicit Holder(const std::string& folder) {
        // The path of the helper program comes from the build; it receives the folder as its only
        // argument.
        process_.start(QStringLiteral(KV_PROJECTHOLDER_DRIVER), {QString::fromStdString(folder)});
        // Counts as started only when the process ran within 10 seconds and its first line was
        // "writing", meaning it holds the lock and has a temporary file open.
        started_ = process_.waitForStarted(10000) && Said() == "writing";
    }
    ~Holder() {
        // Killing in the destructor also ends a helper whose test failed early.
        process_.kill();
        process_.waitForFinished(10000);
    }
    bool Started() const { return started_; }
    qint64 Pid() const { return process_.processId(); }
    std::string Save() {
        // The helper reads lines from its input and answers each "save" with one line.
        process_.write("save\n");
        return Said();
    }
    void Kill() {
        // Killing leaves the helper no chance to remove its lock, standing for a program that
        // died.
        process_.kill();  // SIGKILL: the lock file stays behind
        process_.waitForFinished(10000);
    }

private:
    std::string Said() {
        QByteArray line;
        while (!line.contains('\n') && process_.waitForReadyRead(30000)) line += process_.readAllStandardOutput();
        return line.trimmed().toStdString();
    }
    QProcess process_;
    bool started_ = false;
};

TEST_F(ProjectWindow, ASecondProgramIsToldWhoHasTheProjectAndTheFirstSavesUndisturbed) {
    // The shared folder is made directly so it exists before the project is written into it.
    const std::string shared = dir / "shared/";
    ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
    WriteProject(shared);
    const std::string box = dir.Read("shared/GCXX.BOX");
    Holder other(shared);
    ASSERT_TRUE(other.Started());
    // The helper's save in progress shows as exactly one hidden temporary file for the item.
    ASSERT_EQ(NamesStartingWith(shared, ".&KV_0001.dat.kvtmp-").size(), 1u);

    // Makes temporary files in this process named ones too, as in the helper.
    kv::platform::NoProcForTesting namedScratchFiles;
    // A marker in the project information, to show that the refused folder's GCXX.BOX was never
    // read in.
    G_Gcxx.m_strName = "open before";
    EXPECT_TRUE(OpenRefusedFolder(*frame, shared));
    ASSERT_EQ(messages->shown().size(), 1u);
    const std::string& told = messages->shown()[0].text;
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    // The message names the folder and the holder's user, machine and process, and labels the
    // opening time; the time itself is not checked.
    for (const std::string& part : std::vector<std::string>{"工程 " + shared + " 已在另一个程序中打开", "用户 : " + std::string(user->pw_name),
                                    "计算机 : " + QSysInfo::machineHostName().toStdString(),
                                    "进程 : " + std::to_string(other.Pid()), std::string("打开时间 : ")})
        EXPECT_NE(told.find(part), std::string::npos) << part << "\n" << told;
    // The project open before stays open, and nothing of the other's is touched.
    EXPECT_EQ(G_strWorkPath, dir.path());
    EXPECT_EQ(kv::platform::CurrentFolder(), dir.path());
    EXPECT_EQ(frame->m_bProjectOpen, 1);
    EXPECT_EQ(G_Gcxx.m_strName, "open before");
    EXPECT_EQ(dir.Read("shared/GCXX.BOX"), box);
    // The helper's temporary file is still there, untouched by the refused open.
    EXPECT_EQ(NamesStartingWith(shared, ".&KV_0001.dat.kvtmp-").size(), 1u);
    EXPECT_EQ(other.Save(), "saved");
    // The helper's save went through: the item file now holds only its line, without the name line
    // written first.
    EXPECT_EQ(dir.Read("shared/&KV_0001.dat"), "FAKE,42\n");

    // A lock whose program is gone is taken over, without a word.
    other.Kill();
    // The killed helper's lock file is still there.
    ASSERT_TRUE(dir.Exists(std::string("shared/") + kv::project::kLockFileName));
    OpenFolder(*frame, shared);
    // No new message: taking over the stale lock is silent.
    EXPECT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(G_strWorkPath, shared);
    ASSERT_NE(WindowOf(0), nullptr);
    EXPECT_EQ(WindowOf(0)->ItemCombo()->count(), 1);
    // The lock now begins with this process's id and a newline, checked as a prefix by `rfind` at
    // position 0.
    EXPECT_EQ(dir.Read(std::string("shared/") + kv::project::kLockFileName).rfind(std::to_string(::getpid()) + "\n", 0),
              0u);
    // Leaving the project leaves no lock behind.
    OpenFolder(*frame, dir / "next");
    // Opening another folder removes the lock of the one left.
    EXPECT_FALSE(dir.Exists(std::string("shared/") + kv::project::kLockFileName));
    frame.reset();
    // Destroying the frame releases the lock of the last project too.
    EXPECT_FALSE(dir.Exists(std::string("next/") + kv::project::kLockFileName));
}

// A folder that takes files but no lock (something else stands under the
// lock's name) is not opened without one, as two programs could then open it
// together: said once, and the project open before stays open, its lock held.
TEST_F(ProjectWindow, AProjectWhoseLockCannotBeMadeIsNotOpened) {
    OpenFolder(*frame, dir / "first");
    ASSERT_TRUE(kv::project::HoldsProjectFolder(dir / "first"));
    const std::string odd = dir / "odd/";
    ASSERT_EQ(::mkdir(odd.c_str(), 0755), 0);
    WriteProject(odd);
    // A folder in the lock file's place keeps the lock from being made, while the folder itself
    // still takes files.
    ASSERT_EQ(::mkdir((odd + kv::project::kLockFileName).c_str(), 0755), 0);
    const std::size_t before = messages->shown().size();

    EXPECT_TRUE(OpenRefusedFolder(*frame, odd));
    ASSERT_EQ(messages->shown().size(), before + 1);
    // The message names the lock path and gives the reason that a folder has that name.
    EXPECT_EQ(messages->shown().back().text, "不能建立工程的锁文件 " + odd + kv::project::kLockFileName +
                                                 " ，工程没有打开。\n原因 : 同名的是文件夹 (Is a directory)");
    EXPECT_EQ(G_strWorkPath, dir / "first/");
    EXPECT_EQ(kv::platform::CurrentFolder(), dir / "first/");
    // The earlier project is still open and still locked; no lock was taken on `odd`.
    EXPECT_TRUE(kv::project::HoldsProjectFolder(dir / "first"));
    EXPECT_FALSE(kv::project::HoldsProjectFolder(odd));
}

TEST_F(ProjectWindow, AProjectThatCannotBeWrittenOpensWithOneMessageAndLeavesWithNone) {
    struct Case {
        const char* what;
        const char* reason;
    };
    const Case cases[] = {
        {"read-only folder", "原因 : 文件夹或文件只读, 没有写入权限 (Permission denied)"},
        {"full disk", "原因 : 磁盘已满 (No space left on device)"},
        {"read-only disk", "原因 : 磁盘只读 (Read-only file system)"},
    };
    // The roof slab's 计算 stores the item, as a dialog's 计算 does.
    kv::test::FakeData data;
    // The roof slab's calculate command is replaced by one that stores an item without showing a
    // dialog, so that the store hits the unwritable folder.
    SetModuleCommand(32809, [&data](CMainFrame& f) {
        RunModuleCommand(f, data, [](QWidget*, kv::test::FakeData& d) {
            d.span = 7;
            CBbDoc_KV::StoreItemData(&d);
            return static_cast<int>(QDialog::Accepted);
        });
    });
    // The destructor removes the replaced command however the test ends, including by an early
    // `ASSERT`.
    struct Uninstall {
        ~Uninstall() { SetModuleCommand(32809, {}); }
    } uninstall;
    // Collects the error lines reported while this lives; `channelNames` tells whether any of them
    // mentions the given text.
    kv::test::ErrorLines channel;
    auto channelNames = [&channel](const std::string& text) {
        for (const kv::err::Line& line : channel.lines)
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        // Each case uses its own folder.
        const std::string folder = dir / (what == "read-only folder" ? "ro/" : what == "full disk" ? "full/" : "rodisk/");
        std::optional<kv::test::FullDisk> disk;
        std::optional<kv::test::ReadOnlyFolder> readOnly;
        if (what == "read-only folder") {
            ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        } else {
            disk.emplace(folder);
            // The full and read-only disks need a file system of their own; where one cannot be
            // mounted the case is skipped, not failed.
            if (!disk->Mounted()) {
                std::printf("no disk of its own for the %s: case left out\n", c.what);
                continue;
            }
        }
        // The project is written while the folder still takes files; its project file is kept to
        // check that leaving changes nothing.
        WriteProject(folder);
        // `folder` less the `dir` prefix gives the folder's relative name, such as "ro/", for
        // `dir.Read`.
        const std::string prj = dir.Read(kv::platform::WithTrailingSlash(folder.substr(dir.path().size())) + kProjectFileName);
        // Only now is the folder made unwritable: made read-only, filled, or its file system
        // remounted read-only.
        if (what == "read-only folder") readOnly.emplace(folder);
        else if (what == "full disk") disk->Fill();
        else ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        const std::size_t before = messages->shown().size();
        channel.lines.clear();

        OpenFolder(*frame, folder);
        ASSERT_EQ(messages->shown().size(), before + 1);
        // Opening says once that the folder cannot be written, with the reason for this case.
        EXPECT_EQ(messages->shown().back().text,
                  "工程文件夹 " + folder + " 不能写入，工程只能查看：计算结果和对工程的修改都不能保存。\n" + c.reason);
        EXPECT_EQ(G_strWorkPath, folder);
        CSplitterFrame* roof = WindowOf(0);
        ASSERT_NE(roof, nullptr);
        ASSERT_EQ(roof->ItemCombo()->count(), 1);

        // A 计算 that cannot keep its item says so once; 返回 adds nothing.
        roof->findChild<QPushButton*>(QString::number(kv::cmd::kCalculate))->click();
        EXPECT_EQ(messages->shown().size(), before + 2);
        frame->OnBackToProject();
        // Going back to the project adds no second message about the same folder.
        EXPECT_EQ(messages->shown().size(), before + 2);
        // No error line names the project file: the project's own save does not report the
        // unwritable folder again.
        EXPECT_FALSE(channelNames(kProjectFileName));

        // Leaving it: nothing more.
        OpenFolder(*frame, dir / "other");
        EXPECT_EQ(messages->shown().size(), before + 2);
        EXPECT_FALSE(channelNames(kProjectFileName));
        EXPECT_EQ(dir.Read(kv::platform::WithTrailingSlash(folder.substr(dir.path().size())) + kProjectFileName), prj);
        // Leaving puts no lock file into the unwritable folder.
        EXPECT_FALSE(kv::platform::FileExists(folder + kv::project::kLockFileName));
    }
}

}  // namespace
