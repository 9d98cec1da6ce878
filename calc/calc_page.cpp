#include "calc/calc_page.h"

#include "calc/calc_engine.h"
#include "platform/desktop.h"
#include "platform/error.h"
#include "ui_calc_page.h"
#include "widgets/accessible_role.h"
#include "widgets/control_state.h"
#include "widgets/cp1251_validator.h"
#include "widgets/look.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace calc {

namespace {

struct KeyRow {
    const char *name;
    const char *caption;
    int left, top, width, height;
    void (CalcPage::*handler)();
};

// Positions within the panel; the digit keys keep their historical handler names.
const KeyRow kKeys[] = {
    {"SpeedButton_m1", "MR", 80, 64, 30, 22, &CalcPage::SpeedButton_m1Click},
    {"SpeedButton_m4", "MC", 120, 64, 30, 22, &CalcPage::SpeedButton_m4Click},
    {"SpeedButton_m2", "M+", 160, 64, 30, 22, &CalcPage::SpeedButton_m2Click},
    {"SpeedButton_m3", "M-", 200, 64, 30, 22, &CalcPage::SpeedButton_m3Click},
    {"SpeedButton10", "CE", 80, 112, 73, 22, &CalcPage::SpeedButton21Click},
    {"SpeedButton9", "Reset", 160, 112, 73, 22, &CalcPage::SpeedButton22Click},
    {"f1", "1", 96, 144, 23, 25, &CalcPage::SpeedButton9Click},
    {"f2", "2", 128, 144, 23, 22, &CalcPage::SpeedButton10Click},
    {"f3", "3", 160, 144, 23, 22, &CalcPage::SpeedButton11Click},
    {"SpeedButton_o1", "/", 200, 144, 23, 22, &CalcPage::SpeedButton_o1Click},
    {"f4", "4", 96, 176, 23, 22, &CalcPage::SpeedButton12Click},
    {"f5", "5", 128, 176, 23, 22, &CalcPage::SpeedButton13Click},
    {"f6", "6", 160, 176, 23, 22, &CalcPage::SpeedButton14Click},
    {"SpeedButton_o2", "*", 200, 176, 23, 22, &CalcPage::SpeedButton_o2Click},
    {"f7", "7", 96, 208, 23, 22, &CalcPage::SpeedButton15Click},
    {"f8", "8", 128, 208, 23, 25, &CalcPage::SpeedButton16Click},
    {"f9", "9", 160, 208, 23, 22, &CalcPage::SpeedButton17Click},
    {"SpeedButton_o3", "-", 200, 208, 23, 22, &CalcPage::SpeedButton_o3Click},
    {"ff1", "+/-", 96, 240, 23, 22, &CalcPage::ff1Click},
    {"f0", "0", 128, 240, 23, 22, &CalcPage::SpeedButton18Click},
    {"ff2", ".", 160, 240, 23, 22, &CalcPage::ff2Click},
    {"SpeedButton_o4", "+", 200, 240, 23, 22, &CalcPage::SpeedButton_o4Click},
    {"SpeedButton_", "=", 96, 272, 89, 22, &CalcPage::SpeedButton_Click},
    {"SpeedButton_r", "<-", 200, 272, 23, 22, &CalcPage::SpeedButton_rClick},
};

// The small window the calculator floats in once dragged out; closing it docks the
// calculator back into its page. It closes with the main window too, so the panel is
// back in its page before the main window goes away.
class FloatingCalc : public QWidget {
public:
    FloatingCalc(QWidget *owner, std::function<void()> onClose)
        : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_onClose(std::move(onClose))
    {
        widgets::setAccessibleRole(this, QAccessible::Window);
        setWindowTitle(QStringLiteral("Калькулятор"));
        setAttribute(Qt::WA_DeleteOnClose);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        owner->installEventFilter(this);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Once only: the window is deleted later, and a second close must not dock twice.
        if (auto onClose = std::exchange(m_onClose, nullptr))
            onClose();
        event->accept();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Close)
            close();
        return false;
    }

private:
    std::function<void()> m_onClose;
};

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

qsizetype lineBreakFrom(const QString &text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (isLineBreak(text.at(i)))
            return i;
    }
    return -1;
}

// The display is one line: what a paste or a drop brings keeps its first line only, so that
// the box holds no break it would show as a blank and "<-" would count. Keys type no line
// break, so a break in the text came with the text just put in, which ends at the cursor.
// Its characters are those of code page 1251, as in every edit box of the window.
class DisplayValidator : public widgets::Cp1251Validator {
public:
    using Cp1251Validator::Cp1251Validator;

