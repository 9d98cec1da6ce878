#include "alarms/alarms_page.h"

#include "alarms/ringing_place.h"
#include "alarms/ringing_window.h"
#include "platform/desktop.h"
#include "platform/error.h"
#include "text/line_format.h"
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

AlarmsPage::AlarmsPage(QWidget *parent) : FormPage(parent)
{
    // The entries, the schedule and the clock's last tick live in the page from the start:
    // the clock ticks and the start-up reads the list whether or not the form is made.
    m_lastTick = now();
    m_file.watch([this] { m_file.takeDiskChange([this] { rereadFile(); }); });
}

void AlarmsPage::rereadFile()
{
    // Another program changed the list: it is read again, and the entry that was selected
    // stays selected when the new list still has it.
    const int row = m_ui ? selectedRow() : -1;
    const QString selected = row >= 0 ? m_entries.value(row).text : QString();
    platform::guarded([this] { loadFile(); });
    if (!m_ui || row < 0)
        return;
    int again = -1;
    for (int i = 0; i < m_entries.size() && again < 0; ++i) {
        if (m_entries[i].text == selected)
            again = i;
    }
    if (again >= 0) {
        const QSignalBlocker quiet(m_ui->LBB);
        m_ui->LBB->setCurrentRow(again);
    }
}

void AlarmsPage::makeForm()
{
    // The list control shows the entries: they are read first.
    ensureLoaded();
    setupForm();

    for (QWidget *widget :
         {static_cast<QWidget *>(m_ui->t1), static_cast<QWidget *>(m_ui->d1), static_cast<QWidget *>(m_ui->LBB)})
        setBase(widget, kSkyBlue);
    m_ui->LBB->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ui->LBB->setSortingEnabled(false);
    m_ui->LBB->setUniformItemSizes(true);
    m_ui->LBB->setItemDelegate(new FixedHeightDelegate(m_ui->LBB));

    applyLocale();

    // Picture buttons: no caption, so they carry their names for the keyboard and for
    // screen readers. They take the focus by Tab only, so a click leaves it in the editor.
    const struct {
        QAbstractButton *button;
        const char *name;
    } buttons[] = {{m_ui->SpeedButton7, "Добавить будильник"}, {m_ui->SpeedButton8, "Удалить будильник"}};
    for (const auto &b : buttons) {
        b.button->setText(QString());
        b.button->setIconSize(QSize(16, 16));
        b.button->setToolTip(QString::fromUtf8(b.name));
        b.button->setAccessibleName(QString::fromUtf8(b.name));
        b.button->setFocusPolicy(Qt::TabFocus);
    }
    QWidget::setTabOrder(m_ui->c1, m_ui->SpeedButton7);
    QWidget::setTabOrder(m_ui->SpeedButton7, m_ui->SpeedButton8);
    QWidget::setTabOrder(m_ui->SpeedButton8, m_ui->LBB);

    // The list read at start-up (or added to before the form) shows as it stands.
    fillList();

    using platform::connectGuarded;
    connectGuarded(m_ui->SpeedButton7, &QAbstractButton::clicked, this, &AlarmsPage::SpeedButton7Click);
    connectGuarded(m_ui->SpeedButton8, &QAbstractButton::clicked, this, &AlarmsPage::SpeedButton8Click);
    // Select runs whenever the user changes the selection, with the keys or the mouse,
    // and also on a click on the item that is already selected, which changes nothing.
    connectGuarded(m_ui->LBB, &QListWidget::itemSelectionChanged, this, &AlarmsPage::selectionChanged);
    connectGuarded(m_ui->LBB, &QListWidget::clicked, this, &AlarmsPage::itemClicked);
    m_listViewport = m_ui->LBB->viewport();
    m_timeEditor = m_ui->t1->findChild<QLineEdit *>();
    m_ui->LBB->installEventFilter(this);
    m_listViewport->installEventFilter(this);
    if (m_timeEditor)
        m_timeEditor->installEventFilter(this);
    setupLook();
}

AlarmsPage::~AlarmsPage()
{
    for (const QPointer<RingingWindow> &window : std::as_const(m_ringing))
        delete window.data();
}

