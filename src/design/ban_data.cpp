/*
 * Loads and saves the slab file for a roof slab (kind 0) or a floor slab (kind 1). The file holds
 * a marker line, then seven comma-separated data lines, then the base data that CJsBaseData reads.
 * Each data line has one printf format that WriteFields writes with and ReadFields reads back, so
 * the two keep the same field order. Loading reads into a copy and copies it into the object only
 * when all seven lines are complete. On a failed read the copy goes to PartialRead::Keep, and the
 * object's file name stays as it was.
 */
#include "design/ban_data.h"

#include "base/textio.h"
#include "design/slabwall_ranges.h"
#include "platform/services.h"

#include <string_view>

BAN_JS_STRUCT G_RoofSlabData(0);
BAN_JS_STRUCT G_FloorSlabData(1);

namespace {

// This is the line buffer size for the marker line and for every data line that DataLines reads.
constexpr int kLineBytes = 1024;

// The seven data lines: the format each is written with and read back by.
constexpr const char* kLine1 = "%d,%d,%d,%d,%d,%d,%d,%d,%d\n";
constexpr const char* kLine2 = "%d,%f,%f,%f,%d,%d,%d,%d,%f,%f\n";
constexpr const char* kLine3 = "%f,%f,%f,%f,%d,%f,%f,%d,%f\n";
constexpr const char* kLine4 = "%f,%f,%f,%f,%f,%f,%f,%f\n";
constexpr const char* kLine5 = "%f,%f,%f,%f,%f,%f,%f,%f,%d,%d\n";
constexpr const char* kLine6 = "%f,%f,%f,%f,%f,%f,%f,%f,%f,%f\n";
constexpr const char* kLine7 = "%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f\n";

// Leading spaces and tabs are stripped, and so are trailing spaces, tabs, CR and LF, so a marker
// line ending in CRLF still compares equal to kMarker.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Reads the seven lines, every one of them so that each line's fault is told;
// true when every field was there. The fields the slab dialog shows are named
// by their range entries.
bool ReadFields(std::FILE* fp, BAN_FIELDS& f, int kind) {
    namespace r = kv::slabwall::range;
    DataLines lines(fp, kLineBytes);
    const auto* load = kind == 1 ? &r::kBanFloorLoad : &r::kBanRoofLoad;
    const auto* moment = &r::kBanEdgeMoment;
    bool ok = lines.Read({&r::kBanNumber}, kLine1, &f.Number, &f.EdgeType[0], &f.EdgeType[1], &f.EdgeType[2],
                         &f.EdgeType[3], &f.CornerFlag[0], &f.CornerFlag[1], &f.CornerFlag[2], &f.CornerFlag[3]);
    // Each range list lines up by position with its format's fields, and nullptr leaves a field
    // without an entry.
    ok &= lines.Read({nullptr, load, &r::kBanLength, &r::kBanWidth, &r::kBanThickness, nullptr, &r::kBanCover,
                      nullptr, &r::kBanMidFactor, &r::kBanEdgeFactor},
                     kLine2, &f.ConGrade, &f.Load, &f.Length, &f.Width, &f.Thickness, &f.Steam, &f.Cover,
                     &f.BarGrade, &f.MidFactor, &f.EdgeFactor);
    ok &= lines.Read({moment, moment, moment, moment, nullptr, &r::kBanWallThickness, &r::kBanFixity},
                     kLine3, &f.EdgeMoment[0], &f.EdgeMoment[1], &f.EdgeMoment[2], &f.EdgeMoment[3],
                     &f.LoadNote, &f.WallThickness, &f.Fixity, &f.Plastic, &f.ShearFactor);
    ok &= lines.Read({&r::kRoofSelf, &r::kRoofFinishT, &r::kRoofFinishGamma, &r::kRoofOther, &r::kRoofQe,
                      &r::kSoilGamma, &r::kSoilH, &r::kRoofLoad},
                     kLine4, &f.RoofSelf, &f.RoofFinishT, &f.RoofFinishGamma, &f.RoofOther, &f.RoofQe,
                     &f.RoofSoilGamma, &f.RoofSoilH, &f.RoofLoad);
    ok &= lines.Read({&r::kFloorSelf, &r::kFloorBuoyancy, &r::kFloorArea, &r::kFloorWeight, &r::kFloorQe,
                      &r::kSoilH, &r::kSoilGamma, &r::kFloorLoad},
                     kLine5, &f.FloorSelf, &f.FloorBuoyancy, &f.FloorArea, &f.FloorWeight, &f.FloorQe,
                     &f.FloorSoilH, &f.FloorSoilGamma, &f.FloorLoad, &f.BuildingForm, &f.ResistClass);
    ok &= lines.Read({}, kLine6, &f.Mx, &f.My, &f.EdgeM[0], &f.EdgeM[1], &f.EdgeM[2], &f.EdgeM[3], &f.EdgeV[0],
                     &f.EdgeV[1], &f.EdgeV[2], &f.EdgeV[3]);
    ok &= lines.Read({}, kLine7, &f.MidAs[0], &f.MidAs[1], &f.MidAs[2], &f.MidAs[3], &f.EdgeAs[0], &f.EdgeAs[1],
                     &f.EdgeAs[2], &f.EdgeAs[3], &f.EdgeAs[4], &f.EdgeAs[5], &f.EdgeAs[6], &f.EdgeAs[7]);
    return ok;
}

// The format and argument order here must stay the same as in ReadFields. A field added to only
// one side shifts every later field of that line when the file is read back.
void WriteFields(std::FILE* fp, const BAN_FIELDS& f) {
    fprintf_kept(fp, kLine1, f.Number, f.EdgeType[0], f.EdgeType[1], f.EdgeType[2], f.EdgeType[3], f.CornerFlag[0],
                 f.CornerFlag[1], f.CornerFlag[2], f.CornerFlag[3]);
    fprintf_kept(fp, kLine2, f.ConGrade, f.Load, f.Length, f.Width, f.Thickness, f.Steam, f.Cover, f.BarGrade,
                 f.MidFactor, f.EdgeFactor);
    fprintf_kept(fp, kLine3, f.EdgeMoment[0], f.EdgeMoment[1], f.EdgeMoment[2], f.EdgeMoment[3], f.LoadNote,
                 f.WallThickness, f.Fixity, f.Plastic, f.ShearFactor);
    fprintf_kept(fp, kLine4, f.RoofSelf, f.RoofFinishT, f.RoofFinishGamma, f.RoofOther, f.RoofQe, f.RoofSoilGamma,
                 f.RoofSoilH, f.RoofLoad);
    fprintf_kept(fp, kLine5, f.FloorSelf, f.FloorBuoyancy, f.FloorArea, f.FloorWeight, f.FloorQe, f.FloorSoilH,
                 f.FloorSoilGamma, f.FloorLoad, f.BuildingForm, f.ResistClass);
    fprintf_kept(fp, kLine6, f.Mx, f.My, f.EdgeM[0], f.EdgeM[1], f.EdgeM[2], f.EdgeM[3], f.EdgeV[0], f.EdgeV[1],
                 f.EdgeV[2], f.EdgeV[3]);
    fprintf_kept(fp, kLine7, f.MidAs[0], f.MidAs[1], f.MidAs[2], f.MidAs[3], f.EdgeAs[0], f.EdgeAs[1], f.EdgeAs[2],
                 f.EdgeAs[3], f.EdgeAs[4], f.EdgeAs[5], f.EdgeAs[6], f.EdgeAs[7]);
}

}  // namespace

