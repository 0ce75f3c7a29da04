/*
 * Models a closed lining section made of an invert arc, two straight walls and a circular crown
 * arc that share one half-width b, and serves its record lines, calculation setup, report tables
 * and drawings. Geometry is measured from the invert's lowest axis point at the origin. GetArcR,
 * GetFootY and GetArcCentre derive the radii, the wall-foot height and the crown centre, and
 * GetShape packs them with the thicknesses for the drawing methods. Setup builds the invert part
 * and the joint turns and lets AddWallAndCrown append the wall and crown. WriteSegments and the
 * result diagrams read node states in that part order, 6 × (n + 1) values per part.
 */
#include "lining/sections/jm_yuangong_digong.h"

#include <algorithm>

#include "base/geometry.h"
#include "drawing/base_sgt.h"
#include "lining/engine/hezai.h"
#include "lining/engine/owner.h"
#include "lining/sections/section_drawing.h"

namespace {

constexpr float kPi = 3.1415927f;
// Degrees times kDegree give radians; kQuarterTurn is π/2 as a double, used for the joint turns in
// Setup.
constexpr float kDegree = kPi / 180;
constexpr double kQuarterTurn = 1.5707964;

// b / sin of a half angle; an angle too small for a sine gives a straight arc.
float ArcRadius(float b, float degrees) {
    // Example: b = 3 m at 10° gives 0.17453 rad, sine 0.17365, radius 17.28 m; at 60° the radius
    // is 3.464 m. A negative angle also falls under the 0.00001 threshold and gets 1e20.
    const float angle = degrees * kDegree;
    return angle < 0.00001f ? 1e20f : b / CJieMianBase::FSin(angle);
}

}  // namespace

// A shelter combination files its run in the shelter archive.
CJmYuanGongZhiQiangDiGong::CJmYuanGongZhiQiangDiGong() : CJmClosedHalf(true, false) {}

// One group of record lines per part, in the order invert, walls, crown, the same order as the
// parts in Setup.
std::vector<kv::lining::RecordLine> CJmYuanGongZhiQiangDiGong::OwnLines() {
    using namespace kv::lining;
    return {{Length("底拱半宽(m)", m_fDiGongBanKuan), Angle("底拱半中心角(度)", m_fDiGongBanJiao),
             Length("底拱厚度(m)", m_fDiGongHouDu), Resistance("底拱围岩弹抗系数(MN/m3)", m_fDiGongK)},
            {Length("侧墙高度(m)", m_fCeQiangGaoDu), Length("侧墙厚度(m)", m_fCeQiangHouDu),
             Resistance("侧墙围岩弹抗系数(MN/m3)", m_fCeQiangK)},
            {Angle("顶拱半中心角(度)", m_fDingGongBanJiao), Length("顶拱拱脚厚度(m)", m_fGongJiaoHouDu),
             Length("顶拱拱顶厚度(m)", m_fGongDingHouDu), Resistance("顶拱围岩弹抗系数(MN/m3)", m_fDingGongK)}};
}

// Writes the eleven parameters as labelled values, with units after the angles and rock
// coefficients, then m_fE; WriteCanShuBlock's result is passed on.
int CJmYuanGongZhiQiangDiGong::WriteCanShu(std::FILE* fp) {
    return kv::lining::WriteCanShuBlock(fp,
                                        {{"底拱半宽：", m_fDiGongBanKuan},
                                         {"底拱半中心角：", m_fDiGongBanJiao, "(度)"},
                                         {"底拱厚度：", m_fDiGongHouDu},
                                         {"侧墙高度：", m_fCeQiangGaoDu},
                                         {"侧墙厚度：", m_fCeQiangHouDu},
                                         {"顶拱半中心角：", m_fDingGongBanJiao, "(度)"},
                                         {"顶拱拱脚厚度：", m_fGongJiaoHouDu},
                                         {"顶拱拱顶厚度：", m_fGongDingHouDu},
                                         {"底拱围岩弹抗系数：", m_fDiGongK, "(MN/m3)"},
                                         {"侧墙围岩弹抗系数：", m_fCeQiangK, "(MN/m3)"},
                                         {"顶拱围岩弹抗系数：", m_fDingGongK, "(MN/m3)"}},
                                        m_fE);
}

