#pragma once
// Base classes of the module data, result and calculation objects.
//
// Every module data file ends with the common block that CJsBaseData writes:
//
//   ##Name,<item name>
//   ##ChaXun,<diagram title>,<drawing file>,<report file>     (one line per diagram)
//
// The project window lists an item by its "##Name" line and offers the item's
// diagrams and reports from its "##ChaXun" lines.
#include "platform/failure.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/datacheck.h"
#include "base/textio.h"

#include <initializer_list>
#include <limits>
#include <utility>

class CBase_SGT;  // an in-memory drawing (drawing library)
namespace kv::report {
class CRTF;  // the report writer (report library)
}

// The reading of a data file's own lines that names every fault it meets: each
// line is scanned with its format and one target per field; a line that stops
// short of its fields is noted by the field it stopped at, named by that
// field's range entry (or by its place where it has none) with its text, or
// with what is missing where the line was cut. Reading goes on with the next
// line, so that one message tells every line's fault.
class DataLines {
public:
    using Entries = std::initializer_list<const kv::check::FieldRange*>;
    // `markerLine`: the number of the marker's line in the file, where comment
    // lines stood above it.
    DataLines(std::FILE* fp, int lineBytes, int markerLine = 1)
        : fp_(fp), lineBytes_(lineBytes), line_(markerLine) {}

    // The next line; true when it held every field and no more values (at
    // least `needed` with ReadAtLeast, for an older edition whose line may end
    // before its last fields). Every field that does not read is noted, not
    // only the first; a value that did read outside its entry is remembered
    // with its line (RangeNotes) for the message that names it.
    template <typename... Targets>
    bool Read(Entries entries, std::string_view format, Targets&&... targets) {
        constexpr int fields = static_cast<int>(sizeof...(Targets));
        return ReadAtLeast(fields, entries, format, targets...);
    }
    template <typename... Targets>
    bool ReadAtLeast(int needed, Entries entries, std::string_view format, Targets&&... targets) {
        const kv::detail::ScanTarget list[] = {kv::detail::MakeScanTarget(targets)...};
        return ReadList(needed, entries.begin(), entries.size(), format, list, sizeof...(Targets));
    }
    // The same as Read (every line holds exactly its values).
    template <typename... Targets>
    bool ReadExact(Entries entries, std::string_view format, Targets&&... targets) {
        return Read(entries, format, targets...);
    }

    // The next line as the reader takes it itself (a span list, a line its
    // record parses), its line end kept, counted among the lines; at the end of
    // the file false, with "第N行缺少 <what>" noted where `what` is not null.
    bool Text(std::string& line, int bytes, const char* what);
    // The scan of a line that Text read (scan_fields, or a record's parse of
    // it): `stored` of its `fields` values, noted as Read notes them, and a line
    // with more values than `fields` is noted too.
    bool Scanned(const std::string& line, int stored, int fields, Entries entries);
    // The same for a line whose entries the reader lists itself (a record read
    // from a table of its lines): one entry for each field.
    bool Scanned(const std::string& line, int stored, const std::vector<const kv::check::FieldRange*>& entries);

    // A value of the line just read that the reader does not take (no finite
    // number, or one its design has no use for), noted by its entry as that
    // line's fault: "第2行 箍筋间距 0 mm 必须大于 0 mm". False, for `ok &=`.
    bool Refuse(const kv::check::FieldRange& entry, double value);

    // Values of the line just read, each with its entry: one that is no finite
    // number ("nan" and "inf" scan as numbers), or whose size reaches `reach`
    // (a value "%f" would write past its line), is refused by its entry. False
    // when one was, for `ok &=`.
    using Values = std::initializer_list<std::pair<const kv::check::FieldRange*, double>>;
    bool Finite(Values values, double reach = std::numeric_limits<double>::infinity());

    // Notes `fault` as the fault of the line just read ("第N行 <fault>"); false.
    bool Fault(const std::string& fault);
    // Notes `fault` as the file's, held on no line (a value its layout does
    // not store); false.
    bool FileFault(const std::string& fault);

    // A line was asked for after the end of the file (and noted as missing):
    // a reader that names the end once reads no further.
    bool Ended() const { return ended_; }

