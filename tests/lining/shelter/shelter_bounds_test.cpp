// Every entry of the shelter lining's range table keeps its bounds through the
// data file: written, read back equal and admitted.
#include <gtest/gtest.h>

#include <type_traits>

#include "lining/shelter/ranges.h"
#include "lining/shelter/shelter_data.h"
#include "support/bounds_kept.h"
#include "support/temp_folder.h"

namespace {

namespace g = kv::shelter::range;
using Field = kv::test::BoundField<CChenQiData>;

// A float of the section record.
Field Section(const kv::check::FieldRange& range, float CChenQiCanShu::*member) {
    // The setter narrows the range's double value to float and writes it through the member
    // pointer into m_CanShu, and the getter widens it back. The flag is always true here because
    // every member this takes is a float.
    return {&range, true, [member](CChenQiData& d, double v) { d.m_CanShu.*member = static_cast<float>(v); },
            [member](const CChenQiData& d) { return static_cast<double>(d.m_CanShu.*member); }};
}
// A float or int kept by pointer into the object.
template <typename T>
Field At(const kv::check::FieldRange& range, T* (*place)(CChenQiData&)) {
    // The flag is true only when T is float, so int fields are marked false. The getter
    // const_casts only so that it can reuse the same place function, which takes a non-const
    // object, and it only reads through the pointer. For int fields the setter truncates, so 12.9
    // is stored as 12.
    return {&range, std::is_same_v<T, float>, [place](CChenQiData& d, double v) { *place(d) = static_cast<T>(v); },
            [place](const CChenQiData& d) { return static_cast<double>(*place(const_cast<CChenQiData&>(d))); }};
}

// Each Field pairs one range entry with the slot it governs, so a range whose slot is wrong or
// missing fails here rather than in a run.
TEST(ShelterBounds, EveryEntrysBoundsSurviveTheDataFile) {
    using C = CChenQiCanShu;
    // Several ranges write the same member and are checked against it in turn: kWallHeight and
    // kSideArchHeight both use H, and the two thickness pairs use tc and tb. Column 0 of q holds
    // the static pressures (rows 0 to 2 are top, bottom and side). Columns 1 and 2 hold the blast
    // loads added by the loop below. The combination factors take column 4 of ZuHe for
    // combinations 0 to 2.
    std::vector<Field> fields = {
        Section(g::kClearWidth, &C::L),
        Section(g::kWallHeight, &C::H),
        Section(g::kSideArchHeight, &C::H),
        Section(g::kCrownRise, &C::f),
        Section(g::kSideRise, &C::fs),
        Section(g::kInvertRise, &C::fi),
        Section(g::kCrownRadius, &C::R),
        Section(g::kCrownThickness, &C::tc),
        Section(g::kArchThickness, &C::tc),
        Section(g::kWallThickness, &C::tw),
        Section(g::kFloorThickness, &C::tb),
        Section(g::kInvertThickness, &C::tb),
        Section(g::kTopResistance, &C::kTop),
        Section(g::kWallResistance, &C::kSide),
        Section(g::kSideArchResistance, &C::kSide),
        Section(g::kFootResistance, &C::kBottom),
        Section(g::kInvertResistance, &C::kBottom),
        Section(g::kModulus, &C::E),
        Section(g::kBackfill, &C::huiTian),
        Section(g::kUnitWeight, &C::gamma),
        Section(g::kPlaster, &C::moHui),
        Section(g::kWaterHead, &C::shuiTou),
        Section(g::kWaterReduction, &C::shuiZheJian),
        At<int>(g::kKind, [](CChenQiData& d) { return &d.m_CanShu.nType; }),
        At<int>(g::kSupport, [](CChenQiData& d) { return &d.m_CanShu.nZhiZuo; }),
        At<float>(g::kTopPressure, [](CChenQiData& d) { return &d.m_CanShu.q[0][0]; }),
        At<float>(g::kBottomPressure, [](CChenQiData& d) { return &d.m_CanShu.q[1][0]; }),
        At<float>(g::kSidePressure, [](CChenQiData& d) { return &d.m_CanShu.q[2][0]; }),
        At<float>(g::kCover, [](CChenQiData& d) { return &d.m_fAs; }),
        At<int>(g::kConGrade, [](CChenQiData& d) { return &d.m_nHunNingTu; }),
        At<float>(g::kAdjustment, [](CChenQiData& d) { return &d.m_fTiaoZheng; }),
        At<int>(g::kSegments, [](CChenQiData& d) { return &d.m_nFenDuan; }),
        At<int>(g::kIterations, [](CChenQiData& d) { return &d.m_nMaxDieDai; }),
        At<int>(g::kCheckLevel, [](CChenQiData& d) { return &d.m_nKangLiYanZheng; }),
        At<float>(g::kImportance, [](CChenQiData& d) { return &d.m_fGamma0; }),
        At<float>(g::kDiagramScale, [](CChenQiData& d) { return &d.m_fBiLi[3]; }),
        At<float>(g::kDynamicFactor[0], [](CChenQiData& d) { return &d.m_fDongLi[0]; }),
        At<float>(g::kDynamicFactor[1], [](CChenQiData& d) { return &d.m_fDongLi[1]; }),
        At<float>(g::kCombinationFactor[0], [](CChenQiData& d) { return &d.ZuHe(0, 4).fXiShu; }),
        At<float>(g::kCombinationFactor[1], [](CChenQiData& d) { return &d.ZuHe(1, 4).fXiShu; }),
        At<float>(g::kCombinationFactor[2], [](CChenQiData& d) { return &d.ZuHe(2, 4).fXiShu; }),
    };
    // The blast loads by position and case; the bar and tie ranges by place.
    for (int p = 0; p < 3; ++p)
        for (int c = 1; c <= 2; ++c)
            fields.push_back({&g::kBlastLoad[p][c], true,
                              [p, c](CChenQiData& d, double v) { d.m_CanShu.q[p][c] = static_cast<float>(v); },
                              [p, c](const CChenQiData& d) { return static_cast<double>(d.m_CanShu.q[p][c]); }});
    // Each pass adds three int fields, all with the flag false. Index k runs over the three
    // entries of each array.
    for (int k = 0; k < 3; ++k) {
        // Row 0 of kBarDiameter governs m_nZongJinD and row 1 governs m_nLaJinD. Both rows share
        // the index k with kTieSpacing.
        fields.push_back({&g::kBarDiameter[0][k], false, [k](CChenQiData& d, double v) { d.m_nZongJinD[k] = static_cast<int>(v); },
                          [k](const CChenQiData& d) { return static_cast<double>(d.m_nZongJinD[k]); }});
        fields.push_back({&g::kBarDiameter[1][k], false, [k](CChenQiData& d, double v) { d.m_nLaJinD[k] = static_cast<int>(v); },
                          [k](const CChenQiData& d) { return static_cast<double>(d.m_nLaJinD[k]); }});
        fields.push_back({&g::kTieSpacing[k], false, [k](CChenQiData& d, double v) { d.m_nLaJinS[k] = static_cast<int>(v); },
                          [k](const CChenQiData& d) { return static_cast<double>(d.m_nLaJinS[k]); }});
    }
    // The data file is written inside this temporary folder, so each run starts without an earlier
    // file under the same name.
    kv::test::TempFolder tmp;
    // Every field collected above, from the list and from both loops, is handed over in one call
    // against the single file path.
    kv::test::ExpectBoundsKept<CChenQiData>(fields, tmp / "bounds_CHENQI.DAT");
}

}  // namespace
