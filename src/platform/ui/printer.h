#pragma once
// The one printer of the program: 打印设置 sets its paper, orientation and
// margins, and every print and print preview prints on it, so what was set up
// holds for the next print.
class QPrinter;

namespace kv::platform::ui {

// Made on first use (high resolution), gone with the application object.
QPrinter& SharedPrinter();

}  // namespace kv::platform::ui
