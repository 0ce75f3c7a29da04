#include "base/textio.h"

#include "base/error.h"
#include "base/globals.h"
#include "support/read_only_folder.h"
#include "support/temp_folder.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

TEST(ScanFields, ReadsTheCommaSeparatedLinesOfTheDataFiles) {
    int kind = -1, count = -1;
    float a = 0, b = 0;
    double d = 0;
    EXPECT_EQ(scan_fields("2,0.15, 3.5e2 ,7,1.25\n", "%d,%f,%f,%d,%lf", &kind, &a, &b, &count, &d), 5);
    EXPECT_EQ(kind, 2);
    EXPECT_FLOAT_EQ(a, 0.15f);
    EXPECT_FLOAT_EQ(b, 350.0f);
    EXPECT_EQ(count, 7);
    EXPECT_DOUBLE_EQ(d, 1.25);
}

TEST(ScanFields, TextFieldsRunToTheNextComma) {
    char title[100] = "";
    char dxf[60] = "", rtf[60] = "";
    EXPECT_EQ(scan_fields("##ChaXun,地下室 顶板,&KV_0001_DB.DXF,&KV_0001.RTF\r\n", "%*,%s,%s,%s", title, dxf, rtf), 3);
    EXPECT_STREQ(title, "地下室 顶板");
    EXPECT_STREQ(dxf, "&KV_0001_DB.DXF");
    EXPECT_STREQ(rtf, "&KV_0001.RTF");
    // Six bar texts come back as six fields.
    std::string bars[6];
    EXPECT_EQ(scan_fields("d12@200,d14@150,,x,4d25,d8@100", "%s,%s,%s,%s,%s,%s", &bars[0], &bars[1], &bars[2],
                          &bars[3], &bars[4], &bars[5]),
              6);
    EXPECT_EQ(bars[1], "d14@150");
    EXPECT_EQ(bars[2], "");
}

TEST(ScanFields, ShortLinesAndBadFieldsLeaveTheRestUntouched) {
    struct Case {
        const char* text;
        int result;
        float a, b, c;
    };
    const Case cases[] = {
        {"1,2,3", 3, 1, 2, 3},
        {"1,2", 2, 1, 2, 9},       // a line with fewer values
        {"1,abc,3", 1, 1, 9, 9},   // scanning stops at the bad field
        {"1;2;3", 0, 9, 9, 9},     // the wrong separator: no number fills the field
        {"1,2.0O,3", 1, 1, 9, 9},  // a letter after a number
        {"1,2,3x", 2, 1, 2, 9},    // the last field too
        {"", -1, 9, 9, 9},         // nothing to read
        {"  \n", -1, 9, 9, 9},
        {"-1.5e-3,+2,.5", 3, -0.0015f, 2, 0.5f},
    };
    for (const auto& c : cases) {
        float a = 9, b = 9, v = 9;
        EXPECT_EQ(scan_fields(c.text, "%f,%f,%f", &a, &b, &v), c.result) << c.text;
        EXPECT_FLOAT_EQ(a, c.a) << c.text;
        EXPECT_FLOAT_EQ(b, c.b) << c.text;
        EXPECT_FLOAT_EQ(v, c.c) << c.text;
    }
}

TEST(ScanFields, AWholeNumberFieldTakesAWholeValueHoweverWrittenAndStopsAtAFraction) {
    const struct {
        const char* text;
        int result;
        int value;
    } cases[] = {{"250.0,1", 2, 250},  {"2.5E2 ,1", 2, 250}, {"1.2e3,1", 2, 1200}, {"250.7,1", 0, 9},
                 {"1e30,1", 0, 9},     {"25x,1", 0, 9},      {"-3.,1", 2, -3}};
    for (const auto& c : cases) {
        int n = 9, m = 9;
        EXPECT_EQ(scan_fields(c.text, "%d,%d\n", &n, &m), c.result) << c.text;
        EXPECT_EQ(n, c.value) << c.text;
    }
}

TEST(ScanFields, TellsTheFieldItStoppedAtWithItsTextOrThatTheLineEnded) {
    const struct {
        const char* text;
        int field;
        const char* fieldText;
        bool ended;
    } cases[] = {{"1,2,3\n", -1, "", false}, {"1, 2.0O ,3\n", 1, "2.0O", false}, {"1,2,3x", 2, "3x", false},
                 {"1,2\n", 2, "", true},      {"1,,3", 1, "", false},           {"", 0, "", true},
                 {"1,2,", 2, "", true}};
    for (const auto& c : cases) {
        float a = 0, b = 0, v = 0;
        scan_fields(c.text, "%f,%f,%f\n", &a, &b, &v);
        EXPECT_EQ(last_scan_stop().field, c.field) << c.text;
        EXPECT_EQ(last_scan_stop().text, c.fieldText) << c.text;
        EXPECT_EQ(last_scan_stop().ended, c.ended) << c.text;
    }
}

