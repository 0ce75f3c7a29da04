// The built program as the system starts it.
#include "support/temp_folder.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// KV starts once, as the file it was started from: the dynamic loader hands
// control to a program exactly once, and the kernel names the process after
// that file ("kv"), so ps, top, gdb, valgrind, heaptrack and perf see it as
// any program. The loader's own log (LD_DEBUG) tells each start; once the Qt
// platform is loaded (in the application object, well into main), a second
// start could only have come before it.
TEST(Program, StartsOnceUnderItsOwnName) {
    kv::test::TempFolder home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(home.path()));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(home.path()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("LD_DEBUG", "files");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(KV_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000)) << qPrintable(program.errorString());

    QByteArray log;
    QElapsedTimer waited;
    waited.start();
    while (!log.contains("libqoffscreen") && program.state() == QProcess::Running && waited.elapsed() < 60000) {
        program.waitForReadyRead(1000);
        log += program.readAll();
    }
    std::string comm;
    std::getline(std::ifstream("/proc/" + std::to_string(program.processId()) + "/comm"), comm);
    const bool running = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(10000);
    log += program.readAll();

    ASSERT_TRUE(log.contains("libqoffscreen")) << "the Qt platform was never loaded:\n" << log.right(2000).data();
    EXPECT_TRUE(running);
    EXPECT_EQ(comm, "kv");
    const QByteArray started = "transferring control: ";
    const QByteArray once = started + KV_PROGRAM;
    EXPECT_EQ(log.count(started), 1) << log.right(2000).data();
    EXPECT_TRUE(log.contains(once)) << log.right(2000).data();
}

}  // namespace
