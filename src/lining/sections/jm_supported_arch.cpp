/*
 * Handles the sections of types 11 and 10: two side arches and a top arch in two halves, standing
 * on two supports. The shared class derives heights and spans from the radii and angles and lists
 * the record and report lines. It also gives the supported base its chain: the left side arch, the
 * left top arch and, for the whole section, the right top arch from the crown and then the right
 * side arch from its joint. Each type supplies its arc centres, the kink at the side–top joint,
 * the search ranges for face intersections and its side arch's integrator. The drawings place
 * everything through GetSideArc and GetTopCentreY, mirroring the left side in x to get the right
 * one.
 */
#include "lining/sections/jm_supported_arch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "base/error.h"
#include "base/geometry.h"
#include "drawing/base_sgt.h"
#include "lining/sections/section_drawing.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDegree = kPi / 180;
constexpr float kQuarterTurn = 1.5707964f;

}  // namespace

std::vector<kv::lining::RecordLine> CJmSupportedArch::OwnLines() {
    using namespace kv::lining;
    // Four groups of lines: the supports, the side arch, the top arch and the three thicknesses.
    return {{Kind("支座对称", ZhiZuoSym, 1), Kind("左支座类型", LeftZhiZuoType, 2), Kind("右支座类型", RightZhiZuoType, 2),
             Resistance("左支座围岩弹抗系数(MN/m3)", LeftZhiZuoK), Resistance("右支座围岩弹抗系数(MN/m3)", RightZhiZuoK)},
            {Length("侧拱半径(m)", CeGongR), Angle("侧拱角度(度)", CeGongAngle), Resistance("左侧拱围岩弹抗系数(MN/m3)", CeGongK),
             Resistance("右侧拱围岩弹抗系数(MN/m3)", RightCeGongK)},
            {Length("顶拱半径(m)", DingGongR), Angle("顶拱半中心角(度)", DingGongHalfAngle),
             Resistance("左顶拱围岩弹抗系数(MN/m3)", DingGongK), Resistance("右顶拱围岩弹抗系数(MN/m3)", RightDingGongK)},
            {Length("侧拱拱脚厚度(m)", CeGongFootT), Length("顶拱拱脚厚度(m)", DingGongFootT),
             Length("顶拱拱顶厚度(m)", DingGongCrownT)}};
}

std::vector<kv::lining::CanShuLine> CJmSupportedArch::CanShuLines(char (&names)[2][16]) const {
    using Line = kv::lining::CanShuLine;
    // ThicknessColons decides only whether the three thickness headings end in a full-width colon.
    const bool colon = ThicknessColons();
    char* left = names[0];
    char* right = names[1];
    std::vector<Line> lines = {
        {"侧拱半径：", CeGongR},
        {"侧拱角度：", CeGongAngle, "(度)"},
        {"顶拱半径：", DingGongR},
        {"顶拱半中心角：", DingGongHalfAngle, "(度)"},
        {colon ? "侧拱拱脚厚度：" : "侧拱拱脚厚度", CeGongFootT},
        {colon ? "顶拱拱脚厚度：" : "顶拱拱脚厚度", DingGongFootT},
        {colon ? "顶拱拱顶厚度：" : "顶拱拱顶厚度", DingGongCrownT},
    };
    const char* mn = "(MN/m3)";
    // Support lines carry 0 and a name text; only an elastic support (kind 2) adds its
    // coefficient. Alike supports list one kind and the left coefficients; otherwise both supports
    // are listed, followed by the left and the right coefficients.
    if (ZhiZuoSym) {
        lines.push_back({"支座类型：", 0, "", SupportName(LeftZhiZuoType, left, sizeof names[0])});
        if (LeftZhiZuoType == 2) lines.push_back({"支座围岩弹抗系数：", LeftZhiZuoK, mn});
        lines.push_back({"侧拱围岩弹抗系数：", CeGongK, mn});
        lines.push_back({"顶拱围岩弹抗系数：", DingGongK, mn});
    } else {
        lines.push_back({"左支座类型：", 0, "", SupportName(LeftZhiZuoType, left, sizeof names[0])});
        if (LeftZhiZuoType == 2) lines.push_back({"左支座围岩弹抗系数：", LeftZhiZuoK, mn});
        lines.push_back({"右支座类型：", 0, "", SupportName(RightZhiZuoType, right, sizeof names[1])});
        if (RightZhiZuoType == 2) lines.push_back({"右支座围岩弹抗系数：", RightZhiZuoK, mn});
        lines.push_back({"左侧拱围岩弹抗系数：", CeGongK, mn});
        lines.push_back({"左顶拱围岩弹抗系数：", DingGongK, mn});
        lines.push_back({"右侧拱围岩弹抗系数：", RightCeGongK, mn});
        lines.push_back({"右顶拱围岩弹抗系数：", RightDingGongK, mn});
    }
    return lines;
}

// The side arch's height over its angle α is Rs·sin α: type 10's Rs 15 m and α 15° give 3.882 m.
float CJmSupportedArch::GetSideArchHeight() const { return CeGongR * FSin(CeGongAngle * kDegree); }

