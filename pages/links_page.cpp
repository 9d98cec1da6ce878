#include "pages/links_page.h"

#include "platform/error.h"
#include "ui_links_page.h"
#include "widgets/deferred_look.h"
#include "widgets/look.h"
#include "widgets/memo.h"

namespace pages {

LinksPage::LinksPage(QWidget *parent) : QWidget(parent)
{
    m_look = new widgets::DeferredLook(this, [this] { makeForm(); });
}

LinksPage::~LinksPage() = default;

void LinksPage::ensureLook() { m_look->ensure(); }

void LinksPage::makeForm()
{
    m_ui = std::make_unique<Ui::LinksPage>();
    m_ui->setupUi(this);
    widgets::setBase(m_ui->links, widgets::kSkyBlue);
    if (m_scrollBars)
        m_ui->links->setScrollBars(*m_scrollBars);
    // What the reload read before the memo existed; connected afterwards, its load is no
    // change to save.
    m_file.handOver(*m_ui->links);
    platform::connectGuarded(m_ui->links, &widgets::Memo::changed, this, &LinksPage::linksChange);
}

widgets::Memo *LinksPage::memo()
{
    ensureLook();
    return m_ui->links;
}

void LinksPage::setScrollBars(widgets::ScrollBars bars)
{
    m_scrollBars = bars;
    if (m_ui)
        m_ui->links->setScrollBars(bars);
}

void LinksPage::reload()
{
    // A reload of the shown window (F5) changes the memo the user sees and saves that
    // change: the memo is made first. The start-up reload only reads the file.
    if (m_services.visible())
        ensureLook();
    m_file.load(m_ui ? m_ui->links : nullptr, m_fileName(), m_services);
}

void LinksPage::linksChange()
{
    // The name is read afresh at every save and used as typed.
    m_file.save(m_ui->links, m_fileName(), m_services, QStringLiteral("Ошибка в записи файла links"));
}

} // namespace pages
