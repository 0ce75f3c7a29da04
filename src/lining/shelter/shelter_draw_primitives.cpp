// The small drawing operations of the shelter sections: radius leaders, arcs
// through three points, bar arcs, wall-foot supports, load diagrams, ground
// marks and the value diagrams of the results.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/error.h"
#include "drawing/geom.h"
#include "drawing/pen_sgtex.h"
#include "drawing/tb_env.h"
#include "lining/shelter/shelter_calc.h"

using namespace kv::drawing;

namespace {

constexpr float kPiF = static_cast<float>(kPi);
constexpr float kHalfPiF = static_cast<float>(kPi / 2);
constexpr float kThreeHalfPiF = static_cast<float>(3 * kPi / 2);
constexpr float kQuarterPiF = static_cast<float>(kPi / 4);

// Converts radians to degrees, e.g. kPi / 2 gives 90.
float Degrees(float a) { return static_cast<float>(a * 180.0 / kPi); }

// The pen's composite-element frame: state word 1, environment saved, extended
// data of one element of `kind` until the frame closes.
class ElementFrame {
public:
    // The frame saves the draw state and pushes the pen's environment at construction, and the
    // destructor undoes both in reverse order. An early return, even one before Begin, therefore
    // leaves the pen as it was found.
    ElementFrame(CPenSGTEx& pen, int kind) : pen_(pen), state_(pen.m_nDrawState) {
        pen_.Push_ENV();
        pen_.m_nDrawState = 1;
        kind_ = kind;
    }
    // Opens the element once layer and colour are set.
    void Begin() {
        // begun_ lets the destructor close the extended data only when an element was opened. Each
        // Begin adds one to the pen's element count.
        begun_ = true;
        pen_.BeginAddExtDataTuSu();
        pen_.m_nExtType = kind_;
        pen_.m_nElemCount++;
    }
    // The element is ended before the state is restored and the environment popped, so it closes
    // under the layer and colour it was drawn with.
    ~ElementFrame() {
        if (begun_) pen_.EndAddExtDataTuSu();
        pen_.m_nDrawState = state_;
        pen_.Pop_ENV();
    }
    // Copying is deleted because two frames over one pen would pop its environment twice.
    ElementFrame(const ElementFrame&) = delete;
    ElementFrame& operator=(const ElementFrame&) = delete;

private:
    CPenSGTEx& pen_;
    int state_;
    int kind_ = 0;
    bool begun_ = false;
};

// The right half of the directions, 90° and 270° included.
bool RightHalf(float a) { return a <= kHalfPiF || a >= kThreeHalfPiF; }

// Direction from the centre to the first and third point in degrees, the end
// one turn on when it lies below the start: the arc runs counter-clockwise.
int ArcThrough(const float* x, const float* y, float* r, float* cx, float* cy, float* a0, float* a1) {
    float s = 0, e = 0;
    // Gives 0 when get_arc_3points finds no arc through the three points; the outputs are then not
    // to be used.
    if (!get_arc_3points(x, y, r, cx, cy, &s, &e)) return 0;
    *a0 = Degrees(s);
    *a1 = Degrees(e);
    // Example: a start of 350° and an end of 10° become 350° to 370°, a 20° sweep.
    if (*a1 < *a0) *a1 += 360.0f;
    return 1;
}

}  // namespace

int CPenSGTEx::Draw_RadiusLeader(int broken, float cx, float cy, float r, float angleDeg, const char* text,
                                 float textFactor) {
    // The leader is one composite element of kind 8, drawn on the pen's dimension layer, or on
    // layer "0" when the layer manager names none.
    ElementFrame frame(*this, 8);
    char name[100] = "";
    if (m_LayerManager.GetDimLyr(name, sizeof name)) SetCurLayer_Check(name);
    else SetCurLayer_Check("0");
    SetSteelColor("BYLAYER");
    frame.Begin();

    // u is one drawing unit in absolute length, so the leader keeps its printed size at any scale.
    const float u = GetAbsLength(1);
    const float a = static_cast<float>(angleDeg * kPi / 180.0);
    const bool right = RightHalf(a);
    float x[5], y[5];
    get_polar_point(cx, cy, r, a, &x[0], &y[0]);
    // a + π points from the arc back toward the centre. The leader starts on the circle, its
    // second point lies 3u inward, and the text anchor lies 15u inward.
    get_polar_point(x[0], y[0], 3 * u, a + kPiF, &x[1], &y[1]);
    float tx, ty;
    get_polar_point(x[0], y[0], 15 * u, a + kPiF, &tx, &ty);
    int n = 3;
    // The broken form is used only when the radius is at least 25u. It runs 20u inward, jogs 3u at
    // 45°, then runs 10u on. Example: u = 1 and r = 20 fall short, so the leader goes straight to
    // the centre.
    if (broken != 0 && 25 * u <= r) {
        n = 5;
        get_polar_point(x[0], y[0], 20 * u, a + kPiF, &x[2], &y[2]);
        get_polar_point(x[2], y[2], 3 * u, right ? a - kQuarterPiF : a + kQuarterPiF, &x[3], &y[3]);
        get_polar_point(x[3], y[3], 10 * u, a + kPiF, &x[4], &y[4]);
    } else {
        x[2] = cx;
        y[2] = cy;
    }
    // The first segment widens from nothing on the arc: the arrow head.
    std::vector<Vertex> v;
    for (int i = 0; i < n; ++i) v.push_back({X(x[i]), Y(y[i]), 0, 0, 0});
    v[0].endWidth = Len(u);
    PolylineStored(std::move(v), false);
    // The text goes at the 15u anchor along the leader, aligned BL on the right half and TL on the
    // left.
    if (text) CBase_SGT::Draw_Text(tx, ty, textFactor * u, angleDeg, text, right ? "BL" : "TL");
    return 1;
}

