// A large report put into the report view as the program shows it: the view in
// a window at its usual size, and the clock stopped when the event loop has been
// idle for 300 ms. Printed for each road — a text report just written
// (ReadTextReport), the same report read back as RTF (ReadFile) and as bytes of a
// combined report (ShowRtf): the time the call takes, the time until the program
// is idle, the longest stretch the window thread was busy without a break (the
// time the screen stands frozen), and the resident memory after. Then the same
// road once more after scrolling to the middle and to the end.
// KV_BENCH_LINES sets the report's lines (default 256,000: about 20 MB of text);
// KV_BENCH_DEBUG=1 also prints how many of its blocks are laid out.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QScrollBar>
#include <QEventLoop>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/memory.h"
#include "platform/textfile.h"
#include "report/script.h"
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

void Report(const char* what, Clock::time_point start, Clock::time_point called) {
    if (std::getenv("KV_BENCH_DEBUG")) std::printf("  laid out after the call: %d of %d blocks\n", LaidOutBlocks(g_doc), g_doc->blockCount());
    const Idle idle = WaitUntilIdle(start);
    if (std::getenv("KV_BENCH_DEBUG")) std::printf("  laid out when idle: %d of %d blocks\n", LaidOutBlocks(g_doc), g_doc->blockCount());
    std::printf("%-34s call %6.3f s   idle after %6.3f s   longest busy %6.3f s   resident %7.1f MB\n", what,
                Seconds(called - start), Seconds(idle.at - start), idle.longestBusy,
                kv::bench::StatusMegabytes("VmRSS"));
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
    const int lines = std::getenv("KV_BENCH_LINES") ? std::atoi(std::getenv("KV_BENCH_LINES")) : 256000;
    const auto work = std::filesystem::temp_directory_path() / ("report_view_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    const std::string textPath = (work / "R_JZL.RTF").string(), rtfPath = (work / "R_BOOK.RTF").string();
    kv::platform::WriteTextFile(textPath, MakeTextReport(lines));
    std::filesystem::copy_file(textPath, rtfPath);
    TextToRtf(rtfPath.c_str());
    QFile rtfFile(QString::fromStdString(rtfPath));
    rtfFile.open(QIODevice::ReadOnly);
    const QByteArray rtf = rtfFile.readAll();
    std::printf("report: %d lines, text %.1f MB, RTF %.1f MB\n", lines,
                std::filesystem::file_size(textPath) / 1048576.0, rtf.size() / 1048576.0);

    QMainWindow window;
    auto* view = new CBbView_KV(nullptr, &window);
    window.setCentralWidget(view);
    g_doc = view->document();
    window.resize(900, 700);
    window.show();
    WaitUntilIdle(Clock::now());
    std::printf("empty view shown: resident %.1f MB\n", kv::bench::StatusMegabytes("VmRSS"));

    auto scroll = [&](const char* what, double fraction) {
        const auto start = Clock::now();
        QScrollBar* bar = view->verticalScrollBar();
        bar->setValue(static_cast<int>(bar->maximum() * fraction));
        Report(what, start, Clock::now());
    };
    for (int round = 0; round < 2; ++round) {
        auto start = Clock::now();
        view->ReadTextReport(textPath);
        Report("ReadTextReport", start, Clock::now());
        if (round == 1) {
            scroll("  scrolled to the middle", 0.5);
            scroll("  scrolled to the end", 1.0);
        }
        start = Clock::now();
        view->ReadFile(rtfPath);
        Report("ReadFile (RTF)", start, Clock::now());
        start = Clock::now();
        view->ShowRtf(rtf);
        Report("ShowRtf", start, Clock::now());
    }
    std::filesystem::remove_all(work);
    return 0;
}
