#pragma once
// The errors sub-page (errors_page.ui): the error log `errors`, one line per error. Every
// change of the log is reported (changed), which raises the status line's notice.

#include "widgets/page_services.h"

#include <QWidget>
#include <memory>

namespace Ui {
class ErrorsPage;
}
namespace widgets {
class DeferredLook;
}

namespace options {

class ErrorsPage : public QWidget {
    Q_OBJECT
public:
    explicit ErrorsPage(QWidget *parent = nullptr);
    ~ErrorsPage() override;

    void setServices(widgets::PageServices services) { m_services = std::move(services); }

    // Appends one line to the log.
    void appendError(const QString &line);
    // The log's font, made at the page's first show or now (widgets::DeferredLook).
    void ensureLook();

signals:
    void changed();

private:
    std::unique_ptr<Ui::ErrorsPage> m_ui;
    widgets::PageServices m_services;
    widgets::DeferredLook *m_look = nullptr;
};

} // namespace options
