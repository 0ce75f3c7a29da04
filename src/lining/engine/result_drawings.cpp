// The drawings of a lining run: the result sheet of a state with its seven
// diagrams, the deformation and the seismic sheet, and the helpers the section
// types draw their outlines, dimensions, supports, grouting and diagrams with.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "base/geometry.h"
#include "drawing/base_sgt.h"
#include "lining/engine/canshu.h"
#include "lining/engine/hezai.h"
#include "lining/engine/jiemian.h"
#include "lining/engine/owner.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kGroutStep = 0.31415927f;  // one grouting arrow every tenth of π

// A new memory drawing with the text style "HZ"; none when it cannot be made.
std::unique_ptr<CBase_SGT> NewDrawing() {
    std::unique_ptr<CBase_SGT> drawing(new (std::nothrow) CBase_SGT);
    if (!drawing) return drawing;
    drawing->New_MemDxf();
    drawing->Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    drawing->Write_Tables();
    drawing->SetCurStyle("HZ");
    return drawing;
}

float Width(const CBase_SGT& d, const std::string& text, float height, float factor = 0.7f) {
    return d.GetTextWidth(text.c_str(), height, factor, "HZ");
}

struct Quantity {
    const char* title;
    const char* unit;
};
const Quantity kQuantity[7] = {{"轴力图", "单位:kN"},     {"剪力图", "单位:kN"},     {"弯矩图", "单位:kN.m"},
                               {"切向位移图", "单位:mm"}, {"法向位移图", "单位:mm"}, {"转角位移图", "单位:度"},
                               {"抗力分布图", "单位:kPa"}};

// Which nodes of an arc diagram get labels, by mode.
bool Labelled(int mode, int i, int n) {
    switch (mode) {
        case 0:
        case 1: return i == 0 || i == n;
        case 2:
        case 5: return i == 0;
        case 3:
        case 4: return i == n;
        default: return false;
    }
}

}  // namespace

// Turns a raw nodal result c into the value a diagram plots. Shear (q 1) and rotation (q 5) change
// sign on side 0, so mirrored halves plot the same way. Rotation is also taken from radians to
// degrees by 180/π. Resistance (q 6) keeps only c ≥ 0, scaled by k and by 1000. Example: q 5, c
// 0.01, side 0 gives -0.573. Example: q 6, c -2 gives 0.
double CJieMianBase::DiagramValue(int q, double c, int side, float k) {
    switch (q) {
        case 1: return side ? c : -c;
        case 5: return (side ? c : -c) * 57.295776;
        case 6: return c >= 0 ? k * c * 1000 : 0;
        default: return c;
    }
}

// Forces and moment (q 0–2) print the plotted value with one decimal. Displacements (q 3–4) print
// the raw c times 1000 with three decimals, so 0.0012 reads "1.200" in the mm unit of their
// titles. Rotation and resistance print the plotted value with three decimals.
std::string CJieMianBase::DiagramLabel(int q, double c, double shown) {
    char text[48];
    if (q <= 2) std::snprintf(text, sizeof text, "%.1f", shown);
    else if (q <= 4) std::snprintf(text, sizeof text, "%.3f", c * 1000);
    else std::snprintf(text, sizeof text, "%.3f", shown);
    return text;
}

