#include "design/pj_beam.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"

namespace {

// Ratio limit of the compressive strut for shear: 0.25 for hw/b ≤ 4, 0.20 for
// hw/b ≥ 6, linear between (GB 50010-2010 6.3.1, 2002 7.5.1).
float StrutFactor(float hw, float b) {
    const float r = b > 0 ? hw / b : 0.0f;
    if (r <= 4.0f) return 0.25f;
    if (r >= 6.0f) return 0.20f;
    return 0.25f - (r - 4.0f) * 0.025f;
}

// Factor of the stirrup term in the shear resistance: fyv·Asv/s·h0 in the 2010
// edition (6.3.4), 1.25·fyv·Asv/s·h0 in the 2002 edition (7.5.4).
float StirrupTermFactor() { return PjIs2010() ? 1.0f : 1.25f; }

}  // namespace

PJ_BEAM_KV::PJ_BEAM_KV() = default;

void PJ_BEAM_KV::Ini(int con, int bar, int stirrup, int seis, int as_t, int as_c) {
    con_grade = con;
    bar_grade = bar;
    stirrup_grade = stirrup;
    seismic = seis;
    as = static_cast<float>(as_t);
    as1 = static_cast<float>(as_c);
    Re_Ini();
}

void PJ_BEAM_KV::Re_Ini() {
    PjLoadMaterial(con_grade, bar_grade, stirrup_grade, dynamic, steam, mat);
    if (!mat.ok) tell_error(kv::err::kDataError, mat.error);
    fc = mat.fc;
    ft = mat.ft;
    ftk = mat.ftk;
    fy = mat.fy;
    fyc = mat.fyc;
    fyv = mat.fyv;
    alpha1 = mat.alpha1;
    xi_b = mat.xi_b;
    default_min_PJ();
    default_max_PJ();
    for (CVarStore* store : {&m_VarIn, &m_VarOut, &m_VarRtf}) store->Keep(explain != 0);
    m_VarIn.SetNumber("fc", fc);
    m_VarIn.SetNumber("ft", ft);
    m_VarIn.SetNumber("fy", fy);
    m_VarIn.SetNumber("fyv", fyv);
}

void PJ_BEAM_KV::Ini_Liang(int con, int bar, int stirrup, int seis, int as_t, int as_c, int type, float height,
                           float span_m, float adjust, int steam_flag, int kvtype, float p1, int p2, float p3,
                           float p4, float p5, float p6) {
    beam_type = type;
    h = height;
    span = span_m;
    shear_adjust = adjust > 0 ? adjust : 1.0f;
    steam = steam_flag;
    kv_type = kvtype;
    const float par[6] = {p1, static_cast<float>(p2), p3, p4, p5, p6};
    std::copy(par, par + 6, kv_par);
    dual_min_ = true;  // a blast-loaded beam carries detailing steel in its compression zone
    Ini(con, bar, stirrup, seis, as_t, as_c);
}

void PJ_BEAM_KV::Ini_QiangBan(int con, int bar, int stirrup, int seis, int as_t, int as_c, int type, float adjust,
                              int steam_flag, int kvtype, float beta_in, int p2, float p3, float p4, float p5,
                              float p6) {
    beam_type = type;
    span = 0.0f;  // a strip has no beam span to reduce its shear for
    shear_adjust = adjust > 0 ? adjust : 1.0f;
    steam = steam_flag;
    kv_type = kvtype;
    beta = beta_in > 0.0001f ? beta_in : 1.0f;
    const float par[6] = {beta, static_cast<float>(p2), p3, p4, p5, p6};
    std::copy(par, par + 6, kv_par);
    dual_min_ = true;  // both faces of a blast-loaded slab or wall keep their minimum steel
    Ini(con, bar, stirrup, seis, as_t, as_c);
}

void PJ_BEAM_KV::Ini_Liang_As(const PJ_BEAM_KV& like, float height, float span_m) {
    *this = like;
    h = height;
    span = span_m;
}

void PJ_BEAM_KV::set_value(float M_in, float V_in, float T_in, float b_in, float h_in, int pos, float zeta_in, int) {
    M = M_in;
    V = V_in;
    T = T_in;
    b = b_in;
    h = h_in;
    position = pos;
    zeta = zeta_in;
}

