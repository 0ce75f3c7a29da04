// The column-section file (CZhuData): the current edition with its p-δ line,
// the older one without. What was read is then computed as 计算 does: either it
// is refused and no result box is left, or the result box holds numbers only and
// the report's results are the same lines.
#include "module_roundtrip.h"

#include "base/error.h"
#include "drawing/base_sgt.h"
#include "members/beams/sections.h"
#include "members/beams/zhu_data.h"
#include "platform/codec.h"
#include "platform/paths.h"

#include <cstdio>

namespace {

// The report pass into a plain file (UTF-8, as the program hands it its lines).
std::string ReportOf(CZhuData& column) {
    const std::string path = kv::fuzz::Folder() + "report.TXT";
    std::FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) kv::fuzz::Fail("cannot write the report");
    CBase_SGT sketch;
    sketch.New_MemDxf();
    zhu_report(column, fp, &sketch);
    std::fclose(fp);
    return kv::fuzz::ReadBytes(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::fuzz::ModuleRoundTrip<CZhuData>(data, size);
    CZhuData column;
    if (column.LoadData((kv::fuzz::Folder() + "input.DAT").c_str()) != 1) return 0;
    kv::platform::SetCurrentFolder(kv::fuzz::Folder());
    const std::string boxPath = kv::fuzz::Folder() + "Message.Box";
    std::remove(boxPath.c_str());
    const int calculated = zhu_calculate(column);
    const std::string box = kv::platform::GbkToUtf8Lossy(kv::fuzz::ReadBytes(boxPath));  // GBK on disk
    if (!calculated) {
        if (!box.empty()) kv::fuzz::Fail("a refused column leaves a result box");
        return 0;
    }
    if (kv::fuzz::PrintsNoNumber(box)) kv::fuzz::Fail("the result box prints nan or inf");
    const std::string report = ReportOf(column);
    if (kv::fuzz::PrintsNoNumber(report)) kv::fuzz::Fail("the report prints nan or inf");
    const std::string results = "[ 计算结果 ]\n";
    const std::size_t at = report.find(results);
    if (at == std::string::npos) kv::fuzz::Fail("the report has no results");
    if (report.substr(at + results.size()) != box)
        kv::fuzz::Fail("the result box and the report's results differ");
    JS_ERROR_CODE = 0;
    return 0;
}
