// The calculation sketch of records the run of types 2 to 5 and 9 refuses for
// their arches: a crown or invert whose half central angle makes no arc has no
// radius to draw with.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <string>

#include "drawing/base_sgt.h"
#include "lining/sections/drawing_checks.h"
#include "lining/sections/tunnel_lining_data.h"
#include "base/error.h"
#include "support/error_lines.h"
#include "support/work_folder.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct ArcCase {
    int type;
    const char* what;
    std::function<void(CTunnelLiningData&)> change;
};

const ArcCase kArcCases[] = {
    {2, "crown of 0 degrees", [](CTunnelLiningData& l) { l.m_JmYuanGongZhiQiangWuDiBan.m_fDingGongBanJiao = 0; }},
    {2, "whole, right crown of 0 degrees",
     [](CTunnelLiningData& l) {
         l.m_JmYuanGongZhiQiangWuDiBan.m_nZhiZuoSym = 0;
         l.m_JmYuanGongZhiQiangWuDiBan.m_fYouDingGongBanJiao = 0;
     }},
    {3, "crown of 0 degrees", [](CTunnelLiningData& l) { l.m_JmYuanGongZhiQiang.m_fDingGongBanJiao = 0; }},
    {3, "crown of 180 degrees", [](CTunnelLiningData& l) { l.m_JmYuanGongZhiQiang.m_fDingGongBanJiao = 180; }},
    {3, "crown of no number", [](CTunnelLiningData& l) { l.m_JmYuanGongZhiQiang.m_fDingGongBanJiao = kNaN; }},
    {4, "crown of 0 degrees",
     [](CTunnelLiningData& l) { l.m_JmYuanGongZhiQiangDiYuanJiao.m_fDingGongBanJiao = 0; }},
    {5, "crown of 0 degrees", [](CTunnelLiningData& l) { l.m_JmYuanGongZhiQiangDiGong.m_fDingGongBanJiao = 0; }},
    {5, "invert of 0 degrees", [](CTunnelLiningData& l) { l.m_JmYuanGongZhiQiangDiGong.m_fDiGongBanJiao = 0; }},
    {9, "crown of 0 degrees", [](CTunnelLiningData& l) { l.m_JmMaTi.m_fDingGongBanJiao = 0; }},
};

}  // namespace

TEST(LiningSketch, AnArchOfAnAngleThatMakesNoArcIsNotSketched) {
    for (const ArcCase& c : kArcCases) {
        const std::string at = "type " + std::to_string(c.type) + ", " + c.what;
        CTunnelLiningData lining;
        lining.m_nJieMianType = c.type;
        lining.m_HeZaiCanShu.m_fDingGuanJiang = 30;  // the crown's grouting arrows too
        c.change(lining);
        kv::test::ErrorLines errors;
        auto d = CTunnelLiningData::NewDxf();
        lining.Draw(d.get());
        EXPECT_EQ(lining.GetCurJieMian()->DrawJsJt(d.get()), -1) << at;
        EXPECT_TRUE(kv::test::AllFinite(*d)) << at;
        EXPECT_TRUE(d->Entities().empty()) << at;
        EXPECT_TRUE(errors.lines.empty()) << at;  // a sketch is drawn on every edit: it says nothing
    }
}

TEST(LiningSketch, TheRunStillNamesTheAngleThatMakesNoArc) {
    // The sketch says nothing; the run refuses the record as before.
    for (const ArcCase& c : kArcCases) {
        const std::string at = "type " + std::to_string(c.type) + ", " + c.what;
        const kv::test::WorkFolder folder;  // the run's log goes there
        CTunnelLiningData lining;
        lining.m_nJieMianType = c.type;
        c.change(lining);
        kv::test::ErrorLines errors;
        std::FILE* report = std::tmpfile();
        ASSERT_NE(report, nullptr);
        EXPECT_LT(lining.JiSuan(report), 0) << at;
        std::fclose(report);
        int named = 0;
        for (const kv::err::Line& l : errors.lines)
            named += l.code == kv::err::kDataError && l.text.find("不能构成") != std::string::npos;
        EXPECT_GE(named, 1) << at;
    }
}

TEST(LiningSketch, AThreeCentredRecordTheRunRefusesIsNotSketched) {
    // Type 6 works its side arcs out from the record: one the run refuses can
    // leave them no radius (a crown arch wider than the section gave infinite
    // centres and radii).
    const std::function<void(CJmZhiQiangSanXinGong&)> cases[] = {
        [](CJmZhiQiangSanXinGong& jm) {
            jm.m_fDingGongBanJing = 500;
            jm.m_fDingGongBanJiao = 500;
        },
        [](CJmZhiQiangSanXinGong& jm) {
            jm.m_fDiBuBanKuan = 500;
            jm.m_fDingBuShiGao = 0;
        },
        [](CJmZhiQiangSanXinGong& jm) { jm.m_fDiBuShiGao = 0; },
        [](CJmZhiQiangSanXinGong& jm) { jm.m_fDingGongBanJiao = kNaN; },
    };
    int k = 0;
    for (const auto& change : cases) {
        SCOPED_TRACE(k++);
        CTunnelLiningData lining;
        lining.m_nJieMianType = 6;
        change(lining.m_JmZhiQiangSanXinGong);
        kv::test::ErrorLines errors;
        auto d = CTunnelLiningData::NewDxf();
        lining.Draw(d.get());
        EXPECT_TRUE(kv::test::AllFinite(*d));
        EXPECT_TRUE(d->Entities().empty());
        EXPECT_TRUE(errors.lines.empty());
        ASSERT_EQ(lining.m_JmZhiQiangSanXinGong.CheckData(), -1);  // the run refuses it
    }
    // The defaults are sketched.
    CTunnelLiningData lining;
    lining.m_nJieMianType = 6;
    auto d = CTunnelLiningData::NewDxf();
    lining.Draw(d.get());
    EXPECT_FALSE(d->Entities().empty());
    EXPECT_TRUE(kv::test::AllFinite(*d));
}
