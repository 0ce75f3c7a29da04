// The largest continuous beam through the dialog's 计算 as the engineer runs it,
// its results held against kept ones: the item file, the result sheet's file and
// every entity of it as read back, the report's text as the saved report reads
// back and as the report view shows it, and the saved report with its picture.
// The results are large, so a table of their sizes and checksums is kept; it was
// written by this test before the road was made faster (KV_WRITE_GOLDEN=1 writes
// it again, KV_GOLDEN_DUMP=<folder> writes the results out to compare).
#include "members/beams/ui/dlglxl.h"

#include "app/commandids.h"
#include "drawing/dxf.h"
#include "members/beams/lxl_data.h"
#include "project/ui/modulecommands.h"
#include "report/ui/reportfile.h"
#include "views/bbview.h"

#include "flow_support.h"
#include "members/beams/lxl_largest.h"
#include "modal.h"
#include "support/golden.h"
#include "support/report_pixels.h"

#include <QPushButton>
#include <QTextDocument>

#include <string>

namespace {

using kv::test::Click;
using kv::test::EntityList;
using kv::test::ExpectKeptChecksums;
using kv::test::OnNextModal;
using kv::test::ReadBytes;
using kv::test::SetField;

constexpr int kLxlRow = 7;  // 连续梁 in the basement set

class LxlIdentity : public kv::test::ItemFlow {
protected:
    LxlIdentity() : ItemFlow(0) {}
    void SetUp() override {
        G_LxlData = CLxlData();
        kv::test::MakeLargestLxlBeam(G_LxlData);
        ItemFlow::SetUp();
        SetModuleCommand(32810, [](CMainFrame& f) { RunModuleCommand(f, G_LxlData, RunLxlDialog); });
    }
    void TearDown() override {
        SetModuleCommand(32810, {});
        G_LxlData = CLxlData();
        ItemFlow::TearDown();
    }
};

TEST_F(LxlIdentity, TheLargestBeamGivesTheKeptItemFileSheetAndReport) {
    CSplitterFrame* window = Window(kLxlRow);
    ASSERT_NE(window, nullptr);
    bool closed = false;
    OnNextModal([&](QDialog& dlg) {
        SetField(dlg, 3087, "连续梁 LXL-30");
        Click(dlg, 1359);
        closed = !dlg.isVisible();
    });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
    for (const auto& shown : messages->shown()) ADD_FAILURE() << shown.text;
    ASSERT_TRUE(closed) << "计算 ran to its end";

    const std::string dxfPath = dir / "&KV_0001_LXL.DXF";
    DXF sheet;
    ASSERT_EQ(sheet.Read_FileDxf_To_Mem(dxfPath.c_str()), 1);
    const QString rtf = QString::fromStdString(dir / "&KV_0001_LXL.RTF");
    QTextDocument saved;
    ASSERT_TRUE(kv::report::ui::LoadReport(&saved, rtf, kv::report::ui::LooksLikeRtf(rtf)));
    const QString text = saved.toPlainText();
    ASSERT_NE(G_pBbView, nullptr);
    EXPECT_EQ(G_pBbView->document()->toPlainText(), text) << "the report view shows what was saved";

    ExpectKeptChecksums(std::string(KV_TEST_FIXTURES) + "/members/beams/lxl_golden.txt",
                        {{"item.dat", ReadBytes(dir / "&KV_0001.dat")},
                         {"sheet.dxf", ReadBytes(dxfPath)},
                         {"sheet_entities.txt", EntityList(sheet)},
                         {"report.txt", text.toStdString()},
                         {"report.rtf", kv::test::ReportWithPicturesAsPixels(ReadBytes(rtf.toStdString()))}});
}

}  // namespace
