// Editing a large text report in the report view as the program shows it (the
// view in a window at its usual size, the report read with ReadTextReport). For
// each round it prints, with the load average:
//   first edit: a letter typed in the middle of the report just shown, the
//     window thread's time for the key, and until the loop has stood still;
//   font of the whole report: 全选 and 字体与颜色设置 (a size, 确定) as the
//     report's first edit, from the command to the dialog's end (the dialog
//     is accepted as soon as it shows);
//   its undo: 恢复 of that format.
// Each with the processor time of the whole program and of the window thread
// alone (threads of the program go on meanwhile: the text made ahead).
// The report is the one KV_BENCH_REPORT names: a text report, or an RTF book
// whose text is written out as a text report first (the grid's report is kept
// as its book). Without it, KV_BENCH_LINES lines (default 256,343, the largest
// grid's) like a grid's results. KV_BENCH_ROUNDS rounds (default 3).
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

#include "platform/memory.h"
#include "platform/textfile.h"
#include "report/ui/reportfile.h"
#include "views/bbview.h"
#include "app/commandids.h"

#include "idle_wait.h"

namespace {

using kv::bench::Clock;
using kv::bench::Seconds;

// Runs the event loop until it has stood still for 300 ms; the longest
// stretch it ran from one wait to the next.
double WaitUntilIdle(Clock::time_point start) {
    auto* dispatcher = QAbstractEventDispatcher::instance();
    Clock::time_point busySince = start;
    double longest = 0;
    auto toBlock = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
        longest = std::max(longest, Seconds(Clock::now() - busySince));
    });
    auto awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] { busySince = Clock::now(); });
    QEventLoop loop;
    kv::bench::IdleWait wait;
    wait.Start([] { return true; }, [&](Clock::time_point) { loop.quit(); });
    loop.exec();
    QObject::disconnect(toBlock);
    QObject::disconnect(awake);
    return longest;
}

double LoadAverage() {
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

void Measure(const char* what, const std::function<void()>& call) {
    const double load = LoadAverage();
    const auto start = Clock::now();
    const double processor = kv::bench::ProcessorSeconds(), own = kv::bench::ThreadProcessorSeconds();
    call();
    const auto called = Clock::now();
    const double calledProcessor = kv::bench::ProcessorSeconds() - processor;
    const double calledOwn = kv::bench::ThreadProcessorSeconds() - own;
    const double stall = WaitUntilIdle(called);
    std::printf("  %-24s %6.3f s (processor %6.3f s, window thread %6.3f s)   longest stall after %6.3f s   load %5.1f\n",
                what, Seconds(called - start), calledProcessor, calledOwn, stall, load);
    std::fflush(stdout);
}

std::string MakeTextReport(int lines) {
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 100);
    for (int i = 0; i < lines; ++i) {
        if (i % 40 == 0) {
            text += "-------------------------------------------------------------------\n";
            continue;
        }
        char line[160];
        std::snprintf(line, sizeof line, "  截面 %3d: 弯矩 M = %10.3f kN.m  剪力 V = %9.3f kN  配筋 As = %8.1f mm2\n",
                      i % 7, i * 0.137, i * 0.071, 300.0 + i % 500);
        text += line;
    }
    return text;
}

// The report's text as a text report at `path`.
void WriteReport(const std::string& path) {
    const char* given = std::getenv("KV_BENCH_REPORT");
    if (!given) {
        const int lines = std::getenv("KV_BENCH_LINES") ? std::atoi(std::getenv("KV_BENCH_LINES")) : 256343;
        kv::platform::WriteTextFile(path, MakeTextReport(lines));
        return;
    }
    if (!kv::report::ui::LooksLikeRtf(QString::fromLocal8Bit(given))) {
        std::filesystem::copy_file(given, path, std::filesystem::copy_options::overwrite_existing);
        return;
    }
    QTextDocument book;
    kv::report::ui::LoadReport(&book, QString::fromLocal8Bit(given), true);
    QString text = book.toPlainText();
    text.remove(QChar::ObjectReplacementCharacter);
    kv::platform::WriteTextFile(path, text.toStdString() + "\n");
}

// 字体与颜色设置 on the view's selection, 14 points, accepted once it shows.
void FontOfSelection(CBbView_KV* view) {
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        if (auto* size = dialog->findChild<QDoubleSpinBox*>()) size->setValue(14);
        dialog->accept();
    });
    view->OnCmdMsg(kv::cmd::kFontColor, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    kv::platform::ReturnLargeBlocksToTheSystem();
    QApplication app(argc, argv);
    const int rounds = std::getenv("KV_BENCH_ROUNDS") ? std::atoi(std::getenv("KV_BENCH_ROUNDS")) : 3;
    const auto work = std::filesystem::temp_directory_path() / ("report_edit_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    const std::string path = (work / "R_JZL.RTF").string();
    WriteReport(path);

    QMainWindow window;
    auto* view = new CBbView_KV(nullptr, &window);
    window.setCentralWidget(view);
    window.resize(900, 700);
    window.show();
    WaitUntilIdle(Clock::now());
    auto show = [&] {
        view->ReadTextReport(path);
        WaitUntilIdle(Clock::now());
    };
    show();
    std::printf("report: %.1f MB, %d characters, %d blocks\n", std::filesystem::file_size(path) / 1048576.0,
                view->document()->characterCount(), view->document()->blockCount());
    for (int round = 1; round <= rounds; ++round) {
        std::printf("round %d\n", round);
        show();
        QTextCursor middle(view->document());
        middle.setPosition(view->document()->characterCount() / 2);
        view->setTextCursor(middle);
        WaitUntilIdle(Clock::now());
        Measure("first edit (a key)", [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
            QApplication::sendEvent(view, &press);
        });
        show();
        view->OnCmdMsg(kv::cmd::kEditSelectAll, nullptr);
        WaitUntilIdle(Clock::now());
        Measure("font of the whole report", [&] { FontOfSelection(view); });
        Measure("its undo", [&] { view->OnCmdMsg(kv::cmd::kEditUndo, nullptr); });
    }
    std::filesystem::remove_all(work);
    return 0;
}
