#include "dos_program.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dos/dos_name.h"
#include "dos_image.h"
#include "host_path.h"
#include "listing.h"
#include "program_trust.h"
#include "signals.h"
#include "text/dir_list.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): not every libc declares it

namespace dos {
namespace {

constexpr size_t REASON_MAX = 400;
char reason[REASON_MAX + 1];

// The descriptor dosrun writes its status line on.
constexpr int STATUS_FD = 3;

// dosrun, while it runs: SIGTERM and SIGHUP are passed to it.
volatile sig_atomic_t runner_pid = 0;
volatile sig_atomic_t passed_signal = 0;

void pass_to_runner(int sig) {
    if (passed_signal == 0) passed_signal = sig;
    if (runner_pid > 0) (void)kill(static_cast<pid_t>(runner_pid), sig);
}

void append_shown(size_t& n, const char* text) {
    for (; *text != '\0' && n < REASON_MAX; ++text) {
        const char c = *text;
        reason[n++] = c >= 0x20 && c < 0x7F ? c : '?';
    }
    reason[n] = '\0';
}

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

// The emulator: OBLIST_DOSBOX when set and not empty, else dosbox along
// PATH (an executable regular file).
bool emulator_path(char* out, size_t size) {
    const char* set = getenv("OBLIST_DOSBOX");
    if (set != nullptr && set[0] != '\0') {
        if (strlen(set) >= size) return false;
        strcpy(out, set);
        return true;
    }
    const char* path = getenv("PATH");
    if (path == nullptr) return false;
    constexpr text::ListRule POSIX_PATH{text::Separators::COLON, false, text::EmptyElement::DOT,
                                        text::WHOLE_ELEMENT};
    text::DirWalk walk = text::dir_walk(path, POSIX_PATH);
    while (text::next_dir_path(walk, "dosbox", out, size)) {
        struct stat st;
        if (stat(out, &st) == 0 && S_ISREG(st.st_mode) && access(out, X_OK) == 0) return true;
    }
    return false;
}

// Reads dosrun's status line ("ran N" or "failed TEXT") after it ended.
// True with *status for "ran"; false otherwise, the reason noted.
bool read_report(int fd, const char* program, int* status, bool* reported) {
    char line[REASON_MAX + 16];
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

bool dos_program_names = false;

// A name that DOS reads as itself: one to eight characters, and
// optionally a dot and one to three more.
bool is_short_name(const char* name) {
    const char* dot = strchr(name, '.');
    const size_t base = dot == nullptr ? strlen(name) : static_cast<size_t>(dot - name);
    if (base == 0 || base > 8) return false;
    if (dot == nullptr) return true;
    const size_t ext = strlen(dot + 1);
    return ext >= 1 && ext <= 3 && strchr(dot + 1, '.') == nullptr;
}

// Whether the listing holds an entry other than `name` that equals it
// without regard to letter case (those follow each other in a listing).
bool has_case_twin(const Listing& l, const char* name) {
    const size_t i = find_blind(l, name);
    if (i == l.count) return false;
    OrderName room;
    return strcmp(entry_name(l, i, room), name) != 0 ||
           (i + 1 < l.count && same_blind(entry_name(l, i + 1, room), name));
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

}  // namespace

bool program_runs_emulated(const char* path) {
    Resolved r;
    return resolve_existing(path, r) && S_ISREG(r.status.st_mode) && is_dos_program(r.path.text);
}

void names_for_dos_program(bool on) {
    dos_program_names = on;
}

bool reads_as_other_file(const FindRecord* record) {
    if (!dos_program_names || record->listing == nullptr) return false;
    const char* name = record->name;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
    return !is_short_name(name) || has_case_twin(*record->listing, name);
}

void note_start_failure(const char* first, const char* second, const char* third) {
    size_t n = 0;
    reason[0] = '\0';
    append_shown(n, first);
    append_shown(n, second);
    append_shown(n, third);
}

const char* start_failure_reason() {
    return reason;
}

bool is_dos_program(const char* host_path) {
    const int fd = open(host_path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    const bool dos = is_dos_program_file(fd, file_part(host_path));
    (void)close(fd);
    return dos;
}

StartResult start_dos_program(const char* host_path, const char* const* argv, int* status) {
    const char* program = argv[0];
    char runner[PATH_MAX];
    char emulator[PATH_MAX];
    if (!emulator_path(emulator, sizeof emulator)) {
        note_start_failure(
            program, " is a DOS program and there is no DOS emulator: install dosbox or set OBLIST_DOSBOX");
        return StartResult::REFUSED;
    }
    if (!runner_path(runner, sizeof runner) || access(runner, X_OK) != 0) {
        note_start_failure(program,
                           " is a DOS program and dosrun, which runs it, is not beside this program");
        return StartResult::REFUSED;
    }

    // Both are judged as the librarian is.
    const char* judged[] = {runner, emulator};
    for (const char* file : judged) {
        ProgramTrust trust = ProgramTrust::TRUSTED;
        const int fd = open_program(file, &trust);
        if (fd < 0) {
            note_start_failure(file, ": ", strerror(errno));
            return StartResult::REFUSED;
        }
        (void)close(fd);
        if (trust != ProgramTrust::TRUSTED) {
            note_start_failure(file, ": another user may have put or changed it in the current directory");
            return StartResult::REFUSED;
        }
    }
    posix_spawnattr_t attr;
    if (!start_attributes(attr)) {
        note_start_failure(program, ": the system refused to prepare its start");
        return StartResult::REFUSED;
    }

    // dosrun --status-fd=3 --emulator=PATH -- PROGRAM ARGUMENTS...
    char emulator_option[sizeof "--emulator=" + PATH_MAX];
    strcpy(emulator_option, "--emulator=");
    strcat(emulator_option, emulator);
    const char* args[16];
    size_t n = 0;
    args[n++] = runner;
    args[n++] = "--status-fd=3";
    args[n++] = emulator_option;
    args[n++] = "--";
    args[n++] = host_path;
    for (size_t i = 1; argv[i] != nullptr && n + 1 < sizeof args / sizeof args[0]; ++i) args[n++] = argv[i];
    args[n] = nullptr;

    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
        note_start_failure(program, ": ", strerror(errno));
        (void)posix_spawnattr_destroy(&attr);
        return StartResult::REFUSED;
    }
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        (void)close(pipe_fds[0]);
        (void)close(pipe_fds[1]);
        (void)posix_spawnattr_destroy(&attr);
        note_start_failure(program, ": ", strerror(ENOMEM));
        return StartResult::REFUSED;
    }
    // The write end as descriptor 3 of dosrun (a dup2 onto itself would
    // keep its close-on-exec flag).
    int write_end = pipe_fds[1];
    if (write_end == STATUS_FD) write_end = fcntl(pipe_fds[1], F_DUPFD_CLOEXEC, STATUS_FD + 1);
    const bool actions_set =
        write_end >= 0 && posix_spawn_file_actions_adddup2(&actions, write_end, STATUS_FD) == 0;

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction pass {};
    pass.sa_handler = pass_to_runner;
    (void)sigemptyset(&ignore.sa_mask);
    (void)sigemptyset(&pass.sa_mask);
    struct sigaction old_int;
    struct sigaction old_quit;
    struct sigaction old_term;
    struct sigaction old_hup;
    (void)sigaction(SIGINT, &ignore, &old_int);
    (void)sigaction(SIGQUIT, &ignore, &old_quit);
    (void)sigaction(SIGTERM, ignored_at_start(SIGTERM) ? &ignore : &pass, &old_term);
    (void)sigaction(SIGHUP, ignored_at_start(SIGHUP) ? &ignore : &pass, &old_hup);
    passed_signal = 0;

    StartResult result = StartResult::REFUSED;
    pid_t pid = -1;
    const int rc = actions_set
                       ? posix_spawn(&pid, runner, &actions, &attr, const_cast<char* const*>(args), environ)
                       : errno;
    if (write_end != pipe_fds[1] && write_end >= 0) (void)close(write_end);
    (void)close(pipe_fds[1]);
    (void)posix_spawn_file_actions_destroy(&actions);
    (void)posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        note_start_failure(runner, ": ", strerror(rc));
    } else {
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
        } else if (read_report(pipe_fds[0], program, status, &reported)) {
            result = StartResult::RAN;
        } else if (!reported && WIFSIGNALED(w)) {
            *status = 256 + WTERMSIG(w);
            result = StartResult::RAN;
        } else if (!reported) {
            char figure[16];
            (void)snprintf(figure, sizeof figure, "%d", WIFEXITED(w) ? WEXITSTATUS(w) : -1);
            note_start_failure(program, ": dosrun ended without a report, status ", figure);
        }
    }
    (void)close(pipe_fds[0]);
    (void)sigaction(SIGINT, &old_int, nullptr);
    (void)sigaction(SIGQUIT, &old_quit, nullptr);
    (void)sigaction(SIGTERM, &old_term, nullptr);
    (void)sigaction(SIGHUP, &old_hup, nullptr);
    if (passed_signal != 0) {
        // dosrun has stopped DOSBox: now this program ends by the signal.
        (void)signal(passed_signal, SIG_DFL);
        (void)raise(passed_signal);
    }
    return result;
}

}  // namespace dos
