// The floor of the idle benchmark: the least a Qt Widgets window does to show a clock that
// changes once a second, a label whose text a one-second timer renews.

#include <QApplication>
#include <QLabel>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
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
