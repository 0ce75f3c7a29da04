// The rigid frame's result drawings: scheme, displacements, M, V, N, steel and
// the sheet of all six, in the members' millimetre co-ordinates.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/geometry.h"
#include "base/globals.h"
#include "base/textio.h"
#include "drawing/base_sgt.h"
#include "members/beams/gj_frm.h"
#include "platform/paths.h"
#include "platform/services.h"

namespace {

// Single-precision π, used for the arc angles and for the quarter turn to a member's normal.
constexpr float kPi = 3.14159265358979f;

// Radians to degrees, because the arc and arc-text drawing calls take degrees: kPi / 2 gives 90.
float Deg(float a) { return a * 180.0f / kPi; }

}  // namespace

// ---------------------------------------------------------------- a member

void CGjGouJian::ArcAngles(float& r, float& a1, float& a2) const {
    // The radius is measured to the first end only; of the second end only its direction from the
    // centre is used.
    r = get_dist(m_fXc, m_fYc, m_fX1, m_fY1);
    a1 = std::atan2(m_fY1 - m_fYc, m_fX1 - m_fXc);
    a2 = std::atan2(m_fY2 - m_fYc, m_fX2 - m_fXc);
    // atan2 gives angles in (-π, π]. Raising a2 makes the arc run counter-clockwise from end 1 to
    // end 2 with a2 - a1 in [0, 2π). Example: a1 = 170° and a2 = -170° becomes a2 = 190°, a 20°
    // arc.
    if (a2 < a1) a2 += 2 * kPi;
}

void CGjGouJian::StationPoint(int i, float& x, float& y) const {
    // Stations split the member into eight equal parts: i = 0 is end 1, i = 4 the middle and i = 8
    // end 2. On an arc the split is by angle, not along the chord.
    const float f = static_cast<float>(i) / 8.0f;
    if (!IsArc()) {
        x = m_fX1 + f * (m_fX2 - m_fX1);
        y = m_fY1 + f * (m_fY2 - m_fY1);
        return;
    }
    float r, a1, a2;
    ArcAngles(r, a1, a2);
    // The angle is interpolated, so station 4 of a 90° arc sits 45° along it.
    const float a = a1 + f * (a2 - a1);
    x = m_fXc + r * std::cos(a);
    y = m_fYc + r * std::sin(a);
}

void CGjGouJian::DrawMember(CBase_SGT* d, float x0, float y0) const {
    // The end circles scale with the text height: text 250 mm high gives circles of radius 75 mm.
    const float rc = 0.3f * m_fTextHeight;
    d->Draw_Circle(m_fX1 + x0, m_fY1 + y0, rc);
    d->Draw_Circle(m_fX2 + x0, m_fY2 + y0, rc);
    if (!IsArc()) {
        d->Draw_Line(m_fX1 + x0, m_fY1 + y0, m_fX2 + x0, m_fY2 + y0);
        return;
    }
    float r, a1, a2;
    ArcAngles(r, a1, a2);
    d->Draw_Arc(m_fXc + x0, m_fYc + y0, r, Deg(a1), Deg(a2));
}

void CGjGouJian::DrawLabel(CBase_SGT* d, float x0, float y0) const {
    const float th = m_fTextHeight;
    const std::string size = sprintf_gbk("%.0f*%.0f", m_fB, m_fH);
    if (!IsArc()) {
        // The name is the member's index and its chord length, e.g. 3-6000. It stands 0.2 text
        // heights off the axis, and the size stands 1.2 heights off on the other side.
        const std::string name = sprintf_gbk("%d-%.0f", m_nIndex, GetLength());
        d->Draw_Text_Along_Line(m_fX1 + x0, m_fY1 + y0, m_fX2 + x0, m_fY2 + y0, 7, 3, name.c_str(), th, 0.2f * th);
        d->Draw_Text_Along_Line(m_fX1 + x0, m_fY1 + y0, m_fX2 + x0, m_fY2 + y0, 7, 3, size.c_str(), th, -1.2f * th);
        return;
    }
    float r, a1, a2;
    ArcAngles(r, a1, a2);
    // On an arc the printed length is the arc length, the angle span times the radius: a quarter
    // circle of radius 4000 prints 6283.
    const std::string name = sprintf_gbk("%d-%.0f", m_nIndex, (a2 - a1) * r);
    d->Draw_Text_Along_Arc(m_fXc + x0, m_fYc + y0, r, Deg(a1), Deg(a2), 8, 3, name.c_str(), th, 0.2f * th);
    d->Draw_Text_Along_Arc(m_fXc + x0, m_fYc + y0, r, Deg(a1), Deg(a2), 8, 3, size.c_str(), th, -1.2f * th);
}

