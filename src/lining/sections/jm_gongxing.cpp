/*
 * Section type 1, one circular arch on two supports. It supplies the record and report lines, the
 * geometry, the chain set-up and the drawings. The arc centre sits at (0, −R·cos αmax), which puts
 * the foot of the wider half at y = 0 and the crown at yc + R. A symmetric run computes one part
 * from the foot to the crown. A whole run computes the left part from its foot up and the right
 * part from the crown down, joined at zero angle. Each node holds six values, and the right part's
 * rows start at 6·(n+1).
 */
#include "lining/sections/jm_gongxing.h"

#include <algorithm>
#include <cmath>

#include "drawing/base_sgt.h"
#include "lining/sections/section_drawing.h"

namespace {

// Degrees to radians in float; for example 60 gives about 1.0472.
constexpr float kDegree = 3.1415927f / 180;

}  // namespace

std::vector<kv::lining::RecordLine> CJmGongXing::OwnLines() {
    using namespace kv::lining;
    // Four record lines: the radius and both angles; both foot thicknesses and the crown; the
    // support switch with both kinds and support coefficients; then both rock coefficients.
    return {{Length("拱半径(m)", GongR), Angle("左侧拱角(度)", GongAngle), Angle("右侧拱角(度)", RightGongAngle)},
            {Length("左侧拱脚厚度(m)", GongFootT), Length("右侧拱脚厚度(m)", RightGongFootT), Length("拱顶厚度(m)", GongCrownT)},
            {Kind("支座对称", ZhiZuoSym, 1), Kind("左侧支座类型", LeftZhiZuoType, 2), Kind("右侧支座类型", RightZhiZuoType, 2),
             Resistance("左侧支座弹抗系数(MN/m3)", LeftZhiZuoK), Resistance("右侧支座弹抗系数(MN/m3)", RightZhiZuoK)},
            {Resistance("左侧围岩弹抗系数(MN/m3)", GongK), Resistance("右侧围岩弹抗系数(MN/m3)", RightGongK)}};
}

// Alike supports give one set with a half angle. Unlike supports give the left set first, then the
// right angle, foot and support. A support coefficient line appears only for support kind 2.
std::vector<kv::lining::CanShuLine> CJmGongXing::CanShuLines(char (&names)[2][16]) const {
    using Line = kv::lining::CanShuLine;
    const char* mn = "(MN/m3)";
    // SupportName fills names[0]; names[1] is filled only on the unlike branch.
    const char* leftName = SupportName(LeftZhiZuoType, names[0], sizeof names[0]);
    std::vector<Line> lines;
    // The support kind's line carries a third tab.
    if (ZhiZuoSym) {
        lines = {{"拱半径：", GongR},
                 {"半拱角：", GongAngle, "(度)"},
                 {"拱脚厚度：", GongFootT},
                 {"拱顶厚度：", GongCrownT},
                 {"支座类型：          \t", 0, "", leftName, false}};
        if (LeftZhiZuoType == 2) lines.push_back({"支座弹性抗力系数：", LeftZhiZuoK, mn});
        lines.push_back({"围岩弹性抗力系数：", GongK, mn});
        return lines;
    }
    // The crown thickness comes before the left foot's.
    lines = {{"拱半径：", GongR},
             {"左侧拱角：", GongAngle, "(度)"},
             {"拱顶厚度：", GongCrownT},
             {"左侧拱脚厚度：", GongFootT},
             {"左侧支座类型：      \t", 0, "", leftName, false}};
    if (LeftZhiZuoType == 2) lines.push_back({"左侧支座弹抗系数：", LeftZhiZuoK, mn});
    lines.push_back({"左侧围岩弹抗系数：", GongK, mn});
    lines.push_back({"右侧拱角：", RightGongAngle, "(度)"});
    lines.push_back({"右侧拱脚厚度：", RightGongFootT});
    lines.push_back({"右侧支座类型：      \t", 0, "", SupportName(RightZhiZuoType, names[1], sizeof names[1]), false});
    if (RightZhiZuoType == 2) lines.push_back({"右侧支座弹抗系数：", RightZhiZuoK, mn});
    lines.push_back({"右侧围岩弹抗系数：", RightGongK, mn});
    return lines;
}

// The right foot is checked only for unlike halves, because RightFootT never reads RightGongFootT
// when the supports are alike.
bool CJmGongXing::CheckShape() const {
    const char* radius = "拱半径";
    if (ZhiZuoSym)
        return ThicknessFits("拱脚厚度", GongFootT, radius, GongR) && ThicknessFits("拱顶厚度", GongCrownT, radius, GongR);
    return ThicknessFits("左侧拱脚厚度", GongFootT, radius, GongR) && ThicknessFits("拱顶厚度", GongCrownT, radius, GongR) &&
           ThicknessFits("右侧拱脚厚度", RightGongFootT, radius, GongR);
}

