// A flat-slab item from 新增: the sheet "无梁楼盖" opens on the new item, 计算
// on 几何参数 analyses the slab and stores the item with its six diagrams and
// its report, which the combined report takes in. Outside a project the run
// keeps "NONAME" and the diagrams follow the sheet.
#include "members/flatslab/ui/wllgpages.h"

#include "app/commandids.h"
#include "base/error.h"
#include "members/flatslab/wllg_data.h"
#include "project/ui/modulecommands.h"
#include "views/cxview.h"
#include "views/dialogs/jiantu.h"
#include "platform/ui/qtservices.h"

#include "support/on_screen.h"
#include "support/dialog_steps.h"
#include "support/item_files.h"

#include "flow_support.h"
#include "wllg_item_flow.h"
#include "modal.h"

#include <QCryptographicHash>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

using kv::test::ById;
using kv::test::Click;
using kv::test::CountImages;
using kv::test::OnNextModal;
using kv::test::SetField;

constexpr int kWllgRow = 9;  // 无梁楼盖 in the basement set

void Settle() {
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
}

// KV_SCREENSHOT_DIR names a folder for screen pictures (under xvfb-run with
// QT_QPA_PLATFORM=xcb; QT_SCALE_FACTOR for other scalings).
void Shoot(const char* name) {
    const char* shots = std::getenv("KV_SCREENSHOT_DIR");
    if (!shots) return;
    Settle();
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shots) + "/" + name);
}

using WllgFlow = kv::test::WllgItemFlow;

