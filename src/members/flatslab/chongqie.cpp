/*
 * Checks the punching shear of a flat-slab unit at its column, with or without a cap, under two
 * editions: the older one with ft, and the civil-defence one with ftd and βh. A record of 21
 * comma-separated fields is parsed, checked against its ranges by chongqie_data_check and taken
 * only when whole and accepted. chongqie_checks turns the record, through Take, into one or two
 * ChongQieCheck bases (cases A to F), and VerdictOld or VerdictNew prints each verdict. Every
 * entry point runs the data check first and writes its answer or the check's message. The record
 * also draws a plan and an elevation sketch.
 */
#include "members/flatslab/chongqie.h"

#include <string>

#include "base/error.h"
#include "base/write_error.h"
#include "base/globals.h"
#include "base/interp.h"
#include "base/jsdata.h"
#include "base/textio.h"
#include "codes/guifan.h"
#include "codes/gradefit.h"
#include "codes/material.h"
#include "drawing/base_sgt.h"
#include "members/flatslab/ranges.h"

namespace {

// The longest punching line that ReadLine takes as text.
constexpr int kLineBytes = 590;
// The field order is the one ParseLine scans and WriteLine writes; the written line adds only the
// newline.
constexpr const char* kLineFormat = "%d,%d,%d,%d,%d,%d,%d,%f,%f,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d";
// "nan", "inf" and values past the float range scan as numbers; so does one
// that "%f" would write past the line.
constexpr double kReach = 1e16;
constexpr float kPi = 3.1415927f;
// π/4, so that a round base of diameter P has the area kPi/4·P².
constexpr float kQuarterPi = 0.7853982f;

// ---- the punching base ------------------------------------------------------

struct Inputs {
    // h0 is the slab's effective depth and hc the depth through the cap. q is the load in N/mm²:
    // m_fLoad is kN/m², and 1 kN/m² is 0.001 N/mm². F1 therefore comes out in N, and the verdicts
    // divide it by 1000 to print kN.
    float h, as, tc, h0, hc, q, Lb, Lh, colB, colH, colD, capB, capH, capD, c;
};

// For example, h = 200, as = 20 and tc = 100 give h0 = 180 and hc = 280, and a load of 10 kN/m²
// gives q = 0.01. c, the offset of the cap edge, is as in the civil edition and as + 10 in the
// older one.
Inputs Take(const CHONGQIE_JS_STRUCT& r, bool civil) {
    Inputs in{};
    in.h = static_cast<float>(r.m_nSlabThick);
    in.as = r.m_fAs;
    in.tc = static_cast<float>(r.m_nCapThick);
    in.h0 = in.h - in.as;
    in.hc = in.h0 + in.tc;
    in.q = r.m_fLoad / 1000.0f;
    in.Lb = static_cast<float>(r.m_nSlabWidth);
    in.Lh = static_cast<float>(r.m_nSlabLength);
    in.colB = static_cast<float>(r.m_nColB);
    in.colH = static_cast<float>(r.m_nColH);
    in.colD = static_cast<float>(r.m_nColD);
    in.capB = static_cast<float>(r.m_nCapB);
    in.capH = static_cast<float>(r.m_nCapH);
    in.capD = static_cast<float>(r.m_nCapD);
    in.c = civil ? in.as : in.as + 10.0f;
    return in;
}

// G = t·(s + P)/2, the term of one direction.
float Term(float t, float s, float P) { return t * (s + P) / 2; }

// A is the base area, and F1 is the load on the rest of the unit, (Lb·Lh − A)·q. X sums four
// trapezoids, so it is Um·h0. With a 400 column and h0 = 180, P = 760 and G = 180·(400 + 760)/2 =
// 104400. X is then 417600, equal to 4·(400 + 180)·180.
ChongQieCheck Rect(const Inputs& in, char kase, bool cap, float PB, float GB, float PH, float GH, float beta) {
    ChongQieCheck k;
    k.kase = kase;
    k.cap = cap;
    k.P_B = PB;
    k.P_H = PH;
    k.A = PB * PH;
    k.X = 2 * (GB + GH);
    k.F1 = (in.Lb * in.Lh - k.A) * in.q;
    k.betaH = beta;
    return k;
}

// A rectangular base of direction terms t·(s + P)/2, limited to the slab unit
// first where `clip`.
ChongQieCheck RectBase(const Inputs& in, char kase, bool cap, bool clip, float PB, float tB, float sB, float PH,
                       float tH, float sH, float beta) {
    // Clipping keeps the base inside the unit, so that A never exceeds Lb·Lh in that direction.
    if (clip) {
        if (PB > in.Lb) PB = in.Lb;
        if (PH > in.Lh) PH = in.Lh;
    }
    return Rect(in, kase, cap, PB, Term(tB, sB, PB), PH, Term(tH, sH, PH), beta);
}

// P stands for both directions, so reports show the diameter as P_B and P_H.
ChongQieCheck Round(const Inputs& in, char kase, bool cap, float P, float X, float beta) {
    ChongQieCheck k;
    k.kase = kase;
    k.cap = cap;
    k.P_B = k.P_H = P;
    k.A = kQuarterPi * P * P;
    k.X = X;
    k.F1 = (in.Lb * in.Lh - k.A) * in.q;
    k.betaH = beta;
    return k;
}

// A round base of diameter P with X = π·t·(s + P)/2, limited to Lb and then Lh where `clip`.
ChongQieCheck RoundBase(const Inputs& in, char kase, bool cap, bool clip, float P, float t, float s, float beta) {
    if (clip) {
        if (P > in.Lb) P = in.Lb;
        if (P > in.Lh) P = in.Lh;
    }
    // X is the mean circumference π·(s + P)/2 times the depth t.
    return Round(in, kase, cap, P, kPi * t * (s + P) / 2, beta);
}

// Case C: a direction's class by its cap side. A side of exactly col + 2·h0
// counts as narrow.
enum class Width { Wide, Middle, Narrow };
// With a 400 column, h0 = 180 and hc = 280: a cap of 960 or more is Wide, a cap above 760 and
// below 960 is Middle, and anything up to 760 is Narrow.
Width Classify(float col, float cap, const Inputs& in) {
    if (cap >= col + 2 * in.hc) return Width::Wide;
    if (cap > col + 2 * in.h0) return Width::Middle;
    return Width::Narrow;
}

// Each of the nine pairs of direction classes has its own base. Every pair takes βh of the slab
// plus the cap, except Narrow in both directions, which falls to the last line.
ChongQieCheck CaseC(const Inputs& in) {
    const Width b = Classify(in.colB, in.capB, in);
    const Width hh = Classify(in.colH, in.capH, in);
    const float bThick = chongqie_beta_h(in.h + in.tc);
    // R is the cap side less the edge offset c on both faces, and u is how far that side reaches
    // beyond the column.
    const float RB = in.capB - 2 * in.c, uB = RB - in.colB;
    const float RH = in.capH - 2 * in.c, uH = RH - in.colH;
    const float wB = in.colB + 2 * in.hc, wH = in.colH + 2 * in.hc;
    const float h0 = in.h0;
    using W = Width;
    // Both directions reach col + 2·hc inside the cap: a plain base around the column, with
    // trapezoids of depth hc.
    if (b == W::Wide && hh == W::Wide)
        return Rect(in, 'C', false, wB, in.hc * (in.colB + wB) / 2, wH, in.hc * (in.colH + wH) / 2, bThick);
    if (b == W::Middle && hh == W::Wide)
        return Rect(in, 'C', false, RB, (in.colB + 2 * in.hc - RB) * RB / 2 + uB * (2 * in.colB + uB) / 4, wH,
                    uB * (2 * in.colH + uB) / 4, bThick);
    if (b == W::Wide && hh == W::Middle)
        return Rect(in, 'C', false, wB, uH * (2 * in.colB + uH) / 4, RH,
                    (in.colH + 2 * in.hc - RH) * RH / 2 + uH * (2 * in.colH + uH) / 4, bThick);
    if (b == W::Narrow && hh == W::Wide)
        return Rect(in, 'C', false, in.capB, h0 * (in.colB + h0) + in.capB * (in.colB + 2 * in.hc - in.capB) / 2, wH,
                    h0 * (in.colH + h0), bThick);
    if (b == W::Wide && hh == W::Narrow)
        return Rect(in, 'C', false, wB, h0 * (in.colB + h0), in.capH,
                    h0 * (in.colH + h0) + in.capH * (in.colH + 2 * in.hc - in.capH) / 2, bThick);
    // Narrow and Middle directions that do not meet a Wide one use the column plus 2·h0.
    const float nB = in.colB + 2 * h0, nH = in.colH + 2 * h0;
    if (b == W::Middle && hh == W::Narrow)
        return Rect(in, 'C', false, nB, h0 * (in.colB + nB) / 2, nH,
                    (in.capB - nB) / 2 * in.capH + h0 * (in.colH + nH) / 2, bThick);
    if (b == W::Narrow && hh == W::Middle)
        return Rect(in, 'C', false, nB, (in.capH - nH) / 2 * in.capB + h0 * (in.colB + nB) / 2, nH,
                    h0 * (in.colH + nH) / 2, bThick);
    if (b == W::Middle && hh == W::Middle) {
        // t is the reach from a column face to the cap edge less c.
        const float tB = (in.capB - in.colB) / 2 - in.c;
        const float tH = (in.capH - in.colH) / 2 - in.c;
        if (tH <= tB)
            return Rect(in, 'C', false, in.capB, tH * (in.colB + tH), in.capH,
                        (tB - tH) * in.capH + tH * (in.colH + tH), bThick);
        // The shorter reach of B bounds the base: it keeps the column's depth.
        return Rect(in, 'C', false, in.capB, (tH - tB) * in.capB + tB * (in.colB + tB), in.colH,
                    tB * (in.colH + tB), bThick);
    }
    // Narrow in both directions: the base lies outside the cap, and βh is taken from the slab
    // thickness alone.
    return Rect(in, 'C', false, nB, h0 * (in.colB + nB) / 2, nH, h0 * (in.colH + nH) / 2, chongqie_beta_h(in.h));
}

// ---- the strengths ----------------------------------------------------------

float Ft(const CHONGQIE_JS_STRUCT& r) {
    Con_Prop p{};
    // p starts zeroed, so whatever get_rc_property leaves unset reads as 0.
    get_rc_property(r.m_nConGrade, &p);
    return p.ft;
}

// fy of the stirrup grade; an unknown grade is told (210) and takes `fallback`.
float Fy(const CHONGQIE_JS_STRUCT& r, float fallback) {
    Rein_Prop p{};
    get_rein_property(r.m_nStirrupGrade, &p);
    // A grade that gives no positive fy is reported through tell_error, and the design goes on
    // with the caller's fallback: 310 in the older edition and 240 in the civil one.
    if (p.fy > 0) return p.fy;
    tell_error(kv::err::kDesignError, "Reinforce property error in PJ!");
    return fallback;
}

// ---- the verdicts -----------------------------------------------------------

const char* Blanks(int n) {
    // Returns a pointer to the last n of 16 spaces, so n must be 0 to 16. The string is built once
    // and outlives every call.
    static const std::string blanks(16, ' ');
    return blanks.c_str() + 16 - n;
}

void Line(std::FILE* fp, int blanks, const char* text) { fprintf_gbk(fp, "%s%s", Blanks(blanks), text); }

// Without stirrups, the slab must carry F1 within 0.6·ft·X. With stirrups, 0.9·ft·X bounds the
// thickness, and steel is needed beyond 0.3·ft·X. Cap checks and case E indent by 7 blanks, the
// others by 6.
void VerdictOld(const ChongQieCheck& k, const CHONGQIE_JS_STRUCT& r, float ft, float fy, std::FILE* fp) {
    const bool cap = k.cap, e = k.kase == 'E';
    const char* who = cap ? "柱帽" : "柱";
    if (r.m_nStirrup == 0) {
        const float K = 0.6f * ft * k.X;
        if (k.F1 > K) {
            fprintf_gbk(fp, "      板对%s的抗冲切不能满足要求 ！\n", who);
            fprintf_gbk(fp, "      冲切力F1 = % .2f(kN) > 0.60*ft*Um*h0 = %.2f(kN)\n", k.F1 / 1000, K / 1000);
        } else {
            fprintf_gbk(fp, "%s冲切力F1 = % .2f(kN) \n", Blanks(cap || e ? 7 : 6), k.F1 / 1000);
            fprintf_gbk(fp, "       板对%s的抗冲切力为: %.2f(kN) \n", who, K / 1000);
        }
        return;
    }
    const float K = 0.3f * ft * k.X;
    const float L = 0.9f * ft * k.X;
    if (k.F1 > L) {
        if (cap) Line(fp, 6, "板的厚度不足，不能满足对柱帽的抗冲切最小厚度要求 ！\n");
        else if (e) Line(fp, 6, "板的厚度不足，不能满足对柱的抗冲切最小厚度要求 ！\n");
        else Line(fp, 6, "板的厚度不足，不能满足对柱抗冲切的最小厚度要求 ！\n");
        fprintf_gbk(fp, "      冲切力F1 = % .2f(kN) > 0.90*ft*Um*h0 = %.2f(kN)\n", k.F1 / 1000, L / 1000);
        return;
    }
    // Case D prints F1 after the steel line instead of before it.
    auto f1Line = [&] { fprintf_gbk(fp, "%s冲切力F1 = % .2f(kN) \n", Blanks(cap || e ? 7 : 6), k.F1 / 1000); };
    if (k.kase != 'D') f1Line();
    if (k.F1 > K) {
        // This is the area per side (a quarter of the excess) per millimetre of spacing, times
        // 1000 to give mm²/m. For example, F1 − K = 200000 N, fy = 210 and a spacing of 200 give
        // 50000/210/0.8/200·1000 ≈ 1488.
        const float avs = (k.F1 - K) * 0.25f / fy / 0.8f / static_cast<float>(r.m_nStirrupSpacing) * 1000;
        fprintf_gbk(fp, "%s%s每侧配置箍筋的数量Av/s为: %.0f(mm^2/m)\n", Blanks(cap || e ? 7 : 6), who, avs);
    } else if (!cap) {
        Line(fp, 6, "板对柱的抗冲切能满足要求, 不需要配筋\n");
    } else if (k.kase == 'A') {
        Line(fp, 6, "板对柱帽的抗冲切能满足要求, 柱帽外侧不需要配筋\n");
    } else {
        Line(fp, 6, "板对柱帽的抗冲切能满足要求, 不需要配筋\n");
    }
    if (k.kase == 'D') f1Line();
}

// Prints the minimum stirrup area 0.2·Um·h0·ftd/fyd. Only the layout varies by case: two decimals
// for case B and the cap check of case A, one line for C and D, and 7 blanks for F.
void Constructive(const ChongQieCheck& k, float avc, std::FILE* fp) {
    switch (k.kase) {
    case 'A':
        if (k.cap) {
            Line(fp, 6, "整个柱帽外侧板内需要构造箍筋面积Av为：\n");
            fprintf_gbk(fp, "%s0.2*Um*h0*ftd/fyd = %.2f(mm^2)\n", Blanks(12), avc);
        } else {
            Line(fp, 6, "板内构造箍筋总面积Av为：\n");
            fprintf_gbk(fp, "%s0.2*Um*h0*ftd/fyd = %.0f(mm^2)\n", Blanks(13), avc);
        }
        break;
    case 'B':
        Line(fp, 6, "板内需要构造箍筋总面积Av为：\n");
        fprintf_gbk(fp, "%s0.2*Um*h0*ftd/fyd = %.2f(mm^2)\n", Blanks(12), avc);
        break;
    case 'C':
    case 'D':
        fprintf_gbk(fp, "      板内需要构造箍筋总面积Av为：0.2*Um*h0*ftd/fyd = %.0f(mm^2)\n", avc);
        break;
    default:
        Line(fp, k.kase == 'F' ? 7 : 6, "板内需要构造箍筋总面积Av为：\n");
        fprintf_gbk(fp, "%s0.2*Um*h0*ftd/fyd = %.0f(mm^2)\n", Blanks(12), avc);
        break;
    }
}

// Without stirrups, the limit is 0.7·βh·ftd·X. With stirrups, the thickness is bounded by
// 1.05·ftd·X and steel is designed beyond J. A reversed panel in case C or D takes 0.35·ftd·X and
// 0.8·fy; every other case takes 0.5·ftd·X and a fixed fyd of 240.
void VerdictNew(const ChongQieCheck& k, const CHONGQIE_JS_STRUCT& r, float ftd, float fy, std::FILE* fp) {
    const bool cap = k.cap;
    const char* who = cap ? "柱帽" : "柱";
    if (r.m_nStirrup == 0) {
        const float J = 0.7f * k.betaH * ftd * k.X;
        if (k.F1 > J) {
            fprintf_gbk(fp, "      板对%s的抗冲切不能满足要求 ！应考虑抗冲切配筋。\n", who);
            fprintf_gbk(fp, "      冲切力F1 = % .2f(kN) > 0.7*βh*ftd*Um*h0 = %.2f(kN)\n", k.F1 / 1000, J / 1000);
        } else {
            fprintf_gbk(fp, "      板对%s的抗冲切满足要求。\n", who);
            fprintf_gbk(fp, "      冲切力F1 = % .2f(kN) \n", k.F1 / 1000);
            fprintf_gbk(fp, "      板对%s的抗冲切力为: %.2f(kN) \n", who, J / 1000);
        }
        return;
    }
    const bool panel = (k.kase == 'C' || k.kase == 'D') && r.m_nReversedPanel != 0;
    const float fyd = 240.0f;
    float J, Av, Avc;
    if (panel) {
        J = 0.35f * ftd * k.X;
        Av = (k.F1 - J) * 0.25f / (0.8f * fy);
        Avc = 0.2f * ftd * k.X / fy;
    } else {
        J = 0.5f * ftd * k.X;
        // For example, ftd = 2, X = 400000 and F1 = 600000 give J = 400000 and Av =
        // 200000·0.25/240 ≈ 208 per side, 833 in all. Avc is 0.2·2·400000/240 ≈ 667, so no
        // constructive line is printed.
        Av = (k.F1 - J) * 0.25f / fyd;
        Avc = 0.2f * ftd * k.X / fyd;
    }
    const float K = 1.05f * ftd * k.X;
    if (k.F1 > K) {
        if (cap) Line(fp, 6, "板的厚度不足，不能满足对柱帽的抗冲切最小厚度要求 ！\n");
        else if (k.kase == 'E') Line(fp, 6, "板的厚度不足，不能满足对柱的抗冲切最小厚度要求 ！\n");
        else Line(fp, 6, "板的厚度不足，不能满足对柱抗冲切的最小厚度要求 ！\n");
        fprintf_gbk(fp, "      冲切力F1 = % .2f(kN) > 1.05*ftd*Um*h0 = %.2f(kN)\n", k.F1 / 1000, K / 1000);
        return;
    }
    fprintf_gbk(fp, "      冲切力F1 = % .2f(kN) \n", k.F1 / 1000);
    if (k.F1 > J) {
        fprintf_gbk(fp, "      %s每侧计算配置箍筋的数量Av为: %.0f(mm^2);   总配箍量为:%.0f(mm^2)\n", who, Av, 4 * Av);
    } else if (!cap) {
        Line(fp, 6, "板对柱的抗冲切能满足要求, 计算不需要配筋\n");
    } else if (k.kase == 'A') {
        Line(fp, 6, "板对柱帽的抗冲切能满足要求, 柱帽外侧计算不需要配筋\n");
    } else {
        Line(fp, 6, "板对柱帽的抗冲切能满足要求, 计算不需要配筋\n");
    }
    if (panel) Line(fp, 10, "[注：按反托板,根据人民防空工程设计规范GB50225-2005计算]\n");
    // When F1 ≤ J, Av is negative, so the constructive area is always printed then.
    if (4 * Av < Avc) Constructive(k, Avc, fp);
}

// Opens `path` for a new text, runs `write` on it and puts it in place.
template <typename Write>
int WriteTextFile(const std::string& path, Write write) {
    // The error code is cleared before each answer. The result is 1 whether or not the file opens;
    // a file that does not open gets no text.
    JS_ERROR_CODE = 0;
    std::FILE* fp = open_file(path.c_str(), "wt");
    if (!fp) return 1;
    write(fp);
    kv::CommitRunLines(fp, path);
    return 1;
}

std::string MessageBoxPath() { return G_strWorkPath + "Message.Box"; }

// Echoes the input. The civil edition names the concrete grade and the stirrup grade through _HNT
// and _GJ, where the older one prints numbers. The reversed-panel line appears only in the civil
// edition, for a cap turned up.
void Conditions(const CHONGQIE_JS_STRUCT& r, bool civil, std::FILE* fp) {
    const char* b5 = Blanks(5);
    if (civil)
        fprintf_gbk(fp, "%s砼强度等级:   %s     板面荷载(kN/m^2):     %.3f\n", b5, _HNT(r.m_nConGrade), r.m_fLoad);
    else
        fprintf_gbk(fp, "%s砼强度等级:   C%2d     板面荷载(kN/m^2):     %.3f\n", b5, r.m_nConGrade, r.m_fLoad);
    if (r.m_nSteam) fprintf_gbk(fp, "%s考虑蒸气养护或掺早强剂\n", b5);
    fprintf_gbk(fp, "%s板宽(mm):     %.0f      板长(mm):     %.0f      板厚(mm):     %.0f\n", b5,
                static_cast<float>(r.m_nSlabWidth), static_cast<float>(r.m_nSlabLength),
                static_cast<float>(r.m_nSlabThick));
    fprintf_gbk(fp, civil ? "%s配筋计算as(mm) :     %.0f\n" : "%s配筋计算as(mm)     %.0f\n", b5, r.m_fAs);
    const bool square = r.m_nSquareCol == 1;
    if (square)
        fprintf_gbk(fp, "%s柱宽(mm):     %.0f      柱高(mm):     %.0f\n", b5, static_cast<float>(r.m_nColB),
                    static_cast<float>(r.m_nColH));
    else
        fprintf_gbk(fp, "%s柱直径(mm):     %.0f\n", b5, static_cast<float>(r.m_nColD));
    if (r.m_nHasCap == 1) {
        if (square)
            fprintf_gbk(fp, "%s柱帽宽(mm):   %.0f      柱帽高(mm):   %.0f      柱帽厚(mm):     %.0f\n", b5,
                        static_cast<float>(r.m_nCapB), static_cast<float>(r.m_nCapH),
                        static_cast<float>(r.m_nCapThick));
        else
            fprintf_gbk(fp, "%s柱帽直径(mm):   %.0f      柱帽厚(mm):     %.0f\n", b5, static_cast<float>(r.m_nCapD),
                        static_cast<float>(r.m_nCapThick));
        if (r.m_nCapDown == 1) fprintf_gbk(fp, "%s柱帽下反\n", b5);
        else if (civil && r.m_nReversedPanel) fprintf_gbk(fp, "%s柱帽上反，按反托板计算。\n", b5);
        else fprintf_gbk(fp, "%s柱帽上反\n", b5);
    }
    if (r.m_nStirrup == 1) {
        fprintf_gbk(fp, "%s考虑配置箍筋\n", b5);
        if (civil)
            fprintf_gbk(fp, "%s箍筋级别:     %s\n", b5, _GJ(r.m_nStirrupGrade));
        else if (square)
            fprintf_gbk(fp, "%s箍筋级别:     %5d      箍筋间距(mm):     %.0f\n", b5, r.m_nStirrupGrade,
                        static_cast<float>(r.m_nStirrupSpacing));
        else
            fprintf_gbk(fp, "%s箍筋级别:     %d      箍筋间距(mm):     %.0f\n", b5, r.m_nStirrupGrade,
                        static_cast<float>(r.m_nStirrupSpacing));
    }
    std::fputs("\n", fp);
}

}  // namespace

