#include "lining/sections/jm_sanxingong.h"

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
constexpr float kFloor = 0.00001f;

// An arc tangent at one end to the direction `theta` (degrees from the
// vertical) and reaching a point `rise` higher and `run` further out: its
// central angle (degrees, at least the floor) and radius.
void TangentArc(float rise, float run, float theta, float* phi, float* R) {
    const float across = run < kFloor ? kFloor : run;
    const float half = std::atan(rise / across) / kDegree - theta;
    *phi = 2 * half > kFloor ? 2 * half : kFloor;
    *R = rise / (std::cos(theta * kDegree) - std::cos((theta + *phi) * kDegree));
}

// The joint between an arc ending at `angle` (degrees from the vertical) and a
// vertical wall, never turning backwards.
double WallJoint(float angle) {
    const float turn = kPi / 2 - angle * kDegree;
    return turn < kFloor ? 0.0 : turn;
}

}  // namespace

// The upper side arcs lie in the crown region: they take the top grouting; the
// same output whatever the combination index, no shelter branch.
CJmZhiQiangSanXinGong::CJmZhiQiangSanXinGong() : CJmClosedHalf(false, true) {}

std::vector<kv::lining::RecordLine> CJmZhiQiangSanXinGong::OwnLines() {
    using namespace kv::lining;
    return {{Length("底拱半径(m)", m_fDiGongBanJing), Angle("底拱半中心角(度)", m_fDiGongBanJiao),
             Resistance("底拱围岩弹抗系数(MN/m3)", m_fDiGongK), Length("底部半宽(m)", m_fDiBuBanKuan),
             Length("底部矢高(m)", m_fDiBuShiGao), Factor("第6项", m_fReserved1), Length("底拱厚度(m)", m_fDiGongHouDu),
             Factor("第8项", m_fReserved2), Factor("第9项", m_fReserved3)},
            {Length("侧墙高度(m)", m_fCeQiangGaoDu), Length("侧墙厚度(m)", m_fCeQiangHouDu),
             Resistance("侧墙围岩弹抗系数(MN/m3)", m_fCeQiangK)},
            {Length("顶部矢高(m)", m_fDingBuShiGao), Factor("第2项", m_fReserved4), Length("顶拱半径(m)", m_fDingGongBanJing),
             Angle("顶拱半中心角(度)", m_fDingGongBanJiao), Resistance("顶拱围岩弹抗系数(MN/m3)", m_fDingGongK),
             Length("侧顶拱拱脚厚度(m)", m_fCeDingGongJiaoHouDu), Length("顶拱厚度(m)", m_fDingGongHouDu),
             Factor("第8项", m_fReserved5)}};
}

int CJmZhiQiangSanXinGong::WriteCanShu(std::FILE* fp) {
    return kv::lining::WriteCanShuBlock(fp,
                                        {{"底部半宽：", m_fDiBuBanKuan},
                                         {"底部矢高：", m_fDiBuShiGao},
                                         {"底拱半径：", m_fDiGongBanJing},
                                         {"底拱半中心角：", m_fDiGongBanJiao, "(度)"},
                                         {"底拱厚度：", m_fDiGongHouDu},
                                         {"侧墙高度：", m_fCeQiangGaoDu},
                                         {"侧墙厚度：", m_fCeQiangHouDu},
                                         {"顶部矢高：\t\t\t ", m_fDingBuShiGao, "(m)", nullptr, false},
                                         {"顶拱半径：", m_fDingGongBanJing},
                                         {"顶拱半中心角：", m_fDingGongBanJiao, "(度)"},
                                         {"侧顶拱拱脚厚度：", m_fCeDingGongJiaoHouDu},
                                         {"顶拱厚度：", m_fDingGongHouDu},
                                         {"底拱围岩弹抗系数：", m_fDiGongK, "(MN/m3)"},
                                         {"侧墙围岩弹抗系数：", m_fCeQiangK, "(MN/m3)"},
                                         {"顶拱围岩弹抗系数：", m_fDingGongK, "(MN/m3)"}},
                                        m_fE);
}

