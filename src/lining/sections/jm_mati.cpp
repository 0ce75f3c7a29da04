/*
 * Describes a closed section of three circular arcs: an invert centred at (0, R1), two side arcs
 * each turning through the side angle, and a top arch whose radius follows from the half width.
 * GetGeometry derives every centre, width and height from the record, and the calculation and each
 * drawing recompute it from there. Setup hands the arcs to the shared arch-chain driver, and
 * PartAxes gives the drawing helpers each part's arc on either side. Angles are stored in degrees
 * and become radians through kDegree.
 */
#include "lining/sections/jm_mati.h"

#include <algorithm>
#include <cmath>

#include "base/geometry.h"
#include "drawing/base_sgt.h"
#include "lining/engine/hezai.h"
#include "lining/engine/owner.h"
#include "lining/sections/section_drawing.h"

namespace {

constexpr float kPi = 3.1415927f;
// Radians per degree; Degrees divides by it to go back.
constexpr float kDegree = kPi / 180;

float Degrees(float radians) { return radians / kDegree; }

}  // namespace

CJmMaTi::CJmMaTi() : CJmClosedHalf(false, false) {}

std::vector<kv::lining::RecordLine> CJmMaTi::OwnLines() {
    using namespace kv::lining;
    // The top arch has no radius field because GetGeometry derives it.
    return {{Length("底拱半径(m)", m_fDiGongR), Angle("底拱半中心角(度)", m_fDiGongBanJiao), Length("底拱厚度(m)", m_fDiGongHouDu),
             Resistance("底拱围岩弹抗系数(MN/m3)", m_fDiGongK)},
            {Length("侧拱半径(m)", m_fCeGongR), Angle("侧拱角度(度)", m_fCeGongJiao), Length("侧拱厚度(m)", m_fCeGongHouDu),
             Resistance("侧拱围岩弹抗系数(MN/m3)", m_fCeGongK)},
            {Angle("顶拱半中心角(度)", m_fDingGongBanJiao), Length("顶拱拱顶厚度(m)", m_fGongDingHouDu),
             Resistance("顶拱围岩弹抗系数(MN/m3)", m_fDingGongK)}};
}

int CJmMaTi::WriteCanShu(std::FILE* fp) {
    return kv::lining::WriteCanShuBlock(fp,
                                        {{"底拱半径：", m_fDiGongR},
                                         {"底拱半中心角：", m_fDiGongBanJiao, "(度)"},
                                         {"底拱厚度：", m_fDiGongHouDu},
                                         {"侧拱半径：", m_fCeGongR},
                                         {"侧拱角度：", m_fCeGongJiao, "(度)"},
                                         {"侧拱厚度：", m_fCeGongHouDu},
                                         {"顶拱半中心角：", m_fDingGongBanJiao, "(度)"},
                                         {"顶拱拱顶厚度：", m_fGongDingHouDu},
                                         {"底拱围岩弹抗系数：", m_fDiGongK, "(MN/m3)"},
                                         {"侧拱围岩弹抗系数：", m_fCeGongK, "(MN/m3)"},
                                         {"顶拱围岩弹抗系数：", m_fDingGongK, "(MN/m3)"}},
                                        m_fE);
}

// ---- geometry ---------------------------------------------------------------

MaTiGeometry CJmMaTi::GetGeometry() const {
    // Worked example with R1 = 10, a1 = 30°, R2 = 3, a2 = 60°, a3 = 60°: B = 5, h1 = 1.340, C =
    // 1.5, h2 = 2.598, D = 6.5, R3 = 7.506, h3 = 3.753, F = 3.938, H = 7.691, xc2 = −3.5, yc3 =
    // 0.185.
    const float R1 = m_fDiGongR, R2 = m_fCeGongR;
    const float a1 = m_fDiGongBanJiao * kDegree, a2 = m_fCeGongJiao * kDegree, a3 = m_fDingGongBanJiao * kDegree;
    MaTiGeometry g;
    // The half chord of the invert; the side arc starts at its ends, at height h1.
    g.B = R1 * FSin(a1);
    g.h1 = R1 * (1 - FCos(a1));
    // C is the side arc's horizontal reach, so D = B + C is the half width where the top arch
    // springs.
    g.C = R2 * (1 - FCos(a2));
    g.h2 = R2 * FSin(a2);
    g.D = g.B + g.C;
    // The top radius is chosen so that its half angle spans the half width D. A half angle of 0
    // leaves no radius, which CheckData tests.
    g.R3 = g.D / FSin(a3);
    g.h3 = g.R3 * (1 - FCos(a3));
    g.F = g.h1 + g.h2;
    g.H = g.F + g.h3;
    g.xc1 = 0;
    g.yc1 = R1;
    // The left side arc's centre; the right one is at −xc2. In the example, −3.5 − 3 = −6.5 = −D.
    g.xc2 = R2 - g.D;
    g.yc2 = g.F;
    g.xc3 = 0;
    // Places the top centre so the arch meets height F at x = ±D.
    g.yc3 = g.F - g.R3 * FCos(a3);
    return g;
}