// The side arch's width is Rs·(1 − cos α): 0.511 m for type 10's defaults.
float CJmSupportedArch::GetSideArchWidth() const { return CeGongR * (1 - FCos(CeGongAngle * kDegree)); }

// The top arch's rise is Rt·(1 − cos β): type 10's Rt 3 m and β 60° give 1.5 m.
float CJmSupportedArch::GetTopArchRise() const { return DingGongR * (1 - FCos(DingGongHalfAngle * kDegree)); }

// The top arch's half span is Rt·sin β: 2.598 m for type 10's defaults.
float CJmSupportedArch::GetTopArchHalfSpan() const { return DingGongR * FSin(DingGongHalfAngle * kDegree); }

// The crown stands the side arch's height plus the top arch's rise above height 0: 5.382 m for
// type 10's defaults.
float CJmSupportedArch::GetTotalHeight() const { return GetSideArchHeight() + GetTopArchRise(); }

void CJmSupportedArch::AddParts(kv::lining::DriverSetup& setup, int n, bool whole) {
    const float Rt = DingGongR, beta = DingGongHalfAngle * kDegree;
    const float tt = DingGongFootT, tc = DingGongCrownT;
    const float hs = GetSideArchHeight(), bt = GetTopArchHalfSpan(), x0 = TopArchStart();
    // Each part's element length is its arc length divided by n; the lambdas copy radii,
    // thicknesses and coefficients as they stand when the setup is built.
    const double sideLength = static_cast<double>(CeGongR * CeGongAngle * kDegree / n);
    const double topLength = static_cast<double>(Rt * beta / n);
    const float kLeftSide = CeGongK, kLeftTop = DingGongK;
    const float kRightSide = RightCeGongKUsed(), kRightTop = RightDingGongKUsed();
    const double joint = JointAngle();
    setup.parts.push_back({[this, n, kLeftSide](const int* nf, const int* mf, double* H, double* P, std::FILE*) {
                               return IntegrateSideArch(n, 1, kLeftSide, nf, mf, H, P);
                           },
                           sideLength, whole ? "左侧拱" : "侧拱"});
    setup.parts.push_back(
        {[this, n, Rt, tt, tc, beta, hs, x0, kLeftTop](const int* nf, const int* mf, double* H, double* P, std::FILE*) {
             // The left top arch runs from its foot thickness tt to the crown's tc.
             return CalDingGong(n, Rt, tt, tc, beta, hs, x0, kLeftTop, nf, mf, H, P, 1, nullptr);
         },
         topLength, whole ? "左顶拱" : "顶拱"});
    // JointAngle, the kink where side and top arch meet, joins parts 0 and 1, and in the whole
    // section parts 2 and 3 as well.
    setup.joints.push_back(joint);
    if (!whole) return;
    setup.parts.push_back({[this, n, Rt, tt, tc, beta, hs, x0, bt, kRightTop](const int* nf, const int* mf, double* H,
                                                                              double* P, std::FILE*) {
                               // The right top arch runs from the crown, so its thicknesses come
                               // reversed (tc, then tt) and its start offset grows by the half
                               // span bt.
                               return CalDingGong(n, Rt, tc, tt, beta, hs, x0 + bt, kRightTop, nf, mf, H, P, 0, nullptr);
                           },
                           topLength, "右顶拱"});
    setup.joints.push_back(0.0);  // the two top-arch halves meet tangentially at the crown
    setup.parts.push_back({[this, n, kRightSide](const int* nf, const int* mf, double* H, double* P, std::FILE*) {
                               return IntegrateSideArch(n, 0, kRightSide, nf, mf, H, P);
                           },
                           sideLength, "右侧拱"});
    // The right joint repeats the left kink, since the section is mirrored.
    setup.joints.push_back(joint);
}

bool CJmSupportedArch::CheckShape() const {
    const char* ts = "侧拱拱脚厚度";
    const char* tt = "顶拱拱脚厚度";
    // The joint thickness lies on both arcs, so it is checked against both radii.
    return ThicknessFits(ts, CeGongFootT, "侧拱半径", CeGongR) && ThicknessFits(tt, DingGongFootT, "侧拱半径", CeGongR) &&
           ThicknessFits(tt, DingGongFootT, "顶拱半径", DingGongR) &&
           ThicknessFits("顶拱拱顶厚度", DingGongCrownT, "顶拱半径", DingGongR);
}

// ---- type 11 -----------------------------------------------------------------

int CJmGaoBiGong::GetExtent(CFRect& extent) {
    // The feet are the widest points: each lies the side arch's width beyond the top arch's end.
    const float half = GetSideArchWidth() + GetTopArchHalfSpan();
    extent = CFRect{-half, 0, half, GetTotalHeight()};
    return 0;
}

