// The lock of the current directory, which the runs of one user in one
// directory take in turn.
//
// It is a file that only this user's processes (and root's) can open, so
// that no other user can hold it: named after the directory's device and
// inode, in $XDG_RUNTIME_DIR when that is set and a directory of this user
// that no one else may write, else in /tmp/oblist-<uid>, which is used
// only when it is a real directory (not a link), this user's, of mode
// 0700.  Never a file in the directory itself, where a search would list
// it.  Where neither place will do, the run goes on without a lock.
//
// What it does not cover: runs of two users in one directory (each takes
// a lock of its own), and runs on two hosts in one directory of a network
// file system (each host has its own lock files).
#include "lock.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/dos.h"
#include "host_path.h"
#include "text/text.h"

namespace dos {
namespace {

constexpr int DIRECTORY_FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Tries of a lock file that is gone or replaced once it is locked.
constexpr int LOCK_TRIES = 100;

struct Lock {
    int dir = -1;  // the directory of the lock files
    int fd = -1;   // the lock file, held until the process ends
    bool held = false;
    char name[64] = "";
};
Lock lock;

// Whether the open directory is this user's and no one else may write it;
// with `exact`, also that its mode is 0700.
bool own_directory(int fd, bool exact) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
    return exact ? (st.st_mode & 07777) == 0700 : (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

int open_checked(const char* path, bool exact) {
    const int fd = open(path, DIRECTORY_FLAGS);
    if (fd < 0) return -1;
    if (own_directory(fd, exact)) return fd;
    (void)close(fd);  // read-only, nothing to lose
    return -1;
}

// The directory of the lock files, or -1.
int open_lock_directory() {
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        const int fd = open_checked(runtime, false);
        if (fd >= 0) return fd;
    }
    char path[48];
    text::Builder b = text::builder(path, sizeof path);
    text::append(b, "/tmp/oblist-");
    char figure[24];
    text::format_unsigned(geteuid(), figure, sizeof figure);
    text::append(b, figure);
    if (b.overflow) return -1;
    if (mkdir(path, 0700) != 0 && errno != EEXIST) return -1;
    return open_checked(path, true);
}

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

// The lock file, opened (made when missing) and checked: a plain file of
// this user.
int open_lock_file() {
    const int fd =
        openat(lock.dir, lock.name, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()) return fd;
    (void)close(fd);  // nothing was written
    return -1;
}

// Whether the lock file's name still holds the file locked: a cleaner of
// the directory, or the end of the run that held it last, may have
// removed it meanwhile.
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

// The lock itself: the file opened, locked and found still under its name.
LockResult take_lock(bool wait) {
    if (lock.dir < 0) {
        if (!name_lock_file(lock.name, sizeof lock.name)) return LockResult::UNSUPPORTED;
        lock.dir = open_lock_directory();
        if (lock.dir < 0) return LockResult::UNSUPPORTED;
    }
    for (int tries = 0; tries < LOCK_TRIES; ++tries) {
        if (lock.fd < 0) lock.fd = open_lock_file();
        if (lock.fd < 0) return LockResult::UNSUPPORTED;
        int rc;
        do {
            rc = flock(lock.fd, LOCK_EX | (wait ? 0 : LOCK_NB));
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            if (errno == EWOULDBLOCK) return LockResult::BUSY;
            drop_lock_file();
            return LockResult::UNSUPPORTED;
        }
        if (still_the_file(lock.fd)) {
            lock.held = true;
            return LockResult::TAKEN;
        }
        drop_lock_file();
    }
    return LockResult::UNSUPPORTED;
}

}  // namespace

LockResult lock_current_directory(bool wait) {
    const LockResult result = take_lock(wait);
    // Another run held the lock: its librarian may have changed the
    // directory meanwhile, so what this run read of directories is dropped.
    if (wait) forget_lookups();
    return result;
}

void remove_directory_lock() {
    // Removed while still held: a run that waits for it then finds its
    // name gone and takes a new file of that name.
    if (lock.held && still_the_file(lock.fd)) (void)unlinkat(lock.dir, lock.name, 0);
}

}  // namespace dos
