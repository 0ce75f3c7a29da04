#include "lining/sections/jm_quqiang.h"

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
constexpr float kDegree = kPi / 180;

float Degrees(float radians) { return radians / kDegree; }

// The crossing of two circles nearer to (x, y); (x, y) itself when they do not cross.
void NearerCrossing(float cx1, float cy1, float r1, float cx2, float cy2, float r2, float tol, float x, float y,
                    float* px, float* py) {
    float ax = x, ay = y, bx = x, by = y;
    const int found = JH_GetInterPoint_Circle_Circle(cx1, cy1, r1, cx2, cy2, r2, &ax, &ay, &bx, &by, tol);
    if (found == 0) {
        *px = x;
        *py = y;
        return;
    }
    const bool first = found == 1 || std::hypot(ax - x, ay - y) <= std::hypot(bx - x, by - y);
    *px = first ? ax : bx;
    *py = first ? ay : by;
}

}  // namespace

// A shelter combination files its run in the shelter archive.
CJmQuQiang::CJmQuQiang() : CJmClosedHalf(true, false) {}

std::vector<kv::lining::RecordLine> CJmQuQiang::OwnLines() {
    using namespace kv::lining;
    return {{Length("底拱半径(m)", m_fDiGongR), Angle("底拱半中心角(度)", m_fDiGongBanJiao), Length("底拱厚度(m)", m_fDiGongHouDu),
             Resistance("底拱围岩弹抗系数(MN/m3)", m_fDiGongK)},
            {Length("侧拱半径(m)", m_fCeGongR), Angle("仰拱脚角(度)", m_fBeta1), Length("侧拱厚度(m)", m_fCeGongHouDu),
             Resistance("侧拱围岩弹抗系数(MN/m3)", m_fCeGongK), Length("侧拱圆心至仰拱脚高(m)", m_fCeGongH1),
             Length("侧拱圆心至顶拱脚高(m)", m_fCeGongH2), Angle("顶拱脚角(度)", m_fBeta2)},
            {Angle("顶拱半中心角(度)", m_fDingGongBanJiao), Length("顶拱拱顶厚度(m)", m_fGongDingHouDu),
             Resistance("顶拱围岩弹抗系数(MN/m3)", m_fDingGongK)}};
}

int CJmQuQiang::WriteCanShu(std::FILE* fp) {
    return kv::lining::WriteCanShuBlock(fp,
                                        {{"底拱半径：", m_fDiGongR},
                                         {"底拱半中心角：", m_fDiGongBanJiao, "(度)"},
                                         {"底拱厚度：", m_fDiGongHouDu},
                                         {"侧拱半径：", m_fCeGongR},
                                         {"侧拱圆心至仰拱脚高：", m_fCeGongH1},
                                         {"侧拱圆心至顶拱脚高：", m_fCeGongH2},
                                         {"侧拱厚度：", m_fCeGongHouDu},
                                         {"顶拱半中心角：", m_fDingGongBanJiao, "(度)"},
                                         {"顶拱拱顶厚度：", m_fGongDingHouDu},
                                         {"底拱围岩弹抗系数：", m_fDiGongK, "(MN/m3)"},
                                         {"侧拱围岩弹抗系数：", m_fCeGongK, "(MN/m3)"},
                                         {"顶拱围岩弹抗系数：", m_fDingGongK, "(MN/m3)"}},
                                        m_fE);
}

// ---- geometry ---------------------------------------------------------------

int CJmQuQiang::QuadRoots(float a, float b, float c, float* x1, float* x2) {
    const float d = b * b - 4 * a * c;
    if (d < 0) return 0;
    *x1 = (-b + std::sqrt(d)) / (2 * a);
    *x2 = (-b - std::sqrt(d)) / (2 * a);
    return 1;
}

namespace {

// Heights below 0 would turn the side arch the long way round its centre.
bool HeightsUsable(float h1, float h2) { return h1 >= 0 && h2 >= 0; }

// An invert of no angle is left to the run, which stops in its first part.
bool InvertAngleUsable(float degrees) { return degrees >= 0 && degrees < 180; }

// The top-arch feet lie on their own sides of the axis; an invert of no angle
// with equal heights has them on it and stops in the run's first part.
bool TopFeetUsable(float X, float invertDegrees) { return X > 0 || (X == 0 && invertDegrees == 0); }

}  // namespace

