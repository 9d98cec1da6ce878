/*
 * Builds the help banner as seven lines joined by '\n', with no break after the last. Raw strings
 * keep the lettering's backslashes literal; an asterisk frame surrounds it.
 */
#include "pages/help_banner.h"

#include <QStringList>

namespace pages {

QString helpBanner()
{
    const QString frame(77, QLatin1Char('*'));
    const QStringList lines = {
        frame,
        QStringLiteral(R"(*   __  __  ___  ____  __     __ _     _  __)"),
        QStringLiteral(R"(*  |  \/  ||_ _||  _ \ \ \   / // \   | |/ /)"),
        QStringLiteral(R"(*  | |\/| | | | | |_) | \ \ / // _ \  | ' / )"),
        QStringLiteral(R"(*  |_|  |_||___||_| \_\  \_//_/   \_\ |_|\_\)"),
        QLatin1Char('*') + QString(41, QLatin1Char(' ')),
        frame,
    };
    return lines.join(QLatin1Char('\n'));
}

} // namespace pages
