#pragma once
// CPenSGTEx: the pen of the member drawings (door-frame walls, shelter linings).
// Modules that draw with it add their own operations in their own files.
#include <string>
#include <vector>

#include "drawing/pen.h"

// The pen of the member drawings: CPenSGT plus bar polylines with end marks,
// mirrored polylines and radial labels.
class CPenSGTEx : public CPenSGT {
public:
    CPenSGTEx() : CPenSGT(nullptr) {}
    ~CPenSGTEx() override = default;

    int Draw_SteelPolyline(int kind, int n, const float* x, const float* y, const float* p,
                           int startType, int endType);
    // Mirrors the caller's points in place (1: y := −y, 2: x := −x), then draws them.
    int Draw_PLineMirror(int lt, int n, float* x, float* y, int mirror, const float* p, int flag,
                         const char* layer, const char* color);
    int Draw_RadialLabel(float x, float y, float angleDeg, float length, const char* text,
                         const char* layer, const char* color);

    // ---- section drawing primitives (lining/shelter)
    // Radius leader from the arc at `angleDeg` about (cx, cy) towards the centre,
    // with an arrow head on the arc; broken short of the centre when asked and the
    // radius is at least 25 paper mm. The text stands on the leader.
    int Draw_RadiusLeader(int broken, float cx, float cy, float r, float angleDeg, const char* text,
                          float textFactor);
    // Arc counter-clockwise from the first to the third point. 0 without a circle.
    int Draw_Arc3Points(int lt, const float* x, const float* y, bool flag, const char* layer,
                        const char* color);
    // Bar arcs: kind 0, 1 or other picks the steel layer and the bar width.
    int Draw_SteelArc3Points(const float* x, const float* y, int kind);
    int Draw_SteelArc(float cx, float cy, float r, float a0, float a1, int kind);
    // Wall-foot support at (x, y): 0 hinged, 1 fixed, 2 elastic; 0 for another type.
    int Draw_Support(float x, float y, int type, const char* layer, const char* color);
    // Load diagram along the polyline: ordinates scaled to 8 paper mm for the
    // largest magnitude, arrows about every 5 paper mm, values printed when
    // `label` is 1; side 1 puts positive values to the right of the travel.
    int Draw_LineLoad(int n, const float* x, const float* y, const float* values, int label, int side,
                      const char* layer, const char* color, float textFactor);
    // Ground (or water) mark: three short lines narrowing upwards (side 0) or downwards (side 1).
    int Draw_GroundMark(float x, float y, int side, const char* layer, const char* color);

    // Value diagrams normal to a straight member from (x1, y1) to (x2, y2), or to
    // an arc about (cx, cy) from a0 to a1 degrees counter-clockwise: n values at
    // equal steps, each drawn |value|·k off the base line. Modes: 0 ordinates at
    // the ends, texts at the ends and at the largest and smallest value, positive
    // values left of the travel (on an arc, towards the centre); 1 as 0 with the
    // base line; 2 every ordinate and text; 3 as 2 with positive values right of
    // the travel; 4 as 3 with every text negated. `reverse` takes the values
    // from the last. With `second` only the displaced line is drawn, each point
    // moved second·k along the travel. Line types 0..19. 1 drawn; 0 for fewer
    // than two values or a line type out of range (with a notice).
    int Draw_LineNormalValue(int lt, float x1, float y1, float x2, float y2, int n, const float* values,
                             float k, int mode, const float* second, bool reverse, bool flag,
                             const char* layer, const char* color);
    int Draw_ArcNormalValue(int lt, float cx, float cy, float r, float a0, float a1, int n,
                            const float* values, float k, int mode, const float* second, bool reverse,
                            bool flag, const char* layer, const char* color);
    // The arc counter-clockwise from the first to the third point; 0 without a circle.
    int Draw_Arc3PointsNormalValue(int lt, const float* x, const float* y, int n, const float* values,
                                   float k, int mode, const float* second, bool reverse, bool flag,
                                   const char* layer, const char* color);

    // ---- shelter sections (lining/shelter). Lengths in mm; modes 0 sketch,
    // 1 reinforcement, 2 centre line only, 3 sketch without the centre line.
    // `bars` holds four bar texts per part (crown, wall, floor): inner, outer,
    // ties, distribution. 1 drawn, −1 drawn with a conflicting outer crown, 0
    // nothing drawn.
    int Draw_StraightWallSection(float W, float H, float f, float d, float R, float tc, float tw,
                                 float tf, int support, int mode, const char* title,
                                 const std::vector<std::string>* bars, const char* layer,
                                 const char* supportColor);
    int Draw_CurvedWallSection(float W, float H, float f, float g, float e, float t, float ti, int mode,
                               const char* title, const std::vector<std::string>* bars,
                               const char* layer);

    // Bar-line widths on paper (mm) of the bar kinds 0, 1 and the others.
    float m_fSteelWidth[3] = {0.25f, 0.35f, 0.5f};
};
