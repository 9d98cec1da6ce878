#include "pages/links_page.h"

#include "platform/error.h"
#include "platform/line_file.h"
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

void LinksPage::reload() { widgets::loadOrLog(m_ui->links, m_fileName(), m_services); }

void LinksPage::linksChange()
{
    if (!m_services.visible())
        return;
    QString error;
    if (!platform::saveFile(m_fileName(), m_ui->links->encodedText(), &error))
        m_services.appendError(QStringLiteral("Ошибка в записи файла links"));
}

} // namespace pages
