/*
 * Turns the command line and display variables into a start decision before Qt opens a display,
 * and forms the line for a display that cannot be reached. The checks run in a fixed order: help,
 * then version, then a user-set platform, then the display variables. The first check that settles
 * the start returns at once.
 */
#include "app/command_line.h"

namespace app {

StartDecision decideStart(const QStringList &arguments, const StartEnvironment &environment)
{
    StartDecision decision;
    // Checked first, so "--version --help" prints the help; contains matches whole arguments only,
    // so "--helpme" is ignored.
    if (arguments.contains(QStringLiteral("--help"))) {
        decision.end = true;
        decision.text =
            QStringLiteral("Использование: mirvak [--help | --version]\n"
                           "Mirvak — органайзер в одном окне: записи, ссылки, калькулятор, буфер обмена, будильники.\n"
                           "Записи сохраняются при каждом нажатии клавиши; другие аргументы не читаются.\n"
                           "\n"
                           "Usage: mirvak [--help | --version]\n"
                           "Mirvak is a one-window organizer: notes, links, calculator, clipboard, alarms.\n"
                           "Notes are saved on every key; no other arguments are read.\n"
                           "  --help     show this text and exit\n"
                           "  --version  show the version and exit\n");
        return decision;
    }
    if (arguments.contains(QStringLiteral("--version"))) {
        decision.end = true;
        decision.text = QStringLiteral("Mirvak " MIRVAK_VERSION "\n");
        return decision;
    }
    // A platform the user set stands: no display is checked and no platform is asked for, even
    // with neither variable set.
    if (!environment.qtPlatform.isEmpty())
        return decision;
    if (environment.display.isEmpty() && environment.waylandDisplay.isEmpty()) {
        decision.end = true;
        decision.status = 1;
        decision.toStandardError = true;
        decision.text = QStringLiteral("mirvak: нет дисплея: не заданы ни DISPLAY, ни WAYLAND_DISPLAY"
                                       " / no display: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
        return decision;
    }
    // With both variables set, platform stays empty and Qt chooses.
    if (environment.display.isEmpty())
        decision.platform = QByteArrayLiteral("wayland");
    return decision;
}

QString unreachableDisplayText(const QByteArray &variable, const QByteArray &value)
{
    // The value comes from the environment and is read in the local encoding. For example, DISPLAY
    // holding ":1" gives "DISPLAY=:1", and %1 places it in both halves.
    const QString named = QString::fromLatin1(variable) + u'=' + QString::fromLocal8Bit(value);
    return QStringLiteral("mirvak: нет связи с дисплеем: %1 / cannot connect to the display: %1\n").arg(named);
}

} // namespace app
