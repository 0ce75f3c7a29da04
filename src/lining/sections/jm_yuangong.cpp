/*
 * Sets up and draws a closed section made of a floor slab, two vertical walls and a circular crown
 * arch whose springings stand on the wall tops. Only half is computed. Setup chains the floor
 * (from its centre out), the wall and the crown, and both ends are symmetry cuts. The crown radius
 * and centre come from the floor half width, the wall height and the crown half angle, and
 * GetShape gathers them for every drawing. The result arrays hold the floor, wall and crown blocks
 * one after another, each of n+1 nodes with 6 values.
 */
#include "lining/sections/jm_yuangong.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/error.h"
#include "drawing/base_sgt.h"
#include "lining/engine/hezai.h"
#include "lining/engine/owner.h"
#include "lining/engine/section_driver.h"
#include "lining/sections/section_drawing.h"

namespace {

// Degrees to radians. Stored angles are in degrees, and only the sine and cosine calls and the
// driver's joints use radians.
constexpr float kDegree = 3.1415927f / 180;
// π/2 in radians, the turn of the member axis at the floor–wall corner.
constexpr double kQuarterTurn = 1.5707964;

}  // namespace

// A shelter combination files its run in the shelter archive.
CJmYuanGongZhiQiang::CJmYuanGongZhiQiang() : CJmClosedHalf(true, false) {}

std::vector<kv::lining::RecordLine> CJmYuanGongZhiQiang::OwnLines() {
    using namespace kv::lining;
    return {{Length("底板半宽(m)", m_fDiBanBanKuan), Length("底板厚度(m)", m_fDiBanHouDu),
             Resistance("底板围岩弹抗系数(MN/m3)", m_fDiBanK)},
            {Length("侧墙高度(m)", m_fCeQiangGaoDu), Length("侧墙厚度(m)", m_fCeQiangHouDu),
             Resistance("侧墙围岩弹抗系数(MN/m3)", m_fCeQiangK)},
            {Angle("顶拱半中心角(度)", m_fDingGongBanJiao), Length("顶拱拱脚厚度(m)", m_fGongJiaoHouDu),
             Length("顶拱拱顶厚度(m)", m_fGongDingHouDu), Resistance("顶拱围岩弹抗系数(MN/m3)", m_fDingGongK)}};
}

int CJmYuanGongZhiQiang::WriteCanShu(std::FILE* fp) {
    return kv::lining::WriteCanShuBlock(fp,
                                        {{"底板半宽：", m_fDiBanBanKuan},
                                         {"底板厚度：", m_fDiBanHouDu},
                                         {"侧墙高度：", m_fCeQiangGaoDu},
                                         {"侧墙厚度：", m_fCeQiangHouDu},
                                         {"顶拱半中心角：", m_fDingGongBanJiao, "(度)"},
                                         {"顶拱拱脚厚度：", m_fGongJiaoHouDu},
                                         {"顶拱拱顶厚度：", m_fGongDingHouDu},
                                         {"底板围岩弹抗系数：", m_fDiBanK, "(MN/m3)"},
                                         {"侧墙围岩弹抗系数：", m_fCeQiangK, "(MN/m3)"},
                                         {"顶拱围岩弹抗系数：", m_fDingGongK, "(MN/m3)"}},
                                        m_fE);
}

// The crown must reach the wall axis at x = ±b, so b = R·sin α. For example, b = 3 and α = 30°
// give R = 6.
float CJmYuanGongZhiQiang::GetCrownR() const { return m_fDiBanBanKuan / FSin(m_fDingGongBanJiao * kDegree); }

// With a null pointer it returns and leaves both outputs as they were.
void CJmYuanGongZhiQiang::GetCrownCentre(float* x, float* y) const {
    if (!x || !y) return;
    *x = 0;
    *y = m_fCeQiangGaoDu - GetCrownR() * FCos(m_fDingGongBanJiao * kDegree);
}

// The fourth field is a placeholder. GetCrownCentre overwrites it with yc and discards x, which is
// always 0.
CJmYuanGongZhiQiang::Shape CJmYuanGongZhiQiang::GetShape() const {
    Shape g{m_fDiBanBanKuan, m_fCeQiangGaoDu, GetCrownR(), 0, m_fDingGongBanJiao,
            m_fDiBanHouDu, m_fCeQiangHouDu, m_fGongJiaoHouDu, m_fGongDingHouDu};
    float xc = 0;
    GetCrownCentre(&xc, &g.yc);
    return g;
}

// The crown top is yc + R, which equals H + R(1 − cos α). With H = 4, R = 6 and α = 30° this gives
// 4 + 0.804 = 4.804.
float CJmYuanGongZhiQiang::GetHeightTotal() const {
    return m_fCeQiangGaoDu + (1 - FCos(m_fDingGongBanJiao * kDegree)) * GetCrownR();
}

