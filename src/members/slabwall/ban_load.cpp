#include "members/slabwall/ban.h"

#include "platform/services.h"

namespace {

using kv::check::kLoadReach;

// A cover deeper than a kilometre is no basement's, as in the code-table
// look-up of the blast loads.
constexpr double kDeepestCover = 1000;
// No finish or soil weighs more than 100 kN/m³ (steel: 78.5).
constexpr double kHeaviestUnitWeight = 100;

float RoofLoad(const BAN_FIELDS& bs) {
    return 1.2f * (bs.RoofFinishT / 1000 * bs.RoofFinishGamma + bs.RoofSelf + bs.RoofSoilGamma * bs.RoofSoilH) +
           1.2f * bs.RoofOther + bs.RoofQe;
}

}  // namespace

float ban_weight_share(int resistClass, int buildingForm, float weight) {
    // GB 50038-2005 4.9.3: how much of the building above bears on the floor slab.
    switch (resistClass) {
    case 2:  // 核5级: masonry counts half
        return buildingForm == 0 ? 0.5f * weight : weight;
    case 3:  // 核4B级: masonry not at all, other forms half
        return buildingForm == 0 ? 0.0f : buildingForm == 1 ? weight : 0.5f * weight;
    case 4:  // 核4级: only reinforced-concrete walls count fully
        return buildingForm == 1 ? weight : 0.5f * weight;
    default:  // 核6B级, 核6级
        return weight;
    }
}

kv::check::DataCheck ban_roof_load_check(const BAN_FIELDS& bs) {
    kv::check::DataCheck check;
    check.Number("顶板自重标准值(kN/m2)", bs.RoofSelf)
        .AtLeast("顶板建筑做法厚度(mm)", bs.RoofFinishT, 0)
        .AtLeast("顶板建筑做法容重(kN/m3)", bs.RoofFinishGamma, 0)
        .Within("顶板建筑做法容重(kN/m3)", bs.RoofFinishGamma, 0, kHeaviestUnitWeight)
        .AtLeast("板上覆土厚(m)", bs.RoofSoilH, 0)
        .Within("板上覆土厚(m)", bs.RoofSoilH, 0, kDeepestCover)
        .AtLeast("覆土容重(kN/m3)", bs.RoofSoilGamma, 0)
        .Within("覆土容重(kN/m3)", bs.RoofSoilGamma, 0, kHeaviestUnitWeight)
        .Within("其它静荷载标准值(kN/m2)", bs.RoofOther, -kLoadReach, kLoadReach)
        .Within("人防顶板等效静荷载(kN/m2)", bs.RoofQe, -kLoadReach, kLoadReach);
    if (check.ok()) check.Within("顶板荷载设计值(kN/m2)", RoofLoad(bs), -kLoadReach, kLoadReach);
    return check;
}

int ban_roof_load(BAN_FIELDS& bs) {
    if (kv::check::ShowRefusal(ban_roof_load_check(bs))) return 0;
    const float q = RoofLoad(bs);
    bs.RoofLoad = q;
    bs.Load = q;
    return 1;
}

namespace {

// The floor load, or false when a counted weight has no foundation to spread on.
bool FloorLoad(const BAN_FIELDS& bs, float& q) {
    const float share = ban_weight_share(bs.ResistClass, bs.BuildingForm, bs.FloorWeight);
    if (share == 0) {
        q = bs.FloorBuoyancy + bs.FloorQe;
        return true;
    }
    if (!(bs.FloorArea > 0)) return false;
    q = share / bs.FloorArea + bs.FloorBuoyancy + bs.FloorQe - bs.FloorSoilGamma * bs.FloorSoilH - bs.FloorSelf;
    return true;
}

}  // namespace

kv::check::DataCheck ban_floor_load_check(const BAN_FIELDS& bs) {
    kv::check::DataCheck check;
    check.Number("上部建筑物总重(KN)", bs.FloorWeight)
        .Number("基础面积(m2)", bs.FloorArea)
        .Within("地下水浮力(kN/m2)", bs.FloorBuoyancy, -kLoadReach, kLoadReach)
        .Number("基础板重(kN/m2)", bs.FloorSelf)
        .AtLeast("板上覆土厚(m)", bs.FloorSoilH, 0)
        .Within("板上覆土厚(m)", bs.FloorSoilH, 0, kDeepestCover)
        .AtLeast("覆土容重(kN/m3)", bs.FloorSoilGamma, 0)
        .Within("覆土容重(kN/m3)", bs.FloorSoilGamma, 0, kHeaviestUnitWeight)
        .Within("人防底板等效静荷载(kN/m2)", bs.FloorQe, -kLoadReach, kLoadReach);
    if (!check.ok()) return check;
    float q = 0;
    if (!FloorLoad(bs, q)) return check.Fail("上部建筑物自重计入底板荷载时，基础面积应大于0 !");
    return check.Within("底板荷载设计值(kN/m2)", q, -kLoadReach, kLoadReach);
}

int ban_floor_load(BAN_FIELDS& bs) {
    if (kv::check::ShowRefusal(ban_floor_load_check(bs))) return 0;
    float q = 0;
    FloorLoad(bs, q);
    bs.FloorLoad = q;
    bs.Load = q;
    return 1;
}
