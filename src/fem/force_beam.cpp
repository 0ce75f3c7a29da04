// Beam forces along an input beam, and the element end forces of the pin-force
// output.
#include "base/error.h"
#include "base/geometry.h"
#include "base/numeric.h"
#include "base/textio.h"
#include "fem/beam_element.h"
#include "fem/binio.h"
#include "fem/mesh_files.h"
#include "fem/parallel_work.h"
#include "fem/plate_element.h"
#include "fem/struc_ld_file.h"
#include "fem/yxy_force.h"
#include "fem/yxy_net.h"
#include "fem/yxy_tool.h"

#include <cmath>
#include <cstring>
#include <cstdio>
#include <new>
#include <string>

namespace kv::fem {
namespace {

using kv::err::kFailure;

float Length(const beam_element_data& e) { return get_dist(e.x[0], e.y[0], e.x[1], e.y[1]); }

// The line loads of one element, in their order.
using ElementLoads = std::vector<const line_load*>;

// Fills `own` (its room kept from one element to the next).
void LoadsOf(const std::vector<line_load>& loads, int element, ElementLoads& own) {
    own.clear();
    for (const line_load& q : loads)
        if (q.beam == element) own.push_back(&q);
}

// From the file's index of the loads by element where it holds the loads kept.
void LoadsOf(const net_dat_file& dat, int element, ElementLoads& own) {
    const std::size_t e = static_cast<std::size_t>(element);
    if (element < 0 || dat.line_order.size() != dat.line.size() || e + 1 >= dat.line_start.size())
        return LoadsOf(dat.line, element, own);
    own.clear();
    for (std::int32_t k = dat.line_start[e]; k < dat.line_start[e + 1]; ++k)
        own.push_back(&dat.line[static_cast<std::size_t>(dat.line_order[static_cast<std::size_t>(k)])]);
}

ElementLoads LoadsOf(const net_dat_file& dat, int element) {
    ElementLoads own;
    LoadsOf(dat, element, own);
    return own;
}

// Values of one beam element at a local fraction t.
struct beam_point_force {
    float M1 = 0, M2 = 0, V1 = 0, V2 = 0, T1 = 0, T2 = 0;  // end values
    float M = 0, V = 0, T = 0;                          // at the point
    float w1 = 0, w2 = 0;                               // nodal deflections (local w)
    float w = 0;                                        // deflection at the point, in the sense of w
};

// The parts of a line load's deflection on a fixed-ended element that do not
// depend on the point: the support reaction R and moment M and the load's
// centroid t.
struct DeflTerms {
    float t = 0, R = 0, M = 0;
};

DeflTerms DistriTerms(float q, float aa, float c, float L) {
    DeflTerms k;
    k.t = aa + c / 2.0f;
    const float d = L - k.t;
    k.R = q * c * (12.0f * L * d * d - 8.0f * d * d * d + L * c * c - 2.0f * d * c * c) / (4.0f * L * L * L);
    k.M = -q * c * (12.0f * k.t * d * d - 3.0f * d * c * c + L * c * c) / (12.0f * L * L);
    return k;
}

float DistriAt(const DeflTerms& k, float q, float aa, float c, float E, float I, float x) {
    float w6 = -k.R * x * x * x - 3.0f * k.M * x * x;
    if (x > aa && x <= aa + c) {
        const float r = x - aa;
        w6 += q * r * r * r * r / 4.0f;
    } else if (x > aa + c) {
        const float r = x - k.t;
        w6 += q * c * r * r * r + q * c * c * c * r / 4.0f;
    }
    return w6 / (6.0f * E * I);
}

DeflTerms TriTerms(float q, float aa, float c, float L) {
    DeflTerms k;
    k.t = aa + 2.0f * c / 3.0f;
    const float d = L - k.t;
    k.R = q * c * (18.0f * L * d * d - 12.0f * d * d * d + L * c * c - 2.0f * d * c * c - 4.0f * c * c * c / 45.0f) /
          (12.0f * L * L * L);
    k.M = -q * c * (18.0f * k.t * d * d - 3.0f * d * c * c + L * c * c - 2.0f * c * c * c / 15.0f) / (36.0f * L * L);
    return k;
}

float TriAt(const DeflTerms& k, float q, float aa, float c, float E, float I, float x) {
    float w6 = -k.R * x * x * x - 3.0f * k.M * x * x;
    if (x > aa && x <= aa + c) {
        const float r = x - aa;
        w6 += q * r * r * r * r * r / (20.0f * c);
    } else if (x > aa + c) {
        const float r = x - k.t;
        w6 += q * c * r * r * r / 2.0f + q * c * c * c * (r + 2.0f * c / 45.0f) / 12.0f;
    }
    return w6 / (6.0f * E * I);
}

// The element's nodal forces in its own axes: K·R·d less the fixed-end forces of
// its loads. The loads' intensities and forces act against w, hence negated.
void LocalEndForces(const beam_element_data& e, const float d[6], float E, float nu, const ElementLoads& loads,
                    float f[6], float u[6]) {
    float K[36] = {}, R[36];
    stiff_beam_local(K, e.x, e.y, e.J, e.I, E, nu);
    form_rotate_matrix(R, get_line_angle(e.x[0], e.y[0], e.x[1], e.y[1]));
    mut_matrix(R, d, u, 6, 6, 1);
    mut_matrix(K, u, f, 6, 6, 1);
    const float L = Length(e);
    for (const line_load* load : loads) {
        const line_load& q = *load;
        float fe[6] = {};
        if (q.kind == 1)
            cal_load_beam(fe, L, -q.v[0], -q.v[1], q.v[2], q.v[3]);
        else
            cal_eload_beam(fe, L, -q.v[0], q.v[1], q.v[2], q.v[3]);
        for (int i = 0; i < 6; ++i) f[i] -= fe[i];
    }
}

// What each load of an element gives at every station alike: its simple-beam
// reactions and, for a line load, the point-free parts of its deflections.
struct LoadTerms {
    LoadReactions reactions;
    DeflTerms distri, tri;
};

// End values of an element, from its local end forces, and its loads' terms.
struct ElementEnds {
    float L = 0;
    float f[6] = {}, u[6] = {};
    std::vector<LoadTerms> loads;
};

// Fills `ends` (the room of its loads kept from one element to the next).
void EndsOf(const beam_element_data& e, const float d[6], float E, float nu, const ElementLoads& loads,
            ElementEnds& ends) {
    ends.L = Length(e);
    for (int i = 0; i < 6; ++i) ends.f[i] = ends.u[i] = 0.0f;
    LocalEndForces(e, d, E, nu, loads, ends.f, ends.u);
    ends.loads.clear();
    for (const line_load* q : loads) {
        const float* v = q->v;
        LoadTerms& k = ends.loads.emplace_back();
        k.reactions = load_line_reactions(ends.L, q->kind, v[0], v[1], v[2], v[3]);
        if (q->kind == 1) {
            k.distri = DistriTerms(v[0], v[2], v[3] - v[2], ends.L);
            k.tri = TriTerms(v[1] - v[0], v[2], v[3] - v[2], ends.L);
        }
    }
}

// The values at the ends alone (M1 … T2, w1, w2): all the first and last
// stations of a beam take.
void EndValues(const ElementEnds& ends, beam_point_force* out) {
    const float* f = ends.f;
    out->M1 = f[2], out->M2 = -f[5];
    out->V1 = f[0], out->V2 = -f[3];
    out->T1 = -f[1], out->T2 = f[4];
    out->w1 = ends.u[0];
    out->w2 = ends.u[3];
}

void ValuesAt(const ElementEnds& ends, const beam_element_data& e, float t, float E, const ElementLoads& loads,
              beam_point_force* out) {
    const float* u = ends.u;
    const float L = ends.L;
    EndValues(ends, out);
    const float x = t * L;
    float M = (out->M1 + out->M2) / 2.0f + (t - 0.5f) * (out->M2 - out->M1);
    float V = out->V1;
    float sag = 0.0f;  // deflection of the loads on the fixed-ended element, in their own sense
    for (std::size_t k = 0; k < loads.size(); ++k) {
        const line_load& q = *loads[k];
        const float* v = q.v;
        const LoadTerms& terms = ends.loads[k];
        M += load_moment_at(terms.reactions, L, x, q.kind, v[0], v[1], v[2], v[3]);
        V -= cal_load_resultant(L, x, q.kind, v[0], v[1], v[2], v[3]);
        if (q.kind == 1)
            sag += DistriAt(terms.distri, v[0], v[2], v[3] - v[2], E, e.I, x) +
                   TriAt(terms.tri, v[1] - v[0], v[2], v[3] - v[2], E, e.I, x);
        else
            sag += cal_defl_con_load(v[0], 0.0f, v[3], L, E, e.I, x);
    }
    out->M = M;
    out->V = V;
    out->T = (out->T1 + out->T2) / 2.0f + (t - 0.5f) * (out->T2 - out->T1);
    // Loads act against w: their deflection counts negative in the sense of w.
    out->w = cal_defl_end(L, x, u[0], u[3], u[2], u[5]) - sag;
}

// Whether the element's end forces are worked out without a word on the error
// channel: it unpacks, has a length, and each of its loads is quiet. Its data
// and loads are left in *e and *loads.
bool ElementIsQuiet(int element, const net_dat_file& dat, const FreedomIds& id, beam_element_data* e,
                    ElementLoads* loads) {
    if (!unpack_beam_element(element, dat, id, e) || !beam_length_usable(e->x, e->y)) return false;
    LoadsOf(dat, element, *loads);
    const float L = Length(*e);
    for (const line_load* q : *loads)
        if (!element_load_is_quiet(*q, L)) return false;
    return true;
}

}  // namespace

void element_displacements(const int* eq, int count, const double* U, float* d) {
    for (int i = 0; i < count; ++i) d[i] = eq[i] > 0 ? static_cast<float>(U[eq[i] - 1]) : 0.0f;
}

int beam_element_offset(int beam, const net_pre_file& pre) { return YXY_NET::beam_element_offset(beam, &pre); }

void locate_station(int first, int last, float x, int* element, float* t) {
    int m = last - first;
    if (m < 0) m = 0;
    const int n = m + 1;
    const float h = 1.0f / static_cast<float>(n);
    const int k = static_cast<int>(x / h);
    *t = (x - static_cast<float>(k) * h) / h;
    *element = first + k;
}

float cal_defl_end(float L, float x, float w1, float w2, float r1, float r2) {
    const float s = x / L;
    return (1.0f - 3.0f * s * s + 2.0f * s * s * s) * w1 + (-x + 2.0f * x * x / L - x * x * x / (L * L)) * r1 +
           (3.0f * s * s - 2.0f * s * s * s) * w2 + (x * x / L - x * x * x / (L * L)) * r2;
}

float cal_defl_con_load(float P, float M0, float a, float L, float E, float I, float x) {
    const float b = L - a, ra = a / L, rb = b / L, s = x / L;
    const float EI = E * I;
    const float C = b * M0 / L * (2.0f - 3.0f * rb);
    const float B = -6.0f * M0 * a * b / (L * L * L);
    if (x <= a)
        return P * b * b * x * x * (3.0f * ra - (2.0f * ra + 1.0f) * s) / (6.0f * EI * L) +
               (3.0f * C * x * x + B * x * x * x) / (6.0f * EI);
    return -P * a * a * (L - x) * (L - x) * (ra - (2.0f * rb + 1.0f) * s) / (6.0f * EI * L) -
           ((C + M0) * (6.0f * x * L - 3.0f * x * x - 3.0f * L * L) -
            B * (2.0f * L * L * L - 3.0f * L * L * x + x * x * x)) /
               (6.0f * EI);
}

void flange_moments(const beam_rec& beam, const float reactions[3], int flag, float out[2]) {
    // Values 13 .. 24 of the record are its foundation values.
    auto value = [&beam](int k) { return beam.foundation[k - 13]; };
    const int b12 = beam.b_alt;
    float arm[2];
    if (value(13) == 1) {
        arm[0] = static_cast<float>(value(16) - value(18));
        arm[1] = static_cast<float>(value(17) - value(19));
    } else {
        arm[0] = static_cast<float>(value(16) - b12 / 2);
        arm[1] = static_cast<float>(value(17) - b12 / 2);
    }
    for (float& a : arm) {
        if (a <= 0.0001f) a = 0.0001f;
        a /= 1000.0f;
    }
    float q = (reactions[0] + reactions[1] + reactions[2]) / 3.0f;
    if (flag == 1) q = q / static_cast<float>(value(16) + value(17)) / 1000.0f;
    out[0] = q * arm[0] * arm[0] / 2.0f;
    out[1] = q * arm[1] * arm[1] / 2.0f;
}

bool element_load_is_quiet(const line_load& q, float length) {
    return q.kind == 1 ? line_load_has_extent(q.v[2], q.v[3]) : point_load_on_element(length, q.v[3]);
}

namespace {

// The room a thread's records take, kept from one beam to the next.
struct RecordRoom {
    ElementEnds ends;
    ElementLoads loads;
};

int Record(int beam, const struc_ld_file& struc, const net_pre_file& pre, const net_dat_file& dat,
           const FreedomIds& id, const double* U, int first_element, beam_force* record, RecordRoom& room) {
    if (beam < 0 || static_cast<std::size_t>(beam) >= struc.beams.size() ||
        static_cast<std::size_t>(beam) >= pre.beams.size() || pre.beams[beam].num < 2) {
        tell_error1(kFailure, "Beam %d error in out_force_beam", beam + 1);
        return 0;
    }
    const int first = first_element >= 0 ? first_element : beam_element_offset(beam, pre);
    const int last = first + pre.beams[beam].num - 2;
    const float E = dat.beam_E, nu = dat.beam_mu;

    // Stations in one element share its end forces: worked out once per element,
    // so that a load error is told once.
    int held = -1;
    beam_element_data e;
    ElementEnds& ends = room.ends;
    ElementLoads& loads = room.loads;
    // A beam's first and last stations take only the values at the element's ends.
    auto at = [&](int element, float t, beam_point_force* out, bool endsOnly = false) {
        if (element != held) {
            if (!get_beam_element(element, dat, id, &e)) return false;
            float d[6];
            element_displacements(e.eq, 6, U, d);
            LoadsOf(dat, element, loads);
            EndsOf(e, d, E, nu, loads, ends);
            held = element;
        }
        if (endsOnly)
            EndValues(ends, out);
        else
            ValuesAt(ends, e, t, E, loads, out);
        return true;
    };

    beam_force& r = *record;
    r = beam_force{};
    r.beam = beam;
    r.b = static_cast<float>(struc.beams[beam].b);
    r.h = static_cast<float>(struc.beams[beam].h);
    beam_point_force p;
    if (!at(first, 0.0f, &p, true)) return 0;
    r.x1 = e.x[0], r.y1 = e.y[0];
    r.Ms[0] = p.M1, r.Vs[0] = p.V1, r.Ts[0] = p.T1, r.Ws[0] = 1000.0f * p.w1;
    for (int s = 1; s <= 7; ++s) {
        int element;
        float t;
        locate_station(first, last, static_cast<float>(s) / 8.0f, &element, &t);
        if (!at(element, t, &p)) return 0;
        r.Ms[s] = p.M, r.Vs[s] = p.V, r.Ts[s] = p.T, r.Ws[s] = 1000.0f * p.w;
    }
    if (!at(last, 1.0f, &p, true)) return 0;
    r.x2 = e.x[1], r.y2 = e.y[1];
    r.Ms[8] = p.M2, r.Vs[8] = p.V2, r.Ts[8] = p.T2, r.Ws[8] = 1000.0f * p.w2;
    for (int k = 0; k < 3; ++k) {
        r.M[k] = r.Ms[4 * k];
        r.V[k] = r.Vs[4 * k];
        r.T[k] = r.Ts[4 * k];
    }
    return 1;
}

bool Quiet(int beam, const struc_ld_file& struc, const net_pre_file& pre, const net_dat_file& dat,
           const FreedomIds& id, int first_element, ElementLoads& loads) {
    if (beam < 0 || static_cast<std::size_t>(beam) >= struc.beams.size() ||
        static_cast<std::size_t>(beam) >= pre.beams.size() || pre.beams[beam].num < 2 || first_element < 0)
        return false;
    const int kind = struc.beams[beam].kind;
    if (kind == 4 || kind == 14) return false;  // its flange moments read a file
    const int first = first_element, last = first + pre.beams[beam].num - 2;
    for (int s = 1; s <= 7; ++s) {
        int element;
        float t;
        locate_station(first, last, static_cast<float>(s) / 8.0f, &element, &t);
        if (element < first || element > last) return false;
    }
    for (int element = first; element <= last; ++element) {
        beam_element_data e;
        if (!ElementIsQuiet(element, dat, id, &e, &loads)) return false;
    }
    return true;
}

}  // namespace

int beam_force_record(int beam, const struc_ld_file& struc, const net_pre_file& pre, const net_dat_file& dat,
                      const FreedomIds& id, const double* U, int first_element, beam_force* record) {
    RecordRoom room;
    return Record(beam, struc, pre, dat, id, U, first_element, record, room);
}

namespace {

// "%8.2f" of a float without printf.
void AppendForce(std::string& line, float value) {
    const std::size_t at = line.size();
    append_fixed_float(line, value, 2);
    const std::size_t n = line.size() - at;
    if (n < 8) line.insert(at, 8 - n, ' ');
}

// The lines of beam_force_lines into a work's text; false where a value is not
// written the short way (it is then left to beam_force_lines in its turn).
bool PutForceLines(const beam_force& r, beam_force_work& w) {
    char* p = w.text;
    auto put = [&](const char* s) {
        const std::size_t n = std::strlen(s);
        std::memcpy(p, s, n);
        p += n;
    };
    // Seven fields of at most 20 characters and 40 of words: within the text.
    auto field = [&](float value) {
        char digits[kFixedFloatChars];
        const std::size_t n = put_fixed_float(digits, value, 2);
        if (n == 0) return false;
        for (std::size_t k = n; k < 8; ++k) *p++ = ' ';
        std::memcpy(p, digits, n);
        p += n;
        return true;
    };
    // Shears and torques at the two ends only.
    auto ends = [&](const char* head, const float values[3]) {
        put(head);
        if (!field(values[0])) return false;
        put(",          ");
        return field(values[2]);
    };
    auto end = [&](int k) { w.ends[k] = static_cast<std::uint16_t>(p - w.text); };
    put("   M : ");
    if (!field(r.M[0])) return false;
    put(", ");
    if (!field(r.M[1])) return false;
    put(", ");
    if (!field(r.M[2])) return false;
    end(0);
    if (!ends("   V : ", r.V)) return false;
    end(1);
    if (!ends("   T : ", r.T)) return false;
    put("\n");
    end(2);
    return true;
}

}  // namespace

void beam_force_lines(const beam_force& r, std::string lines[3]) {
    // Three lines for every beam of a large grid.
    std::string& m = lines[0];
    m = "   M : ";
    AppendForce(m, r.M[0]);
    m += ", ";
    AppendForce(m, r.M[1]);
    m += ", ";
    AppendForce(m, r.M[2]);
    // Shears and torques at the two ends only.
    auto ends = [](std::string& line, const char* head, const float values[3]) {
        line = head;
        AppendForce(line, values[0]);
        line += ",          ";
        AppendForce(line, values[2]);
    };
    ends(lines[1], "   V : ", r.V);
    ends(lines[2], "   T : ", r.T);
    lines[2] += '\n';
}

int write_beam_force(std::FILE* force, const beam_force& r, std::string lines[3]) {
    if (!bin::put_words(force, &r, kWordsOf<beam_force>)) {
        tell_error(kFailure, "Write file error in FORCE.FB");
        return 0;
    }
    beam_force_lines(r, lines);
    for (int k = 0; k < 3; ++k) tell_error(kv::err::kNotice, lines[k]);
    return 1;
}

int put_beam_force(std::FILE* force, const beam_force_work& work, std::string& line) {
    if (!bin::put_words(force, &work.record, kWordsOf<beam_force>)) {
        tell_error(kFailure, "Write file error in FORCE.FB");
        return 0;
    }
    for (int k = 0, start = 0; k < 3; start = work.ends[k++]) {
        line.assign(work.text + start, work.text + work.ends[k]);
        tell_error(kv::err::kNotice, line);
    }
    return 1;
}

int out_force_beam(int load_case, int beam, const struc_ld_file& struc, const net_pre_file& pre,
                   const net_dat_file& dat, const FreedomIds& id, const double* U, std::FILE* force,
                   int flange_flag, int first_element) {
    beam_force r;
    if (!beam_force_record(beam, struc, pre, dat, id, U, first_element, &r)) return 0;
    const beam_rec& b = struc.beams[beam];
    if (b.kind == 4 || b.kind == 14) {
        float reactions[3] = {};
        // Without soil there is no "FL_LIANG.FB": the open tells it and the stage stops.
        YXY_TOOL tool;
        tool.Get_FL_yxy_Liang(beam, load_case, reactions);
        flange_moments(b, reactions, flange_flag, r.flange);
    }
    std::string lines[3];
    return write_beam_force(force, r, lines);
}

void work_beam_forces(const std::vector<int>& first_elements, const struc_ld_file& struc, const net_pre_file& pre,
                      const net_dat_file& dat, const FreedomIds& id, const double* U,
                      std::vector<beam_force_work>& out) {
    // Without room for them every beam is done in its turn.
    try {
        out.resize(first_elements.size());
    } catch (const std::bad_alloc&) {
        out.clear();
        return;
    }
    for (beam_force_work& w : out) w.ready = false;
    run_in_parallel(first_elements.size(), [&](std::size_t begin, std::size_t end) {
        RecordRoom room;
        for (std::size_t j = begin; j < end; ++j) {
            const int beam = static_cast<int>(j);
            beam_force_work& w = out[j];
            if (!Quiet(beam, struc, pre, dat, id, first_elements[j], room.loads) ||
                !Record(beam, struc, pre, dat, id, U, first_elements[j], &w.record, room) ||
                !PutForceLines(w.record, w))
                continue;
            w.ready = true;
        }
    });
}

namespace {

// `quiet` for work on another thread, where nothing is told and the error code
// is not looked at (it is clear while such work runs).
int EndForces(const beam_element_data& e, const float d[6], float E, float nu, const ElementLoads& loads, float F[6],
              bool quiet = false) {
    float K[36] = {}, R[36], u[6], f[6];
    if (!stiff_beam_local(K, e.x, e.y, e.J, e.I, E, nu)) return 0;
    form_rotate_matrix(R, get_line_angle(e.x[0], e.y[0], e.x[1], e.y[1]));
    mut_matrix(R, d, u, 6, 6, 1);
    mut_matrix(K, u, f, 6, 6, 1);
    mut_matrix_1(R, f, F, 6, 6, 1);
    const float L = Length(e);
    for (const line_load* load : loads) {
        const line_load& q = *load;
        float fe[6] = {}, Fe[6];
        if (q.kind == 1)
            cal_load_beam(fe, L, -q.v[0], -q.v[1], q.v[2], q.v[3]);
        else
            cal_eload_beam(fe, L, -q.v[0], q.v[1], q.v[2], q.v[3]);
        if (!quiet && JS_ERROR_CODE) return 0;
        mut_matrix_1(R, fe, Fe, 6, 6, 1);
        for (int i = 0; i < 6; ++i) F[i] -= Fe[i];
    }
    return 1;
}

void AddPins(const int node[2], const float F[6], float* pins) {
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 3; ++i) pins[3 * node[k] + i] += F[3 * k + i];
}

}  // namespace

