// The largest grid computed with one, two and eight worker threads: every file
// of the run (drawings, report) and every message line the same. The library,
// the report's beams, the drawings and their DXF text each spread their work
// over as many threads as the count allows; the drawings may also be made after
// the run has returned, as the dialog has them made while the report is shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "jzl_test_support.h"
#include "platform/parallel.h"
#include "platform/textfile.h"

namespace {

struct Outcome {
    int result = 0;
    std::map<std::string, std::string> files;
    std::vector<kv::err::Line> lines;
};

Outcome RunLargestGrid(std::size_t workers, bool drawingsAfter = false) {
    kv::platform::SetWorkerThreads(workers);
    Outcome out;
    {
        kv::test::JzlFolder folder;
        CJzlData data = kv::test::LargestGrid();
        std::function<void()> drawingsMade;
        out.result = jzl_calculate(&data, drawingsAfter ? &drawingsMade : nullptr);
        if (drawingsMade) drawingsMade();
        EXPECT_EQ(static_cast<bool>(drawingsMade), drawingsAfter && workers > 1);
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            out.files[entry.path().filename().string()] = folder.Read(entry.path().filename().string());
        out.lines = folder.errors.lines;
    }
    kv::platform::SetWorkerThreads(0);
    return out;
}

TEST(GridBeamWorkers, TheLargestGridGivesTheSameFilesAndLinesWithOneTwoOrEightWorkers) {
    const Outcome one = RunLargestGrid(1);
    ASSERT_EQ(one.result, 1);
    ASSERT_TRUE(one.files.count("W_JZL.RTF") && one.files.count("WPJ_JZL.DXF"));
    ASSERT_GT(one.lines.size(), 100000u);
    for (const auto& [workers, after] : {std::pair{2u, false}, {8u, false}, {1u, true}, {8u, true}}) {
        SCOPED_TRACE(std::to_string(workers) + (after ? ", drawings made after the run returned" : ""));
        const Outcome many = RunLargestGrid(workers, after);
        EXPECT_EQ(many.result, one.result);
        ASSERT_EQ(many.files.size(), one.files.size());
        for (const auto& [name, bytes] : one.files) EXPECT_TRUE(many.files.at(name) == bytes) << name << " differs";
        ASSERT_EQ(many.lines.size(), one.lines.size());
        for (std::size_t k = 0; k < one.lines.size(); ++k)
            if (many.lines[k].code != one.lines[k].code || many.lines[k].text != one.lines[k].text) {
                ADD_FAILURE() << "line " << k << ": " << many.lines[k].text << " / " << one.lines[k].text;
                break;
            }
    }
}

// The steel drawing is begun once the beams are designed, before the report
// reaches the disk: a report that cannot be written still fails the run with
// no drawing of it left behind, the one begun ended before its files go.
TEST(GridBeamWorkers, AReportThatCannotBeWrittenLeavesNoDrawingBegunBesideIt) {
    kv::platform::SetWorkerThreads(8);
    {
        kv::test::JzlFolder folder;
        CJzlData data;
        data.XSpans = data.YSpans = "6*6";
        data.XSecondary = data.YSecondary = 2;
        data.SetFileName("W");
        std::function<void()> drawingsMade;
        {
            const kv::platform::WriteFailureForTesting full(0, ENOSPC, "W_JZL.RTF");
            EXPECT_EQ(jzl_calculate(&data, &drawingsMade), 0);
        }
        EXPECT_FALSE(drawingsMade);
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            EXPECT_NE(entry.path().extension(), ".DXF") << entry.path().filename() << " left";
        bool told = false;
        for (const auto& line : folder.errors.lines) told = told || line.text.find("W_JZL.RTF") != std::string::npos;
        EXPECT_TRUE(told);
    }
    kv::platform::SetWorkerThreads(0);
}

}  // namespace