// The extent runs along the centre lines, so the floor and wall thicknesses stand outside it.
int CJmYuanGongZhiQiang::GetExtent(CFRect& extent) {
    extent = CFRect{-m_fDiBanBanKuan, 0, m_fDiBanBanKuan, GetHeightTotal()};
    return 0;
}

// Part order is floor, wall, crown. The results and WriteSegments index the parts in this same
// order.
kv::lining::DriverSetup CJmYuanGongZhiQiang::Setup(int n) {
    const float b = m_fDiBanBanKuan;
    const float H = m_fCeQiangGaoDu;
    const float R = GetCrownR();
    const float alpha = m_fDingGongBanJiao * kDegree;

    using kv::lining::DriverSetup;
    DriverSetup setup;
    setup.parts = {
        {[this, n, b](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
             // The floor is split into n equal steps of b/n, from its centre to the corner.
             return CalDiBan(n, b, m_fDiBanHouDu, m_fDiBanK, nf, mf, Hm, P, 1, 0, 0, lg);
         },
         static_cast<double>(b / n), "底板", m_fDiBanK},
    };
    kv::lining::AddWallAndCrown(*this, n,
                                {0, H, m_fCeQiangHouDu, m_fCeQiangK, R, alpha, m_fGongJiaoHouDu, m_fGongDingHouDu,
                                 m_fDingGongK},
                                setup);
    // After the corner's quarter turn, the axis turns by π/2 − α at the springing. There the
    // vertical wall meets an arch whose tangent lies α above the horizontal, so α = 30° gives a
    // 60° turn.
    setup.joints = {kQuarterTurn, kQuarterTurn - alpha};
    // Both ends are symmetry cuts: the floor centre and the crown.
    kv::lining::SetSymmetryCuts(setup);
    return setup;
}

// The text of each header gives its own order: floor from the centre leftwards, wall from the
// bottom up, crown from springing to crown.
int CJmYuanGongZhiQiang::WriteSegments(int n, const double* nodes, std::FILE* report) {
    const kv::lining::SegmentPart parts[3] = {
        {"\n底板(从中心向左等分%d段):\n\n", 2, m_fDiBanK, m_fDiBanHouDu, m_fDiBanHouDu, 0, 0},
        {"\n侧墙(从底向上等分%d段):\n\n", 1, m_fCeQiangK, m_fCeQiangHouDu, m_fCeQiangHouDu, 1, 1},
        {"\n顶拱(从拱脚向拱顶等分%d段):\n\n", 0, m_fDingGongK, m_fGongJiaoHouDu, m_fGongDingHouDu, 2, 2},
    };
    return kv::lining::WriteSegmentParts(*this, n, nodes, parts, 3, report);
}

int CJmYuanGongZhiQiang::CheckData() const {
    // Returns 0 when the crown half angle is usable and −1 otherwise.
    return kv::lining::ArcAngleUsable(m_fDingGongBanJiao, "顶拱半中心角", "顶拱") ? 0 : -1;
}

using kv::lining::Format;
using kv::lining::HalveDimSizes;

// Mode 1 draws polylines of the given width, as used under the diagrams. Any other mode draws
// plain lines for the outline and the sketch.
int CJmYuanGongZhiQiang::DrawCentreLine(CBase_SGT* d, int mode, float width) {
    if (!d) return -1;
    const Shape g = GetShape();
    const float s = m_fBiLi, b = g.b * s, H = g.H * s, R = g.R * s, yc = g.yc * s, alpha = g.alpha;
    d->Push_ENV();
    d->SetCurStyle("HZ");
    if (mode == 1) {
        // As a polyline the floor is one segment from b to −b. Plainly it is two halves from the
        // centre.
        d->Draw_Pline(b, 0, -b, 0, width, width);
        d->Draw_Pline(-b, 0, -b, H, width, width);
        d->Draw_Pline(b, 0, b, H, width, width);
        d->Draw_PArc(0, yc, R, 90 - alpha, 90 + alpha, width);
    } else {
        d->Draw_Line(0, 0, -b, 0);
        d->Draw_Line(-b, 0, -b, H);
        d->Draw_Line(0, 0, b, 0);
        d->Draw_Line(b, 0, b, H);
        d->Draw_Arc(0, yc, R, 90 - alpha, 90 + alpha);
    }
    d->Pop_ENV();
    return 0;
}

