// The flat slab's sheet driven by control id: the three pages over the data
// object and the punching page over its record, with scripted message boxes and
// file dialogs.
#include "members/flatslab/ui/wllgpages.h"

#include "base/error.h"
#include "base/globals.h"
#include "codes/guifan.h"
#include "drawing/base_sgt.h"
#include "members/flatslab/ranges.h"
#include "members/flatslab/ui/dlgchongqie.h"
#include "support/field_walk.h"
#include "support/item_files.h"
#include "members/flatslab/wllg_data.h"
#include "platform/textfile.h"
#include "support/dialog_steps.h"
#include "support/edited_text.h"
#include "support/edition_guard.h"
#include "widgets/rangemessage.h"
#include "widgets/ui/messagewnd.h"

#include "dialog_fixture.h"
#include "modal.h"
#include "report_stand_in.h"
#include "views/dialogs/jiantu.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

template <class T = QWidget>
T* Ctl(const QWidget& page, int id) {
    T* c = page.findChild<T*>(QString::number(id));
    EXPECT_NE(c, nullptr) << "control " << id;
    return c;
}
QString Text(const QWidget& page, int id) { return Ctl<QLineEdit>(page, id)->text(); }
void Leave(const QWidget& page, int id) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(Ctl(page, id), &out);
}
// Types into an edit and leaves it for another control.
void Type(const QWidget& page, int id, const QString& text) {
    Ctl<QLineEdit>(page, id)->setText(text);
    Leave(page, id);
}
void Click(const QWidget& page, int id) { Ctl<QAbstractButton>(page, id)->click(); }

// The sheet as the command builds it, shown without its own event loop.
class WllgSheetTest : public kv::test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        JS_ERROR_CODE = 0;
        data = CWllgData();
        UseCivilDefenceRules(data);
        data.FillChongQie();
    }
    void TearDown() override {
        sheet.reset();
        JS_ERROR_CODE = 0;
        DialogTest::TearDown();
    }
    void Open() {
        chongQie = std::make_unique<CDlgChongQie>(&data.m_ChongQie, &data);
        jiHe = std::make_unique<CPageWllgJiHe>(&data);
        banDai = std::make_unique<CPageWllgBanDai>(&data);
        canShu = std::make_unique<CPageWllgCanShu>(&data);
        sheet = std::make_unique<CDlgTabSheet>(nullptr, &data);
        sheet->SetCaption("无梁楼盖");
        sheet->AddPage("几何参数", jiHe.get());
        sheet->AddPage("板带荷载", banDai.get());
        sheet->AddPage("计算参数", canShu.get());
        sheet->AddPage("冲切验算", chongQie.get());
        sheet->OnInitDialog();
        sheet->show();
        QApplication::processEvents();
    }
    void Tab(int k) {
        sheet->TabBar()->setCurrentIndex(k);
        QApplication::processEvents();
    }

    kv::test::EditionGuard edition{2010};
    CWllgData data;
    // The pages outlive the sheet, as on the command's stack.
    std::unique_ptr<CDlgChongQie> chongQie;
    std::unique_ptr<CPageWllgJiHe> jiHe;
    std::unique_ptr<CPageWllgBanDai> banDai;
    std::unique_ptr<CPageWllgCanShu> canShu;
    std::unique_ptr<CDlgTabSheet> sheet;
};

TEST_F(WllgSheetTest, DefaultsAppearOnAllFourTabs) {
    Open();
    EXPECT_EQ(sheet->windowTitle(), "无梁楼盖");
    ASSERT_EQ(sheet->TabBar()->count(), 4);
    EXPECT_EQ(sheet->TabBar()->tabText(3), "冲切验算");
    EXPECT_EQ(Text(*jiHe, 1371), "6*2 8.0");
    EXPECT_EQ(Text(*jiHe, 1196), "4500");
    EXPECT_TRUE(Ctl<QRadioButton>(*jiHe, 1283)->isChecked());
    EXPECT_FALSE(jiHe->Sketch()->Entities().empty()) << "the frame is drawn at once";
    Tab(1);
    EXPECT_EQ(Text(*banDai, 1128), "60");
    EXPECT_EQ(Text(*banDai, 1166), "100");
    EXPECT_EQ(Text(*banDai, 1175), "4.2");
    Tab(2);
    EXPECT_EQ(Ctl<QComboBox>(*canShu, 1112)->currentText(), "C25");
    EXPECT_EQ(Text(*canShu, 1121), "15");
    EXPECT_EQ(Text(*canShu, 1141), "0.25");
    EXPECT_EQ(Text(*canShu, 1144), "0.45");
    Tab(3);
    // 6, 6 and 8 m: the pair 6/8 of the largest mean, uneven, so q × 1.1.
    EXPECT_EQ(Text(*chongQie, 1016), "7000");
    EXPECT_EQ(Text(*chongQie, 3094), "66");
    EXPECT_EQ(Ctl<QComboBox>(*chongQie, 1176)->currentText(), "25");
    EXPECT_TRUE(Ctl<QRadioButton>(*chongQie, 1113)->isChecked());
    EXPECT_TRUE(Shown().empty());
}

