// The grid beam's run: the model, the library's input, the analysis, the forces,
// the redistribution and report, then the drawings.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>
#include <utility>

#include "base/calcrunner.h"
#include "base/error.h"
#include "base/heldlines.h"
#include "base/write_error.h"
#include "design/pj_beam.h"
#include "fem/force_file.h"
#include "members/beams/fem_files.h"
#include "members/beams/jzl_calc.h"
#include "members/beams/jzl_data.h"
#include "members/beams/fits.h"
#include "members/beams/ranges.h"
#include "platform/failure.h"
#include "platform/parallel.h"
#include "platform/textfile.h"

CJzlJs::CJzlJs() = default;

CJzlJs::~CJzlJs() { Cleanup(); }

void CJzlJs::Cleanup() {
    m_pForce.reset();
    m_Nodes.clear();
    m_Beams.clear();
    m_Panels.clear();
    CloseFile(m_fpInput);
    CloseFile(m_fpReport);
    CloseFile(m_fpOther);
}

int CJzlJs::Run() {
    JS_ERROR_CODE = 0;
    // The steps in the order they run, each with its stage; the progress counts them.
    const struct {
        const char* stage;
        std::function<void()> run;
    } steps[] = {
        {"写有限元计算数据", [this] { WriteYxyJsDat(); }},
        {"写支座约束", [this] { WriteYsFb(); }},
        {"读入有限元计算数据", [this] { ReadInput(); }},
        {"有限元计算", [this] { m_Yxy.main_yxy(0, 1.0e6f, 6000, 2); }},
        {"读入梁内力", [this] { ReadForceFb(); }},
        {"支座弯矩调幅", [this] {
             jzl_redistribute(m_pData);
             if (m_forcesFinal && !JS_ERROR_CODE) m_forcesFinal();
         }},
        {"配筋计算及计算书", [this] { WriteReport(); }},
    };
    const int total = static_cast<int>(std::size(steps));
    for (int k = 0; k < total; ++k) {
        kv::calc::Stage(steps[k].stage);
        steps[k].run();
        if (JS_ERROR_CODE) return 0;
        kv::calc::ReportProgress(k + 1, total + 1);
    }
    return 1;
}

kv::check::DataCheck jzl_grid_check(const CJzlData& d) {
    using namespace kv::beams;
    kv::check::DataCheck check;
    std::string why;
    const char* const directions[2] = {"水平方向", "垂直方向"};
    const std::string* lists[2] = {&d.XSpans, &d.YSpans};
    const FieldRange* spanRanges[2] = {&kJzlXSpan, &kJzlYSpan};
    const FieldRange* totalRanges[2] = {&kJzlXTotal, &kJzlYTotal};
    std::vector<float> spans[2];
    for (int k = 0; k < 2; ++k) {
        const std::string field = std::string(directions[k]) + "主梁各跨长(m)";
        spans[k] = jzl_read_spans(*lists[k], field, why);
        if (!why.empty()) {
            // A token that is no span is named with the field already; a length
            // past its range by its range, as written (the list holds no float
            // of "1e39").
            const std::string range = kv::check::SpanRangeRefusal(*spanRanges[k], *lists[k], true);
            if (why.rfind(field, 0) == 0) check.Fail(why);
            else check.Fail(!range.empty() ? range : field + " = " + *lists[k] + " " + why);
            // A list that does not read has no total to name.
            continue;
        }
        double total = 0;
        for (std::size_t i = 0; i < spans[k].size(); ++i) {
            check.In(PlacedRange(*spanRanges[k], "的第" + std::to_string(i + 1) + "跨"), spans[k][i]);
            total += spans[k][i];
        }
        check.In(*totalRanges[k], total);
    }
    check.In(kJzlXSecondary, d.XSecondary).In(kJzlYSecondary, d.YSecondary);
    if (check.ok()) {
        // Secondary beams of one direction split the main spans of the other.
        const long long nodes = (static_cast<long long>(spans[0].size()) * (d.YSecondary + 1) + 1) *
                                (static_cast<long long>(spans[1].size()) * (d.XSecondary + 1) + 1);
        if (nodes > kJzlMaxNodes)
            check.Fail("井字梁网格结点数 = " + std::to_string(nodes) + " 不能超过 " + std::to_string(kJzlMaxNodes) +
                       " (请减少跨数或次梁数), 不能计算 !");
    }
    return check;
}

