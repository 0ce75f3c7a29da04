/*
 * Writes the slab's text report and its shear check. ban_report resets the error code, writes the
 * report when a file is given and draws the figures when a drawing is given. The report runs
 * title, load derivation, conditions, supports and given edge moments, the inserted figure, then
 * ban_cal's internal forces and the punching check. ban_shear_check fills the edge shears and
 * writes its own RTF file through a beam design object.
 */
#include <cerrno>
#include <memory>
#include <new>
#include <string>

#include "base/error.h"
#include "base/globals.h"
#include "base/write_error.h"
#include "base/textio.h"
#include "codes/guifan.h"
#include "codes/material.h"
#include "design/pj_beam.h"
#include "drawing/base_sgt.h"
#include "members/slabwall/ban.h"
#include "report/rtf.h"
#include "report/script.h"

// This note is written only when LoadNote is 1: the roof derivation for Kind 0, the floor one for
// any other kind. The final figure printed is the stored RoofLoad or FloorLoad, not a fresh sum.
void ban_load_note(const BAN_JS_STRUCT& bs, std::FILE* fp) {
    if (bs.LoadNote != 1) return;
    if (bs.Kind == 0) {
        std::fprintf(fp, "[ 顶板荷载 ]\n");
        std::fprintf(fp, "\t根据规范4.9.2及4.9.3规定，顶板荷载组合应包括：\n");
        std::fprintf(fp, "\t顶板武器爆炸等效静荷载,顶板静荷载\n");
        std::fprintf(fp, "\t因此：\n");
        std::fprintf(fp, "\t顶板荷载 = 1.2(顶板自重 + 建筑做法 + 覆土重 + 其它静荷载) + 顶板等效静荷载\n");
        std::fprintf(fp, "\t= 1.2 * (%.1f + %.1f/1000 *%.1f + %.3f *%.3f + %.1f) + %.1f\n", bs.RoofSelf, bs.RoofFinishT,
                     bs.RoofFinishGamma, bs.RoofSoilGamma, bs.RoofSoilH, bs.RoofOther, bs.RoofQe);
        std::fprintf(fp, "\t= %.1f(kN/m2)\n\n", bs.RoofLoad);
        return;
    }
    std::fprintf(fp, "[ 底板荷载 ]\n");
    std::fprintf(fp, "\t根据规范4.9.3规定，底板荷载组合应包括：\n");
    std::fprintf(fp, "\t底板核武器爆炸等效静荷载,上部建筑物自重，顶板传来静荷载，防空地下室墙体(柱)自重\n");
    // Classes 0 to 4 each describe the share ban_weight_share takes; any other class adds no text.
    switch (bs.ResistClass) {
    case 0:
        std::fprintf(fp, "\t核6B级人防,上部建筑物自重取全部标准值\n");
        break;
    case 1:
        std::fprintf(fp, "\t核6级人防,上部建筑物自重取全部标准值\n");
        break;
    case 2:
        std::fprintf(fp, "\t核5级人防,当上部建筑物为砌体结构时上部建筑物自重取标准值之半\n");
        std::fprintf(fp, "\t其他结构形式时，上部建筑物自重取全部标准值\n");
        break;
    case 3:
        std::fprintf(fp, "\t核4B级人防,当上部建筑物为砌体结构时上部建筑物自重不考虑\n");
        std::fprintf(fp, "\t当上部建筑物为钢筋混凝土承重墙结构时，上部建筑物自重取全部标准值\n");
        std::fprintf(fp, "\t其他结构形式时，上部建筑物自重取标准值之半\n");
        break;
    case 4:
        std::fprintf(fp, "\t核4级人防,当上部建筑物为钢筋混凝土承重墙结构时，上部建筑物自重取全部标准值\n");
        std::fprintf(fp, "\t其他结构形式时，上部建筑物自重取标准值之半\n");
        break;
    default:
        break;
    }
    std::fprintf(fp, "\t因此：\n");
    const float share = ban_weight_share(bs.ResistClass, bs.BuildingForm, bs.FloorWeight);
    // This branches on the same share as the floor load, so a zero share prints the shorter
    // formula, which has no area.
    if (share != 0) {
        std::fprintf(fp, "\t底板荷载 = 建筑物总重/基础面积 + 底板等效静荷载 + 地下水浮力 - 底板自重 - 覆土重 \n");
        std::fprintf(fp, "\t= %.1f/%.1f + %.1f + %.1f - %.1f - %.3f*%.3f\n", share, bs.FloorArea, bs.FloorQe,
                     bs.FloorBuoyancy, bs.FloorSelf, bs.FloorSoilGamma, bs.FloorSoilH);
    } else {
        std::fprintf(fp, "\t底板荷载 = 底板等效静荷载 + 地下水浮力\n");
        std::fprintf(fp, "\t= %.1f + %.1f\n", bs.FloorQe, bs.FloorBuoyancy);
    }
    std::fprintf(fp, "\t= %.1f(kN/m2)\n\n", bs.FloorLoad);
}

