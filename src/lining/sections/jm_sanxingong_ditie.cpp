/*
 * Describes a closed lining section whose halves each have five tangent parts: an invert arc, a
 * lower fillet, a straight wall, an upper fillet and a crown arc. GetGeometry derives the fillet
 * radii and the key heights from the record's radii, half angles, half-width and wall height, and
 * every calculation and drawing method calls it afresh. Setup gives the driver the five parts in
 * invert-to-crown order. WriteSegments, DrawNeiLi, DrawBianXing and DrawDiZhen read a run's
 * results back in that same order, each part as a block of 6*(n+1) values. Drawings are worked out
 * on the left half (x < 0), mirrored for the right, and scaled by m_fBiLi only when drawn.
 */
#include "lining/sections/jm_sanxingong_ditie.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "base/geometry.h"
#include "drawing/base_sgt.h"
#include "lining/engine/hezai.h"
#include "lining/engine/owner.h"
#include "lining/sections/section_drawing.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDegree = kPi / 180;
// Lower clamp for the fillet radii. A half-width narrower than an arc's half chord gives a
// negative quotient, which is cut to this small negative value; CheckData refuses such records.
constexpr float kFloor = -0.00001f;

// Inverse of multiplying by kDegree.
float Degrees(float radians) { return radians / kDegree; }

// An angle of the left half (degrees) on the side drawn.
float Mirror(float angle, int side) {
    if (side) return angle;
    // Reflects about the vertical axis and keeps the result in 0..360. For example, 120 becomes
    // 60, 180 becomes 0, and 260 becomes 540 - 260 = 280, which is 270 + 10.
    return angle > 180 ? 540 - angle : 180 - angle;
}

}  // namespace

// The top fillets lie in the crown region: they take the crown grouting.
CJmSanXinGongDiTie::CJmSanXinGongDiTie() : CJmClosedHalf(false, true) {}

// The fillet radii are not record inputs, because GetGeometry derives them from these values.
std::vector<kv::lining::RecordLine> CJmSanXinGongDiTie::OwnLines() {
    using namespace kv::lining;
    return {{Length("底拱半径(m)", DiGongR), Angle("底拱半中心角(度)", DiGongHalfAngle), Resistance("底拱围岩弹抗系数(MN/m3)", DiGongK),
             Length("底部半宽(m)", DiBuHalfWidth), Length("底拱厚度(m)", DiGongT)},
            {Length("侧墙高度(m)", CeQiangH), Length("侧墙厚度(m)", CeQiangT), Resistance("侧墙围岩弹抗系数(MN/m3)", CeQiangK)},
            {Length("顶拱半径(m)", DingGongR), Angle("顶拱半中心角(度)", DingGongHalfAngle),
             Resistance("顶拱围岩弹抗系数(MN/m3)", DingGongK), Length("顶拱厚度(m)", DingGongT)}};
}

int CJmSanXinGongDiTie::WriteCanShu(std::FILE* fp) {
    // The crown's half angle is shown on the sketch only.
    return kv::lining::WriteCanShuBlock(fp,
                                        {{"底部半宽：", DiBuHalfWidth},
                                         {"底拱半径：", DiGongR},
                                         {"底拱半中心角：", DiGongHalfAngle, "(度)"},
                                         {"底拱厚度：", DiGongT},
                                         {"侧墙高度：", CeQiangH},
                                         {"侧墙厚度：", CeQiangT},
                                         {"顶拱半径：", DingGongR},
                                         {"顶拱厚度：", DingGongT},
                                         {"底拱围岩弹抗系数：", DiGongK, "(MN/m3)"},
                                         {"侧墙围岩弹抗系数：", CeQiangK, "(MN/m3)"},
                                         {"顶拱围岩弹抗系数：", DingGongK, "(MN/m3)"}},
                                        m_fE);
}

// ---- geometry ---------------------------------------------------------------

