// One copy per notes folder: the lock on the folder, the socket named after it, and the
// request to show the running copy's window.

#include "platform/single_instance.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::SingleInstance;

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void secondCopyAsksTheFirst();
    void otherRuntimeFolder_data();
    void otherRuntimeFolder();
    void abstractNameTakenByAnotherUser();
    void foldersApart();
    void lockGoesWithItsHolder();
    void noAnswer();
    void strangePeers_data();
    void strangePeers();
    void silentPeerIsDropped();
    void staleSocketOfAKilledCopy();
    void unguardedCopyLeavesTheSocket();
    void busyFirstCopy();
    void peerOfAnotherUser_data();
    void peerOfAnotherUser();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_runtime;
};

namespace {

// A peer of our own making, speaking to the running copy byte by byte. Non-blocking: the
// running copy lives in this thread, and answers only while the test spins the event loop.
struct RawPeer {
    int fd = -1;
    QByteArray received;
    bool closed = false;

    explicit RawPeer(const QString &path) : RawPeer(QFile::encodeName(path)) {}
    // A socket file's path, or an abstract name (with its leading NUL byte).
    explicit RawPeer(const QByteArray &name)
    {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const socklen_t size = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(name.size()));
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), size) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~RawPeer()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool send(const QByteArray &bytes) const
    {
        return ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    void endWriting() const { ::shutdown(fd, SHUT_WR); }
    // Takes what has come; true once the running copy closed its end.
    bool poll()
    {
        char bytes[256];
        for (;;) {
            const ssize_t count = ::recv(fd, bytes, sizeof bytes, 0);
            if (count > 0) {
                received.append(bytes, count);
                continue;
            }
            // A close with our bytes unread reaches us as a reset.
            closed = count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
            return closed;
        }
    }
};

// Asks from a thread of its own, as a second start does, while this thread runs the first.
struct LaterCopy {
    bool asked = false;
    QString error;
    std::unique_ptr<QThread> thread;

    LaterCopy(const QString &notes, int timeoutMs)
    {
        thread.reset(QThread::create([this, notes, timeoutMs] {
            SingleInstance second(notes);
            if (!second.isFirst())
                asked = second.askToShow(timeoutMs, &error);
            else
                error = QStringLiteral("the later copy took the lock");
        }));
        thread->start();
    }
    ~LaterCopy() { thread->wait(); }
};

} // namespace

void SingleInstanceTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A runtime folder of the test's own, so no socket of a real copy is touched.
    m_runtime = m_dir->filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(m_runtime));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("notes"))));
}

// The tests of other runtime folders point the temporary folder into the test's own.
void SingleInstanceTest::cleanup() { qunsetenv("TMPDIR"); }

void SingleInstanceTest::secondCopyAsksTheFirst()
{
    const QString notes = m_dir->filePath(QStringLiteral("notes"));
    SingleInstance first(notes);
    QVERIFY(first.isFirst());
    QSignalSpy shown(&first, &SingleInstance::showRequested);

    // The same folder through a link and with a trailing slash: the same copy.
    const QString link = m_dir->filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(notes, link));
    bool asked = false;
    QString error;
    std::unique_ptr<QThread> later(QThread::create([&] {
        SingleInstance second(link + u'/');
        if (!second.isFirst())
            asked = second.askToShow(5000, &error);
    }));
    later->start();
    QTRY_VERIFY_WITH_TIMEOUT(later->isFinished(), 10000);
    QVERIFY2(asked, qPrintable(error));
    QCOMPARE(shown.count(), 1);
    // Nothing was written into the notes folder.
    QCOMPARE(QDir(notes).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void SingleInstanceTest::otherRuntimeFolder_data()
{
    // The later start's $XDG_RUNTIME_DIR (after su, over ssh, from cron), relative to the
    // test's folder; null: not set.
    QTest::addColumn<QString>("runtime");
    QTest::newRow("not set") << QString();
    QTest::newRow("another folder") << QStringLiteral("other-run");
    QTest::newRow("a folder that is not there") << QStringLiteral("missing-run");
}

void SingleInstanceTest::otherRuntimeFolder()
{
    QFETCH(QString, runtime);
    const QString notes = m_dir->filePath(QStringLiteral("notes"));
    SingleInstance first(notes);
    QVERIFY(first.isFirst());
    QSignalSpy shown(&first, &SingleInstance::showRequested);

    // The later start sees neither the first one's runtime folder nor its temporary folder.
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("other-run"))));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("other-tmp"))));
    qputenv("TMPDIR", QFile::encodeName(m_dir->filePath(QStringLiteral("other-tmp"))));
    if (runtime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir->filePath(runtime)));
    bool asked = false;
    QString error;
    QString laterSocket;
    std::unique_ptr<QThread> later(QThread::create([&] {
        SingleInstance second(notes);
        laterSocket = second.serverName();
        if (!second.isFirst())
            asked = second.askToShow(5000, &error);
    }));
    later->start();
    QTRY_VERIFY_WITH_TIMEOUT(later->isFinished(), 10000);
    QVERIFY(laterSocket != first.serverName());
    QVERIFY2(asked, qPrintable(error));
    QCOMPARE(shown.count(), 1);
}