// Arc 0 takes the invert half angle and any other value the crown's. Both arcs span the same chord
// between the wall axes, so b is the half chord of each.
float CJmYuanGongZhiQiangDiGong::GetArcR(int arc) const {
    return ArcRadius(m_fDiGongBanKuan, arc == 0 ? m_fDiGongBanJiao : m_fDingGongBanJiao);
}

// Rise of the invert over its half angle: the defaults give (1 − cos 10°) × 17.276 = 0.2625 m, so
// the wall feet stand that high above the origin.
float CJmYuanGongZhiQiangDiGong::GetFootY() const { return (1 - FCos(m_fDiGongBanJiao * kDegree)) * GetArcR(0); }

// The crown centre lies below the wall tops (yw + H) by Rc·cos α, so the crown meets the walls at
// x = ±b. The defaults give 0.2625 + 6 − 3.464 × 0.5 = 4.530 m.
void CJmYuanGongZhiQiangDiGong::GetArcCentre(int arc, float* x, float* y) const {
    if (!x || !y) return;
    *x = 0;
    *y = arc == 0 ? GetArcR(0)
                  : GetFootY() + m_fCeQiangGaoDu - GetArcR(1) * FCos(m_fDingGongBanJiao * kDegree);
}

// Wall top plus the crown's rise: the defaults give 6.2625 + 1.732 = 7.995 m, which equals yc +
// Rc.
float CJmYuanGongZhiQiangDiGong::GetHeightTotal() const {
    return GetFootY() + m_fCeQiangGaoDu + (1 - FCos(m_fDingGongBanJiao * kDegree)) * GetArcR(1);
}

// The width stops at the wall axes, so the faces' half-thicknesses lie outside the rectangle.
int CJmYuanGongZhiQiangDiGong::GetExtent(CFRect& extent) {
    extent = CFRect{-m_fDiGongBanKuan, 0, m_fDiGongBanKuan, GetHeightTotal()};
    return 0;
}

bool CJmYuanGongZhiQiangDiGong::CheckArcs() const {
    return kv::lining::ArcAngleUsable(m_fDiGongBanJiao, "底拱半中心角", "底拱") &&
           kv::lining::ArcAngleUsable(m_fDingGongBanJiao, "顶拱半中心角", "顶拱");
}

bool CJmYuanGongZhiQiangDiGong::ArcsMade() const {
    return kv::lining::ArcAngleMakesArc(m_fDiGongBanJiao) && kv::lining::ArcAngleMakesArc(m_fDingGongBanJiao);
}

// Ri, Rc and yw are computed once and captured by value; the thickness and rock members are read
// through this when the part runs. The invert passes one thickness twice because it does not
// taper. Its segment length is the half arc over n: 17.276 × 0.17453 / 10 = 0.302 m for n = 10.
kv::lining::DriverSetup CJmYuanGongZhiQiangDiGong::Setup(int n) {
    const float Ri = GetArcR(0);
    const float Rc = GetArcR(1);
    const float beta = m_fDiGongBanJiao * kDegree;
    const float alpha = m_fDingGongBanJiao * kDegree;
    const float yw = GetFootY();
    const float H = m_fCeQiangGaoDu;

    using kv::lining::DriverSetup;
    DriverSetup setup;
    setup.parts = {
        {[this, n, Ri, beta](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
             return CalDiGong(n, Ri, m_fDiGongHouDu, m_fDiGongHouDu, beta, m_fDiGongK, nf, mf, Hm, P, lg);
         },
         static_cast<double>(Ri * beta / n), "底拱", m_fDiGongK},
    };
    kv::lining::AddWallAndCrown(*this, n,
                                {yw, H, m_fCeQiangHouDu, m_fCeQiangK, Rc, alpha, m_fGongJiaoHouDu, m_fGongDingHouDu,
                                 m_fDingGongK},
                                setup);
    // Each joint is the turn between neighbouring tangents. The invert ends β off level and the
    // wall is upright, so the turn is π/2 − β; from the wall to the crown it is π/2 − α. The
    // defaults give 80° and 30°.
    setup.joints = {kQuarterTurn - beta, kQuarterTurn - alpha};
    // Both ends are symmetry cuts: the invert's lowest point and the crown.
    kv::lining::SetSymmetryCuts(setup);
    return setup;
}

