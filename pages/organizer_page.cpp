#include "pages/organizer_page.h"

#include "platform/error.h"
#include "ui_organizer_page.h"
#include "widgets/look.h"
#include "widgets/memo.h"
#include "widgets/memo_file.h"
#include "widgets/month_calendar.h"

#include <QCalendarWidget>

namespace pages {

namespace {

const QDate kFirstDate(2003, 7, 1);

} // namespace

OrganizerPage::OrganizerPage(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::OrganizerPage>())
{
    m_ui->setupUi(this);
    widgets::setBase(m_ui->Memo1, widgets::kSkyBlue);
    platform::connectGuarded(m_ui->Memo1, &widgets::Memo::changed, this, &OrganizerPage::Memo1Change);
}

OrganizerPage::~OrganizerPage() = default;

QDate OrganizerPage::calendarDate() const { return MonthCalendar1 ? MonthCalendar1->selectedDate() : kFirstDate; }

QTime OrganizerPage::stampTime() const { return m_ui->DateTimePicker1->time(); }

void OrganizerPage::reload() { m_file.load(m_ui->Memo1, m_fileName(), m_services, false); }

void OrganizerPage::Memo1Change()
{
    const QString name = m_fileName();
    m_file.save(m_ui->Memo1, name, m_services, QStringLiteral("Ошибка в записи файла \"") + name + QLatin1Char('"'));
}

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
