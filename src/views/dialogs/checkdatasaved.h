#pragma once
// The unsaved-changes check of a module dialog's Cancel.
#include <functional>
#include <string>

class CJsBaseData;

// Whether the main frame is in project mode; the main frame installs the query.
// Without one the program counts as not in project mode.
void SetProjectModeQuery(std::function<bool()> query);
bool IsProjectMode();

// The record as a dialog showed it on opening. A dialog may put values of its
// own into fields the user never sees (a one-way wall's hidden width): they
// differ from the item file although the user changed nothing.
class OpenedData {
public:
    // Takes `data` as the dialog would store it now: `transfer` is the dialog's
    // controls-to-record step (run without its messages; empty when the record
    // is the dialog's already), and the item file as it is. In project mode
    // only, and only when `data` is what its item file holds before the transfer.
    void Remember(CJsBaseData* data, const std::function<int()>& transfer);

private:
    friend int CheckDataSaved(CJsBaseData* data, const OpenedData* opened);
    const CJsBaseData* m_data = nullptr;
    std::string m_record, m_file;
};

// In project mode: when the data object differs from its item file in the work
// folder (or the file is missing), asks whether to save. With `opened`, a record
// that is still what the dialog showed on opening, over an item file nobody has
// written since, counts as unchanged. Returns 0 when the user cancels or the
// file cannot be saved (said in a message), else 1 (after saving on Yes).
int CheckDataSaved(CJsBaseData* data, const OpenedData* opened = nullptr);