TEST_F(WllgSheetTest, MiddleStoreyEnablesTheUpperStoreyAndItsColumnLoads) {
    Open();
    EXPECT_FALSE(Ctl(*jiHe, 1290)->isEnabled());
    Click(*jiHe, 1281);
    EXPECT_TRUE(Ctl(*jiHe, 1290)->isEnabled());
    EXPECT_EQ(data.m_nMidStorey, 1);
    Tab(1);
    for (int id : {1120, 1123, 1125, 1374, 1180, 1183}) EXPECT_TRUE(Ctl(*banDai, id)->isEnabled()) << id;
    EXPECT_TRUE(Ctl(*banDai, 1128)->isEnabled());
    Tab(0);
    Click(*jiHe, 1283);
    EXPECT_FALSE(Ctl(*jiHe, 1290)->isEnabled());
    Tab(1);
    for (int id : {1120, 1123, 1125, 1374, 1180, 1183}) EXPECT_FALSE(Ctl(*banDai, id)->isEnabled()) << id;
    EXPECT_TRUE(Ctl(*banDai, 1166)->isEnabled());
}

TEST_F(WllgSheetTest, LoadPicturesThatCannotBeFoundLeaveTheirButtonsEmpty) {
    kv::test::TempFolder empty;
    const std::string kept = G_strExePath;
    G_strExePath = empty.path();
    Open();
    G_strExePath = kept;
    Tab(1);
    for (int id : {1282, 1042, 1008}) {
        EXPECT_TRUE(Ctl<QToolButton>(*banDai, id)->icon().isNull()) << id;
        EXPECT_FALSE(Ctl(*banDai, id)->isEnabled());
    }
    Type(*banDai, 1128, "70");
    EXPECT_FLOAT_EQ(data.m_fSlabQ, 70.0f);
}

TEST_F(WllgSheetTest, RoundColumnsTakeADiameterInsteadOfTwoSides) {
    Open();
    Click(*jiHe, 1297);
    EXPECT_TRUE(Ctl(*jiHe, 1309)->isEnabled());
    EXPECT_FALSE(Ctl(*jiHe, 1279)->isEnabled());
    EXPECT_FALSE(Ctl(*jiHe, 1301)->isEnabled());
    EXPECT_TRUE(Ctl(*jiHe, 1274)->isEnabled());
    EXPECT_EQ(data.m_nMidRound, 1);
    EXPECT_EQ(data.m_ChongQie.m_nSquareCol, 0) << "the punching column is the middle one";
}

TEST_F(WllgSheetTest, EdgeCapChoiceShowsOnlyWhileTheColumnsHaveCaps) {
    Open();
    EXPECT_TRUE(Ctl(*jiHe, 3196)->isVisibleTo(jiHe.get()));
    Tab(3);
    Click(*chongQie, 3085);
    Tab(0);
    EXPECT_FALSE(Ctl(*jiHe, 3196)->isVisibleTo(jiHe.get()));
    EXPECT_FALSE(Ctl(*jiHe, 3197)->isVisibleTo(jiHe.get()));
    Tab(3);
    Click(*chongQie, 1113);
    Tab(0);
    EXPECT_TRUE(Ctl(*jiHe, 3197)->isVisibleTo(jiHe.get()));
}

TEST_F(WllgSheetTest, CapDesignOnlyForACapBelowAndWrittenBackZeroOtherwise) {
    Open();
    Tab(2);
    EXPECT_TRUE(Ctl(*canShu, 3207)->isEnabled());
    Click(*canShu, 3207);
    Tab(3);
    EXPECT_EQ(data.m_nCapDesign, 1);
    Click(*chongQie, 3088);  // 上反
    EXPECT_EQ(data.m_nCapDesign, 0);
    Tab(2);
    EXPECT_FALSE(Ctl(*canShu, 3207)->isEnabled());
    EXPECT_FALSE(Ctl<QCheckBox>(*canShu, 3207)->isChecked());
    // Ticked while disabled, it is still written back as 0.
    Ctl<QCheckBox>(*canShu, 3207)->setChecked(true);
    Tab(0);
    EXPECT_EQ(data.m_nCapDesign, 0);
}

TEST_F(WllgSheetTest, MiddleStripFactorFollowsOnceTheFocusLeaves) {
    Open();
    Tab(2);
    Ctl<QLineEdit>(*canShu, 1126)->setText("0.70");
    EXPECT_EQ(Text(*canShu, 1141), "0.25");
    Leave(*canShu, 1126);
    EXPECT_EQ(Text(*canShu, 1141), "0.3");
    EXPECT_FLOAT_EQ(data.m_fColEdge, 0.7f);
    EXPECT_FLOAT_EQ(data.m_fMidEdge, 1.0f - 0.7f);
    EXPECT_FALSE(Ctl(*canShu, 1141)->isEnabled());
}

TEST_F(WllgSheetTest, ALoadOutOfRangeIsRefusedAndTheTabStillSwitches) {
    Open();
    Tab(1);
    Ctl<QLineEdit>(*banDai, 1120)->setText("55");
    Ctl<QLineEdit>(*banDai, 1128)->setText("100000");
    EXPECT_EQ(banDai->PageToData(), 2);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], "q 100000 kN/m2 不能超过 99999 kN/m2");
    Tab(2);
    EXPECT_EQ(sheet->TabBar()->currentIndex(), 2);
    EXPECT_TRUE(canShu->isVisible());
    EXPECT_EQ(Shown().size(), 2u);
    EXPECT_FLOAT_EQ(data.m_fSlabQ, 60.0f);
    EXPECT_FLOAT_EQ(data.m_fUpLeftQ1, 50.0f) << "nothing of the page is taken";
}

