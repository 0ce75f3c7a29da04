// The largest grid beam (x and y spans "6*30", two secondary beams each way,
// 8,281 nodes) as the engineer meets it in the program's own windows: the main
// frame shown at the screen's size with the project window of 井字梁 (its drawing
// and report views), the message window and the calculation runner with its
// progress window, set up as the program sets them up. Run 1 adds the item
// (新增) and enters the grid in its dialog; each later run opens the item again
// (计算 of the window's bar). In every run the dialog's 计算 is clicked (a mouse
// press and release posted to the button) once the dialog has settled. Printed
// for every run, as the user meets it:
//   shown: from the click until the drawing and the report's first page are on
//     the screen (and the processor time of all the process's threads meanwhile,
//     the figure to compare on a busy machine): the first paint of the drawing view and of the report view's
//     viewport after the dialog has closed and this run's report is in, counted
//     when the event loop next returns to its wait (the paint done and flushed);
//   longest stall after: from then until the loop stands still, the longest
//     stretch the window thread spent between two returns to its event loop
//     (QAbstractEventDispatcher's awake and aboutToBlock), that is, the longest
//     a click or a key would have waited; the time the window thread spends
//     while the memory the run left free goes back, after a second's quiet, on
//     a thread of its own (printed apart, with its own time), among them;
//   until idle: from the click until the memory has gone back and the event loop
//     has stood still for 300 ms after it (not counted): no event delivered to
//     any object, the dispatcher blocked;
//   the resident memory after the run (VmRSS), the peak so far (VmHWM) and what
//   the allocator has handed out and not had back.
// After the last run the report is taken to its end (Ctrl+End): the time until its
// end is painted, whether the view stands there, the status pane's line and the
// peak memory with the report's last screen laid out.
//
// Runs under xvfb-run (real windows; xvfb-run -a -s "-screen 0 1920x1080x24") and
// offscreen (the default without a display). KV_BENCH_RUNS=n sets the number of
// runs (default 6, at least 4); KV_BENCH_PAUSE_MS=n the pause between runs, in
// which the program stands still and gives back what a run left free (default
// 1500; its resident memory is printed after it; 0: none); KV_BENCH_BACK_TO_BACK=1
// clicks the next run as soon as the results are in and the loop has stood
// still (300 ms), so that the give-back, which waits for a second's quiet, is
// dropped by the next run as when the engineer clicks on at once; KV_BENCH_KEEP=1
// leaves the project folder and says where it is; KV_BENCH_SELECT=1 ends,
// in place of Ctrl+End, with 全选, 拷贝 and 字体与颜色设置 on the whole report
// (under X11 the selection is offered to other programs as the user makes it),
// then a click on the report's first screen, a letter typed there and 恢复
// twice (the letter, then the format), and last the copy's text, RTF and HTML
// asked for as a program pasting it asks (with each one's md5), and the
// resident memory after the pause; KV_BENCH_SELECT=elsewhere ends with Ctrl+A,
// the selection then read twice by another program (xclip, as a clipboard
// manager that follows the selection reads it: the text, then HTML), Ctrl+A
// again with the text read at once (started as soon as the key has been
// handled, as a clipboard manager told of the new selection reads it), then
// 拷贝 and the copy's HTML and RTF pasted twice by another program, then Ctrl+A
// and Shift+Up 40 times at once (a selection drawn back key by key), then 拷贝
// again with the copy pasted at once as text, again as HTML, again as RTF,
// twice more pasted at once as a program pastes it (the forms offered asked
// first, then HTML, or RTF, when among them, else the text; the form taken is
// printed), and again with HTML, RTF and then text pasted a while after the copy
// (KV_BENCH_PASTE_AFTER_MS, default 3000), each with
// the longest the window thread stood still meanwhile, and the resident memory
// after the pause (needs xclip and a display; KV_BENCH_STALLS=1 prints each of
// those steps' stalls of 5 ms and more, from when in the step and how long); KV_BENCH_HOLD_MS=n holds each of
// their results n ms on the screen (to be looked at); KV_BENCH_REPLACE=1 ends
// with 全部替换 in the 替换 window, each followed by 恢复, 重复 (the redo key) and
// 恢复 again: of KV_BENCH_FIND (default
// "(mm2)", in 96,120 lines) by a text and by nothing, then of the separator
// line under each beam (16,020 lines' whole text) by a text and by nothing
// (KV_BENCH_REPLACE=whole: these only, on the report as shown; a replace by
// nothing that leaves lines empty has them become paragraphs, which the undo
// leaves so); KV_BENCH_HOLD_MS holds each result too. Each give-back prints its
// own time, its thread's processor time (in the kernel: the pages handed back)
// and how often the scheduler took the processor from it while it held a heap;
// KV_BENCH_MAPPINGS=1 prints, after each pause, the anonymous mappings and the
// main heap of a megabyte and more resident (/proc/self/smaps);
// KV_BENCH_HEAPS=1 prints each heap's free memory before and after it (malloc_info:
// with the blocks of 4 kB and more, whose pages the walk hands back a block at
// a time); KV_BENCH_GIVE_BACK=every gives back every run's leftovers whatever
// the heaps hold free (malloc_trim, as before the bound of
// kGiveBackFromFreeBytes), KV_BENCH_GIVE_BACK=never gives nothing back (what
// the program keeps without the walk). Last, a line gives the
// longest wait of the window thread's 4 kB blocks during each give-back and the resident memory
// after each pause, with the load average. A message box the run raises is not shown: it is printed,
// answered with its first button (yes to a question), and the run is marked.
#include "app/commandids.h"
#include "app/mainframe.h"
#include "app/moduletable.h"
#include "base/error.h"
#include "base/globals.h"
#include "codes/guifan.h"
#include "drawing/ui/render.h"
#include "members/beams/jzl_data.h"
#include "members/beams/ui/dlgjzl.h"
#include "platform/locale.h"
#include "platform/memory.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "platform/ui/memorygiveback.h"
#include "platform/ui/qtservices.h"
#include "project/project.h"
#include "project/ui/modulecommands.h"
#include "project/ui/projectcommands.h"
#include "views/bbdoc.h"
#include "views/bbview.h"
#include "views/childframe.h"
#include "views/cxview.h"
#include "views/findreplace.h"
#include "views/reportpictures.h"
#include "views/splitterframe.h"
#include "widgets/ui/calcrunner.h"
#include "widgets/ui/messagewnd.h"

