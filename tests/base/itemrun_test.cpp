// The record of an item's run: a run that commits leaves its files, one that
// ends otherwise puts the old ones back at once, and one whose program died is
// undone when the project opens (again if that was cut short too); only the
// files the record names are touched.
#include "base/itemrun.h"

#include "platform/textfile.h"
#include "support/no_write_folder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

using kv::item::RestoreInterruptedRuns;
using kv::item::RunRecord;
using kv::test::TempFolder;

// The item &KV_0001 as a first run left it, a file of the user's named after
// it, a neighbour whose stem begins the same, and a file of the project.
void OldSet(const TempFolder& dir) {
    dir.Write("&KV_0001.dat", "old data");
    dir.Write("&KV_0001_BAN.DXF", "old drawing");
    dir.Write("&KV_0001.RTF", "old report");
    dir.Write("&KV_0001 备注.docx", "the engineer's note");
    dir.Write("&KV_00010.dat", "neighbour");
    dir.Write("Kavlund.PRJ", "project");
}

// The files a run of the item writes, in the case its writer gives them.
const std::vector<std::string> kRunNames = {"&KV_0001.dat", "&KV_0001_BAN.DXF", "&KV_0001.RTF",
                                            "&KV_0001.RTF_tmp"};

// A file written as the program writes: a new file put in the old one's place.
void Replace(const TempFolder& dir, const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(kv::platform::WriteFileAtomically(dir / name, bytes));
}

// What a second run writes: every file replaced, one file more (its name in
// another case than the run's own list gives it).
void NewSet(const TempFolder& dir) {
    Replace(dir, "&KV_0001_BAN.DXF", "new drawing");
    Replace(dir, "&kv_0001.rtf_tmp", "new companion");
    Replace(dir, "&KV_0001.RTF", "new report");
    Replace(dir, "&KV_0001.dat", "new data");
}

void ExpectOld(const TempFolder& dir) {
    EXPECT_EQ(dir.List(), "&KV_0001 备注.docx &KV_0001.RTF &KV_0001.dat &KV_00010.dat &KV_0001_BAN.DXF Kavlund.PRJ");
    EXPECT_EQ(dir.Read("&KV_0001.dat"), "old data");
    EXPECT_EQ(dir.Read("&KV_0001_BAN.DXF"), "old drawing");
    EXPECT_EQ(dir.Read("&KV_0001.RTF"), "old report");
    EXPECT_EQ(dir.Read("&KV_0001 备注.docx"), "the engineer's note");
    EXPECT_EQ(dir.Read("&KV_00010.dat"), "neighbour");
}

TEST(ItemRun, ARunThatCommitsKeepsItsFilesAndNothingElse) {
    TempFolder dir;
    OldSet(dir);
    {
        RunRecord run(dir.path(), "&KV_0001", kRunNames);
        ASSERT_TRUE(run.Active());
        NewSet(dir);
        run.Commit();
    }
    EXPECT_EQ(RestoreInterruptedRuns(dir.path()), 0);
    EXPECT_EQ(dir.List(),
              "&KV_0001 备注.docx &KV_0001.RTF &KV_0001.dat &KV_00010.dat &KV_0001_BAN.DXF &kv_0001.rtf_tmp Kavlund.PRJ");
    EXPECT_EQ(dir.Read("&KV_0001.dat"), "new data");
}

// A commit leaves its kept files to go on a thread of their own; a run begun
// right after, of the same item, keeps its old files under the same names and
// gets them back whole when it does not commit.
TEST(ItemRun, ARunRightAfterACommitGetsItsOldFilesBack) {
    TempFolder dir;
    const std::string large(4u << 20, 'x');
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const std::string before = large + std::to_string(round);
        for (const char* name : {"&KV_0001.dat", "&KV_0001_BAN.DXF", "&KV_0001.RTF"}) Replace(dir, name, before);
        {
            RunRecord run(dir.path(), "&KV_0001", kRunNames);
            ASSERT_TRUE(run.Active());
            for (const char* name : {"&KV_0001.dat", "&KV_0001_BAN.DXF", "&KV_0001.RTF"}) Replace(dir, name, large);
            ASSERT_TRUE(run.Commit());
        }
        {
            RunRecord run(dir.path(), "&KV_0001", kRunNames);
            ASSERT_TRUE(run.Active());
            for (const char* name : {"&KV_0001.dat", "&KV_0001_BAN.DXF", "&KV_0001.RTF"}) Replace(dir, name, "new");
        }
        for (const char* name : {"&KV_0001.dat", "&KV_0001_BAN.DXF", "&KV_0001.RTF"})
            EXPECT_TRUE(dir.Exists(name) && dir.Read(name) == large) << name;
    }
    kv::item::WaitForKeptFilesGone();
    EXPECT_EQ(dir.List(), "&KV_0001.RTF &KV_0001.dat &KV_0001_BAN.DXF");
}

