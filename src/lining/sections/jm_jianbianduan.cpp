/*
 * Describes, checks, computes and draws the 渐变段 closed lining in its three sub-types. The record's
 * values come in through OwnLines and LoadData and are checked by CheckData and MakesSection.
 * JiSuan then sends 标准 to the quarter run when IsQuarter answers, and every other case to RunHalf,
 * whose chain MakeSetup builds. ChainParts is the one shared order: the setup, WriteSegments'
 * tables and DrawParts' walk through the result blocks all follow it, so they must change
 * together. The drawings rebuild the centre line from the same lengths through CornerX and UpperY,
 * scaled by m_fBiLi, and DrawOutline labels the m_fPartAs pairs that WriteSegments completes.
 */
#include "lining/sections/jm_jianbianduan.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/error.h"
#include "lining/engine/hezai.h"
#include "lining/engine/owner.h"
#include "lining/engine/transfer_matrix.h"
#include "lining/sections/section_drawing.h"

using kv::lining::kU;
using kv::lining::kV;

// Indexed by m_nLeiXing; each use here first checks the index with SubTypeKnown or falls back to
// 0.
const char* const JianBianDuanTypeName[3] = {"标准", "立轴长圆", "横轴长圆"};

namespace {

// π/2 in float, the angle each corner spans; arc lengths and the CentreLine angles are fractions
// of it.
constexpr float kHalfPi = 1.5707964f;
// An absolute tolerance, so two thicknesses or coefficients that differ by no more than 1e-5 count
// as equal in IsQuarter.
constexpr float kTolerance = 0.00001f;
// The wall integrator takes no shorter wall.
constexpr float kShortestWall = 0.001f;

bool Near(float a, float b) { return std::fabs(a - b) <= kTolerance; }

// The range 0 to 2 matches both JianBianDuanTypeName and the kBiaoZhun, kLiZhou and kHengZhou
// enum.
bool SubTypeKnown(int t) { return t >= 0 && t <= 2; }

// The parts of a chain, in the order they run round the left half.
enum Part { kFloor, kLowerCorner, kWall, kUpperCorner, kRoof };

}  // namespace

CJmJianBianDuan::CJmJianBianDuan() = default;

// One inner list per record line: first the sub-type, whose Kind gets 2, the last sub-type; then
// the floor, wall, roof and corner values.
std::vector<kv::lining::RecordLine> CJmJianBianDuan::OwnLines() {
    using namespace kv::lining;
    return {{Kind("断面类型", m_nLeiXing, 2)},
            {Length("底板半宽(m)", m_fDiBanBanKuan), Length("底板(拱)厚度(m)", m_fDiBanHouDu),
             Resistance("底板围岩弹抗系数(MN/m3)", m_fDiBanK)},
            {Length("侧墙高度(m)", m_fCeQiangGaoDu), Length("侧墙(拱)厚度(m)", m_fCeQiangHouDu),
             Resistance("侧墙围岩弹抗系数(MN/m3)", m_fCeQiangK)},
            {Length("顶板(拱)厚度(m)", m_fDingBanHouDu), Resistance("顶板围岩弹抗系数(MN/m3)", m_fDingBanK)},
            {Length("圆角半径(m)", m_fYuanJiaoBanJing), Resistance("圆角(上)围岩弹抗系数(MN/m3)", m_fShangYuanJiaoK),
             Resistance("圆角(下)围岩弹抗系数(MN/m3)", m_fXiaYuanJiaoK)}};
}

int CJmJianBianDuan::LoadData(std::FILE* fp) {
    // The sub-type held before reading, so that an out-of-range value read from the file can be
    // undone.
    const int kept = m_nLeiXing;
    const int read = CJieMianBase::LoadData(fp);
    // The base reader has already stored whatever number the record held. For example, with 1 kept
    // and 5 read, the message names 立轴长圆 and m_nLeiXing goes back to 1. A kept value that is
    // itself unknown is named as 标准 in the message but is still restored.
    if (!SubTypeKnown(m_nLeiXing)) {
        tell_error1(kv::err::kDataError, "渐变段断面类型%d不是标准(0)、立轴长圆(1)或横轴长圆(2)，仍用%s!", m_nLeiXing,
                    JianBianDuanTypeName[SubTypeKnown(kept) ? kept : 0]);
        m_nLeiXing = kept;
    }
    // The base reader's result is passed on even when the sub-type was refused.
    return read;
}

// Feeds both the report and CheckData's value check. The first line carries `name` with value 0.
// The floor half-width and the floor and roof coefficients appear only with a floor (not 立轴长圆).
// The wall height and coefficient appear only with a wall (not 横轴长圆).
std::vector<kv::lining::CanShuLine> CJmJianBianDuan::CanShuLines(const char* name) const {
    std::vector<kv::lining::CanShuLine> lines = {{"断面类型：", 0, "", name}};
    if (HasFloor()) lines.push_back({"底板半宽：", m_fDiBanBanKuan});
    lines.push_back({"底板(拱)厚度：", m_fDiBanHouDu});
    if (HasWall()) lines.push_back({"侧墙高度：", m_fCeQiangGaoDu});
    lines.push_back({"侧墙(拱)厚度：", m_fCeQiangHouDu});
    lines.push_back({"顶板(拱)厚度：", m_fDingBanHouDu});
    lines.push_back({"圆角半径：", m_fYuanJiaoBanJing});
    if (HasFloor()) lines.push_back({"底板围岩弹抗系数：", m_fDiBanK, "(MN/m3)"});
    if (HasWall()) lines.push_back({"侧墙围岩弹抗系数：", m_fCeQiangK, "(MN/m3)"});
    // The roof coefficient follows HasFloor: the straight roof exists exactly when the floor does.
    if (HasFloor()) lines.push_back({"顶板围岩弹抗系数：", m_fDingBanK, "(MN/m3)"});
    lines.push_back({"圆角(上)围岩弹抗系数：", m_fShangYuanJiaoK, "(MN/m3)"});
    lines.push_back({"圆角(下)围岩弹抗系数：", m_fXiaYuanJiaoK, "(MN/m3)"});
    return lines;
}

