// The shelter's reinforcement and diagram-option pages in the calculation
// host: bars edited with their hints, colours and sketch, the rows of the
// diagram shown, and scales and factors that redraw it. KV_SCREENSHOT_DIR names
// a folder to keep pictures of the pages and the load review in (run under
// xvfb-run with QT_QPA_PLATFORM=xcb to see them as on screen).
#include "lining/shelter/ui/chenqi_result_pages.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "base/error.h"
#include "drawing/base_sgt.h"
#include "lining/shelter/shelter_result.h"
#include "lining/shelter/ui/chenqi_loadtool.h"
#include "support/message_recorder.h"
#include "support/program_folder.h"
#include "support/qt_app.h"
#include "support/work_folder.h"
#include "widgets/easytable.h"
#include "widgets/ui/dlgjisuan.h"
#include "widgets/ui/easytableview.h"

namespace {

// The sketch writes a bar's size after the sign of its grade.
bool HasText(const CBase_SGT* drawing, const std::string& text) {
    // A null drawing counts as holding no text. The match is on a substring of any entity's text,
    // so a check for "16@200" passes whatever grade sign comes before the size.
    if (!drawing) return false;
    for (const auto& e : drawing->Entities())
        if (e.text.find(text) != std::string::npos) return true;
    return false;
}

// The calculation with its diagrams reduced to what the pages rely on: the
// diagram drawn says its scale and factor.
class StubJiSuan : public CChenQiJiSuan {
public:
    // Writes one text entity, "jt<a> 1:<scale> x<factor>", from the shared data. The scale is cut
    // to an int, and the factor goes through std::to_string, so 2.5 is written "x2.500000"; that
    // is why the cases match "x2.5" and "x0.0" as substrings. Each call adds to draws, so a test
    // can tell that exactly one redraw happened.
    int DrawResult(int a, CBase_SGT* drawing, int) override {
        const CChenQiData* d = Data();
        ++draws;
        const std::string text = "jt" + std::to_string(a) + " 1:" + std::to_string(static_cast<int>(d->m_fBiLi[a])) +
                                 " x" + std::to_string(d->m_fZhi[a]);
        drawing->Write_Text(0, 0, 3.5f, 0, text.c_str());
        return 1;
    }
    int draws = 0;
};

// Null when the grid's host widget is not an EasyTableView, which is why some tests assert on it
// before use.
EasyTableView* ViewOf(CEasyTableWnd& grid) { return dynamic_cast<EasyTableView*>(grid.Host()); }

class ShelterResultPages : public ::testing::Test {
protected:
    // The result and the calculation both point at the one data object, so the pages, the result
    // parts and the drawn diagram all read and write the same fields. This must happen before Open
    // hands the data to the pages.
    void SetUp() override {
        // Pictures as the program folder holds them.
        std::filesystem::copy(std::string(KV_TEST_FIXTURES) + "/../../resources/pictures", program.path() + "pictures");
        oldSink = kv::err::SetSink(nullptr);
        data.m_strDataName = "CHENQI";
        data.m_strStem = "cq1_CHENQI";
        data.m_strName = "主洞衬砌";
        result.m_pChenQi = &data;
        jisuan.m_pData = &data;
        jisuan.m_pResult = &result;
    }
    // The kind is set before SetParts, and the pages get their data before they are added to the
    // host and it opens. With parts false the result keeps no parts, as before any calculation.
    void Open(int kind, bool parts = true) {
        data.m_CanShu.nType = kind;
        if (parts) result.SetParts();
        peijin.SetData(&data, &jisuan);
        jiantu.SetData(&data, &jisuan);
        host.AddPage(&peijin, "配筋修改");
        host.AddPage(&jiantu, "简图选项");
        host.resize(1100, 720);
        host.Open();
    }
    // The host is closed as cancelled before the sink goes back, so anything it reports on closing
    // still reaches this test's sink.
    void TearDown() override {
        host.Finish(CDlgJiSuan::kCancel);
        kv::err::SetSink(std::move(oldSink));
    }

