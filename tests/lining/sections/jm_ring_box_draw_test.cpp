// The drawings of section types 0 (ring) and 13 (box): outline labels, the
// quarter's diagrams against the half's, grouting, the seismic diagrams and
// every drawing of a run through the outside reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "lining/engine/lining_text.h"
#include "lining/sections/drawing_checks.h"
#include "lining/sections/tunnel_lining_data.h"
#include "support/ezdxf_check.h"
#include "support/temp_folder.h"

using kv::drawing::EntityKind;
using kv::test::Of;
using kv::test::Texts;

namespace {

// Loads symmetric about both axes with the sides pressed harder than top and
// bottom, so that the box's slabs bend out into the rock and its half is held.
void DoublySymmetric(CHeZaiCanShu& z) {
    z.m_fDingCe = z.m_fDingZhong = z.m_fDingYou = z.m_fDiCe = z.m_fDiZhong = z.m_fDiYou = 40;
    z.m_fCeShang = z.m_fCeXia = z.m_fYouShang = z.m_fYouXia = 150;
    z.m_fNeiShuiTou = z.m_fWaiShuiTou = 0;
    z.m_bZiZhong = 0;
    z.m_fRongZhong = 0;
    z.m_fDingGuanJiang = z.m_fQiTaGuanJiang = 0;
    z.m_fFanWeiJiao = 90;
}

}  // namespace

TEST(RingBoxDrawings, RingOutlineShowsTheInvertBelowAndTheCrownArcAbove) {
    CTunnelLiningData lining;
    CJmYuanXing& jm = lining.m_JmYuanXing;
    lining.m_PeiJin.m_bDuiCheng = 0;
    jm.m_bJieMianDrawn = 1;
    const float as[4] = {11, 12, 21, 22};
    std::copy(as, as + 4, jm.m_fPartAs);
    auto d = CTunnelLiningData::NewDxf();
    ASSERT_EQ(jm.DrawOutline(d.get()), 0);
    const double centre = jm.m_fBanJing * jm.m_fBiLi;
    for (const char* lower : {"11.0", "12.0"}) {
        ASSERT_EQ(Texts(*d, lower).size(), 2u) << lower;
        for (const auto* e : Texts(*d, lower)) EXPECT_LT(e->y1, centre) << lower;
    }
    for (const char* upper : {"21.0", "22.0"}) {
        ASSERT_EQ(Texts(*d, upper).size(), 2u) << upper;
        for (const auto* e : Texts(*d, upper)) EXPECT_GT(e->y1, centre) << upper;
    }
    // Centre line and both faces.
    EXPECT_EQ(Of(*d, EntityKind::Circle).size(), 3u);
}

TEST(RingBoxDrawings, QuarterBoxDiagramsAreTheHalfsInFourQuadrants) {
    // The square box as a quarter and a tenth of a millimetre higher as a half:
    // every diagram and the deformation draw the same lines on both sides.
    const int n = 10;
    CTunnelLiningData quarter, half;
    for (CTunnelLiningData* l : {&quarter, &half}) {
        l->m_nJieMianType = 13;
        DoublySymmetric(l->m_HeZaiCanShu);
        l->m_JmJuXing.m_fBiLi = 100;
        // Displacements and rotations drawn large enough to show their signs.
        const float factors[7] = {0.5f, 0.5f, 0.5f, 2000, 2000, 2000, 1};
        std::copy(factors, factors + 7, l->m_JmJuXing.m_fTuBiLi);
    }
    half.m_JmJuXing.m_fCeQiangGaoDu = 6.0001f;
    ASSERT_EQ(quarter.m_JmJuXing.IsQuarter(), 1);
    ASSERT_EQ(half.m_JmJuXing.IsQuarter(), 0);
    const kv::lining::DriverResult a = quarter.m_JmJuXing.Solve(n, nullptr), b = half.m_JmJuXing.Solve(n, nullptr);
    ASSERT_EQ(a.consistent * b.consistent, 1);
    for (int q = 0; q <= 7; ++q) {
        auto dq = CTunnelLiningData::NewDxf(), dh = CTunnelLiningData::NewDxf();
        for (int side : {1, 0}) {
            if (q < 7) {
                ASSERT_EQ(quarter.m_JmJuXing.DrawNeiLi(dq.get(), q, n, a.nodes.data(), side), 0);
                ASSERT_EQ(half.m_JmJuXing.DrawNeiLi(dh.get(), q, n, b.nodes.data(), side), 0);
            } else {
                ASSERT_EQ(quarter.m_JmJuXing.DrawBianXing(dq.get(), n, a.nodes.data(), side), 0);
                ASSERT_EQ(half.m_JmJuXing.DrawBianXing(dh.get(), n, b.nodes.data(), side), 0);
            }
        }
        // The quarter's wall nodes stand twice as dense as the half's: every point
        // of the half's diagram is a point of the quarter's.
        kv::test::ExpectPointsAmong(*dh, *dq, 2, "diagram " + std::to_string(q));
    }
}

