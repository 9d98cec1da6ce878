#pragma once
// Small helpers shared by the window tests of the application shell and the note slots:
// the user's tab click, key events that carry a physical key code, and a picture of the
// files in the test folder to show that nothing was written.

#include "support/window_fixture.h"

#include "widgets/memo.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QMap>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <sys/stat.h>

namespace apptest {

// X key codes (evdev + 8) of the keys the tests press.
enum ScanCode : quint32 {
    kScan1 = 10,
    kScanQ = 24,
    kScanW = 25,
    kScanE = 26,
    kScanR = 27,
    kScanT = 28,
    kScanA = 38,
    kScanZ = 52,
    kScanX = 53,
    kScanC = 54,
};

inline QTabBar *tabBarOf(QTabWidget *control)
{
    return control->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly);
}

// Chooses a page the way the user does: a mouse click on its tab. False when the page is
// not one of the control's.
[[nodiscard]] inline bool clickTab(QTabWidget *control, QWidget *page)
{
    QTabBar *bar = tabBarOf(control);
    const int index = control->indexOf(page);
    if (index < 0)
        return false;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    return true;
}

// A key press and release as the X11 platform delivers them: Qt key, text, modifiers and
// the physical key's X key code. Sent straight to the widget (the focused one, as the
// window would).
inline void sendKey(QWidget *target, int key, Qt::KeyboardModifiers modifiers, quint32 scanCode, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, scanCode, 0, 0, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, scanCode, 0, 0, text);
    QApplication::sendEvent(target, &release);
    // The event loop runs between keys, as it does for the user: the notepad saves a
    // change right after the frame that shows it.
    QCoreApplication::sendPostedEvents();
}

// The Qt key X11 gives for a character: its upper-case code.
inline int keyOf(const QString &text) { return text.isEmpty() ? 0 : int(text.at(0).toUpper().unicode()); }

// Types text one character at a time as key events without a physical key code (what
// an input method or a test driver gives); QTest::keyClicks cannot type Cyrillic.
inline void typeText(QWidget *target, const QString &text)
{
    for (const QChar c : text)
        sendKey(target, keyOf(QString(c)), {}, 0, QString(c));
}

// Every entry of the folder (hidden ones too, so a stray temporary shows) with its
// content and inode; equal pictures mean nothing was written, created or replaced.
struct FileState {
    bool isDir = false;
    QByteArray bytes;
    quint64 inode = 0;
    bool operator==(const FileState &o) const { return isDir == o.isDir && bytes == o.bytes && inode == o.inode; }
};
using FolderPicture = QMap<QString, FileState>;

inline FolderPicture pictureOf(const QString &folder)
{
    FolderPicture picture;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString path = it.next();
        FileState state;
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
            state.inode = st.st_ino;
        state.isDir = it.fileInfo().isDir();
        if (!state.isDir) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                state.bytes = f.readAll();
        }
        picture.insert(it.fileName(), state);
    }
    return picture;
}

inline QString describe(const FolderPicture &picture)
{
    QStringList lines;
    for (auto it = picture.cbegin(); it != picture.cend(); ++it)
        lines << it.key() + (it->isDir ? QStringLiteral("/") : QStringLiteral(" = ") + it->bytes.toHex(' '));
    return lines.join(QStringLiteral("; "));
}

} // namespace apptest

// Lets QCOMPARE print the folder pictures when they differ.
namespace QTest {
template <> inline char *toString(const apptest::FolderPicture &picture)
{
    return qstrdup(apptest::describe(picture).toUtf8().constData());
}
} // namespace QTest
