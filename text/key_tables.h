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

} // namespace text
