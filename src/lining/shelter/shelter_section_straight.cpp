// The section of a shelter with straight side walls and a crown arch, without a
// floor, with a floor slab or with an invert: outline, supports, dimensions and
// radius labels, and in the reinforcement sketch the bars with ties,
// distribution dots and bar texts.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/error.h"
#include "drawing/geom.h"
#include "lining/shelter/shelter_section_draw.h"

using namespace kv::shelter;
using Curve = SectionCurve;

namespace {

// Picked from d at 385: d -1 gives None, d 0 Slab, d 500 Invert.
enum class Floor { None, Slab, Invert };

struct Corner {
    float x = 0, y = 0;
    // False when the cut failed and the point is the fallback end.
    bool found = true;
};

// Circle through three points with its centre put on the axis.
bool AxisCircle(float x0, float y0, float x1, float y1, float x2, float y2, float* r, float* yc) {
    // The centre's x is dropped; callers pass points mirrored about x = 0, so only r and yc
    // matter.
    const float x[3] = {x0, x1, x2}, y[3] = {y0, y1, y2};
    float cx = 0;
    return get_circle_3points(x, y, r, &cx, yc) != 0;
}

// The circle cut by the vertical segment; the end at `ye` (not found) when none.
Corner CutWallLine(float cx, float cy, float r, float x, float yFrom, float yTo, float nx, float ny, float ye) {
    Corner c;
    // The segment is vertical at x from yFrom to yTo; of two cuts the one nearer (nx, ny) is kept.
    if (!CutNearest(Curve::Circle(cx, cy, r), Curve::Segment(x, yFrom, x, yTo), nx, ny, &c.x, &c.y)) {
        c = {x, ye, false};
    }
    return c;
}

// Radians to degrees for Draw_RadiusLeader.
float Deg(float a) { return a * 180.0f / kPiF; }

}  // namespace

