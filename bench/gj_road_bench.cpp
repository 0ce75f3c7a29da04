// The rigid frame's 计算 at its largest as the click runs it: 25 nodes (four bays
// of 6 m and four storeys of 4 m on five fixed bases, every beam under 20 kN/m, a
// lateral 50 kN at the top), the civil-air-defence frame with all its diagrams in
// the report, through 刚架计算 — the analysis, the seven drawings, the report
// turned into RTF with its pictures, shown and saved, and the item file (goal:
// under 1 s). The frame is the model file the geometry editor leaves, as the
// identity test has it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "base/globals.h"
#include "members/beams/gj_data.h"
#include "members/beams/gj_largest.h"
#include "members/beams/ui/dlggj.h"

#include "dialog_road.h"

namespace {

void GjRoad(benchmark::State& state) {
    CGjData data;
    data.m_strName = "刚架";
    data.SetFileName("&KV_0001");
    data.m_nRenFang = 1;
    data.m_nInsertResultDiagrams = 1;
    data.m_nInsertSchemeDiagram = 1;
    CDlgGj* shown = nullptr;
    kv::bench::TimeCalculation(
        state, "gj", data,
        [&] {
            if (std::FILE* f = std::fopen((G_strWorkPath + data.ModelFileName()).c_str(), "wb")) {
                const std::string model = kv::test::LargestGjModel();
                std::fwrite(model.data(), 1, model.size(), f);
                std::fclose(f);
            }
            CDlgGj dialog;
            dialog.SetData(&data);
            shown = &dialog;
            dialog.exec();
        },
        [&](QDialog&) { shown->OnCalculate(); });
}
BENCHMARK(GjRoad)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kv::bench::RunDialogBenchmarks(argc, argv); }
