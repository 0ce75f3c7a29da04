#pragma once
// Files opened through C modes, with the program's conventions for text on disk.
//
// Text modes ("r", "rt", "w", "wt", "w+", "a", "at") give a stdio stream that
// speaks UTF-8 to the program and GBK to the disk, and reads CR LF line ends as
// "\n", so files with GBK text and CR LF line ends read unchanged; positions
// (ftell, fseek) count the UTF-8 bytes the program sees, and a writer may go back
// to patch what it wrote. Binary modes ("rb", "wb", ...) pass bytes through;
// "r+", "a+" and "w+b" work on the file in place. Every write mode that replaces
// a file ("w", "wt", "w+", "wb") writes a temporary file beside it; only
// CommitFile puts it in place. A stream closed with fclose, or one whose writes
// failed, is thrown away and the old file stays byte for byte, so a writer that
// stops halfway never leaves half a file. A folder or a file marked read-only
// is not opened for writing. Existing files are found whatever
// the case of their names. A name of the project's own (a file of the current
// folder, which is the open project's, or of the folder of a live
// WatchedFiles) is never written through a link or a second name of a file
// elsewhere, by any mode: a link there is replaced by the file written, and a
// file written in place is first made a file of its own with the bytes it
// showed. Elsewhere a link is followed: the file it points to is written (a
// settings file linked to a shared one).
#include "platform/failure.h"
#include "platform/memory.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv::platform {

// Opens `path` (relative to the current folder when not absolute) with a C mode.
// Returns nullptr with errno set when it cannot be opened.
std::FILE* OpenFile(std::string_view path, const char* mode);
// The same, with the reason of a failure in `why` (cleared on success).
std::FILE* OpenFile(std::string_view path, const char* mode, std::error_code& why);

// Closes a stream of OpenFile and, for a file being replaced, puts the new file in
// place: it is flushed to the disk, renamed over the old one, and the folder is
// flushed after it. Returns 0, or EOF with errno set when any write failed or the
// file could not be put in place; the old file is then unchanged. Streams that
// work in place (append, update) are flushed to the disk and closed.
int CommitFile(std::FILE* f);
// As CommitFile, for the work files a calculation writes and reads back itself
// (never the user's data): put in place the same way, but not forced to the disk,
// since after a crash the calculation is run again anyway.
int CommitWorkFile(std::FILE* f);
// The same, with the reason of a failure in the result.
WriteResult CommitFileResult(std::FILE* f);

// Makes room for `more` bytes past what a stream of OpenFile has written, where
// it keeps its text in memory until the commit (a text file that replaces
// another): a writer that knows about how much is to come has the text grow
// into that room in place of growing by doubling, each time into fresh pages
// with the whole text copied. Nothing for other streams; never a failure.
void ReserveText(std::FILE* f, std::size_t more);

// While one lives, CommitFile on this thread commits as CommitWorkFile does: for
// a copy that is written only to be read back at once and thrown away (an
// item's record, compared with its file), through a writer that commits as for
// the user's data.
class CommitsAsWorkFiles {
public:
    CommitsAsWorkFiles();
    ~CommitsAsWorkFiles();
    CommitsAsWorkFiles(const CommitsAsWorkFiles&) = delete;
    CommitsAsWorkFiles& operator=(const CommitsAsWorkFiles&) = delete;
};

// While one lives, a file this thread opens to replace it ("w", "wt", "w+",
// "wb") goes to memory, not to the disk: nothing there is checked, made or
// removed, and the file's commit keeps the bytes the file would have held (GBK
// text as written). Other writes (append, update in place) are refused with
// EPERM and counted. A stream is committed while its WritesToMemory lives, on
// its thread: a commit after is kept nowhere and fails. For a copy written only
// to be compared at once (an item's record), where a folder and a file made and
// removed again would cost more than the writing itself.
class WritesToMemory {
public:
    WritesToMemory();
    ~WritesToMemory();
    WritesToMemory(const WritesToMemory&) = delete;
    WritesToMemory& operator=(const WritesToMemory&) = delete;

