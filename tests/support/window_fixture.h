#pragma once
// A fresh main window in a temporary folder: the folder is both the current directory
// and the program folder of the note slots, and the desktop is a recorder.

#include "app/mainf.h"
#include "app/status_line.h"
#include "pages/help_page.h"
#include "pages/links_page.h"
#include "pages/note_slots.h"
#include "pages/organizer_page.h"
#include "recording_desktop.h"
#include "widgets/control_state.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class WindowFixture {
public:
    WindowFixture() : m_oldCwd(QDir::currentPath())
    {
        qputenv("MIRVAK_PROGRAM_FOLDER", dir.path().toLocal8Bit());
        QDir::setCurrent(dir.path());
    }
    ~WindowFixture()
    {
        window.reset();
        QDir::setCurrent(m_oldCwd);
        qunsetenv("MIRVAK_PROGRAM_FOLDER");
    }

    // Creates the window (running the start-up reload while it is hidden), then makes
    // the pages' forms that wait for the first frame, as its first idle moment would.
    Tmainf &create()
    {
        window = std::make_unique<Tmainf>();
        window->ensurePages();
        return *window;
    }
    // Creates it if needed, shows it and waits until it is active.
    Tmainf &show()
    {
        if (!window)
            create();
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the main window did not become active");
        return *window;
    }

    template <class T = QWidget> T *child(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    QByteArray read(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }

    QTemporaryDir dir;
    RecordingDesktop desktop;
    std::unique_ptr<Tmainf> window;

private:
    QString m_oldCwd;
};
