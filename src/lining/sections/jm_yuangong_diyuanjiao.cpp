#include "lining/sections/jm_yuangong_diyuanjiao.h"

#include "base/error.h"
#include "lining/engine/lineio.h"
#include "lining/engine/owner.h"

namespace {

constexpr float kDegree = 3.1415927f / 180;
constexpr double kQuarterTurn = 1.5707964;
constexpr const char* kPartNames[4] = {"底板", "圆角", "侧墙", "顶拱"};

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
    if (!fp) return -1;
    std::fputs("\n[ 衬砌参数 ]\n\n", fp);
    std::fprintf(fp, "    底板半宽：          \t\t%10.3f(m)\n", m_fDiBanBanKuan);
    std::fprintf(fp, "    底板厚度：          \t\t%10.3f(m)\n", m_fDiBanHouDu);
    std::fprintf(fp, "    圆角半径：          \t\t%10.3f(m)\n", m_fYuanJiaoBanJing);
    std::fprintf(fp, "    侧墙高度：          \t\t%10.3f(m)\n", m_fCeQiangGaoDu);
    std::fprintf(fp, "    侧墙厚度：          \t\t%10.3f(m)\n", m_fCeQiangHouDu);
    std::fprintf(fp, "    顶拱半中心角：      \t\t%10.3f(度)\n", m_fDingGongBanJiao);
    std::fprintf(fp, "    顶拱拱脚厚度：      \t\t%10.3f(m)\n", m_fGongJiaoHouDu);
    std::fprintf(fp, "    顶拱拱顶厚度：      \t\t%10.3f(m)\n", m_fGongDingHouDu);
    std::fprintf(fp, "    底板围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", m_fDiBanK);
    std::fprintf(fp, "    圆角围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", m_fYuanJiaoK);
    std::fprintf(fp, "    侧墙围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", m_fCeQiangK);
    std::fprintf(fp, "    顶拱围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", m_fDingGongK);
    std::fprintf(fp, "    衬砌的弹性模量：    \t\t%10.3f(MPa)\n", m_fE);
    return 0;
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

kv::lining::DriverResult CJmYuanGongZhiQiangDiYuanJiao::Solve(int n, std::FILE* log) {
    const float b = m_fDiBanBanKuan;
    const float rc = m_fYuanJiaoBanJing;
    const float H = m_fCeQiangGaoDu;
    const float R = GetCrownR();
    const float alpha = m_fDingGongBanJiao * kDegree;

    using kv::lining::DriverSetup;
    DriverSetup setup;
    setup.parts = {
        {[&](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
             return CalDiBan(n, b, m_fDiBanHouDu, m_fDiBanK, nf, mf, Hm, P, 1, 0, rc, lg);
         },
         static_cast<double>(b / n)},
        // The corner's thickness runs from the floor's to the wall's.
        {[&](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
             return CalYuanJiao(n, rc, m_fDiBanHouDu, m_fCeQiangHouDu, m_fYuanJiaoK, nf, mf, Hm, P, 1, 0, lg);
         },
         static_cast<double>(rc * 3.1415927f / 2 / n)},
        {[&](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
             return CalCeQiang(n, rc, H, m_fCeQiangHouDu, m_fCeQiangK, nf, mf, Hm, P, 1, lg);
         },
         static_cast<double>(H / n)},
        {[&](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
             return CalDingGong(n, R, m_fGongJiaoHouDu, m_fGongDingHouDu, alpha, rc + H, 0, m_fDingGongK, nf, mf, Hm,
                                P, 1, lg);
         },
         static_cast<double>(R * alpha / n)},
    };
    // The curved corner turns the frame itself: no rotation on either side of it.
    setup.joints = {0, 0, kQuarterTurn - alpha};
    BoundaryMatrix(0, setup.startRows, 50000.0f, 1.0f, 1.0f, 1.0f, 1);
    BoundaryMatrix(0, setup.endRows, 50000.0f, 1.0f, 1.0f, 1.0f, 1);
    setup.header = DriverSetup::kNoHeader;
    return kv::lining::RunSectionDriver(*this, n, setup, log);
}

int CJmYuanGongZhiQiangDiYuanJiao::JiSuan(std::FILE* fp) {
    if (!fp || !m_pData) return -1;
    const int n = m_pData->GetSegmentCount();
    if (n < 1) return -1;
    if (!kv::lining::AcceptCrownAngle(m_fDingGongBanJiao)) return -1;
    // A corner of no radius would be a curved part without length.
    if (!(m_fYuanJiaoBanJing > 0)) {
        tell_error1(kv::err::kDataError, "圆角半径%.3fm不能构成圆角，应大于0!", m_fYuanJiaoBanJing);
        return -1;
    }
    const kv::lining::DriverResult run = Solve(n, m_pData->GetLogFile());
    if (run.status != 0) {
        kv::lining::WriteStopNote(fp, kPartNames[run.failedPart]);
        return run.status;
    }
    // The conclusion, the segment report, the crack note and the result diagrams
    // join here with the result output, whatever the combination index.
    return 0;
}
