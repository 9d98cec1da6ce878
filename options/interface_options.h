#pragma once
// The switches of the interface settings (`llllll`, "Разное"): `cb_1` takes the window's
// button off the task bar and puts it back, `cb_2` stays disabled, and `cb_3` has no
// handler: the reload reads it for its date stamp.

#include <QObject>
#include <functional>

class QCheckBox;

namespace options {

class InterfaceOptions : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QCheckBox *cb_1;
        QCheckBox *cb_2;
    };
    struct Services {
        // Leaves the main window's button out of the task bar (true) or shows it (false).
        std::function<void(bool)> setSkipTaskbar;
    };

    InterfaceOptions(const Widgets &widgets, Services services, QObject *parent);

    // Runs whenever `cb_1` changes its state: checked hides the task-bar button,
    // unchecked shows it again.
    void cb_1Click();

private:
    Widgets m_ui;
    Services m_services;
};

} // namespace options
