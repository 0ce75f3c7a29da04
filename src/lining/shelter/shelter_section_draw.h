#pragma once
// What the two shelter section drawings share: the lines of faces and bars
// (a circle or a segment), their cuts, the dimension chains, the bar marks with
// their ties, distribution dots and bar texts.
#include <initializer_list>
#include <string>
#include <vector>

#include "drawing/pen_sgtex.h"

namespace kv::shelter {

inline constexpr float kPiF = 3.1415927f;

// A face or bar line: a circle about (cx, cy), or the segment (x1, y1)-(x2, y2).
struct SectionCurve {
    bool circle = false;
    float cx = 0, cy = 0, r = 0;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    static SectionCurve Circle(float cx, float cy, float r) {
        SectionCurve c;
        c.circle = true;
        c.cx = cx, c.cy = cy, c.r = r;
        return c;
    }
    static SectionCurve Segment(float x1, float y1, float x2, float y2) {
        SectionCurve c;
        c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2;
        return c;
    }
};

// The cut of two lines (tolerance 0.001) nearer to (nx, ny); of two at equal
// distance the second. 0 when they do not meet.
int CutNearest(const SectionCurve& a, const SectionCurve& b, float nx, float ny, float* px, float* py);

// Face line i (0 inner, 1 centre line, 2 outer) of a section drawn in `mode`
// (3 already turned into 0 without the centre line): whether it is drawn, its
// line type and its colour (the centre line grey outside mode 2).
struct FaceLineStyle {
    bool drawn;
    int lineType;
    const char* color;
};
FaceLineStyle FaceLine(int i, int mode, bool centreLine, const char* layer);

// The section's title at (0, y), drawn as a sketch title.
void DrawSectionTitle(CPenSGTEx& pen, float y, const char* title, const char* layer);

// A chain dimension through the points, left out where a point repeats the one
// before it (a zero interval would print "0" over its neighbour).
void DrawDimChain(CPenSGTEx& pen, std::vector<float> x, std::vector<float> y, float pos, float angle);

// Broken radius leaders for centres outside the clear opening.
int LeaderBroken(float cx, float cy, float W, float top);

// Marks of one part of the reinforcement sketch at its three positions q: the
// inner and outer bar points, the two distribution dots and where the texts
// start, with the leader values (dx, dy, shoulder, direction in degrees).
struct BarMarks {
    int k = 0;           // result index: 0 crown, 1 wall or side arch, 2 floor or invert
    int tieEnd = 2;      // end type of the ties
    float ix[3]{}, iy[3]{}, ox[3]{}, oy[3]{};
    float d1x[3]{}, d1y[3]{}, d2x[3]{}, d2y[3]{};
    int tieAt = 0;       // position of the tie text
    float tie[4]{};      // tie text leader from the tie's middle
    int distDot = 1;     // the dot the distribution text starts from (0 first, 1 second)
    float dist[4]{};     // distribution text leader, shoulder without the dots' spread
    float li[2]{}, lo[2]{};  // longitudinal text points, inner and outer
    float inner[4]{}, outer[4]{};

    // Position q; q = 3 gives the longitudinal texts' points (midway on to the
    // next position), dots unused.
    void Set(int q, float ix, float iy, float ox, float oy, float d1x, float d1y, float d2x, float d2y);
    // Position q on a curved part about (cx, cy): the bars at radii rIn and rOut
    // in direction th, the dots turned by `turn` and u/2 in from the bars.
    void SetOnArc(int q, float cx, float cy, float rIn, float rOut, float th, float turn, float u);
    // Leader values of the tie, distribution, inner and outer texts.
    void SetLeaders(std::initializer_list<float> tieV, std::initializer_list<float> distV,
                    std::initializer_list<float> innerV, std::initializer_list<float> outerV);
};

// The marks of a crown whose inner face tops out at `top` (curved: about
// (0, yc) with radius rc, out to the centre line's corner (xe, ye)), of a floor
// or invert whose inner face lies at -d, and of a straight wall whose inner face
// is x = xFace; t the member's thickness, c the bar distance, u a paper mm.
BarMarks CrownBarMarks(float W, float top, float t, float c, float u, bool arc, float yc, float rc, float xe, float ye);
BarMarks FloorBarMarks(float W, float d, float t, float c, float u, bool arc, float yi, float ri, float xe, float ye);
BarMarks WallBarMarks(float H, float xFace, float t, float c, float u, float tieL, float distL2);

// Ties, dots and, when the bar list holds the part's four texts, the texts.
void DrawBarMarks(CPenSGTEx& pen, const BarMarks& m, const std::vector<std::string>* bars);

// A bar run through three points: on a circle a bar arc, else a straight bar
// from the first to the last point.
void DrawBarRun(CPenSGTEx& pen, const float* x, const float* y, bool onCircle);

// "R=%.0f".
std::string RadiusText(float r);

}  // namespace kv::shelter
