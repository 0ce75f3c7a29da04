// The grid-beam file (CJzlData), both editions of its marker; then, as the
// dialog does with a file it has read, the preview of its grid and the check
// of its supports, and 计算 (calc_road.h): the finite-element library run
// through its stages in the work folder, the report of a run that ends
// printing numbers only.
#include "calc_road.h"
#include "module_roundtrip.h"

#include "base/error.h"
#include "drawing/base_sgt.h"
#include "members/beams/jzl_calc.h"
#include "members/beams/jzl_data.h"

namespace {

// The run's time grows with the grid: a grid of more nodes than this is left
// out, so that one input stays well within the target's time (the program's
// largest grid, 10000 nodes, is a long run, not a hang).
constexpr std::size_t kMaxFuzzNodes = 120;

std::size_t GridNodes(CJzlData& grid) {
    CJzlJs model;
    model.jzl_build_grid(&grid);
    JS_ERROR_CODE = 0;
    return model.m_Nodes.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::fuzz::ModuleRoundTrip<CJzlData>(data, size);
    CJzlData grid;
    if (!kv::fuzz::ReadItem(grid)) return 0;
    CBase_SGT preview;
    preview.New_MemDxf();
    jzl_draw_preview(&grid, &preview);
    const std::string fault = jzl_support_fault(&grid);
    JS_ERROR_CODE = 0;
    // A grid with nothing to stand on is told before 计算 runs anything.
    if (!fault.empty() || GridNodes(grid) > kMaxFuzzNodes) return 0;
    kv::fuzz::CalculateWritten(
        jzl_check(grid), [&] { return jzl_calculate(&grid) == 1; }, grid.GetRtfFileName(0));
    return 0;
}
