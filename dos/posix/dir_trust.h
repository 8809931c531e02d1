// Whether another user can add or swap a name in a directory: the rule
// for every directory a DOS program's names are looked up in.  DOSBox
// looks each name up without regard to case and takes the first spelling
// a directory lists, in every directory from its drive's root down, and
// opens every file by path; so a directory of a drive must be one that no
// other user can write, and each directory above it one whose entry no
// other user can rename or replace.
//
// Another user can write a directory when it grants write to others, or
// to its group unless that group is the user's own private group, or
// when it is owned by another user than this one or root, or when a POSIX
// ACL entry grants write to another user or a group.  An entry of a
// directory is safe from renames when no other user can write the
// directory, or the directory is sticky, owned by the user or root, and
// the entry is the user's or root's.
#ifndef OBLIST_DOS_POSIX_DIR_TRUST_H
#define OBLIST_DOS_POSIX_DIR_TRUST_H

#include <stddef.h>
#include <sys/stat.h>

namespace dos {

// Whether `owner` is the user or root, the owners whose files and
// directories no other user controls.
bool trusted_owner(uid_t owner);

// Whether another user can write the open directory or file `fd` (its
// status in `st`), sticky bit or not.
bool others_may_write(int fd, const struct stat& st);

// Whether the group is the user's private group: it bears the user's
// name, is the user's primary group and no other user belongs to it.
// ("Cannot tell" is no.)  Cached per group.
bool private_group(gid_t gid);

// The judgement of a directory by its resolved path, walked from the
// root without following a link.
struct DirVerdict {
    int fd;              // the directory, open (close-on-exec); -1 when refused
    size_t base_length;  // the length of the resolved path's part that is
                         // the highest directory from which every directory
                         // down to this one is safe to look names up in
                         // (1: the root, "/")
    char path[4096];     // the resolved path
    char why[4300];      // when refused: why (a directory and its fault)
};

// Judges the directory `path`: refused when another user can write it or
// can rename or replace a directory on its resolved path, or when it
// cannot be opened.  The open directory stays pinned: a rename of an
// ancestor cannot swap what it holds.
bool judge_dir(const char* path, DirVerdict& v);

}  // namespace dos

#endif
