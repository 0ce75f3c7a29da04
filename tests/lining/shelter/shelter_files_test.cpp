#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lining/shelter/shelter_data.h"
#include "lining/shelter/shelter_result.h"
#include "support/edited_text.h"
#include "support/error_lines.h"
#include "support/message_recorder.h"
#include "platform/profile.h"
#include "support/temp_folder.h"

namespace {

// A data object with every value away from its default.
CChenQiData Changed() {
    CChenQiData d;
    d.m_CanShu.nType = 2;
    d.m_CanShu.L = 5500;
    d.m_CanShu.q[1][2] = 33.5f;
    d.m_CanShu.reserved[0] = 1.5f;
    d.m_CanShu.reserved[1] = 40.0f;
    d.m_CanShu.reserved[2] = 2.5f;
    d.ZuHe(1, 9).nFlag = 0;
    d.ZuHe(2, 10).fXiShu = 1.25f;
    d.m_nFenDuan = 12;
    d.m_nFlag[1] = 0;
    d.m_fZhi[7] = 3.0f;
    d.m_fDongLi[1] = 1.3f;
    return d;
}

std::string Body(CChenQiData& d) {
    std::FILE* fp = std::tmpfile();
    d.WriteBody(fp);
    std::rewind(fp);
    std::string s;
    for (int c; (c = std::fgetc(fp)) != EOF;) s += static_cast<char>(c);
    std::fclose(fp);
    return s;
}

// A result file that is refused: 0 with a message, the archive as it was.
void ExpectRefusedWhole(const kv::test::TempFolder& tmp, const char* what, const std::string& bytes) {
    kv::test::MessageRecorder messages;
    tmp.Write("bad.RES", bytes);
    CChenQiResult kept;
    kept.m_nDieDai[0] = 9;
    EXPECT_EQ(kept.LoadData((tmp / "bad.RES").c_str()), 0) << what;
    EXPECT_TRUE(kept.m_Parts.empty()) << what;
    EXPECT_EQ(kept.m_nDieDai[0], 9) << what;
    EXPECT_EQ(messages.shown().size(), 1u) << what;
}

// The defaults come back for the switches, run, material, bar and drawing
// settings; the section, its loads and the combination factors stay, but 平时
// never keeps an equivalent static load switched on.
TEST(ShelterData, SetDefaultKeepsTheSectionAndLoads) {
    CChenQiData d = Changed();
    d.ZuHe(0, 7) = {1, 2.0f};
    d.m_bZuHe[1] = 0;
    d.m_nHunNingTu = 40;
    d.m_nLaJinS[2] = 200;
    d.m_fBiLi[0] = 50;
    d.SetDefault();
    EXPECT_EQ(d.m_CanShu.nType, 2);
    EXPECT_EQ(d.m_CanShu.L, 5500.0f);
    EXPECT_EQ(d.m_CanShu.q[1][2], 33.5f);
    EXPECT_EQ(d.m_CanShu.reserved[2], 2.5f);
    EXPECT_EQ(d.ZuHe(0, 7).nFlag, 0);
    EXPECT_EQ(d.ZuHe(0, 7).fXiShu, 2.0f);
    EXPECT_EQ(d.ZuHe(1, 9).nFlag, 0);
    EXPECT_EQ(d.ZuHe(2, 10).fXiShu, 1.25f);
    EXPECT_EQ(d.m_bZuHe[1], 1);
    EXPECT_EQ(d.m_nFenDuan, 10);
    EXPECT_EQ(d.m_nHunNingTu, 30);
    EXPECT_EQ(d.m_nLaJinS[2], 150);
    EXPECT_EQ(d.m_fBiLi[0], 100.0f);
    EXPECT_EQ(d.m_fZhi[7], 100.0f);
    EXPECT_EQ(d.m_fZhi[3], 1.0f);
    EXPECT_EQ(d.m_fDongLi[1], 1.0f);
    EXPECT_EQ(d.m_nFlag[1], 0);  // the host's switch is not a setting of the module
}

TEST(ShelterDataFile, RoundTripKeepsEveryLine) {
    kv::test::TempFolder tmp;
    CChenQiData d = Changed();
    ASSERT_EQ(d.SaveData((tmp / "a_CHENQI.DAT").c_str()), 1);
    CChenQiData back;
    ASSERT_EQ(back.LoadData((tmp / "a_CHENQI.DAT").c_str()), 1);
    EXPECT_EQ(Body(back), Body(d));
    EXPECT_EQ(back.m_CanShu.reserved[2], 2.5f);
    EXPECT_EQ(back.ZuHe(1, 9).nFlag, 0);
    EXPECT_EQ(back.m_nFlag[1], 0);
}

TEST(ShelterDataFile, MissingFolderFailsBothWays) {
    kv::test::TempFolder tmp;
    CChenQiData d = Changed();
    const std::string before = Body(d);
    const std::string path = tmp / "missing/x.DAT";
    EXPECT_EQ(d.SaveData(path.c_str()), 0);
    EXPECT_EQ(d.LoadData(path.c_str()), 0);
    EXPECT_EQ(Body(d), before);
}

// Damaged files are refused whole: the object keeps every value.
TEST(ShelterDataFile, DamagedFilesChangeNothing) {
    kv::test::TempFolder tmp;
    CChenQiData good = Changed();
    ASSERT_EQ(good.SaveData((tmp / "good.DAT").c_str()), 1);
    const std::string text = tmp.Read("good.DAT");
    const std::size_t line2 = text.find('\n') + 1;   // after the marker
    const std::size_t line3 = text.find('\n', line2) + 1;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"short", text.substr(0, text.size() / 2)},
        {"field missing", text.substr(0, text.rfind(',', line3 - 1)) + "\n" + text.substr(line3)},
        {"kind 4", text.substr(0, line2) + "4" + text.substr(line2 + 1)},
        {"kind -1", text.substr(0, line2) + "-1" + text.substr(line2 + 1)},
        {"result file", "ChenQi_V10\n0\n0,0,0,1,1,1\n"},
    };
    for (const auto& c : cases) {
        kv::test::MessageRecorder messages;
        tmp.Write("bad.DAT", c.bytes);
        CChenQiData d;
        const std::string before = Body(d);
        EXPECT_EQ(d.LoadData((tmp / "bad.DAT").c_str()), 0) << c.what;
        EXPECT_EQ(Body(d), before) << c.what;
        EXPECT_EQ(messages.shown().size(), 1u) << c.what;
    }
    // Segment counts the geometry cannot divide by.
    for (int n : {1, 0, 101}) {
        CChenQiData bad = Changed();
        bad.m_nFenDuan = n;
        kv::test::MessageRecorder messages;
        ASSERT_EQ(bad.SaveData((tmp / "n.DAT").c_str()), 1);
        CChenQiData d;
        EXPECT_EQ(d.LoadData((tmp / "n.DAT").c_str()), 0) << n;
        EXPECT_EQ(d.m_nFenDuan, 10);
    }
}

