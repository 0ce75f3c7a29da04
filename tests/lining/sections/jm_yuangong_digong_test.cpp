// Section type 5 (invert arch, straight walls, circular crown): its geometry,
// its parameter report and its elastic-resistance iteration.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "lining/engine/lining_owner.h"
#include "lining/engine/lining_text.h"
#include "lining/sections/section_runs.h"
#include "lining/sections/tunnel_lining_data.h"
#include "support/error_lines.h"

using kv::test::At;
using kv::test::Written;

namespace {

constexpr double kDeg = 3.14159265358979 / 180;

}  // namespace

// Each case is checked against the geometry worked out by hand. Take {3, 90, 6, 90}: the invert is
// a half circle with Ri = 3 and yw = 3, the crown has Rc = 3 and its centre at yc = 3 + 6 - 0 = 9,
// so the total height is 12. With alpha = 120 the cosine is negative, which puts the crown centre
// above the springing.
TEST(JmYuanGongDiGong, GeometryOfInvertWallsAndCrown) {
    struct Case {
        float b, beta, H, alpha;
    } cases[] = {{3, 10, 6, 60}, {3, 90, 6, 90}, {2.5f, 25, 4, 30}, {4, 5, 3, 120}};
    for (const Case& c : cases) {
        CJmYuanGongZhiQiangDiGong jm;
        jm.m_fDiGongBanKuan = c.b;
        jm.m_fDiGongBanJiao = c.beta;
        jm.m_fCeQiangGaoDu = c.H;
        jm.m_fDingGongBanJiao = c.alpha;
        // The invert's half width b subtends the half angle beta, so its radius is b/sin(beta).
        // The sagitta (1 - cos beta)·Ri is how far the wall foot sits above the invert's lowest
        // point, which lies at y = 0.
        const double Ri = c.b / std::sin(c.beta * kDeg);
        const double yw = (1 - std::cos(c.beta * kDeg)) * Ri;
        const double Rc = c.b / std::sin(c.alpha * kDeg);
        // The springing lies at yw + H, and the crown centre sits Rc·cos(alpha) below it.
        const double yc = yw + c.H - Rc * std::cos(c.alpha * kDeg);
        // The tolerances scale with the radius because small angles give large radii.
        EXPECT_NEAR(jm.GetArcR(0), Ri, 1e-5 * Ri) << c.beta;
        EXPECT_NEAR(jm.GetArcR(1), Rc, 1e-5 * Rc) << c.alpha;
        EXPECT_NEAR(jm.GetFootY(), yw, 1e-5 * Ri) << c.beta;
        // The outputs start at -1 so that a coordinate that is never written fails the checks.
        float x = -1, y = -1;
        jm.GetArcCentre(0, &x, &y);
        // The invert's centre must lie exactly on the axis, not merely near it.
        EXPECT_EQ(x, 0.0f);
        EXPECT_NEAR(y, Ri, 1e-5 * Ri);
        jm.GetArcCentre(1, &x, &y);
        EXPECT_NEAR(y, yc, 1e-4);
        EXPECT_NEAR(jm.GetHeightTotal(), yc + Rc, 1e-4);
        CFRect extent;
        // A return of 0 means the extent was filled. The extent spans ±b, from the invert's bottom
        // at 0 up to the crown's top.
        EXPECT_EQ(jm.GetExtent(extent), 0);
        EXPECT_FLOAT_EQ(extent.left, -c.b);
        EXPECT_FLOAT_EQ(extent.right, c.b);
        EXPECT_FLOAT_EQ(extent.bottom, 0);
        EXPECT_NEAR(extent.top, yc + Rc, 1e-4);
    }
    // The defaults at printed precision.
    CJmYuanGongZhiQiangDiGong jm;
    char text[64];
    // The defaults are b = 3 and beta = 10°. So Ri = 3/0.17365 = 17.276 and yw = (1 -
    // 0.98481)·17.276 = 0.262.
    std::snprintf(text, sizeof text, "%.3f %.3f", jm.GetArcR(0), jm.GetFootY());
    EXPECT_STREQ(text, "17.276 0.262");
    // A half angle too small for a sine: a straight arc of radius 1e20, and no data message.
    jm.m_fDiGongBanJiao = 0.0005f;
    jm.m_fDingGongBanJiao = 0;
    // Both arcs must give exactly this sentinel: the invert's angle is below the cut-off, and the
    // crown's sine is zero.
    EXPECT_EQ(jm.GetArcR(0), 1e20f);
    EXPECT_EQ(jm.GetArcR(1), 1e20f);
    // Passing null outputs must return without writing anything.
    jm.GetArcCentre(0, nullptr, nullptr);  // missing outputs are skipped
}

