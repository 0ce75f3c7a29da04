#include "project/ui/projectlock.h"

#include "platform/paths.h"
#include "project/project.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>
#include <memory>

namespace kv::project {
namespace {

struct Held {
    std::string folder;  // canonical, without trailing '/'
    std::unique_ptr<QLockFile> lock;
};

Held& Current() {
    static Held held;
    return held;
}

std::string Canonical(const std::string& folder) {
    const QString path = QString::fromStdString(folder);
    const QString canonical = QDir(path).canonicalPath();
    return (canonical.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : canonical).toStdString();
}

// Who holds `lock`, in words for the user: what the lock file says and what the
// disk knows of it.
std::string HolderText(const std::string& folder, const QLockFile& lock) {
    qint64 pid = 0;
    QString host, program;
    const bool known = lock.getLockInfo(&pid, &host, &program);
    const QFileInfo file(lock.fileName());
    std::string user = file.owner().toStdString();
    if (user.empty() && file.exists()) user = std::to_string(file.ownerId());
    const QDateTime since = file.lastModified();

    auto orUnknown = [](const std::string& s) { return s.empty() ? std::string("不明") : s; };
    std::string text = "工程 " + kv::platform::WithTrailingSlash(folder) + " 已在另一个程序中打开，不能同时再打开。\n";
    text += "用户 : " + orUnknown(user);
    text += "    计算机 : " + orUnknown(known ? host.toStdString() : std::string());
    text += "    进程 : " + (known ? std::to_string(pid) : std::string("不明"));
    if (known && !program.isEmpty()) text += " (" + program.toStdString() + ")";
    if (since.isValid()) text += "\n打开时间 : " + FormatDesignTime(static_cast<std::time_t>(since.toSecsSinceEpoch()));
    text += "\n请在那里关闭这个工程后再打开。若那个程序已不在运行（例如那台计算机死机了），删除文件 " +
            lock.fileName().toStdString() + " 后再打开。";
    return text;
}

}  // namespace

FolderClaim ClaimProjectFolder(const std::string& folder) {
    Held& held = Current();
    const std::string canonical = Canonical(folder);
    if (held.lock && held.folder == canonical) return {FolderClaim::Claimed, {}};

    // Something that is no file under the lock's name (a folder) holds no
    // program's lock: it only keeps one from being made.
    const QFileInfo there(QString::fromStdString(canonical + "/" + kLockFileName));
    if (there.exists() && !there.isFile()) return {FolderClaim::NotLocked, {}, there.isDir() ? EISDIR : EEXIST};

    auto lock = std::make_unique<QLockFile>(QString::fromStdString(canonical + "/" + kLockFileName));
    // The project stays open for hours: only a lock whose program is gone is stale,
    // never one that is merely old.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        held.lock = std::move(lock);
        held.folder = canonical;
        return {FolderClaim::Claimed, {}};
    }
    if (lock->error() == QLockFile::LockFailedError) return {FolderClaim::HeldElsewhere, HolderText(canonical, *lock)};
    return {FolderClaim::NotLocked, {}, lock->error() == QLockFile::PermissionError ? EACCES : EIO};
}

void ReleaseProjectFolder(const std::string& keep) {
    Held& held = Current();
    if (!held.lock || (!keep.empty() && held.folder == Canonical(keep))) return;
    held.lock.reset();  // removes the lock file
    held.folder.clear();
}

bool HoldsProjectFolder(const std::string& folder) {
    const Held& held = Current();
    return held.lock && held.folder == Canonical(folder);
}

}  // namespace kv::project
