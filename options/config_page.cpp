#include "options/config_page.h"

#include "platform/error.h"
#include "platform/line_file.h"
#include "ui_config_page.h"
#include "widgets/deferred_look.h"
#include "widgets/look.h"
#include "widgets/memo.h"
#include "widgets/memo_file.h"

namespace options {

const QString ConfigPage::kBackupFile = QStringLiteral("configR.ini");

ConfigPage::ConfigPage(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::ConfigPage>())
{
    m_ui->setupUi(this);
    widgets::setBase(m_ui->config, widgets::kSkyBlue);
    m_look = new widgets::DeferredLook(
        this, [this] { m_ui->config->setFont(widgets::pixelFont(QStringLiteral("MS Sans Serif"), 11, true)); });
    widgets::centreLines(m_ui->config);
    m_ui->config->setScrollBars(widgets::ScrollBars::Vertical);
    platform::connectGuarded(m_ui->SpeedButton1, &QAbstractButton::clicked, this, &ConfigPage::SpeedButton1Click);
    platform::connectGuarded(m_ui->configRS, &QAbstractButton::clicked, this, &ConfigPage::configRSClick);
    platform::connectGuarded(m_ui->configRL, &QAbstractButton::clicked, this, &ConfigPage::configRLClick);
}

ConfigPage::~ConfigPage() = default;

void ConfigPage::ensureLook() { m_look->ensure(); }

void ConfigPage::SpeedButton1Click() { m_ui->config->setReadOnly(false); }

void ConfigPage::configRSClick()
{
    m_ui->configRL->setEnabled(true);
    platform::writeLineFile(kBackupFile, m_ui->config->text());
}

void ConfigPage::configRLClick()
{
    // The memo's own load: a file it cannot read, or one past its capacity (size or
    // longest line), throws before the memo is touched. A program's load works on a
    // read-only memo; only the user's edits are refused.
    widgets::loadMemoFile(*m_ui->config, kBackupFile);
}

void ConfigPage::enableRestoreIfBackupExists()
{
    if (platform::fileExists(kBackupFile))
        m_ui->configRL->setEnabled(true);
}

} // namespace options
