#pragma once
// The one owner of a file that a page shows: it opens, reads, checks and decodes the file
// in one pass, shows it (in a memo, or as bytes for a page that shows a list), writes the
// page's changes back, and words every message about it. A change is written only when the
// file was loaded in this run, or was missing then (the first change creates it): a file
// that was refused (past the memo's capacity, or holding zero bytes that a memo cannot
// show), could not be read, or whose load never ran (an earlier step of the reload failed)
// is never replaced by what the page happens to hold. Until it is loaded, the first change
// says so once in the error log. A failed write logs the page's own line with the reason.

#include "widgets/page_services.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

namespace widgets {

class Memo;

class PageFile {
public:
    enum class State { NotLoaded, Loaded, Missing };

    // The line a failed save logs before its reason, made from the file's name.
    using ErrorLine = std::function<QString(const QString &name)>;

    // `services` is the page's own (it outlives this object and is filled in later);
    // `name` gives the file's name, asked afresh at every load and save; `errorLine` the
    // line a failed save logs before its reason (the standard write-error line when empty).
    PageFile(const PageServices &services, std::function<QString()> name, ErrorLine errorLine = {});
    PageFile(const PageServices &services, const QString &name, const QString &errorLine = {});

    QString name() const { return m_name(); }
    State state() const { return m_state; }

    // Loads the file into `memo`. A missing file is logged with its missing-file line when
    // `logMissing` says so, and false comes back; a file that cannot be read or is past the
    // memo's capacity throws platform::Error (with the reason) and stays not loaded, the
    // memo as it was. A file that holds zero bytes is shown with "?" in their place, logged
    // once, and never written. A null memo is a page whose form is not made yet: the same
    // checks, log lines, errors and state, and the bytes wait here for the memo
    // (handOver); a missing or refused file leaves what an earlier load left waiting.
    bool load(Memo *memo, bool logMissing = true);
    // Loads what load() left waiting into the memo, now made; the page calls it before it
    // connects the memo's changes to save(), so the load itself writes nothing.
    void handOver(Memo &memo);
    // The change's save: writes the memo while the window is visible and the file may be
    // written.
    void save(const Memo &memo);

    // For a page that shows the file as something else than a memo (the alarm list): the
    // file's bytes, or nothing for a missing file (logged when `logMissing` says so). Throws
    // as load() does, also for a name that is no regular file, which stays not loaded.
    std::optional<QByteArray> loadBytes(bool logMissing = false);
    // The page found what loadBytes() read to be no file of its kind: it stays not loaded
    // and is never written; `line` goes to the error log.
    void refuse(const QString &line);
    // Writes bytes when the file may be written (loaded or missing), whatever the window's
    // visibility: true when written. A refusal and a failure are logged as save() logs them.
    bool write(QByteArrayView bytes);
    // Writes bytes to a file that did not exist when it was looked at (a note slot that
    // takes a copy of the text on screen); a failure throws platform::Error("Cannot create
    // file ..." with the reason). The file counts as loaded with them.
    void create(QByteArrayView bytes);

private:
    // The file's bytes for a memo of these capacities, after every check; nothing when
    // missing. `onlyFiles`: something else than a regular file at the name is refused.
    std::optional<QByteArray> read(qsizetype capacity, qsizetype lineCapacity, bool logMissing, bool onlyFiles);
    void reportNotLoaded();

    const PageServices &m_services;
    std::function<QString()> m_name;
    ErrorLine m_errorLine;
    State m_state = State::NotLoaded;
    bool m_reported = false;
    std::optional<QByteArray> m_waiting;
};

// Writes a file the program makes on the user's command and does not show (a backup, a
// script, an icon): atomically, and on failure throws platform::Error("Cannot create file
// <name> — <reason>").
void writeOutput(const QString &name, QByteArrayView bytes);

} // namespace widgets
