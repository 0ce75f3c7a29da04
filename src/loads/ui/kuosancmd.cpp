#include "loads/ui/kuosancmd.h"

#include "base/error.h"
#include "base/globals.h"
#include "base/itemrun.h"
#include "base/toolfile.h"
#include "base/write_error.h"
#include "loads/kuosan.h"
#include "platform/failure.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "report/ui/rtfwriter.h"
#include "views/dialogs/calcroad.h"
#include "views/dialogs/jiantu.h"
#include "views/dialogs/onefielddlgs.h"
#include "views/dialogs/shellservices.h"

#include <cerrno>
#include <vector>
#include <QDialog>

bool OnKuoSan(QWidget* parent, KuoSanItem& item) {
    CKuoSanData& data = G_KuoSanData;
    CJsBaseData none;
    ShowJianTu(&none);  // the chooser belongs to the diagrams shown before
    // The run shows its report in place of the one shown: an edit there is
    // asked about before anything starts.
    if (!kv::shell::ReportMayBeReplaced()) return false;
    const kv::UserAction action;
    JS_ERROR_CODE = 0;

    data.m_strName = item.title;
    data.SetFileName(item.stem);
    const std::string path = G_strWorkPath + item.stem + ".dat";
    if (item.newItem) {
        CDlgJssTitle title(parent);
        title.m_strTitle = item.title;
        if (title.exec() == QDialog::Accepted) {
            item.title = title.m_strTitle;
            data.m_strName = item.title;
        }
    } else if (kv::platform::FileExists(path) && !data.LoadData(path.c_str())) {
        // Its faults are told; the file stays as it is for the user to mend.
        return false;
    }

    // The item's data file, report and sketch change together or not at all:
    // a run that could not write one of them keeps the three of the run before.
    const std::string report = G_strWorkPath + data.GetRtfFileName(0);
    const std::string sketch = G_strWorkPath + data.GetDxfFileName(0);
    kv::report::ui::FinishRtfWriteBehind();
    kv::item::RunRecord record(G_strWorkPath, item.stem,
                               {item.stem + ".dat", data.GetRtfFileName(0), data.GetDxfFileName(0)});
    if (record.Failure()) {
        kv::TellFailedWrite(kv::FailedWrite::Write, record.FailedPath(), record.Failure(), "计算没有进行。");
        return false;
    }

    const std::string tool = kv::tools::ToolPath(CKuoSanData::kToolKey, CKuoSanData::kBuiltInTool);
    const kv::tools::ToolFileStamp exchange(kv::tools::kExchangeFile);
    if (!kv::platform::RunOutsideProgram("消波系统程序", tool, {}, "")) {
        tell_error(kv::err::kFailure, "消波系统程序运行错误！");
        return false;
    }

    // The sizes first, so that the item file, the report and the sketch agree. An
    // exchange file the program left as it was holds an earlier answer: not taken.
    data.SetFileName(item.stem);
    const bool answered = exchange.Changed() && data.ReadSizes();
    if (!answered)
        tell_error(kv::err::kWarning, "消波系统程序没有写出消波室尺寸 ([" + std::string(CKuoSanData::kExchangeSection) + "], " +
                                          kv::tools::ReadPath(kv::tools::kExchangeFile) +
                                          "), 数据文件和简图仍是原有的尺寸。");
    std::vector<kv::platform::WatchedFiles::Failure> unwritten;
    if (const auto saved = SaveDataWithReason(data, path); !saved) unwritten.push_back({path, saved.Reason()});
    if (!data.WriteReport()) unwritten.push_back({report, kv::platform::ReasonOf(errno)});
    if (!data.DrawPlan()) unwritten.push_back({sketch, kv::platform::ReasonOf(errno)});
    if (unwritten.empty() && (!record.Active() || record.Commit())) {
        kv::shell::ReadReport(report);
        ShowDiagramFile(sketch);
        return true;
    }
    // The item's files are back before anything is told: a program ended at
    // the box leaves nothing of the run. Every file that failed is named once.
    record.Undo();
    ShowItemFiles(report, sketch);
    kv::item::TellUnwritten(record, unwritten);
    return false;
}
