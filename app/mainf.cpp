#include "app/mainf.h"

#include "about/about_page.h"
#include "alarms/alarms_page.h"
#include "app/status_line.h"
#include "app/window_position.h"
#include "calc/calc_engine.h"
#include "calc/calc_page.h"
#include "options/config_page.h"
#include "options/install_page.h"
#include "options/interface_options.h"
#include "options/scroll_options.h"
#include "pages/clipboard_page.h"
#include "pages/note_slots.h"
#include "pages/text_pages.h"
#include "platform/taskbar.h"
#include "ui_mainf.h"
#include "widgets/control_state.h"
#include "widgets/cp1251_validator.h"
#include "widgets/key_router.h"
#include "widgets/look.h"
#include "widgets/memo.h"
#include "widgets/month_calendar.h"
#include "widgets/page_tabs.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCalendarWidget>
#include <QFontDatabase>
#include <QLocale>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolButton>
#include <QWindow>

Tmainf *mainf = nullptr;

namespace {

using widgets::kNavy;
using widgets::kSkyBlue;
using widgets::pixelFont;
using widgets::setBase;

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
    placeOnScreen();

    setupLook();
    setupCommands();
    setupPages();
    // The month calendar is the most expensive control of the window to build and its
    // page is not shown at start, so it is built when the page first appears.
    ui->TabSheet_ORG->installEventFilter(this);

    FormCreate();
}

Tmainf::~Tmainf()
{
    // The last change's save, if it still waits, goes out while the notepad exists.
    m_noteSlots->flushSave();
    if (mainf == this)
        mainf = nullptr;
}

