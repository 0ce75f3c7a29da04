// 消波: the command with the sizing program missing, silent or standing in, and
// a 消波 item of a 单建式 project from 新增 to the combined report.
#include "loads/ui/kuosancmd.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/commandids.h"
#include "app/mainframe.h"
#include "app/moduletable.h"
#include "base/error.h"
#include "base/globals.h"
#include "base/itemrun.h"
#include "base/jsdata.h"
#include "drawing/dxf.h"
#include "loads/kuosan.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "platform/textfile.h"
#include "project/project.h"
#include "project/ui/modulecommands.h"
#include "project/ui/projectcommands.h"
#include "report/ui/reportfile.h"
#include "support/ezdxf_check.h"
#include "support/message_recorder.h"
#include "support/program_folder.h"
#include "support/qt_app.h"
#include "support/temp_folder.h"
#include "support/work_folder.h"
#include "views/bbdoc.h"
#include "views/bbframe.h"
#include "views/bbview.h"
#include "views/childframe.h"
#include "views/cxview.h"
#include "views/dialogs/jiantu.h"
#include "views/dialogs/shellservices.h"
#include "views/reportpictures.h"
#include "views/splitterframe.h"

#include "../fixture.h"
#include "../kuosan_sketch.h"
#include "members/slabwall/ui/modal.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/stat.h>

namespace {

using kv::test::HasBox;
using kv::test::HasSegment;
using kv::test::HasText;
using kv::test::OnNextModal;

// The sizes the stand-in program answers with.
const KUOSAN_FIELDS kStandIn = [] {
    KUOSAN_FIELDS f;
    f.XBType = 2, f.W1 = 2400, f.H1 = 3000, f.L1 = 2500, f.W2 = 2200, f.H2 = 3300, f.Hg2 = 6500, f.L2 = 1200;
    return f;
}();

void ExpectSizes(const KUOSAN_FIELDS& a, const KUOSAN_FIELDS& b) {
    EXPECT_EQ(a.XBType, b.XBType);
    for (auto field : {&KUOSAN_FIELDS::W1, &KUOSAN_FIELDS::H1, &KUOSAN_FIELDS::L1, &KUOSAN_FIELDS::W2,
                       &KUOSAN_FIELDS::H2, &KUOSAN_FIELDS::Hg2, &KUOSAN_FIELDS::L2})
        EXPECT_FLOAT_EQ(a.*field, b.*field);
}

bool HasLine(int code, const std::string& text) {
    for (const kv::err::Line& line : kv::err::RecentLines())
        if (line.code == code && line.text.find(text) != std::string::npos) return true;
    return false;
}

int Count(const QString& text, const QString& part) { return text.count(part); }

class KuoSanCommand : public ::testing::Test {
protected:
    void SetUp() override {
        kv::test::EnsureQtApp();
        oldProcesses = kv::platform::InstallProcessService(kv::platform::MakeSystemProcessService());
        oldSink = kv::err::SetSink(nullptr);
        kv::err::ClearRecentLines();
        work.MakeCurrent();
        G_KuoSanData = CKuoSanData();
        kv::shell::ReportView view;
        view.read = [this](const std::string& path) {
            reportsRead.push_back(path);
            return true;
        };
        kv::shell::SetReportView(view);
        SetDiagramViewer([this](const std::string& path) { sketchesShown.push_back(path); });
    }
    void TearDown() override {
        SetDiagramViewer({});
        kv::shell::SetReportView({});
        kv::err::SetSink(std::move(oldSink));
        kv::platform::InstallProcessService(std::move(oldProcesses));
    }

    void InstallStandIn() {
        program.Write("Dorvex.exe", kv::test::LoadsFixture("kuosan/dorvex-standin.sh"));
        ASSERT_EQ(::chmod((program / "Dorvex.exe").c_str(), 0755), 0);
    }
    // The stand-in answering other sizes: the first chamber 2600 wide.
    void InstallWiderStandIn() {
        std::string standIn = kv::test::LoadsFixture("kuosan/dorvex-standin.sh");
        for (std::size_t at = standIn.find("2400"); at != std::string::npos; at = standIn.find("2400", at))
            standIn.replace(at, 4, "2600");
        program.Write("Dorvex.exe", standIn);
        ASSERT_EQ(::chmod((program / "Dorvex.exe").c_str(), 0755), 0);
    }
    // Runs the command, answering a new item's title dialog with `title`.
    bool Run(KuoSanItem& item, const QString& title = {}) {
        bool asked = false;
        if (item.newItem)
            OnNextModal([&](QDialog& dlg) {
                asked = true;
                if (!title.isEmpty()) kv::test::SetField(dlg, 1001, title);
                kv::test::Click(dlg, 1);
            });
        bool ran = OnKuoSan(nullptr, item);
        EXPECT_EQ(asked, item.newItem) << "only a new item asks for its title";
        return ran;
    }

