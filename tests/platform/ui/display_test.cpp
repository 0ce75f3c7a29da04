#include "platform/ui/display.h"
#include "support/qt_app.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <xcb/xcb.h>

#include <cstring>
#include <cstdlib>
#include <cstdint>

namespace {

// Counts the requests for a selection that reach Qt (installed before the
// program's own filter, so it sees only those that one leaves to Qt).
class RequestsLeftToQt : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type == "xcb_generic_event_t" &&
            (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f) == XCB_SELECTION_REQUEST)
            ++count;
        return false;
    }
    int count = 0;
};

// What `readers` other programs read at once of `selection` in `target`, the
// window thread answering meanwhile; none for a reader that was refused.
std::vector<std::optional<QByteArray>> ReadElsewhere(const char* selection, const char* target, int readers) {
    std::vector<std::unique_ptr<QProcess>> others;
    for (int k = 0; k < readers; ++k) {
        others.push_back(std::make_unique<QProcess>());
        others.back()->start("xclip", {"-o", "-selection", selection, "-t", target});
    }
    std::vector<std::optional<QByteArray>> read;
    for (const auto& other : others) {
        QSignalSpy ended(other.get(), &QProcess::finished);
        const bool done = other->state() == QProcess::NotRunning || ended.wait(20000);
        if (done && other->exitStatus() == QProcess::NormalExit && other->exitCode() == 0)
            read.emplace_back(other->readAllStandardOutput());
        else
            read.emplace_back();
    }
    return read;
}

// A text of about `bytes` bytes in UTF-8: ASCII, Chinese and a character
// beyond the basic plane, on lines.
QString TextOf(qsizetype bytes) {
    const QString line = QStringLiteral("梁 L-%1 配筋 As=1256 (mm2) \U00020000 ok\n");
    QString text;
    for (qsizetype k = 0, made = 0; made < bytes; ++k) {
        const QString one = line.arg(k);
        text += one;
        made += one.toUtf8().size();
    }
    return text;
}

// An atom's number on a server, made there when new.
xcb_atom_t AtomOn(xcb_connection_t* connection, const QByteArray& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.constData()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Gives `names`, new on the server of `other`, the numbers they have on the
// server of `ours` (atoms are numbered in the order they are made: others
// are made there between them); false where one is made there already or
// the numbers cannot be reached.
bool SameAtoms(xcb_connection_t* ours, xcb_connection_t* other, const std::vector<QByteArray>& names) {
    std::vector<std::pair<xcb_atom_t, QByteArray>> wanted;
    for (const QByteArray& name : names) wanted.emplace_back(AtomOn(ours, name), name);
    std::sort(wanted.begin(), wanted.end());
    int filler = 0;
    xcb_atom_t next = AtomOn(other, "KV_FILLER_" + QByteArray::number(filler++)) + 1;
    for (const auto& [number, name] : wanted) {
        while (next < number) {
            if (AtomOn(other, "KV_FILLER_" + QByteArray::number(filler++)) != next) return false;
            ++next;
        }
        if (next != number || AtomOn(other, name) != number) return false;
        ++next;
    }
    return true;
}

// Another program reading the clipboard as the display's convention has it,
// step by step, on a connection of its own into a window of its own, the
// window thread answering meanwhile.
struct Reader {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xcb_window_t window = 0;
    xcb_atom_t property = Atom("KV_READ");

    Reader() {
        window = xcb_generate_id(connection);
        // Told of each change of its properties: an increment written.
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window,
                          xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
    }
    ~Reader() { xcb_disconnect(connection); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }
    // The clipboard asked for in `target`, into the window's KV_READ.
    void Ask(const char* target) {
        xcb_convert_selection(connection, window, Atom("CLIPBOARD"), Atom(target), property, XCB_CURRENT_TIME);
        xcb_flush(connection);
    }
    // Whether an event `wanted` takes came within `ms` (the others let go).
    template <typename Wanted>
    bool Came(Wanted wanted, int ms) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                const bool came = wanted(*event);
                std::free(event);
                if (came) return true;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return false;
    }
    // Whether the answer came within `ms` (refused: not).
    bool Answered(int ms) {
        return Came(
            [](const xcb_generic_event_t& event) {
                return (event.response_type & 0x7f) == XCB_SELECTION_NOTIFY &&
                       reinterpret_cast<const xcb_selection_notify_event_t&>(event).property != XCB_NONE;
            },
            ms);
    }
    // Whether KV_READ was written within `ms`.
    bool Written(int ms) {
        return Came(
            [this](const xcb_generic_event_t& event) {
                const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
                return (event.response_type & 0x7f) == XCB_PROPERTY_NOTIFY && change.window == window &&
                       change.atom == property && change.state == XCB_PROPERTY_NEW_VALUE;
            },
            ms);
    }
    struct Value {
        xcb_atom_t type = XCB_ATOM_NONE;  // none: no such property
        QByteArray bytes;
    };
    // KV_READ taken (read and deleted).
    Value Take() {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, (64 << 20) / 4),
            nullptr);
        Value value;
        if (reply) {
            value.type = reply->type;
            value.bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                                     xcb_get_property_value_length(reply));
        }
        std::free(reply);
        return value;
    }
    // The answer's bytes, taken whole once it came: the one value, or each
    // increment as it is written until the empty one; none when an
    // increment did not come within `ms`.
    std::optional<QByteArray> TakeAnswer(int ms) {
        Value value = Take();
        if (value.type != Atom("INCR")) return value.bytes;
        QByteArray whole;
        for (;;) {
            if (!Written(ms)) return std::nullopt;
            value = Take();
            if (value.type == XCB_ATOM_NONE) continue;  // taken already
            if (value.bytes.isEmpty()) return whole;
            whole += value.bytes;
        }
    }
};

