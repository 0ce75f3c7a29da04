#include "members/flatslab/wllg_data.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <utility>
#include <vector>

#include "base/datacheck.h"
#include "base/error.h"
#include "base/textio.h"
#include "codes/codeedition.h"
#include "codes/gradefit.h"
#include "members/flatslab/ranges.h"
#include "platform/services.h"

namespace {

constexpr int kLineBytes = 290;

constexpr const char* kLine3 = "%d,%d,%d,%d,%d,%f,%f,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\n";
constexpr const char* kLine4 = "%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f\n";
constexpr const char* kLine5 = "%d,%d,%d,%d,%f,%f,%f,%f,%f,%f,%f,%f\n";
constexpr const char* kRead4 = "%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f";

// "nan", "inf" and values past the float range scan as numbers; a file holding
// one is damaged. So is one from 1e16 on: written again with "%f", thirteen of
// them run past the 290-byte line the reader takes, and the saved file would not
// read back.
constexpr double kReach = 1e16;

// The value the fifth line keeps unused, named by its place.
constexpr kv::check::FieldRange kReserved{"第11项", "", -1e16, 1e16};

// Reads every line, each fault told by its field's entry; every line must hold
// all its values and no more.
bool ReadLines(std::FILE* fp, WLLG_FIELDS& f) {
    namespace r = kv::flatslab::range;
    DataLines lines(fp, kLineBytes);
    std::string line;
    bool ok = lines.Text(line, kLineBytes, "各跨长");
    if (!line.empty() && line.back() == '\n') line.pop_back();
    f.m_szSpans = line;
    ok &= lines.ReadExact({&r::kRound[0], &r::kRound[1], &r::kRound[2], &r::kStripWidth, &r::kSlabThickness,
                           &r::kLowerHeight, &r::kUpperHeight, &r::kColumnB[0], &r::kColumnD[0], &r::kColumnH[0],
                           &r::kColumnB[1], &r::kColumnD[1], &r::kColumnH[1], &r::kColumnB[2], &r::kColumnD[2],
                           &r::kColumnH[2], &r::kMidStorey},
                          kLine3, &f.m_nLeftRound, &f.m_nMidRound, &f.m_nRightRound, &f.m_nStripWidth, &f.m_nSlabThick,
                          &f.m_fLowerHeight, &f.m_fUpperHeight, &f.m_nLeftColB, &f.m_nLeftColD, &f.m_nLeftColH,
                          &f.m_nMidColB, &f.m_nMidColD, &f.m_nMidColH, &f.m_nRightColB, &f.m_nRightColD,
                          &f.m_nRightColH, &f.m_nMidStorey);
    ok &= lines.Finite({{&r::kLowerHeight, f.m_fLowerHeight}, {&r::kUpperHeight, f.m_fUpperHeight}}, kReach);
    const auto& q = r::kLoads;
    ok &= lines.ReadExact({&q[0], &q[1], &q[2], &q[3], &q[4], &q[5], &q[6], &q[7], &q[8], &q[9], &q[10], &q[11], &q[12]},
                          kRead4, &f.m_fUpLeftA, &f.m_fLowLeftA, &f.m_fUpRightA, &f.m_fLowRightA, &f.m_fSlabQ,
                          &f.m_fUpLeftQ1, &f.m_fLowLeftQ1, &f.m_fUpRightQ1, &f.m_fLowRightQ1, &f.m_fUpLeftQ2,
                          &f.m_fLowLeftQ2, &f.m_fUpRightQ2, &f.m_fLowRightQ2);
    ok &= lines.Finite({{&q[0], f.m_fUpLeftA}, {&q[1], f.m_fLowLeftA}, {&q[2], f.m_fUpRightA},
                         {&q[3], f.m_fLowRightA}, {&q[4], f.m_fSlabQ}, {&q[5], f.m_fUpLeftQ1},
                         {&q[6], f.m_fLowLeftQ1}, {&q[7], f.m_fUpRightQ1}, {&q[8], f.m_fLowRightQ1},
                         {&q[9], f.m_fUpLeftQ2}, {&q[10], f.m_fLowLeftQ2}, {&q[11], f.m_fUpRightQ2},
                         {&q[12], f.m_fLowRightQ2}}, kReach);
    ok &= lines.ReadExact({&r::kSteam, &r::kConGrade, nullptr, &r::kCover, &r::kColumnStrip[0], &r::kColumnStrip[1],
                           &r::kColumnStrip[2], &r::kMiddleStrip[0], &r::kMiddleStrip[1], &r::kMiddleStrip[2],
                           &kReserved, &r::kRedistribution},
                          kLine5, &f.m_nSteam, &f.m_nConGrade, &f.m_nBarGrade, &f.m_nAs, &f.m_fColEdge, &f.m_fColMid,
                          &f.m_fColInner, &f.m_fMidEdge, &f.m_fMidMid, &f.m_fMidInner, &f.m_fReserved, &f.m_fRedist);
    ok &= lines.Finite({{&r::kColumnStrip[0], f.m_fColEdge}, {&r::kColumnStrip[1], f.m_fColMid},
                         {&r::kColumnStrip[2], f.m_fColInner}, {&r::kMiddleStrip[0], f.m_fMidEdge},
                         {&r::kMiddleStrip[1], f.m_fMidMid}, {&r::kMiddleStrip[2], f.m_fMidInner},
                         {&kReserved, f.m_fReserved}, {&r::kRedistribution, f.m_fRedist}}, kReach);
    // The punching line must hold all its values, as the lines above.
    ok &= f.m_ChongQie.ReadLine(lines);
    return ok;
}

// The two switches after the common block: the first two lines from `at` on
// that are not common-block lines ("##"). A missing line or one that does not
// parse leaves its switch as it was.
void ReadLastLines(std::FILE* fp, long at, WLLG_FIELDS& f) {
    if (at < 0 || std::fseek(fp, at, SEEK_SET) != 0) return;
    int* targets[2] = {&f.m_nEdgeCap, &f.m_nCapDesign};
    int taken = 0;
    std::string line;
    while (taken < 2 && fgets_skip_comment(line, kLineBytes, fp)) {
        if (line.rfind("##", 0) == 0) continue;
        scan_fields(line, "%d", targets[taken++]);
    }
}

std::string SpanText(const std::string& text) {
    // One line on the disk: a line break would end the text there.
    std::string s = text;
    for (char& ch : s)
        if (ch == '\n' || ch == '\r') ch = ' ';
    return s;
}

}  // namespace

