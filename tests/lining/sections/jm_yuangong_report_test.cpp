// Section type 3 through its owner: the whole report of a stand-alone run on the
// default record against its golden text.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "lining/engine/lining_text.h"
#include "lining/sections/tunnel_lining_data.h"
#include "support/edition_guard.h"
#include "support/work_folder.h"

namespace {

std::string Golden(const std::string& name) {
    std::ifstream in(std::string(KV_LINING_GOLDEN) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(JmYuanGongReport, DefaultsMatchTheirGoldenReport) {
    kv::test::EditionGuard edition(2010);
    kv::test::WorkFolder folder;
    CTunnelLiningData lining;
    lining.SetFileName("SD");
    lining.m_bXiangXi = 0;
    const std::string report = kv::test::Written([&](std::FILE* fp) { EXPECT_EQ(lining.JiSuan(fp), 0); });
    // The run's clock time is the one line that changes from run to run.
    const std::string stamp = "计算时间：";
    const std::size_t at = report.find(stamp);
    ASSERT_NE(at, std::string::npos);
    const std::string kept =
        report.substr(0, at + stamp.size()) + "<time>" + report.substr(report.find('\n', at));
    EXPECT_EQ(kept, Golden("type3-defaults.txt"));
}