// Exterior walls typed as wide as their strip, on a slab of three spans and on
// one of a single span (whose punching record then holds the wall): every tab
// is passed without a word and the walls are taken.
TEST_F(WllgSheetTest, ExteriorWallsAsWideAsTheStripAreTakenWithoutAWord) {
    for (const char* spans : {"6*2 8.0", "6"}) {
        SCOPED_TRACE(spans);
        data = CWllgData();
        UseCivilDefenceRules(data);
        data.FillChongQie();
        Open();
        const std::size_t seen = Shown().size();
        Type(*jiHe, 1371, QString::fromUtf8(spans));
        Type(*jiHe, 1274, "4500");
        Type(*jiHe, 1285, "4500");
        for (int k : {1, 2, 3, 0}) Tab(k);
        EXPECT_EQ(Shown().size(), seen) << Shown().back();
        EXPECT_EQ(data.m_nLeftColB, 4500);
        EXPECT_EQ(data.m_nRightColB, 4500);
        EXPECT_TRUE(data.RangeCheck().ok()) << data.RangeCheck().message();
        sheet.reset();
    }
}

TEST_F(WllgSheetTest, ColumnOffsetIsAtMostAThousandMetres) {
    Open();
    Tab(1);
    Ctl<QLineEdit>(*banDai, 1175)->setText("1000.5");
    EXPECT_EQ(banDai->PageToData(), 2);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], "左下柱a 1000.5 m 不能超过 1000 m");
    Ctl<QLineEdit>(*banDai, 1175)->setText("1000");
    EXPECT_EQ(banDai->PageToData(), 1);
    EXPECT_FLOAT_EQ(data.m_fLowLeftA, 1000.0f);
}

TEST_F(WllgSheetTest, RedistributionTipFollowsTheCodeEdition) {
    {
        Open();
        const QString tip = Ctl(*canShu, 1121)->toolTip();
        EXPECT_TRUE(tip.startsWith("根据" + QString::fromUtf8(GF_GetGuiFanName(2010, 1, 2)) + "第5.4.3条：\n"));
        EXPECT_TRUE(tip.endsWith("注意：\n    如果不调幅，请填0。"));
    }
    kv::test::EditionGuard older(2002);
    EXPECT_EQ(CPageWllgCanShu::RedistributionTip(), "注意：\n    如果不调幅，请填0。");
    Tab(2);
    Ctl<QLineEdit>(*canShu, 1121)->setText("100.5");
    EXPECT_EQ(canShu->PageToData(), 0);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], "支座弯矩调幅幅度 100.5 % 不能超过 100 %");
    EXPECT_FLOAT_EQ(data.m_fRedist, 15.0f);
}

TEST_F(WllgSheetTest, ASpanChangeReachesThePunchingPage) {
    Open();
    Type(*jiHe, 1371, "5*3");
    Tab(3);
    EXPECT_EQ(Text(*chongQie, 1016), "5000");
    EXPECT_EQ(Text(*chongQie, 3094), "60") << "even spans of 5 m: q as it is";
    Tab(1);
    Type(*banDai, 1128, "80");
    Tab(3);
    EXPECT_EQ(Text(*chongQie, 3094), "80");
}

TEST_F(WllgSheetTest, SpanTextLongerThanItsFieldIsRefused) {
    Open();
    const std::string fits = "1 " + std::string(297, ' ');
    Ctl<QLineEdit>(*jiHe, 1371)->setText(QString::fromStdString(fits));
    EXPECT_EQ(jiHe->PageToData(), 1);
    EXPECT_EQ(data.m_szSpans.size(), 299u);
    Ctl<QLineEdit>(*jiHe, 1371)->setText(QString::fromStdString(fits + " "));
    Ctl<QLineEdit>(*jiHe, 1196)->setText("5000");
    EXPECT_EQ(jiHe->PageToData(), 0);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], "各跨长(m): 请输入不超过 299 个字符。");
    EXPECT_EQ(data.m_szSpans, fits);
    EXPECT_EQ(data.m_nStripWidth, 4500);
}

// A span text that does not read is refused by its field and value as the
// field is left, as every other field is: the slab keeps its spans and its
// sketch, and the message window hears nothing of it.
TEST_F(WllgSheetTest, ARefusedSpanTextIsToldByItsFieldAndTheSlabKeepsItsSpans) {
    Open();
    kv::err::ClearRecentLines();
    Type(*jiHe, 1371, "*3 6");
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], "各跨长(m)中的 *3 不是跨长 (L 或 L*n), 跨长输入有误 !");
    EXPECT_EQ(Text(*jiHe, 1371), "*3 6") << "the text stays for the user to mend";
    EXPECT_EQ(data.m_szSpans, "6*2 8.0");
    EXPECT_FALSE(jiHe->Sketch()->Entities().empty());
    EXPECT_TRUE(kv::err::RecentLines().empty()) << kv::err::RecentLines().back().text;
    EXPECT_EQ(JS_ERROR_CODE, 0) << "the next run is not stopped by the preview";
    Type(*jiHe, 1371, "6 6");
    EXPECT_EQ(data.m_szSpans, "6 6");
    EXPECT_EQ(Shown().size(), 1u);
}

// A span text stored that does not read (a file edited by hand) leaves the
// sketch and the punching record as they were, without a word: the sheet
// names it as it opens, and 计算 refuses it.
TEST_F(WllgSheetTest, AStoredSpanTextThatDoesNotReadIsDrawnAsNothingQuietly) {
    data.m_szSpans = "*3 6";
    kv::err::ClearRecentLines();
    Open();
    Tab(3);
    Tab(0);
    EXPECT_TRUE(jiHe->Sketch()->Entities().empty());
    EXPECT_TRUE(kv::err::RecentLines().empty()) << kv::err::RecentLines().back().text;
    EXPECT_EQ(JS_ERROR_CODE, 0);
}

