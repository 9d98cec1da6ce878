#pragma once

#include <QString>

namespace pages {

// The help page's files, bare: they lie in the current directory. The help text is
// shipped; the banner is written from helpBanner().
inline const QString kHelpFile = QStringLiteral("HELP.hlp");
inline const QString kBannerFile = QStringLiteral("LOGO HELP.hlp");

// The seven-line banner of the help page: frame lines of 77 asterisks around four lines
// of lettering and a line of one asterisk and 41 blanks.
QString helpBanner();

} // namespace pages
