// The beam-section file (CLiangData), both editions of its marker; then computed
// as 计算 does (section_run.h).
#include "module_roundtrip.h"
#include "section_run.h"

#include "members/beams/liang_data.h"
#include "members/beams/sections.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::fuzz::ModuleRoundTrip<CLiangData>(data, size);
    kv::fuzz::CalculateSection<CLiangData>(kv::fuzz::Folder() + "input.DAT", liang_calculate, liang_report);
    return 0;
}