void CJmGaoBiGong::GetArcCentre(float* x, float* y, int flag) const {
    const float beta = DingGongHalfAngle * kDegree;
    // The side centre sits at height 0 and Rs·cos α − bt across, which puts its point at 180° − α
    // at (−bt, hs), the top arch's left end.
    if (flag) {
        if (x) *x = CeGongR * FCos(CeGongAngle * kDegree) - GetTopArchHalfSpan();
        if (y) *y = 0;
        return;
    }
    // The top centre sits on the axis, Rt·cos β below hs, so the top arch's ends lie at height hs.
    if (x) *x = 0;
    if (y) *y = GetSideArchHeight() - DingGongR * FCos(beta);
}

void CJmGaoBiGong::SearchRanges(float side[2], float top[2]) const {
    // Both faces' intersections are searched in the second quadrant, 90° to 180°, in radians.
    side[0] = top[0] = kQuarterTurn;
    side[1] = top[1] = kPi;
}

// At the joint the side arch's radius points at 180° − α and the top arch's at 90° + β, so the
// kink is 90° − α − β; it is zero for tangent arches, for example α 60° and β 30°.
float CJmGaoBiGong::JointAngle() const { return kQuarterTurn - (CeGongAngle + DingGongHalfAngle) * kDegree; }

int CJmGaoBiGong::IntegrateSideArch(int n, int side, float k, const int* nodeFlags, const int* midFlags, double* H,
                                    double* P) {
    const float alpha = CeGongAngle * kDegree, ts = CeGongFootT, tt = DingGongFootT;
    if (side)
        return CalCeGongEx(n, CeGongR, ts, tt, alpha, 0, 0, k, nodeFlags, midFlags, H, P, 1, kQuarterTurn, nullptr);
    // x0 = ws + 2·bt is how far the right joint, at x = bt, lies to the right of the left foot, at
    // −(ws + bt).
    const float x0 = GetSideArchWidth() + 2 * GetTopArchHalfSpan();
    return CalCeGongEx(n, CeGongR, tt, ts, alpha, 0, x0, k, nodeFlags, midFlags, H, P, 0, kQuarterTurn, nullptr);
}

std::vector<kv::lining::SegmentPart> CJmGaoBiGong::SegmentParts(bool whole) const {
    const float ts = CeGongFootT, tt = DingGongFootT, tc = DingGongCrownT;
    // Each entry gives a heading, the part's coefficient and its thicknesses at its first and last
    // node, in chain order, so the right parts list their thicknesses reversed and take the right
    // coefficients.
    if (!whole)
        return {{"\n侧拱(从下向上等分%d段):\n\n", -1, CeGongK, ts, tt, 0, 0},
                {"\n顶拱(从拱脚向拱顶等分%d段):\n\n", -1, DingGongK, tt, tc, 1, 1}};
    return {{"\n侧拱(左)(从下向上等分%d段):\n\n", -1, CeGongK, ts, tt, 0, 0},
            {"\n顶拱(左)(从拱脚向拱顶等分%d段):\n\n", -1, DingGongK, tt, tc, 1, 1},
            {"\n顶拱(右)(从拱顶向拱脚等分%d段):\n\n", -1, RightDingGongKUsed(), tc, tt, 2, 2},
            {"\n侧拱(右)(从上向下等分%d段):\n\n", -1, RightCeGongKUsed(), tt, ts, 3, 3}};
}

// ---- type 10 -----------------------------------------------------------------

CJmMaTiKaiKou::CJmMaTiKaiKou() {
    // Type 10's own defaults for the side and top arches replace the shared ones.
    CeGongR = 15.0f;
    CeGongAngle = 15.0f;
    DingGongR = 3.0f;
    DingGongHalfAngle = 60.0f;
}

int CJmMaTiKaiKou::GetExtent(CFRect& extent) {
    // The side arches lean in toward their feet, so the top arch's ends at ±bt are the widest
    // points.
    const float half = GetTopArchHalfSpan();
    extent = CFRect{-half, 0, half, GetTotalHeight()};
    return 0;
}

bool CJmMaTiKaiKou::CheckShape() const {
    // The side arches lean in by ws from the joints to the feet; past the top
    // arch's half span the feet would cross the axis and the two sides each
    // other. A top arch without an angle is left to its integrator, which stops
    // the run at that part.
    if (!CJmSupportedArch::CheckShape()) return false;
    const float ws = GetSideArchWidth(), bt = GetTopArchHalfSpan();
    // Type 10's defaults pass: ws 0.511 m is below bt 2.598 m.
    if (bt - ws > 0 || DingGongHalfAngle == 0) return true;
    tell_error1(kv::err::kDataError, "侧拱的拱脚越过了中线(侧拱内收%.3fm，不小于顶拱半跨%.3fm)，不能计算!", ws, bt);
    return false;
}

void CJmMaTiKaiKou::GetArcCentre(float* x, float* y, int flag) const {
    const float hs = GetSideArchHeight();
    if (flag) {
        // A centre Rs − bt across at height hs puts the arch's 180° point at (−bt, hs), the top
        // arch's left end; its foot, α further round, lies at height hs − Rs·sin α = 0 and ws in
        // from −bt.
        if (x) *x = CeGongR - GetTopArchHalfSpan();
        if (y) *y = hs;
        return;
    }
    if (x) *x = 0;
    if (y) *y = hs - DingGongR * FCos(DingGongHalfAngle * kDegree);
}

