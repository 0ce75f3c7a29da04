/*
 * Builds the grillage beam element and puts its matrices into a skyline system. stiff_beam_local
 * gives the local 6 x 6 stiffness, and form_rotate_matrix and form_offset_matrix give the matrices
 * that carry it to other axes. cal_load_beam and cal_eload_beam turn element loads into nodal
 * loads; line loads go through LineLoad, SpansOf and Integral. The cal_load_* routines give
 * simple-beam moment, shear and resultant along the element, and add_ele_* put an element matrix
 * into one block at a time, with ele_in_block telling which blocks it reaches. Variant picks the
 * library's or the continuous beam's rules; the error channel is the only outside state touched.
 */
#include "fem/beam_element.h"

#include <cmath>

#include "base/error.h"

namespace kv::fem {
namespace {

void Zero(float* m, int count) {
    for (int i = 0; i < count; ++i) m[i] = 0.0f;
}

// When r equals c both writes hit the same diagonal entry, so one call serves diagonal and
// off-diagonal terms alike.
void SetSymmetric(float K[36], int r, int c, float v) {
    K[r * 6 + c] = v;
    K[c * 6 + r] = v;
}

// The load of a line-load record as s·x + c0 between aa and bb.
void LineLoad(float q1, float q2, float aa, float bb, float* s, float* c0) {
    *s = (q2 - q1) / (bb - aa);
    *c0 = (bb * q1 - aa * q2) / (bb - aa);
}

}  // namespace

// Uses the same 1e-10 length test as stiff_beam_local, so a caller can check an element first
// without anything going to the error channel.
bool beam_length_usable(const float x[2], const float y[2]) {
    const float dx = x[1] - x[0];
    const float dy = y[1] - y[0];
    return std::sqrt(dx * dx + dy * dy) > 1.0e-10f;
}

bool line_load_has_extent(float aa, float bb) { return bb - aa > 1.0e-10f; }

// a equal to L counts as on the element, and so does a NaN a, since the test is written as !(a >
// L).
bool point_load_on_element(float L, float a) { return !(a > L); }

bool stiff_beam_local(float K[36], const float x[2], const float y[2], float J, float I, float E,
                      float nu, Variant variant) {
    const float dx = x[1] - x[0];
    const float dy = y[1] - y[0];
    const float L = std::sqrt(dx * dx + dy * dy);
    if (!beam_length_usable(x, y)) {
        // Two coincident nodes would divide by zero below.
        tell_error(kv::err::kDataError, "算stiff_beam_local算梁单元长=0");
        return false;
    }
    // Shear modulus from E and ν; for example E = 2.6e4 and nu = 0.2 give G ≈ 10833.
    const float G = E / (2.0f * (1.0f + nu));
    const float phi = 0.0f;  // no shear deformation
    // With phi at zero the bending terms below are plain Euler beam terms. For example E·I = 1000
    // and L = 2 give k = 500, so K(0,0) = 12·500/4 = 1500, K(2,2) = 2000 and K(2,5) = 1000.
    const float k = E * I / (L * (1.0f + phi));
    const float gj = G * J / L;
    // The library stiffens the first torsion diagonal a little so that a grid of
    // beams alone is never singular in twist.
    const float first_twist = variant == Variant::kLibrary ? gj * 1.0001f : gj;

    // Only one entry of each symmetric pair is set below, so every coupling not named (for example
    // deflection with twist) must start at zero.
    Zero(K, 36);
    SetSymmetric(K, 0, 0, 12.0f * k / (L * L));
    SetSymmetric(K, 3, 3, 12.0f * k / (L * L));
    SetSymmetric(K, 0, 2, -6.0f * k / L);
    SetSymmetric(K, 0, 5, -6.0f * k / L);
    SetSymmetric(K, 0, 3, -12.0f * k / (L * L));
    SetSymmetric(K, 2, 3, 6.0f * k / L);
    SetSymmetric(K, 3, 5, 6.0f * k / L);
    SetSymmetric(K, 1, 1, first_twist);
    SetSymmetric(K, 4, 4, gj);
    SetSymmetric(K, 1, 4, -gj);
    SetSymmetric(K, 2, 2, k * (4.0f + phi));
    SetSymmetric(K, 5, 5, k * (4.0f + phi));
    SetSymmetric(K, 2, 5, k * (2.0f - phi));
    return true;
}

namespace {

// bb^k - aa^k for k = 1 … 5, as the integral's terms take them: the same for
// every integral of one load.
struct PowerSpans {
    double d[5];
};

// Works in double from the float ends. For example aa = 1 and bb = 2 give d = {1, 3, 7, 15, 31}.
PowerSpans SpansOf(float aa, float bb) {
    PowerSpans p;
    double pa = 1.0, pb = 1.0;
    for (int k = 0; k < 5; ++k) {
        pa *= aa;
        pb *= bb;
        p.d[k] = pb - pa;
    }
    return p;
}

// The product (a0 + a1·x + a2·x² + a3·x³)(s·x + c0) is a quartic whose x^(k−1) coefficient is
// coef[k−1]. For a constant load (s = 0, c0 = q) with a0 = 1 and the rest zero, the result is
// q·(bb − aa).
double Integral(float a0, float a1, float a2, float a3, float s, float c0, const PowerSpans& spans,
                Variant variant) {
    // Coefficient of x^k / k in the antiderivative, k = 1 … 5.
    const double coef[5] = {
        double(a0) * c0,
        double(a0) * s + double(a1) * c0,
        double(a1) * s + double(a2) * c0,
        double(a2) * s + double(a3) * c0,
        double(a3) * s,
    };
    // Term k is coef[k - 1] · spans.d[k - 1] / k, added in turn; written out so
    // that the divisions by 1, 2 and 4 go (they are exact) and the others overlap.
    const bool library = variant == Variant::kLibrary;
    double sum = 0.0;
    auto add = [&](double term) {
        sum += term;
        if (library) sum = static_cast<float>(sum);
    };
    add(coef[0] * spans.d[0] / 1.0);
    add(coef[1] * spans.d[1] / 2.0);
    add(coef[2] * spans.d[2] / 3.0);
    add(coef[3] * spans.d[3] / 4.0);
    add(coef[4] * spans.d[4] / 5.0);
    return sum;
}

}  // namespace

double integ_cubic_linear(float a0, float a1, float a2, float a3, float s, float c0, float aa,
                          float bb, Variant variant) {
    return Integral(a0, a1, a2, a3, s, c0, SpansOf(aa, bb), variant);
}

// The library refuses any extent of 1e-10 or less; the continuous beam refuses only bb ≤ aa, so a
// tiny positive extent still passes there.
bool cal_load_beam(float f[6], float L, float q1, float q2, float aa, float bb, Variant variant) {
    const bool refused = variant == Variant::kLibrary ? !line_load_has_extent(aa, bb) : !(bb > aa);
    if (refused) {
        const int code = variant == Variant::kLibrary ? kv::err::kNotice : kv::err::kDataError;
        tell_error(code, "Load error in cal_load_beam : bb <= aa");
        tell_error1(code, "Q1= %f, Q2 = %f, aa = %f, bb= %f", q1, q2, aa, bb);
        if (variant == Variant::kLibrary) Zero(f, 6);
        return variant == Variant::kLibrary;
    }
    float s, c0;
    LineLoad(q1, q2, aa, bb, &s, &c0);
    const float L2 = L * L, L3 = L2 * L;
    const PowerSpans spans = SpansOf(aa, bb);
    // The weights are the cubic Hermite shapes, with the rotation shapes negated to match the sign
    // of the rotation freedom. A line load adds no torque, so f[1] and f[4] are zero. For q
    // uniform over [0, L] this gives f[0] = f[3] = qL/2, f[2] = −qL²/12 and f[5] = qL²/12.
    f[0] = static_cast<float>(Integral(1.0f, 0.0f, -3.0f / L2, 2.0f / L3, s, c0, spans, variant));
    f[1] = 0.0f;
    f[2] = static_cast<float>(Integral(0.0f, -1.0f, 2.0f / L, -1.0f / L2, s, c0, spans, variant));
    f[3] = static_cast<float>(Integral(0.0f, 0.0f, 3.0f / L2, -2.0f / L3, s, c0, spans, variant));
    f[4] = 0.0f;
    f[5] = static_cast<float>(Integral(0.0f, 0.0f, 1.0f / L, -1.0f / L2, s, c0, spans, variant));
    return true;
}

// P and T are split with the same cubic weights. For P at midspan (a = b = L/2) this gives f[0] =
// P/2, f[2] = −PL/8 and f[5] = PL/8. When a is moved to L/2, f is still filled and only the return
// value tells.
bool cal_eload_beam(float f[6], float L, float P, float M, float T, float a) {
    bool ok = true;
    if (!point_load_on_element(L, a)) {
        tell_error(kv::err::kDataError, "Load error in cal_eload_beam");
        a = L / 2.0f;
        ok = false;
    }
    const float b = L - a;
    const float L2 = L * L, L3 = L2 * L;
    f[0] = P * b * b * (L + 2.0f * a) / L3 + 6.0f * a * b * M / L3;
    f[1] = T * b * b * (L + 2.0f * a) / L3;
    f[2] = -(P * a * b * b / L2 + M * b * (3.0f * a - L) / L2);
    f[3] = P * a * a * (L + 2.0f * b) / L3 - 6.0f * a * b * M / L3;
    f[4] = T * a * a * (L + 2.0f * b) / L3;
    f[5] = P * a * a * b / L2 - M * a * (3.0f * b - L) / L2;
    return ok;
}

namespace {

// Simple-beam reactions of a line load; false when the load has no extent.
bool LineReactions(float L, float q1, float q2, float aa, float bb, float* s, float* c0, float* ra,
                   float* rb) {
    // rb is the load's moment about node i divided by L, found with the library-variant integral.
    // ra is the trapezoid total minus rb. For example q = 2 over [0, 4] with L = 4 gives rb = 16/4
    // = 4 and ra = 8 − 4 = 4.
    if (!(bb - aa > 1.0e-10f)) return false;
    LineLoad(q1, q2, aa, bb, s, c0);
    *rb = static_cast<float>(integ_cubic_linear(0.0f, 1.0f, 0.0f, 0.0f, *s, *c0, aa, bb)) / L;
    *ra = (q1 + q2) * (bb - aa) / 2.0f - *rb;
    return true;
}

}  // namespace

// Other kinds get the default with spread false; load_moment_at does not read r for them.
LoadReactions load_line_reactions(float L, int kind, float v1, float v2, float v3, float v4) {
    LoadReactions r;
    if (kind == 1) r.spread = LineReactions(L, v1, v2, v3, v4, &r.s, &r.c0, &r.ra, &r.rb);
    return r;
}

float cal_load_m(float L, float x, int kind, float v1, float v2, float v3, float v4) {
    return load_moment_at(load_line_reactions(L, kind, v1, v2, v3, v4), L, x, kind, v1, v2, v3, v4);
}

// For a point action with M alone, the moment runs −M·x/L left of a and M·(1 − x/L) right of it, a
// jump of M at a. For P at a = L/2 it peaks at PL/4.
float load_moment_at(const LoadReactions& r, float L, float x, int kind, float v1, float v2, float v3, float v4) {
    if (kind == 1) {
        const float aa = v3, bb = v4;
        if (!r.spread) return 0.0f;
        if (x <= aa) return r.ra * x;
        if (x >= bb) return r.rb * (L - x);
        // The load between aa and x, taken about x.
        return r.ra * x - static_cast<float>(integ_cubic_linear(x, -1.0f, 0.0f, 0.0f, r.s, r.c0, aa, x));
    }
    const float P = v1, M = v2, a = v4;
    if (x < a) return x * (P * (L - a) - M) / L;
    return P * a * (L - x) / L + M * (1.0f - x / L);
}

// The point force counts once x reaches a, including x equal to a.
float cal_load_resultant(float /*L*/, float x, int kind, float v1, float v2, float v3, float v4) {
    if (kind == 1) {
        const float q1 = v1, q2 = v2, aa = v3, bb = v4;
        if (x <= aa) return 0.0f;
        if (x >= bb) return (q1 + q2) * (bb - aa) / 2.0f;
        const float qx = q1 + (q2 - q1) * (x - aa) / (bb - aa);
        return (q1 + qx) * (x - aa) / 2.0f;
    }
    return v4 <= x ? v1 : 0.0f;
}

// Recomputes the reactions on every call. Between aa and bb the shear is taken as a straight line
// from ra to −rb.
float cal_load_v(float L, float x, int kind, float v1, float v2, float v3, float v4) {
    if (kind == 1) {
        const float aa = v3, bb = v4;
        float s, c0, ra, rb;
        if (!LineReactions(L, v1, v2, aa, bb, &s, &c0, &ra, &rb)) return 0.0f;
        if (x <= aa) return ra;
        if (x >= bb) return -rb;
        return ra - (ra + rb) * (x - aa) / (bb - aa);
    }
    const float P = v1, a = v4;
    if (x < a) return P * (L - a) / L;
    return -P * a / L;
}

// Within each node's three freedoms, w passes through and the two rotations are turned by the
// angle. For angle = π/2, R(1,2) = 1 and R(2,1) = −1.
void form_rotate_matrix(float R[36], float angle) {
    Zero(R, 36);
    const float c = std::cos(angle), s = std::sin(angle);
    for (int o = 0; o <= 3; o += 3) {
        R[o * 6 + o] = 1.0f;
        R[(o + 1) * 6 + o + 1] = c;
        R[(o + 1) * 6 + o + 2] = s;
        R[(o + 2) * 6 + o + 1] = -s;
        R[(o + 2) * 6 + o + 2] = c;
    }
}

// At each node the transformed deflection is w + e·(bending rotation).
void form_offset_matrix(float T[36], float e) {
    Zero(T, 36);
    for (int i = 0; i < 6; ++i) T[i * 6 + i] = 1.0f;
    T[0 * 6 + 2] = e;
    T[3 * 6 + 5] = e;
}

// Block b covers columns blockend[b−1] + 1 … blockend[b], so block must be at least 1. For example
// blockend = {0, 100, 250} puts columns 101 … 250 in block 2.
int ele_in_block(const int* eq, int count, int block, const int* blockend) {
    for (int i = 0; i < count; ++i)
        if (eq[i] > blockend[block - 1] && eq[i] <= blockend[block]) return 1;
    return 0;
}

namespace {

// 0-based place of (row, col), row <= col, in the block starting at column c0 + 1;
// -1 when the entry is not stored there.
long BlockPlace(int row, int col, int block, const int* blockend, const int* addr,
                const int* firstrow) {
    // Column col is stored from firstrow[col] down to its diagonal at addr[col], so row r sits at
    // addr[col] − (col − row). Subtracting 1 and addr[c0] makes that place 0-based within the
    // block. For example addr = {0, 1, 3, 6} and blockend = {0, 1, 3}: (2, 3) in block 2 lands at
    // 6 − 3 + 2 − 1 − 1 = 3.
    const int c0 = blockend[block - 1];
    if (col <= c0 || col > blockend[block] || row < firstrow[col]) return -1;
    return long(addr[col]) - col + row - 1 - addr[c0];
}

template <typename T>
void AddSymmetri(int block, const T* K, int n, const int* eq, double* a,
                 const int* blockend, const int* addr, const int* firstrow) {
    // Only entries with column equation ≥ row equation are stored, which is enough because K is
    // symmetric. Entries whose column lies outside this block are skipped, so adding the element
    // into each block in turn adds every stored entry once.
    for (int r = 0; r < n; ++r) {
        if (eq[r] <= 0) continue;
        for (int s = 0; s < n; ++s) {
            if (eq[s] <= 0 || eq[s] < eq[r]) continue;
            const long at = BlockPlace(eq[r], eq[s], block, blockend, addr, firstrow);
            if (at >= 0) a[at] += K[r * n + s];
        }
    }
}

template <typename T>
void AddNotSymmetri(int block, const T* K, int n, const int* eq, double* upper,
                    double* lower, const int* blockend, const int* addr, const int* firstrow) {
    for (int r = 0; r < n; ++r) {
        if (eq[r] <= 0) continue;
        for (int s = 0; s < n; ++s) {
            if (eq[s] <= 0) continue;
            // upper takes K(r,s) at place (eq[r], eq[s]), and lower takes K(r,s) at place (eq[s],
            // eq[r]); lower thus holds the transpose in the same column layout. Diagonal entries
            // go into both arrays.
            if (eq[s] >= eq[r]) {
                const long at = BlockPlace(eq[r], eq[s], block, blockend, addr, firstrow);
                if (at >= 0) upper[at] += K[r * n + s];
            }
            if (eq[r] >= eq[s]) {
                const long at = BlockPlace(eq[s], eq[r], block, blockend, addr, firstrow);
                if (at >= 0) lower[at] += K[r * n + s];
            }
        }
    }
}

}  // namespace

void add_ele_symmetri(int block, const float* K, int n, const int* eq, double* a, const int* blockend,
                      const int* addr, const int* firstrow) {
    AddSymmetri(block, K, n, eq, a, blockend, addr, firstrow);
}

void add_ele_symmetri(int block, const double* K, int n, const int* eq, double* a, const int* blockend,
                      const int* addr, const int* firstrow) {
    AddSymmetri(block, K, n, eq, a, blockend, addr, firstrow);
}

void add_ele_not_symmetri(int block, const float* K, int n, const int* eq, double* upper, double* lower,
                          const int* blockend, const int* addr, const int* firstrow) {
    AddNotSymmetri(block, K, n, eq, upper, lower, blockend, addr, firstrow);
}

void add_ele_not_symmetri(int block, const double* K, int n, const int* eq, double* upper, double* lower,
                          const int* blockend, const int* addr, const int* firstrow) {
    AddNotSymmetri(block, K, n, eq, upper, lower, blockend, addr, firstrow);
}

}  // namespace kv::fem
