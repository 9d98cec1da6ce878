#pragma once
// The Alarms page: three editor fields compose an entry, one button appends it to the
// list, one removes the selected entry, and selecting an entry reads it back into the
// fields. Entries switched on ring when the clock passes their time of day (alarm()), at
// most once per local calendar date. The list is kept in the line file "ALARMS.mvk" in the
// working folder: read once at start-up (loadFile()), rewritten on every Add and Delete.
// The entries live in the page object, not in the list control: the clock ticks and the
// start-up reads the file before the page's form is made (at its first show), and the
// list control is filled from them then and kept in step afterwards.

#include "alarms/alarm_entry.h"
#include "widgets/page_services.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QTimeEdit;

namespace Ui {
class AlarmsPage;
}
namespace widgets {
class DeferredLook;
}

namespace alarms {

// The page's controls, as its form (alarms_page.ui) makes them; null until then.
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

class RingingWindow;

struct AlarmsServices {
    // Formats of the entry text and of the two pickers.
    QLocale locale = QLocale::system();
    // The window whose attention a ringing alarm raises and beside which the ringing
    // windows go; may be null.
    QWidget *mainWindow = nullptr;
    // The local wall clock; QDateTime::currentDateTime when empty.
    std::function<QDateTime()> now;
    // QApplication::beep when empty.
    std::function<void()> beep;
    // Appends one line to the error log; nothing is logged when empty.
    std::function<void(const QString &line)> appendError;
};

// The file that keeps the list, in the working folder.
inline const QString kAlarmsFile = QStringLiteral("ALARMS.mvk");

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
    // The clock's tick: the entries switched on whose time of day the clock passed since
    // the previous tick (or since the page was made), and that have not rung for that
    // date, ring together: one window listing them, one notification, one beep.
    void alarm();

    // Reads the list from kAlarmsFile, replacing it: the start-up step after the other
    // files. A missing file is an empty list. A line that is no entry Add could have made
    // stays in the list as it stands, never rings, and is named in the error log by its
    // number. Throws platform::Error, leaving the list empty, for a file that cannot be
    // read ("Cannot open file ALARMS.mvk") or is past a memo's capacity ("Text exceeds
    // memo capacity"); until a load succeeds, Add and Delete do not write the file.
    void loadFile();

    // The page's form (its controls, filled with the entries) and its look (the captions'
    // font, the buttons' pictures), made at the page's first show or now
    // (widgets::DeferredLook). The handlers above make them first when need be.
    void ensureLook();

    // Ringing windows still open, oldest first.
    QList<RingingWindow *> ringingWindows() const;
    const AlarmSchedule &schedule() const { return m_schedule; }

signals:
    // An alarm rang; the text is its time as the entries show it. Emitted once for each
    // distinct time that came due, before the one window of the tick shows.
    void rang(const QString &time);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // An entry as the list shows it and the file keeps it, and the time it rings at (an
    // entry switched on that reads as one): read once, so that a clock tick never reads
    // the entries' texts.
    struct Entry {
        QString text;
        std::optional<QTime> ringTime;
    };

    void makeForm();
    void setupLook();
    void fillList();
    void applyLocale();
    void selectionChanged();
    void itemClicked();
    int selectedRow() const;
    void ring(const QList<QTime> &times);
    void placeRingingWindow(RingingWindow *window) const;
    void save();
    QDateTime now() const;

    std::unique_ptr<Ui::AlarmsPage> m_ui;
    AlarmsWidgets w;
    widgets::PageServices m_pageServices;
    AlarmsServices m_services;
    // The list's entries, in its order; the list control, once made, shows the same.
    QList<Entry> m_entries;
    AlarmSchedule m_schedule;
    QDateTime m_lastTick;
    // Select already ran for the mouse press now being handled (it changed the selection),
    // so the click that ends it must not run it again.
    bool m_selectedByPress = false;
    QWidget *m_listViewport = nullptr;
    QLineEdit *m_timeEditor = nullptr;
    widgets::DeferredLook *m_look = nullptr;
    QList<QPointer<RingingWindow>> m_ringing;
    // The list came from kAlarmsFile (or the file was missing) in this run: only then may
    // Add and Delete replace the file. A refused or unread file is never overwritten.
    bool m_fileLoaded = false;
    bool m_unsavedLogged = false;
};

} // namespace alarms
