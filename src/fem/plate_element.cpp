/*
 * Builds the nine-freedom plate bending triangle and unpacks beam and plate records from the
 * element data file with their bounds checked. Every element routine works on the object's members
 * in a fixed order: cal_bcfa sets b, c, e and A from the coordinates, form_inverse uses them to
 * fill C, and set_point picks the area coordinates at which shape_terms, curv_terms, cal_n_vector
 * and cal_b_matrix are then evaluated. Each call overwrites those members, so one object can work
 * on only one element at a time. The stiffness and load integrals use the three-point
 * edge-midpoint rule, and moments are taken at the three vertices.
 */
#include "fem/plate_element.h"

#include <cmath>

#include "base/error.h"
#include "base/numeric.h"
#include "fem/mesh_files.h"

namespace kv::fem {
namespace {

// The stiffness and the load integrate over the three edge midpoints.
constexpr int kStiffRule = 1;

void Zero(double* m, int count) {
    for (int i = 0; i < count; ++i) m[i] = 0.0;
}

// Second derivatives of the terms of the cubic in the area coordinates: the
// symmetric 3 x 3 Hessian of each of the nine terms at (l1, l2, l3).
void TermHessians(double H[9][3][3], const double L[3]) {
    // H is cleared first because the loop below only adds into it; the three linear terms, k = 0
    // to 2, keep a zero Hessian.
    for (int k = 0; k < 9; ++k)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) H[k][i][j] = 0.0;
    // La²·Lb + L1·L2·L3/2 for the six cubic terms, in the order of shape_terms.
    static constexpr int kPairs[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 2}, {1, 0}, {2, 1}};
    // For La²·Lb, ∂²/∂La² = 2Lb and ∂²/∂La∂Lb = 2La. The bubble L1·L2·L3/2 adds Lk/2 to each
    // off-diagonal pair (i, j) and nothing to the diagonal.
    for (int t = 0; t < 6; ++t) {
        const int a = kPairs[t][0], b = kPairs[t][1];
        // Term 3 + t here must be the same term as P[3 + t] in shape_terms, so kPairs and
        // shape_terms have to change together.
        double(*h)[3] = H[3 + t];
        h[a][a] += 2.0 * L[b];
        h[a][b] += 2.0 * L[a];
        h[b][a] += 2.0 * L[a];
        // The shared bubble L1·L2·L3/2.
        h[0][1] += 0.5 * L[2];
        h[1][0] += 0.5 * L[2];
        h[0][2] += 0.5 * L[1];
        h[2][0] += 0.5 * L[1];
        h[1][2] += 0.5 * L[0];
        h[2][1] += 0.5 * L[0];
    }
}

}  // namespace

// Weights are fractions of the area, and the integrators multiply them by A. Rule 2 sums to 1
// through its negative centroid weight: −0.5625 + 3·0.5208333 ≈ 1.
plate_element::plate_element() {
    const double third = 1.0 / 3.0;
    // Each entry stores L1, L2, L3 and the weight in gauss[rule][n]. The number of points set per
    // rule must match gauss_num.
    auto point = [this](int rule, int n, double l1, double l2, double l3, double w) {
        gauss[rule][n][0] = l1;
        gauss[rule][n][1] = l2;
        gauss[rule][n][2] = l3;
        gauss[rule][n][3] = w;
    };
    point(0, 0, third, third, third, 1.0);

    point(1, 0, 0.5, 0.5, 0.0, third);
    point(1, 1, 0.0, 0.5, 0.5, third);
    point(1, 2, 0.5, 0.0, 0.5, third);

    point(2, 0, third, third, third, -0.5625);
    point(2, 1, 0.6, 0.2, 0.2, 0.5208333);
    point(2, 2, 0.2, 0.6, 0.2, 0.5208333);
    point(2, 3, 0.2, 0.2, 0.6, 0.5208333);

    point(3, 0, third, third, third, 0.225);
    point(3, 1, 0.1012865, 0.1012865, 0.797427, 0.1259392);
    point(3, 2, 0.1012865, 0.797427, 0.1012865, 0.1259392);
    point(3, 3, 0.797427, 0.1012865, 0.1012865, 0.1259392);
    point(3, 4, 0.4701421, 0.4701421, 0.0597159, 0.1323941);
    point(3, 5, 0.4701421, 0.0597159, 0.4701421, 0.1323941);
    point(3, 6, 0.0597159, 0.4701421, 0.4701421, 0.1323941);
}

