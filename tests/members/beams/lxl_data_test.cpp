#include "members/beams/lxl_data.h"

#include <gtest/gtest.h>

#include "support/edited_text.h"

#include <string>

#include "base/error.h"
#include "platform/codec.h"
#include "support/edition_guard.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

using kv::test::MessageRecorder;

// Every stored field a value of its own, with fractions "%f" carries exactly.
void FillDistinct(LXL_FIELDS& f) {
    f.LeftSupport = 2, f.RightSupport = 0, f.SpanNum = 3, f.CurSpan = 2;
    f.Seismic = 3, f.ConGrade = 40, f.Cover = 40, f.BarGrade = 3, f.StirrupGrade = 2, f.StirrupSpacing = 150;
    f.SupportFactor = 1.25f, f.MidFactor = 0.875f, f.Steam = 1, f.MinKsaiCheck = 0, f.Redistribution = 12.5f;
    f.ConFactor = 0.75f;
    f.Spans[0] = {1, 4.5f, 250, 600, 2, 2, {}};
    f.Spans[0].Loads[0] = {1, 1, 1, 35.5f, 0.0f, 1.25f, 0.0f};
    f.Spans[0].Loads[1] = {2, 2, 6, 10.0f, 30.0f, 1.0f, 2.0f};
    f.Spans[1] = {2, 7.25f, 300, 700, 0, 1, {}};
    f.Spans[2] = {3, 3.0f, 200, 450, 1, 1, {}};
    f.Spans[2].Loads[0] = {1, 3, 2, -12.5f, 30.0f, 0.5f, 1.0f};
}

void ExpectSameInputs(const LXL_FIELDS& a, const LXL_FIELDS& b) {
#define SAME(x) EXPECT_EQ(a.x, b.x) << #x
    SAME(LeftSupport); SAME(RightSupport); SAME(SpanNum); SAME(CurSpan); SAME(Seismic); SAME(ConGrade); SAME(Cover);
    SAME(BarGrade); SAME(StirrupGrade); SAME(StirrupSpacing); SAME(SupportFactor); SAME(MidFactor); SAME(Steam);
    SAME(MinKsaiCheck); SAME(Redistribution); SAME(ConFactor);
    for (int i = 0; i < a.SpanNum; ++i) {
        SCOPED_TRACE("span " + std::to_string(i + 1));
        SAME(Spans[i].Length); SAME(Spans[i].Width); SAME(Spans[i].Height); SAME(Spans[i].LoadNum);
        SAME(Spans[i].CurLoad);
        for (int j = 0; j < a.Spans[i].LoadNum; ++j) {
            SAME(Spans[i].Loads[j].Kind); SAME(Spans[i].Loads[j].Type); SAME(Spans[i].Loads[j].Q1);
            SAME(Spans[i].Loads[j].Q2); SAME(Spans[i].Loads[j].A); SAME(Spans[i].Loads[j].C);
        }
    }
#undef SAME
}

// Lines 2 and 3 of a file with the given materials line; n spans of 6 m without loads.
std::string File(const char* marker, const std::string& materials, int spans = 2) {
    std::string text = std::string(marker) + "\n" + std::to_string(spans) + ",1,1,1\n" + materials + "\n";
    for (int i = 0; i < spans; ++i) text += "6.000000,200,500,0,1\n";
    return text;
}

