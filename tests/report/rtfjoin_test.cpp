#include "report/rtfjoin.h"

#include <gtest/gtest.h>

#include <string>

namespace kv::report {
namespace {

int Balance(const std::string& rtf) {
    int depth = 0;
    for (std::size_t k = 0; k < rtf.size(); ++k) {
        if (rtf[k] == '\\') {
            ++k;  // an escaped brace is text
            continue;
        }
        depth += rtf[k] == '{' ? 1 : rtf[k] == '}' ? -1 : 0;
        if (depth == 0 && k + 1 < rtf.size() && rtf.find_first_not_of("\r\n", k + 1) != std::string::npos) return -1;
    }
    return depth;
}

// A string of the literal's bytes, NULs included.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

TEST(RtfJoin, OnlyRtfIsJoined) {
    RtfJoiner joiner;
    EXPECT_FALSE(joiner.Append("plain text"));
    EXPECT_EQ(joiner.Finish(), "");
    ASSERT_TRUE(joiner.Start("{\\rtf1 cover\\par}"));
    EXPECT_FALSE(joiner.Append("{\\urtf1 x}"));
    EXPECT_EQ(joiner.Finish().find("urtf"), std::string::npos);
}

// A document is taken when it ends as every report ends: its outermost group
// closed, nothing but white space after it. The book keeps one document group.
TEST(RtfJoin, ADocumentThatEndsWholeIsTaken) {
    const char* pieces[] = {
        "{\\rtf1 {\\*\\bkmkstart x}\\{brace\\}}",  // escaped braces and a marked group
        "{\\rtf1 {\\b bold}\\par}\r\n \t\n",        // white space after its end
    };
    for (const char* piece : pieces) {
        SCOPED_TRACE(piece);
        RtfJoiner joiner;
        ASSERT_TRUE(joiner.Start("{\\rtf1\\ansi{\\fonttbl{\\f0 Song;}}cover\\par}"));
        ASSERT_TRUE(joiner.Append(piece));
        joiner.AppendText("\n1\theading\n", 36, 0);
        const std::string book = joiner.Finish();
        EXPECT_EQ(Balance(book), 0) << book;
        EXPECT_NE(book.find("heading"), std::string::npos);
    }
}

// A document that does not read whole would bring part of its text, or take
// what the book puts after it for its own: it is refused as cover and as
// report, and the book stays as it was.
TEST(RtfJoin, ADocumentThatDoesNotReadWholeIsNotJoined) {
    struct Case {
        const char* why;
        std::string rtf;
    };
    const Case cases[] = {
        {"cut in its text", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 M = 12.5\\par V = "},
        {"cut in open groups", "{\\rtf1 {\\b bold {\\i cut"},
        {"cut in its picture", "{\\rtf1 x\\par{\\pict\\pngblip 89504e470d0a"},
        {"cut after a backslash", "{\\rtf1 x\\par \\"},
        {"cut in an escape", "{\\rtf1 x\\par \\'c"},
        {"text after its end", "{\\rtf1 a}} b}"},
        {"a second document after it", "{\\rtf1 a\\par}{\\rtf1 b\\par}"},
        {"a font table that never closes", "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Song;}\\f0 text\\par}"},
        {"a font entry that never closes", "{\\rtf1{\\fonttbl{\\f0{\\*\\panose 02 Arial;}}text\\par}"},
        {"a style sheet that takes the text", "{\\rtf1{\\fonttbl{\\f0 A;}}{\\stylesheet{\\s0 Normal;}text\\par}"},
        {"a header and nothing after it", "{\\rtf1\\ansi{\\fonttbl{\\f0 A;}}"},
        {"binary data past the end", "{\\rtf1 text{\\pict\\pngblip\\bin99 abc}}"},
        {"a font table word outside a group", "{\\rtf1 text\\{\\fonttbl{\\f0 A;}more\\par}"},
        {"a destination mark outside a group", "{\\rtf1 text\\*\\unknown more\\par}"},
        {"a picture word in the header", "{\\rtf1\\pict{\\fonttbl{\\f0 A;}}text\\par}"},
        // bytes no writer puts in a document's text: a disk fault, a bad copy
        {"NUL bytes in its text",
         "{\\rtf1{\\fonttbl{\\f0 Song;}}\\f0 " + std::string(24, '\0') + "BINARY81 = 6.00(m)\\par}"},
        {"a control byte in its text", "{\\rtf1 a\x01 b\\par}"},
        {"^Z in its text", "{\\rtf1 a\x1A\\par}"},
        {"a control byte after a backslash", "{\\rtf1 a\\\x02 b\\par}"},
        {"a NUL in its font table", Bytes("{\\rtf1{\\fonttbl{\\f0 Ar\0ial;}}\\f0 x\\par}")},
        {"a NUL before it", Bytes("\0{\\rtf1 a\\par}")},
        {"text after the NUL after its end", Bytes("{\\rtf1 a\\par}\0 b")},
        {"a control byte after fonts and colours of its own",
         "{\\rtf1{\\fonttbl{\\f0 Courier;}}{\\colortbl;\\red1\\green2\\blue3;}\\f0\\cf1 a\\par b\x01\\par}"},
        {"a control byte in a group the book leaves out", "{\\rtf1 a\\par{\\*\\generator kv\x03}b\\par}"},
        {"a control byte in a style sheet after its text", "{\\rtf1 a\\par{\\stylesheet{\\s0 N\x02;}}b\\par}"},
    };
    const std::string cover = "{\\rtf1{\\fonttbl{\\f0 Song;}}{\\colortbl;\\red9\\green9\\blue9;}\\cf1 cover\\par}";
    RtfJoiner plain;
    ASSERT_TRUE(plain.Start(cover));
    plain.AppendText("\n1\theading\n", 36, 0);
    const std::string book = plain.Finish();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        RtfJoiner first;
        EXPECT_FALSE(first.Start(c.rtf));
        EXPECT_FALSE(first.Append(c.rtf));
        EXPECT_EQ(first.Finish(), "");

        RtfJoiner joiner;
        ASSERT_TRUE(joiner.Start(cover));
        EXPECT_FALSE(joiner.Append(c.rtf));
        joiner.AppendText("\n1\theading\n", 36, 0);
        EXPECT_EQ(joiner.Finish(), book);
    }
}

// What writers and transfer tools leave around a whole document is no part of
// it: the book takes the document as if it stood alone, as cover and as report.
TEST(RtfJoin, WhatWritersLeaveAroundADocumentIsNoPartOfIt) {
    struct Case {
        const char* why;
        std::string before, after;
    };
    const Case cases[] = {
        {"a NUL after it", "", std::string(1, '\0')},
        {"NULs after it", "", std::string(300, '\0')},
        {"CR LF ^Z after it", "", "\r\n\x1A"},
        {"a byte-order mark", "\xEF\xBB\xBF", ""},
        {"blank lines before it", "\r\n\r\n \t\n", ""},
        {"all of them", "\xEF\xBB\xBF\n\n", Bytes("\r\n\x1A\0\0")},
    };
    const std::string cover = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0 Song;}}\\f0 cover\\par}";
    // A tab is text; picture and object data, hex or binary, may hold any byte.
    const std::string report = Bytes("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 a\tb{\\pict\\pngblip 8950\x01\0 4e47}"
                                     "{\\pict\\pngblip\\bin3 \0\x1A\x02}{\\object{\\*\\objdata 01\x02}}\\par}");
    auto book = [](const std::string& first, const std::string& second) {
        RtfJoiner joiner;
        EXPECT_TRUE(joiner.Start(first));
        EXPECT_TRUE(joiner.Append(second));
        return joiner.Finish();
    };
    const std::string bare = book(cover, report);
    ASSERT_NE(bare.find("a\tb"), std::string::npos) << bare;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(book(c.before + cover + c.after, report), bare);
        EXPECT_EQ(book(cover, c.before + report + c.after), bare);
    }
}

