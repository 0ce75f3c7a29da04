#pragma once
// The 计算 of the member dialogs, once the dialog's fields are in the
// data object: the calculation and the report pass on the calculation runner,
// then the messages in the dialog's list, the drawing in the drawing view, the
// report turned into RTF, shown with its diagrams and saved, the companion
// report joined, and the item file saved (a file that cannot be saved is said so).
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/datacheck.h"
#include "platform/paths.h"

class CBase_SGT;
class CJsBaseData;
class QListWidget;

struct CalculationSteps {
    // The run: writes "Message.Box" in the current folder and the results into
    // the data object. False when it stopped before it had results (its data
    // refused, a question declined): then nothing of the item is written.
    std::function<bool()> calculate;
    // The report pass: the report text into `report` when it is given, the drawing into `drawing`.
    std::function<void(std::FILE* report, CBase_SGT* drawing)> report;
    // False for a run that writes no "Message.Box" (its lines go to the report).
    bool writesMessageFile = true;
};

// Whether a tool can write its work file `name` (a bare name is in the current
// folder) now. When it cannot, the user is told once why, with `consequence`
// (what does not run), and the tool is not to start: a tool bound to no item has
// no other place for its answers.
bool WorkFileWritable(const std::string& name, const std::string& consequence);

// The run's lines, "Message.Box" in the current folder, as a dialog shows them:
// only the file this run wrote, never one an earlier run or a load tool left.
class RunMessageFile {
public:
    // Takes the file's stamp, to tell afterwards whether the run wrote it. A run
    // that writes it elsewhere than the current folder names it.
    explicit RunMessageFile(std::string path = "Message.Box");
    // Before the run: true when the file can be written; else the user is told
    // why, once, and the run is not to start.
    bool Writable() const;
    // After the run: true when it wrote the file. When it did not because the
    // file cannot be written, the user is told why, once.
    bool Written() const;

private:
    std::string path_;
    kv::platform::FileStamp before_;
};

// A module's check of its data before the run, as the dialog's 计算 meets it:
// a refusal is shown in a message box (the field and the value named) and the
// answer is true: the dialog stays open and runs nothing.
bool RefusedBeforeRun(const kv::check::DataCheck& check);

enum class RoadEnd {
    NotRun,     // another run was going, or the run's lines could not be written (said so): nothing to show
    NoResults,  // the run stopped before it had results: the item's files are as they were
    Written,
};

// `title` names the run in the progress window; `messages` may be null for a
// dialog that shows "Message.Box" its own way (it is listed whenever the run
// ran). Without an item (no file names yet) nothing is written; a report,
// drawing or item file that cannot be written is told in one message.
RoadEnd RunCalculationRoad(CJsBaseData& data, const std::string& title, QListWidget* messages,
                           const CalculationSteps& steps);

// What a run that writes its own drawings and report left, for members whose
// calculation may refuse its data: `calculated` false when it did (nothing was
// written, so nothing is shown, the item file is not saved and the road answers
// false: the dialog stays open); `reported` false when the report could not be
// written (the file there is an earlier run's and is not shown).
// `drawingsMade`, when set, waits for the drawings the run goes on making while
// the road shows its report.
struct WrittenResults {
    bool calculated = true;
    bool reported = true;
    std::function<void()> drawingsMade;
};
// The 计算 of a member whose run writes its own drawings and report (the frame
// and finite-element members): `calculate` on the calculation runner, the report
// turned into RTF there, then drawing 0 in the drawing view, the report shown with
// its diagrams and saved, and the item file saved (a file that cannot be saved is
// said so). A failed run shows what it left; the message window says why. False
// when another run was going and nothing ran.
// `workFiles` are the work files the run makes in the work folder and removes
// at its end: a run that does not end removes them with its other files.
bool RunCheckedResultsRoad(CJsBaseData& data, const std::string& title,
                           const std::function<WrittenResults()>& calculate,
                           const std::vector<std::string>& workFiles = {});

// The item's files as a run that did not commit left them, in the views that
// showed that run's: a report the view could not save would otherwise stay
// there as an unsaved change of the item's report, and saving it on leaving
// would put the run's report beside the item's earlier data. A report the item
// no longer has leaves the report view empty, and a drawing whose file is gone
// leaves the drawing view.
void ShowItemFiles(const std::string& report, const std::string& dxf);

// Appends the report `tmpPath` to the report `reportPath` in the current report
// view (or, without one, in the file) and saves it there; the companion is deleted afterwards. A companion that
// does not exist leaves the report as it was. Returns 1; 0 when there was a
// companion that could not be joined (the report and it stay as they were).
int AppendTmpReport(const std::string& reportPath, const std::string& tmpPath);
