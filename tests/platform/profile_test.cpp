/*
 * Tests the INI-style profile reader and writer on a file with CRLF line ends, a comment, padded
 * and quoted values, a repeated key and a later section whose name repeats the first in other
 * case. Reads ignore case in section and key names; writes change only the one line concerned, add
 * keys and sections, or delete them when given null.
 */
#include "platform/profile.h"

#include "support/env_guard.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using namespace kv::platform;

namespace {

// Each line here tests one rule: the later curworkpath must lose to the first, and the late
// [curworkseting] must not be merged into the first section.
const char* kIni =
    "; the work settings\r\n"
    "[CurWorkSeting]\r\n"
    "CurWorkPath=D:\\Projects\\\xB5\xD8\xCF\xC2\xCA\xD2\\\r\n"
    "  Spaced Key  =  padded value  \r\n"
    "Quoted=\"a b\"\r\n"
    "curworkpath=second\r\n"
    "\r\n"
    "[Hubrin]\r\n"
    "KuoSan=default\r\n"
    "[curworkseting]\r\n"
    "Late=1\r\n";

TEST(Profile, ReadsWithTheProfileRules) {
    kv::test::TempFolder dir;
    dir.Write("KV.INI", kIni);
    std::string file = dir / "KV.INI";
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // Every row reads the same file; <default> marks a value that must not be found.
    const Case cases[] = {
        {"CurWorkSeting", "CurWorkPath", "D:\\Projects\\地下室\\"},  // backslashes are plain, GBK decoded
        {"CURWORKSETING", "curWorkPath", "D:\\Projects\\地下室\\"},  // no case
        {"CurWorkSeting", "Spaced Key", "padded value"},             // blanks trimmed
        {"CurWorkSeting", "Quoted", "a b"},                          // quotes dropped
        {"hubrin", "KUOSAN", "default"},
        {"CurWorkSeting", "Late", "<default>"},  // only the first matching section counts
        {"CurWorkSeting", "Missing", "<default>"},
        {"NoSection", "CurWorkPath", "<default>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "<default>", file), c.expected)
            << c.section << "/" << c.key;
    EXPECT_EQ(GetPrivateProfileString("a", "b", "dflt", dir / "missing.ini"), "dflt");
}

TEST(Profile, RewritingAValueKeepsEveryOtherLine) {
    kv::test::TempFolder dir;
    dir.Write("KV.INI", kIni);
    std::string file = dir / "KV.INI";
    ASSERT_TRUE(WritePrivateProfileString("curworkseting", "CURWORKPATH", "/home/u/工程/", file));
    std::string expected = kIni;
    // The expected text is the original with only the first CurWorkPath value swapped, so line
    // ends, comment, repeated key and late section stay byte for byte; the value is stored
    // re-encoded, and reading it back gives the given text again.
    expected.replace(expected.find("CurWorkPath=D:"), std::string("CurWorkPath=D:\\Projects\\\xB5\xD8\xCF\xC2\xCA\xD2\\").size(),
                     "CurWorkPath=/home/u/\xB9\xA4\xB3\xCC/");
    EXPECT_EQ(dir.Read("KV.INI"), expected);
    EXPECT_EQ(GetPrivateProfileString("CurWorkSeting", "CurWorkPath", "", file), "/home/u/工程/");
}

TEST(Profile, NewKeysAndSectionsAreAddedAndRemoved) {
    kv::test::TempFolder dir;
    std::string file = dir / "t.ini";
    ASSERT_TRUE(WritePrivateProfileString("A", "x", "1", file));
    ASSERT_TRUE(WritePrivateProfileString("B", "y", "2", file));
    ASSERT_TRUE(WritePrivateProfileString("a", "z", "3", file));
    // A new file starts with no blank line, a new section is set off by one, and z joins [A]
    // because section names match without case.
    EXPECT_EQ(dir.Read("t.ini"), "[A]\nx=1\nz=3\n\n[B]\ny=2\n");
    // A null value removes that key alone and leaves the rest of the section.
    ASSERT_TRUE(WritePrivateProfileString("A", "x", nullptr, file));
    EXPECT_EQ(dir.Read("t.ini"), "[A]\nz=3\n\n[B]\ny=2\n");
    // A null key removes the whole section, header and keys, but the blank line that set it off
    // stays after z=3.
    ASSERT_TRUE(WritePrivateProfileString("b", nullptr, nullptr, file));
    EXPECT_EQ(dir.Read("t.ini"), "[A]\nz=3\n\n");
    EXPECT_EQ(GetPrivateProfileKeys("A", file), std::vector<std::string>{"z"});
}

TEST(Profile, BareNamesLiveInTheConfigurationFolder) {
    kv::test::TempFolder dir;
    kv::test::EnvGuard config("XDG_CONFIG_HOME", dir.path());
    // A name with no folder is written under kv in XDG_CONFIG_HOME, not in the current folder.
    ASSERT_TRUE(WritePrivateProfileString("CurWorkSeting", "CurWorkPath", "/p/", "KV_DJ.INI"));
    EXPECT_EQ(dir.Read("kv/KV_DJ.INI"), "[CurWorkSeting]\nCurWorkPath=/p/\n");
}

TEST(Profile, ChineseNamesMatchOnlyThemselves) {
    // 癆 and 癮 differ only in a trail byte that reads as 'A' or 'a' (B0 41, B0 61).
    kv::test::TempFolder dir;
    // The lower-case-trailed section comes first, so a lookup that folded case inside two-byte
    // characters would return 1 for both names.
    dir.Write("ExOut.ini", "[\xB0\x61]\n\xB0\x61=1\n[\xB0\x41]\n\xB0\x41=2\nX\xB0\x61=3\n");
    std::string file = dir / "ExOut.ini";
    EXPECT_EQ(GetPrivateProfileString("癆", "癆", "none", file), "2");
    EXPECT_EQ(GetPrivateProfileString("癮", "癮", "none", file), "1");
    // The ASCII x before the character still matches X without case; only the two-byte character
    // must match exactly.
    EXPECT_EQ(GetPrivateProfileString("癆", "x癮", "none", file), "3");
    EXPECT_EQ(GetPrivateProfileString("癆", "x癆", "none", file), "none");
}

}  // namespace
