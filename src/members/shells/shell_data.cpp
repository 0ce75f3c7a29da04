/*
 * Writes and reads the data files of the three shallow shells and names each shell's drawings and
 * report from a file stem. Each save writes comma-separated lines inside SaveMarkedData's markers:
 * two lines for the rectangle and hexagon, plus a third for the circle holding its two axis
 * distances and a support word. Each load reads into a copy of the fields, checks values against
 * the entries of ranges.h and the sizes, load and factor for finiteness, and assigns the copy back
 * only when all of it passed; otherwise PartialRead::Keep gets both. Files read as older get
 * rebar_mode 0 and may raise the plain-bar notice.
 */
#include "members/shells/shell_data.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "base/textio.h"
#include "codes/codeedition.h"
#include "members/shells/ranges.h"

namespace {

// Buffer size DataLines gets for reading each line.
constexpr int kLineBytes = 290;

// The rectangle's first line holds a, b, both thicknesses, r_const, f and the edge beam's width
// and height; thicknesses and beam sizes are written as whole numbers.
constexpr const char* kRectLine1 = "%f,%f,%d,%d,%f,%f,%d,%d\n";
// beam_ini_factor fills both the 8th and the 10th value: on reading the 10th stays.
constexpr const char* kRectLine2 = "%f,%d,%d,%d,%d,%d,%d,%f,%d,%f,%d\n";
constexpr const char* kRoundLine1 = "%f,%d,%d,%f,%f,%d,%d\n";
// The round shells' second line has ten values against the rectangle's eleven, because
// beam_ini_factor appears only once.
constexpr const char* kRoundLine2 = "%f,%d,%d,%d,%d,%d,%d,%f,%d,%d\n";
constexpr const char* kCircleLine3 = "%d,%d,%s\n";

namespace r = kv::shells::range;

// The second line of every shell: the load, grades, cover and switches.
template <class Fields>
bool ReadSecondLine(DataLines& lines, Fields& d, const kv::check::FieldRange& load) {
    // Only the hexagon and circle read this line. The four null ranges stand for the two bar
    // grades and the two reserved values, which have no range entry. The single & lets Finite run
    // even after ReadExact has failed.
    bool ok = lines.ReadExact({&load, &r::kConGrade, nullptr, nullptr, nullptr, nullptr, &r::kCover, &r::kIniFactor,
                               &r::kSteamCured, &r::kRebarMode},
                              kRoundLine2, &d.q, &d.concrete_grade, &d.shell_rebar_grade, &d.reserved_1,
                              &d.reserved_2, &d.beam_rebar_grade, &d.as, &d.beam_ini_factor, &d.steam_cured,
                              &d.rebar_mode);
    // "nan" and "inf" scan as numbers; no size, load or factor is made of them.
    return ok & lines.Finite({{&load, d.q}, {&r::kIniFactor, d.beam_ini_factor}});
}

// The code-edition notice for plain round bars of an older file (2002 edition
// for the older marker).
void NoticeHpb235(bool older, int shellGrade, int beamGrade) {
    // Either bar grade being 1 raises the notice; callers run it after the loaded grades are in
    // place.
    if (shellGrade == 1 || beamGrade == 1) AdjustHpb235(older ? 2002 : 2010, 1);
}

// Restarts the drawing count and names drawing k as stem_<short><suffix>.DXF, all sharing one
// report. Example: stem S1, entry {"Nx", "Nx"} and suffix _BQ1 give S1_Nx_BQ1.DXF and S1_BQ1.RTF.
void SetDrawings(CJsBaseData& data, const std::string& stem, const char* const (*table)[2], int count,
                 const char* suffix) {
    data.m_strStem = stem;
    data.m_nJtNum = 0;
    const std::string rtf = stem + suffix + ".RTF";
    for (int k = 0; k < count; ++k) data.SetJt(k, table[k][0], stem + "_" + table[k][1] + suffix + ".DXF", rtf);
}

}  // namespace

// ---- rectangle ------------------------------------------------------------------

CRectBqData G_RectBqData;
CSixBqData G_SixBqData;
CCircleBqData G_CircleBqData;

// Drawings get names before any file is loaded.
CRectBqData::CRectBqData() { SetFileName("NONAME"); }

