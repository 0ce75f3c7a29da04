#pragma once
// An item's files are one set: its data file "&KV_nnnn.dat" and the drawings
// and reports a run writes beside it come from one run. A run is a
// transaction over them: before it writes anything, the files it will write
// that are there are kept under hidden second names (".NAME.kvold") and a
// record ".STEM.kvrun" names them and the files the run adds. The run commits
// by removing the record once its last file is written (the kept names it
// leaves go on a thread of their own); any other end puts the
// kept files back at once and removes what it added, and the work files it
// names. A program killed in between leaves the record, and the project's
// opening does that put-back. Nothing but the files a record names is ever
// touched, and only in the record's own folder: a record may come with a
// folder from anyone, so a name that would reach out of it is no name, and a
// link is removed as a link. The run learns by path which of its files could
// not be written (kv::platform::WatchedFiles); other files' failures are none
// of its business.
#include "platform/textfile.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

struct stat;

namespace kv::item {

class RunRecord {
public:
    // Before the run writes anything of the item `stem` in `folder` (with its
    // trailing '/'). `names` are the files the run may write, bare names in the
    // folder (in any case: an existing file of the name in another case is the
    // one written). `workFiles` are work files the run makes in the folder
    // and removes at its end. Without a stem nothing is recorded.
    RunRecord(std::string folder, std::string stem, const std::vector<std::string>& names,
              const std::vector<std::string>& workFiles = {});
    // Not committed: the files kept come back under their names and the run's
    // own go, before the destructor returns.
    ~RunRecord();
    RunRecord(const RunRecord&) = delete;
    RunRecord& operator=(const RunRecord&) = delete;

    // The run has written its last file: its files are the item's. Refused
    // (false, and the old files come back at the end) when one of the files
    // the record names (or its work files) could not be written since the
    // record was made (until WrittenButTheLast): refused at its opening or
    // not put in place, whoever wrote it. A write of any other file fails
    // without a word to the run.
    bool Commit();
    // The run's files are written but one whose outcome its writer tells the
    // caller (a report's book written behind the windows): from now on a file
    // that cannot be written is not the run's and refuses no commit.
    // False when one of the run's could not (the commit will be refused).
    bool WrittenButTheLast();
    // The run's files that could not be written, by path, with why: what a
    // refused commit tells.
    std::vector<kv::platform::WatchedFiles::Failure> Unwritten() const;
    // Not committed: the kept files come back now, as at the destructor (then
    // the views may show the item's files as they stand).
    void Undo();

    bool Active() const { return active_; }
    // Why a record the run needs could not be made (then the run must write
    // nothing); empty when it was made or none was needed.
    const std::error_code& Failure() const { return failure_; }
    // The record's path, to name in a message.
    std::string Path() const;
    // What kept the record from being made, to name in a message so that the
    // engineer can act on it: a name of the run's that is a link, a file of
    // the item that could not be read to keep it aside, the folder that takes
    // no file (read-only, or its disk full), or a folder under a hidden name of
    // the run's. Empty when the record was made.
    std::string FailedPath() const;

private:
    void StopWatching();
    void Blocked(const std::string& path, const struct stat& st);

    std::string folder_, stem_;
    std::vector<std::string> kept_, added_, work_;
    bool active_ = false;
    // The run's files while it writes them; gone at WrittenButTheLast, which
    // keeps what they told in `unwritten_`.
    std::unique_ptr<kv::platform::WatchedFiles> watch_;
    std::vector<kv::platform::WatchedFiles::Failure> unwritten_;
    std::error_code failure_;
    std::string failedAt_;
};

// Tells a commit the record refused: each file of the run that could not be
// written, by name ("不能保存文件 : <path>"), with `alsoUnwritten` (files of
// the run the record does not hold) in the same box.
void TellUnwritten(const RunRecord& record, const std::vector<kv::platform::WatchedFiles::Failure>& alsoUnwritten = {});

// Undoes the run of every record in `folder`, and removes kept copies and
// unfinished files a run left. Returns how many runs were undone. Only the
// program that holds the project's lock may call it: every record it finds is
// then one a run left that has ended.
int RestoreInterruptedRuns(const std::string& folder);

// Returns once the kept files of the runs committed so far are gone: a commit
// removes them on a thread of its own.
void WaitForKeptFilesGone();

// The work files a run may leave in the project folder (the finite-element
// library's and the rigid frame's model backup): the only names a record may
// hold as work files, in any case.
std::span<const char* const> KnownWorkFiles();

// The hidden name a run writes the file `path` under until it is complete:
// ".NAME.kvnew" in the same folder.
std::string UnfinishedName(std::string_view path);

}  // namespace kv::item
