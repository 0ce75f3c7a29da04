// The lining's transfer-matrix core: element matrices and load vectors per
// second, and one pass of a section driver's inner loop over three parts of 40
// elements (floor, wall, crown: integrate, chain, close, solve, propagate);
// then the whole calculation of section types 2, 3 and 5 on their defaults
// through the lining data object (both states, every trial, node design, report
// and the run's drawings written as DXF) at 10 and 40 elements per part; type 2
// as the whole section between both supports at 40; the whole iteration of
// section types 4, 6 and 14; types 0 and 13 as the half and as the quarter; types
// 11, 10 and 1 on their supports as a half and as the whole section; a
// shelter lining item's whole calculation on the host's road for each section
// kind's defaults; the whole calculation of types 9, 8 and 7; type 12 in each of
// its three shapes, 标准 also as the quarter, its iteration alone and its whole
// calculation with the drawings.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/globals.h"
#include "drawing/base_sgt.h"

#include "lining/engine/jiemian.h"
#include "lining/engine/transfer_matrix.h"
#include "lining/sections/tunnel_lining_data.h"
#include "lining/shelter/shelter_calc.h"
#include "lining/shelter/shelter_data.h"
#include "lining/shelter/shelter_result.h"
#include "widgets/jisuanhost.h"

namespace {

CJieMianBase& Section(CTunnelLiningData& data) {
    data.m_nJieMianType = 3;
    return *data.GetCurJieMian();
}

void ElementMatrices(benchmark::State& state) {
    CTunnelLiningData data;
    CJieMianBase& s = Section(data);
    double H[36];
    int i = 0;
    for (auto _ : state) {
        s.CalHj_Arc(40, i, 3.46f, 1.047f, 0.6f, 0.8f, 1, 1, 1, 500, H);
        benchmark::DoNotOptimize(H[0]);
        i = (i + 1) % 40;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ElementMatrices);

void ElementLoadVectors(benchmark::State& state) {
    CTunnelLiningData data;
    CJieMianBase& s = Section(data);
    double P[6];
    int i = 0;
    for (auto _ : state) {
        s.CalPj_DingGong(40, i, 3.46f, 0.6f, 0.8f, 1.047f, 6, 0, 500, 1, 1, 1, 1, P, nullptr);
        benchmark::DoNotOptimize(P[1]);
        i = (i + 1) % 40;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ElementLoadVectors);

void ThreePartChain(benchmark::State& state) {
    CTunnelLiningData data;
    CJieMianBase& s = Section(data);
    const int n = 40, parts = 3;
    const float b = 3, tf = 0.6f, H = 6, tw = 0.6f, alpha = 60 * 3.1415927f / 180, R = b / std::sin(alpha);
    const double h[parts] = {double(b) / n, double(H) / n, double(R) * alpha / n};
    std::vector<int> flags(parts * (n + 1), 1), mids(parts * n, 1);
    std::vector<double> Hm(36 * parts * n), P(6 * parts * n), nodes(6 * parts * (n + 1));
    double joint[2][36];
    CJieMianBase::RotateMatrix(joint[0], 1.5707964);
    CJieMianBase::RotateMatrix(joint[1], 1.5707964 - alpha);
    for (auto _ : state) {
        s.CalDiBan(n, b, tf, 500, &flags[0], &mids[0], &Hm[0], &P[0], 1, 0, 0, nullptr);
        s.CalCeQiang(n, 0, H, tw, 500, &flags[n + 1], &mids[n], &Hm[36 * n], &P[6 * n], 1, nullptr);
        s.CalDingGong(n, R, 0.6f, 0.6f, alpha, H, 0, 500, &flags[2 * (n + 1)], &mids[2 * n], &Hm[72 * n],
                      &P[12 * n], 1, nullptr);
        // T and F over the chain, the joints between the parts.
        double T[36] = {}, F[6] = {}, next[36], f[6];
        for (int d = 0; d < 6; ++d) T[d * 7] = 1;
        for (int p = 0; p < parts; ++p) {
            if (p > 0) {
                CJieMianBase::MatMul(next, joint[p - 1], T, 6, 6, 6);
                CJieMianBase::MatMul(f, joint[p - 1], F, 6, 6, 1);
                std::copy(next, next + 36, T);
                std::copy(f, f + 6, F);
            }
            for (int i = 0; i < n; ++i) {
                const double* He = &Hm[36 * (p * n + i)];
                CJieMianBase::MatMul(next, He, T, 6, 6, 6);
                CJieMianBase::MatMul(f, He, F, 6, 6, 1);
                std::copy(next, next + 36, T);
                for (int e = 0; e < 6; ++e) F[e] = f[e] + h[p] * P[6 * (p * n + i) + e];
            }
        }
        double A[36], r[6] = {};
        CJieMianBase::BoundaryMatrix(0, A, 50000, 1, 1, 1, 1);
        CJieMianBase::MatMul(A + 18, A, T, 3, 6, 6);
        CJieMianBase::MatMul(r + 3, A, F, 3, 6, 1);
        for (int e = 3; e < 6; ++e) r[e] = -r[e];
        New_gaussj(A, 6, r, 1);
        // Every node from the start state.
        std::copy(r, r + 6, &nodes[0]);
        for (int p = 0; p < parts; ++p) {
            double* first = &nodes[6 * p * (n + 1)];
            if (p > 0) CJieMianBase::MatMul(first, joint[p - 1], first - 6, 6, 6, 1);
            for (int i = 0; i < n; ++i) {
                CJieMianBase::MatMul(first + 6 * (i + 1), &Hm[36 * (p * n + i)], first + 6 * i, 6, 6, 1);
                for (int e = 0; e < 6; ++e) first[6 * (i + 1) + e] += h[p] * P[6 * (p * n + i) + e];
            }
        }
        benchmark::DoNotOptimize(nodes.back());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ThreePartChain)->Unit(benchmark::kMicrosecond);

// A work folder of its own while the benchmark runs; progress lines go nowhere.
class Folder {
public:
    Folder() {
        path_ = std::filesystem::temp_directory_path() / ("kv_lining_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
        keptWork_ = G_strWorkPath;
        G_strWorkPath = path_.string() + "/";
        kv::err::SetSink([](int, const std::string&) {});
    }
    ~Folder() {
        G_strWorkPath = keptWork_;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    std::string File(const char* name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
    std::string keptWork_;
};

// range(0) the section type, range(1) the elements per part.
void EngineTypeRun(benchmark::State& state) {
    const Folder folder;
    CTunnelLiningData data;
    data.m_nJieMianType = static_cast<int>(state.range(0));
    data.m_nFenDuanShu = static_cast<int>(state.range(1));
    data.m_bXiangXi = 0;
    data.SetFileName("SD");
    const std::string report = folder.File("SD.txt");
    for (auto _ : state) {
        std::FILE* fp = std::fopen(report.c_str(), "w");
        benchmark::DoNotOptimize(data.JiSuan(fp));
        std::fclose(fp);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EngineTypeRun)
    ->ArgNames({"type", "n"})
    ->ArgsProduct({{2, 3, 5}, {10, 40}})
    ->Unit(benchmark::kMillisecond);

// Type 2 as the whole section between both supports (one design state: the
// four parts' iteration, node design, report and result drawings) at 40
// elements per part; the memory drawings are made outside the timing.
void WholeOpenSection(benchmark::State& state) {
    const Folder folder;
    CTunnelLiningData data;
    data.m_nJieMianType = 2;
    data.m_nFenDuanShu = 40;
    data.m_bXiangXi = 0;
    data.m_HeZaiCanShu.m_bDuiCheng = 0;  // loads not symmetric: the run takes the whole section
    CJmYuanGongZhiQiangWuDiBan& jm = data.m_JmYuanGongZhiQiangWuDiBan;
    const std::string report = folder.File("SD.txt");
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& drawing : data.m_pDxf) drawing = CTunnelLiningData::NewDxf();
        std::FILE* fp = std::fopen(report.c_str(), "w");
        state.ResumeTiming();
        benchmark::DoNotOptimize(jm.JiSuan(fp));
        state.PauseTiming();
        std::fclose(fp);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(WholeOpenSection)->Unit(benchmark::kMillisecond);

// The whole resistance iteration of section type 14 (invert, curved side
// walls, top arch) with its defaults, at 10 and 40 elements per part.
void QuQiangIteration(benchmark::State& state) {
    CTunnelLiningData data;
    data.m_nJieMianType = 14;
    const int n = static_cast<int>(state.range(0));
    int trials = 0;
    for (auto _ : state) {
        const kv::lining::DriverResult run = data.m_JmQuQiang.Solve(n, nullptr);
        trials = run.trials;
        benchmark::DoNotOptimize(run.nodes.back());
    }
    state.counters["trials"] = trials;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(QuQiangIteration)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

// The whole resistance iteration of a section type at 40 elements a part; the
// counter says how many trials a run made (type 6 is allowed one more).
template <typename Section>
void WholeIteration(benchmark::State& state, Section CTunnelLiningData::*member) {
    CTunnelLiningData data;
    Section& s = data.*member;
    int trials = 0;
    for (auto _ : state) {
        const kv::lining::DriverResult run = s.Solve(40, nullptr);
        trials = run.trials;
        benchmark::DoNotOptimize(run.nodes.back());
    }
    state.counters["trials"] = trials;
}
BENCHMARK_CAPTURE(WholeIteration, type4, &CTunnelLiningData::m_JmYuanGongZhiQiangDiYuanJiao)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeIteration, type6, &CTunnelLiningData::m_JmZhiQiangSanXinGong)->Unit(benchmark::kMillisecond);

// Loads symmetric about both axes, under which a doubly symmetric section is
// computed as the quarter.
void DoublySymmetricLoads(CHeZaiCanShu& z) {
    z.m_fDiCe = z.m_fDiZhong = z.m_fDiYou = z.m_fDingCe;
    z.m_fCeShang = z.m_fCeXia = 40;
    z.m_fNeiShuiTou = 0;
    z.m_bZiZhong = 0;
    z.m_fDingGuanJiang = z.m_fQiTaGuanJiang = 0;
    z.m_fFanWeiJiao = 90;
}

// The whole iteration of section type 0 (ring) or 13 (box), as the half under
// the default loads or as the quarter under loads symmetric about both axes, at
// 10 and 40 elements per part: arguments type, quarter, n.
void RingBoxIteration(benchmark::State& state) {
    CTunnelLiningData data;
    data.m_nJieMianType = static_cast<int>(state.range(0));
    if (state.range(1)) DoublySymmetricLoads(data.m_HeZaiCanShu);
    const int n = static_cast<int>(state.range(2));
    CJieMianBase* section = data.GetCurJieMian();
    state.counters["quarter"] = section->IsQuarter();
    int trials = 0;
    for (auto _ : state) {
        const kv::lining::DriverResult run = data.m_nJieMianType == 0 ? data.m_JmYuanXing.Solve(n, nullptr)
                                                                      : data.m_JmJuXing.Solve(n, nullptr);
        trials = run.trials;
        benchmark::DoNotOptimize(run.nodes.back());
    }
    state.counters["trials"] = trials;
}
BENCHMARK(RingBoxIteration)
    ->ArgsProduct({{0, 13}, {0, 1}, {10, 40}})
    ->ArgNames({"type", "quarter", "n"})
    ->Unit(benchmark::kMillisecond);

// The iteration of a section on two supports (type 11, 10 or 1) with its
// defaults, as the symmetric half (whole 0) or the whole section (1), at 10
// and 40 elements per part.
void SupportedIteration(benchmark::State& state, int type) {
    CTunnelLiningData data;
    data.m_nJieMianType = type;
    auto& section = dynamic_cast<CJmSupported&>(*data.GetCurJieMian());
    const int n = static_cast<int>(state.range(0));
    const bool whole = state.range(1) != 0;
    int trials = 0;
    for (auto _ : state) {
        const kv::lining::DriverResult run = section.Solve(n, whole, nullptr);
        trials = run.trials;
        benchmark::DoNotOptimize(run.nodes.back());
    }
    state.counters["trials"] = trials;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(SupportedIteration, type11, 11)->ArgsProduct({{10, 40}, {0, 1}})->ArgNames({"n", "whole"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SupportedIteration, type10, 10)->ArgsProduct({{10, 40}, {0, 1}})->ArgNames({"n", "whole"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SupportedIteration, type1, 1)->ArgsProduct({{10, 40}, {0, 1}})->ArgNames({"n", "whole"})
    ->Unit(benchmark::kMillisecond);

// One shelter item's whole calculation as the host runs it: check, the three
// combinations, envelope and bars, sketch, result file, the ten diagrams, the
// report and the prompt, in a fresh work folder; messages of the run go to the
// error channel's default sink.
void ShelterHostRoad(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kv-shelter-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    G_strWorkPath = folder.string() + "/";
    CChenQiData data;
    CChenQiResult result;
    CChenQiJiSuan calc;
    result.m_pChenQi = &data;
    calc.m_pData = &data;
    calc.m_pResult = &result;
    data.m_CanShu.nType = static_cast<int>(state.range(0));
    data.m_strName = "通道";
    data.m_strDataName = "CHENQI";
    data.m_strStem = "&KV_0001_CHENQI";
    for (auto _ : state) {
        if (!RunJiSuanRoad(calc)) state.SkipWithError("the road stopped");
    }
    state.counters["report kB"] =
        static_cast<double>(std::filesystem::file_size(folder / data.GetJssFileName(0))) / 1e3;
    std::filesystem::remove_all(folder);
    G_strWorkPath.clear();
}
BENCHMARK(ShelterHostRoad)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The closed arched sections types 9 (马蹄形), 8 (马蹄形(平底)) and 7
// (三心圆拱形(地铁)) through the same whole calculation.
BENCHMARK(EngineTypeRun)
    ->ArgNames({"type", "n"})
    ->ArgsProduct({{9, 8, 7}, {10, 40}})
    ->Unit(benchmark::kMillisecond);

// The whole iteration of section type 12 in each sub-type (0 标准, 1 立轴长圆,
// 2 横轴长圆) under the default loads or under loads symmetric about both axes
// (标准 then computed as the quarter), at 10 and 40 elements per part:
// arguments sub-type, symmetric loads, n.
void TransitionIteration(benchmark::State& state) {
    CTunnelLiningData data;
    data.m_nJieMianType = 12;
    CJmJianBianDuan& jm = data.m_JmJianBianDuan;
    jm.m_nLeiXing = static_cast<int>(state.range(0));
    if (state.range(1)) DoublySymmetricLoads(data.m_HeZaiCanShu);
    const int n = static_cast<int>(state.range(2));
    state.counters["quarter"] = jm.IsQuarter();
    int trials = 0;
    for (auto _ : state) {
        const kv::lining::DriverResult run = jm.Solve(n, nullptr);
        trials = run.trials;
        benchmark::DoNotOptimize(run.nodes.back());
    }
    state.counters["trials"] = trials;
}
BENCHMARK(TransitionIteration)
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {10, 40}})
    ->ArgNames({"subtype", "symmetric", "n"})
    ->Unit(benchmark::kMillisecond);

// The whole calculation of section type 12 through the lining data object (both
// states, every trial, node design, report and the run's drawings written as
// DXF): each sub-type as the half and 标准 also as the quarter, at 10 and 40
// elements per part: arguments sub-type, symmetric loads, n.
void TransitionRun(benchmark::State& state) {
    const Folder folder;
    CTunnelLiningData data;
    data.m_nJieMianType = 12;
    data.m_JmJianBianDuan.m_nLeiXing = static_cast<int>(state.range(0));
    if (state.range(1)) DoublySymmetricLoads(data.m_HeZaiCanShu);
    data.m_nFenDuanShu = static_cast<int>(state.range(2));
    data.m_bXiangXi = 0;
    data.SetFileName("SD");
    state.counters["quarter"] = data.m_JmJianBianDuan.IsQuarter();
    const std::string report = folder.File("SD.txt");
    for (auto _ : state) {
        std::FILE* fp = std::fopen(report.c_str(), "w");
        benchmark::DoNotOptimize(data.JiSuan(fp));
        std::fclose(fp);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TransitionRun)
    ->ArgNames({"subtype", "symmetric", "n"})
    ->Args({0, 0, 10})
    ->Args({0, 0, 40})
    ->Args({0, 1, 10})
    ->Args({0, 1, 40})
    ->Args({1, 0, 10})
    ->Args({1, 0, 40})
    ->Args({2, 0, 10})
    ->Args({2, 0, 40})
    ->Unit(benchmark::kMillisecond);

}  // namespace
