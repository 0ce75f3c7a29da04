/*
 * Routes coded messages. tell_error first puts a line into the innermost HeldLines buffer on this
 * thread if one is open. Otherwise it records a run-stopping code in JS_ERROR_CODE and hands the
 * line to the installed sink, or, with no sink, keeps it in a bounded list that RecentLines
 * returns. tell_lines hands a whole run of lines to the run sink when one came with the current
 * sink, and otherwise splits the run into single lines for tell_error. UserAction frames stack
 * under one mutex, so a failed write told during an action shows a box at most once, and later
 * failures in that action go to the channel as warnings.
 */
#include "base/error.h"
#include "base/errorruns.h"
#include "base/heldlines.h"

#include "base/textio.h"
#include "base/write_error.h"
#include "platform/failure.h"
#include "platform/paths.h"

#include "platform/services.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <mutex>
#include <vector>

// Set only when a code that StopsRun accepts is told unheld, or to kDataError by CommitRunLines;
// nothing in this file clears it.
int JS_ERROR_CODE = 0;
int JS_OpenFileNum = 0;

namespace kv::err {
namespace {
// On reaching this many lines, the oldest half is erased in one go, so the cost of shifting the
// vector is paid once per 2000 lines rather than on every line.
constexpr std::size_t kKeptLines = 4000;

std::vector<Line>& Kept() {
    static std::vector<Line> lines;
    return lines;
}

// The buffer of the innermost HeldLines on this thread, or null. Each HeldLines saves the previous
// pointer and restores it in its destructor, so they must end in the reverse order of their
// creation.
thread_local std::vector<Line>* t_held = nullptr;

Sink& CurrentSink() {
    static Sink sink;
    return sink;
}

// The runs' sink that came with the current sink, if one did.
RunSink& CurrentRunSink() {
    static RunSink sink;
    return sink;
}
}  // namespace

bool StopsRun(int code) { return code == 201 || code == 301 || code == 310 || code == 399; }

Sink SetSink(Sink sink) { return SetSink(std::move(sink), nullptr); }

// Only the replaced line sink is returned; the replaced run sink is dropped. A later SetSink(old)
// therefore leaves no run sink, and runs are then split into single lines.
Sink SetSink(Sink sink, RunSink run) {
    Sink old = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    CurrentRunSink() = std::move(run);
    return old;
}

HeldLines::HeldLines() : outer_(t_held) { t_held = &lines_; }
HeldLines::~HeldLines() { t_held = outer_; }

const std::vector<Line>& RecentLines() { return Kept(); }
void ClearRecentLines() { Kept().clear(); }

void KeepLine(int code, const std::string& text) {
    auto& kept = Kept();
    // A clear-window code empties the kept lines first, and then is kept itself as the first line.
    if (code == kClearWindow) kept.clear();
    if (kept.size() >= kKeptLines) kept.erase(kept.begin(), kept.begin() + kKeptLines / 2);
    kept.push_back({code, text});
}

}  // namespace kv::err

void tell_error(int code, const std::string& text) {
    // A held line does not set JS_ERROR_CODE and reaches no sink here.
    if (kv::err::t_held) {
        kv::err::t_held->push_back({code, text});
        return;
    }
    if (kv::err::StopsRun(code)) JS_ERROR_CODE = code;
    auto& sink = kv::err::CurrentSink();
    if (sink) {
        sink(code, text);
        return;
    }
    kv::err::KeepLine(code, text);
}

void tell_lines(int code, std::string_view lines, const std::shared_ptr<const void>& keep) {
    if (lines.empty()) return;
    auto& run = kv::err::CurrentRunSink();
    // A run goes whole only when nothing is held on this thread and both sinks are set. Otherwise
    // it is split, so held buffers and sinks without run support still get single lines.
    if (!kv::err::t_held && run && kv::err::CurrentSink()) {
        if (kv::err::StopsRun(code)) JS_ERROR_CODE = code;
        run(code, lines, keep);
        return;
    }
    std::string line;
    while (!lines.empty()) {
        // Example: "a\n\nb" tells "a", then "", then "b" (the last has no '\n', so find gives npos
        // and the rest is consumed). A trailing "\n" leaves the view empty, so no empty line
        // follows it.
        const std::size_t end = lines.find('\n');
        line.assign(lines.substr(0, end));
        lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
        tell_error(code, line);
    }
}

