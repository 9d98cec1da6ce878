#pragma once
// The errors sub-page (errors_page.ui): the error log `errors`, one line per error. Every
// change of the log is reported (changed), which raises the status line's notice.
// The form waits for the page's first show, while errors are
// logged from the start: the page keeps the lines logged before then and puts them into
// the log when it makes it; each is reported when it is logged.

#include "widgets/page.h"

#include <QStringList>

namespace Ui {
class ErrorsPage;
}

namespace options {

class ErrorsPage : public widgets::FormPage<Ui::ErrorsPage> {
    Q_OBJECT
public:
    explicit ErrorsPage(QWidget *parent = nullptr);
    ~ErrorsPage() override;

    // Appends one line to the log (kept for the log while the form is not made); one change.
    void appendError(const QString &line);

signals:
    void changed();

protected:
    // The form and the log's font, which lays its lines out again in a font engine of its
    // own.
    void makeForm() override;

private:
    // The lines logged before the form was made, oldest first.
    QStringList m_pendingLines;
};

} // namespace options
