#include "options/interface_options.h"

#include "platform/error.h"

#include <QCheckBox>

namespace options {

InterfaceOptions::InterfaceOptions(const Widgets &widgets, Services services, QObject *parent)
    : QObject(parent), m_ui(widgets), m_services(std::move(services))
{
    // Minimising to the tray is offered but not built: the box is never enabled.
    m_ui.cb_2->setEnabled(false);
    platform::connectGuarded(m_ui.cb_1, &QCheckBox::toggled, this, &InterfaceOptions::cb_1Click);
}

void InterfaceOptions::cb_1Click()
{
    // The state of the box says what the task bar shows, so unchecking brings the button
    // back instead of hiding it a second time.
    if (m_services.setSkipTaskbar)
        m_services.setSkipTaskbar(m_ui.cb_1->isChecked());
}

} // namespace options
