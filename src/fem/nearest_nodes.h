#pragma once
// Nearest mesh nodes of many points without a scan of every node per point: the
// nodes are sorted into square cells, and a point's search widens ring by ring
// from its cell until no unsearched cell can hold a nearer node. The answer is
// nearest_node's: the distance measured the same way, the first of equally near
// nodes, -1 where nearest_node finds none.
#include <vector>

class NearestNodes {
public:
    // The node coordinates must outlive the index and stay unchanged.
    NearestNodes(const std::vector<float>& xs, const std::vector<float>& ys);

    int nearest(float x, float y) const;

private:
    const std::vector<float>& xs_;
    const std::vector<float>& ys_;
    double x0_ = 0, y0_ = 0, cell_ = 1;
    int cols_ = 0, rows_ = 0;
    std::vector<int> first_;  // per cell, where its nodes start in nodes_ (one more at the end)
    std::vector<int> nodes_;  // node numbers cell by cell, each cell's in rising order

    int column(double x) const;
    int row(double y) const;
};
