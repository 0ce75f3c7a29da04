// Section types 4 and 6 take no part in shelter runs: whatever the combination
// index, a run writes the conclusion, the part tables in chain order, the crack
// note and the result drawings, and files no outcome in a shelter archive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lining/engine/lining_owner.h"
#include "lining/engine/lining_text.h"
#include "lining/sections/tunnel_lining_data.h"

using kv::test::Written;

namespace {

struct Outcome {
    std::string report;
    std::vector<std::size_t> entities;  // per memory drawing
    float partAs[10];
};

Outcome RunType(int type, int combination, CTestShelter* shelter, int state = 1) {
    CTunnelLiningData lining;
    lining.m_nJieMianType = type;
    lining.m_nZuHeIndex = combination;
    lining.m_pShelter = shelter;
    for (auto& drawing : lining.m_pDxf) drawing = CTunnelLiningData::NewDxf();
    CJieMianBase& section = *lining.GetCurJieMian();
    section.m_nState = state;  // the crack state has its note
    Outcome run;
    run.report = Written([&](std::FILE* fp) { EXPECT_EQ(section.JiSuan(fp), 0) << type; });
    for (const auto& drawing : lining.m_pDxf) run.entities.push_back(drawing->Entities().size());
    std::copy(section.m_fPartAs, section.m_fPartAs + 10, run.partAs);
    EXPECT_EQ(section.m_nShuChuBuWei, 0) << type;  // left as constructed
    return run;
}

}  // namespace

TEST(PlainOutput, TheCombinationIndexChangesNothingAndNoShelterResultIsFiled) {
    struct Case {
        int type;
        std::vector<std::string> headings;
    } cases[] = {
        {4,
         {"\n底板(从中心向左等分10段):\n\n", "\n圆角(从下向上等分10段):\n\n", "\n侧墙(从下向上等分10段):\n\n",
          "\n顶拱(从拱脚向拱顶等分10段):\n\n"}},
        {6,
         {"\n底拱(从中心向左等分10段):\n\n", "\n侧底拱(从右向左等分10段):\n\n", "\n侧墙(从底向上等分10段):\n\n",
          "\n侧顶拱(从侧拱脚向右等分10段):\n\n", "\n顶拱(从拱脚向拱顶等分10段):\n\n"}},
    };
    for (const Case& c : cases) {
        const Outcome alone = RunType(c.type, 0, nullptr);
        std::size_t at = alone.report.find("计算结论:经过");
        ASSERT_NE(at, std::string::npos) << c.type;
        for (const std::string& heading : c.headings) {
            const std::size_t next = alone.report.find(heading);
            ASSERT_NE(next, std::string::npos) << heading;
            EXPECT_LT(at, next) << heading;
            at = next;
        }
        EXPECT_NE(alone.report.find("注:\n", at), std::string::npos) << c.type;
        // In the design state every part files its largest areas in its own pair.
        const Outcome design = RunType(c.type, 0, nullptr, 0);
        for (std::size_t p = 0; p < c.headings.size(); ++p) EXPECT_GT(design.partAs[2 * p], 0.0f) << c.type << p;
        EXPECT_GT(alone.entities[CLiningOwner::kResultSheet], 0u);

        for (int combination : {1, 3}) {
            CTestShelter shelter;
            const Outcome run = RunType(c.type, combination, &shelter);
            EXPECT_EQ(run.report, alone.report) << c.type << " " << combination;
            EXPECT_EQ(run.entities, alone.entities) << c.type << " " << combination;
            EXPECT_TRUE(shelter.shouLian.empty());
        }
        // Nor does a combination without an archive.
        EXPECT_EQ(RunType(c.type, 2, nullptr).report, alone.report);
    }
}