void PJ_BEAM_KV::default_min_PJ() {
    if (!mat.ok) return;
    if (dynamic) {
        // GB 50038-2005 table 4.11.7: tension steel of a member in bending (one
        // side of an eccentrically loaded one) 0.25 % for C25-C35, 0.30 % for
        // C40-C55, 0.35 % for C60-C80. Compression zone of a member in bending:
        // not less than the tension minimum (4.11.8).
        float r = 0.0025f;
        if (con_grade >= 60) r = 0.0035f;
        else if (con_grade >= 40) r = 0.0030f;
        min_PJ[0] = r;
        min_PJ[1] = dual_min_ ? r : 0.0f;
    } else {
        // GB 50010 (2010 8.5.1, 2002 9.5.1): max(0.2 %, 45·ft/fy %).
        min_PJ[0] = std::max(0.002f, 0.45f * mat.ft / mat.fy);
        min_PJ[1] = 0.0f;
    }
    // Stirrups of a beam whose shear exceeds the concrete's part:
    // ρsv ≥ 0.24·ft/fyv (2010 9.2.9, 2002 10.2.10).
    min_PJ[2] = 0.24f * ft / fyv;
}

void PJ_BEAM_KV::default_max_PJ() {
    // Tension steel of a doubly reinforced section: at most 2.5 % (GB 50010-2010
    // 11.3.7); beyond it the section is to be enlarged.
    max_PJ = 0.025f;
}

void PJ_BEAM_KV::KV_SJ_max_PJ() { default_max_PJ(); }

void PJ_BEAM_KV::Set_min_PJ(float tension, float compression, float stirrup) {
    if (tension >= 0) min_PJ[0] = tension;
    if (compression >= 0) min_PJ[1] = compression;
    if (stirrup >= 0) min_PJ[2] = stirrup;
}

void PJ_BEAM_KV::Ini_CJCX() {
    for (int i = 0; i < 3; ++i) {
        flag[i] = 0;
        message[i].clear();
    }
    m_nCJCX = 0;
    m_nGZPJ = 0;
    no_result = 0;
}

void PJ_BEAM_KV::SetFlag(int i, std::string_view text) {
    flag[i] = 1;
    message[i].assign(text);
    if (i == 0) m_nCJCX = 1;
    if (i == 2) m_nGZPJ = 1;
}

int PJ_BEAM_KV::if_CJCX() { return flag[0] ? 1 : 0; }

int PJ_BEAM_KV::if_GZPJ() { return flag[2] ? 1 : 0; }

void PJ_BEAM_KV::Out_CJCX(std::FILE* fp) {
    if (!fp) return;
    std::string text;
    Out_CJCX(text);
    std::fputs(text.c_str(), fp);
}

void PJ_BEAM_KV::Out_CJCX(std::string& out) const {
    for (int i = 0; i < 2; ++i)
        if (flag[i]) ((out += "      ------  ") += message[i]) += '\n';
}

void PJ_BEAM_KV::Out_GZPJ(std::FILE* fp) {
    if (fp && flag[2]) std::fprintf(fp, "      ------  %s\n", message[2].c_str());
}

bool PJ_BEAM_KV::Prepare() {
    Ini_CJCX();
    if (!mat.ok) {
        SetFlag(0, mat.error.empty() ? "材料强度错误" : mat.error);
        no_result = 1;
        return false;
    }
    // A cover below zero would put the steel outside the concrete.
    if (b <= 0 || h <= 0 || as < 0 || as1 < 0 || H0() <= 0) {
        SetFlag(0, "截面尺寸错误 !");
        no_result = 1;
        return false;
    }
    return true;
}

void PJ_BEAM_KV::ApplyMinimum(float area_base) {
    const float amin = min_PJ[0] * area_base;
    if (As < amin) {
        As = amin;
        SetFlag(2, "按最小配筋率配筋");
    }
    const float amin1 = min_PJ[1] * area_base;
    if (As1 < amin1) As1 = amin1;
}

bool PJ_BEAM_KV::StartBending() {
    As = As1 = 0;
    xi = 0;
    if (Prepare()) return true;
    As = As1 = -1;
    return false;
}

