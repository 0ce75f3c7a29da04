// The envelope and bar choice on hand-made archives, and the array maxima and
// minimum steel ratios.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>

#include "base/error.h"
#include "codes/gangjin.h"
#include "lining/shelter/shelter_calc.h"
#include "lining/shelter/shelter_data.h"
#include "lining/shelter/shelter_result.h"
#include "support/error_lines.h"

namespace {

constexpr int kQ = 1, kM = 2, kAsIn = 7, kAsOut = 8, kAv = 9;

// Two segments (three nodes) per part, the archive laid out and empty.
struct Archive {
    explicit Archive(int kind = 0) {
        data.m_CanShu.nType = kind;
        data.m_nFenDuan = 2;
        result.m_pChenQi = &data;
        calc.m_pData = &data;
        calc.m_pResult = &result;
        result.SetParts();
    }
    void Set(int part, int q, int c, std::array<float, 3> values) {
        result.m_Parts[part].Values(q, c).assign(values.begin(), values.end());
    }
    CChenQiResultPart& Part(int p) { return result.m_Parts[p]; }
    CChenQiData data;
    CChenQiResult result;
    CChenQiJiSuan calc;
};

std::string Bars(int grade, int dmin, int dmax, int dopt, float area) {
    std::string text;
    SelectGangJin(grade, dmin, dmax, dopt, area, 1, text);
    return text;
}

// The outer-face envelope of the side wall: largest area over nodes and switched-on
// combinations, ties within 0.001 going to the larger |M|, the earliest on equal |M|.
TEST(ShelterEnvelope, ControllingNodeAndCombination) {
    using A = std::array<float, 3>;
    const struct {
        const char* what;
        int on[3];
        A area[3], m[3];
        float expectedArea;
        int node, zuHe;
    } cases[] = {
        {"largest area wins", {1, 1, 1}, {A{100, 300, 200}, A{}, A{}}, {A{9, 1, 9}, A{}, A{}}, 300, 1, 0},
        {"tied nodes: larger |M|", {1, 1, 1}, {A{100, 100.0005f, 50}, A{}, A{}}, {A{1, -3, 10}, A{}, A{}}, 100.0005f, 1, 0},
        {"tied nodes, equal |M|: earlier", {1, 1, 1}, {A{80, 80, 0}, A{}, A{}}, {A{2, -2, 0}, A{}, A{}}, 80, 0, 0},
        {"tied combinations: larger |M|", {1, 1, 1}, {A{200, 0, 0}, A{0, 0, 200}, A{150, 0, 0}},
         {A{1, 0, 0}, A{0, 0, -5}, A{9, 0, 0}}, 200, 2, 1},
        {"tied combinations, equal |M|: earlier", {1, 1, 1}, {A{0, 200, 0}, A{0, 0, 200}, A{}},
         {A{0, 4, 0}, A{0, 0, 4}, A{}}, 200, 1, 0},
        {"switched-off combination counts as 0", {1, 1, 0}, {A{10, 0, 0}, A{20, 0, 0}, A{999, 0, 0}},
         {A{}, A{}, A{}}, 20, 0, 1},
        {"nothing on: area 0 at node 0 of the first", {0, 0, 0}, {A{10, 0, 0}, A{}, A{}}, {A{}, A{}, A{}}, 0, 0, 0},
    };
    for (const auto& k : cases) {
        Archive a;
        for (int c = 0; c < 3; ++c) {
            a.data.m_bZuHe[c] = k.on[c];
            a.Set(1, kAsOut, c, k.area[c]);
            a.Set(1, kM, c, k.m[c]);
        }
        ASSERT_EQ(a.calc.CalPeiJin(), 1);
        const CChenQiResultPart& side = a.Part(1);
        EXPECT_FLOAT_EQ(side.m_fAsOut, k.expectedArea) << k.what;
        EXPECT_EQ(side.m_nCtrlNode[1], k.node) << k.what;
        EXPECT_EQ(side.m_nCtrlZuHe[1], k.zuHe) << k.what;
    }
}

TEST(ShelterEnvelope, TiesBreakOnShearAndBarsSupplyTheAdjustedArea) {
    Archive a;
    a.data.m_bDuiChen = 0;
    a.data.m_fTiaoZheng = 1.2f;
    a.Set(1, kAv, 0, {50, 50, 10});
    a.Set(1, kQ, 0, {1, -8, 20});
    a.Set(1, kM, 0, {30, 0, 0});
    a.Set(1, kAsIn, 1, {0, 2500, 0});
    a.Set(1, kAsOut, 2, {3000, 0, 0});
    ASSERT_EQ(a.calc.CalPeiJin(), 1);
    const CChenQiResultPart& side = a.Part(1);
    EXPECT_FLOAT_EQ(side.m_fAv, 50.0f);
    EXPECT_EQ(side.m_nCtrlNode[2], 1);
    EXPECT_EQ(side.m_nCtrlZuHe[2], 0);
    EXPECT_EQ(side.m_szGangJin[2], Bars(1, 8, 10, 8, 60));
    EXPECT_FLOAT_EQ(side.m_fAsIn, 2500.0f);
    EXPECT_EQ(side.m_nCtrlZuHe[0], 1);
    EXPECT_EQ(side.m_szGangJin[0], Bars(2, 12, 32, 14, 3000));
    EXPECT_FLOAT_EQ(side.m_fAsOut, 3000.0f);
    EXPECT_EQ(side.m_nCtrlZuHe[1], 2);
    EXPECT_EQ(side.m_szGangJin[1], Bars(2, 12, 32, 14, 3600));
    EXPECT_EQ(side.m_szGangJin[3], "D16@200");
}

TEST(ShelterEnvelope, SymmetricBarsCopyTheOuterFace) {
    Archive a;
    a.Set(0, kAsIn, 0, {0, 4000, 0});  // not looked at with symmetric bars
    a.Set(0, kAsOut, 1, {0, 0, 2000});
    ASSERT_EQ(a.calc.CalPeiJin(), 1);
    const CChenQiResultPart& crown = a.Part(0);
    EXPECT_FLOAT_EQ(crown.m_fAsIn, 2000.0f);
    EXPECT_EQ(crown.m_szGangJin[0], crown.m_szGangJin[1]);
    EXPECT_EQ(crown.m_nCtrlNode[0], 2);
    EXPECT_EQ(crown.m_nCtrlZuHe[0], 1);
    EXPECT_EQ(crown.m_nFlag[0], crown.m_nFlag[1]);
}

TEST(ShelterEnvelope, MinimumSteelAndTheRatioLimit) {
    // A 400 mm floor at C30 without demand gets 0.25 % · 400 mm · 10 = 1000 mm²/m.
    Archive floor(1);
    ASSERT_EQ(floor.calc.CalPeiJin(), 1);
    EXPECT_FLOAT_EQ(floor.Part(2).m_fAsOut, 0.0f);
    EXPECT_EQ(floor.Part(2).m_szGangJin[1], Bars(2, 12, 32, 14, 1000));
    EXPECT_EQ(floor.Part(2).m_nFlag[1], 1);

    // The crown, 540.5 mm at the springing and 300 mm at the crown, takes its
    // minimum from the springing and its ratio from the crown: 7600 mm²/m is
    // 1.4 % of 540.5 mm but 2.53 % of 300 mm.
    Archive crown(0);
    ASSERT_NE(Bars(2, 12, 32, 14, 0.25f * 540.5f * 10), Bars(2, 12, 32, 14, 0.25f * 300 * 10));
    ASSERT_EQ(crown.calc.CalPeiJin(), 1);
    EXPECT_EQ(crown.Part(0).m_szGangJin[1], Bars(2, 12, 32, 14, 0.25f * 540.5f * 10));
    crown.Set(0, kAsOut, 0, {7600, 0, 0});
    crown.Set(0, kAsOut, 1, {7400, 0, 0});
    ASSERT_EQ(crown.calc.CalPeiJin(), 1);
    EXPECT_EQ(crown.Part(0).m_nFlag[1], 0);
    EXPECT_EQ(crown.Part(0).m_szGangJin[1], Bars(2, 12, 32, 14, 7600));
    crown.Set(0, kAsOut, 0, {7400, 0, 0});
    ASSERT_EQ(crown.calc.CalPeiJin(), 1);
    EXPECT_EQ(crown.Part(0).m_nFlag[1], 1);

    // Kind 0's support has no thickness: no minimum, no ratio warning.
    EXPECT_EQ(crown.Part(2).m_szGangJin[1], Bars(2, 12, 32, 14, 0));
    EXPECT_EQ(crown.Part(2).m_nFlag[1], 1);
}

// The largest area per metre the bars of a grade can give: its largest diameter
// at the smallest spacing.
float LargestBars(int grade) {
    const CGuiFanString lists;
    const float d = std::stof(lists.ZhiJing(grade).back());
    const float s = std::stof(lists.m_strJianJu.front());
    return 3.1415927f * d * d / 4 * 1000 / s;
}

// A group no bars can be chosen for holds no bar text and is flagged as not
// satisfied, with a warning; the other groups keep their bars.
TEST(ShelterEnvelope, AGroupWithoutBarsIsClearedAndFlagged) {
    const struct {
        const char* what;
        int zongJin, laJin;
        float tb, asOut, av;
        bool facesFail, tiesFail;
    } cases[] = {
        {"longitudinal grade 5", 5, 1, 400, 500, 100, true, false},
        {"tie grade 0", 2, 0, 400, 500, 100, false, true},
        // Both below the 2.5 % of the section: only the bars cannot be found.
        {"ties beyond the largest tie", 2, 1, 1000, 500, 1.5f * LargestBars(1), false, true},
        {"faces beyond the largest bar", 2, 1, 2000, 1.2f * LargestBars(2), 100, true, false},
    };
    for (const auto& k : cases) {
        kv::test::ErrorLines lines;
        Archive a(1);
        a.data.m_nZongJin = k.zongJin;
        a.data.m_nLaJin = k.laJin;
        a.data.m_CanShu.tb = k.tb;
        ASSERT_LE(k.asOut / (k.tb * 10), 2.5f) << k.what;
        ASSERT_LE(k.av / (k.tb * 10), 2.5f) << k.what;
        a.Set(2, kAsOut, 1, {0, k.asOut, 0});
        a.Set(2, kAv, 1, {k.av, 0, 0});
        ASSERT_EQ(a.calc.CalPeiJin(), 1) << k.what;
        const CChenQiResultPart& floor = a.Part(2);
        for (int g : {0, 1}) {
            EXPECT_EQ(floor.m_szGangJin[g].empty(), k.facesFail) << k.what << " " << g;
            EXPECT_EQ(floor.m_nFlag[g], k.facesFail ? 0 : 1) << k.what << " " << g;
        }
        EXPECT_EQ(floor.m_szGangJin[2].empty(), k.tiesFail) << k.what;
        EXPECT_EQ(floor.m_nFlag[2], k.tiesFail ? 0 : 1) << k.what;
        // The control data stays: the report still names what asked for the bars.
        EXPECT_EQ(floor.m_nCtrlZuHe[1], 1) << k.what;
        EXPECT_EQ(floor.m_nCtrlNode[2], 0) << k.what;
        EXPECT_EQ(lines.Has(kv::err::kWarning, "注意：\n    底板拉筋无法选配钢筋，请调整钢筋等级或直径范围！"), k.tiesFail)
            << k.what;
        EXPECT_EQ(lines.Has(kv::err::kWarning, "注意：\n    底板外侧纵筋无法选配钢筋，请调整钢筋等级或直径范围！"),
                  k.facesFail)
            << k.what;
        // The crown and the wall are unaffected by the floor's demand.
        EXPECT_EQ(a.Part(1).m_szGangJin[2].empty(), k.laJin == 0) << k.what;
    }
}

// A crown and side arch that share their bars share a failure too: no bar of the
// crown's demand exists, so neither part is reinforced.
TEST(ShelterEnvelope, SharedBarsFailTogether) {
    Archive a(3);
    a.data.m_CanShu.tc = 2000;
    a.Set(0, kAsOut, 0, {1.2f * LargestBars(2), 0, 0});
    a.Set(1, kAsOut, 0, {0, 1500, 0});
    ASSERT_EQ(a.calc.CalPeiJin(), 1);
    for (int p : {0, 1})
        for (int face : {0, 1}) {
            EXPECT_EQ(a.Part(p).m_szGangJin[face], "") << p << "/" << face;
            EXPECT_EQ(a.Part(p).m_nFlag[face], 0) << p << "/" << face;
        }
    EXPECT_FALSE(a.Part(1).m_szGangJin[2].empty());
}

// A curved-wall section whose crown meets the side arches at a tangent gives both
// one set of bars, the one of the larger area.
TEST(ShelterEnvelope, TangentCrownAndSideArchShareTheirBars) {
    const struct {
        const char* what;
        float fs, f;  // f < 0: the tangent rise of the crown
        bool merged;
    } cases[] = {
        {"default kind 3 is tangent", 500, 2000, true},
        {"crown set tangent", 800, -1, true},
        {"steep crown", 500, 3000, false},
    };
    for (const auto& k : cases) {
        Archive a(3);
        a.data.m_CanShu.fs = k.fs;
        if (k.f < 0)
            ASSERT_EQ(a.data.GetTangentRise(0, &a.data.m_CanShu.f), 1) << k.what;
        else
            a.data.m_CanShu.f = k.f;
        a.Set(0, kAsOut, 0, {3000, 0, 0});
        a.Set(1, kAsOut, 0, {0, 1500, 0});
        a.Set(1, kAsIn, 0, {0, 1500, 0});
        ASSERT_EQ(a.calc.CalPeiJin(), 1);
        const std::string crown = Bars(2, 12, 32, 14, 3000), side = Bars(2, 12, 32, 14, 1500);
        ASSERT_NE(crown, side);
        for (int face : {0, 1}) {
            EXPECT_EQ(a.Part(0).m_szGangJin[face], crown) << k.what;
            EXPECT_EQ(a.Part(1).m_szGangJin[face], k.merged ? crown : side) << k.what;
        }
        EXPECT_FLOAT_EQ(a.Part(1).m_fAsOut, 1500.0f) << k.what;  // the areas stay each part's own
    }
}

TEST(ShelterEnvelope, ArrayMaxima) {
    const float f[] = {-5, 2, -5};
    int at = -2;
    EXPECT_EQ(GetMaxFloat(3, f, &at, 1), -5.0f);
    EXPECT_EQ(at, 0);
    EXPECT_EQ(GetMaxFloat(3, f, &at, 0), 2.0f);
    EXPECT_EQ(at, 1);
    EXPECT_EQ(GetMaxFloat(3, f, nullptr, 0), 2.0f);
    const int i[] = {3, -7, 7, 1};
    EXPECT_EQ(GetMaxInt(4, i, &at, 1), -7);
    EXPECT_EQ(at, 1);
    EXPECT_EQ(GetMaxInt(4, i, &at, 0), 7);
    EXPECT_EQ(at, 2);
    EXPECT_EQ(GetMaxFloat(0, f, &at, 0), 0.0f);
    EXPECT_EQ(at, -1);
    // The most negative int has the largest magnitude of all.
    const int extremes[] = {5, INT_MIN, INT_MAX, -INT_MAX};
    EXPECT_EQ(GetMaxInt(4, extremes, &at, 1), INT_MIN);
    EXPECT_EQ(at, 1);
    const int last[] = {INT_MAX, -INT_MAX, INT_MIN};
    EXPECT_EQ(GetMaxInt(3, last, &at, 1), INT_MIN);
    EXPECT_EQ(at, 2);
}

TEST(ShelterEnvelope, MinimumRatioTable) {
    const int flag = 1;
    const struct {
        int concrete, grade, kind;
        const int* flag;
        float ratio;
    } cases[] = {
        {50, 3, 0, nullptr, 0.5f}, {65, 2, 2, nullptr, 0.35f}, {30, 2, 0, nullptr, 0.6f}, {60, 2, 0, nullptr, 0.7f},
        {30, 2, 0, &flag, 0.4f},   {30, 4, 0, &flag, 0.3f},    {45, 2, 1, nullptr, 0.2f}, {39, 2, 2, nullptr, 0.25f},
        {40, 2, 5, nullptr, 0.3f}, {30, 3, 2, nullptr, 0.25f},
    };
    for (const auto& k : cases) {
        float ratio = -1;
        EXPECT_EQ(GetMinPeiJinLv(k.concrete, k.grade, k.kind, &ratio, k.flag), 1);
        EXPECT_FLOAT_EQ(ratio, k.ratio) << k.concrete << "/" << k.grade << "/" << k.kind;
    }
}

}  // namespace
