/*
 * Checks that the about dialog, opened with the program folder set to a temporary folder holding
 * an About.txt, shows its title, the version on the second of two label lines, and that file's
 * text.
 */
#include "app/aboutdlg.h"
#include "base/globals.h"
#include "platform/textfile.h"
#include "support/qt_app.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

TEST(AboutDialog, ShowsTitleVersionAndTheProgramFoldersNotice) {
    kv::test::EnsureQtApp();
    kv::test::TempFolder program;
    // The notice is expected to come from About.txt in this folder, so the text written next is
    // the one the dialog should show.
    G_strExePath = program.path();
    ASSERT_TRUE(kv::platform::WriteTextFile(G_strExePath + "About.txt", "版权所有：测试\n"));
    CAboutDlg dialog;
    EXPECT_EQ(dialog.windowTitle().toStdString(), "版本信息");
    QStringList lines = dialog.findChild<QLabel*>("3213")->text().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].toStdString(), "版本：4.0");
    EXPECT_EQ(dialog.findChild<QLabel*>("3222")->text().toStdString(), "版权所有：测试");
}

}  // namespace