int CJmYuanGongZhiQiang::DrawOutline(CBase_SGT* d) {
    if (!d) return -1;
    // These values are in metres. Each draw call multiplies them by the scale s.
    const auto [b, H, R, yc, alpha, tf, tw, ts, tc] = GetShape();
    const float s = m_fBiLi;
    d->Push_ENV();
    d->SetCurStyle("HZ");
    d->SetBiLiChi(10);
    HalveDimSizes(d);
    d->SetCurColor("8");
    DrawCentreLine(d, 0, 0);
    d->SetCurColor("7");
    // The floor's bottom face runs to the walls' outer faces and its top face to their inner
    // faces.
    d->Draw_Line((b + tw / 2) * s, -tf / 2 * s, (-b - tw / 2) * s, -tf / 2 * s);
    d->Draw_Line((b - tw / 2) * s, tf / 2 * s, (-b + tw / 2) * s, tf / 2 * s);
    // Inner faces from the floor's top, outer faces from its bottom.
    DrawWallArchFaces(d, b * s, tf / 2 * s, H * s, 0, yc * s, R * s, 90 - alpha, 90 + alpha, ts * s, tc * s,
                      tw * s, 1, 0);
    DrawWallArchFaces(d, b * s, -tf / 2 * s, H * s, 0, yc * s, R * s, 90 - alpha, 90 + alpha, ts * s, tc * s,
                      tw * s, 2, 0);
    const float* as = m_fPartAs;
    DrawLabel(d, 0, as[0], as[1], 0, 0, 30, 0);
    // Both walls take the same pair of areas, as[2] and as[3], since the half is mirrored.
    DrawLabel(d, 1, as[2], as[3], -b, (tf + H) / 2, 30, 0);
    DrawLabel(d, 2, as[4], as[5], 0, yc + R, 30, 0);
    DrawLabel(d, 3, as[2], as[3], b, (tf + H) / 2, 30, 0);
    d->Pop_ENV();
    return 1;
}

int CJmYuanGongZhiQiang::DrawJsJt(CBase_SGT* d) {
    // A crown angle that gives no arch gives it no radius to draw with.
    if (!d || !kv::lining::ArcAngleMakesArc(m_fDingGongBanJiao)) return -1;
    kv::lining::BeginSketch(*this, d);

    const auto [b, H, R, yc, alpha, tf, tw, ts, tc] = GetShape();
    const float s = m_fBiLi, h = m_fTextHeight;
    // Five text heights expressed in model units. Dimension lines stand this far outside the floor
    // and wall.
    const float dd = 5 * h / s;
    d->SetCurColor("4");
    d->Draw_Dim_Points(-b * s, -dd * s, 0, -dd * s, Format("%.3f", b).c_str(), 1, 1);
    DrawDimension(d, -b / 2 * s, tf / 2 * s, -b / 2 * s, -tf / 2 * s, tf, 2 * h, 2 * h / 3, h, 1);
    d->Draw_Dim_Points((-b - dd) * s, H * s, (-b - dd) * s, 0, Format("%.3f", H).c_str(), 0, 1);
    DrawDimension(d, (-b - tw / 2) * s, H / 2 * s, (-b + tw / 2) * s, H / 2 * s, tw, 2 * h, 2 * h / 3, h, 0);
    kv::lining::DrawCrownDimensions(*this, d, yc, R, alpha, ts, tc);
    d->Pop_ENV();
    return 0;
}

int CJmYuanGongZhiQiang::DrawGuanJiang(CBase_SGT* d) {
    const auto [b, H, R, yc, alpha, tf, tw, ts, tc] = GetShape();
    const float s = m_fBiLi, h = m_fTextHeight;
    // The crown grouting acts on the crown's outer face, R + tc/2 from its centre.
    DrawTopGrout(d, 0, yc, R + tc / 2, alpha, alpha, 1);
    float q = 0;
    if (!kv::lining::BeginOtherGrout(*this, d, &q)) return 0;
    // Arrow length in model units, scaled by the load scale. For example, q = 200 with a scale of
    // 1 gives 2.
    const float e = q * m_fHeZaiBiLi / 100;
    const float outer = b + tw / 2;
    // The other grouting acts under the floor and outside both walls, from the floor's bottom to
    // the wall tops.
    DrawLineGrout(d, -outer, -tf / 2, outer, -tf / 2, 0, -e);
    d->Draw_Text(-2 * h, (-tf / 2 - e) * s + 1.5f * h, h, 0, Format("%.1f", q).c_str());
    DrawLineGrout(d, outer, -tf / 2, outer, H, e, 0);
    DrawLineGrout(d, -outer, -tf / 2, -outer, H, -e, 0);
    d->Pop_ENV();
    return 0;
}

