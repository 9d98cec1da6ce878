// The desktop registry lives with the core so that core code (line files, the error
// handler) can reach the desktop without linking the widgets. Until the program
// installs the Linux desktop, a fallback that only opens files is in place.

#include "platform/desktop.h"

#include <QFile>

#include <atomic>

namespace platform {

bool Desktop::openForRead(QFile &file)
{
    // The file reader opens the file itself, without blocking, and hands it in open.
    return file.isOpen() || file.open(QIODevice::ReadOnly);
}

namespace {

class FileOnlyDesktop final : public Desktop {
public:
    void showError(const QString &) override {}
    void shellOpen(const QString &) override {}
    void runProgram(const QString &) override {}
};

std::atomic<Desktop *> g_installed{nullptr};

Desktop &fallbackDesktop()
{
    static FileOnlyDesktop fallback;
    return fallback;
}

} // namespace

Desktop &desktop()
{
    Desktop *installed = g_installed.load(std::memory_order_acquire);
    return installed ? *installed : fallbackDesktop();
}

void setDesktop(Desktop *desktop) { g_installed.store(desktop, std::memory_order_release); }

} // namespace platform
