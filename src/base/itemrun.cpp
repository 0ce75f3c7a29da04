#include "base/itemrun.h"

#include "base/write_error.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <system_error>
#include <thread>

namespace kv::item {

namespace {

constexpr std::string_view kRecordHead = "KVRUN";
constexpr std::string_view kRecordEnd = ".kvrun";
constexpr std::string_view kKeptEnd = ".kvold";
constexpr std::string_view kUnfinishedEnd = ".kvnew";

bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() > end.size() && s.substr(s.size() - end.size()) == end;
}

// A name of the item: the stem (any case), then anything but a digit, which
// would make it another item's stem; never a hidden name.
constexpr const char* kKnownWorkFiles[] = {
    // The finite-element library's.
    "YXY_JS.DAT", "YS.FB", "STRUC_LD.FB", "SOIL.FB", "NET_PRE.FB", "INDEX_P.FB", "NET_DAT.FB", "FREEDOM.FB",
    "STIFF1.FB", "STIFF2.FB", "LOAD_V.FB", "LOAD_VB.FB", "DIAG_STF.FB", "DEFOR.FB", "W_LIANG.FB", "W_BAN.FB",
    "FORCE.FB", "PIN.FB", "ZHU_PIN.FB", "REACT.FB", "FL_LIANG.FB", "FL_BAN.FB", "DEFOR.SEE", "REACT.SEE",
    "Area.fb", "Grav.fb", "disp.out", "pin.out",
    // The rigid frame's backup of its model.
    "~BakFile.GangJia"};

bool OfItem(std::string_view name, std::string_view stem) {
    return !stem.empty() && name.size() > stem.size() && name.front() != '.' &&
           strncasecmp(name.data(), stem.data(), stem.size()) == 0 &&
           (name[stem.size()] < '0' || name[stem.size()] > '9');
}

// The regular files of `folder`, by name.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        struct stat st{};
        if (::lstat((folder + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// A stem the project gives its items: "&KV_" and the item's number, and a
// suffix after '_' for a part of an item. A record under any other name was
// not left by a run and names no item's files.
bool IsItemStem(std::string_view stem) {
    if (stem.size() < 5 || strncasecmp(stem.data(), "&KV_", 4) != 0) return false;
    std::size_t at = 4;
    while (at < stem.size() && stem[at] >= '0' && stem[at] <= '9') ++at;
    return at > 4 && (at == stem.size() || stem[at] == '_');
}

std::string KeptName(const std::string& name) { return "." + name + std::string(kKeptEnd); }
std::string RecordName(const std::string& stem) { return "." + stem + std::string(kRecordEnd); }

std::string HostName() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) return {};
    return host;
}

// A bare name of a file in the folder: no separator of any system ('\\' is
// one to the path layer, ':' names a drive or a stream), so no step up or
// down; never a hidden name, so neither "." nor "..". A record is read from a
// folder that may come from anyone: anything else is taken as no name.
bool InFolderName(std::string_view name) {
    return !name.empty() && name.front() != '.' &&
           name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

// Whether `path`, found for a name of a record, lies in `folder` itself (the
// same folder on the disk, however either is spelt).
bool InFolder(const std::string& path, const std::string& folder) {
    if (path.empty() || !InFolderName(kv::platform::NameOf(path))) return false;
    const std::string in = kv::platform::FolderOf(path);
    struct stat a{}, b{};
    return ::stat(in.empty() ? "." : in.c_str(), &a) == 0 && ::stat(folder.empty() ? "." : folder.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A name a record may hold: a file in the folder that a run of the item writes,
// named by its stem and what follows it ("&KV_0001.dat", "&KV_0001_BAN.DXF",
// "&KV_0001JT_JZL.DXF"), never the project's own files, another item's, or an
// engineer's file named after the item ("&KV_0001 说明.docx").
bool RunsName(std::string_view name, std::string_view stem) {
    if (!InFolderName(name) || !OfItem(name, stem)) return false;
    const unsigned char next = static_cast<unsigned char>(name[stem.size()]);
    return next == '.' || next == '_' || std::isalpha(next);
}

// A work file a record may name: one of the known work files, in the folder.
bool WorkName(std::string_view name) {
    if (!InFolderName(name)) return false;
    const std::string text(name);
    return std::any_of(std::begin(kKnownWorkFiles), std::end(kKnownWorkFiles),
                       [&](const char* known) { return strcasecmp(text.c_str(), known) == 0; });
}

// The names, creations and removals of a folder reach the disk.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void Remove(const std::string& path) {
    if (::unlink(path.c_str()) == 0) kv::platform::MarkFileStep(path);
}

// What keeps the run's hidden file `path` in `folder` from being written, for
// the engineer to act on: something else than a file under its name (a folder
// come with the project), else the folder itself, which takes no file
// (read-only, or its disk full).
std::string Unwritable(const std::string& folder, const std::string& path) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return path;
    return folder.empty() ? kv::platform::CurrentFolder() : folder;
}

// A second name for the file, else a copy: the run replaces the file's name,
// never its bytes, so the kept name holds the old bytes either way. On a
// failure, `blocked` is what stands in the way: the file itself where it
// cannot be read (another user's), else as Unwritable.
int Keep(const std::string& folder, const std::string& name, std::string& blocked) {
    const std::string from = folder + name, to = folder + KeptName(name);
    ::unlink(to.c_str());
    if (::link(from.c_str(), to.c_str()) == 0) {
        kv::platform::MarkFileStep(to);
        return 0;
    }
    std::string bytes;
    if (!kv::platform::ReadFileBytes(from, bytes)) {
        const int error = errno ? errno : EIO;
        blocked = from;
        return error;
    }
    const auto copied = kv::platform::WriteFileAtomically(to, bytes);
    if (copied) return 0;
    blocked = Unwritable(folder, to);
    return copied.Reason().value();
}

struct Record {
    std::vector<std::string> kept, added, work;
};

bool ReadRecord(const std::string& path, const std::string& stem, Record& record) {
    std::string text;
    if (!kv::platform::ReadFileBytes(path, text)) return false;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    // The host and the process that wrote it (lines 2 and 3) are for a reader:
    // see RestoreInterruptedRuns.
    if (lines.size() < 3 || lines[0] != kRecordHead) return false;
    for (std::size_t i = 3; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.size() < 3 || line[1] != ' ') continue;
        const std::string name = line.substr(2);
        if (line[0] == 'W' && WorkName(name)) record.work.push_back(name);
        if (!RunsName(name, stem)) continue;  // never outside the item
        if (line[0] == 'K') record.kept.push_back(name);
        if (line[0] == 'A') record.added.push_back(name);
    }
    return true;
}

// What the run added goes and the kept files come back under their names;
// nothing else is touched (a file of the user's named after the item stays).
// Each step may be done again: a program killed while it puts them back does
// it again at the next opening, as the record goes only after.
void PutBack(const std::string& folder, const std::string& stem, const Record& record) {
    const auto kept = [&](const std::string& name) {
        return std::find(record.kept.begin(), record.kept.end(), name) != record.kept.end();
    };
    // An added name held no file when the run began: the run's writer may
    // have given it another case. A link of the name goes as a link; a pipe,
    // a device or a socket is none of the run's making and stays.
    for (const std::string& name : record.added) {
        if (kept(name)) continue;
        const std::string there = kv::platform::ResolveExisting(folder + name);
        struct stat st{};
        if (InFolder(there, folder) && RunsName(kv::platform::NameOf(there), stem) &&
            ::lstat(there.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            Remove(there);
    }
    for (const std::string& name : record.work) {
        const std::string there = kv::platform::ResolveExisting(folder + name);
        if (InFolder(there, folder) && WorkName(kv::platform::NameOf(there))) Remove(there);
    }
    for (const std::string& name : record.kept) {
        const std::string from = folder + KeptName(name), to = folder + name;
        struct stat kept{}, now{};
        if (::lstat(from.c_str(), &kept) != 0) continue;
        // A run keeps a file, never a link: a kept name that is anything else
        // was not made by a run, and under the item's name it would send the
        // item's next save wherever it points.
        if (!S_ISREG(kept.st_mode))
            Remove(from);
        // A file the run did not replace is the kept one under both names,
        // and a rename between two names of one file leaves both.
        else if (::lstat(to.c_str(), &now) == 0 && now.st_dev == kept.st_dev && now.st_ino == kept.st_ino)
            Remove(from);
        else if (std::rename(from.c_str(), to.c_str()) == 0)
            kv::platform::MarkFileStep(to);
    }
    SyncFolder(folder);
}

// The kept names a commit leaves go on a thread of their own: freeing a large
// report's or drawing's blocks takes tens of milliseconds, which the window
// that shows the run's results would stand still for. Whatever keeps or puts
// back files of a folder waits for them first: a name kept again is the same.
class KeptFilesRemoval {
public:
    ~KeptFilesRemoval() { Wait(); }
    void Start(std::vector<std::string> paths) {
        const std::lock_guard hold(m_lock);
        Join();
        try {
            m_thread = std::thread([paths = std::move(paths)] {
                for (const std::string& path : paths) Remove(path);
            });
        } catch (const std::system_error&) {
            for (const std::string& path : paths) Remove(path);
        }
    }
    void Wait() {
        const std::lock_guard hold(m_lock);
        Join();
    }

private:
    void Join() {
        if (m_thread.joinable()) m_thread.join();
    }
    std::mutex m_lock;
    std::thread m_thread;
};

KeptFilesRemoval& TheKeptFilesRemoval() {
    static KeptFilesRemoval removal;
    return removal;
}

}  // namespace

void WaitForKeptFilesGone() { TheKeptFilesRemoval().Wait(); }

std::span<const char* const> KnownWorkFiles() { return kKnownWorkFiles; }

RunRecord::RunRecord(std::string folder, std::string stem, const std::vector<std::string>& names,
                     const std::vector<std::string>& workFiles)
    : folder_(std::move(folder)), stem_(std::move(stem)) {
    if (stem_.empty()) return;
    WaitForKeptFilesGone();
    for (const std::string& name : workFiles)
        if (WorkName(name)) work_.push_back(name);
    std::vector<std::string> seen;  // in any case
    std::vector<std::pair<std::string, int>> notFiles;  // names taken by a folder or the like, and why
    const auto lower = [](std::string s) {
        for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    };
    for (const std::string& given : names) {
        if (!RunsName(given, stem_)) continue;
        // The file a write of the name replaces.
        const std::string there = kv::platform::ResolveExisting(folder_ + given);
        const std::string name = there.empty() ? given : kv::platform::NameOf(there);
        if (!RunsName(name, stem_) || std::find(seen.begin(), seen.end(), lower(name)) != seen.end()) continue;
        seen.push_back(lower(name));
        struct stat st{};
        const bool file = !there.empty() && ::lstat(there.c_str(), &st) == 0;
        if (file && S_ISLNK(st.st_mode)) {
            Blocked(there, st);
        } else if (file && S_ISDIR(st.st_mode)) {
            // A folder: a write there fails, and so does the commit, naming it.
            notFiles.emplace_back(there, EISDIR);
        } else {
            // A pipe, a device or a socket (a folder unpacked from an archive)
            // holds nothing to keep, and is never opened: the run's write puts
            // its file in its place, as one added.
            (file && S_ISREG(st.st_mode) ? kept_ : added_).push_back(name);
        }
    }
    // The work files are written in place by name, through a link too.
    for (const std::string& name : work_) {
        const std::string there = kv::platform::ResolveExisting(folder_ + name);
        struct stat st{};
        if (!there.empty() && ::lstat(there.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) Blocked(there, st);
    }
    // A name the run writes that is a link: a write would follow it out of the
    // project (or make a file there). The run does not start, and the name is
    // told.
    if (!failedAt_.empty()) {
        kept_.clear();
        added_.clear();
        work_.clear();
        return;
    }
    std::string text = std::string(kRecordHead) + "\n" + HostName() + "\n" + std::to_string(::getpid()) + "\n";
    int error = 0;
    for (const std::string& name : kept_) {
        if (!error) error = Keep(folder_, name, failedAt_);
        text += "K " + name + "\n";
    }
    for (const std::string& name : added_) text += "A " + name + "\n";
    for (const std::string& name : work_) text += "W " + name + "\n";
    // The record is written last and whole, to the disk: without it a kept
    // name is only left over.
    if (!error) {
        // The record's hidden name is the run's own: a link left under it (a
        // folder from elsewhere; the opening leaves links alone) goes as a link,
        // so the record is written in the project, not where the link points.
        struct stat st{};
        const std::string record = folder_ + RecordName(stem_);
        if (::lstat(record.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) Remove(record);
        const auto written = kv::platform::WriteFileAtomically(record, text);
        if (!written) {
            error = written.Reason().value();
            failedAt_ = Unwritable(folder_, record);
        }
    }
    active_ = error == 0;
    if (active_) {
        std::vector<std::string> watched;
        for (const auto* names : {&kept_, &added_, &work_})
            for (const std::string& name : *names) watched.push_back(folder_ + name);
        watch_ = std::make_unique<kv::platform::WatchedFiles>(watched);
        // A file a write may not replace may still be removed and made again
        // by a run that clears its results first: it is refused now.
        for (const std::string& name : kept_)
            if (const auto may = kv::platform::MayReplace(folder_ + name); !may)
                watch_->Refused(folder_ + name, may.Reason());
        for (const auto& [path, error] : notFiles) watch_->Refused(path, kv::platform::ReasonOf(error));
        return;
    }
    failure_ = kv::platform::ReasonOf(error);
    for (const std::string& name : kept_) ::unlink((folder_ + KeptName(name)).c_str());
}

std::string RunRecord::Path() const { return folder_ + RecordName(stem_); }

std::string RunRecord::FailedPath() const { return failedAt_; }

void RunRecord::Blocked(const std::string& path, const struct stat& st) {
    if (!failedAt_.empty()) return;
    failedAt_ = path;
    failure_ = kv::platform::ReasonOf(S_ISLNK(st.st_mode) ? ELOOP : EINVAL);
}

void RunRecord::StopWatching() {
    if (watch_) unwritten_ = watch_->Failures();
    watch_.reset();
}

bool RunRecord::WrittenButTheLast() {
    StopWatching();
    return unwritten_.empty();
}

std::vector<kv::platform::WatchedFiles::Failure> RunRecord::Unwritten() const {
    return watch_ ? watch_->Failures() : unwritten_;
}

bool RunRecord::Commit() {
    if (!active_ || !Unwritten().empty()) return false;
    active_ = false;
    StopWatching();
    // The commit: once the record is gone (on the disk too) the new files are
    // the item's; the kept names are only left over.
    Remove(Path());
    SyncFolder(folder_);
    std::vector<std::string> left;
    for (const std::string& name : kept_) left.push_back(folder_ + KeptName(name));
    TheKeptFilesRemoval().Start(std::move(left));
    return true;
}

RunRecord::~RunRecord() { Undo(); }

void RunRecord::Undo() {
    if (!active_) return;
    active_ = false;
    StopWatching();
    PutBack(folder_, stem_, Record{kept_, added_, work_});
    Remove(Path());
    SyncFolder(folder_);
}

void TellUnwritten(const RunRecord& record, const std::vector<kv::platform::WatchedFiles::Failure>& alsoUnwritten) {
    std::vector<kv::FailedFile> files;
    for (const auto& failure : record.Unwritten()) files.push_back({failure.path, failure.why});
    // A file the watch learnt of and its writer told too is named once.
    for (const auto& failure : alsoUnwritten)
        if (std::none_of(files.begin(), files.end(), [&](const kv::FailedFile& f) { return f.path == failure.path; }))
            files.push_back({failure.path, failure.why});
    kv::TellFailedWrite(kv::FailedWrite::Save, files);
}

int RestoreInterruptedRuns(const std::string& folder) {
    // The caller holds the project's lock: no other program runs an item here,
    // and a run of this one has ended (committed or put back) before the
    // project is opened again. So a record found is one a run left that ended
    // without either, and is undone, whatever process number it names. A live
    // process of that number proves nothing: numbers are used again, and after
    // a reboot any program may have it; a record left alone for it would later
    // put back its old files over the engineer's saves.
    WaitForKeptFilesGone();
    int restored = 0;
    for (const std::string& name : FilesIn(folder)) {
        if (name.front() != '.' || !EndsWith(name, kRecordEnd)) continue;
        const std::string stem = name.substr(1, name.size() - 1 - kRecordEnd.size());
        Record record;
        // A record is written whole or not at all; one that cannot be read
        // names nothing to put back.
        if (IsItemStem(stem) && ReadRecord(folder + name, stem, record)) {
            PutBack(folder, stem, record);
            ++restored;
        }
        Remove(folder + name);
    }
    for (const std::string& name : FilesIn(folder))
        if (name.front() == '.' && (EndsWith(name, kKeptEnd) || EndsWith(name, kUnfinishedEnd))) Remove(folder + name);
    SyncFolder(folder);
    return restored;
}

std::string UnfinishedName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t at = slash == std::string_view::npos ? 0 : slash + 1;
    return std::string(path.substr(0, at)) + "." + std::string(path.substr(at)) + std::string(kUnfinishedEnd);
}

}  // namespace kv::item
