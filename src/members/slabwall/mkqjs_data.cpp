#include "members/slabwall/mkqjs_data.h"
#include <limits>
#include <iterator>
#include <algorithm>

#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "base/textio.h"
#include "codes/gradefit.h"
#include "members/slabwall/fits.h"
#include "members/slabwall/ranges.h"
#include "base/toolfile.h"
#include "platform/profile.h"
#include "platform/services.h"

// Defined before the objects below, whose constructors name the diagrams with them.
const std::string G_MkqSideName[4] = {"左", "右", "上", "下"};

CMkqJsData G_MkqJsData;
CMkqGfData G_MkqGfData;

namespace {

constexpr int kLineBytes = 490;

constexpr const char* kDoorLine = "%d,%f,%f,%d,%d\n";
constexpr const char* kSideLine = "%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f\n";
constexpr const char* kMaterialLine = "%d,%d,%d,%f,%d,%f,%d,%d,%d,%d,%d,%d,%d,%d,%d\n";
constexpr const char* kScaleLine = "%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f\n";

// The item's diagrams: per side a load sketch and a bar sketch, then the whole frame.
void NameDiagrams(CJsBaseData& object, const std::string& stem) {
    object.m_strStem = stem;
    object.m_nJtNum = 0;
    for (int k = 0; k < kMkqDiagramCount; ++k) {
        std::string title = k == 8 ? std::string("配筋图(全部)")
                                   : std::string(k % 2 == 0 ? "计算简图(" : "配筋简图(") + G_MkqSideName[k / 2] + ")";
        char dxf[300];
        std::snprintf(dxf, sizeof dxf, "%s_MKQ_jt_%02d.dxf", stem.c_str(), k + 1);
        object.SetJt(k, title, dxf, stem + ".RTF");
    }
}

// A side's entries, each named with its side as the grids show a column a
// side ("左 悬挑长度 L"); the door leaf's bearing has no grid and is named by
// its place on the line.
class SideEntries {
public:
    explicit SideEntries(const std::string& side) {
        namespace g = kv::slabwall::range;
        const kv::check::FieldRange* own[12] = {&g::kMkqJsL,  &g::kMkqJsH,  &g::kMkqJsHa, &g::kMkqJsT,
                                                &g::kMkqJsDx, &g::kMkqJsDy, &kBearing,    &g::kMkqJsL1,
                                                &g::kMkqJsQi, &g::kMkqJsTi, &g::kMkqJsL2, &g::kMkqJsQe};
        for (int k = 0; k < 12; ++k) {
            labels_[k] = side + " " + own[k]->label;
            ranges_[k] = *own[k];
            ranges_[k].label = labels_[k].c_str();
        }
    }
    SideEntries(const SideEntries&) = delete;
    SideEntries& operator=(const SideEntries&) = delete;
    const kv::check::FieldRange* operator[](int k) const { return &ranges_[k]; }

private:
    static constexpr kv::check::FieldRange kBearing{"第7项", "", -1e38, 1e38};
    std::string labels_[12];
    kv::check::FieldRange ranges_[12];
};

// The seven lines after the marker, into `f`; false when one is missing, does
// not hold exactly its values or holds a value that is none: each fault is
// noted by its field and value for the reader's message.
bool ReadLines(std::FILE* fp, int markerLine, MkqJsFields& f, float& peiJinTuBiLi) {
    namespace g = kv::slabwall::range;
    DataLines lines(fp, kLineBytes, markerLine);
    // "nan" and "inf" scan as numbers, but no size, load or scale is made of them.
    bool ok = lines.ReadExact({&g::kMkqJsDoorType, &g::kMkqJsLa, &g::kMkqJsLb}, kDoorLine, &f.DoorType, &f.La,
                              &f.Lb, &f.DrawLoads, &f.SaveFlag);
    ok &= lines.Finite({{&g::kMkqJsLa, f.La}, {&g::kMkqJsLb, f.Lb}});
    for (int i = 0; i < kMkqSideCount; ++i) {
        MkqSide& s = f.Side[i];
        const SideEntries e(G_MkqSideName[i]);
        ok &= lines.ReadExact({e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8], e[9], e[10], e[11]}, kSideLine,
                              &s.L, &s.h, &s.ha, &s.t, &s.dx, &s.dy, &s.Lap, &s.L1, &s.qi, &s.Ti, &s.L2, &s.qe);
        ok &= lines.Finite({{e[0], s.L}, {e[1], s.h}, {e[2], s.ha}, {e[3], s.t}, {e[4], s.dx}, {e[5], s.dy},
                            {e[6], s.Lap}, {e[7], s.L1}, {e[8], s.qi}, {e[9], s.Ti}, {e[10], s.L2}, {e[11], s.qe}});
    }
    ok &= lines.ReadExact({&g::kMkqJsConGrade, nullptr, nullptr, &g::kMkqJsCover, nullptr, &g::kMkqJsAreaFactor,
                           &g::kMkqJsBarDia[0], &g::kMkqJsBarDia[1], &g::kMkqJsBarDia[2], &g::kMkqJsTieDia[0],
                           &g::kMkqJsTieDia[1], &g::kMkqJsTieDia[2], &g::kMkqJsTieSpacing[0],
                           &g::kMkqJsTieSpacing[1], &g::kMkqJsTieSpacing[2]},
                          kMaterialLine, &f.ConGrade, &f.ZongJinGrade, &f.GuJinGrade, &f.as, &f.ZhengQiYangHu,
                          &f.PeiJinXiShu, &f.ZongJinDia[0], &f.ZongJinDia[1], &f.ZongJinDia[2], &f.GuJinDia[0],
                          &f.GuJinDia[1], &f.GuJinDia[2], &f.GuJinJianJu[0], &f.GuJinJianJu[1], &f.GuJinJianJu[2]);
    ok &= lines.Finite({{&g::kMkqJsCover, f.as}, {&g::kMkqJsAreaFactor, f.PeiJinXiShu}});
    float* b = f.JianTuBiLi;
    const auto* scale = &g::kMkqJsScale;
    ok &= lines.ReadExact({scale, scale, scale, scale, scale, scale, scale, scale, scale, scale, scale}, kScaleLine,
                          &peiJinTuBiLi, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[8], &b[9]);
    ok &= lines.Finite({{scale, peiJinTuBiLi}, {scale, b[0]}, {scale, b[1]}, {scale, b[2]}, {scale, b[3]},
                        {scale, b[4]}, {scale, b[5]}, {scale, b[6]}, {scale, b[7]}, {scale, b[8]}, {scale, b[9]}});
    return ok;
}

