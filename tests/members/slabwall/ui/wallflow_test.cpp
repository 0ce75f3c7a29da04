// An exterior wall item from 新增 to its files: the project window's command
// opens the wall dialog, 计算 writes the item file with its query line, the
// drawing and the report with the wall drawing, and the combined report takes
// the item's report in.
#include "members/slabwall/ui/dlgqiang.h"

#include "app/commandids.h"
#include "base/jsdata.h"
#include "design/lkq_data.h"
#include "design/mkq_data.h"
#include "members/slabwall/ui/dlgmkq.h"
#include "project/ui/modulecommands.h"
#include "report/ui/reportfile.h"
#include "views/bbframe.h"
#include "views/bbview.h"

#include "modal.h"
#include "support/dialog_steps.h"
#include "flow_support.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

using kv::test::ById;
using kv::test::Click;
using kv::test::CountImages;
using kv::test::OnNextModal;
using kv::test::SetField;

class WallFlow : public kv::test::ItemFlow {
protected:
    WallFlow() : ItemFlow(0) {}
    void SetUp() override {
        G_WaiQiangData = CLkqData(0);
        G_LinKongQiangData = CLkqData(1);
        ItemFlow::SetUp();
        SetModuleCommand(32844, [](CMainFrame& f) { RunModuleCommand(f, G_WaiQiangData, RunQiangDialog); });
        SetModuleCommand(32788, [](CMainFrame& f) { RunModuleCommand(f, G_LinKongQiangData, RunQiangDialog); });
    }
    int Questions() const {
        std::vector<std::string> texts;
        for (const auto& shown : messages->shown()) texts.push_back(shown.text);
        return kv::test::UnsavedChangeQuestions(texts);
    }
    void TearDown() override {
        SetModuleCommand(32844, {});
        SetModuleCommand(32788, {});
        ItemFlow::TearDown();
        G_WaiQiangData = CLkqData(0);
        G_LinKongQiangData = CLkqData(1);
    }
};

TEST_F(WallFlow, NewExteriorWallCalculatedWritesItsItemFileDrawingAndReport) {
    CSplitterFrame* walls = Window(1);
    ASSERT_NE(walls, nullptr);
    QStringList listed;
    OnNextModal([&](QDialog& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "外墙");
        ById<QRadioButton>(dlg, 3077)->click();  // 双向板
        SetField(dlg, 3087, "地下一层外墙");
        SetField(dlg, 1068, "7.2");
        SetField(dlg, 1077, "3.6");
        SetField(dlg, 924, "300");
        SetField(dlg, 1240, "400");
        SetField(dlg, 1209, "60");
        SetField(dlg, 1211, "25");
        Click(dlg, 1359);
        auto* list = ById<QListWidget>(dlg, 1115);
        for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text().trimmed();
        Click(dlg, 1);
    });
    walls->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
    EXPECT_TRUE(listed.contains("[配筋结果]")) << listed.join('\n').toStdString();
    EXPECT_TRUE(messages->shown().empty()) << messages->shown()[0].text;

    ASSERT_TRUE(dir.Exists("&KV_0001.dat"));
    const std::vector<ChaXunEntry> entries = ReadChaXunFromFile((dir / "&KV_0001.dat").c_str());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].dxf, "&KV_0001_QIANG.DXF");
    EXPECT_EQ(ReadItemNameFromFile((dir / "&KV_0001.dat").c_str()), "地下一层外墙");
    CLkqData back(0);
    ASSERT_EQ(back.LoadData((dir / "&KV_0001.dat").c_str()), 1);
    EXPECT_EQ(back.OneWay, 0);
    EXPECT_FLOAT_EQ(back.Width, 7.2f);
    EXPECT_FLOAT_EQ(back.TriLoad, 25.0f);
    EXPECT_EQ(G_Project.m_nCount[1], 1);

    // The drawing, and the report with the wall drawing in place of its script block.
    ASSERT_NO_FATAL_FAILURE(ExpectDrawingAndReport(entries[0], {"地下一层外墙", "[ 计算条件 ]", "[配筋结果]", "墙面三角形荷载"}));

    // The combined report takes the item's report in, drawing and all.
    G_ModuleNum = 16;
    QTextDocument combined;
    MakeCombinedReport(combined);
    EXPECT_TRUE(combined.toPlainText().contains("地下一层外墙"));
    EXPECT_EQ(CountImages(combined), 1);
}