void CJmMaTiKaiKou::SearchRanges(float side[2], float top[2]) const {
    side[0] = 2.8274333f;  // 162° to 270°
    side[1] = 4.712389f;
    top[0] = kQuarterTurn;  // 90° to 216°
    top[1] = 3.7699115f;
}

// The side arch meets the top arch at its 180° point, where its radius is horizontal, so the kink
// against the top arch's 90° + β is 90° − β.
float CJmMaTiKaiKou::JointAngle() const { return kQuarterTurn - DingGongHalfAngle * kDegree; }

int CJmMaTiKaiKou::IntegrateSideArch(int n, int side, float k, const int* nodeFlags, const int* midFlags, double* H,
                                     double* P) {
    const float alpha = CeGongAngle * kDegree, ts = CeGongFootT, tt = DingGongFootT;
    // The left arch from its foot up, the right one from its joint down.
    return side ? CalCeGong(n, CeGongR, ts, tt, alpha, 0, k, nodeFlags, midFlags, H, P, 1, kQuarterTurn, nullptr)
                : CalCeGong(n, CeGongR, tt, ts, alpha, 0, k, nodeFlags, midFlags, H, P, 0, kQuarterTurn, nullptr);
}

std::vector<kv::lining::SegmentPart> CJmMaTiKaiKou::SegmentParts(bool whole) const {
    const float ts = CeGongFootT, tt = DingGongFootT, tc = DingGongCrownT;
    // The headings differ from type 11's, while the thicknesses follow the same chain order.
    if (!whole)
        return {{"\n侧拱(从拱脚到拱顶等分%d段)\n", -1, CeGongK, ts, tt, 0, 0},
                {"\n顶拱(从拱脚到拱顶等分%d段):\n\n", -1, DingGongK, tt, tc, 1, 1}};
    return {{"\n侧拱(左)(从拱脚到拱顶等分%d段)\n", -1, CeGongK, ts, tt, 0, 0},
            {"\n顶拱(左)(从拱脚到拱顶等分%d段):\n\n", -1, DingGongK, tt, tc, 1, 1},
            {"\n顶拱(右)(从拱顶到拱脚等分%d段):\n\n", -1, RightDingGongKUsed(), tc, tt, 2, 2},
            {"\n侧拱(右)(从拱顶到拱脚等分%d段):\n\n", -1, RightCeGongKUsed(), tt, ts, 3, 3}};
}

// ---- drawings ----------------------------------------------------------------

using kv::lining::Format;

CJmSupportedArch::SideArc CJmSupportedArch::GetSideArc(int side) const {
    float cx = 0, cy = 0;
    GetArcCentre(&cx, &cy, 1);
    const float foot = FootAngle(), joint = JointAngleOnArc();
    // The right side mirrors the left in x: the centre moves to −cx and each angle a becomes 180°
    // − a, so 180° turns into 0°.
    if (side) return {cx, cy, foot, joint};
    return {-cx, cy, 180 - foot, 180 - joint};
}

float CJmSupportedArch::GetTopCentreY() const {
    float y = 0;
    GetArcCentre(nullptr, &y, 0);
    return y;
}

int CJmSupportedArch::DrawAxisArcs(CBase_SGT* d, int polyline, float width) {
    if (!d) return -1;
    const float s = m_fBiLi;
    auto arc = [&](float cx, float cy, float R, float a, float b) {
        // The right side's mirrored angles decrease, so each arc is drawn from its smaller angle
        // to its larger.
        const float from = std::min(a, b), to = std::max(a, b);
        if (polyline) d->Draw_PArc(cx * s, cy * s, R * s, from, to, width);
        else d->Draw_Arc(cx * s, cy * s, R * s, from, to, 1.0f);
    };
    d->Push_ENV();
    d->SetCurStyle("HZ");
    for (int side : {1, 0}) {
        const SideArc a = GetSideArc(side);
        arc(a.cx, a.cy, CeGongR, a.foot, a.joint);
    }
    // The top arch spans 90° ± β about its centre on the axis.
    arc(0, GetTopCentreY(), DingGongR, 90 - DingGongHalfAngle, 90 + DingGongHalfAngle);
    d->Pop_ENV();
    return 0;
}