void AlarmsPage::setAlarmsServices(AlarmsServices services)
{
    m_alarms = std::move(services);
    // A page without its form yet gets the locale when it makes the pickers.
    if (m_ui)
        applyLocale();
    m_lastTick = now();
}

void AlarmsPage::applyLocale()
{
    // The pickers show what an entry holds: the long time format with seconds, the short
    // date format.
    m_ui->t1->setLocale(m_alarms.locale);
    m_ui->t1->setDisplayFormat(timeFormat(m_alarms.locale));
    m_ui->d1->setLocale(m_alarms.locale);
    m_ui->d1->setDisplayFormat(dateFormat(m_alarms.locale));
}

void AlarmsPage::setupLook()
{
    // The captions' and the list's font loads a font engine, and the buttons' pictures are
    // drawn: both wait for the page's first show, with the form.
    for (QWidget *widget : {static_cast<QWidget *>(m_ui->Label6), static_cast<QWidget *>(m_ui->Label5),
                            static_cast<QWidget *>(m_ui->Label7), static_cast<QWidget *>(m_ui->LBB)})
        widget->setFont(boldPixelFont(13));
    m_ui->SpeedButton7->setIcon(buttonIcon(true));
    m_ui->SpeedButton8->setIcon(buttonIcon(false));
}

void AlarmsPage::fillList()
{
    const QSignalBlocker quiet(m_ui->LBB);
    m_ui->LBB->clear();
    for (const Entry &entry : std::as_const(m_entries))
        m_ui->LBB->addItem(entry.text);
}

QDateTime AlarmsPage::now() const { return m_alarms.now ? m_alarms.now() : QDateTime::currentDateTime(); }

int AlarmsPage::chosenRow()
{
    ensureLook();
    return selectedRow();
}

int AlarmsPage::selectedRow() const
{
    const QList<QListWidgetItem *> selected = m_ui->LBB->selectedItems();
    return selected.isEmpty() ? -1 : m_ui->LBB->row(selected.first());
}

void AlarmsPage::SpeedButton7Click()
{
    ensureLook();
    const QLocale &locale = m_alarms.locale;
    const QTime time = m_ui->t1->time();
    const bool on = m_ui->c1->isChecked();
    Entry entry{composeEntry(time, m_ui->d1->date(), on, locale), std::nullopt};
    if (on) {
        // The time the entry shows: a format without seconds rings on the whole minute.
        const QTime shown =
            readTime(timeText(time, locale), locale).value_or(QTime(time.hour(), time.minute(), time.second()));
        entry.ringTime = shown;
        m_schedule.add(shown);
    }
    m_ui->LBB->addItem(entry.text);
    m_entries.append(std::move(entry));
    save();
}

void AlarmsPage::SpeedButton8Click()
{
    const int row = chosenRow();
    if (row < 0)
        return;
    // The removal moves the selection inside the list; that is no choice of the user's.
    const QSignalBlocker quiet(m_ui->LBB);
    delete m_ui->LBB->takeItem(row);
    const Entry entry = m_entries.takeAt(row);
    if (entry.ringTime)
        m_schedule.remove(*entry.ringTime);
    m_ui->LBB->clearSelection();
    save();
}

void AlarmsPage::save()
{
    // The file's owner writes only a list that came from the file (or found none): a file
    // that was refused or never read holds what the user kept before this run.
    QString text;
    for (const Entry &entry : std::as_const(m_entries))
        text += entry.text + u'\n';
    m_file.write(text::lineFileBytes(text));
}

void AlarmsPage::reload()
{
    // F5 leaves the list, its selection and the editor fields alone: the list is read once,
    // at start-up. Read after the window's first frame, which it need not wait for; the
    // clock's first tick and the page's form read it first if they come earlier.
    if (m_services.visible())
        return;
    m_loadPending = true;
    m_services.afterFirstFrame([self = QPointer<AlarmsPage>(this)] {
        if (self)
            self->ensureLoaded();
    });
}

void AlarmsPage::ensureLoaded()
{
    if (!std::exchange(m_loadPending, false))
        return;
    // A file that cannot be read or is past a memo's capacity shows the error box; the list
    // stays empty and the file is not written.
    platform::guarded([this] { loadFile(); });
}

