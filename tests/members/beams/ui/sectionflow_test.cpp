// Beam- and column-section items from 新增 to their files: each dialog driven by
// its control ids, 计算, and what the project folder holds afterwards — the item
// file, the sketch, the report with the sketch — and the combined report that
// takes both reports in.
#include "members/beams/ui/dlgliang.h"
#include "members/beams/ui/dlgzhu.h"

#include "app/commandids.h"
#include "base/jsdata.h"
#include "members/beams/liang_data.h"
#include "members/beams/zhu_data.h"
#include "project/ui/modulecommands.h"
#include "support/edited_text.h"
#include "support/edition_guard.h"
#include "support/dialog_steps.h"
#include "support/field_walk.h"

#include "modal.h"
#include "platform/ui/qtservices.h"
#include "flow_support.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace {

using kv::test::Click;
using kv::test::OnNextModal;
using kv::test::SetField;

class SectionFlow : public kv::test::ItemFlow {
protected:
    SectionFlow() : ItemFlow(0) {}
    void SetUp() override {
        G_LiangData = CLiangData();
        G_ZhuData = CZhuData();
        ItemFlow::SetUp();
        SetModuleCommand(32793, [](CMainFrame& f) { RunModuleCommand(f, G_LiangData, RunLiangDialog); });
        SetModuleCommand(32796, [](CMainFrame& f) { RunModuleCommand(f, G_ZhuData, RunZhuDialog); });
    }
    void TearDown() override {
        SetModuleCommand(32793, {});
        SetModuleCommand(32796, {});
        ItemFlow::TearDown();
    }

    // KV_SCREENSHOT names a folder to keep the screens in (run under xvfb-run
    // with QT_QPA_PLATFORM=xcb): each dialog after 计算, then the column's sketch.
    const char* shots = std::getenv("KV_SCREENSHOT");
    void Shoot(const char* name) {
        if (!shots) return;
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shots) + "/" + name));
    }

    // 新增 in window `row`, the steps on the dialog, 计算, 返回; the result box as shown.
    QString AddItem(CSplitterFrame* window, const std::function<void(QDialog&)>& steps, const char* shot) {
        QString shown;
        OnNextModal([&](QDialog& dlg) {
            steps(dlg);
            Click(dlg, 1359);
            shown = kv::test::ById<QTextEdit>(dlg, 1115)->toPlainText();
            Shoot(shot);
            Click(dlg, 1);
        });
        window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
        return shown;
    }

    kv::test::EditionGuard edition{2010};
};

TEST_F(SectionFlow, BeamAndColumnItemsWriteTheirFilesAndJoinTheCombinedReport) {
    if (shots) {
        G_strExePath = std::string(KV_TEST_FIXTURES) + "/../../resources/";  // the program's pictures
        frame->resize(1280, 860);
        frame->show();
    }
    CSplitterFrame* beams = Window(14);
    ASSERT_NE(beams, nullptr);
    if (shots) beams->showMaximized();
    const QString beamLines = AddItem(
        beams,
        [](QDialog& dlg) {
            SetField(dlg, 3087, "二层 KL-1");
            SetField(dlg, 1276, "180");
            SetField(dlg, 1103, "40");
        },
        "beam-dialog.png");
    EXPECT_TRUE(beamLines.contains(QStringLiteral("抗扭纵筋:          Ast"))) << beamLines.toStdString();

    CSplitterFrame* columns = Window(15);
    ASSERT_NE(columns, nullptr);
    if (shots) columns->showMaximized();
    const QString columnLines = AddItem(
        columns,
        [](QDialog& dlg) {
            SetField(dlg, 3087, "KZ-1");
            SetField(dlg, 1263, "400");
            SetField(dlg, 1270, "800");
        },
        "column-dialog.png");
    EXPECT_TRUE(columnLines.contains(QStringLiteral("X向单侧纵筋:       Asx  ="))) << columnLines.toStdString();
    Shoot("column-sketch.png");
    EXPECT_TRUE(messages->shown().empty()) << messages->shown()[0].text;

    // Each window's first item, with the query line naming its drawing and report.
    struct Item {
        const char* stem;
        const char* name;
        const char* rtf;
        const char* part;
    } items[] = {{"&KV_0001", "二层 KL-1", "&KV_0001_BEM.RTF", "抗弯受拉筋"},
                 {"&KV_0002", "KZ-1", "&KV_0002_ZHU.RTF", "轴压比"}};
    for (const Item& item : items) {
        SCOPED_TRACE(item.stem);
        const std::string file = dir / (std::string(item.stem) + ".dat");
        ASSERT_TRUE(dir.Exists(std::string(item.stem) + ".dat"));
        EXPECT_EQ(ReadItemNameFromFile(file.c_str()), item.name);
        std::vector<ChaXunEntry> entries = ReadChaXunFromFile(file.c_str());
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].rtf, item.rtf);
        ExpectDrawingAndReport(entries[0], {item.name, "[ 计算条件 ]", "[ 计算结果 ]", item.part});
    }
    CLiangData beam;
    ASSERT_EQ(beam.LoadData((dir / "&KV_0001.dat").c_str()), 1);
    EXPECT_FLOAT_EQ(beam.T, 40.0f);
    CZhuData column;
    ASSERT_EQ(column.LoadData((dir / "&KV_0002.dat").c_str()), 1);
    EXPECT_FLOAT_EQ(column.Mx, 400.0f);

    QTextDocument combined;
    MakeCombinedReport(combined);
    EXPECT_TRUE(combined.toPlainText().contains(QStringLiteral("二层 KL-1")));
    EXPECT_TRUE(combined.toPlainText().contains(QStringLiteral("KZ-1")));
    EXPECT_EQ(kv::test::CountImages(combined), 2);
}

