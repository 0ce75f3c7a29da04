#include "lining/engine/section_driver.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "base/error.h"
#include "lining/engine/jiemian.h"
#include "lining/engine/owner.h"
#include "report/script.h"
#include "lining/engine/transfer_matrix.h"

namespace kv::lining {

namespace {

void Identity(double* T) {
    std::fill(T, T + 36, 0.0);
    for (int d = 0; d < 6; ++d) T[d * 7] = 1.0;
}

// v ← M·v + h·p (p may be null).
void Step(const double* M, double* v, const double* p, double h) {
    double out[6];
    CJieMianBase::MatMul(out, M, v, 6, 6, 1);
    for (int c = 0; c < 6; ++c) v[c] = out[c] + (p ? h * p[c] : 0.0);
}

// Display columns of a label: two for every character outside ASCII.
int Columns(const char* text) {
    int columns = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        if (*c < 0x80) ++columns;
        else if ((*c & 0xC0) != 0x80) columns += 2;  // the lead byte of a UTF-8 sequence
    }
    return columns;
}

}  // namespace

void AddWallAndCrown(CJieMianBase& section, int n, const WallAndCrown& w, DriverSetup& setup) {
    CJieMianBase* s = &section;
    setup.parts.push_back({[s, n, w](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
                               return s->CalCeQiang(n, w.foot, w.H, w.tw, w.kw, nf, mf, Hm, P, 1, lg);
                           },
                           static_cast<double>(w.H / n), "侧墙", w.kw, true});
    setup.parts.push_back({[s, n, w](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
                               return s->CalDingGong(n, w.R, w.ts, w.tc, w.alpha, w.foot + w.H, 0, w.kc, nf, mf, Hm, P,
                                                     1, lg);
                           },
                           static_cast<double>(w.R * w.alpha / n), "顶拱", w.kc});
}

void ChainDm(int n, const DriverSetup& setup, const double* H, double* T) {
    Identity(T);
    double product[36];
    double rotation[36];
    const int parts = static_cast<int>(setup.parts.size());
    for (int p = 0; p < parts; ++p) {
        if (p > 0) {
            CJieMianBase::RotateMatrix(rotation, setup.joints[p - 1]);
            CJieMianBase::MatMul(product, rotation, T, 6, 6, 6);
            std::copy(product, product + 36, T);
        }
        for (int j = 0; j < n; ++j) {
            CJieMianBase::MatMul(product, H + (p * n + j) * 36, T, 6, 6, 6);
            std::copy(product, product + 36, T);
        }
    }
}

void ChainFm(int n, const DriverSetup& setup, const double* H, const double* P, double* F) {
    std::fill(F, F + 6, 0.0);
    double rotation[36];
    const int parts = static_cast<int>(setup.parts.size());
    for (int p = 0; p < parts; ++p) {
        if (p > 0) {
            CJieMianBase::RotateMatrix(rotation, setup.joints[p - 1]);
            Step(rotation, F, nullptr, 0);
        }
        for (int j = 0; j < n; ++j) Step(H + (p * n + j) * 36, F, P + (p * n + j) * 6, setup.parts[p].length);
    }
}

void Propagate(int n, const DriverSetup& setup, const double* X0, const double* H, const double* P, float E,
               double* nodes) {
    double rotation[36];
    const int parts = static_cast<int>(setup.parts.size());
    std::copy(X0, X0 + 6, nodes);
    for (int p = 0; p < parts; ++p) {
        double* first = nodes + p * (n + 1) * 6;
        if (p > 0) {
            const double* last = first - 6;
            std::copy(last, last + 6, first);
            CJieMianBase::RotateMatrix(rotation, setup.joints[p - 1]);
            Step(rotation, first, nullptr, 0);
        }
        for (int j = 0; j < n; ++j) {
            double* next = first + (j + 1) * 6;
            std::copy(first + j * 6, first + j * 6 + 6, next);
            Step(H + (p * n + j) * 36, next, P + (p * n + j) * 6, setup.parts[p].length);
        }
    }
    const double scale = static_cast<double>(E) * 1000.0;
    for (int node = 0; node < parts * (n + 1); ++node)
        for (int c = kU; c <= kPhi; ++c) nodes[node * 6 + c] /= scale;
}