// A run that ends without its commit (a failed write, an exception) has put
// the old files back by the time it is gone; a file the engineer made
// meanwhile under the item's name stays.
TEST(ItemRun, ARunThatDoesNotCommitPutsTheOldFilesBackAtOnce) {
    TempFolder dir;
    OldSet(dir);
    try {
        RunRecord run(dir.path(), "&KV_0001", kRunNames);
        ASSERT_TRUE(run.Active());
        NewSet(dir);
        dir.Write("&KV_0001 计算草图.dwg", "drawn meanwhile");
        throw std::runtime_error("the disk is full");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(dir.Read("&KV_0001 计算草图.dwg"), "drawn meanwhile");
    std::remove((dir / "&KV_0001 计算草图.dwg").c_str());
    ExpectOld(dir);
    EXPECT_EQ(RestoreInterruptedRuns(dir.path()), 0);
    ExpectOld(dir);
}

// A pipe under a name of the run's (a folder unpacked from an archive) holds
// nothing to keep: the record is made without opening it (that would wait for
// ever), a run that writes the name commits with its file there, and a run
// undone leaves the pipe where it did not write and nothing where it did.
TEST(ItemRun, APipeUnderARunsNameIsANameWithNothingToKeep) {
    const std::string drawing = "&KV_0001_BAN.DXF";
    for (const bool writes : {true, false}) {
        for (const bool commits : {true, false}) {
            SCOPED_TRACE(std::string(writes ? "writes the name" : "leaves the name") +
                         (commits ? ", commits" : ", undone"));
            TempFolder dir;
            OldSet(dir);
            ASSERT_EQ(::unlink((dir / drawing).c_str()), 0);
            ASSERT_EQ(::mkfifo((dir / drawing).c_str(), 0644), 0);
            {
                RunRecord run(dir.path(), "&KV_0001", kRunNames);
                ASSERT_TRUE(run.Active());
                EXPECT_FALSE(run.Failure());
                if (writes) Replace(dir, drawing, "new drawing");
                Replace(dir, "&KV_0001.dat", "new data");
                if (commits) EXPECT_TRUE(run.Commit());
            }
            kv::item::WaitForKeptFilesGone();
            struct stat st{};
            const bool there = ::lstat((dir / drawing).c_str(), &st) == 0;
            if (writes && commits) {
                EXPECT_TRUE(there && S_ISREG(st.st_mode) && dir.Read(drawing) == "new drawing");
            } else if (writes) {
                EXPECT_FALSE(there);
            } else {
                EXPECT_TRUE(there && S_ISFIFO(st.st_mode));
            }
            EXPECT_EQ(dir.Read("&KV_0001.dat"), commits ? "new data" : "old data");
            EXPECT_EQ(RestoreInterruptedRuns(dir.path()), 0);
        }
    }
}

// The run learns by path which of its files could not be written: one refused
// at its opening (marked read-only) or not put in place (a full disk) refuses
// the commit and is named; any other file failing meanwhile is none of its
// business, nor is one of its own once its last file is written.
TEST(ItemRun, ACommitIsRefusedByItsOwnFilesThatFailedOnly) {
    struct Case {
        const char* what;
        const char* readOnly;  // marked read-only before the run writes
        const char* full;      // a full disk under the files whose names hold it
        bool writtenFirst;     // failed after WrittenButTheLast
        const char* unwritten; // the file the refused commit names, or none
    };
    const Case cases[] = {
        {"its drawing read-only", "&KV_0001_BAN.DXF", nullptr, false, "&KV_0001_BAN.DXF"},
        {"its drawing on a full disk", nullptr, "_ban.dxf", false, "&KV_0001_BAN.DXF"},
        {"its companion, added, on a full disk", nullptr, ".rtf_tmp", false, "&kv_0001.rtf_tmp"},
        {"another file read-only", "other.txt", nullptr, false, nullptr},
        {"another file on a full disk", nullptr, "other", false, nullptr},
        {"its drawing, once the last file is written", nullptr, "_ban.dxf", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        OldSet(dir);
        dir.Write("other.txt", "another writer's");
        if (c.readOnly) {
            ASSERT_EQ(::chmod((dir / c.readOnly).c_str(), 0444), 0);
        }
        RunRecord run(dir.path(), "&KV_0001", kRunNames);
        ASSERT_TRUE(run.Active());
        if (c.writtenFirst) {
            ASSERT_TRUE(run.WrittenButTheLast());
        }
        {
            const std::unique_ptr<kv::platform::WriteFailureForTesting> full =
                c.full ? std::make_unique<kv::platform::WriteFailureForTesting>(0, ENOSPC, c.full) : nullptr;
            for (const char* name : {"other.txt", "&KV_0001_BAN.DXF", "&kv_0001.rtf_tmp", "&KV_0001.RTF", "&KV_0001.dat"})
                (void)kv::platform::WriteFileAtomically(dir / name, "new");
        }
        const auto unwritten = run.Unwritten();
        EXPECT_EQ(run.Commit(), c.unwritten == nullptr);
        if (c.unwritten) {
            ASSERT_EQ(unwritten.size(), 1u);
            EXPECT_EQ(unwritten[0].path, dir / c.unwritten);
            EXPECT_TRUE(unwritten[0].why);
            run.Undo();
            std::remove((dir / "other.txt").c_str());
            ExpectOld(dir);
        } else {
            EXPECT_TRUE(unwritten.empty());
            EXPECT_EQ(dir.Read("&KV_0001.dat"), "new");
        }
        if (c.readOnly) ::chmod((dir / c.readOnly).c_str(), 0644);
        // The files a commit or an undo set aside go on a thread of their own.
        kv::item::WaitForKeptFilesGone();
    }
}

// A record that cannot be written: the run is told so and nothing is kept aside.
TEST(ItemRun, ARecordThatCannotBeMadeSaysWhy) {
    TempFolder dir;
    OldSet(dir);
    kv::platform::WriteFailureForTesting full(0, ENOSPC, ".kvrun");
    const RunRecord run(dir.path(), "&KV_0001", kRunNames);
    EXPECT_FALSE(run.Active());
    EXPECT_EQ(run.Failure(), std::error_code(ENOSPC, std::generic_category()));
    EXPECT_EQ(run.Path(), dir / ".&KV_0001.kvrun");
    ExpectOld(dir);
}

// The names in `folder`, sorted: the item's files and any hidden one.
std::string NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : " ") + name;
    return list;
}