// Puts on the clipboard an HTML form longer than one request carries, which
// the sender sends in increments; the form.
QByteArray OfferLargeHtml() {
    QByteArray form = TextOf(20 << 20).toUtf8();
    auto* data = new QMimeData;
    data->setData("text/html", form);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    return form;
}

// With the sender `held`, once `reader`'s request waits there: lets the sender
// go, and `reader` gets `form` whole.
void ExpectWholeOnceLetGo(std::optional<kv::platform::ui::LargeFormsHeldForTesting>& held, Reader& reader,
                          const QByteArray& form) {
    QElapsedTimer waited;
    waited.start();
    while (held->RequestsWaiting() == 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(held->RequestsWaiting(), 1u);
    held.reset();
    ASSERT_TRUE(reader.Answered(5000));
    const std::optional<QByteArray> read = reader.TakeAnswer(5000);
    ASSERT_TRUE(read) << "an increment did not come";
    EXPECT_EQ(read->size(), form.size());
    EXPECT_TRUE(*read == form);
}

// Another program reads the text (UTF-8), HTML or RTF of the clipboard or the
// selection whole, from one request or at once from several: a large one is
// sent from the program's own thread (the request never reaches Qt), one
// longer than one request carries in increments; a small one and a form the
// program does not send so, by Qt on the window thread.
TEST(LargeFormsOnScreen, GoToAnotherProgramWholeFromTheirOwnThread) {
    kv::test::EnsureQtApp();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    if (QStandardPaths::findExecutable("xclip").isEmpty()) GTEST_SKIP() << "needs xclip";
    QClipboard* const clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(clipboard->supportsSelection());
    RequestsLeftToQt leftToQt;
    qGuiApp->installNativeEventFilter(&leftToQt);
    kv::platform::ui::AnswerLargeFormsAside();
    struct Case {
        const char* name;
        QClipboard::Mode mode;
        const char* form;  // the clipboard data's
        const char* target;  // asked for
        qsizetype bytes;
        int readers;
        bool aside;
    };
    const Case cases[] = {
        {"a small text", QClipboard::Clipboard, "text/plain", "UTF8_STRING", 4 << 10, 1, false},
        {"megabytes", QClipboard::Clipboard, "text/plain", "UTF8_STRING", 3 << 20, 1, true},
        {"megabytes of the selection", QClipboard::Selection, "text/plain", "UTF8_STRING", 3 << 20, 1, true},
        {"megabytes read by three at once", QClipboard::Clipboard, "text/plain", "UTF8_STRING", 3 << 20, 3, true},
        // Xvfb's and Xorg's requests carry 16 MB at most.
        {"more than one request carries", QClipboard::Clipboard, "text/plain", "UTF8_STRING", 20 << 20, 1, true},
        {"HTML longer than that, by two", QClipboard::Clipboard, "text/html", "text/html", 20 << 20, 2, true},
        {"the selection's RTF longer than that", QClipboard::Selection, "text/rtf", "text/rtf", 20 << 20, 1, true},
        {"RTF", QClipboard::Clipboard, "text/rtf", "text/rtf", 3 << 20, 1, true},
        {"the text as text/plain", QClipboard::Clipboard, "text/plain", "text/plain", 3 << 20, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = TextOf(c.bytes);
        const QByteArray utf8 = text.toUtf8();
        auto* data = new QMimeData;
        if (QByteArrayView(c.form) == "text/plain")
            data->setText(text);
        else
            data->setData(c.form, utf8);
        clipboard->setMimeData(data, c.mode);
        ASSERT_TRUE(c.mode == QClipboard::Clipboard ? clipboard->ownsClipboard() : clipboard->ownsSelection());
        leftToQt.count = 0;
        const auto read = ReadElsewhere(c.mode == QClipboard::Clipboard ? "clipboard" : "primary", c.target, c.readers);
        for (const auto& one : read) {
            ASSERT_TRUE(one) << "refused";
            EXPECT_EQ(one->size(), utf8.size());
            EXPECT_TRUE(*one == utf8);
        }
        if (c.aside)
            EXPECT_EQ(leftToQt.count, 0);
        else
            EXPECT_GT(leftToQt.count, 0);
    }
    qGuiApp->removeNativeEventFilter(&leftToQt);
    clipboard->clear(QClipboard::Clipboard);
    clipboard->clear(QClipboard::Selection);
}

// A program that asks for a large form and then takes none of it (stopped,
// swapped out, busy) holds up no other: a second program asking meanwhile is
// answered while the first still waits, within the few seconds a reader
// waits for its answer before it gives up (Qt's own wait is five).
TEST(LargeFormsOnScreen, AReaderThatTakesNothingHoldsUpNoOther) {
    kv::test::EnsureQtApp();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    kv::platform::ui::AnswerLargeFormsAside();
    QClipboard* const clipboard = QGuiApplication::clipboard();
    OfferLargeHtml();
    // Each reader on a connection of its own, asking into a window of its own.
    Reader stalled, other;
    ASSERT_FALSE(xcb_connection_has_error(stalled.connection));
    ASSERT_FALSE(xcb_connection_has_error(other.connection));
    stalled.Ask("text/html");
    ASSERT_TRUE(stalled.Answered(4000));  // and takes nothing
    other.Ask("text/html");
    EXPECT_TRUE(other.Answered(4000)) << "the second reader was not answered";
    clipboard->clear(QClipboard::Clipboard);
}

// A reader that asks again while a form still goes to it in increments, into
// the same window and property (a clipboard manager starting over as the
// clipboard changed), gets the second answer whole: the deletion by which it
// took the first answer's start or last increment is not taken as its
// taking the second's. The sender is held while the deletion and the new
// request both reach it, so that it takes the request first, as it may on a
// busy machine.
TEST(LargeFormsOnScreen, AReaderAskingAgainMidwayGetsTheSecondAnswerWhole) {
    kv::test::EnsureQtApp();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    kv::platform::ui::AnswerLargeFormsAside();
    QClipboard* const clipboard = QGuiApplication::clipboard();
    const QByteArray form = OfferLargeHtml();
    // The increments of the first answer taken before asking again (0: only its start).
    for (const int taken : {0, 2}) {
        SCOPED_TRACE(taken);
        Reader reader;
        ASSERT_FALSE(xcb_connection_has_error(reader.connection));
        reader.Ask("text/html");
        ASSERT_TRUE(reader.Answered(5000));
        std::optional<kv::platform::ui::LargeFormsHeldForTesting> held;
        for (int k = 0; k <= taken; ++k) {
            if (k > 0) {
                ASSERT_TRUE(reader.Written(5000));
            }
            if (k == taken) held.emplace();
            const Reader::Value value = reader.Take();
            if (k == 0) {
                ASSERT_EQ(value.type, reader.Atom("INCR"));
            } else {
                ASSERT_FALSE(value.bytes.isEmpty());
            }
        }
        reader.Ask("text/html");
        ExpectWholeOnceLetGo(held, reader, form);
    }
    clipboard->clear(QClipboard::Clipboard);
}

// A reader that gives a form going to it in increments up and asks, into the
// same window and property, for what Qt answers (here the targets) gets
// Qt's answer there: no increment of the first form is written after it,
// though the reader's taking the last increment reached the sender as it
// asked. The sender is held while both come, and let go only later.
TEST(LargeFormsOnScreen, AReaderAskingQtMidwayGetsQtsAnswer) {
    kv::test::EnsureQtApp();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    kv::platform::ui::AnswerLargeFormsAside();
    QClipboard* const clipboard = QGuiApplication::clipboard();
    OfferLargeHtml();
    Reader reader;
    ASSERT_FALSE(xcb_connection_has_error(reader.connection));
    reader.Ask("text/html");
    ASSERT_TRUE(reader.Answered(5000));
    ASSERT_EQ(reader.Take().type, reader.Atom("INCR"));
    ASSERT_TRUE(reader.Written(5000));
    auto held = std::make_unique<kv::platform::ui::LargeFormsHeldForTesting>();
    ASSERT_FALSE(reader.Take().bytes.isEmpty());  // the first increment
    reader.Ask("TARGETS");
    // Let go from aside: the window thread may wait for the sender meanwhile.
    std::thread letGo([&held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        held.reset();
    });
    const bool answered = reader.Answered(5000);
    // Whatever the sender still writes there comes within this wait.
    reader.Written(1000);
    letGo.join();
    ASSERT_TRUE(answered);
    const Reader::Value value = reader.Take();
    EXPECT_EQ(value.type, XCB_ATOM_ATOM) << "an increment was written over Qt's answer";
    clipboard->clear(QClipboard::Clipboard);
}

// A reader killed while a form goes to it in increments, and another started
// right after, gets its answer whole: the server gives the new reader's window
// the number the killed one's had, and the killed window's end, told to the
// sender only after the new request reached it (a busy machine), is not the
// new window's. The sender is held while both come.
TEST(LargeFormsOnScreen, AReaderInTheWindowNumberOfAKilledOneGetsItsAnswerWhole) {
    kv::test::EnsureQtApp();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    kv::platform::ui::AnswerLargeFormsAside();
    auto* const x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_TRUE(x11 && x11->connection());
    QClipboard* const clipboard = QGuiApplication::clipboard();
    const QByteArray form = OfferLargeHtml();
    auto killed = std::make_unique<Reader>();
    ASSERT_FALSE(xcb_connection_has_error(killed->connection));
    killed->Ask("text/html");
    ASSERT_TRUE(killed->Answered(5000));
    ASSERT_EQ(killed->Take().type, killed->Atom("INCR"));
    ASSERT_TRUE(killed->Written(5000));  // the first increment
    const xcb_window_t number = killed->window;
    std::optional<kv::platform::ui::LargeFormsHeldForTesting> held(std::in_place);
    killed.reset();
    // Its window gone on the server before the next reader connects.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        xcb_generic_error_t* error = nullptr;
        std::free(xcb_get_window_attributes_reply(
            x11->connection(), xcb_get_window_attributes(x11->connection(), number), &error));
        const bool gone = error != nullptr;
        std::free(error);
        if (gone) break;
        ASSERT_LT(waited.elapsed(), 5000) << "the killed reader's window stayed";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Reader reader;
    ASSERT_FALSE(xcb_connection_has_error(reader.connection));
    if (reader.window != number) GTEST_SKIP() << "the server gave the new window another number";
    reader.Ask("text/html");
    ExpectWholeOnceLetGo(held, reader, form);
    clipboard->clear(QClipboard::Clipboard);
}

// DISPLAY may name another display server than the one the program's windows
// are on (the program was started with -display, or DISPLAY changed since):
// every form is then Qt's to send, as the sender cannot write into another
// server's windows. The other server here is as like the first as can be (the
// same screen, the same release, the clipboard's atoms of the same numbers):
// only what the sender makes on its own connection and Qt's connection then
// sees tells them apart. Run on screen in a process of its own, since the
// sender is made once a process.
TEST(LargeFormsWithAnotherServer, AreLeftToQt) {
    kv::test::EnsureQtApp();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    if (QStandardPaths::findExecutable("Xvfb").isEmpty()) GTEST_SKIP() << "needs Xvfb";
    auto* const x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_TRUE(x11 && x11->connection());
    const xcb_screen_t* const screen = xcb_setup_roots_iterator(xcb_get_setup(x11->connection())).data;
    QProcess server;
    // Ends when its last client goes (this test's connection, held to the
    // end: the atoms made there stay), even when this test does not.
    server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-terminate", "-screen", "0",
                          QStringLiteral("%1x%2x%3")
                              .arg(screen->width_in_pixels)
                              .arg(screen->height_in_pixels)
                              .arg(screen->root_depth)});
    ASSERT_TRUE(server.waitForStarted(10000));
    // Its number once it listens.
    QElapsedTimer waited;
    waited.start();
    while (!server.canReadLine() && server.state() == QProcess::Running && waited.elapsed() < 20000)
        server.waitForReadyRead(100);
    const QByteArray number = server.readLine().trimmed();
    ASSERT_FALSE(number.isEmpty()) << "the other server did not start";
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> other(
        xcb_connect((":" + number).constData(), nullptr), xcb_disconnect);
    ASSERT_FALSE(xcb_connection_has_error(other.get()));
    ASSERT_TRUE(SameAtoms(x11->connection(), other.get(), {"UTF8_STRING", "CLIPBOARD", "INCR"}))
        << "the clipboard's atoms could not be given their numbers there";
    RequestsLeftToQt leftToQt;  // before the program's own filter
    qGuiApp->installNativeEventFilter(&leftToQt);
    const QByteArray ours = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":" + number);
    kv::platform::ui::AnswerLargeFormsAside();
    qputenv("DISPLAY", ours);
    QClipboard* const clipboard = QGuiApplication::clipboard();
    const QString text = TextOf(3 << 20);  // sent aside were the server the same
    clipboard->setText(text, QClipboard::Clipboard);
    {
        Reader reader;
        EXPECT_FALSE(xcb_connection_has_error(reader.connection));
        reader.Ask("UTF8_STRING");
        EXPECT_TRUE(reader.Answered(5000)) << "not answered";
        const std::optional<QByteArray> read = reader.TakeAnswer(5000);
        EXPECT_TRUE(read && *read == text.toUtf8());
    }
    EXPECT_GT(leftToQt.count, 0);
    qGuiApp->removeNativeEventFilter(&leftToQt);
    clipboard->clear(QClipboard::Clipboard);
    server.terminate();
    server.waitForFinished(5000);
}

