#include "base/error.h"
#include "base/errorruns.h"
#include "base/heldlines.h"
#include "base/write_error.h"
#include "platform/services.h"

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

class ErrorChannel : public ::testing::Test {
protected:
    void SetUp() override {
        JS_ERROR_CODE = 0;
        kv::err::ClearRecentLines();
    }
    void TearDown() override { JS_ERROR_CODE = 0; }
};

TEST_F(ErrorChannel, OnlyDataErrorsAndFailuresStopARun) {
    struct Case {
        int code;
        bool stops;
    };
    const Case cases[] = {{-1111, false}, {-9999, false}, {-2, false}, {0, false},  {1, false},
                          {10, false},    {101, false},   {205, false}, {210, false}, {201, true},
                          {301, true},    {310, true},    {399, true}};
    for (const auto& c : cases) {
        JS_ERROR_CODE = 0;
        tell_error(c.code, "text");
        EXPECT_EQ(JS_ERROR_CODE != 0, c.stops) << c.code;
        if (c.stops) {
            EXPECT_EQ(JS_ERROR_CODE, c.code);
        }
    }
}

TEST_F(ErrorChannel, ANoticeDoesNotClearAnEarlierError) {
    tell_error(201, "数据错误");
    tell_error(0, "notice");
    tell_error(101, "warning");
    EXPECT_EQ(JS_ERROR_CODE, 201);
}

TEST_F(ErrorChannel, FormattedLinesReachTheInstalledSink) {
    std::vector<kv::err::Line> got;
    auto old = kv::err::SetSink([&](int code, const std::string& text) { got.push_back({code, text}); });
    tell_error1(1, "%d点拉应力>4ftd, 砼强度不满足!!", 3);
    tell_error1(301, "%s", "生成对象错");
    // Lines of any length come whole, the longest as the shortest.
    const std::string wide(300, 'x');
    tell_error1(0, "[%s] %d", wide.c_str(), 7);
    tell_error1(0, "%s", std::string(255, 'y').c_str());
    kv::err::SetSink(std::move(old));
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].code, 1);
    EXPECT_EQ(got[0].text, "3点拉应力>4ftd, 砼强度不满足!!");
    EXPECT_EQ(got[2].text, "[" + wide + "] 7");
    EXPECT_EQ(got[3].text, std::string(255, 'y'));
    EXPECT_EQ(JS_ERROR_CODE, 301);
}

// A run of lines told at once comes to a sink as its lines one by one, as
// tell_error would have told them; a sink that takes runs gets it whole, until
// the next SetSink puts that sink aside; lines held on a thread are held one by one.
TEST_F(ErrorChannel, ARunOfLinesIsToldAsItsLinesInTheirOrder) {
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\n\nc\n", {"a", "", "c"}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"a\r\n", {"a\r"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<kv::err::Line> got;
        auto old = kv::err::SetSink([&](int code, const std::string& text) { got.push_back({code, text}); });
        tell_lines(1, c.text);
        ASSERT_EQ(got.size(), c.lines.size()) << c.text;
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].code, 1);
            EXPECT_EQ(got[k].text, c.lines[k]) << c.text;
        }

        // A sink that takes runs: the text as it is and what keeps it.
        got.clear();
        std::vector<std::string> runs;
        const auto keep = std::make_shared<int>(0);
        kv::err::SetSink([&](int code, const std::string& text) { got.push_back({code, text}); },
                         [&](int code, std::string_view text, const std::shared_ptr<const void>& kept) {
                             EXPECT_EQ(code, 1);
                             EXPECT_EQ(kept, keep);
                             runs.emplace_back(text);
                         });
        tell_lines(1, c.text, keep);
        EXPECT_TRUE(got.empty());
        EXPECT_EQ(runs, c.text[0] ? std::vector<std::string>{c.text} : std::vector<std::string>{}) << c.text;

        // Lines held on this thread: one by one, in their order.
        {
            kv::err::HeldLines held;
            tell_lines(1, c.text, keep);
            const std::vector<kv::err::Line> taken = held.Take();
            ASSERT_EQ(taken.size(), c.lines.size()) << c.text;
            for (std::size_t k = 0; k < taken.size(); ++k) EXPECT_EQ(taken[k].text, c.lines[k]) << c.text;
        }
        EXPECT_TRUE(got.empty());

        // The next sink installed alone takes the lines one by one.
        runs.clear();
        kv::err::SetSink([&](int code, const std::string& text) { got.push_back({code, text}); });
        tell_lines(1, c.text, keep);
        EXPECT_TRUE(runs.empty());
        EXPECT_EQ(got.size(), c.lines.size()) << c.text;
        kv::err::SetSink(std::move(old));
    }
    EXPECT_EQ(JS_ERROR_CODE, 0);
    tell_lines(301, "stop\n");
    EXPECT_EQ(JS_ERROR_CODE, 301);
}

