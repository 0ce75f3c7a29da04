/*
 * Triangulates polygon chains into a YXY_NET. LiteralMeshPolygon takes a closed chain of points:
 * regions of kind -3 or -4 are fanned from the centroid, linked side to side, or given inner
 * points and triangulated by LiteralFormNet. Any other kind is cut at the offset
 * LiteralSplitOffset scores best, and both halves are meshed in turn. LiteralFormNet grows
 * triangles from the boundary edges, building each open edge onto the nearest point on its inner
 * side, then swaps diagonals to lower obtuse angles. Every step stops once JS_ERROR_CODE is set,
 * and trial cuts restore net.point_num so their added points are dropped.
 */
#include "fem/mesh_literal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "base/error.h"
#include "base/geometry.h"

namespace kv::test {

namespace {

// A front triangle. t holds point indices in order, and closed[e] flags the edge from t[e] to
// t[(e+1)%3] once it may no longer be built on. That happens when another triangle shares the
// edge, when it lies on the boundary, or when it has been taken from the front.
struct Node {
    int t[3];
    int closed[3];
};

bool SameEdge(int a, int b, int u, int v) { return (a == u && b == v) || (a == v && b == u); }

// p holds n points, of which the first nb, in order, form the closed boundary. list only grows by
// appending, so LiteralFormNet's cursor can move forward over it.
struct LiteralFront {
    const net_point* p;
    int n, nb;
    std::vector<Node> list;

