#include "app/command_line.h"
#include "app/mainf.h"

#include "about/about_page.h"
#include "pages/help_banner.h"
#include "platform/application.h"
#include "platform/desktop.h"
#include "platform/display.h"
#include "platform/paths.h"
#include "platform/session_bus.h"
#include "platform/signal_pipe.h"
#include "platform/single_instance.h"
#include "platform/taskbar.h"
#include "widgets/deferred_look.h"
#ifdef MIRVAK_STATE_PROBE
#include "app/state_probe.h"
#endif

#include <QApplication>
#include <QDir>
#include <QFont>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace {

// --help, --version and the display are settled before Qt looks for a display: without
// one it would abort with a message about its plugins.
bool endsBeforeStart(int argc, char *argv[], int *status)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const app::StartDecision decision =
        app::decideStart(arguments, {qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"), qgetenv("QT_QPA_PLATFORM")});
    if (!decision.platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", decision.platform);
    if (!decision.end)
        return false;
    std::fputs(decision.text.toLocal8Bit().constData(), decision.toStandardError ? stderr : stdout);
    *status = decision.status;
    return true;
}

// Qt ends the process (qFatal, abort) when its platform cannot open the display it was
// pointed at, a display named in DISPLAY where no X server answers, say. While the
// application object is made, Qt's messages are held back: such an end becomes the one
// line the program gives for a missing display, and status 1. Any other fatal end (a
// broken platform plugin) shows Qt's own text, as it would have.
class ApplicationStart {
public:
    ApplicationStart() { s_previous = qInstallMessageHandler(&ApplicationStart::hold); }
    ~ApplicationStart()
    {
        qInstallMessageHandler(s_previous);
        passOn();
    }
    ApplicationStart(const ApplicationStart &) = delete;
    ApplicationStart &operator=(const ApplicationStart &) = delete;

private:
    struct Held {
        QtMsgType type;
        QByteArray file, function, category;
        int line;
        QString text;
    };

    static void hold(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtFatalMsg) {
            const QByteArray variable = platform::unreachableDisplay(qgetenv("QT_QPA_PLATFORM"));
            if (!variable.isEmpty()) {
                std::fputs(
                    app::unreachableDisplayText(variable, qgetenv(variable.constData())).toLocal8Bit().constData(),
                    stderr);
                std::fflush(stderr);
                std::_Exit(1);
            }
            passOn();
            s_previous(type, context, text);
            return;
        }
        s_held.push_back({type, context.file, context.function, context.category, context.line, text});
    }

    static void passOn()
    {
        for (const Held &message : std::exchange(s_held, {})) {
            const QMessageLogContext context(message.file.isNull() ? nullptr : message.file.constData(), message.line,
                                             message.function.isNull() ? nullptr : message.function.constData(),
                                             message.category.isNull() ? nullptr : message.category.constData());
            s_previous(message.type, context, message.text);
        }
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline std::vector<Held> s_held;
};

} // namespace

int main(int argc, char *argv[])
{
    int status = 0;
    if (endsBeforeStart(argc, argv, &status))
        return status;

    // Without shared-memory images the idle window wakes once a second, for the clock,
    // and its frames are no slower (bench/paint); a user's own setting stands.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    // Qt's accessibility bridge waits for the session bus at the first show: a bus that
    // never answers must not hold the window, and with none no bus is started for us.
    const QString busNotice = platform::settleSessionBus(1000);
    if (!busNotice.isEmpty())
        std::fputs(busNotice.toLocal8Bit().constData(), stderr);

    std::optional<ApplicationStart> start(std::in_place);
    QApplication application(argc, argv);
    start.reset();
    QApplication::setApplicationName(QStringLiteral("mirvak"));
    QApplication::setApplicationDisplayName(QStringLiteral("Mirvak"));
    // The menu entry mirvak.desktop: the Wayland app id, and the name startup notification
    // and docks match the window by (its X11 class is the application name, "mirvak").
    QGuiApplication::setDesktopFileName(QStringLiteral("mirvak"));
    QApplication::setApplicationVersion(QStringLiteral(MIRVAK_VERSION));
    // The help file name of the application; no control asks for help by context.
    application.setProperty("helpFile", pages::kHelpFile);

    // One copy per notes folder: a second start shows the running copy's window and ends
    // before it reads or writes anything.
    platform::SingleInstance instance(platform::programFolder());
    if (!instance.isFirst()) {
        QString error;
        if (instance.askToShow(3000, &error))
            return 0;
        // The lock is held, so another copy runs on this folder; it could not be reached
        // by either of its sockets (it hangs, or it runs in another network namespace).
        std::fprintf(stderr, "mirvak: программа уже запущена, но не отвечает / already running, not answering: %s\n",
                     qPrintable(error));
        platform::LinuxDesktop().showError(
            QStringLiteral("Mirvak уже запущен для папки %1, но не отвечает.\n"
                           "Переключитесь на его окно или завершите его и запустите снова.")
                .arg(QDir::toNativeSeparators(platform::programFolder())));
        return 1;
    }

    platform::setupApplication();

    Tmainf window;
    // The icon's images are decoded once the first frame is out: the frame does not wait
    // for them.
    widgets::afterFirstFrame(&window, [] { QApplication::setWindowIcon(about::AboutPage::logoIcon()); });
#ifdef MIRVAK_STATE_PROBE
    app::installStateProbe(&window);
#endif
    QObject::connect(&instance, &platform::SingleInstance::showRequested, &window,
                     [&window] { platform::bringToFront(&window); });
    // SIGTERM, SIGHUP and SIGINT end the program as closing the window does, and the
    // session manager's end of the session saves first too.
    platform::SignalPipe quitSignals({SIGTERM, SIGHUP, SIGINT});
    QObject::connect(&quitSignals, &platform::SignalPipe::raised, &window, [&window] {
        window.finishWork();
        window.close();
        QApplication::quit();
    });
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &window,
                     [&window](QSessionManager &) { window.finishWork(); });
    window.show();
    return application.exec();
}