// Builds every drawing of one load state into the owner's drawings, in the order the step comments
// give. It returns -1 when there is no data, when a drawing cannot be made, or when the result
// drawing is missing. By then the earlier steps may already have inserted their drawings.
// `results` holds n + 1 records of six values each, read by the diagram and deformation helpers.
int CJieMianBase::DrawResults(int n, const double* results) {
    if (!m_pData) return -1;
    const float th = m_fTextHeight;
    const float h = 3 * th;
    const bool seismic = m_pData->GetDiZhen().m_bDiZhen != 0;
    const int state = m_nState;

    // 1-3: the sheet, the sketch and the seven diagrams, measured as they come.
    auto sheet = NewDrawing();
    if (!sheet) return -1;
    // `bottom` starts at 1000, so any drawing reaching lower sets the title line. W and H grow to
    // the widest and tallest of the sketch and the seven diagrams. Every cell of the sheet's grid
    // is spaced by 1.2 W across and 1.2 H down.
    float bottom = 1000, W = 0, H = 0;
    auto measure = [&](const CBase_SGT& d) {
        CFRect r;
        d.GetFRect(r);
        bottom = std::min(bottom, r.bottom);
        W = std::max(W, r.Width());
        H = std::max(H, r.Height());
    };
    auto sketch = NewDrawing();
    if (!sketch) return -1;
    // The flag is cleared only while this sketch is drawn and is raised again right after. The
    // seismic sheet relies on it being 1 when it draws its own sketch.
    m_bJianTuBiaoTi = 0;
    DrawJsJt(sketch.get());
    m_bJianTuBiaoTi = 1;
    measure(*sketch);
    std::unique_ptr<CBase_SGT> diagram[7];
    for (int q = 0; q < 7; ++q) {
        diagram[q] = NewDrawing();
        if (!diagram[q]) return -1;
        // Both calls, with last argument 1 then 0, draw into the same drawing before it is
        // measured. W and H therefore cover the whole diagram.
        DrawNeiLi(diagram[q].get(), q, n, results, 1);
        DrawNeiLi(diagram[q].get(), q, n, results, 0);
        measure(*diagram[q]);
    }

    // 4-5: where the titles stand, and what they say of the values.
    const float s = m_fBiLi;
    // By default titles go 1.5 text heights below the lowest drawing. With supports, they are
    // centred on the section's extent and placed 1.5 text heights below its bottom, both taken to
    // drawing units by the scale s.
    float xt = 0, yt = bottom - 1.5f * th;
    if (HasZhiZuo()) {
        CFRect e;
        GetExtent(e);
        xt = (e.left + e.right) / 2 * s;
        yt = e.bottom * s - 1.5f * th;
    }
    // A state other than 0 is marked as standard values. State 0 is marked as design values, with
    // the seismic action named as excluded when the run is seismic.
    const std::string suffix = state != 0 ? "(标准值)" : seismic ? "(设计值,不含地震作用)" : "(设计值)";
    auto titled = [&](CBase_SGT& d, const std::string& title, const std::string& unit) {
        d.SetCurColor("7");
        d.Draw_Text(xt - Width(d, title, h) / 2, yt, h, 0, title.c_str());
        d.SetCurColor("7");
        d.Draw_Text(xt - Width(d, unit, h / 2) / 2, yt - h, h / 2, 0, unit.c_str());
    };
    // Each state's drawing stands right of the one before, by its own width.
    auto insertByState = [&](CBase_SGT* target, const CBase_SGT& d) {
        if (!target) return;
        CFRect own;
        d.GetFRect(own);
        target->InsertDxf(d, own.left + 1.2f * own.Width() * static_cast<float>(state), 0, 0, 1, 1);
    };

    // 6: the diagrams into their own drawings and the sheet.
    for (int q = 0; q < 7; ++q) {
        CBase_SGT& d = *diagram[q];
        titled(d, std::string(kQuantity[q].title) + suffix, kQuantity[q].unit);
        // The per-quantity drawings are taken as consecutive slots starting at kDiagram0, one for
        // each q.
        insertByState(m_pData->GetDrawing(CLiningOwner::kDiagram0 + q), d);
        // The grid puts axial, shear and moment in row 0 at columns 0–2, and the three
        // displacements one row below. Resistance goes one row above at column 2, beside the
        // sketch at column 0 and the deformation at column 1.
        if (q <= 2) sheet->InsertDxf(d, 1.2f * W * static_cast<float>(q), 0, 0, 1, 1);
        else if (q <= 5) sheet->InsertDxf(d, 1.2f * W * static_cast<float>(q - 3), -1.2f * H, 0, 1, 1);
        else sheet->InsertDxf(d, 2.4f * W, 1.2f * H, 0, 1, 1);
        // Once inserted into its own drawing and the sheet, a diagram is freed, so at most one of
        // them outlives this loop body.
        diagram[q].reset();
    }
    // 7: the sketch.
    sketch->Draw_Text(xt - Width(*sketch, "计算简图", h) / 2, yt - h, h, 0, "计算简图");
    sheet->InsertDxf(*sketch, 0, 1.2f * H, 0, 1, 1);
    sketch.reset();

    // 8: the deformation.
    auto deformation = NewDrawing();
    if (!deformation) return -1;
    DrawBianXing(deformation.get(), n, results, 1);
    DrawBianXing(deformation.get(), n, results, 0);
    {
        CBase_SGT& d = *deformation;
        const std::string title = "变形图" + suffix;
        d.SetCurColor("7");
        d.Draw_Text(xt - Width(d, title, h) / 2, yt, h, 0, title.c_str());
        d.Draw_Text(xt - Width(d, "单位:(mm)", h / 2) / 2, yt - h, h / 2, 0, "单位:(mm)");
    }
    insertByState(m_pData->GetDrawing(CLiningOwner::kDeformation), *deformation);
    sheet->InsertDxf(*deformation, 1.2f * W, 1.2f * H, 0, 1, 1);
    deformation.reset();

    // 9: the sheet with its title into the result drawing.
    CBase_SGT* result = m_pData->GetDrawing(CLiningOwner::kResultSheet);
    // Without the result drawing the function stops here. The diagrams and deformation already
    // inserted above stay in their drawings.
    if (!result) return -1;
    std::string name = state != 0 ? "标准荷载计算" : seismic ? "设计荷载计算(不含地震作用)" : "设计荷载计算";
    name += "结果图";
    CFRect se;
    sheet->GetFRect(se);
    // The sheet title is twice the title height and is centred using the 0.75 width factor of the
    // "HZ" style. Its baseline is 4 title heights below the sheet's lowest point.
    sheet->Draw_Text((se.left + se.right) / 2 - Width(*sheet, name, 2 * h, 0.75f) / 2, se.bottom - 4 * h, 2 * h, 0,
                     name.c_str());
    insertByState(result, *sheet);
    sheet.reset();

    // 10: the section with its reinforcement.
    if (state == 0) DrawJieMian(m_pData->GetDrawing(CLiningOwner::kOutline));

    // 11: the seismic effects on a sheet of their own, right of the results.
    if (seismic) {
        // Both drawings must exist before anything is drawn. If either fails, the function returns
        // -1 after the result sheet has already been inserted.
        auto quake = NewDrawing();
        auto titledSketch = NewDrawing();
        if (!quake || !titledSketch) return -1;
        m_bJianTuBiaoTi = 1;
        DrawJsJt(titledSketch.get());
        quake->InsertDxf(*titledSketch, W, 0, 0, 1, 1);
        titledSketch.reset();
        static const char* const kTitle[3] = {"轴力图(设计值,地震作用)", "剪力图(设计值,地震作用)",
                                              "弯矩图(设计值,地震作用)"};
        static const char* const kUnit[3] = {"单位:kN", "单位:kN", "单位:kN.m"};
        float y = 0;
        for (int e = 0; e < 3; ++e) {
            auto d = NewDrawing();
            if (!d) return -1;
            DrawDiZhen(d.get(), e, n, 1);
            DrawDiZhen(d.get(), e, n, 0);
            CFRect E, D;
            quake->GetFRect(E);
            d->GetFRect(D);
            // The row's y is fixed by the first effect only: its top goes H/2 below the lowest
            // point of what the seismic sheet holds at that moment. The other two effects keep
            // that y and step right by W.
            if (e == 0) y = E.bottom - D.top - H / 2;
            d->SetCurColor("0");
            // Title and unit are placed from the effect's own extent: the title 14 text heights
            // left of centre and 10 below the bottom, the unit 10 further right and 3 lower.
            const float tx = (D.left + D.right) / 2 - 14 * th, ty = D.bottom - 10 * th;
            d->Draw_Text(tx, ty, 3 * th, 0, kTitle[e]);
            d->Draw_Text(tx + 10 * th, ty - 3 * th, 1.5f * th, 0, kUnit[e]);
            quake->InsertDxf(*d, static_cast<float>(e) * W, y, 0, 1, 1);
        }
        CFRect E;
        quake->GetFRect(E);
        quake->Draw_Text((E.left + E.right) / 2 - 8 * th, E.bottom - 16 * th, 4 * th, 0, "地震作用效应结果图");
        quake->GetFRect(E);
        CFRect R;
        result->GetFRect(R);
        // The seismic sheet is shifted right of the result drawing by 2 W beyond its right edge.
        // It is lifted by the difference of the two tops.
        result->InsertDxf(*quake, R.right + E.left + 2 * W, R.top - E.top, 0, 1, 1);
    }
    return 0;
}

