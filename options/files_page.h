#pragma once
// The files sub-page (files_page.ui): the names of the start-up note
// `note_safe_file_path`, the links file `links_safe_file_path` and the organizer file
// `org_safe_file_path`, as typed; the pages that use them ask for them at each use.
// The form waits for the page's first show (widgets::DeferredLook), while the reload and
// the pages ask for the names from the start: the names the program starts with are the
// page's own (kNoteFile...), answered until the form is made and then put into its line
// edits, which hold the names from then on.

#include "widgets/page_services.h"

#include <QString>
#include <QWidget>
#include <memory>

namespace Ui {
class FilesPage;
}
namespace widgets {
class DeferredLook;
}

namespace options {

class FilesPage : public QWidget {
    Q_OBJECT
public:
    // The names the program starts with.
    static const QString kNoteFile;
    static const QString kLinksFile;
    static const QString kOrgFile;

    explicit FilesPage(QWidget *parent = nullptr);
    ~FilesPage() override;

    // Makes the page's form now, if its first show has not made it yet (widgets::DeferredLook).
    void ensureLook();
    void setServices(widgets::PageServices services) { m_services = std::move(services); }

    QString noteFileName() const;
    QString linksFileName() const;
    QString orgFileName() const;

private:
    void makeForm();

    std::unique_ptr<Ui::FilesPage> m_ui;
    widgets::DeferredLook *m_look = nullptr;
    widgets::PageServices m_services;
};

} // namespace options