int CJmZhiQiangSanXinGong::GetExtent(CFRect& extent) {
    extent = CFRect{-m_fDiBuBanKuan, 0, m_fDiBuBanKuan, m_fDiBuShiGao + m_fCeQiangGaoDu + m_fDingBuShiGao};
    return 0;
}

CJmZhiQiangSanXinGong::Geometry CJmZhiQiangSanXinGong::CalGeometry() {
    Geometry g;
    const float B = m_fDiBuBanKuan, f1 = m_fDiBuShiGao, H = m_fCeQiangGaoDu, f3 = m_fDingBuShiGao;
    const float R1 = m_fDiGongBanJing, theta1 = m_fDiGongBanJiao;
    const float R3 = m_fDingGongBanJing, theta3 = m_fDingGongBanJiao;

    g.w1 = R1 * (1 - std::cos(theta1 * kDegree));
    g.b1 = R1 * std::sin(theta1 * kDegree);
    TangentArc(f1 - g.w1, B - g.b1, theta1, &g.phi2, &g.R2);
    g.c2x = -g.b1 + g.R2 * std::sin(theta1 * kDegree);
    g.c2y = g.w1 + g.R2 * std::cos(theta1 * kDegree);

    g.w3 = R3 * (1 - std::cos(theta3 * kDegree));
    g.H3 = f3 - g.w3;
    g.b3 = R3 * std::sin(theta3 * kDegree);
    TangentArc(g.H3, B - g.b3, theta3, &g.phi4, &g.R4);
    const float end4 = (theta3 + g.phi4) * kDegree;
    g.c4x = -B + g.R4 * std::sin(end4);
    g.c4y = f1 + H - g.R4 * std::cos(end4);

    g.c3y = f1 + H + f3 - R3;
    g.springY = f1 + H + g.H3;
    g.crownY = f1 + H + f3;

    m_fCeDiGongBanJing = g.R2;
    m_fCeDiGongJiao = g.phi2;
    m_fCeDingGongJiao = g.phi4;
    return g;
}

const char* CJmZhiQiangSanXinGong::ShapeFault() const {
    const float B = m_fDiBuBanKuan, f1 = m_fDiBuShiGao, f3 = m_fDingBuShiGao;
    const float R1 = m_fDiGongBanJing, c1 = std::cos(m_fDiGongBanJiao * kDegree), s1 = std::sin(m_fDiGongBanJiao * kDegree);
    const float R3 = m_fDingGongBanJing, c3 = std::cos(m_fDingGongBanJiao * kDegree), s3 = std::sin(m_fDingGongBanJiao * kDegree);
    const float w1 = R1 * (1 - c1), b1 = R1 * s1, w3 = R3 * (1 - c3), b3 = R3 * s3;
    // In order: the invert inside the walls and below their feet, the lower side
    // arc turning upwards (φ2 > 0); the same for the crown arch and the upper side arc.
    const struct {
        float margin;
        const char* message;
    } tests[] = {
        {B - R1 * s1, "底部半宽太小，请修改数据再算！"},
        {f1 - (1 - c1) * R1, "底部矢高太小，请修改数据再算！"},
        {c1 * (f1 - w1) - s1 * (B - b1), "底部参数不合理，请修改数据再算！"},
        {B - R3 * s3, "顶部参数不合理，请修改数据再算！"},
        {f3 - (1 - c3) * R3, "顶部参数不合理，请修改数据再算！"},
        {c3 * (f3 - w3) - s3 * (B - b3), "顶部参数不合理，计算出来的侧顶拱角度<0,\n请修改数据再算！"},
    };
    for (const auto& test : tests) {
        // A value that is no number fails as well.
        if (!(test.margin >= kFloor)) return test.message;
    }
    return nullptr;
}

int CJmZhiQiangSanXinGong::CheckData() const {
    const char* fault = ShapeFault();
    if (!fault) return 0;
    tell_error(kv::err::kDataError, fault);
    return -1;
}