int CJmJianBianDuan::WriteCanShu(std::FILE* fp) {
    // A sub-type set in memory outside the table shows as its number.
    const std::string unknown = std::to_string(m_nLeiXing);
    const char* name = SubTypeKnown(m_nLeiXing) ? JianBianDuanTypeName[m_nLeiXing] : unknown.c_str();
    return kv::lining::WriteCanShuBlock(fp, CanShuLines(name), m_fE);
}

// The box of the centre line alone, with thicknesses left out. With L=3, R=3, H=6, 标准 gives
// (-6,0,6,12), 立轴长圆 gives (-3,0,3,12) and 横轴长圆 gives (-6,0,6,6).
int CJmJianBianDuan::GetExtent(CFRect& extent) {
    const float L = m_fDiBanBanKuan, H = m_fCeQiangGaoDu, R = m_fYuanJiaoBanJing;
    const float half = HasFloor() ? L + R : R;
    extent = CFRect{-half, 0, half, HasWall() ? 2 * R + H : 2 * R};
    return 0;
}

int CJmJianBianDuan::IsQuarter() {
    const CHeZaiCanShu* loads = GetHeZai();
    // Without loads there is never a quarter. The load and factor symmetry checks and the 标准 check
    // come before any of the geometry is compared.
    if (!loads || !loads->IsSymmetric(0, 90.0f) || !FactorsSymmetric() || m_nLeiXing != kBiaoZhun) return 0;
    // The upper half is the lower one's mirror image only with the same
    // thickness all round and the roof and upper corners bedded as floor and
    // lower corners.
    return Near(m_fDiBanHouDu, m_fDingBanHouDu) && Near(m_fCeQiangHouDu, m_fDingBanHouDu) &&
                   Near(m_fDiBanK, m_fDingBanK) && Near(m_fXiaYuanJiaoK, m_fShangYuanJiaoK)
               ? 1
               : 0;
}

// The same test CheckData makes, but without a message; every drawing calls it first.
bool CJmJianBianDuan::MakesSection() {
    if (!SubTypeKnown(m_nLeiXing)) return false;
    const float L = m_fDiBanBanKuan, H = m_fCeQiangGaoDu, R = m_fYuanJiaoBanJing;
    const float tf = m_fDiBanHouDu, tw = m_fCeQiangHouDu, tr = m_fDingBanHouDu;
    // A quarter computes only the lower half of the wall, so the shortest-wall limit applies to
    // H/2. H=0.0015 passes as a half but fails as a quarter (0.00075). Because IsQuarter depends
    // on the loads, the same record can pass with one load case and fail with another.
    const float wall = IsQuarter() ? H / 2 : H;
    // The negated form also refuses NaN, since every comparison with NaN is false.
    if (!(R > 0 && tf > 0 && tw > 0 && tr > 0)) return false;
    if (HasFloor() && !(L > 0)) return false;
    if (HasWall() && !(wall >= kShortestWall)) return false;
    // Lengths that are no numbers or overflow give no section either.
    const float thickest = std::max({tf, tw, tr});
    // The farthest centre-line reach plus the thickest part becomes infinite when any length is
    // huge, and stays NaN when any value is NaN.
    return std::isfinite(CornerX() + R + thickest) && std::isfinite(UpperY() + R + thickest);
}

int CJmJianBianDuan::CheckData() {
    // The checks run in order: sub-type, then the report's values, then the geometry. The first
    // failure reports and returns -1.
    if (!SubTypeKnown(m_nLeiXing)) {
        tell_error1(kv::err::kDataError, "渐变段断面类型%d不是标准(0)、立轴长圆(1)或横轴长圆(2)，请修改数据再算！",
                    m_nLeiXing);
        return -1;
    }
    // The values the report shows, the rock coefficients and the modulus among them:
    // rock that pulls the lining outwards gives forces that are none.
    if (!kv::lining::CanShuValuesUsable(CanShuLines(JianBianDuanTypeName[m_nLeiXing]), m_fE)) return -1;
    if (MakesSection()) return 0;
    tell_error1(kv::err::kDataError,
                "圆角半径%.3f(m)、底板半宽%.3f(m)、侧墙高度%.3f(m)、底板厚度%.3f(m)、侧墙厚度%.3f(m)、顶板厚度%.3f(m)"
                "不能构成%s断面：半径、半宽和厚度都应是大于0的有效数值，计算的侧墙段不能短于0.001(m)，请修改数据再算！",
                m_fYuanJiaoBanJing, m_fDiBanBanKuan, m_fCeQiangGaoDu, m_fDiBanHouDu, m_fCeQiangHouDu, m_fDingBanHouDu,
                JianBianDuanTypeName[m_nLeiXing]);
    return -1;
}