// ---- the record -------------------------------------------------------------

void CHONGQIE_JS_STRUCT::SetDefaults() { *this = CHONGQIE_JS_STRUCT(); }

// Returns scan_fields' count, which ReadLine compares with 21.
int CHONGQIE_JS_STRUCT::ParseLine(const char* line) {
    return scan_fields(line, kLineFormat, &m_nSteam, &m_nStirrupGrade, &m_nStirrupSpacing, &m_nConGrade,
                       &m_nSlabWidth, &m_nSlabLength, &m_nSlabThick, &m_fLoad, &m_fAs, &m_nColB, &m_nColD, &m_nColH,
                       &m_nCapB, &m_nCapD, &m_nCapH, &m_nCapThick, &m_nStirrup, &m_nCapDown, &m_nHasCap,
                       &m_nSquareCol, &m_nReversedPanel);
}

// The nullptr keeps the stirrup grade without a range of its own. The bound check on the load and
// the cover runs even when the scan failed, so each fault is told; the result is true only when
// both pass.
bool CHONGQIE_JS_STRUCT::ReadLine(DataLines& lines) {
    namespace g = kv::flatslab::range;
    std::string line;
    if (!lines.Text(line, kLineBytes, "冲切验算数据")) return false;
    // The stirrup grade is a code, named by its place.
    bool ok = lines.Scanned(line, ParseLine(line.c_str()), 21,
                            {&g::kSteam, nullptr, &g::kStirrupSpacing, &g::kConGrade, &g::kUnitWidth, &g::kUnitLength,
                             &g::kUnitThickness, &g::kUnitLoad, &g::kUnitCover, &g::kColB, &g::kColD, &g::kColH,
                             &g::kCapB, &g::kCapD, &g::kCapH, &g::kCapThickness, &g::kStirrup, &g::kCapDown,
                             &g::kHasCap, &g::kSquareColumn, &g::kReversedPanel});
    ok &= lines.Finite({{&g::kUnitLoad, m_fLoad}, {&g::kUnitCover, m_fAs}}, kReach);
    return ok;
}