int CJmYuanGongZhiQiang::DrawNeiLi(CBase_SGT* d, int q, int n, const double* results, int side) {
    if (!d || !results || n <= 0) return -1;
    const auto [b, H, R, yc, alpha, tf, tw, ts, tc] = GetShape();
    d->SetCurColor("7");
    DrawCentreLine(d, 1, 0.2f * m_fTextHeight);
    d->SetCurColor("3");
    int c = 0, o = 0;
    float f = 0;
    GetDiagramInfo(q, &c, &f, &o);
    // Offset c selects the quantity's slot within each node's 6 values. With n = 10 the wall block
    // starts 66 values after the floor block.
    const double* floor = results + c;
    const double* wall = floor + 6 * (n + 1);
    const double* crown = wall + 6 * (n + 1);
    DrawFloorValue(d, q, n, floor, 0, b, f, m_fDiBanK, side, o, 1);
    DrawLineValue(d, wall, q, n, b, 0, H, f, m_fCeQiangK, side, o, 0);
    // The crown from its springing; the crown node is labelled once, on the left.
    DrawArcValue(d, q, n, crown, 0, yc, R, 90, side ? 90 + alpha : 90 - alpha, f, m_fDingGongK, side, o,
                 side ? 1 : 5);
    return 0;
}

int CJmYuanGongZhiQiang::DrawBianXing(CBase_SGT* d, int n, const double* results, int side) {
    if (!d || !results || n < 1) return -1;
    const auto [b, H, R, yc, alpha, tf, tw, ts, tc] = GetShape();
    const float s = m_fBiLi, h = m_fTextHeight;
    d->SetCurColor("7");
    DrawCentreLine(d, 1, 0.2f * h);
    d->SetCurColor("3");
    float f = 0;
    // Quantity 4 gives the deformation scale. The displacements are read from fixed slots 3 and 4
    // of each node, so no offset is needed.
    GetDiagramInfo(4, nullptr, &f, nullptr);
    const double* wall = results + 6 * (n + 1);
    const double* crown = wall + 6 * (n + 1);
    // One polyline through the floor, the wall and the crown.
    DrawFloorBianXing(d, results, n, 0, b, f, side);
    DrawLineBianXing(d, wall, n, b, 0, H, f, side, 1);
    const float spring = side ? 90 + alpha : 90 - alpha;
    DrawArcBianXing(d, crown, n, 0, yc, R, 90, spring, f, side, 6);
    // Labels at the springing, and at the crown on the left.
    const float sigma = side ? -1.0f : 1.0f;
    // Node 0 is the springing and node n the crown. The crown is labelled only for side 1 so it is
    // not written twice.
    for (int i : {0, n}) {
        if (i == n && !side) continue;
        const double* node = crown + 6 * i;
        const float u = Held(node[3]), v = Held(node[4]);
        // θ runs from α at the springing down to 0 at the crown. With α = 30° and n = 10, node 3
        // lies at 21°.
        const float theta = (alpha - static_cast<float>(i) * alpha / static_cast<float>(n)) * kDegree;
        const float st = FSin(theta), ct = FCos(theta);
        // The point on the crown axis is moved by the displacements u and v along their local
        // directions and drawn at deformation scale f.
        const float x = Moved(sigma * R * st, -sigma * f, u, ct, v, -st);
        const float y = Moved(yc + R * ct, f, u, st, v, ct);
        char text[64];
        // The displacements are printed multiplied by 1000.
        std::snprintf(text, sizeof text, "(%.2f, %.2f)", u * 1000, v * 1000);
        const float lx = i == n || side ? Scaled(x, s) - 5 * h : Scaled(x, s) + h;
        const float ly = i == n ? Scaled(y, s) - 2 * h : Scaled(y, s);
        d->Draw_Text(lx, ly, h, 0, text);
    }
    return 0;
}

int CJmYuanGongZhiQiang::DrawDiZhen(CBase_SGT* d, int e, int n, int side) {
    if (!d) return -1;
    const auto [b, H, R, yc, alpha, tf, tw, ts, tc] = GetShape();
    const float h = m_fTextHeight;
    // The diagram scale depends on the largest of the four thicknesses and on the half width b.
    const float g = DiZhenScale(e, std::max({tf, tw, ts, tc}), b);
    const float sigma = side ? -1.0f : 1.0f;
    d->Push_ENV();
    // The centre line is drawn only with side 1, so a pair of sides does not draw it twice.
    if (side == 1) {
        d->SetCurColor("7");
        DrawCentreLine(d, 1, 0.2f * h);
    }
    d->SetCurColor("3");
    DrawDiZhenFloor(d, 0, b, DiZhenValue(e, tf), g, side);
    DrawDiZhenWall(d, b, 0, H, DiZhenValue(e, tw), g, side);
    DrawDiZhenArc(d, e, n, 0, yc, R, 90, side ? 90 + alpha : 90 - alpha, ts, tc, g, sigma * b, H, side);
    d->Pop_ENV();
    return 1;
}
