#include "app/mainf.h"

#include "about/about_page.h"
#include "alarms/alarms_page.h"
#include "app/status_line.h"
#include "app/texts.h"
#include "app/window_position.h"
#include "calc/calc_engine.h"
#include "calc/calc_page.h"
#include "options/config_page.h"
#include "options/errors_page.h"
#include "options/files_page.h"
#include "options/install_page.h"
#include "options/interface_page.h"
#include "pages/clipboard_page.h"
#include "pages/help_page.h"
#include "pages/links_page.h"
#include "pages/note_slots.h"
#include "pages/organizer_page.h"
#include "platform/paths.h"
#include "platform/taskbar.h"
#include "ui_mainf.h"
#include "widgets/control_state.h"
#include "widgets/cp1251_validator.h"
#include "widgets/deferred_look.h"
#include "widgets/key_router.h"
#include "widgets/memo.h"
#include "widgets/page_tabs.h"
#include "widgets/sync_conflicts.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace {

// The keyboard's order through the window's controls, across the pages.
const char *const kTabOrder[] = {
    "all_PageControl",
    "note",
    "kalk",
    "links",
    "bufer",
    "HELP",
    "memo_help",
    "d1",
    "t1",
    "c1",
    "SpeedButton7",
    "SpeedButton8",
    "LBB",
    "note_safe_file_path",
    "org_safe_file_path",
    "links_safe_file_path",
    "errors",
    "config",
    "rash",
    "eln",
};

} // namespace

Tmainf::Tmainf(QWidget *parent) : QMainWindow(parent), m_ui(std::make_unique<Ui::Tmainf>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    placeOnScreen();

    setupLook();
    setupCommands();
    setupPages();
    setupFind();
    // The first frame shows the notepad and the status line: the other pages make their
    // forms and looks (widgets, fonts that load font engines, captions measured to fit,
    // pictures) at their first show or once that frame is out, whichever comes first.
    widgets::afterFirstFrame(this, [this] {
        m_firstFrameOut = true;
        makeNextForm();
    });

    // Notes left in older places move into the home folder before slot 1 is read; what the
    // launcher and the move have to say is logged after the start-up reload, whose last
    // step would otherwise cover the error notice with the normal status text.
    const QStringList notices = platform::startNotices();
    FormCreate();
    for (const QString &line : notices)
        appendError(line);
}

Tmainf::~Tmainf()
{
    // The last change's save, if it still waits, goes out while the notepad exists.
    m_ui->TabSheet__NOTE->flushSave();
}

void Tmainf::ensurePages()
{
    for (widgets::DeferredLook *look : findChildren<widgets::DeferredLook *>())
        look->ensure();
    // The order across the pages is set once, with every form made: setting it after
    // each form as it came left Qt 6.4's focus chain broken (Tab stayed in the memo it was
    // pressed in).
    if (!m_formsLinked) {
        m_formsLinked = true;
        linkForms();
    }
}

void Tmainf::makeNextForm()
{
    // One page a pass of the event loop: a key pressed meanwhile waits for one page's form,
    // not for all of them.
    for (widgets::DeferredLook *look : findChildren<widgets::DeferredLook *>()) {
        if (!look->isApplied()) {
            look->ensure();
            QTimer::singleShot(0, this, [this] { platform::guarded([this] { makeNextForm(); }); });
            return;
        }
    }
    ensurePages();
}

void Tmainf::setupLook()
{
    // With a large font the notes tabs do not fit and their bar scrolls; its arrows are
    // for the mouse (the bar's arrow keys already move between tabs) and stay out of the
    // tab order.
    auto *notesTabs = m_ui->PageControl_note->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly);
    for (QToolButton *arrow : notesTabs->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
        arrow->setFocusPolicy(Qt::NoFocus);
    widgets::focusTabsOnClick(m_ui->PageControl_note);

    // Of the order across the pages, only its first two stops exist before the other forms
    // are made; ensurePages() sets the whole order then.
    QWidget::setTabOrder(m_ui->all_PageControl, m_ui->TabSheet__NOTE->memo());
}

