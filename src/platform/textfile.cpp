#include "platform/textfile.h"

#include "platform/codec.h"
#include "platform/memory.h"
#include "platform/parallel.h"
#include "platform/paths.h"
#include "platform/sharedfolder.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <condition_variable>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <new>
#include <random>
#include <utility>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::platform {

// The WritesToMemory of this thread, innermost first.
struct MemoryFiles {
    static thread_local WritesToMemory* current;
    static void Opened() { ++current->opened_; }
    // Keeps a file for `owner`, where it still lives on this thread: a stream
    // committed after its WritesToMemory ended, or on another thread, has no
    // memory to go to. False then.
    static bool Committed(const WritesToMemory* owner, std::string path, std::string bytes) {
        for (WritesToMemory* w = current; w; w = w->outer_)
            if (w == owner) {
                w->committed_.push_back({std::move(path), std::move(bytes)});
                return true;
            }
        return false;
    }
};
thread_local WritesToMemory* MemoryFiles::current = nullptr;

WritesToMemory::WritesToMemory() : outer_(MemoryFiles::current) { MemoryFiles::current = this; }
WritesToMemory::~WritesToMemory() { MemoryFiles::current = outer_; }

struct WatchedFiles::State {
    std::vector<std::string> keys;
    std::vector<std::string> folders;  // the folders of the keys, each once
    std::vector<Failure> failures;
};

namespace {

struct Mode {
    bool read = false, write = false, append = false, plus = false, binary = false;
};

bool ParseMode(const char* text, Mode& m) {
    if (!text || !*text) return false;
    switch (text[0]) {
    case 'r': m.read = true; break;
    case 'w': m.write = true; break;
    case 'a': m.append = true; break;
    default: return false;
    }
    for (const char* p = text + 1; *p; ++p) {
        if (*p == '+') m.plus = true;
        else if (*p == 'b') m.binary = true;
        else if (*p == 't') m.binary = false;
    }
    return true;
}

// ---- reading: GBK on disk, UTF-8 to the program -------------------------------

struct ReadCookie {
    std::FILE* raw = nullptr;
    std::string pending;   // raw bytes not yet decoded (a split character)
    std::string heldCr;    // a decoded CR that may be the first half of CR LF
    std::string decoded;   // decoded bytes, handed out from `taken` on
    std::size_t taken = 0;
    std::size_t handedOut = 0;
    bool eof = false;

