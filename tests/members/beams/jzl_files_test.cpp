// The grid beam's run step by step, every file it writes held against kept
// ones: the library's input, restraint and work files, its force and output
// files, the report and the three drawings, and the run's message lines, as a
// table of sizes and checksums. The table was written before the library's
// reading and writing were made faster (KV_WRITE_GOLDEN=1 writes it again,
// KV_GOLDEN_DUMP=<folder> writes the files out to compare).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "jzl_test_support.h"
#include "support/golden.h"

namespace {

using kv::test::JzlFolder;

struct GridCase {
    const char* name;
    const char* xSpans;
    const char* ySpans;
    int secondary;
    int loadMode;
    float load2;
    float unitWeight;
    bool edgeBeams;
};

// Every file of the folder, by name, prefixed with the case's name.
void TakeFiles(const JzlFolder& folder, const std::string& prefix,
               std::vector<std::pair<std::string, std::string>>& results) {
    std::istringstream names(folder.List());
    for (std::string name; names >> name;) results.emplace_back(prefix + name, folder.Read(name));
}

// The default grid; a mid-size one with edge beams, both load groups and
// self weight, its panels loading their edges evenly; one that hands its
// panel loads to the corners; and a large one, above the sizes at which
// the library's reading and output share the work among threads.
const GridCase kCases[] = {
    {"default", nullptr, nullptr, 0, 0, 0, 0, false},
    {"mid", "6*4", "5*3", 2, 1, 3.0f, 25.0f, true},
    {"corners", "6*3", "5*2", 1, 2, 2.0f, 0, true},
    {"large", "6*12", "5.5*10", 2, 0, 4.0f, 25.0f, false},
};

// Runs case `c` in a folder of its own, the library's input as a file or in
// memory, and adds every file it leaves and its message lines to `results`,
// each name prefixed with `prefix`.
void RunCase(const GridCase& c, bool inputInMemory, const std::string& prefix,
             std::vector<std::pair<std::string, std::string>>& results) {
    JzlFolder folder;
    CJzlData data;
    data.SetFileName("A");
    if (c.xSpans) data.XSpans = c.xSpans;
    if (c.ySpans) data.YSpans = c.ySpans;
    data.XSecondary = data.YSecondary = c.secondary;
    data.LoadMode = c.loadMode;
    data.Load2 = c.load2;
    data.UnitWeight = c.unitWeight;
    for (int& e : data.EdgeBeam) e = c.edgeBeams ? 1 : 0;
    CJzlJs js;
    js.m_bInputInMemory = inputInMemory;
    kv::test::BuildModel(js, data);
    ASSERT_EQ(JS_ERROR_CODE, 0);
    ASSERT_EQ(js.Run(), 1);
    js.WriteDxf();
    ASSERT_EQ(JS_ERROR_CODE, 0);
    TakeFiles(folder, prefix, results);
    std::string messages;
    for (const auto& line : folder.errors.lines) messages += std::to_string(line.code) + " " + line.text + "\n";
    results.emplace_back(prefix + "messages", messages);
}

TEST(GridBeamFiles, EveryFileOfTheRunIsTheKeptOne) {
    std::vector<std::pair<std::string, std::string>> results;
    for (const GridCase& c : kCases) {
        SCOPED_TRACE(c.name);
        RunCase(c, false, std::string(c.name) + "-", results);
    }
    kv::test::ExpectKeptChecksums(std::string(KV_TEST_FIXTURES) + "/members/beams/jzl_files_golden.txt", results);
}

// The input handed to the library in memory (as jzl_calculate hands it) leaves
// every file and message line of the run with the input file, byte for byte,
// only without the input file itself.
TEST(GridBeamFiles, InputInMemoryLeavesTheSameFilesButTheInput) {
    for (const GridCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, std::string>> fromFile, fromMemory;
        RunCase(c, false, "", fromFile);
        RunCase(c, true, "", fromMemory);
        std::erase_if(fromFile, [](const auto& file) { return file.first == "YXY_JS.DAT"; });
        ASSERT_EQ(fromMemory.size(), fromFile.size());
        for (std::size_t k = 0; k < fromFile.size(); ++k) {
            EXPECT_EQ(fromMemory[k].first, fromFile[k].first);
            EXPECT_TRUE(fromMemory[k].second == fromFile[k].second) << fromFile[k].first << " differs";
        }
    }
}

}  // namespace
