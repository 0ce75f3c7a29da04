#include <gtest/gtest.h>

#include <strings.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/calcrunner.h"
#include "drawing/dxf.h"
#include "jzl_test_support.h"
#include "platform/parallel.h"
#include "platform/services.h"
#include "platform/textfile.h"

namespace {

using kv::test::JzlFolder;

// A grid the check refuses is refused before the run touches any file: the
// item's earlier drawings and report stay, and nothing of the library's is written.
TEST(GridBeamRun, RefusedGridsKeepTheEarlierResultsAndWriteNoWorkFiles) {
    struct Case {
        const char* name;
        const char* xSpans;
        const char* ySpans;
        int secondary;
        const char* message;
    } cases[] = {
        {"span list", "5.2*", "6*2", 0, "水平方向主梁各跨长(m) = 5.2* 跨长输入有误 !"},
        // A blank list, as the flat slab words it, by its own field.
        {"a blank list", "6*2", " \u3000", 0, "垂直方向主梁各跨长(m) 没有填写, 跨长输入有误 !"},
        {"a word in the list", "6*3 abc", "6*2", 0, "水平方向主梁各跨长(m)中的 abc 不是跨长 (L 或 L*n), 跨长输入有误 !"},
        {"a span of 0", "6 0", "6*2", 0, "水平方向主梁各跨长的第2跨 0 m 必须大于 0 m"},
        {"a span longer than 160 m", "6*2", "6 170", 0, "垂直方向主梁各跨长的第2跨 170 m 不能超过 160 m"},
        // Named as written, by the span it starts: past a float, a length is no "inf".
        {"a span past a float", "6 1e39", "6*2", 0, "水平方向主梁各跨长的第2跨 1e39 m 不能超过 160 m"},
        {"spans past a double", "6*2", "5 1e309*2", 0, "垂直方向主梁各跨长的第2跨 1e309 m 不能超过 160 m"},
        {"a span below 0", "6*2 -1e39", "6*2", 0, "水平方向主梁各跨长的第3跨 -1e39 m 必须大于 0 m"},
        {"node limit", "5*30", "5*30", 3, "井字梁网格结点数 = 14641 不能超过 10000 (请减少跨数或次梁数), 不能计算 !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JzlFolder folder;
        for (const char* f : {"AJT_JZL.DXF", "anl_jzl.dxf", "APJ_JZL.DXF", "A_JZL.RTF"}) folder.Write(f, "earlier");
        CJzlData data;
        data.SetFileName("A");
        data.XSpans = c.xSpans;
        data.YSpans = c.ySpans;
        data.XSecondary = data.YSecondary = c.secondary;
        EXPECT_EQ(jzl_calculate(&data), kJzlRefused);
        EXPECT_EQ(JS_ERROR_CODE, kv::err::kDataError);
        EXPECT_EQ(folder.errors.lines.size(), 1u);
        EXPECT_TRUE(folder.errors.Has(kv::err::kDataError, c.message));
        for (const char* f : {"AJT_JZL.DXF", "anl_jzl.dxf", "APJ_JZL.DXF", "A_JZL.RTF"})
            EXPECT_EQ(folder.Read(f), "earlier") << f;
        EXPECT_FALSE(folder.Exists("YXY_JS.DAT"));
    }
}

// A grid spoilt one way: the run refuses it by name and value before the
// library's input is written.
struct Spoilt {
    void (*spoil)(CJzlData&);
    const char* message;
};

template <std::size_t N>
void ExpectRefusedBeforeTheRun(const Spoilt (&cases)[N]) {
    for (const Spoilt& c : cases) {
        SCOPED_TRACE(c.message);
        JzlFolder folder;
        CJzlData data;
        data.SetFileName("A");
        c.spoil(data);
        EXPECT_EQ(jzl_calculate(&data), kJzlRefused);
        EXPECT_TRUE(folder.errors.Has(kv::err::kDataError, c.message));
        EXPECT_FALSE(folder.Exists("YXY_JS.DAT"));
    }
}

// No beam of a grid is 10 m wide or deep, and the library's input takes sizes in
// whole millimetres: a larger size is refused before the run as any fault is.
TEST(GridBeamRun, SectionsNoBeamHasAreRefusedBeforeTheRun) {
    const Spoilt cases[] = {
        {[](CJzlData& d) { d.EdgeBeam[2] = 1, d.EdgeHeight[2] = 6e9f; }, "上边梁高 6000000000 mm 不能超过 3000 mm"},
        {[](CJzlData& d) { d.XWidth = 3001; }, "水平方向主梁宽 3001 mm 不能超过 3000 mm"},
        {[](CJzlData& d) { d.YSecondary = 1, d.YSecWidth = INT_MAX; }, "垂直方向次梁宽 2147483647 mm 不能超过 3000 mm"},
        {[](CJzlData& d) { d.XSecondary = 2, d.XSecHeight = 0; }, "水平方向次梁高 0 mm 必须大于 0 mm"},
        // One as for every beam: a secondary or edge beam less than twice as deep
        // has its faces' bars crossing.
        {[](CJzlData& d) { d.XSecondary = 1, d.XSecHeight = 300, d.XHeight = d.YHeight = 600, d.Cover = 200; },
         "配筋计算as(mm) = 200 应小于水平方向次梁高的一半 150, 不能计算 !"},
        {[](CJzlData& d) { d.EdgeBeam[0] = 1, d.EdgeHeight[0] = 250, d.XHeight = d.YHeight = 600, d.Cover = 260; },
         "配筋计算as(mm) = 260 应小于下边边梁高的一半 125, 不能计算 !"},
    };
    ExpectRefusedBeforeTheRun(cases);
}

// Beams the grid cannot hold: bars past half a beam's depth, beams as wide as
// the bays they stand in (ten 3 m wide secondary beams in a 1 m bay were once a
// 1012-beam grid with 22,500 mm² in every beam), a grade no list offers.
TEST(GridBeamRun, BeamsThatDoNotFitTheGridAreRefusedBeforeTheRun) {
    const Spoilt cases[] = {
        {[](CJzlData& d) { d.XHeight = d.YHeight = 1000, d.XSecondary = 1, d.XSecHeight = 600, d.Cover = 400; },
         "配筋计算as(mm) = 400 应小于水平方向次梁高的一半 300, 不能计算 !"},
        {[](CJzlData& d) { d.Cover = 250; }, "配筋计算as(mm) = 250 应小于水平方向主梁高的一半 250, 不能计算 !"},
        {[](CJzlData& d) { d.EdgeBeam[3] = 1, d.EdgeHeight[3] = 400, d.Cover = 200; },
         "配筋计算as(mm) = 200 应小于左边边梁高的一半 200, 不能计算 !"},
        {[](CJzlData& d) { d.XSpans = d.YSpans = "1*3", d.XWidth = 3000; },
         "水平方向主梁宽(mm) = 3000 应小于水平方向梁的间距(垂直方向主梁最短跨 1 m) 1000, 不能计算 !"},
        {[](CJzlData& d) { d.XSpans = d.YSpans = "1*3", d.YSecondary = 10, d.YWidth = 80, d.YSecWidth = 100; },
         "垂直方向次梁宽(mm) = 100 应小于垂直方向梁的间距(水平方向主梁最短跨 1 m 分为 11 格) 90.90909, 不能计算 !"},
        // A bay in mm as typed: 1.001 m is 1001 mm, not the float's 1001.000061.
        {[](CJzlData& d) { d.XSpans = d.YSpans = "1.001*3", d.XWidth = 1001; },
         "水平方向主梁宽(mm) = 1001 应小于水平方向梁的间距(垂直方向主梁最短跨 1.001 m) 1001, 不能计算 !"},
        {[](CJzlData& d) { d.YSpans = "6 2.5", d.EdgeBeam[2] = 1, d.EdgeWidth[2] = 2500; },
         "上边梁宽(mm) = 2500 应小于水平方向梁的间距(垂直方向主梁最短跨 2.5 m) 2500, 不能计算 !"},
        {[](CJzlData& d) { d.ConGrade = 100; }, "砼强度等级 100 不能超过 80"},
    };
    ExpectRefusedBeforeTheRun(cases);
}

// Sizes of beams the grid does not have are never used: 0 is taken for an edge
// without its edge beam and for secondary beams of a direction without them.
TEST(GridBeamRun, SizesOfBeamsTheGridDoesNotHaveMayBeZero) {
    CJzlData d;
    for (int e = 0; e < 4; ++e) d.EdgeBeam[e] = 0, d.EdgeWidth[e] = d.EdgeHeight[e] = 0;
    d.XSecondary = d.YSecondary = 0;
    d.XSecWidth = d.XSecHeight = d.YSecWidth = d.YSecHeight = 0;
    EXPECT_EQ(jzl_check(d).message(), "");
    d.EdgeBeam[1] = 1;
    EXPECT_EQ(jzl_check(d).message(), "右边梁宽 0 mm 必须大于 0 mm");
}

// A load typed as 1e30 for 30, or a unit weight with a minus sign, is refused
// by name and value before the run, as a section no beam has is.
TEST(GridBeamRun, LoadsAndUnitWeightsNoGridHasAreRefusedBeforeTheRun) {
    const Spoilt cases[] = {
        {[](CJzlData& d) { d.Load = 2e9f; }, "荷载设计值 2000000000 kN/m2 不能超过 100000000 kN/m2"},
        {[](CJzlData& d) { d.Load2 = -2e8f; }, "第二组荷载 -200000000 kN/m2 不能小于 -100000000 kN/m2"},
        {[](CJzlData& d) { d.UnitWeight = -25; }, "梁容重 -25 kN/m3 不能小于 0 kN/m3"},
        {[](CJzlData& d) { d.UnitWeight = 1000; }, "梁容重 1000 kN/m3 不能超过 100 kN/m3"},
    };
    ExpectRefusedBeforeTheRun(cases);
}

// A grid that passes the check but has no beam to compute is refused before
// the analysis: the item keeps its earlier drawings and report, and nothing of
// the library's is written.
TEST(GridBeamRun, AGridWithoutBeamsKeepsTheEarlierResultsAndWritesNoWorkFiles) {
    JzlFolder folder;
    for (const char* f : {"AJT_JZL.DXF", "anl_jzl.dxf", "APJ_JZL.DXF", "A_JZL.RTF"}) folder.Write(f, "earlier");
    CJzlData data;
    data.SetFileName("A");
    data.XSpans = "6";
    data.YSpans = "6";
    EXPECT_EQ(jzl_calculate(&data), 0);
    EXPECT_EQ(JS_ERROR_CODE, kv::err::kFailure);
    EXPECT_TRUE(folder.errors.Has(kv::err::kFailure, "没有可以计算的梁（请设边梁或次梁）!"));
    for (const char* f : {"AJT_JZL.DXF", "anl_jzl.dxf", "APJ_JZL.DXF", "A_JZL.RTF"})
        EXPECT_EQ(folder.Read(f), "earlier") << f;
    EXPECT_FALSE(folder.Exists("YXY_JS.DAT"));
}

}  // namespace

namespace {

// The default grid analysed by the library: the three drawings and the report
// are written, the run ends "计算结束!" (201, as the grid beam has it), and the
// library's work files are gone.
TEST(GridBeamRun, TheDefaultGridRunsThroughTheLibraryAndLeavesOnlyItsResults) {
    JzlFolder folder;
    CJzlData data;
    data.SetFileName("A");
    EXPECT_EQ(jzl_calculate(&data), 1);
    EXPECT_TRUE(folder.errors.Has(kv::err::kDataError, "计算结束!"));
    for (const char* f : {"AJT_JZL.DXF", "ANL_JZL.DXF", "APJ_JZL.DXF", "A_JZL.RTF"}) EXPECT_TRUE(folder.Exists(f)) << f;
    for (const char* f : {"YXY_JS.DAT", "YS.FB", "STRUC_LD.FB", "NET_DAT.FB", "FORCE.FB", "ZHU_PIN.FB"})
        EXPECT_FALSE(folder.Exists(f)) << f;
    // One block per present beam: the default grid without edge beams has ten.
    const std::string report = folder.Read("A_JZL.RTF");
    const std::string rule = "\n" + std::string(73, '-') + "\n";
    int blocks = 0;
    for (std::size_t at = report.find(rule); at != std::string::npos; at = report.find(rule, at + 1)) ++blocks;
    EXPECT_EQ(blocks, 10);
}


// The progress window names the grid's own stages, in the order the run takes
// them; the titles the library's reader writes as it goes ("Reading  Soil...")
// come within the grid's reading stage and name none.
TEST(GridBeamRun, NamesItsOwnStagesInTheOrderItTakesThem) {
    JzlFolder folder;
    struct Stages : kv::calc::Runner {
        explicit Stages(const std::vector<kv::err::Line>& l) : lines(l) {}
        void Run(const std::string&, const std::function<void()>& calculation) override { calculation(); }
        void Stage(const std::string& name) override { named.push_back({name, lines.size()}); }
        const std::vector<kv::err::Line>& lines;
        std::vector<std::pair<std::string, std::size_t>> named;  // and the lines sent before it
    };
    auto owned = std::make_unique<Stages>(folder.errors.lines);
    Stages& stages = *owned;
    struct PutBack {
        std::unique_ptr<kv::calc::Runner> old;
        ~PutBack() { kv::calc::InstallRunner(std::move(old)); }
    } const putBack{kv::calc::InstallRunner(std::move(owned))};
    CJzlData data;
    data.SetFileName("A");
    int result = 0;
    ASSERT_TRUE(kv::calc::Run("井字梁 1", [&] { result = jzl_calculate(&data); }));
    EXPECT_EQ(result, 1);
    std::vector<std::string> names;
    for (const auto& [name, before] : stages.named) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"生成网格", "写有限元计算数据", "写支座约束", "读入有限元计算数据",
                                               "有限元计算", "读入梁内力", "支座弯矩调幅", "配筋计算及计算书",
                                               "绘制简图"}));
    ASSERT_EQ(stages.named.size(), 9u);
    const std::size_t reading = stages.named[3].second, solving = stages.named[4].second;
    int titles = 0;
    for (std::size_t k = 0; k < folder.errors.lines.size(); ++k) {
        if (folder.errors.lines[k].text.rfind("Reading", 0) != 0) continue;
        ++titles;
        EXPECT_TRUE(k >= reading && k < solving) << folder.errors.lines[k].text;
    }
    EXPECT_GT(titles, 0);
}

