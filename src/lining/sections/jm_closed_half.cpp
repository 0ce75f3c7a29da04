/*
 * Runs the closed sections that are computed as their left half. JiSuan checks the report, the
 * owner, the element count and the type's geometry, builds the chain once, refuses unusable rock
 * or lining values, and hands the run and its output to the driver. Solve and the three chain
 * helpers rebuild the setup from Setup(n) on each call and forward it to the engine's functions of
 * the same name.
 */
#include "lining/sections/jm_closed_half.h"

#include "lining/engine/owner.h"

int CJmClosedHalf::JiSuan(std::FILE* fp) {
    if (!fp || !m_pData) return -1;
    const int n = m_pData->GetSegmentCount();
    if (n < 1) return -1;
    if (CheckData() != 0) return -1;
    // Set before Setup(n) so the chain built next takes the crown grouting; this code only ever
    // sets the flag, never clears it.
    if (m_bUpperPartsGrouted) m_bDingGongGuanJiang = 1;
    // Rock that pulls the lining outwards, or a lining that pulls back where it
    // is pressed, gives forces that are none.
    const kv::lining::DriverSetup setup = Setup(n);
    if (!kv::lining::PartRocksUsable(setup) || !kv::lining::CanShuValuesUsable({}, m_fE)) return -1;
    return kv::lining::RunAndWriteOutput(*this, n, setup, m_bShelterBranch,
                                         [this](int count, const double* nodes, std::FILE* report) {
                                             return WriteSegments(count, nodes, report);
                                         },
                                         fp);
}

kv::lining::DriverResult CJmClosedHalf::Solve(int n, std::FILE* log) {
    // Set again here so that a Solve called without JiSuan sees the same grouting switch as a full
    // run.
    if (m_bUpperPartsGrouted) m_bDingGongGuanJiang = 1;
    return kv::lining::RunSectionDriver(*this, n, Setup(n), log);
}

// Each helper builds Setup(n) afresh, so all of them work on a chain built from the record as it
// stands at the call.
void CJmClosedHalf::ChainDm(int n, const double* H, double* D) { kv::lining::ChainDm(n, Setup(n), H, D); }

void CJmClosedHalf::ChainFm(int n, const double* H, const double* P, double* F) {
    kv::lining::ChainFm(n, Setup(n), H, P, F);
}

void CJmClosedHalf::Propagate(int n, const double* X0, const double* H, const double* P, double* nodes) {
    kv::lining::Propagate(n, Setup(n), X0, H, P, m_fE, nodes);
}