#include "idle_wait.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using kv::bench::Clock;
using kv::bench::IdleWait;
using kv::bench::Seconds;
using kv::bench::StatusMegabytes;

// What the allocator has handed out and not had back, in megabytes: beside
// VmRSS it tells memory held from memory lost between the allocator's blocks.
double HeapInUseMegabytes() {
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// The allocator's heaps as it describes them (malloc_info): for each, the
// free memory in its lists (and in how many blocks) and what it holds of the
// system. Reading them holds each heap a moment, as counting does.
std::string HeapsFree() {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&text, &size);
    if (!out) return {};
    ::malloc_info(0, out);
    std::fclose(out);
    std::string described(text, size), summary;
    std::free(text);
    // <heap nr="n"> ... <total type="fast" count= size=/> <total type="rest" count= size=/>
    // <system type="current" size=/> ... </heap>
    for (std::size_t at = described.find("<heap nr="); at != std::string::npos;
         at = described.find("<heap nr=", at + 1)) {
        const std::size_t end = described.find("</heap>", at);
        const std::string heap = described.substr(at, end - at);
        auto field = [&heap](const char* tag, const char* key) -> unsigned long {
            const std::size_t t = heap.find(tag);
            if (t == std::string::npos) return 0;
            const std::size_t k = heap.find(key, t);
            return k == std::string::npos ? 0 : std::strtoul(heap.c_str() + k + std::strlen(key), nullptr, 10);
        };
        const unsigned long fastCount = field("<total type=\"fast\"", "count=\""),
                            fast = field("<total type=\"fast\"", "size=\""),
                            restCount = field("<total type=\"rest\"", "count=\""),
                            rest = field("<total type=\"rest\"", "size=\""),
                            system = field("<system type=\"current\"", "size=\"");
        // By size (<size from="" to="" total="" count=""/>): the free blocks of
        // a megabyte and more, and those of 4 kB and more, which hold whole
        // pages: the walk hands each one's pages back by a call of its own
        // (a flush of the address cache each), however few bytes it holds;
        // of these, the ones under 64 kB.
        struct Blocks {
            unsigned long bytes = 0, count = 0;
            void Add(const std::string& heap, std::size_t s) {
                const std::size_t total = heap.find("total=\"", s), number = heap.find("count=\"", s);
                if (total == std::string::npos || number == std::string::npos) return;
                bytes += std::strtoul(heap.c_str() + total + 7, nullptr, 10);
                count += std::strtoul(heap.c_str() + number + 7, nullptr, 10);
            }
        } large, paged, pagedSmall;
        for (std::size_t s = heap.find("<size from=\""); s != std::string::npos; s = heap.find("<size from=\"", s + 1)) {
            const unsigned long from = std::strtoul(heap.c_str() + s + 12, nullptr, 10);
            const std::size_t toAt = heap.find("to=\"", s);
            const unsigned long to = toAt == std::string::npos ? from : std::strtoul(heap.c_str() + toAt + 4, nullptr, 10);
            if (from >= (1u << 20)) large.Add(heap, s);
            if (from < 4096) continue;
            paged.Add(heap, s);
            if (to < (64u << 10)) pagedSmall.Add(heap, s);
        }
        char line[320];
        std::snprintf(line, sizeof line,
                      "%sheap %s: %.1f MB free in %lu blocks (%.1f MB in %lu of 1 MB and more; %.1f MB in %lu of "
                      "4 kB and more, %.1f MB in %lu of them under 64 kB) of %.1f MB",
                      summary.empty() ? "" : "; ", heap.substr(10, heap.find('"', 10) - 10).c_str(),
                      (fast + rest) / 1048576.0, fastCount + restCount, large.bytes / 1048576.0, large.count,
                      paged.bytes / 1048576.0, paged.count, pagedSmall.bytes / 1048576.0, pagedSmall.count,
                      system / 1048576.0);
        summary += line;
    }
    return summary;
}

// The process's own memory as the kernel maps it (/proc/self/smaps): the
// anonymous mappings and the main heap of a megabyte and more resident, each
// with its address (to be matched with the mapping's maker: a breakpoint on
// mmap and mremap with a backtrace), its size, what of it is resident and in
// 2 MB pages; then what all the anonymous ones hold resident.
std::string ResidentMappings() {
    std::ifstream smaps("/proc/self/smaps");
    std::string line, listed;
    bool counted = false;
    std::string range;
    double size = 0, anonymous = 0;
    auto list = [&](double rss, double huge) {
        if (rss < 1.0) return;
        char text[160];
        std::snprintf(text, sizeof text, "          %s: %6.1f MB, %6.1f resident (%5.1f in 2 MB pages)\n", range.c_str(),
                      size, rss, huge);
        listed += text;
    };
    double rss = 0;
    // A mapping's line (its device holds a colon after the first blank), then
    // its fields ("Rss:" and the like).
    while (std::getline(smaps, line)) {
        unsigned long from = 0, to = 0, inode = 0;
        char perms[8] = {}, device[16] = {};
        unsigned long long offset = 0;
        int nameAt = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx %7s %llx %15s %lu %n", &from, &to, perms, &offset, device, &inode,
                        &nameAt) >= 6 &&
            line.find(':') > line.find(' ')) {
            const std::string name = nameAt > 0 ? line.substr(static_cast<std::size_t>(nameAt)) : std::string();
            counted = inode == 0 && std::strcmp(perms, "rw-p") == 0 && (name.empty() || name == "[heap]");
            range = line.substr(0, line.find(' ')) + (name.empty() ? "" : " " + name);
            size = static_cast<double>(to - from) / 1048576.0;
            continue;
        }
        if (!counted) continue;
        double kb = 0;
        if (std::sscanf(line.c_str(), "Rss: %lf kB", &kb) == 1) rss = kb / 1024.0;
        if (std::sscanf(line.c_str(), "AnonHugePages: %lf kB", &kb) == 1) {
            list(rss, kb / 1024.0);
            anonymous += rss;
        }
    }
    char total[96];
    std::snprintf(total, sizeof total, "          anonymous and heap resident in all: %.1f MB\n", anonymous);
    return listed + total;
}

