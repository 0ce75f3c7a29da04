// A large report in the report view as the program shows it: the view in a
// window at its usual size, the clock stopped when the event loop has been idle
// for 300 ms. For a text report just written (ReadTextReport) and the same report
// as an RTF book (ReadFile), it prints: the load (the call, and until the report
// is shown and the loop idle), Ctrl+End, 跳到指定行 250000 and a drag of the
// scroll bar to its end, each with the longest stretch the window thread was busy
// without a break (the time the screen stands frozen) after the call, and the
// resident memory, the step's own peak (VmHWM) and the pages faulted in meanwhile.
// KV_BENCH_LINES sets the report's lines (default 500,000: about 30 M characters);
// KV_BENCH_DEBUG=1 also prints how many of its blocks hold their lines.
// KV_BENCH_PERF_CTL names the control fifo of `perf record --control=fifo:…
// -D -1`: the RTF book's load alone is recorded.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMainWindow>
#include <QScrollBar>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/memory.h"
#include "platform/textfile.h"
#include "report/script.h"
#include "report/ui/reportfile.h"
#include "views/bbview.h"

#include "idle_wait.h"

namespace {

using kv::bench::Clock;
using kv::bench::Seconds;

struct Idle {
    Clock::time_point at;
    double longestBusy = 0;  // s
};

// Runs the event loop until it has stood still for 300 ms; also the longest
// stretch it ran from one wait to the next (the screen stands frozen meanwhile).
Idle WaitUntilIdle(Clock::time_point start) {
    auto* dispatcher = QAbstractEventDispatcher::instance();
    Clock::time_point busySince = start;
    double longest = 0;
    auto toBlock = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
        longest = std::max(longest, Seconds(Clock::now() - busySince));
    });
    auto awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] { busySince = Clock::now(); });
    QEventLoop loop;
    Clock::time_point idleAt;
    kv::bench::IdleWait wait;
    wait.Start([] { return true; }, [&](Clock::time_point stillFrom) {
        idleAt = stillFrom;
        loop.quit();
    });
    loop.exec();
    QObject::disconnect(toBlock);
    QObject::disconnect(awake);
    return {idleAt, longest};
}

int LaidOutBlocks(QTextDocument* doc) {
    int n = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        if (b.layout() && b.layout()->lineCount() > 0) ++n;
    return n;
}

QTextDocument* g_doc = nullptr;

// Pages the process has faulted in so far (minor faults): what fresh memory costs.
long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Starts or stops perf's recording through its control fifo, if one is named.
void PerfRecording(bool on) {
    const char* fifo = std::getenv("KV_BENCH_PERF_CTL");
    if (!fifo) return;
    const int fd = ::open(fifo, O_WRONLY);
    if (fd < 0) return;
    const char* word = on ? "enable\n" : "disable\n";
    [[maybe_unused]] const auto written = ::write(fd, word, std::strlen(word));
    ::close(fd);
}

// `call` runs and the loop goes on until idle: the call's time, the time until
// idle and the longest busy stretch after the call.
void Measure(const char* what, const std::function<void()>& call) {
    // The peak is this step's: the kernel forgets the highest resident size so far.
    std::ofstream("/proc/self/clear_refs") << "5";
    const auto start = Clock::now();
    const double processor = kv::bench::ProcessorSeconds();
    const long faults = MinorFaults();
    call();
    const auto called = Clock::now();
    const double calledProcessor = kv::bench::ProcessorSeconds() - processor;
    const Idle idle = WaitUntilIdle(called);
    const double idleProcessor = kv::bench::ProcessorSeconds() - processor;
    std::printf("%-26s call %6.3f s (processor %6.3f s)   shown, idle after %6.3f s (processor %6.3f s)   longest stall after the call %6.3f s   "
                "resident %6.1f MB   peak %6.1f MB   page faults %ld\n",
                what, Seconds(called - start), calledProcessor, Seconds(idle.at - start), idleProcessor, idle.longestBusy,
                kv::bench::StatusMegabytes("VmRSS"), kv::bench::StatusMegabytes("VmHWM"), MinorFaults() - faults);
    if (std::getenv("KV_BENCH_DEBUG")) std::printf("  blocks holding lines: %d of %d\n", LaidOutBlocks(g_doc), g_doc->blockCount());
}

std::string MakeTextReport(int lines) {
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 100);
    const char* dashes = "-------------------------------------------------------------------\n";
    for (int i = 0; i < lines; ++i) {
        if (i % 40 == 0) {
            text += dashes;
            text += "梁号: " + std::to_string(i / 40 + 1) + "   左节点号: 12 右节点号: 13 梁宽: 200(mm) 梁高: 500(mm)\n";
            i += 1;
            continue;
        }
        char line[160];
        std::snprintf(line, sizeof line, "  截面 %3d: 弯矩 M = %10.3f kN.m  剪力 V = %9.3f kN  配筋 As = %8.1f mm2\n",
                      i % 7, i * 0.137, i * 0.071, 300.0 + i % 500);
        text += line;
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // As the program starts.
    kv::platform::ReturnLargeBlocksToTheSystem();
    QApplication app(argc, argv);
    const int lines = std::getenv("KV_BENCH_LINES") ? std::atoi(std::getenv("KV_BENCH_LINES")) : 500000;
    const auto work = std::filesystem::temp_directory_path() / ("report_view_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    const std::string textPath = (work / "R_JZL.RTF").string(), rtfPath = (work / "R_BOOK.RTF").string();
    kv::platform::WriteTextFile(textPath, MakeTextReport(lines));
    std::filesystem::copy_file(textPath, rtfPath);
    TextToRtf(rtfPath.c_str());
    std::printf("report: %d lines, text %.1f MB, RTF %.1f MB\n", lines, std::filesystem::file_size(textPath) / 1048576.0,
                std::filesystem::file_size(rtfPath) / 1048576.0);

    QMainWindow window;
    auto* view = new CBbView_KV(nullptr, &window);
    window.setCentralWidget(view);
    g_doc = view->document();
    window.resize(900, 700);
    window.show();
    WaitUntilIdle(Clock::now());
    std::printf("empty view shown: resident %.1f MB\n", kv::bench::StatusMegabytes("VmRSS"));

    auto roads = [&](const char* name, const std::function<void()>& load) {
        std::printf("%s\n", name);
        Measure("  load", load);
        std::printf("  %d characters, %d blocks\n", g_doc->characterCount(), g_doc->blockCount());
        Measure("  Ctrl+End", [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
            QApplication::sendEvent(view, &press);
            view->viewport()->repaint();
        });
        Measure("  跳到指定行 250000", [&] {
            kv::report::ui::ScrollToLine(view, 250000);
            view->viewport()->repaint();
        });
        Measure("  drag to the top", [&] {
            view->verticalScrollBar()->setValue(0);
            view->viewport()->repaint();
        });
        Measure("  drag to the end", [&] {
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
            view->viewport()->repaint();
        });
    };
    roads("text report (ReadTextReport)", [&] { view->ReadTextReport(textPath); });
    roads("RTF report (ReadFile)", [&] {
        PerfRecording(true);
        view->ReadFile(rtfPath);
        PerfRecording(false);
    });
    std::filesystem::remove_all(work);
    return 0;
}
