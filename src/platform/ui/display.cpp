#include "platform/ui/display.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#if __has_include(<xcb/xcb.h>) && defined(KV_WITH_XCB)
#include <xcb/xcb.h>
#define KV_ASK_XCB 1

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <random>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#endif

namespace kv::platform::ui {

std::size_t LargestDropBytes() {
#ifdef KV_ASK_XCB
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return 0;
    // In units of four bytes, the extended length when the server has it.
    const std::size_t units = xcb_get_maximum_request_length(x11->connection());
    // A property change with the extended length spends 28 bytes on its head;
    // a little more is kept back.
    constexpr std::size_t kHead = 64;
    return units * 4 > kHead ? units * 4 - kHead : 0;
#else
    return 0;
#endif
}

#ifdef KV_ASK_XCB
namespace {

// Below this, the window thread sends a form itself: a few milliseconds.
constexpr qsizetype kAsideFrom = 256 << 10;
// A form longer than one request carries goes in increments of this size.
constexpr std::size_t kIncrement = 1 << 20;
// How long another program may take to take an increment before the form
// is given up (Qt waits as long).
constexpr auto kIncrementWait = std::chrono::seconds(5);
// How long the window thread waits for a form going in increments to end
// before Qt answers into the same property (see EndBeforeQt): the sender's
// turn, a few milliseconds, longer only while it writes a large form to a
// slow server.
constexpr auto kEndWait = std::chrono::seconds(1);

// Qt's connection to the display server; null where there is none (no X11 display).
xcb_connection_t* QtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The atoms of `names`, in their order, made if need be; none for one the
// server did not answer. Asked all at once: one round trip.
template <std::size_t N>
std::array<xcb_atom_t, N> Intern(xcb_connection_t* connection, const char* const (&names)[N]) {
    std::array<xcb_intern_atom_cookie_t, N> asked;
    for (std::size_t k = 0; k < N; ++k)
        asked[k] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(names[k])), names[k]);
    std::array<xcb_atom_t, N> atoms;
    for (std::size_t k = 0; k < N; ++k) {
        xcb_intern_atom_reply_t* const reply = xcb_intern_atom_reply(connection, asked[k], nullptr);
        atoms[k] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
    }
    return atoms;
}

// Whether `own` is to the display server `qt` is to. A server that only
// looks the same (the screen, the release, even the atoms' numbers) may
// be another: DISPLAY names a server, not the one Qt was told. So a
// window `own` makes, holding a property no other program could have
// written (random bytes), must be seen as such through `qt`. A few round
// trips, once; the window is gone again after.
bool SameServer(xcb_connection_t* own, xcb_connection_t* qt, xcb_atom_t name) {
    const xcb_screen_t* const screen = xcb_setup_roots_iterator(xcb_get_setup(own)).data;
    if (!screen || name == XCB_ATOM_NONE) return false;
    std::uint32_t token[4];
    try {
        std::random_device random;
        for (std::uint32_t& part : token) part = random();
    } catch (const std::exception&) {
        return false;
    }
    const xcb_window_t window = xcb_generate_id(own);
    const xcb_void_cookie_t made = xcb_create_window_checked(own, 0, window, screen->root, -1, -1, 1, 1, 0,
                                                              XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                                                              0, nullptr);
    const xcb_void_cookie_t named = xcb_change_property_checked(own, XCB_PROP_MODE_REPLACE, window, name,
                                                                XCB_ATOM_CARDINAL, 32, 4, token);
    // Both done on the server (an answer waited for) before Qt's
    // connection looks.
    xcb_generic_error_t* const notMade = xcb_request_check(own, made);
    xcb_generic_error_t* const notNamed = xcb_request_check(own, named);
    bool same = !notMade && !notNamed;
    std::free(notMade);
    std::free(notNamed);
    if (same) {
        // On another server the window is none or another program's: an
        // error, or other bytes. The error comes here, not to Qt's events.
        xcb_generic_error_t* error = nullptr;
        xcb_get_property_reply_t* const seen =
            xcb_get_property_reply(qt, xcb_get_property(qt, 0, window, name, XCB_ATOM_CARDINAL, 0, 4), &error);
        same = seen && !error && seen->format == 32 &&
               xcb_get_property_value_length(seen) == static_cast<int>(sizeof token) &&
               std::memcmp(xcb_get_property_value(seen), token, sizeof token) == 0;
        std::free(seen);
        std::free(error);
    }
    if (!notMade) xcb_destroy_window(own, window);
    xcb_flush(own);
    return same;
}

// Writes forms other programs asked for into their windows' properties, then
// tells them, over a connection of its own, on a thread of its own that lives
// as long as the program (it is never waited for: a write under way when the
// program ends is cut off with it, as the other program's would be). A form
// longer than one request carries goes in increments, as the display's
// convention for large selections has it: each written once the other
// program has taken the one before (deleted the property). The thread never
// waits on one program: the forms going in increments, and new requests, are
// served side by side as their events come; a program that takes nothing for
// a few seconds is given up. A new request into a property a form still goes
// to ends that form, whether this sender or Qt answers it.
class FormSender {
public:
    // The one sender, connected and its thread started at the first call.
    static FormSender& Get() {
        // Never destroyed: its thread may be writing as the program ends.
        static FormSender* const sender = new FormSender(qgetenv("DISPLAY"), QtConnection());
        return *sender;
    }

    // The clipboard data's form a request's target asks for, as Qt gives
    // it: the text in UTF-8, the HTML, the RTF; none for any other target,
    // or without a connection.
    QString FormOf(xcb_atom_t target) const {
        if (target == XCB_ATOM_NONE) return {};
        if (target == m_utf8) return QStringLiteral("text/plain");
        if (target == m_html) return QStringLiteral("text/html");
        if (target == m_rtf) return QStringLiteral("text/rtf");
        return {};
    }
    xcb_atom_t Clipboard() const { return m_clipboard; }

