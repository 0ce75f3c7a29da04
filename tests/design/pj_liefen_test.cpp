// Crack width against hand-worked examples (GB 50010-2010 7.1.2; C30 ftk 2.01).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "design/liefen.h"
#include "pj_test_support.h"

namespace {

cross_lf Rect(float b, float h, float as, float c, float As, float deq) {
    cross_lf s{};
    s.type = 1;
    s.h = h;
    s.b = b;
    s.ftk = 2.01f;
    s.c = c;
    s.deq = deq;
    s.Es = 2.0e5f;
    s.fyk = 400.0f;
    s.nu = 0.7f;
    s.As = As;
    s.l0 = h;
    s.as = as;
    s.as1 = as;
    return s;
}

}  // namespace

TEST(PjCrackWidth, BendingLongAndShortTerm) {
    EditionGuard edition(2010);
    // 200 × 500, as 35 (h0 465), c 25, 3 bars of 20 (942 mm²), Mk 100 kN·m:
    // σs = 100e6/(0.87·465·942) = 262.41; ρte = 942/50000 = 0.01884;
    // ψ = 1.1 - 0.65·2.01/(0.01884·262.41) = 0.83573;
    // w = 1.9·0.83573·262.41/2e5·(1.9·25 + 0.08·20/0.01884) = 0.27589 mm; short term /1.5 = 0.18393.
    cross_lf s = Rect(200, 500, 35, 25, 942, 20);
    CJsLieFen lf;
    lf.set_value(0);
    EXPECT_NEAR(lf.CalLieFeng(0, 100e6f, kLfBending, &s), 0.27589f, 0.0015f);
    EXPECT_NEAR(lf.sigma_s, 262.41f, 0.3f);
    EXPECT_EQ(lf.exceeded, 0);
    lf.set_value(1);
    EXPECT_NEAR(lf.CalLieFeng(0, 100e6f, kLfBending, &s), 0.18393f, 0.001f);
}

TEST(PjCrackWidth, EccentricCompressionAndTheNoCheckRange) {
    EditionGuard edition(2010);
    // 1000 × 300, as 40 (h0 260), c 30, As 1131, deq 12, Nk 200 kN, Mk 80 kN·m:
    // e0 = 400 (e0/h0 = 1.54), e = 400 + 150 - 40 = 510,
    // z = (0.87 - 0.12·(260/510)²)·260 = 218.09; σs = 200000·(510 - 218.09)/(1131·218.09) = 236.69;
    // ρte = max(0.01, 1131/150000) = 0.01; ψ = 1.1 - 0.65·2.01/(0.01·236.69) = 0.54801;
    // w = 1.9·0.54801·236.69/2e5·(1.9·30 + 0.08·12/0.01) = 0.18853 mm.
    cross_lf s = Rect(1000, 300, 40, 30, 1131, 12);
    s.l0 = 3000;
    CJsLieFen lf;
    lf.set_value(0);
    EXPECT_NEAR(lf.CalLieFeng(-200e3f, 80e6f, kLfEccentricCompression, &s), 0.18853f, 0.001f);
    // e0/h0 = 100/260 ≤ 0.55: no check.
    EXPECT_EQ(lf.CalLieFeng(-200e3f, 20e6f, kLfEccentricCompression, &s), 0.0f);
    EXPECT_EQ(lf.not_checked, 1);
}

TEST(PjCrackWidth, YieldingBarsAreFlaggedAndMissingBarsReported) {
    EditionGuard edition(2010);
    cross_lf s = Rect(200, 500, 35, 25, 300, 20);
    CJsLieFen lf;
    lf.set_value(0);
    lf.CalLieFeng(0, 100e6f, kLfBending, &s);  // σs = 824 > fyk 400
    EXPECT_EQ(lf.exceeded, 1);
    s.As = 0;
    EXPECT_EQ(lf.CalLieFeng(0, 100e6f, kLfBending, &s), 0.0f);
    EXPECT_EQ(lf.if_CJCX(), 1);
    // Covers that leave no lever arm between the two bar layers.
    cross_lf thin = Rect(1000, 80, 40, 25, 500, 10);
    EXPECT_EQ(lf.CalLieFeng(50e3f, 5e6f, kLfEccentricTension, &thin), 0.0f);
    EXPECT_EQ(lf.if_CJCX(), 1);
    char buffer[512] = {0};
    std::FILE* fp = fmemopen(buffer, sizeof buffer - 1, "w");
    lf.Out_Message(fp);
    std::fclose(fp);
    EXPECT_NE(std::string(buffer).find("裂缝"), std::string::npos);
}

TEST(PjVarStore, NamedTextsAndTheBaseMessageOrder) {
    CVarStore store;
    EXPECT_EQ(store.Get("Wan.Ksai"), "");
    store.SetNumber("Wan.Ksai", 0.27311);
    store.SetF("JianNiu.No_Av", "%d", 1);
    EXPECT_EQ(store.Get("Wan.Ksai"), "0.2731");
    EXPECT_EQ(store.Get("JianNiu.No_Av"), "1");
    EXPECT_TRUE(store.Has("Wan.Ksai"));
    EXPECT_FALSE(store.Has("Wan.Xi"));
    EXPECT_EQ(store.Count(), 2u);

    // The base object: no flags, no lines; GetVar searches results, texts, conditions.
    PJ_BASE base;
    base.m_VarIn.Set("x", "in");
    base.m_VarRtf.Set("x", "rtf");
    EXPECT_EQ(base.GetVar("x"), "rtf");
    base.m_VarOut.Set("x", "out");
    EXPECT_EQ(base.GetVar("x"), "out");
    EXPECT_EQ(base.if_CJCX(), 0);
    EXPECT_EQ(base.if_GZPJ(), 0);
}

TEST(PjCrackWidth, SurfaceFactorOfTheOlderEditionIsRelativeToRibbedBars) {
    // The older edition marks ribbed bars 1.0 and plain bars 1.4 (the 2002 one
    // 0.7 and 1.0); both run the 2002 formula (αcr 2.1). Bending case of
    // BendingLongAndShortTerm: ribbed w = 2.1·0.83573·262.41/2e5·(47.5 + 0.08·20/0.01884)
    // = 0.30493 mm; plain, deq 1.4·20 = 28: 0.38315 mm.
    struct Case {
        int edition;
        float nu, w;
    };
    for (const Case& c : {Case{2002, 0.7f, 0.30493f}, Case{96, 1.0f, 0.30493f}, Case{96, 1.4f, 0.38315f}}) {
        SCOPED_TRACE(c.edition * 10 + c.nu);
        EditionGuard edition(c.edition);
        cross_lf s = Rect(200, 500, 35, 25, 942, 20);
        s.nu = c.nu;
        CJsLieFen lf;
        lf.set_value(0);
        EXPECT_NEAR(lf.CalLieFeng(0, 100e6f, kLfBending, &s), c.w, 0.0015f);
    }
}
