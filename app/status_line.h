#pragma once
// The status line at the bottom of the window: the error notice `chL`, the clock `tl`, the
// blank `Label1` and the layout switch `language`; and the error log `errors`, whose every
// change raises the notice.

#include <QObject>
#include <functional>

class QLabel;
class QTimer;

namespace widgets {
class KeyRouter;
class Memo;
} // namespace widgets

namespace app {

class StatusLine : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QLabel *chL;
        QLabel *tl;
        QLabel *Label1;
        QLabel *language;
        widgets::Memo *errors;
    };
    struct Services {
        // The program's own input layout follows the switch.
        widgets::KeyRouter *keys;
        // Shows the Options page on its Errors sub-page, without change events.
        std::function<void()> showErrorsPage;
        // Executed after every clock tick (the command `alarm`).
        std::function<void()> alarm;
    };

    StatusLine(const Widgets &widgets, Services services, QObject *parent);

    // Appends one line to the error log; the log's change raises the notice.
    void appendError(const QString &line);
    // The normal status text, as the reload leaves it.
    void showNormal();

    void Timer1Timer();
    void UpdateClock();
    void chLClick();
    void errorsChange();
    void languageClick();

    QTimer *Timer1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setStatusText(const QString &text);

    Widgets m_ui;
    Services m_services;
    // The platform said the window is not on the screen (unmapped).
    bool m_unexposed = false;
};

} // namespace app
