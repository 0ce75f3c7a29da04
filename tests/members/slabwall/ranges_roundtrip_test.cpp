// Every value a range of the slab and wall modules admits survives the
// module's data file: each entry's least and largest value is written by
// SaveData, read back by LoadData, equal and still admitted.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/datacheck.h"
#include "codes/guifan.h"
#include "design/ban_data.h"
#include "design/lkq_data.h"
#include "design/mkq_data.h"
#include "members/slabwall/mkqjs_data.h"
#include "members/slabwall/ranges.h"
#include "support/temp_folder.h"

namespace {

namespace r = kv::slabwall::range;
using kv::check::FieldRange;

// A table entry and the field of the data object that it governs, float or int.
template <class Data>
struct Entry {
    const FieldRange& range;
    std::function<float&(Data&)> real;
    std::function<int&(Data&)> whole;
};

template <class Data>
Entry<Data> F(const FieldRange& range, std::function<float&(Data&)> field) {
    return {range, std::move(field), {}};
}
template <class Data>
Entry<Data> I(const FieldRange& range, std::function<int&(Data&)> field) {
    return {range, {}, std::move(field)};
}

// The least and the largest value the entry admits in a field of the type.
std::vector<float> FloatBounds(const FieldRange& range) {
    float least = static_cast<float>(range.min);
    // An open minimum is not itself admitted, so the least float is the next representable value
    // above it; a closed minimum of 0.001 is kept as its float.
    if (range.minOpen) least = std::nextafter(least, INFINITY);
    return {least, static_cast<float>(range.max)};
}
std::vector<int> IntBounds(const FieldRange& range) {
    // A minimum of 0.5 rounds up to 1. An open minimum of 0 gives 0, which equals the minimum and
    // so steps to 1. A maximum of 99.9 floors to 99.
    int least = static_cast<int>(std::ceil(range.min));
    if (range.minOpen && least == range.min) ++least;
    return {least, static_cast<int>(std::floor(range.max))};
}

// Each bound makes a fresh object and sets only the governed field. It saves the object, loads the
// file into a second fresh object and compares. make must build identical objects both times, so
// that the field is the only thing the round trip is tested on. The one path is rewritten for
// every bound.
template <class Data, class Make>
void ExpectBoundsKept(const std::vector<Entry<Data>>& entries, Make make) {
    kv::test::TempFolder dir;
    const std::string path = dir / "bounds.dat";
    for (const Entry<Data>& e : entries) {
        // A generic lambda, so the same steps serve float and int accessors. A failed ASSERT
        // inside it returns from this lambda only, ending that bound while the remaining bounds
        // still run.
        auto keep = [&](auto field, auto value) {
            // Names the entry's label and the value, so a failure tells which bound of which range
            // broke.
            SCOPED_TRACE(std::string(e.range.label) + " " + kv::check::FormatNumber(static_cast<double>(value)));
            Data written = make();
            field(written) = value;
            // Checks the computed bound itself, first: a value the range refuses would make the
            // round trip prove nothing about that range.
            ASSERT_EQ(kv::check::RangeRefusal(e.range, field(written)), "");
            ASSERT_EQ(written.SaveData(path.c_str()), 1);
            Data read = make();
            ASSERT_EQ(read.LoadData(path.c_str()), 1);
            // Compared exactly: the file must keep enough digits for a value such as the float
            // just above an open minimum to come back unchanged.
            EXPECT_EQ(field(read), value);
            // Rechecked after reading, so a value altered on load can fail here even when the
            // compare above is not exact enough to catch it.
            EXPECT_EQ(kv::check::RangeRefusal(e.range, field(read)), "");
        };
        if (e.real)
            for (float v : FloatBounds(e.range)) keep(e.real, v);
        else
            for (int v : IntBounds(e.range)) keep(e.whole, v);
    }
}

// The grade entry spans the grades the combos offer under every edition.
TEST(RangeBounds, TheGradeEntrySpansTheGradesTheCombosOffer) {
    std::vector<int> editions;
    GF_GetGuiFanList(editions);
    ASSERT_FALSE(editions.empty());
    for (int edition : editions) {
        std::vector<int> grades;
        // Every edition must offer at least one grade, or front and back below would read an empty
        // vector.
        ASSERT_GT(GF_GetCradeList(edition, grades), 0) << edition;
        // Only the first and last grades are compared, so this holds while each list runs from the
        // least grade to the largest.
        EXPECT_EQ(grades.front(), r::kConGrade.min) << edition;
        EXPECT_EQ(grades.back(), r::kConGrade.max) << edition;
    }
}

TEST(RangeBounds, SlabFileKeepsEveryBound) {
    using D = BAN_JS_STRUCT;
    // Two ranges can govern one field: kBanRoofLoad and kBanFloorLoad both reach Load. kSoilH and
    // kSoilGamma serve the roof and floor soil fields alike. Each field is checked at the bounds
    // of each range in turn.
    std::vector<Entry<D>> entries = {
        F<D>(r::kBanLength, [](D& d) -> float& { return d.Length; }),
        F<D>(r::kBanWidth, [](D& d) -> float& { return d.Width; }),
        I<D>(r::kBanThickness, [](D& d) -> int& { return d.Thickness; }),
        F<D>(r::kBanRoofLoad, [](D& d) -> float& { return d.Load; }),
        F<D>(r::kBanFloorLoad, [](D& d) -> float& { return d.Load; }),
        F<D>(r::kBanMidFactor, [](D& d) -> float& { return d.MidFactor; }),
        F<D>(r::kBanEdgeFactor, [](D& d) -> float& { return d.EdgeFactor; }),
        I<D>(r::kBanCover, [](D& d) -> int& { return d.Cover; }),
        F<D>(r::kBanWallThickness, [](D& d) -> float& { return d.WallThickness; }),
        F<D>(r::kBanFixity, [](D& d) -> float& { return d.Fixity; }),
        I<D>(r::kBanNumber, [](D& d) -> int& { return d.Number; }),
        I<D>(r::kConGrade, [](D& d) -> int& { return d.ConGrade; }),
        F<D>(r::kRoofSelf, [](D& d) -> float& { return d.RoofSelf; }),
        F<D>(r::kRoofFinishT, [](D& d) -> float& { return d.RoofFinishT; }),
        F<D>(r::kRoofFinishGamma, [](D& d) -> float& { return d.RoofFinishGamma; }),
        F<D>(r::kSoilH, [](D& d) -> float& { return d.RoofSoilH; }),
        F<D>(r::kSoilGamma, [](D& d) -> float& { return d.RoofSoilGamma; }),
        F<D>(r::kSoilH, [](D& d) -> float& { return d.FloorSoilH; }),
        F<D>(r::kSoilGamma, [](D& d) -> float& { return d.FloorSoilGamma; }),
        F<D>(r::kRoofOther, [](D& d) -> float& { return d.RoofOther; }),
        F<D>(r::kRoofQe, [](D& d) -> float& { return d.RoofQe; }),
        F<D>(r::kRoofLoad, [](D& d) -> float& { return d.RoofLoad; }),
        F<D>(r::kFloorWeight, [](D& d) -> float& { return d.FloorWeight; }),
        F<D>(r::kFloorArea, [](D& d) -> float& { return d.FloorArea; }),
        F<D>(r::kFloorBuoyancy, [](D& d) -> float& { return d.FloorBuoyancy; }),
        F<D>(r::kFloorSelf, [](D& d) -> float& { return d.FloorSelf; }),
        F<D>(r::kFloorQe, [](D& d) -> float& { return d.FloorQe; }),
        F<D>(r::kFloorLoad, [](D& d) -> float& { return d.FloorLoad; }),
    };
    // i is captured by value, so each of the four entries addresses its own EdgeMoment element
    // under the shared range.
    for (int i = 0; i < 4; ++i)
        entries.push_back(F<D>(r::kBanEdgeMoment, [i](D& d) -> float& { return d.EdgeMoment[i]; }));
    // The whole table runs once for objects built with 0 and once with 1.
    for (int kind : {0, 1}) ExpectBoundsKept(entries, [kind] { return D(kind); });
}

TEST(RangeBounds, WallFileKeepsEveryBound) {
    using D = CLkqData;
    // Height carries both kWallHeight and kInnerHeight, and Thickness carries both kWallThickness
    // and kInnerThickness; each bound is tested only against its own range.
    const std::vector<Entry<D>> entries = {
        F<D>(r::kWallWidth, [](D& d) -> float& { return d.Width; }),
        F<D>(r::kWallHeight, [](D& d) -> float& { return d.Height; }),
        I<D>(r::kWallThickness, [](D& d) -> int& { return d.Thickness; }),
        F<D>(r::kWallVertLoad, [](D& d) -> float& { return d.VertLoad; }),
        F<D>(r::kWallLoad, [](D& d) -> float& { return d.Load; }),
        F<D>(r::kWallTriLoad, [](D& d) -> float& { return d.TriLoad; }),
        I<D>(r::kWallCover, [](D& d) -> int& { return d.Cover; }),
        F<D>(r::kWallMidFactor, [](D& d) -> float& { return d.MidFactor; }),
        F<D>(r::kWallEdgeFactor, [](D& d) -> float& { return d.EdgeFactor; }),
        F<D>(r::kWallFixity, [](D& d) -> float& { return d.Fixity; }),
        F<D>(r::kInnerHeight, [](D& d) -> float& { return d.Height; }),
        I<D>(r::kInnerThickness, [](D& d) -> int& { return d.Thickness; }),
        I<D>(r::kConGrade, [](D& d) -> int& { return d.ConGrade; }),
    };
    // Every bound is saved and read from objects built with each of the arguments 0 to 3.
    for (int kind : {0, 1, 2, 3}) ExpectBoundsKept(entries, [kind] { return D(kind); });
}

TEST(RangeBounds, DoorFrameAndWindowWellFileKeepsEveryBound) {
    using D = CMkqData;
    const std::vector<Entry<D>> entries = {
        I<D>(r::kMkqLength, [](D& d) -> int& { return d.Length; }),
        I<D>(r::kMkqDepth, [](D& d) -> int& { return d.Depth; }),
        I<D>(r::kMkqL1, [](D& d) -> int& { return d.L1; }),
        I<D>(r::kMkqL2, [](D& d) -> int& { return d.L2; }),
        I<D>(r::kMkqHaunch, [](D& d) -> int& { return d.Haunch; }),
        F<D>(r::kMkqLa, [](D& d) -> float& { return d.La; }),
        F<D>(r::kMkqQi, [](D& d) -> float& { return d.Qi; }),
        F<D>(r::kMkqQe, [](D& d) -> float& { return d.Qe; }),
        I<D>(r::kMkqCover, [](D& d) -> int& { return d.Cover; }),
        F<D>(r::kMkqShearAdjust, [](D& d) -> float& { return d.ShearAdjust; }),
        I<D>(r::kMkqSpacing, [](D& d) -> int& { return d.StirrupSpacing; }),
        I<D>(r::kConGrade, [](D& d) -> int& { return d.ConGrade; }),
    };
    // As for the slab, the table runs for objects built with 0 and with 1.
    for (int kind : {0, 1}) ExpectBoundsKept(entries, [kind] { return D(kind); });
}

TEST(RangeBounds, SecondDoorFrameFileKeepsEveryBound) {
    using D = CMkqJsData;
    std::vector<Entry<D>> entries = {
        I<D>(r::kMkqJsDoorType, [](D& d) -> int& { return d.DoorType; }),
        F<D>(r::kMkqJsLa, [](D& d) -> float& { return d.La; }),
        F<D>(r::kMkqJsLb, [](D& d) -> float& { return d.Lb; }),
        F<D>(r::kMkqJsCover, [](D& d) -> float& { return d.as; }),
        F<D>(r::kMkqJsAreaFactor, [](D& d) -> float& { return d.PeiJinXiShu; }),
        I<D>(r::kMkqJsConGrade, [](D& d) -> int& { return d.ConGrade; }),
    };
    // Each of the kMkqSideCount sides adds one float entry for each of the eleven MkqSide members
    // listed below.
    for (int i = 0; i < kMkqSideCount; ++i) {
        const std::pair<const FieldRange*, float MkqSide::*> sides[] = {
            {&r::kMkqJsL, &MkqSide::L},   {&r::kMkqJsH, &MkqSide::h},   {&r::kMkqJsHa, &MkqSide::ha},
            {&r::kMkqJsT, &MkqSide::t},   {&r::kMkqJsDx, &MkqSide::dx}, {&r::kMkqJsDy, &MkqSide::dy},
            {&r::kMkqJsL1, &MkqSide::L1}, {&r::kMkqJsQi, &MkqSide::qi}, {&r::kMkqJsTi, &MkqSide::Ti},
            {&r::kMkqJsL2, &MkqSide::L2}, {&r::kMkqJsQe, &MkqSide::qe}};
        // Both the side index and the pointer to member are copied into the lambda, so each entry
        // reaches d.Side[i].*m for its own pair.
        for (const auto& [range, member] : sides)
            entries.push_back(F<D>(*range, [i, m = member](D& d) -> float& { return d.Side[i].*m; }));
    }
    for (int k = 0; k < 3; ++k) {
        // Unlike the shared ranges above, each of the three indices has its own range from the
        // arrays, for bar diameter, tie diameter and tie spacing.
        entries.push_back(I<D>(r::kMkqJsBarDia[k], [k](D& d) -> int& { return d.ZongJinDia[k]; }));
        entries.push_back(I<D>(r::kMkqJsTieDia[k], [k](D& d) -> int& { return d.GuJinDia[k]; }));
        entries.push_back(I<D>(r::kMkqJsTieSpacing[k], [k](D& d) -> int& { return d.GuJinJianJu[k]; }));
    }
    // All ten scale entries share one range.
    for (int k = 0; k < 10; ++k)
        entries.push_back(F<D>(r::kMkqJsScale, [k](D& d) -> float& { return d.JianTuBiLi[k]; }));
    // CMkqJsData is built by its default constructor, so this table runs once.
    ExpectBoundsKept(entries, [] { return D(); });
}

}  // namespace
