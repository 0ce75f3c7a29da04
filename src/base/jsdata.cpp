#include "base/jsdata.h"

#include <utility>

#include "base/textio.h"
#include "platform/codec.h"
#include "platform/services.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

// The marker line is read as the module files' own lines are.
constexpr int kMarkerLineBytes = 290;

constexpr std::size_t kTitleBytes = 99;  // GBK bytes of a query title
constexpr std::size_t kFileBytes = 59;   // GBK bytes of a query file name

std::string_view TrimBlanks(std::string_view s) {
    // A lone CR counts as a blank: a save writes it as one.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// A text written on one line of a data file: line ends would split it.
std::string OneLine(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    return out;
}

// A file name in a "##ChaXun" line: the fields are separated by commas.
std::string FieldText(std::string_view text) {
    std::string out = OneLine(text);
    for (char& c : out)
        if (c == ',') c = '_';
    return out;
}

}  // namespace

bool ParseChaXunLine(std::string_view line, ChaXunEntry& entry) {
    std::size_t at = line.find("##ChaXun");
    if (at == std::string_view::npos) return false;
    line = TrimBlanks(line.substr(at));
    std::size_t first = line.find(',');
    std::size_t last = line.rfind(',');
    if (first == std::string_view::npos || last == first) return false;
    std::size_t middle = line.rfind(',', last - 1);
    if (middle == first || middle == std::string_view::npos) return false;
    std::string_view title = TrimBlanks(line.substr(first + 1, middle - first - 1));
    std::string_view dxf = TrimBlanks(line.substr(middle + 1, last - middle - 1));
    std::string_view rtf = TrimBlanks(line.substr(last + 1));
    // Trimmed again after the cut: a blank left at the end would be lost once saved.
    entry.title = TrimBlanks(kv::platform::CutToGbkBytes(title, kTitleBytes));
    entry.dxf = TrimBlanks(kv::platform::CutToGbkBytes(dxf, kFileBytes));
    entry.rtf = TrimBlanks(kv::platform::CutToGbkBytes(rtf, kFileBytes));
    return true;
}

bool ParseNameLine(std::string_view line, std::string& name) {
    std::size_t at = line.find("##Name");
    if (at == std::string_view::npos) return false;
    // "##Name" and one separator: a plain character. A name written right after
    // the marker starts at once, so that its first character is read whole.
    std::size_t from = at + 6;
    if (from < line.size() && static_cast<unsigned char>(line[from]) < 0x80 && line[from] != '\n' && line[from] != '\r')
        ++from;
    name = from < line.size() ? std::string(line.substr(from)) : std::string();
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    return true;
}

std::string ReadItemNameFromFile(const char* name) {
    std::string result;
    std::FILE* fp = open_file_no_comment(name, "rt");
    if (!fp) return result;
    std::string line;
    while (fgets_line(line, 290, fp)) {
        if (ParseNameLine(line, result)) break;
    }
    close_file(fp);
    return result;
}

std::vector<ChaXunEntry> ReadChaXunFromFile(const char* name) {
    std::vector<ChaXunEntry> entries;
    std::FILE* fp = open_file_no_comment(name, "rt");
    if (!fp) return entries;
    std::string line;
    while (entries.size() < static_cast<std::size_t>(kMaxChaXun) && fgets_line(line, 4096, fp)) {
        ChaXunEntry entry;
        if (ParseChaXunLine(line, entry)) entries.push_back(std::move(entry));
    }
    close_file(fp);
    return entries;
}

CJsBaseData::CJsBaseData() = default;
CJsBaseData::~CJsBaseData() = default;

int CJsBaseData::LoadData(const char* path) {
    std::FILE* fp = open_file_no_comment(path, "rt");
    if (!fp) return 0;
    LoadData(fp);
    close_file(fp);
    SetFileName_(path);
    return 1;
}

int CJsBaseData::SaveData(const char* path) {
    std::FILE* fp = open_file_no_comment(path, "wt");
    if (!fp) return 0;
    if (!SaveData(fp)) {
        close_file(fp);
        return 0;
    }
    if (commit_file(fp) != 0) return 0;
    SetFileName_(path);
    return 1;
}

