/*
 * Saves bytes by writing a temporary beside the target, syncing its data, then renaming it over
 * the target.
 */
#include "bench/common/floor_save.h"

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace bench {

bool atomicSave(const QByteArray &target, const QByteArray &bytes)
{
    const QByteArray temporary = target + ".tmp";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    // Sync and close still run after a failed write, so the descriptor is closed either way.
    ok = ::fdatasync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ok && ::rename(temporary.constData(), target.constData()) == 0;
}

} // namespace bench