TEST(ContinuousBeamData, NewObjectWritesItsDefaultsByteForByte) {
    CLxlData fresh;
    EXPECT_EQ(fresh.GetJtTitle(0), "查询内容");
    EXPECT_EQ(fresh.GetDxfFileName(0), "NONAME_LXL.DXF");
    EXPECT_EQ(fresh.Spans[29].Number, 30);
    EXPECT_EQ(fresh.Spans[29].Loads[19].Number, 20);
    fresh.SetFileName("A");
    EXPECT_EQ(fresh.m_nJtNum, 1);
    EXPECT_EQ(fresh.GetDxfFileName(0), "A_LXL.DXF");
    EXPECT_EQ(fresh.GetRtfFileName(0), "A_LXL.RTF");

    kv::test::TempFolder dir;
    fresh.m_strName = "连续梁 L-1";
    ASSERT_EQ(fresh.SaveData((dir / "A.LXL").c_str()), 1);
    // The least-ξ flag (1) stands last on the materials line, after the strength factor 0.8.
    EXPECT_EQ(dir.Read("A.LXL"), kv::platform::Utf8ToGbkLossy("KV_LXL_V30\n"
                                                              "5,1,1,1\n"
                                                              "0,30,35,2,1,200,1.000000,1.000000,0,15.000000,0.800000,1\n"
                                                              "6.000000,200,500,0,1\n"
                                                              "6.000000,200,500,0,1\n"
                                                              "6.000000,200,500,0,1\n"
                                                              "6.000000,200,500,0,1\n"
                                                              "6.000000,200,500,0,1\n"
                                                              "##Name,连续梁 L-1\n"
                                                              "##ChaXun,查询内容,A_LXL.DXF,A_LXL.RTF\n"));
}

TEST(ContinuousBeamData, RoundTripKeepsSpansAndLoads) {
    kv::test::TempFolder dir;
    CLxlData written;
    FillDistinct(written);
    written.m_strName = "连续梁, 三跨";
    written.SetFileName("&KV_0020");
    ASSERT_EQ(written.SaveData((dir / "&KV_0020.dat").c_str()), 1);

    const std::string text = dir.Read("&KV_0020.dat");
    // A span without loads writes its line only; a uniform load still writes all six values.
    EXPECT_EQ(text.substr(0, text.find("##Name")),
              "KV_LXL_V30\n"
              "3,2,0,2\n"
              "3,40,40,3,2,150,1.250000,0.875000,1,12.500000,0.750000,0\n"
              "4.500000,250,600,2,2\n"
              "1,1,35.500000,0.000000,1.250000,0.000000\n"
              "2,6,10.000000,30.000000,1.000000,2.000000\n"
              "7.250000,300,700,0,1\n"
              "3.000000,200,450,1,1\n"
              "3,2,-12.500000,30.000000,0.500000,1.000000\n");

    CLxlData read;
    ASSERT_EQ(read.LoadData((dir / "&KV_0020.dat").c_str()), 1);
    ExpectSameInputs(written, read);
    EXPECT_EQ(read.m_strName, "连续梁, 三跨");
    EXPECT_EQ(read.GetRtfFileName(0), "&KV_0020_LXL.RTF");
    EXPECT_EQ(read.GetFileName_(), (dir / "&KV_0020.dat"));
}

