#include "platform/textfile.h"

#include "platform/codec.h"
#include "platform/parallel.h"
#include "platform/paths.h"
#include "platform/sharedfolder.h"

#include "support/folder_names.h"
#include "support/read_only_folder.h"
#include "support/temp_folder.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <tuple>
#include <vector>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kv::platform;

namespace {

std::string ReadAll(std::FILE* f) {
    std::string out;
    char buf[100];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    return out;
}

TEST(TextFile, TextIsGbkOnDiskAndUtf8InTheProgram) {
    kv::test::TempFolder dir;
    std::FILE* f = OpenFile(dir / "a.dat", "wt");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "%s\n%d,%f\n", "地下室顶板", 3, 1.5);
    ASSERT_EQ(CommitFile(f), 0);
    EXPECT_EQ(dir.Read("a.dat"), "\xB5\xD8\xCF\xC2\xCA\xD2\xB6\xA5\xB0\xE5\n3,1.500000\n");

    f = OpenFile(dir / "a.dat", "rt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), "地下室顶板\n3,1.500000\n");
    std::fclose(f);
}

TEST(TextFile, CrLfLineEndsReadLikeLfOnes) {
    kv::test::TempFolder dir;
    dir.Write("crlf.dat", "KV_MKQ_V30\r\n\xB5\xD8\r\n1,2\r\n");
    dir.Write("lf.dat", "KV_MKQ_V30\n\xB5\xD8\n1,2\n");
    std::FILE* a = OpenFile(dir / "crlf.dat", "r");
    std::FILE* b = OpenFile(dir / "lf.dat", "r");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(ReadAll(a), ReadAll(b));
    std::fclose(a);
    std::fclose(b);
}

TEST(TextFile, CharactersSplitAcrossReadBuffersComeThroughWhole) {
    kv::test::TempFolder dir;
    // An odd number of ASCII bytes first, so GBK pairs straddle every 8 KiB and
    // 64 KiB read, and a CR LF pair at a buffer edge too.
    std::string gbk = "x";
    std::string utf8 = "x";
    for (int i = 0; i < 70000; ++i) {
        gbk += "\xB5\xD8";
        utf8 += "地";
        if (i % 1000 == 0) {
            gbk += "\r\n";
            utf8 += "\n";
        }
    }
    dir.Write("long.txt", gbk);
    std::FILE* f = OpenFile(dir / "long.txt", "rt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), utf8);
    std::fclose(f);
}

TEST(TextFile, BadBytesDecodeAlikeThroughStreamsAndWholeReads) {
    kv::test::TempFolder dir;
    const std::string mark = "\xEF\xBF\xBD";
    struct Case { std::string gbk, utf8; } cases[] = {
        // a bad byte is marked alone: the good character after it stays
        {"\xF9\xB2\xD4", mark + "苍"},
        {"\xFF\xB2\xD4\xB5\xD8", mark + "苍地"},
        {"\xFF" "a\r\n", mark + "a\n"},
        {"\xB2\xD4\xF9\r\n\xF9", "苍" + mark + "\n" + mark},
        // a lead byte cut by the end of the file
        {"\xB5\xD8\xB5", "地" + mark},
        // plain ASCII, its CR LF pair across a buffer edge
        {"a\r\nb", "a\nb"},
        {"a\r\n\xB5\xD8", "a\n地"},
    };
    for (const auto& c : cases) {
        if (c.gbk.find('\r') == std::string::npos) {
            EXPECT_EQ(GbkToUtf8Lossy(c.gbk), c.utf8);
        }
        // the same bytes at the start, and straddling the stream's read buffers
        for (std::size_t pad : {0, 8190, 8191, 8192, 65534, 65535, 65536}) {
            const std::string padding(pad, 'x');
            dir.Write("t.txt", padding + c.gbk);
            std::string whole;
            ASSERT_TRUE(ReadTextFile(dir / "t.txt", whole));
            EXPECT_EQ(whole, padding + c.utf8) << "whole file, " << pad;
            std::FILE* f = OpenFile(dir / "t.txt", "rt");
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(ReadAll(f), padding + c.utf8) << "stream, " << pad;
            std::fclose(f);
        }
    }
}

TEST(TextFile, RewindAndTellCountTheTextTheProgramSees) {
    kv::test::TempFolder dir;
    dir.Write("t.txt", "\xB5\xD8\r\nab\r\n");
    std::FILE* f = OpenFile(dir / "t.txt", "rt");
    ASSERT_NE(f, nullptr);
    char line[32];
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "地\n");
    EXPECT_EQ(std::ftell(f), 4);
    std::rewind(f);
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "地\n");
    std::fclose(f);
}

TEST(TextFile, AFileIsReplacedOnlyWhenItsNewContentIsComplete) {
    kv::test::TempFolder dir;
    dir.Write("&KV_0001.DAT", "old\n");
    std::FILE* f = OpenFile(dir / "&KV_0001.dat", "wt");
    ASSERT_NE(f, nullptr);
    std::fputs("new\n", f);
    std::fflush(f);
    // While the file is being written the user's file is untouched.
    EXPECT_EQ(dir.Read("&KV_0001.DAT"), "old\n");
    ASSERT_EQ(CommitFile(f), 0);
    // Written under the existing name's spelling; no second file, no temporary left.
    EXPECT_EQ(dir.List(), "&KV_0001.DAT");
    EXPECT_EQ(dir.Read("&KV_0001.DAT"), "new\n");
}

// A close is the C library's: nothing leaves it by an exception (the stream
// would never be freed). Memory that runs out once the file is in place (a
// reader told of it cannot start) leaves the file written, and says so.
TEST(TextFile, AFileInPlaceIsWrittenThoughWhatFollowsItsPlacingRunsOutOfMemory) {
    kv::test::TempFolder dir;
    dir.Write("JZL.TXT", "old\n");
    OnFilePlaced([](const std::string&, kv::platform::LargeText*) { throw std::bad_alloc(); });
    for (const char* mode : {"wt", "wb"}) {
        SCOPED_TRACE(mode);
        std::FILE* f = OpenFile(dir / "JZL.TXT", mode);
        ASSERT_NE(f, nullptr);
        std::fputs("new\n", f);
        int committed = EOF;
        EXPECT_NO_THROW(committed = CommitFile(f));
        EXPECT_EQ(committed, 0);
        EXPECT_EQ(dir.Read("JZL.TXT"), "new\n");
        EXPECT_EQ(dir.List(), "JZL.TXT") << "no temporary left";
        dir.Write("JZL.TXT", "old\n");
    }
    OnFilePlaced(nullptr);
}

// A reader may start on a file as soon as it stands whole under its name: it is
// told then, with the name as written, of every file put in place, and of no
// write that failed, no file added to in place, nothing once it has stopped.
// A text stream hands over its text as written (UTF-8, the file holding GBK).
TEST(TextFile, AFileIsToldOfOnceItStandsWholeUnderItsName) {
    kv::test::TempFolder dir;
    dir.Write("&KV_0001.DAT", "old\n");
    dir.Write("log.txt", "first\n");
    // The path, its bytes then, and the text handed over ("-": none).
    std::vector<std::tuple<std::string, std::string, std::string>> told;
    OnFilePlaced([&](const std::string& path, kv::platform::LargeText* text) {
        std::string bytes;
        ReadFileBytes(path, bytes);
        told.emplace_back(path, bytes, text ? std::string(text->begin(), text->end()) : "-");
    });
    const auto write = [](const std::string& path, const char* mode, const char* text) {
        std::FILE* f = OpenFile(path, mode);
        if (!f) return EOF;
        std::fputs(text, f);
        return CommitFile(f);
    };
    EXPECT_EQ(write(dir / "&KV_0001.dat", "wt", "new\n"), 0);
    EXPECT_EQ(write(dir / "JZL.TXT", "wb", "report\n"), 0);
    EXPECT_EQ(write(dir / "log.txt", "at", "second\n"), 0);
    EXPECT_EQ(write(dir / "JZL.OUT", "wt", "梁号 1\n弯矩\n"), 0);
    {
        const WriteFailureForTesting full(2, ENOSPC);
        EXPECT_EQ(write(dir / "JZL.TXT", "wt", "cut short\n"), EOF);
    }
    OnFilePlaced(nullptr);
    EXPECT_EQ(write(dir / "JZL.TXT", "wt", "again\n"), 0);
    const std::vector<std::tuple<std::string, std::string, std::string>> expected{
        {dir / "&KV_0001.DAT", "new\n", "new\n"},
        {dir / "JZL.TXT", "report\n", "-"},
        {dir / "JZL.OUT", Utf8ToGbkLossy("梁号 1\n弯矩\n"), "梁号 1\n弯矩\n"}};
    EXPECT_EQ(told, expected);
}

