/*
 * Tests the dialog that picks a project folder. It reads the folder's GCXX.BOX into three text
 * fields, and again whenever the path edit changes. On OK it trims and resolves the typed path,
 * creates the folder, makes it current and writes the fields back. Tests find controls by numeric
 * object names. They check `ChosenFolder`, `Record`, `CannotWrite` and the process's current
 * folder after the button click. The folder tree tests wait on the asynchronous
 * `QFileSystemModel`, because expanding and selecting happen only after directories load.
 */
#include "project/ui/openprojectdlg.h"

#include "platform/paths.h"
#include "platform/services.h"
#include "platform/textfile.h"
#include "support/qt_app.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <cerrno>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Finds the line edit whose object name is the decimal form of `id`, searching all descendants of
// the dialog; gives null when no such control exists, so a wrong id fails at the dereference.
QLineEdit* Edit(QWidget& dlg, int id) { return dlg.findChild<QLineEdit*>(QString::number(id)); }

class OpenProjectDialog : public ::testing::Test {
protected:
    // Widgets cannot be built without a `QApplication`, so one is made, or reused, before any test
    // of the suite runs.
    static void SetUpTestSuite() { kv::test::EnsureQtApp(); }
};

TEST_F(OpenProjectDialog, ShowsTheProjectInformationOfTheFolderAsItChanges) {
    kv::test::TempFolder dir;
    // The project file holds bytes in the project file's own encoding with CR LF line ends; the
    // expectations below show the dialog decodes them and drops the CR before filling the fields.
    dir.Write("old/GCXX.BOX", "\xC4\xB3\xB9\xA4\xB3\xCC\r\nA-17\r\n2020\xC4\xEA\r\n");
    // The third argument is appended to the fixed title text, as the title check shows with the
    // suffix kept verbatim, leading space included.
    CDlgOpenProject dlg(nullptr, dir / "old", " [单建式]");
    EXPECT_EQ(dlg.windowTitle(), QString("指定工作路径 [单建式]"));
    EXPECT_EQ(Edit(dlg, 12794)->text(), QString("某工程"));
    EXPECT_EQ(Edit(dlg, 12795)->text(), QString("A-17"));
    EXPECT_EQ(Edit(dlg, 12796)->text(), QString("2020年"));

    // Moving to a folder without the file shows a new project's defaults.
    Edit(dlg, 1088)->setText(QString::fromStdString(dir / "new"));
    EXPECT_EQ(Edit(dlg, 12794)->text(), QString("****工程人防计算"));
    EXPECT_EQ(Edit(dlg, 12795)->text(), QString("980001"));
}

TEST_F(OpenProjectDialog, OkCreatesTheFolderEntersItAndWritesTheInformation) {
    kv::test::TempFolder dir;
    dir.MakeCurrent();
    CDlgOpenProject dlg(nullptr, dir.path(), "");
    // The leading two spaces and the trailing space check that the path is trimmed before the
    // folder is made; the two levels below `dir` do not exist yet, so both must be created.
    Edit(dlg, 1088)->setText(QString::fromStdString("  " + (dir / "人防/工程1") + " "));
    Edit(dlg, 12794)->setText("地下车库人防");
    Edit(dlg, 12795)->setText("2026-03");
    Edit(dlg, 12796)->setText("2026年12月10日");
    dlg.findChild<QPushButton*>("1")->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The chosen folder comes back with a trailing slash even though none was typed.
    EXPECT_EQ(dlg.ChosenFolder(), dir / "人防/工程1/");
    EXPECT_EQ(kv::platform::CurrentFolder(), dir / "人防/工程1/");
    // Written with plain LF line ends and in the same encoding as read, one field per line,
    // whatever line ends the file had before.
    EXPECT_EQ(dir.Read("人防/工程1/GCXX.BOX"),
              "\xB5\xD8\xCF\xC2\xB3\xB5\xBF\xE2\xC8\xCB\xB7\xC0\n2026-03\n2026\xC4\xEA" "12\xD4\xC2" "10\xC8\xD5\n");
    EXPECT_EQ(dlg.Record().m_strName, "地下车库人防");
}

TEST_F(OpenProjectDialog, AFolderTypedWithoutItsPathIsTakenFromTheCurrentFolder) {
    // One typed name exists beforehand and one does not; each pass gets its own temporary folder,
    // so the folder made by one pass cannot satisfy the next.
    for (const char* typed : {"old", "new"}) {
        kv::test::TempFolder dir;
        dir.Write("old/x", "");
        dir.MakeCurrent();
        CDlgOpenProject dlg(nullptr, dir.path(), "");
        // A bare name with no slash is resolved against the process's current folder, which
        // `MakeCurrent` set to `dir`, not against the folder the dialog was opened at.
        Edit(dlg, 1088)->setText(typed);
        dlg.findChild<QPushButton*>("1")->click();
        EXPECT_EQ(dlg.ChosenFolder(), dir / typed + "/") << typed;
        EXPECT_EQ(kv::platform::CurrentFolder(), dir / typed + "/") << typed;
        // GCXX.BOX is written in both cases, for the folder that already existed as well as for
        // the one created.
        EXPECT_NE(dir.Read(std::string(typed) + "/GCXX.BOX"), "") << typed;
    }
}