// The sheet meets a span list in many places (the punching record, the sketch
// of each page, the punching page, the run): none of them writes its refusal
// into the message window; the field tells it in a box by field and value,
// and 计算 runs nothing.
TEST_F(WllgSheetTest, ARefusedSpanListIsToldInBoxesNeverInTheMessageWindow) {
    QWidget owner;
    CMessageWnd* window = InstallMessageWindow(&owner);
    Open();
    const QString refusal = QStringLiteral("各跨长(m)中的 abc 不是跨长 (L 或 L*n), 跨长输入有误 !");
    auto told = [&] {
        int n = 0;
        for (int i = 0; i < window->LineCount(); ++i) n += window->LineText(i).contains(QStringLiteral("跨长输入有误"));
        return n;
    };
    Type(*jiHe, 1371, "6 abc");
    Tab(1);
    Tab(3);
    Tab(0);
    EXPECT_EQ(told(), 0);
    ASSERT_FALSE(Shown().empty());
    for (const std::string& shown : Shown()) EXPECT_EQ(shown, refusal.toStdString());
    EXPECT_EQ(Text(*jiHe, 1371), "6*2 8.0") << "the page shows the slab again";
    const std::size_t boxes = Shown().size();
    Ctl<QLineEdit>(*jiHe, 1371)->setText("6 abc");
    Click(*jiHe, 1359);  // 计算 refuses it in a box before anything runs
    EXPECT_EQ(told(), 0);
    ASSERT_EQ(Shown().size(), boxes + 1);
    EXPECT_EQ(Shown().back(), refusal.toStdString());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(data.m_szSpans, "6*2 8.0");
    JS_ERROR_CODE = 0;
}

TEST_F(WllgSheetTest, SavedFileReadsBackAndTitlesThePage) {
    Open();
    Ctl<QLineEdit>(*jiHe, 3087)->setText("地下二层 WLB-2");
    Ctl<QLineEdit>(*jiHe, 1371)->setText("7.2*4");
    const std::string path = dir / "slab.WLB";
    fileDialogs->Answer(path);
    Click(*jiHe, 1377);
    EXPECT_EQ(jiHe->windowTitle().toStdString(), path);
    ASSERT_EQ(fileDialogs->requests().size(), 1u);
    EXPECT_EQ(fileDialogs->requests()[0].filter.rfind("无梁楼盖数据文件(*.WLB)", 0), 0u);
    EXPECT_EQ(fileDialogs->requests()[0].initialPath, dir.path());

    data = CWllgData();
    jiHe->DataToPage();
    EXPECT_EQ(Text(*jiHe, 1371), "6*2 8.0");
    fileDialogs->Answer(path);
    Click(*jiHe, 3086);
    EXPECT_EQ(Text(*jiHe, 1371), "7.2*4");
    EXPECT_EQ(Text(*jiHe, 3087), "地下二层 WLB-2");
    EXPECT_EQ(data.m_szSpans, "7.2*4");
    EXPECT_EQ(jiHe->windowTitle().toStdString(), path);
}

// 读数据 of a file with several faults names every one in one box — values out
// of range, and values that do not read beside them — and takes nothing of it.
TEST_F(WllgSheetTest, ReadingAFileNamesEveryFaultInOneBoxAndTakesNothing) {
    namespace r = kv::flatslab::range;
    const struct {
        const char* name;
        std::vector<std::tuple<int, int, std::string>> edits;  // line, field, typed
        std::vector<std::string> named;
    } cases[] = {
        {"two out of range", {},
         {kv::check::RangeRefusal(r::kLowerHeight, 5000.0f), kv::check::RangeRefusal(r::kLoads[4], 5e6f)}},
        {"a letter beside a value out of range",
         {{2, 4, "4O0"}},
         {"数据文件有误", "第3行 板带厚 \"4O0\" 不是一个整数", kv::check::RangeRefusal(r::kLoads[4], 5e6f)}},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CWllgData file;
        UseCivilDefenceRules(file);
        file.m_fLowerHeight = 5000.0f;
        file.m_fSlabQ = 5e6f;
        const std::string path = dir / "slab.WLB";
        ASSERT_EQ(file.SaveData(path.c_str()), 1);
        std::string text = dir.Read("slab.WLB");
        for (const auto& [line, field, typed] : c.edits) text = kv::test::WithField(text, line, field, typed);
        dir.Write("slab.WLB", text);
        const std::size_t seen = Shown().size();
        fileDialogs->Answer(path);
        Click(*jiHe, 3086);
        ASSERT_EQ(Shown().size(), seen + 1);
        for (const std::string& fault : c.named)
            EXPECT_NE(Shown().back().find(fault), std::string::npos) << fault << " is not in\n" << Shown().back();
        EXPECT_EQ(data.m_fLowerHeight, 4.2f);
        EXPECT_EQ(data.m_fSlabQ, 60.0f);
        EXPECT_EQ(data.m_nSlabThick, 400);
        EXPECT_TRUE(jiHe->windowTitle().isEmpty());
    }
}

