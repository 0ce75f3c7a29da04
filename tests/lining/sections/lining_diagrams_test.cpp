// Result diagrams of a run whose node values no drawing co-ordinate takes.
#include <gtest/gtest.h>

#include <vector>

#include "drawing/base_sgt.h"
#include "lining/engine/owner.h"
#include "lining/sections/drawing_checks.h"
#include "lining/sections/tunnel_lining_data.h"

TEST(LiningDiagramsBeyondTheFloatRange, EveryTypeDrawsNodeValuesNoDrawingHoldsAtFinitePoints) {
    // A run may end with node values no drawing co-ordinate takes (a diverged
    // run's, 1e40 kN and more); the diagrams and the deformed line of every type
    // stay on finite points all the same, and so does the sheet they make.
    struct Case {
        int component;  // -1: all six
        double value;
    } cases[] = {{0, 1e40}, {-1, 1e39}, {3, 1e100}, {4, -1e300}, {-1, 1.7e308}};
    const int n = 2;
    // More nodes than any type's parts hold.
    const std::size_t count = 6 * 16 * (n + 1);
    for (int type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})
        for (const Case& c : cases) {
            CTunnelLiningData lining;
            lining.m_nJieMianType = type;
            lining.SetJieMianOwner();
            CJieMianBase& jm = *lining.GetCurJieMian();
            jm.m_fBiLi = 40;
            std::vector<double> nodes(count, 0.0);
            for (std::size_t i = 0; i < nodes.size(); ++i)
                if (c.component < 0 || static_cast<int>(i % 6) == c.component) nodes[i] = c.value;
            // The result sheet sets the diagrams side by side by their sizes.
            for (auto& drawing : lining.m_pDxf) drawing = CTunnelLiningData::NewDxf();
            ASSERT_EQ(jm.DrawResults(n, nodes.data()), 0) << type;
            for (int k = 0; k < CLiningOwner::kDrawingCount; ++k) {
                EXPECT_FALSE(lining.m_pDxf[k]->Entities().empty()) << type << " drawing " << k << " " << c.value;
                EXPECT_TRUE(kv::test::AllFinite(*lining.m_pDxf[k])) << type << " drawing " << k << " " << c.value;
            }
        }
}
