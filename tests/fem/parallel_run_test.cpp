// A model large enough for the library to spread its per-element work over
// threads, run again on one thread: every work file and every message line must
// be the same, a load that the library refuses included (such work is done in
// its turn on the stage's own thread).
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fem/fb_date.h"
#include "fem/parallel_work.h"
#include "fem/yxy.h"
#include "fem_model.h"
#include "fem_test_support.h"

namespace {

using kv::test::FemFolder;
using kv::test::FemModel;

// An n × n grid of 1.5 m squares' beams on its four corner columns, with the
// line loads of both kinds spread over its beams in three cases; `beyond` adds,
// in the second case, a point load beyond its beam (refused: the run stops there).
FemModel LoadedGrid(int n, bool beyond) {
    FemModel m;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) m.AddNode(1.5f * float(i), 1.5f * float(j));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i + 1 < n; ++i) m.AddBeam(n * j + i + 1, n * j + i + 2, 250, 500 + 50 * (i % 3));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j + 1 < n; ++j) m.AddBeam(n * j + i + 1, n * (j + 1) + i + 1, 300, 600);
    for (int corner : {1, n, n * (n - 1) + 1, n * n}) m.supports.push_back({corner, 3});
    const int beams = static_cast<int>(m.beams.size());
    m.cases.resize(3);
    for (int c = 0; c < 3; ++c) {
        FemModel::Case& k = m.cases[std::size_t(c)];
        for (int b = 1; b <= beams; ++b) {
            const float q = 5.0f + float((b * 7 + c * 3) % 11);
            k.line.push_back({b, 1, {q, q + float(c), 0.0f, 1.5f}});
            if ((b + c) % 3 == 0) k.line.push_back({b, 1, {2.0f, 7.0f, 0.25f + 0.1f * float(c), 1.1f}});
            if ((b + c) % 5 == 0) k.line.push_back({b, 2, {12.0f + float(c), 3.0f, 1.0f, 0.4f + 0.2f * float(c)}});
            if (beyond && c == 1 && b == beams / 2) k.line.push_back({b, 2, {10.0f, 0.0f, 0.0f, 2.5f}});
        }
        k.point.push_back({n * (n / 2) + n / 2 + 1, 40.0f + float(c), 0.0f, 0.0f});
    }
    return m;
}

struct RunResult {
    std::map<std::string, std::string> files;
    std::vector<kv::err::Line> lines;
    int error = 0;
};

// The model through the reader and the whole analysis with at most `threads`
// threads (a second one for every 16 items).
RunResult Analyse(const FemModel& model, int threads) {
    RunResult run;
    kv::fem::set_worker_limits(threads, 16);
    {
        FemFolder folder;
        folder.Write("YXY_JS.DAT", model.Text());
        FB_DATE reader;
        reader.main_date("YXY_JS.DAT", 1, 0);
        if (JS_ERROR_CODE == 0) {
            YXY yxy;
            yxy.main_yxy(2, 1.0e6f, 6000, 2);
        }
        run.error = JS_ERROR_CODE;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            run.files[entry.path().filename().string()] = folder.Read(entry.path().filename().string());
        run.lines = folder.lines;
    }
    kv::fem::set_worker_limits(0, 0);
    return run;
}

void ExpectSame(const RunResult& threaded, const RunResult& single) {
    EXPECT_EQ(threaded.error, single.error);
    ASSERT_EQ(threaded.files.size(), single.files.size());
    for (const auto& [name, bytes] : single.files) {
        const auto it = threaded.files.find(name);
        ASSERT_NE(it, threaded.files.end()) << name;
        EXPECT_TRUE(it->second == bytes) << name << " differs";
    }
    ASSERT_EQ(threaded.lines.size(), single.lines.size());
    for (std::size_t k = 0; k < single.lines.size(); ++k) {
        EXPECT_EQ(threaded.lines[k].code, single.lines[k].code) << "line " << k;
        EXPECT_EQ(threaded.lines[k].text, single.lines[k].text) << "line " << k;
        if (threaded.lines[k].text != single.lines[k].text) break;
    }
}