int out_pin_beam(int element, const net_dat_file& dat, const FreedomIds& id, const double* U, float* pins) {
    beam_element_data e;
    if (!get_beam_element(element, dat, id, &e)) return 0;
    float d[6], F[6];
    element_displacements(e.eq, 6, U, d);
    if (!EndForces(e, d, dat.beam_E, dat.beam_mu, LoadsOf(dat, element), F)) return 0;
    AddPins(e.node, F, pins);
    return 1;
}

void work_pin_beams(const net_dat_file& dat, const FreedomIds& id, const double* U, std::vector<pin_beam_work>& out) {
    const std::size_t count = dat.beam_num > 0 ? static_cast<std::size_t>(dat.beam_num) : 0;
    try {
        out.assign(count, pin_beam_work{});
    } catch (const std::bad_alloc&) {
        out.clear();  // every element is then done in its turn
        return;
    }
    run_in_parallel(count, [&](std::size_t begin, std::size_t end) {
        ElementLoads loads;  // its room kept from one element to the next
        for (std::size_t k = begin; k < end; ++k) {
            const int element = static_cast<int>(k);
            beam_element_data e;
            if (!ElementIsQuiet(element, dat, id, &e, &loads)) continue;
            float d[6];
            element_displacements(e.eq, 6, U, d);
            pin_beam_work& w = out[k];
            if (!EndForces(e, d, dat.beam_E, dat.beam_mu, loads, w.F, true)) continue;
            w.node[0] = e.node[0];
            w.node[1] = e.node[1];
            w.ready = true;
        }
    });
}

