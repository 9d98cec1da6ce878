#pragma once
// A page's look (its fonts, the fitting of its captions, its pictures) costs the start
// more than the page's widgets do: it loads font engines and decodes images. The first
// frame shows only the notepad, so a page makes its look when it is first shown, or when
// the event loop is first idle after the window's first frame, whichever comes first.
// What the program and the tests read or set before then (texts, colours, tags, places)
// stays on the widgets from the start; only the look waits.

#include <QObject>
#include <functional>

class QWidget;

namespace widgets {

class DeferredLook : public QObject {
    Q_OBJECT
public:
    // `apply` makes the look of `page`; it runs once, at the page's first show or at
    // ensure(), whichever comes first. The object is a child of the page.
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