DiTieGeometry CJmSanXinGongDiTie::GetGeometry() {
    const float R1 = DiGongR, R3 = DingGongR, B = DiBuHalfWidth;
    const float a1 = DiGongHalfAngle * kDegree, a3 = DingGongHalfAngle * kDegree;
    const float s1 = FSin(a1), c1 = FCos(a1), s3 = FSin(a3), c3 = FCos(a3);
    DiTieGeometry g;
    // Each fillet meets its arc and the wall tangentially.
    g.r1 = std::max((B - R1 * s1) / (1 - s1), kFloor);
    // The same rule for the crown. With R3 = 4, α3 = 30° and B = 3: r2 = (3 - 2)/0.5 = 2.
    g.r2 = std::max((B - R3 * s3) / (1 - s3), kFloor);
    // Each geometry call also refreshes the lower fillet radius stored on the object.
    CeDiYuanJiaoR = g.r1;
    g.xc1 = 0;
    g.yc1 = R1;
    g.xe1 = R1 * s1;
    g.y1 = R1 * (1 - c1);
    // The fillet centre is (R1 - r1)·sinα1 left of the axis; its height yb is also the height of
    // the wall foot, where the fillet's tangent is vertical.
    g.xf1 = -(R1 - g.r1) * s1;
    g.yb = g.y1 + g.r1 * c1;
    g.yf1 = g.yb;
    g.B = g.B2 = B;
    g.yt = g.yb + CeQiangH;
    // The upper fillet's centre is r2 inside the wall axis, at the wall top. With the example
    // above, xf2 = 2 - 3 = -1.
    g.xf2 = g.r2 - B;
    g.yf2 = g.yt;
    g.xe3 = R3 * s3;
    // yc is the crown's springing height. H is the crown at the axis, and yc3 = H - R3 works out
    // as yt - (R3 - r2)·cosα3. With the example, yc = yt + 1.732, H = yt + 2.268 and yc3 = yt -
    // 1.732.
    g.yc = g.yt + g.r2 * c3;
    g.xH = 0;
    g.H = g.yc + R3 * (1 - c3);
    g.xc3 = 0;
    g.yc3 = g.H - R3;
    return g;
}

// The invert is checked first, so a record failing both checks reports only the invert message.
int CJmSanXinGongDiTie::CheckData() const {
    const float s1 = FSin(DiGongHalfAngle * kDegree), s3 = FSin(DingGongHalfAngle * kDegree);
    if (DiBuHalfWidth - DiGongR * s1 < 0.00001f) {
        tell_error(kv::err::kDataError, "底部半宽太小，请修改参数再计算！");
        return -1;
    }
    if (DiBuHalfWidth - DingGongR * s3 < 0.00001f) {
        tell_error(kv::err::kDataError, "顶拱参数不合理，请修改参数再计算！");
        return -1;
    }
    return 0;
}

int CJmSanXinGongDiTie::GetExtent(CFRect& extent) {
    const DiTieGeometry g = GetGeometry();
    // The axis's bounding box, from the invert's lowest point at y = 0 to the crown's axis height
    // H.
    extent = CFRect{-g.B, 0, g.B, g.H};
    return 0;
}

// ---- calculation ---------------------------------------------------------------

