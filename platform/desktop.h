#pragma once
// The one seam between the program and the desktop: the error box, shell requests,
// desktop notifications and opening files for reading. Tests install a recorder; the
// program uses the Linux one.

#include <QString>

class QFile;
class QUrl;

namespace platform {

class Desktop {
public:
    virtual ~Desktop() = default;
    // Modal critical box captioned "Mirvak" with the message as given. Never throws.
    virtual void showError(const QString &message) = 0;
    // Hands a target (file, web or mail address; "" = the current directory) to the
    // desktop's opener. Returns at once; failure goes unnoticed.
    virtual void shellOpen(const QString &target) = 0;
    // Starts a program by command line, detached. Returns at once; failure goes unnoticed.
    virtual void runProgram(const QString &commandLine) = 0;
    // A desktop notification with the program's icon. Returns at once; with no
    // notification service (or no session bus) nothing happens and nothing is reported.
    virtual void notify(const QString &summary, const QString &body) { (void)summary, (void)body; }
    // Opens a file read-only, or accepts one already open (readFileBytes opens it itself);
    // false when it cannot be read.
    virtual bool openForRead(QFile &file);
};

// The real desktop: QMessageBox, QDesktopServices (xdg-open) and detached processes.
class LinuxDesktop : public Desktop {
public:
    void showError(const QString &message) override;
    void shellOpen(const QString &target) override;
    void runProgram(const QString &commandLine) override;
    // Through org.freedesktop.Notifications on the session bus (platform/notification.h).
    void notify(const QString &summary, const QString &body) override;
    // The URL a shell target opens: web and mail addresses as they stand, anything
    // else as a local file; the empty target is the current directory.
    static QUrl urlOf(const QString &target);
    // The desktop calculator found on PATH, or "" when there is none.
    static QString calculatorProgram();
};

// The desktop in use; the Linux one unless a test installed another.
Desktop &desktop();
// Installs a desktop (nullptr restores the fallback that only opens files). The caller
// keeps ownership.
void setDesktop(Desktop *desktop);

} // namespace platform
