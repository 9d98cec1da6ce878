#include "pages/note_slots.h"

#include "platform/line_file.h"
#include "platform/paths.h"
#include "widgets/control_state.h"
#include "widgets/memo.h"

#include <QAbstractButton>

namespace pages {
namespace {

QString slotFileName(int slot)
{
    return platform::programFolder() + QStringLiteral("note") + QString::number(slot) + QStringLiteral(".mvk");
}

} // namespace

NoteSlots::NoteSlots(const Widgets &widgets, Services services, QObject *parent)
    : QObject(parent), m_ui(widgets), m_services(std::move(services))
{
    platform::connectGuarded(m_ui.note, &widgets::Memo::changed, this, &NoteSlots::noteChange);
    // A mouse click presses the button (the group keeps one pressed) and then selects;
    // the program's own selections call s1Click..s5Click directly and press nothing.
    platform::connectGuarded(m_ui.s1, &QAbstractButton::clicked, this, &NoteSlots::s1Click);
    platform::connectGuarded(m_ui.s2, &QAbstractButton::clicked, this, &NoteSlots::s2Click);
    platform::connectGuarded(m_ui.s3, &QAbstractButton::clicked, this, &NoteSlots::s3Click);
    platform::connectGuarded(m_ui.s4, &QAbstractButton::clicked, this, &NoteSlots::s4Click);
    platform::connectGuarded(m_ui.s5, &QAbstractButton::clicked, this, &NoteSlots::s5Click);
}

int NoteSlots::currentSlot() const
{
    return tagOf(m_ui.ps);
}

void NoteSlots::setCurrentSlot(int slot)
{
    setTag(m_ui.ps, slot);
    if (slot != 0)
        m_unsavedReported = false;
}

void NoteSlots::noteChange()
{
    if (!m_services.visible())
        return;
    const int slot = currentSlot();
    if (slot == 0) {
        // Typing that reaches no file must not go unnoticed: one line, until a slot is
        // selected again.
        if (!m_programLoad && !m_unsavedReported) {
            m_unsavedReported = true;
            m_services.appendError(QStringLiteral("Текст блокнота не сохраняется: выберите запись 1–5"));
        }
        return;
    }
    const QString name = slotFileName(slot);
    QString error;
    if (!platform::saveFile(name, m_ui.note->encodedText(), &error))
        m_services.appendError(QStringLiteral("Ошибка в записи файла: \"") + name + QLatin1Char('"'));
}

void NoteSlots::selectSlot(int slot)
{
    const QString name = slotFileName(slot);
    if (platform::fileExists(name)) {
        // No slot is current while the file is read, so the load itself saves nothing;
        // a failed read leaves it so, and later changes are written nowhere.
        setCurrentSlot(0);
        {
            const ProgramLoad load(*this);
            m_ui.note->loadText(platform::readLineFile(name));
        }
        setCurrentSlot(slot);
    } else {
        // A slot without a file gets a copy of the text on screen; the text stays with
        // the slot that was current.
        platform::writeLineFile(name, m_ui.note->rawText());
    }
}

void NoteSlots::s1Click() { selectSlot(1); }
void NoteSlots::s2Click() { selectSlot(2); }
void NoteSlots::s3Click() { selectSlot(3); }
void NoteSlots::s4Click() { selectSlot(4); }
void NoteSlots::s5Click() { selectSlot(5); }

} // namespace pages
