#pragma once
// A project window of the basement set with the three shell commands as the
// program installs them: the set-up of the shell flow tests.
#include "base/error.h"
#include "members/shells/shell_data.h"
#include "members/shells/ui/dlgbq.h"
#include "project/ui/modulecommands.h"
#include "views/dialogs/jiantu.h"

#include "flow_support.h"

namespace kv::test {

inline void InstallShellCommands() {
    // As the program installs them.
    SetModuleCommand(32816, [](CMainFrame& f) {
        RunModuleCommand(f, G_RectBqData, RunRectBqDialog, {.showDiagramsAfterSingleRun = true});
    });
    SetModuleCommand(32817, [](CMainFrame& f) {
        RunModuleCommand(f, G_SixBqData, RunSixBqDialog, {.showDiagramsAfterSingleRun = true});
    });
    SetModuleCommand(32818, [](CMainFrame& f) {
        RunModuleCommand(f, G_CircleBqData, RunCircleBqDialog, {.showDiagramsAfterSingleRun = true});
    });
}

class BqItemFlow : public ItemFlow {
protected:
    BqItemFlow() : ItemFlow(0) {}
    void SetUp() override {
        G_RectBqData = CRectBqData();
        G_SixBqData = CSixBqData();
        G_CircleBqData = CCircleBqData();
        JS_ERROR_CODE = 0;
        ItemFlow::SetUp();
        InstallShellCommands();
    }
    void TearDown() override {
        for (int id : {32816, 32817, 32818}) SetModuleCommand(id, {});
        DestroyJianTuChooser();
        ItemFlow::TearDown();
    }
};

}  // namespace kv::test
