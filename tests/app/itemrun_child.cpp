// The program the item-run kill test kills: opens the project in the folder it
// is given as the project window does, and presses 计算 on the first item of a
// module's window with one field of the dialog changed. It writes "go" to its
// standard output as the dialog's 计算 is pressed and "done" once the project
// window's command has ended.
//   itemrun_child FOLDER ROW FIELD VALUE
#include "app/commandids.h"
#include "app/mainframe.h"
#include "app/moduletable.h"
#include "base/globals.h"
#include "design/ban_data.h"
#include "members/beams/jzl_data.h"
#include "members/beams/lxl_data.h"
#include "members/beams/ui/dlgjzl.h"
#include "members/beams/ui/dlglxl.h"
#include "members/slabwall/ui/dlgban.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "project/project.h"
#include "project/ui/modulecommands.h"
#include "project/ui/projectcommands.h"
#include "support/qt_app.h"
#include "views/bbdoc.h"
#include "views/childframe.h"
#include "views/reportpictures.h"
#include "views/splitterframe.h"

#include "modal.h"

#include <QPushButton>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

void Say(const char* word) {
    std::printf("%s\n", word);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    const std::string folder = kv::platform::WithTrailingSlash(argv[1]);
    const int row = std::atoi(argv[2]), field = std::atoi(argv[3]);
    const QString value = QString::fromUtf8(argv[4]);
    setenv("XDG_CONFIG_HOME", (folder + "config").c_str(), 1);
    ::mkdir((folder + "runtime").c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", (folder + "runtime").c_str(), 1);
    kv::test::EnsureQtApp();
    kv::platform::InstallMessageService(std::make_unique<kv::platform::ScriptedMessageService>());
    InstallReportPictureMaker();
    SetModuleTable(0);
    if (!kv::platform::SetCurrentFolder(folder)) return 3;
    G_strWorkPath = folder;
    G_strExePath = folder;
    SetModuleCommand(32809, [](CMainFrame& f) { RunModuleCommand(f, G_RoofSlabData, RunBanDialog); });
    SetModuleCommand(32810, [](CMainFrame& f) { RunModuleCommand(f, G_LxlData, RunLxlDialog); });
    SetModuleCommand(32811, [](CMainFrame& f) { RunModuleCommand(f, G_JzlData, RunJzlDialog); });
    const int calculate = row == 8 ? 1170 : 1359;

    auto* frame = new CMainFrame;  // left to the end of the program, as the program does
    InstallProjectCommands(*frame);
    frame->m_bProjectOpen = 1;
    if (!G_Project.ReadPrj()) return 4;
    G_Project.m_nSelected[static_cast<std::size_t>(row)] = 1;
    frame->OnBackToProject();
    CChildFrameBase* window = nullptr;
    for (CChildFrameBase* w : frame->Windows())
        if (w->GetDocument()->m_nModule == row) window = w;
    if (!window) return 5;
    kv::test::OnNextModal([&](QDialog& dlg) {
        kv::test::SetField(dlg, field, value);
        Say("go");
        kv::test::Click(dlg, calculate);
    });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kCalculate))->click();
    Say("done");
    // Killed or not, a program ends without tidying up.
    std::_Exit(0);
}
