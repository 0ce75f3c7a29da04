// Effective compression-flange widths against figures worked by hand.
#include <gtest/gtest.h>

#include "design/flange_width.h"

using kv::design::EffectiveFlangeWidth;
using kv::design::FlangeKind;
using kv::design::FlangeRule;
using kv::design::FlangeRuleText;

TEST(EffectiveFlangeWidth, TableOfHandFigures) {
    constexpr FlangeKind slab = FlangeKind::CastWithSlab, alone = FlangeKind::StandAlone;
    struct Case {
        const char* what;
        FlangeKind kind;
        float b, typed, hf, h0, l0, sn;
        float width;
        FlangeRule rule;
    };
    const Case cases[] = {
        // Cast with its slab.
        // hf/h0 = 100/565 = 0.177 ≥ 0.1: no hf rule; l0/3 = 6000/3 = 2000 < 2500.
        {"slab, l0/3", slab, 200, 2500, 100, 565, 6000, 0, 2000, FlangeRule::SpanThird},
        // hf/h0 = 50/565 = 0.088 < 0.1: b + 12hf = 200 + 600 = 800 < l0/3 = 2000.
        {"slab, thin flange", slab, 200, 2500, 50, 565, 6000, 0, 800, FlangeRule::Hf12},
        // 120/665 = 0.18; l0/3 = 3000, b + sn = 250 + 1500 = 1750.
        {"slab, gap to the next rib", slab, 250, 3000, 120, 665, 9000, 1500, 1750, FlangeRule::ClearGap},
        // Neither span nor gap known and a thick flange: the flange as typed.
        {"slab, nothing binds", slab, 200, 1200, 100, 565, 0, 0, 1200, FlangeRule::Typed},
        // hf/h0 = 60/600 = 0.1 exactly: no hf rule for a flange cast with its slab.
        {"slab, hf/h0 = 0.1", slab, 200, 1500, 60, 600, 0, 0, 1500, FlangeRule::Typed},
        // l0/3 = 2400 equals the typed flange: the typed width is named.
        {"slab, tie with the typed flange", slab, 200, 2400, 100, 565, 7200, 0, 2400, FlangeRule::Typed},

        // Stand-alone.
        // hf/h0 = 60/600 = 0.1: b + 12hf = 200 + 720 = 920.
        {"alone, hf/h0 = 0.1", alone, 200, 1500, 60, 600, 0, 0, 920, FlangeRule::Hf12},
        // 100/565 = 0.177: b + 12hf = 1400 < l0/3 = 2000.
        {"alone, thick flange", alone, 200, 2000, 100, 565, 6000, 0, 1400, FlangeRule::Hf12},
        // I beam's bottom flange 1000 × 60 on a web 200 × 800, h0 765:
        // 60/765 = 0.078 → b + 6hf = 200 + 360 = 560.
        {"alone, 0.05 to 0.1", alone, 200, 1000, 60, 765, 0, 0, 560, FlangeRule::Hf6},
        // The same with l0 1500: l0/3 = 500 < 560.
        {"alone, short span", alone, 200, 1000, 60, 765, 1500, 0, 500, FlangeRule::SpanThird},
        // hf/h0 = 30/600 = 0.05 exactly: b + 6hf = 380.
        {"alone, hf/h0 = 0.05", alone, 200, 1000, 30, 600, 0, 0, 380, FlangeRule::Hf6},
        // 30/765 = 0.039 < 0.05: the web alone.
        {"alone, thin flange", alone, 200, 1000, 30, 765, 0, 0, 200, FlangeRule::Web},
        // A stand-alone flange takes no gap to a rib: b + sn is not its rule.
        {"alone, gap ignored", alone, 200, 1000, 60, 765, 0, 100, 560, FlangeRule::Hf6},
        // l0/3 = 150 below the web 200: the web.
        {"alone, span below three webs", alone, 200, 800, 100, 565, 450, 0, 200, FlangeRule::SpanThird},

        // No overhang to reduce.
        {"flange as wide as the web", alone, 200, 200, 30, 765, 0, 0, 200, FlangeRule::Typed},
        {"no flange", slab, 200, 1000, 0, 765, 6000, 0, 1000, FlangeRule::Typed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto w = EffectiveFlangeWidth(c.kind, c.b, c.typed, c.hf, c.h0, c.l0, c.sn);
        EXPECT_NEAR(w.width, c.width, 0.01);
        EXPECT_EQ(w.rule, c.rule);
    }
}

TEST(EffectiveFlangeWidth, RuleTexts) {
    EXPECT_EQ(FlangeRuleText(FlangeRule::Hf6, "hf"), "b + 6hf");
    EXPECT_EQ(FlangeRuleText(FlangeRule::Hf12), "b + 12hf'");
    EXPECT_EQ(FlangeRuleText(FlangeRule::SpanThird), "l0/3");
    EXPECT_EQ(FlangeRuleText(FlangeRule::ClearGap), "b + sn");
    EXPECT_EQ(FlangeRuleText(FlangeRule::Web), "b");
    EXPECT_EQ(FlangeRuleText(FlangeRule::Typed, "hf", "bf"), "bf");
}
