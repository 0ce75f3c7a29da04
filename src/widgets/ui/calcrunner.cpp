#include "widgets/ui/calcrunner.h"

#include "base/error.h"
#include "base/errorruns.h"
#include "platform/services.h"
#include "platform/ui/progresswindow.h"
#include "platform/ui/qtservices.h"
#include "widgets/ui/messagewnd.h"

#include <QApplication>
#include <QTimer>
#include <QEventLoop>
#include <QThread>


#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <system_error>
#include <thread>

namespace {

// Runs `ask` on the window's thread and waits for its answer. The message
// lines the calculation sent before are delivered first (`before`).
template <class Ask>
auto OnWindowThread(const std::function<void()>& before, Ask ask) -> decltype(ask()) {
    auto run = [&] {
        if (before) before();
        return ask();
    };
    if (QThread::currentThread() == qApp->thread()) return run();
    decltype(ask()) answer{};
    QMetaObject::invokeMethod(qApp, [&] { answer = run(); }, Qt::BlockingQueuedConnection);
    return answer;
}

// Stand between the calculation and the installed services for the length of a
// run; each swaps itself in and puts the service back when it goes.
class MessageRelay : public kv::platform::MessageService {
public:
    MessageRelay() = default;
    int Show(const std::string& text, const std::string& caption, unsigned type) override {
        return OnWindowThread(before, [&] { return inner->Show(text, caption, type); });
    }
    std::unique_ptr<kv::platform::MessageService> inner;
    std::function<void()> before;
};

class FileDialogRelay : public kv::platform::FileDialogService {
public:
    std::optional<std::string> GetOpenFileName(const kv::platform::FileDialogRequest& request) override {
        return OnWindowThread(before, [&] { return inner->GetOpenFileName(request); });
    }
    std::optional<std::string> GetSaveFileName(const kv::platform::FileDialogRequest& request) override {
        return OnWindowThread(before, [&] { return inner->GetSaveFileName(request); });
    }
    std::unique_ptr<kv::platform::FileDialogService> inner;
    std::function<void()> before;
};

class ProcessRelay : public kv::platform::ProcessService {
public:
    kv::platform::ProcessResult RunAndWait(const std::string& program, const std::vector<std::string>& args,
                                           const std::string& workFolder) override {
        return OnWindowThread(before, [&] { return inner->RunAndWait(program, args, workFolder); });
    }
    bool OpenDocument(const std::string& path, std::string& error) override {
        return OnWindowThread(before, [&] { return inner->OpenDocument(path, error); });
    }
    std::unique_ptr<kv::platform::ProcessService> inner;
    std::function<void()> before;
};

class ServiceRelays {
public:
    // `before` runs on the window's thread ahead of every question.
    explicit ServiceRelays(const std::function<void()>& before) {
        auto messages = std::make_unique<MessageRelay>();
        MessageRelay& m = *messages;
        m.before = before;
        m.inner = kv::platform::InstallMessageService(std::move(messages));
        auto dialogs = std::make_unique<FileDialogRelay>();
        FileDialogRelay& d = *dialogs;
        d.before = before;
        d.inner = kv::platform::InstallFileDialogService(std::move(dialogs));
        auto processes = std::make_unique<ProcessRelay>();
        ProcessRelay& p = *processes;
        p.before = before;
        p.inner = kv::platform::InstallProcessService(std::move(processes));
        m_messages = &m;
        m_dialogs = &d;
        m_processes = &p;
    }
    ~ServiceRelays() {
        kv::platform::InstallProcessService(std::move(m_processes->inner));
        kv::platform::InstallFileDialogService(std::move(m_dialogs->inner));
        kv::platform::InstallMessageService(std::move(m_messages->inner));
    }
    ServiceRelays(const ServiceRelays&) = delete;
    ServiceRelays& operator=(const ServiceRelays&) = delete;

private:
    MessageRelay* m_messages;
    FileDialogRelay* m_dialogs;
    ProcessRelay* m_processes;
};

class QtCalculationRunner : public kv::calc::Runner {
public:
    void Run(const std::string& title, const std::function<void()>& calculation) override {
        QString heading = title.empty() ? QStringLiteral("正在计算…")
                                     : QStringLiteral("正在计算 %1…").arg(QString::fromStdString(title));
        bool raisePending = false;
        // Lines sent and not yet delivered. A posted event takes all that are
        // there and, while more come, takes again a burst later: a large run
        // sends half a million lines, and an event for every few would cost the
        // calculation's thread more than its lines.
        // The lines lie one after another in one buffer: a line object each
        // cost the calculation's thread an allocation and, as the list grew,
        // fresh memory. The buffer of a burst delivered is the next one's, with
        // its room: a large run sends bursts of megabytes, and a buffer grown
        // afresh for each cost the calculation's thread a fault for every page
        // of it. The room goes back when the run ends.
        std::mutex linesLock;
        MessageLineBuffer lines, spare;
        // Runs of lines sent at once whose text is kept for them (a library's
        // input echoed, megabytes of it): held as they are, not copied, each
        // after the lines of `lines` sent before it.
        struct KeptRun {
            std::size_t after;  // the lines of the buffer sent before it
            int code;
            std::string_view text;
            std::shared_ptr<const void> keep;
        };
        std::vector<KeptRun> runs, spareRuns;
        bool taking = false;  // an event or a burst's timer is on its way
        kv::platform::ProgressWindow window(heading, QApplication::activeWindow());
        // The channel's lines go to the window's thread as posted events, so they
        // keep their order among themselves and with the questions in between (a
        // question waits for its answer: the lines before it are taken first).
        kv::err::Sink old = kv::err::SetSink(nullptr);
        kv::err::Sink deliver = old ? old : kv::err::Sink(kv::err::KeepLine);
        // Delivers the lines sent so far; true when there were any.
        auto deliverSent = [&window, &raisePending, &linesLock, &lines, &spare, &runs, &spareRuns, deliver] {
            MessageLineBuffer taken = std::move(spare);
            std::vector<KeptRun> takenRuns = std::move(spareRuns);
            {
                std::lock_guard guard(linesLock);
                std::swap(taken, lines);
                std::swap(takenRuns, runs);
            }
            if (taken.Empty() && takenRuns.empty()) return false;
            bool raise = false;
            std::string line;
            std::size_t k = 0;
            auto deliverLines = [&](std::size_t upTo) {
                for (; k < upTo; ++k) {
                    const int code = taken.Code(k);
                    if (code != kv::err::kProgress) raise = true;
                    line.assign(taken.Line(k));
                    deliver(code, line);
                }
            };
            for (KeptRun& run : takenRuns) {
                deliverLines(run.after);
                if (run.code != kv::err::kProgress) raise = true;
                for (std::string_view rest = run.text; !rest.empty();) {
                    const std::size_t end = rest.find('\n');
                    line.assign(rest.substr(0, end));
                    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
                    deliver(run.code, line);
                }
                run.keep.reset();
            }
            deliverLines(taken.Size());
            taken.ClearKeepingRoom();
            spare = std::move(taken);
            takenRuns.clear();
            spareRuns = std::move(takenRuns);
            // A notice or a problem brings the message window up (once a burst of
            // lines); the progress window must stay in sight above it, and comes up
            // after it, its timer started after the window's.
            if (!raise || raisePending) return true;
            raisePending = true;
            QTimer::singleShot(kLineBurstMs, &window, [&window, &raisePending] {
                raisePending = false;
                kv::platform::RaiseBehindMessageBoxes(&window);
            });
            return true;
        };
        std::function<void()> take;
        take = [&window, &linesLock, &lines, &runs, &taking, &take, deliverSent] {
            if (deliverSent()) {
                QTimer::singleShot(kLineBurstMs, &window, take);
                return;
            }
            // None came since the last burst: the next line posts again.
            std::lock_guard guard(linesLock);
            if (lines.Empty() && runs.empty()) taking = false;
            else QMetaObject::invokeMethod(&window, take, Qt::QueuedConnection);
        };
        ServiceRelays relays([deliverSent] { deliverSent(); });
        // Takes the lock; asks for the lines to be taken unless that is on its way.
        auto send = [&window, &linesLock, &taking, &take](auto&& add) {
            std::lock_guard guard(linesLock);
            add();
            if (taking) return;
            taking = true;
            QMetaObject::invokeMethod(&window, take, Qt::QueuedConnection);
        };
        kv::err::SetSink([&lines, send](int code, const std::string& text) { send([&] { lines.Add(text, code); }); },
                         [&lines, &runs, send](int code, std::string_view text,
                                               const std::shared_ptr<const void>& keep) {
                             send([&] {
                                 if (keep) {
                                     runs.push_back({lines.Size(), code, text, keep});
                                     return;
                                 }
                                 // Text not kept for the run is copied, a line at a time.
                                 for (std::string_view rest = text; !rest.empty();) {
                                     const std::size_t end = rest.find('\n');
                                     lines.Add(rest.substr(0, end), code);
                                     rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
                                 }
                             });
                         });
        {
            std::lock_guard lock(m_mutex);
            m_window = &window;
            m_posted = false;
            m_done = m_total = 0;
            m_stage.clear();
        }

        QEventLoop loop;
        bool finished = false;
        std::exception_ptr failure;
        auto work = [&] {
            try {
                calculation();
            } catch (...) {
                failure = std::current_exception();
            }
            // Posted after every line of the run: they are all delivered before it ends.
            QMetaObject::invokeMethod(
                &window,
                [&] {
                    deliverSent();
                    finished = true;
                    loop.quit();
                },
                Qt::QueuedConnection);
        };
        window.Begin();
        std::thread worker;
        try {
            worker = std::thread(work);
        } catch (const std::system_error&) {
            // No thread to be had: the run goes on this thread, its questions
            // asked directly and its lines shown when it ends.
            work();
        }
        while (!finished) loop.exec();
        if (worker.joinable()) worker.join();

        {
            std::lock_guard lock(m_mutex);
            m_window = nullptr;
        }
        kv::err::SetSink(std::move(old));
        if (failure) std::rethrow_exception(failure);
    }

    void Progress(int done, int total) override {
        std::lock_guard lock(m_mutex);
        m_done = done;
        m_total = total;
        PostLocked();
    }

    void Stage(const std::string& name) override {
        std::lock_guard lock(m_mutex);
        m_stage = name;
        PostLocked();
    }

private:
    // One update of the progress window waits at a time; it shows the latest
    // count and stage when it comes.
    void PostLocked() {
        if (!m_window || m_posted) return;
        m_posted = true;
        QMetaObject::invokeMethod(
            m_window,
            [this] {
                std::lock_guard lock(m_mutex);
                m_posted = false;
                if (!m_window) return;
                m_window->SetProgress(m_done, m_total);
                m_window->SetDetail(QString::fromStdString(m_stage));
            },
            Qt::QueuedConnection);
    }

    std::mutex m_mutex;
    kv::platform::ProgressWindow* m_window = nullptr;  // while a run goes
    int m_done = 0, m_total = 0;
    std::string m_stage;
    bool m_posted = false;
};

}  // namespace

std::unique_ptr<kv::calc::Runner> MakeQtCalculationRunner() { return std::make_unique<QtCalculationRunner>(); }

void InstallQtCalculationRunner() { kv::calc::InstallRunner(MakeQtCalculationRunner()); }
