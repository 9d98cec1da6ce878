// The start-up and reload sequence (F5, and once from FormCreate while hidden): each step is
// one page's reload(), in the order the design gives them.

#include "app/mainf.h"

#include "about/about_page.h"
#include "alarms/alarms_page.h"
#include "app/status_line.h"
#include "calc/calc_page.h"
#include "options/config_page.h"
#include "options/interface_page.h"
#include "pages/help_page.h"
#include "pages/links_page.h"
#include "pages/note_slots.h"
#include "pages/organizer_page.h"
#include "widgets/sync_conflicts.h"

#include <QAction>

void Tmainf::RESTARTExecute()
{
    // 1. Both scroll bars (runs RadioButton4Click when it was not checked).
    interfacePage().reload();
    // 2. Start-up note. 3. Date stamp. No slot is current while they load (see there).
    noteSlots().startupNote().reload();
    // 4. Links. 5. Help text, whose missing line also goes into the help page. 6. Banner.
    linksPage().reload();
    helpPage().reload();
    // The organizer memo keeps its own file; a missing one is simply empty.
    organizerPage().reload();
    // 7. Slot 1.
    noteSlots().reload();
    // 8.-10. Animation step, calculator registers, backup restore button.
    aboutPage().reload();
    calcPage().reload();
    configPage().reload();
    // 11.-13. Notes page, normal status text, the (empty) configuration command.
    command(QStringLiteral("Action1_1"))->trigger();
    statusLine().reload();
    command(QStringLiteral("ConfigA"))->trigger();
    // The alarm list, after the other files, at start-up only.
    alarmsPage().reload();
    // The sync engines' conflict files of those files.
    m_syncConflicts->reload();
}
