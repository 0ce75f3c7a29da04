// Every entry of the shells' range table keeps its bounds through each shell's
// data file: written, read back equal and admitted.
#include <gtest/gtest.h>

#include "members/shells/ranges.h"
#include "members/shells/shell_data.h"
#include "support/bounds_kept.h"
#include "support/work_folder.h"

namespace {

namespace r = kv::shells::range;
using kv::test::FloatField;
using kv::test::IntField;

// The fields the three shells share, by their entries (the plan's size and the
// edge member's are each shell's own).
template <typename Data, typename Fields>
std::vector<kv::test::BoundField<Data>> Shared(bool ring) {
    // Builds the entries shared by all three shells, each pairing a range-table key with a member
    // pointer into Fields. With ring set, as for the circle, the ring-beam and vertical-load keys
    // are used; otherwise the edge-beam and uniform-load keys. The caller appends each shell's
    // plan-size fields.
    return {IntField<Data>(r::kTopThickness, &Fields::t_top),
            IntField<Data>(r::kBottomThickness, &Fields::t_bottom),
            FloatField<Data>(r::kConstRadius, &Fields::r_const),
            FloatField<Data>(r::kRise, &Fields::f),
            IntField<Data>(ring ? r::kRingBeamWidth : r::kEdgeBeamWidth, &Fields::beam_b),
            IntField<Data>(ring ? r::kRingBeamHeight : r::kEdgeBeamHeight, &Fields::beam_h),
            FloatField<Data>(ring ? r::kVerticalLoad : r::kUniformLoad, &Fields::q),
            IntField<Data>(r::kCover, &Fields::as),
            IntField<Data>(r::kConGrade, &Fields::concrete_grade),
            FloatField<Data>(r::kIniFactor, &Fields::beam_ini_factor),
            IntField<Data>(r::kSteamCured, &Fields::steam_cured),
            IntField<Data>(r::kRebarMode, &Fields::rebar_mode)};
}

// One work folder serves all three shells, and each shell writes its own file name, so no shell's
// file replaces another's. SCOPED_TRACE labels every failure with the shell it came from.
TEST(ShellBounds, EveryEntrysBoundsSurviveEachShellsDataFile) {
    kv::test::WorkFolder work;
    {
        SCOPED_TRACE("rectangle");
        auto fields = Shared<CRectBqData, RECTBQ_FIELDS>(false);
        // The rectangle adds both sides a and b, the hexagon adds only a, and the circle adds r,
        // e_alpha and e1_alpha.
        fields.push_back(FloatField<CRectBqData>(r::kSideA, &RECTBQ_FIELDS::a));
        fields.push_back(FloatField<CRectBqData>(r::kSideB, &RECTBQ_FIELDS::b));
        kv::test::ExpectBoundsKept<CRectBqData>(fields, work / "b.BQ1");
    }
    {
        SCOPED_TRACE("hexagon");
        auto fields = Shared<CSixBqData, SIXBQ_FIELDS>(false);
        fields.push_back(FloatField<CSixBqData>(r::kSideA, &SIXBQ_FIELDS::a));
        kv::test::ExpectBoundsKept<CSixBqData>(fields, work / "b.BQ2");
    }
    {
        SCOPED_TRACE("circle");
        auto fields = Shared<CCircleBqData, CIRCLEBQ_FIELDS>(true);
        fields.push_back(FloatField<CCircleBqData>(r::kRadius, &CIRCLEBQ_FIELDS::r));
        fields.push_back(IntField<CCircleBqData>(r::kEAlpha, &CIRCLEBQ_FIELDS::e_alpha));
        fields.push_back(IntField<CCircleBqData>(r::kE1Alpha, &CIRCLEBQ_FIELDS::e1_alpha));
        kv::test::ExpectBoundsKept<CCircleBqData>(fields, work / "b.BQ3");
    }
}

}  // namespace
