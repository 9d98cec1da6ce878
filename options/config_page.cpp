#include "options/config_page.h"

#include "options/memo_look.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "text/line_format.h"
#include "text/messages.h"
#include "ui_config_page.h"
#include "widgets/look.h"
#include "widgets/memo.h"
#include "widgets/page_file.h"

namespace options {

const QString ConfigPage::kBackupFile = QStringLiteral("configR.ini");

ConfigPage::ConfigPage(QWidget *parent) : FormPage(parent) {}

ConfigPage::~ConfigPage() = default;

void ConfigPage::makeForm()
{
    setupForm();
    setListMemoLook(m_ui->config);
    // What the reload found before the form was made.
    if (m_restoreEnabled)
        m_ui->configRL->setEnabled(true);
    platform::connectGuarded(m_ui->SpeedButton1, &QAbstractButton::clicked, this, &ConfigPage::SpeedButton1Click);
    platform::connectGuarded(m_ui->configRS, &QAbstractButton::clicked, this, &ConfigPage::configRSClick);
    platform::connectGuarded(m_ui->configRL, &QAbstractButton::clicked, this, &ConfigPage::configRLClick);
}

void ConfigPage::SpeedButton1Click()
{
    ensureLook();
    m_ui->config->setReadOnly(false);
}

void ConfigPage::configRSClick()
{
    ensureLook();
    m_ui->configRL->setEnabled(true);
    widgets::writeOutput(kBackupFile, text::lineFileBytes(m_ui->config->rawText()));
}

void ConfigPage::configRLClick()
{
    // The memo's own load: a file it cannot read, or one past its capacity (size or
    // longest line), throws before the memo is touched. A program's load works on a
    // read-only memo; only the user's edits are refused.
    ensureLook();
    if (!m_backup.load(m_ui->config, false))
        throw platform::Error(text::openFailedMessage(kBackupFile));
}

void ConfigPage::reload()
{
    if (!platform::fileExists(kBackupFile))
        return;
    if (m_ui)
        m_ui->configRL->setEnabled(true);
    else
        m_restoreEnabled = true;
}

} // namespace options
