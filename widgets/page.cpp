#include "widgets/page.h"

#include "widgets/deferred_look.h"
#include "widgets/memo.h"

namespace widgets {

Page::Page(QWidget *parent, FormTime when) : QWidget(parent)
{
    if (when == FormTime::FirstShow)
        m_look = new DeferredLook(this, [this] { ensureLook(); });
}

Page::~Page() = default;

void Page::ensureLook()
{
    if (m_formMade)
        return;
    // Through the deferred look, so that a form made on request is laid out as one made
    // at the page's show; it comes back here once with its own guard down.
    if (m_look && !m_look->isApplied()) {
        m_look->ensure();
        return;
    }
    m_formMade = true;
    makeForm();
    if (Memo *memo = scrolledMemo(); memo && m_scrollBars)
        memo->setScrollBars(*m_scrollBars);
}

Memo *Page::memo()
{
    ensureLook();
    return scrolledMemo();
}

void Page::setScrollBars(ScrollBars bars)
{
    m_scrollBars = bars;
    if (Memo *memo = m_formMade ? scrolledMemo() : nullptr)
        memo->setScrollBars(bars);
}

} // namespace widgets
