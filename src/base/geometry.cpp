/*
 * Plane geometry computed in double precision behind float and double entry points: distances,
 * angles normalised to [0, 2π), intersections of segments, circles and arcs, offsets of lines,
 * polygon area, perimeter and centroid, a rotation matrix from three angles, and small tests used
 * on triangles and polygon edges. Each intersection function builds a Cut of at most two points
 * with a private helper. Emit then copies those points to whichever out-pointers are non-null and
 * returns the count, and the float versions run the double version through EmitFloat. An arc
 * intersection is a circle intersection filtered by OnArc for each arc. Tolerances are absolute
 * distances from the caller, except in SegmentCross and PolygonEdgeStep, which scale their own to
 * the data.
 */
#include "base/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

struct Pt {
    double x, y;
};

Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
Pt operator*(double k, Pt a) { return {k * a.x, k * a.y}; }
double Dot(Pt a, Pt b) { return a.x * b.x + a.y * b.y; }
// The z part of the 2D cross product: positive when b turns counter-clockwise from a, e.g.
// Cross((1,0),(0,1)) = 1. Its magnitude is the parallelogram area.
double Cross(Pt a, Pt b) { return a.x * b.y - a.y * b.x; }
double Len(Pt a) { return std::hypot(a.x, a.y); }

// A float angle in [0, 2π): a double just below 2π rounds to the float 2π,
// which callers would take for a full turn.
float ToFloatAngle(double a) {
    float f = static_cast<float>(a);
    // Example: 2π − 1e-9 converts to the float nearest 2π, which equals float(kTwoPi), so 0 is
    // returned.
    return f >= static_cast<float>(kTwoPi) ? 0.0f : f;
}

double PointSegmentDistance(Pt p, Pt a, Pt b) {
    Pt d = b - a;
    double len2 = Dot(d, d);
    // A segment of no length is a point, so the plain distance to it is returned.
    if (len2 == 0.0) return Len(p - a);
    // t is the position of p's projection along a-b as a fraction of its length, clamped so that
    // points beyond either end measure to that end. Example: a=(0,0), b=(2,0), p=(3,1) gives
    // t=1.5, clamped to 1, and distance √2.
    double t = std::clamp(Dot(p - a, d) / len2, 0.0, 1.0);
    return Len(p - (a + t * d));
}

// Up to two points found by a cut; `n` of them are valid.
struct Cut {
    int n = 0;
    Pt p[2];
    void Add(Pt q) {
        // A third point would be dropped without notice; each helper adds at most two.
        if (n < 2) p[n++] = q;
    }
};

// Any out-pointer may be null. Pairs beyond n are left as they were, so callers must read only n
// points.
int Emit(const Cut& cut, double* px1, double* py1, double* px2, double* py2) {
    if (cut.n >= 1) {
        if (px1) *px1 = cut.p[0].x;
        if (py1) *py1 = cut.p[0].y;
    }
    if (cut.n >= 2) {
        if (px2) *px2 = cut.p[1].x;
        if (py2) *py2 = cut.p[1].y;
    }
    return cut.n;
}

// The float twins: run the double version and hand back the points found.
template <typename Fn>
int EmitFloat(Fn&& fn, float* px1, float* py1, float* px2, float* py2) {
    // Zeroed locals give the double version targets to write even when the caller passes nulls.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int n = fn(&x1, &y1, &x2, &y2);
    if (n >= 1) {
        if (px1) *px1 = static_cast<float>(x1);
        if (py1) *py1 = static_cast<float>(y1);
    }
    if (n >= 2) {
        if (px2) *px2 = static_cast<float>(x2);
        if (py2) *py2 = static_cast<float>(y2);
    }
    return n;
}