TEST_F(WllgFlow, NewItemCalculatedIsStoredWithSixDiagramsAndItsReport) {
    CSplitterFrame* window = Window(kWllgRow);
    ASSERT_NE(window, nullptr);
    const bool shots = std::getenv("KV_SCREENSHOT_DIR") != nullptr;
    if (shots) {
        frame->resize(1280, 900);
        frame->show();
        window->showMaximized();
        Settle();
    }
    QString caption;
    QStringList tabs;
    int messageLines = 0, pictures = 0;
    bool closed = false;
    OnNextModal([&](QDialog& sheet) {
        caption = sheet.windowTitle();
        auto* bar = sheet.findChild<QTabBar*>();
        for (int i = 0; i < bar->count(); ++i) tabs << bar->tabText(i);
        SetField(sheet, 3087, "地下一层无梁楼盖 WLB-1");
        ById<QRadioButton>(sheet, 1281)->click();  // 中间层
        sheet.move(20, 20);
        Shoot("wllg-jihe.png");
        bar->setCurrentIndex(1);
        for (int id : {1282, 1042, 1008}) pictures += ById<QToolButton>(sheet, id)->icon().isNull() ? 0 : 1;
        Shoot("wllg-bandai.png");
        bar->setCurrentIndex(3);
        Settle();
        Click(sheet, 1170);  // 验算冲切
        messageLines = ById<QListWidget>(sheet, 3080)->count();
        Shoot("wllg-chongqie.png");
        bar->setCurrentIndex(0);
        Settle();
        Click(sheet, 1359);  // 计算
        closed = !sheet.isVisible();
    });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
    EXPECT_EQ(caption, "无梁楼盖");
    EXPECT_EQ(tabs, (QStringList{"几何参数", "板带荷载", "计算参数", "冲切验算"}));
    EXPECT_GT(messageLines, 0);
    EXPECT_EQ(pictures, 3) << "the load pictures of 板带荷载";
    EXPECT_TRUE(closed) << "计算 closes the sheet";
    EXPECT_EQ(G_WllgData.m_nCivilDefence, 1);
    EXPECT_EQ(G_WllgData.m_ChongQie.m_nCivilDefence, 1);
    for (const auto& shown : messages->shown()) ADD_FAILURE() << shown.text;

    // The item file: the slab as entered, and the six query lines.
    const std::string item = dir / "&KV_0001.dat";
    ASSERT_TRUE(dir.Exists("&KV_0001.dat"));
    std::ifstream in(item);
    std::string marker;
    std::getline(in, marker);
    EXPECT_EQ(marker.substr(0, 11), "KV_WLLG_V30");
    EXPECT_EQ(ReadItemNameFromFile(item.c_str()), "地下一层无梁楼盖 WLB-1");
    CWllgData back;
    ASSERT_EQ(back.LoadData(item.c_str()), 1);
    EXPECT_EQ(back.m_nMidStorey, 1);
    std::vector<ChaXunEntry> entries = ReadChaXunFromFile(item.c_str());
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0].title, "计算简图");
    EXPECT_EQ(entries[4].title, "所有图");
    EXPECT_EQ(entries[5].dxf, "&KV_0001_CQ_WLLG.DXF");
    EXPECT_EQ(G_Project.m_nCount[kWllgRow], 1);
    for (const ChaXunEntry& e : entries) {
        SCOPED_TRACE(e.dxf);
        DXF drawing;
        ASSERT_EQ(drawing.Read_FileDxf_To_Mem((dir / e.dxf).c_str()), 1);
        EXPECT_FALSE(drawing.Entities().empty());
        ExpectOutsideReaderAccepts(dir / e.dxf);
        EXPECT_EQ(e.rtf, "&KV_0001_WLLG.RTF");
    }

    // The report: RTF with its pictures, shown in the report view; the first
    // drawing in the drawing view.
    const QString rtf = QString::fromStdString(dir / entries[0].rtf);
    ASSERT_TRUE(kv::report::ui::LooksLikeRtf(rtf));
    QTextDocument report;
    ASSERT_TRUE(kv::report::ui::LoadReport(&report, rtf, true));
    EXPECT_TRUE(report.toPlainText().contains(QStringLiteral("地下一层无梁楼盖 WLB-1")));
    EXPECT_FALSE(report.toPlainText().contains("VanjoroScript"));
    EXPECT_GE(CountImages(report), 1);
    ASSERT_NE(G_pBbView, nullptr);
    EXPECT_TRUE(G_pBbView->document()->toPlainText().contains(QStringLiteral("地下一层无梁楼盖 WLB-1")));
    ASSERT_NE(G_pCxView, nullptr);
    ASSERT_NE(G_pCxView->GetDocument()->GetDxf(), nullptr);
    EXPECT_FALSE(G_pCxView->GetDocument()->GetDxf()->Entities().empty());
    // The chooser offers the six titles; 所有图 in the project window.
    ASSERT_EQ(ShowJianTu(&G_WllgData), 1);
    ASSERT_NE(JianTuChooser(), nullptr);
    ASSERT_EQ(JianTuChooser()->List()->count(), 6);
    EXPECT_EQ(JianTuChooser()->List()->item(5)->text(), "冲切计算简图");
    if (shots) {
        JianTuChooser()->hide();
        ShowDiagramFile(dir / entries[4].dxf);
        Shoot("wllg-all.png");
    }

    // The combined report takes the item's report in.
    QTextDocument combined;
    MakeCombinedReport(combined);
    EXPECT_TRUE(combined.toPlainText().contains(QStringLiteral("地下一层无梁楼盖 WLB-1")));
    EXPECT_GE(CountImages(combined), 1);

    // A word processor opens the report.
    const QString soffice = QStandardPaths::findExecutable("soffice");
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (soffice.isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) or pdftotext is missing; scripts/setup installs them";
    const QString profile = "-env:UserInstallation=file://" + QString::fromStdString(dir.path()) + "lo-profile";
    kv::test::RunTool(soffice, {profile, "--headless", "--convert-to", "pdf", "--outdir", QString::fromStdString(dir / "pdf"), rtf});
    ASSERT_TRUE(dir.Exists("pdf/&KV_0001_WLLG.pdf")) << "LibreOffice wrote no pdf";
    EXPECT_TRUE(kv::test::RunTool(pdftotext, {QString::fromStdString(dir / "pdf/&KV_0001_WLLG.pdf"), "-"})
                    .contains(QStringLiteral("地下一层无梁楼盖 WLB-1")));
}

TEST_F(WllgFlow, OutsideAProjectTheRunKeepsNonameAndShowsTheDiagramsAfterTheSheet) {
    frame->m_bProjectOpen = 0;
    G_WllgData.m_strName = "单算";
    OnNextModal([&](QDialog& sheet) { Click(sheet, 1359); });
    frame->SendCommand(32812);
    EXPECT_TRUE(dir.Exists("NONAME.dat"));
    EXPECT_TRUE(dir.Exists("NONAME_WLLG.RTF"));
    EXPECT_TRUE(dir.Exists("NONAME_ALL_WLLG.DXF"));
    EXPECT_FALSE(dir.Exists("&KV_0001.dat"));
    ASSERT_NE(JianTuChooser(), nullptr);
    EXPECT_TRUE(JianTuChooser()->isVisible());
    EXPECT_EQ(JianTuChooser()->List()->count(), 6);

    // 返回 shows nothing afterwards.
    JianTuChooser()->hide();
    OnNextModal([&](QDialog& sheet) { Click(sheet, 2); });
    frame->SendCommand(32812);
    EXPECT_FALSE(JianTuChooser()->isVisible());
}

