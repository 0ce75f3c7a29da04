#include "lining/sections/jm_yuangong_digong.h"

#include "lining/engine/lineio.h"
#include "lining/engine/owner.h"

namespace {

constexpr float kDegree = 3.1415927f / 180;
constexpr double kQuarterTurn = 1.5707964;

// b / sin of a half angle; an angle too small for a sine gives a straight arc.
float ArcRadius(float b, float degrees) {
    const float angle = degrees * kDegree;
    return angle < 0.00001f ? 1e20f : b / CJieMianBase::FSin(angle);
}

}  // namespace

CJmYuanGongZhiQiangDiGong::CJmYuanGongZhiQiangDiGong() = default;

int CJmYuanGongZhiQiangDiGong::LoadData(std::FILE* fp) {
    if (!fp) return -1;
    bool read = CJieMianBase::LoadData(fp) == 0;
    read = kv::lining::ReadLine(fp, "%f,%f,%f,%f", &m_fDiGongBanKuan, &m_fDiGongBanJiao, &m_fDiGongHouDu, &m_fDiGongK) && read;
    read = kv::lining::ReadLine(fp, "%f,%f,%f", &m_fCeQiangGaoDu, &m_fCeQiangHouDu, &m_fCeQiangK) && read;
    read = kv::lining::ReadLine(fp, "%f,%f,%f,%f", &m_fDingGongBanJiao, &m_fGongJiaoHouDu, &m_fGongDingHouDu, &m_fDingGongK) && read;
    return read ? 0 : -1;
}

int CJmYuanGongZhiQiangDiGong::SaveData(std::FILE* fp) {
    if (!fp) return -1;
    CJieMianBase::SaveData(fp);
    std::fprintf(fp, "%f,%f,%f,%f\n", m_fDiGongBanKuan, m_fDiGongBanJiao, m_fDiGongHouDu, m_fDiGongK);
    std::fprintf(fp, "%f,%f,%f\n", m_fCeQiangGaoDu, m_fCeQiangHouDu, m_fCeQiangK);
    std::fprintf(fp, "%f,%f,%f,%f\n", m_fDingGongBanJiao, m_fGongJiaoHouDu, m_fGongDingHouDu, m_fDingGongK);
    return 0;
}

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

float CJmYuanGongZhiQiangDiGong::GetArcR(int arc) const {
    return ArcRadius(m_fDiGongBanKuan, arc == 0 ? m_fDiGongBanJiao : m_fDingGongBanJiao);
}

float CJmYuanGongZhiQiangDiGong::GetFootY() const { return (1 - FCos(m_fDiGongBanJiao * kDegree)) * GetArcR(0); }

void CJmYuanGongZhiQiangDiGong::GetArcCentre(int arc, float* x, float* y) const {
    if (!x || !y) return;
    *x = 0;
    *y = arc == 0 ? GetArcR(0)
                  : GetFootY() + m_fCeQiangGaoDu - GetArcR(1) * FCos(m_fDingGongBanJiao * kDegree);
}

float CJmYuanGongZhiQiangDiGong::GetHeightTotal() const {
    return GetFootY() + m_fCeQiangGaoDu + (1 - FCos(m_fDingGongBanJiao * kDegree)) * GetArcR(1);
}

int CJmYuanGongZhiQiangDiGong::GetExtent(CFRect& extent) {
    extent = CFRect{-m_fDiGongBanKuan, 0, m_fDiGongBanKuan, GetHeightTotal()};
    return 0;
}

bool CJmYuanGongZhiQiangDiGong::CheckArcs() const {
    return kv::lining::ArcAngleUsable(m_fDiGongBanJiao, "底拱半中心角", "底拱") &&
           kv::lining::ArcAngleUsable(m_fDingGongBanJiao, "顶拱半中心角", "顶拱");
}

kv::lining::DriverSetup CJmYuanGongZhiQiangDiGong::MakeSetup(int n) {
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
         static_cast<double>(Ri * beta / n), "底拱"},
        {[this, n, yw, H](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
             return CalCeQiang(n, yw, H, m_fCeQiangHouDu, m_fCeQiangK, nf, mf, Hm, P, 1, lg);
         },
         static_cast<double>(H / n), "侧墙"},
        {[this, n, Rc, alpha, yw, H](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
             return CalDingGong(n, Rc, m_fGongJiaoHouDu, m_fGongDingHouDu, alpha, yw + H, 0, m_fDingGongK, nf, mf, Hm,
                                P, 1, lg);
         },
         static_cast<double>(Rc * alpha / n), "顶拱"},
    };
    setup.joints = {kQuarterTurn - beta, kQuarterTurn - alpha};
    // Both ends are symmetry cuts: the invert's lowest point and the crown.
    BoundaryMatrix(0, setup.startRows, 50000.0f, 1.0f, 1.0f, 1.0f, 1);
    BoundaryMatrix(0, setup.endRows, 50000.0f, 1.0f, 1.0f, 1.0f, 1);
    return setup;
}

kv::lining::DriverResult CJmYuanGongZhiQiangDiGong::Solve(int n, std::FILE* log) {
    return kv::lining::RunSectionDriver(*this, n, MakeSetup(n), log);
}

int CJmYuanGongZhiQiangDiGong::WriteSegments(int n, const double* nodes, std::FILE* report) {
    const kv::lining::SegmentPart parts[3] = {
        {"\n底拱(从中心向左等分%d段):\n\n", 2, m_fDiGongK, m_fDiGongHouDu, m_fDiGongHouDu, 0, 0},
        {"\n侧墙(从底向上等分%d段):\n\n", 1, m_fCeQiangK, m_fCeQiangHouDu, m_fCeQiangHouDu, 1, 1},
        {"\n顶拱(从拱脚向拱顶等分%d段):\n\n", 0, m_fDingGongK, m_fGongJiaoHouDu, m_fGongDingHouDu, 2, 2},
    };
    return kv::lining::WriteSegmentParts(*this, n, nodes, parts, 3, report);
}

int CJmYuanGongZhiQiangDiGong::JiSuan(std::FILE* fp) {
    if (!fp || !m_pData) return -1;
    const int n = m_pData->GetSegmentCount();
    if (n < 1) return -1;
    if (!CheckArcs()) return -1;
    const kv::lining::DriverSetup setup = MakeSetup(n);
    const kv::lining::DriverResult run = kv::lining::RunSectionDriver(*this, n, setup, m_pData->GetLogFile());
    kv::lining::DriverOutput output;
    output.writeSegments = [this](int count, const double* nodes, std::FILE* report) {
        return WriteSegments(count, nodes, report);
    };
    output.shelterBranch = true;
    return kv::lining::WriteDriverOutput(*this, n, run, setup, output, fp);
}
