#include "widgets/page_file.h"

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/file_watch.h"
#include "platform/memory.h"
#include "platform/sync_folder.h"
#include "text/fingerprint.h"
#include "text/messages.h"
#include "widgets/memo.h"

#include <QDateTime>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <utility>

namespace widgets {

namespace {

// Loads of at least this much give the C library's freed memory back afterwards.
constexpr qsizetype kLargeLoad = 1 << 20;

void loadIntoMemo(Memo &memo, QByteArray bytes)
{
    const bool large = bytes.size() >= kLargeLoad;
    memo.loadLineFile(std::move(bytes));
    // The file's buffer (when the text was the same), the decoded text and the document's
    // own growth leave tens of megabytes that the C library would otherwise keep.
    if (large)
        platform::releaseFreedMemory();
}

// Where the user was in a memo: the cursor's line and column, and the scroll bars.
struct Place {
    explicit Place(const Memo &memo)
        : line(memo.textCursor().blockNumber()), column(memo.textCursor().positionInBlock()),
          vertical(memo.verticalScrollBar()->value()), horizontal(memo.horizontalScrollBar()->value())
    {
    }
    // Puts the cursor and the scroll bars back as near as the memo's new text allows.
    void restore(Memo &memo) const
    {
        QTextDocument *document = memo.document();
        const QTextBlock block = document->findBlockByNumber(std::min(line, document->blockCount() - 1));
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + std::min(column, block.length() - 1));
        memo.setTextCursor(cursor);
        memo.verticalScrollBar()->setValue(vertical);
        memo.horizontalScrollBar()->setValue(horizontal);
    }
    int line;
    int column;
    int vertical;
    int horizontal;
};

} // namespace

PageFile::PageFile(const PageServices &services, std::function<QString()> name, ErrorLine errorLine)
    : m_services(services), m_name(std::move(name)), m_errorLine(std::move(errorLine))
{
    if (!m_errorLine)
        m_errorLine = [](const QString &file) { return text::writeErrorLine(file); };
}

PageFile::PageFile(const PageServices &services, const QString &name, const QString &errorLine)
    : PageFile(
        services, [name] { return name; },
        errorLine.isEmpty() ? ErrorLine() : [errorLine](const QString &) { return errorLine; })
{
}

PageFile::~PageFile() = default;

std::optional<QByteArray> PageFile::read(qsizetype capacity, qsizetype lineCapacity, bool logMissing, bool onlyFiles)
{
    // Until the load succeeds the page holds something else than the file: a failure below
    // leaves it not loaded.
    m_state = State::NotLoaded;
    const QString name = m_name();
    platform::FileRead read = platform::readFileBytes(name, capacity);
    if (read.status == platform::ReadStatus::Read)
        know(read.stamp, read.bytes);
    switch (read.status) {
    case platform::ReadStatus::NotFound:
        // Something that is no regular file at the name (a folder, a FIFO, a device) is
        // not the page's file: for a page that keeps only regular files it is said once
        // and never written over; a memo page counts it missing as before.
        if (onlyFiles && !read.reason.isEmpty()) {
            refuse(text::unreadableLine(name, read.reason));
            return std::nullopt;
        }
        m_state = State::Missing;
        m_reported = false;
        knowMissing();
        aim();
        if (logMissing)
            m_services.appendError(text::missingFileLine(name));
        return std::nullopt;
    case platform::ReadStatus::TooLarge:
        throw platform::Error(text::capacityMessage());
    case platform::ReadStatus::Failed:
        throw platform::Error(text::openFailedMessage(name, read.reason));
    case platform::ReadStatus::Read:
        break;
    }
    // A line file's text ends at a zero byte, and so would the next save of it: a file
    // that holds one is shown whole with '?' in its place, and never written from that
    // text.
    const bool zeroBytes = read.bytes.contains('\0');
    if (zeroBytes)
        read.bytes.replace('\0', '?');
    QByteArray bytes = Memo::acceptedLineFile(std::move(read.bytes), capacity, lineCapacity);
    m_reported = zeroBytes;
    if (zeroBytes)
        m_services.appendError(text::zeroBytesLine(name));
    else
        m_state = State::Loaded;
    aim();
    return bytes;
}