int add_pin_beam(int element, const std::vector<pin_beam_work>& work, const net_dat_file& dat, const FreedomIds& id,
                 const double* U, float* pins) {
    const std::size_t e = static_cast<std::size_t>(element);
    if (e >= work.size() || !work[e].ready) return out_pin_beam(element, dat, id, U, pins);
    AddPins(work[e].node, work[e].F, pins);
    return 1;
}

int plate_end_force(plate_element& plate, const plate_element_data& e, int element, const float d[9], float E,
                    float nu, const std::vector<distri_load>& loads, float F[9]) {
    if (!plate.cal_end_force(F, e.x, e.y, d, e.thick, E, nu)) return 0;
    for (const distri_load& q : loads) {
        if (q.plate != element) continue;
        double fe[9] = {};
        if (!plate.cal_load_plate(fe, e.x, e.y, -q.q)) return 0;
        for (int i = 0; i < 9; ++i) F[i] = static_cast<float>(F[i] - fe[i]);
    }
    return 1;
}

int out_pin_plate(int element, plate_element& plate, const net_dat_file& dat, const FreedomIds& id,
                  const double* U, float* pins) {
    plate_element_data e;
    if (!get_plate_element(element, dat, id, &e)) return 0;
    float d[9], F[9];
    element_displacements(e.eq, 9, U, d);
    if (!plate_end_force(plate, e, element, d, dat.plate_E, dat.plate_mu, dat.distri, F)) return 0;
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) pins[3 * e.node[k] + i] += F[3 * k + i];
    return 1;
}

}  // namespace kv::fem
