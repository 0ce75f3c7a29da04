#pragma once
// The bytes of an item's files in the work folder: its data file, the drawings
// and the first report its data object names. A refused or declined run must
// leave every one of them as it was.
#include "base/jsdata.h"
#include "support/temp_folder.h"

#include <map>
#include <string>

namespace kv::test {

inline std::map<std::string, std::string> ItemFiles(const CJsBaseData& data, const TempFolder& dir) {
    std::map<std::string, std::string> files;
    auto take = [&](const std::string& name) {
        if (!name.empty() && dir.Exists(name)) files[name] = dir.Read(name);
    };
    take(data.m_strStem + ".dat");
    for (int k = 0; k < data.m_nJtNum; ++k) take(data.GetDxfFileName(k));
    take(data.GetRtfFileName(0));
    return files;
}

}  // namespace kv::test
