#include "private_dir.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "dos/posix/dir_trust.h"
#include "host_files.h"
#include "launcher_image.h"
#include "run.h"

namespace dosrun {
namespace {

int remove_entry(const char* path, const struct stat* /*status*/, int /*type*/, struct FTW* /*place*/) {
    (void)remove(path);
    return 0;
}

// The lock this run holds in its private directory, while it runs.
int held_lock = -1;

// The user's cache place, as the lock's: $XDG_CACHE_HOME/oblist, or
// $HOME/.cache/oblist; "" when neither variable is set.
std::string cache_place() {
    const std::string base = user_cache();
    return base.empty() ? "" : base + "/oblist";
}

// Where private directories are made: the first of the lock's places
// that is the user's alone (dos/posix/lock.cc), the cache one when oblist
// has made it.
std::string private_parent() {
    std::string place;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && user_place(runtime, false, place)) return place;
    const std::string cache = cache_place();
    if (!cache.empty() && access(cache.c_str(), F_OK) == 0 && user_place(cache.c_str(), false, place))
        return place;
    const std::string tmp = "/tmp/oblist-" + std::to_string(geteuid());
    if (mkdir(tmp.c_str(), 0700) != 0 && errno != EEXIST) fail_errno("cannot create " + tmp);
    if (!user_place(tmp.c_str(), true, place))
        fail(
            "no private place for the run: XDG_RUNTIME_DIR is not set to a directory of this user's alone, "
            "nor is the user's cache, and " +
            tmp + " is not a directory of this user's of mode 0700 that no other user can rename");
    return place;
}

// Whether the entry of the private place is a private directory's name.
bool private_name(const char* name) {
    return strncmp(name, "DR", 2) == 0 && strlen(name) == 8;
}

// Removes the private directories in `parent` whose lock no run holds:
// directories of this user (the place is the user's alone, so nobody
// else can change them meanwhile), removed without following a link.
void remove_stale(const std::string& parent) {
    DIR* dir = opendir(parent.c_str());
    if (dir == nullptr) return;
    while (const struct dirent* e = readdir(dir)) {
        if (!private_name(e->d_name)) continue;
        const std::string path = parent + "/" + e->d_name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) continue;
        const int lock = open((path + "/LOCK").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (lock < 0) continue;  // none yet: a run that has just begun
        if (flock(lock, LOCK_EX | LOCK_NB) == 0)
            (void)nftw(path.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
        (void)close(lock);  // only locked
    }
    (void)closedir(dir);
}

// Takes the directory's lock: LOCK is made locked under another name and
// only then named LOCK, so no run finds it free meanwhile.
void take_lock(const std::string& dir) {
    const std::string fresh = dir + "/LOCK.NEW";
    held_lock = open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (held_lock < 0 || flock(held_lock, LOCK_EX | LOCK_NB) != 0 ||
        rename(fresh.c_str(), (dir + "/LOCK").c_str()) != 0)
        fail_errno("cannot lock " + dir);
}

}  // namespace

std::string user_cache() {
    const char* cache = getenv("XDG_CACHE_HOME");
    if (cache != nullptr && cache[0] == '/') return cache;
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache";
    return "";
}

bool user_place(const char* path, bool exact, std::string& resolved) {
    dos::DirVerdict v;
    if (!dos::judge_dir(path, v)) return false;
    struct stat st;
    const bool own = fstat(v.fd, &st) == 0 && st.st_uid == geteuid() &&
                     (exact ? (st.st_mode & 07777) == 0700 : (st.st_mode & 077) == 0);
    (void)close(v.fd);  // read-only, nothing to lose
    resolved = v.path;
    return own;
}

std::string make_private_dir(const Drives& d) {
    const std::string base = private_parent();
    remove_stale(base);
    std::string templ = base + "/DRXXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) fail_errno("cannot create a private directory in " + base);
    run_state.private_dir = buf.data();
    take_lock(run_state.private_dir);
    return std::string(1, d.private_letter) + ":\\";
}

void link_drives(const Drives& d) {
    const std::string& dir = run_state.private_dir;
    if (d.cwd_drive && symlink(pin(d.cwd_fd).c_str(), (dir + "/CWD").c_str()) != 0)
        fail_errno("cannot link " + d.cwd_base);
    if (d.program_drive && symlink(pin(d.program_fd).c_str(), (dir + "/PRG").c_str()) != 0)
        fail_errno("cannot link " + d.program_dir);
}

void write_run_files(const std::string& launcher, const std::string& job, const std::string& config) {
    const std::string& dir = run_state.private_dir;
    write_file(dir + "/L.COM", launcher);
    write_file(dir + "/JOB", job);
    write_file(dir + "/EMPTY", "");
    write_file(dir + "/RUN.CFG", config);
}

void remove_private_dir() {
    if (run_state.private_dir.empty()) return;
    (void)nftw(run_state.private_dir.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    run_state.private_dir.clear();
}

std::string launcher_image(const std::string& dos_dir) {
    std::string image(reinterpret_cast<const char*>(dosrun_launcher), sizeof dosrun_launcher);
    const std::string marker = "DOSRUN-DIRECTORY:";
    const size_t at = image.find(marker);
    if (at == std::string::npos) fail("the launcher image has no directory field");
    const size_t room = 80 - marker.size() - 1;
    if (dos_dir.size() > room) fail("the private directory's DOS path is too long: " + dos_dir);
    image.replace(at + marker.size(), dos_dir.size() + 1, dos_dir + '\0');
    return image;
}

}  // namespace dosrun
