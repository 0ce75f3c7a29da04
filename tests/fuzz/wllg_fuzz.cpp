// The flat-slab file (CWllgData), both editions of its marker. What was read is
// then computed as 计算 does (calc_road.h): either it is refused, or its report
// prints numbers only.
#include "calc_road.h"
#include "module_roundtrip.h"

#include "drawing/base_sgt.h"
#include "members/flatslab/wllg_data.h"
#include "members/flatslab/wllg_frm.h"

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
    if (!kv::fuzz::ReadItem(slab)) return 0;
    // The report prints the item's title as it was read, which may spell "nan"
    // or "inf" as any text may: a title of the target's own leaves only numbers.
    slab.m_strName = "fuzz";
    slab.m_nCivilDefence = slab.m_ChongQie.m_nCivilDefence = 1;
    // The run checks its data itself: refused before the run (kWllgRefused) or
    // failed, it is no computed slab.
    kv::fuzz::CalculateWritten(
        kv::check::DataCheck{}, [&] { return wllg_calculate(&slab) == 1; }, slab.GetRtfFileName(0));
    return 0;
}
