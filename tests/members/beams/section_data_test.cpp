// The beam- and column-section data files: round trips, the older edition, the
// reserved beam value and the files the readers refuse.
#include "members/beams/liang_data.h"
#include "members/beams/sections.h"
#include "members/beams/zhu_data.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/error.h"
#include "support/edited_text.h"
#include "support/edition_guard.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

using kv::test::MessageRecorder;

// Gives each beam field a value no other field has, so a field that the writer and reader swap or
// drop shows up as a mismatch. The fractions (.5, .25, .125, .375, .625) are exact in binary, so
// 125.5f prints as 125.500000 and reads back equal. Reserved is set to 9, not 0, so the round trip
// can show that it is written as 0.
void FillDistinct(LIANG_FIELDS& f) {
    f.Kind = 3, f.B = 250, f.H = 650, f.Bf = 450, f.Hf = 90, f.Bf1 = 550, f.Hf1 = 110, f.ConGrade = 35, f.Cover = 40;
    f.BarGrade = 2, f.StirrupGrade = 3, f.StirrupSpacing = 150, f.Mode = 1;
    f.M = 125.5f, f.V = 87.25f, f.T = 12.125f, f.Reserved = 9, f.Zeta = 1.375f;
    f.Span = 7.25f, f.ShearAdjust = 0.625f, f.Steam = 1, f.Support = 1, f.ReportLevel = 2;
}

// Does the same for the column fields. My and My1 are negative so that signs must survive, and
// SecondOrder is 1 so the p-δ line carries real values.
void FillDistinct(ZHU_FIELDS& f) {
    f.Kind = 2, f.B = 400, f.H = 600, f.Bf = 900, f.Hf = 250, f.Bf1 = 850, f.Hf1 = 200, f.D = 450, f.L0 = 4.5f;
    f.ConGrade = 40, f.Cover = 45, f.BarGrade = 4, f.Mode = 2, f.StirrupGrade = 2, f.StirrupSpacing = 150;
    f.Mx = 210.5f, f.My = -35.25f, f.Vx = 60.5f, f.Vy = 45.75f, f.N = 1800.5f, f.Seismic = 3, f.Steam = 1;
    f.ReportLevel = 0;
    f.SecondOrder = 1, f.Mx1 = 120.5f, f.Mx2 = 180.25f, f.My1 = -20.5f, f.My2 = 30.75f;
}

// Reserved is left out of the comparison, because a beam round trip is expected to bring it back
// as 0 rather than the 9 that FillDistinct stores.
void ExpectSame(const LIANG_FIELDS& a, const LIANG_FIELDS& b) {
// #x streams the field's name, so a failing EXPECT_EQ says which field differs. The macro is
// undefined after use because the column overload defines it again.
#define SAME(x) EXPECT_EQ(a.x, b.x) << #x
    SAME(Kind); SAME(B); SAME(H); SAME(Bf); SAME(Hf); SAME(Bf1); SAME(Hf1); SAME(ConGrade); SAME(Cover);
    SAME(BarGrade); SAME(StirrupGrade); SAME(StirrupSpacing); SAME(Mode); SAME(M); SAME(V); SAME(T); SAME(Zeta);
    SAME(Span); SAME(ShearAdjust); SAME(Steam); SAME(Support); SAME(ReportLevel);
#undef SAME
}

// Covers every column field, including the four end moments of the p-δ line, so a file of the
// older edition can be checked against a fresh object.
void ExpectSame(const ZHU_FIELDS& a, const ZHU_FIELDS& b) {
#define SAME(x) EXPECT_EQ(a.x, b.x) << #x
    SAME(Kind); SAME(B); SAME(H); SAME(Bf); SAME(Hf); SAME(Bf1); SAME(Hf1); SAME(D); SAME(L0); SAME(ConGrade);
    SAME(Cover); SAME(BarGrade); SAME(Mode); SAME(StirrupGrade); SAME(StirrupSpacing); SAME(Mx); SAME(My);
    SAME(Vx); SAME(Vy); SAME(N); SAME(Seismic); SAME(Steam); SAME(ReportLevel); SAME(SecondOrder); SAME(Mx1);
    SAME(Mx2); SAME(My1); SAME(My2);
#undef SAME
}

using kv::test::Edited;