void CRectBqData::SetFileName(const std::string& stem) {
    // Row k names drawing k, the index CRectBqDraw passes to WriteDrawing.
    static const char* const kDrawings[13][2] = {{"Nx", "Nx"},   {"Ny", "Ny"},     {"S", "S"},     {"Mx", "Mx"},
                                                 {"My", "My"},   {"Mxy", "Mxy"},   {"Qx", "Qx"},   {"Qy", "Qy"},
                                                 {"位移", "O"},  {"Nmax", "Nma"},  {"Nmin", "Nmi"}, {"As", "As"},
                                                 {"边梁配筋", "Bl"}};
    SetDrawings(*this, stem, kDrawings, 13, "_BQ1");
}

int CRectBqData::SaveData(const char* path) {
    return SaveMarkedData(path, kMarker, [this](std::FILE* fp) {
        fprintf_kept(fp, kRectLine1, a, b, t_top, t_bottom, r_const, f, beam_b, beam_h);
        fprintf_kept(fp, kRectLine2, q, concrete_grade, shell_rebar_grade, reserved_1, reserved_2, beam_rebar_grade,
                     as, beam_ini_factor, steam_cured, beam_ini_factor, rebar_mode);
    });
}

int CRectBqData::LoadData(const char* path) {
    return LoadMarkedData(path, kMarker, kMarkerV20, [this](std::FILE* fp, bool older) {
        // Reading goes into a copy, so a failed line leaves the fields untouched and
        // PartialRead::Keep decides what happens.
        RECTBQ_FIELDS d = *this;
        DataLines lines(fp, kLineBytes);
        bool ok = lines.ReadExact({&r::kSideA, &r::kSideB, &r::kTopThickness, &r::kBottomThickness,
                                   &r::kConstRadius, &r::kRise, &r::kEdgeBeamWidth, &r::kEdgeBeamHeight},
                                  kRectLine1, &d.a, &d.b, &d.t_top, &d.t_bottom, &d.r_const, &d.f, &d.beam_b,
                                  &d.beam_h);
        // Thicknesses and beam sizes are read as whole numbers, so only a, b, r_const and f need
        // the finiteness test.
        ok &= lines.Finite({{&r::kSideA, d.a}, {&r::kSideB, d.b}, {&r::kConstRadius, d.r_const}, {&r::kRise, d.f}});
        ok &= lines.ReadExact({&r::kUniformLoad, &r::kConGrade, nullptr, nullptr, nullptr, nullptr, &r::kCover,
                               &r::kIniFactor, &r::kSteamCured, &r::kIniFactor, &r::kRebarMode},
                              kRectLine2, &d.q, &d.concrete_grade, &d.shell_rebar_grade, &d.reserved_1,
                              &d.reserved_2, &d.beam_rebar_grade, &d.as, &d.beam_ini_factor, &d.steam_cured,
                              &d.beam_ini_factor, &d.rebar_mode);
        ok &= lines.Finite({{&r::kUniformLoad, d.q}, {&r::kIniFactor, d.beam_ini_factor}});
        if (!ok) return PartialRead::Keep<RECTBQ_FIELDS>(*this, d);
        // Older files get rebar_mode 0, whatever they held.
        if (older) d.rebar_mode = 0;
        static_cast<RECTBQ_FIELDS&>(*this) = d;
        NoticeHpb235(older, shell_rebar_grade, beam_rebar_grade);
        return true;
    });
}

// ---- hexagon --------------------------------------------------------------------

CSixBqData::CSixBqData() {
    // The hexagon's 15 points are numbered once here; the rectangle's are numbered in ChooseTable,
    // because its count depends on b/a.
    for (int k = 0; k < 15; ++k) points[k].no = k + 1;
    SetFileName("NONAME");
}

void CSixBqData::SetFileName(const std::string& stem) {
    // Eleven drawings, with no Qx or Qy.
    static const char* const kDrawings[11][2] = {{"Nx", "Nx"},     {"Ny", "Ny"},     {"S", "S"},  {"Mx", "Mx"},
                                                 {"My", "My"},     {"Mxy", "Mxy"},   {"位移", "O"}, {"Nmax", "Nma"},
                                                 {"Nmin", "Nmi"},  {"As", "As"},     {"边梁配筋", "Bl"}};
    SetDrawings(*this, stem, kDrawings, 11, "_BQ2");
}

int CSixBqData::SaveData(const char* path) {
    return SaveMarkedData(path, kMarker, [this](std::FILE* fp) {
        fprintf_kept(fp, kRoundLine1, a, t_top, t_bottom, r_const, f, beam_b, beam_h);
        fprintf_kept(fp, kRoundLine2, q, concrete_grade, shell_rebar_grade, reserved_1, reserved_2, beam_rebar_grade,
                     as, beam_ini_factor, steam_cured, rebar_mode);
    });
}

