// The lock of the current directory, which the runs of one user in one
// directory take in turn.
//
// It is a file that only this user's processes (and root's) can open, so
// that no other user can hold it: named after the directory's device and
// inode, in the first of these places that will do:
//   1. $XDG_RUNTIME_DIR, when it is an absolute path and a directory of
//      this user that no one else may write;
//   2. the user's cache: $XDG_CACHE_HOME/oblist, or without that variable
//      $HOME/.cache/oblist, each directory on the way from the variable's
//      (made with mode 0700 where missing) this user's and writable by no
//      one else;
//   3. /tmp/oblist-<uid>, only when it is a real directory (not a link),
//      this user's, of mode 0700.
// A place where the lock file cannot be made or locked (ENOLCK on a
// network file system) is passed over for the next.  Never a file in the
// directory itself, where a search would list it.  Where no place will
// do the run fails (another user may have made /tmp/oblist-<uid> first),
// unless NO_LOCK_VARIABLE says that the caller's runs never overlap; then
// no lock is taken.  From the moment it is held the lock file is removed
// at the end of the process, by exit_process or by an ending signal.
//
// What it does not cover: runs of two users in one directory (each takes
// a lock of its own), runs whose environments name different places, and
// runs on two hosts in one directory of a network file system (each host
// has its own lock files).
#include "lock.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/dos.h"
#include "failure.h"
#include "host_path.h"
#include "signals.h"
#include "text/text.h"

