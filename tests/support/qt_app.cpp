#include "support/qt_app.h"
#include "support/on_screen.h"

#include <QTest>
#include <QWidget>

#include "report/ui/rtfwriter.h"
#include "base/itemrun.h"
#include "support/writes_behind.h"

namespace kv::test {

// Never destroyed: Qt's own statics may be gone by the time static objects die.
QApplication& EnsureQtApp() {
    static int argc = 1;
    static char name[] = "kv_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        new QApplication(argc, argv);
        WritesBehind() = [] {
            kv::report::ui::FinishRtfWriteBehind();
            kv::item::WaitForKeptFilesGone();
        };
    }
    return *qobject_cast<QApplication*>(QApplication::instance());
}

bool ActiveOnceSettled(QWidget* window) {
    constexpr int kWindowManagerMs = 10000;
    return window && QTest::qWaitForWindowActive(window, kWindowManagerMs) && QApplication::activeWindow() == window;
}

}  // namespace kv::test
