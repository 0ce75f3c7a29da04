/*
 * Models a flat-bottomed horseshoe lining: a straight floor of half width B, two side arches of
 * radius R2 that rise from the floor ends to the widest points at height h2, and a top arch of
 * radius R3 over the crown. Small getters derive every dimension from the radii and angles on each
 * call, so the drawing and calculation methods see member edits at once. Setup gives the driver
 * three part integrators in the order floor, side arch, top arch, joined at two axis turns.
 * WriteSegments and the result diagrams read the parts in that same order, and CheckData rejects a
 * floor of no width.
 */
#include "lining/sections/jm_mati_pingdi.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "base/geometry.h"
#include "drawing/base_sgt.h"
#include "lining/engine/hezai.h"
#include "lining/engine/owner.h"
#include "lining/sections/arch_chain.h"
#include "lining/sections/section_drawing.h"

namespace {

constexpr float kPi = 3.1415927f;
// Multiplying by kDegree turns degrees into radians; the members hold degrees, and each call site
// converts to what its callee takes, e.g. degrees for DrawAxisArc, radians for DrawArcFaces.
constexpr float kDegree = kPi / 180;

}  // namespace

CJmMaTiPingDi::CJmMaTiPingDi() : CJmClosedHalf(false, false) {}

std::vector<kv::lining::RecordLine> CJmMaTiPingDi::OwnLines() {
    using namespace kv::lining;
    // Four record lines: floor, side arch, top arch, then the three arch thicknesses; WriteCanShu
    // writes the same eleven values in its own order.
    return {{Length("底板厚度(m)", m_fDiBanHouDu), Resistance("底板围岩弹抗系数(MN/m3)", m_fDiBanK)},
            {Length("侧拱半径(m)", m_fCeGongR), Angle("侧拱角度(度)", m_fCeGongJiao),
             Resistance("侧拱围岩弹抗系数(MN/m3)", m_fCeGongK)},
            {Length("顶拱半径(m)", m_fDingGongR), Angle("顶拱半中心角(度)", m_fDingGongBanJiao),
             Resistance("顶拱围岩弹抗系数(MN/m3)", m_fDingGongK)},
            {Length("侧拱拱脚厚度(m)", m_fCeGongJiaoHouDu), Length("顶拱拱脚厚度(m)", m_fDingGongJiaoHouDu),
             Length("顶拱拱顶厚度(m)", m_fGongDingHouDu)}};
}

int CJmMaTiPingDi::WriteCanShu(std::FILE* fp) {
    return kv::lining::WriteCanShuBlock(fp,
                                        {{"底板厚度：", m_fDiBanHouDu},
                                         {"侧拱半径：", m_fCeGongR},
                                         {"侧拱角度：", m_fCeGongJiao, "(度)"},
                                         {"顶拱半径：", m_fDingGongR},
                                         {"顶拱半中心角：", m_fDingGongBanJiao, "(度)"},
                                         {"侧拱拱脚厚度：", m_fCeGongJiaoHouDu},
                                         {"顶拱拱脚厚度：", m_fDingGongJiaoHouDu},
                                         {"顶拱拱顶厚度：", m_fGongDingHouDu},
                                         {"底板围岩弹抗系数：", m_fDiBanK, "(MN/m3)"},
                                         {"侧拱围岩弹抗系数：", m_fCeGongK, "(MN/m3)"},
                                         {"顶拱围岩弹抗系数：", m_fDingGongK, "(MN/m3)"}},
                                        m_fE);
}

// ---- geometry ---------------------------------------------------------------

float CJmMaTiPingDi::GetHalfWidthD() const { return m_fDingGongR * FSin(m_fDingGongBanJiao * kDegree); }

// Worked with the defaults: D = 3.5·sin75° ≈ 3.381 and the widening C = 6·(1 − cos30°) ≈ 0.804, so
// B ≈ 2.577.
float CJmMaTiPingDi::GetFloorHalfWidth() const {
    return GetHalfWidthD() - m_fCeGongR * (1 - FCos(m_fCeGongJiao * kDegree));
}