TEST(TextFile, BinaryModesPassBytesThrough) {
    kv::test::TempFolder dir;
    std::string bytes("\xB5\r\n\x00\xFF", 5);
    // A work file is replaced whole the same way, under the existing spelling.
    for (auto write : {WriteFileAtomically, WriteWorkFile}) {
        dir.Write("B.BIN", "old bytes");
        ASSERT_TRUE(write(dir / "b.bin", bytes));
        EXPECT_EQ(dir.List(), "B.BIN");
        std::FILE* f = OpenFile(dir / "B.BIN", "rb");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(ReadAll(f), bytes);
        std::fclose(f);
    }
}

TEST(TextFile, AppendingAddsToTheEnd) {
    kv::test::TempFolder dir;
    dir.Write("log.txt", "a\n");
    std::FILE* f = OpenFile(dir / "log.txt", "at");
    ASSERT_NE(f, nullptr);
    std::fputs("地\n", f);
    std::fclose(f);
    EXPECT_EQ(dir.Read("log.txt"), "a\n\xB5\xD8\n");
}

TEST(TextFile, MissingFilesAndFoldersGiveNoStream) {
    kv::test::TempFolder dir;
    EXPECT_EQ(OpenFile(dir / "none.dat", "rt"), nullptr);
    EXPECT_EQ(OpenFile(dir / "no/such/folder/x.dat", "wt"), nullptr);
    EXPECT_EQ(OpenFile(dir / "x.dat", "q"), nullptr);
    EXPECT_EQ(dir.List(), "");
}

TEST(TextFile, WholeTextFilesConvertBothWays) {
    kv::test::TempFolder dir;
    ASSERT_TRUE(WriteTextFile(dir / "t.txt", "工程名称\n"));
    EXPECT_EQ(dir.Read("t.txt"), "\xB9\xA4\xB3\xCC\xC3\xFB\xB3\xC6\n");
    dir.Write("w.txt", "\xB9\xA4\r\n\xFF");
    std::string text;
    std::size_t replaced = 0;
    ASSERT_TRUE(ReadTextFile(dir / "w.txt", text, &replaced));
    EXPECT_EQ(text, "工\n\xEF\xBF\xBD");
    EXPECT_EQ(replaced, 1u);
}

TEST(TextFile, WholeFileReadsTakeRegularFilesWithinTheLimitOnly) {
    kv::test::TempFolder dir;
    // A name where a data file is expected may be a device that never ends, a
    // pipe nobody writes to, or a file too big to hold: each is refused at once.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    dir.Write("folder/x", "x");
    {
        std::FILE* big = std::fopen((dir / "big.dat").c_str(), "wb");
        ASSERT_NE(big, nullptr);
        ASSERT_EQ(::ftruncate(::fileno(big), static_cast<off_t>(kWholeFileMaxBytes) + 1), 0);  // sparse
        std::fclose(big);
    }
    for (std::string path : {std::string("/dev/zero"), dir / "pipe", dir / "folder", dir / "big.dat"}) {
        std::string bytes = "old";
        EXPECT_FALSE(ReadFileBytes(path, bytes)) << path;
        EXPECT_EQ(bytes, "") << path;
        std::string text;
        EXPECT_FALSE(ReadTextFile(path, text)) << path;
    }
    errno = 0;
    std::string bytes;
    EXPECT_FALSE(ReadFileBytes(dir / "big.dat", bytes));
    EXPECT_EQ(errno, EFBIG);

    // A caller may hold its files to less; the limit itself is still read.
    dir.Write("four", "abcd");
    dir.Write("five", "abcde");
    EXPECT_TRUE(ReadFileBytes(dir / "four", bytes, 4));
    EXPECT_EQ(bytes, "abcd");
    EXPECT_FALSE(ReadFileBytes(dir / "five", bytes, 4));
}

TEST(TextFile, AWriterCanGoBackAndPatchWhatItWrote) {
    // A count line written as a placeholder first and rewritten once the count is
    // known, in text and in binary files; the text also holds GBK characters.
    struct Case {
        const char* mode;
        const char* expected;
    };
    const Case cases[] = {
        {"wt", "00000002\n\xB5\xD8,1\n\xB5\xD8,2\n"},
        {"wb", "00000002\n地,1\n地,2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        kv::test::TempFolder dir;
        std::FILE* f = OpenFile(dir / "YS.FB", c.mode);
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "%08d\n", 0);
        long afterCount = std::ftell(f);
        EXPECT_EQ(afterCount, 9);
        std::fprintf(f, "地,1\n地,2\n");
        EXPECT_EQ(std::ftell(f), 9 + 2 * 6);
        ASSERT_EQ(std::fseek(f, 0, SEEK_SET), 0);
        std::fprintf(f, "%08d\n", 2);
        // Room asked for while the patch is still in the stream's buffer and the
        // place is behind the end: neither the text nor the place changes.
        ReserveText(f, 1u << 20);
        EXPECT_EQ(std::ftell(f), afterCount);
        ASSERT_EQ(CommitFile(f), 0);
        EXPECT_EQ(dir.Read("YS.FB"), c.expected);
    }
}

TEST(TextFile, AnUpdateTextStreamIsGbkOnDiskAndReadsBackWhatWasWritten) {
    kv::test::TempFolder dir;
    std::FILE* f = OpenFile(dir / "log.txt", "w+");
    ASSERT_NE(f, nullptr);
    std::fputs("迭代次数 = 3\n", f);
    std::rewind(f);
    char line[64];
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "迭代次数 = 3\n");
    ASSERT_EQ(CommitFile(f), 0);
    std::string expected;
    ASSERT_TRUE(kv::platform::Utf8ToGbk("迭代次数 = 3\n", expected));
    EXPECT_EQ(dir.Read("log.txt"), expected);
}

TEST(TextFile, ReadingGoesBackToARememberedPlace) {
    kv::test::TempFolder dir;
    std::string gbk, utf8;
    for (int i = 0; i < 3000; ++i) {
        gbk += "\xB5\xD8" + std::to_string(i) + "\r\n";
        utf8 += "地" + std::to_string(i) + "\n";
    }
    dir.Write("big.txt", gbk);
    std::FILE* f = OpenFile(dir / "big.txt", "rt");
    ASSERT_NE(f, nullptr);
    char line[64];
    for (int i = 0; i < 1500; ++i) ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    long mark = std::ftell(f);
    EXPECT_EQ(static_cast<std::size_t>(mark), utf8.find("地1500\n"));
    while (std::fgets(line, sizeof line, f)) {
    }
    ASSERT_EQ(std::fseek(f, mark, SEEK_SET), 0);
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "地1500\n");
    ASSERT_EQ(std::fseek(f, 0, SEEK_END), 0);
    EXPECT_EQ(static_cast<std::size_t>(std::ftell(f)), utf8.size());
    std::fclose(f);
}

