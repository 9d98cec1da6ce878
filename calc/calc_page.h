#pragma once
// The calculator page: the keypad built from a table, its handlers, and the panel that
// can be dragged out of the page into a small window of its own. The registers live in
// calc::Calculator; the page only carries texts between them and the display.

#include "widgets/page.h"

#include <QPoint>
#include <QPointer>
#include <memory>
#include <vector>

class QLineEdit;
class QToolButton;

namespace Ui {
class CalcPage;
}

namespace calc {

class Calculator;

// The page (calc_page.ui) lies in the main window: the floating calculator belongs to the
// window, and a panel dropped on the window goes back to its page.
class CalcPage : public widgets::FormPage<Ui::CalcPage> {
    Q_OBJECT
public:
    explicit CalcPage(QWidget *parent = nullptr);
    ~CalcPage() override;

    Calculator &calculator() { return *m_calc; }

    // The page's entry step: the display takes the focus, unless the calculator can be
    // dragged out. Makes the form if need be, as every handler below does.
    void focusDisplay();
    // The reload's step 9: the registers back to zero.
    void reload() override;

    void SpeedButton_o1Click();
    void SpeedButton_o2Click();
    void SpeedButton_o3Click();
    void SpeedButton_o4Click();
    void SpeedButton_Click();
    void SpeedButton_m1Click();
    void SpeedButton_m2Click();
    void SpeedButton_m3Click();
    void SpeedButton_m4Click();
    void SpeedButton21Click();
    void SpeedButton22Click();
    void SpeedButton9Click();
    void SpeedButton10Click();
    void SpeedButton11Click();
    void SpeedButton12Click();
    void SpeedButton13Click();
    void SpeedButton14Click();
    void SpeedButton15Click();
    void SpeedButton16Click();
    void SpeedButton17Click();
    void SpeedButton18Click();
    void ff1Click();
    void ff2Click();
    void SpeedButton_rClick();
    void kalk_panelClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void makeForm() override;

private:
    void setupLook();
    // The display, the form made first.
    QLineEdit *display();
    void digitKey(int digit);
    void showMemory();
    bool panelDrag(QEvent *event);
    void dropPanel(const QPoint &globalPos);
    void dockPanel();

    std::unique_ptr<Calculator> m_calc;
    QPointer<QWidget> m_floatingCalc;
    std::vector<QToolButton *> m_keys;
    QPoint m_dragStart;
    bool m_dragging = false;
    // The panel itself took the left press (a key's press can reach it only as moves and a
    // release that the key passed on).
    bool m_panelPressed = false;
};

} // namespace calc
