#include "widgets/memo_file.h"

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/memory.h"
#include "widgets/memo.h"

#include <optional>
#include <utility>

namespace widgets {

namespace {

// Loads of at least this much give the C library's freed memory back afterwards.
constexpr qsizetype kLargeLoad = 1 << 20;

// The file's bytes, refused as a memo of `capacity` refuses a file: by its size, before
// anything is read.
QByteArray readWithin(const QString &name, qsizetype capacity)
{
    platform::FileRead read = platform::readFileBytes(name, capacity);
    if (read.status == platform::ReadStatus::TooLarge)
        throw platform::Error(Memo::capacityMessage());
    if (read.status != platform::ReadStatus::Read)
        throw platform::Error(QStringLiteral("Cannot open file ") + name);
    return std::move(read.bytes);
}

} // namespace

void loadMemoFile(Memo &memo, const QString &name)
{
    // A file that holds the encoded copy byte for byte holds the text on screen: compared
    // in small pieces, it costs no buffer of its size and no decoding (F5 with large,
    // unchanged files).
    const std::optional<QByteArray> held = memo.exactEncodedText();
    if (held && platform::fileHolds(name, *held))
        return;
    loadMemoBytes(memo, readWithin(name, memo.capacity()));
}

QByteArray readMemoFile(const QString &name)
{
    // Refused now as the memo would refuse it, so that handing it over refuses nothing.
    return Memo::acceptedLineFile(readWithin(name, Memo::kDefaultCapacity), Memo::kDefaultCapacity,
                                  Memo::kDefaultLineCapacity);
}

void loadMemoBytes(Memo &memo, QByteArray bytes)
{
    const bool large = bytes.size() >= kLargeLoad;
    memo.loadLineFile(std::move(bytes));
    // The file's buffer (when the text was the same), the decoded text and the document's
    // own growth leave tens of megabytes that the C library would otherwise keep.
    if (large)
        platform::releaseFreedMemory();
}

} // namespace widgets