CWllgData::CWllgData() {
    m_strName = "无梁搂盖计算 WLB1";
    SetFileName("NONAME");
}

void CWllgData::SetFileName(const std::string& stem) {
    m_strStem = stem;
    m_nJtNum = 0;
    static const char* const titles[6] = {"计算简图", "等代框架弯矩图", "柱上板带弯矩图", "跨中板带弯矩图", "所有图",
                                          "冲切计算简图"};
    static const char* const parts[6] = {"_JT", "_M", "_M1", "_M2", "_ALL", "_CQ"};
    const std::string rtf = stem + "_WLLG.RTF";
    for (int k = 0; k < 6; ++k) SetJt(k, titles[k], stem + parts[k] + "_WLLG.DXF", rtf);
}

int CWllgData::SaveData(const char* path) {
    std::FILE* fp = open_file_no_comment(path, "wt");
    if (!fp) return 0;
    SetBiaoShi(fp, kMarker);
    std::fprintf(fp, "%s\n", SpanText(m_szSpans).c_str());
    fprintf_kept(fp, kLine3, m_nLeftRound, m_nMidRound, m_nRightRound, m_nStripWidth, m_nSlabThick, m_fLowerHeight,
                 m_fUpperHeight, m_nLeftColB, m_nLeftColD, m_nLeftColH, m_nMidColB, m_nMidColD, m_nMidColH,
                 m_nRightColB, m_nRightColD, m_nRightColH, m_nMidStorey);
    fprintf_kept(fp, kLine4, m_fUpLeftA, m_fLowLeftA, m_fUpRightA, m_fLowRightA, m_fSlabQ, m_fUpLeftQ1, m_fLowLeftQ1,
                 m_fUpRightQ1, m_fLowRightQ1, m_fUpLeftQ2, m_fLowLeftQ2, m_fUpRightQ2, m_fLowRightQ2);
    fprintf_kept(fp, kLine5, m_nSteam, m_nConGrade, m_nBarGrade, m_nAs, m_fColEdge, m_fColMid, m_fColInner,
                 m_fMidEdge, m_fMidMid, m_fMidInner, m_fReserved, m_fRedist);
    m_ChongQie.WriteLine(fp);
    CJsBaseData::SaveData(fp);
    std::fprintf(fp, "%d\n", m_nEdgeCap);
    std::fprintf(fp, "%d\n", m_nCapDesign);
    if (commit_file(fp) != 0) return 0;
    SetFileName_(path);
    return 1;
}