// Looks for the exact notice text among the recent message lines. Callers clear those lines before
// each load, or a notice from an earlier load would also count.
bool Hpb235Noticed() {
    for (const auto& line : kv::err::RecentLines())
        if (line.text == "钢筋HPB235自动调整为HPB300") return true;
    return false;
}

// Before SetFileName the drawing name falls back to NONAME plus the beam suffix. Afterwards every
// derived name is the given base plus _BEM or _ZHU and the extension, with a single query entry.
TEST(SectionData, DefaultsAndQueryEntries) {
    CLiangData beam;
    EXPECT_EQ(beam.GetDxfFileName(0), "NONAME_BEM.DXF");
    EXPECT_EQ(beam.B, 200);
    EXPECT_EQ(beam.Mode, 2);
    EXPECT_EQ(beam.ShearAdjust, 0.8f);
    // The base name is kept as it stands, leading & included: "&KV_0003" gives "&KV_0003_BEM.DXF".
    beam.SetFileName("&KV_0003");
    EXPECT_EQ(beam.m_nJtNum, 1);
    EXPECT_EQ(beam.GetJtTitle(0), "查询内容");
    EXPECT_EQ(beam.GetDxfFileName(0), "&KV_0003_BEM.DXF");
    EXPECT_EQ(beam.GetRtfFileName(0), "&KV_0003_BEM.RTF");

    CZhuData column;
    EXPECT_EQ(column.N, 1000.0f);
    EXPECT_EQ(column.Mode, 1);
    EXPECT_EQ(column.Mx1, -150.0f);
    EXPECT_EQ(column.D, 500);
    column.SetFileName("A");
    EXPECT_EQ(column.GetJtTitle(0), "查询内容");
    EXPECT_EQ(column.GetDxfFileName(0), "A_ZHU.DXF");
    EXPECT_EQ(column.GetRtfFileName(0), "A_ZHU.RTF");
}

TEST(SectionData, BeamRoundTripWritesTheReservedValueAsZero) {
    kv::test::TempFolder dir;
    CLiangData written;
    FillDistinct(written);
    written.m_strName = "二层 KL-3";
    ASSERT_EQ(written.SaveData((dir / "a.BEM").c_str()), 1);
    const std::string text = dir.Read("a.BEM");
    // Only the text before "##Name" is compared. The name block follows the numeric lines, and the
    // name is checked on its own after the read, spaces and non-ASCII text included.
    EXPECT_EQ(text.substr(0, text.find("##Name")),
              "KV_LIANG_V30\n"
              "3,250,650,450,90,550,110,35,40\n"
              "2,3,150,1,125.500000,87.250000,12.125000,0,1.375000\n"
              "7.250000,0.625000,1,1,2\n");
    CLiangData read;
    ASSERT_EQ(read.LoadData((dir / "a.BEM").c_str()), 1);
    ExpectSame(written, read);
    // The reader takes the 0 from the file, so the 9 held before saving is not recovered.
    EXPECT_EQ(read.Reserved, 0);
    EXPECT_EQ(read.m_strName, "二层 KL-3");
}

// Column files carry a fifth line for second-order effects: SecondOrder followed by Mx1, Mx2, My1
// and My2. It comes after the line that ends with ReportLevel (0 here).
TEST(SectionData, ColumnRoundTripPutsThePDeltaLineAfterTheReportLevel) {
    kv::test::TempFolder dir;
    CZhuData written;
    FillDistinct(written);
    written.m_strName = "KZ-1";
    ASSERT_EQ(written.SaveData((dir / "a.ZHU").c_str()), 1);
    const std::string text = dir.Read("a.ZHU");
    EXPECT_EQ(text.substr(0, text.find("##Name")),
              "KV_ZHU_V30\n"
              "2,400,600,900,250,850,200,450,4.500000\n"
              "40,45,4,2,2,150\n"
              "210.500000,-35.250000,60.500000,45.750000,1800.500000,3,1,0\n"
              "1,120.500000,180.250000,-20.500000,30.750000\n");
    CZhuData read;
    ASSERT_EQ(read.LoadData((dir / "a.ZHU").c_str()), 1);
    ExpectSame(written, read);
    EXPECT_EQ(read.m_strName, "KZ-1");
}