kv::lining::DriverSetup CJmZhiQiangSanXinGong::Setup(int n) {
    const Geometry g = CalGeometry();
    const float R1 = m_fDiGongBanJing, theta1 = m_fDiGongBanJiao * kDegree;
    const float R3 = m_fDingGongBanJing, theta3 = m_fDingGongBanJiao * kDegree;
    const float t1 = m_fDiGongHouDu, t3 = m_fDingGongHouDu;
    const float B = m_fDiBuBanKuan, f1 = m_fDiBuShiGao, H = m_fCeQiangGaoDu;
    const float phi2 = g.phi2 * kDegree, phi4 = g.phi4 * kDegree;
    const float end2 = (m_fDiGongBanJiao + g.phi2) * kDegree;
    const float end4 = (m_fDingGongBanJiao + g.phi4) * kDegree;

    using kv::lining::DriverSetup;
    DriverSetup setup;
    setup.parts = {
        {[=, this](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
             return CalDiGong(n, R1, t1, t1, theta1, m_fDiGongK, nf, mf, Hm, P, lg);
         },
         static_cast<double>(R1 * theta1 / n), "底拱", m_fDiGongK},
        {[=, this](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
             return CalCeGong(n, g.R2, t1, t1, phi2, g.w1, m_fDiGongK, nf, mf, Hm, P, 1, end2, lg);
         },
         static_cast<double>(g.R2 * phi2 / n), "侧底拱", m_fDiGongK},
        {[=, this](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
             return CalCeQiang(n, f1, H, m_fCeQiangHouDu, m_fCeQiangK, nf, mf, Hm, P, 1, lg);
         },
         static_cast<double>(H / n), "侧墙", m_fCeQiangK, true},
        {[=, this](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
             return CalCeGongEx(n, g.R4, m_fCeDingGongJiaoHouDu, t3, phi4, f1 + H, B, m_fDingGongK, nf, mf, Hm, P, 1,
                                end4, lg);
         },
         static_cast<double>(g.R4 * phi4 / n), "侧顶拱", m_fDingGongK},
        {[=, this](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
             return CalDingGong(n, R3, t3, t3, theta3, g.springY, B - g.b3, m_fDingGongK, nf, mf, Hm, P, 1, lg);
         },
         static_cast<double>(R3 * theta3 / n), "顶拱", m_fDingGongK},
    };
    // The side arcs run on along the invert's and the crown arch's tangents;
    // only the walls meet them at an angle.
    setup.joints = {0, WallJoint(m_fDiGongBanJiao + g.phi2), WallJoint(m_fDingGongBanJiao + g.phi4), 0};
    // Both ends are symmetry cuts: the invert's lowest point and the crown.
    kv::lining::SetSymmetryCuts(setup);
    setup.extraTrial = true;
    return setup;
}

int CJmZhiQiangSanXinGong::WriteSegments(int n, const double* nodes, std::FILE* report) {
    // The part kind a shelter run would read stays as it is.
    const float t1 = m_fDiGongHouDu, t3 = m_fDingGongHouDu;
    const kv::lining::SegmentPart parts[5] = {
        {"\n底拱(从中心向左等分%d段):\n\n", -1, m_fDiGongK, t1, t1, 0, 0},
        {"\n侧底拱(从右向左等分%d段):\n\n", -1, m_fDiGongK, t1, t1, 1, 1},
        {"\n侧墙(从底向上等分%d段):\n\n", -1, m_fCeQiangK, m_fCeQiangHouDu, m_fCeQiangHouDu, 2, 2},
        {"\n侧顶拱(从侧拱脚向右等分%d段):\n\n", -1, m_fDingGongK, m_fCeDingGongJiaoHouDu, t3, 3, 3},
        {"\n顶拱(从拱脚向拱顶等分%d段):\n\n", -1, m_fDingGongK, t3, t3, 4, 4},
    };
    return kv::lining::WriteSegmentParts(*this, n, nodes, parts, 5, report);
}