// A hand-edited data file is refused in one message naming each faulty field
// and value line by line (a letter, a letter after a number, a value more
// than the line holds, a number that is none, a line cut short), and values
// the lining has no road for; the object keeps what it held.
TEST(ShelterDataFile, AHandEditedFileIsRefusedNamingEveryFaultyFieldAndValue) {
    using kv::test::WithField;
    kv::test::TempFolder tmp;
    CChenQiData good = Changed();
    ASSERT_EQ(good.SaveData((tmp / "good.DAT").c_str()), 1);
    const std::string text = tmp.Read("good.DAT");
    std::string bad = WithField(text, 1, 2, "50x0");
    bad = WithField(bad, 2, 4, "23000.000000O");
    bad = WithField(bad, 3, 16, "0.400000,7");
    bad = WithField(bad, 4, 1, "nan");
    bad = WithField(bad, 27, 0, "1.000000", true);
    const struct {
        const char* name;
        std::string bytes;
        std::string faults;
    } cases[] = {
        {"bad.DAT", bad,
         "\n第2行 侧墙净高 \"50x0\" 不是一个数\n第3行 衬砌弹性模量 \"23000.000000O\" 不是一个数\n第4行有 18 项数据, 应为 17 项"
         "\n第5行 平时荷载系数 nan 不是一个数\n第28行缺少 常武动力系数 起的 1 项数据"},
        {"kind.DAT", WithField(text, 1, 0, "4"), "\n第2行 衬砌断面类型 4 不能超过 3"},
        {"radius.DAT", WithField(text, 1, 9, "-inf"), "\n第2行 顶拱外半径 -inf 不是一个数"},
        {"reserved.DAT", WithField(text, 3, 10, "1e20"), "\n第4行 第11项 1e+20 不能超过 10000000000000000"},
        {"segments.DAT", WithField(text, 16, 1, "1"), "\n第17行 计算分段数 1 不能小于 2"},
        // A count the line does not give is named as missing or as written, not by a value it never held.
        {"segments letter.DAT", WithField(text, 16, 1, "1x"), "\n第17行 计算分段数 \"1x\" 不是一个整数"},
        {"segments cut.DAT", WithField(text, 16, 0, "1.000000", true), "\n第17行缺少 计算分段数 起的 20 项数据"},
        // A whole number past what its field holds, or a fraction, as written.
        {"grade.DAT", WithField(text, 16, 5, "1e30"), "\n第17行 混凝土强度等级 1e30 不能超过 80"},
        {"fraction.DAT", WithField(text, 16, 5, "30.5"), "\n第17行 混凝土强度等级 30.5 应为整数"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tmp.Write(c.name, c.bytes);
        kv::test::MessageRecorder messages;
        CChenQiData d;
        const std::string before = Body(d);
        EXPECT_EQ(d.LoadData((tmp / c.name).c_str()), 0);
        EXPECT_EQ(Body(d), before);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, kv::test::FaultHead(c.bytes, c.faults) + (tmp / c.name) + c.faults);
    }
    // A whole value written with a point or an exponent is the number it writes.
    tmp.Write("point.DAT", WithField(text, 16, 5, "4.0E1"));
    CChenQiData d;
    ASSERT_EQ(d.LoadData((tmp / "point.DAT").c_str()), 1);
    EXPECT_EQ(d.m_nHunNingTu, 40);
}