// ---- the exchange file ----------------------------------------------------------

// A key of the exchange file; nothing when the key (or its section) is missing.
std::optional<std::string> ExKey(const char* path, const char* section, const char* key) {
    static const std::string kMissing("\x01missing");
    std::string value = kv::platform::GetPrivateProfileString(section, key, kMissing, path);
    if (value == kMissing) return std::nullopt;
    return value;
}

// A number the field can hold: anything else is no answer.
template <typename T>
bool Fits(double value) {
    return std::isfinite(value) && value <= static_cast<double>(std::numeric_limits<T>::max()) &&
           value >= static_cast<double>(std::numeric_limits<T>::lowest());
}

// A key read as one number into every field given. A missing key, or a value
// that is no number, leaves each field as it was.
template <typename T>
void ReadNumber(const char* path, const char* section, const char* key, std::initializer_list<T*> fields,
                T scale = T(1)) {
    std::optional<std::string> text = ExKey(path, section, key);
    if (!text) return;
    double value = 0;
    if (scan_fields(*text, "%lf", &value) != 1) return;
    value *= static_cast<double>(scale);
    if (!Fits<T>(value)) return;
    for (T* field : fields) *field = static_cast<T>(value);
}

// The bearing of the door leaf on the sides `a` and `b` from the leaf's size
// under `key` and the opening `opening`; the load's place and width follow it.
void ReadLeafSize(const char* path, const char* key, float opening, MkqSide& a, MkqSide& b) {
    std::optional<std::string> text = ExKey(path, "PBMKQHZ", key);
    double leaf = 0;
    const bool given = text && scan_fields(*text, "%lf", &leaf) == 1 && Fits<float>((leaf - opening) / 2.0);
    for (MkqSide* s : {&a, &b}) {
        if (given) s->Lap = static_cast<float>((leaf - opening) / 2.0);
        s->L1 = s->L - std::trunc(s->Lap) / 3.0f;
        s->L2 = s->L - std::trunc(s->Lap);
    }
}

