// Stands in for the program in a test that kills it: opens the project in the
// folder given, adds an item to the roof-slab window and calculates it, writes
// "ready" to standard output and waits to be killed.
#include "app/commandids.h"
#include "app/mainframe.h"
#include "app/moduletable.h"
#include "base/globals.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "project/project.h"
#include "project/ui/modulecommands.h"
#include "project/ui/projectcommands.h"
#include "views/bbdoc.h"
#include "views/splitterframe.h"

#include "fake_item_data.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include <cstdio>
#include <memory>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kv::platform::InstallMessageService(std::make_unique<kv::platform::ScriptedMessageService>());
    SetModuleTable(0);
    if (!kv::platform::SetCurrentFolder(argv[1])) return 3;
    G_strWorkPath = kv::platform::WithTrailingSlash(argv[1]);
    G_Project.ReadPrj();
    G_Project.m_nSelected[0] = 1;

    kv::test::FakeData data;
    SetModuleCommand(32809, [&data](CMainFrame& frame) {
        RunModuleCommand(frame, data, [](QWidget*, kv::test::FakeData& d) {
            d.span = 42;
            CBbDoc_KV::StoreItemData(&d);
            return static_cast<int>(QDialog::Accepted);
        });
    });
    CMainFrame frame;
    InstallProjectCommands(frame);
    frame.m_bProjectOpen = 1;
    frame.OnBackToProject();
    CSplitterFrame* roof = nullptr;
    for (CChildFrameBase* w : frame.Windows())
        if (w->GetDocument()->m_nModule == 0) roof = dynamic_cast<CSplitterFrame*>(w);
    if (!roof) return 4;
    roof->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
    roof->findChild<QPushButton*>(QString::number(kv::cmd::kCalculate))->click();
    std::printf("ready %d\n", G_Project.m_nItemNo[0][G_Project.m_nCount[0] - 1]);
    std::fflush(stdout);
    for (;;) pause();
}
