// Every numeric input of the beam family's dialogs, found by walking their
// widgets, takes the usual slips: each is refused by one message naming the
// field and the text, the item's files keeping their bytes, or it holds a value
// inside the field's range. A field without a range entry fails the walk.
#include "base/globals.h"
#include "members/beams/gj_data.h"
#include "members/beams/jzl_data.h"
#include "members/beams/liang_data.h"
#include "members/beams/lxl_data.h"
#include "members/beams/ranges.h"
#include "members/beams/ui/dlggj.h"
#include "members/beams/ui/dlgjzl.h"
#include "members/beams/ui/dlgliang.h"
#include "members/beams/ui/dlglxl.h"
#include "members/beams/ui/dlgzhu.h"
#include "members/beams/ui/xuanjinpages.h"
#include "members/beams/xuanjin.h"
#include "members/beams/zhu_data.h"
#include "support/on_screen.h"
#include "support/edition_guard.h"
#include "support/field_walk.h"
#include "platform/ui/qtservices.h"
#include "views/dialogs/dlgtabsheet.h"
#include "widgets/ui/easyinput.h"

#include "dialog_fixture.h"
#include "modal.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using kv::test::Click;
using kv::test::RunModal;

class BeamFieldWalk : public kv::test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        G_strWorkPath = dir.path();
    }
    void TearDown() override {
        G_strWorkPath.clear();
        DialogTest::TearDown();
    }

    // The walk over `dialog`, pressing `press` after each slip and judging the
    // record as `showRecord` fills the dialog from it again.
    int Walk(QWidget& dialog, const std::function<void()>& press, const std::function<void()>& showRecord) {
        kv::test::FieldWalk walk;
        walk.dialog = &dialog;
        walk.press = press;
        walk.itemFolder = dir.path();
        walk.messages = messages;
        walk.showRecord = showRecord;
        return kv::test::WalkEveryField(walk);
    }

    kv::test::EditionGuard edition{2010};
};

// The continuous beam's 计算 closes the dialog after a run: the walk presses the
// dialog's own copy of its fields, which refuses as 计算 does first.
TEST_F(BeamFieldWalk, ContinuousBeam) {
    CLxlData data;
    // One load of the type that shows all four values.
    data.Spans[0].LoadNum = 1;
    data.Spans[0].Loads[0] = {1, 1, 6, 10.0f, 20.0f, 0.5f, 2.0f};
    data.SetFileName("&KV_0001");
    ASSERT_EQ(data.SaveData((dir / "&KV_0001.dat").c_str()), 1);
    CDlgLxl dlg;
    dlg.SetData(&data);
    int fed = 0;
    RunModal(dlg, [&] { fed = Walk(dlg, [&] { dlg.ControlsToData(); }, [&] { dlg.DataToControls(); }); });
    // 总跨数, 跨长, 梁宽, 梁高, 荷载数, q1, q2, a, c, as, 箍筋间距, 调幅幅度.
    EXPECT_EQ(fed, 12);
}

TEST_F(BeamFieldWalk, GridBeam) {
    CJzlData data;
    data.SetFileName("&KV_0001");
    ASSERT_EQ(data.SaveData((dir / "&KV_0001.dat").c_str()), 1);
    CDlgJzl dlg;
    dlg.SetData(&data);
    int fed = 0;
    RunModal(dlg, [&] { fed = Walk(dlg, [&] { dlg.DlgToData(); }, [&] { dlg.DataToDlg(); }); });
    // Eight edge-beam sizes, eight main and secondary sizes, as, load, unit
    // weight and the two redistributions.
    EXPECT_EQ(fed, 21);
}

// The frame's moment factors among them: 1000 is refused by name.
TEST_F(BeamFieldWalk, RigidFrame) {
    CGjData data;
    data.SetFileName("&KV_0001");
    ASSERT_EQ(data.SaveData((dir / "&KV_0001.dat").c_str()), 1);
    CDlgGj dlg;
    dlg.SetData(&data);
    int fed = 0;
    RunModal(dlg, [&] { fed = Walk(dlg, [&] { dlg.DlgToData(); }, [&] { dlg.DataToDlg(); }); });
    EXPECT_EQ(fed, 6);
}

// The section dialogs stay open after 计算: the walk runs it. A T section adds
// its top flange, an I section both flanges.
TEST_F(BeamFieldWalk, BeamSection) {
    const struct {
        int kind;
        int fed;  // M, T, V, as, span, ζ, b, h and the kind's flanges
    } kinds[] = {{1, 8}, {2, 10}, {3, 12}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        CLiangData data;
        data.Kind = k.kind;
        data.SetFileName("&KV_0001");
        CDlgLiang dlg;
        dlg.SetData(&data);
        int fed = 0;
        RunModal(dlg, [&] {
            Click(dlg, 1359);
            fed = Walk(dlg, [&] { Click(dlg, 1359); }, [&] { dlg.DataToDlg(); });
        });
        EXPECT_EQ(fed, k.fed);
    }
}

// Each kind of column: the rectangle with its end moments open; the I section
// and the circle, which come from data files, show their flanges or diameter
// (above 0) and keep My, Vy (I section) or b, h (circle) disabled.
TEST_F(BeamFieldWalk, ColumnSection) {
    const struct {
        int kind;
        int fed;  // Mx, Vx, N, L0, as, 箍筋间距 and the kind's own
    } kinds[] = {{1, 14}, {2, 12}, {3, 9}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        CZhuData data;
        data.Kind = k.kind;
        data.SecondOrder = k.kind == 1;  // the four end moments open
        data.Bf = data.Bf1 = 800, data.Hf = data.Hf1 = 150;
        if (k.kind == 2) data.My = data.Vy = 0;  // an I section bends in its web's plane
        data.SetFileName("&KV_0001");
        CDlgZhu dlg;
        dlg.SetData(&data);
        int fed = 0;
        RunModal(dlg, [&] {
            Click(dlg, 1359);
            fed = Walk(dlg, [&] { Click(dlg, 1359); }, [&] { dlg.DataToDlg(); });
        });
        EXPECT_EQ(fed, k.fed);
    }
}