// Draws only the two dimension arrows, each of length f pointing inward at an end point, and the
// value with three decimals. The end points are first ordered, by y for a vertical pair and by x
// otherwise. flag 1 then puts the text at the first end (upper for vertical), any other flag at
// the other. The drawing state is pushed and popped around the style change.
int CJieMianBase::DrawDimension(CBase_SGT* d, float x1, float y1, float x2, float y2, float value, float f, float,
                                float textHeight, int flag) {
    if (!d) return 0;
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", value);
    d->Push_ENV();
    d->SetCurStyle("HZ");
    // A pair within 0.00001 in x counts as vertical, and its text is turned 90°. Any other pair
    // has a non-zero length, so the oblique branch never divides by zero.
    if (std::fabs(x2 - x1) < 0.00001f) {
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        d->DrawLineArrow(x1, y1 - f, x1, y1);
        d->DrawLineArrow(x2, y2 + f, x2, y2);
        if (flag == 1) d->Draw_Text(x2 - 0.1f * f, y2 + f / 2, textHeight, 90, text);
        else d->Draw_Text(x1 - 0.1f * f, y1 - f, textHeight, 90, text);
    } else {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        if (std::fabs(y2 - y1) < 0.00001f) {
            d->DrawLineArrow(x1 - f, y1, x1, y1);
            d->DrawLineArrow(x2 + f, y2, x2, y2);
            if (flag == 1) d->Draw_Text(x1 - f / 2, y2 + 0.1f * f, textHeight, 0, text);
            else d->Draw_Text(x2 + f / 2, y2 + 0.1f * f, textHeight, 0, text);
        } else {
            const float length = std::hypot(x2 - x1, y2 - y1);
            const float ox = f * (x2 - x1) / length, oy = f * (y2 - y1) / length;
            d->DrawLineArrow(x1 - ox, y1 - oy, x1, y1);
            d->DrawLineArrow(x2 + ox, y2 + oy, x2, y2);
            const float angle = JH_GetAngle(x1, y1, x2, y2) * 180 / kPi;
            if (flag == 1)
                d->Draw_Text(x1 - 1.1f * ox + textHeight, y1 - 0.7f * oy + textHeight, textHeight, angle, text);
            else d->Draw_Text(x2 + 0.1f * ox + textHeight, y2 + 0.6f * oy + textHeight, textHeight, angle, text);
        }
    }
    d->Pop_ENV();
    return 0;
}

// Returns 1 only when shortening is allowed and the radius is longer than the section's height.
// The start is moved along the radius so that half the height remains and the end stays put.
// Example: length 10, height 4, angle 0 moves x by 8 and leaves a length of 2.
int CJieMianBase::ShortenRadius(float* x, float* y, float* length, float angle, int allowed) {
    if (!x || !y || !length || !allowed) return 0;
    CFRect e;
    GetExtent(e);
    const float height = e.Height();
    if (!(*length > height)) return 0;
    // Keep half the section height of the radius, at its end.
    const float a = angle * kPi / 180;
    const float moved = *length - height / 2;
    *x += moved * std::cos(a);
    *y += moved * std::sin(a);
    *length = height / 2;
    return 1;
}

// The arrow end is computed from the full length before any shortening, so a shortened radius
// still points at the same spot. Its label always states the full length. Positions are in section
// units and are multiplied by m.scale when drawn.
int CJieMianBase::DrawRadius(const RadiusMark& m) {
    CBase_SGT* d = m.drawing;
    if (!d) return 0;
    const float a = m.angle * kPi / 180;
    const float ca = std::cos(a), sa = std::sin(a);
    const float ex = m.x + m.length * ca, ey = m.y + m.length * sa;
    float sx = m.x, sy = m.y, drawn = m.length;
    const float s = m.scale;
    // The break mark is a zig-zag: a stroke 25° off the radius for a fifth of the drawn length,
    // then a stroke back along the radius for two fifths.
    if (m.shorten == 1 && ShortenRadius(&sx, &sy, &drawn, m.angle, m.mayShorten)) {
        // The break mark says the line is not drawn whole.
        const float b = a + 25 * kPi / 180;
        const float bx = sx + drawn / 5 * std::cos(b), by = sy + drawn / 5 * std::sin(b);
        d->Draw_Line(sx * s, sy * s, bx * s, by * s);
        d->Draw_Line(bx * s, by * s, (bx - 2 * drawn / 5 * ca) * s, (by - 2 * drawn / 5 * sa) * s);
    }
    d->DrawLineArrow(sx * s, sy * s, ex * s, ey * s);
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", m.length);
    float tx = (sx + ex) / 2 * s, ty = (sy + ey) / 2 * s;
    if (m.textOffset) {
        tx += 2 * m.textHeight;
        ty += m.textHeight;
    }
    d->Draw_Text(tx, ty, m.textHeight, m.angle, text);
    return 0;
}