float PJ_BEAM_KV::SingleXi(float h0) const {
    // Rectangular section, single reinforcement (GB 50010-2010 6.2.10, 2002 7.2.1):
    // αs = M/(α1·fc·b·h0²), ξ = 1 - sqrt(1 - 2αs), As = α1·fc·b·ξ·h0/fy. A moment the
    // concrete cannot carry at all gives ξ = 2, above every limit.
    const float alpha_s = std::fabs(M) / (alpha1 * fc * b * h0 * h0);
    const float root = 1.0f - 2.0f * alpha_s;
    return root > 0 ? 1.0f - std::sqrt(root) : 2.0f;
}

int PJ_BEAM_KV::Bent_DJ() {
    if (!StartBending()) return 0;
    if (IsCorbel()) return CorbelBending();
    const float h0 = H0();
    const float x = SingleXi(h0);
    if (x > xi_b) {
        return OverReinforced(x, "相对受压区高度ξ > ξb, 超筋 !");
    }
    xi = x;
    As = alpha1 * fc * b * xi * h0 / fy;
    As1 = 0;
    const float amin = min_PJ[0] * b * h;
    if (As < amin) {
        As = amin;
        SetFlag(2, "按最小配筋率配筋");
    }
    // Blast design: tension ratio above 1.5 % needs the ductility check of
    // GB 50038-2005 4.10.
    if (dynamic && As / (b * h0) > 0.015f) SetFlag(1, "受拉钢筋配筋率大于1.5% !");
    m_VarOut.SetNumber("Wan.Ksai", xi);
    m_VarOut.SetNumber("Wan.As", As);
    m_VarOut.SetNumber("Wan.As1", As1);
    return 1;
}

int PJ_BEAM_KV::OverReinforced(float x, std::string_view why) {
    xi = x;
    m_VarOut.SetNumber("Wan.Ksai", xi);
    SetFlag(0, why);
    As = As1 = -1;
    return 0;
}

bool PJ_BEAM_KV::CompressionSteelAtXiB(float width, float moment, float h0) {
    // GB 50010-2010 6.2.10, 2002 7.2.1:
    // As' = (M - α1·fc·b·h0²·ξb(1 - 0.5ξb)) / (fy'·(h0 - as')).
    const float arm = h0 - as1;
    if (arm <= 0) {
        SetFlag(0, "截面尺寸错误 !");
        no_result = 1;
        As = As1 = -1;
        return false;
    }
    xi = xi_b;
    As1 = (moment - alpha1 * fc * width * h0 * h0 * xi_b * (1.0f - 0.5f * xi_b)) / (fyc * arm);
    return true;
}

int PJ_BEAM_KV::Bent_SJ() {
    if (!StartBending()) return 0;
    const float h0 = H0();
    const float m = std::fabs(M);
    const float x = SingleXi(h0);
    if (x <= xi_b) {
        xi = x;
        As = alpha1 * fc * b * xi * h0 / fy;
        As1 = 0;
    } else {
        // Double reinforcement with ξ = ξb: As = (α1·fc·b·ξb·h0 + fy'·As') / fy.
        if (!CompressionSteelAtXiB(b, m, h0)) return 0;
        As = (alpha1 * fc * b * xi_b * h0 + fyc * As1) / fy;
        if (As > max_PJ * b * h0) return OverReinforced(xi, "受拉钢筋配筋率超过最大配筋率, 超筋 !");
    }
    ApplyMinimum(b * h);
    if (dynamic && As / (b * h0) > 0.015f) SetFlag(1, "受拉钢筋配筋率大于1.5% !");
    m_VarOut.SetNumber("Wan.Ksai", xi);
    m_VarOut.SetNumber("Wan.As", As);
    m_VarOut.SetNumber("Wan.As1", As1);
    return 1;
}

float PJ_BEAM_KV::ConcreteShear(float width, float h0) const {
    float vc;
    if (beam_type == 2) {
        // Plate without stirrups (GB 50010-2010 6.3.3, 2002 7.5.3):
        // 0.7·βh·ft·b·h0, βh = (800/h0)^(1/4) with h0 taken between 800 and 2000.
        const float hh = std::clamp(h0, 800.0f, 2000.0f);
        const float beta_h = std::pow(800.0f / hh, 0.25f);
        vc = 0.7f * beta_h * ft * width * h0 * beta;
    } else {
        // Member under general load (2010 6.3.4, 2002 7.5.4): 0.7·ft·b·h0, times
        // ψ1 for a slender blast-loaded beam.
        vc = 0.7f * SpanDepthFactor(h0) * ft * width * h0;
    }
    return vc * shear_adjust;
}

