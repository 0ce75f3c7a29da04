// 衬砌 from the 坑地道 setting to the combined report: the setting switched by its
// command, a project with 衬砌, 新增 with its title, the input page, 计算, and what
// the item file, the drawings, the report, the project window and the combined
// report hold; a cancelled new item, a reopened item, a damaged item file, and the
// command outside a project.
#include "lining/shelter/ui/chenqicmd.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <strings.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/commandids.h"
#include "app/mainframe.h"
#include "app/moduletable.h"
#include "app/worksetting.h"
#include "base/calcrunner.h"
#include "base/globals.h"
#include "base/itemrun.h"
#include "base/jsdata.h"
#include "drawing/dxf.h"
#include "lining/shelter/ui/dlgchenqi.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/textfile.h"
#include "project/project.h"
#include "project/ui/modulecommands.h"
#include "project/ui/projectcommands.h"
#include "report/ui/reportfile.h"
#include "support/ezdxf_check.h"
#include "support/edited_text.h"
#include "support/item_files.h"
#include "support/message_recorder.h"
#include "support/program_folder.h"
#include "support/qt_app.h"
#include "support/temp_folder.h"
#include "views/bbdoc.h"
#include "views/bbframe.h"
#include "views/bbview.h"
#include "views/cxview.h"
#include "views/dialogs/jiantu.h"
#include "views/reportpictures.h"
#include "views/splitterframe.h"
#include "widgets/easytable.h"
#include "widgets/ui/dlgjisuan.h"

namespace {

// Runs `act` on the next modal window once it is up.
void WhenModal(std::function<void(QWidget*)> act) {
    // The timer lives on the heap so that it outlives the caller. It polls every 10 ms until any
    // modal widget is active, then stops and deletes itself, so act runs only once. A WhenModal
    // armed inside act waits for the next modal window.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start(10);
}

// The title dialog answered with `title`, then `host` run on the calculation host.
void AnswerTitleThen(const QString& title, std::function<void(CDlgJiSuan&, CDlgChenQi&)> host) {
    // The inner wait is armed before OK is clicked on the title dialog, so it catches the
    // calculation host that opens next. If some other modal window comes up first, the assertion
    // on the host fails. The host is closed as cancelled if the callback left it open.
    WhenModal([title, host](QWidget* dlg) {
        ASSERT_EQ(dlg->windowTitle(), "输入注释说明");
        dlg->findChild<QLineEdit*>("1001")->setText(title);
        WhenModal([host](QWidget* w) {
            auto* jisuan = qobject_cast<CDlgJiSuan*>(w);
            ASSERT_NE(jisuan, nullptr);
            auto* input = jisuan->findChild<CDlgChenQi*>();
            ASSERT_NE(input, nullptr);
            host(*jisuan, *input);
            if (jisuan->isVisible()) jisuan->Finish(CDlgJiSuan::kCancel);
        });
        dlg->findChild<QPushButton*>("1")->click();
    });
}

// The same as AnswerTitleThen for runs that ask no title. Here the input page found is passed on
// without a null check.
void OnHost(std::function<void(CDlgJiSuan&, CDlgChenQi&)> host) {
    WhenModal([host](QWidget* w) {
        auto* jisuan = qobject_cast<CDlgJiSuan*>(w);
        ASSERT_NE(jisuan, nullptr);
        host(*jisuan, *jisuan->findChild<CDlgChenQi*>());
        if (jisuan->isVisible()) jisuan->Finish(CDlgJiSuan::kCancel);
    });
}

// Both buttons are found by object name. The tests rely on 计算 running the calculation while the
// host stays open, and on 返回 closing the host after it.
void Calculate(CDlgJiSuan& host) { host.findChild<QPushButton*>("jisuan")->click(); }
void Back(CDlgJiSuan& host) { host.findChild<QPushButton*>("back")->click(); }

// The file is read in binary, so CR-LF and other bytes come back unchanged. A file that cannot be
// opened gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The command handler builds the item from the frame's fields and writes the title back after
// OnChenQi, so a title entered during the run reaches the frame.
void InstallChenQiCommand() {
    // As the program's set-up does.
    SetModuleCommand(32819, [](CMainFrame& frame) {
        ChenQiItem item{frame.m_strItemTitle, frame.m_strItemStem, frame.m_bNewItem != 0, frame.m_bProjectMode != 0};
        OnChenQi(&frame, item);
        frame.m_strItemTitle = item.title;
    });
}

class ChenQiProject : public ::testing::Test {
protected:
    // The globals are reset so that no project, work setting or shelter data carries over from an
    // earlier test. The profile entry makes root/kd/ the folder that the 坑地道 command opens, and
    // the readme makes that folder exist.
    void SetUp() override {
        kv::test::EnsureQtApp();
        InstallReportPictureMaker();
        G_Project = CProject();
        G_WorkSet = 0;
        SetModuleTable(0);
        G_ChenQiData = CChenQiData();
        root.Write("kd/readme.txt", "a 坑地道 project\n");
        ASSERT_TRUE(kv::platform::WritePrivateProfileString("CurWorkSeting", "CurWorkPath", (root / "kd/").c_str(),
                                                            "KV_KD.INI"));
        frame = std::make_unique<CMainFrame>();
        InstallProjectCommands(*frame);
        InstallChenQiCommand();
    }
    // The command handler is removed before the frame is destroyed. The work path and the current
    // folder go back to what they were before the test.
    void TearDown() override {
        SetModuleCommand(32819, {});
        frame.reset();
        G_Project = CProject();
        G_WorkSet = 0;
        SetModuleTable(0);
        G_strWorkPath = savedWorkPath;
        kv::platform::SetCurrentFolder(root.path());
    }

