#include "alarms/alarms_page.h"

#include "alarms/ringing_place.h"
#include "alarms/ringing_window.h"
#include "platform/desktop.h"
#include "platform/error.h"
#include "platform/line_file.h"
#include "ui_alarms_page.h"
#include "widgets/deferred_look.h"
#include "widgets/look.h"
#include "widgets/memo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimeEdit>
#include <memory>

namespace alarms {

namespace {

using widgets::kSkyBlue;
using widgets::setBase;
constexpr int kItemHeight = 16;

// The list draws its items 16 pixels high whatever the font would ask for.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kItemHeight);
    }
};

QFont boldPixelFont(int pixels) { return widgets::pixelFont(QStringLiteral("MS Sans Serif"), pixels, true); }

// A 16 x 16 picture: an arrow towards the list (add) or away from it (delete) with a plus
// or minus sign above it.
QPixmap picture(bool add, const QColor &arrow, const QColor &sign, qreal ratio)
{
    QPixmap pixmap(QSize(16, 16) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath path;
    if (add) {
        path.addRect(QRectF(1, 9, 8, 4));
        path.moveTo(8, 6);
        path.lineTo(15, 11);
        path.lineTo(8, 16);
    } else {
        path.addRect(QRectF(7, 9, 8, 4));
        path.moveTo(8, 6);
        path.lineTo(1, 11);
        path.lineTo(8, 16);
    }
    path.closeSubpath();
    path.setFillRule(Qt::WindingFill);
    p.fillPath(path, arrow);

    const qreal x = add ? 1 : 8; // the sign sits above the arrow's tail
    p.fillRect(QRectF(x, 3, 7, 2), sign);
    if (add)
        p.fillRect(QRectF(x + 2.5, 0.5, 2, 7), sign);
    return pixmap;
}

QIcon buttonIcon(bool add)
{
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        icon.addPixmap(picture(add, QColor(0, 0, 255), QColor(255, 0, 0), ratio), QIcon::Normal);
        icon.addPixmap(picture(add, QColor(128, 128, 128), QColor(176, 176, 176), ratio), QIcon::Disabled);
    }
    return icon;
}

// What a ringing window keeps of the screen's height for its title, margins and button.
constexpr int kRingingWindowChrome = 120;

} // namespace

AlarmsPage::AlarmsPage(QWidget *parent) : QWidget(parent)
{
    // The entries, the schedule and the clock's last tick live in the page from the start:
    // the clock ticks and the start-up reads the list whether or not the form is made.
    m_lastTick = now();
    m_look = new widgets::DeferredLook(this, [this] {
        makeForm();
        setupLook();
    });
}

void AlarmsPage::makeForm()
{
    m_ui = std::make_unique<Ui::AlarmsPage>();
    m_ui->setupUi(this);
    w.Label6 = m_ui->Label6;
    w.Label5 = m_ui->Label5;
    w.Label7 = m_ui->Label7;
    w.t1 = m_ui->t1;
    w.d1 = m_ui->d1;
    w.c1 = m_ui->c1;
    w.SpeedButton7 = m_ui->SpeedButton7;
    w.SpeedButton8 = m_ui->SpeedButton8;
    w.LBB = m_ui->LBB;

    for (QWidget *widget : {static_cast<QWidget *>(w.t1), static_cast<QWidget *>(w.d1), static_cast<QWidget *>(w.LBB)})
        setBase(widget, kSkyBlue);
    w.LBB->setSelectionMode(QAbstractItemView::SingleSelection);
    w.LBB->setSortingEnabled(false);
    w.LBB->setUniformItemSizes(true);
    w.LBB->setItemDelegate(new FixedHeightDelegate(w.LBB));

    applyLocale();

    // Picture buttons: no caption, so they carry their names for the keyboard and for
    // screen readers. They take the focus by Tab only, so a click leaves it in the editor.
    const struct {
        QAbstractButton *button;
        const char *name;
    } buttons[] = {{w.SpeedButton7, "Добавить будильник"}, {w.SpeedButton8, "Удалить будильник"}};
    for (const auto &b : buttons) {
        b.button->setText(QString());
        b.button->setIconSize(QSize(16, 16));
        b.button->setToolTip(QString::fromUtf8(b.name));
        b.button->setAccessibleName(QString::fromUtf8(b.name));
        b.button->setFocusPolicy(Qt::TabFocus);
    }
    QWidget::setTabOrder(w.c1, w.SpeedButton7);
    QWidget::setTabOrder(w.SpeedButton7, w.SpeedButton8);
    QWidget::setTabOrder(w.SpeedButton8, w.LBB);

    // The list read at start-up (or added to before the form) shows as it stands.
    fillList();

    using platform::connectGuarded;
    connectGuarded(w.SpeedButton7, &QAbstractButton::clicked, this, &AlarmsPage::SpeedButton7Click);
    connectGuarded(w.SpeedButton8, &QAbstractButton::clicked, this, &AlarmsPage::SpeedButton8Click);
    // Select runs whenever the user changes the selection, with the keys or the mouse,
    // and also on a click on the item that is already selected, which changes nothing.
    connectGuarded(w.LBB, &QListWidget::itemSelectionChanged, this, &AlarmsPage::selectionChanged);
    connectGuarded(w.LBB, &QListWidget::clicked, this, &AlarmsPage::itemClicked);
    m_listViewport = w.LBB->viewport();
    m_timeEditor = w.t1->findChild<QLineEdit *>();
    w.LBB->installEventFilter(this);
    m_listViewport->installEventFilter(this);
    if (m_timeEditor)
        m_timeEditor->installEventFilter(this);
}