int CJmMaTi::CheckData() const {
    // The top arch spans the half width with its half angle: no angle, no radius.
    return kv::lining::ArcAngleUsable(m_fDingGongBanJiao, "顶拱半中心角", "顶拱") ? 0 : -1;
}

int CJmMaTi::GetExtent(CFRect& extent) {
    const MaTiGeometry g = GetGeometry();
    // The centre line spans ±D and reaches H at the crown.
    extent = CFRect{-g.D, 0, g.D, g.H};
    return 0;
}

// ---- calculation ---------------------------------------------------------------

kv::lining::DriverSetup CJmMaTi::Setup(int n) {
    const MaTiGeometry g = GetGeometry();
    kv::lining::ArchChain chain;
    chain.R1 = m_fDiGongR;
    chain.a1 = m_fDiGongBanJiao * kDegree;
    chain.t1 = m_fDiGongHouDu;
    chain.k1 = m_fDiGongK;
    // The side arch rises from the invert's end until its tangent is vertical.
    chain.R2 = m_fCeGongR;
    chain.a2 = m_fCeGongJiao * kDegree;
    chain.t2 = m_fCeGongHouDu;
    chain.y2 = g.h1;
    chain.k2 = m_fCeGongK;
    // y2 = h1 starts the side arc where the invert ends.
    chain.end2 = kPi / 2;
    // The top arch springs with the side arch's thickness.
    chain.R3 = g.R3;
    chain.a3 = m_fDingGongBanJiao * kDegree;
    chain.tSpring = m_fCeGongHouDu;
    chain.tCrown = m_fGongDingHouDu;
    // The top arch starts at F, the height where the side arc ends.
    chain.y3 = g.F;
    chain.k3 = m_fDingGongK;
    // Joint angles come from the degree inputs. The example gives 90 − (30 + 60) = 0 and 90 − 60 =
    // 30 degrees.
    chain.joints[0] = (90 - (m_fDiGongBanJiao + m_fCeGongJiao)) * kDegree;
    chain.joints[1] = (90 - m_fDingGongBanJiao) * kDegree;
    kv::lining::DriverSetup setup = kv::lining::ArchChainSetup(*this, n, chain);
    setup.header = kv::lining::DriverSetup::kTrialIndex;
    return setup;
}

// All three parts are always written. The top arch's thickness goes from the side arch's at the
// springing to the crown thickness.
int CJmMaTi::WriteSegments(int n, const double* nodes, std::FILE* report) {
    const kv::lining::SegmentPart parts[3] = {
        {"\n底拱(从中心向左等分%d段):\n\n", -1, m_fDiGongK, m_fDiGongHouDu, m_fDiGongHouDu, 0, 0},
        {"\n侧拱(从下向上等分%d段):\n\n", -1, m_fCeGongK, m_fCeGongHouDu, m_fCeGongHouDu, 1, 1},
        {"\n顶拱(从拱脚向拱顶等分%d段):\n\n", -1, m_fDingGongK, m_fCeGongHouDu, m_fGongDingHouDu, 2, 2},
    };
    return kv::lining::WriteSegmentParts(*this, n, nodes, parts, 3, report);
}

// ---- drawings -------------------------------------------------------------------

