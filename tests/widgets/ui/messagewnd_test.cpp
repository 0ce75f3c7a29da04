#include "widgets/ui/messagewnd.h"

#include "base/error.h"
#include "platform/services.h"
#include "platform/ui/qtservices.h"
#include "support/qt_app.h"
#include "widgets/ui/ddx.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBrush>
#include <QDialog>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

QApplication& App() { return kv::test::EnsureQtApp(); }

QStringList Lines(const CMessageWnd& wnd) {
    QStringList out;
    for (int i = 0; i < wnd.LineCount(); ++i) out << wnd.LineText(i);
    return out;
}

// The window comes up at its next burst of lines.
bool ComesUp(const CMessageWnd& wnd) {
    return QTest::qWaitFor([&] { return wnd.isVisible(); }, 20 * kLineBurstMs);
}

// Stays as it is for a few bursts.
bool StaysHidden(const CMessageWnd& wnd) {
    QTest::qWait(3 * kLineBurstMs);
    return !wnd.isVisible();
}

TEST(MessageWindow, ShowsTheRunsLinesAndComesUpWhenAskedOrOnProblems) {
    App();
    QWidget owner;
    CMessageWnd* wnd = InstallMessageWindow(&owner);
    JS_ERROR_CODE = 0;

    tell_error(-1111, "");
    tell_error1(1, "第%d次迭代", 3);  // progress lines do not pop the window up
    EXPECT_TRUE(StaysHidden(*wnd));
    tell_error(-8899, "");             // a run without problems ends quietly
    EXPECT_TRUE(StaysHidden(*wnd));

    tell_error(101, "配筋率大于1.5% !\n");
    // Shown from the event loop, where it is painted, not while the lines are
    // delivered (the window's thread may go on working).
    EXPECT_FALSE(wnd->isVisible());
    EXPECT_TRUE(ComesUp(*wnd));
    EXPECT_EQ(Lines(*wnd), (QStringList{"第3次迭代", "配筋率大于1.5% !"}));
    EXPECT_EQ(wnd->LineColour(1), QColor(0, 0, 200));

    wnd->hide();
    tell_error(-1111, "");  // a new run empties the window
    EXPECT_TRUE(Lines(*wnd).isEmpty());
    tell_error(201, "数据错误");
    EXPECT_EQ(JS_ERROR_CODE, 201);
    EXPECT_EQ(wnd->LineColour(0), QColor(200, 0, 0));
    EXPECT_TRUE(ComesUp(*wnd));
    wnd->hide();
    // The end of an item's run: its results come next, and the lines that
    // had something to say brought the window up as they came.
    tell_error(-8899, "");
    EXPECT_TRUE(StaysHidden(*wnd));

    tell_error(0, " \n");  // the show-messages command
    EXPECT_TRUE(ComesUp(*wnd));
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
    QAbstractItemView* list = wnd->List();
    ASSERT_EQ(wnd->LineCount(), 300);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(list->model()->index(299, 0))));
    EXPECT_FALSE(list->viewport()->rect().intersects(list->visualRect(list->model()->index(0, 0))));
}

// The lines a run told are in the list, the last in view, when its results
// come: a burst after them would take the window's thread from the results.
TEST(MessageWindow, TheLinesOfARunAreInTheListWhenItsResultsCome) {
    App();
    QWidget owner;
    CMessageWnd* wnd = InstallMessageWindow(&owner);
    wnd->show();
    const auto* list = wnd->findChild<QAbstractItemView*>("lines");
    ASSERT_NE(list, nullptr);
    for (int i = 1; i <= 300; ++i) tell_error1(kv::err::kProgress, "第%d次迭代", i);
    ASSERT_EQ(list->model()->rowCount(), 0) << "the lines are not waiting for their burst";
    MessageWindowBehindResults();
    EXPECT_EQ(list->model()->rowCount(), 300);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(list->model()->index(299, 0))));
}