    std::size_t left() const { return decoded.size() - taken; }
    // Hands out `n` decoded bytes; a piece handed out whole makes room for the next.
    void take(std::size_t n) {
        taken += n;
        handedOut += n;
        if (taken == decoded.size()) drop();
    }
    void drop() {
        decoded.clear();
        taken = 0;
    }
};

// Raw bytes read at a time: a large file is decoded in few pieces.
constexpr std::size_t kReadPiece = std::size_t{1} << 16;

bool FillDecoded(ReadCookie* c) {
    while (c->left() == 0 && !c->eof) {
        const std::size_t had = c->pending.size();
        c->pending.resize(had + kReadPiece);
        const std::size_t got = std::fread(c->pending.data() + had, 1, kReadPiece, c->raw);
        c->pending.resize(had + got);
        if (got == 0) {
            if (std::ferror(c->raw)) return false;
            c->eof = true;
        }
        // Decoded as a whole-file read decodes: CR is plain ASCII in GBK and in
        // UTF-8, so line ends are mended after decoding. ASCII is the same in both.
        std::string text;
        if (c->heldCr.empty() && IsAscii(c->pending)) {
            text.swap(c->pending);
        } else {
            text = std::move(c->heldCr);
            c->heldCr.clear();
            c->pending.erase(0, GbkToUtf8LossyPart(c->pending, c->eof, text));
        }
        // A CR at the end may be the first half of CR LF.
        if (!c->eof && !text.empty() && text.back() == '\r') {
            c->heldCr = "\r";
            text.pop_back();
        }
        // The runs between CR LF pairs, each CR of a pair dropped.
        c->drop();
        std::size_t cr = text.find("\r\n"), from = 0;
        if (cr == std::string::npos) {
            c->decoded = std::move(text);
            continue;
        }
        for (; cr != std::string::npos; from = cr + 1, cr = text.find("\r\n", from))
            c->decoded.append(text, from, cr - from);
        c->decoded.append(text, from);
    }
    return true;
}

ssize_t ReadText(void* cookie, char* buf, size_t size) {
    auto* c = static_cast<ReadCookie*>(cookie);
    if (!FillDecoded(c)) return -1;
    std::size_t n = std::min(size, c->left());
    std::memcpy(buf, c->decoded.data() + c->taken, n);
    c->take(n);
    return static_cast<ssize_t>(n);
}

int SeekText(void* cookie, off64_t* offset, int whence) {
    auto* c = static_cast<ReadCookie*>(cookie);
    off64_t target;
    if (whence == SEEK_CUR && *offset == 0) {
        *offset = static_cast<off64_t>(c->handedOut);
        return 0;
    }
    if (whence == SEEK_SET) {
        target = *offset;
    } else if (whence == SEEK_CUR) {
        target = static_cast<off64_t>(c->handedOut) + *offset;
    } else {
        // Positions count decoded bytes, so the end is found by decoding it all.
        std::size_t end = c->handedOut + c->left();
        c->drop();
        while (!c->eof) {
            if (!FillDecoded(c)) return -1;
            end += c->left();
            c->drop();
        }
        target = static_cast<off64_t>(end) + *offset;
    }
    if (target < 0) {
        errno = EINVAL;
        return -1;
    }
    // Start over and skip to the target.
    std::rewind(c->raw);
    c->pending.clear();
    c->heldCr.clear();
    c->drop();
    c->handedOut = 0;
    c->eof = false;
    std::size_t left = static_cast<std::size_t>(target);
    while (left > 0) {
        if (!FillDecoded(c)) return -1;
        if (c->left() == 0) break;
        std::size_t n = std::min(left, c->left());
        c->take(n);
        left -= n;
    }
    *offset = static_cast<off64_t>(c->handedOut);
    return 0;
}

int CloseRead(void* cookie) {
    std::unique_ptr<ReadCookie> c(static_cast<ReadCookie*>(cookie));
    return std::fclose(c->raw) == 0 ? 0 : -1;
}

// ---- writing: UTF-8 from the program, GBK on disk, temp file + rename ---------
//
// A text file that replaces another is kept in memory as the program writes it
// and converted when it is committed: writers go back to patch a count they wrote
// as a placeholder, and positions must count the UTF-8 bytes the program wrote.
// Binary files and appended text stream straight to disk.

struct WriteCookie;

// Set by CommitFile around its fclose: only then does a close put the file in place.
thread_local bool t_commitOnClose = false;
// False while a work file is committed: it is put in place but not forced to the disk.
thread_local bool t_syncOnCommit = true;
// Above zero while CommitsAsWorkFiles objects live on this thread.
thread_local int t_commitsAsWorkFiles = 0;
// Why the last commit failed (errno does not survive fclose reliably).
thread_local int t_closeError = 0;

// Where a descriptor is found by name; a test moves it away, as if /proc were missing.
constexpr const char* kProcFd = "/proc/self/fd/";
std::atomic<const char*> g_procFd{kProcFd};

// The streams whose text is kept in memory until their commit, by the stream
// (ReserveText finds a stream's text here).
std::mutex g_inMemoryLock;
std::vector<std::pair<std::FILE*, WriteCookie*>> g_inMemory;

// The test hook: bytes a new stream may write before its writes fail.
std::atomic<long long> g_failAfter{-1};
std::atomic<int> g_failError{EIO};
std::string g_failNamePart;  // set and cleared while no stream is being opened

std::function<void(const std::string&)> g_fileStep;  // the other test hook

// Told of every file put whole in place (OnFilePlaced); the lock is held while it is called.
std::mutex g_placedLock;
std::function<void(const std::string&, LargeText*)> g_placed;
std::atomic<bool> g_anyPlaced{false};
std::function<void(const std::string&, std::shared_ptr<const LargeText>)> g_committing;
std::atomic<bool> g_anyCommitting{false};

// The watches of WatchedFiles, and how many live (so that a failed write
// looks for none while none lives).
std::mutex g_watchLock;
std::vector<WatchedFiles::State*> g_watches;
std::atomic<int> g_watchCount{0};

// A path made absolute (against the current folder now).
std::string Absolute(std::string_view path) {
    std::string p = ToSlashes(path);
    return !p.empty() && p[0] == '/' ? p : CurrentFolder() + p;
}

// How a watch finds a file: its folder as the disk names it (through links
// and steps), then its name in one case.
std::string WatchKey(std::string_view path) {
    const std::string full = Absolute(path);
    std::string folder = FolderOf(full), name = NameOf(full);
    if (char* real = ::realpath(folder.c_str(), nullptr)) {
        folder = WithTrailingSlash(real);
        std::free(real);
    }
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return folder + name;
}

// A write of `requested` (absolute; `target` the file it would replace, when
// known) failed with `error`: the watches of either learn it. errno is kept.
void NoteFailedWrite(const std::string& requested, const std::string& target, int error) {
    if (g_watchCount.load() == 0 || requested.empty()) return;
    const int saved = errno;
    const std::string one = WatchKey(requested), other = target.empty() ? one : WatchKey(target);
    const std::lock_guard hold(g_watchLock);
    for (WatchedFiles::State* watch : g_watches) {
        const auto& keys = watch->keys;
        if (std::find(keys.begin(), keys.end(), one) == keys.end() &&
            std::find(keys.begin(), keys.end(), other) == keys.end())
            continue;
        auto& failures = watch->failures;
        const bool known = std::any_of(failures.begin(), failures.end(),
                                       [&](const WatchedFiles::Failure& f) { return WatchKey(f.path) == one; });
        if (!known) failures.push_back({requested, std::error_code(error ? error : EIO, std::generic_category())});
    }
    errno = saved;
}

// Whether a stream for `path` meets the write failure of the test hook.
bool FailsForTesting(const std::string& path) {
    if (g_failNamePart.empty()) return true;
    std::string name = path.substr(path.rfind('/') + 1), part = g_failNamePart;
    for (std::string* s : {&name, &part})
        for (char& ch : *s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return name.find(part) != std::string::npos;
}

struct WriteCookie {
    std::FILE* raw = nullptr;
    bool transcode = true;
    bool inMemory = false;   // text kept in `text` until the stream is committed
    bool failed = false;     // a write failed: the stream is never committed
    int error = 0;           // errno of the first failure
    std::string pending;     // streaming: a UTF-8 sequence split between two writes
    kv::platform::LargeText text;  // in memory: the whole UTF-8 text
    std::size_t pos = 0;     // in memory: the stream position in `text`
    std::string tempPath;    // a named temporary file (where the disk takes no unnamed one)
    bool unnamed = false;    // an unnamed temporary file, given a name only when complete
    std::string finalPath;
    std::string requested;   // the path the writer gave, made absolute
    bool device = false;     // a character device: written into, never replaced
    long long written = 0;   // bytes handed to the disk
    long long failAfter = -1;
    int failError = EIO;
    bool toMemory = false;  // for a WritesToMemory: held in `text`, its file's bytes put in `bytes`
    std::string bytes;
    const WritesToMemory* memory = nullptr;  // the one it was opened under
};

void Fail(WriteCookie* c, int error) {
    if (!c->failed) c->error = error ? error : EIO;
    c->failed = true;
}

bool WriteRaw(WriteCookie* c, std::string_view bytes) {
    if (c->failed) return false;
    if (bytes.empty()) return true;
    std::size_t room = bytes.size();
    if (c->failAfter >= 0 && c->written + static_cast<long long>(room) > c->failAfter)
        room = static_cast<std::size_t>(std::max(0LL, c->failAfter - c->written));
    if (c->toMemory) {
        c->bytes.append(bytes.data(), room);
    } else if (room > 0 && std::fwrite(bytes.data(), 1, room, c->raw) != room) {
        Fail(c, errno);
        return false;
    }
    c->written += static_cast<long long>(room);
    if (room < bytes.size()) {
        // As the write to a full disk would fail: callers read errno.
        Fail(c, c->failError);
        errno = c->failError;
        return false;
    }
    return true;
}

// A failed write answers 0, never -1: the C library takes the answer as a count,
// and -1 makes it copy past the end of the caller's bytes.
ssize_t WriteStream(void* cookie, const char* buf, size_t size) {
    auto* c = static_cast<WriteCookie*>(cookie);
    if (c->inMemory) {
        if (c->pos > c->text.size()) c->text.resize(c->pos, '\0');
        c->text.replace(c->pos, std::min(size, c->text.size() - c->pos), buf, size);
        c->pos += size;
        return static_cast<ssize_t>(size);
    }
    if (!c->transcode) return WriteRaw(c, std::string_view(buf, size)) ? static_cast<ssize_t>(size) : 0;
    c->pending.append(buf, size);
    std::size_t usable = CompleteUtf8Prefix(c->pending);
    std::string gbk = Utf8ToGbkLossy(std::string_view(c->pending).substr(0, usable));
    c->pending.erase(0, usable);
    return WriteRaw(c, gbk) ? static_cast<ssize_t>(size) : 0;
}

// "w+" text streams read back what they hold.
ssize_t ReadMemory(void* cookie, char* buf, size_t size) {
    auto* c = static_cast<WriteCookie*>(cookie);
    if (c->pos >= c->text.size()) return 0;
    std::size_t n = std::min(size, c->text.size() - c->pos);
    std::memcpy(buf, c->text.data() + c->pos, n);
    c->pos += n;
    return static_cast<ssize_t>(n);
}

int SeekWrite(void* cookie, off64_t* offset, int whence) {
    auto* c = static_cast<WriteCookie*>(cookie);
    if (!c->inMemory) {
        if (::fseeko(c->raw, *offset, whence) != 0) return -1;
        *offset = ::ftello(c->raw);
        return *offset < 0 ? -1 : 0;
    }
    off64_t base = whence == SEEK_SET ? 0
                   : whence == SEEK_CUR ? static_cast<off64_t>(c->pos)
                                        : static_cast<off64_t>(c->text.size());
    off64_t target = base + *offset;
    if (target < 0) {
        errno = EINVAL;
        return -1;
    }
    c->pos = static_cast<std::size_t>(target);
    *offset = target;
    return 0;
}

// Writes a text kept in memory to the disk in GBK, in pieces, so that a large
// text is not held twice. ASCII, most of a data file, is the same in GBK.
void WriteHeldText(WriteCookie* c, std::string_view text) {
    // A text of megabytes (a large grid's report) is converted a piece a thread,
    // a few pieces at a time, and written in order. Each piece ends with an
    // ASCII byte, which is never part of a longer UTF-8 sequence, so that a
    // character, or a bad sequence, is never cut: the pieces come out as the
    // whole text converted at once would.
    constexpr std::size_t kPiece = 512u << 10;
    const std::size_t threads = text.size() >= 4 * kPiece ? WorkerThreads() : 1;
    std::vector<std::string_view> pieces(threads);
    std::vector<std::string> gbk(threads);
    std::vector<char> ascii(threads);
    while (!text.empty() && !c->failed) {
        std::size_t n = 0;
        for (; n < threads && !text.empty(); ++n) {
            std::size_t end = text.size();
            if (end > kPiece) {
                const auto cut = std::find_if(text.begin() + kPiece, text.end(),
                                              [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
                if (cut != text.end()) end = static_cast<std::size_t>(cut - text.begin()) + 1;
            }
            pieces[n] = text.substr(0, end);
            text.remove_prefix(end);
        }
        // A piece's GBK goes where the last one's went: fresh room for
        // each would cost its pages' faults again.
        RunSideBySide(n, [&](std::size_t k) {
            ascii[k] = IsAscii(pieces[k]);
            if (!ascii[k] && !Utf8ToGbk(pieces[k], gbk[k])) gbk[k] = Utf8ToGbkLossy(pieces[k]);
        });
        for (std::size_t k = 0; k < n && !c->failed; ++k) WriteRaw(c, ascii[k] ? pieces[k] : gbk[k]);
    }
}

// Writes what is still held (`shared`, when the text went there), then flushes
// the file to the disk.
void FinishWriting(WriteCookie* c, bool sync, const LargeText* shared = nullptr) {
    if (c->toMemory) {
        if (c->transcode) WriteHeldText(c, c->text);
        else WriteRaw(c, c->text);
        return;
    }
    if (c->inMemory) {
        WriteHeldText(c, shared ? *shared : c->text);
    } else if (!c->pending.empty()) {
        WriteRaw(c, Utf8ToGbkLossy(c->pending));
    }
    if (std::fflush(c->raw) != 0) Fail(c, errno);
    // A device has nothing to flush to a disk (and says so with an error).
    if (sync && !c->device && !c->failed && ::fsync(::fileno(c->raw)) != 0) Fail(c, errno);
}

// The rename itself must reach the disk too, or a crash may bring the old file back.
void SyncFolder(const std::string& path) {
    int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A name for the temporary file beside `finalPath` that no other file has: the
// name the old versions gave it, with six characters of `XXXXXX` to fill.
std::string TempNamePattern(const std::string& finalPath) {
    return FolderOf(finalPath) + "." + NameOf(finalPath) + std::string(kTempNameMark) + "XXXXXX";
}

// Gives the unnamed file behind `fd` a fresh name beside `finalPath` (the file is
// complete by now) and returns it; empty with errno set when it cannot be linked.
std::string LinkUnnamed(int fd, const std::string& finalPath) {
    const std::string proc = g_procFd.load() + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TempNamePattern(finalPath);
        // mkstemp's letters without its file: a name the link then takes or misses.
        static thread_local std::mt19937_64 draw{std::random_device{}()};
        static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (std::size_t i = name.size() - 6; i < name.size(); ++i) name[i] = kLetters[draw() % (sizeof kLetters - 1)];
        if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return name;
        if (errno != EEXIST) return {};
    }
    errno = EEXIST;
    return {};
}

// The close of a write (CloseWrite) up to the file in place (`placed`).
int CloseWriteOf(const std::unique_ptr<WriteCookie>& c, bool& placed) {
    if (c->inMemory) {
        const std::lock_guard hold(g_inMemoryLock);
        std::erase_if(g_inMemory, [&](const auto& open) { return open.second == c.get(); });
    }
    const bool commit = t_commitOnClose;
    const bool sync = commit && t_syncOnCommit;
    t_commitOnClose = false;
    if (c->toMemory) {
        if (commit) FinishWriting(c.get(), false);
        if (commit && !c->failed) {
            try {
                if (!MemoryFiles::Committed(c->memory, c->finalPath, std::move(c->bytes))) Fail(c.get(), EBADF);
            } catch (const std::bad_alloc&) {
                Fail(c.get(), ENOMEM);
            }
        }
        t_closeError = c->error;
        return commit && c->failed ? -1 : 0;
    }
    if (c->tempPath.empty() && !c->unnamed) {
        // Text for a device is held until the commit, as for a file.
        if (c->device && c->inMemory && !commit) {
            std::fclose(std::exchange(c->raw, nullptr));
            t_closeError = c->error;
            return 0;
        }
        // Appending works on the file itself: what was written stays.
        FinishWriting(c.get(), sync);
        if (std::fclose(std::exchange(c->raw, nullptr)) != 0) Fail(c.get(), errno);
        placed = true;
        t_closeError = c->error;
        return c->failed ? -1 : 0;
    }
    if (!commit) {
        // Closed without a commit: the old file stays as it was (an unnamed file
        // is gone with its descriptor).
        std::fclose(std::exchange(c->raw, nullptr));
        if (!c->tempPath.empty()) ::unlink(std::exchange(c->tempPath, std::string()).c_str());
        t_closeError = c->error;
        if (c->failed) NoteFailedWrite(c->requested, c->finalPath, c->error);  // thrown away for a failed write
        return 0;
    }
    // A reader told of the text now starts on it while it goes to the disk.
    std::shared_ptr<LargeText> shared;
    if (c->inMemory && !c->device && !c->failed && g_anyCommitting) {
        const std::lock_guard<std::mutex> hold(g_placedLock);
        if (g_committing) {
            shared = std::make_shared<LargeText>(std::move(c->text));
            try {
                g_committing(c->finalPath, shared);
            } catch (...) {
                // Not told: a reader reads the file once it is in place.
            }
        }
    }
    FinishWriting(c.get(), sync, shared.get());
    if (c->unnamed && !c->failed) {
        c->tempPath = LinkUnnamed(::fileno(c->raw), c->finalPath);
        if (c->tempPath.empty()) Fail(c.get(), errno);
    }
    if (std::fclose(std::exchange(c->raw, nullptr)) != 0) Fail(c.get(), errno);
    if (!c->failed && std::rename(c->tempPath.c_str(), c->finalPath.c_str()) != 0) {
        const int error = errno;
        // The folder is there and the temporary file is not: someone removed it,
        // which a network disk tells as a stale file.
        struct stat folder;
        Fail(c.get(), error == ENOENT && ::stat(FolderOf(c->finalPath).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode)
                          ? ESTALE
                          : error);
    }
    if (c->failed) {
        if (!c->tempPath.empty()) ::unlink(std::exchange(c->tempPath, std::string()).c_str());
        t_closeError = c->error;
        NoteFailedWrite(c->requested, c->finalPath, c->error);
        return -1;
    }
    placed = true;
    if (sync) SyncFolder(c->finalPath);
    MarkFileStep(c->finalPath);
    if (g_anyPlaced) {
        const std::lock_guard<std::mutex> hold(g_placedLock);
        if (g_placed) g_placed(c->finalPath, c->inMemory && !shared ? &c->text : nullptr);
    }
    return 0;
}

// Called by the C library's fclose: nothing may leave it by an exception, or
// the stream is never freed. Memory that runs out before the file is in place
// fails the write (the temporary goes, the file stays as it was); after, the
// file is written, and only the steps that follow its placing are left out.
int CloseWrite(void* cookie) {
    const std::unique_ptr<WriteCookie> c(static_cast<WriteCookie*>(cookie));
    bool placed = false;
    try {
        return CloseWriteOf(c, placed);
    } catch (...) {
        if (placed) return 0;
        if (c->raw) std::fclose(std::exchange(c->raw, nullptr));
        if (!c->tempPath.empty()) ::unlink(c->tempPath.c_str());
        c->failed = true;
        c->error = ENOMEM;
        t_closeError = ENOMEM;
        errno = ENOMEM;
        return -1;
    }
}

// The file system takes no unnamed file (or the kernel knows none).
bool NoUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// Whether the unnamed file behind `fd` can be given a name when complete: that
// goes through /proc, which a system may not have mounted.
bool CanBeNamed(int fd) {
    struct stat link;
    return ::lstat((g_procFd.load() + std::to_string(fd)).c_str(), &link) == 0;
}

// The new file takes the owner and group of the file it replaces where the system
// lets it: a file saved by another engineer stays in a shared folder's group.
// Anyone but root may give a file only to a group of their own, never to another
// owner (EPERM); then the group alone is kept, or nothing.
void KeepOwner(int fd, const struct stat& old) {
    struct stat now;
    if (::fstat(fd, &now) != 0 || (now.st_uid == old.st_uid && now.st_gid == old.st_gid)) return;
    if (::fchown(fd, old.st_uid, old.st_gid) == 0 || now.st_gid == old.st_gid) return;
    (void)!::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

// A temporary file beside `finalPath` with the permissions a new (or the old) file
// gets. It has no name until it is complete (see LinkUnnamed), so a program killed
// while writing leaves nothing behind; where the disk takes no unnamed file it is
// a named one, ".NAME.kvtmp-XXXXXX", which a project's opening clears away.
std::FILE* OpenTemp(const std::string& finalPath, std::string& tempPath, bool& unnamed) {
    std::string folder = FolderOf(finalPath);
    tempPath.clear();
    unnamed = false;
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0 && !CanBeNamed(fd)) {
        ::close(fd);
        fd = -1;
        errno = EOPNOTSUPP;
    }
    if (fd >= 0) {
        unnamed = true;
    } else {
        // A folder removed while it is the current one takes no file: it is gone,
        // whatever the file system answers (EPERM on ext4).
        struct stat dir;
        if (::stat(folder.empty() ? "." : folder.c_str(), &dir) == 0 && dir.st_nlink == 0) {
            errno = ENOENT;
            return nullptr;
        }
        if (!NoUnnamedFiles(errno)) return nullptr;
        tempPath = TempNamePattern(finalPath);
        fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
        if (fd < 0) return nullptr;
    }
    struct stat st;
    mode_t perm;
    // A link the file replaces lends it nothing (see WriteTarget).
    if (::lstat(finalPath.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        perm = st.st_mode & 07777;
        KeepOwner(fd, st);
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        perm = 0666 & ~mask;
    }
    ::fchmod(fd, perm);
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        const int error = errno;
        ::close(fd);
        if (!tempPath.empty()) ::unlink(tempPath.c_str());
        errno = error;
    }
    return f;
}

// The file a chain of links ends at, also when that file is not made yet; empty
// (errno ELOOP) for links that go round in a circle.
std::string FollowLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char to[PATH_MAX];
        ssize_t n = ::readlink(path.c_str(), to, sizeof to);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof to) return path;
        std::string next(to, static_cast<std::size_t>(n));
        path = next[0] == '/' ? next : FolderOf(path) + next;
    }
    errno = ELOOP;
    return {};
}

// A folder is never opened as a file: refused before anything is written.
bool RefuseFolder(const std::string& path) {
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    errno = EISDIR;
    return true;
}

// A folder marked read-only takes no new file, whoever asks: the owner is told
// the same as anybody else.
bool RefuseReadOnlyFolder(const std::string& path) {
    struct stat st;
    if (::stat(FolderOf(path).c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_mode & 0222) != 0) return false;
    errno = EACCES;
    return true;
}

// A character device named as the file to write (/dev/null, /dev/full) is written
// into: put a file in its place and the device would be gone.
bool IsDevice(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// A file marked read-only is not replaced: the user marked it so to keep it.
bool RefuseReadOnly(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    if ((st.st_mode & 0222) == 0) {
        errno = EACCES;
        return true;
    }
    // The system's own reason: a read-only disk says so (EROFS), not "no permission".
    return ::access(path.c_str(), W_OK) != 0;
}

// Whether `full` (absolute) is a name of the project's own: a file of the
// folder the program works in (the current one, the open project's) or of the
// folder of a run's watched files. A project folder received from someone else
// may hold links, or second names of files elsewhere, under such names; what
// the program writes there stays in the folder.
bool ProjectsOwnName(const std::string& full) {
    const std::string folder = FolderOf(full);
    struct stat here{}, there{};
    if (::stat(".", &here) == 0 && ::stat(folder.empty() ? "." : folder.c_str(), &there) == 0 &&
        here.st_dev == there.st_dev && here.st_ino == there.st_ino)
        return true;
    if (g_watchCount.load() == 0) return false;
    const std::string key = FolderOf(WatchKey(full));
    const std::lock_guard hold(g_watchLock);
    return std::any_of(g_watches.begin(), g_watches.end(), [&](const WatchedFiles::State* watch) {
        return std::find(watch->folders.begin(), watch->folders.end(), key) != watch->folders.end();
    });
}

// Makes the project's own name `path` a file of its own before it is written
// in place: a link under it, or a second name of a file elsewhere, becomes a
// file holding the bytes it showed (none for a link to no file, or when
// `keepBytes` is false), so that the write changes nothing outside. A second
// name's file becomes one with its mode, owner and group (as far as KeepOwner
// may); a link lends nothing, as to a replaced file. A pipe, a device or a
// socket under the name (a folder unpacked from an archive) holds nothing to
// keep and is never opened (a pipe would hold the program): an empty file
// takes its place, as a write that replaces the file puts one there.
// Returns false with errno set when the name cannot be made so.
bool MakeOwnFile(const std::string& path, bool keepBytes) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (S_ISREG(st.st_mode) && st.st_nlink <= 1) return true;
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    // What a link shows is kept only when it is a file: ReadFileBytes reads
    // nothing else (and never waits on a pipe).
    struct stat shown{};
    if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &shown) == 0 && !S_ISREG(shown.st_mode) &&
        !S_ISDIR(shown.st_mode))
        keepBytes = false;
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) keepBytes = false;
    std::string bytes;
    if (keepBytes && !ReadFileBytes(path, bytes) && errno != ENOENT) return false;
    std::string temp = TempNamePattern(path);
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (S_ISREG(st.st_mode)) KeepOwner(fd, st);
    ::fchmod(fd, S_ISREG(st.st_mode) ? (st.st_mode & 07777) : (0666 & ~mask));
    bool ok = true;
    for (std::size_t at = 0; ok && at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) at += static_cast<std::size_t>(n);
    }
    const int error = ok ? 0 : (errno ? errno : EIO);
    ::close(fd);
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) {
        MarkFileStep(path);
        return true;
    }
    const int failed = ok ? errno : error;
    ::unlink(temp.c_str());
    errno = failed;
    return false;
}

