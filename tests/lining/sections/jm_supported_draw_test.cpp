// The drawings of the open sections on two supports, types 11, 10 and 1: the
// sketch's shortened radius, the whole section's diagrams against the mirrored
// half, a run with one element a part, a seismic value of nought, and every
// drawing of a run read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "lining/engine/lining_text.h"
#include "lining/sections/drawing_checks.h"
#include "lining/sections/section_runs.h"
#include "lining/sections/tunnel_lining_data.h"
#include "support/ezdxf_check.h"
#include "support/work_folder.h"

using kv::drawing::EntityKind;
using kv::test::AllFinite;
using kv::test::Of;
using kv::test::Texts;

namespace {

constexpr double kDeg = 3.14159265358979 / 180;

CJmSupported& Section(CTunnelLiningData& lining, int type) {
    lining.m_nJieMianType = type;
    return *dynamic_cast<CJmSupported*>(lining.GetCurJieMian());
}

// The points a drawing's lines pass through, each once, in order.
std::vector<std::array<double, 2>> LinePoints(const std::function<int(CBase_SGT*)>& draw) {
    auto d = CTunnelLiningData::NewDxf();
    EXPECT_EQ(draw(d.get()), 0);
    std::vector<std::array<double, 2>> out;
    for (const kv::drawing::Entity* e : Of(*d, EntityKind::Line)) {
        out.push_back({e->x1, e->y1});
        out.push_back({e->x2, e->y2});
    }
    std::sort(out.begin(), out.end());
    std::vector<std::array<double, 2>> points;
    for (const auto& p : out)
        if (points.empty() || std::hypot(p[0] - points.back()[0], p[1] - points.back()[1]) > 0.05) points.push_back(p);
    return points;
}

}  // namespace

TEST(JmSupportedDrawing, TheHorseshoeSketchShortensItsLongRadiusAndDimensionsItsAngleAboutTheMovedCentre) {
    CTunnelLiningData lining;
    CJmMaTiKaiKou& m = lining.m_JmMaTiKaiKou;
    auto d = CTunnelLiningData::NewDxf();
    ASSERT_EQ(m.DrawJsJt(d.get()), 0);
    const double s = m.m_fBiLi;
    ASSERT_GT(s, 0);
    // The radius keeps half the section's height (5.382 m) of its 15 m, at its end.
    float cx = 0, cy = 0;
    m.GetArcCentre(&cx, &cy, 1);
    const double H = m.GetTotalHeight(), moved = 15 - H / 2, a = 187.5 * kDeg;
    const double mx = cx + moved * std::cos(a), my = cy + moved * std::sin(a);
    EXPECT_EQ(Texts(*d, "15.000").size(), 1u);
    bool angle = false;
    for (const kv::drawing::Entity* e : Of(*d, EntityKind::Arc))
        angle = angle || (std::fabs(e->x1 - mx * s) < 0.5 && std::fabs(e->y1 - my * s) < 0.5 &&
                          std::fabs(e->startAngle - 180) < 1e-3 && std::fabs(e->endAngle - 195) < 1e-3);
    EXPECT_TRUE(angle) << mx * s << " " << my * s;
    EXPECT_EQ(Texts(*d, "15.0").size(), 1u);
    // The break mark: two short lines from the moved start, none from the true centre.
    EXPECT_GE(kv::test::LineEnds(*d, mx * s, my * s, 0.5), 2);
    EXPECT_EQ(kv::test::LineEnds(*d, cx * s, cy * s, 0.5), 0);
    EXPECT_TRUE(AllFinite(*d));
}

