// The shelter lining on the calculation host's road: every file a calculation
// writes in the work folder, named as the item lists them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/globals.h"
#include "lining/sections/tunnel_lining_data.h"
#include "lining/shelter/shelter_calc.h"
#include "lining/shelter/shelter_data.h"
#include "lining/shelter/shelter_result.h"
#include "support/error_lines.h"
#include "support/ezdxf_check.h"
#include "support/message_recorder.h"
#include "support/work_folder.h"
#include "widgets/jisuanhost.h"

namespace {

// A shelter item "&KV_0003_CHENQI" in a work folder of its own, its data,
// result and calculation wired as the host wires them, with the messages and
// error lines the road gives.
struct Road {
    Road() {
        result.m_pChenQi = &data;
        calc.m_pData = &data;
        calc.m_pResult = &result;
        data.m_strDataName = "CHENQI";
        data.m_strStem = "&KV_0003_CHENQI";
    }
    kv::test::WorkFolder work;
    kv::test::MessageRecorder messages;
    kv::test::ErrorLines errors;
    CChenQiData data;
    CChenQiResult result;
    CChenQiJiSuan calc;
};

TEST(ShelterRoad, EachKindsDefaultsWriteEveryFileTheItemLists) {
    const std::string python = kv::test::PythonWithEzdxf();
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        Road road;
        auto& [work, messages, errors, data, result, calc] = road;
        data.m_CanShu.nType = kind;
        data.m_strName = "一号通道";
        // The host saves what its pages hold before it runs the road.
        ASSERT_EQ(data.SaveData((work / data.GetDataFileName()).c_str()), 1);
        ASSERT_EQ(RunJiSuanRoad(calc), 1);

        // The item's lining data names the same drawings and report.
        CTunnelLiningData item;
        item.SetFileName("&KV_0003");
        ASSERT_EQ(item.m_nJtNum, 11);
        for (int k = 0; k < 11; ++k) {
            EXPECT_TRUE(work.Exists(item.GetDxfFileName(k))) << item.GetDxfFileName(k);
            if (k < 10) {
                EXPECT_EQ(data.GetJtFileName(k), item.GetDxfFileName(k));
            }
            if (!python.empty()) {
                EXPECT_TRUE(kv::test::EzdxfRecoverPasses(python, work / item.GetDxfFileName(k)))
                    << item.GetDxfFileName(k);
            }
        }
        EXPECT_EQ(data.GetJssFileName(0), "&KV_0003.RTF");
        EXPECT_EQ(item.GetRtfFileName(0), data.GetJssFileName(0));
        EXPECT_TRUE(work.Exists("&KV_0003.RTF"));
        for (const char* name : {"Prompt.txt", "ChenQiTemp.txt", "CheQiDataTemp0.CHQ", "CheQiDataTemp1.CHQ",
                                 "CheQiDataTemp2.CHQ", "&KV_0003_CHENQI_CHENQI.DAT", "&KV_0003_CHENQI_CHENQI.RES"})
            EXPECT_TRUE(work.Exists(name)) << name;

        CChenQiResult back;
        back.m_pChenQi = &data;
        ASSERT_EQ(back.LoadData((work / data.GetResFileName()).c_str()), 1);
        ASSERT_EQ(back.m_Parts.size(), 3u);
        EXPECT_EQ(back.m_Parts[0].m_szGangJin[0], result.m_Parts[0].m_szGangJin[0]);
        EXPECT_FLOAT_EQ(back.m_Parts[1].m_fAsOut, result.m_Parts[1].m_fAsOut);
    }
}

// A section the size check refuses stops the road at the check: its message
// is shown once, and no file is written.
TEST(ShelterRoad, ASizeErrorStopsAtTheCheckWithOneMessage) {
    Road road;
    auto& [work, messages, errors, data, result, calc] = road;
    data.m_CanShu.R = 3000;  // the outer crown misses the outer wall line
    EXPECT_EQ(RunJiSuanRoad(calc), 0);
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(errors.lines[0].code, 301);
    EXPECT_EQ(errors.lines[0].text, "注意：\n    尺寸数据错误：顶拱与侧边无交点\n    请加大外拱半径或减小净宽！");
    EXPECT_EQ(work.List(), "");
}

// A section whose run diverges (a 1 mm crown on rock resisting with 1e6) leaves
// node values that are no numbers: the calculation fails naming the first
// combination that diverged, and nothing of it is written as a result, a
// drawing or a report — the earlier run's report and summary stay as they were.
TEST(ShelterRoad, ARunThatDivergesFailsAndWritesNoResultOrReport) {
    const struct {
        bool zuHe[3];
        const char* failed;
    } cases[] = {{{true, true, true}, "平时"}, {{false, false, true}, "常武"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.failed);
        Road road;
        auto& [work, messages, errors, data, result, calc] = road;
        data.m_CanShu.nType = 3;
        data.m_CanShu.tc = 1;
        data.m_CanShu.kTop = data.m_CanShu.kSide = data.m_CanShu.kBottom = 1e6f;
        data.m_fAs = 0;  // inside the 1 mm crown
        for (int c = 0; c < 3; ++c) data.m_bZuHe[c] = k.zuHe[c] ? 1 : 0;
        work.Write("&KV_0003.RTF", "{\\rtf1 earlier}");
        work.Write("Prompt.txt", "{\\rtf1 earlier}");

        EXPECT_EQ(RunJiSuanRoad(calc), 0);
        EXPECT_TRUE(errors.Has(301, std::string("注意：\n    ") + k.failed + "组合的衬砌计算失败，计算中止！"));
        EXPECT_FALSE(errors.Has(1, "\n计算结束！\n"));
        EXPECT_TRUE(messages.shown().empty());  // no result file was tried
        EXPECT_TRUE(result.m_Parts.empty());
        EXPECT_EQ(work.Read("&KV_0003.RTF"), "{\\rtf1 earlier}");
        EXPECT_EQ(work.Read("Prompt.txt"), "{\\rtf1 earlier}");
        EXPECT_FALSE(work.Exists(data.GetResFileName()));
        for (int j = 0; j < 11; ++j) EXPECT_FALSE(work.Exists(data.GetJtFileName(j))) << j;
    }
}

}  // namespace