TEST(TextFile, AFolderIsNoFileToReadOrReplace) {
    kv::test::TempFolder dir;
    dir.Write("JS/keep", "x");
    const char* modes[] = {"rt", "rb", "wt", "wb", "w+"};
    for (const char* mode : modes) {
        errno = 0;
        EXPECT_EQ(OpenFile(dir / "js", mode), nullptr) << mode;
        EXPECT_EQ(errno, EISDIR) << mode;
    }
    EXPECT_EQ(dir.List(), "JS");
    EXPECT_EQ(dir.Read("JS/keep"), "x");
}

TEST(TextFile, ALongTextKeepsEveryCharacterWhole) {
    kv::test::TempFolder dir;
    std::string utf8 = "x", gbk = "x";  // odd, so characters straddle every piece
    for (int i = 0; i < 50000; ++i) {
        utf8 += "地";
        gbk += "\xB5\xD8";
    }
    std::FILE* f = OpenFile(dir / "long.txt", "wt");
    ASSERT_NE(f, nullptr);
    std::fputs(utf8.c_str(), f);
    ASSERT_EQ(CommitFile(f), 0);
    EXPECT_EQ(dir.Read("long.txt"), gbk);
}

TEST(TextFile, ATextOfMegabytesIsConvertedAsAWholeWouldBe) {
    // Written in pieces converted side by side: characters, characters GBK
    // lacks and bad sequences lie everywhere, so some stand at every cut, and a
    // line with no end runs past the size of a piece.
    std::string line = "地基 ×2 \xF0" "a\xE5\x9C" "b \xFF\xC3 梁\xF0\x9F\x98\x80 \xEE\x80\x80,1.5\n";
    std::string utf8;
    while (utf8.size() < (5u << 20)) utf8 += line;
    utf8 += std::string(3u << 20, '-') + "地";
    const std::string gbk = Utf8ToGbkLossy(utf8);
    SetWorkerThreads(4);
    kv::test::TempFolder dir;
    std::FILE* f = OpenFile(dir / "big.txt", "wt");
    ASSERT_NE(f, nullptr);
    std::fwrite(utf8.data(), 1, utf8.size(), f);
    const int committed = CommitFile(f);
    SetWorkerThreads(0);
    ASSERT_EQ(committed, 0);
    const std::string written = dir.Read("big.txt");
    EXPECT_EQ(written.size(), gbk.size());
    EXPECT_TRUE(written == gbk);
}

TEST(TextFile, TheEndIsFoundWhateverHasBeenReadSoFar) {
    // Unbuffered, the stream asks for one byte at a time; the last character (a
    // lead byte without its trail) decodes to three bytes.
    kv::test::TempFolder dir;
    dir.Write("t.txt", "ab\xB5");
    std::FILE* f = OpenFile(dir / "t.txt", "rt");
    ASSERT_NE(f, nullptr);
    std::setvbuf(f, nullptr, _IONBF, 0);
    for (int i = 0; i < 3; ++i) ASSERT_NE(std::fgetc(f), EOF);
    ASSERT_EQ(std::fseek(f, 0, SEEK_END), 0);
    EXPECT_EQ(std::ftell(f), 5);
    EXPECT_EQ(std::fgetc(f), EOF);
    std::fclose(f);
}

TEST(TextFile, AReadOnlyFileIsNotReplaced) {
    kv::test::TempFolder dir;
    dir.Write("&KV_0001.DAT", "old\n");
    ASSERT_EQ(::chmod((dir / "&KV_0001.DAT").c_str(), 0444), 0);
    for (const char* mode : {"wt", "wb", "w+"}) {
        errno = 0;
        EXPECT_EQ(OpenFile(dir / "&kv_0001.dat", mode), nullptr) << mode;
        EXPECT_EQ(errno, EACCES) << mode;
    }
    EXPECT_FALSE(WriteTextFile(dir / "&KV_0001.DAT", "new\n"));
    EXPECT_EQ(dir.Read("&KV_0001.DAT"), "old\n");
    EXPECT_EQ(dir.List(), "&KV_0001.DAT");
}

TEST(TextFile, AFileOpenedByABareNameLandsWhereItWasOpened) {
    // The current folder changes (a project is opened) while a file is being written.
    kv::test::TempFolder first, second;
    first.MakeCurrent();
    std::FILE* f = OpenFile("Message.Box", "wt");
    ASSERT_NE(f, nullptr);
    second.MakeCurrent();
    std::fputs("计算完成\n", f);
    ASSERT_EQ(CommitFile(f), 0);
    EXPECT_EQ(first.List(), "Message.Box");
    EXPECT_EQ(second.List(), "");
}

TEST(TextFile, WritingThroughALinkReplacesTheFileItPointsTo) {
    // The file linked to may not be there yet: writing makes it.
    for (bool relative : {false, true}) {
        for (bool exists : {true, false}) {
            SCOPED_TRACE(std::string(relative ? "relative" : "absolute") + (exists ? ", exists" : ", missing"));
            kv::test::TempFolder dir;
            dir.Write("shared/keep", "");
            if (exists) dir.Write("shared/KV.INI", "old\n");
            const std::string to = relative ? "shared/../shared/KV.INI" : dir / "shared/KV.INI";
            ASSERT_EQ(::symlink(to.c_str(), (dir / "KV.INI").c_str()), 0);
            ASSERT_TRUE(WriteTextFile(dir / "kv.ini", "new\n"));
            struct stat st;
            ASSERT_EQ(::lstat((dir / "KV.INI").c_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode));
            EXPECT_EQ(dir.Read("shared/KV.INI"), "new\n");
            EXPECT_EQ(dir.List(), "KV.INI shared");
        }
    }
    // Links that go round in a circle name no file.
    kv::test::TempFolder dir;
    ASSERT_EQ(::symlink("B.INI", (dir / "A.INI").c_str()), 0);
    ASSERT_EQ(::symlink("A.INI", (dir / "B.INI").c_str()), 0);
    errno = 0;
    EXPECT_EQ(OpenFile(dir / "A.INI", "wt"), nullptr);
    EXPECT_EQ(errno, ELOOP);
    EXPECT_EQ(dir.List(), "A.INI B.INI");
}

// The folder the program works in (the open project's), and the folder of a
// run's watched files, are the project's own: a link under one of their names
// (a folder received from someone else), or a second name of a file elsewhere,
// is never written through, by any mode, also when it turns up after the file
// was opened. The name ends as a file of its own; the file elsewhere keeps its
// bytes, and a link to no file makes none.
TEST(TextFile, ANameOfTheProjectsOwnIsWrittenThroughNoLinkOrSecondName) {
    enum Kind { kLink, kLinkToNothing, kSecondName };
    struct Case {
        const char* mode;
        Kind kind;
        const char* expected;  // the project's file afterwards
    };
    const Case cases[] = {
        {"wt", kLink, "new\n"},           {"wt", kLinkToNothing, "new\n"}, {"wt", kSecondName, "new\n"},
        {"wb", kLink, "new\n"},           {"ab", kLink, "old\nnew\n"},    {"ab", kLinkToNothing, "new\n"},
        {"ab", kSecondName, "old\nnew\n"}, {"at", kSecondName, "old\nnew\n"}, {"rb+", kLink, "new\n"},
        {"rb+", kSecondName, "new\n"},     {"rb+", kLinkToNothing, "new\n"}, {"w+b", kSecondName, "new\n"},
    };
    for (const bool watched : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.mode) + (c.kind == kLink ? ", a link" : c.kind == kLinkToNothing ? ", a link to no file" : ", a second name") +
                         (watched ? ", a run's watched folder" : ", the current folder"));
            kv::test::TempFolder elsewhere, project;
            if (c.kind != kLinkToNothing) elsewhere.Write("victim", "old\n");
            if (c.kind == kSecondName)
                ASSERT_EQ(::link((elsewhere / "victim").c_str(), (project / "FORCE.FB").c_str()), 0);
            else
                ASSERT_EQ(::symlink((elsewhere / "victim").c_str(), (project / "FORCE.FB").c_str()), 0);
            std::unique_ptr<WatchedFiles> watch;
            if (watched)
                watch = std::make_unique<WatchedFiles>(std::vector<std::string>{project / "OTHER.DAT"});
            else
                project.MakeCurrent();
            const std::string name = watched ? project / "FORCE.FB" : "FORCE.FB";
            std::FILE* f = OpenFile(name, c.mode);
            ASSERT_NE(f, nullptr) << std::strerror(errno);
            ASSERT_GE(std::fputs("new\n", f), 0);
            EXPECT_EQ(CommitFile(f), 0) << std::strerror(errno);
            struct stat st{};
            ASSERT_EQ(::lstat((project / "FORCE.FB").c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode) && st.st_nlink == 1) << "still a link or a second name";
            EXPECT_EQ(project.Read("FORCE.FB"), c.expected);
            if (c.kind == kLinkToNothing)
                EXPECT_FALSE(elsewhere.Exists("victim")) << "a file made outside the project";
            else
                EXPECT_EQ(elsewhere.Read("victim"), "old\n");
        }
    }
}