int CWllgData::LoadData(const char* path) {
    std::FILE* fp = open_file_no_comment(path, "rt");
    if (!fp) return 0;
    std::string line;
    const bool read = !SavedAsUtf8(path) && fgets_line(line, kLineBytes, fp);
    // The older edition's marker is looked for first.
    const bool older = read && line.find(kMarkerV20) != std::string::npos;
    if (!older && (!read || line.find(kMarker) == std::string::npos)) {
        close_file(fp);
        kv::MessageBox(ForeignFileMessage(path));
        return 0;
    }
    WLLG_FIELDS f = *this;
    DataLines::TakeFaults();
    if (!ReadLines(fp, f)) {
        close_file(fp);
        PartialRead::Keep<WLLG_FIELDS>(*this, f);
        if (!PartialRead::TakenNow()) kv::MessageBox(IncompleteFileMessage(path));
        return 0;
    }
    if (f.m_nBarGrade == 1 || f.m_ChongQie.m_nStirrupGrade == 1) AdjustHpb235(older ? 2002 : 2010, 1);
    const long commonBlock = std::ftell(fp);
    CJsBaseData::LoadData(fp);
    ReadLastLines(fp, commonBlock, f);
    static_cast<WLLG_FIELDS&>(*this) = f;
    close_file(fp);
    SetFileName_(path);
    return 1;
}

