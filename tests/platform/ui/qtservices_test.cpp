/*
 * Checks the Qt platform services inside a running Qt application. It covers bar-separated file
 * filters, message boxes and their answers, Qt's Chinese translation in file dialogs, button boxes
 * and MDI window menus, and running an outside program under a modal progress window. The box
 * tests all rely on the same order of calls. A zero-delay timer is queued first, then the blocking
 * Show or MessageBox call starts the box's own event loop, and the timer fires inside that loop to
 * inspect and answer the box. Global state changed here (override cursors, the installed message
 * service, the translator and the default locale) is put back before the test ends.
 */
#include "platform/ui/qtservices.h"
#include "platform/ui/progresswindow.h"
#include "support/qt_app.h"
#include "support/temp_folder.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

TEST(QtFileDialogFilter, BarSeparatedFiltersBecomeQtFilters) {
    struct Case {
        const char* bars;
        const char* qt;
    };
    // Each bar string holds description|pattern pairs closed by "||", and ";" between patterns
    // becomes a space. A description whose parentheses already hold its pattern is kept as it is.
    // Otherwise the pattern is appended in parentheses. For example, "墙 (*.WQ)" with "*.WQ;*.LKQ"
    // becomes "墙 (*.WQ) (*.WQ *.LKQ)".
    const Case cases[] = {
        {"说明 (*.LB)|*.LB|所有文件 (*.*)|*.*||", "说明 (*.LB);;所有文件 (*.*)"},
        // A description without its pattern would filter nothing: the pattern is added.
        {"RTF文件|*.rtf||", "RTF文件 (*.rtf)"},
        {"墙 (*.WQ)|*.WQ;*.LKQ||", "墙 (*.WQ) (*.WQ *.LKQ)"},
        {"", ""},
    };
    // Streaming the input string labels a failing case, so it shows which filter went wrong.
    for (const Case& c : cases) EXPECT_EQ(kv::platform::QtFilterFromBarFilter(c.bars).toStdString(), c.qt) << c.bars;
}

// Shows a box and acts on it once it is up; returns the answer.
int Answer(unsigned type, std::function<void(QMessageBox&)> act, const char* text = "是否真要删除 01  顶板?") {
    // The lambda is queued before Show blocks. With a delay of 0 it fires only once Show's modal
    // loop is running, so activeModalWidget is the new box. Capturing by reference is sound
    // because Show returns before Answer does.
    kv::test::EnsureQtApp();
    auto service = kv::platform::MakeQtMessageService();
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box";
            return;
        }
        act(*box);
    });
    return service->Show(text, "KV", type);
}

// Matches the full button text, mnemonic marker included ("否(&N)"), and clicks only the first
// match.
void Press(QMessageBox& box, const char* text) {
    for (QAbstractButton* b : box.buttons())
        if (b->text() == QString::fromUtf8(text)) return b->click();
    ADD_FAILURE() << "no button " << text;
}

// Each standard button set must map the pressed button back to the program's ID values. A plain OK
// box must have exactly one button.
TEST(QtMessageService, ButtonsAnswerTheProgramsIds) {
    EXPECT_EQ(Answer(kv::MB_YESNO, [](QMessageBox& b) { Press(b, "否(&N)"); }), kv::IDNO);
    EXPECT_EQ(Answer(kv::MB_YESNOCANCEL, [](QMessageBox& b) { Press(b, "是(&Y)"); }), kv::IDYES);
    EXPECT_EQ(Answer(kv::MB_OKCANCEL, [](QMessageBox& b) { Press(b, "取消"); }), kv::IDCANCEL);
    EXPECT_EQ(Answer(kv::MB_OK, [](QMessageBox& b) {
                  EXPECT_EQ(b.buttons().size(), 1);
                  Press(b, "确定");
              }),
              kv::IDOK);
}

// Esc gives Cancel where there is one, else No, else OK; Enter the default button.
TEST(QtMessageService, EscapeGivesTheSafeAnswerAndEnterTheDefault) {
    // Builds an action that sends a single key to the box, so one helper covers both Escape and
    // Return.
    auto key = [](Qt::Key k) { return [k](QMessageBox& b) { QTest::keyClick(&b, k); }; };
    EXPECT_EQ(Answer(kv::MB_YESNOCANCEL, key(Qt::Key_Escape)), kv::IDCANCEL);
    EXPECT_EQ(Answer(kv::MB_YESNO, key(Qt::Key_Escape)), kv::IDNO);
    EXPECT_EQ(Answer(kv::MB_OK, key(Qt::Key_Escape)), kv::IDOK);
    EXPECT_EQ(Answer(kv::MB_YESNO, key(Qt::Key_Return)), kv::IDYES);
    // MB_DEFBUTTON2 makes the second button (No) the default, so Return answers IDNO rather than
    // IDYES.
    EXPECT_EQ(Answer(kv::MB_YESNO | kv::MB_DEFBUTTON2, key(Qt::Key_Return)), kv::IDNO);
}