AlarmsPage::~AlarmsPage()
{
    for (const QPointer<RingingWindow> &window : std::as_const(m_ringing))
        delete window.data();
}

void AlarmsPage::setAlarmsServices(AlarmsServices services)
{
    m_services = std::move(services);
    // A page without its form yet gets the locale when it makes the pickers.
    if (m_ui)
        applyLocale();
    m_lastTick = now();
}

void AlarmsPage::applyLocale()
{
    // The pickers show what an entry holds: the long time format with seconds, the short
    // date format.
    w.t1->setLocale(m_services.locale);
    w.t1->setDisplayFormat(timeFormat(m_services.locale));
    w.d1->setLocale(m_services.locale);
    w.d1->setDisplayFormat(dateFormat(m_services.locale));
}

void AlarmsPage::setupLook()
{
    // The captions' and the list's font loads a font engine, and the buttons' pictures are
    // drawn: both wait for the page's first show, with the form.
    for (QWidget *widget : {static_cast<QWidget *>(w.Label6), static_cast<QWidget *>(w.Label5),
                            static_cast<QWidget *>(w.Label7), static_cast<QWidget *>(w.LBB)})
        widget->setFont(boldPixelFont(13));
    w.SpeedButton7->setIcon(buttonIcon(true));
    w.SpeedButton8->setIcon(buttonIcon(false));
}

void AlarmsPage::fillList()
{
    const QSignalBlocker quiet(w.LBB);
    w.LBB->clear();
    for (const Entry &entry : std::as_const(m_entries))
        w.LBB->addItem(entry.text);
}

void AlarmsPage::ensureLook() { m_look->ensure(); }

QDateTime AlarmsPage::now() const { return m_services.now ? m_services.now() : QDateTime::currentDateTime(); }

int AlarmsPage::selectedRow() const
{
    const QList<QListWidgetItem *> selected = w.LBB->selectedItems();
    return selected.isEmpty() ? -1 : w.LBB->row(selected.first());
}

void AlarmsPage::SpeedButton7Click()
{
    ensureLook();
    const QLocale &locale = m_services.locale;
    const QTime time = w.t1->time();
    const bool on = w.c1->isChecked();
    Entry entry{composeEntry(time, w.d1->date(), on, locale), std::nullopt};
    if (on) {
        // The time the entry shows: a format without seconds rings on the whole minute.
        const QTime shown =
            readTime(timeText(time, locale), locale).value_or(QTime(time.hour(), time.minute(), time.second()));
        entry.ringTime = shown;
        m_schedule.add(shown);
    }
    w.LBB->addItem(entry.text);
    m_entries.append(std::move(entry));
    save();
}

void AlarmsPage::SpeedButton8Click()
{
    ensureLook();
    const int row = selectedRow();
    if (row < 0)
        return;
    // The removal moves the selection inside the list; that is no choice of the user's.
    const QSignalBlocker quiet(w.LBB);
    delete w.LBB->takeItem(row);
    const Entry entry = m_entries.takeAt(row);
    if (entry.ringTime)
        m_schedule.remove(*entry.ringTime);
    w.LBB->clearSelection();
    save();
}

