#pragma once
// The largest continuous beam the module takes: 30 spans of 4 to 5.5 m, 20 loads
// on every span, every load type in turn, every other load live (301 load cases),
// each load inside its span. The identity test and the benchmark share it.
#include "members/beams/lxl_data.h"

namespace kv::test {

inline void MakeLargestLxlBeam(CLxlData& data) {
    data.SpanNum = kLxlMaxSpans;
    data.LeftSupport = 2;
    data.RightSupport = 1;
    for (int s = 0; s < kLxlMaxSpans; ++s) {
        LXL_SPAN& span = data.Spans[s];
        span.Length = 4.0f + 0.5f * static_cast<float>(s % 4);
        span.LoadNum = kLxlMaxLoads;
        for (int k = 0; k < kLxlMaxLoads; ++k) {
            LXL_LOAD& load = span.Loads[k];
            load.Kind = k % 2 ? 2 : 1;
            load.Type = k % 6 + 1;
            load.Q1 = 10.0f + static_cast<float>(k);
            load.Q2 = 20.0f;
            load.A = 0.25f + 0.1f * static_cast<float>(k);  // a + c ends by 3.65 m, inside the shortest span
            load.C = 1.5f;
        }
    }
}

}  // namespace kv::test
