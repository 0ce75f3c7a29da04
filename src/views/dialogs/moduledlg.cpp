/*
 * Shared helpers for module dialogs: Enter moves the focus on, focus-out tests, tool-tip styling,
 * and the read, save and report buttons over a data object through the platform's file dialogs and
 * the shell services. StepTaken and LeftOutOfRange both try the controls-to-data copy first inside
 * a HeldMessages scope. Each then acts on the result, so a refusal decides what happens next
 * before any message reaches the user.
 */
#include "views/dialogs/moduledlg.h"

#include "base/globals.h"
#include "base/jsdata.h"
#include "base/write_error.h"
#include "platform/failure.h"
#include "platform/services.h"
#include "views/dialogs/checkdatasaved.h"
#include "views/dialogs/shellservices.h"

#include <cerrno>
#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QToolTip>

bool CStepBar::StepTaken(const std::function<bool()>& toData) {
    {
        kv::platform::HeldMessages quiet;
        // A copy that succeeds quietly is not run again.
        if (toData()) return true;
    }
    // The repeat is stopped before the second, message-showing run, which keeps the pressed bar
    // from stepping again behind the message box.
    setRepeatAction(SliderNoAction);
    return toData();
}

CModuleDlg::CModuleDlg(QWidget* parent) : QDialog(parent) {}

void CModuleDlg::OnEnterKey() { focusNextChild(); }

void CModuleDlg::keyPressEvent(QKeyEvent* event) {
    // Both Return and keypad Enter are consumed here, so QDialog's default-button handling never
    // sees them.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnEnterKey();
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace {

// 返回 (some dialogs space it out) leaves the dialog whatever its fields hold.
bool IsReturnButton(const QWidget* widget) {
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    // Spaces are removed after simplifying, so "返回" spaced out in any way still matches.
    return button && button->text().simplified().remove(QLatin1Char(' ')) == QStringLiteral("返回");
}

}  // namespace

bool CModuleDlg::LeftForAnotherField(const QEvent* event) {
    if (event->type() != QEvent::FocusOut) return false;
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    // Focus lost to another window or to a popup is not a move to another field.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
    // A press on 返回 takes the focus before it is a click: a box about the
    // field left would take the press, and the dialog would never be left.
    return !IsReturnButton(QApplication::focusWidget());
}

void PaleYellowTips(std::initializer_list<QWidget*> carriers, int maxWidth) {
    // With maxWidth 300 the sheet reads "QToolTip { background-color: rgb(255, 255, 150); color:
    // black; max-width: 300px; }"; with 0 or less the width rule is left out.
    QString sheet = QStringLiteral("QToolTip { background-color: rgb(255, 255, 150); color: black; ");
    if (maxWidth > 0) sheet += QStringLiteral("max-width: %1px; ").arg(maxWidth);
    sheet += QLatin1Char('}');
    for (QWidget* w : carriers) w->setStyleSheet(sheet);
}

void CModuleDlg::ShowToolTipNow(QWidget* widget) {
    // Placed at the widget's bottom-left corner in screen coordinates.
    QToolTip::showText(widget->mapToGlobal(QPoint(0, widget->height())), widget->toolTip(), widget);
}

std::optional<std::string> CModuleDlg::ReadDataFile(CJsBaseData& data, const std::string& filter,
                                                    const std::string& ext, const ReadCheck& check) {
    auto path = kv::platform::FileDialogs().GetOpenFileName({"", filter, ext, G_strWorkPath});
    if (!path) return std::nullopt;
    // The check answers none when the file cannot be read, "" when every value is in range, and
    // otherwise the refusal text, which is shown before none is returned.
    if (check) {
        const std::optional<std::string> refusal = check(*path);
        if (!refusal) return std::nullopt;
        if (!refusal->empty()) {
            kv::MessageBox(*refusal, kv::MB_OK | kv::MB_ICONWARNING);
            return std::nullopt;
        }
    }
    // Copied before LoadData because the load may replace the stem with the one the file names.
    const std::string stem = data.m_strStem;
    if (!data.LoadData(path->c_str())) return std::nullopt;
    // The file's query lines name the drawings and report of whatever item it
    // was: a run's files keep the names of the stem in use.
    data.SetFileName(stem);
    return path;
}

void CModuleDlg::TellOutOfRange(const std::string& refusal) {
    if (!refusal.empty()) kv::MessageBox(OpenedFaultsNamed(refusal), kv::MB_OK | kv::MB_ICONWARNING);
}

bool CModuleDlg::LeftOutOfRange(bool storedRefused, const std::function<int()>& toData, CJsBaseData* data,
                                const OpenedData* opened, int result) {
    bool read = false;
    {
        kv::platform::HeldMessages quiet;
        // The copy runs inside the HeldMessages scope, so its outcome is known before anything is
        // said.
        read = toData() != 0;
    }
    if (read) return false;
    // When stored values were refused, the question is skipped; otherwise a zero answer keeps the
    // dialog open while still returning true.
    if (!storedRefused && CheckDataSaved(data, opened) == 0) return true;
    done(result);
    return true;
}

void CModuleDlg::TakeReadFile(CJsBaseData& data, const std::string& path, bool storeInItem) {
    setWindowTitle(QString::fromStdString(path));
    // The data goes into the item only in project mode.
    if (storeInItem && IsProjectMode()) kv::shell::StoreItemData(&data);
}

void CModuleDlg::SaveDataFile(CJsBaseData& data, const std::string& filter, const std::string& ext,
                              const std::function<void()>& toData) {
    auto path = kv::platform::AskSaveFileName({"", filter, ext, G_strWorkPath}, G_strWorkPath);
    if (!path) return;
    // The controls are copied only after a path is chosen, so cancelling leaves the data object
    // untouched.
    toData();
    if (const auto saved = SaveDataWithReason(data, *path); !saved) {
        kv::TellFailedWrite(kv::FailedWrite::Save, *path, saved.Reason());
        return;
    }
    setWindowTitle(QString::fromStdString(*path));
}

void CModuleDlg::ShowItemReport(const CJsBaseData* data) {
    // Null data does nothing; the report shown is file 0 under the work path.
    if (data) kv::shell::ReadReport(G_strWorkPath + data->GetRtfFileName(0));
}
