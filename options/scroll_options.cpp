// Scroll-bar modes of the three text memos.

#include "app/mainf.h"

#include "widgets/memo.h"
#include "ui_mainf.h"

#include <QRadioButton>

void Tmainf::setupOptions()
{
    // A radio handler runs when its button becomes checked, by the user or the program.
    const std::pair<QRadioButton *, void (Tmainf::*)()> radios[] = {
        {ui->RadioButton1, &Tmainf::RadioButton1Click},
        {ui->RadioButton2, &Tmainf::RadioButton2Click},
        {ui->RadioButton3, &Tmainf::RadioButton3Click},
        {ui->RadioButton4, &Tmainf::RadioButton4Click},
    };
    for (const auto &[button, handler] : radios) {
        connect(button, &QRadioButton::toggled, this, [this, handler = handler](bool checked) {
            if (checked)
                platform::guarded([&] { (this->*handler)(); });
        });
    }
}

void Tmainf::setScrollBars(int mode)
{
    // New bars do not change the text: no save and no clipboard copy follows.
    for (widgets::Memo *memo : {ui->note, ui->links, ui->bufer})
        memo->setScrollBars(static_cast<widgets::ScrollBars>(mode));
}

void Tmainf::RadioButton1Click() { setScrollBars(int(widgets::ScrollBars::None)); }
void Tmainf::RadioButton2Click() { setScrollBars(int(widgets::ScrollBars::Vertical)); }
void Tmainf::RadioButton3Click() { setScrollBars(int(widgets::ScrollBars::Horizontal)); }
void Tmainf::RadioButton4Click() { setScrollBars(int(widgets::ScrollBars::Both)); }
