// The grid beam's whole calculation on the largest grid KV takes: x and y spans
// "6*30" with two secondary beams each way (91 × 91 = 8,281 nodes), in a
// temporary work folder. Printed: the time of every stage of the run (model,
// input files, and in the library the input reader, mesh, assembly, solution
// and output; forces, redistribution, design and report; drawings) with the
// peak memory after it, the same run through jzl_calculate as the dialog calls
// it, and the library's solution against Eigen's SimplicialLDLT on the same
// matrix (assembled here from the run's present beams and restraints, the three
// load cases as right-hand sides; target ≤ 1.5). Then three secondary beams
// each way (14,641 nodes), which must stop at once at the library's node limit.
// Last the dialog's 计算 as the engineer's click runs it, with the project
// window's drawing and report views: first the road's steps one by one, then the
// dialog's own 计算 twice (a first and a repeated run), each with its peak memory
// (target: under 2 s and 400 MB). KV_BENCH_INPUT_FILE=1 hands the library its
// input through "YXY_JS.DAT" in the stages. With KV_BENCH_DIALOG=1 only the dialog's
// 计算, so that the peak memory is the dialog's own; KV_BENCH_KEEP=1 leaves the
// work folder and says where it is. KV_BENCH_STAGES=n times the run's stages from
// the library's input to the report n times over, after the first run: each
// stage's best and median time and processor time (all threads), each after
// the program's give-back of free memory (the drawings in fresh pages, as in a
// run after the program stood still), then ends. KV_BENCH_PARSE=n, after the
// first run, makes the library's input text and has the library read it n
// times, alternating, each after the give-back: the wall time and the
// processor time of the computing thread for each (best, median), the text's
// size and lines, and a checksum of the lines the reader sent and of the
// structure file it wrote (to compare two builds); with KV_BENCH_WINDOWS=1
// both run through the calculation runner, the reader's lines going to the
// message window as in the program (no checksum of the lines then).
#include "base/calcrunner.h"
#include "base/error.h"
#include "base/itemrun.h"
#include "base/globals.h"
#include "fem/beam_element.h"
#include "members/beams/fem_files.h"
#include "members/beams/jzl_calc.h"
#include "members/beams/jzl_data.h"
#include "members/beams/ui/dlgjzl.h"
#include "platform/memory.h"
#include "drawing/ui/render.h"
#include "project/ui/projectcommands.h"
#include "report/script.h"
#include "views/bbdoc.h"
#include "views/bbview.h"
#include "views/cxview.h"
#include "views/dialogs/jiantu.h"
#include "views/dialogs/shellservices.h"
#include "views/reportpictures.h"
#include "widgets/ui/calcrunner.h"
#include "widgets/ui/messagewnd.h"

#include <QApplication>
#include <QTimer>

#include <Eigen/Sparse>
#include <Eigen/SparseCholesky>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

CJzlData Largest(int secondary) {
    CJzlData data;
    data.XSpans = data.YSpans = "6*30";
    data.XSecondary = data.YSecondary = secondary;
    data.SetFileName("BENCH");
    return data;
}

// Runs one stage, prints its time and the peak memory so far; false when it
// left the error code set.
bool Stage(const char* name, const std::function<void()>& stage, double* seconds = nullptr) {
    const auto start = Clock::now();
    stage();
    const double s = Since(start);
    if (seconds) *seconds = s;
    std::printf("  %-34s %8.3f s   peak %8.1f MB%s\n", name, s, PeakMegabytes(), JS_ERROR_CODE ? "   FAILED" : "");
    return JS_ERROR_CODE == 0;
}

