#pragma once
// A desktop that records instead of acting: error boxes, shell requests, programs
// started and notifications are kept in lists; opening a file for reading can be made to fail.

#include "platform/desktop.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

class RecordingDesktop : public platform::Desktop {
public:
    RecordingDesktop() { platform::setDesktop(this); }
    ~RecordingDesktop() override { platform::setDesktop(nullptr); }

    void showError(const QString &message) override { errors.append(message); }
    void shellOpen(const QString &target) override { opened.append(target); }
    void runProgram(const QString &commandLine) override { started.append(commandLine); }
    void notify(const QString &summary, const QString &body) override { notifications.append({summary, body}); }
    bool openForRead(QFile &file) override
    {
        if (unreadable.contains(QFileInfo(file.fileName()).fileName()) || unreadable.contains(file.fileName()))
            return false;
        return platform::Desktop::openForRead(file);
    }

    QStringList errors;
    QStringList opened;
    QStringList started;
    QList<QPair<QString, QString>> notifications; // summary, body
    // Names (bare or as given) whose open for reading fails, as a locked file's would.
    QSet<QString> unreadable;
};
