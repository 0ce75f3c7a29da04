/*
 * Tests how CJzlData reads and writes its grid beam file. The cases cover the exact bytes a new
 * object writes, a round trip of every field, 299-character span lists with either line end, and
 * the HPB235 notice that older files raise under the 2010 code. They also cover foreign, truncated
 * or hand-edited files, which must be refused while the object keeps its values. Each case writes
 * its files into a TempFolder, many of them built by File() or edited from its output.
 * MessageRecorder catches the shown messages, and RecentLines catches the notices.
 */
#include "members/beams/jzl_data.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "base/error.h"
#include "platform/codec.h"
#include "support/edited_text.h"
#include "support/edition_guard.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

using kv::test::MessageRecorder;

// The lines after the marker of a file with the given materials line (line 6).
std::string File(const char* marker, const std::string& materials) {
    return std::string(marker) +
           "\n6 6\n200,500\n4*2\n200,500\n" + materials +
           "\n6,0,0,1,1,1,0.5,0\n0,1,250,600\n0,1,250,600\n0,1,250,600\n0,1,250,600\n0,0,200,200,400,400,0.8,15,15,0\n";
}

// A default object with file name "A" must write these exact bytes, its default spans included.
TEST(GridBeamData, NewObjectWritesItsDefaultsByteForByte) {
    CJzlData fresh;
    fresh.SetFileName("A");
    EXPECT_EQ(fresh.m_nJtNum, 3);
    const char* titles[] = {"计算简图", "内力", "配筋"};
    const char* dxf[] = {"AJT_JZL.DXF", "ANL_JZL.DXF", "APJ_JZL.DXF"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(fresh.GetJtTitle(k), titles[k]);
        EXPECT_EQ(fresh.GetDxfFileName(k), dxf[k]);
        // All three drawings share one RTF name, made from the file name "A".
        EXPECT_EQ(fresh.GetRtfFileName(k), "A_JZL.RTF");
    }

    kv::test::TempFolder dir;
    fresh.m_strName = "井字梁 JZL-1";
    ASSERT_EQ(fresh.SaveData((dir / "A.JZL").c_str()), 1);
    // The file is GBK-encoded, so the expected text is converted from UTF-8 before comparing.
    // Floats come out with six decimals and integers bare, and the name and the three drawing
    // lines follow as ## lines.
    EXPECT_EQ(dir.Read("A.JZL"), kv::platform::Utf8ToGbkLossy("KV_JZL_V30\n"
                                                              "6.0 5.2*2 3.0\n"
                                                              "200.000000,500.000000\n"
                                                              "6*2\n"
                                                              "200.000000,500.000000\n"
                                                              "20,35,2,18,1,150\n"
                                                              "6.000000,0.000000,0.000000,1.000000,1.000000,1.000000,"
                                                              "0.500000,0\n"
                                                              "0,1,250.000000,600.000000\n"
                                                              "0,1,250.000000,600.000000\n"
                                                              "0,1,250.000000,600.000000\n"
                                                              "0,1,250.000000,600.000000\n"
                                                              "0,0,200,200,400,400,0.800000,15.000000,15.000000,0\n"
                                                              "##Name,井字梁 JZL-1\n"
                                                              "##ChaXun,计算简图,AJT_JZL.DXF,A_JZL.RTF\n"
                                                              "##ChaXun,内力,ANL_JZL.DXF,A_JZL.RTF\n"
                                                              "##ChaXun,配筋,APJ_JZL.DXF,A_JZL.RTF\n"));
}

