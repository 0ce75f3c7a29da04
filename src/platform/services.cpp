/*
 * Holds the default services and the switch between them. Messages go to standard error and answer
 * the default button, file dialogs answer "cancelled", and outside programs are started with
 * posix_spawn and waited for. Each service lives in a function-local slot; the Install functions
 * swap a new one in and hand back the old one. HeldMessages uses that swap to collect messages for
 * its lifetime, and ReadItemFileTellingOnce builds on it to say a reader's messages in one box.
 */
#include "platform/services.h"

#include "platform/paths.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The child gets the parent's whole environment through this.
extern char** environ;

namespace kv::platform {
namespace {

// The answer when nobody presses a button: the low four bits pick the button set and MB_DEFBUTTON2
// picks its second button, e.g. MB_YESNOCANCEL | MB_DEFBUTTON2 (0x103) gives IDNO; an unknown set
// gives IDOK.
int DefaultButton(unsigned type) {
    unsigned buttons = type & MB_BUTTON_MASK;
    bool second = (type & MB_DEFBUTTON2) != 0;
    switch (buttons) {
    case MB_OKCANCEL: return second ? IDCANCEL : IDOK;
    case MB_YESNO: return second ? IDNO : IDYES;
    case MB_YESNOCANCEL: return second ? IDNO : IDYES;
    default: return IDOK;
    }
}

// Does not wait for anyone: prints "[caption] text" and answers at once.
class StderrMessageService : public MessageService {
public:
    int Show(const std::string& text, const std::string& caption, unsigned type) override {
        std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
        return DefaultButton(type);
    }
};

// Every open and save request comes back as cancelled.
class CancellingFileDialogService : public FileDialogService {
public:
    std::optional<std::string> GetOpenFileName(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> GetSaveFileName(const FileDialogRequest&) override { return std::nullopt; }
};

// True when an executable `name` lies in a folder of PATH.
bool InPath(const std::string& name) {
    // Without PATH the search uses "/usr/bin:/bin"; an empty entry, as in "a::b" or a trailing
    // ':', stands for the current folder.
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        std::size_t colon = folders.find(':', start);
        std::string folder = folders.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (folder.empty()) folder = ".";
        if (::access(JoinPath(folder, name).c_str(), X_OK) == 0) return true;
        if (colon == std::string::npos) return false;
        start = colon + 1;
    }
}

class SystemProcessService : public ProcessService {
public:
    // A PrepareLaunch failure leaves `started` false with its reason. argv[0] is the resolved
    // file, and argv points into argvStore's strings, so argvStore must outlive the spawn call.
    ProcessResult RunAndWait(const std::string& program, const std::vector<std::string>& args,
                             const std::string& workFolder) override {
        ProcessResult result;
        Launch launch;
        if (!PrepareLaunch(program, workFolder, launch, result.error)) return result;
        std::vector<std::string> argvStore;
        argvStore.push_back(launch.exe);
        argvStore.insert(argvStore.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : argvStore) argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The folder change happens in the child only, so the caller's current folder stays as it
        // was.
        if (!launch.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, launch.folder.c_str());
        pid_t pid = 0;
        // Only a bare name, which PrepareLaunch has found in PATH, goes through the PATH search of
        // posix_spawnp; every path is already absolute.
        int rc = launch.exe.find('/') == std::string::npos
                     ? posix_spawnp(&pid, launch.exe.c_str(), &actions, nullptr, argv.data(), environ)
                     : posix_spawn(&pid, launch.exe.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // posix_spawn returns its error number instead of setting errno.
        if (rc != 0) {
            result.error = std::string("不能启动 (") + std::strerror(rc) + ")";
            return result;
        }
        result.started = true;
        int status = 0;
        // A signal that interrupts the wait makes it start again rather than lose the child's
        // status.
        while (::waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) {
                result.error = std::string("等待程序结束失败 (") + std::strerror(errno) + ")";
                return result;
            }
        }
        // An exit code is set only for a normal end; a child killed by a signal keeps exitCode -1,
        // with `started` true and the signal named in `error`.
        if (WIFEXITED(status)) {
            result.exitCode = WEXITSTATUS(status);
        } else {
            result.error = "被信号 " + std::to_string(WTERMSIG(status)) + " 终止";
        }
        return result;
    }

