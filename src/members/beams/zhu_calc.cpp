#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "base/datacheck.h"
#include "base/error.h"
#include "base/write_error.h"
#include "base/globals.h"
#include "base/textio.h"
#include "codes/guifan.h"
#include "design/flange_width.h"
#include "design/pj_column.h"
#include "drawing/base_sgt.h"
#include "members/beams/fits.h"
#include "members/beams/ranges.h"
#include "members/beams/sections.h"
#include "report/script.h"

namespace {

const char* const kKindNames[] = {"矩形截面", "工字形截面", "圆形截面"};

bool SecondOrderApplies(const CZhuData& d) { return G_guifan == 2010 && d.SecondOrder; }

// The second-order effect amplifies the moments of a member in compression
// only: a tension straightens the member.
bool SecondOrderTaken(const CZhuData& d) { return SecondOrderApplies(d) && d.N > 0; }

void WriteConditions(const CZhuData& d, std::FILE* fp) {
    const std::string dashes(67, '-');
    std::fprintf(fp, "%s\n计算项目: %s\n%s\n[ 计算条件 ]\n", dashes.c_str(), d.m_strName.c_str(), dashes.c_str());
    const bool known = d.Kind >= 1 && d.Kind <= 3;
    if (!known) tell_error(kv::err::kDataError, "截面型式有错!");
    std::fputs(sprintf_gbk("    截面型式:  %10s\n", known ? kKindNames[d.Kind - 1] : "").c_str(), fp);
    if (d.Kind == 1 || d.Kind == 2)
        std::fprintf(fp, "    截面宽度(mm):   %5d      截面高度(mm):   %5d      柱计算长度(m):   %7.2f\n", d.B, d.H,
                     d.L0);
    if (d.Kind == 2) {
        std::fprintf(fp, "    翼缘bf宽(mm):   %5d      翼缘hf高(mm):   %5d\n", d.Bf, d.Hf);
        std::fprintf(fp, "    翼缘bf'宽(mm):  %5d      翼缘hf'高(mm):  %5d\n", d.Bf1, d.Hf1);
    }
    if (d.Kind == 3) std::fprintf(fp, "    截面直径(mm):   %5d      柱计算长度(m):    %7.2f\n", d.D, d.L0);
    if (!known) tell_error(kv::err::kDataError, "截面型式有错!");
    std::fprintf(fp, "    砼强度等级:    %s      配筋计算 as (mm):   %3d\n", _HNT(d.ConGrade), d.Cover);
    std::fprintf(fp, "    纵筋级别:      %s      箍筋级别:         %s     箍筋间距(mm):    %4d\n", _GJ(d.BarGrade),
                 _GJ(d.StirrupGrade), d.StirrupSpacing);
    std::fprintf(fp, "    弯矩Mx(kN.m):%8.2f      弯矩My(kN.m):%8.2f     轴力N(kN):   %8.2f\n", d.Mx, d.My, d.N);
    std::fprintf(fp, "    剪力Vx(kN):  %8.2f      剪力Vy(kN):  %8.2f\n", d.Vx, d.Vy);
    if (SecondOrderApplies(d))
        std::fprintf(fp,
                     "    考虑p --δ效应\n    弯矩Mx1(kN.m):%8.2f      弯矩Mx2(kN.m):%8.2f\n"
                     "    弯矩My1(kN.m):%8.2f      弯矩My2(kN.m):%8.2f\n",
                     d.Mx1, d.Mx2, d.My1, d.My2);
    const char* mode = d.Mode == 1 ? "对称" : d.Mode == 2 ? "非对称" : "";
    if (!*mode) tell_error(kv::err::kDataError, "配筋方式有错!");
    std::fputs(sprintf_gbk("    配筋方式:      %6s\n", mode).c_str(), fp);
    std::fputs(d.Steam ? "    考虑蒸气养护或掺早强剂\n" : "    不虑蒸气养护或掺早强剂\n", fp);
}

}  // namespace