using kv::lining::Format;

namespace {

// An angle of the left half (degrees) on the side drawn: mirrored on the right,
// where it stays within one turn of the left's so that ranges run the short way.
float Mirror(float angle, int side) {
    if (side) return angle;
    return angle > 180 ? 540 - angle : 180 - angle;
}

}  // namespace

int CJmZhiQiangSanXinGong::DrawCentreLine(CBase_SGT* d, int widthMode, float width) {
    if (!d) return -1;
    const Geometry g = CalGeometry();
    const float s = m_fBiLi, w = widthMode == 1 ? width : 0;
    const float R1 = m_fDiGongBanJing, th1 = m_fDiGongBanJiao, R3 = m_fDingGongBanJing, th3 = m_fDingGongBanJiao;
    const float B = m_fDiBuBanKuan, f1 = m_fDiBuShiGao, H = m_fCeQiangGaoDu;
    d->Push_ENV();
    d->SetCurStyle("HZ");
    d->Draw_PArc(0, R1 * s, R1 * s, 270 - th1, 270 + th1, w);
    d->Draw_PArc(g.c2x * s, g.c2y * s, g.R2 * s, 270 - th1 - g.phi2, 270 - th1, w);
    d->Draw_PArc(-g.c2x * s, g.c2y * s, g.R2 * s, 270 + th1, 270 + th1 + g.phi2, w);
    for (const float x : {-B, B}) d->Draw_Pline(x * s, f1 * s, x * s, (f1 + H) * s, w, w);
    d->Draw_PArc(0, g.c3y * s, R3 * s, 90 - th3, 90 + th3, w);
    d->Draw_PArc(g.c4x * s, g.c4y * s, g.R4 * s, 90 + th3, 90 + th3 + g.phi4, w);
    d->Draw_PArc(-g.c4x * s, g.c4y * s, g.R4 * s, 90 - th3 - g.phi4, 90 - th3, w);
    d->Pop_ENV();
    return 0;
}

int CJmZhiQiangSanXinGong::DrawFaces(CBase_SGT* d, int side, int face) {
    if (!d) return -1;
    const Geometry g = CalGeometry();
    const float s = m_fBiLi, sign = face == 1 ? 1.0f : -1.0f;
    const float th1 = m_fDiGongBanJiao, th3 = m_fDingGongBanJiao;
    const float t1 = m_fDiGongHouDu, t3 = m_fDingGongHouDu, tj = m_fCeDingGongJiaoHouDu;
    const float m = side ? 1.0f : -1.0f;  // x of the left half on the side drawn
    // Arcs and points are worked out on the left half and mirrored.
    auto arc = [&](float cx, float cy, float r, float from, float to) {
        if (side) d->Draw_Arc(cx * s, cy * s, r * s, from, to, 1.0f);
        else d->Draw_Arc(-cx * s, cy * s, r * s, 180 - to, 180 - from, 1.0f);
    };
    const float wallX = -(m_fDiBuBanKuan + sign * m_fCeQiangHouDu / 2);
    float px = 0, py = 0, qx = 0, qy = 0;

    arc(0, m_fDiGongBanJing, m_fDiGongBanJing + sign * t1 / 2, 270 - th1, 270);
    // The lower side arc from the invert's end down to the wall's face.
    const float r2 = g.R2 + sign * t1 / 2;
    float foot = 270 - th1 - g.phi2;
    if (JH_GetInterPoint_LineSection_Arc(wallX, g.c2y - r2 - 1, wallX, g.c2y, g.c2x, g.c2y, r2, kPi, 1.5f * kPi, &px,
                                         &py, &qx, &qy, 0.00001f) > 0)
        foot = JH_GetAngle(g.c2x, g.c2y, px, py) / kDegree;
    arc(g.c2x, g.c2y, r2, foot, 270 - th1);
    const float footY = g.c2y + r2 * std::sin(foot * kDegree);

    arc(0, g.c3y, m_fDingGongBanJing + sign * t3 / 2, 90, 90 + th3);
    // The upper side arc from the crown arch's springing up to the wall's face;
    // its thickness runs from the crown's to the wall top's, so the meeting point
    // is found again with the thickness it gives there.
    const float spring = 90 + th3, end = spring + g.phi4;
    auto thickness = [&](float angle) { return t3 + (tj - t3) * (angle - spring) / g.phi4; };
    float top = end;
    for (int pass = 0; pass < 3; ++pass) {
        const float r4 = g.R4 + sign * thickness(top) / 2;
        if (JH_GetInterPoint_LineSection_Arc(wallX, g.c4y, wallX, g.c4y + r4 + 1, g.c4x, g.c4y, r4, kPi / 2, kPi, &px,
                                             &py, &qx, &qy, 0.00001f) <= 0)
            break;
        top = JH_GetAngle(g.c4x, g.c4y, px, py) / kDegree;
    }
    const float tTop = thickness(top);
    const int arcFace = face == 1 ? 2 : 1;
    if (side) DrawArcFaces(d, g.c4x * s, g.c4y * s, g.R4 * s, spring * kDegree, top * kDegree, t3 * s, tTop * s, 10, arcFace);
    else
        DrawArcFaces(d, -g.c4x * s, g.c4y * s, g.R4 * s, kPi - top * kDegree, kPi - spring * kDegree, tTop * s, t3 * s,
                     10, arcFace);
    const float topY = g.c4y + (g.R4 + sign * tTop / 2) * std::sin(top * kDegree);

    d->Draw_Line(m * wallX * s, footY * s, m * wallX * s, topY * s, 1.0f);
    return 0;
}

