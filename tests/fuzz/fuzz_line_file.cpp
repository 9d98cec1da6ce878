// The line-file reader and encoder on arbitrary input, read two ways:
//  - as the bytes of a file: the text read from it holds no zero character and no CR, its
//    bytes hold no zero byte and read back as the same text, and they are the file's
//    bytes up to the first zero byte with every line break (CR LF, lone CR, lone LF)
//    written as CR LF, by an independent reading of the format;
//  - as UTF-16 text a memo might hold (zero characters, lone surrogates, every kind of
//    break): its bytes hold no zero byte, the input filter changes nothing that is
//    written, and the bytes read back as the filtered text with its breaks made '\n'.

#include "fuzz_check.h"
#include "text/code_page_1251.h"
#include "text/line_format.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

using namespace text;

namespace {

// The bytes a line file holds after its text went through a read and a write: the part
// before the first zero byte, each break written as CR LF.
QByteArray normalizedFile(QByteArrayView bytes)
{
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        if (bytes[i] == '\r' || bytes[i] == '\n')
            out += "\r\n";
        else
            out += bytes[i];
    }
    return out;
}

// A memo text as the next load shows it: CR LF, lone CR, U+2028 and U+2029 each one '\n'.
QString breaksAsLineFeeds(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue; // the LF that follows is the break
        out += c == u'\r' || c == 0x2028 || c == 0x2029 ? QChar(u'\n') : text[i];
    }
    return out;
}

void checkFile(QByteArrayView bytes)
{
    const QString text = lineFileText(bytes);
    FUZZ_CHECK(!text.contains(QChar(0)));
    FUZZ_CHECK(!text.contains(u'\r'));
    const QByteArray written = lineFileBytes(text);
    FUZZ_CHECK(!written.contains('\0'));
    FUZZ_CHECK(lineFileText(written) == text);
    FUZZ_CHECK(written == normalizedFile(bytes));
    // The code page alone: every byte but the zero, which ends the text above, comes back.
    const QByteArray head = bytes.first(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0')).toByteArray();
    FUZZ_CHECK(encode1251(decode1251(head)) == head);
}

void checkText(const QString &text)
{
    const QByteArray written = lineFileBytes(text);
    FUZZ_CHECK(!written.contains('\0'));
    FUZZ_CHECK(!encode1251(text).contains('\0'));

    const QString filtered = restrictTo1251(text);
    FUZZ_CHECK(!filtered.contains(QChar(0)));
    for (const QChar c : filtered)
        FUZZ_CHECK(fits1251(c) || c == u'\n' || c.unicode() == 0x2028 || c.unicode() == 0x2029);
    FUZZ_CHECK(restrictTo1251(filtered) == filtered);
    FUZZ_CHECK(lineFileBytes(filtered) == written);
    FUZZ_CHECK(lineFileText(written) == breaksAsLineFeeds(filtered));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkFile(bytes);
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    for (size_t i = 0; i + 1 < size; i += 2)
        text[qsizetype(i / 2)] = QChar(char16_t(data[i] | data[i + 1] << 8));
    checkText(text);
    return 0;
}
