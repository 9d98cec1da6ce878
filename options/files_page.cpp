#include "options/files_page.h"

#include "ui_files_page.h"

namespace options {

const QString FilesPage::kNoteFile = QStringLiteral("NOTE.mvk");
const QString FilesPage::kLinksFile = QStringLiteral("LINKS.mvk");
const QString FilesPage::kOrgFile = QStringLiteral("ORG.mvk");

FilesPage::FilesPage(QWidget *parent) : FormPage(parent) {}

FilesPage::~FilesPage() = default;

void FilesPage::makeForm()
{
    setupForm();
    m_ui->note_safe_file_path->setText(kNoteFile);
    m_ui->links_safe_file_path->setText(kLinksFile);
    m_ui->org_safe_file_path->setText(kOrgFile);
}

// Nothing can change a name before the form is made: the user types them into it.
QString FilesPage::noteFileName() const { return m_ui ? m_ui->note_safe_file_path->text() : kNoteFile; }
QString FilesPage::linksFileName() const { return m_ui ? m_ui->links_safe_file_path->text() : kLinksFile; }
QString FilesPage::orgFileName() const { return m_ui ? m_ui->org_safe_file_path->text() : kOrgFile; }

} // namespace options