// A T beam as an engineer enters it: the kind chosen in the list, its flange
// typed, 计算. Web 300 × 700 (as 35, h0 665) under a flange 1200 × 120, C30,
// HRB400, blast strengths (fcd 21.45, fyd 432), M = 600 kN·m:
// 21.45 × 1200 × 120 × (665 − 60) = 1868.72 kN·m ≥ M, the zone in the flange;
// αs = 600e6/(21.45 × 1200 × 665²) = 0.052711, ξ = 0.054178 (x = 36 mm),
// As = 21.45 × 1200 × 0.054178 × 665/432 = 2147 mm².
TEST_F(SectionFlow, ATBeamItemIsDesignedWithItsFlangeAndItsReportNamesTheCase) {
    if (shots) {
        G_strExePath = std::string(KV_TEST_FIXTURES) + "/../../resources/";  // the program's pictures
        frame->resize(1280, 860);
        frame->show();
    }
    CSplitterFrame* beams = Window(14);
    ASSERT_NE(beams, nullptr);
    if (shots) beams->showMaximized();
    const QString lines = AddItem(
        beams,
        [](QDialog& dlg) {
            SetField(dlg, 3087, "顶板 L-1");
            kv::test::Choose(dlg, 1327, QStringLiteral("T形截面"));
            SetField(dlg, 1077, "300");
            SetField(dlg, 924, "700");
            SetField(dlg, 1364, "1200");
            SetField(dlg, 1368, "120");
            SetField(dlg, 1276, "600");
            SetField(dlg, 1280, "250");
        },
        "tbeam-dialog.png");
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "截面类型:          第一类T形截面 (x ≤ hf'), M ≤ α1·fc·bf'·hf'·(h0 - hf'/2) = 1868.72(kN.m)")))
        << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("抗弯受拉筋:        As   =    2147(mm^2)"))) << lines.toStdString();
    Shoot("tbeam-report.png");
    EXPECT_TRUE(messages->shown().empty()) << messages->shown()[0].text;

    const std::string file = dir / "&KV_0001.dat";
    std::vector<ChaXunEntry> entries = ReadChaXunFromFile(file.c_str());
    ASSERT_EQ(entries.size(), 1u);
    ExpectDrawingAndReport(entries[0], {"顶板 L-1", "T形截面", "翼缘bf'宽(mm):   1200      翼缘hf'高(mm):    120",
                                        "第一类T形截面 (x ≤ hf')", "2147(mm^2)"});
    CLiangData beam;
    ASSERT_EQ(beam.LoadData(file.c_str()), 1);
    EXPECT_EQ(beam.Kind, 2);
    EXPECT_EQ(beam.Bf1, 1200);
    EXPECT_EQ(beam.Hf1, 120);
}

// In a project, 返回 and Esc ask about changes that the item file lacks:
// Cancel keeps the dialog open, No closes it and leaves the file as it was.
TEST_F(SectionFlow, ReturnAndEscapeAskAboutUnsavedChanges) {
    CSplitterFrame* columns = Window(15);
    ASSERT_NE(columns, nullptr);
    messages->Answer(kv::IDCANCEL);
    messages->Answer(kv::IDCANCEL);
    messages->Answer(kv::IDNO);
    std::vector<bool> open;
    OnNextModal([&](QDialog& dlg) {
        Click(dlg, 1359);  // the item file now holds what the dialog shows
        SetField(dlg, 1270, "950");
        Click(dlg, 1);
        open.push_back(dlg.isVisible());
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &escape);
        open.push_back(dlg.isVisible());
        Click(dlg, 1);
        open.push_back(dlg.isVisible());
    });
    columns->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
    EXPECT_EQ(open, (std::vector<bool>{true, true, false}));
    ASSERT_EQ(messages->shown().size(), 3u);
    EXPECT_NE(messages->shown()[0].text.find("您当前的数据已经做了改动"), std::string::npos);
    CZhuData stored;
    ASSERT_EQ(stored.LoadData((dir / "&KV_0001.dat").c_str()), 1);
    EXPECT_FLOAT_EQ(stored.N, 1000.0f);
}