TEST_F(OpenProjectDialog, AFolderDeeperThanTheTextFieldsIsOpenedWhole) {
    kv::test::TempFolder dir;
    std::string deep;
    // Six components of 50 letters plus a slash each, 306 characters below `dir`, so the whole
    // path is longer than a text field would hold.
    for (int k = 0; k < 6; ++k) deep += std::string(50, static_cast<char>('a' + k)) + "/";
    dir.Write(deep + "GCXX.BOX", "deep\n1\n2\n");
    CDlgOpenProject dlg(nullptr, dir / deep, "");
    EXPECT_EQ(Edit(dlg, 12794)->text(), QString("deep"));
    dlg.findChild<QPushButton*>("1")->click();
    // `deep` already ends in '/', so the chosen folder equals the opened path unchanged, with no
    // part cut off.
    EXPECT_EQ(dlg.ChosenFolder(), dir / deep);
}

TEST_F(OpenProjectDialog, CancelWritesNothing) {
    kv::test::TempFolder dir;
    CDlgOpenProject dlg(nullptr, dir.path(), "");
    Edit(dlg, 1088)->setText(QString::fromStdString(dir / "x"));
    // Button "2" is Cancel: the dialog is rejected and the typed folder `x` is never created, so
    // the listing stays empty.
    dlg.findChild<QPushButton*>("2")->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dir.List(), "");
}

TEST_F(OpenProjectDialog, AFolderThatCannotBeMadeGetsNoInformation) {
    kv::test::TempFolder dir;
    dir.Write("file", "x");
    CDlgOpenProject dlg(nullptr, dir.path(), "");
    // A folder cannot be made below a regular file, so creation fails.
    Edit(dlg, 1088)->setText(QString::fromStdString(dir / "file/sub"));  // below a file
    dlg.findChild<QPushButton*>("1")->click();
    // On failure the chosen folder is empty and neither GCXX.BOX nor any folder is written; only
    // the original file is listed.
    EXPECT_EQ(dlg.ChosenFolder(), "");
    EXPECT_EQ(dir.List(), "file");
}

TEST_F(OpenProjectDialog, InformationThatCannotBeSavedIsReportedAndTheOldFileKept) {
    kv::test::TempFolder dir;
    const std::string old = "\xC4\xB3\xB9\xA4\xB3\xCC\r\nA-17\r\n2020\xC4\xEA\r\n";
    dir.Write("p/GCXX.BOX", old);
    // Messages go to a scripted service that records them instead of showing a box; the raw
    // pointer stays valid while the service is installed, and the earlier service is put back at
    // the end.
    auto scripted = std::make_unique<kv::platform::ScriptedMessageService>();
    auto* messages = scripted.get();
    auto previous = kv::platform::InstallMessageService(std::move(scripted));
    CDlgOpenProject dlg(nullptr, dir / "p", "");
    Edit(dlg, 12794)->setText("改名");
    {
        // While this object lives, file writes fail with `ENOSPC`; it is scoped to the click only,
        // so the reads after the block work normally.
        kv::platform::WriteFailureForTesting full(4, ENOSPC);
        dlg.findChild<QPushButton*>("1")->click();
    }
    // The folder is still chosen, with its trailing slash, so the project opens for viewing even
    // though its information could not be saved.
    EXPECT_EQ(dlg.ChosenFolder(), dir / "p/");
    EXPECT_EQ(dir.Read("p/GCXX.BOX"), old);
    ASSERT_EQ(messages->shown().size(), 1u);
    // The folder takes no file: said once, naming the folder, and it opens to be read.
    EXPECT_EQ(messages->shown()[0].text, "工程文件夹 " + (dir / "p/") +
                                             " 不能写入，工程只能查看：计算结果和对工程的修改都不能保存。\n"
                                             "原因 : 磁盘已满 (No space left on device)");
    // The failure is also kept as an error code so callers can tell the project cannot be written.
    EXPECT_EQ(dlg.CannotWrite(), std::errc::no_space_on_device);
    kv::platform::InstallMessageService(std::move(previous));
}