// The machine's load average over the last minute, five and fifteen.
std::string LoadAverage() {
    std::ifstream loadavg("/proc/loadavg");
    std::string one, five, fifteen;
    loadavg >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// The calling thread's processor time (ms) and how often the scheduler took
// the processor from it.
struct ThreadTimes {
    double user = 0, system = 0;
    long preempted = 0;
    static ThreadTimes Now() {
        struct rusage usage {};
        ::getrusage(RUSAGE_THREAD, &usage);
        auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
        return {ms(usage.ru_utime), ms(usage.ru_stime), usage.ru_nivcsw};
    }
    ThreadTimes operator-(const ThreadTimes& o) const { return {user - o.user, system - o.system, preempted - o.preempted}; }
};

// Message boxes would wait for a hand that is not there: printed, answered
// with the box's first button, and counted.
class PrintedMessages : public kv::platform::MessageService {
public:
    int Show(const std::string& text, const std::string&, unsigned type) override {
        std::fprintf(stderr, "  message: %s\n", text.c_str());
        ++shown;
        const unsigned buttons = type & kv::MB_BUTTON_MASK;
        return buttons == kv::MB_YESNO || buttons == kv::MB_YESNOCANCEL ? kv::IDYES : kv::IDOK;
    }
    int shown = 0;
};

// A click as the mouse gives it: press and release posted to the button.
void PostClick(QPushButton* button) {
    const QPointF local = QPointF(button->rect().center());
    const QPointF global = QPointF(button->mapToGlobal(button->rect().center()));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(button, new QMouseEvent(type, local, global, Qt::LeftButton,
                                                             type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                              : Qt::NoButton,
                                                             Qt::NoModifier));
}

template <class T>
T* ById(QWidget* parent, int id) {
    return parent ? parent->findChild<T*>(QString::number(id)) : nullptr;
}

class Driver : public QObject {
public:
    Driver(CMainFrame& frame, CSplitterFrame& window, const std::filesystem::path& folder, int runs,
           PrintedMessages& messages)
        : m_frame(frame), m_window(window), m_folder(folder), m_runs(runs), m_messages(messages) {
        // The dispatcher signals around its wait and its dispatching (glib: before
        // and after an iteration that both waits and dispatches; the others: around
        // the wait). The thread's work begins with the first event delivered after
        // either and ends at the next.
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] { BackAtTheLoop(); });
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { BackAtTheLoop(); });
        qApp->installEventFilter(this);
    }
    ~Driver() override { qApp->removeEventFilter(this); }

    void Begin() { QTimer::singleShot(0, [this] { OpenDialog(); }); }
    bool Failed() const { return m_failed; }
    // The resident memory after each pause between runs.
    const std::vector<double>& StillResident() const { return m_stillResident; }

