#pragma once
// The links page (links_page.ui): the memo `links`, saved on every change into the file
// the files page names, and loaded in the reload. The form is made at the page's first
// show; a reload before then reads the file and the memo gets it when it is made.

#include "widgets/page.h"
#include "widgets/page_file.h"

#include <functional>

namespace Ui {
class LinksPage;
}

namespace pages {

class LinksPage : public widgets::FormPage<Ui::LinksPage> {
    Q_OBJECT
public:
    explicit LinksPage(QWidget *parent = nullptr);
    ~LinksPage() override;

    // The name of the links file, asked afresh at every load and save and used as typed.
    void setFileName(std::function<QString()> fileName) { m_fileName = std::move(fileName); }

    // The reload's step 4: the file into the memo (or read for it, while it is not made);
    // a missing one is logged. Until the file is loaded (or found missing), changes are not
    // written over it.
    void reload() override;

    void linksChange();

protected:
    void makeForm() override;
    widgets::Memo *scrolledMemo() const override;

private:
    std::function<QString()> m_fileName;
    widgets::PageFile m_file{m_services, [this] { return m_fileName(); },
                             [](const QString &) { return QStringLiteral("Ошибка в записи файла links"); }};
};

} // namespace pages
