// The calculation host over a small module of the test's own: its pages, its
// 计算 road, its diagram list and how it ends.
#include "widgets/ui/dlgjisuan.h"

#include "base/jsdata.h"
#include "drawing/base_sgt.h"
#include "support/qt_app.h"
#include "support/work_folder.h"
#include "widgets/easytable.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Every fake page and the fake calculation append to this shared log in the order the host calls
// them. Module's constructor clears it, and tests clear it again just before the step they
// compare.
std::vector<std::string> g_log;  // what the pages and the calculation were asked, in order

// The tests expect the host to read and write this record at t_FAKE.DAT, which matches the stem
// and data name set below. The title becomes the host's window title.
class FakeData : public CJsDataBase {
public:
    FakeData() {
        m_strStem = "t";
        m_strDataName = "FAKE";
        m_strTitle = "试算";
        // The two diagram titles set here are what the host lists as its diagrams, in this order.
        m_nJtNum = 2;
        SetJt(0, "弯矩图", "", "");
        SetJt(1, "配筋图", "", "");
    }
    using CJsDataBase::LoadData;
    using CJsDataBase::SaveData;
    // Returns 1 only when all three numbers are read. The damaged line "FAKE 1 2" gives fscanf a
    // count of 2, so the load reports failure, and the host's handling of an unreadable file
    // depends on that.
    int LoadData(const char* path) override {
        std::FILE* fp = std::fopen(path, "r");
        if (!fp) return 0;
        const int n = std::fscanf(fp, "FAKE %f %f %f", &scale[0], &scale[1], &scale[2]);
        std::fclose(fp);
        return n == 3;
    }
    // %g writes 7.0f as "7", so the expected file text is "FAKE 1 2 7\n" with no decimals.
    int SaveData(const char* path) override {
        std::FILE* fp = std::fopen(path, "w");
        if (!fp) return 0;
        std::fprintf(fp, "FAKE %g %g %g\n", scale[0], scale[1], scale[2]);
        std::fclose(fp);
        return 1;
    }
    // scale[0] is never drawn. Diagram 1, for example, reads scale[2].
    float scale[3] = {10, 20, 30};  // [1 + k] diagram k
};

class FakeResult : public CJsResultBase {
public:
    // Succeeds only when one integer follows "RES". A missing file returns 0 without touching
    // bars.
    int LoadData(const char* path) override {
        std::FILE* fp = std::fopen(path, "r");
        if (!fp) return 0;
        const int n = std::fscanf(fp, "RES %d", &bars);
        std::fclose(fp);
        return n == 1;
    }
    int SaveData(const char* path) override {
        std::FILE* fp = std::fopen(path, "w");
        if (!fp) return 0;
        std::fprintf(fp, "RES %d\n", bars);
        std::fclose(fp);
        return 1;
    }
    int bars = 0;  // what a page may edit in the results
};

// CheckData always accepts, so each 计算 click reaches JiSuan.
class FakeCalc : public CJiSuanBase {
public:
    int CheckData() override { return 1; }
    // Logs the run and returns works. On failure it first writes 99 into the result, so the tests
    // can see whether the host throws away the numbers of a failed run.
    int JiSuan() override {
        g_log.push_back("JiSuan");
        // A run that fails may have worked out some numbers first.
        if (!works) static_cast<FakeResult*>(m_pResult)->bars = 99;
        return works;
    }
    // Records which diagram was drawn and at what scale, so the redraw test can tell a draw of
    // diagram 1 at scale 100 from any other draw. The line length 1000 / s makes the drawing
    // depend on the scale.
    int DrawResult(int k, CBase_SGT* drawing, int) override {
        const float s = static_cast<FakeData*>(m_pData)->scale[1 + k];
        drawn.push_back({k, s});
        drawing->Write_Line(0, 0, 0, 1000 / s, 0, 0, 1.0f, "0", "BYLAYER", "BYLAYER");
        return 1;
    }
    // The report and summary succeed with no output, so only JiSuan's return decides whether the
    // run failed.
    int WriteJss(int, kv::report::CRTF*) override { return 1; }
    int WritePrompt() override { return 1; }
    int works = 1;
    std::vector<std::pair<int, float>> drawn;
};

// All pages share one data record and one calculation. Each callback logs "name what" and returns
// 1, so the log shows the host's call order across the pages.
class FakePage : public CDlgBase {
public:
    FakePage(std::string name, FakeData* data, FakeCalc* calc) : name_(std::move(name)), data_(data), calc_(calc) {}
    CJsDataBase* GetJsDataBase() override { return data_; }
    CJsResultBase* GetJsResultBase() override { return calc_->m_pResult; }
    CJiSuanBase* GetJiSuanBase() override { return calc_; }
    int RefreshDlg() override { return Log("RefreshDlg"); }
    // clear is logged as given. The tests expect 0 after a successful run and 1 after a failed
    // one.
    int LoadPrompt(int clear) override { return Log("LoadPrompt(" + std::to_string(clear) + ")"); }
    int AfterJisuan() override { return Log("AfterJisuan"); }

private:
    int Log(const std::string& what) {
        g_log.push_back(name_ + " " + what);
        return 1;
    }
    std::string name_;
    FakeData* data_;
    FakeCalc* calc_;
};