TEST(JmSupportedDrawing, TheWholeSectionsRightSideDrawsItsOwnValuesWhereTheMirroredHalfLies) {
    for (int type : {11, 10, 1}) {
        CTunnelLiningData lining;
        CJmSupported& jm = Section(lining, type);
        jm.m_fBiLi = 40;
        const int n = 40;
        const kv::lining::DriverResult half = jm.Solve(n, false, nullptr);
        const kv::lining::DriverResult whole = jm.Solve(n, true, nullptr);
        auto compare = [&](const std::function<int(CBase_SGT*)>& mirrored, const std::function<int(CBase_SGT*)>& own,
                           int q) {
            const auto a = LinePoints(mirrored), b = LinePoints(own);
            ASSERT_EQ(a.size(), b.size()) << type << " " << q;
            for (std::size_t i = 0; i < a.size(); ++i)
                for (int c = 0; c < 2; ++c) EXPECT_NEAR(a[i][c], b[i][c], 0.05) << type << " " << q << " " << i;
        };
        // (The tangential displacement is left out: the mirror shows the left
        // half's own values, the whole section its right half's, which run the other way.)
        for (int q : {0, 1, 2, 4, 5, 6}) {
            auto whole_ = [&](CBase_SGT* d) {
                return type == 1 ? lining.m_JmGongXing.DrawNeiLiWhole(d, q, n, whole.nodes.data(), 0)
                                 : static_cast<CJmSupportedArch&>(jm).DrawNeiLiWhole(d, q, n, whole.nodes.data(), 0);
            };
            compare([&](CBase_SGT* d) { return jm.DrawNeiLi(d, q, n, half.nodes.data(), 0); }, whole_, q);
        }
        auto wholeShape = [&](CBase_SGT* d) {
            return type == 1 ? lining.m_JmGongXing.DrawBianXingWhole(d, n, whole.nodes.data(), 0)
                             : static_cast<CJmSupportedArch&>(jm).DrawBianXingWhole(d, n, whole.nodes.data(), 0);
        };
        compare([&](CBase_SGT* d) { return jm.DrawBianXing(d, n, half.nodes.data(), 0); }, wholeShape, 7);
    }
}

TEST(JmSupportedDrawing, OneElementAPartPutsTheRightSupportOnTheLastNode) {
    struct Case {
        int type;
        std::size_t nodes;  // the right support is the last of them
    } cases[] = {{11, 8}, {10, 8}, {1, 4}};
    for (const Case& c : cases) {
        CTunnelLiningData lining;
        kv::test::NewDrawings(lining);
        lining.m_nFenDuanShu = 1;
        lining.m_HeZaiCanShu.m_bDuiCheng = 0;
        CJmSupported& jm = Section(lining, c.type);
        const kv::lining::DriverResult run = jm.Solve(1, true, nullptr);
        ASSERT_EQ(run.nodes.size(), c.nodes * 6) << c.type;
        const std::string report = kv::test::Written([&](std::FILE* fp) { EXPECT_EQ(jm.JiSuan(fp), 0); });
        char block[160];
        const double* foot = &run.nodes[(c.nodes - 1) * 6];
        std::snprintf(block, sizeof block, "\n右支座反力\n    轴力：%10.1f(kN)\n    剪力：%10.1f(kN)\n", foot[0], foot[1]);
        EXPECT_NE(report.find(block), std::string::npos) << c.type << report.substr(report.size() - 300);
        EXPECT_GT(kv::test::EntityCount(lining), 0u);
        for (const auto& d : lining.m_pDxf) EXPECT_TRUE(AllFinite(*d)) << c.type;
    }
}

TEST(JmSupportedDrawing, ASeismicValueOfNoughtDrawsAtScaleOne) {
    for (int type : {11, 10, 1}) {
        for (bool sym : {true, false}) {
            CTunnelLiningData lining;
            CJmSupported& jm = Section(lining, type);
            jm.ZhiZuoSym = sym;
            jm.m_fBiLi = 40;
            for (int e = 0; e < 3; ++e) {
                jm.m_fDiZhenXiaoYing[e] = 0;
                for (int side : {1, 0}) {
                    auto d = CTunnelLiningData::NewDxf();
                    EXPECT_EQ(jm.DrawDiZhen(d.get(), e, 10, side), 1);
                    EXPECT_TRUE(AllFinite(*d)) << type << " " << e << " " << side;
                    EXPECT_FALSE(Of(*d, EntityKind::Line).empty());
                    // Type 10 labels its top arch's springing as well.
                    const std::size_t labels = type == 1 ? 2u : 2u + (type == 10) + (side == 1);
                    EXPECT_EQ(Texts(*d, "0.00").size(), labels) << type << " " << e << " " << side;
                }
            }
        }
    }
}

