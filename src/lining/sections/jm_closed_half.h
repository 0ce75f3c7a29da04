#pragma once
// What the closed sections computed as their left half share: one chain of
// parts from the bottom's centre to the crown, a symmetry cut at each end, run
// by the driver after the type's geometry check.
#include <cstdio>

#include "lining/engine/jiemian.h"
#include "lining/engine/section_driver.h"

class CJmClosedHalf : public CJieMianBase {
public:
    // -1 without a report, for fewer than one element per part or for a record
    // the type's check refuses (with its message); else the run and its output.
    int JiSuan(std::FILE* fp) override;
    // The iteration with n elements per part (on a record the check passed).
    kv::lining::DriverResult Solve(int n, std::FILE* log);
    void ChainDm(int n, const double* H, double* D);
    void ChainFm(int n, const double* H, const double* P, double* F);
    void Propagate(int n, const double* X0, const double* H, const double* P, double* nodes);

    // The chain with n elements per part, its end rows and report data.
    virtual kv::lining::DriverSetup Setup(int n) = 0;
    // The tables of the parts of a run's node states; 0.
    virtual int WriteSegments(int n, const double* nodes, std::FILE* report) = 0;
    // The message of a record that gives no section and -1; 0 when it gives one.
    virtual int CheckData() const = 0;

protected:
    // `shelterBranch`: a shelter combination files the run in the shelter
    // archive. `upperPartsGrouted`: the parts next to the crown lie in the crown
    // region and take the top grouting.
    CJmClosedHalf(bool shelterBranch, bool upperPartsGrouted)
        : m_bShelterBranch(shelterBranch), m_bUpperPartsGrouted(upperPartsGrouted) {}

private:
    bool m_bShelterBranch;
    bool m_bUpperPartsGrouted;
};
