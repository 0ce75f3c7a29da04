/*
 * Finds files on a case-sensitive file system as if case did not matter, and builds and splits
 * paths written with forward slashes. Resolve walks a path one component at a time. A component
 * that exists as written is kept; otherwise its folder is read for an entry that matches without
 * case. ResolveExisting and ResolveForWrite are built on Resolve, and the checks, the stamp, the
 * change of folder and the folder making each go through one of them before touching the file.
 * Backslashes become slashes first, so either form is taken.
 */
#include "platform/paths.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace kv::platform {
namespace {

// Only ASCII A–Z are folded; every other byte, including those of multibyte UTF-8 names, must
// match exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool Exists(const std::string& p) {
    struct stat st;
    // lstat succeeds for a symbolic link whose target is missing, so such a link counts as
    // existing.
    return ::lstat(p.c_str(), &st) == 0 || ::stat(p.c_str(), &st) == 0;
}

// The entry of `folder` that matches `name` without case, or empty. Read with
// readdir: the library's directory iterator ends the program when memory runs
// out inside it, where a std::string here throws as any other allocation does.
std::string FindInFolder(const std::string& folder, const std::string& name) {
    std::string exact = folder + name;
    // The exact spelling is tried first, so the folder is only listed when that spelling is
    // absent; otherwise the first match readdir yields wins.
    if (Exists(exact)) return name;
    // An empty folder means the first component of a relative path, looked up in the current
    // folder.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!dir) return {};
    while (const dirent* entry = ::readdir(dir.get())) {
        if (EqualNoCase(entry->d_name, name)) return entry->d_name;
    }
    // A folder that fails half way through is not found in.
    return {};
}

// Empty components are dropped, so "/a//b/" gives {"a", "b"}.
std::vector<std::string> Split(std::string_view path) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : path) {
        if (c == '/') {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

// Resolves every component of `path` but, when `keepLast` is set, the last one,
// which is returned as given when no file of that name exists.
std::string Resolve(std::string_view rawPath, bool keepLast) {
    std::string path = ToSlashes(rawPath);
    if (path.empty()) return {};
    // A path that exists as written is returned unchanged, with any "." or ".." it holds.
    if (Exists(path)) return path;
    std::string result = path[0] == '/' ? "/" : "";
    std::vector<std::string> parts = Split(path);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        bool last = i + 1 == parts.size();
        // "." and ".." are kept as written and never looked up.
        if (part == "." || part == "..") {
            result += part;
        } else {
            std::string found = FindInFolder(result, part);
            if (found.empty()) {
                // Only the last component may be missing, and only when writing: "Out/new.txt"
                // with a folder "out" gives "out/new.txt". A missing earlier folder gives empty.
                if (last && keepLast) {
                    result += part;
                    return result;
                }
                return {};
            }
            result += found;
        }
        // Slashes go between components only; a trailing slash the input had is put back after the
        // loop.
        if (!last) result += '/';
    }
    if (path.back() == '/' && result.back() != '/') result += '/';
    return result;
}

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (!out.empty() && out.back() != '/') out += '/';
    out += name;
    return out;
}

std::string WithTrailingSlash(std::string_view folder) {
    std::string out = ToSlashes(folder);
    while (out.size() > 1 && out.back() == '/' && out[out.size() - 2] == '/') out.pop_back();
    if (!out.empty() && out.back() != '/') out += '/';
    return out;
}

std::string ToSlashes(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::string ResolveExisting(std::string_view path) { return Resolve(path, false); }

std::string ResolveForWrite(std::string_view path) {
    std::string resolved = Resolve(path, true);
    // When not even the folders are found, the path goes back as written, with slashes converted.
    return resolved.empty() ? ToSlashes(path) : resolved;
}

bool FileExists(std::string_view path) {
    std::string p = ResolveExisting(path);
    if (p.empty()) return false;
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(std::string_view path) {
    std::string p = ResolveExisting(path);
    if (p.empty()) return false;
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ProgramFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return CurrentFolder();
    return WithTrailingSlash(exe.parent_path().string());
}

std::string ConfigFolder() {
    std::string base;
    // A relative XDG_CONFIG_HOME is ignored and HOME is used instead.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = JoinPath(home, ".config");
    } else {
        base = "/tmp";
    }
    std::string folder = WithTrailingSlash(JoinPath(base, "kv"));
    // The folder is made on every call; a failure is not reported, and the path is returned
    // anyway.
    MakeDirectories(folder);
    return folder;
}

std::string CurrentFolder() {
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    if (!ec) return WithTrailingSlash(p.string());
    // A current folder removed meanwhile has no path of its own; the link the
    // system keeps still names it (marked " (deleted)"), for messages to say.
    constexpr std::string_view kGone = " (deleted)";
    std::string was = fs::read_symlink("/proc/self/cwd", ec).string();
    if (ec || was.empty() || was[0] != '/') return "./";
    if (was.ends_with(kGone)) was.resize(was.size() - kGone.size());
    return WithTrailingSlash(was);
}

bool SetCurrentFolder(std::string_view path) {
    std::string p = ResolveExisting(path);
    return !p.empty() && ::chdir(p.c_str()) == 0;
}

FileStamp StampOf(std::string_view path) {
    FileStamp stamp;
    std::string found = ResolveExisting(path);
    struct stat st {};
    if (found.empty() || ::stat(found.c_str(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.device = static_cast<unsigned long long>(st.st_dev);
    stamp.inode = static_cast<unsigned long long>(st.st_ino);
    stamp.size = static_cast<long long>(st.st_size);
    // Nanoseconds since the epoch: 2 s and 5 ns give 2000000005.
    stamp.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    stamp.changedNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    return stamp;
}

bool MakeDirectories(std::string_view path) {
    std::string p = ResolveForWrite(path);
    if (p.empty()) return false;
    std::error_code ec;
    fs::create_directories(p, ec);
    // Success is judged by the folder existing afterwards, so an existing folder counts as
    // success.
    return DirectoryExists(p);
}

std::string FolderOf(std::string_view path) {
    std::string p = ToSlashes(path);
    std::size_t slash = p.rfind('/');
    // The slash is kept, so "a/b.txt" gives "a/". A bare name gives empty here, and the name
    // itself from NameOf.
    return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

std::string NameOf(std::string_view path) {
    std::string p = ToSlashes(path);
    std::size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

}  // namespace kv::platform
