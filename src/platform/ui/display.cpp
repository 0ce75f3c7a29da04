#include "platform/ui/display.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QTimer>

#if __has_include(<xcb/xcb.h>) && defined(KV_WITH_XCB)
#include <xcb/xcb.h>
#define KV_ASK_XCB 1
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
// Sees each event of the display server before Qt handles it: a request for
// the clipboard or the selection is handled by Qt right after, before the
// next event is looked at. Marked until then, or until the loop's next turn
// (the last event of a batch).
class SelectionRequests : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event another client sent.
        const bool request = (event->response_type & 0x7f) == XCB_SELECTION_REQUEST;
        if (request && !answering) QTimer::singleShot(0, [this] { answering = false; });
        answering = request;
        return false;
    }
    bool answering = false;
};
}  // namespace
#endif

bool AnsweringAnotherProgram() {
#ifdef KV_ASK_XCB
    static SelectionRequests* const requests = [] () -> SelectionRequests* {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->connection()) return nullptr;
        // Never removed: the application ends with it.
        auto* filter = new SelectionRequests;
        qGuiApp->installNativeEventFilter(filter);
        return filter;
    }();
    return requests && requests->answering;
#else
    return false;
#endif
}

}  // namespace kv::platform::ui
