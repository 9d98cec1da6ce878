#pragma once
// The help page (help_page.ui): the banner `memo_help` over the help text `HELP`, both
// read-only until unlocked, both saved on every change into their own files
// (pages/help_banner.h names them), which the page loads in the reload. The form is made
// at the page's first show or once the window's first frame is out (widgets::DeferredLook);
// until then the page keeps what the reload read for the memos and whether they are
// unlocked.

#include "pages/help_banner.h"
#include "widgets/page.h"
#include "widgets/page_file.h"

#include <QStringList>

namespace Ui {
class HelpPage;
}

namespace pages {

class HelpPage : public widgets::FormPage<Ui::HelpPage> {
    Q_OBJECT
public:
    explicit HelpPage(QWidget *parent = nullptr);
    ~HelpPage() override;

    // The reload's steps 5 and 6: the help text, whose missing line also goes into the
    // page, then the banner (read for the memos while they are not made).
    void reload() override;

    void memo_helpChange();
    void HELPChange();
    // A click on the author's name (About page) makes both texts editable.
    void nameClick();

protected:
    // The form, and its look: the banner's fixed-pitch font.
    void makeForm() override;

private:
    void unlock();

    widgets::PageFile m_helpFile{m_services, kHelpFile, QStringLiteral("Ошибка в записи файла \"HELP\"")};
    widgets::PageFile m_bannerFile{m_services, kBannerFile, QStringLiteral("Ошибка в записи файла \"LOGO HELP.HLP\"")};
    // The missing help text's lines of the reloads that ran before the memo was made, since
    // the help file's last read.
    QStringList m_helpLines;
    bool m_unlocked = false;
};

} // namespace pages
