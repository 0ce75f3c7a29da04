#include "lining/sections/jm_yuangong_wudiban.h"

#include <algorithm>

#include "base/error.h"
#include "lining/engine/canshu.h"
#include "lining/engine/lineio.h"
#include "lining/engine/owner.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDegree = kPi / 180;
constexpr float kQuarterTurn = 1.5707964f;
// The parts of the chain: left wall, left crown half, right crown half, right wall.
constexpr const char* kPartNames[4] = {"左侧墙", "左顶拱", "右顶拱", "右侧墙"};
constexpr const char* kHalfPartNames[2] = {"侧墙", "顶拱"};

bool SupportKnown(int kind) { return kind >= 0 && kind <= 2; }

}  // namespace

CJmYuanGongZhiQiangWuDiBan::CJmYuanGongZhiQiangWuDiBan() {
    // A supported section checks the rock resistance at the nodes only until its record says otherwise.
    m_nKangLiYaoQiu = 0;
}

int CJmYuanGongZhiQiangWuDiBan::LoadData(std::FILE* fp) {
    if (!fp) return -1;
    bool read = CJieMianBase::LoadData(fp) == 0;
    read = kv::lining::ReadLine(fp, "%d", &m_nZhiZuoSym) && read;
    read = kv::lining::ReadLine(fp, "%f,%f,%f,%f", &m_fBanKuaKuan, &m_fCeQiangGaoDu, &m_fCeQiangHouDu, &m_fCeQiangK) && read;
    read = kv::lining::ReadLine(fp, "%f,%f,%f", &m_fYouCeQiangGaoDu, &m_fYouCeQiangHouDu, &m_fYouCeQiangK) && read;
    read = kv::lining::ReadLine(fp, "%f,%f,%f,%f", &m_fDingGongBanJiao, &m_fGongJiaoHouDu, &m_fGongDingHouDu, &m_fDingGongK) && read;
    read = kv::lining::ReadLine(fp, "%f,%f,%f", &m_fYouDingGongBanJiao, &m_fYouGongJiaoHouDu, &m_fYouDingGongK) && read;
    // A support kind the boundary rows do not know would leave the system without its end conditions.
    int kinds[2] = {m_nZhiZuoLeiXing, m_nYouZhiZuoLeiXing};
    read = kv::lining::ReadLine(fp, "%d,%d,%f,%f", &kinds[0], &kinds[1], &m_fZhiZuoK, &m_fYouZhiZuoK) && read;
    int* fields[2] = {&m_nZhiZuoLeiXing, &m_nYouZhiZuoLeiXing};
    const char* names[2] = {"左支座", "右支座"};
    for (int s = 0; s < 2; ++s) {
        if (SupportKnown(kinds[s])) {
            *fields[s] = kinds[s];
        } else {
            tell_error1(kv::err::kDataError, "%s类型%d不是铰支(0)、固定支座(1)或弹性支座(2)，仍用%s!", names[s],
                        kinds[s], G_ZhiZuoName[SupportKnown(*fields[s]) ? *fields[s] : 0]);
        }
    }
    return read ? 0 : -1;
}

int CJmYuanGongZhiQiangWuDiBan::SaveData(std::FILE* fp) {
    if (!fp) return -1;
    CJieMianBase::SaveData(fp);
    std::fprintf(fp, "%d\n", m_nZhiZuoSym);
    std::fprintf(fp, "%f,%f,%f,%f\n", m_fBanKuaKuan, m_fCeQiangGaoDu, m_fCeQiangHouDu, m_fCeQiangK);
    std::fprintf(fp, "%f,%f,%f\n", m_fYouCeQiangGaoDu, m_fYouCeQiangHouDu, m_fYouCeQiangK);
    std::fprintf(fp, "%f,%f,%f,%f\n", m_fDingGongBanJiao, m_fGongJiaoHouDu, m_fGongDingHouDu, m_fDingGongK);
    std::fprintf(fp, "%f,%f,%f\n", m_fYouDingGongBanJiao, m_fYouGongJiaoHouDu, m_fYouDingGongK);
    std::fprintf(fp, "%d,%d,%f,%f\n", m_nZhiZuoLeiXing, m_nYouZhiZuoLeiXing, m_fZhiZuoK, m_fYouZhiZuoK);
    return 0;
}