// Opens the project's own name `path` in place (`flags` of open) as a file of
// its own: never through a link or a second name, also one that turns up
// between the look and the opening. A descriptor, or -1 with errno set.
int OpenOwnInPlace(const std::string& path, int flags, bool keepBytes) {
    // Emptied only once it is known to be the project's own: a second name
    // may take the name between the look and the opening.
    const bool truncate = (flags & O_TRUNC) != 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (!MakeOwnFile(path, keepBytes)) return -1;
        const int fd = ::open(path.c_str(), (flags & ~O_TRUNC) | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == ELOOP) continue;
            return -1;
        }
        struct stat st{};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1) {
            ::close(fd);
            continue;
        }
        if (truncate && ::ftruncate(fd, 0) != 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        return fd;
    }
    errno = ELOOP;
    return -1;
}

// The same as a stream of the C library (`mode` of fdopen).
std::FILE* OpenOwnStream(const std::string& path, int flags, const char* mode, bool keepBytes) {
    const int fd = OpenOwnInPlace(path, flags, keepBytes);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, mode);
    if (!f) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return f;
}

// Whether `path` is a link.
bool IsLink(const std::string& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The file a write of `path` replaces (or appends to), with its folder fixed;
// empty with errno set when it may not be written. `own` tells whether it is a
// name of the project's own (see ProjectsOwnName).
std::string WriteTarget(std::string_view path, bool append, bool* own = nullptr) {
    std::string target = ResolveForWrite(path);
    // The file is put in place when the stream closes: fix its folder now, as the
    // current folder may change before then.
    if (!target.empty() && target[0] != '/') target = CurrentFolder() + target;
    const bool projects = !target.empty() && ProjectsOwnName(target);
    if (own) *own = projects;
    // A link of the project's own is replaced by the file written, never
    // followed out of the folder: the file it points to keeps its bytes.
    if (projects && IsLink(target)) return RefuseReadOnlyFolder(target) ? std::string() : target;
    // Elsewhere a link stays a link: the file it points to is the one replaced.
    target = FollowLinks(target);
    if (target.empty()) return {};
    if (RefuseFolder(target) || (!append && RefuseReadOnly(target))) return {};
    // A new name in the folder: the temporary file, or the file appended to.
    if (!IsDevice(target) && (!append || !FileExists(target)) && RefuseReadOnlyFolder(target)) return {};
    return target;
}

// ---- update modes: the file itself, read and written in place --------------
//
// The stream's writes go straight to the file; one that fails (a full disk) is
// noted for the watches of its path at once, as the writer may go on reading.

// The buffer of a stream worked in place. The library's work files are read
// back in blocks of tens to hundreds of kilobytes after a seek, through reads
// of the buffer's size: the C library's 8 kB made some 25,000 reads of the
// disk for a large grid's run. A larger buffer reads past the end of each
// block a little more for nothing; this size keeps that small.
constexpr std::size_t kInPlaceBufferBytes = 64u << 10;

struct InPlaceCookie {
    std::unique_ptr<char[]> buffer;  // the stream's; it outlives every use the stream makes of it
    int fd = -1;
    std::string requested;  // the path the writer gave, made absolute
    std::string path;
    long long written = 0;
    long long failAfter = -1;
    int failError = EIO;
    int error = 0;  // the first failure's
};

void FailInPlace(InPlaceCookie* c, int error) {
    if (c->error == 0) {
        c->error = error ? error : EIO;
        NoteFailedWrite(c->requested, c->path, c->error);
    }
    errno = c->error;
}

ssize_t ReadInPlace(void* cookie, char* buf, size_t size) {
    auto* c = static_cast<InPlaceCookie*>(cookie);
    ssize_t n;
    do n = ::read(c->fd, buf, size);
    while (n < 0 && errno == EINTR);
    return n;
}

// As WriteStream: a failed write answers 0, never -1.
ssize_t WriteInPlace(void* cookie, const char* buf, size_t size) {
    auto* c = static_cast<InPlaceCookie*>(cookie);
    std::size_t room = size;
    if (c->failAfter >= 0 && c->written + static_cast<long long>(room) > c->failAfter)
        room = static_cast<std::size_t>(std::max(0LL, c->failAfter - c->written));
    for (std::size_t done = 0; done < room;) {
        const ssize_t n = ::write(c->fd, buf + done, room - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            FailInPlace(c, n < 0 ? errno : ENOSPC);
            return 0;
        }
        done += static_cast<std::size_t>(n);
        c->written += n;
    }
    if (room < size) {
        FailInPlace(c, c->failError);
        return 0;
    }
    return static_cast<ssize_t>(size);
}

int SeekInPlace(void* cookie, off64_t* offset, int whence) {
    auto* c = static_cast<InPlaceCookie*>(cookie);
    const off64_t at = ::lseek64(c->fd, *offset, whence);
    if (at < 0) return -1;
    *offset = at;
    return 0;
}

int CloseInPlace(void* cookie) {
    std::unique_ptr<InPlaceCookie> c(static_cast<InPlaceCookie*>(cookie));
    const bool sync = t_commitOnClose && t_syncOnCommit;
    t_commitOnClose = false;
    if (sync && c->error == 0 && ::fsync(c->fd) != 0) FailInPlace(c.get(), errno);
    if (::close(c->fd) != 0 && errno != EINTR) FailInPlace(c.get(), errno);
    t_closeError = c->error;
    if (c->error == 0) return 0;
    errno = c->error;
    return -1;
}

// A stream on `resolved` in an update mode ("r+", "w+" or "a+", binary).
std::FILE* OpenInPlace(const std::string& resolved, const std::string& requested, const Mode& mode) {
    const int flags = O_RDWR | O_CLOEXEC | (mode.write ? O_CREAT | O_TRUNC : 0) | (mode.append ? O_CREAT | O_APPEND : 0);
    // The stream's memory before its file: memory that runs out (thrown, as
    // for any allocation of the caller's) leaves no descriptor open.
    auto cookie = std::make_unique<InPlaceCookie>();
    cookie->buffer.reset(new char[kInPlaceBufferBytes]);
    cookie->requested = requested;
    cookie->path = resolved;
    // A name of the project's own is written in place as a file of its own.
    const int fd = ProjectsOwnName(Absolute(resolved)) ? OpenOwnInPlace(resolved, flags, !mode.write)
                                                       : ::open(resolved.c_str(), flags, 0666);
    if (fd < 0) {
        // A missing file read in place is no write that failed.
        if (!mode.read || errno != ENOENT) NoteFailedWrite(requested, resolved, errno);
        return nullptr;
    }
    cookie->fd = fd;
    cookie->failAfter = FailsForTesting(resolved) ? g_failAfter.load() : -1;
    cookie->failError = g_failError.load();
    const cookie_io_functions_t io{ReadInPlace, WriteInPlace, SeekInPlace, CloseInPlace};
    std::FILE* f = ::fopencookie(cookie.get(), mode.append ? "a+" : mode.write ? "w+" : "r+", io);
    if (!f) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    ::setvbuf(f, cookie->buffer.get(), _IOFBF, kInPlaceBufferBytes);
    cookie.release();
    return f;
}

}  // namespace

