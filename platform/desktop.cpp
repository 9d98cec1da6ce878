/*
 * Implements the Linux desktop. The error box is a modal critical QMessageBox over the active
 * window, and shell targets go through urlOf to QDesktopServices. Notifications carry the window
 * icon as a 48-pixel image. runProgram splits a command line and starts it detached, swapping
 * calc.exe for the first calculator calculatorProgram finds.
 */
#include "platform/desktop.h"

#include "platform/notification.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace platform {

void LinuxDesktop::showError(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Mirvak"), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

QUrl LinuxDesktop::urlOf(const QString &target)
{
    if (target.isEmpty())
        return QUrl::fromLocalFile(QDir::currentPath());
    // In StrictMode a malformed address is invalid, so such text falls through to the local-file
    // case.
    const QUrl url(target, QUrl::StrictMode);
    // A scheme of one letter would be a drive letter on other systems; here only real
    // schemes (http:, mailto:, file:) count as addresses.
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
}

void LinuxDesktop::shellOpen(const QString &target) { QDesktopServices::openUrl(urlOf(target)); }

QString LinuxDesktop::calculatorProgram()
{
    // The list's order is the preference: the first one found on PATH wins. When none is found the
    // path is empty, and runProgram then starts nothing.
    for (const char *name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

void LinuxDesktop::notify(const QString &summary, const QString &body)
{
    sendNotification(summary, body, QApplication::windowIcon().pixmap(48, 48).toImage());
}

void LinuxDesktop::runProgram(const QString &commandLine)
{
    // splitCommand honours quotes, so "a b" stays one argument; a blank line gives no arguments
    // and nothing starts.
    QStringList args = QProcess::splitCommand(commandLine);
    if (args.isEmpty())
        return;
    QString program = args.takeFirst();
    // The desktop's calculator stands in for the Windows one.
    if (program.compare(QStringLiteral("calc.exe"), Qt::CaseInsensitive) == 0)
        program = calculatorProgram();
    if (program.isEmpty())
        return;
    QProcess::startDetached(program, args);
}

} // namespace platform