bool PageFile::load(Memo *memo, bool logMissing)
{
    if (memo) {
        // A file that holds the encoded copy byte for byte holds the text on screen:
        // compared in small pieces, it costs no buffer of its size and no decoding (F5
        // with large, unchanged files).
        const std::optional<QByteArray> held = memo->exactEncodedText();
        // The stamp is taken first: a writer that comes between gives the name another.
        const platform::FileStamp stamp = platform::fileStamp(m_name());
        if (held && platform::fileHolds(m_name(), *held)) {
            m_state = State::Loaded;
            m_reported = false;
            know(stamp, *held);
            aim();
            return true;
        }
    }
    const qsizetype capacity = memo ? memo->capacity() : Memo::kDefaultCapacity;
    const qsizetype lineCapacity = memo ? memo->lineCapacity() : Memo::kDefaultLineCapacity;
    std::optional<QByteArray> bytes = read(capacity, lineCapacity, logMissing, false);
    if (!bytes)
        return false;
    if (!memo) {
        m_waiting = std::move(bytes);
        return true;
    }
    // The change the load itself makes is the file's own text: it is written as any
    // change of a loaded file is.
    loadIntoMemo(*memo, std::move(*bytes));
    return true;
}

void PageFile::handOver(Memo &memo)
{
    if (std::optional<QByteArray> bytes = std::exchange(m_waiting, std::nullopt))
        loadIntoMemo(memo, std::move(*bytes));
}

void PageFile::save(const Memo &memo)
{
    // The memo's change that loading a change on disk made is the file's own text.
    if (m_services.visible() && !m_takingChange)
        write(memo.encodedText());
}

std::optional<QByteArray> PageFile::loadBytes(bool logMissing)
{
    return read(Memo::kDefaultCapacity, Memo::kDefaultLineCapacity, logMissing, true);
}

void PageFile::refuse(const QString &line)
{
    m_state = State::NotLoaded;
    m_reported = true;
    m_services.appendError(line);
}

bool PageFile::write(QByteArrayView bytes)
{
    if (m_state == State::NotLoaded) {
        reportNotLoaded();
        return false;
    }
    const QString name = m_name();
    if (!keepOthersVersion(name, bytes))
        return false;
    platform::FileStamp written;
    const platform::SaveResult saved = platform::saveFile(name, bytes, &written);
    if (!saved) {
        m_services.appendError(text::withReason(m_errorLine(name), saved.reason));
        return false;
    }
    know(written, bytes);
    m_state = State::Loaded;
    aim();
    return true;
}

void PageFile::create(QByteArrayView bytes)
{
    const QString name = m_name();
    if (!keepOthersVersion(name, bytes))
        throw platform::Error(text::createFailedMessage(name));
    platform::FileStamp written;
    const platform::SaveResult saved = platform::saveFile(name, bytes, &written);
    if (!saved)
        throw platform::Error(text::createFailedMessage(name, saved.reason));
    know(written, bytes);
    m_state = State::Loaded;
    m_reported = false;
    aim();
}

void PageFile::know(const platform::FileStamp &stamp, QByteArrayView bytes)
{
    m_stamp = stamp;
    m_fingerprint = text::fingerprint(bytes);
}

void PageFile::knowMissing()
{
    m_stamp = platform::FileStamp();
    m_fingerprint.reset();
}

