// The results of a lining run in its report: the conclusion, the table head,
// one row per node with its forces, displacements and rock resistance, and the
// section design that completes the row (reinforcement, or the crack width).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "base/textio.h"
#include "codes/gangjin.h"
#include "codes/material.h"
#include "design/liefen.h"
#include "design/pj_column.h"
#include "lining/engine/canshu.h"
#include "lining/engine/hezai.h"
#include "lining/engine/jiemian.h"
#include "lining/engine/owner.h"
#include "report/script.h"

namespace {

// Colours handed to the report script's text call: red marks a failed conclusion, an unmet shear
// check and exceeded crack values, and the two blues mark the converged conclusion and the list of
// likely causes.
constexpr std::uint32_t kRed = 255;
constexpr std::uint32_t kBlue = 16711680;
constexpr std::uint32_t kDarkBlue = 7288576;
// Turns radians into degrees for the rotation column, so a rotation of 0.01 rad prints as about
// 0.573 degrees.
constexpr double kDegree = 180 / 3.1415927;

// Every coloured line of the report goes through here at scale 1.0.
void ColourText(std::FILE* fp, const std::string& text, std::uint32_t colour) {
    VanjoroScript_Text(fp, text.c_str(), colour, 1.0);
}

// The shelter hooks of a shelter run, and the slot of its combination.
CLiningShelter* ShelterOf(CLiningOwner* owner, int* slot) {
    // Gives null when there is no owner, no shelter or a combination index of 0 or less, and then
    // leaves *slot untouched, so callers start it at 0.
    if (!owner) return nullptr;
    CLiningShelter* shelter = owner->GetShelter();
    // The combination index counts from 1: indices 1 to 3 file under slots 0 to 2, and any higher
    // index, such as 5, files under slot 0.
    const int c = owner->GetZuHeIndex();
    if (!shelter || c <= 0) return nullptr;
    *slot = c - 1 <= 2 ? c - 1 : 0;
    return shelter;
}

// A bar text centred in twelve columns (one space each side at least).
std::string Centred(const std::string& text) {
    // The length counts bytes, so a character outside ASCII counts several times. A 4-byte text
    // gets (12 − 4) / 2 + 1 = 5 blanks each side, 14 columns in all. A 13-byte text gets one blank
    // each side.
    const int length = static_cast<int>(text.size());
    const int pad = (length < 12 ? (12 - length) / 2 : 0) + 1;
    const std::string blanks(static_cast<std::size_t>(pad), ' ');
    return blanks + text + blanks;
}

}  // namespace

// Returns 0 only without a report and 1 otherwise, whether or not the run converged. The
// difference is not used.
int CJieMianBase::WriteJieLun(int count, int converged, float /*difference*/, std::FILE* report) {
    if (!report) return 0;
    char text[300];
    if (converged) {
        std::snprintf(text, sizeof text, "计算结论:经过%d次计算,达到各点设定抗力条件和法向位移一致!\n\n", count);
        ColourText(report, text, kBlue);
        return 1;
    }
    std::snprintf(text, sizeof text,
                  "计算结论:经过%d次迭代,未达到计算各点设定抗力条件和法向位移一致!计算失败的原因可能有:\n\n", count);
    ColourText(report, text, kRed);
    ColourText(report, "  (1)交互的计算迭代次数不够!\n\n", kDarkBlue);
    ColourText(report, "  (2)截面刚度太弱(截面尺寸或弹性模量过小)!\n\n", kDarkBlue);
    ColourText(report, "  (3)参数之间的数量级相差太大!\n\n", kDarkBlue);
    ColourText(report, "请检查交互的参数,修改后重新计算!\n\n", kRed);
    return 1;
}

