// The drawings of section type 12 in its three shapes: outline and sketch by
// shape, the grouting on the corners, the labels of the result diagrams, the
// quarter drawn into four quadrants, records that make no section, and every
// drawing of a run through the outside reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "lining/engine/lining_text.h"
#include "lining/sections/drawing_checks.h"
#include "lining/sections/section_runs.h"
#include "lining/sections/tunnel_lining_data.h"
#include "support/ezdxf_check.h"
#include "support/temp_folder.h"

using kv::drawing::EntityKind;
using kv::test::HasText;
using kv::test::Of;
using kv::test::Texts;

namespace {

constexpr double kPi = 3.14159265358979;

// Type 12 of the sub-type with L = 4, H = 6, R = 1 and the thicknesses given.
struct Transition {
    explicit Transition(int subType, float tf = 0.5f, float tw = 0.5f, float tr = 0.5f) {
        lining.m_nJieMianType = 12;
        jm.m_nLeiXing = subType;
        jm.m_fDiBanBanKuan = 4;
        jm.m_fCeQiangGaoDu = 6;
        jm.m_fYuanJiaoBanJing = 1;
        jm.m_fDiBanHouDu = tf;
        jm.m_fCeQiangHouDu = tw;
        jm.m_fDingBanHouDu = tr;
    }
    float b() const { return jm.m_nLeiXing == 1 ? 0.0f : jm.m_fDiBanBanKuan; }
    float yc() const { return jm.m_nLeiXing == 2 ? 1.0f : 7.0f; }
    CTunnelLiningData lining;
    CJmJianBianDuan& jm = lining.m_JmJianBianDuan;
};

// Text entities of a drawing.
std::size_t TextCount(const CBase_SGT& d) { return Of(d, EntityKind::Text).size(); }

// An arrow head (its tip) at (x, y).
bool HasArrowAt(const CBase_SGT& d, double x, double y) {
    for (const kv::drawing::Entity* e : Of(d, EntityKind::Solid))
        if (std::fabs(e->x1 - x) < 1e-2 && std::fabs(e->y1 - y) < 1e-2) return true;
    return false;
}

}  // namespace

TEST(JianBianDuanDrawings, OutlineDrawsTheShapesPartsWithTheirLabels) {
    struct Case {
        int subType;
        std::size_t lines;
        bool vertical, horizontal;  // every line is
        int floorRoof, wall;        // labels of each pair's first value
    } cases[] = {{0, 12, false, false, 1, 2}, {1, 6, true, false, 0, 2}, {2, 6, false, true, 1, 0}};
    for (const Case& c : cases) {
        Transition t(c.subType);
        t.lining.m_PeiJin.m_bDuiCheng = 0;
        t.jm.m_bJieMianDrawn = 1;
        const float as[10] = {11, 12, 21, 22, 31, 32, 41, 42, 51, 52};
        std::copy(as, as + 10, t.jm.m_fPartAs);
        auto d = CTunnelLiningData::NewDxf();
        ASSERT_EQ(t.jm.DrawOutline(d.get()), 0);
        const auto lines = Of(*d, EntityKind::Line), arcs = Of(*d, EntityKind::Arc);
        EXPECT_EQ(lines.size(), c.lines) << c.subType;
        for (const auto* e : lines) {
            if (c.vertical) {
                EXPECT_NEAR(e->x1, e->x2, 1e-4) << c.subType;
            }
            if (c.horizontal) {
                EXPECT_NEAR(e->y1, e->y2, 1e-4) << c.subType;
            }
        }
        // Centre line and both faces of each of the four corners, about their centres.
        ASSERT_EQ(arcs.size(), 12u) << c.subType;
        const float s = t.jm.m_fBiLi;
        for (const auto* e : arcs) {
            EXPECT_NEAR(std::fabs(e->x1), t.b() * s, 1e-3) << c.subType;
            EXPECT_TRUE(std::fabs(e->y1 - s) < 1e-3 || std::fabs(e->y1 - t.yc() * s) < 1e-3) << c.subType;
        }
        EXPECT_EQ(Texts(*d, "11.0").size(), static_cast<std::size_t>(c.floorRoof)) << c.subType;
        EXPECT_EQ(Texts(*d, "51.0").size(), static_cast<std::size_t>(c.floorRoof)) << c.subType;
        EXPECT_EQ(Texts(*d, "31.0").size(), static_cast<std::size_t>(c.wall)) << c.subType;
        EXPECT_EQ(Texts(*d, "21.0").size(), 2u) << c.subType;
        EXPECT_EQ(Texts(*d, "42.0").size(), 2u) << c.subType;
        // The wall labels on the middle of the wall centre lines, read upwards.
        if (c.wall) {
            EXPECT_TRUE(HasText(*d, "31.0", (-(t.b() + 1) * s + 36), 4 * s, 90)) << c.subType;
            EXPECT_TRUE(HasText(*d, "32.0", ((t.b() + 1) * s - 6), 4 * s, 90)) << c.subType;
        }
    }
}

