#include "platform/failure.h"

#include <cerrno>
#include <cstring>

namespace kv::platform {

namespace {

// The reasons an engineer meets when a save fails, in the program's language.
const char* OwnWords(int error) {
    switch (error) {
    case ENOSPC: return "磁盘已满";
    case EDQUOT: return "磁盘配额已用完";
    case EROFS: return "磁盘只读";
    case EACCES:
    case EPERM: return "文件夹或文件只读, 没有写入权限";
    case ENOENT: return "文件夹不存在";
    case ENOTDIR: return "路径中有一段不是文件夹";
    case EISDIR: return "同名的是文件夹";
    // The writers' answer for a pipe, a device or a socket under the name; a
    // disk also gives it for a name it cannot hold (a ':' on a memory stick).
    case EINVAL: return "文件名无效, 或同名的不是普通文件";
    case ENAMETOOLONG: return "文件名太长";
    case EFBIG: return "文件太大";
    case EIO: return "磁盘读写错误";
    case EMFILE:
    case ENFILE: return "打开的文件太多";
    case EBUSY:
    case ETXTBSY: return "文件正被使用";
    case ELOOP: return "链接成环";
    case ENOMEM: return "内存不足";
    case ESTALE: return "保存用的临时文件在写完之前被删除了, 可能是另一个程序删除的";
    default: return nullptr;
    }
}

}  // namespace

std::string FailureReason(int error) {
    if (error == 0) return "原因 : 不明";
    // The description, not the message of the user's language: ours comes first.
    const char* system = ::strerrordesc_np(error);
    const char* own = OwnWords(error);
    std::string text = "原因 : ";
    if (own) text += own;
    if (system && *system) {
        if (own) text += " (";
        text += system;
        if (own) text += ")";
    } else if (!own) {
        text += "错误 " + std::to_string(error);
    }
    return text;
}

std::string WithReason(std::string_view message, int error) {
    std::string text(message);
    text += "\n";
    text += FailureReason(error);
    return text;
}

std::string FailureReason(const std::error_code& why) {
    // Only the system's numbers have our words; any other category keeps its own.
    if (!why || why.category() == std::generic_category() || why.category() == std::system_category())
        return FailureReason(why.value());
    return "原因 : " + why.message();
}

std::string WithReason(std::string_view message, const std::error_code& why) {
    std::string text(message);
    text += "\n";
    text += FailureReason(why);
    return text;
}

std::string FailedWriteText(FailedWrite what, std::string_view path, const std::error_code& why,
                            std::string_view consequence) {
    std::string text = what == FailedWrite::Save ? "不能保存文件 : " : "不能写入文件 : ";
    text += path;
    if (!consequence.empty()) {
        text += "\n";
        text += consequence;
    }
    return WithReason(text, why);
}

}  // namespace kv::platform