TEST_F(OpenProjectDialog, OpensAtTheWorkFolderExpandedAndAClickSelectsWhatWasClicked) {
    kv::test::TempFolder dir;
    dir.Write("proj/work/GCXX.BOX", "work\n1\n2\n");
    dir.Write("proj/other/GCXX.BOX", "other\n3\n4\n");
    dir.Write("proj/other/deeper/x", "");
    const QString work = QString::fromStdString(dir / "proj/work");
    const QString other = QString::fromStdString(dir / "proj/other");
    CDlgOpenProject dlg(nullptr, dir / "proj/work", "");
    dlg.show();
    auto* tree = dlg.findChild<QTreeView*>("1121");
    ASSERT_NE(tree, nullptr);
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    ASSERT_NE(model, nullptr);

    // The work folder is selected, and every folder above it is open down to it.
    auto shown = [&](const QString& path) {
        // `index` gives an invalid index until the model has loaded the path, so the check stays
        // false while loading goes on.
        QModelIndex at = model->index(path);
        if (!at.isValid() || model->filePath(tree->currentIndex()) != path) return false;
        for (QModelIndex up = at.parent(); up.isValid(); up = up.parent())
            if (!tree->isExpanded(up)) return false;
        // The row must also overlap the visible viewport, meaning the tree scrolled to it and not
        // just selected it.
        return tree->viewport()->rect().intersects(tree->visualRect(at));
    };
    // `QFileSystemModel` loads folders in the background, so selection and expansion are polled
    // for up to 5 seconds; on failure the path actually selected is printed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(work); }, 5000)) << model->filePath(tree->currentIndex()).toStdString();

    // A click selects the folder clicked, also while further folders load.
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    // Spying starts before the click so every `directoryLoaded` emitted after it is counted.
    QModelIndex target = model->index(other);
    ASSERT_TRUE(target.isValid());
    tree->scrollTo(target);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(target).center());
    // Expanding the clicked folder makes the model load `deeper`, the loading during which an
    // earlier selection could wrongly be restored.
    tree->expand(target);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.count() > 0; }, 5000));
    // The extra 100 ms lets any selection change queued after the load run before the result is
    // checked.
    QTest::qWait(100);
    EXPECT_EQ(model->filePath(tree->currentIndex()).toStdString(), other.toStdString());
    EXPECT_EQ(Edit(dlg, 1088)->text().toStdString(), other.toStdString());
    // The name field is refilled from the clicked folder's own GCXX.BOX.
    EXPECT_EQ(Edit(dlg, 12794)->text().toStdString(), "other");
}

}  // namespace

// Where the tree opens for awkward work folders: the folder itself when it exists
// (however deep, "/" too, a Chinese name too), else the nearest folder above it
// that exists; the path edit keeps the work folder as it was, so OK makes it again.
TEST_F(OpenProjectDialog, OpensAtTheNearestFolderThatExists) {
    kv::test::TempFolder dir;
    std::string deep = "d";
    // Builds `d/d1/.../d39`, forty nested components, deep enough that many rows must be expanded
    // and scrolled.
    for (int i = 1; i < 40; ++i) deep += "/d" + std::to_string(i);
    dir.Write(deep + "/x", "");
    dir.Write("人防工程/顶板/GCXX.BOX", "\xB6\xA5\xB0\xE5\n1\n2\n");
    dir.Write("kept/x", "");
    // The temporary path ends in '/', while the tree names folders without one, so `base` drops
    // that last character to match the selected path of `dir` itself.
    const std::string base = dir.path().substr(0, dir.path().size() - 1);
    struct Case {
        std::string start, selected;
    };
    const Case cases[] = {
        {dir / deep, dir / deep},
        {dir / "人防工程/顶板/", dir / "人防工程/顶板"},
        {"/", "/"},
        {dir / "kept/gone/gone too/", dir / "kept"},
        {dir / "gone", base},
    };
    for (const Case& c : cases) {
        CDlgOpenProject dlg(nullptr, c.start, "");
        dlg.show();
        auto* tree = dlg.findChild<QTreeView*>("1121");
        auto* model = qobject_cast<QFileSystemModel*>(tree->model());
        const QString want = QString::fromStdString(c.selected);
        auto shown = [&] {
            QModelIndex at = model->index(want);
            if (!at.isValid() || model->filePath(tree->currentIndex()) != want) return false;
            for (QModelIndex up = at.parent(); up.isValid(); up = up.parent())
                if (!tree->isExpanded(up)) return false;
            // Its name shows, not only some part of its row.
            const QRect r = tree->visualRect(at);
            // Checks a point 4 pixels into the row at its vertical middle, where the name starts,
            // which is stricter than the overlap test used above.
            return tree->viewport()->rect().contains(QPoint(r.left() + 4, r.center().y()));
        };
        EXPECT_TRUE(QTest::qWaitFor(shown, 5000))
            << c.start << ": selected " << model->filePath(tree->currentIndex()).toStdString();
        // The path edit keeps the start text exactly, even where the tree fell back to a folder
        // above.
        EXPECT_EQ(Edit(dlg, 1088)->text().toStdString(), c.start);
    }
}
