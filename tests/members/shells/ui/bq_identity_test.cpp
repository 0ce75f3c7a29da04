// Each shallow shell through its dialog's 计算 as the engineer runs it, its
// results held against kept ones: the item file, every drawing (files and
// entities) and the report (text and saved file), as a table of sizes and
// checksums. KV_WRITE_GOLDEN=1 writes the tables again, KV_GOLDEN_DUMP=<folder>
// writes the results out to compare.
#include "members/shells/ui/dlgbq.h"

#include "app/commandids.h"

#include "bq_item_flow.h"
#include "flow_support.h"
#include "modal.h"

#include <QPushButton>

namespace {

using kv::test::Click;
using kv::test::OnNextModal;

using BqIdentity = kv::test::BqItemFlow;

// The three plans as the dialogs open on them; the rectangle is the largest of
// its tables (9.6 m).
TEST_F(BqIdentity, EveryShellGivesTheKeptItemFileDrawingsAndReport) {
    G_RectBqData.b = 9.6f;
    const struct {
        int row, calculate;
        const char* stem;
        const char* golden;
    } shells[] = {
        {11, 1008, "&KV_0001", "bq1_golden.txt"},
        {12, 1008, "&KV_0002", "bq2_golden.txt"},
        {13, 1129, "&KV_0003", "bq3_golden.txt"},
    };
    for (const auto& shell : shells) {
        SCOPED_TRACE(shell.golden);
        CSplitterFrame* window = Window(shell.row);
        ASSERT_NE(window, nullptr);
        bool closed = false;
        OnNextModal([&](QDialog& dlg) {
            Click(dlg, shell.calculate);
            closed = !dlg.isVisible();
        });
        window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
        for (const auto& shown : messages->shown()) ADD_FAILURE() << shown.text;
        ASSERT_TRUE(closed) << "计算 ran to its end";
        kv::test::ExpectKeptChecksums(std::string(KV_TEST_FIXTURES) + "/members/shells/" + shell.golden,
                                      kv::test::ItemResults(dir, shell.stem));
    }
}

}  // namespace
