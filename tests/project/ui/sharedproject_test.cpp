// A project folder as two engineers share it, and one the program cannot write
// into: opening, calculating, going back and leaving.
#include "project/ui/projectcommands.h"

#include "app/commandids.h"
#include "app/mainframe.h"
#include "app/moduletable.h"
#include "app/worksetting.h"
#include "base/error.h"
#include "base/globals.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "platform/textfile.h"
#include "project/project.h"
#include "project/ui/modulecommands.h"
#include "project/ui/projectlock.h"
#include "support/env_guard.h"
#include "support/no_write_folder.h"
#include "support/qt_app.h"
#include "support/read_only_folder.h"
#include "support/temp_folder.h"
#include "views/bbdoc.h"
#include "views/splitterframe.h"

#include "fake_item_data.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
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
#include <unistd.h>

namespace {

using kv::test::FakeData;

// Runs `act` on the next modal dialog as soon as it is shown; the timer that waits
// for it comes back, for a test to stop it when no dialog is to come.
QPointer<QTimer> OnNextModal(std::function<void(QWidget*)> act) {
    // The timer has no parent and is on the heap. It deletes itself once a modal dialog shows, so
    // a timer whose dialog never comes lives on until the test deletes it, as OpenRefusedFolder
    // does.
    auto* timer = new QTimer;
    // Polling every 10 ms works because the dialog appears inside the modal loop that SendCommand
    // enters, and timers keep firing inside that loop.
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopping before act matters: act usually closes this dialog or leads to another, and
            // a timer still running would act again on the next modal.
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start(10);
    return timer;
}

// Names in `folder` beginning with `prefix`.
std::vector<std::string> NamesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename();
        // rfind with position 0 only looks for a match at the very start, so this is a prefix
        // test; an empty prefix matches every name.
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    return names;
}

// Each test gets a fresh temp folder as current folder and work path. It also gets a scripted
// message service and an error sink that capture what the user would be shown, and a main frame
// whose project counts as open.
class SharedProject : public ::testing::Test {
protected:
    void SetUp() override {
        kv::test::EnsureQtApp();
        auto scripted = std::make_unique<kv::platform::ScriptedMessageService>();
        messages = scripted.get();
        // Messages meant for the user land in the scripted service so tests can count them; the
        // previous service is kept for TearDown to put back.
        oldMessages = kv::platform::InstallMessageService(std::move(scripted));
        // Every error line reported through kv::err is collected in channel, which ChannelNames
        // searches.
        oldSink = kv::err::SetSink([this](int code, const std::string& text) { channel.push_back({code, text}); });
        // The globals are reset so no project, work setting or module table carries over from an
        // earlier test.
        G_WorkSet = 0;
        SetModuleTable(0);
        G_Project = CProject();
        dir.MakeCurrent();
        G_strWorkPath = dir.path();
        frame = std::make_unique<CMainFrame>();
        InstallProjectCommands(*frame);
        // Marking a project as open means that opening another folder first leaves this one.
        frame->m_bProjectOpen = 1;
        // The roof slab's 计算 stores the item, as a dialog's 计算 does.
        SetModuleCommand(32809, [this](CMainFrame& f) {
            RunModuleCommand(f, data, [](QWidget*, FakeData& d) {
                d.span = 7;
                CBbDoc_KV::StoreItemData(&d);
                return static_cast<int>(QDialog::Accepted);
            });
        });
    }
    void TearDown() override {
        // Clearing the command drops the lambda that captures this before the fixture goes away.
        SetModuleCommand(32809, {});
        // The frame is destroyed before the services are restored, so whatever it reports while
        // leaving its project still reaches this test's channel and message service.
        frame.reset();
        kv::err::SetSink(std::move(oldSink));
        kv::platform::InstallMessageService(std::move(oldMessages));
        G_Project = CProject();
        G_strWorkPath.clear();
    }

    // Opens `folder` through the open-project dialog, choosing no further modules.
    void OpenFolder(const std::string& folder) {
        // Two dialogs come in turn. The watcher for the second is armed only from inside the first
        // handler, so it cannot act on the open dialog itself.
        OnNextModal([folder](QWidget* open) {
            open->findChild<QLineEdit*>("1088")->setText(QString::fromStdString(folder));
            open->findChild<QPushButton*>("1")->click();
            OnNextModal([](QWidget* choose) { choose->findChild<QPushButton*>("1")->click(); });
        });
        frame->SendCommand(kv::cmd::kOpenProject);
    }
    // The same for a folder that is not to be opened: false when a module choice
    // followed all the same (it is cancelled).
    bool OpenRefusedFolder(const std::string& folder) {
        bool chosen = false;
        QPointer<QTimer> choice;
        // chosen and choice are captured by reference; both handlers can only fire inside the
        // modal loops of SendCommand below.
        OnNextModal([folder, &chosen, &choice](QWidget* open) {
            open->findChild<QLineEdit*>("1088")->setText(QString::fromStdString(folder));
            open->findChild<QPushButton*>("1")->click();
            choice = OnNextModal([&chosen](QWidget* choose) {
                chosen = true;
                choose->findChild<QPushButton*>("2")->click();
            });
        });
        frame->SendCommand(kv::cmd::kOpenProject);
        // When the folder is refused, no module choice comes and the second timer is still polling
        // with references to these locals, so it is deleted here. The QPointer is null if that
        // timer already deleted itself or was never armed, and deleting null does nothing.
        delete choice.data();
        return !chosen;
    }

