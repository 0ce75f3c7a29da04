/*
 * Works out the uniform load on a roof or floor slab from its fields. Each entry runs its check
 * first. On a refusal it shows it and returns 0 with the fields untouched; otherwise it stores the
 * load both in its own field and in Load. Each check tests the field ranges, then the soil fit,
 * and only then the derived load.
 */
#include "members/slabwall/ban.h"
#include "members/slabwall/fits.h"

#include "platform/services.h"

namespace {

namespace r = kv::slabwall::range;

// Example: finish 50 mm weighing 20, self 5, soil 18 × 1, other 2 and Qe 60 give 1.2 × (1 + 5 +
// 18) + 2.4 + 60 = 91.2.
float RoofLoad(const BAN_FIELDS& bs) {
    return 1.2f * (bs.RoofFinishT / 1000 * bs.RoofFinishGamma + bs.RoofSelf + bs.RoofSoilGamma * bs.RoofSoilH) +
           1.2f * bs.RoofOther + bs.RoofQe;
}

}  // namespace

// Only class 3 with form 0, or a zero weight, gives 0. The floor load and the report both read 0
// as no weight counted.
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
    check.In(r::kRoofSelf, bs.RoofSelf)
        .In(r::kRoofFinishT, bs.RoofFinishT)
        .In(r::kRoofFinishGamma, bs.RoofFinishGamma)
        .In(r::kSoilH, bs.RoofSoilH)
        .In(r::kSoilGamma, bs.RoofSoilGamma)
        .In(r::kRoofOther, bs.RoofOther)
        .In(r::kRoofQe, bs.RoofQe);
    kv::slabwall::fit::SoilLoad(check, bs.RoofSoilH, bs.RoofSoilGamma);
    // The derived load is tested only once every field passes, so it is never built from a refused
    // value.
    if (check.ok()) check.In(r::kRoofLoad, RoofLoad(bs));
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

// "上部建筑物总重 1000 kN": a field as the refusal names it.
std::string Named(const kv::check::FieldRange& range, float value) {
    std::string named = kv::check::FieldLabel(range) + " " + kv::check::FormatNumber(value);
    if (range.unit && *range.unit) named += std::string(" ") + range.unit;
    return named;
}

// The floor load, or false when a counted weight has no foundation to spread on.
bool FloorLoad(const BAN_FIELDS& bs, float& q) {
    const float share = ban_weight_share(bs.ResistClass, bs.BuildingForm, bs.FloorWeight);
    if (share == 0) {
        q = bs.FloorBuoyancy + bs.FloorQe;
        return true;
    }
    // The negated test refuses a NaN area as well. Example: share 1000 over area 100, buoyancy 20,
    // Qe 50, soil 18 × 1 and self 6 give 10 + 20 + 50 - 18 - 6 = 56.
    if (!(bs.FloorArea > 0)) return false;
    q = share / bs.FloorArea + bs.FloorBuoyancy + bs.FloorQe - bs.FloorSoilGamma * bs.FloorSoilH - bs.FloorSelf;
    return true;
}

}  // namespace

kv::check::DataCheck ban_floor_load_check(const BAN_FIELDS& bs) {
    kv::check::DataCheck check;
    check.In(r::kFloorWeight, bs.FloorWeight)
        .In(r::kFloorArea, bs.FloorArea)
        .In(r::kFloorBuoyancy, bs.FloorBuoyancy)
        .In(r::kFloorSelf, bs.FloorSelf)
        .In(r::kSoilH, bs.FloorSoilH)
        .In(r::kSoilGamma, bs.FloorSoilGamma)
        .In(r::kFloorQe, bs.FloorQe);
    kv::slabwall::fit::SoilLoad(check, bs.FloorSoilH, bs.FloorSoilGamma);
    if (!check.ok()) return check;
    float q = 0;
    if (!FloorLoad(bs, q))
        return check.Fail("上部建筑物自重计入底板荷载时，基础面积应大于0 !\n(" + Named(r::kFloorWeight, bs.FloorWeight) +
                          ", " + Named(r::kFloorArea, bs.FloorArea) + ")");
    return check.In(r::kFloorLoad, q);
}

int ban_floor_load(BAN_FIELDS& bs) {
    if (kv::check::ShowRefusal(ban_floor_load_check(bs))) return 0;
    float q = 0;
    // The return value needs no test here, since the check above already refused a zero area.
    FloorLoad(bs, q);
    bs.FloorLoad = q;
    bs.Load = q;
    return 1;
}