// A column file of the older edition has no p-δ line: its common block follows line 3.
TEST(SectionData, OlderColumnFileReadsWithoutPDeltaAndTakesItsCommonBlock) {
    kv::test::TempFolder dir;
    // The lines end in CR LF and there are three data lines with no p-δ line, so "##Name" comes
    // directly after the line that holds N.
    dir.Write("old.ZHU",
              "KV_ZHU_V20\r\n1,300,450,800,300,800,300,500,3.3\r\n30,35,2,1,2,200\r\n"
              "80,20,50,40,900,0,0,1\r\n##Name KZ-old\r\n");
    CZhuData column;
    // These start from non-default values so the test can show the reader resets them, to 0 and to
    // the -150 a fresh object holds, instead of leaving them in place.
    column.SecondOrder = 1;
    column.Mx1 = column.Mx2 = column.My1 = column.My2 = 10.0f;
    ASSERT_EQ(column.LoadData((dir / "old.ZHU").c_str()), 1);
    EXPECT_EQ(column.SecondOrder, 0);
    EXPECT_EQ(column.Mx1, -150.0f);
    EXPECT_EQ(column.Mx2, -150.0f);
    EXPECT_EQ(column.My1, -150.0f);
    EXPECT_EQ(column.My2, -150.0f);
    EXPECT_EQ(column.H, 450);
    EXPECT_EQ(column.N, 900.0f);
    EXPECT_EQ(column.m_strName, "KZ-old");
}

// Either marker with grade 1; the edition in force decides whether it is noticed.
// A first line with both markers is of the older edition.
TEST(SectionData, GradeOneNoticesHpb235ByTheFilesEdition) {
    kv::test::TempFolder dir;
    const std::string beamLines = "1,200,500,400,80,400,80,30,35\n1,1,200,2,50,100,0,0,1.2\n6,0.8,0,0,1\n";
    const std::string columnLines = "1,500,500,800,300,800,300,500,3\n30,35,3,1,1,200\n50,50,100,100,1000,0,0,1\n";
    dir.Write("v20.BEM", "KV_LIANG_V20\n" + beamLines);
    dir.Write("v30.BEM", "KV_LIANG_V30\n" + beamLines);
    dir.Write("both.BEM", "KV_LIANG_V30 KV_LIANG_V20\n" + beamLines);
    dir.Write("v20.ZHU", "KV_ZHU_V20\n" + columnLines);
    // A V30 column file must have the p-δ line, or it would be refused as incomplete. The other
    // two column files have no such line.
    dir.Write("v30.ZHU", "KV_ZHU_V30\n" + columnLines + "0,-150,-150,-150,-150\n");
    dir.Write("both.ZHU", "KV_ZHU_V30KV_ZHU_V20\n" + columnLines);
    struct Case {
        const char* file;
        int edition;
        bool noticed;
    } cases[] = {{"v20.BEM", 2010, true},  {"v20.BEM", 2002, false}, {"v30.BEM", 2010, false},
                 {"v30.BEM", 2002, false}, {"both.BEM", 2010, true}, {"v20.ZHU", 2010, true},
                 {"v30.ZHU", 2010, false}, {"both.ZHU", 2010, true}};
    // The table shows that the notice appears only for an older-edition file read under edition
    // 2010: 2002 gives none, and V30 files give none under either edition. A line with both
    // markers counts as older.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.edition));
        // Each case sets the edition before loading and clears the recent lines first, so only
        // this load's notice can be found.
        kv::test::EditionGuard edition(c.edition);
        kv::err::ClearRecentLines();
        const std::string path = dir / c.file;
        if (std::string(c.file).ends_with(".BEM")) {
            CLiangData beam;
            ASSERT_EQ(beam.LoadData(path.c_str()), 1);
            EXPECT_EQ(beam.StirrupGrade, 1);
        } else {
            CZhuData column;
            ASSERT_EQ(column.LoadData(path.c_str()), 1);
            EXPECT_EQ(column.SecondOrder, 0);  // "both" is read as the older edition, without line 4
        }
        EXPECT_EQ(Hpb235Noticed(), c.noticed);
    }
}