void Tmainf::linkForms()
{
    // Each page's form orders its own controls; the order across the pages is set here.
    QWidget *previous = nullptr;
    for (const char *name : kTabOrder) {
        auto *next = findChild<QWidget *>(QLatin1String(name));
        if (previous && next)
            QWidget::setTabOrder(previous, next);
        if (next)
            previous = next;
    }

    // Every edit box holds only what code page 1251 can: other characters become '?'.
    // The editors inside time, date and number fields keep their own validator, which
    // already admits nothing but the field's format.
    for (QLineEdit *edit : findChildren<QLineEdit *>()) {
        if (!edit->validator() && !qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            edit->setValidator(new widgets::Cp1251Validator(edit));
    }
}

void Tmainf::setupPages()
{
    widgets::PageServices services;
    services.appendError = [this](const QString &line) { appendError(line); };
    services.visible = [this] { return m_visibleFlag; };
    services.command = [this](const QString &name) { command(name)->trigger(); };
    services.afterFirstFrame = [this](std::function<void()> work) {
        if (m_firstFrameOut)
            work();
        else
            widgets::afterFirstFrame(this, [work = std::move(work)] { platform::guarded(work); });
    };
    services.showStatus = [this](const QString &text) { m_ui->Panel1->showMessage(text); };
    options::FilesPage *names = m_ui->TabSheet1;
    const auto ownFiles = [names] {
        QStringList files = {names->linksFileName(), names->orgFileName(), alarms::kAlarmsFile, pages::kHelpFile,
                             pages::kBannerFile};
        for (int slot = 1; slot <= 5; ++slot)
            files.append(pages::NoteSlots::slotFileName(slot));
        return files;
    };
    services.ownFiles = [ownFiles] { return widgets::namesOnly(ownFiles()); };
    m_syncConflicts = new widgets::SyncConflicts(services, ownFiles, this);

    app::StatusLine *status = m_ui->Panel1;
    status->setServices(services);
    connect(status, &app::StatusLine::errorsRequested, this, [this] {
        widgets::selectPage(m_ui->all_PageControl, m_ui->TabSheet_OPTION);
        widgets::selectPage(m_ui->PageControl1, m_ui->TabSheet2);
    });
    connect(status, &app::StatusLine::layoutChosen, m_keys, &widgets::KeyRouter::setInputLayout);
    m_ui->TabSheet2->setServices(services);
    platform::connectGuarded(m_ui->TabSheet2, &options::ErrorsPage::changed, status, &app::StatusLine::errorsChange);

    options::FilesPage *files = m_ui->TabSheet1;
    m_ui->TabSheet__NOTE->setServices(services);
    m_ui->TabSheet__NOTE->setStartupNote([files] { return files->noteFileName(); },
                                         [this]() -> std::optional<QString> {
                                             if (!interfacePage().stampOnLoad())
                                                 return std::nullopt;
                                             return app::stampLine(organizerPage().calendarDate(),
                                                                   organizerPage().stampTime());
                                         });
    files->setServices(services);
    m_ui->TabSheet__LINKS->setServices(services);
    m_ui->TabSheet__LINKS->setFileName([files] { return files->linksFileName(); });
    m_ui->TabSheet_HELP->setServices(services);
    m_ui->TabSheet_ORG->setServices(services);
    m_ui->TabSheet_ORG->setFileName([files] { return files->orgFileName(); });
    m_ui->TabSheet_BUFER->setServices(services);
    m_ui->TabSheet_KALK->setServices(services);

    options::InterfacePage *interface = m_ui->TabSheet9;
    interface->setServices(services);
    interface->setScrollTargets(
        {[this](widgets::ScrollBars bars) { m_ui->TabSheet__NOTE->memo()->setScrollBars(bars); },
         [this](widgets::ScrollBars bars) { m_ui->TabSheet__LINKS->setScrollBars(bars); },
         [this](widgets::ScrollBars bars) { m_ui->TabSheet_BUFER->setScrollBars(bars); }});
    interface->setTaskbarSwitch([this](bool skip) { platform::setSkipTaskbar(this, skip); });
    m_ui->TabSheet3->setServices(services);
    m_ui->tin->setServices(services);

    m_ui->TabSheet_BUDIL->setServices(services);
    // The alarms read the time of the clock's tick: one reading of the local time a tick.
    m_ui->TabSheet_BUDIL->setAlarmsServices({QLocale::system(), this, [status] { return status->now(); }, {}});
    m_ui->TabSheet_ABOUT->setServices(services);
    // The author's name on the About page unlocks the help texts for editing.
    platform::connectGuarded(m_ui->TabSheet_ABOUT, &about::AboutPage::nameClicked, m_ui->TabSheet_HELP,
                             &pages::HelpPage::nameClick);
}

app::StatusLine &Tmainf::statusLine() { return *m_ui->Panel1; }
pages::NoteSlots &Tmainf::noteSlots() { return *m_ui->TabSheet__NOTE; }
pages::LinksPage &Tmainf::linksPage() { return *m_ui->TabSheet__LINKS; }
pages::HelpPage &Tmainf::helpPage() { return *m_ui->TabSheet_HELP; }
pages::OrganizerPage &Tmainf::organizerPage() { return *m_ui->TabSheet_ORG; }
calc::CalcPage &Tmainf::calcPage() { return *m_ui->TabSheet_KALK; }
calc::Calculator &Tmainf::calculator() { return m_ui->TabSheet_KALK->calculator(); }
options::InterfacePage &Tmainf::interfacePage() { return *m_ui->TabSheet9; }
options::FilesPage &Tmainf::filesPage() { return *m_ui->TabSheet1; }
options::ConfigPage &Tmainf::configPage() { return *m_ui->TabSheet3; }
alarms::AlarmsPage &Tmainf::alarmsPage() { return *m_ui->TabSheet_BUDIL; }
about::AboutPage &Tmainf::aboutPage() { return *m_ui->TabSheet_ABOUT; }

void Tmainf::appendError(const QString &line) { m_ui->TabSheet2->appendError(line); }

QDate Tmainf::calendarDate() const { return m_ui->TabSheet_ORG->calendarDate(); }

void Tmainf::finishWork()
{
    QGuiApplication::sync();
    QCoreApplication::processEvents();
    m_ui->TabSheet__NOTE->flushSave();
}

// The laid-out place, or just inside the screen's free area when the window would stick
// out there, made smaller when the screen is smaller than the window. The frame is known
// only once a window manager has framed the window: it is placed again then, once.
void Tmainf::placeOnScreen()
{
    const QPoint laidOut(367, 185);
    const QScreen *screen = QGuiApplication::screenAt(laidOut);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect frame = frameGeometry();
    const QPoint corner = m_framePlaced ? frame.topLeft() : laidOut;
    if (!screen) {
        move(corner);
        return;
    }
    const QRect available = screen->availableGeometry();
    const QSize frameExtra = frame.size() - size();
    const QSize fitted =
        app::fitInside(size(), frameExtra, available.size(), minimumSize().expandedTo(minimumSizeHint()));
    if (fitted != size())
        resize(fitted);
    move(app::placeInside(corner, fitted + frameExtra, available));
}

void Tmainf::FormCreate() { command(QStringLiteral("RESTART"))->trigger(); }

void Tmainf::FormActivate() { m_ui->TabSheet__NOTE->memo()->setFocus(); }

void Tmainf::showEvent(QShowEvent *event)
{
    m_visibleFlag = true;
    QMainWindow::showEvent(event);
    // The frame's size may come after the window manager's last move of the window (the
    // frame extents are a property of their own): it is looked for a while after the show
    // too, so the window is placed with its frame whatever the order.
    if (!m_framePlaced && !m_frameWatch) {
        m_frameWatch = new QTimer(this);
        m_frameWatch->setInterval(50);
        connect(m_frameWatch, &QTimer::timeout, this, [this, tries = 0]() mutable {
            if (!placeInFrame() && ++tries < 40)
                return;
            m_frameWatch->stop();
        });
        m_frameWatch->start();
    }
}

bool Tmainf::placeInFrame()
{
    if (!m_framePlaced && isVisible() && frameGeometry() != geometry()) {
        m_framePlaced = true;
        placeOnScreen();
    }
    return m_framePlaced;
}

bool Tmainf::event(QEvent *event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        placeInFrame();
    if (event->type() == QEvent::WindowActivate && !m_activated) {
        m_activated = true;
        platform::guarded([this] { FormActivate(); });
    }
    return QMainWindow::event(event);
}
