#pragma once
// What a page needs of the rest of the window, the same for every page: the window fills
// it once with setServices() and each page uses the parts it needs; until then a page logs
// nothing and counts as hidden. Anything more a page
// wants of another page goes through a small accessor of that page, called by the window.

#include <QString>
#include <functional>

namespace widgets {

class Memo;

struct PageServices {
    // Appends one line to the error log (the errors page).
    std::function<void(const QString &)> appendError = [](const QString &) {};
    // False while the window is being created (the start-up reload included), true from
    // its first showing to the end of the run.
    std::function<bool()> visible = [] { return false; };
    // Executes a command of the window's command table by its name.
    std::function<void(const QString &)> command = [](const QString &) {};
};

// Loads a line file into a memo when the file exists; otherwise appends the file's
// missing-file line to the error log. True when the file existed.
bool loadOrLog(Memo *memo, const QString &name, const PageServices &services);

} // namespace widgets