// Side indices 左, 右, 上, 下 as the load tool numbers them in "SIZE-%d".
constexpr int kToolSideNumber[4] = {3, 1, 2, 0};

}  // namespace

// ---- CMkqJsData -------------------------------------------------------------------

CMkqJsData::CMkqJsData() {
    m_strTitle = "门框墙计算及绘图";
    m_strPeiJinTitle = "门框墙配筋修改";
    m_strDataName = "MKQ";
    m_nFlag[0] = m_nFlag[1] = m_nFlag[2] = 0;
    m_nFlag[3] = 1;
    SetDefaults();
    SetFileName("NONAME");
}

void CMkqJsData::SetDefaults() {
    static_cast<MkqJsFields&>(*this) = MkqJsFields();
    PeiJinTuBiLi = 50.0f;
}

int CMkqJsData::CheckData() { return 1; }

kv::check::DataCheck CMkqJsData::RangeCheck() const {
    namespace g = kv::slabwall::range;
    using kv::check::FieldLabel;
    using kv::check::FieldRange;
    kv::check::DataCheck check;
    check.In(g::kMkqJsDoorType, DoorType).In(g::kMkqJsLa, La).In(g::kMkqJsLb, Lb);
    const bool arched = DoorType != 0;
    for (int i = 0; i < kMkqSideCount && check.ok(); ++i) {
        const MkqSide& s = Side[i];
        // A side's value is named with its side: the grids show a column a side.
        std::string label;
        auto named = [&](const FieldRange& range) {
            label = G_MkqSideName[i] + " " + range.label;
            FieldRange copy = range;
            copy.label = label.c_str();
            return copy;
        };
        auto in = [&](const FieldRange& range, float value) { check.In(named(range), value); };
        auto notAbove = [&](const FieldRange& range, float value, const FieldRange& bound, float limit) {
            check.NotAbove(named(range), value, FieldLabel(bound), limit);
        };
        in(g::kMkqJsL, s.L);
        in(g::kMkqJsH, s.h);
        in(g::kMkqJsHa, s.ha);
        in(g::kMkqJsT, s.t);
        // Only the arched door's left and right sides may have a chamfer; the rest hold 0.
        const bool chamfered = arched && i <= 1 && (s.dx != 0 || s.dy != 0);
        if (chamfered) {
            in(g::kMkqJsDx, s.dx);
            notAbove(g::kMkqJsDx, s.dx, g::kMkqJsL, s.L);
            in(g::kMkqJsDy, s.dy);
            notAbove(g::kMkqJsDy, s.dy, g::kMkqJsH, s.h);
        }
        // The arched door's top and bottom carry no door-leaf load.
        if (!(arched && i >= 2)) {
            in(g::kMkqJsL1, s.L1);
            notAbove(g::kMkqJsL1, s.L1, g::kMkqJsL, s.L);
            in(g::kMkqJsQi, s.qi);
            in(g::kMkqJsTi, s.Ti);
        }
        in(g::kMkqJsL2, s.L2);
        if (chamfered)
            check.NotAbove(named(g::kMkqJsL2), s.L2, FieldLabel(g::kMkqJsL) + " - " + FieldLabel(g::kMkqJsDx),
                           s.L - s.dx);
        else
            notAbove(g::kMkqJsL2, s.L2, g::kMkqJsL, s.L);
        in(g::kMkqJsQe, s.qe);
        check.In(g::kMkqJsCover, as);
        // The bars of both faces run to the tip, only h deep: a haunch deepens the root.
        kv::slabwall::fit::CoverOnBothFaces(check, as, G_MkqSideName[i] + " " + FieldLabel(g::kMkqJsH), s.h);
    }
    check.In(g::kMkqJsAreaFactor, PeiJinXiShu);
    kv::codes::ConcreteGradeFits(check, g::kMkqJsConGrade, ConGrade);
    // Minimum, optimal, maximum: each inside its entry and the three in order.
    float shortest = Side[0].L;
    for (const MkqSide& s : Side) shortest = std::min(shortest, s.L);
    const struct {
        const FieldRange* ranges;
        const int* values;
    } ordered[] = {{g::kMkqJsBarDia, ZongJinDia}, {g::kMkqJsTieDia, GuJinDia}, {g::kMkqJsTieSpacing, GuJinJianJu}};
    for (const auto& o : ordered) {
        for (int k = 0; k < 3; ++k) check.In(o.ranges[k], o.values[k]);
        check.NotBelow(o.ranges[2], o.values[2], FieldLabel(o.ranges[0]), o.values[0])
            .NotAbove(o.ranges[2], o.values[2], FieldLabel(o.ranges[1]), o.values[1]);
    }
    // Ties further apart than the shortest side would miss it.
    check.NotAbove(g::kMkqJsTieSpacing[1], GuJinJianJu[1], "最短的" + FieldLabel(g::kMkqJsL), shortest);
    // Each diagram at its own scale, named by its title.
    for (int k = 0; k < 10; ++k) {
        const std::string label = k == 0 ? std::string(g::kMkqJsScale.label) : GetJtTitle(k - 1) + " 简图比例";
        FieldRange scale = g::kMkqJsScale;
        scale.label = label.c_str();
        check.In(scale, JianTuBiLi[k]);
    }
    return check;
}

