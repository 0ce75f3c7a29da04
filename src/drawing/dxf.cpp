/*
 * Holds a drawing in memory as tables of layers, line types, text styles and application names
 * plus a flat list of entities, and builds, measures, merges and paints it. The Write_* calls make
 * entities that pass through AddEntity, which adds each layer, line type or style an entity names
 * to the tables or falls back to a default, so the tables cover what the entities use. New_MemDxf
 * resets to layer "0", line type CONTINUOUS and style STANDARD; New binds a file path that Close
 * or CloseHanded later writes. GetFRect flattens arcs, bulged polyline segments and text boxes to
 * points to find the extent, splitting large drawings into ranges measured side by side.
 * InsertDxfAffine copies another drawing through an affine map, and Draw turns colour numbers into
 * RGB, line types into pixel dashes and geometry into device paths and fills.
 */
#include "drawing/dxf.h"
#include "platform/parallel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/codec.h"

using namespace kv::drawing;

namespace {

// Angles held in entities are degrees; this converts them just before cos and sin need them.
double rad(double deg) { return deg * kv::drawing::kPi / 180.0; }

struct Pt {
    double x, y;
};

// Standard line types, dash lengths in paper millimetres (scaled by the drawing's
// line-type scale, 100 for drawings in mm at 1:100).
const std::vector<Linetype>& StandardLinetypes() {
    // Each pattern alternates dash lengths with negative gaps, and a zero is a dot; CONTINUOUS has
    // no pattern. Draw drops the signs and multiplies by 100 and the view scale to get pixels. The
    // table is built once, on the first call.
    static const std::vector<Linetype> types = {
        {"CONTINUOUS", "Solid line", {}},
        {"DASHED", "__ __ __ __", {6.0, -3.0}},
        {"HIDDEN", "_ _ _ _ _ _", {3.0, -1.5}},
        {"CENTER", "____ _ ____ _", {12.0, -3.0, 2.0, -3.0}},
        {"DASHDOT", "__ . __ . __", {6.0, -2.0, 0.0, -2.0}},
        {"PHANTOM", "_____ _ _ _____", {12.0, -3.0, 2.0, -3.0, 2.0, -3.0}},
        {"DOT", ". . . . . .", {0.0, -2.0}},
    };
    return types;
}

// Code points from U+2E80 up count as wide, but TextWidth also requires that GBK can encode them;
// everything below, Latin included, is narrow.
bool IsCjk(char32_t c) { return c >= 0x2E80; }

}  // namespace

namespace kv::drawing {

// Places an entity's text box: height is the entity's height times factor, width comes from
// TextWidth, and the base corner (bx, by) is the insertion point shifted along the baseline (ux,
// uy) and its left normal (-uy, ux). hAlign 1 moves back half the width, 2 the whole width; vAlign
// 2 drops half the height, 3 the whole height; other values leave the insertion point as the
// bottom-left corner. Example: width 10, rotation 0, hAlign 1 puts bx at x1 − 5.
TextBox BoxOf(const Entity& e, std::string_view text, TextDirection& direction, double factor) {
    TextBox b;
    b.height = e.height * factor;
    b.width = CShx::TextWidth(text, b.height, e.widthFactor);
    // direction belongs to the caller, which keeps one across a loop; Turn sets its unit vector
    // for this rotation before ux and uy are read.
    direction.Turn(e.rotation);
    b.ux = direction.ux;
    b.uy = direction.uy;
    double along = 0, up = 0;
    if (e.hAlign == 1) along = -b.width / 2;
    else if (e.hAlign == 2) along = -b.width;
    if (e.vAlign == 2) up = -b.height / 2;
    else if (e.vAlign == 3) up = -b.height;
    b.bx = e.x1 + along * b.ux - up * b.uy;
    b.by = e.y1 + along * b.uy + up * b.ux;
    return b;
}

}  // namespace kv::drawing

