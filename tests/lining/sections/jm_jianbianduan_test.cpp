// Section type 12 (a lining with rounded corners in three shapes): geometry and
// parameter report by sub-type, records refused before the run, closed forms of
// rings and of a box, the quarter against the half.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/error.h"
#include "lining/engine/lining_text.h"
#include "lining/sections/section_runs.h"
#include "lining/sections/tunnel_lining_data.h"
#include "support/error_lines.h"

using kv::test::At;
using kv::test::Count;
using kv::test::DoublySymmetric;
using kv::test::Report;
using kv::test::Written;

namespace {

constexpr float kSoftRock = 0.001f;  // MN/m3
// Appears in a report once for each state's run that takes the quarter, so a report of two states
// holds it twice.
const char* const kQuarterNote = "提示:结构和荷载双轴对称,取1/4结构计算!";

// A lining data object whose current section is type 12 of sub-type `subType`,
// loaded by nothing, with every load factor 1.
struct Transition {
    // Sets the section type before the sub-type so that GetCurJieMian and the owner's report work
    // on m_JmJianBianDuan. It then clears water heads, grouting, self-weight and unit weight, so
    // the only loads are the pressures a test writes.
    explicit Transition(int subType) {
        lining.m_nJieMianType = 12;
        jm.m_nLeiXing = subType;
        CHeZaiCanShu& z = lining.m_HeZaiCanShu;
        z.m_fNeiShuiTou = z.m_fWaiShuiTou = 0;
        z.m_fDingGuanJiang = z.m_fQiTaGuanJiang = 0;
        z.m_bZiZhong = 0;
        z.m_fRongZhong = 0;
        // Starts every earth pressure at zero; a test that only calls Shape runs an unloaded
        // lining until it calls Load.
        Load(0, 0);
        for (CHeZaiZuHeItem& item : lining.m_HeZaiZuHe.m_Items) item.m_fFenXiang = item.m_fChangQi = 1;
        lining.m_HeZaiZuHe.m_fSheJiZhuangKuang = 1;
    }
    // Top and bottom q, both sides e.
    void Load(float q, float e) {
        // Writes the same q to the six top and bottom fields and the same e to the four side
        // fields. Load(q, q) gives equal pressure all round, and Load(q, 0) gives pressure on top
        // and bottom only.
        CHeZaiCanShu& z = lining.m_HeZaiCanShu;
        z.m_fDingCe = z.m_fDingZhong = z.m_fDingYou = z.m_fDiCe = z.m_fDiZhong = z.m_fDiYou = q;
        z.m_fCeShang = z.m_fCeXia = z.m_fYouShang = z.m_fYouXia = e;
    }
    // Gives floor, wall and roof one thickness t, and all five parts one rock coefficient k. A
    // case that changes a single field is then the only difference between parts, which
    // QuarterChoice relies on.
    void Shape(float L, float H, float R, float t, float k) {
        jm.m_fDiBanBanKuan = L;
        jm.m_fCeQiangGaoDu = H;
        jm.m_fYuanJiaoBanJing = R;
        jm.m_fDiBanHouDu = jm.m_fCeQiangHouDu = jm.m_fDingBanHouDu = t;
        jm.m_fDiBanK = jm.m_fCeQiangK = jm.m_fDingBanK = jm.m_fShangYuanJiaoK = jm.m_fXiaYuanJiaoK = k;
    }
    // Declared before jm so that jm's initializer binds to a constructed member. A copy of a
    // Transition would copy the reference, so its jm would still point into the source's lining;
    // the tests pass pointers instead.
    CTunnelLiningData lining;
    CJmJianBianDuan& jm = lining.m_JmJianBianDuan;
};

}  // namespace

