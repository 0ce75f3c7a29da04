/*
 * Runs the closed sections that compute either their left half or, when IsQuarter answers, a
 * quarter. JiSuan checks the report, the owner, the type's check and the lining values, then takes
 * one branch. The quarter builds its chain with MakeSetup(n, true) and lets CompleteQuarter fill
 * in the node states that the output reads. The half runs as a plain chain. Solve makes the same
 * choice for a driver run, and FactorsSymmetric tests whether the combination table keeps a
 * symmetric load symmetric.
 */
#include "lining/sections/jm_closed_quarter.h"

#include <cmath>

#include "lining/engine/hezai.h"
#include "lining/engine/owner.h"

int CJmClosedQuarter::JiSuan(std::FILE* fp) {
    if (!fp || !m_pData) return -1;
    if (CheckData() != 0) return -1;
    // A lining that pulls back where it is pressed gives forces that are none.
    if (!kv::lining::CanShuValuesUsable({}, m_fE)) return -1;
    if (IsQuarter()) return JiSuanQuarter(fp);
    return RunHalf(fp);
}

int CJmClosedQuarter::JiSuanQuarter(std::FILE* fp) {
    if (!fp) return -1;
    // A missing owner gives a count of 0 rather than a dereference.
    const int n = m_pData ? m_pData->GetSegmentCount() : 0;
    return kv::lining::RunQuarterAndWriteOutput(
        *this, n, MakeSetup(n, true), [this](int count, std::vector<double>& nodes) { CompleteQuarter(count, nodes); },
        [this](int count, const double* nodes, std::FILE* report) { return WriteSegments(count, nodes, report); },
        fp);
}

int CJmClosedQuarter::RunHalf(std::FILE* fp) {
    const int n = m_pData->GetSegmentCount();
    if (n < 1) return -1;
    // False stands where the half-section classes pass their shelter switch, so this branch never
    // takes the shelter filing.
    return kv::lining::RunAndWriteOutput(*this, n, MakeSetup(n, false), false,
                                         [this](int count, const double* nodes, std::FILE* report) {
                                             return WriteSegments(count, nodes, report);
                                         },
                                         fp);
}

kv::lining::DriverResult CJmClosedQuarter::Solve(int n, std::FILE* log) {
    const bool quarter = IsQuarter() != 0;
    kv::lining::DriverResult run = kv::lining::RunSectionDriver(*this, n, MakeSetup(n, quarter), log);
    // Completion runs only on a run with status 0 that was not refused, so a failed run's node
    // states stay as the driver returned them.
    if (quarter && run.status == 0 && !run.refused) CompleteQuarter(n, run.nodes);
    return run;
}

bool CJmClosedQuarter::FactorsSymmetric() {
    const CHeZaiCanShu* loads = GetHeZai();
    // Without loads or an owner the answer is false, which keeps the section off the quarter.
    if (!loads || !m_pData) return false;
    const CHeZaiZuHe& table = m_pData->GetHeZaiZuHe();
    const float tol = 0.00001f;
    // Grouting counts only if either grouting value is nonzero; only then must items 6 and 7 carry
    // equal factors.
    const bool grouted = std::fabs(loads->m_fDingGuanJiang) > tol || std::fabs(loads->m_fQiTaGuanJiang) > tol;
    const bool weighted = loads->m_fRongZhong > tol || std::fabs(m_fMoHuiHeZai) > tol;
    // States 0, 1 and 2 are each checked, and one mismatch in any of them makes the answer false.
    for (int state = 0; state <= 2; ++state) {
        auto factor = [&](int item) {
            float gamma = 0.0f, psi = 1.0f;
            // Wherever the call leaves them unset, the starting values 0 and 1 stand, so the
            // product is 0.
            GetLoadFactor(&gamma, &psi, table, state, item);
            return gamma * psi;
        };
        if (std::fabs(factor(1) - factor(2)) > tol) return false;
        if (grouted && std::fabs(factor(6) - factor(7)) > tol) return false;
        // With a unit weight or an additional dead load present, item 0 must be exactly zero; for
        // example γ 1.2 and ψ 1 give 1.2 and refuse the quarter.
        if (weighted && factor(0) != 0.0f) return false;
    }
    return true;
}
