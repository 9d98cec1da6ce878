#pragma once
// The organizer's month calendar: its colours and a selection of several days with the
// mouse. QCalendarWidget selects one day only; the range lives here, and the calendar's
// selectedDate() is always the first day of it, which is what the date stamp reads.

#include <QDate>
#include <QFont>
#include <QObject>

class QAbstractItemView;
class QCalendarWidget;
class QPoint;

namespace widgets {

// Title on navy, the month on the button face, the neighbouring months' days in red,
// every day of the shown month (weekends too) in the text colour.
void dressMonthCalendar(QCalendarWidget *calendar);

// The bold face a calendar made on a widget of font `base` writes its month and year in,
// with its font engines loaded for the month names and the digits. Loading them is a
// third of what making the calendar costs; a page that makes its calendar at its first
// show calls this earlier, when the window is idle, and keeps the font: the engines stay
// in Qt's font cache while a font uses them, and the calendar's buttons find them there.
QFont loadedMonthCalendarTitleFont(const QFont &base);

class MonthCalendarRange : public QObject {
    Q_OBJECT
public:
    // The longest selection, in days.
    static constexpr int kMaxDays = 31;

    // Belongs to the calendar. A press on a day selects it; dragging over the days, or
    // a click with Shift held, selects the days from the one first pressed to the one
    // under the mouse, at most kMaxDays of them.
    explicit MonthCalendarRange(QCalendarWidget *calendar);

    QDate first() const { return m_first; }
    QDate last() const { return m_last; }
    // Selects the days between anchor and end, both included, cut to kMaxDays counted
    // from anchor; the calendar's selected date becomes the earlier end.
    void select(const QDate &anchor, const QDate &end);
    // The day shown at a point of the calendar view's viewport, or an invalid date for
    // the headers and outside the days.
    QDate dateAt(const QPoint &pos) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mark(const QDate &anchor, const QDate &end);
    void commit();
    void followCalendar();

    QCalendarWidget *m_calendar;
    QAbstractItemView *m_view;
    QDate m_anchor;
    QDate m_first;
    QDate m_last;
    bool m_dragging = false;
    bool m_committing = false;
};

} // namespace widgets