// The extents are of the centre line, so the thickness of 0.5 does not widen them. For the
// standard shape, x runs to L + R = 5 and y to H + 2R = 8. The vertical oblong keeps only ±R = ±1,
// and the horizontal one only 2R = 2 of height.
TEST(JmJianBianDuan, GeometryAndParameterReportBySubType) {
    struct Case {
        int subType;
        CFRect extent;
        std::vector<const char*> absent;
        // The tables are searched in this order, each after the previous one's position, so a
        // table written out of order fails.
        std::vector<const char*> tables;  // the segment tables, in order
    } cases[] = {
        {0, {-5, 0, 5, 8}, {}, {"底板(从中心", "圆角(下)(从下", "侧墙(从下向上", "圆角(上)从下", "顶板(从左"}},
        {1, {-1, 0, 1, 8}, {"底板半宽", "底板围岩弹抗系数", "顶板围岩弹抗系数"}, {"圆角(下)(从下", "侧墙(从下向上", "圆角(上)从下"}},
        {2, {-5, 0, 5, 2}, {"侧墙高度", "侧墙围岩弹抗系数"}, {"底板(从中心", "圆角(下)(从下", "圆角(上)从下", "顶板(从左"}},
    };
    for (const Case& c : cases) {
        Transition t(c.subType);
        t.Shape(4, 6, 1, 0.5f, 500);
        t.lining.m_HeZaiCanShu.m_fDingCe = 100;  // not symmetric: the half
        CFRect extent;
        EXPECT_EQ(t.jm.GetExtent(extent), 0);
        EXPECT_FLOAT_EQ(extent.left, c.extent.left) << c.subType;
        EXPECT_FLOAT_EQ(extent.bottom, c.extent.bottom) << c.subType;
        EXPECT_FLOAT_EQ(extent.right, c.extent.right) << c.subType;
        EXPECT_FLOAT_EQ(extent.top, c.extent.top) << c.subType;
        EXPECT_EQ(t.jm.IsTopArch(), c.subType == 1 ? 1 : 0);
        const std::string canShu = Written([&](std::FILE* fp) { EXPECT_EQ(t.jm.WriteCanShu(fp), 0); });
        EXPECT_NE(canShu.find(std::string("    断面类型：          \t\t") + JianBianDuanTypeName[c.subType] + "\n"),
                  std::string::npos)
            << canShu;
        // Each report line of the parameters starts with a newline and four spaces. The standard
        // shape writes 13 of them, and each shape drops the lines of parts it lacks, so the
        // vertical oblong writes 13 − 3 = 10.
        EXPECT_EQ(Count(canShu, "\n    "), 13 - static_cast<int>(c.absent.size())) << canShu;
        for (const char* label : c.absent) EXPECT_EQ(canShu.find(label), std::string::npos) << label;
        // Values are right-aligned in a fixed width with three decimals, so 500 prints as "
        // 500.000" and 0.5 as "     0.500".
        EXPECT_NE(canShu.find("    圆角(上)围岩弹抗系数：\t\t   500.000(MN/m3)\n"), std::string::npos) << canShu;
        EXPECT_NE(canShu.find("    底板(拱)厚度：      \t\t     0.500(m)\n"), std::string::npos) << canShu;
        // One element a part, corners included, in the sub-type's parts.
        const kv::lining::DriverResult run = t.jm.Solve(1, nullptr);
        ASSERT_EQ(run.status, 0) << c.subType;
        EXPECT_EQ(run.nodes.size(), c.tables.size() * 2 * 6) << c.subType;
        const std::string segments =
            Written([&](std::FILE* fp) { EXPECT_EQ(t.jm.WriteSegments(1, run.nodes.data(), fp), 0); });
        // Each table's heading carries the element count, so with n = 1 the count of "等分1段" equals
        // the number of parts written.
        EXPECT_EQ(Count(segments, "等分1段"), static_cast<int>(c.tables.size())) << c.subType;
        std::size_t at = 0;
        for (const char* table : c.tables) {
            at = segments.find(table, at);
            EXPECT_NE(at, std::string::npos) << c.subType << " " << table;
        }
    }
}