// The keys of a list: Home and End go to the first and the last line, the
// page keys a page, and Tab leaves the lines for the buttons.
TEST(MessageWindow, TheKeysMoveAlongTheLinesAsInAList) {
    App();
    QWidget owner;
    CMessageWnd* wnd = InstallMessageWindow(&owner);
    wnd->show();
    for (int i = 1; i <= 200; ++i) tell_error1(kv::err::kProgress, "第%d次迭代", i);
    QAbstractItemView* list = wnd->List();
    list->setFocus();
    list->setCurrentIndex(list->model()->index(50, 0));
    const auto row = [&] { return list->currentIndex().row(); };
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(row(), 199);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(list->model()->index(199, 0))));
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(row(), 0);
    QTest::keyClick(list, Qt::Key_PageDown);
    EXPECT_GT(row(), 1);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_PageUp);
    EXPECT_EQ(row(), 0);
    QTest::keyClick(list, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 200);
    list->setCurrentIndex(list->model()->index(10, 0));
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_EQ(row(), 10) << "Tab walks the lines";
    EXPECT_NE(wnd->focusWidget(), list) << "Tab stays in the lines";
}

// The mouse picks lines as in a list: a click takes the line under it, a
// click with Shift the lines from the last one to it, with Ctrl that line in or
// out, a drag the lines it passes; the scroll bar brings its lines into
// the rows where they are drawn and clicked, in a list of any length.
TEST(MessageWindow, TheMouseAndTheScrollBarPickTheLinesUnderThem) {
    App();
    QWidget owner;
    CMessageWnd* wnd = InstallMessageWindow(&owner);
    wnd->show();
    for (int i = 0; i < 50'000; ++i) tell_error1(kv::err::kProgress, "第%d次迭代", i);
    QAbstractItemView* list = wnd->List();
    QWidget* rows = list->viewport();
    const auto rowAt = [&](int row) { return list->visualRect(list->model()->index(row, 0)).center(); };
    const auto selected = [&] {
        std::vector<int> out;
        for (const QModelIndex& index : list->selectionModel()->selectedRows()) out.push_back(index.row());
        std::sort(out.begin(), out.end());
        return out;
    };
    for (const int top : {0, 1, 20'000, 49'990}) {
        SCOPED_TRACE(top);
        list->scrollTo(list->model()->index(top, 0), QAbstractItemView::PositionAtTop);
        const int first = list->indexAt(QPoint(1, 1)).row();
        if (top < 49'000) EXPECT_EQ(first, top);
        else EXPECT_EQ(list->visualRect(list->model()->index(49'999, 0)).bottom(), rows->rect().bottom()) << "at the end";
        EXPECT_EQ(list->model()->index(first, 0).data().toString(), QString("第%1次迭代").arg(first));
        EXPECT_EQ(list->indexAt(rowAt(first + 2)).row(), first + 2);
        QTest::mouseClick(rows, Qt::LeftButton, {}, rowAt(first + 1));
        EXPECT_EQ(list->currentIndex().row(), first + 1);
        EXPECT_EQ(selected(), std::vector<int>{first + 1});
        QTest::mouseClick(rows, Qt::LeftButton, Qt::ShiftModifier, rowAt(first + 4));
        EXPECT_EQ(selected(), (std::vector<int>{first + 1, first + 2, first + 3, first + 4}));
        QTest::mouseClick(rows, Qt::LeftButton, Qt::ControlModifier, rowAt(first + 3));
        EXPECT_EQ(selected(), (std::vector<int>{first + 1, first + 2, first + 4}));
    }
    // A drag from the second line to the last, let go below it.
    tell_error(kv::err::kClearWindow, "");
    for (int i = 0; i < 4; ++i) tell_error1(kv::err::kProgress, "第%d次迭代", i);
    list = wnd->List();
    QTest::mousePress(rows, Qt::LeftButton, {}, rowAt(1));
    QTest::mouseMove(rows, rowAt(3));
    QTest::mouseRelease(rows, Qt::LeftButton, {}, QPoint(rowAt(1).x(), rows->height() - 2));
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3}));
}

// The window draws its rows itself (its view keeps nothing for each of them):
// they look as a table without headers or grid draws the same lines, in rows
// as high and a column as wide, scrolled alike, with the same lines selected
// and current, with the focus and without.
TEST(MessageWindow, TheRowsAreDrawnAsATableDrawsThem) {
    App();
    QWidget owner;
    CMessageWnd* wnd = InstallMessageWindow(&owner);
    wnd->resize(420, 260);
    wnd->show();
    const int codes[] = {kv::err::kProgress, kv::err::kWarning, kv::err::kDesignError, kv::err::kFailure};
    for (int i = 0; i < 300; ++i)
        tell_error1(codes[i % 4], i == 150 ? "第%d行 梁号: 16380 左节点号: 8279 右节点号: 8280 梁宽: 200(mm) 梁高: 400(mm)"
                                           : "第%d行",
                    i);
    QAbstractItemView* list = wnd->List();
    // On a busy machine the last burst may come late: the table is set up
    // only once every line is in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() >= 300; }, 10000));
    // The burst that took them in scrolls to the newest line when its timer
    // comes, which may be late too: the view is scrolled here only after it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QScrollBar* bar = list->verticalScrollBar();
            return bar->maximum() > 0 && bar->value() == bar->maximum();
        },
        10000));
    QCoreApplication::processEvents();
    list->selectionModel()->select(QItemSelection(list->model()->index(140, 0), list->model()->index(143, 0)),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->selectionModel()->setCurrentIndex(list->model()->index(142, 0), QItemSelectionModel::NoUpdate);
    const QRect cell = list->visualRect(list->model()->index(0, 0));

    QTableView table;
    table.setFont(list->font());
    table.setModel(list->model());
    table.setSelectionModel(list->selectionModel());
    table.setItemDelegate(list->itemDelegate());
    table.horizontalHeader()->hide();
    table.verticalHeader()->hide();
    table.setShowGrid(false);
    table.setWordWrap(false);
    table.verticalHeader()->setMinimumSectionSize(1);
    table.verticalHeader()->setDefaultSectionSize(cell.height());
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table.setColumnWidth(0, cell.width());
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setVerticalScrollMode(list->verticalScrollMode());
    table.setHorizontalScrollMode(list->horizontalScrollMode());
    table.resize(list->size());
    table.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(table.viewport()->size(), list->viewport()->size());

    // The view's rows as drawn, its window in front with the focus in it, or
    // without the focus.
    // On a busy machine the window manager may hand the activation on late:
    // a shot counts only when the view's window was active and the view had
    // the focus both before and after it was taken.
    const auto drawn = [](QAbstractItemView* view, bool focused) {
        const auto asAsked = [&] { return !focused || (view->window()->isActiveWindow() && view->hasFocus()); };
        QImage shot;
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (focused) {
                view->window()->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(view->window()));
                view->setFocus();
                EXPECT_TRUE(view->hasFocus());
            } else {
                view->clearFocus();
            }
            QCoreApplication::processEvents();
            const bool before = asAsked();
            shot = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QCoreApplication::processEvents();
            if (before && asAsked()) break;
            QTest::qWait(50);
        }
        EXPECT_TRUE(asAsked());
        return shot;
    };
    for (const int top : {0, 138, 299}) {
        for (const bool sideways : {false, true}) {
            list->scrollTo(list->model()->index(top, 0), QAbstractItemView::PositionAtTop);
            list->horizontalScrollBar()->setValue(sideways ? list->horizontalScrollBar()->maximum() / 2 : 0);
            // The table's scroll ranges follow its rows at its next layout:
            // the values are set again after it.
            for (int again = 0; again < 2; ++again) {
                table.verticalScrollBar()->setValue(list->verticalScrollBar()->value());
                table.horizontalScrollBar()->setValue(list->horizontalScrollBar()->value());
                QCoreApplication::processEvents();
            }
            ASSERT_EQ(table.verticalScrollBar()->value(), list->verticalScrollBar()->value());
            ASSERT_EQ(table.horizontalScrollBar()->value(), list->horizontalScrollBar()->value());
            for (const bool focused : {false, true}) {
                SCOPED_TRACE(QString("line %1 at the top%2%3")
                                 .arg(top)
                                 .arg(sideways ? ", scrolled sideways" : "")
                                 .arg(focused ? ", with the focus" : "")
                                 .toStdString());
                const QImage ours = drawn(list, focused);
                const QImage theirs = drawn(&table, focused);
                EXPECT_EQ(ours, theirs);
            }
        }
    }
}

