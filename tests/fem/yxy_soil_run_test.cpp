// Whole analyses on soil through the driver: a raft on one uniform layer,
// elastically coupled (type 1) and on iterated soil springs (type 3).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio_ext.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "base/numeric.h"
#include "fem/base_geometry.h"
#include "fem/beam_element.h"
#include "fem/freedom.h"
#include "fem/plate_element.h"
#include "fem/sf_coef_table.h"
#include "fem/soil_column.h"
#include "fem/mesh_files.h"
#include "fem/yxy.h"
#include "fem/yxy_iter.h"
#include "fem_model.h"
#include "fem_test_support.h"
#include "soil_model.h"

namespace {

using kv::test::F32At;
using kv::test::FemFolder;
using kv::test::FemModel;
using kv::test::I32At;

std::vector<float> CaseOf(const FemFolder& folder, const char* name, int load_case) {
    const std::string bytes = folder.Read(name);
    const int count = I32At(bytes, 0);
    std::vector<float> out;
    for (int i = 0; i < count; ++i) out.push_back(F32At(bytes, 8 + 4 * (std::size_t(load_case) * count + i)));
    return out;
}

void Analyse(FemFolder& folder, const FemModel& model, int type, float divide, int c = 2) {
    folder.Write("YXY_JS.DAT", model.Text());
    FB_DATE reader;
    reader.main_date("YXY_JS.DAT", 1, 0);
    ASSERT_EQ(JS_ERROR_CODE, 0) << ::testing::PrintToString(folder.Messages());
    YXY yxy;
    yxy.main_yxy(type, divide, 6000, c);
}

// A raft under a uniform pressure q on its plate.
FemModel LoadedRaft(float side, float q) {
    FemModel m = kv::test::Raft(side);
    FemModel::Case c;
    distri_load a{};
    a.plate = 1;
    a.q = q;
    c.area.push_back(a);
    m.cases.push_back(c);
    return m;
}

// Σ reaction × node area, and the largest mirror difference of the settlements
// about x = side/2 and y = side/2 relative to the largest settlement.
struct Balance {
    double carried = 0, asymmetry = 0;
};
Balance Check(const FemFolder& folder, float side) {
    Balance out;
    const std::vector<float> r = CaseOf(folder, "REACT.FB", 0), w = CaseOf(folder, "DEFOR.FB", 0);
    const std::vector<float> area = cal_area();
    EXPECT_EQ(r.size(), area.size());
    for (std::size_t i = 0; i < r.size() && i < area.size(); ++i) out.carried += double(r[i]) * area[i];
    net_dat_file dat("NET_DAT.FB");
    EXPECT_EQ(dat.read_node(), 1);
    double most = 0;
    for (float v : w) most = std::max(most, double(std::fabs(v)));
    for (int i = 0; i < dat.node_num; ++i)
        for (int j = 0; j < dat.node_num; ++j) {
            const bool mirror_x = std::fabs(dat.x[i] + dat.x[j] - side) < 1e-3 && std::fabs(dat.y[i] - dat.y[j]) < 1e-3;
            const bool mirror_y = std::fabs(dat.y[i] + dat.y[j] - side) < 1e-3 && std::fabs(dat.x[i] - dat.x[j]) < 1e-3;
            if (mirror_x || mirror_y) out.asymmetry = std::max(out.asymmetry, std::fabs(double(w[i]) - w[j]) / most);
        }
    return out;
}

TEST(SoilRun, AnElasticRaftCarriesItsLoadOnTheSoilWithSymmetricSettlements) {
    FemFolder folder;
    Analyse(folder, LoadedRaft(4.0f, 20.0f), 1, 1.0f);
    ASSERT_EQ(JS_ERROR_CODE, 0) << ::testing::PrintToString(folder.Messages());
    const Balance b = Check(folder, 4.0f);
    // K·w per area: the settlement's sign, as the displacements go upward.
    EXPECT_NEAR(b.carried, -320.0, 0.32);
    EXPECT_LT(b.asymmetry, 1e-3);
    const std::vector<float> w = CaseOf(folder, "DEFOR.FB", 0);
    for (float v : w) EXPECT_LT(v, 0.0f);
    // The dense flexibility is left for the callers, n rows of n floats.
    const int n = static_cast<int>(w.size());
    EXPECT_EQ(folder.Read("FDSOF1.FB").size(), std::size_t(n) * n * 4);
    EXPECT_TRUE(folder.Exists("FL_BAN.FB"));
    EXPECT_TRUE(folder.Exists("react.see"));
    // The soil above the base (1 m of 18 kN/m³ over 16 m²) is logged, not loaded.
    EXPECT_TRUE(folder.Told(0, "\nSoil  Weight :          288.00 (KN)")) << ::testing::PrintToString(folder.Messages());
    EXPECT_EQ(folder.Read("Grav.fb").size(), 8 + 4 * std::size_t(n));
    EXPECT_TRUE(folder.FilesClosed());
}

// Solves A·x = b by elimination with partial pivoting (A square, dense).
std::vector<double> DenseSolve(std::vector<std::vector<double>> A, std::vector<double> b) {
    const std::size_t n = b.size();
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t p = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::fabs(A[r][c]) > std::fabs(A[p][c])) p = r;
        std::swap(A[c], A[p]);
        std::swap(b[c], b[p]);
        for (std::size_t r = c + 1; r < n; ++r) {
            const double f = A[r][c] / A[c][c];
            for (std::size_t k = c; k < n; ++k) A[r][k] -= f * A[c][k];
            b[r] -= f * b[c];
        }
    }
    std::vector<double> x(n, 0.0);
    for (std::size_t c = n; c-- > 0;) {
        double v = b[c];
        for (std::size_t k = c + 1; k < n; ++k) v -= A[c][k] * x[k];
        x[c] = v / A[c][c];
    }
    return x;
}

