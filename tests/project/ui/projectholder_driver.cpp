// Stands in for a program that has a project open, in a test of two programs on
// one project folder: takes the folder's lock, begins to save an item file
// through a named temporary file (as on a disk that takes no unnamed file), says
// "writing" and, at a line "save" on its input, puts the file in place and says
// "saved" or "failed" with the reason. It holds the project until its input ends.
#include "platform/failure.h"
#include "platform/paths.h"
#include "platform/sharedfolder.h"
#include "platform/textfile.h"
#include "project/ui/projectlock.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    kv::platform::NoProcForTesting namedScratchFiles;
    const std::string folder = kv::platform::WithTrailingSlash(argv[1]);
    if (kv::project::ClaimProjectFolder(folder).result != kv::project::FolderClaim::Claimed) return 3;
    std::FILE* f = kv::platform::OpenFile(folder + "&KV_0001.dat", "wt");
    if (!f) return 4;
    std::fputs("FAKE,42\n", f);
    std::fflush(f);
    std::printf("writing\n");
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        if (std::strncmp(line, "save", 4) != 0 || !f) continue;
        const kv::platform::WriteResult saved = kv::platform::CommitFileResult(f);
        f = nullptr;
        std::printf("%s\n", saved ? "saved" : ("failed " + kv::platform::FailureReason(saved.Reason())).c_str());
        std::fflush(stdout);
    }
    return 0;
}
