// Column and strip design under axial force and bending, against hand-worked
// examples (C30: fc 14.3, ft 1.43; HRB400: fy = fy' = 360; GB 50010-2010 unless noted).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "design/pj_column.h"
#include "pj_test_support.h"

namespace {

// b 400, h 500, as 40 (h0 460), l0 4000; ξb = 0.51765.
template <class T>
void Section(T& c, float Mx, float N) {
    c.set_value(Mx, 0, 0, 0, N, 400, 500, 4000, 0, 0, 2);
}

}  // namespace

TEST(PjColumnSymmetric, LargeAndSmallEccentricityMatchHandWorkedAreas) {
    EditionGuard edition(2010);
    struct Case {
        const char* what;
        float M, N, A;
    };
    const Case cases[] = {
        // N 800 kN, M 300 kN·m: e0 375, ei 395, e = 395 + 250 - 40 = 605;
        // x = 800000/(14.3·400) = 139.86 (between 2as' 80 and ξb·h0 238.1):
        // As = As' = (800000·605 - 14.3·400·139.86·(460 - 69.93))/(360·420) = 1137.2.
        {"large eccentricity", 300e6f, -800e3f, 1137.2f},
        // N 3000 kN, M 150 kN·m: x = 524.5 > ξb·h0; e = 70 + 210 = 280;
        // ξ = (N - ξb·α1fc·b·h0)/((N·e - 0.43·α1fc·b·h0²)/((β1 - ξb)(h0 - as')) + α1fc·b·h0) + ξb
        //   = 0.82520; As = (N·e - ξ(1 - 0.5ξ)·α1fc·b·h0²)/(360·420) = 1675.4
        // (the axial check needs (3e6/(0.9·0.98) - 14.3·200000)/360/2 = 751.9 per face).
        {"small eccentricity", 150e6f, -3000e3f, 1675.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PJ_COLUMN col;
        col.Ini(30, 3, 1, 0, 40, 1, 1, 0, 0, 0);
        Section(col, c.M, c.N);
        col.PianLaYa();
        EXPECT_EQ(col.if_CJCX(), 0);
        EXPECT_AREA(col.Asx, c.A);
        EXPECT_FLOAT_EQ(col.Asx1, col.Asx);
    }
}

TEST(PjColumnSymmetric, EditionTwoThousandTwoIncreasesTheEccentricityInside) {
    EditionGuard edition(2002);
    // As the 2010 large-eccentricity case, with η of 7.3.10: l0/h = 8, ζ1 = 1.79 → 1,
    // ζ2 = 1: η = 1 + 64/(1400·395/460) = 1.05324; e = 1.05324·395 + 210 = 626.03;
    // As = (800000·626.03 - 14.3·400·139.86·(460 - 69.93))/(360·420) = 1248.5.
    PJ_COLUMN col;
    col.Ini(30, 3, 1, 0, 40, 1, 1, 0, 0, 0);
    Section(col, 300e6f, -800e3f);
    col.PianLaYa();
    EXPECT_AREA(col.Asx, 1248.5f);
    // The η switch off designs with the first-order eccentricity (1137.2).
    col.Ini(30, 3, 1, 0, 40, 0, 1, 0, 0, 0);
    col.PianLaYa();
    EXPECT_AREA(col.Asx, 1137.2f);
}

TEST(PjColumnSymmetric, BiaxialBendingRaisesTheFacesUntilTheReciprocalLoadFormulaHolds) {
    EditionGuard edition(2010);
    // 400 × 500, N 400 kN, Mx 200 and My 100 kN·m. Each direction alone needs
    // 820.1 per face for x (e = 500 + 20 + 210 = 730) and the 0.2 % minimum of 400
    // for y (e = 250 + 20 + 160 = 430), but with these faces
    // 1/Nu = 1/Nux + 1/Nuy - 1/Nu0 falls below N: the faces must grow.
    PJ_COLUMN col;
    col.Ini(30, 3, 1, 0, 40, 1, 1, 0, 0, 0);
    col.set_value(200e6f, 0, 100e6f, 0, -400e3f, 400, 500, 4000, 0, 0, 2);
    col.PianLaYa();
    ASSERT_EQ(col.if_CJCX(), 0);
    EXPECT_GT(col.Asx, 820.1f * 1.5f);
    EXPECT_GT(col.Asy, 400.0f * 1.5f);
    // Independent check with the large-eccentricity closed form for symmetric
    // steel: α1fc·b·x·e = α1fc·b·x(h0 - x/2) + fy·As(h0 - as')
    // → x = (h0 - e) + sqrt((e - h0)² + 2·fy·As·(h0 - as')/(α1fc·b)), Nu = α1fc·b·x.
    auto resistance = [](double A, double e, double b, double h) {
        const double h0 = h - 40, arm = h0 - 40, fc = 14.3, fy = 360;
        const double x = (h0 - e) + std::sqrt((e - h0) * (e - h0) + 2 * fy * A * arm / (fc * b));
        EXPECT_GE(x, 80.0);
        EXPECT_LE(x, 0.51765 * h0);
        return fc * b * x;
    };
    const double nux = resistance(col.Asx, 730, 400, 500);
    const double nuy = resistance(col.Asy, 430, 500, 400);
    const double nu0 = 14.3 * 200000 + 360 * 2 * (col.Asx + col.Asy);
    const double nu = 1 / (1 / nux + 1 / nuy - 1 / nu0);
    EXPECT_GE(nu, 400e3 * 0.995);
    EXPECT_LE(nu, 400e3 * 1.03);  // raised in small steps, not far beyond the need
}

TEST(PjColumnAsymmetric, LargeEccentricityBothRoutes) {
    EditionGuard edition(2010);
    struct Case {
        const char* what;
        float M;
        float At, Ac;
    };
    const Case cases[] = {
        // M 500, N 800: e = 625 + 20 + 210 = 855; ξ = ξb:
        // As' = (800000·855 - 14.3·400·460²·0.51765·(1 - 0.25882))/(360·420) = 1452.6,
        // As = (14.3·400·0.51765·460 + 360·1452.6 - 800000)/360 = 3013.8.
        {"xi_b route", 500e6f, 3013.8f, 1452.6f},
        // M 300: the ξb route gives As' = 129.8 < 0.2 %·400·500 = 400; with As' = 400:
        // αs = (800000·605 - 360·400·420)/(14.3·400·460²) = 0.34991, ξ = 0.45212,
        // As = (14.3·400·0.45212·460 + 360·400 - 800000)/360 = 1482.3.
        {"minimum compression steel", 300e6f, 1482.3f, 400.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PJ_COLUMN_FDC col;
        col.Ini(30, 3, 1, 0, 40, 1, 1, 0, 0, 0);
        Section(col, c.M, -800e3f);
        col.PianLaYa();
        EXPECT_EQ(col.if_CJCX(), 0);
        EXPECT_AREA(col.Asx, c.At);
        EXPECT_AREA(col.Asx1, c.Ac);
    }
}

TEST(PjColumnAsymmetric, SmallEccentricitySatisfiesBothEquilibriumEquations) {
    EditionGuard edition(2010);
    // The result is checked against the equilibrium of the section instead of a
    // closed form: with x = ξ·h0 and σs = fy(ξ - β1)/(ξb - β1),
    // N = α1fc·b·x + fy'As' - σs·As and N·e = α1fc·b·x(h0 - x/2) + fy'As'(h0 - as').
    struct Case {
        const char* what;
        float M, N, e;
    };
    const Case cases[] = {
        // ηei = 50 + 20 ≤ 0.3·h0: small eccentricity from the start; e = 70 + 210.
        {"small by the criterion", 150e6f, 3000e3f, 280.0f},
        // ηei = 150 + 20 > 0.3·h0, but at ξb the tension face would need
        // (14.3·400·0.51765·460 + 360·4971 - 3.2e6)/360 < 0: small after all; e = 170 + 210.
        {"large by the criterion", 480e6f, 3200e3f, 380.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PJ_COLUMN_FDC col;
        col.Ini(30, 3, 1, 0, 40, 1, 1, 0, 0, 0);
        Section(col, c.M, -c.N);
        col.PianLaYa();
        ASSERT_EQ(col.if_CJCX(), 0);
        // The far face keeps 0.2 %·b·h = 400.
        EXPECT_AREA(col.Asx, 400.0f);
        const double n = c.N, e = c.e, fc = 14.3, b = 400, h0 = 460, arm = 420, fy = 360;
        const double xb = 0.8 / (1 + 360.0 / 660.0), beta1 = 0.8;
        const double m_conc = n * e - fy * col.Asx1 * arm;  // α1fc·b·x(h0 - x/2)
        const double x = h0 - std::sqrt(h0 * h0 - 2 * m_conc / (fc * b));
        const double xi = x / h0;
        const double sigma = fy * (xi - beta1) / (xb - beta1);
        EXPECT_GT(xi, xb);
        EXPECT_NEAR(fc * b * x + fy * col.Asx1 - sigma * col.Asx, n, 0.005 * n);
    }
}

TEST(PjColumnBlast, WallStripMinimumFacesFollowTheProtectiveTable) {
    EditionGuard edition(2010);
    // Wall strip 1000 × 250, as 30, small moment under compression: tension face
    // 0.25 % (C30) = 625, compression face 0.20 % = 500 (GB 50038-2005 table 4.11.7).
    PJ_COLUMN_FDC_KV wall;
    wall.Ini(30, 3, 1, 0, 30, 0.8f, 0, 1, 2, 1.0f);
    EXPECT_NEAR(wall.fcd, 21.45f, 1e-3);
    EXPECT_NEAR(wall.fy, 432.0f, 1e-3);
    wall.set_value(5e6f, 0, 0, 0, -100e3f, 1000, 250, 3000, 0, 0);
    wall.Asx = wall.Asx1 = 0;
    wall.PianLaYa();
    EXPECT_EQ(wall.if_CJCX(), 0);
    EXPECT_AREA(wall.Asx, 625.0f);
    EXPECT_AREA(wall.Asx1, 500.0f);
    EXPECT_EQ(wall.if_GZPJ(), 1);
}

TEST(PjColumnTension, SmallEccentricTensionTakesBothFacesFromMomentsAboutTheBars) {
    EditionGuard edition(2010);
    // 1000 × 300, as 40 (h0 260, h0 - as' = 220), static. N 1000 kN tension,
    // M 40 kN·m: e0 = 40 ≤ 150 - 40; e' = 110 + 40 = 150, e = 110 - 40 = 70:
    // As = 1e6·150/(360·220) = 1893.9, As' = 1e6·70/(360·220) = 883.8 (both above
    // the 0.2 % minimum of 600). Symmetric steel takes As on both faces.
    PJ_COLUMN_FDC col;
    col.Ini(30, 3, 1, 0, 40, 1, 1, 0, 0, 0);
    col.set_value(40e6f, 0, 0, 0, 1000e3f, 1000, 300, 3000, 0, 0, 2);
    col.PianLaYa();
    EXPECT_AREA(col.Asx, 1893.9f);
    EXPECT_AREA(col.Asx1, 883.8f);
    PJ_COLUMN sym;
    sym.Ini(30, 3, 1, 0, 40, 1, 1, 0, 0, 0);
    sym.set_value(40e6f, 0, 0, 0, 1000e3f, 1000, 300, 3000, 0, 0, 2);
    sym.PianLaYa();
    EXPECT_AREA(sym.Asx, 1893.9f);
    EXPECT_AREA(sym.Asx1, 1893.9f);
}

TEST(PjColumnAxialRatio, SeismicGradeLimitIsFlagged) {
    EditionGuard edition(2010);
    // 3000 kN on 400 × 500, C30: 3e6/(200000·14.3) = 1.0490 > 0.75 (grade 2).
    PJ_COLUMN col;
    col.Ini(30, 3, 1, 2, 40, 1, 1, 0, 0, 0);
    Section(col, 0, -3000e3f);
    col.ZhouYaBi();
    EXPECT_NEAR(col.axial_ratio, 1.0490f, 1e-3);
    EXPECT_EQ(col.axial_exceeded, 1);
    EXPECT_FALSE(col.axial_message.empty());
    col.Ini(30, 3, 1, 0, 40, 1, 1, 0, 0, 0);
    col.ZhouYaBi();
    EXPECT_EQ(col.axial_exceeded, 0);
}

TEST(PjColumnShear, ShearWithAxialCompressionAndTheBiaxialInteraction) {
    EditionGuard edition(2010);
    // 400 × 500, as 40, l0 4000: Vy over h (h0 460), λ = 4000/920 = 4.35 → 3;
    // Vc = 1.75/4·1.43·400·460 = 115115 N; N 800 kN ≤ 0.3·fc·A = 858 kN: + 0.07·800000 = 56000.
    // Vy 250 kN: Asv/s = (250000 - 171115)/(270·460) = 0.63514 (HPB300 stirrups).
    PJ_COLUMN col;
    col.Ini(30, 3, 1, 0, 40, 1, 1, 0, 0, 0);
    col.set_value(0, 0, 0, 250e3f, -800e3f, 400, 500, 4000, 0, 0, 2);
    col.LaYaJian_y();
    EXPECT_NEAR(col.ay, 0.63514f, 0.003f);
    EXPECT_EQ(col.section_small, 0);

    // Biaxial: with the uniaxial areas the interaction (Vx/Vux)² + (Vy/Vuy)² is 2;
    // the raised areas bring it to 1.
    col.set_value(0, 200e3f, 0, 250e3f, -800e3f, 400, 500, 4000, 0, 0, 2);
    col.LaYaJian_x();
    float ax = col.ax;
    col.LaYaJian_y();
    float ay = col.ay;
    col.LaYaJian_xy(ax, ay);
    // Vx over b (h0 360, width 500): Vc = 1.75/(λ+1)·ft·500·360 with λ = 4000/720 → 3, + 56000.
    const float vcx = 1.75f / 4 * 1.43f * 500 * 360 + 56000, vcy = 115115.0f + 56000;
    const float vux = vcx + 270 * ax * 360, vuy = vcy + 270 * ay * 460;
    const float r = (200e3f / vux) * (200e3f / vux) + (250e3f / vuy) * (250e3f / vuy);
    EXPECT_NEAR(r, 1.0f, 0.005f);
}

TEST(PjColumnShear, WallStripShearFromThePublicFields) {
    EditionGuard edition(2010);
    // Wall 1000 wide, t 250, as 30 (h0 220), blast: ftd 2.145, λ 1.5 for a plate:
    // Vc = 0.7·2.145·1000·220 = 330330, + 0.07·200000 = 14000 → 344330 N.
    PJ_COLUMN_DC_KV dc;
    dc.Ini(30, 3, 3, 0, 30, 1.0f, 0, 1, 1, 1.0f);
    dc.b = 1000;
    dc.h = 250;
    dc.l0 = 3000;
    dc.V = 400e3f;
    dc.N = -200e3f;
    dc.LaYaJian_y();
    // fyv = 1.2·360 = 432: (400000 - 344330)/(432·220) = 0.58576.
    EXPECT_NEAR(dc.ay, 0.58576f, 0.003f);
    EXPECT_EQ(dc.GetVar("JianNiu.No_Av"), "1");
    EXPECT_FALSE(dc.GetVar("JianNiu.RTF.Av0").empty());
}

TEST(PjSecondOrder, EditionTwoThousandTenMomentMagnifier) {
    EditionGuard edition(2010);
    // 400 × 400, h0 360, lc 6000, N 1000 kN, M1 100, M2 150 kN·m, ea 20, C30:
    // lc/i = 51.96 > 34 - 12·(2/3) = 26; Cm = 0.7 + 0.3·2/3 = 0.9; ζc = 1.144 → 1;
    // ηns = 1 + 15²/(1300·(150 + 20)/360) = 1.36652; M = 0.9·1.36652·150 = 184.48 kN·m.
    const float m = GetZhuErJieWanJu(150e6f, 1e6f, 100e6f, 150e6f, 360, 400, 6000, 160000, 20, 30);
    EXPECT_NEAR(m / 1e6f, 184.48f, 0.5f);
    // A short column (lc 2000: lc/i 17.3 ≤ 26, N/(fc·A) 0.44) keeps its moment.
    EXPECT_FLOAT_EQ(GetZhuErJieWanJu(150e6f, 1e6f, 100e6f, 150e6f, 360, 400, 2000, 160000, 20, 30), 150e6f);
    // The sign of the section's moment is kept.
    EXPECT_LT(GetZhuErJieWanJu(-150e6f, 1e6f, 100e6f, 150e6f, 360, 400, 6000, 160000, 20, 30), -184e6f);
}

TEST(PjSecondOrder, EditionTwoThousandTwoEccentricityIncrease) {
    EditionGuard edition(2002);
    // η = 1 + (l0/h)²·ζ1·ζ2/(1400·ei/h0), ei = 150 + 20, ζ1 = 1, ζ2 = 1:
    // η = 1 + 225/(1400·170/360) = 1.34034, M = 201.05 kN·m.
    const float m = GetZhuErJieWanJu(150e6f, 1e6f, 100e6f, 150e6f, 360, 400, 6000, 160000, 20, 30);
    EXPECT_NEAR(m / 1e6f, 201.05f, 0.5f);
}

TEST(PjColumnShear, UnderLargeTensionTheConcretePartIsNotNegative) {
    EditionGuard edition(2010);
    // 400 × 500, as 40, λ 3, N 1000 kN tension: 1.75/4·1.43·400·460 - 0.2·1e6 < 0,
    // so the resistance is the stirrups' alone, fyv·Asv/s·h0 ≥ 0.36·ft·b·h0.
    struct Case {
        float V, Asv;
    };
    const Case cases[] = {
        // 50000/(270·460) = 0.40258 < 0.36·1.43·400/270 = 0.76267.
        {50e3f, 0.76267f},
        // 150000/(270·460) = 1.20773.
        {150e3f, 1.20773f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.V);
        PJ_COLUMN col;
        col.Ini(30, 3, 1, 0, 40, 1, 1, 0, 0, 0);
        col.set_value(0, 0, 0, c.V, 1000e3f, 400, 500, 4000, 0, 0, 2);
        col.LaYaJian_y();
        EXPECT_NEAR(col.ay, c.Asv, 0.003f);
        EXPECT_EQ(col.GetVar("JianNiu.No_Av"), "1");
    }
}

TEST(PjColumnSymmetric, TensionFaceMinimumTakesFortyFiveFtOverFy) {
    EditionGuard edition(2010);
    // 1000 × 300, as 40, N 100 kN tension, HPB300 bars (fy 270): the strength needs
    // 100000·110/(270·220) = 185.2 per face; the tension-face minimum
    // max(0.2 %, 0.45·1.43/270) = 0.2383 % of 300000 = 715.0 governs both faces.
    PJ_COLUMN col;
    col.Ini(30, 1, 1, 0, 40, 1, 1, 0, 0, 0);
    col.set_value(0, 0, 0, 0, 100e3f, 1000, 300, 3000, 0, 0, 2);
    col.PianLaYa();
    EXPECT_AREA(col.Asx, 715.0f);
    EXPECT_AREA(col.Asx1, 715.0f);
    EXPECT_EQ(col.if_GZPJ(), 1);
}

TEST(PjColumnAxial, TotalMinimumFollowsEditionBarAndConcreteGrade) {
    struct Case {
        const char* what;
        int edition, con, bar;
        float Ast;
    };
    // 400 × 500, N 500 kN needs no steel; the minimum of all bars governs.
    const Case cases[] = {
        {"2002 HRB335: 0.6 %", 2002, 30, 2, 1200.0f},
        {"2002 HRB400: 0.6 - 0.1 %", 2002, 30, 3, 1000.0f},
        {"2002 HRB400 C60: 0.6 - 0.1 + 0.1 %", 2002, 60, 3, 1200.0f},
        {"2010 HRB400: 0.55 %", 2010, 30, 3, 1100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditionGuard edition(c.edition);
        PJ_COLUMN col;
        col.Ini(c.con, c.bar, 1, 0, 40, 1, 1, 0, 0, 0);
        Section(col, 0, -500e3f);
        col.ZhouLaYa();
        EXPECT_AREA(col.Ast, c.Ast);
    }
}

TEST(PjColumnAsymmetric, SmallEccentricityAlsoCarriesTheAxialLoadOutOfPlane) {
    EditionGuard edition(2010);
    // 400 × 500, as 40, l0 4000, M 20 kN·m, N 5000 kN (N > fc·A: the far face takes
    // the reverse-failure steel). In plane: As = (5e6·120 - 14.3·400·500·210)/(360·420)
    // = 3501.3, and As' = 3737.0 from the two equilibrium equations (worked by
    // bisection on ξ). Out of plane N ≤ 0.9·φ(fc·A + fy'·ΣAs) with φ(10) = 0.98 needs
    // ΣAs = (5e6/(0.9·0.98) - 14.3·200000)/360 = 7802.6 > 3501.3 + 3737.0.
    PJ_COLUMN_FDC col;
    col.Ini(30, 3, 1, 0, 40, 1, 1, 0, 0, 0);
    Section(col, 20e6f, -5000e3f);
    col.PianLaYa();
    EXPECT_EQ(col.if_CJCX(), 0);
    EXPECT_AREA(col.Asx + col.Asx1, 7802.6f);
    EXPECT_GE(col.Asx, 3501.3f * 0.995f);
    EXPECT_GE(col.Asx1, 3737.0f * 0.995f);
}

TEST(PjColumnShear, BiaxialShearChecksTheSectionInBothDirections) {
    EditionGuard edition(2010);
    // 400 × 500, as 40; Vx = Vy = 500 kN, θ = 45°. Alone each is within its limit
    // (x: 0.25·14.3·500·360 = 643.5 kN, y: 0.25·14.3·400·460 = 657.8 kN), together
    // Vx ≤ 0.25·βc·fc·b·h0·cosθ = 455.0 kN fails (6.3.16).
    PJ_COLUMN col;
    col.Ini(30, 3, 1, 0, 40, 1, 1, 0, 0, 0);
    col.set_value(0, 500e3f, 0, 500e3f, -800e3f, 400, 500, 4000, 0, 0, 2);
    col.LaYaJian_x();
    EXPECT_EQ(col.if_CJCX(), 0);
    float ax = col.ax;
    col.LaYaJian_y();
    EXPECT_EQ(col.if_CJCX(), 0);
    float ay = col.ay;
    col.LaYaJian_xy(ax, ay);
    EXPECT_EQ(col.if_CJCX(), 1);
    EXPECT_EQ(col.section_small, 1);
    // 300 kN each way: 300 ≤ 455.0 and 300 ≤ 0.7071·657.8 = 465.1.
    col.set_value(0, 300e3f, 0, 300e3f, -800e3f, 400, 500, 4000, 0, 0, 2);
    col.LaYaJian_xy(ax, ay);
    EXPECT_EQ(col.if_CJCX(), 0);
    EXPECT_EQ(col.section_small, 0);
}

// ---- circular and I sections ------------------------------------------------------

// A circle D 600, as 50 (r 300, rs 250, A = 282743 mm²), C30 / HRB400, l0 3000
// (l0/d 5: φ = 1), ea = 20. α and As worked independently by eliminating As:
//   As(α) = (N - α·fc·A·(1 - sin2πα/(2πα))) / ((α - αt)·fy),  αt = 1.25 - 2α (0 past 0.625),
//   g(α)  = (2/3)·fc·A·r·sin³πα/π + fy·As(α)·rs·(sinπα + sinπαt)/π - N·ei,
// scanning g over α in (0.13, 1) away from the pole α = 5/12 and halving the one
// change of sign (python3, math only):
//   N 500 kN,  M 300 kN·m (ei 620):    α = 0.32922, αt = 0.59156, As = 2813.5
//   N 4500 kN, M 150 kN·m (ei 53.33):  α = 0.69642, αt = 0,       As = 4295.3
// (axial check: (4.5e6/0.9 - 14.3·282743)/360 = 2657.7 < 4295.3).
TEST(PjColumnCircle, AlphaAndSteelMatchAnIndependentIteration) {
    EditionGuard edition(2010);
    struct Case {
        const char* what;
        float Mx, My, N, alpha, alpha_t, As;
    } cases[] = {
        // Mx 180 and My 240 bend the circle by their resultant, 300 kN·m.
        {"large eccentricity", 180e6f, 240e6f, -500e3f, 0.32922f, 0.59156f, 2813.5f},
        {"small eccentricity", 150e6f, 0, -4500e3f, 0.69642f, 0.0f, 4295.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PJ_COLUMN col;
        col.Ini(30, 3, 1, 0, 50, 1, 1, 0, 0, 0);
        col.SetShape(PJ_COLUMN::kCircle);
        col.set_value(c.Mx, 0, c.My, 0, c.N, 600, 600, 3000, 2, 0, 0);
        ASSERT_EQ(col.PianLaYa(), 1);
        EXPECT_EQ(col.if_CJCX(), 0);
        EXPECT_EQ(col.if_GZPJ(), 0);
        EXPECT_NEAR(col.alpha, c.alpha, 2e-4);
        EXPECT_NEAR(col.alpha_t, c.alpha_t, 4e-4);
        EXPECT_AREA(col.Ast, c.As);
        EXPECT_FLOAT_EQ(col.Asx, col.Ast / 4);
    }
}

// The 2002 edition increases ei by η of 7.3.10 with the circle's own h = D and
// h0 = r + rs = 550: l0 6000, l0/D = 10, ζ1 = 0.5·14.3·282743/500000 → 1,
// ζ2 = 1.15 - 0.1 → 1: η = 1 + 100/(1400·620/550) = 1.06336, N·η·ei with
// ei·η = 659.29; the same iteration gives α = 0.3323, αt = 0.5854, As = 3119.1.
TEST(PjColumnCircle, EditionTwoThousandTwoTakesEtaOfTheCircle) {
    EditionGuard edition(2002);
    PJ_COLUMN col;
    col.Ini(30, 3, 1, 0, 50, 1, 1, 0, 0, 0);
    col.SetShape(PJ_COLUMN::kCircle);
    col.set_value(300e6f, 0, 0, 0, -500e3f, 600, 600, 6000, 2, 0, 0);
    ASSERT_EQ(col.PianLaYa(), 1);
    EXPECT_NEAR(col.alpha, 0.3323f, 2e-4);
    EXPECT_AREA(col.Ast, 3119.1f);
}

// In tension N ≤ 1/(1/Nu0 + e0/Mu): without a moment all bars carry N at fy
// (600000/360 = 1666.7, above the least 0.55 % of A, 1555.1); with one the bars
// go beyond what the force alone needs.
TEST(PjColumnCircle, TensionTakesTheForceAndTheMomentTogether) {
    EditionGuard edition(2010);
    PJ_COLUMN col;
    col.Ini(30, 3, 1, 0, 50, 1, 1, 0, 0, 0);
    col.SetShape(PJ_COLUMN::kCircle);
    col.set_value(0, 0, 0, 0, 600e3f, 600, 600, 3000, 2, 0, 0);
    ASSERT_EQ(col.PianLaYa(), 1);
    EXPECT_AREA(col.Ast, 1666.7f);
    const float axial = col.Ast;
    col.set_value(100e6f, 0, 0, 0, 600e3f, 600, 600, 3000, 2, 0, 0);
    ASSERT_EQ(col.PianLaYa(), 1);
    EXPECT_GT(col.Ast, axial * 1.2f);
    EXPECT_EQ(col.if_CJCX(), 0);
}

TEST(PjColumnCircle, ShearTakesTheResultantOnTheCodesSection) {
    EditionGuard edition(2010);
    // Vx 300, Vy 400: V = 500 kN on b = 1.76r = 528, h0 = 1.6r = 480; λ = 3000/960
    // → 3; Vc = 1.75/4·1.43·528·480 + 0.07·500000 = 193558; stirrups HPB300 (270):
    // Asv/s = (500000 - 193558)/(270·480) = 2.3645 mm²/mm, the same either way.
    PJ_COLUMN col;
    col.Ini(30, 3, 1, 0, 50, 1, 1, 0, 0, 0);
    col.SetShape(PJ_COLUMN::kCircle);
    col.set_value(0, 300e3f, 0, 400e3f, -500e3f, 600, 600, 3000, 2, 0, 0);
    col.LaYaJian_x();
    EXPECT_NEAR(col.ax, 2.3645f, 0.002f);
    col.LaYaJian_y();
    EXPECT_FLOAT_EQ(col.ay, col.ax);
    EXPECT_FLOAT_EQ(col.SectionArea(), 282743.3f);
}

// An I section b 100, h 800, flanges 400 × 120 both, as 40 (h0 760, h0 - as' 720),
// C30 / HRB400, l0 4000; ea = 800/30 = 26.67, ξb·h0 = 393.4; symmetric steel.
//   N 500 kN, M 400 kN·m: x = 500000/(14.3·400) = 87.41 ≤ hf' 120 (≥ 2as' 80),
//     e = 826.67 + 400 - 40 = 1186.67,
//     As = (500000·1186.67 - 14.3·400·87.41·(760 - 43.71))/(360·720) = 907.4.
//   N 1000 kN, M 400 kN·m: the flange holds 14.3·400·120 = 686.4 kN, so
//     x = (1000000 - 14.3·300·120)/(14.3·100) = 339.30 (in the web, ≤ ξb·h0),
//     e = 426.67 + 360 = 786.67,
//     As = (1e6·786.67 - 14.3·(100·339.3·(760 - 169.65) + 300·120·(760 - 60)))/(360·720) = 539.6.
TEST(PjColumnISection, CompressionZoneInAndBelowTheFlange) {
    EditionGuard edition(2010);
    struct Case {
        const char* what;
        float M, N, bf, bf1;
        int zone;
        float x, As;
    } cases[] = {
        {"zone in the flange", 400e6f, -500e3f, 400, 400, PJ_COLUMN::kZoneFlange, 87.41f, 907.4f},
        {"zone in the web", 400e6f, -1000e3f, 400, 400, PJ_COLUMN::kZoneWeb, 339.30f, 539.6f},
        // A negative moment compresses the bf flange: the top one as wide as the
        // web changes nothing.
        {"bottom flange compressed", -400e6f, -500e3f, 400, 100, PJ_COLUMN::kZoneFlange, 87.41f, 907.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PJ_COLUMN col;
        col.Ini(30, 3, 1, 0, 40, 1, 1, 0, 0, 0);
        col.SetShape(PJ_COLUMN::kISection, c.bf, 120, c.bf1, 120);
        col.set_value(c.M, 0, 0, 0, c.N, 100, 800, 4000, 1, 0, 0);
        ASSERT_EQ(col.PianLaYa(), 1);
        EXPECT_EQ(col.if_CJCX(), 0);
        EXPECT_EQ(col.zone_case, c.zone);
        EXPECT_NEAR(col.zone_x, c.x, 0.05f);
        EXPECT_AREA(col.Asx, c.As);
        EXPECT_FLOAT_EQ(col.Asx1, col.Asx);
    }
}

// Flanges as wide as the web make a rectangle 400 × 500 (as 40): the I section's
// rule gives the rectangle's steel at a large eccentricity (1137.2 above). At a
// small one it solves the two equilibrium equations exactly, with
// As(x) = (N·e - fc·b·x(h0 - x/2))/(fy'·(h0 - as')) and
// σs = fy(ξ - β1)/(ξb - β1): N 3000 kN, M 150 kN·m, e = 280 gives by halving
// fc·b·x + (fy' - σs)·As(x) = N: x = 398.32 (ξ = 0.8659), As = 1625.0 (the
// rectangle's approximate ξ of 0.8252 gives 1675.4).
TEST(PjColumnISection, FlangesOfTheWebsWidthDesignAsTheRectangle) {
    EditionGuard edition(2010);
    const struct {
        float M, N, As, x;
        int zone;
    } cases[] = {{300e6f, -800e3f, 1137.2f, 139.86f, PJ_COLUMN::kZoneWeb},
                 {150e6f, -3000e3f, 1625.0f, 398.32f, PJ_COLUMN::kZoneSmall}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.N);
        PJ_COLUMN col;
        col.Ini(30, 3, 1, 0, 40, 1, 1, 0, 0, 0);
        col.SetShape(PJ_COLUMN::kISection, 400, 100, 400, 100);
        col.set_value(c.M, 0, 0, 0, c.N, 400, 500, 4000, 1, 0, 0);
        col.PianLaYa();
        EXPECT_AREA(col.Asx, c.As);
        EXPECT_NEAR(col.zone_x, c.x, 0.05f);
        EXPECT_EQ(col.zone_case, c.zone);
    }
}

// ---- an I column's flanges as far as they count, its least steel and its bars ------

// A column's flange stands alone (GB 50010 table 5.2.4): b + 12hf from hf/h0 =
// 0.1, b + 6hf from 0.05, the web's b below, at most l0/3. Web 150, h 1000,
// as 40 (h0 960, h0 - as' 920), C30 / HRB400 static, N 1000 kN, M 1200 kN·m
// (2010: no η; ea 33.33, e = 1200 + 33.33 + 460 = 1693.33). Worked per zone with
// the effective width bc: x in the web = hf + (N - fc·bc·hf)/(fc·b),
// As = (N·e - fc·(b·x(h0 - x/2) + (bc - b)·hf(h0 - hf/2)))/(fy'·920):
//   hf 80 (0.0833): bc = 150 + 480 = 630: x = 210.20, As = 2423.6 — the flanges
//     typed 1500 wide count 630 and need the same (counted whole: x = 46.6 below
//     2as', 2334.9);
//   hf 80, l0 1500: bc = l0/3 = 500: x = 279.53, As = 2515.6;
//   hf 40 (0.0417): bc = b = 150, the rectangle 150 × 1000: x = 466.20 (≤ ξb·h0
//     496.9), As = 2918.0.
TEST(PjColumnISection, EachFlangeCountsToItsEffectiveWidth) {
    EditionGuard edition(2010);
    const struct {
        const char* what;
        float bf, hf, l0, effective, x, As;
    } cases[] = {
        {"b + 6hf", 1500, 80, 6000, 630, 210.20f, 2423.6f},
        {"typed as wide as it counts", 630, 80, 6000, 630, 210.20f, 2423.6f},
        {"l0/3", 1500, 80, 1500, 500, 279.53f, 2515.6f},
        {"thin flange: the web alone", 1500, 40, 6000, 150, 466.20f, 2918.0f},
        {"b + 12hf above the width typed", 500, 120, 6000, 500, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PJ_COLUMN col;
        col.Ini(30, 3, 1, 0, 40, 1, 1, 0, 0, 0);
        col.SetShape(PJ_COLUMN::kISection, c.bf, c.hf, c.bf, c.hf);
        col.set_value(1200e6f, 0, 0, 0, -1000e3f, 150, 1000, c.l0, 1, 0, 0);
        EXPECT_FLOAT_EQ(col.EffectiveFlange(true), c.effective);
        EXPECT_FLOAT_EQ(col.EffectiveFlange(false), c.effective);
        // The least steel is of the section as built.
        EXPECT_FLOAT_EQ(col.SectionArea(), 2 * c.bf * c.hf + 150 * (1000 - 2 * c.hf));
        if (c.As < 0) continue;
        ASSERT_EQ(col.PianLaYa(), 1);
        EXPECT_EQ(col.if_CJCX(), 0);
        EXPECT_EQ(col.if_GZPJ(), 0);
        EXPECT_NEAR(col.zone_x, c.x, 0.05f);
        EXPECT_AREA(col.Asx, c.As);
    }
}

// Bars whose fy' is below fy (HRB500: fy 435, fy' 410): the zone comes from
// the section's equilibrium with both faces at yield, N = C(x) + (fy' - fy)·As
// with As = (N·e - M(x))/(fy'·(h0 - as')), not from the concrete alone. b 100,
// h 800, flanges 400 × 120, as 40, N 1000 kN, M 400 kN·m, e = 786.67: halving
// 14.3·(100x + 300·120) - 25·As(x) = 1e6 gives x = 347.30 (≤ ξb·h0 = 366.4) and
// As = 457.7; the concrete alone would put x at 339.30 and ask 473.8 (+3.5 %).
TEST(PjColumnISection, ZoneFromTheEquilibriumWhenTheBarsYieldUnequally) {
    EditionGuard edition(2010);
    PJ_COLUMN col;
    col.Ini(30, 5, 1, 0, 40, 1, 1, 0, 0, 0);
    ASSERT_FLOAT_EQ(col.fy, 435.0f);
    ASSERT_FLOAT_EQ(col.fyc, 410.0f);
    col.SetShape(PJ_COLUMN::kISection, 400, 120, 400, 120);
    col.set_value(400e6f, 0, 0, 0, -1000e3f, 100, 800, 4000, 1, 0, 0);
    ASSERT_EQ(col.PianLaYa(), 1);
    EXPECT_EQ(col.zone_case, PJ_COLUMN::kZoneWeb);
    EXPECT_NEAR(col.zone_x, 347.30f, 0.05f);
    EXPECT_AREA(col.Asx, 457.7f);
}

// A bent I column under blast holds all its bars at the least ratio of a member
// in compression (GB 50038 table 4.11.7: 0.6 %, 0.7 % from C60), not only the
// faces' 0.25 % (C25-C35) each. b 200, h 800, flanges 500 × 120, A = 232000,
// N 1000 kN with a small Mx: C30 0.6 % → 696 a face (the faces alone: 580);
// C50 the faces' 0.30 % → 696; C60 0.7 % and 0.35 % a face → 812.
TEST(PjColumnISection, ABentColumnHoldsTheLeastRatioOfAllItsBars) {
    EditionGuard edition(2010);
    const struct {
        int grade;
        float face;
    } cases[] = {{30, 696.0f}, {50, 696.0f}, {60, 812.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grade);
        PJ_COLUMN_KV col;
        col.Ini(c.grade, 3, 1, 0, 40, 0.8f, 0, 1, 1, 1, 0, 0, 1.0f);
        col.SetShape(PJ_COLUMN::kISection, 500, 120, 500, 120);
        col.set_value(50e6f, 0, 0, 0, -1000e3f, 200, 800, 3000, 1, 0, 0);
        ASSERT_EQ(col.PianLaYa(), 1);
        EXPECT_AREA(col.Asx, c.face);
        EXPECT_FLOAT_EQ(col.Asx1, col.Asx);
        EXPECT_AREA(col.Ast, 2 * c.face);
        EXPECT_EQ(col.if_GZPJ(), 1);
    }
}

// An I section takes no moment or shear across its web: the design refuses
// them with its flag instead of passing them over.
TEST(PjColumnISection, ForcesAcrossTheWebAreRefusedNotDropped) {
    EditionGuard edition(2010);
    PJ_COLUMN col;
    col.Ini(30, 3, 1, 0, 40, 1, 1, 0, 0, 0);
    col.SetShape(PJ_COLUMN::kISection, 400, 120, 400, 120);
    col.set_value(400e6f, 0, 50e6f, 0, -1000e3f, 100, 800, 4000, 1, 0, 0);
    EXPECT_EQ(col.PianLaYa(), 0);
    EXPECT_EQ(col.if_CJCX(), 1);
    EXPECT_EQ(col.Asx, 0.0f);
    col.set_value(400e6f, 100e3f, 0, 80e3f, -1000e3f, 100, 800, 4000, 1, 0, 0);
    EXPECT_EQ(col.PianLaYa(), 1);
    EXPECT_EQ(col.LaYaJian_x(), 1);
    EXPECT_EQ(col.LaYaJian_y(), 0);
    EXPECT_EQ(col.if_CJCX(), 1);
}

// Under tension the stirrups carry at least 0.36·ft·b·h0 only where the
// concrete term less 0.2N is spent (6.3.14). 400 × 500, as 40, λ 3 (h0 460):
// Vc = 1.75/4·1.43·400·460 = 115115 N; N 200 kN tension leaves 75115:
// V 100 kN needs (100000 - 75115)/(270·460) = 0.20036, V 60 kN none. The
// frame's members take the same road (PJ_COLUMN_KV, fc and ft under blast:
// Vc = 1.75/4·2.145·400·460 = 172672.5, N 200 kN leaves 132672.5; HPB300
// stirrups 405: V 200 kN needs (200000 - 132672.5)/(405·460) = 0.36141).
TEST(PjColumnShear, UnderTensionTheFloorHoldsOnlyWhereTheConcreteIsSpent) {
    EditionGuard edition(2010);
    const struct {
        bool blast;
        float V, Asv;
    } cases[] = {{false, 100e3f, 0.20036f}, {false, 60e3f, 0.0f}, {true, 200e3f, 0.36141f}, {true, 100e3f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.V);
        std::unique_ptr<PJ_COLUMN> col;
        if (c.blast) {
            auto kv = std::make_unique<PJ_COLUMN_KV>();
            kv->Ini(30, 3, 1, 0, 40, 0.8f, 0, 1, 1, 1, 0, 0, 1.0f);
            col = std::move(kv);
        } else {
            col = std::make_unique<PJ_COLUMN>();
            col->Ini(30, 3, 1, 0, 40, 1, 1, 0, 0, 0);
        }
        col->set_value(0, 0, 0, c.V, 200e3f, 400, 500, 4000, 0, 0, 2);
        col->LaYaJian_y();
        EXPECT_NEAR(col->ay, c.Asv, 0.002f);
    }
}
