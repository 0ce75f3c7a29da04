#pragma once
// A project window of the basement set with the flat-slab command as the program
// installs it, and the program folder's pictures: the set-up of the flat-slab flow
// tests.
#include "base/error.h"
#include "members/flatslab/ui/wllgpages.h"
#include "members/flatslab/wllg_data.h"
#include "project/ui/modulecommands.h"
#include "views/dialogs/jiantu.h"

#include "flow_support.h"

#include <filesystem>
#include <string>

namespace kv::test {

class WllgItemFlow : public ItemFlow {
protected:
    WllgItemFlow() : ItemFlow(0) {}
    void SetUp() override {
        G_WllgData = CWllgData();
        JS_ERROR_CODE = 0;
        ItemFlow::SetUp();
        // The program folder's pictures, as the build puts them beside the program.
        std::filesystem::copy(std::string(KV_TEST_FIXTURES) + "/../../resources/pictures", program.path() + "pictures");
        // As the program installs it.
        SetModuleCommand(32812, [](CMainFrame& f) {
            UseCivilDefenceRules(G_WllgData);
            RunModuleCommand(f, G_WllgData, RunWllgSheet, {.showDiagramsAfterSingleRun = true});
        });
    }
    void TearDown() override {
        SetModuleCommand(32812, {});
        DestroyJianTuChooser();
        ItemFlow::TearDown();
    }
};

}  // namespace kv::test