CJmQuQiang::GeometryFault CJmQuQiang::FindGeometry(QuQiangGeometry& r) const {
    const float R1 = m_fDiGongR, R2 = m_fCeGongR, h1 = m_fCeGongH1, h2 = m_fCeGongH2;
    // The side arch needs a centre at h1 below and h2 above it, the top arch a finite radius.
    if (!HeightsUsable(h1, h2) || !(R2 > h1) || !(R2 > h2) || !InvertAngleUsable(m_fDiGongBanJiao) ||
        !(m_fDingGongBanJiao > 0 && m_fDingGongBanJiao < 180))
        return GeometryFault::kRecord;
    const float a1 = m_fDiGongBanJiao * kDegree, a3 = m_fDingGongBanJiao * kDegree;
    r = QuQiangGeometry{};
    r.xf = R1 * FSin(a1);
    r.yf = R1 * (1 - FCos(a1));
    r.yc2 = r.yf + h1;
    // The centre on the far side, so that the arc through F bulges outwards.
    float larger = 0, smaller = 0;
    // With both heights below the radius only an overflow leaves no root.
    if (!QuadRoots(1, -2 * r.xf, r.xf * r.xf + h1 * h1 - R2 * R2, &larger, &smaller))
        return GeometryFault::kNotFinite;
    r.xc2 = smaller;
    if (!QuadRoots(1, -2 * r.xc2, r.xc2 * r.xc2 + h2 * h2 - R2 * R2, &larger, &smaller))
        return GeometryFault::kNotFinite;
    r.X = larger;
    if (std::isfinite(r.X) && !TopFeetUsable(r.X, m_fDiGongBanJiao)) return GeometryFault::kTopFeet;
    r.p = r.X - r.xf;
    r.q = h1 + h2;
    r.beta2 = Degrees(JH_GetAngle(r.xc2, r.yc2, r.X, r.yf + r.q));
    r.beta1 = 360 - Degrees(JH_GetAngle(r.xc2, r.yc2, r.xf, r.yf));
    if (r.beta1 >= 360) r.beta1 = 0;
    r.R3 = r.X / FSin(a3);
    r.yc3 = r.yf + r.q - r.R3 * FCos(a3);
    r.rise = r.R3 * (1 - FCos(a3));
    r.H = r.yf + r.q + r.rise;
    // Values that are no numbers, or overflow on the way, give no section.
    const float all[] = {R1, R2, r.xf, r.yf, r.xc2, r.yc2, r.X, r.p, r.q, r.beta1, r.beta2, r.R3, r.yc3, r.rise, r.H};
    if (!std::all_of(std::begin(all), std::end(all), [](float v) { return std::isfinite(v); }))
        return GeometryFault::kNotFinite;
    return GeometryFault::kNone;
}

int CJmQuQiang::GetGeometry(QuQiangGeometry& g) {
    QuQiangGeometry r;
    if (FindGeometry(r) != GeometryFault::kNone) return -1;
    g = r;
    m_fBeta1 = r.beta1;
    m_fBeta2 = r.beta2;
    return 0;
}

float CJmQuQiang::GetTopR() {
    QuQiangGeometry g;
    return GetGeometry(g) == 0 ? g.R3 : 0.0f;
}

int CJmQuQiang::CheckData() const {
    QuQiangGeometry g;
    const GeometryFault fault = FindGeometry(g);
    if (fault == GeometryFault::kNone) return 0;
    constexpr int kData = kv::err::kDataError;
    const float a1 = m_fDiGongBanJiao, a3 = m_fDingGongBanJiao, R2 = m_fCeGongR, h1 = m_fCeGongH1, h2 = m_fCeGongH2;
    if (fault == GeometryFault::kRecord) {
        if (!InvertAngleUsable(a1))
            tell_error1(kData, "底拱半中心角%.3f度不能构成底拱，应不小于0度且小于180度，请修改数据再算！", a1);
        if (h1 < 0) tell_error1(kData, "侧拱圆心至仰拱脚高%.3f(m)小于0，侧拱不能构成，请修改数据再算！", h1);
        if (h2 < 0) tell_error1(kData, "侧拱圆心至顶拱脚高%.3f(m)小于0，侧拱不能构成，请修改数据再算！", h2);
        if (!(R2 > h1))
            tell_error1(kData, "侧拱半径%.3f(m)不大于侧拱圆心至仰拱脚高%.3f(m)，侧拱没有圆心，请修改数据再算！", R2, h1);
        if (!(R2 > h2))
            tell_error1(kData, "侧拱半径%.3f(m)不大于侧拱圆心至顶拱脚高%.3f(m)，侧拱没有顶拱脚，请修改数据再算！", R2,
                        h2);
        if (!(a3 > 0 && a3 < 180))
            tell_error1(kData, "顶拱半中心角%.3f度不能构成顶拱，应大于0度且小于180度，请修改数据再算！", a3);
    } else if (fault == GeometryFault::kTopFeet) {
        tell_error1(kData,
                    "顶拱脚至对称轴%.3f(m)，顶拱脚不在对称轴的两侧，顶拱不能构成，"
                    "请修改底拱半径、底拱半中心角、侧拱半径或侧拱圆心至仰拱脚高、顶拱脚高再算！",
                    g.X);
    } else {
        tell_error1(kData,
                    "底拱半径%.3f(m)、侧拱半径%.3f(m)、侧拱圆心至仰拱脚高%.3f(m)、侧拱圆心至顶拱脚高%.3f(m)、"
                    "底拱半中心角%.3f度、顶拱半中心角%.3f度中有不是有效数值的数据，不能构成曲墙断面，请修改数据再算！",
                    m_fDiGongR, R2, h1, h2, a1, a3);
    }
    return -1;
}

