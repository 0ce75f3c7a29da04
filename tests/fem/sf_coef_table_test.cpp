// Soil flexibility: the corner coefficient against the published corner table,
// the shared integral table against direct integration, the point kernel against
// a numeric integral of the Boussinesq stress, and the rectangle settlements
// against the point kernel summed over the loaded area.
#include "fem/sf_coef_table.h"
#include "fem_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

using kv::test::FemFolder;

soil_date_xy Column(std::vector<std::pair<float, float>> thickAndEs) {
    soil_date_xy c;
    c.Layer_num = static_cast<int>(thickAndEs.size());
    c.dmbg = 0.0f;
    for (auto [t, es] : thickAndEs) {
        soil_layer L;
        L.Thick = t;
        L.Es = es;
        c.layers.push_back(L);
    }
    return c;
}

float Alpha(float m, float n) {
    sf_coef_table::cal_sf(m, 0.0f);  // sets the aspect ratio the integrand reads
    return sf_coef_table::sf_integrand(n);
}

TEST(SoilFlexibility, CornerCoefficientMatchesThePublishedTable) {
    struct Case {
        float m, n, alpha;
    } cases[] = {{1.0f, 1.0f, 0.1752f}, {1.0f, 2.0f, 0.0840f}, {2.0f, 1.0f, 0.1999f}, {1.0f, 0.2f, 0.2486f}};
    for (const Case& c : cases) EXPECT_NEAR(Alpha(c.m, c.n), c.alpha, 0.00006) << c.m << " " << c.n;
}

TEST(SoilFlexibility, TableLookupStaysWithinHalfAPercentOfTheIntegral) {
    FemFolder folder;
    sf_coef_table t;
    const float ms[] = {1.0f, 1.1f, 1.5f, 2.2f, 3.9f, 4.5f, 7.0f, 10.0f};
    const float ns[] = {0.1f, 0.33f, 0.9f, 1.7f, 3.3f, 7.77f, 15.1f, 19.9f};
    for (float m : ms)
        for (float n : ns) {
            float exact = sf_coef_table::cal_sf(m, n);
            // Between the ratios 5 and 10 the table has no row: deep there the
            // straight line between them falls up to 2 % short.
            double tolerance = m > 5.0f && m < 10.0f ? 0.02 : 0.005;
            EXPECT_NEAR(t.get_sf(m, n), exact, tolerance * exact) << m << " " << n;
        }
    EXPECT_EQ(JS_ERROR_CODE, 0);
}

TEST(SoilFlexibility, LookupBracketsAndLimits) {
    FemFolder folder;
    sf_coef_table t;
    const auto rows = sf_coef_table::sf_table();
    // The shared rows hold the integral at their points (row 3 is m = 1.6).
    EXPECT_FLOAT_EQ(rows[3][17], sf_coef_table::cal_sf(1.6f, 17 * 0.2f));
    // m = 2.0 (row 5) is the start of the bracket [2.0, 2.4]: row 2.0, interpolated in depth only.
    EXPECT_EQ(t.get_sf(2.0f, 1.0f), rows[5][5]);
    EXPECT_FLOAT_EQ(t.get_sf(2.0f, 1.1f), 0.5f * (rows[5][5] + rows[5][6]));
    // n = 20 still comes from the table (its last entry); beyond it, or m > 10, integrated.
    EXPECT_NEAR(t.get_sf(1.0f, 20.0f), rows[0][100], 1e-6);
    EXPECT_EQ(t.get_sf(1.0f, 20.5f), sf_coef_table::cal_sf(1.0f, 20.5f));
    EXPECT_EQ(t.get_sf(12.0f, 3.0f), sf_coef_table::cal_sf(12.0f, 3.0f));
    EXPECT_GT(sf_coef_table::cal_sf(1.0f, 45.0f), sf_coef_table::cal_sf(1.0f, 20.0f));
}

TEST(SoilFlexibility, IntegralsOnSeveralThreadsKeepTheirOwnAspectRatio) {
    const float ms[] = {1.0f, 3.0f, 8.0f, 15.0f};
    float expected[4];
    for (int i = 0; i < 4; ++i) expected[i] = sf_coef_table::cal_sf(ms[i], 2.5f);
    float got[4][20];
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] {
            sf_coef_table t;
            t.get_sf(1.3f, 2.0f);  // may be the first use of the shared table
            for (int k = 0; k < 20; ++k) got[i][k] = sf_coef_table::cal_sf(ms[i], 2.5f);
        });
    for (auto& th : threads) th.join();
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 20; ++k) EXPECT_EQ(got[i][k], expected[i]) << ms[i];
}

// ∫ 3ζ³ / (2π (r² + ζ²)^2.5) dζ from 0 to z by Simpson's rule.
double BoussinesqDepthIntegral(double r, double z) {
    const int n = 2000;
    const double h = z / n;
    auto f = [r](double s) { return 3 * s * s * s / (2 * M_PI * std::pow(r * r + s * s, 2.5)); };
    double sum = f(0) + f(z);
    for (int i = 1; i < n; ++i) sum += f(i * h) * (i % 2 ? 4 : 2);
    return sum * h / 3;
}

