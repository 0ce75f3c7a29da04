// Beam forces along a beam, as a run works them out for the record of an input
// beam: the stations of a beam of one, two and eight elements under line and
// point loads and under the motion of its end, the fixed-end deflections, the
// flange moments and the element end forces of the pin output. Expected values
// come from beam theory worked by hand (M = EI·w'', V = EI·w''' with w upward)
// and, for the deflections, from the clamped beam's influence line summed over
// the load.
#include "fem/freedom.h"
#include "fem/mesh_files.h"
#include "fem/plate_element.h"
#include "fem/struc_ld_file.h"
#include "fem/workfile.h"
#include "fem/yxy_force.h"
#include "fem_model_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace kv::fem;
using kv::test::F32At;
using kv::test::FemFolder;
using kv::test::FemModel;
using kv::test::I32At;

constexpr float kE = 3.0e7f, kNu = 0.2f, kI = 4.5e-3f;

void ExpectNear(float got, double want, double scale, const char* what) {
    EXPECT_NEAR(got, want, 2e-5 * scale) << what;
}

// How one beam from `start` to `end` is meshed, loaded and held.
struct BeamSetup {
    float divide = 1.0e6f;  // one element
    std::string loads = "0,1,0\n1,1,1,10,10,0,4\n";
    std::pair<float, float> start = {0, 0}, end = {4, 0};
    // Held at the start only, its end moved by `endMotion` (w and the
    // rotations about x and y); else held at both ends and not moving.
    bool freeEnd = false;
    std::array<double, 3> endMotion = {};
    void (*patch)(net_dat_file&) = nullptr;
    void (*foundation)(struc_ld_file&) = nullptr;
    std::string reactions = {};  // FL_LIANG.FB, when given
};

// The record of the beam as a run writes it (out_force_beam): by default one
// beam of 4 m under 10 kN/m with no displacement, so that every element is a
// fixed-ended beam under its part of the load.
struct BeamRun {
    FemFolder folder;
    std::string record;  // the 228 bytes written
    double EI = 0, GJ = 0;
    int result = 0;

    explicit BeamRun(const BeamSetup& s) {
        FemModel m;
        m.nodes = {s.start, s.end};
        m.beams = {{1, 2}};
        m.supports = {"1,3,0,0"};
        if (!s.freeEnd) m.supports.push_back("2,3,0,0");
        m.loads = s.loads;
        m.Mesh(folder, s.divide);
        struc_ld_file struc("STRUC_LD.FB");
        net_pre_file pre("NET_PRE.FB");
        net_dat_file dat("NET_DAT.FB");
        freedom_file fr("FREEDOM.FB");
        EXPECT_TRUE(struc.read_node() && struc.read_beam() && pre.read_beam_cut() && dat.read_node() &&
                    dat.read_beam() && dat.read_load(0, 2) && fr.read_id());
        if (s.patch) s.patch(dat);
        if (s.foundation) s.foundation(struc);
        if (!s.reactions.empty()) folder.Write("FL_LIANG.FB", s.reactions);
        beam_element_data e;
        EXPECT_TRUE(get_beam_element(0, dat, fr.id, &e));
        EI = double(dat.beam_E) * e.I;
        GJ = double(dat.beam_E) / (2 * (1 + dat.beam_mu)) * e.J;
        std::vector<double> U(std::size_t(fr.neq) + 1, 0.0);
        for (int n = 0; n < dat.node_num; ++n)
            if (dat.x[std::size_t(n)] == s.end.first && dat.y[std::size_t(n)] == s.end.second)
                for (int k = 0; k < 3; ++k)
                    if (fr.id[k][std::size_t(n)] > 0) U[std::size_t(fr.id[k][std::size_t(n)]) - 1] = s.endMotion[std::size_t(k)];
        WorkFile f;
        EXPECT_TRUE(f.open("FORCE.FB", "wb"));
        EXPECT_EQ(std::fputs("head", f.get()) >= 0, true);  // records are appended after what is there
        result = out_force_beam(0, 0, struc, pre, dat, fr.id, U.data(), f.get(), 0);
        EXPECT_TRUE(f.commit());
        record = folder.Read("FORCE.FB").substr(4);
    }
    float Field(int k) const { return F32At(record, 4 * std::size_t(k)); }
    // At station s (0 .. 8): moment, shear, torque and deflection (m).
    float M(int s) const { return Field(19 + s); }
    float V(int s) const { return Field(28 + s); }
    float T(int s) const { return Field(37 + s); }
    double W(int s) const { return Field(46 + s) / 1000.0; }
};