void CJsBaseData::SetFileName(const std::string& stem) { m_strStem = stem; }

int CJsBaseData::LoadData(std::FILE* fp) {
    if (!fp) return 0;
    std::string line;
    bool first = true;
    int entries = 0;
    while (fgets_skip_comment(line, 4096, fp)) {
        std::string name;
        if (ParseNameLine(line, name)) {
            m_strName = name;
            continue;
        }
        ChaXunEntry entry;
        if (entries < kMaxDiagrams && ParseChaXunLine(line, entry)) {
            if (first) {
                // The file's entries replace the ones named so far.
                m_nJtNum = 0;
                first = false;
            }
            SetJt(entries++, entry.title, entry.dxf, entry.rtf);
        }
    }
    return 1;
}

int CJsBaseData::SaveData(std::FILE* fp) {
    if (!fp) return 0;
    std::fprintf(fp, "##Name,%s\n", OneLine(m_strName).c_str());
    for (int k = 0; k < m_nJtNum && k < kMaxDiagrams; ++k) {
        std::fprintf(fp, "##ChaXun,%s,%s,%s\n", OneLine(m_strJtTitle[k]).c_str(), FieldText(m_strDxfName[k]).c_str(),
                     FieldText(m_strRtfName[k]).c_str());
    }
    return 1;
}

void CJsBaseData::SetBiaoShi(std::FILE* fp, const char* marker) {
    if (fp && marker) std::fprintf(fp, "%s\n", marker);
}

int CJsBaseData::CheckBiaoShi(std::FILE* fp, const char* marker) {
    int line = 0;
    return CheckBiaoShiAt(fp, marker, line);
}

int CJsBaseData::CheckBiaoShiAt(std::FILE* fp, const char* marker, int& line) {
    line = 0;
    if (!fp || !marker) return 0;
    std::string text;
    if (!fgets_skip_comment(text, 4096, fp, line)) return 0;
    return TrimBlanks(text) == TrimBlanks(marker) ? 1 : 0;
}

void CJsBaseData::SetFileName_(const std::string& path) { m_strFileName = path; }

int CJsBaseData::SaveMarkedData(const char* path, const char* marker, const std::function<void(std::FILE*)>& writeFields) {
    std::FILE* fp = open_file_no_comment(path, "wt");
    if (!fp) return 0;
    SetBiaoShi(fp, marker);
    writeFields(fp);
    SaveData(fp);
    if (commit_file(fp) != 0) return 0;
    SetFileName_(path);
    return 1;
}