// The older edition always checked the least ξ; its file may also end line 3
// without the flag. CR LF line ends read the same.
TEST(ContinuousBeamData, OlderEditionAlwaysChecksTheLeastKsai) {
    kv::test::TempFolder dir;
    const std::string off = "0,30,35,2,2,200,1.000000,1.000000,0,15.000000,0.800000,0";
    dir.Write("v20.LXL", File("KV_LXL_V20", off));
    dir.Write("v20short.LXL", File("KV_LXL_V20", off.substr(0, off.rfind(','))));
    dir.Write("v30.LXL", File("KV_LXL_V30", off));
    dir.Write("v30crlf.LXL", "KV_LXL_V30\r\n1,0,2,1\r\n" + off + "\r\n5.5,200,400,0,1\r\n");
    struct Case {
        const char* file;
        int check;
    } cases[] = {{"v20.LXL", 1}, {"v20short.LXL", 1}, {"v30.LXL", 0}, {"v30crlf.LXL", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CLxlData beam;
        ASSERT_EQ(beam.LoadData((dir / c.file).c_str()), 1);
        EXPECT_EQ(beam.MinKsaiCheck, c.check);
    }
    CLxlData crlf;
    ASSERT_EQ(crlf.LoadData((dir / "v30crlf.LXL").c_str()), 1);
    EXPECT_EQ(crlf.SpanNum, 1);
    EXPECT_EQ(crlf.RightSupport, 2);
    EXPECT_EQ(crlf.Spans[0].Length, 5.5f);
    EXPECT_EQ(crlf.Spans[0].Height, 400);

    // The short line 3 is the older edition's only.
    CLxlData beam;
    MessageRecorder messages;
    dir.Write("v30short.LXL", File("KV_LXL_V30", off.substr(0, off.rfind(','))));
    EXPECT_EQ(beam.LoadData((dir / "v30short.LXL").c_str()), 0);
}

// Bar grade 1 (HPB235) of either bar is noticed under 2010 in a file of the older edition only.
TEST(ContinuousBeamData, OlderEditionNoticesHpb235) {
    kv::test::TempFolder dir;
    dir.Write("bar20.LXL", File("KV_LXL_V20", "0,30,35,1,2,200,1,1,0,15,0.8,1"));
    dir.Write("stirrup20.LXL", File("KV_LXL_V20", "0,30,35,2,1,200,1,1,0,15,0.8,1"));
    dir.Write("none20.LXL", File("KV_LXL_V20", "0,30,35,2,2,200,1,1,0,15,0.8,1"));
    dir.Write("bar30.LXL", File("KV_LXL_V30", "0,30,35,1,1,200,1,1,0,15,0.8,1"));
    struct Case {
        const char* file;
        int edition;
        bool noticed;
    } cases[] = {{"bar20.LXL", 2010, true},  {"stirrup20.LXL", 2010, true}, {"bar20.LXL", 2002, false},
                 {"none20.LXL", 2010, false}, {"bar30.LXL", 2010, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.edition));
        kv::test::EditionGuard edition(c.edition);
        kv::err::ClearRecentLines();
        CLxlData beam;
        ASSERT_EQ(beam.LoadData((dir / c.file).c_str()), 1);
        bool notice = false;
        for (const auto& line : kv::err::RecentLines()) notice = notice || line.text == "钢筋HPB235自动调整为HPB300";
        EXPECT_EQ(notice, c.noticed);
        EXPECT_EQ(beam.BarGrade == 1 || beam.StirrupGrade == 1, std::string(c.file) != "none20.LXL");
    }
}

// Current numbers out of range are brought into range and never index past the
// arrays (a span or load count out of range is refused, see below).
TEST(ContinuousBeamData, CurrentNumbersOutOfRangeAreClamped) {
    kv::test::TempFolder dir;
    const std::string materials = "0,30,35,2,2,200,1,1,0,15,0.8,1";
    dir.Write("current.LXL", "KV_LXL_V30\n2,1,1,2\n" + materials + "\n6,200,500,0,24\n4,200,500,1,7\n1,1,10,0,2,0\n");
    dir.Write("negative.LXL", "KV_LXL_V30\n1,1,1,-2\n" + materials + "\n6,200,500,0,-1\n");

    CLxlData b;
    ASSERT_EQ(b.LoadData((dir / "current.LXL").c_str()), 1);
    EXPECT_EQ(b.CurSpan, 2);
    EXPECT_EQ(b.Spans[0].LoadNum, 0);
    EXPECT_EQ(b.Spans[0].CurLoad, 1);
    EXPECT_EQ(b.Spans[1].LoadNum, 1);
    EXPECT_EQ(b.Spans[1].CurLoad, 1);
    EXPECT_EQ(b.Spans[1].Loads[0].Type, 1);
    EXPECT_EQ(b.Spans[1].Loads[0].A, 2.0f);

    CLxlData c;
    ASSERT_EQ(c.LoadData((dir / "negative.LXL").c_str()), 1);
    EXPECT_EQ(c.SpanNum, 1);
    EXPECT_EQ(c.CurSpan, 1);
    EXPECT_EQ(c.Spans[0].CurLoad, 1);

    // In memory: a save brings the counts into range, so the file and the object agree.
    CLxlData d;
    d.SpanNum = 31;
    d.Spans[0].LoadNum = 25;
    ASSERT_EQ(d.SaveData((dir / "saved.LXL").c_str()), 1);
    EXPECT_EQ(d.SpanNum, 30);
    EXPECT_EQ(d.Spans[0].LoadNum, 20);
    CLxlData e;
    ASSERT_EQ(e.LoadData((dir / "saved.LXL").c_str()), 1);
    ExpectSameInputs(d, e);
}