kv::lining::DriverSetup CJmSanXinGongDiTie::Setup(int n) {
    const DiTieGeometry g = GetGeometry();
    const float R1 = DiGongR, R3 = DingGongR, B = DiBuHalfWidth, Hw = CeQiangH;
    const float a1 = DiGongHalfAngle * kDegree, a3 = DingGongHalfAngle * kDegree;
    const float t1 = DiGongT, tw = CeQiangT, t3 = DingGongT;
    // Each fillet's central angle, from its arc's end to the vertical tangent at the wall.
    const float bottom = kPi / 2 - a1, top = kPi / 2 - a3;
    // The horizontal distance from the wall axis to the crown's springing, equal to r2·(1 - sinα3)
    // when r2 is not clamped.
    const float crownStart = B - R3 * FSin(a3);
    kv::lining::DriverSetup setup;
    setup.parts = {
        {[=, this](const int* nf, const int* mf, double* H, double* P, std::FILE* lg) {
             return CalDiGong(n, R1, t1, t1, a1, DiGongK, nf, mf, H, P, lg);
         },
         static_cast<double>(R1 * a1 / n), "底拱", DiGongK},
        {[=, this](const int* nf, const int* mf, double* H, double* P, std::FILE* lg) {
             // The fillet runs up to where its tangent is vertical.
             return CalCeGong(n, g.r1, t1, tw, bottom, g.y1, DiGongK, nf, mf, H, P, 1, 1.5707964f, lg);
         },
         static_cast<double>(g.r1 * bottom / n), "侧底圆角", DiGongK},
        {[=, this](const int* nf, const int* mf, double* H, double* P, std::FILE* lg) {
             // The wall starts at the fillet centre's height yb and rises Hw.
             return CalCeQiang(n, g.yb, Hw, tw, CeQiangK, nf, mf, H, P, 1, lg);
         },
         static_cast<double>(Hw / n), "侧墙", CeQiangK, true},
        {[=, this](const int* nf, const int* mf, double* H, double* P, std::FILE* lg) {
             return CalCeGongEx(n, g.r2, tw, t3, top, g.yt, B, DingGongK, nf, mf, H, P, 1, 1.5707964f, lg);
         },
         static_cast<double>(g.r2 * top / n), "侧顶圆角", DingGongK},
        {[=, this](const int* nf, const int* mf, double* H, double* P, std::FILE* lg) {
             // The crown part starts at the springing height yc.
             return CalDingGong(n, R3, t3, t3, a3, g.yc, crownStart, DingGongK, nf, mf, H, P, 1, lg);
         },
         static_cast<double>(R3 * a3 / n), "顶拱", DingGongK},
    };
    // Every joint is tangent: the axes run on without a turn.
    setup.joints = {0, 0, 0, 0};
    // Both ends are symmetry cuts: the invert's lowest point and the crown.
    kv::lining::SetSymmetryCuts(setup);
    setup.extraTrial = true;
    return setup;
}

int CJmSanXinGongDiTie::WriteSegments(int n, const double* nodes, std::FILE* report) {
    const float t1 = DiGongT, tw = CeQiangT, t3 = DingGongT;
    // The two thicknesses of each entry are those at the part's start and end, matching the
    // thicknesses given to the driver's parts in Setup.
    const kv::lining::SegmentPart parts[5] = {
        {"\n底拱(从中心向左等分%d段):\n\n", -1, DiGongK, t1, t1, 0, 0},
        {"\n侧底圆角(从右向左等分%d段):\n\n", -1, DiGongK, t1, tw, 1, 1},
        {"\n侧墙(从底向上等分%d段):\n\n", -1, CeQiangK, tw, tw, 2, 2},
        {"\n侧顶圆角(从侧拱脚向右等分%d段):\n\n", -1, DingGongK, tw, t3, 3, 3},
        {"\n顶拱(从拱脚向拱顶等分%d段):\n\n", -1, DingGongK, t3, t3, 4, 4},
    };
    return kv::lining::WriteSegmentParts(*this, n, nodes, parts, 5, report);
}

// ---- drawings -------------------------------------------------------------------

