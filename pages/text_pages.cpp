/*
 * Connects the four self-saving memos to their handlers, each run under guarded(). Each handler
 * picks a file name and an error line and passes them to saveText, which writes the memo's encoded
 * text only while the window is visible. When a write fails, saveText appends that error line to
 * the log. The constructor also fills the banner memo and fixes its scroll and wrap settings, and
 * a click on the name label makes both help memos editable.
 */
#include "pages/text_pages.h"

#include "pages/help_banner.h"
#include "platform/line_file.h"
#include "widgets/control_state.h"
#include "widgets/memo.h"

#include <QLabel>
#include <QLineEdit>

namespace pages {

TextPages::TextPages(const Widgets &widgets, Services services, QObject *parent)
    : QObject(parent), m_ui(widgets), m_services(std::move(services))
{
    // The banner is set before the change handlers below are connected, so filling it does not run
    // memo_helpChange.
    m_ui.memo_help->setPlainText(helpBanner());
    m_ui.memo_help->setScrollBars(widgets::ScrollBars::None);
    m_ui.memo_help->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_ui.HELP->setScrollBars(widgets::ScrollBars::None);
    platform::connectGuarded(m_ui.links, &widgets::Memo::changed, this, &TextPages::linksChange);
    platform::connectGuarded(m_ui.memo_help, &widgets::Memo::changed, this, &TextPages::memo_helpChange);
    platform::connectGuarded(m_ui.HELP, &widgets::Memo::changed, this, &TextPages::HELPChange);
    platform::connectGuarded(m_ui.Memo1, &widgets::Memo::changed, this, &TextPages::Memo1Change);
    widgets::onClick(m_ui.name, this, &TextPages::nameClick);
}

void TextPages::saveText(widgets::Memo *memo, const QString &fileName, const QString &errorLine)
{
    // While the window is not visible, no change is written and the file on disk stays as it was.
    if (!m_services.visible())
        return;
    QString error;
    // The error text saveFile fills in is not shown; the log gets only the fixed line the caller
    // built.
    if (!platform::saveFile(fileName, memo->encodedText(), &error))
        m_services.appendError(errorLine);
}

void TextPages::linksChange()
{
    // The name is read afresh at every save and used as typed.
    saveText(m_ui.links, m_ui.links_safe_file_path->text(), QStringLiteral("Ошибка в записи файла links"));
}

void TextPages::memo_helpChange()
{
    saveText(m_ui.memo_help, QStringLiteral("LOGO HELP.hlp"),
             QStringLiteral("Ошибка в записи файла \"LOGO HELP.HLP\""));
}

void TextPages::HELPChange()
{
    saveText(m_ui.HELP, QStringLiteral("HELP.hlp"), QStringLiteral("Ошибка в записи файла \"HELP\""));
}

void TextPages::Memo1Change()
{
    const QString name = m_ui.org_safe_file_path->text();
    saveText(m_ui.Memo1, name, QStringLiteral("Ошибка в записи файла \"") + name + QLatin1Char('"'));
}

void TextPages::nameClick()
{
    m_ui.HELP->setReadOnly(false);
    m_ui.memo_help->setReadOnly(false);
}

} // namespace pages
