#include "pages/help_page.h"

#include "pages/help_banner.h"
#include "platform/error.h"
#include "text/messages.h"
#include "ui_help_page.h"
#include "widgets/look.h"
#include "widgets/memo.h"

#include <QFontDatabase>

namespace pages {

HelpPage::HelpPage(QWidget *parent) : FormPage(parent)
{
    m_helpFile.watch([this] {
        if (m_helpFile.takeDiskChange(m_ui ? m_ui->HELP : nullptr))
            m_helpLines.clear();
    });
    m_bannerFile.watch([this] { m_bannerFile.takeDiskChange(m_ui ? m_ui->memo_help : nullptr); });
}

HelpPage::~HelpPage() = default;

void HelpPage::makeForm()
{
    setupForm();
    widgets::setBase({m_ui->memo_help, m_ui->HELP}, palette().color(QPalette::Button));
    widgets::centreLines(m_ui->HELP);

    m_ui->memo_help->setPlainText(helpBanner());
    m_ui->memo_help->setScrollBars(widgets::ScrollBars::None);
    m_ui->memo_help->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_ui->HELP->setScrollBars(widgets::ScrollBars::None);
    if (m_unlocked)
        unlock();
    // What the reloads did before the memos existed, in their order; connected afterwards,
    // it is no change to save.
    m_helpFile.handOver(*m_ui->HELP);
    for (const QString &line : std::as_const(m_helpLines))
        m_ui->HELP->appendLine(line);
    m_helpLines.clear();
    m_bannerFile.handOver(*m_ui->memo_help);
    platform::connectGuarded(m_ui->memo_help, &widgets::Memo::changed, this, &HelpPage::memo_helpChange);
    platform::connectGuarded(m_ui->HELP, &widgets::Memo::changed, this, &HelpPage::HELPChange);

    // The banner is drawn in characters: it needs a fixed-pitch font.
    QFont banner = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    banner.setPixelSize(10);
    m_ui->memo_help->setFont(banner);
}

void HelpPage::reload()
{
    // A reload of the shown window (F5) changes the memos the user sees and saves those
    // changes: the memos are made first. The start-up reload only reads the files, and
    // keeps the missing help text's line for the memo.
    if (m_services.visible())
        ensureLook();
    if (m_ui) {
        if (!m_helpFile.load(m_ui->HELP))
            m_ui->HELP->appendLine(text::missingFileLine(kHelpFile));
        m_bannerFile.load(m_ui->memo_help);
        return;
    }
    // A file read replaces the whole text, with the lines added to it before.
    if (m_helpFile.load(nullptr))
        m_helpLines.clear();
    else
        m_helpLines.append(text::missingFileLine(kHelpFile));
    m_bannerFile.load(nullptr);
}

void HelpPage::memo_helpChange() { m_bannerFile.save(*m_ui->memo_help); }

void HelpPage::HELPChange() { m_helpFile.save(*m_ui->HELP); }

void HelpPage::nameClick()
{
    // Kept for the memos when they are not made yet.
    m_unlocked = true;
    if (m_ui)
        unlock();
}

void HelpPage::unlock()
{
    m_ui->HELP->setReadOnly(false);
    m_ui->memo_help->setReadOnly(false);
}

} // namespace pages
