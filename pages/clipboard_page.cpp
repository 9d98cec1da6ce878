#include "pages/clipboard_page.h"

#include "platform/error.h"
#include "ui_clipboard_page.h"
#include "widgets/deferred_look.h"
#include "widgets/look.h"
#include "widgets/memo.h"

namespace pages {

ClipboardPage::ClipboardPage(QWidget *parent) : QWidget(parent)
{
    m_look = new widgets::DeferredLook(this, [this] { makeForm(); });
}

ClipboardPage::~ClipboardPage() = default;

void ClipboardPage::ensureLook() { m_look->ensure(); }

void ClipboardPage::makeForm()
{
    m_ui = std::make_unique<Ui::ClipboardPage>();
    m_ui->setupUi(this);
    widgets::setBase(m_ui->bufer, widgets::kSkyBlue);
    // The interface options' mode, set before the memo was made.
    if (m_scrollBars)
        m_ui->bufer->setScrollBars(*m_scrollBars);
    platform::connectGuarded(m_ui->bufer, &widgets::Memo::changed, this, &ClipboardPage::buferChange);
}

widgets::Memo *ClipboardPage::memo() const
{
    m_look->ensure();
    return m_ui->bufer;
}

void ClipboardPage::setScrollBars(widgets::ScrollBars bars)
{
    m_scrollBars = bars;
    if (m_ui)
        m_ui->bufer->setScrollBars(bars);
}

void ClipboardPage::fill()
{
    ensureLook();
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
