#include "text/code_page_1251.h"

#include <array>

namespace text {

namespace {

// Windows-1251 for bytes 0x80..0xFF; below that the code page is ASCII. Byte 0x98 has no
// character; ICU decodes it as U+0098 and encodes U+0098 back to 0x98, and so do we, so
// that every byte value survives a read and a write.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, // F8
};

bool isLineSeparator(char16_t c) { return c == u'\n' || c == 0x2028 || c == 0x2029; }

} // namespace

const std::array<unsigned char, 65536> &byteTable()
{
    // Filled from the 128 entries of the upper half: the start-up's first save would
    // otherwise pay for 65,536 searches.
    static const std::array<unsigned char, 65536> table = [] {
        std::array<unsigned char, 65536> t{};
        // U+0000 has byte 0 in the code page, but a zero byte ends a line file when it is
        // read: the text after it would be lost at the next load. It counts as a character
        // the files cannot hold, so the input filter and the encoder make it '?'.
        for (int c = 1; c < 0x80; ++c)
            t[size_t(c)] = static_cast<unsigned char>(c);
        for (size_t i = 0; i < kHighHalf.size(); ++i)
            t[kHighHalf[i]] = static_cast<unsigned char>(0x80 + i);
        return t;
    }();
    return table;
}

int byteOf1251(char16_t c)
{
    const unsigned char byte = byteTable()[c];
    return byte != 0 ? byte : -1;
}

QChar charOf1251(unsigned char byte) { return byte < 0x80 ? QChar(byte) : QChar(kHighHalf[byte - 0x80]); }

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