int CHONGQIE_JS_STRUCT::ReadLine(std::FILE* fp) {
    if (!fp) return 0;
    // The file has no marker: its first line is the punching line's.
    DataLines lines(fp, kLineBytes, 0);
    return ReadLine(lines) ? 1 : 0;
}

// With no file there is nothing to write, and the result is still 1.
int CHONGQIE_JS_STRUCT::WriteLine(std::FILE* fp) const {
    if (!fp) return 1;
    fprintf_kept(fp, "%d,%d,%d,%d,%d,%d,%d,%f,%f,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", m_nSteam, m_nStirrupGrade,
                 m_nStirrupSpacing, m_nConGrade, m_nSlabWidth, m_nSlabLength, m_nSlabThick, m_fLoad, m_fAs, m_nColB,
                 m_nColD, m_nColH, m_nCapB, m_nCapD, m_nCapH, m_nCapThick, m_nStirrup, m_nCapDown, m_nHasCap,
                 m_nSquareCol, m_nReversedPanel);
    return 1;
}

// ---- the check --------------------------------------------------------------

float chongqie_beta_h(float h) {
    // The factor is 1.0 up to 800 mm and 0.9 from 2000 mm, straight between. For example, 1400
    // gives 0.95.
    if (h <= 800) return 1.0f;
    if (h >= 2000) return 0.9f;
    const float xs[2] = {800.0f, 2000.0f};
    const float ys[2] = {1.0f, 0.9f};
    return liner_inter(xs, ys, 2, h);
}