void CJmMaTi::PartAxes(const MaTiGeometry& g, int side, kv::lining::ArcAxis axes[3]) const {
    // Arc angles in degrees, each running from the part's start to its end. Side 1 turns the other
    // way from 270 and 90 and uses the +xc2 side centre, side 0 the mirrored one. The last field
    // is the part's coefficient.
    const float a1 = m_fDiGongBanJiao, a2 = m_fCeGongJiao, a3 = m_fDingGongBanJiao;
    if (side) {
        axes[0] = {0, g.yc1, m_fDiGongR, 270, 270 - a1, m_fDiGongK};
        axes[1] = {g.xc2, g.yc2, m_fCeGongR, 180 + a2, 180, m_fCeGongK};
        axes[2] = {0, g.yc3, g.R3, 90 + a3, 90, m_fDingGongK};
    } else {
        axes[0] = {0, g.yc1, m_fDiGongR, 270, 270 + a1, m_fDiGongK};
        axes[1] = {-g.xc2, g.yc2, m_fCeGongR, -a2, 0, m_fCeGongK};
        axes[2] = {0, g.yc3, g.R3, 90 - a3, 90, m_fDingGongK};
    }
}

// Draws both side arcs and the full invert and top arch, with no validity check beyond the drawing
// pointer.
int CJmMaTi::DrawCentreLine(CBase_SGT* d, int polyline, float width) {
    if (!d) return -1;
    const MaTiGeometry g = GetGeometry();
    auto arc = [&](float cx, float cy, float R, float from, float to) {
        kv::lining::DrawAxisArc(*this, d, polyline, width, cx, cy, R, from, to);
    };
    const float a1 = m_fDiGongBanJiao, a2 = m_fCeGongJiao, a3 = m_fDingGongBanJiao;
    d->Push_ENV();
    d->SetCurStyle("HZ");
    arc(0, g.yc1, m_fDiGongR, 270 - a1, 270 + a1);
    arc(g.xc2, g.yc2, m_fCeGongR, 180, 180 + a2);
    arc(-g.xc2, g.yc2, m_fCeGongR, 360 - a2, 360);
    arc(0, g.yc3, g.R3, 90 - a3, 90 + a3);
    d->Pop_ENV();
    return 0;
}

bool CJmMaTi::FaceMeetings(const MaTiGeometry& g, float sign, float* p1x, float* p1y, float* p2x,
                           float* p2y) const {
    // Sign −1 gives the inner faces and +1 the outer ones. The top face is offset by half the side
    // arch's thickness, matching the springing thickness in Setup.
    const float r1 = m_fDiGongR + sign * m_fDiGongHouDu / 2, r2 = m_fCeGongR + sign * m_fCeGongHouDu / 2;
    const float r3 = g.R3 + sign * m_fCeGongHouDu / 2;
    float qx = 0, qy = 0;
    const int first = JH_GetInterPoint_Arc_Arc(0, g.yc1, r1, kPi, 1.5f * kPi, g.xc2, g.yc2, r2, kPi, 1.5f * kPi, p1x,
                                               p1y, &qx, &qy, 0.00001f);
    const int second = JH_GetInterPoint_Arc_Arc(g.xc2, g.yc2, r2, 2.8274333f, 4.712389f, 0, g.yc3, r3, 1.5707964f,
                                                3.7699115f, p2x, p2y, &qx, &qy, 0.001f);
    // True only when both intersections return 1 or 2; otherwise the outputs are not to be used.
    return (first == 1 || first == 2) && (second == 1 || second == 2);
}

