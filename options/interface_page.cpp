#include "options/interface_page.h"

#include "platform/error.h"
#include "ui_interface_page.h"
#include "widgets/memo.h"

namespace options {

InterfacePage::InterfacePage(QWidget *parent) : FormPage(parent)
{
    // The form starts with "Без бегунков" checked.
    m_checkedMode = int(widgets::ScrollBars::None);
}

InterfacePage::~InterfacePage() = default;

void InterfacePage::makeForm()
{
    setupForm();
    // The buttons are in the order of the modes (widgets::ScrollBars).
    const std::pair<QRadioButton *, void (InterfacePage::*)()> radios[] = {
        {m_ui->RadioButton1, &InterfacePage::RadioButton1Click},
        {m_ui->RadioButton2, &InterfacePage::RadioButton2Click},
        {m_ui->RadioButton3, &InterfacePage::RadioButton3Click},
        {m_ui->RadioButton4, &InterfacePage::RadioButton4Click},
    };
    // The mode checked before the form was made is checked before the handlers are
    // connected: its targets have it already.
    radios[m_checkedMode].first->setChecked(true);
    // A radio handler runs when its button becomes checked, by the user or the program.
    for (int mode = 0; mode < 4; ++mode) {
        connect(radios[mode].first, &QRadioButton::toggled, this,
                [this, mode, handler = radios[mode].second](bool checked) {
                    if (!checked)
                        return;
                    m_checkedMode = mode;
                    platform::guarded([&] { (this->*handler)(); });
                });
    }

    // Minimising to the tray is offered but not built: the box is never enabled.
    m_ui->cb_2->setEnabled(false);
    platform::connectGuarded(m_ui->cb_1, &QCheckBox::toggled, this, &InterfacePage::cb_1Click);
}

void InterfacePage::reload()
{
    if (m_ui) {
        m_ui->RadioButton4->setChecked(true);
        return;
    }
    // As the button would: a mode already checked runs nothing.
    if (m_checkedMode == int(widgets::ScrollBars::Both))
        return;
    m_checkedMode = int(widgets::ScrollBars::Both);
    platform::guarded([this] { RadioButton4Click(); });
}

bool InterfacePage::stampOnLoad() const { return m_ui && m_ui->cb_3->isChecked(); }

void InterfacePage::setScrollBars(int mode)
{
    // New bars do not change the text: no save and no clipboard copy follows.
    for (const ScrollTarget &target : std::as_const(m_targets))
        target(static_cast<widgets::ScrollBars>(mode));
}

void InterfacePage::RadioButton1Click() { setScrollBars(int(widgets::ScrollBars::None)); }
void InterfacePage::RadioButton2Click() { setScrollBars(int(widgets::ScrollBars::Vertical)); }
void InterfacePage::RadioButton3Click() { setScrollBars(int(widgets::ScrollBars::Horizontal)); }
void InterfacePage::RadioButton4Click() { setScrollBars(int(widgets::ScrollBars::Both)); }

void InterfacePage::cb_1Click()
{
    ensureLook();
    // The state of the box says what the task bar shows, so unchecking brings the button
    // back instead of hiding it a second time.
    if (m_setSkipTaskbar)
        m_setSkipTaskbar(m_ui->cb_1->isChecked());
}

} // namespace options
