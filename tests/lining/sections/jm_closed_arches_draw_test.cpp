// The drawings of section types 9, 8 and 7: the outline's labels, type 7's
// crown grouting on its top fillets and its wall faces without a fillet
// meeting, the seismic diagrams' scale, and the files a run writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "drawing/base_sgt.h"
#include "lining/engine/lining_text.h"
#include "lining/sections/drawing_checks.h"
#include "lining/sections/tunnel_lining_data.h"
#include "support/error_lines.h"
#include "support/ezdxf_check.h"
#include "support/temp_folder.h"

using kv::drawing::Entity;
using kv::drawing::EntityKind;
using kv::test::Written;

namespace {

// Arcs of the drawing about (x, y), drawing units.
int ArcsAbout(const CBase_SGT& d, double x, double y) {
    int count = 0;
    for (const Entity* e : kv::test::Of(d, EntityKind::Arc))
        count += std::fabs(e->x1 - x) < 1e-3 && std::fabs(e->y1 - y) < 1e-3;
    return count;
}

// The lowest point of every line and polyline vertex.
double Lowest(const CBase_SGT& d) {
    double low = 1e30;
    for (const Entity& e : d.Entities()) {
        if (e.kind == EntityKind::Line) low = std::min({low, e.y1, e.y2});
        for (const auto& v : e.vertices) low = std::min(low, v.y);
    }
    return low;
}

}  // namespace

TEST(ClosedArchesDrawing, OutlinesLabelEachPartWithItsOwnAreas) {
    struct Case {
        int type;
        int labels[5];  // how often each pair's first value stands
    } cases[] = {
        {9, {1, 2, 1, 0, 0}},
        {8, {1, 2, 1, 0, 0}},
        {7, {1, 2, 2, 2, 1}},
    };
    for (const Case& c : cases) {
        CTunnelLiningData lining;
        lining.m_nJieMianType = c.type;
        CJieMianBase& jm = *lining.GetCurJieMian();
        for (int p = 0; p < 5; ++p) {
            jm.m_fPartAs[2 * p] = 11.0f * (p + 1);
            jm.m_fPartAs[2 * p + 1] = 11.0f * (p + 1) + 5;
        }
        jm.m_bJieMianDrawn = 1;
        auto d = CTunnelLiningData::NewDxf();
        ASSERT_EQ(jm.DrawOutline(d.get()), 0) << c.type;
        EXPECT_TRUE(kv::test::AllFinite(*d)) << c.type;
        for (int p = 0; p < 5; ++p)
            EXPECT_EQ(kv::test::Texts(*d, kv::test::F("%.1f", 11.0 * (p + 1))).size(), std::size_t(c.labels[p]))
                << c.type << " pair " << p + 1;
        EXPECT_EQ(jm.DrawOutline(nullptr), -1);
    }
}

TEST(ClosedArchesDrawing, SubwayCrownGroutingReachesTheTopFilletsOnlyBeyondTheCrownArch) {
    struct Case {
        float range;
        int arcsAboutEachFillet;
    } cases[] = {{60, 1}, {45, 0}, {30, 0}};
    for (const Case& c : cases) {
        CTunnelLiningData lining;
        lining.m_nJieMianType = 7;
        lining.m_HeZaiCanShu.m_fFanWeiJiao = c.range;
        lining.m_HeZaiCanShu.m_fQiTaGuanJiang = 0;
        CJmSanXinGongDiTie& jm = lining.m_JmSanXinGongDiTie;
        jm.m_fBiLi = 100;
        const DiTieGeometry g = jm.GetGeometry();
        auto d = CTunnelLiningData::NewDxf();
        EXPECT_EQ(jm.DrawGuanJiang(d.get()), 0);
        const double s = jm.m_fBiLi;
        EXPECT_EQ(ArcsAbout(*d, g.xf2 * s, g.yf2 * s), c.arcsAboutEachFillet) << c.range;
        EXPECT_EQ(ArcsAbout(*d, -g.xf2 * s, g.yf2 * s), c.arcsAboutEachFillet) << c.range;
        // The crown arch takes it in every case.
        EXPECT_EQ(ArcsAbout(*d, 0, g.yc3 * s), 1) << c.range;
    }
}