// Joins the calculation to the data and the result, and the result to the data. It then adds the
// three pages in tab order. Members are built in declaration order, and host is declared last, so
// it is destroyed before the pages and records it points to.
struct Module {
    Module() {
        g_log.clear();
        calc.m_pData = &data;
        calc.m_pResult = &result;
        result.m_pData = &data;
        host.AddPage(&input, "输入");
        host.AddPage(&rebar, "配筋");
        host.AddPage(&diagram, "简图");
    }
    // The comma expression runs EnsureQtApp during member initialisation, before the pages and the
    // host, which are widgets, are constructed.
    bool app = (kv::test::EnsureQtApp(), true);  // before the widgets
    kv::test::WorkFolder work;
    FakeData data;
    FakeResult result;
    FakeCalc calc;
    // All three pages point at the same data and calculation. Only their names differ in the log.
    FakePage input{"input", &data, &calc}, rebar{"rebar", &data, &calc}, diagram{"diagram", &data, &calc};
    CDlgJiSuan host;
};

}  // namespace

// Page(29) being the last page added assumes kMaxPages is 30. A null page is refused even by an
// empty register.
TEST(CPageRegister, RefusesAPageBeyondItsSize) {
    kv::test::EnsureQtApp();
    CPageRegister pages;
    std::vector<std::unique_ptr<QWidget>> made;
    for (int k = 0; k < CPageRegister::kMaxPages; ++k) {
        made.push_back(std::make_unique<QWidget>());
        ASSERT_TRUE(pages.Add(made.back().get(), "页" + std::to_string(k)));
    }
    QWidget extra;
    EXPECT_FALSE(pages.Add(&extra, "多余"));
    EXPECT_FALSE(CPageRegister().Add(nullptr, "空"));
    EXPECT_EQ(pages.Count(), CPageRegister::kMaxPages);
    EXPECT_EQ(pages.Page(29), made.back().get());
}

// Each 门 or 框 takes three bytes in UTF-8. The Chinese case therefore keeps 72 bytes and the mixed
// case 73, and the cut falls back to the last whole character instead of splitting one.
TEST(CPageRegister, CutsALongNameOnAWholeCharacter) {
    kv::test::EnsureQtApp();
    std::string chinese, mixed = "a", ascii(60, 'x');
    for (int k = 0; k < 30; ++k) chinese += "门";
    for (int k = 0; k < 30; ++k) mixed += "框";
    const struct {
        std::string name, kept;
    } cases[] = {
        {"基本信息", "基本信息"},
        {chinese, chinese.substr(0, 24 * 3)},  // 24 characters take 48 bytes; a 25th would split
        {mixed, mixed.substr(0, 1 + 24 * 3)},  // 1 + 48 bytes: exactly full
        {ascii, ascii.substr(0, CPageRegister::kMaxNameBytes)},
    };
    // Each case uses a fresh register, so its name is always at index 0.
    for (const auto& c : cases) {
        CPageRegister pages;
        QWidget page;
        ASSERT_TRUE(pages.Add(&page, c.name));
        EXPECT_EQ(pages.Name(0), c.kept) << c.name;
    }
}

// Module has already added three pages, so the loop fills the host exactly to kMaxPages before the
// extra page is refused.
TEST(CDlgJiSuan, ShowsThePagesAsTabsInTheirOrderAndRefusesAnExtraOne) {
    Module m;
    std::vector<std::unique_ptr<FakePage>> more;
    for (int k = 3; k < CPageRegister::kMaxPages; ++k) {
        more.push_back(std::make_unique<FakePage>("p", &m.data, &m.calc));
        ASSERT_TRUE(m.host.AddPage(more.back().get(), "页"));
    }
    FakePage extra("extra", &m.data, &m.calc);
    EXPECT_FALSE(m.host.AddPage(&extra, "多余"));
    m.host.Open();
    ASSERT_EQ(m.host.Tabs()->count(), CPageRegister::kMaxPages);
    EXPECT_EQ(m.host.Tabs()->tabText(0), "输入");
    EXPECT_EQ(m.host.Tabs()->tabText(1), "配筋");
    EXPECT_EQ(m.host.Tabs()->widget(2), &m.diagram);
    EXPECT_EQ(m.host.windowTitle(), "试算");
    // Ending the host also writes the data file into the work folder, as the next test shows.
    m.host.Finish(CDlgJiSuan::kCancel);
}