// A project folder that takes no file (marked read-only, or its disk full): no
// record can be made, so the run writes nothing, and what is named is the
// folder, which the engineer can open up or clear, never a hidden name of the
// run's that no list of files shows.
TEST(ItemRun, AFolderThatTakesNoRecordIsNamed) {
    for (const kv::test::NoWriteCase& c : kv::test::kNoWriteCases) {
        SCOPED_TRACE(c.what);
        TempFolder base;
        kv::test::NoWriteFolder folder(c, base.path());
        for (const char* name : {"&KV_0001.dat", "&KV_0001_BAN.DXF", "&KV_0001.RTF"})
            ASSERT_TRUE(kv::platform::WriteFileAtomically(folder.path() + name, std::string("old ") + name));
        folder.Close();
        const std::string names = NamesIn(folder.path());
        {
            const RunRecord run(folder.path(), "&KV_0001", kRunNames);
            EXPECT_FALSE(run.Active());
            EXPECT_EQ(run.FailedPath(), folder.path());
            EXPECT_EQ(kv::platform::FailureReason(run.Failure()), c.reason);
        }
        folder.Open();
        EXPECT_EQ(NamesIn(folder.path()), names);
        EXPECT_EQ(base.Read(folder.below() + "&KV_0001_BAN.DXF"), "old &KV_0001_BAN.DXF");
    }
}

