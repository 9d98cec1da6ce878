#include "options/config_page.h"

#include "platform/error.h"
#include "platform/line_file.h"
#include "widgets/memo.h"

#include <QAbstractButton>

namespace options {

const QString ConfigPage::kBackupFile = QStringLiteral("configR.ini");

ConfigPage::ConfigPage(const Widgets &widgets, QObject *parent) : QObject(parent), m_ui(widgets)
{
    platform::connectGuarded(m_ui.SpeedButton1, &QAbstractButton::clicked, this, &ConfigPage::SpeedButton1Click);
    platform::connectGuarded(m_ui.configRS, &QAbstractButton::clicked, this, &ConfigPage::configRSClick);
    platform::connectGuarded(m_ui.configRL, &QAbstractButton::clicked, this, &ConfigPage::configRLClick);
}

void ConfigPage::SpeedButton1Click() { m_ui.config->setReadOnly(false); }

void ConfigPage::configRSClick()
{
    m_ui.configRL->setEnabled(true);
    platform::writeLineFile(kBackupFile, m_ui.config->text());
}

void ConfigPage::configRLClick()
{
    // Read first: a failed read throws before the memo is touched. A program's load
    // works on a read-only memo; only the user's edits are refused.
    m_ui.config->loadText(platform::readLineFile(kBackupFile));
}

void ConfigPage::enableRestoreIfBackupExists()
{
    if (platform::fileExists(kBackupFile))
        m_ui.configRL->setEnabled(true);
}

} // namespace options
