#pragma once
// The files sub-page (files_page.ui): the names of the start-up note
// `note_safe_file_path`, the links file `links_safe_file_path` and the organizer file
// `org_safe_file_path`, as typed; the pages that use them ask for them at each use.
// The form waits for the page's first show, while the reload and
// the pages ask for the names from the start: the names the program starts with are the
// page's own (kNoteFile...), answered until the form is made and then put into its line
// edits, which hold the names from then on.

#include "widgets/page.h"

#include <QString>
#include <memory>

namespace Ui {
class FilesPage;
}

namespace options {

class FilesPage : public widgets::FormPage<Ui::FilesPage> {
    Q_OBJECT
public:
    // The names the program starts with.
    static const QString kNoteFile;
    static const QString kLinksFile;
    static const QString kOrgFile;

    explicit FilesPage(QWidget *parent = nullptr);
    ~FilesPage() override;

    QString noteFileName() const;
    QString linksFileName() const;
    QString orgFileName() const;

protected:
    void makeForm() override;

private:
};

} // namespace options