// The Part values run bottom to top round the left half. A quarter stops at the wall, whose lower
// half it computes. 立轴长圆 has no floor or roof, and 横轴长圆 has no wall. A value's position in the
// list locates its block of results, and the value itself indexes byPart and `rock`.
std::vector<int> CJmJianBianDuan::ChainParts(bool quarter) const {
    if (quarter) return {kFloor, kLowerCorner, kWall};
    if (m_nLeiXing == kLiZhou) return {kLowerCorner, kWall, kUpperCorner};
    if (m_nLeiXing == kHengZhou) return {kFloor, kLowerCorner, kUpperCorner, kRoof};
    return {kFloor, kLowerCorner, kWall, kUpperCorner, kRoof};
}

kv::lining::DriverSetup CJmJianBianDuan::MakeSetup(int n, bool quarter) {
    const float L = m_fDiBanBanKuan, H = m_fCeQiangGaoDu, R = m_fYuanJiaoBanJing;
    // The upper corners' centre height: with a wall it is R+H (9 for the defaults), else R.
    const float yc = HasWall() ? R + H : R;  // the upper corners' centres
    const float wall = quarter ? H / 2 : H;
    // The element length along a corner; with R=3 and n=10 it is 3·1.5708/10 ≈ 0.471.
    const double arc = static_cast<double>(R * kHalfPi / n);
    using kv::lining::DriverPart;
    kv::lining::DriverSetup setup;
    // Each part captures `this`, so its thicknesses and coefficients are read when the run calls
    // it. n, L, R and the derived lengths are copied when the setup is built.
    const DriverPart floor{[this, n, L, R](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
                               return CalDiBan(n, L, m_fDiBanHouDu, m_fDiBanK, nf, mf, Hm, P, 1, 0, R, lg);
                           },
                           static_cast<double>(L / n), "底板", m_fDiBanK};
    // The corners' thickness runs from the floor's to the wall's and from the wall's to the roof's.
    const DriverPart lower{[this, n, R](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
                               return CalYuanJiao(n, R, m_fDiBanHouDu, m_fCeQiangHouDu, m_fXiaYuanJiaoK, nf, mf, Hm, P,
                                                  1, 0, lg);
                           },
                           arc, "圆角(下)", m_fXiaYuanJiaoK};
    const DriverPart side{[this, n, R, wall](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
                              // The wall gets `wall`, so a quarter computes only the lower H/2. It
                              // is the only part built with the trailing true flag.
                              return CalCeQiang(n, R, wall, m_fCeQiangHouDu, m_fCeQiangK, nf, mf, Hm, P, 1, lg);
                          },
                          static_cast<double>(wall / n), "侧墙", m_fCeQiangK, true};
    const DriverPart upper{[this, n, R, yc](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
                               return CalYuanJiao(n, R, m_fCeQiangHouDu, m_fDingBanHouDu, m_fShangYuanJiaoK, nf, mf, Hm,
                                                  P, 0, yc, lg);
                           },
                           arc, "圆角(上)", m_fShangYuanJiaoK};
    // For 立轴长圆 this CalDingGong part, 顶拱, takes the upper corner's slot. Its thickness runs from
    // the wall's to the roof's and it is bedded by the upper-corner coefficient.
    const DriverPart arch{[this, n, R, yc](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
                              return CalDingGong(n, R, m_fCeQiangHouDu, m_fDingBanHouDu, kHalfPi, yc, 0,
                                                 m_fShangYuanJiaoK, nf, mf, Hm, P, 1, lg);
                          },
                          arc, "顶拱", m_fShangYuanJiaoK};
    const DriverPart roof{[this, n, L, R, yc](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
                              // The roof reuses the floor routine at the roof's centre-line height
                              // yc+R, with the roof's thickness and coefficient.
                              return CalDiBan(n, L, m_fDingBanHouDu, m_fDingBanK, nf, mf, Hm, P, 0, yc + R, R, lg);
                          },
                          static_cast<double>(L / n), "顶板", m_fDingBanK};
    // byPart must list the parts in Part order, because ChainParts' values index it directly.
    const DriverPart* const byPart[5] = {&floor, &lower, &side, m_nLeiXing == kLiZhou ? &arch : &upper, &roof};
    // Every chain has at least three parts, so the joint count (parts minus one) is at least 2: 4
    // for 标准's half and 2 for a quarter.
    for (const int part : ChainParts(quarter)) setup.parts.push_back(*byPart[part]);
    // The corners turn the frame themselves: no rotation at any joint.
    setup.joints.assign(setup.parts.size() - 1, 0.0);
    // The trials are headed by their index; 立轴长圆 heads them not at all.
    setup.header = m_nLeiXing == kLiZhou ? kv::lining::DriverSetup::kNoHeader : kv::lining::DriverSetup::kTrialIndex;
    // Both ends lie on an axis of symmetry.
    BoundaryMatrix(0, setup.startRows, 50000.0f, 1.0f, 1.0f, 1.0f, 1);
    // The end cut is built exactly as the start cut.
    BoundaryMatrix(0, setup.endRows, 50000.0f, 1.0f, 1.0f, 1.0f, 1);
    return setup;
}

