#pragma once
// Looking into the entities that the shelter drawings leave in a pen.
#include <cmath>
#include <string>
#include <vector>

#include "drawing/pen_sgtex.h"

namespace kv::test {

using kv::drawing::Entity;
using kv::drawing::EntityKind;

// A pen at 1:100, so that stored co-ordinates are the input millimetres and one
// paper millimetre (u) is 100.
struct Pen100 : CPenSGTEx {
    Pen100() { SetCurBiLi(100); }
};

inline std::vector<const Entity*> Of(const DXF& d, EntityKind kind) {
    std::vector<const Entity*> out;
    for (const Entity& e : d.Entities())
        if (e.kind == kind) out.push_back(&e);
    return out;
}

inline std::vector<const Entity*> OnLayer(const DXF& d, const std::string& layer) {
    std::vector<const Entity*> out;
    for (const Entity& e : d.Entities())
        if (e.layer == layer) out.push_back(&e);
    return out;
}

inline std::vector<std::string> TextsOn(const DXF& d, const std::string& prefix) {
    std::vector<std::string> out;
    for (const Entity* e : Of(d, EntityKind::Text))
        if (e->text.rfind(prefix, 0) == 0) out.push_back(e->text);
    return out;
}

inline const Entity* TextOf(const DXF& d, const std::string& text) {
    for (const Entity* e : Of(d, EntityKind::Text))
        if (e->text == text) return e;
    return nullptr;
}

inline bool Near(double a, double b, double tol = 0.5) { return std::fabs(a - b) <= tol; }

// Every co-ordinate of every entity is a number.
inline bool AllFinite(const DXF& d) {
    for (const Entity& e : d.Entities()) {
        for (double v : {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4, e.radius, e.startAngle, e.endAngle, e.height})
            if (!std::isfinite(v)) return false;
        for (const auto& v : e.vertices)
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.startWidth)) return false;
    }
    return true;
}

// A line (or two-point polyline) from (x1, y1) to (x2, y2), either way round.
inline bool HasSegment(const DXF& d, double x1, double y1, double x2, double y2, double tol = 0.5) {
    for (const Entity& e : d.Entities()) {
        double a[4];
        if (e.kind == EntityKind::Line) a[0] = e.x1, a[1] = e.y1, a[2] = e.x2, a[3] = e.y2;
        else if (e.kind == EntityKind::Polyline && e.vertices.size() == 2)
            a[0] = e.vertices[0].x, a[1] = e.vertices[0].y, a[2] = e.vertices[1].x, a[3] = e.vertices[1].y;
        else continue;
        if ((Near(a[0], x1, tol) && Near(a[1], y1, tol) && Near(a[2], x2, tol) && Near(a[3], y2, tol)) ||
            (Near(a[0], x2, tol) && Near(a[1], y2, tol) && Near(a[2], x1, tol) && Near(a[3], y1, tol)))
            return true;
    }
    return false;
}

// The element kind written with an entity's extended data (-1 without).
inline int ElementKind(const Entity& e) { return e.xdata.empty() ? -1 : std::stoi(e.xdata[0].value); }

}  // namespace kv::test