// Line loads of the input beam, {q1, q2, a, b} each (kind 1).
std::string LineLoads(const std::vector<std::array<float, 4>>& loads) {
    std::string text = "0," + std::to_string(loads.size()) + ",0\n";
    char line[120];
    for (const auto& q : loads) {
        std::snprintf(line, sizeof line, "1,1,1,%g,%g,%g,%g\n", q[0], q[1], q[2], q[3]);
        text += line;
    }
    return text;
}

// EI times the sag at x of a beam of span L clamped at both ends, under a unit
// load at xi.
double ClampedInfluence(double L, double x, double xi) {
    if (x > xi) return ClampedInfluence(L, L - x, L - xi);
    const double a = xi, b = L - xi;
    return b * b * x * x * (3 * a * L - x * (L + 2 * a)) / (6 * L * L * L);
}

// The sag at x of that beam under a load rising straight from q1 at a to q2 at
// b: the influence line summed over the load (Simpson's rule, each side of x).
double ClampedSag(double L, double EI, double x, const std::array<float, 4>& q) {
    const double a = q[2], b = q[3];
    const auto f = [&](double xi) { return (q[0] + (q[1] - q[0]) * (xi - a) / (b - a)) * ClampedInfluence(L, x, xi); };
    const auto sum = [&](double from, double to) {
        if (to <= from) return 0.0;
        constexpr int n = 400;
        const double h = (to - from) / n;
        double total = f(from) + f(to);
        for (int i = 1; i < n; ++i) total += (i % 2 ? 4 : 2) * f(from + i * h);
        return total * h / 3;
    };
    const double at = std::clamp(x, a, b);
    return (sum(a, at) + sum(at, b)) / EI;
}

