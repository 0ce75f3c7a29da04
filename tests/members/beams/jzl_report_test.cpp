#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "jzl_test_support.h"
#include "platform/parallel.h"

namespace {

// Three segments of one main span with the given case-3 moments (left, middle, right each).
struct Span {
    JZL_BEAM beams[3];
    explicit Span(std::initializer_list<float> m) {
        auto it = m.begin();
        for (JZL_BEAM& b : beams)
            for (float& v : b.moment[2]) v = *it++;
    }
};

TEST(GridBeamRedistribution, HoggingEndsReleaseAlongTheSpan) {
    struct Case {
        const char* name;
        float p;
        Span span;
        float expected[9];
    } cases[] = {
        {"15 % on -100/-40", 15, Span({-100, 0, 0, 0, 0, 0, 0, 0, -40}),
         {-85, 13.5f, 12, 12, 10.5f, 9, 9, 7.5f, -34}},
        {"none", 0, Span({-100, 1, 2, 3, 4, 5, 6, 7, -40}), {-100, 1, 2, 3, 4, 5, 6, 7, -40}},
        // A sagging left end keeps its moment; the line runs from 0 there.
        {"sagging left", 15, Span({20, 0, 0, 0, 0, 0, 0, 0, -60}), {20, 1.5f, 3, 3, 4.5f, 6, 6, 7.5f, -51}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        CJzlData data;
        data.MainRedistribution = c.p;
        data.SecRedistribution = 50;
        jzl_redistribute_line(c.span.beams, 3, &data, 1);
        for (int k = 0; k < 9; ++k) EXPECT_NEAR(c.span.beams[k / 3].moment[2][k % 3], c.expected[k], 1e-4) << k;
    }
}

TEST(GridBeamRedistribution, AbsentFirstSegmentSkipsTheLine) {
    Span span({-100, 0, 0, 0, 0, 0, 0, 0, -40});
    span.beams[0].absent = 1;
    CJzlData data;
    jzl_redistribute_line(span.beams, 3, &data, 1);
    EXPECT_EQ(span.beams[0].moment[2][0], -100.0f);
    EXPECT_EQ(span.beams[2].moment[2][2], -40.0f);
}


// The lines of `lines` from the one equal to `head` on, `count` of them.
std::vector<std::string> From(const std::vector<std::string>& lines, const std::string& head, std::size_t count) {
    const auto at = std::find(lines.begin(), lines.end(), head);
    if (at == lines.end() || static_cast<std::size_t>(lines.end() - at) < count) return {};
    return {at, at + static_cast<std::ptrdiff_t>(count)};
}

// Made-up case-3 forces on the default grid: beam 5 (element 1, the first
// inner horizontal span) sags by 90 kN·m in its middle and hogs at its ends;
// beam 6's middle takes 2000 kN·m, more than a 200 × 500 section can carry.
TEST(GridBeamReport, ConditionsScriptsAndOneBlockPerPresentBeam) {
    kv::test::JzlFolder folder;
    CJzlData data;
    data.m_strName = "井字梁 JZL1";
    data.SetFileName("A");
    data.Steam = 1;
    CJzlJs js;
    kv::test::BuildModel(js, data);
    JZL_BEAM& first = js.m_Beams[4];
    ASSERT_EQ(first.element, 1);
    const float m[3] = {-60, 90, -120};
    std::copy(m, m + 3, first.moment[2]);
    first.shear[0] = first.shear[1] = 55.5f;
    first.shear[2] = -66.25f;
    first.torque[0] = first.torque[1] = 1.5f;
    first.torque[2] = -2.0f;
    js.m_Beams[5].moment[2][1] = 2000;
    js.WriteReport();
    EXPECT_EQ(JS_ERROR_CODE, 0);

    const std::vector<std::string> lines = folder.Lines("A_JZL.RTF");
    ASSERT_GT(lines.size(), 20u);
    EXPECT_EQ(lines[1], "计算项目: 井字梁 JZL1");
    const std::vector<std::string> conditions = From(lines, "[ 计算条件 ]", 14);
    ASSERT_EQ(conditions.size(), 14u);
    EXPECT_EQ(conditions[1], "  梁总数: 22");
    EXPECT_EQ(conditions[3], "  配筋计算as(mm): 35(mm)");
    EXPECT_EQ(conditions[6], "  箍筋间距: 150(mm)");
    EXPECT_EQ(conditions[7], "  均布荷载: 6.000(kN/m2)");
    EXPECT_EQ(conditions[9], "  主梁支座弯矩调幅幅度: 15.000");
    EXPECT_EQ(conditions[11], "  考虑蒸气养护或掺早强剂");
    EXPECT_EQ(conditions[12], "  荷载分配模式:  (双向) ");
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    const std::size_t jt = all.find("InsertDxf=AJT_JZL.DXF"), table = all.find("[ 内力配筋 ]"),
                      nl = all.find("InsertDxf=ANL_JZL.DXF"), pj = all.find("InsertDxf=APJ_JZL.DXF");
    ASSERT_NE(jt, std::string::npos);
    EXPECT_LT(jt, table);
    EXPECT_LT(table, nl);
    EXPECT_LT(nl, pj);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "  荷载分配模式:  (双向) "), 1);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("梁号:", 0) == 0; }),
              10) << "the twelve absent edge beams write nothing";

    const std::vector<std::string> block =
        From(lines, "梁号: 1   左节点号: 6 右节点号: 7 梁宽: 200(mm) 梁高: 500(mm)", 15);
    ASSERT_EQ(block.size(), 15u);
    EXPECT_EQ(block[3], "                            左             中             右");
    EXPECT_EQ(block[4], "弯    矩(kN.m):            -60             90           -120");
    EXPECT_EQ(block[5], "剪    力(kN  ):          55.50                        -66.25");
    EXPECT_EQ(block[6], "扭    矩(kN.m):           1.50                         -2.00");
    EXPECT_EQ(block[8], "                             左             中             右");
    // Hogging ends carry more top than bottom steel, the sagging middle the reverse.
    auto column = [](const std::string& line, int j) { return std::stof(line.substr(line.find(':') + 1 + 15 * j, 15)); };
    const std::string& topLine = block[9];
    const std::string& bottomLine = block[10];
    ASSERT_EQ(topLine.rfind("上部纵筋(mm2):", 0), 0u);
    ASSERT_EQ(bottomLine.rfind("下部纵筋(mm2):", 0), 0u);
    EXPECT_GT(column(topLine, 0), column(bottomLine, 0));
    EXPECT_GT(column(topLine, 2), column(topLine, 0)) << "120 kN·m needs more than 60";
    EXPECT_GT(column(bottomLine, 1), column(topLine, 1));
    EXPECT_NEAR(first.top_steel[1], column(topLine, 1), 0.5f);
    EXPECT_GT(first.shear_stirrup[2], 0);

    // The overloaded middle: its explanation, then "——" in the middle column only.
    const auto head = std::find(lines.begin(), lines.end(), "梁号: 2   左节点号: 7 右节点号: 8 梁宽: 200(mm) 梁高: 500(mm)");
    ASSERT_NE(head, lines.end());
    const auto top = std::find_if(head, lines.end(), [](const std::string& l) { return l.rfind("上部纵筋", 0) == 0; });
    ASSERT_NE(top, lines.end());
    EXPECT_NE(std::find_if(head, top, [](const std::string& l) { return l.find("**中截面:") != std::string::npos; }), top);
    for (const std::string& steel : {*top, *(top + 1)}) {
        SCOPED_TRACE(steel);
        const std::string cells = steel.substr(steel.find(':') + 1);
        EXPECT_EQ(cells.find("——"), cells.find_first_not_of(' ', 15)) << "the middle column holds the dashes";
        EXPECT_EQ(cells.find("——", cells.find("——") + 1), std::string::npos);
    }
    EXPECT_EQ(js.m_Beams[5].top_steel[1], -1.0f);
    EXPECT_EQ(js.m_Beams[5].bottom_steel[1], -1.0f);
    EXPECT_GE(js.m_Beams[5].top_steel[0], 0.0f);
}