int CJmSupportedArch::DrawOutline(CBase_SGT* d) {
    // Without finite record values there is no shape to draw, and the call returns -1.
    if (!d || !RecordFinite()) return -1;
    const float s = m_fBiLi, h = m_fTextHeight;
    const float Rs = CeGongR, Rt = DingGongR, ts = CeGongFootT, tt = DingGongFootT, tc = DingGongCrownT;
    const float yt = GetTopCentreY();
    const SideArc left = GetSideArc(1);
    d->Push_ENV();
    d->SetCurStyle("HZ");
    d->SetBiLiChi(10);
    d->SetCurColor("8");
    DrawAxisArcs(d, 0, 0);
    d->SetCurColor("7");
    float sideRange[2], topRange[2];
    SearchRanges(sideRange, topRange);
    for (int face : {1, 2}) {
        // Face 1 offsets both radii inward by half the joint thickness tt, face 2 outward.
        const float sign = face == 1 ? -1.0f : 1.0f;
        // Where the side arch's face meets the top arch's face of the same side.
        float sideJoint = left.joint * kDegree, topEnd = (90 + DingGongHalfAngle) * kDegree;
        float px = 0, py = 0, qx = 0, qy = 0;
        // The search is made on the left side only; the angles, in radians, keep the centre-line
        // joint and the top arch's end when the call returns anything but 1 or 2.
        const int met = JH_GetInterPoint_Arc_Arc(left.cx, left.cy, Rs + sign * tt / 2, sideRange[0], sideRange[1], 0, yt,
                                                 Rt + sign * tt / 2, topRange[0], topRange[1], &px, &py, &qx, &qy,
                                                 0.001f);
        if (met == 1 || met == 2) {
            sideJoint = JH_GetAngle(left.cx, left.cy, px, py);
            topEnd = JH_GetAngle(0, yt, px, py);
        }
        DrawArcPair(d, left.cx, left.cy, Rs, 0, yt, Rt, left.foot * kDegree, sideJoint, topEnd, ts, tt, tc, face);
    }
    // The supports across the feet, from the outer face to the inner one.
    for (int side : {1, 0}) {
        const SideArc a = GetSideArc(side);
        // Each support is drawn across its foot along the foot's ray, from radius Rs + ts/2 to Rs
        // − ts/2, with the mirror of side as its flag.
        const float c = std::cos(a.foot * kDegree), n = std::sin(a.foot * kDegree);
        const float ro = Rs + ts / 2, ri = Rs - ts / 2;
        DrawZhiZuo(d, SupportKind(side), (a.cx + ro * c) * s, (a.cy + ro * n) * s, (a.cx + ri * c) * s,
                   (a.cy + ri * n) * s, side ? 0 : 1, h / 2, 2 * h);
    }
    // Each member's largest areas: the left side arch with the top arch's, the
    // crown, and on the right the left side's again for like supports, else the
    // right top arch's (part 3).
    const float* as = m_fPartAs;
    const float f = LabelFraction();
    // The left label sits the fraction LabelFraction along the left side arch from its foot,
    // turned by the same fraction of α; the right label mirrors both its point and its turn.
    const float at = left.foot + (left.joint - left.foot) * f, turn = CeGongAngle * f;
    const float rad = at * kDegree;
    const float lx = left.cx + Rs * std::cos(rad), ly = left.cy + Rs * std::sin(rad);
    DrawLabel(d, 1, as[0], as[3], lx, ly, h, turn);
    // The crown label stands at the top arch's highest centre-line point, yt + Rt.
    DrawLabel(d, 2, as[2], as[3], 0, yt + Rt, 30.0f, 0);
    // Part p's pair starts at index 2·p, so unlike supports read indices 4 and 5.
    const int pair = ZhiZuoSym ? 0 : 2;
    DrawLabel(d, 3, as[2 * pair], as[2 * pair + 1], -lx, ly, h, -turn);
    d->Pop_ENV();
    return 0;
}

int CJmSupportedArch::DrawGuanJiang(CBase_SGT* d) {
    const float yt = GetTopCentreY(), beta = DingGongHalfAngle;
    // The top arch's grout radius is its centre-line radius plus half the crown thickness.
    DrawTopGrout(d, 0, yt, DingGongR + DingGongCrownT / 2, beta, beta, 1);
    float p = 0;
    // Without other grout pressure the drawing ends after the top arch's grout.
    if (!kv::lining::BeginOtherGrout(*this, d, &p)) return 0;
    const float s = m_fBiLi, h = m_fTextHeight;
    // Arrows are L = p·m_fHeZaiBiLi/100 long and end on the circle of radius a about the side
    // arch's centre.
    const float L = p * m_fHeZaiBiLi / 100, a = CeGongR + GroutFaceThickness() / 2;
    const int steps = GroutSteps();
    for (int side : {0, 1}) {
        const SideArc arc = GetSideArc(side);
        const float from = std::min(arc.foot, arc.joint), to = std::max(arc.foot, arc.joint);
        d->Draw_Arc(arc.cx * s, arc.cy * s, (a + L) * s, from, to);
        // steps + 1 arrows are spaced evenly from the lower angle to the higher, each pointing in
        // toward the arch.
        for (int j = 0; j <= steps; ++j) {
            const float t = (from + static_cast<float>(j) * (to - from) / static_cast<float>(steps)) * kDegree;
            d->DrawLineArrow((arc.cx + (a + L) * std::cos(t)) * s, (arc.cy + (a + L) * std::sin(t)) * s,
                             (arc.cx + a * std::cos(t)) * s, (arc.cy + a * std::sin(t)) * s);
        }
    }
    const SideArc left = GetSideArc(1);
    // The pressure is written once, at the left side arch's middle angle.
    const float t = (left.foot + left.joint) / 2 * kDegree;
    d->Draw_Text((left.cx + (a + L) * std::cos(t)) * s + GroutTextShift() * h, (left.cy + (a + L) * std::sin(t)) * s,
                 h, 0, Format("%.1f", p).c_str());
    d->Pop_ENV();
    return 0;
}

