#pragma once
// The clipboard page (clipboard_page.ui): `bufer` shows the clipboard's text whenever the
// user picks its tab, and every change copies the memo's selection back to the clipboard.
// The form waits for the page's first show; the scroll-bar mode set before then is kept
// for the memo.

#include "widgets/page.h"

namespace Ui {
class ClipboardPage;
}

namespace pages {

class ClipboardPage : public widgets::FormPage<Ui::ClipboardPage> {
    Q_OBJECT
public:
    explicit ClipboardPage(QWidget *parent = nullptr);
    ~ClipboardPage() override;

    // The page's entry step, run when the user selects its tab: the memo is filled with
    // the clipboard's text as it is now and takes the focus (the form is made first when
    // the page has not been shown).
    void fill();
    void buferChange();

protected:
    void makeForm() override;
    widgets::Memo *scrolledMemo() const override;
};

} // namespace pages