int CJieMianBase::WriteResultHead(std::FILE* report) {
    // Returns 1 without writing when there is no report or no owner.
    if (!report || !m_pData) return 1;
    const CPeiJinCanShu& bars = m_pData->GetPeiJin();
    const bool sym = bars.m_bDuiCheng != 0;
    // A nonzero state is the crack check, whose head matches the rows WriteCrackRow completes. It
    // has one bar column for symmetric bars, and inner and outer columns otherwise.
    if (m_nState != 0) {
        if (sym) {
            std::fputs("      轴向力      弯矩     围岩抗力  实配钢筋   裂缝宽度   拉筋应力\n", report);
            std::fputs("         Nk        Mk                (单侧)       Wmax      stress\n", report);
            std::fputs("       (kN)       (kN.m)    (kPa)                (mm)      (MPa) \n", report);
        } else {
            std::fputs("      轴向力      弯矩     围岩抗力  实配钢筋     实配钢筋   裂缝宽度   拉筋应力\n", report);
            std::fputs("         Nk        Mk                (内侧)       (外侧)     Wmax      stress\n", report);
            std::fputs("       (kN)       (kN.m)    (kPa)                            (mm)     (MPa) \n", report);
        }
        return 1;
    }
    // Indexed by the seismic flag: the seismic head widens the moment column for the "M(M−ΔM)"
    // pair that WriteResultRow prints.
    static const char* const kForces[2][3] = {
        {"      轴向力      剪力      弯矩     切向位移   法向位移   转角   围岩抗力",
         "         N          Q        M         U         V         W           ",
         "       (kN)       (kN)     (kN.m)    (mm)       (mm)     (度)     (kPa)  "},
        {"      轴向力      剪力             弯矩          切向位移   法向位移   转角   围岩抗力",
         "         N          Q              M              U         V         W           ",
         "       (kN)       (kN)          (kN.m)           (mm)       (mm)     (度)     (kPa)  "}};
    // By symmetric bars (0, 1) and stirrups (0, 1).
    static const char* const kAreas[2][2][3] = {
        {{" 内侧纵筋 外侧纵筋 抗剪验算\n", "  As      As1\n", "(mm^2)   (mm^2)       \n"},
         {" 内侧纵筋 外侧纵筋 箍筋面积 抗剪验算\n", "  As      As1       Av\n", "(mm^2)   (mm^2)   (mm^2)\n"}},
        {{" 单侧纵筋 抗剪验算\n", "  As         \n", "(mm^2)          \n"},
         {" 单侧纵筋 箍筋面积 抗剪验算\n", "  As       Av\n", "(mm^2)   (mm^2)\n"}}};
    const int seis = m_pData->GetDiZhen().m_bDiZhen ? 1 : 0;
    const int stir = bars.m_bGuJin ? 1 : 0;
    // Each of the three head lines is the force part followed by the area part, and only the area
    // part ends the line.
    for (int line = 0; line < 3; ++line) {
        std::fputs(kForces[seis][line], report);
        std::fputs(kAreas[sym ? 1 : 0][stir][line], report);
    }
    return 1;
}