TEST(CDlgJiSuan, ReadsTheDataFileOnOpeningAndWritesItOnEveryEnding) {
    const struct {
        const char* how;
        int expected;
    } endings[] = {{"返回", CDlgJiSuan::kOk}, {"Esc", CDlgJiSuan::kCancel}, {"close", CDlgJiSuan::kCancel}};
    for (const auto& e : endings) {
        Module m;
        // This must be written before Open, because Open reads the file.
        m.work.Write("t_FAKE.DAT", "FAKE 1 2 3\n");
        m.host.Open();
        EXPECT_EQ(m.data.scale[2], 3.0f) << e.how;
        m.data.scale[2] = 7;
        const std::string how = e.how;
        if (how == "返回")
            m.host.findChild<QPushButton*>("back")->click();
        else if (how == "Esc")
            QTest::keyClick(&m.host, Qt::Key_Escape);
        else
            m.host.close();
        // The host has already ended, so this second Finish keeps the first result instead of
        // replacing it with kOk.
        EXPECT_EQ(m.host.Finish(CDlgJiSuan::kOk), e.expected) << e.how;  // already ended: stays
        EXPECT_EQ(m.work.Read("t_FAKE.DAT"), "FAKE 1 2 7\n") << e.how;
    }
}

// The zero-delay timer fires only once DoModal's event loop is running. By then the host is the
// active modal widget and its tabs exist. Clicking 返回 ends the loop, so DoModal returns kOk.
TEST(CDlgJiSuan, DoModalRunsTheHostAsTheModalWindowUntilItEnds) {
    Module m;
    QWidget* modal = nullptr;
    bool pagesMade = false;
    QTimer::singleShot(0, [&] {
        modal = QApplication::activeModalWidget();
        pagesMade = m.host.Tabs()->count() == 3;
        m.host.findChild<QPushButton*>("back")->click();
    });
    EXPECT_EQ(m.host.DoModal(), CDlgJiSuan::kOk);
    EXPECT_EQ(modal, &m.host) << "the windows behind it take no input while it runs";
    EXPECT_TRUE(pagesMade);
    EXPECT_FALSE(m.host.isVisible());
}

// The result file is written back even on kCancel, so an edit made on a page is kept.
TEST(CDlgJiSuan, ReadsTheResultFileOnOpeningAndWritesItBackOnClosing) {
    Module m;
    m.work.Write("t_FAKE.RES", "RES 12\n");
    m.host.Open();
    EXPECT_EQ(m.result.bars, 12);
    m.result.bars = 16;  // a bar edited on a page
    m.host.Finish(CDlgJiSuan::kCancel);
    EXPECT_EQ(m.work.Read("t_FAKE.RES"), "RES 16\n");
}

// With no result file and no 计算 run, the stale bars value must not reach a result file. The data
// file is still written.
TEST(CDlgJiSuan, WritesNoResultFileForAnItemNeverCalculated) {
    Module m;
    m.result.bars = 9;  // left from another item
    m.host.Open();
    m.host.Finish(CDlgJiSuan::kOk);
    EXPECT_FALSE(m.work.Exists("t_FAKE.RES"));
    EXPECT_TRUE(m.work.Exists("t_FAKE.DAT"));
}

TEST(CDlgJiSuan, ADataFileItCannotReadIsLeftAsItIsUnlessTheUserCalculates) {
    const std::string damaged = "FAKE 1 2\n";  // cut short
    {
        Module m;
        m.work.Write("t_FAKE.DAT", damaged);
        // Loading fails on the short line, so closing must leave the file as it was.
        m.host.Open();
        m.host.Finish(CDlgJiSuan::kOk);
        EXPECT_EQ(m.work.Read("t_FAKE.DAT"), damaged) << "closing wrote another item's values over it";
    }
    {
        // 计算 writes what the pages hold, on purpose; from then on the file is this item's.
        Module m;
        m.work.Write("t_FAKE.DAT", damaged);
        m.host.Open();
        m.data.scale[2] = 5;
        m.host.findChild<QPushButton*>("jisuan")->click();
        m.data.scale[2] = 6;
        m.host.Finish(CDlgJiSuan::kCancel);
        // A position of 0 means the file starts with "FAKE". Only that prefix and the later edit
        // are checked.
        EXPECT_EQ(m.work.Read("t_FAKE.DAT").rfind("FAKE", 0), 0u);
        EXPECT_NE(m.work.Read("t_FAKE.DAT").find(" 6"), std::string::npos);
    }
}

// A Return press must leave the host open, so no default button may end it.
TEST(CDlgJiSuan, EnterOnTheHostEndsNothing) {
    Module m;
    m.host.Open();
    QTest::keyClick(&m.host, Qt::Key_Return);
    EXPECT_TRUE(m.host.isVisible());
    m.host.Finish(CDlgJiSuan::kCancel);
}

