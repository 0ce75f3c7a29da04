#include "design/ban_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/services.h"
#include "support/edited_text.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

using kv::test::MessageRecorder;

// Every stored field set to a value of its own (no two alike), with fractions
// that "%f" carries exactly.
void FillDistinct(BAN_FIELDS& f) {
    float v = 1.125f;
    auto next = [&v] { return v += 1.5f; };
    int n = 3;
    f.Number = n++;
    f.Mx = next(), f.My = next();
    for (float& x : f.EdgeM) x = -next();
    for (float& x : f.EdgeV) x = next();
    for (float& x : f.MidAs) x = next();
    for (float& x : f.EdgeAs) x = next();
    f.EdgeAs[5] = -1.0f;
    f.EdgeType[0] = 0, f.EdgeType[1] = 2, f.EdgeType[2] = 1, f.EdgeType[3] = 2;
    for (int& x : f.CornerFlag) x = n++ % 2;
    f.CornerFlag[2] = 1;
    f.ConGrade = 35;
    f.Load = next(), f.Length = next(), f.Width = next();
    f.Thickness = 450, f.Steam = 1, f.Cover = 40, f.BarGrade = 3;
    f.MidFactor = next(), f.EdgeFactor = next();
    for (float& x : f.EdgeMoment) x = next();
    f.LoadNote = 1;
    f.WallThickness = next(), f.Fixity = 0.625f, f.Plastic = 1, f.ShearFactor = 0.875f;
    f.RoofSelf = next(), f.RoofFinishT = next(), f.RoofFinishGamma = next(), f.RoofOther = next();
    f.RoofQe = next(), f.RoofSoilGamma = next(), f.RoofSoilH = next(), f.RoofLoad = next();
    f.FloorSelf = next(), f.FloorBuoyancy = next(), f.FloorArea = next(), f.FloorWeight = next();
    f.FloorQe = next(), f.FloorSoilH = next(), f.FloorSoilGamma = next(), f.FloorLoad = next();
    f.BuildingForm = 2, f.ResistClass = 4;
}

// The stored fields compared one by one, so a failure names the field.
void ExpectSameFields(const BAN_FIELDS& a, const BAN_FIELDS& b) {
#define SAME(x) EXPECT_EQ(a.x, b.x) << #x
#define SAME_N(x, n) \
    for (int i = 0; i < n; ++i) EXPECT_EQ(a.x[i], b.x[i]) << #x "[" << i << "]"
    SAME(Number); SAME(Mx); SAME(My); SAME_N(EdgeM, 4); SAME_N(EdgeV, 4); SAME_N(MidAs, 4); SAME_N(EdgeAs, 8);
    SAME_N(EdgeType, 4); SAME_N(CornerFlag, 4); SAME(ConGrade); SAME(Load); SAME(Length); SAME(Width);
    SAME(Thickness); SAME(Steam); SAME(Cover); SAME(BarGrade); SAME(MidFactor); SAME(EdgeFactor);
    SAME_N(EdgeMoment, 4); SAME(LoadNote); SAME(WallThickness); SAME(Fixity); SAME(Plastic); SAME(ShearFactor);
    SAME(RoofSelf); SAME(RoofFinishT); SAME(RoofFinishGamma); SAME(RoofOther); SAME(RoofQe); SAME(RoofSoilGamma);
    SAME(RoofSoilH); SAME(RoofLoad); SAME(FloorSelf); SAME(FloorBuoyancy); SAME(FloorArea); SAME(FloorWeight);
    SAME(FloorQe); SAME(FloorSoilH); SAME(FloorSoilGamma); SAME(FloorLoad); SAME(BuildingForm); SAME(ResistClass);
#undef SAME
#undef SAME_N
}

TEST(SlabData, RoundTripKeepsEveryFieldTheNameAndTheQueryEntry) {
    kv::test::TempFolder dir;
    BAN_JS_STRUCT written(0);
    FillDistinct(written);
    written.m_strName = "顶板 B-1, 人防区";
    written.SetFileName("&KV_0007");
    ASSERT_EQ(written.SaveData((dir / "&KV_0007.dat").c_str()), 1);

    BAN_JS_STRUCT read(1);
    ASSERT_EQ(read.LoadData((dir / "&KV_0007.dat").c_str()), 1);
    ExpectSameFields(written, read);
    EXPECT_EQ(read.Kind, 1) << "the kind never comes from a file";
    EXPECT_EQ(read.m_strName, "顶板 B-1, 人防区");
    EXPECT_EQ(read.m_nJtNum, 1);
    EXPECT_EQ(read.GetJtTitle(0), "查询内容");
    EXPECT_EQ(read.GetDxfFileName(0), "&KV_0007_BAN.DXF");
    EXPECT_EQ(read.GetRtfFileName(0), "&KV_0007_BAN.RTF");
    EXPECT_EQ(read.GetFileName_(), dir / "&KV_0007.dat");
    // The project window finds the item's query entry in the file.
    const auto entries = ReadChaXunFromFile((dir / "&KV_0007.dat").c_str());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].rtf, "&KV_0007_BAN.RTF");
}

