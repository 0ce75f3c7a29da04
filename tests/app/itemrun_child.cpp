// The program the item-run kill test kills: opens the project in the folder it
// is given as the project window does, and presses 计算 on the first item of a
// module's window with one field of the dialog changed. It writes "go" to its
// standard output as the dialog's calculation is pressed, "steps N" with the
// number of files it put under their names or took away in the folder, and
// "done" once the project window's command has ended and what it left to end
// behind the windows has ended. With "open" it does
// what the project's opening does with a run's record instead.
//   itemrun_child FOLDER ROW FIELD VALUE
//   itemrun_child FOLDER open
// KV_TEST_DIE_AT_STEP=N kills it (SIGKILL) right after its N-th such step;
// KV_TEST_FULL=PART fills the disk for every file whose name holds PART.
#include "app/commandids.h"
#include "app/mainframe.h"
#include "app/moduletable.h"
#include "base/globals.h"
#include "base/itemrun.h"
#include "design/ban_data.h"
#include "members/beams/jzl_data.h"
#include "members/beams/lxl_data.h"
#include "members/beams/ui/dlgjzl.h"
#include "members/beams/ui/dlglxl.h"
#include "members/slabwall/ui/dlgban.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "platform/textfile.h"
#include "project/project.h"
#include "project/ui/modulecommands.h"
#include "project/ui/projectcommands.h"
#include "report/ui/rtfwriter.h"
#include "support/qt_app.h"
#include "views/bbdoc.h"
#include "views/childframe.h"
#include "views/reportpictures.h"
#include "views/splitterframe.h"

#include "keepstheitemfile.h"
#include "modal.h"

#include <QPushButton>

#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

void Say(const char* word) {
    std::printf("%s\n", word);
    std::fflush(stdout);
}

// Counts the steps on the disk in `folder` (a bare name is there too) and
// dies at the one KV_TEST_DIE_AT_STEP names.
std::unique_ptr<kv::platform::FileStepsForTesting> CountSteps(const std::string& folder, int& steps) {
    const char* at = std::getenv("KV_TEST_DIE_AT_STEP");
    const int dieAt = at ? std::atoi(at) : 0;
    return std::make_unique<kv::platform::FileStepsForTesting>([folder, dieAt, &steps](const std::string& path) {
        const std::string in = kv::platform::FolderOf(path);
        if (!in.empty() && in != folder) return;
        // The book written behind the windows takes its steps on a thread of its own.
        if (std::atomic_ref<int>(steps).fetch_add(1) + 1 == dieAt) ::raise(SIGKILL);
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && !(argc == 3 && std::string(argv[2]) == "open")) return 2;
    const std::string folder = kv::platform::WithTrailingSlash(argv[1]);
    int steps = 0;
    if (argc == 3) {
        const auto counting = CountSteps(folder, steps);
        kv::item::RestoreInterruptedRuns(folder);
        std::printf("steps %d\n", steps);
        Say("done");
        std::_Exit(0);
    }
    const int row = std::atoi(argv[2]), field = std::atoi(argv[3]);
    const QString value = QString::fromUtf8(argv[4]);
    setenv("XDG_CONFIG_HOME", (folder + "config").c_str(), 1);
    ::mkdir((folder + "runtime").c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", (folder + "runtime").c_str(), 1);
    kv::test::EnsureQtApp();
    kv::platform::InstallMessageService(std::getenv("KV_TEST_FULL")
                                            ? std::make_unique<kv::test::KeepsTheItemFile>()
                                            : std::make_unique<kv::platform::ScriptedMessageService>());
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
    std::unique_ptr<kv::platform::WriteFailureForTesting> full;
    if (const char* part = std::getenv("KV_TEST_FULL"))
        full = std::make_unique<kv::platform::WriteFailureForTesting>(0, ENOSPC, part);
    const auto counting = CountSteps(folder, steps);
    kv::test::OnNextModal([&](QDialog& dlg) {
        kv::test::SetField(dlg, field, value);
        Say("go");
        kv::test::Click(dlg, calculate);
    });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kCalculate))->click();
    // What the run left to end behind the windows ends as the program goes on:
    // the report's book and the commit after it, and the kept files' removal.
    kv::report::ui::FinishRtfWriteBehind();
    kv::item::WaitForKeptFilesGone();
    std::printf("steps %d\n", steps);
    Say("done");
    // Killed or not, a program ends without tidying up.
    std::_Exit(0);
}