// Files the reader refuses: a message, 0, and the object as it was.
TEST(ContinuousBeamData, RefusedFilesLeaveTheObjectUnchanged) {
    kv::test::TempFolder dir;
    CLxlData good;
    FillDistinct(good);
    ASSERT_EQ(good.SaveData((dir / "good.LXL").c_str()), 1);
    const std::string text = dir.Read("good.LXL");
    const std::string body = text.substr(text.find('\n') + 1);
    const std::size_t loads = text.find("1,1,35.5");
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        return t.replace(t.find(from), from.size(), to);
    };

    // The ASCII text saved as UTF-16, low or high byte first, after its mark.
    auto utf16 = [&](const char* mark, bool low) {
        std::string wide = mark;
        for (char c : text) wide += low ? std::string{c, '\0'} : std::string{'\0', c};
        return wide;
    };
    const std::string utf16Note = "：该文件存为 UTF-16 文本，数据文件应为 GBK 文本";

    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"foreign.LXL", "KV_MKQ_V30\n" + body, "文件类型不匹配 !"},
        {"utf16le.LXL", utf16("\xFF\xFE", true), "文件类型不匹配 !\n第1行开头是 UTF-16 的字节顺序标记 (FF FE)" + utf16Note},
        {"utf16be.LXL", utf16("\xFE\xFF", false), "文件类型不匹配 !\n第1行开头是 UTF-16 的字节顺序标记 (FE FF)" + utf16Note},
        {"onlymark.LXL", "\xEF\xBB\xBF", "文件类型不匹配 !\n第1行开头是 UTF-8 的字节顺序标记 (EF BB BF)"},
        {"empty.LXL", "", "文件类型不匹配 !"},
        {"utf8.LXL", "\xEF\xBB\xBF" + text, "文件类型不匹配 !\n第1行开头是 UTF-8 的字节顺序标记 (EF BB BF)：该文件存为 UTF-8 文本，数据文件应为 GBK 文本"},
        {"noloads.LXL", text.substr(0, loads), "数据文件不完整"},
        {"cutload.LXL", text.substr(0, loads + 10), "数据文件不完整"},
        // "nan" and "inf" scan as numbers, but no length, load or percentage is made of them.
        {"nanload.LXL", replaced("35.500000", "nan"), "数据文件有误"},
        {"infspan.LXL", replaced("4.500000", "inf"), "数据文件有误"},
        {"nanpercent.LXL", replaced("12.500000", "-nan"), "数据文件有误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write(c.name, c.bytes);
        CLxlData beam;
        beam.m_strName = "kept";
        beam.Spans[0].Length = 9.5f;
        MessageRecorder messages;
        EXPECT_EQ(beam.LoadData((dir / c.name).c_str()), 0);
        ExpectSameInputs(beam, [] {
            CLxlData d;
            d.Spans[0].Length = 9.5f;
            return static_cast<LXL_FIELDS>(d);
        }());
        EXPECT_EQ(beam.m_strName, "kept");
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_NE(messages.shown()[0].text.find(c.message), std::string::npos) << messages.shown()[0].text;
    }

    CLxlData beam;
    MessageRecorder messages;
    EXPECT_EQ(beam.LoadData((dir / "missing.LXL").c_str()), 0);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(beam.SaveData((dir / "no/such/folder/a.LXL").c_str()), 0);
}

