#pragma once
// The help page (help_page.ui): the banner `memo_help` over the help text `HELP`, both
// read-only until unlocked, both saved on every change into their own files
// (pages/help_banner.h names them), which the page loads in the reload. The form is made
// at the page's first show or once the window's first frame is out (widgets::DeferredLook);
// until then the page keeps what the reload read for the memos and whether they are
// unlocked.

#include "widgets/page_file.h"
#include "widgets/page_services.h"

#include <QStringList>
#include <QWidget>
#include <memory>

namespace widgets {
class DeferredLook;
}

namespace Ui {
class HelpPage;
}

namespace pages {

class HelpPage : public QWidget {
    Q_OBJECT
public:
    explicit HelpPage(QWidget *parent = nullptr);
    ~HelpPage() override;

    // Makes the page's form and look (the banner's fixed-pitch font) now, if its first show
    // has not made them yet: the window calls it once its first frame is out.
    void ensureLook();

    void setServices(widgets::PageServices services) { m_services = std::move(services); }

    // The reload's steps 5 and 6: the help text, whose missing line also goes into the
    // page, then the banner (read for the memos while they are not made).
    void reload();

    void memo_helpChange();
    void HELPChange();
    // A click on the author's name (About page) makes both texts editable.
    void nameClick();

private:
    void makeForm();
    void setupLook();
    void unlock();

    std::unique_ptr<Ui::HelpPage> m_ui;
    widgets::PageServices m_services;
    widgets::PageFile m_helpFile;
    widgets::PageFile m_bannerFile;
    // The missing help text's lines of the reloads that ran before the memo was made, since
    // the help file's last read.
    QStringList m_helpLines;
    bool m_unlocked = false;
    widgets::DeferredLook *m_look = nullptr;
};

} // namespace pages
