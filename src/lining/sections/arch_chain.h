#pragma once
// The chain of a closed section of three arcs — an invert, a side arch and a
// top arch, over the left half from the invert's lowest point to the crown —
// that types 9 and 14 share: its driver set-up and its result diagrams.
#include "lining/engine/section_driver.h"

class CBase_SGT;
class CJieMianBase;

namespace kv::lining {

struct ArchChain {
    // Invert: radius, half central angle (rad), thickness, rock coefficient.
    float R1 = 0, a1 = 0, t1 = 0, k1 = 0;
    // Side arch: radius, the angle its integrator divides (rad), thickness,
    // height of its lower end, rock coefficient and the end angle handed to it.
    float R2 = 0, a2 = 0, t2 = 0, y2 = 0, k2 = 0, end2 = 0;
    // Top arch: radius, half central angle (rad), thickness at the springing and
    // at the crown, springing height, rock coefficient.
    float R3 = 0, a3 = 0, tSpring = 0, tCrown = 0, y3 = 0, k3 = 0;
    // The turn of the axes from the invert to the side arch and on to the top arch.
    double joints[2] = {};
};

// Three parts of n elements with the two joints; both ends symmetry cuts.
DriverSetup ArchChainSetup(CJieMianBase& section, int n, const ArchChain& chain);

// One arc of the centre line on the side drawn: its centre, radius, the node
// angles from `from` (node 0) to `to` (node n) in degrees, and its coefficient.
struct ArcAxis {
    float cx = 0, cy = 0, R = 0, from = 0, to = 0, k = 0;
};

// Result diagram q of the three arcs, deformation, and the seismic effect e with
// the thickness at each arc's first and last node and the width its scale
// takes. Drawn in the drawing's current colour, on a centre line the caller drew.
void DrawArchChainNeiLi(CJieMianBase& section, CBase_SGT* d, int q, int n, const double* results, int side,
                        const ArcAxis axes[3]);
void DrawArchChainBianXing(CJieMianBase& section, CBase_SGT* d, int n, const double* results, int side,
                           const ArcAxis axes[3]);
void DrawArchChainDiZhen(CJieMianBase& section, CBase_SGT* d, int e, int n, int side, const ArcAxis axes[3],
                         const float ends[3][2], float width);

}  // namespace kv::lining

namespace kv::lining {

// A grouting load on the arc of radius R about (cx, cy) from `from` to `to`
// degrees (model units): the load arc `length` outside it and 11 arrows at equal
// steps pointing at the arc. In the drawing's current environment.
void DrawArrowsOntoArc(const CJieMianBase& section, CBase_SGT* d, float cx, float cy, float R, float length,
                       float from, float to);

}  // namespace kv::lining
