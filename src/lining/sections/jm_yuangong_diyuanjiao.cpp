/*
 * Models a closed lining section with a flat floor, two quarter-circle corners of radius rc, two
 * straight walls and a circular crown arc, and serves its record lines, calculation setup, report
 * tables and drawings. The floor axis lies on y = 0 between x = ±b, and the corners are centred at
 * (±b, rc). The wall axes therefore stand at x = ±(b + rc) from rc to rc + H, and the crown spans
 * that width. GetCrownR and GetCrownCentre derive the crown, and GetShape gathers sizes for the
 * drawings. Setup, WriteSegments and the result diagrams share the part order floor, corner, wall,
 * crown, each part holding 6 × (n + 1) result values. The corners taper from the floor's thickness
 * to the wall's throughout.
 */
#include "lining/sections/jm_yuangong_diyuanjiao.h"

#include <algorithm>

#include "base/error.h"
#include "drawing/base_sgt.h"
#include "lining/engine/owner.h"
#include "lining/sections/section_drawing.h"

namespace {

// Degrees times kDegree give radians; kQuarterTurn is π/2 as a double for the crown joint.
constexpr float kDegree = 3.1415927f / 180;
constexpr double kQuarterTurn = 1.5707964;

}  // namespace

// The same output whatever the combination index: no shelter branch.
CJmYuanGongZhiQiangDiYuanJiao::CJmYuanGongZhiQiangDiYuanJiao() : CJmClosedHalf(false, false) {}

// Four groups of record lines, in the part order floor, corner, wall, crown.
std::vector<kv::lining::RecordLine> CJmYuanGongZhiQiangDiYuanJiao::OwnLines() {
    using namespace kv::lining;
    return {{Length("底板半宽(m)", m_fDiBanBanKuan), Length("底板厚度(m)", m_fDiBanHouDu),
             Resistance("底板围岩弹抗系数(MN/m3)", m_fDiBanK)},
            {Length("圆角半径(m)", m_fYuanJiaoBanJing), Resistance("圆角围岩弹抗系数(MN/m3)", m_fYuanJiaoK)},
            {Length("侧墙高度(m)", m_fCeQiangGaoDu), Length("侧墙厚度(m)", m_fCeQiangHouDu),
             Resistance("侧墙围岩弹抗系数(MN/m3)", m_fCeQiangK)},
            {Angle("顶拱半中心角(度)", m_fDingGongBanJiao), Length("顶拱拱脚厚度(m)", m_fGongJiaoHouDu),
             Length("顶拱拱顶厚度(m)", m_fGongDingHouDu), Resistance("顶拱围岩弹抗系数(MN/m3)", m_fDingGongK)}};
}

// Twelve labelled values, with units after the angle and rock coefficients, then m_fE;
// WriteCanShuBlock's result is passed on.
int CJmYuanGongZhiQiangDiYuanJiao::WriteCanShu(std::FILE* fp) {
    return kv::lining::WriteCanShuBlock(fp,
                                        {{"底板半宽：", m_fDiBanBanKuan},
                                         {"底板厚度：", m_fDiBanHouDu},
                                         {"圆角半径：", m_fYuanJiaoBanJing},
                                         {"侧墙高度：", m_fCeQiangGaoDu},
                                         {"侧墙厚度：", m_fCeQiangHouDu},
                                         {"顶拱半中心角：", m_fDingGongBanJiao, "(度)"},
                                         {"顶拱拱脚厚度：", m_fGongJiaoHouDu},
                                         {"顶拱拱顶厚度：", m_fGongDingHouDu},
                                         {"底板围岩弹抗系数：", m_fDiBanK, "(MN/m3)"},
                                         {"圆角围岩弹抗系数：", m_fYuanJiaoK, "(MN/m3)"},
                                         {"侧墙围岩弹抗系数：", m_fCeQiangK, "(MN/m3)"},
                                         {"顶拱围岩弹抗系数：", m_fDingGongK, "(MN/m3)"}},
                                        m_fE);
}

// The crown spans the wall axes, so its half chord is b + rc. For example, b = 2.5 m, rc = 0.5 m
// and 60° give 3 / 0.866 = 3.464 m.
float CJmYuanGongZhiQiangDiYuanJiao::GetCrownR() const {
    return (m_fDiBanBanKuan + m_fYuanJiaoBanJing) / FSin(m_fDingGongBanJiao * kDegree);
}

