/*
 * Defines the circular lining section: its record lines, parameter report, data check,
 * transfer-matrix setup, sketches and result diagrams. The centre line is a circle of radius
 * m_fBanJing about (0, R), so the bottom lies at y = 0 and the crown at y = 2R. MakeSetup builds
 * the invert arc and, when the run is not a quarter, the crown arc as well; for a quarter run,
 * MirrorInvert fills in the crown nodes. Results are blocks of six values per node: invert nodes
 * 0..n from the bottom, then crown nodes 0..n from the springline, and every diagram reads them in
 * that order. Each drawing method refuses a record that fails MakesSection.
 */
#include "lining/sections/jm_yuanxing.h"

#include <cmath>

#include "base/error.h"
#include "drawing/base_sgt.h"
#include "lining/engine/hezai.h"
#include "lining/engine/owner.h"
#include "lining/engine/transfer_matrix.h"
#include "lining/sections/section_drawing.h"

using kv::lining::kPhi;
using kv::lining::kQ;
using kv::lining::kU;
using kv::lining::kV;

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = kPi / 2;
// Used to place the outline's area labels at the 45° points of the centre line.
constexpr float kCos45 = 0.70710678f;

}  // namespace

CJmYuanXing::CJmYuanXing() = default;

std::vector<kv::lining::RecordLine> CJmYuanXing::OwnLines() {
    using namespace kv::lining;
    return {{Length("半径(m)", m_fBanJing), Length("衬砌厚度(m)", m_fHouDu)},
            {Resistance("围岩弹抗系数(MN/m3)", m_fK)}};
}

int CJmYuanXing::WriteCanShu(std::FILE* fp) {
    return kv::lining::WriteCanShuBlock(
        fp, {{"半径：", m_fBanJing}, {"衬砌厚度：", m_fHouDu}, {"围岩弹抗系数：", m_fK, "(MN/m3)"}}, m_fE);
}

int CJmYuanXing::GetExtent(CFRect& extent) {
    // Bounds of the centre-line circle about (0, R); the faces at R ± t/2 reach past it by t/2.
    extent = CFRect{-m_fBanJing, 0, m_fBanJing, 2 * m_fBanJing};
    return 0;
}

int CJmYuanXing::IsQuarter() {
    const CHeZaiCanShu* loads = GetHeZai();
    // A missing load record gives 0, so the full half is computed.
    return loads && loads->IsSymmetric(1, 90.0f) && FactorsSymmetric() ? 1 : 0;
}

bool CJmYuanXing::MakesSection() const {
    // Example: R = 5, t = 1, k = 500 passes; t = 10 fails because it equals the diameter.
    const float R = m_fBanJing, t = m_fHouDu;
    // A thickness of the diameter or more leaves the inner face no radius.
    return std::isfinite(R) && R > 0 && t > 0 && t < 2 * R && std::isfinite(m_fK) && m_fK >= 0;
}

int CJmYuanXing::CheckData() {
    if (MakesSection()) return 0;
    tell_error1(kv::err::kDataError,
                "半径%.3f(m)、衬砌厚度%.3f(m)、围岩弹抗系数%.3f(MN/m3)不能构成圆形断面：半径应大于0，厚度应大于0且"
                "小于直径，围岩弹抗系数不能小于0，请修改数据再算！",
                m_fBanJing, m_fHouDu, m_fK);
    return -1;
}