// A box raised in the middle of work under the wait cursor shows the arrow
// over it; the work's cursors come back when it is answered.
TEST(QtMessageService, TheWaitCursorStandsAsideWhileABoxAsks) {
    // Two cursors are pushed so the test can check that the whole stack, not just the top entry,
    // comes back in order.
    kv::test::EnsureQtApp();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    Answer(kv::MB_OK, [](QMessageBox& b) {
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        b.accept();
    });
    // ASSERT guards the shape() call: a null override cursor would otherwise be dereferenced.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QApplication::restoreOverrideCursor();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Messages are plain text: a comparison in them is no markup and their lines stay lines.
TEST(QtMessageService, ShowsTheTextAsWritten) {
    // Holds "<", ">", a literal "&lt;" and a newline. Rich-text interpretation would change all of
    // them, so an exact text match plus PlainText format proves none was touched.
    const char* text = "当 a<b 且 b>c 时\n第二行 &lt;";
    Answer(
        kv::MB_OK,
        [&](QMessageBox& b) {
            // "qt_msgbox_label" is the object name QMessageBox gives its text label.
            auto* label = b.findChild<QLabel*>("qt_msgbox_label");
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text().toStdString(), text);
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            b.accept();
        },
        text);
}

// Every box is the program's: its title, and an icon, whether or not the caller
// chose one (a notice warns, a question asks).
TEST(QtMessageService, EveryBoxHasTheProgramsTitleAndAnIcon) {
    kv::test::EnsureQtApp();
    // The Qt service is installed as the global one so that kv::MessageBox goes through it. The
    // previous service is restored at the end; only non-fatal checks come in between, so that line
    // is always reached.
    auto old = kv::platform::InstallMessageService(kv::platform::MakeQtMessageService());
    const struct {
        unsigned type;
        QMessageBox::Icon icon;
    } cases[] = {
        {kv::MB_OK, QMessageBox::Warning},
        {kv::MB_OKCANCEL, QMessageBox::Warning},
        {kv::MB_YESNO, QMessageBox::Question},
        {kv::MB_YESNOCANCEL | kv::MB_DEFBUTTON2, QMessageBox::Question},
        {kv::MB_OK | kv::MB_ICONINFORMATION, QMessageBox::Information},
        {kv::MB_YESNO | kv::MB_ICONERROR, QMessageBox::Critical},
    };
    // Plain OK and OK/Cancel boxes are expected to warn, and Yes/No boxes to ask a question. An
    // explicit MB_ICON flag takes precedence over both.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return ADD_FAILURE() << "no message box";
            title = box->windowTitle();
            icon = box->icon();
            // Rejecting closes the box so kv::MessageBox returns; the test checks only the title
            // and icon, not the answer.
            box->reject();
        });
        kv::MessageBox("计算结束!", c.type);
        EXPECT_EQ(title.toStdString(), "KV");
        EXPECT_EQ(icon, c.icon);
    }
    kv::platform::InstallMessageService(std::move(old));
}

// Tests for any code point in the CJK Unified Ideographs block (U+4E00 to U+9FFF), which is enough
// to tell a translated text from Qt's English one.
bool HasChinese(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) return true;
    return false;
}