int CJmSanXinGongDiTie::DrawCentreLine(CBase_SGT* d, int polyline, float width) {
    // Returns -1 without a drawing and 0 otherwise.
    if (!d) return -1;
    const DiTieGeometry g = GetGeometry();
    // A width of 0 is used unless polylines are asked for.
    const float s = m_fBiLi, w = polyline ? width : 0;
    const float a1 = DiGongHalfAngle, a3 = DingGongHalfAngle;
    d->Push_ENV();
    d->SetCurStyle("HZ");
    // Angles are in degrees from +x. The invert runs 270 - α1 to 270 + α1 and each lower fillet
    // runs from its invert end to the wall tangent at 180 or 360.
    d->Draw_PArc(0, g.yc1 * s, DiGongR * s, 270 - a1, 270 + a1, w);
    d->Draw_PArc(g.xf1 * s, g.yf1 * s, g.r1 * s, 180, 270 - a1, w);
    d->Draw_PArc(-g.xf1 * s, g.yf1 * s, g.r1 * s, 270 + a1, 360, w);
    for (const float x : {-g.B, g.B}) d->Draw_Pline(x * s, g.yb * s, x * s, g.yt * s, w, w);
    // The crown spans 90 ± α3, and the upper fillets run on from it to the wall tangents at 180
    // and 0.
    d->Draw_PArc(0, g.yc3 * s, DingGongR * s, 90 - a3, 90 + a3, w);
    d->Draw_PArc(g.xf2 * s, g.yf2 * s, g.r2 * s, 90 + a3, 180, w);
    d->Draw_PArc(-g.xf2 * s, g.yf2 * s, g.r2 * s, 0, 90 - a3, w);
    d->Pop_ENV();
    return 0;
}

int CJmSanXinGongDiTie::DrawSideFaces(CBase_SGT* d, const DiTieGeometry& g, int side, int face) {
    if (!d) return -1;
    // The outer face is offset outward by half a thickness and the inner face inward; m negates x
    // for the right side.
    const float s = m_fBiLi, sign = face == 1 ? 1.0f : -1.0f, m = side ? 1.0f : -1.0f;
    const float a1 = DiGongHalfAngle, a3 = DingGongHalfAngle;
    const float t1 = DiGongT, tw = CeQiangT, t3 = DingGongT;
    const int arcFace = face == 1 ? 2 : 1;
    // Worked out on the left half and mirrored.
    auto arc = [&](float cx, float cy, float r, float from, float to) {
        // For the right side the centre's x is negated and the angles are reflected and swapped,
        // so the arc still runs counter-clockwise.
        if (side) d->Draw_Arc(cx * s, cy * s, r * s, from, to, 1.0f);
        else d->Draw_Arc(-cx * s, cy * s, r * s, 180 - to, 180 - from, 1.0f);
    };
    arc(0, g.yc1, DiGongR + sign * t1 / 2, 270 - a1, 270);
    // The wall's face line lies at x = -(B ± tw/2).
    const float wallX = -(g.B + sign * tw / 2);
    float px = 0, py = 0, qx = 0, qy = 0;
    float foot = 180, footY = g.yb;
    // With r1 from GetGeometry, this face line is tangent to the fillet's offset circle at the
    // centre's height, so a touching point may or may not be reported within the tolerance.
    // Without one, the defaults of 180° and yb are kept. The line reaches 10·t1 below yb so that
    // the foot lies within it.
    const bool footFound = JH_GetInterPoint_LineSection_Arc(wallX, g.yb - 10 * t1, wallX, g.yt, g.xf1, g.yf1,
                                                            g.r1 + sign * tw / 2, kPi, 1.5f * kPi, &px, &py, &qx,
                                                            &qy, 0.00001f) > 0;
    if (footFound) {
        foot = Degrees(JH_GetAngle(g.xf1, g.yf1, px, py));
        footY = py;
    }
    // The fillet's thickness goes from tw at the wall to t1 at the invert; for the right side the
    // ends, and so the thicknesses, are swapped.
    if (side)
        DrawArcFaces(d, g.xf1 * s, g.yf1 * s, g.r1 * s, foot * kDegree, (270 - a1) * kDegree, tw * s, t1 * s, 10,
                     arcFace);
    else
        DrawArcFaces(d, -g.xf1 * s, g.yf1 * s, g.r1 * s, (Mirror(270 - a1, 0)) * kDegree,
                     Mirror(foot, 0) * kDegree, t1 * s, tw * s, 10, arcFace);
    arc(0, g.yc3, DingGongR + sign * t3 / 2, 90, 90 + a3);
    float top = 180, topY = g.yt;
    // The same search at the upper fillet, in the upper-left quadrant, along a line starting at
    // the foot.
    const bool topFound = JH_GetInterPoint_LineSection_Arc(wallX, footY, wallX, g.yb + 10 * CeQiangH, g.xf2, g.yf2,
                                                           g.r2 + sign * tw / 2, kPi / 2, kPi, &px, &py, &qx, &qy,
                                                           0.00001f) > 0;
    if (topFound) {
        top = Degrees(JH_GetAngle(g.xf2, g.yf2, px, py));
        topY = py;
    }
    if (side)
        DrawArcFaces(d, g.xf2 * s, g.yf2 * s, g.r2 * s, (90 + a3) * kDegree, top * kDegree, t3 * s, tw * s, 10,
                     arcFace);
    else
        DrawArcFaces(d, -g.xf2 * s, g.yf2 * s, g.r2 * s, Mirror(top, 0) * kDegree, Mirror(90 + a3, 0) * kDegree,
                     tw * s, t3 * s, 10, arcFace);
    // Without a meeting point the face runs from the wall's foot or up to its top.
    if (!footFound || !topFound)
        tell_error(kv::err::kWarning, "侧墙面与圆角面的交点未找到，侧墙面按侧墙底和侧墙顶画出。");
    // The warning above is issued on each call that misses a point, so an outline can raise it up
    // to four times.
    d->Draw_Line(m * wallX * s, (footFound ? footY : g.yb) * s, m * wallX * s, (topFound ? topY : g.yt) * s, 1.0f);
    return 0;
}