int CJmYuanGongZhiQiangWuDiBan::WriteCanShu(std::FILE* fp) {
    if (!fp) return -1;
    auto name = [](int kind) { return G_ZhiZuoName[SupportKnown(kind) ? kind : 0]; };
    std::fputs("\n[ 衬砌参数 ]\n\n", fp);
    if (m_nZhiZuoSym) {
        std::fprintf(fp, "    半跨宽：            \t\t%10.3f(m)\n", m_fBanKuaKuan);
        std::fprintf(fp, "    侧墙高度：          \t\t%10.3f(m)\n", m_fCeQiangGaoDu);
        std::fprintf(fp, "    侧墙厚度：          \t\t%10.3f(m)\n", m_fCeQiangHouDu);
        std::fprintf(fp, "    顶拱半中心角：      \t\t%10.3f(度)\n", m_fDingGongBanJiao);
        std::fprintf(fp, "    顶拱拱脚厚度：      \t\t%10.3f(m)\n", m_fGongJiaoHouDu);
        std::fprintf(fp, "    顶拱拱顶厚度：      \t\t%10.3f(m)\n", m_fGongDingHouDu);
        std::fprintf(fp, "    支座类型：          \t\t\t%s\n", name(m_nZhiZuoLeiXing));
        if (m_nZhiZuoLeiXing == 2) std::fprintf(fp, "    支座弹抗系数：        \t\t%10.3f(MN/m3)\n", m_fZhiZuoK);
        std::fprintf(fp, "    侧墙围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", m_fCeQiangK);
        std::fprintf(fp, "    顶拱围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", m_fDingGongK);
        std::fprintf(fp, "    衬砌的弹性模量：    \t\t%10.3f(MPa)\n", m_fE);
        return 0;
    }
    std::fprintf(fp, "    左半跨宽：            \t\t%10.3f(m)\n", m_fBanKuaKuan);
    std::fprintf(fp, "    左侧墙高度：          \t\t%10.3f(m)\n", m_fCeQiangGaoDu);
    std::fprintf(fp, "    左侧墙厚度：          \t\t%10.3f(m)\n", m_fCeQiangHouDu);
    std::fprintf(fp, "    左顶拱中心角：        \t\t%10.3f(度)\n", m_fDingGongBanJiao);
    std::fprintf(fp, "    左顶拱拱脚厚度：      \t\t%10.3f(m)\n", m_fGongJiaoHouDu);
    std::fprintf(fp, "    顶拱拱顶厚度：        \t\t%10.3f(m)\n", m_fGongDingHouDu);
    std::fprintf(fp, "    右侧墙高度：          \t\t%10.3f(m)\n", m_fYouCeQiangGaoDu);
    std::fprintf(fp, "    右侧墙厚度：          \t\t%10.3f(m)\n", m_fYouCeQiangHouDu);
    std::fprintf(fp, "    右顶拱中心角：        \t\t%10.3f(度)\n", m_fYouDingGongBanJiao);
    std::fprintf(fp, "    右顶拱拱脚厚度：      \t\t%10.3f(m)\n", m_fYouGongJiaoHouDu);
    std::fprintf(fp, "    左支座类型：          \t\t\t%s\n", name(m_nZhiZuoLeiXing));
    if (m_nZhiZuoLeiXing == 2) std::fprintf(fp, "    左支座弹抗系数：      \t\t%10.3f(MN/m3)\n", m_fZhiZuoK);
    std::fprintf(fp, "    右支座类型：          \t\t\t%s\n", name(m_nYouZhiZuoLeiXing));
    if (m_nYouZhiZuoLeiXing == 2) std::fprintf(fp, "    右支座弹抗系数：      \t\t%10.3f(MN/m3)\n", m_fYouZhiZuoK);
    std::fprintf(fp, "    左侧墙围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", m_fCeQiangK);
    std::fprintf(fp, "    左顶拱围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", m_fDingGongK);
    std::fprintf(fp, "    右侧墙围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", m_fYouCeQiangK);
    std::fprintf(fp, "    右顶拱围岩弹抗系数：  \t\t%10.3f(MN/m3)\n", m_fYouDingGongK);
    std::fprintf(fp, "    衬砌的弹性模量：      \t\t%10.3f(MPa)\n", m_fE);
    return 0;
}

CJmYuanGongZhiQiangWuDiBan::Side CJmYuanGongZhiQiangWuDiBan::GetSide(int side) const {
    if (side == 1 || m_nZhiZuoSym)
        return {m_fCeQiangGaoDu,  m_fCeQiangHouDu, m_fCeQiangK,     m_fDingGongBanJiao,
                m_fGongJiaoHouDu, m_fDingGongK,    m_nZhiZuoLeiXing, m_fZhiZuoK};
    return {m_fYouCeQiangGaoDu,  m_fYouCeQiangHouDu, m_fYouCeQiangK,      m_fYouDingGongBanJiao,
            m_fYouGongJiaoHouDu, m_fYouDingGongK,    m_nYouZhiZuoLeiXing, m_fYouZhiZuoK};
}

