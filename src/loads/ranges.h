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

}  // namespace kv::loads::range
