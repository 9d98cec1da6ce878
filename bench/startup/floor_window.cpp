// The floor of the start-up benchmark: the least a Qt Widgets program does to put a
// window titled like ours on the screen.

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Mirvak"));
    window.show();
    return application.exec();
}