int CJmSanXinGongDiTie::DrawOutline(CBase_SGT* d) {
    if (!d) return -1;
    const DiTieGeometry g = GetGeometry();
    kv::lining::BeginOutline(*this, d);
    DrawSideFaces(d, g, 1, 1);
    DrawSideFaces(d, g, 1, 0);
    DrawSideFaces(d, g, 0, 1);
    DrawSideFaces(d, g, 0, 0);
    const float h = m_fTextHeight, Hw = CeQiangH;
    // b and c are the middle of each fillet's arc, measured from the vertical: with α1 = 10°, b =
    // 50°. The labels sit there on the axis.
    const float b = DiGongHalfAngle + (90 - DiGongHalfAngle) / 2, c = DingGongHalfAngle + (90 - DingGongHalfAngle) / 2;
    const float bx = g.xf1 - g.r1 * FSin(b * kDegree), by = g.yf1 - g.r1 * FCos(b * kDegree);
    const float cx = g.xf2 - g.r2 * FSin(c * kDegree), cy = g.yf2 + g.r2 * FCos(c * kDegree);
    // The labels take the areas in pairs, in part order: invert, lower fillet, wall, upper fillet,
    // crown.
    const float* as = m_fPartAs;
    DrawLabel(d, 0, as[0], as[1], 0, 0, 30, 0);
    DrawLabel(d, 0, as[2], as[3], bx, by, h, -b);
    DrawLabel(d, 1, as[4], as[5], -g.B, g.yb + Hw / 2, 30, 0);
    DrawLabel(d, 1, as[6], as[7], cx, cy, h, c);
    DrawLabel(d, 2, as[8], as[9], 0, g.H, 30, 0);
    DrawLabel(d, 3, as[6], as[7], -cx, cy, h, -c);
    DrawLabel(d, 3, as[4], as[5], g.B, g.yb + Hw / 2, 30, 0);
    DrawLabel(d, 0, as[2], as[3], -bx, by, h, b);
    d->Pop_ENV();
    return 0;
}

int CJmSanXinGongDiTie::DrawJsJt(CBase_SGT* d) {
    if (!d) return -1;
    const DiTieGeometry g = GetGeometry();
    kv::lining::BeginSketch(*this, d);
    d->SetCurColor("4");
    DrawJsJtDims(d, g);
    d->Pop_ENV();
    return 0;
}