    // 坑地道 by its command; the project in its folder, with 衬砌 chosen.
    CSplitterFrame* OpenKdProject() {
        // Two dialogs follow the command: the opening dialog, then a chooser whose list must show
        // 衬砌 in its second row. The wait for the chooser is armed before the opening dialog's OK.
        // The result is the window whose document belongs to module 1, or null if none does.
        WhenModal([](QWidget* open) {
            ASSERT_EQ(open->objectName(), "8276");
            WhenModal([](QWidget* choose) {
                ASSERT_EQ(choose->objectName(), "8277");
                auto* list = choose->findChild<QListWidget*>("1201");
                ASSERT_EQ(list->item(1)->text().trimmed(), "衬砌");
                list->item(1)->setSelected(true);
                choose->findChild<QPushButton*>("1")->click();
            });
            open->findChild<QPushButton*>("1")->click();
        });
        frame->SendCommand(kv::cmd::kWorkSetKd);
        EXPECT_EQ(G_WorkSet, 3);
        EXPECT_EQ(G_strWorkPath, root / "kd/");
        for (CChildFrameBase* w : frame->Windows())
            if (w->GetDocument()->m_nModule == 1) return dynamic_cast<CSplitterFrame*>(w);
        return nullptr;
    }
    void Press(CSplitterFrame* window, int id) { window->findChild<QPushButton*>(QString::number(id))->click(); }
    // 新增 of an item of the first kind, calculated and left by 返回.
    void AddCalculatedItem(CSplitterFrame* window, const QString& title) {
        // The last argument of ChooseItem selects the kind: the first test sees nType 2 after
        // passing 2. This helper passes 1.
        AnswerTitleThen(title, [](CDlgJiSuan& host, CDlgChenQi& input) {
            input.m_JiBen.m_KsDim.ChooseItem(1, 2, 1);
            Calculate(host);
            Back(host);
        });
        Press(window, kv::cmd::kAddItem);
    }
    // G_strWorkPath ends in a slash, as the check on root / "kd/" shows, so names are appended
    // directly.
    std::string Work(const std::string& name) const { return G_strWorkPath + name; }