float PJ_BEAM_KV::SpanDepthFactor(float h0) const {
    // GB 50038-2005 4.10.5: a beam under the uniform equivalent-static blast load
    // keeps less of its concrete shear resistance the more slender it is:
    // V ≤ 0.7·ψ1·ftd·b·h0 + 1.25·fyd·Asv/s·h0, ψ1 = 1 - (l/h0 - 8)/15 for
    // l/h0 > 8, not below 0.6 (from l/h0 = 14 on). The stirrup term follows the
    // edition: the 2010 one drops the 1.25. Strips (no span) and door-frame
    // walls (protective type 1, loaded by the door's reactions rather than
    // uniformly) are not such beams.
    if (!dynamic || beam_type == 2 || kv_type != 0 || span <= 0 || h0 <= 0) return 1.0f;
    const float ratio = span * 1000.0f / h0;
    if (ratio <= 8.0f) return 1.0f;
    return std::max(0.6f, 1.0f - (ratio - 8.0f) / 15.0f);
}

int PJ_BEAM_KV::Sheer() {
    Asv = 0;
    m_VarOut.Set("JianNiu.No_Av", "0");
    for (const char* name : {"JianNiu.RTF.JieMian", "JianNiu.RTF.No_Av1", "JianNiu.RTF.No_Av2", "JianNiu.RTF.Av0",
                             "JianNiu.RTF.Av1", "JianNiu.RTF.Av2", "JianNiu.RTF.Av3"})
        m_VarRtf.Set(name, "");
    if (!Prepare()) return 0;
    if (IsCorbel()) return CorbelShear();
    const float h0 = H0();
    const float v = std::fabs(V);
    const float kfac = StrutFactor(h0, b);
    const float vmax = kfac * mat.beta_c * fc * b * h0;
    m_VarRtf.SetF("JianNiu.RTF.JieMian", "V = %.1f kN %s %.2f·βc·fc·b·h0 = %.2f×%.2f×%.2f×%.0f×%.0f = %.1f kN",
                  v / 1000, v <= vmax ? "≤" : ">", kfac, kfac, mat.beta_c, fc, b, h0, vmax / 1000);
    if (v > vmax) SetFlag(0, "截面尺寸不满足抗剪要求 !");

    const float vc = ConcreteShear(b, h0);
    if (beam_type == 2) {
        const float hh = std::clamp(h0, 800.0f, 2000.0f);
        m_VarRtf.SetF("JianNiu.RTF.No_Av1", "Vc = 0.7·βh·ft·b·h0 = 0.7×%.3f×%.3f×%.0f×%.0f = %.1f kN",
                      std::pow(800.0f / hh, 0.25f), ft * beta * shear_adjust, b, h0, vc / 1000);
    } else if (const float psi1 = SpanDepthFactor(h0); psi1 < 1.0f) {
        m_VarRtf.SetF("JianNiu.RTF.No_Av1",
                      "Vc = 0.7·ψ1·ft·b·h0 = 0.7×%.3f×%.3f×%.0f×%.0f = %.1f kN "
                      "(l/h0 = %.2f, ψ1 = 1 - (l/h0 - 8)/15 ≥ 0.6)",
                      psi1, ft * shear_adjust, b, h0, vc / 1000, span * 1000.0f / h0);
    } else {
        m_VarRtf.SetF("JianNiu.RTF.No_Av1", "Vc = 0.7·ft·b·h0 = 0.7×%.3f×%.0f×%.0f = %.1f kN", ft * shear_adjust, b,
                      h0, vc / 1000);
    }
    if (v <= vc) {
        m_VarRtf.SetF("JianNiu.RTF.No_Av2", "V = %.1f kN ≤ Vc, 不需配抗剪钢筋", v / 1000);
    } else {
        m_VarRtf.SetF("JianNiu.RTF.No_Av2", "V = %.1f kN > Vc, 需配抗剪钢筋", v / 1000);
        m_VarOut.Set("JianNiu.No_Av", "1");
        // Stirrups for the rest: Asv/s = (V - Vc) / (k·fyv·h0).
        const float k = StirrupTermFactor();
        Asv = (v - vc) / (k * fyv * h0);
        const float avmin = min_PJ[2] * b;
        m_VarRtf.SetF("JianNiu.RTF.Av0", "Asv/s = (V - Vc)/(%.2f·fyv·h0) = (%.1f - %.1f)×1000/(%.2f×%.0f×%.0f)", k,
                      v / 1000, vc / 1000, k, fyv, h0);
        m_VarRtf.SetF("JianNiu.RTF.Av1", "      = %.4f (mm^2/mm)", Asv);
        m_VarRtf.SetF("JianNiu.RTF.Av2", "最小配箍: ρsv,min·b = %.5f×%.0f = %.4f (mm^2/mm)", min_PJ[2], b, avmin);
        if (Asv < avmin) {
            Asv = avmin;
            SetFlag(2, "抗剪箍筋按最小配箍率配置");
        }
        m_VarRtf.SetF("JianNiu.RTF.Av3", "Asv/s = %.4f (mm^2/mm), 每米 %.0f (mm^2)", Asv, Asv * 1000);
    }
    m_VarOut.SetNumber("JianNiu.Asv", Asv);
    return 1;
}

