#include "options/errors_page.h"

#include "ui_errors_page.h"
#include "widgets/look.h"
#include "widgets/memo.h"

namespace options {

ErrorsPage::ErrorsPage(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::ErrorsPage>())
{
    m_ui->setupUi(this);
    widgets::setBase(m_ui->errors, widgets::kSkyBlue);
    m_ui->errors->setFont(widgets::pixelFont(QStringLiteral("MS Sans Serif"), 11, true));
    widgets::centreLines(m_ui->errors);
    m_ui->errors->setScrollBars(widgets::ScrollBars::Vertical);
    connect(m_ui->errors, &widgets::Memo::changed, this, &ErrorsPage::changed);
}

ErrorsPage::~ErrorsPage() = default;

void ErrorsPage::appendError(const QString &line) { m_ui->errors->appendLine(line); }

} // namespace options
