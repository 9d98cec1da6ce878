/*
 * Keeps an integer "Tag" property on any control, shows a tab page with the tab control's signals
 * blocked for the one call, and makes a left-button release inside a widget call a handler through
 * an event filter that the widget owns.
 */
#include "widgets/control_state.h"

#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTabWidget>

// A control that never had a tag reads as 0, since an invalid QVariant converts to 0.
int tagOf(const QObject *control) { return control->property("Tag").toInt(); }

void setTag(QObject *control, int value) { control->setProperty("Tag", value); }

namespace widgets {
namespace {

class ClickFilter : public QObject {
public:
    // The filter is a child of the control, so it is deleted with it, and creating it is all the
    // setup a caller does.
    ClickFilter(QWidget *control, std::function<void()> handler) : QObject(control), m_handler(std::move(handler))
    {
        control->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            auto *widget = static_cast<QWidget *>(watched);
            // A release after the pointer was dragged off the control is not a click; position()
            // is in the widget's own coordinates, as rect() is.
            if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint()))
                platform::guarded(m_handler);
        }
        // Returning false lets the control still receive the release.
        return false;
    }

private:
    std::function<void()> m_handler;
};

} // namespace

void selectPage(QTabWidget *control, QWidget *page)
{
    const QSignalBlocker blocker(control);
    control->setCurrentWidget(page);
}

void onClick(QWidget *control, std::function<void()> handler) { new ClickFilter(control, std::move(handler)); }

} // namespace widgets
