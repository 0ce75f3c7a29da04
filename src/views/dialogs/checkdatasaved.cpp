#include "views/dialogs/checkdatasaved.h"

#include "base/globals.h"
#include "base/jsdata.h"
#include "base/write_error.h"
#include "platform/failure.h"
#include "platform/services.h"
#include "platform/textfile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace {
std::function<bool()>& Query() {
    static std::function<bool()> query;
    return query;
}

// `bytes` with CR LF read as LF: an item file with CR LF line ends equals our
// copy of the same data.
std::string WithUnixLineEnds(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
    return text;
}

// The bytes of a text file with CR LF read as LF.
bool ReadWithUnixLineEnds(const std::string& path, std::string& text) {
    std::string bytes;
    if (!kv::platform::ReadFileBytes(path, bytes)) return false;
    text = WithUnixLineEnds(bytes);
    return true;
}

// What a record's folder is called: "kv-record-" and six characters of mkdtemp.
constexpr std::string_view kRecordFolder = "kv-record-";

// Removes the record folders in `temp` a day old and more: left by a program
// killed while it wrote one (a crash, a power cut). A younger one may be another
// program's record in the making.
void RemoveStaleRecords(const std::filesystem::path& temp) {
    namespace fs = std::filesystem;
    const auto dayAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
    std::error_code ec;
    for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != kRecordFolder.size() + 6 || !name.starts_with(kRecordFolder)) continue;
        std::error_code why;
        // Only a folder of its own: a link named so is not followed.
        if (it->symlink_status(why).type() != fs::file_type::directory || why) continue;
        const auto written = it->last_write_time(why);
        if (!why && written < dayAgo) fs::remove_all(it->path(), why);
    }
}

// The bytes `data` writes as a data file, written to "<name>.tmp" in memory:
// a project folder that takes no file (read only, a full disk) must not make an
// unchanged item look changed, and the check runs on the window thread as a
// dialog closes. The name is the item's, as modules name what they write beside
// it after it; its folder is a file, which no folder can be made in, so that a
// writer that goes past the program's files fails rather than writes there. A
// module whose writing is more than that one file (or none), or that says
// something as it writes, gets it on the disk as below. Its messages are held
// here: a box's event loop would run the window's handlers while this thread's
// files go to memory, and the disk's turn says them. False when it could not be
// written.
bool RecordBytesInMemory(CJsBaseData& data, std::string& bytes, bool& whole) {
    const std::string keptFile = data.GetFileName_();
    const std::string path = "/dev/null/" + data.m_strStem + ".tmp";
    bool written = false;
    {
        kv::platform::HeldMessages held;
        kv::platform::WritesToMemory memory;
        written = data.SaveData(path.c_str()) != 0;
        whole = memory.Opened() == 1 && memory.Committed().size() == 1 && memory.Committed().front().path == path &&
                held.Text().empty();
        if (written && whole) bytes = WithUnixLineEnds(memory.Committed().front().bytes);
    }
    data.SetFileName_(keptFile);
    return written;
}

// The same on the disk: "<name>.tmp" in a folder of its own in the system's
// temporary folder, removed again with it; where no such folder can be made,
// "<work folder><name>.tmp".
bool RecordBytesOnDisk(CJsBaseData& data, std::string& bytes) {
    // Writing the copy must not rename the object.
    const std::string keptFile = data.GetFileName_();
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (!ec) RemoveStaleRecords(temp);
    std::string scratch = (temp / (std::string(kRecordFolder) + "XXXXXX")).string();
    if (ec || !::mkdtemp(scratch.data())) scratch.clear();
    const std::string tmp = (scratch.empty() ? G_strWorkPath : scratch + "/") + data.m_strStem + ".tmp";
    bool written = false;
    {
        // Read back at once and removed: nothing of it needs to reach the disk.
        kv::platform::CommitsAsWorkFiles scratchCopy;
        written = data.SaveData(tmp.c_str()) && ReadWithUnixLineEnds(tmp, bytes);
    }
    if (scratch.empty())
        std::remove(tmp.c_str());
    else
        std::filesystem::remove_all(scratch, ec);
    data.SetFileName_(keptFile);
    return written;
}

bool RecordBytes(CJsBaseData& data, std::string& bytes) {
    bool whole = false;
    const bool written = RecordBytesInMemory(data, bytes, whole);
    if (whole) return written;
    return RecordBytesOnDisk(data, bytes);
}

std::string ItemFile(const CJsBaseData& data) { return G_strWorkPath + data.m_strStem + ".dat"; }

// Answers every message with its default button, showing nothing.
class SilentMessages : public kv::platform::MessageService {
public:
    int Show(const std::string&, const std::string&, unsigned type) override {
        const unsigned buttons = type & kv::MB_BUTTON_MASK;
        const bool second = (type & kv::MB_DEFBUTTON2) != 0;
        if (buttons == kv::MB_YESNO || buttons == kv::MB_YESNOCANCEL) return second ? kv::IDNO : kv::IDYES;
        return second && buttons == kv::MB_OKCANCEL ? kv::IDCANCEL : kv::IDOK;
    }
};

