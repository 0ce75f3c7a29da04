/*
 * Tests the door-frame wall data object and its project item. They cover the defaults and derived
 * file names, the exact round trip of the seven body lines through SaveData and LoadData, and the
 * refusal of bad files with the object unchanged and one message listing every fault. They also
 * cover the two ExOut.ini reading modes, the write into the configuration copy, and GetGammaD.
 * Body captures WriteBody output so that every comparison is of exact text, and FillDistinct gives
 * each field its own value so a misplaced field shows. The item tests change the global
 * G_MkqJsData, so StaticDataGuard resets it when each test ends.
 */
#include "members/slabwall/mkqjs_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "base/jsdata.h"
#include "platform/profile.h"
#include "support/edited_text.h"
#include "support/message_recorder.h"
#include "support/program_folder.h"
#include "support/temp_folder.h"

namespace {

// One side's twelve defaults as WriteBody prints them with "%f": L, h, ha, t, dx, dy, Lap, L1, qi,
// Ti, L2, qe. The default body repeats it for all four sides.
const std::string kSideDefaults =
    "900.000000,600.000000,0.000000,500.000000,0.000000,0.000000,100.000000,867.000000,1000.000000,0.000000,"
    "800.000000,150.000000\n";
// The header line holds DoorType, La, Lb, DrawLoads and SaveFlag, as the round-trip test shows.
// Then come four side lines, a line of fifteen grade, diameter and spacing values, and a line of
// eleven scales.
const std::string kDefaultBody = "0,1800.000000,2100.000000,1,1\n" + kSideDefaults + kSideDefaults + kSideDefaults +
                                 kSideDefaults +
                                 "30,2,1,35.000000,0,1.000000,12,32,14,8,10,8,70,300,150\n"
                                 "50.000000,50.000000,50.000000,50.000000,50.000000,50.000000,50.000000,50.000000,"
                                 "50.000000,50.000000,50.000000\n";

// The seven body lines as the object writes them.
std::string Body(const CMkqJsData& data) {
    // A tmpfile gives WriteBody a real FILE*. ftell after writing sizes the buffer, rewind moves
    // back to the start before reading, and resize trims to what fread returned.
    std::FILE* fp = std::tmpfile();
    data.WriteBody(fp);
    std::string text(static_cast<std::size_t>(std::ftell(fp)), '\0');
    std::rewind(fp);
    text.resize(std::fread(text.data(), 1, text.size(), fp));
    std::fclose(fp);
    return text;
}

// Every stored field a value of its own that "%f" carries exactly.
void FillDistinct(CMkqJsData& d) {
    // Each side is offset by 100*k so the four sides differ. The fractions .5, .25 and .75 are
    // exact in binary, so "%f" writes them back without rounding.
    d.DoorType = 1, d.La = 1500.5f, d.Lb = 2250.25f, d.DrawLoads = 0, d.SaveFlag = 7;
    for (int k = 0; k < 4; ++k) {
        MkqSide& s = d.Side[k];
        const float b = 100.0f * k;
        s.L = 700 + b, s.h = 500 + b, s.ha = 50 + b, s.t = 300 + b, s.dx = 20 + b, s.dy = 30 + b, s.Lap = 60 + b;
        s.L1 = 650.5f + b, s.qi = 900.25f + b, s.Ti = 12.75f + b, s.L2 = 610 + b, s.qe = 175.5f + b;
    }
    d.ConGrade = 40, d.ZongJinGrade = 3, d.GuJinGrade = 2, d.as = 40.5f, d.ZhengQiYangHu = 1, d.PeiJinXiShu = 1.25f;
    d.ZongJinDia[0] = 10, d.ZongJinDia[1] = 28, d.ZongJinDia[2] = 16;
    d.GuJinDia[0] = 6, d.GuJinDia[1] = 12, d.GuJinDia[2] = 10;
    d.GuJinJianJu[0] = 80, d.GuJinJianJu[1] = 250, d.GuJinJianJu[2] = 120;
    d.PeiJinTuBiLi = 30;
    for (int k = 0; k < 10; ++k) d.JianTuBiLi[k] = 10.0f * (k + 1);
}

// A fresh object shows its titles, CurSide and IsXB at 0, and the default body. SetFileName then
// derives every file name from the base name.
TEST(MkqJsData, NewObjectHasTheDefaultsAndNamesItsNineDiagrams) {
    CMkqJsData data;
    EXPECT_EQ(data.m_strTitle, "门框墙计算及绘图");
    EXPECT_EQ(data.m_strPeiJinTitle, "门框墙配筋修改");
    EXPECT_EQ(data.CurSide, 0);
    EXPECT_EQ(data.IsXB, 0);
    EXPECT_EQ(Body(data), kDefaultBody);

    data.SetFileName("&KV_0007");
    ASSERT_EQ(data.m_nJtNum, 9);
    const char* titles[9] = {"计算简图(左)", "配筋简图(左)", "计算简图(右)", "配筋简图(右)", "计算简图(上)",
                             "配筋简图(上)", "计算简图(下)", "配筋简图(下)", "配筋图(全部)"};
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(data.GetJtTitle(k), titles[k]);
        // The diagram file is the base name plus "_MKQ_jt_0" plus k+1, so k=8 gives
        // "&KV_0007_MKQ_jt_09.dxf".
        EXPECT_EQ(data.GetJtFileName(k), "&KV_0007_MKQ_jt_0" + std::to_string(k + 1) + ".dxf");
    }
    EXPECT_EQ(data.GetJssFileName(0), "&KV_0007.RTF");
    EXPECT_EQ(data.GetDataFileName(), "&KV_0007_MKQ.DAT");
    EXPECT_EQ(data.GetResFileName(), "&KV_0007_MKQ.RES");
}