// Picture bytes pass untouched, binary ones included, whatever they hold.
TEST(RtfJoin, PictureBytesPassUntouched) {
    const std::string binary("\\f1}{\\cf2\0\xff", 9);
    const std::string piece = "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Song;}}{\\colortbl;\\red1\\green2\\blue3;}\\f1\\cf1 x"
                              "{\\pict\\pngblip 89504e47}{\\pict\\jpegblip\\bin9 " + binary + "}}";
    RtfJoiner joiner;
    ASSERT_TRUE(joiner.Start("{\\rtf1{\\fonttbl{\\f0 Song;}}{\\colortbl;\\red9\\green9\\blue9;}cover\\par}"));
    ASSERT_TRUE(joiner.Append(piece));
    const std::string book = joiner.Finish();
    EXPECT_NE(book.find("\\bin9 " + binary + "}"), std::string::npos) << book;
    // The text's font and colour are renumbered into the book's tables.
    EXPECT_NE(book.find("\\f0\\cf2 x"), std::string::npos) << book;
    EXPECT_NE(book.find("{\\fonttbl{\\f0 Song;}{\\f1 Arial;}}"), std::string::npos) << book;
    EXPECT_NE(book.find("{\\colortbl;\\red9\\green9\\blue9;\\red1\\green2\\blue3;}"), std::string::npos) << book;
}