TEST(SoilFlexibility, PointKernelIsTheDepthIntegralOfTheBoussinesqStress) {
    struct Case {
        float r, z;
    } cases[] = {{0.5f, 0.3f}, {1.0f, 1.0f}, {2.0f, 10.0f}, {5.0f, 3.0f}, {0.2f, 25.0f}};
    for (const Case& c : cases) {
        double ref = BoussinesqDepthIntegral(c.r, c.z);
        EXPECT_NEAR(sf_coef_table::cal_point_settle(0, 0, c.r, 0, c.z), ref, 1e-4 * ref + 1e-7) << c.r << " " << c.z;
    }
    EXPECT_EQ(sf_coef_table::cal_point_settle(0, 0, 1, 1, 0.0f), 0.0f);
    EXPECT_EQ(sf_coef_table::cal_point_settle(1, 1, 1, 1, 4.0f), 0.0f);
}

// Settlement at (px, py) under unit pressure on [x0, x1] × [y0, y1]: the point
// kernel of every layer summed over a fine grid of the area.
double SettlementByPointKernel(const soil_date_xy& c, double px, double py, double x0, double x1, double y0,
                               double y1) {
    const int n = 400;
    const double hx = (x1 - x0) / n, hy = (y1 - y0) / n;
    double sum = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            float x = static_cast<float>(x0 + (i + 0.5) * hx), y = static_cast<float>(y0 + (j + 0.5) * hy);
            double z = 0, s = 0;
            for (const soil_layer& L : c.layers) {
                double k0 = sf_coef_table::cal_point_settle(px, py, x, y, z);
                z += L.Thick;
                s += (sf_coef_table::cal_point_settle(px, py, x, y, z) - k0) / L.Es;
            }
            sum += s * hx * hy;
        }
    return sum;
}

TEST(SoilFlexibility, RectangleSettlementIsThePointKernelOverTheArea) {
    FemFolder folder;
    sf_coef_table t;
    const soil_date_xy c = Column({{2.0f, 4000.0f}, {5.0f, 9000.0f}});
    struct Case {
        const char* where;
        float px, py;
    } cases[] = {{"inside, off centre", 0.3f, 0.2f}, {"outside beside an edge", 1.6f, 0.2f},
                 {"outside beyond a corner", -1.6f, -1.35f}};
    for (const Case& k : cases) {
        double ref = SettlementByPointKernel(c, k.px, k.py, -1.0, 1.0, -0.75, 0.75);
        EXPECT_NEAR(t.cal_soil_defor_rect_at(&c, k.px, k.py, 2.0f, 1.5f, 0.0f, 0.0f), ref, 0.01 * ref) << k.where;
    }
    EXPECT_EQ(JS_ERROR_CODE, 0);
}

TEST(SoilFlexibility, LayersSplitAtAnyDepthSumToTheSameSettlement) {
    FemFolder folder;
    sf_coef_table t;
    const soil_date_xy one = Column({{8.0f, 6000.0f}});
    const soil_date_xy three = Column({{1.5f, 6000.0f}, {2.5f, 6000.0f}, {4.0f, 6000.0f}});
    EXPECT_NEAR(t.cal_soil_defor_rect(&three, 1.2f, 2.6f), t.cal_soil_defor_rect(&one, 2.6f, 1.2f), 1e-6);
    EXPECT_NEAR(t.cal_soil_defor_point(&three, 0, 0, 1.5f, 2.0f), t.cal_soil_defor_point(&one, 0, 0, 1.5f, 2.0f),
                1e-8);
}

TEST(SoilFlexibility, PointOnAnEdgeLineDropsTheCornersOfNoWidth) {
    FemFolder folder;
    sf_coef_table t;
    const soil_date_xy c = Column({{6.0f, 5000.0f}});
    // On the left edge: only the two corner rectangles to the right remain.
    EXPECT_FLOAT_EQ(t.cal_soil_defor_rect_at(&c, -1.0f, 0.0f, 2.0f, 2.0f, 0.0f, 0.0f),
                    2 * t.cal_soil_defor_rect(&c, 2.0f, 1.0f));
    // Within a twentieth of the side counts as on the edge.
    EXPECT_FLOAT_EQ(t.cal_soil_defor_rect_at(&c, -0.91f, 0.0f, 2.0f, 2.0f, 0.0f, 0.0f),
                    2 * t.cal_soil_defor_rect(&c, 1.91f, 1.0f));
}