// A saved file is the marker line "Mkq_V10" followed by the body. Loading it into a filled object
// overwrites every stored field, PeiJinTuBiLi included.
TEST(MkqJsData, DefaultsAreSavedAndReadBackExactly) {
    kv::test::TempFolder dir;
    CMkqJsData fresh;
    ASSERT_EQ(fresh.SaveData((dir / "a.dat").c_str()), 1);
    EXPECT_EQ(dir.Read("a.dat"), "Mkq_V10\n" + kDefaultBody);

    CMkqJsData changed;
    FillDistinct(changed);
    ASSERT_EQ(changed.LoadData((dir / "a.dat").c_str()), 1);
    EXPECT_EQ(Body(changed), kDefaultBody);
    EXPECT_EQ(changed.PeiJinTuBiLi, 50.0f);
}

TEST(MkqJsData, EveryFieldGoesToItsPlaceAndComesBack) {
    kv::test::TempFolder dir;
    CMkqJsData written;
    FillDistinct(written);
    written.CurSide = 2, written.IsXB = 1;
    ASSERT_EQ(written.SaveData((dir / "b.dat").c_str()), 1);
    const std::string text = dir.Read("b.dat");
    // The search starts at 8, just past the seven-character marker and its newline, so the
    // substring ends with the header line.
    EXPECT_EQ(text.substr(0, text.find('\n', 8) + 1), "Mkq_V10\n1,1500.500000,2250.250000,0,7\n");

    CMkqJsData read;
    ASSERT_EQ(read.LoadData((dir / "b.dat").c_str()), 1);
    EXPECT_EQ(Body(read), Body(written));
    EXPECT_EQ(read.Side[3].qe, 475.5f);
    EXPECT_EQ(read.GuJinJianJu[1], 250);
    EXPECT_EQ(read.JianTuBiLi[9], 100.0f);
    EXPECT_EQ(read.PeiJinTuBiLi, 30.0f);
    // CurSide and IsXB were set to 2 and 1 on the writer, but neither is in the body, so the
    // reader keeps its own zeros.
    EXPECT_EQ(read.CurSide, 0) << "not stored";
    EXPECT_EQ(read.IsXB, 0) << "not stored";
}

// Files a reader must refuse whole: the object keeps every value.
struct BadFile {
    // Label added to the failure output so a failing case can be told apart.
    const char* what;
    // The whole file content written for the case.
    std::string text;
};

