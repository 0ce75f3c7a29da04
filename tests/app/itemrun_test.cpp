// An item's files are one set. 计算 of a roof slab, a continuous beam and the
// grid beam is killed (SIGKILL) at moments spread from the press of the button
// to past the run's end; once the project is opened again the item holds, byte
// for byte, the files of the run before or those of the run killed, and nothing
// half-made lies beside them.
#include "app/commandids.h"
#include "base/itemrun.h"
#include "report/ui/rtfwriter.h"
#include "design/ban_data.h"
#include "members/beams/jzl_data.h"
#include "members/beams/lxl_data.h"
#include "members/beams/ui/dlgjzl.h"
#include "members/beams/ui/dlglxl.h"
#include "members/slabwall/ui/dlgban.h"
#include "platform/services.h"
#include "platform/textfile.h"
#include "project/ui/modulecommands.h"
#include "views/bbview.h"

#include "support/item_files.h"

#include "flow_support.h"
#include "keepstheitemfile.h"
#include "modal.h"

#include <cstring>

#include <QCoreApplication>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <ostream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using kv::test::Click;
using kv::test::OnNextModal;
using kv::test::SetField;
using Clock = std::chrono::steady_clock;
using Files = kv::test::ItemFileSet;

constexpr const char* kStem = "&KV_0001";
constexpr int kMoments = 50;  // kills a module
constexpr int kSideBySide = 4;

Files ItemFiles(const std::string& folder) { return kv::test::ItemFiles(folder, kStem); }
using kv::test::HiddenFiles;

void CopyFolder(const std::string& from, const std::string& to) {
    ::mkdir(to.c_str(), 0700);
    for (const std::string& name : kv::test::RegularFilesIn(from)) {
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

// The children's environment: this program's, their temporary folder one of
// the test's own (a child killed in a run leaves its scratch folders there, not
// in the system's), and `added`.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& added = {}) {
    static const kv::test::TempFolder childTemp;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "TMPDIR=", 7) != 0) env.emplace_back(*e);
    env.push_back("TMPDIR=" + childTemp.path());
    env.insert(env.end(), added.begin(), added.end());
    return env;
}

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
    std::vector<std::string> env = ChildEnvironment();
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&child.pid, KV_ITEMRUN_CHILD, &actions, nullptr, argv, envp.data()) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    child.out = fds[0];
    return child;
}

// A child run to its end or its death: "steps N" and "done" as it says them,
// and how it ended (as waitpid tells). `args` follow the folder; `env` is added
// to this program's environment.
struct Ran {
    int status = -1;
    std::string heard;
    bool Killed() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
    bool Done() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0 && heard.find("done\n") != std::string::npos; }
    int Steps() const {
        const std::size_t at = heard.find("steps ");
        return at == std::string::npos ? -1 : std::atoi(heard.c_str() + at + 6);
    }
};

