#pragma once
// Why a file could not be written, in words for the user. Every message of a
// save that fails gives the reason: a full disk, a read-only folder and a wrong
// name need different answers from the engineer. The writers of textfile.h leave
// the reason in errno; a caller keeps it right after the failure, before another
// call can change it, and hands it here.
#include <string>
#include <string_view>

namespace kv::platform {

// The reason for an errno value as a line of a message: "原因 : 磁盘已满 (No
// space left on device)". The system's own words come after ours; an error of 0
// (no reason known) gives "原因 : 不明".
std::string FailureReason(int error);

// A save message with its reason on the line after it: `message` + "\n" +
// FailureReason(error).
std::string WithReason(std::string_view message, int error);

}  // namespace kv::platform
