#pragma once
// Writing into a folder that other programs use too, perhaps from other
// computers (a project folder on a network disk): the sweep of temporary files
// that spares those another program may still be saving through, and the test
// hook that makes the writer take named temporary files, as on such a disk.
#include <string_view>

namespace kv::platform {

// Removes the temporary files of replaced files (see RemoveStaleTemporaryFiles)
// that were last changed at least `minAgeSeconds` ago. Returns how many.
int RemoveStaleTemporaryFiles(std::string_view folder, long long minAgeSeconds);
// The age past which a temporary file is no running program's: no save takes a day.
inline constexpr long long kScratchFilesOfOthersAgeSeconds = 24 * 60 * 60;

// For tests: while an object of this class lives, the writer finds no /proc, as
// on a system where it is not mounted: a file with no name could not be given one,
// so every replaced file is written under its temporary name.
class NoProcForTesting {
public:
    NoProcForTesting();
    ~NoProcForTesting();
    NoProcForTesting(const NoProcForTesting&) = delete;
    NoProcForTesting& operator=(const NoProcForTesting&) = delete;
};

}  // namespace kv::platform