// A tiny raft solved here as one dense coupled system: the element matrices of
// the library's beam and plate routines, plus the soil stiffness as the inverse
// of the flexibility of every node pair (inverted here), under the load vector
// the assembly left; its w against the run's displacements.
TEST(SoilRun, ATinyRaftMatchesADenseSolveOfTheCoupledSystem) {
    FemFolder folder;
    Analyse(folder, LoadedRaft(2.0f, 30.0f), 1, 1.0f);
    ASSERT_EQ(JS_ERROR_CODE, 0) << ::testing::PrintToString(folder.Messages());
    net_dat_file dat("NET_DAT.FB");
    freedom_file fr("FREEDOM.FB");
    ASSERT_TRUE(dat.read_node() && dat.read_beam() && dat.read_plate() && fr.read_id());
    const int n = dat.node_num, neq = fr.neq;
    ASSERT_EQ(neq, 3 * n);
    std::vector<std::vector<double>> K(std::size_t(neq), std::vector<double>(std::size_t(neq), 0.0));
    auto add = [&K](const auto* k, int size, const int* eq) {
        for (int a = 0; a < size; ++a)
            for (int b = 0; b < size; ++b)
                if (eq[a] > 0 && eq[b] > 0) K[std::size_t(eq[a] - 1)][std::size_t(eq[b] - 1)] += k[a * size + b];
    };
    for (int e = 0; e < int(dat.beams.size()); ++e) {
        kv::fem::beam_element_data el;
        ASSERT_TRUE(kv::fem::get_beam_element(e, dat, fr.id, &el));
        float k[36], R[36];
        ASSERT_TRUE(kv::fem::stiff_beam_local(k, el.x, el.y, el.J, el.I, dat.beam_E, dat.beam_mu));
        kv::fem::form_rotate_matrix(R, get_line_angle(el.x[0], el.y[0], el.x[1], el.y[1]));
        mut_matrix_lr_1(R, k, R, k, 6, 6, 6);
        add(k, 6, el.eq);
    }
    kv::fem::plate_element plate;
    for (int e = 0; e < int(dat.plates.size()); ++e) {
        kv::fem::plate_element_data el;
        ASSERT_TRUE(kv::fem::get_plate_element(e, dat, fr.id, &el));
        double k[81];
        ASSERT_TRUE(plate.cal_stiff_plate(k, el.x, el.y, el.thick, dat.plate_E, dat.plate_mu));
        add(k, 9, el.eq);
    }
    // The soil: F(i, j) in node i's column under node j's area; K_soil = F⁻¹.
    const std::vector<float> area = cal_area();
    const float base = cal_elev();
    soilnode_file soil("SOILNODE.FB");
    sf_coef_table table;
    std::vector<std::vector<double>> F(std::size_t(n), std::vector<double>(std::size_t(n), 0.0));
    for (int i = 0; i < n; ++i) {
        soil_date_xy column;
        ASSERT_EQ(soil.read_node(i, &column, base), 1);
        for (int j = 0; j < n; ++j)
            F[i][j] = table.cal_soil_softness(area[j], &column, dat.x[i], dat.y[i], dat.x[j], dat.y[j]);
        soil.free_node(&column);
    }
    for (int j = 0; j < n; ++j) {
        std::vector<double> e(std::size_t(n), 0.0);
        e[std::size_t(j)] = 1.0;
        const std::vector<double> col = DenseSolve(F, e);
        for (int i = 0; i < n; ++i) K[3 * std::size_t(i)][3 * std::size_t(j)] += col[std::size_t(i)];
    }
    const std::string loads = folder.Read("LOAD_VB.FB");
    ASSERT_EQ(loads.size(), std::size_t(neq) * 8);
    std::vector<double> f(std::size_t(neq), 0.0);
    for (int q = 0; q < neq; ++q) std::memcpy(&f[std::size_t(q)], loads.data() + 8 * q, 8);
    const std::vector<double> u = DenseSolve(K, f);
    const std::vector<float> w = CaseOf(folder, "DEFOR.FB", 0);
    double most = 0;
    for (int k = 0; k < n; ++k) most = std::max(most, std::fabs(u[3 * std::size_t(k)]));
    ASSERT_GT(most, 1e-4);
    for (int k = 0; k < n; ++k) EXPECT_NEAR(w[std::size_t(k)], u[3 * std::size_t(k)], 1e-4 * most) << k;
}

