#pragma once
// Small helpers shared by the page tests: memos by name, 1251 bytes, the F5 key and
// typing into a control the way a user does.

#include "support/window_fixture.h"
#include "text/code_page_1251.h"
#include "text/line_format.h"
#include "widgets/memo.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QStringList>
#include <QTabWidget>
#include <QTest>

#include <sys/stat.h>

namespace pagetest {

inline const QString kHeader = QStringLiteral("<< Текущие ошибки >>");
// The status line's two texts.
inline const QString kStatusNormal = QStringLiteral("Приложение активно.");
inline const QString kStatusNotice = QStringLiteral("Обнаружена ошибка! Щелкните на меня чтобы посмотреть.");

inline widgets::Memo *memo(const WindowFixture &f, const char *name)
{
    auto *m = f.child<widgets::Memo>(name);
    if (!m)
        qFatal("no memo %s", name);
    return m;
}

// What a line file holding text looks like on disk.
inline QByteArray fileBytes(const QString &memoText) { return text::lineFileBytes(memoText); }

inline QByteArray cp1251(const QString &text) { return text::encode1251(text); }

inline QStringList errorLines(const WindowFixture &f) { return memo(f, "errors")->text().split(QLatin1Char('\n')); }

inline QString missing(const QString &name)
{
    return QStringLiteral("Не существует файла: \"") + name + QLatin1Char('"');
}

// F5 as the user presses it, on the focused control of the shown window.
inline void pressF5(const WindowFixture &f)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : f.window.get();
    QTest::keyClick(target, Qt::Key_F5);
}

// Latin letters only: QTest types characters through Latin-1 key codes.
inline void type(QWidget *widget, const QString &latin)
{
    widget->setFocus();
    QTest::keyClicks(widget, latin);
    // The event loop runs after typing, as it does for the user: the notepad saves a
    // change right after the frame that shows it.
    QCoreApplication::sendPostedEvents();
}

inline bool exists(const WindowFixture &f, const QString &name) { return QFileInfo::exists(f.path(name)); }

// Every save replaces the file by a new one, so an unchanged inode means "not rewritten".
inline quint64 inode(const WindowFixture &f, const QString &name)
{
    struct stat st;
    return ::stat(QFile::encodeName(f.path(name)).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

inline void makeDir(const WindowFixture &f, const QString &name) { QDir(f.dir.path()).mkpath(name); }

inline QString currentPage(const WindowFixture &f, const char *pageControl)
{
    return f.child<QTabWidget>(pageControl)->currentWidget()->objectName();
}

} // namespace pagetest