Cut SegmentSegment(Pt a, Pt b, Pt c, Pt d, double tol) {
    Cut cut;
    Pt d1 = b - a, d2 = d - c;
    double l1 = Len(d1), l2 = Len(d2);
    // When both lengths are 0, a is tested against c-d, which is itself a point, so two points
    // meet when they are within tol of each other.
    if (l1 == 0.0 || l2 == 0.0) {
        // A segment of no length is a point.
        Pt p = l1 == 0.0 ? a : c;
        if (l1 == 0.0 ? PointSegmentDistance(a, c, d) <= tol : PointSegmentDistance(c, a, b) <= tol)
            cut.Add(p);
        return cut;
    }
    Pt u = (1.0 / l1) * d1;
    // Because u is a unit vector, hc and hd are the signed distances of c and d from the line
    // through a and b.
    double hc = Cross(u, c - a), hd = Cross(u, d - a);
    if (std::fabs(hc) <= tol && std::fabs(hd) <= tol) {
        // Both on the first segment's line: their common stretch.
        double sc = Dot(c - a, u), sd = Dot(d - a, u);
        // sc and sd are positions along a-b, clipped to [0, l1]. Example: a=(0,0), b=(10,0),
        // c=(4,0), d=(15,0) give lo=4 and hi=10, so the points are (4,0) and (10,0).
        double lo = std::max(0.0, std::min(sc, sd));
        double hi = std::min(l1, std::max(sc, sd));
        if (lo > hi + tol) return cut;
        // An overlap no longer than tol is reported as one point at its middle.
        if (hi - lo <= tol) {
            cut.Add(a + (0.5 * (lo + hi)) * u);
        } else {
            cut.Add(a + lo * u);
            cut.Add(a + hi * u);
        }
        return cut;
    }
    double den = Cross(d1, d2);
    if (den == 0.0) return cut;  // parallel, apart
    // t places the crossing on the line a + t·d1. It is accepted when it lies within tol of both
    // segments, so an end that falls just short by up to tol still counts.
    double t = Cross(c - a, d2) / den;
    Pt x = a + t * d1;
    if (PointSegmentDistance(x, a, b) <= tol && PointSegmentDistance(x, c, d) <= tol) cut.Add(x);
    return cut;
}

// The circle about c of radius r with the segment a-b; points in the order met
// going from a to b.
Cut CircleSegment(Pt c, double r, Pt a, Pt b, double tol) {
    Cut cut;
    if (r < 0.0) return cut;
    Pt d = b - a;
    double len = Len(d);
    if (len == 0.0) {
        if (std::fabs(Len(a - c) - r) <= tol) cut.Add(a);
        return cut;
    }
    Pt u = (1.0 / len) * d;
    // s0 is the foot of the perpendicular from c, measured along the segment from a.
    double s0 = Dot(c - a, u);
    double q = std::fabs(Cross(u, c - a));  // distance of the centre from the line
    if (q > r + tol) return cut;
    double h2 = r * r - q * q;
    // h is half the chord. Example: c=(0,0), r=5, a=(-10,3), b=(10,3) give s0=10, q=3 and h=4, so
    // s=6 and 14, i.e. the points (-4,3) and (4,3).
    double h = h2 > 0.0 ? std::sqrt(h2) : 0.0;
    double s[2];
    int ns = 0;
    // When the chord is no longer than tol the line touches, and a single point at the foot is
    // given.
    if (2.0 * h <= tol) {
        s[ns++] = s0;  // touching
    } else {
        s[ns++] = s0 - h;
        s[ns++] = s0 + h;
    }
    for (int i = 0; i < ns; ++i)
        if (s[i] >= -tol && s[i] <= len + tol) cut.Add(a + s[i] * u);
    return cut;
}

