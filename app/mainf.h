#pragma once
// The main window: wiring. It owns the form, the command table `ActionList1`, the
// window-level handlers and one controller per page; each controller gets only its own
// widgets and the services it needs, and connects its own handlers.
//
// How an event flows from a control to a file:
//
//   the user types in `note`
//     -> widgets::Memo::changed             (only real text changes; loads of equal text are silent)
//     -> pages::NoteSlots::noteChange()     (through platform::connectGuarded(): nothing escapes into Qt)
//     -> a save request posted behind the repaint, so the key shows first; keys typed
//        before it runs fold into one save, and a slot switch or the end flushes it
//     -> platform::saveFile(noteN.mvk)      (atomic: temporary file, fdatasync, rename)
//     -> on failure appendError(line)       (one line in the `errors` memo)
//     -> app::StatusLine::errorsChange()    (the status line shows the error notice)
//
// Naming: names in the style of the original form (`Timer1`, `s1Click`, `kalk_panel`,
// `RESTARTExecute`) are the ones the program's design gives to controls and handlers, and
// are kept as they stand; camelCase names and `m_` members are our own.

#include <QDate>
#include <QMainWindow>
#include <memory>

class QAction;
class QCalendarWidget;

namespace Ui {
class Tmainf;
}
namespace alarms {
class AlarmsPage;
}
namespace about {
class AboutPage;
}
namespace app {
class StatusLine;
}
namespace calc {
class Calculator;
class CalcPage;
} // namespace calc
namespace options {
class ConfigPage;
class InstallPage;
class InterfaceOptions;
class ScrollOptions;
} // namespace options
namespace pages {
class ClipboardPage;
class NoteSlots;
class TextPages;
} // namespace pages
namespace widgets {
class KeyRouter;
}

class Tmainf : public QMainWindow {
    Q_OBJECT
public:
    explicit Tmainf(QWidget *parent = nullptr);
    ~Tmainf() override;

    // False while the window is being created (the start-up reload included), true from
    // its first showing to the end of the run; minimising does not clear it.
    bool visibleFlag() const { return m_visibleFlag; }
    // Appends one line to the error log; the log's change raises the status notice.
    void appendError(const QString &line);
    // The organizer calendar's selected date (the start of its selection); the calendar
    // itself is built when its page is first shown.
    QDate calendarDate() const;
    widgets::KeyRouter &keyRouter() { return *m_keys; }
    // Before the program ends other than by closing the window (a signal, the end of the
    // session): the keys the window system has delivered are typed, and every save that
    // waits is made.
    void finishWork();
    // The command table, in its order.
    const QList<QAction *> &ActionList1() const { return m_actions; }
    QAction *command(const QString &name) const;

    // The pages' controllers.
    app::StatusLine &statusLine() { return *m_statusLine; }
    pages::NoteSlots &noteSlots() { return *m_noteSlots; }
    pages::TextPages &textPages() { return *m_textPages; }
    pages::ClipboardPage &clipboardPage() { return *m_clipboardPage; }
    calc::CalcPage &calcPage() { return *m_calcPage; }
    calc::Calculator &calculator();
    options::ScrollOptions &scrollOptions() { return *m_scrollOptions; }
    options::InterfaceOptions &interfaceOptions() { return *m_interfaceOptions; }
    options::ConfigPage &configPage() { return *m_configPage; }
    options::InstallPage &installPage() { return *m_installPage; }
    alarms::AlarmsPage &alarmsPage() { return *m_alarmsPage; }
    about::AboutPage &aboutPage() { return *m_aboutPage; }

    // Window-level handlers
    void FormCreate();
    void FormActivate();
    void PageControl_noteChange();
    void Action1_1Execute();
    void Action1_2Execute();
    void Action1_3Execute();
    void Action1_4Execute();
    void Action1_5Execute();
    void Action2_1Execute();
    void Action3_1Execute();
    void Action4_1Execute();
    void Action5_1Execute();
    void RESTARTExecute();
    void Alt1Execute();
    void Alt2Execute();
    void Alt3Execute();
    void Alt4Execute();
    void Alt5Execute();
    // The clock runs it after every tick: the alarms page rings the entries that are due.
    void alarmExecute();

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupLook();
    void setupCommands();
    void setupPages();
    void createCalendar();
    void placeOnScreen();

    std::unique_ptr<Ui::Tmainf> ui;
    widgets::KeyRouter *m_keys = nullptr;
    QList<QAction *> m_actions;
    app::StatusLine *m_statusLine = nullptr;
    pages::NoteSlots *m_noteSlots = nullptr;
    pages::TextPages *m_textPages = nullptr;
    pages::ClipboardPage *m_clipboardPage = nullptr;
    calc::CalcPage *m_calcPage = nullptr;
    options::ScrollOptions *m_scrollOptions = nullptr;
    options::InterfaceOptions *m_interfaceOptions = nullptr;
    options::ConfigPage *m_configPage = nullptr;
    options::InstallPage *m_installPage = nullptr;
    alarms::AlarmsPage *m_alarmsPage = nullptr;
    about::AboutPage *m_aboutPage = nullptr;
    QCalendarWidget *MonthCalendar1 = nullptr;
    bool m_visibleFlag = false;
    bool m_activated = false;
    bool m_framePlaced = false;
};

// The one main window; set from the moment its construction starts.
extern Tmainf *mainf;
