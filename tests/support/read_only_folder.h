#pragma once
// Marks a folder read-only (no write bits) while the object lives and puts its
// mode back afterwards, so that the temporary folder can be removed.
#include <string>
#include <sys/stat.h>

namespace kv::test {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string path) : path_(std::move(path)) {
        struct stat st {};
        if (::stat(path_.c_str(), &st) == 0) mode_ = st.st_mode & 07777;
        ::chmod(path_.c_str(), mode_ & ~0222u);
    }
    ~ReadOnlyFolder() { ::chmod(path_.c_str(), mode_); }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    std::string path_;
    mode_t mode_ = 0755;
};

}  // namespace kv::test