// One SegmentPart per part of the chain, in the order the run computed them. Each carries its
// heading, its rock coefficient and its thickness at the start and end, with the corners going
// over between neighbours as in MakeSetup.
int CJmJianBianDuan::WriteSegments(int n, const double* nodes, std::FILE* report) {
    const bool quarter = IsQuarter() != 0;
    const float tf = m_fDiBanHouDu, tw = m_fCeQiangHouDu, tr = m_fDingBanHouDu;
    std::vector<kv::lining::SegmentPart> parts;
    auto add = [&](const char* heading, float k, float t0, float t1, int pair) {
        // The sixth field is the position in the chain and the seventh the Part value. They differ
        // for 立轴长圆, whose position 0 is kLowerCorner (1).
        parts.push_back({heading, -1, k, t0, t1, static_cast<int>(parts.size()), pair});
    };
    for (const int part : ChainParts(quarter)) {
        switch (part) {
            case kFloor: add("\n底板(从中心向左等分%d段):\n\n", m_fDiBanK, tf, tf, part); break;
            case kLowerCorner: add("\n圆角(下)(从下向上等分%d段):\n\n", m_fXiaYuanJiaoK, tf, tw, part); break;
            case kWall:
                add(quarter ? "\n侧墙(从下向中间等分%d段):\n\n" : "\n侧墙(从下向上等分%d段):\n\n", m_fCeQiangK, tw, tw,
                    part);
                break;
            case kUpperCorner: add("\n圆角(上)从下向上等分%d段:\n\n", m_fShangYuanJiaoK, tw, tr, part); break;
            // Only kRoof reaches the default, as ChainParts yields no other value.
            default: add("顶板(从左向中心等分%d段):\n\n", m_fDingBanK, tr, tr, part); break;
        }
    }
    const int result =
        kv::lining::WriteSegmentParts(*this, n, nodes, parts.data(), static_cast<int>(parts.size()), report);
    // m_fPartAs holds one pair per Part: 0–1 floor, 2–3 lower corner, 4–5 wall, 6–7 upper corner
    // and 8–9 roof, as DrawOutline reads them. A quarter computes no upper parts, so their pairs
    // are copied from their mirrors.
    if (quarter) {
        // The upper corners and the roof are the lower corners' and the floor's mirror images.
        m_fPartAs[6] = m_fPartAs[2];
        m_fPartAs[7] = m_fPartAs[3];
        m_fPartAs[8] = m_fPartAs[0];
        m_fPartAs[9] = m_fPartAs[1];
    }
    return result;
}

// Guards only the file and data; JiSuan has run CheckData before it gets here.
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
    // Checking first means a chain is only built from a record that makes a section. 横轴长圆 falls
    // through to the half run.
    if (CheckData() != 0) return -1;
    if (m_nLeiXing == kBiaoZhun) return JiSuanBiaoZhun(fp);
    if (m_nLeiXing == kLiZhou) return JiSuanLiZhou(fp);
    return RunHalf(fp);
}

// ---- drawings -------------------------------------------------------------------

using kv::lining::Format;

namespace {

// π in float, for the drawings' angles in radians.
constexpr float kPi = 3.1415927f;

// A point of a part's centre line, the direction the part runs in there on the
// side drawn, and its outward normal (section co-ordinates).
struct AxisPoint {
    float x, y, tx, ty, nx, ny;
};

// The centre line of a half: floor half-width L, corner centres at ±b, corner
// radius R, upper corner centres at the height yc, the wall as long as drawn.
struct CentreLine {
    // b is CornerX, yc is UpperY, and wall is H, or H/2 for a quarter.
    float L, b, R, yc, wall;

    // The point at the fraction f of a part, on the side of the sign s (-1 left).
    AxisPoint At(int part, float f, float s) const {
        // The angle runs 0 to π/2 as f runs 0 to 1; the straight parts use f directly.
        const float angle = f * kHalfPi, c = std::cos(angle), sn = std::sin(angle);
        switch (part) {
            // The floor runs from the centre (f=0, x=0) out to s·L, with its normal pointing down.
            case kFloor: return {s * f * L, 0, s, 0, 0, -1};
            // At f=0 this meets the floor's end at (s·b, 0), and at f=1 the wall's foot at
            // (s·(b+R), R). With b=3, R=3 and s=-1 that foot is (-6, 3).
            case kLowerCorner: return {s * (b + R * sn), R - R * c, s * c, sn, s * sn, -c};
            case kWall: return {s * (b + R), R + f * wall, 0, 1, s, 0};
            // At f=0 this meets the wall's top at (s·(b+R), yc), and at f=1 the roof's start at
            // (s·b, yc+R).
            case kUpperCorner: return {s * (b + R * c), yc + R * sn, -s * sn, c, s * c, sn};
            // The roof runs from s·L back to the centre, reaching x=0 at f=1.
            default: return {s * (L - f * L), yc + R, -s, 0, 0, 1};
        }
    }
};

}  // namespace

