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

// ---- the formula wizard (地下室公式) -----------------------------------------
// Basic page. A cover deeper than a kilometre is no basement's; no basement
// member spans more than 1000 m, and no storey is 100 m high. The roof's top face
// may stand above the ground (h1 below 0), but not by more than 100 m.
inline constexpr FieldRange kWizardCover{"顶板覆土厚(m)", "m", 0, 1000};
inline constexpr FieldRange kWizardSpanL0{"短跨净跨L0(m)", "m", 0, 1000, true};
inline constexpr FieldRange kWizardStoreyH{"h(m)", "m", 0, 100, true};
inline constexpr FieldRange kWizardRoofDepth{"h1(m)", "m", -100, 1000};
inline constexpr FieldRange kWizardAirContent{"含气量(%)", "%", 0, 100};
// The classes' overpressures run from 30 to 300 kPa; 0 is no blast. Ten MPa is
// past every class of the code.
inline constexpr FieldRange kWizardDeltaPm{"地面超压△Pm(kPa)", "kPa", 0, 10000, true};
// The classes' charges are 117.45 and 272.7 kg; ten tonnes is past any weapon
// the code designs for. A charge or a distance of 0 is no burst.
inline constexpr FieldRange kWizardCharge{"等效TNT装药量C(kg)", "kg", 0, 10000, true};
inline constexpr FieldRange kWizardDistance{"与爆心距离R(m)", "m", 0, 1000, true};

// Pch page: the soil. γ, δ and the correction η are ratios the formulas divide
// by; δ recovers at most the whole strain. Wave speeds past 10 km/s are no ground's.
inline constexpr FieldRange kWizardGamma{"波速比γ", "", 0, 10, true};
inline constexpr FieldRange kWizardV0{"起始压力波速vo(m/s)", "m/s", 0, 10000, true};
inline constexpr FieldRange kWizardDelta{"应变恢复比δ", "", 0, 1, true};
inline constexpr FieldRange kWizardEtaC{"修正系数η", "", 0, 5, true};

// Pci page. The floor pressure is a share of the roof's (0.7 to 1.0), the side
// pressure a share of the vertical one; a uniformising factor Ce spreads a load
// and never raises it; a reflection Kr is at most eight times the incident
// overpressure, as the cover plate's K. Soil is never denser than 3000 kg/m3.
inline constexpr FieldRange kWizardEta{"底压系数η", "", 0, 2, true};
inline constexpr FieldRange kWizardXi{"侧压系数ξ", "", 0, 1, true};
inline constexpr FieldRange kWizardCeRoof{"顶板荷载均布化系数Ce", "", 0, 1, true};
inline constexpr FieldRange kWizardKrRoof{"顶板综合反射系数Kr", "", 0, 8, true};
inline constexpr FieldRange kWizardCeWall{"土中外墙荷载均布化系数Ce", "", 0, 1, true};
inline constexpr FieldRange kWizardCeWallGnd{"地面外墙荷载均布化系数Ce", "", 0, 1, true};
inline constexpr FieldRange kWizardKrWall{"外墙综合反射系数Kr", "", 0, 8, true};
inline constexpr FieldRange kWizardRho{"土的质量密度ρ(kg/m3)", "kg/m3", 0, 3000, true};
inline constexpr FieldRange kWizardSeisSpeed{"土的地震波波速c(m/s)", "m/s", 0, 10000, true};
inline constexpr FieldRange kWizardDecay{"土的衰减系数n", "", 0, 10, true};

// ω page: the member whose frequency is worked out. Sections and thicknesses as
// the member modules allow, spans up to the longest member; a unit weight of 0 is
// no material and none is heavier than 100 kN/m3 (steel is 78.5). A frequency
// typed by hand is above 0 and below 10⁵ 1/s, past any slab's.
inline constexpr FieldRange kWizardBeamWidth{"梁宽(mm)", "mm", 0, 10000, true, true};
inline constexpr FieldRange kWizardBeamHeight{"梁高(mm)", "mm", 0, 10000, true, true};
inline constexpr FieldRange kWizardBeamSpan{"梁计算跨度(m)", "m", 0, 1000, true};
inline constexpr FieldRange kWizardPlateA{"板a(m)", "m", 0, 1000, true};
inline constexpr FieldRange kWizardPlateB{"板b(m)", "m", 0, 1000, true};
inline constexpr FieldRange kWizardPlateThick{"板厚(mm)", "mm", 0, 3000, true};
inline constexpr FieldRange kWizardUnitWeight{"容重(kN/m3)", "kN/m3", 0, 100, true};
inline constexpr FieldRange kWizardOmegaRoof{"顶板ω(1/s)", "1/s", 0, 100000, true};
inline constexpr FieldRange kWizardOmegaFloor{"底板ω(1/s)", "1/s", 0, 100000, true};
inline constexpr FieldRange kWizardOmegaWall{"外墙ω(1/s)", "1/s", 0, 100000, true};

// Kd page: an allowed ductility ratio is 1 (elastic) or more; the dynamic factor
// β/(2β−1) has no meaning below it. The code's ratios stay under 10.
inline constexpr FieldRange kWizardBeta1{"防核武器结构顶板允许延性比[β]", "", 1, 10};
inline constexpr FieldRange kWizardBeta2{"防核武器土中外墙允许延性比[β]", "", 1, 10};
inline constexpr FieldRange kWizardBeta2Gnd{"防核武器地面外墙允许延性比[β]", "", 1, 10};
inline constexpr FieldRange kWizardBeta1C{"防常规武器结构顶板允许延性比[β]", "", 1, 10};
inline constexpr FieldRange kWizardBeta2C{"防常规武器土中外墙允许延性比[β]", "", 1, 10};
inline constexpr FieldRange kWizardBeta2GndC{"防常规武器地面外墙允许延性比[β]", "", 1, 10};

// ---- the look-up tables (地下室查表) -----------------------------------------
// Cover, span and depth keep the 0 to 1000 m they have always had (the floor's
// too, which had none); the tables themselves end at 2.5 m and 9 m and answer
// the cases past them with their not-tabulated text.
inline constexpr FieldRange kTableCover{"顶板覆土厚(m)", "m", 0, 1000};
inline constexpr FieldRange kTableRoofSpan{"顶板区格最大短边净跨L0(m)", "m", 0, 1000};
inline constexpr FieldRange kTableFloorSpan{"顶板短边净跨L0(m)", "m", 0, 1000};
inline constexpr FieldRange kTableDepth{"顶板顶面埋置深度h(m)", "m", 0, 1000};
inline constexpr FieldRange kTableAirContent{"含气量(%)", "%", 0, 100};

}  // namespace kv::loads::range