// Refused files: a message, 0, and the object as it was.
TEST(SectionData, RefusedFilesLeaveTheObjectUnchanged) {
    kv::test::TempFolder dir;
    CZhuData good;
    FillDistinct(good);
    ASSERT_EQ(good.SaveData((dir / "good.ZHU").c_str()), 1);
    const std::string text = dir.Read("good.ZHU");
    // Finds where the p-δ line begins by its first values as FillDistinct writes them. Cutting the
    // text there gives a column file without its fifth line.
    const std::size_t line4 = text.find("1,120.5");
    // Each case breaks exactly one thing in an otherwise valid column file: the marker, a missing
    // or short p-δ line, a non-finite or out-of-range number, zero spacing, kind or mode out of
    // range, or a doubled sign.
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"beam-marker.ZHU", "KV_LIANG_V30\n" + text.substr(text.find('\n') + 1), "文件类型不匹配 !"},
        {"no-pdelta.ZHU", text.substr(0, line4), "数据文件不完整"},
        {"short-pdelta.ZHU", text.substr(0, line4) + "1,2,3\n", "数据文件不完整"},
        // "nan" and "inf" scan as numbers, and so does a value past the float
        // range; the design would print them as steel areas.
        {"nan-moment.ZHU", Edited(text, "210.500000", "nan"), "数据文件有误"},
        {"inf-length.ZHU", Edited(text, "4.500000", "inf"), "数据文件有误"},
        {"huge-force.ZHU", Edited(text, "1800.500000", "1e39"), "数据文件有误"},
        {"nan-end-moment.ZHU", Edited(text, "180.250000", "-nan"), "数据文件有误"},
        // Stirrups at a spacing of 0 or less would be designed as no steel.
        {"zero-spacing.ZHU", Edited(text, "2,150\n", "2,0\n"), "数据文件有误"},
        // A section kind outside 1..3 or a reinforcement mode outside 1..2: 计算
        // designed them in full while the report said they were wrong.
        {"kind-four.ZHU", Edited(text, "\n2,400,600", "\n4,400,600"), "数据文件有误"},
        {"kind-zero.ZHU", Edited(text, "\n2,400,600", "\n0,400,600"), "数据文件有误"},
        {"mode-three.ZHU", Edited(text, "45,4,2,2,150", "45,4,3,2,150"), "数据文件有误"},
        // Two signs make no number ("--210.5" once read as +210.5).
        {"twice-signed-moment.ZHU", Edited(text, "-35.250000", "--35.25"), "数据文件有误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write(c.name, c.bytes);
        CZhuData column;
        // Slicing copies only the ZHU_FIELDS part. ExpectSame then proves that a refused load
        // changed no field.
        const ZHU_FIELDS before = column;
        MessageRecorder messages;
        EXPECT_EQ(column.LoadData((dir / c.name).c_str()), 0);
        ExpectSame(column, before);
        // Each refusal shows exactly one message, and its text must contain the expected wording.
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_NE(messages.shown()[0].text.find(c.message), std::string::npos) << messages.shown()[0].text;
    }
    dir.Write("short.BEM", "KV_LIANG_V30\n1,200,500,400,80,400,80,30\n");
    // This is a valid beam file. Each edited copy below changes a single value of it.
    const std::string beamLines = "KV_LIANG_V30\n1,200,500,400,80,400,80,30,35\n3,1,200,2,50,100,0,0,1.2\n6,0.8,0,0,1\n";
    dir.Write("nan-moment.BEM", Edited(beamLines, ",50,", ",nan,"));
    dir.Write("inf-span.BEM", Edited(beamLines, "6,0.8", "inf,0.8"));
    dir.Write("huge-torque.BEM", Edited(beamLines, "100,0,0", "100,1e39,0"));
    dir.Write("negative-spacing.BEM", Edited(beamLines, "3,1,200", "3,1,-200"));
    dir.Write("twice-signed-moment.BEM", Edited(beamLines, ",50,", ",--60,"));
    CLiangData beam;
    MessageRecorder messages;
    EXPECT_EQ(beam.LoadData((dir / "short.BEM").c_str()), 0);
    EXPECT_EQ(beam.ConGrade, 30);
    // Both the short file and the missing file return 0, yet only one message has been shown after
    // the two loads.
    EXPECT_EQ(beam.LoadData((dir / "missing.BEM").c_str()), 0);
    EXPECT_EQ(messages.shown().size(), 1u);
    for (const char* name :
         {"nan-moment.BEM", "inf-span.BEM", "huge-torque.BEM", "negative-spacing.BEM", "twice-signed-moment.BEM"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(beam.LoadData((dir / name).c_str()), 0);
        // After each refused file, M, Span, T and StirrupSpacing still hold 50, 6, 0 and 200, the
        // unedited values of beamLines. Each of the five files adds one message, for six in all.
        EXPECT_EQ(beam.M, 50.0f);
        EXPECT_EQ(beam.Span, 6.0f);
        EXPECT_EQ(beam.T, 0.0f);
        EXPECT_EQ(beam.StirrupSpacing, 200);
    }
    EXPECT_EQ(messages.shown().size(), 6u);
    // Saving into a folder that does not exist returns 0.
    EXPECT_EQ(beam.SaveData((dir / "no/such/folder/a.BEM").c_str()), 0);
}