// An item file edited by hand with values that do not read beside values out
// of range is refused once, naming all of them, and opens no dialog; the
// item's files stay as they were.
TEST_F(SectionFlow, AnItemFileWithLettersAndValuesOutOfRangeNamesThemAllInOneBox) {
    const struct {
        const char* name;
        int row;
        std::vector<std::tuple<int, int, std::string>> edits;  // line, field, typed
        std::vector<std::string> named;
    } cases[] = {
        {"beam", 14, {{1, 2, "99999"}, {1, 8, "3S"}, {2, 4, "1e7"}},
         {"\n第2行 配筋计算as \"3S\" 不是一个整数\n", "\n第2行 h 99999 mm 不能超过 5000 mm\n",
          "\n第3行 弯矩 10000000 kN.m 不能超过 1000000 kN.m\n"}},
        {"column", 15, {{1, 8, "1000"}, {2, 5, "2OO"}, {3, 4, "1.0O"}},
         {"\n第3行 箍筋间距 \"2OO\" 不是一个整数\n", "\n第4行 轴向压力N \"1.0O\" 不是一个数\n",
          "\n第2行 柱计算长度 1000 m 不能超过 100 m\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSplitterFrame* window = Window(c.row);
        ASSERT_NE(window, nullptr);
        OnNextModal([&](QDialog& dlg) { Click(dlg, 1); });
        window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
        const std::string file = std::string(c.row == 14 ? "&KV_0001" : "&KV_0002") + ".dat";
        std::string text = dir.Read(file);
        for (const auto& [line, field, typed] : c.edits) text = kv::test::WithField(text, line, field, typed);
        dir.Write(file, text);
        const auto before = kv::test::FolderDigests(dir.path());
        const std::string told = kv::test::RefusedOpening(*window, *messages);
        // The file named once, in the first line; each value by its line.
        EXPECT_EQ(told.rfind("不能读入文件 : " + (dir / file) + "\n数据文件有误\n", 0), 0u) << told;
        for (const std::string& fault : c.named) EXPECT_NE(told.find(fault), std::string::npos) << fault << " is not in\n" << told;
        EXPECT_TRUE(told.ends_with("\n文件保持原样, 本项不能计算。")) << told;
        EXPECT_TRUE(kv::test::FolderDigests(dir.path()) == before);
    }
}

// KV_FIT_SCREENSHOT names a file for the screen while the box is up, in the
// program's own message box (run under xvfb-run with QT_QPA_PLATFORM=xcb): a
// column item edited by hand with letters beside a value out of range is
// refused in one box, in front, naming all of them; its files keep their md5.
TEST_F(SectionFlow, OnScreenAHandEditedColumnIsRefusedInOneBoxNamingEveryFault) {
    const char* picture = std::getenv("KV_FIT_SCREENSHOT");
    if (!picture) GTEST_SKIP() << "an on-screen check, run under Xvfb";
    G_strExePath = std::string(KV_TEST_FIXTURES) + "/../../resources/";  // the program's pictures
    frame->resize(1280, 860);
    frame->show();
    CSplitterFrame* columns = Window(15);
    ASSERT_NE(columns, nullptr);
    columns->showMaximized();
    OnNextModal([&](QDialog& dlg) { Click(dlg, 1); });
    columns->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
    std::string text = dir.Read("&KV_0001.dat");
    for (const auto& [line, field, typed] : std::vector<std::tuple<int, int, std::string>>{
             {1, 8, "1000"}, {2, 5, "2OO"}, {3, 4, "1.0O"}})
        text = kv::test::WithField(text, line, field, typed);
    dir.Write("&KV_0001.dat", text);
    const auto before = kv::test::FolderDigests(dir.path());
    auto realMessages = kv::platform::InstallMessageService(kv::platform::MakeQtMessageService());
    std::vector<QString> boxes;
    QTimer::singleShot(400, [&boxes, picture] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            boxes.push_back(box->text());
            EXPECT_EQ(QApplication::activeModalWidget(), box) << "the message is in front";
            EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(picture)));
            box->accept();
        }
    });
    columns->findChild<QPushButton*>(QString::number(kv::cmd::kCalculate))->click();
    QApplication::processEvents();
    kv::platform::InstallMessageService(std::move(realMessages));
    // The one box shown was the refusal: the item opened no dialog.
    ASSERT_EQ(boxes.size(), 1u);
    for (const char* fault : {"第3行 箍筋间距 \"2OO\" 不是一个整数", "第4行 轴向压力N \"1.0O\" 不是一个数",
                              "柱计算长度 1000 m 不能超过 100 m"})
        EXPECT_TRUE(boxes[0].contains(QString::fromUtf8(fault))) << boxes[0].toStdString();
    EXPECT_TRUE(kv::test::FolderDigests(dir.path()) == before);
}

}  // namespace