int CJmQuQiang::GetExtent(CFRect& extent) {
    QuQiangGeometry g;
    if (GetGeometry(g) != 0) {
        extent = CFRect{};
        return -1;
    }
    extent = CFRect{-g.X, 0, g.X, g.H};
    return 0;
}

// ---- calculation ---------------------------------------------------------------

kv::lining::DriverSetup CJmQuQiang::Setup(int n) {
    QuQiangGeometry g;
    GetGeometry(g);
    const float R1 = m_fDiGongR, R2 = m_fCeGongR, R3 = g.R3;
    const float a1 = m_fDiGongBanJiao * kDegree, a3 = m_fDingGongBanJiao * kDegree;
    const float t1 = m_fDiGongHouDu, t2 = m_fCeGongHouDu, t3 = m_fGongDingHouDu;
    const float k1 = m_fDiGongK, k2 = m_fCeGongK, k3 = m_fDingGongK;
    // The chain runs over the left half: the side arch about the mirrored centre,
    // from the invert foot down its angles to the top-arch foot.
    const float cx = -g.xc2, cy = g.yc2;
    const float footX = -g.X, footY = g.yf + g.q;
    float aF = JH_GetAngle(cx, cy, -g.xf, g.yf);
    const float aT = JH_GetAngle(cx, cy, footX, footY);
    if (aF < aT) aF += 2 * kPi;
    kv::lining::ArchChain chain;
    chain.R1 = R1;
    chain.a1 = a1;
    chain.t1 = t1;
    chain.k1 = k1;
    chain.R2 = R2;
    // The side arch's elements divide the very angle its integrator runs over.
    chain.a2 = aF - aT;
    chain.t2 = t2;
    chain.y2 = g.yf;
    chain.k2 = k2;
    chain.end2 = aT;
    chain.R3 = R3;
    chain.a3 = a3;
    chain.tSpring = t2;
    chain.tCrown = t3;
    chain.y3 = footY;
    chain.k3 = k3;
    // The turn of the axes at the two joints: the difference of the radii's directions.
    chain.joints[0] = JH_GetAngle(0, R1, -g.xf, g.yf) - JH_GetAngle(cx, cy, -g.xf, g.yf);
    chain.joints[1] = JH_GetAngle(cx, cy, footX, footY) - JH_GetAngle(0, g.yc3, footX, footY);
    kv::lining::DriverSetup setup = kv::lining::ArchChainSetup(*this, n, chain);
    setup.header = kv::lining::DriverSetup::kTrialIndex;
    return setup;
}

int CJmQuQiang::WriteSegments(int n, const double* nodes, std::FILE* report) {
    // Part kinds of the shelter archive: invert 2, side arch 1, top arch 0.
    const kv::lining::SegmentPart parts[3] = {
        {"\n底拱(从中心向左等分%d段):\n\n", 2, m_fDiGongK, m_fDiGongHouDu, m_fDiGongHouDu, 0, 0},
        {"\n侧拱(从下向上等分%d段):\n\n", 1, m_fCeGongK, m_fCeGongHouDu, m_fCeGongHouDu, 1, 1},
        {"\n顶拱(从拱脚向拱顶等分%d段):\n\n", 0, m_fDingGongK, m_fCeGongHouDu, m_fGongDingHouDu, 2, 2},
    };
    return kv::lining::WriteSegmentParts(*this, n, nodes, parts, 3, report);
}

// ---- drawings -------------------------------------------------------------------