// A hand-edited section file is refused in one message that names every faulty
// field of every line by its field and value: a letter, a letter after a
// number, a line cut short with what is missing, a value the design cannot
// take; the object keeps what it held.
TEST(SectionData, AHandEditedFileIsRefusedNamingEveryFaultyFieldAndValue) {
    kv::test::TempFolder dir;
    CZhuData good;
    FillDistinct(good);
    ASSERT_EQ(good.SaveData((dir / "good.ZHU").c_str()), 1);
    const std::string column = dir.Read("good.ZHU");
    const std::string beam =
        "KV_LIANG_V30\n1,200,500,400,80,400,80,30,35\n3,1,200,2,50.000000,100,0,0,1.2\n6,0.8,0,0,1\n";
    const struct {
        const char* name;
        std::string bytes;
        std::string faults;
    } cases[] = {
        {"letters.ZHU",
         Edited(Edited(Edited(column, "\n2,400,", "\n2,40x,"), "-35.250000", "-35.250000O"),
                  "1,120.500000,180.250000,-20.500000,30.750000", "1,120.500000"),
         "\n第2行 b \"40x\" 不是一个整数\n第4行 弯矩My \"-35.250000O\" 不是一个数\n第5行缺少 弯矩Mx2 起的 3 项数据"},
        {"values.ZHU", Edited(Edited(Edited(column, "\n2,400,", "\n4,400,"), "2,150\n", "2,0\n"), "180.250000", "nan"),
         "\n第2行 截面型式 4 不能超过 3\n第3行 箍筋间距 0 mm 必须大于 0 mm\n第5行 弯矩Mx2 nan 不是一个数"},
        {"fraction.ZHU", Edited(column, "\n2,400,600", "\n2,400.5,600"), "\n第2行 b 400.5 mm 应为整数"},
        {"short.ZHU", column.substr(0, column.find("1,120.5")), "\n第5行缺少 第1项 起的 5 项数据"},
        {"letters.BEM", Edited(Edited(beam, ",50.000000,", ",5O,"), "6,0.8,0,0,1", "6,0.8"),
         "\n第3行 弯矩 \"5O\" 不是一个数\n第4行缺少 第3项 起的 3 项数据"},
        {"values.BEM", Edited(Edited(beam, "3,1,200", "3,1,-200"), "6,0.8", "inf,0.8"),
         "\n第3行 箍筋间距 -200 mm 必须大于 0 mm\n第4行 梁跨度 inf 不是一个数"},
        {"kind.BEM", Edited(beam, "\n1,200,500", "\n9,200,500"), "\n第2行 截面型式 9 不能超过 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write(c.name, c.bytes);
        const bool isColumn = std::string(c.name).ends_with(".ZHU");
        CZhuData zhu;
        CLiangData liang;
        const ZHU_FIELDS zhuBefore = zhu;
        const LIANG_FIELDS liangBefore = liang;
        MessageRecorder messages;
        // The load goes through the base class reference. Both objects are then compared, so the
        // object that was not loaded serves as a check as well.
        CJsBaseData& data = isColumn ? static_cast<CJsBaseData&>(zhu) : liang;
        EXPECT_EQ(data.LoadData((dir / c.name).c_str()), 0);
        ExpectSame(zhu, zhuBefore);
        ExpectSame(liang, liangBefore);
        ASSERT_EQ(messages.shown().size(), 1u);
        // The expected message is FaultHead's text for these bytes and faults, then the file's
        // path, then the fault lines.
        EXPECT_EQ(messages.shown()[0].text, kv::test::FaultHead(c.bytes, c.faults) + (dir / c.name) + c.faults);
    }
}

}  // namespace

namespace {

// Turns each LF into CR LF and copies every other character unchanged. A '\n' already preceded by
// '\r' would become "\r\r\n".
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char ch : text) out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    return out;
}

}  // namespace