namespace {

// The node states under the loads from the start x, and what a unit shift
// along the start's normal adds to them (no loads: the chain moves as a body).
void ShiftResponse(int n, const DriverSetup& setup, const double* H, const double* P, float E, const double* x,
                   std::vector<double>& loaded, std::vector<double>& shifted) {
    const int parts = static_cast<int>(setup.parts.size());
    const size_t count = static_cast<size_t>(parts) * (n + 1) * 6;
    loaded.assign(count, 0.0);
    shifted.assign(count, 0.0);
    if (P) Propagate(n, setup, x, H, P, E, loaded.data());
    const double unit[6] = {0, 0, 0, 0, 1, 0};
    const std::vector<double> unloaded(static_cast<size_t>(parts) * n * 6, 0.0);
    Propagate(n, setup, unit, H, unloaded.data(), E, shifted.data());
}

// A node's normal turns with a shift along the start's normal (`g` what a unit
// shift adds to its normal displacement, `g0` to the start's): rock there holds
// the chain along the shift. Where the rock's normal lies across the shift, as
// where an arc meets an upright wall, the node moves along the rock; the
// margin takes in what the element matrices make of an arc's turn.
bool MovesAgainstRock(double g, double g0) { return std::fabs(g) > 1e-2 * std::fabs(g0); }

// Rock that can hold the chain up or down: a part's stated coefficient above 0, not an upright wall.
bool HoldsUpOrDown(const DriverPart& part) { return part.rock > 0 && !part.upright; }

}  // namespace

StartKind SolveStart(const DriverSetup& setup, const std::vector<int>& nodeFlags, const std::vector<int>& midFlags,
                     int n, const double* H, const double* P, double* A, double* r) {
    const int parts = static_cast<int>(setup.parts.size());
    bool floating = parts > 0 && std::none_of(setup.parts.begin(), setup.parts.end(),
                                              [](const DriverPart& part) { return part.rock < 0; });
    // No rock that resists in this trial holds the chain along the start's
    // normal: none but upright walls and nodes that a shift along it moves
    // along their rock.
    std::vector<double> loaded, shifted;
    if (floating) ShiftResponse(n, setup, H, nullptr, 1, nullptr, loaded, shifted);
    for (int p = 0; p < parts && floating; ++p) {
        if (!HoldsUpOrDown(setup.parts[p])) continue;
        for (int j = 0; j <= n && floating; ++j) {
            const size_t node = static_cast<size_t>(p) * (n + 1) + j;
            const double g = shifted[node * 6 + kV];
            if (nodeFlags[node] != 0 && MovesAgainstRock(g, shifted[kV])) floating = false;
            if (j < n && midFlags[static_cast<size_t>(p) * n + j] != 0 &&
                MovesAgainstRock((g + shifted[(node + 1) * 6 + kV]) / 2, shifted[kV]))
                floating = false;
        }
    }
    // The end's shear condition: a row that states Q alone.
    int shearRow = -1;
    for (int e = 0; e < 3 && floating && shearRow < 0; ++e) {
        const double* row = setup.endRows + e * 6;
        bool alone = row[kQ] != 0;
        for (int c = 0; c < 6; ++c) alone = alone && (c == kQ || row[c] == 0);
        if (alone) shearRow = 3 + e;
    }
    // The shift is free only where a unit shift at the start moves the end as
    // its other conditions allow: a half cut on the vertical axis at both ends,
    // not a quarter, whose end on the horizontal axis is held up and down (the
    // unit shift moves that end along its axis by a whole unit). A half's end
    // moves along its axis by what the element matrices make of the arcs' turns
    // on the way: a few thousandths from ten elements a quarter circle on.
    for (int row = 3; row < 6 && shearRow >= 0; ++row)
        if (row != shearRow && std::fabs(A[row * 6 + kV]) > 0.1) shearRow = -1;
    if (shearRow >= 0) {
        double held[36], x[6];
        std::copy(A, A + 36, held);
        std::copy(r, r + 6, x);
        std::fill(held + shearRow * 6, held + shearRow * 6 + 6, 0.0);
        held[shearRow * 6 + kV] = 1;
        x[shearRow] = 0;
        New_gaussj(held, 6, x, 1);
        // The end's shear of this solution is what the loads leave unbalanced.
        double shear = -r[shearRow];
        for (int c = 0; c < 6; ++c) shear += A[shearRow * 6 + c] * x[c];
        // Against the whole load on the chain, force by force.
        double loads = 0;
        for (int p = 0; p < parts; ++p)
            for (int j = 0; j < n; ++j) {
                const double* load = P + (static_cast<size_t>(p) * n + j) * 6;
                loads += (std::fabs(load[kN]) + std::fabs(load[kQ])) * setup.parts[p].length;
            }
        if (std::all_of(x, x + 6, [](double v) { return std::isfinite(v); })) {
            std::copy(x, x + 6, r);
            if (std::fabs(shear) <= 1e-4 * loads) return StartKind::kHeld;
            return std::fabs(shear) <= 1e-2 * loads ? StartKind::kNearlyBalanced : StartKind::kUnbalanced;
        }
    }
    New_gaussj(A, 6, r, 1);
    return StartKind::kSolved;
}

