// Creating, completing and deleting the program's file on a host shared
// by several users and programs.
//
// The file is created in its directory and nowhere else: the entry of that
// name is examined without following it, opened without following a link
// and without waiting (a FIFO), and examined again through the handle.  An
// entry that is not a plain file of this user with one name is removed and
// the file created afresh, exclusively, so that a link's target, a hard
// link's other names and another user's file are never written.  Every
// entry whose name differs from the file's only by case is, by the DOS
// rule, the same file: it is removed, and the file has the exact name.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/dos.h"
#include "failure.h"
#include "host_path.h"
#include "listing.h"
#include "signals.h"

namespace dos {
namespace {

// What is done with the entry that holds the file's name.
enum class Verdict { USE, REPLACE, REFUSE };

Verdict judge(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return Verdict::REFUSE;
    if (!S_ISREG(st.st_mode)) return Verdict::REPLACE;        // a link, FIFO, device, socket
    if (st.st_uid != geteuid()) return Verdict::REPLACE;      // another user's file
    if ((st.st_mode & S_IWUSR) == 0) return Verdict::REFUSE;  // read-only
    if (st.st_nlink != 1) return Verdict::REPLACE;            // a file with other names
    return Verdict::USE;
}

// A new file of that name; fails when any entry holds the name.
int create_new(int dir, const char* name) {
    return openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
}

int replace(int dir, const char* name) {
    if (unlinkat(dir, name, 0) != 0 && errno != ENOENT) return -1;
    return create_new(dir, name);
}

// The existing file itself, emptied, when it passes every check again
// through its handle; else the entry's verdict.
int open_existing(int dir, const char* name, Verdict* verdict) {
    const int fd = openat(dir, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A link put there meanwhile (ELOOP), a FIFO without a reader or a
        // socket (ENXIO), the entry gone (ENOENT): the name is replaced.
        *verdict = (errno == ELOOP || errno == ENXIO || errno == ENOENT) ? Verdict::REPLACE : Verdict::REFUSE;
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        *verdict = Verdict::REFUSE;
    } else if ((*verdict = judge(st)) == Verdict::REFUSE) {
        errno = EACCES;  // a directory, a read-only file: as DOS refuses them
    }
    const int flags = fcntl(fd, F_GETFL);
    if (*verdict == Verdict::USE &&
        (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ftruncate(fd, 0) != 0)) {
        *verdict = Verdict::REFUSE;
    }
    if (*verdict == Verdict::USE) return fd;
    const int cause = errno;
    (void)close(fd);  // opened for writing, but nothing was written
    errno = cause;
    return -1;
}

// The file under `name` of directory `dir`, ready to be written from its
// start, or -1.
int open_for_writing(int dir, const char* name) {
    struct stat st;
    if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? create_new(dir, name) : -1;
    }
    Verdict verdict = judge(st);
    if (verdict == Verdict::REFUSE) {
        errno = EACCES;
        return -1;
    }
    if (verdict == Verdict::USE) {
        const int fd = open_existing(dir, name, &verdict);
        if (fd >= 0) return fd;
    }
    return verdict == Verdict::REPLACE ? replace(dir, name) : -1;
}

#ifdef O_PATH
constexpr int DIRECTORY_FLAGS = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int DIRECTORY_FLAGS = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// The host path of the directory part of `host` (which has a last
// component), "." when it has none.
void directory_part(const char* host, HostPath& dir) {
    const char* slash = strrchr(host, '/');
    if (slash == nullptr) {
        strcpy(dir.text, ".");
        return;
    }
    const size_t count = slash == host ? 1 : static_cast<size_t>(slash - host);
    memcpy(dir.text, host, count);
    dir.text[count] = '\0';
}

// The first entry of the listing that differs from `name` only by case.
size_t next_variant(const Listing& l, const char* name) {
    OrderName room;
    for (size_t i = find_blind(l, name); i < l.count && compare_folded(entry_name(l, i, room), name) == 0;
         ++i) {
        const char* entry = entry_name(l, i, room);
        if (strcmp(entry, name) != 0 && same_blind(entry, name)) return i;
    }
    return l.count;
}

// By the DOS rule every spelling of the name is the same file: each entry
// that differs from it only by case is removed, so that the file has one
// name, the exact one.  False when one can be neither used nor removed
// (a directory, a read-only file, one this user may not remove).
bool remove_variants(int dir, const Listing& l, const char* name) {
    for (size_t i = next_variant(l, name); i < l.count; i = next_variant(l, name)) {
        char variant[NAME_MAX + 1];
        OrderName room;
        strcpy(variant, entry_name(l, i, room));
        struct stat st;
        if (fstatat(dir, variant, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (judge(st) == Verdict::REFUSE) {
                errno = EACCES;
                return false;
            }
            if (unlinkat(dir, variant, 0) != 0 && errno != ENOENT) return false;
        } else if (errno != ENOENT) {
            return false;
        }
        entry_removed(l.device, l.inode, variant);
    }
    return true;
}

// create_file's work; -1 with errno set to the cause.
int make_file(const char* path, FileIdentity* identity) {
    // The name exactly as given (its text resolved), in the directory its
    // path names.
    HostPath given;
    errno = ENOENT;  // a path that names nothing
    if (!textual_form(path, strlen(path), given)) return -1;
    const char* slash = strrchr(given.text, '/');
    const char* name = slash == nullptr ? given.text : slash + 1;
    if (name[0] == '\0' || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return -1;
    HostPath dir_path;
    strcpy(dir_path.text, ".");
    if (slash != nullptr) {
        Resolved r;
        const size_t count = slash == given.text ? 1 : static_cast<size_t>(slash - given.text);
        if (!resolve(given.text, count, Resolve::EXISTING, r)) return r.failed ? HANDLE_FAILED : -1;
        dir_path = r.path;
    }
    Listing* l = nullptr;
    if (list_directory(dir_path.text, &l) == ListOutcome::FAILED) return HANDLE_FAILED;
    // The file's directory: the current one, or the directory part, opened
    // once and held until the process ends (the guard may need it).
    int dir = AT_FDCWD;
    if (slash != nullptr) {
        dir = open(dir_path.text, DIRECTORY_FLAGS);
        if (dir < 0) return -1;
    }
    if (l != nullptr && !remove_variants(dir, *l, name)) return -1;

    // An interrupt between the creation and the guard is held back, and
    // then removes the file like any later one.
    sigset_t saved;
    if (!block_interrupts(&saved)) return -1;
    int fd = open_for_writing(dir, name);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !guard_file(dir, name, FileIdentity{st.st_dev, st.st_ino}))) {
        (void)unlinkat(dir, name, 0);  // the file just made, empty
        (void)close(fd);
        fd = -1;
        errno = EIO;  // a general failure
    }
    restore_mask(saved);
    if (fd < 0) return -1;
    *identity = FileIdentity{st.st_dev, st.st_ino};
    if (l != nullptr) entry_added(l->device, l->inode, name, DT_REG);
    return fd;
}

}  // namespace

int create_file(const char* path, FileIdentity* identity) {
    const int fd = make_file(path, identity);
    if (fd < 0) note_file_error(errno);
    return fd;
}

void complete_file(int /*handle*/) {
    release_guard();
}

void delete_created_file(const char* path, const FileIdentity& identity) {
    Resolved r;
    struct stat st;
    if (resolve(path, Resolve::EXISTING, r) && lstat(r.path.text, &st) == 0 && st.st_dev == identity.device &&
        st.st_ino == identity.inode && unlink(r.path.text) == 0) {
        HostPath dir;
        directory_part(r.path.text, dir);
        struct stat dir_st;
        const char* slash = strrchr(r.path.text, '/');
        if (stat(dir.text, &dir_st) == 0)
            entry_removed(dir_st.st_dev, dir_st.st_ino, slash == nullptr ? r.path.text : slash + 1);
    }
    release_guard();
}

}  // namespace dos