std::optional<std::vector<float>> CWllgData::parse_span_list(const std::string& text) {
    const char* line = text.c_str();
    auto refuse = [](const char* why) -> std::optional<std::vector<float>> {
        tell_error(kv::err::kFailure, why);
        return std::nullopt;
    };
    // The count after "*", as atoi reads it but kept within the int range.
    auto countOf = [](const std::string& unit, std::size_t star) {
        const long long n = std::strtoll(unit.c_str() + star + 1, nullptr, 10);
        return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
    };
    std::string unit;
    int pos = 0;
    long long count = 0;
    while (read_one_unit_from_string(unit, line, &pos) > 0) {
        const std::size_t star = unit.find('*');
        if (!kv::check::SpanTokenReads(unit) && star != 0 && star + 1 != unit.size())
            return refuse(kv::check::SpanTokenMessage("各跨长(m)", unit).c_str());
        if (star == std::string::npos) {
            ++count;
            continue;
        }
        if (star == 0 || star + 1 == unit.size()) return refuse("跨长输入有误 !");
        const int n = countOf(unit, star);
        // A negative count would take spans away that the fill never gives back.
        if (n < 0) return refuse("跨长输入有误 !");
        count += n;
    }
    if (count < 1) return refuse("跨长输入有误 !");
    if (count > kWllgMaxSpans) return refuse("跨数不能超过 30 !");
    std::vector<float> spans;
    try {
        spans.reserve(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        return refuse("内存不够 !");
    }
    pos = 0;
    while (read_one_unit_from_string(unit, line, &pos) > 0) {
        const std::size_t star = unit.find('*');
        const float length = static_cast<float>(std::atof(unit.c_str()));
        const int n = star == std::string::npos ? 1 : countOf(unit, star);
        for (int i = 0; i < n && static_cast<long long>(spans.size()) < count; ++i) spans.push_back(length);
    }
    return spans;
}

void CWllgData::CapsFit(kv::check::DataCheck& check, const std::vector<float>& l, const int round[3], const int b[3],
                        const int h[3], const int d[3]) const {
    namespace g = kv::flatslab::range;
    using kv::check::FieldLabel;
    const CHONGQIE_JS_STRUCT& cap = m_ChongQie;
    if (!cap.m_nHasCap) return;
    // A cap's size is the punching page's to refuse; the rules ask only sizes it takes.
    const kv::check::FieldRange* capRange[3] = {&g::kCapB, &g::kCapH, &g::kCapD};
    const int capValue[3] = {cap.m_nCapB, cap.m_nCapH, cap.m_nCapD};
    for (int k = 0; k < 3; ++k)
        if (!kv::check::RangeRefusal(*capRange[k], capValue[k]).empty()) return;
    // Each interior column stands under its cap: a square one's cap is 柱帽长 ×
    // 柱帽宽, a round one's 柱帽直径 across. An edge column does only where its
    // edge has a cap, counted in the computing span or taken into the column
    // strip's design over it; elsewhere it stands for the basement's exterior
    // wall, which runs the strip past any cap.
    const bool edgeCaps = m_nEdgeCap == 1 || m_nCapDesign == 1;
    for (int i = 0; i < 3; ++i) {
        if (i == 1 ? l.size() < 2 : !edgeCaps) continue;
        if (round[i]) {
            check.NotAbove(g::kColumnD[i], d[i], FieldLabel(g::kCapD), cap.m_nCapD);
        } else {
            check.NotAbove(g::kColumnB[i], b[i], FieldLabel(g::kCapB), cap.m_nCapB)
                .NotAbove(g::kColumnH[i], h[i], FieldLabel(g::kCapH), cap.m_nCapH);
        }
    }
    // Along the strip the two caps at a span's ends leave slab between them, so
    // that each cap edge lies inside its span and short of the next column's cap
    // (the frame takes the span between the caps' edges). The frame lays a
    // square cap's 柱帽长 along the strip, the punching check its 柱帽宽: the
    // longer of the two holds for both.
    const bool wide = cap.m_nCapH > cap.m_nCapB;
    const auto capOf = [&](int column) { return round[column] ? &g::kCapD : wide ? &g::kCapH : &g::kCapB; };
    const auto widthOf = [&](int column) {
        return round[column] ? cap.m_nCapD : std::max(cap.m_nCapB, cap.m_nCapH);
    };
    // A wall without a cap of its own takes none of its end span.
    const auto capped = [&](int column) { return column == 1 || edgeCaps; };
    for (std::size_t i = 0; i < l.size() && check.ok(); ++i) {
        const int left = i == 0 ? 0 : 1, right = i + 1 == l.size() ? 2 : 1;
        const double mm = std::round(kv::check::AsTyped(l[i]) * 1e6) / 1e3;
        std::vector<int> ends;
        for (const int column : {left, right})
            if (capped(column)) ends.push_back(column);
        double reach = 0;
        std::string parts;
        for (const int column : ends) {
            reach += widthOf(column) / 2.0;
            parts += (parts.empty() ? "" : " + ") + FieldLabel(*capOf(column)) + " " + std::to_string(widthOf(column)) +
                     " mm / 2";
        }
        if (ends.empty() || reach < mm) continue;
        check.Fail("第" + std::to_string(i + 1) + "跨跨长 " + kv::check::PlainNumber(mm) + " mm 应大于" +
                   (ends.size() == 2 ? "两端柱帽的半宽之和 " : "柱帽的半宽 ") + kv::check::PlainNumber(reach) + " mm (" +
                   parts + ")");
    }
}

kv::check::DataCheck CWllgData::RangeCheck() const {
    namespace g = kv::flatslab::range;
    kv::check::DataCheck check;
    check.Fail(SpanTextRefusal(m_szSpans));
    long long spans = 0;
    check.Fail(SpanRangeRefusal(m_szSpans, &spans));
    check.In(g::kStripWidth, m_nStripWidth).In(g::kSlabThickness, m_nSlabThick).In(g::kMidStorey, m_nMidStorey);
    if (m_nMidStorey) check.In(g::kUpperHeight, m_fUpperHeight);
    check.In(g::kLowerHeight, m_fLowerHeight);
    const int round[3] = {m_nLeftRound, m_nMidRound, m_nRightRound};
    const int b[3] = {m_nLeftColB, m_nMidColB, m_nRightColB}, h[3] = {m_nLeftColH, m_nMidColH, m_nRightColH},
              d[3] = {m_nLeftColD, m_nMidColD, m_nRightColD};
    for (int i = 0; i < 3; ++i) {
        // The middle column stands only where there are two spans or more.
        if (i == 1 && spans < 2) continue;
        check.In(g::kRound[i], round[i]);
        if (round[i]) check.In(g::kColumnD[i], d[i]);
        else check.In(g::kColumnB[i], b[i]).In(g::kColumnH[i], h[i]);
    }
    // A column is narrower than each span it stands at (one as deep leaves no
    // slab between): the left edge column at the first, the right at the last,
    // the middle ones at every span.
    if (const std::vector<float> l = QuietSpans(m_szSpans); check.ok() && !l.empty()) {
        const std::size_t shortest = static_cast<std::size_t>(std::min_element(l.begin(), l.end()) - l.begin());
        const std::size_t at[3] = {0, shortest, l.size() - 1};
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && l.size() < 2) continue;
            const std::string span = "第" + std::to_string(at[i] + 1) + "跨跨长";
            // In mm as typed: 1.001 m times 1000 is 1000.9999999999999.
            const double mm = std::round(kv::check::AsTyped(l[at[i]]) * 1e6) / 1e3;
            g::Narrower(check, round[i] ? g::kColumnD[i] : g::kColumnH[i], round[i] ? d[i] : h[i], span, mm);
        }
        // Across the strip an interior column is narrower than the strip it
        // carries. A square edge column stands for the exterior wall, which may
        // run the whole strip; a round one leaves slab beside it as the others.
        const std::string strip = kv::check::FieldLabel(g::kStripWidth);
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && l.size() < 2) continue;
            if (i != 1 && !round[i]) check.NotAbove(g::kColumnB[i], b[i], strip, m_nStripWidth);
            else g::Narrower(check, round[i] ? g::kColumnD[i] : g::kColumnB[i], round[i] ? d[i] : b[i], strip,
                             m_nStripWidth);
        }
        if (check.ok()) CapsFit(check, l, round, b, h, d);
    }
    const float loads[13] = {m_fUpLeftA,   m_fLowLeftA,   m_fUpRightA,  m_fLowRightA,  m_fSlabQ,
                             m_fUpLeftQ1,  m_fLowLeftQ1,  m_fUpRightQ1, m_fLowRightQ1, m_fUpLeftQ2,
                             m_fLowLeftQ2, m_fUpRightQ2,  m_fLowRightQ2};
    for (int i = 0; i < 13; ++i) check.In(g::kLoads[i], loads[i]);
    // A side load ends within its storey's column (its a, q1 and q2 are entries
    // i, i + 5 and i + 9); a load of nothing has no length to fit, and the upper
    // columns stand on a middle storey only.
    auto sideLoad = [&](int i, const char* storey, float height) {
        if (loads[i + 5] != 0 || loads[i + 9] != 0) check.NotAbove(g::kLoads[i], kv::check::AsTyped(loads[i]), storey, kv::check::AsTyped(height));
    };
    for (int i : {1, 3}) sideLoad(i, "下层高", m_fLowerHeight);
    if (m_nMidStorey)
        for (int i : {0, 2}) sideLoad(i, "上层高", m_fUpperHeight);
    kv::codes::ConcreteGradeFits(check, g::kConGrade, m_nConGrade);
    // Half the depth bounds the depth too: one rule says both.
    check.In(g::kCover, m_nAs)
        .Below(g::kCover.label, m_nAs, "板带厚的一半", m_nSlabThick / 2.0)
        .In(g::kRedistribution, m_fRedist);
    const float col[3] = {m_fColEdge, m_fColMid, m_fColInner}, mid[3] = {m_fMidEdge, m_fMidMid, m_fMidInner};
    for (int i = 0; i < 3; ++i) check.In(g::kColumnStrip[i], col[i]);
    for (int i = 0; i < 3; ++i) check.In(g::kMiddleStrip[i], mid[i]);
    check.In(g::kSteam, m_nSteam).In(g::kEdgeCap, m_nEdgeCap).In(g::kCapDesign, m_nCapDesign);
    // With one span the record holds the left edge column, held above by the
    // slab's rules, and no punching is checked.
    kv::check::DataCheck punching = chongqie_data_check(m_ChongQie, spans >= 2);
    if (check.ok()) return punching;
    // The punching line's values are named beside the slab's; its rules
    // between two fields count only while no value was refused.
    const std::string values = punching.values();
    for (std::size_t from = 0; from < values.size();) {
        const std::size_t end = std::min(values.find('\n', from), values.size());
        check.Fail(values.substr(from, end - from));
        from = end + 1;
    }
    return check;
}