    // The faults noted since the last call, one a line, and forgets them with
    // the range notes and the end of the file: the file reader adds them to its
    // message.
    static std::string TakeFaults();
    // A line was asked for after the end of the file since the last TakeFaults:
    // the file is cut short ("数据文件不完整"), not only wrong.
    static bool CutShort();
    // The values that did read outside their entries since the last TakeFaults,
    // each "第N行 <refusal>": a check's fault of the same value is named by them.
    static const std::vector<std::string>& RangeNotes();

private:
    bool ReadList(int needed, const kv::check::FieldRange* const* entries, std::size_t count,
                  std::string_view format, const kv::detail::ScanTarget* targets, std::size_t fields);
    void NoteRest(const std::string& line, std::string_view format, int from,
                  const kv::check::FieldRange* const* entries, std::size_t count,
                  const kv::detail::ScanTarget* targets, std::size_t fields);
    void NoteRanges(int stored, const kv::check::FieldRange* const* entries, std::size_t count,
                    const kv::detail::ScanTarget* targets, std::size_t fields);
    bool Note(int stored, int needed, int fields, const kv::check::FieldRange* const* entries, std::size_t count);
    bool Over(const std::string& line, int fields, int needed);
    void Add(const std::string& fault);
    std::FILE* fp_;
    int lineBytes_;
    // The file's lines read so far, comments too: a reader makes its DataLines
    // once it has read the marker's line.
    int line_;
    bool ended_ = false;
};

// "数据文件不完整 : <path>" (a file that ends before its lines) or "数据文件有误 :
// <path>" and the faults DataLines noted, one a line.
std::string IncompleteFileMessage(const std::string& path);
// The same, then those of `values` (a check's faults of the values that did
// read, one a line) that no line's fault names already, each by its line
// where the range notes name it.
std::string IncompleteFileMessage(const std::string& path, const std::string& values);
// The faults a check found in a file that read whole (one a line), under
// "数据文件有误 : <path>", each by its line where the range notes name it; ""
// for none.
std::string OutOfRangeFileMessage(const std::string& path, const std::string& faults);

// While one lives (on this thread), a module reader whose lines hold faults
// leaves what did read in the object it reads, and no box is shown: the faults
// wait for the caller, who names them beside the faults the module's check
// finds in the values that did read. For a scratch object of the module only.
class CJsBaseData;

class PartialRead {
public:
    PartialRead();
    ~PartialRead();
    PartialRead(const PartialRead&) = delete;
    PartialRead& operator=(const PartialRead&) = delete;
    // A reader left what did read of a file whose lines hold faults.
    bool Taken() const { return taken_; }

    // For a reader whose lines hold faults: `read` (its copy of the fields)
    // goes into `to` while a PartialRead lives. False, the reader's answer.
    template <class Fields>
    static bool Keep(Fields& to, const Fields& read) {
        if (PartialRead* p = current_) {
            to = read;
            p->taken_ = true;
        }
        return false;
    }
    // A reader has left what did read: its box waits for the caller.
    static bool TakenNow() { return current_ && current_->taken_; }

private:
    static thread_local PartialRead* current_;
    PartialRead* outer_;
    bool taken_ = false;
};

// Every fault of the data file at `path` in one text, read into `scratch` (a
// new object of the module) and checked by `check` (the module's check of
// `scratch`). A file that reads whole: the check's faults under "数据文件有误 :
// <path>" (OutOfRangeFileMessage), "" for none. A file whose lines hold
// faults: IncompleteFileMessage's head and the faults of its lines,
// then those the check finds in the values that did read (a rule between two
// fields only where every value read), with `whole` false. None when the file
// cannot be opened or is no file of the module: its reader has said why.
std::optional<std::string> FileFaults(CJsBaseData& scratch, const std::string& path,
                                      const std::function<kv::check::DataCheck()>& check, bool* whole = nullptr);
// The same for the opening of an item: the text only for a file whose lines
// hold faults (one that reads whole opens, and its dialog names what is out of
// range; one that is no file of the module is told by its reader), and the
// scratch reading says nothing.
std::optional<std::string> LineFileFaults(CJsBaseData& scratch, const std::string& path,
                                          const std::function<kv::check::DataCheck()>& check);
// The faults a dialog names on opening (its check's, one a line) as the
// opening of the item named them: "数据文件有误 : <path>" and each by its line,
// where the item file read last held those faults; else as they are. Once.
std::string OpenedFaultsNamed(const std::string& faults);
// LineFileFaults read into a new object of the module (a default one unless
// `scratch` is given) and judged by `check`, the module's check of it (a
// function of the object, or its member function).
template <class Data, class Check>
std::optional<std::string> ScratchLineFileFaults(const std::string& path, Check check,
                                                 std::unique_ptr<Data> scratch = std::make_unique<Data>()) {
    return LineFileFaults(*scratch, path, [&] { return std::invoke(check, std::as_const(*scratch)); });
}

