#pragma once
// What the command line and the environment decide before any window exists: `--help`
// and `--version` print and end; without any display the program says so and ends;
// every other argument is ignored. A display that is named but cannot be reached is
// found only when Qt fails to open it (app/main.cpp); its line is made here too.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace app {

struct StartEnvironment {
    QByteArray display;        // $DISPLAY
    QByteArray waylandDisplay; // $WAYLAND_DISPLAY
    QByteArray qtPlatform;     // $QT_QPA_PLATFORM
};

struct StartDecision {
    bool end = false; // end now with status, after printing text
    int status = 0;
    QString text; // one or more lines, each ending in '\n'
    bool toStandardError = false;
    // The Qt platform to ask for when the environment names only a Wayland display (Qt
    // would try X11 first and fail); empty: Qt's own choice.
    QByteArray platform;
};

// arguments: the command line without the program's name.
StartDecision decideStart(const QStringList &arguments, const StartEnvironment &environment);

// The line, in both languages, for a display that is named but cannot be reached:
// `variable` ("DISPLAY" or "WAYLAND_DISPLAY") holds `value`.
QString unreachableDisplayText(const QByteArray &variable, const QByteArray &value);

} // namespace app