// A cap turned down gives two checks: the column through the cap (cap false) and the cap on the
// slab (cap true), as case A when square and B when round. A cap turned up is case C or D, a bare
// column E or F, and each of these gives one check. Only cases C and D leave the base unclipped.
std::vector<ChongQieCheck> chongqie_checks(const CHONGQIE_JS_STRUCT& r, bool civil) {
    const Inputs in = Take(r, civil);
    const float bThin = chongqie_beta_h(in.h), bThick = chongqie_beta_h(in.h + in.tc);
    std::vector<ChongQieCheck> checks;
    const bool square = r.m_nSquareCol == 1;
    if (r.m_nHasCap == 1 && r.m_nCapDown == 1) {
        if (square) {
            // The column reaches through the cap thickness in a direction when col + 2·tc stays
            // within the cap. A 400 column with tc = 100 needs a cap of 600. Otherwise that
            // direction's base starts from the cap with depth h0. βh includes the cap if either
            // direction reaches.
            const bool reachB = in.colB + 2 * in.tc <= in.capB;
            const bool reachH = in.colH + 2 * in.tc <= in.capH;
            const float PB = reachB ? in.colB + 2 * in.hc : in.capB + 2 * in.h0;
            const float PH = reachH ? in.colH + 2 * in.hc : in.capH + 2 * in.h0;
            checks.push_back(RectBase(in, 'A', false, true, PB, reachB ? in.hc : in.h0, reachB ? in.colB : in.capB,
                                      PH, reachH ? in.hc : in.h0, reachH ? in.colH : in.capH,
                                      reachB || reachH ? bThick : bThin));
            checks.push_back(RectBase(in, 'A', true, true, in.capB + 2 * in.h0, in.h0, in.capB, in.capH + 2 * in.h0,
                                      in.h0, in.capH, bThin));
        } else {
            // The round counterpart of reachB: a cap narrower than colD + 2·tc bounds the base.
            if (in.colD + 2 * in.tc > in.capD)
                checks.push_back(RoundBase(in, 'B', false, true, in.capD + 2 * in.h0, in.h0, in.capD, bThin));
            else
                checks.push_back(RoundBase(in, 'B', false, true, in.colD + 2 * in.hc, in.hc, in.colD, bThick));
            checks.push_back(RoundBase(in, 'B', true, true, in.capD + 2 * in.h0, in.h0, in.capD, bThin));
        }
    } else if (r.m_nHasCap == 1) {
        if (square) {
            checks.push_back(CaseC(in));
        } else if (in.capD >= in.colD + 2 * in.hc) {
            checks.push_back(RoundBase(in, 'D', false, false, in.colD + 2 * in.hc, in.hc, in.colD, bThick));
        } else if (in.capD < in.colD + 2 * in.h0) {
            checks.push_back(RoundBase(in, 'D', false, false, in.colD + 2 * in.h0, in.h0, in.colD, bThin));
        } else {
            // X is the depth (P − colD)/2 times the mean circumference π·(colD + P)/2.
            const float P = in.capD - 2 * in.c;
            checks.push_back(Round(in, 'D', false, P, kPi * (P - in.colD) / 2 * (in.colD + P) / 2, bThick));
        }
    } else if (square) {
        checks.push_back(RectBase(in, 'E', false, true, in.colB + 2 * in.h0, in.h0, in.colB, in.colH + 2 * in.h0,
                                  in.h0, in.colH, bThin));
    } else {
        checks.push_back(RoundBase(in, 'F', false, true, in.colD + 2 * in.h0, in.h0, in.colD, bThin));
    }
    return checks;
}