TEST_F(WllgFlow, ReadingAForeignFileStoresNothingInTheItem) {
    CSplitterFrame* window = Window(kWllgRow);
    ASSERT_NE(window, nullptr);
    std::ofstream(dir / "slab.WLB") << "KV_BAN_V30\n0,1\n";
    auto files = std::make_unique<kv::platform::ScriptedFileDialogService>();
    files->Answer(dir / "slab.WLB");
    auto oldFiles = kv::platform::InstallFileDialogService(std::move(files));
    // 返回 asks about the span typed; No keeps the file as the reading left it.
    messages->Answer(kv::IDOK);
    messages->Answer(kv::IDNO);
    OnNextModal([&](QDialog& sheet) {
        SetField(sheet, 1371, "9 9");
        Click(sheet, 3086);
        Click(sheet, 2);
    });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
    kv::platform::InstallFileDialogService(std::move(oldFiles));
    ASSERT_FALSE(messages->shown().empty());
    EXPECT_EQ(messages->shown()[0].text, "文件类型不匹配 !");
    CWllgData back;
    ASSERT_EQ(back.LoadData((dir / "&KV_0001.dat").c_str()), 1);
    EXPECT_EQ(back.m_szSpans, "6*2 8.0") << "the new item's file keeps the defaults";
}

// The md5 sum of each of the item's files.
std::map<std::string, QByteArray> Sums(const CJsBaseData& data, const kv::test::TempFolder& dir) {
    std::map<std::string, QByteArray> sums;
    for (const auto& [name, bytes] : kv::test::ItemFiles(data, dir))
        sums[name] = QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Md5).toHex();
    return sums;
}

