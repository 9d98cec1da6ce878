#include "options/errors_page.h"

#include "ui_errors_page.h"
#include "widgets/deferred_look.h"
#include "widgets/look.h"
#include "widgets/memo.h"

namespace options {

ErrorsPage::ErrorsPage(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::ErrorsPage>())
{
    m_ui->setupUi(this);
    widgets::setBase(m_ui->errors, widgets::kSkyBlue);
    // The log's font lays its lines out again in a font engine of its own: it waits for the
    // page's first show, as the other looks do.
    m_look = new widgets::DeferredLook(
        this, [this] { m_ui->errors->setFont(widgets::pixelFont(QStringLiteral("MS Sans Serif"), 11, true)); });
    widgets::centreLines(m_ui->errors);
    m_ui->errors->setScrollBars(widgets::ScrollBars::Vertical);
    connect(m_ui->errors, &widgets::Memo::changed, this, &ErrorsPage::changed);
}

ErrorsPage::~ErrorsPage() = default;

void ErrorsPage::ensureLook() { m_look->ensure(); }

void ErrorsPage::appendError(const QString &line) { m_ui->errors->appendLine(line); }

} // namespace options
