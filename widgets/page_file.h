#pragma once
// A file a page loads into a memo and writes on every change of the memo. A change is
// written only when the file was loaded into the memo in this run, or was missing then (the
// first change creates it): a file that was refused (past the memo's capacity), could not
// be read, or whose load never ran (an earlier step of the reload failed) is never
// replaced by what the memo happens to hold. Until it is loaded, the first change says so
// once in the error log.

#include "widgets/page_services.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace widgets {

class Memo;

class PageFile {
public:
    enum class State { NotLoaded, Loaded, Missing };

    // Loads `name` into `memo`. A missing file logs its missing-file line when `logMissing`
    // says so and returns false; a file that cannot be read or is past the capacity throws
    // platform::Error and stays not loaded. A null memo is a page whose form is not made
    // yet: the same checks, log line, errors and state, and the bytes read wait here for the
    // memo (handOver); a missing or refused file leaves what an earlier load left waiting,
    // as it leaves a memo's text.
    bool load(Memo *memo, const QString &name, const PageServices &services, bool logMissing = true);
    // Loads what load() left waiting into the memo, now made; the page calls it before it
    // connects the memo's changes to save(), so the load itself writes nothing.
    void handOver(Memo &memo);

    // The change's save: writes the memo to `name` while the window is visible and the file
    // may be written; a failed write appends `errorLine`.
    void save(const Memo *memo, const QString &name, const PageServices &services, const QString &errorLine);

    State state() const { return m_state; }

    // The line a change of a file that was not loaded writes to the error log.
    static QString notLoadedLine(const QString &name);

private:
    State m_state = State::NotLoaded;
    bool m_reported = false;
    std::optional<QByteArray> m_waiting;
};

} // namespace widgets
