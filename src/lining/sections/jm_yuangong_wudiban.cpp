/*
 * Computes and draws the floorless arch-wall section: two vertical walls on supports carrying one
 * circular crown arch whose radius R = B / sin θL serves both halves. GetSide and GetPlace pick
 * each side's fields, giving the left ones again with like supports, and GetFootY raises the lower
 * side's foot so both crown halves meet at one crown point. JiSuan and JiSuanAsym lead into Run,
 * which checks the data, builds the wall and crown parts with MakeSetup and writes the node tables
 * through WriteSegments. The drawings read the node states in the chain's order: left wall, left
 * crown, right crown from the crown down, right wall; the whole-section forms mirror the right
 * pair back with AsMirror.
 */
#include "lining/sections/jm_yuangong_wudiban.h"

#include <algorithm>
#include <vector>

#include "base/error.h"
#include "drawing/base_sgt.h"
#include "lining/engine/hezai.h"
#include "lining/engine/canshu.h"
#include "lining/engine/owner.h"
#include "lining/sections/section_drawing.h"

namespace {

// Single-precision π; kDegree turns degrees into radians.
constexpr float kPi = 3.1415927f;
constexpr float kDegree = kPi / 180;
// π/2 in radians; each springing joint subtracts its crown angle from it.
constexpr float kQuarterTurn = 1.5707964f;
// The parts of the chain: left wall, left crown half, right crown half, right wall.
constexpr const char* kPartNames[4] = {"左侧墙", "左顶拱", "右顶拱", "右侧墙"};
// Part names for the symmetric half, whose only parts are the left wall and the left crown half.
constexpr const char* kHalfPartNames[2] = {"侧墙", "顶拱"};

// Support kinds 0 to 2 are the ones with a name in G_ZhiZuoName; LoadData refuses any other kind,
// and WriteCanShu prints it under kind 0's name.
bool SupportKnown(int kind) { return kind >= 0 && kind <= 2; }

}  // namespace

CJmYuanGongZhiQiangWuDiBan::CJmYuanGongZhiQiangWuDiBan() {
    // A supported section checks the rock resistance at the nodes only until its record says otherwise.
    m_nKangLiYaoQiu = 0;
}

std::vector<kv::lining::RecordLine> CJmYuanGongZhiQiangWuDiBan::OwnLines() {
    using namespace kv::lining;
    // Six record lines: the symmetry flag, the left span and wall, the right wall, the left crown,
    // the right crown, then both supports' kinds and coefficients.
    return {{Kind("支座对称", m_nZhiZuoSym, 1)},
            {Length("左半跨宽(m)", m_fBanKuaKuan), Length("左侧墙高度(m)", m_fCeQiangGaoDu),
             Length("左侧墙厚度(m)", m_fCeQiangHouDu), Resistance("左侧墙围岩弹抗系数(MN/m3)", m_fCeQiangK)},
            {Length("右侧墙高度(m)", m_fYouCeQiangGaoDu), Length("右侧墙厚度(m)", m_fYouCeQiangHouDu),
             Resistance("右侧墙围岩弹抗系数(MN/m3)", m_fYouCeQiangK)},
            {Angle("左顶拱中心角(度)", m_fDingGongBanJiao), Length("左顶拱拱脚厚度(m)", m_fGongJiaoHouDu),
             Length("顶拱拱顶厚度(m)", m_fGongDingHouDu), Resistance("左顶拱围岩弹抗系数(MN/m3)", m_fDingGongK)},
            {Angle("右顶拱中心角(度)", m_fYouDingGongBanJiao), Length("右顶拱拱脚厚度(m)", m_fYouGongJiaoHouDu),
             Resistance("右顶拱围岩弹抗系数(MN/m3)", m_fYouDingGongK)},
            {Kind("左支座类型", m_nZhiZuoLeiXing, 2), Kind("右支座类型", m_nYouZhiZuoLeiXing, 2),
             Resistance("左支座弹抗系数(MN/m3)", m_fZhiZuoK), Resistance("右支座弹抗系数(MN/m3)", m_fYouZhiZuoK)}};
}