    State validate(QString &input, int &pos) const override
    {
        const qsizetype cut = lineBreakFrom(input, 0);
        if (cut >= 0) {
            // The rest of the text put in goes; what follows the cursor was there before.
            input.remove(cut, (pos > cut ? pos : input.size()) - cut);
            const qsizetype next = lineBreakFrom(input, cut);
            if (next >= 0)
                input.truncate(next);
            pos = int(cut);
        }
        return Cp1251Validator::validate(input, pos);
    }
};

// A press or click belongs to the panel only on its own surface: the keys, the display, the
// memory label and the frames keep theirs, even when they pass the event on to the panel.
bool onPanelSurface(const QWidget *panel, const QPoint &pos)
{
    return panel->rect().contains(pos) && !panel->childAt(pos);
}

// Everything the panel shows, with the panel's top margin on the right and below.
QSize keypadSize(const QWidget *panel)
{
    const QRect content = panel->childrenRect();
    return {content.right() + 1 + content.top(), content.bottom() + 1 + content.top()};
}

} // namespace

CalcPage::CalcPage(QWidget *parent) : FormPage(parent)
{
    // The decimal key types the user's own separator.
    const QString separator = QLocale::system().decimalPoint();
    m_calc = std::make_unique<Calculator>(separator.isEmpty() ? QChar(u',') : separator.at(0));
    // The registers live in the calculator from the start: the reload zeroes them whether
    // or not the keypad is made yet.
}

void CalcPage::makeForm()
{
    setupForm();

    QWidget *panel = m_ui->kalk_panel;
    QPalette displayPalette = m_ui->kalk->palette();
    displayPalette.setColor(QPalette::Base, widgets::kSkyBlue);
    displayPalette.setColor(QPalette::Text, Qt::black);
    m_ui->kalk->setPalette(displayPalette);
    m_ui->kalk->setValidator(new DisplayValidator(m_ui->kalk));
    // The label shows the memory the calculator holds now (an empty one at the start, as
    // the form writes it).
    m_ui->Label_memory->setText(m_calc->memoryLabel());

    for (const KeyRow &row : kKeys) {
        auto *key = new QToolButton(panel);
        key->setObjectName(QString::fromLatin1(row.name));
        key->setText(QString::fromLatin1(row.caption));
        key->setGeometry(row.left, row.top, row.width, row.height);
        // Keys never take the focus, so the display keeps it while the user clicks.
        key->setFocusPolicy(Qt::NoFocus);
        platform::connectGuarded(key, &QToolButton::clicked, this, row.handler);
        m_keys.push_back(key);
    }
    // The panel's click is the common one; the drag filter, installed after it, sees each
    // event first and keeps the release that ends a drag from counting as a click.
    widgets::onClick(panel, this, &CalcPage::kalk_panelClick);
    panel->installEventFilter(this);
    setupLook();
}

CalcPage::~CalcPage() = default;

QLineEdit *CalcPage::display()
{
    ensureLook();
    return m_ui->kalk;
}

void CalcPage::setupLook()
{
    m_ui->kalk->setFont(widgets::pixelFont(QStringLiteral("Verdana"), 16, true));
    QFont labelFont = font();
    labelFont.setPixelSize(11);
    labelFont.setBold(true);
    m_ui->Label_memory->setFont(labelFont);
    m_ui->Label_memory->adjustSize();

    QFont keyFont = font();
    keyFont.setPixelSize(13);
    keyFont.setBold(true);
    for (QToolButton *key : m_keys) {
        QFont f = keyFont;
        if (key->text() == QLatin1String("="))
            f.setPixelSize(24);
        key->setFont(f);
    }
}

// Operator keys and memory keys read the display; a bad display throws before anything
// changes, and the error box reports it.
void CalcPage::SpeedButton_o1Click() { m_calc->operatorKey(Op::Div, display()->text()); }
void CalcPage::SpeedButton_o2Click() { m_calc->operatorKey(Op::Mul, display()->text()); }
void CalcPage::SpeedButton_o3Click() { m_calc->operatorKey(Op::Minus, display()->text()); }
void CalcPage::SpeedButton_o4Click() { m_calc->operatorKey(Op::Plus, display()->text()); }

void CalcPage::SpeedButton_Click() { display()->setText(m_calc->equals(display()->text())); }

void CalcPage::SpeedButton_m1Click()
{
    display()->setText(m_calc->memoryRecall());
    showMemory();
}

void CalcPage::SpeedButton_m2Click()
{
    m_calc->memoryPlus(display()->text());
    showMemory();
}

void CalcPage::SpeedButton_m3Click()
{
    m_calc->memoryMinus(display()->text());
    showMemory();
}

void CalcPage::SpeedButton_m4Click()
{
    m_calc->memoryClear();
    showMemory();
}

void CalcPage::SpeedButton21Click() { display()->setText(m_calc->clearEntry()); }

