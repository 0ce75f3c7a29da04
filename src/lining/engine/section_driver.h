#pragma once
// The elastic-resistance iteration that every closed or open lining section
// runs on its computed part: integrate the parts under the assumed resistance,
// chain them, solve the six end conditions, propagate, check where the rock
// really resists, and repeat until the assumption holds.
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <vector>

class CJieMianBase;

namespace kv::lining {

// One part of the chain. `integrate` fills the part's n transfer matrices (36
// doubles each) and load vectors (6 each) from its n + 1 node flags and n
// midpoint flags, as the part integrators of the base do; nonzero stops the run.
struct DriverPart {
    std::function<int(const int* nodeFlags, const int* midFlags, double* H, double* P, std::FILE* log)> integrate;
    double length = 0;  // element length, m
    const char* name = "";  // the part's name in the report (底板, 侧墙, …)
    // The part's rock coefficient, MN/m3, when its section states it; negative
    // when not. Only a chain whose every part states it can be found floating.
    float rock = -1;
    // A straight upright wall: its rock presses it sideways only and holds the
    // chain neither up nor down.
    bool upright = false;
};

struct DriverSetup {
    std::vector<DriverPart> parts;
    std::vector<double> joints;  // rotation between part p and p + 1, radians
    double startRows[18] = {};   // three conditions at the chain's start (3×6)
    double endRows[18] = {};     // three conditions at its end
    // The number in the log's trial header: the trial's count (i + 1), its
    // index (i), or no header at all.
    enum Header { kTrialCount, kTrialIndex, kNoHeader } header = kTrialCount;
    // One trial more than the maximum (the loop runs while i <= maximum).
    bool extraTrial = false;
    // The resistance flags of the first trial: 1 the rock resists everywhere, 0 nowhere.
    int startFlag = 1;
    // The first node's shear is 0 in every solution (a ring cut on its axis of symmetry).
    bool zeroFirstShear = false;
};

// The left wall from its foot at elevation `foot` up H (thickness tw, rock
// coefficient kw), numbered upwards, then the crown arch of radius R and half
// angle `alpha` (radians) from the springing on it to the crown, thickness ts
// there and tc at the crown: the upper parts that the closed arched sections
// (flat floor, rounded corners, invert) share, added after their bottom parts.
// Both state their rock; the wall is upright.
struct WallAndCrown {
    float foot, H, tw, kw;
    float R, alpha, ts, tc, kc;
};
void AddWallAndCrown(CJieMianBase& section, int n, const WallAndCrown& w, DriverSetup& setup);

// Both ends of the chain are symmetry cuts (a closed section's half or quarter).
void SetSymmetryCuts(DriverSetup& setup);

// How a trial's start state was found.
enum class StartKind {
    kSolved,      // the six end conditions as they stand
    kHeld,        // nothing holds the chain up or down and the loads balance: its start held
    // Nothing holds the chain up or down and the loads do not balance, by at
    // most a hundredth of them (as far as a few elements a part can tell) or by more.
    kNearlyBalanced,
    kUnbalanced,
};

// The six end conditions A·x = r of a trial solved for the start state x (A and
// r are overwritten, x left in r); H and P hold the trial's parts·n element
// matrices and load vectors. When nothing holds the chain up or down (every
// part states its rock, the rock resists in this trial only where a shift along
// the start's normal moves the lining along it, as at upright walls, and such a
// shift leaves both ends' conditions as they are), A is singular: the start's normal
// displacement is held at 0 in place of the end's shear condition, which then
// only restates the balance of the loads. That solution is kept when it meets
// the condition too (the loads balance: kHeld). Loads that do not balance
// leave it in r all the same (kNearlyBalanced, kUnbalanced): the chain has no
// state of rest until some rock bears. Otherwise the system is solved as it stands.
StartKind SolveStart(const DriverSetup& setup, const std::vector<int>& nodeFlags, const std::vector<int>& midFlags,
                     int n, const double* H, const double* P, double* A, double* r);

// A held start x of a chain that no rock bears on may rest anywhere along the
// start's normal. Of the rests where no part whose rock holds it up or down
// presses that rock (every node's normal displacement at most `threshold`; H
// and P the trial's), x is moved to the nearest. Where there is none, x stays
// and the next trial lets the rock bear.
void RestClearOfRock(int n, const DriverSetup& setup, const double* H, const double* P, float E, double threshold,
                     double* x);

// A held start x of a chain that no rock bears on, under loads that do not
// balance: the loads move the chain along the start's normal the way they
// push it (their work in that shift) onto the rock that holds it up or down
// there. x is moved until every node of such rock that the shift presses has
// its normal displacement beyond `threshold`, so that the next trial lets that
// rock bear. False, and x as it was, when no such rock lies that way: the
// loads push the chain off every rock that could hold it.
bool FallTowardsRock(int n, const DriverSetup& setup, const double* H, const double* P, float E, double threshold,
                     double* x);

struct DriverResult {
    int status = 0;         // nonzero status of the part integrator that failed
    int failedPart = -1;    // which part it was
    bool refused = false;   // the segment count was refused before the run: nothing to write
    bool noNumbers = false; // a trial's node states held values that are no numbers
    bool diverged = false;  // a trial's node states held values beyond kDivergedValue
    bool unheld = false;    // loads that do not balance on a chain nothing holds up or down in their way
    int trials = 0;         // trials completed
    int consistent = 1;     // no resistance flag changed in the last trial
    float difference = 0;   // largest normal-displacement change of the last trial, m
    std::vector<double> nodes;  // parts·(n + 1) node states N, Q, M, u, v, φ (m, rad)
};

// T = the chain's transfer matrix: element matrices part after part, the joint
// rotations between the parts. `H` holds parts·n matrices.
void ChainDm(int n, const DriverSetup& setup, const double* H, double* T);
// F = the end state that the loads alone produce; `P` holds parts·n load vectors.
void ChainFm(int n, const DriverSetup& setup, const double* H, const double* P, double* F);
// All node states from the start state X0; u, v and φ are divided by E·1000.
void Propagate(int n, const DriverSetup& setup, const double* X0, const double* H, const double* P, float E,
               double* nodes);

// A node state this large or larger (kN, kN·m, m) is no result: the chain's
// transfer matrices blew up (long elements on stiff rock) and the run diverged.
inline constexpr double kDivergedValue = 1e16;

// The largest segment count per part a run takes: the work storage and its
// indices stay within reach far beyond any useful division.
inline constexpr int kMaxSegments = 10000;

// The iteration of `section` with n elements per part. The progress line and,
// with a log, each trial's header and the checks' tables are written. A segment
// count above kMaxSegments is refused with a message before anything is
// allocated; a trial whose node states are no numbers (a zero modulus or
// thickness) stops the run with status -1.
DriverResult RunSectionDriver(CJieMianBase& section, int n, const DriverSetup& setup, std::FILE* log);

// One table of a segment report: its heading (a format taking n), the part kind
// the shelter archive files the rows under (-1 keeps the section's kind), the
// rock coefficient, the thickness at the first and the last node, the chain part
// whose n + 1 node states it prints and the pair of m_fPartAs its largest areas go to.
struct SegmentPart {
    const char* heading = "";
    int kind = -1;
    float k = 0;
    float t0 = 0, t1 = 0;
    int chainPart = 0;
    int pair = 0;
};

// The table head, then each part's heading, rows and node design; 0.
int WriteSegmentParts(CJieMianBase& section, int n, const double* nodes, const SegmentPart* parts, int count,
                      std::FILE* report);

// What follows the iteration of a section type.
struct DriverOutput {
    // The type's segment report over the node states of the run.
    std::function<int(int n, const double* nodes, std::FILE* report)> writeSegments;
    // The type takes part in shelter runs: with a combination index above 0 the
    // outcome goes into the shelter archive and only the conclusion and the
    // segment report are written (nothing at all without an archive).
    bool shelterBranch = false;
};

// The output of a finished run into `report`: the conclusion, the segment
// report, the crack note and the result drawings of a stand-alone run, or the
// shelter branch. After a part refused its geometry, a red note that names it
// instead, nothing else, and a shelter archive learns that the run did not
// converge. Returns the run's status.
int WriteDriverOutput(CJieMianBase& section, int n, const DriverResult& run, const DriverSetup& setup,
                      const DriverOutput& output, std::FILE* report);

// The driver's run of `section` (the owner's log, when it keeps one) and its
// output into `report`, a stand-alone type's segment report by
// `writeSegments`; the run's status.
int RunAndWriteOutput(CJieMianBase& section, int n, const DriverSetup& setup, bool shelterBranch,
                      std::function<int(int n, const double* nodes, std::FILE* report)> writeSegments,
                      std::FILE* report);

// A doubly symmetric section computed as a quarter: its note first in the
// report, then (from one element a part) the chain from the vertical axis of
// symmetry to the horizontal one with a symmetry cut at each end, `complete`
// adding the parts that mirror computed ones to the node states of the run (it
// may be empty), and the stand-alone output. The run's status.
int RunQuarterAndWriteOutput(CJieMianBase& section, int n, DriverSetup setup,
                             const std::function<void(int n, std::vector<double>& nodes)>& complete,
                             std::function<int(int n, const double* nodes, std::FILE* report)> writeSegments,
                             std::FILE* report);

// The reactions and displacements of a support from the node state there (u, v
// in m, φ in rad): "支座反力" and "支座位移" with `side` before them ("", "左", "右").
void WriteSupportBlock(std::FILE* report, const double* node, const char* side);

// The quarter structure's notice, first in its report.
void WriteQuarterNote(std::FILE* report);

// One line of the "[ 衬砌参数 ]" block: a label with its full-width colon and a
// value with its unit, or a text (a support kind) in place of the value.
struct CanShuLine {
    const char* label;
    float value = 0;
    const char* unit = "(m)";
    const char* text = nullptr;
    // The label carries its own spacing up to the value's tabs.
    bool padded = true;
};
// The block: its heading, the lines with their labels padded to one column, and
// the modulus E last; -1 without a file, else 0.
int WriteCanShuBlock(std::FILE* fp, std::initializer_list<CanShuLine> lines, float E);
// The same block over lines that depend on the record.
int WriteCanShuBlock(std::FILE* fp, const std::vector<CanShuLine>& lines, float E);

// The record's values of the block and the modulus E can be calculated with:
// finite, angles (unit "(度)") from 0 to below 180°, the others not negative.
// Otherwise a data message names the first that cannot, and false.
bool CanShuValuesUsable(std::vector<CanShuLine> lines, float E);

// Every rock coefficient the parts of `setup` state is a number of 0 or more.
// Otherwise a data message names the first part's that is not, and false.
bool PartRocksUsable(const DriverSetup& setup);

// An arc of this half central angle (degrees) has a finite radius: more than
// 0.00001 rad and less than 180°. Otherwise a data message names the angle and
// the arc it cannot make, and false.
bool ArcAngleUsable(float degrees, const char* angleName, const char* arcName);

// The same question without a message, for drawings: a sketch is drawn on
// every edit and draws nothing from an arc of no radius.
bool ArcAngleMakesArc(float degrees);

}  // namespace kv::lining
