// The floor of the idle benchmark: the least a Qt Widgets window does to show a clock that
// changes once a second, a label whose text a one-second timer renews.
//
// Built a second time with FLOOR_NO_MITSHM as idle_floor_noshm, which turns off the
// shared-memory image transfer as the program does for itself: with it each paint waits
// for the X server's answer, two more wake-ups a second. The program is judged against
// that one, the leanest Qt clock.

#include <QApplication>
#include <QLabel>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
#ifdef FLOOR_NO_MITSHM
    qputenv("QT_XCB_NO_MITSHM", "1");
#endif
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Mirvak"));
    auto *layout = new QVBoxLayout(&window);
    auto *clock = new QLabel(QStringLiteral("00:00:00"), &window);
    layout->addWidget(clock);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, clock,
                     [clock] { clock->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))); });
    timer.start(1000);
    window.show();
    return application.exec();
}