int CJmJianBianDuan::DrawCenterLine(CBase_SGT* d, int mode, float width) {
    if (!d || !MakesSection()) return -1;
    // All points are scaled here; arc angles are in degrees, 180–270 for the lower left corner.
    const float S = m_fBiLi, L = m_fDiBanBanKuan * S, b = CornerX() * S, R = m_fYuanJiaoBanJing * S;
    const float H = m_fCeQiangGaoDu * S, yc = UpperY() * S;
    auto line = [&](float x1, float y1, float x2, float y2) {
        if (mode == 1) d->Draw_Pline(x1, y1, x2, y2, width, width);
        else d->Draw_Line(x1, y1, x2, y2);
    };
    auto arc = [&](float cx, float cy, float from, float to) {
        if (mode == 1) d->Draw_PArc(cx, cy, R, from, to, width);
        else d->Draw_Arc(cx, cy, R, from, to);
    };
    d->Push_ENV();
    d->SetCurStyle("HZ");
    // Without a floor, b is 0 and the two lower arcs meet at the bottom point.
    if (HasFloor()) line(L, 0, -L, 0);
    arc(-b, R, 180, 270);
    arc(b, R, 270, 360);
    if (HasWall()) {
        line(-(b + R), R, -(b + R), R + H);
        line(b + R, R, b + R, R + H);
    }
    arc(-b, yc, 90, 180);
    arc(b, yc, 0, 90);
    if (HasFloor()) line(-L, yc + R, L, yc + R);
    d->Pop_ENV();
    return 0;
}

int CJmJianBianDuan::DrawOutline(CBase_SGT* d) {
    if (!d || !MakesSection()) return -1;
    const float S = m_fBiLi, th = m_fTextHeight, L = m_fDiBanBanKuan, b = CornerX(), R = m_fYuanJiaoBanJing;
    const float H = m_fCeQiangGaoDu, yc = UpperY();
    const float tf = m_fDiBanHouDu, tw = m_fCeQiangHouDu, tr = m_fDingBanHouDu;
    d->Push_ENV();
    d->SetCurStyle("HZ");
    d->SetBiLiChi(10);
    d->SetCurColor("8");
    // The centre line goes under the faces in colour 8; the faces are drawn in colour 7.
    DrawCenterLine(d, 0, 0);
    d->SetCurColor("7");
    auto line = [&](float x1, float y1, float x2, float y2) { d->Draw_Line(x1 * S, y1 * S, x2 * S, y2 * S); };
    if (HasFloor())
        for (const float y : {-tf / 2, tf / 2}) line(L, y, -L, y);
    // The corners' faces go over from one neighbour's thickness to the other's.
    DrawArcFaces(d, -b * S, R * S, R * S, kPi, 1.5f * kPi, tw * S, tf * S, 50, 0);
    DrawArcFaces(d, b * S, R * S, R * S, 1.5f * kPi, 2 * kPi, tf * S, tw * S, 50, 0);
    if (HasWall())
        for (const float x : {-(b + R + tw / 2), -(b + R - tw / 2), b + R + tw / 2, b + R - tw / 2})
            line(x, R, x, R + H);
    DrawArcFaces(d, -b * S, yc * S, R * S, kPi / 2, kPi, tr * S, tw * S, 50, 0);
    DrawArcFaces(d, b * S, yc * S, R * S, 0, kPi / 2, tw * S, tr * S, 50, 0);
    if (HasFloor())
        for (const float y : {yc + R - tr / 2, yc + R + tr / 2}) line(L, y, -L, y);
    // Each part's pair beside its middle; the corners' on their diagonals.
    const float* as = m_fPartAs;
    // R·cos 45°, which puts each corner's label on its 45° diagonal; R=3 gives about 2.121.
    const float c = R * 0.70710678f;
    if (HasFloor()) DrawLabel(d, 0, as[0], as[1], 0, 0, 30, 0);
    DrawLabel(d, 1, as[2], as[3], -b - c, R - c, th, 45);
    if (HasWall()) DrawLabel(d, 1, as[4], as[5], -(b + R), R + H / 2, 30, 0);
    DrawLabel(d, 2, as[6], as[7], -b - c, yc + c, th, 45);
    if (HasFloor()) DrawLabel(d, 3, as[8], as[9], 0, yc + R, 30, 0);
    DrawLabel(d, 2, as[6], as[7], b + c, yc + c, th, -45);
    if (HasWall()) DrawLabel(d, 1, as[4], as[5], b + R, R + H / 2, 30, 0);
    DrawLabel(d, 0, as[2], as[3], b + c, R - c, th, 45);
    d->Pop_ENV();
    return 0;
}

int CJmJianBianDuan::DrawJsJt(CBase_SGT* d) {
    if (!d || !MakesSection()) return -1;
    kv::lining::BeginSketch(*this, d);
    const float S = m_fBiLi, h = m_fTextHeight, L = m_fDiBanBanKuan, R = m_fYuanJiaoBanJing, H = m_fCeQiangGaoDu;
    const float tf = m_fDiBanHouDu, tw = m_fCeQiangHouDu, tr = m_fDingBanHouDu;
    // cx is the left corners' centre x. `away` is five text heights converted to metres, so
    // dimensions stand the same drawn distance off at any scale: h=2.5 with S=50 gives 0.25 m.
    const float cx = -CornerX(), away = 5 * h / S;
    auto dimension = [&](float x1, float y1, float x2, float y2, float value, int flag) {
        DrawDimension(d, x1 * S, y1 * S, x2 * S, y2 * S, value, 2 * h, 2 * h / 3, h, flag);
    };
    d->SetCurColor("4");
    if (HasFloor()) {
        d->Draw_Dim_Points(-L * S, -away * S, 0, -away * S, Format("%.3f", L).c_str(), 1, 1);
        dimension(-L / 2, tf / 2, -L / 2, -tf / 2, tf, 0);
    } else {
        // Without a floor the floor thickness is dimensioned at the centre, x=0, with flag 1.
        dimension(0, tf / 2, 0, -tf / 2, tf, 1);
    }
    RadiusMark radius;
    radius.drawing = d;
    radius.x = cx;
    radius.y = R;
    radius.length = R;
    // From the left lower corner's centre at 225°, toward the middle of that arc.
    radius.angle = 225;
    radius.textHeight = h;
    radius.scale = S;
    radius.textOffset = 1;
    radius.shorten = 1;
    DrawRadius(radius);
    // The height the upper corners' centres stand at.
    float top = R;
    if (HasWall()) {
        const float x = cx - R - away;
        d->Draw_Dim_Points(x * S, (R + H) * S, x * S, R * S, Format("%.3f", H).c_str(), 0, 1);
        dimension(cx - R - tw / 2, R + H / 2, cx - R + tw / 2, R + H / 2, tw, 0);
        top = R + H;
    } else {
        dimension(cx - R - tw / 2, R, cx - R + tw / 2, R, tw, 0);
    }
    const float x = HasFloor() ? -L / 2 : 0;
    // top+R is the roof's centre-line height, so the roof thickness is dimensioned across it.
    dimension(x, top + R + tr / 2, x, top + R - tr / 2, tr, 0);
    d->Pop_ENV();
    return 0;
}