// The written record holds sub-type 3 while the reading object starts at 1. LoadData must keep 1,
// still read the radius after it, return 0 and report exactly one data error. That message names
// 立轴长圆, the sub-type the drawing tests use for 1 and the one kept.
TEST(JmJianBianDuan, SubTypeOutsideTheTableIsRefusedOnReading) {
    CJmJianBianDuan written, read;
    written.m_nLeiXing = 3;
    written.m_fYuanJiaoBanJing = 2;
    read.m_nLeiXing = 1;
    const std::string record = Written([&](std::FILE* fp) { written.SaveData(fp); });
    // The saved text goes into a temporary file and is rewound, so LoadData reads the record from
    // its start.
    std::FILE* fp = std::tmpfile();
    std::fputs(record.c_str(), fp);
    std::rewind(fp);
    // Created before the read so that LoadData's message lands in errors.lines.
    kv::test::ErrorLines errors;
    EXPECT_EQ(read.LoadData(fp), 0);
    std::fclose(fp);
    EXPECT_EQ(read.m_nLeiXing, 1);
    EXPECT_FLOAT_EQ(read.m_fYuanJiaoBanJing, 2);
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(errors.lines[0].code, kv::err::kDataError);
    EXPECT_NE(errors.lines[0].text.find("立轴长圆"), std::string::npos) << errors.lines[0].text;
}

