#pragma once
// What the member dialogs of the modules share: Enter moves on to the next field
// instead of ending the dialog, a field is left only when the focus moved to
// another field, tool tips that come at once, and the 读数据, 存数据 and 查报表
// buttons on the module's data object. What each dialog does around them (which
// copy runs first, what is redrawn after a read) stays the dialog's own.
#include <QDialog>
#include <QScrollBar>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

class CJsBaseData;
class OpenedData;
class QEvent;
class QKeyEvent;

// The tool tips of `carriers` read on a pale yellow, at most `maxWidth` pixels
// wide when it is given. The sheet goes on the widgets that carry the tips, not
// on their dialog: under a dialog's sheet every field of it is drawn through
// the sheet and keeps rules of its own (some 7 kB each) for as long as the
// dialog lives, a hundred blocks for a large dialog, and those blocks, freed
// when it closes after a run among what the run's results keep, were most of
// the free blocks the window thread's heap is walked for when memory goes back.
void PaleYellowTips(std::initializer_list<QWidget*> carriers, int maxWidth = 0);

// The arrows a dialog steps through a list with (spans, loads, a section's shapes).
// A step the controls refuse says why in a box, and that box takes the mouse
// button's release: the bar, still pressed, would repeat the step, a box each
// time, and the user could never get out. The step is asked first without a
// message; one that will be refused stops the repeat before its box comes.
class CStepBar : public QScrollBar {
    Q_OBJECT
public:
    using QScrollBar::QScrollBar;
    // `toData` (the dialog's controls-to-record step, true when the controls
    // read) is run quietly; where it fails the repeat stops and it is run again
    // to say why. Its result.
    bool StepTaken(const std::function<bool()>& toData);
};

class CModuleDlg : public QDialog {
    Q_OBJECT
public:
    explicit CModuleDlg(QWidget* parent = nullptr);

    // The hidden default button and the Enter key: on to the next field.
    virtual void OnEnterKey();

    // A focus-out event that moved the focus to another field; a message box or
    // menu coming up on top is no such move. Pages of a tab sheet ask it too.
    static bool LeftForAnotherField(const QEvent* event);

protected:
    void keyPressEvent(QKeyEvent* event) override;

    // Shows `widget`'s tool tip now, not after the usual wait.
    static void ShowToolTipNow(QWidget* widget);

    // The check of a data file before 读数据 takes it: reads `path` into a
    // scratch object of the module and gives its range refusal ("" when every
    // value is inside its range), or none when the file cannot be read (the
    // reader has said why).
    using ReadCheck = std::function<std::optional<std::string>(const std::string& path)>;
    // 读数据: asks for a file of `filter` and reads it into `data`, whose drawings
    // and report keep the names of its stem (those the file's query lines give
    // may be another item's). On success the window is titled with the path
    // and, with `storeInItem` in project mode, what was read becomes the current
    // item's data. The path read, or none (cancelled or refused by the reader,
    // which has said why). With `check`, a file holding a value out of its range
    // is refused by field and value before anything of it is taken.
    std::optional<std::string> ReadDataFile(CJsBaseData& data, const std::string& filter, const std::string& ext,
                                            const ReadCheck& check = {});
    // Tells of a value out of range in the data the dialog opens on (an item
    // stored before its range was declared), naming the field and the value so
    // that it can be corrected; the dialog opens as usual.
    static void TellOutOfRange(const std::string& refusal);
    void TakeReadFile(CJsBaseData& data, const std::string& path, bool storeInItem = true);
    // 返回 and Esc: where the controls do not read (`toData`, asked without a
    // message) — a slip typed, or an item whose stored values its check
    // refuses (`storedRefused`) — the dialog is left with `result`, the record
    // keeping what it held, and true comes back: neither ever keeps the user
    // in, and 计算 alone refuses a slip by its field and value. Before a slip
    // typed, what the record `data` took before it is asked about as 返回 does
    // (CheckDataSaved with `opened`; a cancel keeps the dialog open, and true
    // still comes back). False: the controls were read.
    bool LeftOutOfRange(bool storedRefused, const std::function<int()>& toData, CJsBaseData* data,
                        const OpenedData* opened, int result = QDialog::Rejected);
    // 存数据: asks for a path, copies the controls with `toData`, then saves and
    // titles the window with the path; a file that cannot be written is told and
    // leaves the title. `ext` empty: saved under the name as typed.
    void SaveDataFile(CJsBaseData& data, const std::string& filter, const std::string& ext,
                      const std::function<void()>& toData);
    // 查报表: the item's report in the report view.
    static void ShowItemReport(const CJsBaseData* data);
};