// A one-way wall shows a hidden width of its own; opened with 计算 and left with
// 返回 nothing of the user's has changed, so nothing is asked and the item file
// keeps its width. A value the user did change is asked about and kept on 是.
TEST_F(WallFlow, AOneWayAirWallLeftUnchangedAsksNothingAndKeepsItsFile) {
    CLkqData wall(1);
    wall.OneWay = 1;
    wall.Width = 3.6f;
    wall.Height = 3.0f;
    wall.Thickness = 300;
    wall.EdgeType[1] = wall.EdgeType[3] = 0;
    wall.SetFileName("&KV_0001");
    wall.m_strName = "临空墙 1";
    ASSERT_EQ(wall.SaveData((dir / "&KV_0001.dat").c_str()), 1);
    const std::string file = dir.Read("&KV_0001.dat");
    G_Project.m_nSelected[3] = 1;
    ASSERT_EQ(G_Project.AddItem(3), 1);
    CSplitterFrame* walls = Window(3);
    ASSERT_NE(walls, nullptr);
    walls->ItemCombo()->setCurrentIndex(0);

    OnNextModal([&](QDialog& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "临空墙");
        Click(dlg, 1);  // 返回
        EXPECT_FALSE(dlg.isVisible());
    });
    walls->findChild<QPushButton*>(QString::number(kv::cmd::kCalculate))->click();
    EXPECT_EQ(Questions(), 0);
    EXPECT_EQ(dir.Read("&KV_0001.dat"), file);

    // A changed thickness is the user's: asked, and 是 keeps it.
    messages->Answer(kv::IDYES);
    OnNextModal([&](QDialog& dlg) {
        SetField(dlg, 924, "350");
        Click(dlg, 1);
    });
    walls->findChild<QPushButton*>(QString::number(kv::cmd::kCalculate))->click();
    EXPECT_EQ(Questions(), 1);
    CLkqData back(1);
    ASSERT_EQ(back.LoadData((dir / "&KV_0001.dat").c_str()), 1);
    EXPECT_EQ(back.Thickness, 350);
    EXPECT_EQ(back.OneWay, 1);
}

// The door-frame wall derives its load positions L1 and L2 from L on opening; an
// item whose file holds other ones (the defaults do) is still unchanged by the user.
TEST_F(WallFlow, ADoorFrameWallLeftUnchangedAsksNothingAndKeepsItsFile) {
    CMkqData door(0);
    door.SetFileName("&KV_0001");
    door.m_strName = "门框墙 1";
    ASSERT_EQ(door.SaveData((dir / "&KV_0001.dat").c_str()), 1);
    const std::string file = dir.Read("&KV_0001.dat");
    SetModuleCommand(32794, [&door](CMainFrame& f) { RunModuleCommand(f, door, RunMkqDialog); });
    G_Project.m_nSelected[5] = 1;
    ASSERT_EQ(G_Project.AddItem(5), 1);
    CSplitterFrame* doors = Window(5);
    ASSERT_NE(doors, nullptr);
    doors->ItemCombo()->setCurrentIndex(0);
    bool opened = false;
    OnNextModal([&](QDialog& dlg) {
        opened = true;
        Click(dlg, 1);  // 返回
    });
    doors->findChild<QPushButton*>(QString::number(kv::cmd::kCalculate))->click();
    SetModuleCommand(32794, {});
    EXPECT_TRUE(opened);
    EXPECT_EQ(Questions(), 0);
    EXPECT_EQ(dir.Read("&KV_0001.dat"), file);
}

}  // namespace