// The expected block shows each value right-aligned in ten columns with three decimals, followed
// by its unit.
TEST(JmYuanGongDiGong, ParameterReportOfTheDefaults) {
    CTunnelLiningData lining;
    const std::string text =
        Written([&](std::FILE* fp) { EXPECT_EQ(lining.m_JmYuanGongZhiQiangDiGong.WriteCanShu(fp), 0); });
    EXPECT_EQ(text,
              "\n[ 衬砌参数 ]\n\n"
              "    底拱半宽：          \t\t     3.000(m)\n"
              "    底拱半中心角：      \t\t    10.000(度)\n"
              "    底拱厚度：          \t\t     0.600(m)\n"
              "    侧墙高度：          \t\t     6.000(m)\n"
              "    侧墙厚度：          \t\t     0.600(m)\n"
              "    顶拱半中心角：      \t\t    60.000(度)\n"
              "    顶拱拱脚厚度：      \t\t     0.600(m)\n"
              "    顶拱拱顶厚度：      \t\t     0.600(m)\n"
              "    底拱围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    侧墙围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    顶拱围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    衬砌的弹性模量：    \t\t 23000.000(MPa)\n");
    // Without a file, nothing is written and the call reports -1.
    EXPECT_EQ(lining.m_JmYuanGongZhiQiangDiGong.WriteCanShu(nullptr), -1);
}

// Every angle here leaves no usable sine. Zero, 0.0005 and a negative invert angle all fail, and
// so do a crown angle of 0 or 180. The run must stop before writing anything and raise exactly one
// data error. The message must begin with the offending parameter's name, which the rfind(…, 0)
// prefix test checks.
TEST(JmYuanGongDiGong, AnAngleThatGivesNoArcIsRefusedBeforeTheRun) {
    struct Case {
        float beta, alpha;
        const char* named;
    } cases[] = {{0, 60, "底拱半中心角"}, {0.0005f, 60, "底拱半中心角"}, {-5, 60, "底拱半中心角"},
                 {10, 0, "顶拱半中心角"},  {10, 180, "顶拱半中心角"}};
    for (const Case& c : cases) {
        CTunnelLiningData lining;
        lining.m_JmYuanGongZhiQiangDiGong.m_fDiGongBanJiao = c.beta;
        lining.m_JmYuanGongZhiQiangDiGong.m_fDingGongBanJiao = c.alpha;
        kv::test::ErrorLines errors;
        const std::string report =
            Written([&](std::FILE* fp) { EXPECT_EQ(lining.m_JmYuanGongZhiQiangDiGong.JiSuan(fp), -1); });
        EXPECT_EQ(report, "");
        ASSERT_EQ(errors.lines.size(), 1u) << c.beta << " " << c.alpha;
        EXPECT_EQ(errors.lines.front().code, kv::err::kDataError);
        EXPECT_EQ(errors.lines.front().text.rfind(c.named, 0), 0u) << errors.lines.front().text;
    }
}