// Moments (sign -1 across the member, +1 on an arc's radius) and shears
// (+1 across, -1 on the radius), joined to the member's ends in colour 7.
void CGjGouJian::DrawCurve(CBase_SGT* d, float x0, float y0, const float* values, float scale, float sign) const {
    float px[kGjStations], py[kGjStations];
    if (!IsArc()) {
        // The offset direction is the member direction turned a quarter turn counter-clockwise.
        // With sign -1, moments plot on the opposite side of that normal.
        const float a = get_line_angle(m_fX1, m_fY1, m_fX2, m_fY2) + kPi / 2;
        const float nx = std::cos(a), ny = std::sin(a);
        for (int i = 0; i < kGjStations; ++i) {
            StationPoint(i, px[i], py[i]);
            px[i] += sign * nx * values[i] * scale;
            py[i] += sign * ny * values[i] * scale;
        }
    } else {
        float r, a1, a2;
        ArcAngles(r, a1, a2);
        for (int i = 0; i < kGjStations; ++i) {
            const float a = a1 + static_cast<float>(i) * (a2 - a1) / 8.0f;
            // On an arc the value moves the point along the radius. With sign +1 a positive value
            // pulls the point toward the centre; with sign -1 it pushes the point outward.
            const float rr = r - sign * values[i] * scale;
            px[i] = m_fXc + rr * std::cos(a);
            py[i] = m_fYc + rr * std::sin(a);
        }
    }
    // The lines from the member ends to the first and last curve points are drawn in colour 7 and
    // the curve in colour 1. Colour 7 is still current when this returns.
    d->SetCurColor("7");
    d->Draw_Line(m_fX1 + x0, m_fY1 + y0, px[0] + x0, py[0] + y0);
    d->SetCurColor("1");
    for (int i = 0; i < 8; ++i) d->Draw_Line(px[i] + x0, py[i] + y0, px[i + 1] + x0, py[i + 1] + y0);
    d->SetCurColor("7");
    d->Draw_Line(px[8] + x0, py[8] + y0, m_fX2 + x0, m_fY2 + y0);
}

void CGjGouJian::DrawWanJuCurve(CBase_SGT* d, float x0, float y0) const { DrawCurve(d, x0, y0, M, m_fWanJuScale, -1); }

void CGjGouJian::DrawJianLiCurve(CBase_SGT* d, float x0, float y0) const { DrawCurve(d, x0, y0, V, m_fJianLiScale, 1); }

// The stations are shifted by Ux and Uy times the displacement scale. The ends are not joined, and
// the colour is the one the caller set.
void CGjGouJian::DrawWeiYiCurve(CBase_SGT* d, float x0, float y0) const {
    float px[kGjStations], py[kGjStations];
    for (int i = 0; i < kGjStations; ++i) {
        StationPoint(i, px[i], py[i]);
        px[i] += Ux[i] * m_fWeiYiScale;
        py[i] += Uy[i] * m_fWeiYiScale;
    }
    for (int i = 0; i < 8; ++i) d->Draw_Line(px[i] + x0, py[i] + y0, px[i + 1] + x0, py[i + 1] + y0);
}

