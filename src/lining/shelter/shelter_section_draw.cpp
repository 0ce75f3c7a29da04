/*
 * Shared helpers for the shelter section drawings: where two section lines (circles or segments)
 * cut, face line styles, titles, dimension chains, bar runs, radius text and the reinforcement
 * sketch's bar marks. The three *BarMarks builders fill a BarMarks with three tie and dot
 * positions through Set or SetOnArc. They also set a fourth point for the longitudinal texts and,
 * through SetLeaders, the leader values. DrawBarMarks then draws the ties and dots, and the
 * leadered texts through LeaderText and BarText when the bar list is long enough. Everything draws
 * through the pen passed in, so layer, colour and scale come from its current state.
 */
#include "lining/shelter/shelter_section_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "codes/gangjin.h"
#include "drawing/geom.h"

namespace kv::shelter {

namespace {
// Tolerance given to every intersection call in CutNearest.
constexpr double kTol = 0.001;

// The bar text on a leader from (x, y) by (dx, dy) and a shoulder towards
// `angle` (0 right, 180 left) at least as long as the text; `n` bars more
// (x[], y[]) get their own leaders to the same knee.
void LeaderText(CPenSGTEx& pen, float x, float y, const float* v, const std::string& text, int n = 0,
                const float* xs = nullptr, const float* ys = nullptr) {
    // An empty text draws nothing, not even its leader lines.
    if (text.empty()) return;
    // v holds {dx, dy, shortest shoulder, direction in degrees}; (ex, ey) is the knee where all
    // leaders meet and the shoulder starts.
    const float ex = x + v[0], ey = y + v[1];
    pen.CPenSGT::Draw_Line(CPenSGT::LT_FINE, x, y, ex, ey);
    for (int i = 0; i < n; ++i) pen.CPenSGT::Draw_Line(CPenSGT::LT_FINE, xs[i], ys[i], ex, ey);
    // Text height is 2.5 scaled by the pen. The shoulder takes 1.1 times the text width when that
    // beats v[2], so the text always fits over it.
    const float h = pen.GetAbsLength(2.5f);
    const float w = std::max(v[2], pen.GetTextWidth(text.c_str(), h) * 1.1f);
    // Only the cosine's sign counts, so any angle becomes left or right: 180 gives -1 and 0 gives
    // +1.
    const float dir = std::cos(v[3] * kPiF / 180) < 0 ? -1.0f : 1.0f;
    pen.CPenSGT::Draw_Line(CPenSGT::LT_FINE, ex, ey, ex + dir * w, ey);
    // The text is centred on the shoulder, a quarter of its height above the line.
    pen.CBase_SGT::Draw_Text(ex + dir * w / 2, ey + h * 0.25f, h, 0, text.c_str(), "BC");
}

// Passes the bar string through CGangJin with the given kind and returns ToString(1); DrawBarMarks
// uses kind 2 for ties and 1 for the other texts.
std::string BarText(const std::string& s, int kind) {
    CGangJin g;
    g.m_nKind = kind;
    g.FromString(s);
    return g.ToString(1);
}
}  // namespace

// Dispatches on which curves are circles; for a circle and a segment the circle always goes first
// in the call, whichever argument it was.
int CutNearest(const SectionCurve& a, const SectionCurve& b, float nx, float ny, float* px, float* py) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int n = 0;
    if (a.circle && b.circle)
        n = _JH_GetInterPoint_Circle_Circle(a.cx, a.cy, a.r, b.cx, b.cy, b.r, &x1, &y1, &x2, &y2, kTol);
    else if (a.circle)
        n = _JH_GetInterPoint_Circle_LineSection(a.cx, a.cy, a.r, b.x1, b.y1, b.x2, b.y2, &x1, &y1, &x2, &y2, kTol);
    else if (b.circle)
        n = _JH_GetInterPoint_Circle_LineSection(b.cx, b.cy, b.r, a.x1, a.y1, a.x2, a.y2, &x1, &y1, &x2, &y2, kTol);
    else
        n = _JH_GetInterPoint_LineSection(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2, &x1, &y1, &x2, &y2, kTol);
    // With no cut, *px and *py are left untouched.
    if (n <= 0) return 0;
    // With two cuts the second wins when it is at least as near. Example: near (0, 0), cuts (3, 0)
    // and (-3, 0) give (-3, 0).
    if (n >= 2 && _JH_GetDist(x1, y1, nx, ny) >= _JH_GetDist(x2, y2, nx, ny)) {
        x1 = x2;
        y1 = y2;
    }
    *px = static_cast<float>(x1);
    *py = static_cast<float>(y1);
    return 1;
}

