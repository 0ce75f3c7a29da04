// The section of a shelter with curved side walls (曲墙拱): crown arch, side
// arches bulging outwards and an invert, one thickness for crown and side
// arches; outline, clear opening, dimensions, radius labels and the
// reinforcement sketch's bars, ties, dots and texts.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/error.h"
#include "drawing/geom.h"
#include "lining/shelter/shelter_section_draw.h"

using namespace kv::shelter;
using Curve = SectionCurve;

namespace {

// A meeting point of two face lines; when no cut is found, found is false and x and y stay 0.
struct Corner {
    float x = 0, y = 0;
    bool found = false;
};

float Deg(float a) { return a * 180.0f / kPiF; }

// Difference of two directions, in [0, π].
float AngleApart(float a, float b) {
    // The absolute difference is reduced modulo 2π and then folded, so directions of 350° and 10°
    // come out 20° apart, not 340°.
    float d = std::fmod(std::fabs(a - b), 2 * kPiF);
    return d > kPiF ? 2 * kPiF - d : d;
}

}  // namespace

// The circles built below show the parameters: W and H are the clear span and springing height, f
// the crown rise, g the side bulge, e the invert depth, t the crown and side thickness and ti the
// invert thickness; 0 is returned when the circle of a part that has a rise cannot be built.
int CPenSGTEx::Draw_CurvedWallSection(float W, float H, float f, float g, float e, float t, float ti, int mode,
                                      const char* title, const std::vector<std::string>* bars, const char* layer) {
    bool centreLine = true;
    // Mode 3 draws as the sketch mode 0 but without the centre line.
    if (mode == 3) {
        mode = 0;
        centreLine = false;
    }
    // A rise, bulge or depth under 0.001 makes that part straight.
    const bool crownArc = f >= 0.001f, invertArc = e >= 0.001f, sideArc = g >= 0.001f;
    float rc = 0, yc = 0, ri = 0, yi = 0, rs = 0, xs = 0;
    {
        float cx, cy;
        const float x0[3] = {W / 2, 0, -W / 2}, y0[3] = {H, H + f, H};
        // The crown circle passes through both springings (±W/2, H) and the apex (0, H+f); its
        // centre lies on the axis, so only the radius and the centre height are kept.
        if (crownArc && !get_circle_3points(x0, y0, &rc, &cx, &yc)) return 0;
        const float x1[3] = {W / 2, 0, -W / 2}, y1[3] = {0, -e, 0};
        if (invertArc && !get_circle_3points(x1, y1, &ri, &cx, &yi)) return 0;
        const float x2[3] = {-W / 2, -W / 2 - g, -W / 2}, y2[3] = {H, H / 2, 0};
        // The left side arch passes through (-W/2, H), (-W/2-g, H/2) and (-W/2, 0), so its centre
        // is at height H/2 and only the radius and the centre x are kept; the right arch is its
        // mirror.
        if (sideArc && !get_circle_3points(x2, y2, &rs, &xs, &cy)) return 0;
    }
    // Straight crown and invert faces span from xlo to xhi, beyond the outer face of both walls.
    const float xlo = -W / 2 - g - t, xhi = W / 2 + g + t;

    // Face line i of each part.
    auto crownFace = [&](float off) {
        // Positive offsets move outwards: a larger radius for an arched crown, a higher line for a
        // flat one.
        return crownArc ? Curve::Circle(0, yc, rc + off) : Curve::Segment(xlo, H + f + off, xhi, H + f + off);
    };
    auto invertFace = [&](float off) {
        // For the invert, outward means downward: a larger radius, or a line lower by off.
        return invertArc ? Curve::Circle(0, yi, ri + off) : Curve::Segment(xlo, -e - off, xhi, -e - off);
    };
    auto sideFace = [&](float off) {
        // A straight wall is a vertical segment covering the full height, from the invert's outer
        // face to the crown's outer face.
        return sideArc ? Curve::Circle(xs, H / 2, rs + off) : Curve::Segment(-W / 2 - g - off, -e - ti, -W / 2 - g - off, H + f + t);
    };
    // The corner of two face lines nearer to (nx, ny); two straight lines meet
    // at the side's x and the part's y.
    auto corner = [&](const Curve& part, const Curve& side, float nx, float ny) {
        Corner c;
        // For two straight faces, the vertical side gives x and the horizontal part gives y, so no
        // cut is needed.
        if (!part.circle && !side.circle) c = {side.x1, part.y1, true};
        else c.found = CutNearest(part, side, nx, ny, &c.x, &c.y) != 0;
        return c;
    };

    Corner top[3], bot[3];
    // Face 0 is the clear opening, whose corners are the springing points the circles were built
    // through.
    top[0] = {-W / 2, H, true};
    bot[0] = {-W / 2, 0, true};
    for (int i = 1; i <= 2; ++i) {
        // Faces 1 and 2 lie at half and full thickness; the invert offsets by ti and the side by
        // t, so with t = 300 and ti = 400 the outer bottom corner is where the side face 300 out
        // meets the invert face 400 down. Only the left corners are kept, and the right side uses
        // them with x negated.
        top[i] = corner(crownFace(i * t / 2), sideFace(i * t / 2), -W / 2, H);
        bot[i] = corner(invertFace(i * ti / 2), sideFace(i * t / 2), -W / 2, 0);
    }

    // u is what GetAbsLength gives for 1, the spacing unit for the axis, the dimension chains, the
    // title and the marks.
    const float u = GetAbsLength(1);
    // Both later returns pass through Pop_ENV; the earlier returns 0 happen before this push.
    Push_ENV();

    for (int i = 0; i <= 2; ++i) {
        const FaceLineStyle style = FaceLine(i, mode, centreLine, layer);
        // FaceLine decides, for the mode, which of the three faces appear and with which line type
        // and colour.
        if (!style.drawn) continue;
        const int lt = style.lineType;
        const char* color = style.color;
        const Corner& tp = top[i];
        const Corner& bt = bot[i];
        // A straight part whose corner no cut finds has no end to draw to.
        auto straight = [&](bool ok, float x1, float y1, float x2, float y2, const char* part) {
            if (ok) CPenSGT::Draw_Line(lt, x1, y1, x2, y2, true, layer, color);
            else tell_error1(101, "曲墙拱断面：%s的边线与相邻构件无交点，未画这一段！", part);
        };
        // Crown.
        if (crownArc && !tp.found) CPenSGT::Draw_Circle(lt, 0, yc, rc + i * t / 2, layer, color);
        else if (crownArc) {
            // tp.x is negative, so the crown arc runs from the right corner through this face's
            // apex to the left corner.
            const float x[3] = {-tp.x, 0, tp.x}, y[3] = {tp.y, H + f + i * t / 2, tp.y};
            Draw_Arc3Points(lt, x, y, true, layer, color);
        } else straight(tp.found, -tp.x, tp.y, tp.x, tp.y, "顶拱");
        // Invert.
        if (invertArc && !bt.found) CPenSGT::Draw_Circle(lt, 0, yi, ri + i * ti / 2, layer, color);
        else if (invertArc) {
            // The invert arc runs from the left corner through this face's lowest point to the
            // right corner.
            const float x[3] = {bt.x, 0, -bt.x}, y[3] = {bt.y, -e - i * ti / 2, bt.y};
            Draw_Arc3Points(lt, x, y, true, layer, color);
        } else straight(bt.found, bt.x, bt.y, -bt.x, bt.y, "仰拱");
        // Side arches.
        const float xm = -W / 2 - g - i * t / 2;
        // If either corner of this face is missing, both side arches are drawn as full circles
        // instead of arcs.
        if (sideArc && !(tp.found && bt.found)) {
            CPenSGT::Draw_Circle(lt, xs, H / 2, rs + i * t / 2, layer, color);
            CPenSGT::Draw_Circle(lt, -xs, H / 2, rs + i * t / 2, layer, color);
        } else if (sideArc) {
            // The left arch runs from the top corner through the bulge at H/2 to the bottom
            // corner; the right arch is its mirror, traced from bottom to top.
            const float xl[3] = {tp.x, xm, bt.x}, yl[3] = {tp.y, H / 2, bt.y};
            Draw_Arc3Points(lt, xl, yl, true, layer, color);
            const float xr[3] = {-bt.x, -xm, -tp.x}, yr[3] = {bt.y, H / 2, tp.y};
            Draw_Arc3Points(lt, xr, yr, true, layer, color);
        } else {
            // Only the left straight wall reports a missing corner; the right wall is drawn only
            // when both corners exist.
            straight(tp.found && bt.found, tp.x, tp.y, bt.x, bt.y, "侧墙");
            if (tp.found && bt.found) CPenSGT::Draw_Line(lt, -bt.x, bt.y, -tp.x, tp.y, true, layer, color);
        }
    }

    if (mode != 2) {
        // The clear opening W by H as a dash-dot rectangle, left out in centre-line mode 2.
        const float x[4] = {-W / 2, W / 2, W / 2, -W / 2}, y[4] = {0, 0, H, H};
        CPenSGT::Draw_PLine(LT_DASHDOT, 4, x, y, nullptr, 1, layer, layer);
    }
    // The axis starts 2 u below the invert's outer face and ends 6 u above the crown's outer face.
    const float yAxis = -e - ti - 2 * u;
    Draw_AxisLine(0, yAxis, 0, yAxis + (e + ti + H + f + t + 8 * u), "");
    DrawSectionTitle(*this, -e - ti - 22 * u, title, layer);
    // Centre-line mode ends after the outline, axis and title, without dimensions or labels.
    if (mode == 2) {
        Pop_ENV();
        return 1;
    }

    const float xv = W / 2 + g + t + u;
    // The vertical chain, right of the outer face, passes the invert's outer face, the invert
    // bottom, floor level, springing, apex and crown outer face; the horizontal chain below gives
    // thicknesses, bulges and span.
    DrawDimChain(*this, {xv, xv, xv, xv, xv, xv}, {-e - ti, -e, 0, H, H + f, H + f + t}, W / 2 + g + t + 6 * u, 90);
    const float yh = -e - ti - 5 * u;
    DrawDimChain(*this, {-W / 2 - g - t, -W / 2 - g, -W / 2, W / 2, W / 2 + g, W / 2 + g + t},
                 {yh, yh, yh, yh, yh, yh}, yh - 5 * u, 0);

    const float pi = kPiF;
    if (crownArc) {
        // a0 is the springing's direction from the crown centre; a value above π, with the centre
        // above the springing, is reset to 0. The leader sits a quarter of the way from a0 to the
        // apex at π/2, so a0 = π/6 gives π/4, that is 45°.
        float a0 = JH_GetAngle(0, yc, W / 2, H);
        if (a0 > pi) a0 = 0;
        const float a = a0 + (pi / 2 - a0) / 4;
        Draw_RadiusLeader(LeaderBroken(0, yc, W, H + f), 0, yc, rc, Deg(a), RadiusText(rc).c_str(), 2.5f);
    }
    if (invertArc) {
        // For the invert, a direction under π/2 counts as 2π, and the leader moves a quarter of
        // the way toward the lowest point at 3π/2, so a0 = 11π/6 gives 21π/12, that is 315°.
        float a0 = JH_GetAngle(0, yi, W / 2, 0);
        if (a0 < pi / 2) a0 = 2 * pi;
        const float a = a0 - (a0 - 3 * pi / 2) / 4;
        Draw_RadiusLeader(LeaderBroken(0, yi, W, H + f), 0, yi, ri, Deg(a), RadiusText(ri).c_str(), 2.5f);
    }
    if (sideArc) {
        // The right side arch's centre is (-xs, H/2); the leader takes half the direction from it
        // to the right top springing.
        const float a = JH_GetAngle(-xs, H / 2, W / 2, H) / 2;
        Draw_RadiusLeader(LeaderBroken(-xs, H / 2, W, H + f), -xs, H / 2, rs, Deg(a), RadiusText(rs).c_str(), 2.5f);
    }

    if (mode == 1) {
        // Cover c is a fifth of the thinner part, capped at 40: t = 300 with ti = 400 gives 40,
        // and t = 150 gives 30.
        const float c = std::min(40.0f, std::min(t, ti) / 5);
        Curve crownBar[2], invertBar[2], sideBar[2];
        for (int a = 0; a <= 1; ++a) {
            crownBar[a] = crownFace(a == 0 ? c : t - c);
            invertBar[a] = invertFace(a == 0 ? c : ti - c);
            sideBar[a] = sideFace(a == 0 ? c : t - c);
        }
        // Anchorage depth is two thirds of the thickness unless t - 2c is smaller: t = 300 with c
        // = 40 gives 200, and t = 100 with c = 20 gives 60.
        const float ac = std::min(2 * t / 3, t - 2 * c), ai = std::min(2 * ti / 3, ti - 2 * c);
        // Anchorage needs a real corner between the part and the side arch: off
        // where they meet almost tangentially.
        auto anchorOn = [&](bool partArc, float pcx, float pcy, const Corner& c1) {
            // Two arcs count as a corner only when their directions at the centre-line corner,
            // seen from each centre, differ by at least 0.05235988 rad; where either part is
            // straight, any found corner is enough.
            if (!c1.found) return false;
            if (!partArc || !sideArc) return true;
            return AngleApart(JH_GetAngle(pcx, pcy, c1.x, c1.y), JH_GetAngle(xs, H / 2, c1.x, c1.y)) >= 0.05235988f;
        };
        for (int a = 0; a <= 1; ++a) {
            const char* face = a == 0 ? "内侧" : "外侧";
            float xc = 0, ycn = 0, xf = 0, yf = 0;
            // Bars with a = 0 lie at cover c from the inner face and bars with a = 1 at t - c, or
            // ti - c for the invert; each pair meets nearest the clear opening's left corner, and
            // that point is both bars' end unless anchorage moves it.
            const bool hasTop = CutNearest(crownBar[a], sideBar[a], -W / 2, H, &xc, &ycn) != 0;
            const bool hasBot = CutNearest(invertBar[a], sideBar[a], -W / 2, 0, &xf, &yf) != 0;
            float crownEnd[2] = {xc, ycn}, sideTop[2] = {xc, ycn}, sideBot[2] = {xf, yf}, invertEnd[2] = {xf, yf};
            if (a == 0) {
                float p[2], q[2];
                // For inner bars only, when anchorage applies, the crown bar runs on to the side
                // face at depth ac and the side bar to the crown face at depth ac, so each reaches
                // into the other part; if any cut fails, both keep the shared meeting point.
                if (hasTop && anchorOn(crownArc, 0, yc, top[1]) &&
                    CutNearest(crownBar[0], sideFace(ac), top[1].x, top[1].y, &p[0], &p[1]) &&
                    CutNearest(sideBar[0], crownFace(ac), top[1].x, top[1].y, &q[0], &q[1])) {
                    crownEnd[0] = p[0], crownEnd[1] = p[1];
                    sideTop[0] = q[0], sideTop[1] = q[1];
                }
                // The same overlap at the invert: the invert bar runs to the side face at depth ac
                // and the side bar to the invert face at depth ai.
                if (hasBot && anchorOn(invertArc, 0, yi, bot[1]) &&
                    CutNearest(invertBar[0], sideFace(ac), bot[1].x, bot[1].y, &p[0], &p[1]) &&
                    CutNearest(sideBar[0], invertFace(ai), bot[1].x, bot[1].y, &q[0], &q[1])) {
                    invertEnd[0] = p[0], invertEnd[1] = p[1];
                    sideBot[0] = q[0], sideBot[1] = q[1];
                }
            }
            if (!hasTop) tell_error1(101, "配筋简图：%s顶拱钢筋与侧拱钢筋无交点，未画这两根钢筋！", face);
            if (!hasBot) tell_error1(101, "配筋简图：%s仰拱钢筋与侧拱钢筋无交点，未画这两根钢筋！", face);
            if (hasTop) {
                const float x[3] = {-crownEnd[0], 0, crownEnd[0]};
                // Crown bars are mirrored about the axis and pass the apex at H+f+c inside or at
                // H+f+t-c outside.
                const float y[3] = {crownEnd[1], a == 0 ? H + f + c : H + f + t - c, crownEnd[1]};
                DrawBarRun(*this, x, y, crownArc);
            }
            if (hasBot) {
                const float x[3] = {invertEnd[0], 0, -invertEnd[0]};
                const float y[3] = {invertEnd[1], a == 0 ? -e - c : -e - ti + c, invertEnd[1]};
                DrawBarRun(*this, x, y, invertArc);
            }
            // Side bars need both ends, so if either cut is missing, neither side bar of that face
            // is drawn.
            if (hasTop && hasBot) {
                const float xm = a == 0 ? -W / 2 - g - c : -W / 2 - g - t + c;
                const float x[3] = {sideTop[0], xm, sideBot[0]}, y[3] = {sideTop[1], H / 2, sideBot[1]};
                DrawBarRun(*this, x, y, sideArc);
                const float xr[3] = {-sideBot[0], -xm, -sideTop[0]}, yr[3] = {sideBot[1], H / 2, sideTop[1]};
                DrawBarRun(*this, xr, yr, sideArc);
            }
        }

        // Marks of parts whose centre-line corner is there to measure from.
        if (!crownArc || top[1].found)
            DrawBarMarks(*this, CrownBarMarks(W, H + f, t, c, u, crownArc, yc, rc, top[1].x, top[1].y), bars);
        // Like the crown marks, invert marks need the invert's centre-line corner when the invert
        // is an arc.
        if (!invertArc || bot[1].found)
            DrawBarMarks(*this, FloorBarMarks(W, e, ti, c, u, invertArc, yi, ri, bot[1].x, bot[1].y), bars);
        // The side arch's tie and distribution texts measure from the invert's thickness.
        if (!sideArc) {
            DrawBarMarks(*this, WallBarMarks(H, -W / 2 - g, t, c, u, ti / 2 + 2 * u, ti - c + 2 * u), bars);
        } else if (bot[1].found) {
            BarMarks m = WallBarMarks(H, -W / 2 - g, t, c, u, ti / 2 + 2 * u, ti - c + 2 * u);
            // tm is the direction from the side centre to the bulge's mid-thickness point, and te
            // that of the bottom centre-line corner, raised by 2π if below tm; dl is half the
            // angle between them. Marks 0, 1 and 2 sit at tm - dl, tm and tm + dl, and mark 3 at
            // tm + dl/2, between radii rs + c and rs + t - c.
            const float tm = JH_GetAngle(xs, H / 2, -W / 2 - g - t / 2, H / 2);
            float te = JH_GetAngle(xs, H / 2, bot[1].x, bot[1].y);
            if (te < tm) te += 2 * pi;
            const float dl = (te - tm) / 2;
            for (int q = 0; q <= 3; ++q)
                m.SetOnArc(q, xs, H / 2, rs + c, rs + t - c, q < 3 ? tm + (q - 1) * dl : tm + dl / 2, u / (2 * rs), u);
            DrawBarMarks(*this, m, bars);
        }
    }
    Pop_ENV();
    return 1;
}