int CJieMianBase::OutputPart(int n, const double* results, float k, float t0, float t1, std::FILE* report) {
    // Reads n + 1 nodes of six values each: N, Q, M, u, v and the rotation. It returns 0 on
    // failure and also on success.
    if (!m_pData || !results || n < 0) return 0;
    CLiningOwner& owner = *m_pData;
    const CPeiJinCanShu& bars = owner.GetPeiJin();
    CDiZhenCanShu& seismic = owner.GetDiZhen();

    Con_Prop concrete{};
    {
        // The scope sets the lining's code edition only around the concrete lookup and restores
        // the previous edition when the block ends.
        const CLiningGuiFanScope edition(owner.GetJiBen().m_nGuiFan);
        get_rc_property(bars.m_nHunNingTu, &concrete);
    }
    // Shear modulus from Poisson's ratio: E = 30000 and nu = 0.2 give G = 30000 / 2.4 = 12500.
    const float G = m_fE / (2 * (1 + concrete.nu));
    // Seismic effects apply only when the seismic check is on and load item 8 is part of the
    // calculation.
    const bool withSeismic = seismic.m_bDiZhen && owner.GetHeZaiZuHe().m_Items[8].m_bJiSuan;
    if (withSeismic) {
        seismic.CalForces(m_fDiZhenXiaoYing, m_fE, G);
        // The seismic load (item 8) under the factors of the state.
        float gamma0 = 1.0f, psi = 1.0f, gamma = 0.0f, psiC = 1.0f;
        GetZuHeFactor(&gamma0, &psi, m_nState);
        GetLoadFactor(&gamma, &psiC, owner.GetHeZaiZuHe(), m_nState, 8);
        // All four factors multiply the seismic effects. For example, 1.0 · 1.0 · 1.3 · 1.0 scales
        // every effect by 1.3.
        const float f = gamma0 * psi * gamma * psiC;
        for (float& s : m_fDiZhenXiaoYing) s *= f;
    }
    // The part maxima restart here, so after the loop they cover only this part's nodes.
    m_fPartAs1 = m_fPartAs2 = 0;

    // The shelter's crown thickness follows its own arcs node by node.
    const CLiningShelter* shelter = owner.GetShelter();
    // Arc thickness applies only in a shelter combination run and only to output part 0.
    const bool shelterCrown = owner.GetZuHeIndex() > 0 && shelter && shelter->CrownByArcs() && m_nShuChuBuWei == 0;

    for (int i = 0; i <= n; ++i) {
        const double* node = results + 6 * i;
        // Rock resists only a normal displacement into it. With k = 100 MN/m3 and v = 0.002 m, R =
        // 100 · 0.002 · 1000 = 200 kPa; a negative v gives 0.
        const double R = node[4] >= 0 ? k * node[4] * 1000 : 0;
        // The seventh value carries the second moment (M − ΔM) and starts equal to M.
        double values[7] = {node[0], node[1], node[2], node[3], node[4], node[5], node[2]};
        // Thickness runs linearly from t0 to t1. With t0 = 0.5, t1 = 0.8 and n = 10, node 4 gets
        // 0.5 + 4 · 0.03 = 0.62 m; n = 0 keeps t0.
        float t = n > 0 ? t0 + static_cast<float>(i) * (t1 - t0) / static_cast<float>(n) : t0;
        if (shelterCrown) {
            float mm = 0;
            shelter->GetHouDu(i, 0, &mm);
            // The shelter gives the thickness in millimetres, and it is turned into metres here.
            t = mm / 1000;
        }
        if (withSeismic) {
            // Axial and shear increments grow with t and the moment increment with t²/4, so t =
            // 0.4 m gives 0.04 times the moment effect.
            const double dN = t * m_fDiZhenXiaoYing[0];
            const double dQ = t * m_fDiZhenXiaoYing[1];
            const double dM = t * t * m_fDiZhenXiaoYing[2] / 4;
            // Each increment enlarges the force's magnitude: N = −500 with dN = 20 becomes −520,
            // and values above −0.00001 gain +dN.
            values[0] += values[0] > -0.00001 ? dN : -dN;
            values[1] += values[1] > -0.00001 ? dQ : -dQ;
            // M − ΔM must be taken before M itself grows by ΔM.
            values[6] = values[2] - dM;
            values[2] += dM;
        }
        // The row leaves its line open, and the design of the same node ends it.
        WriteResultRow(i, values, R, report);
        DesignNode(i, t, values[0], values[1], values[2], values[6], report);
    }
    return 0;
}

int CJieMianBase::WriteResultRow(int node, double values[7], double resistance, std::FILE* report) {
    // Values below 1e-6 in magnitude are zeroed in place, except the seventh. Without a report the
    // function returns 1 before filing anything with the shelter.
    if (!values) return 0;
    if (!report) return 1;
    for (int j = 0; j < 6; ++j)
        if (std::fabs(values[j]) < 1e-6) values[j] = 0;
    const double N = values[0], Q = values[1], M = values[2];
    // Displacements are turned from metres into millimetres and the rotation into degrees.
    const double u = values[3] * 1000, v = values[4] * 1000, phi = values[5] * kDegree;

    int slot = 0;
    // The shelter files quantities 0 to 6 per output part, combination slot and node.
    if (CLiningShelter* shelter = ShelterOf(m_pData, &slot)) {
        const double kept[7] = {N, Q, M, u, v, phi, resistance};
        for (int q = 0; q < 7; ++q) shelter->SetValue(m_nShuChuBuWei, q, slot, node, static_cast<float>(kept[q]));
    }

    if (m_nState != 0) {
        // The crack-check row ends with a space and is continued by the bar text.
        std::fprintf(report, "%2d %9.3f %9.3f %8.3f ", node, N, M, resistance);
    } else if (m_pData && m_pData->GetDiZhen().m_bDiZhen) {
        std::fprintf(report, "%2d %9.3f %9.3f %9.3f(%9.3f) %9.3f %9.3f %9.3f %7.1f", node, N, Q, M, values[6], u, v,
                     phi, resistance);
    } else {
        std::fprintf(report, "%2d %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f %7.1f", node, N, Q, M, u, v, phi, resistance);
    }
    return 1;
}