void CGjGouJian::DrawZhouLiSymbol(CBase_SGT* d, float x0, float y0) const {
    float mean = 0;
    // The symbol follows the mean of the nine station forces. N is positive in tension, so a zero
    // mean draws as tension, in colour 2; compression draws in colour 1.
    for (float n : N) mean += n;
    mean /= kGjStations;
    const bool tension = mean >= 0;
    d->SetCurColor(tension ? "2" : "1");
    // w is the symbol's half width and grows with the mean force. For compression w is negative,
    // which mirrors the outline across the axis.
    const float w = mean * m_fZhouLiScale;
    // A point at fraction f of the member, `across` away from its axis (on an
    // arc: outwards).
    float r = 0, a1 = 0, a2 = 0, nx = 0, ny = 0;
    if (IsArc()) {
        ArcAngles(r, a1, a2);
    } else {
        const float a = get_line_angle(m_fX1, m_fY1, m_fX2, m_fY2) + kPi / 2;
        nx = std::cos(a);
        ny = std::sin(a);
    }
    struct P {
        float f, k;  // fraction, across in units of w
    };
    auto at = [&](P p, float& x, float& y) {
        if (IsArc()) {
            // Arcs are drawn from the 0.9 end.
            const float a = a1 + (1.0f - p.f) * (a2 - a1);
            x = m_fXc + (r + p.k * w) * std::cos(a);
            y = m_fYc + (r + p.k * w) * std::sin(a);
        } else {
            x = m_fX1 + p.f * (m_fX2 - m_fX1) + p.k * w * nx;
            y = m_fY1 + p.f * (m_fY2 - m_fY1) + p.k * w * ny;
        }
    };
    std::vector<P> outline;
    // On a straight member the inner line is one segment from 0.25 to 0.75, so nothing is added.
    auto shaft = [&](float k, bool forward) {
        // Along the inner line from 0.25 to 0.75 (or back); an arc bends through three more points.
        if (!IsArc()) return;
        const float mid[] = {0.375f, 0.5f, 0.625f};
        for (int j = 0; j < 3; ++j) outline.push_back({forward ? mid[j] : mid[2 - j], k});
    };
    if (tension) {
        // The tension outline has a point at 0.1, a full-width head base at 0.25, a shaft 0.4 w
        // wide to 0.75, and a second head pointing to 0.9. The result is a double arrow pointing
        // outward to both ends.
        outline = {{0.1f, 0}, {0.25f, 1}, {0.25f, 0.4f}};
        shaft(0.4f, true);
        outline.insert(outline.end(), {{0.75f, 0.4f}, {0.75f, 1}, {0.9f, 0}, {0.75f, -1}, {0.75f, -0.4f}});
        shaft(-0.4f, false);
        outline.insert(outline.end(), {{0.25f, -0.4f}, {0.25f, -1}, {0.1f, 0}});
    } else {
        // In the compression outline each end has a full-width base at 0.1 and 0.9 that narrows to
        // a point at 0.25 and 0.75, so both heads point toward the middle.
        outline = {{0.1f, -1}, {0.1f, 1}, {0.25f, 0}, {0.25f, 0.4f}};
        shaft(0.4f, true);
        outline.insert(outline.end(), {{0.75f, 0.4f}, {0.75f, 0}, {0.9f, 1}, {0.9f, -1}, {0.75f, 0}, {0.75f, -0.4f}});
        shaft(-0.4f, false);
        outline.insert(outline.end(), {{0.25f, -0.4f}, {0.25f, 0}, {0.1f, -1}});
    }
    // Consecutive outline points are joined. The first and last points are equal, so the outline
    // is closed.
    for (std::size_t j = 0; j + 1 < outline.size(); ++j) {
        float xa, ya, xb, yb;
        at(outline[j], xa, ya);
        at(outline[j + 1], xb, yb);
        d->Draw_Line(xa + x0, ya + y0, xb + x0, yb + y0);
    }
}

// One label at pos (text code 8) beside the member.
void CGjGouJian::DrawValue(CBase_SGT* d, float x0, float y0, int pos, bool arcCodes, float value, const char* format,
                           float offset) const {
    // format receives one float, so it must hold exactly one float conversion.
    const std::string text = sprintf_gbk(format, value);
    const float th = m_fTextHeight;
    if (!IsArc()) {
        d->Draw_Text_Along_Line(m_fX1 + x0, m_fY1 + y0, m_fX2 + x0, m_fY2 + y0, 8, pos, text.c_str(), th, offset * th);
        return;
    }
    // Arc labels of the forces stand at sixths 1, 4 and 7.
    if (arcCodes) pos = pos == 3 ? 4 : (pos == 5 ? 7 : pos);
    float r, a1, a2;
    ArcAngles(r, a1, a2);
    d->Draw_Text_Along_Arc(m_fXc + x0, m_fYc + y0, r, Deg(a1), Deg(a2), 8, pos, text.c_str(), th, offset * th);
}

