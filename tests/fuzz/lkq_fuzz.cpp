// The wall data file (CLkqData), both editions of its marker, every wall kind;
// what was read is then computed as the dialog's 计算 does (calc_road.h): the
// report ends, after its drawing, with the result box's lines.
#include "calc_road.h"
#include "module_roundtrip.h"

#include "design/lkq_data.h"
#include "members/slabwall/qiang.h"
#include "report/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int kind = size > 0 ? data[size - 1] & 3 : 0;
    kv::fuzz::ModuleRoundTrip<CLkqData>(data, size, kind);
    CLkqData wall(kind);
    if (!kv::fuzz::ReadItem(wall)) return 0;
    // An interior wall is computed by a dialog of its own, as a strip.
    if (kind == 3) qiang_interior_strip(wall);
    kv::fuzz::CalculateAsDialog(
        qiang_check(wall), [&] { return qiang_calculate(wall) && wall.HasResults; },
        [&](std::FILE* fp, CBase_SGT* drawing) { qiang_report(wall, fp, drawing); },
        std::string(kv::report::kScriptEnd) + "\n");
    return 0;
}
