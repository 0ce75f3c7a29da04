// The lining data file: every layout it has had, read whole or not at all, and
// written so that it reads back the same.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/jsdata.h"
#include "lining/engine/jiemian.h"
#include "lining/sections/tunnel_lining_data.h"
#include "support/bounds_kept.h"
#include "support/edited_text.h"
#include "support/error_lines.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(KV_TEST_FIXTURES) + "/lining/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The file a lining writes.
std::string Saved(CTunnelLiningData& lining, const kv::test::TempFolder& folder, const std::string& name = "out.dat") {
    EXPECT_EQ(lining.SaveData((folder / name).c_str()), 1);
    return folder.Read(name);
}

int Load(CTunnelLiningData& lining, const kv::test::TempFolder& folder, const std::string& bytes) {
    folder.Write("in.dat", bytes);
    return lining.LoadData((folder / "in.dat").c_str());
}

// A hand-edited file that is taken, without a box.
void ExpectTaken(CTunnelLiningData& lining, const kv::test::TempFolder& folder, const std::string& bytes) {
    kv::test::MessageRecorder messages;
    ASSERT_EQ(Load(lining, folder, bytes), 1);
    for (const auto& shown : messages.shown()) ADD_FAILURE() << shown.text;
}

// The lining saved, read back and saved again: the same bytes.
void ExpectSavedReadsBackTheSame(CTunnelLiningData& lining, const kv::test::TempFolder& folder) {
    const std::string saved = Saved(lining, folder);
    CTunnelLiningData again;
    ASSERT_EQ(Load(again, folder, saved), 1);
    EXPECT_EQ(Saved(again, folder, "again.dat"), saved);
}

// Every "%f" value of a written file replaced by one of its own, so that a
// field read into the wrong place or not written back shows.
std::string WithOwnFloats(const std::string& text) {
    static const std::regex number(R"(-?\d+\.\d{6})");
    std::string out;
    int k = 0;
    auto last = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it, ++k) {
        out.append(last, text.cbegin() + it->position());
        char value[32];
        // Eighths, which a float holds exactly.
        std::snprintf(value, sizeof value, "%d.%03d000", 1 + k % 97, 125 * (k % 8));
        out += value;
        last = text.cbegin() + it->position() + it->length();
    }
    out.append(last, text.cend());
    return out;
}

// The data line (1 the first after the marker) of the fixture's first line that
// starts `start`, at or after the line starting `after`.
int LineOf(const std::string& text, const std::string& start, const std::string& after = "") {
    std::istringstream in(text);
    std::string row;
    bool past = after.empty();
    for (int n = 0; std::getline(in, row); ++n) {
        past = past || row.rfind(after, 0) == 0;
        if (past && n > 0 && row.rfind(start, 0) == 0) return n;
    }
    ADD_FAILURE() << start;
    return 0;
}

TEST(LiningFile, EveryStoredValueOfEveryTypeReadsBack) {
    kv::test::TempFolder folder;
    CTunnelLiningData lining;
    // The whole numbers written with "%d", away from their defaults.
    lining.m_nJieMianType = 12;
    lining.m_bXiangXi = 0;
    lining.m_nFenDuanShu = 17;
    lining.m_DiZhen.m_bDiZhen = 1;
    lining.m_HeZaiCanShu.m_bDuiCheng = 0;
    lining.m_HeZaiCanShu.m_bZiZhong = 0;
    lining.m_JiBen.m_nGuiFan = 1;
    lining.m_JiBen.m_nZuHeShu = 3;
    lining.m_PeiJin.m_szNeiCe = "10d22+8d16";
    lining.m_PeiJin.m_szWaiCe = "9d25";
    lining.m_PeiJin.m_bGuJin = 0;
    lining.m_PeiJin.m_nHunNingTu = 35;
    lining.m_PeiJin.m_nKangZhenDengJi = 3;
    lining.m_HeZaiZuHe.m_Items[4].m_bJiSuan = 0;
    lining.m_HeZaiZuHe.m_nZuHe[2] = 1;
    lining.m_JmGongXing.ZhiZuoSym = 0;
    lining.m_JmGongXing.LeftZhiZuoType = 2;
    lining.m_JmGongXing.RightZhiZuoType = 1;
    lining.m_JmYuanGongZhiQiangWuDiBan.m_nZhiZuoSym = 0;
    lining.m_JmYuanGongZhiQiangWuDiBan.m_nZhiZuoLeiXing = 1;
    lining.m_JmYuanGongZhiQiangWuDiBan.m_nYouZhiZuoLeiXing = 2;
    lining.m_JmMaTiKaiKou.ZhiZuoSym = 0;
    lining.m_JmMaTiKaiKou.RightZhiZuoType = 2;
    lining.m_JmGaoBiGong.LeftZhiZuoType = 1;
    lining.m_JmJianBianDuan.m_nLeiXing = 2;
    int level = 0;
    for (int type = 0; type < 15; ++type) {
        lining.m_nJieMianType = type;
        lining.GetCurJieMian()->m_nMaxDieDai = 3 + type;
        lining.GetCurJieMian()->m_nKangLiYaoQiu = level++ % 2;
    }
    lining.m_nJieMianType = 12;

    const std::string written = WithOwnFloats(Saved(lining, folder));
    CTunnelLiningData read;
    ASSERT_EQ(Load(read, folder, written), 1);
    EXPECT_EQ(Saved(read, folder, "again.dat"), written);
    EXPECT_EQ(read.m_PeiJin.m_szWaiCe, "9d25");
    EXPECT_EQ(read.m_JmJianBianDuan.m_nLeiXing, 2);
}

// Field `field` of line `line` of the record of section type `type`.
const kv::lining::RecordField& RecordFieldOf(CTunnelLiningData& lining, int type, std::size_t line, std::size_t field) {
    const int current = lining.m_nJieMianType;
    lining.m_nJieMianType = type;
    static std::vector<kv::lining::RecordLine> lines;
    lines = lining.GetCurJieMian()->RecordLines();
    lining.m_nJieMianType = current;
    return lines.at(line).at(field);
}