// Every path returns 1 and ends the report line, either through endRow or through the row writer
// it calls.
int CJieMianBase::DesignNode(int node, float t, double N, double Q, double M, double mMinus, std::FILE* report) {
    // A node that cannot be designed keeps its row, ended without results.
    auto endRow = [&] {
        if (report) std::fputs("\n", report);
        return 1;
    };
    if (!m_pData) return endRow();
    // Forces that are no numbers, or a node without thickness, give no design
    // (the design classes would answer with an area, or with nothing needed).
    if (!(t > 0) || !std::isfinite(t) || !std::isfinite(N) || !std::isfinite(Q) || !std::isfinite(M) ||
        !std::isfinite(mMinus))
        return endRow();
    const CPeiJinCanShu& bars = m_pData->GetPeiJin();
    // The lining designs under its own code; the edition the user chose comes back after the node.
    const CLiningGuiFanScope edition(m_pData->GetJiBen().m_nGuiFan);
    // A nonzero state checks crack width instead of designing reinforcement. A failed allocation
    // still ends the row.
    if (m_nState != 0) {
        const std::unique_ptr<CJsLieFen> crack(new (std::nothrow) CJsLieFen);
        if (!crack) return endRow();
        WriteCrackRow(t, N, M, crack.get(), report);
        return 1;
    }
    // The blast class is chosen first, then the symmetric class, and the asymmetric class
    // otherwise.
    const bool blast = m_pData->IsHeBao() != 0;
    std::unique_ptr<PJ_COLUMN> design;
    if (blast) design.reset(new (std::nothrow) PJ_COLUMN_KV);
    else if (bars.m_bDuiCheng) design.reset(new (std::nothrow) PJ_COLUMN);
    else design.reset(new (std::nothrow) PJ_COLUMN_FDC);
    if (!design) return endRow();
    WriteDesignRow(node, t, N, Q, M, mMinus, design.get(), report);
    return 1;
}

