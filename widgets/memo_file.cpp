#include "widgets/memo_file.h"

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/memory.h"
#include "text/line_format.h"
#include "widgets/memo.h"

#include <optional>
#include <utility>

namespace widgets {

namespace {

// Loads of at least this much give the C library's freed memory back afterwards.
constexpr qsizetype kLargeLoad = 1 << 20;

} // namespace

void loadMemoFile(Memo &memo, const QString &name)
{
    // A file that holds the encoded copy byte for byte holds the text on screen: compared
    // in small pieces, it costs no buffer of its size and no decoding (F5 with large,
    // unchanged files).
    const std::optional<QByteArray> held = memo.exactEncodedText();
    if (held && platform::fileHolds(name, *held))
        return;
    {
        platform::FileRead read = platform::readFileBytes(name, memo.capacity());
        if (read.status == platform::ReadStatus::TooLarge)
            throw platform::Error(Memo::capacityMessage());
        if (read.status != platform::ReadStatus::Read)
            throw platform::Error(QStringLiteral("Cannot open file ") + name);
        const bool large = read.bytes.size() >= kLargeLoad;
        memo.loadLineFile(std::move(read.bytes));
        if (!large)
            return;
    }
    // The file's buffer (when the text was the same), the decoded text and the document's
    // own growth leave tens of megabytes that the C library would otherwise keep.
    platform::releaseFreedMemory();
}

QByteArray readMemoFile(const QString &name)
{
    platform::FileRead read = platform::readFileBytes(name, Memo::kDefaultCapacity);
    if (read.status == platform::ReadStatus::TooLarge)
        throw platform::Error(Memo::capacityMessage());
    if (read.status != platform::ReadStatus::Read)
        throw platform::Error(QStringLiteral("Cannot open file ") + name);
    // The checks Memo::loadLineFile makes, made now: a refused file is refused by the read.
    QByteArray bytes = text::canonicalLineFile(std::move(read.bytes));
    if (bytes.size() > Memo::kDefaultCapacity || text::longestLine(bytes) > Memo::kDefaultLineCapacity)
        throw platform::Error(Memo::capacityMessage());
    return bytes;
}

void loadMemoBytes(Memo &memo, QByteArray bytes)
{
    const bool large = bytes.size() >= kLargeLoad;
    memo.loadLineFile(std::move(bytes));
    // As after loadMemoFile: what the load leaves freed goes back to the system.
    if (large)
        platform::releaseFreedMemory();
}

} // namespace widgets
