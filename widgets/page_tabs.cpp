#include "widgets/page_tabs.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTabBar>

namespace widgets {

namespace {

// The buttons' style, set on a tab widget and on its tab bar (the tab widget draws the page
// frame, the bar draws the tabs); everything else is drawn by the application's style. A
// proxy style rather than a style sheet: a style sheet on the window costs a noticeable
// part of the start-up.
class ButtonTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};

} // namespace

int ButtonTabStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_TabBarTabHSpace:
        return 10;
    // Buttons stand side by side on a line of their own: no tab overlaps its neighbour or
    // the pages, and a caption does not move when its tab becomes current.
    case PM_TabBarTabOverlap:
    case PM_TabBarBaseOverlap:
    case PM_TabBarTabShiftHorizontal:
    case PM_TabBarTabShiftVertical:
        return 0;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

void ButtonTabStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    if (element == CE_TabBarTabShape && qstyleoption_cast<const QStyleOptionTab *>(option)) {
        QStyleOptionButton button;
        button.QStyleOption::operator=(*option);
        // A pixel of the bar's background on every side keeps neighbouring buttons apart.
        button.rect = option->rect.adjusted(1, 1, -1, -1);
        const bool current = option->state & State_Selected;
        button.state &= ~(State_Selected | State_HasFocus | State_Sunken | State_On | State_Raised);
        button.state |= current ? (State_Sunken | State_On) : State_Raised;
        baseStyle()->drawPrimitive(PE_PanelButtonCommand, &button, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void ButtonTabStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    // No frame around the pages and no base line under the tabs.
    if (element == PE_FrameTabWidget || element == PE_FrameTabBarBase)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

ButtonTabs::ButtonTabs(QWidget *parent) : QTabWidget(parent)
{
    // One style for every such control, owned by the application object: made again should
    // that object be replaced.
    static QPointer<ButtonTabStyle> style;
    if (!style) {
        style = new ButtonTabStyle;
        style->setParent(qApp);
    }
    setStyle(style);
    tabBar()->setStyle(style);
    // Without a page frame nothing covers the band between the buttons and the pages:
    // the control fills its own background, so what lies behind it stays hidden.
    setAutoFillBackground(true);
}

namespace {

class TabClickFocus : public QObject {
public:
    explicit TabClickFocus(QTabWidget *control) : QObject(control->tabBar()), m_control(control)
    {
        control->tabBar()->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        QTabBar *bar = m_control->tabBar();
        const int tab = bar->tabAt(mouse->position().toPoint());
        QWidget *page = m_control->currentWidget();
        QWidget *focus = QApplication::focusWidget();
        if (mouse->button() == Qt::LeftButton && tab >= 0 && tab != bar->currentIndex() && page && focus
            && page->isAncestorOf(focus))
            bar->setFocus(Qt::MouseFocusReason);
        return false;
    }

private:
    QTabWidget *m_control;
};

} // namespace

void focusTabsOnClick(QTabWidget *control) { new TabClickFocus(control); }

} // namespace widgets