// What one report of `js` gives: the report file's bytes, every message, the
// designed steel of every beam.
struct ReportOutcome {
    std::string file;
    std::vector<std::string> messages;
    std::vector<float> steel;
};

ReportOutcome Report(kv::test::JzlFolder& folder, CJzlJs& js, int threads) {
    folder.errors.lines.clear();
    js.m_nReportThreads = threads;
    js.WriteReport();
    ReportOutcome outcome;
    outcome.file = kv::platform::GbkToUtf8Lossy(folder.Read("G_JZL.RTF"));
    for (const kv::err::Line& line : folder.errors.lines)
        outcome.messages.push_back(std::to_string(line.code) + " " + line.text);
    for (const JZL_BEAM& b : js.m_Beams)
        for (int j = 0; j < 3; ++j)
            outcome.steel.insert(outcome.steel.end(), {b.top_steel[j], b.bottom_steel[j], b.shear_stirrup[j],
                                                       b.torsion_bars[j], b.torsion_stirrup[j],
                                                       b.shear_torsion_stirrup[j]});
    return outcome;
}

// A grid large enough for the report's design to go to threads (49 × 49 nodes,
// 4,704 beams) with made-up forces that differ from beam to beam, some too
// large for their sections: its report, notices and steel on any number of
// threads are those of one thread.
TEST(GridBeamReport, ThreadsGiveWhatOneThreadGives) {
    kv::test::JzlFolder folder;
    CJzlData data;
    data.XSpans = data.YSpans = "6*16";
    data.XSecondary = data.YSecondary = 2;
    data.EdgeBeam[0] = data.EdgeBeam[3] = 1;
    data.SetFileName("G");
    CJzlJs js;
    kv::test::BuildModel(js, data);
    ASSERT_GE(js.m_Beams.size(), 4000u);
    unsigned seed = 12345;
    auto next = [&seed](float range) {
        seed = seed * 1103515245u + 12345u;
        return (static_cast<float>((seed >> 8) % 20001u) / 10000.0f - 1.0f) * range;
    };
    for (JZL_BEAM& b : js.m_Beams) {
        // One beam in forty far beyond its section in bending, shear and torsion.
        const float scale = next(1) > 0.95f ? 40 : 1;
        for (int j = 0; j < 3; ++j) {
            b.moment[2][j] = scale * next(150);
            b.shear[j] = scale * next(120);
            b.torque[j] = scale * next(6);
        }
    }
    if (kv::platform::WorkerThreads() > 1) {
        EXPECT_GT(js.ReportThreads(js.m_Beams.size()), 1) << "the grid goes to threads by itself";
    }
    const ReportOutcome one = Report(folder, js, 1);
    ASSERT_EQ(JS_ERROR_CODE, 0);
    ASSERT_GT(one.messages.size(), 4000u);
    ASSERT_NE(one.file.find("**中截面:"), std::string::npos) << "some sections fail";
    for (int threads : {0, 3, 8}) {
        SCOPED_TRACE(threads);
        const ReportOutcome many = Report(folder, js, threads);
        EXPECT_EQ(JS_ERROR_CODE, 0);
        EXPECT_TRUE(many.file == one.file) << "the report differs";
        EXPECT_EQ(many.messages, one.messages);
        EXPECT_EQ(many.steel, one.steel);
    }
}