int chongqie_check_old(const CHONGQIE_JS_STRUCT& r, std::FILE* fp) {
    const float ft = Ft(r);
    // The older edition takes c = as + 10 through civil = false.
    const float fy = Fy(r, 310.0f);
    for (const ChongQieCheck& k : chongqie_checks(r, false)) VerdictOld(k, r, ft, fy, fp);
    return 1;
}

float chongqie_ftd(const CHONGQIE_JS_STRUCT& r, float ft) {
    // Grades above 59 take 1.4, the rest 1.5; steam curing then takes 0.9 of that. For example,
    // grade 30 with steam gives 1.35·ft.
    float ftd = ft * (r.m_nConGrade > 59 ? 1.4f : 1.5f);
    if (r.m_nSteam) ftd *= 0.9f;
    return ftd;
}

int chongqie_check_new(const CHONGQIE_JS_STRUCT& r, std::FILE* fp) {
    const float ftd = chongqie_ftd(r, Ft(r));
    const float fy = Fy(r, 240.0f);
    for (const ChongQieCheck& k : chongqie_checks(r, true)) VerdictNew(k, r, ftd, fy, fp);
    return 1;
}

int chongqie_report_old(const CHONGQIE_JS_STRUCT& r, std::FILE* fp) {
    Conditions(r, false, fp);
    return chongqie_check_old(r, fp);
}