// Each case changes one field of a default record of type 12. Refused cases must end the report
// with a negative status, no segment table and one data error for each state's run. Accepted cases
// change only fields of parts the shape does not have.
TEST(JmJianBianDuan, RecordsThatMakeNoSectionAreRefusedBeforeTheRun) {
    struct Case {
        const char* what;
        std::function<void(CJmJianBianDuan&)> change;
        bool refused;
    } cases[] = {
        {"sub-type 3", [](CJmJianBianDuan& j) { j.m_nLeiXing = 3; }, true},
        {"sub-type -1", [](CJmJianBianDuan& j) { j.m_nLeiXing = -1; }, true},
        {"radius 0", [](CJmJianBianDuan& j) { j.m_fYuanJiaoBanJing = 0; }, true},
        {"oblong of a negative radius", [](CJmJianBianDuan& j) { j.m_nLeiXing = 1; j.m_fYuanJiaoBanJing = -1; }, true},
        {"floor of no half-width", [](CJmJianBianDuan& j) { j.m_fDiBanBanKuan = 0; }, true},
        {"horizontal oblong of no half-width", [](CJmJianBianDuan& j) { j.m_nLeiXing = 2; j.m_fDiBanBanKuan = 0; }, true},
        {"wall lower than it can be", [](CJmJianBianDuan& j) { j.m_fCeQiangGaoDu = 0.0005f; }, true},
        {"vertical oblong's wall lower than it can be",
         [](CJmJianBianDuan& j) { j.m_nLeiXing = 1; j.m_fCeQiangGaoDu = 0; }, true},
        {"floor of no thickness", [](CJmJianBianDuan& j) { j.m_fDiBanHouDu = 0; }, true},
        {"wall of a negative thickness", [](CJmJianBianDuan& j) { j.m_nLeiXing = 2; j.m_fCeQiangHouDu = -0.6f; }, true},
        {"roof of no thickness", [](CJmJianBianDuan& j) { j.m_nLeiXing = 1; j.m_fDingBanHouDu = 0; }, true},
        // Values that are no numbers, or overflow the section's extent.
        {"radius no number", [](CJmJianBianDuan& j) { j.m_fYuanJiaoBanJing = std::nanf(""); }, true},
        {"infinite half-width", [](CJmJianBianDuan& j) { j.m_fDiBanBanKuan = INFINITY; }, true},
        {"infinite wall", [](CJmJianBianDuan& j) { j.m_nLeiXing = 1; j.m_fCeQiangGaoDu = INFINITY; }, true},
        {"infinite roof thickness", [](CJmJianBianDuan& j) { j.m_fDingBanHouDu = INFINITY; }, true},
        {"height overflowing", [](CJmJianBianDuan& j) { j.m_fYuanJiaoBanJing = j.m_fCeQiangGaoDu = 2e38f; }, true},
        {"width overflowing", [](CJmJianBianDuan& j) { j.m_nLeiXing = 2; j.m_fYuanJiaoBanJing = j.m_fDiBanBanKuan = 2e38f; }, true},
        // Rock that pulls the lining outwards, and a lining that gives way under
        // pressure, are no bedding and no material.
        {"floor rock negative", [](CJmJianBianDuan& j) { j.m_fDiBanK = -500; }, true},
        {"upper corner rock no number", [](CJmJianBianDuan& j) { j.m_fShangYuanJiaoK = std::nanf(""); }, true},
        {"lower corner rock negative", [](CJmJianBianDuan& j) { j.m_nLeiXing = 1; j.m_fXiaYuanJiaoK = -1; }, true},
        {"wall rock infinite", [](CJmJianBianDuan& j) { j.m_fCeQiangK = INFINITY; }, true},
        {"horizontal oblong's roof rock negative", [](CJmJianBianDuan& j) { j.m_nLeiXing = 2; j.m_fDingBanK = -1; }, true},
        {"modulus negative", [](CJmJianBianDuan& j) { j.m_fE = -30000; }, true},
        {"modulus no number", [](CJmJianBianDuan& j) { j.m_nLeiXing = 2; j.m_fE = std::nanf(""); }, true},
        // The shapes without the part take no notice of its length or rock.
        {"vertical oblong of no half-width", [](CJmJianBianDuan& j) { j.m_nLeiXing = 1; j.m_fDiBanBanKuan = 0; }, false},
        {"horizontal oblong of no wall", [](CJmJianBianDuan& j) { j.m_nLeiXing = 2; j.m_fCeQiangGaoDu = 0; }, false},
        {"vertical oblong with floor and roof rock negative",
         [](CJmJianBianDuan& j) { j.m_nLeiXing = 1; j.m_fDiBanK = j.m_fDingBanK = -1; }, false},
        {"horizontal oblong with wall rock no number",
         [](CJmJianBianDuan& j) { j.m_nLeiXing = 2; j.m_fCeQiangK = std::nanf(""); }, false},
    };
    for (const Case& c : cases) {
        kv::test::ErrorLines errors;
        int status = 0;
        // Report builds the owner's record of type 12, applies the case's change, writes the whole
        // report and passes the status out.
        const std::string report = Report(12, [&](CTunnelLiningData& l) { c.change(l.m_JmJianBianDuan); }, &status);
        int messages = 0;
        for (const auto& line : errors.lines) messages += line.code == kv::err::kDataError;
        if (c.refused) {
            EXPECT_LT(status, 0) << c.what;
            EXPECT_EQ(messages, 2) << c.what;  // once for each state's run
            // "等分" occurs only in segment-table headings, so its absence shows that no run got as
            // far as writing results.
            EXPECT_EQ(report.find("等分"), std::string::npos) << c.what;
        } else {
            EXPECT_EQ(status, 0) << c.what;
            EXPECT_EQ(messages, 0) << c.what;
            // The default run divides each part into 10 elements, so an accepted record shows
            // "等分10段".
            EXPECT_NE(report.find("等分10段"), std::string::npos) << c.what;
        }
    }
}

// ---- closed forms. Without rock a closed half floats freely up and down; a
// rock a million times softer than the lining holds it without changing its
// forces.

