#include "app/state_probe.h"

#include "app/mainf.h"
#include "widgets/key_router.h"
#include "widgets/memo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace app {
namespace {

int g_pipe[2] = {-1, -1};

// Async-signal-safe: only write() to the pipe; the event loop does the rest.
void onSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

QString objectNameOf(const QObject *object)
{
    return object ? object->objectName() : QString();
}

QJsonArray globalRect(const QWidget *widget)
{
    const QPoint topLeft = widget->mapToGlobal(QPoint(0, 0));
    return QJsonArray{topLeft.x(), topLeft.y(), widget->width(), widget->height(), widget->isVisible()};
}

QString layoutName(platform::InputLayout layout)
{
    switch (layout) {
    case platform::InputLayout::English:
        return QStringLiteral("English");
    case platform::InputLayout::Russian:
        return QStringLiteral("Russian");
    case platform::InputLayout::Desktop:
        break;
    }
    return QStringLiteral("Desktop");
}

QJsonObject snapshot(Tmainf *window)
{
    const auto child = [window](const char *name) {
        return window->findChild<QWidget *>(QString::fromLatin1(name));
    };
    QJsonObject state;
    state[QStringLiteral("pid")] = qint64(::getpid());
    state[QStringLiteral("title")] = window->windowTitle();
    state[QStringLiteral("visibleFlag")] = window->visibleFlag();
    state[QStringLiteral("active")] = window->isActiveWindow();
    state[QStringLiteral("focus")] = objectNameOf(QApplication::focusWidget());
    state[QStringLiteral("inputLayout")] = layoutName(window->keyRouter().inputLayout());

    QJsonObject pages;
    for (const char *name : {"all_PageControl", "PageControl_note", "PageControl1"}) {
        if (auto *tabs = qobject_cast<QTabWidget *>(child(name)))
            pages[QLatin1String(name)] = objectNameOf(tabs->currentWidget());
    }
    state[QStringLiteral("pages")] = pages;

    QJsonObject texts;
    for (const char *name : {"kalk", "Label_memory", "chL", "tl", "Label1", "language", "errors", "note", "links",
                             "bufer", "HELP", "memo_help", "note_safe_file_path", "links_safe_file_path"}) {
        QWidget *widget = child(name);
        if (auto *memo = qobject_cast<widgets::Memo *>(widget))
            texts[QLatin1String(name)] = memo->text();
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            texts[QLatin1String(name)] = edit->text();
        else if (auto *label = qobject_cast<QLabel *>(widget))
            texts[QLatin1String(name)] = label->text();
    }
    state[QStringLiteral("texts")] = texts;

    QJsonObject tags;
    for (const char *name : {"ps", "kalk_panel"}) {
        if (QWidget *widget = child(name))
            tags[QLatin1String(name)] = tagOf(widget);
    }
    state[QStringLiteral("tags")] = tags;

    // The calculator panel can float in a window of its own: which window holds it now.
    if (QWidget *panel = child("kalk_panel")) {
        const QWidget *holder = panel->window();
        state[QStringLiteral("kalkWindow")] = QJsonObject{{QStringLiteral("title"), holder->windowTitle()},
                                                          {QStringLiteral("main"), holder == window}};
    }

    QString checked;
    for (const char *name : {"s1", "s2", "s3", "s4", "s5"}) {
        auto *button = qobject_cast<QAbstractButton *>(child(name));
        if (button && button->isChecked())
            checked = QLatin1String(name);
    }
    state[QStringLiteral("checkedSlot")] = checked;

    // An open message box is what a test most needs to see when the window stops reacting.
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        state[QStringLiteral("messageBox")] =
            QJsonObject{{QStringLiteral("title"), box->windowTitle()}, {QStringLiteral("text"), box->text()}};
    }

    // Where to click: [x, y, width, height, visible] in screen coordinates.
    QJsonObject rects;
    rects[QStringLiteral("window")] = globalRect(window);
    for (const char *name : {"chL", "tl", "Label1", "language", "s1", "s2", "s3", "s4", "s5", "note", "links",
                             "kalk", "kalk_panel", "errors"}) {
        if (QWidget *widget = child(name))
            rects[QLatin1String(name)] = globalRect(widget);
    }
    // Tabs by the objectName of their page: "tab:TabSheet_BUFER".
    for (const char *name : {"all_PageControl", "PageControl_note", "PageControl1"}) {
        auto *tabs = qobject_cast<QTabWidget *>(child(name));
        if (!tabs)
            continue;
        QTabBar *bar = tabs->tabBar();
        for (int i = 0; i < tabs->count(); ++i) {
            const QRect rect = bar->tabRect(i);
            const QPoint topLeft = bar->mapToGlobal(rect.topLeft());
            rects[QStringLiteral("tab:") + tabs->widget(i)->objectName()] =
                QJsonArray{topLeft.x(), topLeft.y(), rect.width(), rect.height(), bar->isVisible()};
        }
    }
    if (QWidget *panel = child("kalk_panel")) {
        for (QToolButton *key : panel->findChildren<QToolButton *>())
            rects[key->objectName()] = globalRect(key);
    }
    state[QStringLiteral("rects")] = rects;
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
    if (path.isEmpty() || g_pipe[0] >= 0)
        return;
    // pipe2 fails only when the process is out of descriptors: the probe stays off.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window, path] {
        char buffer[64];
        while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
        }
        writeSnapshot(window, path);
    });

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // sigaction fails only for an invalid signal number.
    ::sigaction(SIGUSR1, &action, nullptr);
}

} // namespace app