int CSixBqData::LoadData(const char* path) {
    return LoadMarkedData(path, kMarker, kMarkerV20, [this](std::FILE* fp, bool older) {
        SIXBQ_FIELDS d = *this;
        DataLines lines(fp, kLineBytes);
        bool ok = lines.ReadExact({&r::kSideA, &r::kTopThickness, &r::kBottomThickness, &r::kConstRadius, &r::kRise,
                                   &r::kEdgeBeamWidth, &r::kEdgeBeamHeight},
                                  kRoundLine1, &d.a, &d.t_top, &d.t_bottom, &d.r_const, &d.f, &d.beam_b, &d.beam_h);
        ok &= lines.Finite({{&r::kSideA, d.a}, {&r::kConstRadius, d.r_const}, {&r::kRise, d.f}});
        // The hexagon's load is checked against kUniformLoad, and the circle's against
        // kVerticalLoad.
        ok &= ReadSecondLine(lines, d, r::kUniformLoad);
        if (!ok) return PartialRead::Keep<SIXBQ_FIELDS>(*this, d);
        if (older) d.rebar_mode = 0;
        static_cast<SIXBQ_FIELDS&>(*this) = d;
        NoticeHpb235(older, shell_rebar_grade, beam_rebar_grade);
        return true;
    });
}

// ---- circle ---------------------------------------------------------------------

CCircleBqData::CCircleBqData() { SetFileName("NONAME"); }

void CCircleBqData::SetFileName(const std::string& stem) {
    static const char* const kDrawings[12][2] = {{"经向内力", "N"}, {"环向内力", "H"}, {"经向弯矩", "M"},
                                                 {"经向切力", "Q"}, {"法向位移", "O"}, {"经向位移", "v"},
                                                 {"经向转角", "k"}, {"环梁配筋", "Bl"}, {"半径", "r"},
                                                 {"经向配筋", "Jx"}, {"环向配筋", "Hx"}, {"边界条件", "Bj"}};
    SetDrawings(*this, stem, kDrawings, 12, "_BQ3");
}

int CCircleBqData::SaveData(const char* path) {
    return SaveMarkedData(path, kMarker, [this](std::FILE* fp) {
        // The circle writes its radius where the hexagon writes its side.
        fprintf_kept(fp, kRoundLine1, r, t_top, t_bottom, r_const, f, beam_b, beam_h);
        fprintf_kept(fp, kRoundLine2, q, concrete_grade, shell_rebar_grade, reserved_1, reserved_2, beam_rebar_grade,
                     as, beam_ini_factor, steam_cured, rebar_mode);
        // The third line holds the two ring-beam axis distances and the support word.
        fprintf_kept(fp, kCircleLine3, e_alpha, e1_alpha, boundary.c_str());
    });
}

int CCircleBqData::LoadData(const char* path) {
    return LoadMarkedData(path, kMarker, kMarkerV20, [this](std::FILE* fp, bool older) {
        CIRCLEBQ_FIELDS d = *this;
        // The support word is one word of a bounded buffer: it ends at the first blank.
        char word[64] = {};
        DataLines lines(fp, kLineBytes);
        bool ok = lines.ReadExact({&r::kRadius, &r::kTopThickness, &r::kBottomThickness, &r::kConstRadius, &r::kRise,
                                   &r::kRingBeamWidth, &r::kRingBeamHeight},
                                  kRoundLine1, &d.r, &d.t_top, &d.t_bottom, &d.r_const, &d.f, &d.beam_b, &d.beam_h);
        ok &= lines.Finite({{&r::kRadius, d.r}, {&r::kConstRadius, d.r_const}, {&r::kRise, d.f}});
        ok &= ReadSecondLine(lines, d, r::kVerticalLoad);
        // The same three fields that kCircleLine3 writes.
        ok &= lines.ReadExact({&r::kEAlpha, &r::kE1Alpha}, "%d,%d,%s", &d.e_alpha, &d.e1_alpha, word);
        if (!ok) return PartialRead::Keep<CIRCLEBQ_FIELDS>(*this, d);
        std::string text = word;
        const std::size_t blank = text.find_first_of(" \t");
        if (blank != std::string::npos) text.erase(blank);
        d.boundary = text;
        if (older) d.rebar_mode = 0;
        static_cast<CIRCLEBQ_FIELDS&>(*this) = d;
        NoticeHpb235(older, shell_rebar_grade, beam_rebar_grade);
        return true;
    });
}