// Angles a0 and a1 are in radians. The thickness runs linearly from t0 to t1, and the faces lie at
// R ± t/2. face 0 draws both faces, 1 the inner only and 2 the outer only. Example: R 5, t0 0.4,
// t1 0.6 puts the outer face at mid-arc on radius 5.25.
int CJieMianBase::DrawArcFaces(CBase_SGT* d, float x, float y, float R, float a0, float a1, float t0, float t1,
                               int steps, int face) {
    if (!d) return 0;
    const bool inner = face == 0 || face == 1, outer = face == 0 || face == 2;
    // Only a thickness that changes by 0.01 or more needs the polyline of `steps` chords.
    // Otherwise both faces are true arcs at the mean thickness, with their angles given in
    // degrees.
    if (steps >= 1 && std::fabs(t1 - t0) >= 0.01f) {
        auto polyline = [&](float sign) {
            for (int j = 0; j <= steps; ++j) {
                const float f = static_cast<float>(j) / static_cast<float>(steps);
                const float a = a0 + f * (a1 - a0), r = R + sign * (t0 + f * (t1 - t0)) / 2;
                if (j == 0) d->MoveTo(x + r * std::cos(a), y + r * std::sin(a));
                else d->LineTo(x + r * std::cos(a), y + r * std::sin(a));
            }
        };
        if (outer) polyline(1);
        if (inner) polyline(-1);
        return 0;
    }
    const float tm = (t0 + t1) / 2;
    const float b0 = a0 * 180 / 3.1415927f, b1 = a1 * 180 / 3.1415927f;
    if (outer) d->Draw_Arc(x, y, R + tm / 2, b0, b1, 1.0f);
    if (inner) d->Draw_Arc(x, y, R - tm / 2, b0, b1, 1.0f);
    return 0;
}

// Draws the straight walls at x = ±(a ± tWall/2) and the arch face they meet. face 2 takes the
// outer face and any other value the inner. sides 0 draws both walls, 1 the wall at negative x
// (for positive a) and 2 the mirrored one.
int CJieMianBase::DrawWallArchFaces(CBase_SGT* d, float a, float footY, float H, float cx, float cy, float R,
                                    float rightAngle, float leftAngle, float tSpring, float tCrown, float tWall,
                                    int face, int sides) {
    if (!d) return 0;
    const float sigma = face == 2 ? 1.0f : -1.0f;
    const int arcFace = face == 2 ? 2 : 1;
    const float x = -(a + sigma * tWall / 2);
    const float r = R + sigma * tSpring / 2;
    float px = 0, py = 0, qx = 0, qy = 0;
    float left = leftAngle, right = rightAngle;
    float topY = footY + H;
    // The wall line is tested over 20 H against the face circle between 90° and 180°. When it
    // hits, the wall stops there and the arch starts at that angle, mirrored to 180° minus it for
    // the other side. Without a hit, the given angles and footY + H are used.
    if (JH_GetInterPoint_LineSection_Arc(x, footY, x, footY + 20 * H, cx, cy, r, kPi / 2, kPi, &px, &py, &qx, &qy,
                                         0.00001f) > 0) {
        left = JH_GetAngle(cx, cy, px, py) * 180 / kPi;
        right = 180 - left;
        topY = py;
    }
    if (sides == 0 || sides == 1) {
        d->Draw_Line(x, footY, x, topY, 1.0f);
        DrawArcFaces(d, cx, cy, R, kPi / 2, left * kPi / 180, tCrown, tSpring, 50, arcFace);
    }
    if (sides == 0 || sides == 2) {
        d->Draw_Line(-x, footY, -x, topY, 1.0f);
        DrawArcFaces(d, cx, cy, R, right * kPi / 180, kPi / 2, tSpring, tCrown, 50, arcFace);
    }
    return 0;
}

// Draws two mirrored pairs of arcs. The arc about (a, b) is mirrored about the y axis with its
// angles reflected through π and its end thicknesses swapped. The arc about (d, e) is split at π/2
// into two halves between π − l and l. Lengths are scaled by m_fBiLi and angles are taken as
// radians.
int CJieMianBase::DrawArcPair(CBase_SGT* dr, float a, float b, float c, float d, float e, float f, float g, float h,
                              float l, float m, float o, float r, int face) {
    if (!dr) return 0;
    const float s = m_fBiLi;
    DrawArcFaces(dr, a * s, b * s, c * s, h, g, o * s, m * s, 50, face);
    DrawArcFaces(dr, -a * s, b * s, c * s, kPi - g, kPi - h, m * s, o * s, 50, face);
    DrawArcFaces(dr, d * s, e * s, f * s, kPi - l, kPi / 2, o * s, r * s, 50, face);
    DrawArcFaces(dr, d * s, e * s, f * s, kPi / 2, l, r * s, o * s, 50, face);
    return 0;
}

