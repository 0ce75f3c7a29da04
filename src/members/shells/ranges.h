#pragma once
// The range of every numeric input of the three shallow shells: the dialogs,
// the data check before a run and the reads of data files refuse from these
// entries alone. Labels are the dialogs' own.
#include "base/datacheck.h"

namespace kv::shells::range {

using kv::check::FieldRange;
using kv::check::kLoadReach;

// No shallow shell over a shelter spans 100 m (plan side, radius, rise).
inline constexpr double kLongest = 100;
// Nor is its shell thicker than 2 m at the edge.
inline constexpr double kThickest = 2000;
// An edge or ring beam: at most 5 m wide and 10 m deep.
inline constexpr double kWidestBeam = 5000;
inline constexpr double kDeepestBeam = 10000;

// The least plan size and rise: a millimetre, which the data file keeps (a
// smaller one would be written as 0 and the item would not open again).
inline constexpr double kShortest = 0.001;
inline constexpr FieldRange kSideA{"边长a(m)", "m", kShortest, kLongest};
inline constexpr FieldRange kSideB{"边长b(m)", "m", kShortest, kLongest};
inline constexpr FieldRange kRadius{"半径r(m)", "m", kShortest, kLongest};
inline constexpr FieldRange kTopThickness{"壳顶厚度(mm)", "mm", 0, kThickest, true, true};
inline constexpr FieldRange kBottomThickness{"壳底厚度(mm)", "mm", 0, kThickest, true, true};
inline constexpr FieldRange kConstRadius{"壳顶厚度不变区半径(m)", "m", 0, kLongest};
inline constexpr FieldRange kRise{"矢高(m)", "m", kShortest, kLongest};
inline constexpr FieldRange kEdgeBeamWidth{"边梁宽度(mm)", "mm", 0, kWidestBeam, true, true};
inline constexpr FieldRange kRingBeamWidth{"环梁宽度(mm)", "mm", 0, kWidestBeam, true, true};
// A height of 0: the edge member is the shell's edge arch alone.
inline constexpr FieldRange kEdgeBeamHeight{"边梁高度(mm)", "mm", 0, kDeepestBeam, false, true};
inline constexpr FieldRange kRingBeamHeight{"环梁高度(mm)", "mm", 0, kDeepestBeam, false, true};
inline constexpr FieldRange kUniformLoad{"均布荷载设计值(kPa)", "kPa", -kLoadReach, kLoadReach};
inline constexpr FieldRange kVerticalLoad{"竖向荷载设计值(kPa)", "kPa", -kLoadReach, kLoadReach};
inline constexpr FieldRange kCover{"配筋计算as(mm)", "mm", 0, kThickest, false, true};
// The ring beam's axis distances, either side of the shell's edge: within a beam's depth.
inline constexpr FieldRange kEAlpha{"eα(mm)", "mm", -kDeepestBeam, kDeepestBeam, false, true};
inline constexpr FieldRange kE1Alpha{"e1α(mm)", "mm", -kDeepestBeam, kDeepestBeam, false, true};
// The grades the grade box offers.
inline constexpr FieldRange kConGrade{"混凝土强度等级", "", 15, 80, false, true};
// Fields of the data file that no box edits.
inline constexpr FieldRange kIniFactor{"截面设计系数", "", 0, 10};
inline constexpr FieldRange kSteamCured{"蒸气养护或掺早强剂", "", 0, 1, false, true};
inline constexpr FieldRange kRebarMode{"配筋方式", "", 0, 1, false, true};

}  // namespace kv::shells::range