namespace {

// The left, middle and right values stand at text positions 1, 3 and 5. They pair by index with
// stations 0, 4 and 8.
constexpr int kPos[3] = {1, 3, 5};
constexpr int kStation[3] = {0, 4, 8};

}  // namespace

void CGjGouJian::DrawWanJuValues(CBase_SGT* d, float x0, float y0) const {
    // The printed forces carry both factors, as in the report. The curves are drawn from the
    // unfactored M and V.
    const float k = m_fForce1 * m_fForce2;
    for (int s = 0; s < 3; ++s) DrawValue(d, x0, y0, kPos[s], true, M[kStation[s]] * k, "%.1f", 0.2f);
}

void CGjGouJian::DrawJianLiValues(CBase_SGT* d, float x0, float y0) const {
    const float k = m_fForce1 * m_fForce2;
    for (int s = 0; s < 3; ++s) DrawValue(d, x0, y0, kPos[s], true, V[kStation[s]] * k, "%.1f", 0.2f);
}

void CGjGouJian::DrawZhouLiValues(CBase_SGT* d, float x0, float y0) const {
    const float k = m_fForce1 * m_fForce2;
    for (int s = 0; s < 3; ++s) DrawValue(d, x0, y0, kPos[s], true, N[kStation[s]] * k, "%.1f", 0.2f);
}

void CGjGouJian::DrawPeiJinValues(CBase_SGT* d, float x0, float y0) const {
    for (int s = 0; s < 3; ++s) {
        // Steel areas are indexed by section 0..2, not by station. Top steel stands above the axis
        // and bottom steel below it. The stirrups stand lower still and are drawn at the two ends
        // only (Asv[0] and Asv[2]).
        DrawValue(d, x0, y0, kPos[s], false, AsTop[s], "%.0f", 0.2f);
        DrawValue(d, x0, y0, kPos[s], false, AsBottom[s], "%.0f", -1.2f);
    }
    DrawValue(d, x0, y0, 1, false, Asv[0], "%.0f", -2.4f);
    DrawValue(d, x0, y0, 5, false, Asv[2], "%.0f", -2.4f);
}

void CGjGouJian::DrawWeiYiValues(CBase_SGT* d, float x0, float y0) const {
    for (int s = 0; s < 3; ++s) {
        // Displacements are printed without factors, to one decimal: Ux above the axis and Uy
        // below it.
        DrawValue(d, x0, y0, kPos[s], false, Ux[kStation[s]], "%.1f", 0.2f);
        DrawValue(d, x0, y0, kPos[s], false, Uy[kStation[s]], "%.1f", -1.2f);
    }
}

void CGjGouJian::DrawNeiLiValues(CBase_SGT* d, float x0, float y0) const {
    const float k = m_fForce1 * m_fForce2;
    // Codes 1, 4 and 7 for straight members too.
    const int pos[3] = {1, 4, 7};
    for (int s = 0; s < 3; ++s) {
        const int st = kStation[s];
        // Each section gets three values, M, V and N, stacked at 0.2, -1.2 and -2.4 text heights.
        const std::string texts[3] = {sprintf_gbk("%.1f", M[st] * k), sprintf_gbk("%.1f", V[st] * k),
                                      sprintf_gbk("%.1f", N[st] * k)};
        const float offsets[3] = {0.2f, -1.2f, -2.4f};
        for (int j = 0; j < 3; ++j) {
            const float th = m_fTextHeight;
            if (IsArc()) {
                float r, a1, a2;
                ArcAngles(r, a1, a2);
                d->Draw_Text_Along_Arc(m_fXc + x0, m_fYc + y0, r, Deg(a1), Deg(a2), 8, pos[s], texts[j].c_str(), th,
                                       offsets[j] * th);
            } else {
                d->Draw_Text_Along_Line(m_fX1 + x0, m_fY1 + y0, m_fX2 + x0, m_fY2 + y0, 8, pos[s], texts[j].c_str(),
                                        th, offsets[j] * th);
            }
        }
    }
}

