#pragma once
// Characters of the physical keys of a PC keyboard under the US and the Russian
// (JCUKEN) layouts, by X key code (evdev code + 8), so input and command keys can be
// matched by the key pressed rather than by what the desktop's layout made of it.

#include <QChar>

namespace text {

enum class InputLayout { Desktop, English, Russian };

// The character the key gives under the layout; a null QChar for keys outside the
// character block or for InputLayout::Desktop.
QChar layoutChar(InputLayout layout, quint32 keyCode, bool upper);
// The US character of the key in its unshifted form (a letter in upper case:
// 'Q', '1', '['), or a null QChar.
QChar usKey(quint32 keyCode);

// The letter or digit a key counts as for the command keys (Alt+Q) and the text boxes'
// Ctrl+A/C/X/V/Z, by its X key code and the key symbol (X keysym, as X11 and Wayland
// deliver it) that the desktop's current layout gives it, the way the desktop's own
// shortcuts count:
// - a Latin letter or digit counts as itself, upper case ('A' for AZERTY's A key);
// - a letter of another script (Cyrillic, Greek, a Latin letter with a diacritic), or
//   no symbol at all, counts by the key's place on the US keyboard;
// - any other symbol of the digit row counts as that row's digit (AZERTY's "&" is 1);
// - any other symbol (Dvorak's "'" on the US Q key) counts as nothing: a null QChar.
// Under the program's own layout (English, Russian) every key counts by its US place.
QChar commandKey(InputLayout layout, quint32 keyCode, quint32 keySymbol);

} // namespace text
