/*
 * Implements the drawing pens: a fixed table of layer kinds, CPenJT's drawing scale and the
 * tagging of entities with extended data, and CPenSGT's primitives with line types plus its
 * structural symbols. A CPenSGT line, polyline, arc or circle call works in nested steps. EnvGuard
 * first pushes an environment if a layer or colour is given, then the call pushes a second one for
 * the line type. It then draws a widened polyline for LT_THICK or the plain base primitive, and
 * pops in reverse order. Sizes come from GetAbsLength as paper millimetres, so symbols keep their
 * printed size whatever the scale.
 */
#include "drawing/pen.h"

#include <cmath>
#include <cstring>

#include "drawing/geom.h"

using namespace kv::drawing;

namespace {
// Application name under which Emit attaches the element type and count.
constexpr const char* kTuSuApp = "KV_TUSU";
double rad(double d) { return d * kPi / 180.0; }

// Scoped override of layer and colour. It pushes an environment only when at least one of them is
// given, so the destructor's Pop_ENV always matches a push. With both null, nothing is pushed or
// popped.
struct EnvGuard {
    CBase_SGT& pen;
    bool active;
    EnvGuard(CBase_SGT& p, const char* layer, const char* color) : pen(p), active(layer || color) {
        if (!active) return;
        pen.Push_ENV();
        if (layer) pen.SetCurLayer(layer);
        if (color) pen.SetCurColor(color);
    }
    ~EnvGuard() {
        if (active) pen.Pop_ENV();
    }
};
}  // namespace

// ------------------------------------------------------------ CLayerManager

CLayerManager::CLayerManager()
    : defs_{
          {1, "AXIS", 1, "CENTER"},     {2, "WALL", 7, "CONTINUOUS"},
          {8, "SKETCH", 7, "CONTINUOUS"}, {10, "DIM", 3, "CONTINUOUS"},
          {11, "TEXT", 7, "CONTINUOUS"},  {20, "STEEL-1", 2, "CONTINUOUS"},
          {21, "STEEL-2", 1, "CONTINUOUS"}, {23, "RESULT", 4, "CONTINUOUS"},
          {30, "LOAD", 1, "CONTINUOUS"},  {31, "SYMBOL", 5, "CONTINUOUS"},
      } {}

// Linear search that returns the first definition of that kind, or null. The pointer points into
// defs_, so SetLayers invalidates it.
const CLayerManager::LayerDef* CLayerManager::Find(int kind) const {
    for (const auto& d : defs_)
        if (d.kind == kind) return &d;
    return nullptr;
}

// Steel type 2 maps to kind 21 and any other type to kind 20; name2 and name3 are ignored. The
// size includes the terminator, so "STEEL-1" needs 8 bytes; with size 7 it returns 0 and leaves
// name untouched.
int CLayerManager::GetSteelLyr(int steelType, char* name, int size, char*, char*) const {
    const LayerDef* d = Find(steelType == 2 ? 21 : 20);
    if (!d || !name || size <= 0 || d->name.size() + 1 > static_cast<std::size_t>(size)) return 0;
    std::memcpy(name, d->name.c_str(), d->name.size() + 1);
    return 1;
}

// Kind 10 is the dimension layer; "DIM" needs a buffer of at least 4 bytes.
int CLayerManager::GetDimLyr(char* name, int size) const {
    const LayerDef* d = Find(10);
    if (!d || !name || size <= 0 || d->name.size() + 1 > static_cast<std::size_t>(size)) return 0;
    std::memcpy(name, d->name.c_str(), d->name.size() + 1);
    return 1;
}

// ------------------------------------------------------------ CPenJT

CPenJT::CPenJT() { SetCurBiLi(100); }

void CPenJT::SetCurBiLi(float scale, bool) {
    // The negated comparison also rejects NaN, so any non-positive or non-finite scale leaves the
    // pen unchanged. The second parameter is ignored.
    if (!(scale > 0) || !std::isfinite(scale)) return;
    SetBiLiChi(scale);
    // The factor is relative to 1:100, e.g. scale 50 gives 2 and the constructor's 100 gives 1.
    factor_ = 100.0 / scale;
}

// A depth counter lets brackets nest; tagging stays on until the outermost End.
void CPenJT::BeginAddExtDataTuSu() { ++m_nTuSuDepth; }
void CPenJT::EndAddExtDataTuSu() {
    // An unmatched End at depth 0 is ignored, so the depth never goes negative.
    if (m_nTuSuDepth > 0) --m_nTuSuDepth;
}