TEST_F(ErrorChannel, ClearingTheWindowDropsTheKeptLines) {
    tell_error(0, "a");
    tell_error(-1111, "");
    tell_error(0, "b");
    ASSERT_EQ(kv::err::RecentLines().size(), 2u);
    EXPECT_EQ(kv::err::RecentLines().back().text, "b");
}

}  // namespace

namespace {

// Failed writes in and out of user actions: the first of an action in a box,
// the rest as lines; an action inside another gets its own box.
TEST(FailedWrites, OneActionGivesOneBoxAndTheRestGoToTheMessageWindow) {
    auto scripted = std::make_unique<kv::platform::ScriptedMessageService>();
    auto* messages = scripted.get();
    auto old = kv::platform::InstallMessageService(std::move(scripted));
    kv::err::ClearRecentLines();
    const std::error_code full(ENOSPC, std::generic_category());
    const std::string fullReason = "原因 : 磁盘已满 (No space left on device)";
    // Outside any action every failure is a box of its own.
    kv::TellFailedWrite(kv::FailedWrite::Save, "/p/&KV_0001.dat", full);
    kv::TellFailedWrite(kv::FailedWrite::Write, "/p/Message.Box", full, "计算没有进行。");
    ASSERT_EQ(messages->shown().size(), 2u);
    EXPECT_EQ(messages->shown()[0].text, "不能保存文件 : /p/&KV_0001.dat\n" + fullReason);
    EXPECT_EQ(messages->shown()[0].type, kv::MB_OK | kv::MB_ICONERROR);
    EXPECT_EQ(messages->shown()[1].text, "不能写入文件 : /p/Message.Box\n计算没有进行。\n" + fullReason);
    EXPECT_EQ(messages->shown()[1].type, kv::MB_OK | kv::MB_ICONWARNING);
    {
        const kv::UserAction calculate;  // the project window's 计算
        {
            const kv::UserAction press;  // the dialog's 计算
            kv::TellFailedWrite(kv::FailedWrite::Write, "/p/Message.Box", full, "计算没有进行。");
            kv::TellFailedWrite(kv::FailedWrite::Save, "/p/&KV_0001.dat", full);
        }
        {
            const kv::UserAction again;  // pressed once more: a box again
            kv::TellFailedWrite(kv::FailedWrite::Write, "/p/Message.Box", full, "计算没有进行。");
        }
        kv::TellFailedWrite(kv::FailedWrite::Save, "/p/Kavlund.PRJ", full);  // the dialog closed
    }
    ASSERT_EQ(messages->shown().size(), 4u);
    EXPECT_EQ(messages->shown()[2].text, "不能写入文件 : /p/Message.Box\n计算没有进行。\n" + fullReason);
    EXPECT_EQ(messages->shown()[3].text, messages->shown()[2].text);
    const auto& lines = kv::err::RecentLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].code, kv::err::kWarning);
    EXPECT_EQ(lines[0].text, "不能保存文件 : /p/&KV_0001.dat\n" + fullReason);
    EXPECT_EQ(lines[1].text, "不能保存文件 : /p/Kavlund.PRJ\n" + fullReason);
    EXPECT_EQ(JS_ERROR_CODE, 0);  // a line of the window, no stop of a run
    // A file that two steps of one action found unwritten (its writer, then
    // the run that could not keep it) is told once.
    {
        const kv::UserAction calculate;
        kv::TellFailedWrite(kv::FailedWrite::Save, "/p/&KV_0001_BAN.DXF", full);
        kv::TellFailedWrite(kv::FailedWrite::Save, {{"/p/&KV_0001_BAN.DXF", full}});
        kv::TellFailedWrite(kv::FailedWrite::Save, "/p/&KV_0001.RTF", full);
    }
    ASSERT_EQ(messages->shown().size(), 5u);
    EXPECT_EQ(messages->shown()[4].text, "不能保存文件 : /p/&KV_0001_BAN.DXF\n" + fullReason);
    ASSERT_EQ(kv::err::RecentLines().size(), 3u);
    EXPECT_EQ(kv::err::RecentLines()[2].text, "不能保存文件 : /p/&KV_0001.RTF\n" + fullReason);
    kv::platform::InstallMessageService(std::move(old));
}

}  // namespace
