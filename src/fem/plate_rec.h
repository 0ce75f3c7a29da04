#pragma once
// A plate of the model: its values and its boundary, a chain of edges, each a list
// of 1-based beam numbers. After the input reader has oriented the boundary a
// beam number is negative where the chain runs through the beam from its end
// node to its start node.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

struct plate_edge {
    std::int32_t num = 0;           // beams on the edge
    std::vector<std::int32_t> beam;  // signed 1-based beam numbers

    // Text form: the count and the beam numbers on one line (line `line_number`
    // of the file, named in what is told of it), comma-separated.
    int read_line(const std::string& line, int line_number);
    // Binary form: int32 count, then the numbers.
    int read(std::FILE* f);
    int write(std::FILE* f) const;
};

struct plate_rec {
    std::int32_t value0 = 0;  // carried, not used
    std::int32_t thick = 0;   // mm
    float bg = 0;             // elevation of the underside, m
    float angle = 0;          // angle of the moment axes, degrees
    std::int32_t edge_num = 0;
    std::vector<plate_edge> edges;

    // Text form: "running number,value 0,thickness,elevation,angle,edge count"
    // then one line per edge (plate_edge::read_line). Scans the first; the
    // reader echoes it.
    void read_head(std::string_view line);
    // Binary form: the five values, then the edges.
    int read(std::FILE* f);
    int write(std::FILE* f) const;
};
