#include "text/code_page_1251.h"

#include "text/code_page_1251_table.h"

#include <array>

namespace text {

namespace {

bool isLineSeparator(char16_t c) { return c == u'\n' || c == 0x2028 || c == 0x2029; }

} // namespace

// Made by the compiler: the program reads the pages of it that its texts touch (ASCII and
// Cyrillic share the first), where a table filled at the first save wrote all 64 KiB.
constexpr std::array<unsigned char, 65536> kByteTable = makeByteTable();

const std::array<unsigned char, 65536> &byteTable() { return kByteTable; }

int byteOf1251(char16_t c)
{
    const unsigned char byte = byteTable()[c];
    return byte != 0 ? byte : -1;
}

QChar charOf1251(unsigned char byte) { return byte < 0x80 ? QChar(byte) : QChar(kHighHalf1251[byte - 0x80]); }

QByteArray encode1251(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A surrogate pair is one character outside the code page: a single '?'.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;
        const int byte = byteOf1251(c);
        out.append(byte < 0 ? '?' : static_cast<char>(byte));
    }
    return out;
}

QString decode1251(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (const char b : bytes)
        *dst++ = charOf1251(static_cast<unsigned char>(b));
    return out;
}

bool fits1251(QChar c) { return byteOf1251(c.unicode()) >= 0; }

QString restrictTo1251(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (fits1251(c) || isLineSeparator(c.unicode())) {
            out.append(c);
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        out.append(u'?');
    }
    return out;
}

} // namespace text