int CJmYuanGongZhiQiangDiGong::WriteSegments(int n, const double* nodes, std::FILE* report) {
    // Each row holds a heading, a part kind, the rock coefficient and the thicknesses at the
    // part's start and end, then two numbers counting 0 to 2 in part order. Only the crown tapers,
    // from the springing thickness to the crown thickness.
    const kv::lining::SegmentPart parts[3] = {
        {"\n底拱(从中心向左等分%d段):\n\n", 2, m_fDiGongK, m_fDiGongHouDu, m_fDiGongHouDu, 0, 0},
        {"\n侧墙(从底向上等分%d段):\n\n", 1, m_fCeQiangK, m_fCeQiangHouDu, m_fCeQiangHouDu, 1, 1},
        {"\n顶拱(从拱脚向拱顶等分%d段):\n\n", 0, m_fDingGongK, m_fGongJiaoHouDu, m_fGongDingHouDu, 2, 2},
    };
    return kv::lining::WriteSegmentParts(*this, n, nodes, parts, 3, report);
}

int CJmYuanGongZhiQiangDiGong::CheckData() const { return CheckArcs() ? 0 : -1; }

// ---- drawings ----------------------------------------------------------------

using kv::lining::Format;

// yc is 0 in the initializer and then filled from GetArcCentre; the x output is dropped because
// both centres lie on x = 0. Angles stay in degrees here, unlike in Setup.
CJmYuanGongZhiQiangDiGong::Shape CJmYuanGongZhiQiangDiGong::GetShape() const {
    Shape g{m_fDiGongBanKuan, m_fDiGongBanJiao, m_fCeQiangGaoDu, m_fDingGongBanJiao, GetArcR(0), GetFootY(), GetArcR(1),
            0, m_fDiGongHouDu, m_fCeQiangHouDu, m_fGongJiaoHouDu, m_fGongDingHouDu};
    float x = 0;
    GetArcCentre(1, &x, &g.yc);
    return g;
}

int CJmYuanGongZhiQiangDiGong::DrawCentreLine(CBase_SGT* d, int mode, float width) {
    if (!d) return -1;
    const Shape g = GetShape();
    // Mode 1 draws polylines of the given width; any other mode gives width 0.
    const float s = m_fBiLi, w = mode == 1 ? width : 0;
    d->Push_ENV();
    d->SetCurStyle("HZ");
    // The invert spans 270 ± β degrees about its centre, the bottom of its circle; the crown spans
    // 90 ± α.
    d->Draw_PArc(0, g.Ri * s, g.Ri * s, 270 - g.beta, 270 + g.beta, w);
    for (float x : {-g.b, g.b}) d->Draw_Pline(x * s, g.yw * s, x * s, (g.yw + g.H) * s, w, w);
    d->Draw_PArc(0, g.yc * s, g.Rc * s, 90 - g.alpha, 90 + g.alpha, w);
    d->Pop_ENV();
    return 0;
}

int CJmYuanGongZhiQiangDiGong::DrawOutline(CBase_SGT* d) {
    if (!d) return -1;
    const auto [b, beta, H, alpha, Ri, yw, Rc, yc, ti, tw, ts, tc] = GetShape();
    const float s = m_fBiLi;
    kv::lining::BeginOutline(*this, d);
    // Each invert face runs between its meetings with the wall face of its side
    // (outer with outer, inner with inner); the wall and crown faces start there.
    for (int face : {2, 1}) {
        // Face 2 is the outer face and face 1 the inner: the left wall face is at −(b ± tw/2) and
        // the invert face at radius Ri ± ti/2.
        const float sigma = face == 2 ? 1.0f : -1.0f;
        const float x = -(b + sigma * tw / 2), r = Ri + sigma * ti / 2;
        float px = 0, py = 0, qx = 0, qy = 0;
        float from = 270 - beta, foot = yw;
        // The vertical through the left wall face is cut against the invert face's lower-left
        // quarter (π to 1.5π). A hit gives the face's start angle in degrees and the height where
        // the wall face begins; without a hit, the axis end angle and yw are kept.
        if (JH_GetInterPoint_LineSection_Arc(x, -20 * ti, x, 2 * Ri, 0, Ri, r, kPi, 1.5f * kPi, &px, &py, &qx, &qy,
                                             0.00001f) > 0) {
            from = JH_GetAngle(0, Ri, px, py) * 180 / kPi;
            foot = py;
        }
        // 540 − from mirrors the start about 270°, so the face runs symmetrically to the right
        // wall: a start at 262° ends at 278°.
        d->Draw_Arc(0, Ri * s, r * s, from, 540 - from, 1.0f);
        DrawWallArchFaces(d, b * s, foot * s, H * s, 0, yc * s, Rc * s, 90 - alpha, 90 + alpha, ts * s, tc * s,
                          tw * s, face, 0);
    }
    // Part areas come in pairs, one pair per part. Both walls use the second pair, so labels 1 and
    // 3 show the same values at ±b, mid wall.
    const float* as = m_fPartAs;
    DrawLabel(d, 0, as[0], as[1], 0, 0, 30, 0);
    DrawLabel(d, 1, as[2], as[3], -b, yw + H / 2, 30, 0);
    DrawLabel(d, 2, as[4], as[5], 0, GetHeightTotal(), 30, 0);
    DrawLabel(d, 3, as[2], as[3], b, yw + H / 2, 30, 0);
    d->Pop_ENV();
    return 0;
}