// The crown centre lies below the wall tops (rc + H) by R·cos α. With H = 6 m the example gives
// 6.5 − 1.732 = 4.768 m. Nothing is written if either output is null.
void CJmYuanGongZhiQiangDiYuanJiao::GetCrownCentre(float* x, float* y) const {
    if (!x || !y) return;
    *x = 0;
    *y = m_fYuanJiaoBanJing + m_fCeQiangGaoDu - GetCrownR() * FCos(m_fDingGongBanJiao * kDegree);
}

// yc starts at 0 and is filled from GetCrownCentre; the x output is always 0 and is dropped. alpha
// stays in degrees.
CJmYuanGongZhiQiangDiYuanJiao::Shape CJmYuanGongZhiQiangDiYuanJiao::GetShape() const {
    Shape g{m_fDiBanBanKuan, m_fYuanJiaoBanJing, m_fCeQiangGaoDu, GetCrownR(), 0, m_fDingGongBanJiao,
            m_fDiBanHouDu, m_fCeQiangHouDu, m_fGongJiaoHouDu, m_fGongDingHouDu};
    float xc = 0;
    GetCrownCentre(&xc, &g.yc);
    return g;
}

// Wall top plus the crown's rise, equal to yc + R: 6.5 + 1.732 = 8.232 m in the example.
float CJmYuanGongZhiQiangDiYuanJiao::GetHeightTotal() const {
    return m_fYuanJiaoBanJing + m_fCeQiangGaoDu + (1 - FCos(m_fDingGongBanJiao * kDegree)) * GetCrownR();
}

// The width reaches the wall axes at ±(b + rc); the faces' half-thicknesses lie outside it.
int CJmYuanGongZhiQiangDiYuanJiao::GetExtent(CFRect& extent) {
    const float half = m_fDiBanBanKuan + m_fYuanJiaoBanJing;
    extent = CFRect{-half, 0, half, GetHeightTotal()};
    return 0;
}

// b, rc and n are captured by value at this call, while the lambdas read thicknesses and rock
// coefficients through this when they run. The floor is cut into n pieces of b / n along its half
// width. The corner is cut into n pieces of its quarter arc, rc·π/2 / n: rc = 0.5 m and n = 10
// give 0.0785 m.
kv::lining::DriverSetup CJmYuanGongZhiQiangDiYuanJiao::Setup(int n) {
    const float b = m_fDiBanBanKuan;
    const float rc = m_fYuanJiaoBanJing;
    const float H = m_fCeQiangGaoDu;
    const float R = GetCrownR();
    const float alpha = m_fDingGongBanJiao * kDegree;

    using kv::lining::DriverSetup;
    DriverSetup setup;
    setup.parts = {
        {[this, n, b, rc](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
             return CalDiBan(n, b, m_fDiBanHouDu, m_fDiBanK, nf, mf, Hm, P, 1, 0, rc, lg);
         },
         static_cast<double>(b / n), "底板", m_fDiBanK},
        // The corner's thickness runs from the floor's to the wall's.
        {[this, n, rc](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
             return CalYuanJiao(n, rc, m_fDiBanHouDu, m_fCeQiangHouDu, m_fYuanJiaoK, nf, mf, Hm, P, 1, 0, lg);
         },
         static_cast<double>(rc * 3.1415927f / 2 / n), "圆角", m_fYuanJiaoK},
    };
    // The wall stands on the corner top, so rc goes where the arched-invert section passes its
    // wall-foot height.
    kv::lining::AddWallAndCrown(*this, n,
                                {rc, H, m_fCeQiangHouDu, m_fCeQiangK, R, alpha, m_fGongJiaoHouDu, m_fGongDingHouDu,
                                 m_fDingGongK},
                                setup);
    // The curved corner turns the frame itself: no rotation on either side of it.
    setup.joints = {0, 0, kQuarterTurn - alpha};
    // Both ends are symmetry cuts: the floor centre and the crown.
    kv::lining::SetSymmetryCuts(setup);
    setup.header = DriverSetup::kNoHeader;
    return setup;
}

