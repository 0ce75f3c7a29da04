#pragma once
// Results held against kept ones, for the tests that make sure a faster road
// gives the very bytes the slower one gave: the kept file itself where it is
// small, or a table of sizes and checksums where the results are large.
// KV_WRITE_GOLDEN=1 writes the kept results again from what the test computes;
// KV_GOLDEN_DUMP=<folder> writes what it computes there, to compare by hand.
#include "drawing/dxf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kv::test {

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// One line per entity, every field that the reader keeps, numbers to the last
// digit a double holds.
inline std::string EntityList(const DXF& drawing) {
    std::string out;
    char buf[128];
    auto num = [&](double v) {
        std::snprintf(buf, sizeof buf, " %.17g", v);
        out += buf;
    };
    for (const kv::drawing::Entity& e : drawing.Entities()) {
        out += std::to_string(static_cast<int>(e.kind)) + " " + e.layer.str() + " " + std::to_string(e.color) + " [" +
               e.linetype.str() + "]";
        for (double v : {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4, e.radius, e.startAngle, e.endAngle, e.height,
                         e.rotation, e.widthFactor})
            num(v);
        for (const kv::drawing::Vertex& v : e.vertices)
            for (double c : {v.x, v.y, v.startWidth, v.endWidth, v.bulge}) num(c);
        out += e.closed ? " closed" : "";
        out += " [" + e.text + "] " + e.style.str() + " " + std::to_string(e.hAlign) + " " + std::to_string(e.vAlign) + " " +
               e.xdataApp.str();
        for (const kv::drawing::XDataItem& x : e.xdata) out += " " + std::to_string(x.code) + ":" + x.value;
        out += "\n";
    }
    return out;
}

inline void DumpResult(const std::string& name, const std::string& now) {
    if (const char* dump = std::getenv("KV_GOLDEN_DUMP")) std::ofstream(std::string(dump) + "/" + name, std::ios::binary) << now;
}

// The kept file `keptPath` against `now`; with KV_WRITE_GOLDEN set, `now` is
// written as it.
inline void ExpectKept(const std::string& keptPath, const std::string& now) {
    if (std::getenv("KV_WRITE_GOLDEN")) {
        std::ofstream(keptPath, std::ios::binary) << now;
        return;
    }
    DumpResult(keptPath.substr(keptPath.find_last_of('/') + 1), now);
    const std::string kept = ReadBytes(keptPath);
    ASSERT_FALSE(kept.empty()) << keptPath << " is not kept";
    if (kept == now) return;
    // The first line that differs says more than two long strings.
    std::istringstream a(kept), b(now);
    std::string la, lb;
    int line = 1;
    while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++line;
    ADD_FAILURE() << keptPath << " differs from the kept one at line " << line << ":\n kept: " << la
                  << "\n  now: " << lb;
}

// 64-bit FNV-1a: enough to tell two results apart, and written out in full here
// so that the kept table never depends on a library's choice.
inline std::uint64_t Fnv1a(const std::string& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

inline std::string ChecksumLine(const std::string& name, const std::string& bytes) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " %zu %016llx", bytes.size(), static_cast<unsigned long long>(Fnv1a(bytes)));
    return name + buf;
}

// Named results against the table kept in `tablePath`, a line "name size
// checksum" each, in the order given.
inline void ExpectKeptChecksums(const std::string& tablePath,
                                const std::vector<std::pair<std::string, std::string>>& results) {
    std::string table;
    for (const auto& [name, bytes] : results) {
        table += ChecksumLine(name, bytes) + "\n";
        DumpResult(name, bytes);
    }
    if (std::getenv("KV_WRITE_GOLDEN")) {
        std::ofstream(tablePath, std::ios::binary) << table;
        return;
    }
    std::map<std::string, std::string> kept;
    std::istringstream in(ReadBytes(tablePath));
    for (std::string line; std::getline(in, line);)
        if (auto blank = line.find(' '); blank != std::string::npos) kept[line.substr(0, blank)] = line;
    ASSERT_FALSE(kept.empty()) << tablePath << " is not kept";
    for (const auto& [name, bytes] : results) {
        const std::string now = ChecksumLine(name, bytes);
        EXPECT_EQ(kept[name], now) << name << " differs from the kept one (KV_GOLDEN_DUMP=<folder> writes it out)";
    }
}

}  // namespace kv::test