TEST(ScanFields, AnExactLineHoldsOneValueForEachTargetNoMoreNoLess) {
    kv::test::TempFolder dir;
    dir.Write("f.dat", "1,2,3\n1,2\n1,2,3,4\n1,2,3,\n 1 , 2 , 3 \r\n");
    std::FILE* fp = std::fopen((dir / "f.dat").c_str(), "r");
    ASSERT_NE(fp, nullptr);
    const bool expected[] = {true, false, false, false, true};
    for (bool ok : expected) {
        int a = 0, b = 0, c = 0;
        EXPECT_EQ(fgets_scan_exact(fp, 100, "%d,%d,%d", &a, &b, &c), ok);
    }
    int a = 0;
    EXPECT_FALSE(fgets_scan_exact(fp, 100, "%d", &a)) << "end of the file";
    std::fclose(fp);
    EXPECT_EQ(count_fields("  \r\n"), 0);
    EXPECT_EQ(count_fields("D20@100,,d8@150,\n"), 4);
}

// A number a double holds but a float does not reads as the float's nearest
// (0 for 1e-50); one below every double is no number and stops the scan at
// its field, as a dialog refuses it typed.
TEST(ScanFields, NumbersTooSmallForADoubleStopTheScanAtTheirField) {
    struct Case {
        const char* text;
        bool reads;
        double asDouble;
        float asFloat;
    };
    const Case cases[] = {
        {"1e-50", true, 1e-50, 0.0f},
        {"-1e-50", true, -1e-50, -0.0f},
        {"1e-400", false, 0, 0},
        {"-2.5e-999", false, 0, 0},
    };
    for (const Case& c : cases) {
        double d = 9;
        float f = 9;
        int n = 9;
        EXPECT_EQ(scan_fields(std::string(c.text) + ",3", "%lf,%d", &d, &n), c.reads ? 2 : 0) << c.text;
        EXPECT_EQ(scan_fields(c.text, "%f", &f), c.reads ? 1 : 0) << c.text;
        if (c.reads) {
            EXPECT_EQ(d, c.asDouble) << c.text;
            EXPECT_EQ(std::signbit(d), std::signbit(c.asDouble)) << c.text;
            EXPECT_EQ(f, c.asFloat) << c.text;
            EXPECT_EQ(std::signbit(f), std::signbit(c.asFloat)) << c.text;
            EXPECT_EQ(n, 3) << c.text;
        } else {
            EXPECT_EQ(d, 9) << c.text;
            EXPECT_EQ(f, 9.0f) << c.text;
            EXPECT_EQ(last_scan_stop().field, 0) << c.text;
            EXPECT_EQ(last_scan_stop().text, c.text);
        }
    }
}

// A number larger than its float or double can hold stops the scan at its
// field, as written, rather than going in as infinity or the type's largest
// value: the reader names the field and the number as the file has it.
TEST(ScanFields, NumbersBeyondAFloatOrADoubleStopTheScanAtTheirField) {
    struct Case {
        const char* text;
        bool intoFloat, intoDouble;  // read whole into a float, a double
    };
    const Case cases[] = {
        {"3e38", true, true},     {"-3.4e38", true, true}, {"1e39", false, true},
        {"-1e39", false, true},   {"1e309", false, false}, {"-1e400", false, false},
    };
    for (const Case& c : cases) {
        float f = 9, g = 9;
        double d = 9;
        const std::string line = std::string("1,") + c.text + ",2\n";
        EXPECT_EQ(scan_fields(line, "%f,%f,%f\n", &g, &f, &g), c.intoFloat ? 3 : 1) << c.text;
        if (c.intoFloat) {
            EXPECT_EQ(f, static_cast<float>(std::strtod(c.text, nullptr))) << c.text;
        } else {
            EXPECT_EQ(f, 9.0f) << c.text;
            EXPECT_EQ(last_scan_stop().field, 1) << c.text;
            EXPECT_EQ(last_scan_stop().text, c.text);
            EXPECT_FALSE(last_scan_stop().ended) << c.text;
        }
        int n = 9;
        EXPECT_EQ(scan_fields(line, "%d,%lf,%d\n", &n, &d, &n), c.intoDouble ? 3 : 1) << c.text;
        EXPECT_EQ(d, c.intoDouble ? std::strtod(c.text, nullptr) : 9.0) << c.text;
    }
}

