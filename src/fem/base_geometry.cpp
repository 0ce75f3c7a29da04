/*
 * Works out the foundation's footprint per mesh node, its base elevation and the rigid-base
 * figures, and writes "Area.fb" and "Grav.fb". cal_area gives one area per node of "NET_DAT.FB":
 * each plate triangle gives a third of its area to each corner, and each foundation strip's two
 * sides are cut into quadrilaterals (cal_local_coordi_cross) and shared among the strip's division
 * points (cal_area_strip). cal_centriod_base takes those areas for the total area, centroid and
 * second moments, and init_react_force then takes A, xc and yc to sum the nodal loads about that
 * centroid. cal_elev picks the base elevation from the beams' and plates' areas grouped by
 * elevation. Failures are reported through tell_error and the global JS_ERROR_CODE, which each
 * step checks after constructing a work file.
 */
#include "fem/base_geometry.h"

#include "base/error.h"
#include "base/geometry.h"
#include "fem/binio.h"
#include "fem/fem_alloc.h"
#include "fem/mesh_files.h"
#include "fem/soil_column.h"
#include "fem/struc_ld_file.h"
#include "fem/workfile.h"
#include "fem/yxy_tool.h"

#include <cmath>
#include <memory>

namespace {

using kv::err::kFailure;
namespace bin = kv::fem::bin;

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

bool IsStrip(const beam_rec& b) { return b.kind == 4 || b.kind == 14; }
// The two base widths of a foundation strip (left and right of its axis), m.
float BaseWidth1(const beam_rec& b) { return static_cast<float>(b.foundation[3]) / 1000.0f; }
float BaseWidth2(const beam_rec& b) { return static_cast<float>(b.foundation[4]) / 1000.0f; }

// Guards every index into the model's coordinate arrays; a beam with an unknown end is skipped or
// reported by its callers.
bool NodeKnown(const struc_ld_file& m, int node) { return node >= 0 && node < static_cast<int>(m.x.size()); }

// The footprint of every side of the foundation strips, shared out among the
// division points of each strip.
void AddStripAreas(std::vector<float>& areas) {
    // The file objects report a failed allocation through JS_ERROR_CODE, so it is checked right
    // after each one is constructed.
    struc_ld_file model("STRUC_LD.FB");
    if (JS_ERROR_CODE) {
        tell_error(kFailure, "Out of Memery in cal_area");
        return;
    }
    if (!model.read_node() || !model.read_beam()) return;
    net_pre_file pre("NET_PRE.FB");
    if (JS_ERROR_CODE) {
        tell_error(kFailure, "Out of Memery in cal_area");
        return;
    }
    // The cut table and the old-to-new node index are read only when there are beams, so a
    // plate-only model needs no strip data.
    if (model.beam_num > 0 && (!pre.read_beam_cut() || !pre.read_index())) return;
    YXY_TOOL tool;
    for (std::size_t k = 0; k < model.beams.size(); ++k) {
        const beam_rec& b = model.beams[k];
        if (!IsStrip(b)) continue;
        // pre.beams is indexed in step with model.beams, so a shorter cut table is reported as a
        // read error.
        if (k >= pre.beams.size() || !NodeKnown(model, b.node_s) || !NodeKnown(model, b.node_e)) {
            tell_error(kFailure, "Read file error in cal_area");
            return;
        }
        const beam_cut_date& cut = pre.beams[k];
        // The m division points span the whole strip, both ends included: for L = 4 and m = 3 they
        // lie at 0, 2 and 4.
        const int m = cut.num;
        std::vector<float> s;
        if (m < 2 || !kv::fem::Allocate(s, static_cast<std::size_t>(m))) {
            tell_error(kFailure, "Out of memery in cal_area");
            return;
        }
        const std::size_t sn = static_cast<std::size_t>(b.node_s), en = static_cast<std::size_t>(b.node_e);
        const float L = get_dist(model.x[sn], model.y[sn], model.x[en], model.y[en]);
        // Maps the strip's t-th division point through new_of_old to a node of the areas, or -1
        // when either number is out of range.
        auto node_of = [&](int t) -> int {
            int old = cut.node[static_cast<std::size_t>(t)];
            if (old < 0 || old >= static_cast<int>(pre.new_of_old.size())) return -1;
            int n = pre.new_of_old[static_cast<std::size_t>(old)];
            return n >= 0 && n < static_cast<int>(areas.size()) ? n : -1;
        };
        // Side 0 is laid out from the start node with the first width, side 1 from the end node
        // with the second, so side 1's local points run backwards.
        for (int side = 0; side < 2; ++side) {
            float xs[4], ys[4];
            if (side == 0) tool.cal_local_coordi_cross(b.node_s, b.node_e, BaseWidth1(b), xs, ys, &model);
            else tool.cal_local_coordi_cross(b.node_e, b.node_s, BaseWidth2(b), xs, ys, &model);
            cal_area_strip(xs, ys, L, m, s.data());
            for (int t = 0; t < m; ++t) {
                int node = node_of(t);
                if (node < 0) {
                    tell_error(kFailure, "Read file error in cal_area");
                    return;
                }
                // Because side 1 is measured from the far end, its t-th share belongs to division
                // point m-1-t.
                areas[static_cast<std::size_t>(node)] += side == 0 ? s[std::size_t(t)] : s[std::size_t(m - 1 - t)];
            }
        }
    }
}

// The plate triangles' areas, a third to each corner.
std::vector<float> PlateAreas(bool* made) {
    *made = false;
    std::vector<float> areas;
    net_dat_file dat("NET_DAT.FB");
    if (JS_ERROR_CODE) {
        tell_error(kFailure, "Out of Memery in cal_area");
        return areas;
    }
    if (!dat.read_node() || !dat.read_plate()) return areas;
    // A negative node count gives an empty vector rather than a huge allocation.
    if (!kv::fem::Allocate(areas, static_cast<std::size_t>(std::max(dat.node_num, 0)))) {
        tell_error(kFailure, "Out of Memery in cal_area");
        return areas;
    }
    *made = true;
    for (const net_plate_ele& e : dat.plates) {
        const std::size_t a = std::size_t(e.a), b = std::size_t(e.b), c = std::size_t(e.c);
        float third = area_tri(dat.x[a], dat.y[a], dat.x[b], dat.y[b], dat.x[c], dat.y[c]) / 3.0f;
        // Example: a triangle of 6 m² adds 2 m² to each of its three corners.
        areas[a] += third, areas[b] += third, areas[c] += third;
    }
    return areas;
}

// The nodes of "NET_DAT.FB", or false after "Out of Memery in init_force".
bool LoadNodes(std::unique_ptr<net_dat_file>& dat) {
    dat = std::make_unique<net_dat_file>("NET_DAT.FB");
    if (JS_ERROR_CODE) {
        tell_error(kFailure, "Out of Memery in init_force");
        return false;
    }
    return dat->read_node() == 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Node areas.

std::vector<float> cal_area() {
    bool made = false;
    std::vector<float> areas = PlateAreas(&made);
    // Strip areas are added only onto a successfully made plate vector, and the total is printed
    // before the error check, so a failed strip step still logs the plate total but yields an
    // empty result.
    if (made && !JS_ERROR_CODE) AddStripAreas(areas);
    if (made) print_total_area(areas.data(), static_cast<int>(areas.size()));
    if (JS_ERROR_CODE) return {};
    return areas;
}

void print_total_area(const float* areas, int n) {
    float total = 0.0f;
    for (int i = 0; i < n; ++i) total += areas[i];
    tell_error1(0, "Total Area   : %15.2f (m^2)", total);
}

// ---------------------------------------------------------------------------
// Strip footprints.

void YXY_TOOL::cal_local_coordi_cross(int near, int far, float width, float* xs, float* ys, struc_ld_file* model) {
    // Builds the strip side's corners in a local frame: 0 at the near node, 1 at (L, 0) on the
    // axis, 2 and 3 the far and near corners on the outer edge at height `width`.
    const std::size_t a = static_cast<std::size_t>(near), b = static_cast<std::size_t>(far);
    const float ax = model->x[a], ay = model->y[a], bx = model->x[b], by = model->y[b];
    const float L = get_dist(ax, ay, bx, by);
    xs[0] = 0, ys[0] = 0, xs[1] = L, ys[1] = 0;

    // The neighbouring strips: at the near end the one turning least from this
    // beam towards the side, at the far end the one turning most.
    float theta = 1000.0f, phi = -1000.0f, wN = 0.0f, wM = 0.0f;
    bool nearFound = false, farFound = false;
    // Only other strips sharing an end node count as neighbours; a strip joining the same two
    // nodes is excluded by the node_e != far and node_s != far tests.
    for (const beam_rec& r : model->beams) {
        if (!IsStrip(r) || !NodeKnown(*model, r.node_s) || !NodeKnown(*model, r.node_e)) continue;
        auto at = [&](int n) { return std::pair{model->x[std::size_t(n)], model->y[std::size_t(n)]}; };
        if ((r.node_s == near && r.node_e != far) || (r.node_e == near && r.node_s != far)) {
            auto [ox, oy] = at(r.node_s == near ? r.node_e : r.node_s);
            float t = get_two_line_angle(ox, oy, ax, ay, bx, by);
            if (t < theta) {
                theta = t, nearFound = true;
                wN = r.node_s == near ? BaseWidth2(r) : BaseWidth1(r);
            }
        }
        if ((r.node_s == far && r.node_e != near) || (r.node_e == far && r.node_s != near)) {
            auto [ox, oy] = at(r.node_s == far ? r.node_e : r.node_s);
            float f = get_two_line_angle(ox, oy, bx, by, ax, ay);
            if (f > phi) {
                phi = f, farFound = true;
                wM = r.node_s == far ? BaseWidth1(r) : BaseWidth2(r);
            }
        }
    }
    // A straight continuation cuts nothing.
    if (nearFound && std::fabs(theta - kPi) < 0.00001f) nearFound = false;
    if (farFound && std::fabs(phi - kPi) < 0.00001f) farFound = false;

    // Without a neighbour an outer corner stands straight above its end, giving a rectangle of L ×
    // width.
    xs[3] = 0, ys[3] = width;
    if (nearFound) line_func_inter(std::cos(theta), std::sin(theta), -wN, 1.0f, 0.0f, width, &xs[3], &ys[3]);
    xs[2] = 0, ys[2] = width;
    // The far corner is found relative to the far node and shifted by L into the near node's frame
    // afterwards.
    if (farFound) line_func_inter(std::cos(phi - kPi), std::sin(phi - kPi), wM, 1.0f, 0.0f, width, &xs[2], &ys[2]);
    xs[2] += L;
}

// Area of the footprint quadrilateral to the left of the line x = s, taking the outer edge as
// level; for a 4 × 1 rectangle, s = 1 gives 1.
float area_under_cut(float s, const float* xs, const float* ys) {
    const float L = xs[1], x2 = xs[2], y2 = ys[2], x3 = xs[3], y3 = ys[3];
    if (s <= 0.0f) return 0.0f;
    if (s >= L) return area_poli(4, xs, ys);
    // This case arises only when the near corner leans inward (x3 > s > 0), so x3 is never zero
    // here; the edge from the origin to corner 3 gives the triangle's height at s.
    if (s < x3) return area_tri(0, 0, s, 0, s, s * y3 / x3);
    if (x2 < s) {
        const float px[5] = {0, s, s, x2, x3};
        // Height at x = s on the far slanted edge from (L, 0) to (x2, y2), found by linear
        // interpolation.
        const float py[5] = {0, 0, (s - L) * y2 / (x2 - L), y2, y3};
        return area_poli(5, px, py);
    }
    const float px[4] = {0, s, s, x3};
    const float py[4] = {0, 0, y2, y3};
    return area_poli(4, px, py);
}

void cal_area_strip(const float* xs, const float* ys, float L, int m, float* out) {
    for (int j = 0; j < m; ++j) out[j] = 0.0f;
    if (m < 2) return;
    // Each interval between division points is split at its middle: the left half goes to point j,
    // the right half to point j+1. For L = 4, m = 3 on a 4 × 1 rectangle, h = 2 and out becomes
    // {1, 2, 1}, summing to the whole area.
    const float h = L / static_cast<float>(m - 1);
    for (int j = 0; j <= m - 2; ++j) {
        const float c = static_cast<float>(j) * h + h / 2;
        out[j] += area_under_cut(c, xs, ys) - area_under_cut(static_cast<float>(j) * h, xs, ys);
        out[j + 1] += area_under_cut(h + static_cast<float>(j) * h, xs, ys) - area_under_cut(c, xs, ys);
    }
}

// ---------------------------------------------------------------------------
// Base elevation.

namespace {

int BeamElevations(struc_ld_file& model, std::vector<float>* areas, std::vector<float>* elevations) {
    for (const beam_rec& b : model.beams) {
        float length = 0.0f;
        if (NodeKnown(model, b.node_s) && NodeKnown(model, b.node_e)) {
            const std::size_t s = std::size_t(b.node_s), e = std::size_t(b.node_e);
            // Kinds below 11 are measured as straight chords; the others as arcs about (cx, cy).
            if (b.kind < 11) {
                length = get_dist(model.x[s], model.y[s], model.x[e], model.y[e]);
            } else {
                float R = get_dist(b.cx, b.cy, model.x[s], model.y[s]);
                float d = get_line_angle(b.cx, b.cy, model.x[e], model.y[e]) -
                          get_line_angle(b.cx, b.cy, model.x[s], model.y[s]);
                // The swept angle from start to end is wrapped into a positive turn: -π/2 becomes
                // 3π/2.
                if (d < 0) d += kTwoPi;
                length = d * R;
            }
        }
        // Every beam adds exactly one entry so elevations line up with areas; only strips carry
        // footprint area, and a beam with an unknown end counts as length 0.
        areas->push_back(IsStrip(b) ? length * (BaseWidth1(b) + BaseWidth2(b)) : 0.0f);
        elevations->push_back(b.bg);
    }
    return 1;
}

int PlateElevations(struc_ld_file& model, std::vector<float>* areas, std::vector<float>* elevations) {
    YXY_TOOL tool;
    for (int k = 0; k < static_cast<int>(model.plates.size()); ++k) {
        std::vector<float> xs, ys;
        int n = 0;
        tool.form_plate_corner_chain(k, &model, &xs, &ys, &n);
        if (JS_ERROR_CODE) return 0;
        // Each plate's area is the area of its corner chain polygon; an error while forming the
        // chain stops the whole pass with 0.
        areas->push_back(area_poli(n, xs.data(), ys.data()));
        elevations->push_back(model.plates[std::size_t(k)].bg);
    }
    return 1;
}

// The model of "STRUC_LD.FB" with nodes, plates and beams, or null (told).
std::unique_ptr<struc_ld_file> LoadModel() {
    auto model = std::make_unique<struc_ld_file>("STRUC_LD.FB");
    if (JS_ERROR_CODE) {
        tell_error(kFailure, "Out of Memery in cal_base_elevation");
        return nullptr;
    }
    if (!model->read_node() || !model->read_plate() || !model->read_beam()) return nullptr;
    return model;
}

}  // namespace

int cal_beam_elev(std::vector<float>* areas, std::vector<float>* elevations) {
    auto model = LoadModel();
    return model ? BeamElevations(*model, areas, elevations) : 0;
}

int cal_plate_elev(std::vector<float>* areas, std::vector<float>* elevations) {
    auto model = LoadModel();
    return model ? PlateElevations(*model, areas, elevations) : 0;
}

float cal_elev() {
    auto model = LoadModel();
    if (!model) return 0.0f;
    // At least one beam or plate is needed before any grouping is attempted.
    const int entries = std::max(model->beam_num, 0) + std::max(model->plate_num, 0);
    if (entries <= 0) {
        tell_error(kFailure, "Error in cal_elev");
        return 0.0f;
    }
    std::vector<float> areas, elevations;
    if (!BeamElevations(*model, &areas, &elevations) || !PlateElevations(*model, &areas, &elevations)) return 0.0f;
    float base = combine_area_same_elev(static_cast<int>(areas.size()), areas.data(), elevations.data());
    return JS_ERROR_CODE ? 0.0f : base;
}

float combine_area_same_elev(int n, const float* areas, const float* elevations) {
    // Groups of exactly equal elevation, in entry order.
    std::vector<float> area, elev;
    for (int i = 0; i < n; ++i) {
        // Entries with zero, negative or NaN area take no part in any group.
        if (!(areas[i] > 0.0f)) continue;
        std::size_t g = 0;
        while (g < elev.size() && elev[g] != elevations[i]) ++g;
        if (g == elev.size()) elev.push_back(elevations[i]), area.push_back(0.0f);
        area[g] += areas[i];
    }
    float S = 0.0f;
    for (float a : area) S += a;
    // Highest elevation first.
    for (std::size_t i = 0; i < elev.size(); ++i) {
        std::size_t best = i;
        for (std::size_t j = i + 1; j < elev.size(); ++j)
            if (elev[j] > elev[best]) best = j;
        std::swap(elev[i], elev[best]);
        std::swap(area[i], area[best]);
    }
    float largest = 0.0f;
    bool found = false;
    for (float a : area)
        if (a / S > largest) largest = a / S, found = true;
    // Only reached when no entry had positive area, so S is positive whenever the shares are used
    // below.
    if (!found) {
        tell_error(kFailure, "Error in combine_area_same_elev");
        return 0.0f;
    }
    std::vector<float> candidates;
    for (std::size_t g = 0; g < area.size(); ++g)
        if (std::fabs(area[g] / S - largest) / largest < 0.05f) candidates.push_back(elev[g]);
    const std::size_t k = candidates.size();
    // Picks the middle candidate, the higher one of the two middles when the count is even.
    // Example: areas 50 at -2.0, 48 at -1.5, 10 at -3.0 give shares 0.463, 0.444, 0.093; -1.5 is
    // within 4% of the largest, so the candidates are {-1.5, -2.0} and -1.5 is returned.
    return candidates[(k + 1) / 2 - 1];
}

// ---------------------------------------------------------------------------
// Centroid and the rigid-base resultant.

void cal_centriod_base(float* A, float* xc, float* yc, float* Ix, float* Iy, const float* areas) {
    // `areas` must hold at least node_num entries, indexed as the nodes of "NET_DAT.FB", as
    // cal_area produces them.
    std::unique_ptr<net_dat_file> dat;
    if (!LoadNodes(dat)) return;
    const int n = dat->node_num;
    float a = 0.0f, sx = 0.0f, sy = 0.0f;
    for (int i = 0; i < n; ++i) a += areas[i], sx += areas[i] * dat->x[std::size_t(i)], sy += areas[i] * dat->y[std::size_t(i)];
    *A = a;
    // On a non-positive total only A is set; xc, yc, Ix and Iy keep whatever the caller had.
    if (!(a > 0.0f)) {
        tell_error(kFailure, "Draft area negative in cal_centriod_base");
        return;
    }
    *xc = sx / a, *yc = sy / a;
    float ix = 0.0f, iy = 0.0f;
    for (int i = 0; i < n; ++i) {
        float dy = dat->y[std::size_t(i)] - *yc, dx = dat->x[std::size_t(i)] - *xc;
        // Second moments about the centroid: Ix sums area times the y offset squared, Iy area
        // times the x offset squared.
        ix += areas[i] * dy * dy, iy += areas[i] * dx * dx;
    }
    *Ix = ix, *Iy = iy;
    tell_error1(0, "Total   Area : %15.2f (m^2)", a);
    tell_error1(0, "Centriod: (%15.2f,%15.2f) (m)", *xc, *yc);
    tell_error1(0, "Ix:  %15.2f     Iy:   %15.2f (m^4)", ix, iy);
}

void init_react_force(float A, float xc, float yc, float* W, float* Mx, float* My, const double* load) {
    std::unique_ptr<net_dat_file> dat;
    if (!LoadNodes(dat)) return;
    float w = 0.0f, mx = 0.0f, my = 0.0f;
    for (int k = 0; k < dat->node_num; ++k) {
        // `load` holds three values per node; only the first of each triple enters the sums.
        float f = static_cast<float>(load[3 * k]);
        // Mx sums the forces times their x offsets and My times their y offsets from the centroid;
        // ex and ey below are those sums over W.
        w += f, mx += f * (dat->x[std::size_t(k)] - xc), my += f * (dat->y[std::size_t(k)] - yc);
    }
    *W = w, *Mx = mx, *My = my;
    // Quotients by no area or no load are logged as 0 rather than as no number.
    if (!(A > 0.0f)) tell_error(kv::err::kWarning, "Draft area negative in init_react_force");
    // The sums are logged with their signs reversed for the weight and moments.
    tell_error1(0, "\nTotal Weight : %15.2f (KN)", -w);
    tell_error1(0, "Average React: %15.2f (KN/m^2)", A > 0.0f ? -w / A : 0.0f);
    tell_error1(0, "Mx:  %15.2f     My:   %15.2f (KN/m)", -mx, -my);
    tell_error1(0, "ex:  %15.2f     ey:   %15.2f (m)", w != 0.0f ? mx / w : 0.0f, w != 0.0f ? my / w : 0.0f);
}

// ---------------------------------------------------------------------------
// "Area.fb" and "Grav.fb".

int write_area_file(const float* areas, int n) {
    kv::fem::WorkFile f;
    if (!f.open("Area.fb", "wb")) return 0;
    // "Area.fb" holds a 32-bit count followed by n floats; a failure in any write or in the commit
    // is one reported error.
    if (!bin::put_i32(f.get(), n) || !bin::put_f32s(f.get(), areas, static_cast<std::size_t>(n)) || !f.commit()) {
        tell_error(kFailure, "Write file error in Area.fb");
        return 0;
    }
    return 1;
}

int write_grav_file(int n, float base_elevation, std::vector<float>* weights_out) {
    std::vector<float> weights;
    if (!kv::fem::Allocate(weights, static_cast<std::size_t>(std::max(n, 0)))) {
        tell_error(kFailure, "Out of Memery !");
        return 0;
    }
    {
        // The soil node file lives only in this block, so it is closed before "Grav.fb" is opened.
        soilnode_file nodes("SOILNODE.FB");
        if (JS_ERROR_CODE) return 0;
        soil_date_xy column;
        for (int i = 0; i < n; ++i) {
            if (!nodes.read_node_area(i, &column, base_elevation)) return 0;
            float w = 0.0f;
            // A column's weight is the sum of each layer's Gama times its Thick, for the column
            // read at the base elevation.
            for (const soil_layer& L : column.layers) w += L.Gama * L.Thick;
            weights[std::size_t(i)] = w;
            nodes.free_node(&column);
        }
    }
    kv::fem::WorkFile f;
    if (!f.open("Grav.fb", "wb")) return 0;
    // "Grav.fb" holds the count, the base elevation and then the n weights.
    if (!bin::put_i32(f.get(), n) || !bin::put_f32(f.get(), base_elevation) ||
        !bin::put_f32s(f.get(), weights.data(), weights.size()) || !f.commit()) {
        tell_error(kFailure, "Write file error in Grav.fb");
        return 0;
    }
    // The weights reach the caller only after the file is written in full.
    if (weights_out) *weights_out = std::move(weights);
    return 1;
}
