/*
 * Owns one stream from open_file: open closes any earlier one first, commit gives it to
 * commit_work_file and forgets it, and close hands it to close_file.
 */
#include "fem/workfile.h"

#include "base/error.h"
#include "base/textio.h"
#include "platform/textfile.h"

namespace kv::fem {

bool WorkFile::open(const char* name, const char* mode) {
    close();
    fp_ = open_file(name, mode);
    return fp_ != nullptr;
}

bool WorkFile::commit() {
    if (!fp_) return false;
    std::FILE* f = fp_;
    fp_ = nullptr;
    return commit_work_file(f) == 0;
}

void WorkFile::close() {
    if (!fp_) return;
    close_file(fp_);
    fp_ = nullptr;
}

int commit_work_file(std::FILE* fp) {
    if (!fp) return EOF;
    // Takes the file off the JS_OpenFileNum count.
    --JS_OpenFileNum;
    return kv::platform::CommitWorkFile(fp);
}

}  // namespace kv::fem
