// The flat-slab file (CWllgData), both editions of its marker. What was read is
// then computed as 计算 does: either it is refused and leaves no report, or its
// report prints numbers only.
#include "module_roundtrip.h"

#include "base/error.h"
#include "base/globals.h"
#include "drawing/base_sgt.h"
#include "members/flatslab/wllg_data.h"
#include "members/flatslab/wllg_frm.h"
#include "platform/codec.h"
#include "platform/paths.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::fuzz::ModuleRoundTrip<CWllgData>(data, size);
    // The span text, whatever was read: the list never holds more than it counted.
    CWllgData read;
    if (read.LoadData((kv::fuzz::Folder() + "input.DAT").c_str()) == 1) {
        auto spans = CWllgData::parse_span_list(read.m_szSpans);
        if (spans && (spans->empty() || spans->size() > static_cast<std::size_t>(kWllgMaxSpans)))
            kv::fuzz::Fail("a span list outside 1..30 spans");
        // The pages draw whatever was read into their preview at once.
        for (int mid : {0, 1}) {
            read.m_nMidStorey = mid;
            CBase_SGT sketch;
            sketch.New_MemDxf();
            read.DrawSketch(&sketch);
        }
    }
    CWllgData slab;
    if (slab.LoadData((kv::fuzz::Folder() + "input.DAT").c_str()) != 1) return 0;
    G_strWorkPath = kv::fuzz::Folder();
    kv::platform::SetCurrentFolder(kv::fuzz::Folder());
    slab.SetFileName("A");
    // The report prints the item's title as it was read, which may spell "nan"
    // or "inf" as any text may: a title of the target's own leaves only numbers.
    slab.m_strName = "fuzz";
    slab.m_nCivilDefence = slab.m_ChongQie.m_nCivilDefence = 1;
    const std::string report = kv::fuzz::Folder() + slab.GetRtfFileName(0);
    std::remove(report.c_str());
    JS_ERROR_CODE = 0;
    const int calculated = wllg_calculate(&slab);
    const std::string text = kv::platform::GbkToUtf8Lossy(kv::fuzz::ReadBytes(report));  // GBK on disk
    JS_ERROR_CODE = 0;
    if (calculated != 1) return 0;  // failed, or refused before the run (kWllgRefused)
    if (text.empty()) kv::fuzz::Fail("a computed slab leaves no report");
    if (kv::fuzz::PrintsNoNumber(text)) kv::fuzz::Fail("the report prints nan or inf");
    return 0;
}