void tell_error(int code, const char* text) { tell_error(code, std::string(text ? text : "")); }

void tell_error1(int code, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = vformat_text(format, args);
    va_end(args);
    tell_error(code, text);
}

void tell_write_error(int code, const std::string& text) {
    // errno is kept across the call so that formatting or the sink cannot change what the caller
    // reads afterwards.
    const int error = errno;
    tell_error(code, kv::platform::WithReason(text, error));
    errno = error;
}

namespace kv {
namespace {

// Whether each action going on, outermost first, has told a failure in a box.
// Failures may be told on the calculation runner's thread.
std::mutex g_actionsMutex;
std::vector<bool> g_actionsTold;
// What each action going on has told itself: a file two steps of one action
// found unwritten (its writer, and the run that could not keep it) is told once.
std::vector<std::vector<std::string>> g_actionsTexts;

}  // namespace

// depth_ is this action's index. The destructor resizes both stacks back to it, which also drops
// any inner frames still left.
UserAction::UserAction() {
    const std::lock_guard lock(g_actionsMutex);
    depth_ = g_actionsTold.size();
    g_actionsTold.push_back(false);
    g_actionsTexts.emplace_back();
}

UserAction::~UserAction() {
    const std::lock_guard lock(g_actionsMutex);
    g_actionsTold.resize(depth_);
    g_actionsTexts.resize(depth_);
}

namespace {

void Tell(FailedWrite what, const std::string& text) {
    bool box = true;
    {
        const std::lock_guard lock(g_actionsMutex);
        if (!g_actionsTold.empty()) {
            std::vector<std::string>& told = g_actionsTexts.back();
            // The same text told twice within the innermost action is dropped entirely.
            if (std::find(told.begin(), told.end(), text) != told.end()) return;
            told.push_back(text);
            // A box is shown only if the innermost action has not told one yet. After that, every
            // enclosing action is marked as having told one too. With no action open, every
            // failure gets a box.
            box = !g_actionsTold.back();
            g_actionsTold.assign(g_actionsTold.size(), true);
        }
    }
    if (!box) {
        tell_error(err::kWarning, text);
        return;
    }
    MessageBox(text, MB_OK | (what == FailedWrite::Save ? MB_ICONERROR : MB_ICONWARNING));
}

}  // namespace

void TellFailedWrite(FailedWrite what, std::string_view path, const std::error_code& why, std::string_view consequence) {
    Tell(what, platform::FailedWriteText(what, path, why, consequence));
}

void WarnUnwritten(std::string_view path, const std::error_code& why) {
    const int error = errno;
    tell_error(err::kWarning, platform::FailedWriteText(FailedWrite::Write, path, why));
    errno = error;
}

bool CommitRunLines(std::FILE* fp, std::string_view name) {
    if (commit_file(fp) == 0) return true;
    // A failed commit that leaves errno at 0 still gets a reason, EIO.
    const int error = errno ? errno : EIO;
    JS_ERROR_CODE = err::kDataError;
    // A relative name is shown joined to the current folder.
    const std::string shown = name.starts_with('/') ? std::string(name) : platform::CurrentFolder() + std::string(name);
    TellFailedWrite(FailedWrite::Write, shown, platform::ReasonOf(error), "计算没有进行。");
    errno = error;
    return false;
}

void TellFailedWrite(FailedWrite what, const std::vector<FailedFile>& files) {
    std::string text;
    for (const FailedFile& file : files) {
        if (!text.empty()) text += "\n";
        text += platform::FailedWriteText(what, file.path, file.why);
    }
    if (!text.empty()) Tell(what, text);
}

}  // namespace kv
