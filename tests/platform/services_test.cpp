/*
 * Exercises the replaceable services through which the program shows messages, asks for file names
 * and runs outside programs. Tests that swap a service keep the one returned by the install call
 * and put it back at the end, so later tests see the previous one. Scripted services return queued
 * answers and record what was asked; the system process service is run against small shell scripts
 * in temporary folders to check where a child runs, how a program name is found, that opening a
 * document returns at once, and the reasons a launch is refused.
 */
#include "platform/services.h"

#include "support/env_guard.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kv;
using namespace kv::platform;

TEST(Services, ScriptedMessagesRecordWhatWasShownAndGiveTheChosenAnswers) {
    auto scripted = std::make_unique<ScriptedMessageService>();
    // The raw pointer is taken before ownership moves into InstallMessageService, so the test can
    // still queue answers and read what was shown.
    ScriptedMessageService* script = scripted.get();
    script->Answer(IDNO);
    auto old = InstallMessageService(std::move(scripted));
    EXPECT_EQ(MessageBox("保存吗?", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    // Answers used up: the default button.
    EXPECT_EQ(MessageBox("again", MB_YESNO | MB_DEFBUTTON2), IDNO);
    // A box with no type gives IDOK; all three calls are recorded, scripted answer or not.
    EXPECT_EQ(MessageBox("ok"), IDOK);
    ASSERT_EQ(script->shown().size(), 3u);
    EXPECT_EQ(script->shown()[0].text, "保存吗?");
    EXPECT_EQ(script->shown()[0].type, MB_YESNOCANCEL | MB_ICONQUESTION);
    InstallMessageService(std::move(old));
}

TEST(Services, ScriptedFileDialogsAnswerInOrderThenCancel) {
    auto scripted = std::make_unique<ScriptedFileDialogService>();
    ScriptedFileDialogService* script = scripted.get();
    script->Answer("/tmp/a.LB");
    script->Answer(std::nullopt);
    auto old = InstallFileDialogService(std::move(scripted));
    EXPECT_EQ(FileDialogs().GetOpenFileName({"打开", "*.LB", "LB", ""}), "/tmp/a.LB");
    // The queue held a path and then an empty optional; once it is used up the dialog also
    // cancels, and all three requests are recorded.
    EXPECT_EQ(FileDialogs().GetSaveFileName({}), std::nullopt);
    EXPECT_EQ(FileDialogs().GetSaveFileName({}), std::nullopt);
    EXPECT_EQ(script->requests().size(), 3u);
    InstallFileDialogService(std::move(old));
}

TEST(Services, OutsideProgramsAreWaitedForAndTheirEndIsReported) {
    kv::test::TempFolder dir;
    auto system = MakeSystemProcessService();
    // The shell writes pwd into where.txt, showing the folder the child ran in, and its exit 3
    // must come back as exitCode.
    ProcessResult ok = system->RunAndWait("/bin/sh", {"-c", "pwd > where.txt; exit 3"}, dir.path());
    EXPECT_TRUE(ok.started);
    EXPECT_EQ(ok.exitCode, 3);
    // pwd prints the folder without the trailing slash dir.path() carries, so that last character
    // is cut before the newline is added.
    EXPECT_EQ(dir.Read("where.txt"), dir.path().substr(0, dir.path().size() - 1) + "\n");

    // A program file that does not exist gives started false with an error text, rather than a
    // started child that fails.
    ProcessResult missing = system->RunAndWait(dir / "Dorvex.exe", {}, "");
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.error.empty());

    // A work folder that does not exist also stops the start, even for a program that exists.
    ProcessResult badFolder = system->RunAndWait("/bin/true", {}, dir / "nowhere");
    EXPECT_FALSE(badFolder.started);

    std::string error;
    EXPECT_FALSE(system->OpenDocument(dir / "missing.OUT", error));
    EXPECT_FALSE(error.empty());
}

TEST(Services, AProgramNamedRelativelyIsFoundFromTheCallersFolderNotTheChildsFolder) {
    kv::test::TempFolder dir;
    // Only this script records where it ran; the top-level Quabrel exits 4, so the exit code tells
    // which of the two was found.
    dir.Write("Tools/Quabrel", "#!/bin/sh\npwd > ran-in.txt\n");
    dir.Write("work/keep", "");
    ASSERT_EQ(::chmod((dir / "Tools/Quabrel").c_str(), 0755), 0);
    dir.Write("Quabrel", "#!/bin/sh\nexit 4\n");
    ASSERT_EQ(::chmod((dir / "Quabrel").c_str(), 0755), 0);
    // The caller's folder is dir while the child runs in work, so a relative name must be resolved
    // against dir; resolved in work it would find nothing.
    dir.MakeCurrent();
    auto system = MakeSystemProcessService();
    const std::string work = dir / "work";
    struct Case {
        const char* program;
        int exitCode;
    };
    // The lower-case path and the ./ prefix both reach Tools/Quabrel by case-insensitive lookup;
    // the bare name matches the top-level script.
    const Case cases[] = {{"tools/quabrel", 0}, {"./Tools/Quabrel", 0}, {"quabrel", 4}};
    for (const Case& c : cases) {
        ProcessResult r = system->RunAndWait(c.program, {}, work);
        EXPECT_TRUE(r.started) << c.program << ": " << r.error;
        EXPECT_EQ(r.exitCode, c.exitCode) << c.program;
    }
    // Both runs of the Tools script write ran-in.txt inside work, so the file must name work.
    EXPECT_EQ(dir.Read("work/ran-in.txt"), work + "\n");
}

TEST(Services, OpeningADocumentDoesNotWaitForTheViewer) {
    kv::test::TempFolder dir;
    // A stand-in opener that stays until the test lets it go (or gives up after
    // about five seconds, so a blocked caller shows as a failure, not a hang).
    dir.Write("bin/xdg-open",
              "#!/bin/sh\n"
              "d=$(dirname \"$0\")/..\n"
              "i=0\n"
              "while [ ! -f \"$d/go\" ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i+1)); done\n"
              "if [ -f \"$d/go\" ]; then echo \"$1\" > \"$d/opened\"; else echo waited > \"$d/gave-up\"; fi\n");
    ASSERT_EQ(::chmod((dir / "bin/xdg-open").c_str(), 0755), 0);
    dir.Write("BaoBiao.doc", "report");
    const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    // Putting dir/bin first in PATH makes OpenDocument find the scripted xdg-open.
    kv::test::EnvGuard path("PATH", dir.path() + "bin:" + oldPath);

    auto system = MakeSystemProcessService();
    std::string error;
    // OpenDocument must return while the opener still polls for go; had the call waited, the
    // opener would have given up and written gave-up.
    EXPECT_TRUE(system->OpenDocument(dir / "baobiao.DOC", error)) << error;
    EXPECT_EQ(dir.Read("gave-up"), "") << "the caller waited for the viewer";
    dir.Write("go", "");
    // Waits up to about five seconds, 200 rounds of 25 ms, for the released opener to write the
    // path it got.
    for (int i = 0; i < 200 && dir.Read("opened").empty(); ++i) ::usleep(25000);
    // The opener receives the case-corrected BaoBiao.doc, not the asked baobiao.DOC.
    EXPECT_EQ(dir.Read("opened"), dir / "BaoBiao.doc\n");

    // PATH now names a folder with no opener in it, so OpenDocument fails and says what to
    // install.
    path.Set(dir.path() + "nothing-here");
    EXPECT_FALSE(system->OpenDocument(dir / "BaoBiao.doc", error));
    // The message says, in the program's language, what to install.
    EXPECT_NE(error.find("请安装 xdg-utils"), std::string::npos) << error;
}

TEST(Services, AProgramThatCannotRunIsRefusedBeforeStartWithTheReason) {
    kv::test::TempFolder dir;
    dir.Write("Tools/Yarvek", "#!/bin/sh\nexit 0\n");
    ASSERT_EQ(::chmod((dir / "Tools/Yarvek").c_str(), 0755), 0);
    dir.Write("Tools/Plain", "#!/bin/sh\nexit 0\n");  // not executable
    struct Case {
        std::string program, folder, reason;  // empty reason: it may start
    };
    const Case cases[] = {
        {dir / "tools/yarvek", "", ""},
        {dir / "Tools/Yarvek", dir / "nowhere", "文件夹 " + dir / "nowhere" + " 不存在"},
        {dir / "Tools/Missing", "", "程序文件不存在"},
        {dir / "Tools", "", "程序文件不存在"},
        {dir / "Tools/Plain", "", "程序文件没有执行权限"},
        {"sh", "", ""},
        {"kv-no-such-program", "", "程序文件不存在"},
    };
    for (const Case& c : cases) {
        Launch launch;
        std::string error;
        // PrepareLaunch returns true exactly when no reason is expected, and the error text must
        // match the reason word for word; a folder named like the program counts as a missing
        // program file, and sh is found without a folder.
        EXPECT_EQ(PrepareLaunch(c.program, c.folder, launch, error), c.reason.empty()) << c.program;
        EXPECT_EQ(error, c.reason) << c.program;
    }
    // The system service gives the same reasons.
    ProcessResult r = MakeSystemProcessService()->RunAndWait(dir / "Tools/Plain", {}, "");
    EXPECT_FALSE(r.started);
    // RunAndWait refuses before starting and passes on the same reason text.
    EXPECT_EQ(r.error, "程序文件没有执行权限");
}

TEST(Services, AnOutsideProgramThatFailsIsReportedInAMessage) {
    auto scripted = std::make_unique<ScriptedMessageService>();
    ScriptedMessageService* messages = scripted.get();
    auto oldMessages = InstallMessageService(std::move(scripted));
    auto recording = std::make_unique<RecordingProcessService>();
    RecordingProcessService* processes = recording.get();
    auto oldProcesses = InstallProcessService(std::move(recording));
    struct Case {
        ProcessResult result;
        const char* message;  // nullptr: none
    };
    // Only a start with exit 0 and no error yields no message; not starting, starting with an
    // error, and a nonzero exit each give their own wording with the program's title and path.
    const Case cases[] = {
        {{true, 0, ""}, nullptr},
        {{false, -1, "程序文件不存在"}, "载荷程序 /opt/Tarn 不能启动: 程序文件不存在。"},
        {{true, -1, "被信号 9 终止"}, "载荷程序 /opt/Tarn 异常结束: 被信号 9 终止。"},
        {{true, 3, ""}, "载荷程序 /opt/Tarn 没有正常结束: 返回代码 3。"},
    };
    for (const Case& c : cases) {
        processes->result = c.result;
        std::size_t before = messages->shown().size();
        // The return value is true only when no message is expected, and each call adds at most
        // one message.
        EXPECT_EQ(RunOutsideProgram("载荷程序", "/opt/Tarn", {"a"}, "/work/"), c.message == nullptr);
        ASSERT_EQ(messages->shown().size(), before + (c.message ? 1 : 0));
        if (c.message) {
            EXPECT_EQ(messages->shown().back().text, c.message);
            // Every failure message carries the error icon, checked through the icon mask so other
            // type bits do not matter.
            EXPECT_EQ(messages->shown().back().type & MB_ICON_MASK, MB_ICONERROR);
        }
    }
    ASSERT_EQ(processes->runs.size(), 4u);
    // The recording service keeps each run, and the work folder reaches it unchanged, trailing
    // slash included.
    EXPECT_EQ(processes->runs[0].workFolder, "/work/");
    InstallProcessService(std::move(oldProcesses));
    // Services are put back in the reverse order of their installation.
    InstallMessageService(std::move(oldMessages));
}

// Single calculation writes its NONAME files in its folder, replaces them at the
// next run and removes them at its end: there a NONAME name for a file of the
// engineer's is refused with a word and asked again, in any case. In another
// folder nothing touches it, and it is taken as chosen.
TEST(Services, ANonameNameIsRefusedOnlyInTheFolderSingleCalculationClears) {
    kv::test::TempFolder quick, other;
    struct Case {
        std::string chosen;
        bool refused;
    };
    const Case cases[] = {
        {quick / "NONAME_BAN.TXT", true},
        {quick / "noname 顶板.DXF", true},
        {quick / "顶板.TXT", false},
        {other / "NONAME_BAN.TXT", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        auto dialogs = std::make_unique<ScriptedFileDialogService>();
        // Each case gets fresh scripted dialogs; the second answer, mine.TXT, is what a refused
        // first choice falls back to when the dialog is asked again.
        dialogs->Answer(c.chosen);
        dialogs->Answer(quick / "mine.TXT");
        auto messages = std::make_unique<ScriptedMessageService>();
        ScriptedMessageService* shown = messages.get();
        auto oldDialogs = InstallFileDialogService(std::move(dialogs));
        auto oldMessages = InstallMessageService(std::move(messages));
        // AskSaveFileName is given quick.path() as the folder to guard; a refused choice shows
        // exactly one message and returns the second answer, an accepted one returns the first
        // with no message.
        const std::optional<std::string> path = AskSaveFileName({}, quick.path());
        EXPECT_EQ(path, c.refused ? quick / "mine.TXT" : c.chosen);
        EXPECT_EQ(shown->shown().size(), c.refused ? 1u : 0u);
        InstallMessageService(std::move(oldMessages));
        InstallFileDialogService(std::move(oldDialogs));
    }
}