TEST(JianBianDuanDrawings, SketchDimensionsFollowTheShape) {
    struct Case {
        int subType;
        bool halfWidth, wallHeight;
        float wallThicknessAt;  // the height of tw's dimension
    } cases[] = {{0, true, true, 4}, {1, false, true, 4}, {2, true, false, 1}};
    for (const Case& c : cases) {
        Transition t(c.subType, 0.5f, 0.6f, 0.7f);
        auto d = CTunnelLiningData::NewDxf();
        ASSERT_EQ(t.jm.DrawJsJt(d.get()), 0);
        const float s = t.jm.m_fBiLi, h = t.jm.m_fTextHeight;
        // L below the floor, H upright left of the wall (the water level has a text of its own).
        auto count = [&](const char* text, auto where) {
            const auto found = Texts(*d, text);
            return std::count_if(found.begin(), found.end(), where);
        };
        EXPECT_EQ(count("4.000", [](const auto* e) { return e->y1 < 0; }), c.halfWidth ? 1 : 0) << c.subType;
        EXPECT_EQ(count("6.000", [](const auto* e) { return std::fabs(e->rotation - 90) < 1e-3; }),
                  c.wallHeight ? 1 : 0)
            << c.subType;
        for (const char* value : {"1.000", "0.500", "0.600", "0.700"})
            EXPECT_EQ(Texts(*d, value).size(), 1u) << c.subType << " " << value;
        // tw across the left wall's middle, or across the corners' meeting point.
        EXPECT_TRUE(HasText(*d, "0.600", (-t.b() - 1 + 0.3f) * s + h, c.wallThicknessAt * s + 0.2f * h, 0))
            << c.subType;
        // tr across the roof or the crown, at its left middle or on the axis.
        const float x = c.subType == 1 ? 0 : -2;
        const float crown = t.yc() + 1;
        ASSERT_EQ(Texts(*d, "0.700").size(), 1u);
        EXPECT_NEAR(Texts(*d, "0.700")[0]->x1, x * s - 0.2f * h, 1e-2) << c.subType;
        EXPECT_NEAR(Texts(*d, "0.700")[0]->y1, (crown - 0.35f) * s - 2 * h, 1e-2) << c.subType;
    }
}

TEST(JianBianDuanDrawings, OtherGroutingHasSixArrowsOnEachCornerAndNoneAtAThousandth) {
    for (int subType : {0, 1, 2}) {
        std::size_t without = 0;
        for (float other : {0.0f, 0.001f, 5.0f}) {
            Transition t(subType, 0.5f, 0.6f, 0.7f);
            CHeZaiCanShu& z = t.lining.m_HeZaiCanShu;
            z.m_fDingGuanJiang = 20;
            z.m_fFanWeiJiao = 60;
            z.m_fQiTaGuanJiang = other;
            auto d = CTunnelLiningData::NewDxf();
            ASSERT_EQ(t.jm.DrawGuanJiang(d.get()), 0);
            const std::string at = std::to_string(subType) + " " + std::to_string(other);
            const float s = t.jm.m_fBiLi, b = t.b(), yc = t.yc();
            // The crown grouting: 立轴长圆's on its top arch with its value, the others' on the roof.
            const float top = yc + 1 + 0.35f + 0.2f;
            if (subType == 1) {
                EXPECT_EQ(Texts(*d, "20.0").size(), 1u) << at;
                bool arc = false;
                for (const auto* e : Of(*d, EntityKind::Arc))
                    arc = arc || (std::fabs(e->x1) < 1e-3 && std::fabs(e->y1 - 7 * s) < 1e-3 &&
                                  std::fabs(e->radius - 1.55 * s) < 1e-3);
                EXPECT_TRUE(arc) << at;
            } else {
                EXPECT_EQ(Texts(*d, "20.0").size(), 0u) << at;
                bool line = false;
                for (const auto* e : Of(*d, EntityKind::Line))
                    line = line || (std::fabs(e->y1 - top * s) < 1e-3 && std::fabs(e->y2 - top * s) < 1e-3 &&
                                    std::fabs(std::fabs(e->x1 - e->x2) - 8 * s) < 1e-3);
                EXPECT_TRUE(line) << at;
            }
            if (other <= 0.001f) {
                // A thousandth is no grouting: nothing more than without any.
                if (other == 0) without = d->Entities().size();
                else EXPECT_EQ(d->Entities().size(), without) << at;
                EXPECT_EQ(Texts(*d, "0.0").size(), 0u) << at;
                continue;
            }
            EXPECT_EQ(Texts(*d, "5.0").size(), 1u) << at;
            // Arrow tips on the corners' outer faces at every tenth of π.
            struct Corner {
                float cx, cy, face, from;
                bool drawn;
            } corners[] = {{b, 1, 1.25f, 270, true},
                           {-b, 1, 1.25f, 180, true},
                           {b, yc, 1.3f, 0, subType != 1},
                           {-b, yc, 1.3f, 90, subType != 1}};
            for (const Corner& c : corners)
                for (int i = 0; i <= 5; ++i) {
                    const double a = (c.from + 18.0 * i) * kPi / 180;
                    // The straight neighbours' end arrows may share a corner's end points.
                    if (!c.drawn && (i == 0 || i == 5)) continue;
                    EXPECT_EQ(HasArrowAt(*d, (c.cx + c.face * std::cos(a)) * s, (c.cy + c.face * std::sin(a)) * s),
                              c.drawn)
                        << at << " corner " << c.from << " arrow " << i;
                }
        }
    }
}

