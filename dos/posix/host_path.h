// DOS-form paths on a POSIX file system: the host path that names the
// entry a DOS path denotes.
//
// Paths arrive in DOS form: a drive letter at the start is dropped, and
// both '\' and '/' separate directories.  The path is first resolved by
// its text, as the DOS kernel resolves it (textual_form).  Each component
// is then matched without regard to ASCII case, as DOS matches names: an
// entry of exactly that spelling wins, else the bytewise smallest
// case-blind match.  A component longer than 8.3 (a base of more than 8
// characters or an extension of more than 3) is looked up as given first,
// since the host may hold long names, and when no entry of that name
// exists, by its 8.3 cut, the name DOS would look up.
#ifndef OBLIST_DOS_POSIX_HOST_PATH_H
#define OBLIST_DOS_POSIX_HOST_PATH_H

#include <limits.h>
#include <stddef.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace dos {

struct HostPath {
    char text[PATH_MAX];
};

// What a resolution found: the host path and, when `examined` is set, the
// entry's status (links followed) in `status`.  When the resolution fails,
// `unreadable` tells that it stopped at a directory on the way that exists
// but could not be searched or read (access denied, a read error, a file
// where a directory should be), so that whether the rest exists is not
// known; it is false when a component is missing or the path is malformed.
// `failed` tells that the system could not answer (the failure is noted).
struct Resolved {
    HostPath path;
    bool examined;
    bool unreadable;
    bool failed;
    struct stat status;
};

// The path's text resolved as DOS resolves it, before anything is looked
// up: the drive dropped, '\' made '/', empty components and "." left out,
// each ".." taking the component before it away, left to right, whether
// that names an entry or not ("nosuch\..\x" is "x"); at the root a ".."
// stays at the root, and the leading ".." components of a relative path
// stay, to climb from the current directory.  A lone trailing dot of a
// component is dropped ("BIN." is "BIN").  A component of several dots
// ("A.B.C", "BIN..", "...") or with a character DOS refuses in a name
// (one of "\"+,:;<=>[]|", as in "C:\W\C:\..") is no DOS name: it is kept
// as given, but when a ".." takes it away the path is refused, as DOS
// refuses it.  An empty result is "." (a relative path) or "/".  False for
// an empty path (after the drive), a refused one, or one that does not
// fit.
bool textual_form(const char* path, size_t count, HostPath& out);

// EXISTING: every component must exist.  CREATE: the last one may be
// missing and is then kept as given.
enum class Resolve { EXISTING, CREATE };

// Resolves the first `count` characters of a DOS-form path.  When the
// exact spelling exists the lookup costs one stat, and the entry is then
// examined; an entry found under another spelling is not.  False, with
// `failed` set and the failure noted, also when the system could not
// answer.
bool resolve(const char* path, size_t count, Resolve mode, Resolved& out);
bool resolve(const char* path, Resolve mode, Resolved& out);

// Resolves an existing entry and always examines it.
bool resolve_existing(const char* path, Resolved& out);

// A case-blind lookup that the exact spelling did not answer is answered
// by the listing of its directory (listing.h), read once in a run.  A
// system that cannot answer (no descriptor, no memory) fails the lookup
// and notes the run's failure (failure.h).

// Anything may have changed (a child process ran, another run held the
// lock): every listing is dropped.
void forget_lookups();

}  // namespace dos

#endif