kv::lining::DriverSetup CJmYuanXing::MakeSetup(int n, bool quarter) {
    const float R = m_fBanJing, t = m_fHouDu, k = m_fK;
    // Each element's arc length is a quarter circle split into n parts; for example, R = 5 and n =
    // 10 gives 0.785 m.
    const double length = static_cast<double>(R * kHalfPi / n);
    kv::lining::DriverSetup setup;
    setup.header = kv::lining::DriverSetup::kTrialIndex;
    setup.parts = {{[this, n, R, t, k](const int* nf, const int* mf, double* H, double* P, std::FILE* lg) {
                        return CalDiGong(n, R, t, t, kHalfPi, k, nf, mf, H, P, lg);
                    },
                    length, "底拱", k}};
    if (!quarter) {
        setup.parts.push_back({[this, n, R, t, k](const int* nf, const int* mf, double* H, double* P, std::FILE* lg) {
                                   // The crown arc takes the same quarter angle and thickness at
                                   // both ends as the invert, so the two arcs mirror each other in
                                   // size.
                                   return CalDingGong(n, R, t, t, kHalfPi, R, 0, k, nf, mf, H, P, 1, lg);
                               },
                               length, "顶拱", k});
        // The two arcs are tangent at the springline.
        setup.joints = {0.0};
    }
    // The rock is assumed to resist nowhere at first; the bottom is a cut of
    // the vertical axis, where the shear vanishes.
    setup.startFlag = 0;
    setup.zeroFirstShear = true;
    // Both ends get the same boundary rows, since the bottom and the crown are both cuts on the
    // vertical axis.
    BoundaryMatrix(0, setup.startRows, 50000.0f, 1.0f, 1.0f, 1.0f, 1);
    BoundaryMatrix(0, setup.endRows, 50000.0f, 1.0f, 1.0f, 1.0f, 1);
    return setup;
}

void CJmYuanXing::MirrorInvert(int n, std::vector<double>& nodes) {
    // Values in the invert's n + 1 nodes; the crown's block follows them directly.
    const std::size_t count = static_cast<std::size_t>(n + 1) * 6;
    nodes.resize(2 * count);
    for (int j = 0; j <= n; ++j) {
        // The pointers are taken after the resize, which may move the buffer. Example n = 2: crown
        // node 0 comes from invert node 2 at the springline, and crown node 2 from invert node 0
        // at the bottom.
        const double* from = nodes.data() + static_cast<std::size_t>(n - j) * 6;
        double* to = nodes.data() + count + static_cast<std::size_t>(j) * 6;
        for (int c = 0; c < 6; ++c) to[c] = c == kQ || c == kU || c == kPhi ? -from[c] : from[c];
    }
}

int CJmYuanXing::WriteSegments(int n, const double* nodes, std::FILE* report) {
    const kv::lining::SegmentPart parts[2] = {
        {"\n底拱(从拱底向左等分%d段):\n    (底拱是指从底部到水平直径最大处的一段圆弧。)\n\n", -1, m_fK, m_fHouDu,
         m_fHouDu, 0, 0},
        {"\n顶拱(从拱脚向拱顶等分%d段):\n\n", -1, m_fK, m_fHouDu, m_fHouDu, 1, 1},
    };
    // The first part is the invert and the second the crown arc, matching the order of the nodes.
    return kv::lining::WriteSegmentParts(*this, n, nodes, parts, 2, report);
}

// ---- drawings -------------------------------------------------------------------

using kv::lining::Format;

int CJmYuanXing::DrawAxisCircle(CBase_SGT* d, int polylines, float width) {
    if (!d || !MakesSection()) return -1;
    const float s = m_fBiLi, R = m_fBanJing;
    if (polylines) {
        // The two half circles together close the ring so the polyline keeps its width all round.
        d->Draw_PArc(0, R * s, R * s, 0, 180, width);
        d->Draw_PArc(0, R * s, R * s, 180, 360, width);
    } else {
        d->Draw_Circle(0, R * s, R * s);
    }
    return 0;
}

