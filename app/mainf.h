#pragma once
// The main window: wiring. It owns the form, the command table `ActionList1`, the
// window-level handlers and the reload. Each page is a widget with a form of its own,
// promoted into its tab of the window's form; it connects its own handlers, and the window
// gives every page the same widgets::PageServices and carries what one page needs of
// another through small accessors. HACKING.md follows a keystroke from key to file.
//
// Naming: names in the style of the original form (`Timer1`, `s1Click`, `kalk_panel`,
// `RESTARTExecute`) are the ones the program's design gives to controls and handlers, and
// are kept as they stand; camelCase names and `m_` members are our own.

#include <QDate>
#include <QMainWindow>
#include <memory>

class QAction;
class QPlainTextEdit;
class QTimer;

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
class FilesPage;
class InterfacePage;
} // namespace options
namespace pages {
class HelpPage;
class LinksPage;
class NoteSlots;
class OrganizerPage;
} // namespace pages
namespace widgets {
class KeyRouter;
class Memo;
class NoteSearch;
class SyncConflicts;
} // namespace widgets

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
    // Makes every page's form and look that still waits for its first show (widgets::
    // DeferredLook) now; once its first frame is out the window makes them one a pass of
    // the event loop.
    void ensurePages();
    // Before the program ends other than by closing the window (a signal, the end of the
    // session): the keys the window system has delivered are typed, and every save that
    // waits is made.
    void finishWork();
    // The command table, in its order.
    const QList<QAction *> &ActionList1() const { return m_actions; }
    QAction *command(const QString &name) const;

    // The pages.
    app::StatusLine &statusLine();
    pages::NoteSlots &noteSlots();
    pages::LinksPage &linksPage();
    pages::HelpPage &helpPage();
    pages::OrganizerPage &organizerPage();
    calc::CalcPage &calcPage();
    calc::Calculator &calculator();
    options::InterfacePage &interfacePage();
    options::FilesPage &filesPage();
    options::ConfigPage &configPage();
    alarms::AlarmsPage &alarmsPage();
    about::AboutPage &aboutPage();

    // Window-level handlers
    void FormCreate();
    void FormActivate();
    void PageControl_noteChange();
    // The commands that show a page (Action1_1..Action5_1), pick a slot (Alt1..Alt5) or
    // ring the alarms (alarm) are rows of the command table (app/commands.cpp).
    void RESTARTExecute();

    // Finding (app/find.cpp), our own keys: Ctrl+F, Ctrl+H, F3, Shift+F3 on the text box
    // findTarget() gives, Ctrl+Shift+F across all notes.
    void findExecute();
    void replaceExecute();
    void findNextExecute();
    void findPreviousExecute();
    void findAllExecute();
    // The text box the find keys act on: the one with the focus (or whose find bar has
    // it), else the tallest text box of the page shown; nullptr on a page without one.
    QPlainTextEdit *findTarget() const;
    // The search across all notes, made at its first use.
    widgets::NoteSearch &noteSearch();

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void setupLook();
    void linkForms();
    void makeNextForm();
    void setupCommands();
    void setupPages();
    void setupFind();
    widgets::Memo *organizerMemo();
    void placeOnScreen();
    // Places the window once more when its frame has become known; whether it has been.
    bool placeInFrame();

    std::unique_ptr<Ui::Tmainf> m_ui;
    widgets::KeyRouter *m_keys = nullptr;
    QList<QAction *> m_actions;
    widgets::NoteSearch *m_noteSearch = nullptr;
    widgets::SyncConflicts *m_syncConflicts = nullptr;
    bool m_visibleFlag = false;
    bool m_activated = false;
    bool m_framePlaced = false;
    QTimer *m_frameWatch = nullptr;
    bool m_formsLinked = false;
    bool m_firstFrameOut = false;
};