TEST(ClosedArchesDrawing, SubwayWallFaceWithoutAFilletMeetingRunsFromTheWallFoot) {
    CTunnelLiningData lining;
    lining.m_nJieMianType = 7;
    CJmSanXinGongDiTie& jm = lining.m_JmSanXinGongDiTie;
    // A wall thicker than twice the bottom fillet's radius: the inner face has no fillet face to meet.
    jm.CeQiangT = 1.0f;
    jm.m_fBiLi = 100;
    const DiTieGeometry g = jm.GetGeometry();
    ASSERT_LT(g.r1, 0.5f);
    const double s = jm.m_fBiLi, x = -(g.B - 0.5) * s;
    for (const int side : {1, 0}) {
        kv::test::ErrorLines errors;
        auto d = CTunnelLiningData::NewDxf();
        ASSERT_EQ(jm.DrawSideFaces(d.get(), g, side, 0), 0);
        EXPECT_TRUE(kv::test::AllFinite(*d));
        const double m = side ? 1 : -1;
        bool found = false;
        for (const Entity* e : kv::test::Of(*d, EntityKind::Line))
            found = found || (std::fabs(e->x1 - m * x) < 1e-3 && std::fabs(e->x2 - m * x) < 1e-3 &&
                              std::fabs(std::min(e->y1, e->y2) - g.yb * s) < 1e-3);
        EXPECT_TRUE(found) << side;
        EXPECT_EQ(errors.lines.size(), 1u);
        EXPECT_EQ(errors.lines.empty() ? 0 : errors.lines.front().code, kv::err::kWarning);
    }
    // The outer face meets both fillets and says nothing.
    kv::test::ErrorLines errors;
    auto d = CTunnelLiningData::NewDxf();
    ASSERT_EQ(jm.DrawSideFaces(d.get(), g, 1, 1), 0);
    EXPECT_TRUE(errors.lines.empty());
}

TEST(ClosedArchesDrawing, FlatFloorSeismicScaleLeavesTheFloorOut) {
    CTunnelLiningData lining;
    lining.m_nJieMianType = 8;
    CJmMaTiPingDi& jm = lining.m_JmMaTiPingDi;
    jm.m_fBiLi = 100;
    jm.m_fDiZhenXiaoYing[0] = 100;
    jm.m_fDiBanHouDu = 2.0f;  // thicker than every arch (0.6)
    auto d = CTunnelLiningData::NewDxf();
    EXPECT_EQ(jm.DrawDiZhen(d.get(), 0, 6, 1), 1);
    // The arches' 0.6 reaches B times the factor; the floor reaches 2/0.6 of that.
    const double B = jm.GetFloorHalfWidth(), reach = B * jm.m_fTuBiLi[0];
    EXPECT_NEAR(Lowest(*d), -reach * 2.0 / 0.6 * jm.m_fBiLi, 1e-2 * reach * jm.m_fBiLi);
}

TEST(ClosedArchesDrawing, SeismicDiagramsWithoutSeismicActionStayFinite) {
    for (const int type : {9, 8, 7}) {
        CTunnelLiningData lining;
        lining.m_nJieMianType = type;
        CJieMianBase& jm = *lining.GetCurJieMian();
        jm.m_fBiLi = 100;
        jm.m_fDiZhenXiaoYing[0] = jm.m_fDiZhenXiaoYing[1] = jm.m_fDiZhenXiaoYing[2] = 0;
        for (int e = 0; e < 3; ++e)
            for (const int side : {1, 0}) {
                auto d = CTunnelLiningData::NewDxf();
                EXPECT_EQ(jm.DrawDiZhen(d.get(), e, 6, side), 1) << type;
                EXPECT_FALSE(d->Entities().empty()) << type;
                EXPECT_TRUE(kv::test::AllFinite(*d)) << type << " " << e << " " << side;
            }
    }
}

