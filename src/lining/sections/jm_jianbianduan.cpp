#include "lining/sections/jm_jianbianduan.h"

#include <cmath>
#include <string>
#include <vector>

#include "base/error.h"
#include "lining/engine/hezai.h"
#include "lining/engine/lineio.h"
#include "lining/engine/owner.h"

const char* const JianBianDuanTypeName[3] = {"标准", "立轴长圆", "横轴长圆"};

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kTolerance = 0.00001f;
// The wall integrator takes no shorter wall.
constexpr float kShortestWall = 0.001f;

bool Near(float a, float b) { return std::fabs(a - b) <= kTolerance; }

bool SubTypeKnown(int t) { return t >= 0 && t <= 2; }

}  // namespace

CJmJianBianDuan::CJmJianBianDuan() = default;

int CJmJianBianDuan::LoadData(std::FILE* fp) {
    if (!fp) return -1;
    bool read = CJieMianBase::LoadData(fp) == 0;
    int subType = m_nLeiXing;
    read = kv::lining::ReadLine(fp, "%d", &subType) && read;
    if (SubTypeKnown(subType)) {
        m_nLeiXing = subType;
    } else {
        tell_error1(kv::err::kDataError, "渐变段断面类型%d不是标准(0)、立轴长圆(1)或横轴长圆(2)，仍用%s!", subType,
                    JianBianDuanTypeName[SubTypeKnown(m_nLeiXing) ? m_nLeiXing : 0]);
    }
    read = kv::lining::ReadLine(fp, "%f,%f,%f", &m_fDiBanBanKuan, &m_fDiBanHouDu, &m_fDiBanK) && read;
    read = kv::lining::ReadLine(fp, "%f,%f,%f", &m_fCeQiangGaoDu, &m_fCeQiangHouDu, &m_fCeQiangK) && read;
    read = kv::lining::ReadLine(fp, "%f,%f", &m_fDingBanHouDu, &m_fDingBanK) && read;
    read = kv::lining::ReadLine(fp, "%f,%f,%f", &m_fYuanJiaoBanJing, &m_fShangYuanJiaoK, &m_fXiaYuanJiaoK) && read;
    return read ? 0 : -1;
}

int CJmJianBianDuan::SaveData(std::FILE* fp) {
    if (!fp) return -1;
    CJieMianBase::SaveData(fp);
    std::fprintf(fp, "%d\n", m_nLeiXing);
    std::fprintf(fp, "%f,%f,%f\n", m_fDiBanBanKuan, m_fDiBanHouDu, m_fDiBanK);
    std::fprintf(fp, "%f,%f,%f\n", m_fCeQiangGaoDu, m_fCeQiangHouDu, m_fCeQiangK);
    std::fprintf(fp, "%f,%f\n", m_fDingBanHouDu, m_fDingBanK);
    std::fprintf(fp, "%f,%f,%f\n", m_fYuanJiaoBanJing, m_fShangYuanJiaoK, m_fXiaYuanJiaoK);
    return 0;
}

int CJmJianBianDuan::WriteCanShu(std::FILE* fp) {
    using kv::lining::CanShuLine;
    // A sub-type set in memory outside the table shows as its number.
    const std::string unknown = std::to_string(m_nLeiXing);
    const char* name = SubTypeKnown(m_nLeiXing) ? JianBianDuanTypeName[m_nLeiXing] : unknown.c_str();
    std::vector<CanShuLine> lines = {{"断面类型：", 0, "", name}};
    if (HasFloor()) lines.push_back({"底板半宽：", m_fDiBanBanKuan});
    lines.push_back({"底板(拱)厚度：", m_fDiBanHouDu});
    if (HasWall()) lines.push_back({"侧墙高度：", m_fCeQiangGaoDu});
    lines.push_back({"侧墙(拱)厚度：", m_fCeQiangHouDu});
    lines.push_back({"顶板(拱)厚度：", m_fDingBanHouDu});
    lines.push_back({"圆角半径：", m_fYuanJiaoBanJing});
    if (HasFloor()) lines.push_back({"底板围岩弹抗系数：", m_fDiBanK, "(MN/m3)"});
    if (HasWall()) lines.push_back({"侧墙围岩弹抗系数：", m_fCeQiangK, "(MN/m3)"});
    if (HasFloor()) lines.push_back({"顶板围岩弹抗系数：", m_fDingBanK, "(MN/m3)"});
    lines.push_back({"圆角(上)围岩弹抗系数：", m_fShangYuanJiaoK, "(MN/m3)"});
    lines.push_back({"圆角(下)围岩弹抗系数：", m_fXiaYuanJiaoK, "(MN/m3)"});
    return kv::lining::WriteCanShuBlock(fp, lines, m_fE);
}