TEST(JmSupportedDrawing, TheOutlineStandsOnBothSupportsAndLabelsEachMember) {
    for (int type : {11, 10, 1}) {
        for (int sym : {1, 0}) {
            CTunnelLiningData lining;
            CJmSupported& jm = Section(lining, type);
            jm.ZhiZuoSym = sym;
            jm.LeftZhiZuoType = 1;
            jm.RightZhiZuoType = 2;
            const float pairs[8] = {11, 12, 21, 22, 31, 32, 41, 42};
            std::copy(pairs, pairs + 8, jm.m_fPartAs);
            lining.m_PeiJin.m_bDuiCheng = 0;
            jm.m_fBiLi = 40;
            auto d = CTunnelLiningData::NewDxf();
            ASSERT_EQ(jm.DrawJieMian(d.get()), 0);
            EXPECT_TRUE(AllFinite(*d));
            // The right label: the left pair for like supports; otherwise type 1's
            // right half, and the right top arch's pair (part 3) on types 11 and 10,
            // whose right side arch (part 4) is labelled nowhere.
            const char* right = type == 1 ? (sym ? "11.0" : "21.0") : (sym ? "11.0" : "31.0");
            EXPECT_FALSE(Texts(*d, right).empty()) << type << " " << sym;
            EXPECT_EQ(Texts(*d, "41.0").size(), 0u) << type << " " << sym;
            if (!sym) {
                EXPECT_EQ(Texts(*d, "21.0").size(), 1u) << type;
                EXPECT_EQ(Texts(*d, "32.0").size(), type == 1 ? 0u : 1u) << type;
            }
        }
    }
}

TEST(JmSupportedDrawing, EveryDrawingOfARunIsFiniteAndReadsBack) {
    const std::string py = kv::test::PythonWithEzdxf();
    for (int type : {11, 10, 1}) {
        for (int sym : {1, 0}) {
            kv::test::WorkFolder folder;
            CTunnelLiningData lining;
            lining.SetFileName("SD");
            lining.m_nJieMianType = type;
            lining.m_bXiangXi = 0;
            lining.m_DiZhen.m_bDiZhen = 1;
            lining.m_HeZaiCanShu.m_fQiTaGuanJiang = 30;
            lining.m_HeZaiCanShu.m_fFanWeiJiao = 90;
            Section(lining, type).ZhiZuoSym = sym;
            kv::test::Written([&](std::FILE* fp) { EXPECT_EQ(lining.JiSuan(fp), 0) << type; });
            for (int k = 1; k <= 10; ++k) {
                char name[32];
                std::snprintf(name, sizeof name, "SD_CHENQI_jt_%02d.dxf", k);
                if (!folder.Exists(name)) continue;
                CBase_SGT back;
                EXPECT_NE(back.Read_FileDxf_To_Mem((folder / name).c_str()), 0) << name;
                EXPECT_FALSE(back.Entities().empty()) << type << " " << name;
                EXPECT_TRUE(AllFinite(back)) << type << " " << name;
                if (!py.empty()) {
                    EXPECT_TRUE(kv::test::EzdxfRecoverPasses(py, folder / name)) << type << " " << name;
                }
            }
            ASSERT_TRUE(folder.Exists("SD_CHENQI_jt_02.dxf")) << type;
        }
    }
    if (py.empty()) GTEST_SKIP() << "python3-ezdxf is missing: the outside reader check did not run";
}

