#include "members/beams/gj_data.h"

#include <cerrno>
#include <cmath>
#include <utility>

#include "base/globals.h"
#include "base/textio.h"
#include "codes/codeedition.h"
#include "members/beams/ranges.h"
#include "platform/paths.h"
#include "platform/textfile.h"

CGjData G_GjData;

namespace {

constexpr int kLineBytes = 290;

// The scales stand before p-δ and as: files of the older edition end after the
// scales, and stored files depend on the order.
constexpr const char* kDataLine = "%d,%d,%f,%f,%d,%d,%d,%f,%f,%d,%f\n";
constexpr int kDataFields = 11;
constexpr int kOlderDataFields = 9;

struct Diagram {
    const char* title;
    const char* suffix;
};
constexpr Diagram kDiagrams[kGjDiagrams] = {{"计算简图", "_JT"}, {"位移图", "_D"},  {"弯矩图", "_M"},  {"剪力图", "_V"},
                                            {"轴力图", "_N"},   {"配筋图", "_PJ"}, {"所有图", "_ALL"}};

// The name of the file at `path` without its folder and its last extension.
std::string NameOfPath(const char* path) {
    std::string name = kv::platform::NameOf(kv::platform::ToSlashes(path ? path : ""));
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// Reads the data line, each fault told by its field's entry. "nan" and "inf"
// scan as numbers; no factor, scale or distance is made of them.
bool ReadFields(std::FILE* fp, GJ_FIELDS& f, bool older) {
    namespace r = kv::beams;
    DataLines lines(fp, kLineBytes);
    bool ok = lines.ReadAtLeast(older ? kOlderDataFields : kDataFields,
                                {&r::kConGrade, nullptr, &r::kGjMidFactor, &r::kGjSupportFactor, nullptr, nullptr,
                                 &r::kGjSpacing, &r::kGjTextScale, &r::kGjGraphScale, nullptr, &r::kGjCover},
                                kDataLine, &f.ConGrade, &f.Steam, &f.MidFactor, &f.SupportFactor, &f.BarGrade,
                                &f.StirrupGrade, &f.StirrupSpacing, &f.TextScale, &f.GraphScale, &f.PDelta, &f.As);
    ok &= lines.Finite({{&r::kGjMidFactor, f.MidFactor},
                        {&r::kGjSupportFactor, f.SupportFactor},
                        {&r::kGjTextScale, f.TextScale},
                        {&r::kGjGraphScale, f.GraphScale},
                        {&r::kGjCover, f.As}});
    if (ok && older) {
        f.PDelta = 0;
        f.As = 35.0f;
    }
    return ok;
}

}  // namespace

CGjData::CGjData() {
    SetFileName("NONAME");
    m_strName = "刚架计算 GJ1";
}

void CGjData::SetFileName(const std::string& stem) {
    m_strStem = stem;
    m_nJtNum = 0;
    for (int k = 0; k < kGjDiagrams; ++k)
        SetJt(k, kDiagrams[k].title, stem + kDiagrams[k].suffix + "_GJ.DXF", stem + "_GJ.RTF");
}

std::string CGjData::ModelFileName() const { return DataName() + ModelSuffix() + "_StrLdA-1.DAT"; }

int CGjData::LoadData(const char* path) {
    const int read = LoadMarkedData(path, kMarker, kMarkerV20, [this](std::FILE* fp, bool older) {
        GJ_FIELDS fields = *this;
        if (!ReadFields(fp, fields, older)) return PartialRead::Keep<GJ_FIELDS>(*this, fields);
        static_cast<GJ_FIELDS&>(*this) = fields;
        if (BarGrade == 1 || StirrupGrade == 1) AdjustHpb235(older ? 2002 : 2010, 1);
        return true;
    });
    if (read) m_strStem = NameOfPath(path);
    return read;
}

int CGjData::SaveData(const char* path) {
    const int saved = SaveMarkedData(path, kMarker, [this](std::FILE* fp) {
        fprintf_kept(fp, kDataLine, ConGrade, Steam, MidFactor, SupportFactor, BarGrade, StirrupGrade, StirrupSpacing,
                     TextScale, GraphScale, PDelta, As);
    });
    if (saved) m_strStem = NameOfPath(path);
    return saved;
}

namespace {

// The copy of the file found at `source` under `to`, and why it is not there.
kv::platform::WriteResult CopyFoundFile(const std::string& source, const char* to) {
    // Saving under the same name: the file is its own copy already.
    const kv::platform::FileStamp target = kv::platform::StampOf(to);
    const kv::platform::FileStamp stamp = kv::platform::StampOf(source);
    if (target.exists && target.device == stamp.device && target.inode == stamp.inode) return {};
    std::string bytes;
    if (!kv::platform::ReadFileBytes(source, bytes)) return kv::platform::WriteResult::Failed(errno);
    return kv::platform::WriteFileAtomically(kv::platform::ResolveForWrite(to), bytes);
}

}  // namespace

int CGjData::CopyModelFiles(const char* path, std::vector<kv::FailedFile>* unwritten) {
    const std::string from = G_strWorkPath + DataName() + ModelSuffix();
    SetFileName_(path ? path : "");
    m_strStem = NameOfPath(path);
    const std::string to = G_strWorkPath + DataName() + ModelSuffix();
    int copied = 1;
    for (const char* ending : kModelEndings) {
        // The editor leaves only some of its files: one it did not leave has nothing to copy.
        const std::string source = kv::platform::ResolveExisting(from + ending);
        if (source.empty()) continue;
        if (const auto written = CopyFoundFile(source, (to + ending).c_str()); !written) {
            copied = 0;
            if (unwritten) unwritten->push_back({to + ending, written.Reason()});
        }
    }
    return copied;
}

bool CopyBinFile(const char* from, const char* to) {
    if (!from || !to) return false;
    const std::string source = kv::platform::ResolveExisting(from);
    return !source.empty() && CopyFoundFile(source, to).ok();
}