TEST(SoilFlexibility, SquareOfTheNodeAreaReachesThreeTimesItsSide) {
    FemFolder folder;
    sf_coef_table t;
    const soil_date_xy c = Column({{4.0f, 5000.0f}, {6.0f, 12000.0f}});
    const float area = 1.0f;
    float atThree = t.cal_soil_softness(area, &c, 0, 0, 3.0f, 0);
    EXPECT_EQ(atThree, t.cal_soil_defor_rect_at(&c, 0, 0, 1.0f, 1.0f, 3.0f, 0) / area);
    EXPECT_NE(atThree, t.cal_soil_defor_point(&c, 0, 0, 3.0f, 0));
    EXPECT_EQ(t.cal_soil_softness(area, &c, 0, 0, 3.01f, 0), t.cal_soil_defor_point(&c, 0, 0, 3.01f, 0));
    // The diagonal takes the square, finite where the point force is not.
    float diag = t.cal_soil_softness(0.25f, &c, 2, 2, 2, 2);
    EXPECT_EQ(diag, t.cal_soil_defor_rect_at(&c, 2, 2, 0.5f, 0.5f, 2, 2) / 0.25f);
    EXPECT_GT(diag, atThree);
}

TEST(SoilFlexibility, LayerWithoutModulusIsRefused) {
    FemFolder folder;
    sf_coef_table t;
    const soil_date_xy c = Column({{2.0f, 5000.0f}, {3.0f, 0.0f}});
    EXPECT_EQ(t.cal_soil_defor_rect(&c, 1.0f, 1.0f), 0.0f);
    EXPECT_EQ(JS_ERROR_CODE, 301);
    EXPECT_TRUE(folder.Told(301, "地基土的压缩模量错误 !"));
    JS_ERROR_CODE = 0;
    EXPECT_EQ(t.cal_soil_softness(1.0f, &c, 0, 0, 10, 0), 0.0f);
    EXPECT_EQ(JS_ERROR_CODE, 301);
}

TEST(SoilFlexibility, ZeroNodeAreaGivesNoCoefficientAndAWarning) {
    FemFolder folder;
    sf_coef_table t;
    const soil_date_xy c = Column({{5.0f, 5000.0f}});
    EXPECT_EQ(t.cal_soil_softness(0.0f, &c, 0, 0, 0, 0), 0.0f);
    EXPECT_EQ(JS_ERROR_CODE, 0);
    EXPECT_TRUE(folder.Told(101, "Node area zero in cal_soil_softness"));
}

// The corner integral by Simpson's rule in double precision on the closed form
// of the corner coefficient: an integration of our own, not the library's.
double CornerIntegral(double m, double n) {
    auto alpha = [m](double t) {
        if (t <= 0) return 0.25;
        const double d = std::sqrt(m * m + t * t + 1);
        return (std::atan(m / (t * d)) + m * t * (m * m + 2 * t * t + 1) / ((m * m + t * t) * (t * t + 1) * d)) /
               (2 * M_PI);
    };
    const int steps = 20000;
    const double h = n / steps;
    double sum = alpha(0) + alpha(n);
    for (int i = 1; i < steps; ++i) sum += alpha(i * h) * (i % 2 ? 4 : 2);
    return sum * h / 3;
}

// One uniform layer under a 2 m × 2 m square of unit pressure: the centre
// settles by four corner rectangles of 1 m × 1 m, 4 · 1 m · I(1, H / 1 m) / Es,
// and the flexibility of the square's own node is that over its area.
TEST(SoilFlexibility, OneUniformLayerSettlesByItsFourCornerRectangles) {
    FemFolder folder;
    sf_coef_table t;
    const float Es = 5000.0f;
    for (float H : {0.7f, 6.0f, 19.0f, 45.0f}) {
        const soil_date_xy c = Column({{H, Es}});
        const double centre = 4 * 1.0 * CornerIntegral(1.0, H) / Es;
        EXPECT_NEAR(t.cal_soil_defor_rect_at(&c, 0, 0, 2.0f, 2.0f, 0, 0), centre, 0.005 * centre) << H;
        EXPECT_NEAR(t.cal_soil_softness(4.0f, &c, 0, 0, 0, 0), centre / 4, 0.005 * centre / 4) << H;
    }
    EXPECT_EQ(JS_ERROR_CODE, 0);
}

// Down to any depth the corner integral approaches the half-space value
// ∫0^∞ σz dz of an m × 1 rectangle's corner, (m·asinh(1/m) + asinh(m)) / π,
// less the far field 3m / (2π n); a depth beyond all reason ends all the same.
TEST(SoilFlexibility, DeepIntegralsReachTheHalfSpaceValue) {
    FemFolder folder;
    for (float m : {1.0f, 2.0f, 5.0f}) {
        const double whole = (m * std::asinh(1.0 / m) + std::asinh(m)) / M_PI;
        for (float n : {300.0f, 5000.0f, 1e9f, 1e30f}) {
            const double expected = whole - 3 * m / (2 * M_PI * n);
            EXPECT_NEAR(sf_coef_table::cal_sf(m, n), expected, 2e-3 * whole) << m << " " << n;
        }
    }
    EXPECT_EQ(JS_ERROR_CODE, 0);
}

}  // namespace
