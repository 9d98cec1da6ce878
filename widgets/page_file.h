#pragma once
// The one owner of a file that a page shows: it opens, reads, checks and decodes the file
// in one pass, shows it (in a memo, or as bytes for a page that shows a list), writes the
// page's changes back, and words every message about it. A change is written only when the
// file was loaded in this run, or was missing then (the first change creates it): a file
// that was refused (past the memo's capacity, or holding zero bytes that a memo cannot
// show), could not be read, or whose load never ran (an earlier step of the reload failed)
// is never replaced by what the page happens to hold. Until it is loaded, the first change
// says so once in the error log. A failed write logs the page's own line with the reason.
//
// The file may change under the page at any moment (a sync engine bringing another
// computer's version, an editor, a script, a restored backup). The owner keeps the stamp
// (platform::FileStamp) and a fingerprint of the bytes it last loaded or wrote:
// - before every write it looks at the file: an equal stamp is its own last write; a new
//   stamp with other bytes is someone else's version, which goes to a conflict copy beside
//   the file (one error-log line names it) before the page's text is written;
// - while the page watches it (watch()), a change on disk that is not its own is loaded
//   into the page (takeDiskChange), without writing anything back, and the status line
//   names the file. A file that disappears leaves the page's text as it is: the next change
//   writes it again.

#include "platform/file_stamp.h"
#include "widgets/page_services.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class FileWatch;
struct FileRead;
} // namespace platform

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
    ~PageFile();
    PageFile(const PageFile &) = delete;
    PageFile &operator=(const PageFile &) = delete;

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

    // Watches the file on disk from now on: when what its name holds may have changed (by
    // any writer, this one included), `changed` runs, and the page answers with one of
    // the takeDiskChange() calls. The watch starts once the file was loaded or found
    // missing, and follows the name to a new one at the next load or write.
    void watch(std::function<void()> changed);
    void stopWatching();
    bool isWatching() const;

    // Whether the name holds something else than what was last loaded or written here. A
    // new stamp with the same bytes (a touch, a chmod, the same text written again) is
    // taken as the file's; a file that is gone is no change. False for a file that was
    // not loaded: it is read again only by the page's reload.
    bool changedOnDisk();
    // A memo page's answer: loads a change on disk into memo, keeping the cursor's line and
    // column and the scroll position as near as the new text allows (a null memo is a form
    // not made yet: the bytes wait for handOver()). The load writes nothing; a file the
    // memo cannot take is logged and left alone (the page keeps its text, never written
    // over it). True when the page got the new text; the status line says so.
    bool takeDiskChange(Memo *memo);
    // The answer of a page that shows the file otherwise: when the disk holds a change,
    // `reread` reads it again (through loadBytes()), and the status line says so.
    bool takeDiskChange(const std::function<void()> &reread);

private:
    // The file's bytes for a memo of these capacities, after every check; nothing when
    // missing. `onlyFiles`: something else than a regular file at the name is refused.
    std::optional<QByteArray> read(qsizetype capacity, qsizetype lineCapacity, bool logMissing, bool onlyFiles);
    void reportNotLoaded();
    // Takes the stamp and the fingerprint of bytes as what the file holds now.
    void know(const platform::FileStamp &stamp, QByteArrayView bytes);
    void knowMissing();
    // Before a write of bytes: keeps someone else's version of the file in a conflict copy.
    // False when that version could not be kept (logged): the write must not go on.
    bool keepOthersVersion(const QString &name, QByteArrayView bytes);
    // Points the watch at the name the file has now.
    void aim();
    void reportReload();

    const PageServices &m_services;
    std::function<QString()> m_name;
    ErrorLine m_errorLine;
    State m_state = State::NotLoaded;
    bool m_reported = false;
    std::optional<QByteArray> m_waiting;
    // What the file held when it was last loaded or written: its stamp, and the
    // fingerprint of its bytes (none when it was missing).
    platform::FileStamp m_stamp;
    std::optional<quint64> m_fingerprint;
    std::function<void()> m_changed;
    std::unique_ptr<platform::FileWatch> m_watch;
    // A change on disk is being loaded: the page's own change handlers must not save it.
    bool m_takingChange = false;
};

// Writes a file the program makes on the user's command and does not show (a backup, a
// script, an icon): atomically, and on failure throws platform::Error("Cannot create file
// <name> — <reason>").
void writeOutput(const QString &name, QByteArrayView bytes);

} // namespace widgets
