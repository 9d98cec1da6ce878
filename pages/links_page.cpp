#include "pages/links_page.h"

#include "platform/error.h"
#include "ui_links_page.h"
#include "widgets/look.h"
#include "widgets/memo.h"

namespace pages {

LinksPage::LinksPage(QWidget *parent) : FormPage(parent)
{
    m_file.watch([this] { m_file.takeDiskChange(m_ui ? m_ui->links : nullptr); });
}

LinksPage::~LinksPage() = default;

void LinksPage::makeForm()
{
    setupForm();
    widgets::setBase(m_ui->links, widgets::kSkyBlue);
    // What the reload read before the memo existed; connected afterwards, its load is no
    // change to save.
    m_file.handOver(*m_ui->links);
    platform::connectGuarded(m_ui->links, &widgets::Memo::changed, this, &LinksPage::linksChange);
}

widgets::Memo *LinksPage::scrolledMemo() const { return m_ui->links; }

void LinksPage::reload()
{
    // A reload of the shown window (F5) changes the memo the user sees and saves that
    // change: the memo is made first. The start-up reload only reads the file.
    if (m_services.visible())
        ensureLook();
    m_file.load(m_ui ? m_ui->links : nullptr);
}

// The name is read afresh at every save and used as typed.
void LinksPage::linksChange() { m_file.save(*m_ui->links); }

} // namespace pages
