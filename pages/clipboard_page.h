#pragma once
// The clipboard page: `bufer` shows the clipboard's text whenever the user picks its tab,
// and every change copies the memo's selection back to the clipboard.

#include <QObject>

namespace widgets {
class Memo;
}

namespace pages {

class ClipboardPage : public QObject {
    Q_OBJECT
public:
    ClipboardPage(widgets::Memo *bufer, QObject *parent);

    // The page's entry step, run when the user selects its tab: the memo is filled with
    // the clipboard's text as it is now and takes the focus.
    void fill();
    void buferChange();

private:
    widgets::Memo *bufer;
};

} // namespace pages
