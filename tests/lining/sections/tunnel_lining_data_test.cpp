// The lining data object as the owner of its sections and its calculation run.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "base/globals.h"
#include "drawing/base_sgt.h"
#include "lining/engine/lining_text.h"
#include "lining/engine/test_section.h"
#include "lining/sections/tunnel_lining_data.h"
#include "platform/codec.h"
#include "report/script.h"
#include "support/edition_guard.h"
#include "support/work_folder.h"

using kv::test::Written;

namespace {

// A lining whose types 2 to 6 are test sections.
class TestLining : public CTunnelLiningData {
public:
    // Maps types 2 to 6 onto the five test sections in order, so type 2 draws on sections[0] and
    // type 6 on sections[4].
    TestLining() {
        for (int type = 2; type <= 6; ++type) SetJieMian(type, &sections[type - 2]);
    }
    // Only meaningful while m_nJieMianType is between 2 and 6; type 5, for example, gives
    // sections[3].
    CTestSection& Current() { return sections[m_nJieMianType - 2]; }
    CTestSection sections[5];
};

// A fresh lining weighs the first eight combination rows by 1.0 and the ninth, the seismic row, by
// 1.2, leaves seismic action off and starts on type 3.
TEST(LiningData, AFreshLiningCountsOnlySeismicActionWithItsLargerFactor) {
    CTunnelLiningData lining;
    for (int j = 0; j < 8; ++j) EXPECT_FLOAT_EQ(lining.m_HeZaiZuHe.m_Items[j].m_fFenXiang, 1.0f) << j;
    EXPECT_FLOAT_EQ(lining.m_HeZaiZuHe.m_Items[8].m_fFenXiang, 1.2f);
    EXPECT_EQ(lining.m_DiZhen.m_bDiZhen, 0);
    EXPECT_EQ(lining.m_nJieMianType, 3);
}

// Types 0 to 14 map onto the fifteen section members in this order, and each section returned is
// owned by this lining.
TEST(LiningData, OneSectionOfEachTypeAndNoneOutsideThem) {
    CTunnelLiningData lining;
    const CJieMianBase* want[15] = {&lining.m_JmYuanXing,
                                    &lining.m_JmGongXing,
                                    &lining.m_JmYuanGongZhiQiangWuDiBan,
                                    &lining.m_JmYuanGongZhiQiang,
                                    &lining.m_JmYuanGongZhiQiangDiYuanJiao,
                                    &lining.m_JmYuanGongZhiQiangDiGong,
                                    &lining.m_JmZhiQiangSanXinGong,
                                    &lining.m_JmSanXinGongDiTie,
                                    &lining.m_JmMaTiPingDi,
                                    &lining.m_JmMaTi,
                                    &lining.m_JmMaTiKaiKou,
                                    &lining.m_JmGaoBiGong,
                                    &lining.m_JmJianBianDuan,
                                    &lining.m_JmJuXing,
                                    &lining.m_JmQuQiang};
    // Starting at -1 and running to 16 also checks one type below the range and two above it, all
    // of which must give null.
    for (int type = -1; type <= 16; ++type) {
        lining.m_nJieMianType = type;
        EXPECT_EQ(lining.GetCurJieMian(), type >= 0 && type < 15 ? want[type] : nullptr) << type;
        if (type >= 0 && type < 15) {
            EXPECT_EQ(want[type]->m_pData, &lining) << type;
        }
    }
}

// SetJieMian points each section back at the lining, and SetJieMianOwner restores those links
// after they are broken.
TEST(LiningData, SetJieMianOwnerPointsEverySectionBack) {
    TestLining lining;
    for (auto& s : lining.sections) EXPECT_EQ(s.m_pData, &lining);
    // A section read in another owner's place is pointed back.
    for (auto& s : lining.sections) s.m_pData = nullptr;
    lining.SetJieMianOwner();
    for (auto& s : lining.sections) EXPECT_EQ(s.m_pData, &lining);
    // Comparing addresses shows that GetHeZai hands a section the owner's own load parameters.
    EXPECT_EQ(&lining.sections[0].GetHeZai()->m_fDingCe, &lining.m_HeZaiCanShu.m_fDingCe);
}

// The clock line differs on every run, so it is replaced by a fixed "<time>" before the head is
// compared as text.
std::string Head(TestLining& lining) {
    std::string text = Written([&](std::FILE* fp) { EXPECT_EQ(lining.WriteJssHead(fp), 0); });
    return std::regex_replace(text, std::regex("计算时间：[-0-9: ]+\n"), "计算时间：<time>\n");
}

// The expected opening of every head: the project name, the masked time and the heading of the
// sketch.
const std::string kHeadTop =
    "**********************************************************************\n"
    "计算项目：隧洞1\n"
    "计算时间：<time>\n"
    "**********************************************************************\n"
    "----------------------------------------------------------------------\n"
    "[ 计算简图 ]\n"
    "----------------------------------------------------------------------\n";

// With the edition set to 2010, the head still names the hydraulic code, lists both γ0 values and
// the design situation factor, and takes the iteration count of 12 from the current section.
TEST(LiningData, ReportHeadUnderTheHydraulicCode) {
    kv::test::EditionGuard edition(2010);
    TestLining lining;
    lining.m_strName = "隧洞1";
    lining.SetFileName("SD");
    lining.m_JiBen.m_fGamma0S = 0.9f;
    lining.m_HeZaiZuHe.m_fSheJiZhuangKuang = 0.85f;
    lining.Current().m_nMaxDieDai = 12;
    const std::string text = Head(lining);
    const std::string conditions =
        "\n"
        "---------------------------------------------------------------------\n"
        "[ 计算条件 ]\n"
        "----------------------------------------------------------------------\n"
        "\n[ 基本参数 ]\n\n"
        "    规范标准：          \t\t\t水工砼规范SL/T191-96\n"
        "    承载能力极限状态γ0：\t\t\t1.0\n"
        "    正常使用极限状态γ0：\t\t\t0.9\n"
        "    设计状况系数：      \t\t\t0.85\n"
        "    衬砌断面类型：      \t\t\t圆拱直墙形\n"
        "    每段计算的分段数：  \t\t\t10\n"
        "    计算迭代次数：      \t\t\t12\n"
        "    抗力验证要求：      \t\t\t高\n"
        "\n[ 衬砌参数 ]\n\n    试验截面\n";
    // The sketch appears as a script line that inserts drawing 01, framed by newlines.
    const std::string sketch = "\n" + kv::report::ScriptBlock("InsertDxf=SD_CHENQI_jt_01.dxf") + "\n";
    // The top, the sketch and the conditions must follow one another exactly, with nothing in
    // between.
    ASSERT_EQ(text.substr(0, kHeadTop.size() + sketch.size() + conditions.size()), kHeadTop + sketch + conditions);
    // Then the load parameters of a closed arched section, the table and the bars.
    const std::string loads = Written([&](std::FILE* fp) { lining.m_HeZaiCanShu.WriteCanShu(fp, 0, 1, 0); });
    const std::string table = Written([&](std::FILE* fp) { lining.m_HeZaiZuHe.WriteCanShu(fp, 0, 0); });
    const std::string bars = Written([&](std::FILE* fp) { lining.m_PeiJin.WriteCanShu(fp, 0); });
    EXPECT_EQ(text.substr(kHeadTop.size() + sketch.size() + conditions.size()),
              loads + "\n[ 荷载组合参数 ]\n\n" + table + bars);
    // Writing the head leaves the global edition as the guard set it.
    EXPECT_EQ(G_guifan, 2010);
}

// Under code 1 the head keeps a single γ0 line, drops the design situation factor and shows
// requirement 0 as 低.
TEST(LiningData, ReportHeadUnderTheConcreteCodeLeavesOutTheHydraulicFactors) {
    TestLining lining;
    lining.m_JiBen.m_nGuiFan = 1;
    lining.m_nJieMianType = 5;
    lining.Current().m_nKangLiYaoQiu = 0;
    lining.m_DiZhen.m_bDiZhen = 1;
    const std::string text = Head(lining);
    const std::string basic =
        "\n[ 基本参数 ]\n\n"
        "    规范标准：          \t\t\t砼规范GB50010-2002\n"
        "    承载能力极限状态γ0：\t\t\t1.0\n"
        "    衬砌断面类型：      \t\t\t圆拱直墙形(底拱)\n"
        "    每段计算的分段数：  \t\t\t10\n"
        "    计算迭代次数：      \t\t\t10\n"
        "    抗力验证要求：      \t\t\t低\n"
        "\n[ 衬砌参数 ]\n";
    EXPECT_NE(text.find(basic), std::string::npos) << text;
    // No line about the load effect combination is written under this code.
    EXPECT_EQ(text.find("采用的荷载效应组合"), std::string::npos);
    // With seismic action the combination table has its ninth row.
    EXPECT_NE(text.find("\t  9 \t地震作用力 \t   √ \t        1.20 \n\n"), std::string::npos);
    // Type 15 has no section, so the head refuses with -1.
    lining.m_nJieMianType = 15;  // a type name without a section
    EXPECT_EQ(lining.WriteJssHead(stdout), -1);
}

// The design state (0) always runs first; the crack state (1) follows only when seismic action is
// off and the crack check is on, so one case of the four runs twice.
TEST(LiningData, RunCalculatesTheCrackStateOnlyWithoutSeismicActionAndWithTheCrackCheck) {
    struct Case {
        int diZhen, lieFeng;
        bool crackState;
    } cases[] = {{0, 1, true}, {1, 1, false}, {0, 0, false}, {1, 0, false}};
    for (const auto& c : cases) {
        kv::test::WorkFolder folder;
        TestLining lining;
        lining.SetFileName("SD");
        lining.m_DiZhen.m_bDiZhen = c.diZhen;
        lining.m_PeiJin.m_bLieFeng = c.lieFeng;
        Written([&](std::FILE* fp) { lining.JiSuan(fp); });
        const auto& runs = lining.Current().runs;
        ASSERT_EQ(runs.size(), c.crackState ? 2u : 1u) << c.diZhen << c.lieFeng;
        EXPECT_EQ(runs[0].state, 0);
        if (c.crackState) {
            EXPECT_EQ(runs[1].state, 1);
        }
    }
}

// An areaSeen of 0 shows the areas were reset before the design state started.
TEST(LiningData, RunResetsTheAreasFirstAndReportsThemAfterTheDesignState) {
    kv::test::EditionGuard edition(2010);
    kv::test::WorkFolder folder;
    TestLining lining;
    lining.SetFileName("SD");
    lining.m_PeiJin.m_fMaxAsNei = 5000;
    lining.m_PeiJin.m_bKangJian = 0;
    lining.Current().m_fDesignArea = 321.5f;
    const std::string text = Written([&](std::FILE* fp) { EXPECT_EQ(lining.JiSuan(fp), 0); });
    const auto& runs = lining.Current().runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].areaSeen, 0);
    // The lining works under its own code and leaves the user's edition as it was.
    EXPECT_EQ(runs[0].edition, 96);
    EXPECT_EQ(G_guifan, 2010);

    // The summary stands between the design state and the crack state, ruled off
    // on both sides, with the areas of the design state alone.
    const std::string note = Written([&](std::FILE* fp) {
        // The expected note is built from fresh bars that carry only the design state's area of
        // 321.5.
        CPeiJinCanShu bars;
        bars.m_fMaxAsNei = 321.5f;
        bars.WriteResultNote(fp);
    });
    const std::string rule(70, '-');
    // The section's own line comes first, then a rule, the result heading, the note, a second rule
    // and the crack heading.
    const std::string between = "试验截面 0\n\n" + rule + "\n[ 配筋结果 ]\n" + note + rule + "\n[ 裂缝计算 ]\n";
    EXPECT_NE(text.find(between), std::string::npos) << text;
    EXPECT_NE(text.find("[ 内力配筋计算 ]\n"), std::string::npos);

    // The result sheet, the deformation and the seven diagrams are in the work
    // folder; the sketch and the construction drawing are not the run's.
    for (int k = 2; k <= 10; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "SD_CHENQI_jt_%02d.dxf", k);
        EXPECT_TRUE(folder.Exists(name)) << name;
    }
    EXPECT_FALSE(folder.Exists("SD_CHENQI_jt_01.dxf"));
    EXPECT_FALSE(folder.Exists("SD_CHENQI_jt_11.dxf"));
    // Once the run ends, it has released every memory drawing and closed its log.
    for (const auto& d : lining.m_pDxf) EXPECT_EQ(d, nullptr);
    EXPECT_EQ(lining.m_fpLog, nullptr);
}

