// The column-section file (CZhuData): the current edition with its p-δ line,
// the older one without; then computed as 计算 does (section_run.h).
#include "module_roundtrip.h"
#include "section_run.h"

#include "members/beams/sections.h"
#include "members/beams/zhu_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::fuzz::ModuleRoundTrip<CZhuData>(data, size);
    kv::fuzz::CalculateSection<CZhuData>(kv::fuzz::Folder() + "input.DAT", zhu_calculate, zhu_report);
    return 0;
}
