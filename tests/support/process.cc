#include "tests/support/process.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace support {
namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + strerror(errno));
}

int open_or_fail(const char* path, int flags) {
    const int fd = open(path, flags | O_CLOEXEC);
    if (fd < 0) fail(std::string("open ") + path);
    return fd;
}

void pipe_or_fail(int fds[2]) {
    if (pipe2(fds, O_CLOEXEC) != 0) fail("pipe");
}

// One standard stream: the child's end and, for a captured stream, the
// test's.  Every descriptor is close-on-exec; the child's copies on 0-2
// are not.
struct Channel {
    int child = -1;
    int parent = -1;
};

Channel open_channel(Stream kind, bool input) {
    Channel c;
    int p[2];
    switch (kind) {
    case Stream::NUL: c.child = open_or_fail("/dev/null", input ? O_RDONLY : O_WRONLY); break;
    case Stream::PIPE:
        if (input) throw std::runtime_error("standard input cannot be captured");
        pipe_or_fail(p);
        c.parent = p[0];
        c.child = p[1];
        break;
    case Stream::TERMINAL: {
        if (input) throw std::runtime_error("standard input cannot be a terminal here");
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0) fail("posix_openpt");
        c.parent = master;
        if (fcntl(master, F_SETFD, FD_CLOEXEC) != 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
            close(master);
            fail("pseudo-terminal");
        }
        c.child = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (c.child < 0) {
            close(master);
            fail("open the pseudo-terminal");
        }
        // Raw, so that the bytes read are exactly those written.
        termios t;
        if (tcgetattr(c.child, &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(c.child, TCSANOW, &t);
        }
        break;
    }
    case Stream::CLOSED: break;
    case Stream::BROKEN_PIPE:
        pipe_or_fail(p);
        close(p[0]);
        c.child = p[1];
        break;
    case Stream::DEV_FULL: c.child = open_or_fail("/dev/full", O_WRONLY); break;
    }
    return c;
}

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void start_child(const Spawn& s, const Channel (&streams)[3], char* const* argv,
                              char* const* envp) {
    if (s.group == Group::OWN) setpgid(0, 0);
    if (s.group == Group::SESSION) setsid();
    if (!s.dir.empty() && chdir(s.dir.c_str()) != 0) _exit(126);
    // Above 2 first, so that no stream's descriptor is overwritten by
    // another's before it is moved.
    int moved[3];
    for (int i = 0; i < 3; ++i) {
        moved[i] = streams[i].child >= 0 ? fcntl(streams[i].child, F_DUPFD_CLOEXEC, 3) : -1;
        if (streams[i].child >= 0 && moved[i] < 0) _exit(126);
    }
    for (int i = 0; i < 3; ++i) {
        if (moved[i] >= 0) {
            if (dup2(moved[i], i) < 0) _exit(126);
        } else {
            close(i);
        }
    }
    struct rlimit core = {0, 0};
    if (s.core_files) core = {RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_CORE, &core);
    if (s.file_size_limit >= 0) {
        const auto limit = static_cast<rlim_t>(s.file_size_limit);
        struct rlimit fsize = {limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &fsize) != 0) _exit(126);
    }
    if (s.open_files_limit >= 0) {
        const auto limit = static_cast<rlim_t>(s.open_files_limit);
        struct rlimit files = {limit, limit};
        if (setrlimit(RLIMIT_NOFILE, &files) != 0) _exit(126);
    }
    if (s.data_limit >= 0) {
        const auto limit = static_cast<rlim_t>(s.data_limit);
        struct rlimit data = {limit, limit};
        if (setrlimit(RLIMIT_DATA, &data) != 0) _exit(126);
    }
    struct sigaction action;
    memset(&action, 0, sizeof action);
    sigemptyset(&action.sa_mask);
    action.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &action, nullptr);  // some cannot be set
    action.sa_handler = SIG_IGN;
    for (int sig : s.ignored_signals) {
        if (sigaction(sig, &action, nullptr) != 0) _exit(126);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (s.user >= 0) {
        const auto id = static_cast<uid_t>(s.user);
        if (setgroups(0, nullptr) != 0 || setresgid(id, id, id) != 0 || setresuid(id, id, id) != 0)
            _exit(126);
    }
    execve(argv[0], argv, envp);
    _exit(127);
}

}  // namespace

