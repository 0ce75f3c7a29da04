#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <string>

#include "base/error.h"
#include "base/write_error.h"
#include "base/textio.h"
#include "codes/guifan.h"
#include "design/flange_width.h"
#include "design/pj_beam.h"
#include "design/steeltext.h"
#include "drawing/base_sgt.h"
#include "members/beams/fits.h"
#include "members/beams/ranges.h"
#include "members/beams/sections.h"
#include "report/script.h"

namespace {

const char* const kKindNames[] = {"矩形截面", "T形截面", "工字形截面"};

// The step's messages: its faults, the notice of a tension ratio above 1.5 %
// (blast design asks the ductility check there), and where least steel governed.
void DesignMessages(PJ_BEAM_KV& beam, std::FILE* fp) {
    if (beam.if_CJCX() || beam.flag[1]) beam.Out_CJCX(fp);
    if (beam.if_GZPJ()) beam.Out_GZPJ(fp);
}

void WriteConditions(const CLiangData& d, std::FILE* fp) {
    const std::string dashes(67, '-');
    std::fprintf(fp, "%s\n计算项目: %s\n%s\n[ 计算条件 ]\n", dashes.c_str(), d.m_strName.c_str(), dashes.c_str());
    const bool known = d.Kind >= 1 && d.Kind <= 3;
    if (!known) tell_error(kv::err::kDataError, "截面型式有错!");
    std::fputs(sprintf_gbk("    截面型式:  %10s\n", known ? kKindNames[d.Kind - 1] : "").c_str(), fp);
    std::fprintf(fp, "    截面宽度(mm):   %5d      截面高度(mm):   %5d\n", d.B, d.H);
    if (d.Kind == 3) std::fprintf(fp, "    翼缘bf宽(mm):   %5d      翼缘hf高(mm):   %5d\n", d.Bf, d.Hf);
    if (d.Kind == 2 || d.Kind == 3) std::fprintf(fp, "    翼缘bf'宽(mm):  %5d      翼缘hf'高(mm):  %5d\n", d.Bf1, d.Hf1);
    if (!known) tell_error(kv::err::kDataError, "截面型式有错!");
    std::fprintf(fp, "    梁跨度  %.3f (m)\n", d.Span);
    std::fprintf(fp, "    砼强度等级:    %s      配筋计算 as (mm):   %3d\n", _HNT(d.ConGrade), d.Cover);
    std::fprintf(fp, "    纵筋级别:      %s      箍筋级别:         %s     箍筋间距(mm):    %4d\n", _GJ(d.BarGrade),
                 _GJ(d.StirrupGrade), d.StirrupSpacing);
    std::fprintf(fp, "    弯矩(kN.m):  %8.2f      剪力(kN):    %8.2f     扭矩(kN.m):  %8.2f\n", d.M, d.V, d.T);
    std::fprintf(fp, "    抗扭计算ζ:      %6.2f\n", d.Zeta);
    std::fputs(d.Steam ? "    考虑蒸气养护或掺早强剂\n" : "    不虑蒸气养护或掺早强剂\n", fp);
    if (d.Support) std::fputs("    位置：连续梁支座或框架节点\n", fp);
}

// The flanges as the moment meets them. In the span the moment is sagging and
// the top flange bf' × hf' lies in compression; at a continuous-beam support or
// a frame joint it is hogging: the top flange lies in tension and an I
// section's bottom flange bf × hf takes the compression.
//
// Each flange counts to the width its kind allows (effective width, table
// 5.2.4 of GB 50010-2010): the top flange is the beam's share of the slab it is
// cast with; an I section's bottom flange stands alone. A top flange in tension
// counts to the same width in the least steel (the rest of the slab is the
// slab's); a bottom flange in tension is the beam's own and counts whole.
struct Flanges {
    float bc = 0, hc = 0;  // compression flange at its effective width (hc 0: none)
    float bt = 0, ht = 0;  // tension flange (ht 0: none), at the width its least steel counts
    const char* bName = "bf'";
    const char* hName = "hf'";
    float bcTyped = 0, btTyped = 0;  // the widths as entered
    kv::design::FlangeKind kind = kv::design::FlangeKind::CastWithSlab;  // of the compression flange
    kv::design::FlangeRule rule = kv::design::FlangeRule::Typed;         // that bound bc
    kv::design::FlangeRule tensionRule = kv::design::FlangeRule::Typed;  // that bound bt
};

Flanges FlangesOf(const CLiangData& d) {
    using namespace kv::design;
    Flanges f;
    const bool hogging = d.Support != 0;
    const float b = static_cast<float>(d.B), h0 = static_cast<float>(d.H - d.Cover), l0 = d.Span * 1000.0f;
    const FlangeWidth top = EffectiveFlangeWidth(FlangeKind::CastWithSlab, b, static_cast<float>(d.Bf1),
                                                 static_cast<float>(d.Hf1), h0, l0);
    const float bottom[2] = {d.Kind == 3 ? static_cast<float>(d.Bf) : 0.0f, d.Kind == 3 ? static_cast<float>(d.Hf) : 0.0f};
    if (!hogging) {
        f.bc = top.width, f.hc = static_cast<float>(d.Hf1), f.bcTyped = static_cast<float>(d.Bf1), f.rule = top.rule;
        f.bt = f.btTyped = bottom[0], f.ht = bottom[1];
        return f;
    }
    f.bName = "bf", f.hName = "hf";
    f.kind = FlangeKind::StandAlone;
    const FlangeWidth alone = EffectiveFlangeWidth(f.kind, b, bottom[0], bottom[1], h0, l0);
    f.bc = alone.width, f.hc = bottom[1], f.bcTyped = bottom[0], f.rule = alone.rule;
    f.bt = top.width, f.ht = static_cast<float>(d.Hf1), f.btTyped = static_cast<float>(d.Bf1);
    f.tensionRule = top.rule;
    return f;
}

// The rules of the flange's kind with their widths, after the width taken.
std::string FlangeRules(const CLiangData& d, kv::design::FlangeKind kind, float thickness, const char* hName) {
    return kv::design::FlangeRulesText(kind, static_cast<float>(d.B), static_cast<int>(thickness), d.H - d.Cover,
                                       d.Span > 0 ? d.Span * 1000.0f : 0.0f, hName);
}

// The width each flange counted to, the rule that bound it and the rules of its
// kind: always for a compression flange wider than the web as typed, for a
// tension flange where its least steel counts less than was typed.
void WriteFlangeWidths(const CLiangData& d, const Flanges& f, std::FILE* fp) {
    using kv::design::FlangeRuleText;
    if (f.hc > 0 && f.bcTyped > d.B) {
        std::fprintf(fp, "    翼缘计算宽度:      %s = %.0f(mm), 取 %s %s\n", f.bName, f.bc,
                     FlangeRuleText(f.rule, f.hName, f.bName).c_str(), FlangeRules(d, f.kind, f.hc, f.hName).c_str());
    }
    if (d.Support && f.ht > 0 && f.bt < f.btTyped) {
        std::fprintf(fp, "    受拉翼缘计算宽度:  bf' = %.0f(mm), 取 %s %s, 用于最小配筋率\n", f.bt,
                     FlangeRuleText(f.tensionRule).c_str(),
                     FlangeRules(d, kv::design::FlangeKind::CastWithSlab, f.ht, "hf'").c_str());
    }
}

// The case the flanged design took, with the value that decided it.
void WriteFlangeCase(const CLiangData& d, const Flanges& f, const PJ_BEAM_I_KV& beam, std::FILE* fp) {
    if (!fp) return;
    WriteFlangeWidths(d, f, fp);
    const char* const label = "    截面类型:          ";
    if (beam.zone == 0) {
        std::fprintf(fp, "%s%s\n", label,
                     f.hc > 0 ? "翼缘计算宽度不大于 b, 按 b×h 矩形截面计算" : "翼缘位于受拉区, 按 b×h 矩形截面计算");
        return;
    }
    const float mf = beam.flange_moment / 1.0e6f;
    if (beam.zone == 2) {
        std::fprintf(fp, "%s第二类T形截面 (x > %s), M > α1·fc·%s·%s·(h0 - %s/2) = %.2f(kN.m)\n", label, f.hName,
                     f.bName, f.hName, f.hName, mf);
    } else if (d.M * 1000000.0f <= beam.flange_moment) {
        std::fprintf(fp, "%s第一类T形截面 (x ≤ %s), M ≤ α1·fc·%s·%s·(h0 - %s/2) = %.2f(kN.m)\n", label, f.hName,
                     f.bName, f.hName, f.hName, mf);
    } else {
        // A flange deeper than ξb·h0 holds the zone that compression steel stops there.
        std::fprintf(fp, "%s第一类T形截面 (x ≤ %s), x = ξb·h0 = %.0f(mm) ≤ %s = %.0f(mm)\n", label, f.hName,
                     beam.xi_b * static_cast<float>(d.H - d.Cover), f.hName, f.hc);
    }
}

}  // namespace

