#include "members/beams/zhu_data.h"

#include <cmath>

#include "base/textio.h"
#include "codes/codeedition.h"
#include "members/beams/ranges.h"

#include <utility>

CZhuData G_ZhuData;

namespace {

constexpr int kLineBytes = 290;

constexpr const char* kLine1 = "%d,%d,%d,%d,%d,%d,%d,%d,%f\n";
constexpr const char* kLine2 = "%d,%d,%d,%d,%d,%d\n";
constexpr const char* kLine3 = "%f,%f,%f,%f,%f,%d,%d,%d\n";
// The p-δ line follows the report level although its fields come first in the
// object: stored files keep that order.
constexpr const char* kLine4 = "%d,%f,%f,%f,%f\n";

// Reads every line, each fault told by its field's entry. "nan" and "inf"
// scan as numbers, and so does a value past the float range: the design would
// print them as steel areas, so no force or length is made of them. Stirrups
// at a spacing of 0 or less would be designed as no steel. A section kind or
// reinforcement mode outside its list has no design. The older edition has no
// p-δ line: its common block follows line 3.
bool ReadFields(std::FILE* fp, ZHU_FIELDS& f, bool older) {
    namespace r = kv::beams;
    DataLines lines(fp, kLineBytes);
    // A kind or mode refused here is named by its line; what did read keeps
    // the one it held, so that the module's check does not name it again.
    const int kind = f.Kind, mode = f.Mode;
    bool ok = lines.Read({&r::kZhuKind, &r::kZhuB, &r::kZhuH, &r::kZhuBf, &r::kZhuHf, &r::kZhuBf1, &r::kZhuHf1,
                          &r::kZhuD, &r::kZhuL0},
                         kLine1, &f.Kind, &f.B, &f.H, &f.Bf, &f.Hf, &f.Bf1, &f.Hf1, &f.D, &f.L0);
    if (f.Kind < 1 || f.Kind > 3) ok &= lines.Refuse(r::kZhuKind, std::exchange(f.Kind, kind));
    ok &= lines.Finite({{&r::kZhuL0, f.L0}});
    ok &= lines.Read({&r::kConGrade, &r::kZhuCover, nullptr, &r::kZhuMode, nullptr, &r::kZhuSpacing}, kLine2,
                     &f.ConGrade, &f.Cover, &f.BarGrade, &f.Mode, &f.StirrupGrade, &f.StirrupSpacing);
    if (f.Mode < 1 || f.Mode > 2) ok &= lines.Refuse(r::kZhuMode, std::exchange(f.Mode, mode));
    if (f.StirrupSpacing <= 0) ok &= lines.Refuse(r::kZhuSpacing, f.StirrupSpacing);
    ok &= lines.Read({&r::kZhuMx, &r::kZhuMy, &r::kZhuVx, &r::kZhuVy, &r::kZhuN, &r::kZhuSeismic, nullptr,
                      &r::kZhuReportLevel},
                     kLine3, &f.Mx, &f.My, &f.Vx, &f.Vy, &f.N, &f.Seismic, &f.Steam, &f.ReportLevel);
    ok &= lines.Finite(
        {{&r::kZhuMx, f.Mx}, {&r::kZhuMy, f.My}, {&r::kZhuVx, f.Vx}, {&r::kZhuVy, f.Vy}, {&r::kZhuN, f.N}});
    if (older) {
        f.SecondOrder = 0;
        f.Mx1 = f.Mx2 = f.My1 = f.My2 = -150.0f;
        return ok;
    }
    ok &= lines.Read({nullptr, &r::kZhuMx1, &r::kZhuMx2, &r::kZhuMy1, &r::kZhuMy2}, kLine4, &f.SecondOrder, &f.Mx1,
                     &f.Mx2, &f.My1, &f.My2);
    return ok & lines.Finite({{&r::kZhuMx1, f.Mx1}, {&r::kZhuMx2, f.Mx2}, {&r::kZhuMy1, f.My1}, {&r::kZhuMy2, f.My2}});
}

void WriteFields(std::FILE* fp, const ZHU_FIELDS& f) {
    fprintf_kept(fp, kLine1, f.Kind, f.B, f.H, f.Bf, f.Hf, f.Bf1, f.Hf1, f.D, f.L0);
    fprintf_kept(fp, kLine2, f.ConGrade, f.Cover, f.BarGrade, f.Mode, f.StirrupGrade, f.StirrupSpacing);
    fprintf_kept(fp, kLine3, f.Mx, f.My, f.Vx, f.Vy, f.N, f.Seismic, f.Steam, f.ReportLevel);
    fprintf_kept(fp, kLine4, f.SecondOrder, f.Mx1, f.Mx2, f.My1, f.My2);
}

}  // namespace

CZhuData::CZhuData() { SetFileName("NONAME"); }

void CZhuData::SetFileName(const std::string& stem) { SetSingleEntry(stem, "_ZHU"); }

int CZhuData::LoadData(const char* path) {
    return LoadMarkedData(path, kMarker, kMarkerV20, [this](std::FILE* fp, bool older) {
        ZHU_FIELDS fields = *this;
        if (!ReadFields(fp, fields, older)) return PartialRead::Keep<ZHU_FIELDS>(*this, fields);
        static_cast<ZHU_FIELDS&>(*this) = fields;
        AdjustHpb235(older ? 2002 : 2010, BarGrade == 1 || StirrupGrade == 1 ? 1 : 0);
        return true;
    });
}

int CZhuData::SaveData(const char* path) {
    return SaveMarkedData(path, kMarker, [this](std::FILE* fp) { WriteFields(fp, *this); });
}
