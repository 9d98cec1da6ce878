#pragma once
// Tells when the bytes at a file name may have changed on disk, by whichever writer: a
// sync engine or an editor renaming a new file over it, a rewrite in place, a truncation,
// a deletion, a file that appears where there was none. Linux inotify, read through a
// socket notifier: no polling, and nothing runs while nothing happens.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;

namespace platform {

class FileWatch : public QObject {
    Q_OBJECT

public:
    explicit FileWatch(QObject *parent = nullptr);
    ~FileWatch() override;

    // Watches name from now on (nothing for an empty name); a name given relative is taken
    // in the current folder of this moment. Watched are the name's folder, for the entries
    // of that name (created, deleted, renamed onto or away, written, truncated, chmod),
    // the file the name leads to (writes through another name of it), and, when the name
    // is a symbolic link, the folder of its target. A change pending for the old name is
    // dropped.
    void setFileName(const QString &name);
    QString fileName() const { return m_name; }

    // False when the name's folder cannot be watched (it does not exist, or inotify is
    // out of watches): no change will be reported until setFileName() is called again.
    bool isWatching() const;

    // How long a burst of events is gathered into one report: the report comes once the
    // events have been quiet for quietMs, and never later than maxMs after the first.
    static constexpr int kQuietMs = 30;
    static constexpr int kMaxDelayMs = 100;

signals:
    // The bytes at the name may differ from what they were: compare a stamp
    // (platform::fileStamp) with the last one known, and the bytes when it differs. Our
    // own saves are reported too.
    void changed();

private:
    void readEvents();
    void noteEvent();
    void report();
    void arm();
    void dropWatches();

    struct FolderWatch {
        int wd;
        QByteArray base; // the entry of the folder that is ours
    };

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_settle; // a child, so that tests can see it is idle
    QElapsedTimer m_burst;
    QString m_name;
    QList<FolderWatch> m_folders;
    int m_fileWd = -1;
};

} // namespace platform