// Inside a TuSu bracket, each entity passing through here gets two 1070 groups, the element type
// and the element count. ClearExtData runs right after, so the data does not stick to later
// entities. The count is not advanced here.
void CPenJT::Emit(Entity e) {
    if (m_nTuSuDepth > 0) {
        SetExtData(kTuSuApp, {{1070, std::to_string(m_nExtType)}, {1070, std::to_string(m_nElemCount)}});
        CBase_SGT::Emit(std::move(e));
        ClearExtData();
        return;
    }
    CBase_SGT::Emit(std::move(e));
}

int CPenJT::InsertDxf(const DXF& src, float x, float y, const float lamda[3][3]) {
    if (!lamda) return 0;
    // Only the upper-left 2×2 of the matrix is used, with (x, y) as the translation. A null matrix
    // returns 0 without inserting.
    return InsertDxfAffine(src, lamda[0][0], lamda[0][1], lamda[1][0], lamda[1][1], x, y);
}

// The head tip is at P. The base centre lies s1 back along the shaft, and the two corners lie s2/2
// either side along the left normal. For example, S(0,0), P(10,0), s1 2, s2 1 gives base (8,0) and
// corners (8,0.5) and (8,−0.5). Kind 2 is filled; any other kind draws two open strokes.
int CPenJT::Draw_ForceSymbol(float sx, float sy, float px, float py, float s1, float s2, int kind,
                             const char* label) {
    const double len = std::hypot(double(px) - sx, double(py) - sy);
    // A zero-length arrow has no direction, so nothing at all is drawn.
    if (len == 0) return 0;
    CBase_SGT::Draw_Line(sx, sy, px, py);
    const double a = std::atan2(double(py) - sy, double(px) - sx);
    const double bx = px - s1 * std::cos(a), by = py - s1 * std::sin(a);
    const double hx = s2 / 2 * -std::sin(a), hy = s2 / 2 * std::cos(a);
    if (kind == 2) {
        Draw_Solid(px, py, static_cast<float>(bx + hx), static_cast<float>(by + hy),
                   static_cast<float>(bx - hx), static_cast<float>(by - hy));
    } else {
        CBase_SGT::Draw_Line(px, py, static_cast<float>(bx + hx), static_cast<float>(by + hy));
        CBase_SGT::Draw_Line(px, py, static_cast<float>(bx - hx), static_cast<float>(by - hy));
    }
    // Beside the shaft, not on it: a label struck through by its own line is hard to read.
    if (label && *label)
        Draw_Text_Along_Line(sx, sy, px, py, 0, 3, label, GetAbsLength(3.0f), GetAbsLength(1.0f));
    return 1;
}

int CPenJT::Draw_MomentSymbol(float x, float y, float r, float a0, float a1, float s1, float s2,
                              int kind, const char* label) {
    if (!(r > 0)) return 0;
    // The arc is passed with the smaller angle first. The head still sits at a1, pointing along
    // the tangent in the direction of travel.
    const bool ccw = a1 >= a0;
    CBase_SGT::Draw_Arc(x, y, r, ccw ? a0 : a1, ccw ? a1 : a0);
    const double ex = x + r * std::cos(rad(a1)), ey = y + r * std::sin(rad(a1));
    // For r 10 at the origin with a0 0 and a1 90, the end is (0,10) and dir is 180, so the head
    // points towards −x with its base at (s1, 10).
    const double dir = a1 + (ccw ? 90.0 : -90.0);
    const double bx = ex - s1 * std::cos(rad(dir)), by = ey - s1 * std::sin(rad(dir));
    const double hx = s2 / 2 * -std::sin(rad(dir)), hy = s2 / 2 * std::cos(rad(dir));
    // Kinds 2 and 3 are filled heads; all others are open.
    if (kind == 2 || kind == 3) {
        Draw_Solid(static_cast<float>(ex), static_cast<float>(ey), static_cast<float>(bx + hx),
                   static_cast<float>(by + hy), static_cast<float>(bx - hx), static_cast<float>(by - hy));
    } else {
        CBase_SGT::Draw_Line(static_cast<float>(ex), static_cast<float>(ey), static_cast<float>(bx + hx),
                             static_cast<float>(by + hy));
        CBase_SGT::Draw_Line(static_cast<float>(ex), static_cast<float>(ey), static_cast<float>(bx - hx),
                             static_cast<float>(by - hy));
    }
    // The label stands bottom-centred above the top of the circle, clear of the arc by s1.
    if (label && *label) CBase_SGT::Draw_Text(x, y + r + s1, GetAbsLength(3.0f), 0, label, "BC");
    return 1;
}

