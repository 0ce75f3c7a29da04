// The continuous beam's analysis at its largest: 30 spans of 4 to 5.5 m, 20 loads
// on every span (every other one live, so 301 load cases), solved and enveloped at
// 15 001 stations, then the span results. Goal: well under 0.1 s per run.
// "LxlRoad" is the same beam through the dialog's 计算 as the click runs it:
// the analysis, report, drawing, the report in RTF shown with its pictures, and
// the item file (goal: under 0.3 s).
#include <benchmark/benchmark.h>

#include <memory>

#include "base/error.h"
#include "members/beams/lxl_data.h"
#include "members/beams/lxl_model.h"
#include "members/beams/ui/dlglxl.h"
#include "members/beams/lxl_largest.h"

#include "dialog_road.h"

namespace {

std::unique_ptr<CLxlData> LargestBeam() {
    auto data = std::make_unique<CLxlData>();
    kv::test::MakeLargestLxlBeam(*data);
    return data;
}

void BM_LxlSolve(benchmark::State& state) {
    auto data = LargestBeam();
    for (auto _ : state) {
        YXY_Lxl model(*data);
        model.Solve(*data);
        if (JS_ERROR_CODE) state.SkipWithError("the analysis refused the beam");
        benchmark::DoNotOptimize(model.SpanForces().data());
    }
}
BENCHMARK(BM_LxlSolve)->Unit(benchmark::kMillisecond);

void LxlRoad(benchmark::State& state) {
    auto data = LargestBeam();
    data->m_strName = "连续梁";
    data->SetFileName("&KV_0001");
    kv::bench::TimeDialogCalculation<CDlgLxl>(state, "lxl", *data);
}
BENCHMARK(LxlRoad)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kv::bench::RunDialogBenchmarks(argc, argv); }