namespace kv::drawing {
// Counter-clockwise sweep from a0 to a1 in (0, 360]. Taken by remainder: angles
// from files may lie any number of turns away, where adding 360 changes nothing.
int ColorNumber(const char* c, int fallback) {
    // Null or empty text gives fallback; BYLAYER and BYBLOCK match in any letter case, and the
    // names RED to WHITE give 1 to 7.
    if (!c || !*c) return fallback;
    std::string s(c);
    for (auto& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (s == "BYLAYER") return kByLayer;
    if (s == "BYBLOCK") return kByBlock;
    static const char* names[] = {"", "RED", "YELLOW", "GREEN", "CYAN", "BLUE", "MAGENTA", "WHITE"};
    for (int i = 1; i <= 7; ++i)
        if (s == names[i]) return i;
    char* end = nullptr;
    // Anything else is read as a decimal number; strtol stops at the first non-digit, so "12abc"
    // gives 12, while text with no leading number, or a value outside 0..256, gives fallback.
    const long v = std::strtol(c, &end, 10);
    if (end == c || v < 0 || v > 256) return fallback;
    return static_cast<int>(v);
}

double SweepDegrees(double a0, double a1) {
    // Example: a0 = 350, a1 = 10 gives 10 − 350 = −340, which the outer fmod leaves at −340, and
    // adding 360 gives 20. Equal angles give 0 and then 360, a full turn. A non-finite angle gives
    // NaN, which NaN <= 0 does not catch.
    double sweep = std::fmod(std::fmod(a1, 360.0) - std::fmod(a0, 360.0), 360.0);
    if (sweep <= 0) sweep += 360.0;
    return sweep;
}
}  // namespace kv::drawing

namespace {

// Appends n + 1 points from a0 counter-clockwise to a0 + sweep, both ends included, with n at
// least minSegments and steps of at most 5°: a 90° sweep with the default gives ceil(90/5) = 18
// segments, 19 points. A non-finite start angle or sweep appends nothing.
void FlattenArc(double cx, double cy, double r, double a0, double a1, std::vector<Pt>& out,
                int minSegments = 8) {
    const double sweep = SweepDegrees(a0, a1);
    if (!std::isfinite(a0) || !std::isfinite(sweep)) return;
    const int n = std::max(minSegments, static_cast<int>(std::ceil(sweep / 5.0)));
    for (int i = 0; i <= n; ++i) {
        const double a = rad(a0 + sweep * i / n);
        out.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
}

// Points of one polyline segment from v0 to v1 (bulge of v0), v0 included, v1 excluded.
void SegmentPoints(const Vertex& v0, const Vertex& v1, std::vector<Pt>& out) {
    // A bulge under 1e-9 is a straight segment, and a zero-length chord has no arc; both
    // contribute only the start point.
    if (std::fabs(v0.bulge) < 1e-9) {
        out.push_back({v0.x, v0.y});
        return;
    }
    const double dx = v1.x - v0.x, dy = v1.y - v0.y;
    const double chord = std::hypot(dx, dy);
    if (chord == 0) {
        out.push_back({v0.x, v0.y});
        return;
    }
    // The bulge is the tangent of a quarter of the sweep. Example: bulge 1 gives theta = π, a
    // semicircle, so r = chord/2, h = 0 and the centre sits on the chord's midpoint.
    const double theta = 4 * std::atan(v0.bulge);  // signed sweep
    const double r = chord / (2 * std::sin(std::fabs(theta) / 2));
    const double mx = (v0.x + v1.x) / 2, my = (v0.y + v1.y) / 2;
    // cos is even, so h ignores the sign of theta; it turns negative for sweeps beyond 180°, which
    // moves the centre across the chord.
    const double h = r * std::cos(theta / 2);  // centre distance from the chord
    // Centre lies to the left of the chord for a counter-clockwise (positive) bulge.
    const double sgn = theta > 0 ? 1 : -1;
    // (−dy, dx)/chord is the chord's left unit normal.
    const double cx = mx - sgn * h * dy / chord;
    const double cy = my + sgn * h * dx / chord;
    const double a0 = std::atan2(v0.y - cy, v0.x - cx);
    // At least 4 steps and at most 5° per step; the loop stops before i = n, so v1 is left to the
    // next segment or the caller.
    const int n = std::max(4, static_cast<int>(std::ceil(std::fabs(theta) / rad(5))));
    for (int i = 0; i < n; ++i) {
        const double a = a0 + theta * i / n;
        out.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
}

// A closed polyline wraps its last segment back to the first vertex without repeating it; an open
// one appends its last vertex. One open vertex gives just that point, no vertices give none.
std::vector<Pt> PolylinePoints(const Entity& e) {
    std::vector<Pt> pts;
    const auto& v = e.vertices;
    if (v.empty()) return pts;
    const std::size_t segs = e.closed ? v.size() : v.size() - 1;
    for (std::size_t i = 0; i < segs; ++i) SegmentPoints(v[i], v[(i + 1) % v.size()], pts);
    if (!e.closed) pts.push_back({v.back().x, v.back().y});
    return pts;
}

// Non-finite points are skipped; the first finite point sets all four sides, which is why any
// travels with r. Coordinates are narrowed to float; bottom holds the smallest y and top the
// largest.
void Grow(CFRect& r, bool& any, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (!any) {
        r = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(x),
             static_cast<float>(y)};
        any = true;
        return;
    }
    r.left = std::min(r.left, static_cast<float>(x));
    r.right = std::max(r.right, static_cast<float>(x));
    r.bottom = std::min(r.bottom, static_cast<float>(y));
    r.top = std::max(r.top, static_cast<float>(y));
}

}  // namespace

namespace kv::drawing {

// Maps a colour number to 0xRRGGBB. 0..9 and 250..255 come from the tables; any other number
// outside 10..249, negatives and 256 included, gives white.
unsigned AciToRgb(int aci) {
    static const unsigned base[10] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                      0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0};
    if (aci >= 0 && aci <= 9) return base[aci];
    if (aci >= 250 && aci <= 255) {
        static const unsigned g[6] = {51, 91, 132, 173, 214, 255};
        const unsigned v = g[aci - 250];
        return (v << 16) | (v << 8) | v;
    }
    if (aci < 10 || aci > 249) return 0xFFFFFF;
    // 10..249: 24 hues 15° apart, five brightness levels, each full and pale.
    static const double level[5] = {1.0, 0.74, 0.5, 0.3, 0.15};
    // Example: aci 30 gives hue (3 − 1)·15 = 30°, k = 0 so vmax = 255 and vmin = 0; h6 = 0.5 is
    // sector 0 with f = 0.5, giving r = 255, g = 127.5 rounded to 128, b = 0: 0xFF8000. An odd k
    // raises vmin to half of vmax, the pale variant.
    const double hue = ((aci / 10) - 1) * 15.0;
    const int k = aci % 10;
    const double vmax = 255.0 * level[k / 2];
    const double vmin = (k % 2) ? vmax / 2 : 0.0;
    const double h6 = hue / 60.0;
    // The sector picks which channel sits at vmax, which at vmin and which rises or falls between
    // them, as in HSV to RGB.
    const int sector = static_cast<int>(h6) % 6;
    const double f = h6 - std::floor(h6);
    const double rise = vmin + (vmax - vmin) * f, fall = vmax - (vmax - vmin) * f;
    double r = 0, g = 0, b = 0;
    switch (sector) {
        case 0: r = vmax; g = rise; b = vmin; break;
        case 1: r = fall; g = vmax; b = vmin; break;
        case 2: r = vmin; g = vmax; b = rise; break;
        case 3: r = vmin; g = fall; b = vmax; break;
        case 4: r = rise; g = vmin; b = vmax; break;
        default: r = vmax; g = vmin; b = fall; break;
    }
    auto c = [](double v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0, 255.0))); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

// White becomes black, so it shows on white paper; other colours pass the brightness test below.
unsigned PaperRgb(unsigned rgb) {
    rgb &= 0xFFFFFF;
    if (rgb == 0xFFFFFF) return 0x000000;
    const unsigned r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    // Brightness as the eye weighs it; above the limit the colour is scaled down
    // to it, which keeps its hue: pure yellow comes out olive, cyan teal.
    constexpr double kDarkest = 100.0;
    const double luma = 0.299 * r + 0.587 * g + 0.114 * b;
    if (luma <= kDarkest) return rgb;
    // Example: yellow 0xFFFF00 has luma 0.299·255 + 0.587·255 ≈ 225.9, so k ≈ 0.443 and each 255
    // becomes 113: 0x717100. Colours at or under the limit come back unchanged.
    const double k = kDarkest / luma;
    auto c = [k](unsigned v) { return static_cast<unsigned>(std::lround(v * k)); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

// Replaces %% codes in drawing text: %%c, %%d and %%p become diameter, degree and plus-minus
// signs, %%% one percent sign, %%u and %%o are dropped; any other letter, and a %% with nothing
// after it, stays as written.
std::string DisplayText(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '%' || i + 2 >= t.size() || t[i + 1] != '%') {
            out.push_back(t[i]);
            continue;
        }
        const char c = t[i + 2];
        // Up to three digits are read, positions i+2 to i+4. Example: "%%65" becomes "A", "%%131"
        // becomes Φ, and "%%176", outside both ranges, is copied as written.
        if (c >= '0' && c <= '9') {
            std::size_t j = i + 2;
            int n = 0;
            while (j < t.size() && j < i + 5 && t[j] >= '0' && t[j] <= '9') n = n * 10 + (t[j++] - '0');
            // %%nnn is the character of that code; 130..133 are the bar grades of the
            // steel symbol fonts, all shown with the one symbol a TrueType face has.
            if (n >= 130 && n <= 133) out += "Φ";
            else if (n >= 32 && n < 127) out.push_back(static_cast<char>(n));
            else out += std::string(t.substr(i, j - i));
            // With the loop's ++i this lands on the first character after the digits.
            i = j - 1;
            continue;
        }
        switch (c) {
            case 'c': case 'C': out += "Ø"; break;
            case 'd': case 'D': out += "°"; break;
            case 'p': case 'P': out += "±"; break;
            case '%': out.push_back('%'); break;
            case 'u': case 'U': case 'o': case 'O': break;
            default: out += std::string(t.substr(i, 3)); break;
        }
        // With ++i the whole three-character code is consumed.
        i += 2;
    }
    return out;
}

double CShx::TextWidth(std::string_view utf8, double height, double widthFactor) {
    // A character GBK lacks (a byte that was no character when read, too) is
    // written to a drawing file as "?", and measured as one: a drawing read back
    // has the size it was written with.
    double cells = 0;
    // Each code point counts one cell when it is at or above U+2E80 and GBK holds it, else two
    // thirds; the width is cells × height × widthFactor. Example: "AB" at height 3, factor 1 is
    // 4/3 × 3 = 4 wide. n is the step DecodeUtf8At reports for position i.
    for (std::size_t i = 0, n = 0; i < utf8.size(); i += n) {
        const char32_t c = kv::platform::DecodeUtf8At(utf8, i, n);
        cells += IsCjk(c) && kv::platform::GbkHolds(c) ? 1.0 : 2.0 / 3.0;
    }
    return cells * height * widthFactor;
}

}  // namespace kv::drawing

