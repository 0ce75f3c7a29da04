/*
 * Stores, checks and round-trips the shelter calculation's result archive as a line-based text
 * file. SaveData first applies the same limits that ReadBody enforces: part and node counts,
 * finite values below 1e16, control indices and single-line texts. Only then does it open the file
 * and write it through WriteBody. LoadData checks the marker line and hands the stream to
 * ReadBody, which fills a separate archive and copies parts and outcome in only after every line
 * has parsed. WriteBody and ReadBody must keep the same field order: per part the name, node
 * count, values per combination, the area-and-bar line and the control line, then one closing
 * outcome line.
 */
#include "lining/shelter/shelter_result.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "base/textio.h"
#include "platform/services.h"
#include "lining/shelter/shelter_data.h"

namespace {

// Length limit handed to every line read in ReadBody.
constexpr int kLineBytes = 490;

// Keeps at most kChenQiTextBytes bytes through the %.*s precision; reading and writing both cut,
// so a saved text comes back at the length it was written.
std::string Cut(std::string_view text) {
    return sprintf_gbk("%.*s", kChenQiTextBytes, std::string(text).c_str());
}

// The comma-separated fields of a line, without its end.
std::vector<std::string> Split(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // Every comma starts a new field, so "a,,b" gives three fields, a trailing comma adds an empty
    // last field and an empty line gives one empty field.
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return fields;
}

// A value "%f" writes back within a line: finite and below 1e16.
bool Writable(float v) { return std::fabs(v) < 1e16f; }

// Control data that indexes the part's m nodes and the three combinations.
bool UsableControl(const CChenQiResultPart& part, int m) {
    // Each of the four slots needs a node in [-1, m) and a combination in [-1, kChenQiZuHeNum),
    // with -1 for unused, and a flag of 0 or 1; with m = 0 only -1 passes as a node.
    for (int k = 0; k < 4; ++k)
        if (part.m_nCtrlNode[k] < -1 || part.m_nCtrlNode[k] >= m || part.m_nCtrlZuHe[k] < -1 ||
            part.m_nCtrlZuHe[k] >= kChenQiZuHeNum || (part.m_nFlag[k] != 0 && part.m_nFlag[k] != 1))
            return false;
    return true;
}

// Iteration counts must be non-negative and each converged flag must be 0 or 1.
bool UsableOutcome(const int* dieDai, const int* shouLian) {
    for (int c = 0; c < kChenQiZuHeNum; ++c)
        if (dieDai[c] < 0 || (shouLian[c] != 0 && shouLian[c] != 1)) return false;
    return true;
}

// A text that stays on its line; bar texts also end at a comma, and a name,
// which is a line of its own, must not read as a comment.
bool OneField(const std::string& text, bool bars) {
    if (!bars && text.starts_with(kCommentMark)) return false;
    // Bar texts must not hold a comma because ReadBody splits their line at commas; neither kind
    // may hold a line end, which would break the record into two lines.
    return text.find_first_of(bars ? ",\r\n" : "\r\n") == std::string::npos;
}

// Whether ReadBody takes what WriteBody writes of this archive.
bool Savable(const CChenQiResult& r) {
    // A part count above kChenQiPartNum is refused here because ReadBody refuses it on load.
    if (r.m_Parts.size() > static_cast<std::size_t>(kChenQiPartNum) || !UsableOutcome(r.m_nDieDai, r.m_bShouLian))
        return false;
    for (const CChenQiResultPart& part : r.m_Parts) {
        // The node count written for a part is that of quantity 0 in combination 0; WriteBody pads
        // shorter vectors with zeros and skips entries past m, so only the first m values of each
        // vector need checking.
        const int m = static_cast<int>(part.Values(0, 0).size());
        if (m > kChenQiMaxNodes || !UsableControl(part, m) || !OneField(part.m_szName, false) ||
            !Writable(part.m_fAsIn) || !Writable(part.m_fAsOut) || !Writable(part.m_fAv))
            return false;
        for (const std::string& bars : part.m_szGangJin)
            if (!OneField(bars, true)) return false;
        for (const std::vector<float>& values : part.m_Values)
            for (std::size_t i = 0; i < values.size() && i < static_cast<std::size_t>(m); ++i)
                if (!Writable(values[i])) return false;
    }
    return true;
}

}  // namespace

CChenQiResult::CChenQiResult() { Reset(); }

CChenQiResult::~CChenQiResult() = default;

void CChenQiResult::Reset() {
    m_Parts.clear();
    for (int c = 0; c < 3; ++c) {
        m_nDieDai[c] = 0;
        m_bShouLian[c] = 1;
    }
}

// An out-of-range c gives false; otherwise every value of every quantity of every part for that
// combination is checked, whatever the vector's length.
bool CChenQiResult::ZuHeWritable(int c) const {
    if (c < 0 || c >= kChenQiZuHeNum) return false;
    for (const CChenQiResultPart& part : m_Parts)
        for (int q = 0; q < kChenQiQuantityNum; ++q)
            for (float v : part.Values(q, c))
                if (!Writable(v)) return false;
    return true;
}

