#include "widgets/ui/messagewnd.h"

#include "base/error.h"
#include "support/qt_app.h"

#include <QApplication>
#include <QBrush>
#include <QListView>
#include <QTest>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

QApplication& App() { return kv::test::EnsureQtApp(); }

QStringList Lines(const CMessageWnd& wnd) {
    QStringList out;
    for (int i = 0; i < wnd.LineCount(); ++i) out << wnd.LineText(i);
    return out;
}

TEST(MessageWindow, ShowsTheRunsLinesAndComesUpWhenAskedOrOnProblems) {
    App();
    QWidget owner;
    CMessageWnd* wnd = InstallMessageWindow(&owner);
    JS_ERROR_CODE = 0;

    tell_error(-1111, "");
    tell_error1(1, "第%d次迭代", 3);  // progress lines do not pop the window up
    EXPECT_FALSE(wnd->isVisible());
    tell_error(-8899, "");             // a run without problems ends quietly
    EXPECT_FALSE(wnd->isVisible());

    tell_error(101, "配筋率大于1.5% !\n");
    EXPECT_TRUE(wnd->isVisible());
    EXPECT_EQ(Lines(*wnd), (QStringList{"第3次迭代", "配筋率大于1.5% !"}));
    EXPECT_EQ(wnd->LineColour(1), QColor(0, 0, 200));

    wnd->hide();
    tell_error(-1111, "");  // a new run empties the window
    EXPECT_TRUE(Lines(*wnd).isEmpty());
    tell_error(201, "数据错误");
    EXPECT_EQ(JS_ERROR_CODE, 201);
    EXPECT_EQ(wnd->LineColour(0), QColor(200, 0, 0));
    wnd->hide();
    tell_error(-8899, "");  // the end of a run with an error brings it up
    EXPECT_TRUE(wnd->isVisible());

    wnd->hide();
    tell_error(0, " \n");  // the show-messages command
    EXPECT_TRUE(wnd->isVisible());
    EXPECT_EQ(wnd->LineCount(), 1);  // a blank notice adds no line
    JS_ERROR_CODE = 0;
}

TEST(MessageWindow, ABurstOfLinesEndsWithTheLastLineInView) {
    App();
    QWidget owner;
    CMessageWnd* wnd = InstallMessageWindow(&owner);
    wnd->show();
    for (int i = 1; i <= 300; ++i) tell_error1(kv::err::kProgress, "第%d次迭代", i);
    QTest::qWait(3 * kLineBurstMs);  // the burst reaches the list
    QListView* list = wnd->List();
    ASSERT_EQ(wnd->LineCount(), 300);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(list->model()->index(299, 0))));
    EXPECT_FALSE(list->viewport()->rect().intersects(list->visualRect(list->model()->index(0, 0))));
}

TEST(MessageWindow, EveryLineShowsWholeAndATextOfSeveralLinesTakesARowALine) {
    App();
    QWidget owner;
    CMessageWnd* wnd = InstallMessageWindow(&owner);
    wnd->show();
    const QString wide = QString("梁号: 16380   左节点号: 8279 右节点号: 8280 梁宽: 200(mm) 梁高: 400(mm) ").repeated(3);
    tell_error(kv::err::kProgress, "短");
    tell_error(kv::err::kProgress, wide.toStdString());
    tell_error(kv::err::kWarning, "第一行\n第二行\n");
    EXPECT_EQ(Lines(*wnd), (QStringList{"短", wide, "第一行", "第二行"}));
    QTest::qWait(3 * kLineBurstMs);
    QListView* list = wnd->List();
    const int needed = list->fontMetrics().horizontalAdvance(wide);
    for (int row : {0, 1}) EXPECT_GE(list->visualRect(list->model()->index(row, 0)).width(), needed) << "row " << row;
    EXPECT_EQ(wnd->LineColour(3), QColor(0, 0, 200));
    EXPECT_EQ(list->model()->index(3, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 200));
}

// A window of at most eight lines: when more come, the oldest go down to seven.
TEST(MessageWindow, HoldsItsMostLinesAndDropsTheOldest) {
    struct Case {
        std::vector<int> bursts;  // lines numbered from 1 on, sent in bursts of these sizes
        int first, last;          // the lines kept
    };
    const Case cases[] = {
        {{3}, 1, 3},
        {{8}, 1, 8},
        {{5, 3}, 1, 8},
        {{5, 4}, 3, 9},
        {{5, 4, 1, 1}, 5, 11},
        {{12}, 6, 12},
    };
    for (const Case& c : cases) {
        CMessageLines lines(nullptr, 8);
        int next = 1;
        for (int burst : c.bursts) {
            std::vector<std::pair<QString, int>> sent;
            for (int i = 0; i < burst; ++i, ++next) sent.emplace_back(QString("第%1行").arg(next), next * 10);
            lines.Append(sent);
        }
        QStringList kept, expected;
        for (int row = 0; row < lines.rowCount(); ++row) {
            kept << lines.Text(row);
            EXPECT_EQ(lines.Code(row), lines.Text(row).mid(1).chopped(1).toInt() * 10) << "the code stays with its line";
        }
        for (int line = c.first; line <= c.last; ++line) expected << QString("第%1行").arg(line);
        EXPECT_EQ(kept, expected) << c.bursts.size() << " bursts";
    }
}

TEST(MessageWindow, TheChannelKeepsWorkingAfterTheWindowIsGone) {
    App();
    {
        QWidget owner;
        InstallMessageWindow(&owner);
    }
    kv::err::ClearRecentLines();
    tell_error(0, "after");
    ASSERT_FALSE(kv::err::RecentLines().empty());
    EXPECT_EQ(kv::err::RecentLines().back().text, "after");
}

}  // namespace
