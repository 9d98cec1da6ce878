#pragma once
// The notepad page (note_slots.ui): the memo `note` and its five slots. Every change of
// `note` is saved into the current slot's file `noteN.mvk` in the program folder; the slot
// buttons `s1`..`s5` select a slot. The current slot lives in the slot bar's tag (0: none,
// the text is saved nowhere). Each slot's file has its owner (widgets::PageFile). The page
// also loads the start-up note in the reload.

#include "widgets/page.h"
#include "widgets/page_file.h"

#include <functional>
#include <optional>

namespace Ui {
class NoteSlots;
}

namespace pages {

class NoteSlots : public widgets::FormPage<Ui::NoteSlots> {
    Q_OBJECT
public:
    explicit NoteSlots(QWidget *parent = nullptr);
    ~NoteSlots() override;

    widgets::Memo *memo() const;

    // The name of the start-up note, and the date stamp line the reload adds (nothing when
    // the interface options do not ask for one); both asked at every reload.
    void setStartupNote(std::function<QString()> name, std::function<std::optional<QString>()> stampLine);

    // The reload's steps 2 and 3, which come before the other pages' steps: the start-up
    // note (missing: a line in the error log), then the date stamp line. Ends with the slot
    // that the text on screen belongs to as current (see there).
    class StartupNote {
    public:
        explicit StartupNote(NoteSlots &page) : m_page(page) {}
        void reload();

    private:
        NoteSlots &m_page;
    };
    StartupNote &startupNote() { return m_startupNote; }
    // The reload's step 7: slot 1 is selected and current. When its file was there, its
    // text replaced the start-up note: the date stamp line, if asked for, is added to it
    // and saved like a keystroke.
    void reload() override;

    // The file of slot 1..5.
    static QString slotFileName(int slot);

    // The current slot, 1..5, or 0 when none is.
    int currentSlot() const;
    void setCurrentSlot(int slot);

    // While one lives, changes of the notepad are the program's own loads: they are not
    // saved, nor reported as typing that is saved nowhere when no slot is current.
    class ProgramLoad {
    public:
        explicit ProgramLoad(NoteSlots &owner) : m_owner(owner), m_outer(owner.m_programLoad)
        {
            m_owner.m_programLoad = true;
        }
        ~ProgramLoad() { m_owner.m_programLoad = m_outer; }
        ProgramLoad(const ProgramLoad &) = delete;
        ProgramLoad &operator=(const ProgramLoad &) = delete;

    private:
        NoteSlots &m_owner;
        bool m_outer;
    };

    // Saves the notepad into the current slot's file now, when a change is waiting for
    // its save. A change is saved right after the frame that shows it (see noteChange);
    // anything that moves the current slot or ends the window calls this first.
    void flushSave();

    void noteChange();
    void s1Click();
    void s2Click();
    void s3Click();
    void s4Click();
    void s5Click();

protected:
    bool event(QEvent *event) override;
    void makeForm() override;

private:
    // Loads the slot's file and makes the slot current; true when the file was there. A
    // slot without a file gets a copy of the text on screen.
    bool selectSlot(int slot);
    void save();
    // The current slot's file changed on disk.
    void slotFileChange(int slot);

    std::function<QString()> m_startupName;
    std::function<std::optional<QString>()> m_stampLine;
    StartupNote m_startupNote{*this};
    widgets::PageFile m_slotFiles[5] = {
        {m_services, [] { return slotFileName(1); }}, {m_services, [] { return slotFileName(2); }},
        {m_services, [] { return slotFileName(3); }}, {m_services, [] { return slotFileName(4); }},
        {m_services, [] { return slotFileName(5); }},
    };
    bool m_programLoad = false;
    // The user has been told once that the notepad is saved nowhere; a slot becoming
    // current ends that.
    bool m_unsavedReported = false;
    // A change waits for its save; the save request is in the event queue.
    bool m_savePending = false;
};

} // namespace pages
