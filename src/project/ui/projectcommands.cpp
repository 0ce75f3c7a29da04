#include "project/ui/projectcommands.h"

#include "app/commandids.h"
#include "app/mainframe.h"
#include "app/moduletable.h"
#include "app/worksetting.h"
#include "base/globals.h"
#include "base/itemrun.h"
#include "base/textio.h"
#include "base/write_error.h"
#include "platform/failure.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "platform/sharedfolder.h"
#include "platform/textfile.h"
#include "project/project.h"
#include "project/ui/modulecommands.h"
#include "project/ui/openprojectdlg.h"
#include "project/ui/projectlock.h"
#include "views/bbdoc.h"
#include "views/bbview.h"
#include "views/cxview.h"
#include "views/dialogs/checkdatasaved.h"
#include "views/dialogs/dlgselectmodule.h"
#include "views/dialogs/jiantu.h"
#include "views/dialogs/shellservices.h"

#include <QPointer>

#include <cerrno>
#include <vector>

namespace {

std::vector<std::string> ModuleRowNames() {
    std::vector<std::string> names;
    for (int row = 0; row < G_ModuleNum && row < kModuleRows; ++row) names.emplace_back(G_Module[row].name);
    return names;
}

// A project opened in a folder that takes no file: the user was told so when it
// opened, and is told again only of a change of the project that could not be
// saved.
bool g_readOnlyProject = false;
// The project's table as it was read or last saved.
CProject g_savedTable;

bool SameTable(const CProject& a, const CProject& b) {
    return a.m_nSelected == b.m_nSelected && a.m_nCount == b.m_nCount && a.m_nItemNo == b.m_nItemNo;
}

// The project file as this program last wrote it: its bytes, where, and the
// file's stamp right after. A save of the same bytes over that file, which
// nobody has touched since (its stamp, and its bytes for a change within the
// clock's tick), need not be written again: the file holds them and was forced
// to the disk then. A 计算 saves the project after each run. Whether the file
// could be written is still tried (nothing forced to the disk): a folder that
// takes no file any more is told as a failed save would be.
struct WrittenProjectFile {
    std::string path, bytes;
    kv::platform::FileStamp stamp;
};
WrittenProjectFile g_written;

bool HoldsBytes(const std::string& path, const std::string& bytes) {
    std::string read;
    return kv::platform::ReadFileBytes(path, read, bytes.size() + 1) && read == bytes;
}

kv::platform::WriteResult WriteProjectFile() {
    const std::string path = kv::platform::CurrentFolder() + kProjectFileName;
    std::string bytes = G_Project.PrjBytes(ModuleRowNames());
    if (g_written.stamp.exists && g_written.path == path && g_written.bytes == bytes &&
        kv::platform::StampOf(path) == g_written.stamp && HoldsBytes(path, bytes)) {
        auto can = kv::platform::TryReplace(kProjectFileName);
        if (can) g_savedTable = G_Project;
        return can;
    }
    g_written = {};
    const auto saved = kv::platform::WriteFileAtomically(kProjectFileName, bytes);
    if (saved) {
        g_savedTable = G_Project;
        g_written = {path, std::move(bytes), kv::platform::StampOf(path)};
    }
    return saved;
}

// Saves the project being left: a project opened read-only says nothing more
// (a change it could not keep was told when it was made).
void SaveProjectOnLeaving() {
    if (!g_readOnlyProject) {
        SaveProjectFile();
        return;
    }
    if (!SameTable(G_Project, g_savedTable)) WriteProjectFile();
}

// The module choice; false when cancelled, in the dialog or at the question
// about an edited report the windows opened anew would drop (nothing changes
// then: the choice, the project file and the windows stay as they were).
// `save`: the choice goes to the project file.
bool ChooseModules(CMainFrame& frame, bool save = true) {
    CDlgSelectModule dlg(&frame, ModuleRowNames());
    for (int i = 0; i < CDlgSelectModule::kFlags; ++i)
        dlg.m_nFlags[static_cast<std::size_t>(i)] = G_Project.m_nSelected[static_cast<std::size_t>(i)];
    if (dlg.exec() != QDialog::Accepted) return false;
    if (!frame.SaveAllModified()) return false;
    for (int row = 0; row < G_ModuleNum && row < CDlgSelectModule::kFlags; ++row)
        G_Project.m_nSelected[static_cast<std::size_t>(row)] = dlg.m_nFlags[static_cast<std::size_t>(row)];
    // The choice goes to the project file at once: a program that ends before
    // the first item is added must not lose it.
    if (frame.m_bProjectOpen && save) SaveProjectFile();
    frame.OnBackToProject();
    return true;
}

}  // namespace