namespace dos {
namespace {

constexpr const char* NO_LOCK_VARIABLE = "OBLIST_NO_LOCK";

constexpr int DIRECTORY_FLAGS = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Tries of a lock file that is gone or replaced once it is locked.
constexpr int LOCK_TRIES = 100;

struct Lock {
    int dir = -1;  // the directory of the lock files
    int fd = -1;   // the lock file, held until the process ends
    volatile sig_atomic_t held = 0;
    char name[64] = "";
};
Lock lock;

// Why the last place tried would not do, for the run's failure line.
struct Refusal {
    char place[256];
    const char* reason;  // nullptr: the system's, `error`
    int error;
};
Refusal refusal;

constexpr const char* NOT_PRIVATE = "not a directory of the user's own that no one else may write";
constexpr const char* NOT_0700 = "not a directory of the user's own of mode 700";

// Whether the open directory is this user's and no one else may write it;
// with `exact`, also that its mode is 0700.
bool own_directory(int fd, bool exact) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
    return exact ? (st.st_mode & 07777) == 0700 : (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// How a place's directory is opened: made with mode 0700 when missing,
// its final link followed (a directory that a variable names, or a cache
// directory in a home that no one else may write), its mode 0700 exactly.
constexpr unsigned MAKE = 1;
constexpr unsigned FOLLOW = 2;
constexpr unsigned EXACT = 4;

// The directory `name` of the open directory `at` (AT_FDCWD, or one
// checked so), opened as `how` says and checked; -1 when it will not do.
// The place is `shown` in `refusal`, with the reason where it will not do.
int open_place(int at, const char* name, unsigned how, const char* shown) {
    text::Builder b = text::builder(refusal.place, sizeof refusal.place);
    text::append(b, shown);
    refusal.reason = nullptr;
    refusal.error = 0;
    if ((how & MAKE) != 0 && mkdirat(at, name, 0700) != 0 && errno != EEXIST) {
        refusal.error = errno;
        return -1;
    }
    const int fd = openat(at, name, DIRECTORY_FLAGS | ((how & FOLLOW) != 0 ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        refusal.error = errno;
        return -1;
    }
    const bool exact = (how & EXACT) != 0;
    if (own_directory(fd, exact)) return fd;
    (void)close(fd);  // read-only, nothing to lose
    refusal.reason = exact ? NOT_0700 : NOT_PRIVATE;
    return -1;
}

// Place 2: the user's cache directory's "oblist", or -1 (also when the
// variables name none).
int open_cache_place() {
    HostPath shown;
    text::Builder b = text::builder(shown.text, sizeof shown.text);
    const char* cache = getenv("XDG_CACHE_HOME");
    const char* home = getenv("HOME");
    int base;
    if (cache != nullptr && cache[0] == '/') {
        text::append(b, cache);
        base = open_place(AT_FDCWD, cache, FOLLOW, cache);
    } else if (home != nullptr && home[0] == '/') {
        text::append(b, home);
        const int home_fd = open_place(AT_FDCWD, home, FOLLOW, home);
        if (home_fd < 0) return -1;
        text::append(b, "/.cache");
        base = b.overflow ? -1 : open_place(home_fd, ".cache", MAKE | FOLLOW, shown.text);
        (void)close(home_fd);  // read-only, nothing to lose
    } else {
        return -1;
    }
    if (base < 0) return -1;
    text::append(b, "/oblist");
    const int fd = b.overflow ? -1 : open_place(base, "oblist", MAKE, shown.text);
    (void)close(base);  // read-only, nothing to lose
    return fd;
}

// Place 3: /tmp/oblist-<uid>, or -1.
int open_tmp_place() {
    char path[48];
    text::Builder b = text::builder(path, sizeof path);
    text::append(b, "/tmp/oblist-");
    char figure[24];
    text::format_unsigned(geteuid(), figure, sizeof figure);
    text::append(b, figure);
    if (b.overflow) return -1;
    return open_place(AT_FDCWD, path, MAKE | EXACT, path);
}

// Place `n` (0, 1, 2), or -1 when it will not do or is not named.
int open_lock_directory(int n) {
    if (n == 1) return open_cache_place();
    if (n == 2) return open_tmp_place();
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/') return -1;
    return open_place(AT_FDCWD, runtime, 0, runtime);
}
constexpr int PLACES = 3;

void append_hex(text::Builder& b, unsigned long long value) {
    char digits[16];
    int n = 0;
    do {
        digits[n++] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    while (n > 0) text::append_char(b, digits[--n]);
}

// The lock file's name: the current directory's device and inode.
bool name_lock_file(char* name, text::Size size) {
    struct stat here;
    if (stat(".", &here) != 0) return false;
    text::Builder b = text::builder(name, size);
    text::append(b, "dir-");
    append_hex(b, static_cast<unsigned long long>(here.st_dev));
    text::append_char(b, '-');
    append_hex(b, static_cast<unsigned long long>(here.st_ino));
    text::append(b, ".lock");
    return !b.overflow;
}

// The lock file, opened (made when missing, and then `*made`) and
// checked: a plain file of this user.
int open_lock_file(bool* made) {
    constexpr int FLAGS = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = openat(lock.dir, lock.name, FLAGS | O_CREAT | O_EXCL, 0600);
    *made = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = openat(lock.dir, lock.name, FLAGS);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()) return fd;
    (void)close(fd);  // nothing was written
    errno = EPERM;
    return -1;
}

// Whether the lock file's name still holds the file locked: a cleaner of
// the directory, or the end of the run that held it last, may have
// removed it meanwhile.  Safe in a signal handler.
bool still_the_file(int fd) {
    struct stat held;
    struct stat named;
    return fstat(fd, &held) == 0 && fstatat(lock.dir, lock.name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void drop_lock_file() {
    if (lock.fd >= 0) (void)close(lock.fd);  // only locked, never written
    lock.fd = -1;
}

// The lock in the place lock.dir: the file opened, locked and found still
// under its name.  UNSUPPORTED, with errno, when the place will not do.
LockResult lock_in_place(bool wait) {
    bool made = false;
    for (int tries = 0; tries < LOCK_TRIES; ++tries) {
        if (lock.fd < 0) lock.fd = open_lock_file(&made);
        if (lock.fd < 0) return LockResult::UNSUPPORTED;
        int rc;
        do {
            rc = flock(lock.fd, LOCK_EX | (wait ? 0 : LOCK_NB));
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            if (errno == EWOULDBLOCK) return LockResult::BUSY;
            const int error = errno;
            // A file made here for nothing (no locks in this place) goes.
            if (made && still_the_file(lock.fd)) (void)unlinkat(lock.dir, lock.name, 0);
            drop_lock_file();
            errno = error;
            return LockResult::UNSUPPORTED;
        }
        if (still_the_file(lock.fd)) {
            lock.held = 1;
            return LockResult::TAKEN;
        }
        drop_lock_file();
    }
    errno = EBUSY;
    return LockResult::UNSUPPORTED;
}

// The lock: in the place chosen before (a run that waits), else in the
// first place that will do.
LockResult take_lock(bool wait) {
    if (lock.dir >= 0) {
        const LockResult result = lock_in_place(wait);
        if (result != LockResult::UNSUPPORTED) return result;
        note_failure("can't lock this directory in", refusal.place, errno);  // the place chosen
        return LockResult::FAILED;
    }
    if (!name_lock_file(lock.name, sizeof lock.name)) {
        note_failure("can't lock", "current directory", errno);
        return LockResult::FAILED;
    }
    // The ending signals remove the lock file from the moment it is held.
    if (!guard_lock()) {
        note_failure("can't lock", "current directory", errno);
        return LockResult::FAILED;
    }
    // A system short of descriptors or memory fails the run at once, as
    // for any question it cannot answer.
    for (int n = 0; n < PLACES && !lacks_resources(refusal.error); ++n) {
        lock.dir = open_lock_directory(n);
        if (lock.dir < 0) continue;
        const LockResult result = lock_in_place(wait);
        if (result != LockResult::UNSUPPORTED) return result;
        refusal.error = errno;  // of the place open_place has shown
        (void)close(lock.dir);  // read-only, nothing to lose
        lock.dir = -1;
    }
    if (lacks_resources(refusal.error)) {
        note_failure("can't lock this directory in", refusal.place, refusal.error);
        return LockResult::FAILED;
    }
    char reason[160];
    text::Builder b = text::builder(reason, sizeof reason);
    text::append(b, refusal.reason != nullptr ? refusal.reason : strerror(refusal.error));
    text::append(b, " (OBLIST_NO_LOCK=1 if runs here never overlap)");
    note_failure_text("no lock for this directory, last tried in", refusal.place, reason);
    return LockResult::FAILED;
}

}  // namespace

LockResult lock_current_directory(bool wait) {
    const char* no_lock = getenv(NO_LOCK_VARIABLE);
    if (no_lock != nullptr && no_lock[0] != '\0') return LockResult::TAKEN;  // runs never overlap
    const LockResult result = take_lock(wait);
    // Another run held the lock: its librarian may have changed the
    // directory meanwhile, so what this run read of directories is dropped.
    if (wait) forget_lookups();
    return result;
}

void remove_directory_lock() {
    // Removed while still held: a run that waits for it then finds its
    // name gone and takes a new file of that name.
    if (lock.held != 0 && still_the_file(lock.fd)) (void)unlinkat(lock.dir, lock.name, 0);
}

}  // namespace dos