void NoteRefusedWrite(std::string_view path, const std::error_code& why) {
    if (!path.empty()) NoteFailedWrite(Absolute(path), {}, why.value());
}

WriteResult MayReplace(std::string_view path) {
    if (path.empty()) return WriteResult::Failed(EINVAL);
    return WriteTarget(path, false).empty() ? WriteResult::Failed(errno) : WriteResult();
}

WriteResult TryReplace(std::string_view path) {
    if (path.empty()) return WriteResult::Failed(EINVAL);
    const std::string target = WriteTarget(path, false);
    if (target.empty()) return WriteResult::Failed(errno);
    if (IsDevice(target)) return {};
    std::string tempPath;
    bool unnamed = false;
    std::FILE* raw = OpenTemp(target, tempPath, unnamed);
    if (!raw) return WriteResult::Failed(errno);
    // A block, as the smallest file takes on the disk.
    const std::string block(4096, ' ');
    int error = 0;
    const long long failAfter = g_failAfter.load();
    if (failAfter >= 0 && failAfter < static_cast<long long>(block.size()) && FailsForTesting(target))
        error = g_failError.load();
    else if (std::fwrite(block.data(), 1, block.size(), raw) != block.size() || std::fflush(raw) != 0)
        error = errno ? errno : EIO;
    std::fclose(raw);
    if (!tempPath.empty()) ::unlink(tempPath.c_str());
    return error ? WriteResult::Failed(error) : WriteResult();
}