// The support is drawn along the x axis of a drawing of its own, over the segment's length L. That
// drawing is inserted at (x1, y1) and turned to the segment's direction. kind is clamped to 0–2,
// and the mark size is at least 0.01. A negative extension means the ground line runs one mark
// size beyond each end. `sg` mirrors every stroke to the hatched side.
int CJieMianBase::DrawZhiZuo(CBase_SGT* target, int kind, float x1, float y1, float x2, float y2, int flag,
                             float size, float extension) {
    if (!target) return -1;
    kind = std::clamp(kind, 0, 2);
    const float c = std::max(std::fabs(size), 0.01f);
    const float g = extension >= 0 ? extension : c;
    auto own = NewDrawing();
    if (!own) return -1;
    CBase_SGT& d = *own;
    const float L = std::hypot(x2 - x1, y2 - y1);
    const float sg = flag == 1 ? 1.0f : -1.0f;  // the hatched side
    auto line = [&](float ax, float ay, float bx, float by) { d.Draw_Line(ax, sg * ay, bx, sg * by); };
    auto ground = [&](float from, float to, float level) {
        line(from, level, to, level);
        int drawn = 0;
        // Hatch strokes at 45° every mark size, at most kMostMarksAlongLine of them, so a tiny
        // size on a long line cannot run away.
        for (float x = from; x < to && drawn < kMostMarksAlongLine; x += c, ++drawn)
            line(x, level, x + c, level + c);
    };
    if (kind == 1) {
        ground(-g, L + g, 0);
    } else if (kind == 2) {
        line(0, 0, L, 0);
        float top = 0;
        // Two zig-zags of six strokes each, 0.8 c higher per stroke, run across 0–0.4 L and 0.6–1
        // L. The ground therefore sits at 4.8 c.
        for (const float start : {0.25f, 0.75f}) {
            const float lo = start < 0.5f ? 0 : 0.6f * L, hi = start < 0.5f ? 0.4f * L : L;
            float px = start * L, py = 0;
            for (int stroke = 0; stroke < 6; ++stroke) {
                const float nx = stroke % 2 == 0 ? hi : lo, ny = py + 0.8f * c;
                line(px, py, nx, ny);
                px = nx;
                py = ny;
            }
            top = py;
        }
        ground(-g, L + g, top);
    } else {
        line(0, 0, L, 0);
        // The circle of radius c touches the baseline. Its legs leave at 45° (0.707 c off centre)
        // and run 3 c out and down to the ground. For c = 1 the ground lies at 4.707.
        d.Draw_Circle(L / 2, sg * c, c);
        const float k = 0.707f * c;
        const float lx = L / 2 - k - 3 * c, rx = L / 2 + k + 3 * c, ly = c + k + 3 * c;
        line(L / 2 - k, c + k, lx, ly);
        line(L / 2 + k, c + k, rx, ly);
        ground(lx - g, rx + g, ly);
    }
    target->InsertDxf(d, x1, y1, JH_GetAngle(x1, y1, x2, y2) * 180 / kPi, 1, 1);
    return 0;
}

// Draws an arc at R + dd, with from and to in degrees. Arrows run from that arc inward to radius R
// every 18°, plus one at `to`. Example: 60 to 120 puts arrows at 60, 78, 96, 114 and 120. A
// reversed range draws only the end arrow.
int CJieMianBase::DrawGroutArc(CBase_SGT* d, float x, float y, float R, float dd, float from, float to) {
    if (!d) return 0;
    const float s = m_fBiLi;
    d->Draw_Arc(x * s, y * s, (R + dd) * s, from, to);
    auto arrow = [&](float deg) {
        const float a = deg * kPi / 180;
        d->DrawLineArrow((x + (R + dd) * std::cos(a)) * s, (y + (R + dd) * std::sin(a)) * s,
                         (x + R * std::cos(a)) * s, (y + R * std::sin(a)) * s);
    };
    const float stepDeg = kGroutStep * 180 / kPi;
    for (float a = from; a < to; a += stepDeg) arrow(a);
    arrow(to);
    return 0;
}

int CJieMianBase::DrawTopGrout(CBase_SGT* d, float x, float y, float R, float leftLimit, float rightLimit,
                               int label) {
    // Nothing is drawn without load data, with a crown grouting pressure below 0.001, or with a
    // range angle below 0.01.
    const CHeZaiCanShu* loads = GetHeZai();
    if (!d || !loads) return 0;
    const float p = loads->m_fDingGuanJiang, range = loads->m_fFanWeiJiao;
    if (p < 0.001f || range < 0.01f) return 0;
    const float dd = p * m_fHeZaiBiLi / 100, s = m_fBiLi, th = m_fTextHeight;
    // The range is centred on the crown at 90° and clipped on each side by its limit. Example:
    // range 60, left limit 45, right limit 90 gives 30° to 135°. The arrow length is the pressure
    // times the load scale over 100.
    const float end = 90 + std::min(range, leftLimit), start = 90 - std::min(range, rightLimit);
    d->Push_ENV();
    d->SetCurStyle("HZ");
    d->SetCurColor("3");
    d->SetBiLiChi(10);
    DrawGroutArc(d, x, y, R, dd, start, end);
    if (label) {
        char text[48];
        std::snprintf(text, sizeof text, "%.1f", p);
        d->Draw_Text(x * s - 2 * th, (y + R + dd) * s - 1.5f * th, th, 0, text);
    }
    d->Pop_ENV();
    return 0;
}

int CJieMianBase::DrawOtherGrout(CBase_SGT* d, float x, float y, float R, float leftRange, float rightRange,
                                 int label) {
    const CHeZaiCanShu* loads = GetHeZai();
    if (!d || !loads) return 0;
    const float p = loads->m_fQiTaGuanJiang;
    if (p < 0.001f) return 0;
    const float dd = p * m_fHeZaiBiLi / 100, th = m_fTextHeight;
    // Centred on the bottom at 270°. The left range is taken off and the right added without
    // clipping. The label goes at a fixed spot near the origin, whatever x and y are.
    const float start = 270 - leftRange, end = 270 + rightRange;
    d->Push_ENV();
    d->SetCurStyle("HZ");
    d->SetCurColor("3");
    d->SetBiLiChi(10);
    DrawGroutArc(d, x, y, R, dd, start, end);
    if (label) {
        char text[48];
        std::snprintf(text, sizeof text, "%.1f", p);
        d->Draw_Text(-2 * th, -1.5f * th, th, 0, text);
    }
    d->Pop_ENV();
    return 0;
}

