// dosrun's spawn: SIGINT, SIGQUIT, SIGPIPE and SIGXFSZ at their defaults,
// nothing blocked, and the status pipe's write end as its descriptor 3.
#include "dosrun_start.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include "dos_program.h"
#include "signals.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): not every libc declares it

namespace dos {
namespace {

// The descriptor dosrun writes its status line on.
constexpr int STATUS_FD = 3;

// dosrun's spawn attributes: SIGINT, SIGQUIT, SIGPIPE and SIGXFSZ at
// their defaults, except those ignored when this program started (a
// background job's SIGINT stays ignored); nothing blocked.
bool start_attributes(posix_spawnattr_t& attr) {
    if (posix_spawnattr_init(&attr) != 0) return false;
    sigset_t defaults;
    sigset_t none;
    bool ok = sigemptyset(&defaults) == 0 && sigemptyset(&none) == 0;
    const int reset[] = {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ};
    for (const int sig : reset) {
        if (ok && !ignored_at_start(sig)) ok = sigaddset(&defaults, sig) == 0;
    }
    ok = ok && posix_spawnattr_setsigdefault(&attr, &defaults) == 0 &&
         posix_spawnattr_setsigmask(&attr, &none) == 0 &&
         posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) == 0;
    if (!ok) (void)posix_spawnattr_destroy(&attr);
    return ok;
}

}  // namespace

bool prepare_spawn(const char* program, Spawn& s) {
    if (!start_attributes(s.attr)) {
        note_start_failure(program, ": the system refused to prepare its start");
        return false;
    }
    if (pipe2(s.pipe_fds, O_CLOEXEC) != 0) {
        note_start_failure(program, ": ", strerror(errno));
        (void)posix_spawnattr_destroy(&s.attr);
        return false;
    }
    if (posix_spawn_file_actions_init(&s.actions) != 0) {
        (void)close(s.pipe_fds[0]);
        (void)close(s.pipe_fds[1]);
        (void)posix_spawnattr_destroy(&s.attr);
        note_start_failure(program, ": ", strerror(ENOMEM));
        return false;
    }
    // The write end as descriptor 3 of dosrun (a dup2 onto itself would
    // keep its close-on-exec flag).
    s.write_end = s.pipe_fds[1];
    if (s.write_end == STATUS_FD) s.write_end = fcntl(s.pipe_fds[1], F_DUPFD_CLOEXEC, STATUS_FD + 1);
    s.ready = s.write_end >= 0 && posix_spawn_file_actions_adddup2(&s.actions, s.write_end, STATUS_FD) == 0;
    return true;
}

int spawn_runner(Spawn& s, const RunnerArguments& r, pid_t* pid) {
    const int rc =
        s.ready ? posix_spawn(pid, r.args[0], &s.actions, &s.attr, const_cast<char* const*>(r.args), environ)
                : errno;
    if (s.write_end != s.pipe_fds[1] && s.write_end >= 0) (void)close(s.write_end);
    (void)close(s.pipe_fds[1]);
    (void)posix_spawn_file_actions_destroy(&s.actions);
    (void)posix_spawnattr_destroy(&s.attr);
    return rc;
}

}  // namespace dos
