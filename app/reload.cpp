// The start-up and reload sequence (F5, and once from FormCreate while hidden).

#include "app/mainf.h"

#include "about/about_page.h"
#include "alarms/alarms_page.h"
#include "app/status_line.h"
#include "app/texts.h"
#include "ui_mainf.h"

#include <QAction>
#include <optional>

void Tmainf::RESTARTExecute()
{
    // 1. Both scroll bars (runs RadioButton4Click when it was not checked).
    interfacePage().showBothScrollBars();

    // 2. Start-up note. 3. Date stamp. No slot is current while they load (see there).
    noteSlots().loadStartupNote(filesPage().noteFileName(), [this]() -> std::optional<QString> {
        if (!interfacePage().stampOnLoad())
            return std::nullopt;
        return app::stampLine(organizerPage().calendarDate(), organizerPage().stampTime());
    });

    // 4. Links. 5. Help text, whose missing line also goes into the help page. 6. Banner.
    linksPage().reload();
    helpPage().reload();
    // The organizer memo keeps its own file; a missing one is simply empty.
    organizerPage().reload();

    // 7. Slot 1.
    noteSlots().selectFirstSlot();

    // 8.-10. Animation step, calculator registers, backup restore button.
    aboutPage().resetJokeStep();
    calcPage().reload();
    configPage().enableRestoreIfBackupExists();

    // 11.-13. Notes page, normal status text, the (empty) configuration command.
    command(QStringLiteral("Action1_1"))->trigger();
    statusLine().showNormal();
    command(QStringLiteral("ConfigA"))->trigger();

    // The alarm list, after the other files, at start-up only: F5 leaves the list, its
    // selection and the editor fields alone.
    if (!visibleFlag())
        alarmsPage().loadFile();
}
