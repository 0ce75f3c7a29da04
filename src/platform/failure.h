#pragma once
// Why a file could not be written, in words for the user. Every message of a
// save that fails gives the reason: a full disk, a read-only folder and a wrong
// name need different answers from the engineer. The writers of textfile.h hand
// the reason back with their result (WriteResult), so that it cannot be lost to
// a later call between the failure and the message.
#include <string>
#include <string_view>
#include <cerrno>
#include <system_error>

namespace kv::platform {

// The reason for an errno value as a line of a message: "原因 : 磁盘已满 (No
// space left on device)". The system's own words come after ours; an error of 0
// (no reason known) gives "原因 : 不明".
std::string FailureReason(int error);

// A save message with its reason on the line after it: `message` + "\n" +
// FailureReason(error).
std::string WithReason(std::string_view message, int error);

// The outcome of a write: true when the file is in place, else false with the
// reason (never an empty one: a failure with no reason known is EIO).
class WriteResult {
public:
    WriteResult() = default;
    static WriteResult Failed(int error) { return WriteResult(error ? error : EIO); }
    explicit operator bool() const { return !why_; }
    bool ok() const { return !why_; }
    const std::error_code& Reason() const { return why_; }

private:
    explicit WriteResult(int error) : why_(error, std::generic_category()) {}
    std::error_code why_;
};

// An errno value as a reason (0: none known), for writers that still answer
// the C way; taken right where they return.
inline std::error_code ReasonOf(int error) { return {error, std::generic_category()}; }

std::string FailureReason(const std::error_code& why);
std::string WithReason(std::string_view message, const std::error_code& why);

// What was being done with a file that could not be written: a file the user
// keeps saved (the item files, the project, a report) or a work file a tool
// writes and then shows (Message.Box).
enum class FailedWrite { Save, Write };

// The one text of a file that could not be written: "不能保存文件 : <path>" or
// "不能写入文件 : <path>", `consequence` on the next line when given, and the
// reason on the last.
std::string FailedWriteText(FailedWrite what, std::string_view path, const std::error_code& why,
                            std::string_view consequence = {});

}  // namespace kv::platform