float CJmGongXing::GetMaxAngle() const {
    // Alike halves always take the left angle, even when the stored right angle is larger; unlike
    // halves of 50 and 70 degrees give 70.
    return ZhiZuoSym || GongAngle > RightGongAngle ? GongAngle : RightGongAngle;
}

void CJmGongXing::GetArcCentre(float* x, float* y) const {
    if (x) *x = 0;
    // With R 5 and αmax 60°, yc = −2.5; the wider foot lies at yc + R·cos αmax = 0 and the crown
    // at 2.5.
    if (y) *y = -GongR * FCos(GetMaxAngle() * kDegree);
}

float CJmGongXing::GetHeight(int side) {
    const float a = side == 1 || ZhiZuoSym ? GongAngle : RightGongAngle;
    // Side 1, or an alike arch, uses the left angle; R 5 with 60° gives a rise of 2.5.
    return GongR * (1 - FCos(a * kDegree));
}

float CJmGongXing::GetHalfWidth(int side) {
    if (ZhiZuoSym) return CJieMianBase::GetHalfWidth(side);
    return GongR * FSin((side == 1 ? GongAngle : RightGongAngle) * kDegree);
}

int CJmGongXing::GetExtent(CFRect& extent) {
    // The left edge uses the left angle and the right edge the right angle; R 5 with 60° on both
    // sides spans about −4.33 to 4.33, with the top at 2.5.
    const float right = GongR * FSin(RightAngle() * kDegree);
    const float top = ZhiZuoSym ? GetHeight(1) : std::max(GetHeight(1), GetHeight(0));
    extent = CFRect{-GongR * FSin(GongAngle * kDegree), 0, right, top};
    return 0;
}

float CJmGongXing::GetBaseHeight(int side) const {
    // hL and hR are the two rises, and a half's base height is how far its rise falls short of the
    // other's, never below 0. For example, R 5 with a left angle of 60° and a right angle of 40°
    // gives hL 2.5 and hR ≈ 1.17, so side 0 gets 1.33 and side 1 gets 0.
    const float hL = GongR * (1 - FCos(GongAngle * kDegree)), hR = GongR * (1 - FCos(RightAngle() * kDegree));
    const float lift = side == 1 ? hR - hL : hL - hR;
    return lift > 0 ? lift : 0;
}

// Each part's element length is arc length over n; for example R 5, 60° and n 10 give about 0.524.
// The lambdas capture the values by copy, so the setup keeps the geometry read at this call.
void CJmGongXing::AddParts(kv::lining::DriverSetup& setup, int n, bool whole) {
    const float R = GongR, tc = GongCrownT;
    const float aL = GongAngle * kDegree, tL = GongFootT, kL = GongK;
    // A half computed alone stands with its foot at the base.
    const float yL = whole ? GetBaseHeight(1) : 0;
    setup.parts.push_back({[this, n, R, tL, tc, aL, yL, kL](const int* nf, const int* mf, double* H, double* P,
                                                            std::FILE*) {
                               // Thickness is passed from the foot (tL) to the crown (tc),
                               // matching the part's direction from its foot upward.
                               return CalDingGong(n, R, tL, tc, aL, yL, 0, kL, nf, mf, H, P, 1, nullptr);
                           },
                           static_cast<double>(R * aL / n), whole ? "左拱" : "拱"});
    if (!whole) return;
    const float aR = RightAngle() * kDegree, tR = RightFootT(), kR = RightK();
    // bL, the left half's width R·sin αL, goes to the right part's call where the left part passes
    // 0.
    const float yR = GetBaseHeight(0), bL = R * FSin(aL);
    setup.parts.push_back({[this, n, R, tR, tc, aR, yR, bL, kR](const int* nf, const int* mf, double* H, double* P,
                                                                std::FILE*) {
                               // The right part passes the crown thickness first and flag 0,
                               // because it runs from the crown down to its foot.
                               return CalDingGong(n, R, tc, tR, aR, yR, bL, kR, nf, mf, H, P, 0, nullptr);
                           },
                           static_cast<double>(R * aR / n), "右拱"});
    setup.joints.push_back(0.0);  // the halves meet tangentially at the crown
}