// The structure takes no vertical force of its own: whatever the mesh and the
// plate's stiffness, the base reactions give back the whole load. A plate element
// that loses its rigid-body translation leaks load on fine meshes, more as the
// plate grows stiffer than the soil under a node. Type 3 refactorises every
// iteration (c = 1), so its reactions are the springs' forces of one solution.
TEST(SoilRun, BaseReactionsGiveBackTheWholeLoadOnFineMeshes) {
    struct Case {
        int type, thickness;
        float divide;
    } cases[] = {{1, 400, 1.0f}, {1, 400, 0.5f}, {1, 400, 0.25f}, {1, 400, 0.2f},
                 {3, 400, 0.25f}, {3, 2000, 0.5f}, {3, 2000, 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << ", " << c.thickness << " mm, mesh " << c.divide);
        FemFolder folder;
        FemModel raft = LoadedRaft(4.0f, 20.0f);
        raft.thickness = c.thickness;
        Analyse(folder, raft, c.type, c.divide, 1);
        ASSERT_EQ(JS_ERROR_CODE, 0) << ::testing::PrintToString(folder.Messages());
        const Balance b = Check(folder, 4.0f);
        // Type 1's reactions follow the displacements' sign, type 3's are upward.
        EXPECT_NEAR(std::fabs(b.carried), 320.0, 320.0 * 1e-5);
        EXPECT_LT(b.asymmetry, 1e-4);
    }
}