int CPenJT::Draw_PLine(int n, const float* x, const float* y, float width) {
    // Uses one width for both ends and always passes 0 as the last argument.
    return Draw_Pline(n, x, y, width, width, 0);
}

// ------------------------------------------------------------ CPenSGT

CPenSGT::CPenSGT(COptItem*) {}

// A known kind registers its layer with its table colour and line type and makes it current; an
// unknown kind falls back to layer "0". A colour other than 999 is passed as its number in text,
// e.g. 3 becomes "3". Always returns 1.
int CPenSGT::SetLayerEnv(int kind, int color, int linetype) {
    const CLayerManager::LayerDef* d = m_LayerManager.Find(kind);
    if (d) {
        AddLayer(d->name, d->color, d->linetype);
        SetCurLayer(d->name.c_str());
    } else {
        SetCurLayer("0");
    }
    if (color == 999) SetCurColor("BYLAYER");
    else SetCurColor(std::to_string(color).c_str());
    if (linetype == 999) SetCurLineType("BYLAYER");
    else ApplyLineType(linetype);
    return 1;
}

int CPenSGT::SetCurLayer_Check(const char* name) {
    // A null or empty name selects layer "0".
    if (!name || !*name) name = "0";
    // Only names found in the table are registered with AddLayer. Any other name is made current
    // without being added here.
    if (const auto* d = [&]() -> const CLayerManager::LayerDef* {
            for (const auto& l : m_LayerManager.Layers())
                if (l.name == name) return &l;
            return nullptr;
        }())
        AddLayer(d->name, d->color, d->linetype);
    SetCurLayer(name);
    return 1;
}

void CPenSGT::SetCurDrawLineEnv(int linetype) { ApplyLineType(linetype); }

// LT_THIN, LT_THICK, LT_FINE and any unknown value all give CONTINUOUS; thickness is handled
// separately by OutlineWidth.
void CPenSGT::ApplyLineType(int lt) {
    switch (lt) {
        case LT_DASHED: SetCurLineType("DASHED"); break;
        case LT_CENTER: SetCurLineType("CENTER"); break;
        case LT_HIDDEN: SetCurLineType("HIDDEN"); break;
        case LT_DASHDOT: SetCurLineType("DASHDOT"); break;
        default: SetCurLineType("CONTINUOUS"); break;
    }
}

// Only LT_THICK gets a width, 0.4 paper mm; every other type draws with zero width.
float CPenSGT::OutlineWidth(int lt) const { return lt == LT_THICK ? GetAbsLength(0.4f) : 0.0f; }

int CPenSGT::Draw_Line(int lt, float x1, float y1, float x2, float y2, bool, const char* layer,
                       const char* color) {
    // Returns before any environment push, so a degenerate line leaves the pen state untouched.
    if (x1 == x2 && y1 == y2) return 0;
    EnvGuard g(*this, layer, color);
    // This inner push keeps the line-type change local. It is popped before the guard restores
    // layer and colour.
    Push_ENV();
    ApplyLineType(lt);
    const float w = OutlineWidth(lt);
    const int r = w > 0 ? Draw_Pline(x1, y1, x2, y2, w, w) : CBase_SGT::Draw_Line(x1, y1, x2, y2);
    Pop_ENV();
    return r;
}

int CPenSGT::Draw_PLine(int lt, int n, const float* x, const float* y, const float*, int flag,
                        const char* layer, const char* color) {
    // Fewer than two points or a missing array returns 0. The p array is ignored, and only flag 1
    // is passed on as 1.
    if (n < 2 || !x || !y) return 0;
    EnvGuard g(*this, layer, color);
    Push_ENV();
    ApplyLineType(lt);
    const float w = OutlineWidth(lt);
    const int r = Draw_Pline(n, x, y, w, w, flag == 1 ? 1 : 0);
    Pop_ENV();
    return r;
}

