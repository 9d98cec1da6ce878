#include "pages/note_slots.h"

#include "platform/error.h"
#include "platform/paths.h"
#include "ui_note_slots.h"
#include "widgets/control_state.h"
#include "widgets/look.h"
#include "widgets/memo.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>

namespace pages {
namespace {

const QEvent::Type kSaveRequest = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

QString NoteSlots::slotFileName(int slot)
{
    return platform::programFolder() + QStringLiteral("note") + QString::number(slot) + QStringLiteral(".mvk");
}

NoteSlots::NoteSlots(QWidget *parent) : FormPage(parent, FormTime::Now)
{
    // The notepad is the first frame's page: its form is made at once.
    ensureLook();
    // The program's end waits for the last change's save.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &NoteSlots::flushSave);
}

void NoteSlots::makeForm()
{
    setupForm();
    widgets::setBase(m_ui->note, widgets::kSkyBlue);
    platform::connectGuarded(m_ui->note, &widgets::Memo::changed, this, &NoteSlots::noteChange);
    // A mouse click presses the button (the group keeps one pressed) and then selects;
    // the program's own selections call s1Click..s5Click directly and press nothing.
    platform::connectGuarded(m_ui->s1, &QAbstractButton::clicked, this, &NoteSlots::s1Click);
    platform::connectGuarded(m_ui->s2, &QAbstractButton::clicked, this, &NoteSlots::s2Click);
    platform::connectGuarded(m_ui->s3, &QAbstractButton::clicked, this, &NoteSlots::s3Click);
    platform::connectGuarded(m_ui->s4, &QAbstractButton::clicked, this, &NoteSlots::s4Click);
    platform::connectGuarded(m_ui->s5, &QAbstractButton::clicked, this, &NoteSlots::s5Click);
}

NoteSlots::~NoteSlots() = default;

widgets::Memo *NoteSlots::memo() const { return m_ui->note; }

int NoteSlots::currentSlot() const { return tagOf(m_ui->ps); }

void NoteSlots::setCurrentSlot(int slot)
{
    // A change waiting for its save belongs to the slot that was current.
    flushSave();
    setTag(m_ui->ps, slot);
    if (slot != 0)
        m_unsavedReported = false;
    // Only the file on screen is watched: another slot's is read when it is selected.
    for (int each = 1; each <= 5; ++each) {
        widgets::PageFile &file = m_slotFiles[each - 1];
        if (each != slot)
            file.stopWatching();
        else if (!file.isWatching())
            file.watch([this, each] { slotFileChange(each); });
    }
}

void NoteSlots::slotFileChange(int slot)
{
    if (currentSlot() != slot)
        return;
    // A change still waiting for its save is written first: its check keeps the version
    // on disk in a conflict copy, so neither is lost.
    flushSave();
    const ProgramLoad load(*this);
    m_slotFiles[slot - 1].takeDiskChange(m_ui->note);
}

void NoteSlots::noteChange()
{
    // The program's own loads are the files' texts: nothing to save.
    if (!m_services.visible() || m_programLoad)
        return;
    const int slot = currentSlot();
    if (slot == 0) {
        // Typing that reaches no file must not go unnoticed: one line, until a slot is
        // selected again.
        if (!m_unsavedReported) {
            m_unsavedReported = true;
            m_services.appendError(QStringLiteral("Текст блокнота не сохраняется: выберите запись 1–5"));
        }
        return;
    }
    // The key shows first, then it is saved: the write and its fdatasync (12 ms for an
    // 8 MiB note) would otherwise delay the frame. The request is a posted event of lower
    // priority than the window's update request, which Qt posts at LowEventPriority, so
    // the frame is painted first (a zero timer or a queued call would come before it).
    // Changes that arrive before the save runs, a burst of keys read in one go, are folded
    // into it; it writes the text as it is then, so no change is lost or written out of
    // order, and every file is a whole text that was on screen, as before.
    if (!m_savePending) {
        m_savePending = true;
        QCoreApplication::postEvent(this, new QEvent(kSaveRequest), Qt::LowEventPriority - 1);
    }
}

void NoteSlots::flushSave()
{
    if (m_savePending)
        save();
}

bool NoteSlots::event(QEvent *event)
{
    if (event->type() != kSaveRequest)
        return QWidget::event(event);
    // A request left behind by a save that an earlier flush already made does nothing.
    platform::guarded([this] { flushSave(); });
    return true;
}

void NoteSlots::save()
{
    m_savePending = false;
    const int slot = currentSlot();
    if (slot != 0)
        m_slotFiles[slot - 1].save(*m_ui->note);
}

bool NoteSlots::selectSlot(int slot)
{
    widgets::PageFile &file = m_slotFiles[slot - 1];
    // No slot is current while the file is read, so the load itself saves nothing; a
    // failed read leaves it so, and later changes are written nowhere.
    flushSave();
    const int before = currentSlot();
    setTag(m_ui->ps, 0);
    bool loaded = false;
    {
        const ProgramLoad load(*this);
        loaded = file.load(m_ui->note, false);
    }
    if (loaded) {
        setCurrentSlot(slot);
        return true;
    }
    // A slot without a file gets a copy of the text on screen; the text stays with the
    // slot that was current.
    setTag(m_ui->ps, before);
    file.create(m_ui->note->encodedText());
    return false;
}

void NoteSlots::setStartupNote(std::function<QString()> name, std::function<std::optional<QString>()> stampLine)
{
    m_startupName = std::move(name);
    m_stampLine = std::move(stampLine);
}

void NoteSlots::StartupNote::reload()
{
    NoteSlots &page = m_page;
    Ui::NoteSlots &ui = *page.m_ui;
    // The start-up note and the stamp line must not be saved over the text of a slot: no
    // slot is current until step 7 selects slot 1. With the window visible, while the
    // notepad still shows the current slot's text (nothing loaded, or the load failed),
    // that slot stays current, so that a later failing step does not leave the user's
    // typing written nowhere. At start-up no slot's text was ever loaded: a failure
    // leaves none current, or the next key would write the start-up note (or an empty
    // notepad) over slot 1.
    const int slotBefore = page.m_services.visible() ? page.currentSlot() : 0;
    // The encoded copy stands for the text: taking it copies nothing, where the text of a
    // large note would be built twice.
    const QByteArray notepadBefore = ui.note->encodedText();
    page.setCurrentSlot(0);

    try {
        const ProgramLoad load(page);
        // The start-up note is only read: its owner never writes it.
        widgets::PageFile(page.m_services, page.m_startupName()).load(ui.note);
        if (const std::optional<QString> stamp = page.m_stampLine())
            ui.note->appendLine(*stamp);
    } catch (...) {
        page.setCurrentSlot(slotBefore);
        throw;
    }
    if (ui.note->encodedText() == notepadBefore)
        page.setCurrentSlot(slotBefore);
}

void NoteSlots::reload()
{
    // When its file was missing, the notepad's text (the start-up note with its stamp) has
    // just become that file, so slot 1 is current either way.
    const bool loaded = selectSlot(1);
    setCurrentSlot(1);
    // The stamp the user asked for stays: slot 1's text replaced the start-up note, so the
    // line goes to its end, and is saved as a key would be.
    if (loaded) {
        if (const std::optional<QString> stamp = m_stampLine()) {
            m_ui->note->appendLine(*stamp);
            flushSave();
        }
    }
}

void NoteSlots::s1Click() { selectSlot(1); }
void NoteSlots::s2Click() { selectSlot(2); }
void NoteSlots::s3Click() { selectSlot(3); }
void NoteSlots::s4Click() { selectSlot(4); }
void NoteSlots::s5Click() { selectSlot(5); }

} // namespace pages