// A second name of a file elsewhere may take a project's name between the
// look that makes the name a file of its own and the opening (another program
// in the folder while a grid runs). An update stream writes nothing through it:
// the file elsewhere keeps every byte, also for a mode that empties the file
// it opens.
TEST(TextFile, ASecondNameMadeAfterTheLookIsNotEmptiedByAnUpdateStream) {
    for (const char* mode : {"wb+", "rb+", "ab+", "ab"}) {
        SCOPED_TRACE(mode);
        kv::test::TempFolder elsewhere, project;
        elsewhere.Write("shown", "what the link showed\n");
        elsewhere.Write("victim", "the engineer's bytes\n");
        // A link, so that the look has something to make its own.
        ASSERT_EQ(::symlink((elsewhere / "shown").c_str(), (project / "STIFF1.FB").c_str()), 0);
        project.MakeCurrent();
        bool swapped = false;
        const FileStepsForTesting steps([&](const std::string& path) {
            if (swapped || NameOf(path) != "STIFF1.FB") return;
            swapped = true;
            ::unlink((project / "STIFF1.FB").c_str());
            EXPECT_EQ(::link((elsewhere / "victim").c_str(), (project / "STIFF1.FB").c_str()), 0)
                << std::strerror(errno);
        });
        std::FILE* f = OpenFile("STIFF1.FB", mode);
        EXPECT_TRUE(swapped) << "the look made nothing its own";
        if (f) {
            std::fputs("new\n", f);
            CommitWorkFile(f);
        }
        EXPECT_EQ(elsewhere.Read("victim"), "the engineer's bytes\n") << "written through a second name";
        EXPECT_EQ(elsewhere.Read("shown"), "what the link showed\n");
    }
}

// A pipe under a name the program reads (a project file or an item file in a
// folder unpacked from an archive, which keeps pipes) is no file to read: the
// opening does not wait for a writer that never comes. Each opening runs in a
// child that a guard ends if it never comes back.
TEST(TextFile, OpeningAPipeToReadDoesNotWait) {
    kv::test::TempFolder dir;
    ASSERT_EQ(::mkfifo((dir / "Kavlund.PRJ").c_str(), 0644), 0);
    for (const char* mode : {"rb", "rt"}) {
        SCOPED_TRACE(mode);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(10);  // a guard against an opening that never ends, not a measure
            std::FILE* f = OpenFile(dir / "Kavlund.PRJ", mode);
            if (f) std::fclose(f);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "the opening never came back (ended by signal "
                                       << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ")";
    }
}

// A pipe under a work file's name of the project (a folder unpacked from an
// archive keeps pipes), or a link to one, holds nothing to keep: every mode
// that writes the name in place puts a file of the project's own there, as a
// replacing write does, without opening the pipe (which would wait for ever)
// and leaving a pipe elsewhere a pipe. Each opening runs in a child that a
// guard ends if it never comes back.
TEST(TextFile, APipeUnderANameOfTheProjectsOwnGivesWayToAFile) {
    for (const bool linked : {false, true}) {
        for (const char* mode : {"rb+", "ab", "at", "ab+", "wb+", "wb"}) {
            SCOPED_TRACE(std::string(mode) + (linked ? ", a link to a pipe" : ", a pipe"));
            kv::test::TempFolder elsewhere, project;
            if (linked) {
                ASSERT_EQ(::mkfifo((elsewhere / "pipe").c_str(), 0644), 0);
                ASSERT_EQ(::symlink((elsewhere / "pipe").c_str(), (project / "NET_PRE.FB").c_str()), 0);
            } else {
                ASSERT_EQ(::mkfifo((project / "NET_PRE.FB").c_str(), 0644), 0);
            }
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::alarm(10);  // a guard against an opening that never ends, not a measure
                if (::chdir(project.path().c_str()) != 0) ::_exit(3);
                std::FILE* f = OpenFile("NET_PRE.FB", mode);
                if (!f) ::_exit(errno == EINVAL ? 4 : 5);
                std::fputs("new\n", f);
                ::_exit(CommitWorkFile(f) == 0 ? 0 : 6);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status)) << "the opening never came back (ended by signal "
                                           << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ")";
            EXPECT_EQ(WEXITSTATUS(status), 0) << "4: refused as no file, 5: refused, 6: not committed";
            struct stat st{};
            ASSERT_EQ(::lstat((project / "NET_PRE.FB").c_str(), &st), 0);
            ASSERT_TRUE(S_ISREG(st.st_mode)) << "not a file of the project's own";
            EXPECT_EQ(project.Read("NET_PRE.FB"), "new\n");
            if (linked) {
                ASSERT_EQ(::lstat((elsewhere / "pipe").c_str(), &st), 0);
                EXPECT_TRUE(S_ISFIFO(st.st_mode));
            }
        }
    }
}

// An item file with GBK text and CR LF line ends: the bytes every failure must keep.
const std::string kOldItem = "KV_MKQ_V30\r\n\xB5\xD8\xCF\xC2\r\n1,2\r\n";

// Enough text to pass every buffer on its way to the disk.
std::string ManyLines() {
    std::string text;
    for (int i = 0; i < 4000; ++i) text += "地下室顶板," + std::to_string(i) + "\n";
    return text;
}

TEST(TextFile, AWriteThatFailsLeavesTheOldFileByteForByte) {
    // Text is converted when committed, binary streams as it is written: a failure
    // before the first byte, in the middle and near the end of the new content.
    struct Case {
        const char* mode;
        long long failAfter;
        int error;
    };
    const Case cases[] = {
        {"wt", 0, EIO}, {"wt", 9, ENOSPC}, {"wt", 40000, ENOSPC}, {"w+", 100, EIO},
        {"wb", 0, EIO}, {"wb", 9, ENOSPC}, {"wb", 40000, EIO},
    };
    // A work file, put in place without being forced to the disk, is kept as safe
    // from a failed write.
    struct Commit {
        const char* how;
        int (*commit)(std::FILE*);
    };
    for (const Commit& by : {Commit{"commit", CommitFile}, Commit{"work-file commit", CommitWorkFile}})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(by.how) + " " + c.mode + " after " + std::to_string(c.failAfter));
        kv::test::TempFolder dir;
        dir.Write("&KV_0001.DAT", kOldItem);
        std::FILE* f = nullptr;
        {
            WriteFailureForTesting failing(c.failAfter, c.error);
            f = OpenFile(dir / "&kv_0001.dat", c.mode);
        }
        ASSERT_NE(f, nullptr);
        std::fputs(ManyLines().c_str(), f);
        errno = 0;
        EXPECT_EQ(by.commit(f), EOF);
        EXPECT_EQ(errno, c.error);
        EXPECT_EQ(dir.Read("&KV_0001.DAT"), kOldItem);
        EXPECT_EQ(dir.List(), "&KV_0001.DAT");  // no temporary file left
    }
}