// The side arch, turned a2 up from the floor end at y 0 about its centre, reaches the centre's
// height at R2·sin a2; the defaults give 3.
float CJmMaTiPingDi::GetSideHeight() const { return m_fCeGongR * FSin(m_fCeGongJiao * kDegree); }

// Adds the top arch's rise; the defaults give 3 + 3.5·(1 − cos75°) ≈ 5.594.
float CJmMaTiPingDi::GetHeightTotal() const {
    return GetSideHeight() + m_fDingGongR * (1 - FCos(m_fDingGongBanJiao * kDegree));
}

void CJmMaTiPingDi::GetCentre(float* x, float* y, int sideArch) const {
    if (!x || !y) return;
    // Trace with the defaults: the side centre (R2 − D, h2) ≈ (2.619, 3) lies right of the axis,
    // so its 180° point is (−D, h2) and its 180° + a2 point is (−B, 0); the top centre at H − R3 ≈
    // 2.094 puts the top arch's 90° + a3 point at (−D, h2), where the side arch ends.
    if (sideArch) {
        *x = m_fCeGongR - GetHalfWidthD();
        *y = GetSideHeight();
    } else {
        *x = 0;
        *y = GetHeightTotal() - m_fDingGongR;
    }
}

int CJmMaTiPingDi::CheckData() const {
    // B ≤ 0, or B not a number, fails the test; the message prints D, the widening C = D − B and
    // B.
    const float B = GetFloorHalfWidth();
    // A floor of no width leaves the side arches crossing below the section.
    if (B > 0) return 0;
    tell_error1(kv::err::kDataError,
                "顶拱半宽%.3f(m)不大于侧拱加宽%.3f(m)，底板半宽%.3f(m)不大于0，不能构成断面，请修改数据再算！",
                GetHalfWidthD(), GetHalfWidthD() - B, B);
    return -1;
}

// Always returns 0; the box depends only on D and H, not on B or CheckData.
int CJmMaTiPingDi::GetExtent(CFRect& extent) {
    const float D = GetHalfWidthD();
    extent = CFRect{-D, 0, D, GetHeightTotal()};
    return 0;
}

// ---- calculation ---------------------------------------------------------------

kv::lining::DriverSetup CJmMaTiPingDi::Setup(int n) {
    const float B = GetFloorHalfWidth(), h2 = GetSideHeight(), D = GetHalfWidthD();
    const float R2 = m_fCeGongR, a2 = m_fCeGongJiao * kDegree;
    const float R3 = m_fDingGongR, a3 = m_fDingGongBanJiao * kDegree;
    const float ts = m_fCeGongJiaoHouDu, tt = m_fDingGongJiaoHouDu, t3 = m_fGongDingHouDu;
    kv::lining::DriverSetup setup;
    setup.header = kv::lining::DriverSetup::kTrialIndex;
    // The part order is fixed, and each entry pairs an integrator with its element length (the
    // part's length split into n) and rock coefficient. The lambdas copy the geometry now but read
    // the coefficients and floor thickness through this when called, so the object must outlive
    // the setup.
    setup.parts = {
        {[this, n, B, D](const int* nf, const int* mf, double* H, double* P, std::FILE* lg) {
             // The floor's loads are placed across the width from its end, D - B in from the edge.
             return CalDiBan(n, B, m_fDiBanHouDu, m_fDiBanK, nf, mf, H, P, 1, 0, D - B, lg);
         },
         static_cast<double>(B / n), "底板", m_fDiBanK},
        {[this, n, R2, ts, tt, a2](const int* nf, const int* mf, double* H, double* P, std::FILE* lg) {
             return CalCeGong(n, R2, ts, tt, a2, 0, m_fCeGongK, nf, mf, H, P, 1, kPi / 2, lg);
         },
         static_cast<double>(R2 * a2 / n), "侧拱", m_fCeGongK},
        {[this, n, R3, tt, t3, a3, h2](const int* nf, const int* mf, double* H, double* P, std::FILE* lg) {
             return CalDingGong(n, R3, tt, t3, a3, h2, 0, m_fDingGongK, nf, mf, H, P, 1, lg);
         },
         static_cast<double>(R3 * a3 / n), "顶拱", m_fDingGongK},
    };
    // Axis turns in radians. The floor is horizontal, and the side arch's tangent at its foot is
    // 90° − a2 off it. The side arch is vertical at its upper end, and the top arch's springing
    // tangent is 90° − a3 off that. The defaults give 60° and 15°.
    setup.joints = {static_cast<double>((90 - m_fCeGongJiao) * kDegree),
                    static_cast<double>((90 - m_fDingGongBanJiao) * kDegree)};
    // Both ends are symmetry cuts: the floor's centre and the crown.
    kv::lining::SetSymmetryCuts(setup);
    return setup;
}