int CPenSGT::Draw_Arc(int lt, float cx, float cy, float r, float a0, float a1, const char* layer,
                      const char* color) {
    // The arc is not validated. A thick arc is drawn as a widened polyline arc.
    EnvGuard g(*this, layer, color);
    Push_ENV();
    ApplyLineType(lt);
    const float w = OutlineWidth(lt);
    const int res = w > 0 ? Draw_PArc(cx, cy, r, a0, a1, w) : CBase_SGT::Draw_Arc(cx, cy, r, a0, a1);
    Pop_ENV();
    return res;
}

int CPenSGT::Draw_Circle(int lt, float cx, float cy, float r, const char* layer, const char* color) {
    EnvGuard g(*this, layer, color);
    Push_ENV();
    ApplyLineType(lt);
    const float w = OutlineWidth(lt);
    // A thick circle becomes a 0–360 polyline arc so it can carry a width.
    const int res = w > 0 ? Draw_PArc(cx, cy, r, 0, 360, w) : CBase_SGT::Draw_Circle(cx, cy, r);
    Pop_ENV();
    return res;
}

// Paper heights: type 1 is 5 mm, type 5 is 3 mm, and every other type is 3.5 mm.
float CPenSGT::TextTypeHeight(int type) const {
    switch (type) {
        case 1: return GetAbsLength(5.0f);
        case 5: return GetAbsLength(3.0f);
        default: return GetAbsLength(3.5f);
    }
}

int CPenSGT::Draw_Text(int type, float x, float y, float angle, const char* text, const char* align,
                       const char* layer, const char* color) {
    // Empty text is refused before the guard pushes. A null alignment defaults to "BL", and the
    // line type is left as it is.
    if (!text || !*text) return 0;
    EnvGuard g(*this, layer, color);
    return CBase_SGT::Draw_Text(x, y, TextTypeHeight(type), angle, text, align ? align : "BL");
}

int CPenSGT::Draw_PLineBinder(int kind, int n, const float* x, const float* y, const float* p,
                              int startType, int endType, int flag) {
    if (n < 2 || !x || !y) return 0;
    // Copies so the caller's arrays stay unchanged and hook points can be added at either end.
    std::vector<float> xs(x, x + n), ys(y, y + n);
    const float hook = GetAbsLength(2.0f);
    // Hooks bent back at 135° to the side of their sign.
    if (startType == 1 || startType == -1) {
        // The start hook is 2 paper mm long, at the first segment's direction plus startType times
        // 135°, so the sign picks the side. Any other start or end type adds no hook.
        const float a = JH_GetAngle(x[0], y[0], x[1], y[1]) + startType * static_cast<float>(3 * kPi / 4);
        float hx, hy;
        get_polar_point(x[0], y[0], hook, a, &hx, &hy);
        xs.insert(xs.begin(), hx);
        ys.insert(ys.begin(), hy);
    }
    if (endType == 1 || endType == -1) {
        // The end hook uses the direction from the last point back to the one before it, minus
        // endType times 135°, mirroring the start.
        const float a = JH_GetAngle(x[n - 1], y[n - 1], x[n - 2], y[n - 2]) - endType * static_cast<float>(3 * kPi / 4);
        float hx, hy;
        get_polar_point(x[n - 1], y[n - 1], hook, a, &hx, &hy);
        xs.push_back(hx);
        ys.push_back(hy);
    }
    // The caller's flag lands in a parameter that Draw_PLineSteel ignores; p is also ignored
    // there.
    return Draw_PLineSteel(kind, static_cast<int>(xs.size()), xs.data(), ys.data(), p, 0, 0, flag, 0);
}

int CPenSGT::Draw_PLineSteel(int kind, int n, const float* x, const float* y, const float*, int, int,
                             int, int) {
    if (n < 2 || !x || !y) return 0;
    // Bar width on paper is 0.5 mm for kind 2 and 0.35 mm for any other kind.
    const float w = GetAbsLength(kind == 2 ? 0.5f : 0.35f);
    return Draw_Pline(n, x, y, w, w, 0);
}

int CPenSGT::Draw_DotSteel(float x, float y, int kind) {
    return Draw_Dot(x, y, GetAbsLength(kind == 2 ? 1.2f : 1.0f));
}

// Returns 1 once the arrays are valid, whatever each dot returns.
int CPenSGT::Draw_DotSteels(int n, const float* x, const float* y, int kind) {
    if (n < 1 || !x || !y) return 0;
    for (int i = 0; i < n; ++i) Draw_DotSteel(x[i], y[i], kind);
    return 1;
}