    // `bytes` sent to the request's window as the property it names, of the
    // type it asked for, then the request answered; false (nothing done)
    // when this sender cannot: no connection, or more bytes than one request
    // carries into a property that may not take increments (Motif's).
    bool Send(const xcb_selection_request_event_t& request, QByteArray bytes) {
        const std::size_t most = m_most.load(std::memory_order_acquire);
        if (most == 0 || (static_cast<std::size_t>(bytes.size()) > most && request.property == m_motifTemporary))
            return false;
        Queue({request, std::move(bytes), false, {}});
        return true;
    }
    // The same of the bytes `make` gives, made on this sender's thread as it
    // takes the request (null: refused); false (nothing done) when this
    // sender cannot, or the request's property may not take increments.
    bool SendMade(const xcb_selection_request_event_t& request, std::function<QByteArray()> make) {
        if (m_most.load(std::memory_order_acquire) == 0 || request.property == m_motifTemporary) return false;
        Queue({request, QByteArray(), false, std::move(make)});
        return true;
    }
    // Before Qt answers a request into `property` of `window` itself: a form
    // going there in increments (a reader that gave it up and asks anew) is
    // ended first, and what was written of it done on the server, so that no
    // increment lands over Qt's answer. Waits for this sender's thread only
    // when a form goes there, at most kEndWait.
    void EndBeforeQt(xcb_window_t window, xcb_atom_t property) {
        const Place place{window, property};
        std::unique_lock<std::mutex> lock(m_lock);
        const auto going = [&] { return std::find(m_goingTo.begin(), m_goingTo.end(), place) != m_goingTo.end(); };
        if (!going()) return;
        xcb_selection_request_event_t request{};
        request.requestor = window;
        request.property = property;
        m_queue.push_back({request, QByteArray(), true, {}});
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
        m_ended.wait_for(lock, kEndWait, [&] { return !going(); });
    }

    // See LargeFormsHeldForTesting.
    void Hold(bool held) {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_held = held;
        }
        m_unheld.notify_all();
    }
    std::size_t Waiting() {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_queue.size();
    }

