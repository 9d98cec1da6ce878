#pragma once
// What the X11 benchmarks share: a private Xvfb on the first free display, and dying with
// a message that stops it first.

#include <string>

namespace bench {

// The name that starts every message of die().
void setProgramName(const char *name);
// Prints the message, stops the Xvfb that startXvfb() started and exits with status 1.
[[noreturn]] void die(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Starts Xvfb on the first free display and returns its name (":N"); dies when Xvfb is
// missing or reports no display within ten seconds.
std::string startXvfb(const std::string &xvfb);
// Stops the Xvfb started by startXvfb(), if it runs.
void stopServer();

} // namespace bench