int SaveProjectFile() {
    if (g_readOnlyProject && SameTable(G_Project, g_savedTable)) return 1;
    const auto saved = WriteProjectFile();
    // The item table lives only in memory until it is saved: say when it is not.
    if (!saved) kv::TellFailedWrite(kv::FailedWrite::Save, kv::platform::CurrentFolder() + kProjectFileName, saved.Reason());
    return saved ? 1 : 0;
}

void OnOpenProject(CMainFrame& frame) {
    static bool firstRun = true;
    if (!firstRun) {
        // Cancelled, the user stays in the project as it is.
        if (!frame.SaveAllModified()) {
            frame.OnOpenProjectCancelled();
            return;
        }
        frame.SaveProject();
    }
    firstRun = false;

    CGcxx chosen;
    bool readOnly = false;
    if (!SelectWorkPath(&frame, chosen, G_strWorkPath, kv::app::WorkSetTitleSuffix(G_WorkSet), &readOnly)) {
        frame.OnOpenProjectCancelled();
        return;
    }
    G_strWorkPath = kv::platform::WithTrailingSlash(chosen.m_strPath);
    kv::app::SaveWorkPath(G_WorkSet, G_strWorkPath);
    frame.setWindowTitle(QString::fromStdString("澄岳人防(" + G_strWorkPath + ")"));
    G_Project.m_strName = chosen.m_strName;
    G_Project.m_strNumber = chosen.m_strNumber;
    G_Project.m_strTime = chosen.m_strTime;
    // Files a killed program was writing when it went: never any user's file, nor
    // one that another program still writing into an unlocked folder may hold.
    const bool holdsFolder = kv::project::HoldsProjectFolder(G_strWorkPath);
    kv::platform::RemoveStaleTemporaryFiles(G_strWorkPath,
                                            holdsFolder ? 0 : kv::platform::kScratchFilesOfOthersAgeSeconds);
    // Items whose 计算 a killed program left halfway get their earlier files back;
    // only by the program that holds the folder, never under another's running 计算.
    if (holdsFolder) kv::item::RestoreInterruptedRuns(G_strWorkPath);
    // The folder's own project: a folder without a project file is a new, empty
    // project (the previous project's items must not be saved into it). A project
    // file that cannot be read is kept aside before anything overwrites it.
    if (!G_Project.ReadPrj()) {
        if (if_file_exist(kProjectFileName)) {
            std::string kept = std::string(kProjectFileName) + ".bak";
            std::string bytes;
            kv::platform::WriteResult keptAside = kv::platform::WriteResult::Failed(0);
            if (kv::platform::ReadFileBytes(kProjectFileName, bytes))
                keptAside = kv::platform::WriteFileAtomically(kept, bytes);
            else
                keptAside = kv::platform::WriteResult::Failed(errno);
            kv::MessageBox("工程文件 " + std::string(kProjectFileName) + " 已损坏或不是本程序的工程文件，按新工程打开。\n" +
                               (keptAside ? "原文件已另存为 " + kept + " 。"
                                          : kv::platform::WithReason("原文件不能另存为 " + kept + " ，保存工程时将被替换。",
                                                                     keptAside.Reason())),
                           kv::MB_OK | kv::MB_ICONWARNING);
        }
        G_Project.m_nSelected.fill(0);
        G_Project.m_nCount.fill(0);
        for (auto& module : G_Project.m_nItemNo) module.fill(0);
    }
    g_readOnlyProject = readOnly;
    g_savedTable = G_Project;
    kv::app::WorkSetSwitch().switching = 0;
    frame.m_bProjectOpen = 1;
    // Windows left open would list the items of the project left while their
    // commands work on this one's: they are opened anew even when the choice is
    // cancelled. A project that cannot be written keeps the choice unsaved: its
    // opening has said so.
    if (!ChooseModules(frame, !readOnly)) frame.OnBackToProject();
}

void OnSelectItems(CMainFrame& frame) { ChooseModules(frame); }

