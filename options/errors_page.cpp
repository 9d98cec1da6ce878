#include "options/errors_page.h"

#include "options/memo_look.h"
#include "ui_errors_page.h"
#include "widgets/look.h"
#include "widgets/memo.h"

namespace options {

ErrorsPage::ErrorsPage(QWidget *parent) : FormPage(parent) {}

ErrorsPage::~ErrorsPage() = default;

void ErrorsPage::makeForm()
{
    setupForm();
    setListMemoLook(m_ui->errors);
    // The lines logged so far were reported when they were logged: they go in before the
    // log's changes are passed on, so the notice is not raised a second time.
    for (const QString &line : std::as_const(m_pendingLines))
        m_ui->errors->appendLine(line);
    m_pendingLines.clear();
    connect(m_ui->errors, &widgets::Memo::changed, this, &ErrorsPage::changed);
}

void ErrorsPage::appendError(const QString &line)
{
    if (m_ui) {
        m_ui->errors->appendLine(line);
        return;
    }
    m_pendingLines.append(line);
    // As the log's own change would.
    emit changed();
}

} // namespace options