int CJmZhiQiangSanXinGong::DrawOutline(CBase_SGT* d) {
    if (!d) return -1;
    const Geometry g = CalGeometry();
    const float th1 = m_fDiGongBanJiao, th3 = m_fDingGongBanJiao, h = m_fTextHeight;
    const float B = m_fDiBuBanKuan, f1 = m_fDiBuShiGao, H = m_fCeQiangGaoDu;
    d->SetCurColor("8");
    DrawCentreLine(d, 0, 0);
    d->SetCurColor("7");
    d->Push_ENV();
    d->SetCurStyle("HZ");
    d->SetBiLiChi(10);
    for (int side : {1, 0})
        for (int face : {1, 0}) DrawFaces(d, side, face);
    const float* as = m_fPartAs;
    const float lower = th1 + g.phi2 / 2, upper = th3 + g.phi4 / 2;
    DrawLabel(d, 0, as[0], as[1], 0, 0, 30, 0);
    for (int side : {1, 0}) {
        const float x = side ? -B : B, turn = side ? 1.0f : -1.0f;
        DrawLabel(d, 0, as[2], as[3], x, f1, h, turn * lower);
        // The inner face's area inside the wall on either side.
        DrawLabel(d, side ? 1 : 3, as[4], as[5], x, f1 + H / 2, 30, 0);
        DrawLabel(d, 2, as[6], as[7], x, f1 + H, h, turn * upper);
    }
    DrawLabel(d, 3, as[8], as[9], 0, g.crownY, 30, 0);
    d->Pop_ENV();
    return 0;
}

int CJmZhiQiangSanXinGong::DrawJsJt(CBase_SGT* d) {
    if (!d || ShapeFault()) return -1;
    kv::lining::BeginSketch(*this, d);
    DrawDimensions(d);
    d->Pop_ENV();
    return 0;
}

