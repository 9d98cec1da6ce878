#include "text/line_format.h"

#include "text/code_page_1251.h"
#include "text/code_page_1251_table.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace text {

namespace {

bool isBreak(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }

// The encoder's flat table, made by the compiler: zero sends the rare characters (breaks
// and surrogates) down the careful path, and no other entry is a zero byte (U+0000 is '?').
constexpr std::array<unsigned char, 65536> makeLineFileBytes()
{
    std::array<unsigned char, 65536> t = makeByteTable();
    for (unsigned char &byte : t) {
        if (byte == 0)
            byte = '?';
    }
    for (const char16_t c : {u'\n', u'\r', char16_t(0x2028), char16_t(0x2029)})
        t[c] = 0;
    for (std::size_t c = 0xD800; c < 0xE000; ++c)
        t[c] = 0;
    return t;
}

constexpr std::array<unsigned char, 65536> kLineFileBytes = makeLineFileBytes();

} // namespace

QByteArray lineFileBytes(QStringView memoText)
{
    // Every keystroke of a note runs this over the whole text, so it works through one
    // flat table and a raw pointer.
    const std::array<unsigned char, 65536> &fast = kLineFileBytes;

    const qsizetype n = memoText.size();
    const char16_t *src = memoText.utf16();
    // A break is two bytes for one character: room for the worst case, trimmed after.
    QByteArray out(2 * n, Qt::Uninitialized);
    char *dst = out.data();
    for (qsizetype i = 0; i < n;) {
        const unsigned char byte = fast[src[i]];
        if (byte != 0) {
            *dst++ = static_cast<char>(byte);
            ++i;
            continue;
        }
        const char16_t c = src[i];
        if (isBreak(c)) {
            // A CR LF that came in with pasted text is one break, as it is when read back.
            i += c == u'\r' && i + 1 < n && src[i + 1] == u'\n' ? 2 : 1;
            *dst++ = '\r';
            *dst++ = '\n';
            continue;
        }
        // A surrogate pair is one character outside the code page: a single '?'.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(src[i + 1]))
            ++i;
        const int code = byteOf1251(c);
        *dst++ = code < 0 ? '?' : static_cast<char>(code);
        ++i;
    }
    out.truncate(dst - out.constData());
    return out;
}

QString lineFileText(QByteArrayView bytes)
{
    // Loads of large notes run this over every byte: one pre-sized buffer (a text never
    // has more characters than its file has bytes), a 256-entry table and raw pointers.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[b] = charOf1251(static_cast<unsigned char>(b)).unicode();
        return t;
    }();

    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes = bytes.first(zero);
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t *const start = reinterpret_cast<char16_t *>(out.data());
    char16_t *dst = start;
    const unsigned char *src = reinterpret_cast<const unsigned char *>(bytes.data());
    const unsigned char *const end = src + bytes.size();
    while (src < end) {
        const unsigned char b = *src++;
        if (b == '\r') {
            if (src < end && *src == '\n')
                ++src;
            *dst++ = u'\n';
        } else {
            *dst++ = b == '\n' ? u'\n' : table[b];
        }
    }
    out.truncate(dst - start);
    return out;
}

QByteArray canonicalLineFile(QByteArray bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    const char *const begin = bytes.constData();
    const char *const end = begin + bytes.size();
    qsizetype pairs = 0;
    bool regular = true;
    for (const char *p = begin; regular && (p = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p))));
         ++p) {
        regular = p + 1 < end && p[1] == '\n';
        ++pairs;
    }
    qsizetype feeds = 0;
    for (const char *p = begin; regular && (p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)))); ++p)
        ++feeds;
    if (regular && feeds == pairs)
        return bytes;
    return lineFileBytes(lineFileText(bytes));
}

qsizetype longestLine(const QByteArray &lineFile)
{
    const char *p = lineFile.constData();
    const char *const end = p + lineFile.size();
    qsizetype longest = 0;
    for (;;) {
        const char *feed = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        longest = std::max<qsizetype>(longest, (feed ? feed - 1 : end) - p);
        if (!feed)
            return longest;
        p = feed + 1;
    }
}

} // namespace text