TEST(SoilRun, APlasticRaftConvergesAndCarriesItsLoad) {
    for (int c : {1, 2, 7}) {
        FemFolder folder;
        Analyse(folder, LoadedRaft(4.0f, 20.0f), 3, 1.0f, c);
        ASSERT_EQ(JS_ERROR_CODE, 0) << c << ::testing::PrintToString(folder.Messages());
        const Balance b = Check(folder, 4.0f);
        EXPECT_NEAR(b.carried, 320.0, 3.2) << c;  // upward on the base, converged to 1 %
        EXPECT_LT(b.asymmetry, 1e-2) << c;
        EXPECT_TRUE(folder.Told(0, "Iteration time : 1")) << c;
        EXPECT_TRUE(folder.FilesClosed()) << c;
    }
}

TEST(SoilRun, TheElasticSoilStageIsRefusedWithoutSoilColumns) {
    FemFolder folder;
    FemModel raft = LoadedRaft(4.0f, 20.0f);
    raft.soil = "0\n";
    for (int type : {1, 3}) {
        JS_ERROR_CODE = 0;
        folder.lines.clear();
        Analyse(folder, raft, type, 1.0f);
        EXPECT_NE(JS_ERROR_CODE, 0) << type;
        bool told = false;
        for (const auto& l : folder.lines) told |= l.code == 310;
        EXPECT_TRUE(told) << type;
        EXPECT_FALSE(folder.Exists("REACT.FB")) << type;
    }
}

// Reactions from displacements: pulled up gives 0, beyond the limit exactly the limit.
TEST(PlasticIteration, ReactionsAreCutAtZeroAndAtTheLimit) {
    YXY_ITER iter;
    iter.area = {2.0f, 2.0f, 2.0f};
    iter.set_limit(100.0f);
    const double u[9] = {-0.01, 0, 0, 0.02, 0, 0, -1.0, 0, 0};
    const float k[3] = {1000.0f, 1000.0f, 1000.0f};
    float R[3];
    iter.cal_react_limit(R, u, k, 3);
    EXPECT_FLOAT_EQ(R[0], 10.0f);
    EXPECT_EQ(R[1], 0.0f);
    EXPECT_EQ(R[2], 200.0f);
    const float a[2] = {10, -10}, b[2] = {11, -10};
    EXPECT_NEAR(YXY_ITER::cal_tol(a, b, 2), 5.0f, 1e-5f);
}

// Springs from the dense flexibility: a settlement of exactly 0 gives R / 1e-20.
TEST(PlasticIteration, SpringsAreTheReactionOverTheSettlement) {
    FemFolder folder;
    folder.Write("FDSOF1.FB", kv::test::Bytes().f({0.0f, 0.0f, 0.5f, 0.25f}).str());
    YXY_ITER iter;
    const float R[2] = {4.0f, 8.0f};
    float k[2];
    iter.cal_soil_defor(k, R, 2);
    ASSERT_EQ(JS_ERROR_CODE, 0);
    EXPECT_FLOAT_EQ(k[0], 4.0f / 1e-20f);
    EXPECT_FLOAT_EQ(k[1], 8.0f / (0.5f * 4.0f + 0.25f * 8.0f));
    EXPECT_TRUE(folder.FilesClosed());
}

