#include "platform/ui/memorygiveback.h"

#include "platform/memory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <system_error>
#include <thread>

namespace kv::platform::ui {
namespace {

std::function<void()> g_giveBack;
std::chrono::milliseconds g_still = std::chrono::seconds(1);

void GiveBack() {
    if (g_giveBack)
        g_giveBack();
    else
        kv::platform::GiveBackFreeMemory();
}

// What holds the give-back off: the user's input and the calls posted to the
// window thread (a road's views and messages, a run's start). Anything else
// (timers, repaints, the style's animations of a busy bar or a blinking
// cursor) comes by itself while the program stands still.
bool IsActivity(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
    case QEvent::MetaCall:
        return true;
    default:
        return false;
    }
}

// Watches the window thread's events while a give-back waits. The last
// activity is only noted (an event costs a clock read); the one timer looks
// at it when it runs out and waits again for what is left of the quiet time.
// The give-back itself runs on a thread of its own: it walks every free block
// of every heap and hands their pages to the kernel, tens of milliseconds for
// a large run's leftovers, in which the window thread goes on answering (it
// waits only if it asks the allocator for memory of a heap being walked).
class StillWatch : public QObject {
public:
    explicit StillWatch(QObject* parent) : QObject(parent) {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { TimeUp(); });
    }

    ~StillWatch() override {
        if (m_worker.joinable()) m_worker.join();
    }

    void Arm() {
        if (!m_armed) QCoreApplication::instance()->installEventFilter(this);
        m_armed = true;
        m_lastActivity.start();
        m_timer.start(g_still);
    }

    bool Pending() const { return m_armed || m_worker.joinable(); }

    // Waits for a give-back that runs to end.
    void Finished() {
        if (m_worker.joinable()) m_worker.join();
    }

    void Disarm() {
        m_timer.stop();
        if (m_armed) QCoreApplication::instance()->removeEventFilter(this);
        m_armed = false;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (IsActivity(event->type())) m_lastActivity.start();
        return false;
    }

private:
    void TimeUp() {
        const auto quiet = std::chrono::milliseconds(m_lastActivity.elapsed());
        // Armed again while the last give-back still runs: it waits for that one.
        if (quiet < g_still || m_worker.joinable()) {
            m_timer.start(quiet < g_still ? g_still - quiet : g_still);
            return;
        }
        Disarm();
        try {
            m_worker = std::thread([this] {
                GiveBack();
                QMetaObject::invokeMethod(this, [this] { Finished(); }, Qt::QueuedConnection);
            });
        } catch (const std::system_error&) {
            // No thread to be had: the window thread gives it back itself.
            GiveBack();
        }
    }

    QTimer m_timer;
    QElapsedTimer m_lastActivity;
    bool m_armed = false;
    std::thread m_worker;
};

QPointer<StillWatch> g_watch;

}  // namespace

void GiveBackMemoryWhenStill() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return GiveBack();
    // Owned by the application object, so it goes with it.
    if (!g_watch) g_watch = new StillWatch(app);
    g_watch->Arm();
}

void CancelMemoryGiveBack() {
    if (g_watch) g_watch->Disarm();
}

bool MemoryGiveBackPending() { return g_watch && g_watch->Pending(); }

void SetMemoryGiveBack(std::function<void()> giveBack, std::chrono::milliseconds still) {
    // Not while a give-back runs with the old one.
    if (g_watch) g_watch->Finished();
    g_giveBack = std::move(giveBack);
    g_still = still;
}

}  // namespace kv::platform::ui