    struct File {
        std::string path;   // as the writer gave it
        std::string bytes;  // what the file would hold
    };
    // The files committed so far, in the order of their commits.
    const std::vector<File>& Committed() const { return committed_; }
    // Streams opened for writing so far, committed or not, refused ones too.
    int Opened() const { return opened_; }

private:
    friend struct MemoryFiles;
    std::vector<File> committed_;
    int opened_ = 0;
    WritesToMemory* outer_ = nullptr;
};

// While one lives, it learns which of its files could not be written: one
// refused at its opening (marked read-only, another user's, in a folder that
// takes no file) or one not put in place at its commit (a failed write, a full
// disk), on any thread. Writes of other files are none of its business. Files
// are named by path (a bare name is in the current folder as it is now) and
// found whatever the case of their names; a link's own path counts, and so
// does the file it points to.
class WatchedFiles {
public:
    struct Failure {
        std::string path;  // as the writer was given it, made absolute
        std::error_code why;
    };
    explicit WatchedFiles(const std::vector<std::string>& paths);
    ~WatchedFiles();
    WatchedFiles(const WatchedFiles&) = delete;
    WatchedFiles& operator=(const WatchedFiles&) = delete;
    // The failures so far, first first, each file once.
    std::vector<Failure> Failures() const;
    // A write of `path` refused before its writer came to it.
    void Refused(std::string_view path, const std::error_code& why);

    struct State;

private:
    std::unique_ptr<State> state_;
};

// A write of `path` that its writer refused by a check of its own, before this
// layer opened anything: the live WatchedFiles of the file learn it, as they
// learn a write this layer refused.
void NoteRefusedWrite(std::string_view path, const std::error_code& why);

// Whether a write would be let replace `path` now (marked read-only, another
// user's file, a folder that takes no file), and if not why; nothing is written.
WriteResult MayReplace(std::string_view path);

// Whether `path` could be replaced now, and if not why: the checks of a write and
// a block written into a temporary file, which is then thrown away. Nothing is
// changed. For a tool that must not start when it cannot keep its answer.
WriteResult TryReplace(std::string_view path);

// What marks the name of a temporary file of a replaced file: ".NAME.kvtmp-XXXXXX"
// beside it. Where the disk takes files with no name, the new file has none until
// it is complete and this name only for the moment before the rename; elsewhere it
// has it all the while it is written.
inline constexpr std::string_view kTempNameMark = ".kvtmp-";
// Removes the temporary files such writes left in `folder` (not its subfolders)
// when a program was killed while writing. Returns how many were removed.
int RemoveStaleTemporaryFiles(std::string_view folder);

// For tests: while an object of this class lives, every stream opened for writing
// fails with `error` once `afterBytes` bytes of it have gone to the disk.
// With `namePart`, only streams for a file whose name holds it (in any case).
class WriteFailureForTesting {
public:
    WriteFailureForTesting(long long afterBytes, int error, std::string namePart = {});
    ~WriteFailureForTesting();
    WriteFailureForTesting(const WriteFailureForTesting&) = delete;
    WriteFailureForTesting& operator=(const WriteFailureForTesting&) = delete;
};

