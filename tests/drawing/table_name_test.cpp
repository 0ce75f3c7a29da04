// Table names are one copy per name, shared by drawings made on threads side
// by side: a handle must compare as its text does, and goes with its last copy.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "drawing/base_sgt.h"

using kv::drawing::TableName;

TEST(TableName, ComparesAsItsTextWhicheverWayItWasMade) {
    using namespace std::string_view_literals;
    struct Case {
        TableName a;
        TableName b;
        bool same;
    };
    const std::string wall = "WALL";
    const Case cases[] = {
        {TableName(), TableName(""), true},
        {TableName(), TableName(std::string()), true},
        {TableName(nullptr), TableName(), true},
        {TableName::Zero(), TableName("0"), true},
        {TableName(wall), TableName("WALL"sv), true},
        {TableName("WALL"), TableName(std::string("WAL") + "L"), true},
        {TableName("Wall"), TableName("WALL"), false},  // names are kept as written
        {TableName("A\0B"sv), TableName("A"), false},
        {TableName("A\0B"sv), TableName("A\0C"sv), false},
        {TableName("0"), TableName(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.str() + " / " + c.b.str());
        EXPECT_EQ(c.a == c.b, c.same);
        EXPECT_EQ(c.a.str() == c.b.str(), c.same);
        EXPECT_EQ(c.a == c.b.str(), c.same);
        EXPECT_EQ(c.a.view() == c.b.view(), c.same);
    }
    TableName name = "HZ";
    name.clear();
    EXPECT_EQ(name, TableName());
    EXPECT_TRUE(name.empty());
}

TEST(TableName, DrawingsMadeOnThreadsSideBySideShareTheirNames) {
    // Names no other test makes, more of them than a thread keeps at hand, each
    // thread meeting them in an order of its own.
    constexpr int kThreads = 4, kNames = 500;
    constexpr int kStride[kThreads] = {1, 3, 7, 9};  // prime to kNames: every name once
    auto name = [](int i) { return "side-by-side " + std::to_string(i); };
    std::vector<CBase_SGT> drawings(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < kNames; ++k) {
                const int i = (k * kStride[t] + t * 37) % kNames;
                drawings[t].SetCurLayer(name(i).c_str());
                drawings[t].Draw_Line(static_cast<float>(i), 0, 1, 1);
            }
        });
    for (std::thread& th : threads) th.join();

    std::vector<std::vector<TableName>> byName(kNames);
    for (const CBase_SGT& d : drawings) {
        ASSERT_EQ(d.Entities().size(), static_cast<std::size_t>(kNames));
        for (const kv::drawing::Entity& e : d.Entities()) {
            const int i = static_cast<int>(e.x1);
            ASSERT_EQ(e.layer.str(), name(i));
            ASSERT_NE(d.FindLayer(e.layer), nullptr);
            byName[static_cast<std::size_t>(i)].push_back(e.layer);
        }
    }
    for (int i = 0; i < kNames; ++i) {
        const std::vector<TableName>& same = byName[static_cast<std::size_t>(i)];
        ASSERT_EQ(same.size(), static_cast<std::size_t>(kThreads));
        for (const TableName& n : same) EXPECT_EQ(n, same.front()) << name(i);
        EXPECT_EQ(TableName(name(i)), same.front());
        EXPECT_FALSE(same.front() == byName[static_cast<std::size_t>((i + 1) % kNames)].front());
    }
}

// Names made, copied and dropped on threads side by side, more of them than a
// thread keeps at hand: each handle reads its own text, and once the threads
// have ended no name of theirs is left.
TEST(TableName, ANameGoesWithItsLastHandleWhateverThreadDropsIt) {
    constexpr int kThreads = 4, kRounds = 20000, kNames = 700;
    const std::size_t before = TableName::Count();
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            std::vector<TableName> held(16);
            for (int k = 0; k < kRounds; ++k) {
                const std::string text = "dropped " + std::to_string((k * 7 + t * 131) % kNames);
                TableName name(text);
                held[static_cast<std::size_t>(k) % held.size()] = name;  // the last copy goes later
                if (name.str() != text || TableName(text) != name) ++wrong;
            }
        });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(TableName::Count(), before);
}
