#include "widgets/ui/calcrunner.h"

#include "base/error.h"
#include "base/errorruns.h"
#include "platform/services.h"
#include "platform/ui/progresswindow.h"
#include "support/qt_app.h"
#include "widgets/ui/messagewnd.h"

#include <QApplication>
#include <QScreen>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The scripted answers, and where and how the program stood when each question came.
class WatchingMessages : public kv::platform::ScriptedMessageService {
public:
    struct Moment {
        bool onWindowThread = false;
        QString title, detail;
        int value = -1, maximum = -1;
        int messageLines = -1;
    };
    int Show(const std::string& text, const std::string& caption, unsigned type) override {
        Moment m;
        m.onWindowThread = QThread::currentThread() == qApp->thread();
        if (auto* w = qobject_cast<kv::platform::ProgressWindow*>(QApplication::activeModalWidget())) {
            m.title = w->findChild<QLabel*>("text")->text();
            m.detail = w->findChild<QLabel*>("detail")->text();
            m.value = w->findChild<QProgressBar*>("progress")->value();
            m.maximum = w->findChild<QProgressBar*>("progress")->maximum();
        }
        if (window) m.messageLines = window->LineCount();
        moments.push_back(m);
        return ScriptedMessageService::Show(text, caption, type);
    }
    CMessageWnd* window = nullptr;
    std::vector<Moment> moments;
};

class QtRunner : public ::testing::Test {
protected:
    void SetUp() override {
        kv::test::EnsureQtApp();
        oldRunner = kv::calc::InstallRunner(MakeQtCalculationRunner());
        auto m = std::make_unique<WatchingMessages>();
        messages = m.get();
        oldMessages = kv::platform::InstallMessageService(std::move(m));
        owner = std::make_unique<QWidget>();
        window = InstallMessageWindow(owner.get());
        messages->window = window;
    }
    void TearDown() override {
        owner.reset();  // takes the message window with it
        kv::platform::InstallMessageService(std::move(oldMessages));
        kv::calc::InstallRunner(std::move(oldRunner));
    }
    QStringList Lines() const {
        QStringList out;
        for (int i = 0; i < window->LineCount(); ++i) out << window->LineText(i);
        return out;
    }
    // Waits on the calculation's thread until `flag` is set (or gives up after
    // ten seconds, so a stuck window shows as a failure, not a hang).
    static bool WaitFor(const std::atomic<bool>& flag) {
        for (int i = 0; i < 1000 && !flag; ++i) std::this_thread::sleep_for(10ms);
        return flag;
    }

    std::unique_ptr<QWidget> owner;
    CMessageWnd* window = nullptr;
    WatchingMessages* messages = nullptr;
    std::unique_ptr<kv::platform::MessageService> oldMessages;
    std::unique_ptr<kv::calc::Runner> oldRunner;
};