// A larger font (the desktop's, changed while the program runs) makes the
// rows higher: a row of the old height cut its line.
TEST(MessageWindow, TheRowsFollowTheFont) {
    App();
    QWidget owner;
    CMessageWnd* wnd = InstallMessageWindow(&owner);
    wnd->show();
    const QString wide = QString(40, QChar(u'梁')) + QStringLiteral("Ag");
    tell_error(kv::err::kWarning, wide.toStdString());
    QAbstractItemView* list = wnd->List();
    QFont big = wnd->font();
    big.setPointSizeF(big.pointSizeF() * 3);
    wnd->setFont(big);
    QTest::qWait(3 * kLineBurstMs);
    const QRect row = list->visualRect(list->model()->index(0, 0));
    EXPECT_GE(row.height(), QFontMetrics(big).height());
    EXPECT_GE(row.width(), QFontMetrics(big).horizontalAdvance(wide)) << "the line is cut";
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
    QAbstractItemView* list = wnd->List();
    const int needed = list->fontMetrics().horizontalAdvance(wide);
    for (int row : {0, 1}) EXPECT_GE(list->visualRect(list->model()->index(row, 0)).width(), needed) << "row " << row;
    // Scrolled as far right as it goes, the longest line ends in view, not a
    // window's width of empty rows before.
    list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
    EXPECT_GT(needed, list->horizontalScrollBar()->value());
    EXPECT_LE(list->horizontalScrollBar()->value() + list->viewport()->width(), needed + 40);
    EXPECT_EQ(wnd->LineColour(3), QColor(0, 0, 200));
    EXPECT_EQ(list->model()->index(3, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 200));
}