// A data file saved as UTF-8 text: it starts with the UTF-8 byte-order mark.
// The data files are GBK text; such a file is refused, never read as GBK.
bool SavedAsUtf8(const char* path);
// The refusal of a file that is not the module's: "文件类型不匹配 !", and for a
// file saved as UTF-8 what its first line starts with.
std::string ForeignFileMessage(const char* path);

inline constexpr int kMaxChaXun = 50;     // query entries a reader takes from an item file
inline constexpr int kMaxDiagrams = kMaxChaXun;  // diagram names a data object holds

// One "##ChaXun" entry.
struct ChaXunEntry {
    std::string title;  // shown in the project window's result list
    std::string dxf;    // drawing file, relative to the work folder
    std::string rtf;    // report file, relative to the work folder
};

// Parses a "##ChaXun" line: the marker, the title, the drawing and the report
// file names, separated by commas. The two file names are the last two fields,
// so a title that holds commas comes back whole. Titles are cut to 99 GBK bytes,
// file names to 59. False when the line has fewer than four fields.
bool ParseChaXunLine(std::string_view line, ChaXunEntry& entry);

// The item name of a "##Name" line: the text after "##Name" and one separator,
// without its line end. False when the line holds no "##Name".
bool ParseNameLine(std::string_view line, std::string& name);

// Reads an item file's name ("##Name" line; empty when the file has none or
// cannot be read) and its query entries (the first 50 "##ChaXun" lines). A bare
// name is taken from the current folder.
std::string ReadItemNameFromFile(const char* name);
std::vector<ChaXunEntry> ReadChaXunFromFile(const char* name);

class CJsBaseData {
public:
    CJsBaseData();
    virtual ~CJsBaseData();

    // Module data file at `path`; the base reads and writes the common block only.
    // Returns 1 on success, 0 when the file cannot be opened.
    virtual int LoadData(const char* path);
    virtual int SaveData(const char* path);
    // Names the item's drawings and reports after the item stem ("&KV_0001").
    virtual void SetFileName(const std::string& stem);

    // The common block on an open file. LoadData reads "##Name" and "##ChaXun"
    // lines up to the end of the file (other lines are passed over). A class that
    // overrides the path versions brings these into scope with
    // `using CJsBaseData::LoadData; using CJsBaseData::SaveData;`.
    int LoadData(std::FILE* fp);
    int SaveData(std::FILE* fp);

    // Writes the marker line; reads one line and answers 1 when it is `marker`
    // (blanks and the line end after it do not count).
    static void SetBiaoShi(std::FILE* fp, const char* marker);
    static int CheckBiaoShi(std::FILE* fp, const char* marker);
    // The same, the marker read after any comment lines: `line` is its line's
    // number in the file, those comments counted.
    static int CheckBiaoShiAt(std::FILE* fp, const char* marker, int& line);

    // The save of a module's data file: the marker line, the module's fields
    // (`writeFields`), the common block, then the file is committed in place of
    // the old one and its path remembered. 1 when written; 0 when it cannot be
    // created or written (the old file stays).
    int SaveMarkedData(const char* path, const char* marker, const std::function<void(std::FILE*)>& writeFields);
    // Reads a file written that way: its first line must hold `marker` (or
    // `olderMarker`, when not null); `readFields(fp, older)` then reads the
    // object's own lines, taking them only when all were there, and the common
    // block follows. 0 with "文件类型不匹配 !" for a foreign file (or one saved
    // as UTF-8, see ForeignFileMessage) and with
    // IncompleteFileMessage's head when `readFields` refuses, followed by the faults
    // its DataLines noted; the object stays as it was (under a PartialRead the
    // reader may leave what did read, and the box waits for the caller).
    // 0 without a message when the file cannot be opened.
    int LoadMarkedData(const char* path, const char* marker, const char* olderMarker,
                       const std::function<bool(std::FILE*, bool older)>& readFields);
    // One query entry, "查询内容", whose drawing and report are named after the
    // stem and `suffix` ("_BAN" gives "<stem>_BAN.DXF" and "<stem>_BAN.RTF").
    void SetSingleEntry(const std::string& stem, const std::string& suffix);

    // Remembers the path of the data file.
    void SetFileName_(const std::string& path);
    const std::string& GetFileName_() const { return m_strFileName; }

