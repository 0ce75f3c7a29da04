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

// Not QTest::qWaitForWindowActive: it takes QWindow::isActive, which counts a
// transient window active while its parent has the focus, so a box over its
// dialog passed at once and was then judged before its own focus came.
bool ActiveOnceSettled(QWidget* window, int timeoutMs) {
    return window && QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, timeoutMs);
}

}  // namespace kv::test
