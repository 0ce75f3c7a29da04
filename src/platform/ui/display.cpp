#include "platform/ui/display.h"

#include <QGuiApplication>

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

}  // namespace kv::platform::ui