void CJmQuQiang::PartAxes(const QuQiangGeometry& g, int side, kv::lining::ArcAxis axes[3]) const {
    const float a1 = m_fDiGongBanJiao, a3 = m_fDingGongBanJiao;
    // Directions from the left side-arch centre to the left invert foot and top-arch foot.
    float aF = Degrees(JH_GetAngle(-g.xc2, g.yc2, -g.xf, g.yf));
    const float aT = Degrees(JH_GetAngle(-g.xc2, g.yc2, -g.X, g.yf + g.q));
    if (aF < aT) aF += 360;
    if (side) {
        axes[0] = {0, m_fDiGongR, m_fDiGongR, 270, 270 - a1, m_fDiGongK};
        axes[1] = {-g.xc2, g.yc2, m_fCeGongR, aF, aT, m_fCeGongK};
        axes[2] = {0, g.yc3, g.R3, 90 + a3, 90, m_fDingGongK};
    } else {
        axes[0] = {0, m_fDiGongR, m_fDiGongR, 270, 270 + a1, m_fDiGongK};
        axes[1] = {g.xc2, g.yc2, m_fCeGongR, 180 - aF, 180 - aT, m_fCeGongK};
        axes[2] = {0, g.yc3, g.R3, 90 - a3, 90, m_fDingGongK};
    }
}

int CJmQuQiang::DrawCentreLine(CBase_SGT* d, int polyline, float width) {
    QuQiangGeometry g;
    if (!d || GetGeometry(g) != 0) return -1;
    auto arc = [&](float cx, float cy, float R, float from, float to) {
        kv::lining::DrawAxisArc(*this, d, polyline, width, cx, cy, R, from, to);
    };
    d->Push_ENV();
    d->SetCurStyle("HZ");
    const float a1 = m_fDiGongBanJiao, a3 = m_fDingGongBanJiao;
    arc(0, m_fDiGongR, m_fDiGongR, 270 - a1, 270 + a1);
    const float start = Degrees(JH_GetAngle(g.xc2, g.yc2, g.xf, g.yf));
    float end = Degrees(JH_GetAngle(g.xc2, g.yc2, g.X, g.yf + g.q));
    if (end < start) end += 360;
    arc(g.xc2, g.yc2, m_fCeGongR, start, end);
    // The left one mirrored about the axis of symmetry.
    float mirrorFrom = 180 - end, mirrorTo = 180 - start;
    while (mirrorFrom < 0) {
        mirrorFrom += 360;
        mirrorTo += 360;
    }
    arc(-g.xc2, g.yc2, m_fCeGongR, mirrorFrom, mirrorTo);
    arc(0, g.yc3, g.R3, 90 - a3, 90 + a3);
    d->Pop_ENV();
    return 0;
}

int CJmQuQiang::DrawOutline(CBase_SGT* d) {
    QuQiangGeometry g;
    if (!d || GetGeometry(g) != 0) return -1;
    kv::lining::BeginOutline(*this, d);
    const float s = m_fBiLi;
    const float R1 = m_fDiGongR, R2 = m_fCeGongR;
    const float t1 = m_fDiGongHouDu, t2 = m_fCeGongHouDu, t3 = m_fGongDingHouDu;
    for (const float sign : {-1.0f, 1.0f}) {
        const float r1 = R1 + sign * t1 / 2, r2 = R2 + sign * t2 / 2, r3 = g.R3 + sign * t2 / 2;
        // The invert face up to the side-arch face, symmetric about the bottom.
        float fx = 0, fy = 0;
        NearerCrossing(0, R1, r1, g.xc2, g.yc2, r2, 0.00001f, g.xf, g.yf, &fx, &fy);
        const float half = Degrees(JH_GetAngle(0, R1, fx, fy)) - 270;
        d->Draw_Arc(0, R1 * s, r1 * s, 270 - half, 270 + half);
        // The side-arch faces from the invert face to the top-arch face, and the top face.
        float tx = 0, ty = 0;
        NearerCrossing(g.xc2, g.yc2, r2, 0, g.yc3, r3, 0.001f, g.X, g.yf + g.q, &tx, &ty);
        float from = JH_GetAngle(g.xc2, g.yc2, fx, fy), to = JH_GetAngle(g.xc2, g.yc2, tx, ty);
        if (from > kPi) from -= 2 * kPi;
        if (to > kPi) to -= 2 * kPi;
        // The top face runs from the left foot over the crown to the right one.
        const float l = kPi - JH_GetAngle(0, g.yc3, tx, ty);
        DrawArcPair(d, g.xc2, g.yc2, R2, 0, g.yc3, g.R3, to, from, l, t2, t2, t3, sign < 0 ? 1 : 2);
    }
    d->Pop_ENV();
    return 0;
}