TEST_F(WllgSheetTest, ReadingAForeignFileChangesNothing) {
    Open();
    std::ofstream(dir / "slab.WLB") << "KV_BAN_V30\n0,1\n";
    fileDialogs->Answer(dir / "slab.WLB");
    Ctl<QLineEdit>(*jiHe, 1371)->setText("9 9");
    Click(*jiHe, 3086);
    EXPECT_EQ(Text(*jiHe, 1371), "9 9");
    EXPECT_EQ(data.m_szSpans, "6*2 8.0");
    EXPECT_TRUE(jiHe->windowTitle().isEmpty());
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], "文件类型不匹配 !");
}

TEST_F(WllgSheetTest, DiagramAndReportButtonsEndTheSheet) {
    data.SetFileName("&KV_0002");
    std::vector<std::string> shown;
    SetDiagramViewer([&](const std::string& path) { shown.push_back(path); });
    ASSERT_TRUE(kv::platform::WriteTextFile(dir / data.GetRtfFileName(0), "无梁楼盖计算书\n"));
    kv::test::ReportViewStandIn view;
    Open();
    Click(*jiHe, 3091);  // 查报表
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), 1);
    EXPECT_TRUE(view.doc.toPlainText().contains("无梁楼盖计算书"));
    sheet->show();
    Click(*jiHe, 3089);  // 查简图: no diagrams yet, the chooser with their six titles
    EXPECT_FALSE(sheet->isVisible());
    ASSERT_NE(JianTuChooser(), nullptr);
    EXPECT_EQ(JianTuChooser()->List()->count(), 6);
    SetDiagramViewer({});
    DestroyJianTuChooser();
}

// ---- the punching page ----------------------------------------------------------------

TEST_F(WllgSheetTest, WithoutCapTheCapControlsAreOffAndTheCapDesignCleared) {
    data.m_nCapDesign = 1;
    Open();
    Tab(3);
    Click(*chongQie, 3085);
    for (int id : {1150, 1026, 1031, 1048, 3088, 3090}) EXPECT_FALSE(Ctl(*chongQie, id)->isEnabled()) << id;
    EXPECT_FALSE(Ctl(*chongQie, 3214)->isVisibleTo(chongQie.get()));
    EXPECT_FALSE(Ctl(*chongQie, 3215)->isVisibleTo(chongQie.get()));
    EXPECT_EQ(data.m_nCapDesign, 0);
    EXPECT_EQ(data.m_ChongQie.m_nHasCap, 0);
    Click(*chongQie, 1113);
    for (int id : {1150, 1026, 1048, 3088, 3090}) EXPECT_TRUE(Ctl(*chongQie, id)->isEnabled()) << id;
    EXPECT_FALSE(Ctl(*chongQie, 1031)->isEnabled()) << "a square column's cap has two sides";
}

TEST_F(WllgSheetTest, UpperCapOffersTheReversedDropPanel) {
    Open();
    Tab(3);
    EXPECT_FALSE(Ctl(*chongQie, 3214)->isVisibleTo(chongQie.get()));
    Click(*chongQie, 3088);
    EXPECT_TRUE(Ctl(*chongQie, 3214)->isVisibleTo(chongQie.get()));
    EXPECT_FALSE(Ctl(*chongQie, 3215)->isVisibleTo(chongQie.get()));
    Click(*chongQie, 3214);
    EXPECT_TRUE(Ctl(*chongQie, 3215)->isVisibleTo(chongQie.get()));
    Click(*chongQie, 3090);
    EXPECT_FALSE(Ctl(*chongQie, 3214)->isVisibleTo(chongQie.get()));
    EXPECT_FALSE(Ctl(*chongQie, 3215)->isVisibleTo(chongQie.get()));
}

TEST_F(WllgSheetTest, CheckListsTheMessageFileAndNeedsTwoSpans) {
    Open();
    Tab(3);
    ASSERT_TRUE(Ctl(*chongQie, 1170)->isEnabled());
    Click(*chongQie, 1170);
    std::ifstream box(dir / "Message.Box");
    ASSERT_TRUE(box.good());
    int lines = 0;
    for (std::string line; std::getline(box, line);) ++lines;
    QListWidget* list = chongQie->Messages();
    ASSERT_GT(lines, 0);
    ASSERT_EQ(list->count(), lines);
    for (int i = 0; i < list->count(); ++i) EXPECT_TRUE(list->item(i)->text().endsWith(' ')) << i;
    EXPECT_FALSE(list->item(0)->text().contains('\n'));

    Tab(0);
    Type(*jiHe, 1371, "6");
    Tab(3);
    EXPECT_FALSE(Ctl(*chongQie, 1170)->isEnabled());
    EXPECT_EQ(list->count(), 0);
    Tab(0);
    Type(*jiHe, 1371, "6 6");
    Tab(3);
    EXPECT_TRUE(Ctl(*chongQie, 1170)->isEnabled());
}

TEST_F(WllgSheetTest, PunchingChoicesAreWrittenBack) {
    Open();
    Tab(3);
    Ctl<QComboBox>(*chongQie, 1176)->setCurrentText("30");
    Ctl<QLineEdit>(*chongQie, 1150)->setText("2400");
    Click(*chongQie, 3082);
    EXPECT_FALSE(Ctl(*chongQie, 1248)->isEnabled());
    Tab(0);
    EXPECT_EQ(data.m_ChongQie.m_nConGrade, 30);
    EXPECT_EQ(data.m_ChongQie.m_nCapB, 2400);
    EXPECT_EQ(data.m_ChongQie.m_nStirrup, 0);
    Tab(3);
    EXPECT_EQ(Text(*chongQie, 1150), "2400");
    EXPECT_FALSE(chongQie->Sketch()->Entities().empty());
}