float CJmYuanGongZhiQiangWuDiBan::GetCrownR() const { return m_fBanKuaKuan / FSin(m_fDingGongBanJiao * kDegree); }

float CJmYuanGongZhiQiangWuDiBan::GetHeightTotal(int side) const {
    const Side s = GetSide(side);
    return s.wallHeight + (1 - FCos(s.crownAngle * kDegree)) * GetCrownR();
}

float CJmYuanGongZhiQiangWuDiBan::GetFootY(int side) const {
    const float lift = GetHeightTotal(side ? 0 : 1) - GetHeightTotal(side);
    return lift > 0 ? lift : 0;
}

void CJmYuanGongZhiQiangWuDiBan::GetCrownCentre(float* x, float* y) const {
    if (x) *x = 0;
    if (y) *y = GetFootY(1) + m_fCeQiangGaoDu - GetCrownR() * FCos(m_fDingGongBanJiao * kDegree);
}

float CJmYuanGongZhiQiangWuDiBan::GetRightSpringingY() const {
    const float top = std::max(GetHeightTotal(1), GetHeightTotal(0));
    return top - (1 - FCos(GetSide(0).crownAngle * kDegree)) * GetCrownR();
}

int CJmYuanGongZhiQiangWuDiBan::GetExtent(CFRect& extent) {
    const float right = m_nZhiZuoSym ? m_fBanKuaKuan : GetCrownR() * FSin(m_fYouDingGongBanJiao * kDegree);
    extent = CFRect{-m_fBanKuaKuan, 0, right, std::max(GetHeightTotal(1), GetHeightTotal(0))};
    return 0;
}

float CJmYuanGongZhiQiangWuDiBan::GetHeight(int side) { return GetHeightTotal(side); }

float CJmYuanGongZhiQiangWuDiBan::GetHalfWidth(int side) {
    if (m_nZhiZuoSym) return CJieMianBase::GetHalfWidth(side);
    return GetCrownR() * FSin(GetSide(side).crownAngle * kDegree);
}

int CJmYuanGongZhiQiangWuDiBan::SupportRows(double* rows, int side) const {
    const Side s = GetSide(side);
    SupportMatrix(s.support, rows, s.supportK, s.wallThickness, m_fE, side);
    return 0;
}

bool CJmYuanGongZhiQiangWuDiBan::CheckArcs() const {
    if (!kv::lining::ArcAngleUsable(m_fDingGongBanJiao, m_nZhiZuoSym ? "顶拱半中心角" : "左顶拱中心角", "顶拱"))
        return false;
    return m_nZhiZuoSym || kv::lining::ArcAngleUsable(m_fYouDingGongBanJiao, "右顶拱中心角", "顶拱");
}

kv::lining::DriverSetup CJmYuanGongZhiQiangWuDiBan::MakeSetup(int n, bool whole) {
    const float R = GetCrownR();
    const float B = m_fBanKuaKuan;
    const float tc = m_fGongDingHouDu;
    auto angle = [this](int side) { return GetSide(side).crownAngle * kDegree; };

    // A side's wall, upwards from its foot on the left and down to it on the right.
    auto wall = [&](int side) -> kv::lining::DriverPart {
        const Side s = GetSide(side);
        const float foot = GetFootY(side);
        return {[this, n, side, s, foot](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
                    return CalCeQiang(n, foot, s.wallHeight, s.wallThickness, s.wallK, nf, mf, Hm, P, side, lg);
                },
                static_cast<double>(s.wallHeight / n), whole ? kPartNames[side ? 0 : 3] : kHalfPartNames[0]};
    };
    // A side's crown half, from the left springing up, from the crown down to the right springing.
    auto crown = [&](int side) -> kv::lining::DriverPart {
        const Side s = GetSide(side);
        const float theta = angle(side);
        const float spring = GetFootY(side) + s.wallHeight;
        const float t0 = side ? s.springThickness : tc, t1 = side ? tc : s.springThickness;
        return {[this, n, side, s, theta, spring, t0, t1, R, B](const int* nf, const int* mf, double* Hm, double* P,
                                                               std::FILE* lg) {
                    return CalDingGong(n, R, t0, t1, theta, spring, side ? 0 : B, s.crownK, nf, mf, Hm, P, side, lg);
                },
                static_cast<double>(R * theta / n), whole ? kPartNames[side ? 1 : 2] : kHalfPartNames[1]};
    };

    kv::lining::DriverSetup setup;
    setup.header = kv::lining::DriverSetup::kTrialIndex;
    setup.parts = {wall(1), crown(1)};
    setup.joints = {static_cast<double>(kQuarterTurn - angle(1))};
    SupportRows(setup.startRows, 1);
    if (whole) {
        setup.parts.push_back(crown(0));
        setup.parts.push_back(wall(0));
        setup.joints.push_back(0.0);  // the two halves meet at the crown
        setup.joints.push_back(static_cast<double>(kQuarterTurn - angle(0)));
        SupportRows(setup.endRows, 0);
    } else {
        BoundaryMatrix(0, setup.endRows, 50000.0f, 1.0f, 1.0f, 1.0f, 1);  // the symmetry cut at the crown
    }
    return setup;
}

