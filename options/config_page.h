#pragma once
// The configuration sub-page: the text `config`, read-only until "RT", and its backup
// file "configR.ini" in the current directory, written and read back as a line file.

#include <QObject>
#include <QString>

class QAbstractButton;

namespace widgets {
class Memo;
}

namespace options {

class ConfigPage : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        widgets::Memo *config;
        QAbstractButton *configRL;
        QAbstractButton *configRS;
        QAbstractButton *SpeedButton1;
    };

    // The backup's name, bare: it lies in the current directory.
    static const QString kBackupFile;

    ConfigPage(const Widgets &widgets, QObject *parent);

    // Makes `config` writable; nothing makes it read-only again.
    void SpeedButton1Click();
    // Enables the restore button, then writes `config` to the backup; a failed write
    // throws (the error box) with the button already enabled.
    void configRSClick();
    // Replaces the lines of `config` with the backup's, read-only or not; a missing or
    // unreadable backup throws and leaves `config` as it was.
    void configRLClick();
    // The reload's part: enables the restore button when the backup exists; never
    // disables it.
    void enableRestoreIfBackupExists();

private:
    Widgets m_ui;
};

} // namespace options