TEST(JmYuanGongDiGong, NoReportNoElementsOrAWallThatCannotBeComputed) {
    CTunnelLiningData lining;
    CJmYuanGongZhiQiangDiGong& jm = lining.m_JmYuanGongZhiQiangDiGong;
    // A null report file is refused outright.
    EXPECT_EQ(jm.JiSuan(nullptr), -1);
    lining.m_nFenDuanShu = 0;
    // A segment count of zero is refused without writing anything to the report.
    EXPECT_EQ(Written([&](std::FILE* fp) { EXPECT_EQ(jm.JiSuan(fp), -1); }), "");
    lining.m_nFenDuanShu = 10;
    // A wall this short cannot be computed, so the run stops with a message that names the wall
    // part.
    jm.m_fCeQiangGaoDu = 0.0001f;
    int status = 0;
    const std::string report = Written([&](std::FILE* fp) { status = jm.JiSuan(fp); });
    EXPECT_NE(status, 0);
    EXPECT_NE(report.find("计算中止：侧墙部分"), std::string::npos) << report;
}

TEST(JmYuanGongDiGong, AFlatInvertGivesTheResultsOfAFloor) {
    // An invert of 0.5° with the floor's thickness and coefficient is nearly the
    // flat floor of type 3 under the same walls, crown and loads.
    CTunnelLiningData lining;
    CJmYuanGongZhiQiangDiGong& inv = lining.m_JmYuanGongZhiQiangDiGong;
    CJmYuanGongZhiQiang& flat = lining.m_JmYuanGongZhiQiang;
    inv.m_fDiGongBanJiao = 0.5f;
    inv.m_fDiGongHouDu = flat.m_fDiBanHouDu = 0.8f;
    inv.m_fDiGongK = flat.m_fDiBanK = 300;
    inv.m_nMaxDieDai = flat.m_nMaxDieDai = 30;
    const int n = 20;
    const kv::lining::DriverResult a = inv.Solve(n, nullptr);
    const kv::lining::DriverResult b = flat.Solve(n, nullptr);
    // The product of the two flags must be 1, so neither run may have failed to settle.
    ASSERT_EQ(a.consistent * b.consistent, 1);
    ASSERT_EQ(a.nodes.size(), b.nodes.size());
    for (int c = 0; c < 6; ++c) {
        double largest = 0;
        // The nodes are stored as groups of six components, so stepping by 6 from c visits
        // component c at every node. The largest magnitude found sets a 2% tolerance for that
        // component.
        for (std::size_t i = c; i < b.nodes.size(); i += 6) largest = std::max(largest, std::fabs(b.nodes[i]));
        for (int part = 0; part < 3; ++part)
            for (int j = 0; j <= n; ++j)
                EXPECT_NEAR(At(a, n, part, j, c), At(b, n, part, j, c), 0.02 * largest)
                    << "component " << c << " part " << part << " node " << j;
    }
}

TEST(JmYuanGongDiGong, ResultsConvergeAsTheElementsAreHalved) {
    CTunnelLiningData lining;
    CJmYuanGongZhiQiangDiGong& jm = lining.m_JmYuanGongZhiQiangDiGong;
    jm.m_nMaxDieDai = 30;
    // No inner water: the kink of its pressure at the head would lie inside a
    // wall element and hold the convergence to a lower order.
    lining.m_HeZaiCanShu.m_fNeiShuiTou = 0;
    // Moments at the invert's middle, the wall foot, the springing and the crown; the crown's axial force.
    kv::test::ExpectConverges([&](int n) { return jm.Solve(n, nullptr); },
                              {{0, 0, 2}, {1, 0, 2}, {1, 10, 2}, {2, 10, 2}, {2, 10, 0}}, 1.0 / 8);
}