int CJmJianBianDuan::GetExtent(CFRect& extent) {
    const float L = m_fDiBanBanKuan, H = m_fCeQiangGaoDu, R = m_fYuanJiaoBanJing;
    const float half = HasFloor() ? L + R : R;
    extent = CFRect{-half, 0, half, HasWall() ? 2 * R + H : 2 * R};
    return 0;
}

int CJmJianBianDuan::IsQuarter() {
    const CHeZaiCanShu* loads = GetHeZai();
    if (!loads || !loads->IsSymmetric(0, 90.0f) || m_nLeiXing != kBiaoZhun) return 0;
    // The upper half is the lower one's mirror image only with the same
    // thickness all round and the roof and upper corners bedded as floor and
    // lower corners.
    return Near(m_fDiBanHouDu, m_fDingBanHouDu) && Near(m_fCeQiangHouDu, m_fDingBanHouDu) &&
                   Near(m_fDiBanK, m_fDingBanK) && Near(m_fXiaYuanJiaoK, m_fShangYuanJiaoK)
               ? 1
               : 0;
}

int CJmJianBianDuan::CheckData() {
    if (!SubTypeKnown(m_nLeiXing)) {
        tell_error1(kv::err::kDataError, "渐变段断面类型%d不是标准(0)、立轴长圆(1)或横轴长圆(2)，请修改数据再算！",
                    m_nLeiXing);
        return -1;
    }
    const float L = m_fDiBanBanKuan, H = m_fCeQiangGaoDu, R = m_fYuanJiaoBanJing;
    const float wall = IsQuarter() ? H / 2 : H;
    const bool thick = m_fDiBanHouDu > 0 && m_fCeQiangHouDu > 0 && m_fDingBanHouDu > 0;
    if (R > 0 && thick && (!HasFloor() || L > 0) && (!HasWall() || wall >= kShortestWall)) return 0;
    tell_error1(kv::err::kDataError,
                "圆角半径%.3f(m)、底板半宽%.3f(m)、侧墙高度%.3f(m)、底板厚度%.3f(m)、侧墙厚度%.3f(m)、顶板厚度%.3f(m)"
                "不能构成%s断面：半径、半宽和厚度都应大于0，计算的侧墙段不能短于0.001(m)，请修改数据再算！",
                R, L, H, m_fDiBanHouDu, m_fCeQiangHouDu, m_fDingBanHouDu, JianBianDuanTypeName[m_nLeiXing]);
    return -1;
}

kv::lining::DriverSetup CJmJianBianDuan::MakeSetup(int n, bool quarter) {
    const float L = m_fDiBanBanKuan, H = m_fCeQiangGaoDu, R = m_fYuanJiaoBanJing;
    const float yc = HasWall() ? R + H : R;  // the upper corners' centres
    const float wall = quarter ? H / 2 : H;
    const double arc = static_cast<double>(R * kHalfPi / n);
    using kv::lining::DriverPart;
    kv::lining::DriverSetup setup;
    const DriverPart floor{[this, n, L, R](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
                               return CalDiBan(n, L, m_fDiBanHouDu, m_fDiBanK, nf, mf, Hm, P, 1, 0, R, lg);
                           },
                           static_cast<double>(L / n), "底板"};
    // The corners' thickness runs from the floor's to the wall's and from the wall's to the roof's.
    const DriverPart lower{[this, n, R](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
                               return CalYuanJiao(n, R, m_fDiBanHouDu, m_fCeQiangHouDu, m_fXiaYuanJiaoK, nf, mf, Hm, P,
                                                  1, 0, lg);
                           },
                           arc, "圆角(下)"};
    const DriverPart side{[this, n, R, wall](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
                              return CalCeQiang(n, R, wall, m_fCeQiangHouDu, m_fCeQiangK, nf, mf, Hm, P, 1, lg);
                          },
                          static_cast<double>(wall / n), "侧墙"};
    const DriverPart upper{[this, n, R, yc](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
                               return CalYuanJiao(n, R, m_fCeQiangHouDu, m_fDingBanHouDu, m_fShangYuanJiaoK, nf, mf, Hm,
                                                  P, 0, yc, lg);
                           },
                           arc, "圆角(上)"};
    const DriverPart arch{[this, n, R, yc](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
                              return CalDingGong(n, R, m_fCeQiangHouDu, m_fDingBanHouDu, kHalfPi, yc, 0,
                                                 m_fShangYuanJiaoK, nf, mf, Hm, P, 1, lg);
                          },
                          arc, "顶拱"};
    const DriverPart roof{[this, n, L, R, yc](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
                              return CalDiBan(n, L, m_fDingBanHouDu, m_fDingBanK, nf, mf, Hm, P, 0, yc + R, R, lg);
                          },
                          static_cast<double>(L / n), "顶板"};
    if (quarter) setup.parts = {floor, lower, side};
    else if (m_nLeiXing == kLiZhou) setup.parts = {lower, side, arch};
    else if (m_nLeiXing == kHengZhou) setup.parts = {floor, lower, upper, roof};
    else setup.parts = {floor, lower, side, upper, roof};
    // The corners turn the frame themselves: no rotation at any joint.
    setup.joints.assign(setup.parts.size() - 1, 0.0);
    if (m_nLeiXing == kLiZhou) setup.header = kv::lining::DriverSetup::kNoHeader;
    // Both ends lie on an axis of symmetry.
    BoundaryMatrix(0, setup.startRows, 50000.0f, 1.0f, 1.0f, 1.0f, 1);
    BoundaryMatrix(0, setup.endRows, 50000.0f, 1.0f, 1.0f, 1.0f, 1);
    return setup;
}