bool PageFile::keepOthersVersion(const QString &name, QByteArrayView bytes)
{
    // One stat when nothing happened: the file is still what this owner last loaded or
    // wrote (or still missing). A file that is gone holds nothing to keep.
    const platform::FileStamp now = platform::fileStamp(name);
    if (now == m_stamp || !now.exists)
        return true;
    const platform::FileRead disk = platform::readFileBytes(name);
    if (disk.status == platform::ReadStatus::NotFound)
        return true;
    if (disk.status != platform::ReadStatus::Read) {
        // What is there cannot be read, so it cannot be kept: it is not written over.
        m_services.appendError(text::withReason(m_errorLine(name), disk.reason));
        return false;
    }
    // A new stamp over the same bytes (a touch, a chmod, a copy of the same text), the
    // very text this write brings, or nothing at all: nothing of anyone's would be lost.
    if (disk.bytes.isEmpty() || disk.bytes == bytes
        || (m_fingerprint && text::fingerprint(disk.bytes) == *m_fingerprint))
        return true;
    QString copy;
    QString error;
    if (!platform::writeConflictCopy(name, disk.bytes, QDateTime::currentDateTime(), &copy, &error,
                                     m_services.ownFiles())) {
        m_services.appendError(text::withReason(m_errorLine(name), error));
        return false;
    }
    m_services.appendError(text::conflictCopyLine(name, copy));
    return true;
}

void PageFile::watch(std::function<void()> changed)
{
    m_changed = std::move(changed);
    if (m_state != State::NotLoaded)
        aim();
}

void PageFile::stopWatching()
{
    m_changed = nullptr;
    m_watch.reset();
}

bool PageFile::isWatching() const { return m_watch && m_watch->isWatching(); }

void PageFile::aim()
{
    if (!m_changed)
        return;
    const QString name = m_name();
    if (m_watch && m_watch->fileName() == QFileInfo(name).absoluteFilePath())
        return;
    if (!m_watch) {
        m_watch = std::make_unique<platform::FileWatch>();
        QObject::connect(m_watch.get(), &platform::FileWatch::changed, m_watch.get(), [this] {
            if (m_changed)
                platform::guarded(m_changed);
        });
    }
    m_watch->setFileName(name);
}

bool PageFile::changedOnDisk()
{
    if (m_state == State::NotLoaded)
        return false;
    const QString name = m_name();
    const platform::FileStamp now = platform::fileStamp(name);
    if (now == m_stamp)
        return false;
    if (!now.exists) {
        // Gone (or no regular file any more): the page keeps its text, and its next change
        // writes the file again; until then this is what the name holds.
        knowMissing();
        return false;
    }
    const platform::FileRead disk = platform::readFileBytes(name);
    if (disk.status == platform::ReadStatus::NotFound) {
        knowMissing();
        return false;
    }
    if (disk.status == platform::ReadStatus::Read && m_fingerprint && text::fingerprint(disk.bytes) == *m_fingerprint) {
        m_stamp = disk.stamp;
        return false;
    }
    return true;
}

bool PageFile::takeDiskChange(Memo *memo)
{
    if (!changedOnDisk())
        return false;
    const bool held = m_takingChange;
    m_takingChange = true;
    const std::optional<Place> place = memo ? std::optional<Place>(Place(*memo)) : std::nullopt;
    const int revision = memo ? memo->document()->revision() : 0;
    bool loaded = false;
    try {
        loaded = load(memo, false);
    } catch (const platform::Error &error) {
        // The page keeps its text and never writes it over the file it could not take.
        m_takingChange = held;
        m_services.appendError(error.message());
        return false;
    }
    m_takingChange = held;
    // The name may have held the text on screen already (the page's own words, come back).
    if (!loaded || (memo && memo->document()->revision() == revision))
        return false;
    if (place)
        place->restore(*memo);
    reportReload();
    return true;
}

bool PageFile::takeDiskChange(const std::function<void()> &reread)
{
    if (!changedOnDisk())
        return false;
    reread();
    reportReload();
    return true;
}

void PageFile::reportReload() { m_services.showStatus(text::reloadedFromDiskText(m_name())); }

void PageFile::reportNotLoaded()
{
    if (m_reported)
        return;
    m_reported = true;
    m_services.appendError(text::notLoadedLine(m_name()));
}

void writeOutput(const QString &name, QByteArrayView bytes)
{
    const platform::SaveResult saved = platform::saveFile(name, bytes);
    if (!saved)
        throw platform::Error(text::createFailedMessage(name, saved.reason));
}

} // namespace widgets