kv::check::DataCheck liang_check(const CLiangData& d) {
    using namespace kv::beams;
    kv::check::DataCheck check;
    // A kind outside the list has no design: the run would save a report of empty steel.
    check.In(kLiangKind, d.Kind).In(kLiangB, d.B).In(kLiangH, d.H);
    check.In(kLiangBf, d.Bf).In(kLiangHf, d.Hf).In(kLiangBf1, d.Bf1).In(kLiangHf1, d.Hf1);
    // The flanges a T or I section has are there.
    if (d.Kind == 3) check.Positive("bf(mm)", d.Bf).Positive("hf(mm)", d.Hf);
    if (d.Kind == 2 || d.Kind == 3) check.Positive("bf'(mm)", d.Bf1).Positive("hf'(mm)", d.Hf1);
    // A flange narrower than the web is no flange of this section.
    if (d.Kind == 3) check.NotBelow(kLiangBf, d.Bf, "b", d.B);
    if (d.Kind == 2 || d.Kind == 3) check.NotBelow(kLiangBf1, d.Bf1, "b", d.B);
    check.In(kLiangCover, d.Cover);
    CoverFits(check, d.Cover, "h", d.H);
    if (d.Kind == 3) FlangesFit(check, d.H, d.Hf, d.Hf1);
    if (d.Kind == 2) FlangesFit(check, d.H, 0, d.Hf1);
    GradeFits(check, d.ConGrade);
    check.In(kLiangSpan, d.Span)
        .In(kLiangSpacing, d.StirrupSpacing)
        .In(kLiangMode, d.Mode)
        .In(kLiangM, d.M)
        .In(kLiangV, d.V)
        .In(kLiangT, d.T)
        .In(kLiangZeta, d.Zeta)
        .In(kLiangShearAdjust, d.ShearAdjust)
        .In(kLiangReportLevel, d.ReportLevel);
    return check;
}

