#include "output.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "dos/posix/write_all.h"
#include "emulator.h"
#include "host_files.h"
#include "private_dir.h"
#include "run.h"

namespace dosrun {
namespace {

// The launcher's result: three bytes, the kind and a 16-bit figure.
struct Result {
    char kind;      // 'R': ran
    unsigned code;  // the exit code, or DOS's error code of the load
    unsigned how;   // the way the program ended
};

// Why DOSBox may not have run the program, from the host's side: the
// private place is full, or the address space is limited (ulimit -v).
std::string space_complaint() {
    struct statvfs fs;
    if (statvfs(run_state.private_dir.c_str(), &fs) == 0 && fs.f_bavail == 0)
        return " (no space left where its private directory is, " +
               run_state.private_dir.substr(0, run_state.private_dir.rfind('/')) + ")";
    struct rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return " (the address space is limited to " + std::to_string(limit.rlim_cur >> 10) +
               " KiB, ulimit -v; DOSBox may need more)";
    return "";
}

Result read_result() {
    const std::string result = file_text(run_state.private_dir + "/RC");
    if (result.size() != 3) fail_with_log("DOSBox did not run the program" + space_complaint());
    return {result[0], static_cast<unsigned char>(result[1]), static_cast<unsigned char>(result[2])};
}

// OUT as it is followed: the open file and how much of it is passed on.
struct Followed {
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    long long passed = 0;
    bool holes = true;  // passed bytes are freed
    bool failed = false;
    bool filled = false;  // the private place was found full
};
Followed followed;

// Opens OUT, or opens it again when the launcher's start made it anew.
bool open_output() {
    if (run_state.private_dir.empty()) return false;
    const std::string path = run_state.private_dir + "/OUT";
    struct stat named;
    if (lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return followed.fd >= 0;
    if (followed.fd >= 0 && named.st_dev == followed.device && named.st_ino == followed.inode) return true;
    if (followed.fd >= 0) (void)close(followed.fd);  // read-only; a new start's file replaced it
    followed.fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    followed.passed = 0;
    followed.device = named.st_dev;
    followed.inode = named.st_ino;
    return followed.fd >= 0;
}

// Frees the disk of what is passed on; false where the file system cannot.
bool free_passed() {
    if (!followed.holes || followed.passed == 0) return followed.holes;
    if (fallocate(followed.fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, followed.passed) != 0)
        followed.holes = false;
    return followed.holes;
}

// Passes on OUT from what was passed to its end; false when standard
// output refused it (errno tells why).
bool pass_to_end() {
    char buf[65536];
    ssize_t n;
    while ((n = pread(followed.fd, buf, sizeof buf, followed.passed)) > 0) {
        if (!dos::write_all(STDOUT_FILENO, buf, static_cast<size_t>(n))) return false;
        followed.passed += n;
    }
    return true;
}

void stop_or_go(int sig) {
    if (run_state.emulator > 0) (void)kill(-run_state.emulator, sig);
}

void output_failed(bool failing) {
    followed.failed = true;
    if (!failing) fail_errno("cannot write standard output");
}

void follow(bool failing) {
    if (followed.failed || !open_output()) return;
    struct stat st;
    if (fstat(followed.fd, &st) != 0) return;
    struct statvfs fs;
    if (fstatvfs(followed.fd, &fs) == 0 && fs.f_bavail == 0) followed.filled = true;
    // Too much waiting: DOSBox waits too, until it is passed on.
    const bool held = st.st_size - followed.passed > OUTPUT_BACKLOG_MAX;
    if (held) stop_or_go(SIGSTOP);
    const bool passed = pass_to_end();
    if (held) stop_or_go(SIGCONT);
    if (!passed) return output_failed(failing);
    if (!free_passed() && followed.passed > OUTPUT_CAP && !failing)
        fail("the program's output passed " + std::to_string(OUTPUT_CAP >> 20) +
             " MiB on a file system that cannot free what is passed on; it was stopped");
}

// A signal that came after DOSBox ended ends dosrun by it.
void take_pending_signals() {
    const sigset_t set = run_signals();
    struct timespec zero = {0, 0};
    int sig;
    while ((sig = sigtimedwait(&set, nullptr, &zero)) > 0) {
        if (sig != SIGCHLD) die_by(sig);
    }
}

void report_ran(const Result& r) {
    if (run_state.status_fd < 0) return;
    const std::string line = "ran " + std::to_string(r.code + 256 * r.how) + "\n";
    (void)dos::write_all(run_state.status_fd, line.data(), line.size());
}

}  // namespace

void follow_output() {
    follow(run_state.ending);
}

void pass_rest_of_output(bool failing) {
    follow(failing);
    if (followed.fd >= 0) (void)close(followed.fd);  // read and punched only
    followed.fd = -1;
}

int deliver_result(const std::string& program_dos) {
    pass_rest_of_output(false);
    if (followed.filled)
        fail("the program's output may be cut short: no space was left where the private directory is, " +
             run_state.private_dir.substr(0, run_state.private_dir.rfind('/')));
    const Result r = read_result();
    if (r.kind != 'R') fail("DOS did not start " + program_dos + ": " + exec_error_text(r.code | r.how << 8));
    remove_private_dir();
    take_pending_signals();
    report_ran(r);
    return static_cast<int>(r.code);
}

const char* exec_error_text(unsigned code) {
    switch (code) {
    case 2: return "file not found";
    case 3: return "path not found";
    case 4: return "too many open files";
    case 5: return "access denied";
    case 8: return "not enough memory";
    case 10: return "bad environment";
    case 11: return "bad format";
    default: return "refused";
    }
}

}  // namespace dosrun