// A file of the item that the run cannot read to keep it aside (another
// user's, in a shared folder) keeps the run from starting: that file is named,
// not the folder, which takes files, nor a hidden name.
TEST(ItemRun, AnItemsFileThatCannotBeKeptIsNamed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make the file another user's and to run as that user";
    std::string linking;
    std::getline(std::ifstream("/proc/sys/fs/protected_hardlinks"), linking);
    if (linking != "1") GTEST_SKIP() << "the system lets anyone link another user's file, keeping it aside";
    constexpr uid_t kOther = 12346;
    TempFolder dir;
    OldSet(dir);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod((dir / "&KV_0001_BAN.DXF").c_str(), 0600), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kOther, kOther, kOther) != 0 ||
            ::setresuid(kOther, kOther, kOther) != 0)
            ::_exit(3);
        // A temporary folder below one closed to others (TMPDIR in root's home).
        if (::access(dir.path().c_str(), W_OK | X_OK) != 0) ::_exit(4);
        const RunRecord run(dir.path(), "&KV_0001", kRunNames);
        if (run.Active()) ::_exit(1);
        if (run.FailedPath() != dir / "&KV_0001_BAN.DXF") {
            std::fprintf(stderr, "named: %s\n", run.FailedPath().c_str());
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 4) GTEST_SKIP() << dir.path() << " lies where another user cannot reach";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the run started, 2: another path named, 3: no other user";
    ExpectOld(dir);
}

// A program killed at each step of a run; and once more while the next opening
// put the files back.
TEST(ItemRun, ARunWhoseProgramDiedIsUndoneAtTheOpening) {
    for (int step = 0; step <= 4; ++step) {
        SCOPED_TRACE(step);
        TempFolder dir;
        OldSet(dir);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RunRecord run(dir.path(), "&KV_0001", kRunNames);
            if (step >= 1) Replace(dir, "&KV_0001_BAN.DXF", "new drawing");
            if (step >= 2) Replace(dir, "&kv_0001.rtf_tmp", "new companion");
            if (step >= 3) Replace(dir, ".&KV_0001.RTF.kvnew", "new report, no pictures yet");
            if (step >= 4) Replace(dir, "&KV_0001.RTF", "new report");
            ::_exit(0);  // as a kill: the record stays
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_EQ(status, 0);
        if (step == 4) {
            // The opening before was killed after it had put one file back.
            ASSERT_EQ(std::rename((dir / ".&KV_0001.RTF.kvold").c_str(), (dir / "&KV_0001.RTF").c_str()), 0);
        }
        EXPECT_EQ(RestoreInterruptedRuns(dir.path()), 1);
        ExpectOld(dir);
        EXPECT_EQ(RestoreInterruptedRuns(dir.path()), 0);
        ExpectOld(dir);
    }
}

// The opening holds the project's lock: a record it finds was left by a run
// that ended, even where its process number is one a running program has now
// (used again, or after a reboot). Undone at once, it never undoes a later save.
TEST(ItemRun, ARecordWhoseProcessNumberIsAliveIsUndoneAndALaterSaveStays) {
    TempFolder dir;
    OldSet(dir);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RunRecord run(dir.path(), "&KV_0001", kRunNames);
        Replace(dir, "&KV_0001.dat", "data of the killed run");
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    // The record as this live program's own.
    std::string record = dir.Read(".&KV_0001.kvrun");
    const std::size_t pid = record.find('\n', record.find('\n') + 1) + 1;
    record.replace(pid, record.find('\n', pid) - pid, std::to_string(::getpid()));
    dir.Write(".&KV_0001.kvrun", record);

    EXPECT_EQ(RestoreInterruptedRuns(dir.path()), 1);
    ExpectOld(dir);
    Replace(dir, "&KV_0001.dat", "saved by the engineer");
    EXPECT_EQ(RestoreInterruptedRuns(dir.path()), 0);
    EXPECT_EQ(dir.Read("&KV_0001.dat"), "saved by the engineer");
}

// Kept copies of a run that ended but was killed before it removed them, and a
// report that never got its pictures, go; nothing of the item changes.
TEST(ItemRun, LeftoversOfARunThatEndedGo) {
    TempFolder dir;
    OldSet(dir);
    dir.Write(".&KV_0001.dat.kvold", "older data");
    dir.Write(".&KV_0001.RTF.kvnew", "report without pictures");
    EXPECT_EQ(RestoreInterruptedRuns(dir.path()), 0);
    ExpectOld(dir);
}

