#pragma once
// Small pieces of page state that live on a control, and the two ways the program acts on
// controls without the user: showing a page silently, and treating a release as a click.

#include "platform/error.h"

#include <QObject>
#include <functional>

class QTabWidget;
class QWidget;

// A control's integer tag, where small pieces of page state live (the current note slot
// in `ps`, the detached state of `kalk_panel`, the animation phase of `LOGO`).
int tagOf(const QObject *control);
void setTag(QObject *control, int value);

namespace widgets {

// Shows a page of a page control the way a command does: a page shown by the program is
// not the user's choice, so no change event runs.
void selectPage(QTabWidget *control, QWidget *page);

// Labels and panels have no click signal: a left release inside the control is its click.
// The handler runs under the error guard; the event goes on to the control. The filter
// belongs to the control and goes with it.
void onClick(QWidget *control, std::function<void()> handler);

template <class Receiver> void onClick(QWidget *control, Receiver *receiver, void (Receiver::*handler)())
{
    onClick(control, [receiver, handler] { (receiver->*handler)(); });
}

} // namespace widgets