Cut CircleCircle(Pt c1, double r1, Pt c2, double r2, double tol) {
    Cut cut;
    if (r1 < 0.0 || r2 < 0.0) return cut;
    Pt d = c2 - c1;
    double dist = Len(d);
    // Circles about one centre either miss or coincide: no point to give.
    if (dist <= tol) return cut;
    // The circles are too far apart to meet, or one lies inside the other without touching.
    if (dist > r1 + r2 + tol || dist < std::fabs(r1 - r2) - tol) return cut;
    Pt u = (1.0 / dist) * d;
    Pt left{-u.y, u.x};
    // a is the distance from c1 to the common chord along the line of centres. Example: c1=(0,0),
    // r1=5, c2=(8,0), r2=5 give a=4 and h=3, so the points are (4,3) then (4,-3), the one left of
    // c1→c2 first.
    double a = (dist * dist + r1 * r1 - r2 * r2) / (2.0 * dist);
    double h2 = r1 * r1 - a * a;
    double h = h2 > 0.0 ? std::sqrt(h2) : 0.0;
    Pt base = c1 + a * u;
    if (2.0 * h <= tol) {
        cut.Add(base);
    } else {
        cut.Add(base + h * left);
        cut.Add(base - h * left);
    }
    return cut;
}

// Whether p, a point on the circle about c of radius r, lies on the arc from
// `start` to `end`, allowing an arc length of `tol` beyond either end.
bool OnArc(Pt c, double r, double start, double end, Pt p, double tol) {
    // The arc runs counter-clockwise from start to end. A negative difference wraps once, and
    // anything still negative is normalised. Start equal to end gives a sweep of 0, so only points
    // near start pass.
    double sweep = end - start;
    if (sweep < 0.0) sweep += kTwoPi;
    if (sweep < 0.0) sweep = _JH_Set2PI(sweep);
    if (sweep >= kTwoPi) return true;
    // The arc-length tolerance becomes an angle. For a radius of 0 the slack is π, and then every
    // point passes.
    double slack = r > 0.0 ? tol / r : kPi;
    double delta = _JH_Set2PI(_JH_GetAngle(c.x, c.y, p.x, p.y) - start);
    // delta is p's angle counter-clockwise from start. It passes up to slack past end, or when it
    // lies within slack before start (delta near 2π).
    return delta <= sweep + slack || delta >= kTwoPi - slack;
}