int CJmMaTi::DrawOutline(CBase_SGT* d) {
    if (!d) return -1;
    const MaTiGeometry g = GetGeometry();
    kv::lining::BeginOutline(*this, d);
    const float s = m_fBiLi;
    const float R1 = m_fDiGongR, R2 = m_fCeGongR;
    const float t1 = m_fDiGongHouDu, t2 = m_fCeGongHouDu, t3 = m_fGongDingHouDu;
    const float a1 = m_fDiGongBanJiao, a2 = m_fCeGongJiao, a3 = m_fDingGongBanJiao;
    for (const float sign : {-1.0f, 1.0f}) {
        float p1x = 0, p1y = 0, p2x = 0, p2y = 0;
        // The side arch's and top arch's face angles on the right half (radians).
        float invertFrom = 270 - a1, sideFrom = -a2 * kDegree, sideTo = 0, topLeft = (90 + a3) * kDegree;
        // When the faces do not meet, the nominal axis angles above stay in use.
        if (FaceMeetings(g, sign, &p1x, &p1y, &p2x, &p2y)) {
            invertFrom = Degrees(JH_GetAngle(0, g.yc1, p1x, p1y));
            sideFrom = kPi - JH_GetAngle(g.xc2, g.yc2, p1x, p1y);
            sideTo = kPi - JH_GetAngle(g.xc2, g.yc2, p2x, p2y);
            topLeft = JH_GetAngle(0, g.yc3, p2x, p2y);
        }
        // Draws the invert symmetrically about 270: a start of 240 ends at 300.
        d->Draw_Arc(0, R1 * s, (R1 + sign * t1 / 2) * s, invertFrom, 540 - invertFrom);
        DrawArcPair(d, -g.xc2, g.yc2, R2, 0, g.yc3, g.R3, sideTo, sideFrom, topLeft, t2, t2, t3, sign < 0 ? 1 : 2);
    }
    const float* as = m_fPartAs;
    const float h = m_fTextHeight, half = a2 / 2 * kDegree;
    // Puts the side arch's label at its mid angle on the left arc.
    const float mx = g.xc2 - R2 * std::cos(half), my = g.yc2 - R2 * std::sin(half);
    DrawLabel(d, 0, as[0], as[1], 0, 0, 30, 0);
    DrawLabel(d, 1, as[2], as[3], mx, my, h, a2 / 2);
    DrawLabel(d, 2, as[4], as[5], 0, g.H, 30, 0);
    DrawLabel(d, 3, as[2], as[3], -mx, my, h, -a2 / 2);
    d->Pop_ENV();
    return 0;
}

// Draws radius marks, angle dimensions and thickness dimensions. The side thickness is measured
// between the inner and outer faces' side-top meeting points and is drawn only when both are
// found; px and py only hold the other meeting point.
int CJmMaTi::DrawJsJt(CBase_SGT* d) {
    // A crown angle that gives no arch gives it no radius to draw with.
    if (!d || !kv::lining::ArcAngleMakesArc(m_fDingGongBanJiao)) return -1;
    const MaTiGeometry g = GetGeometry();
    kv::lining::BeginSketch(*this, d);
    d->SetCurColor("4");
    const float s = m_fBiLi, h = m_fTextHeight;
    const float R1 = m_fDiGongR, R2 = m_fCeGongR;
    const float a1 = m_fDiGongBanJiao, a2 = m_fCeGongJiao, a3 = m_fDingGongBanJiao;
    const float t1 = m_fDiGongHouDu, t2 = m_fCeGongHouDu, t3 = m_fGongDingHouDu;
    using kv::lining::Format;
    // Only the invert radius may be longer than the section is high.
    kv::lining::DrawRadiusMark(*this, d, 0, g.yc1, R1, 270 - a1 / 2, 1);
    kv::lining::DrawRadiusMark(*this, d, g.xc2, g.yc2, R2, 180 + a2 / 2, 0);
    kv::lining::DrawRadiusMark(*this, d, 0, g.yc3, g.R3, 90 + a3 / 2, 0);
    d->Draw_DimJiaoDu(0, g.yc1 * s, 270 - a1, 270, Format("%.1f", a1).c_str(), h / 2);
    d->Draw_DimJiaoDu(g.xc2 * s, g.yc2 * s, 180, 180 + a2, Format("%.1f", a2).c_str(), h / 2);
    d->Draw_DimJiaoDu(0, g.yc3 * s, 90, 90 + a3, Format("%.1f", a3).c_str(), h / 2);
    DrawDimension(d, 0, t1 / 2 * s, 0, -t1 / 2 * s, t1, 2 * h, 2 * h / 3, h, 1);
    DrawDimension(d, 0, (g.H - t3 / 2) * s, 0, (g.H + t3 / 2) * s, t3, 2 * h, 2 * h / 3, h, 0);
    float ix = 0, iy = 0, ox = 0, oy = 0, px = 0, py = 0;
    if (FaceMeetings(g, -1, &px, &py, &ix, &iy) && FaceMeetings(g, 1, &px, &py, &ox, &oy))
        DrawDimension(d, ix * s, iy * s, ox * s, oy * s, t2, 2 * h, 2 * h / 3, h, 0);
    d->Pop_ENV();
    return 0;
}