int CJmSanXinGongDiTie::DrawJsJtDims(CBase_SGT* d, const DiTieGeometry& g) {
    if (!d) return -1;
    using kv::lining::Format;
    // dd is five text heights on paper, turned into model units.
    const float s = m_fBiLi, h = m_fTextHeight, dd = 5 * h / s;
    const float a1 = DiGongHalfAngle, a3 = DingGongHalfAngle, R1 = DiGongR, R3 = DingGongR;
    const float t1 = DiGongT, tw = CeQiangT, t3 = DingGongT, Hw = CeQiangH, B = g.B;
    d->Draw_Dim_Points(-B * s, -dd * s, 0, -dd * s, Format("%.3f", B).c_str(), 1, 1);
    kv::lining::DrawRadiusAndAngle(*this, d, 0, g.yc1, R1, 270 - a1 / 2, 270 - a1, 270, a1);
    const float b = a1 + (90 - a1) / 2;
    kv::lining::DrawRadiusMark(*this, d, g.xf1, g.yf1, g.r1, 270 - b, 1);
    // The invert thickness is dimensioned across the arc at half its half angle, on the right
    // side.
    const float c = std::sin(a1 / 2 * kDegree), cs = std::cos(a1 / 2 * kDegree);
    DrawDimension(d, (R1 + t1 / 2) * c * s, (g.yc1 - (R1 + t1 / 2) * cs) * s, (R1 - t1 / 2) * c * s,
                  (g.yc1 - (R1 - t1 / 2) * cs) * s, t1, 2 * h, 2 * h / 3, h, 0);
    d->Draw_Dim_Points((-B - dd) * s, (g.yb + Hw) * s, (-B - dd) * s, g.yb * s, Format("%.3f", Hw).c_str(), 0, 1);
    DrawDimension(d, (-B - tw / 2) * s, (g.yb + Hw / 2) * s, (-B + tw / 2) * s, (g.yb + Hw / 2) * s, tw, 2 * h,
                  2 * h / 3, h, 0);
    // Radius marks sit at the middle of the left upper fillet and of the crown's left half.
    kv::lining::DrawRadiusMark(*this, d, g.xf2, g.yf2, g.r2, 90 + a3 + (90 - a3) / 2, 0);
    kv::lining::DrawRadiusMark(*this, d, 0, g.yc3, R3, 90 + a3 / 2, 0);
    d->Draw_DimJiaoDu(0, g.yc3 * s, 90, 90 + a3, Format("%.1f", a3).c_str(), h / 2);
    DrawDimension(d, 0, (g.H - t3 / 2) * s, 0, (g.H + t3 / 2) * s, t3, 2 * h, 2 * h / 3, h, 0);
    return 0;
}

