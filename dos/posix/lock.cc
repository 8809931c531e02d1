// The lock of the current directory that runs in one directory take in
// turn.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "dos/dos.h"
#include "host_path.h"

namespace dos {
namespace {

// The directory descriptor of the lock, held until the process ends.
int lock_fd = -1;

}  // namespace

LockResult lock_current_directory(bool wait) {
    if (lock_fd < 0) lock_fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock_fd < 0) return LockResult::UNSUPPORTED;
    int rc;
    do {
        rc = flock(lock_fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (rc != 0 && errno == EINTR);
    // Another run held the lock: its librarian may have changed the
    // directory meanwhile, so what this run read of directories is dropped.
    if (wait) forget_lookups();
    if (rc == 0) return LockResult::TAKEN;
    return errno == EWOULDBLOCK ? LockResult::BUSY : LockResult::UNSUPPORTED;
}

}  // namespace dos