TEST(LiningFile, EverySectionFieldsBoundsSurviveTheFile) {
    kv::test::TempFolder folder;
    using Field = kv::test::BoundField<CTunnelLiningData>;
    CTunnelLiningData lining;
    std::size_t count = 0;
    for (int type = 0; type < CTunnelLiningData::kTypeCount; ++type) {
        SCOPED_TRACE("section type " + std::to_string(type));
        lining.m_nJieMianType = type;
        // The entries the fields point at, kept while they are used.
        const std::vector<kv::lining::RecordLine> lines = lining.GetCurJieMian()->RecordLines();
        std::vector<Field> fields;
        for (std::size_t n = 0; n < lines.size(); ++n)
            for (std::size_t k = 0; k < lines[n].size(); ++k) {
                auto value = [type, n, k](const CTunnelLiningData& d) -> const kv::lining::RecordField& {
                    return RecordFieldOf(const_cast<CTunnelLiningData&>(d), type, n, k);
                };
                fields.push_back({&lines[n][k].entry, lines[n][k].real != nullptr,
                                  [value](CTunnelLiningData& d, double v) {
                                      const kv::lining::RecordField& f = value(d);
                                      if (f.real) *f.real = static_cast<float>(v);
                                      else *f.whole = static_cast<int>(v);
                                  },
                                  [value](const CTunnelLiningData& d) {
                                      const kv::lining::RecordField& f = value(d);
                                      return f.real ? double(*f.real) : double(*f.whole);
                                  }});
            }
        count += fields.size();
        // Every record is kept in the file whichever section is designed; the
        // designed section's thicknesses are also held to the cover (a part
        // thinner than twice as is refused), so each record's bounds go
        // through the file while another section is the designed one.
        kv::test::ExpectBoundsKept<CTunnelLiningData>(fields, folder / "LN.dat", [type] {
            auto other = std::make_unique<CTunnelLiningData>();
            other->m_nJieMianType = (type + 1) % CTunnelLiningData::kTypeCount;
            return other;
        });
    }
    ASSERT_GT(count, 200u);
}

TEST(LiningFile, RecordLinesGoToTheirFieldsInFileOrder) {
    kv::test::TempFolder folder;
    CTunnelLiningData lining;
    ASSERT_EQ(Load(lining, folder, Fixture("lining_v3.dat")), 1);
    EXPECT_EQ(lining.m_nJieMianType, 14);
    EXPECT_EQ(lining.m_bXiangXi, 0);
    EXPECT_EQ(lining.m_nFenDuanShu, 12);
    EXPECT_EQ(lining.m_DiZhen.m_bDiZhen, 1);
    EXPECT_FLOAT_EQ(lining.m_DiZhen.m_fBoSuS, 550);
    EXPECT_FLOAT_EQ(lining.m_HeZaiCanShu.m_fDingYou, 71);
    EXPECT_FLOAT_EQ(lining.m_HeZaiCanShu.m_fQiDianJuLi, 2);
    EXPECT_EQ(lining.m_JiBen.m_nGuiFan, 1);
    EXPECT_EQ(lining.m_PeiJin.m_szNeiCe, "10d22");
    EXPECT_EQ(lining.m_PeiJin.m_szWaiCe, "8d18");
    EXPECT_EQ(lining.m_PeiJin.m_nKangZhenDengJi, 2);
    EXPECT_EQ(lining.m_HeZaiZuHe.m_Items[3].m_bJiSuan, 0);
    EXPECT_FLOAT_EQ(lining.m_HeZaiZuHe.m_Items[8].m_fFenXiang, 1.3f);
    EXPECT_EQ(lining.m_strName, "隧洞一");

    // Each record landed in the section of its type (the file marks them by E).
    for (int type = 0; type < 15; ++type) {
        lining.m_nJieMianType = type;
        EXPECT_FLOAT_EQ(lining.GetCurJieMian()->m_fE, 20000.0f + 100 * type) << type;
        EXPECT_EQ(lining.GetCurJieMian()->m_nMaxDieDai, 5 + type) << type;
        EXPECT_EQ(lining.GetCurJieMian()->m_pData, &lining) << type;
    }
    // Lines whose order is not the fields' order in memory.
    const CJmQuQiang& q = lining.m_JmQuQiang;
    EXPECT_FLOAT_EQ(q.m_fCeGongR, 9.15f);
    EXPECT_FLOAT_EQ(q.m_fBeta1, 1.5f);
    EXPECT_FLOAT_EQ(q.m_fCeGongHouDu, 0.615f);
    EXPECT_FLOAT_EQ(q.m_fCeGongK, 515);
    EXPECT_FLOAT_EQ(q.m_fCeGongH1, 0.55f);
    EXPECT_FLOAT_EQ(q.m_fCeGongH2, 0.45f);
    EXPECT_FLOAT_EQ(q.m_fBeta2, 2.5f);
    EXPECT_FLOAT_EQ(lining.m_JmMaTiPingDi.m_fDiBanHouDu, 0.68f);
    EXPECT_FLOAT_EQ(lining.m_JmMaTiPingDi.m_fDiBanK, 508);
    const CJmZhiQiangSanXinGong& s = lining.m_JmZhiQiangSanXinGong;
    EXPECT_FLOAT_EQ(s.m_fReserved1, 1);
    EXPECT_FLOAT_EQ(s.m_fDiGongHouDu, 0.66f);
    EXPECT_FLOAT_EQ(s.m_fReserved3, 3);
    EXPECT_FLOAT_EQ(s.m_fReserved4, 4);
    EXPECT_FLOAT_EQ(s.m_fDingGongBanJing, 3.62f);
    EXPECT_FLOAT_EQ(s.m_fReserved5, 5);
    const CJmGongXing& g = lining.m_JmGongXing;
    EXPECT_FLOAT_EQ(g.RightGongAngle, 59);
    EXPECT_FLOAT_EQ(g.GongCrownT, 0.61f);
    EXPECT_EQ(g.ZhiZuoSym, 0);
    EXPECT_EQ(g.LeftZhiZuoType, 1);
    EXPECT_EQ(g.RightZhiZuoType, 2);
    EXPECT_FLOAT_EQ(g.RightGongK, 504);
    EXPECT_EQ(lining.m_JmYuanGongZhiQiangWuDiBan.m_nYouZhiZuoLeiXing, 2);
    EXPECT_FLOAT_EQ(lining.m_JmYuanGongZhiQiangWuDiBan.m_fZhiZuoK, 506);
    EXPECT_EQ(lining.m_JmMaTiKaiKou.RightZhiZuoType, 2);
    EXPECT_FLOAT_EQ(lining.m_JmMaTiKaiKou.RightCeGongK, 513);
    EXPECT_EQ(lining.m_JmGaoBiGong.LeftZhiZuoType, 2);
    EXPECT_FLOAT_EQ(lining.m_JmGaoBiGong.DingGongCrownT, 0.631f);
    EXPECT_EQ(lining.m_JmJianBianDuan.m_nLeiXing, 2);
    EXPECT_FLOAT_EQ(lining.m_JmJianBianDuan.m_fXiaYuanJiaoK, 516);
    EXPECT_FLOAT_EQ(lining.m_JmSanXinGongDiTie.DingGongT, 0.38f);
    EXPECT_FLOAT_EQ(lining.m_JmYuanGongZhiQiangDiYuanJiao.m_fYuanJiaoBanJing, 0.54f);
}

