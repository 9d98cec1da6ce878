/*
 * Groups the program's files by folder, watches those folders, and for each conflict file that the
 * platform finds in them adds one line to the error log. A folder change starts a single-shot
 * timer, and its timeout runs the look. Every look lists the files afresh and stops watching
 * folders that hold none of them.
 */
#include "widgets/sync_conflicts.h"

#include "platform/error.h"
#include "platform/sync_folder.h"
#include "text/messages.h"

#include <QFileInfo>
#include <QMap>

namespace widgets {

namespace {

constexpr int kSettleMs = 100;

} // namespace

SyncConflicts::SyncConflicts(PageServices services, std::function<QStringList()> files, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_files(std::move(files)), m_watcher(this), m_settle(this)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    // Our own saves change the folder too: while changes keep coming, one look every
    // kSettleMs.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        // A running timer is not restarted, so during a steady stream of changes a look still
        // comes every kSettleMs.
        if (!m_settle.isActive())
            m_settle.start();
    });
    connect(&m_settle, &QTimer::timeout, this, [this] { platform::guarded([this] { check(); }); });
}

void SyncConflicts::reload()
{
    m_services.afterFirstFrame([this] { check(); });
}

void SyncConflicts::check()
{
    // The files by folder: a file name the user typed may lead anywhere.
    QMap<QString, QStringList> folders;
    // For example, "/home/u/a.cfg" and "/home/u/b.cfg" give one entry: "/home/u" with ["a.cfg",
    // "b.cfg"].
    for (const QString &file : m_files()) {
        const QFileInfo info(file);
        folders[info.absolutePath()].append(info.fileName());
    }
    // Each folder still in use is struck from this copy, so what is left holds only folders no
    // longer needed.
    QStringList watched = m_watcher.directories();
    for (auto folder = folders.cbegin(); folder != folders.cend(); ++folder) {
        if (!watched.removeOne(folder.key()))
            m_watcher.addPath(folder.key());
        for (const text::EngineConflict &conflict : platform::findEngineConflicts(folder.key(), folder.value())) {
            const QString path = folder.key() + u'/' + conflict.entry;
            // The set in memory is checked first, so a path already named in this run skips the
            // attribute read.
            if (m_reported.contains(path) || platform::isMarkedReported(path))
                continue;
            m_reported.insert(path);
            platform::markReported(path);
            m_services.appendError(text::engineConflictLine(conflict.entry, conflict.original));
        }
    }
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
}

// For example, "/home/u/a.cfg" gives "a.cfg".
QStringList namesOnly(const QStringList &files)
{
    QStringList names;
    for (const QString &file : files)
        names.append(QFileInfo(file).fileName());
    return names;
}

} // namespace widgets
