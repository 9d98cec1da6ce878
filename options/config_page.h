#pragma once
// The configuration sub-page (config_page.ui): the text `config`, read-only until "RT",
// and its backup file "configR.ini" in the current directory, written and read back as a
// line file. The form waits for the page's first show; the reload's enabling of the
// restore button is kept until the form is made.

#include "widgets/page.h"
#include "widgets/page_file.h"

#include <QString>
#include <memory>

namespace Ui {
class ConfigPage;
}

namespace options {

class ConfigPage : public widgets::FormPage<Ui::ConfigPage> {
    Q_OBJECT
public:
    // The backup's name, bare: it lies in the current directory.
    static const QString kBackupFile;

    explicit ConfigPage(QWidget *parent = nullptr);
    ~ConfigPage() override;

    // Makes `config` writable; nothing makes it read-only again.
    void SpeedButton1Click();
    // Enables the restore button, then writes `config` to the backup; a failed write
    // throws (the error box) with the button already enabled.
    void configRSClick();
    // Replaces the lines of `config` with the backup's, read-only or not; a missing or
    // unreadable backup, or one past the memo's capacity, throws and leaves `config` as it
    // was.
    void configRLClick();
    // The reload's part: enables the restore button when the backup exists; never
    // disables it.
    void reload() override;

protected:
    void makeForm() override;

private:
    widgets::PageFile m_backup{m_services, kBackupFile};
    // The reload found the backup before the form was made: the form's restore button
    // starts enabled.
    bool m_restoreEnabled = false;
};

} // namespace options