    kv::test::WorkFolder work;
    kv::test::ProgramFolder program;
    kv::test::ConfigHome home;
    kv::test::MessageRecorder messages;
    std::unique_ptr<kv::platform::ProcessService> oldProcesses;
    kv::err::Sink oldSink;
    std::vector<std::string> reportsRead, sketchesShown;
};

TEST_F(KuoSanCommand, AProgramThatCannotStartWritesNothing) {
    KuoSanItem item{"消波 1", "&KV_0001", true};
    EXPECT_FALSE(Run(item, "入口消波"));
    EXPECT_TRUE(HasLine(kv::err::kFailure, "消波系统程序运行错误！"));
    EXPECT_EQ(JS_ERROR_CODE, 301);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_NE(messages.shown()[0].text.find(program / "Dorvex.exe"), std::string::npos) << messages.shown()[0].text;
    EXPECT_EQ(work.List(), "") << "no data file, report or sketch";
    EXPECT_TRUE(reportsRead.empty());
    EXPECT_TRUE(sketchesShown.empty());
}

TEST_F(KuoSanCommand, TheStandInsSizesReachTheDataFileTheSketchAndTheReport) {
    InstallStandIn();
    KuoSanItem item{"消波 1", "&KV_0001", true};
    ASSERT_TRUE(Run(item, "入口消波"));
    EXPECT_EQ(item.title, "入口消波");
    EXPECT_TRUE(messages.shown().empty()) << messages.shown()[0].text;
    EXPECT_FALSE(HasLine(kv::err::kWarning, "")) << "the program answered";

    CKuoSanData back;
    ASSERT_EQ(back.LoadData((work / "&KV_0001.dat").c_str()), 1);
    ExpectSizes(back, kStandIn);
    EXPECT_EQ(back.m_strName, "入口消波");
    EXPECT_EQ(back.GetJtTitle(0), "简图");

    const std::string dxf = work / "&KV_0001_KuoSan_jt_01.dxf";
    DXF sketch;
    ASSERT_EQ(sketch.Read_FileDxf_To_Mem(dxf.c_str()), 1);
    EXPECT_TRUE(HasBox(sketch, "WALL", 2400, 3000)) << "chamber 1 cut across";
    EXPECT_TRUE(HasBox(sketch, "WALL", 2200, 3300)) << "chamber 2 cut across";
    EXPECT_TRUE(HasSegment(sketch, "WINDOW", 6300, -440, 6300, 440)) << "the exit, 2200 / 2.5 wide";
    EXPECT_TRUE(HasText(sketch, "二级消波系统平面示意图"));
    if (const std::string py = kv::test::PythonWithEzdxf(); !py.empty()) {
        EXPECT_TRUE(kv::test::EzdxfRecoverPasses(py, dxf));
    }

    const QString rtf = QString::fromStdString(work / "&KV_0001.RTF");
    ASSERT_TRUE(kv::report::ui::LooksLikeRtf(rtf));
    QTextDocument report;
    ASSERT_TRUE(kv::report::ui::LoadReport(&report, rtf, true));
    const QString text = report.toPlainText();
    EXPECT_EQ(Count(text, "二级消波系统 DORVEX-STANDIN"), 1) << text.toStdString();
    EXPECT_EQ(Count(text, "W1=2400 H1=3000 L1=2500"), 1) << text.toStdString();
    EXPECT_EQ(Count(text, "W2=2200 H2=3300 Hg2=6500 L2=1200"), 1) << text.toStdString();

    EXPECT_EQ(reportsRead, std::vector<std::string>{work / "&KV_0001.RTF"});
    EXPECT_EQ(sketchesShown, std::vector<std::string>{dxf});
}

TEST_F(KuoSanCommand, AProgramThatLeavesNoSizesIsStartedBareAndWarnedAbout) {
    auto recording = std::make_unique<kv::platform::RecordingProcessService>();
    kv::platform::RecordingProcessService* processes = recording.get();
    processes->result.started = true;
    processes->result.exitCode = 0;
    kv::platform::InstallProcessService(std::move(recording));

    // An existing item, and an answer left from an earlier run that must not be taken.
    CKuoSanData stored;
    stored.XBType = 1;
    stored.W1 = 2500;
    stored.m_strName = "旧消波";
    stored.SetFileName("&KV_0002");
    ASSERT_EQ(stored.SaveData((work / "&KV_0002.dat").c_str()), 1);
    home.Write("kv/ExOut.ini", "[XBXTCC]\nXBType=2\nWidth1=9999\n");

    KuoSanItem item{"消波 2", "&KV_0002", false};
    ASSERT_TRUE(Run(item));
    ASSERT_EQ(processes->runs.size(), 1u);
    EXPECT_EQ(processes->runs[0].program, program / "Dorvex.exe");
    EXPECT_TRUE(processes->runs[0].args.empty());
    EXPECT_EQ(processes->runs[0].workFolder, "") << "in the current folder";

    EXPECT_TRUE(HasLine(kv::err::kWarning, "[XBXTCC]"));
    CKuoSanData back;
    ASSERT_EQ(back.LoadData((work / "&KV_0002.dat").c_str()), 1);
    ExpectSizes(back, stored);
    EXPECT_EQ(back.m_strName, "旧消波");
    DXF sketch;
    ASSERT_EQ(sketch.Read_FileDxf_To_Mem((work / "&KV_0002_KuoSan_jt_01.dxf").c_str()), 1);
    EXPECT_TRUE(HasText(sketch, "一级消波系统平面示意图"));
    EXPECT_TRUE(HasBox(sketch, "WALL", 2500, 2800));
}

// A stored item whose file cannot be read is told by field and left as it is:
// the sizing program is not started and nothing is written over the file.
TEST_F(KuoSanCommand, AStoredItemThatCannotBeReadIsLeftAsItIs) {
    auto recording = std::make_unique<kv::platform::RecordingProcessService>();
    kv::platform::RecordingProcessService* processes = recording.get();
    processes->result.started = true;
    kv::platform::InstallProcessService(std::move(recording));

    CKuoSanData stored;
    stored.XBType = 1;
    stored.W1 = 2500;
    stored.SetFileName("&KV_0003");
    const std::string path = work / "&KV_0003.dat";
    ASSERT_EQ(stored.SaveData(path.c_str()), 1);
    std::string damaged = work.Read("&KV_0003.dat");
    const auto at = damaged.find("2500");
    ASSERT_NE(at, std::string::npos);
    damaged.replace(at, 4, "25O0");
    work.Write("&KV_0003.dat", damaged);

    KuoSanItem item{"消波 3", "&KV_0003", false};
    EXPECT_FALSE(Run(item));
    EXPECT_TRUE(processes->runs.empty()) << "the program is not started on a file that was not read";
    EXPECT_EQ(work.Read("&KV_0003.dat"), damaged) << "the user's file is kept to be mended";
    EXPECT_EQ(work.List(), "&KV_0003.dat") << "no report or sketch";
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_NE(messages.shown()[0].text.find("25O0"), std::string::npos) << messages.shown()[0].text;
}

// An item's sketch that cannot be written (marked read-only, another user's
// file) when the program answers other sizes: the item keeps the data file,
// report and sketch of the run before, byte for byte, as every member's run
// does, and the sketch is named. A new data file and report beside the old
// sketch would show two chambers that do not agree.
TEST_F(KuoSanCommand, ASketchThatCannotBeWrittenLeavesTheItemsFilesOfTheRunBefore) {
    InstallStandIn();
    KuoSanItem item{"消波 1", "&KV_0001", true};
    ASSERT_TRUE(Run(item, "入口消波"));
    const std::vector<std::string> names = {"&KV_0001.dat", "&KV_0001.RTF", "&KV_0001_KuoSan_jt_01.dxf"};
    std::vector<std::string> before;
    for (const std::string& name : names) before.push_back(work.Read(name));
    ASSERT_FALSE(before.back().empty()) << work.List();

    // Other sizes this time: the first chamber wider.
    InstallWiderStandIn();
    ASSERT_EQ(::chmod((work / names.back()).c_str(), 0444), 0);
    item.newItem = false;
    Run(item);
    for (std::size_t k = 0; k < names.size(); ++k) EXPECT_EQ(work.Read(names[k]), before[k]) << names[k];
    bool named = false;
    std::string told;
    for (const auto& box : messages.shown()) {
        told += box.text + "\n";
        named = named || box.text.find(work / names.back()) != std::string::npos;
    }
    for (const auto& line : kv::err::RecentLines()) {
        told += line.text + "\n";
        named = named || line.text.find(work / names.back()) != std::string::npos;
    }
    EXPECT_TRUE(named) << told;
    ::chmod((work / names.back()).c_str(), 0644);
}

// The same for the item's data file and its report, each the one file that
// cannot be written: the three files of the run before stay, nothing of the
// run (its record, kept copies, unfinished files) is left in the folder, the
// command answers that it wrote nothing, and a box names the file.
TEST_F(KuoSanCommand, AnyOfTheItemsFilesThatCannotBeWrittenKeepsTheRunBeforeAndIsNamedInABox) {
    const std::vector<std::string> names = {"&KV_0001.dat", "&KV_0001.RTF", "&KV_0001_KuoSan_jt_01.dxf"};
    for (const std::string& readOnly : {names[0], names[1]}) {
        SCOPED_TRACE(readOnly);
        InstallStandIn();
        KuoSanItem item{"消波 1", "&KV_0001", true};
        ASSERT_TRUE(Run(item, "入口消波"));
        std::vector<std::string> before;
        for (const std::string& name : names) before.push_back(work.Read(name));
        const std::string listed = work.List();

        InstallWiderStandIn();
        ASSERT_EQ(::chmod((work / readOnly).c_str(), 0444), 0);
        const std::size_t boxes = messages.shown().size();
        item.newItem = false;
        EXPECT_FALSE(Run(item));
        ::chmod((work / readOnly).c_str(), 0644);
        for (std::size_t k = 0; k < names.size(); ++k) EXPECT_EQ(work.Read(names[k]), before[k]) << names[k];
        EXPECT_EQ(work.List(), listed);
        ASSERT_EQ(messages.shown().size(), boxes + 1);
        EXPECT_NE(messages.shown().back().text.find("不能保存文件 : " + work / readOnly), std::string::npos)
            << messages.shown().back().text;
        for (const std::string& name : names) std::remove((work / name).c_str());
    }
}

// A program ended at any step of a 消波 run on the disk (as a kill would end
// it there): the project's next opening puts back what the run left, and the
// item holds one run's data file, report and sketch, the run before's or
// this one's, with nothing hidden left beside them. The folder as the step
// left it is copied aside and opened there.
TEST_F(KuoSanCommand, AProgramEndedAtAnyStepOfARunLeavesOneRunsSetAtTheNextOpening) {
    InstallStandIn();
    KuoSanItem item{"消波 1", "&KV_0001", true};
    ASSERT_TRUE(Run(item, "入口消波"));
    const std::vector<std::string> names = {"&KV_0001.dat", "&KV_0001.RTF", "&KV_0001_KuoSan_jt_01.dxf"};
    const auto setIn = [&](const std::string& folder) {
        std::vector<std::string> set;
        for (const std::string& name : names) {
            std::ifstream in(folder + name, std::ios::binary);
            set.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return set;
    };
    const std::vector<std::string> before = setIn(work.path());

    namespace fs = std::filesystem;
    std::vector<std::unique_ptr<kv::test::TempFolder>> stops;
    std::vector<std::string> stepPaths;
    InstallWiderStandIn();
    item.newItem = false;
    {
        const kv::platform::FileStepsForTesting steps([&](const std::string& path) {
            auto stop = std::make_unique<kv::test::TempFolder>();
            for (const auto& entry : fs::directory_iterator(work.path()))
                if (entry.is_regular_file() && !entry.is_symlink())
                    fs::copy_file(entry.path(), fs::path(stop->path()) / entry.path().filename());
            stops.push_back(std::move(stop));
            stepPaths.push_back(path);
        });
        ASSERT_TRUE(Run(item));
    }
    const std::vector<std::string> after = setIn(work.path());
    ASSERT_NE(after, before) << "the wider chamber is this run's";
    ASSERT_GE(stops.size(), 4u) << "a step for each of the three files and the record";
    for (std::size_t k = 0; k < stops.size(); ++k) {
        SCOPED_TRACE("ended after step " + std::to_string(k) + ": " + stepPaths[k]);
        const std::string folder = stops[k]->path();
        kv::item::RestoreInterruptedRuns(folder);
        const std::vector<std::string> left = setIn(folder);
        EXPECT_TRUE(left == before || left == after)
            << "data " << (left[0] == before[0] ? "before" : left[0] == after[0] ? "after" : "other") << ", report "
            << (left[1] == before[1] ? "before" : left[1] == after[1] ? "after" : "other") << ", sketch "
            << (left[2] == before[2] ? "before" : left[2] == after[2] ? "after" : "other");
        std::string hidden;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().front() == '.') hidden += entry.path().filename().string() + " ";
        EXPECT_EQ(hidden, "");
    }
}

// Another file that fails while the run writes its own (another window's save,
// a full disk for some other name) is none of the run's: the run keeps its
// three files and nothing is said of them.
TEST_F(KuoSanCommand, AnotherFileThatFailsDuringARunKeepsTheRun) {
    InstallStandIn();
    KuoSanItem item{"消波 1", "&KV_0001", true};
    ASSERT_TRUE(Run(item, "入口消波"));
    const std::vector<std::string> names = {"&KV_0001.dat", "&KV_0001.RTF", "&KV_0001_KuoSan_jt_01.dxf"};
    InstallWiderStandIn();
    item.newItem = false;
    const std::size_t boxes = messages.shown().size();
    bool failed = false;
    {
        const kv::platform::WriteFailureForTesting full(0, ENOSPC, "unrelated");
        const kv::platform::FileStepsForTesting steps([&](const std::string& path) {
            if (failed || kv::platform::NameOf(path) != names[0]) return;
            failed = true;
            EXPECT_FALSE(kv::platform::WriteFileAtomically(work / "unrelated.txt", "another writer's"));
        });
        EXPECT_TRUE(Run(item));
    }
    EXPECT_TRUE(failed);
    CKuoSanData back;
    ASSERT_EQ(back.LoadData((work / names[0]).c_str()), 1);
    EXPECT_FLOAT_EQ(back.W1, 2600) << "this run's sizes";
    DXF sketch;
    ASSERT_EQ(sketch.Read_FileDxf_To_Mem((work / names[2]).c_str()), 1);
    EXPECT_TRUE(HasBox(sketch, "WALL", 2600, 3000));
    EXPECT_EQ(messages.shown().size(), boxes);
}

// A pipe or a folder under one of the item's names (a folder unpacked from an
// archive): the run neither waits on the pipe nor writes through it, and ends
// either with this run's three files or with the run before's and the name
// in a box; nothing of the run is left hidden.
TEST_F(KuoSanCommand, APipeOrAFolderUnderAnyOfTheItemsNamesHoldsNothing) {
    const std::vector<std::string> names = {"&KV_0001.dat", "&KV_0001.RTF", "&KV_0001_KuoSan_jt_01.dxf"};
    for (const std::string& name : names) {
        for (const bool pipe : {true, false}) {
            SCOPED_TRACE(name + (pipe ? " a pipe" : " a folder"));
            InstallStandIn();
            KuoSanItem item{"消波 1", "&KV_0001", true};
            ASSERT_TRUE(Run(item, "入口消波"));
            ASSERT_EQ(std::remove((work / name).c_str()), 0);
            ASSERT_EQ(pipe ? ::mkfifo((work / name).c_str(), 0644) : ::mkdir((work / name).c_str(), 0755), 0);
            InstallWiderStandIn();
            item.newItem = false;
            const std::size_t boxes = messages.shown().size();
            ::alarm(60);  // a run that waits on the pipe ends the test program
            const bool ran = Run(item);
            ::alarm(0);
            std::string told;
            for (std::size_t k = boxes; k < messages.shown().size(); ++k) told += messages.shown()[k].text + "\n";
            if (ran) {
                struct stat st{};
                ASSERT_EQ(::lstat((work / name).c_str(), &st), 0);
                EXPECT_TRUE(S_ISREG(st.st_mode)) << "the run's file in its place";
            } else {
                EXPECT_NE(told.find(work / name), std::string::npos) << told;
            }
            // A committed run's kept copies go on a thread of their own.
            kv::item::WaitForKeptFilesGone();
            std::string hidden;
            for (const auto& entry : std::filesystem::directory_iterator(work.path()))
                if (entry.path().filename().string().front() == '.') hidden += entry.path().filename().string() + " ";
            EXPECT_EQ(hidden, "");
            std::filesystem::remove_all(work / name);
            for (const std::string& other : names) std::remove((work / other).c_str());
        }
    }
}

// The project road: a 单建式 project window of 消波, 新增, the title dialog, the
// stand-in program, and what the window and the combined report show after.
class KuoSanProject : public KuoSanCommand {
protected:
    void SetUp() override {
        KuoSanCommand::SetUp();
        SetDiagramViewer({});
        kv::shell::SetReportView({});
        InstallReportPictureMaker();
        SetModuleTable(1);
        G_Project = CProject();
        frame = std::make_unique<CMainFrame>();
        InstallProjectCommands(*frame);
        // As the program's set-up does.
        SetModuleCommand(32790, [](CMainFrame& f) {
            KuoSanItem item{f.m_strItemTitle, f.m_strItemStem, f.m_bNewItem != 0};
            OnKuoSan(&f, item);
            f.m_strItemTitle = item.title;
        });
        frame->m_bProjectOpen = 1;
    }
    void TearDown() override {
        SetModuleCommand(32790, {});
        frame.reset();
        G_Project = CProject();
        SetModuleTable(0);
        KuoSanCommand::TearDown();
    }