Cut KeepOnArc(const Cut& in, Pt c, double r, double start, double end, double tol) {
    Cut out;
    for (int i = 0; i < in.n; ++i)
        if (OnArc(c, r, start, end, in.p[i], tol)) out.Add(in.p[i]);
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------

double _JH_GetAngle(double x1, double y1, double x2, double y2) {
    double dx = x2 - x1, dy = y2 - y1;
    // Coincident points have no direction and are given 0.
    if (dx == 0.0 && dy == 0.0) return 0.0;
    double a = std::atan2(dy, dx);
    if (a < 0.0) a += kTwoPi;
    // Adding 2π to a tiny negative atan2 result can round to exactly 2π, which is mapped back to
    // 0.
    return a >= kTwoPi ? 0.0 : a;
}

float JH_GetAngle(float x1, float y1, float x2, float y2) { return ToFloatAngle(_JH_GetAngle(x1, y1, x2, y2)); }

double _JH_Set2PI(double angle) {
    // fmod keeps the sign of its argument. Example: −π/2 gives −π/2, and adding 2π gives 3π/2.
    double a = std::fmod(angle, kTwoPi);
    if (a < 0.0) a += kTwoPi;
    return a >= kTwoPi ? 0.0 : a;
}

double _JH_GetDist(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }
double _JH_GetDistance(double x1, double y1, double x2, double y2) { return _JH_GetDist(x1, y1, x2, y2); }
float JH_GetDist(float x1, float y1, float x2, float y2) {
    return static_cast<float>(_JH_GetDist(x1, y1, x2, y2));
}

int _JH_GetInterPoint_LineSection(double x1, double y1, double x2, double y2, double x3, double y3,
                                  double x4, double y4, double* px1, double* py1, double* px2,
                                  double* py2, double tol) {
    return Emit(SegmentSegment({x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}, tol), px1, py1, px2, py2);
}

int _JH_GetInterPoint_Circle_Circle(double cx1, double cy1, double r1, double cx2, double cy2,
                                    double r2, double* px1, double* py1, double* px2, double* py2,
                                    double tol) {
    return Emit(CircleCircle({cx1, cy1}, r1, {cx2, cy2}, r2, tol), px1, py1, px2, py2);
}

int JH_GetInterPoint_Circle_Circle(float cx1, float cy1, float r1, float cx2, float cy2, float r2,
                                   float* px1, float* py1, float* px2, float* py2, float tol) {
    return EmitFloat(
        [&](double* a, double* b, double* c, double* d) {
            return _JH_GetInterPoint_Circle_Circle(cx1, cy1, r1, cx2, cy2, r2, a, b, c, d, tol);
        },
        px1, py1, px2, py2);
}

int _JH_GetInterPoint_Circle_LineSection(double cx, double cy, double r, double x1, double y1,
                                         double x2, double y2, double* px1, double* py1,
                                         double* px2, double* py2, double tol) {
    return Emit(CircleSegment({cx, cy}, r, {x1, y1}, {x2, y2}, tol), px1, py1, px2, py2);
}

int _JH_GetInterPoint_LineSection_Arc(double x1, double y1, double x2, double y2, double cx,
                                      double cy, double r, double start, double end, double* px1,
                                      double* py1, double* px2, double* py2, double tol) {
    Pt c{cx, cy};
    // Points found on the full circle are kept only if they lie on the arc.
    Cut cut = KeepOnArc(CircleSegment(c, r, {x1, y1}, {x2, y2}, tol), c, r, start, end, tol);
    return Emit(cut, px1, py1, px2, py2);
}

int JH_GetInterPoint_LineSection_Arc(float x1, float y1, float x2, float y2, float cx, float cy,
                                     float r, float start, float end, float* px1, float* py1,
                                     float* px2, float* py2, float tol) {
    return EmitFloat(
        [&](double* a, double* b, double* c, double* d) {
            return _JH_GetInterPoint_LineSection_Arc(x1, y1, x2, y2, cx, cy, r, start, end, a, b, c, d,
                                                     tol);
        },
        px1, py1, px2, py2);
}

int _JH_GetInterPoint_Arc_Arc(double cx1, double cy1, double r1, double start1, double end1,
                              double cx2, double cy2, double r2, double start2, double end2,
                              double* px1, double* py1, double* px2, double* py2, double tol) {
    Pt c1{cx1, cy1}, c2{cx2, cy2};
    // A point is kept only if it lies on both arcs, in the order CircleCircle found them.
    Cut cut = CircleCircle(c1, r1, c2, r2, tol);
    cut = KeepOnArc(cut, c1, r1, start1, end1, tol);
    cut = KeepOnArc(cut, c2, r2, start2, end2, tol);
    return Emit(cut, px1, py1, px2, py2);
}

int JH_GetInterPoint_Arc_Arc(float cx1, float cy1, float r1, float start1, float end1, float cx2,
                             float cy2, float r2, float start2, float end2, float* px1, float* py1,
                             float* px2, float* py2, float tol) {
    return EmitFloat(
        [&](double* a, double* b, double* c, double* d) {
            return _JH_GetInterPoint_Arc_Arc(cx1, cy1, r1, start1, end1, cx2, cy2, r2, start2, end2, a,
                                             b, c, d, tol);
        },
        px1, py1, px2, py2);
}

int JH_GetInterPoint_Line(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                          float y4, float* px, float* py, float tol) {
    // Infinite lines rather than segments: the crossing may lie beyond either pair of points.
    Pt a{x1, y1}, d1 = Pt{x2, y2} - a, c{x3, y3}, d2 = Pt{x4, y4} - c;
    double l1 = Len(d1), l2 = Len(d2);
    if (l1 == 0.0 || l2 == 0.0) return 0;
    double den = Cross(d1, d2);
    // den = l1·l2·sin θ, so tol acts as the sine of the smallest angle between the lines that is
    // accepted. A tol of 0 rejects only lines that are exactly parallel.
    if (std::fabs(den) <= std::fabs(tol) * l1 * l2) return 0;
    Pt x = a + (Cross(c - a, d2) / den) * d1;
    if (px) *px = static_cast<float>(x.x);
    if (py) *py = static_cast<float>(x.y);
    return 1;
}

int line_func_inter(float a1, float b1, float c1, float a2, float b2, float c2, float* x, float* y) {
    // a·y − b·x = c for both lines, solved by Cramer's rule.
    double n1 = std::hypot(double(a1), double(b1)), n2 = std::hypot(double(a2), double(b2));
    // a = b = 0 describes no line. Example: (1,0,2) is y=2 and (0,1,-3) is x=3; den=1, giving x=3
    // and y=2.
    if (n1 == 0.0 || n2 == 0.0) return 0;
    double den = double(a1) * b2 - double(a2) * b1;
    // Lines closer than a millionth of a radian to parallel meet, if at all,
    // too far off for single precision to place the point.
    if (std::fabs(den) <= 1e-6 * n1 * n2) return 0;
    if (x) *x = static_cast<float>((double(c1) * a2 - double(a1) * c2) / den);
    if (y) *y = static_cast<float>((double(b2) * c1 - double(b1) * c2) / den);
    return 1;
}

void line_offset_left(float x1, float y1, float x2, float y2, float dist, float* ox1, float* oy1,
                      float* ox2, float* oy2) {
    Pt d = Pt{x2, y2} - Pt{x1, y1};
    double len = Len(d);
    Pt shift{0.0, 0.0};
    // The left normal (−dy, dx) is scaled to dist. Example: (0,0)-(2,0) with dist 1 moves up by
    // (0,1); a negative dist moves right. A segment of no length is not moved.
    if (len > 0.0) shift = (dist / len) * Pt{-d.y, d.x};
    if (ox1) *ox1 = static_cast<float>(x1 + shift.x);
    if (oy1) *oy1 = static_cast<float>(y1 + shift.y);
    if (ox2) *ox2 = static_cast<float>(x2 + shift.x);
    if (oy2) *oy2 = static_cast<float>(y2 + shift.y);
}

void form_euler_lamda(float a1, float a2, float a3, float lamda[3][3]) {
    // Each factor takes co-ordinates into the turned axes; applied z, x, y.
    double c1 = std::cos(double(a1)), s1 = std::sin(double(a1));
    double c2 = std::cos(double(a2)), s2 = std::sin(double(a2));
    double c3 = std::cos(double(a3)), s3 = std::sin(double(a3));
    const double tz[3][3] = {{c1, s1, 0}, {-s1, c1, 0}, {0, 0, 1}};
    const double tx[3][3] = {{1, 0, 0}, {0, c2, s2}, {0, -s2, c2}};
    const double ty[3][3] = {{c3, 0, -s3}, {0, 1, 0}, {s3, 0, c3}};
    // The product is ty·tx·tz: turns about z by a1, then about x by a2, then about y by a3.
    double xz[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            xz[i][j] = 0;
            for (int k = 0; k < 3; ++k) xz[i][j] += tx[i][k] * tz[k][j];
        }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double v = 0;
            for (int k = 0; k < 3; ++k) v += ty[i][k] * xz[k][j];
            // Angles come as floats: cos of the float π/2 is 4e-8, not 0.
            // Keep quarter and half turns exact.
            if (std::fabs(v) < 1e-6) v = 0;
            lamda[i][j] = static_cast<float>(v);
        }
}

