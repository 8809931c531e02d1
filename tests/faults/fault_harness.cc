#include "fault_harness.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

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
        desc << std::oct << (st.st_mode & 07777) << std::dec << ' ' << st.st_uid << ' ';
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

}  // namespace

Scene::Scene() {
    base_ = support::make_scratch("faults");
    root_ = make_dir(base_ + "/root");
    work_ = make_dir(root_ + "/work");
    bin_ = make_dir(root_ + "/bin");
    make_dir(root_ + "/outside");
    log_ = make_dir(base_ + "/log");
    runtime_ = make_dir(base_ + "/run");
    if (chmod(runtime_.c_str(), 0700) != 0) fail("chmod " + runtime_);
    write_file(root_ + "/outside/KEEP.TXT", "outside the current directory\n");
    env["PATH"] = bin_;
    env["STANDIN_LOG"] = log_ + "/LIBRARIAN.LOG";
    env["LOG_DIR"] = log_;
    env["XDG_RUNTIME_DIR"] = runtime_;
    // Sanitizer builds report through these; a run must see them too.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* v = getenv(name)) env[name] = v;
    }
}

Scene::~Scene() {
    support::remove_tree(base_);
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
    RunOptions spawn = options;
    spawn.program = program_;
    spawn.args = args;
    spawn.dir = work_;
    spawn.env = env;
    for (const auto& kv : options.env) spawn.env[kv.first] = kv.second;
    const Result r = support::run(spawn);
    if (r.timed_out) throw std::runtime_error("the program did not end in time");
    return r;
}

void Scene::hand_to(long user) {
    const auto id = static_cast<uid_t>(user);
    // Every directory above the scene must let others pass.
    for (std::string up = base_; up.size() > 1;) {
        up.resize(up.rfind('/') == 0 ? 1 : up.rfind('/'));
        struct stat st;
        if (stat(up.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) {
            throw std::runtime_error(up +
                                     " does not let other users pass: set TMPDIR to a directory that does");
        }
    }
    for (const std::string& d : {base_, root_, bin_, root_ + "/outside"}) {
        if (chmod(d.c_str(), 0755) != 0) fail("chmod " + d);
    }
    program_ = base_ + "/oblist";
    write_file(program_, read_file(OBLIST_PROGRAM), 0755);
    for (const std::string& d : {work_, log_, runtime_}) {
        if (chown(d.c_str(), id, id) != 0) fail("chown " + d);
    }
}

std::string lock_file_of(const std::string& runtime, const std::string& dir) {
    struct stat st;
    if (stat(dir.c_str(), &st) != 0) fail("stat " + dir);
    std::ostringstream name;
    name << runtime << "/dir-" << std::hex << st.st_dev << '-' << st.st_ino << ".lock";
    return name.str();
}

DirectoryLock::DirectoryLock(const Scene& scene, const std::string& place) {
    const std::string dir = place.empty() ? scene.runtime() : place;
    const std::string file = lock_file_of(dir, scene.work());
    fd_ = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0 || flock(fd_, LOCK_EX) != 0) fail("lock " + file);
    // The file of the runs' user, who must be able to open it.
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || fchown(fd_, st.st_uid, st.st_gid) != 0) {
        fail("chown " + file);
    }
}

void DirectoryLock::release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

bool waits_for_lock(pid_t pid, double seconds) {
    for (int waited = 0; waited < seconds * 1000; ++waited) {
        std::istringstream locks(read_file("/proc/locks"));
        for (std::string line; std::getline(locks, line);) {
            // "N: -> FLOCK  ADVISORY  WRITE <pid> ..." is a waiter.
            std::istringstream words(line);
            std::vector<std::string> w;
            for (std::string word; words >> word;) w.push_back(word);
            if (w.size() > 5 && w[1] == "->" && w[2] == "FLOCK" && w[5] == std::to_string(pid)) return true;
        }
        usleep(1000);
    }
    return false;
}

bool running_as_root() {
    return geteuid() == 0;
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

std::vector<std::string> unexpected_changes(const Snapshot& before, const Snapshot& after,
                                            const std::set<std::string>& allowed) {
    std::vector<std::string> out;
    for (const std::string& c : changes(before, after)) {
        if (allowed.count(c) == 0) out.push_back(c);
    }
    return out;
}

std::multiset<std::string> lines_between_warning_and_report(const std::string& out) {
    if (out.size() < WARNING.size() + WRITTEN.size() || out.compare(0, WARNING.size(), WARNING) != 0 ||
        out.compare(out.size() - WRITTEN.size(), WRITTEN.size(), WRITTEN) != 0) {
        throw std::runtime_error("not the library warning ... the written report:\n" + out);
    }
    for (const char ch : out) {
        if (!((ch >= 0x20 && ch < 0x7F) || ch == '\r' || ch == '\n')) {
            throw std::runtime_error("a byte that is not printable text reached the console:\n" + out);
        }
    }
    std::multiset<std::string> lines;
    for (size_t at = WARNING.size(); at < out.size() - WRITTEN.size();) {
        const size_t end = out.find("\r\n", at);
        lines.insert(out.substr(at, end + 2 - at));
        at = end + 2;
    }
    return lines;
}

std::multiset<std::string> new_qvm_entry_names(const std::string& rsp) {
    const std::string head = crlf("QVM.LIB/B/C\n");
    const std::string foot = crlf("\nQVM.LST;\n");
    if (rsp.size() < head.size() + foot.size() || rsp.compare(0, head.size(), head) != 0 ||
        rsp.compare(rsp.size() - foot.size(), foot.size(), foot) != 0) {
        throw std::runtime_error("not a response file for a new QVM.LIB:\n" + rsp);
    }
    std::multiset<std::string> names;
    for (size_t at = head.size(); at < rsp.size() - foot.size();) {
        const size_t end = rsp.find(" &\r\n", at);
        if (end == std::string::npos || rsp[at] != '+')
            throw std::runtime_error("not an entry line at " + std::to_string(at));
        names.insert(rsp.substr(at + 1, end - at - 1));
        at = end + 4;
    }
    return names;
}

}  // namespace faults
