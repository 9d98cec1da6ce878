#pragma once
// The status line at the bottom of the window (status_line.ui): the error notice `chL`,
// the clock `tl`, the blank `Label1` and the layout switch `language`. Every change of the
// error log raises the notice (errorsChange); a click on the notice asks for the log.

#include "text/key_tables.h"
#include "widgets/page_services.h"

#include <QDateTime>
#include <QFrame>
#include <functional>
#include <memory>

class QTimer;

namespace Ui {
class StatusLine;
}

namespace app {

class StatusLine : public QFrame {
    Q_OBJECT
public:
    explicit StatusLine(QWidget *parent = nullptr);
    ~StatusLine() override;

    // The clock's tick executes the command `alarm`.
    void setServices(widgets::PageServices services) { m_services = std::move(services); }

    // The normal status text, as the reload leaves it.
    void reload();
    // A brief word that is no error (a file reloaded from disk); the error notice, while it
    // shows, stays.
    void showMessage(const QString &text);

    // The local wall clock the status line reads (QDateTime::currentDateTime unless a
    // test sets another).
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    // The time of the tick now running, read once for the clock and the alarms; outside a
    // tick, a fresh reading.
    QDateTime now() const;

    // The clock's tick (the timer `Timer1`, every 1000 ms).
    void Timer1Timer();
    void chLClick();
    void errorsChange();
    void languageClick();

signals:
    // The notice was clicked: the window shows the error log.
    void errorsRequested();
    // The switch chose the program's own input layout.
    void layoutChosen(text::InputLayout layout);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The layout caption in white on navy, bold by drawing its letters twice.
    void paintLanguage();
    void setStatusText(const QString &text);

    std::unique_ptr<Ui::StatusLine> m_ui;
    QTimer *Timer1 = nullptr;
    widgets::PageServices m_services;
    // The platform said the window is not on the screen (unmapped).
    bool m_unexposed = false;
    std::function<QDateTime()> m_now = [] { return QDateTime::currentDateTime(); };
    // Valid only while a tick runs.
    QDateTime m_tickTime;
};

} // namespace app
