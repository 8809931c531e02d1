/*
 * Decides whether an emulator binary gets the early start, by running it with -version and judging
 * the first line it writes. early_start_known ties the steps together: it looks for an answer
 * cached under the binary's identity, and only without one asks the binary and stores the result.
 * The cache is an aid only: when its directory cannot be used or an entry cannot be read or
 * written, the run goes on and the binary is asked. ask_version needs run_state.private_dir to be
 * set, as the child runs there.
 */
#include "emulator_kind.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "dos/posix/write_all.h"
#include "host_files.h"
#include "private_dir.h"
#include "run.h"

namespace dosrun {
namespace {

constexpr int VERSION_WAIT_MS = 5000;

long long nanoseconds(const struct timespec& t) {
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

void fill(const struct stat& st, Identity* id) {
    id->device = st.st_dev;
    id->inode = st.st_ino;
    id->size = st.st_size;
    id->modified = nanoseconds(st.st_mtim);
    // The change time also shows a binary rewritten in place whose modification time was put back.
    id->changed = nanoseconds(st.st_ctim);
}

// The cache directory, made when missing; "" when there is none that is
// the user's alone (by the rule of the private directory's places).
std::string cache_dir() {
    const std::string parent = user_cache();
    if (parent.empty()) return "";
    (void)mkdir(parent.c_str(), 0700);
    // Failures of mkdir are passed over, since the directory mostly exists already; user_place
    // decides afterwards whether it can be used.
    std::string dir = parent + "/dosrun";
    (void)mkdir(dir.c_str(), 0700);
    std::string resolved;
    return user_place(dir.c_str(), false, resolved) ? resolved : "";
}

// The whole identity is in the name, so a replaced binary looks up another entry and old answers
// need no invalidation.
std::string entry_name(const Identity& id) {
    return "emulator-" + std::to_string(id.device) + "-" + std::to_string(id.inode) + "-" +
           std::to_string(id.size) + "-" + std::to_string(id.modified) + "-" + std::to_string(id.changed);
}

// The cached answer: 1 early, 0 not, -1 none.
int cached(const std::string& path) {
    // A symbolic link as the entry is refused, and O_NONBLOCK keeps a FIFO of that name from
    // blocking the open.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st;
    char text[8] = {};
    const bool mine = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
    const ssize_t n = mine ? read(fd, text, sizeof text - 1) : -1;
    (void)close(fd);
    // Both answers are six bytes. Up to seven are read, so a longer file such as "early\nx" gives
    // 7 and counts as no answer.
    if (n == 6 && std::string(text) == "early\n") return 1;
    if (n == 6 && std::string(text) == "plain\n") return 0;
    return -1;
}

void keep(const std::string& dir, const std::string& path, bool early) {
    // Written under a temporary name in the same directory and then renamed, so another run finds
    // either no entry or a whole one.
    std::string temp = dir + "/.newXXXXXX";
    const int fd = mkstemp(&temp[0]);
    if (fd < 0) return;
    const char* text = early ? "early\n" : "plain\n";
    const bool written = dos::write_all(fd, text, 6);
    if (close(fd) != 0 || !written || rename(temp.c_str(), path.c_str()) != 0) (void)unlink(temp.c_str());
}

// What `emulator -version` writes first, run as DOSBox runs (a session of
// its own, HOME the private directory, standard input empty); "" when it
// cannot be run or does not answer within VERSION_WAIT_MS.
std::string ask_version(const std::string& emulator) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return "";
    const std::string home = run_state.private_dir;
    const pid_t pid = fork();
    if (pid < 0) {
        (void)close(out[0]);
        (void)close(out[1]);
        return "";
    }
    if (pid == 0) {
        (void)setsid();
        for (int sig = 1; sig < NSIG; ++sig) (void)signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        (void)sigprocmask(SIG_SETMASK, &none, nullptr);
        const int in = open("/dev/null", O_RDONLY);
        if (in < 0 || dup2(in, 0) < 0 || dup2(out[1], 1) < 0 || dup2(out[1], 2) < 0 ||
            chdir(home.c_str()) != 0 || setenv("HOME", home.c_str(), 1) != 0 ||
            setenv("SDL_VIDEODRIVER", "dummy", 1) != 0 || setenv("SDL_AUDIODRIVER", "dummy", 1) != 0)
            _exit(127);
        const char* argv[] = {emulator.c_str(), "-version", nullptr};
        execv(emulator.c_str(), const_cast<char* const*>(argv));
        _exit(127);
    }
    (void)close(out[1]);
    // The loop ends at the end of the output, on an error, past 4096 bytes or when the time is up.
    // The wait is worked out anew each round: after 1200 ms poll gets 3800, so a slow trickle of
    // output cannot extend the total.
    std::string text;
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        struct timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        const long long spent = (nanoseconds(t) - nanoseconds(start)) / 1000000;
        struct pollfd p = {out[0], POLLIN, 0};
        const int ready =
            spent >= VERSION_WAIT_MS ? 0 : poll(&p, 1, static_cast<int>(VERSION_WAIT_MS - spent));
        if (ready < 0 && errno == EINTR) continue;
        char buf[512];
        const ssize_t n = ready > 0 ? read(out[0], buf, sizeof buf) : -1;
        if (n <= 0 || text.size() > 4096) break;
        text.append(buf, static_cast<size_t>(n));
    }
    (void)close(out[0]);
    (void)kill(-pid, SIGKILL);
    (void)kill(pid, SIGKILL);
    // The child is not reaped before this point, so its pid could not have been reused when the
    // kills were sent; they also end an emulator that is still running.
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Leading line ends are skipped: "\nDOSBox version 0.74" gives the text without the first
    // byte.
    const size_t first = text.find_first_not_of("\r\n");
    if (first == std::string::npos) return "";
    const size_t end = text.find_first_of("\r\n", first);
    return text.substr(first, end == std::string::npos ? std::string::npos : end - first);
}

}  // namespace

bool identity_of(const std::string& path, Identity* id) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    fill(st, id);
    return true;
}

bool identity_of_fd(int fd, Identity* id) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    fill(st, id);
    return true;
}

bool same_identity(const Identity& a, const Identity& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified == b.modified &&
           a.changed == b.changed;
}

bool splash_ends_early(const std::string& version) {
    const std::string known = "DOSBox version 0.74";
    // The character after the number decides: "0.74-3" and "0.74," pass, while "0.745" goes on
    // with a '5' and is refused.
    return version.compare(0, known.size(), known) == 0 &&
           (version.size() == known.size() || version[known.size()] == '-' || version[known.size()] == ',');
}

bool early_start_known(const std::string& emulator, const Identity& id) {
    const std::string dir = cache_dir();
    // An empty path stands for no usable cache: nothing is looked up and nothing is kept.
    const std::string path = dir.empty() ? "" : dir + "/" + entry_name(id);
    if (!path.empty()) {
        const int answer = cached(path);
        if (answer >= 0) return answer == 1;
    }
    const bool early = splash_ends_early(ask_version(emulator));
    if (!path.empty()) keep(dir, path, early);
    return early;
}

}  // namespace dosrun