TEST(TextFile, AFileWrittenToMemoryHoldsWhatTheDiskWouldAndTheFolderIsUntouched) {
    // The same writer into a folder and into memory: GBK text, a count patched
    // after the lines, a text of many lines, and bytes passed through. The
    // memory's folder is read-only: nothing of it is looked at.
    const std::string many = ManyLines();
    const auto write = [&](std::FILE* f) {
        std::fprintf(f, "%08d\n", 0);
        std::fputs("地下室顶板,1\n", f);
        std::fputs(many.c_str(), f);
        std::fseek(f, 0, SEEK_SET);
        std::fprintf(f, "%08d\n", 2);
    };
    for (const char* mode : {"wt", "w", "w+", "wb"}) {
        SCOPED_TRACE(mode);
        kv::test::TempFolder disk, memory;
        memory.Write("&KV_0001.DAT", kOldItem);
        std::FILE* f = OpenFile(disk / "&KV_0001.DAT", mode);
        ASSERT_NE(f, nullptr);
        write(f);
        ASSERT_EQ(CommitFile(f), 0);
        const kv::test::ReadOnlyFolder readOnly(memory.path());
        WritesToMemory kept;
        {
            WritesToMemory inner;  // the innermost keeps it
            f = OpenFile(memory / "&kv_0001.dat", mode);
            ASSERT_NE(f, nullptr);
            write(f);
            ASSERT_EQ(CommitFile(f), 0);
            ASSERT_EQ(inner.Committed().size(), 1u);
            EXPECT_EQ(inner.Committed()[0].path, memory / "&kv_0001.dat");
            EXPECT_EQ(inner.Committed()[0].bytes, disk.Read("&KV_0001.DAT"));
            EXPECT_EQ(inner.Opened(), 1);
        }
        EXPECT_TRUE(kept.Committed().empty());
        EXPECT_EQ(memory.Read("&KV_0001.DAT"), kOldItem);
        EXPECT_EQ(memory.List(), "&KV_0001.DAT");
    }
}

TEST(TextFile, WritesToMemoryKeepOnlyWholeCommittedFiles) {
    kv::test::TempFolder dir;
    dir.Write("&KV_0001.DAT", kOldItem);
    const std::string path = dir / "&KV_0001.DAT";
    WritesToMemory memory;
    // Appending and updating in place are refused, and counted.
    for (const char* mode : {"a", "at", "ab", "r+b", "a+"}) {
        SCOPED_TRACE(mode);
        errno = 0;
        EXPECT_EQ(OpenFile(path, mode), nullptr);
        EXPECT_EQ(errno, EPERM);
    }
    EXPECT_EQ(memory.Opened(), 5);
    // A stream closed without its commit, and one whose write fails, keep nothing.
    std::FILE* f = OpenFile(path, "wt");
    ASSERT_NE(f, nullptr);
    std::fputs("half\n", f);
    EXPECT_EQ(std::fclose(f), 0);
    for (const char* mode : {"wt", "wb"}) {
        SCOPED_TRACE(mode);
        {
            WriteFailureForTesting failing(9, ENOSPC);
            f = OpenFile(path, mode);
        }
        ASSERT_NE(f, nullptr);
        std::fputs(ManyLines().c_str(), f);
        errno = 0;
        EXPECT_EQ(CommitFile(f), EOF);
        EXPECT_EQ(errno, ENOSPC);
    }
    // Reading goes to the disk as ever.
    f = OpenFile(path, "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), kOldItem);
    std::fclose(f);
    EXPECT_EQ(memory.Opened(), 8);
    EXPECT_TRUE(memory.Committed().empty());
    EXPECT_EQ(dir.Read("&KV_0001.DAT"), kOldItem);
    EXPECT_EQ(dir.List(), "&KV_0001.DAT");
}

TEST(TextFile, WritesToMemoryTakeOnlyTheirThreadsNewStreams) {
    // Another thread's file, and one this thread opened before, go to the disk
    // while this thread's files go to memory.
    kv::test::TempFolder dir;
    const auto writeFile = [&](const std::string& name, const char* text) {
        std::FILE* f = OpenFile(dir / name, "wt");
        if (!f) return false;
        std::fputs(text, f);
        return CommitFile(f) == 0;
    };
    std::FILE* before = OpenFile(dir / "before.txt", "wt");
    ASSERT_NE(before, nullptr);
    WritesToMemory memory;
    std::fputs("开始\n", before);
    EXPECT_EQ(CommitFile(before), 0);
    bool otherWritten = false;
    std::thread other([&] { otherWritten = writeFile("other.txt", "另一个\n"); });
    other.join();
    EXPECT_TRUE(otherWritten);
    EXPECT_TRUE(writeFile("mine.txt", "我的\n"));
    EXPECT_EQ(dir.Read("before.txt"), "\xBF\xAA\xCA\xBC\n");
    EXPECT_EQ(dir.Read("other.txt"), "\xC1\xED\xD2\xBB\xB8\xF6\n");
    EXPECT_EQ(dir.List(), "before.txt other.txt");
    EXPECT_EQ(memory.Opened(), 1);
    ASSERT_EQ(memory.Committed().size(), 1u);
    EXPECT_EQ(memory.Committed()[0].path, dir / "mine.txt");
    EXPECT_EQ(memory.Committed()[0].bytes, "\xCE\xD2\xB5\xC4\n");
}

TEST(TextFile, AStreamCommittedAfterItsWritesToMemoryEndedIsKeptNowhere) {
    // Its memory is gone: the commit fails, and neither an outer one nor the
    // disk takes the file.
    kv::test::TempFolder dir;
    WritesToMemory outer;
    std::FILE* f = nullptr;
    {
        WritesToMemory inner;
        f = OpenFile(dir / "late.txt", "wt");
        ASSERT_NE(f, nullptr);
        std::fputs("晚了\n", f);
    }
    EXPECT_EQ(CommitFile(f), EOF);
    EXPECT_TRUE(outer.Committed().empty());
    EXPECT_EQ(outer.Opened(), 0);
    EXPECT_EQ(dir.List(), "");
}

TEST(TextFile, AWorkFileCommitPutsTheFileInPlaceAsACommitDoes) {
    for (const char* mode : {"wt", "wb", "w+", "at"}) {
        SCOPED_TRACE(mode);
        kv::test::TempFolder dir;
        dir.Write("&KV_0001.DAT", kOldItem);
        std::FILE* f = OpenFile(dir / "&kv_0001.dat", mode);
        ASSERT_NE(f, nullptr);
        std::fputs("地下室\n", f);
        ASSERT_EQ(CommitWorkFile(f), 0);
        const std::string mine = std::string(mode) == "wb" ? "地下室\n" : "\xB5\xD8\xCF\xC2\xCA\xD2\n";
        const std::string expected = mode[0] == 'w' ? mine : kOldItem + mine;
        EXPECT_EQ(dir.Read("&KV_0001.DAT"), expected);
        EXPECT_EQ(dir.List(), "&KV_0001.DAT");
    }
}

TEST(TextFile, ClosingWithoutACommitThrowsTheNewContentAway) {
    for (const char* mode : {"wt", "wb", "w+"}) {
        SCOPED_TRACE(mode);
        kv::test::TempFolder dir;
        dir.Write("&KV_0001.DAT", kOldItem);
        for (const char* name : {"&KV_0001.DAT", "GCXX.BOX"}) {
            std::FILE* f = OpenFile(dir / name, mode);
            ASSERT_NE(f, nullptr);
            std::fputs("half\n", f);
            EXPECT_EQ(std::fclose(f), 0);
        }
        EXPECT_EQ(dir.Read("&KV_0001.DAT"), kOldItem);
        EXPECT_EQ(dir.List(), "&KV_0001.DAT");  // nor is a new file made
    }
}

TEST(TextFile, AFileThatCannotBePutInPlaceLeavesEverythingAsItWas) {
    kv::test::TempFolder dir;
    dir.Write("GCXX.BOX", "工程\n");
    // A folder whose name is a file's takes no file.
    errno = 0;
    EXPECT_EQ(OpenFile(dir / "GCXX.BOX/KV.INI", "wt"), nullptr);
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_FALSE(WriteTextFile(dir / "GCXX.BOX/KV.INI", "x\n"));
    // The name is taken by a folder while the file is being written: the rename fails.
    std::FILE* f = OpenFile(dir / "BAOBIAO.RTF", "wt");
    ASSERT_NE(f, nullptr);
    std::fputs("{\\rtf1}", f);
    dir.Write("BAOBIAO.RTF/keep", "x");
    EXPECT_EQ(CommitFile(f), EOF);
    EXPECT_EQ(dir.Read("BAOBIAO.RTF/keep"), "x");
    EXPECT_EQ(dir.Read("GCXX.BOX"), "工程\n");
    EXPECT_EQ(dir.List(), "BAOBIAO.RTF GCXX.BOX");
}

// A disk of 64 kB at `path` (an empty folder): a small file system of its own
// where the machine lets us mount one; else the writes fail as a full disk
// would make them fail, once 60 kB have gone.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& path) {
        if (::mount("tmpfs", path.c_str(), "tmpfs", 0, "size=64k") == 0) {
            mounted_ = path;
        } else {
            std::printf("cannot mount a small tmpfs (%s): the full disk is simulated\n", std::strerror(errno));
            full_ = std::make_unique<WriteFailureForTesting>(60 * 1024, ENOSPC);
        }
    }
    ~SmallDisk() {
        if (!mounted_.empty()) ::umount2(mounted_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

private:
    std::string mounted_;
    std::unique_ptr<WriteFailureForTesting> full_;
};

TEST(TextFile, AFullDiskLeavesTheOldFileByteForByte) {
    kv::test::TempFolder dir;
    const std::string disk = dir / "disk";
    ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);
    const SmallDisk small(disk);
    const std::string old = "[CurWorkSeting]\r\nCurWorkPath=/home/kv/\r\n";
    {
        std::FILE* f = OpenFile(disk + "/KV.INI", "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(old.c_str(), f);
        ASSERT_EQ(CommitFile(f), 0);
    }
    std::string large = ManyLines() + ManyLines();
    ASSERT_GT(large.size(), 64u * 1024);
    errno = 0;
    EXPECT_FALSE(WriteTextFile(disk + "/kv.ini", large));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(dir.Read("disk/KV.INI"), old);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(disk)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"KV.INI"});  // the temporary file is gone
}