// Parts that do not fit the slab, typed on any page of a stored item, are
// refused by 计算 once, in a box naming both fields and values (a span text by
// the text); the sheet stays open and the item's files keep their md5 sums. A
// data file holding a grade no box offers is refused the same way by 读数据.
TEST_F(WllgFlow, PartsThatDoNotFitAreRefusedOnceByBothFieldsAndTheItemsFilesKeepTheirSums) {
    CSplitterFrame* window = Window(kWllgRow);
    ASSERT_NE(window, nullptr);
    OnNextModal([](QDialog& sheet) { Click(sheet, 1359); });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
    const auto before = Sums(G_WllgData, dir);
    ASSERT_GE(before.size(), 3u) << dir.List();
    ASSERT_TRUE(messages->shown().empty());

    const struct {
        int page, id;
        const char* typed;
        const char* message;
    } cases[] = {
        {2, 1138, "250", "配筋计算as(mm) = 250 应小于板带厚的一半 200, 不能计算 !"},
        {0, 1371, "6*0", "各跨长(m) 6*0 不足一跨, 跨长输入有误 !"},
        {0, 1300, "8000", "左边柱柱高 8000 mm 不能超过 第1跨跨长 6000 mm"},
        {1, 1175, "1000", "左下柱a 1000 m 不能超过 下层高 4.2 m"},
        // The slab's columns by their own labels; an edge column stands under
        // a cap only where its edge has one.
        {3, 1150, "600", "中柱柱宽 800 mm 不能超过 柱帽长 600 mm"},
        // Caps meeting inside a span, columns wider than their strip.
        {0, 1371, "8 1.5 8", "第2跨跨长 1500 mm 应大于两端柱帽的半宽之和 2000 mm (柱帽长 2000 mm / 2 + 柱帽长 2000 mm / 2)"},
        {0, 1274, "6000", "左边柱柱宽 6000 mm 不能超过 板带宽 4500 mm"},
        {0, 1279, "5000", "中柱柱宽 5000 mm 不能超过 板带宽 4500 mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::size_t boxes = 0;
        bool open = false;
        OnNextModal([&](QDialog& sheet) {
            auto* bar = sheet.findChild<QTabBar*>();
            bar->setCurrentIndex(c.page);
            auto* box = ById<QLineEdit>(sheet, c.id);
            box->setText(QString::fromUtf8(c.typed));
            QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(box, &left);
            bar->setCurrentIndex(0);
            boxes = messages->shown().size();
            Click(sheet, 1359);
            open = sheet.isVisible();
        });
        window->findChild<QPushButton*>(QString::number(kv::cmd::kCalculate))->click();
        EXPECT_TRUE(open);
        ASSERT_EQ(messages->shown().size(), boxes + 1);
        EXPECT_EQ(messages->shown().back().text, c.message);
        EXPECT_EQ(Sums(G_WllgData, dir), before);
    }

    // 读数据 takes nothing 计算 would refuse: a grade past the range, or one
    // inside it that the code's table lacks.
    const struct {
        int grade;
        std::string message;
    } grades[] = {{100, "数据文件有误 : " + (dir / "graded.WLB") + "\n第5行 砼强度等级 100 不能超过 80"},
                  {29, "数据文件有误 : " + (dir / "graded.WLB") + "\n砼强度等级 29 不是所列的混凝土强度等级"}};
    for (const auto& g : grades) {
        SCOPED_TRACE(g.message);
        CWllgData graded;
        graded.m_nConGrade = g.grade;
        ASSERT_EQ(graded.SaveData((dir / "graded.WLB").c_str()), 1);
        auto files = std::make_unique<kv::platform::ScriptedFileDialogService>();
        files->Answer(dir / "graded.WLB");
        auto oldFiles = kv::platform::InstallFileDialogService(std::move(files));
        std::size_t boxes = 0;
        OnNextModal([&](QDialog& sheet) {
            boxes = messages->shown().size();
            Click(sheet, 3086);  // 读数据
        });
        window->findChild<QPushButton*>(QString::number(kv::cmd::kCalculate))->click();
        kv::platform::InstallFileDialogService(std::move(oldFiles));
        ASSERT_EQ(messages->shown().size(), boxes + 1);
        EXPECT_EQ(messages->shown().back().text, g.message);
        EXPECT_EQ(Sums(G_WllgData, dir), before);
    }
}

// A column deeper than the span it stands at, with the real message box under
// xvfb-run (QT_QPA_PLATFORM=xcb, KV_SCREENSHOT_DIR): refused once, in front,
// naming both fields and values; the item's files keep their md5 sums.
TEST_F(WllgFlow, AColumnDeeperThanItsSpanIsRefusedOnceInFrontInTheRealWindows) {
    const char* shots = std::getenv("KV_SCREENSHOT_DIR");
    if (!shots) GTEST_SKIP() << "KV_SCREENSHOT_DIR is not set";
    CSplitterFrame* window = Window(kWllgRow);
    ASSERT_NE(window, nullptr);
    frame->resize(1280, 900);
    frame->show();
    Settle();
    OnNextModal([](QDialog& sheet) { Click(sheet, 1359); });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
    const auto before = Sums(G_WllgData, dir);
    struct RealBoxes {
        std::unique_ptr<kv::platform::MessageService> scripted =
            kv::platform::InstallMessageService(kv::platform::MakeQtMessageService());
        ~RealBoxes() { kv::platform::InstallMessageService(std::move(scripted)); }
    } realBoxes;
    std::vector<std::pair<std::string, bool>> boxes;
    bool open = false;
    OnNextModal([&](QDialog& sheet) {
        sheet.move(20, 20);
        Settle();
        auto* depth = ById<QLineEdit>(sheet, 1300);
        depth->setText("8000");
        QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(depth, &left);
        std::function<void()> answer = [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(50, answer);
                return;
            }
            Settle();
            boxes.emplace_back(box->text().toStdString(), kv::test::ActiveOnceSettled(box));
            QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shots) + "/wllg-column-refused.png");
            box->accept();
        };
        QTimer::singleShot(50, answer);
        Click(sheet, 1359);
        Settle();
        open = sheet.isVisible();
    });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kCalculate))->click();
    EXPECT_TRUE(open);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "左边柱柱高 8000 mm 不能超过 第1跨跨长 6000 mm");
    EXPECT_TRUE(boxes[0].second) << "in front";
    EXPECT_EQ(Sums(G_WllgData, dir), before);
}

// An item with results whose sheet 计算 opens and Esc leaves, in the real
// windows under xvfb-run (QT_QPA_PLATFORM=xcb, KV_SCREENSHOT_DIR): the window
// shows the item's drawing and report as before.
TEST_F(WllgFlow, EscapeFromTheSheetLeavesTheDrawingAndReportShownInTheRealWindows) {
    const char* shots = std::getenv("KV_SCREENSHOT_DIR");
    if (!shots) GTEST_SKIP() << "KV_SCREENSHOT_DIR is not set";
    CSplitterFrame* window = Window(kWllgRow);
    ASSERT_NE(window, nullptr);
    frame->resize(1280, 900);
    frame->show();
    window->showMaximized();
    Settle();
    OnNextModal([](QDialog& sheet) { Click(sheet, 1359); });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
    Settle();
    const QString report = window->ReportView()->toPlainText();
    ASSERT_FALSE(report.isEmpty());
    ASSERT_NE(window->GetDocument()->GetDxf(), nullptr);
    OnNextModal([](QDialog& sheet) { kv::test::PressKey(sheet, Qt::Key_Escape); });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kCalculate))->click();
    Settle();
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shots) + "/wllg-after-escape.png");
    EXPECT_EQ(window->ReportView()->toPlainText(), report);
    EXPECT_NE(window->GetDocument()->GetDxf(), nullptr);
}