// ---------------------------------------------------------------------------

float get_dist(float x1, float y1, float x2, float y2) {
    // The differences are taken in double so that nearby large coordinates keep their digits.
    return static_cast<float>(std::hypot(double(x2) - x1, double(y2) - y1));
}

float get_line_angle(float x1, float y1, float x2, float y2) { return JH_GetAngle(x1, y1, x2, y2); }

float get_two_line_angle(float x1, float y1, float x2, float y2, float x3, float y3) {
    // Gives the angle from the ray towards (x3,y3) counter-clockwise round to the ray towards
    // (x1,y1). Example: vertex (0,0), point 1 at (1,0) and point 3 at (0,1) give 3π/2.
    double back = _JH_GetAngle(x2, y2, x1, y1);
    double ahead = _JH_GetAngle(x2, y2, x3, y3);
    return ToFloatAngle(_JH_Set2PI(back - ahead));
}

float area_tri(float x1, float y1, float x2, float y2, float x3, float y3) {
    // Signed: positive when the corners run counter-clockwise.
    return static_cast<float>(0.5 * Cross(Pt{x2, y2} - Pt{x1, y1}, Pt{x3, y3} - Pt{x1, y1}));
}

float area_poli(int n, const float* xs, const float* ys) {
    if (n < 3 || !xs || !ys) return 0.0f;
    // Measured from the first corner, which keeps the products small.
    Pt o{xs[0], ys[0]};
    double twice = 0.0;
    // Fan triangles from corner 0, signed like area_tri. Example: the unit square
    // (0,0),(1,0),(1,1),(0,1) sums 1+1, so twice=2 and the area is 1.
    for (int i = 1; i + 1 < n; ++i) twice += Cross(Pt{xs[i], ys[i]} - o, Pt{xs[i + 1], ys[i + 1]} - o);
    return static_cast<float>(0.5 * twice);
}

