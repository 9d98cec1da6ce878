#pragma once
// What the process needs before the window is made.

namespace platform {

// Prepares the process for the window: installs the Linux desktop (platform/desktop.h),
// lets a write past a file-size limit fail with an error instead of killing the program,
// keeps the buffers of large notes apart from the heap (platform/memory.h), and maps the
// window's font names onto fonts Linux has (platform/fonts.h).
void setupApplication();

} // namespace platform
