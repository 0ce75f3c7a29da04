// The closed sections computed as their half (types 3 to 9 and 12 to 14) hold
// their chain up and down only by the rock under their floor, invert, corners
// and arches: without it, loads that do not balance vertically have no state of
// rest and are refused; loads that balance are computed as with a rock too soft
// to matter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "base/error.h"
#include "lining/sections/section_runs.h"
#include "lining/sections/tunnel_lining_data.h"
#include "support/error_lines.h"

using kv::test::At;
using kv::test::Count;
using kv::test::NoLoads;
using kv::test::Report;

namespace {

void TopPressure(CTunnelLiningData& l) {
    NoLoads(l);
    CHeZaiCanShu& z = l.m_HeZaiCanShu;
    z.m_fDingCe = z.m_fDingZhong = z.m_fDingYou = 100;
}

void BottomPressure(CTunnelLiningData& l) {
    NoLoads(l);
    CHeZaiCanShu& z = l.m_HeZaiCanShu;
    z.m_fDiCe = z.m_fDiZhong = z.m_fDiYou = 100;
}

void SidePressure(CTunnelLiningData& l) {
    NoLoads(l);
    CHeZaiCanShu& z = l.m_HeZaiCanShu;
    z.m_fCeShang = z.m_fCeXia = z.m_fYouShang = z.m_fYouXia = 50;
}

// A type's rock coefficients by where they lie: the bottom (floor, invert and
// the corners or arcs next to it), the upright walls or the side arches, the
// top (crown arch, roof and the corners or arcs next to it).
struct Rock {
    int type;
    bool uprightWalls;  // the sides are straight walls, which hold nothing up or down
    std::function<void(CTunnelLiningData&, float bottom, float side, float top)> set;
};

const Rock kTypes[] = {
    {3, true,
     [](CTunnelLiningData& l, float b, float s, float t) {
         CJmYuanGongZhiQiang& j = l.m_JmYuanGongZhiQiang;
         j.m_fDiBanK = b, j.m_fCeQiangK = s, j.m_fDingGongK = t;
     }},
    {4, true,
     [](CTunnelLiningData& l, float b, float s, float t) {
         CJmYuanGongZhiQiangDiYuanJiao& j = l.m_JmYuanGongZhiQiangDiYuanJiao;
         j.m_fDiBanK = j.m_fYuanJiaoK = b, j.m_fCeQiangK = s, j.m_fDingGongK = t;
     }},
    {5, true,
     [](CTunnelLiningData& l, float b, float s, float t) {
         CJmYuanGongZhiQiangDiGong& j = l.m_JmYuanGongZhiQiangDiGong;
         j.m_fDiGongK = b, j.m_fCeQiangK = s, j.m_fDingGongK = t;
     }},
    {6, true,
     [](CTunnelLiningData& l, float b, float s, float t) {
         CJmZhiQiangSanXinGong& j = l.m_JmZhiQiangSanXinGong;
         j.m_fDiGongK = b, j.m_fCeQiangK = s, j.m_fDingGongK = t;
     }},
    {7, true,
     [](CTunnelLiningData& l, float b, float s, float t) {
         CJmSanXinGongDiTie& j = l.m_JmSanXinGongDiTie;
         j.DiGongK = b, j.CeQiangK = s, j.DingGongK = t;
     }},
    {8, false,
     [](CTunnelLiningData& l, float b, float s, float t) {
         CJmMaTiPingDi& j = l.m_JmMaTiPingDi;
         j.m_fDiBanK = b, j.m_fCeGongK = s, j.m_fDingGongK = t;
     }},
    {9, false,
     [](CTunnelLiningData& l, float b, float s, float t) {
         CJmMaTi& j = l.m_JmMaTi;
         j.m_fDiGongK = b, j.m_fCeGongK = s, j.m_fDingGongK = t;
     }},
    {12, true,
     [](CTunnelLiningData& l, float b, float s, float t) {
         CJmJianBianDuan& j = l.m_JmJianBianDuan;
         j.m_fDiBanK = j.m_fXiaYuanJiaoK = b, j.m_fCeQiangK = s, j.m_fShangYuanJiaoK = j.m_fDingBanK = t;
     }},
    {13, true,
     [](CTunnelLiningData& l, float b, float s, float t) {
         CJmJuXing& j = l.m_JmJuXing;
         j.m_fDiBanK = b, j.m_fCeQiangK = s, j.m_fDingBanK = t;
     }},
    {14, false,
     [](CTunnelLiningData& l, float b, float s, float t) {
         CJmQuQiang& j = l.m_JmQuQiang;
         j.m_fDiGongK = b, j.m_fCeGongK = s, j.m_fDingGongK = t;
     }},
};

int DataMessages(const kv::test::ErrorLines& errors) {
    return static_cast<int>(std::count_if(errors.lines.begin(), errors.lines.end(),
                                          [](const kv::err::Line& l) { return l.code == kv::err::kDataError; }));
}

}  // namespace