TEST(ClosedArchesDrawing, DiagramsRefuseWhatTheyCannotDraw) {
    for (const int type : {9, 8, 7}) {
        CTunnelLiningData lining;
        lining.m_nJieMianType = type;
        CJieMianBase& jm = *lining.GetCurJieMian();
        const double nodes[6 * 5 * 11] = {};
        auto d = CTunnelLiningData::NewDxf();
        EXPECT_EQ(jm.DrawNeiLi(nullptr, 2, 10, nodes, 1), -1) << type;
        EXPECT_EQ(jm.DrawNeiLi(d.get(), 2, 10, nullptr, 1), -1) << type;
        EXPECT_EQ(jm.DrawNeiLi(d.get(), 2, 0, nodes, 1), -1) << type;
        EXPECT_EQ(jm.DrawNeiLi(d.get(), 7, 10, nodes, 1), -1) << type;
        EXPECT_EQ(jm.DrawBianXing(d.get(), 0, nodes, 1), -1) << type;
        EXPECT_EQ(jm.DrawBianXing(nullptr, 10, nodes, 1), -1) << type;
        EXPECT_TRUE(d->Entities().empty()) << type;
    }
}

TEST(ClosedArchesDrawing, EveryDrawingOfARunIsFiniteAndPassesTheOutsideReader) {
    const std::string py = kv::test::PythonWithEzdxf();
    kv::test::TempFolder folder;
    for (const int type : {9, 8, 7}) {
        CTunnelLiningData lining;
        lining.m_nJieMianType = type;
        lining.m_nFenDuanShu = 6;
        lining.m_HeZaiCanShu.m_fQiTaGuanJiang = 5;
        lining.m_DiZhen.m_bDiZhen = 1;
        for (auto& d : lining.m_pDxf) d = CTunnelLiningData::NewDxf();
        lining.GetCurJieMian()->DrawJsJt(lining.m_pDxf[0].get());
        Written([&](std::FILE* fp) { EXPECT_EQ(lining.GetCurJieMian()->JiSuan(fp), 0); });
        for (int k = 0; k < CLiningOwner::kDrawingCount; ++k) {
            ASSERT_FALSE(lining.m_pDxf[k]->Entities().empty()) << type << " " << k;
            EXPECT_TRUE(kv::test::AllFinite(*lining.m_pDxf[k])) << type << " " << k;
            const std::string path = folder / ("type" + std::to_string(type) + "-" + std::to_string(k) + ".dxf");
            ASSERT_EQ(lining.m_pDxf[k]->Write_MemDxf_To_File(path.c_str()), 1) << k;
            if (!py.empty()) {
                EXPECT_TRUE(kv::test::EzdxfRecoverPasses(py, path)) << type << " " << k;
            }
        }
    }
    if (py.empty()) GTEST_SKIP() << "python3-ezdxf is missing: the outside reader check did not run";
}

// ---- the calculation sketches' dimensions, at the places worked from each
// type's geometry by hand (drawing units: model metres times the scale; text
// height h = 40; a radius's value stands at its middle, along it).

namespace {

constexpr double kDeg = 3.14159265358979 / 180;

struct Dim {
    const char* text;
    double x, y, rotation;
};

// A radius of length R from (cx, cy) at `angle` degrees: its text's place.
Dim RadiusText(const char* text, double cx, double cy, double R, double angle, double s) {
    return {text, (cx + R / 2 * std::cos(angle * kDeg)) * s, (cy + R / 2 * std::sin(angle * kDeg)) * s, angle};
}

// The one text `text` turned by `rotation`: it stands lower than `below` (a
// radius drawn shortened lies within the section).
bool OneTurnedTextBelow(const CBase_SGT& d, const std::string& text, double rotation, double below) {
    int count = 0;
    for (const Entity* e : kv::test::Texts(d, text))
        count += std::fabs(std::remainder(e->rotation - rotation, 360.0)) < 1e-3 && e->y1 < below;
    return count == 1;
}

}  // namespace

