#pragma once
// The names in a folder that begin with a prefix: the scratch and hidden
// files a test looks for beside a project's own.
#include <filesystem>
#include <string>
#include <vector>

namespace kv::test {

inline std::vector<std::string> NamesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename();
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    return names;
}

}  // namespace kv::test