TEST(RingBoxDrawings, BoxOtherGroutingBelowAThousandthDrawsOnlyTheRoofGrouting) {
    for (float other : {0.0005f, 5.0f}) {
        CTunnelLiningData lining;
        CJmJuXing& jm = lining.m_JmJuXing;
        lining.m_HeZaiCanShu.m_fDingGuanJiang = 20;
        lining.m_HeZaiCanShu.m_fQiTaGuanJiang = other;
        auto d = CTunnelLiningData::NewDxf();
        ASSERT_EQ(jm.DrawGuanJiang(d.get()), 0);
        const double roof = (jm.m_fCeQiangGaoDu + jm.m_fDingBanHouDu / 2) * jm.m_fBiLi;
        int below = 0, above = 0;
        for (const kv::drawing::Entity& e : d->Entities()) (e.y1 < roof - 1e-3 ? below : above) += 1;
        EXPECT_GT(above, 0) << other;
        if (other < 0.001f) EXPECT_EQ(below, 0) << other;
        else EXPECT_GT(below, 0) << other;
        EXPECT_EQ(Texts(*d, "5.0").size(), other < 0.001f ? 0u : 1u) << other;
    }
}

TEST(RingBoxDrawings, SeismicDiagramsWithoutSeismicEffectStayFinite) {
    // No seismic effect draws at scale 1 instead of dividing by it.
    CTunnelLiningData lining;
    for (CJieMianBase* jm : {static_cast<CJieMianBase*>(&lining.m_JmYuanXing),
                             static_cast<CJieMianBase*>(&lining.m_JmJuXing)}) {
        jm->m_fDiZhenXiaoYing[0] = jm->m_fDiZhenXiaoYing[1] = jm->m_fDiZhenXiaoYing[2] = 0;
        for (int e = 0; e < 3; ++e)
            for (int side : {1, 0}) {
                auto d = CTunnelLiningData::NewDxf();
                EXPECT_EQ(jm->DrawDiZhen(d.get(), e, 10, side), 1);
                EXPECT_FALSE(d->Entities().empty());
                EXPECT_TRUE(kv::test::AllFinite(*d)) << e << side;
            }
    }
}

TEST(RingBoxDrawings, EveryDrawingOfAHalfAndAQuarterRunPassesTheOutsideReader) {
    const std::string py = kv::test::PythonWithEzdxf();
    kv::test::TempFolder folder;
    for (int type : {0, 13})
        for (bool quarter : {false, true}) {
            CTunnelLiningData lining;
            lining.m_nJieMianType = type;
            lining.m_nFenDuanShu = 6;
            if (quarter) DoublySymmetric(lining.m_HeZaiCanShu);
            lining.m_HeZaiCanShu.m_fQiTaGuanJiang = lining.m_HeZaiCanShu.m_fDingGuanJiang = 5;
            lining.m_DiZhen.m_bDiZhen = 1;
            ASSERT_EQ(lining.GetCurJieMian()->IsQuarter(), quarter ? 1 : 0) << type;
            for (auto& d : lining.m_pDxf) d = CTunnelLiningData::NewDxf();
            kv::test::Written([&](std::FILE* fp) { EXPECT_EQ(lining.GetCurJieMian()->JiSuan(fp), 0); });
            for (int k = 0; k < CLiningOwner::kDrawingCount; ++k) {
                const std::string what = std::to_string(type) + (quarter ? " quarter " : " half ") + std::to_string(k);
                ASSERT_FALSE(lining.m_pDxf[k]->Entities().empty()) << what;
                EXPECT_TRUE(kv::test::AllFinite(*lining.m_pDxf[k])) << what;
                const std::string path = folder / ("ringbox" + std::to_string(type) + std::to_string(quarter) +
                                                   std::to_string(k) + ".dxf");
                ASSERT_EQ(lining.m_pDxf[k]->Write_MemDxf_To_File(path.c_str()), 1) << what;
                if (!py.empty()) EXPECT_TRUE(kv::test::EzdxfRecoverPasses(py, path)) << what;
            }
        }
    if (py.empty()) GTEST_SKIP() << "python3-ezdxf is missing: the outside reader check did not run";
}

TEST(RingBoxDrawings, GroutingAlongAFaceFarLongerThanItsArrowSpacingEnds) {
    // A box wider than anything the sketch was sized for makes its floor and
    // roof so long that adding the arrow spacing no longer moves along them.
    CTunnelLiningData lining;
    CJmJuXing& jm = lining.m_JmJuXing;
    jm.m_fDiBanBanKuan = 1e30f;
    lining.m_HeZaiCanShu.m_fDingGuanJiang = lining.m_HeZaiCanShu.m_fQiTaGuanJiang = 5;
    auto d = CTunnelLiningData::NewDxf();
    EXPECT_EQ(jm.DrawGuanJiang(d.get()), 0);
    EXPECT_TRUE(kv::test::AllFinite(*d));
    EXPECT_FALSE(Of(*d, EntityKind::Line).empty());
}
