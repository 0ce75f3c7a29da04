// 查看计算书 of a large book: how soon its first page is shown, how soon all of
// it is in, and the longest the window thread stands still meanwhile (the
// longest gap between two turns of a 2 ms timer, less its 2 ms). Each book is
// read in turn as the view reads it (its first piece shown, the rest in pieces
// from the event loop) and whole before it is shown (as a view read it before),
// alternating, three rounds; each line gives the load average as it was read.
// Books: one like the combined report of 854 items (48 MB: report text,
// tables, palette pictures) and one of 79 MB of text (500,000 paragraphs).
// KV_BENCH_BOOK=path measures that book instead; KV_BENCH_ROUNDS=n sets the
// rounds, KV_BENCH_PIECES_ONLY=1 reads only in pieces (to profile).
// KV_BENCH_CLICK=1 clicks in the text after 70 turns of the probe (read in
// pieces: half the 854-item book or so) and prints how long the window took
// over the click (its stall is among the others then).
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/globals.h"
#include "platform/locale.h"
#include "platform/memory.h"
#include "report/rtf.h"
#include "report/rtfjoin.h"
#include "views/bbframe.h"
#include "views/bbview.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = 0;
    in >> one;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", one);
    return text;
}

std::string PalettePng(int w, int h) {
    QImage image(w, h, QImage::Format_Indexed8);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 0, 255)});
    image.fill(0);
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, static_cast<uint>(1 + (x / 50 + y) % 3));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toStdString();
}

// An item's report as the modules write them: headings, formulas, a table with
// a coloured cell, result lines with sub- and superscripts, two pictures.
std::string ItemReport(int item, const std::string& png) {
    kv::report::CRTF rtf;
    const std::string path = (fs::temp_directory_path() / ("kv-bookpage-item-" + std::to_string(::getpid()))).string();
    rtf.Open(path.c_str());
    kv::report::ReportTable table;
    table.columnWidths = {200, 100, 100, 100};
    for (int r = 0; r < 6; ++r)
        table.rows.push_back({{"悬挑长度 L(mm)", r == 3 ? std::optional(kv::report::WinRGB(255, 0, 0)) : std::nullopt, {}, 0},
                              {"1200", {}, {}, 0}, {"3.5", {}, {}, 0}, {"0.85", {}, {}, 0}});
    for (int section = 0; section < 4; ++section) {
        rtf.SetCurTextStyle(0, 24, 1, 1, 0, 0);
        rtf.InsertText("%d.%d 计算过程及计算结果\n", item, section);
        rtf.SetCurTextStyle(0, 21, 1, 0, 0, 0);
        rtf.InsertFormula("M=q`i*sin(Greek(b))*l`1+q`e*mark(l,2,2)/2-q`h*h`h");
        rtf.InsertText("\n");
        rtf.InsertTable(table, 4, 80, 0, 1, 1);
        for (int k = 0; k < 30; ++k)
            rtf.InsertText("    q`h~(N/mm)     %-12.3f %-12.3f \x01" "06%-12.3f\x01" "01 mm^2~ 配筋率 %.2f%%\n", k * 1.5,
                           k * 2.25, k * 3.125, k * 0.01);
        if (section % 2 == 0) {
            rtf.InsertPicture(png, 160, 100);
            rtf.InsertText("\n");
        }
    }
    std::string bytes = rtf.Rtf();
    rtf.Discard();
    return bytes;
}

void WriteItemsBook(const fs::path& path, int items) {
    const std::string png = PalettePng(1200, 750);
    kv::report::RtfJoiner joiner;
    joiner.Start("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\f0\\fs52 Cover\\par}");
    for (int item = 1; item <= items; ++item) joiner.Append(ItemReport(item, png));
    std::ofstream out(path, std::ios::binary);
    out << joiner.Finish();
}

// 500,000 report lines in 79 MB: result lines with sub- and superscripts in
// two fonts, a heading every 40 lines.
void WriteTextBook(const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    out << "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}{\\f1\\fmodern Courier New;}}"
           "{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs21 ";
    char line[256];
    for (int k = 0; k < 500000; ++k) {
        if (k % 40 == 0)
            std::snprintf(line, sizeof line, "\\pard\\b\\fs24 \\'b5\\'da %d \\'bd\\'da \\'bc\\'c6\\'cb\\'e3\\'bd\\'e1\\'b9\\'fb\\b0\\fs21\\par\n", k / 40);
        else
            std::snprintf(line, sizeof line,
                          "{\\f1 q{\\sub h}(N/mm)     %-12.3f %-12.3f }{\\cf1 %-12.3f} mm{\\super 2} \\'c5\\'e4\\'bd\\'ee\\'c2\\'ca %.2f%%   M = %.3f kN.m\\par\n",
                          k * 1.5, k * 2.25, k * 3.125, k * 0.01, k * 0.7);
        out << line;
    }
    out << "}";
}

