// A run record as the project's opening finds it in a folder that came from
// anyone: the opening undoes it, and no file outside the project folder (nor
// the project's own file, nor a file in a subfolder) loses a byte, whatever the
// record names or a link in the folder points to.
#include "fuzz_support.h"

#include "base/itemrun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

namespace {

// Files the opening must never touch, beside and below the project "p/", and
// what they hold.
const std::pair<const char*, const char*> kUntouched[] = {
    {"victim.rtf", "the user's report"},
    {"x", "the user's file"},
    {"&KV_0001.RTF", "the report of the folder above"},
    {"outside/&KV_0001.RTF", "another project's report"},
    {"p/Kavlund.PRJ", "project"},
    {"p/sub/&KV_0001.RTF", "in a subfolder"},
};

void Link(const std::string& to, const std::string& name) {
    const std::string& top = kv::fuzz::Folder();
    if (::symlink((top + to).c_str(), (top + name).c_str()) != 0) kv::fuzz::Fail("a link cannot be made");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::fuzz::ClearFolder();
    for (const char* folder : {"outside", "p", "p/sub"}) ::mkdir((kv::fuzz::Folder() + folder).c_str(), 0700);
    for (const auto& [name, bytes] : kUntouched) kv::fuzz::WriteInput(name, bytes);
    // A run that added the report and replaced the item file, and links out.
    kv::fuzz::WriteInput("p/&KV_0001.RTF", "added by the run");
    kv::fuzz::WriteInput("p/&KV_0001.dat", "new data");
    kv::fuzz::WriteInput("p/.&KV_0001.dat.kvold", "old data");
    Link("victim.rtf", "p/&KV_0001_L.RTF");
    Link("outside", "p/&KV_0001_D.DXF");
    Link("x", "p/LINK");
    Link("victim.rtf", "p/.&KV_0001_K.DXF.kvold");
    kv::fuzz::WriteInput("p/.&KV_0001.kvrun", data, size);
    const std::string project = kv::fuzz::Folder() + "p/";
    kv::item::RestoreInterruptedRuns(project);
    for (const auto& [name, bytes] : kUntouched)
        if (kv::fuzz::ReadBytes(kv::fuzz::Folder() + name) != bytes)
            kv::fuzz::Fail("the opening changed a file outside the item");
    if (!kv::fuzz::ReadBytes(project + "&KV_0001_K.DXF").empty()) kv::fuzz::Fail("a kept link took an item's name");
    return 0;
}