std::vector<BadFile> BadDataFiles() {
    const std::string full = "Mkq_V10\n" + kDefaultBody;
    // rfind from size-2 skips the final newline and finds the end of line seven, so lastLine is
    // the eighth line with its newline.
    const std::string lastLine = full.substr(full.rfind('\n', full.size() - 2) + 1);
    // Removing 12 bytes takes off ",50.000000\n" and the last digit of the value before it,
    // leaving ten values on the last line. The side-line case turns the first side's newline into
    // ",5\n" for thirteen values. The result file keeps the data marker but has a different shape.
    return {
        {"other marker", "KV_MKQ_V30\n" + kDefaultBody},
        {"marker only", "Mkq_V10\n"},
        {"empty", ""},
        {"last line missing", full.substr(0, full.size() - lastLine.size())},
        {"last line cut short", full.substr(0, full.size() - 12) + "\n"},
        {"a side line with a value too many",
         std::string(full).replace(full.find(kSideDefaults), kSideDefaults.size(),
                                   kSideDefaults.substr(0, kSideDefaults.size() - 1) + ",5\n")},
        // A number the calculation could not use: no side, load or scale is made of it.
        {"a length that is no number",
         std::string(full).replace(full.find(kSideDefaults), 10, "nan")},
        {"an infinite scale", full.substr(0, full.size() - 10) + "inf\n"},
        {"a result file",
         "Mkq_V10\n"
         "0,0.000000,1120.000000,915.000000,0.817000,0.000000,817.000000,1200.000000,0.000000,0.000000,0.000000,1,1,1,"
         "150.000000,150.000000\n"
         "D20@100,D20@100,d8@150,d8@150,D16@150,D16@150\n"
         "0,0,0,0,0,0,0,0,0,0,0,0,0,0,150,150\nD20@100,D20@100,d8@150,d8@150,D16@150,D16@150\n"
         "0,0,0,0,0,0,0,0,0,0,0,0,0,0,150,150\nD20@100,D20@100,d8@150,d8@150,D16@150,D16@150\n"
         "0,0,0,0,0,0,0,0,0,0,0,0,0,0,150,150\nD20@100,D20@100,d8@150,d8@150,D16@150,D16@150\n"},
    };
}

// Each bad file must make LoadData return 0, and the body must still equal what FillDistinct set.
TEST(MkqJsData, TruncatedOrForeignFilesAreRefusedAndChangeNothing) {
    kv::test::TempFolder dir;
    CMkqJsData data;
    FillDistinct(data);
    const std::string before = Body(data);
    for (const BadFile& bad : BadDataFiles()) {
        dir.Write("bad.dat", bad.text);
        EXPECT_EQ(data.LoadData((dir / "bad.dat").c_str()), 0) << bad.what;
        EXPECT_EQ(Body(data), before) << bad.what;
    }
    // A file that does not exist is refused the same way.
    EXPECT_EQ(data.LoadData((dir / "missing.dat").c_str()), 0);
}

// CR LF line ends and a "//" comment line after the marker are accepted.
TEST(MkqJsData, ReadsCrLfLineEndsAndComments) {
    kv::test::TempFolder dir;
    std::string text = "Mkq_V10\r\n// written by hand\r\n";
    // Every LF of the default body becomes CR LF.
    for (char c : kDefaultBody) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    dir.Write("c.dat", text);
    CMkqJsData data;
    FillDistinct(data);
    ASSERT_EQ(data.LoadData((dir / "c.dat").c_str()), 1);
    EXPECT_EQ(Body(data), kDefaultBody);
}

// ---- the project item --------------------------------------------------------

// The static data object back to its defaults after a test.
struct StaticDataGuard {
    // Tests fill the global object, so it is reset to defaults and renamed "NONAME" for the tests
    // that follow.
    ~StaticDataGuard() {
        G_MkqJsData.SetDefaults();
        G_MkqJsData.SetFileName("NONAME");
    }
};

