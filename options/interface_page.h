#pragma once
// The interface settings (interface_page.ui): the scroll-bar modes `RadioButton1`..
// `RadioButton4` of the three text memos the window names with setScrollTargets(); the
// switches of "Разное": `cb_1` takes the window's button off the task bar and puts it
// back, `cb_2` stays disabled, and `cb_3` asks for the date stamp in the reload.
// The form waits for the page's first show; the reload runs
// before it, so the page keeps the checked mode itself until the form holds it.

#include "widgets/page.h"

#include <QList>
#include <functional>
#include <memory>

namespace Ui {
class InterfacePage;
}
namespace widgets {
enum class ScrollBars;
} // namespace widgets

namespace options {

class InterfacePage : public widgets::FormPage<Ui::InterfacePage> {
    Q_OBJECT
public:
    explicit InterfacePage(QWidget *parent = nullptr);
    ~InterfacePage() override;

    // Where the modes go: the notepad's, the links' and the clipboard's memos (a page whose
    // form waits keeps the mode until it makes its memo).
    using ScrollTarget = std::function<void(widgets::ScrollBars)>;
    void setScrollTargets(QList<ScrollTarget> targets) { m_targets = std::move(targets); }
    // Leaves the main window's button out of the task bar (true) or shows it (false).
    void setTaskbarSwitch(std::function<void(bool)> setSkipTaskbar) { m_setSkipTaskbar = std::move(setSkipTaskbar); }

    // The reload's step 1: both scroll bars (runs RadioButton4Click when it was not checked).
    void reload() override;
    // `cb_3`: the reload stamps the date and time into the notepad (unchecked while the
    // form is not made, as the form starts it).
    bool stampOnLoad() const;

    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    // Runs whenever `cb_1` changes its state: checked hides the task-bar button,
    // unchecked shows it again.
    void cb_1Click();

protected:
    void makeForm() override;

private:
    void setScrollBars(int mode);

    // The mode of the checked radio button; the form's own buttons say it once it is made.
    int m_checkedMode = 0;
    QList<ScrollTarget> m_targets;
    std::function<void(bool)> m_setSkipTaskbar;
};

} // namespace options
