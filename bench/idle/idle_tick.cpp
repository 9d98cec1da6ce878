// A reference for the idle benchmark: a process that only wakes once a second (a QtCore
// timer, no window, no X connection). What it costs is what one wake-up a second costs on
// the machine, whatever the program does when it wakes.

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTimer timer;
    timer.start(1000);
    return application.exec();
}