// Replaces any parts with kChenQiPartNum defaults; without data the segment count is 10, giving 11
// nodes, and a negative m_nFenDuan is raised to 0, giving one node.
int CChenQiResult::SetParts() {
    m_Parts.assign(kChenQiPartNum, CChenQiResultPart());
    const int n = std::max(0, m_pChenQi ? m_pChenQi->m_nFenDuan : 10);
    const int kind = m_pChenQi ? m_pChenQi->m_CanShu.nType : 0;
    // Kind 3 names the second part a side arch, any other kind a side wall; for the third part,
    // kinds 2 and up name an invert, kind 1 a floor and any other kind a support.
    const char* names[kChenQiPartNum] = {
        "顶拱(从拱脚到拱顶等分%d段)", kind == 3 ? "侧拱(从底向上等分%d段)" : "侧墙(从底向上等分%d段)",
        kind >= 2 ? "仰拱(从中心向左等分%d段)" : kind == 1 ? "底板(从中心向左等分%d段)" : "支座"};
    const char* bars[4] = {"D10@100", "D10@100", "d8@200", "D16@200"};
    for (int p = 0; p < kChenQiPartNum; ++p) {
        CChenQiResultPart& part = m_Parts[p];
        char name[128];
        std::snprintf(name, sizeof name, names[p], n);
        part.m_szName = name;
        for (auto& values : part.m_Values) values.assign(n + 1, 0.0f);
        for (int k = 0; k < 4; ++k) {
            part.m_szGangJin[k] = bars[k];
            // Control slots start unused at -1, which UsableControl accepts for any node count,
            // and every flag starts at 1.
            part.m_nCtrlNode[k] = part.m_nCtrlZuHe[k] = -1;
            part.m_nFlag[k] = 1;
        }
    }
    for (int c = 0; c < 3; ++c) {
        m_nDieDai[c] = 0;
        m_bShouLian[c] = 1;
    }
    return 1;
}

int CChenQiResult::CheckData() { return 0; }

int CChenQiResult::LoadData(const char* path) {
    std::FILE* fp = open_file_no_comment(path, "rt");
    if (!fp) return 0;
    if (!CheckBiaoShi(fp, kChenQiMarker)) {
        close_file(fp);
        return 0;
    }
    const int result = ReadBody(fp);
    close_file(fp);
    // Only a body that fails to parse shows this message; a missing file or a wrong marker returns
    // 0 without one.
    if (!result) kv::MessageBox(std::string("数据文件不完整 : ") + path);
    return result;
}

int CChenQiResult::SaveData(const char* path) {
    // Checked before opening, so a refused archive never truncates the existing file.
    if (!Savable(*this)) {
        kv::MessageBox(std::string(kChenQiUnsavable) + path, kv::MB_OK | kv::MB_ICONERROR);
        return 0;
    }
    std::FILE* fp = open_file_no_comment(path, "wt");
    if (!fp) return 0;
    SetBiaoShi(fp, kChenQiMarker);
    WriteBody(fp);
    // Success rests on commit_file alone, since WriteBody returns 1 whatever happens.
    return commit_file(fp) == 0 ? 1 : 0;
}