private:
    struct Job {
        xcb_selection_request_event_t request;
        QByteArray bytes;
        bool end = false;  // only the form going to the request's window and property ended
        std::function<QByteArray()> make;  // makes `bytes` here (see SendMade)
    };
    void Queue(Job job) {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_queue.push_back(std::move(job));
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
    }
    // A window's property a form goes to in increments.
    using Place = std::pair<xcb_window_t, xcb_atom_t>;
    // A form going in increments: the next is written once the other
    // program deletes `property` of `window`, having read what was last
    // written there: the deletion is later than that write.
    struct Increments {
        xcb_window_t window;
        xcb_atom_t property, target;
        QByteArray bytes;
        std::size_t at = 0;
        std::chrono::steady_clock::time_point until;
        std::uint32_t written;  // the sequence number of the last write (the connection's request)
        std::uint32_t started;  // that of the first (the length)

        // Whether a deletion of `property` the server told of (the event's
        // sequence number: this connection's last request done before it)
        // came after the last write: one before was the taking of an earlier
        // form's piece, into the same property, by a program that asked
        // again meanwhile.
        bool TakenFrom(std::uint32_t sequence) const {
            return static_cast<std::int32_t>(sequence - written) >= 0;
        }
        // Whether a window's end the server told of (as above) is that of
        // the window this form goes to: one before its start was of an
        // earlier window of the same number (the server gives a program
        // started after one that ended the numbers that one had).
        bool GoneWith(std::uint32_t sequence) const {
            return static_cast<std::int32_t>(sequence - started) >= 0;
        }
    };

    // Connected here (a few round trips, once), the writing on its thread;
    // only to the server Qt's connection `qt` is to.
    FormSender(const QByteArray& display, xcb_connection_t* qt) {
        if (!qt) return;
        xcb_connection_t* const connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
        if (!connection) return;
        // The request bound asked along with the atoms.
        xcb_prefetch_maximum_request_length(connection);
        static const char* const kNames[] = {"UTF8_STRING",    "CLIPBOARD", "INCR",    "KV_FORM_SENDER",
                                             "CLIP_TEMPORARY", "text/html", "text/rtf"};
        const auto [utf8, clipboard, incr, sender, motifTemporary, html, rtf] = Intern(connection, kNames);
        // In units of four bytes, the extended length when the server has
        // it; a property change spends 24 bytes on its head (28 extended).
        const std::size_t units = xcb_get_maximum_request_length(connection);
        if (xcb_connection_has_error(connection) || utf8 == XCB_ATOM_NONE || clipboard == XCB_ATOM_NONE ||
            incr == XCB_ATOM_NONE || units * 4 <= 64 || !SameServer(connection, qt, sender)) {
            xcb_disconnect(connection);
            return;
        }
        m_incr = incr;
        m_motifTemporary = motifTemporary;
        m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (m_wake < 0) {
            xcb_disconnect(connection);
            return;
        }
        try {
            std::thread([this, connection] { Run(connection); }).detach();
        } catch (const std::system_error&) {
            // No thread: the window thread answers every request.
            xcb_disconnect(connection);
            ::close(m_wake);
            return;
        }
        m_utf8 = utf8;
        m_clipboard = clipboard;
        m_html = html;
        m_rtf = rtf;
        m_most.store(units * 4 - 64, std::memory_order_release);
    }

    void Run(xcb_connection_t* connection) {
        using Clock = std::chrono::steady_clock;
        std::vector<Increments> going;
        // Told no more of `window` once no form goes to it in increments.
        auto letGo = [&](xcb_window_t window) {
            if (std::any_of(going.begin(), going.end(), [window](const Increments& g) { return g.window == window; }))
                return;
            const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
            xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &none);
        };
        // Where forms go, told to the window thread (EndBeforeQt) as soon as
        // it changes. One no longer there is told once all written there is
        // done on the server (a round trip): no write of it lands over an
        // answer of Qt's. Only before or among the events read below, as the
        // round trip may read some.
        auto tell = [&] {
            std::vector<Place> now;
            for (const Increments& g : going) now.push_back({g.window, g.property});
            bool ended;
            {
                const std::lock_guard<std::mutex> lock(m_lock);
                if (now == m_goingTo) return;
                ended = std::any_of(m_goingTo.begin(), m_goingTo.end(), [&now](const Place& place) {
                    return std::find(now.begin(), now.end(), place) == now.end();
                });
            }
            if (ended) std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
            {
                const std::lock_guard<std::mutex> lock(m_lock);
                m_goingTo = std::move(now);
            }
            m_ended.notify_all();
        };
        for (;;) {
            std::deque<Job> jobs;
            {
                std::unique_lock<std::mutex> lock(m_lock);
                m_unheld.wait(lock, [this] { return !m_held; });
                jobs.swap(m_queue);
            }
            // Set before the first request is queued.
            const std::size_t most = m_most.load(std::memory_order_acquire);
            for (Job& job : jobs) {
                if (job.end) {
                    const xcb_window_t window = job.request.requestor;
                    const xcb_atom_t property = job.request.property;
                    std::erase_if(going,
                                  [&](const Increments& g) { return g.window == window && g.property == property; });
                    letGo(window);
                } else {
                    Answer(connection, job, most, going, letGo);
                }
            }
            jobs.clear();
            // A program that took nothing for long is given up. Done before
            // the events are read: the flush below may read an event into
            // the connection's queue, which the wait on its socket would not see.
            const Clock::time_point due = Clock::now();
            for (auto g = going.begin(); g != going.end();) {
                if (g->until > due) {
                    ++g;
                    continue;
                }
                const xcb_window_t window = g->window;
                g = going.erase(g);
                letGo(window);
            }
            tell();
            // One property change carries no more than the server takes in one request.
            const std::size_t step = most > 0 ? std::min(kIncrement, most) : kIncrement;
            // The events, as many as have come: an increment taken (the
            // property deleted) is followed by the next; a window gone takes
            // its forms along. Errors of a window gone meanwhile are let be.
            for (;;) {
                xcb_flush(connection);
                xcb_generic_event_t* const event = xcb_poll_for_event(connection);
                if (!event) break;
                const int type = event->response_type & 0x7f;
                if (type == XCB_PROPERTY_NOTIFY) {
                    const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                    const auto g = std::find_if(going.begin(), going.end(), [change](const Increments& g) {
                        return g.window == change->window && g.property == change->atom;
                    });
                    if (g != going.end() && change->state == XCB_PROPERTY_DELETE &&
                        g->TakenFrom(event->full_sequence)) {
                        // The last increment is empty: it ends the form.
                        const std::size_t piece = std::min(step, static_cast<std::size_t>(g->bytes.size()) - g->at);
                        g->written = xcb_change_property(connection, XCB_PROP_MODE_REPLACE, g->window, g->property,
                                                         g->target, 8, static_cast<std::uint32_t>(piece),
                                                         g->bytes.constData() + g->at)
                                         .sequence;
                        g->at += piece;
                        g->until = Clock::now() + kIncrementWait;
                        if (piece == 0) {
                            const xcb_window_t window = g->window;
                            going.erase(g);
                            letGo(window);
                            tell();
                        }
                    }
                } else if (type == XCB_DESTROY_NOTIFY) {
                    const xcb_window_t gone = reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
                    const std::uint32_t when = event->full_sequence;
                    std::erase_if(going,
                                  [gone, when](const Increments& g) { return g.window == gone && g.GoneWith(when); });
                    tell();
                }
                std::free(event);
            }
            if (xcb_connection_has_error(connection)) {
                // The window thread answers from now on; anything queued
                // meanwhile is answered as refused by no one (the other
                // program gives up after its own wait).
                m_most.store(0, std::memory_order_release);
                {
                    const std::lock_guard<std::mutex> lock(m_lock);
                    m_goingTo.clear();
                }
                m_ended.notify_all();
                return;
            }
            Clock::time_point next = Clock::time_point::max();
            for (const Increments& g : going) next = std::min(next, g.until);
            const Clock::time_point now = Clock::now();
            const int wait = next == Clock::time_point::max()
                                 ? -1
                                 : static_cast<int>(std::max<std::chrono::milliseconds::rep>(
                                       0, std::chrono::ceil<std::chrono::milliseconds>(next - now).count()));
            pollfd waits[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {m_wake, POLLIN, 0}};
            ::poll(waits, 2, wait);
            std::uint64_t woken = 0;
            [[maybe_unused]] const ssize_t read = ::read(m_wake, &woken, sizeof woken);
        }
    }

    // A request answered: the form written whole when one request carries
    // it, else the start of its increments (their length), then the other
    // program told.
    template <typename LetGo>
    void Answer(xcb_connection_t* connection, Job& job, std::size_t most, std::vector<Increments>& going,
                LetGo& letGo) {
        const xcb_selection_request_event_t& request = job.request;
        // An old client names no property: the target is the property.
        const xcb_atom_t property = request.property ? request.property : request.target;
        // A form still going there is given up for the new one; a deletion
        // there told of later but done before the new answer's start is
        // the old form's (see Increments::TakenFrom).
        std::erase_if(going, [&](const Increments& g) { return g.window == request.requestor && g.property == property; });
        bool refused = false;
        if (job.make) {
            job.bytes = job.make();
            job.make = nullptr;
            refused = job.bytes.isNull();
        }
        const auto size = static_cast<std::size_t>(job.bytes.size());
        if (refused) {
            letGo(request.requestor);
        } else if (size > most) {
            // Told when the other program deletes the property (takes an
            // increment) or its window goes.
            const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(connection, request.requestor, XCB_CW_EVENT_MASK, &mask);
            const auto length = static_cast<std::uint32_t>(size);
            const xcb_void_cookie_t start = xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor,
                                                                property, m_incr, 32, 1, &length);
            going.push_back({request.requestor, property, request.target, std::move(job.bytes), 0,
                             std::chrono::steady_clock::now() + kIncrementWait, start.sequence, start.sequence});
        } else {
            letGo(request.requestor);
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, request.target, 8,
                                static_cast<std::uint32_t>(size), job.bytes.constData());
            job.bytes = QByteArray();
        }
        // The answer: the event sent is 32 bytes, whatever its own size.
        char sent[32] = {};
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = refused ? xcb_atom_t(XCB_ATOM_NONE) : property;
        static_assert(sizeof notify <= sizeof sent);
        std::memcpy(sent, &notify, sizeof notify);
        xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, sent);
        xcb_flush(connection);
    }

    xcb_atom_t m_utf8 = XCB_ATOM_NONE, m_clipboard = XCB_ATOM_NONE, m_incr = XCB_ATOM_NONE;
    xcb_atom_t m_html = XCB_ATOM_NONE, m_rtf = XCB_ATOM_NONE, m_motifTemporary = XCB_ATOM_NONE;
    std::atomic<std::size_t> m_most{0};  // bytes one property change carries; 0: none sent here
    std::mutex m_lock;
    std::deque<Job> m_queue;
    std::vector<Place> m_goingTo;  // where forms go in increments, as the thread last told
    std::condition_variable m_ended;  // m_goingTo told anew
    bool m_held = false;  // by a test, before the requests and events are taken
    std::condition_variable m_unheld;
    int m_wake = -1;  // told of each request queued
};

// A request for a form of a selection this program owns (its text in UTF-8,
// HTML, RTF): true when its bytes went to the sender (the request is answered
// there). The server passes the owner only requests for the selection it
// holds now: one dated before this program took it is given what it holds now.
bool SentAside(const xcb_selection_request_event_t& request) {
    // As the program ends (a clipboard manager taking the clipboard over),
    // Qt answers: the clipboard is no longer to be asked for.
    if (QCoreApplication::closingDown()) return false;
    FormSender& sender = FormSender::Get();
    const QString form = sender.FormOf(request.target);
    if (form.isEmpty()) return false;
    QClipboard::Mode mode;
    if (request.selection == XCB_ATOM_PRIMARY)
        mode = QClipboard::Selection;
    else if (request.selection == sender.Clipboard())
        mode = QClipboard::Clipboard;
    else
        return false;
    QClipboard* const clipboard = QGuiApplication::clipboard();
    if (!clipboard || !(mode == QClipboard::Clipboard ? clipboard->ownsClipboard() : clipboard->ownsSelection()))
        return false;
    const QMimeData* const data = clipboard->mimeData(mode);
    // Asked as for another program (AnsweringAnotherProgram): a form not
    // offered to it is Qt's to refuse.
    if (!data || !data->hasFormat(form)) return false;
    if (const auto* made = dynamic_cast<const FormsMadeWhereSent*>(data))
        if (std::function<QByteArray()> make = made->MadeWhereSent(form))
            return sender.SendMade(request, std::move(make));
    QByteArray bytes = data->data(form);
    return bytes.size() >= kAsideFrom && sender.Send(request, std::move(bytes));
}