// The item file is "Mkq_gf_V10", then the global object's body, then "##" lines beginning with
// "##Name" that list nine entries. Each entry has a title, a dxf name and the shared RTF name.
TEST(MkqGfData, ItemFileStoresTheDataObjectAndListsNineEntries) {
    kv::test::TempFolder dir;
    StaticDataGuard guard;
    FillDistinct(G_MkqJsData);
    const std::string written = Body(G_MkqJsData);
    CMkqGfData item;
    item.m_strName = "门框墙 MKQ-2";
    item.SetFileName("&KV_0003");
    // Renaming the item also renames the global object's diagram files.
    EXPECT_EQ(G_MkqJsData.GetJtFileName(8), "&KV_0003_MKQ_jt_09.dxf") << "the data object names the same files";
    EXPECT_EQ(item.SaveData((dir / "&KV_0003.DAT").c_str()), 0) << "reports nothing";

    const std::string text = dir.Read("&KV_0003.DAT");
    // Everything before "##Name" must be the marker plus the exact body.
    EXPECT_EQ(text.substr(0, text.find("##Name")), "Mkq_gf_V10\n" + written);
    const std::vector<ChaXunEntry> entries = ReadChaXunFromFile((dir / "&KV_0003.DAT").c_str());
    ASSERT_EQ(entries.size(), 9u);
    EXPECT_EQ(entries[0].title, "计算简图(左)");
    EXPECT_EQ(entries[0].dxf, "&KV_0003_MKQ_jt_01.dxf");
    EXPECT_EQ(entries[7].title, "配筋简图(下)");
    EXPECT_EQ(entries[8].dxf, "&KV_0003_MKQ_jt_09.dxf");
    for (const ChaXunEntry& e : entries) EXPECT_EQ(e.rtf, "&KV_0003.RTF");

    G_MkqJsData.SetDefaults();
    CMkqGfData other;
    // LoadData returns 0 here even though it succeeds. Success is judged by the restored global
    // body, item name and entry count.
    EXPECT_EQ(other.LoadData((dir / "&KV_0003.DAT").c_str()), 0);
    EXPECT_EQ(Body(G_MkqJsData), written);
    EXPECT_EQ(other.m_strName, "门框墙 MKQ-2");
    EXPECT_EQ(other.m_nJtNum, 9);
}

// A refused item file leaves the global body, the item's name and its entry titles as they were.
TEST(MkqGfData, ABadItemFileChangesNeitherTheDataNorTheEntries) {
    kv::test::TempFolder dir;
    StaticDataGuard guard;
    // Trailing lines that would rename the item and replace its entries if the file were accepted.
    const std::string common = "##Name,别的\n##ChaXun,x,x.dxf,x.RTF\n";
    const std::string full = "Mkq_gf_V10\n" + kDefaultBody;
    // Rfind from size-2 again drops the eighth line. "a line short" gives the header four values
    // instead of five.
    const BadFile cases[] = {
        {"data file marker", "Mkq_V10\n" + kDefaultBody + common},
        {"line 8 missing", full.substr(0, full.rfind('\n', full.size() - 2) + 1) + common},
        {"a line short", "Mkq_gf_V10\n0,1800,2100,1\n" + kDefaultBody.substr(kDefaultBody.find('\n') + 1) + common},
    };
    FillDistinct(G_MkqJsData);
    const std::string before = Body(G_MkqJsData);
    for (const BadFile& bad : cases) {
        dir.Write("bad.DAT", bad.text);
        CMkqGfData item;
        item.m_strName = "原名";
        item.SetFileName("&KV_0001");
        EXPECT_EQ(item.LoadData((dir / "bad.DAT").c_str()), 0) << bad.what;
        EXPECT_EQ(Body(G_MkqJsData), before) << bad.what;
        EXPECT_EQ(item.m_strName, "原名") << bad.what;
        EXPECT_EQ(item.GetJtTitle(0), "计算简图(左)") << bad.what;
    }
}

