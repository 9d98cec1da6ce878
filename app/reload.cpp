// The start-up and reload sequence (F5, and once from FormCreate while hidden).

#include "app/mainf.h"

#include "about/about_page.h"
#include "alarms/alarms_page.h"
#include "app/status_line.h"
#include "app/texts.h"
#include "calc/calc_engine.h"
#include "calc/calc_page.h"
#include "options/config_page.h"
#include "pages/note_slots.h"
#include "platform/line_file.h"
#include "ui_mainf.h"
#include "widgets/memo.h"

#include <QAction>

namespace {

// Loads a line file into a memo when it exists; otherwise logs it as missing.
bool loadOrLog(Tmainf *window, widgets::Memo *memo, const QString &name)
{
    if (platform::fileExists(name)) {
        memo->loadFile(name);
        return true;
    }
    window->appendError(app::missingFileLine(name));
    return false;
}

} // namespace

void Tmainf::RESTARTExecute()
{
    // 1. Both scroll bars (runs RadioButton4Click when it was not checked).
    ui->RadioButton4->setChecked(true);

    // The start-up note and the stamp line must not be saved over the text of a slot: no
    // slot is current until step 7 selects slot 1. With the window visible, while the
    // notepad still shows the current slot's text (nothing loaded, or the load failed),
    // that slot stays current, so that a later failing step does not leave the user's
    // typing written nowhere. At start-up no slot's text was ever loaded: a failure
    // leaves none current, or the next key would write the start-up note (or an empty
    // notepad) over slot 1.
    pages::NoteSlots &notes = *m_noteSlots;
    const int slotBefore = visibleFlag() ? notes.currentSlot() : 0;
    // The encoded copy stands for the text: taking it copies nothing, where the text of a
    // large note would be built twice.
    const QByteArray notepadBefore = ui->note->encodedText();
    notes.setCurrentSlot(0);

    // 2. Start-up note. 3. Date stamp.
    try {
        const pages::NoteSlots::ProgramLoad load(notes);
        loadOrLog(this, ui->note, ui->note_safe_file_path->text());
        if (ui->cb_3->isChecked())
            ui->note->appendLine(app::stampLine(calendarDate(), ui->DateTimePicker1->time()));
    } catch (...) {
        notes.setCurrentSlot(slotBefore);
        throw;
    }
    if (ui->note->encodedText() == notepadBefore)
        notes.setCurrentSlot(slotBefore);

    // 4. Links. 5. Help text, whose missing line also goes into the help page. 6. Banner.
    loadOrLog(this, ui->links, ui->links_safe_file_path->text());
    if (!loadOrLog(this, ui->HELP, QStringLiteral("HELP.hlp")))
        ui->HELP->appendLine(app::missingFileLine(QStringLiteral("HELP.hlp")));
    loadOrLog(this, ui->memo_help, QStringLiteral("LOGO HELP.hlp"));

    // The organizer memo keeps its own file; a missing one is simply empty.
    const QString orgName = ui->org_safe_file_path->text();
    if (platform::fileExists(orgName))
        ui->Memo1->loadFile(orgName);

    // 7. Slot 1. When its file was missing, the notepad's text has just become that file,
    // so slot 1 is current either way.
    notes.s1Click();
    notes.setCurrentSlot(1);

    // 8.-10. Animation step, calculator registers, backup restore button.
    m_aboutPage->resetJokeStep();
    m_calcPage->calculator().zeroRegisters();
    m_configPage->enableRestoreIfBackupExists();

    // 11.-13. Notes page, normal status text, the (empty) configuration command.
    command(QStringLiteral("Action1_1"))->trigger();
    m_statusLine->showNormal();
    command(QStringLiteral("ConfigA"))->trigger();

    // The alarm list, after the other files, at start-up only: F5 leaves the list, its
    // selection and the editor fields alone.
    if (!visibleFlag())
        m_alarmsPage->loadFile();
}
