#include "app/mainf.h"

#include "about/logo_animation.h"
#include "app/state_probe.h"
#include "calc/calc_engine.h"
#include "widgets/cp1251_validator.h"
#include "widgets/key_router.h"
#include "widgets/memo.h"
#include "ui_mainf.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCalendarWidget>
#include <QFontDatabase>
#include <QLocale>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

Tmainf *mainf = nullptr;

int tagOf(const QObject *control)
{
    return control->property("Tag").toInt();
}

void setTag(QObject *control, int value)
{
    control->setProperty("Tag", value);
}

namespace {

const QColor kSkyBlue(166, 202, 240);
const QColor kNavy(0, 0, 128);

// Tabs with narrow side margins; everything else as the application's style draws it.
class TightTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return 10;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QFont pixelFont(const QString &family, int pixels, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void setBase(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

void centreLines(widgets::Memo *memo)
{
    QTextOption option = memo->document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    memo->document()->setDefaultTextOption(option);
}

} // namespace

Tmainf::Tmainf(QWidget *parent) : QMainWindow(parent), ui(std::make_unique<Ui::Tmainf>())
{
    mainf = this;
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    move(367, 185);

    const QString separator = QLocale::system().decimalPoint();
    m_calc = std::make_unique<calc::Calculator>(separator.isEmpty() ? QChar(u',') : separator.at(0));

    setupLook();
    setupCommands();
    setupStatusLine();
    setupNotes();
    setupTextPages();
    setupCalc();
    setupOptions();
    setupOrganizer();

    Timer_JOKE = new QTimer(this);
    Timer_JOKE->setObjectName(QStringLiteral("Timer_JOKE"));
    Timer_JOKE->setInterval(35);

    app::installStateProbe(this);
    FormCreate();
}

Tmainf::~Tmainf()
{
    if (mainf == this)
        mainf = nullptr;
}

void Tmainf::setupLook()
{
    const QString sans = QStringLiteral("MS Sans Serif");
    for (QWidget *w : std::initializer_list<QWidget *>{ui->note, ui->links, ui->bufer, ui->Memo1, ui->errors,
                                                        ui->config, ui->t1, ui->d1, ui->LBB})
        setBase(w, kSkyBlue);
    const QColor buttonFace = palette().color(QPalette::Button);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->memo_help, ui->HELP, ui->rash, ui->eln})
        setBase(w, buttonFace);

    for (QWidget *w : std::initializer_list<QWidget *>{ui->Label6, ui->Label5, ui->Label7, ui->LBB})
        w->setFont(pixelFont(sans, 13, true));
    for (QWidget *w : std::initializer_list<QWidget *>{ui->errors, ui->config})
        w->setFont(pixelFont(sans, 11, true));
    ui->logo_label->setFont(pixelFont(QStringLiteral("Palatino Linotype"), 24, true));
    ui->name->setFont(pixelFont(sans, 19, true));
    for (QLabel *link : {ui->Label_site, ui->Label_mail}) {
        link->setFont(pixelFont(QStringLiteral("Verdana"), 13, true));
        QPalette palette = link->palette();
        palette.setColor(QPalette::WindowText, kNavy);
        link->setPalette(palette);
        link->setCursor(Qt::PointingHandCursor);
    }
    ui->LOGO->setCursor(Qt::WhatsThisCursor);

    QPalette language = ui->language->palette();
    language.setColor(QPalette::Window, kNavy);
    language.setColor(QPalette::WindowText, Qt::white);
    ui->language->setPalette(language);
    ui->language->setAutoFillBackground(true);
    ui->language->setFont(pixelFont(sans, 11, true));

    for (widgets::Memo *memo : {ui->errors, ui->config, ui->HELP})
        centreLines(memo);
    ui->errors->setScrollBars(widgets::ScrollBars::Vertical);
    ui->config->setScrollBars(widgets::ScrollBars::Vertical);
    ui->LBB->setUniformItemSizes(true);
    // Five page captions must fit the window's width, as the narrow tabs of the original did.
    // A proxy style rather than a style sheet: style sheets cost a noticeable part of start-up.
    auto *tight = new TightTabStyle;
    tight->setParent(this);
    for (QTabWidget *control : {ui->all_PageControl, ui->PageControl1})
        control->tabBar()->setStyle(tight);
    // The banner is drawn in characters: it needs a fixed-pitch font.
    QFont banner = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    banner.setPixelSize(10);
    ui->memo_help->setFont(banner);

