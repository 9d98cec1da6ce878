#pragma once
// The role a screen reader is told for one of our own top-level windows. Qt describes a
// plain QWidget as a client area ("filler" on the accessibility bus) whatever it shows: a
// window of its own must say that it is a window, an alert or a dialog.

#include <QAccessible>

class QWidget;

namespace widgets {

// From now on `widget` is described to assistive tools with `role` (its name stays its
// window title). Call it in the widget's constructor, before its title is set: Qt keeps
// the description it made first.
void setAccessibleRole(QWidget *widget, QAccessible::Role role);

// Tells assistive tools that `widget` shows an alert now (QAccessible::Alert): a window
// that takes no focus is announced by nobody else. Qt passes the event on only while
// accessibility is on, that is while an assistive tool listens.
void announceAlert(QWidget *widget);

// For tests, where no assistive tool listens: `observer` sees every alert announced
// (nullptr: none).
using AlertObserver = void (*)(QWidget *widget);
void setAlertObserver(AlertObserver observer);

} // namespace widgets