    // Boundary edges are i→i+1 and the wrap from nb-1 to 0, matched either way round.
    bool IsBoundaryEdge(int a, int b) const {
        for (int i = 0; i + 1 < nb; ++i)
            if (SameEdge(a, b, i, i + 1)) return true;
        return nb > 0 && SameEdge(a, b, nb - 1, 0);
    }
    // An edge counts as free until some triangle has it closed; an open copy does not block it.
    bool EdgeFree(int a, int b) const {
        for (const Node& t : list)
            for (int e = 0; e < 3; ++e)
                if (t.closed[e] && SameEdge(a, b, t.t[e], t.t[(e + 1) % 3])) return false;
        return true;
    }
    // Segments that share an endpoint with a–b are skipped, so touching at a or b is not a
    // crossing. No crossing point is collected.
    bool EdgeCross(int a, int b) const {
        auto test = [&](int u, int v) {
            if (u == a || u == b || v == a || v == b) return false;
            return segment_cross_point(p[a], p[b], p[u], p[v], static_cast<POINT_2D*>(nullptr)) != 0;
        };
        for (const Node& t : list)
            for (int e = 0; e < 3; ++e)
                if (test(t.t[e], t.t[(e + 1) % 3])) return true;
        for (int i = 0; i + 1 < nb; ++i)
            if (test(i, i + 1)) return true;
        return nb > 0 && test(nb - 1, 0);
    }
    // A candidate must give det3_point_2d(a, i, b) of at least 1e-5, which also excludes a and b.
    // The smallest sum of distances to a and b wins, ties go to the lower index, and -1 means
    // none. For a = (0,0), b = (2,0), the point (1,1) scores 2.83 and (1,2) scores 4.47.
    int Best(int a, int b, bool rules, bool crossing) const {
        float best = 1.0e10f;
        int at = -1;
        for (int i = 0; i < n; ++i) {
            if (det3_point_2d(p[a], p[i], p[b]) < 0.00001f) continue;
            if (rules && (!EdgeFree(a, i) || !EdgeFree(i, b))) continue;
            if (crossing && (EdgeCross(a, i) || EdgeCross(i, b))) continue;
            float d = get_dist_point_2d(p[a], p[i]) + get_dist_point_2d(p[b], p[i]);
            if (d < best) {
                best = d;
                at = i;
            }
        }
        return at;
    }
    // The first search skips the costly crossing test. Only if the point it finds gives a new edge
    // that crosses something is the search repeated with crossing points excluded.
    int BestPoint(int a, int b) const {
        int i = Best(a, b, true, false);
        if (i >= 0 && !EdgeCross(a, i) && !EdgeCross(i, b)) return i;
        return Best(a, b, true, true);
    }
    // Edge 2 (b→a) is the front edge the triangle was built on and closes at once. Edges 0 and 1
    // close when they match an edge of an earlier triangle, which is closed as well, or a boundary
    // edge. Otherwise they stay open for the front.
    void Close() {
        Node& T = list.back();
        T.closed[0] = T.closed[1] = 0;
        T.closed[2] = 1;
        for (int e = 0; e < 2; ++e) {
            int u = T.t[e], v = T.t[e + 1];
            for (std::size_t k = 0; k + 1 < list.size(); ++k) {
                for (int f = 0; f < 3; ++f) {
                    if (SameEdge(u, v, list[k].t[f], list[k].t[(f + 1) % 3])) {
                        list[k].closed[f] = 1;
                        T.closed[e] = 1;
                    }
                }
            }
            if (IsBoundaryEdge(u, v)) T.closed[e] = 1;
        }
    }
    void Add(int a, int point, int b) {
        list.push_back(Node{{a, point, b}, {0, 0, 0}});
        Close();
    }
    // For each triangle whose largest angle m exceeds π/2, a is the vertex at that angle and b, c
    // follow it. The neighbour is the first triangle that holds c then b in its own order, with a
    // third vertex d ≠ a. Edge b–c is swapped for a–d only if both new triangles have a largest
    // angle below m; the closed flags are left as they were.
    void Improve() {
        for (Node& T : list) {
            float ang[3];
            tri_angles(p[T.t[0]], p[T.t[1]], p[T.t[2]], ang);
            float m = ang[0];
            if (ang[1] > m) m = ang[1];
            if (ang[2] > m) m = ang[2];
            if (m <= 1.5707963705062866) continue;
            int a = 0, b = 0, c = 0;
            // When two angles tie for the largest, the last one found decides a, b and c.
            for (int k = 0; k < 3; ++k)
                if (m == ang[k]) a = T.t[k], b = T.t[(k + 1) % 3], c = T.t[(k + 2) % 3];
            Node* N = nullptr;
            int d = -1;
            for (Node& cand : list) {
                for (int e = 0; e < 3 && !N; ++e) {
                    if (cand.t[e] == c && cand.t[(e + 1) % 3] == b && cand.t[(e + 2) % 3] != a) {
                        N = &cand;
                        d = cand.t[(e + 2) % 3];
                    }
                }
                if (N) break;
            }
            if (!N) continue;
            float r = max_angle_of_tri(p[a], p[d], p[c]);
            float t = max_angle_of_tri(p[a], p[b], p[d]);
            if (std::max(r, t) < m) {
                T.t[0] = a, T.t[1] = d, T.t[2] = c;
                N->t[0] = a, N->t[1] = b, N->t[2] = d;
            }
        }
    }
};

}  // namespace

// Returns the triangles built so far even on failure, with *failed set. Fewer than two points, or
// no valid point for edge 1→0, fails at once.
std::vector<Tri> LiteralFormNet(int n, const net_point* pts, int nb, bool* failed) {
    LiteralFront f{pts, n, nb, {}};
    *failed = false;
    int first = n >= 2 ? f.Best(1, 0, false, false) : -1;
    if (first < 0) {
        *failed = true;
        return {};
    }
    // The first triangle is (1, first, 0), so its edge 2 runs 0→1 along the boundary.
    f.Add(1, first, 0);
    // The remaining boundary edges, (2,1), (3,2) and so on up to (0, nb-1), are each built on
    // unless an earlier triangle has already closed them.
    for (int i = 1; i <= nb - 1 && !*failed; ++i) {
        int a = (i + 1) % nb, b = i;
        if (!f.EdgeFree(a, b)) continue;
        int t1 = f.BestPoint(a, b);
        if (t1 < 0)
            *failed = true;
        else
            f.Add(a, t1, b);
    }
    // Open edges are then taken in the order their triangles were added. cursor passes triangles
    // that have no open edge left, and since edges never reopen it never has to go back.
    std::size_t cursor = 0;
    while (!*failed) {
        int a = -1, b = -1;
        while (cursor < f.list.size() && a < 0) {
            Node& t = f.list[cursor];
            for (int e = 0; e < 3 && a < 0; ++e) {
                // The edge is closed before its triangle is added, so it is built on only once.
                if (!t.closed[e]) {
                    a = t.t[e];
                    b = t.t[(e + 1) % 3];
                    t.closed[e] = 1;
                }
            }
            if (a < 0) ++cursor;
        }
        // No open edge remains, so the angle improvement runs; it runs only when no failure
        // occurred.
        if (a < 0) {
            f.Improve();
            break;
        }
        int t1 = f.BestPoint(a, b);
        if (t1 < 0)
            *failed = true;
        else
            f.Add(a, t1, b);
    }
    std::vector<Tri> out;
    for (const Node& t : f.list) out.push_back({t.t[0], t.t[1], t.t[2]});
    return out;
}

// Points are grouped into strips along u (x when alongX, else y), each divideLength / 3 wide from
// the smallest u remaining. Each strip is moved to the front of the rest and selection-sorted by
// v. With divideLength 3 and u values 0.2, 0.9, 1.5, 3.0, the strips are {0.2, 0.9}, then {1.5},
// then {3.0}.
void LiteralStripSort(net_point* pts, int count, float divideLength, bool alongX) {
    auto u = [&](int k) { return alongX ? pts[k].x : pts[k].y; };
    auto v = [&](int k) { return alongX ? pts[k].y : pts[k].x; };
    const float w = divideLength / 3;
    int b = 0;
    while (b < count) {
        float smallest = 1.0e10f;
        for (int k = b; k < count; ++k)
            if (u(k) < smallest) smallest = u(k);
        const float limit = smallest + w;
        int i = b;
        for (int k = b; k < count; ++k) {
            if (u(k) < limit) {
                std::swap(pts[k], pts[i]);
                ++i;
            }
        }
        for (int l = b; l < i; ++l) {
            int at = l;
            for (int k = l; k < i; ++k)
                if (v(k) < v(at)) at = k;
            std::swap(pts[at], pts[l]);
        }
        b = i;
    }
}

// The start s is the corner with the largest angle: the first one on ties, and 0 when no point is
// a corner. Each offset c from 0 to n - 2 is scored on a trial cut. klass is 1 plus the number of
// halves with a positive kind, or 1000 when a half has |kind| ≤ 2 or the angles at s and e fail to
// add back within 0.001. lo and hi are the least and greatest of the four angles at the cut ends.
int LiteralSplitOffset(YXY_NET& net, const net_chain& chain, const float* angles, int* start) {
    const int n = static_cast<int>(chain.size());
    int s = 0;
    float largest = -100;
    for (int i = 0; i < n; ++i)
        if (net.is_corner(i, angles) && angles[i] > largest) largest = angles[i], s = i;
    *start = s;
    std::vector<int> klass(n - 1), imbalance(n - 1);
    std::vector<float> lo(n - 1), hi(n - 1);
    for (int c = 0; c <= n - 2; ++c) {
        // cut_chain may add points to net. Restoring point_num after each trial drops them, so
        // only the final cut in LiteralMeshPolygon keeps its points.
        const int mark = net.point_num;
        net_chain p1, p2;
        int e = 0;
        net.cut_chain(chain, s, c, &p1, &p2, &e);
        net.point_num = mark;
        std::vector<float> a1 = net.corner_angles(static_cast<int>(p1.size()), p1.data());
        std::vector<float> a2 = net.corner_angles(static_cast<int>(p2.size()), p2.data());
        int k1 = net.polygon_kind(static_cast<int>(p1.size()), a1.data());
        int k2 = net.polygon_kind(static_cast<int>(p2.size()), a2.data());
        // run1 is how many chain steps e lies past s, with wrapping: n = 8, s = 6, e = 2 gives 4.
        // The angles at s and e are read at positions 0 and run1 in p1, and at n - run1 and 0 in
        // p2.
        int run1 = ((e - s) % n + n) % n;
        float a1s = a1[0], a1e = a1[run1];
        float a2e = a2[0], a2s = a2[n - run1];
        klass[c] = 1 + (k1 > 0) + (k2 > 0);
        if (std::abs(k1) <= 2 || std::abs(k2) <= 2) klass[c] = 1000;
        if (std::fabs(a1s + a2s - angles[s]) > 0.001f || std::fabs(a1e + a2e - angles[e]) > 0.001f)
            klass[c] = 1000;
        lo[c] = 400;
        hi[c] = -400;
        for (float a : {a1s, a1e, a2e, a2s}) {
            if (a < lo[c]) lo[c] = a;
            if (a > hi[c]) hi[c] = a;
        }
        imbalance[c] = std::abs(std::abs(k1) - std::abs(k2));
    }
    // The lowest klass wins, then the largest lo, then the smallest hi, then the smallest
    // imbalance, and on a full tie the first offset. bestClass starts at 10, so when every offset
    // scored 1000 none matches and 0 is returned.
    int bestClass = 10;
    for (int c = 0; c <= n - 2; ++c)
        if (klass[c] < bestClass) bestClass = klass[c];
    float bestLo = -1.0e30f;
    for (int c = 0; c <= n - 2; ++c)
        if (klass[c] == bestClass && lo[c] > bestLo) bestLo = lo[c];
    float bestHi = 1.0e30f;
    for (int c = 0; c <= n - 2; ++c)
        if (klass[c] == bestClass && lo[c] == bestLo && hi[c] < bestHi) bestHi = hi[c];
    int bestImb = 1 << 30;
    for (int c = 0; c <= n - 2; ++c)
        if (klass[c] == bestClass && lo[c] == bestLo && hi[c] == bestHi && imbalance[c] < bestImb)
            bestImb = imbalance[c];
    for (int c = 0; c <= n - 2; ++c)
        if (klass[c] == bestClass && lo[c] == bestLo && hi[c] == bestHi && imbalance[c] == bestImb) return c;
    return 0;
}

namespace {

// The first nb points, the chain's own, are the boundary, since the added points were appended
// after them. Triangles are written by each point's index in net, including those built before a
// failure, and the failure is reported afterwards.
void WriteFront(YXY_NET& net, const net_chain& pts, int nb) {
    bool failed = false;
    std::vector<Tri> tris = LiteralFormNet(static_cast<int>(pts.size()), pts.data(), nb, &failed);
    for (const Tri& t : tris) net.write_tri(pts[t[0]].index, pts[t[1]].index, pts[t[2]].index);
    if (failed) tell_error(kv::err::kFailure, "Can't find point can spread!");
}

// Inner points of a triangle and of a quadrilateral, each tried against every
// point so far by the plain scan (YXY_NET::point_rejected).
net_chain TriAddPoint(YXY_NET& net, int m, const net_chain& chain, const float cx[3], const float cy[3]) {
    net_chain pts(chain);
    const int n = static_cast<int>(chain.size());
    const int M = m + 1;
    // When region_leaves_corners holds, the inner points come from even_lattice instead of the
    // corner-weighted grid.
    if (region_leaves_corners(chain, cx, cy, net.divide_length)) {
        for (const auto& [x, y] : even_lattice(chain, net.divide_length)) {
            if (net.point_rejected(static_cast<int>(pts.size()), n, pts.data(), x, y)) continue;
            net.add_point(x, y);
            if (JS_ERROR_CODE) return pts;
            pts.push_back(net.points[net.point_num - 1]);
        }
        return pts;
    }
    // The points lie on a grid of weights j, k, l over M = m + 1, each weight at least 1. For m =
    // 3, M = 4 gives (1,1,2), (1,2,1) and (2,1,1) over 4, while (2,2,0) is skipped.
    for (int j = 1; j <= m - 1; ++j)
        for (int k = 1; k <= m - 1; ++k) {
            int l = M - j - k;
            if (l < 1) continue;
            float x = (j * cx[0] + k * cx[1] + l * cx[2]) / M;
            float y = (j * cy[0] + k * cy[1] + l * cy[2]) / M;
            // Each candidate is tested against every point gathered so far, the first n of them
            // from the chain.
            if (net.point_rejected(static_cast<int>(pts.size()), n, pts.data(), x, y)) continue;
            net.add_point(x, y);
            if (JS_ERROR_CODE) return pts;
            pts.push_back(net.points[net.point_num - 1]);
        }
    return pts;
}

net_chain QuarAddPoint(YXY_NET& net, int m, int k, const net_chain& chain, const float cx[4], const float cy[4]) {
    net_chain pts(chain);
    const int n = static_cast<int>(chain.size());
    for (int j = 1; j <= m; ++j)
        for (int i = 1; i <= k; ++i) {
            // xi and eta take m and k even steps inside (-1, 1), and w0 to w3 are bilinear
            // weights, w0 belonging to corner 0 at (+1, +1). With m = k = 1 the single point is
            // the centre, each weight 1/4.
            float xi = 2.0f * j / (m + 1) - 1, eta = 2.0f * i / (k + 1) - 1;
            float w0 = (1 + xi) * (1 + eta) / 4, w1 = (1 - xi) * (1 + eta) / 4;
            float w2 = (1 - xi) * (1 - eta) / 4, w3 = (1 + xi) * (1 - eta) / 4;
            float x = w0 * cx[0] + w1 * cx[1] + w2 * cx[2] + w3 * cx[3];
            float y = w0 * cy[0] + w1 * cy[1] + w2 * cy[2] + w3 * cy[3];
            if (net.point_rejected(static_cast<int>(pts.size()), n, pts.data(), x, y)) continue;
            net.add_point(x, y);
            if (JS_ERROR_CODE) return pts;
            pts.push_back(net.points[net.point_num - 1]);
        }
    return pts;
}

std::vector<int> CornerList(YXY_NET& net, const net_chain& chain, const float* angles) {
    std::vector<int> c;
    for (int i = 0; i < static_cast<int>(chain.size()); ++i)
        if (net.is_corner(i, angles)) c.push_back(i);
    return c;
}

}  // namespace

// Does nothing once JS_ERROR_CODE is set, so an error in the first half also skips the second
// half.
void LiteralMeshPolygon(YXY_NET& net, net_chain chain) {
    if (JS_ERROR_CODE) return;
    const int n = static_cast<int>(chain.size());
    std::vector<float> angles = net.corner_angles(n, chain.data());
    int kind = net.polygon_kind(n, angles.data());
    if (std::abs(kind) <= 2) {
        tell_error(kv::err::kFailure, "构网程序发现多边形边数 <= 2 !");
        return;
    }
    if (kind == -3 || kind == -4) {
        std::vector<int> c = CornerList(net, chain, angles.data());
        const int k = static_cast<int>(c.size());
        std::vector<int> side(k);
        // side[i] counts the chain points strictly between corner i and the next, with the last
        // side wrapping by n. Corners 0, 2, 4, 6 of an 8-point chain give sides 1, 1, 1, 1.
        for (int i = 0; i < k; ++i) side[i] = (i + 1 < k ? c[i + 1] : c[0] + n) - c[i] - 1;
        float cx[4], cy[4];
        for (int i = 0; i < k; ++i) cx[i] = chain[c[i]].x, cy[i] = chain[c[i]].y;
        float x = 0, y = 0;
        centroid_poli(k, cx, cy, &x, &y);
        ++net.center_num;
        // A triangle with fewer than 6 side points is fanned from the centroid. Otherwise it gets
        // inner points with m = sum / 3; sides 2, 2, 3 give m = 2.
        if (k == 3) {
            int sum = side[0] + side[1] + side[2];
            if (sum < 6) return net.fan_net(chain, x, y);
            net_chain pts = TriAddPoint(net, sum / 3, chain, cx, cy);
            return WriteFront(net, pts, n);
        }
        // Equal opposite sides are linked side to side, unless all are empty. Unequal sides whose
        // opposite sums are both below 2 are fanned; the rest get a grid of half each opposite
        // sum, so sides 1, 2, 1, 3 give 1 × 2.
        if (side[0] == side[2] && side[1] == side[3]) {
            if (side[0] == 0 && side[1] == 0) return net.fan_net(chain, x, y);
            return net.quar_net_two_side_link(chain, side[0], side[1], c[0]);
        }
        if (side[0] + side[2] < 2 && side[1] + side[3] < 2) return net.fan_net(chain, x, y);
        net_chain pts = QuarAddPoint(net, (side[0] + side[2]) / 2, (side[1] + side[3]) / 2, chain, cx, cy);
        return WriteFront(net, pts, n);
    }
    // Regions of any other kind, including positive kinds, are cut at the chosen offset, and the
    // halves are meshed in turn, p1 first.
    int s = 0;
    int offset = LiteralSplitOffset(net, chain, angles.data(), &s);
    net_chain p1, p2;
    net.cut_chain(chain, s, offset, &p1, &p2, nullptr);
    LiteralMeshPolygon(net, std::move(p1));
    LiteralMeshPolygon(net, std::move(p2));
}

}  // namespace kv::test