// Sees each event of the display server before Qt handles it: a request for
// the clipboard or the selection is handled by Qt right after, before the
// next event is looked at. Marked until then, or until the loop's next turn
// (the last event of a batch). A large text asked for is sent aside (see
// AnswerLargeFormsAside), and the request is then Qt's no more.
class SelectionRequests : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event another client sent.
        const bool request = (event->response_type & 0x7f) == XCB_SELECTION_REQUEST;
        if (request && !answering) QTimer::singleShot(0, [this] { answering = false; });
        answering = request;
        if (request && aside) {
            const auto& asked = *reinterpret_cast<const xcb_selection_request_event_t*>(event);
            if (SentAside(asked)) {
                answering = false;
                return true;
            }
            // Qt answers: a form going into the same property ends first.
            FormSender::Get().EndBeforeQt(asked.requestor, asked.property ? asked.property : asked.target);
        }
        return false;
    }
    bool answering = false;
    bool aside = false;  // large texts sent aside
};

// The filter, installed at the first call; null where there is no X11 display.
SelectionRequests* Requests() {
    static SelectionRequests* const requests = []() -> SelectionRequests* {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->connection()) return nullptr;
        // Never removed: the application ends with it.
        auto* filter = new SelectionRequests;
        qGuiApp->installNativeEventFilter(filter);
        return filter;
    }();
    return requests;
}


// The forms offered in the answer in `property` of `window` (a list of
// atoms), with the names of those not in `names` yet added there; none when
// the program wrote no list of atoms.
std::vector<xcb_atom_t> ReadOffered(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                    std::map<xcb_atom_t, QByteArray>& names) {
    std::vector<xcb_atom_t> atoms;
    // A few hundred forms at most in practice: 64 kB of atoms is plenty.
    xcb_get_property_reply_t* const reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 1, window, property, XCB_ATOM_ANY, 0, 1 << 14), nullptr);
    if (!reply) return atoms;
    if (reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        atoms.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    // The names not known yet asked all at once: one round trip.
    std::vector<std::pair<xcb_atom_t, xcb_get_atom_name_cookie_t>> asked;
    for (const xcb_atom_t atom : atoms)
        if (atom != XCB_ATOM_NONE && !names.count(atom) &&
            std::none_of(asked.begin(), asked.end(), [atom](const auto& a) { return a.first == atom; }))
            asked.push_back({atom, xcb_get_atom_name(connection, atom)});
    for (const auto& [atom, cookie] : asked) {
        xcb_get_atom_name_reply_t* const name = xcb_get_atom_name_reply(connection, cookie, nullptr);
        names[atom] = name ? QByteArray(xcb_get_atom_name_name(name), xcb_get_atom_name_name_length(name))
                           : QByteArray();
        std::free(name);
    }
    return atoms;
}

// What the askers of another program's copy share: a connection of their own
// to the display server Qt's connection is to, a thread of their own that
// lives as long as the program, woken through an eventfd, and answers handed
// to the window thread until the application goes. `Asker` makes itself
// through Connect and runs the thread in its Run(connection).
template <class Asker>
class AsideAsker {
public:
    // The one asker, connected and its thread started at the first call;
    // null where it cannot ask aside.
    static Asker* Get() {
        // Never destroyed: its thread may be waiting as the program ends.
        static Asker* const asker = [] {
            auto* made = new Asker(qgetenv("DISPLAY"), QtConnection());
            if (made->m_wake >= 0) return made;
            delete made;
            return static_cast<Asker*>(nullptr);
        }();
        return asker;
    }

protected:
    AsideAsker() = default;

    // Connected to `display` when it is the server Qt's connection `qt` is
    // to, with the atoms of `names` (the first `needed` of them must be
    // there; the last names the property that tells the server is the same):
    // `take` is given them before the thread starts. False, nothing left
    // open, where there is no clipboard or any of it fails.
    template <std::size_t N, class Take>
    bool Connect(const QByteArray& display, xcb_connection_t* qt, const char* const (&names)[N], std::size_t needed,
                 Take take) {
        static_assert(N >= 1);
        if (!qt || !QGuiApplication::clipboard()) return false;
        xcb_connection_t* const connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
        if (!connection) return false;
        const std::array<xcb_atom_t, N> atoms = Intern(connection, names);
        const auto neededEnd = atoms.begin() + std::min(needed, N);
        if (xcb_connection_has_error(connection) || std::find(atoms.begin(), neededEnd, XCB_ATOM_NONE) != neededEnd ||
            !SameServer(connection, qt, atoms.back())) {
            xcb_disconnect(connection);
            return false;
        }
        const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wake < 0) {
            xcb_disconnect(connection);
            return false;
        }
        take(atoms);
        m_wake = wake;
        try {
            std::thread([this, connection] { static_cast<Asker*>(this)->Run(connection); }).detach();
        } catch (const std::system_error&) {
            xcb_disconnect(connection);
            ::close(m_wake);
            m_wake = -1;
            return false;
        }
        m_usable.store(true, std::memory_order_release);
        // Nothing is told to the window thread once the application goes.
        qAddPostRoutine([] {
            if (Asker* const asker = Get()) {
                const std::lock_guard<std::mutex> lock(asker->m_lock);
                asker->m_appGone = true;
            }
        });
        return true;
    }

    // The thread woken (a question for it).
    void Wake() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
    }
    // On the thread: waits until the display server or Wake has something
    // for it, at most `ms` milliseconds (-1: no end).
    void Await(xcb_connection_t* connection, int ms) {
        pollfd waits[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {m_wake, POLLIN, 0}};
        ::poll(waits, 2, ms);
        std::uint64_t woken = 0;
        [[maybe_unused]] const ssize_t read = ::read(m_wake, &woken, sizeof woken);
    }
    // On the thread: `told` run on the window thread, unless the application is gone.
    template <class Told>
    void ToWindowThread(Told told) {
        const std::lock_guard<std::mutex> lock(m_lock);
        if (m_appGone) return;
        QMetaObject::invokeMethod(qGuiApp, std::move(told), Qt::QueuedConnection);
    }

    int m_wake = -1;  // told of each question
    std::atomic<bool> m_usable{false};
    std::mutex m_lock;  // of what the thread and the window thread share

