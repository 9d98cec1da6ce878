#pragma once
// The process's heap.

namespace platform {

// Gives the memory that the C library keeps for itself after large buffers were freed
// back to the system (glibc holds freed heap memory for reuse; a load of a large note
// leaves tens of megabytes of it). Costs a walk over the heap: call it after large loads,
// not on every keystroke. Never fails; does nothing where the library has no such call.
void releaseFreedMemory();

} // namespace platform