// The plastic limit is asked for and read from a pipe; a terminal or an idle
// pipe is never waited on, and the limit stays.
TEST(PlasticIteration, TheLimitComesFromAPipeAndNeverBlocks) {
    FemFolder folder;
    Analyse(folder, LoadedRaft(4.0f, 20.0f), 3, 1.0f);  // stdin as the test runs: not waited on
    ASSERT_EQ(JS_ERROR_CODE, 0);
    EXPECT_TRUE(folder.Told(1, "Please input Max_plastic_react_force: (KN/m^2) "));

    const int saved = ::dup(0);
    int idle[2];
    ASSERT_EQ(::pipe(idle), 0);
    ::dup2(idle[0], 0);
    YXY_ITER iter;
    folder.lines.clear();
    iter.main_iter(2);  // an open pipe with nothing in it
    EXPECT_EQ(iter.limit(), 1000.0f);

    int fed[2];
    ASSERT_EQ(::pipe(fed), 0);
    ASSERT_EQ(::write(fed[1], "250.5\n", 6), 6);
    ::close(fed[1]);
    ::dup2(fed[0], 0);
    std::clearerr(stdin);
    JS_ERROR_CODE = 0;
    iter.main_iter(2);
    EXPECT_FLOAT_EQ(iter.limit(), 250.5f);
    ::dup2(saved, 0);
    for (int f : {saved, idle[0], idle[1], fed[0]}) ::close(f);
    std::clearerr(stdin);
}


// The course of one load case, fed scripted changes (in %) through the
// iteration's own loop: what ends it, after how many iterations, with what.
TEST(PlasticIteration, ACaseEndsOnItsChangesAsTheyCome) {
    const float nan = std::nanf("");
    std::vector<float> slow;  // twenty, each smaller, none below 1 %
    for (int h = 0; h < 20; ++h) slow.push_back(20.0f - 0.9f * h);
    ASSERT_GE(slow.back(), 1.0f);
    struct Case {
        const char* what;
        std::vector<float> changes;
        int result, iterations;
        const char* last;  // the change the message names; null: no message
    } cases[] = {
        {"below 1 % at once", {0.5f}, 1, 1, nullptr},
        {"falling to below 1 %", {12.0f, 4.0f, 0.99f}, 1, 3, nullptr},
        {"an equal change goes on", {5.0f, 5.0f, 0.3f}, 1, 3, nullptr},
        {"exactly 1 % is not converged", {1.0f, 0.2f}, 1, 2, nullptr},
        {"a growing change stops at once", {5.0f, 6.0f, 0.1f}, 0, 2, "6.00"},
        {"the first change is measured against 1000 %", {1500.0f, 0.1f}, 0, 1, "1500.00"},
        {"twenty iterations at or above 1 %", slow, 0, 20, "2.90"},
        {"a change that is no number never converges", std::vector<float>(20, nan), 0, 20, "nan"},
    };
    for (const Case& c : cases) {
        FemFolder folder;
        int calls = 0;
        const int result = YXY_ITER::iterate_case(2, [&](int h, float& t) {
            EXPECT_EQ(h, calls) << c.what;
            t = c.changes.at(std::size_t(calls++));
            return true;
        });
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(calls, c.iterations) << c.what;
        EXPECT_TRUE(folder.Told(0, "Iteration time : " + std::to_string(c.iterations))) << c.what;
        if (c.last) {
            EXPECT_EQ(JS_ERROR_CODE, 201) << c.what;
            EXPECT_TRUE(folder.Told(201, std::string("工况3迭代法达不到预定的收敛精度 :1.00 %\n实际基底反力误差为 ") +
                                             c.last + " %, 请用直接法计算 !"))
                << c.what << ::testing::PrintToString(folder.Messages());
        } else {
            EXPECT_EQ(JS_ERROR_CODE, 0) << c.what;
        }
    }
    // A step that fails ends the case there, with its own message only.
    FemFolder folder;
    int calls = 0;
    EXPECT_EQ(YXY_ITER::iterate_case(0, [&](int, float& t) {
                  t = 50.0f;
                  return ++calls < 2;
              }),
              -1);
    EXPECT_EQ(calls, 2);
    for (const auto& l : folder.lines) EXPECT_NE(l.code, 201);
}