int chongqie_report_new(const CHONGQIE_JS_STRUCT& r, std::FILE* fp) {
    Conditions(r, true, fp);
    std::fputs("\n[ 冲切验算结果 ]\n", fp);
    return chongqie_check_new(r, fp);
}

// F is the unit's whole load: width and length in metres times kN/m². The stirrup grade codes 1 to
// 4 raise fy to fyd, and any other code keeps fy. For example, a 6000 by 6000 unit at 10 kN/m²
// gives F = 360 kN. With fy = 200 and grade 2, fyd = 270 and the steel is 360000/270 ≈ 1333 mm².
int chongqie_transverse_cal(const CHONGQIE_JS_STRUCT& r, std::FILE* fp) {
    const float fy = Fy(r, 240.0f);
    float fyd = fy;
    switch (r.m_nStirrupGrade) {
    case 1: fyd = fy * 1.5f; break;
    case 2: fyd = fy * 1.35f; break;
    case 3:
    case 4: fyd = fy * 1.2f; break;
    default: break;
    }
    const float F = static_cast<float>(r.m_nSlabWidth) / 1000 * (static_cast<float>(r.m_nSlabLength) / 1000) * r.m_fLoad;
    fprintf_gbk(fp, "      柱底轴力F = % .2f(kN) \n", F);
    fprintf_gbk(fp, "      根据人民防空工程设计规范GB50225-2005\n");
    fprintf_gbk(fp, "          反托板所需横向钢筋配筋量为：%.0f(mm^2)\n", F * 1000 / fyd);
    return 1;
}

