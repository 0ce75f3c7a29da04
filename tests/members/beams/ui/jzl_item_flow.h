#pragma once
// A project window of the basement set with the grid-beam command as the
// program installs it: the set-up of the grid-beam flow tests.
#include "base/error.h"
#include "members/beams/jzl_data.h"
#include "members/beams/ui/dlgjzl.h"
#include "project/ui/modulecommands.h"
#include "views/dialogs/jiantu.h"

#include "flow_support.h"

namespace kv::test {

inline constexpr int kJzlRow = 8;  // 井字梁 in the basement set

class JzlItemFlow : public ItemFlow {
protected:
    JzlItemFlow() : ItemFlow(0) {}
    void SetUp() override {
        G_JzlData = CJzlData();
        JS_ERROR_CODE = 0;
        ItemFlow::SetUp();
        SetModuleCommand(32811, [](CMainFrame& f) {
            RunModuleCommand(f, G_JzlData, RunJzlDialog, {.showDiagramsAfterSingleRun = true});
        });
    }
    void TearDown() override {
        SetModuleCommand(32811, {});
        DestroyJianTuChooser();
        JS_ERROR_CODE = 0;
        ItemFlow::TearDown();
    }
};

}  // namespace kv::test
