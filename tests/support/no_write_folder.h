#pragma once
// A folder on a disk that is full: a small tmpfs mounted there where the machine
// lets the test mount one (root, as in CI), then filled to the last byte; else
// every write fails with ENOSPC, as a full disk makes it fail (the writer's test
// seam). `Fill` is called once the files the test needs before are written.
#include "platform/textfile.h"
#include "support/read_only_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::test {

class FullDisk {
public:
    // Makes `folder` (with a trailing '/') and mounts the small disk there.
    explicit FullDisk(std::string folder) : folder_(std::move(folder)) {
        ::mkdir(folder_.c_str(), 0755);
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=200k") == 0) {
            mounted_ = true;
        } else {
            std::printf("cannot mount a small tmpfs at %s (%s): the full disk is simulated\n", folder_.c_str(),
                        std::strerror(errno));
        }
    }
    ~FullDisk() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Takes the rest of the disk (or, simulated, makes every write fail from now on).
    void Fill() {
        if (!mounted_) {
            full_ = std::make_unique<kv::platform::WriteFailureForTesting>(0, ENOSPC);
            return;
        }
        const std::string filler = folder_ + "filler";
        int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return;
        const std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, block.data(), 1) > 0) {
        }
        ::close(fd);
    }
    bool Mounted() const { return mounted_; }
    const std::string& path() const { return folder_; }

private:
    std::string folder_;
    bool mounted_ = false;
    std::unique_ptr<kv::platform::WriteFailureForTesting> full_;
};

// The two ways a project folder takes no file, and the reason the user is told.
struct NoWriteCase {
    const char* what;
    bool readOnly;
    const char* reason;
};
inline constexpr NoWriteCase kNoWriteCases[] = {
    {"read-only folder", true, "原因 : 文件夹或文件只读, 没有写入权限 (Permission denied)"},
    {"full disk", false, "原因 : 磁盘已满 (No space left on device)"},
};

// The project folder of one case, made the current folder: `base` itself (with
// its trailing '/') or a small disk mounted in it. The test writes what it needs
// first; from `Close` on the folder takes no file (until `Open` for a read-only
// one; a full disk stays full while the object lives). The current folder goes
// back to `base` at the end.
class NoWriteFolder {
public:
    NoWriteFolder(const NoWriteCase& c, std::string base) : base_(std::move(base)), readOnly_(c.readOnly) {
        if (!readOnly_) disk_.emplace(base_ + "disk/");
        (void)!::chdir(path().c_str());
    }
    ~NoWriteFolder() {
        readOnlyMark_.reset();
        (void)!::chdir(base_.c_str());
    }
    NoWriteFolder(const NoWriteFolder&) = delete;
    NoWriteFolder& operator=(const NoWriteFolder&) = delete;

    const std::string& path() const { return disk_ ? disk_->path() : base_; }
    // Where the folder lies below `base` ("" or "disk/"), for reading its files back.
    std::string below() const { return disk_ ? "disk/" : ""; }
    void Close() {
        if (readOnly_) readOnlyMark_.emplace(base_);
        else disk_->Fill();
    }
    void Open() { readOnlyMark_.reset(); }

private:
    std::string base_;
    bool readOnly_;
    std::optional<FullDisk> disk_;
    std::optional<ReadOnlyFolder> readOnlyMark_;
};

}  // namespace kv::test