void RestClearOfRock(int n, const DriverSetup& setup, const double* H, const double* P, float E, double threshold,
                     double* x) {
    const int parts = static_cast<int>(setup.parts.size());
    std::vector<double> loaded, shifted;
    ShiftResponse(n, setup, H, P, E, x, loaded, shifted);
    // A shift d keeps node j off its rock while v_j + d·g_j stays at most the
    // threshold; aim at the lesser of it and 0 so that rounding does not touch.
    const double target = std::min(threshold, 0.0);
    double low = -HUGE_VAL, high = HUGE_VAL;
    for (int p = 0; p < parts; ++p) {
        if (!HoldsUpOrDown(setup.parts[p])) continue;
        for (int j = 0; j <= n; ++j) {
            const size_t node = (static_cast<size_t>(p) * (n + 1) + j) * 6;
            const double v = loaded[node + kV], g = shifted[node + kV];
            if (std::fabs(g) < 1e-9 * std::fabs(shifted[kV])) continue;  // a shift moves it along its rock
            const double bound = (target - v) / g;
            if (g > 0) high = std::min(high, bound);
            else low = std::max(low, bound);
        }
    }
    if (low > high) return;
    x[kV] += std::clamp(0.0, low, high);
}

bool FallTowardsRock(int n, const DriverSetup& setup, const double* H, const double* P, float E, double threshold,
                     double* x) {
    const int parts = static_cast<int>(setup.parts.size());
    std::vector<double> loaded, shifted;
    ShiftResponse(n, setup, H, P, E, x, loaded, shifted);
    // The loads' work in a unit shift says which way they push: a load vector
    // holds the tangential and normal intensities against the displacements'
    // senses (a normal load presses inwards, v is positive into the rock).
    double work = 0;
    for (int p = 0; p < parts; ++p)
        for (int j = 0; j < n; ++j) {
            const double* load = P + (static_cast<size_t>(p) * n + j) * 6;
            const double* a = shifted.data() + (static_cast<size_t>(p) * (n + 1) + j) * 6;
            const double* b = a + 6;
            work -= setup.parts[p].length * (load[kN] * (a[kU] + b[kU]) + load[kQ] * (a[kV] + b[kV])) / 2;
        }
    if (!std::isfinite(work) || work == 0) return false;
    const double way = work > 0 ? 1 : -1;
    // Each node of rock that the shift presses passes the threshold at its own
    // shift; the chain goes on until it presses all of them, so that the next
    // trial lets all the rock its way bear.
    const double target = threshold + std::max(std::fabs(threshold), 1e-9);
    double shift = -HUGE_VAL;
    for (int p = 0; p < parts; ++p) {
        if (!HoldsUpOrDown(setup.parts[p])) continue;
        for (int j = 0; j <= n; ++j) {
            const size_t node = (static_cast<size_t>(p) * (n + 1) + j) * 6;
            const double g = way * shifted[node + kV];
            if (!(g > 0) || !MovesAgainstRock(g, shifted[kV])) continue;
            shift = std::max(shift, (target - loaded[node + kV]) / g);
        }
    }
    if (!std::isfinite(shift)) return false;
    x[kV] += way * std::max(shift, 0.0);
    return true;
}