std::FILE* OpenFile(std::string_view path, const char* modeText) {
    Mode mode;
    if (path.empty() || !ParseMode(modeText, mode)) {
        errno = EINVAL;
        return nullptr;
    }
    if (mode.read && !mode.plus) {
        std::string resolved = ResolveExisting(path);
        if (resolved.empty()) {
            errno = ENOENT;
            return nullptr;
        }
        if (RefuseFolder(resolved)) return nullptr;
        // Opened without waiting, and only a file is read: a pipe or a device
        // under a name the program reads (a folder unpacked from an archive)
        // would hold it for ever.
        const int fd = ::open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return nullptr;
        struct stat st{};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            errno = EINVAL;
            return nullptr;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        std::FILE* raw = ::fdopen(fd, "rb");
        if (!raw) {
            const int error = errno;
            ::close(fd);
            errno = error;
        }
        if (!raw || mode.binary) return raw;
        auto cookie = std::make_unique<ReadCookie>();
        cookie->raw = raw;
        cookie_io_functions_t io{ReadText, nullptr, SeekText, CloseRead};
        std::FILE* f = ::fopencookie(cookie.get(), "r", io);
        if (!f) {
            std::fclose(raw);
            return nullptr;
        }
        cookie.release();
        return f;
    }
    if (MemoryFiles::current && (mode.write || mode.append || mode.plus)) {
        MemoryFiles::Opened();
        // Only a whole file is kept in memory.
        if (mode.append || (mode.plus && (mode.binary || !mode.write))) {
            errno = EPERM;
            return nullptr;
        }
    }
    if (mode.plus && (mode.binary || !mode.write)) {
        // Update modes other than "w+" text are used for binary files only; they
        // work in place.
        std::string resolved = mode.read ? ResolveExisting(path) : ResolveForWrite(path);
        if (resolved.empty()) {
            errno = ENOENT;
            return nullptr;
        }
        return OpenInPlace(resolved, g_watchCount.load() ? Absolute(path) : std::string(), mode);
    }
    const bool toMemory = MemoryFiles::current != nullptr;
    const std::string requested = g_watchCount.load() && !toMemory ? Absolute(path) : std::string();
    bool own = false;
    std::string target = toMemory ? std::string(path) : WriteTarget(path, mode.append, &own);
    if (target.empty()) {
        NoteFailedWrite(requested, {}, errno);
        return nullptr;
    }
    const bool device = !toMemory && !(own && IsLink(target)) && IsDevice(target);
    auto cookie = std::make_unique<WriteCookie>();
    cookie->requested = requested;
    cookie->device = device;
    cookie->transcode = !mode.binary;
    cookie->inMemory = (cookie->transcode && !mode.append) || toMemory;
    cookie->finalPath = target;
    cookie->failAfter = FailsForTesting(target) ? g_failAfter.load() : -1;
    cookie->failError = g_failError.load();
    if (toMemory) {
        cookie->toMemory = true;  // no stream of the C library below
        cookie->memory = MemoryFiles::current;
    } else if (mode.append && own) {
        cookie->raw = OpenOwnStream(target, O_WRONLY | O_CREAT | O_APPEND, "ab", true);
    } else if (mode.append || device) {
        cookie->raw = std::fopen(target.c_str(), mode.append ? "ab" : "wb");
    } else {
        cookie->raw = OpenTemp(target, cookie->tempPath, cookie->unnamed);
    }
    if (!cookie->raw && !toMemory) {
        NoteFailedWrite(requested, target, errno);
        return nullptr;
    }
    cookie_io_functions_t io{mode.plus ? ReadMemory : nullptr, WriteStream, mode.append ? nullptr : SeekWrite,
                             CloseWrite};
    // Listed before the stream is made: once made, nothing may throw and
    // leave it open.
    if (cookie->inMemory) {
        try {
            const std::lock_guard hold(g_inMemoryLock);
            g_inMemory.emplace_back(nullptr, cookie.get());
        } catch (...) {
            if (cookie->raw) std::fclose(cookie->raw);
            if (!cookie->tempPath.empty()) ::unlink(cookie->tempPath.c_str());
            throw;
        }
    }
    std::FILE* f = ::fopencookie(cookie.get(), mode.plus ? "w+" : "w", io);
    {
        const std::lock_guard hold(g_inMemoryLock);
        for (auto& [open, c] : g_inMemory)
            if (c == cookie.get()) open = f;
        if (!f) std::erase_if(g_inMemory, [&](const auto& open) { return open.second == cookie.get(); });
    }
    if (!f) {
        if (cookie->raw) std::fclose(cookie->raw);
        if (!cookie->tempPath.empty()) ::unlink(cookie->tempPath.c_str());
        return nullptr;
    }
    cookie.release();
    return f;
}