TEST_F(QtRunner, TheCalculationWorksBesideTheWindowAndAsksItsQuestionThere) {
    std::atomic<bool> timerFired{false};
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { timerFired = true; });
    timer.start(20);
    messages->Answer(kv::IDNO);

    bool onOwnThread = false, served = false;
    int answer = 0;
    EXPECT_TRUE(kv::calc::Run("顶板 1", [&] {
        onOwnThread = QThread::currentThread() != qApp->thread();
        tell_error(kv::err::kClearWindow, "");
        kv::calc::Stage("有限元计算");
        for (int i = 1; i <= 4; ++i) {
            tell_error1(kv::err::kProgress, "第%d次迭代\n", i);
            kv::calc::ReportProgress(i, 4);
        }
        served = WaitFor(timerFired);
        answer = kv::MessageBox("是否继续计算?", kv::MB_YESNO | kv::MB_ICONQUESTION);
        tell_error(kv::err::kWarning, answer == kv::IDNO ? "计算已停止" : "继续计算");
        tell_error(kv::err::kNotice, "计算结束");
    }));
    EXPECT_TRUE(onOwnThread);
    EXPECT_TRUE(served) << "no timer fired while the calculation ran";
    EXPECT_EQ(answer, kv::IDNO);
    ASSERT_EQ(messages->moments.size(), 1u);
    const WatchingMessages::Moment& asked = messages->moments[0];
    EXPECT_TRUE(asked.onWindowThread);
    EXPECT_EQ(asked.title.toStdString(), "正在计算 顶板 1…");
    EXPECT_EQ(asked.detail.toStdString(), "有限元计算");
    EXPECT_EQ(asked.value, 4);
    EXPECT_EQ(asked.maximum, 4);
    EXPECT_EQ(asked.messageLines, 4);  // the lines sent before the question came first
    EXPECT_EQ(Lines(), (QStringList{"第1次迭代", "第2次迭代", "第3次迭代", "第4次迭代", "计算已停止", "计算结束"}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The channel and the services are the window's own again.
    tell_error(kv::err::kNotice, "之后");
    EXPECT_EQ(Lines().back().toStdString(), "之后");
    EXPECT_EQ(&kv::platform::Messages(), messages);
}

// The progress window's text line shows the run's name and the stage the run
// has named last: the lines a library writes as it goes ("Reading  Soil..."
// while a grid beam's reader ends) are the message window's only.
TEST_F(QtRunner, TheProgressLineShowsTheStageTheRunNamesNotItsLibrarysLines) {
    messages->Answer(kv::IDOK);
    EXPECT_TRUE(kv::calc::Run("井字梁 1", [&] {
        kv::MessageBox("还没有", kv::MB_OK);
        kv::calc::Stage("读入有限元计算数据");
        tell_error(kv::err::kProgress, "Reading  Load...");
        tell_error(kv::err::kProgress, "   3");
        kv::calc::Stage("有限元计算");
        tell_error(kv::err::kProgress, "Reading  Soil...");
        kv::MessageBox("看一看", kv::MB_OK);
    }));
    ASSERT_EQ(messages->moments.size(), 2u);
    EXPECT_EQ(messages->moments[0].title.toStdString(), "正在计算 井字梁 1…");
    EXPECT_EQ(messages->moments[0].detail.toStdString(), "");
    EXPECT_EQ(messages->moments[1].detail.toStdString(), "有限元计算");
    EXPECT_EQ(Lines(), (QStringList{"Reading  Load...", "   3", "Reading  Soil..."}));
}

// Lines that come while the window waits a burst before taking more are
// still delivered before a question and before the run ends.
TEST_F(QtRunner, LinesSentWhileTheWindowWaitsComeBeforeTheQuestionAndTheEnd) {
    messages->Answer(kv::IDYES);
    EXPECT_TRUE(kv::calc::Run("顶板 2", [&] {
        tell_error(kv::err::kNotice, "一");
        std::this_thread::sleep_for(30ms);  // the window takes it and waits a burst
        tell_error(kv::err::kNotice, "二");
        tell_error(kv::err::kNotice, "三");
        kv::MessageBox("是否继续计算?", kv::MB_YESNO | kv::MB_ICONQUESTION);
        tell_error(kv::err::kNotice, "四");
        std::this_thread::sleep_for(30ms);
        tell_error(kv::err::kNotice, "五");
    }));
    ASSERT_EQ(messages->moments.size(), 1u);
    EXPECT_EQ(messages->moments[0].messageLines, 3);
    EXPECT_EQ(Lines(), (QStringList{"一", "二", "三", "四", "五"}));
}

// Runs of lines sent at once come as their lines, in their place among the
// lines sent one by one and before a question; a run's kept text is held only
// until its lines are in the window, and one not kept is copied at once.
TEST_F(QtRunner, RunsOfLinesComeAsTheirLinesInTheirPlace) {
    messages->Answer(kv::IDYES);
    std::weak_ptr<const std::string> held;
    EXPECT_TRUE(kv::calc::Run("井字梁", [&] {
        tell_error(kv::err::kProgress, "Reading  Load...");
        auto kept = std::make_shared<const std::string>("1,2\n2,3\n\n3,4");
        held = kept;
        tell_lines(kv::err::kProgress, *kept, kept);
        kept.reset();
        tell_error(kv::err::kNotice, "一");
        std::string copied = "5,6\n";
        tell_lines(kv::err::kProgress, copied);
        copied = "overwritten";
        kv::MessageBox("是否继续计算?", kv::MB_YESNO | kv::MB_ICONQUESTION);
        std::this_thread::sleep_for(30ms);  // the window takes the lines and waits a burst
        tell_lines(kv::err::kWarning, "二\n三\n", std::make_shared<int>(0));
    }));
    ASSERT_EQ(messages->moments.size(), 1u);
    // The window shows no empty line, whether it came alone or in a run.
    EXPECT_EQ(messages->moments[0].messageLines, 6);
    EXPECT_EQ(Lines(), (QStringList{"Reading  Load...", "1,2", "2,3", "3,4", "一", "5,6", "二", "三"}));
    EXPECT_TRUE(held.expired());
}

TEST_F(QtRunner, OutsideProgramsAndFileDialogsOfACalculationRunOnTheGuiThread) {
    class ThreadRecordingProcesses : public kv::platform::RecordingProcessService {
    public:
        kv::platform::ProcessResult RunAndWait(const std::string& program, const std::vector<std::string>& args,
                                               const std::string& workFolder) override {
            onWindowThread = QThread::currentThread() == qApp->thread();
            return RecordingProcessService::RunAndWait(program, args, workFolder);
        }
        bool onWindowThread = false;
    };
    class ThreadRecordingDialogs : public kv::platform::ScriptedFileDialogService {
    public:
        std::optional<std::string> GetOpenFileName(const kv::platform::FileDialogRequest& request) override {
            onWindowThread = QThread::currentThread() == qApp->thread();
            return ScriptedFileDialogService::GetOpenFileName(request);
        }
        bool onWindowThread = false;
    };
    auto p = std::make_unique<ThreadRecordingProcesses>();
    ThreadRecordingProcesses* processes = p.get();
    processes->result = {true, 5, ""};
    auto oldProcesses = kv::platform::InstallProcessService(std::move(p));
    auto d = std::make_unique<ThreadRecordingDialogs>();
    ThreadRecordingDialogs* dialogs = d.get();
    dialogs->Answer("/work/a.LB");
    auto oldDialogs = kv::platform::InstallFileDialogService(std::move(d));

    int exitCode = 0;
    std::optional<std::string> chosen;
    EXPECT_TRUE(kv::calc::Run("荷载", [&] {
        exitCode = kv::platform::Processes().RunAndWait("/opt/Tarn", {"x"}, "/work/").exitCode;
        chosen = kv::platform::FileDialogs().GetOpenFileName({"打开", "", "", ""});
    }));
    EXPECT_EQ(exitCode, 5);
    EXPECT_TRUE(processes->onWindowThread);
    ASSERT_EQ(processes->runs.size(), 1u);
    EXPECT_EQ(processes->runs[0].args, std::vector<std::string>{"x"});
    EXPECT_EQ(chosen, "/work/a.LB");
    EXPECT_TRUE(dialogs->onWindowThread);
    EXPECT_EQ(&kv::platform::Processes(), processes);
    EXPECT_EQ(&kv::platform::FileDialogs(), dialogs);
    kv::platform::InstallFileDialogService(std::move(oldDialogs));
    kv::platform::InstallProcessService(std::move(oldProcesses));
}

TEST_F(QtRunner, NothingElseRunsMeanwhileAndAFailureComesOutOfTheRun) {
    std::atomic<bool> tried{false};
    bool refused = false, runningSeen = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (tried) return;
        runningSeen = kv::calc::Running();
        refused = !kv::calc::Run("another", [] { ADD_FAILURE() << "a second calculation ran"; });
        tried = true;
    });
    timer.start(10);
    EXPECT_THROW((void)kv::calc::Run("壳", [&] {
                     WaitFor(tried);
                     tell_error(kv::err::kDataError, "数据错误");
                     throw std::runtime_error("stop");
                 }),
                 std::runtime_error);
    timer.stop();
    EXPECT_TRUE(tried);
    EXPECT_TRUE(runningSeen);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(kv::calc::Running());
    EXPECT_EQ(Lines(), QStringList{"数据错误"});
    EXPECT_EQ(JS_ERROR_CODE, kv::err::kDataError);
    JS_ERROR_CODE = 0;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The order top-level windows stand in on the screen, as a window manager keeps