TEST(SlabData, TheTwoProgramObjectsKeepTheirKinds) {
    EXPECT_EQ(G_RoofSlabData.Kind, 0);
    EXPECT_EQ(G_FloorSlabData.Kind, 1);
    BAN_JS_STRUCT fresh;
    EXPECT_EQ(fresh.GetDxfFileName(0), "NONAME_BAN.DXF");
}

// A file with GBK text, CR LF line ends and an upper-case name.
TEST(SlabData, ReadsAFileWithGbkTextCrLfAndAnUpperCaseName) {
    kv::test::TempFolder dir;
    dir.Write("&KV_0012.DAT",
              "KV_BAN_V30\r\n"
              "2,0,1,2,1,0,0,1,0\r\n"
              "40,85.500000,7.200000,5.400000,350,0,30,3,1.100000,1.200000\r\n"
              "12.500000,0.000000,0.000000,0.000000,1,400.000000,0.700000,1,1.000000\r\n"
              "8.750000,100.000000,20.000000,2.000000,60.000000,18.000000,1.000000,95.400000\r\n"
              "8.750000,10.000000,500.000000,20000.000000,55.000000,0.500000,18.000000,96.250000,1,2\r\n"
              "0,0,0,0,0,0,0,0,0,0\r\n"
              "0,0,0,0,0,0,0,0,0,0,0,0\r\n"
              "##Name,\xB5\xD7\xB0\xE5\r\n"                                   // 底板
              "##ChaXun,\xB2\xE9\xD1\xAF\xC4\xDA\xC8\xDD,&KV_0012_BAN.DXF,&KV_0012_BAN.RTF\r\n");  // 查询内容
    BAN_JS_STRUCT slab(1);
    ASSERT_EQ(slab.LoadData((dir / "&KV_0012.dat").c_str()), 1) << "the name's case does not matter";
    EXPECT_EQ(slab.Number, 2);
    EXPECT_EQ(slab.EdgeType[2], 2);
    EXPECT_EQ(slab.ConGrade, 40);
    EXPECT_FLOAT_EQ(slab.Load, 85.5f);
    EXPECT_EQ(slab.Thickness, 350);
    EXPECT_FLOAT_EQ(slab.EdgeFactor, 1.2f);
    EXPECT_FLOAT_EQ(slab.EdgeMoment[0], 12.5f);
    EXPECT_FLOAT_EQ(slab.WallThickness, 400.0f);
    EXPECT_EQ(slab.Plastic, 1);
    EXPECT_FLOAT_EQ(slab.RoofLoad, 95.4f);
    EXPECT_FLOAT_EQ(slab.FloorArea, 500.0f);
    EXPECT_EQ(slab.BuildingForm, 1);
    EXPECT_EQ(slab.ResistClass, 2);
    EXPECT_EQ(slab.m_strName, "底板");
    EXPECT_EQ(slab.GetJtTitle(0), "查询内容");
}

// Files the reader refuses: a message, 0, and the object as it was.
TEST(SlabData, RefusedFilesLeaveTheObjectUnchanged) {
    kv::test::TempFolder dir;
    BAN_JS_STRUCT good(0);
    FillDistinct(good);
    ASSERT_EQ(good.SaveData((dir / "good.LB").c_str()), 1);
    const std::string text = dir.Read("good.LB");
    const std::size_t line1End = text.find("\n", text.find("\n") + 1);  // end of line 1
    const std::size_t line7 = [&] {
        std::size_t at = 0;
        for (int i = 0; i < 7; ++i) at = text.find('\n', at) + 1;
        return at;  // start of line 7, the last data line
    }();
    const std::size_t line7End = text.find('\n', line7);
    std::string shortLine = text;
    shortLine.erase(text.rfind(',', line7End), line7End - text.rfind(',', line7End));  // one field less

    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"foreign.LB", "KV_LKQ_V30\n" + text.substr(text.find('\n') + 1), "文件类型不匹配 !"},
        {"empty.LB", "", "文件类型不匹配 !"},
        // Saved as UTF-8 by an editor: refused as such, its text never read as GBK.
        {"utf8.LB", "\xEF\xBB\xBF" + text, "文件类型不匹配 !\n第1行开头是 UTF-8 的字节顺序标记 (EF BB BF)：该文件存为 UTF-8 文本，数据文件应为 GBK 文本"},
        // Saved as "Unicode" (UTF-16): no GBK text starts with FF, nor with FE FF.
        {"utf16.LB", std::string("\xFF\xFEK\0V\0", 6), "文件类型不匹配 !\n第1行开头是 UTF-16 的字节顺序标记 (FF FE)：该文件存为 UTF-16 文本，数据文件应为 GBK 文本"},
        {"cut.LB", text.substr(0, line7), "数据文件不完整"},
        {"cutmid.LB", text.substr(0, line1End + 1), "数据文件不完整"},
        // A line short of its last value in a file that goes on is wrong, not cut short.
        {"short.LB", shortLine, "数据文件有误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write(c.name, c.bytes);
        BAN_JS_STRUCT slab(1);
        slab.m_strName = "kept";
        const BAN_FIELDS before = slab;
        MessageRecorder messages;
        EXPECT_EQ(slab.LoadData((dir / c.name).c_str()), 0);
        ExpectSameFields(slab, before);
        EXPECT_EQ(slab.m_strName, "kept");
        EXPECT_EQ(slab.Kind, 1);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_NE(messages.shown()[0].text.find(c.message), std::string::npos) << messages.shown()[0].text;
    }

    BAN_JS_STRUCT slab(0);
    MessageRecorder messages;
    EXPECT_EQ(slab.LoadData((dir / "missing.LB").c_str()), 0);
    EXPECT_TRUE(messages.shown().empty()) << "a missing file is no message of the reader's";
}

