#include "members/slabwall/fits.h"

#include <cmath>
#include <cstdlib>

#include "design/ban_data.h"
#include "design/lkq_data.h"
#include "design/mkq_data.h"
#include "members/slabwall/ranges.h"

namespace kv::slabwall::fit {

namespace r = kv::slabwall::range;
using kv::check::FieldLabel;

void CoverOnBothFaces(kv::check::DataCheck& check, double cover, const std::string& depthName, double depth) {
    const char* label = r::kBanCover.label;  // "配筋计算as(mm)", as every module of the family shows it
    check.Below(label, cover, depthName.c_str(), depth)
        .Below(label, cover, (depthName + "的一半").c_str(), depth / 2.0);
}

void Slab(kv::check::DataCheck& check, const BAN_JS_STRUCT& slab) {
    CoverOnBothFaces(check, slab.Cover, "板厚", slab.Thickness);
    // The spans in mm as typed, as the wall thickness is given: 1.001 m is 1001 mm,
    // not the float's 1001.000061 that a wall of 1001 mm would fit in.
    const auto mm = [](float m) {
        return std::round(kv::check::AsTyped(m) * 1e6) / 1e3;
    };
    // Walls as thick as a span leave no slab between them.
    for (const auto* span : {&r::kBanWidth, &r::kBanLength}) {
        const double between = mm(span == &r::kBanWidth ? slab.Width : slab.Length);
        check.NotAbove(r::kBanWallThickness, slab.WallThickness, FieldLabel(*span), between)
            .Under(r::kBanWallThickness, slab.WallThickness, FieldLabel(*span), between);
    }
}

void SoilLoad(kv::check::DataCheck& check, float soilH, float soilGamma) {
    if (!check.ok() || !(soilH > 0)) return;
    kv::check::FieldRange weighing = r::kSoilGamma;
    weighing.minOpen = true;
    const std::string refusal = kv::check::RangeRefusal(weighing, soilGamma);
    if (!refusal.empty())
        check.Fail(refusal + " (" + FieldLabel(r::kSoilH) + " " + kv::check::FormatNumber(soilH) + " " +
                   r::kSoilH.unit + ")");
}

void Wall(kv::check::DataCheck& check, const CLkqData& wall) {
    CoverOnBothFaces(check, wall.Cover, "墙厚", wall.Thickness);
}

void DoorFrame(kv::check::DataCheck& check, const CMkqData& lip) {
    // A haunched lip is designed at the wall, where it is deepest.
    const int haunch = lip.Shape == 2 ? lip.Haunch : 0;
    CoverOnBothFaces(check, lip.Cover, "截面高", static_cast<double>(lip.Depth) + haunch);
    check.NotAbove(r::kMkqL1, lip.L1, FieldLabel(r::kMkqLength), lip.Length)
        .NotAbove(r::kMkqL2, lip.L2, FieldLabel(r::kMkqLength), lip.Length);
}

}  // namespace kv::slabwall::fit