void SingleInstanceTest::abstractNameTakenByAnotherUser()
{
    if (::getuid() != 0)
        QSKIP("needs root to listen as another user");
    const QString notes = m_dir->filePath(QStringLiteral("notes"));
    // Someone else listens on the name first: the running copy keeps its socket file, and
    // a later start that only has the abstract name tells the stranger nothing.
    QByteArray taken;
    {
        SingleInstance probe(notes);
        taken = probe.abstractName();
    }
    QVERIFY(taken.startsWith('\0'));
    int ready[2];
    int release[2];
    QCOMPARE(::pipe(ready), 0);
    QCOMPARE(::pipe(release), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The stranger accepts every connection; exit 4 when one said anything to it, 0
        // when none did. Only system calls here.
        ::close(release[1]);
        ::close(ready[0]);
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, taken.constData(), size_t(taken.size()));
        const socklen_t size = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(taken.size()));
        if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), size) != 0 || ::listen(fd, 8) != 0)
            ::_exit(2);
        char byte = 1;
        (void)::write(ready[1], &byte, 1);
        int status = 0;
        for (;;) {
            pollfd waiting[2] = {{fd, POLLIN, 0}, {release[0], POLLIN, 0}};
            ::poll(waiting, 2, -1);
            if (waiting[1].revents)
                ::_exit(status);
            const int peer = ::accept(fd, nullptr, nullptr);
            pollfd said = {peer, POLLIN, 0};
            if (::poll(&said, 1, 100) > 0 && ::recv(peer, &byte, 1, 0) > 0)
                status = 4;
            ::close(peer);
        }
    }
    ::close(ready[1]);
    ::close(release[0]);
    // However the test ends, the stranger is released and waited for.
    struct Release {
        int fd;
        pid_t child;
        int status = -1;
        int end()
        {
            if (fd >= 0) {
                ::close(fd);
                fd = -1;
                ::waitpid(child, &status, 0);
            }
            return status;
        }
        ~Release() { end(); }
    } stranger{release[1], child};
    char byte = 0;
    QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
    ::close(ready[0]);

    {
        SingleInstance first(notes);
        QVERIFY(first.isFirst());
        QSignalSpy shown(&first, &SingleInstance::showRequested);
        // Through the socket file, as ever.
        LaterCopy same(notes, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(same.thread->isFinished(), 10000);
        QVERIFY2(same.asked, qPrintable(same.error));
        QCOMPARE(shown.count(), 1);
        // Without it: the stranger is found and refused.
        qunsetenv("XDG_RUNTIME_DIR");
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("other-tmp"))));
        qputenv("TMPDIR", QFile::encodeName(m_dir->filePath(QStringLiteral("other-tmp"))));
        LaterCopy elsewhere(notes, 500);
        QTRY_VERIFY_WITH_TIMEOUT(elsewhere.thread->isFinished(), 10000);
        QVERIFY(!elsewhere.asked);
        QVERIFY2(elsewhere.error.contains(QStringLiteral("another user")), qPrintable(elsewhere.error));
        QCOMPARE(shown.count(), 1);
    }
    const int status = stranger.end();
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

void SingleInstanceTest::foldersApart()
{
    const QString other = m_dir->filePath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(other));
    SingleInstance first(m_dir->filePath(QStringLiteral("notes")));
    SingleInstance beside(other);
    QVERIFY(first.isFirst());
    QVERIFY(beside.isFirst());
    QVERIFY(first.serverName() != beside.serverName());
    QVERIFY(first.abstractName() != beside.abstractName());
    QVERIFY(first.serverName().startsWith(m_runtime + u'/'));
}