Ran RunChild(const std::string& folder, const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    Ran ran;
    int fds[2];
    if (::pipe(fds) != 0) return ran;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<std::string> words{KV_ITEMRUN_CHILD, folder};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> added = ChildEnvironment(env);
    for (std::string& e : added) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    const bool started = posix_spawn(&pid, KV_ITEMRUN_CHILD, &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    char buf[256];
    for (ssize_t n; started && (n = ::read(fds[0], buf, sizeof buf)) > 0;) ran.heard.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    if (started) ::waitpid(pid, &ran.status, 0);
    return ran;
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

// The names of the folder before a run and after a whole one: any other a
// killed run leaves is a work file left behind.
std::set<std::string> Known(const std::string& before, const std::string& whole) {
    std::set<std::string> names;
    for (const std::string& folder : {before, whole})
        for (const std::string& name : kv::test::RegularFilesIn(folder)) names.insert(name);
    return names;
}

std::string WorkFilesLeft(const std::string& folder, const std::set<std::string>& known) {
    std::string left;
    for (const std::string& name : kv::test::RegularFilesIn(folder))
        if (!known.count(name)) left += name + " ";
    return left;
}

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

    // 计算 in the item's own window with the case's field changed, while no
    // file whose name holds `part` can be written; the book written behind the
    // windows ended, as the next input ends it.
    void CalculateWhileFailing(const KillCase& c, const char* part) {
        CSplitterFrame* window = nullptr;
        for (CChildFrameBase* w : frame->Windows())
            if (w->GetDocument()->m_nModule == c.row) window = dynamic_cast<CSplitterFrame*>(w);
        ASSERT_NE(window, nullptr);
        const kv::platform::WriteFailureForTesting full(0, ENOSPC, part);
        OnNextModal([&](QDialog& dlg) {
            SetField(dlg, c.field, QString::fromUtf8(c.value));
            Click(dlg, c.calculate);
        });
        window->findChild<QPushButton*>(QString::number(kv::cmd::kCalculate))->click();
        kv::report::ui::FinishRtfWriteBehind();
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
        // Its book, the commit after it and the kept files' removal, as the
        // program ends them behind the windows.
        kv::report::ui::FinishRtfWriteBehind();
        kv::item::WaitForKeptFilesGone();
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
    const std::set<std::string> known = Known(dir.path(), whole);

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
            if (end != 'x' && !WorkFilesLeft(folder, known).empty()) end = 'w';
            ends[static_cast<std::size_t>(i)] = end;
        }
    };
    std::vector<std::thread> workers;
    for (int k = 0; k < kSideBySide; ++k) workers.emplace_back(work);
    for (std::thread& w : workers) w.join();
    // o: the run before, n: the run killed, x: files of both, h: hidden files
    // left, w: a work file left, s: no start.
    const std::string told(ends.begin(), ends.end());
    EXPECT_EQ(told.find_first_not_of("on"), std::string::npos)
        << told << " over " << length.count() << " us";
    std::printf("%s: %s over %lld us\n", c.what, told.c_str(), static_cast<long long>(length.count()));
}

// The moments and faults of one run, each of which must end in the item's
// files of the run before ('o') or of the run ('n'), byte for byte, with no
// hidden or work file left beside them; and an item file saved afterwards must
// stand through the next opening ('u' where it was undone).
class Table {
public:
    Table(const Files& before, const Files& after, std::set<std::string> known)
        : before_(before), after_(after), known_(std::move(known)) {}

    char End(const std::string& folder) const {
        const Files left = ItemFiles(folder);
        char end = left == before_ ? 'o' : left == after_ ? 'n' : 'x';
        if (end != 'x' && !HiddenFiles(folder).empty()) end = 'h';
        if (end != 'x' && !WorkFilesLeft(folder, known_).empty()) end = 'w';
        if (end != 'o' && end != 'n') return end;
        // The engineer saves the item, and the project is opened again.
        if (!kv::platform::WriteFileAtomically(folder + kStem + ".dat", "saved by the engineer")) return 'e';
        Opening(folder);
        std::string saved;
        kv::platform::ReadFileBytes(folder + kStem + ".dat", saved);
        return saved == "saved by the engineer" ? end : 'u';
    }
    // What is off in `folder`, for a failure's message.
    std::string Off(const std::string& folder) const {
        std::string off = "work files: " + WorkFilesLeft(folder, known_) + "hidden: " + HiddenFiles(folder) + "item:";
        const Files left = ItemFiles(folder);
        for (const auto& [name, bytes] : left) {
            const auto b = before_.find(name), a = after_.find(name);
            off += " " + name + (b != before_.end() && b->second == bytes  ? "=old"
                                 : a != after_.end() && a->second == bytes ? "=new"
                                                                           : "=other");
        }
        for (const auto& [name, bytes] : before_)
            if (!left.count(name)) off += " " + name + " missing";
        return off;
    }
    // As the project's opening does.
    static void Opening(const std::string& folder) {
        kv::platform::RemoveStaleTemporaryFiles(folder);
        kv::item::RestoreInterruptedRuns(folder);
    }

private:
    Files before_, after_;
    std::set<std::string> known_;
};