int CJmMaTiPingDi::WriteSegments(int n, const double* nodes, std::FILE* report) {
    const float ts = m_fCeGongJiaoHouDu, tt = m_fDingGongJiaoHouDu;
    // Each part's thickness runs from the first value to the second: floor constant, side arch ts
    // to tt, top arch tt to t3, in the same part order as Setup.
    const kv::lining::SegmentPart parts[3] = {
        {"\n底板(从中心向左等分%d段):\n\n", -1, m_fDiBanK, m_fDiBanHouDu, m_fDiBanHouDu, 0, 0},
        {"\n侧拱(从拱脚向拱顶等分%d段):\n\n", -1, m_fCeGongK, ts, tt, 1, 1},
        {"\n顶拱(从拱脚向拱顶等分%d段):\n\n", -1, m_fDingGongK, tt, m_fGongDingHouDu, 2, 2},
    };
    return kv::lining::WriteSegmentParts(*this, n, nodes, parts, 3, report);
}

// ---- drawings -------------------------------------------------------------------

int CJmMaTiPingDi::DrawCentreLine(CBase_SGT* d, int polyline, float width) {
    if (!d) return -1;
    // Only the floor line is scaled here; the arcs go to DrawAxisArc in metres together with the
    // object.
    const float s = m_fBiLi, B = GetFloorHalfWidth();
    float sx = 0, sy = 0, cx = 0, cy = 0;
    GetCentre(&sx, &sy, 1);
    GetCentre(&cx, &cy, 0);
    const float a2 = m_fCeGongJiao, a3 = m_fDingGongBanJiao;
    auto arc = [&](float x, float y, float R, float from, float to) {
        kv::lining::DrawAxisArc(*this, d, polyline, width, x, y, R, from, to);
    };
    d->Push_ENV();
    d->SetCurStyle("HZ");
    if (polyline) d->Draw_Pline(-B * s, 0, B * s, 0, width, width);
    else d->Draw_Line(-B * s, 0, B * s, 0);
    // In degrees, the left arch sweeps 180 to 180 + a2 about its centre right of the axis, the
    // right arch mirrors it about (−sx, sy) over 360 − a2 to 360, and the top arch is symmetric
    // about 90.
    arc(sx, sy, m_fCeGongR, 180, 180 + a2);
    arc(-sx, sy, m_fCeGongR, 360 - a2, 360);
    arc(cx, cy, m_fDingGongR, 90 - a3, 90 + a3);
    d->Pop_ENV();
    return 0;
}