int CPenSGT::Draw_LeaderSteelDim(float x, float y, float angle, float len, const char* text,
                                 const char*, float height) {
    if (!text || !*text) return 0;
    float ex, ey;
    get_polar_point(x, y, len, static_cast<float>(rad(angle)), &ex, &ey);
    CBase_SGT::Draw_Line(x, y, ex, ey);
    // A non-positive height falls back to the type-0 height of 3.5 paper mm. The align argument is
    // ignored.
    const float h = height > 0 ? height : TextTypeHeight(0);
    const float w = GetTextWidth(text, h);
    // The shoulder runs away from the bar so the text never crosses the leader.
    const float dir = std::cos(rad(angle)) >= 0 ? 1.0f : -1.0f;
    CBase_SGT::Draw_Line(ex, ey, ex + dir * w, ey);
    return CBase_SGT::Draw_Text(ex + dir * w / 2, ey + h * 0.25f, h, 0, text, "BC");
}

int CPenSGT::Draw_ContinueDim(int n, const float* x, const float* y, float pos, float angle,
                              const char* align) {
    if (n < 2 || !x || !y) return 0;
    Push_ENV();
    // If GetDimLyr fails (no kind 10, or a name too long for 100 bytes), the layer stays as it
    // was.
    char name[100];
    if (m_LayerManager.GetDimLyr(name, sizeof name)) SetCurLayer_Check(name);
    SetCurColor("BYLAYER");
    SetCurLineType("BYLAYER");
    // For angle 0 the normal is (0,1), so pos is a y value; for 90 it is (1,0), so pos is an x
    // value.
    const double mx = std::sin(rad(angle)), my = std::cos(rad(angle));  // normal of the dimension line
    std::vector<float> qx(n), qy(n);
    const float gap = GetAbsLength(1.0f), over = GetAbsLength(2.0f);
    for (int i = 0; i < n; ++i) {
        // Projection onto the dimension line. At angle 0 with pos 100, point (5,20) gives d 80 and
        // q (5,100). Its extension line runs from 1 paper mm off the point to 2 paper mm past q.
        const double d = pos - (x[i] * mx + y[i] * my);
        qx[i] = static_cast<float>(x[i] + d * mx);
        qy[i] = static_cast<float>(y[i] + d * my);
        const double sgn = d >= 0 ? 1 : -1;
        // Points within the gap of the dimension line get no extension line.
        if (std::fabs(d) > gap)
            CBase_SGT::Draw_Line(static_cast<float>(x[i] + sgn * gap * mx), static_cast<float>(y[i] + sgn * gap * my),
                                 static_cast<float>(qx[i] + sgn * over * mx), static_cast<float>(qy[i] + sgn * over * my));
    }
    // An alignment starting with B or b selects side 0; null or anything else selects 1.
    const int side = (align && (align[0] == 'B' || align[0] == 'b')) ? 0 : 1;
    // Saved and restored around Draw_Dim_Points so this call leaves the current environment's
    // dimension text height as it found it.
    const float keepH = CurEnv().dimTextHeight;
    const int r = Draw_Dim_Points(n, qx.data(), qy.data(), nullptr, 1, side);
    CurEnv().dimTextHeight = keepH;
    Pop_ENV();
    return r;
}

// Only two thick stubs are drawn, 6 paper mm long and 0.5 mm wide, one at each end; the middle
// stays empty. A zero-length line returns 0.
int CPenSGT::Draw_SectionLine(float x1, float y1, float x2, float y2, const char* name) {
    const double len = std::hypot(double(x2) - x1, double(y2) - y1);
    if (len == 0) return 0;
    const double ux = (x2 - x1) / len, uy = (y2 - y1) / len;
    const float m = GetAbsLength(6.0f), w = GetAbsLength(0.5f);
    Draw_Pline(x1, y1, static_cast<float>(x1 + ux * m), static_cast<float>(y1 + uy * m), w, w);
    Draw_Pline(static_cast<float>(x2 - ux * m), static_cast<float>(y2 - uy * m), x2, y2, w, w);
    if (name && *name) {
        const float h = TextTypeHeight(0);
        // The name goes half a text height beyond each end: top-aligned at the start,
        // bottom-aligned at the end.
        CBase_SGT::Draw_Text(static_cast<float>(x1 - ux * h * 0.5f), static_cast<float>(y1 - uy * h * 0.5f), h, 0, name, "TC");
        CBase_SGT::Draw_Text(static_cast<float>(x2 + ux * h * 0.5f), static_cast<float>(y2 + uy * h * 0.5f), h, 0, name, "BC");
    }
    return 1;
}