// Line loads over the whole span, in pieces, triangular and over a part of it:
// the sag at every station between the clamped ends.
TEST(FixedEndDeflection, LineLoadsOverTheSpanAndPartsOfIt) {
    const float L = 3;
    struct Case {
        const char* what;
        std::vector<std::array<float, 4>> loads;
    };
    const Case cases[] = {
        {"uniform", {{12, 12, 0, L}}},
        {"uniform in two pieces", {{12, 12, 0, 1.2f}, {12, 12, 1.2f, L}}},
        {"uniform in three pieces", {{12, 12, 0, 0.5f}, {12, 12, 0.5f, 2.5f}, {12, 12, 2.5f, L}}},
        {"rising from 0", {{0, 9, 0, L}}},
        {"falling to 0", {{9, 0, 0, L}}},
        {"rising over a part", {{0, 9, 0.4f, 1.5f}}},
        {"falling over a part", {{9, 0, 1.5f, 2.6f}}},
        {"uniform over a part", {{12, 12, 1.0f, 2.2f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BeamRun run({.loads = LineLoads(c.loads), .end = {L, 0}});
        ASSERT_EQ(run.result, 1);
        std::array<double, 9> want{};
        double peak = 0;
        for (int s = 1; s < 8; ++s) {
            for (const auto& q : c.loads) want[std::size_t(s)] += ClampedSag(L, run.EI, L * s / 8.0, q);
            peak = std::max(peak, std::fabs(want[std::size_t(s)]));
        }
        // Single precision: measured against the largest sag.
        for (int s = 0; s <= 8; ++s) EXPECT_NEAR(-run.W(s), want[std::size_t(s)], 2e-4 * peak) << "station " << s;
    }
}

TEST(FixedEndDeflection, PointLoadAndNodalMotion) {
    const float L = 4, P = 20, EI = kE * kI;
    // Mid-span: PL³/192EI; under a load at a: P·a³·b³/(3EI·L³).
    EXPECT_NEAR(cal_defl_con_load(P, 0, 2, L, kE, kI, 2), P * L * L * L / (192.0 * EI), 1e-6);
    const float a = 1, b = 3;
    const double under = P * a * a * a * b * b * b / (3.0 * EI * L * L * L);
    EXPECT_NEAR(cal_defl_con_load(P, 0, a, L, kE, kI, a), under, 1e-5 * under);
    EXPECT_NEAR(cal_defl_con_load(P, 0, a, L, kE, kI, a + 1e-4f), under, 1e-3 * under);  // both sides meet
    EXPECT_NEAR(cal_defl_con_load(P, 0, a, L, kE, kI, L), 0, 1e-5 * under);
    // The nodal shape keeps a rigid motion w = c + g·x (rotation −g at both ends).
    for (float x : {0.0f, 1.0f, 2.5f, 4.0f})
        EXPECT_NEAR(cal_defl_end(L, x, 0.01f, 0.01f + 0.002f * L, -0.002f, -0.002f), 0.01f + 0.002f * x, 1e-7) << x;
}

TEST(LocateStation, MapsTheFractionToAnElementAndALocalFraction) {
    struct Case {
        int first, last;
        float x;
        int element;
        float t;
    } cases[] = {
        {5, 5, 0.375f, 5, 0.375f},  // one element: t = x
        {0, 1, 0.5f, 1, 0.0f},      // two: the middle starts element 1
        {0, 1, 0.375f, 0, 0.75f},
        {3, 10, 0.375f, 6, 0.0f},   // eight: station r starts element r
        {0, 11, 0.625f, 7, 0.5f},   // twelve
        {4, 2, 0.25f, 4, 0.25f},    // last before first counts as one element
    };
    for (const Case& c : cases) {
        int e;
        float t;
        locate_station(c.first, c.last, c.x, &e, &t);
        EXPECT_EQ(e, c.element) << c.first << "-" << c.last << " at " << c.x;
        EXPECT_NEAR(t, c.t, 1e-6) << c.first << "-" << c.last << " at " << c.x;
    }
}

// A beam on a skew line takes its values along its own axis: without motion the
// direction plays no part.
TEST(OutForceBeam, ASkewBeamTakesTheValuesOfAStraightOne) {
    const float L = 5, q = 10;
    const BeamRun run({.loads = "0,1,0\n1,1,1,10,10,0,5\n", .start = {1, 2}, .end = {4, 6}});
    ASSERT_EQ(run.result, 1);
    EXPECT_FLOAT_EQ(run.Field(3), 1);
    EXPECT_FLOAT_EQ(run.Field(4), 2);
    EXPECT_FLOAT_EQ(run.Field(5), 4);
    EXPECT_FLOAT_EQ(run.Field(6), 6);
    ExpectNear(run.M(0), -q * L * L / 12, q * L * L, "M at the start");
    ExpectNear(run.M(8), -q * L * L / 12, q * L * L, "M at the end");
    ExpectNear(run.M(4), q * L * L / 24, q * L * L, "mid-span M");
    ExpectNear(run.M(2), q * L * L / 96, q * L * L, "quarter M");
    ExpectNear(run.V(0), q * L / 2, q * L, "V at the start");
    ExpectNear(run.V(2), q * L / 4, q * L, "quarter V");
    ExpectNear(run.V(4), 0, q * L, "mid-span V");
    ExpectNear(run.V(8), -q * L / 2, q * L, "V at the end");
    for (int s = 0; s <= 8; ++s) EXPECT_EQ(run.T(s), 0.0f) << s;
    // Downward: negative in the sense of w.
    const double w = q * std::pow(L, 4) / (384.0 * run.EI);
    EXPECT_NEAR(run.W(4), -w, 1e-4 * w);
}

TEST(OutForceBeam, TriangularAndPointLoadsGiveTheClampedEndValues) {
    const float L = 4, q = 6, P = 30, a = 1, b = 3;
    {
        const BeamRun run({.loads = LineLoads({{0, q, 0, L}})});
        ASSERT_EQ(run.result, 1);
        ExpectNear(run.V(0), 3 * q * L / 20, q * L, "R at the zero end");
        ExpectNear(run.M(0), -q * L * L / 30, q * L * L, "M at the zero end");
        ExpectNear(run.V(8), -7 * q * L / 20, q * L, "R at the full end");
        ExpectNear(run.M(8), -q * L * L / 20, q * L * L, "M at the full end");
    }
    // P at a = L/4, where station 2 lies.
    const BeamRun run({.loads = "0,1,0\n1,1,2,30,0,0,1\n"});
    ASSERT_EQ(run.result, 1);
    ExpectNear(run.M(0), -P * a * b * b / (L * L), P * L, "Pab²/L²");
    ExpectNear(run.M(8), -P * a * a * b / (L * L), P * L, "Pa²b/L²");
    ExpectNear(run.V(0), P * b * b * (3 * a + b) / (L * L * L), P, "left reaction");
    // Under the load: M = 2Pa²b²/L³.
    ExpectNear(run.M(2), 2 * P * a * a * b * b / (L * L * L), P * L, "M under the load");
    const double w = P * a * a * a * b * b * b / (3.0 * run.EI * L * L * L);
    EXPECT_NEAR(run.W(2), -w, 1e-4 * w);
}

TEST(OutForceBeam, EndMotionGivesTheClampedBeamsMomentsShearAndTwist) {
    // The end of a beam along y rises by δ and twists by φ about the axis
    // (global: w, about x, about y).
    const float L = 2;
    const double delta = 1e-3, phi = 2e-3;
    const BeamRun run({.loads = "0,0,0\n", .end = {0, L}, .freeEnd = true, .endMotion = {delta, 0, phi}});
    ASSERT_EQ(run.result, 1);
    const double EI = run.EI, GJ = run.GJ;
    // w = δ(3s² − 2s³): w''(0) = 6δ/L², w''(L) = −6δ/L², w''' = −12δ/L³.
    ExpectNear(run.M(0), 6 * EI * delta / (L * L), EI * delta, "M1");
    ExpectNear(run.M(8), -6 * EI * delta / (L * L), EI * delta, "M2");
    ExpectNear(run.V(0), -12 * EI * delta / (L * L * L), EI * delta, "V1");
    ExpectNear(run.V(8), -12 * EI * delta / (L * L * L), EI * delta, "V2");
    ExpectNear(run.T(0), GJ * phi / L, GJ * phi, "T1");
    ExpectNear(run.T(4), GJ * phi / L, GJ * phi, "T");
    EXPECT_NEAR(run.W(4), delta / 2, 1e-7);
    EXPECT_NEAR(run.W(8), delta, 1e-9);
}

TEST(OutForceBeam, OneElementFillsTheRecordFromItsEnds) {
    const BeamRun run({});
    ASSERT_EQ(run.result, 1);
    ASSERT_EQ(run.record.size(), 228u);
    const double q = 10, L = 4;
    EXPECT_EQ(I32At(run.record, 0), 0);
    EXPECT_FLOAT_EQ(run.Field(1), 250);
    EXPECT_FLOAT_EQ(run.Field(2), 600);
    EXPECT_FLOAT_EQ(run.Field(3), 0);
    EXPECT_FLOAT_EQ(run.Field(5), 4);
    EXPECT_FLOAT_EQ(run.Field(6), 0);
    ExpectNear(run.Field(19), -q * L * L / 12, q * L * L, "station 0");
    ExpectNear(run.Field(23), q * L * L / 24, q * L * L, "station 4");
    ExpectNear(run.Field(27), -q * L * L / 12, q * L * L, "station 8");
    ExpectNear(run.Field(21), q * L * L / 96, q * L * L, "station 2");
    ExpectNear(run.Field(28), q * L / 2, q * L, "V station 0");
    ExpectNear(run.Field(30), q * L / 4, q * L, "V station 2");
    ExpectNear(run.Field(36), -q * L / 2, q * L, "V station 8");
    // Summary fields repeat stations 0, 4, 8.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(run.Field(7 + k), run.Field(19 + 4 * k));
        EXPECT_EQ(run.Field(10 + k), run.Field(28 + 4 * k));
        EXPECT_EQ(run.Field(13 + k), run.Field(37 + 4 * k));
    }
    // Millimetres, downward negative; the ends are the nodal values.
    const double w = 1000 * q * std::pow(L, 4) / (384 * run.EI);
    EXPECT_NEAR(run.Field(50), -w, 1e-3 * w);
    EXPECT_EQ(run.Field(46), 0.0f);
    EXPECT_EQ(run.Field(54), 0.0f);
    EXPECT_TRUE(run.folder.Told(0, "   M :   -13.33,     6.67,   -13.33"));
    EXPECT_TRUE(run.folder.Told(0, "   V :    20.00,            -20.00"));
    EXPECT_TRUE(run.folder.FilesClosed());
}

TEST(OutForceBeam, TwoAndEightElementsTakeTheirStationsElementByElement) {
    const double q = 10;
    {
        const BeamRun run({.divide = 2.0f});  // two elements of 2 m
        ASSERT_EQ(run.result, 1);
        const double l = 2;
        ExpectNear(run.Field(23), -q * l * l / 12, q * l * l, "station 4: node 1 of element 1");
        ExpectNear(run.Field(21), q * l * l / 24, q * l * l, "station 2: middle of element 0");
        ExpectNear(run.Field(27), -q * l * l / 12, q * l * l, "station 8");
        ExpectNear(run.Field(32), q * l / 2, q * l, "V station 4");
        ExpectNear(run.Field(5), 4, 1, "end x");
    }
    {
        const BeamRun run({.divide = 0.5f});  // eight elements of 0.5 m
        ASSERT_EQ(run.result, 1);
        const double l = 0.5;
        for (int s = 0; s <= 8; ++s) {
            ExpectNear(run.Field(19 + s), -q * l * l / 12, q * l * l, "every station at an element end");
            ExpectNear(run.Field(28 + s), s < 8 ? q * l / 2 : -q * l / 2, q * l, "V");
        }
        EXPECT_FLOAT_EQ(run.Field(3), 0);
        EXPECT_FLOAT_EQ(run.Field(5), 4);
    }
}

TEST(OutForceBeam, ALoadBeyondItsElementStopsAfterTheBeamIsWritten) {
    auto beyond = [](net_dat_file& dat) { dat.line[0].v[3] = 9; };
    const BeamRun run({.loads = "0,1,0\n1,1,2,20,0,0,1\n", .patch = beyond});
    EXPECT_EQ(run.record.size(), 228u);
    EXPECT_EQ(JS_ERROR_CODE, 201);
    int told = 0;
    for (const auto& l : run.folder.lines) told += l.text == "Load error in cal_eload_beam";
    EXPECT_EQ(told, 1);
    // Moved to mid-element: P/2 each side, −PL/8 at the ends.
    ExpectNear(run.Field(28), 10, 20, "V at the start");
    ExpectNear(run.Field(19), -20 * 4 / 8.0, 80, "M at the start");
}

TEST(PinForces, OutPinBeamAddsTheEndForcesAtTheElementsNodes) {
    FemFolder folder;
    FemModel m;
    m.nodes = {{0, 0}, {4, 0}};
    m.beams = {{1, 2}};
    m.supports = {"1,3,0,0", "2,3,0,0"};
    m.loads = "0,1,0\n1,1,1,10,10,0,4\n";
    m.Mesh(folder, 2.0f);
    net_dat_file dat("NET_DAT.FB");
    freedom_file fr("FREEDOM.FB");
    ASSERT_TRUE(dat.read_node() && dat.read_beam() && dat.read_load(0, 2) && fr.read_id());
    std::vector<double> U(std::size_t(fr.neq) + 1, 0.0);
    std::vector<float> pins(3 * std::size_t(dat.node_num), 0.0f);
    for (int e = 0; e < dat.beam_num; ++e) ASSERT_EQ(out_pin_beam(e, dat, fr.id, U.data(), pins.data()), 1);
    // Two elements of 2 m, each fixed at both ends: 10 kN at each end, 20 in the middle.
    std::vector<float> w;
    for (int n = 0; n < dat.node_num; ++n) w.push_back(pins[3 * n]);
    std::sort(w.begin(), w.end());
    ASSERT_EQ(w.size(), 3u);
    EXPECT_NEAR(w[0], 10, 1e-4);
    EXPECT_NEAR(w[1], 10, 1e-4);
    EXPECT_NEAR(w[2], 20, 1e-4);
}

// A foundation beam: 1.2 m and 0.8 m flanges either side of a 500 mm web.
void Foundation(struc_ld_file& struc) {
    beam_rec& b = struc.beams[0];
    b.kind = 4;
    b.b_alt = 500;
    b.foundation[3] = 1450, b.foundation[4] = 1050;
}

TEST(OutForceBeam, FoundationBeamsTakeTheirFlangeMomentsFromTheBaseReactions) {
    // One beam, two cases: case 0 reactions 50, 60, 70.
    kv::test::Bytes fl;
    fl.i({1, 2}).f({50, 60, 70, 1, 1, 1});
    {
        const BeamRun run({.foundation = Foundation, .reactions = fl.str()});
        ASSERT_EQ(run.result, 1);
        EXPECT_NEAR(run.Field(55), 60 * 1.2 * 1.2 / 2, 1e-4);
        EXPECT_NEAR(run.Field(56), 60 * 0.8 * 0.8 / 2, 1e-4);
    }
    {
        // Without the reactions file (no soil): told, the record still written, the stage stops.
        const BeamRun run({.foundation = Foundation});
        EXPECT_EQ(run.record.size(), 228u);
        EXPECT_NE(JS_ERROR_CODE, 0);
    }
}

TEST(FlangeMoments, ArmsFromTheBaseWidthsAndTheMeanReaction) {
    struct Case {
        int b12, b13, b16, b17, b18, b19, flag;
        float left, right;  // hand values, kN·m per m
    } cases[] = {
        // Arms 1.2 and 0.8 m from half the width 500; q = 60: q·a²/2.
        {500, 0, 1450, 1050, 0, 0, 0, 60 * 1.2f * 1.2f / 2, 60 * 0.8f * 0.8f / 2},
        // Form 1: the arms are B16 − B18 and B17 − B19.
        {500, 1, 1450, 1050, 450, 850, 0, 60 * 1.0f * 1.0f / 2, 60 * 0.2f * 0.2f / 2},
        // A flange edge at the web face: arm 0.0001 mm.
        {500, 0, 250, 1250, 0, 0, 0, 60 * 1e-7f * 1e-7f / 2, 60 * 1.0f * 1.0f / 2},
        // Flag 1: q per width, q / (B16 + B17) / 1000.
        {500, 0, 1450, 1050, 0, 0, 1, 60.0f / 2500 / 1000 * 1.2f * 1.2f / 2, 60.0f / 2500 / 1000 * 0.8f * 0.8f / 2},
        // An odd alternative width halves towards zero.
        {501, 0, 1450, 1050, 0, 0, 0, 60 * 1.2f * 1.2f / 2, 60 * 0.8f * 0.8f / 2},
    };
    const float reactions[3] = {50, 60, 70};
    for (const Case& c : cases) {
        beam_rec b;
        b.kind = 4;
        b.b_alt = c.b12;
        b.foundation[0] = c.b13;
        b.foundation[3] = c.b16, b.foundation[4] = c.b17, b.foundation[5] = c.b18, b.foundation[6] = c.b19;
        float out[2];
        flange_moments(b, reactions, c.flag, out);
        EXPECT_NEAR(out[0], c.left, 1e-5 * std::fabs(c.left) + 1e-20) << c.b16;
        EXPECT_NEAR(out[1], c.right, 1e-5 * std::fabs(c.right)) << c.b17;
    }
}

// One beam between the two nodes, meshed at `divide` and loaded by `loads`, its
// elements' end forces added at the nodes: the vertical ones summed, and the
// first element whose end forces could not be had (-1 when none).
struct PinRun {
    float vertical = 0;
    int failed = -1;
};
PinRun OutPinBeams(FemFolder& folder, std::vector<std::pair<float, float>> nodes, const std::string& loads,
                   float divide, void (*patch)(net_dat_file&) = nullptr) {
    FemModel m;
    m.nodes = std::move(nodes);
    m.beams = {{1, 2}};
    m.supports = {"1,3,0,0", "2,3,0,0"};
    m.loads = loads;
    m.Mesh(folder, divide);
    net_dat_file dat("NET_DAT.FB");
    freedom_file fr("FREEDOM.FB");
    EXPECT_TRUE(dat.read_node() && dat.read_beam() && dat.read_load(0, 2) && fr.read_id());
    if (patch) patch(dat);
    std::vector<double> U(std::size_t(fr.neq) + 1, 0.0);
    std::vector<float> pins(3 * std::size_t(dat.node_num), 0.0f);
    PinRun run;
    for (int e = 0; e < dat.beam_num && run.failed < 0; ++e)
        if (out_pin_beam(e, dat, fr.id, U.data(), pins.data()) != 1) run.failed = e;
    for (int n = 0; n < dat.node_num; ++n) run.vertical += pins[3 * std::size_t(n)];
    return run;
}

TEST(PinForces, BeamEndForcesOfASkewBeamBalanceItsLoads) {
    // A skew beam of 3 m in two elements: 8 kN/m over the whole of it and 12 kN
    // at 1 m. Each element takes only its own loads, and its vertical end forces
    // carry them upward whatever the direction.
    FemFolder folder;
    const float L = 3, q = 8, P = 12;
    const PinRun run = OutPinBeams(folder, {{1, 1}, {1 + 1.8f, 1 + 2.4f}}, "0,2,0\n1,1,1,8,8,0,3\n1,1,2,12,0,0,1\n",
                                   1.5f);
    EXPECT_EQ(run.failed, -1);
    EXPECT_NEAR(run.vertical, q * L + P, 1e-4 * (q * L + P));
}

TEST(PinForces, ALoadBeyondItsElementStopsTheEndForces) {
    FemFolder folder;
    auto beyond = [](net_dat_file& dat) { dat.line[0].v[3] = 4; };
    const PinRun run = OutPinBeams(folder, {{0, 0}, {3, 0}}, "0,1,0\n1,1,2,12,0,0,1\n", 1.0e6f, beyond);
    EXPECT_EQ(run.failed, 0);
    EXPECT_EQ(JS_ERROR_CODE, 201);
}

TEST(PinForces, PlateEndForcesOfAPressureSumToItsTotal) {
    FemFolder folder;
    plate_element plate;
    plate_element_data e;
    const float x[3] = {0, 2, 0.5f}, y[3] = {0, 0.4f, 1.5f};
    for (int k = 0; k < 3; ++k) e.x[k] = x[k], e.y[k] = y[k];
    e.thick = 0.2f;
    const float d[9] = {};
    float F[9];
    ASSERT_EQ(plate_end_force(plate, e, 5, d, kE, kNu, {{5, 10.0f}, {6, 99.0f}}, F), 1);
    const double area = 0.5 * ((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]));
    EXPECT_NEAR(F[0] + F[3] + F[6], 10 * area, 1e-4 * 10 * area);
}

}  // namespace
