#include "alarms/ringing_window.h"

#include "widgets/accessible_role.h"
#include "widgets/look.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace alarms {

RingingWindow::RingingWindow(const QStringList &lines, QWidget *typingWindow)
    // A window of its own, not a transient of the main window: it shows on the current
    // workspace and while the main window is minimised. It refuses the focus, and is shown
    // without activation (the window manager is told not to focus it), so the keys the user
    // is typing go on where they went; a click inside it lets it take the focus.
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                           | Qt::WindowDoesNotAcceptFocus),
      m_typingWindow(typingWindow)
{
    // An alert to screen readers, announced when it is shown (showEvent), though it takes
    // no focus: a plain widget would be a nameless part of some window to them.
    widgets::setAccessibleRole(this, QAccessible::AlertMessage);
    setObjectName(QStringLiteral("alarmWindow"));
    setWindowTitle(QStringLiteral("Будильник"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // An open ring must not keep the program running once the main window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    m_lines = new QLabel(lines.join(u'\n'), this);
    m_lines->setObjectName(QStringLiteral("alarmTime"));
    m_lines->setAlignment(Qt::AlignCenter);
    m_lines->setFont(widgets::pixelFont(QStringLiteral("MS Sans Serif"), lines.size() > 1 ? 16 : 24, true));

    // No default button, and OK takes no focus until the user has activated the window:
    // Enter or a blank typed while this window somehow has the keyboard does not close it
    // unseen. Once activated, OK takes Space, and Enter while it has the focus.
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("alarmOk"));
    m_ok->setAutoDefault(false);
    m_ok->setDefault(false);
    m_ok->setFocusPolicy(Qt::NoFocus);
    connect(m_ok, &QPushButton::clicked, this, &QWidget::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lines);
    layout->addWidget(m_ok, 0, Qt::AlignHCenter);
    setMinimumWidth(200);
}

bool RingingWindow::event(QEvent *event)
{
    // A platform that activates the window all the same (one that ignores the hints):
    // the keyboard goes back to the window the user was typing in.
    if (event->type() == QEvent::WindowActivate && !acceptsFocus() && m_typingWindow && m_typingWindow->isVisible()) {
        QTimer::singleShot(0, m_typingWindow, [window = m_typingWindow] {
            if (window)
                window->activateWindow();
        });
    }
    return QWidget::event(event);
}

void RingingWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        widgets::announceAlert(this);
}

bool RingingWindow::acceptsFocus() const { return !windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus); }

void RingingWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Escape:
            close();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (acceptsFocus() && m_ok->hasFocus()) {
                m_ok->click();
                return;
            }
            break;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

void RingingWindow::mousePressEvent(QMouseEvent *event)
{
    takeFocusFromUser();
    QWidget::mousePressEvent(event);
}

void RingingWindow::takeFocusFromUser()
{
    if (acceptsFocus())
        return;
    // Changed in place: QWidget::setWindowFlags would hide and re-create the window.
    const Qt::WindowFlags flags = windowFlags() & ~Qt::WindowDoesNotAcceptFocus;
    overrideWindowFlags(flags);
    if (QWindow *window = windowHandle())
        window->setFlags(flags);
    m_ok->setFocusPolicy(Qt::StrongFocus);
    activateWindow();
    m_ok->setFocus(Qt::MouseFocusReason);
}

} // namespace alarms
