#pragma once
// The notepad's five slots: every change of `note` is saved into the current slot's file
// `noteN.mvk` in the program folder; the slot buttons `s1`..`s5` select a slot. The current
// slot lives in the slot bar's tag (0: none, the text is saved nowhere).

#include <QObject>
#include <functional>

class QAbstractButton;
class QWidget;

namespace widgets {
class Memo;
}

namespace pages {

class NoteSlots : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        widgets::Memo *note;
        QWidget *ps;
        QAbstractButton *s1, *s2, *s3, *s4, *s5;
    };
    struct Services {
        std::function<bool()> visible;
        std::function<void(const QString &)> appendError;
    };

    NoteSlots(const Widgets &widgets, Services services, QObject *parent);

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

    Widgets m_ui;
    Services m_services;
    bool m_programLoad = false;
    // The user has been told once that the notepad is saved nowhere; a slot becoming
    // current ends that.
    bool m_unsavedReported = false;
    // A change waits for its save; the save request is in the event queue.
    bool m_savePending = false;
};

} // namespace pages
