#include "dir_trust.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace dos {

bool trusted_owner(uid_t owner) {
    return owner == geteuid() || owner == 0;
}

namespace {

bool judge_private_group(gid_t gid) {
    const uid_t uid = geteuid();
    const struct passwd* pw = getpwuid(uid);
    if (pw == nullptr || pw->pw_gid != gid || strlen(pw->pw_name) >= 256) return false;
    char user[256];
    strcpy(user, pw->pw_name);
    const struct group* gr = getgrgid(gid);
    if (gr == nullptr || strcmp(gr->gr_name, user) != 0) return false;
    for (char* const* member = gr->gr_mem; *member != nullptr; ++member) {
        if (strcmp(*member, user) != 0) return false;
    }
    bool alone = true;
    setpwent();
    while (const struct passwd* other = getpwent()) {
        if (other->pw_gid == gid && other->pw_uid != uid) alone = false;
    }
    endpwent();
    return alone;
}

// The verdicts on groups met so far.
struct GroupVerdict {
    gid_t gid;
    bool private_one;
};
GroupVerdict group_cache[8];
size_t groups_cached = 0;

// POSIX ACL entries as Linux stores them in system.posix_acl_access.
constexpr uint16_t ACL_NAMED_USER = 0x02;
constexpr uint16_t ACL_NAMED_GROUP = 0x08;
constexpr uint16_t ACL_MASK_ENTRY = 0x10;
constexpr uint16_t ACL_WRITE_BIT = 0x02;

// Whether an ACL entry grants write to another user or to a group.
bool acl_grants_write(int fd) {
    unsigned char acl[1024];
    const ssize_t n = fgetxattr(fd, "system.posix_acl_access", acl, sizeof acl);
    if (n < 4) return n < 0 && errno == ERANGE;  // too large to read: assume the worst
    bool named_write = false;
    bool mask_write = true;
    for (ssize_t at = 4; at + 8 <= n; at += 8) {
        const uint16_t tag = static_cast<uint16_t>(acl[at] | acl[at + 1] << 8);
        const uint16_t perm = static_cast<uint16_t>(acl[at + 2] | acl[at + 3] << 8);
        uint32_t id = 0;
        for (int i = 3; i >= 0; --i) id = id << 8 | acl[at + 4 + i];
        const bool write = (perm & ACL_WRITE_BIT) != 0;
        if (tag == ACL_NAMED_USER && write && id != geteuid()) named_write = true;
        if (tag == ACL_NAMED_GROUP && write && !private_group(static_cast<gid_t>(id))) named_write = true;
        if (tag == ACL_MASK_ENTRY) mask_write = write;
    }
    return named_write && mask_write;
}

void refuse(DirVerdict& v, const char* first, const char* dir, const char* second = "") {
    size_t n = 0;
    const char* texts[] = {first, dir, second};
    for (const char* text : texts)
        for (; *text != '\0' && n + 1 < sizeof v.why; ++text) v.why[n++] = *text;
    v.why[n] = '\0';
    if (v.fd >= 0) (void)close(v.fd);  // read-only, nothing to lose
    v.fd = -1;
}

constexpr int WALK_FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

bool private_group(gid_t gid) {
    for (size_t i = 0; i < groups_cached; ++i)
        if (group_cache[i].gid == gid) return group_cache[i].private_one;
    const bool verdict = judge_private_group(gid);
    if (groups_cached < sizeof group_cache / sizeof group_cache[0])
        group_cache[groups_cached++] = {gid, verdict};
    return verdict;
}

bool others_may_write(int fd, const struct stat& st) {
    if (!trusted_owner(st.st_uid)) return true;
    if ((st.st_mode & S_IWOTH) != 0) return true;
    if ((st.st_mode & S_IWGRP) != 0 && !private_group(st.st_gid)) return true;
    return acl_grants_write(fd);
}

bool judge_dir(const char* path, DirVerdict& v) {
    v.fd = -1;
    v.base_length = 1;
    v.why[0] = '\0';
    if (strlen(path) >= sizeof v.path || realpath(path, v.path) == nullptr) {
        refuse(v, path, ": ", strerror(errno == 0 ? ENAMETOOLONG : errno));
        return false;
    }
    v.fd = open("/", WALK_FLAGS);
    struct stat parent;
    if (v.fd < 0 || fstat(v.fd, &parent) != 0) {
        refuse(v, "/: ", strerror(errno));
        return false;
    }
    bool parent_safe = !others_may_write(v.fd, parent);
    bool base_below = !parent_safe;  // the base is the next directory
    char walked[sizeof v.path] = "";
    size_t used = 0;
    for (const char* p = v.path; *p != '\0';) {
        while (*p == '/') ++p;
        if (*p == '\0') break;
        const size_t length = strcspn(p, "/");
        char name[256];
        if (length >= sizeof name) {
            refuse(v, v.path, ": ", strerror(ENAMETOOLONG));
            return false;
        }
        memcpy(name, p, length);
        name[length] = '\0';
        walked[used++] = '/';
        memcpy(walked + used, name, length + 1);
        used += length;
        p += length;
        const int child = openat(v.fd, name, WALK_FLAGS);
        struct stat st;
        if (child < 0 || fstat(child, &st) != 0) {
            refuse(v, walked, ": changed while it was judged");
            if (child >= 0) (void)close(child);  // read-only, nothing to lose
            return false;
        }
        (void)close(v.fd);  // read-only, nothing to lose
        v.fd = child;
        const bool sticky_and_held =
            (parent.st_mode & S_ISVTX) != 0 && trusted_owner(parent.st_uid) && trusted_owner(st.st_uid);
        if (!parent_safe && !sticky_and_held) {
            refuse(v, "another user can rename or replace ", walked);
            return false;
        }
        if (base_below) v.base_length = used;
        parent = st;
        parent_safe = !others_may_write(child, st);
        base_below = !parent_safe;
    }
    if (!parent_safe) {
        refuse(v, "another user can write ", v.path);
        return false;
    }
    return true;
}

}  // namespace dos
