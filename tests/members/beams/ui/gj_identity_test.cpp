// The largest rigid frame through 刚架计算 as the engineer runs it, its results
// held against kept ones: the item file, the seven drawings (files and entities)
// and the report (text and saved file), as a table of sizes and checksums. The
// frame is the model file the geometry editor leaves. KV_WRITE_GOLDEN=1 writes
// the table again, KV_GOLDEN_DUMP=<folder> writes the results out to compare.
#include "members/beams/ui/dlggj.h"

#include "app/commandids.h"
#include "base/error.h"
#include "members/beams/gj_data.h"
#include "members/beams/gj_largest.h"
#include "project/ui/modulecommands.h"
#include "views/dialogs/jiantu.h"

#include "flow_support.h"
#include "modal.h"

#include <QPushButton>

#include <fstream>

namespace {

using kv::test::Click;
using kv::test::OnNextModal;
using kv::test::SetField;

class GjIdentity : public kv::test::ItemFlow {
protected:
    GjIdentity() : ItemFlow(0) {}
    void SetUp() override {
        G_GjData = CGjData();
        JS_ERROR_CODE = 0;
        ItemFlow::SetUp();
        SetModuleCommand(32830, [](CMainFrame& f) {
            G_GjData.m_nRenFang = 1;
            G_GjData.m_nInsertResultDiagrams = 1;
            G_GjData.m_nInsertSchemeDiagram = 1;
            RunModuleCommand(f, G_GjData, RunGjDialog, {.showDiagramsAfterSingleRun = true});
        });
    }
    void TearDown() override {
        SetModuleCommand(32830, {});
        DestroyJianTuChooser();
        G_GjData = CGjData();
        ItemFlow::TearDown();
    }
};

TEST_F(GjIdentity, TheLargestFrameGivesTheKeptItemFileDrawingsAndReport) {
    std::ofstream(dir / "&KV_0001_KV_StrLdA-1.DAT", std::ios::binary) << kv::test::LargestGjModel();
    CSplitterFrame* window = Window(10);  // 刚架 in the basement set
    ASSERT_NE(window, nullptr);
    bool closed = false;
    OnNextModal([&](QDialog& dlg) {
        SetField(dlg, 3087, "人防刚架 GJ-25");
        Click(dlg, 1129);
        closed = !dlg.isVisible();
    });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
    for (const auto& shown : messages->shown()) ADD_FAILURE() << shown.text;
    ASSERT_TRUE(closed) << "计算 ran to its end";
    kv::test::ExpectKeptChecksums(std::string(KV_TEST_FIXTURES) + "/members/beams/gj_golden.txt",
                                  kv::test::ItemResults(dir, "&KV_0001"));
}

}  // namespace