int CJmMaTi::DrawGuanJiang(CBase_SGT* d) {
    // Returns 0 in every case, so callers cannot tell whether anything was drawn.
    if (!d) return 0;
    const MaTiGeometry g = GetGeometry();
    const float a1 = m_fDiGongBanJiao, a2 = m_fCeGongJiao, a3 = m_fDingGongBanJiao;
    DrawTopGrout(d, 0, g.yc3, g.R3 + m_fGongDingHouDu / 2, a3, a3, 1);
    const CHeZaiCanShu* loads = GetHeZai();
    // The top grout is always drawn; other grout needs at least 0.001.
    if (!loads || loads->m_fQiTaGuanJiang < 0.001f) return 0;
    const float p = loads->m_fQiTaGuanJiang;
    const float e = p * m_fHeZaiBiLi / 100, s = m_fBiLi, th = m_fTextHeight;
    d->Push_ENV();
    d->SetCurStyle("HZ");
    d->SetCurColor("3");
    // Arrows point onto the outer faces of the invert and both side arcs, with length e =
    // p·m_fHeZaiBiLi/100.
    const float R1 = m_fDiGongR + m_fDiGongHouDu / 2, R2 = m_fCeGongR + m_fCeGongHouDu / 2;
    kv::lining::DrawArrowsOntoArc(*this, d, 0, g.yc1, R1, e, 270 - a1, 270 + a1);
    // m_fDiGongR − R1 is −t1/2, so the label sits below the invert's outer face by e.
    d->Draw_Text(-2 * th, (m_fDiGongR - R1 - e) * s + 1.5f * th, th, 0, kv::lining::Format("%.1f", p).c_str());
    kv::lining::DrawArrowsOntoArc(*this, d, -g.xc2, g.yc2, R2, e, 360 - a2, 360);
    kv::lining::DrawArrowsOntoArc(*this, d, g.xc2, g.yc2, R2, e, 180, 180 + a2);
    d->Pop_ENV();
    return 0;
}

int CJmMaTi::DrawNeiLi(CBase_SGT* d, int q, int n, const double* results, int side) {
    if (!d || !results || n < 1 || q < 0 || q > 6) return -1;
    const MaTiGeometry g = GetGeometry();
    kv::lining::BeginDiagram(*this, d);
    kv::lining::ArcAxis axes[3];
    PartAxes(g, side, axes);
    // The chain helper walks the three parts using the axes chosen for this side.
    kv::lining::DrawArchChainNeiLi(*this, d, q, n, results, side, axes);
    return 0;
}

int CJmMaTi::DrawBianXing(CBase_SGT* d, int n, const double* results, int side) {
    if (!d || !results || n < 1) return -1;
    const MaTiGeometry g = GetGeometry();
    kv::lining::BeginDiagram(*this, d);
    kv::lining::ArcAxis axes[3];
    PartAxes(g, side, axes);
    kv::lining::DrawArchChainBianXing(*this, d, n, results, side, axes);
    return 0;
}

int CJmMaTi::DrawDiZhen(CBase_SGT* d, int e, int n, int side) {
    if (!d || n < 1 || e < 0 || e > 2) return -1;
    const MaTiGeometry g = GetGeometry();
    const float t1 = m_fDiGongHouDu, t2 = m_fCeGongHouDu, t3 = m_fGongDingHouDu;
    if (side) {
        d->SetCurColor("7");
        DrawCentreLine(d, 1, 0.2f * m_fTextHeight);
    }
    d->SetCurColor("3");
    kv::lining::ArcAxis axes[3];
    PartAxes(g, side, axes);
    // Thickness at each end of each part; the top arch runs from t2 at the springing to t3 at the
    // crown.
    const float ends[3][2] = {{t1, t1}, {t2, t2}, {t2, t3}};
    // Returns 1 after drawing and −1 for bad input.
    kv::lining::DrawArchChainDiZhen(*this, d, e, n, side, axes, ends, g.B);
    return 1;
}
