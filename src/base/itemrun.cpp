#include "base/itemrun.h"

#include "platform/paths.h"
#include "platform/textfile.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <strings.h>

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

// A second name for the file, else a copy: the run replaces the file's name,
// never its bytes, so the kept name holds the old bytes either way.
bool Keep(const std::string& folder, const std::string& name) {
    const std::string from = folder + name, to = folder + KeptName(name);
    ::unlink(to.c_str());
    if (::link(from.c_str(), to.c_str()) == 0) return true;
    std::string bytes;
    return kv::platform::ReadFileBytes(from, bytes) && kv::platform::WriteFileAtomically(to, bytes);
}

struct Record {
    std::string host;
    long pid = 0;
    std::vector<std::string> kept, added;
};

bool ReadRecord(const std::string& path, Record& record) {
    std::string text;
    if (!kv::platform::ReadFileBytes(path, text)) return false;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (lines.size() < 3 || lines[0] != kRecordHead) return false;
    record.host = lines[1];
    record.pid = std::strtol(lines[2].c_str(), nullptr, 10);
    for (std::size_t i = 3; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.size() < 3 || line[1] != ' ') continue;
        const std::string name = line.substr(2);
        if (name.find('/') != std::string::npos || name.front() == '.') continue;  // never outside the item
        if (line[0] == 'K') record.kept.push_back(name);
        // A run adds drawings and reports beside its stem, never other files.
        const bool drawingOrReport = name.size() > 4 && (strcasecmp(name.c_str() + name.size() - 4, ".dxf") == 0 ||
                                                         strcasecmp(name.c_str() + name.size() - 4, ".rtf") == 0);
        if (line[0] == 'A' && drawingOrReport) record.added.push_back(name);
    }
    return true;
}

// A run of a program that is still going on this machine.
bool StillRunning(const Record& record) {
    if (record.pid <= 0 || record.pid == ::getpid() || record.host != HostName()) return false;
    return ::kill(static_cast<pid_t>(record.pid), 0) == 0 || errno == EPERM;
}

// The files the run wrote go; the kept ones come back under their names. Each
// step may be done again: a program killed while it puts them back does it
// again at the next opening.
void PutBack(const std::string& folder, const std::string& stem, const Record& record) {
    const auto kept = [&](const std::string& name) {
        return std::find(record.kept.begin(), record.kept.end(), name) != record.kept.end();
    };
    for (const std::string& name : FilesIn(folder))
        if (OfItem(name, stem) && !kept(name)) ::unlink((folder + name).c_str());
    for (const std::string& name : record.added)
        if (!kept(name)) ::unlink((folder + name).c_str());
    for (const std::string& name : record.kept) {
        const std::string from = folder + KeptName(name);
        if (::access(from.c_str(), F_OK) == 0) std::rename(from.c_str(), (folder + name).c_str());
    }
}

}  // namespace

RunRecord::RunRecord(std::string folder, std::string stem, std::vector<std::string> names)
    : folder_(std::move(folder)), stem_(std::move(stem)) {
    if (stem_.empty()) return;
    std::vector<std::string> added;
    const std::vector<std::string> files = FilesIn(folder_);
    for (const std::string& name : files)
        if (OfItem(name, stem_)) kept_.push_back(name);
    for (const std::string& name : names) {
        if (name.empty() || name.find('/') != std::string::npos || name.front() == '.' || OfItem(name, stem_)) continue;
        if (std::find(files.begin(), files.end(), name) != files.end())
            kept_.push_back(name);
        else
            added.push_back(name);
    }
    std::string text = std::string(kRecordHead) + "\n" + HostName() + "\n" + std::to_string(::getpid()) + "\n";
    bool all = true;
    for (const std::string& name : kept_) {
        all = all && Keep(folder_, name);
        text += "K " + name + "\n";
    }
    for (const std::string& name : added) text += "A " + name + "\n";
    // The record is written last: without it a kept name is only left over.
    active_ = all && kv::platform::WriteFileAtomically(folder_ + RecordName(stem_), text);
    if (!active_)
        for (const std::string& name : kept_) ::unlink((folder_ + KeptName(name)).c_str());
}

RunRecord::~RunRecord() {
    if (!active_) return;
    // The record first: once it is gone the new files are the item's.
    ::unlink((folder_ + RecordName(stem_)).c_str());
    for (const std::string& name : kept_) ::unlink((folder_ + KeptName(name)).c_str());
}

int RestoreInterruptedRuns(const std::string& folder) {
    int restored = 0;
    std::vector<std::string> running;  // stems of runs still going
    for (const std::string& name : FilesIn(folder)) {
        if (name.front() != '.' || !EndsWith(name, kRecordEnd)) continue;
        const std::string stem = name.substr(1, name.size() - 1 - kRecordEnd.size());
        Record record;
        const bool read = IsItemStem(stem) && ReadRecord(folder + name, record);
        if (read && StillRunning(record)) {
            running.push_back(stem);
            continue;
        }
        // A record is written whole or not at all; one that cannot be read
        // names nothing to put back.
        if (read) {
            PutBack(folder, stem, record);
            ++restored;
        }
        ::unlink((folder + name).c_str());
    }
    for (const std::string& name : FilesIn(folder)) {
        if (name.front() != '.' || !(EndsWith(name, kKeptEnd) || EndsWith(name, kUnfinishedEnd))) continue;
        const std::string inner = name.substr(1);
        const bool ofRunning = std::any_of(running.begin(), running.end(),
                                           [&](const std::string& stem) { return OfItem(inner, stem); });
        if (!ofRunning) ::unlink((folder + name).c_str());
    }
    return restored;
}

std::string UnfinishedName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t at = slash == std::string_view::npos ? 0 : slash + 1;
    return std::string(path.substr(0, at)) + "." + std::string(path.substr(at)) + std::string(kUnfinishedEnd);
}

}  // namespace kv::item