bool CJmMaTiPingDi::FaceMeetings(float sign, float* p1x, float* p1y, float* p2x, float* p2y) const {
    const float B = GetFloorHalfWidth();
    float sx = 0, sy = 0, cx = 0, cy = 0;
    GetCentre(&sx, &sy, 1);
    GetCentre(&cx, &cy, 0);
    const float y = sign * -m_fDiBanHouDu / 2;  // the inner face above the centre line, the outer below
    // Sign −1 gives the inner face at R − t/2, 1 the outer at R + t/2; the side face uses ts at
    // the floor and tt where it meets the top arch, matching the thickening DrawOutline draws.
    const float rFoot = m_fCeGongR + sign * m_fCeGongJiaoHouDu / 2;
    const float rTop = m_fCeGongR + sign * m_fDingGongJiaoHouDu / 2, r3 = m_fDingGongR + sign * m_fDingGongJiaoHouDu / 2;
    float qx = 0, qy = 0;
    // The segment runs from the axis leftwards to x = −20·B, and the side face is searched only
    // from π to 1.5π, so only the left foot is found.
    const int first = JH_GetInterPoint_LineSection_Arc(0, y, -20 * B, y, sx, sy, rFoot, kPi, 1.5f * kPi, p1x, p1y,
                                                       &qx, &qy, 0.00001f);
    const int second = JH_GetInterPoint_Arc_Arc(sx, sy, rTop, 2.8274333f, 4.712389f, cx, cy, r3, 1.5707964f,
                                                3.7699115f, p2x, p2y, &qx, &qy, 0.001f);
    // Each call returns a count of crossings; one or two counts as found, and the first crossing
    // written out is the one used.
    return (first == 1 || first == 2) && (second == 1 || second == 2);
}

int CJmMaTiPingDi::DrawOutline(CBase_SGT* d) {
    if (!d) return -1;
    kv::lining::BeginOutline(*this, d);
    const float s = m_fBiLi, h = m_fTextHeight, H = GetHeightTotal();
    const float R2 = m_fCeGongR, R3 = m_fDingGongR, a2 = m_fCeGongJiao, a3 = m_fDingGongBanJiao;
    const float ts = m_fCeGongJiaoHouDu, tt = m_fDingGongJiaoHouDu, t3 = m_fGongDingHouDu, tf = m_fDiBanHouDu;
    float sx = 0, sy = 0, cx = 0, cy = 0;
    GetCentre(&sx, &sy, 1);
    GetCentre(&cx, &cy, 0);
    // Two passes, inner face then outer; face 1 or 2 tells DrawArcFaces which face it draws.
    for (const float sign : {-1.0f, 1.0f}) {
        const int face = sign < 0 ? 1 : 2;
        float p1x = 0, p1y = 0, p2x = 0, p2y = 0;
        // Left half, radians: side arch from `foot` (at the floor) to `upper`, top arch from `spring` to π/2.
        float foot = kPi + a2 * kDegree, upper = kPi, spring = (90 + a3) * kDegree;
        // With both crossings, every arc is trimmed at the real face meetings so faces of
        // different thickness join exactly; otherwise the centre-line angles are kept.
        if (FaceMeetings(sign, &p1x, &p1y, &p2x, &p2y)) {
            foot = JH_GetAngle(sx, sy, p1x, p1y);
            upper = JH_GetAngle(sx, sy, p2x, p2y);
            spring = JH_GetAngle(cx, cy, p2x, p2y);
        } else {
            // The floor face through the side arch's foot at the floor's thickness.
            const float a = (180 + a2) * kDegree;
            p1x = sx + (R2 + sign * tf / 2) * std::cos(a);
            p1y = sy + (R2 + sign * tf / 2) * std::sin(a);
        }
        // The floor face runs from the left meeting to its mirror, so it is always symmetric.
        d->Draw_Line(p1x * s, p1y * s, -p1x * s, p1y * s);
        // The side arch thickens from ts at its foot to tt at its upper end, the top arch from tt to t3.
        DrawArcFaces(d, sx * s, sy * s, R2 * s, upper, foot, tt * s, ts * s, 50, face);
        // The right arch mirrors angles as π − θ, which also swaps its ends, so ts and tt change
        // places.
        DrawArcFaces(d, -sx * s, sy * s, R2 * s, kPi - foot, kPi - upper, ts * s, tt * s, 50, face);
        // The top arch is drawn as two halves that meet at the crown at π/2, each t3 there and tt
        // at its springing.
        DrawArcFaces(d, cx * s, cy * s, R3 * s, kPi / 2, spring, t3 * s, tt * s, 50, face);
        DrawArcFaces(d, cx * s, cy * s, R3 * s, kPi - spring, kPi / 2, tt * s, t3 * s, 50, face);
    }
    const float* as = m_fPartAs;
    // Part labels go at the origin, the crown (0, H) and the side arches' mid-angle point π + a2/2
    // about the left centre and its mirror, tilted ±a2/2; both side labels use m_fPartAs[2] and
    // [3].
    const float half = a2 / 2 * kDegree;
    const float mx = sx - R2 * std::cos(half), my = sy - R2 * std::sin(half);
    DrawLabel(d, 0, as[0], as[1], 0, 0, 30, 0);
    DrawLabel(d, 1, as[2], as[3], mx, my, h, a2 / 2);
    DrawLabel(d, 2, as[4], as[5], 0, H, 30, 0);
    DrawLabel(d, 3, as[2], as[3], -mx, my, h, -a2 / 2);
    d->Pop_ENV();
    return 0;
}

