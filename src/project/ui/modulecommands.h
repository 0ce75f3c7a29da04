#pragma once
// The module commands of the main frame. A module installs the command that runs
// its dialog (SetModuleCommand); until it has, the command says the module is not
// available. Module commands share one way of binding the module's data object
// to the current item (RunModuleCommand).
#include "app/mainframe.h"
#include "base/jsdata.h"
#include "views/dialogs/checkdatasaved.h"
#include "views/dialogs/jiantu.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <utility>

using ModuleCommand = std::function<void(CMainFrame& frame)>;

// Installs (or, with an empty function, removes) the command of module command id
// `id`. Takes effect for frames set up before and after.
void SetModuleCommand(int id, ModuleCommand run);

// Gives the main frame a handler for every module command: the installed one, or
// the message that the module is not available.
void InstallModuleCommands(CMainFrame& frame);

struct ModuleCommandOptions {
    // Outside project mode, a dialog not ended with Cancel shows its diagrams.
    bool showDiagramsAfterSingleRun = false;
    // The item file is written after the dialog, however it ended, instead of a
    // new item's file before it: a new item opens with what the object holds and
    // always keeps its file. A file that already holds what the object holds is
    // left as it is.
    bool storeAfterDialog = false;
    // The reading of an item file that names every fault of its lines beside
    // the values out of range among those that did read (LineFileFaults with
    // the module's check): the text of a file that cannot be opened so, none
    // for one that reads whole. A module gives it by declaring
    // ItemFileFaults(const Data&, path) beside its dialog; RunModuleCommand
    // takes that.
    std::function<std::optional<std::string>(const std::string& path)> lineFaults = {};
    // Bound to no item, the object takes the name kNoItemStem; what its runs
    // read beside it under its name (a frame's model) goes along: given that
    // stem while the object still has its earlier name.
    std::function<void(const std::string& stem)> takeAlong = {};
};

// The stem of a module's object bound to no item (单项计算): its runs' files.
inline constexpr char kNoItemStem[] = "NONAME";

enum class ItemBinding {
    Unbound,     // not in project mode, or no item run
    Bound,       // the object is the current item's
    Unreadable,  // the item's file is there but its module cannot read it
    Unwritable,  // a new item whose file cannot be written (said so): no dialog
    Kept,        // the user kept an edited report on the screen (取消): no dialog
};

// Hides the diagram chooser and, in project mode, binds `data` to the current
// item: title = item title, SetFileName(stem), then a new item's file is written
// from what the object holds now (SaveData; not with storeAfterDialog) and an
// existing item is read (LoadData). An existing item whose file is missing opens
// on what the object holds, like a new one; one whose file is there but cannot be
// read is Unreadable: the object would hold another item's values, and a 计算
// would write them over the file, so the file is kept and the user told.
ItemBinding BindItemData(CMainFrame& frame, CJsBaseData& data, const ModuleCommandOptions& options = {});

// Stores `data` into the current item's file (SetFileName(stem), SaveData); says
// so when the file cannot be written.
void StoreBoundItemData(CMainFrame& frame, CJsBaseData& data);

// The common module command: binds `data` as above, then runs the module's dialog
// modally through `runDialog(parent, data)`, which returns the dialog's result
// (QDialog::Rejected for Cancel). Returns that result; an unreadable item, or a
// new one whose file cannot be written, runs no dialog and gives QDialog::Rejected.
template <class Data, class RunDialog>
int RunModuleCommand(CMainFrame& frame, Data& data, RunDialog&& runDialog, ModuleCommandOptions options = {}) {
    if constexpr (requires(const std::string& path) { ItemFileFaults(data, path); })
        if (!options.lineFaults)
            options.lineFaults = [&data](const std::string& path) { return ItemFileFaults(data, path); };
    const ItemBinding binding = BindItemData(frame, data, options);
    if (binding == ItemBinding::Unreadable || binding == ItemBinding::Unwritable || binding == ItemBinding::Kept)
        return QDialog::Rejected;
    const bool bound = binding == ItemBinding::Bound;
    int result = std::forward<RunDialog>(runDialog)(static_cast<QWidget*>(&frame), data);
    // A file read as it is, the object unchanged, is kept as the user wrote it.
    if (bound && options.storeAfterDialog && !HoldsItemFile(data)) StoreBoundItemData(frame, data);
    if (!bound && options.showDiagramsAfterSingleRun && result != QDialog::Rejected) ShowJianTu(&data);
    return result;
}