// With columnFits false, the column and the cap are not compared with the unit or with each other.
// The unit-side bounds of the cap still hold. This file calls it with the record alone.
kv::check::DataCheck chongqie_data_check(const CHONGQIE_JS_STRUCT& r, bool columnFits) {
    namespace g = kv::flatslab::range;
    kv::check::DataCheck check;
    check.In(g::kUnitLength, r.m_nSlabLength)
        .In(g::kUnitWidth, r.m_nSlabWidth)
        .In(g::kUnitThickness, r.m_nSlabThick)
        .In(g::kUnitLoad, r.m_fLoad)
        .In(g::kUnitCover, r.m_fAs)
        // Half the depth bounds the depth too: one rule says both.
        .Below(g::kUnitCover.label, r.m_fAs, "板厚的一半", r.m_nSlabThick / 2.0);
    kv::codes::ConcreteGradeFits(check, g::kConGrade, r.m_nConGrade);
    check.In(g::kSquareColumn, r.m_nSquareCol)
        .In(g::kHasCap, r.m_nHasCap);
    if (r.m_nSquareCol) check.In(g::kColB, r.m_nColB).In(g::kColH, r.m_nColH);
    else check.In(g::kColD, r.m_nColD);
    // The column stands inside its slab unit and is narrower than it (B across
    // the unit's width, H along its length).
    const int across = r.m_nSlabWidth, along = r.m_nSlabLength;
    if (columnFits && r.m_nSquareCol) {
        g::Narrower(check, g::kColB, r.m_nColB, "板单元宽", across);
        g::Narrower(check, g::kColH, r.m_nColH, "板单元长", along);
    } else if (columnFits) {
        g::Narrower(check, g::kColD, r.m_nColD, "板单元宽", across);
        g::Narrower(check, g::kColD, r.m_nColD, "板单元长", along);
    }
    if (r.m_nHasCap) {
        if (r.m_nSquareCol) check.In(g::kCapB, r.m_nCapB).In(g::kCapH, r.m_nCapH);
        else check.In(g::kCapD, r.m_nCapD);
        // The cap spreads from the column's faces and ends inside the unit;
        // along it, short of the unit's length, where the next column's cap
        // begins.
        if (columnFits && r.m_nSquareCol)
            check.NotBelow(g::kCapB, r.m_nCapB, "柱长", r.m_nColB).NotBelow(g::kCapH, r.m_nCapH, "柱宽", r.m_nColH);
        else if (columnFits)
            check.NotBelow(g::kCapD, r.m_nCapD, "直径", r.m_nColD);
        if (r.m_nSquareCol) {
            check.NotAbove(g::kCapB, r.m_nCapB, "板单元宽", across);
            g::Narrower(check, g::kCapH, r.m_nCapH, "板单元长", along);
        } else {
            check.NotAbove(g::kCapD, r.m_nCapD, "板单元宽", across);
            g::Narrower(check, g::kCapD, r.m_nCapD, "板单元长", along);
        }
        check.In(g::kCapThickness, r.m_nCapThick).In(g::kCapDown, r.m_nCapDown);
    }
    check.In(g::kStirrup, r.m_nStirrup).In(g::kReversedPanel, r.m_nReversedPanel);
    // Stirrups that are designed are designed per spacing.
    if (r.m_nStirrup == 1) check.In(g::kStirrupSpacing, r.m_nStirrupSpacing);
    return check;
}

// nullopt means the file did not open. Otherwise the string is the message, and it is empty on
// success. r changes only when the whole line read and every rule passed.
std::optional<std::string> chongqie_read_file(const std::string& path, CHONGQIE_JS_STRUCT& r) {
    std::FILE* fp = open_file_no_comment(path.c_str(), "rt");
    if (!fp) return std::nullopt;
    if (SavedAsUtf8(path.c_str())) {
        close_file(fp);
        return ForeignFileMessage(path.c_str());
    }
    DataLines::TakeFaults();
    CHONGQIE_JS_STRUCT read = r;
    const bool whole = read.ReadLine(fp) == 1;
    close_file(fp);
    // The check is built before the completeness test, since the incomplete message lists its
    // values.
    const kv::check::DataCheck check = chongqie_data_check(read);
    // A rule between two fields is judged only where every value read.
    if (!whole) return IncompleteFileMessage(path, check.values());
    std::string faults = check.all();
    if (faults.empty()) r = read;
    return faults;
}

