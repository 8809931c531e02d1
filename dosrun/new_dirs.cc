/*
 * Lists the directories directly inside a given one and, by comparing a later listing with an
 * earlier one, widens the mode of those that were added in between.
 */
#include "new_dirs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dosrun {

std::set<std::string> directories_in(const std::string& dir) {
    std::set<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return names;
    while (const struct dirent* e = readdir(d)) {
        struct stat st;
        // The entry itself is examined, so a link to a directory is not listed.
        if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
            names.insert(e->d_name);
    }
    (void)closedir(d);
    return names;
}

void open_new_directories(const std::string& dir, const std::set<std::string>& before, mode_t caller_umask) {
    const int at = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (at < 0) return;
    for (const std::string& name : directories_in(dir)) {
        if (before.count(name) != 0) continue;
        // The directory itself, never what a link of its name points to.
        const int fd = openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        // Checking and changing through one descriptor keeps both on the same directory. With
        // umask 022, 0700 becomes 0755; a directory of any other mode is left alone.
        if (fstat(fd, &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 07777) == 0700)
            (void)fchmod(fd, 0777 & ~caller_umask);  // at worst it stays 0700
        (void)close(fd);                             // read-only
    }
    (void)close(at);  // read-only
}

}  // namespace dosrun