int PJ_BEAM_KV::CorbelBending() {
    const float h0 = H0();
    const float qv = std::fabs(V) / b, a = kv_par[1], qh = kv_par[2] / b, q = kv_par[3] / b, z = kv_par[4];
    // The seat of an arched door that the resultant presses against near the
    // root needs no more than detailing steel.
    const bool seat = kv_par[0] >= 0.5f && z > 0 && q / z < 1.6f * fc;
    As = seat ? 0.0f : b * (qv * a / (0.85f * fy * h0) - 0.45f * qh / fy);
    As1 = 0;
    const float amin = min_PJ[0] * b * h;
    if (seat || !(As >= amin)) {
        As = amin;
        SetFlag(2, "按最小配筋率配筋");
    }
    m_VarOut.SetNumber("Wan.As", As);
    m_VarOut.SetNumber("Wan.As1", As1);
    return 1;
}

int PJ_BEAM_KV::CorbelShear() {
    // Height of the root: h ≥ a·k·(1 + sqrt(1 + 16/k))/4 + 50 with
    // k = qv²/(a·ftd·(0.8·qv + 0.4·qh)), written with w = a·k so that a = 0 needs
    // no division.
    const float qv = std::fabs(V) / b, a = kv_par[1], qh = kv_par[2] / b;
    const float w = qv * qv / (ft * (0.8f * qv + 0.4f * qh));
    const float need = (w + std::sqrt(w * w + 16.0f * a * w)) / 4.0f + 50.0f;
    if (!(w >= 0 && h >= need)) SetFlag(0, "牛腿截面高度不满足要求 !");
    // The ties of a corbel are detailing ties.
    Asv = min_PJ[2] * b;
    SetFlag(2, "抗剪箍筋按构造配置");
    m_VarOut.Set("JianNiu.No_Av", "1");
    m_VarOut.SetNumber("JianNiu.Asv", Asv);
    return 1;
}

