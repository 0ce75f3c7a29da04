// Another program's large copy asked aside, as a paste asks it: xclip holds a
// text of KV_BENCH_MB megabytes (default 128) on the clipboard, which comes in
// increments of its choosing, without telling its size first. Printed for
// three runs: the time until the data is on the window thread, and the
// resident memory the asking took at its peak (VmHWM, reset before) over the
// resident memory before, against the text's size.
// Runs on a display server with xclip: xvfb-run -a build/bench/paste_aside_bench
#include "platform/ui/display.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {
// A field of /proc/self/status, in kB.
long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0 && line[std::strlen(key)] == ':') return std::stol(line.substr(std::strlen(key) + 1));
    return -1;
}

// Runs the event loop until `done` or `ms` milliseconds.
template <class Done>
bool Wait(Done done, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    return done();
}
}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (QGuiApplication::platformName() != "xcb" || QStandardPaths::findExecutable("xclip").isEmpty()) {
        std::puts("needs an X11 display and xclip");
        return 1;
    }
    const qsizetype mb = qEnvironmentVariableIntValue("KV_BENCH_MB") > 0 ? qEnvironmentVariableIntValue("KV_BENCH_MB") : 128;
    QClipboard* const clipboard = QGuiApplication::clipboard();
    QProcess other;
    {
        bool changed = false;
        QObject::connect(clipboard, &QClipboard::dataChanged, [&] { changed = true; });
        other.start("xclip", {"-quiet", "-i", "-selection", "clipboard"});
        if (!other.waitForStarted()) return 1;
        other.write(QByteArray(mb << 20, 'y'));
        other.closeWriteChannel();
        if (!Wait([&] { return changed; }, 60000)) {
            std::puts("the copy not seen");
            return 1;
        }
    }
    std::printf("a copy of %lld MB in increments\n", static_cast<long long>(mb));
    for (int run = 1; run <= 3; ++run) {
        const long before = StatusKb("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak from now on
        QElapsedTimer clock;
        clock.start();
        qsizetype got = -1;
        long peak = 0;
        QObject receiver;
        const bool asked = kv::platform::ui::AskOtherProgramsCopy(
            QClipboard::Clipboard, {"text/plain"}, std::chrono::minutes(1), std::size_t{1} << 30, &receiver,
            [&](std::unique_ptr<QMimeData> data, kv::platform::ui::CopyAnswer) {
                peak = StatusKb("VmHWM");
                got = data ? data->data("text/plain").size() : 0;
            });
        if (!asked || !Wait([&] { return got >= 0; }, 120000)) {
            std::puts("not asked aside, or no answer");
            return 1;
        }
        std::printf("  run %d: %lld ms, %lld MB came, peak over the resident before %.1f MB (before %.1f MB)\n", run,
                    static_cast<long long>(clock.elapsed()), static_cast<long long>(got >> 20),
                    (peak - before) / 1024.0, before / 1024.0);
        std::fflush(stdout);
    }
    other.kill();
    other.waitForFinished();
    return 0;
}
