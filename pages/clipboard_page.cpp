#include "pages/clipboard_page.h"

#include "platform/error.h"
#include "widgets/memo.h"

namespace pages {

ClipboardPage::ClipboardPage(widgets::Memo *memo, QObject *parent) : QObject(parent), bufer(memo)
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