// Questions of another program's copy asked one right after the other: each
// that a later one took the place of is answered with no data, as taken over,
// once, on the window thread from its event loop (never from inside the call
// that asks the next one), and the last gets the copy. One whose answer the
// asking thread had whole before the next was asked (the window thread held
// up long enough, as under valgrind) gets the copy instead.
TEST(OtherProgramsCopyOnScreen, AQuestionALaterOneTookThePlaceOfIsAnsweredWithNoData) {
    kv::test::EnsureQtApp();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    if (QStandardPaths::findExecutable("xclip").isEmpty()) GTEST_SKIP() << "needs xclip";
    QClipboard* const clipboard = QGuiApplication::clipboard();
    const QByteArray text = QStringLiteral("第 9 行 轴力 3.5").toUtf8();
    QProcess other;
    other.start("xclip", {"-quiet", "-i", "-selection", "clipboard"});
    ASSERT_TRUE(other.waitForStarted());
    other.write(text);
    other.closeWriteChannel();
    // Its copy, not a change an earlier test made that is told only now.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !clipboard->ownsClipboard() && clipboard->text().toUtf8() == text; }, 5000))
        << "the copy not seen";
    struct Answer {
        int calls = 0;
        bool data = false;
        QByteArray text;
    };
    // Fewer than the windows of questions given up kept for their late
    // answers: a program whose answer finds its window gone may end.
    constexpr int kAsked = 8;
    std::vector<Answer> answers(kAsked);
    bool asking = true, elsewhere = false, wrongWhy = false;
    QObject receiver;
    for (int k = 0; k < kAsked; ++k) {
        ASSERT_TRUE(kv::platform::ui::AskOtherProgramsCopy(
            QClipboard::Clipboard, {"text/plain"}, std::chrono::seconds(5), 1 << 20, &receiver,
            [&, k](std::unique_ptr<QMimeData> data, kv::platform::ui::CopyAnswer how) {
                if (asking || QThread::currentThread() != qGuiApp->thread()) elsewhere = true;
                // Data exactly when given; none exactly when taken over.
                const auto expected =
                    data ? kv::platform::ui::CopyAnswer::Given : kv::platform::ui::CopyAnswer::TakenOver;
                if (how != expected) wrongWhy = true;
                Answer& answer = answers[k];
                ++answer.calls;
                answer.data = data != nullptr;
                if (data) answer.text = data->data("text/plain");
            }))
            << "not asked aside";
    }
    asking = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.back().calls > 0; }, 10000)) << "the last not answered";
    QTest::qWait(200);
    for (int k = 0; k + 1 < kAsked; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(answers[k].calls, 1);
        if (answers[k].data) EXPECT_EQ(answers[k].text, text) << "not the copy";
    }
    EXPECT_EQ(answers.back().calls, 1);
    EXPECT_TRUE(answers.back().data && answers.back().text == text);
    EXPECT_FALSE(elsewhere) << "answered from inside a question, or off the window thread";
    EXPECT_FALSE(wrongWhy) << "no data told other than as taken over, or data told as not given";
    other.kill();
    other.waitForFinished();
}