DXF::DXF() { New_MemDxf(); }
DXF::~DXF() = default;

// Empties every table and the path, then seeds line type CONTINUOUS, layer "0" in colour 7 on it,
// and style STANDARD with font "txt" and width factor 1, the names AddEntity falls back to.
// Returns 1.
int DXF::New_MemDxf() {
    entities_.clear();
    layers_.clear();
    styles_.clear();
    linetypes_.clear();
    apps_.clear();
    skipped_.clear();
    filePath_.clear();
    layerIndex_.clear();
    styleIndex_.clear();
    appIndex_.clear();
    AddLinetype("CONTINUOUS");
    AddLayer("0", 7, "CONTINUOUS");
    Add_STyle("STANDARD", "txt", "", 0.0f, 1.0f);
    return 1;
}

// Starts an empty drawing bound to path, which Close later writes; a null or empty path returns 0
// and leaves nothing to write.
int DXF::New(const char* path) {
    New_MemDxf();
    filePath_ = path ? path : "";
    // What is held of the file's last drawing is of no more use once it is
    // written again, and a large one would stay in memory beside the new one.
    if (!filePath_.empty()) DropHeldDrawing(filePath_);
    return filePath_.empty() ? 0 : 1;
}

int DXF::Add_STyle(const char* name, const char* font, const char* bigFont, float height,
                   float widthFactor) {
    // Returns 0 only for a null or empty name. A missing font becomes "txt", a width factor of
    // zero or less becomes 1, and a name already present, as TableName compares it, is replaced in
    // place, keeping its index so styleIndex_ stays valid.
    if (!name || !*name) return 0;
    TextStyle s{name, font ? font : "txt", bigFont ? bigFont : "", height,
                widthFactor > 0 ? widthFactor : 1.0};
    const auto [at, added] = styleIndex_.try_emplace(TableName(s.name), styles_.size());
    if (added)
        styles_.push_back(std::move(s));
    else
        styles_[at->second] = std::move(s);
    return 1;
}