    // A project of one roof-slab item in `folder` (with its trailing '/').
    void WriteProject(const std::string& folder) {
        CProject stored;
        // Module 0 is selected, with one item numbered 1.
        stored.m_nSelected[0] = 1;
        stored.m_nCount[0] = 1;
        stored.m_nItemNo[0][0] = 1;
        // WritePrj writes into the current folder, so the current folder is switched for it and
        // then switched back. An ASSERT failing here only returns from this function.
        const std::string current = kv::platform::CurrentFolder();
        ASSERT_TRUE(kv::platform::SetCurrentFolder(folder));
        ASSERT_EQ(stored.WritePrj({"顶板"}), 1);
        ASSERT_TRUE(kv::platform::SetCurrentFolder(current));
        ASSERT_TRUE(kv::platform::WriteFileAtomically(folder + "GCXX.BOX", "shared\n1\n2\n"));
        // The item file's name matches the temp-file prefix the tests look for, which the holder
        // creates while it saves.
        ASSERT_TRUE(kv::platform::WriteFileAtomically(folder + "&KV_0001.dat", "FAKE,42\n##Name,item1\n"));
    }

    // Returns the first window whose document is module 0, or null when none is open.
    CSplitterFrame* RoofWindow() {
        for (CChildFrameBase* w : frame->Windows())
            if (w->GetDocument()->m_nModule == 0) return dynamic_cast<CSplitterFrame*>(w);
        return nullptr;
    }
    bool ChannelNames(const std::string& text) const {
        for (const kv::err::Line& line : channel)
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }

    kv::test::TempFolder dir;
    // Declared after dir so that dir exists when dir / "config" is built; settings written by the
    // frame stay inside the temp folder.
    kv::test::EnvGuard configHome{"XDG_CONFIG_HOME", dir / "config"};
    std::unique_ptr<CMainFrame> frame;
    kv::platform::ScriptedMessageService* messages = nullptr;
    std::unique_ptr<kv::platform::MessageService> oldMessages;
    kv::err::Sink oldSink;
    std::vector<kv::err::Line> channel;
    FakeData data;
};

