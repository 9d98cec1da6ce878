// The command table ActionList1, its keys and the page commands.

#include "app/mainf.h"

#include "alarms/alarms_page.h"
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
#include "ui_mainf.h"
#include "widgets/control_state.h"
#include "widgets/key_router.h"
#include "widgets/memo.h"

#include <QAction>
#include <QApplication>

namespace {

// What a command does, given the window and its form; null for a command without a handler.
using Run = void (*)(Tmainf &window, Ui::Tmainf &ui);

struct CommandRow {
    const char *name;
    QKeyCombination key;
    Run run;
};

// Shows a page of the notes page: the notes page first, then the page in it.
void showNotesPage(Ui::Tmainf &ui, QWidget *page)
{
    widgets::selectPage(ui.all_PageControl, ui.TabSheet_NOTE);
    widgets::selectPage(ui.PageControl_note, page);
}

// In the table's order. Commands without a handler do nothing when executed.
const CommandRow kCommands[] = {
    {"Action1_1", Qt::ALT | Qt::Key_Q, [](Tmainf &, Ui::Tmainf &ui) { showNotesPage(ui, ui.TabSheet__NOTE); }},
    {"Action1_2", Qt::ALT | Qt::Key_A, [](Tmainf &, Ui::Tmainf &ui) { showNotesPage(ui, ui.TabSheet__LINKS); }},
    {"Action1_3", Qt::ALT | Qt::Key_Z, [](Tmainf &, Ui::Tmainf &ui) { showNotesPage(ui, ui.TabSheet_KALK); }},
    {"Action1_4", Qt::ALT | Qt::Key_X, [](Tmainf &, Ui::Tmainf &ui) { showNotesPage(ui, ui.TabSheet_BUFER); }},
    {"Action1_5", Qt::ALT | Qt::Key_C, [](Tmainf &, Ui::Tmainf &ui) { showNotesPage(ui, ui.TabSheet_HELP); }},
    {"Action2_1", Qt::ALT | Qt::Key_W,
     [](Tmainf &, Ui::Tmainf &ui) { widgets::selectPage(ui.all_PageControl, ui.TabSheet_ORG); }},
    {"Action3_1", Qt::ALT | Qt::Key_E,
     [](Tmainf &, Ui::Tmainf &ui) { widgets::selectPage(ui.all_PageControl, ui.TabSheet_BUDIL); }},
    {"Action4_1", Qt::ALT | Qt::Key_R,
     [](Tmainf &, Ui::Tmainf &ui) { widgets::selectPage(ui.all_PageControl, ui.TabSheet_OPTION); }},
    {"Action5_1", Qt::ALT | Qt::Key_T,
     [](Tmainf &, Ui::Tmainf &ui) { widgets::selectPage(ui.all_PageControl, ui.TabSheet_ABOUT); }},
    {"ooooooooooooooo1", QKeyCombination(), nullptr},
    {"RESTART", QKeyCombination(Qt::Key_F5), [](Tmainf &window, Ui::Tmainf &) { window.RESTARTExecute(); }},
    {"ConfigA", QKeyCombination(), nullptr},
    // The clock runs it after every tick: the alarms page rings the entries that are due.
    {"alarm", QKeyCombination(), [](Tmainf &, Ui::Tmainf &ui) { ui.TabSheet_BUDIL->alarm(); }},
    {"install", QKeyCombination(), nullptr},
    // Alt1..Alt5 perform the click of the slot buttons s1..s5.
    {"Alt1", Qt::ALT | Qt::Key_1, [](Tmainf &, Ui::Tmainf &ui) { ui.TabSheet__NOTE->s1Click(); }},
    {"Alt2", Qt::ALT | Qt::Key_2, [](Tmainf &, Ui::Tmainf &ui) { ui.TabSheet__NOTE->s2Click(); }},
    {"Alt3", Qt::ALT | Qt::Key_3, [](Tmainf &, Ui::Tmainf &ui) { ui.TabSheet__NOTE->s3Click(); }},
    {"Alt4", Qt::ALT | Qt::Key_4, [](Tmainf &, Ui::Tmainf &ui) { ui.TabSheet__NOTE->s4Click(); }},
    {"Alt5", Qt::ALT | Qt::Key_5, [](Tmainf &, Ui::Tmainf &ui) { ui.TabSheet__NOTE->s5Click(); }},
};

} // namespace

void Tmainf::setupCommands()
{
    for (const CommandRow &row : kCommands) {
        auto *action = new QAction(this);
        action->setObjectName(QString::fromLatin1(row.name));
        if (row.key != QKeyCombination())
            action->setShortcut(QKeySequence(row.key));
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        if (const Run run = row.run) {
            connect(action, &QAction::triggered, this,
                    [this, run] { platform::guarded([this, run] { run(*this, *m_ui); }); });
        }
        m_actions.append(action);
    }

    // Qt matches shortcut letters by the character the desktop's layout gives, so with
    // a Russian layout Alt+Q arrives as Alt+Й and misses. The router counts such a key
    // by its physical place (a Latin layout's letters as they are) and runs the command
    // whose key it is.
    m_keys = new widgets::KeyRouter(this);
    m_keys->setCommandLookup([this](QChar letter) -> std::function<void()> {
        const QKeySequence wanted(QKeyCombination(Qt::AltModifier, Qt::Key(letter.unicode())));
        for (QAction *action : std::as_const(m_actions)) {
            if (action->shortcut() == wanted && action->shortcut().count() == 1)
                return [action] { action->trigger(); };
        }
        return {};
    });
    qApp->installEventFilter(m_keys);

    platform::connectGuarded(m_ui->PageControl_note, &QTabWidget::currentChanged, this,
                             &Tmainf::PageControl_noteChange);
}

QAction *Tmainf::command(const QString &name) const
{
    for (QAction *action : m_actions) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

void Tmainf::PageControl_noteChange()
{
    QWidget *page = m_ui->PageControl_note->currentWidget();
    if (page == m_ui->TabSheet__NOTE) {
        m_ui->TabSheet__NOTE->memo()->setFocus();
    } else if (page == m_ui->TabSheet__LINKS) {
        m_ui->TabSheet__LINKS->memo()->setFocus();
    } else if (page == m_ui->TabSheet_KALK) {
        m_ui->TabSheet_KALK->focusDisplay();
    } else if (page == m_ui->TabSheet_BUFER) {
        m_ui->TabSheet_BUFER->fill();
    }
}
