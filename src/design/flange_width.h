#pragma once
// The width of a compression flange that a T or I section may count on in
// bending (GB 50010-2010 table 5.2.4, 2002 table 7.2.3).
//
// Two kinds of flange: one cast with the slab it belongs to (a ribbed floor's
// beam, 肋形梁/板), and a stand-alone flange (独立梁), such as the flange of a
// precast T beam or the bottom flange of an I beam. The width is the least of
// the rules that apply to the kind, never more than the flange as typed and
// never less than the web.
#include <string>

namespace kv::design {

enum class FlangeKind {
    CastWithSlab,  // 肋形梁(板)
    StandAlone,    // 独立梁
};

// The rule that gave the width.
enum class FlangeRule {
    Typed,      // the flange as typed: no rule binds it
    SpanThird,  // l0/3
    ClearGap,   // b + sn (cast with its slab)
    Hf12,       // b + 12hf'
    Hf6,        // b + 6hf' (stand-alone, 0.05 ≤ hf'/h0 < 0.1)
    Web,        // b (stand-alone, hf'/h0 < 0.05): the overhangs are not counted
};

struct FlangeWidth {
    float width = 0;
    FlangeRule rule = FlangeRule::Typed;
};

// Width of a compression flange typed `typed` wide and `hf` thick on a web `b`
// wide with effective depth `h0` (mm). `l0` is the computed span and `sn` the
// clear gap to the next rib (mm); either 0 (unknown) leaves its rule out. The
// ratio hf/h0 decides the steps of the hf rule: cast with its slab, b + 12hf
// only below 0.1; stand-alone, b + 12hf from 0.1 on, b + 6hf from 0.05 and b
// below. A flange no wider than the web, or no flange (hf ≤ 0), is `typed`
// as it is (rule Typed).
FlangeWidth EffectiveFlangeWidth(FlangeKind kind, float b, float typed, float hf, float h0, float l0 = 0,
                                 float sn = 0);

// The rule as a report writes it, with the flange's thickness named `hf`
// ("hf'" for a top flange, "hf" for a bottom one): "l0/3", "b + sn",
// "b + 12hf'", "b + 6hf'", "b"; the typed flange's `typedName` ("bf'").
std::string FlangeRuleText(FlangeRule rule, const std::string& hf = "hf'", const std::string& typedName = "bf'");

// The rules of the flange's kind with their widths, as a report lists them
// after the width taken: "(独立翼缘: l0/3 = 2000, hf'/h0 = 80/960 < 0.1,
// b + 6hf' = 630)"; the ratio is told in whole millimetres, and the span rule
// only where `l0` (mm) is known.
std::string FlangeRulesText(FlangeKind kind, float b, int hf, int h0, float l0, const std::string& hf_name);

}  // namespace kv::design