// Runs `make(i)` for i below `count`, four at a time, and gives their ends in order.
std::string Ends(int count, const std::function<char(int)>& make) {
    std::string ends(static_cast<std::size_t>(count), '?');
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int k = 0; k < kSideBySide; ++k)
        workers.emplace_back([&] {
            for (int i; (i = next++) < count;) ends[static_cast<std::size_t>(i)] = make(i);
        });
    for (std::thread& w : workers) w.join();
    return ends;
}

TEST_P(ItemRunKilled, EveryMomentAndFaultOfARunEndsInOneRunsFiles) {
    const KillCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(MakeItem(c));
    const Files before = ItemFiles(dir.path());
    kv::test::TempFolder runs;
    const std::vector<std::string> args = {std::to_string(c.row), std::to_string(c.field), c.value};
    auto copy = [&](const std::string& from, const std::string& name) {
        const std::string folder = runs / (name + "/");
        CopyFolder(from, folder);
        return folder;
    };

    const std::string whole = copy(dir.path(), "whole");
    const Ran all = RunChild(whole, args);
    ASSERT_TRUE(all.Done()) << all.heard;
    const int steps = all.Steps();
    ASSERT_GT(steps, 3) << all.heard;
    const Files after = ItemFiles(whole);
    ASSERT_TRUE(after != before) << "the changed field changes the item's files";
    const Table table(before, after, Known(dir.path(), whole));
    EXPECT_EQ(table.End(whole), 'n');

    // Killed after each step on the disk: from the first file kept aside,
    // before the record, over each file the run puts in place, to the commit
    // and past it. The last moment whose record still stands is kept to be
    // opened again with a kill inside its put-back.
    std::vector<char> recorded(static_cast<std::size_t>(steps) + 1, 0);
    const std::string killed = Ends(steps, [&](int i) {
        const int at = i + 1;
        const std::string folder = copy(dir.path(), "kill" + std::to_string(at));
        const Ran ran = RunChild(folder, args, {"KV_TEST_DIE_AT_STEP=" + std::to_string(at)});
        if (!ran.Killed()) return 'k';
        recorded[static_cast<std::size_t>(at)] = kv::platform::FileExists(folder + "." + kStem + ".kvrun");
        if (recorded[static_cast<std::size_t>(at)]) CopyFolder(folder, runs / ("recorded" + std::to_string(at) + "/"));
        Table::Opening(folder);
        const std::string off = table.Off(folder);
        const char end = table.End(folder);
        if (end != 'o' && end != 'n') ADD_FAILURE() << "killed at step " << at << ": " << off;
        return end;
    });
    // o: the run before, n: the run, x: files of both, h: hidden files left,
    // w: a work file left, u: a later save undone, k: not killed there.
    EXPECT_EQ(killed.find_first_not_of("on"), std::string::npos) << killed;
    EXPECT_EQ(killed.front(), 'o');
    EXPECT_EQ(killed.back(), 'n');
    int lastRecorded = 0;
    for (int at = 1; at <= steps; ++at)
        if (recorded[static_cast<std::size_t>(at)]) lastRecorded = at;
    ASSERT_GT(lastRecorded, 0) << "a run keeps a record while it writes";
    const std::string recordedFolder = runs / ("recorded" + std::to_string(lastRecorded) + "/");
    EXPECT_TRUE(ItemFiles(recordedFolder) == after) << "every file of the run is in place before its commit";

    // The opening killed after each step of its put-back, then opened again.
    const Ran opened = RunChild(copy(recordedFolder, "open"), {"open"});
    ASSERT_TRUE(opened.Done()) << opened.heard;
    const int putBack = opened.Steps();
    ASSERT_GT(putBack, 1);
    const std::string reopened = Ends(putBack, [&](int i) {
        const std::string folder = copy(recordedFolder, "open" + std::to_string(i + 1));
        const Ran ran = RunChild(folder, {"open"}, {"KV_TEST_DIE_AT_STEP=" + std::to_string(i + 1)});
        if (!ran.Killed()) return 'k';
        Table::Opening(folder);
        return table.End(folder);
    });
    EXPECT_EQ(reopened, std::string(static_cast<std::size_t>(putBack), 'o'));

    // A record whose process number a live program has (this test): undone.
    {
        const std::string folder = copy(recordedFolder, "alive");
        std::string record;
        ASSERT_TRUE(kv::platform::ReadFileBytes(folder + "." + kStem + ".kvrun", record));
        const std::size_t pid = record.find('\n', record.find('\n') + 1) + 1;
        record.replace(pid, record.find('\n', pid) - pid, std::to_string(::getpid()));
        ASSERT_TRUE(kv::platform::WriteFileAtomically(folder + "." + kStem + ".kvrun", record));
        Table::Opening(folder);
        EXPECT_EQ(table.End(folder), 'o');
    }

    // A disk that fills up under one of the run's files: the run puts the
    // old files back itself, before any opening.
    for (const char* part : {".rtf", ".dxf", ".dat"}) {
        SCOPED_TRACE(part);
        const std::string folder = copy(dir.path(), std::string("full") + part);
        const Ran ran = RunChild(folder, args, {std::string("KV_TEST_FULL=") + part});
        EXPECT_TRUE(ran.Done()) << ran.heard;
        const std::string off = table.Off(folder);
        EXPECT_EQ(table.End(folder), 'o') << off;
    }
    std::printf("%s: %d steps: %s, put back in %d: %s\n", c.what, steps, killed.c_str(), putBack, reopened.c_str());
}

