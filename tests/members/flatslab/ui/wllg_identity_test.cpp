// The largest flat slab through the sheet's 计算 as the engineer runs it, its
// results held against kept ones: the item file, the six drawings (files and
// entities) and the report (text and saved file), as a table of sizes and
// checksums. KV_WRITE_GOLDEN=1 writes the table again, KV_GOLDEN_DUMP=<folder>
// writes the results out to compare.
#include "members/flatslab/ui/wllgpages.h"

#include "app/commandids.h"

#include "flow_support.h"
#include "modal.h"
#include "wllg_item_flow.h"

#include <QPushButton>
#include <QRadioButton>

namespace {

using kv::test::ById;
using kv::test::Click;
using kv::test::OnNextModal;
using kv::test::SetField;

using WllgIdentity = kv::test::WllgItemFlow;

// Thirty spans of 6 m, a middle storey, the cap designed.
TEST_F(WllgIdentity, TheLargestSlabGivesTheKeptItemFileDrawingsAndReport) {
    G_WllgData.m_szSpans = "6*30";
    G_WllgData.m_nCapDesign = 1;
    CSplitterFrame* window = Window(9);  // 无梁楼盖 in the basement set
    ASSERT_NE(window, nullptr);
    bool closed = false;
    OnNextModal([&](QDialog& sheet) {
        SetField(sheet, 3087, "无梁楼盖 WLB-30");
        ById<QRadioButton>(sheet, 1281)->click();  // 中间层
        Click(sheet, 1359);
        closed = !sheet.isVisible();
    });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
    for (const auto& shown : messages->shown()) ADD_FAILURE() << shown.text;
    ASSERT_TRUE(closed) << "计算 ran to its end";
    kv::test::ExpectKeptChecksums(std::string(KV_TEST_FIXTURES) + "/members/flatslab/wllg_golden.txt",
                                  kv::test::ItemResults(dir, "&KV_0001"));
}

}  // namespace