std::vector<kv::lining::SegmentPart> CJmGongXing::SegmentParts(bool whole) const {
    // These report headings follow the part order in AddParts: the left from foot to crown, the
    // right from crown to foot.
    if (!whole) return {{"\n----对称只计算左拱,从拱脚向拱顶等分%d段\n\n", -1, GongK, GongFootT, GongCrownT, 0, 0}};
    return {{"\n左拱(从拱脚向拱顶等分%d段):\n\n", -1, GongK, GongFootT, GongCrownT, 0, 0},
            {"\n右拱(从拱顶向拱脚等分%d段):\n\n", -1, RightK(), GongCrownT, RightFootT(), 1, 1}};
}

// ---- drawings ----------------------------------------------------------------

using kv::lining::Format;

// Angles are in degrees about (0, yc): the right half runs from 90 − αR to 90 and the left from 90
// to 90 + αL. Every length is scaled by m_fBiLi, and plain arcs ignore width and use 1.
int CJmGongXing::DrawAxisArcs(CBase_SGT* d, int polyline, float width) {
    if (!d) return -1;
    const float s = m_fBiLi, R = GongR;
    float yc = 0;
    GetArcCentre(nullptr, &yc);
    d->Push_ENV();
    d->SetCurStyle("HZ");
    const float arcs[2][2] = {{90 - RightAngle(), 90}, {90, 90 + GongAngle}};
    for (const auto& a : arcs) {
        if (polyline) d->Draw_PArc(0, yc * s, R * s, a[0], a[1], width);
        else d->Draw_Arc(0, yc * s, R * s, a[0], a[1], 1.0f);
    }
    d->Pop_ENV();
    return 0;
}

int CJmGongXing::DrawOutline(CBase_SGT* d) {
    if (!d || !RecordFinite()) return -1;
    const float s = m_fBiLi, h = m_fTextHeight, R = GongR, tc = GongCrownT;
    const float aL = GongAngle, aR = RightAngle(), tL = GongFootT, tR = RightFootT();
    float yc = 0;
    GetArcCentre(nullptr, &yc);
    d->Push_ENV();
    d->SetCurStyle("HZ");
    d->SetBiLiChi(10);
    d->SetCurColor("8");
    DrawAxisArcs(d, 0, 0);
    d->SetCurColor("7");
    // DrawArcFaces takes radians and a thickness at each end: the right half from its foot (tR) to
    // the crown, the left from the crown to its foot (tL).
    DrawArcFaces(d, 0, yc * s, R * s, (90 - aR) * kDegree, 90 * kDegree, tR * s, tc * s, 50, 0);
    DrawArcFaces(d, 0, yc * s, R * s, 90 * kDegree, (90 + aL) * kDegree, tc * s, tL * s, 50, 0);
    // A point on the radius at `deg` about the centre, r from it.
    auto at = [&](float deg, float r, float* x, float* y) {
        *x = r * std::cos(deg * kDegree);
        *y = yc + r * std::sin(deg * kDegree);
    };
    float ix = 0, iy = 0, ox = 0, oy = 0;
    d->SetCurColor("4");
    // These are the left foot's inner and outer face points, half a thickness either side of the
    // centre line; they place both the dimension and the support.
    at(90 + aL, R - tL / 2, &ix, &iy);
    at(90 + aL, R + tL / 2, &ox, &oy);
    DrawDimension(d, ix * s, iy * s, ox * s, oy * s, tL, 2 * h, 0.5f * h, h, 0);
    DrawDimension(d, 0, (yc + R - tc / 2) * s, 0, (yc + R + tc / 2) * s, tc, 2 * h, 0.5f * h, h, 0);
    d->SetCurColor("7");
    DrawZhiZuo(d, SupportKind(1), ix * s, iy * s, ox * s, oy * s, 1, h / 2, 2 * h);
    at(90 - aR, R - tR / 2, &ix, &iy);
    at(90 - aR, R + tR / 2, &ox, &oy);
    DrawZhiZuo(d, SupportKind(0), ix * s, iy * s, ox * s, oy * s, 0, h / 2, 2 * h);
    // Each half's largest areas at its middle; like halves repeat the left pair.
    const float* as = m_fPartAs;
    float lx = 0, ly = 0;
    at(90 + aL / 2, R, &lx, &ly);
    DrawLabel(d, 1, as[0], as[1], lx, ly, h, aL / 2);
    at(90 - aR / 2, R, &lx, &ly);
    const int pair = ZhiZuoSym ? 0 : 1;
    DrawLabel(d, 3, as[2 * pair], as[2 * pair + 1], lx, ly, h, -aR / 2);
    d->Pop_ENV();
    return 0;
}

