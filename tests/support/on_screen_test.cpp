// The wait for the window manager judges the window itself: a box over its
// dialog counts as active once it has the focus, not while the dialog under it
// still has it (Qt counts a transient window active with its parent). Run
// offscreen, where an activation comes back through the event queue every time
// and nothing else moves the focus.
#include "support/on_screen.h"
#include "support/qt_app.h"

#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ActiveOnceSettled, JudgesTheBoxNotTheDialogUnderIt) {
    kv::test::EnsureQtApp();
    QDialog dialog;
    dialog.setWindowTitle("dialog");
    dialog.resize(300, 200);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(kv::test::ActiveOnceSettled(&dialog));
    // Transient for the dialog, as every box the program raises is for its owner.
    QDialog box(&dialog);
    box.setWindowTitle("box");
    box.resize(200, 100);
    box.show();
    box.activateWindow();
    // Asked at once, before the activation has come back: the answer waits for it.
    EXPECT_TRUE(kv::test::ActiveOnceSettled(&box));
    // The focus taken back by the dialog: the box shown over it is not active.
    dialog.activateWindow();
    ASSERT_TRUE(kv::test::ActiveOnceSettled(&dialog));
    EXPECT_FALSE(kv::test::ActiveOnceSettled(&box, 500));
    EXPECT_FALSE(kv::test::ActiveOnceSettled(nullptr, 0));
}

}  // namespace