DriverResult RunSectionDriver(CJieMianBase& section, int n, const DriverSetup& setup, std::FILE* log) {
    DriverResult result;
    const int parts = static_cast<int>(setup.parts.size());
    if (n < 1 || parts < 1) {
        result.status = -1;
        result.refused = true;
        return result;
    }
    if (n > kMaxSegments) {
        tell_error1(kv::err::kDataError, "每段计算的分段数%d太大，不能超过%d!", n, kMaxSegments);
        result.status = -1;
        result.refused = true;
        return result;
    }
    // All work storage once per call: the flags start with resistance everywhere.
    std::vector<double> H(static_cast<size_t>(parts) * n * 36);
    std::vector<double> P(static_cast<size_t>(parts) * n * 6);
    result.nodes.assign(static_cast<size_t>(parts) * (n + 1) * 6, 0.0);
    std::vector<double> previous(result.nodes.size(), 0.0);
    std::vector<int> nodeFlags(static_cast<size_t>(parts) * (n + 1), setup.startFlag);
    std::vector<int> midFlags(static_cast<size_t>(parts) * n, setup.startFlag);
    double T[36], F[6], A[36], r[6];
    const int midpoints = section.m_nKangLiYaoQiu != 0;

    int i = 0;
    int c = 1;
    float d = section.m_fRongCha + 1000;
    do {
        tell_error1(kv::err::kProgress, "第%d次迭代\n", i);
        if (log && setup.header == DriverSetup::kTrialCount) std::fprintf(log, "\n第%d次试算\n", i + 1);
        if (log && setup.header == DriverSetup::kTrialIndex) std::fprintf(log, "\n第%d次试算\n", i);
        c = 1;
        // The log keeps the trials and their checks; the element matrices stay out of it.
        for (int p = 0; p < parts; ++p) {
            const int status = setup.parts[p].integrate(nodeFlags.data() + p * (n + 1), midFlags.data() + p * n,
                                                        H.data() + p * n * 36, P.data() + p * n * 6, nullptr);
            if (status != 0) {
                result.status = status;
                result.failedPart = p;
                break;
            }
        }
        if (result.status != 0) break;
        ChainDm(n, setup, H.data(), T);
        ChainFm(n, setup, H.data(), P.data(), F);
        // Rows 0-2 state the start; rows 3-5 the end, carried back by T and F.
        std::copy(setup.startRows, setup.startRows + 18, A);
        CJieMianBase::MatMul(A + 18, setup.endRows, T, 3, 6, 6);
        r[0] = r[1] = r[2] = 0;
        CJieMianBase::MatMul(r + 3, setup.endRows, F, 3, 6, 1);
        for (int row = 3; row < 6; ++row) r[row] = -r[row];
        StartKind start = SolveStart(setup, nodeFlags, midFlags, n, H.data(), P.data(), A, r);
        if (start == StartKind::kUnbalanced || start == StartKind::kNearlyBalanced) {
            // The loads move the chain onto rock its way, which bears in the next trial.
            if (FallTowardsRock(n, setup, H.data(), P.data(), section.m_fE, section.m_fKangLiMenXian, r))
                start = StartKind::kSolved;
            // Where none lies that way, loads that balance within what a few
            // elements a part make of them rest as balanced loads do.
            else if (start == StartKind::kNearlyBalanced)
                start = StartKind::kHeld;
        }
        if (start == StartKind::kUnbalanced) {
            if (std::any_of(setup.parts.begin(), setup.parts.end(), HoldsUpOrDown))
                tell_error1(kv::err::kDataError,
                            "竖向荷载不平衡，而荷载推动衬砌离开了能约束竖向位移的围岩(荷载推动的一侧没有围岩弹抗，"
                            "侧墙的抗力不能约束竖向位移)，不能计算，请修改荷载或围岩弹抗系数再算！");
            else
                tell_error1(kv::err::kDataError,
                            "竖向荷载不平衡，而衬砌没有竖向约束(底板、顶板或拱圈的围岩弹抗系数都为0，侧墙的抗力不能"
                            "约束竖向位移)，不能计算，请修改荷载或围岩弹抗系数再算！");
            result.status = -1;
            result.unheld = true;
            break;
        }
        if (setup.zeroFirstShear) r[kQ] = 0;
        if (start == StartKind::kHeld)
            RestClearOfRock(n, setup, H.data(), P.data(), section.m_fE, section.m_fKangLiMenXian, r);
        Propagate(n, setup, r, H.data(), P.data(), section.m_fE, result.nodes.data());
        if (!std::all_of(result.nodes.begin(), result.nodes.end(), [](double v) { return std::isfinite(v); })) {
            result.status = -1;
            result.noNumbers = true;
            break;
        }
        if (std::any_of(result.nodes.begin(), result.nodes.end(),
                        [](double v) { return std::fabs(v) >= kDivergedValue; })) {
            result.status = -1;
            result.diverged = true;
            break;
        }
        c = section.CheckKangLi(n, parts, result.nodes.data(), nodeFlags.data(), midFlags.data(), midpoints, log);
        if (i > 0) d = CJieMianBase::CheckWeiYi(n, parts, result.nodes.data(), previous.data(), log);
        previous = result.nodes;
        ++i;
    } while (c == 0 && (setup.extraTrial ? i <= section.m_nMaxDieDai : i < section.m_nMaxDieDai));
    tell_error(kv::err::kCloseProgress, "");
    result.trials = i;
    result.consistent = c;
    result.difference = d;
    return result;
}

