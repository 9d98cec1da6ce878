#pragma once
// The clipboard page (clipboard_page.ui): `bufer` shows the clipboard's text whenever the
// user picks its tab, and every change copies the memo's selection back to the clipboard.

#include "widgets/page_services.h"

#include <QWidget>
#include <memory>

namespace Ui {
class ClipboardPage;
}
namespace widgets {
class Memo;
}

namespace pages {

class ClipboardPage : public QWidget {
    Q_OBJECT
public:
    explicit ClipboardPage(QWidget *parent = nullptr);
    ~ClipboardPage() override;

    void setServices(widgets::PageServices services) { m_services = std::move(services); }
    widgets::Memo *memo() const;

    // The page's entry step, run when the user selects its tab: the memo is filled with
    // the clipboard's text as it is now and takes the focus.
    void fill();
    void buferChange();

private:
    std::unique_ptr<Ui::ClipboardPage> m_ui;
    widgets::PageServices m_services;
};

} // namespace pages
