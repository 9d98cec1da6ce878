#pragma once
// The main window. How an event flows from a control to a file:
//
//   the user types in `note`
//     -> widgets::Memo::changed            (only real text changes; loads of equal text are silent)
//     -> Tmainf::noteChange()               (through connectGuarded(): nothing escapes into Qt)
//     -> platform::saveFile(noteN.mvk)      (atomic: temporary file, fdatasync, rename)
//     -> on failure appendError(line)       (one line in the `errors` memo)
//     -> errorsChange()                     (the status line shows the error notice)
//
// Handlers keep the names of the controls and events they serve (noteChange, s1Click,
// RESTARTExecute) and live in the folder of their subsystem: app/ (commands, reload,
// status line), pages/ (note slots, text pages), calc/ (calculator page). Logic that needs
// no widget sits in plain classes beside them (calc::Calculator, platform line files).

#include <QDate>
#include <QMainWindow>
#include <QPointer>
#include <memory>

class QAction;
class QCalendarWidget;
class QTabWidget;
class QTimer;

namespace Ui {
class Tmainf;
}
namespace calc {
class Calculator;
}
namespace widgets {
class KeyRouter;
class Memo;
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
    calc::Calculator &calculator() { return *m_calc; }
    // The organizer calendar's selected date (the start of its selection); the calendar
    // itself is built when its page is first shown.
    QDate calendarDate() const;
    widgets::KeyRouter &keyRouter() { return *m_keys; }
    // The command table, in its order.
    const QList<QAction *> &ActionList1() const { return m_actions; }
    QAction *command(const QString &name) const;

    // Application shell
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

    // Status line, clock, error log
    void Timer1Timer();
    void UpdateClock();
    void chLClick();
    void errorsChange();
    void languageClick();

    // Note slots
    void noteChange();
    void s1Click();
    void s2Click();
    void s3Click();
    void s4Click();
    void s5Click();

    // Links, help texts, organizer memo
    void linksChange();
    void memo_helpChange();
    void HELPChange();
    void nameClick();
    void Memo1Change();
    void buferChange();

    // Calculator
    void SpeedButton_o1Click();
    void SpeedButton_o2Click();
    void SpeedButton_o3Click();
    void SpeedButton_o4Click();
    void SpeedButton_Click();
    void SpeedButton_m1Click();
    void SpeedButton_m2Click();
    void SpeedButton_m3Click();
    void SpeedButton_m4Click();
    void SpeedButton21Click();
    void SpeedButton22Click();
    void SpeedButton9Click();
    void SpeedButton10Click();
    void SpeedButton11Click();
    void SpeedButton12Click();
    void SpeedButton13Click();
    void SpeedButton14Click();
    void SpeedButton15Click();
    void SpeedButton16Click();
    void SpeedButton17Click();
    void SpeedButton18Click();
    void ff1Click();
    void ff2Click();
    void SpeedButton_rClick();
    void kalk_panelClick();

    // Scroll-bar options (the reload checks RadioButton4)
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupLook();
    void setupCommands();
    void setupStatusLine();
    void setupNotes();
    void setupTextPages();
    void setupCalc();
    void setupOptions();
    void setupOrganizer();
    void createCalendar();

    // Shows a page of a page control the way a command does: no change event.
    void selectPage(QTabWidget *control, QWidget *page);
    void selectSlot(int slot);
    void saveText(widgets::Memo *memo, const QString &fileName, const QString &errorLine);
    void digitKey(int digit);
    bool calcPanelDrag(QEvent *event);
    void dropCalcPanel(const QPoint &globalPos);
    void dockCalcPanel();
    void setScrollBars(int mode);

    // Connects a signal to a handler that runs under the error guard.
    template <class Sender, class Signal, class Handler>
    void connectGuarded(Sender *sender, Signal signal, Handler handler);

    std::unique_ptr<Ui::Tmainf> ui;
    std::unique_ptr<calc::Calculator> m_calc;
    widgets::KeyRouter *m_keys = nullptr;
    QList<QAction *> m_actions;
    QTimer *Timer1 = nullptr;
    QTimer *Timer_JOKE = nullptr;
    QPointer<QWidget> m_floatingCalc;
    QCalendarWidget *MonthCalendar1 = nullptr;
    QPoint m_dragStart;
    bool m_dragging = false;
    // The panel itself took the left press (a key's press can reach it only as moves and a
    // release that the key passed on).
    bool m_panelPressed = false;
    bool m_visibleFlag = false;
    bool m_activated = false;
};

// The one main window; set from the moment its construction starts.
extern Tmainf *mainf;

// A control's integer tag, where small pieces of page state live (the current note slot
// in `ps`, the detached state of `kalk_panel`).
int tagOf(const QObject *control);
void setTag(QObject *control, int value);

#include "platform/error.h"

template <class Sender, class Signal, class Handler>
void Tmainf::connectGuarded(Sender *sender, Signal signal, Handler handler)
{
    connect(sender, signal, this, [this, handler] { platform::guarded([&] { (this->*handler)(); }); });
}