int CJmZhiQiangSanXinGong::DrawDimensions(CBase_SGT* d) {
    if (!d) return -1;
    const Geometry g = CalGeometry();
    const float s = m_fBiLi, h = m_fTextHeight, dd = 5 * h / s;
    const float R1 = m_fDiGongBanJing, th1 = m_fDiGongBanJiao, R3 = m_fDingGongBanJing, th3 = m_fDingGongBanJiao;
    const float t1 = m_fDiGongHouDu, t3 = m_fDingGongHouDu, tj = m_fCeDingGongJiaoHouDu, tw = m_fCeQiangHouDu;
    const float B = m_fDiBuBanKuan, f1 = m_fDiBuShiGao, H = m_fCeQiangGaoDu;
    d->SetCurColor("4");
    // A radius (shortened when longer than the section) with its central angle
    // from `from` to `to` about the point the drawn radius starts from.
    auto radiusAndAngle = [&](float cx, float cy, float R, float from, float to, float angle) {
        kv::lining::DrawRadiusAndAngle(*this, d, cx, cy, R, (from + to) / 2, from, to, angle);
    };
    // A thickness t across the arc about (cx, cy) of radius R at `angle`.
    auto across = [&](float cx, float cy, float R, float angle, float t, int flag) {
        const float c = std::cos(angle * kDegree), sn = std::sin(angle * kDegree);
        DrawDimension(d, (cx + (R - t / 2) * c) * s, (cy + (R - t / 2) * sn) * s, (cx + (R + t / 2) * c) * s,
                      (cy + (R + t / 2) * sn) * s, t, 2 * h, 2 * h / 3, h, flag);
    };

    radiusAndAngle(0, R1, R1, 270 - th1, 270, th1);
    radiusAndAngle(g.c2x, g.c2y, g.R2, 270 - th1 - g.phi2, 270 - th1, g.phi2);
    across(0, R1, R1, 270 - th1 / 2, t1, 1);
    const float below = -t1 / 2 - dd, beside = -B - dd;
    d->Draw_Dim_Points(-B * s, below * s, 0, below * s, Format("%.3f", B).c_str(), 1, 1);
    d->Draw_Dim_Points(beside * s, f1 * s, beside * s, 0, Format("%.3f", f1).c_str(), 0, 1);
    d->Draw_Dim_Points(beside * s, (f1 + H) * s, beside * s, f1 * s, Format("%.3f", H).c_str(), 0, 1);
    d->Draw_Dim_Points(beside * s, g.crownY * s, beside * s, (f1 + H) * s, Format("%.3f", m_fDingBuShiGao).c_str(), 0,
                       1);
    DrawDimension(d, (-B - tw / 2) * s, (f1 + H / 2) * s, (-B + tw / 2) * s, (f1 + H / 2) * s, tw, 2 * h, 2 * h / 3,
                  h, 0);
    radiusAndAngle(g.c4x, g.c4y, g.R4, 90 + th3, 90 + th3 + g.phi4, g.phi4);
    radiusAndAngle(0, g.c3y, R3, 90, 90 + th3, th3);
    DrawDimension(d, 0, (g.crownY + t3 / 2) * s, 0, (g.crownY - t3 / 2) * s, t3, 2 * h, 2 * h / 3, h, 0);
    across(g.c4x, g.c4y, g.R4, 90 + th3 + g.phi4, tj, 0);
    return 0;
}