int WriteSegmentParts(CJieMianBase& section, int n, const double* nodes, const SegmentPart* parts, int count,
                      std::FILE* report) {
    section.WriteResultHead(report);
    for (int p = 0; p < count; ++p) {
        const SegmentPart& part = parts[p];
        if (report) std::fprintf(report, part.heading, n);
        if (part.kind >= 0) section.m_nShuChuBuWei = part.kind;
        section.OutputPart(n, nodes + static_cast<size_t>(part.chainPart) * (n + 1) * 6, part.k, part.t0, part.t1,
                           report);
        if (part.pair >= 0 && part.pair < 5) {
            section.m_fPartAs[2 * part.pair] = section.m_fPartAs1;
            section.m_fPartAs[2 * part.pair + 1] = section.m_fPartAs2;
        }
    }
    return 0;
}

int WriteDriverOutput(CJieMianBase& section, int n, const DriverResult& run, const DriverSetup& setup,
                      const DriverOutput& output, std::FILE* report) {
    CLiningOwner* owner = section.m_pData;
    const int combination = owner && output.shelterBranch ? owner->GetZuHeIndex() : 0;
    CLiningShelter* shelter = combination > 0 ? owner->GetShelter() : nullptr;
    // The archive has three combination slots; an index beyond them files under the first.
    const int slot = combination - 1 <= 2 ? combination - 1 : 0;

    if (run.refused) return run.status;
    if (run.status != 0) {
        // The node states are no solution: say why the run stopped and show nothing else.
        if (shelter) shelter->SetShouLian(slot, 0, run.trials);
        const bool named = run.failedPart >= 0 && run.failedPart < static_cast<int>(setup.parts.size());
        char text[320];
        if (run.unheld)
            std::snprintf(text, sizeof text, "\n计算中止：竖向荷载不平衡，衬砌没有竖向约束，没有结果。\n");
        else if (run.noNumbers)
            std::snprintf(text, sizeof text,
                          "\n计算中止：内力和位移不是数值(请检查厚度、弹性模量和围岩弹抗系数)，没有结果。\n");
        else if (run.diverged)
            std::snprintf(text, sizeof text,
                          "\n计算中止：内力和位移超出数值范围，计算发散(请检查厚度、弹性模量和围岩弹抗系数，或增加分段数)，没有结果。\n");
        else
            std::snprintf(text, sizeof text, "\n计算中止：%s部分的几何数据不能计算，没有结果。\n",
                          named ? setup.parts[static_cast<size_t>(run.failedPart)].name : "");
        if (report) VanjoroScript_Text(report, text, 255, 1.0);
        return run.status;
    }
    if (combination > 0) {
        if (!shelter) return 0;
        shelter->SetShouLian(slot, run.consistent, run.trials);
        section.WriteJieLun(run.trials, run.consistent, run.difference, report);
        if (output.writeSegments) output.writeSegments(n, run.nodes.data(), report);
        return 0;
    }
    section.WriteJieLun(run.trials, run.consistent, run.difference, report);
    if (output.writeSegments) output.writeSegments(n, run.nodes.data(), report);
    section.WriteCrackNote(report);
    section.DrawResults(n, run.nodes.data());
    return 0;
}

