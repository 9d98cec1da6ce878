/*
 * Maps X key codes to the characters of the US and Russian layouts through one table, and decides
 * which character a key counts as for command shortcuts. find looks a key code up in the table;
 * layoutChar and usKey read that row. commandKey combines usKey with kindOf's sorting of the
 * desktop's key symbol, and falls back to the key's US place unless the symbol is an ASCII letter
 * or digit.
 */
#include "text/key_tables.h"

namespace text {
namespace {

// One row per physical key: its X key code, then its unshifted and shifted characters under the US
// layout and under the Russian layout.
struct KeyRow {
    quint32 code;
    char16_t us, usShift, ru, ruShift;
};

// X key codes 10..61 of the main block; letters are given in lower case.
constexpr KeyRow kKeys[] = {
    {10, u'1', u'!', u'1', u'!'},   {11, u'2', u'@', u'2', u'"'},  {12, u'3', u'#', u'3', u'\u2116'},
    {13, u'4', u'$', u'4', u';'},   {14, u'5', u'%', u'5', u'%'},  {15, u'6', u'^', u'6', u':'},
    {16, u'7', u'&', u'7', u'?'},   {17, u'8', u'*', u'8', u'*'},  {18, u'9', u'(', u'9', u'('},
    {19, u'0', u')', u'0', u')'},   {20, u'-', u'_', u'-', u'_'},  {21, u'=', u'+', u'=', u'+'},
    {24, u'q', u'Q', u'й', u'Й'},   {25, u'w', u'W', u'ц', u'Ц'},  {26, u'e', u'E', u'у', u'У'},
    {27, u'r', u'R', u'к', u'К'},   {28, u't', u'T', u'е', u'Е'},  {29, u'y', u'Y', u'н', u'Н'},
    {30, u'u', u'U', u'г', u'Г'},   {31, u'i', u'I', u'ш', u'Ш'},  {32, u'o', u'O', u'щ', u'Щ'},
    {33, u'p', u'P', u'з', u'З'},   {34, u'[', u'{', u'х', u'Х'},  {35, u']', u'}', u'ъ', u'Ъ'},
    {38, u'a', u'A', u'ф', u'Ф'},   {39, u's', u'S', u'ы', u'Ы'},  {40, u'd', u'D', u'в', u'В'},
    {41, u'f', u'F', u'а', u'А'},   {42, u'g', u'G', u'п', u'П'},  {43, u'h', u'H', u'р', u'Р'},
    {44, u'j', u'J', u'о', u'О'},   {45, u'k', u'K', u'л', u'Л'},  {46, u'l', u'L', u'д', u'Д'},
    {47, u';', u':', u'ж', u'Ж'},   {48, u'\'', u'"', u'э', u'Э'}, {49, u'`', u'~', u'ё', u'Ё'},
    {51, u'\\', u'|', u'\\', u'/'}, {52, u'z', u'Z', u'я', u'Я'},  {53, u'x', u'X', u'ч', u'Ч'},
    {54, u'c', u'C', u'с', u'С'},   {55, u'v', u'V', u'м', u'М'},  {56, u'b', u'B', u'и', u'И'},
    {57, u'n', u'N', u'т', u'Т'},   {58, u'm', u'M', u'ь', u'Ь'},  {59, u',', u'<', u'б', u'Б'},
    {60, u'.', u'>', u'ю', u'Ю'},   {61, u'/', u'?', u'.', u','},
};

// A linear scan over the table. A code with no row, such as 22, 23, 36, 37 or 50 between the rows,
// gives nullptr.
const KeyRow *find(quint32 code)
{
    for (const KeyRow &row : kKeys) {
        if (row.code == code)
            return &row;
    }
    return nullptr;
}

// None means the symbol carries no character; Other means a character outside ASCII that is not a
// letter.
enum class SymbolKind { None, Ascii, OtherLetter, Other };

// What a key symbol gives: an ASCII character (in *ascii), a letter outside ASCII, or
// something else. Key symbols 0x20..0xff are Latin-1, 0x1000000 + c is Unicode c, and
// the legacy blocks 0x1a1..0x7ff and 0xc00..0xeff hold the letters of Latin-2..4, Kana,
// Arabic, Cyrillic, Greek, Hebrew, Thai and Hangul.
SymbolKind kindOf(quint32 symbol, char16_t *ascii)
{
    char32_t c = 0;
    if (symbol >= 0x20 && symbol <= 0xff)
        c = symbol;
    else if (symbol >= 0x1000100 && symbol <= 0x110ffff)
        c = symbol - 0x1000000;
    else if ((symbol >= 0x1a1 && symbol <= 0x7ff) || (symbol >= 0xc00 && symbol <= 0xeff)
             || (symbol >= 0x13bc && symbol <= 0x13be))
        return SymbolKind::OtherLetter;
    else
        return SymbolKind::None;
    // Latin-1 and Unicode symbols below 0x80 come back as ASCII. Above that, Qt's letter test
    // decides: 0xe9 (é) is OtherLetter, 0xd7 (×) is Other.
    if (c < 0x80) {
        *ascii = char16_t(c);
        return SymbolKind::Ascii;
    }
    return QChar::isLetter(c) ? SymbolKind::OtherLetter : SymbolKind::Other;
}

} // namespace

QChar commandKey(InputLayout layout, quint32 keyCode, quint32 keySymbol)
{
    const QChar us = usKey(keyCode);
    // Under English or Russian the key symbol is ignored.
    if (layout != InputLayout::Desktop)
        return us;
    char16_t ascii = 0;
    switch (kindOf(keySymbol, &ascii)) {
    case SymbolKind::None:
    case SymbolKind::OtherLetter:
        return us;
    case SymbolKind::Ascii:
        // An ASCII letter or digit counts as itself in upper case. For example, 'a' on key 24
        // under AZERTY gives 'A', although usKey(24) is 'Q'. Other ASCII symbols, such as '&',
        // fall through.
        if (QChar(ascii).isLetterOrNumber())
            return QChar(ascii).toUpper();
        break;
    case SymbolKind::Other:
        break;
    }
    // Only keys 10..19 have a US digit, so '&' on key 10 gives '1'. Every other key, including a
    // code with no row (us is null), gives a null QChar.
    return us.isDigit() ? us : QChar();
}

QChar layoutChar(InputLayout layout, quint32 keyCode, bool upper)
{
    const KeyRow *row = find(keyCode);
    // The Desktop layout has no column in the table, so it gives a null QChar just as an unknown
    // key does.
    if (!row || layout == InputLayout::Desktop)
        return {};
    if (layout == InputLayout::English)
        return QChar(upper ? row->usShift : row->us);
    return QChar(upper ? row->ruShift : row->ru);
}

QChar usKey(quint32 keyCode)
{
    const KeyRow *row = find(keyCode);
    // toUpper changes only letters: key 34 stays '[' and key 10 stays '1'.
    return row ? QChar(row->us).toUpper() : QChar();
}

} // namespace text