void AlarmsPage::loadFile()
{
    m_entries.clear();
    m_schedule = AlarmSchedule();
    if (m_ui)
        fillList();
    // Read as a memo would read it, with a memo's capacity: the list is no place for more.
    std::optional<QByteArray> bytes = m_file.loadBytes();
    QStringList lines;
    if (bytes) {
        QString text = text::lineFileText(*bytes);
        bytes.reset();
        if (text.endsWith(u'\n'))
            text.chop(1);
        if (!text.isEmpty())
            lines = text.split(u'\n');
    }

    // Finding the locales compares every locale's formats: only lines need them.
    const QList<QLocale> locales = lines.isEmpty() ? QList<QLocale>() : savedEntryLocales(m_alarms.locale);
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
        } else if (++foreign <= kNamedLines) {
            m_services.appendError(
                QStringLiteral("Строка %1 файла \"%2\" не будильник: она не звонит").arg(i + 1).arg(kAlarmsFile));
        }
        m_entries.append(std::move(item));
    }
    if (foreign > kNamedLines) {
        m_services.appendError(
            QStringLiteral("И ещё %1 строк файла \"%2\" не будильники").arg(foreign - kNamedLines).arg(kAlarmsFile));
    }
    // A file with text and not one alarm in it is some other file under this name: the list
    // shows its lines, and Add and Delete never write over it.
    if (!lines.isEmpty() && foreign == lines.size())
        m_file.refuse(QStringLiteral("Файл \"%1\" не список будильников: он не перезаписывается").arg(kAlarmsFile));
    if (m_ui)
        fillList();
}

void AlarmsPage::LBBClick()
{
    const int row = chosenRow();
    if (row < 0)
        return;
    const EntryFields fields = splitEntry(m_ui->LBB->item(row)->text());
    const QLocale &locale = m_alarms.locale;

    const std::optional<QTime> time = readTime(fields.time, locale);
    if (!time)
        throw platform::Error(QStringLiteral("'%1' is not a valid time").arg(fields.time));
    m_ui->t1->setTime(*time);

    const std::optional<QDate> date = readDate(fields.date, locale);
    if (!date)
        throw platform::Error(QStringLiteral("'%1' is not a valid date").arg(fields.date));
    m_ui->d1->setDate(*date);

    m_ui->c1->setChecked(fields.flag == QLatin1String("Y"));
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
            m_ui->t1->setSelectedSection(m_ui->t1->currentSection());
    }

    // With nothing selected, the list still has a current item (the one with the focus
    // frame; the list sets it when it gets the focus). An arrow key would move on from it
    // and so never select it: the first one selects that item instead.
    if (event->type() == QEvent::KeyPress && watched == m_ui->LBB && m_ui->LBB->selectedItems().isEmpty()
        && m_ui->LBB->currentItem()) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            m_ui->LBB->currentItem()->setSelected(true);
            return true;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void AlarmsPage::alarm()
{
    // The list is complete before any tick can ring.
    ensureLoaded();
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
        emit rang(timeText(time, m_alarms.locale));

    // At most a screenful of lines.
    QScreen *screen = m_alarms.mainWindow ? m_alarms.mainWindow->screen() : QGuiApplication::primaryScreen();
    const int height = screen ? screen->availableGeometry().height() : 600;
    const QFontMetrics metrics(widgets::pixelFont(QStringLiteral("MS Sans Serif"), 16, true));
    const int maxLines = std::max(1, (height - kRingingWindowChrome) / std::max(1, metrics.lineSpacing()));

    auto *window = new RingingWindow(ringingLines(entries, maxLines), m_alarms.mainWindow);
    placeRingingWindow(window);
    m_ringing.removeIf([](const QPointer<RingingWindow> &closed) { return closed.isNull(); });
    m_ringing.append(window);
    window->show();

    if (m_alarms.mainWindow)
        QApplication::alert(m_alarms.mainWindow);
    if (m_alarms.beep)
        m_alarms.beep();
    else
        QApplication::beep();

    QStringList shown;
    for (const QTime &time : times)
        shown.append(timeText(time, m_alarms.locale));
    platform::desktop().notify(QStringLiteral("Будильник"), ringingLines(shown, 10).join(u'\n'));
}

void AlarmsPage::placeRingingWindow(RingingWindow *window) const
{
    QWidget *main = m_alarms.mainWindow;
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