int CJieMianBase::WriteDesignRow(int node, float t, double N, double Q, double M, double mMinus, PJ_COLUMN* design,
                                 std::FILE* report) {
    if (!m_pData || !design) return 1;
    CPeiJinCanShu& bars = m_pData->GetPeiJin();
    const bool seis = m_pData->GetDiZhen().m_bDiZhen != 0;
    const int sym = bars.m_bDuiCheng ? 1 : 0;
    const int gc = bars.m_nHunNingTu, gb = bars.m_nZongJin, gs = bars.m_nGuJinJiBie;
    const int ge = seis ? bars.m_nKangZhenDengJi : 0;
    // The cover distance is truncated to whole millimetres, so 45.8 becomes 45.
    const int a = static_cast<int>(bars.m_fAs);
    const float ka = bars.m_fTiaoZheng;
    int steam = 0;
    // The steam flag is set only when the shelter reports 1.
    if (const CLiningShelter* shelter = m_pData->GetShelter()) steam = shelter->ZhengQi() == 1 ? 1 : 0;
    // The blast class takes the normal-section factor 0.8 and the lining's member
    // kind. (Our design classes have no further member to preset.)
    auto* blast = dynamic_cast<PJ_COLUMN_KV*>(design);
    // Called with 1 before the eccentric bending design and with 0 before the shear design.
    auto ini = [&](int axialInShear) {
        if (blast) blast->Ini(gc, gb, gs, ge, a, 0.8f, steam, sym, 1, axialInShear, 0, 1, 0.0f);
        else design->Ini(gc, gb, gs, ge, a, 1, axialInShear, 0, 0, 0);
    };

    // The design works on a 1000 mm strip in N and mm: t = 0.4 m gives h = 400, and M = 12.5 kN·m
    // gives 1.25e7 N·mm.
    const float h = t * 1000;
    float M1 = static_cast<float>(M * 1e6);
    const float V = static_cast<float>(Q * 1000);
    const float Nn = static_cast<float>(N * 1000);
    // With seismic effects and symmetric bars, a negative M + ΔM is dropped, and the outer face is
    // left to M − ΔM below.
    if (seis && sym && M1 < 0.00001f) M1 = 0;

    ini(1);
    design->set_value(M1, 0, 0, V, Nn, 1000.0f, h, h, 0, 0, 2);
    design->PianLaYa();
    // Both areas are scaled by the adjustment factor. Symmetric bars put the same area on both
    // faces.
    float As = design->Asx * ka;
    float As1 = sym ? As : design->Asx1 * ka;
    ini(0);
    design->LaYaJian_y();
    // The stirrup area is the design's ay times the stirrup spacing, scaled by the adjustment
    // factor.
    const float Av = design->ay * bars.m_fGuJinJianJu * ka;
    const bool small = design->section_small != 0;
    if (!sym && M1 < -0.00001f) std::swap(As, As1);  // the outer face is in tension

    if (seis) {
        // M − ΔM: its tension side is the outer face.
        float M2 = static_cast<float>(mMinus * 1e6);
        // Only a negative M − ΔM is designed; a positive one is replaced by 0.
        if (!(M2 <= -0.00001f)) M2 = 0;
        design->set_value(M2, 0, 0, V, Nn, 1000.0f, h, h, 0, 0, 2);
        design->PianLaYa();
        const float A2 = design->Asx * ka;
        const float A2c = sym ? A2 : design->Asx1 * ka;
        // M − ΔM puts tension outside, so its tension area A2 enlarges the outer face and its
        // other area A2c the inner face.
        As = std::max(As, A2c);
        As1 = std::max(As1, A2);
    }

    // The owner's maxima grow over every node and part, while the part maxima were reset in
    // OutputPart. Once a section is too small, the shear flag stays cleared.
    bars.m_fMaxAsNei = std::max(bars.m_fMaxAsNei, As);
    bars.m_fMaxAsWai = std::max(bars.m_fMaxAsWai, As1);
    bars.m_fMaxAv = std::max(bars.m_fMaxAv, Av);
    m_fPartAs1 = std::max(m_fPartAs1, As);
    m_fPartAs2 = std::max(m_fPartAs2, As1);
    if (small) bars.m_bKangJian = 0;

    int slot = 0;
    if (CLiningShelter* shelter = ShelterOf(m_pData, &slot)) {
        // Symmetric bars file the larger area for both faces.
        const float larger = std::max(As, As1);
        shelter->SetValue(m_nShuChuBuWei, 7, slot, node, sym ? larger : As);
        shelter->SetValue(m_nShuChuBuWei, 8, slot, node, sym ? larger : As1);
        shelter->SetValue(m_nShuChuBuWei, 9, slot, node, Av);
        if (small) shelter->ShearTooSmall(m_nShuChuBuWei);
    }

    if (!report) return 1;
    // The printed columns follow the head: one or two area columns, then Av only when stirrups are
    // chosen, then the shear verdict with the newline.
    if (sym) std::fprintf(report, " %8.1f", std::max(As, As1));
    else std::fprintf(report, " %8.1f %8.1f", As, As1);
    if (bars.m_bGuJin) std::fprintf(report, " %6.1f", Av);
    if (small) ColourText(report, "   不满足\n", kRed);
    else fprintf_gbk(report, "  %7s\n", "满足");
    return 1;
}

int CJieMianBase::WriteCrackRow(float t, double N, double M, CJsLieFen* crack, std::FILE* report) {
    if (!report || !crack || !m_pData) return 0;
    const CPeiJinCanShu& bars = m_pData->GetPeiJin();
    const float Nk = static_cast<float>(N * 1000);
    float Mk = static_cast<float>(M * 1e6);
    // Passes 0 for effect combination 1 and 1 for any other value.
    crack->set_value(bars.m_nXiaoYingZuHe == 1 ? 0 : 1);
    // A positive N counts as tension. Then a negative moment puts the outer face in tension (0),
    // and any other moment puts the inner face in tension.
    const int kind = N > 0.00001 ? kLfEccentricTension : kLfEccentricCompression;
    const int tensionInner = Mk < -0.00001f ? 0 : 1;
    cross_lf record;
    ClearDesignResult(&record);
    FillCrossLf(t, &record, tensionInner);
    // The calculation takes the moment's magnitude, because the tension side already came from its
    // sign.
    Mk = std::fabs(Mk);
    float w = crack->CalLieFeng(Nk, Mk, kind, &record);
    // Negative results print as 0.
    if (w < 0.00001f) w = 0;
    float sigma = crack->sigma_s;
    if (sigma < 0.00001f) sigma = 0;

    // Parses the stored bar text, sets the longitudinal bar grade on it, and prints it again
    // centred.
    auto barText = [&](const std::string& text) {
        CGangJin set;
        set.FromString(text);
        set.m_nGrade = bars.m_nZongJin;
        return Centred(set.ToString(0));
    };
    std::string row = barText(bars.m_szNeiCe);
    if (!bars.m_bDuiCheng) row += barText(bars.m_szWaiCe);
    std::fputs(row.c_str(), report);

    if (crack->not_checked) {
        // The code exempts this node (an eccentric compression member with
        // e0/h0 ≤ 0.55): no width, and the note under the table says why.
        std::fprintf(report, " %6s ", "---");
        std::fprintf(report, " %6s\n", "---");
        m_bLieFengZhuShi = 1;
        return 1;
    }
    char text[64];
    // A width more than 0.00001 over the limit is printed in red.
    if (static_cast<double>(w) - bars.m_fLieFengXianZhi > 0.00001) {
        std::snprintf(text, sizeof text, " %6.2f  ", w);
        ColourText(report, text, kRed);
    } else {
        std::fprintf(report, " %6.2f ", w);
    }
    std::snprintf(text, sizeof text, " %8.1f\n", sigma);
    // The stress turns red when the crack calculation reports it exceeded.
    if (crack->exceeded) ColourText(report, text, kRed);
    else std::fputs(text, report);
    return 1;
}