int CJmYuanGongZhiQiangDiYuanJiao::WriteSegments(int n, const double* nodes, std::FILE* report) {
    // The part kind a shelter run would read stays as it is.
    const kv::lining::SegmentPart parts[4] = {
        {"\n底板(从中心向左等分%d段):\n\n", -1, m_fDiBanK, m_fDiBanHouDu, m_fDiBanHouDu, 0, 0},
        {"\n圆角(从下向上等分%d段):\n\n", -1, m_fYuanJiaoK, m_fDiBanHouDu, m_fCeQiangHouDu, 1, 1},
        {"\n侧墙(从下向上等分%d段):\n\n", -1, m_fCeQiangK, m_fCeQiangHouDu, m_fCeQiangHouDu, 2, 2},
        {"\n顶拱(从拱脚向拱顶等分%d段):\n\n", -1, m_fDingGongK, m_fGongJiaoHouDu, m_fGongDingHouDu, 3, 3},
    };
    return kv::lining::WriteSegmentParts(*this, n, nodes, parts, 4, report);
}

int CJmYuanGongZhiQiangDiYuanJiao::CheckData() const {
    // The crown angle is tested first; a failure there gives its message and -1 before the corner
    // is looked at.
    if (!kv::lining::ArcAngleUsable(m_fDingGongBanJiao, "顶拱半中心角", "顶拱")) return -1;
    // A corner of no radius would be a curved part without length.
    if (!(m_fYuanJiaoBanJing > 0)) {
        tell_error1(kv::err::kDataError, "圆角半径%.3fm不能构成圆角，应大于0!", m_fYuanJiaoBanJing);
        return -1;
    }
    return 0;
}

using kv::lining::Format;

int CJmYuanGongZhiQiangDiYuanJiao::DrawCentreLine(CBase_SGT* d, int mode, float width) {
    if (!d) return -1;
    const Shape g = GetShape();
    // All lengths are scaled to the drawing here, so the calls below take scaled centres and
    // radii; alpha stays in degrees.
    const float s = m_fBiLi, b = g.b * s, rc = g.rc * s, H = g.H * s, R = g.R * s, yc = g.yc * s;
    const float wall = b + rc, alpha = g.alpha;
    d->Push_ENV();
    d->SetCurStyle("HZ");
    // Mode 1 draws polylines that carry the width; any other mode draws plain lines and arcs along
    // the same path.
    if (mode == 1) {
        d->Draw_Pline(b, 0, -b, 0, width, width);
        // The right corner runs from 270° to 360° and the left from 180° to 270°; each turns from
        // the floor's end to its wall's foot.
        d->Draw_PArc(b, rc, rc, 270, 360, width);
        d->Draw_Pline(wall, rc, wall, rc + H, width, width);
        d->Draw_PArc(-b, rc, rc, 180, 270, width);
        d->Draw_Pline(-wall, rc, -wall, rc + H, width, width);
        d->Draw_PArc(0, yc, R, 90 - alpha, 90 + alpha, width);
    } else {
        d->Draw_Line(0, 0, -b, 0);
        d->Draw_Arc(-b, rc, rc, 180, 270);
        d->Draw_Line(-wall, rc, -wall, rc + H);
        d->Draw_Line(0, 0, b, 0);
        d->Draw_Arc(b, rc, rc, 270, 360);
        d->Draw_Line(wall, rc, wall, rc + H);
        d->Draw_Arc(0, yc, R, 90 - alpha, 90 + alpha);
    }
    d->Pop_ENV();
    return 0;
}