int CJmYuanGongZhiQiangDiGong::DrawJsJt(CBase_SGT* d) {
    if (!d || !ArcsMade()) return -1;
    kv::lining::BeginSketch(*this, d);

    const auto [b, beta, H, alpha, Ri, yw, Rc, yc, ti, tw, ts, tc] = GetShape();
    const float s = m_fBiLi, h = m_fTextHeight;
    // dd sets dimension lines five text heights off the section on paper, whatever the scale.
    const float dd = 5 * h / s;
    // Rise of the invert's outer face over β. The wall height and thickness dimensions are laid
    // from this height.
    const float y1 = (1 - FCos(beta * kDegree)) * (Ri + ti / 2);
    d->SetCurColor("4");
    d->Draw_Dim_Points(-b * s, -dd * s, 0, -dd * s, Format("%.3f", b).c_str(), 1, 1);
    // The invert's angle about the centre that a shortened radius starts from.
    kv::lining::DrawRadiusAndAngle(*this, d, 0, Ri, Ri, 270 - beta / 2, 270 - beta, 270, beta);
    // Unit direction from the invert centre at half the invert angle. The thickness dimension runs
    // along it from the inner face (Ri − ti/2) to the outer face (Ri + ti/2).
    const float hx = FSin(beta / 2 * kDegree), hy = -FCos(beta / 2 * kDegree);
    DrawDimension(d, (Ri - ti / 2) * hx * s, (Ri + (Ri - ti / 2) * hy) * s, (Ri + ti / 2) * hx * s,
                  (Ri + (Ri + ti / 2) * hy) * s, ti, 2 * h, 2 * h / 3, h, 1);
    d->Draw_Dim_Points((-b - dd) * s, (y1 + H) * s, (-b - dd) * s, y1 * s, Format("%.3f", H).c_str(), 0, 1);
    DrawDimension(d, (-b - tw / 2) * s, (y1 + H / 2) * s, (-b + tw / 2) * s, (y1 + H / 2) * s, tw, 2 * h, 2 * h / 3,
                  h, 0);
    kv::lining::DrawCrownDimensions(*this, d, yc, Rc, alpha, ts, tc);
    d->Pop_ENV();
    return 0;
}

int CJmYuanGongZhiQiangDiGong::DrawGuanJiang(CBase_SGT* d) {
    const auto [b, beta, H, alpha, Ri, yw, Rc, yc, ti, tw, ts, tc] = GetShape();
    // The crown and invert grouting are drawn before BeginOtherGrout is asked, so they appear even
    // when it returns false and the walls are skipped.
    DrawTopGrout(d, 0, yc, Rc + tc / 2, alpha, alpha, 1);
    DrawOtherGrout(d, 0, Ri, Ri + ti / 2, beta, beta, 1);
    float q = 0;
    if (!kv::lining::BeginOtherGrout(*this, d, &q)) return 0;
    // The walls only: the invert carries its grouting on its arc.
    const float e = q * m_fHeZaiBiLi / 100;
    const float outer = b + tw / 2;
    const float y1 = (1 - FCos(beta * kDegree)) * (Ri + ti / 2);
    DrawLineGrout(d, outer, y1, outer, y1 + H, e, 0);
    DrawLineGrout(d, -outer, y1, -outer, y1 + H, -e, 0);
    d->Pop_ENV();
    return 0;
}

