#pragma once
// The conflict files that folder-sync engines (Syncthing, Nextcloud, Dropbox) leave beside
// the program's own files when two computers changed one at once. Each is named in the
// error log once, so that the user knows to merge it: looked for at start, at F5 and
// whenever the files' folders change (watched through inotify; nothing runs while idle).
//
// "Once" is kept on the conflict file itself, as a user extended attribute
// (platform::markReported): the mark goes with the file, so a conflict file that the user
// merged and deleted takes it along, an engine's copy on another computer (which carries
// no attributes) is reported there too, and nothing new appears in the folder for an engine
// to carry. Where the file system keeps no such attributes, a file is reported once a run.

#include "widgets/page_services.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace widgets {

class SyncConflicts : public QObject {
    Q_OBJECT
public:
    // `files` gives the full names of the program's own files, asked afresh at every look.
    SyncConflicts(PageServices services, std::function<QStringList()> files, QObject *parent = nullptr);

    // The reload's step: looks once the first frame is out (at once in a shown window).
    void reload();
    // Looks in the files' folders now and names each conflict file not named before;
    // watches those folders from now on.
    void check();

private:
    PageServices m_services;
    std::function<QStringList()> m_files;
    QFileSystemWatcher m_watcher;
    // A burst of changes in a folder (a sync engine writing several files) is one look.
    QTimer m_settle;
    // Named in this run, for file systems without attributes.
    QSet<QString> m_reported;
};

// The names of files without their folders.
QStringList namesOnly(const QStringList &files);

} // namespace widgets