    // Drawing and report k, relative to the work folder (empty past the names set).
    std::string GetDxfFileName(int k) const;
    std::string GetRtfFileName(int k) const;
    std::string GetJtTitle(int k) const;

    // Sets diagram k: its title, drawing file and report file.
    void SetJt(int k, const std::string& title, const std::string& dxf, const std::string& rtf);

    std::string m_strName;      // the item's name and description (the 说明 box)
    std::string m_strStem;      // the item stem
    std::string m_strDataName;  // the module's data name
    int m_nJtNum = 0;           // diagrams named, 0..30
    std::string m_strJtTitle[kMaxDiagrams];
    std::string m_strDxfName[kMaxDiagrams];
    std::string m_strRtfName[kMaxDiagrams];

protected:
    std::string m_strFileName;
};

// Data object of the table-window modules. Its virtual operations are in the
// order the calculation host calls on; the base's own versions do nothing
// useful beyond naming files after the data name and the stem.
class CJsDataBase : public CJsBaseData {
public:
    using CJsBaseData::LoadData;
    using CJsBaseData::SaveData;
    using CJsBaseData::SetBiaoShi;
    using CJsBaseData::CheckBiaoShi;

    virtual int CheckData();
    virtual void SetBiaoShi(std::FILE* fp, const char* marker, int flag);
    virtual int CheckBiaoShi(std::FILE* fp, const char* marker, int flag);
    virtual void Remove_Result_Files();
    virtual int CopyModelFiles(const char* toStem);
    virtual std::string GetDataFileName() const;   // "<stem>_<data name>.DAT"
    virtual std::string GetResFileName() const;    // "<stem>_<data name>.RES"
    virtual std::string GetJtFileName(int k) const;     // drawing of diagram k
    virtual std::string GetYunTuFileName(int k) const;  // contour picture k
    virtual std::string GetJssFileName(int k) const;    // report k
    int LoadData(const char* path) override;
    int SaveData(const char* path) override;
    virtual int DrawJianTu(CBase_SGT* drawing);
    virtual int LoadData_Ex(const char* path);

    std::string m_strTitle;         // calculation title, shown by the host
    std::string m_strPeiJinTitle;   // title of the reinforcement edit
    int m_nCurJt = 0;               // current diagram
    float PeiJinTuBiLi = 50.0f;     // scale of the reinforcement drawing
    int m_nFlag[5] = {0, 0, 0, 0, 0};  // host switches
};

// Result archive of the table-window modules.
class CJsResultBase {
public:
    virtual ~CJsResultBase();
    virtual void SetBiaoShi(std::FILE* fp, const char* marker);
    virtual int CheckBiaoShi(std::FILE* fp, const char* marker);
    virtual int CheckData();
    virtual int LoadData(const char* path);
    virtual int SaveData(const char* path);
    virtual int SaveData_Ex(const char* path);

    CJsDataBase* m_pData = nullptr;
};

// The result summary a calculation writes in the work folder and its dialog
// shows beside the results.
inline constexpr const char* kPromptFileName = "Prompt.txt";

// Calculation interface the calculation host drives.
class CJiSuanBase {
public:
    virtual ~CJiSuanBase();
    virtual int CheckData();
    virtual int JiSuan();
    virtual int Reserved2();
    // Result diagram `diagram` into `drawing`; `option` is the host's and most
    // modules pass it by.
    virtual int DrawResult(int diagram, CBase_SGT* drawing, int option);
    // The calculation report into `report`, which the host opened and saves;
    // `detail` asks for the detailed form where a module has one.
    virtual int WriteJss(int detail, kv::report::CRTF* report);
    virtual int Reserved5();
    // The whole drawing of the results into `drawing`; the options are the host's.
    virtual int OutDrawing(CBase_SGT* drawing, int option1, int option2);
    virtual int Reserved7();
    virtual int Reserved8();
    // The result summary, kPromptFileName in the work folder.
    virtual int WritePrompt();
    virtual int ExtFunc(int which);
    virtual int ExtMenuItem(int which);
    virtual int EndACADConect();

    CJsDataBase* m_pData = nullptr;
    CJsResultBase* m_pResult = nullptr;
};

// Saves `data` into `path` through its module's SaveData, with the reason of a
// failure. The modules' writers answer 1 or 0 as C writers do, errno set by the
// file that failed; the reason is taken here, right as the save returns.
kv::platform::WriteResult SaveDataWithReason(CJsBaseData& data, const std::string& path);