void ReserveText(std::FILE* f, std::size_t more) {
    if (!f || std::fflush(f) != 0) return;
    const std::lock_guard hold(g_inMemoryLock);
    for (const auto& [open, c] : g_inMemory)
        if (open == f) {
            const std::size_t end = std::max(c->text.size(), c->pos);
            try {
                if (more <= c->text.max_size() - end) c->text.reserve(end + more);
            } catch (const std::bad_alloc&) {
                // The text grows as it would have without the room.
            }
            return;
        }
}

bool ReadFileBytes(std::string_view path, std::string& bytes, std::size_t maxBytes) {
    bytes.clear();
    std::string resolved = ResolveExisting(path);
    if (resolved.empty()) return false;
    // Opened without waiting, so a pipe nobody writes to does not hold the program.
    int fd = ::open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return false;
    }
    if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        ::close(fd);
        errno = EFBIG;
        return false;
    }
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return false;
    }
    // One allocation for the whole file.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    std::size_t got;
    bool ok = true;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // A file that grows while it is read is held to the limit too.
        if (got > maxBytes - bytes.size()) {
            ok = false;
            break;
        }
        bytes.append(buf, got);
    }
    int error = ok ? 0 : EFBIG;
    if (ok && std::ferror(f)) {
        ok = false;
        error = errno;
    }
    std::fclose(f);
    if (!ok) {
        bytes.clear();
        errno = error;
    }
    return ok;
}

