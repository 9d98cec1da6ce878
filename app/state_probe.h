#pragma once
// A read-only view of the window's state for the end-to-end tests, which drive the real
// program under Xvfb and cannot look inside it otherwise.
//
// Active only when the environment variable MIRVAK_STATE_FILE names a file: then each
// SIGUSR1 makes the program write a JSON snapshot (pages, focus, texts, tags, slot
// button, key geometry in global coordinates) to that file, replacing it atomically.
// Without the variable nothing is installed and nothing is done.

class Tmainf;

namespace app {

void installStateProbe(Tmainf *window);

} // namespace app