// A stored grade the lists lack is shown as itself and kept through the tabs,
// never turned into a listed one (C15, or 25 for 29 on the punching tab).
TEST_F(WllgSheetTest, AnUnlistedConcreteGradeIsShownAndKept) {
    data.m_nConGrade = 29;
    data.m_ChongQie.m_nConGrade = 29;
    Open();
    Tab(2);
    EXPECT_EQ(Ctl<QComboBox>(*canShu, 1112)->currentText(), QStringLiteral("C29 (不是所列等级)"));
    Tab(3);
    EXPECT_EQ(Ctl<QComboBox>(*chongQie, 1176)->currentText(), QStringLiteral("29 (不是所列等级)"));
    Tab(0);
    EXPECT_EQ(data.m_nConGrade, 29);
    EXPECT_EQ(data.m_ChongQie.m_nConGrade, 29);
    // A grade chosen from the list replaces it.
    Tab(2);
    QComboBox* grade = Ctl<QComboBox>(*canShu, 1112);
    grade->setCurrentIndex(grade->findText("C30"));
    Tab(0);
    EXPECT_EQ(data.m_nConGrade, 30);
}

TEST(ChongQiePaths, OnlyTheFileNamesExtensionIsReplaced) {
    const struct {
        const char *chosen, *ext, *path;
    } cases[] = {
        {"plate", ".KCQ", "plate.KCQ"},     {"plate.txt", ".KCQ", "plate.KCQ"},
        {"a.b/plate", ".KCQ", "a.b/plate.KCQ"}, {"/w/a.b/plate.x.y", ".KCQ", "/w/a.b/plate.x.KCQ"},
        {"r.txt", ".OUT", "r.OUT"},         {"dir.x/r", ".OUT", "dir.x/r.OUT"},
    };
    for (const auto& c : cases) EXPECT_EQ(CDlgChongQie::WithExtension(c.chosen, c.ext), c.path) << c.chosen;
}

// 读入数据 takes a file the page saved whole, and refuses a damaged one in one
// box naming its line's fault, the record and the page as they were.
TEST_F(WllgSheetTest, APunchingFileIsTakenWholeOrRefusedInOneBox) {
    Open();
    Tab(3);
    Ctl<QLineEdit>(*chongQie, 1048)->setText("350");
    fileDialogs->Answer(dir / "q");
    Ctl<QPushButton>(*chongQie, 922)->click();
    const CHONGQIE_JS_STRUCT saved = data.m_ChongQie;
    ASSERT_EQ(saved.m_nCapThick, 350);
    data.m_ChongQie.m_nCapThick = 400;
    data.m_ChongQie.m_nSteam = 1;
    fileDialogs->Answer(dir / "q.KCQ");
    Ctl<QPushButton>(*chongQie, 1163)->click();
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(std::memcmp(&data.m_ChongQie, &saved, sizeof saved), 0);
    EXPECT_EQ(Text(*chongQie, 1048), "350");
    EXPECT_FALSE(Ctl<QCheckBox>(*chongQie, 1352)->isChecked());

    const struct {
        const char* name;
        std::string text, fault;
    } cases[] = {
        {"cut with a letter", "1,2,150,xx\n", "第1行 砼强度等级 \"xx\" 不是一个整数"},
        {"trailing letter", kv::test::Edited(dir.Read("q.KCQ"), ",350,", ",35O,"), "第1行 柱帽厚度 \"35O\" 不是一个整数"},
        {"cut", "1,2,150\n", "第1行缺少 砼强度等级 起的 18 项数据"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("p.KCQ", c.text);
        const std::size_t seen = Shown().size();
        fileDialogs->Answer(dir / "p.txt");
        Ctl<QPushButton>(*chongQie, 1163)->click();
        ASSERT_EQ(Shown().size(), seen + 1);
        EXPECT_EQ(Shown().back(), kv::test::FaultHead(c.text, "\n" + c.fault) + (dir / "p.KCQ") + "\n" + c.fault);
        EXPECT_EQ(std::memcmp(&data.m_ChongQie, &saved, sizeof saved), 0);
        EXPECT_EQ(Text(*chongQie, 1048), "350");
        EXPECT_FALSE(Ctl<QCheckBox>(*chongQie, 1352)->isChecked());
    }
    fileDialogs->Answer(dir / "missing");
    const std::size_t seen = Shown().size();
    Ctl<QPushButton>(*chongQie, 1163)->click();
    ASSERT_EQ(Shown().size(), seen + 1);
    EXPECT_EQ(Shown().back(), "文件不能打开!");
}

// A punching file with several values out of range names them all in one box
// and changes nothing of the record.
TEST_F(WllgSheetTest, APunchingFileNamesEveryValueOutOfRangeInOneBox) {
    namespace r = kv::flatslab::range;
    Open();
    Tab(3);
    CHONGQIE_JS_STRUCT file = data.m_ChongQie;
    file.m_nSlabThick = 99999;
    file.m_fLoad = 5e6f;
    std::FILE* fp = std::fopen((dir / "p.KCQ").c_str(), "w");
    ASSERT_NE(fp, nullptr);
    file.WriteLine(fp);
    std::fclose(fp);
    const CHONGQIE_JS_STRUCT before = data.m_ChongQie;
    fileDialogs->Answer(dir / "p.KCQ");
    Ctl<QPushButton>(*chongQie, 1163)->click();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], kv::check::RangeRefusal(r::kUnitThickness, 99999) + "\n" +
                              kv::check::RangeRefusal(r::kUnitLoad, 5e6f));
    EXPECT_EQ(data.m_ChongQie.m_nSlabThick, before.m_nSlabThick);
    EXPECT_EQ(data.m_ChongQie.m_fLoad, before.m_fLoad);
}

