/*
 * Composes DOSBox's configuration, starts it as a child process and watches it until it ends, is
 * stopped or has to be started again. run_emulator drives a run: it resets the handshake files,
 * forks through start_emulator, lets bring_up do the early start and then waits for the end. The
 * functions share run_state.emulator, the child's pid until it is reaped and -1 after, so
 * whichever reaps the child must clear it. The waits take signals with sigtimedwait, so those of
 * run_signals must be blocked beforehand.
 */
#include "emulator.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <vector>

#include "dos/posix/emulator_path.h"
#include "dos/posix/write_all.h"
#include "early_start.h"
#include "emulator_kind.h"
#include "host_files.h"
#include "output.h"
#include "run.h"

namespace dosrun {
namespace {

constexpr long DEFAULT_TIME_LIMIT = 600;
// Allowed after each of the two TERMs, so a DOSBox that ignores both is killed after about 4
// seconds.
constexpr double STOP_GRACE_SECONDS = 2.0;
// How much of DOSBox's log a failure shows.
constexpr size_t LOG_TAIL_LINES = 6;

double now() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Batch lines expand '%': a '%' of a path is written twice.
std::string batch_text(const std::string& text) {
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

// Waits until the emulator has ended or `deadline` (CLOCK_MONOTONIC
// seconds; negative: none) has passed.  True when it ended (its wait
// status in *status); an interrupting signal is stored in *signal_seen
// and ends the wait at once when `stop_on_signal`.
bool wait_emulator(double deadline, int* status, int* signal_seen, bool stop_on_signal) {
    const sigset_t set = run_signals();
    for (;;) {
        // WNOHANG leaves the loop free to follow the output. An error other than EINTR, such as
        // ECHILD, means no child is left and counts as ended; *status is then not set.
        const pid_t got = waitpid(run_state.emulator, status, WNOHANG);
        if (got == run_state.emulator || (got < 0 && errno != EINTR)) {
            run_state.emulator = -1;
            return true;
        }
        struct timespec step = {0, 200L * 1000 * 1000};
        if (deadline >= 0) {
            const double left = deadline - now();
            if (left <= 0) return false;
            // The last step is cut to the time left: with 0.05 s to go it is 50,000,000 ns, not
            // 200 ms.
            if (left < 0.2) step.tv_nsec = static_cast<long>(left * 1e9);
        }
        // SIGCHLD ends this sleep early, so the end of DOSBox is noticed at once and not up to 200
        // ms late.
        const int sig = sigtimedwait(&set, nullptr, &step);
        if (sig > 0 && sig != SIGCHLD) {
            if (*signal_seen == 0) *signal_seen = sig;
            if (stop_on_signal) return false;
        }
        follow_output();
    }
}

// In the emulator's process, before its exec: a session of its own
// (DOSBox's priority setting acts on its process group), ended with
// dosrun, every signal at its default, standard input empty and the
// output streams on the log.  0, or the errno of the step that failed.
int prepare_child(pid_t parent, const std::string& home, const std::string& log) {
    (void)setsid();
    (void)prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal covers only a parent that dies after prctl. One that died between fork and
    // prctl shows here as a changed parent pid, and the child gives up instead of running on
    // unsupervised.
    if (getppid() != parent) _exit(127);
    // Ignored signals and the blocked mask survive an exec: without these resets the TERM of
    // stop_emulator would stay pending in DOSBox.
    for (int sig = 1; sig < NSIG; ++sig) (void)signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // putenv keeps the pointer, not a copy, so `home` must live until the exec; it does, in
    // start_emulator's frame.
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0 ||
        chdir(run_state.private_dir.c_str()) != 0 || putenv(const_cast<char*>(home.c_str())) != 0 ||
        setenv("SDL_VIDEODRIVER", "dummy", 1) != 0 || setenv("SDL_AUDIODRIVER", "dummy", 1) != 0)
        return errno;
    return 0;
}

}  // namespace

std::string find_emulator() {
    char path[PATH_MAX];
    if (!dos::emulator_path(path, sizeof path)) fail("no DOS emulator: install dosbox or set OBLIST_DOSBOX");
    return path;
}

long time_limit() {
    const char* value = getenv("DOSRUN_TIME_LIMIT");
    if (value == nullptr || value[0] == '\0') return DEFAULT_TIME_LIMIT;
    char* end;
    errno = 0;
    const long n = strtol(value, &end, 10);
    // strtol skips blanks and takes a sign, so the first character must be a digit: " 5" and "+5"
    // are refused by that, "10s" by *end, a number too large by errno.
    if (errno != 0 || *end != '\0' || n < 0 || value[0] < '0' || value[0] > '9')
        fail(std::string("DOSRUN_TIME_LIMIT is not a count of seconds: ") + value);
    return n;
}

std::string configuration(const Drives& d, const std::string& private_dir, const std::string& dos_dir,
                          const Machine& machine) {
    std::string autoexec = mount_lines(d, private_dir);
    autoexec += std::string(1, d.cwd_letter) + ":\n";
    if (d.cwd_dos.size() > 3) autoexec += "cd " + d.cwd_dos.substr(2) + "\n";
    if (!machine.version.empty()) autoexec += "ver set " + machine.version + "\n";
    autoexec += dos_dir + "L.COM\nexit\n";
    return "[sdl]\npriority=normal,normal\noutput=surface\n" + machine_sections(machine) +
           "[mixer]\nnosound=true\n"
           "[midi]\nmpu401=none\nmididevice=none\n"
           "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
           "[sblaster]\nsbtype=none\n"
           "[gus]\ngus=false\n"
           "[autoexec]\n" +
           batch_text(autoexec);
}

sigset_t run_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGCHLD);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGQUIT);
    return set;
}