// Under code 1 the section runs with edition 2002, and the heading of the force table states that
// it includes seismic effects.
TEST(LiningData, RunUnderTheConcreteCodeAndWithSeismicAction) {
    kv::test::WorkFolder folder;
    TestLining lining;
    lining.SetFileName("SD");
    lining.m_JiBen.m_nGuiFan = 1;
    lining.m_DiZhen.m_bDiZhen = 1;
    const std::string text = Written([&](std::FILE* fp) { lining.JiSuan(fp); });
    EXPECT_EQ(lining.Current().runs.at(0).edition, 2002);
    EXPECT_NE(text.find("[ 内力配筋计算(以下内力叠加了地震作用效应) ]\n"), std::string::npos);
}

// Two failing states give -2. One failing state gives 1 (crack) or 2 (design). With seismic action
// the crack result is never read, so {0,3,1} gives 0 and {3,0,1} gives -1.
TEST(LiningData, RunResultCombinesBothStates) {
    struct Case {
        int r0, r1, diZhen;
        int want;
    } cases[] = {{0, 0, 0, 0}, {0, 3, 0, 1}, {3, 0, 0, 2}, {3, 3, 0, -2}, {0, 3, 1, 0}, {3, 0, 1, -1}};
    for (const auto& c : cases) {
        kv::test::WorkFolder folder;
        TestLining lining;
        lining.m_bXiangXi = 0;
        lining.SetFileName("SD");
        lining.m_DiZhen.m_bDiZhen = c.diZhen;
        lining.Current().results[0] = c.r0;
        lining.Current().results[1] = c.r1;
        // A null report file is accepted, and the run still returns its status.
        EXPECT_EQ(lining.JiSuan(nullptr), c.want) << c.r0 << " " << c.r1 << " " << c.diZhen;
    }
}