TEST(JmSupportedDrawing, ASketchOfValuesThatAreNoNumbersDrawsNothing) {
    // A record read as "nan" or "inf" has no shape to draw: the sketch and the
    // outline draw nothing rather than co-ordinates that are no numbers.
    static constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        int type;
        std::function<void(CTunnelLiningData&)> change;
    } cases[] = {
        {11, [&](CTunnelLiningData& l) { l.m_JmGaoBiGong.CeGongR = nan; }},
        {11, [&](CTunnelLiningData& l) { l.m_JmGaoBiGong.DingGongHalfAngle = inf; }},
        {10, [&](CTunnelLiningData& l) { l.m_JmMaTiKaiKou.CeGongFootT = nan; }},
        {1, [&](CTunnelLiningData& l) { l.m_JmGongXing.GongAngle = nan; }},
        {1, [&](CTunnelLiningData& l) {
             l.m_JmGongXing.ZhiZuoSym = 0;
             l.m_JmGongXing.RightGongFootT = -inf;
         }},
    };
    for (const Case& c : cases) {
        CTunnelLiningData lining;
        CJmSupported& jm = Section(lining, c.type);
        c.change(lining);
        for (int outline : {0, 1}) {
            auto d = CTunnelLiningData::NewDxf();
            EXPECT_EQ(outline ? jm.DrawOutline(d.get()) : jm.DrawJsJt(d.get()), -1) << c.type << " " << outline;
            EXPECT_TRUE(d->Entities().empty()) << c.type << " " << outline;
        }
    }
}

TEST(JmSupportedDrawing, TheSeismicDiagramsLabelTheirArchesWhereEachTypePutsThem) {
    // Type 11 writes every value above its point; type 10 writes the side
    // arch's below it and labels its top arch's springing as well.
    struct Case {
        int type;
        double sideShift;  // text heights from a side-arch end's point
        bool topFirst;     // the top arch's first node is labelled
    } cases[] = {{11, 1, false}, {10, -1, true}};
    for (const Case& c : cases) {
        for (int side : {1, 0}) {
            CTunnelLiningData lining;
            auto& jm = static_cast<CJmSupportedArch&>(Section(lining, c.type));
            jm.m_fBiLi = 40;
            jm.CeGongFootT = 0.6f;
            jm.DingGongFootT = 0.5f;
            jm.DingGongCrownT = 0.4f;
            jm.m_fDiZhenXiaoYing[0] = 100;
            auto d = CTunnelLiningData::NewDxf();
            ASSERT_EQ(jm.DrawDiZhen(d.get(), 0, 10, side), 1);
            const double s = jm.m_fBiLi, h = jm.m_fTextHeight;
            CFRect extent;
            jm.GetExtent(extent);
            const double g = jm.DiZhenScale(0, 0.6f, extent.Width() / 2);
            const CJmSupportedArch::SideArc arc = jm.GetSideArc(side);
            const double yt = jm.GetTopCentreY(), beta = jm.DingGongHalfAngle;
            auto at = [&](double cx, double cy, double R, double V, double deg) {
                return std::array<double, 2>{(cx + (R + V * g) * std::cos(deg * kDeg)) * s,
                                             (cy + (R + V * g) * std::sin(deg * kDeg)) * s};
            };
            const std::string what = std::to_string(c.type) + " side " + std::to_string(side);
            const auto foot = at(arc.cx, arc.cy, jm.CeGongR, 60, arc.foot);
            const auto joint = at(arc.cx, arc.cy, jm.CeGongR, 50, arc.joint);
            const auto springing = at(0, yt, jm.DingGongR, 50, side ? 90 + beta : 90 - beta);
            const auto crown = at(0, yt, jm.DingGongR, 40, 90);
            EXPECT_TRUE(kv::test::HasText(*d, "60.00", foot[0], foot[1] + c.sideShift * h, 0)) << what;
            EXPECT_TRUE(kv::test::HasText(*d, "50.00", joint[0], joint[1] + c.sideShift * h, 0)) << what;
            // (Type 11's arches meet without a kink: its springing's point is the joint's.)
            if (c.topFirst) {
                EXPECT_TRUE(kv::test::HasText(*d, "50.00", springing[0], springing[1] + h, 0)) << what;
            }
            EXPECT_EQ(Texts(*d, "50.00").size(), 1u + c.topFirst) << what;
            EXPECT_EQ(kv::test::HasText(*d, "40.00", crown[0], crown[1] + h, 0), side == 1) << what;
            EXPECT_EQ(Of(*d, EntityKind::Text).size(), 2u + c.topFirst + (side == 1)) << what;
            // The side arch ends on the centre line at the joint, where the top arch begins.
            const double jx = (arc.cx + jm.CeGongR * std::cos(arc.joint * kDeg)) * s;
            const double jy = (arc.cy + jm.CeGongR * std::sin(arc.joint * kDeg)) * s;
            EXPECT_EQ(kv::test::LineEnds(*d, jx, jy, 0.01), 2) << what;
        }
    }
}

