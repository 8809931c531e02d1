// Starting a program on a POSIX host.  The program file is opened and
// judged first (program_trust.h).  A program of the current directory,
// the one place where files are judged, is started through that very
// descriptor, so that no file put under its name after the check runs in
// its place; a program found in another directory along PATH is the
// user's choice and starts by its path, as a shell starts it, so that a
// script sees its own path as $0.  The child gets the signal dispositions
// a started program should see, and the program waits for it.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dos/dos.h"
#include "dos/dos_name.h"
#include "dos_image.h"
#include "dos_program.h"
#include "failure.h"
#include "host_path.h"
#include "program_trust.h"
#include "signals.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): not every libc declares it

namespace dos {
namespace {

// The signals that the started program finds at their defaults, except
// those that were ignored when this program started (a background job's
// SIGINT stays ignored).  Nothing is blocked in it.
constexpr int RESET[] = {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ};

// Whether the open file begins with "#!".  The system hands a script to
// its interpreter under the name /dev/fd/N of the descriptor it was
// started through, which must then stay open across the start.
bool is_script(int fd) {
    char head[2];
    return pread(fd, head, sizeof head, 0) == 2 && head[0] == '#' && head[1] == '!';
}

// Whether the directory of the host path `path` is the current directory,
// by its identity (device and inode), not by its spelling: a bare name,
// ".", the directory's own path and a link to it all are.  When either
// cannot be examined, the answer is yes: the descriptor start, which
// starts the file that was examined.  A directory that changes between
// this look and the start gives nothing that a PATH element pointed at
// another directory would not give.
bool in_current_directory(const char* path) {
    const char* slash = strrchr(path, '/');
    if (slash == nullptr) return true;
    HostPath dir;
    const size_t count = slash == path ? 1 : static_cast<size_t>(slash - path);
    memcpy(dir.text, path, count);
    dir.text[count] = '\0';
    struct stat here;
    struct stat there;
    if (stat(".", &here) != 0 || stat(dir.text, &there) != 0) return true;
    return here.st_dev == there.st_dev && here.st_ino == there.st_ino;
}

// How the child starts the program: through the descriptor `fd` (kept
// open across the start for a script), or by its host path.
struct Start {
    int fd;
    bool script;
    const char* path;  // nullptr: through the descriptor
};

// The child, from its fork to the start of the program: only calls that
// are safe after a fork.  Why the start failed goes back through `report`.
[[noreturn]] void become_program(const Start& start, const char* const* argv, int report) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    (void)sigemptyset(&fallback.sa_mask);
    for (const int sig : RESET) {
        if (!ignored_at_start(sig)) (void)sigaction(sig, &fallback, nullptr);
    }
    sigset_t none;
    (void)sigemptyset(&none);
    (void)sigprocmask(SIG_SETMASK, &none, nullptr);
    if (start.path != nullptr) {
        execve(start.path, const_cast<char* const*>(argv), environ);
    } else {
        if (start.script) (void)fcntl(start.fd, F_SETFD, 0);
        fexecve(start.fd, const_cast<char* const*>(argv), environ);
    }
    const int error = errno;
    // Should the report be lost, the parent sees a program that ran and
    // ended with 127.
    if (write(report, &error, sizeof error) != static_cast<ssize_t>(sizeof error)) _exit(127);
    _exit(127);
}

// The completion status of a child that ran.
int completion_status(int w) {
    if (WIFEXITED(w)) return WEXITSTATUS(w);
    if (WIFSIGNALED(w)) return 256 + WTERMSIG(w);
    return -1;
}

// Starts the program and waits for it; SIGINT and SIGQUIT are ignored by
// this program meanwhile, so that a Ctrl-C ends the started program alone.
StartResult start_and_wait_for(Start start, const char* const* argv, int* status) {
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

    StartResult result = StartResult::REFUSED;
    int report[2];
    if (pipe2(report, O_CLOEXEC) == 0) {
        start.script = start.path == nullptr && is_script(start.fd);
        const pid_t pid = fork();
        if (pid == 0) {
            (void)close(report[0]);
            become_program(start, argv, report[1]);
        }
        (void)close(report[1]);  // the child's end
        int error = 0;
        ssize_t got = -1;
        if (pid > 0) {
            do {
                got = read(report[0], &error, sizeof error);
            } while (got < 0 && errno == EINTR);
        }
        (void)close(report[0]);  // read to its end
        int w = 0;
        pid_t waited = -1;
        if (pid > 0) {
            do {
                waited = waitpid(pid, &w, 0);
            } while (waited < 0 && errno == EINTR);
        }
        if (waited < 0 || got < 0) {
            result = StartResult::REFUSED;
        } else if (got == static_cast<ssize_t>(sizeof error)) {
            result = error == ENOENT ? StartResult::NOT_FOUND : StartResult::REFUSED;
            note_start_failure(argv[0], ": ", error_text(dos_error_of(error)));
        } else {
            result = StartResult::RAN;
            *status = completion_status(w);
        }
    }
    // Restoring dispositions that were read back a moment ago cannot fail.
    (void)sigaction(SIGINT, &old_int, nullptr);
    (void)sigaction(SIGQUIT, &old_quit, nullptr);
    return result;
}

}  // namespace

Answer program_present(const char* path) {
    Resolved r;
    if (resolve_existing(path, r) && !S_ISDIR(r.status.st_mode)) return Answer::YES;
    if (r.failed) return Answer::FAILED;
    note_start_failure(file_part(path), ": not found in the current directory or along PATH");
    return Answer::NO;
}

StartResult start_program(const char* path, const char* const* argv, const CommandTail& tail, int* status) {
    (void)tail;  // the host passes the arguments themselves
    Resolved r;
    if (!resolve(path, Resolve::EXISTING, r)) {
        if (r.failed) return StartResult::FAILED;
        note_start_failure(file_part(path), ": not found in the current directory or along PATH");
        return StartResult::NOT_FOUND;
    }
    note_start_failure("");

    ProgramTrust trust = ProgramTrust::TRUSTED;
    const int fd = open_program(r.path.text, &trust);
    StartResult result;
    if (fd < 0) {
        result = errno == ENOENT ? StartResult::NOT_FOUND : StartResult::REFUSED;
        note_start_failure(argv[0], ": ", error_text(dos_error_of(errno)));
    } else if (trust != ProgramTrust::TRUSTED) {
        // Found untrusted after the search judged it trusted: a file put
        // there meanwhile counts, as then, as one that cannot be opened.
        result = StartResult::NOT_FOUND;
        note_start_failure(argv[0], ": another user may have put or changed it in the current directory");
    } else if (is_dos_program_file(fd, file_part(r.path.text))) {
        // A DOS program runs in DOSBox, through dosrun.
        result = start_dos_program(r.path.text, argv, status);
    } else {
        const Start start{fd, false, in_current_directory(r.path.text) ? nullptr : r.path.text};
        result = start_and_wait_for(start, argv, status);
    }
    if (fd >= 0) (void)close(fd);  // read-only, nothing to lose
    forget_lookups();              // the program may have changed any directory
    return result;
}

}  // namespace dos
