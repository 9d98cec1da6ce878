// The desktop registry lives with the core so that core code (line files, the error
// handler) can reach the desktop without linking the widgets. Until the program
// installs the Linux desktop, a fallback that only opens files is in place. The error
// handler of platform/error.h is here too: it ends in the desktop's error box.

#include "platform/desktop.h"
#include "platform/error.h"

#include <QFile>

#include <atomic>
#include <new>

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

// ---- The error handler (platform/error.h) ---------------------------------------------------

QString withFullStop(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void reportCurrentException()
{
    QString message;
    try {
        throw;
    } catch (const Error &e) {
        message = e.message();
    } catch (const std::bad_alloc &) {
        message = QStringLiteral("Out of memory");
    } catch (const std::exception &e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    try {
        desktop().showError(withFullStop(message));
    } catch (...) {
        // The error box is the last resort; nothing is left to report to.
    }
}

} // namespace platform
