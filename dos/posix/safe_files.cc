// Creating, completing and deleting the program's file on a host shared
// by several users and programs.
//
// The file is created in its directory and nowhere else: the entry of that
// name is examined without following it, opened without following a link
// and without waiting (a FIFO), and examined again through the handle.  An
// entry that is not a plain file of this user with one name is removed and
// the file created afresh, exclusively, so that a link's target, a hard
// link's other names and another user's file are never written.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/dos.h"
#include "host_path.h"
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
    *verdict = fstat(fd, &st) == 0 ? judge(st) : Verdict::REFUSE;
    const int flags = fcntl(fd, F_GETFL);
    if (*verdict == Verdict::USE &&
        (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ftruncate(fd, 0) != 0)) {
        *verdict = Verdict::REFUSE;
    }
    if (*verdict == Verdict::USE) return fd;
    (void)close(fd);  // opened for writing, but nothing was written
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

}  // namespace

int create_file(const char* path, FileIdentity* identity) {
    Resolved r;
    if (!resolve(path, Resolve::CREATE, r)) return -1;
    const char* slash = strrchr(r.path.text, '/');
    const char* name = slash == nullptr ? r.path.text : slash + 1;
    if (name[0] == '\0' || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return -1;
    // The file's directory: the current one, or the directory part, opened
    // once and held until the process ends (the guard may need it).
    int dir = AT_FDCWD;
    if (slash != nullptr) {
        HostPath dir_path;
        const size_t count = slash == r.path.text ? 1 : static_cast<size_t>(slash - r.path.text);
        memcpy(dir_path.text, r.path.text, count);
        dir_path.text[count] = '\0';
        dir = open(dir_path.text, DIRECTORY_FLAGS);
        if (dir < 0) return -1;
    }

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
    }
    restore_mask(saved);
    if (fd < 0) return -1;
    *identity = FileIdentity{st.st_dev, st.st_ino};
    forget_name_of(r.path.text);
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
        forget_name_of(r.path.text);
    }
    release_guard();
}

}  // namespace dos
