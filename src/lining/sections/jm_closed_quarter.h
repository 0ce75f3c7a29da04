#pragma once
// What the closed sections share that run as their left half or, when section
// and loads are symmetric about both axes, as a quarter: the choice made afresh
// at each run from the record and the loads, the quarter's note, and the run
// with its output.
#include <cstdio>
#include <vector>

#include "lining/engine/jiemian.h"
#include "lining/engine/section_driver.h"

class CJmClosedQuarter : public CJieMianBase {
public:
    // -1 without a report or owner, or for a record the type's check refuses
    // (with its message); else the quarter when IsQuarter answers, else the half.
    int JiSuan(std::FILE* fp) override;
    // The quarter: its note first, then the run and its output; -1 without a
    // report or, after the note, for fewer than one element a part.
    int JiSuanQuarter(std::FILE* fp);
    // The iteration with n elements per part, the half or the quarter as
    // IsQuarter answers (the quarter completed as its run completes it).
    kv::lining::DriverResult Solve(int n, std::FILE* log);

    // The tables of the parts of a run's node states; 0.
    virtual int WriteSegments(int n, const double* nodes, std::FILE* report) = 0;
    // The message of a record that gives no section and -1; 0 when it gives one.
    virtual int CheckData() = 0;

protected:
    // The half: -1 for fewer than one element a part; else the run and its output.
    int RunHalf(std::FILE* fp);
    // The chain of the half or the quarter with n elements per part and its end rows.
    virtual kv::lining::DriverSetup MakeSetup(int n, bool quarter) = 0;
    // What the quarter's node states need to stand for the parts the tables
    // and drawings read; nothing by default.
    virtual void CompleteQuarter(int /*n*/, std::vector<double>& /*nodes*/) {}
    // Whether the combination table keeps symmetric loads symmetric in every
    // state: top and bottom rock, and the crown's and the other grouting, under
    // equal factors, and no self weight or additional dead load counted (the
    // loads take the unit weight whenever its item is counted, whatever the
    // self-weight switch says).
    bool FactorsSymmetric();
};
