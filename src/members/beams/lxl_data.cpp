#include "members/beams/lxl_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "base/datacheck.h"
#include "base/textio.h"
#include "codes/codeedition.h"
#include "members/beams/ranges.h"

CLxlData G_LxlData;

namespace {

constexpr int kLineBytes = 290;

// The data lines: the format each is written with and read back by. The least-ξ
// flag comes last on the materials line, after the concrete strength factor.
constexpr const char* kCountsLine = "%d,%d,%d,%d\n";
constexpr const char* kMaterialsLine = "%d,%d,%d,%d,%d,%d,%f,%f,%d,%f,%f,%d\n";
constexpr const char* kSpanLine = "%f,%d,%d,%d,%d\n";
constexpr const char* kLoadLine = "%d,%d,%f,%f,%f,%f\n";

// The fourth value of a span line, its load count, where it reads as one.
bool LoadCountOf(const std::string& line, int& count) {
    std::size_t start = 0;
    for (int k = 0; k < 3; ++k) {
        start = line.find(',', start);
        if (start == std::string::npos) return false;
        ++start;
    }
    const std::size_t end = line.find(',', start);
    return kv::check::ReadInt(std::string_view(line).substr(start, end == std::string::npos ? end : end - start), count);
}

// Reads every line into `f`, each fault told by its field's entry (a span's
// and a load's by their place: "第2跨1号荷载的 q1"); true when all were there.
// A file of the older edition may lack the least-ξ flag. "nan" and "inf" scan
// as numbers, but the analysis would carry them into the report and the
// sheet: no length, load, factor or percentage is made of them.
bool ReadFields(std::FILE* fp, LXL_FIELDS& f, bool older) {
    using kv::beams::PlacedRange;
    namespace r = kv::beams;
    const auto entry = [](const PlacedRange& placed) { return &static_cast<const kv::check::FieldRange&>(placed); };
    DataLines lines(fp, kLineBytes);
    // Every line holds its values and no more: of a line with one too many,
    // the reader cannot tell which was meant.
    bool ok = lines.ReadExact({&r::kLxlSpanCount, &r::kLxlLeftSupport, &r::kLxlRightSupport}, kCountsLine,
                              &f.SpanNum, &f.LeftSupport, &f.RightSupport, &f.CurSpan);
    // A span count no beam holds is refused; the lines after it that hold a
    // span's five values are taken as its spans, each named by its place.
    const bool spansCounted = f.SpanNum >= 1 && f.SpanNum <= kLxlMaxSpans;
    if (ok && !spansCounted) lines.Refuse(r::kLxlSpanCount, f.SpanNum);
    std::string materials;
    const bool there = lines.Text(materials, kLineBytes, nullptr);
    const int stored = there ? scan_fields(materials, kMaterialsLine, &f.Seismic, &f.ConGrade, &f.Cover, &f.BarGrade,
                                           &f.StirrupGrade, &f.StirrupSpacing, &f.SupportFactor, &f.MidFactor,
                                           &f.Steam, &f.Redistribution, &f.ConFactor, &f.MinKsaiCheck)
                             : -1;
    const bool shorter = older && stored == 11 && count_fields(materials) == 11;
    ok &= shorter || lines.Scanned(materials, stored, 12,
                                   {&r::kLxlSeismic, &r::kConGrade, &r::kLxlCover, nullptr, nullptr, &r::kLxlSpacing,
                                    &r::kLxlSupportFactor, &r::kLxlMidFactor, nullptr, &r::kLxlRedistribution,
                                    &r::kLxlConFactor});
    ok &= lines.Finite({{&r::kLxlSupportFactor, f.SupportFactor},
                        {&r::kLxlMidFactor, f.MidFactor},
                        {&r::kLxlRedistribution, f.Redistribution},
                        {&r::kLxlConFactor, f.ConFactor}});
    // The span lines follow only a count that was read.
    if (!ok) return false;
    ok = spansCounted;
    // Every span and load line is read, so that one message names each one's fault.
    std::string held;     // a span's line read while looking for the loads of a refused count
    bool ended = false;   // the file ended there
    int i = 0;
    for (; !spansCounted || i < f.SpanNum; ++i) {
        LXL_SPAN beyond;
        LXL_SPAN& s = i < kLxlMaxSpans ? f.Spans[i] : beyond;
        const std::string span = "第" + std::to_string(i + 1) + "跨";
        const PlacedRange length(span, r::kLxlLength), width(span, r::kLxlWidth), height(span, r::kLxlHeight),
            count(span, r::kLxlLoadCount);
        std::string line = std::exchange(held, {});
        const bool there = !line.empty() || (!ended && lines.Text(line, kLineBytes, nullptr));
        if (!spansCounted && (!there || count_fields(line) != 5)) break;
        const int stored = there ? scan_fields(line, kSpanLine, &s.Length, &s.Width, &s.Height, &s.LoadNum, &s.CurLoad)
                                 : -1;
        ok &= lines.Scanned(line, stored, 5, {entry(length), entry(width), entry(height), entry(count)});
        if (stored < 0) return false;
        // A line that stopped before its load count still tells it, as its fourth value.
        if (stored < 4 && !LoadCountOf(line, s.LoadNum)) return false;
        // A count no span holds is refused; the lines after it that hold a
        // load's six values (a span's line holds five) are taken as its loads,
        // so that the spans after it are named by their own places.
        const bool counted = s.LoadNum >= 0 && s.LoadNum <= kLxlMaxLoads;
        if (!counted) ok = lines.Refuse(count, s.LoadNum);
        ok &= lines.Finite({{entry(length), s.Length}});
        for (int j = 0; !counted || j < s.LoadNum; ++j) {
            LXL_LOAD beyond;
            LXL_LOAD& q = j < kLxlMaxLoads ? s.Loads[j] : beyond;
            const std::string load = span + std::to_string(j + 1) + "号荷载的 ";
            const PlacedRange type(load, r::kLxlLoadType), q1(load, r::kLxlQ1), q2(load, r::kLxlQ2),
                a(load, r::kLxlA), c(load, r::kLxlC);
            const kv::check::FieldRange* entries[] = {entry(q1), entry(q2), entry(a), entry(c)};
            std::string text;
            ended = !lines.Text(text, kLineBytes, nullptr);
            if (!counted && (ended || count_fields(text) != 6)) {
                held = std::move(text);
                break;
            }
            const int values = ended ? -1 : scan_fields(text, kLoadLine, &q.Kind, &q.Type, &q.Q1, &q.Q2, &q.A, &q.C);
            ok &= lines.Scanned(text, values, 6, {nullptr, entry(type), entries[0], entries[1], entries[2], entries[3]});
            if (ended) return false;
            ok &= lines.Finite({{entries[0], q.Q1}, {entries[1], q.Q2}, {entries[2], q.A}, {entries[3], q.C}});
        }
    }
    // What did read is judged as the spans the file holds, where they fit.
    if (!spansCounted && i >= 1 && i <= kLxlMaxSpans) f.SpanNum = i;
    if (!ok) return false;
    f.ClampCounts();
    return true;
}

void WriteFields(std::FILE* fp, const LXL_FIELDS& f) {
    fprintf_kept(fp, kCountsLine, f.SpanNum, f.LeftSupport, f.RightSupport, f.CurSpan);
    fprintf_kept(fp, kMaterialsLine, f.Seismic, f.ConGrade, f.Cover, f.BarGrade, f.StirrupGrade, f.StirrupSpacing,
                 f.SupportFactor, f.MidFactor, f.Steam, f.Redistribution, f.ConFactor, f.MinKsaiCheck);
    for (int i = 0; i < f.SpanNum; ++i) {
        const LXL_SPAN& s = f.Spans[i];
        fprintf_kept(fp, kSpanLine, s.Length, s.Width, s.Height, s.LoadNum, s.CurLoad);
        for (int j = 0; j < s.LoadNum; ++j) {
            const LXL_LOAD& q = s.Loads[j];
            fprintf_kept(fp, kLoadLine, q.Kind, q.Type, q.Q1, q.Q2, q.A, q.C);
        }
    }
}

}  // namespace