Result run(const Spawn& s) {
    std::vector<std::string> arg_text{s.program};
    arg_text.insert(arg_text.end(), s.args.begin(), s.args.end());
    std::vector<char*> argv;
    for (std::string& a : arg_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text;
    for (const auto& [name, value] : s.env) env_text.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);

    Channel streams[3];
    auto close_all = [&] {
        for (Channel& c : streams) {
            close_fd(c.child);
            close_fd(c.parent);
        }
    };
    try {
        streams[0] = open_channel(s.in, true);
        streams[1] = open_channel(s.out, false);
        streams[2] = open_channel(s.err, false);
    } catch (...) {
        close_all();
        throw;
    }

    const pid_t pid = fork();
    if (pid < 0) {
        close_all();
        fail("fork");
    }
    if (pid == 0) start_child(s, streams, argv.data(), envp.data());
    if (s.group == Group::OWN) setpgid(pid, pid);  // either side may come first
    for (Channel& c : streams) close_fd(c.child);

    const double deadline = now() + s.timeout_seconds;
    Result r;
    // Each captured stream is read to its end (a terminal's ends in an
    // error once the last writer has gone), or to the deadline, or until
    // the child has been killed and nothing more comes.
    std::atomic<bool> killed{false};
    auto drain = [&](int fd, std::string* into) {
        char buf[65536];
        for (;;) {
            const double left = deadline - now();
            if (left <= 0) break;
            pollfd p{fd, POLLIN, 0};
            const int ready = poll(&p, 1, left < 0.05 ? static_cast<int>(left * 1000) + 1 : 50);
            if (ready == 0) {
                if (killed) break;
                continue;
            }
            if (ready < 0) {
                if (errno == EINTR) continue;
                break;
            }
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0) into->append(buf, static_cast<size_t>(n));
            else if (n < 0 && errno == EINTR) continue;
            else break;
        }
    };
    std::thread readers[2];
    std::string* sinks[2] = {&r.out, &r.err};
    auto start_reader = [&](int i) {
        if (streams[i + 1].parent >= 0) readers[i] = std::thread(drain, streams[i + 1].parent, sinks[i]);
    };
    if (!s.out_read_after_during) start_reader(0);
    start_reader(1);
    int w = 0;
    auto kill_child = [&] {
        kill(pid, SIGKILL);
        if (s.group != Group::INHERITED) kill(-pid, SIGKILL);  // a librarian left behind, say
        while (waitpid(pid, &w, 0) < 0 && errno == EINTR) {
        }
        killed = true;
    };
    auto finish = [&] {
        for (std::thread& t : readers) {
            if (t.joinable()) t.join();
        }
        close_all();
    };

    if (s.during) {
        try {
            s.during(pid);
        } catch (...) {
            kill_child();
            if (s.out_read_after_during) start_reader(0);
            finish();
            throw;
        }
    }
    if (s.out_read_after_during) start_reader(0);
    for (;;) {
        const pid_t got = waitpid(pid, &w, WNOHANG);
        if (got == pid) break;
        if (got < 0 && errno != EINTR) {
            kill_child();
            finish();
            fail("waitpid");
        }
        if (now() > deadline) {
            kill_child();
            r.timed_out = true;
            break;
        }
        usleep(1000);
    }
    finish();
    if (now() > deadline) r.timed_out = true;  // a stream was still open
    r.status = WIFEXITED(w) ? WEXITSTATUS(w) : 256 + WTERMSIG(w);
    r.core_dumped = WIFSIGNALED(w) && WCOREDUMP(w);
    return r;
}

std::string find_program(const std::string& name, const char* forced) {
    const char* value = getenv(forced);
    if (value != nullptr && *value != '\0') return value;
    const char* path = getenv("PATH");
    const std::string list = path != nullptr ? path : "/usr/bin:/bin";
    std::string::size_type start = 0;
    while (start <= list.size()) {
        std::string::size_type end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string candidate = list.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

}  // namespace support
