#include "lining/sections/jm_yuangong_diyuanjiao.h"

#include "base/error.h"
#include "lining/engine/lineio.h"
#include "lining/engine/owner.h"

namespace {

constexpr float kDegree = 3.1415927f / 180;
constexpr double kQuarterTurn = 1.5707964;

}  // namespace

CJmYuanGongZhiQiangDiYuanJiao::CJmYuanGongZhiQiangDiYuanJiao() = default;

int CJmYuanGongZhiQiangDiYuanJiao::LoadData(std::FILE* fp) {
    if (!fp) return -1;
    bool read = CJieMianBase::LoadData(fp) == 0;
    read = kv::lining::ReadLine(fp, "%f,%f,%f", &m_fDiBanBanKuan, &m_fDiBanHouDu, &m_fDiBanK) && read;
    read = kv::lining::ReadLine(fp, "%f,%f", &m_fYuanJiaoBanJing, &m_fYuanJiaoK) && read;
    read = kv::lining::ReadLine(fp, "%f,%f,%f", &m_fCeQiangGaoDu, &m_fCeQiangHouDu, &m_fCeQiangK) && read;
    read = kv::lining::ReadLine(fp, "%f,%f,%f,%f", &m_fDingGongBanJiao, &m_fGongJiaoHouDu, &m_fGongDingHouDu, &m_fDingGongK) && read;
    return read ? 0 : -1;
}

int CJmYuanGongZhiQiangDiYuanJiao::SaveData(std::FILE* fp) {
    if (!fp) return -1;
    CJieMianBase::SaveData(fp);
    std::fprintf(fp, "%f,%f,%f\n", m_fDiBanBanKuan, m_fDiBanHouDu, m_fDiBanK);
    std::fprintf(fp, "%f,%f\n", m_fYuanJiaoBanJing, m_fYuanJiaoK);
    std::fprintf(fp, "%f,%f,%f\n", m_fCeQiangGaoDu, m_fCeQiangHouDu, m_fCeQiangK);
    std::fprintf(fp, "%f,%f,%f,%f\n", m_fDingGongBanJiao, m_fGongJiaoHouDu, m_fGongDingHouDu, m_fDingGongK);
    return 0;
}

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

float CJmYuanGongZhiQiangDiYuanJiao::GetCrownR() const {
    return (m_fDiBanBanKuan + m_fYuanJiaoBanJing) / FSin(m_fDingGongBanJiao * kDegree);
}

void CJmYuanGongZhiQiangDiYuanJiao::GetCrownCentre(float* x, float* y) const {
    if (!x || !y) return;
    *x = 0;
    *y = m_fYuanJiaoBanJing + m_fCeQiangGaoDu - GetCrownR() * FCos(m_fDingGongBanJiao * kDegree);
}

float CJmYuanGongZhiQiangDiYuanJiao::GetHeightTotal() const {
    return m_fYuanJiaoBanJing + m_fCeQiangGaoDu + (1 - FCos(m_fDingGongBanJiao * kDegree)) * GetCrownR();
}

int CJmYuanGongZhiQiangDiYuanJiao::GetExtent(CFRect& extent) {
    const float half = m_fDiBanBanKuan + m_fYuanJiaoBanJing;
    extent = CFRect{-half, 0, half, GetHeightTotal()};
    return 0;
}

kv::lining::DriverSetup CJmYuanGongZhiQiangDiYuanJiao::MakeSetup(int n) {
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
         static_cast<double>(b / n), "底板"},
        // The corner's thickness runs from the floor's to the wall's.
        {[this, n, rc](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
             return CalYuanJiao(n, rc, m_fDiBanHouDu, m_fCeQiangHouDu, m_fYuanJiaoK, nf, mf, Hm, P, 1, 0, lg);
         },
         static_cast<double>(rc * 3.1415927f / 2 / n), "圆角"},
        {[this, n, rc, H](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
             return CalCeQiang(n, rc, H, m_fCeQiangHouDu, m_fCeQiangK, nf, mf, Hm, P, 1, lg);
         },
         static_cast<double>(H / n), "侧墙"},
        {[this, n, R, alpha, rc, H](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
             return CalDingGong(n, R, m_fGongJiaoHouDu, m_fGongDingHouDu, alpha, rc + H, 0, m_fDingGongK, nf, mf, Hm,
                                P, 1, lg);
         },
         static_cast<double>(R * alpha / n), "顶拱"},
    };
    // The curved corner turns the frame itself: no rotation on either side of it.
    setup.joints = {0, 0, kQuarterTurn - alpha};
    // Both ends are symmetry cuts: the floor centre and the crown.
    BoundaryMatrix(0, setup.startRows, 50000.0f, 1.0f, 1.0f, 1.0f, 1);
    BoundaryMatrix(0, setup.endRows, 50000.0f, 1.0f, 1.0f, 1.0f, 1);
    setup.header = DriverSetup::kNoHeader;
    return setup;
}

kv::lining::DriverResult CJmYuanGongZhiQiangDiYuanJiao::Solve(int n, std::FILE* log) {
    return kv::lining::RunSectionDriver(*this, n, MakeSetup(n), log);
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

int CJmYuanGongZhiQiangDiYuanJiao::JiSuan(std::FILE* fp) {
    if (!fp || !m_pData) return -1;
    const int n = m_pData->GetSegmentCount();
    if (n < 1) return -1;
    if (!kv::lining::ArcAngleUsable(m_fDingGongBanJiao, "顶拱半中心角", "顶拱")) return -1;
    // A corner of no radius would be a curved part without length.
    if (!(m_fYuanJiaoBanJing > 0)) {
        tell_error1(kv::err::kDataError, "圆角半径%.3fm不能构成圆角，应大于0!", m_fYuanJiaoBanJing);
        return -1;
    }
    // The same output whatever the combination index: no shelter branch.
    return kv::lining::RunAndWriteOutput(*this, n, MakeSetup(n), false,
                                         [this](int count, const double* nodes, std::FILE* report) {
                                             return WriteSegments(count, nodes, report);
                                         },
                                         fp);
}
