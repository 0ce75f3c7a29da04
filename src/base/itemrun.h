#pragma once
// An item's files are one set: its data file "&KV_nnnn.dat" and the drawings
// and reports named after it (every name in the project folder that begins
// with the item's stem, in any case, and goes on with anything but a digit)
// come from one run. While a run writes them, the files it found are kept
// under hidden names (".NAME.kvold", a second link where the disk has them,
// else a copy) and a record ".STEM.kvrun" lists them; the record goes once the
// run has written all it writes. A program killed in between leaves the record
// behind, and the project's opening puts the kept files back and removes the
// run's own.
#include <string>
#include <string_view>
#include <vector>

namespace kv::item {

class RunRecord {
public:
    // Before the run writes anything of the item `stem` in `folder` (with its
    // trailing '/'). `names` are files of the item not named after its stem.
    // Where the files cannot be kept, the run goes on as it would without.
    RunRecord(std::string folder, std::string stem, std::vector<std::string> names = {});
    // The run has ended: its files stand and the kept ones go.
    ~RunRecord();
    RunRecord(const RunRecord&) = delete;
    RunRecord& operator=(const RunRecord&) = delete;

    bool Active() const { return active_; }

private:
    std::string folder_, stem_;
    std::vector<std::string> kept_;
    bool active_ = false;
};

// Puts back the files of every item in `folder` whose run did not end (a run of
// a program still running on this machine is left alone), and removes kept
// copies and unfinished files a run left. Returns how many items were put back.
int RestoreInterruptedRuns(const std::string& folder);

// The hidden name a run writes the file `path` under until it is complete:
// ".NAME.kvnew" in the same folder.
std::string UnfinishedName(std::string_view path);

}  // namespace kv::item