BAN_JS_STRUCT::BAN_JS_STRUCT(int kind) : Kind(kind) { SetFileName("NONAME"); }

void BAN_JS_STRUCT::SetFileName(const std::string& stem) { SetSingleEntry(stem, "_BAN"); }

int BAN_JS_STRUCT::LoadData(const char* path) {
    std::FILE* fp = open_file_no_comment(path, "rt");
    if (!fp) return 0;
    std::string line;
    // The checks short-circuit: a file saved as UTF-8 is rejected before any line is read.
    // Otherwise the first line must exist and, once trimmed, equal kMarker.
    if (SavedAsUtf8(path) || !fgets_line(line, kLineBytes, fp) || Trimmed(line) != kMarker) {
        close_file(fp);
        kv::MessageBox(ForeignFileMessage(path));
        return 0;
    }
    // Reading into a copy leaves the object's fields unchanged when a line fails.
    BAN_FIELDS read = *this;
    DataLines::TakeFaults();
    if (!ReadFields(fp, read, Kind)) {
        close_file(fp);
        PartialRead::Keep<BAN_FIELDS>(*this, read);
        if (!PartialRead::TakenNow()) kv::MessageBox(IncompleteFileMessage(path));
        return 0;
    }
    // Only the BAN_FIELDS part is assigned, so the base class's data waits for
    // CJsBaseData::LoadData.
    static_cast<BAN_FIELDS&>(*this) = read;
    // This call has to come after the seven lines, because it reads on from where ReadFields
    // stopped in the same file.
    CJsBaseData::LoadData(fp);
    close_file(fp);
    // The file name is set only after a full read, so a failed load keeps the previous name.
    SetFileName_(path);
    return 1;
}

int BAN_JS_STRUCT::SaveData(const char* path) {
    return SaveMarkedData(path, kMarker, [this](std::FILE* fp) { WriteFields(fp, *this); });
}
