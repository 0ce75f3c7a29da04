/*
 * Maps a work setting number to its INI file and its display name, and reads and stores each
 * setting's last work folder in that file. Any number outside 0..3 falls back to setting 0.
 * SaveWorkPath also reports a failed write, and one shared record lets a cancelled switch be
 * undone.
 */
#include "app/worksetting.h"

#include "base/write_error.h"
#include "platform/codec.h"
#include "platform/failure.h"
#include "platform/profile.h"
#include "platform/services.h"

#include <cerrno>
#include <cstring>

int G_WorkSet = 0;

namespace kv::app {

namespace {
// Indexed by setting number. Both tables need four entries in the order Valid accepts.
constexpr const char* kIniNames[] = {"KV.INI", "KV_DJ.INI", "KV_CC.INI", "KV_KD.INI"};
constexpr const char* kNames[] = {"", "单建式", "成层式", "坑地道"};

bool Valid(int workSet) { return workSet >= 0 && workSet <= 3; }
}  // namespace

// A setting of 7 or -1 reads and writes "KV.INI".
const char* WorkSetIniName(int workSet) { return kIniNames[Valid(workSet) ? workSet : 0]; }

const char* WorkSetName(int workSet) { return kNames[Valid(workSet) ? workSet : 0]; }

std::string WorkSetTitleSuffix(int workSet) {
    const char* name = WorkSetName(workSet);
    if (*name == '\0') return {};
    return std::string(" [") + name + "]";
}

std::string ReadWorkPath(int workSet) {
    std::string path = kv::platform::GetPrivateProfileString(kWorkSetSection, kWorkPathKey, "",
                                                             WorkSetIniName(workSet));
    // The folder is kept in a buffer of 1024 characters; a cut never splits a character.
    return std::string(kv::platform::CutToUtf8Bytes(path, 1023));
}

bool WriteWorkPath(int workSet, const std::string& path) {
    return kv::platform::WritePrivateProfileString(kWorkSetSection, kWorkPathKey, path.c_str(),
                                                   WorkSetIniName(workSet));
}

bool SaveWorkPath(int workSet, const std::string& path) {
    if (WriteWorkPath(workSet, path)) return true;
    // The reason is taken from errno as it stands right after the failed write.
    kv::TellFailedWrite(kv::FailedWrite::Save, kv::platform::ProfilePath(WorkSetIniName(workSet)),
                        kv::platform::ReasonOf(errno));
    return false;
}

WorkSetUndo& WorkSetSwitch() {
    // Built on first use and shared by every caller.
    static WorkSetUndo undo;
    return undo;
}

}  // namespace kv::app
