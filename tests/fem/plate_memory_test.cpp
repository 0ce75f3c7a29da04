// The plate stage when memory runs out: every allocation it makes is made to
// fail in turn, and each time the stage ends with a failure told and its error
// code, its files closed, and no exception leaves it; the meshing steps name
// themselves in their "Out of memery in …" messages. This executable replaces the
// global allocation functions to fail the one allocation chosen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fem/fb_date.h"
#include "fem/yxy_net.h"
#include "fem_model_support.h"
#include "fem_test_support.h"
#include "support/failing_new.h"

namespace {
long g_countdown = 0;  // allocations left before the one that fails; 0: none fails
bool g_failed = false;
}  // namespace

bool kv::test::AllocationFails() {
    if (g_countdown > 0 && --g_countdown == 0) {
        g_failed = true;
        return true;
    }
    return false;
}

namespace {

using kv::test::FemFolder;
using kv::test::FemModel;

// A closed polygon of new nodes, one beam a side, and its plate.
void AddPlate(FemModel& m, const std::vector<std::pair<float, float>>& corners) {
    const int first = static_cast<int>(m.nodes.size()) + 1, k = static_cast<int>(corners.size());
    std::vector<int> plate;
    for (int i = 0; i < k; ++i) {
        m.nodes.push_back(corners[static_cast<std::size_t>(i)]);
        m.beams.push_back({first + i, first + (i + 1) % k});
        plate.push_back(static_cast<int>(m.beams.size()));
    }
    m.plates.push_back(plate);
}

TEST(PlateStageMemory, EveryAllocationThatFailsEndsTheStageWithItsMessage) {
    FemModel m;
    AddPlate(m, {{0, 0}, {3, 0}, {3, 2}, {0, 2}});                        // opposite sides alike: the grid
    AddPlate(m, {{10, 0}, {14, 0}, {13, 2}, {11, 2}});                    // unlike: inner points and the front
    AddPlate(m, {{20, 0}, {24, 0}, {20, 4}});                             // a triangle's inner points
    AddPlate(m, {{30, 0}, {34, 0}, {34, 2}, {32, 2}, {32, 4}, {30, 4}});  // an L: cut in two
    FemFolder folder;
    folder.Write("YXY_JS.DAT", m.Text());
    FB_DATE reader;
    reader.main_date("YXY_JS.DAT", 1, 0);
    ASSERT_EQ(JS_ERROR_CODE, 0) << ::testing::PrintToString(folder.Messages());

    std::set<std::string> said;
    long nth = 1;
    for (;; ++nth) {
        JS_ERROR_CODE = 0;
        YXY_NET net;
        net.type = 2;
        net.divide_length = 1.0f - 1.0e-7f;
        net.new_point_table();
        net.beam_point();
        ASSERT_EQ(JS_ERROR_CODE, 0);
        const std::size_t from = folder.lines.size();

        g_failed = false;
        g_countdown = nth;
        bool threw = false;
        try {
            net.plate_point();
        } catch (...) {
            threw = true;
        }
        g_countdown = 0;
        if (!g_failed) {
            // Past the stage's last allocation: the whole run.
            EXPECT_EQ(JS_ERROR_CODE, 0) << ::testing::PrintToString(folder.Messages());
            break;
        }
        ASSERT_FALSE(threw) << "allocation " << nth;
        EXPECT_NE(JS_ERROR_CODE, 0) << "allocation " << nth;
        EXPECT_TRUE(folder.FilesClosed()) << "allocation " << nth;
        // The last failure told (the file readers say theirs with code 399).
        std::string told;
        for (std::size_t i = from; i < folder.lines.size(); ++i)
            if (folder.lines[i].code >= 301) told = folder.lines[i].text;
        EXPECT_FALSE(told.empty()) << "allocation " << nth << " ended the stage without a word";
        said.insert(told);
    }
    EXPECT_GT(nth, 100) << "the sweep reached few allocations";
    for (const char* step : {"Out of memery in plate_point", "Out of memery in form_point_chain",
                             "Out of memery in cut_chain", "内存不够 !", "Out of memery in tri_add_point",
                             "Out of memery in quar_add_point", "Out of memery in quar_net_two_side_link",
                             "Out of memery in form_net"})
        EXPECT_EQ(said.count(step), 1u) << step << " never told; told: " << ::testing::PrintToString(said);
}

}  // namespace
