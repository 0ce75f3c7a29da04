#pragma once
// Waiting for the window manager in the tests run on a real display.
class QWidget;

namespace kv::test {

// Whether `window` is the active window once the window manager has answered
// (on a real display activation comes later than the show, and later still on
// a loaded machine): waits for it up to `timeoutMs`. The window itself must
// have the focus; its owner having it does not count.
bool ActiveOnceSettled(QWidget* window, int timeoutMs = 10000);

}  // namespace kv::test