// Example: for (0,0), (1,0), (0,1) this gives b = (−1, 1, 0), c = (−1, 0, 1), e = (0, 1, 1) and A
// = (0 − 1·(−1))/2 = 0.5.
void plate_element::cal_bcfa(const float x[3], const float y[3]) {
    // Differences of the float coordinates are exact in double.
    b1 = double(y[1]) - y[2];
    b2 = double(y[2]) - y[0];
    b3 = double(y[0]) - y[1];
    c1 = double(x[2]) - x[1];
    c2 = double(x[0]) - x[2];
    c3 = double(x[1]) - x[0];
    e1 = -(b2 * b3 + c2 * c3);
    e2 = -(b3 * b1 + c3 * c1);
    e3 = -(b1 * b2 + c1 * c2);
    // The signed area (positive counter-clockwise), from the same differences.
    A = (b1 * c2 - b2 * c1) / 2.0;
    // The negated test also catches a NaN area. Either way the values are kept and the caller goes
    // on.
    if (!(A > 0.0)) tell_error(kv::err::kWarning, "Area negative in cal_bcfa");
}

// This is the isotropic bending rigidity, row-major. Example: E = 2.4e7, t = 0.5, ν = 0.2 gives d
// = 3e6/11.52 ≈ 260417 and D[8] = 0.4·d.
void plate_element::cal_d_matrix(double D[9], double E, double nu, double t) {
    const double d = E * t * t * t / (12.0 * (1.0 - nu * nu));
    Zero(D, 9);
    D[0] = d;
    D[1] = nu * d;
    D[3] = nu * d;
    D[4] = d;
    D[8] = (1.0 - nu) / 2.0 * d;
}

void plate_element::form_coef(double m[81]) const {
    // These factors and rows 6 to 8 divide by A, so cal_bcfa must have run for this triangle. Rows
    // 0 to 5 do not depend on the geometry.
    const double a = (e2 + e3) / (12.0 * A);
    const double b = (e1 + e3) / (12.0 * A);
    const double c = (e1 + e2) / (12.0 * A);
    const double rows[9][9] = {
        {0, -1, 1, 0, 0, 0, 0, 0, 0},
        {1, 0, -1, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, -1, -1, -1, 1, 1, 1},
        {0, 6, 6, 0, 1, 0, 0, 0, 1},
        {6, 0, 6, 0, 0, 1, 1, 0, 0},
        {6, 6, 0, 1, 0, 0, 0, 1, 0},
        {(e2 + e3) / A, -e3 / A, -e2 / A, a, -3 * a, 5 * a, a, 5 * a, -3 * a},
        {-e3 / A, (e3 + e1) / A, -e1 / A, 5 * b, b, -3 * b, -3 * b, b, 5 * b},
        {-e2 / A, -e1 / A, (e1 + e2) / A, -3 * c, 5 * c, c, 5 * c, -3 * c, c},
    };
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) m[i * 9 + j] = rows[i][j];
}

// Row i here is the right-hand side of the same condition as row i of form_coef. Column j is nodal
// freedom j.
void plate_element::form_coef_bc(double m[81]) const {
    // Columns: w1, θx1, θy1, w2, θx2, θy2, w3, θx3, θy3.
    const double rows[9][9] = {
        {0, 0, 0, -1, 0, 0, 1, 0, 0},
        {1, 0, 0, 0, 0, 0, -1, 0, 0},
        {0, -b1, -c1, 0, -b2, -c2, 0, -b3, -c3},
        {0, 0, 0, 6, -b1, -c1, 6, b1, c1},
        {6, b2, c2, 0, 0, 0, 6, -b2, -c2},
        {6, -b3, -c3, 6, b3, c3, 0, 0, 0},
        {0, 0, 0, 0, c1, -b1, 0, c1, -b1},
        {0, c2, -b2, 0, 0, 0, 0, c2, -b2},
        {0, c3, -b3, 0, c3, -b3, 0, 0, 0},
    };
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) m[i * 9 + j] = rows[i][j];
}