int CJmQuQiang::DrawJsJt(CBase_SGT* d) {
    QuQiangGeometry g;
    if (!d || GetGeometry(g) != 0) return -1;
    d->Push_ENV();
    d->SetCurStyle("HZ");
    d->SetBiLiChi(10);
    CJieMianBase::DrawJsJt(d);
    // The outline at half the dimension sizes the base sketch leaves; they are
    // the drawing's own, so they are put back afterwards.
    float sizes[3];
    for (int i = 0; i < 3; ++i) {
        sizes[i] = d->GetDimSize(i);
        d->SetDimSize(i, sizes[i] / 2);
    }
    DrawOutline(d);
    for (int i = 0; i < 3; ++i) d->SetDimSize(i, sizes[i]);
    d->Pop_ENV();
    return 0;
}

int CJmQuQiang::DrawGuanJiang(CBase_SGT* d) {
    QuQiangGeometry g;
    if (!d || GetGeometry(g) != 0) return -1;
    const float a1 = m_fDiGongBanJiao, a3 = m_fDingGongBanJiao;
    DrawTopGrout(d, 0, g.yc3, g.R3 + m_fGongDingHouDu / 2, a3, a3, 1);
    const CHeZaiCanShu* loads = GetHeZai();
    if (!loads || loads->m_fQiTaGuanJiang < 0.001f) return 0;
    const float p = loads->m_fQiTaGuanJiang;
    const float dd = p * m_fHeZaiBiLi / 100, s = m_fBiLi, th = m_fTextHeight;
    d->Push_ENV();
    d->SetCurStyle("HZ");
    d->SetCurColor("3");
    auto load = [&](float cx, float cy, float R, float from, float to) {
        kv::lining::DrawArrowsOntoArc(*this, d, cx, cy, R, dd, from, to);
    };
    const float R1 = m_fDiGongR + m_fDiGongHouDu / 2;
    load(0, m_fDiGongR, R1, 270 - a1, 270 + a1);
    char text[48];
    std::snprintf(text, sizeof text, "%.1f", p);
    d->Draw_Text(-2 * th, (m_fDiGongR - R1 - dd) * s + 1.5f * th, th, 0, text);
    // The side arches below their centres' horizontal, each about its own centre.
    const float beta1 = g.beta1, R2 = m_fCeGongR + m_fCeGongHouDu / 2;
    if (beta1 > 0) {
        load(g.xc2, g.yc2, R2, 360 - beta1, 360);
        load(-g.xc2, g.yc2, R2, 180, 180 + beta1);
    }
    d->Pop_ENV();
    return 0;
}

int CJmQuQiang::DrawNeiLi(CBase_SGT* d, int q, int n, const double* results, int side) {
    QuQiangGeometry g;
    if (!d || !results || n < 1 || q < 0 || q > 6 || GetGeometry(g) != 0) return -1;
    kv::lining::BeginDiagram(*this, d);
    kv::lining::ArcAxis axes[3];
    PartAxes(g, side, axes);
    kv::lining::DrawArchChainNeiLi(*this, d, q, n, results, side, axes);
    return 0;
}

int CJmQuQiang::DrawBianXing(CBase_SGT* d, int n, const double* results, int side) {
    QuQiangGeometry g;
    if (!d || !results || n < 1 || GetGeometry(g) != 0) return -1;
    kv::lining::BeginDiagram(*this, d);
    kv::lining::ArcAxis axes[3];
    PartAxes(g, side, axes);
    kv::lining::DrawArchChainBianXing(*this, d, n, results, side, axes);
    return 0;
}

int CJmQuQiang::DrawDiZhen(CBase_SGT* d, int e, int n, int side) {
    QuQiangGeometry g;
    if (!d || n < 1 || e < 0 || e > 2 || GetGeometry(g) != 0) return -1;
    const float t1 = m_fDiGongHouDu, t2 = m_fCeGongHouDu, t3 = m_fGongDingHouDu;
    kv::lining::BeginDiagram(*this, d);
    kv::lining::ArcAxis axes[3];
    PartAxes(g, side, axes);
    const float ends[3][2] = {{t1, t1}, {t2, t2}, {t2, t3}};
    kv::lining::DrawArchChainDiZhen(*this, d, e, n, side, axes, ends, g.X);
    return 0;
}