using kv::test::WithField;

TEST(SlabData, AHandEditedFileIsRefusedInOneMessageNamingEveryFaultyField) {
    kv::test::TempFolder dir;
    BAN_JS_STRUCT good(0);
    FillDistinct(good);
    ASSERT_EQ(good.SaveData((dir / "good.LB").c_str()), 1);
    const std::string text = dir.Read("good.LB");
    std::string bad = WithField(text, 2, 4, "45x");  // 板厚: a letter in a whole number
    bad = WithField(bad, 3, 6, "0.625000O");         // 嵌固率: a letter after the number
    bad = WithField(bad, 5, 1, "2", true);           // a line cut after its second field
    const struct {
        const char* name;
        std::string bytes;
        std::string faults;
    } cases[] = {
        {"bad.LB", bad,
         "\n第3行 板厚t \"45x\" 不是一个整数\n第4行 弹性边界嵌固率 \"0.625000O\" 不是一个数"
         "\n第6行缺少 基础面积 起的 8 项数据"},
        // A comment line is one of the file's lines.
        {"comment.LB", kv::test::Edited(bad, "\n", "\n// 顶板\n"),
         "\n第4行 板厚t \"45x\" 不是一个整数\n第5行 弹性边界嵌固率 \"0.625000O\" 不是一个数"
         "\n第7行缺少 基础面积 起的 8 项数据"},
        // A whole number past what its field holds is named with the value as written.
        {"huge.LB", WithField(text, 2, 4, "1e30"), "\n第3行 板厚t 1e30 mm 不能超过 3000 mm"},
        {"fraction.LB", WithField(text, 2, 4, "250.7"), "\n第3行 板厚t 250.7 mm 应为整数"},
        // A number past what a float holds is named as written, never as the
        // infinity it would become, and refused by the field's range.
        {"float.LB", WithField(text, 2, 2, "1e39"), "\n第3行 板长a 1e39 m 不能超过 100 m"},
        {"negative.LB", WithField(text, 2, 2, "-1e39"), "\n第3行 板长a -1e39 m 不能小于 0.001 m"},
        {"double.LB", WithField(text, 2, 2, "1e309"), "\n第3行 板长a 1e309 m 不能超过 100 m"},
        // Past an int: named as written, never as the int's largest value.
        {"int.LB", WithField(text, 2, 4, "2147483648"), "\n第3行 板厚t 2147483648 mm 不能超过 3000 mm"},
        // Two faults of one line are both named.
        {"two.LB", WithField(WithField(text, 2, 2, "1x"), 2, 4, "45x"),
         "\n第3行 板长a \"1x\" 不是一个数\n第3行 板厚t \"45x\" 不是一个整数"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write(c.name, c.bytes);
        BAN_JS_STRUCT slab(0);
        const BAN_FIELDS before = slab;
        MessageRecorder messages;
        EXPECT_EQ(slab.LoadData((dir / c.name).c_str()), 0);
        ExpectSameFields(slab, before);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, "数据文件有误 : " + (dir / c.name) + c.faults);
    }
    // A whole value written with a point is the number it writes.
    dir.Write("point.LB", WithField(text, 2, 4, "450.000000"));
    BAN_JS_STRUCT slab(0);
    EXPECT_EQ(slab.LoadData((dir / "point.LB").c_str()), 1);
    EXPECT_EQ(slab.Thickness, 450);
}

TEST(SlabData, AFileThatCannotBeWrittenLeavesTheOldOne) {
    kv::test::TempFolder dir;
    BAN_JS_STRUCT slab(0);
    EXPECT_EQ(slab.SaveData((dir / "no/such/folder/a.LB").c_str()), 0);
    EXPECT_EQ(slab.GetFileName_(), "");
}

}  // namespace
