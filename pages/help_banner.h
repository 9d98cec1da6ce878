#pragma once

#include <QString>

namespace pages {

// The seven-line banner of the help page: frame lines of 77 asterisks around four lines
// of lettering and a line of one asterisk and 41 blanks.
QString helpBanner();

} // namespace pages
