#pragma once
// The roof and floor slab (顶板 / 底板): loads, internal forces and reinforcement,
// the result diagrams and the calculation report. Everything works on one slab
// data object (design/ban_data.h).
#include <cstdio>
#include <functional>

#include "base/datacheck.h"
#include "design/ban_data.h"
#include "members/slabwall/ranges.h"

class PJ_BASE;
namespace kv::report {
class CRTF;
}

// ---- loads of the two load dialogs -----------------------------------------

// The part of the building weight W that the floor load counts, by protection
// class (0 核6B级 … 4 核4级) and form of the building above (0 masonry, 1
// reinforced-concrete walls, 2 other).
float ban_weight_share(int resistClass, int buildingForm, float weight);

// The load fields that no slab can have, first one first: a cover, finish
// thickness or unit weight below 0 (a cover beyond 1000 m, a unit weight beyond
// 100 kN/m³), a load typed or derived beyond 10⁸ kN/m² either way, a counted
// weight over a foundation area that is not positive, a number that is none.
kv::check::DataCheck ban_roof_load_check(const BAN_FIELDS& bs);
kv::check::DataCheck ban_floor_load_check(const BAN_FIELDS& bs);

// Roof load q = 1.2·(tf/1000·γf + g + γs·hs) + 1.2·qo + qe from the roof load
// fields; sets RoofLoad and Load to it and returns 1. Fields that
// ban_roof_load_check refuses: its message, 0, and the object unchanged.
int ban_roof_load(BAN_FIELDS& bs);

// Floor load q = W′/A + qw + qe − γs·hs − g, or qw + qe when no weight counts,
// from the floor load fields; sets FloorLoad and Load to it and returns 1. Fields
// that ban_floor_load_check refuses: its message, 0, and the object unchanged.
int ban_floor_load(BAN_FIELDS& bs);

// ---- internal forces and reinforcement ---------------------------------------

// The slab's values that no slab can have (a span or thickness of 0, a span
// over 1000 m, a factor below 0, a load beyond 10⁸ kPa either way, a grade no
// combo offers, a number that is none), then the parts that do not fit the
// slab (fits.h: a cover from mid-depth on), first one first.
// The run refuses them; the dialog asks before it runs.
kv::check::DataCheck ban_check(const BAN_JS_STRUCT& bs);

class BEM_PLT;
// The program's one table of elastic plate moments under a uniform load.
BEM_PLT& ban_plate_table();

// The slab run of the dialog's 计算: clears the error code, writes the result
// lines into "Message.Box" in the current folder. 0 when that file cannot be
// made (the error code says why), else 1 whether or not the calculation stopped.
int ban_calculate(BAN_JS_STRUCT& bs);
// The road of every 计算 of this family: clears the error code, lets `run` write
// into a fresh "Message.Box" of the current folder and puts the file in place.
// 0 when the file cannot be made or written (the error code says why), else 1.
int slabwall_run_into_message_box(const std::function<void(std::FILE*)>& run);

// Internal forces and reinforcement, lines into `fp` (the message file or the
// report), results into the object. The results are cleared first; 0 when the
// run stopped on the error code (unsupported supports, an imbalance, a failed
// elastic solution), and then no result is stored.
int ban_cal(BAN_JS_STRUCT& bs, std::FILE* fp);

// The support code of an edge type (0 简支, 1 固定, 2 弹性 give 1 simply supported,
// 2 fixed, 3 elastic): the type plus one. A type of a damaged file stays outside
// the codes, the largest int too.
int ban_edge_code(int type);

// ---- result diagrams -----------------------------------------------------------

class CBase_SGT;
// Both pictures: the plate with supports, dimensions, load and moments, and
// below it the plate with the steel areas. A slab without results (HasResults 0)
// is drawn without moments and steel.
void ban_draw(const BAN_JS_STRUCT& bs, CBase_SGT* drawing);
// The outline with the support symbols, at (x0, y0); with `dimensions` also the
// two dimensions (the drawing's dimension distances are halved first) and the load.
void ban_draw_plate(const BAN_JS_STRUCT& bs, CBase_SGT* drawing, float x0, float y0, int dimensions);
void ban_draw_moments(const BAN_JS_STRUCT& bs, CBase_SGT* drawing, float x0, float y0);
void ban_draw_rebar(const BAN_JS_STRUCT& bs, CBase_SGT* drawing, float x0, float y0);
// Support symbol of one edge walked from (x1, y1) to (x2, y2), drawn on its
// right-hand side: code 1 simply supported (dashes), 2 fixed (ticks), 3 elastic
// (zigzag); 0 nothing.
void ban_draw_edge(CBase_SGT* drawing, int code, float x1, float y1, float x2, float y2);
// Three steel areas "%.0f" along a line: at its start, about its middle and at
// its end, text height h.
void ban_draw_three_along(CBase_SGT* drawing, float x1, float y1, float x2, float y2, const float v[3], float h);

// ---- report ----------------------------------------------------------------------

// The report pass: clears the error code; the report text into `fp` when given,
// the diagrams into `drawing` when given. Returns 1.
int ban_report(BAN_JS_STRUCT& bs, std::FILE* fp, CBase_SGT* drawing);
// The whole report text: title, load note, conditions, supports, the diagram's
// script block, internal forces and reinforcement, punching.
void ban_out_report(BAN_JS_STRUCT& bs, std::FILE* fp);
// The roof or floor load derivation (only when LoadNote is 1).
void ban_load_note(const BAN_JS_STRUCT& bs, std::FILE* fp);

// Punching of the slab against its surrounding walls, in kN, m and N/mm².
struct BanPunching {
    float ftd = 0;    // dynamic design tensile strength, 1.5·ft
    float A = 0;      // loaded area inside the punching perimeter, m²
    float Q = 0;      // punching force, kN
    float h0 = 0;     // effective depth, m (at least 0.001)
    float Um = 0;     // perimeter at h0/2, m
    float betaH = 0;  // section-height factor
    float KL = 0;     // punching resistance, kN
    // The clear lengths between the cone's feet, lx - 2t - tw and ly - 2t - tw
    // (m): where either is 0 or less the walls leave no punching cone.
    float clearX = 0, clearY = 0;
    bool HasCone() const { return clearX > 0 && clearY > 0; }
};
BanPunching ban_punching_values(const BAN_JS_STRUCT& bs);
// The punching check into the report; where the walls leave no cone, the
// reason it is not made.
void ban_punching(std::FILE* fp, const BAN_JS_STRUCT& bs);
// Section-height factor of the punching resistance: 1.0 up to 800 mm, 0.9 from
// 2000 mm, linear between.
float ban_beta_h(float h);

// Shear of the slab edges from their tributary areas, into EdgeV, and the shear
// design of both directions into the RTF file "<report>_tmp" of the work folder.
// 1, or 0 after "内存不够 !" or a box naming the file that could not be written.
int ban_shear_check(BAN_JS_STRUCT& bs);

// The texts of an edge's shear check: the section's check and, when it needs
// stirrups, the four steel texts of `steel`, the first `hanging` of them
// hanging at 24 cells like the section's, the rest as plain lines.
void ban_shear_texts(kv::report::CRTF& rtf, const PJ_BASE& section, const PJ_BASE& steel, int hanging);