void Tmainf::setupLook()
{
    const QString sans = QStringLiteral("MS Sans Serif");
    for (QWidget *w :
         std::initializer_list<QWidget *>{ui->note, ui->links, ui->bufer, ui->Memo1, ui->errors, ui->config})
        setBase(w, kSkyBlue);
    const QColor buttonFace = palette().color(QPalette::Button);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->memo_help, ui->HELP, ui->rash, ui->eln})
        setBase(w, buttonFace);

    for (QWidget *w : std::initializer_list<QWidget *>{ui->errors, ui->config})
        w->setFont(pixelFont(sans, 11, true));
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
    // The top pages and the options' pages have button tabs, narrow enough for five captions
    // to fit the window's width.
    widgets::ButtonTabStyle::apply({ui->all_PageControl, ui->PageControl1}, this);
    // The banner is drawn in characters: it needs a fixed-pitch font.
    QFont banner = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    banner.setPixelSize(10);
    ui->memo_help->setFont(banner);

    // With a large font the notes tabs do not fit and their bar scrolls; its arrows are
    // for the mouse (the bar's arrow keys already move between tabs) and stay out of the
    // tab order.
    auto *notesTabs = ui->PageControl_note->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly);
    for (QToolButton *arrow : notesTabs->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
        arrow->setFocusPolicy(Qt::NoFocus);
    widgets::focusTabsOnClick(ui->PageControl_note);

    // Every edit box holds only what code page 1251 can: other characters become '?'.
    // The editors inside time, date and number fields keep their own validator, which
    // already admits nothing but the field's format.
    for (QLineEdit *edit : findChildren<QLineEdit *>()) {
        if (!qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            edit->setValidator(new widgets::Cp1251Validator(edit));
    }
}

void Tmainf::setupPages()
{
    const auto visible = [this] { return m_visibleFlag; };
    const auto log = [this](const QString &line) { appendError(line); };

    m_statusLine = new app::StatusLine({ui->chL, ui->tl, ui->Label1, ui->language, ui->errors},
                                       {m_keys,
                                        [this] {
                                            widgets::selectPage(ui->all_PageControl, ui->TabSheet_OPTION);
                                            widgets::selectPage(ui->PageControl1, ui->TabSheet2);
                                        },
                                        [this] { command(QStringLiteral("alarm"))->trigger(); }},
                                       this);
    m_noteSlots =
        new pages::NoteSlots({ui->note, ui->ps, ui->s1, ui->s2, ui->s3, ui->s4, ui->s5}, {visible, log}, this);
    m_textPages = new pages::TextPages(
        {ui->links, ui->memo_help, ui->HELP, ui->Memo1, ui->name, ui->links_safe_file_path, ui->org_safe_file_path},
        {visible, log}, this);
    m_clipboardPage = new pages::ClipboardPage(ui->bufer, this);
    m_alarmsPage = new alarms::AlarmsPage(
        {ui->Label6, ui->Label5, ui->Label7, ui->t1, ui->d1, ui->c1, ui->SpeedButton7, ui->SpeedButton8, ui->LBB},
        {QLocale::system(), this, {}, {}}, this);
    m_calcPage = new calc::CalcPage({this, ui->TabSheet_KALK, ui->kalk_panel, ui->kalk, ui->Label_memory}, this);
    m_scrollOptions = new options::ScrollOptions(
        {ui->RadioButton1, ui->RadioButton2, ui->RadioButton3, ui->RadioButton4, ui->note, ui->links, ui->bufer}, this);
    m_interfaceOptions = new options::InterfaceOptions(
        {ui->cb_1, ui->cb_2}, {[this](bool skip) { platform::setSkipTaskbar(this, skip); }}, this);
    m_configPage = new options::ConfigPage({ui->config, ui->configRL, ui->configRS, ui->SpeedButton1}, this);
    m_installPage = new options::InstallPage({ui->rash, ui->si1, ui->eln, ui->si2}, {}, this);
    m_aboutPage = new about::AboutPage(
        {ui->TabSheet_ABOUT, ui->version, ui->LOGO, ui->logo_label, ui->name, ui->Label_site, ui->Label_mail}, this);
}

calc::Calculator &Tmainf::calculator() { return m_calcPage->calculator(); }

void Tmainf::appendError(const QString &line) { m_statusLine->appendError(line); }

void Tmainf::createCalendar()
{
    MonthCalendar1 = new QCalendarWidget(ui->TabSheet_ORG);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setGeometry(0, 0, ui->TabSheet_ORG->width(), 153);
    MonthCalendar1->setSelectedDate(QDate(2003, 7, 1));
    MonthCalendar1->setGridVisible(false);
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    widgets::dressMonthCalendar(MonthCalendar1);
    new widgets::MonthCalendarRange(MonthCalendar1);
    MonthCalendar1->setAccessibleName(QStringLiteral("Календарь"));
    MonthCalendar1->show();
}

QDate Tmainf::calendarDate() const { return MonthCalendar1 ? MonthCalendar1->selectedDate() : QDate(2003, 7, 1); }

void Tmainf::finishWork()
{
    QGuiApplication::sync();
    QCoreApplication::processEvents();
    m_noteSlots->flushSave();
}

// The laid-out place, or just inside the screen's free area when the window would stick
// out there. The frame is known only once a window manager has framed the window: it is
// placed again then, once.
void Tmainf::placeOnScreen()
{
    const QPoint laidOut(367, 185);
    const QScreen *screen = QGuiApplication::screenAt(laidOut);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect frame = frameGeometry();
    const QPoint corner = m_framePlaced ? frame.topLeft() : laidOut;
    move(screen ? app::placeInside(corner, frame.size(), screen->availableGeometry()) : corner);
}

void Tmainf::FormCreate() { command(QStringLiteral("RESTART"))->trigger(); }

void Tmainf::FormActivate() { ui->note->setFocus(); }

void Tmainf::showEvent(QShowEvent *event)
{
    m_visibleFlag = true;
    QMainWindow::showEvent(event);
}

bool Tmainf::event(QEvent *event)
{
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !m_framePlaced && isVisible()
        && frameGeometry() != geometry()) {
        m_framePlaced = true;
        placeOnScreen();
    }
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
    return QMainWindow::eventFilter(watched, event);
}