TEST(JmSupportedDrawing, TheWholeArchsDiagramIsOneLineFromFootToFootWithItsCrownLabelledOnce) {
    // Axial forces made up so that the two halves differ at the crown: the line
    // still joins them there, and only the left half's crown value is written.
    struct Case {
        double crown;  // the left half's value at the crown
    } cases[] = {{50}, {-50}};
    for (const Case& c : cases) {
        CTunnelLiningData lining;
        CJmGongXing& jm = lining.m_JmGongXing;
        lining.m_nJieMianType = 1;
        jm.ZhiZuoSym = 0;
        jm.RightGongAngle = 40;
        jm.m_fBiLi = 40;
        const int n = 4;
        std::vector<double> nodes(6 * (2 * n + 2), 0.0);
        for (int k = 0; k <= n; ++k) {
            nodes[6 * k] = k == n ? c.crown : 10 + k;
            nodes[6 * (n + 1 + k)] = k == 0 ? c.crown + 30 : 20 + k;
        }
        int component = 0, outward = 0;
        float f = 0;
        jm.GetDiagramInfo(0, &component, &f, &outward);
        ASSERT_EQ(component, 0);
        auto d = CTunnelLiningData::NewDxf();
        ASSERT_EQ(jm.DrawNeiLiWhole(d.get(), 0, n, nodes.data(), 1), 0);
        ASSERT_EQ(jm.DrawNeiLiWhole(d.get(), 0, n, nodes.data(), 0), 0);
        const double s = jm.m_fBiLi, h = jm.m_fTextHeight, R = jm.GongR, dir = outward == 1 ? 1 : -1;
        float yc = 0;
        jm.GetArcCentre(nullptr, &yc);
        const double crownLeft = (yc + R + dir * f * c.crown) * s, crownRight = (yc + R + dir * f * (c.crown + 30)) * s;
        const std::string what = std::to_string(c.crown);
        bool joined = false;
        for (const kv::test::Line& l : kv::test::Lines(*d))
            joined = joined || (std::fabs(l.x1) < 1e-3 && std::fabs(l.x2) < 1e-3 &&
                                std::fabs(std::min(l.y1, l.y2) - std::min(crownLeft, crownRight)) < 1e-3 &&
                                std::fabs(std::max(l.y1, l.y2) - std::max(crownLeft, crownRight)) < 1e-3);
        EXPECT_TRUE(joined) << what;
        // One text height right and above, or one left and two below a point under the centre line.
        const bool below = crownLeft < (yc + R) * s;
        EXPECT_TRUE(kv::test::HasText(*d, kv::test::F("%.1f", c.crown), below ? -h : h, crownLeft + (below ? -2 * h : h),
                                      0))
            << what;
        EXPECT_TRUE(Texts(*d, kv::test::F("%.1f", c.crown + 30)).empty()) << what;
    }
}