TEST_F(BeamFieldWalk, BarSelection) {
    ZONGJIN_PARA zong;
    GUJIN_PARA gu;
    FENBUJIN_PARA fen;
    GANGJIN_PARA gang;
    CXuanJinSheet tool(&zong, &gu, &fen, &gang);
    CDlgTabSheet& sheet = tool.sheet;
    sheet.OnInitDialog();
    sheet.show();
    CXuanJinPage* pages[] = {&tool.zongJin, &tool.guJin, &tool.fenBuJin, &tool.gangJin};
    int fed = 0;
    // Page by page, as the engineer sees them.
    for (int i = 0; i < 4; ++i) {
        sheet.TabBar()->setCurrentIndex(i);
        fed += Walk(sheet, [&] { pages[i]->PageToData(); }, [&] { pages[i]->DataToPage(); });
    }
    // 2 + 4 + 2 + 2.
    EXPECT_EQ(fed, 10);
}

// The rows of the load tool's answer refuse by the row's name.
TEST_F(BeamFieldWalk, LoadToolRows) {
    float q[2] = {12.5f, 0};
    CEasyInput grid(nullptr, "连续梁荷载接口", 100, 100);
    grid.AddRow("q1(kN/m)", &q[0], "%.2f", &kv::beams::kLxlToolLoad);
    grid.AddRow("q2(kN/m)", &q[1], "%.2f", &kv::beams::kLxlToolLoad);
    int fed = 0;
    RunModal(grid, [&] { fed = Walk(grid, [] {}, nullptr); });
    EXPECT_EQ(fed, 2);
}

// On a screen (KV_SCREENSHOT_DIR set, a real display such as Xvfb): the
// program's own message boxes. A 180 m beam read in and a frame's moment factor
// of 1000 each bring one box in front of the dialog, naming the field and the
// value, and leave the item's files as they were. The screen is saved while
// each box is up (beam-read.png, frame-factor.png).
TEST_F(BeamFieldWalk, OnScreenTheRefusalsStandInFrontOnceWithFieldAndValue) {
    const char* folder = std::getenv("KV_SCREENSHOT_DIR");
    if (!folder || QGuiApplication::platformName() == "offscreen") GTEST_SKIP() << "needs a display and KV_SCREENSHOT_DIR";
    auto scripted = kv::platform::InstallMessageService(kv::platform::MakeQtMessageService());
    struct Box {
        QString text;
        bool inFront = false;
    };
    std::vector<Box> boxes;
    // Every box that comes up is looked at, saved and closed.
    auto watch = [&](const QString& picture) {
        auto* timer = new QTimer;
        timer->setInterval(300);
        QObject::connect(timer, &QTimer::timeout, [&, picture, timer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            boxes.push_back({box->text(), kv::test::ActiveOnceSettled(box)});
            QApplication::primaryScreen()->grabWindow(0).save(QString::fromUtf8(folder) + "/" + picture);
            box->accept();
            timer->deleteLater();
        });
        timer->start();
    };

    CLxlData data;
    data.SpanNum = 3;
    data.SetFileName("&KV_0001");
    ASSERT_EQ(data.SaveData((dir / "&KV_0001.dat").c_str()), 1);
    CLxlData beam;
    beam.SpanNum = 30;
    ASSERT_EQ(beam.SaveData((dir / "long.LXL").c_str()), 1);
    const auto before = kv::test::FolderDigests(dir.path());
    fileDialogs->Answer(dir / "long.LXL");
    {
        CDlgLxl dlg;
        dlg.SetData(&data);
        RunModal(dlg, [&] {
            watch("beam-read.png");
            Click(dlg, 3086);
            EXPECT_TRUE(dlg.isVisible());
        });
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QString::fromStdString("数据文件有误 : " + (dir / "long.LXL") + "\n梁全长 180 m 不能超过 160 m"));
    EXPECT_TRUE(boxes[0].inFront);
    EXPECT_EQ(data.SpanNum, 3);
    EXPECT_TRUE(kv::test::FolderDigests(dir.path()) == before);

    boxes.clear();
    CGjData frame;
    frame.SetFileName("&KV_0002");
    ASSERT_EQ(frame.SaveData((dir / "&KV_0002.dat").c_str()), 1);
    const auto framed = kv::test::FolderDigests(dir.path());
    {
        CDlgGj dlg;
        dlg.SetData(&frame);
        RunModal(dlg, [&] {
            dlg.findChild<QLineEdit*>("3081")->setText("1000");
            watch("frame-factor.png");
            Click(dlg, 1129);
            EXPECT_TRUE(dlg.isVisible());
            dlg.findChild<QLineEdit*>("3081")->setText("1");
        });
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "跨中弯矩调整系数 1000 不能超过 1.5");
    EXPECT_TRUE(boxes[0].inFront);
    EXPECT_FLOAT_EQ(frame.MidFactor, 1.0f);
    EXPECT_TRUE(kv::test::FolderDigests(dir.path()) == framed);
    kv::platform::InstallMessageService(std::move(scripted));
}

}  // namespace
