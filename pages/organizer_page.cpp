#include "pages/organizer_page.h"

#include "platform/error.h"
#include "ui_organizer_page.h"
#include "widgets/look.h"
#include "widgets/memo.h"
#include "widgets/month_calendar.h"

#include <QCalendarWidget>

namespace pages {

namespace {

const QDate kFirstDate(2003, 7, 1);
// The time of the stamp line: the picker shows it, and is not for the user to change.
const QTime kStampTime(1, 0);

} // namespace

OrganizerPage::OrganizerPage(QWidget *parent) : FormPage(parent)
{
    m_file.watch([this] { m_file.takeDiskChange(m_ui ? m_ui->Memo1 : nullptr); });
}

OrganizerPage::~OrganizerPage() = default;

void OrganizerPage::makeForm()
{
    setupForm();
    m_ui->DateTimePicker1->setTime(kStampTime);
    widgets::setBase(m_ui->Memo1, widgets::kSkyBlue);
    // What the reload read before the memo existed; connected afterwards, its load is no
    // change to save.
    m_file.handOver(*m_ui->Memo1);
    platform::connectGuarded(m_ui->Memo1, &widgets::Memo::changed, this, &OrganizerPage::Memo1Change);
    // The form is mostly made while the window is idle after its first frame; the calendar
    // waits for the page's first show, which then finds the font engine of its title loaded.
    if (!MonthCalendar1)
        m_calendarTitleFont = widgets::loadedMonthCalendarTitleFont(font());
}

QDate OrganizerPage::calendarDate() const { return MonthCalendar1 ? MonthCalendar1->selectedDate() : kFirstDate; }

QTime OrganizerPage::stampTime() const { return m_ui ? m_ui->DateTimePicker1->time() : kStampTime; }

void OrganizerPage::reload()
{
    // A reload of the shown window (F5) changes the memo the user sees and saves that
    // change: the memo is made first. The start-up reload only reads the file.
    if (m_services.visible())
        ensureLook();
    m_file.load(m_ui ? m_ui->Memo1 : nullptr, false);
}

void OrganizerPage::Memo1Change() { m_file.save(*m_ui->Memo1); }

void OrganizerPage::createCalendar()
{
    MonthCalendar1 = new QCalendarWidget(this);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setGeometry(0, 0, width(), 153);
    MonthCalendar1->setSelectedDate(kFirstDate);
    MonthCalendar1->setGridVisible(false);
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    widgets::dressMonthCalendar(MonthCalendar1);
    new widgets::MonthCalendarRange(MonthCalendar1);
    MonthCalendar1->setAccessibleName(QStringLiteral("Календарь"));
    MonthCalendar1->show();
}

void OrganizerPage::showEvent(QShowEvent *event)
{
    if (!MonthCalendar1)
        createCalendar();
    QWidget::showEvent(event);
}

void OrganizerPage::resizeEvent(QResizeEvent *event)
{
    if (MonthCalendar1)
        MonthCalendar1->resize(width(), MonthCalendar1->height());
    QWidget::resizeEvent(event);
}

} // namespace pages
