// The rigid frame's 计算 at its largest as the click runs it: 25 nodes (four bays
// of 6 m and four storeys of 4 m on five fixed bases, every beam under 20 kN/m, a
// lateral 50 kN at the top), the civil-air-defence frame with all its diagrams in
// the report, through 刚架计算 — the analysis, the seven drawings, the report
// turned into RTF with its pictures, shown and saved, and the item file (goal:
// under 1 s). The frame is the model file the geometry editor leaves.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "base/globals.h"
#include "members/beams/gj_data.h"
#include "members/beams/ui/dlggj.h"

#include "dialog_road.h"

namespace {

// The editor's model of the frame, in the strut-layer model format.
std::string LargestFrameModel() {
    constexpr int kLines = 5, kStoreys = 4;
    auto node = [](int storey, int line) { return storey * kLines + line + 1; };
    std::string nodes, members, supports;
    char buf[160];
    for (int storey = 0; storey <= kStoreys; ++storey)
        for (int line = 0; line < kLines; ++line) {
            std::snprintf(buf, sizeof buf, "%d,1,%f,%f\n", node(storey, line), 6.0 * line, 4.0 * storey);
            nodes += buf;
        }
    int count = 0;
    std::string netLines;
    auto member = [&](int a, int b, bool beam) {
        ++count;
        std::snprintf(buf, sizeof buf, "%d,1,0,%d,%d,0.000000,0.000000\n", count, a, b);
        netLines += buf;
        std::snprintf(buf, sizeof buf, "%d,1,%d,1,1,20,25000.000000,%s,12000.000000,1.000e+12,0,0,%d\n", count, count,
                      beam ? "600.000000,250.000000" : "400.000000,400.000000", beam ? 1 : 0);
        members += buf;
        if (beam) members += "3,20.000000,0.000000,0.000000,0.000000,1\n";
    };
    for (int storey = 1; storey <= kStoreys; ++storey) {
        for (int line = 0; line < kLines; ++line) member(node(storey - 1, line), node(storey, line), false);
        for (int line = 0; line + 1 < kLines; ++line) member(node(storey, line), node(storey, line + 1), true);
    }
    for (int line = 0; line < kLines; ++line) {
        std::snprintf(buf, sizeof buf, "%d,1,%d,1,0.000000,3,0.000000\n", line + 1, node(0, line));
        supports += buf;
    }
    char control[80], wind[80];
    std::snprintf(control, sizeof control, "%d,%d,1,%d,%d,0\n", (kStoreys + 1) * kLines, count, kLines, count);
    std::snprintf(wind, sizeof wind, "1,1,%d,1,1,50.000000,0.000000,0.000000,1\n", node(kStoreys, 0));
    return std::string("$NZC_CENG_DATA_FILE V10\n$Control\n") + control + "$NetNode\n" + nodes + "$NetLine\n" +
           netLines + "$NodeLoad\n" + wind + "$NodeYS\n" + supports + "$YaoLiang\n" + members +
           "$ZhiCheng\n$END_OF_FILE\n";
}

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
                const std::string model = LargestFrameModel();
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
