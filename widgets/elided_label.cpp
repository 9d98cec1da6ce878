/*
 * Gives a label a width set only by its layout, and replaces its painting with an event filter
 * that draws the text cut to that width. shownText() computes that cut from the label's font and
 * the width of its contents rect, and the filter draws exactly what it returns, so tests and
 * painting agree.
 */
#include "widgets/elided_label.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace widgets {

namespace {

class ElideFilter : public QObject {
public:
    explicit ElideFilter(QLabel *label) : QObject(label) { label->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only painting is taken over; every other event reaches the label unchanged.
        if (event->type() != QEvent::Paint)
            return false;
        auto *label = static_cast<QLabel *>(watched);
        QPainter painter(label);
        // The label's alignment, palette, enabled state and foreground role are passed on, so the
        // cut text looks like the label's own.
        label->style()->drawItemText(&painter, label->contentsRect(), int(label->alignment()), label->palette(),
                                     label->isEnabled(), shownText(label), label->foregroundRole());
        // Consuming the paint event keeps QLabel from drawing the whole text over the cut one.
        return true;
    }
};

} // namespace

void elideLabel(QLabel *label)
{
    QSizePolicy policy = label->sizePolicy();
    // An ignored horizontal policy makes the layout disregard the label's size hint, so a long
    // text widens neither the row nor the window; one line is kept for the elision.
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    label->setSizePolicy(policy);
    label->setMinimumWidth(0);
    label->setWordWrap(false);
    new ElideFilter(label);
}

QString shownText(const QLabel *label)
{
    return label->fontMetrics().elidedText(label->text(), Qt::ElideRight, label->contentsRect().width());
}

} // namespace widgets