// A hand-edited continuous-beam file is refused in one message naming each
// faulty field and value, a span's and a load's by their place.
TEST(ContinuousBeamData, AHandEditedFileIsRefusedNamingEveryFaultyFieldByItsPlace) {
    kv::test::TempFolder dir;
    const std::string materials = "3,30,35,2,2,150,1,1,0,0,1,1";
    const std::string load = "6.000000,200,500,1,1\n1,1,35.5,0,1.25,0\n";
    auto file = [&](const std::string& counts, const std::string& materialsLine, const std::string& spans) {
        return "KV_LXL_V30\n" + counts + "\n" + materialsLine + "\n" + spans;
    };
    auto loads = [](int n) {
        std::string lines;
        for (int k = 0; k < n; ++k) lines += "1,3,20,0,0.5,1\n";
        return lines;
    };
    auto spans = [](int n) {
        std::string lines;
        for (int k = 0; k < n; ++k) lines += std::to_string(k + 1) + ".0,200,500,0,1\n";
        return lines;
    };
    const struct {
        const char* name;
        std::string bytes;
        std::string faults;
    } cases[] = {
        {"load.LXL", file("2,1,1,1", materials, "6.000000,200,500,1,1\n1,1,35.5O,0,1.25,0\n6.000000,200,500,0,1\n"),
         "\n第5行 第1跨1号荷载的 q1 \"35.5O\" 不是一个数"},
        {"width.LXL", file("2,1,1,1", materials, load + "6.000000,2O0,500,0,1\n"),
         "\n第6行 第2跨梁宽 \"2O0\" 不是一个整数"},
        {"length.LXL", file("1,1,1,1", materials, "inf,200,500,0,1\n"), "\n第4行 第1跨跨长 inf 不是一个数"},
        {"heads.LXL", file("2,1,1", "3,30,35,2,2,150,nan,1,0,0,1,1", load),
         "\n第2行缺少 第4项 起的 1 项数据\n第3行 支座弯矩调整系数 nan 不是一个数"},
        {"cut.LXL", file("1,1,1,1", "3,30,35", load), "\n第3行缺少 第4项 起的 9 项数据"},
        // Every span's and load's fault, each by its place, in one box: a span
        // line that does not read still tells how many load lines follow it.
        {"several.LXL",
         file("3,1,1,1", materials,
              "6.000000,200,500,2,1\n1,1,35.5O,0,1.25,0\n1,2,10,nan,1,2\n"
              "abc,2O0,500,1,1\n1,1,1e39,0,1,0\n"
              "inf,200,500,0,1\n"),
         "\n第5行 第1跨1号荷载的 q1 \"35.5O\" 不是一个数\n第6行 第1跨2号荷载的 q2 nan 不是一个数"
         "\n第7行 第2跨跨长 \"abc\" 不是一个数\n第7行 第2跨梁宽 \"2O0\" 不是一个整数\n第8行 第2跨1号荷载的 q1 1e39 kN/m 不能超过 100000000 kN/m\n第9行 第3跨跨长 inf 不是一个数"},
        // A value too many on any line: the reader cannot tell which is meant.
        {"countsover.LXL", file("1,1,1,1,7", materials, "6.000000,200,500,0,1\n"), "\n第2行有 5 项数据, 应为 4 项"},
        {"materialsover.LXL", file("1,1,1,1", materials + ",0", "6.000000,200,500,0,1\n"), "\n第3行有 13 项数据, 应为 12 项"},
        {"loadover.LXL", file("2,1,1,1", materials, "6.000000,200,500,1,1\n1,1,35.5,0,1.25,0,9\n6,200,500,0,1,2\n"),
         "\n第5行有 7 项数据, 应为 6 项\n第6行有 6 项数据, 应为 5 项"},
        // Cut short after a faulty load: what is missing is named after the fault.
        {"cutafter.LXL", file("2,1,1,1", materials, "6.000000,200,500,1,1\n1,1,35.5O,0,1.25,0\n"),
         "\n第5行 第1跨1号荷载的 q1 \"35.5O\" 不是一个数\n第6行缺少 第2跨跨长 起的 5 项数据"},
        // Lines are the file's own: the marker's is the first, and comment
        // lines count, also where the file ends after one.
        {"comments.LXL",
         file("// 连续梁\n2,1,1,1", materials, "//\n6.000000,200,500,1,1\n1,1,35.5O,0,1.25,0\n6.000000,200,500,0,1\n"),
         "\n第7行 第1跨1号荷载的 q1 \"35.5O\" 不是一个数"},
        {"commentend.LXL", file("1,1,1,1", materials, "6.000000,200,500,1,1\n// 荷载\n"), "\n第6行缺少 第1项 起的 6 项数据"},
        // A load count no span holds, by its place: the lines of a load's six
        // values after it are its loads, so what follows keeps its own place,
        // whether the loads were written or not.
        {"loads21.LXL", file("2,1,1,1", materials, "6.000000,200,500,21,1\n" + loads(21) + "6,200,500,1,1\n1,1,x,0,1,0\n"),
         "\n第4行 第1跨当前跨荷载数 21 不能超过 20\n第27行 第2跨1号荷载的 q1 \"x\" 不是一个数"},
        {"loads25none.LXL", file("3,1,1,1", materials, "6,200,500,25,1\nabc,200,500,0,1\n" + load),
         "\n第4行 第1跨当前跨荷载数 25 不能超过 20\n第5行 第2跨跨长 \"abc\" 不是一个数"},
        {"loadsnegative.LXL", file("2,1,1,1", materials, "6,200,500,-4,1\n" + loads(2) + "6,200,500,1,1\n1,1,20,0,y,0\n"),
         "\n第4行 第1跨当前跨荷载数 -4 不能小于 0\n第8行 第2跨1号荷载的 a \"y\" 不是一个数"},
        // A load of a refused count is named by its place too, and a file
        // ending among them names the span it lacks.
        // A span count no beam holds, likewise: the lines of a span's five
        // values after it are its spans, each named by its place.
        {"spans31.LXL", file("31,1,1,31", materials, spans(31)), "\n第2行 总跨数 31 不能超过 30"},
        {"spans32.LXL", file("32,1,1,1", materials, spans(30) + "6,200,500,1,1\n1,1,x,0,1,0\n6,2O0,500,0,1\n"),
         "\n第2行 总跨数 32 不能超过 30\n第35行 第31跨1号荷载的 q1 \"x\" 不是一个数\n第36行 第32跨梁宽 \"2O0\" 不是一个整数"},
        {"spans0.LXL", file("0,1,1,1", materials, "6,200,500,1,1\n1,1,x,0,1,0\n"),
         "\n第2行 总跨数 0 不能小于 1\n第5行 第1跨1号荷载的 q1 \"x\" 不是一个数"},
        {"spansnegative.LXL", file("-3,1,1,-2", materials, "6,200,500,0,-1\n"), "\n第2行 总跨数 -3 不能小于 1"},
        {"loads30cut.LXL", file("2,1,1,1", materials, "6,200,500,30,1\n" + loads(2) + "1,1,1,nan,1,0\n"),
         "\n第4行 第1跨当前跨荷载数 30 不能超过 20\n第7行 第1跨3号荷载的 q2 nan 不是一个数\n第8行缺少 第2跨跨长 起的 5 项数据"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write(c.name, c.bytes);
        CLxlData beam;
        const LXL_FIELDS before = beam;
        MessageRecorder messages;
        EXPECT_EQ(beam.LoadData((dir / c.name).c_str()), 0);
        ExpectSameInputs(beam, before);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, kv::test::FaultHead(c.bytes, c.faults) + (dir / c.name) + c.faults);
    }
}

}  // namespace