// A whole number its target cannot hold stops the scan at its field, which
// the reader then names as written ("2147483648", never the int's largest).
TEST(ScanFields, WholeNumbersBeyondTheirTypeStopTheScanAtTheirField) {
    struct Case {
        const char* text;
        bool intHolds;
        bool shortHolds;
    };
    const Case cases[] = {
        {"99999999999", false, false},
        {"-99999999999", false, false},
        {"99999999999999999999999", false, false},
        {"2147483648", false, false},
        {"-2147483648", true, false},
        {"70000", true, false},
        {"-12", true, true},
    };
    for (const Case& c : cases) {
        const std::string line = std::string("5,") + c.text;
        int a = 9, n = 9;
        short b = 9, h = 9;
        EXPECT_EQ(scan_fields(line, "%d,%d", &a, &n), c.intHolds ? 2 : 1) << c.text;
        EXPECT_EQ(n, c.intHolds ? std::atoi(c.text) : 9) << c.text;
        if (!c.intHolds) {
            EXPECT_EQ(last_scan_stop().field, 1) << c.text;
            EXPECT_EQ(last_scan_stop().text, c.text);
        }
        EXPECT_EQ(scan_fields(line, "%hd,%hd", &b, &h), c.shortHolds ? 2 : 1) << c.text;
        EXPECT_EQ(h, c.shortHolds ? std::atoi(c.text) : 9) << c.text;
    }
    // A text field read into a whole number takes the same limits; no number is no change.
    int n = 9;
    EXPECT_EQ(scan_fields("1e300", "%s", &n), 1);
    EXPECT_EQ(n, std::numeric_limits<int>::max());
    n = 9;
    EXPECT_EQ(scan_fields("-1e300", "%s", &n), 1);
    EXPECT_EQ(n, std::numeric_limits<int>::min());
    n = 9;
    scan_fields("nan", "%s", &n);
    EXPECT_EQ(n, 9);
}

// What one scan gives: its count, every target's bits and where it stopped.
struct Scanned {
    int result = 0;
    int i = -7;
    float f = -7.5f;
    double d = -7.5;
    unsigned u = 7;
    short h = -7;
    long l = -7;
    kv::detail::ScanStop stop;

    bool operator==(const Scanned& o) const {
        return result == o.result && i == o.i && std::bit_cast<std::uint32_t>(f) == std::bit_cast<std::uint32_t>(o.f) &&
               std::bit_cast<std::uint64_t>(d) == std::bit_cast<std::uint64_t>(o.d) && u == o.u && h == o.h &&
               l == o.l && stop.field == o.stop.field && stop.text == o.stop.text && stop.ended == o.stop.ended;
    }
};

std::ostream& operator<<(std::ostream& out, const Scanned& s) {
    return out << s.result << " {" << s.i << ", " << std::hexfloat << s.f << ", " << s.d << std::defaultfloat << ", "
               << s.u << ", " << s.h << ", " << s.l << "} stop " << s.stop.field << " '" << s.stop.text << "'"
               << (s.stop.ended ? " ended" : "");
}

Scanned ScanOnce(std::string_view text, const char* format, bool general) {
    std::optional<kv::detail::GeneralScanForTesting> only;
    if (general) only.emplace();
    Scanned s;
    s.result = scan_fields(text, format, &s.i, &s.f, &s.d, &s.u, &s.h, &s.l);
    s.stop = last_scan_stop();
    return s;
}

// Conversions into targets of every kind, each kind of number into each kind
// of target, skips and a line end in the format.
const char* const kMixedFormats[] = {
    "%d,%f,%lf,%u,%hd,%ld", "%f,%d,%d,%f,%f,%d", "%*d,%d,%f,%f", "%u,%e,%g,%d,%d,%d",
    "%i,%G,%E,%hd,%u,%lf\n", "%d,%f,%*f,%d",
};

// Plain numbers are read at once, and every field the quick reading takes
// comes out as the general reading gives it, to the last bit; every other
// field is left to the general reading.
TEST(ScanFields, PlainNumbersReadAtOnceAsTheGeneralReadingReadsThem) {
    const std::string many(400, '9');
    const std::string tiny = "0." + std::string(400, '0') + "1";
    const std::string fields[] = {
        "0", "-0", "+0", "1", "-1", "+1", "007", "-007", "32767", "32768", "-32768", "-32769", "2147483647",
        "2147483648", "-2147483648", "-2147483649", "4294967295", "4294967296", "-4294967295", "-4294967296",
        "999999999999999999", "-999999999999999999", "9999999999999999999", "9223372036854775807",
        "-9223372036854775808", "18446744073709551616", many, "-" + many, "0.0", "-0.0", "1.5", "-1.5", "+1.5", "1.",
        "-1.", ".5", "-.5", "+.5", ".", "-.", "-", "+", "", "1..5", "1.2.3", "250.0", "2.5", "-2.5", "0.1",
        "0.30000000000000004", "0.1000000000000000055511151231257827", "3.4028235", "340282346638528859811704183484516925440",
        "340282356779733661637539395458142568448", "340282366920938463463374607431768211456",
        "340282346638528859811704183484516925440.5", many + ".5", tiny, "-" + tiny, "0.000000000000000000000000000000000000000000001",
        "123456789.123456789", "16777217", "9007199254740993", "1e5", "1E5", "1.5e-3", "2.5E2", "1e39", "1e-400",
        " 1", "1 ", " 1.5 ", "\t2", "\xE3\x80\x80" "3", "4\xE3\x80\x80", "--1", "+-1", "1-", "1+", "1x", "x", "0x10",
        "nan", "inf", "-inf", "1,", "5\r", "1 2",
    };
    const char* const ends[] = {"", "\n", "\r\n", ","};
    for (const char* format : kMixedFormats)
        for (const std::string& field : fields)
            for (int at = 0; at < 3; ++at)
                for (const char* end : ends) {
                    std::string others[3] = {"12", "-3.25", "4"};
                    others[at] = field;
                    const std::string line = others[0] + "," + others[1] + "," + others[2] + end;
                    const Scanned quick = ScanOnce(line, format, false), general = ScanOnce(line, format, true);
                    ASSERT_EQ(quick, general) << '"' << line << "\" with " << format;
                }
    // The general reading's values, not some other reading of the same text.
    const Scanned plain = ScanOnce("-12,0.1,-0.0,7,-3,+9", kMixedFormats[0], false);
    EXPECT_EQ(plain.result, 6);
    EXPECT_EQ(plain.i, -12);
    EXPECT_EQ(plain.f, 0.1f);
    EXPECT_TRUE(std::signbit(plain.d));
    EXPECT_EQ(plain.u, 7u);
    EXPECT_EQ(plain.h, -3);
    EXPECT_EQ(plain.l, 9);
}