namespace {

// An I section's flanges are not narrower than its web (one as wide as the web
// makes a T or a plain side). It is designed in its web's plane: a moment or a
// shear across the web is no load it takes, and is refused rather than passed
// over.
void KindFits(kv::check::DataCheck& check, const CZhuData& d) {
    using namespace kv::beams;
    if (d.Kind != 2) return;
    check.NotBelow(kZhuBf1, d.Bf1, "腹板宽b", d.B).NotBelow(kZhuBf, d.Bf, "腹板宽b", d.B);
    std::string across;
    for (const auto& [range, value] : {std::pair{&kZhuMy, d.My}, std::pair{&kZhuVy, d.Vy}})
        if (value != 0)
            across += (across.empty() ? "" : "、") + kv::check::FieldLabel(*range) + " " +
                      kv::check::PlainNumber(kv::check::AsTyped(value)) + " " + range->unit;
    if (!across.empty()) check.Conflict("工字形截面不能承受 " + across + " (工字形截面只承受腹板平面内的Mx、Vx), 请改为0或改用矩形截面");
}

// The width each flange of an I section counted to where it is less than
// entered, the rule that bound it and the rules of a stand-alone flange:
// "bf' = 630(mm), 取 b + 6hf' (独立翼缘: l0/3 = 2000, hf'/h0 = 80/960 < 0.1,
// b + 6hf' = 630)", the ratio told in whole millimetres.
void FlangeWidthLines(const CZhuData& d, const PJ_COLUMN& c, std::FILE* fp) {
    for (const bool top : {true, false}) {
        const kv::design::FlangeWidth taken = c.EffectiveFlangeWidth(top);
        if (taken.width >= (top ? d.Bf1 : d.Bf)) continue;
        const char* const bName = top ? "bf'" : "bf";
        const char* const hName = top ? "hf'" : "hf";
        std::fprintf(fp, "    翼缘计算宽度:      %s = %.0f(mm), 取 %s %s\n", bName, taken.width,
                     kv::design::FlangeRuleText(taken.rule, hName, bName).c_str(),
                     kv::design::FlangeRulesText(kv::design::FlangeKind::StandAlone, static_cast<float>(d.B),
                                                 top ? d.Hf1 : d.Hf, d.H - d.Cover, d.L0 * 1000.0f, hName)
                         .c_str());
    }
}

// The line naming the rule an I section or a circle was designed by.
void RuleLine(const CZhuData& d, const PJ_COLUMN& c, std::FILE* fp) {
    if (!fp) return;
    // Both take symmetric steel whatever the mode: a circle's bars stand evenly
    // round it, an I section's rule is worked for equal faces.
    if (d.Kind == 3) {
        std::fprintf(fp, "    圆形截面, 纵筋沿周边均匀配置%s: M = (Mx^2 + My^2)^0.5 = %.2f(kN.m)\n",
                     d.Mode == 1 ? "" : "(按对称配筋)", c.circle_moment * 0.000001f);
        // Without an axial force the compression rule bends the circle alone.
        if (c.N < 0) std::fprintf(fp, "    按偏心受压计算:  α = %.4f    αt = %.4f\n", c.alpha, c.alpha_t);
        else if (c.N == 0) std::fprintf(fp, "    按受弯计算:  α = %.4f    αt = %.4f\n", c.alpha, c.alpha_t);
        else std::fputs("    按偏心受拉计算\n", fp);
        return;
    }
    if (d.Mode != 1) std::fputs("    工字形截面按对称配筋计算\n", fp);
    FlangeWidthLines(d, c, fp);
    const bool top = c.Mx >= 0;  // a positive Mx compresses the bf' flange
    const char* flange = top ? "hf'" : "hf";
    const int hfc = top ? d.Hf1 : d.Hf;
    const float h0 = static_cast<float>(d.H - d.Cover);
    // Without an axial force the large-eccentricity rule bends the section alone.
    const char* const large = c.N == 0 ? "受弯" : "大偏心受压";
    switch (c.zone_case) {
    case PJ_COLUMN::kZoneFlange:
        // Bent alone with equal faces, the zone has no depth of its own: the
        // bars take the moment about the compression bars.
        if (c.N == 0 && c.zone_x < 2 * c.as)
            std::fprintf(fp, "    工字形截面%s: 受压区在翼缘内  x < 2as' = %.0f(mm), As = M/(fy·(h0 - as'))\n", large,
                         2 * c.as);
        else
            std::fprintf(fp, "    工字形截面%s: 受压区在翼缘内  x = %.1f(mm) ≤ %s = %d(mm)\n", large, c.zone_x, flange,
                         hfc);
        break;
    case PJ_COLUMN::kZoneWeb:
    case PJ_COLUMN::kZoneOtherFlange:
        std::fprintf(fp, "    工字形截面%s: 受压区进入腹板  x = %.1f(mm) > %s = %d(mm)\n", large, c.zone_x, flange, hfc);
        break;
    case PJ_COLUMN::kZoneSmall:
        std::fprintf(fp, "    工字形截面小偏心受压: x = %.1f(mm) > ξb·h0 = %.1f(mm)\n", c.zone_x, c.mat.xi_b * h0);
        break;
    case PJ_COLUMN::kZoneTension:
        std::fputs("    工字形截面偏心受拉\n", fp);
        break;
    default:
        break;
    }
}

std::string KindFault(const CZhuData& d) {
    kv::check::DataCheck check;
    KindFits(check, d);
    return check.message();
}

}  // namespace