// Qt's own texts in Chinese while it lives; the other tests see Qt as it was.
class QtChinese {
public:
    // `before` is a member, so it is initialised before this body runs. It therefore holds the
    // default locale as it was before InstallQtTranslation changes it.
    QtChinese() { loaded = kv::platform::InstallQtTranslation(); }
    ~QtChinese() {
        QLocale::setDefault(before);
        // The translator is found by its object name among the application's children, then
        // removed and deleted, so later tests see Qt untranslated.
        if (auto* t = QCoreApplication::instance()->findChild<QTranslator*>("qtbase_zh_CN")) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
    bool loaded = false;
    QLocale before;
};

TEST(QtTranslation, FileDialogsStandardButtonsAndWindowMenusAreChinese) {
    kv::test::EnsureQtApp();
    QtChinese chinese;
    ASSERT_TRUE(chinese.loaded) << "qtbase_zh_CN not found: scripts/setup installs qt6-translations-l10n";
    kv::test::TempFolder dir;
    // The names cover a leading "&", a subfolder (created through the file inside it) and a file
    // type long enough to widen the type column.
    dir.Write("&KV_0001.DXF", "0\nEOF\n");
    dir.Write("人防/keep", "");
    dir.Write("计算书.pptx", "x");  // a type name longer than Qt's first column widths allow

    // Open and save dialogs are built differently, so both modes are checked.
    for (auto mode : {QFileDialog::AcceptOpen, QFileDialog::AcceptSave}) {
        auto dialog = kv::platform::MakeFileDialog(nullptr, {"读入文件", "所有文件(*.*)|*.*|AutoCAD交换文件(*.DXF)|*.DXF||", "", dir.path()},
                                                   mode);
        // These are the object names of QFileDialog's own labels.
        for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
            auto* label = dialog->findChild<QLabel*>(name);
            ASSERT_NE(label, nullptr) << name;
            EXPECT_TRUE(HasChinese(label->text())) << name << ": " << label->text().toStdString();
        }
        auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->buttons().size(), 2);
        for (QAbstractButton* b : box->buttons()) EXPECT_TRUE(HasChinese(b->text())) << b->text().toStdString();
        EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), QString("取消"));

        // The detail view: Chinese column titles, each column as wide as what it shows.
        auto* view = dialog->findChild<QTreeView*>("treeView");
        ASSERT_NE(view, nullptr);
        // The dialog is shown so the file system model starts loading the folder. The model fills
        // in asynchronously, so the wait polls for up to 5000 ms until all three entries are
        // listed.
        dialog->show();
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return model->rowCount(model->index(QString::fromStdString(dir.path()))) >= 3; }, 5000));
        QTest::qWait(50);
        QModelIndex folder = model->index(QString::fromStdString(dir / "人防"));
        // Column 2 is the type column; a folder's type must read as the translated word.
        EXPECT_EQ(model->data(folder.siblingAtColumn(2)).toString(), QString("文件夹"));
        // Sizes and dates as the view shows them: in Chinese too, whatever the desktop's language.
        QAbstractItemModel* shown = view->model();
        bool seen = false;
        for (int row = 0; row < shown->rowCount(view->rootIndex()); ++row) {
            QModelIndex name = shown->index(row, 0, view->rootIndex());
            if (name.data().toString() != QString("计算书.pptx")) continue;
            seen = true;
            // Columns 1 and 3 are size and date. Any Latin letter there would mean an untranslated
            // unit or month name.
            for (int column : {1, 3}) {
                const QString text = name.siblingAtColumn(column).data().toString();
                EXPECT_FALSE(text.isEmpty()) << column;
                EXPECT_FALSE(text.contains(QRegularExpression("[A-Za-z]"))) << column << ": " << text.toStdString();
            }
        }
        EXPECT_TRUE(seen);
        QHeaderView* header = view->header();
        // Each of the four header titles must be Chinese. Each section must also be at least as
        // wide as its header hint, and, except for the name column, as wide as its widest cell.
        ASSERT_EQ(header->count(), 4);
        for (int c = 0; c < header->count(); ++c) {
            QString title = model->headerData(c, Qt::Horizontal).toString();
            EXPECT_TRUE(HasChinese(title)) << title.toStdString();
            EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << title.toStdString();
            if (c > 0) {
                // QTreeView declares sizeHintForColumn protected. The cast reaches the public
                // declaration in QAbstractItemView, and virtual dispatch still calls QTreeView's
                // version.
                EXPECT_GE(header->sectionSize(c), static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(c))
                    << title.toStdString();
            }
        }
        dialog->hide();
    }

    // A standalone button box shows that the translation applies outside the file dialog too;
    // remove('&') drops the mnemonic marker.
    QDialogButtonBox standard(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(standard.button(QDialogButtonBox::Ok)->text().remove('&'), QString("确定"));

    // The project windows' title-bar menu: Restore, Move, Size, ... Close.
    QMdiSubWindow window;
    ASSERT_NE(window.systemMenu(), nullptr);
    ASSERT_FALSE(window.systemMenu()->actions().isEmpty());
    // Separators have no text, so only real actions are checked.
    for (QAction* a : window.systemMenu()->actions()) {
        if (!a->isSeparator()) {
            EXPECT_TRUE(HasChinese(a->text())) << a->text().toStdString();
        }
    }
}

