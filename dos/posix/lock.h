// The lock of the current directory (lock.cc): what the backend's own end
// of the process needs of it.
#ifndef OBLIST_DOS_POSIX_LOCK_H
#define OBLIST_DOS_POSIX_LOCK_H

namespace dos {

// Removes the lock file of a lock this process holds, just before the
// process ends (by exit_process, or in the handler of an ending signal:
// it makes only async-signal-safe calls); the lock is held until then.
void remove_directory_lock();

}  // namespace dos

#endif
