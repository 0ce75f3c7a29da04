// Another program holding the clipboard that answers in ways a well-behaved
// one does not: the way is its first argument. It says "held" on its standard
// output once it holds the clipboard, and then serves it until killed.
//   endless  its text comes in increments that never end
//   stalls N its text comes in N increments, then nothing more
//   twice    each answer is sent twice
//   badforms its list of forms is not a list of atoms
//   junk     its list of forms names atoms that do not exist
//   large N  its text and HTML are N lines each ("plain 12.5\n", 11 bytes,
//            and "<br>html 12.5\n", 14 bytes), each sent in one piece
//   increments N [T]
//            its text as for large, sent in increments of 64 kB, telling
//            T bytes to come first (its size where T is not given)
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
xcb_connection_t* c;
xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    std::free(r);
    return a;
}
void Notify(const xcb_selection_request_event_t* q, xcb_atom_t property) {
    xcb_selection_notify_event_t n{};
    n.response_type = XCB_SELECTION_NOTIFY;
    n.time = q->time;
    n.requestor = q->requestor;
    n.selection = q->selection;
    n.target = q->target;
    n.property = property;
    xcb_send_event(c, 0, q->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
}
}  // namespace

int main(int argc, char** argv) {
    const std::string way = argc > 1 ? argv[1] : "";
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, 0, w, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t clipboard = Atom("CLIPBOARD"), targets = Atom("TARGETS"), utf8 = Atom("UTF8_STRING"),
                     html = Atom("text/html"), incr = Atom("INCR");
    xcb_set_selection_owner(c, w, clipboard, XCB_CURRENT_TIME);
    xcb_flush(c);
    std::puts("held");
    std::fflush(stdout);
    const std::string chunk(1 << 18, 'x');
    std::string largeText, largeHtml;
    if (way == "large" || way == "increments") {
        const long lines = argc > 2 ? std::atol(argv[2]) : 0;
        for (long k = 0; k < lines; ++k) {
            largeText += "plain 12.5\n";
            largeHtml += "<br>html 12.5\n";
        }
    }
    xcb_window_t incrTo = XCB_NONE;
    xcb_atom_t incrProperty = XCB_ATOM_NONE;
    const bool increments = way == "endless" || way == "stalls" || way == "increments";
    const uint32_t told = way == "increments" ? static_cast<uint32_t>(argc > 3 ? std::atol(argv[3]) : largeText.size())
                                              : 1u << 20;
    std::size_t sent = 0;  // of largeText, in increments
    long incrementsLeft = way == "stalls" && argc > 2 ? std::atol(argv[2]) : -1;  // -1: without end
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        const int type = e->response_type & 0x7f;
        if (type == XCB_SELECTION_REQUEST) {
            const auto* q = reinterpret_cast<const xcb_selection_request_event_t*>(e);
            const xcb_atom_t p = q->property ? q->property : q->target;
            if (q->target == targets) {
                if (way == "badforms") {
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, q->requestor, p, XCB_ATOM_STRING, 8, 5, "hello");
                } else if (way == "junk") {
                    std::vector<xcb_atom_t> offered;
                    for (uint32_t k = 0; k < 2000; ++k) offered.push_back(0x1f000000u + k);
                    offered.push_back(utf8);
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, q->requestor, p, XCB_ATOM_ATOM, 32,
                                        static_cast<uint32_t>(offered.size()), offered.data());
                } else {
                    const xcb_atom_t offered[] = {targets, utf8, html};
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, q->requestor, p, XCB_ATOM_ATOM, 32, 3, offered);
                }
                Notify(q, p);
                if (way == "twice") Notify(q, p);
            } else if (q->target == utf8 && increments) {
                incrTo = q->requestor;
                sent = 0;
                incrProperty = p;
                const uint32_t mask2 = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(c, q->requestor, XCB_CW_EVENT_MASK, &mask2);
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, q->requestor, p, incr, 32, 1, &told);
                Notify(q, p);
            } else if ((q->target == utf8 || q->target == html) && way == "large") {
                const std::string& bytes = q->target == utf8 ? largeText : largeHtml;
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, q->requestor, p, q->target, 8,
                                    static_cast<uint32_t>(bytes.size()), bytes.data());
                Notify(q, p);
            } else if (q->target == utf8 || q->target == html) {
                const char* text = q->target == utf8 ? "plain 12.5" : "<i>html 12.5</i>";
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, q->requestor, p, q->target, 8,
                                    static_cast<uint32_t>(std::strlen(text)), text);
                Notify(q, p);
                if (way == "twice") Notify(q, p);
            } else {
                Notify(q, XCB_ATOM_NONE);
            }
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto* n = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            if (n->window != incrTo || n->atom != incrProperty || n->state != XCB_PROPERTY_DELETE) {
            } else if (way == "increments") {
                // The last increment is empty; nothing more after it.
                if (sent <= largeText.size()) {
                    const std::size_t piece = std::min<std::size_t>(64 << 10, largeText.size() - sent);
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, incrTo, incrProperty, utf8, 8,
                                        static_cast<uint32_t>(piece), largeText.data() + sent);
                    sent += piece > 0 ? piece : 1;
                }
            } else if (incrementsLeft < 0 || incrementsLeft-- > 0) {
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, incrTo, incrProperty, utf8, 8,
                                    static_cast<uint32_t>(chunk.size()), chunk.data());
            }
        }
        std::free(e);
        xcb_flush(c);
    }
    return 0;
}