// Every field is set away from its default, so a field that is read back wrongly or shifted to a
// neighbour shows up.
TEST(GridBeamData, RoundTripKeepsEveryFieldInPlace) {
    kv::test::TempFolder dir;
    CJzlData w;
    w.XSpans = "4.5 7.25*3";
    w.YSpans = "8 2.5*2 8";
    w.XWidth = 250, w.XHeight = 650, w.YWidth = 300, w.YHeight = 700;
    w.ConGrade = 35, w.Cover = 40, w.BarDiameter = 22, w.BarGrade = 3, w.StirrupGrade = 2, w.StirrupSpacing = 100;
    w.Load = 12.5f, w.Load2 = 3.25f, w.UnitWeight = 25, w.Factor1 = 1.25f, w.Factor2 = 1.5f;
    w.LongTerm1 = 0.75f, w.LongTerm2 = 0.375f, w.LoadMode = 2;
    for (int e = 0; e < 4; ++e) {
        // The patterns e % 2 and e % 3 give the edges beams 0,1,0,1 and supports 0,1,2,0, so
        // swapped edges would differ.
        w.EdgeBeam[e] = e % 2;
        w.EdgeSupport[e] = e % 3;
        w.EdgeWidth[e] = 200.0f + 10 * e;
        w.EdgeHeight[e] = 500.0f + 20 * e;
    }
    w.XSecondary = 2, w.YSecondary = 3, w.XSecWidth = 180, w.YSecWidth = 190, w.XSecHeight = 350;
    w.YSecHeight = 360, w.ConFactor = 0.75f, w.MainRedistribution = 10, w.SecRedistribution = 12.5f, w.Steam = 1;
    // The name holds a comma, so reading the ##Name line must keep everything after its first
    // separator.
    w.m_strName = "井字梁, 甲";
    ASSERT_EQ(w.SaveData((dir / "b.JZL").c_str()), 1);
    const std::string text = dir.Read("b.JZL");
    // The bar grade before the diameter, each pair of factors group 1 first.
    EXPECT_NE(text.find("\n35,40,3,22,2,100\n12.500000,3.250000,25.000000,1.250000,1.500000,0.750000,0.375000,2\n"),
              std::string::npos);

    CJzlData r;
    ASSERT_EQ(r.LoadData((dir / "b.JZL").c_str()), 1);
// The macro streams the field's name, so a failure says which member differs.
#define SAME(x) EXPECT_EQ(r.x, w.x) << #x
    SAME(XSpans); SAME(YSpans); SAME(XWidth); SAME(XHeight); SAME(YWidth); SAME(YHeight); SAME(ConGrade);
    SAME(Cover); SAME(BarDiameter); SAME(BarGrade); SAME(StirrupGrade); SAME(StirrupSpacing); SAME(Load);
    SAME(Load2); SAME(UnitWeight); SAME(Factor1); SAME(Factor2); SAME(LongTerm1); SAME(LongTerm2); SAME(LoadMode);
    SAME(XSecondary); SAME(YSecondary); SAME(XSecWidth); SAME(YSecWidth); SAME(XSecHeight); SAME(YSecHeight);
    SAME(ConFactor); SAME(MainRedistribution); SAME(SecRedistribution); SAME(Steam); SAME(m_strName);
    for (int e = 0; e < 4; ++e) {
        SAME(EdgeBeam[e]); SAME(EdgeSupport[e]); SAME(EdgeWidth[e]); SAME(EdgeHeight[e]);
    }
#undef SAME
}

// HPB235 (grade 1) of a file of the older edition is noticed under the 2010 code.
// The longest lists the dialog takes (299 characters, 30 spans) read back
// whole, in files with either line end.
TEST(GridBeamData, LongestSpanListsReadBackWhole) {
    // One "6.0000000" is 9 characters and each further one with its space is 10, so 9 + 29 × 10 =
    // 299.
    std::string list = "6.0000000";
    for (int k = 1; k < 30; ++k) list += " 6.0000000";
    ASSERT_EQ(list.size(), 299u);
    kv::test::TempFolder dir;
    CJzlData grid;
    grid.XSpans = list;
    // "5.25 " (5 characters) plus the list without its first 5 characters keeps the length at 299.
    grid.YSpans = "5.25 " + list.substr(5);
    ASSERT_EQ(grid.SaveData((dir / "A.JZL").c_str()), 1);
    std::string crlf;
    // The same file with every \n turned into \r\n checks that the line end is stripped before the
    // length limit applies.
    for (char c : dir.Read("A.JZL")) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    dir.Write("W.JZL", crlf);
    for (const char* file : {"A.JZL", "W.JZL"}) {
        SCOPED_TRACE(file);
        CJzlData back;
        ASSERT_EQ(back.LoadData((dir / file).c_str()), 1);
        EXPECT_EQ(back.XSpans, grid.XSpans);
        EXPECT_EQ(back.YSpans, grid.YSpans);
    }
}

// The materials line holds bar grade then stirrup grade as its third and fifth values. Grade 1 in
// either one, in a V20 file read under 2010, must raise the notice. A 2002 edition, grades of 2,
// or a V30 file must not.
TEST(GridBeamData, OlderEditionNoticesHpb235) {
    kv::test::TempFolder dir;
    dir.Write("bar20.JZL", File("KV_JZL_V20", "20,35,1,18,2,150"));
    dir.Write("stirrup20.JZL", File("KV_JZL_V20", "20,35,2,18,1,150"));
    dir.Write("none20.JZL", File("KV_JZL_V20", "20,35,2,18,2,150"));
    dir.Write("bar30.JZL", File("KV_JZL_V30", "20,35,1,18,1,150"));
    struct Case {
        const char* file;
        int edition;
        bool noticed;
    } cases[] = {{"bar20.JZL", 2010, true},  {"stirrup20.JZL", 2010, true}, {"bar20.JZL", 2002, false},
                 {"none20.JZL", 2010, false}, {"bar30.JZL", 2010, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.edition));
        // The guard sets the code edition for this case only.
        kv::test::EditionGuard edition(c.edition);
        // Cleared so that only lines logged by this load are searched.
        kv::err::ClearRecentLines();
        CJzlData grid;
        ASSERT_EQ(grid.LoadData((dir / c.file).c_str()), 1);
        EXPECT_EQ(grid.XSpans, "6 6");
        EXPECT_EQ(grid.YSpans, "4*2");
        bool notice = false;
        for (const auto& line : kv::err::RecentLines()) notice = notice || line.text == "钢筋HPB235自动调整为HPB300";
        EXPECT_EQ(notice, c.noticed);
    }
}

