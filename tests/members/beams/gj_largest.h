#pragma once
// The largest rigid frame the module takes, as the geometry editor leaves it: 25
// nodes (four bays of 6 m and four storeys of 4 m on five fixed bases), 400 x 400
// columns and 250 x 600 beams, every beam under 20 kN/m, a lateral 50 kN at the
// top of the left column. The identity test and the benchmark share it.
#include <cstdio>
#include <string>

namespace kv::test {

// The model file's text, in the strut-layer model format.
inline std::string LargestGjModel() {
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

}  // namespace kv::test