private:
    bool m_appGone = false;
};

// Asks another program which forms its copy on the clipboard offers (its
// TARGETS), on a thread of its own with a connection of its own, never
// waiting for it: a copy made since replaces the question (a new window
// asks, so that a late answer to the old one is told apart), and an answer
// is told to the window thread. The thread lives as long as the program.
class CopyForms : public AsideAsker<CopyForms> {
public:
    // The window thread's side.
    std::optional<OtherProgramsCopy> Forms() {
        QClipboard* const clipboard = QGuiApplication::clipboard();
        if (!m_usable.load(std::memory_order_acquire) || !clipboard || clipboard->ownsClipboard()) return std::nullopt;
        if (m_askedFor != m_copy) Ask();
        OtherProgramsCopy copy;
        if (m_forms) {
            copy.answered = true;
            copy.forms = *m_forms;
        }
        return copy;
    }
    // Those told of each answer, on the window thread; kept without a
    // connection, which the first question makes.
    struct Told {
        QPointer<QObject> receiver;
        std::function<void()> told;
    };
    static std::vector<Told>& ToldOfAnswers() {
        static std::vector<Told> told;
        return told;
    }

private:
    friend class AsideAsker<CopyForms>;

    CopyForms(const QByteArray& display, xcb_connection_t* qt) {
        // The selection, the request for forms and our property come first: needed.
        static const char* const kNames[] = {"CLIPBOARD",   "TARGETS", "KV_COPY_FORMS",
                                             "UTF8_STRING", "TEXT",    "KV_COPY_FORMS_ASKER"};
        const bool connected = Connect(display, qt, kNames, 3, [this](const auto& atoms) {
            m_selection = atoms[0];
            m_targets = atoms[1];
            m_property = atoms[2];
            m_utf8 = atoms[3];
            m_text = atoms[4];
        });
        if (!connected) return;
        // Never disconnected: the asker lives as long as the application.
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, qGuiApp, [this] {
            ++m_copy;
            m_forms.reset();
            if (!QGuiApplication::clipboard()->ownsClipboard()) Ask();
        });
    }

    void Ask() {
        m_askedFor = m_copy;
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_asked = m_copy;
        }
        Wake();
    }

    // On the window thread: the forms the program answered for copy `copy`.
    void Answered(std::uint64_t copy, const QStringList& forms) {
        if (copy != m_copy) return;
        m_forms = forms;
        // A receiver may ask again, or go, while it is told.
        const std::vector<Told> told = ToldOfAnswers();
        for (const Told& t : told)
            if (t.receiver) t.told();
    }

    // Qt's name of a form, as its clipboard gives it.
    QString FormName(xcb_atom_t atom, const QByteArray& name) const {
        if (atom == XCB_ATOM_STRING || atom == m_utf8 || atom == m_text) return QStringLiteral("text/plain");
        if (atom == XCB_ATOM_PIXMAP) return QStringLiteral("image/ppm");
        if (name == "text/x-moz-url") return QStringLiteral("text/uri-list");
        return QString::fromLatin1(name);
    }

    void Run(xcb_connection_t* connection) {
        const xcb_screen_t* const screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        std::map<xcb_atom_t, QByteArray> names;  // the atoms' names asked so far
        xcb_window_t asking = XCB_NONE;          // the window the last question was asked with
        bool answered = false;                   // whether its answer came
        std::uint64_t sentFor = 0;               // the copy it was asked of
        // The windows of earlier questions not answered yet, oldest first. Each
        // is kept until its answer comes: a program answering into a window
        // gone is told an error, and some take that as fatal. A few at most,
        // for programs that never answer.
        constexpr std::size_t kUnansweredKept = 16;
        std::deque<xcb_window_t> unanswered;
        for (;;) {
            std::uint64_t asked;
            {
                const std::lock_guard<std::mutex> lock(m_lock);
                asked = m_asked;
            }
            if (asked != sentFor && screen) {
                if (asking != XCB_NONE && answered) {
                    xcb_destroy_window(connection, asking);
                } else if (asking != XCB_NONE) {
                    unanswered.push_back(asking);
                    if (unanswered.size() > kUnansweredKept) {
                        xcb_destroy_window(connection, unanswered.front());
                        unanswered.pop_front();
                    }
                }
                answered = false;
                asking = xcb_generate_id(connection);
                xcb_create_window(connection, 0, asking, screen->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                                  XCB_COPY_FROM_PARENT, 0, nullptr);
                xcb_convert_selection(connection, asking, m_selection, m_targets, m_property, XCB_CURRENT_TIME);
                sentFor = asked;
            }
            for (;;) {
                xcb_flush(connection);
                xcb_generic_event_t* const event = xcb_poll_for_event(connection);
                if (!event) break;
                const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
                if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY && asking != XCB_NONE &&
                    notify->requestor == asking) {
                    answered = true;
                    const QStringList forms = Read(connection, asking, notify->property, names);
                    Tell(sentFor, forms);
                } else if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
                    // A late answer to an earlier question: its window goes now.
                    const auto late = std::find(unanswered.begin(), unanswered.end(), notify->requestor);
                    if (late != unanswered.end()) {
                        xcb_destroy_window(connection, *late);
                        unanswered.erase(late);
                    }
                }
                std::free(event);
            }
            if (xcb_connection_has_error(connection)) {
                // Qt's clipboard is asked from now on.
                m_usable.store(false, std::memory_order_release);
                return;
            }
            Await(connection, -1);
        }
    }

    // The forms the answer in `property` of `window` names; none when the
    // program refused (no property) or wrote no list of atoms.
    QStringList Read(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                     std::map<xcb_atom_t, QByteArray>& names) const {
        QStringList forms;
        if (property == XCB_ATOM_NONE) return forms;
        for (const xcb_atom_t atom : ReadOffered(connection, window, property, names)) {
            const auto known = names.find(atom);
            if (known == names.end() || known->second.isEmpty()) continue;
            const QString form = FormName(atom, known->second);
            if (!forms.contains(form)) forms.push_back(form);
        }
        return forms;
    }

    // On this thread: the answer for copy `copy` handed to the window thread.
    void Tell(std::uint64_t copy, const QStringList& forms) {
        ToWindowThread([this, copy, forms] { Answered(copy, forms); });
    }

    // Set before the thread starts.
    xcb_atom_t m_selection = XCB_ATOM_NONE, m_targets = XCB_ATOM_NONE, m_property = XCB_ATOM_NONE;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE, m_text = XCB_ATOM_NONE;
    // The window thread's.
    std::uint64_t m_copy = 1;      // the clipboard's copies seen, this one counted
    std::uint64_t m_askedFor = 0;  // the copy last asked of
    std::optional<QStringList> m_forms;  // the current copy's, once answered
    // Shared.
    std::uint64_t m_asked = 0;  // the copy to ask of next
};

