#include "app/mainf.h"

#include "about/about_page.h"
#include "platform/desktop.h"
#ifdef MIRVAK_STATE_PROBE
#include "app/state_probe.h"
#endif

#include <QApplication>
#include <QFont>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mirvak"));
    QApplication::setApplicationDisplayName(QStringLiteral("Mirvak"));
    // The menu entry mirvak.desktop: the Wayland app id, and the name startup notification
    // and docks match the window by (its X11 class is the application name, "mirvak").
    QGuiApplication::setDesktopFileName(QStringLiteral("mirvak"));
    // The help file name of the application; no control asks for help by context.
    application.setProperty("helpFile", QStringLiteral("HELP.hlp"));
    platform::setupApplication();
    QApplication::setWindowIcon(about::AboutPage::logoIcon());

    Tmainf window;
#ifdef MIRVAK_STATE_PROBE
    app::installStateProbe(&window);
#endif
    window.show();
    return application.exec();
}