// Whatever characters a line holds (a run echoes its data file's lines, which
// may hold tabs; titles and file names may hold characters beyond the basic
// plane; a data file's line may come in GBK, not UTF-8), its row leaves its text
// the room the list draws it in, so that no line is cut short with "…".
TEST(MessageWindow, ALineOfAnyCharactersShowsWhole) {
    App();
    QWidget owner;
    CMessageWnd* wnd = InstallMessageWindow(&owner);
    wnd->show();
    QAbstractItemView* list = wnd->List();
    // The room the style leaves the text inside a row.
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    const char* const lines[] = {
        "φ12@150 As=2.3×10² mm² ≤ ρmax, σ ≥ τ ± Δ",
        "梁号\t16380\t左节点号\t8279\t右节点号\t8280\t梁宽\t200(mm)\t梁高\t400(mm)",
        "a\tb\tc\td\te\tf\tg\th\ti\tj",
        "𝜑 𝛼 𝛽 𠀀𠀁𠀂 截面 AVAVAV",
        // 梁号 左节点号 截面 in GBK: each byte of a broken sequence is drawn as a
        // replacement character of its own
        "\xC1\xBA\xBA\xC5 \xD7\xF3\xBD\xDA\xB5\xE3\xBA\xC5 \xBD\xD8\xC3\xE6 AVAVAV",
        // cut short, overlong, a surrogate, beyond the last plane
        "\xE6\x88 a \xE0\x80\x80 \xED\xA0\x80 \xF4\x90\x80\x80 \xF0\x9F\x98 b",
    };
    for (const char* piece : lines) {
        // Wider than the window, which would otherwise give the row its width.
        std::string bytes;
        for (int k = 0; k < 5; ++k) bytes += piece;
        const QString line = QString::fromUtf8(bytes);
        SCOPED_TRACE(piece);
        tell_error(kv::err::kClearWindow, "");
        tell_error(kv::err::kProgress, bytes);
        tell_error(kv::err::kProgress, "短");  // the list measures its last row itself
        ASSERT_EQ(wnd->LineCount(), 2);
        QTest::qWait(3 * kLineBurstMs);
        const qreal needed = QFontMetricsF(list->font()).horizontalAdvance(line);
        EXPECT_GE(list->visualRect(list->model()->index(0, 0)).width() - margins, needed);
    }
}

