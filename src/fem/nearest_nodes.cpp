/*
 * Builds a grid index over node coordinates and answers nearest-node queries. The constructor
 * takes the bounding box of the finite nodes, picks a square cell size, then counting-sorts node
 * numbers into cells: first_ holds each cell's start in nodes_, and nodes are placed in rising
 * number order. nearest searches square rings of cells around the query's cell, keeping the
 * smallest distance, and stops once no cell outside the ring can be nearer. With no finite node,
 * cols_ stays 0 and every query returns -1.
 */
#include "fem/nearest_nodes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/geometry.h"

namespace {

bool Finite(float x, float y) { return std::isfinite(x) && std::isfinite(y); }

}  // namespace

NearestNodes::NearestNodes(const std::vector<float>& xs, const std::vector<float>& ys) : xs_(xs), ys_(ys) {
    const std::size_t n = std::min(xs.size(), ys.size());
    // A node off the number line is never nearest: it has no cell.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::size_t count = 0;
    for (std::size_t j = 0; j < n; ++j) {
        if (!Finite(xs[j], ys[j])) continue;
        if (count++ == 0) {
            minX = maxX = xs[j];
            minY = maxY = ys[j];
            continue;
        }
        minX = std::min<double>(minX, xs[j]), maxX = std::max<double>(maxX, xs[j]);
        minY = std::min<double>(minY, ys[j]), maxY = std::max<double>(maxY, ys[j]);
    }
    if (count == 0) return;
    // About two nodes a cell, and no more cells than nodes on a long thin mesh.
    const double w = maxX - minX, h = maxY - minY;
    // Worked case: w = 100, h = 10, 50 nodes gives sqrt(40) ≈ 6.32 against 4, so the cell is 6.32
    // and the grid is 16 by 2.
    cell_ = std::max(std::sqrt(w * h * 2.0 / double(count)), std::max(w, h) * 2.0 / double(count));
    // All nodes at one point make w and h zero, so the cell would be 0; the fallback then gives a
    // cell of 1 and a single-cell grid.
    if (!(cell_ > 0) || !std::isfinite(cell_)) cell_ = std::max({w, h, 1.0});
    x0_ = minX, y0_ = minY;
    cols_ = static_cast<int>(std::min(w / cell_, double(count))) + 1;
    rows_ = static_cast<int>(std::min(h / cell_, double(count))) + 1;
    // Counts go one slot late so that, after the prefix sum, first_[c] is cell c's start and
    // first_[c + 1] its end.
    first_.assign(std::size_t(cols_) * std::size_t(rows_) + 1, 0);
    std::vector<int> cellOf(n, -1);
    for (std::size_t j = 0; j < n; ++j) {
        if (!Finite(xs[j], ys[j])) continue;
        cellOf[j] = row(ys[j]) * cols_ + column(xs[j]);
        ++first_[std::size_t(cellOf[j]) + 1];
    }
    for (std::size_t c = 1; c < first_.size(); ++c) first_[c] += first_[c - 1];
    nodes_.resize(count);
    // Each cell's next free slot in nodes_, advanced as its nodes are placed.
    std::vector<int> next(first_.begin(), first_.end() - 1);
    for (std::size_t j = 0; j < n; ++j)
        if (cellOf[j] >= 0) nodes_[std::size_t(next[std::size_t(cellOf[j])]++)] = static_cast<int>(j);
}

int NearestNodes::column(double x) const {
    const double c = std::floor((x - x0_) / cell_);
    // Clamped, so a query outside the bounding box starts from the nearest edge cell.
    return c < 0 ? 0 : c >= cols_ ? cols_ - 1 : static_cast<int>(c);
}

int NearestNodes::row(double y) const {
    const double r = std::floor((y - y0_) / cell_);
    return r < 0 ? 0 : r >= rows_ ? rows_ - 1 : static_cast<int>(r);
}

int NearestNodes::nearest(float x, float y) const {
    // Nothing is at a finite distance from a point off the number line.
    if (cols_ == 0 || !Finite(x, y)) return -1;
    float best = 1.0e20f;
    int at = -1;
    auto search = [&](int cx, int cy) {
        const std::size_t c = std::size_t(cy) * std::size_t(cols_) + std::size_t(cx);
        for (int k = first_[c]; k < first_[c + 1]; ++k) {
            const int j = nodes_[std::size_t(k)];
            const float d = get_dist(x, y, xs_[std::size_t(j)], ys_[std::size_t(j)]);
            // Cells are visited in ring order, not node order, so a tie must go to the lower node
            // number explicitly.
            if (d < best || (d == best && j < at)) {
                best = d;
                at = j;
            }
        }
    };
    constexpr double kNone = std::numeric_limits<double>::infinity();
    // Room for the rounding of a cell's bounds and of the distance to a float.
    const double slack = 1e-6 * cell_ + 1e-12 * (std::fabs(x) + std::fabs(y) + std::fabs(x0_) + std::fabs(y0_));
    const int cx = column(x), cy = row(y);
    for (int r = 0;; ++r) {
        const int left = cx - r, right = cx + r, bottom = cy - r, top = cy + r;
        for (int ix = std::max(left, 0); ix <= std::min(right, cols_ - 1); ++ix) {
            if (bottom >= 0) search(ix, bottom);
            // At r = 0 the bottom and top rows are the same and are searched once.
            if (top < rows_ && top != bottom) search(ix, top);
        }
        for (int iy = std::max(bottom + 1, 0); iy <= std::min(top - 1, rows_ - 1); ++iy) {
            if (left >= 0) search(left, iy);
            if (right < cols_ && right != left) search(right, iy);
        }
        // The nearest that any cell outside the searched square can be.
        const double beyond = std::min({left > 0 ? x - (x0_ + left * cell_) : kNone,
                                        right < cols_ - 1 ? x0_ + (right + 1) * cell_ - x : kNone,
                                        bottom > 0 ? y - (y0_ + bottom * cell_) : kNone,
                                        top < rows_ - 1 ? y0_ + (top + 1) * cell_ - y : kNone});
        // No cell lies outside the square, so every node has been seen.
        if (beyond == kNone) return at;
        // The margin keeps a node that rounding makes look slightly farther from being skipped
        // when it is truly nearer or equally near.
        if (at >= 0 && beyond - slack > double(best) * (1.0 + 1e-5)) return at;
    }
}
