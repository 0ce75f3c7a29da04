// The shelter run: the lining object filled per load combination, the engine
// hooks over the archive, and the run's files, refusals and failures.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/globals.h"
#include "lining/sections/tunnel_lining_data.h"
#include "lining/shelter/shelter_calc.h"
#include "lining/shelter/shelter_data.h"
#include "lining/shelter/shelter_hooks.h"
#include "lining/shelter/shelter_result.h"
#include "platform/textfile.h"
#include "support/edition_guard.h"
#include "support/error_lines.h"
#include "support/message_recorder.h"
#include "support/work_folder.h"

namespace {

constexpr double kDegree = 180 / 3.14159265358979;

// A calculation bound to its own data and archive, as the shell binds them.
struct Bound {
    Bound() {
        result.m_pChenQi = &data;
        calc.m_pData = &data;
        calc.m_pResult = &result;
    }
    CChenQiData data;
    CChenQiResult result;
    CChenQiJiSuan calc;
};

TEST(ShelterFill, DefaultsGiveTheOpenArchOnItsSupports) {
    Bound b;
    CTunnelLiningData o;
    // T = static top + backfill (+ the equivalent top load of 核爆 or 常武); S and B likewise.
    const struct {
        int c;
        float T, S, B, E;
    } cases[] = {{0, 52, 40, 40, 23000}, {1, 122, 110, 110, 27600}, {2, 102, 90, 90, 27600}};
    for (const auto& k : cases) {
        ASSERT_EQ(b.calc.FillTunnelData(&b.data, &o, k.c), 1);
        EXPECT_EQ(o.m_nJieMianType, 2);
        const CJmYuanGongZhiQiangWuDiBan& j = o.m_JmYuanGongZhiQiangWuDiBan;
        EXPECT_EQ(j.m_nZhiZuoSym, 1);
        EXPECT_FLOAT_EQ(j.m_fBanKuaKuan, 3.2f);               // (6000 + 400) / 2 mm
        EXPECT_NEAR(j.m_fCeQiangGaoDu, 5.2036f, 1e-4);        // centre-line springing above the foot
        EXPECT_FLOAT_EQ(j.m_fCeQiangHouDu, 0.4f);
        EXPECT_NEAR(j.m_fDingGongBanJiao, 62.62f, 0.01f);     // from the centre-line crown circle
        EXPECT_NEAR(j.m_fGongJiaoHouDu, 0.5405f, 1e-4);
        EXPECT_FLOAT_EQ(j.m_fGongDingHouDu, 0.3f);
        EXPECT_EQ(j.m_nZhiZuoLeiXing, 0);
        EXPECT_FLOAT_EQ(j.m_fZhiZuoK, 500.0f);
        const CHeZaiCanShu& q = o.m_HeZaiCanShu;
        for (float v : {q.m_fDingCe, q.m_fDingZhong, q.m_fDingYou}) EXPECT_FLOAT_EQ(v, k.T) << k.c;
        for (float v : {q.m_fCeShang, q.m_fCeXia, q.m_fYouShang, q.m_fYouXia}) EXPECT_FLOAT_EQ(v, k.S) << k.c;
        for (float v : {q.m_fDiCe, q.m_fDiZhong, q.m_fDiYou}) EXPECT_FLOAT_EQ(v, k.B) << k.c;
        EXPECT_FLOAT_EQ(j.m_fE, k.E);
        EXPECT_FLOAT_EQ(j.m_fMoHuiHeZai, 0.5f);
        EXPECT_EQ(o.m_nZuHeIndex, k.c + 1);
        EXPECT_EQ(o.m_bHeBao, k.c == 0 ? 0 : 1);
        EXPECT_EQ(o.m_nFenDuanShu, 10);
        EXPECT_EQ(o.m_bXiangXi, 0);
        EXPECT_EQ(o.m_pChenQiResult, &b.result);
        ASSERT_NE(o.GetShelter(), nullptr);
        EXPECT_EQ(o.m_JiBen.m_nGuiFan, 1);
        EXPECT_EQ(o.m_PeiJin.m_bLieFeng, 0);
        EXPECT_EQ(o.m_PeiJin.m_nHunNingTu, 30);
        EXPECT_FLOAT_EQ(o.m_HeZaiCanShu.m_fFanWeiJiao, 45.0f);
        EXPECT_FLOAT_EQ(o.m_HeZaiCanShu.m_fNeiShuiTou, 0.0f);
        EXPECT_EQ(o.m_HeZaiZuHe.m_Items[4].m_bJiSuan, 0);
        EXPECT_EQ(o.m_HeZaiZuHe.m_Items[1].m_bJiSuan, 1);
        EXPECT_FLOAT_EQ(o.m_HeZaiZuHe.m_Items[1].m_fFenXiang, 1.0f);
    }
}

TEST(ShelterFill, KindsWithFloorInvertAndCurvedWalls) {
    // Kind 1: the floor's centre line lies tb/2 below the inner foot.
    Bound b;
    CTunnelLiningData o;
    b.data.m_CanShu.nType = 1;
    ASSERT_EQ(b.calc.FillTunnelData(&b.data, &o, 0), 1);
    EXPECT_EQ(o.m_nJieMianType, 3);
    const CJmYuanGongZhiQiang& t3 = o.m_JmYuanGongZhiQiang;
    EXPECT_FLOAT_EQ(t3.m_fDiBanBanKuan, 3.2f);
    EXPECT_FLOAT_EQ(t3.m_fDiBanHouDu, 0.4f);
    EXPECT_NEAR(t3.m_fCeQiangGaoDu, 5.4036f, 1e-4);
    EXPECT_NEAR(t3.m_fDingGongBanJiao, 62.62f, 0.01f);

    // Kind 2: the inner invert through (±3000, 0) and (0, -500) has its centre at
    // (0, 8750) and radius 9250; the centre line (radius 9450) meets the wall axis
    // x = -3200 at y = 8750 - √(9450² - 3200²) = -141.71.
    b.data.m_CanShu.nType = 2;
    ASSERT_EQ(b.calc.FillTunnelData(&b.data, &o, 0), 1);
    EXPECT_EQ(o.m_nJieMianType, 5);
    const CJmYuanGongZhiQiangDiGong& t5 = o.m_JmYuanGongZhiQiangDiGong;
    EXPECT_FLOAT_EQ(t5.m_fDiGongBanKuan, 3.2f);
    EXPECT_NEAR(t5.m_fDiGongBanJiao, std::asin(3200.0 / 9450.0) * kDegree, 0.01);
    EXPECT_NEAR(t5.m_fCeQiangGaoDu, (5203.6 + 141.71) / 1000, 1e-4);
    EXPECT_FLOAT_EQ(t5.m_fDiGongHouDu, 0.4f);

    // Kind 3: the crown (centre (0, 3750), centre-line radius 3400) touches the
    // side arch (centre (3000, 2500), radius 6650) from inside at (-3138.46,
    // 5057.69); the side arch meets the invert (centre (0, 8750), radius 9450) at
    // (-3085.07, -182.24).
    b.data.m_CanShu.nType = 3;
    ASSERT_EQ(b.calc.FillTunnelData(&b.data, &o, 0), 1);
    EXPECT_EQ(o.m_nJieMianType, 14);
    const CJmQuQiang& t14 = o.m_JmQuQiang;
    EXPECT_NEAR(t14.m_fDiGongR, 9.45f, 1e-4);
    EXPECT_NEAR(t14.m_fCeGongR, 6.65f, 1e-4);
    EXPECT_NEAR(t14.m_fDiGongBanJiao, std::asin(3085.07 / 9450.0) * kDegree, 0.01);
    EXPECT_NEAR(t14.m_fCeGongH1, (2500 + 182.24) / 1000, 1e-4);
    EXPECT_NEAR(t14.m_fCeGongH2, (5057.69 - 2500) / 1000, 1e-4);
    EXPECT_NEAR(t14.m_fDingGongBanJiao, std::atan2(3138.46, 5057.69 - 3750) * kDegree, 0.01);
    EXPECT_FLOAT_EQ(t14.m_fCeGongHouDu, 0.3f);
    EXPECT_FLOAT_EQ(t14.m_fGongDingHouDu, 0.3f);
}

TEST(ShelterFill, AFlatInvertBecomesAnArcOfATwentiethOfADegree) {
    Bound b;
    b.data.m_CanShu.nType = 3;
    b.data.m_CanShu.fi = 0;
    CTunnelLiningData o;
    ASSERT_EQ(b.calc.FillTunnelData(&b.data, &o, 0), 1);
    float xt, yt, xb, yb;
    ASSERT_EQ(b.data.GetPartGeometry(1, &xt, &yt, &xb, &yb), 1);
    EXPECT_NEAR(o.m_JmQuQiang.m_fDiGongR, std::fabs(xb) / std::sin(0.05 / kDegree) / 1000, 1e-3);
    EXPECT_NEAR(o.m_JmQuQiang.m_fDiGongBanJiao, 0.05, 1e-3);
}

TEST(ShelterFill, SwitchesAndFactorsOfTheCombination) {
    Bound b;
    CChenQiData& d = b.data;
    // 平时 never takes an equivalent load, even when the file switches it on.
    for (int k : {6, 7, 8}) d.ZuHe(0, k) = {1, 2.0f};
    d.ZuHe(0, 4).nFlag = 0;  // no self weight in 平时
    d.ZuHe(1, 3).fXiShu = 2.0f;  // backfill doubled in 核爆
    d.ZuHe(1, 1).nFlag = 0;      // no static side pressure in 核爆
    d.ZuHe(1, 5) = {0, 1.3f};
    d.m_CanShu.nZhiZuo = 0;      // hinged: the coefficient still goes with it
    d.m_CanShu.kBottom = 321;
    CTunnelLiningData o;
    ASSERT_EQ(b.calc.FillTunnelData(&d, &o, 0), 1);
    EXPECT_FLOAT_EQ(o.m_HeZaiCanShu.m_fDingZhong, 52.0f);
    EXPECT_FLOAT_EQ(o.m_HeZaiCanShu.m_fCeXia, 40.0f);
    EXPECT_EQ(o.m_HeZaiCanShu.m_bZiZhong, 0);
    EXPECT_EQ(o.m_HeZaiZuHe.m_Items[0].m_bJiSuan, 0);
    EXPECT_FLOAT_EQ(o.m_JmYuanGongZhiQiangWuDiBan.m_fZhiZuoK, 321.0f);
    ASSERT_EQ(b.calc.FillTunnelData(&d, &o, 1), 1);
    EXPECT_FLOAT_EQ(o.m_HeZaiCanShu.m_fDingZhong, 40 + 2 * 12 + 70);
    EXPECT_FLOAT_EQ(o.m_HeZaiCanShu.m_fCeXia, 70.0f);
    EXPECT_EQ(o.m_HeZaiCanShu.m_bZiZhong, 1);
    EXPECT_EQ(o.m_HeZaiZuHe.m_Items[0].m_bJiSuan, 1);
    EXPECT_EQ(o.m_HeZaiZuHe.m_Items[5].m_bJiSuan, 0);
    EXPECT_FLOAT_EQ(o.m_HeZaiZuHe.m_Items[5].m_fFenXiang, 1.3f);
}

TEST(ShelterFill, RefusalsLeaveTheObjectAsItWas) {
    Bound b;
    CTunnelLiningData o;
    b.data.m_CanShu.nType = 4;
    EXPECT_EQ(b.calc.FillTunnelData(&b.data, &o, 0), 0);
    b.data.m_CanShu.nType = 0;
    EXPECT_EQ(b.calc.FillTunnelData(&b.data, &o, 3), 0);
    EXPECT_EQ(b.calc.FillTunnelData(nullptr, &o, 0), 0);
    EXPECT_EQ(b.calc.FillTunnelData(&b.data, nullptr, 0), 0);
    // The open section's foot must be one the engine can hold: any other kind
    // leaves its system without end conditions (a singular matrix, warned about
    // only, and forces reported as a finished calculation).
    for (const int support : {-1, 3, 5}) {
        b.data.m_CanShu.nZhiZuo = support;
        EXPECT_EQ(b.calc.FillTunnelData(&b.data, &o, 0), 0) << support;
    }
    EXPECT_EQ(o.m_nJieMianType, 3);
    EXPECT_EQ(o.m_nZuHeIndex, 0);
    EXPECT_EQ(o.GetShelter(), nullptr);
    // Sections on a floor or invert have no feet: the field is not looked at.
    b.data.m_CanShu.nType = 1;
    EXPECT_EQ(b.calc.FillTunnelData(&b.data, &o, 0), 1);
}

// ---- the hooks the engine writes through -------------------------------------

TEST(ShelterHooks, NodeValuesShearAndIterationsLandInTheArchive) {
    Bound b;
    b.data.m_nFenDuan = 2;
    b.result.SetParts();
    CChenQiShelter hooks(&b.result);
    hooks.SetValue(1, 2, 2, 1, 7.5f);
    hooks.SetValue(1, 2, 2, 3, 9.0f);   // no node 3: dropped
    hooks.SetValue(3, 0, 0, 0, 9.0f);   // no part 3
    hooks.SetValue(0, 10, 0, 0, 9.0f);  // no quantity 10
    hooks.SetValue(0, 0, 3, 0, 9.0f);   // no slot 3
    EXPECT_FLOAT_EQ(b.result.m_Parts[1].Values(2, 2)[1], 7.5f);
    EXPECT_FLOAT_EQ(b.result.m_Parts[1].Values(2, 1)[1], 0.0f);
    hooks.ShearTooSmall(2);
    EXPECT_EQ(b.result.m_Parts[2].m_nFlag[3], 0);
    EXPECT_EQ(b.result.m_Parts[1].m_nFlag[3], 1);
    hooks.SetShouLian(1, 0, 7);
    EXPECT_EQ(b.result.m_nDieDai[1], 7);
    EXPECT_EQ(b.result.m_bShouLian[1], 0);
    EXPECT_EQ(b.result.m_bShouLian[0], 1);

    float t = -1;
    EXPECT_EQ(hooks.GetHouDu(0, 0, &t), 1);
    EXPECT_NEAR(t, 540.5f, 0.1f);
    EXPECT_EQ(hooks.CrownByArcs(), 1);
    b.data.m_bZhengQi = 1;
    EXPECT_EQ(hooks.ZhengQi(), 1);
    b.data.m_CanShu.nType = 3;
    EXPECT_EQ(hooks.CrownByArcs(), 0);
}

TEST(ShelterHooks, TheEngineWritesAFilledCombinationsRowsIntoTheArchive) {
    kv::test::MessageRecorder messages;
    Bound b;
    b.data.m_CanShu.nType = 1;
    b.result.SetParts();
    CTunnelLiningData o;
    ASSERT_EQ(b.calc.FillTunnelData(&b.data, &o, 1), 1);
    CJieMianBase* section = o.GetCurJieMian();
    section->m_nShuChuBuWei = 2;
    // Two floor nodes: N, Q, M, u, v, φ (m, rad).
    const double nodes[12] = {-300, 20, 40, 0.001, 0.002, 0.01, -280, 10, 30, 0.0005, -0.001, 0};
    std::FILE* report = std::tmpfile();
    section->OutputPart(1, nodes, 500, 0.4f, 0.4f, report);
    std::fclose(report);
    const CChenQiResultPart& floor = b.result.m_Parts[2];
    EXPECT_FLOAT_EQ(floor.Values(0, 1)[0], -300.0f);
    EXPECT_FLOAT_EQ(floor.Values(2, 1)[1], 30.0f);
    EXPECT_FLOAT_EQ(floor.Values(4, 1)[0], 2.0f);      // mm
    EXPECT_FLOAT_EQ(floor.Values(6, 1)[0], 1000.0f);   // k·v
    EXPECT_GT(floor.Values(8, 1)[0], 0.0f);            // the node was designed
    EXPECT_FLOAT_EQ(floor.Values(7, 1)[0], floor.Values(8, 1)[0]);  // symmetric bars
    EXPECT_FLOAT_EQ(floor.Values(0, 0)[0], 0.0f);      // 平时 untouched
    EXPECT_FLOAT_EQ(b.result.m_Parts[0].Values(0, 1)[0], 0.0f);
}

// ---- the run -------------------------------------------------------------------

TEST(ShelterRun, OnlyChangWuRunsOneCombination) {
    kv::test::WorkFolder work;
    kv::test::MessageRecorder messages;
    kv::test::ErrorLines lines;
    Bound b;
    b.data.m_CanShu.nType = 1;
    b.data.m_bZuHe[0] = b.data.m_bZuHe[1] = 0;
    kv::test::EditionGuard edition(2010);
    ASSERT_EQ(b.calc.JiSuan(), 1);
    EXPECT_EQ(G_guifan, 2010);  // the lining designed under its own code and gave the user's edition back
    EXPECT_TRUE(lines.Has(1, "\n计算结束！\n"));
    EXPECT_TRUE(work.Exists("ChenQiTemp.txt"));
    EXPECT_FALSE(work.Exists("CheQiDataTemp0.CHQ"));
    EXPECT_FALSE(work.Exists("CheQiDataTemp1.CHQ"));
    ASSERT_TRUE(work.Exists("CheQiDataTemp2.CHQ"));
    CTunnelLiningData saved;
    ASSERT_EQ(saved.LoadData((work / "CheQiDataTemp2.CHQ").c_str()), 1);
    EXPECT_EQ(saved.m_nJieMianType, 3);
    EXPECT_FLOAT_EQ(saved.m_JmYuanGongZhiQiang.m_fE, 27600.0f);
    EXPECT_FLOAT_EQ(saved.m_HeZaiCanShu.m_fDingZhong, 102.0f);
    // Only the 常武 slot holds results, with its iteration outcome.
    ASSERT_EQ(b.result.m_Parts.size(), 3u);
    for (const CChenQiResultPart& part : b.result.m_Parts) {
        ASSERT_EQ(part.Values(0, 2).size(), 11u);
        EXPECT_LT(part.Values(0, 2)[0], 0.0f);  // every part in compression
        EXPECT_GT(part.Values(8, 2)[0], 0.0f);
        for (int c : {0, 1}) EXPECT_EQ(part.Values(0, c)[0], 0.0f);
    }
    EXPECT_GT(b.result.m_nDieDai[2], 0);
    EXPECT_EQ(b.result.m_nDieDai[0], 0);
    EXPECT_EQ(b.result.m_nDieDai[1], 0);
    EXPECT_EQ(b.result.m_Parts[2].m_nCtrlZuHe[1], 2);
}

// The engine reports and each combination's engine data are the run's own
// notes, read by nothing after it: one that cannot be put in place (a full
// disk) leaves the results as they were calculated, and is named in a warning
// line, since the folder then holds an earlier run's under its name.
TEST(ShelterRun, ANoteOfTheRunThatCannotBeWrittenIsNamedAndTheResultsStay) {
    const auto run = [](const std::string& failing, std::vector<std::string>* told) {
        kv::test::WorkFolder work;
        kv::test::MessageRecorder messages;
        kv::test::ErrorLines lines;
        auto b = std::make_unique<Bound>();
        b->data.m_CanShu.nType = 1;
        b->data.m_bZuHe[0] = 0;
        {
            const kv::platform::WriteFailureForTesting full(0, ENOSPC, failing);
            EXPECT_EQ(b->calc.JiSuan(), 1) << failing;
        }
        EXPECT_TRUE(messages.shown().empty()) << failing;
        if (told)
            for (const kv::err::Line& line : lines.lines)
                if (line.text.find("不能") != std::string::npos)
                    told->push_back(std::to_string(line.code) + " " + line.text.substr(0, line.text.find('\n')));
        return b;
    };
    const auto written = run("none", nullptr);
    for (const std::string name : {"ChenQiTemp.txt", "CheQiDataTemp1.CHQ", "CheQiDataTemp2.CHQ"}) {
        SCOPED_TRACE(name);
        std::vector<std::string> told;
        const auto unwritten = run(name, &told);
        // The work folder is gone with the run: its path ends the line.
        EXPECT_EQ(told.size(), 1u);
        for (const std::string& line : told) {
            EXPECT_EQ(line.rfind(std::to_string(kv::err::kWarning) + " 不能写入文件 : /", 0), 0u) << line;
            EXPECT_TRUE(line.ends_with("/" + name)) << line;
        }
        ASSERT_EQ(unwritten->result.m_Parts.size(), written->result.m_Parts.size());
        for (std::size_t p = 0; p < written->result.m_Parts.size(); ++p)
            for (int c : {1, 2}) EXPECT_EQ(unwritten->result.m_Parts[p].Values(0, c), written->result.m_Parts[p].Values(0, c));
    }
}

// A size error or no combination: a message, no file, the archive as it was.
TEST(ShelterRun, RefusedBeforeAnythingIsWritten) {
    const struct {
        const char* what;
        void (*set)(CChenQiData&);
        const char* message;
    } cases[] = {
        {"no combination", [](CChenQiData& d) { d.m_bZuHe[0] = d.m_bZuHe[1] = d.m_bZuHe[2] = 0; },
         "注意：\n    计算数据错误，至少选择一种荷载组合进行计算！"},
        {"crown too small", [](CChenQiData& d) { d.m_CanShu.R = 3000; },
         "注意：\n    尺寸数据错误：顶拱与侧边无交点\n    请加大外拱半径或减小净宽！"},
    };
    for (const auto& k : cases) {
        kv::test::WorkFolder work;
        kv::test::ErrorLines lines;
        Bound b;
        k.set(b.data);
        b.result.m_Parts.resize(1);
        b.result.m_Parts[0].m_szName = "earlier";
        EXPECT_EQ(b.calc.JiSuan(), 0) << k.what;
        EXPECT_TRUE(lines.Has(301, k.message)) << k.what;
        EXPECT_EQ(work.List(), "") << k.what;
        ASSERT_EQ(b.result.m_Parts.size(), 1u) << k.what;
        EXPECT_EQ(b.result.m_Parts[0].m_szName, "earlier") << k.what;
    }
}

TEST(ShelterRun, AReportThatCannotBeMadeLeavesAnEmptyArchive) {
    kv::test::WorkFolder work;
    kv::test::ErrorLines lines;
    G_strWorkPath = work / "missing/";
    Bound b;
    b.data.m_CanShu.nType = 1;
    EXPECT_EQ(b.calc.JiSuan(), 0);
    EXPECT_TRUE(b.result.m_Parts.empty());
    EXPECT_FALSE(lines.Has(1, "\n计算结束！\n"));
}

// A combination whose engine run fails ends the calculation as a failure: its
// message names it, later combinations are not run and no result is left.
TEST(ShelterRun, AFailingCombinationStopsTheRun) {
    kv::test::WorkFolder work;
    kv::test::MessageRecorder messages;
    kv::test::ErrorLines lines;
    Bound b;
    // A 1 mm crown on rock resisting with 10⁶ MN/m³, each inside its range: the
    // engine's iteration diverges and its forces are no numbers.
    b.data.m_CanShu.nType = 3;
    b.data.m_CanShu.tc = 1;
    b.data.m_CanShu.kTop = b.data.m_CanShu.kSide = b.data.m_CanShu.kBottom = 1e6f;
    b.data.m_fAs = 0;
    EXPECT_EQ(b.calc.JiSuan(), 0);
    EXPECT_TRUE(lines.Has(301, "注意：\n    平时组合的衬砌计算失败，计算中止！"));
    EXPECT_FALSE(lines.Has(1, "\n计算结束！\n"));
    EXPECT_TRUE(b.result.m_Parts.empty());
    EXPECT_TRUE(work.Exists("CheQiDataTemp0.CHQ"));
    EXPECT_FALSE(work.Exists("CheQiDataTemp1.CHQ"));
}

// A run on a segment count the data and result files cannot hold is refused
// before the archive is touched: a negative count would size its arrays below
// zero, and any other would leave files that do not read back.
TEST(ShelterRun, RefusesASegmentCountTheFilesCannotHold) {
    for (const int n : {-3, 0, 1, 101, 200}) {
        kv::test::WorkFolder work;
        kv::test::MessageRecorder messages;
        kv::test::ErrorLines lines;
        Bound b;
        b.data.m_nFenDuan = n;
        EXPECT_EQ(b.calc.JiSuan(), 0) << n;
        EXPECT_TRUE(lines.Has(301, "注意：\n    计算数据错误：计算分段数 " + std::to_string(n) +
                                       (n < 2 ? " 不能小于 2" : " 不能超过 100")))
            << n;
        EXPECT_TRUE(b.result.m_Parts.empty()) << n;
        EXPECT_FALSE(work.Exists("CheQiDataTemp0.CHQ")) << n;
    }
    for (const int n : {2, 100}) {
        CChenQiData data;
        data.m_nFenDuan = n;
        CChenQiJiSuan calc;
        calc.m_pData = &data;
        EXPECT_EQ(calc.CheckData(), 1) << n;
    }
}

// Sizes and diagram scales beyond the lining's range table are refused, by
// field, value and bound, before the archive is touched: a span of 1e8 mm put
// the sketch's load diagrams at some four million arrow lines, and a scale of
// 0.001 did the same to the defaults. Only the rows a kind shows are looked at.
TEST(ShelterRun, RefusesSizesAndScalesTheGridsWouldNotTake) {
    const float nan = std::nanf("");
    struct Case {
        int kind;
        float CChenQiCanShu::*size;  // null: the scale of diagram `diagram`
        int diagram;
        float value;
        const char* message;
    } refused[] = {
        {1, &CChenQiCanShu::L, 0, 1e8f, "净宽 100000000 mm 不能超过 100000 mm"},
        {1, &CChenQiCanShu::L, 0, 0.5f, "净宽 0.5 mm 不能小于 1 mm"},
        {0, &CChenQiCanShu::L, 0, nan, "净宽 nan 不是一个数"},
        {1, &CChenQiCanShu::H, 0, 2e6f, "侧墙净高 2000000 mm 不能超过 100000 mm"},
        {3, &CChenQiCanShu::H, 0, 0, "侧拱净高 0 mm 不能小于 1 mm"},
        {1, &CChenQiCanShu::f, 0, -1, "顶拱内矢高 -1 mm 不能小于 0 mm"},
        {3, &CChenQiCanShu::fs, 0, 2e6f, "侧墙拱内矢高 2000000 mm 不能超过 100000 mm"},
        {2, &CChenQiCanShu::fi, 0, -5, "仰拱内矢高 -5 mm 不能小于 0 mm"},
        {0, &CChenQiCanShu::R, 0, 1e7f, "顶拱外半径 10000000 mm 不能超过 100000 mm"},
        {1, &CChenQiCanShu::tc, 0, 0, "拱顶厚 0 mm 不能小于 1 mm"},
        {3, &CChenQiCanShu::tc, 0, 0, "顶拱及侧墙拱厚 0 mm 不能小于 1 mm"},
        {0, &CChenQiCanShu::tw, 0, 1e7f, "侧墙厚 10000000 mm 不能超过 5000 mm"},
        {1, &CChenQiCanShu::tb, 0, 0, "底板厚 0 mm 不能小于 1 mm"},
        {2, &CChenQiCanShu::tb, 0, 0, "仰拱厚 0 mm 不能小于 1 mm"},
        {1, nullptr, 0, 0.001f, "尺寸荷载简图的简图比例 0.001 不能小于 10"},
        {2, nullptr, 4, 2e6f, "弯矩图的简图比例 2000000 不能超过 1000000"},
        {3, nullptr, 9, nan, "计算配筋简图的简图比例 nan 不是一个数"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.message);
        kv::test::WorkFolder work;
        kv::test::MessageRecorder messages;
        kv::test::ErrorLines lines;
        Bound b;
        b.data.m_CanShu.nType = c.kind;
        if (c.size) b.data.m_CanShu.*c.size = c.value;
        else b.data.m_fBiLi[c.diagram] = c.value;
        EXPECT_EQ(b.calc.JiSuan(), 0);
        EXPECT_TRUE(lines.Has(301, std::string("注意：\n    计算数据错误：") + c.message));
        EXPECT_TRUE(b.result.m_Parts.empty());
        EXPECT_FALSE(work.Exists("CheQiDataTemp0.CHQ"));
    }
    // The limits themselves, and rows the kind does not show, pass.
    struct Kept {
        int kind;
        float CChenQiCanShu::*size;
        int diagram;
        float value;
    } kept[] = {{3, &CChenQiCanShu::f, 0, 0},          {0, &CChenQiCanShu::tb, 0, 0}, {3, &CChenQiCanShu::tw, 0, 0},
                {1, &CChenQiCanShu::fs, 0, -1},        {1, &CChenQiCanShu::fi, 0, 2e6f}, {3, &CChenQiCanShu::R, 0, 1e7f},
                {1, nullptr, 0, 10},                   {1, nullptr, 9, 1e6f}};
    for (const Kept& c : kept) {
        kv::test::ErrorLines lines;
        Bound b;
        b.data.m_CanShu.nType = c.kind;
        if (c.size) b.data.m_CanShu.*c.size = c.value;
        else b.data.m_fBiLi[c.diagram] = c.value;
        EXPECT_EQ(b.calc.CheckData(), 1) << c.kind << " " << c.value;
    }
}

// Bars at or past the mid-depth of the thinnest part the kind has, named with
// that part, and a concrete grade no cell offers, are refused before the run;
// a part the kind does not have does not count.
TEST(ShelterRun, ACoverAtHalfTheThinnestPartOrAGradeNoCellOffersIsRefused) {
    struct Case {
        int kind;
        float CChenQiCanShu::*part;  // made thinner than the others, or null
        float thickness;
        float as;
        int grade;
        const char* refusal;  // "" when the run may go on
    } cases[] = {
        {0, nullptr, 0, 150, 30, "as(mm) = 150 应小于拱顶厚的一半 150, 不能计算 !"},
        {1, &CChenQiCanShu::tw, 260, 130, 30, "as(mm) = 130 应小于侧墙厚的一半 130, 不能计算 !"},
        {1, &CChenQiCanShu::tb, 250, 125, 30, "as(mm) = 125 应小于底板厚的一半 125, 不能计算 !"},
        {2, &CChenQiCanShu::tb, 250, 125, 30, "as(mm) = 125 应小于仰拱厚的一半 125, 不能计算 !"},
        {3, nullptr, 0, 150, 30, "as(mm) = 150 应小于顶拱及侧墙拱厚的一半 150, 不能计算 !"},
        {2, nullptr, 0, 149, 30, ""},
        {0, &CChenQiCanShu::tb, 100, 100, 30, ""},  // no floor
        {3, &CChenQiCanShu::tw, 100, 100, 30, ""},  // no straight wall
        // An outer radius below the inner face's plus the crown's thickness
        // thins the crown towards its feet, where it is designed as it is.
        {0, &CChenQiCanShu::R, 3450, 140, 30,
         "as(mm) = 140 应小于顶拱最薄处厚 227.5 (顶拱外半径 3450 mm)的一半 113.75, 不能计算 !"},
        {2, &CChenQiCanShu::R, 3500, 140, 30,
         "as(mm) = 140 应小于顶拱最薄处厚 265.4 (顶拱外半径 3500 mm)的一半 132.7, 不能计算 !"},
        {1, &CChenQiCanShu::R, 3450, 113, 30, ""},
        {1, nullptr, 0, 35, 100, "混凝土强度等级 100 不能超过 80"},
        {1, nullptr, 0, 35, 10, "混凝土强度等级 10 不能小于 15"},
        {1, nullptr, 0, 35, 17, "混凝土强度等级无效 : 17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        kv::test::WorkFolder work;
        kv::test::MessageRecorder messages;
        kv::test::ErrorLines lines;
        Bound b;
        b.data.m_CanShu.nType = c.kind;
        if (c.part) b.data.m_CanShu.*c.part = c.thickness;
        b.data.m_fAs = c.as;
        b.data.m_nHunNingTu = c.grade;
        if (*c.refusal) {
            EXPECT_EQ(b.calc.JiSuan(), 0);
            EXPECT_TRUE(lines.Has(301, std::string("注意：\n    计算数据错误：") + c.refusal));
            EXPECT_FALSE(work.Exists("CheQiDataTemp0.CHQ"));
        } else {
            EXPECT_EQ(b.data.RangeCheck().message(), "");
        }
    }
}

// Every kind's defaults run to an archive of three parts, each combination with
// its iteration outcome.
TEST(ShelterRun, EveryKindRuns) {
    for (int kind = 0; kind < 4; ++kind) {
        kv::test::WorkFolder work;
        kv::test::MessageRecorder messages;
        kv::test::ErrorLines lines;
        Bound b;
        b.data.m_CanShu.nType = kind;
        CTunnelLiningData probe;
        ASSERT_EQ(b.calc.FillTunnelData(&b.data, &probe, 0), 1);
        ASSERT_NE(probe.GetCurJieMian(), nullptr) << kind;
        EXPECT_EQ(b.calc.JiSuan(), 1) << kind;
        ASSERT_EQ(b.result.m_Parts.size(), 3u) << kind;
        for (int c = 0; c < 3; ++c) {
            EXPECT_GT(b.result.m_nDieDai[c], 0) << kind << "/" << c;
            // The curved wall's 核爆 combination keeps flipping a flag at the
            // threshold until the trial limit: filed as not converged.
            const bool cycles = kind == 3 && c == 1;
            EXPECT_EQ(b.result.m_bShouLian[c], cycles ? 0 : 1) << kind << "/" << c;
            if (cycles) {
                EXPECT_EQ(b.result.m_nDieDai[c], b.data.m_nMaxDieDai);
            }
            if (kind == 0) {
                // The open section files its support as point 0 of part 2; a
                // hinged foot carries no moment, the wall's top does.
                EXPECT_NE(b.result.m_Parts[2].Values(0, c)[0], 0.0f) << kind << "/" << c;
                EXPECT_NE(b.result.m_Parts[1].Values(2, c).back(), 0.0f) << kind << "/" << c;
            } else {
                EXPECT_NE(b.result.m_Parts[1].Values(2, c)[0], 0.0f) << kind << "/" << c;
            }
        }
        for (const CChenQiResultPart& part : b.result.m_Parts)
            for (int g = 0; g < 3; ++g) EXPECT_FALSE(part.m_szGangJin[g].empty()) << kind << "/" << g;
    }
}

// A section kind or wall foot that no section type takes is refused by the
// check, by field and value, before any combination is filled: no data file of
// one is written and no result is left.
TEST(ShelterRun, AKindOrFootNoSectionTakesIsRefusedBeforeTheRun) {
    const struct {
        int kind, foot;
        const char* refusal;
    } cases[] = {{4, 0, "衬砌断面类型 4 不能超过 3"}, {0, 3, "侧墙底支座类型 3 不能超过 2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        kv::test::WorkFolder work;
        kv::test::MessageRecorder messages;
        kv::test::ErrorLines lines;
        Bound b;
        b.data.m_CanShu.nType = c.kind;
        b.data.m_CanShu.nZhiZuo = c.foot;
        EXPECT_EQ(b.calc.JiSuan(), 0);
        EXPECT_TRUE(lines.Has(301, std::string("注意：\n    计算数据错误：") + c.refusal));
        EXPECT_TRUE(b.result.m_Parts.empty());
        EXPECT_FALSE(work.Exists("CheQiDataTemp0.CHQ"));
    }
}

// The result file of a run with only 核爆: every part holds node lines for all
// three combinations, those of 平时 and 常武 zero; kind 0's support holds its
// values at node 0 only; the file reads back to the same archive.
TEST(ShelterRun, OnlyHeBaoWritesLinesForEveryCombination) {
    kv::test::WorkFolder work;
    kv::test::MessageRecorder messages;
    Bound b;
    b.data.m_bZuHe[0] = b.data.m_bZuHe[2] = 0;
    ASSERT_EQ(b.calc.JiSuan(), 1);
    ASSERT_EQ(b.result.SaveData((work / "r.RES").c_str()), 1);
    std::FILE* fp = std::fopen((work / "r.RES").c_str(), "r");
    ASSERT_NE(fp, nullptr);
    std::vector<std::string> lines;
    for (char line[600]; std::fgets(line, sizeof line, fp);) lines.emplace_back(line);
    std::fclose(fp);
    const std::string zeros = "0.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000,"
                              "0.000000\n";
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "3\n");
    std::size_t at = 2;
    for (int p = 0; p < 3; ++p) {
        ASSERT_LT(at + 1, lines.size());
        const int m = std::atoi(lines[at + 1].c_str());
        ASSERT_EQ(m, 11) << p;
        at += 2;
        ASSERT_LE(at + 3 * m + 2, lines.size());
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < m; ++i) {
                const std::string& line = lines[at + c * m + i];
                const bool held = c == 1 && (p < 2 || i == 0);
                EXPECT_EQ(line == zeros, !held) << p << "/" << c << "/" << i << ": " << line;
            }
        at += 3 * m + 2;
    }
    EXPECT_EQ(lines[2 + 2 * (2 + 3 * 11 + 2)], "\xD6\xA7\xD7\xF9\n");  // 支座 in GBK

    CChenQiResult back;
    ASSERT_EQ(back.LoadData((work / "r.RES").c_str()), 1);
    ASSERT_EQ(back.m_Parts.size(), 3u);
    for (int p = 0; p < 3; ++p) {
        const CChenQiResultPart& mine = b.result.m_Parts[p];
        const CChenQiResultPart& read = back.m_Parts[p];
        EXPECT_EQ(read.m_szName, mine.m_szName);
        for (int q = 0; q < kChenQiQuantityNum; ++q)
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < 11; ++i)
                    EXPECT_NEAR(read.Values(q, c)[i], mine.Values(q, c)[i],
                                1e-6 * std::fmax(1.0f, std::fabs(mine.Values(q, c)[i])))
                        << p << "/" << q << "/" << c << "/" << i;
        for (int g = 0; g < 4; ++g) {
            EXPECT_EQ(read.m_szGangJin[g], mine.m_szGangJin[g]);
            EXPECT_EQ(read.m_nCtrlNode[g], mine.m_nCtrlNode[g]);
            EXPECT_EQ(read.m_nCtrlZuHe[g], mine.m_nCtrlZuHe[g]);
            EXPECT_EQ(read.m_nFlag[g], mine.m_nFlag[g]);
        }
        EXPECT_NEAR(read.m_fAsOut, mine.m_fAsOut, 1e-3);
        EXPECT_NEAR(read.m_fAv, mine.m_fAv, 1e-3);
    }
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(back.m_nDieDai[c], b.result.m_nDieDai[c]);
        EXPECT_EQ(back.m_bShouLian[c], b.result.m_bShouLian[c]);
    }
}

}  // namespace
