#pragma once
// The Alarms page: three editor fields compose an entry, one button appends it to the
// list, one removes the selected entry, and selecting an entry reads it back into the
// fields. Entries switched on ring when the clock passes their time of day (alarm()).

#include "alarms/alarm_entry.h"
#include "widgets/page_services.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QDateEdit;
class QDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QTimeEdit;

namespace Ui {
class AlarmsPage;
}

namespace alarms {

// The page's controls, as its form (alarms_page.ui) makes them.
struct AlarmsWidgets {
    QLabel *Label6 = nullptr; // "Время"
    QLabel *Label5 = nullptr; // "Дата"
    QLabel *Label7 = nullptr; // "OFF/ON"
    QTimeEdit *t1 = nullptr;
    QDateEdit *d1 = nullptr;
    QCheckBox *c1 = nullptr;
    QAbstractButton *SpeedButton7 = nullptr; // add
    QAbstractButton *SpeedButton8 = nullptr; // delete
    QListWidget *LBB = nullptr;
};

struct AlarmsServices {
    // Formats of the entry text and of the two pickers.
    QLocale locale = QLocale::system();
    // The window whose attention a ringing alarm raises and which owns the ringing
    // windows; may be null.
    QWidget *mainWindow = nullptr;
    // The local wall clock; QDateTime::currentDateTime when empty.
    std::function<QDateTime()> now;
    // QApplication::beep when empty.
    std::function<void()> beep;
};

class AlarmsPage : public QWidget {
    Q_OBJECT
public:
    explicit AlarmsPage(QWidget *parent = nullptr);
    ~AlarmsPage() override;

    void setServices(widgets::PageServices services) { m_pageServices = std::move(services); }
    // The locale, the window, the clock and the bell; the clock's ticks count from here.
    void setAlarmsServices(AlarmsServices services);

    // Add: appends the entry the editor fields give; the selection and the fields stay.
    void SpeedButton7Click();
    // Delete: removes the selected entry, after which none is selected; with none
    // selected nothing happens.
    void SpeedButton8Click();
    // Select: reads the selected entry back into t1, d1 and c1, in that order. A field
    // that does not read throws platform::Error; the fields set before it stay set.
    // With no entry selected nothing happens.
    void LBBClick();
    // The clock's tick: every entry switched on whose time of day the clock passed since
    // the previous tick (or since the page was made) rings once.
    void alarm();

    // Ringing windows still open, oldest first.
    QList<QDialog *> ringingWindows() const;
    const AlarmSchedule &schedule() const { return m_schedule; }

signals:
    // An alarm rang; the text is its time as the entry shows it.
    void rang(const QString &time);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupLook();
    void applyLocale();
    void selectionChanged();
    void itemClicked();
    int selectedRow() const;
    void ring(const QString &time);
    QDateTime now() const;

    std::unique_ptr<Ui::AlarmsPage> m_ui;
    AlarmsWidgets w;
    widgets::PageServices m_pageServices;
    AlarmsServices m_services;
    AlarmSchedule m_schedule;
    QDateTime m_lastTick;
    // Select already ran for the mouse press now being handled (it changed the selection),
    // so the click that ends it must not run it again.
    bool m_selectedByPress = false;
    QWidget *m_listViewport = nullptr;
    QLineEdit *m_timeEditor = nullptr;
    QList<QPointer<QDialog>> m_ringing;
};

} // namespace alarms
