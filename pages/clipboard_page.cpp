/*
 * Shows the clipboard's text in the sky-blue memo `bufer` on fill(), which makes the form first if
 * needed. Each change of the memo copies its selection back to the clipboard.
 */
#include "pages/clipboard_page.h"

#include "platform/error.h"
#include "ui_clipboard_page.h"
#include "widgets/look.h"
#include "widgets/memo.h"

namespace pages {

ClipboardPage::ClipboardPage(QWidget *parent) : FormPage(parent) {}

ClipboardPage::~ClipboardPage() = default;

void ClipboardPage::makeForm()
{
    setupForm();
    widgets::setBase(m_ui->bufer, widgets::kSkyBlue);
    platform::connectGuarded(m_ui->bufer, &widgets::Memo::changed, this, &ClipboardPage::buferChange);
}

widgets::Memo *ClipboardPage::scrolledMemo() const { return m_ui->bufer; }

void ClipboardPage::fill()
{
    ensureLook();
    // Emptied first so that the paste replaces the old text instead of adding to it at the cursor.
    m_ui->bufer->clearSilently();
    m_ui->bufer->paste();
    m_ui->bufer->setFocus();
}

void ClipboardPage::buferChange()
{
    // Copies the memo's selection; with nothing selected the clipboard stays as it is.
    m_ui->bufer->copy();
}

} // namespace pages