int zhu_design(CZhuData& d, std::FILE* fp) {
    // An I section or a circle the design cannot take as entered.
    if (const std::string refusal = KindFault(d); !refusal.empty()) {
        tell_error(kv::err::kDataError, refusal);
        return 0;
    }
    // The design takes N, N·mm and mm, the axial force negative in compression.
    float Mx = d.Mx * 1000000.0f, My = d.My * 1000000.0f;
    const float Vx = std::fabs(d.Vx) * 1000.0f, Vy = std::fabs(d.Vy) * 1000.0f;
    const float N = -d.N * 1000.0f;
    const int L0 = static_cast<int>(d.L0 * 1000.0f);
    if (N > 0 && JS_ERROR_CODE) return 0;
    auto put = [fp](const char* format, auto... values) {
        if (fp) std::fprintf(fp, format, values...);
    };
    // The kind as the design's shape: 0 rectangle, 1 I section, 2 circle (b = h = D).
    const int shape = d.Kind == 2 ? PJ_COLUMN::kISection : d.Kind == 3 ? PJ_COLUMN::kCircle : PJ_COLUMN::kRectangle;
    const bool circle = shape == PJ_COLUMN::kCircle;
    const float b = static_cast<float>(circle ? d.D : d.B), h = static_cast<float>(circle ? d.D : d.H);
    const float as = static_cast<float>(d.Cover);
    // The section the strength counts on: an I section's flanges at their
    // effective widths.
    PJ_COLUMN geometry;
    geometry.as = as;
    geometry.set_value(0, 0, 0, 0, 0, b, h, static_cast<float>(L0), shape, 0, 0);
    geometry.SetShape(shape, static_cast<float>(d.Bf), static_cast<float>(d.Hf), static_cast<float>(d.Bf1),
                      static_cast<float>(d.Hf1));

    if (SecondOrderApplies(d) && !SecondOrderTaken(d)) put("%s", "    构件不受压, 不考虑p-δ效应\n");
    if (SecondOrderTaken(d)) {
        const float ea = std::max(std::max(b, h) / 30.0f, 20.0f);
        const float area = geometry.SectionArea();
        if (shape == PJ_COLUMN::kRectangle) {
            // Mx bends the section over h, My over b: each with its own depth.
            Mx = GetZhuErJieWanJu(Mx, std::fabs(N), d.Mx1 * 1000000.0f, d.Mx2 * 1000000.0f, h - as, h,
                                  static_cast<float>(L0), area, ea, d.ConGrade);
            My = GetZhuErJieWanJu(My, std::fabs(N), d.My1 * 1000000.0f, d.My2 * 1000000.0f, b - as, b,
                                  static_cast<float>(L0), area, ea, d.ConGrade);
        } else {
            // A circle: h = D, h0 = r + rs (= D - as), i = D/4 either way; an I
            // section in its web's plane with its own i.
            const float h0 = h - as;
            const float i = geometry.GyrationRadiusX();
            Mx = GetZhuErJieWanJu(Mx, std::fabs(N), d.Mx1 * 1000000.0f, d.Mx2 * 1000000.0f, h0, h,
                                  static_cast<float>(L0), area, ea, d.ConGrade, nullptr, i);
            if (circle)
                My = GetZhuErJieWanJu(My, std::fabs(N), d.My1 * 1000000.0f, d.My2 * 1000000.0f, h0, h,
                                      static_cast<float>(L0), area, ea, d.ConGrade, nullptr, i);
        }
        put("考虑p-δ效应X向弯矩: Mx = %.2f(kN.m)\n", Mx * 0.000001f);
        if (shape != PJ_COLUMN::kISection) put("考虑p-δ效应Y向弯矩: My = %.2f(kN.m)\n", My * 0.000001f);
    }
    if (std::fabs(Mx) < 1) Mx = 0;
    if (std::fabs(My) < 1) My = 0;

    const bool symmetric = d.Mode == 1 || shape != PJ_COLUMN::kRectangle;
    std::unique_ptr<PJ_COLUMN_KV> column;
    if (symmetric) column.reset(new (std::nothrow) PJ_COLUMN_KV);
    else column.reset(new (std::nothrow) PJ_COLUMN_FDC_KV);
    if (!column) tell_error(kv::err::kFailure, "内存不够 !");
    if (JS_ERROR_CODE) return 0;
    if (symmetric)
        column->Ini(d.ConGrade, d.BarGrade, d.StirrupGrade, 0, d.Cover, 0.8f, d.Steam, 1, 1, 1, 0, 0, 1.0f);
    else
        static_cast<PJ_COLUMN_FDC_KV&>(*column).Ini(d.ConGrade, d.BarGrade, d.StirrupGrade, 0, d.Cover, 0.8f,
                                                     d.Steam, 0, 2, 1.0f);
    column->SetShape(shape, geometry.bf, geometry.hf, geometry.bf1, geometry.hf1);
    auto setValues = [&] {
        if (symmetric) column->set_value(Mx, Vx, My, Vy, N, b, h, static_cast<float>(L0), shape, 0, 2);
        else static_cast<PJ_COLUMN_FDC_KV&>(*column).set_value(Mx, Vx, My, Vy, N, b, h, static_cast<float>(L0), shape, 0);
    };

    if (N < 0) {
        setValues();
        column->ZhouYaBi();
        put("    轴压比:         N/(A*fc)=    %.4f\n", column->axial_ratio);
        column->Out_Message(fp);
    }

    setValues();
    column->PianLaYa();
    const bool rectangle = column->section_type == PJ_COLUMN::kRectangle;
    if (!rectangle) RuleLine(d, *column, fp);
    if (shape == PJ_COLUMN::kISection) {
        // One face's bars, the same at each flange.
        put("    X向单侧纵筋:       Asx  =    %.0f(mm^2)\n", column->Asx);
        column->Out_Message_KV(fp, true);
        column->Out_Message(fp);
        d.ResAsx = d.ResAsx1 = column->Asx;
        d.ResAsy = d.ResAsy1 = 0;
    } else if (circle) {
        put("    全截面纵筋:        Ast  =    %.0f(mm^2)\n", column->Ast);
        put("      ------  全截面配筋率 ρ = %.3f%%\n", column->Ast / column->SectionArea() * 100);
        column->Out_Message(fp);
        // The sketch names all bars of the circle.
        d.ResAsx = d.ResAsx1 = d.ResAsy = d.ResAsy1 = column->Ast;
    } else if (symmetric) {
        put("    X向单侧纵筋:       Asx  =    %.0f(mm^2)\n", column->Asx);
        put("    Y向单侧纵筋:       Asy  =    %.0f(mm^2)\n", column->Asy);
        column->Out_Message_KV(fp, true);
        column->Out_Message(fp);
        d.ResAsx = d.ResAsx1 = column->Asx;
        d.ResAsy = d.ResAsy1 = column->Asy;
    } else {
        put("    X向单侧纵筋: 受拉边Asx  =    %.0f(mm^2)    受压边Asx1 = %.0f(mm^2)\n", column->Asx, column->Asx1);
        column->Out_Message_KV(fp, true);
        put("    Y向单侧纵筋: 受拉边Asy  =    %.0f(mm^2)    受压边Asy1 = %.0f(mm^2)\n", column->Asy, column->Asy1);
        column->Out_Message_KV(fp, false);
        column->Out_Message(fp);
        d.ResAsx = column->Asx;
        d.ResAsx1 = column->Asx1;
        d.ResAsy = column->Asy;
        d.ResAsy1 = column->Asy1;
    }

    // An I section's web takes the shear of its plane, a circle the resultant
    // of both: one stirrup line, and no biaxial step.
    const float s = static_cast<float>(d.StirrupSpacing);
    setValues();
    column->LaYaJian_x();
    float ax = column->ax;
    put(rectangle ? "    X向箍筋:           Avx  =    %.0f(mm^2)\n" : "    箍   筋:           Av   =    %.0f(mm^2)\n",
        s * ax);
    column->Out_Message(fp);
    d.ResAvx = s * ax;
    if (!rectangle) {
        d.ResAvy = d.ResAvx;
        JS_ERROR_CODE = 0;
        return 1;
    }

    setValues();
    column->LaYaJian_y();
    float ay = column->ay;
    put("    Y向箍筋:           Avy  =    %.0f(mm^2)\n", s * ay);
    column->Out_Message(fp);
    d.ResAvy = s * ay;

    if (std::fabs(Vx) > 0.0001f && std::fabs(Vy) > 0.0001f && d.N > -0.0001f) {
        setValues();
        column->LaYaJian_xy(ax, ay);
        put("    双向受剪X向箍筋:    Avx  =    %.0f(mm^2)\n", s * ax);
        put("    双向受剪Y向箍筋:    Avy  =    %.0f(mm^2)\n", s * ay);
        column->Out_Message(fp);
        d.ResAvx = s * ax;
        d.ResAvy = s * ay;
    }
    JS_ERROR_CODE = 0;
    return 1;
}