int CJmJianBianDuan::DrawGuanJiang(CBase_SGT* d) {
    const CHeZaiCanShu* loads = GetHeZai();
    // No drawing or no loads returns 0; only a record that makes no section returns -1.
    if (!d || !loads) return 0;
    if (!MakesSection()) return -1;
    const float S = m_fBiLi, th = m_fTextHeight, L = m_fDiBanBanKuan, b = CornerX(), R = m_fYuanJiaoBanJing;
    const float H = m_fCeQiangGaoDu, yc = UpperY();
    const float tf = m_fDiBanHouDu, tw = m_fCeQiangHouDu, tr = m_fDingBanHouDu;
    const bool liZhou = m_nLeiXing == kLiZhou;
    d->Push_ENV();
    d->SetCurStyle("HZ");
    d->SetCurColor("3");
    // The other grouting only above a thousandth: 0.001 itself is none.
    const float q = loads->m_fQiTaGuanJiang;
    if (q > 0.001f) {
        // The grout's drawn depth in metres, q·m_fHeZaiBiLi/100; for example, q=0.5 with a factor
        // of 200 gives 1.0.
        const float c = q * m_fHeZaiBiLi / 100;
        const std::string text = Format("%.1f", q);
        if (HasFloor()) {
            DrawLineGrout(d, -L, -tf / 2, L, -tf / 2, 0, -c);
            d->Draw_Text(-3 * th, (-tf / 2 - c) * S + 1.5f * th, th, 0, text.c_str());
        }
        // The load arc c outside a corner's face of radius e, and six arrows onto
        // the face at every tenth of π from `from` degrees on.
        auto corner = [&](float cx, float cy, float e, float from) {
            const float r = e + c;
            d->Draw_Arc(cx * S, cy * S, r * S, from, from + 90);
            // i from 0 to 5 at π/10 steps spans exactly 0 to π/2, so both ends of the 90° arc get
            // an arrow.
            for (int i = 0; i <= 5; ++i) {
                const float a = from * kPi / 180 + static_cast<float>(i) * kPi / 10;
                const float ca = std::cos(a), sa = std::sin(a);
                d->DrawLineArrow((cx + r * ca) * S, (cy + r * sa) * S, (cx + e * ca) * S, (cy + e * sa) * S);
            }
        };
        // The lower corner's load face is taken half the floor's thickness outside its centre
        // line.
        const float lowerFace = R + tf / 2;
        corner(b, R, lowerFace, 270);
        // 立轴长圆 has no floor line, so the value goes below the bottom of the lower arc. That point
        // is at R-lowerFace-c = -tf/2-c, the height the floor's text would have.
        if (liZhou) d->Draw_Text(-3 * th, (R - lowerFace - c) * S + 1.5f * th, th, 0, text.c_str());
        corner(-b, R, lowerFace, 180);
        if (HasWall()) {
            const float x = b + R + tw / 2;
            DrawLineGrout(d, x, R, x, R + H, c, 0);
            DrawLineGrout(d, -x, R, -x, R + H, -c, 0);
        }
        // 立轴长圆's top arch has the crown grouting alone.
        if (!liZhou) {
            corner(b, yc, R + tw / 2, 0);
            corner(-b, yc, R + tw / 2, 90);
        }
    }
    // These are drawn whatever q is: the top arch's centred at (0, R+H) on its outer face, or the
    // roof's on the roof's outer face.
    if (liZhou) DrawTopGrout(d, 0, R + H, R + tr / 2, 90.0f, 90.0f, 1);
    else DrawRoofGrout(d, yc + R + tr / 2, L);
    d->Pop_ENV();
    return 0;
}

