#include "platform/codec.h"

#include <gtest/gtest.h>

using namespace kv::platform;

namespace {

struct RoundTrip {
    const char* utf8;
    const char* gbk;
};

TEST(Codec, ChineseTextRoundTripsThroughGbk) {
    const RoundTrip cases[] = {
        {"", ""},
        {"KV_MKQ_V30", "KV_MKQ_V30"},
        {"地下室顶板", "\xB5\xD8\xCF\xC2\xCA\xD2\xB6\xA5\xB0\xE5"},
        {"混凝土C30,HRB400", "\xBB\xEC\xC4\xFD\xCD\xC1" "C30,HRB400"},
        {"€", "\x80"},  // code page 936 keeps the euro sign in one byte
        // its first user-defined area, kept in the private use area
        {"*10^2\uE012mm^2", "*10^2\xAA\xB3mm^2"},
        {"\uE000\uE233", "\xAA\xA1\xAF\xFE"},
    };
    for (const auto& c : cases) {
        std::string gbk, back;
        ASSERT_TRUE(Utf8ToGbk(c.utf8, gbk)) << c.utf8;
        EXPECT_EQ(gbk, c.gbk) << c.utf8;
        std::size_t replaced = 99;
        EXPECT_EQ(GbkToUtf8Lossy(gbk, &replaced), c.utf8);
        EXPECT_EQ(replaced, 0u) << c.utf8;
    }
}

TEST(Codec, InvalidGbkBytesAreMarkedWhereTheyStand) {
    struct Case {
        std::string gbk;
        const char* utf8;
    };
    const Case cases[] = {
        {"ab\xFF", "ab\uFFFD"},            // 0xFF is never a GBK byte
        {"\xB5\xD8\x81", "地\uFFFD"},      // a lead byte with no trail at the end
        {"x\x81\x20y", "x\uFFFD y"},       // a lead byte followed by a byte that cannot trail
    };
    for (const auto& c : cases) {
        std::size_t replaced = 0;
        EXPECT_EQ(GbkToUtf8Lossy(c.gbk, &replaced), c.utf8);
        EXPECT_EQ(replaced, 1u) << c.utf8;
    }
}

TEST(Codec, LossyDecodingMarksEveryBadByteInsteadOfDroppingIt) {
    std::size_t replaced = 0;
    std::string text = GbkToUtf8Lossy("a\xFF" "b\xFF", &replaced);
    EXPECT_EQ(text, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    EXPECT_EQ(replaced, 2u);
}

// A text of megabytes is decoded a run of lines a thread: bad bytes before and
// after line ends, a lead byte cut by a line end and one at the very end are
// marked as decoding it in one piece marks them.
TEST(Codec, ALargeTextDecodesOnThreadsAsInOnePiece) {
    const std::string lines[] = {"\xB5\xD8\xCF\xC2\xCA\xD2 M=12.50 kN.m\n", "bad\xFF\n", "\x81\n",
                                 "\n",  "\xFF\xB5\xD8\n", "\xAA\xB3 user area \x80\n", "x\x81\x20y\n"};
    std::string gbk;
    for (std::size_t k = 0; gbk.size() < (9u << 20); ++k) gbk += lines[k * 7919 % std::size(lines)];
    gbk += "\xB5";
    std::string whole;
    std::size_t wholeMarked = 0, marked = 0;
    GbkToUtf8LossyPart(gbk, true, whole, &wholeMarked);
    const std::string threaded = GbkToUtf8Lossy(gbk, &marked);
    EXPECT_EQ(marked, wholeMarked);
    EXPECT_GT(marked, 1000u);
    EXPECT_TRUE(threaded == whole) << threaded.size() << " bytes against " << whole.size();
}

TEST(Codec, TextThatGbkCannotHoldIsReportedOnWriting) {
    std::string out;
    std::size_t bad = 0;
    EXPECT_FALSE(Utf8ToGbk("ok\xF0\x9F\x98\x80", out, &bad));  // an emoji
    EXPECT_EQ(bad, 2u);
    EXPECT_FALSE(Utf8ToGbk("\xC3", out));  // a cut UTF-8 sequence
    std::size_t replaced = 0;
    EXPECT_EQ(Utf8ToGbkLossy("a\xF0\x9F\x98\x80" "b", &replaced), "a?b");
    EXPECT_EQ(replaced, 1u);
}

// Characters met again, and bad or refused ones among good ones: the text,
// the offset of the first bad one and what comes before it as GBK.
TEST(Codec, LongTextsKeepTheirCharactersAndTheirFirstBadOffset) {
    struct Case {
        std::string utf8;
        bool ok;
        std::string gbk;  // all of it, or what comes before the bad offset
        std::size_t bad;
    };
    const std::string di = "\xB5\xD8";  // 地
    const Case cases[] = {
        {"地下室 地下室\n地", true, di + "\xCF\xC2\xCA\xD2 " + di + "\xCF\xC2\xCA\xD2\n" + di, 0},
        {"地a\xE4\x41" "b地", false, di + "a", 4},      // a lead byte followed by ASCII
        {"地地\xE5\x9C", false, di + di, 6},              // a character cut by the end
        {"地\xF0\x9F\x98\x80地", false, di, 3},         // a character GBK lacks
        {"地\xC0\x80", false, di, 3},                     // an overlong zero
        {"x\xED\xA0\x80", false, "x", 1},                // a surrogate
        {"\uE012地\uE012", true, "\xAA\xB3" + di + "\xAA\xB3", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        std::string out;
        std::size_t bad = 0;
        ASSERT_EQ(Utf8ToGbk(c.utf8, out, &bad), c.ok);
        EXPECT_EQ(out, c.gbk);
        if (!c.ok) {
            EXPECT_EQ(bad, c.bad);
        }
    }
    std::size_t replaced = 0;
    EXPECT_EQ(Utf8ToGbkLossy("地\xF0\x9F\x98\x80地\xE4\x41地", &replaced), di + "?" + di + "?A" + di);
    EXPECT_EQ(replaced, 2u);
}

TEST(Codec, FieldsAreCutOnWholeCharactersByTheirGbkLength) {
    EXPECT_EQ(GbkLength("地下室A"), 7u);
    EXPECT_EQ(CutToGbkBytes("地下室A", 7), "地下室A");
    EXPECT_EQ(CutToGbkBytes("地下室A", 5), "地下");  // never half a character
    EXPECT_EQ(CutToGbkBytes("地下室A", 1), "");
    EXPECT_EQ(CutToUtf8Bytes("地下", 4), "地");
    EXPECT_EQ(CutToUtf8Bytes("地下", 6), "地下");
}

TEST(Codec, GbkBytesAreCutAndWaitedForOnWholeCharacters) {
    // 地 = B5 D8, 下 = CF C2.
    EXPECT_EQ(CutGbk("a\xB5\xD8\xCF\xC2", 5), "a\xB5\xD8\xCF\xC2");
    EXPECT_EQ(CutGbk("a\xB5\xD8\xCF\xC2", 4), "a\xB5\xD8");  // never a lead byte alone
    EXPECT_EQ(CutGbk("a\xB5\xD8\xCF\xC2", 3), "a\xB5\xD8");
    EXPECT_EQ(CutGbk("\xB5\xD8", 1), "");
    // A trail byte that looks like a lead byte still belongs to its pair.
    EXPECT_EQ(CompleteGbkPrefix("\xB5\xB5\xD8"), 2u);
    EXPECT_EQ(CompleteGbkPrefix("\xB5\xB5"), 2u);
    EXPECT_EQ(CompleteGbkPrefix("ab"), 2u);
    EXPECT_EQ(CompleteUtf8Prefix("a\xE5\x9C"), 1u);  // 地 = E5 9C B0, cut
    EXPECT_EQ(CompleteUtf8Prefix("a\xE5\x9C\xB0"), 4u);
}

TEST(Codec, Utf8DecodesAndEncodesCodePoints) {
    struct Case {
        const char* utf8;
        char32_t cp;
    };
    const Case cases[] = {{"A", U'A'}, {"\xC2\xB2", U'\u00B2'}, {"地", U'地'}, {"\xF0\x9F\x98\x80", U'\U0001F600'}};
    for (const Case& c : cases) {
        std::size_t len = 0;
        EXPECT_EQ(DecodeUtf8At(c.utf8, 0, len), c.cp) << c.utf8;
        EXPECT_EQ(len, std::char_traits<char>::length(c.utf8)) << c.utf8;
        std::string back;
        AppendUtf8(back, c.cp);
        EXPECT_EQ(back, c.utf8);
    }
    // A stray byte or a sequence cut by the end is one replacement character.
    std::size_t len = 0;
    EXPECT_EQ(DecodeUtf8At("\x9C", 0, len), U'\uFFFD');
    EXPECT_EQ(len, 1u);
    EXPECT_EQ(DecodeUtf8At("x\xE5\x9C", 1, len), U'\uFFFD');
    EXPECT_EQ(len, 1u);
}

// The 8-bit text of other documents' code pages: a byte the code page lacks is
// marked, and a code page nobody knows is said so.
TEST(Codec, TextOfAWindowsCodePageDecodes) {
    struct Case {
        int codePage;
        std::string bytes;
        bool known;
        std::string utf8;
    };
    const Case cases[] = {
        {1252, "caf\xe9 \x80", true, "café €"},
        {936, "\xcb\xce\xcc\xe5", true, "宋体"},
        {932, "\x82\xa0", true, "あ"},
        {10000, "\x8e", true, "é"},
        {1252, "a\x81z", true, "a\xEF\xBF\xBDz"},  // no character there
        {936, "a\xcb", true, "a\xEF\xBF\xBD"},      // cut in a character
        {12345, "x", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        std::string out;
        EXPECT_EQ(CodePageToUtf8Lossy(c.codePage, c.bytes, out), c.known);
        EXPECT_EQ(out, c.utf8);
    }
}

}  // namespace

namespace {

// Valid and broken sequences at every place in runs of plain ASCII, before,
// across and after the eight-byte words the check passes whole: one broken
// byte anywhere makes the text invalid, and a valid sequence anywhere keeps it valid.
TEST(Codec, EveryBrokenSequenceInPlainTextIsFoundWhereverItStands) {
    struct Case {
        const char* bytes;
        bool valid;
    };
    const Case cases[] = {
        {"\xE4\xB8\xAD", true},       // 中
        {"\xC3\xA9", true},           // é
        {"\xF0\x9F\x98\x80", true},   // four bytes
        {"\x80", false},              // a continuation byte alone
        {"\xC0\xAF", false},          // a lead never used
        {"\xE4\xB8", false},          // cut short (before ASCII or the end)
        {"\xE4\x41\xAD", false},      // ASCII inside a sequence
        {"\xFF", false},
    };
    for (const Case& c : cases)
        for (std::size_t before = 0; before <= 19; ++before)
            for (std::size_t after : {0u, 1u, 7u, 8u, 13u}) {
                const std::string text = std::string(before, 'a') + c.bytes + std::string(after, 'z');
                EXPECT_EQ(IsValidUtf8(text), c.valid) << before << " + " << c.bytes << " + " << after;
            }
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8(std::string(64, 'x')));
}

}  // namespace
