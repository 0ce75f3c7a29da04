#pragma once
// The engineer who, told that a run's file could not be written, keeps the
// item's file as it was when asked whether to save the data.
#include "platform/services.h"

#include <string>

namespace kv::test {

class KeepsTheItemFile : public kv::platform::ScriptedMessageService {
public:
    int Show(const std::string& text, const std::string& caption, unsigned type) override {
        const int answer = ScriptedMessageService::Show(text, caption, type);
        const unsigned buttons = type & 0xF;
        return buttons == kv::MB_YESNOCANCEL || buttons == kv::MB_YESNO ? kv::IDNO : answer;
    }
};

}  // namespace kv::test