    std::unique_ptr<CMainFrame> frame;
};

TEST_F(KuoSanProject, ANewItemListsItsSketchShowsItAndJoinsTheCombinedReport) {
    InstallStandIn();
    int row = -1;
    for (int i = 0; i < G_ModuleNum; ++i)
        if (G_Module[i].nID == 32790) row = i;
    ASSERT_GE(row, 0) << "单建式 has a 消波 row";
    G_Project.m_nSelected[static_cast<std::size_t>(row)] = 1;
    frame->OnBackToProject();
    CSplitterFrame* window = nullptr;
    for (CChildFrameBase* w : frame->Windows())
        if (w->GetDocument()->m_nModule == row) window = dynamic_cast<CSplitterFrame*>(w);
    ASSERT_NE(window, nullptr);
    const char* screenshot = std::getenv("KV_SCREENSHOT");
    if (screenshot) {  // as the user sees it: the window up before the item is added
        frame->resize(1280, 800);
        frame->show();
        window->showMaximized();
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
    }

    QString caption;
    OnNextModal([&](QDialog& dlg) {
        caption = dlg.windowTitle();
        kv::test::SetField(dlg, 1001, "主入口消波");
        kv::test::Click(dlg, 1);
    });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
    EXPECT_EQ(caption, "输入注释说明");
    EXPECT_TRUE(messages.shown().empty()) << messages.shown()[0].text;
    ASSERT_EQ(G_Project.m_nCount[static_cast<std::size_t>(row)], 1);

    // The window lists the item by its title and its one diagram.
    EXPECT_TRUE(window->ItemCombo()->currentText().contains("主入口消波")) << window->ItemCombo()->currentText().toStdString();
    ASSERT_EQ(window->ChaXunCombo()->count(), 1);
    EXPECT_EQ(window->ChaXunCombo()->itemText(0).trimmed(), "简图");

    // The drawing and the report views show the item.
    ASSERT_NE(G_pCxView, nullptr);
    ASSERT_NE(G_pCxView->Drawing(), nullptr);
    EXPECT_TRUE(HasText(*G_pCxView->Drawing(), "二级消波系统平面示意图"));
    ASSERT_NE(G_pBbView, nullptr);
    EXPECT_TRUE(G_pBbView->document()->toPlainText().contains("W1=2400 H1=3000 L1=2500"));

    if (screenshot) {
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        EXPECT_TRUE(frame->grab().save(QString::fromLocal8Bit(screenshot)));
    }

    // The combined report takes the item's report in.
    program.Write("FM.RTF", "{\\rtf1\\ansi cover\\par}");
    CBbFrame reportWindow;
    G_pBbView = reportWindow.ReportView();
    reportWindow.OnMakeBaoBiao();
    QTextDocument combined;
    ASSERT_TRUE(kv::report::ui::LoadReport(&combined, QString::fromStdString(work / "BaoBiao.RTF"), true));
    EXPECT_TRUE(combined.toPlainText().contains("W2=2200 H2=3300 Hg2=6500 L2=1200"));
}

}  // namespace