namespace {

// One arc of a diagram: its centre, radius and the angles (degrees) of its
// first and last node, and which of its nodes carry a label where.
struct LabelledArc {
    double cx, cy, R, from, to;
    int part;  // where its nodes stand in the result records
    // Labels: the node, and its offset in text heights from the drawn point,
    // dx < 99 fixed, else beside the point (one right when it is not left of
    // its centre-line point, else five left); dy fixed, or, when `byHeight`,
    // dy for a point above the centre line and dyBelow for one below.
    struct Label {
        int node;
        double dx, dy, dyBelow, dxBelow;
    };
    std::vector<Label> labels;
};

constexpr double kBeside = 99;

// The texts a diagram should carry, for node values (N, or u and v) made up
// per part and node, and the check that it carries exactly those.
void ExpectLabels(const CBase_SGT& d, const CJmSupported& jm, int n, const std::vector<double>& nodes,
                  const std::vector<LabelledArc>& arcs, bool shape, double g, const std::string& what) {
    const double s = jm.m_fBiLi, h = jm.m_fTextHeight;
    std::size_t count = 0;
    for (const LabelledArc& a : arcs)
        for (const LabelledArc::Label& l : a.labels) {
            const double deg = a.from + (a.to - a.from) * l.node / n, t = deg * kDeg;
            const double* node = &nodes[6 * (a.part * (n + 1) + l.node)];
            const double mx = a.cx + a.R * std::cos(t), my = a.cy + a.R * std::sin(t);
            // A value is laid off along the radius; a displacement moves the
            // point by u along the way the arc is walked and v outwards.
            const double way = a.to > a.from ? 1 : -1;
            const double px = shape ? mx + g * (node[3] * way * -std::sin(t) + node[4] * std::cos(t))
                                    : mx + g * node[0] * std::cos(t);
            const double py = shape ? my + g * (node[3] * way * std::cos(t) + node[4] * std::sin(t))
                                    : my + g * node[0] * std::sin(t);
            const bool below = py < my - 1e-9;
            const double dx = l.dx == kBeside ? (px >= mx ? 1 : -5) : (below ? l.dxBelow : l.dx);
            const double dy = below ? l.dyBelow : l.dy;
            const std::string text = shape ? "(" + kv::test::F("%.2f", node[3] * 1000) + ", " +
                                                 kv::test::F("%.2f", node[4] * 1000) + ")"
                                           : kv::test::F("%.1f", node[0]);
            EXPECT_TRUE(kv::test::HasText(d, text, px * s + dx * h, py * s + dy * h, 0))
                << what << " part " << a.part << " node " << l.node << " " << text;
            ++count;
        }
    EXPECT_EQ(Of(d, EntityKind::Text).size(), count) << what;
}

// The axial-force diagram and the deformed line of one side, half or whole,
// each with exactly the labels given.
template <class Section>
void ExpectDiagramLabels(Section& jm, bool whole, int side, int n, const std::vector<double>& nodes,
                         const std::vector<LabelledArc>& values, const std::vector<LabelledArc>& shapes,
                         const std::string& what) {
    int component = 0, outward = 0;
    float f = 0, fv = 0;
    jm.GetDiagramInfo(0, &component, &f, &outward);
    ASSERT_EQ(component, 0);
    jm.GetDiagramInfo(4, nullptr, &fv, nullptr);
    auto d = CTunnelLiningData::NewDxf();
    ASSERT_EQ(whole ? jm.DrawNeiLiWhole(d.get(), 0, n, nodes.data(), side)
                    : jm.DrawNeiLi(d.get(), 0, n, nodes.data(), side),
              0);
    ExpectLabels(*d, jm, n, nodes, values, false, (outward == 1 ? 1 : -1) * f, what);
    d = CTunnelLiningData::NewDxf();
    ASSERT_EQ(whole ? jm.DrawBianXingWhole(d.get(), n, nodes.data(), side)
                    : jm.DrawBianXing(d.get(), n, nodes.data(), side),
              0);
    ExpectLabels(*d, jm, n, nodes, shapes, true, fv, what + " shape");
}

// Made-up results: node i of part p has N = sign·(100·(p + 1) + i) and
// displacements of a few millimetres, outwards and inwards by turns.
std::vector<double> MadeUpNodes(int parts, int n, double sign) {
    std::vector<double> nodes(static_cast<std::size_t>(6 * parts * (n + 1)), 0.0);
    for (int p = 0; p < parts; ++p)
        for (int i = 0; i <= n; ++i) {
            double* node = &nodes[static_cast<std::size_t>(6 * (p * (n + 1) + i))];
            node[0] = sign * (100 * (p + 1) + i);
            node[3] = sign * 0.001 * (p + 1 + i);
            node[4] = -sign * 0.002 * (p + 2 + i);
        }
    return nodes;
}

}  // namespace