int CJmSanXinGongDiTie::DrawGuanJiang(CBase_SGT* d) {
    const DiTieGeometry g = GetGeometry();
    const CHeZaiCanShu* loads = GetHeZai();
    // Returns 0 without a drawing or loads, so nothing is drawn.
    if (!d || !loads) return 0;
    const float a1 = DiGongHalfAngle, a3 = DingGongHalfAngle, t1 = DiGongT, t3 = DingGongT;
    DrawTopGrout(d, 0, g.yc3, DingGongR + t3 / 2, a3, a3, 1);
    // A range beyond the crown arch reaches on to the top fillets.
    const float top = loads->m_fDingGuanJiang, range = loads->m_fFanWeiJiao;
    // The top grouting reaches the fillets only when the range angle exceeds α3, up to at most the
    // wall tangent at 180°. For example, with range 45° and α3 = 30°, the left fillet is loaded
    // from 120° to 135°.
    if (top >= 0.001f && range >= 0.01f && range - a3 > 0.00001f) {
        const float reach = std::min(range, 90.0f), e = top * m_fHeZaiBiLi / 100;
        d->Push_ENV();
        d->SetCurStyle("HZ");
        d->SetCurColor("3");
        d->SetBiLiChi(10);
        DrawGroutArc(d, g.xf2, g.yf2, g.r2 + t3 / 2, e, 90 + a3, 90 + reach);
        DrawGroutArc(d, -g.xf2, g.yf2, g.r2 + t3 / 2, e, 90 - reach, 90 - a3);
        d->Pop_ENV();
    }
    DrawOtherGrout(d, 0, g.yc1, DiGongR + t1 / 2, a1, a1, 1);
    DrawOtherGrout(d, g.xf1, g.yf1, g.r1 + t1 / 2, 90, -a1, 0);
    DrawOtherGrout(d, -g.xf1, g.yf1, g.r1 + t1 / 2, -a1, 90, 0);
    float q = 0;
    if (!kv::lining::BeginOtherGrout(*this, d, &q)) return 0;
    // Load values are scaled by m_fHeZaiBiLi as a percentage.
    const float e = q * m_fHeZaiBiLi / 100;
    const float wall = g.B + CeQiangT / 2;
    DrawLineGrout(d, wall, g.yb, wall, g.yt, e, 0);
    // The right wall's load is drawn with the sign flipped so that it points the other way.
    DrawLineGrout(d, -wall, g.yb, -wall, g.yt, -e, 0);
    d->Pop_ENV();
    return 0;
}

int CJmSanXinGongDiTie::DrawNeiLi(CBase_SGT* d, int q, int n, const double* results, int side) {
    // Returns -1 on a missing drawing or results, on n < 1, or on a q outside 0..6.
    if (!d || !results || n < 1 || q < 0 || q > 6) return -1;
    const DiTieGeometry g = GetGeometry();
    const float a1 = DiGongHalfAngle, a3 = DingGongHalfAngle, m = side ? 1.0f : -1.0f;
    kv::lining::BeginDiagram(*this, d);
    int c = 0, o = 0;
    float f = 0;
    GetDiagramInfo(q, &c, &f, &o);
    // Each part takes 6·(n+1) values from offset c: with n = 10, the blocks are 66 values apart
    // and the crown starts at c + 264.
    const double* invert = results + c;
    const double* lower = invert + 6 * (n + 1);
    const double* wall = lower + 6 * (n + 1);
    const double* upper = wall + 6 * (n + 1);
    const double* crown = upper + 6 * (n + 1);
    // One line through the five parts; the points on the axis are labelled once, on the left.
    DrawArcValue(d, q, n, invert, 0, g.yc1, DiGongR, Mirror(270 - a1, side), 270, f, DiGongK, side, o, side ? 2 : 7);
    DrawArcValue(d, q, n, lower, m * g.xf1, g.yf1, g.r1, Mirror(180, side), Mirror(270 - a1, side), f, DiGongK, side,
                 o, 4);
    // The wall's half-width is passed unsigned, with the side beside it.
    DrawLineValue(d, wall, q, n, g.B, g.yb, CeQiangH, f, CeQiangK, side, o, 0);
    DrawArcValue(d, q, n, upper, m * g.xf2, g.yf2, g.r2, Mirror(90 + a3, side), Mirror(180, side), f, DingGongK,
                 side, o, 5);
    DrawArcValue(d, q, n, crown, 0, g.yc3, DingGongR, 90, Mirror(90 + a3, side), f, DingGongK, side, o,
                 side ? 3 : 6);
    return 0;
}