int CJmYuanGongZhiQiangDiYuanJiao::DrawOutline(CBase_SGT* d) {
    if (!d) return -1;
    const auto [b, rc, H, R, yc, alpha, tf, tw, ts, tc] = GetShape();
    const float s = m_fBiLi, h = m_fTextHeight;
    kv::lining::BeginOutline(*this, d);
    // The floor faces lie at ±tf/2 about the axis, between the corner centres.
    d->Draw_Line(b * s, -tf / 2 * s, -b * s, -tf / 2 * s);
    d->Draw_Line(b * s, tf / 2 * s, -b * s, tf / 2 * s);
    // The corners thicken from the floor's thickness to the wall's.
    DrawArcFaces(d, -b * s, rc * s, rc * s, 3.1415927f, 4.712389f, tw * s, tf * s, 50, 0);
    // Angles here are in radians. Thicknesses follow the angle direction: the left corner runs
    // wall to floor (tw, tf) and the right floor to wall (tf, tw), so both meet the floor with tf
    // at 1.5π.
    DrawArcFaces(d, b * s, rc * s, rc * s, 4.712389f, 6.2831855f, tf * s, tw * s, 50, 0);
    // Inner, then outer wall and crown faces; the walls stand on the corners' tops.
    for (int face : {1, 2})
        DrawWallArchFaces(d, (b + rc) * s, rc * s, H * s, 0, yc * s, R * s, 90 - alpha, 90 + alpha, ts * s, tc * s,
                          tw * s, face, 0);
    // Part areas come in pairs: floor 0–1, corners 2–3, walls 4–5, crown 6–7. Each corner and wall
    // pair is shown on both mirrored parts.
    const float* as = m_fPartAs;
    const float wallMid = (tf + H) / 2;
    DrawLabel(d, 0, as[0], as[1], 0, 0, 30, 0);
    // Corner labels sit at mid corner, 0.14·rc above the floor axis, tilted ±45° and in text
    // height h rather than 30.
    DrawLabel(d, 0, as[2], as[3], -b - rc / 2, 0.14f * rc, h, -45);
    DrawLabel(d, 1, as[4], as[5], -b - rc, wallMid, 30, 0);
    DrawLabel(d, 2, as[6], as[7], 0, yc + R, 30, 0);
    DrawLabel(d, 3, as[4], as[5], b + rc, wallMid, 30, 0);
    DrawLabel(d, 0, as[2], as[3], b + rc / 2, 0.14f * rc, h, 45);
    d->Pop_ENV();
    return 0;
}

int CJmYuanGongZhiQiangDiYuanJiao::DrawJsJt(CBase_SGT* d) {
    // A crown angle that gives no arch gives it no radius to draw with.
    if (!d || !kv::lining::ArcAngleMakesArc(m_fDingGongBanJiao)) return -1;
    kv::lining::BeginSketch(*this, d);

    const auto [b, rc, H, R, yc, alpha, tf, tw, ts, tc] = GetShape();
    const float s = m_fBiLi, h = m_fTextHeight;
    const float dd = 5 * h / s, wall = b + rc;
    d->SetCurColor("4");
    d->Draw_Dim_Points(-b * s, -dd * s, 0, -dd * s, Format("%.3f", b).c_str(), 1, 1);
    // Floor thickness dimension, placed across the floor at half the left half-width.
    DrawDimension(d, -b / 2 * s, tf / 2 * s, -b / 2 * s, -tf / 2 * s, tf, 2 * h, 2 * h / 3, h, 1);
    RadiusMark corner;
    corner.drawing = d;
    corner.x = -b;
    corner.y = rc;
    corner.length = rc;
    // 225° points from the left corner's centre down-left to the corner axis at mid arc.
    corner.angle = 225;
    corner.textHeight = h;
    corner.scale = s;
    corner.textOffset = 1;
    corner.shorten = 1;
    DrawRadius(corner);
    // Wall height dimension, dd outside the left wall axis, from its foot at rc to its top.
    d->Draw_Dim_Points((-wall - dd) * s, (rc + H) * s, (-wall - dd) * s, rc * s, Format("%.3f", H).c_str(), 0, 1);
    DrawDimension(d, (-wall - tw / 2) * s, (rc + H / 2) * s, (-wall + tw / 2) * s, (rc + H / 2) * s, tw, 2 * h,
                  2 * h / 3, h, 0);
    kv::lining::DrawCrownDimensions(*this, d, yc, R, alpha, ts, tc, 4);
    d->Pop_ENV();
    return 0;
}