// A record that is damaged, or names what no run of the item writes, never
// removes or replaces a file outside the project folder or a hidden one.
TEST(ItemRun, ARecordNeverReachesOutsideTheFolder) {
    const std::string records[] = {
        "KVRUN\nhost\n1\nA ../outside\nK ../outside\n",
        "KVRUN\nhost\n1\nA ../../outside\n",
        "KVRUN\nhost\n1\nA sub/../../outside\n",
        "KVRUN\nhost\n1\nA .\nA ..\nK ..\nK .outside\n",
        "KVRUN\nhost\n1\nA /tmp\n",
        std::string("KVRUN\nhost\nx\nA ..\0../outside\n", 27),
        "KVRU",
        "",
        "\xEF\xBB\xBFKVRUN\n\n\n\n\n",
    };
    for (const std::string& record : records) {
        SCOPED_TRACE(record);
        TempFolder top;
        top.Write("outside", "keep");
        top.Write(".outside.kvold", "not this");
        top.Write("p/Kavlund.PRJ", "project");
        top.Write("p/.&KV_0001.kvrun", record);
        RestoreInterruptedRuns(top / "p/");
        EXPECT_EQ(top.Read("outside"), "keep");
        EXPECT_EQ(top.Read(".outside.kvold"), "not this");
        EXPECT_EQ(top.Read("p/Kavlund.PRJ"), "project");
        EXPECT_FALSE(top.Exists("p/.&KV_0001.kvrun"));
    }
}

// A project folder received from someone else, its record crafted to reach
// out: every name that leaves the folder (by either separator, a step up, an
// absolute path, a drive) is no name, and a link the record names goes as a
// link, whatever it points to. The opening still undoes what the record names
// inside: the added report goes and the kept data comes back.
TEST(ItemRun, ARecordFromAnotherFolderTouchesNothingOutsideItsProject) {
    struct Escape {
        const char* what;
        const char* lines;
    };
    const Escape escapes[] = {
        {"backslash", "A \\..\\victim.rtf\nK \\..\\victim.rtf\n"},
        {"backslash, no leading one", "A &KV_0001\\..\\..\\victim.rtf\n"},
        {"subfolder and steps up", "W sub\\..\\..\\x\nA sub\\..\\..\\victim.rtf\nW sub/../../x\n"},
        {"deeper than the top", "A \\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\victim.rtf\n"},
        {"absolute", "A TOP/victim.rtf\nW TOP/x\nA TOPBACK\\victim.rtf\n"},
        {"colon", "A C:\\victim.rtf\nA C:..\\victim.rtf\nW C:x\n"},
        {"link to a file outside", "A &KV_0001_L.RTF\nW LINK\n"},
        {"link to a folder outside", "A &KV_0001_D.DXF\nW LINKDIR\n"},
        {"kept name that is a link", "K &KV_0001_K.DXF\n"},
    };
    for (const Escape& escape : escapes) {
        SCOPED_TRACE(escape.what);
        TempFolder top;
        top.Write("victim.rtf", "the user's report");
        top.Write("x", "the user's file");
        top.Write("outside/&KV_0001.RTF", "another project's report");
        top.Write("p/Kavlund.PRJ", "project");
        top.Write("p/sub/keep", "in a subfolder");
        // A run that added the report and replaced the item file.
        top.Write("p/&KV_0001.RTF", "added by the run");
        top.Write("p/&KV_0001.dat", "new data");
        top.Write("p/.&KV_0001.dat.kvold", "old data");
        ASSERT_EQ(::symlink((top / "victim.rtf").c_str(), (top / "p/&KV_0001_L.RTF").c_str()), 0);
        ASSERT_EQ(::symlink((top / "x").c_str(), (top / "p/LINK").c_str()), 0);
        ASSERT_EQ(::symlink((top / "outside").c_str(), (top / "p/&KV_0001_D.DXF").c_str()), 0);
        ASSERT_EQ(::symlink((top / "outside").c_str(), (top / "p/LINKDIR").c_str()), 0);
        ASSERT_EQ(::symlink((top / "victim.rtf").c_str(), (top / "p/.&KV_0001_K.DXF.kvold").c_str()), 0);
        std::string lines = escape.lines;
        for (std::size_t at; (at = lines.find("TOPBACK")) != std::string::npos;) {
            std::string back = top.path();
            for (char& ch : back)
                if (ch == '/') ch = '\\';
            lines.replace(at, 7, back);
        }
        for (std::size_t at; (at = lines.find("TOP/")) != std::string::npos;) lines.replace(at, 4, top.path());
        top.Write("p/.&KV_0001.kvrun", "KVRUN\nhost\n1\nK &KV_0001.dat\nA &KV_0001.RTF\n" + lines);

        EXPECT_EQ(RestoreInterruptedRuns(top / "p/"), 1);
        EXPECT_EQ(top.Read("victim.rtf"), "the user's report");
        EXPECT_EQ(top.Read("x"), "the user's file");
        EXPECT_EQ(top.Read("outside/&KV_0001.RTF"), "another project's report");
        EXPECT_EQ(top.List(), "outside p victim.rtf x");
        EXPECT_EQ(top.Read("p/sub/keep"), "in a subfolder");
        EXPECT_EQ(top.Read("p/Kavlund.PRJ"), "project");
        EXPECT_EQ(top.Read("p/&KV_0001.dat"), "old data");
        EXPECT_FALSE(top.Exists("p/&KV_0001.RTF"));
        EXPECT_FALSE(top.Exists("p/.&KV_0001.kvrun"));
        struct stat st{};
        // The links the record names are gone as links; the kept one never
        // takes the item's name.
        const bool named = std::string(escape.lines).find("_L.RTF") != std::string::npos;
        EXPECT_EQ(::lstat((top / "p/&KV_0001_L.RTF").c_str(), &st) == 0, !named);
        EXPECT_NE(::lstat((top / "p/&KV_0001_K.DXF").c_str(), &st), 0);
        if (std::string(escape.lines).find("K &KV_0001_K.DXF") != std::string::npos) {
            EXPECT_NE(::lstat((top / "p/.&KV_0001_K.DXF.kvold").c_str(), &st), 0);
        }
        if (std::string(escape.lines).find("_D.DXF") != std::string::npos) {
            EXPECT_NE(::lstat((top / "p/&KV_0001_D.DXF").c_str(), &st), 0);
        }
    }
}