// In mode 2 only the centre line is drawn, and the centre line only when centreLine is set, so
// mode 2 without it draws no face. The centre line is always fine; faces are thick in mode 0 and
// fine otherwise.
FaceLineStyle FaceLine(int i, int mode, bool centreLine, const char* layer) {
    FaceLineStyle s;
    s.drawn = (mode != 2 || i == 1) && (i != 1 || centreLine);
    s.lineType = i == 1 ? CPenSGT::LT_FINE : mode == 0 ? CPenSGT::LT_THICK : CPenSGT::LT_FINE;
    s.color = (i == 1 && mode != 2) ? "8" : layer;
    return s;
}

void DrawSectionTitle(CPenSGTEx& pen, float y, const char* title, const char* layer) {
    if (!title) return;
    // The state switch and the Push/Pop_ENV pair keep the title's layer and colour local; with a
    // null layer the pen's current ones are used.
    pen.SetJTState(1);
    pen.Push_ENV();
    if (layer) {
        pen.SetCurLayer_Check(layer);
        pen.SetCurColor(layer);
    }
    pen.Draw_DrawingName(0, y, title, false, 'R');
    pen.Pop_ENV();
    pen.SetJTState(0);
}

// Only neighbouring points within 1e-3 in both x and y are merged. Example: y {0, 0, 0, 3000} on
// one x leaves 0 and 3000.
void DrawDimChain(CPenSGTEx& pen, std::vector<float> x, std::vector<float> y, float pos, float angle) {
    std::vector<float> px, py;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!px.empty() && std::fabs(px.back() - x[i]) < 1e-3f && std::fabs(py.back() - y[i]) < 1e-3f) continue;
        px.push_back(x[i]);
        py.push_back(y[i]);
    }
    pen.Draw_ContinueDim(static_cast<int>(px.size()), px.data(), py.data(), pos, angle, "TC");
}

// The rectangle test is inclusive. Example: W 6000, top 5000, centre (0, -2000) gives 1.
int LeaderBroken(float cx, float cy, float W, float top) {
    return (cx >= -W / 2 && cx <= W / 2 && cy >= 0 && cy <= top) ? 0 : 1;
}

void BarMarks::Set(int q, float ix_, float iy_, float ox_, float oy_, float d1x_, float d1y_, float d2x_,
                   float d2y_) {
    // q 3 stores just the inner and outer points as li and lo; the dot arguments are ignored.
    if (q == 3) {
        li[0] = ix_, li[1] = iy_, lo[0] = ox_, lo[1] = oy_;
        return;
    }
    ix[q] = ix_, iy[q] = iy_, ox[q] = ox_, oy[q] = oy_;
    d1x[q] = d1x_, d1y[q] = d1y_, d2x[q] = d2x_, d2y[q] = d2y_;
}