// Walls stand at ±W/2 with height H, the crown rises f above them, and d < 0 means no floor.
// Returns 0 when a crown or invert circle cannot be formed, -1 when the outer crown conflicts with
// the section, else 1.
int CPenSGTEx::Draw_StraightWallSection(float W, float H, float f, float d, float R, float tc, float tw, float tf,
                                        int support, int mode, const char* title,
                                        const std::vector<std::string>* bars, const char* layer,
                                        const char* supportColor) {
    bool centreLine = true;
    if (mode == 3) {
        mode = 0;
        centreLine = false;
    }
    const Floor floor = d < 0 ? Floor::None : d <= 0.001f ? Floor::Slab : Floor::Invert;
    const float bottom = floor == Floor::None ? 0.0f : -d - tf;
    const bool crownArc = f >= 0.001f;
    float rc = 0, yc = 0, ri = 0, yi = 0;
    // The crown circle passes both wall tops and the apex (0, H + f). Example: W 6000, H 4000, f
    // 1000 give rc 5000 and yc 0.
    if (crownArc && !AxisCircle(W / 2, H, 0, H + f, -W / 2, H, &rc, &yc)) return 0;
    if (floor == Floor::Invert && !AxisCircle(W / 2, 0, 0, -d, -W / 2, 0, &ri, &yi)) return 0;

    // Outer crown face: uniform thickness when no radius is given.
    bool radiusFromData = true;
    // With no R and an arched crown the outer face is concentric, R = rc + tc, and radiusFromData
    // false hides its radius label. A flat crown keeps R < 0 and a flat top.
    if (R < 0 && crownArc) {
        R = rc + tc;
        radiusFromData = false;
    }
    // yo keeps the outer apex at H + f + tc for any R. Continuing the example with tc 500: R 5500,
    // yo 0.
    const float yo = H + f + tc - R;  // centre of the outer crown circle
    const float yTop = H + f + tc;

    // Index 0 is the inner face, 1 the centre line, 2 the outer face; only left corners are stored
    // and the right side mirrors x.
    Corner top[3], bot[3];
    top[0] = {-W / 2, H, true};
    bot[0] = {-W / 2, 0, true};
    for (int i = 1; i <= 2; ++i) {
        // xi is the wall's centre line for i 1 and its outer face for i 2.
        const float xi = -W / 2 - i * tw / 2;
        if (floor == Floor::None) bot[i] = {xi, 0, true};
        else if (floor == Floor::Slab) bot[i] = {xi, -d - i * tf / 2, true};
        else bot[i] = CutWallLine(0, yi, ri + i * tf / 2, xi, -d - tf, yTop, -W / 2, 0, -d - tf);
    }
    if (R < 0) top[2] = {-W / 2 - tw, yTop, true};
    else top[2] = CutWallLine(0, yo, R, -W / 2 - tw, -d - tf, yTop, -W / 2, H, yTop);
    // The centre line corner is the midpoint of the other two and is found only when the outer one
    // is.
    top[1] = {(top[0].x + top[2].x) / 2, (top[0].y + top[2].y) / 2, top[2].found};
    // A conflict is also set below when the outer crown arc crosses the inner crown; the function
    // then returns -1 after drawing everything.
    bool conflict = top[2].y < bottom;

    // u is one paper unit in drawing units; the offsets below scale with it.
    const float u = GetAbsLength(1);
    Push_ENV();

    // Face lines.
    for (int i = 0; i <= 2; ++i) {
        const FaceLineStyle style = FaceLine(i, mode, centreLine, layer);
        if (!style.drawn) continue;
        const int lt = style.lineType;
        const char* color = style.color;
        const Corner& t = top[i];
        const Corner& b = bot[i];
        // Flat tops are drawn as one line from the right corner to the left.
        if (R <= 0 || (!crownArc && i == 0)) {
            CPenSGT::Draw_Line(lt, -t.x, t.y, t.x, t.y, true, layer, color);
        } else if (!t.found) {
            if (i == 0) CPenSGT::Draw_Circle(lt, 0, yc, rc, layer, color);
            else CPenSGT::Draw_Circle(lt, 0, yo, i == 2 ? R : R - tc / 2, layer, color);
        } else {
            // The arc runs from the left corner through the apex H + f + i·tc/2 to the mirrored
            // corner.
            const float x[3] = {-t.x, 0, t.x}, y[3] = {t.y, H + f + i * tc / 2, t.y};
            Draw_Arc3Points(lt, x, y, true, layer, color);
        }
        if (floor == Floor::Invert) {
            if (b.found) {
                // The invert arc runs through the left corner, its low point -d - i·tf/2 and the
                // mirrored corner.
                const float x[3] = {b.x, 0, -b.x}, y[3] = {b.y, -d - i * tf / 2, b.y};
                Draw_Arc3Points(lt, x, y, true, layer, color);
            } else {
                CPenSGT::Draw_Circle(lt, 0, yi, ri + i * tf / 2, layer, color);
            }
        } else if (floor == Floor::Slab) {
            CPenSGT::Draw_Line(lt, b.x, b.y, -b.x, b.y, true, layer, color);
        } else if (mode != 2) {
            // Without a floor and outside mode 2, each wall's foot is closed by a line to the
            // inner wall foot.
            CPenSGT::Draw_Line(lt, b.x, b.y, -W / 2, 0, true, layer, color);
            CPenSGT::Draw_Line(lt, -b.x, b.y, W / 2, 0, true, layer, color);
        }
        CPenSGT::Draw_Line(lt, t.x, t.y, b.x, b.y, true, layer, color);
        CPenSGT::Draw_Line(lt, -b.x, b.y, -t.x, t.y, true, layer, color);

        // For a given radius, the outer crown arc between its corners is tested against the inner
        // crown arc or the flat inner top; any cut counts as a conflict.
        if (i == 2 && R > 0) {
            double p[4];
            const double os = _JH_GetAngle(0, yo, -t.x, t.y);
            double oe = _JH_GetAngle(0, yo, t.x, t.y);
            // End angles are lifted by 2π so each arc runs counterclockwise from its start.
            if (oe < os) oe += 2 * kv::drawing::kPi;
            int cuts = 0;
            if (crownArc) {
                const double is = _JH_GetAngle(0, yc, W / 2, H);
                double ie = _JH_GetAngle(0, yc, -W / 2, H);
                if (ie < is) ie += 2 * kv::drawing::kPi;
                cuts = _JH_GetInterPoint_Arc_Arc(0, yc, rc, is, ie, 0, yo, R, os, oe, &p[0], &p[1], &p[2], &p[3], 0.001);
            } else {
                cuts = _JH_GetInterPoint_LineSection_Arc(-W / 2, H, W / 2, H, 0, yo, R, os, oe, &p[0], &p[1], &p[2],
                                                         &p[3], 0.001);
            }
            if (cuts > 0) conflict = true;
        }
    }

    if (floor == Floor::None) {
        if (mode != 1) {
            Draw_Support(-W / 2 - tw / 2, 0, support, layer, supportColor);
            Draw_Support(W / 2 + tw / 2, 0, support, layer, supportColor);
        }
        if (mode != 2) {
            // The strip between the walls runs from 2s to 3s above ground, with s = H/5 but at
            // most 100.
            const float s = std::min(H / 5, 100.0f);
            const float x[4] = {-W / 2, W / 2, W / 2, -W / 2}, y[4] = {2 * s, 2 * s, 3 * s, 3 * s};
            CPenSGT::Draw_PLine(LT_FINE, 4, x, y, nullptr, 1, layer, layer);
        }
    }

    const float yAxis = bottom - 2 * u;
    // The axis runs from 2u below the bottom to 4u above the outer apex.
    Draw_AxisLine(0, yAxis, 0, yAxis + (H + f + tc + 4 * u - yAxis), "");

    const float y0 = floor != Floor::None ? -d - tf : (support == 1 || mode == 1) ? -2 * u : -8 * u;
    DrawSectionTitle(*this, y0 - 22 * u, title, layer);
    // Mode 2 ends after faces, supports, axis and title, without dimensions, radius labels or
    // bars.
    if (mode == 2) {
        Pop_ENV();
        return 1;
    }

    // Dimensions.
    const float xv = W / 2 + tw + u;
    // A vertical chain of bottom, floor top, wall foot, wall top, apex and outer apex. Without a
    // floor the first three are all 0 and merge into one point.
    DrawDimChain(*this, {xv, xv, xv, xv, xv, xv},
                 {bottom, floor == Floor::None ? 0.0f : -d, 0, H, H + f, H + f + tc}, W / 2 + tw + 6 * u, 90);
    float yh;
    if (floor != Floor::None) yh = -d - tf - 5 * u;
    else yh = ((support == 0 || support == 2) && mode != 1) ? -8 * u : -2 * u;
    DrawDimChain(*this, {-W / 2 - tw, -W / 2, W / 2, W / 2 + tw}, {yh, yh, yh, yh}, yh - 5 * u, 0);

    // Radius labels.
    const float pi = kPiF;
    if (crownArc) {
        // The label lies halfway from the wall-top ray to straight up; a0 near π counts as 0.
        // Example: rc 5000, yc 0 give a0 ≈ 0.927 and a ≈ 1.249 rad, about 71.6°.
        float a0 = JH_GetAngle(0, yc, W / 2, H);
        if (a0 > pi - 0.00001f) a0 = 0;
        const float a = a0 + (pi / 2 - a0) / 2;
        Draw_RadiusLeader(LeaderBroken(0, yc, W, H + f), 0, yc, rc, Deg(a), RadiusText(rc).c_str(), 2.5f);
    }
    if (floor == Floor::Invert) {
        float a0 = JH_GetAngle(0, yi, W / 2, 0);
        // A0 below π/2 counts as 2π; the invert label lies a quarter of the way from a0 towards
        // straight down.
        if (a0 < pi / 2) a0 = 2 * pi;
        const float a = a0 - (a0 - 3 * pi / 2) / 4;
        Draw_RadiusLeader(LeaderBroken(0, yi, W, H + f), 0, yi, ri, Deg(a), RadiusText(ri).c_str(), 2.5f);
    }
    // The outer crown label appears only for a radius given in the data.
    if (R > 0 && radiusFromData) {
        float a0 = JH_GetAngle(0, yo, -top[2].x, top[2].y);
        if (a0 > pi - 0.00001f) a0 = 0;
        const float a = a0 + (pi / 2 - a0) / 4;
        Draw_RadiusLeader(LeaderBroken(0, yo, W, H + f), 0, yo, R, Deg(a), RadiusText(R).c_str(), 2.5f);
    }

    if (mode == 1) {
        // Bar distance c is a fifth of the thinnest member but at least 40; thicknesses 500, 600
        // and 400 give 80.
        const float c = std::max(40.0f, std::min({tw, tf, tc}) / 5);
        const float xl = -W / 2 - tw, xr = W / 2 + tw;
        Curve crownBar[2], floorBar[2], wallBar[2];
        for (int a = 0; a <= 1; ++a) {
            // Index a 0 is the inner bar, 1 the outer bar, each c inside its face.
            if (crownArc) crownBar[a] = Curve::Circle(0, yc, a == 0 ? rc + c : rc + tc - c);
            else {
                const float y = a == 0 ? H + f + c : H + f + tc - c;
                crownBar[a] = Curve::Segment(xl, y, xr, y);
            }
            if (floor == Floor::Invert) floorBar[a] = Curve::Circle(0, yi, a == 0 ? ri + c : ri + tf - c);
            else {
                const float y = a == 0 ? -d - c : -d - tf + c;
                floorBar[a] = Curve::Segment(xl, y, xr, y);
            }
            const float x = a == 0 ? -W / 2 - c : -W / 2 - tw + c;
            wallBar[a] = Curve::Segment(x, -d - tf, x, H + f + tc);
        }
        // With an outer radius, the outer crown bar follows that circle c inside it.
        if (R > 0) crownBar[1] = Curve::Circle(0, yo, R - c);

        for (int a = 0; a <= 1; ++a) {
            const char* face = a == 0 ? "内侧" : "外侧";
            float xc = 0, ycn = 0, xf = 0, yf = 0;
            bool hasTop = CutNearest(crownBar[a], wallBar[a], -W / 2, H, &xc, &ycn) != 0;
            bool hasBot = true;
            if (floor == Floor::None) {
                // Without a floor the wall bars end c above ground and no floor bar is drawn.
                xf = wallBar[a].x1;
                yf = c;
            } else {
                hasBot = CutNearest(floorBar[a], wallBar[a], -W / 2, 0, &xf, &yf) != 0;
            }
            // Bar ends: the bar corners, or for the inner bars their anchorage.
            float crownEnd[2] = {xc, ycn}, wallTop[2] = {xc, ycn}, wallBot[2] = {xf, yf}, floorEnd[2] = {xf, yf};
            if (a == 0) {
                // Inner bars run on into the wall and crown to two-thirds of the thickness,
                // stopping 2c short of the outer face. Example: tw 600, c 80 give min(400, 440) =
                // 400.
                const float xa = -W / 2 - std::min(2 * tw / 3, tw - 2 * c);
                const Curve anchorWall = Curve::Segment(xa, -d - tf, xa, H + f + tc);
                const float at = std::min(2 * tc / 3, tc - 2 * c);
                Curve anchorCrown = crownArc ? Curve::Circle(0, yc, rc + at)
                                             : Curve::Segment(xl, H + f + at, xr, H + f + at);
                if (R > 0) anchorCrown = Curve::Circle(0, yo, R - 2 * c);
                float p[2], q[2];
                // Both anchorage cuts must succeed, otherwise the inner bars keep their plain
                // corner ends.
                if (hasTop && CutNearest(crownBar[0], anchorWall, top[1].x, top[1].y, &p[0], &p[1]) &&
                    CutNearest(wallBar[0], anchorCrown, top[1].x, top[1].y, &q[0], &q[1])) {
                    crownEnd[0] = p[0], crownEnd[1] = p[1];
                    wallTop[0] = q[0], wallTop[1] = q[1];
                }
                if (floor != Floor::None && hasBot) {
                    const float af = std::min(2 * tf / 3, tf - 2 * c);
                    const Curve anchorFloor = floor == Floor::Invert ? Curve::Circle(0, yi, ri + af)
                                                                     : Curve::Segment(xl, -d - af, xr, -d - af);
                    if (CutNearest(floorBar[0], anchorWall, bot[1].x, bot[1].y, &p[0], &p[1]) &&
                        CutNearest(wallBar[0], anchorFloor, bot[1].x, bot[1].y, &q[0], &q[1])) {
                        floorEnd[0] = p[0], floorEnd[1] = p[1];
                        wallBot[0] = q[0], wallBot[1] = q[1];
                    }
                }
            }
            // A bar whose corner no cut finds has no end to draw to.
            if (!hasTop) tell_error1(101, "配筋简图：%s顶拱钢筋与侧墙钢筋无交点，未画这两根钢筋！", face);
            // Error 101 names the face; the bars of a missing corner are not drawn.
            if (!hasBot) tell_error1(101, "配筋简图：%s底部钢筋与侧墙钢筋无交点，未画这两根钢筋！", face);
            if (hasTop) {
                // The crown bar is mirrored: left end, apex, right end, drawn as an arc when its
                // curve is a circle.
                const float x[3] = {-crownEnd[0], 0, crownEnd[0]};
                const float y[3] = {crownEnd[1], a == 0 ? H + f + c : H + f + tc - c, crownEnd[1]};
                DrawBarRun(*this, x, y, crownBar[a].circle);
            }
            if (hasBot && floor != Floor::None) {
                const float x[3] = {floorEnd[0], 0, -floorEnd[0]};
                const float y[3] = {floorEnd[1], a == 0 ? -d - c : -d - tf + c, floorEnd[1]};
                DrawBarRun(*this, x, y, floorBar[a].circle);
            }
            // Wall bars need both ends; the left one is drawn and mirrored to the right.
            if (hasTop && hasBot) {
                const float xm = a == 0 ? -W / 2 - c : -W / 2 - tw + c;
                const float x[3] = {wallTop[0], xm, wallBot[0]}, y[3] = {wallTop[1], H / 2, wallBot[1]};
                DrawBarRun(*this, x, y, false);
                const float xr3[3] = {-wallBot[0], -xm, -wallTop[0]}, yr3[3] = {wallBot[1], H / 2, wallTop[1]};
                DrawBarRun(*this, xr3, yr3, false);
            }
        }

        // The crown marks end at the centre line corner top[1].
        BarMarks crown = CrownBarMarks(W, H + f, tc, c, u, crownArc, yc, rc, top[1].x, top[1].y);
        if (R > 0) {
            // The outer bar lies on the outer crown's own circle.
            for (int q = 0; q < 3; ++q) {
                // The outer bar point and the outer dot move onto the outer circle along the rays
                // of the inner ones, at R - c and R - c - u/2.
                get_polar_point(0, yo, R - c, JH_GetAngle(0, yo, crown.ix[q], crown.iy[q]), &crown.ox[q], &crown.oy[q]);
                get_polar_point(0, yo, R - c - u / 2, JH_GetAngle(0, yo, crown.d1x[q], crown.d1y[q]), &crown.d2x[q],
                                &crown.d2y[q]);
            }
            get_polar_point(0, yo, R - c, JH_GetAngle(0, yo, crown.li[0], crown.li[1]), &crown.lo[0], &crown.lo[1]);
        }
        DrawBarMarks(*this, crown, bars);
        if (floor != Floor::None)
            DrawBarMarks(*this, FloorBarMarks(W, d, tf, c, u, floor == Floor::Invert, yi, ri, bot[1].x, bot[1].y), bars);
        // The tie leader spans half the wall plus 2u; the distribution leader rises tw - c + 2u.
        DrawBarMarks(*this, WallBarMarks(H, -W / 2, tw, c, u, tw / 2 + 2 * u, tw - c + 2 * u), bars);
    }
    Pop_ENV();
    // A conflict still leaves a complete drawing; -1 only reports it.
    return conflict ? -1 : 1;
}