int CJmGongXing::DrawJsJt(CBase_SGT* d) {
    if (!d || !RecordFinite()) return -1;
    kv::lining::BeginSketch(*this, d);
    const float s = m_fBiLi, h = m_fTextHeight, R = GongR, aL = GongAngle;
    float yc = 0;
    GetArcCentre(nullptr, &yc);
    d->SetCurColor("4");
    RadiusMark radius;
    radius.drawing = d;
    radius.y = yc;
    radius.length = R;
    radius.angle = 90 + aL / 2;
    radius.textHeight = h;
    radius.scale = s;
    DrawRadius(radius);
    // The angle mark runs from the crown direction (90°) to the left foot and is labelled to one
    // decimal, for example 60.0.
    d->Draw_DimJiaoDu(0, yc * s, 90, 90 + aL, Format("%.1f", aL).c_str(), h / 2);
    if (!ZhiZuoSym) {
        // c and n are the cosine and sine of the right foot's direction, so (R ± tR/2)·(c, n) give
        // its inner and outer face points.
        const float aR = RightGongAngle, tR = RightGongFootT, c = std::cos((90 - aR) * kDegree),
                    n = std::sin((90 - aR) * kDegree);
        d->Draw_DimJiaoDu(0, yc * s, 90 - aR, 90, Format("%.1f", aR).c_str(), h / 2);
        DrawDimension(d, (R - tR / 2) * c * s, (yc + (R - tR / 2) * n) * s, (R + tR / 2) * c * s,
                      (yc + (R + tR / 2) * n) * s, tR, 2 * h, 0.5f * h, h, 0);
    }
    d->Pop_ENV();
    return 0;
}

int CJmGongXing::DrawGuanJiang(CBase_SGT* d) {
    float yc = 0;
    GetArcCentre(nullptr, &yc);
    // Both halves use one radius: the centre line plus half the left foot's thickness.
    DrawTopGrout(d, 0, yc, GongR + GongFootT / 2, GongAngle, RightAngle(), 1);
    return 0;
}

int CJmGongXing::DrawNeiLi(CBase_SGT* d, int q, int n, const double* results, int side) {
    // Unless a symmetric half was computed, the whole-section form draws instead.
    if (!IsSymHalf()) return DrawNeiLiWhole(d, q, n, results, side);
    if (!d || !results || n < 1 || q < 0 || q > 6) return -1;
    kv::lining::BeginDiagram(*this, d);
    int c = 0, o = 0;
    float f = 0;
    // GetDiagramInfo supplies c, the column read in each node's row, together with the scale f and
    // o, which the curve uses.
    GetDiagramInfo(q, &c, &f, &o);
    // Side 0 mirrors the left half by starting at 90 − αL, not at the right angle.
    const float s = m_fBiLi, R = GongR, foot = side ? 90 + GongAngle : 90 - GongAngle;
    float yc = 0;
    GetArcCentre(nullptr, &yc);
    // From the foot on the centre line to the crown; the crown is labelled on the left.
    d->MoveTo(R * std::cos(foot * kDegree) * s, (yc + R * std::sin(foot * kDegree)) * s);
    const auto nodes = DrawValueArc(d, q, n, results + c, 0, yc, R, foot, 90, f, GongK, side, o, false);
    // Beside places the foot's label from the curve point and the m point of the first node.
    ValueText(d, q, nodes.front(), Beside(nodes.front().px, nodes.front().mx), 0);
    if (side == 1) {
        const ValueNode& crown = nodes.back();
        ValueText(d, q, crown, -1, crown.py < crown.my ? -2 : 1);
    }
    return 0;
}

int CJmGongXing::DrawNeiLiWhole(CBase_SGT* d, int q, int n, const double* results, int side) {
    if (!d || !results || n < 1 || q < 0 || q > 6) return -1;
    kv::lining::BeginDiagram(*this, d);
    int c = 0, o = 0;
    float f = 0;
    GetDiagramInfo(q, &c, &f, &o);
    const float s = m_fBiLi, R = GongR, left = 90 + GongAngle;
    float yc = 0;
    GetArcCentre(nullptr, &yc);
    // One line over both halves: the left one from its foot up to the crown,
    // then the right one on from the left half's crown point down to its foot.
    // Nothing is negated: each half is computed in its own direction.
    if (side) {
        d->MoveTo(R * std::cos(left * kDegree) * s, (yc + R * std::sin(left * kDegree)) * s);
        const auto nodes = DrawValueArc(d, q, n, results + c, 0, yc, R, left, 90, f, GongK, 1, o, false);
        ValueText(d, q, nodes.front(), Beside(nodes.front().px, nodes.front().mx), 0);
        const ValueNode& crown = nodes.back();
        // The crown label's placement flips with whether the curve point lies below the node's m
        // point.
        const bool below = crown.py < crown.my;
        ValueText(d, q, crown, below ? -1 : 1, below ? -2 : 1);
        return 0;
    }
    // Rows hold six values, so the left part's crown, its node n, starts at 6·n; with n 10 this
    // reads row 60 + c.
    const double* leftCrown = results + 6 * n + c;
    const float dir = o == 1 ? 1.0f : -1.0f;
    // The left crown value is laid off again with the same scale and direction, so the right curve
    // starts exactly where the left one ended.
    const float crown = LaidOff(yc + R, dir * f, Held(DiagramValue(q, *leftCrown, 1, GongK)), 1);
    d->MoveTo(0, Scaled(crown, s));
    // The right part's rows follow the left part's n + 1 nodes; with n 10 they start at 66.
    const auto nodes = DrawValueArc(d, q, n, results + 6 * (n + 1) + c, 0, yc, R, 90, 90 - RightAngle(), f, RightK(),
                                    1, o, false);
    const ValueNode& foot = nodes.back();
    ValueText(d, q, foot, Beside(foot.px, foot.mx), 0);
    // Joins the curve's end to the foot node's m point, closing the diagram at the right foot.
    d->LineTo(foot.mx * s, foot.my * s);
    return 0;
}

