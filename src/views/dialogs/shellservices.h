#pragma once
// What module dialogs ask of the shell's windows and main frame, which sit above
// them: the shell installs each service when it sets its main frame up. Until it
// has, a service does nothing and answers "not done".
#include <functional>
#include <string>

class CJsBaseData;
class QTextDocument;

namespace kv::shell {

// The current report view.
struct ReportView {
    std::function<bool(const std::string& path)> read;    // loads a report file into it
    // Loads a text report as the RTF book it is about to become; false when it
    // must go through the book.
    std::function<bool(const std::string& path)> readText;
    // Carries out its script blocks; `endDrawing` as kv::report::ui::ScriptHooks'.
    std::function<void(std::string* endDrawing)> runScripts;
    std::function<bool(const std::string& path)> saveAs;  // saves what it shows as RTF
    // The same written behind the windows; `done` gets whether it was saved
    // once the write has ended (a failure said first), and whether the view
    // still shows that report unedited.
    std::function<bool(const std::string& path, std::function<void(bool saved, bool shown)> done)> saveBehind;
    std::function<QTextDocument*()> document;             // what it shows
    // The first drawing name of its document's result list (the selected item's
    // "##ChaXun" entries); null when there is no view or the list is empty.
    std::function<std::string*()> firstDrawingName;
    // Before something replaces what it shows: an edit there is asked about
    // ("是否保存对 <report> 的修改?"); false when the user cancels (or the
    // report could not be saved), and then nothing is to replace it.
    std::function<bool()> leave;
};
void SetReportView(ReportView view);

// Asked by every tool whose run will put its report in the view, before it
// starts: false when the user keeps the edited report shown (取消), and the
// tool is not to start. True without a view.
bool ReportMayBeReplaced();
// False when there is no report view (or the file cannot be read).
bool ReadReport(const std::string& path);
// False when there is no report view or the text must go through the RTF book.
bool ReadTextReport(const std::string& path);
// `endDrawing`: the caller shows a drawing of its own next, and the one the
// drawing view would end on is named there instead of shown.
void RunReportScripts(std::string* endDrawing = nullptr);
// False when there is no report view or the file cannot be written (said in a message).
bool SaveReport(const std::string& path);
// The same on a thread of its own, the windows going on meanwhile; `done` gets
// on the window thread whether it was saved once the write has ended, and
// whether the view still shows that report unedited. Without a view that
// writes behind, written at once (false when there is no report view).
bool SaveReportBehind(const std::string& path, std::function<void(bool saved, bool shown)> done);
// The document the report view shows; nullptr without one.
QTextDocument* ReportDocument();
// The first drawing name of the report document's result list; nullptr without a
// report view or without an entry in its list.
std::string* FirstResultDrawingName();

// Stores a data object as the current item's data file: SaveData's result, 0
// without an item.
void SetItemStore(std::function<int(CJsBaseData*)> store);
int StoreItemData(CJsBaseData* data);

// Runs a command of the main frame, as its menu would.
void SetCommandSender(std::function<void(int id)> send);
void SendCommand(int id);

}  // namespace kv::shell
