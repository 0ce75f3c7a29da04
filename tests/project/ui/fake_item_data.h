#pragma once
// A module's data object for the item-command tests: one value of its own
// before the common block; its stem names its diagram and report.
#include "base/jsdata.h"
#include "base/textio.h"

#include <cstdio>
#include <string>

namespace kv::test {

class FakeData : public CJsBaseData {
public:
    int span = 0;
    int LoadData(const char* path) override {
        std::FILE* fp = open_file_no_comment(path, "rt");
        if (!fp) return 0;
        // Like a module reader: a file that is not its own is refused unread.
        std::string line;
        int read = 0;
        if (!fgets_skip_comment(line, 100, fp) || std::sscanf(line.c_str(), "FAKE,%d", &read) != 1) {
            close_file(fp);
            return 0;
        }
        span = read;
        CJsBaseData::LoadData(fp);
        close_file(fp);
        return 1;
    }
    int SaveData(const char* path) override {
        std::FILE* fp = open_file_no_comment(path, "wt");
        if (!fp) return 0;
        std::fprintf(fp, "FAKE,%d\n", span);
        CJsBaseData::SaveData(fp);
        return commit_file(fp) == 0 ? 1 : 0;
    }
    void SetFileName(const std::string& stem) override {
        CJsBaseData::SetFileName(stem);
        m_nJtNum = 0;
        SetJt(0, "弯矩图", stem + "_M.DXF", stem + ".RTF");
    }
};

}  // namespace kv::test
