// The data check before a calculation: the first fault's message names the
// field and the value in plain numbers.
#include "base/datacheck.h"

#include "base/error.h"
#include "base/textio.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

using kv::check::DataCheck;
using kv::check::PlainNumber;

TEST(DataCheck, NumbersAreWrittenWithoutAnExponent) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0, "0"},          {-0.0, "0"},        {1e6, "1000000"}, {1e10, "10000000000"},
                 {0.001, "0.001"},  {-3, "-3"},          {2.5, "2.5"},     {1e9, "1000000000"},
                 {-1e30, "-1e+30"}, {std::nan(""), "nan"}, {INFINITY, "inf"}};
    for (const auto& c : cases) EXPECT_EQ(PlainNumber(c.value), c.text) << c.value;
}

TEST(DataCheck, EachRuleNamesTheFieldAndTheValueAndTheFirstFaultWins) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(DataCheck().Positive("板厚t(mm)", 0).message(), "板厚t(mm) = 0 应大于 0, 不能计算 !");
    EXPECT_EQ(DataCheck().Positive("板厚t(mm)", nan).message(), "板厚t(mm) = nan 不是一个数, 不能计算 !");
    EXPECT_EQ(DataCheck().AtLeast("K", -3, 0).message(), "K = -3 不能小于 0, 不能计算 !");
    EXPECT_EQ(DataCheck().Below("as", 350, "墙厚", 300).message(), "as = 350 应小于墙厚 300, 不能计算 !");
    EXPECT_TRUE(DataCheck().Positive("a", 1).AtLeast("b", 0, 0).Below("d", 1, "e", 2).ok());
    DataCheck two;
    two.Positive("a", -1).Positive("b", -2).Fail("c");
    EXPECT_EQ(two.message(), "a = -1 应大于 0, 不能计算 !");
}

TEST(DataCheck, AFailedCheckStopsTheRunOnTheMessageChannel) {
    JS_ERROR_CODE = 0;
    EXPECT_TRUE(kv::check::Passes(DataCheck().Positive("a", 1)));
    EXPECT_EQ(JS_ERROR_CODE, 0);
    EXPECT_FALSE(kv::check::Passes(DataCheck().Positive("a", 0)));
    EXPECT_NE(JS_ERROR_CODE, 0);
    JS_ERROR_CODE = 0;
}

}  // namespace