void CJmJianBianDuan::DrawParts(CBase_SGT* d, int q, int n, const double* results, int side, int half) {
    const bool quarter = half >= 0, upper = half == 0, deformation = q == 7;
    const bool liZhou = m_nLeiXing == kLiZhou, hengZhou = m_nLeiXing == kHengZhou, left = side == 1;
    const float S = m_fBiLi, th = m_fTextHeight, s = left ? -1.0f : 1.0f;
    const float R = m_fYuanJiaoBanJing, H = m_fCeQiangGaoDu, b = CornerX(), yc = UpperY();
    const CentreLine axis{m_fDiBanBanKuan, b, R, yc, quarter ? H / 2 : H};
    int c = 0, g = 0;
    float k = 0;
    // GetDiagramInfo gives the column c of each node's six values, the factor k and g, which sets
    // `out`. The deformation asks for diagram 4's.
    GetDiagramInfo(deformation ? 4 : q, &c, &k, &g);
    // The upper half mirrors the lower one about the horizontal axis. The mirror
    // turns the direction each part runs in, and with it the sign of Q, u and φ:
    // so the quarter shows what the half would.
    const float turn = upper && (q == 1 || q == 3 || q == 5 || deformation) ? -1.0f : 1.0f;
    const float out = g ? 1.0f : -1.0f;
    const float rock[5] = {m_fDiBanK, m_fXiaYuanJiaoK, m_fCeQiangK, m_fShangYuanJiaoK, m_fDingBanK};
    // For an upper quarter the mirrored floor lies at 2R+H, which equals yc+R since a quarter
    // always has a wall.
    const float bottom = upper ? 2 * R + H : 0;  // the floor's (the mirrored roof's) height

    // Where the label of node i of a part stands (drawing units), for a point (x, y) of the diagram.
    auto labelAt = [&](int part, int i, float x, float y, float* lx, float* ly) {
        // Sets the label's place and answers whether node i of the part gets a label; only ends
        // are ever labelled.
        const bool first = i == 0, last = i == n;
        const float X = Scaled(x, S), Y = Scaled(y, S);
        if (deformation) {
            const float beside = left ? X - 5 * th : X + th;
            switch (part) {
                case kFloor:
                    *lx = X - 3 * th, *ly = Y - 2 * th;
                    return first || last;
                case kLowerCorner:
                    if (quarter) return false;
                    if (liZhou && first && left) {
                        *lx = X - 3 * th, *ly = Y - 1.5f * th;
                        return true;
                    }
                    *lx = beside, *ly = Y;
                    return (liZhou || hengZhou) && last;
                case kWall:
                    *lx = beside, *ly = Y;
                    return !quarter && (first || last);
                case kUpperCorner:
                    if (!liZhou) return false;
                    if (last) {
                        *lx = X - 3 * th, *ly = Y + 1.5f * th;
                        return left;
                    }
                    *lx = beside, *ly = Y;
                    return first;
                default:
                    *lx = X - 3 * th, *ly = Y - 2 * th;
                    return first || (last && left);
            }
        }
        switch (part) {
            case kFloor:
                *lx = X - 2 * th, *ly = y >= bottom ? Y + 2 * th : Y - 2 * th;
                return last || (first && left);
            case kLowerCorner:
                if (quarter) return false;
                if (liZhou && first) {
                    *lx = X - 3 * th, *ly = y >= 0 ? Y + 0.5f * th : Y - 1.5f * th;
                    return true;
                }
                *lx = x >= s * b ? X + th : X - 5 * th, *ly = Y;
                return hengZhou && last;
            case kWall:
                *lx = x >= s * (b + R) ? X + th : X - 6 * th, *ly = Y - th;
                return first || last;
            case kUpperCorner:
                *lx = X - 3 * th, *ly = y >= yc ? Y + 0.5f * th : Y - 1.5f * th;
                return liZhou && left && last;
            default:
                *lx = X - 2 * th, *ly = y >= yc + R ? Y + 2 * th : Y - 2 * th;
                return first || (last && left);
        }
    };

    const std::vector<int> parts = ChainParts(quarter);
    for (std::size_t j = 0; j < parts.size(); ++j) {
        const int part = parts[j];
        // The results hold one block of 6·(n+1) doubles per part, in ChainParts order. With n=10 a
        // block is 66 doubles, and the third part starts at 132.
        const double* nodes = results + j * 6 * static_cast<std::size_t>(n + 1);
        for (int i = 0; i <= n; ++i) {
            const double* node = nodes + 6 * i;
            AxisPoint a = axis.At(part, static_cast<float>(i) / static_cast<float>(n), s);
            if (upper) {
                // 2R+H-y mirrors about R+H/2, the horizontal axis of 标准.
                a.y = 2 * R + H - a.y;
                a.ty = -a.ty;
                a.ny = -a.ny;
            }
            float x = 0, y = 0;
            std::string text;
            if (deformation) {
                const float u = Held(node[kU]), v = Held(node[kV]);
                x = Moved(a.x, k, u, a.tx, v, a.nx);
                y = Moved(a.y, k, u, a.ty, v, a.ny);
                // The displacements are labelled multiplied by 1000 to two decimals; the
                // tangential one takes the mirror's sign.
                text = Format("(%.2f, ", turn * u * 1000) + Format("%.2f)", v * 1000);
            } else {
                const double shown = turn * DiagramValue(q, node[c], side, rock[part]);
                x = LaidOff(a.x, out * k, Held(shown), a.nx);
                y = LaidOff(a.y, out * k, Held(shown), a.ny);
                text = DiagramLabel(q, turn * node[c], shown);
            }
            // A diagram's wall goes on from the corner below it; every other part starts anew.
            if (i == 0 && (deformation || part != kWall)) d->MoveTo(Scaled(x, S), Scaled(y, S));
            else d->LineTo(Scaled(x, S), Scaled(y, S));
            float lx = 0, ly = 0;
            if (labelAt(part, i, x, y, &lx, &ly)) d->Draw_Text(lx, ly, th, 0, text.c_str());
        }
    }
}