int RunAndWriteOutput(CJieMianBase& section, int n, const DriverSetup& setup, bool shelterBranch,
                      std::function<int(int n, const double* nodes, std::FILE* report)> writeSegments,
                      std::FILE* report) {
    std::FILE* log = section.m_pData ? section.m_pData->GetLogFile() : nullptr;
    const DriverResult run = RunSectionDriver(section, n, setup, log);
    DriverOutput output;
    output.writeSegments = std::move(writeSegments);
    output.shelterBranch = shelterBranch;
    return WriteDriverOutput(section, n, run, setup, output, report);
}

void SetSymmetryCuts(DriverSetup& setup) {
    CJieMianBase::BoundaryMatrix(0, setup.startRows, 50000.0f, 1.0f, 1.0f, 1.0f, 1);
    CJieMianBase::BoundaryMatrix(0, setup.endRows, 50000.0f, 1.0f, 1.0f, 1.0f, 1);
}

int RunQuarterAndWriteOutput(CJieMianBase& section, int n, DriverSetup setup,
                             const std::function<void(int n, std::vector<double>& nodes)>& complete,
                             std::function<int(int n, const double* nodes, std::FILE* report)> writeSegments,
                             std::FILE* report) {
    if (!report) return -1;
    WriteQuarterNote(report);
    if (n < 1) return -1;
    SetSymmetryCuts(setup);
    std::FILE* log = section.m_pData ? section.m_pData->GetLogFile() : nullptr;
    DriverResult run = RunSectionDriver(section, n, setup, log);
    if (complete && run.status == 0 && !run.refused) complete(n, run.nodes);
    DriverOutput output;
    output.writeSegments = std::move(writeSegments);
    return WriteDriverOutput(section, n, run, setup, output, report);
}

