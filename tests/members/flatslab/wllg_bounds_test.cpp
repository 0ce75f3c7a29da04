// Every entry of the flat slab's range table keeps its bounds through the data
// file: written, read back equal and admitted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <type_traits>

#include "members/flatslab/ranges.h"
#include "members/flatslab/wllg_data.h"
#include "support/bounds_kept.h"
#include "support/work_folder.h"

namespace {

namespace g = kv::flatslab::range;
using Field = kv::test::BoundField<CWllgData>;

// Builds a field for a member of the punching record m_ChongQie: the setter casts the trial value
// to the member's own type T and the getter widens it back to double, so one template serves int
// and float members alike.
template <typename T>
Field Punching(const kv::check::FieldRange& range, T CHONGQIE_JS_STRUCT::*member) {
    // The flag is true only when the member is a float, so each punching member is marked float or
    // not by its declared type rather than by hand.
    return {&range, std::is_same_v<T, float>,
            [member](CWllgData& d, double v) { d.m_ChongQie.*member = static_cast<T>(v); },
            [member](const CWllgData& d) { return static_cast<double>(d.m_ChongQie.*member); }};
}

// Gathers one field for each entry of the range table, pairing its bounds with the data member it
// limits, then hands the whole list to ExpectBoundsKept with one data file in a scratch folder.
TEST(WllgBounds, EveryEntrysBoundsSurviveTheDataFile) {
    using kv::test::FloatField;
    using kv::test::IntField;
    // The spans are held as text, so this entry is built by hand. The setter writes the number
    // with FormatNumber, and the getter parses it with atof and rounds it through float, so a
    // written 6 reads back as 6.0f. The flag is true because the value is compared as a float.
    std::vector<Field> fields = {
        {&g::kSpan, true, [](CWllgData& d, double v) { d.m_szSpans = kv::check::FormatNumber(v); },
         [](const CWllgData& d) { return static_cast<double>(static_cast<float>(std::atof(d.m_szSpans.c_str()))); }},
        IntField<CWllgData>(g::kStripWidth, &WLLG_FIELDS::m_nStripWidth),
        IntField<CWllgData>(g::kSlabThickness, &WLLG_FIELDS::m_nSlabThick),
        FloatField<CWllgData>(g::kUpperHeight, &WLLG_FIELDS::m_fUpperHeight),
        FloatField<CWllgData>(g::kLowerHeight, &WLLG_FIELDS::m_fLowerHeight),
        IntField<CWllgData>(g::kColumnB[0], &WLLG_FIELDS::m_nLeftColB),
        IntField<CWllgData>(g::kColumnB[1], &WLLG_FIELDS::m_nMidColB),
        IntField<CWllgData>(g::kColumnB[2], &WLLG_FIELDS::m_nRightColB),
        IntField<CWllgData>(g::kColumnH[0], &WLLG_FIELDS::m_nLeftColH),
        IntField<CWllgData>(g::kColumnH[1], &WLLG_FIELDS::m_nMidColH),
        IntField<CWllgData>(g::kColumnH[2], &WLLG_FIELDS::m_nRightColH),
        IntField<CWllgData>(g::kColumnD[0], &WLLG_FIELDS::m_nLeftColD),
        IntField<CWllgData>(g::kColumnD[1], &WLLG_FIELDS::m_nMidColD),
        IntField<CWllgData>(g::kColumnD[2], &WLLG_FIELDS::m_nRightColD),
        IntField<CWllgData>(g::kConGrade, &WLLG_FIELDS::m_nConGrade),
        IntField<CWllgData>(g::kCover, &WLLG_FIELDS::m_nAs),
        FloatField<CWllgData>(g::kRedistribution, &WLLG_FIELDS::m_fRedist),
        FloatField<CWllgData>(g::kColumnStrip[0], &WLLG_FIELDS::m_fColEdge),
        FloatField<CWllgData>(g::kColumnStrip[1], &WLLG_FIELDS::m_fColMid),
        FloatField<CWllgData>(g::kColumnStrip[2], &WLLG_FIELDS::m_fColInner),
        FloatField<CWllgData>(g::kMiddleStrip[0], &WLLG_FIELDS::m_fMidEdge),
        FloatField<CWllgData>(g::kMiddleStrip[1], &WLLG_FIELDS::m_fMidMid),
        FloatField<CWllgData>(g::kMiddleStrip[2], &WLLG_FIELDS::m_fMidInner),
        IntField<CWllgData>(g::kMidStorey, &WLLG_FIELDS::m_nMidStorey),
        IntField<CWllgData>(g::kRound[0], &WLLG_FIELDS::m_nLeftRound),
        IntField<CWllgData>(g::kRound[1], &WLLG_FIELDS::m_nMidRound),
        IntField<CWllgData>(g::kRound[2], &WLLG_FIELDS::m_nRightRound),
        IntField<CWllgData>(g::kSteam, &WLLG_FIELDS::m_nSteam),
        IntField<CWllgData>(g::kEdgeCap, &WLLG_FIELDS::m_nEdgeCap),
        IntField<CWllgData>(g::kCapDesign, &WLLG_FIELDS::m_nCapDesign),
        Punching(g::kUnitLength, &CHONGQIE_JS_STRUCT::m_nSlabLength),
        Punching(g::kUnitWidth, &CHONGQIE_JS_STRUCT::m_nSlabWidth),
        Punching(g::kUnitThickness, &CHONGQIE_JS_STRUCT::m_nSlabThick),
        Punching(g::kUnitLoad, &CHONGQIE_JS_STRUCT::m_fLoad),
        Punching(g::kUnitCover, &CHONGQIE_JS_STRUCT::m_fAs),
        Punching(g::kColB, &CHONGQIE_JS_STRUCT::m_nColB),
        Punching(g::kColH, &CHONGQIE_JS_STRUCT::m_nColH),
        Punching(g::kColD, &CHONGQIE_JS_STRUCT::m_nColD),
        Punching(g::kCapB, &CHONGQIE_JS_STRUCT::m_nCapB),
        Punching(g::kCapH, &CHONGQIE_JS_STRUCT::m_nCapH),
        Punching(g::kCapD, &CHONGQIE_JS_STRUCT::m_nCapD),
        Punching(g::kCapThickness, &CHONGQIE_JS_STRUCT::m_nCapThick),
        Punching(g::kStirrupSpacing, &CHONGQIE_JS_STRUCT::m_nStirrupSpacing),
        Punching(g::kStirrup, &CHONGQIE_JS_STRUCT::m_nStirrup),
        Punching(g::kHasCap, &CHONGQIE_JS_STRUCT::m_nHasCap),
        Punching(g::kCapDown, &CHONGQIE_JS_STRUCT::m_nCapDown),
        Punching(g::kSquareColumn, &CHONGQIE_JS_STRUCT::m_nSquareCol),
        Punching(g::kReversedPanel, &CHONGQIE_JS_STRUCT::m_nReversedPanel),
    };
    // The thirteen side and slab load members, listed in the same order as the indices of
    // g::kLoads. Each one is paired with kLoads[i] by position, so reordering this array would
    // check each member against another entry's bounds. Pointers to WLLG_FIELDS members convert to
    // pointers to CWllgData members.
    float CWllgData::* const loads[13] = {
        &WLLG_FIELDS::m_fUpLeftA,  &WLLG_FIELDS::m_fLowLeftA,  &WLLG_FIELDS::m_fUpRightA,  &WLLG_FIELDS::m_fLowRightA,
        &WLLG_FIELDS::m_fSlabQ,    &WLLG_FIELDS::m_fUpLeftQ1,  &WLLG_FIELDS::m_fLowLeftQ1, &WLLG_FIELDS::m_fUpRightQ1,
        &WLLG_FIELDS::m_fLowRightQ1, &WLLG_FIELDS::m_fUpLeftQ2, &WLLG_FIELDS::m_fLowLeftQ2, &WLLG_FIELDS::m_fUpRightQ2,
        &WLLG_FIELDS::m_fLowRightQ2};
    // The loop bound must equal the size of the loads array. The load fields go after the table's
    // other entries.
    for (int i = 0; i < 13; ++i) fields.push_back(FloatField<CWllgData>(g::kLoads[i], loads[i]));
    // The work folder holds the data file, which is named here as bounds.WLB inside it.
    kv::test::WorkFolder work;
    // Each field's bounds are checked through a real write and read of this file.
    kv::test::ExpectBoundsKept<CWllgData>(fields, work / "bounds.WLB");
}

}  // namespace