// A hand-edited data or item file is refused in one message naming each
// faulty field and value, a side's by its side; the object keeps what it held.
TEST(MkqJsData, AHandEditedFileIsRefusedNamingEveryFaultyFieldAndValue) {
    using kv::test::WithField;
    kv::test::TempFolder dir;
    const std::string text = "Mkq_V10\n" + kDefaultBody;
    std::string bad = WithField(text, 1, 1, "18x0");
    bad = WithField(bad, 3, 3, "500.000000O");
    // Putting "150.000000,1" in the last field adds a thirteenth value to the line.
    bad = WithField(bad, 4, 11, "150.000000,1");
    bad = WithField(bad, 5, 11, "nan");
    // The expected message reports eleven of fifteen values missing from item 5, so this line ends
    // after its fourth value.
    bad = WithField(bad, 6, 3, "35.000000", true);
    const struct {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"bad.dat", bad,
         "\n第2行 门洞宽 La \"18x0\" 不是一个数\n第4行 右 侧墙厚 t \"500.000000O\" 不是一个数\n第5行有 13 项数据, 应为 12 项"
         "\n第6行 下 均布荷载 qe nan 不是一个数\n第7行缺少 第5项 起的 11 项数据"},
        {"door.dat", WithField(text, 1, 0, "1e30"), "\n第2行 门类型 1e30 不能超过 1"},
        {"bearing.dat", WithField(text, 2, 6, "-inf"), "\n第3行 左 第7项 -inf 不是一个数"},
        {"grade.dat", WithField(text, 6, 0, "30.5"), "\n第7行 混凝土强度等级 30.5 应为整数"},
        {"scale.dat", WithField(text, 7, 10, "1e39"), "\n第8行 简图比例 1e39 不能超过 1000000"},
        // Lines are the file's own: comment lines above the marker count too.
        {"commented.dat", "// 门框墙\n//\n" + WithField(text, 1, 0, "1e30"), "\n第4行 门类型 1e30 不能超过 1"},
    };
    CMkqJsData data;
    FillDistinct(data);
    const std::string before = Body(data);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write(c.name, c.bytes);
        // Records the messages shown during this load. The faults must come together in one
        // message.
        kv::test::MessageRecorder messages;
        EXPECT_EQ(data.LoadData((dir / c.name).c_str()), 0);
        EXPECT_EQ(Body(data), before);
        ASSERT_EQ(messages.shown().size(), 1u);
        // The full text is the head built from the bytes and message, then the path, then one line
        // per fault.
        EXPECT_EQ(messages.shown()[0].text, kv::test::FaultHead(c.bytes, c.message) + (dir / c.name) + c.message);
    }
    // The item file names the same faults once, and a foreign file as such.
    StaticDataGuard guard;
    const struct {
        const char* name;
        std::string bytes;
        std::string message;
    } items[] = {
        {"item.DAT", "Mkq_gf_V10\n" + bad.substr(bad.find('\n') + 1) + "##Name,x\n",
         "数据文件有误 : " + (dir / "item.DAT") + "\n第2行 门洞宽 La \"18x0\" 不是一个数"},
        {"commented.DAT", "// 门框墙\nMkq_gf_V10\n" + bad.substr(bad.find('\n') + 1) + "##Name,x\n",
         "数据文件有误 : " + (dir / "commented.DAT") + "\n第3行 门洞宽 La \"18x0\" 不是一个数"},
        {"foreign.DAT", text, "文件类型不匹配 !"},
        {"utf8.DAT", "\xEF\xBB\xBFMkq_gf_V10\n" + text.substr(text.find('\n') + 1) + "##Name,x\n",
         "文件类型不匹配 !\n第1行开头是 UTF-8 的字节顺序标记 (EF BB BF)：该文件存为 UTF-8 文本，数据文件应为 GBK 文本"},
    };
    for (const auto& c : items) {
        SCOPED_TRACE(c.name);
        dir.Write(c.name, c.bytes);
        kv::test::MessageRecorder messages;
        CMkqGfData item;
        item.m_strName = "原名";
        EXPECT_EQ(item.LoadData((dir / c.name).c_str()), 0);
        EXPECT_EQ(item.m_strName, "原名");
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text.substr(0, c.message.size()), c.message);
    }
}

// ---- the load tool's exchange file ---------------------------------------------

class MkqExOut : public ::testing::Test {
protected:
    // Each test gets its own folder and a fresh object with defaults.
    kv::test::TempFolder dir;
    std::string path = dir / "ExOut.ini";
    CMkqJsData data;
};

