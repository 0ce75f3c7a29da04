/*
 * Shows a load tool's answer in the result box: ShowAnswer writes the text through WriteMessageBox
 * and passes the outcome to ShowMessageBox, which loads that file into the box or empties the box
 * and reports the failed write.
 */
#include "loads/ui/answerbox.h"

#include "base/write_error.h"
#include "loads/loadtable.h"
#include "platform/paths.h"
#include "widgets/ui/loadtext.h"

#include <cerrno>
#include <QPlainTextEdit>

bool ShowAnswer(QPlainTextEdit* result, const std::string& text) {
    return ShowMessageBox(result, WriteMessageBox(text));
}

bool ShowMessageBox(QPlainTextEdit* result, bool written) {
    // Read before LoadTextToEdit or clear can run, since either call may overwrite errno.
    const int error = errno;  // why the answer was not written
    if (written) {
        LoadTextToEdit(result, kMessageBoxFile);
        return true;
    }
    result->clear();
    kv::TellFailedWrite(kv::FailedWrite::Write, kv::platform::CurrentFolder() + kMessageBoxFile,
                        kv::platform::ReasonOf(error), "查表结果不能显示。");
    return false;
}