// A large burst of lines is measured side by side from the advances of the
// characters met before, lines that cannot be the widest by a bound: each line,
// wherever it falls in the burst, among lines all but as wide, gives its row
// the width and the list the scroll range it gives when measured alone as its
// characters are first met (plain, Chinese, tabs, beyond the basic plane,
// broken UTF-8).
TEST(MessageWindow, ALineInALargeBurstIsAsWideAsWhenMeasuredAlone) {
    App();
    QWidget owner;
    CMessageWnd* wnd = InstallMessageWindow(&owner);
    wnd->show();
    QAbstractItemView* list = wnd->List();
    // The scroll range alike with a few rows and with many.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const std::string lines[] = {
        "梁号: 16380   左节点号: 8279 右节点号: 8280 梁宽: 200(mm) 梁高: 400(mm) 梁号: 16380   左节点号: 8279",
        "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
        "iiiiiiiiiiiiiiii φ12@150 As=2.3×10² mm² ≤ ρmax, σ ≥ τ ± Δ iiiiiiiiiiiiiiii φ12@150 As=2.3×10² mm² ≤ ρmax, "
        "σ ≥ τ ± Δ iiiiiiiiiiiiiiii φ12@150 As=2.3×10² mm² ≤ ρmax, σ ≥ τ ± Δ",
        "梁号\t16380\t左节点号\t8279\t右节点号\t8280\t梁宽\t200(mm)\t梁高\t400(mm)\t梁高\t400(mm)",
        "𝜑 𝛼 𝛽 𠀀𠀁𠀂 截面 AVAVAV 𝜑 𝛼 𝛽 𠀀𠀁𠀂 截面 AVAVAV 𝜑 𝛼 𝛽 𠀀𠀁𠀂 截面 AVAVAV 𝜑 𝛼 𝛽 𠀀𠀁𠀂",
        [] {
            std::string broken;
            for (int k = 0; k < 4; ++k) broken += "\xE6\x88 a \xE0\x80\x80 \xED\xA0\x80 \xF4\x90\x80\x80 \xF0\x9F\x98 b \xC1\xBA\xBA\xC5 ";
            return broken;
        }(),
    };
    const auto shown = [&] {
        QTest::qWait(3 * kLineBurstMs);
        return std::pair(list->visualRect(list->model()->index(0, 0)).width(), list->horizontalScrollBar()->maximum());
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        // The rows take the size of the first (a line measured by the list itself).
        tell_error(kv::err::kClearWindow, "");
        tell_error(kv::err::kProgress, "短");
        tell_error(kv::err::kProgress, line);
        ASSERT_EQ(wnd->LineCount(), 2);
        const auto alone = shown();
        ASSERT_GT(alone.second, 0) << "wider than the window";
        // Among the others, the line but its last word: all but as wide.
        const std::string shorter = line.substr(0, line.rfind(' ', line.size() - 2));
        for (const int at : {1, 20'000, 39'999}) {
            tell_error(kv::err::kClearWindow, "");
            for (int k = 0; k < 40'000; ++k) {
                if (k == at) tell_error(kv::err::kProgress, line);
                else if (k % 2 == 0) tell_error(kv::err::kProgress, shorter);
                else tell_error1(kv::err::kProgress, "第%d次迭代 残差 %.6f", k, 1.0 / (k + 1));
            }
            ASSERT_EQ(wnd->LineCount(), 40'000);
            EXPECT_EQ(shown(), alone) << "the line at " << at;
        }
    }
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
            MessageLineBuffer sent;
            for (int i = 0; i < burst; ++i, ++next) sent.Add(QString("第%1行").arg(next).toStdString(), next * 10);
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

// Lines of any length, empty ones among them, read back whole as the oldest
// go, also where the text of the window runs over from one piece of storage to
// the next (about a megabyte each).
TEST(MessageWindow, LongAndEmptyLinesReadBackWholeAsTheOldestGo) {
    App();
    // Codes of every size, the least and the largest numbers among them.
    const auto Code = [](std::size_t k) {
        const int codes[] = {static_cast<int>(k), -32768, -40000, 32767, 70000, -32767, std::numeric_limits<int>::max()};
        return k % 2 == 0 ? codes[k / 2 % std::size(codes)] : std::numeric_limits<int>::min() + static_cast<int>(k);
    };
    const std::size_t lengths[] = {5, 0, 700'000, 400'000, 0, 0, 1'500'000, 3, 900'000, 0, 200'000, 1'100'000, 7};
    std::vector<std::string> sent;
    CMessageLines lines(nullptr, 6);
    for (std::size_t k = 0; k < std::size(lengths); ++k) {
        std::string line(lengths[k], static_cast<char>('a' + k));
        if (!line.empty()) line.back() = '#';
        sent.push_back(line);
        MessageLineBuffer burst;
        burst.Add(line, Code(k));
        lines.Append(burst);
        // read back as written and as packed, the full pieces packed now and then
        if (k % 3 == 2) lines.WaitForPacking();
        // what is kept: the newest, never more than six
        const std::size_t kept = static_cast<std::size_t>(lines.rowCount());
        ASSERT_LE(kept, 6u);
        ASSERT_GT(kept, 0u);
        for (std::size_t row = 0; row < kept; ++row) {
            const std::size_t n = sent.size() - kept + row;
            ASSERT_EQ(lines.Utf8(static_cast<int>(row)), sent[n]) << "line " << n << " after " << k;
            ASSERT_EQ(lines.Code(static_cast<int>(row)), Code(n));
        }
    }
    // a byte that starts no character shows as the replacement character
    MessageLineBuffer bad;
    bad.Add("a\xff" "b", 1);
    lines.Append(bad);
    EXPECT_EQ(lines.Text(lines.rowCount() - 1), QString::fromUtf8("a\uFFFDb"));
}

// The runner's buffer of lines not yet delivered, used again burst after
// burst: a burst past a megabyte of text or of lines (where its room is taken
// in large blocks) reads back every line with its code, and so does the next,
// smaller or larger, once it has been emptied, with its room given back or
// kept for the next burst. Given back, the room of a large burst goes whole
// (the window's buffer is emptied so after every run, and stands so until the
// next).
TEST(MessageWindow, TheRunnersBufferReadsBackEveryBurstAsSent) {
    const auto line = [](int burst, int i) {
        return std::to_string(burst) + "," + std::to_string(i) + std::string(static_cast<std::size_t>(i % 7), 'x');
    };
    for (const bool keepRoom : {false, true}) {
        SCOPED_TRACE(keepRoom ? "room kept" : "room given back");
        MessageLineBuffer buffer;
        // lines: 400,000 short ones (their ends past a megabyte), a few, 120,000 (text past a megabyte)
        const int bursts[] = {400'000, 3, 120'000, 0, 1};
        for (int b = 0; b < static_cast<int>(std::size(bursts)); ++b) {
            for (int i = 0; i < bursts[b]; ++i) buffer.Add(line(b, i), i % 5 - 2);
            ASSERT_EQ(buffer.Size(), static_cast<std::size_t>(bursts[b]));
            EXPECT_EQ(buffer.Empty(), bursts[b] == 0);
            for (int i = 0; i < bursts[b]; ++i) {
                ASSERT_EQ(buffer.Line(static_cast<std::size_t>(i)), line(b, i)) << "burst " << b << " line " << i;
                ASSERT_EQ(buffer.Code(static_cast<std::size_t>(i)), i % 5 - 2);
            }
            const std::size_t room = buffer.RoomBytes();
            if (keepRoom) buffer.ClearKeepingRoom();
            else buffer.Clear();
            EXPECT_TRUE(buffer.Empty());
            EXPECT_EQ(buffer.Size(), 0u);
            if (keepRoom) {
                EXPECT_EQ(buffer.RoomBytes(), room) << "burst " << b;
            } else if (room > (4u << 20)) {
                EXPECT_LT(buffer.RoomBytes(), 4096u) << "burst " << b;
            }
        }
    }
}

// The lines of a large run are kept packed but for the last piece, and read
// back whole in any order; lines packed before the window was emptied never
// stand for the lines that came after, and the room of those goes back when it
// is emptied.
TEST(MessageWindow, ARunsLinesAreKeptPackedAndReadBackWhole) {
    App();
    const auto line = [](int i, const char* unit) {
        return QString("梁号: %1   左节点号: %2 右节点号: %3 梁宽: 200(%4) 梁高: 400(%4)")
            .arg(i + 1)
            .arg(i)
            .arg(i + 1)
            .arg(unit)
            .toStdString();
    };
    constexpr int kLines = 200'000;
    CMessageLines lines;
    const auto send = [&](const char* unit) {
        MessageLineBuffer burst;
        std::size_t bytes = 0;
        for (int i = 0; i < kLines; ++i) {
            burst.Add(line(i, unit), i % 3);
            bytes += line(i, unit).size();
        }
        lines.Append(burst);
        return bytes;
    };
    send("cm");
    // two pieces read back unpacked before it is emptied
    lines.WaitForPacking();
    ASSERT_EQ(lines.Utf8(0), line(0, "cm"));
    ASSERT_EQ(lines.Utf8(kLines / 2), line(kLines / 2, "cm"));
    lines.Clear();
    EXPECT_LT(lines.RoomBytes(), 4096u) << "the room of the lines cleared goes back";
    const std::size_t bytes = send("mm");
    lines.WaitForPacking();
    const std::size_t packed = lines.TextBytes();
    EXPECT_LT(packed, bytes / 4);
    // From both ends towards the middle: each read in another piece than the one before.
    for (int k = 0; k < kLines; ++k) {
        const int row = k % 2 == 0 ? k / 2 : kLines - 1 - k / 2;
        ASSERT_EQ(lines.Utf8(row), line(row, "mm")) << "line " << row;
        ASSERT_EQ(lines.Code(row), row % 3);
    }
    // The last two pieces read are kept unpacked, a megabyte each at most.
    EXPECT_LE(lines.TextBytes(), packed + (std::size_t{2} << 20));
}

// A packed piece read back takes room for itself alone, also where a line of
// more than a megabyte makes it larger than the room it is read into had.
TEST(MessageWindow, APackedPieceReadBackTakesNoMoreRoomThanItsText) {
    App();
    constexpr std::size_t kPiece = std::size_t{1} << 20, kBig = 3 * kPiece / 2;
    const auto line = [](std::size_t k) { return std::to_string(k) + std::string(1000, static_cast<char>('a' + k % 26)); };
    MessageLineBuffer burst;
    // two pieces of short lines, a piece of one long line, the open piece
    for (std::size_t k = 0; k < 2000; ++k) burst.Add(line(k), 1);
    const std::string big = "long" + std::string(kBig, '-');
    burst.Add(big, 2);
    burst.Add("last", 3);
    CMessageLines lines;
    lines.Append(burst);
    lines.WaitForPacking();
    // the short lines' pieces read into the two rooms kept unpacked, the long line into the first again
    ASSERT_EQ(lines.Utf8(0), line(0));
    ASSERT_EQ(lines.Utf8(1999), line(1999));
    const std::size_t before = lines.TextBytes();
    ASSERT_EQ(lines.Utf8(2000), big);
    EXPECT_EQ(lines.Code(2000), 2);
    EXPECT_LE(lines.TextBytes(), before - kPiece + big.size());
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

// A refusal said again right after itself shows once; a warning said again
// is another member's and shows each time.
TEST(MessageWindow, ARefusalRepeatedAtOnceShowsOnce) {
    App();
    QWidget owner;
    CMessageWnd* wnd = InstallMessageWindow(&owner);
    tell_error(-1111, "");
    for (int i = 0; i < 5; ++i) tell_error(kv::err::kFailure, "各跨长(m)中的 abc 不是跨长 (L 或 L*n), 跨长输入有误 !");
    tell_error(kv::err::kDataError, "计算失败 ！");
    tell_error(kv::err::kFailure, "各跨长(m)中的 abc 不是跨长 (L 或 L*n), 跨长输入有误 !");
    tell_error(kv::err::kWarning, "配筋率大于1.5% !");
    tell_error(kv::err::kWarning, "配筋率大于1.5% !");
    EXPECT_EQ(Lines(*wnd), (QStringList{"各跨长(m)中的 abc 不是跨长 (L 或 L*n), 跨长输入有误 !", "计算失败 ！",
                                        "各跨长(m)中的 abc 不是跨长 (L 或 L*n), 跨长输入有误 !",
                                        "配筋率大于1.5% !", "配筋率大于1.5% !"}));
    JS_ERROR_CODE = 0;
}

// Records the order in which windows come to the front.
class FrontOrder : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ZOrderChange) raised.push_back(watched);
        return false;
    }
    std::vector<QObject*> raised;
};

