// The continuous-beam file (CLxlData), both editions of its marker; what was read
// is then computed as the dialog's 计算 does (calc_road.h): the run writes the
// report and the result sheet in one pass, and has no result box.
#include "calc_road.h"
#include "module_roundtrip.h"

#include "members/beams/lxl_calc.h"
#include "members/beams/lxl_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::fuzz::ModuleRoundTrip<CLxlData>(data, size);
    CLxlData beam;
    if (!kv::fuzz::ReadItem(beam)) return 0;
    kv::fuzz::CalculateAsDialog(
        lxl_check(beam), [] { return true; },
        [&](std::FILE* fp, CBase_SGT* drawing) { lxl_calculate(beam, fp, drawing); }, {});
    return 0;
}
