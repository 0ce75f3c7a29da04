#pragma once
// Small drawing helpers the section types share.
#include <cstdio>
#include <string>

#include "drawing/base_sgt.h"
#include "lining/engine/hezai.h"
#include "lining/engine/jiemian.h"

namespace kv::lining {

// Halves the drawing's dimension text height and distances.
inline void HalveDimSizes(CBase_SGT* d) {
    for (int i = 0; i < 3; ++i) d->SetDimSize(i, d->GetDimSize(i) / 2);
}

// A dimension's or label's text of one value.
inline std::string Format(const char* format, float value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The start of a section's calculation sketch: its environment (closed by the
// caller's Pop_ENV), the loads and title of the base sketch, halved dimension
// sizes and the outline.
inline void BeginSketch(CJieMianBase& section, CBase_SGT* d) {
    d->Push_ENV();
    d->SetCurStyle("HZ");
    d->SetBiLiChi(10);
    section.CJieMianBase::DrawJsJt(d);
    HalveDimSizes(d);
    section.DrawOutline(d);
}

// An arc of a centre line about (cx, cy) of radius R from `from` to `to`
// degrees (model units): a polyline arc of `width` or a plain arc.
inline void DrawAxisArc(const CJieMianBase& section, CBase_SGT* d, int polyline, float width, float cx, float cy,
                        float R, float from, float to) {
    const float s = section.m_fBiLi;
    if (polyline) d->Draw_PArc(cx * s, cy * s, R * s, from, to, width);
    else d->Draw_Arc(cx * s, cy * s, R * s, from, to);
}

// A radius R from (x, y) at `angle` degrees on a sketch, with the section's
// scale and text height; `shorten` shortens one longer than the section is
// high into it.
inline void DrawRadiusMark(CJieMianBase& section, CBase_SGT* d, float x, float y, float R, float angle,
                           int shorten = 0) {
    CJieMianBase::RadiusMark mark;
    mark.drawing = d;
    mark.x = x;
    mark.y = y;
    mark.length = R;
    mark.angle = angle;
    mark.textHeight = section.m_fTextHeight;
    mark.scale = section.m_fBiLi;
    mark.mayShorten = shorten;
    mark.shorten = shorten;
    section.DrawRadius(mark);
}

// The crown's dimensions on a sketch: its radius R about (0, yc) at 90° + α/2,
// the springing thickness ts across the left springing, the half angle α and
// the crown thickness tc with arrows `crownArrow` text heights long (model
// units, α in degrees).
inline void DrawCrownDimensions(CJieMianBase& section, CBase_SGT* d, float yc, float R, float alpha, float ts,
                                float tc, float crownArrow = 2) {
    const float s = section.m_fBiLi, h = section.m_fTextHeight;
    CJieMianBase::RadiusMark radius;
    radius.drawing = d;
    radius.y = yc;
    radius.length = R;
    radius.angle = 90 + alpha / 2;
    radius.textHeight = h;
    radius.scale = s;
    radius.shorten = 1;
    section.DrawRadius(radius);
    const float a = alpha * 3.1415927f / 180;
    const float sx = -CJieMianBase::FSin(a), sy = CJieMianBase::FCos(a);
    section.DrawDimension(d, (R + ts / 2) * sx * s, (yc + (R + ts / 2) * sy) * s, (R - ts / 2) * sx * s,
                          (yc + (R - ts / 2) * sy) * s, ts, 2 * h, 2 * h / 3, h, 0);
    d->Draw_DimJiaoDu(0, yc * s, 90, 90 + alpha, Format("%.1f", alpha).c_str(), h / 2);
    section.DrawDimension(d, 0, (yc + R + tc / 2) * s, 0, (yc + R - tc / 2) * s, tc, crownArrow * h,
                          crownArrow * h / 3, h, 0);
}

// The start of a section's outline: an environment of its own (closed by the
// caller's Pop_ENV) in the text style "HZ" with the scale bar at 10, the thin
// centre line in colour "8", then colour "7" for the faces.
template <class Section>
void BeginOutline(Section& section, CBase_SGT* d) {
    d->Push_ENV();
    d->SetCurStyle("HZ");
    d->SetBiLiChi(10);
    d->SetCurColor("8");
    section.DrawCentreLine(d, 0, 0);
    d->SetCurColor("7");
}

// A radius R from (cx, cy) at `at` degrees, shortened into the section when it
// is longer than the section is high, and the central angle from `from` to `to`
// labelled `value` about the point the drawn radius starts from.
inline void DrawRadiusAndAngle(CJieMianBase& section, CBase_SGT* d, float cx, float cy, float R, float at, float from,
                               float to, float value) {
    const float s = section.m_fBiLi, h = section.m_fTextHeight;
    DrawRadiusMark(section, d, cx, cy, R, at, 1);
    float x = cx, y = cy, length = R;
    section.ShortenRadius(&x, &y, &length, at, 1);
    d->Draw_DimJiaoDu(x * s, y * s, from, to, Format("%.1f", value).c_str(), h / 2);
}

// The frame of a result diagram or of the deformation: the section's centre
// line as polylines a fifth of a text height wide in colour "7", then colour "3"
// for what is drawn on it.
template <class Section>
void BeginDiagram(Section& section, CBase_SGT* d) {
    d->SetCurColor("7");
    section.DrawCentreLine(d, 1, 0.2f * section.m_fTextHeight);
    d->SetCurColor("3");
}

// The frame of a seismic diagram of one side: an environment of its own (the
// caller closes it), the centre line drawn once, with the left side, then
// colour "3".
template <class Section>
void BeginDiZhen(Section& section, CBase_SGT* d, int side) {
    d->Push_ENV();
    if (side == 1) {
        d->SetCurColor("7");
        section.DrawCentreLine(d, 1, 0.2f * section.m_fTextHeight);
    }
    d->SetCurColor("3");
}

// The other grouting pressure when there is one to draw (0.001 and more): the
// environment is opened for it in colour "3" (the caller closes it); else false
// and nothing changed.
inline bool BeginOtherGrout(const CJieMianBase& section, CBase_SGT* d, float* q) {
    const CHeZaiCanShu* loads = section.GetHeZai();
    if (!d || !loads || loads->m_fQiTaGuanJiang < 0.001f) return false;
    *q = loads->m_fQiTaGuanJiang;
    d->Push_ENV();
    d->SetCurStyle("HZ");
    d->SetCurColor("3");
    return true;
}

}  // namespace kv::lining
