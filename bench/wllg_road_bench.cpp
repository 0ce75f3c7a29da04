// The flat slab's 计算 at its largest as the click runs it: 30 spans of 6 m, a
// middle storey with cap design under the civil-air-defence rules, through the
// sheet 无梁楼盖 — the analysis, the six drawings, the report turned into RTF with
// its pictures, shown and saved, and the item file (goal: under 1 s).
#include <benchmark/benchmark.h>

#include <QPushButton>

#include "members/flatslab/ui/wllgpages.h"
#include "members/flatslab/wllg_data.h"

#include "dialog_road.h"

namespace {

void WllgRoad(benchmark::State& state) {
    CWllgData data;
    data.m_strName = "无梁楼盖";
    data.SetFileName("&KV_0001");
    data.m_szSpans = "6*30";
    data.m_nMidStorey = 1;
    data.m_nCapDesign = 1;
    UseCivilDefenceRules(data);
    kv::bench::TimeCalculation(
        state, "wllg", data, [&] { RunWllgSheet(nullptr, data); },
        [](QDialog& sheet) { sheet.findChild<QPushButton*>("1359")->click(); });
}
BENCHMARK(WllgRoad)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kv::bench::RunDialogBenchmarks(argc, argv); }