TEST(ParallelRun, ALargeGridGivesTheSameFilesAndLinesOnThreadsAsOnOne) {
    ASSERT_GT(kv::fem::worker_count(1000), 0);
    const FemModel model = LoadedGrid(24, false);
    const RunResult single = Analyse(model, 1);
    ASSERT_EQ(single.error, 0);
    ASSERT_TRUE(single.files.count("FORCE.FB") && single.files.count("PIN.FB") && single.files.count("LOAD_V.FB"));
    ExpectSame(Analyse(model, 4), single);
    ExpectSame(Analyse(model, 8), single);
}

TEST(ParallelRun, ARefusedLoadStopsTheThreadedRunWhereTheSingleOneStops) {
    const FemModel model = LoadedGrid(24, true);
    const RunResult single = Analyse(model, 1);
    EXPECT_EQ(single.error, kv::err::kDataError);
    EXPECT_FALSE(single.lines.empty());
    EXPECT_EQ(single.lines.back().text, "Load error in cal_eload_beam");
    ExpectSame(Analyse(model, 4), single);
}

TEST(ParallelRun, WorkIsSpreadOnlyWhereItPays) {
    kv::fem::set_worker_limits(8, 0);
    EXPECT_EQ(kv::fem::worker_count(100), 1);  // a small model stays on one thread
    EXPECT_EQ(kv::fem::worker_count(5000), 2);
    EXPECT_EQ(kv::fem::worker_count(1000000), 8);
    kv::fem::set_worker_limits(3, 0);
    EXPECT_EQ(kv::fem::worker_count(1000000), 3);
    kv::fem::set_worker_limits(0, 0);
    // Every item is given to exactly one range.
    for (const std::size_t items : {1u, 7u, 4096u, 10007u}) {
        std::vector<int> seen(items, 0);
        kv::fem::set_worker_limits(4, 2);
        EXPECT_TRUE(kv::fem::run_in_parallel(items, [&](std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k) ++seen[k];
        }));
        kv::fem::set_worker_limits(0, 0);
        for (std::size_t k = 0; k < items; ++k) ASSERT_EQ(seen[k], 1) << items << " items, item " << k;
    }
}

// The threads that do the work are kept from one call to the next: calls
// made from several threads at once, and calls made from within the work
// itself (when every kept thread may be busy), each cover every item once and
// return; a range that throws is told as work left undone, and the next call
// runs whole again.
TEST(ParallelRun, KeptThreadsServeCallsFromManyThreadsAndFromWithinTheWork) {
    kv::fem::set_worker_limits(8, 1);
    constexpr std::size_t kItems = 64, kInner = 40;
    auto oneCall = [&] {
        std::vector<std::atomic<int>> seen(kItems * kInner);
        const bool whole = kv::fem::run_in_parallel(kItems, [&](std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k)
                kv::fem::run_in_parallel(kInner, [&](std::size_t b, std::size_t e) {
                    for (std::size_t i = b; i < e; ++i) ++seen[k * kInner + i];
                });
        });
        int wrong = 0;
        for (const auto& n : seen) wrong += n != 1;
        return whole && wrong == 0;
    };
    for (int round = 0; round < 20; ++round) {
        std::vector<std::thread> callers;
        std::atomic<int> good{0};
        for (int c = 0; c < 4; ++c) callers.emplace_back([&] { good += oneCall(); });
        for (std::thread& t : callers) t.join();
        ASSERT_EQ(good, 4) << "round " << round;
    }
    // A range that throws: the call says the work is not whole, the others are done.
    std::vector<int> seen(100, 0);
    EXPECT_FALSE(kv::fem::run_in_parallel(seen.size(), [&](std::size_t begin, std::size_t end) {
        if (begin == 0) throw std::runtime_error("refused");
        for (std::size_t k = begin; k < end; ++k) ++seen[k];
    }));
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 1);
    EXPECT_TRUE(oneCall());
    kv::fem::set_worker_limits(0, 0);
}

}  // namespace
