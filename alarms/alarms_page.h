#pragma once
// The Alarms page: three editor fields compose an entry, one button appends it to the
// list, one removes the selected entry, and selecting an entry reads it back into the
// fields. Entries switched on ring when the clock passes their time of day (alarm()), at
// most once per local calendar date. The list is kept in the line file "ALARMS.mvk" in the
// working folder: read once at start-up (reload()) and again when another program
// changes it (the selection kept where the new list allows), rewritten on every Add and
// Delete.
// The entries live in the page object, not in the list control: the clock ticks and the
// start-up reads the file before the page's form is made (at its first show), and the
// list control is filled from them then and kept in step afterwards.

#include "alarms/alarm_entry.h"
#include "widgets/page.h"
#include "widgets/page_file.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <functional>
#include <optional>

class QLineEdit;

namespace Ui {
class AlarmsPage;
}

namespace alarms {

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
};

// The file that keeps the list, in the working folder.
inline const QString kAlarmsFile = QStringLiteral("ALARMS.mvk");

class AlarmsPage : public widgets::FormPage<Ui::AlarmsPage> {
    Q_OBJECT
public:
    explicit AlarmsPage(QWidget *parent = nullptr);
    ~AlarmsPage() override;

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

    // The start-up step after the other files: the list is read from kAlarmsFile,
    // replacing it, once the window's first frame is out, or earlier when the clock's tick,
    // the page's form or schedule() needs it (at once for a page that is not in a hidden
    // window). F5 leaves the list alone. A missing file is an empty list. A line that is no
    // entry Add could have made stays in the list as it stands, never rings, and is named
    // in the error log by its number. A file that cannot be read ("Cannot open file
    // ALARMS.mvk ...") or is past a memo's capacity ("Text exceeds memo capacity") shows the
    // error box and leaves the list empty; something else than a regular file at the name,
    // a file with zero bytes, and a file of text without one alarm are logged. Add and
    // Delete write the file only when the list came from it (or it was missing).
    void reload() override;

    // Ringing windows still open, oldest first.
    QList<RingingWindow *> ringingWindows() const;
    const AlarmSchedule &schedule()
    {
        ensureLoaded();
        return m_schedule;
    }

signals:
    // An alarm rang; the text is its time as the entries show it. Emitted once for each
    // distinct time that came due, before the one window of the tick shows.
    void rang(const QString &time);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The form (its controls, filled with the entries) and its look (the captions' font,
    // the buttons' pictures). The handlers above make them first when need be.
    void makeForm() override;

private:
    // An entry as the list shows it and the file keeps it, and the time it rings at (an
    // entry switched on that reads as one): read once, so that a clock tick never reads
    // the entries' texts.
    struct Entry {
        QString text;
        std::optional<QTime> ringTime;
    };

    void ensureLoaded();
    void loadFile();
    // The list file changed on disk.
    void rereadFile();
    void setupLook();
    void fillList();
    void applyLocale();
    void selectionChanged();
    void itemClicked();
    int selectedRow() const;
    // The selected row, the form made first; -1 when none is selected.
    int chosenRow();
    void ring(const QList<QTime> &times);
    void placeRingingWindow(RingingWindow *window) const;
    void save();
    QDateTime now() const;

    AlarmsServices m_alarms;
    // The list's entries, in its order; the list control, once made, shows the same.
    QList<Entry> m_entries;
    AlarmSchedule m_schedule;
    QDateTime m_lastTick;
    // Select already ran for the mouse press now being handled (it changed the selection),
    // so the click that ends it must not run it again.
    bool m_selectedByPress = false;
    QWidget *m_listViewport = nullptr;
    QLineEdit *m_timeEditor = nullptr;
    QList<QPointer<RingingWindow>> m_ringing;
    widgets::PageFile m_file{m_services, kAlarmsFile};
    // The start-up's read waits for the first frame.
    bool m_loadPending = false;
};

} // namespace alarms