TEST(JianBianDuanDrawings, DiagramsLabelTheEndsTheShapeShows) {
    // Texts of a diagram, of the deformation and of a seismic diagram, both sides.
    struct Case {
        int subType;
        bool quarter;
        std::size_t diagram, deformation, seismic;
    } cases[] = {{0, false, 10, 11, 10}, {1, false, 7, 10, 8}, {2, false, 8, 9, 8}, {0, true, 14, 8, 10}};
    const int n = 6;
    for (const Case& c : cases) {
        Transition t(c.subType);
        if (c.quarter) kv::test::DoublySymmetric(t.lining.m_HeZaiCanShu);
        ASSERT_EQ(t.jm.IsQuarter(), c.quarter ? 1 : 0) << c.subType;
        const kv::lining::DriverResult run = t.jm.Solve(n, nullptr);
        ASSERT_EQ(run.status, 0) << c.subType;
        const float effect[3] = {100, 50, 30};
        std::copy(effect, effect + 3, t.jm.m_fDiZhenXiaoYing);
        for (int q = 0; q <= 9; ++q) {
            auto d = CTunnelLiningData::NewDxf();
            for (int side : {1, 0}) {
                if (q < 7) EXPECT_EQ(t.jm.DrawNeiLi(d.get(), q, n, run.nodes.data(), side), 0);
                else if (q == 7) EXPECT_EQ(t.jm.DrawBianXing(d.get(), n, run.nodes.data(), side), 0);
                else EXPECT_EQ(t.jm.DrawDiZhen(d.get(), q - 8, n, side), 1);
            }
            const std::size_t expected = q < 7 ? c.diagram : q == 7 ? c.deformation : c.seismic;
            EXPECT_EQ(TextCount(*d), expected) << c.subType << " " << c.quarter << " diagram " << q;
            EXPECT_TRUE(kv::test::AllFinite(*d)) << c.subType << " diagram " << q;
        }
    }
    // 立轴长圆's bottom and crown lie on the axis: their seismic values stand on the left only.
    Transition t(1);
    t.jm.m_fDiZhenXiaoYing[0] = 100;
    auto d = CTunnelLiningData::NewDxf();
    ASSERT_EQ(t.jm.DrawDiZhen(d.get(), 0, 6, 0), 1);
    const auto texts = Of(*d, EntityKind::Text);
    EXPECT_EQ(texts.size(), 3u);
    for (const auto* e : texts) EXPECT_GT(e->x1, 1e-3) << e->text;
}

