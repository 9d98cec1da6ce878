#include "widgets/deferred_look.h"

#include "platform/error.h"

#include <QEvent>
#include <QLayout>
#include <QTimer>
#include <QWidget>

namespace widgets {

DeferredLook::DeferredLook(QWidget *page, std::function<void()> apply) : QObject(page), m_apply(std::move(apply))
{
    page->installEventFilter(this);
}

void DeferredLook::ensure()
{
    if (!m_apply)
        return;
    // Taken first: the look may show or polish widgets, which must not run it again.
    const std::function<void()> apply = std::move(m_apply);
    m_apply = nullptr;
    auto *page = static_cast<QWidget *>(parent());
    page->removeEventFilter(this);
    // A form keeps the place its page has in the window (a form sizes its top widget).
    const QRect place = page->geometry();
    apply();
    if (page->geometry() != place)
        page->setGeometry(place);
    if (page->isVisible()) {
        // Made during the page's show, after its children were shown: the new ones are
        // shown and laid out now, as the show would have, not a frame later.
        for (QWidget *child : page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            const bool hiddenOnPurpose =
                child->testAttribute(Qt::WA_WState_ExplicitShowHide) && child->testAttribute(Qt::WA_WState_Hidden);
            if (!child->isWindow() && !hiddenOnPurpose)
                child->show();
        }
        if (QLayout *layout = page->layout())
            layout->activate();
    }
}

bool DeferredLook::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Show)
        platform::guarded([this] { ensure(); });
    return QObject::eventFilter(watched, event);
}

namespace {

// Watches the window for its first paint, then leaves the call to the event loop.
class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWidget *window, std::function<void()> then) : QObject(window), m_then(std::move(then))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Paint) {
            parent()->removeEventFilter(this);
            // A zero timer runs once the events waiting now (the rest of this frame's
            // paint and its flush) are done.
            QTimer::singleShot(0, parent(), [then = std::move(m_then)] { platform::guarded(then); });
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_then;
};

} // namespace

void afterFirstFrame(QWidget *window, std::function<void()> then) { new FirstFrameWatch(window, std::move(then)); }

} // namespace widgets
