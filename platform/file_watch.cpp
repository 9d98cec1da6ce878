#include "platform/file_watch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/inotify.h>
#include <unistd.h>

namespace platform {

namespace {

// What happens to the entries of a folder, and to the folder itself.
constexpr uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB
                                   | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
// What happens to the file's own inode, under any of its names.
constexpr uint32_t kFileEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray baseOf(const QByteArray &path) { return path.mid(path.lastIndexOf('/') + 1); }

} // namespace

FileWatch::FileWatch(QObject *parent) : QObject(parent), m_settle(this)
{
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &FileWatch::report);
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &FileWatch::readEvents);
    }
}

FileWatch::~FileWatch()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void FileWatch::setFileName(const QString &name)
{
    m_settle.stop();
    dropWatches();
    m_name = name.isEmpty() ? QString() : QFileInfo(name).absoluteFilePath();
    arm();
    // Events of the old name still queued are read and dropped now, before any of the new.
    if (m_fd >= 0) {
        readEvents();
        m_settle.stop();
    }
}

bool FileWatch::isWatching() const { return !m_folders.isEmpty(); }

void FileWatch::dropWatches()
{
    if (m_fd < 0)
        return;
    for (const FolderWatch &folder : std::as_const(m_folders))
        ::inotify_rm_watch(m_fd, folder.wd);
    if (m_fileWd >= 0)
        ::inotify_rm_watch(m_fd, m_fileWd);
    m_folders.clear();
    m_fileWd = -1;
}

// Adds the watches the name needs now, keeping those that stay (adding a watch again
// gives the same descriptor) and removing those the name no longer needs: the file watch
// follows the name to a new file after a rename over it, the target folder follows a
// link that was pointed elsewhere.
void FileWatch::arm()
{
    if (m_fd < 0 || m_name.isEmpty())
        return;
    const QByteArray path = QFile::encodeName(m_name);
    QList<QByteArray> paths = {path};
    if (char *resolved = ::realpath(path.constData(), nullptr)) {
        if (path != resolved)
            paths.append(QByteArray(resolved));
        ::free(resolved);
    }
    QList<FolderWatch> folders;
    for (const QByteArray &each : std::as_const(paths)) {
        const int wd = ::inotify_add_watch(m_fd, folderOf(each).constData(), kFolderEvents);
        if (wd >= 0)
            folders.append({wd, baseOf(each)});
    }
    const int fileWd = ::inotify_add_watch(m_fd, path.constData(), kFileEvents);
    const auto kept = [&](int wd) {
        return wd == fileWd
               || std::any_of(folders.begin(), folders.end(), [&](const FolderWatch &w) { return w.wd == wd; });
    };
    for (const FolderWatch &old : std::as_const(m_folders)) {
        if (!kept(old.wd))
            ::inotify_rm_watch(m_fd, old.wd);
    }
    if (m_fileWd >= 0 && !kept(m_fileWd))
        ::inotify_rm_watch(m_fd, m_fileWd);
    m_folders = folders;
    m_fileWd = fileWd;
}

void FileWatch::readEvents()
{
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            return;
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                noteEvent(); // events were lost: any of them may have been ours
                continue;
            }
            if (event->wd == m_fileWd) {
                if (event->mask & IN_IGNORED)
                    m_fileWd = -1; // the file is gone; the next report looks again
                noteEvent();
                continue;
            }
            // A link and its target in one folder share its watch: either entry counts.
            bool ours = false;
            bool folderGone = false;
            for (const FolderWatch &folder : std::as_const(m_folders)) {
                if (folder.wd != event->wd)
                    continue;
                if (event->len > 0)
                    ours = ours || folder.base == QByteArray(event->name);
                else
                    // The folder itself went away or moved: the name now means something else.
                    folderGone = folderGone || (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED));
            }
            if (folderGone && (event->mask & IN_IGNORED))
                m_folders.removeIf([&](const FolderWatch &folder) { return folder.wd == event->wd; });
            if (ours || folderGone)
                noteEvent();
        }
    }
}

// Starts or shortens the gathering of a burst. The timer runs only from an event to its
// report.
void FileWatch::noteEvent()
{
    if (!m_settle.isActive()) {
        m_burst.start();
        m_settle.start(kQuietMs);
        return;
    }
    const qint64 left = kMaxDelayMs - m_burst.elapsed();
    m_settle.start(int(std::clamp<qint64>(left, 0, kQuietMs)));
}

void FileWatch::report()
{
    arm();
    emit changed();
}

} // namespace platform