int CJmYuanGongZhiQiangWuDiBan::LoadData(std::FILE* fp) {
    // A support kind the boundary rows do not know would leave the system without its end conditions.
    const int kept[2] = {m_nZhiZuoLeiXing, m_nYouZhiZuoLeiXing};
    const int read = CJieMianBase::LoadData(fp);
    int* fields[2] = {&m_nZhiZuoLeiXing, &m_nYouZhiZuoLeiXing};
    const char* names[2] = {"左支座", "右支座"};
    for (int s = 0; s < 2; ++s) {
        if (SupportKnown(*fields[s])) continue;
        // The message names the kept kind, or kind 0 when the kept value was itself unknown, so
        // the name table is only indexed at 0..2.
        tell_error1(kv::err::kDataError, "%s类型%d不是铰支(0)、固定支座(1)或弹性支座(2)，仍用%s!", names[s], *fields[s],
                    G_ZhiZuoName[SupportKnown(kept[s]) ? kept[s] : 0]);
        *fields[s] = kept[s];
    }
    // The base reader's result is returned whatever the support check found.
    return read;
}

int CJmYuanGongZhiQiangWuDiBan::WriteCanShu(std::FILE* fp) {
    if (!fp) return -1;
    // Unknown kinds print under kind 0's name, which keeps the table index within 0..2.
    auto name = [](int kind) { return G_ZhiZuoName[SupportKnown(kind) ? kind : 0]; };
    std::fputs("\n[ 衬砌参数 ]\n\n", fp);
    // With like supports only the left fields are written, under names without 左.
    if (m_nZhiZuoSym) {
        std::fprintf(fp, "    半跨宽：            \t\t%10.3f(m)\n", m_fBanKuaKuan);
        std::fprintf(fp, "    侧墙高度：          \t\t%10.3f(m)\n", m_fCeQiangGaoDu);
        std::fprintf(fp, "    侧墙厚度：          \t\t%10.3f(m)\n", m_fCeQiangHouDu);
        std::fprintf(fp, "    顶拱半中心角：      \t\t%10.3f(度)\n", m_fDingGongBanJiao);
        std::fprintf(fp, "    顶拱拱脚厚度：      \t\t%10.3f(m)\n", m_fGongJiaoHouDu);
        std::fprintf(fp, "    顶拱拱顶厚度：      \t\t%10.3f(m)\n", m_fGongDingHouDu);
        std::fprintf(fp, "    支座类型：          \t\t\t%s\n", name(m_nZhiZuoLeiXing));
        // A support coefficient is written only for kind 2, the elastic support.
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
    // Side 1 is always the left. Side 0 is the right only when the supports differ, so callers may
    // ask for side 0 without checking the flag.
    if (side == 1 || m_nZhiZuoSym)
        return {m_fCeQiangGaoDu,  m_fCeQiangHouDu, m_fCeQiangK,     m_fDingGongBanJiao,
                m_fGongJiaoHouDu, m_fDingGongK,    m_nZhiZuoLeiXing, m_fZhiZuoK};
    return {m_fYouCeQiangGaoDu,  m_fYouCeQiangHouDu, m_fYouCeQiangK,      m_fYouDingGongBanJiao,
            m_fYouGongJiaoHouDu, m_fYouDingGongK,    m_nYouZhiZuoLeiXing, m_fYouZhiZuoK};
}

// Both halves share this radius. With B = 3 and θL = 60° it is 3 / 0.866 ≈ 3.464, and an unlike
// right side then stands at R·sin θR.
float CJmYuanGongZhiQiangWuDiBan::GetCrownR() const { return m_fBanKuaKuan / FSin(m_fDingGongBanJiao * kDegree); }

float CJmYuanGongZhiQiangWuDiBan::GetHeightTotal(int side) const {
    const Side s = GetSide(side);
    // Wall height plus the crown's rise above the springing: 6 + (1 − cos 60°)·3.464 ≈ 7.732 with
    // the defaults.
    return s.wallHeight + (1 - FCos(s.crownAngle * kDegree)) * GetCrownR();
}

float CJmYuanGongZhiQiangWuDiBan::GetFootY(int side) const {
    // The other side's total height minus this side's, never below zero. A right side 1 m lower in
    // total stands on a foot at y = 1, while the left foot stays at 0.
    const float lift = GetHeightTotal(side ? 0 : 1) - GetHeightTotal(side);
    return lift > 0 ? lift : 0;
}

void CJmYuanGongZhiQiangWuDiBan::GetCrownCentre(float* x, float* y) const {
    if (x) *x = 0;
    // The left springing lies R·cos θL above the centre, which gives 0 + 6 − 3.464·0.5 ≈ 4.268
    // with the defaults.
    if (y) *y = GetFootY(1) + m_fCeQiangGaoDu - GetCrownR() * FCos(m_fDingGongBanJiao * kDegree);
}

int CJmYuanGongZhiQiangWuDiBan::GetExtent(CFRect& extent) {
    // The top is the larger total height; that is the crown point's elevation once the lower foot
    // is raised.
    const float right = m_nZhiZuoSym ? m_fBanKuaKuan : GetCrownR() * FSin(m_fYouDingGongBanJiao * kDegree);
    extent = CFRect{-m_fBanKuaKuan, 0, right, std::max(GetHeightTotal(1), GetHeightTotal(0))};
    return 0;
}

float CJmYuanGongZhiQiangWuDiBan::GetHeight(int side) { return GetHeightTotal(side); }

float CJmYuanGongZhiQiangWuDiBan::GetHalfWidth(int side) {
    // With unlike supports side 1 gives R·sin θL, which equals B.
    if (m_nZhiZuoSym) return CJieMianBase::GetHalfWidth(side);
    return GetCrownR() * FSin(GetSide(side).crownAngle * kDegree);
}

int CJmYuanGongZhiQiangWuDiBan::SupportRows(double* rows, int side) const {
    const Side s = GetSide(side);
    // The side's support kind, its coefficient and its wall thickness give the boundary rows at
    // that end of the chain.
    SupportMatrix(s.support, rows, s.supportK, s.wallThickness, m_fE, side);
    return 0;
}

bool CJmYuanGongZhiQiangWuDiBan::CheckArcs() const {
    // The left angle is checked first, and the right only if the left passes and the supports
    // differ, so at most one message is given.
    if (!kv::lining::ArcAngleUsable(m_fDingGongBanJiao, m_nZhiZuoSym ? "顶拱半中心角" : "左顶拱中心角", "顶拱"))
        return false;
    return m_nZhiZuoSym || kv::lining::ArcAngleUsable(m_fYouDingGongBanJiao, "右顶拱中心角", "顶拱");
}

bool CJmYuanGongZhiQiangWuDiBan::ArcsMade() const {
    return kv::lining::ArcAngleMakesArc(m_fDingGongBanJiao) &&
           (m_nZhiZuoSym || kv::lining::ArcAngleMakesArc(m_fYouDingGongBanJiao));
}

// Element lengths are each part's length over n. With n = 10 the default wall gives 0.6 m and each
// crown half 3.464·1.047/10 ≈ 0.363 m.
kv::lining::DriverSetup CJmYuanGongZhiQiangWuDiBan::MakeSetup(int n, bool whole) {
    const float R = GetCrownR();
    const float B = m_fBanKuaKuan;
    const float tc = m_fGongDingHouDu;
    auto angle = [this](int side) { return GetSide(side).crownAngle * kDegree; };

    // A side's wall, upwards from its foot on the left and down to it on the right.
    auto wall = [&](int side) -> kv::lining::DriverPart {
        const Side s = GetSide(side);
        const float foot = GetFootY(side);
        // The side, its fields and the foot are copied into the stored function, so it never
        // refers to MakeSetup's locals after return; the object itself must outlive the setup.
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
        // The left half runs from springing to crown and the right half from crown to springing,
        // so the two end thicknesses swap with the side.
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
    // At the left springing the vertical wall axis meets the arc, whose tangent leans θ from
    // horizontal there. The joint is the angle between them, π/2 − θ, about 0.524 rad for 60°.
    setup.joints = {static_cast<double>(kQuarterTurn - angle(1))};
    SupportRows(setup.startRows, 1);
    // The whole section appends the right crown half and the right wall in running order, so parts
    // and joints run from the left foot over the crown to the right foot.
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
    // A fresh setup is built for each call.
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
    // This is called before the null-report check; only the support blocks and the shelter filing
    // below are skipped without a report.
    kv::lining::WriteSegmentParts(*this, n, nodes, parts, whole ? 4 : 2, report);
    if (!report) return 0;
    if (whole) {
        kv::lining::WriteSupportBlock(report, nodes, "左");
        // The right support is the last node of four parts of n + 1 nodes with six values each.
        // For n = 10 that is node 43, at offset 258.
        kv::lining::WriteSupportBlock(report, nodes + (4 * (n + 1) - 1) * 6, "右");
        return 0;
    }
    kv::lining::WriteSupportBlock(report, nodes, "");
    // A shelter run files the support as point 0 of its support part.
    const int combination = m_pData ? m_pData->GetZuHeIndex() : 0;
    CLiningShelter* shelter = combination > 0 ? m_pData->GetShelter() : nullptr;
    if (shelter) {
        // Combinations 1 to 3 file into slots 0 to 2; a higher one falls back to slot 0.
        const int slot = combination - 1 <= 2 ? combination - 1 : 0;
        // Components 3 and 4 are filed ×1000, as the displacement labels print them, and the
        // rotation in component 5 goes from radians to degrees.
        const double values[6] = {nodes[0], nodes[1], nodes[2], nodes[3] * 1000, nodes[4] * 1000, nodes[5] * 180 / kPi};
        for (int q = 0; q < 6; ++q) shelter->SetValue(2, q, slot, 0, static_cast<float>(values[q]));
    }
    return 0;
}

// The half runs only when IsSymHalf holds; otherwise the whole section is computed.
int CJmYuanGongZhiQiangWuDiBan::JiSuan(std::FILE* fp) { return Run(fp, !IsSymHalf()); }

int CJmYuanGongZhiQiangWuDiBan::JiSuanAsym(std::FILE* fp) { return Run(fp, true); }

int CJmYuanGongZhiQiangWuDiBan::Run(std::FILE* fp, bool whole) {
    // Each refusal returns -1 before anything is written; CheckArcs gives its own data message.
    if (!fp || !m_pData) return -1;
    const int n = m_pData->GetSegmentCount();
    if (n < 1) return -1;
    if (!CheckArcs()) return -1;
    // The whole section is never a shelter's: it writes all of its output whatever the combination.
    return kv::lining::RunAndWriteOutput(*this, n, MakeSetup(n, whole), !whole,
                                         [this, whole](int count, const double* nodes, std::FILE* report) {
                                             return WriteSegments(count, nodes, report, whole);
                                         },
                                         fp);
}

// ---- drawings ----------------------------------------------------------------

using kv::lining::Format;

namespace {

// The right half of the whole section runs from the crown down to the right
// foot, against the mirrored left half: the copy of its node states with the
// components in `flip` negated reads as the mirror's do.
std::vector<double> AsMirror(const double* nodes, int count, std::initializer_list<int> flip) {
    // The count nodes of six components are copied, so the caller's results keep their signs.
    std::vector<double> out(nodes, nodes + static_cast<std::size_t>(count) * 6);
    for (int i = 0; i < count; ++i)
        for (int c : flip) out[static_cast<std::size_t>(i) * 6 + c] = -out[static_cast<std::size_t>(i) * 6 + c];
    return out;
}

}  // namespace

CJmYuanGongZhiQiangWuDiBan::Place CJmYuanGongZhiQiangWuDiBan::GetPlace(int side) const {
    const Side s = GetSide(side);
    // The left wall always stands at B. The right wall stands at B with like supports, otherwise
    // at R·sin θR.
    const float x = side || m_nZhiZuoSym ? m_fBanKuaKuan : GetCrownR() * FSin(s.crownAngle * kDegree);
    return {x, GetFootY(side), s.wallHeight, s.wallThickness, s.crownAngle, s.springThickness};
}

int CJmYuanGongZhiQiangWuDiBan::DrawCentreLine(CBase_SGT* d, int mode, float width) {
    if (!d) return -1;
    const float s = m_fBiLi, R = GetCrownR();
    float yc = 0;
    GetCrownCentre(nullptr, &yc);
    const Place l = GetPlace(1), r = GetPlace(0);
    // The style change stays between Push_ENV and Pop_ENV, so the caller's settings come back
    // afterwards.
    d->Push_ENV();
    d->SetCurStyle("HZ");
    if (mode == 1) {
        d->Draw_Pline(-l.x * s, l.foot * s, -l.x * s, (l.foot + l.H) * s, width, width);
        // Arc angles are degrees from the positive x axis. With both angles at 60° the arc spans
        // 30° to 150°, from the right springing to the left.
        d->Draw_PArc(0, yc * s, R * s, 90 - r.theta, 90 + l.theta, width);
        d->Draw_Pline(r.x * s, r.foot * s, r.x * s, (r.foot + r.H) * s, width, width);
    } else {
        d->Draw_Line(-l.x * s, l.foot * s, -l.x * s, (l.foot + l.H) * s);
        d->Draw_Arc(0, yc * s, R * s, 90 - r.theta, 90 + l.theta);
        d->Draw_Line(r.x * s, r.foot * s, r.x * s, (r.foot + r.H) * s);
    }
    d->Pop_ENV();
    return 0;
}

int CJmYuanGongZhiQiangWuDiBan::DrawOutline(CBase_SGT* d) {
    if (!d) return -1;
    const float s = m_fBiLi, t = m_fTextHeight, R = GetCrownR(), tc = m_fGongDingHouDu;
    float yc = 0;
    GetCrownCentre(nullptr, &yc);
    const Place l = GetPlace(1), r = GetPlace(0);
    kv::lining::BeginOutline(*this, d);
    // Inner faces, then outer, each wall's from its own foot.
    for (int face : {1, 2}) {
        // Like supports draw each face in one call from foot 0, with the left angle on both
        // halves. Unlike supports draw each side's wall from its own foot, each call with the full
        // arc span.
        if (m_nZhiZuoSym) {
            DrawWallArchFaces(d, l.x * s, 0, l.H * s, 0, yc * s, R * s, 90 - l.theta, 90 + l.theta, l.ts * s, tc * s,
                              l.tw * s, face, 0);
        } else {
            DrawWallArchFaces(d, l.x * s, l.foot * s, l.H * s, 0, yc * s, R * s, 90 - r.theta, 90 + l.theta,
                              l.ts * s, tc * s, l.tw * s, face, 1);
            DrawWallArchFaces(d, r.x * s, r.foot * s, r.H * s, 0, yc * s, R * s, 90 - r.theta, 90 + l.theta,
                              r.ts * s, tc * s, r.tw * s, face, 2);
        }
    }
    // The feet and their supports, hatched below.
    const int kinds[2] = {GetSide(1).support, GetSide(0).support};
    const float sign[2] = {-1, 1};
    const Place* places[2] = {&l, &r};
    for (int k = 0; k < 2; ++k) {
        const Place& p = *places[k];
        // The sign puts the left foot at −x and the right foot at +x; each foot line spans the
        // wall thickness centred on the axis.
        const float x = sign[k] * p.x;
        d->Draw_Line((x - p.tw / 2) * s, p.foot * s, (x + p.tw / 2) * s, p.foot * s);
        DrawZhiZuo(d, kinds[k], (x - p.tw / 2) * s, p.foot * s, (x + p.tw / 2) * s, p.foot * s, 0, t / 2, 2 * t);
    }
    // Each member's largest areas beside it.
    const float* as = m_fPartAs;
    // Half of each crown angle, in radians, places a crown label at mid-arc: 30° from the crown
    // axis for a 60° angle.
    const float hl = l.theta / 2 * kDegree, hr = r.theta / 2 * kDegree;
    DrawLabel(d, 1, as[0], as[1], -l.x, l.foot + l.H / 2, 30, 0);
    DrawLabel(d, 2, as[2], as[3], -R * FSin(hl), yc + R * FCos(hl), t, l.theta / 2);
    // m_fPartAs holds two areas per part. A half run has only parts 0 and 1, so the right labels
    // reuse them; the whole section uses parts 2 and 3.
    const int rightCrown = m_nZhiZuoSym ? 1 : 2, rightWall = m_nZhiZuoSym ? 0 : 3;
    DrawLabel(d, 3, as[2 * rightCrown], as[2 * rightCrown + 1], R * FSin(hr), yc + R * FCos(hr), t, 90 + r.theta / 2);
    DrawLabel(d, 3, as[2 * rightWall], as[2 * rightWall + 1], r.x, r.foot + r.H / 2, 30, 0);
    d->Pop_ENV();
    return 0;
}

int CJmYuanGongZhiQiangWuDiBan::DrawJsJt(CBase_SGT* d) {
    // Nothing is drawn when a crown angle gives no arch.
    if (!d || !ArcsMade()) return -1;
    kv::lining::BeginSketch(*this, d);
    const float s = m_fBiLi, t = m_fTextHeight, R = GetCrownR(), tc = m_fGongDingHouDu;
    float yc = 0;
    GetCrownCentre(nullptr, &yc);
    // Five text heights in model units, because all coordinates are multiplied by s afterwards.
    const float dd = 5 * t / s;
    d->SetCurColor("4");
    // One side's wall height and thickness, springing thickness and crown angle.
    auto side = [&](const Place& p, float sigma) {
        const float x = sigma * p.x;
        d->Draw_Dim_Points((x + sigma * dd) * s, (p.foot + p.H) * s, (x + sigma * dd) * s, p.foot * s,
                           Format("%.3f", p.H).c_str(), 0, 1);
        DrawDimension(d, (x - p.tw / 2) * s, (p.foot + p.H / 2) * s, (x + p.tw / 2) * s, (p.foot + p.H / 2) * s, p.tw,
                      2 * t, 2 * t / 3, t, 0);
        if (sigma < 0) return;  // the left springing and angle go with the crown's dimensions
        // sx and sy point from the centre to the right springing, so the thickness dimension spans
        // R ± ts/2 along that radius.
        const float sx = sigma * FSin(p.theta * kDegree), sy = FCos(p.theta * kDegree);
        DrawDimension(d, (R + p.ts / 2) * sx * s, (yc + (R + p.ts / 2) * sy) * s, (R - p.ts / 2) * sx * s,
                      (yc + (R - p.ts / 2) * sy) * s, p.ts, 2 * t, 2 * t / 3, t, 0);
        d->Draw_DimJiaoDu(0, yc * s, 90 - p.theta, 90, Format("%.1f", p.theta).c_str(), t / 2);
    };
    const Place left = GetPlace(1);
    side(left, -1);
    kv::lining::DrawCrownDimensions(*this, d, yc, R, left.theta, left.ts, tc);
    // The right side gets its own dimensions only with unlike supports.
    if (!m_nZhiZuoSym) side(GetPlace(0), 1);
    d->Pop_ENV();
    return 0;
}

int CJmYuanGongZhiQiangWuDiBan::DrawGuanJiang(CBase_SGT* d) {
    const float R = GetCrownR();
    float yc = 0;
    GetCrownCentre(nullptr, &yc);
    // The crown grouting lies on the arc of radius R + tc/2 across both crown angles; with like
    // supports GetSide(0) gives the left angle again.
    DrawTopGrout(d, 0, yc, R + m_fGongDingHouDu / 2, m_fDingGongBanJiao, GetSide(0).crownAngle, 1);
    float q = 0;
    // Without other grouting only the crown grouting is drawn, and 0 is returned.
    if (!kv::lining::BeginOtherGrout(*this, d, &q)) return 0;
    // The drawn load length in model units is q·m_fHeZaiBiLi/100; for example, q = 0.2 with a
    // factor of 100 gives 0.2.
    const float L = q * m_fHeZaiBiLi / 100;
    const float s = m_fBiLi, t = m_fTextHeight;
    d->SetBiLiChi(10);
    const Place l = GetPlace(1), r = GetPlace(0);
    // The walls' outer faces lie at the axis plus half the thickness, outwards on each side.
    const float xl = -(l.x + l.tw / 2), xr = r.x + r.tw / 2;
    // The grouting points outwards: −L on the left wall and +L on the right.
    DrawLineGrout(d, xl, l.foot, xl, l.foot + l.H, -L, 0);
    DrawLineGrout(d, xr, r.foot, xr, r.foot + r.H, L, 0);
    // The value is written once, beside the left wall's grouting at mid-height.
    d->Draw_Text((xl - L) * s - 5 * t, (l.foot + l.H / 2) * s, t, 0, Format("%.1f", q).c_str());
    d->Pop_ENV();
    return 0;
}

void CJmYuanGongZhiQiangWuDiBan::DrawSideValue(CBase_SGT* d, int q, int n, const double* wall, const double* crown,
                                               const Place& p, float kWall, float kCrown, int side, bool downwards) {
    int c = 0, o = 0;
    float f = 0;
    // GetDiagramInfo gives diagram q's node component c and its scale f; both part pointers are
    // offset by c.
    GetDiagramInfo(q, &c, &f, &o);
    const float R = GetCrownR();
    float yc = 0;
    GetCrownCentre(nullptr, &yc);
    // The springing lies at 90 + θ degrees for the left side and 90 − θ for the right, measured
    // from the positive x axis.
    const float spring = side ? 90 + p.theta : 90 - p.theta;
    if (downwards) {
        // The whole section's right side: its wall from the top down, its crown from the crown.
        DrawLineValue(d, wall + c, q, n, p.x, p.foot + p.H, -p.H, f, kWall, side, o, 0);
        DrawArcValue(d, q, n, crown + c, 0, yc, R, spring, 90, f, kCrown, side, o, 0);
        return;
    }
    // The half and the left side draw their wall from the foot upwards, as the chain runs.
    DrawLineValue(d, wall + c, q, n, p.x, p.foot, p.H, f, kWall, side, o, 0);
    // From the springing; the crown node is labelled once, on the left.
    DrawArcValue(d, q, n, crown + c, 0, yc, R, 90, spring, f, kCrown, side, o, side ? 1 : 5);
}

int CJmYuanGongZhiQiangWuDiBan::DrawNeiLi(CBase_SGT* d, int q, int n, const double* results, int side) {
    // With no half computed, results hold the whole section and go to DrawNeiLiFull.
    if (!IsSymHalf()) return DrawNeiLiFull(d, q, n, results, side);
    if (!d || !results || n < 1) return -1;
    d->SetCurColor("7");
    DrawCentreLine(d, 1, 0.2f * m_fTextHeight);
    d->SetCurColor("3");
    // In the half the crown part follows the n + 1 wall nodes. Its rock coefficients are the left
    // ones, which both sides share with like supports.
    DrawSideValue(d, q, n, results, results + 6 * (n + 1), GetPlace(side), m_fCeQiangK, m_fDingGongK, side, false);
    return 0;
}

int CJmYuanGongZhiQiangWuDiBan::DrawNeiLiFull(CBase_SGT* d, int q, int n, const double* results, int side) {
    if (!d || !results || n < 1) return -1;
    d->SetCurColor("7");
    DrawCentreLine(d, 1, 0.2f * m_fTextHeight);
    d->SetCurColor("3");
    // Each part holds n + 1 nodes of six components.
    const std::size_t part = static_cast<std::size_t>(6 * (n + 1));
    if (side) {
        DrawSideValue(d, q, n, results, results + part, GetPlace(1), m_fCeQiangK, m_fDingGongK, 1, false);
        return 0;
    }
    // The right side shows its own shear and rotation: undo the mirror's change of sign.
    const std::vector<double> right = AsMirror(results + 2 * part, 2 * (n + 1), {1, 5});
    const Side r = GetSide(0);
    // The wall is the second copied part and the crown the first; both are drawn downwards from
    // the wall top and the crown.
    DrawSideValue(d, q, n, right.data() + part, right.data(), GetPlace(0), r.wallK, r.crownK, 0, true);
    return 0;
}

void CJmYuanGongZhiQiangWuDiBan::DrawSideBianXing(CBase_SGT* d, int n, const double* wall, const double* crown,
                                                  const Place& p, int side, bool downwards) {
    float f = 0;
    GetDiagramInfo(4, nullptr, &f, nullptr);
    const float s = m_fBiLi, t = m_fTextHeight, R = GetCrownR();
    float yc = 0;
    GetCrownCentre(nullptr, &yc);
    const float spring = side ? 90 + p.theta : 90 - p.theta;
    // Downward runs start at the wall top with a negative length, so node i lies at y0 + i·L/n,
    // and node n is the far end in either direction.
    const float y0 = downwards ? p.foot + p.H : p.foot, L = downwards ? -p.H : p.H;
    DrawLineBianXing(d, wall, n, p.x, y0, L, f, side, 0);
    if (downwards) DrawArcBianXing(d, crown, n, 0, yc, R, spring, 90, f, side, 0);
    else DrawArcBianXing(d, crown, n, 0, yc, R, 90, spring, f, side, side ? 3 : 6);
    // "(u, v)" at the wall's first and last node.
    for (int i : {0, n}) {
        const double* node = wall + 6 * i;
        // u moves the label point along the wall and v across it, both laid off with the diagram
        // scale f.
        const float u = Held(node[3]), v = Held(node[4]);
        // The sign puts the left side's labels at −x.
        const float x = (side ? -1.0f : 1.0f) * LaidOff(p.x, f, v, 1);
        const float y = LaidOff(y0 + static_cast<float>(i) * L / static_cast<float>(n), f, u, 1);
        char text[64];
        // The values print ×1000 with two decimals.
        std::snprintf(text, sizeof text, "(%.2f, %.2f)", u * 1000, v * 1000);
        d->Draw_Text(Scaled(x, s) - 3 * t, Scaled(y, s) - 2 * t, t, 0, text);
    }
}

int CJmYuanGongZhiQiangWuDiBan::DrawBianXing(CBase_SGT* d, int n, const double* results, int side) {
    // As in DrawNeiLi, a whole-section result goes to the Full form.
    if (!IsSymHalf()) return DrawBianXingFull(d, n, results, side);
    if (!d || !results || n < 1) return -1;
    d->SetCurColor("7");
    DrawCentreLine(d, 1, 0.2f * m_fTextHeight);
    d->SetCurColor("3");
    DrawSideBianXing(d, n, results, results + 6 * (n + 1), GetPlace(side), side, false);
    return 0;
}

int CJmYuanGongZhiQiangWuDiBan::DrawBianXingFull(CBase_SGT* d, int n, const double* results, int side) {
    if (!d || !results || n < 1) return -1;
    d->SetCurColor("7");
    DrawCentreLine(d, 1, 0.2f * m_fTextHeight);
    d->SetCurColor("3");
    const std::size_t part = static_cast<std::size_t>(6 * (n + 1));
    if (side) {
        DrawSideBianXing(d, n, results, results + part, GetPlace(1), 1, false);
        return 0;
    }
    // The right side runs against the mirror: its tangential displacement turns round.
    const std::vector<double> right = AsMirror(results + 2 * part, 2 * (n + 1), {3});
    // The copy holds the crown then the wall, as in DrawNeiLiFull; here only component 3 changes
    // sign.
    DrawSideBianXing(d, n, right.data() + part, right.data(), GetPlace(0), 0, true);
    return 0;
}

int CJmYuanGongZhiQiangWuDiBan::DrawDiZhen(CBase_SGT* d, int e, int n, int side) {
    if (!d) return -1;
    const Place l = GetPlace(1), r = GetPlace(0), p = side ? l : r;
    // The seismic scale takes the thickest member in use: the left wall, springing and crown, plus
    // the right ones only with unlike supports.
    float tMax = std::max({l.tw, l.ts, m_fGongDingHouDu});
    if (!m_nZhiZuoSym) tMax = std::max({tMax, r.tw, r.ts});
    const float g = DiZhenScale(e, tMax, m_fBanKuaKuan);
    const float sigma = side ? -1.0f : 1.0f, R = GetCrownR();
    float yc = 0;
    GetCrownCentre(nullptr, &yc);
    d->Push_ENV();
    // The axis is drawn only with side 1.
    if (side == 1) {
        d->SetCurColor("7");
        DrawCentreLine(d, 1, 0.2f * m_fTextHeight);
    }
    d->SetCurColor("3");
    DrawDiZhenWall(d, p.x, p.foot, p.H, DiZhenValue(e, p.tw), g, side);
    // The arc runs from the crown to the side's springing, which lies at (σ·x, foot + H), where
    // the wall's diagram ends.
    DrawDiZhenArc(d, e, n, 0, yc, R, 90, side ? 90 + p.theta : 90 - p.theta, p.ts, m_fGongDingHouDu, g, sigma * p.x,
                  p.foot + p.H, side);
    d->Pop_ENV();
    // Returns 1 after drawing, not the 0 the other drawings return.
    return 1;
}