// ---------------------------------------------------------------- the frame

void CGjFrmJs::SetExtents() {
    // Without members the extents keep their previous values: width and height 12 on a new client.
    if (m_nNum <= 0) return;
    const CGjGouJian& first = m_GouJian[0];
    m_fXMax = m_fXMin = first.m_fX1;
    m_fYMax = m_fYMin = first.m_fY1;
    for (const CGjGouJian& g : m_GouJian) {
        // Only the two end points of each member enter the extents. An arc's centre and its bulge
        // do not.
        for (const auto& [x, y] : {std::pair{g.m_fX1, g.m_fY1}, std::pair{g.m_fX2, g.m_fY2}}) {
            m_fXMax = std::max(m_fXMax, x);
            m_fXMin = std::min(m_fXMin, x);
            m_fYMax = std::max(m_fYMax, y);
            m_fYMin = std::min(m_fYMin, y);
        }
    }
    m_fWidth = m_fXMax - m_fXMin;
    // The height has a floor of 5000 mm, so a frame of zero height, such as a single level beam,
    // still gets sheet rows of some size. The width has no floor.
    m_fHeight = std::max(m_fYMax - m_fYMin, 5000.0f);
}

namespace {

float MeanLength(const std::vector<CGjGouJian>& members) {
    float sum = 0;
    for (const CGjGouJian& g : members) sum += g.GetLength();
    // An empty list gives 0 instead of dividing by zero.
    return members.empty() ? 0.0f : sum / static_cast<float>(members.size());
}

}  // namespace

void CGjFrmJs::SetTextHeight() {
    if (m_nNum <= 0) return;
    // The base text height is one 24th of the mean chord length: a mean of 6000 mm gives 250 mm
    // text, before the text scale is applied.
    m_fBaseTextHeight = MeanLength(m_GouJian) / 6.0f * 0.25f;
    for (CGjGouJian& g : m_GouJian) g.m_fTextHeight = m_fTextScale * m_fBaseTextHeight;
}

void CGjFrmJs::SetScales() {
    if (m_nNum <= 0) return;
    // e, half the mean member length, is the reference size. The largest displacement draws e/2
    // long, the largest moment or shear 2e/3, and the largest axial force e/3, each times the
    // graph scale.
    const float e = MeanLength(m_GouJian) / 2.0f;
    // There is one scale per kind for the whole frame, taken from the largest magnitude over all
    // members and stations, so the diagrams compare across members.
    float mmax = 0, vmax = 0, nmax = 0, dmax = 0;
    for (const CGjGouJian& g : m_GouJian) {
        for (int i = 0; i < kGjStations; ++i) {
            mmax = std::max(mmax, std::fabs(g.M[i]));
            vmax = std::max(vmax, std::fabs(g.V[i]));
            nmax = std::max(nmax, std::fabs(g.N[i]));
            dmax = std::max(dmax, std::sqrt(g.Ux[i] * g.Ux[i] + g.Uy[i] * g.Uy[i]));
        }
    }
    const float G = m_fGraphScale;
    // Forces that are all but zero keep a fixed scale (not the graphic scale's).
    for (CGjGouJian& g : m_GouJian) {
        g.m_fWeiYiScale = dmax < 0.1f ? e / 20.0f : G * (e / 2.0f) / dmax;
        // Example: a mean length of 6000 gives e = 3000. A peak moment of 150 kN·m then draws 2000
        // mm high, a scale of 13.3 per kN·m.
        g.m_fWanJuScale = mmax < 0.1f ? e / 40.0f : G * (2.0f * e / 3.0f) / mmax;
        g.m_fJianLiScale = vmax < 0.1f ? e / 40.0f : G * (2.0f * e / 3.0f) / vmax;
        g.m_fZhouLiScale = nmax < 0.1f ? e / 40.0f : G * (e / 3.0f) / nmax;
    }
}