// The log is written in GBK and converted before it is compared; rfind from position 0 checks only
// that the log starts with the heading.
TEST(LiningData, DetailedLogStartsWithItsHead) {
    kv::test::WorkFolder folder;
    TestLining lining;
    lining.SetFileName("SD");
    lining.JiSuan(nullptr);
    // Its own name: the report's would be emptied by it.
    const std::string log = kv::platform::GbkToUtf8Lossy(folder.Read("SD_LOG.TXT"));
    EXPECT_EQ(log.rfind("[ 中间结果输出抗力假设验证的情况 ]", 0), 0u) << log;
}

// Draw points the section back at this lining before drawing. Its output then matches a direct
// sketch entity for entity and shows this lining's grouting value of 30, not the other lining's 0.
TEST(LiningData, DrawSketchesTheCurrentSectionWithThisObjectsLoads) {
    for (int type : {2, 3, 5}) {
        CTunnelLiningData lining, other;
        lining.m_nJieMianType = type;
        lining.m_HeZaiCanShu.m_fQiTaGuanJiang = 30;
        other.m_HeZaiCanShu.m_fQiTaGuanJiang = 0;
        CJieMianBase* section = lining.GetCurJieMian();
        // A section pointed at another owner is pointed back before it draws.
        section->m_pData = &other;
        auto drawn = CTunnelLiningData::NewDxf();
        EXPECT_EQ(lining.Draw(drawn.get()), 0) << type;
        EXPECT_EQ(section->m_pData, &lining) << type;
        auto sketch = CTunnelLiningData::NewDxf();
        ASSERT_EQ(section->DrawJsJt(sketch.get()), 0);
        ASSERT_GT(sketch->Entities().size(), 0u);
        EXPECT_EQ(drawn->Entities().size(), sketch->Entities().size()) << type;
        bool grouting = false;
        for (const auto& e : drawn->Entities()) grouting = grouting || e.text == "30.0";
        EXPECT_TRUE(grouting) << type;
    }
    // A null drawing, or a type with no section, makes Draw return -1, and nothing is drawn.
    CTunnelLiningData lining;
    EXPECT_EQ(lining.Draw(nullptr), -1);
    lining.m_nJieMianType = 15;
    auto drawing = CTunnelLiningData::NewDxf();
    EXPECT_EQ(lining.Draw(drawing.get()), -1);
    EXPECT_TRUE(drawing->Entities().empty());
}

}  // namespace
