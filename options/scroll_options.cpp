#include "options/scroll_options.h"

#include "platform/error.h"
#include "widgets/memo.h"

#include <QRadioButton>

namespace options {

ScrollOptions::ScrollOptions(const Widgets &widgets, QObject *parent) : QObject(parent), m_ui(widgets)
{
    // A radio handler runs when its button becomes checked, by the user or the program.
    const std::pair<QRadioButton *, void (ScrollOptions::*)()> radios[] = {
        {m_ui.RadioButton1, &ScrollOptions::RadioButton1Click},
        {m_ui.RadioButton2, &ScrollOptions::RadioButton2Click},
        {m_ui.RadioButton3, &ScrollOptions::RadioButton3Click},
        {m_ui.RadioButton4, &ScrollOptions::RadioButton4Click},
    };
    for (const auto &[button, handler] : radios) {
        connect(button, &QRadioButton::toggled, this, [this, handler = handler](bool checked) {
            if (checked)
                platform::guarded([&] { (this->*handler)(); });
        });
    }
}

void ScrollOptions::setScrollBars(int mode)
{
    // New bars do not change the text: no save and no clipboard copy follows.
    for (widgets::Memo *memo : {m_ui.note, m_ui.links, m_ui.bufer})
        memo->setScrollBars(static_cast<widgets::ScrollBars>(mode));
}

void ScrollOptions::RadioButton1Click() { setScrollBars(int(widgets::ScrollBars::None)); }
void ScrollOptions::RadioButton2Click() { setScrollBars(int(widgets::ScrollBars::Vertical)); }
void ScrollOptions::RadioButton3Click() { setScrollBars(int(widgets::ScrollBars::Horizontal)); }
void ScrollOptions::RadioButton4Click() { setScrollBars(int(widgets::ScrollBars::Both)); }

} // namespace options
