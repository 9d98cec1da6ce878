#pragma once
// The window's fonts are named by their Windows families ("MS Sans Serif", "Verdana",
// "Palatino Linotype"); these find the installed fonts that stand in for them.

#include <QString>

namespace platform {

// The installed font that stands in for one of the window's Windows font names (the
// family itself when it is installed, or when it is not one of those names).
QString fontFamily(const QString &family);

// Enters the stand-ins into Qt's substitution table, for fonts made from the Windows
// names directly.
void addFontSubstitutions();

} // namespace platform
