#include "widgets/accessible_role.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace widgets {
namespace {

constexpr char kRoleProperty[] = "mirvakAccessibleRole";
AlertObserver alertObserver = nullptr;

// Asked for every class of an object, the most derived first: a widget marked with a role
// is described here, everything else by Qt's own factories.
QAccessibleInterface *describeMarked(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(kRoleProperty);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Role(role.toInt()));
}

} // namespace

void setAccessibleRole(QWidget *widget, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(describeMarked);
        return true;
    }();
    (void)installed;
    widget->setProperty(kRoleProperty, int(role));
}

void announceAlert(QWidget *widget)
{
    if (alertObserver)
        alertObserver(widget);
    QAccessibleEvent alert(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void setAlertObserver(AlertObserver observer) { alertObserver = observer; }

} // namespace widgets
