#pragma once
// A beam or column section read from a file, computed as the dialog's 计算 does:
// either it is refused and no result box is left, or the result box holds
// numbers only ("nan" and "inf" fail) and the report's results are the same lines.
#include "fuzz_support.h"

#include "base/error.h"
#include "drawing/base_sgt.h"
#include "platform/codec.h"
#include "platform/paths.h"

#include <cstdio>
#include <string>

namespace kv::fuzz {

// The report without the lines that carry the file's own texts (the item's title
// and the drawing's name), which may spell "nan" or "inf" as any text may.
inline std::string Numbers(const std::string& report) {
    std::string kept;
    for (std::size_t at = 0; at < report.size();) {
        std::size_t end = report.find('\n', at);
        end = end == std::string::npos ? report.size() : end + 1;
        const std::string line = report.substr(at, end - at);
        if (line.find("计算项目:") == std::string::npos && line.find("%%%[VanjoroScript%%%") == std::string::npos)
            kept += line;
        at = end;
    }
    return kept;
}

template <typename Data>
void CalculateSection(const std::string& input, int (*calculate)(Data&), int (*report)(Data&, std::FILE*, CBase_SGT*)) {
    Data section;
    if (section.LoadData(input.c_str()) != 1) return;
    kv::platform::SetCurrentFolder(Folder());
    const std::string boxPath = Folder() + "Message.Box";
    std::remove(boxPath.c_str());
    const int calculated = calculate(section);
    const std::string box = kv::platform::GbkToUtf8Lossy(ReadBytes(boxPath));  // GBK on disk
    JS_ERROR_CODE = 0;
    if (!calculated) {
        if (!box.empty()) Fail("a refused section leaves a result box");
        return;
    }
    if (PrintsNoNumber(box)) Fail("the result box prints nan or inf");
    // The report pass into a plain file (UTF-8, as the program hands it its lines).
    const std::string reportPath = Folder() + "report.TXT";
    std::FILE* fp = std::fopen(reportPath.c_str(), "wb");
    if (!fp) Fail("cannot write the report");
    CBase_SGT sketch;
    sketch.New_MemDxf();
    report(section, fp, &sketch);
    std::fclose(fp);
    JS_ERROR_CODE = 0;
    const std::string text = ReadBytes(reportPath);
    if (PrintsNoNumber(Numbers(text))) Fail("the report prints nan or inf");
    const std::string results = "[ 计算结果 ]\n";
    const std::size_t at = text.find(results);
    if (at == std::string::npos) Fail("the report has no results");
    if (text.substr(at + results.size()) != box) Fail("the result box and the report's results differ");
}

}  // namespace kv::fuzz
