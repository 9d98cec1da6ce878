#include "options/files_page.h"

#include "ui_files_page.h"

namespace options {

FilesPage::FilesPage(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::FilesPage>())
{
    m_ui->setupUi(this);
}

FilesPage::~FilesPage() = default;

QString FilesPage::noteFileName() const { return m_ui->note_safe_file_path->text(); }
QString FilesPage::linksFileName() const { return m_ui->links_safe_file_path->text(); }
QString FilesPage::orgFileName() const { return m_ui->org_safe_file_path->text(); }

} // namespace options