void InstallShellServices(CMainFrame* frame) {
    // Diagrams picked from an item's data go to the drawing view of the current window.
    SetDiagramViewer([](const std::string& dxfPath) {
        if (G_pCxView) G_pCxView->LoadDxf(dxfPath);
    });
    SetDiagramRefresher([] {
        if (G_pCxView) G_pCxView->ShowDxfAsItsFileIs();
    });
    // Module dialogs show their reports in the current report view, store their
    // data into the current item and run the main frame's commands.
    kv::shell::ReportView report;
    report.read = [](const std::string& path) {
        if (!G_pBbView) return false;
        G_pBbView->ReadFile(path);
        return true;
    };
    report.readText = [](const std::string& path) { return G_pBbView && G_pBbView->ReadTextReport(path); };
    report.runScripts = [](std::string* endDrawing) {
        if (G_pBbView) G_pBbView->RunScripts(endDrawing);
    };
    report.saveAs = [](const std::string& path) { return G_pBbView && G_pBbView->SaveAs(path); };
    report.saveBehind = [](const std::string& path, std::function<void(bool saved, bool shown)> done) {
        if (!G_pBbView) return false;
        G_pBbView->SaveAsBehind(path, std::move(done));
        return true;
    };
    report.leave = [] {
        CBbDoc_KV* shown = G_pBbView ? G_pBbView->GetDocument() : nullptr;
        return !shown || shown->SaveModified();
    };
    report.document = []() -> QTextDocument* { return G_pBbView ? G_pBbView->WholeDocument() : nullptr; };
    report.firstDrawingName = []() -> std::string* {
        CBbDoc_KV* doc = G_pBbView ? G_pBbView->GetDocument() : nullptr;
        return doc && !doc->m_chaXun.empty() ? &doc->m_chaXun.front().dxf : nullptr;
    };
    kv::shell::SetReportView(std::move(report));
    kv::shell::SetItemStore(&CBbDoc_KV::StoreItemData);
    kv::shell::SetCommandSender([main = QPointer<CMainFrame>(frame)](int id) {
        if (main) main->SendCommand(id);
    });
}

void InstallProjectCommands(CMainFrame& frame) {
    frame.SetCommandHandler(kv::cmd::kOpenProject, [&frame] { OnOpenProject(frame); });
    frame.SetCommandHandler(kv::cmd::kSelectItems, [&frame] { OnSelectItems(frame); });

    CMainFrame::ProjectLink link;
    link.isModuleSelected = [](int row) {
        return row >= 0 && row < kMaxModules && G_Project.m_nSelected[static_cast<std::size_t>(row)] != 0;
    };
    link.fillItemList = [](CBbDoc_KV& doc) { doc.RefreshItemList(false, false); };
    link.saveProject = [] { SaveProjectOnLeaving(); };
    frame.SetProjectLink(std::move(link));

    SetProjectModeQuery([main = QPointer<CMainFrame>(&frame)] { return main && main->m_bProjectMode != 0; });
    InstallShellServices(&frame);

    CBbDoc_KV::SetCommandHandler(kv::cmd::kItemCombo, [](CBbDoc_KV& doc) { doc.OnSelchangeItem(); });
    CBbDoc_KV::SetCommandHandler(kv::cmd::kChaXunCombo, [](CBbDoc_KV& doc) { doc.OnSelchangeChaXun(); });

    // Running items: the item goes to the module command through the main frame.
    CBbDoc_KV::ItemRunHost host;
    host.setItem = [&frame](const std::string& title, const std::string& stem, int moduleFlag, int newItem) {
        frame.m_strItemTitle = title;
        frame.m_strItemStem = stem;
        frame.m_nModuleFlag = moduleFlag;
        frame.m_bNewItem = newItem;
    };
    host.itemStem = [&frame] { return frame.m_strItemStem; };
    host.runCommand = [&frame](int id) { frame.SendCommand(id); };
    host.itemFileExists = [&frame] { return frame.ItemFileExists() != 0; };
    host.isProjectMode = [&frame] { return frame.m_bProjectMode != 0; };
    host.saveProject = [&frame] { return !frame.m_bProjectOpen || SaveProjectFile() != 0; };
    CBbDoc_KV::SetItemRunHost(std::move(host));
    QObject::connect(&frame, &QObject::destroyed, [] {
        CBbDoc_KV::SetItemRunHost({});
        // The program leaves the project: another may open it.
        kv::project::ReleaseProjectFolder();
    });
    CBbDoc_KV::SetCommandHandler(kv::cmd::kCalculate, [](CBbDoc_KV& doc) { doc.OnCalculate(); });
    CBbDoc_KV::SetCommandHandler(kv::cmd::kAddItem, [](CBbDoc_KV& doc) { doc.OnAddItem(); });
    CBbDoc_KV::SetCommandHandler(kv::cmd::kDeleteItem, [](CBbDoc_KV& doc) { doc.OnDeleteItem(); });
    InstallModuleCommands(frame);
}