int CPenSGT::Draw_DrawingName(float x, float y, const char* text, bool underline, char) {
    if (!text || !*text) return 0;
    // Sketch titles are smaller than sheet titles.
    const float h = GetAbsLength(m_nJTState ? 5.0f : 7.0f);
    CBase_SGT::Draw_Text(x, y, h, 0, text, "BC");
    // Double underline: a 0.5 mm bar at 0.3 of the height below the base and a thin line at 0.5.
    // Both are 1.1 times the text width and centred on x.
    if (underline) {
        const float w = GetTextWidth(text, h) * 1.1f;
        Draw_Pline(x - w / 2, y - h * 0.3f, x + w / 2, y - h * 0.3f, GetAbsLength(0.5f), GetAbsLength(0.5f));
        CBase_SGT::Draw_Line(x - w / 2, y - h * 0.5f, x + w / 2, y - h * 0.5f);
    }
    return 1;
}

int CPenSGT::Draw_BreakLine(float x1, float y1, float x2, float y2) {
    return Draw_Cut_Sym(x1, y1, x2, y2, GetSymbolSize());
}

// Zero length, or a size that is non-positive or NaN, returns 0.
int CPenSGT::Draw_HorizonLine(float x1, float y1, float x2, float y2, float size) {
    const double len = std::hypot(double(x2) - x1, double(y2) - y1);
    if (len == 0 || !(size > 0)) return 0;
    CBase_SGT::Draw_Line(x1, y1, x2, y2);
    const double ux = (x2 - x1) / len, uy = (y2 - y1) / len;
    const double a = std::atan2(uy, ux) + 3 * kPi / 4;  // 45° back, to the left
    // Strokes are spread evenly, at least two, and include both ends. Length 10 with size 3 gives
    // n 3 and strokes at 0, 3.33, 6.67 and 10.
    const int n = std::max(1, static_cast<int>(len / size));
    for (int i = 0; i <= n; ++i) {
        const double px = x1 + ux * len * i / n, py = y1 + uy * len * i / n;
        CBase_SGT::Draw_Line(static_cast<float>(px), static_cast<float>(py),
                             static_cast<float>(px + size * std::cos(a)), static_cast<float>(py + size * std::sin(a)));
    }
    return 1;
}

int CPenSGT::Draw_LevelMark(float x, float y, const char* text) {
    const float s = GetAbsLength(3.0f);
    // A triangle with its apex at (x, y) pointing down and its top edge at y+s, 2s wide. The
    // fourth point closes it back at the apex; s is 3 paper mm.
    const float xs[4] = {x, x - s, x + s, x}, ys[4] = {y, y + s, y + s, y};
    Draw_Lines(4, xs, ys);
    // The reference line runs 3s further right from the top-right corner, and the text stands on
    // it.
    CBase_SGT::Draw_Line(x + s, y + s, x + 4 * s, y + s);
    if (text && *text) CBase_SGT::Draw_Text(x + s, y + s * 1.2f, TextTypeHeight(0), 0, text, "BL");
    return 1;
}

int CPenSGT::Draw_AxisLine(float x1, float y1, float x2, float y2, const char* label) {
    Push_ENV();
    // Only the line is dashed as a centre line; the bubble and label are drawn after Pop_ENV in
    // the outer line type.
    SetCurLineType("CENTER");
    CBase_SGT::Draw_Line(x1, y1, x2, y2);
    Pop_ENV();
    if (label && *label) {
        const double len = std::hypot(double(x2) - x1, double(y2) - y1);
        // A zero-length axis falls back to +x, so the bubble sits to the right of the point.
        const double ux = len > 0 ? (x2 - x1) / len : 1, uy = len > 0 ? (y2 - y1) / len : 0;
        const float r = GetAbsLength(4.0f);
        // The circle's centre is one radius (4 paper mm) beyond P2 along the axis, so the circle
        // touches the line's end.
        const float cx = static_cast<float>(x2 + ux * r), cy = static_cast<float>(y2 + uy * r);
        CBase_SGT::Draw_Circle(cx, cy, r);
        CBase_SGT::Draw_Text(cx, cy, TextTypeHeight(0), 0, label, "MC");
    }
    return 1;
}