int CPenSGTEx::Draw_Arc3Points(int lt, const float* x, const float* y, bool, const char* layer,
                               const char* color) {
    // Returns 0, with nothing drawn, for a missing coordinate array or when no arc passes through
    // the points. The bool parameter is not used.
    if (!x || !y) return 0;
    float r, cx, cy, a0, a1;
    if (!ArcThrough(x, y, &r, &cx, &cy, &a0, &a1)) return 0;
    CPenSGT::Draw_Arc(lt, cx, cy, r, a0, a1, layer, color);
    return 1;
}

// Fits the arc through the three points as Draw_Arc3Points does, then draws it as a bar arc.
int CPenSGTEx::Draw_SteelArc3Points(const float* x, const float* y, int kind) {
    if (!x || !y) return 0;
    float r, cx, cy, a0, a1;
    if (!ArcThrough(x, y, &r, &cx, &cy, &a0, &a1)) return 0;
    return Draw_SteelArc(cx, cy, r, a0, a1, kind);
}

int CPenSGTEx::Draw_SteelArc(float cx, float cy, float r, float a0, float a1, int kind) {
    ElementFrame frame(*this, 24);
    // Kind 0 takes steel layer type 0 and width slot 0, kind 1 takes type 2 and slot 1, and any
    // other kind takes type 999 and slot 2.
    const int type = kind == 0 ? 0 : kind == 1 ? 2 : 999;
    const float width = GetAbsLength(m_fSteelWidth[kind == 0 ? 0 : kind == 1 ? 1 : 2]);
    char name[100] = "";
    if (m_LayerManager.GetSteelLyr(type, name, sizeof name)) SetCurLayer_Check(name);
    else SetCurLayer_Check("0");
    SetSteelColor("BYLAYER");
    frame.Begin();
    Draw_PArc(cx, cy, r, a0, a1, width);
    return 1;
}

int CPenSGTEx::Draw_Support(float x, float y, int type, const char* layer, const char* color) {
    // A type outside 0..2 gives error 301 before any frame opens, so nothing is drawn.
    if (type < 0 || type > 2) {
        tell_error1(301, "支座类型错误！");
        return 0;
    }
    ElementFrame frame(*this, 37);
    SetCurLayer_Check(layer ? layer : G_TbEnv.m_strZhiZuoLayer.c_str());
    SetCurColor(color ? color : "BYLAYER");
    frame.Begin();

    const float u = GetAbsLength(1);
    // Type 1 puts the ground line at the point itself. The other types put it 6u below, and their
    // symbol fills the gap.
    const float e = type == 1 ? 0.0f : 6 * u;
    // Our ground line hatches the left of its travel: drawn right to left, the
    // hatch falls below the line, into the ground.
    Draw_HorizonLine(x + 6 * u, y - e, x - 6 * u, y - e, 6 * u / 5);
    if (type == 0) {
        // s is u·sin 45° ≈ 0.707u, the offset of the circle's 45° points. The two struts run from
        // the ground-line ends at ±5u to those points on the circle of radius u centred u below
        // the point.
        const float s = u * std::sin(kQuarterPiF);
        CPenSGT::Draw_Circle(LT_FINE, x, y - u, u, layer, color);
        CPenSGT::Draw_Line(LT_FINE, x + 5 * u, y - 6 * u, x + s, y - u - s, false, layer, color);
        CPenSGT::Draw_Line(LT_FINE, x - 5 * u, y - 6 * u, x - s, y - u - s, false, layer, color);
    } else if (type == 2) {
        // Type 2 is a zigzag of seven segments from the point down to the ground line. Its width w
        // = u / tan 30° ≈ 1.73u.
        const float w = u / std::tan(static_cast<float>(kPi / 6));
        const float px[8] = {x, x + w / 2, x - w / 2, x + w / 2, x - w / 2, x + w / 2, x - w / 2, x};
        const float py[8] = {y, y - u / 2, y - 1.5f * u, y - 2.5f * u, y - 3.5f * u, y - 4.5f * u, y - 5.5f * u, y - 6 * u};
        for (int i = 0; i < 7; ++i) CPenSGT::Draw_Line(LT_FINE, px[i], py[i], px[i + 1], py[i + 1], false, layer, color);
    }
    return 1;
}