int liang_design(CLiangData& d, std::FILE* fp) {
    JS_ERROR_CODE = 0;
    if (!kv::check::Passes(liang_check(d))) return 0;
    // The object holds kN, kN·m, m and mm; the design takes N, N·mm and mm.
    const float M = d.M * 1000000.0f, V = d.V * 1000.0f, T = d.T * 1000000.0f;
    // A T or I section bends with its flanges; shear and torsion take its web.
    const bool flanged = d.Kind == 2 || d.Kind == 3;
    const Flanges flanges = FlangesOf(d);
    PJ_BEAM_I_KV* flangedBeam = nullptr;
    std::unique_ptr<PJ_BEAM_KV> beam;
    if (flanged) {
        std::unique_ptr<PJ_BEAM_I_KV> made(new (std::nothrow) PJ_BEAM_I_KV);
        flangedBeam = made.get();
        beam = std::move(made);
    } else {
        beam.reset(new (std::nothrow) PJ_BEAM_KV);
    }
    if (!beam) tell_error(kv::err::kFailure, "内存不够 !");
    if (JS_ERROR_CODE) return 0;
    beam->Ini_Liang(d.ConGrade, d.BarGrade, d.StirrupGrade, 0, d.Cover, d.Cover, 0, static_cast<float>(d.H), d.Span,
                    d.ShearAdjust, d.Steam, 0, 1.0f, 1, 1.0f, 1.0f, 1.0f, 1.0f);
    beam->support = d.Support;
    const int position = d.Support ? 0 : 1;
    const float b = static_cast<float>(d.B), h = static_cast<float>(d.H);
    auto setValues = [&] { beam->set_value(M, V, T, b, h, position, d.Zeta, 0); };
    auto put = [fp](const char* format, float value) {
        if (fp) std::fprintf(fp, format, value);
    };

    // Bending.
    setValues();
    if (flangedBeam)
        flangedBeam->set_value(M, V, T, b, h, flanges.bc, flanges.hc, flanges.bt, flanges.ht, position, d.Zeta, 0);
    const bool doubly = d.Mode != 1;
    if (doubly) beam->Bent_SJ();
    else beam->Bent_DJ();
    if (flangedBeam && !beam->no_result) WriteFlangeCase(d, flanges, *flangedBeam, fp);
    if (!beam->no_result && fp) {
        // An over-reinforced section says so in place of an area.
        std::fprintf(fp, "    抗弯受拉筋:        As   =    %s\n", SteelAreaText(beam->As, "%.0f(mm^2)").c_str());
        if (doubly)
            std::fprintf(fp, "    抗弯受压筋:        As'  =    %s\n", SteelAreaText(beam->As1, "%.0f(mm^2)").c_str());
    }
    DesignMessages(*beam, fp);
    const float As = beam->As, As1 = doubly ? beam->As1 : 0.0f;

    // Shear in every run; torsion with it when there is a torque.
    const float s = static_cast<float>(d.StirrupSpacing);
    float stirrups = 0, Ast = 0, Avt = 0, Asv = 0;
    setValues();
    beam->Sheer();
    if (std::fabs(T) > 0.00001f) {
        const float shearOnly = beam->Asv;
        setValues();
        beam->Sheer_Twist();
        // Never fewer stirrups than the shear alone asks for.
        if (beam->Asvt < shearOnly) beam->Asvt = shearOnly;
        put("    抗扭纵筋:          Ast  =    %.0f(mm^2)\n", beam->Ast);
        if (beam->combined == 0) {
            put("    抗扭箍筋:          Avt  =    %.0f(mm^2)(单肢)\n", s * beam->Ast1);
            put("    抗剪箍筋:          Asv  =    %.0f(mm^2)\n", s * beam->Asvt);
        } else {
            put("    抗扭剪箍筋:        Asv  =    %.0f(mm^2)\n", s * beam->Asvt);
        }
        DesignMessages(*beam, fp);
        Ast = beam->Ast;
        Avt = s * beam->Ast1;
        Asv = s * beam->Asvt;
        stirrups = 2 * Avt + Asv;
    } else {
        put("    抗剪箍筋:          Av   =    %.0f(mm^2)\n", s * beam->Asv);
        DesignMessages(*beam, fp);
        stirrups = s * beam->Asv;
    }
    d.ResAs = As;
    d.ResAs1 = As1;
    d.ResStirrup = stirrups;
    d.ResAst = Ast;
    d.ResAvt = Avt;
    d.ResAsv = Asv;
    return 1;
}