namespace {
thread_local std::string g_lineFaults;
thread_local bool g_cutShort = false;
thread_local std::vector<std::string> g_rangeNotes;
thread_local int g_needed = 0;  // the values a line being read must hold at least

std::string LineName(int line) { return "第" + std::to_string(line) + "行"; }

// The comma-separated pieces of a line or a format, without the line end.
std::vector<std::string_view> Pieces(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    std::vector<std::string_view> pieces;
    for (std::size_t from = 0;;) {
        const std::size_t comma = text.find(',', from);
        pieces.push_back(text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }
    return pieces;
}

// A format piece that is one conversion into a target ("%d", "%f"), nothing skipped.
bool OneConversion(std::string_view piece) {
    const std::size_t at = piece.find('%');
    return at != std::string_view::npos && piece.find('%', at + 1) == std::string_view::npos &&
           piece.find('*') == std::string_view::npos;
}

// The refusal of a value a target holds against its entry, "" when inside.
std::string TargetRefusal(const kv::check::FieldRange& entry, const kv::detail::ScanTarget& t) {
    using kv::detail::ScanTarget;
    switch (t.kind) {
    case ScanTarget::Int: return kv::check::RangeRefusal(entry, *static_cast<const int*>(t.ptr));
    case ScanTarget::Short: return kv::check::RangeRefusal(entry, static_cast<int>(*static_cast<const short*>(t.ptr)));
    case ScanTarget::Long: return kv::check::RangeRefusal(entry, static_cast<double>(*static_cast<const long*>(t.ptr)));
    case ScanTarget::Unsigned:
        return kv::check::RangeRefusal(entry, static_cast<double>(*static_cast<const unsigned*>(t.ptr)));
    case ScanTarget::Float: return kv::check::RangeRefusal(entry, *static_cast<const float*>(t.ptr));
    case ScanTarget::Double: return kv::check::RangeRefusal(entry, *static_cast<const double*>(t.ptr));
    default: return {};
    }
}
}  // namespace

void DataLines::Add(const std::string& fault) { g_lineFaults += (g_lineFaults.empty() ? "" : "\n") + fault; }

bool DataLines::Text(std::string& line, int bytes, const char* what) {
    // Numbered as the file's own lines: comment lines count too.
    int read = 0;
    const bool there = fgets_skip_comment(line, bytes, fp_, read);
    line_ += there ? read : read + 1;
    if (there) return true;
    ended_ = true;
    // A line the reader needs that is not there: the file is cut short (a
    // reader looking for more lines of a list meets the end as it should).
    if (what) {
        g_cutShort = true;
        Add(LineName(line_) + "缺少 " + what);
    }
    return false;
}

namespace {
// The fields of a line a reader scanned itself, after the one its scan
// stopped at: each that is no number is named too, so that every fault of the
// line is told. (A number out of its range is the check's to name.)
void NoteTextsAfter(int lineNumber, const std::string& line, int stopped, int fields,
                    const kv::check::FieldRange* const* entries, std::size_t count) {
    const std::vector<std::string_view> values = Pieces(line);
    const int present = std::min(static_cast<int>(values.size()), fields);
    for (int j = stopped + 1; j < present; ++j) {
        const std::string text(kv::check::Trimmed(values[static_cast<std::size_t>(j)]));
        double v = 0;
        if (scan_fields(text, "%lf", &v) == 1) continue;
        const kv::check::FieldRange* entry = static_cast<std::size_t>(j) < count ? entries[j] : nullptr;
        g_lineFaults += "\n" + kv::check::LineFault(lineNumber, j, fields, entry, text, false);
    }
}
}  // namespace

bool DataLines::Scanned(const std::string& line, int stored, int fields, Entries entries) {
    if (!Over(line, fields, fields)) return false;
    const kv::detail::ScanStop stop = last_scan_stop();
    if (Note(stored, fields, fields, entries.begin(), entries.size())) return true;
    if (stored >= 0 && stop.field >= 0 && !stop.ended)
        NoteTextsAfter(line_, line, stop.field, fields, entries.begin(), entries.size());
    return false;
}

bool DataLines::Scanned(const std::string& line, int stored, const std::vector<const kv::check::FieldRange*>& entries) {
    const int fields = static_cast<int>(entries.size());
    if (!Over(line, fields, fields)) return false;
    const kv::detail::ScanStop stop = last_scan_stop();
    if (Note(stored, fields, fields, entries.data(), entries.size())) return true;
    if (stored >= 0 && stop.field >= 0 && !stop.ended)
        NoteTextsAfter(line_, line, stop.field, fields, entries.data(), entries.size());
    return false;
}

// A line with more values than its layout holds is noted by its count: the
// values after the extra one would be read into the wrong fields.
bool DataLines::Over(const std::string& line, int fields, int needed) {
    const int count = count_fields(line);
    if (count <= fields) return true;
    const std::string expected = needed == fields       ? std::to_string(fields)
                                 : needed + 1 == fields ? std::to_string(needed) + " 或 " + std::to_string(fields)
                                                        : std::to_string(needed) + " 到 " + std::to_string(fields);
    Add(LineName(line_) + "有 " + std::to_string(count) + " 项数据, 应为 " + expected + " 项");
    return false;
}

bool DataLines::ReadList(int needed, const kv::check::FieldRange* const* entries, std::size_t count,
                         std::string_view format, const kv::detail::ScanTarget* targets, std::size_t fields) {
    std::string line;
    if (!Text(line, lineBytes_, nullptr))
        return Note(-1, needed, static_cast<int>(fields), entries, count);
    if (!Over(line, static_cast<int>(fields), needed)) return false;
    const int stored = kv::detail::ScanFields(line, format, targets, fields);
    const kv::detail::ScanStop stop = last_scan_stop();
    NoteRanges(stored, entries, count, targets, fields);
    if (Note(stored, needed, static_cast<int>(fields), entries, count)) return true;
    // A value that does not read: the fields after it are read one by one, so
    // that every fault of the line is named.
    if (stored >= 0 && stop.field >= 0 && !stop.ended) {
        g_needed = needed;
        NoteRest(line, format, stop.field, entries, count, targets, fields);
    }
    return false;
}

void DataLines::NoteRest(const std::string& line, std::string_view format, int from,
                         const kv::check::FieldRange* const* entries, std::size_t count,
                         const kv::detail::ScanTarget* targets, std::size_t fields) {
    const std::vector<std::string_view> values = Pieces(line);
    const std::vector<std::string_view> formats = Pieces(format);
    if (formats.size() != fields) return;
    const std::size_t present = std::min(values.size(), fields);
    for (std::size_t j = static_cast<std::size_t>(from) + 1; j < present; ++j) {
        if (!OneConversion(formats[j])) return;
        const kv::check::FieldRange* entry = j < count ? entries[j] : nullptr;
        if (kv::detail::ScanFields(values[j], formats[j], &targets[j], 1) == 1) {
            if (entry)
                if (std::string refusal = TargetRefusal(*entry, targets[j]); !refusal.empty())
                    g_rangeNotes.push_back(LineName(line_) + " " + refusal);
            continue;
        }
        const int at = static_cast<int>(j);
        Add(kv::check::LineFault(line_, at, static_cast<int>(fields), entry, last_scan_stop().text, false));
    }
    // The line ends before its last fields too.
    // (An older layout's line may end before its optional last values.)
    if (const std::size_t at = values.size(); at < static_cast<std::size_t>(g_needed))
        Add(kv::check::LineFault(line_, static_cast<int>(at), static_cast<int>(fields),
                                 at < count ? entries[at] : nullptr, "", true));
}

void DataLines::NoteRanges(int stored, const kv::check::FieldRange* const* entries, std::size_t count,
                           const kv::detail::ScanTarget* targets, std::size_t fields) {
    for (int j = 0; j < stored && static_cast<std::size_t>(j) < std::min(count, fields); ++j)
        if (entries[j])
            if (std::string refusal = TargetRefusal(*entries[j], targets[j]); !refusal.empty())
                g_rangeNotes.push_back(LineName(line_) + " " + refusal);
}

bool DataLines::Note(int stored, int needed, int fields, const kv::check::FieldRange* const* entries,
                     std::size_t count) {
    if (stored >= needed) return true;
    // A line that is not there, or blank, has none of its fields.
    const kv::detail::ScanStop& stop = last_scan_stop();
    const bool none = stored < 0;
    const int field = none ? 0 : stop.field >= 0 ? stop.field : stored;
    const kv::check::FieldRange* entry = field < static_cast<int>(count) ? entries[field] : nullptr;
    const bool ended = none || stop.ended || stop.field < 0;
    const std::string fault = kv::check::LineFault(line_, field, fields, entry, none ? "" : stop.text, ended);
    Add(fault);
    // A line not there, or cut short with nothing after it: the file ends
    // before its lines.
    if (none && ended_) g_cutShort = true;
    else if (ended && fp_) {
        const int next = std::fgetc(fp_);
        if (next == EOF) g_cutShort = true;
        else std::ungetc(next, fp_);
    }
    return false;
}

bool DataLines::Refuse(const kv::check::FieldRange& entry, double value) {
    std::string refusal = kv::check::RangeRefusal(entry, value);
    // Inside its entry, yet no value the design takes (a kind it has no road for).
    if (refusal.empty()) refusal = kv::check::FieldLabel(entry) + " " + kv::check::FormatNumber(value) + " 不能计算";
    return Fault(refusal);
}

bool DataLines::Finite(Values values, double reach) {
    bool ok = true;
    for (const auto& [entry, v] : values)
        if (!(std::fabs(v) < reach)) ok = Refuse(*entry, v);
    return ok;
}

bool DataLines::Fault(const std::string& fault) {
    Add(LineName(line_) + " " + fault);
    return false;
}

bool DataLines::FileFault(const std::string& fault) {
    Add(fault);
    return false;
}

std::string DataLines::TakeFaults() {
    g_cutShort = false;
    g_rangeNotes.clear();
    return std::exchange(g_lineFaults, {});
}

bool DataLines::CutShort() { return g_cutShort; }

const std::vector<std::string>& DataLines::RangeNotes() { return g_rangeNotes; }

namespace {

// A fault of a value as the range notes name it, with its line ("第3行 板厚t
// 99999 mm 不能超过 3000 mm"), or as it is where no line read that value.
std::string WithLine(const std::string& fault, const std::vector<std::string>& notes) {
    const std::string ending = " " + fault;
    for (const std::string& note : notes)
        if (note.ends_with(ending) && note.starts_with("第")) return note;
    return fault;
}

// The faults of a check, one a line, each with its line where one names it.
std::string WithLines(const std::string& faults, const std::vector<std::string>& notes) {
    std::string text;
    std::size_t from = 0;
    while (from < faults.size()) {
        std::size_t end = faults.find('\n', from);
        if (end == std::string::npos) end = faults.size();
        text += (text.empty() ? "" : "\n") + WithLine(faults.substr(from, end - from), notes);
        from = end + 1;
    }
    return text;
}

// The head of a message about a file's faults: "不完整" only for a file that
// ends before its lines.
std::string FaultHead(const std::string& path, bool cutShort) {
    return (cutShort ? "数据文件不完整 : " : "数据文件有误 : ") + path;
}

}  // namespace

std::string IncompleteFileMessage(const std::string& path) {
    const bool cut = DataLines::CutShort();
    const std::string faults = DataLines::TakeFaults();
    return FaultHead(path, cut) + (faults.empty() ? "" : "\n" + faults);
}

std::string IncompleteFileMessage(const std::string& path, const std::string& values) {
    const std::vector<std::string> notes = DataLines::RangeNotes();
    std::string text = IncompleteFileMessage(path);
    const std::string lines = text;
    std::size_t from = 0;
    while (from < values.size()) {
        std::size_t end = values.find('\n', from);
        if (end == std::string::npos) end = values.size();
        const std::string fault = values.substr(from, end - from);
        from = end + 1;
        // A value the reader refused itself ("inf") is named once, by its line.
        const std::string ending = " " + fault;
        bool named = false;
        for (std::size_t at = lines.find(ending); at != std::string::npos; at = lines.find(ending, at + 1))
            named |= at + ending.size() == lines.size() || lines[at + ending.size()] == '\n';
        if (!named) text += "\n" + WithLine(fault, notes);
    }
    return text;
}

std::string OutOfRangeFileMessage(const std::string& path, const std::string& faults) {
    if (faults.empty()) return {};
    const std::string text = FaultHead(path, false) + "\n" + WithLines(faults, DataLines::RangeNotes());
    DataLines::TakeFaults();
    return text;
}

thread_local PartialRead* PartialRead::current_ = nullptr;

PartialRead::PartialRead() : outer_(current_) { current_ = this; }
PartialRead::~PartialRead() { current_ = outer_; }

std::optional<std::string> FileFaults(CJsBaseData& scratch, const std::string& path,
                                      const std::function<kv::check::DataCheck()>& check, bool* whole) {
    if (whole) *whole = false;
    PartialRead partial;
    DataLines::TakeFaults();
    if (scratch.LoadData(path.c_str())) {
        if (whole) *whole = true;
        return OutOfRangeFileMessage(path, check().all());
    }
    if (!partial.Taken()) return std::nullopt;
    return IncompleteFileMessage(path, check().values());
}

namespace {
// The faults of the item file opened last that read whole: as the module's
// check words them, and as they are named with the file and their lines.
thread_local std::pair<std::string, std::string> g_openedFaults;
}  // namespace

std::optional<std::string> LineFileFaults(CJsBaseData& scratch, const std::string& path,
                                          const std::function<kv::check::DataCheck()>& check) {
    bool whole = false;
    std::optional<std::string> faults;
    {
        kv::platform::HeldMessages quiet;
        faults = FileFaults(scratch, path, check, &whole);
    }
    if (whole) {
        // An item that reads whole opens; its dialog names what is out of
        // range, by this file and its lines.
        if (faults && !faults->empty()) g_openedFaults = {check().all(), *faults};
        return std::nullopt;
    }
    return faults;
}

std::string OpenedFaultsNamed(const std::string& faults) {
    auto [plain, named] = std::exchange(g_openedFaults, {});
    return !faults.empty() && faults == plain ? named : faults;
}

namespace {

// The first bytes of the file, up to `count`; "" when it cannot be read.
std::string FileHead(const char* path, std::size_t count) {
    std::FILE* fp = open_file_no_comment(path, "rb");
    if (!fp) return {};
    std::string head(count, '\0');
    head.resize(std::fread(head.data(), 1, count, fp));
    close_file(fp);
    return head;
}

}  // namespace

bool SavedAsUtf8(const char* path) { return FileHead(path, 3) == "\xEF\xBB\xBF"; }

// A file saved as UTF-16 is named as one saved as UTF-8 is.
std::string ForeignFileMessage(const char* path) {
    std::string message = "文件类型不匹配 !";
    const std::string head = FileHead(path, 3);
    // No GBK text starts with FF, nor with FE FF (FF is no GBK byte): those are
    // the marks of UTF-16 text, an editor's "Unicode".
    const char* saved = nullptr;
    if (head == "\xEF\xBB\xBF") saved = "UTF-8 的字节顺序标记 (EF BB BF)：该文件存为 UTF-8";
    else if (head.starts_with("\xFF\xFE")) saved = "UTF-16 的字节顺序标记 (FF FE)：该文件存为 UTF-16";
    else if (head.starts_with("\xFE\xFF")) saved = "UTF-16 的字节顺序标记 (FE FF)：该文件存为 UTF-16";
    if (saved) message += std::string("\n第1行开头是 ") + saved + " 文本，数据文件应为 GBK 文本";
    return message;
}

int CJsBaseData::LoadMarkedData(const char* path, const char* marker, const char* olderMarker,
                                const std::function<bool(std::FILE*, bool older)>& readFields) {
    std::FILE* fp = open_file_no_comment(path, "rt");
    if (!fp) return 0;
    std::string line;
    const bool read = !SavedAsUtf8(path) && fgets_line(line, kMarkerLineBytes, fp);
    const bool older = read && olderMarker && line.find(olderMarker) != std::string::npos;
    if (!older && (!read || line.find(marker) == std::string::npos)) {
        close_file(fp);
        kv::MessageBox(ForeignFileMessage(path));
        return 0;
    }
    DataLines::TakeFaults();
    if (!readFields(fp, older)) {
        close_file(fp);
        if (!PartialRead::TakenNow()) kv::MessageBox(IncompleteFileMessage(path));
        return 0;
    }
    LoadData(fp);
    close_file(fp);
    SetFileName_(path);
    return 1;
}

void CJsBaseData::SetSingleEntry(const std::string& stem, const std::string& suffix) {
    m_strStem = stem;
    m_nJtNum = 0;
    SetJt(0, "查询内容", stem + suffix + ".DXF", stem + suffix + ".RTF");
}

std::string CJsBaseData::GetDxfFileName(int k) const {
    return k >= 0 && k < kMaxDiagrams ? m_strDxfName[k] : std::string();
}

std::string CJsBaseData::GetRtfFileName(int k) const {
    return k >= 0 && k < kMaxDiagrams ? m_strRtfName[k] : std::string();
}

std::string CJsBaseData::GetJtTitle(int k) const {
    return k >= 0 && k < kMaxDiagrams ? m_strJtTitle[k] : std::string();
}

void CJsBaseData::SetJt(int k, const std::string& title, const std::string& dxf, const std::string& rtf) {
    if (k < 0 || k >= kMaxDiagrams) return;
    m_strJtTitle[k] = title;
    m_strDxfName[k] = dxf;
    m_strRtfName[k] = rtf;
    if (m_nJtNum < k + 1) m_nJtNum = k + 1;
}

// ---- CJsDataBase ----------------------------------------------------------------

int CJsDataBase::CheckData() { return 1; }
void CJsDataBase::SetBiaoShi(std::FILE* fp, const char* marker, int) { CJsBaseData::SetBiaoShi(fp, marker); }
int CJsDataBase::CheckBiaoShi(std::FILE* fp, const char* marker, int) { return CJsBaseData::CheckBiaoShi(fp, marker); }

void CJsDataBase::Remove_Result_Files() {
    std::string res = GetResFileName();
    if (!res.empty()) RemoveFile_InWorkPath(res.c_str());
}

int CJsDataBase::CopyModelFiles(const char*) { return 1; }

std::string CJsDataBase::GetDataFileName() const { return m_strStem + "_" + m_strDataName + ".DAT"; }
std::string CJsDataBase::GetResFileName() const { return m_strStem + "_" + m_strDataName + ".RES"; }

std::string CJsDataBase::GetJtFileName(int k) const {
    std::string named = GetDxfFileName(k);
    if (!named.empty()) return named;
    return m_strStem + "_" + m_strDataName + "_" + std::to_string(k) + ".DXF";
}

std::string CJsDataBase::GetYunTuFileName(int k) const {
    return m_strStem + "_" + m_strDataName + "_YT" + std::to_string(k) + ".DXF";
}

std::string CJsDataBase::GetJssFileName(int k) const {
    std::string named = GetRtfFileName(k);
    if (!named.empty()) return named;
    return m_strStem + "_" + m_strDataName + ".RTF";
}

int CJsDataBase::LoadData(const char* path) { return CJsBaseData::LoadData(path); }
int CJsDataBase::SaveData(const char* path) { return CJsBaseData::SaveData(path); }
int CJsDataBase::DrawJianTu(CBase_SGT*) { return 0; }
int CJsDataBase::LoadData_Ex(const char* path) { return LoadData(path); }

// ---- CJsResultBase ----------------------------------------------------------------

CJsResultBase::~CJsResultBase() = default;
void CJsResultBase::SetBiaoShi(std::FILE* fp, const char* marker) { CJsBaseData::SetBiaoShi(fp, marker); }
int CJsResultBase::CheckBiaoShi(std::FILE* fp, const char* marker) { return CJsBaseData::CheckBiaoShi(fp, marker); }
int CJsResultBase::CheckData() { return 0; }
int CJsResultBase::LoadData(const char*) { return 0; }
int CJsResultBase::SaveData(const char*) { return 0; }
int CJsResultBase::SaveData_Ex(const char* path) { return SaveData(path); }

// ---- CJiSuanBase ------------------------------------------------------------------

CJiSuanBase::~CJiSuanBase() = default;
int CJiSuanBase::CheckData() { return 1; }
int CJiSuanBase::JiSuan() { return 0; }
int CJiSuanBase::Reserved2() { return 1; }
int CJiSuanBase::DrawResult(int, CBase_SGT*, int) { return 0; }
int CJiSuanBase::WriteJss(int, kv::report::CRTF*) { return 0; }
int CJiSuanBase::Reserved5() { return 1; }
int CJiSuanBase::OutDrawing(CBase_SGT*, int, int) { return 0; }
int CJiSuanBase::Reserved7() { return 1; }
int CJiSuanBase::Reserved8() { return 1; }
int CJiSuanBase::WritePrompt() { return 0; }
int CJiSuanBase::ExtFunc(int) { return 0; }
int CJiSuanBase::ExtMenuItem(int) { return 0; }
int CJiSuanBase::EndACADConect() { return 1; }

kv::platform::WriteResult SaveDataWithReason(CJsBaseData& data, const std::string& path) {
    errno = 0;
    if (data.SaveData(path.c_str())) return {};
    return kv::platform::WriteResult::Failed(errno);
}