kv::lining::DriverResult CJmJianBianDuan::Solve(int n, std::FILE* log) {
    return kv::lining::RunSectionDriver(*this, n, MakeSetup(n, IsQuarter() != 0), log);
}

int CJmJianBianDuan::WriteSegments(int n, const double* nodes, std::FILE* report) {
    const bool quarter = IsQuarter() != 0;
    const float tf = m_fDiBanHouDu, tw = m_fCeQiangHouDu, tr = m_fDingBanHouDu;
    std::vector<kv::lining::SegmentPart> parts;
    auto add = [&](const char* heading, float k, float t0, float t1, int pair) {
        parts.push_back({heading, -1, k, t0, t1, static_cast<int>(parts.size()), pair});
    };
    if (HasFloor()) add("\n底板(从中心向左等分%d段):\n\n", m_fDiBanK, tf, tf, 0);
    add("\n圆角(下)(从下向上等分%d段):\n\n", m_fXiaYuanJiaoK, tf, tw, 1);
    if (HasWall())
        add(quarter ? "\n侧墙(从下向中间等分%d段):\n\n" : "\n侧墙(从下向上等分%d段):\n\n", m_fCeQiangK, tw, tw, 2);
    if (!quarter) {
        add("\n圆角(上)从下向上等分%d段:\n\n", m_fShangYuanJiaoK, tw, tr, 3);
        if (HasFloor()) add("顶板(从左向中心等分%d段):\n\n", m_fDingBanK, tr, tr, 4);
    }
    const int result =
        kv::lining::WriteSegmentParts(*this, n, nodes, parts.data(), static_cast<int>(parts.size()), report);
    if (quarter) {
        // The upper corners and the roof are the lower corners' and the floor's mirror images.
        m_fPartAs[6] = m_fPartAs[2];
        m_fPartAs[7] = m_fPartAs[3];
        m_fPartAs[8] = m_fPartAs[0];
        m_fPartAs[9] = m_fPartAs[1];
    }
    return result;
}

int CJmJianBianDuan::RunHalf(std::FILE* fp) {
    const int n = m_pData->GetSegmentCount();
    if (n < 1) return -1;
    return kv::lining::RunAndWriteOutput(*this, n, MakeSetup(n, false), false,
                                         [this](int count, const double* nodes, std::FILE* report) {
                                             return WriteSegments(count, nodes, report);
                                         },
                                         fp);
}

int CJmJianBianDuan::JiSuanQuarter(std::FILE* fp) {
    if (!fp) return -1;
    const int n = m_pData ? m_pData->GetSegmentCount() : 0;
    return kv::lining::RunQuarterAndWriteOutput(
        *this, n, MakeSetup(n, true), nullptr,
        [this](int count, const double* nodes, std::FILE* report) { return WriteSegments(count, nodes, report); },
        fp);
}

int CJmJianBianDuan::JiSuanBiaoZhun(std::FILE* fp) {
    if (!fp || !m_pData) return -1;
    if (IsQuarter()) return JiSuanQuarter(fp);
    return RunHalf(fp);
}

int CJmJianBianDuan::JiSuanLiZhou(std::FILE* fp) {
    if (!fp || !m_pData) return -1;
    return RunHalf(fp);
}

int CJmJianBianDuan::JiSuan(std::FILE* fp) {
    if (!fp || !m_pData) return -1;
    if (CheckData() != 0) return -1;
    if (m_nLeiXing == kBiaoZhun) return JiSuanBiaoZhun(fp);
    if (m_nLeiXing == kLiZhou) return JiSuanLiZhou(fp);
    return RunHalf(fp);
}