TEST(JmYuanGongDiGong, AStandAloneRunWritesItsTablesAndDrawsItsResults) {
    CTunnelLiningData lining;
    kv::test::NewDrawings(lining);
    CJmYuanGongZhiQiangDiGong& jm = lining.m_JmYuanGongZhiQiangDiGong;
    // The default segment count of 10 appears in each part's heading.
    const std::string report = Written([&](std::FILE* fp) { EXPECT_EQ(jm.JiSuan(fp), 0); });
    const std::size_t conclusion = At(report, "计算结论:经过");
    const std::size_t invert = At(report, "\n底拱(从中心向左等分10段):\n\n");
    const std::size_t wall = At(report, "\n侧墙(从底向上等分10段):\n\n");
    const std::size_t crown = At(report, "\n顶拱(从拱脚向拱顶等分10段):\n\n");
    ASSERT_NE(crown, std::string::npos) << report;
    // The conclusion must come first, followed by the invert, wall and crown tables in that order.
    EXPECT_LT(conclusion, invert);
    EXPECT_LT(invert, wall);
    EXPECT_LT(wall, crown);
    const CPeiJinCanShu& bars = lining.m_PeiJin;
    // The largest inner steel area must equal the greatest of the even-indexed part areas, which
    // are entries 0, 2 and 4.
    EXPECT_FLOAT_EQ(bars.m_fMaxAsNei, std::max({jm.m_fPartAs[0], jm.m_fPartAs[2], jm.m_fPartAs[4]}));
    EXPECT_GT(bars.m_fMaxAsNei, 0.0f);
    EXPECT_GT(kv::test::EntityCount(lining), 0u);
}

TEST(JmYuanGongDiGong, AShelterRunFilesItsOutcomeAndTheInvertUnderItsPartKind) {
    CTunnelLiningData lining;
    kv::test::NewDrawings(lining);
    CTestShelter shelter;
    // With a shelter attached, the run's outcome is filed in the shelter instead of being drawn.
    // That is why no entities are expected.
    lining.m_pShelter = &shelter;
    lining.m_nZuHeIndex = 3;
    CJmYuanGongZhiQiangDiGong& jm = lining.m_JmYuanGongZhiQiangDiGong;
    // A fresh lining with 10 segments gives the reference solution for comparison.
    const kv::lining::DriverResult expected = CTunnelLiningData().m_JmYuanGongZhiQiangDiGong.Solve(10, nullptr);
    const std::string report = Written([&](std::FILE* fp) { EXPECT_EQ(jm.JiSuan(fp), 0); });
    // Combination index 3 files its convergence flag and trial count in slot 2.
    EXPECT_EQ(shelter.shouLian[2], expected.consistent);
    EXPECT_EQ(shelter.dieDai[2], expected.trials);
    EXPECT_NE(At(report, "\n底拱(从中心向左等分10段):\n\n"), std::string::npos);
    EXPECT_EQ(kv::test::EntityCount(lining), 0u);
    // The invert's middle (part kind 2), the crown's top (kind 0).
    EXPECT_FLOAT_EQ(shelter.Value(2, 2, 2, 0), static_cast<float>(At(expected, 10, 0, 0, 2)));
    EXPECT_FLOAT_EQ(shelter.Value(0, 0, 2, 10), static_cast<float>(At(expected, 10, 2, 10, 0)));
}

namespace {

using kv::drawing::Entity;
using kv::drawing::EntityKind;

// Both fmods are needed because a single one keeps the sign. For example, -90 becomes -90 + 360 =
// 270, which stays 270.
double Mod360(double degrees) { return std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0); }

// The height of an entity's middle: of a line, of an arc's sweep, of a polyline's vertices.
double MiddleY(const Entity& e) {
    switch (e.kind) {
    case EntityKind::Line:
        return (e.y1 + e.y2) / 2;
    case EntityKind::Arc: {
        // Taking the sweep modulo 360 keeps an arc that crosses 0° correct. An arc from 350 to 10
        // gets a sweep of 20 with its middle at 0°, not at 180°.
        const double sweep = Mod360(e.endAngle - e.startAngle);
        // An arc's x1, y1 are read as its centre.
        return e.y1 + e.radius * std::sin((e.startAngle + sweep / 2) * kDeg);
    }
    case EntityKind::Polyline: {
        double sum = 0;
        for (const auto& v : e.vertices) sum += v.y;
        // An empty polyline gives 0 rather than dividing by zero.
        return e.vertices.empty() ? 0 : sum / static_cast<double>(e.vertices.size());
    }
    default:
        // Other kinds are placed at their first point.
        return e.y1;
    }
}

}  // namespace