// Asks another program for the data of its copy on the clipboard or its
// selection, on a thread of its own with a connection of its own, never
// waiting for it: its forms first (TARGETS), then each form wanted it offers,
// one after the other; a form longer than one request carries comes in
// increments, as the display's convention for large selections has it. One
// question at a time: a later one takes its place, and the program that does
// not answer within the question's time is given up. The answer, or none, is
// told to the window thread. The thread lives as long as the program.
class CopyData : public AsideAsker<CopyData> {
public:
    using Given = std::function<void(std::unique_ptr<QMimeData>, CopyAnswer)>;

    // The window thread's side.
    bool Ask(QClipboard::Mode mode, const QStringList& forms, std::chrono::milliseconds limit, std::size_t most,
             QObject* receiver, Given given) {
        QClipboard* const clipboard = QGuiApplication::clipboard();
        if (!m_usable.load(std::memory_order_acquire) || !clipboard || mode == QClipboard::FindBuffer) return false;
        if (mode == QClipboard::Clipboard ? clipboard->ownsClipboard() : clipboard->ownsSelection()) return false;
        const std::uint64_t id = ++m_questions;
        std::optional<Question> replaced;
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            // The thread may have ended since (its connection lost): it tells
            // that under the lock, and answers the question it finds then.
            if (!m_usable.load(std::memory_order_acquire)) return false;
            replaced.swap(m_next);
            m_next = Question{id, mode == QClipboard::Clipboard ? m_clipboard : xcb_atom_t{XCB_ATOM_PRIMARY}, forms,
                              std::chrono::steady_clock::now() + limit, most};
        }
        // Answered on the window thread, after this call at the soonest.
        m_waiting[id] = {receiver, std::move(given)};
        Wake();
        // One the thread had not taken yet is answered with nothing, from the
        // event loop: its caller may be the one asking now.
        if (replaced)
            QMetaObject::invokeMethod(
                qGuiApp,
                [this, replacedId = replaced->id] { Answered(replacedId, std::nullopt, CopyAnswer::TakenOver); },
                Qt::QueuedConnection);
        return true;
    }