// The run's own files are written and its report's book is being written
// behind the windows when a file that is not the run's cannot be saved (the
// project file, saved as the dialog closes, on a disk that takes no more): the
// item keeps the run's files, which the views show.
TEST_P(ItemRunKilled, AFileNotTheRunsFailingWhileItsBookIsWrittenLeavesTheRunsFiles) {
    const KillCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(MakeItem(c));
    const Files before = ItemFiles(dir.path());
    ASSERT_NO_FATAL_FAILURE(CalculateWhileFailing(c, "Kavlund.PRJ"));
    EXPECT_TRUE(ItemFiles(dir.path()) != before) << "the item's files are those of the run before";
    EXPECT_EQ(HiddenFiles(dir.path()), "");
}

// A drawing of the run cannot be written while its report's book is written
// behind the windows: the item keeps the files of the run before, and the
// report view shows the item's report again, not the run's it could not keep.
TEST_P(ItemRunKilled, ARunThatCannotKeepItsFilesShowsTheItemsReportAgain) {
    const KillCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(MakeItem(c));
    auto keeps = std::make_unique<kv::test::KeepsTheItemFile>();
    const kv::test::KeepsTheItemFile& said = *keeps;
    kv::platform::InstallMessageService(std::move(keeps));
    const Files before = ItemFiles(dir.path());
    ASSERT_NE(G_pBbView, nullptr);
    const QString shown = G_pBbView->document()->toPlainText();
    ASSERT_NO_FATAL_FAILURE(CalculateWhileFailing(c, ".dxf"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(ItemFiles(dir.path()) == before);
    ASSERT_NE(G_pBbView, nullptr);
    EXPECT_TRUE(G_pBbView->document()->toPlainText() == shown) << "the view shows a report the item does not hold";
    // The engineer is told which drawing could not be written.
    std::string boxes;
    bool named = false;
    for (const auto& box : said.shown()) {
        boxes += box.text + "\n";
        named = named || (box.text.find("不能保存文件") != std::string::npos && box.text.find(kStem) != std::string::npos &&
                          box.text.find(".DXF") != std::string::npos);
    }
    EXPECT_TRUE(named) << boxes;
}

// The grid's book cannot be written (the disk fills under it) and the
// engineer, while it is written behind the windows, clicks in another
// module's window: the item's files come back in the window that showed the
// run, and the other window keeps its own report.
TEST_F(ItemRunKilled, AGridBookThatFailsWhileAnotherWindowIsClickedShowsTheItemInItsOwnWindow) {
    G_Project.m_nSelected[7] = 1;
    CSplitterFrame* window = Window(8);
    CSplitterFrame* other = nullptr;
    for (CChildFrameBase* w : frame->Windows())
        if (w->GetDocument()->m_nModule == 7) other = dynamic_cast<CSplitterFrame*>(w);
    ASSERT_TRUE(window && other);
    QMdiArea* area = frame->MdiArea();
    area->setActiveSubWindow(window);
    ASSERT_EQ(G_pBbView, window->ReportView());
    // A grid whose book takes a moment to write.
    OnNextModal([&](QDialog& dlg) {
        for (int id : {1371, 1002}) SetField(dlg, id, "6*10");
        Click(dlg, 1170);
    });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
    kv::report::ui::FinishRtfWriteBehind();
    kv::item::WaitForKeptFilesGone();
    const Files before = ItemFiles(dir.path());
    // All of the report, though a busy machine may still be reading it in.
    const QString shown = window->ReportView()->WholeDocument()->toPlainText();
    other->ReportView()->setPlainText("the other window's report");
    kv::platform::InstallMessageService(std::make_unique<kv::test::KeepsTheItemFile>());
    std::string book;
    ASSERT_TRUE(kv::platform::ReadFileBytes(dir.path() + kStem + "_JZL.RTF", book));
    // The disk fills near the book's end. A book that has ended before the
    // click (its window showed the item's files then) is tried again.
    bool behind = false;
    // The disk stays full until the book has failed, however late that is.
    std::optional<kv::platform::WriteFailureForTesting> full;
    for (int attempt = 0; attempt < 20 && !behind; ++attempt) {
        full.reset();
        full.emplace(static_cast<long long>(book.size()) * 98 / 100, ENOSPC, ".rtf");
        OnNextModal([&](QDialog& dlg) {
            SetField(dlg, 1155, "45");
            Click(dlg, 1170);
        });
        window->findChild<QPushButton*>(QString::number(kv::cmd::kCalculate))->click();
        behind = kv::platform::FileExists(dir.path() + "." + kStem + ".kvrun");
        // The press does not wait for the book: it fails once the other window is in front.
        QTest::mousePress(other->ReportView()->viewport(), Qt::LeftButton);
        area->setActiveSubWindow(other);
        QTest::mouseRelease(other->ReportView()->viewport(), Qt::LeftButton);
        QCoreApplication::processEvents();
        if (!behind) area->setActiveSubWindow(window);
    }
    ASSERT_TRUE(behind) << "the book was never being written at the click";
    // The book fails when the disk fills under it, which on a busy machine
    // may come well after the click; the run is then undone from the event
    // loop, its record going last.
    const std::string record = dir.path() + "." + kStem + ".kvrun";
    for (int waited = 0; waited < 6000 && kv::platform::FileExists(record); ++waited) QTest::qWait(10);
    QCoreApplication::processEvents();
    full.reset();
    EXPECT_FALSE(kv::platform::FileExists(record)) << "the run was never undone";
    EXPECT_TRUE(ItemFiles(dir.path()) == before);
    EXPECT_TRUE(other->ReportView()->document()->toPlainText() == "the other window's report")
        << "the other window shows the item's report";
    EXPECT_TRUE(window->ReportView()->WholeDocument()->toPlainText() == shown)
        << "the run's window shows a report the item does not hold";
}

const KillCase kCases[] = {
    {"RoofSlab", 0, 1359, {{1103, "371"}, {1223, "25"}}, 1103, "372"},
    {"ContinuousBeam", 7, 1359, {}, 1047, "300"},
    {"GridBeam", 8, 1170, {}, 1155, "45"},
};
INSTANTIATE_TEST_SUITE_P(Members, ItemRunKilled, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.what); });

}  // namespace