// Eigen's LDLᵀ on the grid's matrix: every present beam one element with the
// library's element matrix, the restrained freedoms struck out; its best time
// of three (analysis, factorisation and three solves).
double EigenSeconds(const CJzlJs& js, int& equations) {
    const float E = 2.55e7f, nu = 0.2f;  // C20, kN/m²
    std::vector<int> eq(3 * js.m_Nodes.size(), 0);
    for (const JZL_NODE& n : js.m_Nodes) {
        const int held = n.support == 1 ? 1 : n.support == 2 ? 3 : 0;
        for (int f = 0; f < held; ++f) eq[static_cast<std::size_t>(3 * n.index + f)] = -1;
    }
    equations = 0;
    for (int& e : eq)
        if (e == 0) e = equations++;
    std::vector<Eigen::Triplet<double>> triplets;
    for (const JZL_BEAM& b : js.m_Beams) {
        if (b.absent) continue;
        const float x[2] = {b.x1, b.x2}, y[2] = {b.y1, b.y2};
        const float s = std::min(b.b, b.h), t = std::max(b.b, b.h);
        const float I = b.b * b.h * b.h * b.h / 12.0f / 1.0e12f;
        const float J = s * s * s * s * (t / (3.0f * s) - 0.21f + 0.0175f / std::pow(t / s, 4.0f)) / 1.0e12f;
        float K[36] = {}, R[36];
        kv::fem::stiff_beam_local(K, x, y, J, I, E, nu);
        kv::fem::form_rotate_matrix(R, std::atan2(y[1] - y[0], x[1] - x[0]));
        int dof[6];
        for (int k = 0; k < 3; ++k) {
            dof[k] = eq[static_cast<std::size_t>(3 * (b.node1 - 1) + k)];
            dof[3 + k] = eq[static_cast<std::size_t>(3 * (b.node2 - 1) + k)];
        }
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
                if (dof[i] < 0 || dof[j] < 0) continue;
                double v = 0;
                for (int p = 0; p < 6; ++p)
                    for (int q = 0; q < 6; ++q) v += double(R[p * 6 + i]) * K[p * 6 + q] * R[q * 6 + j];
                triplets.emplace_back(dof[i], dof[j], v);
            }
    }
    Eigen::SparseMatrix<double> A(equations, equations);
    A.setFromTriplets(triplets.begin(), triplets.end());
    const Eigen::MatrixXd B = Eigen::MatrixXd::Ones(equations, 3);
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
        const auto start = Clock::now();
        Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> ldlt(A);
        const Eigen::MatrixXd X = ldlt.solve(B);
        best = std::min(best, Since(start));
        if (ldlt.info() != Eigen::Success) std::fprintf(stderr, "Eigen failed\n");
    }
    return best;
}

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// FNV-1a over `bytes`, continued from `hash`.
std::uint64_t Fnv(std::uint64_t hash, std::string_view bytes) {
    for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return hash;
}

std::uint64_t FileHash(const char* name) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    if (std::FILE* f = std::fopen(name, "rb")) {
        char block[1 << 16];
        for (std::size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) hash = Fnv(hash, {block, n});
        std::fclose(f);
    }
    return hash;
}

// The input text made and read `repeats` times over (KV_BENCH_PARSE): times of
// the computing thread, through the runner when `runner`.
void RepeatParse(CJzlJs& js, int repeats, bool runner) {
    std::uint64_t lines = 0, lineHash = 0xcbf29ce484222325ull;
    kv::err::Sink old;
    if (!runner)
        old = kv::err::SetSink([&](int code, const std::string& text) {
            ++lines;
            lineHash = Fnv(lineHash, std::to_string(code));
            lineHash = Fnv(Fnv(lineHash, text), "\n");
            if (code > 201) std::fprintf(stderr, "[%d] %s\n", code, text.c_str());
        });
    std::vector<double> wall[2], cpu[2];
    std::size_t bytes = 0, textLines = 0;
    for (int r = 0; r < repeats; ++r) {
        for (int stage = 0; stage < 2; ++stage) {
            kv::platform::GiveBackFreeMemory();
            JS_ERROR_CODE = 0;
            if (stage == 1) lines = 0, lineHash = 0xcbf29ce484222325ull;
            double w = 0, c = 0;
            auto run = [&] {
                const double c0 = ThreadSeconds();
                const auto start = Clock::now();
                if (stage == 0) {
                    js.WriteYxyJsDat();
                } else {
                    js.ReadInput();
                }
                w = Since(start);
                c = ThreadSeconds() - c0;
            };
            if (stage == 0) {
                run();
                bytes = js.m_strInput.size();
                textLines = static_cast<std::size_t>(std::count(js.m_strInput.begin(), js.m_strInput.end(), '\n'));
            } else if (!runner || !kv::calc::Run("bench", run)) {
                run();
            }
            wall[stage].push_back(w);
            cpu[stage].push_back(c);
            if (JS_ERROR_CODE) std::printf("  error code %d\n", JS_ERROR_CODE);
        }
    }
    if (!runner) kv::err::SetSink(std::move(old));
    std::printf("input text of %zu bytes, %zu lines; %d times each (best, median; computing thread's processor):\n",
                bytes, textLines, repeats);
    const char* names[2] = {"input text", runner ? "input reader (runner)" : "input reader"};
    for (int stage = 0; stage < 2; ++stage) {
        std::sort(wall[stage].begin(), wall[stage].end());
        std::sort(cpu[stage].begin(), cpu[stage].end());
        std::printf("  %-22s %7.1f ms %7.1f ms   processor %7.1f ms %7.1f ms\n", names[stage], 1e3 * wall[stage].front(),
                    1e3 * wall[stage][wall[stage].size() / 2], 1e3 * cpu[stage].front(),
                    1e3 * cpu[stage][cpu[stage].size() / 2]);
    }
    if (!runner) std::printf("  lines sent %llu, checksum %016llx\n", static_cast<unsigned long long>(lines),
                             static_cast<unsigned long long>(lineHash));
    std::printf("  STRUC_LD.FB checksum %016llx\n", static_cast<unsigned long long>(FileHash("STRUC_LD.FB")));
}

double ProcessorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The run's stages from the library's input to the report, `repeats` times each
// on the model of a run done: best and median wall time, median processor time.
void RepeatStages(CJzlJs& js, CJzlData& data, int repeats) {
    struct Timed {
        const char* name;
        std::function<void()> run;
        std::vector<double> wall, cpu;
    } stages[] = {
        {"input text", [&] { js.WriteYxyJsDat(); }, {}, {}},
        {"input reader", [&] { js.ReadInput(); }, {}, {}},
        {"library: output", [&] { js.m_Yxy.out.main_out(2, 3); }, {}, {}},
        {"forces read back", [&] { js.ReadForceFb(); }, {}, {}},
        {"design and report", [&] { js.WriteReport(); }, {}, {}},
        {"drawings", [&] { js.WriteDxf(); }, {}, {}},
    };
    for (int r = 0; r < repeats; ++r)
        for (Timed& s : stages) {
            // As between two runs of the program: what the last one left free
            // has gone back, so each stage meets fresh memory as a run does.
            kv::platform::GiveBackFreeMemory();
            JS_ERROR_CODE = 0;
            const double cpu = ProcessorSeconds();
            const auto start = Clock::now();
            s.run();
            s.wall.push_back(Since(start));
            s.cpu.push_back(ProcessorSeconds() - cpu);
            if (JS_ERROR_CODE) std::printf("  %s: error code %d\n", s.name, JS_ERROR_CODE);
        }
    (void)data;
    std::printf("the stages again, %d times each (best, median; median processor):\n", repeats);
    for (Timed& s : stages) {
        std::sort(s.wall.begin(), s.wall.end());
        std::sort(s.cpu.begin(), s.cpu.end());
        std::printf("  %-20s %7.3f s %7.3f s   processor %7.3f s\n", s.name, s.wall.front(), s.wall[s.wall.size() / 2],
                    s.cpu[s.cpu.size() / 2]);
    }
}

// The dialog's road on the largest grid in `work`: its steps one by one as the
// road takes them, then the dialog's 计算 itself, twice.
void DialogRoad(const std::filesystem::path& work, bool stepByStep = true) {
    CBbDoc_KV document;
    CCxView_KV drawingView(&document);
    CBbView_KV reportView(&document);
    CJzlData data = Largest(2);
    const std::string report = work.string() + "/" + data.GetRtfFileName(0);
    const std::string dxf = work.string() + "/" + data.GetDxfFileName(0);
    if (stepByStep) {
        std::printf("the dialog's road, step by step:\n");
        JS_ERROR_CODE = 0;
        const auto begin = Clock::now();
        Stage("calculation with its drawings", [&] {
            jzl_calculate(&data);
            if (JS_ERROR_CODE == kv::err::kDataError) JS_ERROR_CODE = 0;  // "计算结束!"
        });
        Stage("report read into the view", [&] { kv::shell::ReadTextReport(report); });
        Stage("report scripts run (pictures)", [&] { kv::shell::RunReportScripts(); });
        Stage("report saved", [&] { kv::shell::SaveReport(report); });
        Stage("drawing shown", [&] { ShowDiagramFile(dxf); });
        Stage("item file saved", [&] { data.SaveData((work.string() + "/BENCH.dat").c_str()); });
        std::printf("  %-34s %8.3f s\n", "total", Since(begin));
    }

    CDlgJzl dialog;
    dialog.SetData(&data);
    QTimer::singleShot(0, &dialog, [&] {
        for (const char* run : {"first", "repeated"}) {
            JS_ERROR_CODE = 0;
            const auto t = Clock::now();
            dialog.OnCalculate();
            std::printf("the dialog's 计算 (%s): %.3f s, peak %.1f MB, error code %d\n", run, Since(t),
                        PeakMegabytes(), JS_ERROR_CODE);
        }
        dialog.done(QDialog::Rejected);
    });
    dialog.exec();
}

}  // namespace

