#include "widgets/page_file.h"

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/memory.h"
#include "text/messages.h"
#include "widgets/memo.h"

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

std::optional<QByteArray> PageFile::read(qsizetype capacity, qsizetype lineCapacity, bool logMissing, bool onlyFiles)
{
    // Until the load succeeds the page holds something else than the file: a failure below
    // leaves it not loaded.
    m_state = State::NotLoaded;
    const QString name = m_name();
    platform::FileRead read = platform::readFileBytes(name, capacity);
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
    return bytes;
}

bool PageFile::load(Memo *memo, bool logMissing)
{
    if (memo) {
        // A file that holds the encoded copy byte for byte holds the text on screen:
        // compared in small pieces, it costs no buffer of its size and no decoding (F5
        // with large, unchanged files).
        const std::optional<QByteArray> held = memo->exactEncodedText();
        if (held && platform::fileHolds(m_name(), *held)) {
            m_state = State::Loaded;
            m_reported = false;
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
    if (m_services.visible())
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
    const platform::SaveResult saved = platform::saveFile(name, bytes);
    if (!saved) {
        m_services.appendError(text::withReason(m_errorLine(name), saved.reason));
        return false;
    }
    m_state = State::Loaded;
    return true;
}

void PageFile::create(QByteArrayView bytes)
{
    const QString name = m_name();
    const platform::SaveResult saved = platform::saveFile(name, bytes);
    if (!saved)
        throw platform::Error(text::createFailedMessage(name, saved.reason));
    m_state = State::Loaded;
    m_reported = false;
}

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