    bool OpenDocument(const std::string& path, std::string& error) override {
        std::string resolved = ResolveExisting(path);
        if (resolved.empty()) {
            error = "文件 " + path + " 不存在";
            return false;
        }
        if (!InPath("xdg-open")) {
            error = "没有找到打开文件的程序 xdg-open, 请安装 xdg-utils (Debian: sudo apt-get install xdg-utils)";
            return false;
        }
        // The file is found in any case and a relative result is made absolute from the current
        // folder.
        if (resolved[0] != '/') resolved = CurrentFolder() + resolved;
        // xdg-open may run the viewer itself and wait for it to close; the program
        // goes on at once instead. A shell starts the opener in the background and
        // ends, so the opener is nobody's child to wait for.
        ProcessResult r = RunAndWait("/bin/sh", {"-c", "xdg-open \"$1\" </dev/null >/dev/null 2>&1 &", "sh", resolved}, "");
        // The exit code is the shell's, which ends as soon as the background opener is started, so
        // a failure of xdg-open itself is not seen here.
        if (!r.started || r.exitCode != 0) {
            error = "不能启动 xdg-open : " + r.error;
            return false;
        }
        return true;
    }
};

// Built on first use, so a service is there before anything installs one.
std::unique_ptr<MessageService>& MessageSlot() {
    static std::unique_ptr<MessageService> slot = std::make_unique<StderrMessageService>();
    return slot;
}
std::unique_ptr<FileDialogService>& FileDialogSlot() {
    static std::unique_ptr<FileDialogService> slot = std::make_unique<CancellingFileDialogService>();
    return slot;
}
std::unique_ptr<ProcessService>& ProcessSlot() {
    static std::unique_ptr<ProcessService> slot = std::make_unique<SystemProcessService>();
    return slot;
}

}  // namespace

MessageService& Messages() { return *MessageSlot(); }
FileDialogService& FileDialogs() { return *FileDialogSlot(); }

// Only the first six letters count, without case: "noname2.dat" is a quick-run name, "NONAM" is
// too short. It takes a bare name, so the caller strips the folder first.
bool IsQuickRunName(std::string_view fileName) {
    constexpr std::string_view kQuick = "NONAME";
    if (fileName.size() < kQuick.size()) return false;
    for (std::size_t k = 0; k < kQuick.size(); ++k)
        if (std::toupper(static_cast<unsigned char>(fileName[k])) != kQuick[k]) return false;
    return true;
}

std::optional<std::string> AskSaveFileName(const FileDialogRequest& request, const std::string& quickRunFolder) {
    // Folders are compared by device and inode, so two spellings of one folder match; an empty
    // folder means ".". If either cannot be examined they count as different and the name is
    // taken.
    const auto sameFolder = [](const std::string& a, const std::string& b) {
        struct stat x{}, y{};
        return ::stat(a.empty() ? "." : a.c_str(), &x) == 0 && ::stat(b.empty() ? "." : b.c_str(), &y) == 0 &&
               x.st_dev == y.st_dev && x.st_ino == y.st_ino;
    };
    // Asks again until the user cancels, picks a name that is not NONAME, or picks a folder other
    // than the quick-run one.
    for (;;) {
        std::optional<std::string> path = FileDialogs().GetSaveFileName(request);
        if (!path) return path;
        const std::size_t slash = path->find_last_of('/');
        const std::string folder = slash == std::string::npos ? std::string() : path->substr(0, slash + 1);
        if (!IsQuickRunName(std::string_view(*path).substr(folder.size())) || !sameFolder(folder, quickRunFolder))
            return path;
        MessageBox("以 NONAME 开头的文件名留给单项计算使用，会被下一次计算替换。\n请另取一个文件名。",
                   MB_OK | MB_ICONWARNING);
    }
}
ProcessService& Processes() { return *ProcessSlot(); }

std::unique_ptr<MessageService> InstallMessageService(std::unique_ptr<MessageService> service) {
    std::swap(MessageSlot(), service);
    return service;
}
std::unique_ptr<FileDialogService> InstallFileDialogService(std::unique_ptr<FileDialogService> service) {
    std::swap(FileDialogSlot(), service);
    return service;
}
std::unique_ptr<ProcessService> InstallProcessService(std::unique_ptr<ProcessService> service) {
    std::swap(ProcessSlot(), service);
    return service;
}

std::unique_ptr<ProcessService> MakeSystemProcessService() { return std::make_unique<SystemProcessService>(); }

bool PrepareLaunch(const std::string& program, const std::string& workFolder, Launch& launch, std::string& error) {
    // Cleared first, so a failure leaves no folder or file from an earlier call.
    launch = {};
    std::string resolved = ResolveExisting(program);
    std::string exe = resolved.empty() ? program : resolved;
    // A relative name is the caller's, and the child changes folder before it
    // starts the program; only a bare name not found here is searched in PATH.
    if (!exe.empty() && exe[0] != '/' && (!resolved.empty() || exe.find('/') != std::string::npos))
        exe = CurrentFolder() + exe;
    if (exe.empty() || (exe.find('/') == std::string::npos ? !InPath(exe) : !FileExists(exe))) {
        error = "程序文件不存在";
        return false;
    }
    // A bare name was already checked for execute permission by InPath.
    if (exe.find('/') != std::string::npos && ::access(exe.c_str(), X_OK) != 0) {
        error = "程序文件没有执行权限";
        return false;
    }
    // The folder is matched without case and must be a folder, not a file.
    if (!workFolder.empty()) {
        launch.folder = ResolveExisting(workFolder);
        if (launch.folder.empty() || !DirectoryExists(launch.folder)) {
            error = "文件夹 " + workFolder + " 不存在";
            launch.folder.clear();
            return false;
        }
    }
    launch.exe = exe;
    return true;
}

bool RunOutsideProgram(const std::string& what, const std::string& program, const std::vector<std::string>& args,
                       const std::string& workFolder) {
    ProcessResult run = Processes().RunAndWait(program, args, workFolder);
    std::string text;
    // Checked in this order: not started, ended by a signal (`error` set though started), then a
    // nonzero exit code; one box at most is shown.
    if (!run.started)
        text = what + " " + program + " 不能启动: " + run.error + "。";
    else if (!run.error.empty())
        text = what + " " + program + " 异常结束: " + run.error + "。";
    else if (run.exitCode != 0)
        text = what + " " + program + " 没有正常结束: 返回代码 " + std::to_string(run.exitCode) + "。";
    else
        return true;
    kv::MessageBox(text, MB_OK | MB_ICONERROR);
    return false;
}

HeldMessages::HeldMessages() {
    // The raw pointer is taken before ownership moves into the slot; it stays valid until the
    // destructor installs `shown_` again, which destroys the held service. Nested instances must
    // end in reverse order.
    auto held = std::make_unique<ScriptedMessageService>();
    held_ = held.get();
    shown_ = InstallMessageService(std::move(held));
}

HeldMessages::~HeldMessages() { InstallMessageService(std::move(shown_)); }

std::string HeldMessages::Text() const {
    std::string text;
    // Messages are joined with '\n'; captions and types are left out.
    for (const auto& said : held_->shown()) text += (text.empty() ? "" : "\n") + said.text;
    return text;
}

// Every message is recorded, even one answered from the script.
int ScriptedMessageService::Show(const std::string& text, const std::string& caption, unsigned type) {
    shown_.push_back({text, caption, type});
    if (next_ < answers_.size()) return answers_[next_++];
    return DefaultButton(type);
}

// Open and save share one list of answers, used in call order.
std::optional<std::string> ScriptedFileDialogService::Next(const FileDialogRequest& request) {
    requests_.push_back(request);
    if (next_ < answers_.size()) return answers_[next_++];
    return std::nullopt;
}
std::optional<std::string> ScriptedFileDialogService::GetOpenFileName(const FileDialogRequest& request) {
    return Next(request);
}
std::optional<std::string> ScriptedFileDialogService::GetSaveFileName(const FileDialogRequest& request) {
    return Next(request);
}

// Runs nothing: records the call and returns the same `result` each time.
ProcessResult RecordingProcessService::RunAndWait(const std::string& program, const std::vector<std::string>& args,
                                                  const std::string& workFolder) {
    runs.push_back({program, args, workFolder});
    return result;
}

bool RecordingProcessService::OpenDocument(const std::string& path, std::string& error) {
    opened.push_back(path);
    if (!openSucceeds) error = "没有打开 " + path + " 的程序";
    return openSucceeds;
}

}  // namespace kv::platform