int CChenQiResult::ReadBody(std::FILE* fp) {
    CChenQiResult read;  // filled apart, so that a refused file changes nothing
    int count = 0;
    // Zero parts is accepted; the body then holds only the optional outcome line.
    if (!fgets_scan_exact(fp, kLineBytes, "%d", &count) || count < 0 || count > kChenQiPartNum) return 0;
    read.m_Parts.resize(count);
    std::string line;
    for (CChenQiResultPart& part : read.m_Parts) {
        if (!fgets_skip_comment(line, kLineBytes, fp)) return 0;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        // Line ends are stripped before cutting, so the stored name matches what WriteBody wrote.
        part.m_szName = Cut(line);
        int m = 0;
        if (!fgets_scan_exact(fp, kLineBytes, "%d", &m) || m < 0 || m > kChenQiMaxNodes) return 0;
        // Values run combination by combination, with one line of all ten quantities per node, the
        // same nesting WriteBody uses.
        for (int c = 0; c < 3; ++c) {
            for (int q = 0; q < kChenQiQuantityNum; ++q) part.Values(q, c).assign(m, 0.0f);
            for (int i = 0; i < m; ++i) {
                float v[kChenQiQuantityNum];
                if (!fgets_scan_exact(fp, kLineBytes, "%f,%f,%f,%f,%f,%f,%f,%f,%f,%f", &v[0], &v[1], &v[2], &v[3],
                                      &v[4], &v[5], &v[6], &v[7], &v[8], &v[9]))
                    return 0;
                for (int q = 0; q < kChenQiQuantityNum; ++q) {
                    // A NaN or an infinity fails Writable, because its fabs never compares below
                    // 1e16, and so refuses the file.
                    if (!Writable(v[q])) return 0;
                    part.Values(q, c)[i] = v[q];
                }
            }
        }
        // The bar texts end at the next comma.
        if (!fgets_skip_comment(line, kLineBytes, fp)) return 0;
        const std::vector<std::string> fields = Split(line);
        // Six fields: the inner area, the outer area, then the four bar texts in m_szGangJin
        // order; areas that fail Writable are refused like node values.
        if (fields.size() != 6 || scan_fields(fields[0], "%f", &part.m_fAsIn) != 1 ||
            scan_fields(fields[1], "%f", &part.m_fAsOut) != 1 || !Writable(part.m_fAsIn) || !Writable(part.m_fAsOut))
            return 0;
        for (int k = 0; k < 4; ++k) part.m_szGangJin[k] = Cut(fields[2 + k]);
        int* c = part.m_nCtrlNode;
        int* z = part.m_nCtrlZuHe;
        int* f = part.m_nFlag;
        // Twelve integers: four control nodes, four combinations and four flags, checked against
        // this part's m.
        if (!fgets_scan_exact(fp, kLineBytes, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &c[0], &c[1], &c[2], &c[3],
                              &z[0], &z[1], &z[2], &z[3], &f[0], &f[1], &f[2], &f[3]) ||
            !UsableControl(part, m))
            return 0;
    }
    // Older files end here; newer ones add the iteration outcome and the tie areas.
    if (fgets_skip_comment(line, kLineBytes, fp) && count_fields(line) > 0) {
        // A further line with fields must hold three iteration counts, three converged flags and
        // one tie area per part, so three parts give nine fields; without it, read keeps its
        // constructor's outcome and every m_fAv stays 0.
        const std::vector<std::string> fields = Split(line);
        if (static_cast<int>(fields.size()) != 6 + count) return 0;
        for (int k = 0; k < 6; ++k)
            if (scan_fields(fields[k], "%d", k < 3 ? &read.m_nDieDai[k] : &read.m_bShouLian[k - 3]) != 1) return 0;
        for (int p = 0; p < count; ++p)
            if (scan_fields(fields[6 + p], "%f", &read.m_Parts[p].m_fAv) != 1 || !Writable(read.m_Parts[p].m_fAv))
                return 0;
        if (!UsableOutcome(read.m_nDieDai, read.m_bShouLian)) return 0;
    }
    // Only parts and outcome are copied, so m_pChenQi still points to the same data.
    m_Parts = std::move(read.m_Parts);
    for (int k = 0; k < 3; ++k) {
        m_nDieDai[k] = read.m_nDieDai[k];
        m_bShouLian[k] = read.m_bShouLian[k];
    }
    return 1;
}

int CChenQiResult::WriteBody(std::FILE* fp) {
    std::fprintf(fp, "%d\n", static_cast<int>(m_Parts.size()));
    for (const CChenQiResultPart& part : m_Parts) {
        std::fprintf(fp, "%s\n", Cut(part.m_szName).c_str());
        // The same m that Savable checks against: quantity 0 of combination 0.
        const int m = static_cast<int>(part.Values(0, 0).size());
        std::fprintf(fp, "%d\n", m);
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < m; ++i)
                for (int q = 0; q < kChenQiQuantityNum; ++q) {
                    const std::vector<float>& v = part.Values(q, c);
                    // Vectors shorter than m are written as zeros; the tenth quantity of each node
                    // ends its line.
                    std::fprintf(fp, q + 1 < kChenQiQuantityNum ? "%f," : "%f\n",
                                 i < static_cast<int>(v.size()) ? v[i] : 0.0f);
                }
        std::fprintf(fp, "%f,%f,%s,%s,%s,%s\n", part.m_fAsIn, part.m_fAsOut, Cut(part.m_szGangJin[0]).c_str(),
                     Cut(part.m_szGangJin[1]).c_str(), Cut(part.m_szGangJin[2]).c_str(),
                     Cut(part.m_szGangJin[3]).c_str());
        const int* c = part.m_nCtrlNode;
        const int* z = part.m_nCtrlZuHe;
        const int* f = part.m_nFlag;
        std::fprintf(fp, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", c[0], c[1], c[2], c[3], z[0], z[1], z[2], z[3],
                     f[0], f[1], f[2], f[3]);
    }
    // The outcome line is always written, so files from this code always carry the ending that
    // ReadBody parses; the tie areas follow on the same line, one per part.
    std::fprintf(fp, "%d,%d,%d,%d,%d,%d", m_nDieDai[0], m_nDieDai[1], m_nDieDai[2], m_bShouLian[0],
                 m_bShouLian[1], m_bShouLian[2]);
    for (const CChenQiResultPart& part : m_Parts) std::fprintf(fp, ",%f", part.m_fAv);
    std::fprintf(fp, "\n");
    return 1;
}
