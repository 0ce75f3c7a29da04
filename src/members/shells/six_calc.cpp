// The shell on a regular hexagonal plan: forces at the 15 points of one twelfth
// of the plan from the coefficient tables, stress checks, shell reinforcement and
// the edge member.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/error.h"
#include "codes/material.h"
#include "members/shells/shell_data.h"
#include "members/shells/shell_design.h"
#include "members/shells/shell_tables.h"
#include "platform/services.h"

namespace {

// Turns coefficient tables into forces, stresses and reinforcement for a spherical shell on a
// regular hexagonal plan of side a, then designs its edge beam. Calculate runs the steps in a
// fixed order: range check, sphere radius, edge rise, applicability, table choice by the
// rise-to-thickness ratio, point forces, stress and bar checks, edge beam, and a last test that
// every result is finite. calc_ok becomes 1 only when all of them pass. The 15 points are numbered
// row by row from the edge (1–5, point 5 at the corner) to the centre (15), and kRowFirst holds
// each row's first number.
constexpr int kRowFirst[5] = {1, 6, 10, 13, 15};

kv::shells::SectionSettings Settings(const CSixBqData& d) {
    return {d.concrete_grade, d.as, d.steam_cured, d.rebar_mode, d.beam_ini_factor};
}

}  // namespace

// Finds the point's row by stepping down from the centre row until no reaches that row's first
// number, then spaces points a/8 apart in x and rows √3·a/8 apart in y, with the centre at the
// origin. For no 7 this gives row 1, x = a/8 and y = 3√3·a/8; point 1 lands at y = √3·a/2, the
// middle of the edge, and point 5 at (a/2, √3·a/2), the corner.
void CSixBqRecord::Position(float a, float& x, float& y) const {
    int row = 4;
    while (row > 0 && no < kRowFirst[row]) --row;
    x = (no - kRowFirst[row]) * a / 8;
    y = (4 - row) * std::sqrt(3.0f) * a / 8;
}

// Thickness grows linearly with the distance u from the centre, from t_top at r_const to t_bottom
// at the corner distance a. With a = 10, r_const = 4, t_top = 0.08 and t_bottom = 0.12, point 1 at
// u = 8.66 gets 0.08 + 4.66 × 0.04 / 6 ≈ 0.111.
float CSixBqRecord::Thickness(float a, float r_const, float t_top, float t_bottom) const {
    float x, y;
    Position(a, x, y);
    const float u = std::sqrt(x * x + y * y);
    // A zone reaching the corners keeps t_top everywhere (see the rectangle's).
    if (u <= r_const || a <= r_const) return t_top;
    // Only reached with a > r_const, so the divisor is positive.
    return t_top + (u - r_const) * (t_bottom - t_top) / (a - r_const);
}

float CSixBqData::LookupTable(int t, int p, int c) const { return kv::shells::SixCoefficient(t, p, c); }

namespace {

// What the report prints and the drawings draw, every value a number.
bool FiniteResults(const CSixBqData& d) {
    // Collects edge_v, sixteen values of each point and five of each of the five beam sections
    // into one list for kv::shells::FiniteResults.
    std::vector<float> v{d.edge_v};
    for (const CSixBqRecord& r : d.points)
        v.insert(v.end(), {r.Nx, r.Ny, r.S, r.Mx, r.My, r.Mxy, r.OMiGa, r.Nmax, r.Nmin, r.Alfa, r.as_x[0], r.as_x[1],
                           r.as_y[0], r.as_y[1], r.as_add[0], r.as_add[1]});
    for (int k = 0; k < 5; ++k)
        v.insert(v.end(), {d.strip_force[k], d.sec_m[k], d.sec_as_top[k], d.sec_as_bottom[k], d.sec_depth[k]});
    return kv::shells::FiniteResults(v);
}

}  // namespace

kv::check::DataCheck CSixBqData::Check() const {
    return kv::shells::CheckShell({a, nullptr, t_top, t_bottom, r_const, f, false, beam_b, beam_h, q, as, nullptr, nullptr,
                                    beam_ini_factor, steam_cured, rebar_mode, concrete_grade});
}

void CSixBqData::Calculate() {
    // A refused check leaves every result as it was and calc_ok at 0.
    if (kv::check::ShowRefusal(Check())) {
        calc_ok = 0;
        return;
    }
    // IsApplicable reads sphere_radius, so the radius must come first.
    CalcRadius();
    CalcEdgeRise();
    if (!IsApplicable()) {
        kv::MessageBox("本软件不适合这种扁壳");
        calc_ok = 0;
        return;
    }
    const int t = ChooseTable(t_top / 1000.0f);
    if (t == -1) {
        kv::MessageBox("无表文件");
        calc_ok = 0;
        return;
    }
    // Fails only on an unknown concrete or bar grade.
    if (!CalcPointForces(t)) {
        calc_ok = 0;
        return;
    }
    // CheckStresses always returns 1; its findings go to the messages and to each point's err.
    CheckStresses();
    DesignEdgeBeam();
    if (!FiniteResults(*this)) {
        calc_ok = 0;
        return;
    }
    calc_ok = 1;
}

