#include "project/ui/modulecommands.h"

#include "base/globals.h"
#include "base/write_error.h"
#include "platform/failure.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "views/dialogs/checkdatasaved.h"
#include "views/dialogs/shellservices.h"

#include <QPointer>

#include <cerrno>

#include <map>
#include <string>
#include <vector>

namespace {

std::map<int, ModuleCommand>& Installed() {
    static std::map<int, ModuleCommand> commands;
    return commands;
}

// Every module command of the module rows (in any work setting) and bar selection,
// with the name the message uses while its module is missing.
struct KnownCommand {
    int id;
    const char* name;
};
constexpr KnownCommand kKnown[] = {
    {32809, "顶板"},     {32846, "底板"},         {32844, "外墙"},           {32788, "临空墙"},
    {32845, "单元隔墙"}, {32852, "内墙"},         {32794, "门框墙"},         {32843, "窗井墙"},
    {32810, "连续梁"},   {32811, "井字梁"},       {32812, "无梁楼盖"},       {32830, "刚架"},
    {32816, "矩形底球面扁壳"}, {32818, "圆形底球面扁壳"}, {32817, "正六边形底球面扁壳"},
    {32793, "梁截面配筋"}, {32796, "柱截面配筋"}, {32819, "衬砌"},           {32786, "选筋"},
    {32790, "消波"},
};

std::string NameOf(int id) {
    for (const KnownCommand& known : kKnown)
        if (known.id == id) return known.name;
    return std::to_string(id);
}

void RunInstalled(CMainFrame& frame, int id) {
    auto it = Installed().find(id);
    if (it == Installed().end() || !it->second) {
        kv::MessageBox("“" + NameOf(id) + "”模块尚未提供，暂不能使用。", kv::MB_OK | kv::MB_ICONINFORMATION);
        return;
    }
    // The command may install another in its place: run a copy.
    ModuleCommand run = it->second;
    run(frame);
}

// Frames set up so far (a frame leaves the list when it goes).
std::vector<QPointer<CMainFrame>>& SetUpFrames() {
    static std::vector<QPointer<CMainFrame>> frames;
    return frames;
}

void Route(CMainFrame& frame, int id) {
    frame.SetCommandHandler(id, [&frame, id] { RunInstalled(frame, id); });
}

}  // namespace

void SetModuleCommand(int id, ModuleCommand run) {
    if (!run) {
        Installed().erase(id);
        return;
    }
    Installed()[id] = std::move(run);
    // Frames set up before know only the commands there were then.
    for (const QPointer<CMainFrame>& frame : SetUpFrames())
        if (frame) Route(*frame, id);
}

void InstallModuleCommands(CMainFrame& frame) {
    auto& frames = SetUpFrames();
    std::erase_if(frames, [](const QPointer<CMainFrame>& f) { return f.isNull(); });
    frames.emplace_back(&frame);
    for (const KnownCommand& known : kKnown) Route(frame, known.id);
    for (const auto& [id, run] : Installed()) Route(frame, id);
}

namespace {

std::string ItemPath(const CMainFrame& frame) { return G_strWorkPath + frame.m_strItemStem + ".dat"; }

// Reads the item file; what the reader says comes in one box, with why the
// item cannot run where it could not be read. False for a file that is there
// but unreadable. A file read is noted with the object as read: one written
// by hand stays as it is while nothing changes.
bool ReadItemFile(CJsBaseData& data, const std::string& path, const ModuleCommandOptions& options) {
    bool loaded = false;
    const std::string stem = data.m_strStem;
    const bool readable = kv::ReadItemFileTellingOnce(
        [&] {
            if (options.lineFaults)
                if (const std::optional<std::string> faults = options.lineFaults(path)) {
                    kv::MessageBox(*faults);
                    return false;
                }
            return loaded = data.LoadData(path.c_str()) != 0;
        },
        path, "本项不能计算。");
    if (loaded) {
        // The item's runs write the files of its own stem, whatever drawings and
        // report its file's query lines name (a file copied from another item).
        data.SetFileName(stem);
        NoteItemRead(data);
    }
    return readable;
}

bool SaveItemFile(CJsBaseData& data, const std::string& path) {
    const auto saved = SaveDataWithReason(data, path);
    if (!saved) kv::TellFailedWrite(kv::FailedWrite::Save, path, saved.Reason());
    return saved.ok();
}

}  // namespace

ItemBinding BindItemData(CMainFrame& frame, CJsBaseData& data, const ModuleCommandOptions& options) {
    // The chooser belongs to the diagrams shown before; an empty object hides it.
    CJsBaseData none;
    ShowJianTu(&none);
    // A run shows its report in place of the one shown: an edit of that one is
    // asked about before the dialog opens.
    if (!kv::shell::ReportMayBeReplaced()) return ItemBinding::Kept;
    // Without an item run there is no item file to bind to. The object keeps
    // what it holds, but under no item's name: a run there writes the quick
    // calculation's files, never those of the item shown last.
    if (!frame.m_bProjectMode || frame.m_strItemStem.empty()) {
        if (options.takeAlong) options.takeAlong(kNoItemStem);
        data.SetFileName(kNoItemStem);
        return ItemBinding::Unbound;
    }
    data.m_strName = frame.m_strItemTitle;
    data.SetFileName(frame.m_strItemStem);
    std::string path = ItemPath(frame);
    // A new item starts as a copy of what the object holds now. Why a file cannot
    // be read is the module reader's to say; here only that it is left alone.
    if (frame.m_bNewItem) {
        // A dialog whose 计算 could save nothing is not opened.
        if (!options.storeAfterDialog && !SaveItemFile(data, path)) return ItemBinding::Unwritable;
    } else if (!ReadItemFile(data, path, options)) {
        return ItemBinding::Unreadable;
    }
    return ItemBinding::Bound;
}

void StoreBoundItemData(CMainFrame& frame, CJsBaseData& data) {
    data.SetFileName(frame.m_strItemStem);
    SaveItemFile(data, ItemPath(frame));
}
