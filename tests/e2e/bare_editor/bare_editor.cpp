// A bare Qt editor window: the yardstick the end-to-end tests hold the program against when
// a fault might be the desktop's or Qt's own rather than ours (keys lost by a compositor or
// a typing tool, a start held up by the session bus). Nothing of the program is linked in.
//
// usage: mirvak_bare_editor FILE   every change of the text is written to FILE (UTF-8)

#include <QApplication>
#include <QPlainTextEdit>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: mirvak_bare_editor FILE\n", stderr);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QPlainTextEdit editor;
    editor.setWindowTitle(QStringLiteral("Bare editor"));
    QObject::connect(&editor, &QPlainTextEdit::textChanged, &editor, [&editor, path] {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(editor.toPlainText().toUtf8());
            file.commit();
        }
    });
    editor.resize(400, 300);
    editor.show();
    return application.exec();
}
