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

ConfigPage::ConfigPage(QWidget *parent) : QWidget(parent)
{
    m_look = new widgets::DeferredLook(this, [this] {
        makeForm();
        m_ui->config->setFont(widgets::pixelFont(QStringLiteral("MS Sans Serif"), 11, true));
    });
}

ConfigPage::~ConfigPage() = default;

void ConfigPage::ensureLook() { m_look->ensure(); }

void ConfigPage::makeForm()
{
    m_ui = std::make_unique<Ui::ConfigPage>();
    m_ui->setupUi(this);
    widgets::setBase(m_ui->config, widgets::kSkyBlue);
    widgets::centreLines(m_ui->config);
    m_ui->config->setScrollBars(widgets::ScrollBars::Vertical);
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
    platform::writeLineFile(kBackupFile, m_ui->config->text());
}

void ConfigPage::configRLClick()
{
    // The memo's own load: a file it cannot read, or one past its capacity (size or
    // longest line), throws before the memo is touched. A program's load works on a
    // read-only memo; only the user's edits are refused.
    ensureLook();
    widgets::loadMemoFile(*m_ui->config, kBackupFile);
}

void ConfigPage::enableRestoreIfBackupExists()
{
    if (!platform::fileExists(kBackupFile))
        return;
    if (m_ui)
        m_ui->configRL->setEnabled(true);
    else
        m_restoreEnabled = true;
}

} // namespace options