void start_emulator(const std::string& emulator) {
    int report[2];
    // Close-on-exec makes the pipe report the exec: success closes the child's write end and the
    // parent reads 0 bytes, failure sends the errno as one int.
    if (pipe2(report, O_CLOEXEC) != 0) fail_errno("cannot make a pipe");
    const std::string& dir = run_state.private_dir;
    const std::string conf = dir + "/RUN.CFG";
    const std::string log = dir + "/DOSBOX.LOG";
    const std::string home = "HOME=" + dir;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) fail_errno("cannot start the emulator");
    if (pid == 0) {
        int e = prepare_child(parent, home, log);
        if (e == 0) {
            const char* argv[] = {emulator.c_str(), "-conf", conf.c_str(), nullptr};
            execv(emulator.c_str(), const_cast<char* const*>(argv));
            e = errno;
        }
        (void)!write(report[1], &e, sizeof e);
        _exit(127);
    }
    run_state.emulator = pid;
    // The parent's own write end must be closed first, or the read would never see the end of the
    // pipe.
    close(report[1]);
    int e = 0;
    ssize_t n;
    while ((n = read(report[0], &e, sizeof e)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (n == static_cast<ssize_t>(sizeof e)) {
        // The failed child is reaped and forgotten before the run fails, so no later stop signals
        // a stale pid; errno is then set to the child's.
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        run_state.emulator = -1;
        errno = e;
        fail_errno("cannot start the emulator " + emulator);
    }
}

bool wait_for_emulator(double deadline) {
    int status = 0;
    int sig = 0;
    const bool ended = wait_emulator(deadline, &status, &sig, true);
    if (sig != 0) {
        // Before the program began nothing is lost: DOSBox ends at once.
        if (!begun()) kill_emulator();
        die_by(sig);
    }
    return ended;
}

void kill_emulator() {
    // With a pid of -1 the calls below would become kill(1) and kill(-1), the latter reaching
    // every process the user may signal.
    if (run_state.emulator <= 0) return;
    const pid_t pid = run_state.emulator;
    (void)kill(-pid, SIGKILL);
    (void)kill(pid, SIGKILL);
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run_state.emulator = -1;
}

void run_emulator(const std::string& emulator, long limit, const std::string& program) {
    Start s;
    // Set once, before the loop, so a second start gets only what the first left of the limit.
    s.deadline = limit > 0 ? now() + static_cast<double>(limit) : -1.0;
    s.early = identity_of(emulator, &s.judged) && early_start_known(emulator, s.judged);
    const auto timed_out = [&] {
        stop_emulator();
        fail(program + " did not end within " + std::to_string(limit) +
             " seconds (DOSRUN_TIME_LIMIT) and was stopped");
    };
    // At most two starts: a retry clears `early`, so the second sends no interrupt, and neither
    // retry can apply again.
    for (int attempt = 1;; ++attempt) {
        reset_start_files();
        // Without the early start nobody answers START, so GO gets its byte before DOSBox runs.
        // This must follow reset_start_files, which empties GO.
        if (!s.early) write_go();
        s.sent = false;
        s.sent_at = s.start_seen = 0;
        start_emulator(emulator);
        s.started = now();
        if (s.early) {
            const BringUp how = bring_up(run_state.emulator, s);
            if (how == BringUp::SIGNALLED) die_by(s.signal);
            if (how == BringUp::TIMED_OUT) timed_out();
            if (how == BringUp::HUNG) {
                note_start("no START: killed, started again without the interrupt", s);
                s.early = false;
                continue;
            }
        }
        // Skipped when the end was already seen during bring_up and no emulator is set any more.
        if (run_state.emulator > 0 && !wait_for_emulator(s.deadline)) timed_out();
        // Before BEGUN the program cannot have run, so a repeat is harmless; after it, a repeat
        // could run the program twice.
        if (s.sent && !begun() && attempt == 1) {
            note_start("ended before BEGUN: started again without the interrupt", s);
            s.early = false;
            continue;
        }
        note_start("ended", s);
        if (begun() && file_text(run_state.private_dir + "/RC").empty())
            fail_with_log("DOSBox ended while " + program + " ran: the run was cut short");
        return;
    }
}

void stop_emulator() {
    if (run_state.emulator <= 0) return;
    const pid_t pid = run_state.emulator;
    int status;
    // Signals that come while stopping are taken and dropped, so a second one does not cut the
    // stop short.
    int ignored = 0;
    // TERM, TERM again (DOSBox swallows signals in its first moments),
    // then KILL.
    const int signals[] = {SIGTERM, SIGTERM, SIGKILL};
    for (const int sig : signals) {
        (void)kill(-pid, sig);  // its session's group
        (void)kill(pid, sig);   // before it made that group
        if (sig == SIGKILL) {
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            run_state.emulator = -1;
            return;
        }
        if (wait_emulator(now() + STOP_GRACE_SECONDS, &status, &ignored, false)) return;
    }
}

std::string emulator_complaint() {
    const std::string log = file_text(run_state.private_dir + "/DOSBOX.LOG");
    const size_t at = log.find("Exit to error:");
    if (at == std::string::npos) return "";
    size_t end = log.find_first_of("\r\n", at);
    if (end == std::string::npos) end = log.size();
    return " (" + log.substr(at, end - at) + ")";
}

void fail_with_log(const std::string& what) {
    const std::string log = file_text(run_state.private_dir + "/DOSBOX.LOG");
    std::vector<std::string> lines;
    for (size_t at = 0; at < log.size();) {
        size_t end = log.find_first_of("\r\n", at);
        if (end == std::string::npos) end = log.size();
        if (end > at) lines.push_back(log.substr(at, end - at));
        at = end + 1;
    }
    // With 9 lines this starts at index 3 and shows 3 to 8; with 6 or fewer it starts at 0, the
    // test keeping the unsigned subtraction from wrapping.
    const size_t first = lines.size() > LOG_TAIL_LINES ? lines.size() - LOG_TAIL_LINES : 0;
    std::string tail;
    for (size_t i = first; i < lines.size(); ++i) tail += "dosrun: DOSBox said: " + lines[i] + "\n";
    (void)dos::write_all(STDERR_FILENO, tail.data(), tail.size());
    fail(what + emulator_complaint());
}

}  // namespace dosrun
