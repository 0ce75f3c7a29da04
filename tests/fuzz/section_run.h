#pragma once
// A beam or column section read from a file, computed as the dialog's 计算 does:
// either it is refused and no result box is left, or the result box holds
// numbers only ("nan" and "inf" fail) and the report's results are the same lines.
#include "calc_road.h"

#include <cstdio>
#include <string>

namespace kv::fuzz {

template <typename Data>
void CalculateSection(const std::string& input, int (*calculate)(Data&), int (*report)(Data&, std::FILE*, CBase_SGT*)) {
    Data section;
    if (section.LoadData(input.c_str()) != 1) return;
    const BoxRun run = RunIntoBox([&] { return calculate(section) != 0; });
    if (!run.results) {
        if (!run.box.empty()) Fail("a refused section leaves a result box");
        return;
    }
    CheckNumbers(run.box, "the result box prints nan or inf");
    const std::string text = ReportPass([&](std::FILE* fp, CBase_SGT* sketch) { report(section, fp, sketch); });
    CheckNumbers(text, "the report prints nan or inf");
    const std::string results = "[ 计算结果 ]\n";
    const std::size_t at = text.find(results);
    if (at == std::string::npos) Fail("the report has no results");
    if (text.substr(at + results.size()) != run.box) Fail("the result box and the report's results differ");
}

}  // namespace kv::fuzz
