// The start of a DOS program through dosrun, in its steps: dosrun and the
// emulator found and judged, dosrun's arguments, its start with the status
// pipe as its descriptor 3 and the signals passed on meanwhile, and what
// it reported.
#include "dos_program.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dir_trust.h"
#include "dos/dos_name.h"
#include "emulator_path.h"
#include "host_path.h"
#include "lock.h"
#include "program_trust.h"
#include "signals.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): not every libc declares it

namespace dos {
namespace {

// The descriptor dosrun writes its status line on.
constexpr int STATUS_FD = 3;

// The longest status line read back.
constexpr size_t REPORT_MAX = 416;

// dosrun, while it runs: SIGTERM and SIGHUP are passed to it.
volatile sig_atomic_t runner_pid = 0;
volatile sig_atomic_t passed_signal = 0;

void pass_to_runner(int sig) {
    if (passed_signal == 0) passed_signal = sig;
    if (runner_pid > 0) (void)kill(static_cast<pid_t>(runner_pid), sig);
}

// The two programs a DOS program's start needs.
struct Programs {
    char runner[PATH_MAX];    // dosrun
    char emulator[PATH_MAX];  // DOSBox
};

// dosrun in this program's own directory: its full path in `out`.
bool runner_path(char* out, size_t size) {
    const ssize_t n = readlink("/proc/self/exe", out, size - 1);
    if (n <= 0 || static_cast<size_t>(n) >= size - sizeof "dosrun") return false;
    out[n] = '\0';
    char* slash = strrchr(out, '/');
    if (slash == nullptr) return false;
    strcpy(slash + 1, "dosrun");
    return true;
}

// Finds the emulator and dosrun; false with the reason noted.
bool find_programs(const char* program, Programs& p) {
    if (!emulator_path(p.emulator, sizeof p.emulator)) {
        note_start_failure(
            program, " is a DOS program and there is no DOS emulator: install dosbox or set OBLIST_DOSBOX");
        return false;
    }
    if (!runner_path(p.runner, sizeof p.runner) || access(p.runner, X_OK) != 0) {
        note_start_failure(program,
                           " is a DOS program and dosrun, which runs it, is not beside this program");
        return false;
    }
    return true;
}

// Both are judged as the librarian is; false with the reason noted.
bool judge_programs(const Programs& p) {
    const char* judged[] = {p.runner, p.emulator};
    for (const char* file : judged) {
        ProgramTrust trust = ProgramTrust::TRUSTED;
        const int fd = open_program(file, &trust);
        if (fd < 0) {
            note_start_failure(file, ": ", strerror(errno));
            return false;
        }
        (void)close(fd);
        if (trust != ProgramTrust::TRUSTED) {
            note_start_failure(file, ": another user may have put or changed it in the current directory");
            return false;
        }
    }
    return true;
}

// The drives of the path that the response file names besides the
// current directory's entries (the library's): its drive letter, and the
// path when it climbs out of the current directory.
struct Handed {
    char letter;        // 0: none
    const char* climb;  // the path, or nullptr
};

bool climbs(const char* path) {
    return path[0] == '.' && path[1] == '.' && (path[2] == '\\' || path[2] == '/');
}

// Judges the directory of the path that the response file names (as
// dir_trust.h says): DOS looks its names up from the current directory
// down when it is relative and does not climb, else from the root.
// False with the reason noted.
bool judge_handed(Handed& h) {
    const char* path = named_for_dos_program();
    h = {0, nullptr};
    const size_t dir_length = static_cast<size_t>(file_part(path) - path);
    if (dir_length == 0) return true;
    const bool drive = path[1] == ':';
    if (drive) h.letter = static_cast<char>(path[0] & ~0x20);
    const bool relative = !drive && path[0] != '\\' && path[0] != '/';
    if (relative && climbs(path)) h.climb = path;
    Resolved r;
    if (!resolve(path, dir_length, Resolve::EXISTING, r)) return true;  // no library there
    DirVerdict v;
    const bool judged = judge_dir(r.path.text, v);
    if (v.fd >= 0) (void)close(v.fd);  // read-only, only judged
    if (!judged) {
        note_start_failure(v.why, " (the library's directory, which DOS searches without regard to case)");
        return false;
    }
    char cwd[PATH_MAX];
    const bool from_cwd = relative && h.climb == nullptr && realpath(".", cwd) != nullptr;
    if (v.base_length == 1 || (from_cwd && v.base_length <= strlen(cwd))) return true;
    note_start_failure("another user can write a directory above ", v.path,
                       ", where DOS looks the library's path up (the library's directory)");
    return false;
}

// dosrun --status-fd=3 --emulator=PATH --named-drives=LETTERS
// [--climbs=PATH] -- PROGRAM ARGUMENTS...
struct RunnerArguments {
    char emulator_option[sizeof "--emulator=" + PATH_MAX];
    char drives_option[sizeof "--named-drives=X"];
    char climb_option[sizeof "--climbs=" + PATH_MAX];
    const char* args[18];
};

void runner_arguments(const Programs& p, const Handed& h, const char* host_path, const char* const* argv,
                      RunnerArguments& r) {
    strcpy(r.emulator_option, "--emulator=");
    strcat(r.emulator_option, p.emulator);
    const char letters[2] = {h.letter, '\0'};
    strcpy(r.drives_option, "--named-drives=");
    strcat(r.drives_option, letters);
    size_t n = 0;
    r.args[n++] = p.runner;
    r.args[n++] = "--status-fd=3";
    r.args[n++] = r.emulator_option;
    r.args[n++] = r.drives_option;
    if (h.climb != nullptr && strlen(h.climb) < PATH_MAX) {
        strcpy(r.climb_option, "--climbs=");
        strcat(r.climb_option, h.climb);
        r.args[n++] = r.climb_option;
    }
    r.args[n++] = "--";
    r.args[n++] = host_path;
    for (size_t i = 1; argv[i] != nullptr && n + 1 < sizeof r.args / sizeof r.args[0]; ++i)
        r.args[n++] = argv[i];
    r.args[n] = nullptr;
}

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

// What dosrun's spawn needs: its attributes, the status pipe, and the
// file action that makes the pipe's write end its descriptor 3.
struct Spawn {
    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    int pipe_fds[2];
    int write_end;  // the pipe's write end, or a copy of it above 3
    bool ready;     // the file action is set
};

// False, with the reason noted and nothing left open, when the system
// refused the start's parts.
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

// Starts dosrun: 0 with its pid, or the error.  The write ends and the
// spawn's parts are given up either way; the read end stays open.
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

// The dispositions that dosrun's run replaces: SIGINT and SIGQUIT
// ignored (the terminal's group gets them, dosrun among it), SIGTERM and
// SIGHUP passed to dosrun unless ignored at the start.
struct SavedSignals {
    struct sigaction old_int, old_quit, old_term, old_hup;
};

void pass_signals(SavedSignals& saved) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction pass {};
    pass.sa_handler = pass_to_runner;
    (void)sigemptyset(&ignore.sa_mask);
    (void)sigemptyset(&pass.sa_mask);
    (void)sigaction(SIGINT, &ignore, &saved.old_int);
    (void)sigaction(SIGQUIT, &ignore, &saved.old_quit);
    (void)sigaction(SIGTERM, ignored_at_start(SIGTERM) ? &ignore : &pass, &saved.old_term);
    (void)sigaction(SIGHUP, ignored_at_start(SIGHUP) ? &ignore : &pass, &saved.old_hup);
    passed_signal = 0;
}

void restore_signals(const SavedSignals& saved) {
    (void)sigaction(SIGINT, &saved.old_int, nullptr);
    (void)sigaction(SIGQUIT, &saved.old_quit, nullptr);
    (void)sigaction(SIGTERM, &saved.old_term, nullptr);
    (void)sigaction(SIGHUP, &saved.old_hup, nullptr);
}

// Reads dosrun's status line ("ran N" or "failed TEXT") after it ended.
// True with *status for "ran"; false otherwise, the reason noted.
bool read_report(int fd, const char* program, int* status, bool* reported) {
    char line[REPORT_MAX];
    size_t used = 0;
    (void)fcntl(fd, F_SETFL, O_NONBLOCK);
    for (;;) {
        const ssize_t n = read(fd, line + used, sizeof line - 1 - used);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        used += static_cast<size_t>(n);
        if (used == sizeof line - 1) break;
    }
    line[used] = '\0';
    char* end = strchr(line, '\n');
    *reported = end != nullptr;
    if (end == nullptr) return false;
    *end = '\0';
    if (strncmp(line, "ran ", 4) == 0) {
        char* after;
        const long value = strtol(line + 4, &after, 10);
        if (*after == '\0' && value >= 0 && value <= 0xFFFF) {
            *status = static_cast<int>(value);
            return true;
        }
    }
    if (strncmp(line, "failed ", 7) == 0) {
        note_start_failure(line + 7);
    } else {
        note_start_failure(program, ": dosrun's report is not understood");
    }
    return false;
}

// Waits for dosrun and takes its report: RAN with the completion status,
// or with 256 plus the signal that ended it without a report.
StartResult wait_runner(pid_t pid, int report_fd, const char* program, int* status) {
    runner_pid = pid;
    if (passed_signal != 0) (void)kill(pid, passed_signal);
    int w = 0;
    pid_t got;
    do {
        got = waitpid(pid, &w, 0);
    } while (got < 0 && errno == EINTR);
    runner_pid = 0;
    bool reported = false;
    if (got < 0) {
        note_start_failure(program, ": ", strerror(errno));
        return StartResult::REFUSED;
    }
    if (read_report(report_fd, program, status, &reported)) return StartResult::RAN;
    if (!reported && WIFSIGNALED(w)) {
        *status = 256 + WTERMSIG(w);
        return StartResult::RAN;
    }
    if (!reported) {
        char figure[16];
        (void)snprintf(figure, sizeof figure, "%d", WIFEXITED(w) ? WEXITSTATUS(w) : -1);
        note_start_failure(program, ": dosrun ended without a report, status ", figure);
    }
    return StartResult::REFUSED;
}

// dosrun has stopped DOSBox: now this program ends by the signal passed,
// its lock file removed first.
void end_by_passed_signal() {
    if (passed_signal == 0) return;
    remove_directory_lock();
    (void)signal(passed_signal, SIG_DFL);
    (void)raise(passed_signal);
}

}  // namespace

StartResult start_dos_program(const char* host_path, const char* const* argv, int* status) {
    const char* program = argv[0];
    Programs p;
    Handed h;
    if (!find_programs(program, p) || !judge_programs(p) || !judge_handed(h)) return StartResult::REFUSED;
    RunnerArguments r;
    runner_arguments(p, h, host_path, argv, r);
    Spawn s;
    if (!prepare_spawn(program, s)) return StartResult::REFUSED;
    SavedSignals saved;
    pass_signals(saved);
    pid_t pid = -1;
    const int rc = spawn_runner(s, r, &pid);
    StartResult result = StartResult::REFUSED;
    if (rc != 0) {
        note_start_failure(p.runner, ": ", strerror(rc));
    } else {
        result = wait_runner(pid, s.pipe_fds[0], program, status);
    }
    (void)close(s.pipe_fds[0]);
    restore_signals(saved);
    end_by_passed_signal();
    return result;
}

}  // namespace dos
