#pragma once
// Timing a member dialog's 计算 as the user's click runs it: in a work folder of the
// benchmark's own, with the project window's document and its drawing and report
// views, the dialog (or sheet) computing inside its own event loop. The road covers the
// calculation with its message file, the report pass, the drawing written as DXF
// and shown, the report turned into RTF with its drawing as a picture, saved, and
// the item file written. Printed with the process's peak memory so far.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/globals.h"
#include "drawing/ui/render.h"
#include "platform/memory.h"
#include "project/ui/projectcommands.h"
#include "views/bbdoc.h"
#include "views/bbview.h"
#include "views/cxview.h"
#include "views/reportpictures.h"

namespace kv::bench {

// `exec` shows the module's dialog (or sheet) modally, as its command does, and
// returns when it is closed; while it is up, `click` runs one 计算 of it per
// iteration. Both run in the work folder, beside the views.
template <class Data, class Exec, class Click>
void TimeCalculation(benchmark::State& state, const std::string& name, Data& data, Exec exec, Click click) {
    kv::platform::ReturnLargeBlocksToTheSystem();  // as the program does at start
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kv-" + name + "-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    G_strWorkPath = folder.string() + "/";
    {
        CBbDoc_KV document;
        CCxView_KV drawing(&document);
        CBbView_KV report(&document);
        QTimer::singleShot(0, qApp, [&] {
            QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                state.SkipWithError("no dialog came up");
                return;
            }
            for (auto _ : state) click(*dialog);
            if (dialog) dialog->done(QDialog::Rejected);
        });
        exec();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        state.counters["peak MB"] = usage.ru_maxrss / 1024.0;
        std::error_code ec;
        const auto reportBytes = std::filesystem::file_size(folder / data.GetRtfFileName(0), ec);
        state.counters["report kB"] = ec ? 0.0 : static_cast<double>(reportBytes) / 1e3;
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
    G_strWorkPath.clear();
}

// A member dialog with SetData and OnCalculate.
template <class Dlg, class Data>
void TimeDialogCalculation(benchmark::State& state, const std::string& name, Data& data) {
    Dlg* shown = nullptr;
    TimeCalculation(
        state, name, data,
        [&] {
            Dlg dialog;
            dialog.SetData(&data);
            shown = &dialog;
            dialog.exec();
        },
        [&](QDialog&) { shown->OnCalculate(); });
}

// The benchmarks' main: a GUI application (offscreen unless told otherwise) with
// the shell's services and report pictures, as the program sets them up.
inline int RunDialogBenchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    InstallReportPictureMaker();
    InstallShellServices(nullptr);
    kv::drawing::ui::SetUpDrawingFont();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace kv::bench
