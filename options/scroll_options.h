#pragma once
// The scroll-bar modes of the three text memos `note`, `links` and `bufer`, chosen with
// the radio buttons `RadioButton1`..`RadioButton4` of the interface settings.

#include <QObject>

class QRadioButton;

namespace widgets {
class Memo;
}

namespace options {

class ScrollOptions : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4;
        widgets::Memo *note;
        widgets::Memo *links;
        widgets::Memo *bufer;
    };

    ScrollOptions(const Widgets &widgets, QObject *parent);

    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();

private:
    void setScrollBars(int mode);

    Widgets m_ui;
};

} // namespace options
