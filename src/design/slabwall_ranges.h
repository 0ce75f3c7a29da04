#pragma once
// The range of every numeric field of the slab, wall and door-frame wall data
// objects kept here (BAN_JS_STRUCT, CLkqData, CMkqData): their file
// readers name a faulty field by these entries, and the dialogs, the data
// checks before a run and the modules' other tables (members/slabwall/ranges.h)
// refuse from the same ones. Labels are the dialogs' own.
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

// ---- slab (顶板, 底板) ----------------------------------------------------
inline constexpr FieldRange kBanLength{"板长a(m)", "m", 0.001, 100};
inline constexpr FieldRange kBanWidth{"板宽b(m)", "m", 0.001, 100};
inline constexpr FieldRange kBanThickness{"板厚t(mm)", "mm", 0, kThickest, true, true};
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
// 0 is taken where there is no soil; under soil it is the slab module's fit rule.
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

}  // namespace kv::slabwall::range