// A foundation strip: nodes (0, 0) and (6, 0), 500 mm of base on each side, a
// slender 100 × 100 mm section, 10 kN/m along it; one soil column.
FemModel Strip() {
    FemModel m;
    m.AddNode(0, 0);
    m.AddNode(6, 0);
    m.AddBeam(1, 2, 100, 100);
    m.beams[0].kind = 4;
    m.beams[0].w1 = m.beams[0].w2 = 500;
    m.soil = kv::test::UniformSoil(3.0f, 0.0f, 1.0f, 20.0f, 1.0e4f);
    FemModel::Case c;
    line_load q{};
    q.beam = 1;
    q.kind = 1;
    q.v[0] = q.v[1] = 10.0f;
    q.v[3] = 6.0f;
    c.line.push_back(q);
    m.cases.push_back(c);
    return m;
}

std::vector<double> Doubles(const std::string& bytes) {
    std::vector<double> out(bytes.size() / 8);
    std::memcpy(out.data(), bytes.data(), out.size() * 8);
    return out;
}

// The changes (Tol) the outer iteration logged after the header of `load_case`.
std::vector<float> Changes(const FemFolder& folder, int load_case) {
    std::vector<float> out;
    bool in = false;
    for (const auto& l : folder.lines) {
        if (l.code != 0) continue;
        if (l.text.rfind("================= Load case : ", 0) == 0) in = l.text.find(" " + std::to_string(load_case) + " ") != std::string::npos;
        float t = 0;
        long h = 0;
        if (in && std::sscanf(l.text.c_str(), "    Time :   %ld,  Tol= %f", &h, &t) == 2) out.push_back(t);
    }
    return out;
}

// Line loads share out as the base areas do: the rigid-base reactions already
// balance the strip, the first change is below 1 % and the case is written
// after one solution.
TEST(SoilRun, AStripLoadedAsItsBaseConvergesInTheFirstIteration) {
    FemFolder folder;
    Analyse(folder, Strip(), 3, 0.5f);
    ASSERT_EQ(JS_ERROR_CODE, 0) << ::testing::PrintToString(folder.Messages());
    const std::vector<float> changes = Changes(folder, 1);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_LT(changes[0], 1.0f);
    EXPECT_FALSE(folder.Told(0, "Iteration time : 2"));
    // The reactions carry the 60 kN; the displacements replaced the loads.
    const std::string react = folder.Read("FDSTF.FB");
    double carried = 0;
    for (std::size_t at = 0; at < react.size(); at += 4) carried += F32At(react, at);
    EXPECT_NEAR(carried, 60.0, 0.6);
    const std::vector<double> u = Doubles(folder.Read("LOAD_V.FB")), f = Doubles(folder.Read("LOAD_VB.FB"));
    ASSERT_EQ(u.size(), f.size());
    ASSERT_EQ(u.size(), react.size() / 4 * 3);
    for (std::size_t k = 0; k < u.size(); k += 3) EXPECT_LT(u[k], 0.0) << k / 3;  // settles
    EXPECT_TRUE(folder.FilesClosed());
}