// A run of text or of picture digits, of any length, ends just where the next
// word, group or group end stands: the word after it is still renumbered.
TEST(RtfJoin, RunsOfEveryLengthEndWhereTheNextWordStands) {
    for (const std::size_t length : {1, 31, 32, 33, 63, 511, 512, 513, 543, 544, 545, 1025, 5000}) {
        std::string text, digits;
        for (std::size_t k = 0; k < length; ++k) {
            text += static_cast<char>('a' + k % 26);
            digits += "0123456789abcdef\n"[k % 17];
        }
        const struct {
            const char* what;
            std::string body, expected;
        } cases[] = {
            {"text before a word", "\\f1 " + text + "\\f1 z", text + "\\f0 z"},
            {"text before a group", "\\f1 " + text + "{\\f1 z}", text + "{\\f0 z}"},
            {"text before a group's end", "{\\f1 " + text + "}\\f1 z", text + "}\\f0 z"},
            {"digits before a word", "{\\pict\\pngblip " + digits + "\\picscalex100 " + digits + "}\\f1 z",
             digits + "\\picscalex100 " + digits + "}\\f0 z"},
            {"digits before a group", "{\\pict\\pngblip " + digits + "{\\*\\blipuid 01}}\\f1 z", digits + "{\\*\\blipuid 01}}\\f0 z"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(length));
            RtfJoiner joiner;
            ASSERT_TRUE(joiner.Start("{\\rtf1{\\fonttbl{\\f0 Song;}}cover\\par}"));
            ASSERT_TRUE(joiner.Append("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Song;}}" + c.body + "\\par}"));
            const std::string book = joiner.Finish();
            EXPECT_NE(book.find(c.expected), std::string::npos) << book.substr(book.size() > 300 ? book.size() - 300 : 0);
        }
    }
}