int PJ_BEAM_KV::Sheer_Twist() {
    Ast = Ast1 = Asvt = 0;
    beta_t = 1.0f;
    combined = 0;
    if (!Prepare()) return 0;
    const float h0 = H0();
    const float v = std::fabs(V);
    const float t = std::fabs(T);
    const float bw = std::min(b, h), hw = std::max(b, h);
    // Plastic torsional modulus of a rectangle (GB 50010-2010 6.4.3):
    // Wt = b²(3h - b)/6 with b the shorter side.
    const float wt = bw * bw * (3.0f * hw - bw) / 6.0f;
    // Section limit (2010 6.4.1, 2002 7.6.1): V/(b·h0) + T/(0.8·Wt) ≤ 0.25·βc·fc.
    const float kfac = StrutFactor(h0, b);
    const float stress = v / (b * h0) + t / (0.8f * wt);
    if (stress > kfac * mat.beta_c * fc) SetFlag(0, "截面尺寸不满足剪扭要求 !");

    // Shear stirrups of the section alone.
    const float k = StirrupTermFactor();
    const float vc = ConcreteShear(b, h0);
    float asv_shear = v > vc ? (v - vc) / (k * fyv * h0) : 0.0f;

    if (t <= 0.175f * ft * wt) {
        // Torsion may be neglected (2010 6.4.12-2, 2002 7.6.11-2).
        Asvt = asv_shear;
        combined = 1;
        return 1;
    }
    // Shear neglected below 0.35·ft·b·h0 (2010 6.4.12-1); otherwise the reduction
    // of the concrete's torsional part βt = 1.5/(1 + 0.5·V·Wt/(T·b·h0)),
    // 0.5 ≤ βt ≤ 1.0 (2010 6.4.8-2, 2002 7.6.8-2), and the shear part
    // (1.5 - βt)·Vc keeps the span reduction of a slender blast-loaded beam, as
    // in shear alone.
    const bool shear_neglected = v <= 0.35f * ft * b * h0;
    if (shear_neglected) {
        beta_t = 1.0f;
        asv_shear = 0;
    } else {
        beta_t = std::clamp(1.5f / (1.0f + 0.5f * v * wt / (t * b * h0)), 0.5f, 1.0f);
        asv_shear = std::max(0.0f, (v - (1.5f - beta_t) * vc) / (k * fyv * h0));
    }
    // Torsion (2010 6.4.8-3, 2002 7.6.8-3): T ≤ βt·0.35·ft·Wt + 1.2·sqrt(ζ)·fyv·Ast1·Acor/s,
    // with 0.6 ≤ ζ ≤ 1.7. The code measures the core bcor × hcor to the inside
    // faces of the stirrups. Those touch the corner bars, whose centres lie at
    // as and as' from the faces; the bar size is not known here, so 20 mm
    // corner bars are assumed: the inside faces lie 10 mm nearer the faces than
    // the bar centres (but at least half of as from them). The sides take the
    // smaller of as and as' (a second tension layer does not move the side bars).
    const float z = std::clamp(zeta, 0.6f, 1.7f);
    auto to_stirrup = [](float centre) { return std::max(centre - 10.0f, 0.5f * centre); };
    const float bcor = b - 2.0f * to_stirrup(std::min(as, as1));
    const float hcor = h - to_stirrup(as) - to_stirrup(as1);
    if (bcor <= 0 || hcor <= 0) {
        SetFlag(0, "截面尺寸错误 !");
        no_result = 1;
        return 0;
    }
    const float acor = bcor * hcor, ucor = 2.0f * (bcor + hcor);
    Ast1 = std::max(0.0f, (t - beta_t * 0.35f * ft * wt) / (1.2f * std::sqrt(z) * fyv * acor));
    // Longitudinal torsion steel from ζ = fy·Astl·s/(fyv·Ast1·ucor) (6.4.4).
    Ast = z * fyv * Ast1 * ucor / fy;
    // Minimum torsion steel ρtl = 0.6·sqrt(T/(V·b))·ft/fy with T/(V·b) ≤ 2 (2010 9.2.5).
    const float ratio = v > 0 ? std::min(2.0f, t / (v * b)) : 2.0f;
    const float astl_min = 0.6f * std::sqrt(ratio) * ft / fy * b * h;
    if (Ast < astl_min) {
        Ast = astl_min;
        SetFlag(2, "抗扭纵筋按最小配筋率配置");
    }
    // Stirrups under shear and torsion: ρsv ≥ 0.28·ft/fyv (2010 9.2.10).
    const float svmin = 0.28f * ft / fyv * b;
    Asvt = asv_shear;
    if (Asvt + 2.0f * Ast1 < svmin) {
        Asvt = svmin - 2.0f * Ast1;
        SetFlag(2, "剪扭箍筋按最小配箍率配置");
    }
    m_VarOut.SetNumber("NiuJu.BetaT", beta_t);
    return 1;
}

void PJ_BEAM_I_KV::Ini_Liang(int con, int bar, int stirrup, int seis, int as_t, int as_c, int kind_in, float height,
                             float span_m, float adjust, int steam_flag) {
    PJ_BEAM_KV::Ini_Liang(con, bar, stirrup, seis, as_t, as_c, 0, height, span_m, adjust, steam_flag, 0, 1.0f, 1,
                          1.0f, 1.0f, 1.0f, 1.0f);
    kind = kind_in;
}