private:
    // 新增 for the first run, then 计算 of the window's bar.
    void OpenDialog() {
        ++m_run;
        const int id = m_run == 1 ? kv::cmd::kAddItem : kv::cmd::kCalculate;
        QPushButton* button = ById<QPushButton>(&m_window, id);
        if (!button) return Fail("the project window has no button " + std::to_string(id));
        PostClick(button);
        m_wait.Start([this] { return Dialog() != nullptr; }, [this](Clock::time_point) { Click(); });
    }

    CDlgJzl* Dialog() const {
        auto* dialog = qobject_cast<CDlgJzl*>(QApplication::activeModalWidget());
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }

    void Click() {
        CDlgJzl* dialog = Dialog();
        if (m_run == 1) {
            // The largest grid: entered as typed and chosen.
            for (int id : {1371, 1002}) ById<QLineEdit>(dialog, id)->setText("6*30");
            for (int id : {1130, 1134}) {
                auto* combo = ById<QComboBox>(dialog, id);
                combo->setCurrentIndex(2);
                emit combo->activated(2);
            }
        }
        QPushButton* calculate = ById<QPushButton>(dialog, 1170);
        if (!calculate) return Fail("the dialog has no 计算");
        m_dialog = dialog;
        m_reportBefore = kv::platform::StampOf((m_folder / "&KV_0001_JZL.RTF").string());
        m_messagesBefore = m_messages.shown;
        m_reportRevision = G_pBbView ? G_pBbView->document()->revision() : -1;
        m_reportDocument = G_pBbView ? G_pBbView->document() : nullptr;
        m_drawingPainted = m_reportPainted = m_paintPending = false;
        m_shownAt.reset();
        m_longestStall = Clock::duration::zero();
        WatchPaints();
        m_clickAt = Clock::now();
        m_clickProcessor = kv::bench::ProcessorSeconds();
        PostClick(calculate);
        // The wait takes in the give-back of memory after the run: what it costs
        // the window thread is the run's. Runs clicked one after the other click
        // again as soon as the results are in, which drops the give-back.
        m_wait.Start([this] { return Shown() && (m_backToBack || !kv::platform::ui::MemoryGiveBackPending()); },
                     [this](Clock::time_point stillFrom) { Measured(stillFrom); });
    }

    // The dialog closed, the drawing and this run's report in the views.
    bool Shown() const {
        if (m_dialog || QApplication::activeModalWidget()) return false;
        const kv::platform::FileStamp report = kv::platform::StampOf((m_folder / "&KV_0001_JZL.RTF").string());
        return report.exists && !(report == m_reportBefore) && G_pCxView && G_pCxView->Drawing() && G_pBbView &&
               !G_pBbView->document()->isEmpty();
    }

    // The views' paints are watched from the click on; the views stay for all runs.
    void WatchPaints() {
        if (G_pCxView && G_pCxView != m_watchedDrawing) {
            G_pCxView->installEventFilter(this);
            m_watchedDrawing = G_pCxView;
        }
        if (G_pBbView && G_pBbView->viewport() != m_watchedReport) {
            G_pBbView->viewport()->installEventFilter(this);
            m_watchedReport = G_pBbView->viewport();
        }
    }

    // This run's report is in the report view.
    bool ReportIn() const {
        return G_pBbView && Shown() &&
               (G_pBbView->document() != m_reportDocument || G_pBbView->document()->revision() != m_reportRevision);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_working) {
            m_working = true;
            m_busySince = Clock::now();
        }
        if (event->type() == QEvent::Paint && !m_shownAt && m_editing) {
            if (m_edited && watched == m_watchedReport) m_paintPending = true;
        } else if (event->type() == QEvent::Paint && !m_shownAt && ReportIn()) {
            if (watched == m_watchedDrawing) m_drawingPainted = true;
            if (watched == m_watchedReport) m_reportPainted = true;
            m_paintPending = m_drawingPainted && m_reportPainted;
        }
        return false;
    }

    // The window thread is back at its event loop: the stretch since it woke is
    // over; the views' first paints are on the screen.
    void BackAtTheLoop() {
        const Clock::time_point now = Clock::now();
        if (m_shownAt && m_working) m_longestStall = std::max(m_longestStall, now - m_busySince);
        m_working = false;
        if (m_paintPending && !m_shownAt) {
            m_shownAt = now;
            m_shownProcessor = kv::bench::ProcessorSeconds() - m_clickProcessor;
            m_paintPending = false;
        }
    }

    void Measured(Clock::time_point stillFrom) {
        // The resident memory split as the kernel counts it: the allocator's and
        // the threads' (anon), mapped files (the program, its libraries, fonts)
        // and shared memory (the windows' images on the X server's side).
        const double shown = m_shownAt ? Seconds(*m_shownAt - m_clickAt) : -1;
        std::printf("run %d: shown %6.3f s (processor %6.3f s)   longest stall after %5.0f ms   until idle %6.3f s   "
                    "VmRSS %7.1f MB (anon %6.1f, file %5.1f, shmem %5.1f)   VmHWM %7.1f MB   "
                    "heap in use %7.1f MB%s%s\n",
                    m_run, shown, m_shownProcessor, std::chrono::duration<double, std::milli>(m_longestStall).count(),
                    Seconds(stillFrom - m_clickAt), StatusMegabytes("VmRSS"), StatusMegabytes("RssAnon"),
                    StatusMegabytes("RssFile"), StatusMegabytes("RssShmem"), StatusMegabytes("VmHWM"),
                    HeapInUseMegabytes(),
                    m_messages.shown != m_messagesBefore ? "   a message came up" : "",
                    m_shownAt ? "" : "   (the views were not painted)");
        std::fflush(stdout);
        if (m_run >= m_runs) {
            if (qgetenv("KV_BENCH_SELECT") == "1") return EditTheWholeReport(0);
            if (qgetenv("KV_BENCH_SELECT") == "elsewhere") return ReadElsewhere(0);
            if (qgetenv("KV_BENCH_REPLACE") == "1") return ReplaceInTheReport(0);
            if (qgetenv("KV_BENCH_REPLACE") == "whole") return ReplaceInTheReport(8);  // the whole lines' only
            ToTheReportsEnd();
            QApplication::quit();
            return;
        }
        if (m_pauseMs <= 0 || m_backToBack) return OpenDialog();
        // As the engineer reads the results: the program stands still, and
        // gives back what the run left free, before the next run.
        QTimer::singleShot(m_pauseMs, [this] {
            const double resident = StatusMegabytes("VmRSS");
            std::printf("        after %d ms standing still: VmRSS %7.1f MB (anon %6.1f)\n", m_pauseMs, resident,
                        StatusMegabytes("RssAnon"));
            if (qgetenv("KV_BENCH_MAPPINGS") == "1") std::printf("%s", ResidentMappings().c_str());
            std::fflush(stdout);
            m_stillResident.push_back(resident);
            OpenDialog();
        });
    }

    // 全选, 拷贝 and 字体与颜色设置 (a colour chosen, 确定) on the whole report, each
    // as its command comes from the menu, then a letter typed where a click on
    // the report's first screen puts the caret, and 恢复 twice: from the
    // command (the click) until the loop has stood still, the longest stretch
    // the window thread was away from its loop (what a click or a key would
    // have waited), and the memory after.
    void EditTheWholeReport(int step) {
        static constexpr const char* kNames[] = {"全选 of the whole report", "拷贝 of the whole report",
                                                 "字体与颜色设置 of the whole report", "a letter typed after it",
                                                 "恢复 of the letter", "恢复 of the format"};
        static constexpr int kTyped = -1;
        static constexpr int kCommands[] = {kv::cmd::kEditSelectAll, kv::cmd::kEditCopy, kv::cmd::kFontColor,
                                            kTyped, kv::cmd::kEditUndo, kv::cmd::kEditUndo};
        if (step == static_cast<int>(std::size(kCommands)) || !G_pBbView) {
            AskForTheCopy();
            // The program stands still: what making the forms took comes back.
            QTimer::singleShot(std::max(m_pauseMs, 0), [this] {
                std::printf("        after %d ms standing still: VmRSS %7.1f MB (anon %6.1f)\n", m_pauseMs,
                            StatusMegabytes("VmRSS"), StatusMegabytes("RssAnon"));
                std::fflush(stdout);
                QApplication::quit();
            });
            return;
        }
        if (step == 0) G_pBbView->setFocus();
        m_longestStall = Clock::duration::zero();
        const Clock::time_point start = Clock::now();
        const double processor = kv::bench::ProcessorSeconds();
        auto finish = [this, step, start, processor] {
            m_wait.Start([] { return QApplication::activeModalWidget() == nullptr; },
                         [this, step, start, processor](Clock::time_point stillFrom) {
                             const QTextDocument* report = G_pBbView->document();
                             std::printf("%s: until idle %6.3f s (processor %6.3f s)   longest stall %5.0f ms   "
                                         "VmRSS %7.1f MB   VmHWM %7.1f MB   heap in use %7.1f MB   "
                                         "paragraphs %d%s\n",
                                         kNames[step], Seconds(stillFrom - start), kv::bench::ProcessorSeconds() - processor,
                                         std::chrono::duration<double, std::milli>(m_longestStall).count(),
                                         StatusMegabytes("VmRSS"), StatusMegabytes("VmHWM"), HeapInUseMegabytes(),
                                         report->blockCount(), report->isUndoAvailable() ? "" : ", nothing to undo");
                             std::fflush(stdout);
                             if (step < 2 || m_holdMs <= 0) return EditTheWholeReport(step + 1);
                             QTimer::singleShot(m_holdMs, [this, step] { EditTheWholeReport(step + 1); });
                         });
        };
        const bool dialog = kCommands[step] == kv::cmd::kFontColor;
        // The dialog, once up, gets a colour and 确定 (its own wait is not counted).
        if (dialog)
            m_wait.Start([] { return qobject_cast<CFontColorDlg*>(QApplication::activeModalWidget()) != nullptr; },
                         [finish](Clock::time_point) {
                             auto* box = qobject_cast<CFontColorDlg*>(QApplication::activeModalWidget());
                             box->SetColor(Qt::blue);
                             box->accept();
                             finish();
                         });
        QTimer::singleShot(0, G_pBbView, [step, dialog, finish] {
            if (kCommands[step] == kTyped) {
                // A click on the fifth line of the screen, then "x", as the
                // mouse and the keyboard give them.
                QWidget* viewport = G_pBbView->viewport();
                const QPointF at(120, 4.5 * G_pBbView->fontMetrics().lineSpacing());
                for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                    QCoreApplication::postEvent(
                        viewport, new QMouseEvent(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                                                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                  Qt::NoModifier));
                for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                    QCoreApplication::postEvent(G_pBbView, new QKeyEvent(type, Qt::Key_X, Qt::NoModifier, "x"));
            } else {
                G_pBbView->OnCmdMsg(kCommands[step], nullptr);
            }
            if (!dialog) finish();
        });
    }

    // The copy made by 拷贝, as a program it is pasted into asks for it: each
    // form in turn, made on the window thread when first asked for (as under
    // X11, where the program's request comes through the event loop), the
    // time it took there and the peak memory after.
    void AskForTheCopy() {
        const QMimeData* copy = QApplication::clipboard()->mimeData();
        if (!copy) return;
        for (const char* form : {"text/plain", "text/rtf", "text/html"}) {
            const Clock::time_point asked = Clock::now();
            const QByteArray data = copy->data(form);
            const double took = Seconds(Clock::now() - asked);
            std::printf("the copy's %-10s asked for: %6.3f s, %6.1f MB   VmHWM %7.1f MB   md5 %s\n", form, took,
                        static_cast<double>(data.size()) / (1024.0 * 1024.0), StatusMegabytes("VmHWM"),
                        QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex().constData());
        }
        std::fflush(stdout);
    }

    // Ctrl+A in the report, then the X11 selection read by another program
    // twice (xclip, as a clipboard manager that follows the selection reads
    // it), as text and as HTML; Ctrl+A again with its text read at once (as
    // a clipboard manager told of the new selection reads it, before the text
    // made since the key may be done); then 拷贝 and the clipboard's HTML and RTF read
    // by another program twice, as a program the copy is pasted into reads
    // them. For each: until the program has read it all and the loop stood
    // still, the longest the window thread stood still meanwhile (the longest
    // gap between the ticks of a 1 ms timer on it: what a click would have
    // waited), what the program got, and the memory after.
    void ReadElsewhere(int step) {
        struct Step {
            const char* name;
            int command;  // 0: a read by another program
            const char* selection;
            // Empty: xclip's default (UTF8_STRING); "?type": as a program
            // pastes, the forms offered asked first, then that one if it is
            // among them, else the text.
            const char* target;
            int afterMs = 0;  // the read started this long after the step begins
        };
        static constexpr int kSelectAllKey = -1;  // the key, as the keyboard gives it
        // Ctrl+A and the selection drawn back key by key, as Shift+Up held
        // does: every key offers the selection anew.
        static constexpr int kDrawnBackKeys = -2;
        // The pause before a paste "a while after" the copy (KV_BENCH_PASTE_AFTER_MS).
        static const int kPasteAfterMs = qEnvironmentVariableIsSet("KV_BENCH_PASTE_AFTER_MS")
                                             ? qEnvironmentVariableIntValue("KV_BENCH_PASTE_AFTER_MS")
                                             : 3000;
        static const Step kSteps[] = {
            {"Ctrl+A in the report", kSelectAllKey, "", ""},
            {"  the selection read elsewhere as text", 0, "primary", ""},
            {"  the selection read elsewhere as text again", 0, "primary", ""},
            {"  the selection read elsewhere as HTML", 0, "primary", "text/html"},
            {"  the selection read elsewhere as HTML again", 0, "primary", "text/html"},
            {"Ctrl+A again, read elsewhere at once as text", kSelectAllKey, "primary", ""},
            {"拷贝 of the whole report", kv::cmd::kEditCopy, "", ""},
            {"  the copy pasted elsewhere as HTML", 0, "clipboard", "text/html"},
            {"  the copy pasted elsewhere as HTML again", 0, "clipboard", "text/html"},
            {"  the copy pasted elsewhere as RTF", 0, "clipboard", "text/rtf"},
            {"  the copy pasted elsewhere as RTF again", 0, "clipboard", "text/rtf"},
            {"Ctrl+A, then Shift+Up 40 times at once", kDrawnBackKeys, "", ""},
            {"拷贝 again, pasted elsewhere at once as text", kv::cmd::kEditCopy, "clipboard", ""},
            {"拷贝 again, pasted elsewhere at once as HTML", kv::cmd::kEditCopy, "clipboard", "text/html"},
            {"拷贝 again, pasted elsewhere at once as RTF", kv::cmd::kEditCopy, "clipboard", "text/rtf"},
            {"拷贝 again, pasted at once, HTML if offered", kv::cmd::kEditCopy, "clipboard", "?text/html"},
            {"拷贝 again, pasted at once, RTF if offered", kv::cmd::kEditCopy, "clipboard", "?text/rtf"},
            {"拷贝 again", kv::cmd::kEditCopy, "", ""},
            {"  pasted elsewhere as HTML a while after", 0, "clipboard", "text/html", kPasteAfterMs},
            {"拷贝 again", kv::cmd::kEditCopy, "", ""},
            {"  pasted elsewhere as RTF a while after", 0, "clipboard", "text/rtf", kPasteAfterMs},
            {"拷贝 again", kv::cmd::kEditCopy, "", ""},
            {"  pasted elsewhere as text a while after", 0, "clipboard", "", kPasteAfterMs},
        };
        if (step == static_cast<int>(std::size(kSteps)) || !G_pBbView) {
            QTimer::singleShot(std::max(m_pauseMs, 0), [this] {
                std::printf("        after %d ms standing still: VmRSS %7.1f MB (anon %6.1f)   heap in use %7.1f MB\n",
                            m_pauseMs, StatusMegabytes("VmRSS"), StatusMegabytes("RssAnon"), HeapInUseMegabytes());
                std::fflush(stdout);
                QApplication::quit();
            });
            return;
        }
        if (step == 0) G_pBbView->setFocus();
        const Step& s = kSteps[step];
        const std::filesystem::path read = m_folder / "read-elsewhere.out";
        std::filesystem::remove(read);
        auto ticks = std::make_shared<QTimer>();
        auto last = std::make_shared<Clock::time_point>(Clock::now());
        auto longest = std::make_shared<Clock::duration>(Clock::duration::zero());
        ticks->setTimerType(Qt::PreciseTimer);
        ticks->setInterval(1);
        // Each stall of 5 ms and more, from its start (KV_BENCH_STALLS=1).
        static const bool kStalls = qEnvironmentVariableIntValue("KV_BENCH_STALLS") == 1;
        auto stalls = std::make_shared<std::vector<std::pair<Clock::time_point, Clock::duration>>>();
        connect(ticks.get(), &QTimer::timeout, this, [last, longest, stalls] {
            const Clock::time_point now = Clock::now();
            *longest = std::max(*longest, now - *last);
            if (kStalls && now - *last >= std::chrono::milliseconds(5)) stalls->emplace_back(*last, now - *last);
            *last = now;
        });
        std::shared_ptr<QProcess> other;
        const Clock::time_point start = Clock::now();
        ticks->start();
        if (*s.selection) {
            other = std::make_shared<QProcess>();
            other->setStandardOutputFile(QString::fromStdString(read.string()));
            connect(other.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
                if (error == QProcess::FailedToStart) Fail("xclip could not be started (apt-get install xclip)");
            });
            connect(other.get(), &QProcess::finished, ticks.get(), [ticks] { ticks->stop(); });
        }
        QStringList arguments = {"-o", "-selection", s.selection};
        const std::filesystem::path taken = m_folder / "read-elsewhere.form";
        std::filesystem::remove(taken);
        if (*s.target == '?') {
            // The form taken is written to the error output.
            if (other) other->setStandardErrorFile(QString::fromStdString(taken.string()));
            arguments = QStringList{"-c",
                                    "if xclip -o -selection \"$1\" -t TARGETS | grep -qx \"$2\"; then t=$2; "
                                    "else t=UTF8_STRING; fi; echo $t >&2; exec xclip -o -selection \"$1\" -t $t",
                                    "sh", s.selection, s.target + 1};
        } else if (*s.target) {
            arguments << "-t" << s.target;
        }
        const QString program = *s.target == '?' ? "sh" : "xclip";
        if (s.command) {
            // With a read: the program started as soon as the command has run.
            QTimer::singleShot(0, G_pBbView, [command = s.command, ticks, other, arguments, program] {
                auto press = [](Qt::Key k, Qt::KeyboardModifiers modifiers) {
                    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                        QKeyEvent key(type, k, modifiers);
                        QApplication::sendEvent(G_pBbView, &key);
                    }
                };
                if (command == kSelectAllKey) {
                    press(Qt::Key_A, Qt::ControlModifier);
                } else if (command == kDrawnBackKeys) {
                    press(Qt::Key_A, Qt::ControlModifier);
                    for (int k = 0; k < 40; ++k) press(Qt::Key_Up, Qt::ShiftModifier);
                } else {
                    G_pBbView->OnCmdMsg(command, nullptr);
                }
                // The program started on the loop's next turn: its start
                // (a fork of this process) is no part of the key's time.
                if (other)
                    QTimer::singleShot(0, other.get(), [other, arguments, program] { other->start(program, arguments); });
                else
                    QTimer::singleShot(50, ticks.get(), [ticks] { ticks->stop(); });
            });
        } else {
            QTimer::singleShot(s.afterMs, other.get(), [other, arguments, program] { other->start(program, arguments); });
        }
        // Done once the program has read it all (or the command has run and
        // the loop come back to its wait): the ticks stop then (the loop would
        // never stand still), and the loop is waited for to stand still.
        m_wait.Start([ticks] { return !ticks->isActive(); }, [this, step, s, other, ticks, longest, stalls, start, read, taken](Clock::time_point stillFrom) {
            std::error_code error;
            const auto bytes = other ? std::filesystem::file_size(read, error) : 0;
            std::printf("%-46s until idle %6.3f s   longest stall %5.0f ms", s.name, Seconds(stillFrom - start),
                        std::chrono::duration<double, std::milli>(*longest).count());
            if (other)
                std::printf("   read %6.1f MB (xclip %s)", error ? 0.0 : static_cast<double>(bytes) / (1024.0 * 1024.0),
                            other->exitStatus() == QProcess::NormalExit && other->exitCode() == 0 ? "ok" : "refused");
            if (QFile form(QString::fromStdString(taken.string())); form.open(QIODevice::ReadOnly))
                std::printf(" as %s", form.readAll().trimmed().constData());
            std::printf("   VmRSS %7.1f MB   VmHWM %7.1f MB\n", StatusMegabytes("VmRSS"), StatusMegabytes("VmHWM"));
            if (!stalls->empty()) {
                std::printf("        stalls (from, ms):");
                for (const auto& [from, took] : *stalls)
                    std::printf(" %.0f +%.0f", std::chrono::duration<double, std::milli>(from - start).count(),
                                std::chrono::duration<double, std::milli>(took).count());
                std::printf("\n");
            }
            std::fflush(stdout);
            ReadElsewhere(step + 1);
        });
    }

    // 替换 from the menu, the find text and a replacement typed in its window,
    // then 全部替换 clicked: from the click until the report's result is on the
    // screen (the view's first paint after the replace), then the longest
    // stretch the window thread was away from its loop until it stood still;
    // then 恢复 of it, 重复 (the redo key) and 恢复 again, measured alike. A text
    // found in lines that keep the rest of their text, and a line's whole text
    // (the separator under each beam), each replaced by a text and by nothing,
    // on the report as the run showed it (each last undo leaves it so).
    void ReplaceInTheReport(int step) {
        static const QString inLines = qEnvironmentVariableIsSet("KV_BENCH_FIND") ? qEnvironmentVariable("KV_BENCH_FIND")
                                                                                    : QStringLiteral("(mm2)");
        static const QString wholeLines(73, u'-');
        static const std::pair<QString, QString> replaces[] = {
            {inLines, QStringLiteral("M")}, {inLines, QString()}, {wholeLines, QStringLiteral("=")}, {wholeLines, QString()}};
        static constexpr int kSteps = 4;  // 全部替换, 恢复, 重复, 恢复
        if (step == kSteps * static_cast<int>(std::size(replaces)) || !G_pBbView) {
            QApplication::quit();
            return;
        }
        const auto& [find, replacement] = replaces[step / kSteps];
        const bool undo = step % 2 == 1, redo = step % kSteps == 2;
        const QString shownFind = find.size() > 12 ? find.left(4) + QStringLiteral("…(%1)").arg(find.size()) : find;
        const QString name = step % kSteps == 1 ? QStringLiteral("  恢复 of it")
                             : redo             ? QStringLiteral("  重复 of it")
                             : undo             ? QStringLiteral("  恢复 of it again")
                                                : QStringLiteral("全部替换 of \"%1\" by \"%2\"").arg(shownFind, replacement);
        auto measure = [this, step, name](const std::function<void()>& act) {
            m_editing = true;
            m_edited = false;
            m_shownAt.reset();
            m_paintPending = false;
            m_longestStall = Clock::duration::zero();
            const QTextDocument* report = G_pBbView->document();
            const QString before = report->toPlainText();
            m_clickAt = Clock::now();
            const double processor = kv::bench::ProcessorSeconds();
            act();
            m_wait.Start([this] { return m_edited; }, [this, step, name, processor, before](Clock::time_point stillFrom) {
                const QTextDocument* report = G_pBbView->document();
                const double shown = m_shownAt ? Seconds(*m_shownAt - m_clickAt) : -1;
                std::printf("%-34s shown %6.3f s   longest stall after %5.0f ms   until idle %6.3f s (processor %6.3f s)   "
                            "VmRSS %7.1f MB   VmHWM %7.1f MB   characters %d -> %d, paragraphs %d%s\n",
                            qPrintable(name), shown, std::chrono::duration<double, std::milli>(m_longestStall).count(),
                            Seconds(stillFrom - m_clickAt), kv::bench::ProcessorSeconds() - processor,
                            StatusMegabytes("VmRSS"), StatusMegabytes("VmHWM"), static_cast<int>(before.size()),
                            static_cast<int>(report->toPlainText().size()), report->blockCount(),
                            m_shownAt ? "" : "   (the report was not painted)");
                std::fflush(stdout);
                m_editing = false;
                if (m_holdMs <= 0) return ReplaceInTheReport(step + 1);
                QTimer::singleShot(m_holdMs, [this, step] { ReplaceInTheReport(step + 1); });
            });
        };
        if (undo) {
            measure([this] {
                QTimer::singleShot(0, G_pBbView, [this] {
                    G_pBbView->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
                    m_edited = true;
                });
            });
            return;
        }
        if (redo) {
            const QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Redo);
            if (keys.isEmpty()) return Fail("no key redoes");
            const QKeyCombination key = keys.first()[0];
            // As the keyboard gives it.
            measure([this, key] {
                QTimer::singleShot(0, G_pBbView, [this, key] {
                    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                        QKeyEvent event(type, key.key(), key.keyboardModifiers());
                        QApplication::sendEvent(G_pBbView, &event);
                    }
                    m_edited = true;
                });
            });
            return;
        }
        // The dialog as the menu opens it, filled in, and left to settle first.
        G_pBbView->setFocus();
        G_pBbView->OnCmdMsg(kv::cmd::kEditReplace, nullptr);
        auto* dialog = G_pBbView->findChild<CFindReplaceDlg*>();
        QPushButton* all = nullptr;
        if (dialog)
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("全部替换")) all = button;
        if (!all) return Fail("the replace window has no 全部替换");
        dialog->SetFindText(find);
        dialog->findChild<QLineEdit*>("replace")->setText(replacement);
        // Connected after the dialog's own: the replace is done when it runs.
        connect(all, &QPushButton::clicked, this, [this] { m_edited = true; }, Qt::SingleShotConnection);
        m_wait.Start([dialog] { return dialog->isVisible(); },
                     [measure, all](Clock::time_point) { measure([all] { PostClick(all); }); });
    }

    // As the reader goes to the report's end (Ctrl+End): until the end is painted,
    // whether the view stands at its end, the line the status pane names, and
    // the peak memory once the report's last screen is laid out.
    void ToTheReportsEnd() {
        if (!G_pBbView) return;
        G_pBbView->setFocus();
        const Clock::time_point start = Clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(G_pBbView, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(G_pBbView, &release);
        G_pBbView->viewport()->repaint();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // The height the last blocks turned out to have reaches the scroll bar after the event.
        QApplication::processEvents();
        const QScrollBar* bar = G_pBbView->verticalScrollBar();
        const QTextCursor caret = G_pBbView->textCursor();
        const QRect caretAt = G_pBbView->cursorRect(caret);
        const QLabel* pane = m_frame.findChild<QLabel*>("pane1");
        std::printf("Ctrl+End in the report: %5.0f ms until painted, scroll bar %d of %d, caret at the end %s and %s, "
                    "status \"%s\"   VmRSS %7.1f MB   VmHWM %7.1f MB\n",
                    ms, bar->value(), bar->maximum(), caret.atEnd() ? "yes" : "no",
                    G_pBbView->viewport()->rect().contains(caretAt) ? "on the screen" : "NOT on the screen",
                    pane ? qPrintable(pane->text()) : "", StatusMegabytes("VmRSS"), StatusMegabytes("VmHWM"));
        std::fflush(stdout);
    }

    void Fail(const std::string& why) {
        std::fprintf(stderr, "run %d: %s\n", m_run, why.c_str());
        m_failed = true;
        QApplication::exit(1);
    }

    CMainFrame& m_frame;
    CSplitterFrame& m_window;
    std::filesystem::path m_folder;
    int m_runs;
    PrintedMessages& m_messages;
    IdleWait m_wait;
    int m_run = 0;
    QPointer<CDlgJzl> m_dialog;
    kv::platform::FileStamp m_reportBefore;
    int m_messagesBefore = 0;
    Clock::time_point m_clickAt{};
    bool m_failed = false;
    std::vector<double> m_stillResident;
    const int m_holdMs = qEnvironmentVariableIntValue("KV_BENCH_HOLD_MS");
    int m_pauseMs =
        qEnvironmentVariableIsSet("KV_BENCH_PAUSE_MS") ? qEnvironmentVariableIntValue("KV_BENCH_PAUSE_MS") : 1500;
    const bool m_backToBack = qgetenv("KV_BENCH_BACK_TO_BACK") == "1";
    // What the views showed at the click, and their first paints after it.
    const QTextDocument* m_reportDocument = nullptr;
    int m_reportRevision = -1;
    QObject* m_watchedDrawing = nullptr;
    QObject* m_watchedReport = nullptr;
    bool m_drawingPainted = false, m_reportPainted = false, m_paintPending = false;
    std::optional<Clock::time_point> m_shownAt;
    // The process's processor time (all threads) at the click, and from the click until shown.
    double m_clickProcessor = 0, m_shownProcessor = 0;
    // An edit of the report measured: done, and its result to be painted.
    bool m_editing = false, m_edited = false;
    // The window thread's stretches away from its event loop once the views are shown.
    bool m_working = false;
    Clock::time_point m_busySince{};
    Clock::duration m_longestStall{};
};