TEST(JmSupportedDrawing, TheSideAndTopArchesLabelTheirValuesAndDisplacementsAtTheirOwnNodes) {
    // Types 11 and 10: the side arch's ends written beside and below their
    // points, the top arch's springing beside and above, the crown (or the
    // whole section's right joint) two text heights left, above or below.
    const int n = 4;
    for (int type : {11, 10})
        for (bool whole : {false, true})
            for (int side : {1, 0})
                for (double sign : {1.0, -1.0}) {
                    CTunnelLiningData lining;
                    auto& jm = static_cast<CJmSupportedArch&>(Section(lining, type));
                    jm.m_fBiLi = 40;
                    const std::vector<double> nodes = MadeUpNodes(whole ? 4 : 2, n, sign);
                    const CJmSupportedArch::SideArc arc = jm.GetSideArc(side);
                    const double yt = jm.GetTopCentreY(), beta = jm.DingGongHalfAngle;
                    const double Rs = jm.CeGongR, Rt = jm.DingGongR;
                    const std::string what = std::to_string(type) + (whole ? " whole" : " half") + " side " +
                                             std::to_string(side) + " sign " + std::to_string(sign);
                    std::vector<LabelledArc> values, shapes;
                    if (!whole || side == 1) {
                        LabelledArc sideArch{arc.cx, arc.cy, Rs, arc.foot, arc.joint, 0, {}};
                        LabelledArc top{0, yt, Rt, side ? 90 + beta : 90 - beta, 90, 1, {}};
                        sideArch.labels = {{0, kBeside, -1, -1, 0}, {n, kBeside, -1, -1, 0}};
                        top.labels = {{0, kBeside, 1, 1, 0}};
                        if (side == 1) top.labels.push_back({n, -2, 2, -2, -2});
                        values = {sideArch, top};
                        sideArch.labels = {{0, kBeside, 0, 0, 0}};
                        top.labels.clear();
                        if (whole) sideArch.labels.push_back({n, kBeside, 0, 0, 0});
                        else top.labels = {{0, side ? -5.0 : 1.0, 0, 0, side ? -5.0 : 1.0}};
                        if (!whole && side == 1) top.labels.push_back({n, -5, -2, -2, -5});
                        shapes = {sideArch, top};
                    } else {
                        // The right side arch from its joint down, the right top arch from the crown.
                        LabelledArc sideArch{arc.cx, arc.cy, Rs, arc.joint, arc.foot, 3, {}};
                        LabelledArc top{0, yt, Rt, 90, 90 - beta, 2, {{n, -2, 2, -2, -2}}};
                        sideArch.labels = {{0, kBeside, -1, -1, 0}, {n, kBeside, -1, -1, 0}};
                        values = {sideArch, top};
                        sideArch.labels = {{0, kBeside, 0, 0, 0}, {n, kBeside, 0, 0, 0}};
                        top.labels = {{0, 1, 0, 0, 1}};
                        shapes = {sideArch, top};
                    }
                    ExpectDiagramLabels(jm, whole, side, n, nodes, values, shapes, what);
                }
}