// Values a file line cannot hold again are refused on saving, with a message; the
// file saved before stays as it was.
TEST(ShelterDataFile, SavingRefusesValuesThatWouldNotReadBack) {
    kv::test::TempFolder tmp;
    const std::string path = tmp / "d_CHENQI.DAT";
    ASSERT_EQ(Changed().SaveData(path.c_str()), 1);
    const std::string before = tmp.Read("d_CHENQI.DAT");
    const struct {
        const char* what;
        void (*set)(CChenQiData&);
    } cases[] = {
        {"infinite width", [](CChenQiData& d) { d.m_CanShu.L = INFINITY; }},
        {"nan load", [](CChenQiData& d) { d.m_CanShu.q[2][1] = NAN; }},
        {"1e16 modulus", [](CChenQiData& d) { d.m_CanShu.E = 1e16f; }},
        {"reserved value", [](CChenQiData& d) { d.m_CanShu.reserved[1] = -3e20f; }},
        {"combination factor", [](CChenQiData& d) { d.ZuHe(2, 10).fXiShu = 1e17f; }},
        {"diagram scale", [](CChenQiData& d) { d.m_fZhi[9] = -INFINITY; }},
        {"dynamic factor", [](CChenQiData& d) { d.m_fDongLi[1] = NAN; }},
    };
    for (const auto& k : cases) {
        kv::test::MessageRecorder messages;
        CChenQiData d = Changed();
        k.set(d);
        EXPECT_EQ(d.SaveData(path.c_str()), 0) << k.what;
        EXPECT_EQ(messages.shown().size(), 1u) << k.what;
        EXPECT_EQ(tmp.Read("d_CHENQI.DAT"), before) << k.what;
    }
    // Just below the limit still saves and reads back.
    CChenQiData big = Changed();
    big.m_CanShu.E = 9.9e15f;
    ASSERT_EQ(big.SaveData(path.c_str()), 1);
    CChenQiData back;
    ASSERT_EQ(back.LoadData(path.c_str()), 1);
    EXPECT_EQ(back.m_CanShu.E, 9.9e15f);
}

TEST(ShelterExchange, WritesSizesForTheLoadTool) {
    kv::test::TempFolder tmp;
    const std::string path = tmp / "ExOut.ini";
    CChenQiData d;
    ASSERT_EQ(d.DoExOutIni(path.c_str(), 1), 1);
    const struct {
        const char* key;
        const char* value;
    } keys[] = {{"L", "6000"}, {"H", "5000"}, {"f", "2000"}, {"r", "3250"},
                {"Hg", "300"}, {"Hs", "400"}, {"E", "23000.0"}};
    for (const auto& k : keys)
        EXPECT_EQ(kv::platform::GetPrivateProfileString("CQCC", k.key, "?", path), k.value) << k.key;

    CChenQiData flat;
    flat.m_CanShu.nType = 3;
    flat.m_CanShu.f = 0;
    ASSERT_EQ(flat.DoExOutIni(path.c_str(), 1), 1);
    EXPECT_EQ(kv::platform::GetPrivateProfileString("CQCC", "r", "?", path), "-1");
    EXPECT_EQ(d.DoExOutIni(path.c_str(), 2), 0);

    // Sizes that could not be written are not reported as handed over.
    EXPECT_EQ(d.DoExOutIni((tmp / "missing/ExOut.ini").c_str(), 1), 0);
}