int CJmYuanGongZhiQiangDiYuanJiao::DrawGuanJiang(CBase_SGT* d) {
    // Without a load, nothing is drawn and 0 is returned.
    if (!GetHeZai()) return 0;
    const auto [b, rc, H, R, yc, alpha, tf, tw, ts, tc] = GetShape();
    const float s = m_fBiLi, h = m_fTextHeight;
    DrawTopGrout(d, 0, yc, R + tc / 2, alpha, alpha, 1);
    float q = 0;
    // When BeginOtherGrout returns false, the crown grouting stays drawn and the rest is skipped.
    if (!kv::lining::BeginOtherGrout(*this, d, &q)) return 0;
    // e turns q into a drawing length by the load scale percent.
    const float e = q * m_fHeZaiBiLi / 100;
    // Floor grouting hangs below the outer floor face, pointing down (−e). The value q is written
    // just above its centre.
    DrawLineGrout(d, -b, -tf / 2, b, -tf / 2, 0, -e);
    d->Draw_Text(-2 * h, (-tf / 2 - e) * s + 1.5f * h, h, 0, Format("%.1f", q).c_str());
    // Round each corner on the floor's outer face, and beside each wall.
    const float wall = b + rc + tw / 2;
    // Corner grouting follows radius rc + tf/2 about each corner centre. The walls use their outer
    // face b + rc + tw/2, and the left wall takes −e.
    DrawGroutArc(d, b, rc, rc + tf / 2, e, 270, 360);
    DrawLineGrout(d, wall, rc, wall, rc + H, e, 0);
    DrawLineGrout(d, -wall, rc, -wall, rc + H, -e, 0);
    DrawGroutArc(d, -b, rc, rc + tf / 2, e, 180, 270);
    d->Pop_ENV();
    return 0;
}

int CJmYuanGongZhiQiangDiYuanJiao::DrawNeiLi(CBase_SGT* d, int q, int n, const double* results, int side) {
    if (!d || !results || n <= 0) return -1;
    const auto [b, rc, H, R, yc, alpha, tf, tw, ts, tc] = GetShape();
    const float s = m_fBiLi, h = m_fTextHeight;
    kv::lining::BeginDiagram(*this, d);
    int c = 0, o = 0;
    float f = 0;
    GetDiagramInfo(q, &c, &f, &o);
    // c selects the result. Floor, corner, wall and crown follow in that order, 6 × (n + 1) values
    // each.
    const double* floor = results + c;
    const double* corner = floor + 6 * (n + 1);
    const double* wall = corner + 6 * (n + 1);
    const double* crown = wall + 6 * (n + 1);
    const float sigma = side ? -1.0f : 1.0f;
    // One polyline from the floor's centre round the corner and up the wall.
    DrawFloorValue(d, q, n, floor, 0, b, f, m_fDiBanK, side, o, 0, 1);
    // The corner is drawn about its own centre (±b, rc); a nonzero side mirrors it to start from
    // 180° instead of 360°, ending at the floor end, 270°.
    DrawArcValue(d, q, n, corner, sigma * b, rc, rc, side ? 180 : 360, 270, f, m_fYuanJiaoK, side, o, 6);
    DrawLineValue(d, wall, q, n, b + rc, rc, H, f, m_fCeQiangK, side, o, 1);
    const float xw = sigma * (b + rc);
    // Off the axis: away from the centre line when the sign is outward.
    const float off = o == 1 ? sigma : -sigma;
    // Only the wall's end nodes, foot and top, are labelled.
    for (int i : {0, n}) {
        const double shown = DiagramValue(q, wall[6 * i], side, m_fCeQiangK);
        const float x = Scaled(LaidOff(xw, off * f, Held(shown), 1), s);
        const float y = (rc + static_cast<float>(i) * H / static_cast<float>(n)) * s;
        // Text goes one height right when the laid-off point lies at or right of the wall axis,
        // else six heights left, so it stays clear of the diagram.
        d->Draw_Text(x >= xw * s ? x + h : x - 6 * h, y - h, h, 0, DiagramLabel(q, wall[6 * i], shown).c_str());
    }
    // Returns the polyline to the wall axis at the top before the crown starts.
    d->LineTo(xw * s, (rc + H) * s);
    // The crown on from the springing; its crown node is labelled once, on the left.
    DrawArcValue(d, q, n, crown, 0, yc, R, 90, side ? 90 + alpha : 90 - alpha, f, m_fDingGongK, side, o, 6);
    if (side) {
        const double shown = DiagramValue(q, crown[6 * n], side, m_fDingGongK);
        // The crown-top node is laid off vertically from yc + R. Its label goes two heights above
        // or below, by whether it lies above the wall top.
        const float y = Scaled(LaidOff(yc + R, (o == 1 ? 1.0f : -1.0f) * f, Held(shown), 1), s);
        d->Draw_Text(-2 * h, y >= (rc + H) * s ? y + 2 * h : y - 2 * h, h, 0,
                     DiagramLabel(q, crown[6 * n], shown).c_str());
    }
    return 0;
}

