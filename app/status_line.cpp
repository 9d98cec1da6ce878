// The status line: error notice, clock and keyboard layout switch; the error log.

#include "app/mainf.h"

#include "app/texts.h"
#include "platform/desktop.h"
#include "widgets/key_router.h"
#include "widgets/memo.h"
#include "ui_mainf.h"

#include <QAction>
#include <QGuiApplication>
#include <QTimer>

void Tmainf::setupStatusLine()
{
    // The clock keeps its width unless the font on this desktop needs more for "00:00:00".
    ui->tl->setFixedWidth(qMax(42, ui->tl->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 4));
    for (QWidget *label : {ui->chL, ui->tl, ui->Label1, ui->language})
        label->installEventFilter(this);
    connectGuarded(ui->errors, &widgets::Memo::changed, &Tmainf::errorsChange);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connectGuarded(Timer1, &QTimer::timeout, &Tmainf::Timer1Timer);
    Timer1->start();
}

void Tmainf::appendError(const QString &line)
{
    ui->errors->appendLine(line);
}

void Tmainf::errorsChange()
{
    ui->chL->setText(app::kStatusNotice);
}

void Tmainf::UpdateClock()
{
    ui->tl->setText(app::clockText(QTime::currentTime()));
}

void Tmainf::Timer1Timer()
{
    UpdateClock();
    command(QStringLiteral("alarm"))->trigger();
}

void Tmainf::chLClick()
{
    // Shift is read as it is now, at the click, not as the last key event left it.
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier)
        platform::desktop().shellOpen(QString());
    if (ui->chL->text() == app::kStatusNotice) {
        selectPage(ui->all_PageControl, ui->TabSheet_OPTION);
        selectPage(ui->PageControl1, ui->TabSheet2);
        ui->chL->setText(app::kStatusNormal);
    }
}

void Tmainf::languageClick()
{
    // The caption names the layout a click leaves; the program's own input layout
    // follows it in every text box, whatever the desktop's layout is.
    if (ui->language->text() == QLatin1String("RU")) {
        ui->language->setText(QStringLiteral("EN"));
        m_keys->setInputLayout(platform::InputLayout::English);
    } else if (ui->language->text() == QLatin1String("EN")) {
        ui->language->setText(QStringLiteral("RU"));
        m_keys->setInputLayout(platform::InputLayout::Russian);
    }
}
