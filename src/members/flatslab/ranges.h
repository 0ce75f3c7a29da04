#pragma once
// The range of every numeric input of the flat slab and its punching check: the
// sheet's pages, the data check before a run and the reads of data files refuse
// from these entries alone. Labels are the pages' own.
#include "base/datacheck.h"

#include <string>

namespace kv::flatslab::range {

using kv::check::FieldRange;

// No flat slab spans 100 m, nor is a storey that high.
inline constexpr double kLongest = 100;
inline constexpr double kLongestMm = kLongest * 1000;
// Nor is a flat slab, or its cap, thicker than 3 m.
inline constexpr double kThickest = 3000;
// A column section is at most 10 m, a cap 20 m across.
inline constexpr double kWidestColumn = 10000;
inline constexpr double kWidestCap = 20000;
// The loads the strip page has always taken.
inline constexpr double kLoadTop = 99999;

// ---- 几何参数 ------------------------------------------------------------
inline constexpr FieldRange kSpan{"各跨长(m)", "m", 0.001, kLongest};
inline constexpr FieldRange kStripWidth{"板带宽(mm)", "mm", 0, kLongestMm, true, true};
inline constexpr FieldRange kSlabThickness{"板带厚(mm)", "mm", 0, kThickest, true, true};
inline constexpr FieldRange kUpperHeight{"上层高(m)", "m", 0.001, kLongest};
inline constexpr FieldRange kLowerHeight{"下层高(m)", "m", 0.001, kLongest};
inline constexpr FieldRange kColumnB[3] = {{"左边柱柱宽(mm)", "mm", 0, kWidestColumn, true, true},
                                           {"中柱柱宽(mm)", "mm", 0, kWidestColumn, true, true},
                                           {"右边柱柱宽(mm)", "mm", 0, kWidestColumn, true, true}};
inline constexpr FieldRange kColumnH[3] = {{"左边柱柱高(mm)", "mm", 0, kWidestColumn, true, true},
                                           {"中柱柱高(mm)", "mm", 0, kWidestColumn, true, true},
                                           {"右边柱柱高(mm)", "mm", 0, kWidestColumn, true, true}};
inline constexpr FieldRange kColumnD[3] = {{"左边柱直径(mm)", "mm", 0, kWidestColumn, true, true},
                                           {"中柱直径(mm)", "mm", 0, kWidestColumn, true, true},
                                           {"右边柱直径(mm)", "mm", 0, kWidestColumn, true, true}};

// ---- 板带荷载, in the order of the page's 13 fields ------------------------
inline constexpr FieldRange kLoads[13] = {
    {"左上柱a(m)", "m", 0, 1000},          {"左下柱a(m)", "m", 0, 1000},
    {"右上柱a(m)", "m", 0, 1000},          {"右下柱a(m)", "m", 0, 1000},
    {"q(kN/m2)", "kN/m2", 0, kLoadTop},    {"左上柱q1(kN/m)", "kN/m", 0, kLoadTop},
    {"左下柱q1(kN/m)", "kN/m", 0, kLoadTop}, {"右上柱q1(kN/m)", "kN/m", 0, kLoadTop},
    {"右下柱q1(kN/m)", "kN/m", 0, kLoadTop}, {"左上柱q2(kN/m)", "kN/m", 0, kLoadTop},
    {"左下柱q2(kN/m)", "kN/m", 0, kLoadTop}, {"右上柱q2(kN/m)", "kN/m", 0, kLoadTop},
    {"右下柱q2(kN/m)", "kN/m", 0, kLoadTop}};

// ---- 计算参数 ------------------------------------------------------------
// The grades the grade boxes offer.
inline constexpr FieldRange kConGrade{"砼强度等级", "", 15, 80, false, true};
inline constexpr FieldRange kCover{"配筋计算as(mm)", "mm", 0, kThickest, false, true};
inline constexpr FieldRange kRedistribution{"支座弯矩调幅幅度(%)", "%", 0, 100};
// A column strip takes a share of the frame's moment, the middle strip the rest.
inline constexpr FieldRange kColumnStrip[3] = {{"柱上板带边支座系数", "", 0, 1},
                                               {"柱上板带跨中系数", "", 0, 1},
                                               {"柱上板带内支座系数", "", 0, 1}};
inline constexpr FieldRange kMiddleStrip[3] = {{"跨中板带边支座系数", "", 0, 1},
                                               {"跨中板带跨中系数", "", 0, 1},
                                               {"跨中板带内支座系数", "", 0, 1}};

// ---- 冲切验算 ------------------------------------------------------------
// Filled from the slab: the unit is at most a span long, the load 1.1 times the slab's.
inline constexpr FieldRange kUnitLength{"板单元长(mm)", "mm", 0, kLongestMm, true, true};
inline constexpr FieldRange kUnitWidth{"板单元宽(mm)", "mm", 0, kLongestMm, true, true};
inline constexpr FieldRange kUnitThickness{"板厚(mm)", "mm", 0, kThickest, true, true};
inline constexpr FieldRange kUnitLoad{"荷载(kN/m2)", "kN/m2", 0, 110000};
inline constexpr FieldRange kUnitCover{"配筋计算as(mm)", "mm", 0, kThickest};
inline constexpr FieldRange kColB{"柱长(mm)", "mm", 0, kWidestColumn, true, true};
inline constexpr FieldRange kColH{"柱宽(mm)", "mm", 0, kWidestColumn, true, true};
inline constexpr FieldRange kColD{"直径(mm)", "mm", 0, kWidestColumn, true, true};
inline constexpr FieldRange kCapB{"柱帽长(mm)", "mm", 0, kWidestCap, true, true};
inline constexpr FieldRange kCapH{"柱帽宽(mm)", "mm", 0, kWidestCap, true, true};
inline constexpr FieldRange kCapD{"柱帽直径(mm)", "mm", 0, kWidestCap, true, true};
inline constexpr FieldRange kCapThickness{"柱帽厚度(mm)", "mm", 0, kThickest, true, true};
inline constexpr FieldRange kStirrupSpacing{"箍筋间距(mm)", "mm", 0, 1000, true, true};

// ---- switches the data file holds -----------------------------------------
inline constexpr FieldRange kMidStorey{"中间层", "", 0, 1, false, true};
inline constexpr FieldRange kRound[3] = {{"左边柱圆柱", "", 0, 1, false, true},
                                         {"中柱圆柱", "", 0, 1, false, true},
                                         {"右边柱圆柱", "", 0, 1, false, true}};
inline constexpr FieldRange kSteam{"蒸气养护或掺早强剂", "", 0, 1, false, true};
inline constexpr FieldRange kEdgeCap{"是否考虑边柱柱帽对计算跨度的影响", "", 0, 1, false, true};
inline constexpr FieldRange kCapDesign{"考虑柱帽对柱上板带配筋的影响", "", 0, 1, false, true};
inline constexpr FieldRange kStirrup{"配箍筋", "", 0, 1, false, true};
inline constexpr FieldRange kHasCap{"有柱帽", "", 0, 1, false, true};
inline constexpr FieldRange kCapDown{"柱帽下反", "", 0, 1, false, true};
inline constexpr FieldRange kSquareColumn{"方柱", "", 0, 1, false, true};
inline constexpr FieldRange kReversedPanel{"按反托板计算", "", 0, 1, false, true};

// A column or cap narrower than the span or slab unit it stands in: one past it
// is refused as NotAbove words it, and one as wide as it too, for it leaves no
// slab between ("柱长 6000 mm 应小于 板单元宽 6000 mm").
inline void Narrower(kv::check::DataCheck& check, const FieldRange& range, int value,
                     const std::string& boundField, double bound) {
    if (check.ok() && value == bound)
        check.Fail(kv::check::FieldLabel(range) + " " + std::to_string(value) + " " + range.unit + " 应小于 " +
                   boundField + " " + kv::check::PlainNumber(bound) + " " + range.unit);
    check.NotAbove(range, value, boundField, bound);
}

}  // namespace kv::flatslab::range