int CJmMaTiPingDi::DrawJsJt(CBase_SGT* d) {
    if (!d) return -1;
    kv::lining::BeginSketch(*this, d);
    d->SetCurColor("4");
    const float s = m_fBiLi, h = m_fTextHeight, B = GetFloorHalfWidth(), H = GetHeightTotal();
    const float a2 = m_fCeGongJiao, a3 = m_fDingGongBanJiao;
    const float ts = m_fCeGongJiaoHouDu, tt = m_fDingGongJiaoHouDu, t3 = m_fGongDingHouDu, tf = m_fDiBanHouDu;
    float sx = 0, sy = 0, cx = 0, cy = 0;
    GetCentre(&sx, &sy, 1);
    GetCentre(&cx, &cy, 0);
    using kv::lining::Format;
    // Radius marks point along each arc's mid-angle; the angle dimensions sweep 90 to 90 + a3
    // about the top centre and 180 to 180 + a2 about the left side centre.
    kv::lining::DrawRadiusMark(*this, d, sx, sy, m_fCeGongR, 180 + a2 / 2);
    kv::lining::DrawRadiusMark(*this, d, cx, cy, m_fDingGongR, 90 + a3 / 2);
    d->Draw_DimJiaoDu(cx * s, cy * s, 90, 90 + a3, Format("%.1f", a3).c_str(), h / 2);
    d->Draw_DimJiaoDu(sx * s, sy * s, 180, 180 + a2, Format("%.1f", a2).c_str(), h / 2);
    // The floor thickness is dimensioned at x = −B/2 across y = ±tf/2, the crown's across H ±
    // t3/2.
    DrawDimension(d, -B / 2 * s, tf / 2 * s, -B / 2 * s, -tf / 2 * s, tf, 2 * h, 2 * h / 3, h, 1);
    DrawDimension(d, 0, (H - t3 / 2) * s, 0, (H + t3 / 2) * s, t3, 2 * h, 2 * h / 3, h, 0);
    // The foot thickness along the floor's inner face, the springing thickness across the springing.
    float qx = 0, qy = 0, ix = 0, iy = 0, ox = 0, oy = 0;
    // ts is measured between the inner and outer side faces, both cut on the floor's inner face y
    // = tf/2; if either crossing is missing, the dimension is skipped.
    const float y = tf / 2;
    if (JH_GetInterPoint_LineSection_Arc(0, y, -20 * B, y, sx, sy, m_fCeGongR - ts / 2, kPi, 1.5f * kPi, &ix, &iy,
                                         &qx, &qy, 0.00001f) > 0 &&
        JH_GetInterPoint_LineSection_Arc(0, y, -20 * B, y, sx, sy, m_fCeGongR + ts / 2, kPi, 1.5f * kPi, &ox, &oy,
                                         &qx, &qy, 0.00001f) > 0)
        DrawDimension(d, ix * s, iy * s, ox * s, oy * s, ts, 2 * h, 2 * h / 3, h, 0);
    float px = 0, py = 0;
    // tt is measured between the inner and the outer side-to-top meetings; the floor meetings land
    // in px, py and are not used.
    if (FaceMeetings(-1, &px, &py, &ix, &iy) && FaceMeetings(1, &px, &py, &ox, &oy))
        DrawDimension(d, ix * s, iy * s, ox * s, oy * s, tt, 2 * h, 2 * h / 3, h, 0);
    d->Pop_ENV();
    return 0;
}