TEST_F(WllgSheetTest, PunchingFileAndReportAreWrittenWhereChosen) {
    Open();
    Tab(3);
    fileDialogs->Answer(dir / "q");
    Ctl<QPushButton>(*chongQie, 922)->click();
    std::ifstream saved(dir / "q.KCQ");
    std::string line;
    ASSERT_TRUE(std::getline(saved, line));
    CHONGQIE_JS_STRUCT back;
    EXPECT_EQ(back.ParseLine(line.c_str()), 21);
    EXPECT_EQ(back.m_nSlabLength, 7000);

    fileDialogs->Answer(dir / "r.txt");
    Ctl<QPushButton>(*chongQie, 1375)->click();
    EXPECT_TRUE(std::ifstream(dir / "r.OUT").good());
    EXPECT_TRUE(Shown().empty());

    Ctl<QLineEdit>(*chongQie, 1048)->setText("thick");
    Ctl<QPushButton>(*chongQie, 1375)->click();
    // The field's refusal alone: no "数据不对" after it.
    EXPECT_EQ(Shown(), std::vector<std::string>{"柱帽厚度 \"thick\" 不是一个整数"});
    EXPECT_EQ(fileDialogs->requests().size(), 2u) << "no dialog after a bad field";
}

// A punching file that cannot be saved is told by its path and why, as any
// file of the engineer's; a file saved before under the name keeps its bytes.
TEST_F(WllgSheetTest, APunchingFileThatCannotBeSavedIsNamedWithWhy) {
    Open();
    Tab(3);
    dir.Write("kept.KCQ", "an earlier save\n");
    ASSERT_EQ(::mkdir((dir / "folder.KCQ").c_str(), 0755), 0);
    const struct {
        const char *chosen, *saved;
        int failure;  // a write that fails at the disk, or 0
        const char* reason;
    } cases[] = {
        {"no such folder/p", "no such folder/p.KCQ", 0, "文件夹不存在 (No such file or directory)"},
        {"folder", "folder.KCQ", 0, "同名的是文件夹 (Is a directory)"},
        {"kept", "kept.KCQ", ENOSPC, "磁盘已满 (No space left on device)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        std::optional<kv::platform::WriteFailureForTesting> full;
        if (c.failure) full.emplace(0, c.failure, c.saved);
        const std::size_t seen = Shown().size();
        fileDialogs->Answer(dir / c.chosen);
        Ctl<QPushButton>(*chongQie, 922)->click();
        ASSERT_EQ(Shown().size(), seen + 1);
        EXPECT_EQ(Shown().back(), "不能保存文件 : " + (dir / c.saved) + "\n原因 : " + c.reason);
    }
    EXPECT_EQ(dir.Read("kept.KCQ"), "an earlier save\n");
    EXPECT_EQ(kv::test::HiddenFiles(dir.path()), "");
}

// Every numeric field of the four pages, found by walking each page, fed the
// slips: refused once by field and value with the item's folder unchanged, or
// holding a value inside its range. The walk's 计算 is the page's own
// write-back: the page's 计算 would end the sheet. A middle storey with a
// round left column and a round punching column shows the fields the defaults
// disable; the defaults show the others.
TEST_F(WllgSheetTest, EveryNumericFieldIsHeldToItsRange) {
    int fed[2] = {};
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        data = CWllgData();
        UseCivilDefenceRules(data);
        if (variant == 1) {
            data.m_nMidStorey = 1;
            data.m_nLeftRound = 1;
        }
        data.FillChongQie();
        Open();
        // Each page with its write-back and its view of the record.
        const std::tuple<QWidget*, std::function<void()>, std::function<void()>> pages[] = {
            {jiHe.get(), [&] { jiHe->PageToData(); }, [&] { jiHe->DataToPage(); }},
            {banDai.get(), [&] { banDai->PageToData(); }, [&] { banDai->DataToPage(); }},
            {canShu.get(), [&] { canShu->PageToData(); }, [&] { canShu->DataToPage(); }},
            {chongQie.get(), [&] { chongQie->PageToRecord(); }, [&] { chongQie->RecordToPage(); }}};
        for (int k = 0; k < 4; ++k) {
            Tab(k);
            if (variant == 1 && k == 3) {
                // The punching page's round column, as the slab's middle column would give it.
                data.m_ChongQie.m_nSquareCol = 0;
                chongQie->OnSetActive();
            }
            const auto& [page, press, showRecord] = pages[k];
            fed[variant] += kv::test::WalkEveryField(
                {.dialog = page, .press = press, .itemFolder = dir.path(), .messages = messages, .showRecord = showRecord});
        }
        sheet.reset();
    }
    // 几何参数 3 + 6 columns' sides, 板带荷载 7, 计算参数 5, 冲切验算 the cap's two sides and thickness.
    EXPECT_EQ(fed[0], 9 + 7 + 5 + 3);
    // The upper storey and its six loads; the left column's diameter for its two sides; a round cap.
    EXPECT_EQ(fed[1], 10 - 1 + 13 + 5 + 2);
}