float ban_beta_h(float h) {
    // GB 50010 punching: βh falls linearly from 1.0 at 800 mm to 0.9 at 2000 mm.
    if (h <= 800) return 1.0f;
    if (h >= 2000) return 0.9f;
    // For h = 1400 this gives 1 - 600 × 0.1 / 1200 = 0.95.
    return 1.0f - (h - 800) * 0.1f / 1200;
}

// Thickness, wall thickness and cover are in mm; spans are in m. Example: spans 6 × 4 with t =
// 0.3, tw = 0.3 and cover 40 give clear spans 5.1 and 3.1, area 15.81, h0 0.26 and Um = 2 × 5.44 +
// 2 × 3.44 = 17.76.
BanPunching ban_punching_values(const BAN_JS_STRUCT& bs) {
    BanPunching p;
    const float t = bs.Thickness / 1000.0f, tw = bs.WallThickness / 1000;
    const float lx = bs.Length, ly = bs.Width, q0 = bs.Load;
    Con_Prop con{};
    get_rc_property(bs.ConGrade, &con);
    p.ftd = 1.5f * con.ft;
    p.clearX = lx - 2 * t - tw;
    p.clearY = ly - 2 * t - tw;
    p.A = p.clearX * p.clearY;
    p.Q = q0 * p.A;
    p.h0 = t - bs.Cover / 1000.0f;
    // h0 is held at 1 mm or more when the cover reaches the thickness.
    if (p.h0 < 0.001f) p.h0 = 0.001f;
    p.Um = 2 * (lx - tw - p.h0) + 2 * (ly - tw - p.h0);
    p.betaH = ban_beta_h(t * 1000);
    p.KL = 0.7f * p.betaH * p.ftd * p.Um * p.h0 * 1000;
    return p;
}

void ban_punching(std::FILE* fp, const BAN_JS_STRUCT& bs) {
    const BanPunching p = ban_punching_values(bs);
    std::fprintf(fp, "[ 冲切验算 ]\n");
    std::fprintf(fp, "\t周边墙厚按 %.0f (mm) 计算\n", bs.WallThickness);
    // Each clear span that is not positive is printed with its derivation, and then the check is
    // skipped.
    if (!p.HasCone()) {
        // Walls this thick stand on the cone's feet: no slab is left to punch through.
        const float t = bs.Thickness / 1000.0f, tw = bs.WallThickness / 1000;
        if (!(p.clearX > 0))
            std::fprintf(fp, "\tlx - 2t - tw = %.3f - 2*%.3f - %.3f = %.3f (m) ≤ 0\n", bs.Length, t, tw, p.clearX);
        if (!(p.clearY > 0))
            std::fprintf(fp, "\tly - 2t - tw = %.3f - 2*%.3f - %.3f = %.3f (m) ≤ 0\n", bs.Width, t, tw, p.clearY);
        std::fprintf(fp, "\t墙间没有冲切锥体, 不作冲切验算\n");
        std::fprintf(fp, " ");
        return;
    }
    std::fprintf(fp, "\t冲切力 Q = q0 * (lx - 2t - tw)*(ly -2t - tw) = %.1f * %.1f = %.1f(kN)\n", bs.Load, p.A, p.Q);
    std::fprintf(fp, "\t抗冲切力 KL = 0.7*βh*ftd*Um*h0 = 0.7 * %.3f * %.3f * %.3f * %.3f = %.3f (kN)\n", p.betaH,
                 p.ftd * 1000, p.Um, p.h0, p.KL);
    // A KL equal to Q passes.
    if (p.KL >= p.Q) {
        std::fprintf(fp, "\tKL > Q\n");
        std::fprintf(fp, "\t冲切验算满足 !\n");
    } else {
        std::fprintf(fp, "\tKL < Q 冲切验算不满足 !\n");
    }
    std::fprintf(fp, " ");
}