namespace {
// The answer into "Message.Box": the check's message for a refused record.
template <typename Write>
int WriteAnswer(const CHONGQIE_JS_STRUCT& r, Write write) {
    // A record the check refuses gets the check's message in place of the result.
    return WriteTextFile(MessageBoxPath(), [&](std::FILE* fp) {
        if (const kv::check::DataCheck check = chongqie_data_check(r); !check.ok())
            fprintf_gbk(fp, "%s\n", check.message().c_str());
        else
            write(fp);
    });
}
}  // namespace

int chongqie_check(const CHONGQIE_JS_STRUCT& r) {
    return WriteAnswer(r, [&](std::FILE* fp) {
        // m_nCivilDefence chooses the civil edition, with ftd and βh.
        if (r.m_nCivilDefence) chongqie_check_new(r, fp);
        else chongqie_check_old(r, fp);
    });
}

int chongqie_transverse_steel(const CHONGQIE_JS_STRUCT& r) {
    return WriteAnswer(r, [&](std::FILE* fp) { chongqie_transverse_cal(r, fp); });
}

int chongqie_report(const CHONGQIE_JS_STRUCT& r, const char* path) {
    // With no path nothing is written and the result is 1. A refused record returns 0 and writes
    // no report.
    if (!path) return 1;
    if (!chongqie_data_check(r).ok()) return 0;
    return WriteTextFile(path, [&](std::FILE* fp) {
        if (r.m_nCivilDefence) chongqie_report_new(r, fp);
        else chongqie_report_old(r, fp);
    });
}

// ---- the sketch -------------------------------------------------------------

int CHONGQIE_JS_STRUCT::DrawJianTu(CBase_SGT* d) const {
    if (!d) return 0;
    DrawPlan(d, 0, 0);
    // The elevation stands to the right of the plan, at 1.2 times the unit length.
    DrawElevation(d, 1.2f * static_cast<float>(m_nSlabLength), 0);
    return 1;
}

int CHONGQIE_JS_STRUCT::DrawPlan(CBase_SGT* d, float x, float y) const {
    if (!d) return 0;
    const float Lb = static_cast<float>(m_nSlabWidth), Lh = static_cast<float>(m_nSlabLength);
    // The colour and the dimension sizes changed below are restored by Pop_ENV.
    d->Push_ENV();
    d->SetCurColor("3");
    d->Draw_Rect_C(Lh, Lb, x, y, 0);
    d->SetDimSize(0, d->GetDimSize(0) * 0.5f);
    d->SetDimSize(1, d->GetDimSize(1) * 0.5f);
    d->SetDimSize(2, d->GetDimSize(2) * 1.4f);
    // The dimension lines stand off the unit by the halved text size: the length below it, the
    // width to its left.
    const float g = d->GetDimSize(0);
    d->Draw_Dim_Points(x - Lh / 2, y - Lb / 2 - g, x + Lh / 2, y - Lb / 2 - g, std::to_string(m_nSlabLength).c_str(),
                       1, 1);
    d->Draw_Dim_Points(x - Lh / 2 - g, y - Lb / 2, x - Lh / 2 - g, y + Lb / 2, std::to_string(m_nSlabWidth).c_str(),
                       1, 0);
    const bool square = m_nSquareCol == 1;
    if (m_nHasCap == 1) {
        // The cap is drawn before the column, so the column outline lies over it.
        if (square) d->Draw_Rect_C(static_cast<float>(m_nCapB), static_cast<float>(m_nCapH), x, y, 0);
        else d->Draw_Circle(x, y, static_cast<float>(m_nCapD) / 2, 1.0f);
    }
    if (square) d->Draw_Rect_C(static_cast<float>(m_nColB), static_cast<float>(m_nColH), x, y, 0);
    else d->Draw_Circle(x, y, static_cast<float>(m_nColD) / 2, 1.0f);
    d->Pop_ENV();
    return 1;
}

int CHONGQIE_JS_STRUCT::DrawElevation(CBase_SGT* d, float x, float y) const {
    if (!d) return 0;
    const bool cap = m_nHasCap == 1;
    // Whole halves as the sizes are whole millimetres; wide enough for any field.
    const long long Lb = m_nSlabWidth, h = m_nSlabThick;
    const long long b = cap ? m_nCapThick : 0;
    const long long e = Lb / 2;
    // The elevation's height is the unit width Lb, centred on y, with its top at e. The column
    // fills the rest below the slab and the cap. For example, Lb = 6000, h = 200 and b = 100 give
    // a 5700 column centred at −150, spanning −3000 to 2700.
    const long long f = -(e - (Lb - h - b) / 2);
    long long capCentre, slabCentre;
    // A cap turned down hangs under the slab: 2700 to 2800 in the example, with the slab at 2800
    // to 3000. A cap turned up sits at the top, 2900 to 3000, with the slab at 2700 to 2900.
    if (m_nCapDown == 1) {
        capCentre = e - h - b / 2;
        slabCentre = e - h / 2;
    } else {
        capCentre = e - b / 2;
        slabCentre = e - b - h / 2;
    }
    const bool square = m_nSquareCol == 1;
    d->SetCurColor("3");
    d->Draw_Rect_C(static_cast<float>(m_nSlabLength), static_cast<float>(h), x, y + static_cast<float>(slabCentre), 0);
    if (cap)
        d->Draw_Rect_C(static_cast<float>(square ? m_nCapB : m_nCapD), static_cast<float>(m_nCapThick), x,
                       y + static_cast<float>(capCentre), 0);
    d->Draw_Rect_C(static_cast<float>(square ? m_nColB : m_nColD), static_cast<float>(Lb - h - b), x,
                   y + static_cast<float>(f), 0);
    return 1;
}
