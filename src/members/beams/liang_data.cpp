#include "members/beams/liang_data.h"

#include <cmath>

#include "base/textio.h"
#include "codes/codeedition.h"
#include "members/beams/ranges.h"

#include <utility>

CLiangData G_LiangData;

namespace {

constexpr int kLineBytes = 290;

constexpr const char* kLine1 = "%d,%d,%d,%d,%d,%d,%d,%d,%d\n";
constexpr const char* kLine2 = "%d,%d,%d,%d,%f,%f,%f,%d,%f\n";
constexpr const char* kLine3 = "%f,%f,%d,%d,%d\n";

// Reads every line, each fault told by its field's entry. "nan" and "inf"
// scan as numbers, and so does a value past the float range: the design would
// print them as steel areas, so no force or length is made of them. Stirrups
// at a spacing of 0 or less would be designed as no steel.
bool ReadFields(std::FILE* fp, LIANG_FIELDS& f) {
    namespace r = kv::beams;
    DataLines lines(fp, kLineBytes);
    bool ok = lines.Read({&r::kLiangKind, &r::kLiangB, &r::kLiangH, &r::kLiangBf, &r::kLiangHf, &r::kLiangBf1,
                          &r::kLiangHf1, &r::kConGrade, &r::kLiangCover},
                         kLine1, &f.Kind, &f.B, &f.H, &f.Bf, &f.Hf, &f.Bf1, &f.Hf1, &f.ConGrade, &f.Cover);
    // A kind outside the list has no design.
    if (f.Kind < 1 || f.Kind > 3) ok &= lines.Refuse(r::kLiangKind, f.Kind);
    ok &= lines.Read({nullptr, nullptr, &r::kLiangSpacing, &r::kLiangMode, &r::kLiangM, &r::kLiangV, &r::kLiangT,
                      nullptr, &r::kLiangZeta},
                     kLine2, &f.BarGrade, &f.StirrupGrade, &f.StirrupSpacing, &f.Mode, &f.M, &f.V, &f.T, &f.Reserved,
                     &f.Zeta);
    if (f.StirrupSpacing <= 0) ok &= lines.Refuse(r::kLiangSpacing, f.StirrupSpacing);
    ok &= lines.Finite({{&r::kLiangM, f.M}, {&r::kLiangV, f.V}, {&r::kLiangT, f.T}, {&r::kLiangZeta, f.Zeta}});
    ok &= lines.Read({&r::kLiangSpan, &r::kLiangShearAdjust, nullptr, nullptr, &r::kLiangReportLevel}, kLine3,
                     &f.Span, &f.ShearAdjust, &f.Steam, &f.Support, &f.ReportLevel);
    ok &= lines.Finite({{&r::kLiangSpan, f.Span}, {&r::kLiangShearAdjust, f.ShearAdjust}});
    return ok;
}

void WriteFields(std::FILE* fp, const LIANG_FIELDS& f) {
    fprintf_kept(fp, kLine1, f.Kind, f.B, f.H, f.Bf, f.Hf, f.Bf1, f.Hf1, f.ConGrade, f.Cover);
    // Nothing reads the reserved value: it is written 0, whatever was read.
    fprintf_kept(fp, kLine2, f.BarGrade, f.StirrupGrade, f.StirrupSpacing, f.Mode, f.M, f.V, f.T, 0, f.Zeta);
    fprintf_kept(fp, kLine3, f.Span, f.ShearAdjust, f.Steam, f.Support, f.ReportLevel);
}

}  // namespace

CLiangData::CLiangData() { SetFileName("NONAME"); }

void CLiangData::SetFileName(const std::string& stem) { SetSingleEntry(stem, "_BEM"); }

int CLiangData::LoadData(const char* path) {
    return LoadMarkedData(path, kMarker, kMarkerV20, [this](std::FILE* fp, bool older) {
        LIANG_FIELDS fields = *this;
        if (!ReadFields(fp, fields)) return PartialRead::Keep<LIANG_FIELDS>(*this, fields);
        static_cast<LIANG_FIELDS&>(*this) = fields;
        AdjustHpb235(older ? 2002 : 2010, BarGrade == 1 || StirrupGrade == 1 ? 1 : 0);
        return true;
    });
}

int CLiangData::SaveData(const char* path) {
    return SaveMarkedData(path, kMarker, [this](std::FILE* fp) { WriteFields(fp, *this); });
}
