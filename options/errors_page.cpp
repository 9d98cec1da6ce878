#include "options/errors_page.h"

#include "ui_errors_page.h"
#include "widgets/deferred_look.h"
#include "widgets/look.h"
#include "widgets/memo.h"

namespace options {

ErrorsPage::ErrorsPage(QWidget *parent) : QWidget(parent)
{
    // The log's font lays its lines out again in a font engine of its own: it waits with
    // the form.
    m_look = new widgets::DeferredLook(this, [this] {
        makeForm();
        m_ui->errors->setFont(widgets::pixelFont(QStringLiteral("MS Sans Serif"), 11, true));
    });
}

ErrorsPage::~ErrorsPage() = default;

void ErrorsPage::ensureLook() { m_look->ensure(); }

void ErrorsPage::makeForm()
{
    m_ui = std::make_unique<Ui::ErrorsPage>();
    m_ui->setupUi(this);
    widgets::setBase(m_ui->errors, widgets::kSkyBlue);
    widgets::centreLines(m_ui->errors);
    m_ui->errors->setScrollBars(widgets::ScrollBars::Vertical);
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
