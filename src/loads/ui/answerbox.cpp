#include "loads/ui/answerbox.h"

#include "loads/loadtable.h"
#include "platform/failure.h"
#include "platform/services.h"
#include "widgets/ui/loadtext.h"

#include <cerrno>
#include <QPlainTextEdit>

#include <filesystem>

bool ShowAnswer(QPlainTextEdit* result, const std::string& text) {
    return ShowMessageBox(result, WriteMessageBox(text));
}

bool ShowMessageBox(QPlainTextEdit* result, bool written) {
    const int error = errno;  // why the answer was not written
    if (written) {
        LoadTextToEdit(result, kMessageBoxFile);
        return true;
    }
    result->clear();
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::current_path(ec);
    kv::MessageBox(kv::platform::WithReason("不能写入文件 : " + (folder / kMessageBoxFile).string() + "\n查表结果不能显示。", error),
                   kv::MB_OK | kv::MB_ICONWARNING);
    return false;
}