kv::check::DataCheck zhu_check(const CZhuData& d) {
    char text[200];
    kv::check::DataCheck check;
    if (d.Kind < 1 || d.Kind > 3) {
        std::snprintf(text, sizeof text, "截面型式有错! 截面型式 = %d", d.Kind);
        check.Fail(text);
    }
    if (d.Mode < 1 || d.Mode > 2) {
        std::snprintf(text, sizeof text, "配筋方式有错! 配筋方式 = %d", d.Mode);
        check.Fail(text);
    }
    using namespace kv::beams;
    check.In(kZhuB, d.B).In(kZhuH, d.H).In(kZhuBf, d.Bf).In(kZhuBf1, d.Bf1).In(kZhuHf, d.Hf).In(kZhuHf1, d.Hf1).In(kZhuD, d.D);
    // The sizes the section's kind uses are there.
    if (d.Kind == 2) check.Positive("bf(mm)", d.Bf).Positive("bf'(mm)", d.Bf1).Positive("hf(mm)", d.Hf).Positive("hf'(mm)", d.Hf1);
    if (d.Kind == 3) check.Positive("D(mm)", d.D);
    check.In(kZhuL0, d.L0)
        .In(kZhuMx, d.Mx)
        .In(kZhuMy, d.My)
        .In(kZhuVx, d.Vx)
        .In(kZhuVy, d.Vy)
        .In(kZhuN, d.N)
        .In(kZhuMx1, d.Mx1)
        .In(kZhuMx2, d.Mx2)
        .In(kZhuMy1, d.My1)
        .In(kZhuMy2, d.My2)
        .In(kZhuCover, d.Cover);
    // The bars of both faces meet at half the section: the design finds none
    // there ("截面尺寸错误") and would still store areas of 0.
    if (d.Kind == 3) kv::beams::CoverFits(check, d.Cover, "D", d.D);
    else kv::beams::CoverFits(check, d.Cover, "h", d.H);
    // A rectangle's bars, and an I section's web that holds the stirrups' legs
    // and ties (a web thinner than 2as cannot be built round them).
    if (d.Kind == 1 || d.Kind == 2) kv::beams::CoverFits(check, d.Cover, "b", d.B);
    if (d.Kind == 2) kv::beams::FlangesFit(check, d.H, d.Hf, d.Hf1);
    KindFits(check, d);
    kv::beams::GradeFits(check, d.ConGrade);
    check.In(kZhuSpacing, d.StirrupSpacing).In(kZhuSeismic, d.Seismic).In(kZhuReportLevel, d.ReportLevel);
    return check;
}