TEST(ClosedArchesDrawing, SketchDimensionsStandWhereTheirMembersAre) {
    const double h = 40;
    for (const int type : {9, 8, 7}) {
        CTunnelLiningData lining;
        lining.m_nJieMianType = type;
        CJieMianBase* jm = lining.GetCurJieMian();
        auto d = CTunnelLiningData::NewDxf();
        ASSERT_EQ(jm->DrawJsJt(d.get()), 0);
        const double s = jm->m_fBiLi;
        std::vector<Dim> dims;
        std::vector<std::pair<std::string, int>> counts;
        if (type == 9) {
            // Invert centre (0, 9), side arch centre (9 - D, F), top arch centre (0, F - R3 cos 60°).
            const double D = 3.5353, F = 4.8068, R3 = 4.0822, H = 6.8479;
            dims = {RadiusText("9.000", 9 - D, F, 9, 195, s), RadiusText("4.082", 0, F - R3 / 2, R3, 120, s),
                    {"0.600", -0.2 * h, 0.3 * s + h, 90}, {"0.600", -0.2 * h, (H - 0.3) * s - 2 * h, 90}};
            counts = {{"15.0", 1}, {"30.0", 1}, {"60.0", 1}, {"0.600", 3}, {"9.000", 2}};
            // The invert radius is longer than the section is high: shortened.
            EXPECT_TRUE(OneTurnedTextBelow(*d, "9.000", 262.5, H * s));
        } else if (type == 8) {
            // Side arch centre (6 - D, 3), top arch centre (0, H - 3.5); the floor
            // half-width B; the foot thickness where y = tf/2 meets the inner face.
            const double D = 3.3807, B = 2.5768, H = 5.5942;
            const double inner = 6 - D - std::sqrt(5.7 * 5.7 - 2.7 * 2.7);
            dims = {RadiusText("6.000", 6 - D, 3, 6, 195, s), RadiusText("3.500", 0, H - 3.5, 3.5, 127.5, s),
                    {"0.600", -B / 2 * s - 0.2 * h, 0.3 * s + h, 90}, {"0.600", -0.2 * h, (H - 0.3) * s - 2 * h, 90},
                    {"0.600", inner * s + h, 0.3 * s + 0.2 * h, 0}};
            counts = {{"75.0", 1}, {"30.0", 1}, {"0.600", 4}};
        } else {
            const double B = 2.2, yb = 0.4573, Hw = 1.65, yt = 2.1073, H = 3.7416, r1 = 0.3085, r2 = 1.2343;
            dims = {RadiusText("0.308", -1.8915, yb, r1, 220.5, s), RadiusText("1.234", r2 - B, yt, r2, 157.5, s),
                    RadiusText("2.600", 0, H - 2.6, 2.6, 112.5, s),
                    {"0.300", (-B + 0.15) * s + h, (yb + Hw / 2) * s + 0.2 * h, 0},
                    {"0.300", -0.2 * h, (H - 0.15) * s - 2 * h, 90}};
            counts = {{"9.0", 1}, {"45.0", 1}, {"0.300", 3}, {"2.200", 1}, {"1.650", 1}};
            EXPECT_TRUE(OneTurnedTextBelow(*d, "12.400", 265.5, H * s));
            // The half-width five text heights below the invert, the wall's
            // height five text heights left of the wall.
            const auto half = kv::test::Texts(*d, "2.200");
            ASSERT_EQ(half.size(), 1u);
            EXPECT_NEAR(half[0]->x1, -B / 2 * s, 0.01);
            EXPECT_GT(half[0]->y1, -5 * h);
            EXPECT_LT(half[0]->y1, -4 * h);
            const auto wall = kv::test::Texts(*d, "1.650");
            ASSERT_EQ(wall.size(), 1u);
            EXPECT_NEAR(wall[0]->y1, (yb + Hw / 2) * s, 0.01);
            EXPECT_LT(wall[0]->x1, -B * s - 5 * h);
            EXPECT_GT(wall[0]->x1, -B * s - 6 * h);
        }
        for (const Dim& m : dims)
            EXPECT_TRUE(kv::test::HasText(*d, m.text, m.x, m.y, m.rotation, 0.5)) << type << " " << m.text;
        for (const auto& [text, count] : counts)
            EXPECT_EQ(kv::test::Texts(*d, text).size(), static_cast<size_t>(count)) << type << " " << text;
    }
}
