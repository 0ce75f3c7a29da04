#pragma once
// The range of every numeric input of the shelter lining: its grids, the check
// before a run, the read of its data file and the loads taken from the
// lining-load tool refuse from these entries alone. Labels are the grids' own.
#include "base/datacheck.h"
#include "lining/engine/ranges.h"

namespace kv::shelter::range {

using kv::check::FieldRange;

// No shelter section is wider, higher or of a larger radius than 100 m.
inline constexpr double kLongest = 100000;
// Thickness, coefficients and the least positive value as every lining's.
using kv::lining::range::kBig;
using kv::lining::range::kLeast;
using kv::lining::range::kThickest;

// ---- 基本 ----------------------------------------------------------------
inline constexpr FieldRange kClearWidth{"净宽(mm)", "mm", 1, kLongest};
inline constexpr FieldRange kWallHeight{"侧墙净高(mm)", "mm", 1, kLongest};
inline constexpr FieldRange kSideArchHeight{"侧拱净高(mm)", "mm", 1, kLongest};
// The rises are whole millimetres (the grid keeps them so): a fraction typed
// is refused by field and value rather than cut.
inline constexpr FieldRange kCrownRise{"顶拱内矢高(mm)", "mm", 0, kLongest, false, true};
inline constexpr FieldRange kSideRise{"侧墙拱内矢高(mm)", "mm", 0, kLongest, false, true};
inline constexpr FieldRange kInvertRise{"仰拱内矢高(mm)", "mm", 0, kLongest, false, true};
inline constexpr FieldRange kCrownRadius{"顶拱外半径(mm)", "mm", 0, kLongest};
inline constexpr FieldRange kCrownThickness{"拱顶厚(mm)", "mm", 1, kThickest};
inline constexpr FieldRange kArchThickness{"顶拱及侧墙拱厚(mm)", "mm", 1, kThickest};
inline constexpr FieldRange kWallThickness{"侧墙厚(mm)", "mm", 1, kThickest};
inline constexpr FieldRange kFloorThickness{"底板厚(mm)", "mm", 1, kThickest};
inline constexpr FieldRange kInvertThickness{"仰拱厚(mm)", "mm", 1, kThickest};
inline constexpr FieldRange kTopResistance{"顶拱围岩弹性抗力系数(MN/m3)", "MN/m3", 0, kBig};
inline constexpr FieldRange kWallResistance{"侧墙围岩弹性抗力系数(MN/m3)", "MN/m3", 0, kBig};
inline constexpr FieldRange kSideArchResistance{"侧拱围岩弹性抗力系数(MN/m3)", "MN/m3", 0, kBig};
inline constexpr FieldRange kFootResistance{"支座弹性抗力系数(MN/m3)", "MN/m3", 0, kBig};
inline constexpr FieldRange kInvertResistance{"仰拱围岩弹性抗力系数(MN/m3)", "MN/m3", 0, kBig};
// A modulus of 0 is no material: the section would have no stiffness.
inline constexpr FieldRange kModulus{"衬砌弹性模量(MPa)", "MPa", kLeast, kBig};
inline constexpr FieldRange kKind{"衬砌断面类型", "", 0, 3, false, true};
inline constexpr FieldRange kSupport{"侧墙底支座类型", "", 0, 2, false, true};

// ---- 荷载 ----------------------------------------------------------------
inline constexpr FieldRange kTopPressure{"顶部围岩压力(kN/m)", "kN/m", -kBig, kBig};
inline constexpr FieldRange kSidePressure{"侧向围岩压力(kN/m)", "kN/m", -kBig, kBig};
inline constexpr FieldRange kBottomPressure{"底部围岩压力(kN/m)", "kN/m", -kBig, kBig};
inline constexpr FieldRange kBackfill{"顶拱回填荷载(kN/m)", "kN/m", 0, kBig};
// 0 would be a lining of no weight (its self-weight is switched off in 荷载组合).
inline constexpr FieldRange kUnitWeight{"衬砌容重(kN/m3)", "kN/m3", kLeast, 100};
inline constexpr FieldRange kPlaster{"抹灰荷载(kN/m)", "kN/m", 0, kBig};
// A head of a kilometre is beyond any shelter's ground water.
inline constexpr FieldRange kWaterHead{"外水压水头高(m)", "m", -1000, 1000};
inline constexpr FieldRange kWaterReduction{"外水压折减系数", "", 0, 1};
// Equivalent static loads by position (0 top, 1 bottom, 2 side) and case (1 核爆, 2 常武).
inline constexpr FieldRange kBlastLoad[3][3] = {
    {{}, {"核爆顶(kN/m)", "kN/m", -kBig, kBig}, {"常武顶(kN/m)", "kN/m", -kBig, kBig}},
    {{}, {"核爆底(kN/m)", "kN/m", -kBig, kBig}, {"常武底(kN/m)", "kN/m", -kBig, kBig}},
    {{}, {"核爆侧(kN/m)", "kN/m", -kBig, kBig}, {"常武侧(kN/m)", "kN/m", -kBig, kBig}}};
inline constexpr FieldRange kDynamicFactor[2] = {{"核爆动力系数", "", 0, 1000}, {"常武动力系数", "", 0, 1000}};

// ---- 荷载组合 ------------------------------------------------------------
inline constexpr FieldRange kCombinationFactor[3] = {
    {"平时荷载系数", "", 0, 10}, {"核爆荷载系数", "", 0, 10}, {"常武荷载系数", "", 0, 10}};

// ---- 其它 ----------------------------------------------------------------
using kv::lining::range::kConGrade;
using kv::lining::range::kCover;
inline constexpr FieldRange kAdjustment{"配筋调整系数", "", kLeast, 10};
using kv::lining::range::kCheckLevel;
using kv::lining::range::kIterations;
using kv::lining::range::kSegments;
// The bar ranges: each value on its own; minimum, best and maximum in order are
// held by the grid's limits and by the check before a run.
inline constexpr FieldRange kBarDiameter[2][3] = {
    {{"纵筋直径范围最小值(mm)", "mm", 0, 100, false, true},
     {"纵筋直径范围最大值(mm)", "mm", 0, 100, false, true},
     {"纵筋直径范围最优值(mm)", "mm", 0, 100, false, true}},
    {{"拉筋直径范围最小值(mm)", "mm", 0, 100, false, true},
     {"拉筋直径范围最大值(mm)", "mm", 0, 100, false, true},
     {"拉筋直径范围最优值(mm)", "mm", 0, 100, false, true}}};
inline constexpr FieldRange kTieSpacing[3] = {{"拉筋间距范围最小值(mm)", "mm", 0, 100000, false, true},
                                              {"拉筋间距范围最大值(mm)", "mm", 0, 100000, false, true},
                                              {"拉筋间距范围最优值(mm)", "mm", 0, 100000, false, true}};
// Data-file values no grid of the input pages edits.
inline constexpr FieldRange kImportance{"结构重要性系数", "", kLeast, 10};
inline constexpr FieldRange kDiagramScale{"简图比例", "", 10, kBig};

}  // namespace kv::shelter::range