// Random lines of digits, points, signs, exponents, blanks and commas read
// the same both ways.
TEST(ScanFields, RandomLinesReadTheSameQuickOrGeneral) {
    std::mt19937 random(17);
    const std::string_view alphabet = "0123456789012345678901234567890123456789..--+e ,,,,";
    for (int n = 0; n < 20000; ++n) {
        std::string line(random() % 24, ' ');
        for (char& c : line) c = alphabet[random() % alphabet.size()];
        if (random() % 4 == 0) line += random() % 2 ? "\n" : "\r\n";
        const char* format = kMixedFormats[random() % std::size(kMixedFormats)];
        ASSERT_EQ(ScanOnce(line, format, false), ScanOnce(line, format, true)) << '"' << line << "\" with " << format;
    }
}

TEST(ScanFields, AFieldWithMoreThanOneSignIsNoNumber) {
    // "--50" once read as +50 and "+-6" as -6; the smallest long negated was undefined.
    for (const char* text : {"--50", "+-6", "-+6", "++1", "--9223372036854775808", "-+-1", "- -3"}) {
        int n = 9;
        long l = 9;
        float f = 9;
        double d = 9;
        EXPECT_EQ(scan_fields(std::string("1,") + text, "%d,%d", &n, &n), 1) << text;
        EXPECT_EQ(n, 1) << text;
        EXPECT_EQ(scan_fields(text, "%ld", &l), 0) << text;
        EXPECT_EQ(l, 9) << text;
        EXPECT_EQ(scan_fields(text, "%f", &f), 0) << text;
        EXPECT_EQ(f, 9) << text;
        EXPECT_EQ(scan_fields(text, "%lf", &d), 0) << text;
        EXPECT_EQ(d, 9) << text;
    }
    // A text field read into a number is no number either, and one sign still reads.
    int n = 9;
    scan_fields("--7", "%s", &n);
    EXPECT_EQ(n, 9);
    long l = 0;
    EXPECT_EQ(scan_fields("-9223372036854775808", "%ld", &l), 1);
    EXPECT_EQ(l, std::numeric_limits<long>::min());
}

TEST(ScanFields, TextsAreCutToTheirArrayOnAWholeCharacter) {
    char small[8];
    EXPECT_EQ(scan_fields("地下室顶板,x", "%s", small), 1);
    EXPECT_STREQ(small, "地下");  // 7 bytes of room: two characters of three bytes
    char wide[16];
    EXPECT_EQ(scan_fields("abcdefgh,x", "%3s", wide), 1);
    EXPECT_STREQ(wide, "abc");
}

