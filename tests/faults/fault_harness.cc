#include "fault_harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/e2e/harness.h"

namespace faults {
namespace {

void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + strerror(errno));
}

std::string make_dir(const std::string& path) {
    if (mkdir(path.c_str(), 0755) != 0) fail("mkdir " + path);
    return path;
}

void walk(const std::string& dir, const std::string& rel, Snapshot& out) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) {
        out[rel.empty() ? "." : rel] += " (unreadable)";
        return;
    }
    std::vector<std::string> names;
    while (const dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    }
    closedir(d);
    for (const std::string& n : names) {
        const std::string path = dir + "/" + n;
        const std::string r = rel.empty() ? n : rel + "/" + n;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) continue;
        std::ostringstream desc;
        desc << std::oct << (st.st_mode & 07777) << std::dec << ' ';
        if (S_ISDIR(st.st_mode)) {
            desc << "dir";
            out[r] = desc.str();
            walk(path, r, out);
            continue;
        }
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t k = readlink(path.c_str(), target, sizeof target);
            desc << "link " << std::string(target, k > 0 ? static_cast<size_t>(k) : 0);
        } else if (S_ISREG(st.st_mode)) {
            desc << "file " << st.st_size << ' ' << read_file(path);
        } else {
            desc << "special " << (st.st_mode & S_IFMT);
        }
        out[r] = desc.str();
    }
}

int open_or_fail(const char* path, int flags) {
    const int fd = open(path, flags | O_CLOEXEC, 0644);
    if (fd < 0) fail(std::string("open ") + path);
    return fd;
}

double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

Scene::Scene() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/oblist-faults-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) fail("mkdtemp");
    base_ = buf.data();
    root_ = make_dir(base_ + "/root");
    work_ = make_dir(root_ + "/work");
    bin_ = make_dir(root_ + "/bin");
    make_dir(root_ + "/outside");
    log_ = make_dir(base_ + "/log");
    write_file(root_ + "/outside/KEEP.TXT", "outside the current directory\n");
    env["PATH"] = bin_;
    env["STANDIN_LOG"] = log_ + "/LIBRARIAN.LOG";
    env["LOG_DIR"] = log_;
    // Sanitizer builds report through these; a run must see them too.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* v = getenv(name)) env[name] = v;
    }
}

Scene::~Scene() {
    e2e::remove_tree(base_);
}

void Scene::librarian(const std::string& path, const std::string& body, unsigned mode) const {
    write_file(path,
               "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"$STANDIN_LOG\"\nPATH=/usr/bin:/bin\n" + body + "\n",
               mode);
}

std::vector<std::string> Scene::librarian_runs() const {
    std::vector<std::string> lines;
    std::istringstream in(read_file(log_ + "/LIBRARIAN.LOG"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

Result Scene::run(const std::vector<std::string>& args, const RunOptions& options) const {
    std::vector<std::string> arg_text{OBLIST_PROGRAM};
    arg_text.insert(arg_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : arg_text) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    std::vector<std::string> env_text;
    for (const auto& kv : env) env_text.push_back(kv.first + "=" + kv.second);
    std::vector<char*> envp;
    for (std::string& e : env_text) envp.push_back(&e[0]);
    envp.push_back(nullptr);

    // Descriptors for the child's streams, opened here, all close-on-exec
    // (the child's dup2 copies are not).  Captured streams are pipes, so
    // that a file size limit of the run does not apply to them.
    struct Pipe {
        int read = -1, write = -1;
    };
    auto stream_fd = [&](Stream s, Pipe& captured) -> int {
        int p[2];
        switch (s) {
        case Stream::CAPTURED:
            if (pipe2(p, O_CLOEXEC) != 0) fail("pipe");
            captured = Pipe{p[0], p[1]};
            return p[1];
        case Stream::DEV_FULL: return open_or_fail("/dev/full", O_WRONLY);
        case Stream::BROKEN_PIPE:
            if (pipe2(p, O_CLOEXEC) != 0) fail("pipe");
            close(p[0]);
            return p[1];
        case Stream::CLOSED: return -1;
        }
        return -1;
    };
    Pipe out_pipe, err_pipe;
    const int in_fd = open_or_fail("/dev/null", O_RDONLY);
    const int out_fd = stream_fd(options.out, out_pipe);
    const int err_fd = stream_fd(options.err, err_pipe);

    const pid_t pid = fork();
    if (pid < 0) fail("fork");
    if (pid == 0) {
        if (options.own_process_group) setpgid(0, 0);
        if (chdir(work_.c_str()) != 0) _exit(126);
        if (options.stdin_closed) close(0);
        else dup2(in_fd, 0);
        if (out_fd >= 0) dup2(out_fd, 1);
        else close(1);
        if (err_fd >= 0) dup2(err_fd, 2);
        else close(2);
        struct rlimit no_core {
            0, 0
        };
        setrlimit(RLIMIT_CORE, &no_core);
        if (options.file_size_limit >= 0) {
            struct rlimit fsize {
                static_cast<rlim_t>(options.file_size_limit), static_cast<rlim_t>(options.file_size_limit)
            };
            setrlimit(RLIMIT_FSIZE, &fsize);
        }
        for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
        for (int s : options.ignored_signals) signal(s, SIG_IGN);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (options.own_process_group) setpgid(pid, pid);
    close(in_fd);
    if (out_fd >= 0) close(out_fd);
    if (err_fd >= 0) close(err_fd);

    Result r;
    auto drain = [](int fd, std::string* into) {
        if (fd < 0) return;
        char buf[65536];
        for (;;) {
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0) into->append(buf, static_cast<size_t>(n));
            else if (n < 0 && errno == EINTR) continue;
            else break;
        }
        close(fd);
    };
    std::thread out_reader(drain, out_pipe.read, &r.out);
    std::thread err_reader(drain, err_pipe.read, &r.err);
    auto finish = [&](bool killed) {
        if (killed) kill(pid, SIGKILL);
        // The readers end when every writer has gone; a librarian left
        // behind by a killed run may still hold the pipes, so the group
        // goes too.
        if (killed && options.own_process_group) kill(-pid, SIGKILL);
        out_reader.join();
        err_reader.join();
    };

    if (options.during) {
        try {
            options.during(pid);
        } catch (...) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            finish(true);
            throw;
        }
    }
    const double deadline = now() + options.timeout_seconds;
    int w = 0;
    for (;;) {
        const pid_t got = waitpid(pid, &w, WNOHANG);
        if (got == pid) break;
        if (got < 0 && errno != EINTR) fail("waitpid");
        if (now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &w, 0);
            finish(true);
            throw std::runtime_error("the program did not end in time");
        }
        usleep(2000);
    }
    finish(false);
    r.status = WIFEXITED(w) ? WEXITSTATUS(w) : 256 + WTERMSIG(w);
    return r;
}

Snapshot snapshot(const std::string& dir) {
    Snapshot s;
    walk(dir, "", s);
    return s;
}

std::vector<std::string> changes(const Snapshot& before, const Snapshot& after) {
    std::vector<std::string> out;
    for (const auto& kv : before) {
        auto it = after.find(kv.first);
        if (it == after.end() || it->second != kv.second) out.push_back(kv.first);
    }
    for (const auto& kv : after) {
        if (before.find(kv.first) == before.end()) out.push_back(kv.first);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace faults