namespace {

int Commit(std::FILE* f, bool sync) {
    if (!f) {
        errno = EBADF;
        return EOF;
    }
    bool ok = std::fflush(f) == 0 && !std::ferror(f);
    int error = ok ? 0 : errno;
    // Streams of the C library (the update modes) have a descriptor; ours have none.
    int fd = ::fileno(f);
    if (ok && sync && fd >= 0 && ::fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    t_commitOnClose = ok;
    t_syncOnCommit = sync;
    t_closeError = 0;
    int rc = std::fclose(f);
    t_commitOnClose = false;
    t_syncOnCommit = true;
    if (ok && rc == 0) return 0;
    // The stream's own record of its first failure says most.
    errno = t_closeError ? t_closeError : (error ? error : EIO);
    return EOF;
}

}  // namespace

int CommitFile(std::FILE* f) { return Commit(f, t_commitsAsWorkFiles == 0); }

int CommitWorkFile(std::FILE* f) { return Commit(f, false); }

WriteResult CommitFileResult(std::FILE* f) { return CommitFile(f) == 0 ? WriteResult() : WriteResult::Failed(errno); }

CommitsAsWorkFiles::CommitsAsWorkFiles() { ++t_commitsAsWorkFiles; }

CommitsAsWorkFiles::~CommitsAsWorkFiles() { --t_commitsAsWorkFiles; }

std::FILE* OpenFile(std::string_view path, const char* mode, std::error_code& why) {
    std::FILE* f = OpenFile(path, mode);
    why = f ? std::error_code() : std::error_code(errno ? errno : EIO, std::generic_category());
    return f;
}

int RemoveStaleTemporaryFiles(std::string_view folder) { return RemoveStaleTemporaryFiles(folder, 0); }

int RemoveStaleTemporaryFiles(std::string_view folder, long long minAgeSeconds) {
    const std::time_t now = std::time(nullptr);
    const std::string dir = folder.empty() ? std::string(".") : std::string(folder);
    std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(dir.c_str()), ::closedir);
    if (!listing) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(listing.get())) {
        // ".NAME.kvtmp-XXXXXX": a dot, a name, the mark and six characters.
        const std::string_view name = entry->d_name;
        const std::size_t mark = name.rfind(kTempNameMark);
        if (name.size() < 2 || name[0] != '.' || mark == std::string_view::npos || mark < 2 ||
            name.size() != mark + kTempNameMark.size() + 6)
            continue;
        struct stat st;
        if (::fstatat(::dirfd(listing.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (minAgeSeconds > 0 && now - st.st_mtime < minAgeSeconds) continue;
        if (::unlinkat(::dirfd(listing.get()), entry->d_name, 0) == 0) ++removed;
    }
    return removed;
}

WriteFailureForTesting::WriteFailureForTesting(long long afterBytes, int error, std::string namePart) {
    g_failNamePart = std::move(namePart);
    g_failError = error;
    g_failAfter = afterBytes;
}

WriteFailureForTesting::~WriteFailureForTesting() {
    g_failAfter = -1;
    g_failNamePart.clear();
}


WatchedFiles::WatchedFiles(const std::vector<std::string>& paths) : state_(std::make_unique<State>()) {
    for (const std::string& path : paths) {
        state_->keys.push_back(WatchKey(path));
        const std::string folder = FolderOf(state_->keys.back());
        if (std::find(state_->folders.begin(), state_->folders.end(), folder) == state_->folders.end())
            state_->folders.push_back(folder);
    }
    const std::lock_guard hold(g_watchLock);
    g_watches.push_back(state_.get());
    ++g_watchCount;
}

WatchedFiles::~WatchedFiles() {
    const std::lock_guard hold(g_watchLock);
    g_watches.erase(std::find(g_watches.begin(), g_watches.end(), state_.get()));
    --g_watchCount;
}

void WatchedFiles::Refused(std::string_view path, const std::error_code& why) {
    const std::lock_guard hold(g_watchLock);
    const std::string key = WatchKey(path);
    for (const Failure& f : state_->failures)
        if (WatchKey(f.path) == key) return;
    state_->failures.push_back({Absolute(path), why});
}

std::vector<WatchedFiles::Failure> WatchedFiles::Failures() const {
    const std::lock_guard hold(g_watchLock);
    return state_->failures;
}

FileStepsForTesting::FileStepsForTesting(std::function<void(const std::string&)> step) { g_fileStep = std::move(step); }

FileStepsForTesting::~FileStepsForTesting() { g_fileStep = nullptr; }

void MarkFileStep(const std::string& path) {
    if (g_fileStep) g_fileStep(path);
}

namespace {
std::mutex g_beingMadeMutex;
std::condition_variable g_noneBeingMade;
int g_beingMade = 0;
}  // namespace

FilesBeingMade::FilesBeingMade() {
    const std::lock_guard lock(g_beingMadeMutex);
    ++g_beingMade;
}

FilesBeingMade::~FilesBeingMade() {
    {
        const std::lock_guard lock(g_beingMadeMutex);
        --g_beingMade;
    }
    g_noneBeingMade.notify_all();
}

void WaitForFilesBeingMade() {
    std::unique_lock lock(g_beingMadeMutex);
    g_noneBeingMade.wait(lock, [] { return g_beingMade == 0; });
}

bool FilesAreBeingMade() {
    const std::lock_guard lock(g_beingMadeMutex);
    return g_beingMade > 0;
}

void OnFilePlaced(std::function<void(const std::string& path, LargeText* text)> placed) {
    const std::lock_guard<std::mutex> hold(g_placedLock);
    g_anyPlaced = placed != nullptr;
    g_placed = std::move(placed);
    if (!g_placed) {
        g_anyCommitting = false;
        g_committing = nullptr;
    }
}

void OnFileCommitting(std::function<void(const std::string& path, std::shared_ptr<const LargeText> text)> committing) {
    const std::lock_guard<std::mutex> hold(g_placedLock);
    g_anyCommitting = committing != nullptr;
    g_committing = std::move(committing);
}

NoProcForTesting::NoProcForTesting() { g_procFd = "/nonexistent/proc/self/fd/"; }

NoProcForTesting::~NoProcForTesting() { g_procFd = kProcFd; }

namespace {

WriteResult WriteWhole(std::string_view path, const std::vector<std::string_view>& pieces, int (*commit)(std::FILE*)) {
    std::FILE* f = OpenFile(path, "wb");
    if (!f) return WriteResult::Failed(errno);
    for (std::string_view bytes : pieces)
        if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
            int error = errno;
            std::fclose(f);
            errno = error;
            return WriteResult::Failed(error);
        }
    return commit(f) == 0 ? WriteResult() : WriteResult::Failed(errno);
}

}  // namespace

WriteResult WriteFileAtomically(std::string_view path, std::string_view bytes) {
    return WriteWhole(path, {bytes}, CommitFile);
}

WriteResult WriteFileAtomically(std::string_view path, const std::vector<std::string_view>& pieces) {
    return WriteWhole(path, pieces, CommitFile);
}

WriteResult WriteWorkFile(std::string_view path, std::string_view bytes) {
    return WriteWhole(path, {bytes}, CommitWorkFile);
}

ScratchFile::ScratchFile(std::string_view folder) {
    std::string dir(folder.empty() ? std::string_view(".") : folder);
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        // A file system without unnamed files: a named one, unlinked at once.
        std::string name = dir + (dir.back() == '/' ? "" : "/") + ".kvscratchXXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0) ::unlink(name.c_str());
    }
    if (fd < 0) return;
    f_ = ::fdopen(fd, "w+b");
    if (!f_) ::close(fd);
}

