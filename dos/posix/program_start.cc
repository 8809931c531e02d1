// Starting a program on a POSIX host: the librarian is spawned with the
// signal dispositions it should see, and waited for.
#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>

#include "dos/dos.h"
#include "dos/dos_name.h"
#include "dos_program.h"
#include "host_path.h"
#include "signals.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): not every libc declares it

namespace dos {
namespace {

// The spawn attributes of the librarian: SIGINT, SIGQUIT, SIGPIPE and
// SIGXFSZ at their defaults, except those that were ignored when the
// program started (a background job's SIGINT stays ignored); nothing
// blocked.  False when the system refuses any part of it.
bool librarian_attributes(posix_spawnattr_t& attr) {
    sigset_t defaults;
    sigset_t none;
    if (sigemptyset(&defaults) != 0 || sigemptyset(&none) != 0) return false;
    const int reset[] = {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ};
    for (const int sig : reset) {
        if (!ignored_at_start(sig) && sigaddset(&defaults, sig) != 0) return false;
    }
    return posix_spawnattr_setsigdefault(&attr, &defaults) == 0 &&
           posix_spawnattr_setsigmask(&attr, &none) == 0 &&
           posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) == 0;
}

// Spawns the librarian and waits for it; SIGINT and SIGQUIT are ignored by
// the program meanwhile, so that a Ctrl-C ends the librarian alone.
StartResult spawn_and_wait(const char* host_path, const char* const* argv, const posix_spawnattr_t& attr,
                           int* status) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    if (sigemptyset(&ignore.sa_mask) != 0) return StartResult::REFUSED;
    struct sigaction old_int;
    struct sigaction old_quit;
    if (sigaction(SIGINT, &ignore, &old_int) != 0) return StartResult::REFUSED;
    if (sigaction(SIGQUIT, &ignore, &old_quit) != 0) {
        (void)sigaction(SIGINT, &old_int, nullptr);
        return StartResult::REFUSED;
    }

    pid_t pid;
    const int rc = posix_spawn(&pid, host_path, nullptr, &attr, const_cast<char* const*>(argv), environ);
    StartResult result = StartResult::RAN;
    if (rc == ENOENT) {
        result = StartResult::NOT_FOUND;
        note_start_failure(argv[0], ": ", strerror(rc));
    } else if (rc != 0) {
        result = StartResult::REFUSED;
        note_start_failure(argv[0], ": ", strerror(rc));
    } else {
        int w;
        pid_t got;
        do {
            got = waitpid(pid, &w, 0);
        } while (got < 0 && errno == EINTR);
        if (got < 0) result = StartResult::REFUSED;
        else if (WIFEXITED(w)) *status = WEXITSTATUS(w);
        else if (WIFSIGNALED(w)) *status = 256 + WTERMSIG(w);
        else *status = -1;
    }
    // Restoring dispositions that were read back a moment ago cannot fail.
    (void)sigaction(SIGINT, &old_int, nullptr);
    (void)sigaction(SIGQUIT, &old_quit, nullptr);
    return result;
}

}  // namespace

bool program_present(const char* path) {
    Resolved r;
    if (resolve_existing(path, r) && !S_ISDIR(r.status.st_mode)) return true;
    note_start_failure(file_part(path), ": not found in the current directory or along PATH");
    return false;
}

StartResult start_program(const char* path, const char* const* argv, const CommandTail& tail, int* status) {
    (void)tail;  // the host passes the arguments themselves
    Resolved r;
    if (!resolve(path, Resolve::EXISTING, r)) {
        note_start_failure(file_part(path), ": not found in the current directory or along PATH");
        return StartResult::NOT_FOUND;
    }

    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) return StartResult::REFUSED;
    note_start_failure("");
    StartResult result = StartResult::REFUSED;
    if (!librarian_attributes(attr)) note_start_failure(argv[0], ": the system refused to prepare its start");
    else if (is_dos_program(r.path.text)) result = start_dos_program(r.path.text, argv, attr, status);
    else result = spawn_and_wait(r.path.text, argv, attr, status);
    (void)posix_spawnattr_destroy(&attr);
    forget_lookups();  // the librarian may have changed any directory
    return result;
}

}  // namespace dos