std::string CWllgData::SpanRangeRefusal(const std::string& text, long long* spans) {
    return kv::check::SpanRangeRefusal(kv::flatslab::range::kSpan, text, false, spans);
}

std::string CWllgData::SpanTextRefusal(const std::string& text) {
    const char* const field = kv::flatslab::range::kSpan.label;
    std::string unit;
    int pos = 0;
    long long count = 0;
    while (read_one_unit_from_string(unit, text.c_str(), &pos) > 0) {
        const std::size_t star = unit.find('*');
        if (!kv::check::SpanTokenReads(unit)) return kv::check::SpanTokenMessage(field, unit);
        if (star == std::string::npos) {
            ++count;
            continue;
        }
        const long long n = std::strtoll(unit.c_str() + star + 1, nullptr, 10);
        if (n < 0) return kv::check::SpanTokenMessage(field, unit);
        count += std::min(n, static_cast<long long>(kWllgMaxSpans) + 1);
    }
    std::string shown = text;
    shown.erase(0, shown.find_first_not_of(" \t"));
    shown.erase(shown.find_last_not_of(" \t") + 1);
    if (shown.empty()) return std::string(field) + " 没有填写, 跨长输入有误 !";
    if (count < 1) return std::string(field) + " " + shown + " 不足一跨, 跨长输入有误 !";
    if (count > kWllgMaxSpans) return std::string(field) + " " + shown + " 多于 30 跨, 跨数不能超过 30 !";
    return {};
}

std::vector<float> CWllgData::QuietSpans(const std::string& text) {
    std::vector<float> spans;
    if (!SpanTextRefusal(text).empty()) return spans;
    std::string unit;
    int pos = 0;
    while (read_one_unit_from_string(unit, text.c_str(), &pos) > 0) {
        const std::size_t star = unit.find('*');
        const long long n = star == std::string::npos ? 1 : std::strtoll(unit.c_str() + star + 1, nullptr, 10);
        spans.insert(spans.end(), static_cast<std::size_t>(n), static_cast<float>(std::atof(unit.c_str())));
    }
    return spans;
}