int CJmSanXinGongDiTie::DrawBianXing(CBase_SGT* d, int n, const double* results, int side) {
    if (!d || !results || n < 1) return -1;
    const DiTieGeometry g = GetGeometry();
    const float a1 = DiGongHalfAngle, a3 = DingGongHalfAngle, m = side ? 1.0f : -1.0f;
    kv::lining::BeginDiagram(*this, d);
    float f = 0;
    // Only the scale factor f is taken for the deformation diagram; the blocks start at the
    // results' first value.
    GetDiagramInfo(4, nullptr, &f, nullptr);
    const double* lower = results + 6 * (n + 1);
    const double* wall = lower + 6 * (n + 1);
    const double* upper = wall + 6 * (n + 1);
    const double* crown = upper + 6 * (n + 1);
    DrawArcBianXing(d, results, n, 0, g.yc1, DiGongR, Mirror(270 - a1, side), 270, f, side, side ? 2 : 7);
    DrawArcBianXing(d, lower, n, m * g.xf1, g.yf1, g.r1, Mirror(180, side), Mirror(270 - a1, side), f, side, 3);
    DrawLineBianXing(d, wall, n, g.B, g.yb, CeQiangH, f, side, 1);
    DrawArcBianXing(d, upper, n, m * g.xf2, g.yf2, g.r2, Mirror(90 + a3, side), Mirror(180, side), f, side, 5);
    DrawArcBianXing(d, crown, n, 0, g.yc3, DingGongR, 90, Mirror(90 + a3, side), f, side, side ? 3 : 6);
    return 0;
}

int CJmSanXinGongDiTie::DrawDiZhen(CBase_SGT* d, int e, int n, int side) {
    if (!d || n < 1 || e < 0 || e > 2) return -1;
    const DiTieGeometry g = GetGeometry();
    const float s = m_fBiLi;
    const float a1 = DiGongHalfAngle, a3 = DingGongHalfAngle, R1 = DiGongR, R3 = DingGongR;
    const float t1 = DiGongT, tw = CeQiangT, t3 = DingGongT;
    // The thickest member's effect as long as the half-width times the diagram
    // factor; without seismic effect the scale is 1.
    const float g0 = DiZhenScale(e, std::max({t1, tw, t3}), g.B);
    // sigma places the wall and the fillets' joins at x = -B for side 1 and at +B otherwise.
    const float m = side ? 1.0f : -1.0f, sigma = -m;
    kv::lining::BeginDiZhen(*this, d, side);
    // rho1 is the invert radius displaced by its seismic value. The lower fillet's curve starts at
    // the displaced invert end, so the diagram continues without a gap.
    const float V1 = DiZhenValue(e, t1), rho1 = R1 + V1 * g0;
    const float s1 = FSin(a1 * kDegree), c1 = FCos(a1 * kDegree);
    DrawDiZhenArc(d, e, n, 0, g.yc1, R1, Mirror(270 - a1, side), 270, t1, t1, g0, 0, 0, 0, side);
    DrawDiZhenArc(d, e, n, m * g.xf1, g.yf1, g.r1, Mirror(180, side), Mirror(270 - a1, side), t1, tw, g0,
                  -m * rho1 * s1, g.yc1 - rho1 * c1, 0, 0);
    // The line to the wall foot joins the fillet's curve to the wall's.
    d->LineTo(sigma * g.B * s, g.yb * s);
    DrawDiZhenWall(d, g.B, g.yb, CeQiangH, DiZhenValue(e, tw), g0, side);
    DrawDiZhenArc(d, e, n, m * g.xf2, g.yf2, g.r2, Mirror(90 + a3, side), Mirror(180, side), tw, t3, g0,
                  sigma * g.B, g.yt, 0, 0);
    const float rho3 = R3 + DiZhenValue(e, t3) * g0;
    // The crown's curve starts at its springing, displaced the same way.
    const float springX = -m * rho3 * FSin(a3 * kDegree), springY = g.yc3 + rho3 * FCos(a3 * kDegree);
    DrawDiZhenArc(d, e, n, 0, g.yc3, R3, 90, Mirror(90 + a3, side), t3, t3, g0, springX, springY, side, 0);
    d->Pop_ENV();
    // Returns 1 once the effect is drawn and -1 on bad arguments.
    return 1;
}