int CPenSGTEx::Draw_LineLoad(int n, const float* x, const float* y, const float* values, int label, int side,
                             const char* layer, const char* color, float textFactor) {
    // Returns 0 for fewer than two points or a missing array. This method saves and restores the
    // draw state and environment by hand rather than opening an element frame.
    if (n < 2 || !x || !y || !values) return 0;
    const int state = m_nDrawState;
    Push_ENV();
    m_nDrawState = 1;
    SetCurDrawLineEnv(LT_FINE);
    if (layer) SetCurLayer_Check(layer);
    if (color) SetCurColor(color);

    const float u = GetAbsLength(1);
    float largest = 0;
    for (int i = 0; i < n; ++i) largest = std::max(largest, std::fabs(values[i]));
    // Loads of nothing: the base lines alone, no ordinates to scale.
    const float c = largest > 0 ? 8 * u / largest : 0.0f;
    char text[48];
    for (int i = 0; i + 1 < n; ++i) {
        CPenSGT::Draw_Line(LT_FINE, x[i], y[i], x[i + 1], y[i + 1], false, layer, color);
        if (c == 0) continue;
        const float d = JH_GetDist(x[i], y[i], x[i + 1], y[i + 1]);
        const float th = JH_GetAngle(x[i], y[i], x[i + 1], y[i + 1]);
        // Places one arrow about every 5u, with at least one per segment. Example: a segment 12u
        // long gives m = 3, so arrows stand at t = 0, 1/3, 2/3 and 1.
        const int m = std::max(1, static_cast<int>(std::ceil(d / (5 * u))));
        // Side 1 puts the diagram to the right of the direction of travel; any other side puts it
        // to the left. A negative value falls on the opposite side because its polar distance is
        // negative.
        const float phi = side == 1 ? th - kHalfPiF : th + kHalfPiF;
        float v0x, v0y, v1x, v1y;
        get_polar_point(x[i], y[i], c * values[i], phi, &v0x, &v0y);
        get_polar_point(x[i + 1], y[i + 1], c * values[i + 1], phi, &v1x, &v1y);
        CPenSGT::Draw_Line(LT_FINE, v0x, v0y, v1x, v1y, false, layer, color);
        for (int j = 0; j <= m; ++j) {
            const float t = static_cast<float>(j) / m;
            float qx, qy, rx, ry;
            PointAlongLine(x[i], y[i], x[i + 1], y[i + 1], t, &qx, &qy);
            PointAlongLine(v0x, v0y, v1x, v1y, t, &rx, &ry);
            // Arrows shorter than 4u are drawn as plain lines; longer ones get the force symbol.
            if (JH_GetDist(rx, ry, qx, qy) < 4 * u) CPenSGT::Draw_Line(LT_FINE, rx, ry, qx, qy, false, layer, color);
            else Draw_ForceSymbol(rx, ry, qx, qy, 3 * u, u, 3, "");
            if (label != 1) continue;
            // Along the arrow; a text that would stand on its head is turned
            // half round with its alignment mirrored, so it covers the same place.
            float ang = Degrees(JH_GetAngle(rx, ry, qx, qy));
            const bool turned = ang > 90 && ang < 270;
            if (turned) ang -= 180;
            auto align = [turned](bool top) { return turned ? (top ? "BR" : "TR") : (top ? "TL" : "BL"); };
            // Each segment labels the value at its start. The last point is labelled only at the
            // end of the final segment, so every point gets exactly one label.
            if (j == 0) {
                std::snprintf(text, sizeof text, "%.2f", values[i]);
                CBase_SGT::Draw_Text(rx, ry, u * textFactor, ang, text, align(side != 1));
            }
            if (j == m && i == n - 2) {
                std::snprintf(text, sizeof text, "%.2f", values[n - 1]);
                CBase_SGT::Draw_Text(rx, ry, u * textFactor, ang, text, align(side == 1));
            }
        }
    }
    // Restores the state before popping, matching the order used by ElementFrame.
    m_nDrawState = state;
    Pop_ENV();
    return 1;
}