void CGjFrmJs::DrawTitle(CBase_SGT* d, float x0, float y0, const char* title) {
    d->Set_Default_ENV();
    d->SetCurStyle("HZ");
    // The title height is 5% of width plus height: a frame 12000 by 6000 gets a title 900 high.
    const float t = 0.05f * m_fWidth + 0.05f * m_fHeight;
    const std::string text = title;
    // The spaced titles are moved 2.5 heights left of the centre and the others 2.0. Every title
    // sits 2.5 heights below the frame's lowest point.
    const bool spaced = text == "弯 矩 图" || text == "剪 力 图" || text == "轴 力 图" || text == "位 移 图";
    const float c = spaced ? 2.5f : 2.0f;
    d->Draw_Text(m_fXMin + x0 + m_fWidth / 2 - c * t, m_fYMin + y0 - 2.5f * t, t, 0, title);
    d->Set_Default_ENV();
}

namespace {

template <typename Step>
void ForEach(std::vector<CGjGouJian>& members, CBase_SGT* d, const char* color, Step step) {
    for (CGjGouJian& g : members) {
        d->SetCurColor(color);
        step(g);
    }
}

}  // namespace

void CGjFrmJs::DrawWeiYiTu(CBase_SGT* d, float x0, float y0) {
    ForEach(m_GouJian, d, "3", [&](CGjGouJian& g) { g.DrawMember(d, x0, y0); });
    ForEach(m_GouJian, d, "1", [&](CGjGouJian& g) { g.DrawWeiYiCurve(d, x0, y0); });
    ForEach(m_GouJian, d, "4", [&](CGjGouJian& g) { g.DrawWeiYiValues(d, x0, y0); });
    DrawTitle(d, x0, y0, "位 移 图");
}

void CGjFrmJs::DrawWanJuTu(CBase_SGT* d, float x0, float y0) {
    ForEach(m_GouJian, d, "3", [&](CGjGouJian& g) { g.DrawMember(d, x0, y0); });
    // The curves are drawn without ForEach because DrawCurve sets its own colours.
    for (CGjGouJian& g : m_GouJian) g.DrawWanJuCurve(d, x0, y0);
    ForEach(m_GouJian, d, "4", [&](CGjGouJian& g) { g.DrawWanJuValues(d, x0, y0); });
    DrawTitle(d, x0, y0, "弯 矩 图");
}

void CGjFrmJs::DrawJianLiTu(CBase_SGT* d, float x0, float y0) {
    ForEach(m_GouJian, d, "3", [&](CGjGouJian& g) { g.DrawMember(d, x0, y0); });
    for (CGjGouJian& g : m_GouJian) g.DrawJianLiCurve(d, x0, y0);
    ForEach(m_GouJian, d, "4", [&](CGjGouJian& g) { g.DrawJianLiValues(d, x0, y0); });
    DrawTitle(d, x0, y0, "剪 力 图");
}

void CGjFrmJs::DrawZhouLiTu(CBase_SGT* d, float x0, float y0) {
    ForEach(m_GouJian, d, "3", [&](CGjGouJian& g) { g.DrawMember(d, x0, y0); });
    // The axial symbol picks its own colour from the sign of the member's mean force.
    for (CGjGouJian& g : m_GouJian) g.DrawZhouLiSymbol(d, x0, y0);
    ForEach(m_GouJian, d, "4", [&](CGjGouJian& g) { g.DrawZhouLiValues(d, x0, y0); });
    DrawTitle(d, x0, y0, "轴 力 图");
}

void CGjFrmJs::DrawPeiJinTu(CBase_SGT* d, float x0, float y0) {
    ForEach(m_GouJian, d, "3", [&](CGjGouJian& g) { g.DrawMember(d, x0, y0); });
    ForEach(m_GouJian, d, "4", [&](CGjGouJian& g) {
        // Steel members are not designed, so no steel values are drawn for them.
        if (!g.IsSteel()) g.DrawPeiJinValues(d, x0, y0);
    });
    DrawTitle(d, x0, y0, "配筋简图");
}

void CGjFrmJs::DrawNeiLiJianTu(CBase_SGT* d, float x0, float y0) {
    ForEach(m_GouJian, d, "3", [&](CGjGouJian& g) { g.DrawMember(d, x0, y0); });
    ForEach(m_GouJian, d, "1", [&](CGjGouJian& g) { g.DrawNeiLiValues(d, x0, y0); });
    DrawTitle(d, x0, y0, "内力简图");
}