TEST(JmSupportedDrawing, TheArchLabelsItsFeetBesideTheirPointsAndItsCrownOnTheLeft) {
    // Type 1: each foot's value or displacement beside its point; the crown's
    // value one text height left and above (whole section: right and above),
    // or two below a point under the centre line, its displacement five left.
    const int n = 4;
    for (bool whole : {false, true})
        for (int side : {1, 0})
            for (double sign : {1.0, -1.0}) {
                CTunnelLiningData lining;
                CJmGongXing& jm = lining.m_JmGongXing;
                lining.m_nJieMianType = 1;
                jm.ZhiZuoSym = !whole;
                jm.RightGongAngle = whole ? 40 : jm.GongAngle;
                jm.m_fBiLi = 40;
                float yc = 0;
                jm.GetArcCentre(nullptr, &yc);
                const std::vector<double> nodes = MadeUpNodes(whole ? 2 : 1, n, sign);
                const double R = jm.GongR;
                const std::string what = std::string(whole ? "whole" : "half") + " side " + std::to_string(side) +
                                         " sign " + std::to_string(sign);
                std::vector<LabelledArc> values, shapes;
                if (!whole || side == 1) {
                    LabelledArc arch{0, yc, R, side ? 90 + jm.GongAngle : 90 - jm.GongAngle, 90, 0, {}};
                    arch.labels = {{0, kBeside, 0, 0, 0}};
                    if (side == 1) arch.labels.push_back({n, whole ? 1.0 : -1.0, 1, -2, -1});
                    values = {arch};
                    arch.labels = {{0, kBeside, 0, 0, 0}};
                    if (side == 1) arch.labels.push_back({n, -5, 1, -2, -5});
                    shapes = {arch};
                } else {
                    LabelledArc arch{0, yc, R, 90, 90 - jm.RightGongAngle, 1, {{n, kBeside, 0, 0, 0}}};
                    values = shapes = {arch};
                }
                ExpectDiagramLabels(jm, whole, side, n, nodes, values, shapes, what);
            }
}

TEST(JmSupportedDrawing, NodeValuesBeyondWhatADrawingHoldsStillDrawAtFinitePoints) {
    // A run may end with node values no drawing co-ordinate can take; the
    // diagrams and the deformed line stay on finite points all the same.
    struct Case {
        int component;  // -1: all six
        double value;
    } cases[] = {{0, 1e36}, {-1, 1e39}, {3, 1e100}, {4, -1e300}, {-1, 1.7e308}};
    for (const Case& c : cases)
        for (int type : {11, 10, 1})
            for (bool whole : {false, true}) {
                CTunnelLiningData lining;
                lining.m_HeZaiCanShu.m_bDuiCheng = !whole;
                CJmSupported& jm = Section(lining, type);
                jm.m_fBiLi = 40;
                const int n = 2, parts = (type == 1 ? 1 : 2) * (whole ? 2 : 1);
                std::vector<double> nodes(static_cast<std::size_t>(6 * parts * (n + 1)), 0.0);
                for (std::size_t i = 0; i < nodes.size(); ++i)
                    if (c.component < 0 || static_cast<int>(i % 6) == c.component) nodes[i] = c.value;
                for (int q = 0; q <= 7; ++q) {
                    auto d = CTunnelLiningData::NewDxf();
                    for (int side : {1, 0})
                        ASSERT_EQ(q < 7 ? jm.DrawNeiLi(d.get(), q, n, nodes.data(), side)
                                        : jm.DrawBianXing(d.get(), n, nodes.data(), side),
                                  0);
                    EXPECT_TRUE(AllFinite(*d)) << type << (whole ? " whole" : " half") << " diagram " << q << " "
                                               << c.value;
                }
            }
}