TEST(ShelterExchange, ReadsOnlyTheKeysThere) {
    kv::test::TempFolder tmp;
    CChenQiData d;
    EXPECT_EQ(d.DoExOutIni((tmp / "none.ini").c_str(), 0), 0);
    tmp.Write("ExOut.ini", "[CQHWHZ]\r\nq1=123.5\r\n");
    const CChenQiCanShu before = d.m_CanShu;
    ASSERT_EQ(d.DoExOutIni((tmp / "ExOut.ini").c_str(), 0), 1);
    for (int p = 0; p < 3; ++p)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(d.m_CanShu.q[p][k], p == 0 && k == 1 ? 123.5f : before.q[p][k]) << p << k;
    EXPECT_EQ(d.m_fDongLi[0], 1.0f);
    EXPECT_EQ(d.m_fDongLi[1], 1.0f);

    // Numbers the data file could not hold again keep the values.
    tmp.Write("ExOut.ini", "[CQCWHZ]\nq1=1e39\nq2=nan\nq3=-inf\n");
    ASSERT_EQ(d.DoExOutIni((tmp / "ExOut.ini").c_str(), 0), 1);
    EXPECT_EQ(d.m_CanShu.q[0][2], before.q[0][2]);
    EXPECT_EQ(d.m_CanShu.q[2][2], before.q[2][2]);
    EXPECT_EQ(d.m_CanShu.q[1][2], before.q[1][2]);
    ASSERT_EQ(d.SaveData((tmp / "d.DAT").c_str()), 1);
    EXPECT_EQ(CChenQiData().LoadData((tmp / "d.DAT").c_str()), 1);
}

// The loads and factors read from the tool's answers are held to the lining's
// range table, as the review grid takes them typed: loads within ±1000000 kN/m,
// factors within 0–1000. Anything else is refused with a warning naming the
// field, the value and the bound, and the value stays.
TEST(ShelterExchange, ValuesTheGridWouldRefuseAreNotTaken) {
    const struct {
        const char* section;
        const char* key;
        const char* text;
        const char* refusal;  // nullptr: taken
    } cases[] = {
        {"CQHWHZ", "q1", "1e16", "核爆顶 1e16 kN/m 不能超过 1000000 kN/m"},
        {"CQHWHZ", "q2", "-1000001", "核爆侧 -1000001 kN/m 不能小于 -1000000 kN/m"},
        {"CQHWHZ", "q3", "1000000", nullptr},
        {"CQCWHZ", "q3", "-1e6", nullptr},
        {"CQCWHZ", "q1", "inf", "常武顶 \"inf\" 不是一个数"},
        {"CQCWHZ", "q2", "nan", "常武侧 \"nan\" 不是一个数"},
        {"CQCWHZ", "q3", "12abc", "常武底 \"12abc\" 不是一个数"},
        {"CQHWHZ", "k", "1001", "核爆动力系数 1001 不能超过 1000"},
        {"CQCWHZ", "k", "-0.5", "常武动力系数 -0.5 不能小于 0"},
        {"CQCWHZ", "k", "1000", nullptr},
        {"CQHWHZ", "k", "0", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.key + "=" + c.text);
        kv::test::TempFolder tmp;
        kv::test::ErrorLines errors;
        tmp.Write("ExOut.ini", std::string("[") + c.section + "]\r\n" + c.key + "=" + c.text + "\r\n");
        CChenQiData d;
        const CChenQiData before = d;
        ASSERT_EQ(d.DoExOutIni((tmp / "ExOut.ini").c_str(), 0), 1);
        // q1 top, q2 side, q3 bottom; k the dynamic factor.
        const int kind = std::string(c.section) == "CQHWHZ" ? 1 : 2;
        const bool load = c.key[0] == 'q';
        const int position[] = {0, 2, 1};
        auto valueOf = [&](const CChenQiData& o) {
            return load ? o.m_CanShu.q[position[c.key[1] - '1']][kind] : o.m_fDongLi[kind - 1];
        };
        if (!c.refusal) {
            EXPECT_EQ(valueOf(d), static_cast<float>(std::atof(c.text)));
            EXPECT_TRUE(errors.lines.empty());
            continue;
        }
        EXPECT_EQ(valueOf(d), valueOf(before));
        const std::string expected = std::string("注意：\n    荷载交换文件 [") + c.section + "] " + c.key + "=" + c.text +
                                     " 不能导入，保留原值：" + c.refusal;
        EXPECT_TRUE(errors.Has(101, expected)) << (errors.lines.empty() ? "" : errors.lines[0].text);
        EXPECT_EQ(errors.lines.size(), 1u);
    }
}

