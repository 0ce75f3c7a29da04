// An item's files are one set. 计算 of a roof slab, a continuous beam and the
// grid beam is killed (SIGKILL) at moments spread from the press of the button
// to past the run's end; once the project is opened again the item holds, byte
// for byte, the files of the run before or those of the run killed, and nothing
// half-made lies beside them.
#include "app/commandids.h"
#include "base/itemrun.h"
#include "design/ban_data.h"
#include "members/beams/jzl_data.h"
#include "members/beams/lxl_data.h"
#include "members/beams/ui/dlgjzl.h"
#include "members/beams/ui/dlglxl.h"
#include "members/slabwall/ui/dlgban.h"
#include "platform/textfile.h"
#include "project/ui/modulecommands.h"

#include "flow_support.h"
#include "modal.h"

#include <QPushButton>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <strings.h>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using kv::test::Click;
using kv::test::OnNextModal;
using kv::test::SetField;
using Clock = std::chrono::steady_clock;
using Files = std::map<std::string, std::string>;

constexpr const char* kStem = "&KV_0001";
constexpr int kMoments = 50;  // kills a module
constexpr int kSideBySide = 4;

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            struct stat st{};
            if (::lstat((folder + e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.emplace_back(e->d_name);
        }
        ::closedir(d);
    }
    return names;
}

// The item's files: every name that begins with its stem and goes on with no digit.
Files ItemFiles(const std::string& folder) {
    Files files;
    const std::size_t n = std::strlen(kStem);
    for (const std::string& name : Names(folder))
        if (name.size() > n && strncasecmp(name.c_str(), kStem, n) == 0 && !std::isdigit(static_cast<unsigned char>(name[n])))
            files[name] = kv::test::ReadBytes(folder + name);
    return files;
}

std::string HiddenFiles(const std::string& folder) {
    std::string hidden;
    for (const std::string& name : Names(folder))
        if (name.front() == '.') hidden += name + " ";
    return hidden;
}

void CopyFolder(const std::string& from, const std::string& to) {
    ::mkdir(to.c_str(), 0700);
    for (const std::string& name : Names(from)) {
        std::string bytes;
        ASSERT_TRUE(kv::platform::ReadFileBytes(from + name, bytes)) << name;
        ASSERT_TRUE(kv::platform::WriteFileAtomically(to + name, bytes)) << name;
    }
}

struct Child {
    pid_t pid = -1;
    int out = -1;
    std::string heard;

    // True once the child has written `word` on a line of its own; false when it ended first.
    bool Hears(const std::string& word) {
        for (;;) {
            if (heard.find(word + "\n") != std::string::npos) return true;
            char buf[256];
            const ssize_t n = ::read(out, buf, sizeof buf);
            if (n <= 0) return false;
            heard.append(buf, static_cast<std::size_t>(n));
        }
    }
    int Wait() {
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(out);
        return status;
    }
};

Child Start(const std::string& folder, int row, int field, const std::string& value) {
    int fds[2];
    Child child;
    if (::pipe(fds) != 0) return child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    const std::string rowText = std::to_string(row), fieldText = std::to_string(field);
    char* argv[] = {const_cast<char*>(KV_ITEMRUN_CHILD), const_cast<char*>(folder.c_str()),
                    const_cast<char*>(rowText.c_str()), const_cast<char*>(fieldText.c_str()),
                    const_cast<char*>(value.c_str()), nullptr};
    if (posix_spawn(&child.pid, KV_ITEMRUN_CHILD, &actions, nullptr, argv, environ) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    child.out = fds[0];
    return child;
}

struct KillCase {
    const char* what;
    int row;
    int calculate;
    std::vector<std::pair<int, const char*>> first;  // typed before the run that stands
    int field;                                      // changed for the run killed
    const char* value;
};

// Named in the test's name, not as bytes.
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.what; }

