#pragma once
// What the drawing tests of the section types look for in a memory drawing:
// entities by kind, texts by content and place, line ends, the mirror image of
// one side's lines and finite co-ordinates; and the drawing files of a run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "drawing/base_sgt.h"
#include "support/ezdxf_check.h"
#include "support/temp_folder.h"

namespace kv::test {

inline std::vector<const kv::drawing::Entity*> Of(const CBase_SGT& d, kv::drawing::EntityKind kind) {
    std::vector<const kv::drawing::Entity*> out;
    for (const kv::drawing::Entity& e : d.Entities())
        if (e.kind == kind) out.push_back(&e);
    return out;
}

inline std::vector<const kv::drawing::Entity*> Texts(const CBase_SGT& d, const std::string& text) {
    std::vector<const kv::drawing::Entity*> out;
    for (const kv::drawing::Entity* e : Of(d, kv::drawing::EntityKind::Text))
        if (e->text == text) out.push_back(e);
    return out;
}

inline std::string F(const char* format, double value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A text `text` stands at (x, y) turned by `rotation` degrees.
inline bool HasText(const CBase_SGT& d, const std::string& text, double x, double y, double rotation,
                    double tol = 0.01) {
    for (const kv::drawing::Entity* e : Texts(d, text))
        if (std::fabs(e->x1 - x) < tol && std::fabs(e->y1 - y) < tol &&
            std::fabs(std::remainder(e->rotation - rotation, 360.0)) < 1e-3)
            return true;
    return false;
}

// How many lines start or end at (x, y).
inline int LineEnds(const CBase_SGT& d, double x, double y, double tol = 1e-3) {
    int count = 0;
    for (const kv::drawing::Entity* e : Of(d, kv::drawing::EntityKind::Line))
        count += (std::fabs(e->x2 - x) < tol && std::fabs(e->y2 - y) < tol) ||
                 (std::fabs(e->x1 - x) < tol && std::fabs(e->y1 - y) < tol);
    return count;
}

struct Line {
    double x1, y1, x2, y2;
};

// The drawing's lines, mirrored about the axis x = 0 when asked.
inline std::vector<Line> Lines(const CBase_SGT& d, bool mirrored = false) {
    std::vector<Line> out;
    const double m = mirrored ? -1 : 1;
    for (const kv::drawing::Entity* e : Of(d, kv::drawing::EntityKind::Line))
        out.push_back({m * e->x1, e->y1, m * e->x2, e->y2});
    return out;
}

// Every line of `a` has its twin in `b` and the counts agree.
inline void ExpectSameLines(const std::vector<Line>& a, const std::vector<Line>& b, const std::string& what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    ASSERT_FALSE(a.empty()) << what;
    std::vector<bool> used(b.size(), false);
    for (const Line& l : a) {
        bool found = false;
        for (std::size_t j = 0; j < b.size() && !found; ++j) {
            const Line& o = b[j];
            if (!used[j] && std::fabs(l.x1 - o.x1) < 1e-3 && std::fabs(l.y1 - o.y1) < 1e-3 &&
                std::fabs(l.x2 - o.x2) < 1e-3 && std::fabs(l.y2 - o.y2) < 1e-3)
                used[j] = found = true;
        }
        EXPECT_TRUE(found) << what << ": " << l.x1 << "," << l.y1 << " - " << l.x2 << "," << l.y2;
    }
}

// The ends of the drawing's lines.
inline std::vector<std::pair<double, double>> LinePoints(const CBase_SGT& d) {
    std::vector<std::pair<double, double>> out;
    for (const Line& l : Lines(d)) {
        out.emplace_back(l.x1, l.y1);
        out.emplace_back(l.x2, l.y2);
    }
    return out;
}

// Every line end of `part` is a line end of `whole`, within `tol`.
inline void ExpectPointsAmong(const CBase_SGT& part, const CBase_SGT& whole, double tol, const std::string& what) {
    const auto inWhole = LinePoints(whole), inPart = LinePoints(part);
    ASSERT_FALSE(inPart.empty()) << what;
    for (const auto& [x, y] : inPart) {
        bool found = false;
        for (const auto& [xw, yw] : inWhole) found = found || (std::fabs(x - xw) < tol && std::fabs(y - yw) < tol);
        EXPECT_TRUE(found) << what << ": " << x << ", " << y;
    }
}

// No co-ordinate, radius or angle of any entity is infinite or no number.
inline bool AllFinite(const CBase_SGT& d) {
    for (const kv::drawing::Entity& e : d.Entities()) {
        for (double v : {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4, e.radius, e.startAngle, e.endAngle})
            if (!std::isfinite(v)) return false;
        for (const auto& v : e.vertices)
            if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
    }
    return true;
}

// Drawing file k of the item stem `stem` (1 the sketch ... 11 the construction drawing).
inline std::string DrawingName(const std::string& stem, int k) {
    char name[32];
    std::snprintf(name, sizeof name, "_CHENQI_jt_%02d.dxf", k);
    return stem + name;
}

// The drawings a run saved in `folder`: the result sheet, the deformation and
// the seven diagrams (names 2 to 10) read back with entities and finite
// co-ordinates and pass the outside reader where `python` has it; the sketch (1)
// and the construction drawing (11) are not the run's to write.
inline void ExpectRunDrawings(const TempFolder& folder, const std::string& stem, const std::string& python,
                              const std::string& what) {
    for (int k = 1; k <= 11; ++k) {
        const std::string name = DrawingName(stem, k);
        if (k == 1 || k == 11) {
            EXPECT_FALSE(folder.Exists(name)) << what << " " << name;
            continue;
        }
        ASSERT_TRUE(folder.Exists(name)) << what << " " << name;
        CBase_SGT back;
        EXPECT_NE(back.Read_FileDxf_To_Mem((folder / name).c_str()), 0) << what << " " << name;
        EXPECT_FALSE(back.Entities().empty()) << what << " " << name;
        EXPECT_TRUE(AllFinite(back)) << what << " " << name;
        if (!python.empty()) {
            EXPECT_TRUE(EzdxfRecoverPasses(python, folder / name)) << what << " " << name;
        }
    }
}

}  // namespace kv::test