float zhouchang_poli(int n, const float* xs, const float* ys) {
    if (n < 2 || !xs || !ys) return 0.0f;
    double sum = 0.0;
    // The closing edge from the last corner to the first is included, so n=2 gives twice the
    // segment's length.
    for (int i = 0; i < n; ++i) sum += get_dist(xs[i], ys[i], xs[(i + 1) % n], ys[(i + 1) % n]);
    return static_cast<float>(sum);
}

int centroid_poli(int n, const float* xs, const float* ys, float* x, float* y) {
    if (n <= 0 || !xs || !ys) {
        if (x) *x = 0.0f;
        if (y) *y = 0.0f;
        return 0;
    }
    Pt o{xs[0], ys[0]};
    // extent is the largest coordinate offset from the first corner; it scales the no-area test to
    // the polygon's size.
    double twice = 0.0, sx = 0.0, sy = 0.0, extent = 0.0;
    Pt mean{0.0, 0.0};
    for (int i = 0; i < n; ++i) {
        Pt p = Pt{xs[i], ys[i]} - o;
        mean = mean + p;
        extent = std::max({extent, std::fabs(p.x), std::fabs(p.y)});
        if (i >= 1 && i + 1 < n) {
            Pt q = Pt{xs[i + 1], ys[i + 1]} - o;
            double cr = Cross(p, q);  // triangle o, p, q
            twice += cr;
            // Each fan triangle o,p,q has its centroid at (p+q)/3 and weight cr/2. Example, unit
            // square: sx=sy=3 and twice=2, so the centroid is (0.5, 0.5).
            sx += cr * (p.x + q.x);
            sy += cr * (p.y + q.y);
        }
    }
    Pt c;
    int ok = 1;
    // When the area is negligible against extent², or every corner is the same, the corners' mean
    // is returned with 0 so that callers still get a point.
    if (std::fabs(twice) <= 1e-12 * extent * extent || extent == 0.0) {
        c = (1.0 / n) * mean;  // no area: the corners' mean
        ok = 0;
    } else {
        c = {sx / (3.0 * twice), sy / (3.0 * twice)};
    }
    if (x) *x = static_cast<float>(o.x + c.x);
    if (y) *y = static_cast<float>(o.y + c.y);
    return ok;
}

