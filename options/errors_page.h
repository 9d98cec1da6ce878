#pragma once
// The errors sub-page (errors_page.ui): the error log `errors`, one line per error. Every
// change of the log is reported (changed), which raises the status line's notice.
// The form waits for the page's first show (widgets::DeferredLook), while errors are
// logged from the start: the page keeps the lines logged before then and puts them into
// the log when it makes it; each is reported when it is logged.

#include "widgets/page_services.h"

#include <QStringList>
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

    // Appends one line to the log (kept for the log while the form is not made); one change.
    void appendError(const QString &line);
    // The page's form and the log's font, made at the page's first show or now
    // (widgets::DeferredLook).
    void ensureLook();

signals:
    void changed();

private:
    void makeForm();

    std::unique_ptr<Ui::ErrorsPage> m_ui;
    widgets::PageServices m_services;
    widgets::DeferredLook *m_look = nullptr;
    // The lines logged before the form was made, oldest first.
    QStringList m_pendingLines;
};

} // namespace options