int CJmYuanXing::DrawOutline(CBase_SGT* d) {
    if (!d || !MakesSection()) return -1;
    const float s = m_fBiLi, R = m_fBanJing, t = m_fHouDu;
    d->Push_ENV();
    d->SetCurStyle("HZ");
    d->SetBiLiChi(10);
    d->SetCurColor("8");
    // Centre line in colour "8", then the faces in colour "7".
    DrawAxisCircle(d, 0, 0);
    d->SetCurColor("7");
    d->Draw_Circle(0, R * s, (R + t / 2) * s);
    d->Draw_Circle(0, R * s, (R - t / 2) * s);
    // The invert's areas on the lower diagonals, the crown arc's on the upper ones.
    const float a = R * kCos45, h = m_fTextHeight, as[4] = {m_fPartAs[0], m_fPartAs[1], m_fPartAs[2], m_fPartAs[3]};
    // Left labels use 1 and right labels use 3; with R = 5, a = 3.54, so the lower points sit at y
    // = 1.46 and the upper ones at y = 8.54.
    DrawLabel(d, 1, as[0], as[1], -a, R - a, h, -45);
    DrawLabel(d, 1, as[2], as[3], -a, R + a, h, 45);
    DrawLabel(d, 3, as[2], as[3], a, R + a, h, -45);
    DrawLabel(d, 3, as[0], as[1], a, R - a, h, 45);
    d->Pop_ENV();
    return 0;
}

int CJmYuanXing::DrawJsJt(CBase_SGT* d) {
    if (!d || !MakesSection()) return -1;
    // Opens an environment that the Pop_ENV at the end closes.
    kv::lining::BeginSketch(*this, d);
    const float s = m_fBiLi, h = m_fTextHeight, R = m_fBanJing, t = m_fHouDu;
    d->SetCurColor("4");
    CJieMianBase::RadiusMark radius;
    radius.drawing = d;
    radius.y = R;
    radius.length = R;
    radius.angle = 45;
    radius.textHeight = h;
    radius.scale = s;
    DrawRadius(radius);
    // The thickness is dimensioned along the lower-left 45° radius. With R = 5 and t = 1, inner =
    // 3.18 and outer = 3.89 along each axis from the centre (0, R).
    const float inner = 0.707f * (R - t / 2), outer = 0.707f * (R + t / 2);
    DrawDimension(d, -inner * s, (R - inner) * s, -outer * s, (R - outer) * s, t, 2 * h, 2 * h / 3, h, 0);
    d->Pop_ENV();
    return 0;
}

int CJmYuanXing::DrawGuanJiang(CBase_SGT* d) {
    // An unusable record draws nothing but still returns 0, unlike the other drawings.
    if (!d || !MakesSection()) return 0;
    const float s = m_fBiLi, h = m_fTextHeight, R = m_fBanJing, face = R + m_fHouDu / 2;
    DrawTopGrout(d, 0, R, face, 90, 90, 1);
    float p = 0;
    // An environment is pushed only when this succeeds, so the early return needs no Pop_ENV.
    if (!kv::lining::BeginOtherGrout(*this, d, &p)) return 0;
    // The pressure line lies outside the outer face by p scaled with the load scale; for example,
    // p = 100 with scale 10 gives 10.
    const float e = p * m_fHeZaiBiLi / 100;
    d->Draw_Arc(0, R * s, (face + e) * s, 180, 360);
    d->Draw_Text(-2 * h, (R - (face + e)) * s + 1.5f * h, h, 0, Format("%.1f", p).c_str());
    // Eleven arrows every 18° over the lower half, from the pressure arc inward to the face.
    for (int k = 0; k <= 10; ++k) {
        const float a = -kPi + static_cast<float>(k) * kPi / 10, c = std::cos(a), sn = std::sin(a);
        d->DrawLineArrow((face + e) * c * s, (R + (face + e) * sn) * s, face * c * s, (R + face * sn) * s);
    }
    d->Pop_ENV();
    return 0;
}