// C is loaded with B first because gaussj is given C to transform into A⁻¹·B. Its result is
// returned as the success flag, and C is only meaningful when it is nonzero.
int plate_element::form_inverse() {
    double a[81];
    form_coef(a);
    form_coef_bc(C);
    return gaussj(a, 9, C, 9);
}

// Example: at the centroid h = 1/54, so each cubic term is 1/27 + 1/54 = 1/18.
void plate_element::shape_terms(double P[9]) const {
    const double h = L1 * L2 * L3 / 2.0;
    P[0] = L1;
    P[1] = L2;
    P[2] = L3;
    P[3] = L1 * L1 * L2 + h;
    P[4] = L2 * L2 * L3 + h;
    P[5] = L3 * L3 * L1 + h;
    P[6] = L1 * L1 * L3 + h;
    P[7] = L2 * L2 * L1 + h;
    P[8] = L3 * L3 * L2 + h;
}

void plate_element::curv_terms(double Q[27]) const {
    const double L[3] = {L1, L2, L3};
    double H[9][3][3];
    TermHessians(H, L);
    const double b[3] = {b1, b2, b3};
    const double c[3] = {c1, c2, c3};
    // ∂L_i/∂x = b_i/2A, ∂L_i/∂y = c_i/2A.
    const double s = 1.0 / (4.0 * A * A);
    for (int k = 0; k < 9; ++k) {
        double xx = 0, yy = 0, xy = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                xx += H[k][i][j] * b[i] * b[j];
                yy += H[k][i][j] * c[i] * c[j];
                xy += H[k][i][j] * b[i] * c[j];
            }
        // Q is row-major 3 × 9: row 0 holds the x curvature, row 1 the y curvature and row 2 the
        // twist of each term. The twist carries the factor 2.
        Q[k] = -xx * s;
        Q[9 + k] = -yy * s;
        Q[18 + k] = -2.0 * xy * s;
    }
}

void plate_element::cal_n_vector(double N[9]) const {
    double P[9];
    shape_terms(P);
    // N is the 1 × 9 row P·C, so w = N·d for the nodal freedoms d.
    mut_matrix(P, C, N, 1, 9, 9);
}

void plate_element::cal_b_matrix(double B[27]) const {
    double Q[27];
    curv_terms(Q);
    // B is the 3 × 9 matrix Q·C, laid out like Q.
    mut_matrix(Q, C, B, 3, 9, 9);
}

void plate_element::cal_correction(double out[3]) const {
    // φ = 3(L1² + L2² + L3²) + 18·L1·L2·L3.
    const double L[3] = {L1, L2, L3};
    double H[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) H[i][j] = i == j ? 6.0 : 18.0 * L[3 - i - j];
    const double b[3] = {b1, b2, b3};
    const double c[3] = {c1, c2, c3};
    const double s = 1.0 / (4.0 * A * A);
    double xx = 0, yy = 0, xy = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            xx += H[i][j] * b[i] * b[j];
            yy += H[i][j] * c[i] * c[j];
            xy += H[i][j] * b[i] * c[j];
        }
    out[0] = -xx * s;
    out[1] = -yy * s;
    out[2] = -2.0 * xy * s;
}