TEST(JmYuanGongDiGong, TheInvertFacesStartWhereTheyMeetTheWallFaces) {
    CTunnelLiningData lining;
    CJmYuanGongZhiQiangDiGong& jm = lining.m_JmYuanGongZhiQiangDiGong;
    jm.m_fDiGongHouDu = 0.5f;
    jm.m_fCeQiangHouDu = 0.8f;
    auto d = CTunnelLiningData::NewDxf();
    jm.m_fBiLi = 10;
    ASSERT_EQ(jm.DrawOutline(d.get()), 0);
    const double s = 10, b = 3, Ri = 3 / std::sin(10 * kDeg);
    int found = 0;
    // A sigma of +1 gives the outer faces and -1 the inner ones. The invert's radius moves by half
    // its 0.5 thickness, and the wall's x moves by half its 0.8 thickness.
    for (double sigma : {1.0, -1.0}) {
        const double r = Ri + sigma * 0.25, x = b + sigma * 0.4;
        // Where the wall face x = -(b ± tw/2) meets the invert face, by hand.
        const double theta0 = 270 - std::asin(x / r) / kDeg;
        // The meeting point lies sqrt(r² - x²) below the invert centre.
        const double footY = Ri - std::sqrt(r * r - x * x);
        for (const Entity& e : d->Entities()) {
            // Invert faces are identified by their scaled radius alone.
            if (e.kind == EntityKind::Arc && std::fabs(e.radius - r * s) < 1e-3 * s) {
                EXPECT_NEAR(e.x1, 0, 1e-6);
                EXPECT_NEAR(e.y1, Ri * s, 1e-3);
                EXPECT_NEAR(Mod360(e.startAngle), theta0, 1e-3) << sigma;
                EXPECT_NEAR(Mod360(e.endAngle), Mod360(540 - theta0), 1e-3) << sigma;
                ++found;
            }
            // The wall faces stand on those points, on both sides.
            if (e.kind == EntityKind::Line && std::fabs(std::fabs(e.x1) - x * s) < 1e-3 && e.x1 == e.x2) {
                EXPECT_NEAR(std::min(e.y1, e.y2), footY * s, 1e-2) << sigma;
                ++found;
            }
        }
    }
    // Each face has one arc and two wall lines, and there are two faces, which gives six.
    EXPECT_EQ(found, 6);
}

TEST(JmYuanGongDiGong, TheSketchDimensionsTheInvertAboutItsShortenedCentre) {
    CTunnelLiningData lining;
    CJmYuanGongZhiQiangDiGong& jm = lining.m_JmYuanGongZhiQiangDiGong;
    auto d = CTunnelLiningData::NewDxf();
    // The drawing uses the default scale.
    ASSERT_EQ(jm.DrawJsJt(d.get()), 0);
    const double s = jm.m_fBiLi, Ri = jm.GetArcR(0), Ht = jm.GetHeightTotal();
    // With the defaults, Ri = 17.276 and Ht = 0.262 + 6 - 1.732 + 3.464 = 7.994. So the radius
    // line is long enough to be shortened.
    ASSERT_GT(Ri, Ht);
    // The radius keeps half the height at its end: its start moves out along 265°.
    const double moved = Ri - Ht / 2, a = 265 * kDeg;
    const double cx = moved * std::cos(a), cy = Ri + moved * std::sin(a);
    const Entity* angle = nullptr;
    for (const Entity& e : d->Entities())
        if (e.kind == EntityKind::Arc && std::fabs(Mod360(e.startAngle) - 260) < 1e-3 &&
            std::fabs(Mod360(e.endAngle) - 270) < 1e-3)
            angle = &e;
    ASSERT_NE(angle, nullptr);
    EXPECT_NEAR(angle->x1, cx * s, 1e-2);
    EXPECT_NEAR(angle->y1, cy * s, 1e-2);
    // Its value, and the radius printed whole.
    bool beta = false, radius = false;
    for (const Entity& e : d->Entities()) {
        beta = beta || (e.kind == EntityKind::Text && e.text == "10.0");
        radius = radius || (e.kind == EntityKind::Text && e.text == "17.276");
    }
    EXPECT_TRUE(beta);
    EXPECT_TRUE(radius);
}

