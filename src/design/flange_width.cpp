#include "design/flange_width.h"

#include <algorithm>
#include <cstdio>

namespace kv::design {

FlangeWidth EffectiveFlangeWidth(FlangeKind kind, float b, float typed, float hf, float h0, float l0, float sn) {
    FlangeWidth out{typed, FlangeRule::Typed};
    if (hf <= 0 || typed <= b) return out;
    // Each rule that applies; a rule that ties with a narrower one already
    // taken does not replace it, so the typed flange is named where it binds.
    auto bound = [&out](float width, FlangeRule rule) {
        if (width < out.width) out = {width, rule};
    };
    if (l0 > 0) bound(l0 / 3.0f, FlangeRule::SpanThird);
    // Steps of hf/h0, compared as hf·10 ≥ h0 so that a whole-millimetre 0.1 is 0.1.
    const bool thick = hf * 10.0f >= h0;
    const bool middle = !thick && hf * 20.0f >= h0;
    if (kind == FlangeKind::CastWithSlab) {
        if (sn > 0) bound(b + sn, FlangeRule::ClearGap);
        if (!thick) bound(b + 12.0f * hf, FlangeRule::Hf12);
    } else if (thick) {
        bound(b + 12.0f * hf, FlangeRule::Hf12);
    } else if (middle) {
        bound(b + 6.0f * hf, FlangeRule::Hf6);
    } else {
        bound(b, FlangeRule::Web);
    }
    // A span shorter than three webs leaves the web itself.
    if (out.width < b) out = {b, out.rule};
    return out;
}

std::string FlangeRuleText(FlangeRule rule, const std::string& hf, const std::string& typedName) {
    switch (rule) {
    case FlangeRule::Typed: return typedName;
    case FlangeRule::SpanThird: return "l0/3";
    case FlangeRule::ClearGap: return "b + sn";
    case FlangeRule::Hf12: return "b + 12" + hf;
    case FlangeRule::Hf6: return "b + 6" + hf;
    case FlangeRule::Web: return "b";
    }
    return typedName;
}

std::string FlangeRulesText(FlangeKind kind, float b, int hf, int h0, float l0, const std::string& hf_name) {
    const bool alone = kind == FlangeKind::StandAlone;
    std::string text = alone ? "(独立翼缘: " : "(翼缘与板整浇: ";
    char part[160];
    if (l0 > 0) {
        std::snprintf(part, sizeof part, "l0/3 = %.0f, ", l0 / 3.0f);
        text += part;
    }
    const char* const h = hf_name.c_str();
    std::snprintf(part, sizeof part, "%s/h0 = %d/%d", h, hf, h0);
    text += part;
    if (hf * 10 >= h0 && !alone)
        std::snprintf(part, sizeof part, " ≥ 0.1)");
    else if (hf * 10 >= h0)
        std::snprintf(part, sizeof part, " ≥ 0.1, b + 12%s = %.0f)", h, b + 12.0f * hf);
    else if (!alone)
        std::snprintf(part, sizeof part, " < 0.1, b + 12%s = %.0f)", h, b + 12.0f * hf);
    else if (hf * 20 >= h0)
        std::snprintf(part, sizeof part, " < 0.1, b + 6%s = %.0f)", h, b + 6.0f * hf);
    else
        std::snprintf(part, sizeof part, " < 0.05, b)");
    return text + part;
}

}  // namespace kv::design
