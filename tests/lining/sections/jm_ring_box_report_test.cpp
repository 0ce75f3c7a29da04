// Section types 0 (ring) and 13 (box) through their owner: the choice between
// the half and the quarter, whole reports against their golden texts, the
// records refused before the run and the drawings through the outside reader.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "base/error.h"
#include "lining/engine/lining_text.h"
#include "lining/sections/section_runs.h"
#include "lining/sections/tunnel_lining_data.h"
#include "support/edition_guard.h"
#include "support/error_lines.h"
#include "support/ezdxf_check.h"
#include "support/temp_folder.h"
#include "support/work_folder.h"

using kv::test::Count;
using kv::test::DoublySymmetric;
using kv::test::Report;

namespace {

// Reads the whole golden file in binary mode, so line endings are compared byte for byte. If the
// file cannot be opened, nothing is copied and the result is an empty string, so the golden
// comparison fails and shows the report instead of crashing the test.
std::string Golden(const std::string& name) {
    std::ifstream in(std::string(KV_LINING_GOLDEN) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// NaN makes every ordered comparison false, and infinity passes any lower bound. The cases built
// from them therefore need the record checks to refuse non-finite values, not just zero or
// negative ones.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The quarter run writes this note once for each run. Each report holds both states' runs, so a
// quarter shows it twice and a half never.
const char* const kQuarterNote = "提示:结构和荷载双轴对称,取1/4结构计算!";

}  // namespace

// Each case changes a default record, runs it through Report and counts the quarter note and the
// table headings. This tells which of the half and the quarter was chosen, and which tables it
// wrote.
TEST(RingBoxRuns, HalfOrQuarter) {
    struct Case {
        const char* what;
        int type;
        std::function<void(CTunnelLiningData&)> change;
        bool quarter;
        std::vector<const char*> headings;  // each once in both states' results
    };
    // The ring at 89.999° is taken as a quarter but at 89° it stays a half, so the angle is
    // matched to 90° within less than a degree. Both write the same two ring tables. The box's
    // quarter drops the roof table, and its wall heading runs to the middle instead of upward.
    const Case cases[] = {
        {"ring, crown grouting over 89.999°", 0,
         [](CTunnelLiningData& l) {
             DoublySymmetric(l.m_HeZaiCanShu);
             l.m_HeZaiCanShu.m_fFanWeiJiao = 89.999f;
         },
         true, {"底拱(从拱底向左等分10段)", "顶拱(从拱脚向拱顶等分10段)"}},
        {"ring, crown grouting over 89°", 0,
         [](CTunnelLiningData& l) {
             DoublySymmetric(l.m_HeZaiCanShu);
             l.m_HeZaiCanShu.m_fFanWeiJiao = 89;
         },
         false, {"底拱(从拱底向左等分10段)", "顶拱(从拱脚向拱顶等分10段)"}},
        {"ring, default loads", 0, [](CTunnelLiningData&) {}, false, {"底拱(从拱底向左等分10段)"}},
        {"square box, doubly symmetric loads", 13, [](CTunnelLiningData& l) { DoublySymmetric(l.m_HeZaiCanShu); },
         true, {"底板(从中心向左等分10段)", "侧墙(从下向中间等分10段)"}},
        {"square box, default loads", 13, [](CTunnelLiningData&) {}, false,
         {"底板(从中心向左等分10段)", "侧墙(从下向上等分10段)", "顶板(从左向中心等分10段)"}},
        {"box a tenth of a millimetre higher", 13,
         [](CTunnelLiningData& l) {
             DoublySymmetric(l.m_HeZaiCanShu);
             // The default box is 6 by 6. A height of 6.0001 makes it no longer square, so even
             // with doubly symmetric loads the half runs with all three tables.
             l.m_JmJuXing.m_fCeQiangGaoDu = 6.0001f;
         },
         false, {"底板(从中心向左等分10段)", "侧墙(从下向上等分10段)", "顶板(从左向中心等分10段)"}},
        {"roof thicker than the floor", 13,
         [](CTunnelLiningData& l) {
             DoublySymmetric(l.m_HeZaiCanShu);
             // Floor and roof must match for the box to be symmetric about its horizontal axis. A
             // thicker roof alone is enough to keep the half.
             l.m_JmJuXing.m_fDingBanHouDu = 0.8f;
         },
         false, {"底板(从中心向左等分10段)", "侧墙(从下向上等分10段)", "顶板(从左向中心等分10段)"}},
        // The roof would be computed with the floor's rock and its own dropped.
        {"roof rock unlike the floor's", 13,
         [](CTunnelLiningData& l) {
             DoublySymmetric(l.m_HeZaiCanShu);
             l.m_JmJuXing.m_fDingBanK = 300;
         },
         false, {"底板(从中心向左等分10段)", "侧墙(从下向上等分10段)", "顶板(从左向中心等分10段)"}},
        {"wall rock unlike the others'", 13,
         [](CTunnelLiningData& l) {
             DoublySymmetric(l.m_HeZaiCanShu);
             // The two walls still mirror each other, and floor and roof still match, so wall rock
             // unlike the rest leaves the quarter in place.
             l.m_JmJuXing.m_fCeQiangK = 300;
         },
         true, {"底板(从中心向左等分10段)", "侧墙(从下向中间等分10段)"}},
    };
    for (const Case& c : cases) {
        // The status starts at -9, so a run that never sets it fails the check instead of passing
        // as 0.
        int status = -9;
        const std::string report = Report(c.type, c.change, &status);
        EXPECT_EQ(status, 0) << c.what;
        // One note in each of the two states' runs.
        EXPECT_EQ(Count(report, kQuarterNote), c.quarter ? 2 : 0) << c.what;
        for (const char* heading : c.headings) EXPECT_EQ(Count(report, heading), 2) << c.what << ": " << heading;
        // A ring writes the bottom-arch and crown tables, and a quarter box writes floor and wall.
        // A half box adds the roof. With two states, a half box gives 2 × 3 = 6 headings
        // containing "等分10段".
        const int tables = c.type == 0 ? 2 : c.quarter ? 2 : 3;
        EXPECT_EQ(Count(report, "等分10段"), 2 * tables) << c.what;
        // The ring's bottom-arch heading must be followed by its explanatory line and a blank
        // line, exactly as written, in both states.
        if (c.type == 0)
            EXPECT_EQ(Count(report, "底拱(从拱底向左等分10段):\n    (底拱是指从底部到水平直径最大处的一段圆弧。)\n\n"), 2)
                << c.what;
    }
}

// Each record is refused in both states with one data error each. No table and no quarter note is
// written. The same record drawn directly leaves the drawing empty.
TEST(RingBoxRuns, RecordsThatMakeNoSectionAreRefusedBeforeTheRun) {
    struct Case {
        const char* what;
        int type;
        std::function<void(CTunnelLiningData&)> change;
    };
    const Case cases[] = {
        {"ring as thick as its diameter", 0, [](CTunnelLiningData& l) { l.m_JmYuanXing.m_fHouDu = 10; }},
        {"ring of radius 0", 0, [](CTunnelLiningData& l) { l.m_JmYuanXing.m_fBanJing = 0; }},
        {"ring of a negative radius", 0, [](CTunnelLiningData& l) { l.m_JmYuanXing.m_fBanJing = -5; }},
        {"ring of no number as radius", 0, [](CTunnelLiningData& l) { l.m_JmYuanXing.m_fBanJing = kNaN; }},
        {"ring of an infinite radius", 0, [](CTunnelLiningData& l) { l.m_JmYuanXing.m_fBanJing = kInf; }},
        {"ring of no thickness", 0, [](CTunnelLiningData& l) { l.m_JmYuanXing.m_fHouDu = 0; }},
        {"ring of a negative thickness", 0, [](CTunnelLiningData& l) { l.m_JmYuanXing.m_fHouDu = -1; }},
        {"ring of no number as thickness", 0, [](CTunnelLiningData& l) { l.m_JmYuanXing.m_fHouDu = kNaN; }},
        {"ring in rock of a negative coefficient", 0, [](CTunnelLiningData& l) { l.m_JmYuanXing.m_fK = -500; }},
        {"ring in rock of an infinite coefficient", 0, [](CTunnelLiningData& l) { l.m_JmYuanXing.m_fK = kInf; }},
        {"box of no width", 13, [](CTunnelLiningData& l) { l.m_JmJuXing.m_fDiBanBanKuan = 0; }},
        {"box of a negative height", 13, [](CTunnelLiningData& l) { l.m_JmJuXing.m_fCeQiangGaoDu = -6; }},
        {"box lower than the wall can be", 13, [](CTunnelLiningData& l) { l.m_JmJuXing.m_fCeQiangGaoDu = 0.0005f; }},
        {"floor of no thickness", 13, [](CTunnelLiningData& l) { l.m_JmJuXing.m_fDiBanHouDu = 0; }},
        {"wall of a negative thickness", 13, [](CTunnelLiningData& l) { l.m_JmJuXing.m_fCeQiangHouDu = -0.6f; }},
        {"roof of no thickness", 13, [](CTunnelLiningData& l) { l.m_JmJuXing.m_fDingBanHouDu = 0; }},
        {"box of no number as width", 13, [](CTunnelLiningData& l) { l.m_JmJuXing.m_fDiBanBanKuan = kNaN; }},
        {"box of an infinite width", 13, [](CTunnelLiningData& l) { l.m_JmJuXing.m_fDiBanBanKuan = kInf; }},
        {"box of an infinite height", 13, [](CTunnelLiningData& l) { l.m_JmJuXing.m_fCeQiangGaoDu = kInf; }},
        {"box of no number as height", 13, [](CTunnelLiningData& l) { l.m_JmJuXing.m_fCeQiangGaoDu = kNaN; }},
        {"wall of an infinite thickness", 13, [](CTunnelLiningData& l) { l.m_JmJuXing.m_fCeQiangHouDu = kInf; }},
        {"floor in rock of a negative coefficient", 13, [](CTunnelLiningData& l) { l.m_JmJuXing.m_fDiBanK = -1; }},
        {"wall in rock of a negative coefficient", 13, [](CTunnelLiningData& l) { l.m_JmJuXing.m_fCeQiangK = -1; }},
        {"roof in rock of no number", 13, [](CTunnelLiningData& l) { l.m_JmJuXing.m_fDingBanK = kNaN; }},
        // Thicknesses that leave the box no inside (the default box is 6 wide and 6 high on its axes).
        {"walls as thick as the box is wide", 13, [](CTunnelLiningData& l) { l.m_JmJuXing.m_fCeQiangHouDu = 6; }},
        {"walls thicker than the box is wide", 13, [](CTunnelLiningData& l) { l.m_JmJuXing.m_fCeQiangHouDu = 9; }},
        {"floor thicker than the box is high", 13, [](CTunnelLiningData& l) { l.m_JmJuXing.m_fDiBanHouDu = 13; }},
        {"floor and roof filling the box's height", 13,
         [](CTunnelLiningData& l) { l.m_JmJuXing.m_fDiBanHouDu = l.m_JmJuXing.m_fDingBanHouDu = 6; }},
        {"square quarter box filled by its parts", 13,
         [](CTunnelLiningData& l) {
             // All three thicknesses equal the box's 6 width and 6 height, so the parts fill the
             // whole box. The loads still make it a quarter.
             DoublySymmetric(l.m_HeZaiCanShu);
             CJmJuXing& j = l.m_JmJuXing;
             j.m_fDiBanHouDu = j.m_fCeQiangHouDu = j.m_fDingBanHouDu = 6;
         }},
        // The quarter's wall is half as high and below what the wall can be.
        {"square quarter box lower than its half wall can be", 13,
         [](CTunnelLiningData& l) {
             DoublySymmetric(l.m_HeZaiCanShu);
             // A half-width of 0.0007 gives a width of 0.0014, equal to the height, so the box
             // stays square and runs as a quarter. Its wall is then 0.0007 high.
             l.m_JmJuXing.m_fDiBanBanKuan = 0.0007f;
             l.m_JmJuXing.m_fCeQiangGaoDu = 0.0014f;
         }},
    };
    for (const Case& c : cases) {
        // Each case gets its own collector, so the count below holds only this case's error lines.
        kv::test::ErrorLines errors;
        // The status starts at 0, so only a refusal that sets it negative passes.
        int status = 0;
        const std::string report = Report(c.type, c.change, &status);
        EXPECT_LT(status, 0) << c.what;
        int messages = 0;
        // Two data errors means one from each state's run; a refusal that stopped only one state
        // would give one.
        for (const auto& line : errors.lines) messages += line.code == kv::err::kDataError;
        EXPECT_EQ(messages, 2) << c.what;  // once for each state's run
        // With no "等分" anywhere, no result table of any part was written.
        EXPECT_EQ(report.find("等分"), std::string::npos) << c.what;
        EXPECT_EQ(report.find(kQuarterNote), std::string::npos) << c.what;
        // Nothing is drawn from such a record.
        CTunnelLiningData lining;
        lining.m_nJieMianType = c.type;
        c.change(lining);
        // Grouting is set so that a drawing which ignored the refusal would have something to
        // draw. DrawGuanJiang's return is not checked, only that the drawing stays empty.
        lining.m_HeZaiCanShu.m_fDingGuanJiang = lining.m_HeZaiCanShu.m_fQiTaGuanJiang = 5;
        CJieMianBase* section = lining.GetCurJieMian();
        auto d = CTunnelLiningData::NewDxf();
        // The owner's Draw returns 0 for such a record, while every section drawing that returns a
        // status returns -1.
        EXPECT_EQ(lining.Draw(d.get()), 0) << c.what;
        EXPECT_EQ(section->DrawJsJt(d.get()), -1) << c.what;
        EXPECT_EQ(section->DrawOutline(d.get()), -1) << c.what;
        section->DrawGuanJiang(d.get());
        // Nonzero node values, so a diagram drawn despite the refusal would leave entities behind.
        const std::vector<double> nodes(3 * 2 * 6, 0.001);
        EXPECT_EQ(section->DrawNeiLi(d.get(), 2, 1, nodes.data(), 1), -1) << c.what;
        EXPECT_EQ(section->DrawBianXing(d.get(), 1, nodes.data(), 1), -1) << c.what;
        EXPECT_EQ(section->DrawDiZhen(d.get(), 0, 1, 1), -1) << c.what;
        // Every call, including the grouting drawing, must have left the drawing without a single
        // entity.
        EXPECT_TRUE(d->Entities().empty()) << c.what;
    }
}

// The message names the values with three decimals and states the rule that failed. Walls of 6
// against a half-width of 3 fail, because 6 is not below 2 × 3. A floor of 7 and a roof of 5 fail,
// because 12 is not below 2 × 6.
TEST(RingBoxRuns, ABoxWhoseThicknessesLeaveNoInsideIsRefusedNamingThem) {
    struct Case {
        const char* what;
        float tf, tw, tr;
        const char* message;  // none: the box has an inside and runs
    };
    const Case cases[] = {
        {"walls as thick as the box is wide", 0.6f, 6, 0.6f,
         "底板半宽3.000(m)、侧墙厚度6.000(m)不能构成矩形断面：侧墙厚度应小于底板半宽的2倍，断面才有净空，"
         "请修改数据再算！"},
        {"floor and roof as thick as the box is high", 7, 0.6f, 5,
         "侧墙高度6.000(m)、底板厚度7.000(m)、顶板厚度5.000(m)不能构成矩形断面：底板与顶板厚度之和应小于侧墙高度"
         "的2倍，断面才有净空，请修改数据再算！"},
        {"thick parts round a small inside", 5.8f, 5.9f, 5.8f, nullptr},
    };
    // The last case passes both rules, since 5.9 < 6 and 5.8 + 5.8 = 11.6 < 12. The box runs, and
    // a box with only a small inside is not refused.
    for (const Case& c : cases) {
        kv::test::ErrorLines errors;
        int status = 0;
        const std::string report = Report(13,
                                          [&](CTunnelLiningData& l) {
                                              CJmJuXing& j = l.m_JmJuXing;
                                              j.m_fDiBanHouDu = c.tf, j.m_fCeQiangHouDu = c.tw;
                                              j.m_fDingBanHouDu = c.tr;
                                          },
                                          &status);
        if (c.message) {
            EXPECT_LT(status, 0) << c.what;
            std::vector<std::string> messages;
            for (const auto& line : errors.lines)
                if (line.code == kv::err::kDataError) messages.push_back(line.text);
            // Once for each state's run.
            EXPECT_EQ(messages, std::vector<std::string>(2, c.message)) << c.what;
        } else {
            EXPECT_EQ(status, 0) << c.what;
            EXPECT_NE(report.find("等分10段"), std::string::npos) << c.what;
        }
    }
}

TEST(RingBoxRuns, UnbalancedLoadsThatNothingHoldsUpOrDownAreRefused) {
    // A half cut at both ends on the vertical axis may shift up and down unless
    // a floor, a roof or an arc is bedded: walls press only sideways. Under loads
    // that do not balance there is no state of rest, and the run says so instead
    // of reporting the solver's rounding noise as converged forces.
    auto unloaded = [](CTunnelLiningData& l) {
        // The top presses with 100 and the bottom with 0, while the sides press alike. Only
        // something bedded vertically can take the 100 the loads leave over.
        CHeZaiCanShu& z = l.m_HeZaiCanShu;
        z.m_fDiCe = z.m_fDiZhong = z.m_fDiYou = 0;
        z.m_fCeShang = z.m_fCeXia = z.m_fYouShang = z.m_fYouXia = 30;
        z.m_fDingCe = z.m_fDingZhong = z.m_fDingYou = 100;
        z.m_fNeiShuiTou = z.m_fWaiShuiTou = 0;
        z.m_fDingGuanJiang = z.m_fQiTaGuanJiang = 0;
        z.m_bZiZhong = 0;
        z.m_fRongZhong = 0;  // the unit weight the loads take
    };
    struct Case {
        const char* what;
        int type;
        std::function<void(CTunnelLiningData&)> change;
        bool refused;
    };
    // The ring and the box are refused only when no rock can hold them vertically. The ring's arc
    // rock or the box's floor rock is enough to let them run.
    const Case cases[] = {
        {"ring without rock under its top pressure", 0,
         [&](CTunnelLiningData& l) {
             unloaded(l);
             l.m_JmYuanXing.m_fK = 0;
         },
         true},
        {"ring without rock, its own weight alone", 0,
         [&](CTunnelLiningData& l) {
             unloaded(l);
             l.m_HeZaiCanShu.m_fDingCe = l.m_HeZaiCanShu.m_fDingZhong = l.m_HeZaiCanShu.m_fDingYou = 0;
             l.m_HeZaiCanShu.m_bZiZhong = 1;
             // With no top pressure, the ring's own weight of 24 alone is unbalanced. The check
             // counts self-weight as a vertical load, not only the pressures.
             l.m_HeZaiCanShu.m_fRongZhong = 24;
             l.m_JmYuanXing.m_fK = 0;
         },
         true},
        {"box bedded at its walls only", 13,
         [&](CTunnelLiningData& l) {
             unloaded(l);
             l.m_JmJuXing.m_fDiBanK = l.m_JmJuXing.m_fDingBanK = 0;
         },
         true},
        {"box without rock", 13,
         [&](CTunnelLiningData& l) {
             unloaded(l);
             l.m_JmJuXing.m_fDiBanK = l.m_JmJuXing.m_fCeQiangK = l.m_JmJuXing.m_fDingBanK = 0;
         },
         true},
        // The rock under a floor or round the ring takes what the loads leave over.
        {"ring in rock under its top pressure", 0, unloaded, false},
        {"box bedded at its floor only", 13,
         [&](CTunnelLiningData& l) {
             unloaded(l);
             l.m_JmJuXing.m_fCeQiangK = l.m_JmJuXing.m_fDingBanK = 0;
         },
         false},
        // Balanced loads leave the shift free but harmless: it is held at the bottom.
        {"ring without rock under equal top and bottom pressures", 0,
         [&](CTunnelLiningData& l) {
             unloaded(l);
             CHeZaiCanShu& z = l.m_HeZaiCanShu;
             z.m_fDiCe = z.m_fDiZhong = z.m_fDiYou = 100;
             // An angle of 89 keeps a doubly symmetric ring as a half, as in the half-or-quarter
             // cases. The free vertical shift of the half is what this case runs.
             z.m_fFanWeiJiao = 89;
             l.m_JmYuanXing.m_fK = 0;
         },
         false},
    };
    for (const Case& c : cases) {
        kv::test::ErrorLines errors;
        int status = 0;
        const std::string report = Report(c.type, c.change, &status);
        int messages = 0;
        for (const auto& line : errors.lines) messages += line.code == kv::err::kDataError;
        if (c.refused) {
            EXPECT_LT(status, 0) << c.what;
            EXPECT_EQ(messages, 2) << c.what;  // once for each state's run
            EXPECT_EQ(report.find("等分"), std::string::npos) << c.what;
            // The refusal names the vertical load imbalance once in each state's run.
            EXPECT_EQ(Count(report, "竖向荷载不平衡"), 2) << c.what;
        } else {
            EXPECT_EQ(status, 0) << c.what;
            EXPECT_EQ(messages, 0) << c.what;
            EXPECT_NE(report.find("等分10段"), std::string::npos) << c.what;
        }
    }
}

// The row after the bottom-arch heading is node 0. Its shear Q must read back as exactly 0.
TEST(RingBoxRuns, BottomShearOfTheRingIsZeroInTheReport) {
    const std::string report = Report(0, [](CTunnelLiningData&) {});
    const std::string heading = "(底拱是指从底部到水平直径最大处的一段圆弧。)\n\n";
    const std::size_t at = report.find(heading);
    ASSERT_NE(at, std::string::npos);
    // Node 0's row: its number, N and Q.
    std::istringstream rows(report.substr(at + heading.size()));
    std::string line;
    std::getline(rows, line);
    std::istringstream fields(line);
    int node = -1;
    // If the row does not start with numbers, the failed read sets node to 0 but leaves Q at 1, so
    // the check on Q still fails.
    double N = 0, Q = 1;
    fields >> node >> N >> Q;
    EXPECT_EQ(node, 0) << line;
    EXPECT_EQ(Q, 0.0) << line;
    // The text check also rejects a printed -0.000, which the numeric comparison would accept. It
    // can, though, match any field of the row.
    EXPECT_NE(line.find("     0.000 "), std::string::npos) << line;
}

TEST(RingBoxRuns, DefaultsAndQuartersMatchTheirGoldenReports) {
    // The reports are made and compared under edition 2010.
    kv::test::EditionGuard edition(2010);
    struct Case {
        const char* golden;
        int type;
        std::function<void(CTunnelLiningData&)> change;
    } cases[] = {
        {"type0-defaults.txt", 0, [](CTunnelLiningData&) {}},
        {"type0-quarter.txt", 0, [](CTunnelLiningData& l) { DoublySymmetric(l.m_HeZaiCanShu); }},
        {"type13-defaults.txt", 13, [](CTunnelLiningData&) {}},
        {"type13-quarter.txt", 13, [](CTunnelLiningData& l) { DoublySymmetric(l.m_HeZaiCanShu); }},
    };
    for (const Case& c : cases) {
        const std::string report = Report(c.type, c.change);
        // With KV_KEEP_GOLDEN set, each report is written into that folder before the comparison.
        // The comparison still runs and fails on any difference.
        if (const char* keep = std::getenv("KV_KEEP_GOLDEN")) {
            std::ofstream(std::string(keep) + "/" + c.golden, std::ios::binary) << report;
        }
        EXPECT_EQ(report, Golden(c.golden)) << c.golden;
    }
}

// With no elements, the quarter writes only a newline, its note and a newline, then returns -1. So
// the note comes before the element count stops the run. With no file it returns -1 as well.
TEST(RingBoxRuns, QuarterWithoutElementsStopsAfterItsNote) {
    for (int type : {0, 13}) {
        CTunnelLiningData lining;
        lining.m_nJieMianType = type;
        DoublySymmetric(lining.m_HeZaiCanShu);
        lining.m_nFenDuanShu = 0;
        CJieMianBase* section = lining.GetCurJieMian();
        ASSERT_EQ(section->IsQuarter(), 1) << type;
        int status = 0;
        const std::string report = kv::test::Written([&](std::FILE* fp) { status = section->JiSuan(fp); });
        EXPECT_EQ(status, -1) << type;
        EXPECT_EQ(report, std::string("\n") + kQuarterNote + "\n") << type;
        EXPECT_EQ(section->JiSuan(nullptr), -1) << type;
        // The half says nothing.
        DoublySymmetric(lining.m_HeZaiCanShu);
        // An inner water head of 1 leaves the record a half. A half without elements returns -1
        // and writes nothing at all, not even the note.
        lining.m_HeZaiCanShu.m_fNeiShuiTou = 1;
        EXPECT_EQ(kv::test::Written([&](std::FILE* fp) { EXPECT_EQ(section->JiSuan(fp), -1); }), "") << type;
    }
}

// Loads symmetric in value are symmetric in effect only when the combination
// table weighs their mirrored items alike in every state and counts no weight.
TEST(RingBoxRuns, QuarterNeedsTheCombinationTableToKeepTheLoadsSymmetric) {
    // Each case changes the combination table or the loads of a doubly symmetric record. Only when
    // the mirrored items stay weighed alike and no weight is counted does the quarter remain.
    struct Case {
        const char* what;
        std::function<void(CTunnelLiningData&)> change;
        int quarter;
    };
    const Case cases[] = {
        {"as they are", [](CTunnelLiningData&) {}, 1},
        {"side rock weighed alone", [](CTunnelLiningData& l) { l.m_HeZaiZuHe.m_Items[3].m_fFenXiang = 1.4f; }, 1},
        {"top and bottom rock weighed alike",
         [](CTunnelLiningData& l) { l.m_HeZaiZuHe.m_Items[1].m_fFenXiang = l.m_HeZaiZuHe.m_Items[2].m_fFenXiang = 1.3f; },
         1},
        {"bottom rock weighed more", [](CTunnelLiningData& l) { l.m_HeZaiZuHe.m_Items[2].m_fFenXiang = 1.3f; }, 0},
        {"bottom rock not counted", [](CTunnelLiningData& l) { l.m_HeZaiZuHe.m_Items[2].m_bJiSuan = 0; }, 0},
        {"top rock long-term only in part", [](CTunnelLiningData& l) { l.m_HeZaiZuHe.m_Items[1].m_fChangQi = 0.5f; },
         0},
        {"other grouting weighed more", [](CTunnelLiningData& l) { l.m_HeZaiZuHe.m_Items[7].m_fFenXiang = 1.4f; }, 0},
        {"no grouting, its factors apart",
         [](CTunnelLiningData& l) {
             l.m_HeZaiCanShu.m_fDingGuanJiang = l.m_HeZaiCanShu.m_fQiTaGuanJiang = 0;
             // With no grouting, the factor of the item the case name calls other grouting weighs
             // nothing, so the quarter stays.
             l.m_HeZaiZuHe.m_Items[7].m_fFenXiang = 1.4f;
         },
         1},
        {"unit weight counted with the switch off", [](CTunnelLiningData& l) { l.m_HeZaiCanShu.m_fRongZhong = 24; },
         0},
        {"unit weight with its item not counted",
         [](CTunnelLiningData& l) {
             l.m_HeZaiCanShu.m_fRongZhong = 24;
             l.m_HeZaiZuHe.m_Items[0].m_bJiSuan = 0;
         },
         1},
        {"additional dead load", [](CTunnelLiningData& l) { l.GetCurJieMian()->m_fMoHuiHeZai = 2; }, 0},
    };
    // Type 12 must choose between the half and the quarter exactly as the ring and the box do.
    for (int type : {0, 13, 12}) {
        for (const Case& c : cases) {
            CTunnelLiningData lining;
            lining.m_nJieMianType = type;
            DoublySymmetric(lining.m_HeZaiCanShu);
            c.change(lining);
            CJieMianBase* section = lining.GetCurJieMian();
            EXPECT_EQ(section->IsQuarter(), c.quarter) << type << ": " << c.what;
            // Quarter cases only check the choice; only the halves are run.
            if (c.quarter) continue;
            // The half runs and says nothing of a quarter.
            const std::string report = kv::test::Written([&](std::FILE* fp) { section->JiSuan(fp); });
            EXPECT_EQ(report.find(kQuarterNote), std::string::npos) << type << ": " << c.what;
        }
    }
}