// These do nothing and report success: entities go into memory as they are written, and the file
// is written on Close.
int DXF::Write_Tables() { return 1; }
int DXF::Begin_Entity() { return 1; }
int DXF::End_Entity() { return 1; }

// The path is forgotten after writing, so a second Close returns 0 and writes nothing.
int DXF::Close() {
    if (filePath_.empty()) return 0;
    const int ok = Write_MemDxf_To_File(filePath_.c_str());
    filePath_.clear();
    return ok;
}

int DXF::CloseHanded() {
    if (filePath_.empty()) return 0;
    // clear() makes filePath_ empty whatever state the move left it in, so a second call returns
    // 0.
    const std::string path = std::move(filePath_);
    filePath_.clear();
    return Hand_MemDxf_To_File(path.c_str());
}

int DXF::Write_Text(float x, float y, float height, float angle, const char* text) {
    // Short form: z 0, style HZ when it has been added, else STANDARD, on layer "0" with colour
    // and line type BYLAYER.
    return Write_Text(x, y, 0, height, angle, text, FindStyle("HZ") ? "HZ" : "STANDARD", "0", "BYLAYER", "BYLAYER");
}

namespace {
// Layer, colour and line type of the long forms.
void SetAttributes(Entity& e, const char* layer, const char* color, const char* linetype) {
    // A null or empty layer goes to "0"; the colour goes through ColorNumber with BYLAYER as
    // fallback. A line type of exactly "BYLAYER" (letter case matters here) or empty leaves the
    // entity's line type as it was.
    e.layer = layer && *layer ? layer : "0";
    e.color = ColorNumber(color, kByLayer);
    if (linetype && *linetype && std::strcmp(linetype, "BYLAYER") != 0) e.linetype = linetype;
}
}  // namespace

// The unnamed z and thickness arguments are ignored; entities are two-dimensional.
int DXF::Write_Line(float x1, float y1, float, float x2, float y2, float, float, const char* layer,
                    const char* color, const char* linetype) {
    Entity e;
    e.kind = EntityKind::Line;
    e.x1 = x1, e.y1 = y1, e.x2 = x2, e.y2 = y2;
    SetAttributes(e, layer, color, linetype);
    AddEntity(std::move(e));
    return 1;
}

int DXF::Write_Text(float x, float y, float, float height, float angle, const char* text, const char* style,
                    const char* layer, const char* color, const char* linetype) {
    // A null text adds nothing and returns 0. A null or unknown style falls back to STANDARD with
    // width factor 1; the style's height is not used, the given height is kept.
    if (!text) return 0;
    Entity e;
    e.kind = EntityKind::Text;
    e.x1 = x, e.y1 = y;
    e.height = height;
    e.rotation = angle;
    e.text = text;
    const TextStyle* st = style ? FindStyle(style) : nullptr;
    e.style = st ? st->name : "STANDARD";
    e.widthFactor = st ? st->widthFactor : 1.0;
    SetAttributes(e, layer, color, linetype);
    AddEntity(std::move(e));
    return 1;
}

// Angles are degrees, run counter-clockwise from a0 to a1; z and thickness are ignored.
int DXF::Write_Arc(float cx, float cy, float, float r, float a0, float a1, float, const char* layer,
                   const char* color, const char* linetype) {
    Entity e;
    e.kind = EntityKind::Arc;
    e.x1 = cx, e.y1 = cy, e.radius = r, e.startAngle = a0, e.endAngle = a1;
    SetAttributes(e, layer, color, linetype);
    AddEntity(std::move(e));
    return 1;
}

// The pointer is into layers_ (styles_ below) and is not valid once that vector grows.
const Layer* DXF::FindLayer(const TableName& name) const {
    const auto it = layerIndex_.find(name);
    return it == layerIndex_.end() ? nullptr : &layers_[it->second];
}

const TextStyle* DXF::FindStyle(const TableName& name) const {
    const auto it = styleIndex_.find(name);
    return it == styleIndex_.end() ? nullptr : &styles_[it->second];
}

void DXF::AddLayer(const std::string& name, int color, const std::string& linetype) {
    AddLayerNamed(TableName(name), color, linetype);
}

void DXF::AddLayerNamed(const TableName& name, int color, const std::string& linetype) {
    // An empty name, or one already present, changes nothing: the first definition of a layer
    // wins, unlike styles. try_emplace records layers_.size() before push_back, the position the
    // layer then takes.
    if (name.empty() || !layerIndex_.try_emplace(name, layers_.size()).second) return;
    std::string lt = linetype.empty() ? "CONTINUOUS" : linetype;
    // A line type neither present nor standard cannot be added, so the layer goes on CONTINUOUS.
    if (!AddLinetype(lt)) lt = "CONTINUOUS";
    layers_.push_back({name.str(), color, lt});
}

// Returns true if the name is present or could be copied, pattern included, from
// StandardLinetypes; any other name returns false and adds nothing. Names match exactly, letter
// case included.
bool DXF::AddLinetype(const std::string& name) {
    for (const auto& l : linetypes_)
        if (l.name == name) return true;
    for (const auto& l : StandardLinetypes())
        if (l.name == name) {
            linetypes_.push_back(l);
            return true;
        }
    return false;
}

void DXF::AddApp(const std::string& name) {
    if (name.empty()) return;
    if (appIndex_.try_emplace(TableName(name), apps_.size()).second) apps_.push_back(name);
}