    ui->name->setText(QStringLiteral(MIRVAK_AUTHOR_NAME));
    ui->Label_site->setText(QStringLiteral("Сайт: ") + QStringLiteral(MIRVAK_AUTHOR_SITE));
    ui->Label_mail->setText(QStringLiteral("Почта: ") + QStringLiteral(MIRVAK_AUTHOR_MAIL));

    // With a large font the notes tabs do not fit and their bar scrolls; its arrows are
    // for the mouse (the bar's arrow keys already move between tabs) and stay out of the
    // tab order.
    auto *notesTabs = ui->PageControl_note->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly);
    for (QToolButton *arrow : notesTabs->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
        arrow->setFocusPolicy(Qt::NoFocus);

    // Every edit box holds only what code page 1251 can: other characters become '?'.
    // The editors inside time, date and number fields keep their own validator, which
    // already admits nothing but the field's format.
    for (QLineEdit *edit : findChildren<QLineEdit *>()) {
        if (!qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            edit->setValidator(new widgets::Cp1251Validator(edit));
    }
}

void Tmainf::setupOrganizer()
{
    // The month calendar is the most expensive control of the window to build and its
    // page is not shown at start, so it is built when the page first appears.
    ui->TabSheet_ORG->installEventFilter(this);
}

void Tmainf::createCalendar()
{
    MonthCalendar1 = new QCalendarWidget(ui->TabSheet_ORG);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setGeometry(0, 0, ui->TabSheet_ORG->width(), 153);
    MonthCalendar1->setSelectedDate(QDate(2003, 7, 1));
    MonthCalendar1->setGridVisible(false);
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    MonthCalendar1->setAccessibleName(QStringLiteral("Календарь"));
    MonthCalendar1->show();
}

QDate Tmainf::calendarDate() const
{
    return MonthCalendar1 ? MonthCalendar1->selectedDate() : QDate(2003, 7, 1);
}

void Tmainf::selectPage(QTabWidget *control, QWidget *page)
{
    // A page shown by the program is not the user's choice: no change event.
    const QSignalBlocker blocker(control);
    control->setCurrentWidget(page);
}

void Tmainf::FormCreate()
{
    command(QStringLiteral("RESTART"))->trigger();
}

void Tmainf::FormActivate()
{
    ui->note->setFocus();
}

void Tmainf::showEvent(QShowEvent *event)
{
    m_visibleFlag = true;
    QMainWindow::showEvent(event);
}

bool Tmainf::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && !m_activated) {
        m_activated = true;
        platform::guarded([this] { FormActivate(); });
    }
    return QMainWindow::event(event);
}

bool Tmainf::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->TabSheet_ORG) {
        if (event->type() == QEvent::Show && !MonthCalendar1)
            createCalendar();
        else if (event->type() == QEvent::Resize && MonthCalendar1)
            MonthCalendar1->resize(ui->TabSheet_ORG->width(), MonthCalendar1->height());
    }
    if (watched == ui->kalk_panel && calcPanelDrag(event))
        return true;
    // Labels and panels have no click signal; a release inside the control is its click.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (mouse->button() == Qt::LeftButton && widget && widget->rect().contains(mouse->position().toPoint())) {
            void (Tmainf::*handler)() = nullptr;
            if (watched == ui->chL || watched == ui->tl || watched == ui->Label1)
                handler = &Tmainf::chLClick;
            else if (watched == ui->language)
                handler = &Tmainf::languageClick;
            else if (watched == ui->name)
                handler = &Tmainf::nameClick;
            else if (watched == ui->kalk_panel)
                handler = &Tmainf::kalk_panelClick;
            if (handler) {
                platform::guarded([&] { (this->*handler)(); });
                return false;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