void LXL_FIELDS::ClampCounts() {
    SpanNum = std::clamp(SpanNum, 1, kLxlMaxSpans);
    CurSpan = std::clamp(CurSpan, 1, SpanNum);
    for (LXL_SPAN& s : Spans) {
        s.LoadNum = std::clamp(s.LoadNum, 0, kLxlMaxLoads);
        s.CurLoad = std::clamp(s.CurLoad, 1, std::max(1, s.LoadNum));
    }
}

CLxlData::CLxlData() {
    for (int i = 0; i < kLxlMaxSpans; ++i) {
        Spans[i].Number = i + 1;
        for (int j = 0; j < kLxlMaxLoads; ++j) Spans[i].Loads[j].Number = j + 1;
    }
    SetFileName("NONAME");
}

void CLxlData::SetFileName(const std::string& stem) { SetSingleEntry(stem, "_LXL"); }

int CLxlData::LoadData(const char* path) {
    return LoadMarkedData(path, kMarker, kMarkerV20, [this](std::FILE* fp, bool older) {
        LXL_FIELDS fields = *this;
        if (!ReadFields(fp, fields, older)) return PartialRead::Keep<LXL_FIELDS>(*this, fields);
        // The older edition had no switch: its redistributed supports were always checked.
        if (older) fields.MinKsaiCheck = 1;
        static_cast<LXL_FIELDS&>(*this) = fields;
        // Either bar may be the HPB235 that the 2010 code replaced.
        if (BarGrade == 1 || StirrupGrade == 1) AdjustHpb235(older ? 2002 : 2010, 1);
        return true;
    });
}

int CLxlData::SaveData(const char* path) {
    ClampCounts();
    return SaveMarkedData(path, kMarker, [this](std::FILE* fp) { WriteFields(fp, *this); });
}
