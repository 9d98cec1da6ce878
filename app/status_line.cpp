#include "app/status_line.h"

#include "app/texts.h"
#include "platform/desktop.h"
#include "widgets/control_state.h"
#include "widgets/key_router.h"
#include "widgets/memo.h"

#include <QGuiApplication>
#include <QLabel>
#include <QTimer>

namespace app {

StatusLine::StatusLine(const Widgets &widgets, Services services, QObject *parent)
    : QObject(parent), m_ui(widgets), m_services(std::move(services))
{
    // The clock keeps its width unless the font on this desktop needs more for "00:00:00".
    m_ui.tl->setFixedWidth(qMax(42, m_ui.tl->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 4));
    // One handler serves the notice, the clock and the blank beside it.
    for (QLabel *label : {m_ui.chL, m_ui.tl, m_ui.Label1})
        widgets::onClick(label, this, &StatusLine::chLClick);
    widgets::onClick(m_ui.language, this, &StatusLine::languageClick);
    platform::connectGuarded(m_ui.errors, &widgets::Memo::changed, this, &StatusLine::errorsChange);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    platform::connectGuarded(Timer1, &QTimer::timeout, this, &StatusLine::Timer1Timer);
    Timer1->start();
}

void StatusLine::appendError(const QString &line)
{
    m_ui.errors->appendLine(line);
}

void StatusLine::showNormal()
{
    m_ui.chL->setText(kStatusNormal);
}

void StatusLine::errorsChange()
{
    m_ui.chL->setText(kStatusNotice);
}

void StatusLine::UpdateClock()
{
    m_ui.tl->setText(clockText(QTime::currentTime()));
}

void StatusLine::Timer1Timer()
{
    UpdateClock();
    m_services.alarm();
}

void StatusLine::chLClick()
{
    // Shift is read as it is now, at the click, not as the last key event left it.
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier)
        platform::desktop().shellOpen(QString());
    if (m_ui.chL->text() == kStatusNotice) {
        m_services.showErrorsPage();
        showNormal();
    }
}

void StatusLine::languageClick()
{
    // The caption names the layout a click leaves; the program's own input layout
    // follows it in every text box, whatever the desktop's layout is.
    if (m_ui.language->text() == QLatin1String("RU")) {
        m_ui.language->setText(QStringLiteral("EN"));
        m_services.keys->setInputLayout(platform::InputLayout::English);
    } else if (m_ui.language->text() == QLatin1String("EN")) {
        m_ui.language->setText(QStringLiteral("RU"));
        m_services.keys->setInputLayout(platform::InputLayout::Russian);
    }
}

} // namespace app