int CJmYuanGongZhiQiangDiGong::DrawNeiLi(CBase_SGT* d, int q, int n, const double* results, int side) {
    if (!d || !results || n <= 0) return -1;
    const auto [b, beta, H, alpha, Ri, yw, Rc, yc, ti, tw, ts, tc] = GetShape();
    d->SetCurColor("7");
    DrawCentreLine(d, 1, 0.2f * m_fTextHeight);
    d->SetCurColor("3");
    int c = 0, o = 0;
    float f = 0;
    GetDiagramInfo(q, &c, &f, &o);
    // c from GetDiagramInfo offsets to the chosen result. The parts follow in Setup's order, each
    // 6 × (n + 1) values, six per node.
    const double* invert = results + c;
    const double* wall = invert + 6 * (n + 1);
    const double* crown = wall + 6 * (n + 1);
    // A nonzero side draws the left half: the invert from 270 − β to its lowest point, and the
    // crown from 90 to 90 + α.
    DrawArcValue(d, q, n, invert, 0, Ri, Ri, side ? 270 - beta : 270 + beta, 270, f, m_fDiGongK, side, o, 0);
    DrawLineValue(d, wall, q, n, b, yw, H, f, m_fCeQiangK, side, o, 0);
    DrawArcValue(d, q, n, crown, 0, yc, Rc, 90, side ? 90 + alpha : 90 - alpha, f, m_fDingGongK, side, o, 1);
    return 0;
}

int CJmYuanGongZhiQiangDiGong::DrawBianXing(CBase_SGT* d, int n, const double* results, int side) {
    if (!d || !results || n < 1) return -1;
    const auto [b, beta, H, alpha, Ri, yw, Rc, yc, ti, tw, ts, tc] = GetShape();
    d->SetCurColor("7");
    DrawCentreLine(d, 1, 0.2f * m_fTextHeight);
    d->SetCurColor("3");
    float f = 0;
    // Only the scale is taken here; the displacements start at the front of results, with no
    // offset as in DrawNeiLi.
    GetDiagramInfo(4, nullptr, &f, nullptr);
    const double* wall = results + 6 * (n + 1);
    const double* crown = wall + 6 * (n + 1);
    DrawArcBianXing(d, results, n, 0, Ri, Ri, side ? 270 - beta : 270 + beta, 270, f, side, 0);
    DrawLineBianXing(d, wall, n, b, yw, H, f, side, 1);
    DrawArcBianXing(d, crown, n, 0, yc, Rc, 90, side ? 90 + alpha : 90 - alpha, f, side, 0);
    return 0;
}

int CJmYuanGongZhiQiangDiGong::DrawDiZhen(CBase_SGT* d, int e, int n, int side) {
    if (!d) return -1;
    const auto [b, beta, H, alpha, Ri, yw, Rc, yc, ti, tw, ts, tc] = GetShape();
    const float s = m_fBiLi, h = m_fTextHeight;
    // One scale serves all parts, taken from the thickest part and b, so offsets compare across
    // parts.
    const float g = DiZhenScale(e, std::max({ti, tw, ts, tc}), b);
    const float sigma = side ? -1.0f : 1.0f;
    d->Push_ENV();
    // Only side 1 draws the centre line.
    if (side == 1) {
        d->SetCurColor("7");
        DrawCentreLine(d, 1, 0.2f * h);
    }
    d->SetCurColor("3");
    // The invert's effect at its radius plus the offset, back to the wall foot.
    const float V = DiZhenValue(e, ti), rho = Ri + V * g;
    // steps is at least 1, so n ≤ 0 still draws both end points without dividing by zero.
    const int steps = std::max(n, 1);
    for (int j = 0; j <= steps; ++j) {
        const float t = static_cast<float>(j) * beta * kDegree / static_cast<float>(steps);
        // Points lie on a circle of radius rho about the invert centre. At j = 0 this is (0,
        // −V·g), the offset below the lowest point; the last point is at angle β.
        const float x = sigma * rho * FSin(t), y = Ri - rho * FCos(t);
        if (j == 0) d->MoveTo(x * s, y * s);
        else d->LineTo(x * s, y * s);
    }
    d->LineTo(sigma * b * s, yw * s);
    // Only a nonzero side writes V, one text height above the offset lowest point.
    if (side) d->Draw_Text(0, (Ri - rho) * s + h, h, 0, Format("%.2f", V).c_str());
    DrawDiZhenWall(d, b, yw, H, DiZhenValue(e, tw), g, side);
    DrawDiZhenArc(d, e, n, 0, yc, Rc, 90, side ? 90 + alpha : 90 - alpha, ts, tc, g, sigma * b, yw + H, side);
    d->Pop_ENV();
    return 1;
}