// Rebuilds appIndex_ from apps_; a name listed twice keeps its first position.
void DXF::IndexApps() {
    appIndex_.clear();
    for (std::size_t k = 0; k < apps_.size(); ++k) appIndex_.try_emplace(TableName(apps_[k]), k);
}

namespace {
const std::string kContinuous = "CONTINUOUS";
}  // namespace

// Only grows the capacity; the bytes past the current entities, reserved but holding no objects
// yet, go to ReadyPagesSideBySide.
void DXF::ReserveEntities(std::size_t count) {
    if (count <= entities_.capacity()) return;
    entities_.reserve(count);
    kv::platform::ReadyPagesSideBySide(entities_.data() + entities_.size(),
                                       (entities_.capacity() - entities_.size()) * sizeof(Entity));
}

void DXF::AddEntity(Entity e) {
    // Every name an entity uses must be in the tables, or CAD programs refuse the file.
    if (e.layer.empty()) e.layer = TableName::Zero();
    AddLayerNamed(e.layer, 7, kContinuous);
    // A line type neither in the table nor standard is cleared, so the entity is drawn in its
    // layer's line type.
    if (!e.linetype.empty() && e.linetype != "BYLAYER" && e.linetype != "BYBLOCK" &&
        !AddLinetype(e.linetype))
        e.linetype.clear();
    // Only texts need a style; a missing or unknown one becomes STANDARD, which New_MemDxf seeds.
    if (e.kind == EntityKind::Text && (e.style.empty() || !FindStyle(e.style))) e.style = "STANDARD";
    // Extended data without an application name is filed under "KV", which is then registered in
    // the apps table.
    if (!e.xdata.empty() || !e.xdataApp.empty()) {
        if (e.xdataApp.empty()) e.xdataApp = "KV";
        AddApp(e.xdataApp);
    }
    entities_.push_back(std::move(e));
}

// Uses the HZ style's width factor when that style exists, else 1; a null text is 0 wide.
float DXF::GetTextWidth(const char* text, float height) const {
    if (!text) return 0;
    const TextStyle* hz = FindStyle("HZ");
    return static_cast<float>(CShx::TextWidth(text, height, hz ? hz->widthFactor : 1.0));
}

float DXF::GetTextWidth(const char* text, float height, float widthFactor, const char* /*style*/) const {
    // Every style of our drawings sets its texts in the same two SHX fonts.
    if (!text) return 0;
    return static_cast<float>(CShx::TextWidth(text, height, widthFactor));
}

namespace {

// The extent of entities [from, to): false when none of them has a finite point.
bool ExtentOf(const kv::drawing::Entity* from, const kv::drawing::Entity* to, CFRect& r) {
    // Circles add their bounding square, arcs their flattened points with at least 72 segments,
    // polylines their flattened bulges, texts the four corners of their box at BoxOf's default
    // factor; one TextDirection serves every text in the range.
    bool any = false;
    r = {};
    TextDirection direction;
    for (const kv::drawing::Entity* p = from; p != to; ++p) {
        const auto& e = *p;
        switch (e.kind) {
            case EntityKind::Line:
                Grow(r, any, e.x1, e.y1);
                Grow(r, any, e.x2, e.y2);
                break;
            case EntityKind::Point:
                Grow(r, any, e.x1, e.y1);
                break;
            case EntityKind::Solid:
                Grow(r, any, e.x1, e.y1);
                Grow(r, any, e.x2, e.y2);
                Grow(r, any, e.x3, e.y3);
                Grow(r, any, e.x4, e.y4);
                break;
            case EntityKind::Circle:
                Grow(r, any, e.x1 - e.radius, e.y1 - e.radius);
                Grow(r, any, e.x1 + e.radius, e.y1 + e.radius);
                break;
            case EntityKind::Arc: {
                std::vector<Pt> pts;
                FlattenArc(e.x1, e.y1, e.radius, e.startAngle, e.endAngle, pts, 72);
                for (const auto& p : pts) Grow(r, any, p.x, p.y);
                break;
            }
            case EntityKind::Polyline:
                for (const auto& p : PolylinePoints(e)) Grow(r, any, p.x, p.y);
                break;
            case EntityKind::Text: {
                const TextBox b = BoxOf(e, e.text, direction);
                // (vx, vy) is the baseline's left normal, the direction of the box's height.
                const double vx = -b.uy, vy = b.ux;
                Grow(r, any, b.bx, b.by);
                Grow(r, any, b.bx + b.width * b.ux, b.by + b.width * b.uy);
                Grow(r, any, b.bx + b.height * vx, b.by + b.height * vy);
                Grow(r, any, b.bx + b.width * b.ux + b.height * vx,
                     b.by + b.width * b.uy + b.height * vy);
                break;
            }
        }
    }
    return any;
}

// Entities a range measured by one thread holds at least: a drawing view asks
// the extent of every drawing it shows, on the window thread, and a large
// grid's drawing holds hundreds of thousands of them.
constexpr std::size_t kExtentRange = 8192;

}  // namespace