namespace kv {
// The arguments are in a different order from Show's, with the caption last so it can take its
// default.
int MessageBox(const std::string& text, unsigned type, const std::string& caption) {
    return platform::Messages().Show(text, caption, type);
}
void MessageBeep() { platform::Messages().Beep(); }

bool ReadItemFileTellingOnce(const std::function<bool()>& read, const std::string& path, const std::string& leftAlone) {
    std::string told;
    bool done = false;
    {
        platform::HeldMessages held;
        done = read();
        told = held.Text();
    }
    // When the read fails for a missing file, the function still returns true and shows any held
    // messages as a warning.
    if (!done && platform::FileExists(path)) {
        // The box names the file once, in its first line.
        const std::string named = " : " + path;
        // Every " : path" is removed, e.g. "格式错误 : a.dat" becomes "格式错误", since the box's first
        // line already names the file.
        for (std::size_t at = told.find(named); at != std::string::npos; at = told.find(named, at))
            told.erase(at, named.size());
        MessageBox("不能读入文件 : " + path + (told.empty() ? "" : "\n" + told) + "\n文件保持原样, " + leftAlone,
                   MB_OK | MB_ICONERROR);
        return false;
    }
    if (!told.empty()) MessageBox(told, MB_OK | MB_ICONWARNING);
    return true;
}
}  // namespace kv