TEST(JianBianDuanDrawings, QuarterDiagramsAreTheHalfsInFourQuadrants) {
    // 标准 as the quarter and, with the roof grouting starting off the axis (no
    // grouting pressure, so the same loads), as the half: every point the half
    // draws is a point of the quarter's four quadrants, in every diagram and in
    // the deformation.
    const int n = 10;
    Transition quarter(0, 0.6f, 0.6f, 0.6f), half(0, 0.6f, 0.6f, 0.6f);
    for (Transition* t : {&quarter, &half}) {
        t->jm.m_fDiBanBanKuan = 2;
        t->jm.m_fCeQiangGaoDu = 5;
        CHeZaiCanShu& z = t->lining.m_HeZaiCanShu;
        z.m_fDingCe = z.m_fDingZhong = z.m_fDingYou = z.m_fDiCe = z.m_fDiZhong = z.m_fDiYou = 40;
        z.m_fCeShang = z.m_fCeXia = z.m_fYouShang = z.m_fYouXia = 150;
        z.m_fNeiShuiTou = z.m_fWaiShuiTou = 0;
        z.m_bZiZhong = 0;
        z.m_fRongZhong = 0;
        z.m_fDingGuanJiang = z.m_fQiTaGuanJiang = 0;
        t->jm.m_nMaxDieDai = 30;
        t->jm.m_fBiLi = 100;
        // Displacements and rotations drawn large enough to show their signs.
        const float factors[7] = {0.5f, 0.5f, 0.5f, 2000, 2000, 2000, 1};
        std::copy(factors, factors + 7, t->jm.m_fTuBiLi);
    }
    half.lining.m_HeZaiCanShu.m_fQiDianJuLi = 1;
    ASSERT_EQ(quarter.jm.IsQuarter(), 1);
    ASSERT_EQ(half.jm.IsQuarter(), 0);
    const kv::lining::DriverResult a = quarter.jm.Solve(n, nullptr), b = half.jm.Solve(n, nullptr);
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(b.status, 0);
    for (int q = 0; q <= 7; ++q) {
        auto dq = CTunnelLiningData::NewDxf(), dh = CTunnelLiningData::NewDxf();
        for (int side : {1, 0}) {
            if (q < 7) {
                ASSERT_EQ(quarter.jm.DrawNeiLi(dq.get(), q, n, a.nodes.data(), side), 0);
                ASSERT_EQ(half.jm.DrawNeiLi(dh.get(), q, n, b.nodes.data(), side), 0);
            } else {
                ASSERT_EQ(quarter.jm.DrawBianXing(dq.get(), n, a.nodes.data(), side), 0);
                ASSERT_EQ(half.jm.DrawBianXing(dh.get(), n, b.nodes.data(), side), 0);
            }
        }
        kv::test::ExpectPointsAmong(*dh, *dq, 2, "diagram " + std::to_string(q));
        // Where the mirror keeps the signs, the quarter's four quadrants reach above
        // the axis y = R + H/2 as far as below it.
        double lowest = 1e9, highest = -1e9;
        for (const auto& [x, y] : kv::test::LinePoints(*dq)) {
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
        }
        if (q != 1 && q != 3 && q != 5) {
            EXPECT_NEAR(lowest + highest, 2 * 3.5 * 100, 0.1) << q;
        }
        // The deformation's texts at the corners too: the half's roof shows what
        // the quarter's mirrored floor does.
        if (q == 7) {
            const float h = quarter.jm.m_fTextHeight;
            int corners = 0;
            for (const auto* e : Of(*dq, EntityKind::Text)) {
                if (std::fabs(e->x1 + 3 * h) < 50) continue;  // on the axis
                ++corners;
                bool found = false;
                for (const auto* f : Texts(*dh, e->text))
                    found = found || (std::fabs(e->x1 - f->x1) < 2 && std::fabs(e->y1 - f->y1) < 2);
                EXPECT_TRUE(found) << e->text << " at " << e->x1 << ", " << e->y1;
            }
            EXPECT_EQ(corners, 4);
        }
    }
}

TEST(JianBianDuanDrawings, SeismicDiagramsWithoutSeismicEffectStayFinite) {
    // No seismic effect draws at scale 1 instead of dividing by it.
    for (int subType : {0, 1, 2})
        for (int e = 0; e < 3; ++e)
            for (int side : {1, 0}) {
                Transition t(subType);
                auto d = CTunnelLiningData::NewDxf();
                EXPECT_EQ(t.jm.DrawDiZhen(d.get(), e, 10, side), 1);
                EXPECT_FALSE(Of(*d, EntityKind::Line).empty()) << subType << e << side;
                EXPECT_TRUE(kv::test::AllFinite(*d)) << subType << e << side;
            }
}

