#pragma once
// The unsaved-changes check of a module dialog's Cancel.
#include <functional>
#include <string>

class CJsBaseData;

// Whether the main frame is in project mode; the main frame installs the query.
// Without one the program counts as not in project mode.
void SetProjectModeQuery(std::function<bool()> query);
bool IsProjectMode();

// `data` has just been read from its item file (the work folder's
// "<stem>.dat"). A file laid out otherwise than the object writes it (whole
// numbers without decimals, other blanks, comment lines, an older layout)
// holds what the object holds for as long as neither the file nor the object
// has changed since: leaving asks nothing and writes nothing over it.
void NoteItemRead(CJsBaseData& data);

// Whether the item file holds what `data` holds: the bytes the object would
// write, or a file and an object both as they were when NoteItemRead took them.
// False when the file is missing or the object cannot be written.
bool HoldsItemFile(CJsBaseData& data);

// The record as a dialog showed it on opening. A dialog may put values of its
// own into fields the user never sees (a one-way wall's hidden width): they
// differ from the item file although the user changed nothing.
//
// The same holds after a 计算 that stored the record: a run may change a field
// the dialog shows otherwise (it draws a one-way wall as wide as it is high and
// saves it so), and the dialog's next transfer puts its own value back. The
// dialogs' records are taken again whenever their object is stored (ItemStored).
class OpenedData {
public:
    OpenedData();
    ~OpenedData();
    OpenedData(const OpenedData&) = delete;
    OpenedData& operator=(const OpenedData&) = delete;

    // Takes `data` as the dialog would store it now: `transfer` is the dialog's
    // controls-to-record step (run without its messages; empty when the record
    // is the dialog's already), and the item file as it is. In project mode
    // only, and only when `data` is what its item file holds before the transfer.
    void Remember(CJsBaseData* data, const std::function<int()>& transfer);

    // The dialog has moved its record on its own since Remember (to the span
    // and load a stored value is refused at): what it holds now is taken as
    // what the dialog opened on. Nothing when Remember took nothing.
    void TakeAgain();

    // `data` has just been written into its item file: every dialog open on it
    // takes it again, as Remember does on opening.
    static void ItemStored(CJsBaseData* data);

private:
    friend int CheckDataSaved(CJsBaseData* data, const OpenedData* opened);
    // The transfer run without its messages, then the record taken; false when either failed.
    bool TakeRecord(CJsBaseData& data);
    const CJsBaseData* m_data = nullptr;
    CJsBaseData* m_bound = nullptr;  // the object Remember was given, for ItemStored
    std::function<int()> m_transfer;
    std::string m_record, m_file;
};

// In project mode: when the data object differs from its item file in the work
// folder (or the file is missing), asks whether to save; a file read as it is
// into an object still as read counts as unchanged (NoteItemRead). With
// `opened`, a record that is still what the dialog showed on opening, over an
// item file nobody has written since, counts as unchanged. Returns 0 when the user cancels or the
// file cannot be saved (said in a message), else 1 (after saving on Yes).
int CheckDataSaved(CJsBaseData* data, const OpenedData* opened = nullptr);
