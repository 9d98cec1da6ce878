#pragma once
// The shape every page of the window shares. A page is a widget with its own Designer form
// (`m_ui`), promoted into its tab of the window's form. It gets the window's PageServices,
// makes its form at its first show (or at once, for the pages of the first frame), and
// answers its step of the reload with reload(). What the reload, the window's wiring and
// the clock set before the form exists lives in the page object and is handed to the
// widgets when the form is made (see HACKING.md, "Forms made after the first frame").

#include "widgets/page_services.h"

#include <QWidget>
#include <memory>
#include <optional>

namespace widgets {

class DeferredLook;
class Memo;
enum class ScrollBars;

class Page : public QWidget {
    Q_OBJECT
public:
    ~Page() override;

    void setServices(PageServices services) { m_services = std::move(services); }
    // Makes the page's form and look now, unless they are made already.
    void ensureLook();
    bool hasForm() const { return m_formMade; }
    // The memo that takes the scroll-bar modes (scrolledMemo()), made now if the form waits;
    // nullptr for a page without one.
    Memo *memo();

    // The page's step of the reload (F5, and once at start while the window is hidden).
    virtual void reload() {}

    // The scroll bars of the page's memo (the interface options' modes), kept for a memo
    // that is not made yet. Pages without such a memo ignore it.
    void setScrollBars(ScrollBars bars);

protected:
    enum class FormTime { FirstShow, Now };
    // A page of the first frame (FormTime::Now) calls ensureLook() at the end of its own
    // constructor; the others make their form at their first show or when the window asks.
    explicit Page(QWidget *parent, FormTime when = FormTime::FirstShow);

    // Makes the form (setupUi), hands it the state kept so far, connects the handlers and
    // makes the look. Runs once.
    virtual void makeForm() = 0;
    // The memo that takes the scroll-bar modes, once the form is made.
    virtual Memo *scrolledMemo() const { return nullptr; }

    PageServices m_services;

private:
    DeferredLook *m_look = nullptr;
    bool m_formMade = false;
    std::optional<ScrollBars> m_scrollBars;
};

// A page with the form class `Form` (uic's Ui::<Page>): the form lives in `m_ui`, null
// until makeForm() calls setupForm().
template <class Form> class FormPage : public Page {
protected:
    using Page::Page;
    void setupForm()
    {
        m_ui = std::make_unique<Form>();
        m_ui->setupUi(this);
    }
    std::unique_ptr<Form> m_ui;
};

} // namespace widgets