// Computes K0 = Σ w·BᵀDB, s = Σ w·BᵀDc and k = Σ w·cᵀDc. On a singular A it returns 0 before
// zeroing, so the outputs keep whatever they held.
int plate_element::integrate_stiffness(double K0[81], double s[9], double* k, const float x[3],
                                       const float y[3], double t, double E, double nu) {
    cal_bcfa(x, y);
    double D[9];
    cal_d_matrix(D, E, nu, t);
    if (!form_inverse()) return 0;
    Zero(K0, 81);
    Zero(s, 9);
    *k = 0.0;
    // kStiffRule is rule 1, the three edge midpoints with weight 1/3 each.
    for (int g = 0; g < gauss_num[kStiffRule]; ++g) {
        const double* p = gauss[kStiffRule][g];
        set_point(p[0], p[1], p[2]);
        // The point's weight becomes an area share: A·1/3 for each midpoint.
        const double w = A * p[3];
        double B[27], DB[27], c[3], Dc[3];
        cal_b_matrix(B);
        cal_correction(c);
        mut_matrix(D, B, DB, 3, 3, 9);
        mut_matrix(D, c, Dc, 3, 3, 1);
        for (int i = 0; i < 9; ++i) {
            for (int j = 0; j < 9; ++j)
                K0[i * 9 + j] += w * (B[i] * DB[j] + B[9 + i] * DB[9 + j] + B[18 + i] * DB[18 + j]);
            s[i] += w * (c[0] * DB[i] + c[1] * DB[9 + i] + c[2] * DB[18 + i]);
        }
        *k += w * (c[0] * Dc[0] + c[1] * Dc[1] + c[2] * Dc[2]);
    }
    return 1;
}

int plate_element::cal_stiff_plate(double K[81], const float x[3], const float y[3], double t,
                                   double E, double nu) {
    double s[9], k = 0;
    if (!integrate_stiffness(K, s, &k, x, y, t, E, nu)) return 0;
    // The correction mode is internal to the element: condense it out.
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) K[i * 9 + j] -= s[i] * s[j] / k;
    return 1;
}

int plate_element::cal_stiff_plate_plain(double K[81], const float x[3], const float y[3], double t,
                                         double E, double nu) {
    double s[9], k = 0;
    // s and k are computed and dropped, so K stays plain K0.
    return integrate_stiffness(K, s, &k, x, y, t, E, nu);
}

int plate_element::cal_load_plate(double f[9], const float x[3], const float y[3], double p) {
    cal_bcfa(x, y);
    if (!form_inverse()) return 0;
    Zero(f, 9);
    for (int g = 0; g < gauss_num[kStiffRule]; ++g) {
        const double* q = gauss[kStiffRule][g];
        set_point(q[0], q[1], q[2]);
        double N[9];
        cal_n_vector(N);
        // The midpoint weights sum to 1, so the total load entered is A·p spread through N.
        for (int i = 0; i < 9; ++i) f[i] += A * q[3] * N[i] * p;
    }
    return 1;
}

int plate_element::cal_end_force(float f[9], const float x[3], const float y[3], const float u[9],
                                 double t, double E, double nu) {
    double K[81];
    // The sum runs in double, and each entry is narrowed to float only when stored.
    if (!cal_stiff_plate_plain(K, x, y, t, E, nu)) return 0;
    for (int i = 0; i < 9; ++i) {
        double sum = 0.0;
        for (int j = 0; j < 9; ++j) sum += K[i * 9 + j] * u[j];
        f[i] = static_cast<float>(sum);
    }
    return 1;
}

void plate_element::moment_at(double m[3], const double D[9], const float u[9]) const {
    double B[27], kappa[3] = {0.0, 0.0, 0.0};
    cal_b_matrix(B);
    for (int r = 0; r < 3; ++r)
        for (int j = 0; j < 9; ++j) kappa[r] += B[r * 9 + j] * u[j];
    mut_matrix(D, kappa, m, 3, 3, 1);
}