// p holds the inner and outer bar points on ray th, then the two dots on ray th + turn at rIn +
// u/2 and rOut - u/2.
void BarMarks::SetOnArc(int q, float cx, float cy, float rIn, float rOut, float th, float turn, float u) {
    float p[8];
    get_polar_point(cx, cy, rIn, th, &p[0], &p[1]);
    get_polar_point(cx, cy, rOut, th, &p[2], &p[3]);
    get_polar_point(cx, cy, rIn + u / 2, th + turn, &p[4], &p[5]);
    get_polar_point(cx, cy, rOut - u / 2, th + turn, &p[6], &p[7]);
    Set(q, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
}

// Callers pass exactly four values per list, copied into the four-float arrays.
void BarMarks::SetLeaders(std::initializer_list<float> tieV, std::initializer_list<float> distV,
                          std::initializer_list<float> innerV, std::initializer_list<float> outerV) {
    std::copy(tieV.begin(), tieV.end(), tie);
    std::copy(distV.begin(), distV.end(), dist);
    std::copy(innerV.begin(), innerV.end(), inner);
    std::copy(outerV.begin(), outerV.end(), outer);
}

// On an arc the positions split the angle from the apex ray (t0) to the corner ray (te) into
// thirds: q 0, 1, 2 at t0, t0 + dl, t0 + 2dl, and q 3 at t0 + 1.5dl. Straight crowns use x = 0,
// -W/6, -W/3 and -W/4; W 6000 gives 0, -1000, -2000, -1500.
BarMarks CrownBarMarks(float W, float top, float t, float c, float u, bool arc, float yc, float rc, float xe, float ye) {
    BarMarks m;
    m.k = 0;
    m.tieEnd = -2;
    for (int q = 0; q <= 3; ++q) {
        if (arc) {
            const float t0 = JH_GetAngle(0, yc, 0, top + t / 2);
            float te = JH_GetAngle(0, yc, xe, ye);
            // Lifting te by 2π keeps the sweep from the apex towards the left corner positive.
            if (te < t0) te += 2 * kPiF;
            const float dl = (te - t0) / 3, th = q < 3 ? t0 + q * dl : t0 + 1.5f * dl;
            // A turn of -u/(2rc) radians is about u/2 of arc back towards the apex, like the +u/2
            // x offset of the straight case.
            m.SetOnArc(q, 0, yc, rc + c, rc + t - c, th, -u / (2 * rc), u);
        } else {
            const float x = q < 3 ? -q * W / 6 : -W / 4;
            m.Set(q, x, top + c, x, top + t - c, x + u / 2, top + c + u / 2, x + u / 2, top + t - c - u / 2);
        }
    }
    // L spans half the thickness plus 2u for the tie leader; k3 puts the inner and outer leaders
    // 3u past the bar distance.
    const float L = t / 2 + 2 * u, k3 = c + 3 * u;
    m.tieAt = 0;
    m.distDot = 1;
    m.SetLeaders({-L, L, 10 * u, 180}, {c + 2 * u, c + 2 * u, 10 * u, 0}, {k3, -k3, 10 * u, 0}, {-k3, k3, 10 * u, 180});
    return m;
}

BarMarks FloorBarMarks(float W, float d, float t, float c, float u, bool arc, float yi, float ri, float xe, float ye) {
    BarMarks m;
    m.k = 2;
    m.tieEnd = 2;
    for (int q = 0; q <= 3; ++q) {
        if (arc) {
            float t0 = JH_GetAngle(0, yi, 0, -d - t / 2);
            const float te = JH_GetAngle(0, yi, xe, ye);
            // Here the sweep runs to lower angles: t0 is lifted by 2π when below te, so dl is
            // negative and the positive turn again points back to the axis.
            if (te > t0) t0 += 2 * kPiF;
            const float dl = (te - t0) / 3, th = q < 3 ? t0 + q * dl : t0 + 1.5f * dl;
            m.SetOnArc(q, 0, yi, ri + c, ri + t - c, th, u / (2 * ri), u);
        } else {
            const float x = q < 3 ? -q * W / 6 : -W / 4;
            m.Set(q, x, -d - c, x, -d - t + c, x + u / 2, -d - c - u / 2, x + u / 2, -d - t + c + u / 2);
        }
    }
    const float L = t / 2 + 2 * u, k3 = c + 3 * u;
    m.tieAt = 0;
    m.distDot = 0;
    // The floor's inner and outer texts hang straight down with left shoulders.
    m.SetLeaders({-L, L, 10 * u, 180}, {c + 2 * u, c + 2 * u, 10 * u, 0}, {0, k3, 10 * u, 180}, {0, -(c + 4 * u), 10 * u, 180});
    return m;
}

BarMarks WallBarMarks(float H, float xFace, float t, float c, float u, float tieL, float distL2) {
    BarMarks m;
    m.k = 1;
    m.tieEnd = 2;
    // Wall positions at 3H/4, H/2 and H/4; the longitudinal texts at 3H/8, between the middle and
    // lower positions.
    const float ys[4] = {3 * H / 4, H / 2, H / 4, 3 * H / 8};
    // The wall lies left of xFace: the inner bar sits c left of it, the outer bar c right of the
    // outer face.
    const float ix = xFace - c, ox = xFace - t + c;
    for (int q = 0; q <= 3; ++q) m.Set(q, ix, ys[q], ox, ys[q], ix - u / 2, ys[q] - u / 2, ox + u / 2, ys[q] - u / 2);
    const float k3 = c + 3 * u;
    // tieAt 1 puts the tie text on the middle position, at H/2.
    m.tieAt = 1;
    m.distDot = 1;
    m.SetLeaders({-tieL, tieL, 10 * u, 180}, {distL2, distL2, 10 * u, 0}, {k3, k3, 10 * u, 0}, {-k3, k3, 10 * u, 180});
    return m;
}

void DrawBarMarks(CPenSGTEx& pen, const BarMarks& m, const std::vector<std::string>* bars) {
    // Ties and dots for positions 0 to 2 are drawn even without bar texts.
    for (int q = 0; q < 3; ++q) {
        const float tx[2] = {m.ix[q], m.ox[q]}, ty[2] = {m.iy[q], m.oy[q]};
        pen.Draw_SteelPolyline(1, 2, tx, ty, nullptr, m.tieEnd, m.tieEnd);
        const float dx[2] = {m.d1x[q], m.d2x[q]}, dy[2] = {m.d1y[q], m.d2y[q]};
        pen.Draw_DotSteels(2, dx, dy);
    }
    // The part's texts sit at 4k to 4k+3 in the order inner, outer, tie, distribution; a shorter
    // list draws no text at all.
    const std::size_t need = static_cast<std::size_t>(4 * m.k + 4);
    if (!bars || bars->size() < need) return;
    const std::string* s = bars->data() + 4 * m.k;
    const int t = m.tieAt;
    LeaderText(pen, (m.ix[t] + m.ox[t]) / 2, (m.iy[t] + m.oy[t]) / 2, m.tie, BarText(s[2], 2));
    const float dx[2] = {m.d1x[0], m.d2x[0]}, dy[2] = {m.d1y[0], m.d2y[0]};
    float dist[4] = {m.dist[0], m.dist[1], m.dist[2], m.dist[3]};
    // The shoulder grows by the larger spread of the two dots so it reaches past both.
    dist[2] += std::max(std::fabs(dx[1] - dx[0]), std::fabs(dy[1] - dy[0]));
    const int d = m.distDot;
    // The text leader starts at dot distDot, and both dots get their own leaders to the same knee.
    LeaderText(pen, dx[d], dy[d], dist, BarText(s[3], 1), 2, dx, dy);
    LeaderText(pen, m.li[0], m.li[1], m.inner, BarText(s[0], 1));
    LeaderText(pen, m.lo[0], m.lo[1], m.outer, BarText(s[1], 1));
}

void DrawBarRun(CPenSGTEx& pen, const float* x, const float* y, bool onCircle) {
    if (onCircle) {
        // Arc bars use all three points.
        pen.Draw_SteelArc3Points(x, y, 2);
        return;
    }
    // The draw state is put back by hand and the environment popped once the straight bar is
    // drawn.
    const int saved = pen.m_nDrawState;
    pen.Push_ENV();
    char name[100] = "";
    // Takes the manager's steel layer for 999 when it reports one, else layer "0".
    if (pen.m_LayerManager.GetSteelLyr(999, name, sizeof name)) pen.SetCurLayer_Check(name);
    else pen.SetCurLayer_Check("0");
    pen.SetSteelColor("BYLAYER");
    // A straight bar uses only the first and last points; the middle one is ignored.
    const float xs[2] = {x[0], x[2]}, ys[2] = {y[0], y[2]};
    pen.Draw_PLineSteel(2, 2, xs, ys, nullptr, 0, 0, 0, 2);
    pen.m_nDrawState = saved;
    pen.Pop_ENV();
}

std::string RadiusText(float r) {
    char text[48];
    // Whole units only: 2750.4 gives "R=2750".
    std::snprintf(text, sizeof text, "R=%.0f", r);
    return text;
}

}  // namespace kv::shelter
