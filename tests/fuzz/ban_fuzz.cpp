// The slab data file (BAN_JS_STRUCT), roof and floor; what was read is then
// computed as the dialog's 计算 does (calc_road.h): the result box's lines are
// the report's internal forces and reinforcement.
#include "calc_road.h"
#include "module_roundtrip.h"

#include "design/ban_data.h"
#include "members/slabwall/ban.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int kind = size > 0 ? data[size - 1] & 1 : 0;
    kv::fuzz::ModuleRoundTrip<BAN_JS_STRUCT>(data, size, kind);
    BAN_JS_STRUCT slab(kind);
    if (!kv::fuzz::ReadItem(slab)) return 0;
    kv::fuzz::CalculateAsDialog(
        ban_check(slab), [&] { return ban_calculate(slab) && slab.HasResults; },
        [&](std::FILE* fp, CBase_SGT* drawing) { ban_report(slab, fp, drawing); }, "[ 内力配筋 ]\n");
    return 0;
}