TEST(JianBianDuanDrawings, RecordsThatMakeNoSectionDrawNothing) {
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        std::function<void(CJmJianBianDuan&)> change;
    } cases[] = {
        {"sub-type 3", [](CJmJianBianDuan& j) { j.m_nLeiXing = 3; }},
        {"radius no number", [nan](CJmJianBianDuan& j) { j.m_fYuanJiaoBanJing = nan; }},
        {"infinite half-width", [](CJmJianBianDuan& j) { j.m_fDiBanBanKuan = INFINITY; }},
        {"wall thickness no number", [nan](CJmJianBianDuan& j) { j.m_fCeQiangHouDu = nan; }},
        {"height overflowing", [](CJmJianBianDuan& j) { j.m_fYuanJiaoBanJing = j.m_fCeQiangGaoDu = 2e38f; }},
        {"roof of no thickness", [](CJmJianBianDuan& j) { j.m_nLeiXing = 2; j.m_fDingBanHouDu = 0; }},
    };
    const int n = 2;
    const std::vector<double> nodes(5 * (n + 1) * 6, 0.001);
    for (const Case& c : cases) {
        Transition t(0);
        t.lining.m_HeZaiCanShu.m_fQiTaGuanJiang = 5;
        c.change(t.jm);
        t.jm.m_bJianTuBiaoTi = 1;
        auto d = CTunnelLiningData::NewDxf();
        EXPECT_EQ(t.jm.DrawJsJt(d.get()), -1) << c.what;
        EXPECT_EQ(t.jm.DrawOutline(d.get()), -1) << c.what;
        EXPECT_EQ(t.jm.DrawGuanJiang(d.get()), -1) << c.what;
        EXPECT_EQ(t.jm.DrawCenterLine(d.get(), 1, 1), -1) << c.what;
        EXPECT_EQ(t.jm.DrawNeiLi(d.get(), 2, n, nodes.data(), 1), -1) << c.what;
        EXPECT_EQ(t.jm.DrawBianXing(d.get(), n, nodes.data(), 1), -1) << c.what;
        EXPECT_EQ(t.jm.DrawDiZhen(d.get(), 0, n, 1), -1) << c.what;
        EXPECT_TRUE(d->Entities().empty()) << c.what;
    }
}

TEST(JianBianDuanDrawings, EveryDrawingOfAHalfAndAQuarterRunPassesTheOutsideReader) {
    const std::string py = kv::test::PythonWithEzdxf();
    kv::test::TempFolder folder;
    struct Case {
        int subType;
        bool quarter;
    } cases[] = {{0, false}, {1, false}, {2, false}, {0, true}};
    for (const Case& c : cases) {
        CTunnelLiningData lining;
        lining.m_nJieMianType = 12;
        lining.m_JmJianBianDuan.m_nLeiXing = c.subType;
        lining.m_nFenDuanShu = 6;
        if (c.quarter) kv::test::DoublySymmetric(lining.m_HeZaiCanShu);
        lining.m_HeZaiCanShu.m_fQiTaGuanJiang = lining.m_HeZaiCanShu.m_fDingGuanJiang = 5;
        lining.m_DiZhen.m_bDiZhen = 1;
        ASSERT_EQ(lining.GetCurJieMian()->IsQuarter(), c.quarter ? 1 : 0) << c.subType;
        kv::test::NewDrawings(lining);
        kv::test::Written([&](std::FILE* fp) { EXPECT_EQ(lining.GetCurJieMian()->JiSuan(fp), 0); });
        for (int k = 0; k < CLiningOwner::kDrawingCount; ++k) {
            const std::string what =
                std::to_string(c.subType) + (c.quarter ? " quarter " : " half ") + std::to_string(k);
            ASSERT_FALSE(lining.m_pDxf[k]->Entities().empty()) << what;
            EXPECT_TRUE(kv::test::AllFinite(*lining.m_pDxf[k])) << what;
            const std::string path = folder / ("jianbianduan" + std::to_string(c.subType) +
                                               std::to_string(c.quarter) + std::to_string(k) + ".dxf");
            ASSERT_EQ(lining.m_pDxf[k]->Write_MemDxf_To_File(path.c_str()), 1) << what;
            if (!py.empty()) {
                EXPECT_TRUE(kv::test::EzdxfRecoverPasses(py, path)) << what;
            }
        }
    }
    if (py.empty()) GTEST_SKIP() << "python3-ezdxf is missing: the outside reader check did not run";
}