TEST(JmJianBianDuan, OblongsWithoutStraightPartsAreRings) {
    // Part and node of the bottom, the springline and the crown.
    struct Case {
        int subType;
        // These are indices into the run's parts. The vertical oblong has its bottom at node 0 and
        // its springline at node n, both in part 0. The horizontal oblong has both in part 1. Both
        // shapes have the crown at node n of part 2.
        int bottomPart, springPart, crownPart;
    } cases[] = {{1, 0, 0, 2}, {2, 1, 1, 2}};
    // qR = 300 is the ring's thrust and qR²/4 = 225 the bending moment expected at crown, bottom
    // and springline.
    const float R = 3, q = 100;
    for (const Case& c : cases)
        for (int n : {10, 40}) {
            const std::string at = std::to_string(c.subType) + " n " + std::to_string(n);
            Transition t(c.subType);
            // A half-width and wall height of 0.001 leave straight parts negligible beside R = 3,
            // so the section acts as a ring of radius 3.
            t.Shape(0.001f, 0.001f, R, 0.4f, kSoftRock);
            // Equal pressure all round: a ring in pure compression.
            t.Load(q, q);
            ASSERT_EQ(t.jm.IsQuarter(), 0);
            kv::lining::DriverResult run = t.jm.Solve(n, nullptr);
            ASSERT_EQ(run.status, 0) << at;
            // Nodes are strides of six values: value 0 is compared with the thrust −qR = −300 and
            // value 2 with a moment near zero, within 1% of 225.
            for (std::size_t i = 0; i < run.nodes.size(); i += 6) {
                EXPECT_NEAR(run.nodes[i], -q * R, 0.01 * q * R) << at << " node " << i / 6;
                EXPECT_NEAR(run.nodes[i + 2], 0, 0.01 * q * R * R / 4) << at << " node " << i / 6;
            }
            // Top and bottom pressure alone: qR²/4 at crown and bottom, the
            // opposite at the springline, which carries qR.
            t.Load(q, 0);
            run = t.jm.Solve(n, nullptr);
            ASSERT_EQ(run.status, 0) << at;
            const double m = q * R * R / 4;
            // Only the magnitude is fixed at the crown, since its sign gives the convention. The
            // bottom must then match it, and the springline must carry the opposite moment and an
            // axial −qR.
            const double crown = At(run, n, c.crownPart, n, 2);
            EXPECT_NEAR(std::fabs(crown), m, 0.01 * m) << at;
            EXPECT_NEAR(At(run, n, c.bottomPart, 0, 2), crown, 0.01 * m) << at;
            EXPECT_NEAR(At(run, n, c.springPart, n, 2), -crown, 0.01 * m) << at;
            EXPECT_NEAR(At(run, n, c.springPart, n, 0), -q * R, 0.01 * q * R) << at;
        }
}

// With corners of R = 0.01, the section is a rectangular frame, and the corner moment is the
// closed form for a box of width a and height h. For L = 3, H = 6, q = 100 and e = 0: a = h =
// 6.02, corner ≈ 100·218.17/144.48 ≈ 151.0, and span ≈ 453.0 − 151.0 = 302.0.
TEST(JmJianBianDuan, StandardWithTinyCornersIsABox) {
    struct Case {
        float L, H, q, e;
    } cases[] = {{3, 6, 100, 0}, {3, 6, 100, 60}, {3, 4, 100, 50}, {2, 6, 80, 120}};
    const float R = 0.01f;
    for (const Case& c : cases)
        for (int n : {10, 40})
            for (bool quarter : {true, false}) {
                Transition t(0);
                // The quarter runs without rock, and only the half takes the soft rock that holds
                // it.
                t.Shape(c.L, c.H, R, 0.5f, quarter ? 0 : kSoftRock);
                t.Load(c.q, c.e);
                // The roof grouting starting off the axis keeps the loads but makes the half.
                if (!quarter) t.lining.m_HeZaiCanShu.m_fQiDianJuLi = 1;
                ASSERT_EQ(t.jm.IsQuarter(), quarter ? 1 : 0);
                const kv::lining::DriverResult run = t.jm.Solve(n, nullptr);
                ASSERT_EQ(run.status, 0);
                // a = 2(L + R) is the centre line's full width and h = H + 2R its height.
                const double a = 2 * (c.L + R), h = c.H + 2 * R;
                const double corner = (c.q * a * a * a + c.e * h * h * h) / (12 * (a + h));
                const double span = c.q * a * a / 8 - corner, wall = c.e * h * h / 8 - corner;
                const std::string at = std::to_string(c.L) + " " + std::to_string(c.H) + " " + std::to_string(c.e) +
                                       (quarter ? " quarter " : " half ") + std::to_string(n);
                const double tol = 0.01 * std::max(std::fabs(corner), std::fabs(span));
                // Mc is the moment in the middle of the lower corner. The floor and wall checks
                // scale by Mc/corner, so they hold for either sign convention while requiring the
                // span and wall moments to oppose the corner's.
                const double Mc = At(run, n, 1, n / 2, 2);
                EXPECT_NEAR(std::fabs(Mc), corner, tol) << at;
                EXPECT_NEAR(At(run, n, 0, 0, 2), -span * Mc / corner, tol) << at;
                // The quarter's wall part ends at the wall's middle (node n), but the half's wall
                // middle is its node n/2.
                const double wallMiddle = quarter ? At(run, n, 2, n, 2) : At(run, n, 2, n / 2, 2);
                EXPECT_NEAR(wallMiddle, -wall * Mc / corner, tol) << at;
                // The wall carries half the top load. For q = 100 and L = 3, that is −100 · 3.01 =
                // −301.
                EXPECT_NEAR(At(run, n, 2, n / 2, 0), -c.q * (c.L + R), 0.01 * c.q * c.L) << at;
                if (c.e > 0) {
                    // With side pressure, the floor's axial force is half the side load, −e·h/2.
                    EXPECT_NEAR(At(run, n, 0, n / 2, 0), -c.e * h / 2, 0.01 * c.e * h / 2) << at;
                }
                // Only the half has parts 3 and 4. Its roof end on the axis must repeat the
                // floor's centre moment, and its upper corner must repeat the lower one.
                if (!quarter) {
                    EXPECT_NEAR(At(run, n, 4, n, 2), At(run, n, 0, 0, 2), tol) << at;
                    EXPECT_NEAR(At(run, n, 3, n / 2, 2), Mc, tol) << at;
                }
            }
}