int plate_element::cal_plate_moment(float m[9], const float x[3], const float y[3], const float u[9],
                                    double t, double E, double nu) {
    cal_bcfa(x, y);
    double D[9];
    cal_d_matrix(D, E, nu, t);
    if (!form_inverse()) return 0;
    for (int n = 0; n < 3; ++n) {
        // The area coordinates (1,0,0), (0,1,0) and (0,0,1) are the three vertices, and each
        // vertex fills its own triple of m.
        set_point(n == 0 ? 1.0 : 0.0, n == 1 ? 1.0 : 0.0, n == 2 ? 1.0 : 0.0);
        double at[3];
        moment_at(at, D, u);
        for (int r = 0; r < 3; ++r) m[3 * n + r] = static_cast<float>(at[r]);
    }
    return 1;
}

namespace {

bool NodeKnown(int node, const net_dat_file& dat, const std::vector<std::int32_t> (&id)[3]) {
    // A negative node or one past x, y or any of the three id columns is refused, so the indexing
    // below stays within every table.
    if (node < 0 || static_cast<std::size_t>(node) >= dat.x.size() ||
        static_cast<std::size_t>(node) >= dat.y.size())
        return false;
    for (const auto& column : id)
        if (static_cast<std::size_t>(node) >= column.size()) return false;
    return true;
}

}  // namespace

bool get_beam_element(int index, const net_dat_file& dat, const std::vector<std::int32_t> (&id)[3],
                      beam_element_data* element) {
    // Refusals are told here with the index; unpack_beam_element itself tells nothing.
    if (unpack_beam_element(index, dat, id, element)) return true;
    tell_error1(kv::err::kFailure, "Beam element %d error in get_beam_element", index);
    return false;
}

bool unpack_beam_element(int index, const net_dat_file& dat, const std::vector<std::int32_t> (&id)[3],
                         beam_element_data* element) {
    // All checks come before any write, so a refused element is left as it was.
    if (index < 0 || static_cast<std::size_t>(index) >= dat.beams.size() ||
        !NodeKnown(dat.beams[index].i, dat, id) || !NodeKnown(dat.beams[index].j, dat, id))
        return false;
    const net_beam_ele& e = dat.beams[index];
    const int nodes[2] = {e.i, e.j};
    for (int n = 0; n < 2; ++n) {
        element->node[n] = nodes[n];
        element->x[n] = dat.x[nodes[n]];
        element->y[n] = dat.y[nodes[n]];
        // Freedoms 0 to 2 belong to node i and 3 to 5 to node j, each taken from id column f at
        // that node.
        for (int f = 0; f < 3; ++f) element->eq[3 * n + f] = id[f][nodes[n]];
    }
    // These are scaled by 1e-12 into the m⁴ of beam_element_data; the offsets below are divided by
    // 1000 into metres.
    element->J = e.J / 1.0e12f;
    element->I = e.I / 1.0e12f;
    element->offset = static_cast<float>(e.offset1) / 1000.0f;
    element->eccentric = static_cast<float>(e.offset2) / 1000.0f;
    return true;
}

bool get_plate_element(int index, const net_dat_file& dat, const std::vector<std::int32_t> (&id)[3],
                       plate_element_data* element) {
    // The same checks run inline here and are told directly, with the element untouched on
    // refusal.
    if (index < 0 || static_cast<std::size_t>(index) >= dat.plates.size() ||
        !NodeKnown(dat.plates[index].a, dat, id) || !NodeKnown(dat.plates[index].b, dat, id) ||
        !NodeKnown(dat.plates[index].c, dat, id)) {
        tell_error1(kv::err::kFailure, "Plate element %d error in get_plate_element", index);
        return false;
    }
    const net_plate_ele& e = dat.plates[index];
    const int nodes[3] = {e.a, e.b, e.c};
    for (int n = 0; n < 3; ++n) {
        element->node[n] = nodes[n];
        element->x[n] = dat.x[nodes[n]];
        element->y[n] = dat.y[nodes[n]];
        for (int f = 0; f < 3; ++f) element->eq[3 * n + f] = id[f][nodes[n]];
    }
    // The integer thickness is divided by 1000 into metres.
    element->thick = static_cast<float>(e.thick) / 1000.0f;
    return true;
}

}  // namespace kv::fem
