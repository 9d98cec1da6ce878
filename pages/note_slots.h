#pragma once
// The notepad page (note_slots.ui): the memo `note` and its five slots. Every change of
// `note` is saved into the current slot's file `noteN.mvk` in the program folder; the slot
// buttons `s1`..`s5` select a slot. The current slot lives in the slot bar's tag (0: none,
// the text is saved nowhere). The page also loads the start-up note in the reload.

#include "widgets/page_services.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class NoteSlots;
}
namespace widgets {
class Memo;
}

namespace pages {

class NoteSlots : public QWidget {
    Q_OBJECT
public:
    explicit NoteSlots(QWidget *parent = nullptr);
    ~NoteSlots() override;

    void setServices(widgets::PageServices services) { m_services = std::move(services); }
    widgets::Memo *memo() const;

    // The reload's steps 2 and 3: the start-up note `name` (missing: a line in the error
    // log), then the date stamp line when `stampLine` gives one. Ends with the slot that
    // the text on screen belongs to as current (see there).
    void loadStartupNote(const QString &name, const std::function<std::optional<QString>()> &stampLine);
    // The reload's step 7: slot 1 is selected and current.
    void selectFirstSlot();

    // The current slot, 1..5, or 0 when none is.
    int currentSlot() const;
    void setCurrentSlot(int slot);

    // While one lives, changes of the notepad are the program's own loads: with no slot
    // current they are not reported as typing that is saved nowhere.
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

private:
    void selectSlot(int slot);
    void save();

    std::unique_ptr<Ui::NoteSlots> m_ui;
    widgets::PageServices m_services;
    bool m_programLoad = false;
    // The user has been told once that the notepad is saved nowhere; a slot becoming
    // current ends that.
    bool m_unsavedReported = false;
    // A change waits for its save; the save request is in the event queue.
    bool m_savePending = false;
};

} // namespace pages