void ban_out_report(BAN_JS_STRUCT& bs, std::FILE* fp) {
    const std::string dashes(67, '-');
    std::fprintf(fp, "%s\n", dashes.c_str());
    std::fprintf(fp, "计算项目: %s\n", bs.m_strName.c_str());
    std::fprintf(fp, "%s\n", dashes.c_str());
    ban_load_note(bs, fp);

    std::fprintf(fp, "[ 计算条件 ]\n");
    std::fprintf(fp, "\t板长 = %.2f(m)          板宽  = %.2f (m)     板厚  = %d (mm)\n", bs.Length, bs.Width,
                 bs.Thickness);
    if (bs.Kind == 0)
        std::fprintf(fp, "\t均布荷载: %.2f (kN/m2)\n", bs.Load);
    else
        std::fprintf(fp, "\t均布荷载: %.2f (kN/m2)  [注意:荷载作用在板底,方向向上]\n", bs.Load);
    std::fprintf(fp, "\t砼强度等级:    %s     \n", _HNT(bs.ConGrade));
    std::fprintf(fp, "\t纵筋级别:  %s\n", _GJ(bs.BarGrade));
    if (bs.Steam == 1) std::fprintf(fp, "\t考虑蒸气养护或掺早强剂        \n");
    std::fprintf(fp, "\t配筋计算 as :    %6d (mm)     \n", bs.Cover);
    std::fprintf(fp, "\t跨中弯矩计算放大系数:    %.2f     \n", bs.MidFactor);
    std::fprintf(fp, "\t支座弯矩计算放大系数:    %.2f     \n", bs.EdgeFactor);

    std::fprintf(fp, "          **** 下边             右边             上边             左边\n");
    std::fprintf(fp, "\t支撑条件:\n");
    std::fprintf(fp, "  ");
    // These flags record whether any edge is elastic (code 3) or simply supported (code 1). They
    // decide the fixity line and, together with Plastic, the given edge moments.
    bool elastic = false, simple = false;
    for (int i = 0; i < 4; ++i) {
        static const char* const kSupport[3] = {"             简支", "             固定", "             弹性"};
        const int code = ban_edge_code(bs.EdgeType[i]);
        // kSupport is indexed by code - 1, and a code outside 1 to 3 prints nothing for that edge.
        if (code >= 1 && code <= 3) std::fprintf(fp, "%s", kSupport[code - 1]);
        elastic = elastic || code == 3;
        simple = simple || code == 1;
    }
    std::fprintf(fp, "\n");
    if (elastic) std::fprintf(fp, "\t弹性支座嵌固率=%.2f\n", bs.Fixity);
    if (bs.Plastic == 1 && simple) {
        std::fprintf(fp, "\t板边弯矩(kN.m/m):\n  ");
        for (int i = 0; i < 4; ++i) {
            // An edge with EdgeType 0 shows its given moment; every other edge shows a dash.
            if (bs.EdgeType[i] == 0)
                std::fprintf(fp, "       %10.2f", bs.EdgeMoment[i]);
            else
                fprintf_gbk(fp, "       %10s", "——");
        }
    }
    VanjoroScript(fp, ("InsertDxf=" + bs.GetDxfFileName(0)).c_str());

    std::fprintf(fp, "[ 内力配筋 ]\n");
    ban_cal(bs, fp);
    ban_punching(fp, bs);
}

// Always returns 1. A null fp or a null drawing skips that output.
int ban_report(BAN_JS_STRUCT& bs, std::FILE* fp, CBase_SGT* drawing) {
    JS_ERROR_CODE = 0;
    if (fp) ban_out_report(bs, fp);
    if (drawing) ban_draw(bs, drawing);
    return 1;
}

namespace {

// One text of the design object, hanging at 24 cells when it wraps.
void DesignText(kv::report::CRTF& rtf, const PJ_BASE& design, const char* name, const char* end) {
    rtf.InsertText("\t\x02" "24%s%s\n", design.GetVar(name).c_str(), end);
}

// The shear v in kN goes in times 1000, with the edge width and slab thickness. After Sheer, the
// texts are written with the first two steel lines hanging.
void ShearOfDirection(kv::report::CRTF& rtf, PJ_BEAM_KV& design, const char* title, float v, float width,
                      int thickness) {
    rtf.InsertText("%s", title);
    design.set_value(0, v * 1000, 0, width, static_cast<float>(thickness), 0, 1.2f, 0);
    design.Sheer();
    ban_shear_texts(rtf, design, design, 2);
}

}  // namespace