int CJieMianBase::DrawRoofGrout(CBase_SGT* d, float roofY, float halfSpan) {
    const CHeZaiCanShu* loads = GetHeZai();
    if (!d || !loads) return 0;
    const float p = loads->m_fDingGuanJiang, c0 = loads->m_fQiDianJuLi;
    // Nothing is drawn when the half span does not exceed the start distance, or when the pressure
    // is below 0.001. The negated test also refuses a NaN half span. Example: half span 5, start
    // distance 1 draws from -4 to 4.
    if (!(halfSpan > c0) || p < 0.001f) return 0;
    const float dd = p * m_fHeZaiBiLi / 100, s = m_fBiLi, th = m_fTextHeight;
    const float from = c0 - halfSpan, to = halfSpan - c0;
    d->Push_ENV();
    d->SetCurStyle("HZ");
    d->SetCurColor("3");
    d->SetBiLiChi(10);
    d->Draw_Line(from * s, (roofY + dd) * s, to * s, (roofY + dd) * s);
    // Arrow spacing is 3 text heights, taken back to section units through the scale. The loop is
    // capped, and a last arrow always marks the far end.
    const float step = 3 * th / s;
    auto arrow = [&](float x) { d->DrawLineArrow(x * s, (roofY + dd) * s, x * s, roofY * s); };
    int drawn = 0;
    if (step > 0)
        for (float x = from; x < to && drawn < kMostMarksAlongLine; x += step, ++drawn) arrow(x);
    arrow(to);
    d->Pop_ENV();
    return 0;
}

float CJieMianBase::Held(double v) {
    // Far beyond any section, and far enough below the largest float that a
    // sheet setting such drawings side by side still measures and places them.
    constexpr double kMost = 1e30;
    // std::clamp leaves a NaN as NaN. Only infinities and huge finite values are bounded to ±1e30.
    return static_cast<float>(std::clamp(v, -kMost, kMost));
}

// Returns m + a·b·c in float when that is finite. When it is not and b is finite, the float
// product has overflowed, so it is redone in double and bounded. Example: a = b = 1e20, c = 1
// gives 1e30. An infinite or NaN b is passed on unchanged.
float CJieMianBase::LaidOff(float m, float a, float b, float c) {
    const float at = m + a * b * c;
    if (std::isfinite(at)) return Held(at);
    if (!std::isfinite(b)) return at;
    return Held(m + static_cast<double>(a) * b * c);
}

// Same rule as LaidOff for a shift made of two parts: u along one direction and v along another,
// magnified by factor. Only a non-finite u or v is passed on unchanged.
float CJieMianBase::Moved(float m, float factor, float u, float along, float v, float out) {
    const float at = m + factor * (u * along + v * out);
    if (std::isfinite(at)) return Held(at);
    if (!std::isfinite(u) || !std::isfinite(v)) return at;
    const double shift = static_cast<double>(u) * along + static_cast<double>(v) * out;
    return Held(m + static_cast<double>(factor) * shift);
}

// Walks nodes 0..n from angle b down to a, for instance 180, 135, 90, 45 and 0 for n = 4. Each
// node's first result is laid off radially by g times the plotted value, inward unless `outward`
// is 1. Modes 0, 2 and 7 start a new polyline; other modes continue the one before. Modes 0 and 4
// close back to the last node on the arc.
int CJieMianBase::DrawArcValue(CBase_SGT* d, int q, int n, const double* res, float x, float y, float R, float a,
                               float b, float g, float k, int side, int outward, int mode) {
    if (!d || !res || n < 1) return 0;
    const float s = m_fBiLi, th = m_fTextHeight;
    const float dir = outward == 1 ? 1.0f : -1.0f;
    float lastX = 0, lastY = 0;
    for (int i = 0; i <= n; ++i) {
        const float deg = b - static_cast<float>(i) * (b - a) / static_cast<float>(n);
        const float t = deg * kPi / 180, ct = std::cos(t), st = std::sin(t);
        const double c = res[6 * i];
        const double shown = DiagramValue(q, c, side, k);
        const float mx = x + R * ct, my = y + R * st;
        const float px = LaidOff(mx, dir * g, Held(shown), ct);
        const float py = LaidOff(my, dir * g, Held(shown), st);
        if (i == 0 && (mode == 0 || mode == 2 || mode == 7)) d->MoveTo(Scaled(px, s), Scaled(py, s));
        else d->LineTo(Scaled(px, s), Scaled(py, s));
        if (Labelled(mode, i, n)) {
            // A label goes two text heights above a point laid off outward or on the arc, and
            // below one laid inward.
            const float ly = py >= my ? Scaled(py, s) + 2 * th : Scaled(py, s) - 2 * th;
            d->Draw_Text(Scaled(px, s) - 2 * th, ly, th, 0, DiagramLabel(q, c, shown).c_str());
        }
        lastX = mx;
        lastY = my;
    }
    if (mode == 0 || mode == 4) d->LineTo(lastX * s, lastY * s);
    return 0;
}