// What each object was read from and as: its item file, the file's bytes and
// the bytes the object would write right after the read.
struct ReadNote {
    std::string path, file, record;
};

std::map<const CJsBaseData*, ReadNote>& ReadNotes() {
    static std::map<const CJsBaseData*, ReadNote> notes;
    return notes;
}

// Whether `record`, what `data` would write, stands for `file`, its item file's
// bytes: the same bytes, or both as they were when the file was read into it.
bool StandsFor(const CJsBaseData& data, const std::string& record, const std::string& file) {
    if (record == file) return true;
    const auto note = ReadNotes().find(&data);
    return note != ReadNotes().end() && note->second.path == ItemFile(data) && note->second.file == file &&
           note->second.record == record;
}

// The dialogs open now (a dialog may open another on the same object).
std::vector<OpenedData*>& OpenDialogs() {
    static std::vector<OpenedData*> open;
    return open;
}

}  // namespace

void SetProjectModeQuery(std::function<bool()> query) { Query() = std::move(query); }
bool IsProjectMode() { return Query() && Query()(); }

OpenedData::OpenedData() { OpenDialogs().push_back(this); }

OpenedData::~OpenedData() { std::erase(OpenDialogs(), this); }

void NoteItemRead(CJsBaseData& data) {
    ReadNote note{ItemFile(data), {}, {}};
    if (ReadWithUnixLineEnds(note.path, note.file) && RecordBytes(data, note.record))
        ReadNotes()[&data] = std::move(note);
    else
        ReadNotes().erase(&data);
}

bool HoldsItemFile(CJsBaseData& data) {
    std::string record, file;
    return ReadWithUnixLineEnds(ItemFile(data), file) && RecordBytes(data, record) && StandsFor(data, record, file);
}

void OpenedData::ItemStored(CJsBaseData* data) {
    if (!data) return;
    // A copy: a transfer may open or close a dialog.
    const std::vector<OpenedData*> open = OpenDialogs();
    for (OpenedData* opened : open) {
        const bool stillOpen = std::find(OpenDialogs().begin(), OpenDialogs().end(), opened) != OpenDialogs().end();
        if (stillOpen && opened->m_bound == data) opened->Remember(data, std::function<int()>(opened->m_transfer));
    }
}

void OpenedData::Remember(CJsBaseData* data, const std::function<int()>& transfer) {
    m_data = nullptr;
    m_bound = data;
    m_transfer = transfer;
    if (!data || !IsProjectMode()) return;
    // Only what the dialog itself puts in is forgiven: an object that differs
    // from its item file before the dialog touches it is asked about as ever.
    std::string before;
    if (!ReadWithUnixLineEnds(ItemFile(*data), m_file) || !RecordBytes(*data, before) ||
        !StandsFor(*data, before, m_file))
        return;
    if (TakeRecord(*data)) m_data = data;
}

bool OpenedData::TakeRecord(CJsBaseData& data) {
    if (m_transfer) {
        auto shown = kv::platform::InstallMessageService(std::make_unique<SilentMessages>());
        const int ok = m_transfer();
        kv::platform::InstallMessageService(std::move(shown));
        if (!ok) return false;
    }
    return RecordBytes(data, m_record);
}

void OpenedData::TakeAgain() {
    if (m_data && !TakeRecord(*m_bound)) m_data = nullptr;
}

int CheckDataSaved(CJsBaseData* data, const OpenedData* opened) {
    if (!data || !IsProjectMode()) return 1;
    const std::string keptFile = data->GetFileName_();
    const std::string dat = ItemFile(*data);
    std::string record, file;
    const bool written = RecordBytes(*data, record);
    const bool hasFile = ReadWithUnixLineEnds(dat, file);
    bool changed = !written || !hasFile || !StandsFor(*data, record, file);
    // What the dialog put in on opening is no change of the user's, as long as
    // nothing has been stored into the item since.
    if (changed && written && hasFile && opened && opened->m_data == data && opened->m_file == file &&
        opened->m_record == record)
        changed = false;
    int result = 1;
    if (changed) {
        int answer = kv::MessageBox("    您当前的数据已经做了改动\n但未保存，您是否需要保存？\n",
                                    kv::MB_YESNOCANCEL | kv::MB_ICONQUESTION);
        kv::platform::WriteResult saved;
        if (answer == kv::IDYES && !(saved = SaveDataWithReason(*data, dat))) {
            // Closing now would lose the changes the user asked to keep.
            kv::TellFailedWrite(kv::FailedWrite::Save, dat, saved.Reason());
            result = 0;
        } else if (answer == kv::IDCANCEL) {
            result = 0;
        }
    }
    data->SetFileName_(keptFile);
    return result;
}