// ---- the quarter against the half

TEST(JmJianBianDuan, QuarterChoice) {
    struct Case {
        const char* what;
        std::function<void(Transition&)> change;
        int quarter;
    } cases[] = {
        {"one thickness, H unlike 2(L + R)", [](Transition&) {}, 1},
        {"wall rock unlike the others'", [](Transition& t) { t.jm.m_fCeQiangK = 300; }, 1},
        {"roof thicker", [](Transition& t) { t.jm.m_fDingBanHouDu = 0.7f; }, 0},
        {"wall thicker", [](Transition& t) { t.jm.m_fCeQiangHouDu = 0.7f; }, 0},
        {"roof rock unlike the floor's", [](Transition& t) { t.jm.m_fDingBanK = 300; }, 0},
        {"upper corner rock unlike the lower's", [](Transition& t) { t.jm.m_fShangYuanJiaoK = 300; }, 0},
        {"roof grouting off the axis", [](Transition& t) { t.lining.m_HeZaiCanShu.m_fQiDianJuLi = 1; }, 0},
        {"vertical oblong", [](Transition& t) { t.jm.m_nLeiXing = 1; }, 0},
        {"horizontal oblong", [](Transition& t) { t.jm.m_nLeiXing = 2; }, 0},
    };
    // Each case starts from doubly symmetric loads on a standard shape with L = 2, H = 5 and R =
    // 1, where H = 5 differs from 2(L + R) = 6, and changes one thing.
    for (const Case& c : cases) {
        Transition t(0);
        t.Shape(2, 5, 1, 0.6f, 500);
        DoublySymmetric(t.lining.m_HeZaiCanShu);
        c.change(t);
        EXPECT_EQ(t.jm.IsQuarter(), c.quarter) << c.what;
    }
    // Through the owner: the note and the three tables of the quarter.
    const std::string report = Report(12, [](CTunnelLiningData& l) {
        DoublySymmetric(l.m_HeZaiCanShu);
        l.m_JmJianBianDuan.m_fDiBanBanKuan = 2;
    });
    // A quarter run writes only floor, lower corner and wall, with the wall counted from the
    // bottom to its middle. Each appears once per state, so six tables in all.
    EXPECT_EQ(Count(report, kQuarterNote), 2);
    EXPECT_EQ(Count(report, "底板(从中心向左等分10段)"), 2);
    EXPECT_EQ(Count(report, "圆角(下)(从下向上等分10段)"), 2);
    EXPECT_EQ(Count(report, "侧墙(从下向中间等分10段)"), 2);
    EXPECT_EQ(Count(report, "等分10段"), 6);
}

