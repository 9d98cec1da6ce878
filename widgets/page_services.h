#pragma once
// What a page needs of the rest of the window, the same for every page: the window fills
// it once with setServices() and each page uses the parts it needs; until then a page logs
// nothing and counts as hidden. Anything more a page
// wants of another page goes through a small accessor of that page, called by the window.

#include <QString>
#include <QStringList>
#include <functional>

namespace widgets {

struct PageServices {
    // Appends one line to the error log (the errors page).
    std::function<void(const QString &)> appendError = [](const QString &) {};
    // False while the window is being created (the start-up reload included), true from
    // its first showing to the end of the run.
    std::function<bool()> visible = [] { return false; };
    // Executes a command of the window's command table by its name.
    std::function<void(const QString &)> command = [](const QString &) {};
    // Runs work that the first frame need not wait for: once the window's first frame is
    // out, or at once when it is (and when the page has no window).
    std::function<void(std::function<void()>)> afterFirstFrame = [](const std::function<void()> &work) { work(); };
    // Says something brief in the status line that is no error (a file reloaded from disk).
    std::function<void(const QString &)> showStatus = [](const QString &) {};
    // The names (without folder) of the files the pages keep, which a conflict copy never
    // takes.
    std::function<QStringList()> ownFiles = [] { return QStringList(); };
};

} // namespace widgets