struct Figures {
    double firstPage = 0, whole = 0, stall = 0;
    double click = -1;  // the press and release of a click half way in (KV_BENCH_CLICK)
    // The stalls between the probe's turns: the median, the 99th percentile,
    // and how many of them passed 50 ms (a busy machine's longest is one of
    // those few).
    double median = 0, p99 = 0;
    std::size_t over50 = 0, turns = 0;
};

Figures View(const fs::path& dir, bool inPieces) {
    // In pieces as the view reads them; whole, in one piece.
    static const auto kPieces = CBbView_KV::PieceTimes();
    const std::chrono::milliseconds once(3600000);
    CBbView_KV::SetPieceTimes(inPieces ? kPieces.first : once, inPieces ? kPieces.second : once);
    G_strWorkPath = dir.string() + "/";
    auto frame = std::make_unique<CBbFrame>();
    frame->resize(900, 700);
    frame->show();
    G_pBbView = frame->ReportView();
    QApplication::processEvents();
    // The window thread's turns, by a timer that asks for one every 2 ms.
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(2);
    Clock::time_point last = Clock::now();
    double longest = 0;
    std::vector<double> stalls;
    const bool click = inPieces && std::getenv("KV_BENCH_CLICK") != nullptr;
    Figures f;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (click && f.click < 0 && stalls.size() == 70) {
            // A click in the first line.
            QWidget* viewport = frame->ReportView()->viewport();
            const QPointF at(40, 8);
            const Clock::time_point before = Clock::now();
            QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &release);
            f.click = Seconds(Clock::now() - before);
        }
        const Clock::time_point now = Clock::now();
        stalls.push_back(Seconds(now - last) - 0.002);
        longest = std::max(longest, stalls.back());
        last = now;
    });
    const Clock::time_point start = Clock::now();
    frame->OnViewBaoBiao();
    frame->ReportView()->grab();  // the first screen painted
    f.firstPage = Seconds(Clock::now() - start);
    last = Clock::now();
    probe.start();
    while (frame->ReportView()->Loading()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    f.whole = Seconds(Clock::now() - start);
    QApplication::processEvents();
    probe.stop();
    f.stall = longest;
    if (!stalls.empty()) {
        std::sort(stalls.begin(), stalls.end());
        f.median = stalls[stalls.size() / 2];
        f.p99 = stalls[std::min(stalls.size() - 1, stalls.size() * 99 / 100)];
        f.over50 = static_cast<std::size_t>(stalls.end() - std::upper_bound(stalls.begin(), stalls.end(), 0.050));
        f.turns = stalls.size();
    }
    frame.reset();
    QApplication::processEvents();
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    kv::platform::ReturnLargeBlocksToTheSystem();  // as the program does at start
    QApplication app(argc, argv);
    kv::platform::KeepNumericLocaleC();
    const fs::path root = fs::temp_directory_path() / ("kv-bookpage-bench-" + std::to_string(::getpid()));
    std::vector<std::pair<std::string, fs::path>> books;
    if (const char* given = std::getenv("KV_BENCH_BOOK")) {
        fs::create_directories(root / "given");
        fs::copy_file(given, root / "given" / "BaoBiao.RTF");
        books.emplace_back(fs::path(given).filename().string(), root / "given");
    } else {
        fs::create_directories(root / "items");
        fs::create_directories(root / "text");
        if (!std::getenv("KV_BENCH_TEXT_ONLY")) WriteItemsBook(root / "items" / "BaoBiao.RTF", 854);
        WriteTextBook(root / "text" / "BaoBiao.RTF");
        if (!std::getenv("KV_BENCH_TEXT_ONLY")) books.emplace_back("854 items", root / "items");
        if (!std::getenv("KV_BENCH_ITEMS_ONLY")) books.emplace_back("79 MB text", root / "text");
    }
    for (const auto& [name, dir] : books) {
        std::printf("%s: BaoBiao.RTF %.1f MB\n", name.c_str(), fs::file_size(dir / "BaoBiao.RTF") / 1e6);
        const int rounds = std::getenv("KV_BENCH_ROUNDS") ? std::atoi(std::getenv("KV_BENCH_ROUNDS")) : 3;
        const bool piecesOnly = std::getenv("KV_BENCH_PIECES_ONLY") != nullptr;
        for (int round = 0; round < rounds; ++round)
            for (bool inPieces : {round % 2 == 0, round % 2 != 0}) {
                if (piecesOnly && !inPieces) continue;
                const std::string load = LoadAverage();
                const Figures f = View(dir, inPieces);
                std::printf("  %-15s first page %6.3f s | all in %6.3f s | longest stall after the first page %6.3f s "
                            "(median %.3f, 99 %% %.3f, %zu of %zu over 0.050) | load %s\n",
                            inPieces ? "in pieces" : "whole at once", f.firstPage, f.whole, f.stall, f.median, f.p99,
                            f.over50, f.turns, load.c_str());
                if (f.click >= 0) std::printf("  a click half way in took %.3f s\n", f.click);
                std::fflush(stdout);
            }
    }
    fs::remove_all(root);
    return 0;
}
