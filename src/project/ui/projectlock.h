#pragma once
// The mark of an open project: a lock file in the project folder, made when the
// program opens the project and removed when it leaves it. A second program
// opening the folder (on this computer, or on another one sharing the folder) is
// told who has the project rather than writing into it beside the first, and
// sweeping away the temporary files the first is saving through. A lock whose
// program has gone (killed, crashed) on this computer is taken over.
#include <string>

namespace kv::project {

// Hidden, so that it shows in no list of the project's files.
inline constexpr const char* kLockFileName = ".Kavlund.lock";

struct FolderClaim {
    enum Result {
        Claimed,        // this program holds the folder's lock now
        HeldElsewhere,  // another running program holds it: `holder` says who
        NotLocked,      // no lock could be made: `error` says why
    };
    Result result = NotLocked;
    std::string holder;
    int error = 0;
};

// Takes the lock of `folder` (its trailing '/' optional). The lock of the
// project open before is given up once this one is taken; it is kept when
// another program holds `folder` or the lock cannot be made, as that project
// stays open. A folder this program holds already stays held.
FolderClaim ClaimProjectFolder(const std::string& folder);

// Gives up the lock held, unless it is the lock of `keep`.
void ReleaseProjectFolder(const std::string& keep = {});

// Whether this program holds the lock of `folder`.
bool HoldsProjectFolder(const std::string& folder);

}  // namespace kv::project