    // Members are built in declaration order, so this runs first and a Qt application exists
    // before the pages and the host, declared below, are constructed.
    bool app = (kv::test::EnsureQtApp(), true);
    kv::test::WorkFolder work;
    kv::test::ProgramFolder program;
    kv::test::MessageRecorder messages;
    kv::err::Sink oldSink;
    CChenQiData data;
    CChenQiResult result;
    StubJiSuan jisuan;
    CDlgChenQiPeiJin peijin;
    CDlgChenQiJianTu jiantu;
    CDlgJiSuan host;
};

// Kind 1 has three parts of five rows each, which gives 15 rows; the floor's block starts at row
// 11.
TEST_F(ShelterResultPages, TheReinforcementGridShowsEachPartOfTheKind) {
    Open(1);
    EXPECT_EQ(peijin.objectName(), "2228");
    ASSERT_EQ(peijin.m_PeiJin.m_pResult, &result);
    EXPECT_EQ(peijin.m_PeiJin.m_nRowCount, 15);
    EXPECT_EQ(peijin.m_PeiJin.GetCell(11, 1)->GetText(), "底板");
    // The grid's window sits over 2104, the sketch over 2000; button 2005 stays hidden.
    EXPECT_NE(peijin.findChild<QWidget*>("2104")->findChild<EasyTableView*>(), nullptr);
    EXPECT_FALSE(peijin.findChild<QPushButton*>("2005")->isVisible());
    EXPECT_FALSE(peijin.findChild<QPushButton*>("2005")->icon().isNull());
    EXPECT_TRUE(HasText(peijin.Sketch(), "16@200"));
}

// CommitText takes the grid's one-based row and column, while the QTableWidget item is zero-based,
// so (2, 2) and item(1, 1) are the same cell.
TEST_F(ShelterResultPages, ABarBelowTheAreaAndAboveTheRatioIsMagentaWithBothWarnings) {
    Open(0);
    // The calculated area is set above the 11489 mm2 that D32@70 gives, so the area warning shows
    // alongside the ratio warning.
    result.m_Parts[0].m_fAsIn = 20000;
    EasyTableView* view = ViewOf(peijin.m_PeiJin);
    ASSERT_NE(view, nullptr);
    // The crown is 300 thick: D32@70 gives 11489 mm2, 3.83 %.
    ASSERT_TRUE(view->CommitText(2, 2, "D32@70"));
    EXPECT_EQ(result.m_Parts[0].m_szGangJin[0], "D32@70");
    const QTableWidgetItem* item = view->item(1, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->foreground().color(), QColor(255, 0, 255));
    const std::string hint = item->toolTip().toStdString();
    EXPECT_NE(hint.find("配筋率 3.83% > 2.50%！"), std::string::npos) << hint;
    EXPECT_NE(hint.find("配筋面积 11489mm2 < 计算配筋面积 20000mm2！"), std::string::npos) << hint;
    EXPECT_TRUE(HasText(peijin.Sketch(), "32@70"));
}

// Row 10 is the third row of the second part's block, so it edits m_szGangJin[2] of part 1. The
// hint's 524 mm2/m is one 10 mm bar (78.54 mm2) every 150 mm over a metre: 78.54 × 1000 / 150 ≈
// 523.6.
TEST_F(ShelterResultPages, ANewTieTextRedrawsTheSketchAndHints) {
    Open(0);
    const CBase_SGT* before = peijin.Sketch();
    EXPECT_FALSE(HasText(before, "10@150"));
    EasyTableView* view = ViewOf(peijin.m_PeiJin);
    ASSERT_TRUE(view->CommitText(10, 2, "d10@150"));  // the side wall's ties
    EXPECT_EQ(result.m_Parts[1].m_szGangJin[2], "d10@150");
    EXPECT_TRUE(HasText(peijin.Sketch(), "10@150"));
    EXPECT_EQ(view->item(9, 1)->text().toStdString(), "d10@150");
    EXPECT_EQ(view->item(9, 1)->toolTip().toStdString(), "配筋面积为 524mm2/m");
    // A text that is no bar set is refused and changes nothing.
    ASSERT_FALSE(view->CommitText(10, 2, "ten bars"));
    EXPECT_EQ(result.m_Parts[1].m_szGangJin[2], "d10@150");
}

// Without parts the bar cells show "---". After 计算 the three parts fill rows 2, 7 and 12, and row
// 13 is the floor's second bar row.
TEST_F(ShelterResultPages, AfterACalculationTheGridEditsTheNewBars) {
    Open(1, false);
    EXPECT_EQ(peijin.m_PeiJin.GetCell(2, 2)->GetText(), "---");
    host.findChild<QPushButton*>("jisuan")->click();
    ASSERT_EQ(result.m_Parts.size(), 3u);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(peijin.m_PeiJin.GetCell(2 + 5 * p, 2)->GetText(), result.m_Parts[p].m_szGangJin[0]) << p;
    ASSERT_TRUE(ViewOf(peijin.m_PeiJin)->CommitText(13, 2, "D22@100"));  // the floor, outer bars
    EXPECT_EQ(result.m_Parts[2].m_szGangJin[1], "D22@100");
}

// Each case checks both the grid's own row count and the view's row count, so the rows the view
// shows are rebuilt along with the grid when the diagram changes.
TEST_F(ShelterResultPages, TheOptionRowsFollowTheDiagramShown) {
    Open(1);
    const struct {
        int diagram;
        std::vector<std::string> labels;
    } cases[] = {{0, {"简图比例", "绘制荷载"}},
                 {4, {"简图比例", "弯矩值放大系数"}},
                 {9, {"简图比例"}},
                 {1, {"简图比例", "变形值放大系数"}}};
    for (const auto& c : cases) {
        host.SelectDiagram(c.diagram);
        EXPECT_EQ(data.m_nCurJt, c.diagram);
        std::vector<std::string> labels;
        for (int r = 1; r <= jiantu.m_JianTu.m_nRowCount; ++r) labels.push_back(jiantu.m_JianTu.GetCell(r, 1)->GetText());
        EXPECT_EQ(labels, c.labels) << c.diagram;
        EXPECT_EQ(ViewOf(jiantu.m_JianTu)->rowCount(), static_cast<int>(c.labels.size())) << c.diagram;
    }
}

// Each case selects its diagram, then commits once, and expects the field pointed to to hold the
// value and exactly one more draw. The diagram-0 case expects a scale of 100 that the test never
// sets.
TEST_F(ShelterResultPages, ANewScaleOrFactorGoesIntoTheDataAndRedrawsTheDiagram) {
    Open(1);
    const struct {
        int diagram, row;
        const char* text;
        const float* field;
        float value;
        const char* drawn;
    } cases[] = {
        {4, 1, "200", &data.m_fBiLi[4], 200, "jt4 1:200"},
        {4, 2, "2.5", &data.m_fZhi[4], 2.5f, "x2.5"},
        {9, 1, "50", &data.m_fBiLi[9], 50, "jt9 1:50"},
        {0, 2, "0 不绘制", &data.m_fZhi[0], 0, "jt0 1:100 x0.0"},
    };
    for (const auto& c : cases) {
        host.SelectDiagram(c.diagram);
        const int draws = jisuan.draws;
        ASSERT_TRUE(ViewOf(jiantu.m_JianTu)->CommitText(c.row, 2, QString::fromUtf8(c.text))) << c.text;
        EXPECT_EQ(*c.field, c.value) << c.text;
        EXPECT_EQ(jisuan.draws, draws + 1) << c.text;
        EXPECT_TRUE(HasText(host.DiagramDrawing(), c.drawn)) << c.text;
    }
    // A scale under 10 is refused with the range message; nothing is redrawn.
    const int draws = jisuan.draws;
    EXPECT_FALSE(ViewOf(jiantu.m_JianTu)->CommitText(1, 2, "5"));
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(jisuan.draws, draws);
}

// Return is sent to each page in turn, and the host must still be visible after both.
TEST_F(ShelterResultPages, EnterOnAPageLeavesTheHostOpen) {
    Open(1);
    for (QWidget* page : {static_cast<QWidget*>(&peijin), static_cast<QWidget*>(&jiantu)}) {
        QTest::keyClick(page, Qt::Key_Return);
        EXPECT_TRUE(host.isVisible()) << page->objectName().toStdString();
    }
}

// Pictures of the pages and the review, kept when KV_SCREENSHOT_DIR is set.
TEST_F(ShelterResultPages, Screenshots) {
    const char* folder = std::getenv("KV_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "KV_SCREENSHOT_DIR not set";
    const QDir dir(QString::fromLocal8Bit(folder));
    ASSERT_TRUE(QDir().mkpath(dir.absolutePath()));
    Open(1);
    result.m_Parts[0].m_fAsIn = 20000;
    ViewOf(peijin.m_PeiJin)->CommitText(2, 2, "D32@70");
    host.Tabs()->setCurrentIndex(0);
    host.SelectDiagram(9);
    QTest::qWait(200);
    EXPECT_TRUE(host.grab().save(dir.absoluteFilePath("shelter-peijin.png")));
    host.Tabs()->setCurrentIndex(1);
    host.SelectDiagram(0);
    QTest::qWait(200);
    EXPECT_TRUE(host.grab().save(dir.absoluteFilePath("shelter-jiantu.png")));
    CDlgChenQiDaoRu review(nullptr, &data);
    review.show();
    QTest::qWait(200);
    EXPECT_TRUE(review.grab().save(dir.absoluteFilePath("shelter-daoru.png")));
}

}  // namespace