void SingleInstanceTest::lockGoesWithItsHolder()
{
    const QString notes = m_dir->filePath(QStringLiteral("notes"));
    {
        SingleInstance first(notes);
        QVERIFY(first.isFirst());
        SingleInstance second(notes);
        QVERIFY(!second.isFirst());
    }
    // The lock went with its holder: the next copy is the first again.
    SingleInstance next(notes);
    QVERIFY(next.isFirst());
    SingleInstance after(notes);
    QVERIFY(!after.isFirst());
}

void SingleInstanceTest::noAnswer()
{
    // The folder is locked, but nobody listens: the later copy gives up with a reason.
    const QString notes = m_dir->filePath(QStringLiteral("notes"));
    SingleInstance first(notes);
    QFile::remove(first.serverName());
    SingleInstance second(notes);
    QVERIFY(!second.isFirst());
    QString error;
    QVERIFY(!second.askToShow(300, &error));
    QVERIFY(!error.isEmpty());
}

void SingleInstanceTest::strangePeers_data()
{
    // What the peer sends, piece by piece; whether it then ends its side; whether the
    // running copy is to show its window.
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<bool>("endWriting");
    QTest::addColumn<bool>("shows");
    QTest::newRow("the request in pieces") << QByteArrayList{"sh", "o", "w\n"} << false << true;
    QTest::newRow("the request, then more") << QByteArrayList{"show\nshow\n"} << false << true;
    QTest::newRow("another line") << QByteArrayList{"hide\n"} << false << false;
    QTest::newRow("the request without its newline") << QByteArrayList{"show"} << true << false;
    QTest::newRow("the request begins a line") << QByteArrayList{"showing\n"} << false << false;
    QTest::newRow("the request inside a line") << QByteArrayList{"xshow\n"} << false << false;
    QTest::newRow("a long line") << QByteArrayList{QByteArray(100000, 's')} << false << false;
    QTest::newRow("binary") << QByteArrayList{QByteArray("\0\xff\n", 3)} << false << false;
    QTest::newRow("nothing, then the end") << QByteArrayList{} << true << false;
}

void SingleInstanceTest::strangePeers()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(bool, endWriting);
    QFETCH(bool, shows);
    const QString notes = m_dir->filePath(QStringLiteral("notes"));
    SingleInstance first(notes);
    QVERIFY(first.isFirst());
    QSignalSpy shown(&first, &SingleInstance::showRequested);

    {
        RawPeer peer(first.serverName());
        QVERIFY(peer.fd >= 0);
        for (const QByteArray &piece : pieces) {
            // A long line fills the socket's buffer: what does not fit is not needed.
            peer.send(piece);
            QTest::qWait(20);
        }
        if (endWriting)
            peer.endWriting();
        // The running copy closes the connection, with its answer or without.
        QTRY_VERIFY_WITH_TIMEOUT(peer.poll(), 3000);
        QCOMPARE(peer.received, shows ? QByteArray("shown\n") : QByteArray());
        QCOMPARE(shown.count(), shows ? 1 : 0);
    }

    // It still answers the next start.
    LaterCopy later(notes, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(later.thread->isFinished(), 10000);
    QVERIFY2(later.asked, qPrintable(later.error));
    QCOMPARE(shown.count(), shows ? 2 : 1);
}