// The drawings a run hands to the drawing view and the report's pictures are
// the ones its files hold: each entity, layer, style and line type as a reader
// of the file gets them, on a grid with every kind of beam and support.
TEST(GridBeamRun, TheDrawingsHandedOnAreTheOnesTheFilesHold) {
    JzlFolder folder;
    CJzlData data;
    data.SetFileName("A");
    data.XSpans = "6*4";
    data.YSpans = "5*3";
    data.XSecondary = data.YSecondary = 2;
    ASSERT_EQ(jzl_calculate(&data), 1);
    for (const char* kind : {"JT", "NL", "PJ"}) {
        SCOPED_TRACE(kind);
        const std::string name = std::string("A") + kind + "_JZL.DXF";
        DXF handed, file;
        ASSERT_EQ(handed.Read_FileDxf_To_Mem((folder / name).c_str()), 1);
        ASSERT_EQ(file.Read_Dxf_From_Bytes(folder.Read(name)), 1);
        ASSERT_EQ(handed.Entities().size(), file.Entities().size());
        for (std::size_t i = 0; i < file.Entities().size(); ++i)
            ASSERT_EQ(handed.Entities()[i], file.Entities()[i]) << "entity " << i;
        EXPECT_EQ(handed.Layers(), file.Layers());
        EXPECT_EQ(handed.Styles(), file.Styles());
        EXPECT_EQ(handed.Linetypes(), file.Linetypes());
        EXPECT_EQ(handed.Apps(), file.Apps());
    }
}

}  // namespace

