// Repeated 计算 of every module's default item, as the user repeats it: each
// module in a project folder of its own, its dialog opened through 新增 on
// default data, 计算 pressed five times (the dialog opened again through 计算 of
// the project window's bar where it closes after a run). A press is timed from
// the click until the event loop has nothing left to do (the report and the
// drawing loaded into the views); printed per module: the median and the
// fastest of the five on the clock, the median of the processor time of the
// process (all its threads: the figure to compare on a busy machine), the
// first press on the clock and in processor time (what the item costs when it
// is met), and the resident memory after the first and the last. The allocator is set as the
// program sets it at start. An argument times only the modules whose names
// hold it ("扁壳": the three shells).
// Offscreen unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "app/commandids.h"
#include "app/mainframe.h"
#include "app/moduletable.h"
#include "base/globals.h"
#include "drawing/ui/render.h"
#include "platform/locale.h"
#include "platform/memory.h"
#include "platform/services.h"
#include "platform/ui/qtservices.h"
#include "project/project.h"
#include "project/ui/modulecommands.h"
#include "project/ui/projectcommands.h"
#include "views/bbdoc.h"
#include "views/childframe.h"
#include "views/reportpictures.h"
#include "views/splitterframe.h"
#include "widgets/ui/calcrunner.h"
#include "widgets/ui/messagewnd.h"

#include "module_roads.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPresses = 5;

double StatusMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string key = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
    return 0;
}

// Delivers what the press left for the event loop (posted events, zero-time
// timers) until three passes in a row find nothing to do; the moment the last
// pass that did something ended.
Clock::time_point Settle() {
    Clock::time_point busyUntil = Clock::now();
    for (int quiet = 0; quiet < 3;) {
        const Clock::time_point start = Clock::now();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const Clock::time_point end = Clock::now();
        if (end - start < std::chrono::microseconds(300)) {
            ++quiet;
        } else {
            quiet = 0;
            busyUntil = end;
        }
    }
    return busyUntil;
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Result {
    std::vector<double> seconds, cpuSeconds;
    double rssFirst = 0, rssLast = 0;
    std::string trouble;
};

Result TimeModule(int row, const kv::bench::ModuleRoad& road, const fs::path& dir) {
    Result result;
    auto frame = kv::bench::OpenProjectFrame(dir);
    SetModuleCommand(road.command, road.run);
    G_Project.m_nSelected[static_cast<std::size_t>(row)] = 1;
    frame->OnBackToProject();
    CSplitterFrame* window = nullptr;
    for (CChildFrameBase* w : frame->Windows())
        if (w->GetDocument()->m_nModule == row) window = dynamic_cast<CSplitterFrame*>(w);
    if (!window) {
        result.trouble = "no project window";
        return result;
    }
    bool modelled = false;
    for (int opened = 0; static_cast<int>(result.seconds.size()) < kPresses && opened < 2 * kPresses; ++opened) {
        const int id = opened == 0 ? kv::cmd::kAddItem : kv::cmd::kCalculate;
        auto* open = window->findChild<QPushButton*>(QString::number(id));
        if (!open) {
            result.trouble = "no button " + std::to_string(id);
            break;
        }
        bool came = false;
        QTimer::singleShot(0, [&] {
            QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            came = true;
            Settle();
            // The buttons before 计算 (the rigid frame's model) once.
            if (!modelled)
                for (std::size_t k = 0; k + 1 < road.presses.size(); ++k)
                    if (auto* b = dialog->findChild<QPushButton*>(QString::number(road.presses[k]))) b->click();
            modelled = true;
            while (dialog && dialog->isVisible() && static_cast<int>(result.seconds.size()) < kPresses) {
                auto* calculate = dialog->findChild<QPushButton*>(QString::number(road.presses.back()));
                if (!calculate) break;
                const Clock::time_point click = Clock::now();
                const double cpu = CpuSeconds();
                calculate->click();
                const Clock::time_point settled = Settle();
                result.seconds.push_back(std::chrono::duration<double>(settled - click).count());
                result.cpuSeconds.push_back(CpuSeconds() - cpu);
                const double rss = StatusMegabytes("VmRSS");
                if (result.seconds.size() == 1) result.rssFirst = rss;
                result.rssLast = rss;
            }
            if (dialog && dialog->isVisible()) dialog->done(QDialog::Rejected);
        });
        open->click();
        Settle();
        if (!came) {
            result.trouble = "no dialog came up";
            break;
        }
    }
    SetModuleCommand(road.command, {});
    frame.reset();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path root = fs::temp_directory_path() / ("kv-module-road-bench-" + std::to_string(::getpid()));
    // The tool files are read from the configuration folder first: the user's stay out of it.
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    kv::platform::ReturnLargeBlocksToTheSystem();  // as the program does at start
    QApplication app(argc, argv);
    kv::platform::KeepNumericLocaleC();
    kv::platform::InstallMessageService(std::make_unique<kv::platform::ScriptedMessageService>());
    kv::platform::InstallProcessService(kv::platform::MakeQtProcessService());
    InstallQtCalculationRunner();
    InstallReportPictureMaker();
    kv::drawing::ui::SetUpDrawingFont();
    G_HightText = 1.0f;
    // The program folder: the cover, and the rigid frame's geometry editor (an
    // outside program: the tests' stand-in writes a portal frame).
    fs::create_directories(root / "program");
    std::ofstream(root / "program" / "FM.RTF")
        << "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\f0\\fs52 Cover\\par}";
    fs::copy_file(KV_GJ_EDITOR_STANDIN, root / "program" / kGjEditorExe);
    fs::permissions(root / "program" / kGjEditorExe, fs::perms::owner_exec, fs::perm_options::add);
    G_strExePath = (root / "program").string() + "/";
    SetModuleTable(0);

    std::printf("repeated 计算 of each module's default item (%d presses, %s):\n", kPresses,
                qPrintable(QGuiApplication::platformName()));
    std::printf("  %s  median s  fastest s  cpu median s  first s  cpu first s  VmRSS first  last MB\n",
                kv::bench::Padded("module", 20).c_str());
    for (int row = 0; row < G_ModuleNum; ++row) {
        const kv::bench::ModuleRoad* road = kv::bench::RoadOf(G_Module[row].nID);
        const std::string label = kv::bench::Padded(G_Module[row].name, 20);
        if (!road) continue;
        if (argc > 1 && std::strstr(G_Module[row].name, argv[1]) == nullptr) continue;
        Result r = TimeModule(row, *road, root / std::to_string(row));
        if (r.seconds.empty()) {
            std::printf("  %s  %s\n", label.c_str(), r.trouble.c_str());
            continue;
        }
        std::printf("  %s  %8.3f  %9.3f  %12.3f  %7.3f  %11.3f  %11.1f  %4.1f%s%s\n", label.c_str(), Median(r.seconds),
                    *std::min_element(r.seconds.begin(), r.seconds.end()), Median(r.cpuSeconds), r.seconds.front(),
                    r.cpuSeconds.front(), r.rssFirst, r.rssLast,
                    static_cast<int>(r.seconds.size()) < kPresses ? "  (fewer presses)" : "",
                    r.trouble.empty() ? "" : ("  " + r.trouble).c_str());
        std::fflush(stdout);
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(root);
    return 0;
}
