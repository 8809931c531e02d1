/*
 * Sees a newly started DOSBox through its start-up and releases it by a handshake of files in the
 * private directory. reset_start_files must run before DOSBox does: it clears what an earlier
 * start left and makes GO empty. bring_up then polls about once a millisecond, may send one SIGINT
 * to hurry the start, and answers START by putting a byte into GO. The times it notes in Start are
 * what note_start prints, and run_state.emulator goes back to -1 wherever the process has been
 * reaped here.
 */
#include "early_start.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <math.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "dos/posix/write_all.h"
#include "emulator.h"
#include "host_files.h"
#include "run.h"

namespace dosrun {
namespace {

// How long DOSBox may take to hook SIGINT, and to make START once sent
// the interrupt (most starts: 10 ms and 60-200 ms).
constexpr double HOOK_BOUND = 2.0;
constexpr double START_BOUND = 2.0;
// How long an interrupt may stay pending once START came.
constexpr double PENDING_BOUND = 1.0;
// The masks in /proc give signal n the bit n - 1: SIGINT is 2, so this is 0x2.
constexpr unsigned long long SIGINT_BIT = 1ULL << (SIGINT - 1);

// Monotonic, so setting the system clock cannot stretch or cut a bound; Start's times are compared
// with it and must come from the same clock.
double now() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// When dosrun started, for DOSRUN_VERBOSE's figures.
const double dosrun_started = now();

std::string in_private_dir(const char* name) {
    return run_state.private_dir + "/" + name;
}

bool exists(const char* name) {
    return access(in_private_dir(name).c_str(), F_OK) == 0;
}

// The mask of a "Name:\t<hex>" line of a /proc status file; 0 when there
// is none.
unsigned long long status_mask(const std::string& text, const char* name) {
    // The leading newline keeps the name from matching inside another line; the 3 skipped below
    // are that newline, the colon and the tab.
    const size_t at = text.find(std::string("\n") + name + ":\t");
    if (at == std::string::npos) return 0;
    return strtoull(text.c_str() + at + strlen(name) + 3, nullptr, 16);
}

// Whether DOSBox has hooked SIGINT (SDL turns it into its quit event).
bool hooked(pid_t pid) {
    const std::string text = file_text("/proc/" + std::to_string(pid) + "/status");
    return (status_mask(text, "SigCgt") & SIGINT_BIT) != 0;
}

// Whether an interrupt is pending for DOSBox or any of its threads.
bool interrupt_pending(pid_t pid) {
    // SigPnd is kept per thread and ShdPnd for the whole process, so every task's status is read.
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (dir == nullptr) return false;
    bool pending = false;
    while (const struct dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        const std::string text = file_text(tasks + "/" + e->d_name + "/status");
        if (((status_mask(text, "SigPnd") | status_mask(text, "ShdPnd")) & SIGINT_BIT) != 0) pending = true;
    }
    (void)closedir(dir);
    return pending;
}

// Whether the process runs the binary judged.
bool runs_judged(pid_t pid, const Identity& judged) {
    // Opening the exe link reaches the binary really running, even if its path now holds another
    // file. Before the exec it is still the parent's binary.
    const int fd = open(("/proc/" + std::to_string(pid) + "/exe").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    Identity id;
    const bool same = identity_of_fd(fd, &id) && same_identity(id, judged);
    (void)close(fd);
    return same;
}

// DOSRUN_TEST_SIGNAL: an interrupt placed on purpose once START came
// ("go": before GO is written; "begun": right after), for the test of
// the handshake.
const char* test_signal() {
    const char* at = getenv("DOSRUN_TEST_SIGNAL");
    return at != nullptr ? at : "";
}

// Kills the group and then the process itself, in case it leads no group, and waits until it is
// reaped.
void kill_now(pid_t pid) {
    (void)kill(-pid, SIGKILL);
    (void)kill(pid, SIGKILL);
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run_state.emulator = -1;
}

}  // namespace

BringUp bring_up(pid_t pid, Start& s) {
    const sigset_t set = run_signals();
    bool want = s.early && runs_judged(pid, s.judged);
    for (;;) {
        int status;
        // 0 means still running; an error other than EINTR, such as no such child, counts as
        // ended.
        const pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid || (got < 0 && errno != EINTR)) {
            run_state.emulator = -1;
            return BringUp::ENDED;
        }
        const double t = now();
        if (exists("START")) {
            s.start_seen = t;
            if (strcmp(test_signal(), "go") == 0) {
                (void)kill(pid, SIGINT);
                s.sent = true;
            }
            // GO has to wait until the interrupt has been taken, or it could still strike after
            // the release.
            if (s.sent) {
                while (interrupt_pending(pid)) {
                    if (now() - t > PENDING_BOUND) {
                        kill_now(pid);
                        return BringUp::HUNG;
                    }
                    struct timespec step = {0, 1000L * 1000};
                    (void)nanosleep(&step, nullptr);
                }
            }
            write_go();
            if (strcmp(test_signal(), "begun") == 0) {
                (void)kill(pid, SIGINT);
                s.sent = true;
            }
            return BringUp::UP;
        }
        // No hook in time only gives up the interrupt; the start goes on without it.
        if (want && t - s.started > HOOK_BOUND) want = false;
        // Before the hook SIGINT would end DOSBox by default. START is looked up again because it
        // may have appeared since the check above.
        if (want && hooked(pid) && !exists("START")) {
            (void)kill(pid, SIGINT);
            s.sent = true;
            s.sent_at = now();
            want = false;
        }
        // Sent at 0.08 s, this gives up after 2.08 s.
        if (s.sent && t - s.sent_at > START_BOUND) {
            kill_now(pid);
            return BringUp::HUNG;
        }
        // A negative deadline means none. Here the process is left running and run_state.emulator
        // set, so ending it falls to the caller.
        if (s.deadline >= 0 && t > s.deadline) return BringUp::TIMED_OUT;
        struct timespec step = {0, 1000L * 1000};
        // Serves as the loop's sleep; SIGCHLD merely ends it early, so the waitpid above runs at
        // once.
        const int sig = sigtimedwait(&set, nullptr, &step);
        if (sig > 0 && sig != SIGCHLD) {
            s.signal = sig;
            kill_now(pid);
            return BringUp::SIGNALLED;
        }
    }
}

// Opens without O_CREAT, so GO must already exist.
void write_go() {
    const int fd = open(in_private_dir("GO").c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || !dos::write_all(fd, "G", 1) || close(fd) != 0) fail_errno("cannot write GO");
}

bool begun() {
    return exists("BEGUN");
}

void reset_start_files() {
    for (const char* name : {"START", "BEGUN", "OUT", "RC"}) (void)unlink(in_private_dir(name).c_str());
    const int fd = open(in_private_dir("GO").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || close(fd) != 0) fail_errno("cannot write GO");
}

void note_start(const char* what, const Start& s) {
    const char* verbose = getenv("DOSRUN_VERBOSE");
    if (verbose == nullptr || verbose[0] == '\0') return;
    char line[200];
    // A time never set prints as -1; 5.083 against a start of 5.0 prints as 83.
    const auto ms = [&](double t) { return t > 0 ? static_cast<int>(lround((t - s.started) * 1000)) : -1; };
    const int n = snprintf(line, sizeof line,
                           "dosrun: start: %s (interrupt %s at %d ms, START at %d ms, the end at %d ms; "
                           "DOSBox started %d ms after dosrun)\n",
                           what, s.sent ? "sent" : "not sent", ms(s.sent_at), ms(s.start_seen), ms(now()),
                           static_cast<int>(lround((s.started - dosrun_started) * 1000)));
    if (n > 0) (void)dos::write_all(STDERR_FILENO, line, static_cast<size_t>(n));
}

}  // namespace dosrun