void ban_shear_texts(kv::report::CRTF& rtf, const PJ_BASE& section, const PJ_BASE& steel, int hanging) {
    rtf.InsertText("    截面验算：\n");
    DesignText(rtf, section, "JianNiu.RTF.JieMian", "。");
    rtf.InsertText("    不配抗剪钢筋验算：\n");
    DesignText(rtf, section, "JianNiu.RTF.No_Av1", "。");
    DesignText(rtf, section, "JianNiu.RTF.No_Av2", "。");
    // The steel lines follow only when the design sets JianNiu.No_Av to "1". The first `hanging`
    // names get a hanging indent and no end mark; the rest get a plain tab.
    if (section.GetVar("JianNiu.No_Av") != "1") return;
    rtf.InsertText("    配筋计算：\n");
    const char* const names[] = {"JianNiu.RTF.Av0", "JianNiu.RTF.Av1", "JianNiu.RTF.Av2", "JianNiu.RTF.Av3"};
    for (int k = 0; k < 4; ++k) {
        if (k < hanging)
            DesignText(rtf, steel, names[k], "");
        else
            rtf.InsertText("\t%s\n", steel.GetVar(names[k]).c_str());
    }
}

int ban_shear_check(BAN_JS_STRUCT& bs) {
    const float a = bs.Length, b = bs.Width, q = bs.Load;
    // Tributary areas of the yield-line pattern: triangles on the short edges,
    // trapezoids on the long ones.
    if (bs.Length > bs.Width) {
        // Example: with Length 6 and Width 4, a1 = 4 and a2 = 4 × 2 / 2 + 4 = 8. The bottom and
        // top edges take 8q and the left and right take 4q, and 2 × 8 + 2 × 4 = 24 is the whole
        // area.
        const float a1 = b * b / 4, a2 = b * (a - b) / 2 + a1;
        bs.EdgeV[0] = bs.EdgeV[2] = a2 * q;
        bs.EdgeV[1] = bs.EdgeV[3] = a1 * q;
    } else {
        // For a square both areas are a²/4, so each edge takes a quarter.
        const float a1 = a * a / 4, a2 = a * (b - a) / 2 + a1;
        bs.EdgeV[0] = bs.EdgeV[2] = a1 * q;
        bs.EdgeV[1] = bs.EdgeV[3] = a2 * q;
    }
    // If the allocation fails, the error is told and 0 is returned before any file is opened.
    std::unique_ptr<PJ_BEAM_KV> design(new (std::nothrow) PJ_BEAM_KV);
    if (!design) {
        tell_error(kv::err::kFailure, "内存不够 !");
        return 0;
    }
    const std::string path = G_strWorkPath + bs.GetRtfFileName(0) + "_tmp";
    // A report that cannot be written is named: the check has not been made.
    const auto unwritten = [&] {
        kv::TellFailedWrite(kv::FailedWrite::Write, path, kv::platform::ReasonOf(errno));
        return 0;
    };
    kv::report::CRTF rtf;
    if (!rtf.Open(path.c_str())) return unwritten();
    rtf.InsertText("[ 抗剪验算 ]\n");
    rtf.InsertText("  抗剪钢筋级别: %s\n", _GJ(bs.BarGrade));
    rtf.InsertText("  板计算宽度: 按全宽计算\n");
    rtf.InsertText("  板边剪力: 左右边V=%.2fkN, 上下边V=%.2fkN\n", bs.EdgeV[1], bs.EdgeV[0]);
    design->Ini_QiangBan(bs.ConGrade, bs.BarGrade, bs.BarGrade, 0, bs.Cover, bs.Cover, 2, 1.0f, bs.Steam, 2,
                         bs.ShearFactor, 1, 1.0f, 1.0f, 1.0f, 1.0f);
    // The top and bottom edges take EdgeV[0] over the Length in mm; the left and right take
    // EdgeV[1] over the Width.
    ShearOfDirection(rtf, *design, "  上下边:\n", bs.EdgeV[0], bs.Length * 1000, bs.Thickness);
    ShearOfDirection(rtf, *design, "  左右边:\n", bs.EdgeV[1], bs.Width * 1000, bs.Thickness);
    // Returns 1 only when the file closes successfully.
    return rtf.Close() ? 1 : unwritten();
}