// A new item looked through, every tab shown and nothing typed: 返回 and Esc
// leave the sheet without asking to save, and the item's file is as 新增 wrote it.
TEST_F(WllgFlow, AFreshItemLookedThroughTabByTabAsksNothingOnLeaving) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "返回");
        G_WllgData = CWllgData();
        CSplitterFrame* window = Window(kWllgRow);
        ASSERT_NE(window, nullptr);
        std::map<std::string, QByteArray> before;
        bool left = false;
        OnNextModal([&](QDialog& sheet) {
            before = Sums(G_WllgData, dir);
            auto* bar = sheet.findChild<QTabBar*>();
            for (int k : {1, 2, 3, 0, 3}) {
                bar->setCurrentIndex(k);
                Settle();
            }
            if (escape)
                kv::test::PressKey(sheet, Qt::Key_Escape);
            else
                Click(sheet, 2);
            left = !sheet.isVisible();
            if (!left) sheet.done(QDialog::Rejected);
        });
        window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
        EXPECT_TRUE(left);
        for (const auto& shown : messages->shown()) ADD_FAILURE() << "said: " << shown.text;
        EXPECT_EQ(Sums(G_WllgData, dir), before);
    }
}

// A span text typed key by key: the sketch follows it without a word to the
// message window; 计算 then refuses it once by field and value, in a box of the
// sheet's own in front of every window (with the real boxes under xvfb-run:
// QT_QPA_PLATFORM=xcb, KV_SCREENSHOT_DIR), and the item's files keep their sums.
TEST_F(WllgFlow, ASpanTextBeingTypedIsDrawnQuietlyAndRefusedOnceInFront) {
    const char* shots = std::getenv("KV_SCREENSHOT_DIR");
    CSplitterFrame* window = Window(kWllgRow);
    ASSERT_NE(window, nullptr);
    if (shots) {
        frame->resize(1280, 900);
        frame->show();
        Settle();
    }
    OnNextModal([](QDialog& sheet) { Click(sheet, 1359); });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
    const auto before = Sums(G_WllgData, dir);
    ASSERT_GE(before.size(), 3u) << dir.List();

    std::vector<std::string> lines;
    kv::err::Sink kept = kv::err::SetSink([&lines](int, const std::string& text) { lines.push_back(text); });
    std::unique_ptr<kv::platform::MessageService> scripted;
    if (shots) scripted = kv::platform::InstallMessageService(kv::platform::MakeQtMessageService());
    struct Box {
        std::string text;
        bool inFront = false, ofTheSheet = false;
    };
    std::vector<Box> boxes;
    std::size_t told = messages->shown().size();
    bool open = false;
    OnNextModal([&](QDialog& sheet) {
        sheet.move(20, 20);
        Settle();
        auto* spans = ById<QLineEdit>(sheet, 1371);
        spans->setFocus();
        spans->selectAll();
        QTest::keyClicks(spans, "6*0");
        Settle();
        EXPECT_TRUE(lines.empty()) << "while typing: " << (lines.empty() ? "" : lines.back());
        std::function<void()> answer = [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(50, answer);
                return;
            }
            Settle();
            boxes.push_back({box->text().toStdString(), kv::test::ActiveOnceSettled(box),
                             box->parentWidget() == &sheet});
            QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shots) + "/wllg-span-refused.png");
            box->accept();
        };
        if (shots) QTimer::singleShot(50, answer);
        Click(sheet, 1359);
        Settle();
        open = sheet.isVisible();
        sheet.done(QDialog::Rejected);
    });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kCalculate))->click();
    if (scripted) kv::platform::InstallMessageService(std::move(scripted));
    kv::err::SetSink(kept);
    EXPECT_TRUE(open);
    const std::string refusal = "各跨长(m) 6*0 不足一跨, 跨长输入有误 !";
    if (shots) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, refusal);
        EXPECT_TRUE(boxes[0].inFront);
        EXPECT_TRUE(boxes[0].ofTheSheet);
    } else {
        ASSERT_EQ(messages->shown().size(), told + 1);
        EXPECT_EQ(messages->shown().back().text, refusal);
    }
    for (const std::string& line : lines) EXPECT_EQ(line.find("跨长输入有误"), std::string::npos) << line;
    EXPECT_EQ(Sums(G_WllgData, dir), before);
}

}  // namespace
