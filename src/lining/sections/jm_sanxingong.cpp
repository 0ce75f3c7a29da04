#include "lining/sections/jm_sanxingong.h"

#include <cmath>

#include "base/error.h"
#include "lining/engine/lineio.h"
#include "lining/engine/owner.h"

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

CJmZhiQiangSanXinGong::CJmZhiQiangSanXinGong() = default;

int CJmZhiQiangSanXinGong::LoadData(std::FILE* fp) {
    if (!fp) return -1;
    bool read = CJieMianBase::LoadData(fp) == 0;
    read = kv::lining::ReadLine(fp, "%f,%f,%f,%f,%f,%f,%f,%f,%f", &m_fDiGongBanJing, &m_fDiGongBanJiao, &m_fDiGongK, &m_fDiBuBanKuan, &m_fDiBuShiGao, &m_fReserved1, &m_fDiGongHouDu, &m_fReserved2, &m_fReserved3) && read;
    read = kv::lining::ReadLine(fp, "%f,%f,%f", &m_fCeQiangGaoDu, &m_fCeQiangHouDu, &m_fCeQiangK) && read;
    read = kv::lining::ReadLine(fp, "%f,%f,%f,%f,%f,%f,%f,%f", &m_fDingBuShiGao, &m_fReserved4, &m_fDingGongBanJing, &m_fDingGongBanJiao, &m_fDingGongK, &m_fCeDingGongJiaoHouDu, &m_fDingGongHouDu, &m_fReserved5) && read;
    return read ? 0 : -1;
}

int CJmZhiQiangSanXinGong::SaveData(std::FILE* fp) {
    if (!fp) return -1;
    CJieMianBase::SaveData(fp);
    std::fprintf(fp, "%f,%f,%f,%f,%f,%f,%f,%f,%f\n", m_fDiGongBanJing, m_fDiGongBanJiao, m_fDiGongK, m_fDiBuBanKuan, m_fDiBuShiGao, m_fReserved1, m_fDiGongHouDu, m_fReserved2, m_fReserved3);
    std::fprintf(fp, "%f,%f,%f\n", m_fCeQiangGaoDu, m_fCeQiangHouDu, m_fCeQiangK);
    std::fprintf(fp, "%f,%f,%f,%f,%f,%f,%f,%f\n", m_fDingBuShiGao, m_fReserved4, m_fDingGongBanJing, m_fDingGongBanJiao, m_fDingGongK, m_fCeDingGongJiaoHouDu, m_fDingGongHouDu, m_fReserved5);
    return 0;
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

int CJmZhiQiangSanXinGong::CheckData() const {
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
        if (!(test.margin >= kFloor)) {
            tell_error(kv::err::kDataError, test.message);
            return -1;
        }
    }
    return 0;
}

kv::lining::DriverSetup CJmZhiQiangSanXinGong::MakeSetup(int n) {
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
         static_cast<double>(R1 * theta1 / n), "底拱"},
        {[=, this](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
             return CalCeGong(n, g.R2, t1, t1, phi2, g.w1, m_fDiGongK, nf, mf, Hm, P, 1, end2, lg);
         },
         static_cast<double>(g.R2 * phi2 / n), "侧底拱"},
        {[=, this](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
             return CalCeQiang(n, f1, H, m_fCeQiangHouDu, m_fCeQiangK, nf, mf, Hm, P, 1, lg);
         },
         static_cast<double>(H / n), "侧墙"},
        {[=, this](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
             return CalCeGongEx(n, g.R4, m_fCeDingGongJiaoHouDu, t3, phi4, f1 + H, B, m_fDingGongK, nf, mf, Hm, P, 1,
                                end4, lg);
         },
         static_cast<double>(g.R4 * phi4 / n), "侧顶拱"},
        {[=, this](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
             return CalDingGong(n, R3, t3, t3, theta3, g.springY, B - g.b3, m_fDingGongK, nf, mf, Hm, P, 1, lg);
         },
         static_cast<double>(R3 * theta3 / n), "顶拱"},
    };
    // The side arcs run on along the invert's and the crown arch's tangents;
    // only the walls meet them at an angle.
    setup.joints = {0, WallJoint(m_fDiGongBanJiao + g.phi2), WallJoint(m_fDingGongBanJiao + g.phi4), 0};
    // Both ends are symmetry cuts: the invert's lowest point and the crown.
    BoundaryMatrix(0, setup.startRows, 50000.0f, 1.0f, 1.0f, 1.0f, 1);
    BoundaryMatrix(0, setup.endRows, 50000.0f, 1.0f, 1.0f, 1.0f, 1);
    setup.extraTrial = true;
    return setup;
}

kv::lining::DriverResult CJmZhiQiangSanXinGong::Solve(int n, std::FILE* log) {
    // The upper side arcs lie in the crown region: they take the top grouting.
    m_bDingGongGuanJiang = 1;
    return kv::lining::RunSectionDriver(*this, n, MakeSetup(n), log);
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

int CJmZhiQiangSanXinGong::JiSuan(std::FILE* fp) {
    if (!fp || !m_pData) return -1;
    const int n = m_pData->GetSegmentCount();
    if (n < 1) return -1;
    // Impossible geometry would run on the floors of the side-arc formulas.
    if (CheckData() != 0) return -1;
    m_bDingGongGuanJiang = 1;
    // The same output whatever the combination index: no shelter branch.
    return kv::lining::RunAndWriteOutput(*this, n, MakeSetup(n), false,
                                         [this](int count, const double* nodes, std::FILE* report) {
                                             return WriteSegments(count, nodes, report);
                                         },
                                         fp);
}
