#pragma once
// The first frame shows only the notepad. A page's look (its fonts, the fitting of its
// captions, its pictures) loads font engines and decodes images, and a page's form (its
// widgets) is measured and polished with the window's first show although it is hidden:
// both wait until the page is first shown, or the event loop is first idle after the
// window's first frame, whichever comes first. A page whose form waits keeps what the
// start-up reload, the command keys and the tests set before then in the page object and
// hands it to the widgets when it makes them.

#include <QObject>
#include <functional>

class QWidget;

namespace widgets {

class DeferredLook : public QObject {
    Q_OBJECT
public:
    // `apply` makes the look of `page`, or its form and look; it runs once, at the page's
    // first show or at ensure(), whichever comes first. The object is a child of the page.
    DeferredLook(QWidget *page, std::function<void()> apply);

    // Makes the look now unless it is made already.
    void ensure();
    bool isApplied() const { return !m_apply; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_apply;
};

// Calls `then` once, from the event loop, after `window` has painted its first frame
// (its first paint event: the frame is flushed in the same pass, before the call).
void afterFirstFrame(QWidget *window, std::function<void()> then);

} // namespace widgets
