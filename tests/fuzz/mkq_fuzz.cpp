// The door-frame wall file (CMkqData), both editions of its marker; what was read
// is then computed as the dialog's 计算 does (calc_road.h). The cantilever
// question of a short door is answered "no": such a lip is not computed.
#include "calc_road.h"
#include "module_roundtrip.h"

#include "design/mkq_data.h"
#include "members/slabwall/mkq.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int kind = size > 0 ? data[size - 1] & 1 : 0;
    kv::fuzz::ModuleRoundTrip<CMkqData>(data, size, kind);
    CMkqData lip(kind);
    if (!kv::fuzz::ReadItem(lip)) return 0;
    kv::fuzz::CalculateAsDialog(
        mkq_check(lip), [&] { return mkq_calculate(lip) == 1; },
        [&](std::FILE* fp, CBase_SGT* drawing) { mkq_report(lip, fp, drawing); }, "[ 计算结果 ]\n");
    return 0;
}
