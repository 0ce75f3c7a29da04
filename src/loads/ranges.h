#pragma once
// The range of every numeric input of the blast-load tools: the tools' dialogs
// refuse from these entries alone. Labels are the dialogs' own.
#include "base/datacheck.h"

namespace kv::loads::range {

using kv::check::FieldRange;

// The look-up tables end at 15 m; past a kilometre no entrance belongs to the basement.
inline constexpr FieldRange kEntranceDistance{"至室外出入口的距离L(m)", "m", 0, 1000};
// No blast door is wider or higher than 20 m; an opening of 0 is no door.
inline constexpr FieldRange kDoorWidth{"门洞宽a(m)", "m", 0, 20, true};
inline constexpr FieldRange kDoorHeight{"门洞高b(m)", "m", 0, 20, true};

// The shock reflected from a rigid plate is at most eight times the incident
// overpressure (the strong-shock limit of air); the code's coefficients lie
// near 1 to 1.5. A K of 0 reflects nothing.
inline constexpr FieldRange kReflectK{"盖板综合反射系数K", "", 0, 8, true};

// The reflection sub-dialog: a cover deeper than a kilometre is no basement's;
// the air content is a share of the soil's volume; a span of 0 is no roof and
// no roof spans more than 100 m. The K it gives becomes the cover plate's K.
inline constexpr FieldRange kReflectCover{"覆土厚(m)", "m", 0, 1000};
inline constexpr FieldRange kReflectAir{"含气量(%)", "%", 0, 100};
inline constexpr FieldRange kReflectSpan{"短跨净跨L0(m)", "m", 0, 100, true};
inline constexpr FieldRange kReflectResult{"顶板综合反射系数K", "", 0, 8, true};

}  // namespace kv::loads::range