// A full-width space (GBK A1 A1, typed with a Chinese input method) in a data
// file is a blank around and between numbers as an ASCII blank is; a letter or a
// full-width digit next to a number is no number, and a text keeps it.
TEST(ScanFields, AFullWidthSpaceInAGbkDataFileIsABlankBesideNumbers) {
    const std::string fw = "\xA1\xA1";
    const struct {
        std::string gbk;  // the line as the file holds it
        int stored;
        float a;
        int b;
        int stopField;    // where the scan stopped, -1 for nowhere
    } cases[] = {
        {fw + "3.5,2", 2, 3.5f, 2, -1},                  // before a number
        {"3.5" + fw + ",2", 2, 3.5f, 2, -1},             // after it
        {"3.5," + fw + fw + "2" + fw, 2, 3.5f, 2, -1},   // both sides of the last
        {"3.5" + fw + "," + fw + "2.5E2", 2, 3.5f, 250, -1},
        {" " + fw + "\t3.5 " + fw + ", 2 " + fw, 2, 3.5f, 2, -1},
        {"3.5" + fw + "x,2", 0, 9, 9, 0},               // a letter after the blank
        {"1.0O,2", 0, 9, 9, 0},                          // a trailing letter
        {"\xA3\xB3.5,2", 0, 9, 9, 0},                    // a full-width digit
        {"3.5,2" + fw + "5", 1, 3.5f, 9, 1},             // a blank inside a number
        // A character whose second byte is A1 (B0 A1) before A1 A1 is that
        // character and a blank, never a blank and a lone byte.
        {"3.5\xB0\xA1" + fw + ",2", 0, 9, 9, 0},
        {"\xB0\xA1" + fw + "3.5,2", 0, 9, 9, 0},
        // A lone A1 is no blank: odd counts leave one beside the number.
        {"3.5\xA1,2", 0, 9, 9, 0},
        {"3.5," + fw + "\xA1" "2", 1, 3.5f, 9, 1},
        {"3.5,2" + fw + "\xA1", 1, 3.5f, 9, 1},
    };
    kv::test::TempFolder dir;
    for (const auto& c : cases) {
        dir.Write("f.dat", c.gbk + "\r\n");
        std::FILE* fp = open_file((dir / "f.dat").c_str(), "rt");
        ASSERT_NE(fp, nullptr);
        float a = 9;
        int b = 9;
        SCOPED_TRACE(c.gbk);
        EXPECT_EQ(fgets_scan_fields(fp, 290, "%f,%d\n", &a, &b), c.stored);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
        EXPECT_EQ(last_scan_stop().field, c.stopField);
        close_file(fp);
    }

    // A lone A1 that ends the file is kept as a byte that is no blank.
    dir.Write("end.dat", "3.5,2\xA1");
    std::FILE* end = open_file((dir / "end.dat").c_str(), "rt");
    ASSERT_NE(end, nullptr);
    float first = 9;
    int second = 9;
    EXPECT_EQ(fgets_scan_fields(end, 290, "%f,%d\n", &first, &second), 1);
    EXPECT_EQ(last_scan_stop().field, 1);
    close_file(end);

    // A line of full-width blanks holds no value; counted fields skip them too.
    dir.Write("blank.dat", fw + " " + fw + "\r\n1," + fw + "2" + fw + "\r\n");
    std::FILE* fp = open_file((dir / "blank.dat").c_str(), "rt");
    ASSERT_NE(fp, nullptr);
    float a = 9;
    EXPECT_EQ(fgets_scan_fields(fp, 290, "%f", &a), -1);
    int x = 0, y = 0;
    EXPECT_TRUE(fgets_scan_exact(fp, 290, "%d,%d", &x, &y));
    EXPECT_EQ(y, 2);
    close_file(fp);
    EXPECT_EQ(count_fields("\u3000 \u3000\n"), 0);

    // A label keeps its full-width blanks where they are.
    std::string label;
    EXPECT_EQ(scan_fields("\u3000组合\u3000一\u3000,3", "%s,%*d", &label), 1);
    EXPECT_EQ(label, "\u3000组合\u3000一\u3000");
    dir.Write("label.dat", "\xB0\xA1" + fw + "\xD7\xE9,3\r\n");
    fp = open_file((dir / "label.dat").c_str(), "rt");
    ASSERT_NE(fp, nullptr);
    int n = 0;
    EXPECT_EQ(fgets_scan_fields(fp, 290, "%s,%d", &label, &n), 2);
    EXPECT_EQ(label, "啊\u3000组");
    close_file(fp);

    // Units of a span list are split at them as at ASCII blanks.
    std::string unit;
    std::vector<std::string> units;
    int pos = 0;
    const std::string spans = "\u30006\u3000\u30004.5*2\u3000,3";
    while (read_one_unit_from_string(unit, spans.c_str(), &pos) > 0) units.push_back(unit);
    EXPECT_EQ(units, (std::vector<std::string>{"6", "4.5*2", "3"}));
}

TEST(LineReader, SkipsCommentsStripsCarriageReturnsAndEndsEveryLine) {
    kv::test::TempFolder dir;
    // A zero byte ends the line's text, as it ends a string: what follows it would
    // be lost from a name or a field once saved.
    dir.Write("a.dat", std::string("KV_MKQ_V30\r\n// a comment\r\n1,2\r\n\r\nab\0\tc,d\r\nlast", 46));
    std::FILE* f = open_file((dir / "a.dat").c_str(), "rt");
    ASSERT_NE(f, nullptr);
    std::string line;
    const char* expected[] = {"KV_MKQ_V30\n", "1,2\n", "\n", "ab\n", "last\n"};
    for (const char* e : expected) {
        ASSERT_TRUE(fgets_skip_comment(line, 290, f));
        EXPECT_EQ(line, e);
    }
    EXPECT_FALSE(fgets_skip_comment(line, 290, f));
    close_file(f);
}