// Each bad file must make LoadData return 0 with exactly one message, and leave the spans and
// sizes as they were.
TEST(GridBeamData, ForeignOrShortFileLeavesTheObjectAsItWas) {
    kv::test::TempFolder dir;
    dir.Write("lxl.JZL", File("KV_LXL_V30", "20,35,2,18,2,150"));
    std::string shortFile = File("KV_JZL_V30", "20,35,2,18,2,150");
    shortFile.resize(shortFile.rfind("0,0,200"));
    dir.Write("short.JZL", shortFile);
    dir.Write("nan.JZL", File("KV_JZL_V30", "20,35,2,18,2,150").replace(std::string("KV_JZL_V30\n6 6\n").size(), 7,
                                                                         "nan,500"));
    // A span list longer than the field holds is no file of ours.
    std::string longList = File("KV_JZL_V30", "20,35,2,18,2,150");
    // The 3 characters "6 6" become 300 digits, one more than the 299 the field takes.
    dir.Write("long.JZL", longList.replace(std::string("KV_JZL_V30\n").size(), 3, std::string(300, '6')));
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {{"lxl.JZL", "文件类型不匹配 !"}, {"short.JZL", nullptr}, {"nan.JZL", nullptr}, {"long.JZL", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        MessageRecorder messages;
        CJzlData grid;
        grid.XSpans = "1 2 3";
        // The preset XSpans and the default XWidth of 200 show that nothing was copied in from the
        // refused file.
        EXPECT_EQ(grid.LoadData((dir / c.file).c_str()), 0);
        EXPECT_EQ(grid.XSpans, "1 2 3");
        EXPECT_EQ(grid.XWidth, 200.0f);
        // Only the foreign file's text is checked; the others need just a single message.
        ASSERT_EQ(messages.shown().size(), 1u);
        if (c.message) {
            EXPECT_EQ(messages.shown()[0].text, c.message);
        }
    }
    CJzlData grid;
    // A file that does not exist also returns 0.
    EXPECT_EQ(grid.LoadData((dir / "missing.JZL").c_str()), 0);
}

// A hand-edited grid file is refused in one message naming each faulty field
// and value: a number no number, a letter, a letter after a number, a value
// more than its line holds, a span list past its field, a line missing.
TEST(GridBeamData, AHandEditedFileIsRefusedNamingEveryFaultyFieldAndValue) {
    // The unedited file from File(), which each case either edits or cuts short.
    kv::test::TempFolder dir;
    const std::string good = File("KV_JZL_V30", "20,35,2,18,2,150");
    const struct {
        const char* name;
        std::string text;
        std::string faults;
    } cases[] = {
        {"letters.JZL",
         kv::test::Edited(good, {{"6 6\n200,500", "6 6\nnan,500"}, {"2,18,2", "2,1x,2"}, {"\n6,0,0", "\n6O,0,0"},
                 {"0,1,250,600\n", "0,1,250,600,9\n"}}),
         "\n第3行 水平方向主梁宽 nan 不是一个数\n第6行 钢筋直径 \"1x\" 不是一个整数\n第7行 荷载设计值 \"6O\" 不是一个数"
         "\n第8行有 5 项数据, 应为 4 项"},
        {"long.JZL", kv::test::Edited(good, {{"6 6", std::string(300, '6')}}), "\n第2行 水平方向主梁各跨长 超过 299 个字符"},
        {"short.JZL", good.substr(0, good.rfind("0,0,200")),
         "\n第12行缺少 水平方向一根主梁上次梁数 起的 10 项数据"},
    };
    // Each edited file is written and loaded in turn.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write(c.name, c.text);
        MessageRecorder messages;
        CJzlData grid;
        grid.XSpans = "1 2 3";
        EXPECT_EQ(grid.LoadData((dir / c.name).c_str()), 0);
        EXPECT_EQ(grid.XSpans, "1 2 3");
        EXPECT_EQ(grid.XWidth, 200.0f);
        EXPECT_EQ(grid.BarDiameter, CJzlData().BarDiameter);
        ASSERT_EQ(messages.shown().size(), 1u);
        // The message is FaultHead's text, then the file's path, then the faults, each fault on
        // its own line naming the line number, the field and the value.
        EXPECT_EQ(messages.shown()[0].text, kv::test::FaultHead(c.text, c.faults) + (dir / c.name) + c.faults);
    }
}

}  // namespace