kv::lining::DriverResult CJmYuanGongZhiQiangWuDiBan::Solve(int n, bool whole, std::FILE* log) {
    return kv::lining::RunSectionDriver(*this, n, MakeSetup(n, whole), log);
}

int CJmYuanGongZhiQiangWuDiBan::WriteSegments(int n, const double* nodes, std::FILE* report, bool whole) {
    const Side right = GetSide(0);
    const kv::lining::SegmentPart parts[4] = {
        {whole ? "\n侧墙(左)(从底向上等分%d段):\n\n" : "\n侧墙(从底向上等分%d段):\n\n", 1, m_fCeQiangK, m_fCeQiangHouDu,
         m_fCeQiangHouDu, 0, 0},
        {whole ? "\n顶拱(左)(从拱脚向拱顶等分%d段):\n\n" : "\n顶拱(从拱脚向拱顶等分%d段):\n\n", 0, m_fDingGongK,
         m_fGongJiaoHouDu, m_fGongDingHouDu, 1, 1},
        // The right half keeps the crown's part kind.
        {"\n顶拱(右)(从拱顶向拱脚等分%d段):\n\n", -1, right.crownK, m_fGongDingHouDu, right.springThickness, 2, 2},
        {"\n侧墙(右)(从顶向下等分%d段):\n\n", -1, right.wallK, right.wallThickness, right.wallThickness, 3, 3},
    };
    kv::lining::WriteSegmentParts(*this, n, nodes, parts, whole ? 4 : 2, report);
    if (!report) return 0;
    if (whole) {
        kv::lining::WriteSupportBlock(report, nodes, "左");
        kv::lining::WriteSupportBlock(report, nodes + (4 * (n + 1) - 1) * 6, "右");
        return 0;
    }
    kv::lining::WriteSupportBlock(report, nodes, "");
    // A shelter run files the support as point 0 of its support part.
    const int combination = m_pData ? m_pData->GetZuHeIndex() : 0;
    CLiningShelter* shelter = combination > 0 ? m_pData->GetShelter() : nullptr;
    if (shelter) {
        const int slot = combination - 1 <= 2 ? combination - 1 : 0;
        const double values[6] = {nodes[0], nodes[1], nodes[2], nodes[3] * 1000, nodes[4] * 1000, nodes[5] * 180 / kPi};
        for (int q = 0; q < 6; ++q) shelter->SetValue(2, q, slot, 0, static_cast<float>(values[q]));
    }
    return 0;
}

int CJmYuanGongZhiQiangWuDiBan::JiSuan(std::FILE* fp) { return Run(fp, !IsSymHalf()); }

int CJmYuanGongZhiQiangWuDiBan::JiSuanAsym(std::FILE* fp) { return Run(fp, true); }

int CJmYuanGongZhiQiangWuDiBan::Run(std::FILE* fp, bool whole) {
    if (!fp || !m_pData) return -1;
    const int n = m_pData->GetSegmentCount();
    if (n < 1) return -1;
    if (!CheckArcs()) return -1;
    const kv::lining::DriverSetup setup = MakeSetup(n, whole);
    const kv::lining::DriverResult run = kv::lining::RunSectionDriver(*this, n, setup, m_pData->GetLogFile());
    kv::lining::DriverOutput output;
    output.writeSegments = [this, whole](int count, const double* nodes, std::FILE* report) {
        return WriteSegments(count, nodes, report, whole);
    };
    // The whole section is never a shelter's: it writes all of its output whatever the combination.
    output.shelterBranch = !whole;
    return kv::lining::WriteDriverOutput(*this, n, run, setup, output, fp);
}