// Blocks of 4 kB (above the allocator's per-thread cache, so that each asks
// its heap) made and freed by the window thread every 2 ms from Begin to End
// (both called from another thread, which never waits for the window thread
// here: it may be waiting for that thread): how many, and the longest wait
// for one.
class WindowAllocations : public QObject {
public:
    WindowAllocations() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(2);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (!m_active) return m_timer.stop();
            const Clock::time_point start = Clock::now();
            void* volatile block = std::malloc(4096);
            if (block) static_cast<char*>(block)[0] = 1;
            std::free(block);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            const std::lock_guard lock(m_mutex);
            ++m_asked;
            m_longest = std::max(m_longest, ms);
        });
    }
    void Begin() {
        {
            const std::lock_guard lock(m_mutex);
            m_asked = 0;
            m_longest = 0;
        }
        m_active = true;
        QMetaObject::invokeMethod(&m_timer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
    }
    std::pair<int, double> End() {
        m_active = false;
        const std::lock_guard lock(m_mutex);
        return {m_asked, m_longest};
    }

private:
    QTimer m_timer;
    std::atomic<bool> m_active{false};
    std::mutex m_mutex;
    int m_asked = 0;
    double m_longest = 0;
};

int ModuleRow(int commandId) {
    for (int row = 0; row < G_ModuleNum; ++row)
        if (G_Module[row].nID == commandId) return row;
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    // As the program starts.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kv-grid-window-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "config");
    // The program's settings of this run stay in its folder.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((folder / "config").string()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int runs = std::max(4, qEnvironmentVariableIntValue("KV_BENCH_RUNS") > 0
                                     ? qEnvironmentVariableIntValue("KV_BENCH_RUNS")
                                     : 6);

    kv::platform::ReturnLargeBlocksToTheSystem();
    QApplication app(argc, argv);
    kv::platform::KeepNumericLocaleC();
    QApplication::setApplicationName("KV");
    kv::platform::InstallQtTranslation();
    kv::platform::InstallQtServices();
    auto printed = std::make_unique<PrintedMessages>();
    PrintedMessages& messages = *printed;
    kv::platform::InstallMessageService(std::move(printed));
    InstallQtCalculationRunner();
    InstallReportPictureMaker();
    kv::drawing::ui::SetUpDrawingFont();
    G_HightText = 1.0f;
    G_strExePath = kv::platform::ProgramFolder();
    SetModuleTable(0);
    SetModuleCommand(32811, [](CMainFrame& frame) {
        RunModuleCommand(frame, G_JzlData, RunJzlDialog, {.showDiagramsAfterSingleRun = true});
    });

    std::filesystem::current_path(folder);
    G_strWorkPath = folder.string() + "/";
    int result = 0;
    {
        CMainFrame frame;
        InstallProjectCommands(frame);
        InstallMessageWindow(&frame);
        // The give-back as the program makes it, its own time (on its thread)
        // printed, and what a block of 4 kB asked for by the window thread
        // meanwhile waits: one every 2 ms while the give-back runs.
        WindowAllocations probe;
        const bool heaps = qgetenv("KV_BENCH_HEAPS") == "1";
        const bool everyRun = qgetenv("KV_BENCH_GIVE_BACK") == "every";
        const bool never = qgetenv("KV_BENCH_GIVE_BACK") == "never";
        std::vector<double> windowWaits;
        kv::platform::ui::SetMemoryGiveBack([&probe, &windowWaits, heaps, everyRun, never] {
            if (heaps) std::printf("        before the give-back: %s\n", HeapsFree().c_str());
            probe.Begin();
            const Clock::time_point start = Clock::now();
            const ThreadTimes before = ThreadTimes::Now();
            const bool given =
                never ? false : everyRun ? (::malloc_trim(0), true) : kv::platform::GiveBackFreeMemory();
            const ThreadTimes spent = ThreadTimes::Now() - before;
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            const auto [asked, longest] = probe.End();
            if (given) windowWaits.push_back(longest);
            std::printf("        memory %s in %5.0f ms (processor %5.1f ms, in the kernel %5.1f ms; taken off the "
                        "processor %ld times): VmRSS %7.1f MB; the window thread's 4 kB blocks meanwhile: %d, "
                        "the longest took %5.1f ms\n",
                        given ? "given back" : "kept (little free)", ms, spent.user + spent.system, spent.system,
                        spent.preempted, StatusMegabytes("VmRSS"), asked, longest);
            if (heaps) std::printf("        after it: %s\n", HeapsFree().c_str());
        });
        if (QScreen* screen = QGuiApplication::primaryScreen()) frame.setGeometry(screen->geometry());
        frame.showMaximized();

        // The project open with 井字梁 chosen: its window, cascaded, as after 选择计算项目.
        const int row = ModuleRow(32811);
        if (row < 0) {
            std::fprintf(stderr, "no 井字梁 row in the module table\n");
            return 1;
        }
        G_Project = CProject();
        G_Project.m_nSelected[static_cast<std::size_t>(row)] = 1;
        frame.m_bProjectOpen = 1;
        frame.OnBackToProject();
        CSplitterFrame* window = nullptr;
        for (CChildFrameBase* w : frame.Windows())
            if (w->GetDocument()->m_nModule == row) window = dynamic_cast<CSplitterFrame*>(w);
        if (!window) {
            std::fprintf(stderr, "the project window of 井字梁 did not open\n");
            return 1;
        }
        std::printf("grid beam, x and y spans 6*30, two secondary beams each way, in the program's windows (%s, "
                    "main window %dx%d), load average %s:\n",
                    qPrintable(QGuiApplication::platformName()), frame.width(), frame.height(), LoadAverage().c_str());
        std::fflush(stdout);
        Driver driver(frame, *window, folder, runs, messages);
        driver.Begin();
        result = app.exec();
        if (driver.Failed()) result = 1;
        // The two figures of a give-back: what the window waits for while it
        // runs, and what the program keeps once it has stood still.
        auto range = [](const std::vector<double>& values, const char* unit) {
            if (values.empty()) return std::string("none");
            const auto [least, most] = std::minmax_element(values.begin(), values.end());
            char text[64];
            std::snprintf(text, sizeof text, "%.1f-%.1f %s", *least, *most, unit);
            return std::string(text);
        };
        std::printf("give-backs: %zu, the window thread's longest 4 kB allocation during one %s; resident after "
                    "standing still %s; load average %s\n",
                    windowWaits.size(), range(windowWaits, "ms").c_str(),
                    range(driver.StillResident(), "MB").c_str(), LoadAverage().c_str());
    }
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    if (qgetenv("KV_BENCH_KEEP") == "1")
        std::printf("project folder kept: %s\n", folder.string().c_str());
    else
        std::filesystem::remove_all(folder);
    return result;
}
