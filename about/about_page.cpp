#include "about/about_page.h"

#include "about/author.h"
#include "platform/desktop.h"
#include "platform/error.h"
#include "ui_about_page.h"
#include "widgets/control_state.h"
#include "widgets/look.h"
#include "widgets/page_file.h"

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace about {
namespace {

using widgets::kNavy;
using widgets::pixelFont;
using widgets::setTextColour;
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);
const QString kIconResource = QStringLiteral(":/about/logo.ico");
const int kJokeInterval = 35;

QColor textColour(const QLabel *label) { return label->palette().color(QPalette::WindowText); }

// The label's caption must be seen whole: a caption wider than its place in the layout
// widens the label about its centre. (The page may not be laid out yet, so its width is no
// bound here; the author texts are build settings of a sensible length.)
void fitCaption(QLabel *label)
{
    const int wanted = label->sizeHint().width();
    if (wanted <= label->width())
        return;
    const int centre = label->x() + label->width() / 2;
    label->setGeometry(qMax(0, centre - wanted / 2), label->y(), wanted, label->height());
}

} // namespace

AboutPage::AboutPage(QWidget *parent) : FormPage(parent)
{
    Timer_JOKE = new QTimer(this);
    Timer_JOKE->setObjectName(QStringLiteral("Timer_JOKE"));
    Timer_JOKE->setInterval(kJokeInterval);
    platform::connectGuarded(Timer_JOKE, &QTimer::timeout, this, &AboutPage::Timer_JOKETimer);
}

void AboutPage::makeForm()
{
    setupForm();
    setTag(m_ui->LOGO, 0);
    setTag(m_ui->logo_label, 0);
    setupState();

    // Moves without a button reach only widgets that track the mouse. The version label
    // and the two frames do not: the mouse over them changes nothing.
    for (QWidget *widget : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_ui->LOGO),
                            static_cast<QWidget *>(m_ui->logo_label), static_cast<QWidget *>(m_ui->name),
                            static_cast<QWidget *>(m_ui->Label_site), static_cast<QWidget *>(m_ui->Label_mail)}) {
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
    }
    widgets::onClick(m_ui->LOGO, this, &AboutPage::LOGOClick);
    widgets::onClick(m_ui->logo_label, this, &AboutPage::logo_labelClick);
    widgets::onClick(m_ui->Label_site, this, &AboutPage::Label_siteClick);
    widgets::onClick(m_ui->Label_mail, this, &AboutPage::Label_mailClick);
    widgets::onClick(m_ui->name, this, &AboutPage::nameClicked);
    setupLook();
}

AboutPage::~AboutPage() = default;

void AboutPage::setupState()
{
    setTextColour(m_ui->logo_label, kBlack);
    m_ui->name->setText(authorName());
    m_ui->Label_site->setText(siteCaption(authorSite()));
    m_ui->Label_mail->setText(mailCaption(authorMail()));
    for (QLabel *link : {m_ui->Label_site, m_ui->Label_mail}) {
        setTextColour(link, kNavy);
        link->setCursor(Qt::PointingHandCursor);
    }
    m_ui->LOGO->resize(32, 32);
    m_ui->LOGO->setCursor(Qt::WhatsThisCursor);
}

void AboutPage::setupLook()
{
    const QString sans = QStringLiteral("MS Sans Serif");
    m_ui->version->setFont(pixelFont(sans, 11, false));
    m_ui->logo_label->setFont(pixelFont(QStringLiteral("Palatino Linotype"), 24, true));
    m_ui->name->setFont(pixelFont(sans, 19, true));
    for (QLabel *link : {m_ui->Label_site, m_ui->Label_mail})
        link->setFont(pixelFont(QStringLiteral("Verdana"), 13, true));
    for (QLabel *label : {m_ui->logo_label, m_ui->name, m_ui->Label_site, m_ui->Label_mail})
        fitCaption(label);
    m_ui->LOGO->setPixmap(logoIcon().pixmap(QSize(32, 32)));
}