int CPenSGTEx::Draw_GroundMark(float x, float y, int side, const char* layer, const char* color) {
    const float u = GetAbsLength(1);
    // Side 0 stacks the three lines upward and any other side stacks them downward. The lines are
    // u apart with half-lengths 3u, 2u and u.
    const float s = side == 0 ? 1.0f : -1.0f;
    for (int k = 0; k < 3; ++k) {
        const float half = (3 - k) * u, yy = y + s * k * u;
        CPenSGT::Draw_Line(LT_FINE, x - half, yy, x + half, yy, false, layer, color);
    }
    return 1;
}

namespace {

// One point of a value diagram: base point, value point, the text's direction
// (radians) and the direction of travel there.
struct ValuePoint {
    // textDir is in radians. travel is the direction along the base at that point, used for the
    // displaced line.
    float bx, by, px, py, textDir, travel;
};

// The diagram's lines and texts from its points (`at` gives point i of value v).
template <class At>
void DrawNormalValues(CPenSGTEx& pen, int lt, int n, const float* values, float k, int mode, const float* second,
                      bool reverse, bool flag, At at) {
    // Mode 4 negates only the printed numbers; the geometry is unchanged.
    const bool negate = mode == 4;
    const bool everyPoint = mode >= 2;
    int largest = -1, smallest = -1;
    // Modes 0 and 1 label only the first point, the last point and the points of the largest and
    // smallest value. In other modes the indices stay -1 and never match.
    if (mode == 0 || mode == 1) {
        GetMaxFloat(n, values, &largest, 0);
        GetMinFloat(n, values, &smallest, 0);
    }
    const float h = 2 * pen.GetAbsLength(1);
    char text[48];
    auto label = [&](const ValuePoint& p, float v) {
        float deg = Degrees(static_cast<float>(_JH_Set2PI(p.textDir)));
        const char* align = "BL";
        // A text between 90° and 270° is turned half round and aligned BR so it reads upright.
        if (deg > 90 && deg < 270) {
            deg -= 180;
            align = "BR";
        }
        std::snprintf(text, sizeof text, "%.2f", negate ? -v : v);
        pen.CBase_SGT::Draw_Text(p.px, p.py, h, deg, text, align);
    };
    float lastX = 0, lastY = 0;
    for (int i = 0; i < n; ++i) {
        // With reverse set, value n - 1 sits at the first position and the walk continues backward
        // through the values.
        const int j = reverse ? n - 1 - i : i;
        const ValuePoint p = at(i, values[j]);
        if (second) {
            // The displaced line alone: each value point moved along the travel.
            const bool ahead = (second[j] > 0) != reverse;
            float qx, qy;
            get_polar_point(p.px, p.py, std::fabs(second[j]) * k, ahead ? p.travel : p.travel + kPiF, &qx, &qy);
            if (i > 0) pen.CPenSGT::Draw_Line(lt, lastX, lastY, qx, qy, flag);
            lastX = qx, lastY = qy;
            continue;
        }
        // The first point always gets its ordinate from the base and its label.
        if (i == 0) {
            pen.CPenSGT::Draw_Line(lt, p.bx, p.by, p.px, p.py, flag);
            label(p, values[j]);
        } else {
            pen.CPenSGT::Draw_Line(lt, lastX, lastY, p.px, p.py, flag);
            const bool last = i == n - 1;
            if (everyPoint || last) pen.CPenSGT::Draw_Line(lt, p.bx, p.by, p.px, p.py, flag);
            if (everyPoint || last || j == largest || j == smallest) label(p, values[j]);
        }
        lastX = p.px, lastY = p.py;
    }
}

// Opens the pen's frame for a value diagram: 0, with the notice and nothing
// drawn, for a line type out of range.
bool LineTypeInRange(int lt, const char* who) {
    if (lt >= 0 && lt <= 19) return true;
    tell_error1(kv::err::kNotice, "%s(),nType=%d,参数取值范围错误！", who, lt);
    return false;
}

void SetValueEnv(CPenSGTEx& pen, int lt, const char* layer, const char* color) {
    pen.SetCurDrawLineEnv(lt);
    if (layer) pen.SetCurLayer_Check(layer);
    if (color) pen.SetCurColor(color);
}

}  // namespace

