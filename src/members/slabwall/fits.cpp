#include "members/slabwall/fits.h"

#include <cmath>
#include <cstdlib>

#include "design/ban_data.h"
#include "design/lkq_data.h"
#include "design/mkq_data.h"
#include "design/plate_table.h"
#include "members/slabwall/mkq.h"
#include "members/slabwall/ranges.h"

namespace kv::slabwall::fit {

namespace r = kv::slabwall::range;
using kv::check::FieldLabel;

// The shear the lip design takes as none.
constexpr float kNoShear = 1e-6f;

void CoverOnBothFaces(kv::check::DataCheck& check, double cover, const std::string& depthName, double depth) {
    const char* label = r::kBanCover.label;  // "配筋计算as(mm)", as every module of the family shows it
    // Half the depth bounds the depth too: one rule says both.
    check.Below(label, cover, (depthName + "的一半").c_str(), depth / 2.0);
}

namespace {

// The plastic plate of sides a, b under the load q of field `load`, with the
// edge moments `given` on its simply supported edges (named by `moment`, or
// none): refused where the plate tables give no moments.
void PlasticPlate(kv::check::DataCheck& check, float a, float b, float q, const int types[4], const float given[4],
                  const kv::check::FieldRange& load, const kv::check::FieldRange* moment) {
    static const char* const kEdges[4] = {"下边", "右边", "上边", "左边"};
    int codes[4];
    float m[4];
    for (int i = 0; i < 4; ++i) {
        codes[i] = types[i] + 1;
        // An elastic edge is computed by elastic theory whatever the choice.
        if (codes[i] == 3) return;
        m[i] = codes[i] == 1 ? given[i] : 0.0f;
    }
    float mx = 0, my = 0;
    const PlateFault fault = cal_plate_moment_fault(a, b, q, 1.0f, 1.0f, codes, mx, my, m[0], m[1], m[2], m[3]);
    const std::string loadText =
        FieldLabel(load) + " " + kv::check::FormatNumber(q) + (*load.unit ? std::string(" ") + load.unit : "");
    switch (fault) {
    case PlateFault::None: return;
    case PlateFault::Support:
        for (int i = 0; i < 4; ++i)
            if (codes[i] < 1 || codes[i] > 2)
                check.Fail(FieldLabel(r::kEdgeType[i]) + " " + std::to_string(types[i]) +
                           ": 塑性内力只算简支与固定的板边, 不能计算 !");
        return;
    case PlateFault::NoMoment: check.Fail(loadText + ": 按塑性理论计算总弯矩为零, 不能计算 !"); return;
    case PlateFault::Unbalanced: {
        std::string edges;
        for (int i = 0; i < 4; ++i)
            if (codes[i] == 1 && given[i] != 0)
                edges += std::string(edges.empty() ? "" : ", ") + kEdges[i] + " " + kv::check::FormatNumber(given[i]);
        if (moment && !edges.empty())
            check.Fail(FieldLabel(*moment) + " " + edges + " " + moment->unit + " 超过 " + loadText +
                       " 所能承受的弯矩: 计算内力不平衡, 不能计算 !");
        else
            check.Fail(loadText + ": 按塑性理论计算内力不平衡, 不能计算 !");
        return;
    }
    }
}

}  // namespace

void Slab(kv::check::DataCheck& check, const BAN_JS_STRUCT& slab) {
    CoverOnBothFaces(check, slab.Cover, "板厚", slab.Thickness);
    for (int i = 0; i < 4; ++i) check.In(r::kEdgeType[i], slab.EdgeType[i]);
    if (check.ok() && slab.Plastic == 1)
        PlasticPlate(check, slab.Length, slab.Width, slab.Load, slab.EdgeType, slab.EdgeMoment,
                     slab.Kind == 1 ? r::kBanFloorLoad : r::kBanRoofLoad, &r::kBanEdgeMoment);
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

void WallLoad(kv::check::DataCheck& check, const CLkqData& wall) {
    // The interior wall carries its vertical load only; a plastic wall's uniform
    // load by the plate tables, its edges given no moment.
    if (!check.ok() || wall.Kind == 3 || wall.Plastic != 1) return;
    const float none[4] = {0, 0, 0, 0};
    PlasticPlate(check, wall.Width, wall.Height, wall.Load, wall.EdgeType, none, r::kWallLoad, nullptr);
}

void DoorFrame(kv::check::DataCheck& check, const CMkqData& lip) {
    // The bars of both faces run to the tip, where a haunched lip is only h
    // deep: the haunch deepens the root, not the tip.
    const std::string tip = lip.Shape == 2 ? FieldLabel(r::kMkqDepth) + " (挑端截面高, 不含加腋 " +
                                                 FieldLabel(r::kMkqHaunch) + " " + std::to_string(lip.Haunch) + ")"
                                           : FieldLabel(r::kMkqDepth);
    CoverOnBothFaces(check, lip.Cover, tip, lip.Depth);
    check.NotAbove(r::kMkqL1, lip.L1, FieldLabel(r::kMkqLength), lip.Length)
        .NotAbove(r::kMkqL2, lip.L2, FieldLabel(r::kMkqLength), lip.Length);
    // The lip is designed for the shear at its root, V = qi + qe·L2, and its
    // crack check for the lever arm M / V: without a shear there is no design.
    if (!check.ok() || std::fabs(mkq_shear(lip)) > kNoShear) return;
    const std::string qi = FieldLabel(r::kMkqQi) + " " + kv::check::FormatNumber(lip.Qi) + " " + r::kMkqQi.unit;
    const std::string qe = FieldLabel(r::kMkqQe) + " " + kv::check::FormatNumber(lip.Qe) + " " + r::kMkqQe.unit;
    if (lip.Qi == 0 && lip.Qe == 0)
        check.Fail(qi + " 与 " + qe + " 都为 0: 门框墙挑板上没有荷载, 不能计算 !");
    else
        check.Fail(qi + " 与 " + qe + " × " + FieldLabel(r::kMkqL2) + " " + std::to_string(lip.L2) +
                   " mm 相抵, 剪力 V = qi + qe·L2 为 0, 不能计算 !");
}

}  // namespace kv::slabwall::fit