int liang_calculate(CLiangData& d) {
    JS_ERROR_CODE = 0;
    // A beam that cannot be designed gets no result lines at all.
    if (!kv::check::Passes(liang_check(d))) return 0;
    std::FILE* fp = open_file("Message.Box", "wt");
    if (!fp || JS_ERROR_CODE) return 0;
    liang_design(d, fp);
    return kv::CommitRunLines(fp, "Message.Box") ? 1 : 0;
}

int liang_report(CLiangData& d, std::FILE* fp, CBase_SGT* drawing) {
    JS_ERROR_CODE = 0;
    if (fp) {
        if (d.ReportLevel == 1 || d.ReportLevel == 2) WriteConditions(d, fp);
        VanjoroScript(fp, ("InsertDxf=" + d.GetDxfFileName(0)).c_str());
        std::fputs("[ 计算结果 ]\n", fp);
        liang_design(d, fp);
    }
    if (drawing) {
        CJieMianJT sketch;
        sketch.kind = d.Kind - 1;
        sketch.h = static_cast<float>(d.H);
        sketch.b = static_cast<float>(d.B);
        sketch.hf = static_cast<float>(d.Hf);
        sketch.bf = static_cast<float>(d.Bf);
        sketch.hf1 = static_cast<float>(d.Hf1);
        sketch.bf1 = static_cast<float>(d.Bf1);
        // A flanged beam's hogging moment pulls its top face.
        const bool topInTension = (d.Kind == 2 || d.Kind == 3) && d.Support;
        sketch.As = topInTension ? d.ResAs1 : d.ResAs;
        sketch.As1 = topInTension ? d.ResAs : d.ResAs1;
        sketch.Asv = d.ResStirrup;
        sketch.Draw(drawing, 0, 0, 0);
    }
    return 1;
}