// Mode 0 reads [XB2MKQ]. XB sets IsXB, DW sets La and DH sets Lb. SIZE-3, SIZE-1, SIZE-2 and
// SIZE-0 feed sides 0 to 3, each with six values.
TEST_F(MkqExOut, SizesComeFromTheToolsSideNumbers) {
    dir.Write("ExOut.ini",
              "[XB2MKQ]\r\nXB=1\r\nDW=2000\r\nDH=2400\r\n"
              "SIZE-3=900,600,0,500,0,0\r\n"          // 左
              "SIZE-1=1000,650,50,450,0,0\r\n"        // 右
              "SIZE-2=800,550,0,400,100,120\r\n"      // 上
              "SIZE-0=1200,700,100,600,0,0\r\n");     // 下
    data.Side[2].Lap = 50;   // 上: trunc(50 / 3) = 16
    data.Side[3].Lap = 200;  // 下: trunc(66.7) = 66
    ASSERT_EQ(data.ReadExOut(path.c_str(), 0), 1);
    EXPECT_EQ(data.IsXB, 1);
    EXPECT_EQ(data.La, 2000.0f);
    EXPECT_EQ(data.Lb, 2400.0f);
    // L1 is L minus trunc(Lap/3) and L2 is L minus Lap. For example, side 2 gives 800-16=784 and
    // 800-50=750, and side 3 gives 1200-66=1134 and 1200-200=1000.
    struct Expected {
        float L, h, ha, t, dx, dy, L1, L2;
    } expected[4] = {
        {900, 600, 0, 500, 0, 0, 867, 800},
        {1000, 650, 50, 450, 0, 0, 967, 900},
        {800, 550, 0, 400, 100, 120, 784, 750},
        {1200, 700, 100, 600, 0, 0, 1134, 1000},
    };
    for (int k = 0; k < 4; ++k) {
        const MkqSide& s = data.Side[k];
        const Expected& e = expected[k];
        EXPECT_EQ(s.L, e.L) << G_MkqSideName[k];
        EXPECT_EQ(s.h, e.h) << G_MkqSideName[k];
        EXPECT_EQ(s.ha, e.ha) << G_MkqSideName[k];
        EXPECT_EQ(s.t, e.t) << G_MkqSideName[k];
        EXPECT_EQ(s.dx, e.dx) << G_MkqSideName[k];
        EXPECT_EQ(s.dy, e.dy) << G_MkqSideName[k];
        EXPECT_EQ(s.L1, e.L1) << G_MkqSideName[k];
        EXPECT_EQ(s.L2, e.L2) << G_MkqSideName[k];
        EXPECT_EQ(s.qi, 1000.0f) << "loads are not sizes";
    }
}

// Values that overflow, such as 900e308, or go beyond float range like 1e39, or are nan, leave
// their fields unchanged. Mode 1 reads QE, MSWidth and MSHeight.
TEST_F(MkqExOut, ANumberBeyondItsFieldLeavesTheFieldAsItWas) {
    dir.Write("ExOut.ini",
              "[XB2MKQ]\nXB=900e308\nDW=1e39\nDH=nan\n"
              "SIZE-3=900e308,600,0,500,0,0\n"
              "[MKQQE]\nQE=1e300\n"
              "[PBMKQHZ]\nMSWidth=nan\nMSHeight=1e39\n");
    data.IsXB = 1;
    const float la = data.La, lb = data.Lb;
    // A copy of the default left side for comparing after both reads.
    const MkqSide left = data.Side[0];
    ASSERT_EQ(data.ReadExOut(path.c_str(), 0), 1);
    EXPECT_EQ(data.IsXB, 1);
    EXPECT_EQ(data.La, la);
    EXPECT_EQ(data.Lb, lb);
    EXPECT_EQ(data.Side[0].L, left.L);
    EXPECT_EQ(data.Side[0].h, left.h);
    ASSERT_EQ(data.ReadExOut(path.c_str(), 1), 1);
    EXPECT_EQ(data.Side[0].qe, left.qe);
    // A leaf size that is no number keeps each side's bearing and load place.
    for (const MkqSide& s : data.Side) {
        EXPECT_EQ(s.Lap, left.Lap);
        // Mode 1 recomputes L1 from the kept Lap without rounding the third, so the default
        // becomes 900-33.33 instead of 867.
        EXPECT_FLOAT_EQ(s.L1, left.L - std::trunc(left.Lap) / 3);
        EXPECT_EQ(s.L2, left.L2);
    }
}