void PJ_BEAM_I_KV::set_value(float M_in, float V_in, float T_in, float b_in, float h_in, float bf1_in,
                             float hf1_in, float bf_in, float hf_in, int pos, float zeta_in, int reserved) {
    PJ_BEAM_KV::set_value(M_in, V_in, T_in, b_in, h_in, pos, zeta_in, reserved);
    bf1 = bf1_in;
    hf1 = hf1_in;
    bf = bf_in;
    hf = hf_in;
}

int PJ_BEAM_I_KV::Bent_DJ() { return Bent(false); }

int PJ_BEAM_I_KV::Bent_SJ() { return Bent(true); }

int PJ_BEAM_I_KV::Bent(bool doubly) {
    zone = 0;
    flange_moment = 0;
    if (!StartBending()) return 0;
    const float h0 = H0();
    const float m = std::fabs(M);
    const float tf = std::min(std::max(hf1, 0.0f), h);
    const float wf = tf > 0 ? std::max(bf1, b) : b;
    // Flanged section (GB 50010-2010 6.2.11, 2002 7.2.2): the compression zone
    // stays in the flange when M ≤ α1·fc·bf'·hf'·(h0 - hf'/2); it is then a
    // rectangle of width bf'. Otherwise the overhangs carry
    // α1·fc·(bf' - b)·hf' at the flange's mid-depth and the web the rest as a
    // rectangle b × h. A flange deeper than ξb·h0 holds the whole zone of a
    // doubly reinforced section, which stops at ξb·h0.
    flange_moment = alpha1 * fc * wf * tf * (h0 - 0.5f * tf);
    const bool in_flange = m <= flange_moment || wf <= b || (doubly && tf >= xi_b * h0);
    zone = wf <= b ? 0 : in_flange ? 1 : 2;
    // The zone's rectangle, the overhangs' force (N) and the moment left to the rectangle.
    const float width = in_flange ? wf : b;
    const float overhang = in_flange ? 0.0f : alpha1 * fc * (wf - b) * tf;
    const float mz = in_flange ? m : m - overhang * (h0 - 0.5f * tf);
    const float alpha_s = mz / (alpha1 * fc * width * h0 * h0);
    const float root = 1.0f - 2.0f * alpha_s;
    const float x = root > 0 ? 1.0f - std::sqrt(root) : 2.0f;
    // The steel the zone's rectangle balances: its ratio is the rectangle's.
    float zone_steel;
    if (x <= xi_b) {
        xi = x;
        As = (alpha1 * fc * width * x * h0 + overhang) / fy;
        As1 = 0;
        zone_steel = alpha1 * fc * width * x * h0 / fy;
    } else if (!doubly) {
        return OverReinforced(x, "相对受压区高度ξ > ξb, 超筋 !");
    } else {
        // Compression steel with ξ = ξb, as in a rectangle of the zone's width.
        if (!CompressionSteelAtXiB(width, mz, h0)) return 0;
        As = (alpha1 * fc * width * xi_b * h0 + overhang + fyc * As1) / fy;
        zone_steel = (alpha1 * fc * width * xi_b * h0 + fyc * As1) / fy;
        if (zone_steel > max_PJ * width * h0) return OverReinforced(xi, "受拉钢筋配筋率超过最大配筋率, 超筋 !");
    }
    m_VarOut.SetNumber("Wan.Ksai", xi);
    // Least steel on the section less its compression flange's overhangs
    // (GB 50010-2010 8.5.1 note, 2002 9.5.1 note; GB 50038-2005 4.11.7 note):
    // the web b·h and the tension flange's overhangs.
    const float base = b * h + std::max(0.0f, bf - b) * std::max(0.0f, hf);
    if (doubly) {
        ApplyMinimum(base);
    } else if (As < min_PJ[0] * base) {
        As = min_PJ[0] * base;
        SetFlag(2, "按最小配筋率配筋");
    }
    // The ductility the ratio stands for is the zone's: x/h0 of its rectangle.
    if (dynamic && zone_steel / (width * h0) > 0.015f) SetFlag(1, "受拉钢筋配筋率大于1.5% !");
    m_VarOut.SetNumber("Wan.As", As);
    m_VarOut.SetNumber("Wan.As1", As1);
    return 1;
}