TEST(ShelterResult, EmptyArchiveAndPartsOfEachKind) {
    kv::test::TempFolder tmp;
    CChenQiResult r;
    ASSERT_EQ(r.SaveData((tmp / "r.RES").c_str()), 1);
    EXPECT_EQ(tmp.Read("r.RES").substr(0, 13), "ChenQi_V10\n0\n");
    CChenQiData d;
    r.m_pChenQi = &d;
    const char* third[] = {"支座", "底板(从中心向左等分10段)", "仰拱(从中心向左等分10段)", "仰拱(从中心向左等分10段)"};
    for (int kind = 0; kind < 4; ++kind) {
        d.m_CanShu.nType = kind;
        r.SetParts();
        ASSERT_EQ(r.m_Parts.size(), 3u);
        EXPECT_EQ(r.m_Parts[0].m_szName, "顶拱(从拱脚到拱顶等分10段)");
        EXPECT_EQ(r.m_Parts[1].m_szName, kind == 3 ? "侧拱(从底向上等分10段)" : "侧墙(从底向上等分10段)");
        EXPECT_EQ(r.m_Parts[2].m_szName, third[kind]);
        EXPECT_EQ(r.m_Parts[2].Values(9, 2).size(), 11u);
        EXPECT_EQ(r.m_Parts[1].m_szGangJin[2], "d8@200");
        EXPECT_EQ(r.m_Parts[1].m_szGangJin[3], "D16@200");
    }
}

TEST(ShelterResult, RoundTripWithIterationOutcome) {
    kv::test::TempFolder tmp;
    CChenQiData d;
    CChenQiResult r;
    r.m_pChenQi = &d;
    r.SetParts();
    r.m_Parts[2].Values(0, 1)[0] = -12.5f;  // the support's N at node 0
    r.m_Parts[0].Values(8, 2)[10] = 812.25f;
    r.m_Parts[1].m_fAsIn = 700.5f;
    r.m_Parts[1].m_fAv = 150.0f;
    r.m_Parts[1].m_szGangJin[0] = "D14@200";
    r.m_Parts[0].m_nCtrlNode[1] = 7;
    r.m_Parts[0].m_nFlag[3] = 0;
    r.m_nDieDai[1] = 4;
    r.m_bShouLian[1] = 0;
    ASSERT_EQ(r.SaveData((tmp / "r.RES").c_str()), 1);
    CChenQiResult back;
    ASSERT_EQ(back.LoadData((tmp / "r.RES").c_str()), 1);
    ASSERT_EQ(back.m_Parts.size(), 3u);
    EXPECT_EQ(back.m_Parts[2].m_szName, "支座");
    EXPECT_EQ(back.m_Parts[2].Values(0, 1)[0], -12.5f);
    EXPECT_EQ(back.m_Parts[0].Values(8, 2)[10], 812.25f);
    EXPECT_EQ(back.m_Parts[1].m_fAsIn, 700.5f);
    EXPECT_EQ(back.m_Parts[1].m_fAv, 150.0f);
    EXPECT_EQ(back.m_Parts[1].m_szGangJin[0], "D14@200");
    EXPECT_EQ(back.m_Parts[1].m_szGangJin[1], "D10@100");
    EXPECT_EQ(back.m_Parts[0].m_nCtrlNode[1], 7);
    EXPECT_EQ(back.m_Parts[0].m_nFlag[3], 0);
    EXPECT_EQ(back.m_nDieDai[1], 4);
    EXPECT_EQ(back.m_bShouLian[1], 0);

    // Without the trailing line: no ties, no iterations, every combination converged.
    std::string text = tmp.Read("r.RES");
    text.erase(text.rfind('\n', text.size() - 2) + 1);
    tmp.Write("old.RES", text);
    ASSERT_EQ(back.LoadData((tmp / "old.RES").c_str()), 1);
    EXPECT_EQ(back.m_Parts[1].m_fAv, 0.0f);
    EXPECT_EQ(back.m_nDieDai[1], 0);
    EXPECT_EQ(back.m_bShouLian[1], 1);
}