TEST(LineReader, ALongLineIsCutAndItsRestNeverReadsAsTheNextLine) {
    kv::test::TempFolder dir;
    std::string gbkLine;
    for (int i = 0; i < 200; ++i) gbkLine += "\xB5\xD8";  // 200 characters, 400 GBK bytes
    dir.Write("long.dat", gbkLine + "\r\nnext\r\n");
    std::FILE* f = open_file((dir / "long.dat").c_str(), "rt");
    ASSERT_NE(f, nullptr);
    std::string line;
    ASSERT_TRUE(fgets_skip_comment(line, 290, f));
    // 289 bytes of room with the line end: 144 whole characters.
    EXPECT_EQ(line.size(), 144u * 3 + 1);
    EXPECT_EQ(line.back(), '\n');
    char buffer[Utf8Capacity(290)];
    ASSERT_NE(fgets_skip_comment(buffer, 290, f), nullptr);
    EXPECT_STREQ(buffer, "next\n");
    close_file(f);

    f = open_file((dir / "long.dat").c_str(), "rt");
    char tiny[10];
    ASSERT_NE(fgets_skip_comment(tiny, 290, f), nullptr);
    EXPECT_STREQ(tiny, "地地\n");  // the array bounds the line as well
    close_file(f);
}

// A file under a data file's name with no line end in a great many bytes (a
// disk image, a sparse file unpacked from an archive): a line is read only as
// far as its room, whatever follows, so reading it takes no more memory than
// a line of the file holds. Read here in a child with little memory to spare.
TEST(LineReader, AFileWithNoLineEndInHundredsOfMegabytesIsReadWithinALinesRoom) {
    kv::test::TempFolder dir;
    const std::string path = dir / "&KV_0001.dat";
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // Zero bytes without a line end; on the disk it takes nothing.
        ASSERT_EQ(::ftruncate(fd, off_t{512} << 20), 0);
        ::close(fd);
    }
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            // What the process maps now, and 256 MB more.
            rlimit room{};
            std::FILE* status = std::fopen("/proc/self/status", "r");
            char text[256];
            long vmKb = 0;
            while (status && std::fgets(text, sizeof text, status))
                if (std::sscanf(text, "VmSize: %ld", &vmKb) == 1) break;
            if (status) std::fclose(status);
            room.rlim_cur = room.rlim_max = (static_cast<rlim_t>(vmKb) << 10) + (rlim_t{256} << 20);
            if (vmKb == 0 || ::setrlimit(RLIMIT_AS, &room) != 0) std::_Exit(2);
            std::FILE* f = open_file_no_comment(path.c_str(), "rt");
            if (!f) std::_Exit(3);
            std::string line;
            const bool read = fgets_line(line, 256, f);
            close_file(f);
            std::_Exit(!read || line.size() <= 256 ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(OpenFile, CountsOpenFilesAndReportsFailures) {
    kv::test::TempFolder dir;
    dir.MakeCurrent();
    JS_ERROR_CODE = 0;
    int before = JS_OpenFileNum;
    std::FILE* f = open_file("Message.Box", "wt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(JS_OpenFileNum, before + 1);
    close_file(f);
    EXPECT_EQ(JS_OpenFileNum, before);
    f = open_file("Message.Box", "wt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(commit_file(f), 0);
    EXPECT_EQ(JS_OpenFileNum, before);

    EXPECT_EQ(open_file_no_comment("none.dat", "rt"), nullptr);
    EXPECT_EQ(JS_ERROR_CODE, 0);
    EXPECT_EQ(open_file("none.dat", "rt"), nullptr);
    EXPECT_EQ(JS_ERROR_CODE, 201);
    EXPECT_EQ(JS_OpenFileNum, before);
    JS_ERROR_CODE = 0;
}

TEST(OpenFile, AFileThatCannotBeWrittenIsToldWithTheReasonAndErrnoKept) {
    kv::test::TempFolder dir;
    dir.MakeCurrent();
    dir.Write("old.dat", "1\n");
    kv::test::ReadOnlyFolder readOnly(dir.path());
    kv::err::ClearRecentLines();
    errno = 0;
    EXPECT_EQ(open_file("Message.Box", "wt"), nullptr);
    EXPECT_EQ(errno, EACCES);
    ASSERT_FALSE(kv::err::RecentLines().empty());
    EXPECT_EQ(kv::err::RecentLines().back().text,
              "不能打开文件 : Message.Box\n原因 : 文件夹或文件只读, 没有写入权限 (Permission denied)");
    // A writer that gives up closes its file: the reason it gave up for stays.
    std::FILE* f = open_file("old.dat", "at");
    ASSERT_NE(f, nullptr);
    errno = ENOSPC;
    EXPECT_EQ(close_file(f), 0);
    EXPECT_EQ(errno, ENOSPC);
    JS_ERROR_CODE = 0;
}

TEST(Units, AreSplitAtBlanksAndCommas) {
    const char* line = " 6.0*3  4.5,2.0 ";
    int pos = 0;
    std::string unit;
    std::vector<std::string> units;
    while (read_one_unit_from_string(unit, line, &pos) > 0) units.push_back(unit);
    EXPECT_EQ(units, (std::vector<std::string>{"6.0*3", "4.5", "2.0"}));
    EXPECT_EQ(read_one_unit_from_string(unit, line, &pos), 0);
    EXPECT_EQ(unit, "");
}

TEST(KeptFixed, WritesSixDecimalsWhereTheyHoldTheValueAndElseTheDigitsThatReadBack) {
    const struct {
        float value;
        const char* text;
    } floats[] = {{1.5f, "1.500000"},       {0.001f, "0.001000"},     {-0.15f, "-0.150000"},
                  {1e16f, "10000000272564224.000000"}, {0.0f, "0.000000"}, {-0.0f, "-0.000000"},
                  {1e-7f, "1e-07"},         {-4e-7f, "-4e-07"},       {1.23456789f, "1.2345679"},
                  {0.0010001234f, "0.0010001234"}, {1.17549435e-38f, "1.1754944e-38"},
                  {1e-45f, "1e-45"},        {-1e-45f, "-1e-45"},
                  {3.40282347e38f, "340282346638528859811704183484516925440.000000"}};
    for (const auto& c : floats) {
        EXPECT_EQ(kept_fixed(c.value), c.text);
        float back = 9;
        ASSERT_EQ(scan_fields(kept_fixed(c.value), "%f", &back), 1) << c.text;
        EXPECT_EQ(back, c.value) << c.text;
    }
    const struct {
        double value;
        const char* text;
    } doubles[] = {{250.0, "250.000000"}, {1e-7, "1e-07"}, {1.23456789, "1.23456789"}, {0.100000000001, "0.100000000001"}, {2.0 / 3, "0.6666666666666666"}, {5e-324, "5e-324"}, {-1e-310, "-1e-310"}};
    for (const auto& c : doubles) {
        EXPECT_EQ(kept_fixed(c.value), c.text);
        double back = 9;
        ASSERT_EQ(scan_fields(kept_fixed(c.value), "%lf", &back), 1) << c.text;
        EXPECT_EQ(back, c.value) << c.text;
    }
}

TEST(KeptFixed, ADataLineIsWrittenAsPrintfWritesItSaveTheValuesSixDecimalsLose) {
    kv::test::TempFolder dir;
    std::FILE* fp = std::fopen((dir / "line.dat").c_str(), "w");
    ASSERT_NE(fp, nullptr);
    const std::string name = "组合 A";
    EXPECT_EQ(fprintf_kept(fp, "%d,%f,%f,%s,%.2f %d\n", 3, 2.5f, 0.25, name, 0.5, -7), 37);
    EXPECT_EQ(fprintf_kept(fp, "%f,%f,%d\n", 1e-7f, 4.2e-9, 1), 16);
    // Fewer decimals: kept where they hold the value.
    EXPECT_EQ(fprintf_kept(fp, "%.3f,%.3f,%.3f,%8.3f\n", 2.5f, 0.0004f, 1.23456789f, 0.0004), 32);
    std::fclose(fp);
    EXPECT_EQ(dir.Read("line.dat"), "3,2.500000,0.250000,组合 A,0.50 -7\n1e-07,4.2e-09,1\n"
                                    "2.500,0.0004,1.2345679,   0.000\n");
}

TEST(FileTools, ExistCreateAndRemove) {
    kv::test::TempFolder dir;
    dir.MakeCurrent();
    dir.Write("a.dat", "1,2\n");
    dir.Write("b.dat", "1,2\n");
    dir.Write("JS_TMP", "1,3\n");
    EXPECT_EQ(if_file_exist("A.Dat"), 1);
    EXPECT_EQ(if_file_exist("missing.dat"), 0);
    EXPECT_EQ(MakeDirectory((dir / "新建/sub").c_str()), 1);
    EXPECT_EQ(if_file_exist("新建/sub"), 1);

    std::string oldWork = G_strWorkPath;
    G_strWorkPath = dir.path();
    EXPECT_EQ(RemoveFile_InWorkPath("js_tmp"), 1);
    EXPECT_EQ(RemoveFile_InWorkPath("js_tmp"), 0);
    G_strWorkPath = oldWork;
    EXPECT_EQ(dir.List(), "a.dat b.dat 新建");
}

TEST(GbkFormat, TextWidthsCountTheColumnsOfThePrintedReport) {
    struct Case {
        std::string got, expected;
    };
    const Case cases[] = {
        {sprintf_gbk("%-6s|", "左"), "左    |"},        // a Chinese character is two columns
        {sprintf_gbk("%6s|", "左侧"), "  左侧|"},
        {sprintf_gbk("%-4s|", "上下左右"), "上下左右|"},  // never cut by a width
        {sprintf_gbk("%.3s|", "地下室"), "地|"},          // a precision cuts on a whole character
        {sprintf_gbk("%-5s|%5s|", "ab", "cd"), "ab   |   cd|"},
        {sprintf_gbk("%*s|%-*s|", 4, "左", 4, "右"), "  左|右  |"},
        {sprintf_gbk("%d,%8.3f,%-3s,%5.1e,%c,%%,%x", 12, 1.5, "边", 1234.5, 'A', 255),
         "12,   1.500,边 ,1.2e+03,A,%,ff"},
        {sprintf_gbk("%ld %lld %u %lu", 7L, 8LL, 9u, 10UL), "7 8 9 10"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(GbkFormat, WritesToATextFile) {
    kv::test::TempFolder dir;
    std::FILE* f = open_file((dir / "r.txt").c_str(), "wt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fprintf_gbk(f, "%-4s%6.2f\n", "右", 3.14159), 12);  // bytes the program wrote
    ASSERT_EQ(commit_file(f), 0);
    EXPECT_EQ(dir.Read("r.txt"), "\xD3\xD2    3.14\n");
}

}  // namespace

TEST(FixedFormat, WritesEveryNumberAsPrintfDoes) {
    const double values[] = {0.0,    -0.0,     0.005,   0.015,  0.125,   -0.125, 2.5,    -2.5,      -0.004,
                             1234.5, 99999.99, -1.0e-9, 1.0e30, -3.4e38, 1e300,  0.1f,   1.0 / 3.0, 7.0e-310,
                             INFINITY, -INFINITY, NAN};
    const int shapes[][2] = {{8, 2}, {15, 0}, {15, 2}, {0, 3}, {3, 4}, {1, 0}};
    for (const double v : values)
        for (const auto& [width, precision] : shapes) {
            char want[512];
            std::snprintf(want, sizeof want, "%*.*f", width, precision, v);
            std::string got = "|";
            append_fixed(got, v, width, precision);
            EXPECT_EQ(got, std::string("|") + want) << v << " %" << width << "." << precision << "f";
        }
}

TEST(FixedFormat, FloatsAreWrittenAsPrintfWritesThem) {
    std::vector<float> values = {0.0f,     -0.0f,   0.005f,  0.015f,  0.125f,   -0.125f,  2.5f,    -2.5f, -0.004f,
                                 0.045f,   1.005f,  -1.005f, 0.5f,    1.5f,     99999.99f, 1.0e-9f, -1.0e-9f,
                                 16777216.0f, 16777217.0f, 9.99e11f, 1.0e12f, -3.4e38f, 1.0e30f, INFINITY, NAN};
    // Ties and near-ties at every precision, and a sweep of loads and lengths.
    for (int k = -2000; k <= 2000; ++k) values.push_back(k * 0.0025f);
    unsigned seed = 7;
    for (int k = 0; k < 20000; ++k) {
        seed = seed * 1103515245u + 12345u;
        values.push_back(static_cast<float>(static_cast<int>(seed >> 4) - (1 << 27)) / 1024.0f);
    }
    for (const float v : values)
        for (int precision : {0, 1, 2, 3, 6, 7}) {
            char want[512];
            std::snprintf(want, sizeof want, "%.*f", precision, v);
            std::string got = "|";
            append_fixed_float(got, v, precision);
            ASSERT_EQ(got, std::string("|") + want) << v << " %." << precision << "f";
        }
}

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return n > 0 ? std::string(text, std::size_t(n)) : std::string();
}

TEST(FormatText, EveryFormatReadsAsPrintfWritesIt) {
    // The common directives, and formats that only printf itself writes.
    const char* const name = "梁";
    const char* volatile none = nullptr;  // unknown to the compiler, as a message's argument is
    const std::pair<std::string, std::string> cases[] = {
        {format_text("V = %.1f kN %s %.2f·βc = %.0f×%.0f", 1234.56f, "≤", 0.25, 14.3, -0.4),
         Printf("V = %.1f kN %s %.2f·βc = %.0f×%.0f", 1234.56f, "≤", 0.25, 14.3, -0.4)},
        {format_text("%d%%|%5d|%i|%ld|%3d|%lf|%f|%12.3f", -7, 42, 0, -1234567890123L, 12345, 2.5, 1.0 / 3, -1e20),
         Printf("%d%%|%5d|%i|%ld|%3d|%lf|%f|%12.3f", -7, 42, 0, -1234567890123L, 12345, 2.5, 1.0 / 3, -1e20)},
        {format_text("%s/%.4f/%8.2f/%8.2f", name, NAN, -INFINITY, 0.005),
         Printf("%s/%.4f/%8.2f/%8.2f", name, NAN, -INFINITY, 0.005)},
        {format_text("%s|", none), "(null)|"},
        {format_text("%-6d|%+.2f|%05d|%x|%g|%e|%c|%10s|%.2s|%*d", 3, 1.5, 42, 255, 0.1, 2.0, 'k', name, "abc", 4, 9),
         Printf("%-6d|%+.2f|%05d|%x|%g|%e|%c|%10s|%.2s|%*d", 3, 1.5, 42, 255, 0.1, 2.0, 'k', name, "abc", 4, 9)},
        {format_text("no directive at all"), "no directive at all"},
        {format_text("%s", ""), ""},
    };
    for (const auto& [got, want] : cases) EXPECT_EQ(got, want);
}