// In a flat door (DoorType 0), Lap is half the leaf size beyond the opening: (2000-1800)/2=100
// across, and (2301-2100)/2=100.5 for the top and bottom. QE 0.15 becomes qe 150.
TEST_F(MkqExOut, FlatDoorLoadsTakeTheLeafSizeWithItsOwnRounding) {
    dir.Write("ExOut.ini",
              "[MKQQE]\nQE=0.15\n"
              "[PBMKQHZ]\nMSWidth=2000\nMSHeight=2301\nVerq1=800\nVerq2=900\nHorq1=30\nHorq2=40\n"
              "[GXMKQHZ]\nx=300\ny=200\n");
    // Setting qe to 60 first shows that QE overwrites every side.
    for (MkqSide& s : data.Side) s.qe = 60;
    ASSERT_EQ(data.ReadExOut(path.c_str(), 1), 1);
    for (int k = 0; k < 4; ++k) {
        const MkqSide& s = data.Side[k];
        const bool across = k < 2;  // 左, 右 bear the leaf's width
        EXPECT_EQ(s.qe, 150.0f) << G_MkqSideName[k];
        EXPECT_EQ(s.Lap, across ? 100.0f : 100.5f) << G_MkqSideName[k];
        // L1 uses trunc(Lap), so 100.5 gives the same 866.67 as 100.
        EXPECT_FLOAT_EQ(s.L1, 900.0f - 100.0f / 3.0f) << G_MkqSideName[k];  // 866.67, not 867
        EXPECT_EQ(s.L2, 800.0f) << G_MkqSideName[k];
        // Left and right take Verq2 and Horq2, while top and bottom take Verq1 and Horq1.
        EXPECT_EQ(s.qi, across ? 900.0f : 800.0f) << G_MkqSideName[k];
        EXPECT_EQ(s.Ti, across ? 40.0f : 30.0f) << G_MkqSideName[k];
        EXPECT_EQ(s.dx, 0.0f) << "the arched door's section is not read";
    }
}

// An arched door (DoorType 1) takes x, y, Verq2 and Horq2 from [GXMKQHZ] for the left and right
// sides only. The top and bottom keep every value shown.
TEST_F(MkqExOut, ArchedDoorLoadsChangeOnlyTheLeftAndRightSides) {
    dir.Write("ExOut.ini",
              "[PBMKQHZ]\nMSWidth=2400\nMSHeight=2700\nVerq1=800\nHorq1=30\n"
              "[GXMKQHZ]\nx=300\ny=200\nVerq2=700\nHorq2=25\n");
    data.DoorType = 1;
    const MkqSide untouched = data.Side[2];
    ASSERT_EQ(data.ReadExOut(path.c_str(), 1), 1);
    for (int k = 0; k < 2; ++k) {
        const MkqSide& s = data.Side[k];
        EXPECT_EQ(s.dx, 300.0f);
        EXPECT_EQ(s.dy, 200.0f);
        EXPECT_EQ(s.L1, 750.0f);
        EXPECT_EQ(s.L2, 600.0f);
        EXPECT_EQ(s.qi, 700.0f);
        EXPECT_EQ(s.Ti, 25.0f);
        EXPECT_EQ(s.Lap, 100.0f);
        EXPECT_EQ(s.qe, 150.0f) << "no QE: kept";
    }
    for (int k = 2; k < 4; ++k) {
        const MkqSide& s = data.Side[k];
        EXPECT_EQ(s.dx, untouched.dx);
        EXPECT_EQ(s.L1, untouched.L1);
        EXPECT_EQ(s.L2, untouched.L2);
        EXPECT_EQ(s.qi, untouched.qi);
        EXPECT_EQ(s.Ti, untouched.Ti);
        EXPECT_EQ(s.Lap, untouched.Lap);
    }
}

