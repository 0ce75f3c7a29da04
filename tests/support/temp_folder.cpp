/*
 * Each TempFolder makes its own new folder under the system temporary folder, reads and writes
 * files by name inside it, and can be made the current folder. On destruction it first waits for
 * any writes still running behind the windows, then goes back to the earlier current folder and
 * removes the whole tree.
 */
#include "support/temp_folder.h"
#include "support/writes_behind.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace kv::test {

TempFolder::TempFolder() {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) throw std::runtime_error("no temporary folder: " + ec.message());
    std::string pattern = (base / "kv-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so the pattern must be a writable buffer.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder " + pattern + ": " + std::strerror(errno));
    // The trailing '/' lets callers join a file name straight on.
    path_ = pattern + "/";
}

std::function<void()>& WritesBehind() {
    // This stays empty until the Qt application is set up, so the wait does nothing without one.
    static std::function<void()> wait;
    return wait;
}

void WaitForWritesBehind() {
    if (WritesBehind()) WritesBehind()();
}

TempFolder::~TempFolder() {
    // Nothing is written into the folder once it is gone.
    WaitForWritesBehind();
    std::error_code ec;
    if (!previousCurrent_.empty()) fs::current_path(previousCurrent_, ec);
    fs::remove_all(path_, ec);
}

void TempFolder::MakeCurrent() {
    // Only the first call records the folder, so later calls still go back to the original one.
    if (previousCurrent_.empty()) previousCurrent_ = fs::current_path().string();
    fs::current_path(path_);
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const {
    fs::path p = fs::path(path_) / name;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

std::string TempFolder::Read(const std::string& name) const {
    std::ifstream in(fs::path(path_) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempFolder::Exists(const std::string& name) const { return fs::exists(fs::path(path_) / name); }

std::string TempFolder::List() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting makes the list comparable to fixed strings.
    std::sort(names.begin(), names.end());
    std::ostringstream out;
    for (std::size_t i = 0; i < names.size(); ++i) out << (i ? " " : "") << names[i];
    return out.str();
}

}  // namespace kv::test