class ItemRunKilled : public kv::test::ItemFlow, public ::testing::WithParamInterface<KillCase> {
protected:
    ItemRunKilled() : ItemFlow(0) {}
    void SetUp() override {
        ResetObjects();
        ItemFlow::SetUp();
        SetModuleCommand(32809, [](CMainFrame& f) { RunModuleCommand(f, G_RoofSlabData, RunBanDialog); });
        SetModuleCommand(32810, [](CMainFrame& f) { RunModuleCommand(f, G_LxlData, RunLxlDialog); });
        SetModuleCommand(32811, [](CMainFrame& f) { RunModuleCommand(f, G_JzlData, RunJzlDialog); });
    }
    void TearDown() override {
        for (int id : {32809, 32810, 32811}) SetModuleCommand(id, {});
        ItemFlow::TearDown();
        ResetObjects();
    }
    static void ResetObjects() {
        G_RoofSlabData = BAN_JS_STRUCT(0);
        G_LxlData = CLxlData();
        G_JzlData = CJzlData();
    }

    // 新增 and a first 计算 in this process: the project the children start from.
    void MakeItem(const KillCase& c) {
        CSplitterFrame* window = Window(c.row);
        ASSERT_NE(window, nullptr);
        OnNextModal([&](QDialog& dlg) {
            for (const auto& [id, text] : c.first) SetField(dlg, id, QString::fromUtf8(text));
            Click(dlg, c.calculate);
        });
        window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
    }
};

TEST_P(ItemRunKilled, TheItemHoldsOneRunWheneverItsCalculationIsKilled) {
    const KillCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(MakeItem(c));
    const Files before = ItemFiles(dir.path());
    ASSERT_GE(before.size(), 3u) << dir.List();
    kv::test::TempFolder runs;

    // The run left to end: its files, and how long it takes.
    const std::string whole = runs / "whole/";
    ASSERT_NO_FATAL_FAILURE(CopyFolder(dir.path(), whole));
    Child child = Start(whole, c.row, c.field, c.value);
    ASSERT_GT(child.pid, 0);
    ASSERT_TRUE(child.Hears("go")) << child.heard;
    const auto pressed = Clock::now();
    ASSERT_TRUE(child.Hears("done")) << child.heard;
    const auto length = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - pressed);
    ASSERT_EQ(child.Wait(), 0);
    const Files after = ItemFiles(whole);
    ASSERT_EQ(after.size(), before.size());
    ASSERT_TRUE(after != before) << "the changed field changes the item's files";
    EXPECT_EQ(HiddenFiles(whole), "");

    // Killed from the press of 计算 to half a run past its end (runs side by side take longer).
    std::vector<char> ends(kMoments, '?');
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i; (i = next++) < kMoments;) {
            const std::string folder = runs / ("kill" + std::to_string(i) + "/");
            CopyFolder(dir.path(), folder);
            Child killed = Start(folder, c.row, c.field, c.value);
            if (killed.pid <= 0 || !killed.Hears("go")) {
                ends[static_cast<std::size_t>(i)] = 's';  // never reached 计算
                if (killed.pid > 0) killed.Wait();
                continue;
            }
            std::this_thread::sleep_for(length * 3 / 2 * i / (kMoments - 1));
            ::kill(killed.pid, SIGKILL);
            killed.Wait();
            // As the project's opening does.
            kv::platform::RemoveStaleTemporaryFiles(folder);
            kv::item::RestoreInterruptedRuns(folder);
            const Files left = ItemFiles(folder);
            char end = left == before ? 'o' : left == after ? 'n' : 'x';
            if (end != 'x' && !HiddenFiles(folder).empty()) end = 'h';
            ends[static_cast<std::size_t>(i)] = end;
        }
    };
    std::vector<std::thread> workers;
    for (int k = 0; k < kSideBySide; ++k) workers.emplace_back(work);
    for (std::thread& w : workers) w.join();
    // o: the run before, n: the run killed, x: files of both, h: hidden files left, s: no start.
    const std::string told(ends.begin(), ends.end());
    EXPECT_EQ(told.find_first_not_of("on"), std::string::npos)
        << told << " over " << length.count() << " us";
    std::printf("%s: %s over %lld us\n", c.what, told.c_str(), static_cast<long long>(length.count()));
}

const KillCase kCases[] = {
    {"RoofSlab", 0, 1359, {{1103, "371"}, {1223, "25"}}, 1103, "372"},
    {"ContinuousBeam", 7, 1359, {}, 1047, "300"},
    {"GridBeam", 8, 1170, {}, 1155, "45"},
};
INSTANTIATE_TEST_SUITE_P(Members, ItemRunKilled, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.what); });

}  // namespace