// The tension bars are the outer set only for asymmetric bars with the outer face in tension, and
// the inner set otherwise. Edition 1 uses nu 1.0 for grade 1 bars and 0.7 for others; any other
// edition uses 1.4 and 1.0. The record describes a 1000 mm strip with l0 = h and both covers equal
// to m_fAs. It always returns 1.
int CJieMianBase::FillCrossLf(float t, cross_lf* record, int tensionInner) {
    if (!record || !m_pData) return 1;
    const CPeiJinCanShu& bars = m_pData->GetPeiJin();
    CGangJin inner, outer;
    inner.FromString(bars.m_szNeiCe);
    outer.FromString(bars.m_szWaiCe);
    const CGangJin& tension = !bars.m_bDuiCheng && !tensionInner ? outer : inner;
    float deq = 0;
    EquivalentDiameter(&deq, tension);
    const bool plain = bars.m_nZongJin == 1;
    const float nu = m_pData->GetJiBen().m_nGuiFan == 1 ? (plain ? 1.0f : 0.7f) : (plain ? 1.4f : 1.0f);
    Con_Prop concrete{};
    Rein_Prop steel{};
    get_rc_property(bars.m_nHunNingTu, &concrete);
    get_rein_property(bars.m_nZongJin, &steel);
    const float h = t * 1000;
    record->type = 1;
    record->h = h;
    record->b = 1000.0f;
    record->bf1 = record->hf1 = record->bf = record->hf = 0;
    record->ftk = concrete.ftk;
    record->c = bars.m_fBaoHuCeng;
    record->deq = deq;
    record->Es = steel.Es;
    record->fyk = steel.fyk;
    record->nu = nu;
    record->As = tension.Area();
    record->l0 = h;
    record->as = bars.m_fAs;
    record->as1 = bars.m_fAs;
    return 1;
}

// deq = Σ n·d² / Σ n·d. Four 20 mm bars and two 16 mm bars give (1600 + 512) / (80 + 32) = 18.857.
// A single size gives its own diameter.
int CJieMianBase::EquivalentDiameter(float* out, CGangJin bars) {
    const float c1 = static_cast<float>(bars.m_nCount), d1 = static_cast<float>(bars.m_nDiameter);
    const float c2 = static_cast<float>(bars.m_nCount2), d2 = static_cast<float>(bars.m_nDiameter2);
    const float denominator = c1 * d1 + c2 * d2;
    // A set without bars still gives the crack calculation a diameter to work with.
    const bool none = !(denominator > 0.00001f);
    const float deq = none ? 0.00001f : (c1 * d1 * d1 + c2 * d2 * d2) / denominator;
    if (out) *out = deq;
    // Returns -1 when the set has no bars and 0 otherwise.
    return none ? -1 : 0;
}

int CJieMianBase::WriteCrackNote(std::FILE* report) {
    if (!report) return 0;
    // The note appears only in the crack state, and only after some row was exempted;
    // WriteCrackRow sets the flag and nothing here clears it.
    if (m_nState != 0 && m_bLieFengZhuShi == 1) {
        std::fputs("注:\n", report);
        std::fputs("   裂缝结果中“---” 表示按规范对于e0/h0<=0.55的偏心受压构件，可不验算裂缝宽度。\n", report);
    }
    return 1;
}
