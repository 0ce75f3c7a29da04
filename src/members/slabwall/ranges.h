#pragma once
// The range of every numeric input of the slab and wall modules: the dialogs,
// the data checks before a run and the reads of data files refuse from these
// entries alone. Labels are the dialogs' own.
#include "base/datacheck.h"

namespace kv::slabwall::range {

using kv::check::FieldRange;
using kv::check::kLoadReach;

// No slab or wall of a basement is thicker than 3 m (a raft floor included).
inline constexpr double kThickest = 3000;
// No soil or finish weighs more than 100 kN/m³ (steel: 78.5).
inline constexpr double kHeaviestUnitWeight = 100;
// A cover deeper than a kilometre is no basement's, as in the code-table look-up.
inline constexpr double kDeepestCover = 1000;

// The concrete grades the grade combos offer, C15 to C80, for every module here.
inline constexpr FieldRange kConGrade{"砼强度等级", "", 15, 80, false, true};

// ---- slab (顶板, 底板) ----------------------------------------------------
inline constexpr FieldRange kBanLength{"板长a(m)", "m", 0.001, 100};
inline constexpr FieldRange kBanWidth{"板宽b(m)", "m", 0.001, 100};
inline constexpr FieldRange kBanThickness{"板厚t(mm)", "mm", 0, kThickest, true};
inline constexpr FieldRange kBanRoofLoad{"板面均布荷载设计值(kPa)", "kPa", 0, kLoadReach};
inline constexpr FieldRange kBanFloorLoad{"板底均布荷载设计值(kPa)", "kPa", 0, kLoadReach};
inline constexpr FieldRange kBanMidFactor{"跨中计算放大系数", "", 0, 100};
inline constexpr FieldRange kBanEdgeFactor{"支座计算放大系数", "", 0, 100};
inline constexpr FieldRange kBanCover{"配筋计算as(mm)", "mm", 0, 32767, false, true};
inline constexpr FieldRange kBanEdgeMoment{"板边弯矩(kN.m/m)", "kN.m/m", 0, 10000};
inline constexpr FieldRange kBanWallThickness{"周边墙厚(mm)", "mm", 0, kThickest};
inline constexpr FieldRange kBanFixity{"弹性边界嵌固率", "", 0, 1};
inline constexpr FieldRange kBanNumber{"板编号", "", 0, 2147483647, false, true};

// ---- slab loads (导算荷载) -------------------------------------------------
inline constexpr FieldRange kRoofSelf{"顶板自重标准值(kN/m2)", "kN/m2", 0, kLoadReach};
inline constexpr FieldRange kRoofFinishT{"顶板建筑做法厚度(mm)", "mm", 0, kThickest};
inline constexpr FieldRange kRoofFinishGamma{"顶板建筑做法容重(kN/m3)", "kN/m3", 0, kHeaviestUnitWeight};
inline constexpr FieldRange kSoilH{"板上覆土厚(m)", "m", 0, kDeepestCover};
// 0 is taken where there is no soil; under soil it is a fit rule's (fits.h).
inline constexpr FieldRange kSoilGamma{"覆土容重(kN/m3)", "kN/m3", 0, kHeaviestUnitWeight};
inline constexpr FieldRange kRoofOther{"其它静荷载标准值(kN/m2)", "kN/m2", -kLoadReach, kLoadReach};
inline constexpr FieldRange kRoofQe{"人防顶板等效静荷载(kN/m2)", "kN/m2", -kLoadReach, kLoadReach};
inline constexpr FieldRange kRoofLoad{"顶板荷载设计值(kN/m2)", "kN/m2", -kLoadReach, kLoadReach};
inline constexpr FieldRange kFloorWeight{"上部建筑物总重(KN)", "kN", 0, 1e10};
inline constexpr FieldRange kFloorArea{"基础面积(m2)", "m2", 0, 1e6};
inline constexpr FieldRange kFloorBuoyancy{"地下水浮力(kN/m2)", "kN/m2", -kLoadReach, kLoadReach};
inline constexpr FieldRange kFloorSelf{"基础板重(kN/m2)", "kN/m2", 0, kLoadReach};
inline constexpr FieldRange kFloorQe{"人防底板等效静荷载(kN/m2)", "kN/m2", -kLoadReach, kLoadReach};
inline constexpr FieldRange kFloorLoad{"底板荷载设计值(kN/m2)", "kN/m2", -kLoadReach, kLoadReach};

// ---- walls (外墙, 临空墙, 单元隔墙) ----------------------------------------
// The least spans are ones the data file's six decimals keep (a 1e-7 m wall
// would be written 0 and its item refused on opening).
inline constexpr FieldRange kWallWidth{"墙宽a(m)", "m", 0.01, 99};
inline constexpr FieldRange kWallHeight{"墙高b(m)", "m", 0.01, 100};
inline constexpr FieldRange kWallThickness{"墙厚t(mm)", "mm", 0, kThickest, true, true};
inline constexpr FieldRange kWallVertLoad{"竖向均布荷载设计值(kN/m)", "kN/m", 0, kLoadReach};
inline constexpr FieldRange kWallLoad{"墙面均布荷载设计值(kPa)", "kPa", 0, kLoadReach};
// The triangular load may act either way.
inline constexpr FieldRange kWallTriLoad{"墙面三角形荷载设计值(kPa)", "kPa", -kLoadReach, kLoadReach};
inline constexpr FieldRange kWallCover{"配筋计算as(mm)", "mm", 0, 32767, false, true};
inline constexpr FieldRange kWallMidFactor{"跨中计算放大系数", "", 0, 100};
inline constexpr FieldRange kWallEdgeFactor{"支座计算放大系数", "", 0, 100};
inline constexpr FieldRange kWallFixity{"弹性边界嵌固率", "", 0, 1};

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

// ---- door-frame wall (门框墙) ----------------------------------------------
// No door frame reaches past 20 m (the widest blast door is a few metres).
inline constexpr double kLongestFrame = 20000;
// The loads sit 34 mm and 100 mm short of the lip's end (L1, L2): a shorter lip
// carries none of them.
inline constexpr FieldRange kMkqLength{"L(mm)", "mm", 100, kLongestFrame, false, true};
inline constexpr FieldRange kMkqDepth{"h(mm)", "mm", 0, kThickest, true, true};
inline constexpr FieldRange kMkqL1{"L1(mm)", "mm", 0, kLongestFrame, false, true};
inline constexpr FieldRange kMkqL2{"L2(mm)", "mm", 0, kLongestFrame, false, true};
inline constexpr FieldRange kMkqHaunch{"a(mm)", "mm", 0, kThickest, false, true};
// At least a size the data file's six decimals keep.
inline constexpr FieldRange kMkqLa{"门洞边长La(m)", "m", 0.01, kLongestFrame / 1000};
inline constexpr FieldRange kMkqQi{"qi(kN/m)", "kN/m", -kLoadReach, kLoadReach};
inline constexpr FieldRange kMkqQe{"qe(kN/m2)", "kN/m2", -kLoadReach, kLoadReach};
inline constexpr FieldRange kMkqCover{"配筋计算as(mm)", "mm", 0, 999, false, true};
// The code's adjustment of the concrete's shear strength stays near 1.
inline constexpr FieldRange kMkqShearAdjust{"砼抗剪强度调整系数", "", 0, 10};
inline constexpr FieldRange kMkqSpacing{"箍筋间距(mm)", "mm", 0, 1000, true, true};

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