// 读数据 of a file holding a value out of its range is refused by field, value
// and bound before anything of it is taken; an item holding one opens naming it.
TEST_F(WllgSheetTest, ReadDataAndOpeningHoldTheFileToTheRanges) {
    CWllgData far;
    far.m_szSpans = "180";
    const std::string path = dir / "far.WLB";
    ASSERT_EQ(far.SaveData(path.c_str()), 1);
    Open();
    fileDialogs->Answer(path);
    Click(*jiHe, 3086);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], "数据文件有误 : " + path + "\n各跨长 180 m 不能超过 100 m");
    EXPECT_EQ(Text(*jiHe, 1371), "6*2 8.0");
    EXPECT_EQ(data.m_szSpans, "6*2 8.0");
    EXPECT_TRUE(jiHe->windowTitle().isEmpty());
    sheet.reset();

    far.m_szSpans = "6*2 8.0";
    far.m_nSlabThick = 99999;
    data = far;
    kv::test::OnNextModal([](QDialog& opened) { opened.reject(); });
    EXPECT_EQ(RunWllgSheet(nullptr, data), QDialog::Rejected);
    // Said as the sheet opens, and no more as it closes on the value still out of range.
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[1], "板带厚 99999 mm 不能超过 3000 mm");
}

// An item stored with a value past its range, on the page shown first or on
// one the engineer turns to, opens naming it once; 返回 and Esc leave the sheet without
// a word more, the item's files as they were.
TEST_F(WllgSheetTest, AnItemStoredOutOfRangeIsLeftByReturnAndEscapeWithoutSaving) {
    G_strWorkPath = dir.path();
    const struct {
        void (*spoil)(CWllgData&);
        const char* named;
        int tab;  // shown as the sheet is left
    } cases[] = {{[](CWllgData& d) { d.m_nSlabThick = 99999; }, "板带厚 99999 mm 不能超过 3000 mm", 0},
                 {[](CWllgData& d) { d.m_nAs = 5000; }, "配筋计算as 5000 mm", 2},
                 // Values inside their ranges that break a rule between them.
                 {[](CWllgData& d) { d.m_fLowLeftA = 1000; }, "左下柱a 1000 m 不能超过 下层高 4.2 m", 1},
                 {[](CWllgData& d) { d.m_szSpans = "6", d.m_nLeftColH = 8000; },
                  "左边柱柱高 8000 mm 不能超过 第1跨跨长 6000 mm", 0},
                 {[](CWllgData& d) { d.m_nAs = 200; }, "配筋计算as(mm) = 200 应小于板带厚的一半 200", 2}};
    for (const auto& c : cases) {
        for (bool escape : {false, true}) {
            SCOPED_TRACE(std::string(c.named) + (escape ? " Esc" : " 返回"));
            data = CWllgData();
            UseCivilDefenceRules(data);
            c.spoil(data);
            data.FillChongQie();  // as a run leaves it
            kv::test::BindToItem(data, dir);
            const auto before = kv::test::FolderDigests(dir.path());
            const std::size_t seen = Shown().size();
            bool closed = false;
            kv::test::OnNextModal([&](QDialog& opened) {
                opened.findChild<QTabBar*>()->setCurrentIndex(c.tab);
                if (escape)
                    kv::test::PressKey(opened, Qt::Key_Escape);
                else
                    Click(opened, 2);
                closed = !opened.isVisible();
            });
            EXPECT_EQ(RunWllgSheet(nullptr, data), QDialog::Rejected);
            EXPECT_TRUE(closed);
            ASSERT_GE(Shown().size(), seen + 1);
            EXPECT_NE(Shown()[seen].find(c.named), std::string::npos) << Shown()[seen];
            EXPECT_EQ(Shown().size(), seen + 1) << "only the opening's own naming of the field";
            EXPECT_TRUE(kv::test::FolderDigests(dir.path()) == before);
        }
    }
    SetProjectModeQuery(nullptr);
    G_strWorkPath.clear();
}

}  // namespace

namespace {

// A punching cap narrower than its column, or one past its slab unit, is
// refused by 验算冲切 in one box naming both fields, as a value out of range
// is; no run's lines come in the page's list.
TEST_F(WllgSheetTest, APunchingCapThatDoesNotFitIsRefusedInABoxBeforeAnyRun) {
    G_strWorkPath = dir.path();
    const struct {
        int capB;
        const char* named;
    } cases[] = {{500, "柱帽长 500 mm 不能小于 柱长 800 mm"}, {9000, "柱帽长 9000 mm 不能超过 板单元宽"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        Open();
        Tab(3);
        CHONGQIE_JS_STRUCT& r = data.m_ChongQie;
        r.m_nSquareCol = 1, r.m_nColB = 800, r.m_nColH = 400, r.m_nHasCap = 1, r.m_nCapB = c.capB, r.m_nCapH = 1200,
        r.m_nCapThick = 300, r.m_nCapDown = 0;
        chongQie->RecordToPage();
        const std::size_t seen = Shown().size();
        Click(*chongQie, 1170);
        ASSERT_EQ(Shown().size(), seen + 1);
        EXPECT_NE(Shown().back().find(c.named), std::string::npos) << Shown().back();
        EXPECT_EQ(chongQie->findChild<QListWidget*>()->count(), 0);
        sheet.reset();
    }
    G_strWorkPath.clear();
}

}  // namespace
