#include "platform/ui/memorygiveback.h"
#include "support/qt_app.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using kv::platform::ui::GiveBackMemoryWhenStill;

// Counts the give-backs; the program must stand still 200 ms.
class MemoryGiveBack : public ::testing::Test {
protected:
    void SetUp() override {
        kv::test::EnsureQtApp();
        kv::platform::ui::SetMemoryGiveBack([this] { ++givenBack; }, 200ms);
    }
    void TearDown() override {
        kv::platform::ui::CancelMemoryGiveBack();
        kv::platform::ui::SetMemoryGiveBack({});
    }
    // Counted on the give-back's thread.
    std::atomic<int> givenBack = 0;
};

TEST_F(MemoryGiveBack, ComesOnceWhenTheProgramHasStoodStill) {
    GiveBackMemoryWhenStill();
    QTest::qWait(100);
    EXPECT_EQ(givenBack.load(), 0) << "before the program stood still";
    QTest::qWait(400);
    EXPECT_EQ(givenBack.load(), 1);
    QTest::qWait(500);
    EXPECT_EQ(givenBack.load(), 1) << "only once";
    // Armed again while it waits: still once.
    GiveBackMemoryWhenStill();
    QTest::qWait(100);
    GiveBackMemoryWhenStill();
    QTest::qWait(500);
    EXPECT_EQ(givenBack.load(), 2);
}

// Posted calls every 50 ms (as a road's views and messages make them) hold it
// off; it comes once they stop.
TEST_F(MemoryGiveBack, NotWhileEventsKeepComing) {
    QObject target;
    QTimer activity;
    QObject::connect(&activity, &QTimer::timeout, &target,
                     [&] { QMetaObject::invokeMethod(&target, [] {}, Qt::QueuedConnection); });
    activity.start(50);
    GiveBackMemoryWhenStill();
    QTest::qWait(800);
    EXPECT_EQ(givenBack.load(), 0);
    activity.stop();
    QTest::qWait(500);
    EXPECT_EQ(givenBack.load(), 1);
}

// Counts the paints of the object it watches.
class Paints : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

// A blinking cursor (a timer and its repaints) is no activity.
TEST_F(MemoryGiveBack, ABlinkingCursorDoesNotHoldItOff) {
    QApplication::setCursorFlashTime(100);
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    Paints paints;
    edit.installEventFilter(&paints);
    GiveBackMemoryWhenStill();
    QTest::qWait(700);
    EXPECT_EQ(givenBack.load(), 1);
    EXPECT_GE(paints.count, 4) << "the cursor did not blink";
    QApplication::setCursorFlashTime(1000);
}

// A busy bar (the style's animation of a progress bar without a range) is no
// activity; the user's keys and clicks are.
TEST_F(MemoryGiveBack, ABusyBarDoesNotHoldItOffTheUsersInputDoes) {
    QProgressBar bar;
    bar.setRange(0, 0);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    Paints paints;
    bar.installEventFilter(&paints);
    GiveBackMemoryWhenStill();
    QTest::qWait(700);
    EXPECT_EQ(givenBack.load(), 1);
    EXPECT_GE(paints.count, 4) << "the bar did not move";

    QTimer typing;
    QObject::connect(&typing, &QTimer::timeout, &bar, [&] { QTest::keyClick(&bar, Qt::Key_A); });
    typing.start(50);
    GiveBackMemoryWhenStill();
    QTest::qWait(700);
    EXPECT_EQ(givenBack.load(), 1) << "while the user typed";
    typing.stop();
    QTest::qWait(500);
    EXPECT_EQ(givenBack.load(), 2);
}

// The memory goes back beside the window thread: its timers keep coming while
// a slow give-back runs, which counts as waiting until it has ended.
TEST_F(MemoryGiveBack, TheWindowThreadAnswersWhileTheMemoryGoesBack) {
    std::atomic<bool> running = false;
    kv::platform::ui::SetMemoryGiveBack(
        [&] {
            running = true;
            std::this_thread::sleep_for(400ms);
            ++givenBack;
            running = false;
        },
        100ms);
    int ticksWhileRunning = 0;
    bool pendingWhileRunning = true;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!running) return;
        ++ticksWhileRunning;
        pendingWhileRunning = pendingWhileRunning && kv::platform::ui::MemoryGiveBackPending();
    });
    tick.start(20);
    GiveBackMemoryWhenStill();
    QTest::qWait(1000);
    EXPECT_EQ(givenBack.load(), 1);
    EXPECT_GE(ticksWhileRunning, 3);
    EXPECT_TRUE(pendingWhileRunning);
    EXPECT_FALSE(kv::platform::ui::MemoryGiveBackPending());
}

// A run that begins drops the give-back still waiting.
TEST_F(MemoryGiveBack, ARunThatBeginsDropsIt) {
    GiveBackMemoryWhenStill();
    QTest::qWait(100);
    kv::platform::ui::CancelMemoryGiveBack();
    QTest::qWait(500);
    EXPECT_EQ(givenBack.load(), 0);
}

}  // namespace
