/*
 * Tests the wall shear helpers. qiang_shear_values splits a wall's uniform Load and triangular
 * TriLoad among its edges, for a one-way strip or a two-way wall. qiang_shear_check stores those
 * shears in EdgeV and writes a report under G_strWorkPath, and it answers 0 when that report
 * cannot be written.
 */
#include <gtest/gtest.h>

#include "base/globals.h"
#include "members/slabwall/qiang.h"
#include "support/message_recorder.h"
#include "support/work_folder.h"

#include <filesystem>

namespace {

// One-way, each edge takes half of Load·Height: 30·3/2 = 45. The triangle's 24·3/2 = 36 goes
// two-thirds to the bottom (24) and one-third to the top (12).
TEST(WallShear, OneWayStripShearsPerMetre) {
    CLkqData w(0);
    w.OneWay = 1, w.Height = 3, w.Load = 30, w.TriLoad = 24;
    const QiangShears v = qiang_shear_values(w);
    EXPECT_FLOAT_EQ(v.bottom, 30 * 3 / 2.0f + 2.0f / 3 * 24 * 3 / 2);  // 69
    EXPECT_FLOAT_EQ(v.top, 30 * 3 / 2.0f + 1.0f / 3 * 24 * 3 / 2);     // 57
    EXPECT_EQ(v.side, 0);
}

// The edges of a two-way wall carry its whole load: q·a·b + qt·a·b/2.
TEST(WallShear, TwoWayEdgeShearsAddUpToTheLoad) {
    const struct {
        float a, b, q, qt;
    } cases[] = {{6, 3, 30, 20}, {3, 3, 30, 20}, {3, 4.5f, 10, 40}, {7.2f, 3.6f, 0, 25}};
    for (const auto& c : cases) {
        // The trace reads a·100 + b (603 for the first case), so a failing case can be told apart.
        SCOPED_TRACE(c.a * 100 + c.b);
        CLkqData w(0);
        w.Width = c.a, w.Height = c.b, w.Load = c.q, w.TriLoad = c.qt;
        const QiangShears v = qiang_shear_values(w);
        const float total = c.q * c.a * c.b + c.qt * c.a * c.b / 2;
        // For the first case the total is 30·6·3 + 20·6·3/2 = 720, which must be met within 0.072.
        EXPECT_NEAR(v.bottom + v.top + 2 * v.side, total, 1e-4f * total);
        EXPECT_GT(v.bottom, v.top) << "the triangle is largest at the bottom";
    }
}

TEST(WallShear, TheCheckStoresTheShearsAndWritesItsReport) {
    kv::test::TempFolder dir;
    const std::string kept = G_strWorkPath;
    // The report is written under G_strWorkPath, so the path points at the temporary folder only
    // for the check and is set back straight after.
    G_strWorkPath = dir.path();
    CLkqData w(0);
    w.SetFileName("&KV_0005");
    w.Width = 6, w.Height = 3, w.Load = 300, w.TriLoad = 100;
    EXPECT_EQ(qiang_shear_check(w), 1);
    G_strWorkPath = kept;
    const QiangShears v = qiang_shear_values(w);
    // EdgeV holds the bottom at 0, the top at 2 and the two sides at 1 and 3.
    EXPECT_EQ(w.EdgeV[0], v.bottom);
    EXPECT_EQ(w.EdgeV[2], v.top);
    EXPECT_EQ(w.EdgeV[1], v.side);
    EXPECT_EQ(w.EdgeV[3], v.side);
    EXPECT_TRUE(dir.Exists("&KV_0005_QIANG.RTF_tmp"));
}

// A shear report that cannot be written (a folder under its name) is told by
// name, and the check answers that it failed.
TEST(WallShear, AShearReportThatCannotBeWrittenIsNamed) {
    kv::test::WorkFolder work;
    const kv::test::MessageRecorder messages;
    CLkqData w(0);
    w.SetFileName("&KV_0005");
    w.Width = 6, w.Height = 3, w.Load = 300, w.TriLoad = 100;
    // A folder standing at the report's path means the file cannot be opened for writing.
    std::filesystem::create_directory(work / "&KV_0005_QIANG.RTF_tmp");
    EXPECT_EQ(qiang_shear_check(w), 0);
    ASSERT_EQ(messages.shown().size(), 1u);
    // rfind from position 0 returns 0 only when the message begins with this line.
    EXPECT_EQ(messages.shown()[0].text.rfind("不能写入文件 : " + (work / "&KV_0005_QIANG.RTF_tmp") + "\n", 0), 0u)
        << messages.shown()[0].text;
}

}  // namespace