TEST(JmYuanGongDiGong, OtherGroutingBelowItsThresholdLeavesTheInvertAndWallsBare) {
    struct Case {
        float top, other;
        bool above, below;  // something drawn above the springing, below it
    } cases[] = {{20, 0, true, false}, {20, 0.0009f, true, false}, {0, 15, false, true}, {20, 15, true, true}};
    for (const Case& c : cases) {
        CTunnelLiningData lining;
        lining.m_HeZaiCanShu.m_fDingGuanJiang = c.top;
        lining.m_HeZaiCanShu.m_fQiTaGuanJiang = c.other;
        CJmYuanGongZhiQiangDiGong& jm = lining.m_JmYuanGongZhiQiangDiGong;
        jm.m_fBiLi = 50;
        auto d = CTunnelLiningData::NewDxf();
        EXPECT_EQ(jm.DrawGuanJiang(d.get()), 0);
        // The wall arrows end a little above the springing, at the outer invert face's height plus H;
        // the crown's lowest arrow stands at least ts/4 higher.
        const double spring = (jm.GetFootY() + jm.m_fCeQiangGaoDu + 0.05) * jm.m_fBiLi;
        bool above = false, below = false;
        for (const Entity& e : d->Entities()) {
            // Labels are skipped, so only the marks are sorted above or below the line.
            if (e.kind == EntityKind::Text) continue;
            (MiddleY(e) > spring ? above : below) = true;
        }
        EXPECT_EQ(above, c.above) << c.top << " " << c.other;
        EXPECT_EQ(below, c.below) << c.top << " " << c.other;
    }
}

TEST(JmYuanGongDiGong, TheMirroredDeformationIsTheMirrorImage) {
    CTunnelLiningData lining;
    CJmYuanGongZhiQiangDiGong& jm = lining.m_JmYuanGongZhiQiangDiGong;
    jm.m_fBiLi = 50;
    const int n = 6;
    const kv::lining::DriverResult run = jm.Solve(n, nullptr);
    // The lines of one side's deformation, as (x, y) end points.
    auto lines = [&](int side) {
        auto d = CTunnelLiningData::NewDxf();
        // Side 1 draws the left deformation and side 0 the right, both from the same solved nodes.
        EXPECT_EQ(jm.DrawBianXing(d.get(), n, run.nodes.data(), side), 0);
        std::vector<std::array<double, 4>> out;
        for (const Entity& e : d->Entities())
            if (e.kind == EntityKind::Line) out.push_back({e.x1, e.y1, e.x2, e.y2});
        return out;
    };
    const auto left = lines(1), right = lines(0);
    ASSERT_EQ(left.size(), right.size());
    // Each of the three parts is expected to draw at least one line per element.
    ASSERT_GE(left.size(), 3u * n);
    for (std::size_t i = 0; i < left.size(); ++i) {
        // The lines must come in the same order on both sides: x changes sign and y stays the
        // same.
        EXPECT_NEAR(right[i][0], -left[i][0], 1e-3) << i;
        EXPECT_NEAR(right[i][1], left[i][1], 1e-3) << i;
        EXPECT_NEAR(right[i][2], -left[i][2], 1e-3) << i;
        EXPECT_NEAR(right[i][3], left[i][3], 1e-3) << i;
    }
}