namespace {

constexpr const char* kNoSupport = "梁格没有任何支承（请设柱对梁支承）!";
constexpr const char* kTipping = "梁格支承不足，会绕支承转动（请增加柱对梁支承）!";

// A grid that nothing holds, or that can turn about its supports as one rigid
// piece, has no answer: it is refused before any work file is written. Grids
// that are held (the corners under edge beams always are, a straight line of
// beams on two columns, lines fixed at one end) still run.
TEST(GridBeamRun, GridsThatCannotStandOnTheirSupportsAreRefusedBeforeTheAnalysis) {
    struct Case {
        const char* name;
        const char* xSpans;
        const char* ySpans;
        int xSecondary, ySecondary;
        int edgeBeam[4];
        int edgeSupport[4];  // bottom, right, top, left
        const char* message; // null: the grid runs
    } cases[] = {
        {"secondary beams on free edges", "6", "6", 1, 1, {0, 0, 0, 0}, {0, 0, 0, 0}, kNoSupport},
        {"one inner column", "6*2", "6*2", 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, kTipping},
        {"inner columns in one line", "6.0 5.2*2 3.0", "6*2", 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, kTipping},
        {"lines held at one end only", "6", "6", 2, 0, {0, 0, 0, 0}, {0, 0, 0, 1}, kTipping},
        {"edge beams on free edges", "6", "6", 0, 0, {1, 1, 1, 1}, {0, 0, 0, 0}, nullptr},
        {"one line on two columns", "6", "6*2", 0, 0, {0, 0, 0, 0}, {1, 1, 1, 1}, nullptr},
        {"lines fixed at one end", "6", "6", 2, 0, {0, 0, 0, 0}, {0, 0, 0, 2}, nullptr},
        {"inner columns and free edges", "6*3", "6*3", 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JzlFolder folder;
        CJzlData data;
        data.SetFileName("A");
        data.XSpans = c.xSpans;
        data.YSpans = c.ySpans;
        data.XSecondary = c.xSecondary;
        data.YSecondary = c.ySecondary;
        for (int e = 0; e < 4; ++e) {
            data.EdgeBeam[e] = c.edgeBeam[e];
            data.EdgeSupport[e] = c.edgeSupport[e];
        }
        if (c.message) {
            EXPECT_EQ(jzl_calculate(&data), 0);
            EXPECT_EQ(JS_ERROR_CODE, kv::err::kFailure);
            EXPECT_TRUE(folder.errors.Has(kv::err::kFailure, c.message));
            EXPECT_FALSE(folder.Exists("YXY_JS.DAT"));
            EXPECT_FALSE(folder.Exists("A_JZL.RTF"));
            EXPECT_EQ(jzl_support_fault(&data), c.message) << "the dialog's check";
        } else {
            EXPECT_EQ(jzl_calculate(&data), 1);
            EXPECT_TRUE(folder.Exists("A_JZL.RTF"));
            EXPECT_EQ(jzl_support_fault(&data), "");
        }
    }
}

// The dialog's check says nothing of a grid that cannot be built: the run
// that follows tells why, once.
TEST(GridBeamRun, SupportCheckIsQuietOnAGridThatCannotBeBuilt) {
    JzlFolder folder;
    CJzlData data;
    data.XSpans = "5.2*";
    JS_ERROR_CODE = 0;
    EXPECT_EQ(jzl_support_fault(&data), "");
    EXPECT_EQ(JS_ERROR_CODE, 0);
    EXPECT_TRUE(folder.errors.lines.empty());
}

}  // namespace

namespace {

// Two small grids worked by hand (no redistribution), 6 kN/m² two-way:
// - one 6 m panel inside four edge beams on the corner columns (free edges):
//   each edge beam takes a triangle of peak 6 × 3 = 18 kN/m, its ends turn alike
//   so its neighbours do not twist, and it spans simply: 54 kN·m in the middle,
//   27 kN at either end;
// - 2 × 2 panels of 6 m without edge beams on simply supported edges: the two
//   inner lines carry triangles of peak 36 kN/m over two spans and cross on the
//   middle column, where by symmetry neither turns: each span is propped,
//   M = 1.5 × 5·36·6²/96 = 101.25 kN·m hogging at the column, 108 − 101.25/2 =
//   57.375 kN·m in the middle, 54 − 101.25/6 = 37.125 kN at the edge and
//   108 − 37.125 = 70.875 kN at the column.
TEST(GridBeamRun, SmallGridsAgreeWithHandStatics) {
    struct Case {
        const char* name;
        const char* spans;
        int edgeBeam, edgeSupport;
        float edgeM, midM, innerM, edgeV, innerV;  // innerM, innerV at the inner end
    } cases[] = {
        {"one panel on corner columns", "6", 1, 0, 0, 54, 0, 27, 27},
        {"2 x 2 panels on a middle column", "6*2", 0, 1, 0, 57.375f, -101.25f, 37.125f, 70.875f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JzlFolder folder;
        CJzlData data;
        data.SetFileName("A");
        data.XSpans = data.YSpans = c.spans;
        data.MainRedistribution = data.SecRedistribution = 0;
        for (int e = 0; e < 4; ++e) {
            data.EdgeBeam[e] = c.edgeBeam;
            data.EdgeSupport[e] = c.edgeSupport;
        }
        CJzlJs js;
        kv::test::BuildModel(js, data);
        ASSERT_EQ(js.Run(), 1);
        int checked = 0;
        for (const JZL_BEAM& b : js.m_Beams) {
            if (b.absent) continue;
            // Which end lies on the grid's edge (for the single panel: either).
            const bool firstOnEdge = b.x1 == 0 || b.y1 == 0;
            const float* M = b.moment[2];
            const float mEdge = firstOnEdge ? M[0] : M[2], mInner = firstOnEdge ? M[2] : M[0];
            const float vEdge = firstOnEdge ? b.shear[0] : b.shear[2], vInner = firstOnEdge ? b.shear[2] : b.shear[0];
            const float tol = 1e-3f * 108;
            EXPECT_NEAR(mEdge, c.edgeM, tol) << b.element;
            EXPECT_NEAR(M[1], c.midM, tol) << b.element;
            EXPECT_NEAR(mInner, c.innerM, tol) << b.element;
            EXPECT_NEAR(std::fabs(vEdge), c.edgeV, tol) << b.element;
            EXPECT_NEAR(std::fabs(vInner), c.innerV, tol) << b.element;
            EXPECT_NEAR(b.torque[0], 0, tol) << b.element;
            ++checked;
        }
        EXPECT_EQ(checked, 4);
    }
}

}  // namespace

namespace {

// A run that the analysis stops leaves none of the work files it wrote in the
// project folder: a span of no length stops the load writer (two-way) or the
// library's element stiffness (loads at the corners).
TEST(GridBeamRun, FailedRunLeavesNoWorkFiles) {
    struct Case {
        int mode;
        std::vector<const char*> left;
    } cases[] = {{0, {"YXY_JS.DAT"}}, {2, {"YXY_JS.DAT", "YS.FB", "STRUC_LD.FB"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        JzlFolder folder;
        // The analysis failed part-way: the earlier drawings and report (in any
        // case of letters) are not left looking like this run's; another item's stay.
        for (const char* f : {"AJT_JZL.DXF", "anl_jzl.dxf", "APJ_JZL.DXF", "A_JZL.RTF", "B_JZL.RTF"})
            folder.Write(f, "earlier");
        CJzlData data;
        data.SetFileName("A");
        // A span the check lets through that the library cannot mesh, with
        // vertical beams narrow enough to stand in it.
        data.XSpans = "6 0.000001";
        data.YWidth = 0.0005f;
        data.LoadMode = c.mode;
        EXPECT_EQ(jzl_calculate(&data), 0);
        EXPECT_NE(JS_ERROR_CODE, 0);
        for (const char* f : c.left) EXPECT_FALSE(folder.Exists(f)) << f;
        for (const char* f : {"AJT_JZL.DXF", "anl_jzl.dxf", "APJ_JZL.DXF", "A_JZL.RTF"})
            EXPECT_FALSE(folder.Exists(f)) << f;
        EXPECT_TRUE(folder.Exists("B_JZL.RTF")) << "another item's report stays";
    }
}

// A run whose report cannot be written, once the drawings that need no design
// were begun beside it, waits for them and leaves none of them: no drawing
// looks like a result of the run, with a window or without, on one worker or more.
TEST(GridBeamRun, ARunWhoseReportFailsLeavesNoDrawingBegunBesideIt) {
    struct Restore {
        ~Restore() { kv::platform::SetWorkerThreads(0); }
    } const restore;
    for (const std::size_t workers : {std::size_t{1}, std::size_t{4}})
        for (const bool window : {true, false}) {
            SCOPED_TRACE(std::to_string(workers) + (window ? " workers, a window" : " workers, no window"));
            kv::platform::SetWorkerThreads(workers);
            JzlFolder folder;
            for (const char* f : {"AJT_JZL.DXF", "ANL_JZL.DXF", "APJ_JZL.DXF"}) folder.Write(f, "earlier");
            CJzlData data;
            data.SetFileName("A");
            std::function<void()> drawingsMade;
            {
                const kv::platform::WriteFailureForTesting full(0, ENOSPC, "_JZL.RTF");
                EXPECT_EQ(jzl_calculate(&data, window ? &drawingsMade : nullptr), 0);
            }
            EXPECT_NE(JS_ERROR_CODE, 0);
            EXPECT_FALSE(drawingsMade) << "nothing left to wait for";
            for (const char* f : {"AJT_JZL.DXF", "ANL_JZL.DXF", "APJ_JZL.DXF", "A_JZL.RTF"})
                EXPECT_FALSE(folder.Exists(f)) << f;
        }
}

// Drawings made on a thread of their own while the window shows the report:
// their lines (and the run's last) reach the channel on the thread that waits
// for them, in the order they come without it. The window's message sink is
// no place to be called from another thread once the run has returned.
TEST(GridBeamRun, TheDrawingsThreadTellsItsLinesThroughTheThreadThatWaitsForIt) {
    kv::platform::SetWorkerThreads(2);
    struct Restore {
        ~Restore() { kv::platform::SetWorkerThreads(0); }
    } const restore;
    JzlFolder folder;
    std::vector<std::thread::id> callers;
    std::vector<kv::err::Line> lines;
    const kv::err::Sink caught = kv::err::SetSink([&](int code, const std::string& text) {
        callers.push_back(std::this_thread::get_id());
        lines.push_back({code, text});
    });
    CJzlData data;
    data.SetFileName("A");
    std::function<void()> drawingsMade;
    ASSERT_EQ(jzl_calculate(&data, &drawingsMade), 1);
    ASSERT_TRUE(drawingsMade);
    const std::size_t beforeWait = lines.size();
    // However long the drawings take, nothing of theirs is told meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(lines.size(), beforeWait);
    EXPECT_EQ(JS_ERROR_CODE, 0);
    drawingsMade();
    kv::err::SetSink(caught);
    for (const std::thread::id caller : callers) EXPECT_EQ(caller, std::this_thread::get_id());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3].text, "Ok 4 !");
    EXPECT_EQ(lines[lines.size() - 2].text, "Ok 5 !");
    EXPECT_EQ(lines.back().text, "计算结束!");
    EXPECT_EQ(JS_ERROR_CODE, kv::err::kDataError);
}

// A reader of the drawings (the report's pictures) waiting while they are
// made goes on once all three are in their files, never before. The writers
// are held at their first drawing until the reader is about to wait.
TEST(GridBeamRun, ReadersWaitingForTheDrawingsGoOnOnceAllAreWritten) {
    kv::platform::SetWorkerThreads(2);
    struct Restore {
        ~Restore() { kv::platform::SetWorkerThreads(0); }
    } const restore;
    JzlFolder folder;
    const std::thread::id window = std::this_thread::get_id();
    std::mutex m;
    std::condition_variable changed;
    int placed = 0;
    bool readerWaits = false, ended = false;
    const kv::platform::FileStepsForTesting steps([&](const std::string& path) {
        if (std::this_thread::get_id() == window || path.size() < 4 ||
            strcasecmp(path.c_str() + path.size() - 4, ".dxf") != 0)
            return;
        std::unique_lock lock(m);
        ++placed;
        changed.notify_all();
        changed.wait(lock, [&] { return readerWaits; });
    });
    CJzlData data;
    data.SetFileName("A");
    std::function<void()> drawingsMade;
    ASSERT_EQ(jzl_calculate(&data, &drawingsMade), 1);
    ASSERT_TRUE(drawingsMade);
    int placedWhenReleased = -1;
    std::thread reader([&] {
        {
            std::unique_lock lock(m);
            changed.wait(lock, [&] { return placed > 0 || ended; });
            readerWaits = true;
            changed.notify_all();
        }
        kv::platform::WaitForFilesBeingMade();
        const std::lock_guard lock(m);
        placedWhenReleased = placed;
    });
    drawingsMade();
    {
        const std::lock_guard lock(m);
        ended = true;
        changed.notify_all();
    }
    reader.join();
    EXPECT_EQ(placedWhenReleased, 3);
}

// Every box, with the thread it was shown on.
class BoxesAndThreads : public kv::platform::ScriptedMessageService {
public:
    int Show(const std::string& text, const std::string& caption, unsigned type) override {
        const std::lock_guard lock(mutex);
        threads.push_back(std::this_thread::get_id());
        return ScriptedMessageService::Show(text, caption, type);
    }
    std::mutex mutex;
    std::vector<std::thread::id> threads;
};

// Drawings that cannot be written (the disk takes no more) are told by name:
// for a window that waits for them, in one box on its thread when it calls
// for them, with one worker or more; without one, as lines of the channel.
TEST(GridBeamRun, DrawingsThatCannotBeWrittenAreToldByName) {
    struct Restore {
        ~Restore() { kv::platform::SetWorkerThreads(0); }
    } const restore;
    for (const std::size_t workers : {std::size_t{1}, std::size_t{2}})
        for (const bool window : {true, false}) {
            SCOPED_TRACE(std::to_string(workers) + (window ? " workers, a window" : " workers, no window"));
            kv::platform::SetWorkerThreads(workers);
            JzlFolder folder;
            auto service = std::make_unique<BoxesAndThreads>();
            BoxesAndThreads& boxes = *service;
            auto old = kv::platform::InstallMessageService(std::move(service));
            CJzlData data;
            data.SetFileName("A");
            int result = 0;
            {
                const kv::platform::WriteFailureForTesting full(0, ENOSPC, ".dxf");
                std::function<void()> drawingsMade;
                result = jzl_calculate(&data, window ? &drawingsMade : nullptr);
                EXPECT_TRUE(boxes.shown().empty()) << "a box before the drawings are waited for";
                if (drawingsMade) drawingsMade();
            }
            std::vector<std::string> told;
            if (window) {
                for (const auto& box : boxes.shown()) told.push_back(box.text);
                EXPECT_EQ(told.size(), 1u) << "one box for the three drawings";
                for (const std::thread::id thread : boxes.threads) EXPECT_EQ(thread, std::this_thread::get_id());
            } else {
                EXPECT_TRUE(boxes.shown().empty());
                for (const kv::err::Line& line : folder.errors.lines)
                    if (line.text.find("不能保存文件") != std::string::npos) told.push_back(line.text);
            }
            kv::platform::InstallMessageService(std::move(old));
            EXPECT_EQ(result, 1);
            std::string all;
            for (const std::string& text : told) all += text + "\n";
            EXPECT_NE(all.find("不能保存文件"), std::string::npos) << all;
            for (int k = 0; k < 3; ++k) {
                EXPECT_NE(all.find(data.GetDxfFileName(k)), std::string::npos) << data.GetDxfFileName(k) << " untold in\n" << all;
                EXPECT_FALSE(folder.Exists(data.GetDxfFileName(k)));
            }
        }
}

}  // namespace
