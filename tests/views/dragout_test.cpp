// A selection of the report dragged into another program on the display: a
// part of any size arrives whole or is refused with a word, and the program
// goes on. X11 hands what is dropped over in one request; one longer than the
// server takes would end the program's connection to the display.
// Real only on a display server: run under Xvfb with QT_QPA_PLATFORM=xcb.
#include "platform/services.h"
#include "platform/ui/display.h"
#include "views/bbdoc.h"
#include "views/bbview.h"

#include "support/message_recorder.h"
#include "support/qt_app.h"

#include <QCryptographicHash>
#include <QDrag>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

namespace {

// `bytes` of UTF-8 or a little more, in lines of a hundred characters, most of
// them Chinese (three bytes each), as a report's.
QString ReportText(std::size_t bytes) {
    const QString line = QString("第%1行 ") + QString("钢筋混凝土顶板人防荷载").repeated(9) + "\n";
    QString text;
    std::size_t made = 0;
    for (int k = 1; made < bytes; ++k) {
        const QString next = line.arg(k);
        text += next;
        made += static_cast<std::size_t>(next.toUtf8().size());
    }
    return text;
}

// The other program's lines that begin with `head`.
QStringList Said(const QStringList& lines, const QString& head) {
    QStringList found;
    for (const QString& l : lines)
        if (l.startsWith(head)) found << l;
    return found;
}

TEST(DragOut, APartOfAnySizeArrivesWholeOrIsRefusedWithAWordAndTheProgramGoesOn) {
    kv::test::EnsureQtApp();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    const std::size_t bound = kv::platform::ui::LargestDropBytes();
    ASSERT_GT(bound, 0u) << "the X server's request bound";
    struct Case {
        const char* what;
        std::size_t bytes;
        bool arrives;   // else refused
        bool rich;      // RTF offered too
    };
    const Case cases[] = {
        {"a few lines, with their formats", 2000, true, true},
        {"a good share of the bound, as plain text", bound / 2, true, false},
        {"more than one request carries", bound + bound / 8, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const kv::test::MessageRecorder messages;
        QProcess other;
        other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        other.start(KV_DROP_TARGET, {"700", "0"});
        ASSERT_TRUE(other.waitForStarted());
        QStringList said;
        QObject::connect(&other, &QProcess::readyReadStandardOutput, [&] {
            while (other.canReadLine()) said << QString::fromUtf8(other.readLine()).trimmed();
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Said(said, "at ").isEmpty(); }, 20000)) << "the other program shown";
        const QStringList at = Said(said, "at ").front().split(' ');
        const QPoint over(at[1].toInt() + 150, at[2].toInt() + 150);

        CBbDoc_KV doc;
        CBbView_KV view(&doc);
        view.setPlainText(ReportText(c.bytes));
        view.document()->setModified(false);
        const QByteArray expected = view.toPlainText().toUtf8();
        view.resize(600, 400);
        view.move(0, 0);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.selectAll();
        QTextCursor inside(view.document());
        inside.setPosition(3);
        const QPoint grab = view.cursorRect(inside).center();
        QWindow* window = view.window()->windowHandle();
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, grab);
        // The drag goes on in an event loop of its own: the pointer goes over
        // the other program's window and is let go there once it has answered.
        bool entered = false, accepted = false;
        QTimer::singleShot(0, [&] {
            QDrag* drag = view.viewport()->findChild<QDrag*>();
            if (drag)
                QObject::connect(drag, &QDrag::actionChanged, [&](Qt::DropAction a) { accepted = a != Qt::IgnoreAction; });
            const QPoint local = window->mapFromGlobal(over);
            QTest::mouseMove(window, local);
            entered = QTest::qWaitFor([&] { return !Said(said, "enter").isEmpty(); }, 20000);
            if (entered && c.arrives && !QTest::qWaitFor([&] { return accepted; }, 20000)) ADD_FAILURE() << "the drop not accepted";
            QTest::mouseMove(window, local + QPoint(2, 2));
            QTest::mouseRelease(window, Qt::LeftButton, {}, local + QPoint(2, 2));
        });
        const QPoint away = grab + QPoint(3 * QApplication::startDragDistance(), 0);
        QMouseEvent move(QEvent::MouseMove, away, view.viewport()->mapToGlobal(away), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(view.viewport(), &move);
        EXPECT_TRUE(entered) << "the drag came over the other program";
        if (c.arrives) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return other.state() == QProcess::NotRunning; }, 60000))
                << "the drop taken: " << said.join(" | ").left(400).toStdString();
            const QStringList text = Said(said, "text/plain ");
            ASSERT_EQ(text.size(), 1) << said.join(" | ").toStdString();
            EXPECT_EQ(text.front().toStdString(),
                      "text/plain " + std::to_string(expected.size()) + " " +
                          QCryptographicHash::hash(expected, QCryptographicHash::Md5).toHex().toStdString());
            EXPECT_EQ(Said(said, "text/rtf ").size(), c.rich ? 1 : 0);
            EXPECT_TRUE(messages.shown().empty());
        } else {
            // Offered nothing, the other program takes nothing; the user is told.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.shown().empty(); }, 20000));
            EXPECT_NE(messages.shown().front().text.find("没有拖过去"), std::string::npos) << messages.shown().front().text;
            EXPECT_TRUE(Said(said, "drop").isEmpty());
            other.kill();
            other.waitForFinished();
        }
        // Still connected to the display: a round trip to the server answers.
        QTest::qWait(200);
        view.hide();
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        EXPECT_EQ(view.toPlainText().toUtf8(), expected) << "the report as it was";
        if (other.state() != QProcess::NotRunning) {
            other.kill();
            other.waitForFinished();
        }
    }
}

}  // namespace