// What a result file gives must be usable: control nodes index their part's nodes,
// control combinations the three combinations, flags are 0 or 1. A file with any
// other value is refused whole.
TEST(ShelterResult, OutOfRangeControlDataIsRefused) {
    kv::test::TempFolder tmp;
    CChenQiData d;
    d.m_nFenDuan = 2;
    CChenQiResult r;
    r.m_pChenQi = &d;
    r.SetParts();
    ASSERT_EQ(r.SaveData((tmp / "r.RES").c_str()), 1);
    const std::string text = tmp.Read("r.RES");
    // The control line of the second part and the trailing line.
    const std::string control = "-1,-1,-1,-1,-1,-1,-1,-1,1,1,1,1\n";
    const std::size_t second = text.find(control, text.find(control) + 1);
    ASSERT_NE(second, std::string::npos);
    const std::size_t trailing = text.rfind('\n', text.size() - 2) + 1;
    auto withControl = [&](const char* line) {
        return text.substr(0, second) + line + "\n" + text.substr(second + control.size());
    };
    auto withTrailing = [&](const char* line) { return text.substr(0, trailing) + line + "\n"; };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"node past the last", withControl("2,3,0,-1,0,0,0,-1,1,1,1,1")},
        {"node below -1", withControl("-2,0,0,-1,0,0,0,-1,1,1,1,1")},
        {"unused node", withControl("0,0,0,5,0,0,0,-1,1,1,1,1")},
        {"combination 3", withControl("0,0,0,-1,0,3,0,-1,1,1,1,1")},
        {"combination -2", withControl("0,0,0,-1,0,0,-2,-1,1,1,1,1")},
        {"flag 2", withControl("0,0,0,-1,0,0,0,-1,1,2,1,1")},
        {"shear flag -1", withControl("0,0,0,-1,0,0,0,-1,1,1,1,-1")},
        {"converged flag 2", withTrailing("0,0,0,1,2,1,0.000000,0.000000,0.000000")},
        {"negative iteration count", withTrailing("0,-4,0,1,1,1,0.000000,0.000000,0.000000")},
    };
    // The last valid values of each field read.
    tmp.Write("ok.RES", withControl("2,2,0,-1,2,0,1,-1,0,0,1,0"));
    CChenQiResult ok;
    ASSERT_EQ(ok.LoadData((tmp / "ok.RES").c_str()), 1);
    EXPECT_EQ(ok.m_Parts[1].m_nCtrlNode[0], 2);
    EXPECT_EQ(ok.m_Parts[1].m_nCtrlZuHe[0], 2);
    for (const auto& c : cases) ExpectRefusedWhole(tmp, c.what, c.bytes);
}

// Values the reader would refuse are refused on saving; the earlier file stays.
TEST(ShelterResult, SavingRefusesWhatWouldNotReadBack) {
    kv::test::TempFolder tmp;
    CChenQiData d;
    const std::string path = tmp / "r.RES";
    CChenQiResult good;
    good.m_pChenQi = &d;
    good.SetParts();
    ASSERT_EQ(good.SaveData(path.c_str()), 1);
    const std::string before = tmp.Read("r.RES");
    const struct {
        const char* what;
        void (*set)(CChenQiResult&);
    } cases[] = {
        {"nan node value", [](CChenQiResult& r) { r.m_Parts[1].Values(2, 1)[3] = NAN; }},
        {"1e16 node value", [](CChenQiResult& r) { r.m_Parts[2].Values(9, 2)[10] = -1e16f; }},
        {"infinite inner area", [](CChenQiResult& r) { r.m_Parts[0].m_fAsIn = INFINITY; }},
        {"huge tie area", [](CChenQiResult& r) { r.m_Parts[0].m_fAv = 2e16f; }},
        {"control node past the last", [](CChenQiResult& r) { r.m_Parts[0].m_nCtrlNode[1] = 11; }},
        {"bar text with a comma", [](CChenQiResult& r) { r.m_Parts[0].m_szGangJin[2] = "d8@200,d8@100"; }},
        {"name over two lines", [](CChenQiResult& r) { r.m_Parts[1].m_szName = "侧墙\n2"; }},
        {"name read as a comment", [](CChenQiResult& r) { r.m_Parts[2].m_szName = "//支座"; }},
    };
    for (const auto& k : cases) {
        kv::test::MessageRecorder messages;
        CChenQiResult r;
        r.m_pChenQi = &d;
        r.SetParts();
        k.set(r);
        EXPECT_EQ(r.SaveData(path.c_str()), 0) << k.what;
        EXPECT_EQ(messages.shown().size(), 1u) << k.what;
        EXPECT_EQ(tmp.Read("r.RES"), before) << k.what;
    }
}