void rotate_coordinate(float* x, float* y, float angle) {
    if (!x || !y) return;
    // Gives the point's coordinates in axes turned counter-clockwise by angle. Example: (1,0) with
    // angle π/2 becomes (0,−1), up to float rounding.
    double c = std::cos(double(angle)), s = std::sin(double(angle));
    double px = *x, py = *y;
    *x = static_cast<float>(px * c + py * s);
    *y = static_cast<float>(-px * s + py * c);
}

void shift_coordinate(float* x, float* y, float dx, float dy) {
    // Moves the origin to (dx, dy); a null pointer leaves its coordinate as it was.
    if (x) *x -= dx;
    if (y) *y -= dy;
}

namespace kv::geom {

float Det3(float ax, float ay, float bx, float by, float cx, float cy) {
    // Twice the signed area of triangle a,b,c, positive when counter-clockwise.
    return static_cast<float>(Cross(Pt{bx, by} - Pt{ax, ay}, Pt{cx, cy} - Pt{ax, ay}));
}

float MaxAngleOfTri(float ax, float ay, float bx, float by, float cx, float cy) {
    Pt a{ax, ay}, b{bx, by}, c{cx, cy};
    // A triangle with two coincident corners gets π, the largest angle a triangle can have.
    if (Len(b - a) == 0.0 || Len(c - b) == 0.0 || Len(a - c) == 0.0) return static_cast<float>(kPi);
    auto corner = [](Pt p, Pt q, Pt r) {  // inner angle at p
        Pt u = q - p, v = r - p;
        // atan2 of |cross| and dot gives the angle in [0, π] without the loss of accuracy acos has
        // near 0 and π.
        return std::atan2(std::fabs(Cross(u, v)), Dot(u, v));
    };
    return static_cast<float>(std::max({corner(a, b, c), corner(b, c, a), corner(c, a, b)}));
}

float DistPointSegment(float ax, float ay, float bx, float by, float px, float py) {
    return static_cast<float>(PointSegmentDistance({px, py}, {ax, ay}, {bx, by}));
}

int SegmentCross(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy,
                 float* px, float* py) {
    // Touching counts; the slack is relative so that the test means the same
    // for a plate measured in metres or in millimetres.
    constexpr double kRel = 1e-6;
    Pt a{ax, ay}, b{bx, by}, c{cx, cy}, d{dx, dy};
    // The scale is the largest distance among those measured from a and c, so tol follows the
    // data's units.
    double scale = std::max({Len(b - a), Len(d - c), Len(c - a), Len(d - a)});
    double tol = kRel * scale;
    Cut cut = SegmentSegment(a, b, c, d, tol);
    if (cut.n == 0) return 0;
    // A collinear overlap yields two points, but only the first is returned.
    if (px) *px = static_cast<float>(cut.p[0].x);
    if (py) *py = static_cast<float>(cut.p[0].y);
    return 1;
}

int PolygonEdgeStep(float ax, float ay, float bx, float by, float x, float y) {
    Pt a{ax, ay}, b{bx, by}, p{x, y};
    // The relative slack has a floor of 1e-12, so it stays positive for a point at the origin on
    // an edge of no length.
    double tol = 1e-6 * std::max({Len(b - a), std::fabs(double(x)), std::fabs(double(y)), 1e-6});
    // 2 means p lies on the edge.
    if (PointSegmentDistance(p, a, b) <= tol) return 2;
    // The edge counts only if it straddles p's horizontal line, with one end strictly above and
    // the other not. A horizontal edge therefore never counts, and a corner shared by two edges is
    // counted once.
    if ((a.y > p.y) == (b.y > p.y)) return 0;
    // The denominator is non-zero here because the previous test ruled out a.y == b.y; the result
    // 1 means the crossing lies strictly to the right of p.
    double xCross = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    return p.x < xCross ? 1 : 0;
}

}  // namespace kv::geom
