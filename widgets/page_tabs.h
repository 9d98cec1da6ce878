#pragma once
// How the window's page controls draw their tabs and take a click on them.

#include <QTabWidget>

namespace widgets {

// A page control whose tabs are drawn as a row of buttons: each tab a raised button, the
// current one pressed, and no frame around the pages joined to them. The side margins of a
// caption are narrow, so that five captions fit the window's width. The style is set as
// the control is made, before it has tabs: set later, it would have every caption measured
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
