// Links, help texts and the organizer memo: each saves itself on every change.

#include "app/mainf.h"

#include "pages/help_banner.h"
#include "platform/line_file.h"
#include "widgets/memo.h"
#include "ui_mainf.h"

void Tmainf::setupTextPages()
{
    ui->memo_help->setPlainText(pages::helpBanner());
    ui->memo_help->setScrollBars(widgets::ScrollBars::None);
    ui->memo_help->setLineWrapMode(QPlainTextEdit::NoWrap);
    ui->HELP->setScrollBars(widgets::ScrollBars::None);
    connectGuarded(ui->links, &widgets::Memo::changed, &Tmainf::linksChange);
    connectGuarded(ui->memo_help, &widgets::Memo::changed, &Tmainf::memo_helpChange);
    connectGuarded(ui->HELP, &widgets::Memo::changed, &Tmainf::HELPChange);
    connectGuarded(ui->Memo1, &widgets::Memo::changed, &Tmainf::Memo1Change);
    ui->name->installEventFilter(this);
}

void Tmainf::saveText(widgets::Memo *memo, const QString &fileName, const QString &errorLine)
{
    if (!visibleFlag())
        return;
    QString error;
    if (!platform::saveFile(fileName, memo->encodedText(), &error))
        appendError(errorLine);
}

void Tmainf::linksChange()
{
    // The name is read afresh at every save and used as typed.
    saveText(ui->links, ui->links_safe_file_path->text(), QStringLiteral("Ошибка в записи файла links"));
}

void Tmainf::memo_helpChange()
{
    saveText(ui->memo_help, QStringLiteral("LOGO HELP.hlp"),
             QStringLiteral("Ошибка в записи файла \"LOGO HELP.HLP\""));
}

void Tmainf::HELPChange()
{
    saveText(ui->HELP, QStringLiteral("HELP.hlp"), QStringLiteral("Ошибка в записи файла \"HELP\""));
}

void Tmainf::Memo1Change()
{
    const QString name = ui->org_safe_file_path->text();
    saveText(ui->Memo1, name, QStringLiteral("Ошибка в записи файла \"") + name + QLatin1Char('"'));
}

void Tmainf::nameClick()
{
    ui->HELP->setReadOnly(false);
    ui->memo_help->setReadOnly(false);
}