TEST(LiningFile, OlderLayouts) {
    struct Case {
        const char* file;
        int type;            // section type after the read
        bool seismic;        // the seismic line was read
        bool type14;         // the type-14 record was read
        bool types567;       // the records of types 5, 6 and 7 were read
    } cases[] = {
        {"lining_v3.dat", 14, true, true, true},
        {"lining_v2.dat", 14, true, false, true},
        {"lining_v1.dat", 14, false, false, true},
        // The oldest layout knew no types 5 to 7: its 7 is today's 10.
        {"lining_v0.dat", 10, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        kv::test::TempFolder folder;
        kv::test::ErrorLines errors;
        CTunnelLiningData lining;
        lining.m_JmQuQiang.m_fE = 1234;
        lining.m_JmYuanGongZhiQiangDiGong.m_fE = 1235;
        lining.m_JiBen.m_fGamma0 = 0.7f;
        ASSERT_EQ(Load(lining, folder, Fixture(c.file)), 1);
        EXPECT_EQ(lining.m_nJieMianType, c.type);
        EXPECT_EQ(lining.m_DiZhen.m_bDiZhen, c.seismic ? 1 : 0);
        EXPECT_FLOAT_EQ(lining.m_JmQuQiang.m_fE, c.type14 ? 21400 : 1234);
        EXPECT_FLOAT_EQ(lining.m_JmYuanGongZhiQiangDiGong.m_fE, c.types567 ? 20500 : 1235);
        EXPECT_FLOAT_EQ(lining.m_JiBen.m_fGamma0, c.types567 ? 1.1f : 0.7f);
        EXPECT_FLOAT_EQ(lining.m_JmGaoBiGong.m_fE, 21100);
        EXPECT_FLOAT_EQ(lining.m_JmYuanXing.m_fBanJing, 5.5f);
        EXPECT_EQ(errors.Has(6, "读取老版本的数据"), !c.types567);
        // Without self weight the old file also leaves the self weight out of the combination.
        EXPECT_EQ(lining.m_HeZaiZuHe.m_Items[0].m_bJiSuan, c.types567 ? 1 : 0);
        // Saved in today's layout, it reads back the same.
        ExpectSavedReadsBackTheSame(lining, folder);
    }
}

TEST(LiningFile, AValueAtTheLargestTheFileHoldsIsTakenAndKept) {
    // 1e16 is the bound of a length or a factor; as a float it is a little
    // more, which the range takes as the bound it stands for.
    const std::string whole = Fixture("lining_v3.dat");
    const int common = LineOf(whole, "0.5,0.5,0.5,1,200,1,20500,");
    struct Case {
        int line, field;
        const char* written;
    } cases[] = {{3, 1, "10000000000000000"}, {5, 2, "-1e16"}, {common, 0, "1e16"}, {common, 6, "-10000000000000000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        kv::test::TempFolder folder;
        CTunnelLiningData lining;
        ExpectTaken(lining, folder, kv::test::WithField(whole, c.line, c.field, c.written));
        ExpectSavedReadsBackTheSame(lining, folder);
    }
}

TEST(LiningFile, WholeNumbersWrittenWithAPointOrAnExponentAreTaken) {
    const std::string whole = Fixture("lining_v3.dat");
    const int common = LineOf(whole, "0.5,0.5,0.5,1,200,1,20500,");
    using Value = int (*)(const CTunnelLiningData&);
    struct Case {
        int line, field;
        const char* written;
        Value value;
        int want;
    } cases[] = {
        {1, 0, "1.4e1", [](const CTunnelLiningData& l) { return l.m_nJieMianType; }, 14},
        {2, 0, "12.", [](const CTunnelLiningData& l) { return l.m_nFenDuanShu; }, 12},
        {2, 0, "1.2E1", [](const CTunnelLiningData& l) { return l.m_nFenDuanShu; }, 12},
        // 底岩压力的是否计算
        {17, 1, "0.", [](const CTunnelLiningData& l) { return l.m_HeZaiZuHe.m_Items[2].m_bJiSuan; }, 0},
        // 圆拱直墙形(底拱)的计算迭代次数
        {common, 7, "2.5E1", [](const CTunnelLiningData& l) { return l.m_JmYuanGongZhiQiangDiGong.m_nMaxDieDai; }, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        kv::test::TempFolder folder;
        CTunnelLiningData lining;
        ExpectTaken(lining, folder, kv::test::WithField(whole, c.line, c.field, c.written));
        EXPECT_EQ(c.value(lining), c.want);
    }
}

TEST(LiningFile, AnOldestFileOfATypeBeyondEverySectionKeepsTheNumberItHolds) {
    // Only the oldest layout's own types move up by three; a number beyond every
    // type names no section before the move or after it, and the largest one
    // overflowed when three were added.
    const std::string v0 = Fixture("lining_v0.dat");
    const std::string head = "HYDRAULIC_TUNNEL_LINING_V10\n7,0\n";
    ASSERT_EQ(v0.compare(0, head.size(), head), 0);
    for (int type : {15, 1000, 2147483647}) {
        SCOPED_TRACE(type);
        kv::test::TempFolder folder;
        kv::test::ErrorLines errors;
        CTunnelLiningData lining;
        ASSERT_EQ(Load(lining, folder, "HYDRAULIC_TUNNEL_LINING_V10\n" + std::to_string(type) + ",0\n" +
                                           v0.substr(head.size())),
                  1);
        EXPECT_EQ(lining.m_nJieMianType, type);
        EXPECT_EQ(lining.GetCurJieMian(), nullptr);
    }
}

TEST(LiningFile, EightCombinationItemsLeaveTheNinthAndMarkersMayHoldAnyText) {
    kv::test::TempFolder folder;
    CTunnelLiningData lining;
    lining.m_HeZaiZuHe.m_Items[8].m_fFenXiang = 1.7f;
    ASSERT_EQ(Load(lining, folder, Fixture("lining_v3_eight_items.dat")), 1);
    EXPECT_FLOAT_EQ(lining.m_HeZaiZuHe.m_Items[7].m_fFenXiang, 1.1f);
    EXPECT_FLOAT_EQ(lining.m_HeZaiZuHe.m_Items[8].m_fFenXiang, 1.7f);
    EXPECT_FLOAT_EQ(lining.m_JmQuQiang.m_fE, 21400);

    CTunnelLiningData plain, other;
    ASSERT_EQ(Load(plain, folder, Fixture("lining_v3.dat")), 1);
    ASSERT_EQ(Load(other, folder, Fixture("lining_v3_other_markers.dat")), 1);
    EXPECT_EQ(Saved(other, folder, "a.dat"), Saved(plain, folder, "b.dat"));
}

TEST(LiningFile, CrLfLineEndsReadTheSame) {
    kv::test::TempFolder folder;
    CTunnelLiningData lf, crlf;
    ASSERT_EQ(Load(lf, folder, Fixture("lining_v3.dat")), 1);
    ASSERT_EQ(Load(crlf, folder, Fixture("lining_v3_crlf.dat")), 1);
    EXPECT_EQ(crlf.m_PeiJin.m_szWaiCe, "8d18");
    EXPECT_EQ(Saved(crlf, folder, "a.dat"), Saved(lf, folder, "b.dat"));
}

TEST(LiningFile, AFileReadOnlyInPartChangesNothing) {
    kv::test::TempFolder folder;
    kv::test::MessageRecorder messages;
    const std::string whole = Fixture("lining_v3.dat");
    std::vector<std::string> damaged = {Fixture("lining_v3_no_section_marker.dat"), "OTHER_MARKER\n1,1\n"};
    // Cut after every few lines: in the records, in the sections, before the last line.
    std::size_t at = 0;
    for (int line = 0; (at = whole.find('\n', at)) != std::string::npos; ++line, ++at)
        if (line % 7 == 3 && whole.compare(at + 1, 2, "##") != 0) damaged.push_back(whole.substr(0, at + 1));
    const std::size_t commonBlock = whole.find("##Name");
    damaged.push_back(whole.substr(0, whole.rfind('\n', commonBlock - 2) + 1));  // without the last record line
    ASSERT_GT(damaged.size(), 10u);

    CTunnelLiningData lining;
    lining.m_JmMaTi.m_fDiGongR = 7.25f;
    lining.m_nJieMianType = 9;
    const std::string before = Saved(lining, folder, "before.dat");
    for (const std::string& bytes : damaged) {
        EXPECT_EQ(Load(lining, folder, bytes), 0) << bytes.size();
        EXPECT_EQ(Saved(lining, folder, "after.dat"), before) << bytes.size();
    }
}

// A hand-edited file: not read, the lining and the file as they were, and one
// box naming `named` in its order.
void ExpectRefusedInOneBox(const std::string& bytes, const std::vector<std::string>& named) {
    kv::test::TempFolder folder;
    kv::test::MessageRecorder messages;
    CTunnelLiningData lining;
    lining.m_JmMaTi.m_fDiGongR = 7.25f;
    const std::string before = Saved(lining, folder, "before.dat");
    EXPECT_EQ(Load(lining, folder, bytes), 0);
    EXPECT_EQ(folder.Read("in.dat"), bytes);
    EXPECT_EQ(Saved(lining, folder, "after.dat"), before);
    ASSERT_EQ(messages.shown().size(), 1u);
    const std::string& text = messages.shown()[0].text;
    EXPECT_EQ(text.rfind(kv::test::FaultHead(bytes, text), 0), 0u) << text;
    std::size_t at = 0;
    for (const std::string& piece : named) {
        const std::size_t found = text.find(piece, at);
        EXPECT_NE(found, std::string::npos) << piece << " in " << text;
        if (found != std::string::npos) at = found + piece.size();
    }
}

// The combination's factors line ends before its last flag only in the layout
// before the seismic record; from it on, a line of five values is short.
TEST(LiningFile, TheCombinationLineHoldsFiveValuesOnlyBeforeTheSeismicRecord) {
    struct Case {
        const char* file;
        int line;  // the factors line among the data lines
        bool reads;
    } cases[] = {{"lining_v1.dat", 13, true}, {"lining_v2.dat", 14, false}, {"lining_v3.dat", 14, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string fiveValues = kv::test::WithField(Fixture(c.file), c.line, 4, "0", true);
        if (!c.reads) {
            ExpectRefusedInOneBox(fiveValues, {"第" + std::to_string(c.line + 1) + "行缺少"});
            continue;
        }
        kv::test::TempFolder folder;
        kv::test::ErrorLines errors;
        CTunnelLiningData lining;
        ASSERT_EQ(Load(lining, folder, fiveValues), 1);
        EXPECT_FLOAT_EQ(lining.m_HeZaiZuHe.m_fSheJiZhuangKuang, 1.05f);
        EXPECT_FLOAT_EQ(lining.m_HeZaiZuHe.m_Items[8].m_fFenXiang, 1.3f) << "the nine loads' lines";
    }
}

TEST(LiningFile, AHandEditedHeadOrBasicRecordIsRefusedByFieldAndValueInOneBox) {
    // Data lines of the fixture: 1 type and detail, 2 segments and version,
    // 3 seismic, 4 to 8 loads, 9 basic record, 10 and 11 bar texts, 12
    // reinforcement, 13 the combination's name, 14 its factors, 15 to 23 its loads.
    const std::string whole = Fixture("lining_v3.dat");
    using kv::test::WithField;
    struct Case {
        std::string bytes;
        std::vector<std::string> named;  // pieces of the one message, in its order
    } cases[] = {
        {WithField(whole, 1, 0, "x"), {"第2行", "衬砌断面类型", "x"}},
        {WithField(whole, 1, 0, "15"), {"第2行", "衬砌断面类型 15"}},
        {WithField(whole, 2, 0, "12O"), {"第3行", "计算分段数", "12O"}},
        {WithField(whole, 2, 0, "1"), {"第3行", "计算分段数 1"}},
        {WithField(whole, 2, 0, "12", true), {"第3行", "版本"}},
        {WithField(whole, 3, 1, "nan"), {"第4行", "nan"}},
        {WithField(whole, 5, 0, "1e30"), {"第6行", "底部山岩压力(侧)", "1e+30"}},
        {WithField(whole, 9, 1, "1.1O"), {"第10行", "承载能力极限状态γ0", "1.1O"}},
        {WithField(whole, 12, 7, "-5"), {"第13行", "as -5"}},
        {WithField(whole, 12, 3, "100"), {"第13行", "混凝土强度等级 100"}},
        {WithField(whole, 12, 7, "inf"), {"第13行", "as", "inf"}},
        {WithField(whole, 12, 3, "30", true), {"第13行", "缺少"}},
        {WithField(whole, 14, 0, "1.05x"), {"第15行", "设计状况系数", "1.05x"}},
        {WithField(whole, 16, 2, "nan"), {"第17行", "顶岩压力的分项系数", "nan"}},
        {WithField(whole, 23, 1, "1", true), {"第24行", "地震作用力的分项系数"}},
        // The stirrup grade ends at a blank, not a comma: its own faults are its own.
        {WithField(whole, 12, 5, "2x 200.000000"), {"第13行", "箍筋等级", "2x"}},
        {WithField(whole, 12, 5, "2.5 200.000000"), {"第13行", "箍筋等级 2.5 应为整数"}},
        {WithField(whole, 12, 5, "2 x"), {"第13行", "箍筋间距", "x"}},
        {WithField(whole, 14, 5, "1,7"), {"第15行有 7 项数据, 应为 6 项"}},
        {WithField(whole, 10, 0, std::string(100, '1')), {"第11行", "内侧钢筋", std::string(100, '1'), "超过 99 个字节"}},
        // The section marker with a damaged character.
        {WithField(whole, 24, 0, "TUNNEL_JMCS--\xBD\xD8\xC3\xE6\xB2\xCE\xCA"), {"第25行", "应为 TUNNEL_JMCS--截面参数"}},
        // Every faulty line is named in the same box.
        {WithField(WithField(whole, 9, 1, "abc"), 12, 3, "100"), {"第10行", "abc", "第13行", "混凝土强度等级 100"}},
        // The last line, without its line end, with a fault: both are named.
        {[&] {
             const std::string edited = WithField(whole, 9, 1, "abc");
             std::size_t end = 0;
             for (int line = 0; line <= 9; ++line) end = edited.find('\n', end) + 1;
             return edited.substr(0, end - 1);
         }(),
         {"第10行", "abc", "第11行缺少 内侧钢筋"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 400));
        ExpectRefusedInOneBox(c.bytes, c.named);
    }
}


TEST(LiningFile, AFileCutShortNamesWhereItEndedOnce) {
    // Cut after every line up to the first section record's first own line.
    const std::string whole = Fixture("lining_v3.dat");
    const int ownLine = LineOf(whole, "3.5,15,0.65,505");
    std::size_t at = whole.find('\n') + 1;  // after the marker line
    for (int kept = 0; kept <= ownLine; ++kept, at = whole.find('\n', at) + 1) {
        SCOPED_TRACE(kept);
        kv::test::TempFolder folder;
        kv::test::MessageRecorder messages;
        CTunnelLiningData lining;
        EXPECT_EQ(Load(lining, folder, whole.substr(0, at)), 0);
        ASSERT_EQ(messages.shown().size(), 1u);
        const std::string& text = messages.shown()[0].text;
        const std::string head = "数据文件不完整 : " + (folder / "in.dat") + "\n第" + std::to_string(kept + 2) + "行缺少 ";
        EXPECT_EQ(text.rfind(head, 0), 0u) << text;
        EXPECT_EQ(text.find('\n', head.size()), std::string::npos) << text;
    }
}

TEST(LiningFile, AVersionNoLayoutHasIsRefusedAloneByItsValue) {
    // The lines after it have no known layout: the box names the version only.
    const std::string whole = Fixture("lining_v3.dat");
    for (const auto& [version, fault] : {std::pair{"4", "第3行 版本 4 不能超过 3"}, {"-1", "第3行 版本 -1 不能小于 0"}}) {
        SCOPED_TRACE(version);
        kv::test::TempFolder folder;
        kv::test::MessageRecorder messages;
        CTunnelLiningData lining;
        EXPECT_EQ(Load(lining, folder, kv::test::WithField(whole, 2, 1, version)), 0);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, "数据文件有误 : " + (folder / "in.dat") + "\n" + fault);
    }
}

TEST(LiningFile, TheStirrupGradeWrittenAsAWholeNumberOrFollowedByACommaIsTaken) {
    // The writer puts a blank between the stirrup grade and its spacing.
    const std::string whole = Fixture("lining_v3.dat");
    struct Case {
        const char* written;
        int grade;
        float spacing;
    } cases[] = {{"2. 200.000000", 2, 200}, {"3.0E0  250", 3, 250}, {"4\t180.5", 4, 180.5f}, {"1,210", 1, 210}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        kv::test::TempFolder folder;
        CTunnelLiningData lining;
        ExpectTaken(lining, folder, kv::test::WithField(whole, 12, 5, c.written));
        EXPECT_EQ(lining.m_PeiJin.m_nGuJinJiBie, c.grade);
        EXPECT_FLOAT_EQ(lining.m_PeiJin.m_fGuJinJianJu, c.spacing);
        EXPECT_FLOAT_EQ(lining.m_PeiJin.m_fTiaoZheng, 1.05f);
        EXPECT_EQ(lining.m_PeiJin.m_nKangZhenDengJi, 2);
    }
}

TEST(LiningFile, ACombinationNameWithBlanksComesBackWhole) {
    for (const char* name : {"基本 组合 一", "持久状况  A", "组合\u3000一"}) {
        SCOPED_TRACE(name);
        kv::test::TempFolder folder;
        CTunnelLiningData lining;
        lining.m_HeZaiZuHe.m_strName = name;
        CTunnelLiningData read;
        ASSERT_EQ(Load(read, folder, Saved(lining, folder)), 1);
        EXPECT_EQ(read.m_HeZaiZuHe.m_strName, name);
        ExpectSavedReadsBackTheSame(read, folder);
    }
    // A hand-edited name line: the blanks around the name are no part of it,
    // and a blank line keeps the name held.
    const std::string whole = Fixture("lining_v3.dat");
    const struct {
        const char* line;
        const char* name;
    } cases[] = {{"  \xB3\xD6\xBE\xC3 \xD7\xB4\xBF\xF6\t \r", "持久 状况"}, {" \t\r", "荷载组合"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kv::test::TempFolder folder;
        CTunnelLiningData lining;
        ExpectTaken(lining, folder, kv::test::WithField(whole, 13, 0, c.line, true));
        EXPECT_EQ(lining.m_HeZaiZuHe.m_strName, c.name);
        EXPECT_FLOAT_EQ(lining.m_HeZaiZuHe.m_fSheJiZhuangKuang, 1.05f);
    }
}

// The combination's name is a caption of one line: one that starts with the
// file's comment mark comes back as it was, a line end inside one is a blank,
// and the lines after it read as they were written.
TEST(LiningFile, ACombinationNameThatLooksLikeACommentOrBreaksItsLineStillOpens) {
    const struct {
        const char* name;
        const char* read;
    } cases[] = {{"//组合一", "//组合一"}, {"// 持久", "// 持久"}, {"//", "//"},
                 {"组合\n一", "组合 一"}, {"a\r\nb", "a  b"}, {"组合一\n", "组合一"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kv::test::TempFolder folder;
        CTunnelLiningData lining;
        lining.m_HeZaiZuHe.m_strName = c.name;
        lining.m_HeZaiZuHe.m_fSheJiZhuangKuang = 0.85f;
        CTunnelLiningData read;
        ExpectTaken(read, folder, Saved(lining, folder));
        EXPECT_EQ(read.m_HeZaiZuHe.m_strName, c.read);
        EXPECT_FLOAT_EQ(read.m_HeZaiZuHe.m_fSheJiZhuangKuang, 0.85f);
        ExpectSavedReadsBackTheSame(read, folder);
    }
}

TEST(LiningFile, AFullWidthSpaceBesideANumberIsABlank) {
    // GBK A1 A1, typed with a Chinese input method, around and between numbers.
    const std::string whole = Fixture("lining_v3.dat");
    const std::string fw = "\xA1\xA1";
    using Value = double (*)(const CTunnelLiningData&);
    const struct {
        int line, field;
        std::string written;
        Value value;
        double want;
    } cases[] = {
        {2, 0, fw + "12" + fw, [](const CTunnelLiningData& l) { return double(l.m_nFenDuanShu); }, 12},
        {3, 1, "4.5" + fw + fw, [](const CTunnelLiningData& l) { return double(l.m_DiZhen.m_fBanJing); }, 4.5},
        // Between the stirrup grade and its spacing, where the writer puts a blank.
        {12, 5, "3" + fw + "250", [](const CTunnelLiningData& l) { return double(l.m_PeiJin.m_fGuJinJianJu); }, 250},
        {12, 5, "3 " + fw + " 250", [](const CTunnelLiningData& l) { return double(l.m_PeiJin.m_nGuJinJiBie); }, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        kv::test::TempFolder folder;
        CTunnelLiningData lining;
        ExpectTaken(lining, folder, kv::test::WithField(whole, c.line, c.field, c.written));
        EXPECT_EQ(c.value(lining), c.want);
    }
    // A letter or a full-width digit beside it is still refused by field and value.
    ExpectRefusedInOneBox(kv::test::WithField(whole, 3, 1, "4.5" + fw + "x"),
                          {"第4行 地震计算长度r \"4.5\u3000x\""});
    ExpectRefusedInOneBox(kv::test::WithField(whole, 3, 1, "\xA3\xB4.5"), {"第4行 地震计算长度r \"４.5\""});
}

TEST(LiningFile, ValuesSixDecimalsCutComeBackAsSaved) {
    kv::test::TempFolder folder;
    CTunnelLiningData lining;
    ASSERT_EQ(Load(lining, folder, Fixture("lining_v3.dat")), 1);
    const std::string ordinary = Saved(lining, folder, "ordinary.dat");
    // A length, a load, a factor and a section's size the ranges admit, below
    // what six decimals hold or with more digits than they write.
    using Field = float& (*)(CTunnelLiningData&);
    const struct {
        Field field;
        float value;
        const char* written;
    } cases[] = {
        {[](CTunnelLiningData& l) -> float& { return l.m_DiZhen.m_fBanJing; }, 1e-7f, "1e-07"},
        {[](CTunnelLiningData& l) -> float& { return l.m_HeZaiCanShu.m_fDiCe; }, 1.23456789f, "1.2345679"},
        {[](CTunnelLiningData& l) -> float& { return l.m_JiBen.m_fGamma0; }, 0.0010001234f, "0.0010001234"},
        {[](CTunnelLiningData& l) -> float& { return l.m_HeZaiZuHe.m_Items[2].m_fFenXiang; }, -4e-7f, "-4e-07"},
        {[](CTunnelLiningData& l) -> float& { return l.m_JmJuXing.m_fCeQiangGaoDu; }, 1.2e-7f, "1.2e-07"},
    };
    for (const auto& c : cases) c.field(lining) = c.value;
    const std::string saved = Saved(lining, folder);
    CTunnelLiningData read;
    ASSERT_EQ(Load(read, folder, saved), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_NE(saved.find(c.written), std::string::npos);
        EXPECT_EQ(c.field(read), c.value);
    }
    EXPECT_EQ(Saved(read, folder, "again.dat"), saved);
    // Only the lines of those five values changed; values six decimals hold
    // are written with their six decimals, as before.
    std::istringstream before(ordinary), after(saved);
    std::string a, b;
    int changed = 0;
    while (std::getline(before, a) && std::getline(after, b)) changed += a != b;
    EXPECT_EQ(changed, 5);
    EXPECT_FALSE(std::regex_search(ordinary, std::regex(R"(\d[eE]|\.\d{0,5}[,\s]|\.\d{7})")));
}

TEST(LiningFile, AHandEditedSectionRecordIsRefusedByFieldAndValueInOneBox) {
    // Every type's record is in the file: each fault names the type and its field.
    const std::string whole = Fixture("lining_v3.dat");
    using kv::test::WithField;
    const int rectangle = LineOf(whole, "3.13,0.613,513");
    const int curved = LineOf(whole, "9.15,1.5,");
    const int supports = LineOf(whole, "1,2,506,507");
    const int transition = LineOf(whole, "2", "0.5,0.5,0.5,1,200,1,21200,");
    const int firstCommon = LineOf(whole, "0.5,0.5,0.5,1,200,1,20500,");
    const std::string cut = whole.substr(0, whole.find("64,0.616,516"));
    struct Case {
        std::string bytes;
        std::vector<std::string> named;  // pieces of the one message, in its order
    } cases[] = {
        {WithField(whole, rectangle, 1, "abc"), {"第" + std::to_string(rectangle + 1) + "行", "矩形的底板厚度", "abc"}},
        {WithField(whole, LineOf(whole, "5.5,1.1"), 0, "5.5O"), {"圆形的半径", "5.5O"}},
        {WithField(whole, LineOf(whole, "9.9,19,0.69,509"), 2, "0.69", true), {"缺少 马蹄形的底拱围岩弹抗系数"}},
        {WithField(whole, curved, 4, "nan"), {"第" + std::to_string(curved + 1) + "行", "曲墙的侧拱圆心至仰拱脚高", "nan"}},
        {WithField(whole, LineOf(whole, "12.7,9.7,507"), 2, "inf"), {"三心圆拱形(地铁)的底拱围岩弹抗系数", "inf"}},
        {WithField(whole, LineOf(whole, "3.3,0.63,503"), 2, "-5"), {"圆拱直墙形的底板围岩弹抗系数 -5", "不能小于 0"}},
        {WithField(whole, LineOf(whole, "6.8,38,509"), 0, "1e30"), {"马蹄形(平底)的侧拱半径", "1e+30"}},
        {WithField(whole, supports, 0, "3"), {"第" + std::to_string(supports + 1) + "行", "圆拱直墙形(无底板)的左支座类型 3"}},
        {WithField(whole, LineOf(whole, "0,1,2,501,502"), 1, "1.5"), {"拱形的左侧支座类型", "1.5"}},
        {WithField(whole, transition, 0, "5"), {"第" + std::to_string(transition + 1) + "行", "渐变段的断面类型 5"}},
        {WithField(whole, firstCommon, 7, "101"), {"第" + std::to_string(firstCommon + 1) + "行", "计算迭代次数 101"}},
        {WithField(whole, firstCommon, 9, "2"), {"圆拱直墙形(底拱)的抗力验证要求 2"}},
        {WithField(whole, LineOf(whole, "510"), 0, "510,1"), {"有 2 项数据, 应为 1 项"}},
        {cut, {"缺少 曲墙的顶拱半中心角 起的 3 项数据"}},
        // Faults of two records, in one box.
        {WithField(WithField(whole, rectangle, 1, "abc"), curved, 4, "nan"), {"矩形的底板厚度", "abc", "曲墙", "nan"}},
        // The head's faults and the sections' in one box, also where the
        // combination's factors line has one.
        {WithField(WithField(whole, 12, 3, "100"), rectangle, 1, "abc"), {"第13行", "混凝土强度等级 100", "矩形的底板厚度", "abc"}},
        {WithField(WithField(whole, 14, 0, "x"), curved, 4, "nan"), {"第15行", "设计状况系数", "x", "曲墙", "nan"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named.front());
        ExpectRefusedInOneBox(c.bytes, c.named);
    }
}

// The file a lining of section type `type` writes, made thin by `thin` first.
std::string WrittenOfType(int type, const std::function<void(CTunnelLiningData&)>& thin) {
    kv::test::TempFolder folder;
    CTunnelLiningData lining;
    lining.m_nJieMianType = type;
    thin(lining);
    return Saved(lining, folder);
}

TEST(LiningFile, EveryTypeWrittenAsItStandsOpensAgainWhateverTheFieldsItDoesNotUseHold) {
    // A field the section does not design with may hold anything: the right side
    // of alike supports, and every other type's record.
    const std::function<void(CTunnelLiningData&)> unused[] = {
        [](CTunnelLiningData&) {},
        [](CTunnelLiningData& l) {
            l.m_JmGongXing.ZhiZuoSym = 1;
            l.m_JmGongXing.RightGongFootT = 0.01f;
            l.m_JmYuanGongZhiQiangWuDiBan.m_nZhiZuoSym = 1;
            l.m_JmYuanGongZhiQiangWuDiBan.m_fYouCeQiangHouDu = 0.01f;
            l.m_JmYuanGongZhiQiangWuDiBan.m_fYouGongJiaoHouDu = 0;
        },
    };
    for (int type = 0; type < CTunnelLiningData::kTypeCount; ++type) {
        for (const auto& thin : unused) {
            SCOPED_TRACE(type);
            kv::test::TempFolder folder;
            kv::test::MessageRecorder messages;
            const std::string bytes = WrittenOfType(type, [&](CTunnelLiningData& l) {
                thin(l);
                // Another type's floor thinner than any bars.
                (type == 13 ? l.m_JmYuanXing.m_fHouDu : l.m_JmJuXing.m_fDiBanHouDu) = 0.01f;
            });
            CTunnelLiningData read;
            EXPECT_EQ(Load(read, folder, bytes), 1);
            EXPECT_EQ(read.m_nJieMianType, type);
            EXPECT_TRUE(messages.shown().empty());
        }
    }
}

TEST(LiningFile, BarsAtOrPastMidDepthOfThePartsTheSectionDesignsAreRefusedByBothFields) {
    // The default as is 65 mm: a part of 0.13 m has it at its mid-depth, one
    // of 0.06 m outside it. The reinforcement record's line holds as.
    struct Case {
        int type;
        std::function<void(CTunnelLiningData&)> thin;
        std::string part;  // the section's name and its field
        std::string half;  // half the part, mm
    } cases[] = {
        {0, [](CTunnelLiningData& l) { l.m_JmYuanXing.m_fHouDu = 0.13f; }, "圆形的衬砌厚度", "65"},
        {1, [](CTunnelLiningData& l) { l.m_JmGongXing.GongCrownT = 0.13f; }, "拱形的拱顶厚度", "65"},
        {1, [](CTunnelLiningData& l) {
             l.m_JmGongXing.ZhiZuoSym = 0;
             l.m_JmGongXing.RightGongFootT = 0.1f;
         }, "拱形的右侧拱脚厚度", "50"},
        {2, [](CTunnelLiningData& l) { l.m_JmYuanGongZhiQiangWuDiBan.m_fGongDingHouDu = 0.13f; },
         "圆拱直墙形(无底板)的顶拱拱顶厚度", "65"},
        {2, [](CTunnelLiningData& l) {
             l.m_JmYuanGongZhiQiangWuDiBan.m_nZhiZuoSym = 0;
             l.m_JmYuanGongZhiQiangWuDiBan.m_fYouCeQiangHouDu = 0.12f;
         }, "圆拱直墙形(无底板)的右侧墙厚度", "60"},
        {3, [](CTunnelLiningData& l) { l.m_JmYuanGongZhiQiang.m_fCeQiangHouDu = 0.13f; }, "圆拱直墙形的侧墙厚度", "65"},
        {4, [](CTunnelLiningData& l) { l.m_JmYuanGongZhiQiangDiYuanJiao.m_fDiBanHouDu = 0.13f; },
         "圆拱直墙形(底圆角)的底板厚度", "65"},
        {5, [](CTunnelLiningData& l) { l.m_JmYuanGongZhiQiangDiGong.m_fDiGongHouDu = 0.13f; },
         "圆拱直墙形(底拱)的底拱厚度", "65"},
        {6, [](CTunnelLiningData& l) { l.m_JmZhiQiangSanXinGong.m_fCeDingGongJiaoHouDu = 0.13f; },
         "直墙三心圆拱形的侧顶拱拱脚厚度", "65"},
        {7, [](CTunnelLiningData& l) { l.m_JmSanXinGongDiTie.DingGongT = 0.13f; }, "三心圆拱形(地铁)的顶拱厚度", "65"},
        {8, [](CTunnelLiningData& l) { l.m_JmMaTiPingDi.m_fCeGongJiaoHouDu = 0.13f; }, "马蹄形(平底)的侧拱拱脚厚度", "65"},
        {9, [](CTunnelLiningData& l) { l.m_JmMaTi.m_fCeGongHouDu = 0.13f; }, "马蹄形的侧拱厚度", "65"},
        {10, [](CTunnelLiningData& l) { l.m_JmMaTiKaiKou.DingGongFootT = 0.13f; }, "马蹄形(开口)的顶拱拱脚厚度", "65"},
        {11, [](CTunnelLiningData& l) { l.m_JmGaoBiGong.CeGongFootT = 0.13f; }, "高壁拱的侧拱拱脚厚度", "65"},
        {12, [](CTunnelLiningData& l) { l.m_JmJianBianDuan.m_fDingBanHouDu = 0.13f; }, "渐变段的顶板(拱)厚度", "65"},
        {13, [](CTunnelLiningData& l) { l.m_JmJuXing.m_fDiBanHouDu = 0.13f; }, "矩形的底板厚度", "65"},
        {14, [](CTunnelLiningData& l) { l.m_JmQuQiang.m_fGongDingHouDu = 0.13f; }, "曲墙的顶拱拱顶厚度", "65"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        ExpectRefusedInOneBox(WrittenOfType(c.type, c.thin),
                              {"第13行 as(mm) = 65 应小于" + c.part + "的一半 " + c.half + ", 不能计算 !"});
    }
    // Thinner than the bars' distance itself, and just deep enough.
    ExpectRefusedInOneBox(WrittenOfType(13, [](CTunnelLiningData& l) { l.m_JmJuXing.m_fCeQiangHouDu = 0.06f; }),
                          {"第13行 as(mm) = 65 应小于衬砌最小厚度 60"});
    kv::test::TempFolder folder;
    CTunnelLiningData read;
    EXPECT_EQ(Load(read, folder, WrittenOfType(13, [](CTunnelLiningData& l) { l.m_JmJuXing.m_fCeQiangHouDu = 0.131f; })),
              1);
}

// A file of the oldest layout holds no reinforcement record: the as it
// receives is held to the thicknesses it gives when it is read, so that it is
// refused at opening, by both fields, rather than once saved in today's layout.
TEST(LiningFile, AnOldestLayoutFileIsHeldToTheCoverWhenRead) {
    const std::string old = Fixture("lining_v0.dat");
    // The side arches' feet of its type 7 (today's 10), which the default as
    // of 65 mm must lie within: at or past mid-depth refused, named on no line
    // (the file holds no as); just below it taken.
    const struct {
        const char* thickness;
        const char* half;  // nullptr: taken
    } cases[] = {{"0.1", "50"}, {"0.13", "65"}, {"0.131", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thickness);
        const std::string edited = kv::test::Edited(old, "0.61,0.62,0.63", std::string(c.thickness) + ",0.62,0.63");
        if (c.half) {
            ExpectRefusedInOneBox(edited, {std::string("\nas(mm) = 65 应小于马蹄形(开口)的侧拱拱脚厚度的一半 ") +
                                               c.half + ", 不能计算 !"});
            continue;
        }
        kv::test::TempFolder folder;
        CTunnelLiningData lining;
        ExpectTaken(lining, folder, edited);
        EXPECT_FLOAT_EQ(lining.m_JmMaTiKaiKou.CeGongFootT, 0.131f);
        ExpectSavedReadsBackTheSame(lining, folder);
    }
}

TEST(LiningFile, AFileThatCannotBeWrittenIsSaidAndTheOldOneStays) {
    kv::test::TempFolder folder;
    kv::test::MessageRecorder messages;
    CTunnelLiningData lining;
    const std::string path = folder / "missing/folder/LN.dat";
    EXPECT_EQ(lining.SaveData(path.c_str()), 0);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "不能保存文件 : " + path + "\n原因 : 文件夹不存在 (No such file or directory)");
}

TEST(LiningFile, ElevenDiagramsUnderTheItemStemAndTheirQueryLines) {
    kv::test::TempFolder folder;
    CTunnelLiningData lining;
    lining.SetFileName("&KV_0007");
    ASSERT_EQ(lining.m_nJtNum, 11);
    EXPECT_EQ(lining.GetJtTitle(0), "计算简图");
    EXPECT_EQ(lining.GetJtTitle(10), "配筋施工图");
    EXPECT_EQ(lining.GetDxfFileName(0), "&KV_0007_CHENQI_jt_01.dxf");
    EXPECT_EQ(lining.GetDxfFileName(10), "&KV_0007_CHENQI_jt_11.dxf");
    EXPECT_EQ(lining.GetRtfFileName(4), "&KV_0007.RTF");
    Saved(lining, folder, "&KV_0007.dat");
    const auto entries = ReadChaXunFromFile((folder / "&KV_0007.dat").c_str());
    ASSERT_EQ(entries.size(), 11u);
    EXPECT_EQ(entries[5].title, "切向位移图");
    EXPECT_EQ(entries[5].dxf, "&KV_0007_CHENQI_jt_06.dxf");
    EXPECT_EQ(entries[5].rtf, "&KV_0007.RTF");
}

TEST(LiningFile, AssignmentCopiesTheRecordsAndKeepsWhatBelongsToTheObject) {
    CTunnelLiningData from, to;
    from.m_nJieMianType = 9;
    from.m_nFenDuanShu = 30;
    from.m_HeZaiCanShu.m_fDingCe = 123;
    from.m_JmMaTi.m_fDiGongR = 7.5f;
    from.m_JmMaTi.m_fE = 31000;
    from.m_JmGongXing.LeftZhiZuoType = 2;
    from.m_nZuHeIndex = 2;
    from.m_bHeBao = 1;
    from.m_strName = "来源";
    to.m_nZuHeIndex = 3;
    auto* result = reinterpret_cast<CChenQiResult*>(&to);  // only its address is kept
    to.m_pChenQiResult = result;
    to.m_strName = "目标";
    to = from;
    EXPECT_EQ(to.m_nJieMianType, 9);
    EXPECT_EQ(to.m_nFenDuanShu, 30);
    EXPECT_FLOAT_EQ(to.m_HeZaiCanShu.m_fDingCe, 123);
    EXPECT_FLOAT_EQ(to.m_JmMaTi.m_fDiGongR, 7.5f);
    EXPECT_FLOAT_EQ(to.m_JmMaTi.m_fE, 31000);
    EXPECT_EQ(to.m_JmGongXing.LeftZhiZuoType, 2);
    EXPECT_EQ(to.m_nZuHeIndex, 3);
    EXPECT_EQ(to.m_bHeBao, 0);
    EXPECT_EQ(to.m_pChenQiResult, result);
    EXPECT_EQ(to.m_strName, "目标");
    EXPECT_EQ(to.GetCurJieMian(), &to.m_JmMaTi);
    EXPECT_EQ(to.m_JmMaTi.m_pData, &to);
    EXPECT_EQ(from.m_JmMaTi.m_pData, &from);
}

TEST(LiningFile, SectionDefaultsThatDifferFromTheCommonOnes) {
    CTunnelLiningData lining;
    // Supported sections check the resistance at the nodes only.
    EXPECT_EQ(lining.m_JmGongXing.m_nKangLiYaoQiu, 0);
    EXPECT_EQ(lining.m_JmYuanGongZhiQiangWuDiBan.m_nKangLiYaoQiu, 0);
    EXPECT_EQ(lining.m_JmMaTiKaiKou.m_nKangLiYaoQiu, 0);
    EXPECT_EQ(lining.m_JmGaoBiGong.m_nKangLiYaoQiu, 0);
    EXPECT_EQ(lining.m_JmYuanGongZhiQiang.m_nKangLiYaoQiu, 1);
    EXPECT_EQ(lining.m_JmSanXinGongDiTie.m_nKangLiYaoQiu, 1);
    // The open horseshoe has the high-walled arch's record with its own sizes.
    EXPECT_FLOAT_EQ(lining.m_JmMaTiKaiKou.CeGongR, 15.0f);
    EXPECT_FLOAT_EQ(lining.m_JmMaTiKaiKou.DingGongHalfAngle, 60.0f);
    EXPECT_FLOAT_EQ(lining.m_JmGaoBiGong.CeGongR, 5.0f);
    EXPECT_FLOAT_EQ(lining.m_JmGaoBiGong.DingGongHalfAngle, 30.0f);
    // Who stands on supports, and which supports are alike.
    EXPECT_EQ(lining.m_JmGongXing.HasZhiZuo(), 1);
    EXPECT_EQ(lining.m_JmGongXing.OnlyTopGrout(), 1);
    EXPECT_EQ(lining.m_JmMaTi.HasZhiZuo(), 0);
    lining.m_JmGaoBiGong.ZhiZuoSym = 0;
    EXPECT_EQ(lining.m_JmGaoBiGong.IsZhiZuoSym(), 0);
    EXPECT_EQ(lining.m_JmYuanGongZhiQiangWuDiBan.IsZhiZuoSym(), 1);
}

}  // namespace