int CJmMaTiPingDi::DrawGuanJiang(CBase_SGT* d) {
    // A null drawing returns 0 here, where the other drawings return −1.
    if (!d) return 0;
    float sx = 0, sy = 0, cx = 0, cy = 0;
    GetCentre(&sx, &sy, 1);
    GetCentre(&cx, &cy, 0);
    const float a2 = m_fCeGongJiao, a3 = m_fDingGongBanJiao;
    // The crown grout is drawn before the load check, so it appears even when there is no other
    // grouting pressure.
    DrawTopGrout(d, cx, cy, m_fDingGongR + m_fGongDingHouDu / 2, a3, a3, 1);
    const CHeZaiCanShu* loads = GetHeZai();
    if (!loads || loads->m_fQiTaGuanJiang < 0.001f) return 0;
    const float p = loads->m_fQiTaGuanJiang;
    // e is the arrow length in metres: the pressure scaled by m_fHeZaiBiLi percent, e.g. p = 0.2
    // at 50 gives 0.1.
    const float e = p * m_fHeZaiBiLi / 100, s = m_fBiLi, th = m_fTextHeight, B = GetFloorHalfWidth();
    const float tf = m_fDiBanHouDu;
    d->Push_ENV();
    d->SetCurStyle("HZ");
    d->SetCurColor("3");
    const float below = -tf / 2 - e;
    d->Draw_Line(-B * s, below * s, B * s, below * s);
    // Arrows are three text heights apart on paper; the loop stops short of B, so the extra arrow
    // closes the right end.
    const float step = 3 * th / s;
    for (float x = -B; x < B; x += step) d->DrawLineArrow(x * s, below * s, x * s, -tf / 2 * s);
    d->DrawLineArrow(B * s, below * s, B * s, -tf / 2 * s);
    d->Draw_Text(-2 * th, below * s + 1.5f * th, th, 0, kv::lining::Format("%.1f", p).c_str());
    // The side arch's face at the mean of its two thicknesses.
    const float rs = m_fCeGongR + (m_fCeGongJiaoHouDu + m_fDingGongJiaoHouDu) / 4;
    // The right arch is loaded about (−sx, sy) over 360 − a2 to 360, the left about (sx, sy) over
    // 180 to 180 + a2.
    kv::lining::DrawArrowsOntoArc(*this, d, -sx, sy, rs, e, 360 - a2, 360);
    kv::lining::DrawArrowsOntoArc(*this, d, sx, sy, rs, e, 180, 180 + a2);
    d->Pop_ENV();
    return 0;
}

