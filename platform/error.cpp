// The error handler of platform/error.h: what a handler threw becomes the text of the
// desktop's error box.

#include "platform/error.h"

#include "platform/desktop.h"

#include <new>

namespace platform {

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