void AlarmsPage::save()
{
    const auto log = [this](const QString &line) {
        if (m_services.appendError)
            m_services.appendError(line);
    };
    if (!m_fileLoaded) {
        // The file holds what the user kept before this run; writing this run's list over
        // it would lose that.
        if (!m_unsavedLogged)
            log(QStringLiteral("\"%1\" не сохраняется: файл не был загружен").arg(kAlarmsFile));
        m_unsavedLogged = true;
        return;
    }
    QString text;
    for (const Entry &entry : std::as_const(m_entries))
        text += entry.text + u'\n';
    QString error;
    if (!platform::saveFile(kAlarmsFile, text::lineFileBytes(text), &error))
        log(QStringLiteral("Ошибка в записи файла: \"%1\"").arg(kAlarmsFile));
}

void AlarmsPage::loadFile()
{
    // Read as a memo would read it, with a memo's capacity: the list is no place for more.
    platform::FileRead read = platform::readFileBytes(kAlarmsFile, widgets::Memo::kDefaultCapacity);
    if (read.status == platform::ReadStatus::TooLarge)
        throw platform::Error(QStringLiteral("Text exceeds memo capacity"));
    if (read.status == platform::ReadStatus::Failed)
        throw platform::Error(QStringLiteral("Cannot open file ") + kAlarmsFile);
    QStringList lines;
    if (read.status == platform::ReadStatus::Read) {
        QString text = text::lineFileText(read.bytes);
        read.bytes.clear();
        if (text.endsWith(u'\n'))
            text.chop(1);
        if (!text.isEmpty())
            lines = text.split(u'\n');
        for (const QString &line : std::as_const(lines)) {
            if (line.size() > widgets::Memo::kDefaultLineCapacity)
                throw platform::Error(QStringLiteral("Text exceeds memo capacity"));
        }
    }

    m_entries.clear();
    m_schedule = AlarmSchedule();
    // Finding the locales compares every locale's formats: only lines need them.
    const QList<QLocale> locales = lines.isEmpty() ? QList<QLocale>() : savedEntryLocales(m_services.locale);
    // A file of many foreign lines would flood the log: the first few are named, then
    // one line counts the rest.
    constexpr int kNamedLines = 10;
    int foreign = 0;
    for (int i = 0; i < lines.size(); ++i) {
        Entry item{lines[i], std::nullopt};
        if (const std::optional<ReadEntry> entry = readEntry(lines[i], locales)) {
            if (entry->on) {
                const QTime time(entry->time.hour(), entry->time.minute(), entry->time.second());
                item.ringTime = time;
                m_schedule.add(time);
            }
        } else if (++foreign <= kNamedLines && m_services.appendError) {
            m_services.appendError(
                QStringLiteral("Строка %1 файла \"%2\" не будильник: она не звонит").arg(i + 1).arg(kAlarmsFile));
        }
        m_entries.append(std::move(item));
    }
    if (foreign > kNamedLines && m_services.appendError) {
        m_services.appendError(
            QStringLiteral("И ещё %1 строк файла \"%2\" не будильники").arg(foreign - kNamedLines).arg(kAlarmsFile));
    }
    if (m_ui)
        fillList();
    m_fileLoaded = true;
    m_unsavedLogged = false;
}

void AlarmsPage::LBBClick()
{
    ensureLook();
    const int row = selectedRow();
    if (row < 0)
        return;
    const EntryFields fields = splitEntry(w.LBB->item(row)->text());
    const QLocale &locale = m_services.locale;

    const std::optional<QTime> time = readTime(fields.time, locale);
    if (!time)
        throw platform::Error(QStringLiteral("'%1' is not a valid time").arg(fields.time));
    w.t1->setTime(*time);

    const std::optional<QDate> date = readDate(fields.date, locale);
    if (!date)
        throw platform::Error(QStringLiteral("'%1' is not a valid date").arg(fields.date));
    w.d1->setDate(*date);

    w.c1->setChecked(fields.flag == QLatin1String("Y"));
}

void AlarmsPage::selectionChanged()
{
    m_selectedByPress = true;
    LBBClick();
}

void AlarmsPage::itemClicked()
{
    const bool ran = m_selectedByPress;
    m_selectedByPress = false;
    if (!ran)
        LBBClick();
}