private:
    friend class AsideAsker<CopyData>;
    using Clock = std::chrono::steady_clock;
    // A form as Qt names it, and its bytes as Qt's clipboard gives them.
    using Forms = std::vector<std::pair<QString, QByteArray>>;
    struct Question {
        std::uint64_t id;
        xcb_atom_t selection;
        QStringList forms;  // wanted
        Clock::time_point until;
        std::size_t most;  // bytes of data, all forms together
    };
    struct Told {
        QPointer<QObject> receiver;
        Given given;
    };
    // The question under way on the thread.
    struct Asking {
        Question question;
        xcb_window_t window = XCB_NONE;
        bool targets = true;  // its forms asked (else a form's data)
        // The forms to ask for, as Qt names them, and the form each is asked as.
        std::vector<std::pair<QString, xcb_atom_t>> asked;
        std::size_t next = 0;  // the one asked now
        bool incr = false;     // its data coming in increments
        // What came of it so far, each increment put after the one before
        // as it comes (see RoomFor and PutAfter).
        QByteArray coming;
        xcb_atom_t type = XCB_ATOM_NONE;
        Forms given;
        std::size_t gathered = 0;  // bytes of data come, all forms together

        // The bytes of data that may still come.
        std::size_t Left() const { return question.most - gathered; }
    };

    CopyData(const QByteArray& display, xcb_connection_t* qt) {
        // The selection, the request for forms, our property and the mark of
        // increments come first: needed.
        static const char* const kNames[] = {"CLIPBOARD",   "TARGETS", "KV_COPY_DATA", "INCR",
                                             "UTF8_STRING", "TEXT",    "KV_COPY_DATA_ASKER"};
        Connect(display, qt, kNames, 4, [this](const auto& atoms) {
            m_clipboard = atoms[0];
            m_targets = atoms[1];
            m_property = atoms[2];
            m_incr = atoms[3];
            m_utf8 = atoms[4];
            m_text = atoms[5];
        });
    }

    // On the window thread: question `id` answered (`given` null: no answer,
    // for the reason `how`).
    void Answered(std::uint64_t id, std::optional<Forms> given, CopyAnswer how) {
        const auto waiting = m_waiting.find(id);
        if (waiting == m_waiting.end()) return;
        const Told told = std::move(waiting->second);
        m_waiting.erase(waiting);
        if (!told.receiver) return;
        std::unique_ptr<QMimeData> data;
        if (given) {
            data = std::make_unique<QMimeData>();
            for (const auto& [form, bytes] : *given) data->setData(form, bytes);
            how = CopyAnswer::Given;
        }
        told.given(std::move(data), how);
    }

    // On this thread: the answer to `id` handed to the window thread.
    void Tell(std::uint64_t id, std::optional<Forms> given, CopyAnswer how) {
        ToWindowThread([this, id, given = std::move(given), how]() mutable { Answered(id, std::move(given), how); });
    }

    // The form Qt's clipboard asks for `form` as among `offered`, and the
    // forms by their names; none when not offered.
    xcb_atom_t FormAsked(const QString& form, const std::vector<xcb_atom_t>& offered,
                         const std::map<xcb_atom_t, QByteArray>& names) const {
        auto has = [&](xcb_atom_t atom) { return std::find(offered.begin(), offered.end(), atom) != offered.end(); };
        auto named = [&](const QByteArray& name) -> xcb_atom_t {
            for (const xcb_atom_t atom : offered)
                if (const auto known = names.find(atom); known != names.end() && known->second == name) return atom;
            return XCB_ATOM_NONE;
        };
        if (form == QLatin1String("text/plain")) {
            for (const xcb_atom_t atom : {m_utf8, xcb_atom_t{XCB_ATOM_STRING}, m_text})
                if (atom != XCB_ATOM_NONE && has(atom)) return atom;
        }
        if (const xcb_atom_t atom = named(form.toLatin1())) return atom;
        if (form == QLatin1String("text/uri-list")) return named("text/x-moz-url");
        return XCB_ATOM_NONE;
    }

    // The bytes of `form` as Qt's clipboard gives them, from `bytes` of form
    // `atom` (named `name`).
    QByteArray AsQtGives(const QString& form, xcb_atom_t atom, const QByteArray& name, QByteArray bytes) const {
        if (form == QLatin1String("text/plain")) {
            // Some programs end their text with a zero byte: no character of it.
            if (bytes.endsWith('\0')) bytes.chop(1);
            if (atom == XCB_ATOM_STRING || atom == m_text)
                return QString::fromLatin1(bytes).toUtf8();  // Latin-1 by the display's convention
            return bytes;
        }
        if ((form == QLatin1String("text/html") || form == QLatin1String("text/uri-list")) && bytes.size() > 1) {
            // Some programs give these in UTF-16, with or without a byte
            // order mark.
            const auto first = static_cast<quint8>(bytes[0]), second = static_cast<quint8>(bytes[1]);
            if ((first == 0xff && second == 0xfe) || (first == 0xfe && second == 0xff) || (first != 0 && second == 0) ||
                (first == 0 && second != 0)) {
                QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
                // An address and its title on lines of their own: the address.
                if (name == "text/x-moz-url") text = text.section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n');
                return text.toUtf8();
            }
            // Bytes of an 8-bit encoding, perhaps ending in a zero byte.
            if (bytes.endsWith('\0')) bytes.chop(1);
        }
        return bytes;
    }

    // A form coming in increments is put together as they come, not kept
    // piece by piece and joined at its end: the pieces, let go, would stay
    // with the allocator beside the whole until the program stands still.
    // Its room is made at once for the size its program told (`told`: the
    // value of its mark of increments, the least it sends), as far as `left`
    // bytes may come; some programs tell none. Not null, though empty.
    static QByteArray RoomFor(const QByteArray& told, std::size_t left) {
        QByteArray room("");
        std::uint32_t size = 0;
        if (told.size() >= static_cast<qsizetype>(sizeof size)) std::memcpy(&size, told.constData(), sizeof size);
        try {
            room.reserve(static_cast<qsizetype>(std::min<std::size_t>(size, left)));
        } catch (const std::bad_alloc&) {
            // A size told that there is no room for: the room grows as the
            // increments come.
        }
        return room;
    }
    // `piece` put after what came of a form, `left` more bytes of it allowed
    // after the piece. Room lacking is made by reserving (twice as much, as
    // far as that bound): that resizes the block where it is, a large one
    // without a copy, where an append that grows it copies it whole.
    static void PutAfter(QByteArray& coming, const QByteArray& piece, std::size_t left) {
        const qsizetype needed = coming.size() + piece.size();
        if (needed > coming.capacity()) {
            const auto most = static_cast<qsizetype>(std::min<std::size_t>(
                static_cast<std::size_t>(needed) + left, std::numeric_limits<qsizetype>::max()));
            coming.reserve(std::max(needed, std::min(coming.capacity() * 2, most)));
        }
        coming.append(piece);
    }

    // The property our answers come in, read whole and deleted (which asks
    // for the next increment); null when there is none, or when it holds
    // more than `most` bytes (`over` then: it is neither read whole nor
    // deleted, unless it was just a little more).
    QByteArray ReadData(xcb_connection_t* connection, xcb_window_t window, std::size_t most, xcb_atom_t* type,
                        bool* over) const {
        // In units of four bytes: enough for a byte more than `most`.
        const auto units = static_cast<std::uint32_t>(std::min<std::size_t>(most / 4 + 1, UINT32_MAX / 4));
        xcb_get_property_reply_t* const reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 1, window, m_property, XCB_ATOM_ANY, 0, units), nullptr);
        if (!reply) return {};
        *type = reply->type;
        const int size = xcb_get_property_value_length(reply);
        *over = reply->bytes_after > 0 || static_cast<std::size_t>(size) > most;
        if (*over) {
            std::free(reply);
            return {};
        }
        QByteArray bytes(static_cast<const char*>(xcb_get_property_value(reply)), size);
        if (bytes.isNull()) bytes = QByteArray("");
        std::free(reply);
        return bytes;
    }

    void Run(xcb_connection_t* connection) {
        const xcb_screen_t* const screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        std::map<xcb_atom_t, QByteArray> names;  // the atoms' names asked so far
        std::optional<Asking> now;
        // The windows of questions given up before their answer came, oldest
        // first: a program answering into a window gone is told an error, and
        // some take that as fatal. A few at most.
        constexpr std::size_t kUnansweredKept = 16;
        std::deque<xcb_window_t> unanswered;
        auto giveUp = [&](bool waiting, CopyAnswer how) {
            Tell(now->question.id, std::nullopt, how);
            if (waiting) {
                unanswered.push_back(now->window);
                if (unanswered.size() > kUnansweredKept) {
                    xcb_destroy_window(connection, unanswered.front());
                    unanswered.pop_front();
                }
            } else {
                xcb_destroy_window(connection, now->window);
            }
            now.reset();
        };
        // The next form asked for, or the answer told when none is left.
        auto askNext = [&] {
            if (now->next < now->asked.size()) {
                xcb_convert_selection(connection, now->window, now->question.selection,
                                      now->asked[now->next].second, m_property, XCB_CURRENT_TIME);
                return;
            }
            Tell(now->question.id, std::move(now->given), CopyAnswer::Given);
            xcb_destroy_window(connection, now->window);
            now.reset();
        };
        // The form asked now has come whole (`bytes` null: refused).
        auto formCame = [&](QByteArray bytes) {
            const auto& [form, atom] = now->asked[now->next];
            if (!bytes.isNull()) now->given.emplace_back(form, AsQtGives(form, atom, names[atom], std::move(bytes)));
            now->incr = false;
            now->coming = QByteArray();
            ++now->next;
            askNext();
        };
        for (;;) {
            std::optional<Question> next;
            {
                const std::lock_guard<std::mutex> lock(m_lock);
                next.swap(m_next);
            }
            if (next && now) giveUp(true, CopyAnswer::TakenOver);
            if (next && !screen) Tell(next->id, std::nullopt, CopyAnswer::Late);
            if (next && screen) {
                now.emplace();
                now->question = std::move(*next);
                now->window = xcb_generate_id(connection);
                // Told when the program writes an increment.
                const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_create_window(connection, 0, now->window, screen->root, -1, -1, 1, 1, 0,
                                  XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
                xcb_convert_selection(connection, now->window, now->question.selection, m_targets, m_property,
                                      XCB_CURRENT_TIME);
            }
            for (;;) {
                xcb_flush(connection);
                xcb_generic_event_t* const event = xcb_poll_for_event(connection);
                if (!event) break;
                const int type = event->response_type & 0x7f;
                if (type == XCB_SELECTION_NOTIFY) {
                    const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
                    // An answer to what is asked now: data of another form (an
                    // answer sent twice, say) is no answer to it.
                    const bool asked =
                        now && notify->requestor == now->window && notify->selection == now->question.selection &&
                        (notify->property == XCB_ATOM_NONE ||
                         notify->target == (now->targets ? m_targets : now->asked[now->next].second));
                    if (asked && now->targets) {
                        now->targets = false;
                        if (notify->property == XCB_ATOM_NONE) {
                            // Refused (or no program holds it now): no forms.
                            askNext();
                        } else {
                            const std::vector<xcb_atom_t> offered = ReadOffered(connection, now->window, m_property, names);
                            // In the order the program offers them.
                            std::vector<std::pair<QString, xcb_atom_t>> asked;
                            for (const QString& form : now->question.forms)
                                if (const xcb_atom_t atom = FormAsked(form, offered, names); atom != XCB_ATOM_NONE)
                                    asked.emplace_back(form, atom);
                            std::stable_sort(asked.begin(), asked.end(), [&](const auto& a, const auto& b) {
                                return std::find(offered.begin(), offered.end(), a.second) <
                                       std::find(offered.begin(), offered.end(), b.second);
                            });
                            now->asked = std::move(asked);
                            askNext();
                        }
                    } else if (asked && !now->incr) {
                        if (notify->property == XCB_ATOM_NONE) {
                            formCame(QByteArray());
                        } else {
                            xcb_atom_t got = XCB_ATOM_NONE;
                            bool over = false;
                            QByteArray bytes = ReadData(connection, now->window, now->Left(), &got, &over);
                            if (got == m_incr) {
                                // The increments start once the property is deleted (read).
                                now->incr = true;
                                now->coming = RoomFor(bytes, now->Left());
                            } else if (over) {
                                // The program is done with this form: its window goes.
                                giveUp(false, CopyAnswer::TooLarge);
                            } else {
                                now->gathered += static_cast<std::size_t>(bytes.size());
                                formCame(std::move(bytes));
                            }
                        }
                    } else {
                        // A late answer to a question given up: its window goes now.
                        const auto late = std::find(unanswered.begin(), unanswered.end(), notify->requestor);
                        if (late != unanswered.end()) {
                            xcb_destroy_window(connection, *late);
                            unanswered.erase(late);
                        }
                    }
                } else if (type == XCB_PROPERTY_NOTIFY) {
                    const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                    if (now && now->incr && change->window == now->window && change->atom == m_property &&
                        change->state == XCB_PROPERTY_NEW_VALUE) {
                        xcb_atom_t got = XCB_ATOM_NONE;
                        bool over = false;
                        const QByteArray piece = ReadData(connection, now->window, now->Left(), &got, &over);
                        if (over) {
                            // The window is kept: the program may write the next increment yet.
                            giveUp(true, CopyAnswer::TooLarge);
                        } else if (piece.isEmpty()) {
                            // The last increment is empty. Room the program
                            // told of and did not fill goes.
                            QByteArray whole = std::exchange(now->coming, QByteArray());
                            if (whole.capacity() > whole.size()) whole.squeeze();
                            formCame(std::move(whole));
                        } else {
                            now->gathered += static_cast<std::size_t>(piece.size());
                            PutAfter(now->coming, piece, now->Left());
                        }
                    }
                }
                std::free(event);
            }
            if (xcb_connection_has_error(connection)) {
                // Qt's clipboard is asked from now on; a question under way,
                // and one asked since it was taken, are given up.
                std::optional<Question> next;
                {
                    const std::lock_guard<std::mutex> lock(m_lock);
                    m_usable.store(false, std::memory_order_release);
                    next.swap(m_next);
                }
                if (now) Tell(now->question.id, std::nullopt, CopyAnswer::Late);
                if (next) Tell(next->id, std::nullopt, CopyAnswer::Late);
                return;
            }
            if (now && Clock::now() >= now->question.until) giveUp(true, CopyAnswer::Late);
            int wait = -1;
            if (now)
                wait = static_cast<int>(std::max<std::chrono::milliseconds::rep>(
                    0, std::chrono::ceil<std::chrono::milliseconds>(now->question.until - Clock::now()).count()));
            Await(connection, wait);
        }
    }

    // Set before the thread starts.
    xcb_atom_t m_clipboard = XCB_ATOM_NONE, m_targets = XCB_ATOM_NONE, m_property = XCB_ATOM_NONE;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE, m_text = XCB_ATOM_NONE, m_incr = XCB_ATOM_NONE;
    // The window thread's.
    std::uint64_t m_questions = 0;
    std::map<std::uint64_t, Told> m_waiting;
    // Shared.
    std::optional<Question> m_next;  // the question to ask next
};
}  // namespace
#endif