// The connection of the asker of another program's copy lost (the display
// server ended it) while questions are asked one right after the other: each
// question asked aside is answered once, with no data, as late or as taken
// over; none is left unanswered. Kills the asker's connection for good: in a
// process of its own.
TEST(OtherProgramsCopyConnectionLost, EachQuestionAskedAsideIsAnsweredOnce) {
    kv::test::EnsureQtApp();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    // A program holding the clipboard that never answers: the asker's
    // window is told by the question it is sent.
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> holder(xcb_connect(nullptr, nullptr),
                                                                                  xcb_disconnect);
    ASSERT_FALSE(xcb_connection_has_error(holder.get()));
    const xcb_window_t window = xcb_generate_id(holder.get());
    xcb_create_window(holder.get(), XCB_COPY_FROM_PARENT, window,
                      xcb_setup_roots_iterator(xcb_get_setup(holder.get())).data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t clipboardAtom = AtomOn(holder.get(), "CLIPBOARD");
    const xcb_atom_t asked = AtomOn(holder.get(), "KV_COPY_DATA");
    xcb_set_selection_owner(holder.get(), window, clipboardAtom, XCB_CURRENT_TIME);
    xcb_flush(holder.get());
    QClipboard* const clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clipboard->ownsClipboard(); }, 5000));

    struct Answer {
        int calls = 0;
        bool data = false;
        kv::platform::ui::CopyAnswer how = kv::platform::ui::CopyAnswer::Given;
    };
    constexpr int kMost = 200000;
    std::vector<Answer> answers(kMost);
    QObject receiver;
    auto ask = [&](int k) {
        return kv::platform::ui::AskOtherProgramsCopy(
            QClipboard::Clipboard, {"text/plain"}, std::chrono::seconds(30), 1 << 20, &receiver,
            [&, k](std::unique_ptr<QMimeData> data, kv::platform::ui::CopyAnswer how) {
                ++answers[k].calls;
                answers[k].data = data != nullptr;
                answers[k].how = how;
            });
    };
    ASSERT_TRUE(ask(0)) << "not asked aside";
    xcb_window_t asker = XCB_NONE;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            while (xcb_generic_event_t* const event = xcb_poll_for_event(holder.get())) {
                const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
                if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST && request->property == asked)
                    asker = request->requestor;
                std::free(event);
            }
            return asker != XCB_NONE;
        },
        5000))
        << "the question never came";
    // Its connection ended by the server, questions asked meanwhile, until
    // none is asked aside any more.
    xcb_kill_client(holder.get(), asker);
    xcb_flush(holder.get());
    int count = 1;
    while (count < kMost && ask(count)) ++count;
    ASSERT_LT(count, kMost) << "still asked aside";
    const bool all = QTest::qWaitFor(
        [&] { return std::all_of(answers.begin(), answers.begin() + count, [](const Answer& a) { return a.calls > 0; }); },
        5000);
    QTest::qWait(100);
    int unanswered = 0, twice = 0, wrong = 0;
    for (int k = 0; k < count; ++k) {
        const Answer& a = answers[k];
        if (a.calls == 0) ++unanswered;
        if (a.calls > 1) ++twice;
        if (a.calls > 0 && (a.data || (a.how != kv::platform::ui::CopyAnswer::Late &&
                                       a.how != kv::platform::ui::CopyAnswer::TakenOver)))
            ++wrong;
    }
    EXPECT_TRUE(all);
    EXPECT_EQ(unanswered, 0) << "of " << count;
    EXPECT_EQ(twice, 0);
    EXPECT_EQ(wrong, 0);
    // The last asked aside was under way as the connection went: late.
    EXPECT_EQ(answers[count - 1].how, kv::platform::ui::CopyAnswer::Late);
}

}  // namespace