// A dialog's refusal shown while the message window is up, and lines keep
// coming that bring the window forward: the box stays the active, foremost
// window until it is answered, and then the dialog takes the keys again.
TEST(MessageWindow, AMessageBoxStaysInFrontOfItAndTheDialogAnswersAfterIt) {
    App();
    auto old = kv::platform::InstallMessageService(kv::platform::MakeQtMessageService());
    QWidget owner;
    owner.show();
    CMessageWnd* wnd = InstallMessageWindow(&owner);
    tell_error(-1111, "");
    tell_error(kv::err::kFailure, "上次计算的错误");
    ASSERT_TRUE(ComesUp(*wnd));
    FrontOrder order;
    wnd->installEventFilter(&order);

    QDialog dialog(&owner);
    auto* row = new QHBoxLayout(&dialog);
    row->addWidget(new QLabel(QStringLiteral("板宽b(m):"), &dialog));
    auto* width = new QLineEdit(QStringLiteral("0"), &dialog);
    row->addWidget(width);
    QPointer<QMessageBox> seen;
    QString text;
    bool boxActive = false, boxModal = false, boxForemost = false, windowCameForward = false;
    QString typed;
    QWidget* activeAfter = nullptr;
    QWidget* focusAfter = nullptr;
    QTimer::singleShot(0, &dialog, [&] {
        QTimer::singleShot(0, &dialog, [&] {
            seen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!seen) return;
            seen->installEventFilter(&order);
            text = seen->text();
            // New lines bring the message window forward, a burst later.
            tell_error(kv::err::kFailure, "Point_num = 10000 over flow !");
            tell_error(kv::err::kWarning, "又一行");
            QTest::qWait(4 * kLineBurstMs);
            // A busy machine (a sanitizer's build beside other work) may take longer.
            (void)QTest::qWaitFor(
                [&] {
                    return std::find(order.raised.begin(), order.raised.end(), wnd) != order.raised.end() &&
                           order.raised.back() == seen;
                },
                5000);
            windowCameForward = std::find(order.raised.begin(), order.raised.end(), wnd) != order.raised.end();
            boxForemost = !order.raised.empty() && order.raised.back() == seen;
            boxActive = QApplication::activeWindow() == seen;
            boxModal = QApplication::activeModalWidget() == seen;
            for (QAbstractButton* b : seen->buttons()) b->click();
        });
        float value = 1.0f;
        kv::ddx::Float(width, value, true, 0.001f, 100.0f);
        // On a display the window manager gives the dialog the keys back in
        // its own time.
        const bool back =
            QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog && QApplication::focusWidget(); });
        EXPECT_TRUE(back) << "the dialog did not get the keys back";
        activeAfter = QApplication::activeWindow();
        focusAfter = QApplication::focusWidget();
        if (focusAfter) QTest::keyClicks(focusAfter, "4.5");
        typed = width->text();
        dialog.done(QDialog::Accepted);
    });
    dialog.exec();
    kv::platform::InstallMessageService(std::move(old));
    JS_ERROR_CODE = 0;

    ASSERT_FALSE(text.isEmpty()) << "no message box";
    EXPECT_EQ(text, QStringLiteral("板宽b(m): 请输入一个 0.001 到 100 之间的数。"));
    EXPECT_TRUE(windowCameForward);
    EXPECT_TRUE(boxForemost);
    EXPECT_TRUE(boxActive);
    EXPECT_TRUE(boxModal);
    EXPECT_EQ(activeAfter, &dialog);
    EXPECT_EQ(focusAfter, width) << "the refused field has the keys";
    EXPECT_EQ(typed, "4.5") << "the refused text is selected: typing replaces it";
}