ScratchFile::~ScratchFile() {
    if (f_) std::fclose(f_);
}

bool ScratchFile::Write(std::string_view bytes) {
    return f_ && std::fwrite(bytes.data(), 1, bytes.size(), f_) == bytes.size();
}

bool ScratchFile::CopyTo(const std::function<bool(std::string_view)>& out) {
    if (!f_ || !out || std::fflush(f_) != 0 || std::fseek(f_, 0, SEEK_SET) != 0) return false;
    std::string buffer(std::size_t{1} << 20, '\0');
    bool ok = true;
    while (ok) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), f_);
        if (n == 0) break;
        ok = out(std::string_view(buffer.data(), n));
    }
    ok = ok && !std::ferror(f_);
    std::fseek(f_, 0, SEEK_END);  // later writes append
    return ok;
}

namespace {

// The bytes of a text file with its CR LF line ends made LF.
bool ReadTextBytes(std::string_view path, std::string& raw) {
    if (!ReadFileBytes(path, raw)) return false;
    // CR LF becomes LF in place, a stretch between CRs at a time.
    std::size_t kept = 0;
    for (std::size_t from = 0; from < raw.size();) {
        std::size_t cr = raw.find('\r', from);
        if (cr == std::string::npos) cr = raw.size();
        if (kept != from) std::memmove(raw.data() + kept, raw.data() + from, cr - from);
        kept += cr - from;
        if (cr < raw.size() && !(cr + 1 < raw.size() && raw[cr + 1] == '\n')) raw[kept++] = '\r';
        from = cr + 1;
    }
    raw.resize(kept);
    return true;
}

}  // namespace

bool ReadTextFile(std::string_view path, std::string& utf8, std::size_t* replaced) {
    std::string raw;
    if (!ReadTextBytes(path, raw)) return false;
    utf8 = GbkToUtf8Lossy(raw, replaced);
    return true;
}

bool ReadTextFileRuns(std::string_view path, std::vector<std::string>& runs) {
    std::string raw;
    if (!ReadTextBytes(path, raw)) return false;
    runs = GbkToUtf8LossyRuns(raw);
    return true;
}

WriteResult WriteTextFile(std::string_view path, std::string_view utf8) {
    return WriteFileAtomically(path, Utf8ToGbkLossy(utf8));
}

}  // namespace kv::platform