TEST(ClosedHalfRock, UnbalancedLoadsThatNothingHoldsUpOrDownAreRefused) {
    struct Case {
        const char* what;
        void (*load)(CTunnelLiningData&);
        float bottom, side, top;
        bool refused;
    };
    const Case cases[] = {
        {"no rock", TopPressure, 0, 0, 0, true},
        // Upright walls press sideways only; side arches bear up and down too.
        {"rock at the sides only", TopPressure, 0, 300, 0, true},
        {"rock below only", TopPressure, 300, 0, 0, false},
        {"rock all round", TopPressure, 300, 300, 300, false},
        // Rock that the loads push the half away from bears nothing either.
        {"pressed down, rock above only", TopPressure, 0, 0, 300, true},
        {"pressed down, rock above and at the sides", TopPressure, 0, 300, 300, true},
        {"pressed up, rock below only", BottomPressure, 300, 0, 0, true},
        {"pressed up, rock above only", BottomPressure, 0, 0, 300, false},
    };
    for (const Rock& t : kTypes)
        for (const Case& c : cases) {
            const bool refused = c.refused && (c.side == 0 || t.uprightWalls);
            const std::string at = "type " + std::to_string(t.type) + ", " + c.what;
            kv::test::ErrorLines errors;
            int status = 0;
            const std::string report = Report(
                t.type,
                [&](CTunnelLiningData& l) {
                    c.load(l);
                    t.set(l, c.bottom, c.side, c.top);
                },
                &status);
            if (refused) {
                EXPECT_LT(status, 0) << at;
                EXPECT_EQ(DataMessages(errors), 2) << at;  // once for each state's run
                EXPECT_EQ(Count(report, "竖向荷载不平衡"), 2) << at;
                EXPECT_EQ(report.find("等分"), std::string::npos) << at;
            } else {
                EXPECT_EQ(status, 0) << at;
                EXPECT_EQ(DataMessages(errors), 0) << at;
                EXPECT_EQ(Count(report, "竖向荷载不平衡"), 0) << at;
                EXPECT_NE(report.find("等分10段"), std::string::npos) << at;
            }
        }
}

TEST(ClosedHalfRock, BalancedLoadsWithoutRockGiveTheForcesOfASoftRock) {
    // A side pressure alone balances up and down: without rock the run holds the
    // bottom still and its forces are those a rock far softer than the lining
    // leaves (the displacements differ by the shift the soft rock allows).
    const int n = 20;
    for (const Rock& t : kTypes) {
        auto solve = [&](float k) {
            CTunnelLiningData lining;
            lining.m_nJieMianType = t.type;
            SidePressure(lining);
            t.set(lining, k, k, k);
            CJieMianBase* s = lining.GetCurJieMian();
            s->m_nMaxDieDai = 1;
            if (auto* half = dynamic_cast<CJmClosedHalf*>(s)) return half->Solve(n, nullptr);
            return dynamic_cast<CJmClosedQuarter&>(*s).Solve(n, nullptr);
        };
        kv::test::ErrorLines errors;
        const kv::lining::DriverResult bare = solve(0), soft = solve(0.001f);
        const std::string at = "type " + std::to_string(t.type);
        ASSERT_EQ(bare.status, 0) << at;
        ASSERT_EQ(soft.status, 0) << at;
        EXPECT_EQ(DataMessages(errors), 0) << at;
        ASSERT_EQ(bare.nodes.size(), soft.nodes.size()) << at;
        const int parts = static_cast<int>(soft.nodes.size()) / ((n + 1) * 6);
        double largest = 0, apart = 0;
        for (int p = 0; p < parts; ++p)
            for (int j = 0; j <= n; ++j)
                for (int c = 0; c < 3; ++c) {
                    largest = std::max(largest, std::fabs(At(soft, n, p, j, c)));
                    apart = std::max(apart, std::fabs(At(bare, n, p, j, c) - At(soft, n, p, j, c)));
                }
        ASSERT_GT(largest, 0) << at;
        EXPECT_LT(apart, 1e-3 * largest) << at;
    }
}