void SingleInstanceTest::silentPeerIsDropped()
{
    const QString notes = m_dir->filePath(QStringLiteral("notes"));
    SingleInstance first(notes);
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    RawPeer silent(first.serverName());
    QVERIFY(silent.fd >= 0);

    // A peer that connects and says nothing keeps nobody waiting...
    LaterCopy later(notes, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(later.thread->isFinished(), 10000);
    QVERIFY2(later.asked, qPrintable(later.error));
    QCOMPARE(shown.count(), 1);
    // ...and does not keep its connection: the running copy closes it after a while.
    QTRY_VERIFY_WITH_TIMEOUT(silent.poll(), 15000);
    QCOMPARE(silent.received, QByteArray());
    QCOMPARE(shown.count(), 1);
}

void SingleInstanceTest::staleSocketOfAKilledCopy()
{
    const QString notes = m_dir->filePath(QStringLiteral("notes"));
    QString path;
    {
        SingleInstance earlier(notes);
        path = earlier.serverName();
    }
    // A copy that was killed leaves its socket file: bound, and nobody listening on it.
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        ::close(fd);
    }
    QVERIFY(QFileInfo::exists(path));

    SingleInstance first(notes);
    QVERIFY(first.isFirst());
    QCOMPARE(first.serverName(), path);
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    LaterCopy later(notes, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(later.thread->isFinished(), 10000);
    QVERIFY2(later.asked, qPrintable(later.error));
    QCOMPARE(shown.count(), 1);
    // Only the socket is private: the user alone may connect.
    struct stat info = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
}

void SingleInstanceTest::unguardedCopyLeavesTheSocket()
{
    // A folder that cannot be opened cannot be locked: each copy runs unguarded, and a
    // later one must not take away the socket of one that runs.
    const QString missing = m_dir->filePath(QStringLiteral("missing"));
    SingleInstance first(missing);
    QVERIFY(first.isFirst());
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    SingleInstance beside(missing);
    QVERIFY(beside.isFirst());
    QCOMPARE(beside.serverName(), first.serverName());

    bool asked = false;
    QString error;
    std::unique_ptr<QThread> asking(QThread::create([&] { asked = beside.askToShow(5000, &error); }));
    asking->start();
    QTRY_VERIFY_WITH_TIMEOUT(asking->isFinished(), 10000);
    QVERIFY2(asked, qPrintable(error));
    QCOMPARE(shown.count(), 1);
}

void SingleInstanceTest::busyFirstCopy()
{
    const QString notes = m_dir->filePath(QStringLiteral("notes"));
    SingleInstance first(notes);
    QSignalSpy shown(&first, &SingleInstance::showRequested);

    // The running copy is busy for a while (no events): the later one waits for it.
    {
        LaterCopy later(notes, 10000);
        QThread::msleep(500);
        QVERIFY(!later.thread->isFinished());
        QTRY_VERIFY_WITH_TIMEOUT(later.thread->isFinished(), 15000);
        QVERIFY2(later.asked, qPrintable(later.error));
        QCOMPARE(shown.count(), 1);
    }

    // Busy past the later copy's patience: it gives up with a reason, and the request it
    // left behind does not harm the running copy once that reads it (its answer goes to
    // a closed connection).
    {
        LaterCopy impatient(notes, 200);
        impatient.thread->wait();
        QVERIFY(!impatient.asked);
        QVERIFY(!impatient.error.isEmpty());
    }
    QTest::qWait(100);
    LaterCopy next(notes, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(next.thread->isFinished(), 10000);
    QVERIFY2(next.asked, qPrintable(next.error));
}

void SingleInstanceTest::peerOfAnotherUser_data()
{
    QTest::addColumn<bool>("abstract");
    QTest::newRow("socket file") << false;
    // Anyone may connect to an abstract socket: only the check of the peer's user stands.
    QTest::newRow("abstract socket") << true;
}

void SingleInstanceTest::peerOfAnotherUser()
{
    QFETCH(bool, abstract);
    if (::getuid() != 0)
        QSKIP("needs root to connect as another user");
    const QString notes = m_dir->filePath(QStringLiteral("notes"));
    SingleInstance first(notes);
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    // Open the way to the socket, so that only the check of the peer's user stands.
    for (const QString &path : {m_dir->path(), m_runtime})
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0711), 0);
    QCOMPARE(::chmod(QFile::encodeName(first.serverName()).constData(), 0666), 0);

    const QByteArray path = abstract ? first.abstractName() : QFile::encodeName(first.serverName());
    const socklen_t size = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(path.size()) + (abstract ? 0 : 1));
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Exit 0: shown; 1: refused; 2: could not even connect. Only system calls here.
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), size) != 0)
            ::_exit(2);
        ::send(fd, "show\n", 5, MSG_NOSIGNAL);
        char answer[8] = {};
        const ssize_t count = ::recv(fd, answer, sizeof answer, 0);
        ::_exit(count == 6 && std::memcmp(answer, "shown\n", 6) == 0 ? 0 : 1);
    }
    int status = 0;
    bool ended = false;
    QTRY_VERIFY_WITH_TIMEOUT(ended || (ended = ::waitpid(child, &status, WNOHANG) == child), 10000);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 1);
    QCOMPARE(shown.count(), 0);
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
