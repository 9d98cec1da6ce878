#include "app/state_probe.h"

#include "app/mainf.h"
#include "platform/signal_pipe.h"
#include "widgets/control_state.h"
#include "widgets/key_router.h"
#include "widgets/memo.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMetaEnum>
#include <QSaveFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTreeWidget>

#include <csignal>

namespace app {
namespace {

QString objectNameOf(const QObject *object) { return object ? object->objectName() : QString(); }

QJsonArray globalRect(const QWidget *widget)
{
    const QPoint topLeft = widget->mapToGlobal(QPoint(0, 0));
    return QJsonArray{topLeft.x(), topLeft.y(), widget->width(), widget->height(), widget->isVisible()};
}

QString layoutName(text::InputLayout layout)
{
    switch (layout) {
    case text::InputLayout::English:
        return QStringLiteral("English");
    case text::InputLayout::Russian:
        return QStringLiteral("Russian");
    case text::InputLayout::Desktop:
        break;
    }
    return QStringLiteral("Desktop");
}

// What a screen reader finds in a window: every visible element's role, name and place.
QJsonArray accessibleTree(QWidget *window)
{
    QJsonArray elements;
    QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(window)};
    const QMetaEnum roles = QMetaEnum::fromType<QAccessible::Role>();
    while (!pending.isEmpty()) {
        QAccessibleInterface *element = pending.takeFirst();
        if (!element || !element->isValid() || element->state().invisible)
            continue;
        const QRect rect = element->rect();
        elements.append(
            QJsonObject{{QStringLiteral("role"), QString::fromLatin1(roles.valueToKey(element->role()))},
                        {QStringLiteral("name"), element->text(QAccessible::Name)},
                        {QStringLiteral("rect"), QJsonArray{rect.x(), rect.y(), rect.width(), rect.height(), true}}});
        for (int i = 0; i < element->childCount(); ++i)
            pending.append(element->child(i));
    }
    return elements;
}

bool probed(const QObject *object)
{
    const QString name = object->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// The text a control shows, for the controls that show one.
bool textOf(const QWidget *widget, QString *text)
{
    if (auto *memo = qobject_cast<const widgets::Memo *>(widget))
        *text = memo->text();
    else if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        *text = edit->text();
    else if (auto *label = qobject_cast<const QLabel *>(widget))
        *text = label->text();
    else if (auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        *text = spin->text();
    else if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        *text = button->text();
    else
        return false;
    return true;
}

// Every named control of the window and of the program's other top-level windows, by kind:
// texts, list items, check states, current pages, tags, enabled states and where each
// one is on the screen.
QJsonObject snapshot(Tmainf *window)
{
    // A snapshot asked for before the first frame is out still sees every page's controls.
    window->ensurePages();
    QJsonObject state;
    state[QStringLiteral("pid")] = qint64(::getpid());
    state[QStringLiteral("title")] = window->windowTitle();
    state[QStringLiteral("visibleFlag")] = window->visibleFlag();
    state[QStringLiteral("active")] = window->isActiveWindow();
    state[QStringLiteral("focus")] = objectNameOf(QApplication::focusWidget());
    state[QStringLiteral("inputLayout")] = layoutName(window->keyRouter().inputLayout());

    QJsonObject pages, texts, lists, checked, tags, enabled, rects, selections;
    rects[QStringLiteral("window")] = globalRect(window);
    QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top != window && !window->isAncestorOf(top) && top->isVisible())
            controls += top->findChildren<QWidget *>();
    }
    for (QWidget *widget : std::as_const(controls)) {
        if (!probed(widget))
            continue;
        const QString name = widget->objectName();
        QString text;
        if (textOf(widget, &text))
            texts[name] = text;
        if (auto *list = qobject_cast<QListWidget *>(widget)) {
            QJsonArray items;
            for (int i = 0; i < list->count(); ++i)
                items.append(list->item(i)->text());
            const QList<QListWidgetItem *> selected = list->selectedItems();
            lists[name] =
                QJsonObject{{QStringLiteral("items"), items},
                            {QStringLiteral("current"), list->currentRow()},
                            {QStringLiteral("selected"), selected.isEmpty() ? -1 : list->row(selected.first())}};
            // Where to click an item: "LBB:0"; only the items the list shows.
            for (int i = 0; i < list->count(); ++i) {
                const QRect rect = list->visualItemRect(list->item(i)) & list->viewport()->rect();
                if (rect.isEmpty())
                    continue;
                const QPoint topLeft = list->viewport()->mapToGlobal(rect.topLeft());
                rects[name + u':' + QString::number(i)] =
                    QJsonArray{topLeft.x(), topLeft.y(), rect.width(), rect.height(), list->isVisible()};
            }
        }
        // A list of rows (the search across all notes): each row's columns joined by tabs.
        if (auto *tree = qobject_cast<QTreeWidget *>(widget)) {
            QJsonArray items;
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                QStringList columns;
                for (int c = 0; c < tree->columnCount(); ++c)
                    columns.append(tree->topLevelItem(i)->text(c));
                items.append(columns.join(u'\t'));
            }
            lists[name] = QJsonObject{{QStringLiteral("items"), items},
                                      {QStringLiteral("current"), tree->indexOfTopLevelItem(tree->currentItem())}};
        }
        // A text box's selection: its start and end.
        if (auto *box = qobject_cast<QPlainTextEdit *>(widget)) {
            const QTextCursor cursor = box->textCursor();
            selections[name] = QJsonArray{cursor.selectionStart(), cursor.selectionEnd()};
        }
        if (auto *button = qobject_cast<QAbstractButton *>(widget); button && button->isCheckable())
            checked[name] = button->isChecked();
        if (widget->property("Tag").isValid())
            tags[name] = tagOf(widget);
        enabled[name] = widget->isEnabled();
        rects[name] = globalRect(widget);
        if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
            pages[name] = objectNameOf(tabs->currentWidget());
            // Tabs by the objectName of their page: "tab:TabSheet_BUFER".
            QTabBar *bar = tabs->tabBar();
            for (int i = 0; i < tabs->count(); ++i) {
                const QRect rect = bar->tabRect(i);
                const QPoint topLeft = bar->mapToGlobal(rect.topLeft());
                rects[QStringLiteral("tab:") + tabs->widget(i)->objectName()] =
                    QJsonArray{topLeft.x(), topLeft.y(), rect.width(), rect.height(), bar->isVisible()};
            }
        }
    }
    state[QStringLiteral("pages")] = pages;
    state[QStringLiteral("texts")] = texts;
    state[QStringLiteral("lists")] = lists;
    state[QStringLiteral("checked")] = checked;
    state[QStringLiteral("tags")] = tags;
    state[QStringLiteral("enabled")] = enabled;
    state[QStringLiteral("rects")] = rects;
    state[QStringLiteral("selections")] = selections;

    // The pressed button of the slot bar.
    QString checkedSlot;
    if (auto *bar = window->findChild<QWidget *>(QStringLiteral("ps"))) {
        for (auto *button : bar->findChildren<QAbstractButton *>()) {
            if (button->isChecked())
                checkedSlot = button->objectName();
        }
    }
    state[QStringLiteral("checkedSlot")] = checkedSlot;

    // The calculator panel can float in a window of its own: which window holds it now.
    if (auto *panel = window->findChild<QWidget *>(QStringLiteral("kalk_panel"))) {
        const QWidget *holder = panel->window();
        state[QStringLiteral("kalkWindow")] =
            QJsonObject{{QStringLiteral("title"), holder->windowTitle()}, {QStringLiteral("main"), holder == window}};
    }

    // The program's other visible top-level windows (a floating calculator, a ringing
    // alarm, a message box), by title.
    QJsonArray windows;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top == window || !top->isVisible())
            continue;
        windows.append(QJsonObject{{QStringLiteral("title"), top->windowTitle()},
                                   {QStringLiteral("name"), top->objectName()},
                                   {QStringLiteral("rect"), globalRect(top)},
                                   {QStringLiteral("accessible"), accessibleTree(top)}});
    }
    state[QStringLiteral("windows")] = windows;

    // An open message box is what a test most needs to see when the window stops reacting.
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        state[QStringLiteral("messageBox")] =
            QJsonObject{{QStringLiteral("title"), box->windowTitle()}, {QStringLiteral("text"), box->text()}};
    }
    return state;
}

void writeSnapshot(Tmainf *window, const QString &path)
{
    // QSaveFile renames a complete file into place, so a reader never sees half of one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(snapshot(window)).toJson(QJsonDocument::Compact));
    file.commit();
}

} // namespace

void installStateProbe(Tmainf *window)
{
    const QString path = qEnvironmentVariable("MIRVAK_STATE_FILE");
    static bool installed = false;
    if (path.isEmpty() || installed)
        return;
    installed = true;
    auto *probeSignal = new platform::SignalPipe({SIGUSR1}, window);
    QObject::connect(probeSignal, &platform::SignalPipe::raised, window,
                     [window, path] { writeSnapshot(window, path); });
}

} // namespace app
