#pragma once
// Telling the user about a file that could not be written.
#include "platform/failure.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Tells `text` with the reason errno holds on the line after it (see
// kv::platform::WithReason) and leaves errno as it was for the caller.
void tell_write_error(int code, const std::string& text);

namespace kv {

using platform::FailedWrite;

// Tells a file that could not be written, in the text of
// kv::platform::FailedWriteText: a file the user keeps as an error, a work file
// as a warning. Within a user action only its first failure comes in a message
// box; the later ones mostly follow from the same full disk or read-only folder
// and go to the message window as lines, so one click never stacks up boxes.
void TellFailedWrite(FailedWrite what, std::string_view path, const std::error_code& why,
                     std::string_view consequence = {});

// Several files one step could not write, told together as one failure.
struct FailedFile {
    std::string path;
    std::error_code why;
};
void TellFailedWrite(FailedWrite what, const std::vector<FailedFile>& files);

// A file a run writes only for the engineer to look at (a log, its own notes),
// which nothing reads back, could not be written: a warning line names it
// ("不能写入文件 : <path>" and why), and the run goes on. errno is kept.
void WarnUnwritten(std::string_view path, const std::error_code& why);

// Puts a run's lines `fp`, opened for `name` (a bare name is in the current
// folder), in place. When they cannot be, the user is told why, with the run not
// made, and false comes back: only the writer knows the reason, as the disk has
// room again once the unfinished file is gone and a device (a link to /dev/full)
// is never refused beforehand.
bool CommitRunLines(std::FILE* fp, std::string_view name);

// One action of the user (a button, a command) while the object lives. Actions
// nest: a 计算 in a dialog opened by the project window's 计算 is an action of
// its own, and a failure it told counts for the outer one too.
class UserAction {
public:
    UserAction();
    ~UserAction();
    UserAction(const UserAction&) = delete;
    UserAction& operator=(const UserAction&) = delete;

private:
    std::size_t depth_;
};

}  // namespace kv