// The expected order is JiSuan once, then each page's LoadPrompt in tab order, then each
// AfterJisuan, then each RefreshDlg. A successful run also writes the result file and one DXF per
// diagram, named t_FAKE_<k>.DXF.
TEST(CDlgJiSuan, JiSuanRunsTheRoadThenEveryPagesSummaryAndRefresh) {
    Module m;
    m.work.Write("t_FAKE.DAT", "FAKE 1 2 3\n");
    m.host.Open();
    m.data.scale[0] = 5;  // changed on a page: the road must not read it back from the older file
    g_log.clear();
    m.host.findChild<QPushButton*>("jisuan")->click();
    // Still 5 after the run, so the road used the value in memory and did not reload the data file
    // holding 1.
    EXPECT_EQ(m.data.scale[0], 5.0f);
    const std::vector<std::string> expected = {
        "JiSuan",
        "input LoadPrompt(0)", "rebar LoadPrompt(0)", "diagram LoadPrompt(0)",
        "input AfterJisuan", "rebar AfterJisuan", "diagram AfterJisuan",
        "input RefreshDlg", "rebar RefreshDlg", "diagram RefreshDlg",
    };
    EXPECT_EQ(g_log, expected);
    EXPECT_TRUE(m.work.Exists("t_FAKE.RES"));
    EXPECT_TRUE(m.work.Exists("t_FAKE_0.DXF"));
    EXPECT_TRUE(m.work.Exists("t_FAKE_1.DXF"));

    // A failed calculation empties the summary and is not followed up.
    m.calc.works = 0;
    g_log.clear();
    m.host.findChild<QPushButton*>("jisuan")->click();
    const std::vector<std::string> failed = {
        "JiSuan", "input LoadPrompt(1)", "rebar LoadPrompt(1)", "diagram LoadPrompt(1)",
        "input RefreshDlg", "rebar RefreshDlg", "diagram RefreshDlg",
    };
    EXPECT_EQ(g_log, failed);
    m.host.Finish(CDlgJiSuan::kCancel);
}

// The numbers of a failed run are never shown nor kept: the item's results
// come back from its file, and an item without one shows no diagram and
// writes no result file.
TEST(CDlgJiSuan, AFailedRunLeavesNoneOfItsNumbers) {
    // The failed run set bars to 99. With an earlier result file, bars returns to 12, both
    // diagrams stay listed and the file is unchanged. Without one, no diagram is listed or drawn
    // and no file appears.
    for (const bool calculatedBefore : {true, false}) {
        SCOPED_TRACE(calculatedBefore ? "an item calculated before" : "an item never calculated");
        Module m;
        if (calculatedBefore) m.work.Write("t_FAKE.RES", "RES 12\n");
        m.host.Open();
        m.calc.works = 0;
        m.host.findChild<QPushButton*>("jisuan")->click();
        if (calculatedBefore) {
            EXPECT_EQ(m.result.bars, 12);
        }
        EXPECT_EQ(m.host.DiagramList()->count(), calculatedBefore ? 2 : 0);
        EXPECT_EQ(m.host.DiagramDrawing() != nullptr, calculatedBefore);
        m.host.Finish(CDlgJiSuan::kCancel);
        if (calculatedBefore) {
            EXPECT_EQ(m.work.Read("t_FAKE.RES"), "RES 12\n");
        } else {
            EXPECT_FALSE(m.work.Exists("t_FAKE.RES"));
        }
    }
}

// Both diagram titles are listed right after Open, even with no result file.
TEST(CDlgJiSuan, APagesRedrawMessageDrawsTheSelectedDiagramAtItsScale) {
    Module m;
    m.host.Open();
    ASSERT_EQ(m.host.DiagramList()->count(), 2);
    EXPECT_EQ(m.host.DiagramList()->item(1)->text(), "配筋图");
    m.host.SelectDiagram(1);
    // Selecting may already have drawn, so the list is cleared and only the redraw message's draw
    // is counted.
    m.calc.drawn.clear();
    m.data.scale[2] = 100;
    m.diagram.SendToOwner(kTableRedraw);
    ASSERT_EQ(m.calc.drawn.size(), 1u);
    // Diagram 1 reads scale[2], so the recorded pair is (1, 100).
    EXPECT_EQ(m.calc.drawn[0], std::make_pair(1, 100.0f));
    ASSERT_NE(m.host.DiagramDrawing(), nullptr);
    m.data.scale[2] = 50;  // other messages leave the drawing alone
    m.diagram.SendToOwner(kTableRefill);
    EXPECT_EQ(m.calc.drawn.size(), 1u);
    m.host.Finish(CDlgJiSuan::kCancel);
}