// Names and bar texts hold at most 99 GBK bytes, cut before a character that
// would not fit whole, in the file written and in the file read.
TEST(ShelterResult, TextsAreCutAt99BytesOnAWholeCharacter) {
    kv::test::TempFolder tmp;
    std::string ding50;  // 顶 fifty times: 100 GBK bytes
    for (int k = 0; k < 50; ++k) ding50 += "顶";
    const std::string ding49 = ding50.substr(0, ding50.size() - std::string("顶").size());
    const std::string ascii99(99, 'a');
    const struct {
        const char* what;
        std::string text, kept;
    } cases[] = {
        {"100 bytes of two-byte characters", ding50, ding49},
        {"one byte, then fifty characters", "a" + ding50, "a" + ding49},
        {"99 single bytes, then a character", ascii99 + "顶", ascii99},
        {"98 single bytes, then a character", ascii99.substr(1) + "顶", ascii99.substr(1)},
    };
    for (const auto& k : cases) {
        CChenQiData d;
        CChenQiResult r;
        r.m_pChenQi = &d;
        r.SetParts();
        r.m_Parts[1].m_szName = k.text;
        r.m_Parts[2].m_szGangJin[3] = k.text;
        ASSERT_EQ(r.SaveData((tmp / "r.RES").c_str()), 1) << k.what;
        CChenQiResult back;
        ASSERT_EQ(back.LoadData((tmp / "r.RES").c_str()), 1) << k.what;
        EXPECT_EQ(back.m_Parts[1].m_szName, k.kept) << k.what;
        EXPECT_EQ(back.m_Parts[2].m_szGangJin[3], k.kept) << k.what;
        EXPECT_EQ(back.m_Parts[2].m_szGangJin[2], "d8@200") << k.what;
    }
    // A file written elsewhere with longer texts reads cut the same way.
    const std::string gbkDing = "\xB6\xA5";
    std::string longName, longBars;
    for (int k = 0; k < 50; ++k) longName += gbkDing;
    longBars = "a" + longName;
    const std::string file = "ChenQi_V10\n1\n" + longName + "\n0\n0,0," + longBars + ",x,y," + longBars +
                             "\n-1,-1,-1,-1,-1,-1,-1,-1,1,1,1,1\n";
    tmp.Write("long.RES", file);
    CChenQiResult back;
    ASSERT_EQ(back.LoadData((tmp / "long.RES").c_str()), 1);
    EXPECT_EQ(back.m_Parts[0].m_szName, ding49);
    EXPECT_EQ(back.m_Parts[0].m_szGangJin[0], "a" + ding49);
    EXPECT_EQ(back.m_Parts[0].m_szGangJin[1], "x");
    EXPECT_EQ(back.m_Parts[0].m_szGangJin[3], "a" + ding49);
}

TEST(ShelterResult, DamagedFilesChangeNothing) {
    kv::test::TempFolder tmp;
    CChenQiData d;
    CChenQiResult r;
    r.m_pChenQi = &d;
    r.SetParts();
    ASSERT_EQ(r.SaveData((tmp / "r.RES").c_str()), 1);
    const std::string text = tmp.Read("r.RES");
    ASSERT_EQ(d.SaveData((tmp / "d.DAT").c_str()), 1);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"short", text.substr(0, text.size() / 2)},
        {"four parts", "ChenQi_V10\n4\n"},
        {"102 nodes", "ChenQi_V10\n1\nx\n102\n"},
        {"data file", tmp.Read("d.DAT")},
        {"bad trailing line", text.substr(0, text.rfind('\n', text.size() - 2) + 1) + "1,2\n"},
    };
    for (const auto& c : cases) ExpectRefusedWhole(tmp, c.what, c.bytes);
}

}  // namespace
