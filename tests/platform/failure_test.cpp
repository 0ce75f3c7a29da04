/*
 * Checks that FailureReason turns an errno value into a "原因 : " line: its own wording with the
 * system's text in parentheses, the system's text alone for errors it has no wording for, and
 * fixed fallbacks for zero and unknown codes. WithReason puts that line after the message,
 * separated by a newline.
 */
#include "platform/failure.h"

#include <cerrno>
#include <gtest/gtest.h>

using namespace kv::platform;

namespace {

TEST(FailureReason, NamesTheReasonInOurWordsAndTheSystemsAfterThem) {
    struct Case {
        int error;
        const char* expected;
    };
    const Case cases[] = {
        {ENOSPC, "原因 : 磁盘已满 (No space left on device)"},
        {EACCES, "原因 : 文件夹或文件只读, 没有写入权限 (Permission denied)"},
        {EROFS, "原因 : 磁盘只读 (Read-only file system)"},
        {ENOENT, "原因 : 文件夹不存在 (No such file or directory)"},
        {EINVAL, "原因 : 文件名无效, 或同名的不是普通文件 (Invalid argument)"},
        // An error we have no words of our own for keeps the system's.
        {EXDEV, "原因 : Invalid cross-device link"},
        {0, "原因 : 不明"},
        {99999, "原因 : 错误 99999"},
    };
    for (const Case& c : cases) {
        // Tags any failure with the errno value, so the failing row of the table can be told
        // apart.
        SCOPED_TRACE(c.error);
        EXPECT_EQ(FailureReason(c.error), c.expected);
    }
}

TEST(FailureReason, AMessageKeepsItsTextAndGetsTheReasonOnItsOwnLine) {
    EXPECT_EQ(WithReason("不能保存文件 : /p/Kavlund.PRJ", ENOSPC),
              "不能保存文件 : /p/Kavlund.PRJ\n原因 : 磁盘已满 (No space left on device)");
}

}  // namespace