int CJmZhiQiangSanXinGong::DrawGuanJiang(CBase_SGT* d) {
    const CHeZaiCanShu* loads = GetHeZai();
    if (!d || !loads) return 0;
    const Geometry g = CalGeometry();
    const float R1 = m_fDiGongBanJing, th1 = m_fDiGongBanJiao, R3 = m_fDingGongBanJing, th3 = m_fDingGongBanJiao;
    const float t1 = m_fDiGongHouDu, t3 = m_fDingGongHouDu;
    const float B = m_fDiBuBanKuan, f1 = m_fDiBuShiGao, H = m_fCeQiangGaoDu;
    DrawTopGrout(d, 0, g.c3y, R3 + t3 / 2, th3, th3, 1);
    // A range beyond the crown arch reaches on to the upper side arcs.
    const float top = loads->m_fDingGuanJiang, range = loads->m_fFanWeiJiao;
    if (top >= 0.001f && range >= 0.01f && range - th3 > 0.00001f) {
        const float reach = std::min(th3 + g.phi4, range), dd = top * m_fHeZaiBiLi / 100;
        d->Push_ENV();
        d->SetCurStyle("HZ");
        d->SetCurColor("3");
        d->SetBiLiChi(10);
        DrawGroutArc(d, g.c4x, g.c4y, g.R4 + t3 / 2, dd, 90 + th3, 90 + reach);
        DrawGroutArc(d, -g.c4x, g.c4y, g.R4 + t3 / 2, dd, 90 - reach, 90 - th3);
        d->Pop_ENV();
    }
    DrawOtherGrout(d, 0, R1, R1 + t1 / 2, th1, th1, 1);
    float q = 0;
    if (!kv::lining::BeginOtherGrout(*this, d, &q)) return 0;
    const float e = q * m_fHeZaiBiLi / 100;
    d->SetBiLiChi(10);
    DrawGroutArc(d, g.c2x, g.c2y, g.R2 + t1 / 2, e, 270 - th1 - g.phi2, 270 - th1);
    DrawGroutArc(d, -g.c2x, g.c2y, g.R2 + t1 / 2, e, 270 + th1, 270 + th1 + g.phi2);
    const float wall = B + m_fCeQiangHouDu / 2;
    DrawLineGrout(d, wall, f1, wall, f1 + H, e, 0);
    DrawLineGrout(d, -wall, f1, -wall, f1 + H, -e, 0);
    d->Pop_ENV();
    return 0;
}

int CJmZhiQiangSanXinGong::DrawNeiLi(CBase_SGT* d, int q, int n, const double* results, int side) {
    if (!d || !results || n < 1) return -1;
    const Geometry g = CalGeometry();
    const float R1 = m_fDiGongBanJing, th1 = m_fDiGongBanJiao, R3 = m_fDingGongBanJing, th3 = m_fDingGongBanJiao;
    const float m = side ? 1.0f : -1.0f;
    kv::lining::BeginDiagram(*this, d);
    int c = 0, o = 0;
    float f = 0;
    GetDiagramInfo(q, &c, &f, &o);
    const double* invert = results + c;
    const double* lower = invert + 6 * (n + 1);
    const double* wall = lower + 6 * (n + 1);
    const double* upper = wall + 6 * (n + 1);
    const double* crown = upper + 6 * (n + 1);
    // The invert runs on into the lower side arc, which closes at the wall foot;
    // the upper side arc starts from the wall's top and runs on into the crown
    // arch. The axis points are labelled once, on the left.
    DrawArcValue(d, q, n, invert, 0, R1, R1, Mirror(270 - th1, side), 270, f, m_fDiGongK, side, o, side ? 2 : 7);
    DrawArcValue(d, q, n, lower, m * g.c2x, g.c2y, g.R2, Mirror(270 - th1 - g.phi2, side), Mirror(270 - th1, side), f,
                 m_fDiGongK, side, o, 4);
    DrawLineValue(d, wall, q, n, m_fDiBuBanKuan, m_fDiBuShiGao, m_fCeQiangGaoDu, f, m_fCeQiangK, side, o, 0);
    DrawArcValue(d, q, n, upper, m * g.c4x, g.c4y, g.R4, Mirror(90 + th3, side), Mirror(90 + th3 + g.phi4, side), f,
                 m_fDingGongK, side, o, 6);
    DrawArcValue(d, q, n, crown, 0, g.c3y, R3, 90, Mirror(90 + th3, side), f, m_fDingGongK, side, o, side ? 3 : 6);
    return 0;
}