// For tests: while an object of this class lives, `step` is called, on the
// thread that takes it, with the path of every file this layer puts under its
// name and of every step a caller marks with MarkFileStep: a test may end the
// program there, as a kill would.
class FileStepsForTesting {
public:
    explicit FileStepsForTesting(std::function<void(const std::string& path)> step);
    ~FileStepsForTesting();
    FileStepsForTesting(const FileStepsForTesting&) = delete;
    FileStepsForTesting& operator=(const FileStepsForTesting&) = delete;
};
// A step on the disk taken without this layer (a link, a rename, a removal).
void MarkFileStep(const std::string& path);
// From now on calls `placed`, on the thread that commits it, with the path of
// every file a stream of this layer puts whole under its name (nullptr: no
// more), so that a reader may start on it at once. `text` is, for a text
// stream, what was written to it, in UTF-8 as it was before it became the
// file's GBK; the call may take it (it is let go of after). Null for a stream
// of bytes. One at a time: a call replaces the one before, and returns once no
// call of that one goes on.
void OnFilePlaced(std::function<void(const std::string& path, LargeText* text)> placed);
// From now on also calls `committing`, on the thread that commits it, with the
// path of every file a text stream of this layer is about to put whole under
// its name and the text written to it (UTF-8), before that text is converted,
// written out and synced (nullptr: no more): a reader may start on the text
// while the disk takes it. The file stands there only once OnFilePlaced's call
// follows, with no text then; a write that fails has none. The text is shared
// with the writer until its file is written, and read by both. Ended too by
// OnFilePlaced(nullptr), which returns once no call of either goes on. A call
// that throws has started nothing the writer waits for: the placing call that
// follows has no text either, and a reader then reads the file itself.
void OnFileCommitting(std::function<void(const std::string& path, std::shared_ptr<const LargeText> text)> committing);

// While one lives, files are being made on a thread of their own for readers on
// others (a run's drawings, made while its report is shown): readers call
// WaitForFilesBeingMade first, which returns once none lives.
class FilesBeingMade {
public:
    FilesBeingMade();
    ~FilesBeingMade();
    FilesBeingMade(const FilesBeingMade&) = delete;
    FilesBeingMade& operator=(const FilesBeingMade&) = delete;
};
void WaitForFilesBeingMade();
// Whether one lives now.
bool FilesAreBeingMade();

// The most a whole-file read takes: reports run to a hundred megabytes.
inline constexpr std::size_t kWholeFileMaxBytes = std::size_t{256} << 20;

// Reads a whole file as raw bytes. False (and `bytes` empty) when it cannot be
// read, is not a regular file (a device, a pipe, a folder) or is larger than
// `maxBytes` (errno EFBIG): a name may point anywhere.
bool ReadFileBytes(std::string_view path, std::string& bytes, std::size_t maxBytes = kWholeFileMaxBytes);

// Replaces (or creates) a file with `bytes`, through a temporary file and a rename.
WriteResult WriteFileAtomically(std::string_view path, std::string_view bytes);
// The same with the file's bytes in pieces, one after another, written from
// where they lie: a large file made in parts needs no joined copy.
WriteResult WriteFileAtomically(std::string_view path, const std::vector<std::string_view>& pieces);
// The same for a work file (see CommitWorkFile): not forced to the disk.
WriteResult WriteWorkFile(std::string_view path, std::string_view bytes);

// Work data that no file name holds: made in `folder`, so that it lies on the
// disk of the file it helps to write rather than in memory, and gone when closed
// or when the program ends, however it ends.
class ScratchFile {
public:
    explicit ScratchFile(std::string_view folder);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    bool IsOpen() const { return f_ != nullptr; }
    // Appends; false when the bytes could not all be written (or it is not open).
    bool Write(std::string_view bytes);
    // Everything written, from the start, to `out` in pieces; false when it could
    // not be read back or `out` refused a piece.
    bool CopyTo(const std::function<bool(std::string_view)>& out);

private:
    std::FILE* f_ = nullptr;
};

// Reads a whole GBK text file into UTF-8 (CR LF becomes "\n"); invalid bytes show
// as U+FFFD and are counted in `replaced`.
bool ReadTextFile(std::string_view path, std::string& utf8, std::size_t* replaced = nullptr);
// ReadTextFile's text as the runs it was decoded in, side by side (see
// GbkToUtf8LossyRuns): for a reader that converts a large text further, a run a thread.
bool ReadTextFileRuns(std::string_view path, std::vector<std::string>& runs);

// Writes UTF-8 text as a GBK file, atomically. False when it cannot be written.
WriteResult WriteTextFile(std::string_view path, std::string_view utf8);

}  // namespace kv::platform
