#pragma once
// The organizer page (organizer_page.ui): the month calendar, the stamp time
// `DateTimePicker1` and the organizer memo `Memo1`, saved on every change into the file
// the files page names. The calendar is the most expensive control of the window to build
// and the page is not shown at start, so it is built when the page first appears. The form
// is made at the page's first show or once the window's first frame is out
// (widgets::DeferredLook); until then the page answers for it (the stamp's date and time)
// and keeps what the reload read for the memo.

#include "widgets/page.h"
#include "widgets/page_file.h"

#include <QDate>
#include <QFont>
#include <QTime>
#include <functional>

class QCalendarWidget;

namespace Ui {
class OrganizerPage;
}

namespace pages {

class OrganizerPage : public widgets::FormPage<Ui::OrganizerPage> {
    Q_OBJECT
public:
    explicit OrganizerPage(QWidget *parent = nullptr);
    ~OrganizerPage() override;

    // The name of the organizer file, asked afresh at every load and save.
    void setFileName(std::function<QString()> fileName) { m_fileName = std::move(fileName); }

    // The calendar's selected date (the start of its selection), before it is built the
    // date it starts with; and the time of the stamp line.
    QDate calendarDate() const;
    QTime stampTime() const;

    // The reload's part: the memo keeps its own file (read for it while it is not made); a
    // missing one is simply empty.
    void reload() override;

    void Memo1Change();

protected:
    void makeForm() override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createCalendar();

    std::function<QString()> m_fileName;
    widgets::PageFile m_file{
        m_services, [this] { return m_fileName(); },
        [](const QString &name) { return QStringLiteral("Ошибка в записи файла \"") + name + QLatin1Char('"'); }};
    QCalendarWidget *MonthCalendar1 = nullptr;
    // The calendar's bold title face, loaded with the form (see createCalendar).
    QFont m_calendarTitleFont;
};

} // namespace pages
