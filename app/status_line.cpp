#include "app/status_line.h"

#include "app/texts.h"
#include "platform/desktop.h"
#include "ui_status_line.h"
#include "widgets/control_state.h"
#include "widgets/elided_label.h"
#include "widgets/look.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QWindow>

namespace app {

namespace {

// The height inside the status line's frame: the line's own height is fixed.
int partHeight(const QWidget *part)
{
    const auto *line = qobject_cast<const QFrame *>(part->parentWidget());
    if (!line || line->maximumHeight() >= QWIDGETSIZE_MAX)
        return part->sizeHint().height();
    return qMax(1, line->maximumHeight() - 2 * line->frameWidth());
}

} // namespace

StatusLine::StatusLine(QWidget *parent) : QFrame(parent), m_ui(std::make_unique<Ui::StatusLine>())
{
    m_ui->setupUi(this);
    QPalette language = m_ui->language->palette();
    language.setColor(QPalette::Window, widgets::kNavy);
    language.setColor(QPalette::WindowText, Qt::white);
    m_ui->language->setPalette(language);
    m_ui->language->setAutoFillBackground(true);
    // The caption is bold as the desktop once made its raster fonts bold: the regular
    // letters drawn twice, one pixel apart (paintLanguage). A bold font of its own would load
    // a second font face for the first frame, which costs the start more than the
    // rest of the line together.
    m_ui->language->installEventFilter(this);

    // Every part but the status text has a fixed size: the clock's tick then changes a
    // label without laying out the line again, and no text ever moves a neighbour. The
    // clock keeps its width unless the font on this desktop needs more for "00:00:00".
    const int height = partHeight(m_ui->tl);
    m_ui->tl->setFixedSize(qMax(42, m_ui->tl->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 4), height);
    m_ui->Label1->setFixedSize(15, height);
    m_ui->language->setFixedSize(19, height);
    // The clock is repainted every second: it fills its own background, so that the
    // repaint does not draw the status line and the window behind it too.
    m_ui->tl->setAutoFillBackground(true);
    // The status text takes what is left of the line; a longer text is cut inside it.
    widgets::elideLabel(m_ui->chL);
    m_ui->chL->setFixedHeight(height);
    setStatusText(m_ui->chL->text());
    // A form keeps no caption made of blanks alone.
    m_ui->Label1->setText(QStringLiteral("     "));
    // While the window is minimised, hidden or unmapped the clock goes on keeping the time,
    // but draws nothing; shown again, it is drawn once with the time of that moment.
    m_ui->tl->window()->installEventFilter(this);
    // One handler serves the notice, the clock and the blank beside it.
    for (QLabel *label : {m_ui->chL, m_ui->tl, m_ui->Label1})
        widgets::onClick(label, this, &StatusLine::chLClick);
    widgets::onClick(m_ui->language, this, &StatusLine::languageClick);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    platform::connectGuarded(Timer1, &QTimer::timeout, this, &StatusLine::Timer1Timer);
    Timer1->start();
}

StatusLine::~StatusLine() = default;

void StatusLine::paintLanguage()
{
    QLabel *label = m_ui->language;
    QPainter painter(label);
    painter.setFont(label->font());
    painter.setPen(label->palette().color(QPalette::WindowText));
    const int flags = int(label->alignment());
    // The second copy one pixel to the left keeps the right-aligned caption inside its box.
    painter.drawText(label->contentsRect().translated(-1, 0), flags, label->text());
    painter.drawText(label->contentsRect(), flags, label->text());
}

bool StatusLine::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->language) {
        if (event->type() != QEvent::Paint)
            return false;
        paintLanguage();
        return true;
    }
    QWidget *window = m_ui->tl->window();
    switch (event->type()) {
    case QEvent::Show:
        // The platform window exists from the first showing on. A window that the window
        // manager unmaps (another desktop, some ways of minimising) is told only there.
        if (watched == window && window->windowHandle())
            window->windowHandle()->installEventFilter(this);
        break;
    case QEvent::Expose:
        if (auto *handle = qobject_cast<QWindow *>(watched))
            m_unexposed = !handle->isExposed();
        break;
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        break;
    default:
        return false;
    }
    m_ui->tl->setUpdatesEnabled(window->isVisible() && !window->isMinimized() && !m_unexposed);
    return false;
}

void StatusLine::reload() { setStatusText(kStatusNormal); }

void StatusLine::errorsChange() { setStatusText(kStatusNotice); }

void StatusLine::showMessage(const QString &text)
{
    if (m_ui->chL->text() != kStatusNotice)
        setStatusText(text);
}

void StatusLine::setStatusText(const QString &text)
{
    // The whole text is also what the tool tip shows and what a screen reader reads, also
    // when the line is too narrow for it.
    m_ui->chL->setText(text);
    m_ui->chL->setToolTip(text);
    m_ui->chL->setAccessibleName(text);
}

void StatusLine::Timer1Timer()
{
    // One reading of the local time serves the whole tick: the clock, then the alarms.
    m_tickTime = m_now();
    m_ui->tl->setText(clockText(m_tickTime.time()));
    m_services.command(QStringLiteral("alarm"));
    m_tickTime = QDateTime();
}

QDateTime StatusLine::now() const { return m_tickTime.isValid() ? m_tickTime : m_now(); }

void StatusLine::chLClick()
{
    // Shift is read as it is now, at the click, not as the last key event left it.
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier)
        platform::desktop().shellOpen(QString());
    if (m_ui->chL->text() == kStatusNotice) {
        emit errorsRequested();
        reload();
    }
}

void StatusLine::languageClick()
{
    // The caption names the layout a click leaves; the program's own input layout
    // follows it in every text box, whatever the desktop's layout is.
    if (m_ui->language->text() == QLatin1String("RU")) {
        m_ui->language->setText(QStringLiteral("EN"));
        emit layoutChosen(text::InputLayout::English);
    } else if (m_ui->language->text() == QLatin1String("EN")) {
        m_ui->language->setText(QStringLiteral("RU"));
        emit layoutChosen(text::InputLayout::Russian);
    }
}

} // namespace app
