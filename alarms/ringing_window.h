#pragma once
// The small window of a ring: the entries that came due at one clock tick and an OK
// button. It never takes the keyboard: the user may be typing elsewhere when it appears.
// Screen readers know it as an alert and are told when it is shown.

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;

namespace alarms {

class RingingWindow : public QWidget {
    Q_OBJECT
public:
    // A top-level window titled "Будильник" listing `lines`; deletes itself when closed.
    // `typingWindow` (may be null) gets the keyboard back should the platform activate
    // this window on its own.
    explicit RingingWindow(const QStringList &lines, QWidget *typingWindow = nullptr);

    QPushButton *okButton() const { return m_ok; }
    // Whether the user has activated it (a click inside it): until then it refuses focus.
    bool acceptsFocus() const;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void takeFocusFromUser();

    QPointer<QWidget> m_typingWindow;
    QLabel *m_lines = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace alarms