// What the window showed while an outside program ran.
struct DuringRun {
    // Counts timer ticks, records the progress window's two label texts, and counts how many
    // clicks actually reached the button.
    int ticks = 0;
    bool progressShown = false;
    QString text, detail;
    int clicks = 0;
};

// Clicks `button` as the window system would, so a modal window can stop it.
void ClickAsUser(QPushButton& button) {
    // The click goes through the top-level QWindow, like a real mouse event, so Qt's modal
    // blocking can stop it. Calling button.click() would bypass that blocking.
    QWidget* top = button.window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, button.mapTo(top, button.rect().center()));
}

// A timer that looks at the program every 50 ms and tries to press a button of
// the main window.
void Watch(QTimer& timer, DuringRun& seen, QPushButton& button) {
    // On each tick, the state of the progress window is recorded only when it is the visible,
    // application-modal active widget. Then the main window's button is clicked, and that click
    // must be blocked during the run.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++seen.ticks;
        auto* window = qobject_cast<kv::platform::ProgressWindow*>(QApplication::activeModalWidget());
        if (window && window->isVisible() && window->windowModality() == Qt::ApplicationModal) {
            seen.progressShown = true;
            seen.text = window->findChild<QLabel*>("text")->text();
            seen.detail = window->findChild<QLabel*>("detail")->text();
        }
        ClickAsUser(button);
    });
    timer.start(50);
}

TEST(QtProcessService, AProgramRunsWhileTheEventLoopServesAndOtherWindowsWait) {
    kv::test::EnsureQtApp();
    kv::test::TempFolder dir;
    // The script sleeps 2 s so the 50 ms timer fires many times. It then writes its working folder
    // and its first argument to ran-in.txt and exits with code 4.
    dir.Write("Dorvik", "#!/bin/sh\nsleep 2\npwd > ran-in.txt\necho \"$1\" >> ran-in.txt\nexit 4\n");
    ASSERT_EQ(::chmod((dir / "Dorvik").c_str(), 0755), 0);
    dir.Write("work/keep", "");
    QWidget main;
    auto* button = new QPushButton("计算", &main);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    DuringRun seen;
    QObject::connect(button, &QPushButton::clicked, [&seen] { ++seen.clicks; });
    ClickAsUser(*button);  // outside a run the click arrives
    ASSERT_EQ(seen.clicks, 1);
    QTimer timer;
    Watch(timer, seen, *button);
    auto service = kv::platform::MakeQtProcessService();
    // "甲 乙" must arrive as a single argument, space included; the file's second line checks this.
    kv::platform::ProcessResult r = service->RunAndWait(dir / "Dorvik", {"甲 乙"}, dir / "work");
    timer.stop();
    EXPECT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exitCode, 4);
    // The first line comes from pwd, which proves the program ran in the given work folder.
    EXPECT_EQ(dir.Read("work/ran-in.txt"), dir / "work\n甲 乙\n");
    EXPECT_GT(seen.ticks, 0);
    EXPECT_TRUE(seen.progressShown);
    EXPECT_EQ(seen.text.toStdString(), "正在运行…");
    EXPECT_EQ(seen.detail.toStdString(), "Dorvik");
    EXPECT_EQ(seen.clicks, 1) << "a click reached the main window during the run";
    // No modal widget may be left once RunAndWait returns.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(QtProcessService, AMissingOrKilledProgramIsReportedAndChangesNothing) {
    kv::test::EnsureQtApp();
    kv::test::TempFolder dir;
    // The script sends SIGKILL to its own shell, so it starts but never exits normally.
    dir.Write("Killed", "#!/bin/sh\nkill -9 $$\n");
    ASSERT_EQ(::chmod((dir / "Killed").c_str(), 0755), 0);
    auto service = kv::platform::MakeQtProcessService();

    // A missing program is reported as not started, with its own message.
    kv::platform::ProcessResult missing = service->RunAndWait(dir / "Missing", {}, "");
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(missing.error, "程序文件不存在");

    kv::platform::ProcessResult killed = service->RunAndWait(dir / "Killed", {}, dir.path());
    EXPECT_TRUE(killed.started);
    EXPECT_EQ(killed.error, "程序被终止");
    // The folder still holds only the script, so neither run created any file.
    EXPECT_EQ(dir.List(), "Killed");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
