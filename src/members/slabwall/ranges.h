#pragma once
// The range of every numeric input of the slab and wall modules: the dialogs,
// the data checks before a run and the reads of data files refuse from these
// entries alone. Labels are the dialogs' own. The entries of the data objects
// that design/ keeps (slab, walls, door-frame wall) stand beside them there.
#include "base/datacheck.h"
#include "design/slabwall_ranges.h"

namespace kv::slabwall::range {

using kv::check::FieldRange;
using kv::check::kLoadReach;

// The concrete grades the grade combos offer, C15 to C80, for every module here.
inline constexpr FieldRange kConGrade{"砼强度等级", "", 15, 80, false, true};

// ---- slab and wall edges ---------------------------------------------------
// Each edge simply supported (0), fixed (1) or elastic (2), bottom, right, top,
// left: the plate tables know no other support.
inline constexpr FieldRange kEdgeType[4] = {{"下边支撑条件", "", 0, 2, false, true},
                                            {"右边支撑条件", "", 0, 2, false, true},
                                            {"上边支撑条件", "", 0, 2, false, true},
                                            {"左边支撑条件", "", 0, 2, false, true}};

// ---- interior wall -------------------------------------------------------
inline constexpr FieldRange kInnerHeight{"墙计算高度b(m)", "m", 0.01, 100};
inline constexpr FieldRange kInnerThickness{"墙厚t(mm)", "mm", 0, kThickest, true, true};

// ---- section check (墙体验算, 顶板验算, 底板验算) ----------------------------
inline constexpr FieldRange kCheckHeight{"墙高(mm)", "mm", 0, 100000, true, true};
inline constexpr FieldRange kCheckWallThickness{"墙厚(mm)", "mm", 0, kThickest, true, true};
inline constexpr FieldRange kCheckSlabThickness{"板厚(mm)", "mm", 0, kThickest, true, true};
inline constexpr FieldRange kCheckCover{"配筋计算as(mm)", "mm", 0, kThickest, false, true};
// Either sign: the check designs for its size.
inline constexpr FieldRange kCheckMoment{"弯矩(kN.m/m)", "kN.m/m", -10000, 10000};

// ---- second door-frame wall (门框墙计算及绘图) ------------------------------
// Each cell's entry is its absolute bound; a bound that follows another value
// (h not below dy, dx not past L, L2 within L - dx, the tie spacings in order
// and within the shortest side) is the data check's, named with both values.
// Lengths in mm: no door opening, side or chamfer reaches past 20 m. Labels
// are the grids' without the blanks that align them.
inline constexpr FieldRange kMkqJsDoorType{"门类型", "", 0, 1, false, true};
// An opening of 0 is no door. The least sizes, factors and scales are ones the
// data file's six decimals keep.
inline constexpr FieldRange kMkqJsLa{"门洞宽 La(mm)", "mm", 1, kLongestFrame};
inline constexpr FieldRange kMkqJsLb{"门洞高 Lb(mm)", "mm", 1, kLongestFrame};
inline constexpr FieldRange kMkqJsL{"悬挑长度 L(mm)", "mm", 1, kLongestFrame};
inline constexpr FieldRange kMkqJsH{"门框墙厚 h(mm)", "mm", 1, kThickest};
inline constexpr FieldRange kMkqJsHa{"加腋厚 ha(mm)", "mm", 0, kThickest};
inline constexpr FieldRange kMkqJsT{"侧墙厚 t(mm)", "mm", 0, kThickest};
// The arched door's chamfers: at least 1 mm where there is one (0 is none).
inline constexpr FieldRange kMkqJsDx{"斜角 dx(mm)", "mm", 1, kLongestFrame};
inline constexpr FieldRange kMkqJsDy{"斜角 dy(mm)", "mm", 1, kThickest};
inline constexpr FieldRange kMkqJsL1{"集中荷载位置 L1(mm)", "mm", 0, kLongestFrame};
// The door leaf's loads and the blast load, as far as the grids take them.
inline constexpr FieldRange kMkqJsQi{"竖/斜集中荷载qi(N/mm)", "N/mm", 0.01, 1000000};
inline constexpr FieldRange kMkqJsTi{"水平集中荷载 Ti(N/mm)", "N/mm", 0, 1000000};
inline constexpr FieldRange kMkqJsL2{"均布荷载宽度 L2(mm)", "mm", 1, kLongestFrame};
inline constexpr FieldRange kMkqJsQe{"均布荷载 qe(kPa)", "kPa", 0.01, 1000000};
inline constexpr FieldRange kMkqJsConGrade{"混凝土强度等级", "", kConGrade.min, kConGrade.max, false, true};
// As deep as a side may be; below the section is the data check's.
inline constexpr FieldRange kMkqJsCover{"配筋计算as(mm)", "mm", 0, kThickest};
// A factor of 0 chooses no bars; ten times the required area is no design.
inline constexpr FieldRange kMkqJsAreaFactor{"配筋调整系数", "", 0.01, 10};
// Bar diameters: the lists end far below 100 mm; a tie of no diameter has no spacing.
inline constexpr FieldRange kMkqJsBarDia[3] = {{"纵筋直径范围 最小值(mm)", "mm", 0, 100, false, true},
                                               {"纵筋直径范围 最大值(mm)", "mm", 0, 100, false, true},
                                               {"纵筋直径范围 最优值(mm)", "mm", 0, 100, false, true}};
inline constexpr FieldRange kMkqJsTieDia[3] = {{"箍筋直径范围 最小值(mm)", "mm", 0, 100, false, true},
                                               {"箍筋直径范围 最大值(mm)", "mm", 0, 100, false, true},
                                               {"箍筋直径范围 最优值(mm)", "mm", 0, 100, true, true}};
inline constexpr FieldRange kMkqJsTieSpacing[3] = {{"箍筋间距范围 最小值(mm)", "mm", 0, kLongestFrame, false, true},
                                                   {"箍筋间距范围 最大值(mm)", "mm", 0, kLongestFrame, false, true},
                                                   {"箍筋间距范围 最优值(mm)", "mm", 0, kLongestFrame, false, true}};
// A diagram at a scale of 0 has no size.
inline constexpr FieldRange kMkqJsScale{"简图比例", "", 0.01, 1000000};
// The ties' spacing along the wall, within the standard spacings.
inline constexpr FieldRange kMkqJsTieStep{"纵向间距(mm)", "mm", 70, 300};

}  // namespace kv::slabwall::range