// Two cases: the raft's uniform pressure converges and is written; a load on
// one corner tips the raft, its change grows from the first iteration to the
// second, and the analysis stops there with the message: the first case's
// reactions and displacements stay written, the second's loads stay as they
// were, and no results follow.
TEST(SoilRun, AGrowingChangeStopsTheAnalysisAtOnce) {
    FemFolder folder;
    FemModel raft = LoadedRaft(4.0f, 20.0f);
    FemModel::Case corner;
    con_load p{};
    p.node = 1;
    p.P = 100.0f;
    corner.point.push_back(p);
    raft.cases.push_back(corner);
    Analyse(folder, raft, 3, 1.0f);
    EXPECT_EQ(JS_ERROR_CODE, 201);
    const std::vector<float> first = Changes(folder, 1), second = Changes(folder, 2);
    ASSERT_FALSE(first.empty());
    EXPECT_LT(first.back(), 1.0f);
    ASSERT_EQ(second.size(), 2u) << ::testing::PrintToString(folder.Messages());
    EXPECT_GE(second[0], 1.0f);
    EXPECT_GT(second[1], second[0]);
    char told[200];
    std::snprintf(told, sizeof told, "工况2迭代法达不到预定的收敛精度 :1.00 %%\n实际基底反力误差为 %.2f %%, 请用直接法计算 !",
                  double(second[1]));
    EXPECT_TRUE(folder.Told(201, told)) << ::testing::PrintToString(folder.Messages());
    EXPECT_FALSE(folder.Exists("REACT.FB"));
    const std::vector<double> u = Doubles(folder.Read("LOAD_V.FB")), f = Doubles(folder.Read("LOAD_VB.FB"));
    ASSERT_EQ(u.size(), f.size());
    const std::size_t neq = u.size() / 2;
    // The reactions of the first case only, carrying its 320 kN.
    const std::string react = folder.Read("FDSTF.FB");
    ASSERT_EQ(react.size(), neq / 3 * 4);
    double carried = 0;
    for (std::size_t at = 0; at < react.size(); at += 4) carried += F32At(react, at);
    EXPECT_NEAR(carried, 320.0, 3.2);
    EXPECT_FALSE(std::equal(u.begin(), u.begin() + long(neq), f.begin()));  // case 1: displacements
    EXPECT_TRUE(std::equal(u.begin() + long(neq), u.end(), f.begin() + long(neq)));  // case 2: its loads
    EXPECT_TRUE(folder.FilesClosed());
}

// What a pipe gives for the limit: a positive number is taken; anything else
// (nothing at all aside) keeps the limit with a warning. Taken, a limit of 0
// ran to the end with no base reaction under the load, and a negative one
// converged on a base in tension.
TEST(PlasticIteration, OnlyAPositiveLimitIsTaken) {
    const std::string kept = "Max_plastic_react_force not read as a positive number: 1000.00 (KN/m^2) kept";
    struct Case {
        const char* fed;
        float limit;
        bool warned;
    } cases[] = {{"250.5\n", 250.5f, false}, {"", 1000.0f, false},   {"0\n", 1000.0f, true},
                 {"-150\n", 1000.0f, true},  {"nan\n", 1000.0f, true}, {"inf\n", 1000.0f, true},
                 {"abc\n", 1000.0f, true}};
    const int saved = ::dup(0);
    for (const Case& c : cases) {
        int fed[2];
        ASSERT_EQ(::pipe(fed), 0);
        const auto size = static_cast<ssize_t>(std::strlen(c.fed));
        ASSERT_EQ(::write(fed[1], c.fed, std::size_t(size)), size);
        ::close(fed[1]);
        ::dup2(fed[0], 0);
        ::close(fed[0]);
        ::__fpurge(stdin);
        std::clearerr(stdin);
        FemFolder folder;  // no work files: the stage stops after asking
        YXY_ITER iter;
        iter.main_iter(2);
        EXPECT_EQ(iter.limit(), c.limit) << c.fed;
        EXPECT_EQ(folder.Told(101, kept), c.warned) << c.fed << ::testing::PrintToString(folder.Messages());
    }
    ::dup2(saved, 0);
    ::close(saved);
    ::__fpurge(stdin);
    std::clearerr(stdin);
}

// A console is never read for the limit, even with a value typed ahead.
TEST(PlasticIteration, ATerminalIsNeverReadForTheLimit) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::write(master, "250\n", 4), 4);
    const int saved = ::dup(0);
    ::dup2(terminal, 0);
    {
        FemFolder folder;  // no work files: the stage stops after asking
        YXY_ITER iter;
        iter.main_iter(2);
        EXPECT_TRUE(folder.Told(1, "Please input Max_plastic_react_force: (KN/m^2) "));
        EXPECT_EQ(iter.limit(), 1000.0f);
    }
    ::dup2(saved, 0);
    for (int f : {saved, terminal, master}) ::close(f);
    std::clearerr(stdin);
}

}  // namespace
