/*
 * Keeps the shell's services in function-local statics that the shell installs. Every call checks
 * its function first, so before installation a service does nothing, answers false or null, and
 * StoreItemData answers 0.
 */
#include "views/dialogs/shellservices.h"

#include <utility>

namespace kv::shell {
namespace {

ReportView& View() {
    static ReportView view;
    return view;
}
std::function<int(CJsBaseData*)>& Store() {
    static std::function<int(CJsBaseData*)> store;
    return store;
}
std::function<void(int)>& Sender() {
    static std::function<void(int)> send;
    return send;
}

}  // namespace

void SetReportView(ReportView view) { View() = std::move(view); }
// Without a leave hook nothing needs asking, so the report may be replaced.
bool ReportMayBeReplaced() { return !View().leave || View().leave(); }
bool ReadReport(const std::string& path) { return View().read && View().read(path); }
bool ReadTextReport(const std::string& path) { return View().readText && View().readText(path); }
void RunReportScripts(std::string* endDrawing) {
    if (View().runScripts) View().runScripts(endDrawing);
}
bool SaveReport(const std::string& path) { return View().saveAs && View().saveAs(path); }
bool SaveReportBehind(const std::string& path, std::function<void(bool saved, bool shown)> done) {
    // Without a background writer the report is saved at once with saveAs, and done gets the
    // result with shown set to true. True comes back whether or not the save succeeded; only a
    // missing view gives false.
    if (View().saveBehind) return View().saveBehind(path, std::move(done));
    if (!View().saveAs) return false;
    const bool saved = View().saveAs(path);
    if (done) done(saved, true);
    return true;
}
QTextDocument* ReportDocument() { return View().document ? View().document() : nullptr; }
std::string* FirstResultDrawingName() { return View().firstDrawingName ? View().firstDrawingName() : nullptr; }

void SetItemStore(std::function<int(CJsBaseData*)> store) { Store() = std::move(store); }
int StoreItemData(CJsBaseData* data) { return Store() ? Store()(data) : 0; }

void SetCommandSender(std::function<void(int)> send) { Sender() = std::move(send); }
void SendCommand(int id) {
    if (Sender()) Sender()(id);
}

}  // namespace kv::shell
