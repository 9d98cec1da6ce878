#pragma once
// The links page (links_page.ui): the memo `links`, saved on every change into the file
// the files page names, and loaded in the reload. The form is made at the page's first
// show (widgets::DeferredLook); a reload before then reads the file and the memo gets it
// when it is made.

#include "widgets/page_file.h"
#include "widgets/page_services.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class LinksPage;
}
namespace widgets {
class DeferredLook;
class Memo;
enum class ScrollBars;
} // namespace widgets

namespace pages {

class LinksPage : public QWidget {
    Q_OBJECT
public:
    explicit LinksPage(QWidget *parent = nullptr);
    ~LinksPage() override;

    // Makes the page's form now, if its first show has not made it yet (widgets::DeferredLook).
    void ensureLook();
    void setServices(widgets::PageServices services) { m_services = std::move(services); }
    // The name of the links file, asked afresh at every load and save and used as typed.
    void setFileName(std::function<QString()> fileName) { m_fileName = std::move(fileName); }
    // The memo, made now if the form waits (the window focuses it).
    widgets::Memo *memo();
    // The memo's scroll bars (the interface options' modes), kept for a memo not made yet.
    void setScrollBars(widgets::ScrollBars bars);

    // The reload's step 4: the file into the memo (or read for it, while it is not made);
    // a missing one is logged. Until the file is loaded (or found missing), changes are not
    // written over it.
    void reload();

    void linksChange();

private:
    void makeForm();

    std::unique_ptr<Ui::LinksPage> m_ui;
    widgets::DeferredLook *m_look = nullptr;
    widgets::PageServices m_services;
    std::optional<widgets::ScrollBars> m_scrollBars;
    std::function<QString()> m_fileName;
    widgets::PageFile m_file;
};

} // namespace pages
