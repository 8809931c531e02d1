#include "program_trust.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dir_trust.h"
#include "host_path.h"

namespace dos {
namespace {

// (The owners trusted, trusted_owner, and the user-private-group
// convention, private_group, are dir_trust.h's, one rule for programs and
// directories.)

ProgramTrust judge_file(const struct stat& st) {
    if (!trusted_owner(st.st_uid)) return ProgramTrust::OTHER_OWNER;
    if ((st.st_mode & S_IWOTH) != 0) return ProgramTrust::OTHERS_MAY_WRITE;
    if ((st.st_mode & S_IWGRP) != 0 && !private_group(st.st_gid)) return ProgramTrust::GROUP_MAY_WRITE;
    return ProgramTrust::TRUSTED;
}

// Whether another user may add an entry to the directory `dir` (or
// AT_FDCWD): it is another's than the user's or root's, others may write
// it, or a group that is not the user's private one may.  A sticky bit
// counts for nothing here: it stops the removal of others' entries, not
// a new name, such as a hard link to a program of the user's or root's.
// A directory that cannot be examined counts as one they may.
bool others_may_add(int dir) {
    struct stat st;
    if (fstatat(dir, ".", &st, 0) != 0) return true;
    return !trusted_owner(st.st_uid) || (st.st_mode & S_IWOTH) != 0 ||
           ((st.st_mode & S_IWGRP) != 0 && !private_group(st.st_gid));
}

// Whether the open directory is the current one.
bool is_current_directory(int dir) {
    struct stat here;
    struct stat there;
    return fstat(dir, &there) == 0 && stat(".", &here) == 0 && here.st_dev == there.st_dev &&
           here.st_ino == there.st_ino;
}

bool cwd_trusted_anyway() {
    const char* value = getenv(TRUST_CWD_VARIABLE);
    return value != nullptr && value[0] != '\0';
}

constexpr int PROGRAM_FLAGS = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The program `name` of the open directory `dir`, judged when `judged`.
int open_in(int dir, const char* name, bool judged, ProgramTrust* trust) {
    *trust = ProgramTrust::TRUSTED;
    struct stat entry;
    if (fstatat(dir, name, &entry, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    const bool link = S_ISLNK(entry.st_mode);
    if (judged && link && !trusted_owner(entry.st_uid)) {
        *trust = ProgramTrust::OTHER_OWNER;
    }
    // A plain entry is opened without following a link that may have
    // taken its place; a link is followed, and must still be the link
    // examined once the file it names is open.
    const int fd = openat(dir, name, PROGRAM_FLAGS | (link ? 0 : O_NOFOLLOW));
    if (fd < 0) return -1;
    struct stat again;
    struct stat st;
    const bool same_entry = !link || (fstatat(dir, name, &again, AT_SYMLINK_NOFOLLOW) == 0 &&
                                      again.st_dev == entry.st_dev && again.st_ino == entry.st_ino);
    if (!same_entry || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        (void)close(fd);  // opened only to be examined
        errno = same_entry ? EACCES : ENOENT;
        return -1;
    }
    if (judged && *trust == ProgramTrust::TRUSTED) *trust = judge_file(st);
    // An entry of several names in a directory where others may add
    // names may be their link to a program that was never meant to run
    // here, whoever owns it; for a link, the link itself is weighed.
    if (judged && *trust == ProgramTrust::TRUSTED && (link ? entry.st_nlink : st.st_nlink) > 1 &&
        others_may_add(dir)) {
        *trust = ProgramTrust::OTHER_NAMES;
    }
    return fd;
}

}  // namespace

int open_program(const char* host_path, ProgramTrust* trust) {
    const char* slash = strrchr(host_path, '/');
    const char* name = slash == nullptr ? host_path : slash + 1;
    int dir = AT_FDCWD;
    if (slash != nullptr) {
        HostPath dir_path;
        const size_t count = slash == host_path ? 1 : static_cast<size_t>(slash - host_path);
        memcpy(dir_path.text, host_path, count);
        dir_path.text[count] = '\0';
        dir = open(dir_path.text, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0) return -1;
    }
    const bool judged = (dir == AT_FDCWD || is_current_directory(dir)) && !cwd_trusted_anyway();
    const int fd = open_in(dir, name, judged, trust);
    if (dir != AT_FDCWD) {
        const int saved = errno;
        (void)close(dir);  // read-only, nothing to lose
        errno = saved;
    }
    return fd;
}

ProgramTrust program_trust(const char* path) {
    Resolved r;
    ProgramTrust trust = ProgramTrust::TRUSTED;
    if (!resolve(path, Resolve::EXISTING, r)) return r.failed ? ProgramTrust::FAILED : trust;
    const int fd = open_program(r.path.text, &trust);
    if (fd >= 0) (void)close(fd);  // read-only, nothing to lose
    return trust;
}

bool current_directory_open_to_others() {
    struct stat st;
    if (stat(".", &st) != 0 || (st.st_mode & S_ISVTX) != 0) return false;
    return (st.st_mode & S_IWOTH) != 0 || ((st.st_mode & S_IWGRP) != 0 && !private_group(st.st_gid));
}

}  // namespace dos
