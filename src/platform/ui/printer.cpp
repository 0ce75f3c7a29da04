#include "platform/ui/printer.h"

#include <QCoreApplication>
#include <QPrinter>

namespace kv::platform::ui {
namespace {

QPrinter* g_printer = nullptr;

void DropPrinter() {
    delete g_printer;
    g_printer = nullptr;
}

}  // namespace

QPrinter& SharedPrinter() {
    if (!g_printer) {
        g_printer = new QPrinter(QPrinter::HighResolution);
        // Dropped while the application's print support is still there.
        qAddPostRoutine(DropPrinter);
    }
    return *g_printer;
}

}  // namespace kv::platform::ui