// A project folder received from someone else may hold links under the hidden
// names a run keeps its record and its kept files by; the opening leaves them
// (they are no files). A run of the item writes through none of them: the file
// a link points to keeps its bytes, and a link to no file makes none.
TEST(ItemRun, ARunWritesThroughNoLinkUnderItsHiddenNames) {
    for (const char* hidden : {".&KV_0001.kvrun", ".&KV_0001.dat.kvold"}) {
        for (const bool there : {true, false}) {
            for (const bool commits : {true, false}) {
                SCOPED_TRACE(std::string(hidden) + (there ? ", to a file" : ", to no file") +
                             (commits ? ", committed" : ", undone"));
                TempFolder top;
                if (there) top.Write("victim.rtf", "the user's report");
                top.Write("p/&KV_0001.dat", "old data");
                ASSERT_EQ(::symlink((top / "victim.rtf").c_str(), (top / "p/" + hidden).c_str()), 0);
                RestoreInterruptedRuns(top / "p/");
                {
                    RunRecord run(top / "p/", "&KV_0001", kRunNames);
                    if (run.Active()) {
                        Replace(top, "p/&KV_0001.dat", "new data");
                        if (commits) run.Commit();
                    }
                }
                kv::item::WaitForKeptFilesGone();
                if (there)
                    EXPECT_EQ(top.Read("victim.rtf"), "the user's report");
                else
                    EXPECT_FALSE(top.Exists("victim.rtf")) << "a file made outside the project";
                EXPECT_EQ(top.List(), there ? "p victim.rtf" : "p");
            }
        }
    }
}

// A folder under a hidden name a run keeps a file by (left in a project folder
// from elsewhere; the opening leaves folders alone): the run either keeps its
// file aside all the same, or does not start and names that folder, never a
// record that is not there, so the engineer can find what stands in the way.
TEST(ItemRun, AFolderUnderAKeptNameIsNamedWhenTheRunCannotStart) {
    TempFolder dir;
    OldSet(dir);
    dir.Write(".&KV_0001.dat.kvold/x", "");
    RestoreInterruptedRuns(dir.path());
    RunRecord run(dir.path(), "&KV_0001", kRunNames);
    if (!run.Active()) {
        EXPECT_EQ(run.FailedPath(), dir / ".&KV_0001.dat.kvold");
        EXPECT_FALSE(dir.Exists(".&KV_0001.kvrun"));
    }
}