void CJmSupportedArch::DrawSideValues(CBase_SGT* d, int q, int n, const double* results, int side, bool whole) {
    int c = 0, o = 0;
    float f = 0;
    GetDiagramInfo(q, &c, &f, &o);
    const float s = m_fBiLi, Rs = CeGongR, Rt = DingGongR, yt = GetTopCentreY(), beta = DingGongHalfAngle;
    // Each part's results take 6·(n + 1) values, so chain part k begins k·part values in, and c
    // picks the diagram's component.
    const std::size_t part = static_cast<std::size_t>(6 * (n + 1));
    const SideArc arc = GetSideArc(side);
    auto base = [&](float deg) {
        return std::array<float, 2>{(arc.cx + Rs * std::cos(deg * kDegree)) * s,
                                    (arc.cy + Rs * std::sin(deg * kDegree)) * s};
    };
    // The side arch's ends are written below their points, the top arch's
    // springing above it; the crown's (or the whole section's right joint's)
    // value stands two text heights off, above or below as its point lies.
    auto sideLabels = [&](const std::vector<ValueNode>& p) {
        for (const ValueNode* e : {&p.front(), &p.back()}) ValueText(d, q, *e, Beside(e->px, e->mx), -1);
    };
    auto topEnd = [&](const ValueNode& e) { ValueText(d, q, e, -2, e.py >= e.my ? 2 : -2); };
    if (side == 1 || !whole) {
        // From the foot up the side arch, over the top arch to the crown; the
        // mirrored half shows its shear and rotation with the right side's signs.
        const auto foot = base(arc.foot), joint = base(arc.joint);
        // The line starts at the foot's centre-line point and comes back to the joint's, closing
        // the side arch's diagram against the axis.
        d->MoveTo(foot[0], foot[1]);
        const auto sideArch = DrawValueArc(d, q, n, results + c, arc.cx, arc.cy, Rs, arc.foot, arc.joint, f, CeGongK,
                                           side, o, false);
        d->LineTo(joint[0], joint[1]);
        // The left half's top arch runs from 90° + β and the mirrored half's from 90° − β, both
        // toward the crown at 90°.
        const auto top = DrawValueArc(d, q, n, results + part + c, 0, yt, Rt, side ? 90 + beta : 90 - beta, 90, f,
                                      DingGongK, side, o, false);
        sideLabels(sideArch);
        ValueText(d, q, top.front(), Beside(top.front().px, top.front().mx), 1);
        if (side == 1) topEnd(top.back());
        return;
    }
    // The whole section's right side from its own parts, each in its own
    // direction: the side arch from the joint down, the top arch from the crown.
    const auto joint = base(arc.joint), foot = base(arc.foot);
    d->MoveTo(joint[0], joint[1]);
    // Part 3 is the right side arch from its joint down; both right parts are passed side 1, so
    // the mirrored half's sign changes do not apply to them.
    const auto sideArch = DrawValueArc(d, q, n, results + 3 * part + c, arc.cx, arc.cy, Rs, arc.joint, arc.foot, f,
                                       RightCeGongKUsed(), 1, o, false);
    d->LineTo(foot[0], foot[1]);
    // Part 2 begins at the crown, so its line starts afresh there and is closed to the top arch's
    // end on the centre line.
    const auto top = DrawValueArc(d, q, n, results + 2 * part + c, 0, yt, Rt, 90, 90 - beta, f,
                                  RightDingGongKUsed(), 1, o, true);
    d->LineTo(top.back().mx * s, top.back().my * s);
    sideLabels(sideArch);
    topEnd(top.back());
}

int CJmSupportedArch::DrawNeiLi(CBase_SGT* d, int q, int n, const double* results, int side) {
    // A result of the whole section goes to DrawNeiLiWhole.
    if (!IsSymHalf()) return DrawNeiLiWhole(d, q, n, results, side);
    // q outside 0..6 is refused.
    if (!d || !results || n < 1 || q < 0 || q > 6) return -1;
    kv::lining::BeginDiagram(*this, d);
    DrawSideValues(d, q, n, results, side, false);
    return 0;
}

int CJmSupportedArch::DrawNeiLiWhole(CBase_SGT* d, int q, int n, const double* results, int side) {
    if (!d || !results || n < 1 || q < 0 || q > 6) return -1;
    kv::lining::BeginDiagram(*this, d);
    DrawSideValues(d, q, n, results, side, true);
    return 0;
}

