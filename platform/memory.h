#pragma once
// The process's heap.

namespace platform {

// Gives every large buffer (1 MiB and more) a mapping of its own, which goes back to the
// system as soon as it is freed, and lets a growing buffer move without a copy. glibc
// otherwise raises that threshold after the first large buffer is freed, and from then on
// the buffers of a large note's load and its temporaries fragment the heap: 8 MiB of note
// cost about twice the memory. Call once at start.
void keepLargeBuffersApart();

// Gives the memory that the C library keeps for itself after large buffers were freed
// back to the system (glibc holds freed heap memory for reuse; a load of a large note
// leaves tens of megabytes of it). Costs a walk over the heap: call it after large loads,
// not on every keystroke. Never fails; does nothing where the library has no such call.
void releaseFreedMemory();

} // namespace platform