// A record under a name no item has (left by hand, a bad copy) puts back
// nothing: a short "stem" would take the project's own files for the item's.
TEST(ItemRun, ARecordOfNoItemTakesNoFile) {
    for (const char* stem : {"K", "Kavlund", "G", "", "&KV_0001x"}) {
        SCOPED_TRACE(stem);
        TempFolder dir;
        OldSet(dir);
        dir.Write("GCXX.BOX", "box");
        dir.Write(std::string(".") + stem + ".kvrun", "KVRUN\nhost\n1\n");
        EXPECT_EQ(RestoreInterruptedRuns(dir.path()), 0);
        EXPECT_EQ(dir.List(),
                  "&KV_0001 备注.docx &KV_0001.RTF &KV_0001.dat &KV_00010.dat &KV_0001_BAN.DXF GCXX.BOX Kavlund.PRJ");
    }
}

// What a run adds are files named by its stem, and known work files: a record
// naming the project's own files, another item's, or a drawing of no item's
// ("1.DXF") as added or as work files leaves them.
TEST(ItemRun, ARecordTakesNoProjectFileForAnAddedOne) {
    TempFolder dir;
    OldSet(dir);
    dir.Write("GCXX.BOX", "box");
    dir.Write(".&KV_0001.kvrun",
              "KVRUN\nhost\n1\nK &KV_0001.dat\nK &KV_0001_BAN.DXF\nK &KV_0001.RTF\n"
              "A Kavlund.PRJ\nA GCXX.BOX\nA &KV_00010.dat\nA 1.DXF\n"
              "W kavlund.prj\nW GCXX.BOX\nW &kv_00010.dat\nW ../outside\nW YS.FB\n");
    dir.Write("1.DXF", "a drawing of no item's");
    dir.Write("YS.FB", "the run's work file");
    EXPECT_EQ(RestoreInterruptedRuns(dir.path()), 1);
    EXPECT_EQ(dir.List(),
              "&KV_0001 备注.docx &KV_0001.RTF &KV_0001.dat &KV_00010.dat &KV_0001_BAN.DXF 1.DXF GCXX.BOX Kavlund.PRJ");
}

TEST(ItemRun, AnUnfinishedFileIsHiddenBesideItsName) {
    EXPECT_EQ(kv::item::UnfinishedName("/p/&KV_0001.RTF"), "/p/.&KV_0001.RTF.kvnew");
    EXPECT_EQ(kv::item::UnfinishedName("&KV_0001.RTF"), ".&KV_0001.RTF.kvnew");
}

}  // namespace

namespace {

// A record comes with a folder from anyone: what it may take away is what a
// run of its item adds, never the project's combined report, its settings, an
// engineer's own files (one named after the item too) or another item's report
// and drawings.
TEST(ItemRun, ARecordTakesNoFileOfTheProjectThatNoRunOfItsItemAdds) {
    const struct {
        const char* name;
        const char* bytes;
    } kept[] = {
        {"BaoBiao.RTF", "the project's combined report, edited"},
        {"KV.INI", "the project's settings"},
        {"计算说明.txt", "the engineer's notes"},
        {"&KV_0002.RTF", "another item's report"},
        {"&KV_0002_BAN.DXF", "another item's drawing"},
        {"&KV_0002.dat", "another item's data"},
        {"&KV_0001 说明.docx", "the engineer's note named after the item"},
    };
    for (const char* line : {"A", "W"}) {
        SCOPED_TRACE(line);
        TempFolder dir;
        OldSet(dir);
        std::string record = "KVRUN\nhost\n1\nK &KV_0001.dat\n";
        for (const auto& file : kept) {
            dir.Write(file.name, file.bytes);
            record += std::string(line) + " " + file.name + "\n";
        }
        dir.Write(".&KV_0001.kvrun", record);
        EXPECT_EQ(RestoreInterruptedRuns(dir.path()), 1);
        for (const auto& file : kept) {
            SCOPED_TRACE(file.name);
            EXPECT_EQ(dir.Read(file.name), file.bytes);
        }
    }
}

}  // namespace