void CJmSupportedArch::DrawSideBianXing(CBase_SGT* d, int n, const double* results, int side, bool whole) {
    float f = 0;
    // The deformation factor is taken from diagram 4's info.
    GetDiagramInfo(4, nullptr, &f, nullptr);
    const float Rs = CeGongR, Rt = DingGongR, yt = GetTopCentreY(), beta = DingGongHalfAngle;
    const std::size_t part = static_cast<std::size_t>(6 * (n + 1));
    const SideArc arc = GetSideArc(side);
    auto beside = [&](const ShapeNode& p) { ShapeText(d, p, Beside(p.px, p.mx), 0); };
    if (side == 1 || !whole) {
        // The side arch starts a line at its foot, and the top arch carries it on to the crown.
        const auto sideArch = DrawShapeArc(d, results, n, arc.cx, arc.cy, Rs, arc.foot, arc.joint, f, side, true);
        const auto top = DrawShapeArc(d, results + part, n, 0, yt, Rt, side ? 90 + beta : 90 - beta, 90, f, side, false);
        beside(sideArch.front());
        // For the whole section the left side labels only the side arch's two ends.
        if (whole) {
            beside(sideArch.back());
            return;
        }
        ShapeText(d, top.front(), side ? -5 : 1, 0);
        if (side == 1) ShapeText(d, top.back(), -5, -2);
        return;
    }
    // The right parts run clockwise round their centres, as the left ones do.
    const auto sideArch = DrawShapeArc(d, results + 3 * part, n, arc.cx, arc.cy, Rs, arc.joint, arc.foot, f, 1, true);
    // The right top arch, part 2, starts its own line at the crown.
    const auto top = DrawShapeArc(d, results + 2 * part, n, 0, yt, Rt, 90, 90 - beta, f, 1, true);
    beside(sideArch.front());
    beside(sideArch.back());
    ShapeText(d, top.front(), 1, 0);
}

int CJmSupportedArch::DrawBianXing(CBase_SGT* d, int n, const double* results, int side) {
    if (!IsSymHalf()) return DrawBianXingWhole(d, n, results, side);
    if (!d || !results || n < 1) return -1;
    kv::lining::BeginDiagram(*this, d);
    DrawSideBianXing(d, n, results, side, false);
    return 0;
}

int CJmSupportedArch::DrawBianXingWhole(CBase_SGT* d, int n, const double* results, int side) {
    if (!d || !results || n < 1) return -1;
    kv::lining::BeginDiagram(*this, d);
    DrawSideBianXing(d, n, results, side, true);
    return 0;
}

int CJmSupportedArch::DrawDiZhen(CBase_SGT* d, int e, int n, int side) {
    // e outside 0..2 is refused; on success this returns 1, unlike the other drawings.
    if (!d || n < 1 || e < 0 || e > 2) return -1;
    const float Rs = CeGongR, Rt = DingGongR, yt = GetTopCentreY(), beta = DingGongHalfAngle;
    const float ts = CeGongFootT, tt = DingGongFootT, tc = DingGongCrownT;
    CFRect extent;
    GetExtent(extent);
    // Without a seismic value the scale is 1, never a division by zero.
    const float g = DiZhenScale(e, std::max({ts, tt, tc}), extent.Width() / 2);
    const SideArc arc = GetSideArc(side);
    const float foot = arc.foot * kDegree, joint = arc.joint * kDegree;
    const float jx = arc.cx + Rs * std::cos(joint), jy = arc.cy + Rs * std::sin(joint);
    kv::lining::BeginDiZhen(*this, d, side);
    // below sets both flags of the side arch's call and the last flag of the top arch's.
    const bool below = SideDiZhenBelow();
    DrawDiZhenArc(d, e, n, arc.cx, arc.cy, Rs, arc.joint, arc.foot, ts, tt, g, arc.cx + Rs * std::cos(foot),
                  arc.cy + Rs * std::sin(foot), below ? 0 : 1, below ? 0 : 1);
    if (below) {
        // The side arch's values under its foot's and its joint's points.
        const float s = m_fBiLi, h = m_fTextHeight;
        for (const auto& [deg, t] : {std::pair{arc.foot, ts}, std::pair{arc.joint, tt}}) {
            // Each value is laid off radially by V·g, and its text is set one text height under
            // that point.
            const float V = DiZhenValue(e, t), rho = Rs + V * g, a = deg * kDegree;
            d->Draw_Text((arc.cx + rho * std::cos(a)) * s, (arc.cy + rho * std::sin(a)) * s - h, h, 0,
                         Format("%.2f", V).c_str());
        }
    }
    // The line returns to the joint's centre-line point before the top arch, which is drawn from
    // the crown to its end.
    d->LineTo(jx * m_fBiLi, jy * m_fBiLi);
    DrawDiZhenArc(d, e, n, 0, yt, Rt, 90, side ? 90 + beta : 90 - beta, tt, tc, g, jx, jy, side, below ? 1 : 0);
    d->Pop_ENV();
    return 1;
}

// The sketches: radii, angles and thicknesses.

