#include "members/shells/shell_design.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "codes/gradefit.h"
#include "codes/material.h"
#include "members/shells/ranges.h"
#include "platform/services.h"

namespace kv::shells {

void IniSection(PJ_COLUMN_KV& column, const SectionSettings& s, int bar, int third) {
    column.Ini(s.concrete_grade, bar, third, 0, s.as, s.beam_ini_factor, s.steam_cured, s.rebar_mode == 0 ? 1 : 0, 1,
               1, 0, 0, 1.0f);
}

void DesignSection(PJ_COLUMN_KV& column, int rebar_mode, float M, float N, float b, float h, float& top,
                   float& bottom) {
    if (h > 0) column.set_value(M, 0, 0, 0, N, b, h, 1000.0f, 0, 0, 2);
    else column.set_value(M, 0, 0, 0, N, 0.5f * b, h, 1000.0f, 1, 0, 2);
    column.PianLaYa();
    const float first = column.Asx, second = column.Asx1;
    if (rebar_mode == 0) {
        top = bottom = first;
    } else if (M >= 0) {
        top = first;
        bottom = second;
    } else {
        top = second;
        bottom = first;
    }
}

bool KnownConcrete(int grade) {
    Con_Prop prop{};
    if (get_rc_property(grade, &prop) && prop.Ec > 0) return true;
    kv::MessageBox("混凝土强度等级 C" + std::to_string(grade) + " 无材料数据, 请重新选择!");
    return false;
}

bool KnownBars(int grade) {
    Rein_Prop prop{};
    if (get_rein_property(grade, &prop) && prop.fy > 0) return true;
    kv::MessageBox("钢筋级别 " + std::to_string(grade) + " 无材料数据, 请重新选择!");
    return false;
}

float PrincipalAngle(float Nx, float Ny, float S) {
    if (Nx == Ny) return -0.7853982f;
    return std::atan2(2.0f * S, Ny - Nx) / 2.0f;
}

void PrincipalForces(float Nx, float Ny, float S, float& Nmax, float& Nmin, float& Alfa) {
    const float mean = (Nx + Ny) / 2, half = (Nx - Ny) / 2;
    const float radius = std::sqrt(half * half + S * S);
    Nmax = mean + radius;
    Nmin = mean - radius;
    Alfa = PrincipalAngle(Nx, Ny, S);
}

void DesignShellStrip(const SectionSettings& s, int bar, float M, float N, float h, float width, float& top,
                      float& bottom) {
    // Whole millimetres, as the section is drawn (truncated as a floating value:
    // a shell as thick as a file's int can make it has more than an int holds).
    const float hmm = std::trunc(h * 1000);
    const float bmm = std::trunc(width * 1000);
    PJ_COLUMN_KV column;
    IniSection(column, s, bar, 0);
    DesignSection(column, s.rebar_mode, M * 1.0e6f, N * 1000, bmm, hmm, top, bottom);
}

kv::check::DataCheck CheckShell(const ShellInput& in) {
    namespace r = kv::shells::range;
    kv::check::DataCheck check;
    check.In(in.ring ? r::kRadius : r::kSideA, in.size);
    if (in.sideB) check.In(r::kSideB, *in.sideB);
    check.In(r::kTopThickness, in.t_top)
        .In(r::kBottomThickness, in.t_bottom)
        .In(r::kConstRadius, in.r_const)
        .In(r::kRise, in.f)
        .In(in.ring ? r::kRingBeamWidth : r::kEdgeBeamWidth, in.beam_b)
        .In(in.ring ? r::kRingBeamHeight : r::kEdgeBeamHeight, in.beam_h)
        .In(in.ring ? r::kVerticalLoad : r::kUniformLoad, in.q)
        .In(r::kCover, in.as);
    if (in.e_alpha) check.In(r::kEAlpha, *in.e_alpha);
    if (in.e1_alpha) check.In(r::kE1Alpha, *in.e1_alpha);
    check.In(r::kIniFactor, in.beam_ini_factor)
        .In(r::kSteamCured, in.steam_cured)
        .In(r::kRebarMode, in.rebar_mode);
    kv::codes::ConcreteGradeFits(check, r::kConGrade, in.concrete_grade);
    // Half the depth bounds the depth too: one rule says both.
    check.Below(r::kCover.label, in.as, "壳顶厚度的一半", in.t_top / 2.0);
    // The edge or ring beam is designed with the same as; a height of 0 is the edge arch alone.
    if (in.beam_h > 0)
        check.Below(r::kCover.label, in.as, in.ring ? "环梁高度的一半" : "边梁高度的一半", in.beam_h / 2.0);
    // The crown's zone of constant thickness ends at the plan's corners at the latest
    // (the rectangle's half diagonal, the hexagon's side, the circle's radius), in whole mm.
    if (check.ok()) {
        const double reach = in.sideB ? std::hypot(in.size / 2.0, *in.sideB / 2.0) : in.size;
        const double corner = std::floor(reach * 1000 + 1e-6) / 1000;
        const char* plan = in.sideB ? "半对角线长" : in.ring ? "半径r" : "边长a";
        check.NotAbove(r::kConstRadius, kv::check::AsTyped(in.r_const), plan, in.sideB ? corner : kv::check::AsTyped(in.size));
    }
    return check;
}

bool FiniteResults(const std::vector<float>& values) {
    for (float v : values)
        if (!std::isfinite(v)) {
            kv::MessageBox("扁壳的计算结果不是有效数值, 请检查输入数据 !");
            return false;
        }
    return true;
}

}  // namespace kv::shells