void CalcPage::SpeedButton22Click()
{
    display()->setText(m_calc->reset());
    showMemory();
}

void CalcPage::showMemory()
{
    ensureLook();
    m_ui->Label_memory->setText(m_calc->memoryLabel());
    m_ui->Label_memory->adjustSize();
}

void CalcPage::digitKey(int digit) { display()->setText(m_calc->digitKey(display()->text(), digit)); }

void CalcPage::SpeedButton9Click() { digitKey(1); }
void CalcPage::SpeedButton10Click() { digitKey(2); }
void CalcPage::SpeedButton11Click() { digitKey(3); }
void CalcPage::SpeedButton12Click() { digitKey(4); }
void CalcPage::SpeedButton13Click() { digitKey(5); }
void CalcPage::SpeedButton14Click() { digitKey(6); }
void CalcPage::SpeedButton15Click() { digitKey(7); }
void CalcPage::SpeedButton16Click() { digitKey(8); }
void CalcPage::SpeedButton17Click() { digitKey(9); }
void CalcPage::SpeedButton18Click() { digitKey(0); }

void CalcPage::ff1Click() { display()->setText(m_calc->signKey(display()->text())); }

void CalcPage::ff2Click() { display()->setText(m_calc->decimalKey(display()->text())); }

void CalcPage::SpeedButton_rClick()
{
    display()->setText(Calculator::characterCountKey(display()->text()));
    platform::desktop().runProgram(QStringLiteral("calc.exe"));
}

void CalcPage::kalk_panelClick()
{
    // From the first click on, the panel can be dragged out of its page.
    ensureLook();
    setTag(m_ui->kalk_panel, 1);
}

bool CalcPage::eventFilter(QObject *watched, QEvent *event)
{
    return m_ui && watched == m_ui->kalk_panel && panelDrag(event);
}

// Sees every event of the panel before the panel's click (the release) is looked for.
// Returns true for a release that must not count as the panel's click. A press that a key
// took never reaches the panel, but the moves and the release off the key do.
bool CalcPage::panelDrag(QEvent *event)
{
    QWidget *panel = m_ui->kalk_panel;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_dragStart = mouse->globalPosition().toPoint();
            m_panelPressed = onPanelSurface(panel, mouse->position().toPoint());
            m_dragging = false;
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (tagOf(panel) == 1 && m_panelPressed && !m_dragging && (mouse->buttons() & Qt::LeftButton)
            && (mouse->globalPosition().toPoint() - m_dragStart).manhattanLength()
                   >= QApplication::startDragDistance()) {
            m_dragging = true;
            panel->setCursor(Qt::ClosedHandCursor);
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const bool pressed = std::exchange(m_panelPressed, false);
        if (m_dragging) {
            m_dragging = false;
            panel->unsetCursor();
            dropPanel(mouse->globalPosition().toPoint());
            return true;
        }
        return !pressed;
    }
    default:
        return false;
    }
}

// Dropped outside the main window the panel floats, keeping the point the mouse holds
// under the mouse; a floating panel dropped over the main window goes back to its page.
void CalcPage::dropPanel(const QPoint &globalPos)
{
    QWidget *panel = m_ui->kalk_panel;
    const bool insideWindow = window()->frameGeometry().contains(globalPos);
    if (!m_floatingCalc) {
        if (insideWindow)
            return;
        const QPoint held = panel->mapFromGlobal(m_dragStart);
        const QSize size = panel->size();
        auto *floating = new FloatingCalc(window(), [this] { dockPanel(); });
        floating->layout()->addWidget(panel);
        floating->setMinimumSize(keypadSize(panel));
        // The window's inside, not its frame, goes where the panel must lie: a window manager
        // adds its frame later and keeps the inside where it was asked to be.
        floating->setGeometry(QRect(globalPos - held, size.expandedTo(floating->minimumSize())));
        m_floatingCalc = floating;
        panel->show();
        floating->show();
    } else if (insideWindow) {
        m_floatingCalc->close();
    } else {
        m_floatingCalc->move(m_floatingCalc->pos() + (globalPos - m_dragStart));
    }
}

void CalcPage::focusDisplay()
{
    // Once the calculator can be dragged out, entering its page leaves the focus alone.
    ensureLook();
    if (tagOf(m_ui->kalk_panel) == 0)
        m_ui->kalk->setFocus();
}

void CalcPage::reload() { m_calc->zeroRegisters(); }

void CalcPage::dockPanel()
{
    // The closed window is deleted later: forget it now, so that the next drag out makes a
    // new one instead of moving the closed one.
    m_floatingCalc = nullptr;
    layout()->addWidget(m_ui->kalk_panel);
    m_ui->kalk_panel->show();
}

} // namespace calc
