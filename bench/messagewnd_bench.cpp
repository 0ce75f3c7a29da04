// Time for a calculation's lines to reach the message window: a run that
// reports every iteration sends thousands of them, and the window must keep up.
#include <QApplication>

#include <chrono>
#include <functional>
#include <string>
#include <vector>
#include <QWidget>

#include <benchmark/benchmark.h>

#include "base/error.h"
#include "base/calcrunner.h"
#include "platform/memory.h"
#include "widgets/ui/calcrunner.h"
#include "widgets/ui/messagewnd.h"

namespace {

// Times `send` sending state.range(0) lines to a message window in sight, from
// an empty window each time.
void TimeLines(benchmark::State& state, const std::function<void(int lines)>& send) {
    QWidget owner;
    CMessageWnd* window = InstallMessageWindow(&owner);
    window->show();
    const int lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        tell_error(kv::err::kClearWindow, "");
        send(lines);
        if (window->LineCount() != lines) state.SkipWithError("lines lost");
    }
    state.SetItemsProcessed(state.iterations() * lines);
}

void BM_RunLines(benchmark::State& state) {
    TimeLines(state, [](int lines) {
        for (int i = 0; i < lines; ++i) tell_error1(kv::err::kProgress, "第%d次迭代 残差 %.6f\n", i, 1.0 / (i + 1));
        QApplication::processEvents();
    });
}
BENCHMARK(BM_RunLines)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// A calculation on the runner's thread that sends a notice a beam, as the largest
// grid beam does (16,380 of them), the message window in sight.
void BM_RunnerNotices(benchmark::State& state) {
    TimeLines(state, [](int lines) {
        const bool ran = kv::calc::Run("bench", [&] {
            for (int i = 0; i < lines; ++i) {
                // Each beam's design and report between two lines (about 20 µs).
                const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
                while (std::chrono::steady_clock::now() < until) {
                }
                tell_error1(kv::err::kNotice, "梁号: %d   左节点号: %d 右节点号: %d 梁宽: 200(mm) 梁高: 400(mm)\n", i + 1,
                            i, i + 1);
            }
        });
        benchmark::DoNotOptimize(ran);
    });
}
BENCHMARK(BM_RunnerNotices)->Arg(16380)->Unit(benchmark::kMillisecond)->Iterations(1);

// The largest grid beam's finite-element input echoed line by line as the
// library reads it: some 490,000 short lines sent by the runner's thread as fast
// as it reads them, the window taking them a burst at a time. Timed: the
// sending thread's own time from its first line to its last (counter "send_ms"),
// which lies on the way from the click to the results, and the whole run.
// Each time after the give-back of free memory, as a run meets it.
void BM_RunnerEcho(benchmark::State& state) {
    std::vector<std::string> texts;
    for (int i = 0; i < 1000; ++i)
        texts.push_back(std::to_string(i + 1) + "," + std::to_string(7 * i + 3) + ",1,-12.34,-12.34,0.00," +
                        std::to_string(i % 30) + ".00");
    double sendSeconds = 0;
    TimeLines(state, [&](int n) {
        // As after the pause between two runs: what the last one left free has
        // gone back, and the lines meet fresh memory.
        kv::platform::GiveBackFreeMemory();
        const bool ran = kv::calc::Run("bench", [&] {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < n; ++i) tell_error(kv::err::kProgress, texts[static_cast<std::size_t>(i) % texts.size()]);
            sendSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        benchmark::DoNotOptimize(ran);
    });
    state.counters["send_ms"] = 1000 * sendSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RunnerEcho)->Arg(490000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The largest grid beam's run ends with some 490,000 lines reaching the window
// in one burst, their characters met in the run's earlier bursts: the time the
// window's thread takes to measure them and put them in its list.
void BM_EndOfRunBurst(benchmark::State& state) {
    QWidget owner;
    CMessageWnd* window = InstallMessageWindow(&owner);
    window->show();
    const auto send = [](int lines) {
        for (int i = 0; i < lines; ++i)
            tell_error1(kv::err::kProgress, "梁号: %d   左节点号: %d 右节点号: %d 梁宽: 200(mm) 梁高: 400(mm)\n", i + 1, i,
                        i + 1);
    };
    send(100);
    window->LineCount();
    const int lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        tell_error(kv::err::kClearWindow, "");
        send(lines);
        state.ResumeTiming();
        if (window->LineCount() != lines) state.SkipWithError("lines lost");
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_EndOfRunBurst)->Arg(490000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    kv::platform::ReturnLargeBlocksToTheSystem();  // as the program does at start
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    InstallQtCalculationRunner();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
