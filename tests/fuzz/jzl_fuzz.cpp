// The grid-beam file (CJzlData), both editions of its marker; then, as the
// dialog does with a file it has read, the preview of its grid and the check
// of its supports before 计算.
#include "module_roundtrip.h"

#include "base/error.h"
#include "drawing/base_sgt.h"
#include "members/beams/jzl_calc.h"
#include "members/beams/jzl_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::fuzz::ModuleRoundTrip<CJzlData>(data, size);
    CJzlData read;
    if (read.LoadData((kv::fuzz::Folder() + "input.DAT").c_str()) != 1) return 0;
    CBase_SGT preview;
    preview.New_MemDxf();
    jzl_draw_preview(&read, &preview);
    jzl_support_fault(&read);
    JS_ERROR_CODE = 0;
    return 0;
}