bool AnsweringAnotherProgram() {
#ifdef KV_ASK_XCB
    SelectionRequests* const requests = Requests();
    return requests && requests->answering;
#else
    return false;
#endif
}

void AnswerLargeFormsAside() {
#ifdef KV_ASK_XCB
    SelectionRequests* const requests = Requests();
    if (!requests || requests->aside) return;
    FormSender::Get();
    requests->aside = true;
#endif
}

LargeFormsHeldForTesting::LargeFormsHeldForTesting() {
#ifdef KV_ASK_XCB
    if (Requests()) FormSender::Get().Hold(true);
#endif
}

LargeFormsHeldForTesting::~LargeFormsHeldForTesting() {
#ifdef KV_ASK_XCB
    if (Requests()) FormSender::Get().Hold(false);
#endif
}

std::optional<OtherProgramsCopy> OtherProgramsCopyForms() {
#ifdef KV_ASK_XCB
    if (CopyForms* const asker = CopyForms::Get()) return asker->Forms();
#endif
    return std::nullopt;
}

void WhenOtherProgramsCopyAnswers(QObject* receiver, std::function<void()> told) {
#ifdef KV_ASK_XCB
    if (!QtConnection()) return;
    // The asker made, and the copy there now asked of, with the first to be
    // told: each copy since is asked of as it is made, so that its forms are
    // known by the time the user pastes it.
    if (CopyForms* const asker = CopyForms::Get()) asker->Forms();
    std::vector<CopyForms::Told>& all = CopyForms::ToldOfAnswers();
    std::erase_if(all, [](const CopyForms::Told& t) { return !t.receiver; });
    all.push_back({receiver, std::move(told)});
#else
    (void)receiver;
    (void)told;
#endif
}

bool AskOtherProgramsCopy(QClipboard::Mode mode, const QStringList& forms, std::chrono::milliseconds limit,
                          std::size_t most, QObject* receiver,
                          std::function<void(std::unique_ptr<QMimeData>, CopyAnswer)> given) {
#ifdef KV_ASK_XCB
    if (!QtConnection()) return false;
    if (CopyData* const asker = CopyData::Get())
        return asker->Ask(mode, forms, limit, most, receiver, std::move(given));
#else
    (void)mode;
    (void)forms;
    (void)limit;
    (void)most;
    (void)receiver;
    (void)given;
#endif
    return false;
}

std::size_t LargeFormsHeldForTesting::RequestsWaiting() const {
#ifdef KV_ASK_XCB
    if (Requests()) return FormSender::Get().Waiting();
#endif
    return 0;
}

}  // namespace kv::platform::ui