void CMkqJsData::SetFileName(const std::string& stem) { NameDiagrams(*this, stem); }

void CMkqJsData::WriteBody(std::FILE* fp) const {
    fprintf_kept(fp, kDoorLine, DoorType, La, Lb, DrawLoads, SaveFlag);
    for (const MkqSide& s : Side)
        fprintf_kept(fp, kSideLine, s.L, s.h, s.ha, s.t, s.dx, s.dy, s.Lap, s.L1, s.qi, s.Ti, s.L2, s.qe);
    fprintf_kept(fp, kMaterialLine, ConGrade, ZongJinGrade, GuJinGrade, as, ZhengQiYangHu, PeiJinXiShu, ZongJinDia[0],
                 ZongJinDia[1], ZongJinDia[2], GuJinDia[0], GuJinDia[1], GuJinDia[2], GuJinJianJu[0], GuJinJianJu[1],
                 GuJinJianJu[2]);
    const float* b = JianTuBiLi;
    fprintf_kept(fp, kScaleLine, PeiJinTuBiLi, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9]);
}

bool CMkqJsData::ReadBody(std::FILE* fp, int markerLine) {
    MkqJsFields fields = *this;
    float scale = PeiJinTuBiLi;
    if (!ReadLines(fp, markerLine, fields, scale)) return false;
    static_cast<MkqJsFields&>(*this) = fields;
    PeiJinTuBiLi = scale;
    return true;
}

int CMkqJsData::SaveData(const char* path) {
    std::FILE* fp = open_file_no_comment(path, "wt");
    if (!fp) return 0;
    SetBiaoShi(fp, kMarker, 1);
    WriteBody(fp);
    return commit_file(fp) == 0 ? 1 : 0;
}

int CMkqJsData::LoadData(const char* path) {
    std::FILE* fp = open_file_no_comment(path, "rt");
    if (!fp) return 0;
    const bool read = ReadMarkedBody(fp, path, [fp](int& line) { return CheckBiaoShiAt(fp, kMarker, line) != 0; });
    close_file(fp);
    return read ? 1 : 0;
}

bool CMkqJsData::ReadMarkedBody(std::FILE* fp, const char* path, const std::function<bool(int& markerLine)>& marked) {
    int markerLine = 1;
    if (SavedAsUtf8(path) || !marked(markerLine)) {
        kv::MessageBox(ForeignFileMessage(path));
        return false;
    }
    DataLines::TakeFaults();
    if (ReadBody(fp, markerLine)) return true;
    kv::MessageBox(IncompleteFileMessage(path));
    return false;
}