void CJmSupportedArch::DrawSketchMarks(CBase_SGT* d, int shorten) {
    kv::lining::BeginSketch(*this, d);
    const float s = m_fBiLi, h = m_fTextHeight, yt = GetTopCentreY();
    const float Rs = CeGongR, Rt = DingGongR, alpha = CeGongAngle, beta = DingGongHalfAngle;
    const float tc = DingGongCrownT, H = GetTotalHeight();
    const SideArc left = GetSideArc(1);
    const float middle = (left.foot + left.joint) / 2;
    d->SetCurColor("4");
    // The side arch's radius is marked at the middle of its span and may be shortened; the top
    // arch's is marked at 90° + β/2 and never shortened.
    RadiusMark radius;
    radius.drawing = d;
    radius.x = left.cx;
    radius.y = left.cy;
    radius.length = Rs;
    radius.angle = middle;
    radius.textHeight = h;
    radius.scale = s;
    radius.mayShorten = radius.shorten = shorten;
    DrawRadius(radius);
    RadiusMark top = radius;
    top.x = 0;
    top.y = yt;
    top.length = Rt;
    top.angle = 90 + beta / 2;
    top.mayShorten = top.shorten = 0;
    DrawRadius(top);
    // A shortened radius has its angle about the moved centre.
    float cx = left.cx, cy = left.cy, length = Rs;
    ShortenRadius(&cx, &cy, &length, middle, shorten);
    d->Draw_DimJiaoDu(cx * s, cy * s, std::min(left.foot, left.joint), std::max(left.foot, left.joint),
                      Format("%.1f", alpha).c_str(), h / 2);
    // The top arch's angle is dimensioned from 90° to 90° + β, its left half.
    d->Draw_DimJiaoDu(0, yt * s, 90, 90 + beta, Format("%.1f", beta).c_str(), h / 2);
    // The crown thickness is dimensioned on the axis, across the crown's centre-line point at
    // height H.
    DrawDimension(d, 0, (H - tc / 2) * s, 0, (H + tc / 2) * s, tc, 2 * h, 2 * h / 3, h, 0);
}

int CJmGaoBiGong::DrawJsJt(CBase_SGT* d) {
    if (!d || !RecordFinite()) return -1;
    DrawSketchMarks(d, 0);
    // The foot's thickness, and the joint's across the side arch's ray through the joint.
    const float s = m_fBiLi, h = m_fTextHeight, Rs = CeGongR, ts = CeGongFootT, tt = DingGongFootT;
    const float xs = GetSideArc(1).cx;
    // Type 11's foot lies on the centre's horizontal ray to the left, so its thickness is
    // dimensioned along y = 0, from Rs + ts/2 to Rs − ts/2 left of the centre.
    DrawDimension(d, (xs - (Rs + ts / 2)) * s, 0, (xs - (Rs - ts / 2)) * s, 0, ts, 2 * h, 2 * h / 3, h, 1);
    // The joint lies at 180° − α from the centre, which is at height 0: R·cos α left of xs and
    // R·sin α up.
    const float c = FCos(CeGongAngle * kDegree), n = FSin(CeGongAngle * kDegree);
    DrawDimension(d, (xs - (Rs + tt / 2) * c) * s, (Rs + tt / 2) * n * s, (xs - (Rs - tt / 2) * c) * s,
                  (Rs - tt / 2) * n * s, tt, 2 * h, 2 * h / 3, h, 1);
    d->Pop_ENV();
    return 0;
}

int CJmMaTiKaiKou::DrawJsJt(CBase_SGT* d) {
    if (!d || !RecordFinite()) return -1;
    // The side arch's long radius is drawn from a point moved along it, with a break mark.
    DrawSketchMarks(d, 1);
    // The foot's thickness, and the joint's across the top arch's ray through its left end.
    const float s = m_fBiLi, h = m_fTextHeight, yt = GetTopCentreY(), Rs = CeGongR, Rt = DingGongR;
    const float ts = CeGongFootT, tt = DingGongFootT, beta = DingGongHalfAngle;
    const SideArc left = GetSideArc(1);
    // Type 10's foot thickness runs along the foot's own ray, which is not horizontal.
    const float fc = FCos(left.foot * kDegree), fs = FSin(left.foot * kDegree);
    DrawDimension(d, (left.cx + (Rs + ts / 2) * fc) * s, (left.cy + (Rs + ts / 2) * fs) * s,
                  (left.cx + (Rs - ts / 2) * fc) * s, (left.cy + (Rs - ts / 2) * fs) * s, ts, 2 * h, 2 * h / 3, h, 0);
    // The joint's thickness is dimensioned along the top arch's radius at 90° + β, its left end,
    // from the inner face outward.
    const float bs = FSin(beta * kDegree), bc = FCos(beta * kDegree);
    DrawDimension(d, -(Rt - tt / 2) * bs * s, (yt + (Rt - tt / 2) * bc) * s, -(Rt + tt / 2) * bs * s,
                  (yt + (Rt + tt / 2) * bc) * s, tt, 2 * h, 2 * h / 3, h, 0);
    d->Pop_ENV();
    return 0;
}