bool AlarmsPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only pointers are compared before the event's type is known: the filter also sees
    // the events of a control being destroyed.

    // A press that selects an item runs Select while the list handles it; the click that
    // follows on release must not run it a second time.
    if (event->type() == QEvent::MouseButtonPress && watched == m_listViewport)
        m_selectedByPress = false;

    // A time field takes typed digits only into a selected part (hours, minutes, seconds):
    // a click selects the part it lands on, so the user can type the new value at once.
    if (event->type() == QEvent::MouseButtonRelease && watched == m_timeEditor) {
        if (!m_timeEditor->hasSelectedText())
            w.t1->setSelectedSection(w.t1->currentSection());
    }

    // With nothing selected, the list still has a current item (the one with the focus
    // frame; the list sets it when it gets the focus). An arrow key would move on from it
    // and so never select it: the first one selects that item instead.
    if (event->type() == QEvent::KeyPress && watched == w.LBB && w.LBB->selectedItems().isEmpty()
        && w.LBB->currentItem()) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            w.LBB->currentItem()->setSelected(true);
            return true;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void AlarmsPage::alarm()
{
    const QDateTime tick = now();
    const QList<QTime> due = m_schedule.ring(m_lastTick, tick);
    m_lastTick = tick;
    if (!due.isEmpty())
        ring(due);
}

void AlarmsPage::ring(const QList<QTime> &times)
{
    // The entries that rang, in the order the clock passed their times, then in the list's
    // order: found only now, so that a tick never reads the list's texts.
    QHash<int, int> order; // second of the day -> place in `times`
    for (int i = 0; i < times.size(); ++i)
        order.insert(times[i].msecsSinceStartOfDay() / 1000, i);
    QList<QStringList> byTime(times.size());
    for (const Entry &entry : std::as_const(m_entries)) {
        if (!entry.ringTime)
            continue;
        const auto it = order.constFind(entry.ringTime->msecsSinceStartOfDay() / 1000);
        if (it != order.cend())
            byTime[*it].append(entry.text);
    }
    QStringList entries;
    for (const QStringList &same : std::as_const(byTime))
        entries += same;
    for (const QTime &time : times)
        emit rang(timeText(time, m_services.locale));

    // At most a screenful of lines.
    QScreen *screen = m_services.mainWindow ? m_services.mainWindow->screen() : QGuiApplication::primaryScreen();
    const int height = screen ? screen->availableGeometry().height() : 600;
    const QFontMetrics metrics(widgets::pixelFont(QStringLiteral("MS Sans Serif"), 16, true));
    const int maxLines = std::max(1, (height - kRingingWindowChrome) / std::max(1, metrics.lineSpacing()));

    auto *window = new RingingWindow(ringingLines(entries, maxLines), m_services.mainWindow);
    placeRingingWindow(window);
    m_ringing.removeIf([](const QPointer<RingingWindow> &closed) { return closed.isNull(); });
    m_ringing.append(window);
    window->show();

    if (m_services.mainWindow)
        QApplication::alert(m_services.mainWindow);
    if (m_services.beep)
        m_services.beep();
    else
        QApplication::beep();

    QStringList shown;
    for (const QTime &time : times)
        shown.append(timeText(time, m_services.locale));
    platform::desktop().notify(QStringLiteral("Будильник"), ringingLines(shown, 10).join(u'\n'));
}

void AlarmsPage::placeRingingWindow(RingingWindow *window) const
{
    QWidget *main = m_services.mainWindow;
    QScreen *screen = main ? main->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Frames are not known before the window manager has framed the window: the main
    // window's frame stands for the new one's. Without a frame (no window manager) the
    // step is the style's title bar height, so the windows still show apart.
    const QRect mainFrame = main && main->isVisible() ? main->frameGeometry() : QRect();
    QMargins frame;
    if (mainFrame.isValid()) {
        const QRect inner = main->geometry();
        frame = QMargins(inner.left() - mainFrame.left(), inner.top() - mainFrame.top(),
                         mainFrame.right() - inner.right(), mainFrame.bottom() - inner.bottom());
    }
    int step = frame.top();
    if (step <= 0)
        step = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    window->adjustSize();
    const QSize size = window->size().grownBy(frame);

    std::optional<QPoint> last;
    for (auto it = m_ringing.crbegin(); it != m_ringing.crend(); ++it) {
        if (*it && (*it)->isVisible()) {
            last = (*it)->frameGeometry().topLeft();
            break;
        }
    }
    // Placed by its inside: a position that includes the frame is applied differently by
    // window managers (and by Qt, once it has seen some frame) before the frame exists.
    const QPoint place = ringingWindowPlace(screen->availableGeometry(), mainFrame, size, step, last);
    window->setGeometry(QRect(place + QPoint(frame.left(), frame.top()), window->size()));
}

QList<RingingWindow *> AlarmsPage::ringingWindows() const
{
    QList<RingingWindow *> open;
    for (const QPointer<RingingWindow> &window : m_ringing) {
        if (window && window->isVisible())
            open.append(window);
    }
    return open;
}

} // namespace alarms
