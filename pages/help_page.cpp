#include "pages/help_page.h"

#include "app/texts.h"
#include "pages/help_banner.h"
#include "platform/error.h"
#include "ui_help_page.h"
#include "widgets/deferred_look.h"
#include "widgets/look.h"
#include "widgets/memo.h"

#include <QFontDatabase>

namespace pages {

HelpPage::HelpPage(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::HelpPage>())
{
    m_ui->setupUi(this);
    const QColor buttonFace = palette().color(QPalette::Button);
    widgets::setBase(m_ui->memo_help, buttonFace);
    widgets::setBase(m_ui->HELP, buttonFace);
    widgets::centreLines(m_ui->HELP);
    m_look = new widgets::DeferredLook(this, [this] { setupLook(); });

    m_ui->memo_help->setPlainText(helpBanner());
    m_ui->memo_help->setScrollBars(widgets::ScrollBars::None);
    m_ui->memo_help->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_ui->HELP->setScrollBars(widgets::ScrollBars::None);
    platform::connectGuarded(m_ui->memo_help, &widgets::Memo::changed, this, &HelpPage::memo_helpChange);
    platform::connectGuarded(m_ui->HELP, &widgets::Memo::changed, this, &HelpPage::HELPChange);
}

HelpPage::~HelpPage() = default;

void HelpPage::ensureLook() { m_look->ensure(); }

void HelpPage::setupLook()
{
    // The banner is drawn in characters: it needs a fixed-pitch font.
    QFont banner = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    banner.setPixelSize(10);
    m_ui->memo_help->setFont(banner);
}

void HelpPage::reload()
{
    if (!m_helpFile.load(m_ui->HELP, kHelpFile, m_services))
        m_ui->HELP->appendLine(app::missingFileLine(kHelpFile));
    m_bannerFile.load(m_ui->memo_help, kBannerFile, m_services);
}

void HelpPage::memo_helpChange()
{
    m_bannerFile.save(m_ui->memo_help, kBannerFile, m_services,
                      QStringLiteral("Ошибка в записи файла \"LOGO HELP.HLP\""));
}

void HelpPage::HELPChange()
{
    m_helpFile.save(m_ui->HELP, kHelpFile, m_services, QStringLiteral("Ошибка в записи файла \"HELP\""));
}

void HelpPage::nameClick()
{
    m_ui->HELP->setReadOnly(false);
    m_ui->memo_help->setReadOnly(false);
}

} // namespace pages