void WriteSupportBlock(std::FILE* report, const double* node, const char* side) {
    if (!report || !node) return;
    std::fprintf(report, "\n%s支座反力\n", side);
    std::fprintf(report, "    轴力：%10.1f(kN)\n", node[kN]);
    std::fprintf(report, "    剪力：%10.1f(kN)\n", node[kQ]);
    std::fprintf(report, "    弯矩：%10.1f(kN.m)\n", node[kM]);
    std::fprintf(report, "%s支座位移\n", side);
    std::fprintf(report, "    轴向：%10.3f(mm)\n", node[kU] * 1000);
    std::fprintf(report, "    切向：%10.3f(mm)\n", node[kV] * 1000);
    std::fprintf(report, "    转角：%10.3f(度)\n", node[kPhi] * 180 / 3.1415927);
}

void WriteQuarterNote(std::FILE* report) {
    if (report) std::fputs("\n提示:结构和荷载双轴对称,取1/4结构计算!\n", report);
}

int WriteCanShuBlock(std::FILE* fp, std::initializer_list<CanShuLine> lines, float E) {
    return WriteCanShuBlock(fp, std::vector<CanShuLine>(lines), E);
}

int WriteCanShuBlock(std::FILE* fp, const std::vector<CanShuLine>& lines, float E) {
    if (!fp) return -1;
    std::fputs("\n[ 衬砌参数 ]\n\n", fp);
    auto line = [fp](const CanShuLine& l) {
        const int pad = l.padded ? std::max(0, 20 - Columns(l.label)) : 0;
        std::fprintf(fp, "    %s%*s\t\t", l.label, pad, "");
        if (l.text) std::fprintf(fp, "%s\n", l.text);
        else std::fprintf(fp, "%10.3f%s\n", l.value, l.unit);
    };
    for (const CanShuLine& l : lines) line(l);
    line({"衬砌的弹性模量：", E, "(MPa)"});
    return 0;
}

namespace {

// A parameter report's label without its full-width colon.
std::string Named(const char* label) {
    std::string name = label;
    const std::string colon = "：";
    if (name.size() >= colon.size() && name.compare(name.size() - colon.size(), colon.size(), colon) == 0)
        name.resize(name.size() - colon.size());
    return name;
}

}  // namespace

bool CanShuValuesUsable(std::vector<CanShuLine> lines, float E) {
    lines.push_back({"衬砌的弹性模量：", E, "(MPa)"});
    for (const CanShuLine& line : lines) {
        if (line.text) continue;
        const std::string name = Named(line.label);
        const std::string unit = line.unit;
        const float v = line.value;
        if (!std::isfinite(v)) {
            tell_error1(kv::err::kDataError, "%s不是有效的数值，不能计算!", name.c_str());
            return false;
        }
        if (unit == "(度)" && (v < 0 || v >= 180)) {
            tell_error1(kv::err::kDataError, "%s%.3f度应大于0度且小于180度，不能计算!", name.c_str(), v);
            return false;
        }
        if (unit != "(度)" && v < 0) {
            const std::string shown = unit.substr(1, unit.size() - 2);  // the unit without its parentheses
            tell_error1(kv::err::kDataError, "%s%.3f%s不能小于0，不能计算!", name.c_str(), v, shown.c_str());
            return false;
        }
    }
    return true;
}

bool PartRocksUsable(const DriverSetup& setup) {
    for (const DriverPart& part : setup.parts) {
        if (std::isfinite(part.rock) && part.rock >= 0) continue;
        if (std::isfinite(part.rock))
            tell_error1(kv::err::kDataError, "%s围岩弹抗系数%.3fMN/m3不能小于0，不能计算!", part.name, part.rock);
        else
            tell_error1(kv::err::kDataError, "%s围岩弹抗系数不是有效的数值，不能计算!", part.name);
        return false;
    }
    return true;
}

bool ArcAngleMakesArc(float degrees) { return degrees * (3.1415927f / 180) >= 0.00001f && degrees < 180; }

bool ArcAngleUsable(float degrees, const char* angleName, const char* arcName) {
    if (ArcAngleMakesArc(degrees)) return true;
    tell_error1(kv::err::kDataError, "%s%.3f度不能构成%s，应大于0度且小于180度!", angleName, degrees, arcName);
    return false;
}

}  // namespace kv::lining