// A missing key keeps its field. With only Verq1 present, side 2's qi changes while sides 0 and 1
// keep theirs. Mode 0 sets La from DW but keeps Lb and each side's L.
TEST_F(MkqExOut, MissingKeysKeepEachSidesValue) {
    dir.Write("ExOut.ini", "[PBMKQHZ]\nVerq1=800\n[XB2MKQ]\nDW=1900\n");
    data.Side[0].qe = 120, data.Side[3].qe = 180;
    data.Side[0].qi = 950, data.Side[1].qi = 990;
    data.Lb = 2200;
    ASSERT_EQ(data.ReadExOut(path.c_str(), 1), 1);
    EXPECT_EQ(data.Side[0].qe, 120.0f);
    EXPECT_EQ(data.Side[3].qe, 180.0f);
    EXPECT_EQ(data.Side[0].qi, 950.0f);
    EXPECT_EQ(data.Side[1].qi, 990.0f);
    EXPECT_EQ(data.Side[2].qi, 800.0f);
    ASSERT_EQ(data.ReadExOut(path.c_str(), 0), 1);
    EXPECT_EQ(data.La, 1900.0f);
    EXPECT_EQ(data.Lb, 2200.0f);
    EXPECT_EQ(data.Side[0].L, 900.0f);
}

// A missing file returns 0 in both modes. Modes other than 0 and 1 return 0 and change nothing,
// even when the file exists.
TEST_F(MkqExOut, NoFileOrAnUnknownModeChangesNothing) {
    FillDistinct(data);
    const std::string before = Body(data);
    EXPECT_EQ(data.ReadExOut(path.c_str(), 0), 0);
    EXPECT_EQ(data.ReadExOut(path.c_str(), 1), 0);
    dir.Write("ExOut.ini", "[XB2MKQ]\nDW=3000\n[MKQQE]\nQE=0.2\n");
    EXPECT_EQ(data.ReadExOut(path.c_str(), 2), 0);
    EXPECT_EQ(data.ReadExOut(path.c_str(), -1), 0);
    EXPECT_EQ(Body(data), before);
}

// WriteExOut writes [MKQCC] into the configuration copy. Type becomes "2" for DoorType 1, and
// Width and Height are rounded: 1999.6 gives 2000 and 2100.4 gives 2100. The DW=1000 taken from
// the program folder's file survives.
TEST(MkqExOutWrite, WritesTheDoorIntoTheConfigurationCopyAndKeepsTheToolsAnswers) {
    kv::test::ProgramFolder program;
    kv::test::ConfigHome config;
    program.Write("ExOut.ini", "[XB2MKQ]\r\nDW=1000\r\n[MKQCC]\r\nType=9\r\n");
    const std::string shipped = program.Read("ExOut.ini");
    CMkqJsData data;
    data.DoorType = 1, data.La = 1999.6f, data.Lb = 2100.4f, data.IsXB = 1;
    EXPECT_EQ(data.WriteExOut(), 1);
    const std::string path = config.Config("ExOut.ini");
    using kv::platform::GetPrivateProfileString;
    EXPECT_EQ(GetPrivateProfileString("MKQCC", "Type", "", path), "2");
    EXPECT_EQ(GetPrivateProfileString("MKQCC", "Width", "", path), "2000");
    EXPECT_EQ(GetPrivateProfileString("MKQCC", "Height", "", path), "2100");
    EXPECT_EQ(GetPrivateProfileString("MKQCC", "IsXB", "", path), "1");
    EXPECT_EQ(GetPrivateProfileString("XB2MKQ", "DW", "", path), "1000");
    EXPECT_EQ(program.Read("ExOut.ini"), shipped) << "the program folder is never written";
}

// The factor is 1.5 up to C55 and 1.4 at C60. Steam curing multiplies it by 0.9, so 1.4 becomes
// 1.26 and 1.5 becomes 1.35.
TEST(MkqGammaD, ByConcreteGradeAndCuring) {
    struct Case {
        int grade, steam;
        float expected;
    } cases[] = {{30, 0, 1.5f}, {55, 0, 1.5f}, {60, 0, 1.4f}, {60, 1, 1.26f}, {30, 1, 1.35f}};
    for (const Case& c : cases) {
        CMkqJsData data;
        data.ConGrade = c.grade, data.ZhengQiYangHu = c.steam;
        EXPECT_FLOAT_EQ(GetGammaD(data), c.expected) << "C" << c.grade << " steam " << c.steam;
    }
}

}  // namespace
