#pragma once
// The clipboard page (clipboard_page.ui): `bufer` shows the clipboard's text whenever the
// user picks its tab, and every change copies the memo's selection back to the clipboard.
// The form waits for the page's first show (widgets::DeferredLook); the scroll-bar mode
// set before then is kept for the memo.

#include "widgets/page_services.h"

#include <QWidget>
#include <memory>
#include <optional>

namespace Ui {
class ClipboardPage;
}
namespace widgets {
class DeferredLook;
class Memo;
enum class ScrollBars;
} // namespace widgets

namespace pages {

class ClipboardPage : public QWidget {
    Q_OBJECT
public:
    explicit ClipboardPage(QWidget *parent = nullptr);
    ~ClipboardPage() override;

    // Makes the page's form now, if its first show has not made it yet (widgets::DeferredLook).
    void ensureLook();
    void setServices(widgets::PageServices services) { m_services = std::move(services); }
    // The memo; asking for it makes the form.
    widgets::Memo *memo() const;
    // The memo's scroll bars (the interface options' modes), kept for a memo not made yet.
    void setScrollBars(widgets::ScrollBars bars);

    // The page's entry step, run when the user selects its tab: the memo is filled with
    // the clipboard's text as it is now and takes the focus (the form is made first when
    // the page has not been shown).
    void fill();
    void buferChange();

private:
    void makeForm();

    std::unique_ptr<Ui::ClipboardPage> m_ui;
    widgets::DeferredLook *m_look = nullptr;
    widgets::PageServices m_services;
    std::optional<widgets::ScrollBars> m_scrollBars;
};

} // namespace pages