int CJmGongXing::DrawBianXing(CBase_SGT* d, int n, const double* results, int side) {
    if (!IsSymHalf()) return DrawBianXingWhole(d, n, results, side);
    if (!d || !results || n < 1) return -1;
    kv::lining::BeginDiagram(*this, d);
    float f = 0;
    GetDiagramInfo(4, nullptr, &f, nullptr);
    float yc = 0;
    GetArcCentre(nullptr, &yc);
    const auto nodes =
        DrawShapeArc(d, results, n, 0, yc, GongR, side ? 90 + GongAngle : 90 - GongAngle, 90, f, side, true);
    ShapeText(d, nodes.front(), Beside(nodes.front().px, nodes.front().mx), 0);
    if (side == 1) ShapeText(d, nodes.back(), -5, nodes.back().py <= nodes.back().my ? -2 : 1);
    return 0;
}

int CJmGongXing::DrawBianXingWhole(CBase_SGT* d, int n, const double* results, int side) {
    if (!d || !results || n < 1) return -1;
    kv::lining::BeginDiagram(*this, d);
    float f = 0;
    GetDiagramInfo(4, nullptr, &f, nullptr);
    float yc = 0;
    GetArcCentre(nullptr, &yc);
    if (side) {
        const auto nodes = DrawShapeArc(d, results, n, 0, yc, GongR, 90 + GongAngle, 90, f, 1, true);
        ShapeText(d, nodes.front(), Beside(nodes.front().px, nodes.front().mx), 0);
        ShapeText(d, nodes.back(), -5, nodes.back().py <= nodes.back().my ? -2 : 1);
        return 0;
    }
    // The right half runs clockwise from the crown, as the left one does.
    const auto nodes = DrawShapeArc(d, results + 6 * (n + 1), n, 0, yc, GongR, 90, 90 - RightAngle(), f, 1, true);
    // The right curve ends at its foot, so the foot label takes the last node.
    ShapeText(d, nodes.back(), Beside(nodes.back().px, nodes.back().mx), 0);
    return 0;
}

int CJmGongXing::DrawDiZhen(CBase_SGT* d, int e, int n, int side) {
    if (!d || n < 1 || e < 0 || e > 2) return -1;
    const float R = GongR;
    // Unlike halves take the largest of three thicknesses and the wider half's angle; feet of 0.9
    // and 1.1 with a crown of 0.6 give 1.1.
    float tMax = std::max(GongFootT, GongCrownT), angle = GongAngle;
    if (!ZhiZuoSym) {
        tMax = std::max(tMax, RightGongFootT);
        angle = GetMaxAngle();
    }
    // Without a seismic value the scale is 1, never a division by zero.
    const float g = DiZhenScale(e, tMax, R * FSin(angle * kDegree));
    // Side 1 takes the left foot and side 0 the right; the curve runs from the crown at 90° to
    // that foot.
    const float foot = side ? 90 + GongAngle : 90 - RightAngle();
    float yc = 0;
    GetArcCentre(nullptr, &yc);
    kv::lining::BeginDiZhen(*this, d, side);
    DrawDiZhenArc(d, e, n, 0, yc, R, 90, foot, side ? GongFootT : RightFootT(), GongCrownT, g,
                  R * std::cos(foot * kDegree), yc + R * std::sin(foot * kDegree), 1);
    d->Pop_ENV();
    // Returns 1 on success, where the other drawings return 0.
    return 1;
}