int CJmYuanXing::DrawNeiLi(CBase_SGT* d, int q, int n, const double* results, int side) {
    if (!d || !results || n < 1 || q < 0 || q > 6 || !MakesSection()) return -1;
    const float s = m_fBiLi, h = m_fTextHeight, R = m_fBanJing;
    d->SetCurColor("7");
    DrawAxisCircle(d, 1, 0.2f * h);
    d->SetCurColor("3");
    int c = 0, o = 0;
    float f = 0;
    GetDiagramInfo(q, &c, &f, &o);
    // c selects the quantity's column within each node's six values.
    const double* invert = results + c;
    // The crown block starts after the invert's n + 1 nodes.
    const double* crown = invert + 6 * (n + 1);
    // One line from the bottom over the springline to the crown; the bottom and
    // the crown labelled on the left only.
    DrawArcValue(d, q, n, invert, 0, R, R, side ? 180 : 360, 270, f, m_fK, side, o, side ? 2 : 7);
    DrawArcValue(d, q, n, crown, 0, R, R, 90, side ? 180 : 0, f, m_fK, side, o, side ? 3 : 6);
    // The springline on both sides, beside the diagram's point.
    const double value = invert[6 * n];
    const double shown = DiagramValue(q, value, side, m_fK);
    const float mx = side ? -R : R, dir = o == 1 ? 1.0f : -1.0f;
    const float px = LaidOff(mx, dir * f, Held(shown), side ? -1.0f : 1.0f);
    // The label goes beyond the diagram point: 2h to the right when the point lies outside, 5h to
    // the left otherwise.
    d->Draw_Text(px > mx ? Scaled(px, s) + 2 * h : Scaled(px, s) - 5 * h, R * s - h, h, 0,
                 DiagramLabel(q, value, shown).c_str());
    return 0;
}

int CJmYuanXing::DrawBianXing(CBase_SGT* d, int n, const double* results, int side) {
    if (!d || !results || n < 1 || !MakesSection()) return -1;
    const float s = m_fBiLi, h = m_fTextHeight, R = m_fBanJing;
    d->SetCurColor("7");
    DrawAxisCircle(d, 1, 0.2f * h);
    d->SetCurColor("3");
    float f = 0;
    GetDiagramInfo(4, nullptr, &f, nullptr);
    // Deformation results have no column offset: each node's block starts with its own values.
    const double* crown = results + 6 * (n + 1);
    DrawArcBianXing(d, results, n, 0, R, R, side ? 180 : 360, 270, f, side, 0);
    DrawArcBianXing(d, crown, n, 0, R, R, 90, side ? 180 : 0, f, side, 6);
    if (side) {
        // Crown node n is the top of the ring.
        const double* top = crown + 6 * n;
        const float u = Held(top[kU]), v = Held(top[kV]);
        // At the crown the left half travels to the right and its normal points up.
        const float px = Held(static_cast<double>(u) * f), py = LaidOff(2 * R, v, f, 1);
        d->Draw_Text(Scaled(px, s) - 5 * h, Scaled(py, s) - 2 * h, h, 0,
                     (Format("(%.2f, ", u * 1000) + Format("%.2f)", v * 1000)).c_str());
    }
    return 0;
}

int CJmYuanXing::DrawDiZhen(CBase_SGT* d, int e, int n, int side) {
    if (!d || n < 1 || e < 0 || e > 2 || !MakesSection()) return -1;
    const float h = m_fTextHeight, R = m_fBanJing, t = m_fHouDu;
    d->Push_ENV();
    if (side == 1) {
        d->SetCurColor("7");
        // Only the left side draws the centre line, so drawing both sides does not draw it twice.
        DrawAxisCircle(d, 1, 0.2f * h);
    }
    d->SetCurColor("3");
    // The offset is R times the diagram factor; scale 1 without a seismic effect.
    const float g = DiZhenScale(e, t, R);
    // rho is the diagram's radius; with no seismic effect, g is 1.
    const float rho = R + DiZhenValue(e, t) * g;
    DrawDiZhenArc(d, e, n, 0, R, R, side ? 180 : 360, 270, t, t, g, 0, 0, 1);
    const float spring = side ? -rho : rho;
    // The crown arc begins at the invert's end point on the springline: x = ±rho at height R.
    DrawDiZhenArc(d, e, n, 0, R, R, 90, side ? 180 : 0, t, t, g, spring, R, side, 0);
    d->Pop_ENV();
    // Returns 1 on success, where the other drawings return 0.
    return 1;
}