    // This is captured when the fixture is constructed, before SetUp or any test changes the work
    // path.
    std::string savedWorkPath = G_strWorkPath;
    kv::test::TempFolder root;
    kv::test::ProgramFolder program;
    kv::test::ConfigHome home;
    kv::test::MessageRecorder messages;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(ChenQiProject, ANewItemIsCalculatedListedShownAndJoinsTheCombinedReport) {
    CSplitterFrame* window = OpenKdProject();
    ASSERT_NE(window, nullptr);

    QString prompt;
    int kindShown = -1;
    QStringList tabs;
    AnswerTitleThen("主洞衬砌", [&](CDlgJiSuan& host, CDlgChenQi& input) {
        for (int k = 0; k < host.Tabs()->count(); ++k) tabs << host.Tabs()->tabText(k);
        ASSERT_EQ(input.m_JiBen.m_KsDim.ChooseItem(1, 2, 2), 1);
        kindShown = G_ChenQiData.m_CanShu.nType;
        Calculate(host);
        prompt = input.PromptBox()->toPlainText();
        Back(host);
    });
    Press(window, kv::cmd::kAddItem);
    // Any message box shown during the new item's run fails the test and names its text.
    for (const auto& shown : messages.shown()) ADD_FAILURE() << shown.text;
    EXPECT_EQ(tabs, QStringList({"输入数据", "配筋修改", "简图选项"}));
    EXPECT_EQ(kindShown, 2);
    EXPECT_FALSE(prompt.trimmed().isEmpty()) << "the summary of the calculation";
    ASSERT_EQ(G_Project.m_nCount[1], 1);

    // The item's lining file: its marker, its title and the eleven results.
    const std::string item = ReadAll(Work("&KV_0001.dat"));
    // rfind at position 0 returning 0 is a starts-with check on the file marker.
    EXPECT_EQ(item.rfind("HYDRAULIC_TUNNEL_LINING_V10", 0), 0u);
    EXPECT_EQ(ReadItemNameFromFile(Work("&KV_0001.dat").c_str()), "主洞衬砌");
    const std::vector<ChaXunEntry> results = ReadChaXunFromFile(Work("&KV_0001.dat").c_str());
    ASSERT_EQ(results.size(), 11u);
    EXPECT_EQ(results[4].title, "弯矩图");
    // An empty path means no Python with ezdxf was found, and the external DXF check is then left
    // out.
    const std::string python = kv::test::PythonWithEzdxf();
    for (const ChaXunEntry& r : results) {
        SCOPED_TRACE(r.dxf);
        EXPECT_EQ(r.rtf, "&KV_0001.RTF");
        DXF drawing;
        ASSERT_EQ(drawing.Read_FileDxf_To_Mem(Work(r.dxf).c_str()), 1);
        EXPECT_FALSE(drawing.Entities().empty());
        if (!python.empty()) {
            EXPECT_TRUE(kv::test::EzdxfRecoverPasses(python, Work(r.dxf)));
        }
    }
    // The shelter's own data, with the kind chosen on 基本.
    CChenQiData shelter;
    ASSERT_EQ(shelter.LoadData(Work("&KV_0001_CHENQI_CHENQI.DAT").c_str()), 1);
    EXPECT_EQ(shelter.m_CanShu.nType, 2);

    const QString rtf = QString::fromStdString(Work("&KV_0001.RTF"));
    ASSERT_TRUE(kv::report::ui::LooksLikeRtf(rtf));
    QTextDocument report;
    ASSERT_TRUE(kv::report::ui::LoadReport(&report, rtf, true));
    EXPECT_TRUE(report.toPlainText().simplified().contains("主洞衬砌 衬砌计算"));

    // The window lists the item and shows its 弯矩图 and its report.
    EXPECT_TRUE(window->ItemCombo()->currentText().contains("主洞衬砌")) << window->ItemCombo()->currentText().toStdString();
    ASSERT_EQ(window->ChaXunCombo()->count(), 11);
    // Only selecting the index does not redraw, so the document's change handler is called by hand
    // to show the 弯矩图.
    window->ChaXunCombo()->setCurrentIndex(4);
    window->GetDocument()->OnSelchangeChaXun();
    EXPECT_EQ(window->ChaXunCombo()->currentText().trimmed(), "弯矩图");
    ASSERT_NE(G_pCxView, nullptr);
    ASSERT_NE(G_pCxView->Drawing(), nullptr);
    DXF moments;
    ASSERT_EQ(moments.Read_FileDxf_To_Mem(Work(results[4].dxf).c_str()), 1);
    EXPECT_EQ(G_pCxView->Drawing()->Entities().size(), moments.Entities().size());
    ASSERT_NE(G_pBbView, nullptr);
    EXPECT_TRUE(G_pBbView->document()->toPlainText().simplified().contains("主洞衬砌 衬砌计算"));
    if (const char* folder = std::getenv("KV_SCREENSHOT_DIR")) {  // the window as the user sees it
        frame->resize(1400, 860);
        frame->show();
        window->showMaximized();
        // Pending events are processed several times so the maximised window is laid out, and then
        // drawn at its new size, before the grab.
        for (int i = 0; i < 30; ++i) QApplication::processEvents();
        window->GetDocument()->OnSelchangeChaXun();  // drawn again at the window's size
        for (int i = 0; i < 30; ++i) QApplication::processEvents();
        EXPECT_TRUE(frame->grab().save(QDir(QString::fromLocal8Bit(folder)).absoluteFilePath("chenqi-project.png")));
    }

    // The combined report takes the item's report in.
    program.Write("FM.RTF", "{\\rtf1\\ansi cover\\par}");
    // G_pBbView is pointed at this window's view before the combined report is built. The combined
    // report is written as BaoBiao.RTF in the work folder.
    CBbFrame reportWindow;
    G_pBbView = reportWindow.ReportView();
    reportWindow.OnMakeBaoBiao();
    QTextDocument combined;
    ASSERT_TRUE(kv::report::ui::LoadReport(&combined, QString::fromStdString(Work("BaoBiao.RTF")), true));
    EXPECT_TRUE(combined.toPlainText().simplified().contains("主洞衬砌 衬砌计算"));

    // A word processor opens the report.
    const QString soffice = QStandardPaths::findExecutable("soffice");
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // The skip comes after every earlier check, so failures already recorded still count.
    if (soffice.isEmpty() || pdftotext.isEmpty()) GTEST_SKIP() << "LibreOffice or pdftotext is missing";
    QProcess convert;
    // LibreOffice gets a profile folder of its own under the temporary root, and runs headless
    // with a timeout of three minutes.
    convert.start(soffice, {"-env:UserInstallation=file://" + QString::fromStdString(root / "lo-profile"), "--headless",
                            "--convert-to", "pdf", "--outdir", QString::fromStdString(root / "pdf"), rtf});
    ASSERT_TRUE(convert.waitForFinished(180000));
    ASSERT_TRUE(root.Exists("pdf/&KV_0001.pdf")) << "LibreOffice wrote no PDF";
    QProcess text;
    text.start(pdftotext, {QString::fromStdString(root / "pdf/&KV_0001.pdf"), "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).simplified().contains("主洞衬砌 衬砌计算"));
}

TEST_F(ChenQiProject, ACancelledNewItemKeepsItsFileAndAnItemReopensWithItsOwnData) {
    CSplitterFrame* window = OpenKdProject();
    ASSERT_NE(window, nullptr);
    AddCalculatedItem(window, "一号");
    // The second item starts from the first one's data, but with no results; it
    // is changed, then cancelled.
    int kindAtStart = -1;
    std::size_t partsAtStart = 99;
    AnswerTitleThen("二号", [&](CDlgJiSuan& host, CDlgChenQi& input) {
        kindAtStart = G_ChenQiData.m_CanShu.nType;
        partsAtStart = G_ChenQiResult.m_Parts.size();
        input.m_JiBen.m_KsDim.ChooseItem(1, 2, 3);
        host.Finish(CDlgJiSuan::kCancel);
    });
    Press(window, kv::cmd::kAddItem);
    for (const auto& shown : messages.shown()) ADD_FAILURE() << shown.text;
    EXPECT_EQ(kindAtStart, 1);
    EXPECT_EQ(partsAtStart, 0u) << "the first item's results are not the second's";
    EXPECT_FALSE(root.Exists("kd/&KV_0002_CHENQI_CHENQI.RES"));
    ASSERT_EQ(G_Project.m_nCount[1], 2) << "the cancelled item stays";
    EXPECT_EQ(ReadItemNameFromFile(Work("&KV_0002.dat").c_str()), "二号");
    EXPECT_EQ(ReadChaXunFromFile(Work("&KV_0002.dat").c_str()).size(), 11u);

    // 计算 on item 1 opens it with its own kind, and writes its file back.
    window->ItemCombo()->setCurrentIndex(0);
    int kindReopened = -1;
    std::size_t partsReopened = 0;
    bool asked = false;
    // asked is set if the first modal window is not the calculation host, which would mean a title
    // was asked for. Only the host is closed here.
    WhenModal([&](QWidget* w) {
        asked = qobject_cast<CDlgJiSuan*>(w) == nullptr;
        kindReopened = G_ChenQiData.m_CanShu.nType;
        partsReopened = G_ChenQiResult.m_Parts.size();
        if (auto* host = qobject_cast<CDlgJiSuan*>(w)) Back(*host);
    });
    Press(window, kv::cmd::kCalculate);
    EXPECT_FALSE(asked) << "an existing item asks for no title";
    EXPECT_EQ(kindReopened, 1);
    EXPECT_EQ(partsReopened, 3u) << "its results read back: crown, walls and floor";
    EXPECT_EQ(ReadItemNameFromFile(Work("&KV_0001.dat").c_str()), "一号");
}

// A run that is cut short leaves the item's files as they were: at every step
// the run reports, the folder as a program killed there leaves it is kept, and
// the project's opening makes each of them the item of the run before.
class SnapshotRunner : public kv::calc::Runner {
public:
    // The calculation runs at once on the calling thread. Each Progress call copies every regular
    // file of the work folder into a new numbered subfolder, 0, 1 and so on. The folder name is
    // joined directly to file names, so it must end in a slash.
    SnapshotRunner(std::string folder, std::string into) : folder_(std::move(folder)), into_(std::move(into)) {}
    void Run(const std::string&, const std::function<void()>& calculation) override { calculation(); }
    void Progress(int, int) override {
        const std::string copy = into_ + "/" + std::to_string(snapshots.size()) + "/";
        std::filesystem::create_directory(copy);
        for (const std::string& name : kv::test::RegularFilesIn(folder_))
            std::filesystem::copy_file(folder_ + name, copy + name);
        snapshots.push_back(copy);
    }
    std::vector<std::string> snapshots;

private:
    std::string folder_, into_;
};

TEST_F(ChenQiProject, ARunCutShortLeavesTheItemsFilesAsTheyWere) {
    CSplitterFrame* window = OpenKdProject();
    ASSERT_NE(window, nullptr);
    AddCalculatedItem(window, "一号");
    const kv::test::ItemFileSet before = kv::test::ItemFiles(G_strWorkPath, "&KV_0001");
    ASSERT_GE(before.size(), 4u);

    kv::test::TempFolder cuts;
    // The raw pointer is kept before ownership moves to InstallRunner. The snapshots are copied
    // out before the old runner goes back in, and runner is not used after that.
    auto installed = std::make_unique<SnapshotRunner>(G_strWorkPath, cuts.path());
    SnapshotRunner* runner = installed.get();
    auto old = kv::calc::InstallRunner(std::move(installed));
    window->ItemCombo()->setCurrentIndex(0);
    OnHost([](CDlgJiSuan& host, CDlgChenQi& input) {
        input.m_JiBen.m_KsDim.ChooseItem(1, 2, 3);
        Calculate(host);
        Back(host);
    });
    Press(window, kv::cmd::kCalculate);
    const std::vector<std::string> snapshots = runner->snapshots;
    kv::calc::InstallRunner(std::move(old));
    for (const auto& shown : messages.shown()) ADD_FAILURE() << shown.text;

    EXPECT_NE(kv::test::ItemFiles(G_strWorkPath, "&KV_0001"), before) << "the second kind gives other results";
    // The project's lock and nothing a run keeps aside.
    const std::string lock = ".Kavlund.lock ";
    EXPECT_EQ(kv::test::HiddenFiles(G_strWorkPath), lock);
    ASSERT_GE(snapshots.size(), 3u);
    for (const std::string& cut : snapshots) {
        SCOPED_TRACE(cut);
        // Each snapshot is first restored as the project's opening would restore it. It must then
        // hold the same files, byte for byte, as before the run; changed names the files that are
        // new or differ.
        kv::item::RestoreInterruptedRuns(cut);
        const kv::test::ItemFileSet left = kv::test::ItemFiles(cut, "&KV_0001");
        std::string changed;
        for (const auto& [name, bytes] : left)
            if (!before.count(name) || before.at(name) != bytes) changed += " " + name;
        EXPECT_TRUE(left == before) << left.size() << " files against " << before.size() << ", changed:" << changed;
        EXPECT_EQ(kv::test::HiddenFiles(cut), lock);
    }
}

// A full disk at any one file a run writes (its results, its report, a
// diagram, the summary the dialog shows beside them): the item keeps the files
// of the run before byte for byte, the file is named in a box, whether the run
// stopped there or went on, and the dialog shows no summary of a run.
TEST_F(ChenQiProject, ARunThatCannotWriteOneOfItsFilesKeepsTheOldOnesAndNamesIt) {
    CSplitterFrame* window = OpenKdProject();
    ASSERT_NE(window, nullptr);
    AddCalculatedItem(window, "一号");
    // The run's files: the data files follow the pages (saved on 返回 as typed).
    const auto runsFiles = [] {
        kv::test::ItemFileSet files = kv::test::ItemFiles(G_strWorkPath, "&KV_0001");
        // Files whose names end in ".dat", in any case, are dropped, because the pages save them
        // on 返回 whatever the run did.
        std::erase_if(files, [](const auto& file) { return strcasecmp(file.first.c_str() + file.first.size() - 4, ".dat") == 0; });
        return files;
    };
    const kv::test::ItemFileSet before = runsFiles();
    ASSERT_GE(before.size(), 4u);
    std::vector<std::string> names;
    for (const auto& file : before) names.push_back(file.first);
    // Prompt.txt is not one of the item's files, but a write failure on it is still expected to be
    // named.
    names.push_back("Prompt.txt");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::size_t seen = messages.shown().size();
        QString prompt = "not shown";
        {
            // The failure is scoped to this block, so it ends before the files are compared after
            // the run.
            const kv::platform::WriteFailureForTesting full(0, ENOSPC, name);
            window->ItemCombo()->setCurrentIndex(0);
            OnHost([&prompt](CDlgJiSuan& host, CDlgChenQi& input) {
                input.m_JiBen.m_KsDim.ChooseItem(1, 2, 3);
                Calculate(host);
                prompt = input.PromptBox()->toPlainText();
                Back(host);
            });
            Press(window, kv::cmd::kCalculate);
        }
        // An empty string from ChangedFiles means that no file differs from the run before.
        EXPECT_EQ(kv::test::ChangedFiles(before, runsFiles()), "") << "not the run before's";
        EXPECT_EQ(prompt.toStdString(), "");
        std::string told;
        for (std::size_t i = seen; i < messages.shown().size(); ++i) told += messages.shown()[i].text + "\n";
        EXPECT_NE(told.find("不能保存文件 : " + G_strWorkPath + name), std::string::npos) << told;
    }
}

TEST_F(ChenQiProject, ADamagedItemFileIsToldAndLeftAsItWas) {
    CSplitterFrame* window = OpenKdProject();
    ASSERT_NE(window, nullptr);
    AnswerTitleThen("一号", [](CDlgJiSuan& host, CDlgChenQi&) { Back(host); });
    Press(window, kv::cmd::kAddItem);
    ASSERT_EQ(G_Project.m_nCount[1], 1);
    // The file keeps its marker and its name line, so the item still lists, but its data stops at
    // the second line.
    const std::string damaged = "HYDRAULIC_TUNNEL_LINING_V10\n3,\n##Name 一号\n";
    std::ofstream(Work("&KV_0001.dat"), std::ios::binary) << damaged;

    bool hostRan = false;
    OnHost([&](CDlgJiSuan& host, CDlgChenQi&) {
        hostRan = true;
        Back(host);
    });
    // The host still opens on the damaged file, and 返回 must not write the file back over it.
    Press(window, kv::cmd::kCalculate);
    EXPECT_TRUE(hostRan);
    bool told = false;
    for (const auto& shown : messages.shown())
        if (shown.text.find("不能读入文件 : " + Work("&KV_0001.dat")) != std::string::npos) told = true;
    EXPECT_TRUE(told);
    EXPECT_EQ(ReadAll(Work("&KV_0001.dat")), damaged);
    // One box says it, with the fault the reader found.
    std::vector<std::string> boxes;
    for (const auto& shown : messages.shown())
        if (shown.text.find(Work("&KV_0001.dat")) != std::string::npos) boxes.push_back(shown.text);
    ASSERT_EQ(boxes.size(), 1u) << boxes.front();
    EXPECT_NE(boxes[0].find("第2行缺少 详细输出"), std::string::npos) << boxes[0];
}

TEST_F(ChenQiProject, AHandEditedSavedItemNamesEveryFaultInOneBoxAndLeavesAllItsFiles) {
    CSplitterFrame* window = OpenKdProject();
    ASSERT_NE(window, nullptr);
    AddCalculatedItem(window, "一号");
    // Faults of the reinforcement line (data line 12, the stirrup grade before
    // its blank) and of the first section record's common line (data line 25).
    const std::string saved = ReadAll(Work("&KV_0001.dat"));
    // The box numbers lines one higher than the indices passed to WithField: index 12 is reported
    // as 第13行, and 25 as 第26行.
    const std::string edited =
        kv::test::WithField(kv::test::WithField(saved, 12, 5, "2x 200.000000"), 25, 6, "1e39");
    std::ofstream(Work("&KV_0001.dat"), std::ios::binary) << edited;
    const kv::test::ItemFileSet before = kv::test::ItemFiles(G_strWorkPath, "&KV_0001");
    const std::size_t earlier = messages.shown().size();

    OnHost([](CDlgJiSuan& host, CDlgChenQi&) { Back(host); });
    window->ItemCombo()->setCurrentIndex(0);
    Press(window, kv::cmd::kCalculate);
    // The item's files must be unchanged after 返回, and exactly one new box must name both faults.
    EXPECT_TRUE(kv::test::ItemFiles(G_strWorkPath, "&KV_0001") == before);
    ASSERT_EQ(messages.shown().size(), earlier + 1);
    const std::string& box = messages.shown()[earlier].text;
    EXPECT_EQ(box.rfind("不能读入文件 : " + Work("&KV_0001.dat"), 0), 0u) << box;
    EXPECT_NE(box.find("第13行 箍筋等级 \"2x\""), std::string::npos) << box;
    EXPECT_NE(box.find("第26行 圆拱直墙形(底拱)的衬砌的弹性模量 1e39"), std::string::npos) << box;
}

// Outside a project the command binds no item file and shows the diagrams after OK.
class ChenQiSingle : public ::testing::Test {
protected:
    void SetUp() override {
        kv::test::EnsureQtApp();
        G_ChenQiData = CChenQiData();
        // Diagram paths are recorded rather than shown. The chooser is destroyed in TearDown, so
        // its visibility does not carry into the next test.
        SetDiagramViewer([this](const std::string& path) { shown.push_back(path); });
    }
    void TearDown() override {
        SetDiagramViewer({});
        DestroyJianTuChooser();
    }
    bool ChooserOpen() { return JianTuChooser() && JianTuChooser()->isVisible(); }

    kv::test::TempFolder work;
    std::string savedWorkPath = G_strWorkPath;
    kv::test::MessageRecorder messages;
    std::vector<std::string> shown;
};

// The false-true-false order also checks that a cancel after an OK leaves the chooser closed
// again.
TEST_F(ChenQiSingle, CancelShowsNoDiagramsAndOkShowsThem) {
    G_strWorkPath = work.path();
    for (bool ok : {false, true, false}) {
        SCOPED_TRACE(ok);
        OnHost([ok](CDlgJiSuan& host, CDlgChenQi&) {
            if (ok) {
                Calculate(host);
                Back(host);
            }
        });
        // The last flag is the project mode that the command handler takes from the frame. With it
        // false, no item file may be written.
        ChenQiItem item{"单算", "&KV_0009", false, false};
        EXPECT_EQ(OnChenQi(nullptr, item), ok ? CDlgJiSuan::kOk : CDlgJiSuan::kCancel);
        EXPECT_EQ(ChooserOpen(), ok);
        if (ok) {
            EXPECT_EQ(JianTuChooser()->List()->count(), 11);
        }
    }
    EXPECT_FALSE(work.Exists("&KV_0009.dat")) << "no item file outside a project";
    G_strWorkPath = savedWorkPath;
}

}  // namespace
