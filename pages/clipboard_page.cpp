#include "pages/clipboard_page.h"

#include "platform/error.h"
#include "widgets/memo.h"

namespace pages {

ClipboardPage::ClipboardPage(widgets::Memo *bufer, QObject *parent) : QObject(parent), bufer(bufer)
{
    platform::connectGuarded(bufer, &widgets::Memo::changed, this, &ClipboardPage::buferChange);
}

void ClipboardPage::fill()
{
    bufer->clearSilently();
    bufer->paste();
    bufer->setFocus();
}

void ClipboardPage::buferChange()
{
    // Copies the memo's selection; with nothing selected the clipboard stays as it is.
    bufer->copy();
}

} // namespace pages
