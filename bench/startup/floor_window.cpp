// The floor of the start-up benchmark: the least a Qt Widgets program does to put a
// window titled like ours on the screen.
//
// Built a second time with FLOOR_WITH_TEXT as startup_floor_text, which also lays out
// one line of text before the window maps. A bare QWidget never needs a font, so the
// plain floor maps before fontconfig has even been loaded; any window with text pays
// for that first, and the text floor shows how much of the gap that is.
//
// Built a third time with FLOOR_WITH_EDITOR as startup_floor_editor: the window holds one
// QPlainTextEdit, the bare editor window the program's start is judged against.

#include <QApplication>
#include <QWidget>
#ifdef FLOOR_WITH_TEXT
#include <QLabel>
#include <QVBoxLayout>
#endif
#ifdef FLOOR_WITH_EDITOR
#include <QPlainTextEdit>
#include <QVBoxLayout>
#endif

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Mirvak"));
#ifdef FLOOR_WITH_TEXT
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Приложение активно."), &window));
#endif
#ifdef FLOOR_WITH_EDITOR
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QPlainTextEdit(&window));
    window.resize(354, 411);
#endif
    window.show();
    return application.exec();
}
