#pragma once
// The message-channel line of a file that could not be written.
#include <string>

// Tells `text` with the reason errno holds on the line after it (see
// kv::platform::WithReason) and leaves errno as it was for the caller.
void tell_write_error(int code, const std::string& text);
