#pragma once
// A desktop that records instead of acting: error boxes, shell requests and programs
// started are kept in lists; opening a file for reading can be made to fail.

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
    bool openForRead(QFile &file) override
    {
        if (unreadable.contains(QFileInfo(file.fileName()).fileName()) || unreadable.contains(file.fileName()))
            return false;
        return platform::Desktop::openForRead(file);
    }

    QStringList errors;
    QStringList opened;
    QStringList started;
    // Names (bare or as given) whose open for reading fails, as a locked file's would.
    QSet<QString> unreadable;
};
