/*
 * Prepares the process before the window exists: installs the Linux desktop, ignores SIGXFSZ,
 * keeps large buffers apart, maps font names and sets an 11-pixel default font.
 */
#include "platform/application.h"

#include "platform/desktop.h"
#include "platform/fonts.h"
#include "platform/memory.h"

#include <QApplication>
#include <QFont>

#include <csignal>

namespace platform {

void setupApplication()
{
    static LinuxDesktop linuxDesktop;
    setDesktop(&linuxDesktop);
    std::signal(SIGXFSZ, SIG_IGN);
    keepLargeBuffersApart();

    addFontSubstitutions();
    QFont font(fontFamily(QStringLiteral("MS Sans Serif")));
    font.setPixelSize(11);
    QApplication::setFont(font);
}

} // namespace platform