int CMkqJsData::ReadExOut(const char* path, int mode) {
    if (!path || !if_file_exist(path) || (mode != 0 && mode != 1)) return 0;
    if (mode == 0) {
        ReadNumber<int>(path, "XB2MKQ", "XB", {&IsXB});
        ReadNumber<float>(path, "XB2MKQ", "DW", {&La});
        ReadNumber<float>(path, "XB2MKQ", "DH", {&Lb});
        for (int k = 0; k < kMkqSideCount; ++k) {
            MkqSide& s = Side[k];
            char key[16];
            std::snprintf(key, sizeof key, "SIZE-%d", kToolSideNumber[k]);
            if (std::optional<std::string> text = ExKey(path, "XB2MKQ", key)) {
                MkqSide read = s;
                scan_fields(text->substr(0, 259), "%f,%f,%f,%f,%f,%f", &read.L, &read.h, &read.ha, &read.t, &read.dx,
                            &read.dy);
                const float sizes[] = {read.L, read.h, read.ha, read.t, read.dx, read.dy};
                if (std::all_of(std::begin(sizes), std::end(sizes), [](float v) { return std::isfinite(v); })) s = read;
            }
            s.L1 = s.L - std::trunc(s.Lap / 3.0f);
            s.L2 = s.L - s.Lap;
        }
        return 1;
    }
    MkqSide &left = Side[0], &right = Side[1], &top = Side[2], &bottom = Side[3];
    // The tool gives qe in MPa (N/mm²).
    ReadNumber<float>(path, "MKQQE", "QE", {&left.qe, &right.qe, &top.qe, &bottom.qe}, 1000.0f);
    if (DoorType == 0) {
        ReadLeafSize(path, "MSWidth", La, left, right);
        ReadLeafSize(path, "MSHeight", Lb, top, bottom);
        ReadNumber<float>(path, "PBMKQHZ", "Verq1", {&top.qi, &bottom.qi});
        ReadNumber<float>(path, "PBMKQHZ", "Verq2", {&left.qi, &right.qi});
        ReadNumber<float>(path, "PBMKQHZ", "Horq1", {&top.Ti, &bottom.Ti});
        ReadNumber<float>(path, "PBMKQHZ", "Horq2", {&left.Ti, &right.Ti});
    } else {
        ReadNumber<float>(path, "GXMKQHZ", "x", {&left.dx, &right.dx});
        for (MkqSide* s : {&left, &right}) {
            s->L1 = s->L - s->dx / 2.0f;
            s->L2 = s->L - s->dx;
        }
        ReadNumber<float>(path, "GXMKQHZ", "y", {&left.dy, &right.dy});
        ReadNumber<float>(path, "GXMKQHZ", "Verq2", {&left.qi, &right.qi});
        ReadNumber<float>(path, "GXMKQHZ", "Horq2", {&left.Ti, &right.Ti});
    }
    return 1;
}

int CMkqJsData::WriteExOut() {
    using kv::tools::kExchangeFile;
    char text[64];
    std::snprintf(text, sizeof text, "%d", DoorType + 1);
    if (!kv::tools::WriteString(kExchangeFile, "MKQCC", "Type", text)) return 0;
    std::snprintf(text, sizeof text, "%.0f", La);
    if (!kv::tools::WriteString(kExchangeFile, "MKQCC", "Width", text)) return 0;
    std::snprintf(text, sizeof text, "%.0f", Lb);
    if (!kv::tools::WriteString(kExchangeFile, "MKQCC", "Height", text)) return 0;
    std::snprintf(text, sizeof text, "%d", IsXB);
    return kv::tools::WriteString(kExchangeFile, "MKQCC", "IsXB", text) ? 1 : 0;
}

float GetGammaD(const CMkqJsData& data) {
    float gammaD = data.ConGrade <= 55 ? 1.5f : 1.4f;
    if (data.ZhengQiYangHu == 1) gammaD *= 0.9f;
    return gammaD;
}

// ---- CMkqGfData -------------------------------------------------------------------

void CMkqGfData::SetFileName(const std::string& stem) {
    NameDiagrams(*this, stem);
    G_MkqJsData.SetFileName(stem);
}

int CMkqGfData::SaveData(const char* path) {
    std::FILE* fp = open_file_no_comment(path, "wt");
    if (!fp) return 0;
    CJsBaseData::SetBiaoShi(fp, kMarker);
    G_MkqJsData.WriteBody(fp);
    CJsBaseData::SaveData(fp);
    commit_file(fp);
    return 0;
}

int CMkqGfData::LoadData(const char* path) {
    std::FILE* fp = open_file_no_comment(path, "rt");
    if (!fp) return 0;
    if (G_MkqJsData.ReadMarkedBody(fp, path, [fp](int& line) { return CJsBaseData::CheckBiaoShiAt(fp, kMarker, line) != 0; }))
        CJsBaseData::LoadData(fp);
    close_file(fp);
    return 0;
}