// it: a window shown or raised goes to the top.
class Stacking : public QObject {
public:
    Stacking() { qApp->installEventFilter(this); }
    ~Stacking() override { qApp->removeEventFilter(this); }
    // `upper` stands above `lower`; both are on the screen.
    bool Above(const QWidget* upper, const QWidget* lower) const {
        const auto u = std::find(order.begin(), order.end(), upper);
        const auto l = std::find(order.begin(), order.end(), lower);
        return u != order.end() && l != order.end() && u > l;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWindow()) return false;
        if (event->type() == QEvent::Show || event->type() == QEvent::ZOrderChange) {
            order.erase(std::remove(order.begin(), order.end(), w), order.end());
            order.push_back(w);
        } else if (event->type() == QEvent::Hide) {
            order.erase(std::remove(order.begin(), order.end(), w), order.end());
        }
        return false;
    }

private:
    std::vector<const QWidget*> order;
};

// Warnings and notices bring the message window up again and again while a run
// goes; at no moment does it stand over the progress window.
TEST_F(QtRunner, TheMessageWindowNeverComesUpOverTheProgressWindow) {
    Stacking stacking;
    std::atomic<bool> seenBoth{false};
    int looks = 0, covered = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<kv::platform::ProgressWindow*>(QApplication::activeModalWidget());
        if (!progress || !window->isVisible()) return;
        ++looks;
        if (!stacking.Above(progress, window)) ++covered;
        seenBoth = true;
    });
    timer.start(5);
    EXPECT_TRUE(kv::calc::Run("外墙 1", [&] {
        tell_error(kv::err::kWarning, "配筋率偏大");
        WaitFor(seenBoth);
        for (int i = 0; i < 3; ++i) {
            std::this_thread::sleep_for(150ms);
            tell_error(i % 2 ? kv::err::kNotice : kv::err::kWarning, "第二跨");
        }
        std::this_thread::sleep_for(300ms);
    }));
    EXPECT_GT(looks, 0);
    EXPECT_EQ(covered, 0) << "of " << looks << " looks, the message window covered the progress window";
}

// Stacking is only real on a display server: run under Xvfb with QT_QPA_PLATFORM=xcb.
TEST_F(QtRunner, OnScreenAWarningThatBringsUpTheMessageWindowLeavesTheProgressWindowOnTop) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    std::atomic<bool> looked{false};
    bool progressOnTop = false;
    // The stacking is the window manager's answer, which comes some time after
    // the windows are shown (longer on a loaded machine): looked at until the
    // progress window is on top, for a few seconds at most.
    QElapsedTimer since;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<kv::platform::ProgressWindow*>(QApplication::activeModalWidget());
        if (looked || !progress || !window->isVisible()) return;
        if (!since.isValid()) since.start();
        QPoint centre = progress->geometry().center();
        progressOnTop = QApplication::topLevelAt(centre) == progress;
        looked = progressOnTop || since.elapsed() > 5000;
    });
    timer.start(50);
    EXPECT_TRUE(kv::calc::Run("外墙 1", [&] {
        tell_error(kv::err::kWarning, "配筋率偏大");
        WaitFor(looked);
    }));
    EXPECT_TRUE(looked);
    EXPECT_TRUE(progressOnTop) << "the message window covers the progress window";
}

}  // namespace
