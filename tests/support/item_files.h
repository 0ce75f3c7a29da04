#pragma once
// The bytes of an item's files in the work folder: its data file, the drawings
// and the first report its data object names. A refused or declined run must
// leave every one of them as it was.
#include "base/itemrun.h"
#include "base/jsdata.h"
#include "support/golden.h"
#include "support/temp_folder.h"
#include "support/writes_behind.h"

#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

namespace kv::test {

inline std::map<std::string, std::string> ItemFiles(const CJsBaseData& data, const TempFolder& dir) {
    WaitForWritesBehind();
    std::map<std::string, std::string> files;
    auto take = [&](const std::string& name) {
        if (!name.empty() && dir.Exists(name)) files[name] = dir.Read(name);
    };
    take(data.m_strStem + ".dat");
    for (int k = 0; k < data.m_nJtNum; ++k) take(data.GetDxfFileName(k));
    take(data.GetRtfFileName(0));
    return files;
}

using ItemFileSet = std::map<std::string, std::string>;

inline std::vector<std::string> RegularFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && !entry.is_symlink()) names.push_back(entry.path().filename());
    return names;
}

// Every file of the item `stem` in `folder`: each name that begins with the
// stem (in any case) and goes on with no digit.
inline ItemFileSet ItemFiles(const std::string& folder, const std::string& stem) {
    WaitForWritesBehind();
    ItemFileSet files;
    const std::size_t n = stem.size();
    for (const std::string& name : RegularFilesIn(folder))
        if (name.size() > n && strncasecmp(name.c_str(), stem.c_str(), n) == 0 &&
            !std::isdigit(static_cast<unsigned char>(name[n])))
            files[name] = ReadBytes((std::filesystem::path(folder) / name).string());
    return files;
}

// The files of `left` whose bytes are not those `before` held, and those of
// `before` that `left` lacks, one space before each name; empty when alike.
inline std::string ChangedFiles(const ItemFileSet& before, const ItemFileSet& left) {
    std::string off;
    for (const auto& [name, bytes] : left)
        if (!before.count(name) || before.at(name) != bytes) off += " " + name;
    for (const auto& [name, bytes] : before)
        if (!left.count(name)) off += " " + name + " missing";
    return off;
}

// The hidden files of the folder, by name, one space after each, once the
// kept files of the runs committed so far are gone (a commit removes them on a
// thread of its own).
inline std::string HiddenFiles(const std::string& folder) {
    WaitForWritesBehind();
    kv::item::WaitForKeptFilesGone();
    std::string hidden;
    for (const std::string& name : RegularFilesIn(folder))
        if (name.front() == '.') hidden += name + " ";
    return hidden;
}

}  // namespace kv::test