std::string zhu_input_fault(const CZhuData& d) { return zhu_check(d).message(); }

int zhu_calculate(CZhuData& d) {
    JS_ERROR_CODE = 0;
    if (const std::string fault = zhu_input_fault(d); !fault.empty()) {
        tell_error(kv::err::kDataError, fault);
        return 0;
    }
    std::FILE* fp = open_file_no_comment("Message.Box", "wt");
    if (!fp) {
        tell_error1(kv::err::kFailure, "Can't open %s", "Message.Box");
        return 0;
    }
    zhu_design(d, fp);
    if (!kv::CommitRunLines(fp, "Message.Box")) return 0;
    return JS_ERROR_CODE == 0 ? 1 : 0;
}

int zhu_report(CZhuData& d, std::FILE* fp, CBase_SGT* drawing) {
    JS_ERROR_CODE = 0;
    if (fp) {
        if (d.ReportLevel == 1 || d.ReportLevel == 2) WriteConditions(d, fp);
        VanjoroScript(fp, ("InsertDxf=" + d.GetDxfFileName(0)).c_str());
        std::fputs("[ 计算结果 ]\n", fp);
        zhu_design(d, fp);
    }
    if (drawing) {
        CJieMianJT sketch;
        sketch.kind = d.Kind == 2 ? 2 : d.Kind == 3 ? 4 : 0;
        sketch.h = static_cast<float>(d.H);
        sketch.b = static_cast<float>(d.B);
        sketch.hf = static_cast<float>(d.Hf);
        sketch.bf = static_cast<float>(d.Bf);
        sketch.hf1 = static_cast<float>(d.Hf1);
        sketch.bf1 = static_cast<float>(d.Bf1);
        sketch.D = static_cast<float>(d.D);
        sketch.Asx = d.ResAsx;
        sketch.Asx1 = d.ResAsx1;
        sketch.Asy = d.ResAsy;
        sketch.Asy1 = d.ResAsy1;
        sketch.Avx = d.ResAvx;
        sketch.Avy = d.ResAvy;
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        drawing->GetFRect(&x1, &y1, &x2, &y2);
        sketch.Draw(drawing, (x1 + x2) / 2, y1, 1);
    }
    return 1;
}
