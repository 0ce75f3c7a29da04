#include "lining/shelter/ui/chenqicmd.h"


#include "base/write_error.h"
#include <cerrno>
#include <QDialog>

#include "base/globals.h"
#include "lining/shelter/ui/chenqi_result_pages.h"
#include "lining/shelter/ui/dlgchenqi.h"
#include "platform/failure.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "views/dialogs/jiantu.h"
#include "views/dialogs/onefielddlgs.h"
#include "views/dialogs/shellservices.h"
#include "widgets/ui/dlgjisuan.h"

CChenQiData G_ChenQiData;
CChenQiJiSuan G_ChenQiJiSuan;
CChenQiResult G_ChenQiResult;
CTunnelLiningData G_ChenQiLining;

int OnChenQi(QWidget* parent, ChenQiItem& item) {
    CJsBaseData none;
    ShowJianTu(&none);  // the chooser belongs to the diagrams shown before
    // A 计算 in the host shows its report in place of the one shown: an edit
    // there is asked about before the host opens.
    if (!kv::shell::ReportMayBeReplaced()) return CDlgJiSuan::kCancel;

    if (item.newItem) {
        CDlgJssTitle title(parent);
        title.m_strTitle = item.title;
        if (title.exec() == QDialog::Accepted) item.title = title.m_strTitle;
    }

    G_ChenQiJiSuan.m_pData = &G_ChenQiData;
    G_ChenQiJiSuan.m_pResult = &G_ChenQiResult;
    G_ChenQiResult.m_pData = &G_ChenQiData;
    G_ChenQiResult.m_pChenQi = &G_ChenQiData;
    G_ChenQiData.m_strDataName = "CHENQI";
    G_ChenQiData.m_strName = item.title;
    G_ChenQiData.m_strStem = item.stem + "_CHENQI";
    // No results of the item shown before: the host reads this item's own, if any.
    G_ChenQiResult.Reset();

    CDlgChenQi input;
    CDlgChenQiPeiJin peijin;
    CDlgChenQiJianTu jiantu;
    input.SetData(&G_ChenQiData, &G_ChenQiJiSuan);
    peijin.SetData(&G_ChenQiData, &G_ChenQiJiSuan);
    jiantu.SetData(&G_ChenQiData, &G_ChenQiJiSuan);
    CDlgJiSuan host;
    host.AddPage(&input, "输入数据");
    host.AddPage(&peijin, "配筋修改");
    host.AddPage(&jiantu, "简图选项");

    // The lining data names the drawings and the report the calculation writes.
    CTunnelLiningData& lining = G_ChenQiLining;
    lining.m_strName = item.title;
    lining.SetFileName(item.stem);
    if (!item.projectMode) {
        const int result = host.DoModal();
        if (result != CDlgJiSuan::kCancel) ShowJianTu(&lining);
        return result;
    }

    lining.m_bXiangXi = 0;
    host.SetItemStem(item.stem);
    const std::string path = G_strWorkPath + item.stem + ".dat";
    bool keep = true;
    if (item.newItem) {
        lining.SetFileName_(path);
    } else {
        // Writing the object back after a failed reading would put the item
        // shown before in its place.
        keep = kv::ReadItemFileTellingOnce([&] { return lining.LoadData(path.c_str()) != 0; }, path,
                                           "计算结果不写入该文件。");
    }
    const int result = host.DoModal();
    if (keep) {
        if (const auto saved = SaveDataWithReason(lining, path); !saved)
            kv::TellFailedWrite(kv::FailedWrite::Save, path, saved.Reason());
    }
    return result;
}