// Writers put words such as "\uc1" or "\nouicompat" in front of the tables: the
// tables are still the document's, read and merged, and the book holds one of each.
// A "\ucN" given there goes on counting the fallback bytes of the text's "\u".
TEST(RtfJoin, WordsBeforeTheTablesKeepThemTheDocuments) {
    RtfJoiner joiner;
    ASSERT_TRUE(joiner.Start("{\\rtf1\\ansi\\ansicpg936\\deff0\\uc2\n{\\fonttbl{\\f0 Song;}{\\f1 Arial;}}"
                             "{\\colortbl;\\red9\\green9\\blue9;}\n\\f1\\cf1 cover\\par}"));
    ASSERT_TRUE(joiner.Append("{\\rtf1\\ansi\\nouicompat\\uc2{\\fonttbl{\\f0 Arial;}{\\f1 Mono;}}"
                              "{\\colortbl;\\red1\\green2\\blue3;}\\f1\\cf1 x\\u21834\\'cb\\'ce y\\par}"));
    joiner.AppendText("z\xe5\xae\x8b\n", 24, 0x000000);
    const std::string book = joiner.Finish();
    EXPECT_EQ(Balance(book), 0) << book;
    auto count = [&](std::string_view what) {
        int n = 0;
        for (std::size_t at = book.find(what); at != std::string::npos; at = book.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("{\\fonttbl"), 1) << book;
    EXPECT_EQ(count("{\\colortbl"), 1) << book;
    EXPECT_NE(book.find("{\\fonttbl{\\f0 Song;}{\\f1 Arial;}{\\f2 Mono;}"), std::string::npos) << book;
    EXPECT_NE(book.find("\\f1\\cf1 cover"), std::string::npos) << book;
    EXPECT_NE(book.find("\\f2\\cf2 x"), std::string::npos) << book;
    // The appended text counts two fallback bytes, the heading after it one
    // (it writes one), whatever the cover counts.
    EXPECT_NE(book.find("{\\pard\\plain\\uc2\\f1 \\f2\\cf2 x"), std::string::npos) << book;
    const std::size_t x = book.find("\\f2\\cf2 x"), z = book.find(" z\\u");
    ASSERT_NE(z, std::string::npos) << book;
    EXPECT_GT(book.rfind("\\uc1", z), x) << book;
}

// A cover without a colour table still leaves entry 0 to the automatic colour,
// which readers take for \cf0: a heading's or a report's colour never lands there.
TEST(RtfJoin, ColourZeroStaysAutomatic) {
    RtfJoiner joiner;
    ASSERT_TRUE(joiner.Start("{\\rtf1{\\fonttbl{\\f0 Song;}}cover\\par}"));
    joiner.AppendText("\nred\n", 36, 0xFF0000);
    ASSERT_TRUE(joiner.Append("{\\rtf1{\\colortbl\\red1\\green2\\blue3;}\\cf0 x\\par}"));
    const std::string book = joiner.Finish();
    EXPECT_NE(book.find("{\\colortbl;\\red255\\green0\\blue0;\\red1\\green2\\blue3;}"), std::string::npos) << book;
    EXPECT_NE(book.find("\\cf1 red"), std::string::npos) << book;
    EXPECT_NE(book.find("\\cf2 x"), std::string::npos) << book;
}

}  // namespace
}  // namespace kv::report

namespace kv::report {
namespace {

// A book sent to a sink as it is joined is the same book, byte for byte, as the
// one kept in memory: the header the sink's Finish gives, then what the sink
// took in order. The sink takes pieces, never the whole of a large book, and
// its failure is told after Finish.
TEST(RtfJoin, ABookSentToASinkIsTheSameBook) {
    const std::string picture(3u << 20, 'a');  // a 1.5 MB picture in hex, so the book spills
    auto join = [&](RtfJoiner& joiner) {
        EXPECT_TRUE(joiner.Start("{\\rtf1\\ansi{\\fonttbl{\\f0 Song;}}cover\\par}"));
        for (int k = 0; k < 4; ++k) {
            joiner.AppendText("\n" + std::to_string(k) + "\theading\n", 36, 0);
            EXPECT_TRUE(joiner.Append("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}\\f0\\cf1 item" +
                                      std::to_string(k) + "{\\pict\\pngblip " + picture + "}\\par}"));
        }
    };
    RtfJoiner whole;
    join(whole);
    const std::string book = whole.Finish();

    RtfJoiner streamed;
    std::string taken;
    std::size_t pieces = 0, largest = 0;
    streamed.SetSink([&](std::string_view piece) {
        taken += piece;
        ++pieces;
        largest = std::max(largest, piece.size());
        return true;
    });
    join(streamed);
    const std::string head = streamed.Finish();
    EXPECT_FALSE(streamed.SinkFailed());
    EXPECT_EQ(head + taken, book);
    EXPECT_GE(pieces, 4u);
    EXPECT_LT(largest, book.size() / 2);

    RtfJoiner refused;
    refused.SetSink([](std::string_view) { return false; });
    join(refused);
    refused.Finish();
    EXPECT_TRUE(refused.SinkFailed());
}

}  // namespace
}  // namespace kv::report
