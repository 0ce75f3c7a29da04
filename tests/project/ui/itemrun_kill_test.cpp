// A program killed right after 新增 and 计算 loses no item: the project file on
// disk lists it, and the next 新增 after reopening takes a number of its own.
#include "app/commandids.h"
#include "app/mainframe.h"
#include "app/moduletable.h"
#include "base/globals.h"
#include "platform/services.h"
#include "project/project.h"
#include "project/ui/modulecommands.h"
#include "project/ui/projectcommands.h"
#include "support/env_guard.h"
#include "support/qt_app.h"
#include "support/temp_folder.h"
#include "views/bbdoc.h"
#include "views/splitterframe.h"

#include "fake_item_data.h"

#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(KilledProgram, LosesNoItemAndTheNextItemTakesANewNumber) {
    kv::test::EnsureQtApp();
    kv::test::TempFolder dir;
    kv::test::EnvGuard configHome{"XDG_CONFIG_HOME", dir / "config"};

    QProcess program;
    program.start(QStringLiteral(KV_ITEMRUN_DRIVER), {QString::fromStdString(dir.path())});
    ASSERT_TRUE(program.waitForStarted(10000));
    QByteArray said;
    while (!said.contains('\n') && program.waitForReadyRead(30000)) said += program.readAllStandardOutput();
    ASSERT_EQ(said.trimmed().toStdString(), "ready 1");
    program.kill();  // SIGKILL: nothing runs on the way out
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);

    // Opened again: the item is there, with what its calculation stored.
    dir.MakeCurrent();
    G_Project = CProject();
    ASSERT_EQ(G_Project.ReadPrj(), 1);
    EXPECT_EQ(G_Project.m_nSelected[0], 1);
    ASSERT_EQ(G_Project.m_nCount[0], 1);
    EXPECT_EQ(G_Project.m_nItemNo[0][0], 1);
    const std::string itemFile = dir.Read("&KV_0001.dat");
    EXPECT_EQ(itemFile.rfind("FAKE,42\n", 0), 0u) << itemFile;

    // The next 新增 writes a file of its own and leaves item 1's alone.
    auto oldMessages = kv::platform::InstallMessageService(std::make_unique<kv::platform::ScriptedMessageService>());
    SetModuleTable(0);
    G_strWorkPath = dir.path();
    kv::test::FakeData data;
    data.span = 7;
    SetModuleCommand(32809, [&data](CMainFrame& f) {
        RunModuleCommand(f, data, [](QWidget*, kv::test::FakeData&) { return static_cast<int>(QDialog::Rejected); });
    });
    {
        CMainFrame frame;
        InstallProjectCommands(frame);
        frame.m_bProjectOpen = 1;
        frame.OnBackToProject();
        auto* roof = dynamic_cast<CSplitterFrame*>(frame.Windows().at(0));
        ASSERT_NE(roof, nullptr);
        roof->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
        EXPECT_EQ(G_Project.m_nItemNo[0][1], 2);
    }
    SetModuleCommand(32809, {});
    kv::platform::InstallMessageService(std::move(oldMessages));
    EXPECT_EQ(dir.Read("&KV_0001.dat"), itemFile);
    EXPECT_EQ(dir.Read("&KV_0002.dat").rfind("FAKE,7\n", 0), 0u);
    G_Project = CProject();
    G_strWorkPath.clear();
}

}  // namespace