int DXF::GetFRect(CFRect& r) const {
    const kv::drawing::Entity* const first = entities_.data();
    const std::size_t n = entities_.size();
    // Example: 100 000 entities give min(64, 12) = 12 ranges of about 8 333; under 16 384 entities
    // there are fewer than 2 and the calling thread measures them all.
    const std::size_t ranges = std::min<std::size_t>(64, n / kExtentRange);
    if (ranges < 2) return ExtentOf(first, first + n, r) ? 1 : 0;
    // Measured in ranges side by side; the extent is the same whatever the
    // ranges, the smallest and largest of each coordinate.
    std::vector<CFRect> parts(ranges);
    // char, not vector<bool>: each thread writes its own element, and bools packed into one word
    // could not be written from several threads at once.
    std::vector<char> found(ranges, 0);
    kv::platform::RunSideBySide(ranges, [&](std::size_t k) {
        // Range k covers [n·k/ranges, n·(k+1)/ranges), so ranges meet without gap or overlap and
        // the last ends at n.
        found[k] = ExtentOf(first + n * k / ranges, first + n * (k + 1) / ranges, parts[k]) ? 1 : 0;
    });
    // Sides are joined as they are: a range's side may be infinite (a finite
    // coordinate beyond a float's range) while its other sides count.
    bool any = false;
    r = {};
    for (std::size_t k = 0; k < ranges; ++k) {
        if (!found[k]) continue;
        const CFRect& p = parts[k];
        if (!any) {
            r = p;
            any = true;
            continue;
        }
        r.left = std::min(r.left, p.left);
        r.right = std::max(r.right, p.right);
        r.bottom = std::min(r.bottom, p.bottom);
        r.top = std::max(r.top, p.top);
    }
    return any ? 1 : 0;
}

// Any null pointer is skipped; with no finite point the result is 0 and the sides are those of the
// reset rectangle.
int DXF::GetFRect(float* x1, float* y1, float* x2, float* y2) const {
    CFRect r;
    const int ok = GetFRect(r);
    if (x1) *x1 = r.left;
    if (y1) *y1 = r.bottom;
    if (x2) *x2 = r.right;
    if (y2) *y2 = r.top;
    return ok;
}

int DXF::InsertDxf(const DXF& src, float x, float y, float angle, float sx, float sy) {
    // Example: angle 90, sx = sy = 1 gives a = 0, b = −1, c = 1, d = 0, taking (1, 0) to (0, 1).
    const double c = std::cos(rad(angle)), s = std::sin(rad(angle));
    // Scale first, then turn: [c −s; s c]·[sx 0; 0 sy].
    return InsertDxfAffine(src, c * sx, -s * sy, s * sx, c * sy, x, y);
}

int DXF::InsertDxfAffine(const DXF& src, double a, double b, double c, double d, double tx,
                         double ty) {
    // Inserting a drawing into itself returns 0: the loop below reads src.entities_ while pushing
    // into entities_, which would be the same vector.
    if (&src == this) return 0;
    // Tables merge first so copied entities name known entries. A style or layer already present
    // keeps this drawing's definition; line types come only from the standard set.
    for (const auto& st : src.styles_)
        if (styleIndex_.try_emplace(TableName(st.name), styles_.size()).second) styles_.push_back(st);
    for (const auto& lt : src.linetypes_) AddLinetype(lt.name);
    for (const auto& l : src.layers_) AddLayer(l.name, l.color, l.linetype);
    for (const auto& app : src.apps_) AddApp(app);

    // (x, y) becomes (a·x + b·y + tx, c·x + d·y + ty), in place.
    auto map = [&](double& px, double& py) {
        const double nx = a * px + b * py + tx, ny = c * px + d * py + ty;
        px = nx, py = ny;
    };
    const double det = a * d - b * c;
    // sx and sy are the lengths the unit x and y axes map to; det < 0 means the map reverses
    // orientation.
    const double sx = std::hypot(a, c), sy = std::hypot(b, d);
    // A similarity (equal scales, square angle) keeps circles circles.
    const bool similar = std::fabs(sx - sy) <= 1e-9 * std::max(sx, sy) &&
                         std::fabs(a * b + c * d) <= 1e-9 * sx * sy;
    const bool mirrored = det < 0;

    entities_.reserve(entities_.size() + src.entities_.size());
    for (Entity e : src.entities_) {
        switch (e.kind) {
            case EntityKind::Line:
                map(e.x1, e.y1);
                map(e.x2, e.y2);
                break;
            case EntityKind::Point:
                map(e.x1, e.y1);
                break;
            case EntityKind::Solid:
                map(e.x1, e.y1);
                map(e.x2, e.y2);
                map(e.x3, e.y3);
                map(e.x4, e.y4);
                break;
            case EntityKind::Circle:
            case EntityKind::Arc:
                if (similar) {
                    const double a0 = e.kind == EntityKind::Arc ? e.startAngle : 0;
                    const double a1 = e.kind == EntityKind::Arc ? e.endAngle : 0;
                    // Maps the angle's unit vector through the linear part and reads the image's
                    // angle back in degrees, between −180 and 180.
                    auto turn = [&](double deg) {
                        const double ux = std::cos(rad(deg)), uy = std::sin(rad(deg));
                        return std::atan2(c * ux + d * uy, a * ux + b * uy) * 180.0 / kPi;
                    };
                    map(e.x1, e.y1);
                    e.radius *= sx;
                    if (e.kind == EntityKind::Arc) {
                        // A mirror runs the arc the other way round.
                        e.startAngle = mirrored ? turn(a1) : turn(a0);
                        e.endAngle = mirrored ? turn(a0) : turn(a1);
                        // Negative results get 360 added, so stored angles are not negative.
                        if (e.startAngle < 0) e.startAngle += 360;
                        if (e.endAngle < 0) e.endAngle += 360;
                    }
                } else {
                    // Any other map gives an ellipse, so the circle or arc becomes an open
                    // polyline of mapped points; a circle gets at least 72 segments and ends on
                    // its start point, an arc the default minimum of 8.
                    std::vector<Pt> pts;
                    if (e.kind == EntityKind::Circle) FlattenArc(e.x1, e.y1, e.radius, 0, 360, pts, 72);
                    else FlattenArc(e.x1, e.y1, e.radius, e.startAngle, e.endAngle, pts);
                    e.kind = EntityKind::Polyline;
                    e.closed = false;
                    e.vertices.clear();
                    for (auto p : pts) {
                        map(p.x, p.y);
                        e.vertices.push_back({p.x, p.y});
                    }
                }
                break;
            case EntityKind::Polyline: {
                // Widths scale by √|det|, the geometric mean of the map's stretching; a mirror
                // reverses each bulge's turning direction.
                const double ws = std::sqrt(std::fabs(det));
                for (auto& v : e.vertices) {
                    map(v.x, v.y);
                    v.startWidth *= ws;
                    v.endWidth *= ws;
                    if (mirrored) v.bulge = -v.bulge;
                }
                break;
            }
            case EntityKind::Text: {
                // The baseline direction follows the map; a mirrored text stays readable.
                const double ux = std::cos(rad(e.rotation)), uy = std::sin(rad(e.rotation));
                // (dx, dy) is the baseline's image and (hx, hy) its upward normal's. along is the
                // baseline's stretch; across, the part of the upward image perpendicular to the
                // new baseline, is the new height scale. Example: a = 2, d = 1, rotation 0 gives
                // along 2, across 1: height stays, widthFactor doubles.
                const double dx = a * ux + b * uy, dy = c * ux + d * uy;
                const double vx = -uy, vy = ux;
                const double hx = a * vx + b * vy, hy = c * vx + d * vy;
                const double along = std::hypot(dx, dy);
                const double across = along > 0 ? std::fabs(dx * hy - dy * hx) / along : 0;
                map(e.x1, e.y1);
                e.height *= across;
                if (along > 0 && across > 0) e.widthFactor *= along / across;
                // Adding 360 before fmod keeps the rotation in [0, 360) when atan2 is negative.
                e.rotation = std::fmod(std::atan2(dy, dx) * 180.0 / kPi + 360.0, 360.0);
                if (mirrored) {
                    // A mirror image would read backwards. Either the text keeps the
                    // mapped baseline and flips to its other side (top <-> bottom),
                    // or it turns round and its start and end change places; the
                    // one that reads upright is kept.
                    if (e.rotation > 90.0 + 1e-6 && e.rotation <= 270.0 + 1e-6) {
                        e.rotation = std::fmod(e.rotation + 180.0, 360.0);
                        e.hAlign = e.hAlign == 0 ? 2 : (e.hAlign == 2 ? 0 : e.hAlign);
                    } else {
                        e.vAlign = e.vAlign == 3 ? 1 : (e.vAlign == 2 ? 2 : 3);
                    }
                }
                break;
            }
        }
        // The loop took each source entity by value, so the source drawing is left unchanged.
        entities_.push_back(std::move(e));
    }
    return 1;
}