// A work file read and written in place (a solver's matrix file) fills the
// disk part-way: the stream says so, and a watch of its path learns it, as it
// learns a replaced file's failure; another file failing is not its business.
TEST(TextFile, AnUpdateStreamThatFillsTheDiskIsLearntByTheWatchOfItsPath) {
    kv::test::TempFolder dir;
    const std::string disk = dir / "disk";
    ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);
    const SmallDisk small(disk);
    const std::string block(256 * 1024, 'k');
    for (const char* mode : {"wb+", "rb+", "ab+"}) {
        SCOPED_TRACE(mode);
        const std::string path = disk + "/STIFF1.FB";
        ASSERT_TRUE(WriteWorkFile(path, "old"));
        const WatchedFiles watch({path});
        std::FILE* f = OpenFile(disk + "/stiff1.fb", mode);
        ASSERT_NE(f, nullptr);
        const bool written = std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0;
        EXPECT_FALSE(written);
        EXPECT_NE(CommitWorkFile(f), 0);
        const auto failures = watch.Failures();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(NameOf(failures[0].path), "stiff1.fb");
        EXPECT_EQ(failures[0].why.value(), ENOSPC);
        ASSERT_EQ(::unlink(path.c_str()), 0);
    }
    // What it reads back is what it wrote, from where it sought.
    const WatchedFiles none({disk + "/OTHER.FB"});
    std::FILE* f = OpenFile(disk + "/STIFF2.FB", "wb+");
    ASSERT_NE(f, nullptr);
    std::fputs("0123456789", f);
    ASSERT_EQ(std::fseek(f, 3, SEEK_SET), 0);
    std::fputs("ab", f);
    ASSERT_EQ(std::fseek(f, 0, SEEK_SET), 0);
    EXPECT_EQ(ReadAll(f), "012ab56789");
    EXPECT_EQ(std::ftell(f), 10);
    EXPECT_EQ(CommitWorkFile(f), 0);
    EXPECT_TRUE(none.Failures().empty());
}

// A solver's matrix file worked in place: blocks written out of order after
// seeks, parts of them read back across the stream's buffer and rewritten,
// read again after reopening. Each read gives what the file holds at that
// moment, and the file on the disk ends byte for byte as the writes left it.
TEST(TextFile, AnUpdateStreamReadsAndWritesBlocksAtTheirPlaces) {
    kv::test::TempFolder dir;
    const std::string path = dir / "STIFF1.FB";
    const std::size_t kBlock = 200'000;  // larger than any stream buffer, not a multiple of a page
    const auto pattern = [](std::size_t block, std::size_t length, char salt) {
        std::string bytes(length, '\0');
        for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 31 + block * 7 + salt) % 251);
        return bytes;
    };
    std::string model(4 * kBlock, '\0');
    std::FILE* f = OpenFile(path, "wb+");
    ASSERT_NE(f, nullptr);
    for (std::size_t block : {2u, 0u, 3u, 1u}) {
        const std::string bytes = pattern(block, kBlock, 'w');
        ASSERT_EQ(std::fseek(f, static_cast<long>(block * kBlock), SEEK_SET), 0);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        model.replace(block * kBlock, kBlock, bytes);
    }
    // Reads and rewrites of parts: short ones inside a buffer, long ones across
    // several, each after a seek, and a read right after a write's seek.
    const struct {
        std::size_t at, length;
        bool rewrite;
    } steps[] = {
        {5, 17, false},           {kBlock - 3, 9, true},        {70'000, 140'000, false}, {3 * kBlock + 1, 5, true},
        {kBlock + 65'530, 12, false}, {0, 4 * kBlock, false},   {kBlock / 2, 2 * kBlock, true}, {kBlock / 2 - 8, 16, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.at);
        std::string read(step.length, '\0');
        ASSERT_EQ(std::fseek(f, static_cast<long>(step.at), SEEK_SET), 0);
        ASSERT_EQ(std::fread(read.data(), 1, read.size(), f), read.size());
        EXPECT_TRUE(read == model.substr(step.at, step.length));
        if (!step.rewrite) continue;
        const std::string bytes = pattern(step.at, step.length, 'r');
        ASSERT_EQ(std::fseek(f, static_cast<long>(step.at), SEEK_SET), 0);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        model.replace(step.at, step.length, bytes);
    }
    EXPECT_EQ(std::ftell(f), static_cast<long>(kBlock / 2 - 8 + 16));  // where the last read ended
    ASSERT_EQ(CommitWorkFile(f), 0);
    // Opened again for an update, read whole from the start.
    f = OpenFile(path, "rb+");
    ASSERT_NE(f, nullptr);
    const std::string again = ReadAll(f);
    EXPECT_EQ(again.size(), model.size());
    EXPECT_TRUE(again == model);
    ASSERT_EQ(CommitWorkFile(f), 0);
    std::string onDisk;
    ASSERT_TRUE(ReadFileBytes(path, onDisk));
    EXPECT_TRUE(onDisk == model);
}