int CJmJianBianDuan::DrawNeiLi(CBase_SGT* d, int q, int n, const double* results, int side) {
    if (!d || !results || n < 1 || q < 0 || q > 6 || !MakesSection()) return -1;
    d->SetCurColor("7");
    DrawCenterLine(d, 1, 0.2f * m_fTextHeight);
    // A quarter is drawn as its lower half, then its upper half mirrored; DrawQuarterNeiLi repeats
    // the argument checks.
    if (IsQuarter()) {
        DrawQuarterNeiLi(d, q, n, results, side, 1);
        DrawQuarterNeiLi(d, q, n, results, side, 0);
        return 0;
    }
    d->SetCurColor("3");
    DrawParts(d, q, n, results, side, -1);
    return 0;
}

int CJmJianBianDuan::DrawQuarterNeiLi(CBase_SGT* d, int q, int n, const double* results, int side, int lower) {
    if (!d || !results || n < 1 || q < 0 || q > 6 || !MakesSection()) return -1;
    d->SetCurColor("3");
    DrawParts(d, q, n, results, side, lower ? 1 : 0);
    return 0;
}

int CJmJianBianDuan::DrawBianXing(CBase_SGT* d, int n, const double* results, int side) {
    if (!d || !results || n < 1 || !MakesSection()) return -1;
    d->SetCurColor("7");
    DrawCenterLine(d, 1, 0.2f * m_fTextHeight);
    if (IsQuarter()) {
        DrawQuarterBianXing(d, n, results, side, 1);
        DrawQuarterBianXing(d, n, results, side, 0);
        return 0;
    }
    d->SetCurColor("3");
    // 7 selects the deformation in DrawParts.
    DrawParts(d, 7, n, results, side, -1);
    return 0;
}

int CJmJianBianDuan::DrawQuarterBianXing(CBase_SGT* d, int n, const double* results, int side, int lower) {
    if (!d || !results || n < 1 || !MakesSection()) return -1;
    d->SetCurColor("3");
    DrawParts(d, 7, n, results, side, lower ? 1 : 0);
    return 0;
}

int CJmJianBianDuan::DrawDiZhen(CBase_SGT* d, int e, int n, int side) {
    if (!d || n < 1 || e < 0 || e > 2 || !MakesSection()) return -1;
    const float S = m_fBiLi, th = m_fTextHeight, L = m_fDiBanBanKuan, b = CornerX(), R = m_fYuanJiaoBanJing;
    // Any non-zero side is drawn to the left; only side 1 draws the centre line, so it appears
    // once.
    const float H = m_fCeQiangGaoDu, yc = UpperY(), s = side ? -1.0f : 1.0f;
    const float tf = m_fDiBanHouDu, tw = m_fCeQiangHouDu, tr = m_fDingBanHouDu;
    // The thickest part's effect as long as L times the diagram factor; 1 without an effect.
    const float m = DiZhenScale(e, std::max({tf, tw, tr}), L);
    const CentreLine axis{L, b, R, yc, H};
    d->Push_ENV();
    if (side == 1) {
        d->SetCurColor("7");
        DrawCenterLine(d, 1, 0.2f * th);
    }
    d->SetCurColor("3");
    if (HasFloor()) {
        // The floor's effect is laid below the floor line, from the centre out to s·L.
        const float y = -DiZhenValue(e, tf) * m;
        d->MoveTo(0, y * S);
        d->LineTo(s * L * S, y * S);
    }
    // A corner's effect with its thickness going over from t0 to t1, the ends labelled as asked.
    auto corner = [&](int part, float t0, float t1, bool newPath, bool labelFirst, bool labelLast) {
        for (int i = 0; i <= n; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(n);
            // The thickness goes over linearly along the corner; at f=0.5 from 0.6 to 0.8 it is
            // 0.7.
            const float v = DiZhenValue(e, t0 + f * (t1 - t0));
            const AxisPoint a = axis.At(part, f, s);
            // The effect is laid off along the outward normal, so it stands outside each corner.
            const float x = a.x + v * m * a.nx, y = a.y + v * m * a.ny;
            if (i == 0 && newPath) d->MoveTo(x * S, y * S);
            else d->LineTo(x * S, y * S);
            if ((i == 0 && labelFirst) || (i == n && labelLast))
                d->Draw_Text(x * S, y * S + th, th, 0, Format("%.2f", v).c_str());
        }
    };
    // 立轴长圆's bottom and crown are one point of both sides: labelled on the left only.
    const bool both = side == 1 || m_nLeiXing != kLiZhou;
    corner(kLowerCorner, tf, tw, true, both, true);
    if (HasWall()) {
        // Continues from the lower corner's end at the wall's offset x up to its top, labelled at
        // mid-height.
        const float v = DiZhenValue(e, tw), x = s * (b + R + v * m);
        d->LineTo(x * S, (R + H) * S);
        d->Draw_Text(x * S, (R + H / 2) * S, th, 0, Format("%.2f", v).c_str());
    }
    corner(kUpperCorner, tw, tr, false, true, both);
    // Ends at the centre above the roof line, by the roof's effect.
    if (HasFloor()) d->LineTo(0, (yc + R + DiZhenValue(e, tr) * m) * S);
    d->Pop_ENV();
    return 1;
}
