// Every value a range of the slab and wall modules admits survives the
// module's data file: each entry's least and largest value is written by
// SaveData, read back by LoadData, equal and still admitted.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "base/datacheck.h"
#include "codes/guifan.h"
#include "design/ban_data.h"
#include "design/lkq_data.h"
#include "design/mkq_data.h"
#include "members/slabwall/mkqjs_data.h"
#include "members/slabwall/ranges.h"
#include "support/bounds_kept.h"
#include "support/temp_folder.h"

namespace {

namespace r = kv::slabwall::range;
using kv::check::FieldRange;

using kv::test::RefField;
template <class Data>
using Entries = std::vector<kv::test::BoundField<Data>>;

// Each entry's bounds through the data file of an object made by `make`.
template <class Data, class Make>
void ExpectKept(const Entries<Data>& entries, Make make) {
    kv::test::TempFolder dir;
    kv::test::ExpectBoundsKept<Data>(entries, dir / "bounds.dat", make);
}

// The grade entry spans the grades the combos offer under every edition.
TEST(RangeBounds, TheGradeEntrySpansTheGradesTheCombosOffer) {
    std::vector<int> editions;
    GF_GetGuiFanList(editions);
    ASSERT_FALSE(editions.empty());
    for (int edition : editions) {
        std::vector<int> grades;
        ASSERT_GT(GF_GetCradeList(edition, grades), 0) << edition;
        EXPECT_EQ(grades.front(), r::kConGrade.min) << edition;
        EXPECT_EQ(grades.back(), r::kConGrade.max) << edition;
    }
}

TEST(RangeBounds, SlabFileKeepsEveryBound) {
    using D = BAN_JS_STRUCT;
    Entries<D> entries = {
        RefField<D>(r::kBanLength, [](D& d) -> float& { return d.Length; }),
        RefField<D>(r::kBanWidth, [](D& d) -> float& { return d.Width; }),
        RefField<D>(r::kBanThickness, [](D& d) -> int& { return d.Thickness; }),
        RefField<D>(r::kBanRoofLoad, [](D& d) -> float& { return d.Load; }),
        RefField<D>(r::kBanFloorLoad, [](D& d) -> float& { return d.Load; }),
        RefField<D>(r::kBanMidFactor, [](D& d) -> float& { return d.MidFactor; }),
        RefField<D>(r::kBanEdgeFactor, [](D& d) -> float& { return d.EdgeFactor; }),
        RefField<D>(r::kBanCover, [](D& d) -> int& { return d.Cover; }),
        RefField<D>(r::kBanWallThickness, [](D& d) -> float& { return d.WallThickness; }),
        RefField<D>(r::kBanFixity, [](D& d) -> float& { return d.Fixity; }),
        RefField<D>(r::kBanNumber, [](D& d) -> int& { return d.Number; }),
        RefField<D>(r::kConGrade, [](D& d) -> int& { return d.ConGrade; }),
        RefField<D>(r::kRoofSelf, [](D& d) -> float& { return d.RoofSelf; }),
        RefField<D>(r::kRoofFinishT, [](D& d) -> float& { return d.RoofFinishT; }),
        RefField<D>(r::kRoofFinishGamma, [](D& d) -> float& { return d.RoofFinishGamma; }),
        RefField<D>(r::kSoilH, [](D& d) -> float& { return d.RoofSoilH; }),
        RefField<D>(r::kSoilGamma, [](D& d) -> float& { return d.RoofSoilGamma; }),
        RefField<D>(r::kSoilH, [](D& d) -> float& { return d.FloorSoilH; }),
        RefField<D>(r::kSoilGamma, [](D& d) -> float& { return d.FloorSoilGamma; }),
        RefField<D>(r::kRoofOther, [](D& d) -> float& { return d.RoofOther; }),
        RefField<D>(r::kRoofQe, [](D& d) -> float& { return d.RoofQe; }),
        RefField<D>(r::kRoofLoad, [](D& d) -> float& { return d.RoofLoad; }),
        RefField<D>(r::kFloorWeight, [](D& d) -> float& { return d.FloorWeight; }),
        RefField<D>(r::kFloorArea, [](D& d) -> float& { return d.FloorArea; }),
        RefField<D>(r::kFloorBuoyancy, [](D& d) -> float& { return d.FloorBuoyancy; }),
        RefField<D>(r::kFloorSelf, [](D& d) -> float& { return d.FloorSelf; }),
        RefField<D>(r::kFloorQe, [](D& d) -> float& { return d.FloorQe; }),
        RefField<D>(r::kFloorLoad, [](D& d) -> float& { return d.FloorLoad; }),
    };
    for (int i = 0; i < 4; ++i)
        entries.push_back(RefField<D>(r::kBanEdgeMoment, [i](D& d) -> float& { return d.EdgeMoment[i]; }));
    for (int kind : {0, 1}) ExpectKept(entries, [kind] { return std::make_unique<D>(kind); });
}

TEST(RangeBounds, WallFileKeepsEveryBound) {
    using D = CLkqData;
    const Entries<D> entries = {
        RefField<D>(r::kWallWidth, [](D& d) -> float& { return d.Width; }),
        RefField<D>(r::kWallHeight, [](D& d) -> float& { return d.Height; }),
        RefField<D>(r::kWallThickness, [](D& d) -> int& { return d.Thickness; }),
        RefField<D>(r::kWallVertLoad, [](D& d) -> float& { return d.VertLoad; }),
        RefField<D>(r::kWallLoad, [](D& d) -> float& { return d.Load; }),
        RefField<D>(r::kWallTriLoad, [](D& d) -> float& { return d.TriLoad; }),
        RefField<D>(r::kWallCover, [](D& d) -> int& { return d.Cover; }),
        RefField<D>(r::kWallMidFactor, [](D& d) -> float& { return d.MidFactor; }),
        RefField<D>(r::kWallEdgeFactor, [](D& d) -> float& { return d.EdgeFactor; }),
        RefField<D>(r::kWallFixity, [](D& d) -> float& { return d.Fixity; }),
        RefField<D>(r::kInnerHeight, [](D& d) -> float& { return d.Height; }),
        RefField<D>(r::kInnerThickness, [](D& d) -> int& { return d.Thickness; }),
        RefField<D>(r::kConGrade, [](D& d) -> int& { return d.ConGrade; }),
    };
    for (int kind : {0, 1, 2, 3}) ExpectKept(entries, [kind] { return std::make_unique<D>(kind); });
}

TEST(RangeBounds, DoorFrameAndWindowWellFileKeepsEveryBound) {
    using D = CMkqData;
    const Entries<D> entries = {
        RefField<D>(r::kMkqLength, [](D& d) -> int& { return d.Length; }),
        RefField<D>(r::kMkqDepth, [](D& d) -> int& { return d.Depth; }),
        RefField<D>(r::kMkqL1, [](D& d) -> int& { return d.L1; }),
        RefField<D>(r::kMkqL2, [](D& d) -> int& { return d.L2; }),
        RefField<D>(r::kMkqHaunch, [](D& d) -> int& { return d.Haunch; }),
        RefField<D>(r::kMkqLa, [](D& d) -> float& { return d.La; }),
        RefField<D>(r::kMkqQi, [](D& d) -> float& { return d.Qi; }),
        RefField<D>(r::kMkqQe, [](D& d) -> float& { return d.Qe; }),
        RefField<D>(r::kMkqCover, [](D& d) -> int& { return d.Cover; }),
        RefField<D>(r::kMkqShearAdjust, [](D& d) -> float& { return d.ShearAdjust; }),
        RefField<D>(r::kMkqSpacing, [](D& d) -> int& { return d.StirrupSpacing; }),
        RefField<D>(r::kConGrade, [](D& d) -> int& { return d.ConGrade; }),
    };
    for (int kind : {0, 1}) ExpectKept(entries, [kind] { return std::make_unique<D>(kind); });
}

TEST(RangeBounds, SecondDoorFrameFileKeepsEveryBound) {
    using D = CMkqJsData;
    Entries<D> entries = {
        RefField<D>(r::kMkqJsDoorType, [](D& d) -> int& { return d.DoorType; }),
        RefField<D>(r::kMkqJsLa, [](D& d) -> float& { return d.La; }),
        RefField<D>(r::kMkqJsLb, [](D& d) -> float& { return d.Lb; }),
        RefField<D>(r::kMkqJsCover, [](D& d) -> float& { return d.as; }),
        RefField<D>(r::kMkqJsAreaFactor, [](D& d) -> float& { return d.PeiJinXiShu; }),
        RefField<D>(r::kMkqJsConGrade, [](D& d) -> int& { return d.ConGrade; }),
    };
    for (int i = 0; i < kMkqSideCount; ++i) {
        const std::pair<const FieldRange*, float MkqSide::*> sides[] = {
            {&r::kMkqJsL, &MkqSide::L},   {&r::kMkqJsH, &MkqSide::h},   {&r::kMkqJsHa, &MkqSide::ha},
            {&r::kMkqJsT, &MkqSide::t},   {&r::kMkqJsDx, &MkqSide::dx}, {&r::kMkqJsDy, &MkqSide::dy},
            {&r::kMkqJsL1, &MkqSide::L1}, {&r::kMkqJsQi, &MkqSide::qi}, {&r::kMkqJsTi, &MkqSide::Ti},
            {&r::kMkqJsL2, &MkqSide::L2}, {&r::kMkqJsQe, &MkqSide::qe}};
        for (const auto& [range, member] : sides)
            entries.push_back(RefField<D>(*range, [i, m = member](D& d) -> float& { return d.Side[i].*m; }));
    }
    for (int k = 0; k < 3; ++k) {
        entries.push_back(RefField<D>(r::kMkqJsBarDia[k], [k](D& d) -> int& { return d.ZongJinDia[k]; }));
        entries.push_back(RefField<D>(r::kMkqJsTieDia[k], [k](D& d) -> int& { return d.GuJinDia[k]; }));
        entries.push_back(RefField<D>(r::kMkqJsTieSpacing[k], [k](D& d) -> int& { return d.GuJinJianJu[k]; }));
    }
    for (int k = 0; k < 10; ++k)
        entries.push_back(RefField<D>(r::kMkqJsScale, [k](D& d) -> float& { return d.JianTuBiLi[k]; }));
    ExpectKept(entries, [] { return std::make_unique<D>(); });
}

}  // namespace