int CJmZhiQiangSanXinGong::DrawBianXing(CBase_SGT* d, int n, const double* results, int side) {
    if (!d || !results || n < 1) return -1;
    const Geometry g = CalGeometry();
    const float R1 = m_fDiGongBanJing, th1 = m_fDiGongBanJiao, R3 = m_fDingGongBanJing, th3 = m_fDingGongBanJiao;
    const float m = side ? 1.0f : -1.0f;
    kv::lining::BeginDiagram(*this, d);
    float f = 0;
    GetDiagramInfo(4, nullptr, &f, nullptr);
    const double* lower = results + 6 * (n + 1);
    const double* wall = lower + 6 * (n + 1);
    const double* upper = wall + 6 * (n + 1);
    const double* crown = upper + 6 * (n + 1);
    // One line through the five parts; the axis points are labelled once, on the
    // left, the wall's ends on both sides.
    DrawArcBianXing(d, results, n, 0, R1, R1, Mirror(270 - th1, side), 270, f, side, side ? 2 : 7);
    DrawArcBianXing(d, lower, n, m * g.c2x, g.c2y, g.R2, Mirror(270 - th1 - g.phi2, side), Mirror(270 - th1, side),
                    f, side, 3);
    DrawLineBianXing(d, wall, n, m_fDiBuBanKuan, m_fDiBuShiGao, m_fCeQiangGaoDu, f, side, 1);
    DrawArcBianXing(d, upper, n, m * g.c4x, g.c4y, g.R4, Mirror(90 + th3, side), Mirror(90 + th3 + g.phi4, side), f,
                    side, 5);
    DrawArcBianXing(d, crown, n, 0, g.c3y, R3, 90, Mirror(90 + th3, side), f, side, side ? 3 : 6);
    return 0;
}

int CJmZhiQiangSanXinGong::DrawDiZhen(CBase_SGT* d, int e, int n, int side) {
    if (!d) return -1;
    const Geometry g = CalGeometry();
    const float s = m_fBiLi;
    const float R1 = m_fDiGongBanJing, th1 = m_fDiGongBanJiao, R3 = m_fDingGongBanJing, th3 = m_fDingGongBanJiao;
    const float t1 = m_fDiGongHouDu, t3 = m_fDingGongHouDu, tj = m_fCeDingGongJiaoHouDu, tw = m_fCeQiangHouDu;
    const float B = m_fDiBuBanKuan, f1 = m_fDiBuShiGao, H = m_fCeQiangGaoDu;
    const float g0 = DiZhenScale(e, std::max({t1, tw, tj, t3}), B);
    const float m = side ? 1.0f : -1.0f, sigma = -m;
    kv::lining::BeginDiZhen(*this, d, side);
    // Invert and lower side arc: one curve at the constant thickness t1 from the
    // bottom point to the wall foot, back onto the axis there.
    const float V1 = DiZhenValue(e, t1);
    const float endX = -g.b1 - V1 * g0 * std::sin(th1 * kDegree), endY = g.w1 - V1 * g0 * std::cos(th1 * kDegree);
    DrawDiZhenArc(d, e, n, 0, R1, R1, Mirror(270 - th1, side), 270, t1, t1, g0, 0, 0, 0, side);
    DrawDiZhenArc(d, e, n, m * g.c2x, g.c2y, g.R2, Mirror(270 - th1 - g.phi2, side), Mirror(270 - th1, side), t1, t1,
                  g0, m * endX, endY, 0, 0);
    d->LineTo(sigma * B * s, f1 * s);
    DrawDiZhenWall(d, B, f1, H, DiZhenValue(e, tw), g0, side);
    // The upper side arc from the wall top, thinning to the crown arch's t3.
    DrawDiZhenArc(d, e, n, m * g.c4x, g.c4y, g.R4, Mirror(90 + th3, side), Mirror(90 + th3 + g.phi4, side), tj, t3,
                  g0, sigma * B, f1 + H, 0, 1);
    const float V3 = DiZhenValue(e, t3), rho = R3 + V3 * g0;
    const float springX = m * -rho * std::sin(th3 * kDegree), springY = g.c3y + rho * std::cos(th3 * kDegree);
    DrawDiZhenArc(d, e, n, 0, g.c3y, R3, 90, Mirror(90 + th3, side), t3, t3, g0, springX, springY, side, 0);
    d->Pop_ENV();
    return 1;
}
