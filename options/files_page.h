#pragma once
// The files sub-page (files_page.ui): the names of the start-up note
// `note_safe_file_path`, the links file `links_safe_file_path` and the organizer file
// `org_safe_file_path`, as typed; the pages that use them ask for them at each use.

#include "widgets/page_services.h"

#include <QWidget>
#include <memory>

namespace Ui {
class FilesPage;
}

namespace options {

class FilesPage : public QWidget {
    Q_OBJECT
public:
    explicit FilesPage(QWidget *parent = nullptr);
    ~FilesPage() override;

    void setServices(widgets::PageServices services) { m_services = std::move(services); }

    QString noteFileName() const;
    QString linksFileName() const;
    QString orgFileName() const;

private:
    std::unique_ptr<Ui::FilesPage> m_ui;
    widgets::PageServices m_services;
};

} // namespace options