void CGjFrmJs::DrawJiSuanJianTu(CBase_SGT* d, float x0, float y0) {
    // The sketch takes the frame's text height, and its force and load arrow lengths are scaled by
    // the graph scale.
    kv::frame::CJianTu_StrLd_Frm sketch;
    sketch.m_fTextHeight = m_fBaseTextHeight * m_fTextScale;
    sketch.m_fForceLength *= m_fGraphScale;
    sketch.m_fLoadLength *= m_fGraphScale;
    // The model name follows ModelFileName: "<data name>_KV_StrLdA-1.DAT" for the
    // civil-air-defence frame and "_GJ_" otherwise, in the work folder.
    const std::string name =
        G_strWorkPath + sprintf_gbk(m_nRenFang ? "%s_KV_StrLdA-1.DAT" : "%s_GJ_StrLdA-1.DAT", m_strDataName.c_str());
    // The model class makes an empty model where there is none: a scheme
    // without its model stays empty instead.
    if (kv::platform::ResolveExisting(name).empty()) return;
    std::unique_ptr<kv::frame::CJsBzData_Frm> model(new (std::nothrow) kv::frame::CJsBzData_Frm(name.c_str()));
    if (!model) {
        kv::MessageBox("内存不够  !");
        return;
    }
    // If the model cannot be read, the scheme diagram is left empty. DrawDiagrams still closes the
    // file.
    if (!model->Read_All()) return;
    ForEach(m_GouJian, d, "3", [&](CGjGouJian& g) { g.DrawMember(d, x0, y0); });
    d->SetCurColor("7");
    // The supports are drawn in colour 7 and the loads in colour 1, both from the model and before
    // the labels.
    sketch.Draw_YueShu(*model, d, x0, y0);
    d->SetCurColor("1");
    sketch.Draw_HeZai(*model, d, x0, y0);
    // The model is released as soon as the supports and loads are drawn.
    model.reset();
    ForEach(m_GouJian, d, "4", [&](CGjGouJian& g) { g.DrawLabel(d, x0, y0); });
    DrawTitle(d, x0, y0, "计算简图");
}

void CGjFrmJs::DrawDiagrams() {
    // The extents start from the first member: a frame without members has no drawings.
    if (m_nNum <= 0) return;
    SetExtents();
    const float W = m_fWidth, H = m_fHeight;
    // g is the gap between cells on the whole sheet: a quarter of width plus height.
    const float g = (W + H) * 0.25f;
    SetTextHeight();
    SetScales();
    // k runs through the seven files of m_strDxf: 0 is the scheme, 1 to 5 are the single diagrams
    // and 6 is the whole sheet.
    for (int k = 0; k < kGjDiagrams; ++k) {
        CBase_SGT d;
        const std::string path = G_strWorkPath + m_strDxf[k];
        d.New(path.c_str());
        // Each file gets the HZ text style that DrawTitle selects.
        d.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
        d.Write_Tables();
        d.Begin_Entity();
        switch (k) {
        case 0: DrawJiSuanJianTu(&d, 0, 0); break;
        case 1: DrawWeiYiTu(&d, 0, 0); break;
        case 2: DrawWanJuTu(&d, 0, 0); break;
        case 3: DrawJianLiTu(&d, 0, 0); break;
        case 4: DrawZhouLiTu(&d, 0, 0); break;
        case 5: DrawPeiJinTu(&d, 0, 0); break;
        // The sheet lays the six diagrams two across and three down. Each cell is W + g wide and H
        // + g tall, and the rows go downward from the scheme at the origin.
        default:
            DrawJiSuanJianTu(&d, 0, 0);
            DrawWeiYiTu(&d, W + g, 0);
            DrawWanJuTu(&d, 0, -(H + g));
            DrawJianLiTu(&d, W + g, -(H + g));
            DrawZhouLiTu(&d, 0, -2 * (H + g));
            DrawPeiJinTu(&d, W + g, -2 * (H + g));
            break;
        }
        d.End_Entity();
        // A failed close is only recorded, and drawing goes on with the next file. Failed()
        // reports it afterwards.
        if (!d.Close()) m_bFailed = true;
    }
}
