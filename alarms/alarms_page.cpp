#include "alarms/alarms_page.h"

#include "platform/error.h"
#include "ui_alarms_page.h"
#include "widgets/look.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <memory>

namespace alarms {

namespace {

using widgets::kSkyBlue;
using widgets::setBase;
constexpr int kItemHeight = 16;
// Where an item keeps the time it rings at (switched-on entries only), read once at Add
// so that a clock tick never reads the entry texts.
constexpr int kRingTimeRole = Qt::UserRole;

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

// The small window of an alarm that rang: its time and an OK button that closes it.
QDialog *ringingWindow(const QString &time, QWidget *parent)
{
    auto *window = new QDialog(parent);
    window->setObjectName(QStringLiteral("alarmWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setModal(false);
    window->setWindowTitle(QStringLiteral("Будильник"));

    auto *label = new QLabel(time, window);
    label->setObjectName(QStringLiteral("alarmTime"));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(boldPixelFont(24));

    auto *buttons = new QDialogButtonBox(window);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("alarmOk"));
    ok->setDefault(true);
    buttons->setCenterButtons(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, window, &QDialog::accept);

    auto *layout = new QVBoxLayout(window);
    layout->addWidget(label);
    layout->addWidget(buttons);
    window->setMinimumWidth(200);
    return window;
}

} // namespace

AlarmsPage::AlarmsPage(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::AlarmsPage>())
{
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
    setupLook();
    m_lastTick = now();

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
    for (const QPointer<QDialog> &window : std::as_const(m_ringing))
        delete window.data();
}

void AlarmsPage::setAlarmsServices(AlarmsServices services)
{
    m_services = std::move(services);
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
    for (QWidget *widget : {static_cast<QWidget *>(w.t1), static_cast<QWidget *>(w.d1), static_cast<QWidget *>(w.LBB)})
        setBase(widget, kSkyBlue);
    for (QWidget *widget : {static_cast<QWidget *>(w.Label6), static_cast<QWidget *>(w.Label5),
                            static_cast<QWidget *>(w.Label7), static_cast<QWidget *>(w.LBB)})
        widget->setFont(boldPixelFont(13));
    w.LBB->setSelectionMode(QAbstractItemView::SingleSelection);
    w.LBB->setSortingEnabled(false);
    w.LBB->setUniformItemSizes(true);
    w.LBB->setItemDelegate(new FixedHeightDelegate(w.LBB));

    applyLocale();

    // Picture buttons: no caption, so they carry their names for the keyboard and for
    // screen readers. They take the focus by Tab only, so a click leaves it in the editor.
    const struct {
        QAbstractButton *button;
        bool add;
        const char *name;
    } buttons[] = {{w.SpeedButton7, true, "Добавить будильник"}, {w.SpeedButton8, false, "Удалить будильник"}};
    for (const auto &b : buttons) {
        b.button->setText(QString());
        b.button->setIcon(buttonIcon(b.add));
        b.button->setIconSize(QSize(16, 16));
        b.button->setToolTip(QString::fromUtf8(b.name));
        b.button->setAccessibleName(QString::fromUtf8(b.name));
        b.button->setFocusPolicy(Qt::TabFocus);
    }
    QWidget::setTabOrder(w.c1, w.SpeedButton7);
    QWidget::setTabOrder(w.SpeedButton7, w.SpeedButton8);
    QWidget::setTabOrder(w.SpeedButton8, w.LBB);
}

QDateTime AlarmsPage::now() const { return m_services.now ? m_services.now() : QDateTime::currentDateTime(); }

int AlarmsPage::selectedRow() const
{
    const QList<QListWidgetItem *> selected = w.LBB->selectedItems();
    return selected.isEmpty() ? -1 : w.LBB->row(selected.first());
}

void AlarmsPage::SpeedButton7Click()
{
    const QLocale &locale = m_services.locale;
    const QTime time = w.t1->time();
    const bool on = w.c1->isChecked();
    auto item = std::make_unique<QListWidgetItem>(composeEntry(time, w.d1->date(), on, locale));
    if (on) {
        // The time the entry shows: a format without seconds rings on the whole minute.
        const QTime shown =
            readTime(timeText(time, locale), locale).value_or(QTime(time.hour(), time.minute(), time.second()));
        item->setData(kRingTimeRole, shown);
        m_schedule.add(shown);
    }
    w.LBB->addItem(item.release());
}

void AlarmsPage::SpeedButton8Click()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The removal moves the selection inside the list; that is no choice of the user's.
    const QSignalBlocker quiet(w.LBB);
    const std::unique_ptr<QListWidgetItem> item(w.LBB->takeItem(row));
    const QVariant ringTime = item->data(kRingTimeRole);
    if (ringTime.isValid())
        m_schedule.remove(ringTime.toTime());
    w.LBB->clearSelection();
}

void AlarmsPage::LBBClick()
{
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
    const QList<QTime> due = m_schedule.due(m_lastTick, tick);
    m_lastTick = tick;
    for (const QTime &time : due)
        ring(timeText(time, m_services.locale));
}

void AlarmsPage::ring(const QString &time)
{
    QDialog *window = ringingWindow(time, m_services.mainWindow);
    m_ringing.removeIf([](const QPointer<QDialog> &closed) { return closed.isNull(); });
    m_ringing.append(window);
    window->show();
    window->raise();
    if (m_services.mainWindow)
        QApplication::alert(m_services.mainWindow);
    if (m_services.beep)
        m_services.beep();
    else
        QApplication::beep();
    emit rang(time);
}

QList<QDialog *> AlarmsPage::ringingWindows() const
{
    QList<QDialog *> open;
    for (const QPointer<QDialog> &window : m_ringing) {
        if (window && window->isVisible())
            open.append(window);
    }
    return open;
}

} // namespace alarms
