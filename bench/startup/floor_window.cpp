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
//
// Built a fourth time with FLOOR_WITH_FRAME as startup_floor_frame: plain Qt widgets
// showing what the program's first frame shows, in the same places: the two rows of tab
// captions, the slot bar of five buttons over the editor, and the status line (notice,
// clock, layout). No file is read, no page is made behind the tabs.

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
#ifdef FLOOR_WITH_FRAME
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>
#endif

namespace {

#ifdef FLOOR_WITH_FRAME
QLayout *bare(QLayout *layout)
{
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

void buildFrame(QWidget *window)
{
    auto *column = static_cast<QVBoxLayout *>(bare(new QVBoxLayout(window)));
    auto *outer = new QTabWidget(window);
    auto *notes = new QWidget;
    bare(new QVBoxLayout(notes));
    auto *inner = new QTabWidget(notes);
    notes->layout()->addWidget(inner);

    auto *notepad = new QWidget;
    auto *notepadColumn = bare(new QVBoxLayout(notepad));
    auto *slotBar = new QFrame(notepad);
    auto *slotRow = bare(new QHBoxLayout(slotBar));
    for (const char *slot : {"1", "2", "3", "4", "5"}) {
        auto *button = new QToolButton(slotBar);
        button->setText(QString::fromLatin1(slot));
        button->setCheckable(true);
        slotRow->addWidget(button);
    }
    notepadColumn->addWidget(slotBar);
    notepadColumn->addWidget(new QPlainTextEdit(notepad));
    inner->addTab(notepad, QStringLiteral("Блокнот"));
    for (const char16_t *caption : {u"Ссылки", u"Калькулятор", u"Буфер обмена", u"Help"})
        inner->addTab(new QWidget, QString::fromUtf16(caption));
    outer->addTab(notes, QStringLiteral("Записи"));
    for (const char16_t *caption : {u"Органайзер", u"Будильники", u"Опции", u"О программе"})
        outer->addTab(new QWidget, QString::fromUtf16(caption));
    column->addWidget(outer);

    auto *status = new QFrame(window);
    auto *statusRow = static_cast<QHBoxLayout *>(bare(new QHBoxLayout(status)));
    statusRow->addWidget(new QLabel(QStringLiteral("Приложение активно."), status), 1);
    statusRow->addWidget(new QLabel(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), status));
    statusRow->addWidget(new QLabel(QStringLiteral("RU"), status));
    column->addWidget(status);
}
#endif

} // namespace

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
#ifdef FLOOR_WITH_FRAME
    buildFrame(&window);
    window.resize(354, 411);
#endif
    window.show();
    return application.exec();
}
