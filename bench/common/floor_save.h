#pragma once
// The floor a save is measured against: the same bytes replaced atomically with the fewest
// system calls (write a temporary beside the target, fdatasync, rename).

#include <QByteArray>

namespace bench {

// Writes bytes to target + ".tmp", syncs its data and renames it over target; false when
// any step fails (a temporary may then be left behind).
bool atomicSave(const QByteArray &target, const QByteArray &bytes);

} // namespace bench
