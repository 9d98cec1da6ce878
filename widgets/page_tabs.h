#pragma once
// How the window's page controls draw their tabs and take a click on them.

#include <QProxyStyle>
#include <QTabWidget>

namespace widgets {

// Tabs drawn as a row of buttons: each tab a raised button, the current one pressed, and
// no frame around the pages joined to them. The side margins of a caption are narrow, so
// that five captions fit the window's width. Set on a tab widget and on its tab bar (the
// tab widget draws the page frame, the bar draws the tabs); everything else is drawn by
// the application's style. A proxy style rather than a style sheet: a style sheet on the
// window costs a noticeable part of the start-up.
class ButtonTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};

// A page control whose tabs are drawn as buttons (ButtonTabStyle). The style is set as the
// control is made, before it has tabs: set later, it would have every caption measured
// again, and a caption's first measures are the dearest part of the first frame.
class ButtonTabs : public QTabWidget {
public:
    explicit ButtonTabs(QWidget *parent = nullptr);
};

// A mouse press on a tab of control first takes the focus out of the page being left,
// onto the tab bar, as a page control takes the focus when its tab is clicked. Without
// it the focus would pass from the page left behind to the first control of the page
// chosen, before the control's change handler decides where the focus goes.
void focusTabsOnClick(QTabWidget *control);

} // namespace widgets