// The sphere through the crown at height f and the corners at plan distance a: R = (f² + a²) / 2f.
// For f = 1 and a = 10, R = 50.5. A zero f gives a non-finite R, which IsApplicable refuses.
void CSixBqData::CalcRadius() { sphere_radius = (f * f + a * a) / (2 * f); }

// Height of the sphere above the corners at the middle of an edge, plan distance √3·a/2: √(R² −
// 0.75a²) − (R − f). With R = 50.5 and a = 10 this is 49.752 − 49.5 ≈ 0.252 m.
void CSixBqData::CalcEdgeRise() {
    const float R = sphere_radius;
    rise = std::sqrt(R * R - 0.75f * a * a) + (f - R);
}

int CSixBqData::IsApplicable() {
    // A plan, rise or thickness of no size has no sphere.
    if (!(a > 0 && f > 0 && t_top > 0) || !std::isfinite(sphere_radius)) return 0;
    // The thickness, in m, may be at most 5 % of the radius, and the rise at most 0.2 of the
    // corner-to-corner width 2a; f = 1 and a = 10 give exactly 0.2 and pass.
    if ((t_top / 1000.0f) / sphere_radius > 0.05f) return 0;
    if (f / (2 * a) > 0.2f) return 0;
    // Of the refusals here only this one names its cause; the others leave the message to
    // Calculate.
    if (t_bottom < t_top) {
        kv::MessageBox("壳底厚度小于壳顶厚度!");
        return 0;
    }
    return 1;
}

// Picks table i + 1 when f / t_top is within 1 % of the i-th ratio in kRise: f = 1.2 m and t_top =
// 0.2 m give 6 and table 3, while a ratio of 5 matches none and gives −1.
int CSixBqData::ChooseTable(float t_top_m) const {
    static const float kRise[5] = {2, 4, 6, 8, 10};
    const float k = f / t_top_m;
    for (int i = 0; i < 5; ++i)
        if (std::fabs(k - kRise[i]) / kRise[i] < 0.01f) return i + 1;
    return -1;
}

bool CSixBqData::CalcPointForces(int table) {
    if (!kv::shells::KnownConcrete(concrete_grade) || !kv::shells::KnownBars(shell_rebar_grade) ||
        !kv::shells::KnownBars(beam_rebar_grade))
        return false;
    // Only Ec is used, in the displacement below.
    Con_Prop prop{};
    get_rc_property(concrete_grade, &prop);
    const float T = t_top / 1000.0f;
    for (CSixBqRecord& p : points) {
        // c(k) reads column k of this point's row in the chosen table: 1 the displacement, 2–4 the
        // membrane forces, 5–7 the moments.
        const auto c = [&](int k) { return LookupTable(table, p.no, k); };
        const float h = p.Thickness(a, r_const, T, t_bottom / 1000.0f);
        // Membrane forces scale with a²·q / T using the crown thickness T and moments with a²·q,
        // while the stresses below divide by the point's own thickness h.
        p.Nx = c(2) * a * a * q * 0.001f / T;
        p.Ny = c(3) * a * a * q * 0.001f / T;
        p.S = c(4) * a * a * q * 0.001f / T;
        p.Mx = c(5) * a * a * q * 0.001f;
        p.My = c(6) * a * a * q * 0.001f;
        p.Mxy = c(7) * a * a * q * 0.001f;
        p.OMiGa = c(1) * a * a * a * a * q * 0.001f / (T * T * T * 1.2f * prop.Ec / 12.0f / 0.9722222f);
        kv::shells::PrincipalForces(p.Nx, p.Ny, p.S, p.Nmax, p.Nmin, p.Alfa);
        // kN/m over m gives kN/m², and /1000 gives N/mm², the unit in which CheckStresses compares
        // them with ftd and fcd.
        p.sigma1 = p.Nmax / h / 1000;
        p.sigma2 = p.Nmin / h / 1000;
    }
    return true;
}

// Sizes the top and bottom bars of a strip of the given width for moment M and force N, with this
// shell's settings and its shell bar grade.
void CSixBqData::DesignShellSection(float M, float N, float h, float width, float& top, float& bottom) const {
    kv::shells::DesignShellStrip(Settings(*this), shell_rebar_grade, M, N, h, width, top, bottom);
}

