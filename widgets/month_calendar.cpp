#include "widgets/month_calendar.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QTextCharFormat>

namespace widgets {

namespace {

const QColor kNavy(0, 0, 128);
const QColor kRed(255, 0, 0);

QAbstractItemView *viewOf(QCalendarWidget *calendar)
{
    return calendar->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"));
}

} // namespace

void dressMonthCalendar(QCalendarWidget *calendar)
{
    const QColor buttonFace = calendar->palette().color(QPalette::Button);
    // The title bar fills itself with the highlight colour, and its month and year
    // buttons write in the highlighted-text colour.
    if (auto *title = calendar->findChild<QWidget *>(QStringLiteral("qt_calendar_navigationbar"))) {
        QPalette palette = title->palette();
        palette.setColor(QPalette::Highlight, kNavy);
        palette.setColor(QPalette::HighlightedText, Qt::white);
        title->setPalette(palette);
    }
    if (QAbstractItemView *view = viewOf(calendar)) {
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, buttonFace);
        palette.setColor(QPalette::AlternateBase, buttonFace);
        // The calendar draws the days of the months before and after in the disabled text
        // colour, whatever state it is in; the calendar itself is never disabled.
        palette.setColor(QPalette::Disabled, QPalette::Text, kRed);
        view->setPalette(palette);
    }
    // Red marks the neighbouring months' days alone, so weekends take the text colour.
    calendar->setWeekdayTextFormat(Qt::Saturday, QTextCharFormat());
    calendar->setWeekdayTextFormat(Qt::Sunday, QTextCharFormat());
}

QFont loadedMonthCalendarTitleFont(const QFont &base)
{
    // QCalendarWidget sets its own font, made bold, on the month and year buttons.
    QFont bold = base;
    bold.setBold(true);
    // A Cyrillic month name and digits: the engines of both scripts.
    (void)QFontMetrics(bold).horizontalAdvance(QStringLiteral("Июль 2003"));
    return bold;
}

MonthCalendarRange::MonthCalendarRange(QCalendarWidget *calendar)
    : QObject(calendar), m_calendar(calendar), m_view(viewOf(calendar))
{
    m_anchor = m_first = m_last = calendar->selectedDate();
    if (m_view)
        m_view->viewport()->installEventFilter(this);
    // Keys and the program move the calendar's own one-day selection: the range follows.
    connect(calendar, &QCalendarWidget::selectionChanged, this, &MonthCalendarRange::followCalendar);
}

QDate MonthCalendarRange::dateAt(const QPoint &pos) const
{
    if (!m_view)
        return {};
    const QModelIndex index = m_view->indexAt(pos);
    const int firstRow = m_calendar->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
    const int firstColumn = m_calendar->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
    if (!index.isValid() || index.row() < firstRow || index.column() < firstColumn)
        return {};
    // The grid starts with one to seven days of the month before (the 22nd or later), so
    // the first cell that shows a 1 is the first day of the shown month.
    const QAbstractItemModel *model = m_view->model();
    for (int row = firstRow; row < firstRow + 2; ++row) {
        for (int column = firstColumn; column < model->columnCount(); ++column) {
            if (model->index(row, column).data(Qt::DisplayRole).toInt() == 1) {
                const QDate firstOfMonth(m_calendar->yearShown(), m_calendar->monthShown(), 1);
                return firstOfMonth.addDays(qint64(index.row() - row) * (model->columnCount() - firstColumn)
                                            + (index.column() - column));
            }
        }
    }
    return {};
}

void MonthCalendarRange::select(const QDate &anchor, const QDate &end)
{
    mark(anchor, end);
    commit();
}

void MonthCalendarRange::mark(const QDate &anchor, const QDate &end)
{
    if (!anchor.isValid() || !end.isValid())
        return;
    const qint64 reach = kMaxDays - 1;
    const QDate last = qBound(anchor.addDays(-reach), end, anchor.addDays(reach));
    for (QDate day = m_first; day.isValid() && day <= m_last; day = day.addDays(1))
        m_calendar->setDateTextFormat(day, QTextCharFormat());
    m_anchor = anchor;
    m_first = qMin(anchor, last);
    m_last = qMax(anchor, last);
    if (m_first == m_last)
        return; // one day: the calendar's own selection shows it
    QTextCharFormat selected;
    const QPalette palette = m_view ? m_view->palette() : m_calendar->palette();
    selected.setBackground(palette.brush(QPalette::Highlight));
    selected.setForeground(palette.brush(QPalette::HighlightedText));
    for (QDate day = m_first; day <= m_last; day = day.addDays(1))
        m_calendar->setDateTextFormat(day, selected);
}

void MonthCalendarRange::commit()
{
    m_committing = true;
    m_calendar->setSelectedDate(m_first);
    m_committing = false;
}

void MonthCalendarRange::followCalendar()
{
    if (m_committing)
        return;
    const QDate day = m_calendar->selectedDate();
    mark(day, day);
}

bool MonthCalendarRange::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QDate day = dateAt(mouse->position().toPoint());
        if (mouse->button() != Qt::LeftButton || !day.isValid())
            return false;
        if (mouse->modifiers() & Qt::ShiftModifier) {
            mark(m_anchor, day);
        } else {
            mark(day, day);
            // A day of the shown month is selected at once, as the calendar does on its own.
            // A neighbouring month's day would turn the page under the mouse: the month
            // changes when the button is released.
            if (day.month() == m_calendar->monthShown())
                commit();
        }
        m_dragging = true;
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_dragging)
            return false;
        const QDate day = dateAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (day.isValid())
            mark(m_anchor, day);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_dragging || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        m_dragging = false;
        commit();
        return true;
    default:
        return false;
    }
}

} // namespace widgets
