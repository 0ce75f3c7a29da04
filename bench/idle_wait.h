#pragma once
// The benchmarks that stand for a user's click wait as the user does: until the
// program's event loop has stood still, and read the process's memory as the
// system counts it.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include <time.h>

namespace kv::bench {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kIdle = 300ms;

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The processor time of the whole process, its threads together: the figure
// to compare beside the clock on a busy machine.
inline double ProcessorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The processor time of the calling thread alone (the window thread's own
// work, apart from what threads of the program do meanwhile).
inline double ThreadProcessorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A field of /proc/self/status in megabytes ("VmRSS", "VmHWM").
inline double StatusMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string key = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size()) / 1024.0;
    return 0;
}

// Waits, without spinning the loop, for `ready` to hold and the event loop to
// stand still for kIdle after it. The loop stands still from the moment the
// dispatcher is about to block while no event has been delivered since: an
// event delivered to any object but the waiter's own timer is work, and the
// still stretch begins again at the next block after it. A wake-up that
// delivers nothing (the waiter's own timer) leaves the stretch going.
class IdleWait : public QObject {
public:
    IdleWait() {
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            const Clock::time_point now = Clock::now();
            if (m_lastEventAt >= m_stillSince) m_stillSince = now;
        });
        m_probe.setSingleShot(true);
        m_probe.setTimerType(Qt::PreciseTimer);
        connect(&m_probe, &QTimer::timeout, this, &IdleWait::Probe);
        qApp->installEventFilter(this);
    }
    ~IdleWait() override { qApp->removeEventFilter(this); }

    // `done(start)` gets the moment the final still stretch began.
    void Start(std::function<bool()> ready, std::function<void(Clock::time_point)> done) {
        m_ready = std::move(ready);
        m_done = std::move(done);
        m_waiting = true;
        m_probe.start(0);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The probe's own timer is not the program's work.
        if (watched != &m_probe || event->type() != QEvent::Timer) m_lastEventAt = Clock::now();
        return false;
    }

private:
    void Probe() {
        if (!m_waiting) return;
        const Clock::time_point now = Clock::now();
        // Events delivered in this wake-up before the probe end the stretch.
        const bool still = m_lastEventAt < m_stillSince && m_ready();
        if (still && now - m_stillSince >= kIdle) {
            m_waiting = false;
            m_done(m_stillSince);
            return;
        }
        const Clock::duration wait = still ? kIdle - (now - m_stillSince) : Clock::duration(kIdle);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wait).count() + 1;
        m_probe.start(static_cast<int>(std::max<long long>(ms, 1)));
    }

    QTimer m_probe;
    bool m_waiting = false;
    std::function<bool()> m_ready;
    std::function<void(Clock::time_point)> m_done;
    Clock::time_point m_stillSince{}, m_lastEventAt{};
};

}  // namespace kv::bench
