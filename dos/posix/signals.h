// The program's signals on a POSIX host: the dispositions it found at its
// start, and the guard that removes an incomplete response file when an
// interrupt ends the program.
#ifndef OBLIST_DOS_POSIX_SIGNALS_H
#define OBLIST_DOS_POSIX_SIGNALS_H

#include <signal.h>

#include "dos_platform.h"

namespace dos {

// Records which signals the caller left ignored; called once, first thing.
void note_start_dispositions();

// Whether `sig` (one that the guard handles, SIGPIPE or SIGXFSZ) was
// ignored when the program started.
bool ignored_at_start(int sig);

// The interrupts that the guard handles: every signal whose default ends
// the process and that another process may send (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGIO,
// SIGPWR, SIGSTKFLT, the real-time signals); SIGKILL cannot be handled.
// Blocks them (false when the system refuses), and restores the mask that
// block_interrupts saved.
bool block_interrupts(sigset_t* saved);
void restore_mask(const sigset_t& saved);

// From now on, each of those interrupts that was not ignored at the start
// removes the lock file of the current directory once it is held
// (lock.h) and ends the process by the same signal, without a core file;
// guard_file's handler does so too, and release_guard leaves this one.
// False when a handler could not be set (some may be left).
bool guard_lock();

// From now on, each of those interrupts that was not ignored at the start
// removes the entry `name` of the directory `dir_fd` (AT_FDCWD: the
// current one) when it is still the file `identity`, and then ends the
// process by the same signal, without a core file.  Called with the
// interrupts blocked; `name` is copied.  False when a handler could not be
// set (none is then left).
bool guard_file(int dir_fd, const char* name, const FileIdentity& identity);

// Ends the guard: the dispositions from before guard_file again.
void release_guard();

}  // namespace dos

#endif
