#include "members/beams/jzl_data.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "base/textio.h"
#include "codes/codeedition.h"
#include "members/beams/ranges.h"

CJzlData G_JzlData;

namespace {

constexpr int kLineBytes = 290;

// The data lines after the marker. The materials line keeps the bar grade before
// the bar diameter, and the loads line each pair of factors group 1 first.
constexpr const char* kSectionLine = "%f,%f\n";
constexpr const char* kMaterialsLine = "%d,%d,%d,%d,%d,%d\n";
constexpr const char* kLoadsLine = "%f,%f,%f,%f,%f,%f,%f,%d\n";
constexpr const char* kEdgeLine = "%d,%d,%f,%f\n";
constexpr const char* kSecondaryLine = "%d,%d,%d,%d,%d,%d,%f,%f,%f,%d\n";

// A span list line without its line end, named `entry` in a fault. The list
// is read whole, up to the longest the field holds (a shorter read would take
// a different grid from the file); a longer line is no file of ours.
bool ReadSpanList(DataLines& lines, const kv::check::FieldRange& entry, std::string& list) {
    std::string line;
    const std::string name = kv::check::FieldLabel(entry);
    // Room for one character more than the field holds, to see a longer line.
    if (!lines.Text(line, static_cast<int>(kJzlMaxSpanText) + 3, name.c_str())) return false;
    line.pop_back();  // the line end
    if (line.size() > kJzlMaxSpanText)
        return lines.Fault(name + " 超过 " + std::to_string(kJzlMaxSpanText) + " 个字符");
    list = line;
    return true;
}

// Reads every line, each fault told by its field's entry; every line must
// hold all its values and no more. "nan" and "inf" scan as numbers; no
// section, load or factor is made of them.
bool ReadFields(std::FILE* fp, JZL_FIELDS& f) {
    namespace r = kv::beams;
    DataLines lines(fp, kLineBytes);
    // A span list cut at its field's length leaves the rest of its line: the
    // lines after it are not read.
    if (!ReadSpanList(lines, r::kJzlXSpan, f.XSpans)) return false;
    bool ok = lines.ReadExact({&r::kJzlXWidth, &r::kJzlXHeight}, kSectionLine, &f.XWidth, &f.XHeight);
    ok &= lines.Finite({{&r::kJzlXWidth, f.XWidth}, {&r::kJzlXHeight, f.XHeight}});
    if (!ReadSpanList(lines, r::kJzlYSpan, f.YSpans)) return false;
    ok &= lines.ReadExact({&r::kJzlYWidth, &r::kJzlYHeight}, kSectionLine, &f.YWidth, &f.YHeight);
    ok &= lines.Finite({{&r::kJzlYWidth, f.YWidth}, {&r::kJzlYHeight, f.YHeight}});
    ok &= lines.ReadExact({&r::kConGrade, &r::kJzlCover, nullptr, &r::kJzlBarDiameter, nullptr, &r::kJzlSpacing},
                          kMaterialsLine, &f.ConGrade, &f.Cover, &f.BarGrade, &f.BarDiameter, &f.StirrupGrade,
                          &f.StirrupSpacing);
    ok &= lines.ReadExact({&r::kJzlLoad, &r::kJzlLoad2, &r::kJzlUnitWeight, &r::kJzlGroup1Factor,
                           &r::kJzlGroup2Factor, &r::kJzlLong1Factor, &r::kJzlLong2Factor, &r::kJzlLoadMode},
                          kLoadsLine, &f.Load, &f.Load2, &f.UnitWeight, &f.Factor1, &f.Factor2, &f.LongTerm1,
                          &f.LongTerm2, &f.LoadMode);
    ok &= lines.Finite({{&r::kJzlLoad, f.Load}, {&r::kJzlLoad2, f.Load2}, {&r::kJzlUnitWeight, f.UnitWeight},
                  {&r::kJzlGroup1Factor, f.Factor1}, {&r::kJzlGroup2Factor, f.Factor2},
                  {&r::kJzlLong1Factor, f.LongTerm1}, {&r::kJzlLong2Factor, f.LongTerm2}});
    for (int e = 0; e < 4; ++e) {
        ok &= lines.ReadExact({nullptr, &r::kJzlEdgeSupport, &r::kJzlAbsentEdgeWidth[e], &r::kJzlAbsentEdgeHeight[e]},
                              kEdgeLine, &f.EdgeBeam[e], &f.EdgeSupport[e], &f.EdgeWidth[e], &f.EdgeHeight[e]);
        ok &= lines.Finite({{&r::kJzlAbsentEdgeWidth[e], f.EdgeWidth[e]}, {&r::kJzlAbsentEdgeHeight[e], f.EdgeHeight[e]}});
    }
    ok &= lines.ReadExact({&r::kJzlXSecondary, &r::kJzlYSecondary, &r::kJzlAbsentXSecWidth, &r::kJzlAbsentYSecWidth,
                           &r::kJzlAbsentXSecHeight, &r::kJzlAbsentYSecHeight, &r::kJzlConFactor,
                           &r::kJzlMainRedistribution, &r::kJzlSecRedistribution},
                          kSecondaryLine, &f.XSecondary, &f.YSecondary, &f.XSecWidth, &f.YSecWidth, &f.XSecHeight,
                          &f.YSecHeight, &f.ConFactor, &f.MainRedistribution, &f.SecRedistribution, &f.Steam);
    ok &= lines.Finite({{&r::kJzlConFactor, f.ConFactor},
                  {&r::kJzlMainRedistribution, f.MainRedistribution},
                  {&r::kJzlSecRedistribution, f.SecRedistribution}});
    return ok;
}

void WriteFields(std::FILE* fp, const JZL_FIELDS& f) {
    fprintf_gbk(fp, "%s\n", f.XSpans.c_str());
    fprintf_kept(fp, kSectionLine, f.XWidth, f.XHeight);
    fprintf_gbk(fp, "%s\n", f.YSpans.c_str());
    fprintf_kept(fp, kSectionLine, f.YWidth, f.YHeight);
    fprintf_kept(fp, kMaterialsLine, f.ConGrade, f.Cover, f.BarGrade, f.BarDiameter, f.StirrupGrade,
                 f.StirrupSpacing);
    fprintf_kept(fp, kLoadsLine, f.Load, f.Load2, f.UnitWeight, f.Factor1, f.Factor2, f.LongTerm1, f.LongTerm2,
                 f.LoadMode);
    for (int e = 0; e < 4; ++e)
        fprintf_kept(fp, kEdgeLine, f.EdgeBeam[e], f.EdgeSupport[e], f.EdgeWidth[e], f.EdgeHeight[e]);
    fprintf_kept(fp, kSecondaryLine, f.XSecondary, f.YSecondary, f.XSecWidth, f.YSecWidth, f.XSecHeight,
                 f.YSecHeight, f.ConFactor, f.MainRedistribution, f.SecRedistribution, f.Steam);
}

}  // namespace

CJzlData::CJzlData() { SetFileName("NONAME"); }

void CJzlData::SetFileName(const std::string& stem) {
    m_strStem = stem;
    m_nJtNum = 0;
    const std::string rtf = stem + "_JZL.RTF";
    SetJt(0, "计算简图", stem + "JT_JZL.DXF", rtf);
    SetJt(1, "内力", stem + "NL_JZL.DXF", rtf);
    SetJt(2, "配筋", stem + "PJ_JZL.DXF", rtf);
}

int CJzlData::LoadData(const char* path) {
    return LoadMarkedData(path, kMarker, kMarkerV20, [this](std::FILE* fp, bool older) {
        JZL_FIELDS fields = *this;
        if (!ReadFields(fp, fields)) return PartialRead::Keep<JZL_FIELDS>(*this, fields);
        static_cast<JZL_FIELDS&>(*this) = fields;
        if (BarGrade == 1 || StirrupGrade == 1) AdjustHpb235(older ? 2002 : 2010, 1);
        return true;
    });
}

int CJzlData::SaveData(const char* path) {
    return SaveMarkedData(path, kMarker, [this](std::FILE* fp) { WriteFields(fp, *this); });
}