// A wall diagram runs up from y0 to y0 + L at x, mirrored to -x for side 1. Outward means away
// from the centre line. On its own (cont 0) the diagram starts and ends on the wall line and
// labels both ends. With cont it only extends the current polyline, unlabelled.
int CJieMianBase::DrawLineValue(CBase_SGT* d, const double* res, int q, int n, float x, float y0, float L, float g,
                                float k, int side, int outward, int cont) {
    if (!d || !res || n < 1) return 0;
    const float s = m_fBiLi, th = m_fTextHeight;
    const float X = side ? -x : x;
    // Away from the centre line: to the right on the right side, to the left on the left.
    const float away = side ? -1.0f : 1.0f;
    const float dir = outward == 1 ? away : -away;
    if (!cont) d->MoveTo(X * s, y0 * s);
    for (int i = 0; i <= n; ++i) {
        const double c = res[6 * i];
        const double shown = DiagramValue(q, c, side, k);
        const float py = y0 + static_cast<float>(i) * L / static_cast<float>(n);
        const float px = LaidOff(X, dir * g, Held(shown), 1);
        d->LineTo(Scaled(px, s), py * s);
        if (!cont && (i == 0 || i == n)) {
            const float lx = px > X ? Scaled(px, s) + th : Scaled(px, s) - 5 * th;
            d->Draw_Text(lx, py * s, th, 0, DiagramLabel(q, c, shown).c_str());
        }
    }
    if (!cont) d->LineTo(X * s, (y0 + L) * s);
    return 0;
}

// u is tangential and v normal at each node. The tangent direction flips with side, so a positive
// u runs the same way on mirrored halves. v points radially outward, and both are magnified by
// factor. The labels give u and v times 1000, for the mm unit of the title.
int CJieMianBase::DrawArcBianXing(CBase_SGT* d, const double* res, int n, float x, float y, float R, float a, float b,
                                  float factor, int side, int mode) {
    if (!d || !res || n < 1) return 0;
    const float s = m_fBiLi, th = m_fTextHeight;
    for (int i = 0; i <= n; ++i) {
        const float deg = b - static_cast<float>(i) * (b - a) / static_cast<float>(n);
        const float t = deg * kPi / 180, ct = std::cos(t), st = std::sin(t);
        const float u = Held(res[6 * i + 3]), v = Held(res[6 * i + 4]);
        const float tx = side ? st : -st, ty = side ? -ct : ct;
        const float px = Moved(x + R * ct, factor, u, tx, v, ct);
        const float py = Moved(y + R * st, factor, u, ty, v, st);
        if (i == 0 && (mode == 0 || mode == 2 || mode == 7)) d->MoveTo(Scaled(px, s), Scaled(py, s));
        else d->LineTo(Scaled(px, s), Scaled(py, s));
        if (Labelled(mode, i, n)) {
            char text[64];
            std::snprintf(text, sizeof text, "(%.2f, %.2f)", u * 1000, v * 1000);
            d->Draw_Text(Scaled(px, s) - 3 * th, Scaled(py, s) - 2 * th, th, 0, text);
        }
    }
    return 0;
}

int CJieMianBase::DrawLineBianXing(CBase_SGT* d, const double* res, int n, float x, float y0, float L, float factor,
                                   int side, int cont) {
    if (!d || !res || n < 1) return 0;
    const float s = m_fBiLi;
    for (int i = 0; i <= n; ++i) {
        const float u = Held(res[6 * i + 3]), v = Held(res[6 * i + 4]);
        // The whole x, the wall's position with the displacement v laid off, is mirrored for side
        // 1. u moves the node up the wall.
        const float px = (side ? -1.0f : 1.0f) * LaidOff(x, factor, v, 1);
        const float py = LaidOff(y0 + static_cast<float>(i) * L / static_cast<float>(n), factor, u, 1);
        if (i == 0 && !cont) d->MoveTo(Scaled(px, s), Scaled(py, s));
        else d->LineTo(Scaled(px, s), Scaled(py, s));
    }
    return 0;
}

// A floor diagram runs from the centre at x = 0 out to L, or to -L for side 1. Values are laid off
// downward when `outward` is 1. The far end is always labelled; the centre node only for side 1. A
// zero value goes above when onAxisAbove is set. `close` returns to the axis at the far end only.
int CJieMianBase::DrawFloorValue(CBase_SGT* d, int q, int n, const double* res, float y0, float L, float g, float k,
                                 int side, int outward, int close, int onAxisAbove) {
    if (!d || !res || n < 1) return 0;
    const float s = m_fBiLi, th = m_fTextHeight;
    const float dir = outward == 1 ? -1.0f : 1.0f;
    const float along = side ? -1.0f : 1.0f;
    float px = 0;
    for (int i = 0; i <= n; ++i) {
        const double c = res[6 * i];
        const double shown = DiagramValue(q, c, side, k);
        px = along * static_cast<float>(i) * L / static_cast<float>(n);
        const float py = LaidOff(y0, dir * g, Held(shown), 1);
        if (i == 0) d->MoveTo(px * s, Scaled(py, s));
        else d->LineTo(px * s, Scaled(py, s));
        if (i == n || (i == 0 && side)) {
            const bool above = py > y0 || (onAxisAbove && py == y0);
            const float ly = above ? Scaled(py, s) + 2 * th : Scaled(py, s) - 2 * th;
            d->Draw_Text(px * s - 2 * th, ly, th, 0, DiagramLabel(q, c, shown).c_str());
        }
    }
    if (close) d->LineTo(px * s, y0 * s);
    return 0;
}

