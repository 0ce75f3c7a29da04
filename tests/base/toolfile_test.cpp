// The tool files of the outside programs: where they are read and written, and
// which program a [Hubrin] key names.
#include "base/toolfile.h"

#include "support/program_folder.h"

#include <gtest/gtest.h>

namespace {

using kv::tools::ToolPath;

// Each test builds its own Folders, so the tool files of one test never reach the next; where a
// second Folders is built while the first still lives, the checks expect the tool functions to use
// the newer one.
struct Folders {
    kv::test::ProgramFolder program;
    kv::test::ConfigHome home;
};

// Sections and keys match in any case, values are trimmed of blanks and tabs, and CR LF ends are
// read like LF; "default", in any case, gives the built-in name, while a value that only starts
// with it is an ordinary file name.
TEST(ToolFile, AKeyNamesTheBuiltInProgramOrAFileOfTheProgramFolder) {
    struct Case {
        const char* name;
        const char* hubrin;  // nullptr: no tool file at all
        const char* expected;  // relative to the program folder
    } cases[] = {
        {"no tool file", nullptr, "Dorvex.exe"},
        {"no such key", "[Hubrin]\r\nKSJSS=report.txt\r\n", "Dorvex.exe"},
        {"no such section", "[Other]\nKuoSan=x.exe\n", "Dorvex.exe"},
        {"default", "[Hubrin]\nKuoSan=default\n", "Dorvex.exe"},
        {"in capitals with blanks", "[hubrin]\nkuosan= DEFAULT \n", "Dorvex.exe"},
        {"mixed case and a tab", "[HUBRIN]\nKUOSAN=\tDeFault\n", "Dorvex.exe"},
        {"a file of the program folder", "[Hubrin]\nKuoSan=tools/dorvex.sh\n", "tools/dorvex.sh"},
        {"a path with backslashes", "[Hubrin]\r\nKuoSan=tools\\Dorvex2.exe\r\n", "tools/Dorvex2.exe"},
        {"a name that only starts like default", "[Hubrin]\nKuoSan=defaults.exe\n", "defaults.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Folders per case keeps a tool file written for one case out of the next; the "no
        // tool file" case depends on this.
        Folders f;
        if (c.hubrin) f.program.Write("Hubrin.ini", c.hubrin);
        EXPECT_EQ(ToolPath("KuoSan", "Dorvex.exe"), f.program / c.expected);
    }
}

// Built-in names are matched against the files present without regard to case, and the result
// carries the file's own spelling; with no such file, ProgramFile gives the name as asked.
TEST(ToolFile, BuiltInNamesAreFoundWhateverTheirCase) {
    Folders f;
    f.program.Write("DORVEX.EXE", "#!/bin/sh\n");
    f.program.Write("xbjss.TXT", "report\n");
    EXPECT_EQ(ToolPath("KuoSan", "Dorvex.exe"), f.program / "DORVEX.EXE");
    EXPECT_EQ(ToolPath("KSJSS", "XBJSS.txt"), f.program / "xbjss.TXT");
    EXPECT_EQ(kv::tools::ProgramFile("missing.txt"), f.program / "missing.txt");
}

// An absolute value is not joined to the program folder.
TEST(ToolFile, AFullPathIsTakenAsItStands) {
    Folders f;
    f.program.Write("Hubrin.ini", "[Hubrin]\nKuoSan=/opt/dorvex/run\n");
    EXPECT_EQ(ToolPath("KuoSan", "Dorvex.exe"), "/opt/dorvex/run");
}

TEST(ToolFile, TheConfigurationFolderCopyIsReadBeforeTheProgramFolderOne) {
    Folders f;
    f.program.Write("HUBRIN.INI", "[Hubrin]\nKuoSan=from-program.exe\n");
    EXPECT_EQ(kv::tools::ReadPath("Hubrin.ini"), f.program / "HUBRIN.INI");
    EXPECT_EQ(ToolPath("KuoSan", "Dorvex.exe"), f.program / "from-program.exe");

    // The copy in the configuration folder is found in its "kv" folder and under a lower-case
    // name, yet its relative value still resolves against the program folder.
    f.home.Write("kv/hubrin.ini", "[Hubrin]\nKuoSan=from-config.exe\n");
    EXPECT_EQ(kv::tools::ReadPath("Hubrin.ini"), f.home.Config("hubrin.ini"));
    EXPECT_EQ(ToolPath("KuoSan", "Dorvex.exe"), f.program / "from-config.exe");

    // Neither: the configuration folder's name, read as a missing file.
    Folders none;
    // With no file in either folder, the configuration path is still returned, and reading it
    // finds no section, so GetString gives back its default.
    EXPECT_EQ(kv::tools::ReadPath("ExOut.ini"), none.home.Config("ExOut.ini"));
    EXPECT_FALSE(kv::tools::HasSection("ExOut.ini", "XBXTCC"));
    EXPECT_EQ(kv::tools::GetString("ExOut.ini", "XBXTCC", "Width1", "2000"), "2000");
}

TEST(ToolFile, WritesGoToTheConfigurationFolderAndKeepTheProgramFolderKeys) {
    Folders f;
    const std::string installed = "[Hubrin]\r\nKuoSan=default\r\nKSJSS=default\r\n";
    f.program.Write("Hubrin.ini", installed);
    // The write starts the copy from the program folder's keys, which is why KSJSS still reads
    // "default" below.
    ASSERT_TRUE(kv::tools::WriteString("Hubrin.ini", "Hubrin", "KuoSan", "tools/dorvex.sh"));

    EXPECT_EQ(f.program.Read("Hubrin.ini"), installed) << "the program folder is never written";
    EXPECT_EQ(kv::tools::ReadPath("Hubrin.ini"), f.home.Config("Hubrin.ini"));
    EXPECT_EQ(ToolPath("KuoSan", "Dorvex.exe"), f.program / "tools/dorvex.sh");
    EXPECT_EQ(kv::tools::GetString("Hubrin.ini", "Hubrin", "KSJSS", ""), "default");

    // A second write changes the copy only.
    ASSERT_TRUE(kv::tools::WriteString("Hubrin.ini", "Hubrin", "KSJSS", "out.rtf"));
    EXPECT_EQ(ToolPath("KSJSS", "XBJSS.txt"), f.program / "out.rtf");
    EXPECT_EQ(ToolPath("KuoSan", "Dorvex.exe"), f.program / "tools/dorvex.sh");
    EXPECT_EQ(f.program.Read("Hubrin.ini"), installed);
}

TEST(ToolFile, AStampTellsWhetherTheFileReadWasWrittenSince) {
    Folders f;
    f.program.Write("ExOut.ini", "[XBXTCC]\nWidth1=2000\n");
    const kv::tools::ToolFileStamp untouched("ExOut.ini");
    EXPECT_FALSE(untouched.Changed());

    const kv::tools::ToolFileStamp beforeRewrite("ExOut.ini");
    f.program.Write("ExOut.ini", "[XBXTCC]\nWidth1=2400\n");
    // Both versions are the same length, so the stamp reports a change that the file size alone
    // would not show.
    EXPECT_TRUE(beforeRewrite.Changed());

    // A copy appearing in the configuration folder is what is read from then on.
    const kv::tools::ToolFileStamp beforeCopy("ExOut.ini");
    f.home.Write("kv/ExOut.ini", "[XBXTCC]\nWidth1=2400\n");
    // The contents are identical, yet the stamp reports a change because the file that would be
    // read is now a different one.
    EXPECT_TRUE(beforeCopy.Changed());

    Folders none;
    EXPECT_FALSE(kv::tools::ToolFileStamp("ExOut.ini").Changed()) << "no file before or after";
}

}  // namespace
