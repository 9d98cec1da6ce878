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

struct CommandRow {
    const char *name;
    QKeyCombination key;
    void (Tmainf::*handler)();
};

// In the table's order. Commands without a handler do nothing when executed.
const CommandRow kCommands[] = {
    {"Action1_1", Qt::ALT | Qt::Key_Q, &Tmainf::Action1_1Execute},
    {"Action1_2", Qt::ALT | Qt::Key_A, &Tmainf::Action1_2Execute},
    {"Action1_3", Qt::ALT | Qt::Key_Z, &Tmainf::Action1_3Execute},
    {"Action1_4", Qt::ALT | Qt::Key_X, &Tmainf::Action1_4Execute},
    {"Action1_5", Qt::ALT | Qt::Key_C, &Tmainf::Action1_5Execute},
    {"Action2_1", Qt::ALT | Qt::Key_W, &Tmainf::Action2_1Execute},
    {"Action3_1", Qt::ALT | Qt::Key_E, &Tmainf::Action3_1Execute},
    {"Action4_1", Qt::ALT | Qt::Key_R, &Tmainf::Action4_1Execute},
    {"Action5_1", Qt::ALT | Qt::Key_T, &Tmainf::Action5_1Execute},
    {"ooooooooooooooo1", QKeyCombination(), nullptr},
    {"RESTART", QKeyCombination(Qt::Key_F5), &Tmainf::RESTARTExecute},
    {"ConfigA", QKeyCombination(), nullptr},
    {"alarm", QKeyCombination(), &Tmainf::alarmExecute},
    {"install", QKeyCombination(), nullptr},
    {"Alt1", Qt::ALT | Qt::Key_1, &Tmainf::Alt1Execute},
    {"Alt2", Qt::ALT | Qt::Key_2, &Tmainf::Alt2Execute},
    {"Alt3", Qt::ALT | Qt::Key_3, &Tmainf::Alt3Execute},
    {"Alt4", Qt::ALT | Qt::Key_4, &Tmainf::Alt4Execute},
    {"Alt5", Qt::ALT | Qt::Key_5, &Tmainf::Alt5Execute},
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
        if (row.handler)
            platform::connectGuarded(action, &QAction::triggered, this, row.handler);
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

void Tmainf::Action1_1Execute()
{
    widgets::selectPage(m_ui->all_PageControl, m_ui->TabSheet_NOTE);
    widgets::selectPage(m_ui->PageControl_note, m_ui->TabSheet__NOTE);
}

void Tmainf::Action1_2Execute()
{
    widgets::selectPage(m_ui->all_PageControl, m_ui->TabSheet_NOTE);
    widgets::selectPage(m_ui->PageControl_note, m_ui->TabSheet__LINKS);
}

void Tmainf::Action1_3Execute()
{
    widgets::selectPage(m_ui->all_PageControl, m_ui->TabSheet_NOTE);
    widgets::selectPage(m_ui->PageControl_note, m_ui->TabSheet_KALK);
}

void Tmainf::Action1_4Execute()
{
    widgets::selectPage(m_ui->all_PageControl, m_ui->TabSheet_NOTE);
    widgets::selectPage(m_ui->PageControl_note, m_ui->TabSheet_BUFER);
}

void Tmainf::Action1_5Execute()
{
    widgets::selectPage(m_ui->all_PageControl, m_ui->TabSheet_NOTE);
    widgets::selectPage(m_ui->PageControl_note, m_ui->TabSheet_HELP);
}

void Tmainf::Action2_1Execute() { widgets::selectPage(m_ui->all_PageControl, m_ui->TabSheet_ORG); }

void Tmainf::Action3_1Execute() { widgets::selectPage(m_ui->all_PageControl, m_ui->TabSheet_BUDIL); }

void Tmainf::Action4_1Execute() { widgets::selectPage(m_ui->all_PageControl, m_ui->TabSheet_OPTION); }

void Tmainf::Action5_1Execute() { widgets::selectPage(m_ui->all_PageControl, m_ui->TabSheet_ABOUT); }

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

void Tmainf::Alt1Execute() { m_ui->TabSheet__NOTE->s1Click(); }
void Tmainf::Alt2Execute() { m_ui->TabSheet__NOTE->s2Click(); }
void Tmainf::Alt3Execute() { m_ui->TabSheet__NOTE->s3Click(); }
void Tmainf::Alt4Execute() { m_ui->TabSheet__NOTE->s4Click(); }
void Tmainf::Alt5Execute() { m_ui->TabSheet__NOTE->s5Click(); }

void Tmainf::alarmExecute() { m_ui->TabSheet_BUDIL->alarm(); }