// The other program: holds `folder` and is in the middle of saving an item file.
class Holder {
public:
    explicit Holder(const std::string& folder) {
        process_.start(QStringLiteral(KV_PROJECTHOLDER_DRIVER), {QString::fromStdString(folder)});
        // Counts as started only if the process starts within 10 s and its first line is
        // "writing".
        started_ = process_.waitForStarted(10000) && Said() == "writing";
    }
    ~Holder() {
        // Killing in the destructor keeps the other program from outliving the test; after Kill
        // this only waits on a finished process.
        process_.kill();
        process_.waitForFinished(10000);
    }
    bool Started() const { return started_; }
    qint64 Pid() const { return process_.processId(); }
    std::string Save() {
        process_.write("save\n");
        return Said();
    }
    void Kill() {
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

TEST_F(SharedProject, ASecondProgramIsToldWhoHasTheProjectAndTheFirstSavesUndisturbed) {
    const std::string shared = dir / "shared/";
    ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
    WriteProject(shared);
    const std::string box = dir.Read("shared/GCXX.BOX");
    Holder other(shared);
    ASSERT_TRUE(other.Started());
    // The holder's unfinished save shows as exactly one temp file beside the item file.
    ASSERT_EQ(NamesStartingWith(shared, ".&KV_0001.dat.kvtmp-").size(), 1u);

    kv::platform::NoProcForTesting namedScratchFiles;
    EXPECT_TRUE(OpenRefusedFolder(shared));
    // Exactly one message: the one that names who holds the project.
    ASSERT_EQ(messages->shown().size(), 1u);
    const std::string& told = messages->shown()[0].text;
    // The holder runs as the same user on the same host, so the message must carry this user's
    // name, the host name, the holder's pid and an open time.
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    for (const std::string& part : std::vector<std::string>{"工程 " + shared + " 已在另一个程序中打开", "用户 : " + std::string(user->pw_name),
                                    "计算机 : " + QSysInfo::machineHostName().toStdString(),
                                    "进程 : " + std::to_string(other.Pid()), std::string("打开时间 : ")})
        EXPECT_NE(told.find(part), std::string::npos) << part << "\n" << told;
    // The project open before stays open, and nothing of the other's is touched.
    EXPECT_EQ(G_strWorkPath, dir.path());
    EXPECT_EQ(kv::platform::CurrentFolder(), dir.path());
    EXPECT_EQ(frame->m_bProjectOpen, 1);
    EXPECT_EQ(dir.Read("shared/GCXX.BOX"), box);
    EXPECT_EQ(NamesStartingWith(shared, ".&KV_0001.dat.kvtmp-").size(), 1u);
    EXPECT_EQ(other.Save(), "saved");
    // After the holder's save the item file holds its content only, so the refused open left the
    // holder's write alone.
    EXPECT_EQ(dir.Read("shared/&KV_0001.dat"), "FAKE,42\n");

    // A lock whose program is gone is taken over, without a word.
    other.Kill();
    ASSERT_TRUE(dir.Exists(std::string("shared/") + kv::project::kLockFileName));
    OpenFolder(shared);
    // Still one message: a stale lock is taken over silently.
    EXPECT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(G_strWorkPath, shared);
    ASSERT_NE(RoofWindow(), nullptr);
    EXPECT_EQ(RoofWindow()->ItemCombo()->count(), 1);
    // The lock now begins with this process's pid and a newline.
    EXPECT_EQ(dir.Read(std::string("shared/") + kv::project::kLockFileName).rfind(std::to_string(::getpid()) + "\n", 0),
              0u);
    // Leaving the project leaves no lock behind.
    OpenFolder(dir / "next");
    // Opening another folder leaves shared and removes its lock; destroying the frame then removes
    // the lock on next.
    EXPECT_FALSE(dir.Exists(std::string("shared/") + kv::project::kLockFileName));
    frame.reset();
    EXPECT_FALSE(dir.Exists(std::string("next/") + kv::project::kLockFileName));
}

TEST_F(SharedProject, AProjectThatCannotBeWrittenOpensWithOneMessageAndLeavesWithNone) {
    struct Case {
        const char* what;
        const char* reason;
    };
    const Case cases[] = {
        {"read-only folder", "原因 : 文件夹或文件只读, 没有写入权限 (Permission denied)"},
        {"full disk", "原因 : 磁盘已满 (No space left on device)"},
        {"read-only disk", "原因 : 磁盘只读 (Read-only file system)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        const std::string folder = dir / (what == "read-only folder" ? "ro/" : what == "full disk" ? "full/" : "rodisk/");
        // Both disk cases use a FullDisk at the folder. When it cannot be mounted, the case is
        // skipped with a printed note rather than failing.
        std::optional<kv::test::FullDisk> disk;
        std::optional<kv::test::ReadOnlyFolder> readOnly;
        if (what == "read-only folder") {
            ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        } else {
            disk.emplace(folder);
            if (!disk->Mounted()) {
                std::printf("no disk of its own for the %s: case left out\n", c.what);
                continue;
            }
        }
        // The project is written first, and the folder is made unwritable only afterwards. prj
        // keeps the project file's bytes to compare at the end.
        WriteProject(folder);
        const std::string prj = dir.Read(kv::platform::WithTrailingSlash(folder.substr(dir.path().size())) + kProjectFileName);
        if (what == "read-only folder") readOnly.emplace(folder);
        else if (what == "full disk") disk->Fill();
        else ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        // Counts are taken relative to before, since messages from earlier cases stay in the
        // service.
        const std::size_t before = messages->shown().size();
        channel.clear();

        OpenFolder(folder);
        ASSERT_EQ(messages->shown().size(), before + 1);
        EXPECT_EQ(messages->shown().back().text,
                  "工程文件夹 " + folder + " 不能写入，工程只能查看：计算结果和对工程的修改都不能保存。\n" + c.reason);
        EXPECT_EQ(G_strWorkPath, folder);
        CSplitterFrame* roof = RoofWindow();
        ASSERT_NE(roof, nullptr);
        ASSERT_EQ(roof->ItemCombo()->count(), 1);

        // A 计算 that cannot keep its item says so once; 返回 adds nothing.
        roof->findChild<QPushButton*>(QString::number(kv::cmd::kCalculate))->click();
        // The calculation cannot store its item, so it adds exactly one message. Going back adds
        // none, and no error line names the project file.
        EXPECT_EQ(messages->shown().size(), before + 2);
        frame->OnBackToProject();
        EXPECT_EQ(messages->shown().size(), before + 2);
        EXPECT_FALSE(ChannelNames(kProjectFileName));

        // Leaving it: nothing more.
        OpenFolder(dir / "other");
        EXPECT_EQ(messages->shown().size(), before + 2);
        EXPECT_FALSE(ChannelNames(kProjectFileName));
        // The project file is unchanged byte for byte, and no lock file was left in the unwritable
        // folder.
        EXPECT_EQ(dir.Read(kv::platform::WithTrailingSlash(folder.substr(dir.path().size())) + kProjectFileName), prj);
        EXPECT_FALSE(kv::platform::FileExists(folder + kv::project::kLockFileName));
    }
}

}  // namespace
