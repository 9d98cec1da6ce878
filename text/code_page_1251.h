#pragma once
// Windows-1251, the 8-bit Cyrillic code page of the files and of the text boxes: our own
// table, checked against ICU, rather than QStringEncoder, which writes 0x1A or a zero
// byte for characters the code page cannot hold.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>

namespace text {

// Characters the code page cannot hold become '?', never a control or zero byte.
QByteArray encode1251(QStringView text);
// Every byte has a character (0x98, which has none in the code page, reads as U+0098;
// byte 0 reads as U+0000, which encodes as '?').
QString decode1251(QByteArrayView bytes);
// True when c has a byte in Windows-1251 other than 0: U+0000 does not fit, because a
// zero byte ends a line file when it is read.
bool fits1251(QChar c);
// The byte of c in Windows-1251, or -1 when the code page has none (and for U+0000).
int byteOf1251(char16_t c);
// The byte of every UTF-16 code unit in Windows-1251, 0 where the code page has none
// (U+0000 and surrogates included): byteOf1251 as a table, for loops over whole texts.
const std::array<unsigned char, 65536> &byteTable();
// The character of a byte.
QChar charOf1251(unsigned char byte);
// The text with every character that Windows-1251 cannot hold (U+0000 included)
// replaced by '?' (a surrogate pair by a single '?'): the input filter of the text boxes.
// Line and paragraph separators (U+2028, U+2029) are kept: they are line breaks, which the
// line file writes as CR LF.
QString restrictTo1251(QStringView text);

} // namespace text