// The window on top at a point of the screen.
QWidget* OnTopAt(const QWidget& w) {
    return QApplication::topLevelAt(w.mapToGlobal(w.rect().center()));
}

// A run's results go into the views in front of the message window, also when
// the run's last lines (a grid beam's "计算结束!", code 201) would bring it up
// a burst later; the next problem brings it to the front again.
// Stacking is only real on a display server: run under Xvfb with a window
// manager and QT_QPA_PLATFORM=xcb (scripts/onscreen).
TEST(MessageWindow, OnScreenTheResultsOfARunComeInFrontOfIt) {
    App();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    QWidget results;  // the main window with a run's results
    results.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    results.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&results));
    CMessageWnd* wnd = InstallMessageWindow(&results);
    tell_error(kv::err::kClearWindow, "");

    // While the run goes a warning brings it up, over the main window.
    tell_error(kv::err::kWarning, "配筋率大于1.5% !");
    ASSERT_TRUE(ComesUp(*wnd));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd));
    EXPECT_TRUE(QTest::qWaitFor([&] { return OnTopAt(*wnd) == wnd; })) << "a warning brings the window up";

    // The run ends on a line that asks for the window, and its results come.
    tell_error(kv::err::kDataError, "计算结束!");
    MessageWindowBehindResults();
    EXPECT_TRUE(QTest::qWaitFor([&] { return OnTopAt(*wnd) == &results; })) << "the results are not in front";
    QTest::qWait(4 * kLineBurstMs);  // the bursts still to come
    EXPECT_EQ(OnTopAt(*wnd), &results) << "the window came over the results";
    EXPECT_TRUE(wnd->isVisible());
    tell_error(-8899, "");
    QTest::qWait(4 * kLineBurstMs);
    EXPECT_EQ(OnTopAt(*wnd), &results) << "the end of the item's run brought the window over the results";

    // A window not yet up when the results come stays out of their way.
    wnd->hide();
    tell_error(kv::err::kClearWindow, "");
    tell_error(kv::err::kDataError, "计算结束!");
    MessageWindowBehindResults();
    QTest::qWait(4 * kLineBurstMs);
    EXPECT_TRUE(!wnd->isVisible() || OnTopAt(*wnd) == &results) << "the window came over the results";

    // The next problem brings it to the front again.
    tell_error(kv::err::kFailure, "又一次计算的错误");
    EXPECT_TRUE(QTest::qWaitFor([&] { return wnd->isVisible() && OnTopAt(*wnd) == wnd; }));
    JS_ERROR_CODE = 0;
}

}  // namespace