int CJmMaTiPingDi::DrawNeiLi(CBase_SGT* d, int q, int n, const double* results, int side) {
    if (!d || !results || n < 1 || q < 0 || q > 6) return -1;
    float sx = 0, sy = 0, cx = 0, cy = 0;
    GetCentre(&sx, &sy, 1);
    GetCentre(&cx, &cy, 0);
    const float a2 = m_fCeGongJiao, a3 = m_fDingGongBanJiao, m = side ? 1.0f : -1.0f;
    kv::lining::BeginDiagram(*this, d);
    int c = 0, o = 0;
    float f = 0;
    // results holds three blocks of 6·(n + 1) doubles: floor, side arch, top arch. GetDiagramInfo
    // gives c, the column within each node's six values, so offsetting the first block shifts all
    // three alike.
    GetDiagramInfo(q, &c, &f, &o);
    const double* floor = results + c;
    const double* arch = floor + 6 * (n + 1);
    const double* crown = arch + 6 * (n + 1);
    DrawFloorValue(d, q, n, floor, 0, GetFloorHalfWidth(), f, m_fDiBanK, side, o, 1);
    // side 1 draws the left half about (sx, sy), 0 the right about (−sx, sy); the side arch runs
    // from its upper end down to its foot.
    const float foot = side ? 180 + a2 : 360 - a2, top = side ? 180 : 360;
    DrawArcValue(d, q, n, arch, m * sx, sy, m_fCeGongR, top, foot, f, m_fCeGongK, side, o, 0);
    DrawArcValue(d, q, n, crown, cx, cy, m_fDingGongR, 90, side ? 90 + a3 : 90 - a3, f, m_fDingGongK, side, o,
                 side ? 1 : 5);
    return 0;
}

int CJmMaTiPingDi::DrawBianXing(CBase_SGT* d, int n, const double* results, int side) {
    if (!d || !results || n < 1) return -1;
    float sx = 0, sy = 0, cx = 0, cy = 0;
    GetCentre(&sx, &sy, 1);
    GetCentre(&cx, &cy, 0);
    const float a2 = m_fCeGongJiao, a3 = m_fDingGongBanJiao, m = side ? 1.0f : -1.0f;
    kv::lining::BeginDiagram(*this, d);
    float f = 0;
    // Only quantity 4's scale is taken; the blocks are read from their starts with no column
    // offset.
    GetDiagramInfo(4, nullptr, &f, nullptr);
    const double* arch = results + 6 * (n + 1);
    const double* crown = arch + 6 * (n + 1);
    DrawFloorBianXing(d, results, n, 0, GetFloorHalfWidth(), f, side);
    const float foot = side ? 180 + a2 : 360 - a2, top = side ? 180 : 360;
    DrawArcBianXing(d, arch, n, m * sx, sy, m_fCeGongR, top, foot, f, side, 1);
    DrawArcBianXing(d, crown, n, cx, cy, m_fDingGongR, 90, side ? 90 + a3 : 90 - a3, f, side, side ? 3 : 6);
    return 0;
}

int CJmMaTiPingDi::DrawDiZhen(CBase_SGT* d, int e, int n, int side) {
    if (!d || n < 1 || e < 0 || e > 2) return -1;
    float sx = 0, sy = 0, cx = 0, cy = 0;
    GetCentre(&sx, &sy, 1);
    GetCentre(&cx, &cy, 0);
    const float a2 = m_fCeGongJiao, a3 = m_fDingGongBanJiao, m = side ? 1.0f : -1.0f;
    const float ts = m_fCeGongJiaoHouDu, tt = m_fDingGongJiaoHouDu, t3 = m_fGongDingHouDu;
    const float B = GetFloorHalfWidth(), D = GetHalfWidthD(), h2 = GetSideHeight();
    // The arches set the scale; the floor's thickness does not take part in it.
    const float g = DiZhenScale(e, std::max({ts, tt, t3}), B);
    kv::lining::BeginDiZhen(*this, d, side);
    DrawDiZhenFloor(d, 0, B, DiZhenValue(e, m_fDiBanHouDu), g, side);
    const float foot = side ? 180 + a2 : 360 - a2, top = side ? 180 : 360;
    // Each arc also gets its start point on the drawn side: the floor end (∓B, 0) for the side
    // arch and the springing (∓D, h2) for the top arch.
    DrawDiZhenArc(d, e, n, m * sx, sy, m_fCeGongR, top, foot, ts, tt, g, -m * B, 0, 1);
    DrawDiZhenArc(d, e, n, cx, cy, m_fDingGongR, 90, side ? 90 + a3 : 90 - a3, tt, t3, g, -m * D, h2, side);
    d->Pop_ENV();
    // Returns 1 when drawn, where the other drawings return 0.
    return 1;
}