int CPenSGTEx::Draw_LineNormalValue(int lt, float x1, float y1, float x2, float y2, int n, const float* values,
                                    float k, int mode, const float* second, bool reverse, bool flag,
                                    const char* layer, const char* color) {
    // Two points at least: the step divides by n - 1.
    if (n < 2 || !values) return 0;
    // The frame opens before the line-type check, so a refused type returns with the pen restored
    // and no element begun.
    ElementFrame frame(*this, 37);
    if (!LineTypeInRange(lt, "Draw_LineNormalValue")) return 0;
    SetValueEnv(*this, lt, layer, color);
    frame.Begin();

    const float th = static_cast<float>(_JH_GetAngle(x1, y1, x2, y2));
    // The n points are spread evenly from the first end to the second. Example: a length of 1000
    // with n = 5 gives a step of 250.
    const float step = static_cast<float>(_JH_GetDistance(x1, y1, x2, y2)) / (n - 1);
    // Modes 3 and 4 put positive values to the right of travel; the other modes put them to the
    // left.
    const bool right = mode == 3 || mode == 4;
    if (mode == 1) CPenSGT::Draw_Line(lt, x1, y1, x2, y2, flag);
    DrawNormalValues(*this, lt, n, values, k, mode, second, reverse, flag, [&](int i, float v) {
        ValuePoint p;
        get_polar_point(x1, y1, i * step, th, &p.bx, &p.by);
        // Example: in mode 0 with th = 0 and v = 2, textDir is 90°, so the value point lies 2k
        // above the base.
        const bool left = (v >= 0) != right;
        p.textDir = static_cast<float>(_JH_Set2PI(left ? th + kHalfPiF : th - kHalfPiF));
        get_polar_point(p.bx, p.by, std::fabs(v) * k, p.textDir, &p.px, &p.py);
        p.travel = th;
        return p;
    });
    return 1;
}

int CPenSGTEx::Draw_ArcNormalValue(int lt, float cx, float cy, float r, float a0, float a1, int n,
                                   const float* values, float k, int mode, const float* second, bool reverse,
                                   bool flag, const char* layer, const char* color) {
    if (n < 2 || !values) return 0;
    ElementFrame frame(*this, 37);
    if (!LineTypeInRange(lt, "Draw_ArcNormalValue")) return 0;
    SetValueEnv(*this, lt, layer, color);
    frame.Begin();

    // Angles are in degrees and the sweep runs counter-clockwise from a0. Example: a0 = 300 and a1
    // = 60 give a 120° sweep.
    float sweep = a1 - a0;
    if (sweep < 0) sweep += 360;
    const float s = static_cast<float>(a0 * kPi / 180);
    const float step = static_cast<float>(sweep * kPi / 180) / (n - 1);
    // Modes 3 and 4 draw positive values outside the arc; the other modes draw them inside.
    const bool outward = mode == 3 || mode == 4;
    if (mode == 1) CPenSGT::Draw_Arc(lt, cx, cy, r, a0, a1);
    DrawNormalValues(*this, lt, n, values, k, mode, second, reverse, flag, [&](int i, float v) {
        ValuePoint p;
        float psi = s + i * step;
        get_polar_point(cx, cy, r, psi, &p.bx, &p.by);
        // The travel direction is the counter-clockwise tangent at each point.
        p.travel = psi + kHalfPiF;
        const float off = std::fabs(v) * k;
        float rv = (v > 0) != outward ? r - off : r + off;
        // An inward offset larger than the radius passes through the centre and is mirrored.
        // Example: r = 100 and an offset of 150 give rv = -50, which becomes 50 on the opposite
        // side.
        if (rv < 0) {
            rv = -rv;
            psi += kPiF;
        }
        get_polar_point(cx, cy, rv, psi, &p.px, &p.py);
        // Texts run from the base point toward the value point.
        p.textDir = static_cast<float>(_JH_GetAngle(p.bx, p.by, p.px, p.py));
        return p;
    });
    return 1;
}

int CPenSGTEx::Draw_Arc3PointsNormalValue(int lt, const float* x, const float* y, int n, const float* values,
                                          float k, int mode, const float* second, bool reverse, bool flag,
                                          const char* layer, const char* color) {
    // The arc is fitted through the three points and drawn as Draw_ArcNormalValue draws it; n is
    // checked there.
    if (!x || !y || !values) return 0;
    float r, cx, cy, a0, a1;
    if (!ArcThrough(x, y, &r, &cx, &cy, &a0, &a1)) return 0;
    return Draw_ArcNormalValue(lt, cx, cy, r, a0, a1, n, values, k, mode, second, reverse, flag, layer, color);
}