int CSixBqData::CheckStresses() {
    float fcd, ftd, fy;
    {
        PJ_COLUMN_KV column;
        kv::shells::IniSection(column, Settings(*this), beam_rebar_grade, beam_rebar_grade);
        fcd = column.fcd;
        ftd = column.ftd;
        fy = column.fy;
    }
    tell_error(kv::err::kClearWindow, "");
    const float T = t_top / 1000.0f, Tb = t_bottom / 1000.0f;
    static const char* const kMessages[4] = {"%d点X向拉应力>4ftd, 壳体厚度不满足!!", "%d点X向压应力>fcd, 壳体厚度不满足!!",
                                             "%d点Y向拉应力>4ftd, 壳体厚度不满足!!", "%d点Y向压应力>fcd, 壳体厚度不满足!!"};
    for (CSixBqRecord& p : points) {
        p.err = 0;
        // CheckFaces tests the point against ftd and fcd, reporting with kMessages, and sizes its
        // bars through the callback on a 1 m width.
        kv::shells::CheckFaces(p, p.Thickness(a, r_const, T, Tb), ftd, fcd, kMessages,
                               [this](float M, float N, float h, float& top, float& bottom) {
                                   DesignShellSection(M, N, h, 1.0f, top, bottom);
                               });
    }
    // Fills as_min from the 15 points, in the order X top, X bottom, Y top, Y bottom that DrawAs
    // labels.
    kv::shells::LargestReinforcement(points, 15, as_min);
    // B is half the force the four as_min areas carry at fy, the share set against Nmax at every
    // point: areas summing to 400 at fy = 300 give B = 60000.
    const float B = (as_min[0] + as_min[1] + as_min[2] + as_min[3]) * fy / 2;
    for (CSixBqRecord& p : points) {
        const float h = p.Thickness(a, r_const, T, Tb);
        p.as_add[0] = p.as_add[1] = 0;
        if (p.sigma1 > 4 * ftd) {
            // err 5 replaces whatever CheckFaces left.
            p.err = 5;
            tell_error1(kv::shells::kCheckMessage, "%d点拉应力>4ftd, 砼强度不满足!!", p.no);
        }
        // The bars cross the principal direction at up to 15°.
        if (p.sigma1 > ftd && p.Nmax > h * 1000 * ftd)
            p.as_add[0] = p.as_add[1] = ((p.Nmax * 1000 - B) / fy) / std::cos(0.2617994f) / 2;
        // A B larger than the tension would give negative bars; those become 0.
        for (float& v : p.as_add) v = std::max(v, 0.0f);
        if (std::fabs(p.sigma2) > fcd) {
            p.err = 5;
            tell_error1(kv::shells::kCheckMessage, "%d点压应力>fcd, 砼强度不满足!!", p.no);
        }
    }
    return 1;
}

void CSixBqData::DesignEdgeBeam() {
    // Recomputes rise so the beam does not rely on an earlier call.
    CalcEdgeRise();
    // Re is the radius of the arc through the edge's middle, raised by rise, and its two corners
    // a/2 to either side: ((a/2)² + rise²) / 2·rise.
    const float Re = ((a / 2) * (a / 2) + rise * rise) / (2 * rise);
    const float ds = a / 8, H0 = beam_h / 1000.0f + rise;
    // x runs out from the middle of the edge: the centres of four a/8 strips, then a/72 short of
    // the corner, the middle of the corner's a/36.
    const float x[5] = {a / 16, 3 * a / 16, 5 * a / 16, 7 * a / 16, a / 2 - a / 72};
    float theta[5];
    for (int k = 0; k < 5; ++k) {
        theta[k] = std::asin(x[k] / Re);
        // The depth falls from H0 at the middle by the arc's drop (1 − cos θ)·Re.
        sec_depth[k] = H0 - (1 - std::cos(theta[k])) * Re;
    }
    const auto S = [&](int p) { return points[p - 1].S; };
    // Each strip takes the mean S of its two edge points times its width; the five widths sum to
    // a/2, half the edge.
    strip_force[0] = (S(1) + S(2)) * ds / 2;
    strip_force[1] = (S(2) + S(3)) * ds / 2;
    strip_force[2] = (S(3) + S(4)) * ds / 2;
    // The last a/36 at the corner takes the corner's value.
    strip_force[3] = (S(4) + S(5)) * (a / 8 - a / 36) / 2;
    strip_force[4] = S(5) * a / 36;
    for (int k = 0; k < 5; ++k) {
        sec_n[k] = sec_m[k] = 0;
        // Section k takes every strip from itself out to the corner: sec_n is their sum, and sec_m
        // puts each force at its own section's depth less half the depth of section k.
        for (int j = k; j < 5; ++j) {
            sec_n[k] += strip_force[j];
            sec_m[k] += (sec_depth[j] - sec_depth[k] / 2) * strip_force[j];
        }
    }
    // The tables hold no transverse shear: the load on a band of width z/2 along
    // the half edge stands for it.
    const float z = 0.76f * std::sqrt(t_top * sphere_radius / 1000.0f);
    edge_v = 0;
    // Adds the vertical part |F|·tan θ of each strip force along the arc to the band load
    // (a/2)·z·q/2.
    for (int k = 0; k < 5; ++k) edge_v += std::fabs(strip_force[k]) * std::tan(theta[k]);
    edge_v += (a / 2) * z * q / 2;
    PJ_COLUMN_KV column;
    kv::shells::IniSection(column, Settings(*this), beam_rebar_grade, 0);
    // Moments go to N·mm, forces to N and depths to mm for the section design.
    for (int k = 0; k < 5; ++k)
        kv::shells::DesignSection(column, rebar_mode, sec_m[k] * 1.0e6f, std::fabs(sec_n[k]) * 1000,
                                  static_cast<float>(beam_b), sec_depth[k] * 1000, sec_as_top[k], sec_as_bottom[k]);
}