namespace {

// The beams of a direction stand side by side across the spans of the other
// one, split by its secondary beams: each is narrower than that spacing.
void BeamsFitTheirBays(kv::check::DataCheck& check, const CJzlData& d) {
    using namespace kv::beams;
    const char* const directions[2] = {"水平方向", "垂直方向"};
    // Horizontal beams stand across the vertical spans and the reverse.
    const std::string lists[2] = {d.YSpans, d.XSpans};
    const int secondaries[2] = {d.XSecondary, d.YSecondary};
    const float mainWidths[2] = {d.XWidth, d.YWidth};
    const int secWidths[2] = {d.XSecWidth, d.YSecWidth};
    const FieldRange* mainRanges[2] = {&kJzlXWidth, &kJzlYWidth};
    const FieldRange* secRanges[2] = {&kJzlXSecWidth, &kJzlYSecWidth};
    // The edges of each direction: bottom and top carry horizontal beams.
    const int edges[2][2] = {{0, 2}, {1, 3}};
    for (int k = 0; k < 2 && check.ok(); ++k) {
        std::string why;
        const std::vector<float> spans = jzl_read_spans(lists[k], "", why);
        if (!why.empty() || spans.empty()) continue;
        const float shortest = *std::min_element(spans.begin(), spans.end());
        const int parts = secondaries[k] + 1;
        // In mm as the span is typed: 0.2 m is 200 mm, not 200.000003, and 1.001 m
        // is 1001 mm, not the float product's 1001.000061 that a 1001 mm beam fits in.
        const double typed = std::round(kv::check::AsTyped(shortest) * 1e6) / 1e3;
        const float spacing = static_cast<float>(typed) / static_cast<float>(parts);
        std::string bound = std::string(directions[k]) + "梁的间距(" + directions[1 - k] + "主梁最短跨 " +
                            kv::check::PlainNumber(shortest) + " m";
        if (parts > 1) bound += " 分为 " + std::to_string(parts) + " 格";
        bound += ")";
        check.Below(mainRanges[k]->label, mainWidths[k], bound.c_str(), spacing);
        if (secondaries[k] > 0) check.Below(secRanges[k]->label, secWidths[k], bound.c_str(), spacing);
        for (int e : edges[k])
            if (d.EdgeBeam[e]) check.Below(kJzlEdgeWidth[e].label, d.EdgeWidth[e], bound.c_str(), spacing);
    }
}

}  // namespace

kv::check::DataCheck jzl_check(const CJzlData& d) {
    using namespace kv::beams;
    kv::check::DataCheck check = jzl_grid_check(d);
    check.In(kJzlXWidth, d.XWidth).In(kJzlXHeight, d.XHeight).In(kJzlYWidth, d.YWidth).In(kJzlYHeight, d.YHeight);
    // Secondary and edge beams the grid does not have keep any size, 0 too.
    const bool xSecondary = d.XSecondary > 0, ySecondary = d.YSecondary > 0;
    auto sized = [](bool present, const FieldRange& range, const FieldRange& absent) -> const FieldRange& {
        return present ? range : absent;
    };
    check.In(sized(xSecondary, kJzlXSecWidth, kJzlAbsentXSecWidth), d.XSecWidth)
        .In(sized(xSecondary, kJzlXSecHeight, kJzlAbsentXSecHeight), d.XSecHeight)
        .In(sized(ySecondary, kJzlYSecWidth, kJzlAbsentYSecWidth), d.YSecWidth)
        .In(sized(ySecondary, kJzlYSecHeight, kJzlAbsentYSecHeight), d.YSecHeight);
    const char* const edges[4] = {"下边", "右边", "上边", "左边"};
    for (int i = 0; i < 4; ++i)
        check.In(sized(d.EdgeBeam[i] != 0, kJzlEdgeWidth[i], kJzlAbsentEdgeWidth[i]), d.EdgeWidth[i])
            .In(sized(d.EdgeBeam[i] != 0, kJzlEdgeHeight[i], kJzlAbsentEdgeHeight[i]), d.EdgeHeight[i])
            .In(kJzlEdgeSupport, d.EdgeSupport[i]);
    check.In(kJzlCover, d.Cover);
    // Every beam of the grid is designed with the one as: the bars of both
    // faces each in their own half of every beam the grid has.
    CoverFits(check, d.Cover, "水平方向主梁高", d.XHeight);
    CoverFits(check, d.Cover, "垂直方向主梁高", d.YHeight);
    if (xSecondary) CoverFits(check, d.Cover, "水平方向次梁高", d.XSecHeight);
    if (ySecondary) CoverFits(check, d.Cover, "垂直方向次梁高", d.YSecHeight);
    for (int i = 0; i < 4; ++i)
        if (d.EdgeBeam[i]) CoverFits(check, d.Cover, std::string(edges[i]) + "边梁高", d.EdgeHeight[i]);
    if (check.ok()) BeamsFitTheirBays(check, d);
    GradeFits(check, d.ConGrade);
    check.In(kJzlSpacing, d.StirrupSpacing)
        .In(kJzlBarDiameter, d.BarDiameter)
        .In(kJzlLoad, d.Load)
        .In(kJzlLoad2, d.Load2)
        .In(kJzlUnitWeight, d.UnitWeight)
        .In(kJzlGroup1Factor, d.Factor1)
        .In(kJzlGroup2Factor, d.Factor2)
        .In(kJzlLong1Factor, d.LongTerm1)
        .In(kJzlLong2Factor, d.LongTerm2)
        .In(kJzlLoadMode, d.LoadMode)
        .In(kJzlConFactor, d.ConFactor)
        .In(kJzlMainRedistribution, d.MainRedistribution)
        .In(kJzlSecRedistribution, d.SecRedistribution);
    return check;
}