// Grades the design tables lack: every beam's set-up says so before the beam's
// notice, one beam after another, and the report still lists every beam.
TEST(GridBeamReport, UnknownGradesAreToldForEveryBeamInTurn) {
    kv::test::JzlFolder folder;
    CJzlData data;
    data.SetFileName("G");
    CJzlJs js;
    kv::test::BuildModel(js, data);
    js.m_nConGrade = 99;
    const ReportOutcome outcome = Report(folder, js, 0);
    std::vector<std::string> expected;
    for (const JZL_BEAM& b : js.m_Beams) {
        expected.push_back("201 混凝土强度等级错误");
        if (b.absent) continue;
        expected.push_back("0 梁号: " + std::to_string(b.element) + "   左节点号: " + std::to_string(b.node1) +
                           " 右节点号: " + std::to_string(b.node2) + " 梁宽: 200(mm) 梁高: 500(mm)\n");
    }
    EXPECT_EQ(outcome.messages, expected);
    EXPECT_NE(outcome.file.find("梁号: 10 "), std::string::npos);
}

// The routines a run does not call: crack widths under the characteristic
// moments and the long-term stiffness factor, on the default grid with one beam
// loaded in cases 1 and 2 and reinforced.
TEST(GridBeamServiceability, CrackWidthsAndLongTermFactorFollowTheMoments) {
    kv::test::JzlFolder folder;
    CJzlData data;
    CJzlJs js;
    kv::test::BuildModel(js, data);
    JZL_BEAM& loaded = js.m_Beams[4];
    const float m1[3] = {-60, 40, -80}, m2[3] = {-20, 10, -30};
    for (int j = 0; j < 3; ++j) {
        loaded.moment[0][j] = m1[j];
        loaded.moment[1][j] = m2[j];
        loaded.top_steel[j] = 700;
        loaded.bottom_steel[j] = 500;
    }
    js.CalculateCrackWidths();
    js.CalculateLongTermStiffness();
    EXPECT_EQ(JS_ERROR_CODE, 0);
    for (int j = 0; j < 3; ++j) EXPECT_GT(loaded.crack[j], 0.0f) << j;
    EXPECT_GT(loaded.crack[2], loaded.crack[0]) << "110 kN·m on the same top steel as 80 opens wider";
    EXPECT_GT(loaded.width_factor, 0.0f);
    EXPECT_LT(loaded.width_factor, 1.0f) << "a cracked section is less stiff than the whole one";
    const JZL_BEAM& idle = js.m_Beams[5];
    EXPECT_EQ(idle.crack[1], 0.0f);
    EXPECT_EQ(idle.width_factor, 1.0f) << "without moments the section keeps its stiffness";

    // An unknown concrete grade is said and the routine goes on with defaults.
    js.m_nConGrade = 99;
    js.CalculateCrackWidths();
    EXPECT_TRUE(folder.errors.Has(kv::err::kDataError, "混凝土标号错误"));
    EXPECT_GT(loaded.crack[2], 0.0f);
}

}  // namespace
