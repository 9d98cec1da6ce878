#pragma once
// The About page (about_page.ui): the program's name, version and logo, the author's name
// and links, the logo export and the logo animation. The page owns the animation timer
// `Timer_JOKE` and the step `joke_step`. Its form and look wait for the page's first show
//; the timer and the step live in the page from the start.

#include "about/logo_animation.h"
#include "widgets/page.h"

#include <QByteArray>
#include <QIcon>
#include <memory>

class QColor;
class QLabel;
class QTimer;

namespace Ui {
class AboutPage;
}

namespace about {

class AboutPage : public widgets::FormPage<Ui::AboutPage> {
    Q_OBJECT
public:
    // Makes the timer; the form, its texts, its handlers and its look wait (ensureLook). A
    // click on `name` belongs to the help texts and is handed on (nameClicked); the page
    // handles only the mouse moving over it.
    explicit AboutPage(QWidget *parent = nullptr);
    ~AboutPage() override;

    // Starts the animation (a running one goes on untouched) and writes the icon to
    // "logo.ico" in the current directory; a failed write throws platform::Error.
    void LOGOClick();
    // Asks `logo_label` to blink while the animation runs.
    void logo_labelClick();
    // One step of the animation.
    void Timer_JOKETimer();
    // Open the author's web site and a mail to the author through the desktop.
    void Label_siteClick();
    void Label_mailClick();

    void Label_siteMouseMove();
    void Label_mailMouseMove();
    void Label_siteMouseLeave();
    void Label_mailMouseLeave();
    void TabSheet_ABOUTMouseMove();
    void Label1MouseMove();
    void logo_labelMouseMove();
    void LOGOMouseMove();

    // The reload's step 8: the step back to 1, also in the middle of an animation.
    void reload() override { joke_step = kFirstStep; }

    QTimer *timer() const { return Timer_JOKE; }
    // The animation's state as the widgets and the step hold it now (the form is made
    // first when the page has not been shown).
    JokeState jokeState() const;

    // The icon file exactly as "logo.ico" is written: five images of 16 to 72 pixels.
    static QByteArray logoIconFile();
    // The same images as an icon, for the window and the logo (from PNG copies: Qt 6
    // reads a 24-bit icon image without its transparency mask).
    static QIcon logoIcon();

signals:
    // A click on the author's name, which the window hands to the help page.
    void nameClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    // The form: its widgets, then what the program reads before the look is made (texts,
    // colours, cursors, the logo's size), then the handlers, then the look.
    void makeForm() override;

private:
    void applyJokeState(const JokeState &state);
    // Both link texts navy: `Label_site` first, then `Label_mail`.
    void linksNavy();
    // Colours one of the two link labels of the form.
    void colourLink(QLabel *Ui::AboutPage::*link, const QColor &colour);
    void setupState();
    void setupLook();

    QTimer *Timer_JOKE = nullptr;
    qint32 joke_step = kFirstStep;
};

} // namespace about