namespace {

// The drawings' thread, waited for once: by the function the run leaves, or
// when the last copy of that function goes. Its lines are told by the thread
// that waits: the window's sink is called on the window's thread alone.
class DrawingsThread {
public:
    explicit DrawingsThread(std::function<std::vector<kv::FailedFile>()> work)
        : m_thread([this, work = std::move(work)] {
              kv::err::HeldLines held;
              // What the run would have thrown comes out where the drawings are waited for.
              try {
                  m_unwritten = work();
              } catch (...) {
                  m_failure = std::current_exception();
              }
              m_lines = held.Take();
          }) {}
    ~DrawingsThread() {
        try {
            Wait();
        } catch (...) {
            // Never waited for: nothing is left to tell it to.
        }
    }
    DrawingsThread(const DrawingsThread&) = delete;
    DrawingsThread& operator=(const DrawingsThread&) = delete;
    void Wait() {
        const std::lock_guard lock(m_waiting);
        if (!m_thread.joinable()) return;
        m_thread.join();
        for (const kv::err::Line& line : std::exchange(m_lines, {})) tell_error(line.code, line.text);
        if (m_failure) std::rethrow_exception(std::exchange(m_failure, nullptr));
        kv::TellFailedWrite(kv::FailedWrite::Save, std::exchange(m_unwritten, {}));
    }

private:
    std::mutex m_waiting;
    std::vector<kv::err::Line> m_lines;  // before the thread that fills it
    std::vector<kv::FailedFile> m_unwritten;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

// Drawings made on a thread of their own while the run goes on, when the
// processors have room: those that need no design (the calculation diagram and
// the forces) while the run designs the grid and writes its report, the steel
// drawing while the report goes to the disk. Waited for once, by the run's end
// or when it goes. Its lines are told by the thread that waits.
class DrawingsAhead {
public:
    DrawingsAhead(CJzlJs& js, std::vector<int> which)
        : m_thread([this, &js, which = std::move(which)] {
              kv::err::HeldLines held;
              try {
                  m_unwritten = js.WriteDrawings(which);
              } catch (...) {
                  m_failure = std::current_exception();
              }
              m_lines = held.Take();
          }) {}
    ~DrawingsAhead() {
        if (m_thread.joinable()) m_thread.join();
    }
    DrawingsAhead(const DrawingsAhead&) = delete;
    DrawingsAhead& operator=(const DrawingsAhead&) = delete;
    // Once they are made: their lines told here, what they could not write added
    // to `unwritten`; what the drawing threw comes out here.
    void Wait(std::vector<kv::FailedFile>& unwritten) {
        if (m_thread.joinable()) m_thread.join();
        for (const kv::err::Line& line : std::exchange(m_lines, {})) tell_error(line.code, line.text);
        if (m_failure) std::rethrow_exception(std::exchange(m_failure, nullptr));
        unwritten.insert(unwritten.begin(), m_unwritten.begin(), m_unwritten.end());
        m_unwritten.clear();
    }

private:
    std::vector<kv::err::Line> m_lines;  // before the thread that fills it
    std::vector<kv::FailedFile> m_unwritten;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

// The run's end once its report is written: the drawings, the library's work
// files gone, and the message that says the run has ended. The drawings that
// could not be written come back, to be told where a box may be shown.
// `drawn` is called once the drawings are written, before the work files go:
// readers waiting for the drawings (the report's pictures) need not wait for
// the removal of some tens of megabytes of work files too. `steel`, when
// given, is the steel drawing begun once the beams were designed.
std::vector<kv::FailedFile> EndRun(CJzlJs& js, const std::function<void()>& drawn = {},
                                   std::shared_ptr<DrawingsAhead> ahead = nullptr,
                                   std::shared_ptr<DrawingsAhead> steel = nullptr) {
    std::vector<kv::FailedFile> unwritten;
    if (ahead) {
        // The library's work files go meanwhile: nothing of the steel drawing
        // reads them, and some tens of megabytes take a while to remove.
        std::optional<std::jthread> removing;
        try {
            removing.emplace([] { delete_fem_files(); });
        } catch (const std::system_error&) {
            // No thread to be had: they go after the drawing.
        }
        if (steel) {
            steel->Wait(unwritten);
            steel.reset();
        } else {
            unwritten = js.WriteDrawings({2});
        }
        ahead->Wait(unwritten);
        ahead.reset();
        tell_error(kv::err::kNotice, "Ok 4 !");
        tell_error(kv::err::kNotice, "Ok 5 !");
        if (drawn) drawn();
        if (removing) {
            removing.reset();
        } else {
            delete_fem_files();
        }
    } else {
        unwritten = js.WriteDxf();
        if (drawn) drawn();
        delete_fem_files();
    }
    tell_error(kv::err::kDataError, "计算结束!");
    return unwritten;
}

}  // namespace

int jzl_calculate(CJzlData* data, std::function<void()>* drawingsMade) {
    JS_ERROR_CODE = 0;
    // Refused data leaves the item's earlier drawings and report as they were.
    if (!kv::check::Passes(jzl_check(*data))) return kJzlRefused;
    std::unique_ptr<CJzlJs> js(new (std::nothrow) CJzlJs);
    if (!js) {
        tell_error(kv::err::kFailure, "申请对象时内存不够 !");
        return 0;
    }
    kv::calc::Stage("生成网格");
    js->jzl_build_grid(data);
    if (JS_ERROR_CODE) return 0;
    js->jzl_prepare_model();
    if (JS_ERROR_CODE) return 0;
    // A grid that can move as a rigid body has no answer; the solver would not
    // always notice.
    if (const std::string why = js->SupportFault(); !why.empty()) {
        tell_error(kv::err::kFailure, why);
        return 0;
    }
    // Up to here the grid is refused before it has results, and the item keeps
    // its earlier drawings and report; a run that fails from here on must not
    // leave them looking like its own.
    remove_item_results(*data);
    // The library's input goes at the end of the run: it need not pass the disk.
    js->m_bInputInMemory = true;
    // With a window to show the report while the drawings are made, the
    // drawings that need no design are begun once the forces are final.
    // Readers of the drawing files wait for them (the report's pictures).
    const bool aside = drawingsMade && kv::platform::WorkerThreads() > 1;
    std::shared_ptr<kv::platform::FilesBeingMade> made;
    std::shared_ptr<DrawingsAhead> ahead, steel;
    if (aside) {
        js->m_forcesFinal = [&] {
            made = std::make_shared<kv::platform::FilesBeingMade>();
            js->PrepareDrawings();
            try {
                ahead = std::make_shared<DrawingsAhead>(*js, std::vector<int>{0, 1});
            } catch (const std::system_error&) {
                // No thread to be had: all three are made at the end.
            }
        };
        // The steel drawing once every beam has its design, while the report
        // is converted and synced to the disk: the report's pictures wait for it.
        js->m_designed = [&] {
            if (!ahead) return;
            try {
                steel = std::make_shared<DrawingsAhead>(*js, std::vector<int>{2});
            } catch (const std::system_error&) {
                // No thread to be had: it is made at the end.
            }
        };
    }
    js->Run();
    js->m_forcesFinal = nullptr;
    js->m_designed = nullptr;
    // The work files are the library's, not the project's: they go whatever the
    // outcome (the run's messages say what went wrong). Drawings begun are
    // waited for first, and go: they are not left looking like a run's results.
    if (JS_ERROR_CODE) {
        if (ahead) {
            steel.reset();
            ahead.reset();
            remove_item_results(*data);
        }
        made.reset();
        js.reset();
        delete_fem_files();
        return 0;
    }
    if (aside) {
        // The window shows the report meanwhile.
        if (!made) made = std::make_shared<kv::platform::FilesBeingMade>();
        std::shared_ptr<CJzlJs> run(std::move(js));
        std::shared_ptr<DrawingsThread> thread;
        try {
            thread = std::make_shared<DrawingsThread>([run, made, ahead, steel]() mutable {
                // Readers go on once the drawings end, however they end.
                auto end = std::move(made);
                return EndRun(*run, [&end] { end.reset(); }, std::move(ahead), std::move(steel));
            });
        } catch (...) {
            // The drawings begun read the run: they end before it goes.
            steel.reset();
            ahead.reset();
            throw;
        }
        steel.reset();
        ahead.reset();
        made.reset();
        *drawingsMade = [thread] { thread->Wait(); };
        return 1;
    }
    kv::calc::Stage("绘制简图");
    std::vector<kv::FailedFile> unwritten = EndRun(*js);
    if (drawingsMade) {
        if (!unwritten.empty())
            *drawingsMade = [unwritten = std::move(unwritten)] { kv::TellFailedWrite(kv::FailedWrite::Save, unwritten); };
    } else {
        for (const kv::FailedFile& file : unwritten)
            tell_error(kv::err::kWarning, kv::platform::FailedWriteText(kv::FailedWrite::Save, file.path, file.why));
    }
    return 1;
}