TEST(TextFile, AReadOnlyDiskIsNamedAsSuch) {
    kv::test::TempFolder dir;
    const std::string disk = dir / "disk";
    ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs: " << std::strerror(errno);
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{disk};
    ASSERT_TRUE(WriteTextFile(disk + "/KV.INI", "[CurWorkSeting]\r\n").ok());
    ASSERT_EQ(::mount("tmpfs", disk.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    // The file already there and a new one: the disk's own reason, not "no permission".
    for (const char* name : {"/KV.INI", "/GCXX.BOX"}) {
        SCOPED_TRACE(name);
        const WriteResult refused = WriteFileAtomically(disk + name, "x");
        EXPECT_FALSE(refused);
        EXPECT_EQ(refused.Reason(), std::errc::read_only_file_system);
    }
}

// The test hook's failure for files of one name fails the trial of a write to
// such a file only: a run whose report meets a full disk must get past the
// trial of its message file to show what it does then.
TEST(TextFile, AWriteFailureForOneNameFailsOnlyTheTrialOfThatName) {
    kv::test::TempFolder dir;
    const WriteFailureForTesting full(0, ENOSPC, ".rtf");
    EXPECT_TRUE(TryReplace(dir / "Message.Box"));
    const WriteResult refused = TryReplace(dir / "&KV_0001_BAN.RTF");
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.Reason(), std::errc::no_space_on_device);
}

// A project folder removed while the program works in it: the reason is that the
// folder is gone, not a missing permission.
TEST(TextFile, ARemovedCurrentFolderIsNamedAsGone) {
    kv::test::TempFolder dir;
    const std::string project = dir / "project";
    ASSERT_EQ(::mkdir(project.c_str(), 0755), 0);
    dir.MakeCurrent();
    ASSERT_EQ(::chdir(project.c_str()), 0);
    ASSERT_EQ(::rmdir(project.c_str()), 0);
    const WriteResult probe = TryReplace("Message.Box");
    const WriteResult whole = WriteFileAtomically("Message.Box", "x");
    std::error_code why;
    std::FILE* opened = OpenFile("Message.Box", "wt", why);
    // The folder a message names is the one that was removed.
    const std::string named = kv::platform::CurrentFolder();
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    EXPECT_EQ(named, project + "/");
    EXPECT_EQ(probe.Reason(), std::errc::no_such_file_or_directory);
    EXPECT_EQ(whole.Reason(), std::errc::no_such_file_or_directory);
    EXPECT_EQ(opened, nullptr);
    EXPECT_EQ(why, std::errc::no_such_file_or_directory);
}

TEST(TextFile, AReadOnlyFolderTakesNoFileWhoeverWrites) {
    // Root may write anywhere; the folder's mark is kept all the same.
    kv::test::TempFolder dir;
    dir.Write("&KV_0001.DAT", kOldItem);
    kv::test::ReadOnlyFolder readOnly(dir.path());
    for (const char* mode : {"wt", "wb", "w+", "at"}) {
        for (const char* name : {"&kv_0001.dat", "GCXX.BOX"}) {
            SCOPED_TRACE(std::string(mode) + " " + name);
            if (mode[0] == 'a' && name[0] == '&') continue;  // the file itself is writable
            errno = 0;
            EXPECT_EQ(OpenFile(dir / name, mode), nullptr);
            EXPECT_EQ(errno, EACCES);
        }
    }
    errno = 0;
    EXPECT_FALSE(WriteFileAtomically(dir / "KV.INI", "x"));
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(dir.Read("&KV_0001.DAT"), kOldItem);
    EXPECT_EQ(dir.List(), "&KV_0001.DAT");
}

TEST(TextFile, ADeviceIsWrittenIntoAndStaysADevice) {
    struct Case {
        const char* path;
        const char* mode;
        int error;  // 0: written
    };
    const Case cases[] = {
        {"/dev/full", "wb", ENOSPC}, {"/dev/full", "wt", ENOSPC},
        {"/dev/null", "wb", 0},      {"/dev/null", "wt", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.mode);
        std::FILE* f = OpenFile(c.path, c.mode);
        ASSERT_NE(f, nullptr);
        std::fputs("地下室\n", f);
        errno = 0;
        EXPECT_EQ(CommitFile(f), c.error ? EOF : 0);
        if (c.error) {
            EXPECT_EQ(errno, c.error);
        }
        struct stat st {};
        ASSERT_EQ(::stat(c.path, &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
    errno = 0;
    EXPECT_FALSE(WriteFileAtomically("/dev/full", "x"));
    EXPECT_EQ(errno, ENOSPC);
}

}  // namespace

namespace {

// Whether the disk of `folder` takes files with no name.
bool TakesUnnamedFiles(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// A child process that writes `bytes` into `path` through the safe writer, says
// so through a pipe while the stream is still open, and waits to be killed.
void KillWriterMidWrite(const std::string& path, const std::string& bytes, const char* mode) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        std::FILE* f = OpenFile(path, mode);
        if (f) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fflush(f);
        }
        const char done = f ? 'y' : 'n';
        (void)!::write(ready[1], &done, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char done = 0;
    ASSERT_EQ(::read(ready[0], &done, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(done, 'y');
    ASSERT_TRUE(WIFSIGNALED(status));
}

}  // namespace

TEST(TextFile, AWriterKilledInTheMiddleOfAWriteLeavesNoScratchFile) {
    for (const char* mode : {"wb", "wt"}) {
        SCOPED_TRACE(mode);
        kv::test::TempFolder dir;
        dir.Write("BaoBiao.RTF", "{\\rtf1 old}");
        KillWriterMidWrite(dir / "BaoBiao.RTF", std::string(std::size_t{4} << 20, 'x'), mode);
        EXPECT_EQ(dir.Read("BaoBiao.RTF"), "{\\rtf1 old}");
        if (TakesUnnamedFiles(dir.path())) {
            EXPECT_EQ(dir.List(), "BaoBiao.RTF");
        } else {
            // A disk without unnamed files keeps the named one until the project opens again.
            std::printf("the disk of %s takes no unnamed file: the named one is cleared away\n", dir.path().c_str());
            EXPECT_EQ(RemoveStaleTemporaryFiles(dir.path()), 1);
            EXPECT_EQ(dir.List(), "BaoBiao.RTF");
        }
    }
}

TEST(TextFile, StaleTemporaryFilesAreRemovedAndNothingElse) {
    kv::test::TempFolder dir;
    const char* stale[] = {".BaoBiao.RTF.kvtmp-Ab12Cd", ".&KV_0001.dat.kvtmp-zzzzzz", ".Kavlund.PRJ.kvtmp-000000"};
    const char* kept[] = {"BaoBiao.RTF",       ".hidden",           "x.kvtmp-abcdef",
                          ".A.kvtmp-abc",      ".kvtmp-abcdef",     ".A.kvtmp-abcdefg",
                          "sub/.B.kvtmp-abcdef"};
    for (const char* name : stale) dir.Write(name, "half");
    for (const char* name : kept) dir.Write(name, "keep");
    // A folder with such a name is no file of ours.
    ASSERT_EQ(::mkdir((dir / ".D.kvtmp-abcdef").c_str(), 0755), 0);
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.path()), 3);
    EXPECT_EQ(dir.List(), ".A.kvtmp-abc .A.kvtmp-abcdefg .D.kvtmp-abcdef .hidden .kvtmp-abcdef BaoBiao.RTF sub "
                          "x.kvtmp-abcdef");
    EXPECT_EQ(dir.Read("sub/.B.kvtmp-abcdef"), "keep");
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir / "missing"), 0);
}

TEST(TextFile, WritersHandBackTheReasonOfAFailure) {
    kv::test::TempFolder dir;
    {
        kv::test::ReadOnlyFolder readOnly(dir.path());
        const WriteResult refused = WriteFileAtomically(dir / "KV.INI", "x");
        EXPECT_FALSE(refused);
        EXPECT_EQ(refused.Reason(), std::errc::permission_denied);
        std::error_code why;
        EXPECT_EQ(OpenFile(dir / "KV.INI", "wt", why), nullptr);
        EXPECT_EQ(why, std::errc::permission_denied);
    }
    WriteFailureForTesting full(10, ENOSPC);
    std::FILE* f = OpenFile(dir / "KV.INI", "wt");
    ASSERT_NE(f, nullptr);
    std::fputs("[CurWorkSeting]\nCurWorkPath=/home/kv/\n", f);
    errno = 0;
    const WriteResult failed = CommitFileResult(f);
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.Reason(), std::errc::no_space_on_device);
    EXPECT_TRUE(WriteTextFile(dir / "short", "123").ok());
    EXPECT_EQ(dir.List(), "short");
}