// 读数据 of a hand-edited column file through the module's check: each fault
// once, by the file's own line (the marker's line 1, comment lines counted,
// CR LF as LF), and no second wording of a value the reader has named.
TEST(SectionData, AColumnFileReadInPartNamesEachFaultOnceByItsLine) {
    kv::test::TempFolder dir;
    CZhuData good;
    FillDistinct(good);
    ASSERT_EQ(good.SaveData((dir / "good.ZHU").c_str()), 1);
    const std::string column = dir.Read("good.ZHU");
    const std::string commented = Edited(Edited(column, "\n2,400,", "\n// 截面\n2,400,"), "\n40,45,", "\n//\n// 配筋\n40,45,");
    const struct {
        const char* name;
        std::string bytes;
        std::string faults;
    } cases[] = {
        {"kind.ZHU", Edited(column, "\n2,400,600", "\n4,400,600"), "\n第2行 截面型式 4 不能超过 3"},
        {"mode.ZHU", Edited(column, "45,4,2,2,150", "45,4,3,2,150"), "\n第3行 配筋方式 3 不能超过 2"},
        {"commented.ZHU", Edited(Edited(commented, "\n2,400,", "\n2,40x,"), "-35.250000", "-35.250000O"),
         "\n第3行 b \"40x\" 不是一个整数\n第7行 弯矩My \"-35.250000O\" 不是一个数"},
        {"commented-crlf.ZHU", WithCrLf(Edited(commented, "45,4,2,2,150", "45,4,0,2,150")),
         "\n第6行 配筋方式 0 不能小于 1"},
        {"spacing.ZHU", Edited(Edited(column, "\n2,400,600", "\n0,400,600"), "2,150\n", "2,0\n"),
         "\n第2行 截面型式 0 不能小于 1\n第3行 箍筋间距 0 mm 必须大于 0 mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write(c.name, c.bytes);
        // Kept so that, after the check, the test can show that reading the file left its bytes as
        // they were.
        const std::string before = dir.Read(c.name);
        CZhuData scratch;
        MessageRecorder messages;
        // FileFaults reads the file into scratch and runs zhu_check on it. The faults come back as
        // text headed "数据文件有误 : " plus the path, and no message is shown.
        const std::optional<std::string> told =
            FileFaults(scratch, dir / c.name, [&] { return zhu_check(scratch); });
        ASSERT_TRUE(told.has_value());
        EXPECT_EQ(*told, "数据文件有误 : " + (dir / c.name) + c.faults);
        EXPECT_TRUE(messages.shown().empty());
        EXPECT_EQ(dir.Read(c.name), before);
    }
}

// A grade inside the range yet not one of the code's table is named beside the
// other faults of the file, whether the file read whole or not.
TEST(SectionData, AnUnlistedGradeIsNamedBesideTheFilesOtherFaults) {
    kv::test::TempFolder dir;
    CZhuData good;
    FillDistinct(good);
    ASSERT_EQ(good.SaveData((dir / "good.ZHU").c_str()), 1);
    // ConGrade 33 lies inside the accepted range but is not one of the listed concrete grades. It
    // must be named alongside each file's other fault.
    const std::string graded = Edited(dir.Read("good.ZHU"), "\n40,45,", "\n33,45,");
    const std::string unlisted = "砼强度等级 33 不是所列的混凝土强度等级";
    // The first case adds an L0 of 1000 m, above the 100 m limit. The second makes h unreadable
    // and sets the cover to 260. Only the named h fault and the grade fault are looked for in the
    // text.
    const struct {
        const char* name;
        std::string bytes;
        std::string other;
    } cases[] = {
        {"length.ZHU", Edited(graded, ",450,4.500000\n", ",450,1000\n"), "柱计算长度 1000 m 不能超过 100 m"},
        // h does not read: the cover is judged against no h the file holds.
        {"letter.ZHU", Edited(Edited(graded, "\n2,400,600,", "\n2,400,6x0,"), "\n33,45,", "\n33,260,"),
         "第2行 h \"6x0\" 不是一个整数"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write(c.name, c.bytes);
        CZhuData scratch;
        MessageRecorder messages;
        const std::optional<std::string> told = FileFaults(scratch, dir / c.name, [&] { return zhu_check(scratch); });
        ASSERT_TRUE(told.has_value());
        // The search uses find, not equality, so the wording of other faults, such as the cover's,
        // does not affect these cases.
        EXPECT_NE(told->find(c.other), std::string::npos) << *told;
        EXPECT_NE(told->find(unlisted), std::string::npos) << *told;
    }
}