TEST(ClosedHalfRock, BalancedLoadsLeaveRockThatCannotBearUntouched) {
    // A side pressure balances up and down, so rock above or below alone takes
    // nothing: the half rests clear of it, the run settles, and the forces are
    // those without rock. Held at the bottom, a half bedded only above pushed
    // its crown into that rock, which then pushed it off again, trial after trial.
    struct Case {
        const char* what;
        float bottom, top;
    };
    const Case cases[] = {{"rock above", 0, 300}, {"soft rock above", 0, 0.01f}, {"rock below", 300, 0}};
    const int n = 10;
    for (const Rock& t : kTypes)
        for (const Case& c : cases) {
            auto solve = [&](float bottom, float top) {
                CTunnelLiningData lining;
                lining.m_nJieMianType = t.type;
                SidePressure(lining);
                t.set(lining, bottom, 0, top);
                CJieMianBase* s = lining.GetCurJieMian();
                if (auto* half = dynamic_cast<CJmClosedHalf*>(s)) return half->Solve(n, nullptr);
                return dynamic_cast<CJmClosedQuarter&>(*s).Solve(n, nullptr);
            };
            kv::test::ErrorLines errors;
            const kv::lining::DriverResult bare = solve(0, 0), bedded = solve(c.bottom, c.top);
            const std::string at = "type " + std::to_string(t.type) + ", " + c.what;
            ASSERT_EQ(bedded.status, 0) << at;
            EXPECT_EQ(bedded.consistent, 1) << at;
            EXPECT_EQ(DataMessages(errors), 0) << at;
            // Types 12 and 13 without rock are doubly symmetric here and computed as a quarter.
            if (bare.nodes.size() != bedded.nodes.size()) continue;
            double largest = 0, apart = 0;
            for (std::size_t v = 0; v < bare.nodes.size(); v += 6)
                for (int f = 0; f < 3; ++f) {
                    largest = std::max(largest, std::fabs(bare.nodes[v + f]));
                    apart = std::max(apart, std::fabs(bare.nodes[v + f] - bedded.nodes[v + f]));
                }
            EXPECT_LT(apart, 1e-5 * largest) << at;
        }
}

TEST(ClosedHalfRock, RockCoefficientsBelowZeroOrOfNoNumberAreRefusedBeforeTheRun) {
    // Rock that pulls the lining outwards gives forces that are none (type 9
    // reported them as converged).
    struct Case {
        const char* what;
        float bottom, top;
        const char* text;
    };
    const float kNaN = std::nanf("");
    const Case cases[] = {
        {"below 0 under the floor", -1, 300, "-1.000MN/m3不能小于0，不能计算!"},
        {"no number at the crown", 300, kNaN, "不是有效的数值，不能计算!"},
    };
    for (const Rock& t : kTypes)
        for (const Case& c : cases) {
            const std::string at = "type " + std::to_string(t.type) + ", " + c.what;
            kv::test::ErrorLines errors;
            int status = 0;
            const std::string report = Report(
                t.type,
                [&](CTunnelLiningData& l) {
                    TopPressure(l);
                    t.set(l, c.bottom, 300, c.top);
                },
                &status);
            EXPECT_LT(status, 0) << at;
            int named = 0;
            for (const kv::err::Line& l : errors.lines)
                // The box names its three coefficients in one message of its own.
                if (l.code == kv::err::kDataError && l.text.find("围岩弹抗系数") != std::string::npos &&
                    (t.type == 13 || l.text.find(c.text) != std::string::npos))
                    ++named;
            EXPECT_EQ(named, 2) << at;  // once for each state's run
            EXPECT_EQ(DataMessages(errors), 2) << at;
            EXPECT_EQ(report.find("等分"), std::string::npos) << at;
        }
}

TEST(ClosedSections, AModulusBelowZeroOrOfNoNumberIsRefusedBeforeTheRun) {
    // A lining that pulls back where it is pressed gives forces that are none
    // (types 7 and 9 reported them as converged).
    struct Case {
        float E;
        const char* text;
    };
    const Case cases[] = {{-23000, "衬砌的弹性模量-23000.000MPa不能小于0，不能计算!"},
                          {std::nanf(""), "衬砌的弹性模量不是有效的数值，不能计算!"}};
    for (int type : {0, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14})
        for (const Case& c : cases) {
            const std::string at = "type " + std::to_string(type) + ", E " + std::to_string(c.E);
            kv::test::ErrorLines errors;
            int status = 0;
            const std::string report =
                Report(type, [&](CTunnelLiningData& l) { l.GetCurJieMian()->m_fE = c.E; }, &status);
            EXPECT_LT(status, 0) << at;
            int named = 0;
            for (const kv::err::Line& l : errors.lines)
                if (l.code == kv::err::kDataError && l.text == c.text) ++named;
            EXPECT_EQ(named, 2) << at;  // once for each state's run
            EXPECT_EQ(report.find("等分"), std::string::npos) << at;
        }
}

TEST(ClosedHalfRock, ARunThatBlowsUpOnStiffRockStopsWithoutResults) {
    // Rock far stiffer than any ground, on elements a quarter of a part long:
    // the elements' transfer matrices grow beyond any number a lining carries
    // and the node states with them. That is no result and is not reported as one.
    for (const Rock& t : kTypes) {
        if (t.type != 3 && t.type != 6 && t.type != 9) continue;
        const std::string at = "type " + std::to_string(t.type);
        kv::test::ErrorLines errors;
        int status = 0;
        const std::string report = Report(
            t.type,
            [&](CTunnelLiningData& l) {
                l.m_nFenDuanShu = 4;
                t.set(l, 1e8f, 1e8f, 1e8f);
            },
            &status);
        EXPECT_LT(status, 0) << at;
        EXPECT_EQ(Count(report, "计算中止：内力和位移超出数值范围，计算发散"), 2) << at << "\n" << report;
        EXPECT_EQ(report.find("等分"), std::string::npos) << at;
        EXPECT_EQ(report.find("inf"), std::string::npos) << at;
    }
}