int CJmYuanGongZhiQiangDiYuanJiao::DrawBianXing(CBase_SGT* d, int n, const double* results, int side) {
    if (!d || !results || n < 1) return -1;
    const auto [b, rc, H, R, yc, alpha, tf, tw, ts, tc] = GetShape();
    const float s = m_fBiLi, h = m_fTextHeight;
    kv::lining::BeginDiagram(*this, d);
    float f = 0;
    GetDiagramInfo(4, nullptr, &f, nullptr);
    // Displacements start at results with the floor; GetDiagramInfo gives only the scale here.
    const double* corner = results + 6 * (n + 1);
    const double* wall = corner + 6 * (n + 1);
    const double* crown = wall + 6 * (n + 1);
    const float sigma = side ? -1.0f : 1.0f;
    // Writes node values 3 and 4 times 1000, to two decimals. snprintf cuts any text longer than
    // the 64-byte buffer.
    auto label = [&](const double* node, float x, float y) {
        char text[64];
        std::snprintf(text, sizeof text, "(%.2f, %.2f)", node[3] * 1000, node[4] * 1000);
        d->Draw_Text(x, y, h, 0, text);
    };
    // The floor runs on round the corner; the wall starts a polyline of its own
    // that the crown continues.
    DrawFloorBianXing(d, results, n, 0, b, f, side);
    DrawArcBianXing(d, corner, n, sigma * b, rc, rc, side ? 180 : 360, 270, f, side, 6);
    DrawLineBianXing(d, wall, n, b + rc, rc, H, f, side, 0);
    for (int i : {0, n}) {
        const double* node = wall + 6 * i;
        // At the wall, value 4 moves the point across and value 3 along the wall, each laid off by
        // f from the axis point. On a nonzero side the label goes five heights left.
        const float x = Scaled(sigma * LaidOff(b + rc, f, Held(node[4]), 1), s);
        const float y = Scaled(LaidOff(rc + static_cast<float>(i) * H / static_cast<float>(n), f, Held(node[3]), 1), s);
        label(node, side ? x - 5 * h : x + h, y);
    }
    DrawArcBianXing(d, crown, n, 0, yc, R, 90, side ? 90 + alpha : 90 - alpha, f, side, 6);
    if (side) {
        // At the crown the axis runs level: u across, v up.
        const double* node = crown + 6 * n;
        const float x = Scaled(Held(static_cast<double>(f) * Held(node[3])), s);
        const float y = Scaled(LaidOff(yc + R, f, Held(node[4]), 1), s);
        label(node, x - 5 * h, y - 2 * h);
    }
    return 0;
}

int CJmYuanGongZhiQiangDiYuanJiao::DrawDiZhen(CBase_SGT* d, int e, int n, int side) {
    if (!d) return -1;
    const auto [b, rc, H, R, yc, alpha, tf, tw, ts, tc] = GetShape();
    const float s = m_fBiLi;
    // One scale serves all parts, taken from the thickest part and b.
    const float g = DiZhenScale(e, std::max({tf, tw, ts, tc}), b);
    const float sigma = side ? -1.0f : 1.0f;
    kv::lining::BeginDiZhen(*this, d, side);
    DrawDiZhenFloor(d, 0, b, DiZhenValue(e, tf), g, side);
    // The corner from the floor's end, thickening to the wall, back to the wall foot.
    DrawDiZhenArc(d, e, n, sigma * b, rc, rc, side ? 180 : 360, 270, tf, tw, g, sigma * b, 0, 0, 0);
    d->LineTo(sigma * (b + rc) * s, rc * s);
    DrawDiZhenWall(d, b + rc, rc, H, DiZhenValue(e, tw), g, side);
    // The crown starts from this side's wall top at rc + H.
    DrawDiZhenArc(d, e, n, 0, yc, R, 90, side ? 90 + alpha : 90 - alpha, ts, tc, g, sigma * (b + rc), rc + H, side);
    d->Pop_ENV();
    return 1;
}