int main(int argc, char** argv) {
    kv::platform::ReturnLargeBlocksToTheSystem();  // as the program does at start
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    InstallReportPictureMaker();
    InstallShellServices(nullptr);
    kv::drawing::ui::SetUpDrawingFont();
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("grid_beam_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    std::filesystem::current_path(work);
    G_strWorkPath = work.string() + "/";
    kv::err::SetSink([](int code, const std::string& text) {
        if (code > 201) std::fprintf(stderr, "[%d] %s\n", code, text.c_str());
    });

    // KV_BENCH_WINDOWS=1 (with KV_BENCH_DIALOG=1): as in the program, the run on the
    // runner's thread behind its progress window, its lines in the message window.
    QWidget owner;
    if (qgetenv("KV_BENCH_WINDOWS") == "1" || qgetenv("KV_BENCH_WINDOWS") == "runner") InstallQtCalculationRunner();
    if (qgetenv("KV_BENCH_WINDOWS") == "1") InstallMessageWindow(&owner)->show();

    // KV_BENCH_DIALOG=1 times the dialog's 计算 alone, with a peak memory of its own.
    if (qgetenv("KV_BENCH_DIALOG") == "1") {
        DialogRoad(work, false);
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        kv::item::WaitForKeptFilesGone();
        std::filesystem::remove_all(work);
        return 0;
    }

    CJzlData data = Largest(2);
    JS_ERROR_CODE = 0;
    CJzlJs js;
    std::printf("grid beam, x and y spans 6*30, two secondary beams each way, stage by stage:\n");
    const auto begin = Clock::now();
    double solution = 0;
    bool ok = Stage("model", [&] {
        js.jzl_build_grid(&data);
        if (!JS_ERROR_CODE) js.jzl_prepare_model();
    });
    std::printf("  (%zu nodes, %zu beams, %zu panels)\n", js.m_Nodes.size(), js.m_Beams.size(), js.m_Panels.size());
    // As jzl_calculate: the input handed over in memory (KV_BENCH_INPUT_FILE=1:
    // through "YXY_JS.DAT", as the run kept alone does).
    js.m_bInputInMemory = qgetenv("KV_BENCH_INPUT_FILE") != "1";
    ok = ok && Stage(js.m_bInputInMemory ? "input text and restraint file" : "input and restraint files", [&] {
             js.WriteYxyJsDat();
             if (!JS_ERROR_CODE) js.WriteYsFb();
         });
    ok = ok && Stage("library: input reader", [&] { js.ReadInput(); });
    ok = ok && Stage("library: mesh and freedoms", [&] { js.m_Yxy.net.main_net(0, 1.0e6f, 6000); });
    ok = ok && Stage("library: assembly", [&] { js.m_Yxy.stiff.main_stiff(2, 3); });
    ok = ok && Stage("library: solution", [&] { js.m_Yxy.equ.main_equ(2, 3); }, &solution);
    ok = ok && Stage("library: output", [&] {
             js.m_Yxy.out.main_out(2, 3);
             if (!JS_ERROR_CODE) js.m_Yxy.see.main_see(0);
         });
    ok = ok && Stage("forces, redistribution, design, report", [&] {
             js.ReadForceFb();
             if (!JS_ERROR_CODE) js.jzl_redistribute(&data);
             if (!JS_ERROR_CODE) js.WriteReport();
         });
    ok = ok && Stage("drawings", [&] { js.WriteDxf(); });
    std::printf("  %-34s %8.3f s\n", "total", Since(begin));
    if (!ok) return 1;

    // KV_BENCH_PARSE=n: the input text made and read again, n times each.
    if (const int repeats = qEnvironmentVariableIntValue("KV_BENCH_PARSE"); repeats > 0) {
        RepeatParse(js, repeats, qgetenv("KV_BENCH_WINDOWS") == "1");
        delete_fem_files();
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        std::filesystem::remove_all(work);
        return 0;
    }

    // KV_BENCH_STAGES=n: the stages again, n times each.
    if (const int repeats = qEnvironmentVariableIntValue("KV_BENCH_STAGES"); repeats > 0) {
        RepeatStages(js, data, repeats);
        delete_fem_files();
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        std::filesystem::remove_all(work);
        return 0;
    }

    int equations = 0;
    const double eigen = EigenSeconds(js, equations);
    std::printf("Eigen SimplicialLDLT, %d equations, three right-hand sides: %.3f s; library / Eigen = %.2f\n",
                equations, eigen, solution / eigen);
    delete_fem_files();

    JS_ERROR_CODE = 0;
    auto t = Clock::now();
    const int whole = jzl_calculate(&data);
    std::printf("the same through jzl_calculate: %d in %.3f s, peak %.1f MB\n", whole, Since(t), PeakMegabytes());

    CJzlData over = Largest(3);
    JS_ERROR_CODE = 0;
    t = Clock::now();
    const int ran = jzl_calculate(&over);
    std::printf("three secondary beams each way (14,641 nodes): jzl_calculate %d after %.3f s, error code %d\n", ran,
                Since(t), JS_ERROR_CODE);
    delete_fem_files();

    DialogRoad(work);
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    // KV_BENCH_KEEP=1 leaves the work folder, for a look at what the road wrote.
    if (qgetenv("KV_BENCH_KEEP") == "1") {
        std::printf("work folder kept: %s\n", work.string().c_str());
    } else {
        // The runs' kept files go on a thread of their own.
        kv::item::WaitForKeptFilesGone();
        std::filesystem::remove_all(work);
    }
    return 0;
}