// coor.GetScale converts drawing lengths to device units for radii, dashes and text; textFactor
// scales text boxes, and whitePaper passes colours through PaperRgb.
void DXF::Draw(CDrawSurface& surface, const CFCoor& coor, float textFactor, bool whitePaper) const {
    const double scale = coor.GetScale();
    auto colorOf = [&](const Entity& e) {
        int aci = e.color;
        // BYLAYER or any negative number takes the layer's colour without its sign; a missing
        // layer gives 7, as does BYBLOCK.
        if (aci == kByLayer || aci < 0) {
            const Layer* l = FindLayer(e.layer);
            aci = l ? std::abs(l->color) : 7;
        }
        if (aci == kByBlock) aci = 7;
        const unsigned rgb = AciToRgb(aci);
        return whitePaper ? PaperRgb(rgb) : rgb;
    };
    auto dashesOf = [&](const Entity& e) {
        // The entity's own line type, or its layer's when empty or BYLAYER; a name with no table
        // entry, BYBLOCK included, leaves the dashes empty and draws solid.
        std::string name = e.linetype;
        if (name.empty() || name == "BYLAYER") {
            const Layer* l = FindLayer(e.layer);
            name = l ? l->linetype : "CONTINUOUS";
        }
        std::vector<double> out;
        for (const auto& lt : linetypes_)
            if (lt.name == name) {
                double total = 0;
                for (double p : lt.pattern) {
                    // Pattern millimetres × 100 × view scale give pixels, signs dropped, a dot at
                    // least 1 pixel. Example: DASHED {6, −3} at scale 0.01 gives 6 and 3 pixels;
                    // at 0.002 it gives 1.2 and 0.6, total 1.8, drawn solid.
                    const double px = std::max(std::fabs(p) * 100.0 * scale, p == 0 ? 1.0 : 0.0);
                    out.push_back(px);
                    total += px;
                }
                if (total < 4.0) out.clear();  // too fine to see: draw it solid
            }
        return out;
    };
    auto dev = [&](double x, double y, std::vector<double>& xy) {
        double dx, dy;
        coor.FPtoDP(x, y, dx, dy);
        xy.push_back(dx);
        xy.push_back(dy);
    };

    // Entities come in runs of one colour, layer and line type: the colour and
    // the dashes are worked out once a run, and the points go into one vector.
    const Entity* colouredAs = nullptr;
    unsigned runRgb = 0;
    const Entity* dashedAs = nullptr;
    std::vector<double> runDashes;
    // Dashes are worked out only when an entity asks for them, and again only when its line type
    // or layer differs from the last entity that asked.
    auto dashesFor = [&](const Entity& e) -> const std::vector<double>& {
        if (!dashedAs || !(dashedAs->linetype == e.linetype) || !(dashedAs->layer == e.layer)) {
            runDashes = dashesOf(e);
            dashedAs = &e;
        }
        return runDashes;
    };
    std::vector<double> xy;
    TextDirection direction;
    for (const auto& e : entities_) {
        // The cached pointers stay valid because this const method never changes entities_.
        if (!colouredAs || colouredAs->color != e.color || !(colouredAs->layer == e.layer)) {
            runRgb = colorOf(e);
            colouredAs = &e;
        }
        const unsigned rgb = runRgb;
        xy.clear();
        switch (e.kind) {
            case EntityKind::Line:
                dev(e.x1, e.y1, xy);
                dev(e.x2, e.y2, xy);
                surface.Path(xy, false, rgb, 0, dashesFor(e));
                break;
            case EntityKind::Point:
                dev(e.x1, e.y1, xy);
                dev(e.x1, e.y1, xy);
                // A point is a path one device unit long: the second copy's x moves by 1.
                xy[2] += 1;
                surface.Path(xy, false, rgb, 0, {});
                break;
            case EntityKind::Solid:
                dev(e.x1, e.y1, xy);
                dev(e.x2, e.y2, xy);
                // Corners go 1, 2, 4, 3: a solid stores its third and fourth corners crosswise,
                // and this order walks round the outline.
                dev(e.x4, e.y4, xy);
                dev(e.x3, e.y3, xy);
                surface.Fill(xy, rgb);
                break;
            case EntityKind::Circle:
            case EntityKind::Arc: {
                std::vector<Pt> pts;
                const double r_px = e.radius * scale;
                // Bounded before it becomes an int: a radius can be far beyond any int.
                const int minSeg = static_cast<int>(std::clamp(std::isnan(r_px) ? 0.0 : r_px / 2, 8.0, 180.0));
                if (e.kind == EntityKind::Circle) FlattenArc(e.x1, e.y1, e.radius, 0, 360, pts, minSeg);
                else FlattenArc(e.x1, e.y1, e.radius, e.startAngle, e.endAngle, pts, minSeg / 4 + 2);
                for (const auto& p : pts) dev(p.x, p.y, xy);
                surface.Path(xy, false, rgb, 0, dashesFor(e));
                break;
            }
            case EntityKind::Polyline: {
                const auto& v = e.vertices;
                if (v.empty()) break;
                bool wide = false;
                for (const auto& p : v) wide = wide || p.startWidth > 0 || p.endWidth > 0;
                // With no width anywhere the polyline is one path, which the surface closes when
                // the polyline is closed.
                if (!wide) {
                    for (const auto& p : PolylinePoints(e)) dev(p.x, p.y, xy);
                    surface.Path(xy, e.closed, rgb, 0, dashesFor(e));
                    break;
                }
                // Wide segments are filled bands, tapered from start to end width.
                const std::size_t segs = e.closed ? v.size() : v.size() - 1;
                for (std::size_t i = 0; i < segs; ++i) {
                    const Vertex& a = v[i];
                    const Vertex& b = v[(i + 1) % v.size()];
                    std::vector<Pt> pts;
                    SegmentPoints(a, b, pts);
                    pts.push_back({b.x, b.y});
                    if (a.startWidth <= 0 && a.endWidth <= 0) {
                        for (const auto& p : pts) dev(p.x, p.y, xy);
                        surface.Path(xy, false, rgb, 0, dashesFor(e));
                        xy.clear();
                        continue;
                    }
                    const std::size_t n = pts.size();
                    std::vector<Pt> left, right;
                    for (std::size_t k = 0; k < n; ++k) {
                        const Pt& p = pts[k];
                        const Pt& q = pts[k + 1 < n ? k + 1 : k];
                        const Pt& o = pts[k > 0 ? k - 1 : 0];
                        // The tangent runs to the next point, or from the previous one at the
                        // last; duplicate points give a zero tangent and are skipped.
                        double tx = (k + 1 < n ? q.x - p.x : p.x - o.x);
                        double ty = (k + 1 < n ? q.y - p.y : p.y - o.y);
                        const double len = std::hypot(tx, ty);
                        if (len == 0) continue;
                        tx /= len, ty /= len;
                        // Width goes linearly from startWidth to endWidth by point index; n is at
                        // least 2 because the end point was appended.
                        const double w = a.startWidth + (a.endWidth - a.startWidth) * k / (n - 1);
                        // The two edges lie w/2 to each side along the normal (−ty, tx).
                        left.push_back({p.x - ty * w / 2, p.y + tx * w / 2});
                        right.push_back({p.x + ty * w / 2, p.y - tx * w / 2});
                    }
                    for (const auto& p : left) dev(p.x, p.y, xy);
                    // The right edge runs backwards so both edges form one outline; fewer than 3
                    // points (6 numbers) are not filled.
                    for (auto it = right.rbegin(); it != right.rend(); ++it) dev(it->x, it->y, xy);
                    if (xy.size() >= 6) surface.Fill(xy, rgb);
                    xy.clear();
                }
                break;
            }
            case EntityKind::Text: {
                // Empty or non-positive-height text is skipped, as is text whose device height
                // falls below what the surface shows.
                if (e.text.empty() || e.height <= 0) break;
                if (e.height * textFactor * scale < surface.SmallestTextHeight()) break;
                const std::string shown = DisplayText(e.text);
                // The box is measured on the displayed text, after % codes are replaced, so its
                // width fits what is shown.
                const TextBox b = BoxOf(e, shown, direction, textFactor);
                double dx, dy;
                coor.FPtoDP(b.bx, b.by, dx, dy);
                surface.Text(dx, dy, b.height * scale, b.width * scale, -e.rotation, shown, rgb);
                break;
            }
        }
    }
}
