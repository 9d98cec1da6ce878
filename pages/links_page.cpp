#include "pages/links_page.h"

#include "platform/error.h"
#include "ui_links_page.h"
#include "widgets/look.h"
#include "widgets/memo.h"

namespace pages {

LinksPage::LinksPage(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::LinksPage>())
{
    m_ui->setupUi(this);
    widgets::setBase(m_ui->links, widgets::kSkyBlue);
    platform::connectGuarded(m_ui->links, &widgets::Memo::changed, this, &LinksPage::linksChange);
}

LinksPage::~LinksPage() = default;

widgets::Memo *LinksPage::memo() const { return m_ui->links; }

void LinksPage::setScrollBars(widgets::ScrollBars bars)
{
    m_scrollBars = bars;
    if (m_ui)
        m_ui->links->setScrollBars(bars);
}

void LinksPage::reload() { m_file.load(m_ui->links, m_fileName(), m_services); }

void LinksPage::linksChange()
{
    // The name is read afresh at every save and used as typed.
    m_file.save(m_ui->links, m_fileName(), m_services, QStringLiteral("Ошибка в записи файла links"));
}

} // namespace pages