QByteArray AboutPage::logoIconFile()
{
    static const QByteArray bytes = [] {
        QFile file(kIconResource);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return bytes;
}

QIcon AboutPage::logoIcon()
{
    // One icon for every caller: each image is decoded once, when a size is first asked
    // for, and the window and the logo share the decoded images.
    static const QIcon icon = [] {
        QIcon images;
        for (int size : {MIRVAK_ICON_SIZES})
            images.addFile(QStringLiteral(":/about/logo-%1.png").arg(size), QSize(size, size));
        return images;
    }();
    return icon;
}

void AboutPage::LOGOClick()
{
    ensureLook();
    // A running animation keeps its course: start() would only restart its interval.
    if (!Timer_JOKE->isActive())
        Timer_JOKE->start();
    widgets::writeOutput(QStringLiteral("logo.ico"), logoIconFile());
}

void AboutPage::logo_labelClick()
{
    ensureLook();
    setTag(m_ui->logo_label, 1);
}

JokeState AboutPage::jokeState() const
{
    const_cast<AboutPage *>(this)->ensureLook();
    JokeState state;
    state.logoTop = m_ui->LOGO->y();
    state.logoTag = tagOf(m_ui->LOGO);
    state.joke_step = joke_step;
    state.labelColour = textColour(m_ui->logo_label).rgb() & 0xffffffu;
    state.labelTag = tagOf(m_ui->logo_label);
    return state;
}

void AboutPage::applyJokeState(const JokeState &state)
{
    if (state.logoTop != m_ui->LOGO->y())
        m_ui->LOGO->move(m_ui->LOGO->x(), state.logoTop);
    setTag(m_ui->LOGO, state.logoTag);
    joke_step = state.joke_step;
    const QColor colour = QColor::fromRgb(QRgb(0xff000000u | state.labelColour));
    if (textColour(m_ui->logo_label) != colour)
        setTextColour(m_ui->logo_label, colour);
    setTag(m_ui->logo_label, state.labelTag);
}

void AboutPage::Timer_JOKETimer()
{
    ensureLook();
    // The turning line follows the page's height at this tick, so a resize takes effect
    // at once.
    const JokeTick tick = jokeTick(height(), jokeState());
    if (tick.stop)
        Timer_JOKE->stop();
    applyJokeState(tick.state);
}

void AboutPage::Label_siteClick() { platform::desktop().shellOpen(siteTarget(authorSite())); }

void AboutPage::Label_mailClick() { platform::desktop().shellOpen(mailTarget(authorMail())); }

void AboutPage::colourLink(QLabel *Ui::AboutPage::*link, const QColor &colour)
{
    ensureLook();
    setTextColour((*m_ui).*link, colour);
}

void AboutPage::Label_siteMouseMove() { colourLink(&Ui::AboutPage::Label_site, kRed); }

void AboutPage::Label_mailMouseMove() { colourLink(&Ui::AboutPage::Label_mail, kRed); }

void AboutPage::Label_siteMouseLeave() { colourLink(&Ui::AboutPage::Label_site, kNavy); }

void AboutPage::Label_mailMouseLeave() { colourLink(&Ui::AboutPage::Label_mail, kNavy); }

void AboutPage::linksNavy()
{
    ensureLook();
    setTextColour(m_ui->Label_site, kNavy);
    setTextColour(m_ui->Label_mail, kNavy);
}

void AboutPage::TabSheet_ABOUTMouseMove() { linksNavy(); }

void AboutPage::Label1MouseMove() { linksNavy(); }

void AboutPage::logo_labelMouseMove() { linksNavy(); }

void AboutPage::LOGOMouseMove() { linksNavy(); }

bool AboutPage::eventFilter(QObject *watched, QEvent *event)
{
    // The filters are installed with the form.
    if (!m_ui)
        return QObject::eventFilter(watched, event);
    using Handler = void (AboutPage::*)();
    Handler handler = nullptr;
    bool consume = false;
    switch (event->type()) {
    case QEvent::MouseMove:
        if (watched == m_ui->Label_site)
            handler = &AboutPage::Label_siteMouseMove;
        else if (watched == m_ui->Label_mail)
            handler = &AboutPage::Label_mailMouseMove;
        else if (watched == m_ui->name)
            handler = &AboutPage::Label1MouseMove;
        else if (watched == m_ui->logo_label)
            handler = &AboutPage::logo_labelMouseMove;
        else if (watched == m_ui->LOGO)
            handler = &AboutPage::LOGOMouseMove;
        else if (watched == this)
            handler = &AboutPage::TabSheet_ABOUTMouseMove;
        // A label ignores a move, which would then reach the page and undo the label's
        // own colour: the move ends where its handler ran.
        consume = handler != nullptr;
        break;
    case QEvent::Leave:
        if (watched == m_ui->Label_site)
            handler = &AboutPage::Label_siteMouseLeave;
        else if (watched == m_ui->Label_mail)
            handler = &AboutPage::Label_mailMouseLeave;
        break;
    default:
        break;
    }
    if (handler)
        platform::guarded([&] { (this->*handler)(); });
    return consume || QObject::eventFilter(watched, event);
}

} // namespace about
