// The rigid-frame file (CGjData), both editions of its marker; what was read is
// then computed as the dialog's 计算 does (calc_road.h) on a frame the geometry
// editor could have left in the work folder: the frame library's stages, every
// member designed, the report and the diagrams. The last byte picks the
// civil-air-defence frame (bit 0) and the result diagrams in the report (bit 1),
// which the module's command sets before the dialog.
#include "calc_road.h"
#include "module_roundtrip.h"

#include "members/beams/gj_calc.h"
#include "members/beams/gj_data.h"

namespace {

// A fixed-base portal 6 m wide and 4 m high: columns 400 × 400, a beam 600 deep
// and 300 wide under 20 kN/m (load case 1) and 10 kN/m (case 2), 30 kN sideways
// at the left top corner.
constexpr const char* kPortal =
    "$NZC_CENG_DATA_FILE V10\n"
    "$Control\n"
    "4,3,1,2,3,0\n"
    "$NetNode\n"
    "1,1,0.000000,0.000000\n"
    "2,1,0.000000,4.000000\n"
    "3,1,6.000000,4.000000\n"
    "4,1,6.000000,0.000000\n"
    "$NetLine\n"
    "1,1,0,1,2,0.000000,0.000000\n"
    "2,1,0,2,3,0.000000,0.000000\n"
    "3,1,0,4,3,0.000000,0.000000\n"
    "$NodeLoad\n"
    "1,1,2,1,1,-30.000000,0.000000,0.000000,1\n"
    "$NodeYS\n"
    "1,1,1,1,0.000000,3,0.000000\n"
    "2,1,4,1,0.000000,3,0.000000\n"
    "$YaoLiang\n"
    "1,1,1,1,1,30,2.060000,400.000000,400.000000,400.000000,4.000e+02,0,0,0\n"
    "2,1,2,2,1,30,2.060000,600.000000,300.000000,600.000000,3.000e+02,0,0,2\n"
    "3,20.000000,0.000000,0.000000,0.000000,1\n"
    "3,10.000000,0.000000,0.000000,0.000000,2\n"
    "3,1,3,3,1,30,2.060000,400.000000,400.000000,400.000000,4.000e+02,0,0,0\n"
    "$ZhiCheng\n"
    "$END_OF_FILE\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::fuzz::ModuleRoundTrip<CGjData>(data, size);
    CGjData frame;
    if (!kv::fuzz::ReadItem(frame)) return 0;
    const int flags = size > 0 ? data[size - 1] : 0;
    frame.m_nRenFang = flags & 1;
    frame.m_nInsertResultDiagrams = (flags >> 1) & 1;
    kv::fuzz::WriteInput(frame.ModelFileName(), kPortal);
    kv::fuzz::CalculateWritten(
        gj_check(frame), [&] { return gj_calculate(&frame) == 1; }, frame.GetRtfFileName(0));
    return 0;
}