// Both runs have the same shape and loads. Only m_fQiDianJuLi = 1 turns the second into a half, so
// floor, lower corner and wall must agree between them, with soft rock and with 500.
TEST(JmJianBianDuan, QuarterAgreesWithTheHalfOnFloorCornerAndWall) {
    const int n = 20;
    for (float k : {kSoftRock, 500.0f}) {
        Transition quarter(0), half(0);
        for (Transition* t : {&quarter, &half}) {
            t->Shape(2, 5, 1, 0.6f, k);
            t->Load(40, 150);
            t->jm.m_nMaxDieDai = 30;
        }
        half.lining.m_HeZaiCanShu.m_fQiDianJuLi = 1;
        ASSERT_EQ(quarter.jm.IsQuarter(), 1);
        ASSERT_EQ(half.jm.IsQuarter(), 0);
        const kv::lining::DriverResult a = quarter.jm.Solve(n, nullptr), b = half.jm.Solve(n, nullptr);
        ASSERT_EQ(a.status, 0);
        ASSERT_EQ(b.status, 0);
        // The quarter has three parts of n + 1 nodes, against the half's five.
        ASSERT_EQ(a.nodes.size(), 3u * (n + 1) * 6);
        for (int c = 0; c < 6; ++c) {
            // The softly held half may float by a rigid vertical shift.
            if (k < 1 && (c == 3 || c == 4)) continue;
            double largest = 0;
            // The tolerance is 0.2% of the largest magnitude of value c over all five of the
            // half's parts.
            for (int node = 0; node < 5 * (n + 1); ++node) largest = std::max(largest, std::fabs(b.nodes[node * 6 + c]));
            for (int node = 0; node <= n; ++node) {
                for (int part : {0, 1})
                    EXPECT_NEAR(At(a, n, part, node, c), At(b, n, part, node, c), 0.002 * largest)
                        << k << " part " << part << " node " << node << " " << c;
                // The quarter's wall is the half's lower half wall, at twice the density.
                if (node % 2 == 0) {
                    // The quarter's wall has n elements over half the wall's height. Its even node
                    // 2j lies on the half's node j, so quarter node 20 matches half node 10.
                    EXPECT_NEAR(At(a, n, 2, node, c), At(b, n, 2, node / 2, c), 0.002 * largest)
                        << k << " wall " << node << " " << c;
                }
            }
        }
    }
}

// A default record of each shape with R = 1.5 is run at 10 and at 40 elements per part. Both runs
// must report themselves consistent.
TEST(JmJianBianDuan, TenAndFortyElementsAgree) {
    for (int subType : {0, 1, 2}) {
        CTunnelLiningData lining;
        lining.m_nJieMianType = 12;
        CJmJianBianDuan& jm = lining.m_JmJianBianDuan;
        jm.m_nLeiXing = subType;
        jm.m_fYuanJiaoBanJing = 1.5f;
        ASSERT_EQ(jm.IsQuarter(), 0);
        const kv::lining::DriverResult a = jm.Solve(10, nullptr), b = jm.Solve(40, nullptr);
        ASSERT_EQ(a.consistent * b.consistent, 1) << subType;
        // The part count comes from the 10-element run's size, at 11 nodes of six values per part.
        const int parts = static_cast<int>(a.nodes.size() / (11 * 6));
        double largest = 0;
        for (std::size_t i = 2; i < b.nodes.size(); i += 6) largest = std::max(largest, std::fabs(b.nodes[i]));
        // Tenths 0, 5 and 10 of the coarse run land on nodes 0, 20 and 40 of the fine one. Their
        // moments must agree within 2% of the fine run's largest moment.
        for (int part = 0; part < parts; ++part)
            for (int tenth = 0; tenth <= 10; tenth += 5)
                EXPECT_NEAR(At(a, 10, part, tenth, 2), At(b, 40, part, 4 * tenth, 2), 0.02 * largest)
                    << subType << " " << part << " " << tenth;
    }
}