int CJieMianBase::DrawFloorBianXing(CBase_SGT* d, const double* res, int n, float y0, float L, float factor,
                                    int side) {
    if (!d || !res || n < 1) return 0;
    const float s = m_fBiLi, th = m_fTextHeight;
    const float along = side ? -1.0f : 1.0f;
    for (int i = 0; i <= n; ++i) {
        const float u = Held(res[6 * i + 3]), v = Held(res[6 * i + 4]);
        const float px = along * LaidOff(static_cast<float>(i) * L / static_cast<float>(n), factor, u, 1);
        // A positive normal displacement v lowers the floor node, since it is laid off with
        // -factor. u moves it along the floor.
        const float py = LaidOff(y0, -factor, v, 1);
        if (i == 0) d->MoveTo(Scaled(px, s), Scaled(py, s));
        else d->LineTo(Scaled(px, s), Scaled(py, s));
        if (i == 0 || i == n) {
            char text[64];
            std::snprintf(text, sizeof text, "(%.2f, %.2f)", u * 1000, v * 1000);
            d->Draw_Text(Scaled(px, s) - 3 * th, Scaled(py, s) - 2 * th, th, 0, text);
        }
    }
    return 0;
}

// Draws the segment shifted by (ox, oy), with arrows from that line back onto the segment. The
// arrows are spaced every 3 text heights along its length, up to kMostMarksAlongLine of them, plus
// one at the end. A zero-length segment gets only the end arrow.
int CJieMianBase::DrawLineGrout(CBase_SGT* d, float x0, float y0, float x1, float y1, float ox, float oy) {
    if (!d) return 0;
    const float s = m_fBiLi, step = 3 * m_fTextHeight / s;
    const float length = std::hypot(x1 - x0, y1 - y0);
    d->Draw_Line((x0 + ox) * s, (y0 + oy) * s, (x1 + ox) * s, (y1 + oy) * s);
    auto arrow = [&](float f) {
        const float x = x0 + f * (x1 - x0), y = y0 + f * (y1 - y0);
        d->DrawLineArrow((x + ox) * s, (y + oy) * s, x * s, y * s);
    };
    int drawn = 0;
    if (step > 0 && length > 0)
        for (float a = 0; a < length && drawn < kMostMarksAlongLine; a += step, ++drawn) arrow(a / length);
    arrow(1);
    return 0;
}

float CJieMianBase::DiZhenValue(int e, float t) const {
    if (e < 0 || e > 2) return 0;
    // Effects 0 and 1 grow linearly with t and effect 2 with t²/4. Example: coefficient 3 and t =
    // 2 gives 6 for effect 0 and 2·(2·3)/4 = 3 for effect 2. An unknown effect is 0.
    return e < 2 ? t * m_fDiZhenXiaoYing[e] : t * (t * m_fDiZhenXiaoYing[2]) / 4;
}

float CJieMianBase::DiZhenScale(int e, float tMax, float width) const {
    if (e < 0 || e > 2 || tMax <= 0.0001f) return 1;
    const float largest = DiZhenValue(e, tMax);
    // Without a seismic effect there is nothing to scale (and no division by it).
    const float g = width * m_fTuBiLi[e] / largest;
    return std::isfinite(g) ? g : 1;
}

int CJieMianBase::DrawDiZhenFloor(CBase_SGT* d, float y0, float L, float V, float g, int side) {
    if (!d) return 0;
    // The floor effect is drawn as a drop of V·g below y0 at the end of the half span, joined back
    // to the centre line. The value is written at the centre.
    const float s = m_fBiLi, th = m_fTextHeight, x = (side ? -1.0f : 1.0f) * L, y = y0 - V * g;
    d->Draw_Line(x * s, y0 * s, x * s, y * s);
    d->Draw_Line(0, y * s, x * s, y * s);
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", V);
    d->Draw_Text(0, y * s - 2 * th, th, 0, text);
    return 0;
}

int CJieMianBase::DrawDiZhenWall(CBase_SGT* d, float x, float y0, float H, float V, float g, int side) {
    if (!d) return 0;
    const float s = m_fBiLi, th = m_fTextHeight, sigma = side ? -1.0f : 1.0f;
    // The wall effect is a block pushed V·g sideways from the wall between y0 and y0 + H, mirrored
    // for side 1. Its value is written upright at mid-height.
    const float xw = sigma * x, x1 = xw + sigma * V * g;
    d->Draw_Line(xw * s, y0 * s, x1 * s, y0 * s);
    d->Draw_Line(x1 * s, y0 * s, x1 * s, (y0 + H) * s);
    d->Draw_Line(xw * s, (y0 + H) * s, x1 * s, (y0 + H) * s);
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", V);
    d->Draw_Text(x1 * s - th, (y0 + H / 2) * s, th, 90, text);
    return 0;
}

int CJieMianBase::DrawDiZhenArc(CBase_SGT* d, int e, int n, float cx, float cy, float R, float a, float b, float t0,
                                float t1, float g, float fromX, float fromY, int labelLast, int labelFirst) {
    if (!d || n < 1) return 0;
    const float s = m_fBiLi, th = m_fTextHeight;
    // The curve starts at (fromX, fromY), so it joins the end of the piece drawn before it. Each
    // node's radius is R plus the effect at the thickness interpolated from t0 to t1, times g.
    // Angles run from b down to a, and only the requested ends are labelled.
    d->MoveTo(fromX * s, fromY * s);
    for (int i = 0; i <= n; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(n);
        const float V = DiZhenValue(e, t0 + f * (t1 - t0));
        const float rho = R + V * g;
        const float deg = b - f * (b - a), t = deg * kPi / 180;
        const float x = cx + rho * std::cos(t), y = cy + rho * std::sin(t);
        d->LineTo(x * s, y * s);
        if ((i == 0 && labelFirst) || (i == n && labelLast)) {
            char text[48];
            std::snprintf(text, sizeof text, "%.2f", V);
            d->Draw_Text(x * s, y * s + th, th, 0, text);
        }
    }
    return 0;
}