namespace {

using kv::test::NamesStartingWith;

}  // namespace

TEST(TextFile, ASaveWithoutProcTakesTheNamedScratchFile) {
    kv::test::TempFolder dir;
    dir.Write("Kavlund.PRJ", "old");
    NoProcForTesting noProc;
    for (const char* mode : {"wb", "wt"}) {
        SCOPED_TRACE(mode);
        std::FILE* f = OpenFile(dir / "Kavlund.PRJ", mode);
        ASSERT_NE(f, nullptr);
        std::fputs("new", f);
        std::fflush(f);
        // The scratch file has its name while it is written.
        EXPECT_EQ(NamesStartingWith(dir.path(), ".Kavlund.PRJ.kvtmp-").size(), 1u);
        const WriteResult saved = CommitFileResult(f);
        EXPECT_TRUE(saved) << FailureReason(saved.Reason());
        EXPECT_EQ(dir.Read("Kavlund.PRJ"), "new");
        EXPECT_EQ(dir.List(), "Kavlund.PRJ");
    }
    EXPECT_TRUE(TryReplace(dir / "Kavlund.PRJ"));
    EXPECT_TRUE(WriteFileAtomically(dir / "GCXX.BOX", "x"));
    EXPECT_EQ(dir.List(), "GCXX.BOX Kavlund.PRJ");
}

TEST(TextFile, AScratchFileRemovedUnderASaveIsNamedAsSuch) {
    kv::test::TempFolder dir;
    dir.Write("&KV_0001.dat", "old");
    NoProcForTesting noProc;
    std::FILE* f = OpenFile(dir / "&KV_0001.dat", "wt");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    const std::vector<std::string> scratch = NamesStartingWith(dir.path(), ".&KV_0001.dat.kvtmp-");
    ASSERT_EQ(scratch.size(), 1u);
    ASSERT_EQ(::unlink((dir / scratch[0]).c_str()), 0);  // as a sweep by another program would
    const WriteResult saved = CommitFileResult(f);
    ASSERT_FALSE(saved);
    EXPECT_EQ(FailureReason(saved.Reason()),
              "原因 : 保存用的临时文件在写完之前被删除了, 可能是另一个程序删除的 (Stale file handle)");
    EXPECT_EQ(dir.Read("&KV_0001.dat"), "old");
    EXPECT_EQ(dir.List(), "&KV_0001.dat");
}

// A save keeps the replaced file's owner and group where the system lets it, and
// its mode: a shared project folder stays open to its group. Whoever saves: root
// keeps both; another user, in the file's group, keeps the group. So does a
// write in place of a name of the project's that is a second name of a file
// elsewhere, which first becomes a file of its own: the file elsewhere keeps
// its bytes and its owner.
TEST(TextFile, AReplacedFileKeepsItsOwnerGroupAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another owner and to save as another user";
    constexpr uid_t kOwner = 12345, kOther = 12346;
    constexpr gid_t kGroup = 23456;
    struct Case {
        const char* what;
        bool noProc;
        bool asOther;  // saved by kOther, a member of kGroup
        uid_t owner;   // the owner afterwards
        const char* inPlace = nullptr;  // the mode of a write in place of a second name
        const char* bytes = "new";      // the file's afterwards
    };
    const Case cases[] = {
        {"root, unnamed scratch", false, false, kOwner},
        {"root, named scratch", true, false, kOwner},
        {"another user, unnamed scratch", false, true, kOther},
        {"another user, named scratch", true, true, kOther},
        {"root, a second name appended to", false, false, kOwner, "ab", "oldnew"},
        {"root, a second name updated", false, false, kOwner, "rb+", "new"},
        {"another user, a second name appended to", false, true, kOther, "ab", "oldnew"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kv::test::TempFolder dir, elsewhere;
        for (const kv::test::TempFolder* folder : {&dir, &elsewhere})
            ASSERT_EQ(::chmod(folder->path().c_str(), 0777), 0);
        const std::string file = dir / "BaoBiao.RTF", shared = elsewhere / "BaoBiao.RTF";
        const std::string old = c.inPlace ? shared : file;
        (c.inPlace ? elsewhere : dir).Write("BaoBiao.RTF", "old");
        ASSERT_EQ(::chown(old.c_str(), kOwner, kGroup), 0);
        ASSERT_EQ(::chmod(old.c_str(), 0664), 0);
        if (c.inPlace) {
            ASSERT_EQ(::link(shared.c_str(), file.c_str()), 0);
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (c.asOther) {
                const gid_t groups[] = {kGroup};
                if (::setgroups(1, groups) != 0 || ::setresgid(kOther, kOther, kOther) != 0 ||
                    ::setresuid(kOther, kOther, kOther) != 0)
                    ::_exit(3);
                // A temporary folder below one closed to others (TMPDIR in root's home).
                if (::access(dir.path().c_str(), W_OK | X_OK) != 0) ::_exit(4);
            }
            std::unique_ptr<NoProcForTesting> noProc;
            if (c.noProc) noProc = std::make_unique<NoProcForTesting>();
            if (!c.inPlace) ::_exit(WriteFileAtomically(file, "new") ? 0 : 1);
            // The project's folder is the current one.
            if (::chdir(dir.path().c_str()) != 0) ::_exit(5);
            std::FILE* f = OpenFile("BaoBiao.RTF", c.inPlace);
            if (!f) ::_exit(1);
            std::fputs("new", f);
            ::_exit(CommitFile(f) == 0 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 4) {
            std::printf("%s lies where another user cannot reach: case left out\n", dir.path().c_str());
            continue;
        }
        ASSERT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(dir.Read("BaoBiao.RTF"), c.bytes);
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, c.owner);
        EXPECT_EQ(st.st_gid, kGroup);
        EXPECT_EQ(st.st_mode & 07777, 0664u);
        if (c.inPlace) {
            EXPECT_EQ(st.st_nlink, 1u) << "still a second name";
            EXPECT_EQ(elsewhere.Read("BaoBiao.RTF"), "old");
            ASSERT_EQ(::stat(shared.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, kOwner);
        }
    }
}

TEST(TextFile, AFolderOthersMayBeWritingInLosesOnlyScratchFilesOlderThanADay) {
    kv::test::TempFolder dir;
    struct Case {
        const char* name;
        long long ageSeconds;
        bool removed;
    };
    const Case cases[] = {
        {".BaoBiao.RTF.kvtmp-Ab12Cd", 0, false},
        {".&KV_0001.dat.kvtmp-zzzzzz", 23 * 3600, false},
        {".Kavlund.PRJ.kvtmp-000000", 25 * 3600, true},
        {".GCXX.BOX.kvtmp-aaaaaa", 30 * 24 * 3600, true},
    };
    const std::time_t now = std::time(nullptr);
    for (const Case& c : cases) {
        dir.Write(c.name, "half");
        const struct timespec times[2] = {{now - c.ageSeconds, 0}, {now - c.ageSeconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir / c.name).c_str(), times, 0), 0);
    }
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.path(), kScratchFilesOfOthersAgeSeconds), 2);
    for (const Case& c : cases) EXPECT_EQ(dir.Exists(c.name), !c.removed) << c.name;
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.path()), 2);
    EXPECT_EQ(dir.List(), "");
}