namespace {

using kv::check::FieldRange;

TEST(ReadNumber, TakesOnlyAWholeNumberWithADecimalPoint) {
    const struct {
        const char* text;
        bool reads;
        double value;
    } cases[] = {{"25", true, 25},          {" -3.5 ", true, -3.5},   {"+0.25", true, 0.25},  {".5", true, 0.5},
                 {"1e30", true, 1e30},      {"2.5E-3", true, 0.0025}, {"\t7\t", true, 7},     {"0,001", false, 0},
                 {"0,500", false, 0},       {"1,000.5", false, 0},    {"--50", false, 0},     {"+-5", false, 0},
                 {"abc", false, 0},         {"", false, 0},           {"  ", false, 0},       {"1e", false, 0},
                 {"12abc", false, 0},       {"0x10", false, 0},       {"inf", false, 0},      {"nan", false, 0},
                 {"1e400", false, 0},       {"5 5", false, 0},        {"1 000", false, 0}};
    for (const auto& c : cases) {
        double v = -99;
        EXPECT_EQ(kv::check::ReadNumber(c.text, v), c.reads) << c.text;
        EXPECT_EQ(v, c.reads ? c.value : -99) << c.text;
    }
    // Nothing after the number, not even a NUL byte and more.
    double v = 0;
    EXPECT_FALSE(kv::check::ReadNumber(std::string_view("2\0" "5", 3), v));
}

TEST(ReadNumber, AnyUnicodeBlankAroundTheNumberIsPassedBy) {
    // The full-width space of a Chinese input method, the no-break spaces a paste
    // brings, a line separator, an ideographic space on both sides.
    for (const char* text : {"5\xE3\x80\x80", "\xC2\xA0" "5", "5\xE2\x80\xAF", "\xE2\x80\xA8" "5\xE2\x80\x83",
                             "\xE3\x80\x80 5 \xE3\x80\x80", "\xC2\x85" "5\x0B"}) {
        double v = 0;
        EXPECT_TRUE(kv::check::ReadNumber(text, v)) << text;
        EXPECT_EQ(v, 5) << text;
        int n = 0;
        EXPECT_TRUE(kv::check::ReadInt(text, n)) << text;
        EXPECT_EQ(n, 5) << text;
    }
    // Inside a number a blank stays a fault; a stray byte is no blank.
    for (const char* text : {"5\xE3\x80\x80" "5", "5\xE3\x80", "\xA0" "5", "5\xE2\x80\x8B"}) {
        double v = 0;
        EXPECT_FALSE(kv::check::ReadNumber(text, v)) << text;
    }
}

TEST(ReadNumber, AnIntegerFieldTakesAWholeValueWithinAnInt) {
    const struct {
        const char* text;
        bool reads;
        int value;
    } cases[] = {{"2", true, 2},           {" -7 ", true, -7},      {"+3", true, 3},     {"2.0", true, 2},
                 {"1e3", true, 1000},      {"250.", true, 250},     {"2.5E2", true, 250}, {" +250 ", true, 250},
                 {"2.5", false, 0},        {"1e-3", false, 0},      {"2147483647", true, 2147483647},
                 {"2147483648", false, 0}, {"-2147483648", true, -2147483647 - 1},      {"0,5", false, 0},
                 {"--1", false, 0},        {"", false, 0}};
    for (const auto& c : cases) {
        int v = -99;
        EXPECT_EQ(kv::check::ReadInt(c.text, v), c.reads) << c.text;
        EXPECT_EQ(v, c.reads ? c.value : -99) << c.text;
    }
    int v = 0;
    EXPECT_FALSE(kv::check::ReadInt(std::string_view("2\0" "99", 4), v));
}

// The dialogs and the data files read a number by one table: a typed text and
// a data file's field give the same value or are both refused, but for the
// full-width forms a Chinese input method types (read in a dialog, refused by
// name in a file of ASCII lines) and "nan"/"inf", which a file's scanner takes
// for its reader to refuse by field and line.
TEST(ReadNumber, TheDialogsAndTheDataFilesReadOneTable) {
    enum { Both, DialogOnly, FileOnly, Neither };
    const struct {
        const char* text;
        int reads;
        double value;
    } reals[] = {{"250", Both, 250},
                 {" -3.5 ", Both, -3.5},
                 {"+0.25", Both, 0.25},
                 {".5", Both, 0.5},
                 {"5.", Both, 5},
                 {"2.5E-3", Both, 0.0025},
                 {"1e30", Both, 1e30},
                 {"\xE3\x80\x80" "7", Both, 7},
                 {"--5", Neither, 0},
                 {"+-5", Neither, 0},
                 {"abc", Neither, 0},
                 {"1.0O", Neither, 0},
                 {"12abc", Neither, 0},
                 {"1e", Neither, 0},
                 {"0x10", Neither, 0},
                 {"5 5", Neither, 0},
                 {"1e400", Neither, 0},
                 {"1e-400", Neither, 0},
                 {"-2.5e-999", Neither, 0},
                 {"1e-320", Both, 1e-320},
                 {"+.5e1", Both, 5},
                 {"-.5E+1", Both, -5},
                 {"\xC2\xA0" "8" "\xE2\x80\xAF", Both, 8},
                 {"\xEF\xBC\x92\xEF\xBC\x95\xEF\xBC\x90", DialogOnly, 250},  // ２５０
                 {"\xEF\xBC\x8D\xEF\xBC\x90\xEF\xBC\x8E\xEF\xBC\x95", DialogOnly, -0.5},  // －０．５
                 {"\xEF\xBC\x8B" "3" "\xEF\xBC\x8E" "5", DialogOnly, 3.5},  // ＋3．5
                 {"1" "\xEF\xBC\xA5" "3", DialogOnly, 1000},  // 1Ｅ3
                 {"nan", FileOnly, 0},
                 {"inf", FileOnly, 0}};
    for (const auto& c : reals) {
        double dialog = -99, file = -99;
        const bool dialogReads = kv::check::ReadNumber(c.text, dialog);
        const bool fileReads = scan_fields(c.text, "%lf", &file) == 1;
        EXPECT_EQ(dialogReads, c.reads == Both || c.reads == DialogOnly) << c.text;
        EXPECT_EQ(fileReads, c.reads == Both || c.reads == FileOnly) << c.text;
        // A field between others reads as one alone.
        double before = 0, inLine = -99, after = 0;
        EXPECT_EQ(scan_fields(std::string("1,") + c.text + ",2\r\n", "%lf,%lf,%lf\n", &before, &inLine, &after) == 3,
                  fileReads)
            << c.text;
        if (c.reads == Both) {
            EXPECT_EQ(dialog, file) << c.text;
            EXPECT_EQ(inLine, file) << c.text;
        }
        if (dialogReads) {
            EXPECT_EQ(dialog, c.value) << c.text;
        }
    }
    const struct {
        const char* text;
        int reads;
        int value;
    } wholes[] = {{"250", Both, 250},       {"250.0", Both, 250},     {"2.5E2", Both, 250},
                  {"-2147483648", Both, INT_MIN}, {"2147483647", Both, INT_MAX}, {"2.5", Neither, 0},
                  {"2147483648", Neither, 0}, {"-2147483649", Neither, 0}, {"99999999999999999999", Neither, 0},
                  {"+.5e1", Both, 5},       {"-.25E3", Both, -250},   {"1e-400", Neither, 0},
                  {"\xC2\xA0" "7", Both, 7},
                  {"\xEF\xBC\x92\xEF\xBC\x95\xEF\xBC\x90", DialogOnly, 250}};
    for (const auto& c : wholes) {
        int dialog = -99, file = -99;
        const bool dialogReads = kv::check::ReadInt(c.text, dialog);
        const bool fileReads = scan_fields(c.text, "%d", &file) == 1;
        EXPECT_EQ(dialogReads, c.reads == Both || c.reads == DialogOnly) << c.text;
        EXPECT_EQ(fileReads, c.reads == Both || c.reads == FileOnly) << c.text;
        int before = 0, inLine = -99, after = 0;
        EXPECT_EQ(scan_fields(std::string("1,") + c.text + ",2\r\n", "%d,%d,%d\n", &before, &inLine, &after) == 3,
                  fileReads)
            << c.text;
        if (fileReads) {
            EXPECT_EQ(inLine, file) << c.text;
        }
        if (dialogReads) {
            EXPECT_EQ(dialog, c.value) << c.text;
        }
        if (fileReads) {
            EXPECT_EQ(file, c.value) << c.text;
        }
    }
}

TEST(FormatNumber, WritesPlainDigitsThatReadBackToTheSameFloat) {
    EXPECT_EQ(kv::check::FormatNumber(-12345678.0f), "-12345678");
    EXPECT_EQ(kv::check::FormatNumber(1e6f), "1000000");
    EXPECT_EQ(kv::check::FormatNumber(0.1f), "0.1");
    EXPECT_EQ(kv::check::FormatNumber(0.00001f), "0.00001");
    EXPECT_EQ(kv::check::FormatNumber(-0.0f), "0");
    EXPECT_EQ(kv::check::FormatNumber(25.5), "25.5");
    // Every float read back from its text is the same float, bit for bit.
    for (float f : {0.1f, 1.0f / 3, 123456.789f, -98765.4321f, 3.4e38f, 1.2e-38f, 7e-45f, 16777217.0f, 0.3f}) {
        double back = 0;
        ASSERT_TRUE(kv::check::ReadNumber(kv::check::FormatNumber(f), back)) << f;
        EXPECT_EQ(static_cast<float>(back), f) << kv::check::FormatNumber(f);
        EXPECT_EQ(kv::check::FormatNumber(f).find('e'), std::string::npos);
    }
}

constexpr FieldRange kThickness{"板厚t(mm)", "mm", 0, 2000, true};
constexpr FieldRange kLength{"梁全长(m)", "m", 0.1, 160};
constexpr FieldRange kFactor{"跨中计算放大系数", "", 0, 10};
constexpr FieldRange kStoreys{"层数", "", 1, 50, false, true};

TEST(RangeRefusal, NamesTheFieldTheValueAndTheBoundInOneWording) {
    EXPECT_EQ(kv::check::RangeRefusal(kThickness, 0.0f), "板厚t 0 mm 必须大于 0 mm");
    EXPECT_EQ(kv::check::RangeRefusal(kLength, 180.0f), "梁全长 180 m 不能超过 160 m");
    EXPECT_EQ(kv::check::RangeRefusal(kLength, 0.05), "梁全长 0.05 m 不能小于 0.1 m");
    EXPECT_EQ(kv::check::RangeRefusal(kFactor, 1000.0f), "跨中计算放大系数 1000 不能超过 10");
    EXPECT_EQ(kv::check::RangeRefusal(kStoreys, 0), "层数 0 不能小于 1");
    EXPECT_EQ(kv::check::RangeRefusal(kThickness, std::nanf("")), "板厚t nan 不是一个数");
    EXPECT_EQ(kv::check::RangeRefusal(kThickness, 2000.0f), "");
    // A float is compared as the float it is: 0.3f lies just above the double 0.3.
    EXPECT_EQ(kv::check::RangeRefusal(FieldRange{"系数", "", 0, 0.3}, 0.3f), "");
    EXPECT_EQ(kv::check::FieldLabel(FieldRange{"重度γ（kN/m³）", "kN/m³", 0, 30}), "重度γ");
}

TEST(RangeRefusal, ATypedTextIsReadWholeAndNamedAsTyped) {
    const struct {
        const char* typed;
        const char* refusal;
    } cases[] = {{"1e30", "板厚t 1e30 mm 不能超过 2000 mm"},
                 {" 99999 ", "板厚t 99999 mm 不能超过 2000 mm"},
                 {"0", "板厚t 0 mm 必须大于 0 mm"},
                 {"1e40", "板厚t 1e40 mm 不能超过 2000 mm"},
                 // Past what a double holds: still a number, named as typed.
                 {"1e309", "板厚t 1e309 mm 不能超过 2000 mm"},
                 {"-1e309", "板厚t -1e309 mm 必须大于 0 mm"},
                 {"-1e39", "板厚t -1e39 mm 必须大于 0 mm"},
                 {"0,001", "板厚t \"0,001\" 不是一个数 (小数点请用 \".\")"},
                 {"--50", "板厚t \"--50\" 不是一个数"},
                 {"abc", "板厚t \"abc\" 不是一个数"},
                 {"", "板厚t 没有填写, 请输入一个数"},
                 {"300", ""}};
    for (const auto& c : cases) {
        float v = 7;
        EXPECT_EQ(kv::check::ReadField(kThickness, c.typed, v), c.refusal) << c.typed;
        EXPECT_EQ(v, *c.refusal ? 7.0f : 300.0f) << c.typed;
    }
    int storeys = 3;
    EXPECT_EQ(kv::check::ReadField(kStoreys, "2.5", storeys), "层数 2.5 应为整数");
    EXPECT_EQ(kv::check::ReadField(kStoreys, "51", storeys), "层数 51 不能超过 50");
    EXPECT_EQ(kv::check::ReadField(kStoreys, "x", storeys), "层数 \"x\" 不是一个整数");
    EXPECT_EQ(storeys, 3);
}

TEST(RangeRefusal, AWholeNumberFieldTakesEveryWholeValueAndNamesAFraction) {
    constexpr FieldRange kWhole{"板厚t(mm)", "mm", 0, 3000, true, true};
    const struct {
        const char* typed;
        const char* refusal;
        double value;
    } cases[] = {{"250.", "", 250},
                 {"2.5E2", "", 250},
                 {"1.2e3", "", 1200},
                 {" +250 ", "", 250},
                 {"250\xE3\x80\x80", "", 250},
                 {"250.7", "板厚t 250.7 mm 应为整数", 0},
                 {"1e-7", "板厚t 1e-7 mm 应为整数", 0},
                 {"1e30", "板厚t 1e30 mm 不能超过 3000 mm", 0},
                 {"3e9", "板厚t 3e9 mm 不能超过 3000 mm", 0},
                 {"1e309", "板厚t 1e309 mm 不能超过 3000 mm", 0},
                 {"abc", "板厚t \"abc\" 不是一个整数", 0}};
    // The same reading whatever the record keeps the value in.
    for (const auto& c : cases) {
        int n = 7;
        float f = 7;
        EXPECT_EQ(kv::check::ReadField(kWhole, c.typed, n), c.refusal) << c.typed;
        EXPECT_EQ(kv::check::ReadField(kWhole, c.typed, f), c.refusal) << c.typed;
        const double kept = *c.refusal ? 7 : c.value;
        EXPECT_EQ(n, kept) << c.typed;
        EXPECT_EQ(f, kept) << c.typed;
    }
}

// A data file's field that its target cannot hold is named as written: by its
// range where it has an entry, else as a number that cannot be read in.
TEST(LineFault, ANumberPastItsTargetIsNamedAsWritten) {
    EXPECT_EQ(kv::check::LineFault(2, 1, 3, &kThickness, "1e39", false), "第2行 板厚t 1e39 mm 不能超过 2000 mm");
    EXPECT_EQ(kv::check::LineFault(2, 1, 3, &kLength, "-1e309", false), "第2行 梁全长 -1e309 m 不能小于 0.1 m");
    EXPECT_EQ(kv::check::LineFault(4, 2, 3, nullptr, "1e39", false), "第4行 第3项 \"1e39\" 不能读入");
    EXPECT_EQ(kv::check::LineFault(4, 2, 3, nullptr, "1x", false), "第4行 第3项 \"1x\" 不是一个数");
}

// A full-width number a data file holds is refused naming the characters to
// type again; a typed one that still does not read names them too.
TEST(LineFault, AFullWidthNumberIsRefusedNamingItsCharacters) {
    EXPECT_EQ(kv::check::LineFault(3, 1, 3, &kThickness, "\xEF\xBC\x92\xEF\xBC\x95\xEF\xBC\x90", false),
              "第3行 板厚t \"２５０\" 不是一个数 (全角字符 \"２５０\" 请改为半角数字、小数点和正负号)");
    float v = 0;
    EXPECT_EQ(kv::check::ReadField(kThickness, "\xEF\xBC\x92\xEF\xBC\x95\xEF\xBC\x90", v), "");
    EXPECT_EQ(v, 250.0f);
    EXPECT_EQ(kv::check::ReadField(kThickness, "\xEF\xBC\x92\xEF\xBC\x95mm", v),
              "板厚t \"２５mm\" 不是一个数 (全角字符 \"２５\" 请改为半角数字、小数点和正负号)");
}

TEST(RangeRefusal, TheDataCheckTakesARangeEntryAndTheFirstFaultWins) {
    DataCheck check;
    check.In(kThickness, 300.0f).In(kLength, 180.0f).In(kThickness, 0.0f);
    EXPECT_EQ(check.message(), "梁全长 180 m 不能超过 160 m");
    EXPECT_TRUE(DataCheck().In(kStoreys, 3).In(kFactor, 1.0).ok());
}

}  // namespace

// A span list's lengths are named by the span they start at, and its spans
// counted however many a count says: counts past a long long's reach add up to
// more than any list holds, never wrap round to a few or to none.
TEST(SpanRangeRefusal, NamesTheFirstLengthOutOfRangeByItsSpanAndCountsEverySpan) {
    const kv::check::FieldRange span{"各跨长(m)", "m", 0, 160, true};
    const struct {
        const char* text;
        bool placed;
        const char* refusal;
        long long least, most;  // the spans counted lie within
    } cases[] = {
        {"6 5.2*2 3", true, "", 4, 4},
        {"6*2 1e39*3 -1", true, "各跨长的第3跨 1e39 m 不能超过 160 m", 6, 6},
        {"6 -1e39 0", false, "各跨长 -1e39 m 必须大于 0 m", 3, 3},
        {"6*0 abc 7*1", true, "", 1, 1},
        {"6*9223372036854775807 6*99999999999999999999", false, "", 31, LLONG_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        long long spans = -7;
        EXPECT_EQ(kv::check::SpanRangeRefusal(span, c.text, c.placed, &spans), c.refusal);
        EXPECT_GE(spans, c.least);
        EXPECT_LE(spans, c.most);
    }
}
